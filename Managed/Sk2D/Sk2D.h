#pragma once
// The sprite kit the game draws its 2D with. A sprite collection's data
// holds named sprite definitions: regions of atlas textures with their
// material, size in world units and texture coordinates. A sprite shows one
// definition as a mesh on its own game object (MeshFilter + MeshRenderer),
// tinted through its vertex colours, mirrored through a negative scale and
// ordered through its renderer's sorting order. Names that are not there
// (a sprite, a clip, a library) log a warning and change nothing.
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Vectors.h"

namespace VelmoEngine
{
struct Material;
struct Mesh;
struct MeshRenderer;
struct Texture;
struct Font;
struct TextGenerator;
} // namespace VelmoEngine

namespace Sk2D
{
using System::String;
using VelmoEngine::Color;
using VelmoEngine::Vector2;
using VelmoEngine::Vector3;

// One sprite of a collection: an atlas region and the quad that shows it.
struct sk2dSpriteDefinition : System::Object
{
    NABRIX_CLASS_BODY(sk2dSpriteDefinition);
    nabrix::Ref<String> name;
    nabrix::Ref<VelmoEngine::Material> material;
    int32_t materialId;
    // The quad's corners (bottom left, top left, top right, bottom right),
    // centred on the origin, in world units.
    nabrix::Ref<nabrix::ArrayOf<Vector3>> positions;
    nabrix::Ref<nabrix::ArrayOf<Vector2>> uvs;
    // The region in texels and in world units.
    Vector2 texelSize;
    Vector2 size;

    void Ctor();
};

// The kit's settings: how many texels make a world unit by default.
struct sk2dSystem : System::Object
{
    NABRIX_CLASS_BODY(sk2dSystem);
    static nabrix::Ref<sk2dSystem> inst;
    float defaultPixelsPerMeter;

    void Ctor();
    static sk2dSystem* get_inst();
};

struct sk2dSpriteCollectionData : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(sk2dSpriteCollectionData);
    nabrix::Ref<String> spriteCollectionName;
    nabrix::Ref<nabrix::ArrayOf<sk2dSpriteDefinition*>> spriteDefinitions;
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::Material*>> materials;

    void Ctor();
    // -1 when the collection has no sprite of that name.
    int32_t GetSpriteIdByName(String* name);
    bool IsValidSpriteId(int32_t id);
    int32_t get_Count();
    // Adds the region (x, y from the texture's bottom left, w x h texels)
    // of the material's main texture (texW x texH) as a sprite, pixelsPerMeter
    // texels to a world unit. Returns its id.
    int32_t AddDefinition(String* name, VelmoEngine::Material* material, int32_t texW, int32_t texH,
                          int32_t x, int32_t y, int32_t w, int32_t h, float pixelsPerMeter);
};

// The collection as a scene object: its name and its data.
struct sk2dSpriteCollection : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(sk2dSpriteCollection);
    nabrix::Ref<sk2dSpriteCollectionData> spriteCollection;
};

struct sk2dBaseSprite : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(sk2dBaseSprite);
    nabrix::Ref<sk2dSpriteCollectionData> collection;
    int32_t _spriteId;
    Color _color;
    Vector3 _scale;
    int32_t renderLayer;
    nabrix::Ref<VelmoEngine::Mesh> mesh;
    // The object's renderer once found: an animation step rebuilds the mesh
    // without looking the components up again.
    nabrix::Ref<VelmoEngine::MeshRenderer> meshRenderer;
    // What the mesh holds now: vertex and index counts, packed colour.
    int32_t meshVertexCount;
    int32_t meshIndexCount;
    int32_t meshColor;
    nabrix::Ref<nabrix::ArrayOf<Vector3>> meshVertices;

    void Ctor();
    void Awake();

    // Shows the named sprite of the collection (the collection becomes the
    // sprite's); a missing collection or name logs a warning, nothing changes.
    bool SetSprite(sk2dSpriteCollectionData* newCollection, String* spriteName);
    bool SetSprite(String* spriteName);
    void SetSprite(sk2dSpriteCollectionData* newCollection, int32_t spriteId);
    int32_t get_spriteId() { return _spriteId; }
    void set_spriteId(int32_t id);
    sk2dSpriteDefinition* get_CurrentSprite();
    sk2dSpriteCollectionData* get_Collection() { return collection; }

    Color get_color() { return _color; }
    void set_color(Color value);
    Vector3 get_scale() { return _scale; }
    void set_scale(Vector3 value);
    bool get_FlipX() { return _scale.x < 0.0f; }
    void set_FlipX(bool value);
    int32_t get_SortingOrder();
    void set_SortingOrder(int32_t value);

    // Rebuilds the mesh from the current sprite, colour and scale.
    void Build();
    void UpdateGeometry(); // virtual (described so): each kind builds its own mesh

protected:
    // False (and nothing drawn) when the object cannot take a mesh renderer.
    bool EnsureRenderer();
    void CommitMesh(nabrix::ArrayOf<Vector3>* vertices, nabrix::ArrayOf<Vector2>* uvs,
                    nabrix::ArrayOf<int32_t>* triangles);
};

struct sk2dSprite : sk2dBaseSprite
{
    NABRIX_CLASS_BODY(sk2dSprite);
    void UpdateGeometry();
};

// A sprite stretched to a size in texels with its borders kept (nine
// slices): the borders are fractions of the sprite's own region.
struct sk2dSlicedSprite : sk2dBaseSprite
{
    NABRIX_CLASS_BODY(sk2dSlicedSprite);
    Vector2 _dimensions;
    float borderLeft;
    float borderRight;
    float borderTop;
    float borderBottom;

    void Ctor();
    Vector2 get_dimensions() { return _dimensions; }
    void set_dimensions(Vector2 value);
    void SetBorder(float left, float bottom, float right, float top);
    void UpdateGeometry();
};

// A text drawn as a mesh with a font: one quad per character, laid out by
// the engine's text generator, in the font's material, tinted by its
// colour; pixelsPerMeter font pixels make a world unit.
struct sk2dTextMesh : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(sk2dTextMesh);
    nabrix::Ref<String> _text;
    nabrix::Ref<VelmoEngine::Font> font;
    // Drawn with this material when set (its main texture the font's), else the font's own.
    nabrix::Ref<VelmoEngine::Material> material;
    Color _color;
    int32_t fontSize;
    float pixelsPerMeter;
    int32_t anchor; // the engine's TextAnchor
    int32_t sortingOrder;
    nabrix::Ref<VelmoEngine::Mesh> mesh;
    nabrix::Ref<VelmoEngine::TextGenerator> generator;

    void Ctor();
    void Awake();
    String* get_text() { return _text; }
    void set_text(String* value);
    Color get_color() { return _color; }
    void set_color(Color value);
    // Lays the text out again and rebuilds the mesh (nothing without a font).
    void Commit();
};
} // namespace Sk2D
