/*
 * Keeps a sprite component ready to draw and submits its triangles. Loading or assigning a sprite
 * marks the bounds dirty and writes the sprite's texture into the property block. Drawing then
 * takes one of two ways: Render copies a single sprite into a dynamic vertex chunk, while
 * BatchDraw splits a list into groups by index count and BatchDrawGroup submits each group as a
 * dynamic batch. Both ways use the same channel mask and carry the colour as a packed vertex
 * colour.
 */
#include "Runtime/Meshes/SpriteRenderer.h"

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/PropertyBlock.h"
#include "Runtime/Meshes/DynamicBatching.h"
#include "Runtime/Meshes/GameObjectBounds.h"
#include "Runtime/Meshes/Sprite.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>

namespace
{
// An instance ID, 0 until LoadDefaultMaterial has succeeded and again after CleanupClass.
InstanceID gDefaultSpriteMaterial = 0;

const Matrix4x4f& IdentityMatrix()
{
    static const Matrix4x4f identity = Matrix4x4f().SetIdentity();
    return identity;
}

uint8_t PackComponent(float c)
{
    // Adding 0.5 rounds instead of truncating: 0.5 becomes 127.5 + 0.5 = 128, and 1 becomes 255.5,
    // cut to 255. The clamp keeps the result within a byte.
    return uint8_t(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Returns false and leaves out untouched when the object has no sprite renderer or the renderer
// has no sprite.
bool SpriteRendererLocalBounds(Velmo::GameObject& go, AABB& out)
{
    SpriteRenderer* renderer = go.QueryComponent<SpriteRenderer>();
    Sprite* sprite = renderer != nullptr ? renderer->GetSprite().Dereference() : nullptr;
    if (sprite == nullptr)
        return false;
    out = sprite->GetBounds(Vector2f(0, 0));
    return true;
}

// The cast relies on the item being a SpriteRenderer; BatchDraw is registered for kRendererSprite
// alone. Sprites without indices count as absent, the same condition as in GetGeometrySize.
Sprite* SpriteWithIndices(const Renderer* renderer)
{
    Sprite* sprite = static_cast<const SpriteRenderer*>(renderer)->GetSprite().Dereference();
    return sprite != nullptr && !sprite->GetRenderData().indices.empty() ? sprite : nullptr;
}
} // namespace

SpriteRenderer::SpriteRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Renderer(kRendererSprite, label, mode), m_Color(1, 1, 1, 1)
{
    m_CastShadows = false;
    m_ReceiveShadows = false;
}

SpriteRenderer::~SpriteRenderer() = default;

void SpriteRenderer::InitializeClass()
{
    // The default material needs its shader, so loading it waits for the graphics callback.
    // Whatever is registered here has to be taken back in CleanupClass.
    GetGlobalCallbacks().afterGraphicsInitialized.Register(&SpriteRenderer::LoadDefaultMaterial);
    SetBatchDrawFunction(kRendererSprite, &SpriteRenderer::BatchDraw);
    SetSpriteRendererLocalBoundsFunction(&SpriteRendererLocalBounds);
}

void SpriteRenderer::CleanupClass()
{
    GetGlobalCallbacks().afterGraphicsInitialized.Unregister(&SpriteRenderer::LoadDefaultMaterial);
    SetBatchDrawFunction(kRendererSprite, nullptr);
    SetSpriteRendererLocalBoundsFunction(nullptr);
    gDefaultSpriteMaterial = 0;
}

void SpriteRenderer::LoadDefaultMaterial()
{
    // Built-in shaders are compiled into the engine rather than read from a
    // built-in resource file, and so is their material: "Sprites-Default.mat"
    // is the built-in "Sprites-Default.shader" with its default values.
    Shader* shader = GetBuiltinShaderResource("Sprites-Default.shader");
    // Without the shader the ID is 0, and SetupAsNewComponent passes that 0 on to new components.
    if (shader == nullptr)
    {
        ErrorString("The resource Sprites-Default.mat could not be loaded from the resource file!");
        gDefaultSpriteMaterial = 0;
        return;
    }
    Material* material = Material::CreateWithShader(shader, kHideAndDontSave);
    material->SetName("Sprites-Default");
    gDefaultSpriteMaterial = material->GetInstanceID();
}

InstanceID SpriteRenderer::GetDefaultSpriteMaterial()
{
    return gDefaultSpriteMaterial;
}

void SpriteRenderer::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // Loading fills m_Sprite through Transfer and bypasses SetSprite, so the same two follow-up
    // steps are done here.
    MarkBoundsDirty();
    RefreshSpriteProperties();
}

void SpriteRenderer::SetupAsNewComponent()
{
    SetMaterialCount(1);
    SetMaterial(0, gDefaultSpriteMaterial);
}

void SpriteRenderer::SetSprite(PPtr<Sprite> sprite)
{
    // Assigning the same sprite again does nothing, so a new texture inside that sprite is picked
    // up only by RefreshSpriteProperties.
    if (sprite == m_Sprite)
        return;
    m_Sprite = sprite;
    MarkBoundsDirty();
    RefreshSpriteProperties();
}

void SpriteRenderer::RefreshSpriteProperties()
{
    Sprite* sprite = m_Sprite.Dereference();
    // Without a sprite the block keeps its previous texture, which is harmless to drawing because
    // both draw paths skip a missing sprite.
    if (sprite == nullptr)
        return;
    SetSpriteTextureProperties(GetOrCreatePropertyBlock(), sprite->GetTexture());
    // Has to follow the write to the block, since a hash taken earlier would cover the old
    // texture.
    ComputeCustomPropertiesHash();
}

void SetSpriteTextureProperties(PropertyBlock& block, Texture2D* texture)
{
    const int mainTex = FastPropertyName::FromString("_MainTex").index;
    const int texelSize = FastPropertyName::FromString("_MainTex_TexelSize").index;
    // A null texture still overwrites both properties, so that the block does not go on naming a
    // former texture.
    if (texture == nullptr)
    {
        const float zero[4] = {0, 0, 0, 0};
        block.SetOrReplaceTexture(mainTex, 2, 0);
        block.SetOrReplaceVector(texelSize, zero);
        return;
    }
    block.SetOrReplaceTexture(mainTex, 2, texture->GetUnstretchedTextureID());
    const float size[4] = {texture->GetTexelSizeX(), texture->GetTexelSizeY(),
                           float(texture->GetImageWidth()), float(texture->GetImageHeight())};
    block.SetOrReplaceVector(texelSize, size);
}

uint32_t GetSpriteVertexChannels(const VertexChannelBindings& channels)
{
    // Bits 0, 2 and 3 are always on, bits 1 and 5 only if the bindings ask for them, and the rest
    // are dropped: a source mask of 0x13 gives 0x02 | 0x0D = 0x0F.
    return (channels.sourceMask & 0x22u) | 0x0Du;
}

// Without a sprite the box shrinks to a point at the local origin.
void SpriteRenderer::UpdateLocalAABB()
{
    if (Sprite* sprite = m_Sprite.Dereference())
        m_TransformInfo.localAABB = sprite->GetBounds(Vector2f(0, 0));
    else
        m_TransformInfo.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

void SpriteRenderer::UpdateTransformInfo()
{
    Transform* t = GetDrawTransform();
    if (m_TransformDirty)
    {
        m_TransformInfo.invScale = 1.0f;
        if (t != nullptr)
        {
            // Sprites keep their scale in the matrix: always drawn as
            // non-uniformly scaled.
            const int scaleClass = t->GetCachedMatrixAndScaleClass(m_TransformInfo.worldMatrix);
            // Replaces the two low bits with 2 and keeps the others: 5 becomes 4 | 2 = 6.
            m_TransformInfo.transformType = (scaleClass & ~3) | 2;
        }
        else
        {
            m_TransformInfo.worldMatrix.SetIdentity();
            m_TransformInfo.transformType = 2;
        }
    }
    // The local box has to be current before it is transformed. The world box is computed on each
    // call, whether or not a flag is set.
    if (m_BoundsDirty)
        UpdateLocalAABB();
    TransformAABBCorners(m_TransformInfo.localAABB, m_TransformInfo.worldMatrix, m_TransformInfo.worldAABB);
}

// Both counts are 0 when there is no sprite or it has no indices, even if it has vertices, so
// callers can test the index count alone.
void SpriteRenderer::GetGeometrySize(int& indexCount, int& vertexCount) const
{
    indexCount = vertexCount = 0;
    Sprite* sprite = m_Sprite.Dereference();
    if (sprite == nullptr || sprite->GetRenderData().indices.empty())
        return;
    indexCount = int(sprite->GetRenderData().indices.size());
    vertexCount = int(sprite->GetRenderData().vertices.size());
}

// Hands out pointers into the sprite's own arrays, not copies; they stay valid only as long as the
// sprite and those arrays are left alone.
void SpriteRenderer::GetGeometry(const uint8_t*& vertices, const uint16_t*& indices) const
{
    vertices = nullptr;
    indices = nullptr;
    Sprite* sprite = m_Sprite.Dereference();
    if (sprite == nullptr || sprite->GetRenderData().indices.empty())
        return;
    vertices = reinterpret_cast<const uint8_t*>(sprite->GetRenderData().vertices.data());
    indices = sprite->GetRenderData().indices.data();
}

uint32_t SpriteRenderer::GetPackedVertexColor() const
{
    ColorRGBAf c = m_Color;
    // In colour space 1 the colour channels are converted before they are cut to 8 bits, and alpha
    // stays as it is. c is a copy, so m_Color keeps its value.
    if (GetActiveColorSpace() == 1)
    {
        c.r = GammaToLinearSpace(c.r);
        c.g = GammaToLinearSpace(c.g);
        c.b = GammaToLinearSpace(c.b);
    }
    return ColorRGBA32(PackComponent(c.r), PackComponent(c.g), PackComponent(c.b), PackComponent(c.a))
        .GetUInt32();
}

void SpriteRenderer::Render(int, const VertexChannelBindings& channels)
{
    Sprite* sprite = m_Sprite.Dereference();
    if (sprite == nullptr || !IsGfxDevice())
        return;
    int indexCount = 0, vertexCount = 0;
    GetGeometrySize(indexCount, vertexCount);
    if (indexCount == 0)
        return;
    const uint32_t mask = GetSpriteVertexChannels(channels);
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    // If no chunk can be had, the sprite is not drawn in this call.
    if (!vbo.GetChunk(mask, vertexCount, indexCount, kDrawIndexedTriangles, &vertices, &indices) ||
        vertices == nullptr || indices == nullptr)
        return;
    const SpriteRenderData& rd = sprite->GetRenderData();
    // Passes the identity, so the world matrix is not applied to the vertices here; BatchDrawGroup
    // hands over each item's own matrix instead.
    AppendSpriteBatch(static_cast<uint8_t*>(vertices), static_cast<uint16_t*>(indices), mask,
                      reinterpret_cast<const uint8_t*>(rd.vertices.data()), IdentityMatrix(), vertexCount,
                      rd.indices.data(), indexCount, GetPackedVertexColor(), 0);
    // The chunk is released, with the counts written, before it is drawn. The properties are set
    // in between so that they are in force for DrawChunk.
    vbo.ReleaseChunk(vertexCount, indexCount);
    if (GetPropertyBlock() != nullptr)
        device.SetMaterialProperties(*GetPropertyBlock());
    vbo.DrawChunk(channels);
}

// Collects consecutive items until the next one would exceed kSpriteBatchMaxIndices, and keeps
// their order. If the limit were 100, sprites with 60, 30 and 20 indices would give one group of
// 90 and leave 20 to open the next.
void SpriteRenderer::BatchDraw(const BatchItem* items, int count, const VertexChannelBindings& channels)
{
    int groupStart = 0, indexTotal = 0, vertexTotal = 0;
    int i = 0;
    while (i < count)
    {
        const SpriteRenderer* renderer = static_cast<const SpriteRenderer*>(items[i].renderer);
        if (renderer->GetSprite().Dereference() == nullptr)
        {
            // Stays inside the open group and draws nothing.
            ++i;
            continue;
        }
        int n = 0, v = 0;
        renderer->GetGeometrySize(n, v);
        if (indexTotal + n <= kSpriteBatchMaxIndices)
        {
            indexTotal += n;
            vertexTotal += v;
            ++i;
            continue;
        }
        // i is not advanced after the open group is drawn: the same item is tried again with
        // totals of 0, where it either fits or is drawn alone.
        if (indexTotal > 0)
        {
            BatchDrawGroup(items + groupStart, i - groupStart, indexTotal, vertexTotal, channels);
            groupStart = i;
            indexTotal = vertexTotal = 0;
            continue;
        }
        // One sprite with more indices than a group holds: drawn alone.
        BatchDrawGroup(items + i, 1, n, v, channels);
        ++i;
        groupStart = i;
    }
    // Draws the group still open at the end; a tail without indices is skipped.
    if (groupStart < count && indexTotal > 0)
        BatchDrawGroup(items + groupStart, count - groupStart, indexTotal, vertexTotal, channels);
}

void SpriteRenderer::BatchDrawGroup(const BatchItem* items, int count, int indexTotal, int vertexTotal,
                                    const VertexChannelBindings& channels)
{
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    // One property block serves the whole group, so its items have to agree with the first one's
    // texture and other properties.
    if (count > 0 && items[0].renderer->GetPropertyBlock() != nullptr)
        device.SetMaterialProperties(*items[0].renderer->GetPropertyBlock());
    const uint32_t mask = GetSpriteVertexChannels(channels);
    // The fence number is read before drawing, stamped on each sprite drawn and inserted after the
    // batch, which ties the sprites' data to this draw.
    const uint32_t fence = device.GetNextCPUFence();
    device.BeginDynamicBatching(channels, mask, vertexTotal, indexTotal, kPrimitiveTriangles);
    for (int i = 0; i < count; ++i)
    {
        // Skips the items that added nothing to the totals, so the data submitted matches the
        // counts given to BeginDynamicBatching.
        Sprite* sprite = SpriteWithIndices(items[i].renderer);
        if (sprite == nullptr)
            continue;
        sprite->SetRenderFence(fence);
        const SpriteRenderData& rd = sprite->GetRenderData();
        const SpriteRenderer* renderer = static_cast<const SpriteRenderer*>(items[i].renderer);
        // Matrix and colour are passed per sprite, so sprites with different positions and tints
        // can share one batch.
        device.DynamicBatchSprite(items[i].worldMatrix.GetPtr(),
                                  reinterpret_cast<const uint8_t*>(rd.vertices.data()),
                                  int(rd.vertices.size()), rd.indices.data(), int(rd.indices.size()),
                                  renderer->GetPackedVertexColor());
    }
    device.SetLODFadeW(1.0f);
    device.EndDynamicBatching(0);
    device.InsertCPUFence();
}

template <class TransferFunction> void SpriteRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Sprite, "m_Sprite");
    // A transfer type that offers IsRemapPPtrTransfer skips the colour, which holds no object
    // reference. The order of the calls sets the order of the serialized fields, with those of the
    // base class first.
    if constexpr (!requires { TransferFunction::IsRemapPPtrTransfer(); })
    {
        transfer.TransferWithTypeString(m_Color, "m_Color", ColorRGBAf::kTypeName, kAlignAfter);
        transfer.Align();
    }
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(SpriteRenderer)

VELMO_CLASS_PREREGISTRATION(SpriteRenderer,
                            SpriteRenderer::PreRegister(&SpriteRenderer::InitializeClass, nullptr,
                                                        &SpriteRenderer::CleanupClass))
