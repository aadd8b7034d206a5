#pragma once
// The per-vertex storage of a mesh: up to six channels interleaved in up to
// four streams inside one 32-byte aligned block, each channel with its own
// component format and count. Also the packed-vertex transforms that dynamic
// batching uses.
#include "Runtime/GfxDevice/VertexBuffers.h"

#include <cstddef>
#include <cstdint>

class StreamWriteTransfer;
class StreamReadTransfer;
class TypeTreeBuilder;
class PointerRemapTransfer;

enum ChannelFormat
{
    kChannelFormatFloat = 0,
    kChannelFormatFloat16 = 1,
    kChannelFormatColor = 2,
    kChannelFormatByte = 3,
    kChannelFormatCount = 4,
};

enum
{
    kAllVertexChannelsMask = 0x3F,
};

// Bytes of one component of the format (0 for an unknown code).
int GetChannelFormatSize(int format);

// One channel mask per stream.
struct StreamLayout
{
    uint32_t channelMasks[kVertexStreamCount];
};

struct ChannelFormatEntry
{
    uint8_t format;
    uint8_t dimension;
};

// (format, dimension) per channel, in channel order.
struct ChannelFormatTable
{
    ChannelFormatEntry channels[kVertexChannelCount];
};

extern const StreamLayout kDefaultStreamLayout;
extern const StreamLayout kSkinnedStreamLayout;
extern const ChannelFormatTable kFloatChannelFormats;
extern const ChannelFormatTable kHalfChannelFormats;
extern const ChannelFormatTable kByteChannelFormats;

// Pointer to one channel of one vertex and the stride of its stream.
template <class T> class StrideIterator
{
public:
    StrideIterator() = default;
    StrideIterator(void* pointer, int stride) : m_Pointer(static_cast<uint8_t*>(pointer)), m_Stride(stride) {}

    T& operator*() const { return *reinterpret_cast<T*>(m_Pointer); }
    T* operator->() const { return reinterpret_cast<T*>(m_Pointer); }
    T& operator[](size_t i) const { return *reinterpret_cast<T*>(m_Pointer + i * size_t(m_Stride)); }
    StrideIterator& operator++()
    {
        m_Pointer += m_Stride;
        return *this;
    }
    bool operator==(const StrideIterator& other) const { return m_Pointer == other.m_Pointer; }
    bool operator!=(const StrideIterator& other) const { return m_Pointer != other.m_Pointer; }
    uint8_t* GetPointer() const { return m_Pointer; }
    int GetStride() const { return m_Stride; }

private:
    uint8_t* m_Pointer = nullptr;
    int m_Stride = 0;
};

class VertexData
{
public:
    VertexData();
    ~VertexData();
    VertexData(const VertexData&) = delete;
    VertexData& operator=(const VertexData&) = delete;

    // Null iterators for an absent channel.
    template <class T> StrideIterator<T> GetChannelIterator(int channel) const
    {
        const ChannelInfo& info = m_Channels[channel];
        if (info.dimension == 0 || m_Data == nullptr)
            return StrideIterator<T>();
        return StrideIterator<T>(m_Data + m_Streams[info.stream].offset + info.offset,
                                 m_Streams[info.stream].stride);
    }
    template <class T> StrideIterator<T> GetChannelEnd(int channel) const
    {
        StrideIterator<T> begin = GetChannelIterator<T>(channel);
        if (begin.GetPointer() == nullptr)
            return begin;
        return StrideIterator<T>(begin.GetPointer() + size_t(m_VertexCount) * size_t(begin.GetStride()),
                                 begin.GetStride());
    }
    bool HasChannel(int channel) const { return m_Channels[channel].dimension != 0; }

    // Recomputes every record, the channel mask, count and data size; the
    // block is not touched. False, with everything empty, when the data would
    // not fit in 32 bits.
    bool UpdateStreams(uint32_t channelMask, uint32_t vertexCount, const StreamLayout& layout,
                       const ChannelFormatTable& formats);
    // Changes count, channels and layout, keeping the data of the channels
    // present before and after (converted where the formats differ).
    void Resize(uint32_t vertexCount, uint32_t channelMask, const StreamLayout& layout,
                const ChannelFormatTable& formats);
    bool ConformsToStreamLayout(const StreamLayout& layout) const;
    bool ConformsToChannelFormats(const ChannelFormatTable& formats) const;
    ChannelFormatTable GetChannelFormats() const;

    static void CopyChannels(uint32_t vertexCount, uint32_t channelMask, const StreamInfo* sourceStreams,
                             const ChannelInfo* sourceChannels, const uint8_t* source,
                             const StreamInfo* targetStreams, const ChannelInfo* targetChannels,
                             uint8_t* target);

    void Swap(VertexData& other);
    void ReleaseData();

    void TransferWrite(StreamWriteTransfer& transfer);
    void TransferRead(StreamReadTransfer& transfer);
    void TransferTypeTree(TypeTreeBuilder& transfer);

    uint8_t* GetDataPointer() const { return m_Data; }
    uint32_t GetChannelMask() const { return m_CurrentChannels; }
    uint32_t GetVertexCount() const { return m_VertexCount; }
    uint32_t GetDataSize() const { return m_DataSize; }
    const ChannelInfo* GetChannels() const { return m_Channels; }
    const StreamInfo* GetStreams() const { return m_Streams; }
    const ChannelInfo& GetChannel(int channel) const { return m_Channels[channel]; }
    const StreamInfo& GetStream(int stream) const { return m_Streams[stream]; }
    // Bytes the records need for m_VertexCount vertices (the end of the last
    // stream); a block read from a file must hold at least this many.
    uint64_t ComputeLayoutSize() const;

private:
    void AllocateBlock(size_t dataSize);

    ChannelInfo m_Channels[kVertexChannelCount];
    StreamInfo m_Streams[kVertexStreamCount];
    uint8_t* m_Data;
    uint32_t m_CurrentChannels;
    uint32_t m_VertexCount;
    uint32_t m_DataSize;
};

// Writes vertexCount packed vertices (position, then the wanted channels in
// channel order) transformed by the column-major matrix. Null iterators mark
// channels that are not wanted; outsideStream0 disables the block-copy paths.
// Returns the end of what was written.
uint8_t* TransformBatchVertices(const StrideIterator<float> channels[kVertexChannelCount], uint8_t* out,
                                const float matrix[16], int vertexCount, bool outsideStream0);
// 20-byte sprite vertices (position, uv) into the packed batch layout with a
// constant colour, plus a normal (and, only with it, a tangent) when asked.
uint8_t* TransformSpriteBatchVertices(uint8_t* out, const uint8_t* source, size_t sourceBytes,
                                      const float matrix[16], uint32_t color, bool withNormal,
                                      bool withTangent);
// Bytes per packed batch vertex for the channel mask.
int GetBatchVertexStride(uint32_t channelMask);
