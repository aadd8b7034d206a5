/*
 * Lends client memory for geometry drawn once and records what the caller filled in, so that a
 * back end can draw it. The expected order is GetChunk, ReleaseChunk, DrawChunk: the first sizes
 * the blocks and stores layout and mode, the second turns the layout into channel addresses, the
 * third calls SubmitChunk and counts the draw. The next GetChunk reuses the same blocks, so a
 * chunk's contents last only until then.
 */
#include "Runtime/GfxDevice/DynamicVBO.h"

#include "Runtime/GfxDevice/GfxDevice.h"

#include <cstdlib>
#include <cstring>

namespace
{
size_t RoundUp(size_t value, size_t step)
{
    return (value + step - 1) / step * step;
}

uint8_t* AllocateBlock(size_t size)
{
    // aligned_alloc wants a size that is a multiple of the alignment, hence the rounding to 32.
    return static_cast<uint8_t*>(std::aligned_alloc(32, RoundUp(size, 32)));
}
} // namespace

int DynamicVBO::GetChunkPrimitiveCount(int renderMode, int vertices, int indices)
{
    switch (renderMode)
    {
    case kDrawTriangleStrip:
        return vertices > 2 ? vertices - 2 : 0;
    case kDrawQuads:
        // Four vertices make a quad, which counts as two triangles, so 8 vertices give 4.
        return vertices / 2;
    case kDrawIndexedTriangleStrip:
        return indices > 2 ? indices - 2 : 0;
    case kDrawIndexedLines:
        return indices / 2;
    case kDrawIndexedPoints:
        return indices;
    default:
        return indices / 3;
    }
}

DynamicClientMemoryVBO::DynamicClientMemoryVBO()
    : m_VertexBlock(AllocateBlock(kInitialVertexBlockBytes)), m_VertexBlockSize(kInitialVertexBlockBytes),
      m_IndexBlock(AllocateBlock(kInitialIndexBlockBytes)), m_IndexBlockSize(kInitialIndexBlockBytes),
      m_ChannelPointers()
{
}

DynamicClientMemoryVBO::~DynamicClientMemoryVBO()
{
    std::free(m_VertexBlock);
    std::free(m_IndexBlock);
}

bool DynamicClientMemoryVBO::GrowBlock(uint8_t*& block, size_t& size, size_t wanted)
{
    if (block != nullptr && size >= wanted)
        return true;
    // The old contents are not carried over, since a new chunk is filled from scratch. If the
    // allocation fails, the block is null and the size 0, so the next call tries again.
    std::free(block);
    block = AllocateBlock(wanted);
    size = block ? wanted : 0;
    return block != nullptr;
}

bool DynamicClientMemoryVBO::GetChunk(uint32_t channelMask, int maxVertices, int maxIndices, int renderMode,
                                      void** outVertices, void** outIndices)
{
    m_LendsChunk = true;
    m_ChunkChannels = channelMask;
    m_RenderMode = renderMode;
    m_ChunkStride = GetDefaultVertexStride(channelMask);
    if (outIndices)
        *outIndices = nullptr;
    if (maxVertices < 0 || maxIndices < 0)
    {
        m_LendsChunk = false;
        return false;
    }

    // A stride of 24 and 100 vertices need 2400 bytes, rounded up to 3072. A request for 0
    // vertices still reserves room for 8.
    const size_t vertexBytes =
        RoundUp(size_t(m_ChunkStride) * size_t(maxVertices == 0 ? 8 : maxVertices), kBlockGranularity);
    if (!GrowBlock(m_VertexBlock, m_VertexBlockSize, vertexBytes))
    {
        m_LendsChunk = false;
        return false;
    }
    *outVertices = m_VertexBlock;

    if (maxIndices > 0 && renderMode != kDrawTriangleStrip && renderMode != kDrawQuads)
    {
        const size_t indexBytes = RoundUp(size_t(maxIndices) * 2, kBlockGranularity);
        if (!GrowBlock(m_IndexBlock, m_IndexBlockSize, indexBytes))
        {
            m_LendsChunk = false;
            return false;
        }
        if (outIndices)
            *outIndices = m_IndexBlock;
    }
    return true;
}

void DynamicClientMemoryVBO::ReleaseChunk(int vertexCount, int indexCount)
{
    m_LendsChunk = false;
    m_ChunkVertices = vertexCount;
    m_ChunkIndices = indexCount;
    std::memset(m_ChannelPointers, 0, sizeof(m_ChannelPointers));
    const bool notIndexed = m_RenderMode == kDrawTriangleStrip || m_RenderMode == kDrawQuads;
    if (vertexCount > 0 && (notIndexed || indexCount > 0))
    {
        size_t offset = 0;
        for (int c = 0; c < kVertexChannelCount; ++c)
        {
            if (m_ChunkChannels & (1u << c))
            {
                // The address is that of the channel in vertex 0; later vertices follow at
                // m_ChunkStride. If the channels present take 12 and 4 bytes, they start at
                // offsets 0 and 12.
                m_ChannelPointers[c] = m_VertexBlock + offset;
                offset += size_t(GetDefaultChannelByteSize(c));
            }
        }
    }
    else
    {
        // Clearing the mask is what makes DrawChunk return without drawing.
        m_ChunkChannels = 0;
    }
}

void DynamicClientMemoryVBO::DrawChunk(const VertexChannelBindings& bindings)
{
    if (m_ChunkChannels == 0)
        return;
    const uint64_t start = GetGfxTicks();
    SubmitChunk(bindings);
    const int primitives = GetChunkPrimitiveCount(m_RenderMode, m_ChunkVertices, m_ChunkIndices);
    if (IsGfxDevice())
        GetGfxDevice().GetFrameStats().AddDraw(primitives, m_ChunkVertices, GetGfxTicks() - start);
}
