/*
 * Holds the default vertex layout tables, tracks which mesh channel feeds which program target,
 * and keeps the CPU copy behind a BufferedVBO. BufferAllVertexData lays the wanted streams out one
 * after another in a single block, and the mapping and channel queries answer from that layout and
 * block. FreeCopy drops the block but leaves the layout, so offsets can still be read after
 * UnloadSourceVertices while pointers become null. Stream modes have to be set before buffering,
 * because they decide which streams are copied.
 */
#include "Runtime/GfxDevice/VertexBuffers.h"

#include "Runtime/GfxDevice/GfxDevice.h"

#include <cstdlib>
#include <cstring>

namespace
{
// The three tables are indexed by VertexChannel and have to keep its order. Colour is the odd one:
// its 4 bytes count as a single component, while the other channels use 4 bytes per component.
const int kChannelBytes[kVertexChannelCount] = {12, 12, 4, 8, 8, 16};
const int kChannelFormat[kVertexChannelCount] = {0, 0, 2, 0, 0, 0};
const int kChannelDimension[kVertexChannelCount] = {3, 3, 1, 2, 2, 4};
// Canonical target per channel: position 1, normal 3, colour 2, uv0 5, uv1 6, tangent 7.
const int kCanonicalTarget[kVertexChannelCount] = {1, 3, 2, 5, 6, 7};

// The range test protects the table read, since Bind accepts channels up to 31.
bool IsCanonicalPair(int channel, int target)
{
    return channel >= 0 && channel < kVertexChannelCount && kCanonicalTarget[channel] == target;
}
} // namespace

int GetDefaultChannelByteSize(int channel)
{
    return kChannelBytes[channel];
}
int GetDefaultChannelFormat(int channel)
{
    return kChannelFormat[channel];
}
int GetDefaultChannelDimension(int channel)
{
    return kChannelDimension[channel];
}

// Bits 0, 1 and 3 (position, normal, first texture coordinate) give 12 + 12 + 8 = 32. Bits past
// the last channel add nothing.
int GetDefaultVertexStride(uint32_t channelMask)
{
    int stride = 0;
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        if (channelMask & (1u << c))
            stride += kChannelBytes[c];
    }
    return stride;
}

int GetPrimitiveCount(int topology, int n)
{
    switch (topology)
    {
    case kPrimitiveTriangles:
        return n / 3;
    // The first two indices only open the strip, so 5 indices give 3 triangles. The test keeps a
    // shorter strip from counting negative.
    case kPrimitiveTriangleStrip:
        return n > 2 ? n - 2 : 0;
    // A quad counts as two triangles. Dividing first drops an incomplete quad: 10 indices give 10
    // / 4 * 2 = 4.
    case kPrimitiveQuads:
        return n / 4 * 2;
    case kPrimitiveLines:
        return n / 2;
    case kPrimitiveLineStrip:
        return n > 1 ? n - 1 : 0;
    case kPrimitivePoints:
        return n;
    default:
        return 0;
    }
}

VertexChannelBindings::VertexChannelBindings() : targetMask(0), sourceMask(0), isDirect(true)
{
    // Filling bytes with -1 gives -1 per element only because the elements are one byte wide.
    std::memset(sourceForTarget, -1, sizeof(sourceForTarget));
}

void VertexChannelBindings::Bind(int channel, int target)
{
    if (target < 0 || target >= kVertexTargetCount || channel < 0 || channel >= 32)
        return;
    // Target 0 stands for no target: the channel is noted as a source, but no target entry is
    // written.
    if (target != 0)
    {
        sourceForTarget[target] = int8_t(channel);
        targetMask |= 1u << target;
    }
    sourceMask |= 1u << channel;
    // Binding can only clear the flag. Channel 3 on target 5 leaves it set, channel 3 on target 6
    // clears it for good until Unbind works it out again.
    if (isDirect)
        isDirect = IsCanonicalPair(channel, target);
}

void VertexChannelBindings::Unbind(int target)
{
    if (target < 0 || target >= kVertexTargetCount)
        return;
    targetMask &= ~(1u << target);
    sourceForTarget[target] = -1;
    // The removed pair may have been the only unusual one, so the flag is worked out again from
    // the pairs that remain.
    isDirect = true;
    for (int t = 0; t < kVertexTargetCount; ++t)
    {
        if (sourceForTarget[t] >= 0 && !IsCanonicalPair(sourceForTarget[t], t))
            isDirect = false;
    }
}

VBO::VBO() : m_Streams(), m_StreamMode(), m_StreamMapped(), m_IndicesDynamic(false) {}

VBO::~VBO()
{
    GfxDevice::UnregisterVBO(this);
}

BufferedVBO::BufferedVBO()
    : m_Channels(), m_BufferedStreams(), m_Data(nullptr), m_DataSize(0), m_VertexCount(0), m_AllocatedSize(0)
{
}

BufferedVBO::~BufferedVBO()
{
    // The VBO leaves the device before its copy is freed. The base destructor makes the same call
    // again, so UnregisterVBO has to accept a VBO that is already gone.
    GfxDevice::UnregisterVBO(this);
    FreeCopy();
}

// Zeroing the size makes the next BufferAllVertexData allocate, since that compares it with a need
// of at least 16 bytes.
void BufferedVBO::FreeCopy()
{
    std::free(m_Data);
    m_Data = nullptr;
    m_AllocatedSize = 0;
}

void BufferedVBO::BufferAllVertexData(const VertexBufferData& data, unsigned modeMask)
{
    std::memcpy(m_Channels, data.channels, sizeof(m_Channels));
    size_t running = 0;
    // The first pass only fixes the layout, because the block can't be sized until the offsets of
    // the kept streams are known.
    for (int s = 0; s < kVertexStreamCount; ++s)
    {
        const StreamInfo& src = data.streams[s];
        if (src.channelMask != 0 && (modeMask & (1u << m_StreamMode[s])) != 0)
        {
            m_BufferedStreams[s] = src;
            m_BufferedStreams[s].offset = uint32_t(running);
            // Streams start on 16-byte boundaries: 5 vertices of 12 bytes take 60, so the next
            // stream starts at 64.
            running += (size_t(data.vertexCount) * src.stride + 15) & ~size_t(15);
        }
        else
        {
            std::memset(&m_BufferedStreams[s], 0, sizeof(StreamInfo));
        }
    }
    // A block of the right size is reused, so updates that keep the layout's size leave the
    // block's address unchanged.
    if (int(running) + 16 != m_AllocatedSize)
    {
        FreeCopy();
        // aligned_alloc wants a size that is a multiple of the alignment: 64 bytes of streams plus
        // 16 make 80, rounded up to 96. m_AllocatedSize keeps the 80, which is what the test above
        // compares.
        m_Data = static_cast<uint8_t*>(std::aligned_alloc(32, (running + 16 + 31) & ~size_t(31)));
        m_AllocatedSize = int(running) + 16;
    }
    m_DataSize = int(running);
    m_VertexCount = data.vertexCount;
    for (int s = 0; s < kVertexStreamCount; ++s)
    {
        const StreamInfo& kept = m_BufferedStreams[s];
        if (kept.channelMask == 0)
            continue;
        const size_t bytes = size_t(data.vertexCount) * kept.stride;
        const StreamInfo& src = data.streams[s];
        // The source must hold what its stream records describe.
        if (data.buffer && size_t(src.offset) + bytes <= size_t(data.bufferSize))
            std::memcpy(m_Data + kept.offset, data.buffer + src.offset, bytes);
    }
}

// The caller gets a pointer into the copy itself, good until the block is freed or replaced. Mode
// 0 streams and an unloaded copy are refused, with out left untouched.
bool BufferedVBO::MapVertexStream(VertexStreamData& out, int stream)
{
    if (m_StreamMode[stream] == 0 || m_Data == nullptr)
        return false;
    const StreamInfo& info = m_BufferedStreams[stream];
    out.buffer = m_Data + info.offset;
    out.channelMask = info.channelMask;
    out.stride = info.stride;
    out.vertexCount = m_VertexCount;
    m_StreamMapped[stream] = 1;
    return true;
}

void BufferedVBO::UnmapVertexStream(int stream)
{
    m_StreamMapped[stream] = 0;
}

void BufferedVBO::UnloadSourceVertices()
{
    FreeCopy();
}

// An absent channel, or any channel once the copy is unloaded, gives null and stride 0. With a
// stream at 64 and a channel at 12, the pointer is m_Data + 76.
void BufferedVBO::GetChannelPointers(void* outPointers[kVertexChannelCount],
                                     int outStrides[kVertexChannelCount]) const
{
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        const ChannelInfo& ch = m_Channels[c];
        if (ch.dimension == 0 || ch.stream >= kVertexStreamCount || m_Data == nullptr)
        {
            outPointers[c] = nullptr;
            outStrides[c] = 0;
            continue;
        }
        const StreamInfo& s = m_BufferedStreams[ch.stream];
        outPointers[c] = m_Data + s.offset + ch.offset;
        outStrides[c] = s.stride;
    }
}

// Works without the copy, as it reads only the layout. Offset 0 is also a valid place for a
// present channel, so only the stride of 0 marks an absent one.
void BufferedVBO::GetChannelOffsets(size_t outOffsets[kVertexChannelCount],
                                    int outStrides[kVertexChannelCount]) const
{
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        const ChannelInfo& ch = m_Channels[c];
        if (ch.dimension == 0 || ch.stream >= kVertexStreamCount)
        {
            outOffsets[c] = 0;
            outStrides[c] = 0;
            continue;
        }
        const StreamInfo& s = m_BufferedStreams[ch.stream];
        outOffsets[c] = size_t(s.offset) + ch.offset;
        outStrides[c] = s.stride;
    }
}
