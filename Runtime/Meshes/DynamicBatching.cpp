#include "Runtime/Meshes/DynamicBatching.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Meshes/VertexData.h"

#include <cstring>

namespace
{
BatchDrawFunction gBatchDraw[16] = {};
PassNeedsObjectSpaceTexGenFunction gNeedsTexGen = nullptr;
ParticleRenderModeFunction gParticleRenderMode = nullptr;

BatchDrawFunction FindBatchDraw(int type)
{
    if (type == kRendererMesh)
        return &MeshRenderer::BatchDraw;
    return type >= 0 && type < 16 ? gBatchDraw[type] : nullptr;
}

void DrawOne(const BatchItem& item, const VertexChannelBindings& channels)
{
    if (IsGfxDevice())
        GetGfxDevice().SetWorldMatrixAndType(item.worldMatrix.GetPtr(), item.transformType);
    static_cast<BaseRenderer*>(item.renderer)->Render(item.subsetIndex, channels);
}
} // namespace

void SetBatchDrawFunction(int rendererType, BatchDrawFunction function)
{
    if (rendererType >= 0 && rendererType < 16)
        gBatchDraw[rendererType] = function;
}

void SetPassNeedsObjectSpaceTexGenFunction(PassNeedsObjectSpaceTexGenFunction function)
{
    gNeedsTexGen = function;
}

bool HasPassNeedsObjectSpaceTexGenFunction()
{
    return gNeedsTexGen != nullptr;
}

void SetParticleRenderModeFunction(ParticleRenderModeFunction function)
{
    gParticleRenderMode = function;
}

DynamicBatchCollector::DynamicBatchCollector() : m_Channels(nullptr), m_RendererType(0), m_RunAllowed(false)
{
    m_Items.reserve(128);
}

DynamicBatchCollector::~DynamicBatchCollector() = default;

void DynamicBatchCollector::Add(Renderer* renderer, int subsetIndex, const VertexChannelBindings* channels,
                                const Matrix4x4f& worldMatrix, int transformType)
{
    Add(renderer, renderer->GetRendererType(), subsetIndex, channels, worldMatrix, transformType);
}

void DynamicBatchCollector::Add(Renderer* renderer, int type, int subsetIndex,
                                const VertexChannelBindings* channels, const Matrix4x4f& worldMatrix,
                                int transformType)
{
    if (channels != m_Channels || type != m_RendererType)
    {
        Flush();
        m_Channels = channels;
        m_RendererType = type;
        m_RunAllowed = (gNeedsTexGen == nullptr || !gNeedsTexGen(*channels)) &&
                       (channels->sourceMask & (1u << kVertexChannelVertex)) != 0 &&
                       (type == kRendererParticleSystem || type == kRendererMesh || type == kRendererSprite);
    }
    bool allowed = m_RunAllowed;
    if (allowed && type == kRendererParticleSystem)
        allowed = gParticleRenderMode == nullptr || gParticleRenderMode(renderer) != 4;
    // Made in place: the matrix is copied once.
    if (allowed)
        m_Items.push_back(BatchItem{worldMatrix, renderer, int32_t(subsetIndex), int32_t(transformType)});
    else
        DrawOne(BatchItem{worldMatrix, renderer, int32_t(subsetIndex), int32_t(transformType)}, *channels);
}

void DynamicBatchCollector::Flush()
{
    if (m_Items.size() == 1)
        DrawOne(m_Items[0], *m_Channels);
    else if (m_Items.size() > 1)
    {
        if (BatchDrawFunction draw = FindBatchDraw(m_RendererType))
            draw(m_Items.data(), int(m_Items.size()), *m_Channels);
    }
    m_Items.clear();
    m_Channels = nullptr;
    m_RendererType = 0;
}

int AppendStaticBatchIndices(uint16_t* destination, int cursor, const uint16_t* source, int count,
                             bool isStrip)
{
    if (count <= 0)
        return cursor;
    if (isStrip && cursor > 0)
    {
        destination[cursor] = destination[cursor - 1];
        destination[cursor + 1] = source[0];
        cursor += 2;
    }
    std::memcpy(destination + cursor, source, size_t(count) * 2);
    cursor += count;
    if (isStrip && (count & 1))
    {
        destination[cursor] = destination[cursor - 1];
        cursor += 1;
    }
    return cursor;
}

int AppendDynamicBatchIndices(uint16_t* destination, const uint16_t* source, size_t byteOffset, int count,
                              int firstVertex, int vertexBase, bool isStrip)
{
    if (count <= 0)
        return 0;
    const uint16_t* in =
        reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(source) + byteOffset);
    const int delta = vertexBase - firstVertex;
    uint16_t* out = destination;
    if (isStrip && vertexBase != 0)
    {
        out[0] = destination[-1];
        out[1] = uint16_t(in[0] + delta);
        out += 2;
    }
    for (int i = 0; i < count; ++i)
        out[i] = uint16_t(in[i] + delta);
    out += count;
    if (isStrip && (count & 1))
    {
        out[0] = out[-1];
        out += 1;
    }
    return int(out - destination);
}

int TransformDynamicBatchVertices(uint8_t* destination, const Matrix4x4f& matrix, const uint8_t* vertexData,
                                  const StreamInfo* streams, const ChannelInfo* channels, int firstVertex,
                                  int vertexCount, uint32_t channelMask)
{
    StrideIterator<float> iterators[kVertexChannelCount];
    bool outsideStream0 = false;
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        if (!(channelMask & (1u << c)) || channels[c].dimension == 0)
            continue;
        const StreamInfo& stream = streams[channels[c].stream];
        uint8_t* p = const_cast<uint8_t*>(vertexData) + stream.offset + channels[c].offset +
                     size_t(firstVertex) * stream.stride;
        iterators[c] = StrideIterator<float>(p, stream.stride);
        outsideStream0 = outsideStream0 || channels[c].stream != 0;
    }
    TransformBatchVertices(iterators, destination, matrix.GetPtr(), vertexCount, outsideStream0);
    return vertexCount;
}

uint8_t* AppendSpriteBatch(uint8_t* destinationVertices, uint16_t* destinationIndices, uint32_t channelMask,
                           const uint8_t* sourceVertices, const Matrix4x4f& matrix, int vertexCount,
                           const uint16_t* sourceIndices, int indexCount, uint32_t color, int vertexBase)
{
    const bool withNormal = (channelMask & (1u << kVertexChannelNormal)) != 0;
    const bool withTangent = (channelMask & (1u << kVertexChannelTangent)) != 0;
    uint8_t* end = TransformSpriteBatchVertices(destinationVertices, sourceVertices, size_t(vertexCount) * 20,
                                                matrix.GetPtr(), color, withNormal, withTangent);
    if (vertexBase == 0)
        std::memcpy(destinationIndices, sourceIndices, size_t(indexCount) * 2);
    else
        for (int i = 0; i < indexCount; ++i)
            destinationIndices[i] = uint16_t(sourceIndices[i] + vertexBase);
    return end;
}
