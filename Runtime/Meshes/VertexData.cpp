/*
 * Keeps a mesh's vertices in one memory block that holds up to four streams of interleaved
 * channels, and moves them between layouts, files and batch buffers. UpdateStreams is the core: it
 * works out strides, offsets and the total size from channel masks and formats without touching
 * the block. Resize calls it and then carries the old vertices over; TransferRead calls it to
 * rebuild the layout before checking that against the stored bytes. A channel of dimension 0
 * counts as absent. The batch functions at the end stand apart from the class and write
 * transformed, tightly packed vertices.
 */
#include "Runtime/Meshes/VertexData.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// Bit c of a mask puts channel c into that stream; 0x3F keeps all six channels together in stream
// 0.
const StreamLayout kDefaultStreamLayout = {{0x3F, 0, 0, 0}};
// 0x23 puts channels 0, 1 and 5 into stream 0, and 0x1C puts channels 2, 3 and 4 into stream 1.
// With the float formats the strides are 12 + 12 + 16 = 40 and 4 + 8 + 8 = 20 bytes.
const StreamLayout kSkinnedStreamLayout = {{0x23, 0x1C, 0, 0}};
// All six channels take 60 bytes per vertex. CopyChannels can turn the formats of the other two
// tables into these, but not the reverse.
const ChannelFormatTable kFloatChannelFormats = {{{kChannelFormatFloat, 3},
                                                  {kChannelFormatFloat, 3},
                                                  {kChannelFormatColor, 1},
                                                  {kChannelFormatFloat, 2},
                                                  {kChannelFormatFloat, 2},
                                                  {kChannelFormatFloat, 4}}};
// All six channels take 40 bytes here. The second channel has four elements instead of three, so
// each channel's size is a multiple of 4 bytes.
const ChannelFormatTable kHalfChannelFormats = {{{kChannelFormatFloat, 3},
                                                 {kChannelFormatFloat16, 4},
                                                 {kChannelFormatColor, 1},
                                                 {kChannelFormatFloat16, 2},
                                                 {kChannelFormatFloat16, 2},
                                                 {kChannelFormatFloat16, 4}}};
// All six channels take 32 bytes: 12 for the first and 4 for each of the others.
const ChannelFormatTable kByteChannelFormats = {{{kChannelFormatFloat, 3},
                                                 {kChannelFormatByte, 4},
                                                 {kChannelFormatColor, 1},
                                                 {kChannelFormatFloat16, 2},
                                                 {kChannelFormatFloat16, 2},
                                                 {kChannelFormatByte, 4}}};

// Size of one element, to be multiplied by the dimension; a colour is one 4-byte element. An
// unknown format gives 0 and so adds nothing to a stride.
int GetChannelFormatSize(int format)
{
    static const int kSizes[kChannelFormatCount] = {4, 2, 4, 1};
    return format >= 0 && format < kChannelFormatCount ? kSizes[format] : 0;
}

namespace
{
// Rebuilds the bits of a 32-bit float from a 16-bit one. The exponent bias changes from 15 to 127,
// so 0x3C00 with exponent 15 gets exponent 127 and is 1.0. Infinities and NaNs keep their kind,
// because the mantissa is carried along.
float HalfToFloat(uint16_t h)
{
    const uint32_t sign = uint32_t(h & 0x8000u) << 16;
    const uint32_t exponent = (h >> 10) & 0x1Fu;
    uint32_t mantissa = h & 0x3FFu;
    uint32_t bits;
    if (exponent == 0)
    {
        if (mantissa == 0)
            bits = sign;
        else
        {
            // Subnormal: normalise the mantissa.
            int e = -1;
            // Shifts until the hidden bit 0x400 is reached. For 0x0001 that takes ten shifts, so e
            // ends at 9 and the exponent is 127 - 15 - 9 = 103, which is 2 to the power of -24.
            do
            {
                ++e;
                mantissa <<= 1;
            } while ((mantissa & 0x400u) == 0);
            bits = sign | (uint32_t(127 - 15 - e) << 23) | ((mantissa & 0x3FFu) << 13);
        }
    }
    else if (exponent == 0x1F)
        bits = sign | 0x7F800000u | (mantissa << 13);
    else
        bits = sign | ((exponent + (127 - 15)) << 23) | (mantissa << 13);
    float f;
    std::memcpy(&f, &bits, sizeof(f));
    return f;
}

// A byte channel is drawn as a signed normalised byte: -128 and -127 both
// map to -1, 127 to 1.
float SignedByteToFloat(uint8_t b)
{
    const float v = float(int8_t(b)) / 127.0f;
    return v < -1.0f ? -1.0f : v;
}

// Compares raw bytes, so the records of absent channels must be zero, as UpdateStreams leaves
// them; stale values would make equal layouts look different.
bool SameChannels(const ChannelInfo* a, const ChannelInfo* b)
{
    return std::memcmp(a, b, sizeof(ChannelInfo) * kVertexChannelCount) == 0;
}

// Offsets count too, so the same channels with another vertex count can differ from the second
// stream on.
bool SameStreams(const StreamInfo* a, const StreamInfo* b)
{
    for (int s = 0; s < kVertexStreamCount; ++s)
    {
        if (a[s].channelMask != b[s].channelMask || a[s].offset != b[s].offset ||
            a[s].stride != b[s].stride || a[s].dividerOp != b[s].dividerOp ||
            a[s].frequency != b[s].frequency)
            return false;
    }
    return true;
}
} // namespace

VertexData::VertexData() : m_Data(nullptr), m_CurrentChannels(0), m_VertexCount(0), m_DataSize(0)
{
    std::memset(m_Channels, 0, sizeof(m_Channels));
    std::memset(m_Streams, 0, sizeof(m_Streams));
}

VertexData::~VertexData()
{
    ReleaseData();
}

// Leaves the layout, the vertex count and m_DataSize as they are; TransferRead resets those itself
// after a damaged read.
void VertexData::ReleaseData()
{
    FreeWithLabel(m_Data, kMemVertexData);
    m_Data = nullptr;
}

// Overwrites m_Data without freeing it, so the caller must have released the old block or kept its
// pointer. The memory is zeroed, which gives channels without source data the value 0. On failure
// m_Data is null.
void VertexData::AllocateBlock(size_t dataSize)
{
    // 16 bytes of slack: vector code may load 16 bytes at the last vertex.
    m_Data = static_cast<uint8_t*>(MallocWithLabel(dataSize + 16, 32, kMemVertexData));
    if (m_Data != nullptr)
        std::memset(m_Data, 0, dataSize + 16);
}

// Sets the layout members but not the block, so the caller must provide one that fits. All
// channels in the skinned layout, as floats with 3 vertices, put stream 0 at 0 with 3 * 40 = 120
// bytes and stream 1 at 128 with 3 * 20 = 60 bytes, 188 in all. Returns false, with an empty
// layout, when the size is too large.
bool VertexData::UpdateStreams(uint32_t channelMask, uint32_t vertexCount, const StreamLayout& layout,
                               const ChannelFormatTable& formats)
{
    m_CurrentChannels = 0;
    m_VertexCount = vertexCount;
    uint64_t size = 0;
    for (int s = 0; s < kVertexStreamCount; ++s)
    {
        StreamInfo& stream = m_Streams[s];
        std::memset(&stream, 0, sizeof(stream));
        // A channel has to be both wanted and placed by the layout; a wanted one that no stream
        // takes is missing from m_CurrentChannels.
        stream.channelMask = layout.channelMasks[s] & channelMask & kAllVertexChannelsMask;
        if (stream.channelMask == 0)
            continue;
        m_CurrentChannels |= stream.channelMask;
        uint32_t stride = 0;
        for (int c = 0; c < kVertexChannelCount; ++c)
        {
            if (!(stream.channelMask & (1u << c)))
                continue;
            ChannelInfo& channel = m_Channels[c];
            channel.stream = uint8_t(s);
            // Channels follow each other in index order without padding, so the stride so far is
            // the next channel's offset.
            channel.offset = uint8_t(stride);
            channel.format = formats.channels[c].format;
            channel.dimension = formats.channels[c].dimension;
            stride += uint32_t(GetChannelFormatSize(channel.format)) * channel.dimension;
        }
        stream.stride = uint8_t(stride);
        // Each stream starts at a multiple of 16.
        size = (size + 15) & ~uint64_t(15);
        stream.offset = uint32_t(size);
        size += uint64_t(stride) * vertexCount;
    }
    // Clears records left from an earlier layout, whose nonzero dimension would mark the channel
    // as present.
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        if (!(m_CurrentChannels & (1u << c)))
            std::memset(&m_Channels[c], 0, sizeof(ChannelInfo));
    }
    // Leaves room for the 16 bytes AllocateBlock adds. The sum is made in 64 bits, as it could
    // otherwise wrap before this test.
    if (size > uint64_t(UINT32_MAX) - 16)
    {
        std::memset(m_Channels, 0, sizeof(m_Channels));
        std::memset(m_Streams, 0, sizeof(m_Streams));
        m_CurrentChannels = 0;
        m_VertexCount = 0;
        m_DataSize = 0;
        return false;
    }
    m_DataSize = uint32_t(size);
    return true;
}

// The end of the stream that reaches furthest, in 64 bits so that nothing wraps. TransferRead
// compares it with the stored size, which may be larger.
uint64_t VertexData::ComputeLayoutSize() const
{
    uint64_t end = 0;
    for (int s = 0; s < kVertexStreamCount; ++s)
    {
        if (m_Streams[s].channelMask == 0)
            continue;
        end = std::max(end, uint64_t(m_Streams[s].offset) + uint64_t(m_Streams[s].stride) * m_VertexCount);
    }
    return end;
}

// Keeps the first min(old, new) vertices of the channels present in both layouts. A channel whose
// format changes is converted where CopyChannels can do it; otherwise an error is reported and the
// channel stays 0 in the new block.
void VertexData::Resize(uint32_t vertexCount, uint32_t channelMask, const StreamLayout& layout,
                        const ChannelFormatTable& formats)
{
    // UpdateStreams overwrites the members, while CopyChannels still has to know how the old block
    // was laid out.
    ChannelInfo oldChannels[kVertexChannelCount];
    StreamInfo oldStreams[kVertexStreamCount];
    std::memcpy(oldChannels, m_Channels, sizeof(oldChannels));
    std::memcpy(oldStreams, m_Streams, sizeof(oldStreams));
    const uint32_t oldMask = m_CurrentChannels;
    const uint32_t oldCount = m_VertexCount;
    uint8_t* oldData = m_Data;

    if (!UpdateStreams(channelMask, vertexCount, layout, formats))
    {
        // The old vertices are given up. What remains is a layout without channels or vertices and
        // a block of just the 16 slack bytes.
        ErrorString("Vertex data is too large: its size does not fit in 32 bits");
        FreeWithLabel(oldData, kMemVertexData);
        m_Data = nullptr;
        AllocateBlock(0);
        return;
    }

    // With an unchanged layout the bytes already lie in the right places. That suits a single
    // stream; in the skinned layout as floats, going from 3 to 4 vertices moves the second stream
    // from 128 to 160, so the copy below is used.
    if (oldData != nullptr && SameChannels(oldChannels, m_Channels) && SameStreams(oldStreams, m_Streams))
    {
        void* grown = ReallocWithLabel(oldData, size_t(m_DataSize) + 16, 32, kMemVertexData);
        // If the reallocation fails, the old block is still in use and the copying path takes
        // over.
        if (grown != nullptr)
        {
            m_Data = static_cast<uint8_t*>(grown);
            return;
        }
    }
    AllocateBlock(m_DataSize);
    if (oldData != nullptr)
    {
        // The old block is freed even when the new one could not be allocated; m_Data is null
        // then.
        if (m_Data != nullptr)
            CopyChannels(std::min(oldCount, vertexCount), oldMask & m_CurrentChannels, oldStreams,
                         oldChannels, oldData, m_Streams, m_Channels, m_Data);
        FreeWithLabel(oldData, kMemVertexData);
    }
}

// A stream may hold fewer channels than the layout allows, so an object without channels conforms
// to any layout.
bool VertexData::ConformsToStreamLayout(const StreamLayout& layout) const
{
    for (int s = 0; s < kVertexStreamCount; ++s)
    {
        if ((m_Streams[s].channelMask & ~layout.channelMasks[s]) != 0)
            return false;
    }
    return true;
}

bool VertexData::ConformsToChannelFormats(const ChannelFormatTable& formats) const
{
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        if (m_Channels[c].dimension == 0)
            continue;
        if (m_Channels[c].format != formats.channels[c].format ||
            m_Channels[c].dimension != formats.channels[c].dimension)
            return false;
    }
    return true;
}

// Absent channels come out with dimension 0. Passing this table to Resize together with a new
// channel would therefore give that channel no space.
ChannelFormatTable VertexData::GetChannelFormats() const
{
    ChannelFormatTable table;
    for (int c = 0; c < kVertexChannelCount; ++c)
        table.channels[c] = {m_Channels[c].format, m_Channels[c].dimension};
    return table;
}

// Handles one channel at a time, stepping by each side's own stride; the two blocks must not
// overlap. With equal formats the smaller dimension decides how much is copied, and further target
// elements keep what they hold. Conversion exists only from half or signed byte to float.
void VertexData::CopyChannels(uint32_t vertexCount, uint32_t channelMask, const StreamInfo* sourceStreams,
                              const ChannelInfo* sourceChannels, const uint8_t* source,
                              const StreamInfo* targetStreams, const ChannelInfo* targetChannels,
                              uint8_t* target)
{
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        if (!(channelMask & (1u << c)))
            continue;
        const ChannelInfo& from = sourceChannels[c];
        const ChannelInfo& to = targetChannels[c];
        if (from.dimension == 0 || to.dimension == 0)
            continue;
        const size_t fromStride = sourceStreams[from.stream].stride;
        const size_t toStride = targetStreams[to.stream].stride;
        const uint8_t* in = source + sourceStreams[from.stream].offset + from.offset;
        uint8_t* out = target + targetStreams[to.stream].offset + to.offset;
        const int common = std::min<int>(from.dimension, to.dimension);
        if (from.format == to.format)
        {
            const size_t bytes =
                size_t(GetChannelFormatSize(from.format)) * std::min(from.dimension, to.dimension);
            // The sizes in the cases are constants, so the compiler can turn each memcpy into
            // plain loads and stores; the default case gives the same result for other sizes.
            switch (bytes)
            {
            case 4:
                for (uint32_t v = 0; v < vertexCount; ++v, in += fromStride, out += toStride)
                    std::memcpy(out, in, 4);
                break;
            case 8:
                for (uint32_t v = 0; v < vertexCount; ++v, in += fromStride, out += toStride)
                    std::memcpy(out, in, 8);
                break;
            case 12:
                for (uint32_t v = 0; v < vertexCount; ++v, in += fromStride, out += toStride)
                    std::memcpy(out, in, 12);
                break;
            default:
                for (uint32_t v = 0; v < vertexCount; ++v, in += fromStride, out += toStride)
                    std::memcpy(out, in, bytes);
                break;
            }
        }
        else if (to.format == kChannelFormatFloat &&
                 (from.format == kChannelFormatFloat16 || from.format == kChannelFormatByte))
        {
            for (uint32_t v = 0; v < vertexCount; ++v, in += fromStride, out += toStride)
            {
                // Elements the source lacks are written as 0: two halves going to a float channel
                // of dimension 4 give x, y, 0, 0. The array limits the dimension to 4.
                float values[4] = {0, 0, 0, 0};
                for (int k = 0; k < common; ++k)
                {
                    if (from.format == kChannelFormatFloat16)
                    {
                        uint16_t h;
                        std::memcpy(&h, in + 2 * k, 2);
                        values[k] = HalfToFloat(h);
                    }
                    else
                        values[k] = SignedByteToFloat(in[k]);
                }
                std::memcpy(out, values, sizeof(float) * to.dimension);
            }
        }
        else
            ErrorString("Unsupported conversion of vertex formats");
    }
}

// The blocks change owner without a vertex being copied.
void VertexData::Swap(VertexData& other)
{
    std::swap(m_Channels, other.m_Channels);
    std::swap(m_Streams, other.m_Streams);
    std::swap(m_Data, other.m_Data);
    std::swap(m_CurrentChannels, other.m_CurrentChannels);
    std::swap(m_VertexCount, other.m_VertexCount);
    std::swap(m_DataSize, other.m_DataSize);
}

// ---- transfer ----

namespace
{
// The stored forms of the channel and stream records (the stream record's
// stored order differs from its memory order).
struct ChannelInfoRecord
{
    uint8_t stream = 0, offset = 0, format = 0, dimension = 0;
    static const char* GetTypeString() { return "ChannelInfo"; }
    // Reading, writing and the type tree all go through this function, so the stored order of the
    // fields is set here.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(stream, "stream", kHiddenField);
        transfer.Transfer(offset, "offset", kHiddenField);
        transfer.Transfer(format, "format", kHiddenField);
        transfer.Transfer(dimension, "dimension", kHiddenField);
    }
};

struct StreamInfoRecord
{
    uint32_t channelMask = 0, offset = 0;
    uint8_t stride = 0, dividerOp = 0;
    uint16_t frequency = 0;
    static const char* GetTypeString() { return "StreamInfo"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(channelMask, "channelMask", kHiddenField);
        transfer.Transfer(offset, "offset", kHiddenField);
        transfer.Transfer(stride, "stride", kHiddenField);
        transfer.Transfer(dividerOp, "dividerOp", kHiddenField);
        transfer.Transfer(frequency, "frequency", kHiddenField);
    }
};

// A file's channel record is taken only when its format and dimension can be
// laid out: a byte stride must hold the vertex.
bool IsUsableChannelFormat(const ChannelInfoRecord& r)
{
    // An absent channel, whose other fields do not matter.
    if (r.dimension == 0)
        return true;
    if (r.format >= kChannelFormatCount || r.dimension > 4)
        return false;
    // Six channels of at most 4 elements with at most 4 bytes each need at most 96 bytes, which
    // fits the 8-bit stride. A colour is a whole 4-byte value, so only dimension 1 is accepted.
    return r.format != kChannelFormatColor || r.dimension == 1;
}
} // namespace

// Passes the same fields in the same order as TransferWrite and TransferRead, with empty values; a
// change to one has to be made in all three.
void VertexData::TransferTypeTree(TypeTreeBuilder& transfer)
{
    uint32_t channels = 0, count = 0;
    std::vector<ChannelInfoRecord> channelRecords;
    std::vector<StreamInfoRecord> streamRecords;
    int32_t dataSize = 0;
    transfer.Transfer(channels, "m_CurrentChannels", kHiddenField);
    transfer.Transfer(count, "m_VertexCount", kHiddenField);
    transfer.Transfer(channelRecords, "m_Channels", kHiddenField);
    transfer.Transfer(streamRecords, "m_Streams", kHiddenField);
    transfer.TransferBlobSize(&dataSize, "m_DataSize", kHiddenField);
    transfer.TransferBlobData(dataSize, nullptr);
}

// Stores full sets of channel and stream records, with absent ones as zeros, because TransferRead
// uses the records only at exactly these counts. dividerOp and frequency keep the record's default
// of 0.
void VertexData::TransferWrite(StreamWriteTransfer& transfer)
{
    std::vector<ChannelInfoRecord> channelRecords(kVertexChannelCount);
    std::vector<StreamInfoRecord> streamRecords(kVertexStreamCount);
    for (int c = 0; c < kVertexChannelCount; ++c)
        channelRecords[c] = {m_Channels[c].stream, m_Channels[c].offset, m_Channels[c].format,
                             m_Channels[c].dimension};
    for (int s = 0; s < kVertexStreamCount; ++s)
    {
        streamRecords[s].channelMask = m_Streams[s].channelMask;
        streamRecords[s].offset = m_Streams[s].offset;
        streamRecords[s].stride = m_Streams[s].stride;
    }
    transfer.Transfer(m_CurrentChannels, "m_CurrentChannels", kHiddenField);
    transfer.Transfer(m_VertexCount, "m_VertexCount", kHiddenField);
    transfer.Transfer(channelRecords, "m_Channels", kHiddenField);
    transfer.Transfer(streamRecords, "m_Streams", kHiddenField);
    // Without a block (released after upload) the bytes are written as zeros.
    int32_t dataSize = m_Data != nullptr ? int32_t(m_DataSize) : 0;
    // The size goes before the bytes, since the reader has to allocate its block first.
    transfer.TransferBlobSize(&dataSize, "m_DataSize", kHiddenField);
    transfer.TransferBlobData(dataSize, m_Data);
}

// Reads the description, rebuilds the layout from it, then takes in the bytes and tests the two
// against each other. Stored strides and offsets are not used: UpdateStreams works them out again
// from masks, formats and count. After damage the object is empty and has no block.
void VertexData::TransferRead(StreamReadTransfer& transfer)
{
    uint32_t channels = 0, count = 0;
    std::vector<ChannelInfoRecord> channelRecords;
    std::vector<StreamInfoRecord> streamRecords;
    transfer.Transfer(channels, "m_CurrentChannels", kHiddenField);
    transfer.Transfer(count, "m_VertexCount", kHiddenField);
    transfer.Transfer(channelRecords, "m_Channels", kHiddenField);
    transfer.Transfer(streamRecords, "m_Streams", kHiddenField);

    uint32_t streamMask = 0;
    StreamLayout layout = {{0, 0, 0, 0}};
    // With any other number of records the mask stays 0, and the layout comes from the stored
    // channel mask, with float formats in stream 0.
    if (streamRecords.size() == kVertexStreamCount)
    {
        for (int s = 0; s < kVertexStreamCount; ++s)
        {
            layout.channelMasks[s] = streamRecords[s].channelMask & kAllVertexChannelsMask;
            streamMask |= layout.channelMasks[s];
        }
    }
    bool usable = true;
    if (streamMask != 0)
    {
        ChannelFormatTable formats = {};
        if (channelRecords.size() == kVertexChannelCount)
        {
            for (int c = 0; c < kVertexChannelCount; ++c)
            {
                // One bad record spoils the whole layout, and UpdateStreams is then not called.
                usable = usable && IsUsableChannelFormat(channelRecords[c]);
                formats.channels[c] = {channelRecords[c].format, channelRecords[c].dimension};
            }
        }
        // A channel a stream names must have a format: a file that names one
        // without it (or without six records) describes no layout.
        for (int c = 0; c < kVertexChannelCount; ++c)
            if ((streamMask & (1u << c)) && formats.channels[c].dimension == 0)
                usable = false;
        if (usable)
            usable = UpdateStreams(streamMask, count, layout, formats);
    }
    else
        usable = UpdateStreams(channels, count, kDefaultStreamLayout, kFloatChannelFormats);
    // Vertices without any channel hold nothing: a count there is damage.
    if (m_CurrentChannels == 0 && count != 0)
        usable = false;

    // The bytes are read even when the layout is already known to be unusable, so that the
    // transfer ends up behind them, where the next field starts.
    int32_t dataSize = 0;
    transfer.TransferBlobSize(&dataSize, "m_DataSize", kHiddenField);
    ReleaseData();
    // Replaces the size UpdateStreams computed with the stored one, which the check below compares
    // with the layout.
    m_DataSize = uint32_t(dataSize);
    AllocateBlock(m_DataSize);
    transfer.TransferBlobData(dataSize, m_Data);

    // Sizes come from the file: the layout they describe must fit in the
    // bytes present, or iterators would walk past the block.
    if (!usable || ComputeLayoutSize() > uint64_t(m_DataSize) || (m_Data == nullptr && m_DataSize != 0))
    {
        ErrorString("Vertex data in file is damaged: its channel layout does not match the data present");
        ReleaseData();
        // Zero channels and zero vertices reset the layout, the count and m_DataSize together.
        UpdateStreams(0, 0, kDefaultStreamLayout, kFloatChannelFormats);
    }
}

// ---- batch transforms ----

int GetBatchVertexStride(uint32_t channelMask)
{
    // Bytes per channel in a batch, where all are floats except the 4-byte colour. Channels 0, 2
    // and 3 (mask 0x0D) make 12 + 4 + 8 = 24 bytes, which is what TransformBatchVertices writes
    // for them.
    static const int kBytes[kVertexChannelCount] = {12, 12, 4, 8, 8, 16};
    int stride = 0;
    for (int c = 0; c < kVertexChannelCount; ++c)
        if (channelMask & (1u << c))
            stride += kBytes[c];
    return stride;
}

namespace
{
struct NormalMatrix
{
    float m[9];
};

// Divides the upper 3x3 part by the length of its first column, which removes a uniform scale.
// With scales 2, 4, 2 the columns keep their ratio and get the lengths 1, 2, 1. A first column of
// nearly zero length is left undivided to avoid a division by zero.
NormalMatrix MakeNormalMatrix(const float* M)
{
    const float s = std::sqrt(M[0] * M[0] + M[1] * M[1] + M[2] * M[2]);
    const float inv = s > 1e-6f ? 1.0f / s : 1.0f;
    NormalMatrix n;
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row)
            n.m[col * 3 + row] = M[col * 4 + row] * inv;
    return n;
}

// The matrix is column-major: M[12] to M[14] hold the translation, which MulDir has no part for.
inline void MulPoint(const float* M, const float* in, float* out)
{
    out[0] = M[0] * in[0] + M[4] * in[1] + M[8] * in[2] + M[12];
    out[1] = M[1] * in[0] + M[5] * in[1] + M[9] * in[2] + M[13];
    out[2] = M[2] * in[0] + M[6] * in[1] + M[10] * in[2] + M[14];
}

inline void MulDir(const NormalMatrix& N, const float* in, float* out)
{
    out[0] = N.m[0] * in[0] + N.m[3] * in[1] + N.m[6] * in[2];
    out[1] = N.m[1] * in[0] + N.m[4] * in[1] + N.m[7] * in[2];
    out[2] = N.m[2] * in[0] + N.m[5] * in[1] + N.m[8] * in[2];
}

// The batch transform works on whole matrix columns, four lanes at a time:
// each lane does the multiplies and adds of one row of MulPoint or MulDir in
// their order, so the results are the same to the bit.
typedef float Lanes __attribute__((vector_size(16)));

inline Lanes LoadLanes3(const float* p)
{
    // Reads three floats only; loading four at N.m + 6 would run past the nine elements. The
    // fourth lane is dropped when results are stored.
    Lanes v = {p[0], p[1], p[2], 0.0f};
    return v;
}

struct BatchColumns
{
    Lanes m0, m1, m2, m3; // the matrix's columns
    Lanes n0, n1, n2;     // the normal matrix's columns
};

inline void MulPointLanes(const BatchColumns& c, const uint8_t* in, uint8_t* out)
{
    float p[3];
    std::memcpy(p, in, 12);
    const Lanes r = c.m0 * p[0] + c.m1 * p[1] + c.m2 * p[2] + c.m3;
    // Writes 12 of the 16 bytes, as the fourth lane would run into whatever follows in the output.
    std::memcpy(out, &r, 12);
}

inline void MulDirLanes(const BatchColumns& c, const uint8_t* in, uint8_t* out)
{
    float d[3];
    std::memcpy(d, in, 12);
    const Lanes r = c.n0 * d[0] + c.n1 * d[1] + c.n2 * d[2];
    std::memcpy(out, &r, 12);
}
} // namespace

// Writes each vertex as position, normal, colour, uv0, uv1, tangent without gaps. A null pointer
// leaves its channel out, except for the position. The copy sizes are fixed, so the sources must
// be floats and a 4-byte colour, and out needs room for vertexCount whole vertices. Returns the
// end of the output, where the next mesh can follow.
uint8_t* TransformBatchVertices(const StrideIterator<float> channels[kVertexChannelCount], uint8_t* out,
                                const float matrix[16], int vertexCount, bool outsideStream0)
{
    const NormalMatrix N = MakeNormalMatrix(matrix);
    BatchColumns columns;
    columns.m0 = LoadLanes3(matrix);
    columns.m1 = LoadLanes3(matrix + 4);
    columns.m2 = LoadLanes3(matrix + 8);
    columns.m3 = LoadLanes3(matrix + 12);
    columns.n0 = LoadLanes3(N.m);
    columns.n1 = LoadLanes3(N.m + 3);
    columns.n2 = LoadLanes3(N.m + 6);
    const uint8_t* pos = channels[kVertexChannelVertex].GetPointer();
    const int posStride = channels[kVertexChannelVertex].GetStride();
    const uint8_t* normal = channels[kVertexChannelNormal].GetPointer();
    const uint8_t* tangent = channels[kVertexChannelTangent].GetPointer();
    const uint8_t* color = channels[kVertexChannelColor].GetPointer();
    const uint8_t* uv0 = channels[kVertexChannelTexCoord0].GetPointer();
    const uint8_t* uv1 = channels[kVertexChannelTexCoord1].GetPointer();

    // Colour, uv0 and uv1 follow each other in stream 0: when the wanted ones
    // form one run, they are copied as one block.
    const bool contiguous = !outsideStream0 && (tangent == nullptr || normal != nullptr) &&
                            !(color != nullptr && uv1 != nullptr && uv0 == nullptr);
    // Starts at the first wanted channel of the run; colour and uv0 give 4 + 8 = 12 bytes. Colour
    // and uv1 without uv0 are not treated as a block, because uv0's bytes may lie between them.
    const uint8_t* block = color != nullptr ? color : uv0 != nullptr ? uv0 : uv1;
    const size_t blockBytes = (color ? 4 : 0) + (uv0 ? 8 : 0) + (uv1 ? 8 : 0);

    // The common layouts (a position, perhaps a normal, the rest one block,
    // no tangent) go through one loop without the per-vertex choices; the
    // arithmetic is the same.
    if (pos != nullptr && tangent == nullptr && (contiguous || block == nullptr))
    {
        // Channels of one stream share a stride, so the first one's serves the whole block.
        const int blockStride = color ? channels[kVertexChannelColor].GetStride()
                                : uv0 ? channels[kVertexChannelTexCoord0].GetStride()
                                : uv1 ? channels[kVertexChannelTexCoord1].GetStride()
                                      : 0;
        if (normal != nullptr)
        {
            const int normalStride = channels[kVertexChannelNormal].GetStride();
            for (int v = 0; v < vertexCount; ++v)
            {
                MulPointLanes(columns, pos + size_t(v) * posStride, out);
                MulDirLanes(columns, normal + size_t(v) * normalStride, out + 12);
                out += 24;
                if (blockBytes != 0)
                {
                    std::memcpy(out, block + size_t(v) * blockStride, blockBytes);
                    out += blockBytes;
                }
            }
        }
        else
            for (int v = 0; v < vertexCount; ++v)
            {
                MulPointLanes(columns, pos + size_t(v) * posStride, out);
                out += 12;
                if (blockBytes != 0)
                {
                    std::memcpy(out, block + size_t(v) * blockStride, blockBytes);
                    out += blockBytes;
                }
            }
        return out;
    }

    // Takes the remaining cases: a tangent, no position, or channels that must be gathered one by
    // one.
    for (int v = 0; v < vertexCount; ++v)
    {
        if (pos != nullptr)
            MulPointLanes(columns, pos + size_t(v) * posStride, out);
        else
        {
            // A mesh without positions still gets a position slot (at the
            // origin).
            const float p[3] = {0, 0, 0};
            float r[3];
            // Transforming the origin leaves the matrix's translation, the same for each vertex.
            MulPoint(matrix, p, r);
            std::memcpy(out, r, 12);
        }
        out += 12;
        if (normal)
        {
            MulDirLanes(columns, normal + size_t(v) * channels[kVertexChannelNormal].GetStride(), out);
            out += 12;
        }
        if (contiguous && block != nullptr)
        {
            const int stride = color ? channels[kVertexChannelColor].GetStride()
                               : uv0 ? channels[kVertexChannelTexCoord0].GetStride()
                                     : channels[kVertexChannelTexCoord1].GetStride();
            std::memcpy(out, block + size_t(v) * stride, blockBytes);
            out += blockBytes;
        }
        else
        {
            // Same order as in the block, so the output layout does not depend on which way was
            // taken.
            if (color)
            {
                std::memcpy(out, color + size_t(v) * channels[kVertexChannelColor].GetStride(), 4);
                out += 4;
            }
            if (uv0)
            {
                std::memcpy(out, uv0 + size_t(v) * channels[kVertexChannelTexCoord0].GetStride(), 8);
                out += 8;
            }
            if (uv1)
            {
                std::memcpy(out, uv1 + size_t(v) * channels[kVertexChannelTexCoord1].GetStride(), 8);
                out += 8;
            }
        }
        if (tangent)
        {
            float t[4], r4[4];
            std::memcpy(t, tangent + size_t(v) * channels[kVertexChannelTangent].GetStride(), 16);
            MulDir(N, t, r4);
            // The fourth component is not part of the direction and is carried over unchanged.
            r4[3] = t[3];
            std::memcpy(out, r4, 16);
            out += 16;
        }
    }
    return out;
}

// Source vertices are 20 bytes, position then uv; colour, normal and tangent are equal for the
// whole sprite and are added here. Four vertices (80 bytes) become 4 * 24 = 96 bytes, or 4 * 52 =
// 208 with normal and tangent. Returns the end of the output.
uint8_t* TransformSpriteBatchVertices(uint8_t* out, const uint8_t* source, size_t sourceBytes,
                                      const float matrix[16], uint32_t color, bool withNormal,
                                      bool withTangent)
{
    const size_t count = sourceBytes / 20;
    // The negated third column of the matrix; the identity gives (0, 0, -1). It is not brought to
    // unit length, so a scale in the matrix shows in it.
    const float normal[3] = {-matrix[8], -matrix[9], -matrix[10]};
    // The first column is the direction, (1, 0, 0) for the identity, and the fourth component is
    // fixed at -1.
    const float tangent[4] = {matrix[0], matrix[1], matrix[2], -1.0f};
    for (size_t v = 0; v < count; ++v, source += 20)
    {
        float p[3], r[3];
        std::memcpy(p, source, 12);
        MulPoint(matrix, p, r);
        std::memcpy(out, r, 12);
        out += 12;
        if (withNormal)
        {
            std::memcpy(out, normal, 12);
            out += 12;
        }
        std::memcpy(out, &color, 4);
        out += 4;
        std::memcpy(out, source + 12, 8);
        out += 8;
        // A tangent is written only together with a normal; withTangent alone does not change the
        // vertex size.
        if (withNormal && withTangent)
        {
            std::memcpy(out, tangent, 16);
            out += 16;
        }
    }
    return out;
}
