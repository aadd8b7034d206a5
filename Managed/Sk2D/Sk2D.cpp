/*
 * Draws sprites and text by building meshes on the owning game object. A collection holds sprite
 * definitions, and a sprite refers to one by collection and index. Setters on a sprite end in
 * Build, which finds the definition, prepares the renderer and calls the virtual UpdateGeometry;
 * the subclasses compute corners there and hand them to CommitMesh, which uploads only what
 * changed. Text takes a separate route, where Commit turns generated glyph quads into a mesh in
 * one go. Failed sprite lookups log a warning and leave the current sprite in place.
 */
#include "Managed/Sk2D/Sk2D.h"
#include "Managed/Sk2D/Sk2DText.h"

#include <string>

#include "Managed/VelmoEngine/Attributes.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/Font.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/Mesh.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/TextGenerator.h"

using Sk2D::Color;
using Sk2D::sk2dBaseSprite;
using Sk2D::sk2dSlicedSprite;
using Sk2D::sk2dSprite;
using Sk2D::sk2dSpriteCollection;
using Sk2D::sk2dSpriteCollectionData;
using Sk2D::sk2dSpriteDefinition;
using Sk2D::sk2dSystem;
using Sk2D::sk2dTextMesh;
using Sk2D::String;
using Sk2D::Vector2;
using Sk2D::Vector3;
using VelmoEngine::Color32;

namespace
{
String* S(const char* text)
{
    return nabrix::StringNewUtf8(text);
}

std::string U(String* s)
{
    return Sk2D::Utf8OrNull(s);
}

// Clamps to 0 to 1 and rounds to the nearest step: 0.5 gives 127.5, then 128 after adding a half
// and truncating.
uint8_t Byte(float v)
{
    v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    return (uint8_t)(v * 255.0f + 0.5f);
}
} // namespace

// ---------------------------------------------------------------- definitions and collections

NABRIX_DEFINE_CLASS(sk2dSpriteDefinition, System::Object, "Sk2D", "", "sk2dSpriteDefinition")
{
    using D = sk2dSpriteDefinition;
    // Collections are authored as content, their definitions saved with them.
    b.Flags(nabrix::kTypeAttrSerializable);
    b.Field<&D::name>("name");
    b.Field<&D::material>("material");
    b.Field<&D::materialId>("materialId");
    // Four corners in the order bottom left, top left, top right, bottom right. The uvs follow the
    // same order, and both UpdateGeometry overrides rely on it.
    b.Field<&D::positions>("positions");
    b.Field<&D::uvs>("uvs");
    // The width and height in texels, whereas size below holds the same extent in world units.
    // Their quotient gives the sliced sprite its scale.
    b.Field<&D::texelSize>("texelSize");
    b.Field<&D::size>("size");
    b.Constructor<&D::Ctor>();
}

// The arrays get their four slots here, so AddDefinition can write the corners by index without
// allocating.
void sk2dSpriteDefinition::Ctor()
{
    name = S("");
    positions = nabrix::ArrayOf<Vector3>::New(4);
    uvs = nabrix::ArrayOf<Vector2>::New(4);
}

nabrix::Ref<sk2dSystem> sk2dSystem::inst;

NABRIX_DEFINE_CLASS(sk2dSystem, System::Object, "Sk2D", "", "sk2dSystem")
{
    b.StaticField("inst", &sk2dSystem::inst, nabrix::kFieldAttrPrivate);
    b.Field<&sk2dSystem::defaultPixelsPerMeter>("defaultPixelsPerMeter");
    b.Constructor<&sk2dSystem::Ctor>();
    b.Method<&sk2dSystem::get_inst>("get_inst");
}

void sk2dSystem::Ctor()
{
    defaultPixelsPerMeter = 100.0f;
}

// Creates the instance on first use and keeps it in the static reference; later calls return that
// same object.
sk2dSystem* sk2dSystem::get_inst()
{
    if (inst.Get() == nullptr)
        inst = nabrix::New<sk2dSystem>();
    return inst;
}

NABRIX_DEFINE_CLASS(sk2dSpriteCollectionData, VelmoEngine::ScriptBehaviour, "Sk2D", "",
                    "sk2dSpriteCollectionData")
{
    using D = sk2dSpriteCollectionData;
    b.Field<&D::spriteCollectionName>("spriteCollectionName");
    b.Field<&D::spriteDefinitions>("spriteDefinitions");
    b.Field<&D::materials>("materials");
    b.Constructor<&D::Ctor>();
    b.Method<&D::GetSpriteIdByName>("GetSpriteIdByName");
    b.Method<&D::IsValidSpriteId>("IsValidSpriteId");
    b.Method<&D::get_Count>("get_Count");
}

// The arrays start empty instead of null, because AddDefinition reads their lengths without a
// check.
void sk2dSpriteCollectionData::Ctor()
{
    ScriptBehaviour::Ctor();
    spriteCollectionName = S("");
    spriteDefinitions = nabrix::ArrayOf<sk2dSpriteDefinition*>::New(0);
    materials = nabrix::ArrayOf<VelmoEngine::Material*>::New(0);
}

// Returns the first exact match, so of two definitions with one name only the earlier can be found
// this way. The id may belong to a definition without corners, so callers still have to ask
// IsValidSpriteId.
int32_t sk2dSpriteCollectionData::GetSpriteIdByName(String* name)
{
    if (spriteDefinitions.Get() == nullptr)
        return -1;
    for (int32_t i = 0; i < spriteDefinitions->Length(); ++i)
    {
        sk2dSpriteDefinition* d = (*spriteDefinitions)[i];
        if (d != nullptr && SameText(d->name, name))
            return i;
    }
    return -1;
}

namespace
{
// A definition read from a damaged collection may lack its corners or
// texture coordinates; the reader has said so, and such a sprite is not
// drawn.
bool IsWhole(sk2dSpriteDefinition* d)
{
    return d != nullptr && d->positions.Get() != nullptr && d->positions->Length() >= 4 &&
           d->uvs.Get() != nullptr && d->uvs->Length() >= 4;
}
} // namespace

// Checks the array, the range and then the definition itself. Code that indexes spriteDefinitions
// after a true result can read four corners and four uvs.
bool sk2dSpriteCollectionData::IsValidSpriteId(int32_t id)
{
    return spriteDefinitions.Get() != nullptr && id >= 0 && id < spriteDefinitions->Length() &&
           IsWhole((*spriteDefinitions)[id]);
}

// Counts slots, including null or damaged definitions, so an id below this count can still be
// invalid.
int32_t sk2dSpriteCollectionData::get_Count()
{
    return spriteDefinitions.Get() == nullptr ? 0 : spriteDefinitions->Length();
}

// Appends a sprite cut from a texture and returns its id, which is the old count. The region is
// given in texels. For example, 64 by 32 texels at (128, 0) in a 256 by 256 texture, at 100 pixels
// per meter, give a size of 0.64 by 0.32, corners at x ±0.32 and y ±0.16, u from 0.5 to 0.75 and v
// from 0 to 0.125. texW, texH and pixelsPerMeter are divisors and must not be zero.
int32_t sk2dSpriteCollectionData::AddDefinition(String* name, VelmoEngine::Material* material, int32_t texW,
                                                int32_t texH, int32_t x, int32_t y, int32_t w, int32_t h,
                                                float pixelsPerMeter)
{
    auto* d = nabrix::New<sk2dSpriteDefinition>();
    d->name = name;
    d->material = material;
    int32_t materialId = -1;
    for (int32_t i = 0; i < materials->Length(); ++i)
        if ((*materials)[i] == material)
            materialId = i;
    // A material not listed yet is appended. Managed arrays have a fixed length, so growing means
    // copying into one that is longer by one; ids handed out earlier stay valid.
    if (materialId < 0)
    {
        auto* grown = nabrix::ArrayOf<VelmoEngine::Material*>::New(materials->Length() + 1);
        for (int32_t i = 0; i < materials->Length(); ++i)
            (*grown)[i] = (*materials)[i];
        materialId = materials->Length();
        (*grown)[materialId] = material;
        materials = grown;
    }
    d->materialId = materialId;
    d->texelSize = Vector2{(float)w, (float)h};
    d->size = Vector2{(float)w / pixelsPerMeter, (float)h / pixelsPerMeter};
    // The corners lie around the origin, so a sprite is centred on its object and scaling or
    // flipping leaves its centre in place.
    const float hw = d->size.x * 0.5f, hh = d->size.y * 0.5f;
    (*d->positions)[0] = Vector3{-hw, -hh, 0.0f};
    (*d->positions)[1] = Vector3{-hw, hh, 0.0f};
    (*d->positions)[2] = Vector3{hw, hh, 0.0f};
    (*d->positions)[3] = Vector3{hw, -hh, 0.0f};
    const float u0 = (float)x / (float)texW, u1 = (float)(x + w) / (float)texW;
    const float v0 = (float)y / (float)texH, v1 = (float)(y + h) / (float)texH;
    (*d->uvs)[0] = Vector2{u0, v0};
    (*d->uvs)[1] = Vector2{u0, v1};
    (*d->uvs)[2] = Vector2{u1, v1};
    (*d->uvs)[3] = Vector2{u1, v0};

    const int32_t count = spriteDefinitions->Length();
    // The new array replaces the field only once it is filled, and existing sprites keep their
    // indices.
    auto* grown = nabrix::ArrayOf<sk2dSpriteDefinition*>::New(count + 1);
    for (int32_t i = 0; i < count; ++i)
        (*grown)[i] = (*spriteDefinitions)[i];
    (*grown)[count] = d;
    spriteDefinitions = grown;
    return count;
}

NABRIX_DEFINE_CLASS(sk2dSpriteCollection, VelmoEngine::ScriptBehaviour, "Sk2D", "", "sk2dSpriteCollection")
{
    b.Field<&sk2dSpriteCollection::spriteCollection>("spriteCollection");
}

// ---------------------------------------------------------------- sprites

NABRIX_DEFINE_CLASS(sk2dBaseSprite, VelmoEngine::ScriptBehaviour, "Sk2D", "", "sk2dBaseSprite")
{
    using B = sk2dBaseSprite;
    // These private fields are saved with the scene through SerializeField. They are what Awake
    // needs to rebuild the sprite.
    b.Field<&B::collection>("collection", nabrix::kFieldAttrPrivate).Attribute<VelmoEngine::SerializeField>();
    b.Field<&B::_spriteId>("_spriteId", nabrix::kFieldAttrPrivate).Attribute<VelmoEngine::SerializeField>();
    b.Field<&B::_color>("_color", nabrix::kFieldAttrPrivate).Attribute<VelmoEngine::SerializeField>();
    b.Field<&B::_scale>("_scale", nabrix::kFieldAttrPrivate).Attribute<VelmoEngine::SerializeField>();
    b.Field<&B::renderLayer>("renderLayer", nabrix::kFieldAttrPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    // From here on the fields are working state without SerializeField. The mesh is built again at
    // run time, and the mesh fields below record what was last uploaded to it.
    b.Field<&B::mesh>("mesh", nabrix::kFieldAttrPrivate);
    b.Field<&B::meshRenderer>("meshRenderer", nabrix::kFieldAttrPrivate);
    b.Field<&B::meshVertexCount>("meshVertexCount", nabrix::kFieldAttrPrivate);
    b.Field<&B::meshIndexCount>("meshIndexCount", nabrix::kFieldAttrPrivate);
    b.Field<&B::meshColor>("meshColor", nabrix::kFieldAttrPrivate);
    b.Field<&B::meshVertices>("meshVertices", nabrix::kFieldAttrPrivate);
    b.Constructor<&B::Ctor>();
    b.Method<&B::Awake>("Awake");
    // SetSprite has three overloads, so each cast names the signature that is to be registered.
    b.Method<static_cast<bool (B::*)(sk2dSpriteCollectionData*, String*)>(&B::SetSprite)>("SetSprite");
    b.Method<static_cast<bool (B::*)(String*)>(&B::SetSprite)>("SetSprite");
    b.Method<static_cast<void (B::*)(sk2dSpriteCollectionData*, int32_t)>(&B::SetSprite)>("SetSprite");
    b.Method<&B::get_spriteId>("get_spriteId");
    b.Method<&B::set_spriteId>("set_spriteId");
    b.Method<&B::get_CurrentSprite>("get_CurrentSprite");
    b.Method<&B::get_Collection>("get_Collection");
    b.Method<&B::get_color>("get_color");
    b.Method<&B::set_color>("set_color");
    b.Method<&B::get_scale>("get_scale");
    b.Method<&B::set_scale>("set_scale");
    b.Method<&B::get_FlipX>("get_FlipX");
    b.Method<&B::set_FlipX>("set_FlipX");
    b.Method<&B::get_SortingOrder>("get_SortingOrder");
    b.Method<&B::set_SortingOrder>("set_SortingOrder");
    b.Method<&B::Build>("Build");
    // Registered as virtual so that the call in Build reaches the override of the actual sprite
    // class.
    b.Virtual<&B::UpdateGeometry>("UpdateGeometry");
}

void sk2dBaseSprite::Ctor()
{
    ScriptBehaviour::Ctor();
    _color = Color::get_white();
    _scale = Vector3{1.0f, 1.0f, 1.0f};
}

// Prepares the renderer even when no collection is set yet, so a sprite given its collection later
// already has its components.
void sk2dBaseSprite::Awake()
{
    EnsureRenderer();
    if (collection.Get() != nullptr)
        Build();
}

// Finds or adds the filter and the renderer, and creates the mesh once. Returns false if either
// component cannot be had; callers must then leave mesh and meshRenderer alone.
bool sk2dBaseSprite::EnsureRenderer()
{
    // A renderer destroyed since compares equal to null: look again.
    if (mesh.Get() != nullptr && VelmoEngine::Object::op_Implicit(meshRenderer.Get()))
        return true;
    meshRenderer = nullptr;
    auto go = get_gameObject();
    auto filter = go->GetComponent<VelmoEngine::MeshFilter>();
    if (filter.Get() == nullptr)
        filter = go->AddComponent<VelmoEngine::MeshFilter>();
    auto renderer = go->GetComponent<VelmoEngine::MeshRenderer>();
    if (renderer.Get() == nullptr)
        renderer = go->AddComponent<VelmoEngine::MeshRenderer>();
    if (filter.Get() == nullptr || renderer.Get() == nullptr)
        return false;
    if (mesh.Get() == nullptr)
    {
        mesh = nabrix::New<VelmoEngine::Mesh>();
        filter->set_sharedMesh(mesh);
        // No array has a length of -1, so the first CommitMesh on a new mesh takes the full
        // upload.
        meshVertexCount = meshIndexCount = -1;
    }
    meshRenderer = renderer;
    return true;
}

// Looks the name up and passes the id on. The result is true only if the sprite could be applied;
// a null collection, an unknown name or a damaged definition gives false after a warning.
bool sk2dBaseSprite::SetSprite(sk2dSpriteCollectionData* newCollection, String* spriteName)
{
    if (newCollection == nullptr)
    {
        Warn("sk2dBaseSprite: no sprite collection to take \"" + U(spriteName) + "\" from");
        return false;
    }
    const int32_t id = newCollection->GetSpriteIdByName(spriteName);
    if (id < 0)
    {
        Warn("sk2dBaseSprite: the collection \"" + U(newCollection->spriteCollectionName) +
             "\" has no sprite \"" + U(spriteName) + "\"");
        return false;
    }
    SetSprite(newCollection, id);
    // The overload called above returns nothing, so its own validity test is repeated to get the
    // result.
    return newCollection->IsValidSpriteId(id);
}

// Searches the collection in use. If none is set, the overload it calls warns and returns false.
bool sk2dBaseSprite::SetSprite(String* spriteName)
{
    return SetSprite(collection, spriteName);
}

// Validates before it assigns anything, so a bad id leaves collection, _spriteId and the mesh as
// they were.
void sk2dBaseSprite::SetSprite(sk2dSpriteCollectionData* newCollection, int32_t spriteId)
{
    if (newCollection == nullptr || !newCollection->IsValidSpriteId(spriteId))
    {
        // Only chooses the wording of the warning: a definition that exists but lacks data is
        // reported as damaged, everything else as absent.
        const bool present = newCollection != nullptr && newCollection->spriteDefinitions.Get() != nullptr &&
                             spriteId >= 0 && spriteId < newCollection->spriteDefinitions->Length() &&
                             (*newCollection->spriteDefinitions)[spriteId] != nullptr;
        if (present)
            Warn("sk2dBaseSprite: sprite " + std::to_string(spriteId) + " of the collection \"" +
                 U(newCollection->spriteCollectionName) +
                 "\" is damaged (its corners or texture coordinates are missing)");
        else
            Warn("sk2dBaseSprite: sprite " + std::to_string(spriteId) + " is not in the collection");
        return;
    }
    collection = newCollection;
    _spriteId = spriteId;
    Build();
}

void sk2dBaseSprite::set_spriteId(int32_t id)
{
    SetSprite(collection, id);
}

// Returns null when there is no collection or the stored id is not valid in it, which can happen
// with values loaded from a scene. A non-null result has its corners and uvs.
sk2dSpriteDefinition* sk2dBaseSprite::get_CurrentSprite()
{
    if (collection.Get() == nullptr || !collection->IsValidSpriteId(_spriteId))
        return nullptr;
    return (*collection->spriteDefinitions)[_spriteId];
}

// The colour is stored per vertex, so a change of even one byte step makes CommitMesh rewrite the
// whole mesh.
void sk2dBaseSprite::set_color(Color value)
{
    _color = value;
    Build();
}

// The scale is multiplied into the corners, not set on the transform, so the mesh has to be
// rebuilt.
void sk2dBaseSprite::set_scale(Vector3 value)
{
    _scale = value;
    Build();
}

// Takes the magnitude first and then applies the sign, so setting the same value twice does not
// flip back. An x scale of -2 becomes 2 for false and stays -2 for true.
void sk2dBaseSprite::set_FlipX(bool value)
{
    const float x = _scale.x < 0.0f ? -_scale.x : _scale.x;
    _scale.x = value ? -x : x;
    Build();
}

// Prefers the value on the renderer, which other code may have changed, and falls back to the
// saved layer when there is no renderer.
int32_t sk2dBaseSprite::get_SortingOrder()
{
    auto renderer = get_gameObject()->GetComponent<VelmoEngine::MeshRenderer>();
    return renderer.Get() == nullptr ? renderLayer : renderer->get_sortingOrder();
}

void sk2dBaseSprite::set_SortingOrder(int32_t value)
{
    // Stored before the renderer is tried, so the value is kept even if there is none, and a later
    // Build applies it.
    renderLayer = value;
    if (!EnsureRenderer())
        return;
    meshRenderer->set_sortingOrder(value);
}

// Brings the renderer and the mesh in line with the current fields. Without a valid sprite it
// returns early and the last mesh stays as it was.
void sk2dBaseSprite::Build()
{
    sk2dSpriteDefinition* def = get_CurrentSprite();
    if (def == nullptr || !EnsureRenderer())
        return;
    VelmoEngine::MeshRenderer* renderer = meshRenderer;
    // The comparison avoids allocating an array and assigning materials when only the frame,
    // colour or scale has changed.
    if (renderer->get_sharedMaterial().Get() != def->material.Get())
    {
        auto* materials = nabrix::ArrayOf<VelmoEngine::Material*>::New(1);
        (*materials)[0] = def->material;
        renderer->set_sharedMaterials(materials);
    }
    // Set on each build, because EnsureRenderer may have just added a renderer that does not know
    // the saved layer.
    renderer->set_sortingOrder(renderLayer);
    nabrix::CallVirtual<&sk2dBaseSprite::UpdateGeometry>(this);
}

// The base class has no shape of its own; subclasses compute their vertices here and finish with
// CommitMesh.
void sk2dBaseSprite::UpdateGeometry() {}

// Uploads geometry by the cheapest route that fits. Needs the mesh from EnsureRenderer. The
// vertices array is kept for the next comparison, so callers must pass a new one each time and not
// write to it afterwards. Triangles are compared by count alone, so one pair of counts must stand
// for one index pattern: 4 and 6 for the plain sprite, 16 and 54 for the sliced one.
void sk2dBaseSprite::CommitMesh(nabrix::ArrayOf<Vector3>* vertices, nabrix::ArrayOf<Vector2>* uvs,
                                nabrix::ArrayOf<int32_t>* triangles)
{
    const Color32 c{Byte(_color.r), Byte(_color.g), Byte(_color.b), Byte(_color.a)};
    // Red goes into the lowest byte and alpha into the highest, so opaque red packs to 0xFF0000FF.
    // One integer comparison then covers all four channels.
    const int32_t packed =
        int32_t(uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(c.a) << 24);
    // A new frame of the same shape and colour (an animation step) moves
    // only the corners and texture coordinates.
    if (meshVertexCount == vertices->Length() && meshIndexCount == triangles->Length() &&
        meshColor == packed && meshVertices.Get() != nullptr)
    {
        // Exact comparison is enough, since unchanged inputs produce identical floats. The loop
        // stops at the first corner that differs.
        bool samePlace = true;
        for (int32_t i = 0; i < vertices->Length() && samePlace; ++i)
        {
            const Vector3 a = (*vertices)[i], b = (*meshVertices)[i];
            samePlace = a.x == b.x && a.y == b.y && a.z == b.z;
        }
        if (!samePlace)
        {
            mesh->set_vertices(vertices);
            mesh->RecalculateBounds();
            meshVertices = vertices;
        }
        // Sent even when no corner moved, because two animation frames of equal size differ only
        // in their texture coordinates.
        mesh->set_uv(uvs);
        return;
    }
    meshVertices = vertices;
    meshVertexCount = vertices->Length();
    meshIndexCount = triangles->Length();
    meshColor = packed;
    auto* colors = nabrix::ArrayOf<Color32>::New(vertices->Length());
    for (int32_t i = 0; i < colors->Length(); ++i)
        (*colors)[i] = c;
    // Clearing first keeps old triangles from pointing past a shorter vertex array. Vertices then
    // go in before the uvs, colours and indices that must match them.
    mesh->Clear();
    mesh->set_vertices(vertices);
    mesh->set_uv(uvs);
    mesh->set_colors32(colors);
    mesh->set_triangles(triangles);
    mesh->RecalculateBounds();
}

NABRIX_DEFINE_CLASS(sk2dSprite, sk2dBaseSprite, "Sk2D", "", "sk2dSprite")
{
    b.Override<&sk2dSprite::UpdateGeometry>("UpdateGeometry");
}

// Builds one quad from the four corners, scaled about the origin. The uvs are copied unchanged, so
// a negative x scale mirrors the image by moving the corners.
void sk2dSprite::UpdateGeometry()
{
    // Looked up again because this method is also registered for calls that do not come through
    // Build.
    sk2dSpriteDefinition* def = get_CurrentSprite();
    if (def == nullptr)
        return;
    auto* vertices = nabrix::ArrayOf<Vector3>::New(4);
    auto* uvs = nabrix::ArrayOf<Vector2>::New(4);
    for (int32_t i = 0; i < 4; ++i)
    {
        Vector3 p = (*def->positions)[i];
        (*vertices)[i] = Vector3{p.x * _scale.x, p.y * _scale.y, p.z * _scale.z};
        (*uvs)[i] = (*def->uvs)[i];
    }
    auto* triangles = nabrix::ArrayOf<int32_t>::New(6);
    // Two triangles share the diagonal from bottom left to top right, and both run clockwise when
    // the scale is positive.
    const int32_t front[6] = {0, 1, 2, 0, 2, 3};
    for (int32_t i = 0; i < 6; ++i)
        (*triangles)[i] = front[i];
    CommitMesh(vertices, uvs, triangles);
}

NABRIX_DEFINE_CLASS(sk2dSlicedSprite, sk2dBaseSprite, "Sk2D", "", "sk2dSlicedSprite")
{
    using L = sk2dSlicedSprite;
    // The size in texels of the sprite, not in world units; UpdateGeometry converts it. The
    // borders below are fractions of the sprite's own width and height.
    b.Field<&L::_dimensions>("_dimensions", nabrix::kFieldAttrPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&L::borderLeft>("borderLeft");
    b.Field<&L::borderRight>("borderRight");
    b.Field<&L::borderTop>("borderTop");
    b.Field<&L::borderBottom>("borderBottom");
    b.Constructor<&L::Ctor>();
    b.Method<&L::get_dimensions>("get_dimensions");
    b.Method<&L::set_dimensions>("set_dimensions");
    b.Method<&L::SetBorder>("SetBorder");
    b.Override<&L::UpdateGeometry>("UpdateGeometry");
}

void sk2dSlicedSprite::Ctor()
{
    sk2dBaseSprite::Ctor();
    _dimensions = Vector2{50.0f, 50.0f};
    borderLeft = borderRight = borderTop = borderBottom = 0.2f;
}

void sk2dSlicedSprite::set_dimensions(Vector2 value)
{
    _dimensions = value;
    Build();
}

// Sets all four borders before one Build, while writing the public fields directly changes nothing
// until the next build. Note the order: left, bottom, right, top.
void sk2dSlicedSprite::SetBorder(float left, float bottom, float right, float top)
{
    borderLeft = left;
    borderBottom = bottom;
    borderRight = right;
    borderTop = top;
    Build();
}

// Stretches the sprite over a grid of nine cells whose outer cells keep their size. A 100 by 100
// texel sprite of size 1 by 1, with dimensions of 50 by 50 and borders of 0.2, is 0.5 wide with x
// lines at -0.25, -0.05, 0.05 and 0.25.
void sk2dSlicedSprite::UpdateGeometry()
{
    sk2dSpriteDefinition* def = get_CurrentSprite();
    if (def == nullptr)
        return;
    // World units per texel of this sprite.
    const float unitX = def->texelSize.x > 0.0f ? def->size.x / def->texelSize.x : 0.0f;
    const float unitY = def->texelSize.y > 0.0f ? def->size.y / def->texelSize.y : 0.0f;
    const float width = _dimensions.x * unitX, height = _dimensions.y * unitY;
    // The borders keep their size in the sprite (never more than the whole).
    float left = borderLeft * def->size.x, right = borderRight * def->size.x;
    float bottom = borderBottom * def->size.y, top = borderTop * def->size.y;
    // Borders too wide for the target shrink in proportion until they just meet. With a width of
    // 0.3 and borders of 0.2 each, k is 0.75, both become 0.15 and the middle column has no width.
    // The second test avoids dividing by zero.
    if (left + right > width && left + right > 0.0f)
    {
        const float k = width / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > height && bottom + top > 0.0f)
    {
        const float k = height / (bottom + top);
        bottom *= k;
        top *= k;
    }
    const float xs[4] = {-width * 0.5f, -width * 0.5f + left, width * 0.5f - right, width * 0.5f};
    const float ys[4] = {-height * 0.5f, -height * 0.5f + bottom, height * 0.5f - top, height * 0.5f};
    const Vector2 uv0 = (*def->uvs)[0], uv2 = (*def->uvs)[2];
    const float du = uv2.x - uv0.x, dv = uv2.y - uv0.y;
    // The uvs use the border fractions as set, not the shrunken sizes, so a narrow sprite squeezes
    // its borders and does not crop them. With u from 0.5 to 0.75 and borders of 0.2, the inner
    // lines are at 0.55 and 0.7.
    const float us[4] = {uv0.x, uv0.x + du * borderLeft, uv2.x - du * borderRight, uv2.x};
    const float vs[4] = {uv0.y, uv0.y + dv * borderBottom, uv2.y - dv * borderTop, uv2.y};
    // Four rows of four vertices, starting at the bottom left; column i of row j has index j * 4 +
    // i.
    auto* vertices = nabrix::ArrayOf<Vector3>::New(16);
    auto* uvs = nabrix::ArrayOf<Vector2>::New(16);
    for (int32_t j = 0; j < 4; ++j)
        for (int32_t i = 0; i < 4; ++i)
        {
            (*vertices)[j * 4 + i] = Vector3{xs[i] * _scale.x, ys[j] * _scale.y, 0.0f};
            (*uvs)[j * 4 + i] = Vector2{us[i], vs[j]};
        }
    // Nine cells of six indices. Cells of zero width are written too, so the counts stay fixed and
    // a resize only moves vertices in CommitMesh.
    auto* triangles = nabrix::ArrayOf<int32_t>::New(54);
    int32_t t = 0;
    for (int32_t j = 0; j < 3; ++j)
        for (int32_t i = 0; i < 3; ++i)
        {
            // The corners of one cell in the winding order of the plain sprite. The middle cell,
            // with i and j both 1, has a = 5, b2 = 9, c = 10 and d = 6.
            const int32_t a = j * 4 + i, b2 = a + 4, c = a + 5, d = a + 1;
            const int32_t quad[6] = {a, b2, c, a, c, d};
            for (int32_t q = 0; q < 6; ++q)
                (*triangles)[t++] = quad[q];
        }
    CommitMesh(vertices, uvs, triangles);
}

// ---------------------------------------------------------------- text mesh

NABRIX_DEFINE_CLASS(sk2dTextMesh, VelmoEngine::ScriptBehaviour, "Sk2D", "", "sk2dTextMesh")
{
    using T = sk2dTextMesh;
    b.Field<&T::_text>("_text", nabrix::kFieldAttrPrivate).Attribute<VelmoEngine::SerializeField>();
    // From font to sortingOrder, the public fields take effect only at the next Commit; set_text
    // and set_color call it themselves.
    b.Field<&T::font>("font");
    b.Field<&T::material>("material");
    b.Field<&T::_color>("_color", nabrix::kFieldAttrPrivate).Attribute<VelmoEngine::SerializeField>();
    b.Field<&T::fontSize>("fontSize");
    b.Field<&T::pixelsPerMeter>("pixelsPerMeter");
    b.Field<&T::anchor>("anchor");
    b.Field<&T::sortingOrder>("sortingOrder");
    b.Field<&T::mesh>("mesh", nabrix::kFieldAttrPrivate);
    b.Field<&T::generator>("generator", nabrix::kFieldAttrPrivate);
    b.Constructor<&T::Ctor>();
    b.Method<&T::Awake>("Awake");
    b.Method<&T::get_text>("get_text");
    b.Method<&T::set_text>("set_text");
    b.Method<&T::get_color>("get_color");
    b.Method<&T::set_color>("set_color");
    b.Method<&T::Commit>("Commit");
}

void sk2dTextMesh::Ctor()
{
    ScriptBehaviour::Ctor();
    _text = S("");
    _color = Color::get_white();
    fontSize = 16;
    pixelsPerMeter = 100.0f;
    // Kept as a plain integer and cast back to TextAnchor in Commit.
    anchor = (int32_t)VelmoEngine::TextAnchor::MiddleCenter;
}

void sk2dTextMesh::Awake()
{
    Commit();
}

void sk2dTextMesh::set_text(String* value)
{
    // Null becomes an empty string, so text set this way reaches the generator as a real string
    // and clears what was shown.
    _text = value == nullptr ? S("") : value;
    Commit();
}

void sk2dTextMesh::set_color(Color value)
{
    _color = value;
    Commit();
}

// Rebuilds the whole text mesh from the current fields, with no comparison against the last one.
// Without a font it returns before touching the object, and an earlier mesh stays visible.
void sk2dTextMesh::Commit()
{
    if (font.Get() == nullptr)
        return;
    auto go = get_gameObject();
    auto filter = go->GetComponent<VelmoEngine::MeshFilter>();
    if (filter.Get() == nullptr)
        filter = go->AddComponent<VelmoEngine::MeshFilter>();
    auto renderer = go->GetComponent<VelmoEngine::MeshRenderer>();
    if (renderer.Get() == nullptr)
        renderer = go->AddComponent<VelmoEngine::MeshRenderer>();
    if (filter.Get() == nullptr || renderer.Get() == nullptr)
        return;
    if (mesh.Get() == nullptr)
    {
        mesh = nabrix::New<VelmoEngine::Mesh>();
        filter->set_sharedMesh(mesh);
    }
    // The generator is kept in a field, so repeated commits reuse one object.
    if (generator.Get() == nullptr)
        generator = nabrix::New<VelmoEngine::TextGenerator>();
    VelmoEngine::TextGenerationSettings settings{};
    settings.font = font;
    settings.color = _color;
    settings.fontSize = fontSize;
    settings.lineSpacing = 1.0f;
    settings.textAnchor = (VelmoEngine::TextAnchor)anchor;
    settings.verticalOverflow = VelmoEngine::VerticalWrapMode::Overflow;
    // Overflow in both directions means that text is neither wrapped nor cut, so line breaks come
    // only from the string itself.
    settings.horizontalOverflow = VelmoEngine::HorizontalWrapMode::Overflow;
    settings.pivot = Vector2{0.5f, 0.5f};
    settings.generateOutOfBounds = true;
    generator->PopulateAlways(_text, settings);
    auto* verts = generator->GetVerticesArray().Get();
    // The generator gives four vertices per quad. The integer division drops an incomplete rest,
    // so 10 vertices would give 2 quads.
    const int32_t quads = verts == nullptr ? 0 : verts->Length() / 4;
    auto* vertices = nabrix::ArrayOf<Vector3>::New(quads * 4);
    auto* uvs = nabrix::ArrayOf<Vector2>::New(quads * 4);
    auto* colors = nabrix::ArrayOf<Color32>::New(quads * 4);
    auto* triangles = nabrix::ArrayOf<int32_t>::New(quads * 6);
    // Converts generator pixels to world units: at 100 pixels per meter, x = 50 becomes 0.5. Zero
    // or a negative setting falls back to 0.01, the same as 100.
    const float unit = pixelsPerMeter > 0.0f ? 1.0f / pixelsPerMeter : 0.01f;
    for (int32_t i = 0; i < quads * 4; ++i)
    {
        const VelmoEngine::UIVertex& v = (*verts)[i];
        (*vertices)[i] = Vector3{v.position.x * unit, v.position.y * unit, 0.0f};
        (*uvs)[i] = v.uv0;
        (*colors)[i] = v.color;
    }
    for (int32_t q = 0; q < quads; ++q)
    {
        // The four vertices run around the quad, and both triangles share the edge between 0 and
        // 2. The second quad gets the indices 4, 5, 6, 6, 7, 4.
        const int32_t order[6] = {0, 1, 2, 2, 3, 0};
        for (int32_t k = 0; k < 6; ++k)
            (*triangles)[q * 6 + k] = q * 4 + order[k];
    }
    // The number of quads changes with the text, so the old triangles must go before the new
    // vertices arrive.
    mesh->Clear();
    mesh->set_vertices(vertices);
    mesh->set_uv(uvs);
    mesh->set_colors32(colors);
    mesh->set_triangles(triangles);
    mesh->RecalculateBounds();
    // A material set on the component wins; otherwise the font's own is used, which carries the
    // glyph texture.
    auto* materials = nabrix::ArrayOf<VelmoEngine::Material*>::New(1);
    (*materials)[0] = material.Get() != nullptr ? material.Get() : font->get_material().Get();
    renderer->set_sharedMaterials(materials);
    renderer->set_sortingOrder(sortingOrder);
}

namespace Sk2D
{
// Gives the word null for a null string, so messages can be joined without a check. The result
// ends at the first zero byte in the buffer.
std::string Utf8OrNull(String* s)
{
    if (s == nullptr)
        return "null";
    std::vector<char> out;
    nabrix::StringToUtf8(s, out);
    return std::string(out.data());
}

void Warn(const std::string& text)
{
    VelmoEngine::Debug::LogWarning(nabrix::StringNewUtf8(text.c_str()));
}

// Compares code units, so case matters and "Coin" differs from "coin". Two nulls are equal, but
// null and an empty string are not. The lengths are compared first, which keeps the character
// comparison inside both strings.
bool SameText(String* a, String* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->get_Length() == b->get_Length() &&
           std::char_traits<char16_t>::compare(a->Chars(), b->Chars(), (size_t)a->get_Length()) == 0;
}
} // namespace Sk2D
