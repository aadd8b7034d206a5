/*
 * Feeds an interactive cloth's render arrays to the device's dynamic VBO and keeps their bounds.
 * When the kit has written new particles, Render first passes through UpdateClothData, which has
 * the cloth process its mesh data and recomputes the box. UpdateVBO then settles which vertex
 * channels can be supplied, and that one mask both sizes the chunk and steers FillVertices, so the
 * two must agree. The visibility callbacks add and remove a single pause on the cloth.
 */
#include "Runtime/Physics/ClothRenderer.h"

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/PropertyBlock.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics/InteractiveCloth.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <cstring>

namespace
{
// The six ClothChannel bits, 1 to 0x20, joined.
constexpr uint32_t kClothAllChannels = 0x3F;
// Bytes per channel, indexed by bit number. They must match the advances in FillVertices.
constexpr int kClothChannelSizes[6] = {12, 12, 4, 8, 8, 16};
} // namespace

ClothRenderer::ClothRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Renderer(kRendererCloth, label, mode)
{
}

ClothRenderer::~ClothRenderer() = default;

template <class TransferFunction> void ClothRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // A pass that merely remaps object references has no use for a bool.
    if constexpr (!requires { TransferFunction::IsRemapPPtrTransfer(); })
        transfer.Transfer(m_PauseWhenNotVisible, "m_PauseWhenNotVisible");
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(ClothRenderer)

void ClothRenderer::Reset()
{
    Super::Reset();
    m_PauseWhenNotVisible = true;
}

// Looked up on each call rather than cached, so a cloth added or removed later is noticed. Callers
// must handle null.
InteractiveCloth* ClothRenderer::GetCloth()
{
    Velmo::GameObject* go = GetGameObjectPtr();
    return go != nullptr ? go->QueryComponent<InteractiveCloth>() : nullptr;
}

void ClothRenderer::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    m_CurrentChannels = 0;
    m_MissingChannels = 0;
}

void ClothRenderer::UpdateTransformInfo()
{
    m_TransformInfo.worldMatrix.SetIdentity();
    m_TransformInfo.invScale = 1.0f;
    m_TransformInfo.transformType = 0;
    // The flag starts true, so the first call processes the mesh before the box is read.
    // UpdateBounds clears it.
    if (m_ClothBoundsDirty)
        UpdateClothData();
    // With an identity matrix the local and the world box are the same.
    m_TransformInfo.localAABB = m_Bounds;
    m_TransformInfo.worldAABB = m_Bounds;
}

void ClothRenderer::UpdateClothData()
{
    InteractiveCloth* cloth = GetCloth();
    if (cloth != nullptr)
    {
        // The render arrays have to be current before UpdateBounds measures them.
        cloth->ProcessMeshData();
        // Zero marks the kit's output as consumed: Render processes the mesh again once the kit
        // has written a new count.
        cloth->m_NumKitVertices = 0;
    }
    UpdateBounds();
}

// Without a cloth or vertices the result is a zero box at the origin.
void ClothRenderer::UpdateBounds()
{
    InteractiveCloth* cloth = GetCloth();
    if (cloth == nullptr || cloth->m_NumVertices == 0 || cloth->m_RenderVerticesSource->empty())
        m_Bounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    else
    {
        const LabeledArray<Vector3f>& positions = *cloth->m_RenderVerticesSource;
        const uint32_t count = std::min<uint32_t>(cloth->m_NumRenderVertices, uint32_t(positions.size()));
        // Seeding with the first vertex keeps the origin out of the box of a cloth that lies far
        // from it.
        MinMaxBox box(positions[0], positions[0]);
        for (uint32_t i = 1; i < count; ++i)
            box.Encapsulate(positions[i]);
        m_Bounds = AABB(box.GetCenter(), box.GetExtent());
    }
    MarkBoundsDirty();
    m_ClothBoundsDirty = false;
}

// Bytes per packed vertex. For example, position, normal and first UV (0x0B) give 12 + 12 + 8 =
// 32; all six channels give 60.
int ClothRenderer::ChannelStride(uint32_t used)
{
    int stride = 0;
    for (int c = 0; c < 6; ++c)
        if ((used & (1u << c)) != 0)
            stride += kClothChannelSizes[c];
    return stride;
}

uint32_t ClothRenderer::UpdateVBO(uint32_t request)
{
    InteractiveCloth* cloth = GetCloth();
    if (cloth == nullptr)
    {
        m_MissingChannels = request;
        return request;
    }
    // A channel counts only when its array holds a value for every render
    // vertex: the render positions' size alone may be that of an emptied
    // array while the render count says more.
    const size_t n = cloth->m_NumRenderVertices;
    // Colour can be offered before its array is looked at, because missing colours are filled with
    // white below.
    uint32_t available = kClothChannelPosition | kClothChannelNormal | kClothChannelColor;
    if (cloth->m_UV.size() >= n && !cloth->m_UV.empty())
        available |= kClothChannelUV0;
    if (cloth->m_UV1.size() >= n && !cloth->m_UV1.empty())
        available |= kClothChannelUV1;
    if (cloth->m_Tangents.size() >= n && !cloth->m_Tangents.empty())
        available |= kClothChannelTangent;
    // Sized to the larger of the two counts, while Render draws the smaller, so every vertex drawn
    // has a colour.
    if (cloth->m_Colors.size() < std::max(n, cloth->m_RenderVerticesSource->size()))
        cloth->m_Colors.Resize(std::max(n, cloth->m_RenderVerticesSource->size()),
                               ColorRGBA32(255, 255, 255, 255), false);
    // A request of 0x13 (position, normal, second UV) on a mesh without second UVs makes 0x03
    // current and reports 0x10 as missing.
    const uint32_t used = request & available & kClothAllChannels;
    m_MissingChannels = request & ~available & kClothAllChannels;
    m_CurrentChannels = used;
    return m_MissingChannels;
}

// Interleaves the channels vertex by vertex, so the order of the tests is the layout. With
// position and colour (0x05) a vertex takes 16 bytes and the second starts at byte 16. Each used
// array must hold at least count values.
void ClothRenderer::FillVertices(const InteractiveCloth& cloth, uint8_t* out, uint32_t count, uint32_t used)
{
    const LabeledArray<Vector3f>& positions = *cloth.m_RenderVerticesSource;
    const LabeledArray<Vector3f>& normals = *cloth.m_RenderNormalsSource;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (used & kClothChannelPosition)
        {
            std::memcpy(out, &positions[i], 12);
            out += 12;
        }
        if (used & kClothChannelNormal)
        {
            std::memcpy(out, &normals[i], 12);
            out += 12;
        }
        if (used & kClothChannelColor)
        {
            std::memcpy(out, &cloth.m_Colors[i], 4);
            out += 4;
        }
        if (used & kClothChannelUV0)
        {
            std::memcpy(out, &cloth.m_UV[i], 8);
            out += 8;
        }
        if (used & kClothChannelUV1)
        {
            std::memcpy(out, &cloth.m_UV1[i], 8);
            out += 8;
        }
        if (used & kClothChannelTangent)
        {
            std::memcpy(out, &cloth.m_Tangents[i], 16);
            out += 16;
        }
    }
}

void ClothRenderer::Render(int, const VertexChannelBindings& channels)
{
    InteractiveCloth* cloth = GetCloth();
    if (cloth == nullptr || (cloth->m_NumVertices == 0 && cloth->m_NumKitVertices == 0) || !IsGfxDevice())
        return;
    const uint32_t request = channels.sourceMask & kClothAllChannels;
    // This has to come before the counts are read, since processing may change the arrays. A
    // second draw after the same step finds zero here and reuses them.
    if (cloth->m_NumKitVertices != 0)
        UpdateClothData();
    // Position is added even if the material did not ask for it, as nothing can be drawn without
    // it.
    UpdateVBO(request | kClothChannelPosition);
    // The counts are kept apart from the arrays, so the smaller of each pair bounds the reads
    // below.
    const uint32_t count =
        std::min<uint32_t>(cloth->m_NumRenderVertices, uint32_t(cloth->m_RenderVerticesSource->size()));
    const uint32_t indexCount =
        std::min<uint32_t>(cloth->m_NumRenderIndices, uint32_t(cloth->m_RenderIndicesSource->size()));
    if (count == 0 || indexCount == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    if (!vbo.GetChunk(m_CurrentChannels, int(count), int(indexCount), kDrawIndexedTriangles, &vertices,
                      &indices) ||
        vertices == nullptr || indices == nullptr)
        return;
    FillVertices(*cloth, static_cast<uint8_t*>(vertices), count, m_CurrentChannels);
    const uint16_t* source = cloth->m_RenderIndicesSource->data();
    auto* target = static_cast<uint16_t*>(indices);
    // Indices beyond the vertices drawn would read past them: they point at 0.
    for (uint32_t i = 0; i < indexCount; ++i)
        target[i] = source[i] < count ? source[i] : 0;
    // The chunk is handed back with the counts actually written before it is drawn.
    vbo.ReleaseChunk(int(count), int(indexCount));
    const Matrix4x4f identity = Matrix4x4f().SetIdentity();
    device.SetWorldMatrix(identity.GetPtr());
    if (GetPropertyBlock() != nullptr)
        device.SetMaterialProperties(*GetPropertyBlock());
    vbo.DrawChunk(channels);
}

void ClothRenderer::RendererBecameVisible()
{
    Super::RendererBecameVisible();
    // Takes back only a pause this renderer added, so the cloth's count stays balanced. The
    // setting is not consulted: a pause made before it was switched off is still undone.
    if (m_PausedByInvisibility)
    {
        m_PausedByInvisibility = false;
        if (InteractiveCloth* cloth = GetCloth())
            cloth->ChangePauseCount(false);
    }
}

void ClothRenderer::RendererBecameInvisible()
{
    Super::RendererBecameInvisible();
    // The flag stops a repeated call from counting twice, and it is set only when a cloth really
    // received the pause.
    if (m_PauseWhenNotVisible && !m_PausedByInvisibility)
    {
        if (InteractiveCloth* cloth = GetCloth())
        {
            m_PausedByInvisibility = true;
            cloth->ChangePauseCount(true);
        }
    }
}

VELMO_CLASS_PREREGISTRATION(ClothRenderer, ClothRenderer::PreRegister())
