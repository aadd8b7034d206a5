#pragma once
// SpriteRenderer: draws one sprite's stored mesh with a tint colour, alone
// through the device's dynamic VBO or, when the batch collector gathered
// several sprite draws, merged into groups of at most 2048 indices. The
// sprite's texture reaches the shader as "_MainTex" (with
// "_MainTex_TexelSize") through the renderer's own property block.
#include "Runtime/Math/Color.h"
#include "Runtime/Meshes/Renderer.h"
#include "Runtime/Objects/PPtr.h"

class PropertyBlock;
class Sprite;
class Texture2D;
struct BatchItem;

enum
{
    // Indices (not vertices) one merged sprite draw may hold.
    kSpriteBatchMaxIndices = 2048,
};

class SpriteRenderer : public Renderer
{
    VELMO_DECLARE_OBJECT(SpriteRenderer, 212, Renderer)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    SpriteRenderer(MemoryLabel label, ObjectCreationMode mode);
    ~SpriteRenderer() override;
    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(int awakeMode) override;
    void SetupAsNewComponent() override;
    void UpdateTransformInfo() override;
    void UpdateLocalAABB() override;
    void Render(int subsetIndex, const VertexChannelBindings& channels) override;

    // Nothing when it is the sprite already drawn; otherwise the bounds are
    // marked dirty and the texture properties refreshed.
    void SetSprite(PPtr<Sprite> sprite);
    PPtr<Sprite> GetSprite() const { return m_Sprite; }
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color) { m_Color = color; }
    void RefreshSpriteProperties();

    // Index and vertex counts of the sprite's mesh; 0, 0 without a sprite or
    // without indices.
    void GetGeometrySize(int& indexCount, int& vertexCount) const;
    // Pointers into the sprite's mesh (20-byte vertex records, 16-bit
    // indices); both null without a sprite or without indices.
    void GetGeometry(const uint8_t*& vertices, const uint16_t*& indices) const;
    // The packed vertex colour: m_Color, r, g, b made linear in linear
    // colour space.
    uint32_t GetPackedVertexColor() const;

    static void BatchDraw(const BatchItem* items, int count, const VertexChannelBindings& channels);
    static void BatchDrawGroup(const BatchItem* items, int count, int indexTotal, int vertexTotal,
                               const VertexChannelBindings& channels);
    // Makes the built-in "Sprites-Default.mat" (after the graphics start);
    // new components get it as their material.
    static void LoadDefaultMaterial();
    static InstanceID GetDefaultSpriteMaterial();

private:
    PPtr<Sprite> m_Sprite;
    ColorRGBAf m_Color;
};

// "_MainTex" and "_MainTex_TexelSize" of a texture (identifier 0 and zeros
// without one).
void SetSpriteTextureProperties(PropertyBlock& block, Texture2D* texture);
// The shader's channels limited to normal and tangent, plus position, colour
// and uv0.
uint32_t GetSpriteVertexChannels(const VertexChannelBindings& channels);
