/*
 * Packs a mesh's vertex channels, 16-bit indices and skin into bit-packed vectors, and rebuilds
 * the mesh from them. Compress quantises floats to a start, a range and fixed-width codes, and
 * stores integers exactly in as many bits as the largest one needs; the Transfer templates then
 * carry the packed vectors through a stream. Decompress checks all the counts and bit sizes before
 * it touches the mesh, sizes the vertex data, and only then unpacks into its channels. Compress
 * and Decompress are two halves of one format: the UV order, the sign bit order and the rule that
 * a vertex's weight codes add up to 31 must change on both sides together.
 */
#include "Runtime/Meshes/MeshCompression.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Bit cursor over a byte stream, least significant bit first.
void WriteBits(std::vector<uint8_t>& data, uint64_t bitPosition, uint32_t value, int bitSize)
{
    // Each pass fills what is left of one byte. A 5-bit value at bit 6 puts its low 2 bits into
    // bits 6-7 of the first byte and its other 3 into bits 0-2 of the next. Bits are ORed in, so
    // the buffer must be zeroed beforehand and already long enough.
    for (int k = 0; k < bitSize;)
    {
        const uint64_t byte = bitPosition >> 3;
        const int shift = int(bitPosition & 7);
        const int take = std::min(8 - shift, bitSize - k);
        const uint32_t bits = (value >> k) & ((1u << take) - 1);
        data[size_t(byte)] = uint8_t(data[size_t(byte)] | (bits << shift));
        k += take;
        bitPosition += uint64_t(take);
    }
}

uint32_t ReadBits(const std::vector<uint8_t>& data, uint64_t bitPosition, int bitSize)
{
    // Mirrors the walk of WriteBits. With a bit size of 0 the loop never runs, so the result is 0
    // and the data, which may then be empty, is not touched.
    uint32_t value = 0;
    for (int k = 0; k < bitSize;)
    {
        const uint64_t byte = bitPosition >> 3;
        const int shift = int(bitPosition & 7);
        const int take = std::min(8 - shift, bitSize - k);
        const uint32_t bits = (uint32_t(data[size_t(byte)]) >> shift) & ((1u << take) - 1);
        value |= bits << k;
        k += take;
        bitPosition += uint64_t(take);
    }
    return value;
}

uint64_t ByteCount(uint64_t items, int bitSize)
{
    // Rounds up to whole bytes: 3 items of 5 bits are 15 bits, and (15 + 7) / 8 gives 2. The
    // 64-bit product cannot wrap for a 32-bit item count, which the consistency checks rely on.
    return (items * uint64_t(bitSize) + 7) / 8;
}

uint32_t MaskFor(int bitSize)
{
    // Shifting a 32-bit value by 32 is undefined in C++, so the full width needs its own case.
    return bitSize >= 32 ? 0xFFFFFFFFu : (1u << bitSize) - 1;
}

int BitsNeeded(uint32_t largest)
{
    // Finds the smallest b with largest < 2^b: 0 needs 0 bits, 4 needs 3 and 255 needs 8.
    int b = 0;
    while (b < 32 && uint64_t(largest) >= (uint64_t(1) << b))
        ++b;
    return b;
}

// The width comes from the largest value, so packing integers loses nothing. When all values are 0
// the width is 0 and only the item count is kept, with no data bytes. A negative count is stored
// as 0 items.
template <class T> void PackIntegers(IntBitVector& v, const T* values, int count)
{
    uint32_t largest = 0;
    for (int i = 0; i < count; ++i)
        largest = std::max<uint32_t>(largest, uint32_t(values[i]));
    const int bits = count > 0 ? BitsNeeded(largest) : 0;
    v.m_NumItems = uint32_t(std::max(count, 0));
    v.m_BitSize = uint8_t(bits);
    v.m_Data.assign(size_t(ByteCount(v.m_NumItems, bits)), 0);
    for (int i = 0; i < count; ++i)
        WriteBits(v.m_Data, uint64_t(i) * bits, uint32_t(values[i]), bits);
}

// The destination must have room for m_NumItems values. The cast to T drops high bits, so a caller
// unpacking into 16-bit values has to make sure that the stored width is at most 16.
template <class T> void UnpackIntegers(const IntBitVector& v, T* values)
{
    const uint32_t mask = MaskFor(v.m_BitSize);
    for (uint32_t i = 0; i < v.m_NumItems; ++i)
        values[i] = T(ReadBits(v.m_Data, uint64_t(i) * v.m_BitSize, v.m_BitSize) & mask);
}
} // namespace

// ---- float vectors ----

void FloatBitVector::Pack(const float* data, int itemsPerChunk, int chunkStride, int chunkCount, int bitSize,
                          bool adjustBitSize)
{
    // Starting from inverted infinities lets the first ordinary value set both ends. A NaN fails
    // both comparisons below and so never moves the range.
    float lo = std::numeric_limits<float>::infinity();
    float hi = -std::numeric_limits<float>::infinity();
    const uint8_t* base = reinterpret_cast<const uint8_t*>(data);
    for (int c = 0; c < chunkCount; ++c)
    {
        // chunkStride is in bytes, which lets the same loop read tightly packed arrays and
        // channels interleaved with others.
        const float* chunk = reinterpret_cast<const float*>(base + size_t(c) * chunkStride);
        for (int i = 0; i < itemsPerChunk; ++i)
        {
            if (chunk[i] < lo)
                lo = chunk[i];
            if (chunk[i] > hi)
                hi = chunk[i];
        }
    }
    // One start and one range serve all the items, whatever component they belong to: the x, y and
    // z of positions share them.
    m_Range = hi - lo;
    m_Start = lo;
    // Widens the codes with the range, so the step between codes stays about the same size. From
    // 16 bits, a range of 4 gives 18 and a range of 0.3 gives 15. The tests keep out log2(0) and
    // the infinite range of empty input, neither of which could be converted to an int.
    if (adjustBitSize && m_Range != 0 && std::isfinite(m_Range))
        bitSize += int(std::ceil(std::log2(m_Range)));
    // A tiny range would bring the size below 1; one bit still decodes to the
    // range's two ends.
    bitSize = std::clamp(bitSize, 0, 32);
    if (adjustBitSize && bitSize == 0 && m_Range != 0)
        bitSize = 1;
    m_NumItems = uint32_t(std::max(itemsPerChunk * chunkCount, 0));
    m_BitSize = uint8_t(bitSize);
    m_Data.assign(size_t(ByteCount(m_NumItems, bitSize)), 0);
    if (bitSize == 0)
        return;
    const float s = 1.0f / m_Range;
    const float M = float(double(MaskFor(bitSize)));
    uint64_t bit = 0;
    for (int c = 0; c < chunkCount; ++c)
    {
        const float* chunk = reinterpret_cast<const float*>(base + size_t(c) * chunkStride);
        for (int i = 0; i < itemsPerChunk; ++i, bit += uint64_t(bitSize))
        {
            // Maps the value to 0..1 within the range; the clamps below catch rounding that lands
            // just outside it.
            float t = (chunk[i] - m_Start) * s;
            if (t < 0.0f)
                t = 0.0f;
            if (t > 1.0f)
                t = 1.0f;
            const float scaled = M * t;
            // The code is truncated, not rounded: with 10 bits and a range of 0 to 10, the value 5
            // scales to 511.5, is stored as 511 and decodes to about 4.995. Constant input has
            // range 0, so s is infinite and 0 * s is NaN; storing code 0 for it makes Unpack
            // return m_Start.
            const uint32_t q = std::isnan(scaled) ? 0u : uint32_t(double(scaled));
            WriteBits(m_Data, bit, q, bitSize);
        }
    }
}

// A count no byte of the stream backs (bit size 0) is limited, so a tiny
// file cannot ask for gigabytes of decoded values.
constexpr uint64_t kMaxUnbackedItems = 1u << 20;

bool FloatBitVector::IsConsistent() const
{
    // The width test comes first because ReadBits builds 32-bit values. From a width of 1 upwards
    // the byte test already bounds the item count; the last test matters for width 0, where
    // ByteCount is 0 for any count.
    return m_BitSize <= 32 && uint64_t(m_Data.size()) >= ByteCount(m_NumItems, m_BitSize) &&
           m_NumItems <= std::max<uint64_t>(uint64_t(m_Data.size()) * 8, kMaxUnbackedItems);
}

// firstItem counts single floats, while chunkCount counts groups of itemsPerChunk, with -1
// standing for all the whole groups in the vector. If the items run out early, the rest of the
// destination keeps its old contents.
void FloatBitVector::Unpack(float* data, int itemsPerChunk, int chunkStride, int firstItem,
                            int chunkCount) const
{
    if (itemsPerChunk <= 0)
        return;
    if (chunkCount == -1)
        chunkCount = int(m_NumItems / uint32_t(itemsPerChunk));
    const float s = 1.0f / m_Range;
    const uint32_t mask = MaskFor(m_BitSize);
    const float M = float(double(mask));
    uint8_t* base = reinterpret_cast<uint8_t*>(data);
    uint64_t item = uint64_t(firstItem);
    for (int c = 0; c < chunkCount; ++c)
    {
        float* chunk = reinterpret_cast<float*>(base + size_t(c) * chunkStride);
        for (int i = 0; i < itemsPerChunk; ++i, ++item)
        {
            if (item >= m_NumItems)
                return;
            const uint32_t q = ReadBits(m_Data, item * m_BitSize, m_BitSize) & mask;
            // Inverts Pack: q / (s * M) equals q * range / M. Code 0 gives m_Start and the highest
            // code gives the top of the range, up to float rounding. For a range of 0, s is
            // infinite and the quotient is 0.
            chunk[i] = float(double(q)) / (s * M) + m_Start;
        }
    }
}

// ---- integer vectors ----

void IntBitVector::Pack(const uint16_t* values, int count)
{
    PackIntegers(*this, values, count);
}

void IntBitVector::Pack(const uint32_t* values, int count)
{
    PackIntegers(*this, values, count);
}

void IntBitVector::Unpack(uint16_t* values) const
{
    UnpackIntegers(*this, values);
}

void IntBitVector::Unpack(uint32_t* values) const
{
    UnpackIntegers(*this, values);
}

bool IntBitVector::IsConsistent() const
{
    return m_BitSize <= 32 && uint64_t(m_Data.size()) >= ByteCount(m_NumItems, m_BitSize) &&
           m_NumItems <= std::max<uint64_t>(uint64_t(m_Data.size()) * 8, kMaxUnbackedItems);
}

// ---- transfers ----

template <class TransferFunction> void FloatBitVector::Transfer(TransferFunction& transfer)
{
    // The stream writer and the stream reader both run this body, so the fields are visited in the
    // same order on either side.
    transfer.Transfer(m_NumItems, "m_NumItems");
    transfer.Transfer(m_Range, "m_Range");
    transfer.Transfer(m_Start, "m_Start");
    transfer.Transfer(m_Data, "m_Data");
    transfer.Transfer(m_BitSize, "m_BitSize");
    transfer.Align();
}

template <class TransferFunction> void IntBitVector::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NumItems, "m_NumItems");
    transfer.Transfer(m_Data, "m_Data");
    transfer.Transfer(m_BitSize, "m_BitSize");
    transfer.Align();
}

template <class TransferFunction> void CompressedMesh::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Vertices, "m_Vertices");
    transfer.Transfer(m_UV, "m_UV");
    transfer.Transfer(m_BindPoses, "m_BindPoses");
    transfer.Transfer(m_Normals, "m_Normals");
    transfer.Transfer(m_Tangents, "m_Tangents");
    transfer.Transfer(m_Weights, "m_Weights");
    transfer.Transfer(m_NormalSigns, "m_NormalSigns");
    transfer.Transfer(m_TangentSigns, "m_TangentSigns");
    transfer.Transfer(m_BoneIndices, "m_BoneIndices");
    transfer.Transfer(m_Triangles, "m_Triangles");
    transfer.Transfer(m_Colors, "m_Colors");
}

// The template bodies live in this .cpp, so other translation units can link only to the
// instantiations listed here and at the end. A new transfer type needs its own lines in both
// places.
template void CompressedMesh::Transfer<StreamWriteTransfer>(StreamWriteTransfer&);
template void CompressedMesh::Transfer<StreamReadTransfer>(StreamReadTransfer&);
template void CompressedMesh::Transfer<TypeTreeBuilder>(TypeTreeBuilder&);
template void CompressedMesh::Transfer<PointerRemapTransfer>(PointerRemapTransfer&);

// ---- compress ----

namespace
{
// Bits per component. The uv figure is only a base that Pack adjusts to the range of the
// coordinates, and the normals figure also serves tangents.
struct LevelBits
{
    int vertices, uv, normals;
};

// A higher level gives smaller, coarser data. At level 1, 1000 positions take 3000 * 20 bits, or
// 7500 bytes, instead of 12000 as floats.
LevelBits BitsForLevel(int level)
{
    switch (level)
    {
    case 1:
        return {20, 16, 8};
    case 2:
        return {16, 10, 8};
    case 3:
        return {10, 8, 6};
    default:
        return {0, 0, 0};
    }
}
} // namespace

// Channels the mesh lacks leave their vectors as they were, so the object should be empty when
// this is called. Bind poses, sub-mesh ranges and bounds are not packed here.
void CompressedMesh::Compress(const Mesh& mesh, int level)
{
    const VertexData& vd = mesh.GetVertexData();
    const int n = int(vd.GetVertexCount());
    const LevelBits bits = BitsForLevel(level);

    StrideIterator<float> pos = vd.GetChannelIterator<float>(kVertexChannelVertex);
    if (pos.GetPointer() != nullptr)
        m_Vertices.Pack(pos.GetPointer() ? &*pos : nullptr, 3, pos.GetStride(), n, bits.vertices, false);

    // The indices of all sub-meshes go in as one run. Their width follows the largest index: 299
    // as the highest gives 9 bits per index instead of 16.
    const std::vector<uint8_t>& indexBuffer = mesh.GetIndexBuffer();
    m_Triangles.Pack(reinterpret_cast<const uint16_t*>(indexBuffer.data()), int(indexBuffer.size() / 2));

    StrideIterator<float> uv0 = vd.GetChannelIterator<float>(kVertexChannelTexCoord0);
    StrideIterator<float> uv1 = vd.GetChannelIterator<float>(kVertexChannelTexCoord1);
    if (uv0.GetPointer() != nullptr && uv1.GetPointer() != nullptr)
    {
        // All UV0 pairs come first, then all UV1 pairs, and both sets share one range. With 100
        // vertices, the UV1 pair of vertex 3 starts at float (100 + 3) * 2 = 206; Decompress
        // starts reading UV1 at item 2 * n = 200.
        std::vector<float> both(size_t(n) * 4, 0.0f);
        for (int v = 0; v < n; ++v)
        {
            both[size_t(v) * 2] = (&uv0[size_t(v)])[0];
            both[size_t(v) * 2 + 1] = (&uv0[size_t(v)])[1];
            both[size_t(n + v) * 2] = (&uv1[size_t(v)])[0];
            both[size_t(n + v) * 2 + 1] = (&uv1[size_t(v)])[1];
        }
        m_UV.Pack(both.data(), 2, 8, 2 * n, bits.uv, true);
    }
    else if (uv0.GetPointer() != nullptr)
        m_UV.Pack(&*uv0, 2, uv0.GetStride(), n, bits.uv, true);
    else if (uv1.GetPointer() != nullptr)
        ErrorString(
            "Mesh compression doesn't work on Meshes wich only have a UV1 channel but no UV0 channel. UVs "
            "will be dropped.");

    StrideIterator<float> normals = vd.GetChannelIterator<float>(kVertexChannelNormal);
    if (normals.GetPointer() != nullptr)
    {
        // Only x and y are quantised; z is reduced to a sign bit and rebuilt from the unit length.
        // Normals of any other length therefore come back with length 1.
        std::vector<float> xy(size_t(n) * 2);
        std::vector<uint32_t> signs{};
        signs.resize(size_t(n));
        for (int v = 0; v < n; ++v)
        {
            const float* p = &normals[size_t(v)];
            xy[size_t(v) * 2] = p[0];
            xy[size_t(v) * 2 + 1] = p[1];
            signs[size_t(v)] = p[2] > 0 ? 1u : 0u;
        }
        m_Normals.Pack(xy.data(), 2, 8, n, bits.normals, false);
        m_NormalSigns.Pack(signs.data(), n);
    }

    StrideIterator<float> tangents = vd.GetChannelIterator<float>(kVertexChannelTangent);
    if (tangents.GetPointer() != nullptr)
    {
        std::vector<float> xy(size_t(n) * 2);
        // Two sign bits per vertex, z at 2 * v and w at 2 * v + 1. Only the sign of w survives, so
        // it decodes to exactly 1 or -1.
        std::vector<uint32_t> signs(size_t(n) * 2);
        for (int v = 0; v < n; ++v)
        {
            const float* p = &tangents[size_t(v)];
            xy[size_t(v) * 2] = p[0];
            xy[size_t(v) * 2 + 1] = p[1];
            signs[size_t(v) * 2] = p[2] > 0 ? 1u : 0u;
            signs[size_t(v) * 2 + 1] = p[3] > 0 ? 1u : 0u;
        }
        m_Tangents.Pack(xy.data(), 2, 8, n, bits.normals, false);
        m_TangentSigns.Pack(signs.data(), 2 * n);
    }

    StrideIterator<uint32_t> colors = vd.GetChannelIterator<uint32_t>(kVertexChannelColor);
    if (colors.GetPointer() != nullptr)
    {
        // Colours are copied out of the strided channel because the integer packer takes a
        // contiguous array. Each packed colour is treated as one 32-bit number, so it comes back
        // exactly.
        std::vector<uint32_t> words{};
        words.resize(size_t(n));
        for (int v = 0; v < n; ++v)
            words[size_t(v)] = colors[size_t(v)];
        m_Colors.Pack(words.data(), n);
    }

    const std::vector<BoneInfluence>& skin = mesh.GetSkin();
    if (!skin.empty())
    {
        std::vector<uint32_t> weights, bones;
        for (const BoneInfluence& b : skin)
        {
            // g is the last slot with a non-zero weight; slots after it are not stored. It stays 0
            // when all four weights are zero.
            int g = 0;
            for (int j = 3; j >= 1; --j)
            {
                if (b.weight[j] != 0.0f)
                {
                    g = j;
                    break;
                }
            }
            // Weights become codes in 31sts, and a vertex has no stored length: its end is the
            // point where the codes reach 31. Writing stops there even if later slots hold small
            // weights, and at most three codes are written.
            uint32_t sum = 0;
            int j = 0;
            for (; j <= g && j < 3 && sum <= 30; ++j)
            {
                const uint32_t code = uint32_t(b.weight[j] * 31.0f);
                weights.push_back(code);
                bones.push_back(uint32_t(b.boneIndex[j]));
                sum += code;
            }
            // With four influences only the fourth bone is stored, its weight being what is
            // missing from 31: 0.4, 0.3, 0.2, 0.1 give codes 12, 9, 6, and the fourth decodes as
            // 4/31. With fewer, the last code takes up the truncation loss: 0.6 and 0.4 give 18
            // and 12, stored as 18 and 13. Without that the decoder would run on into the next
            // vertex. All-zero weights end up as a full weight on the first bone.
            if (g == 3 && sum <= 30)
                bones.push_back(uint32_t(b.boneIndex[3]));
            else if (g <= 2 && sum <= 30)
                weights.back() += 31 - sum;
        }
        m_Weights.Pack(weights.data(), int(weights.size()));
        m_BoneIndices.Pack(bones.data(), int(bones.size()));
    }
}

// ---- decompress ----

namespace
{
// Rebuilds z from x * x + y * y + z * z = 1, so x = 0.6 and y = 0 give z = 0.8 or -0.8.
// Quantisation can push x and y slightly outside the unit circle; they are then scaled back onto
// it with z = 0, which also keeps a negative number out of the square root. The length divided by
// is above 1 in that case.
void DecodeDirection(float x, float y, bool positive, float* out)
{
    const float d = 1.0f - x * x - y * y;
    float z;
    if (d >= 0.0f)
        z = std::sqrt(d);
    else
    {
        const float len = std::sqrt(x * x + y * y);
        x /= len;
        y /= len;
        z = 0.0f;
    }
    if (!positive)
        z = -z;
    out[0] = x;
    out[1] = y;
    out[2] = z;
}
} // namespace

// Returns false with the mesh unchanged if a check fails. A failure to get vertex storage is found
// later, when the index buffer has already been replaced.
bool CompressedMesh::Decompress(Mesh& mesh) const
{
    // Everything below is outside input: every vector must hold the bytes its
    // count and bit size announce, and the channel vectors must agree with
    // the vertex count, before anything is unpacked.
    const FloatBitVector* floats[] = {&m_Vertices, &m_UV, &m_BindPoses, &m_Normals, &m_Tangents};
    const IntBitVector* ints[] = {&m_Weights,     &m_NormalSigns, &m_TangentSigns,
                                  &m_BoneIndices, &m_Triangles,   &m_Colors};
    for (const FloatBitVector* v : floats)
        if (!v->IsConsistent())
        {
            ErrorString(
                "Compressed mesh data is damaged: a packed vector's bit size or byte count is invalid");
            return false;
        }
    for (const IntBitVector* v : ints)
        if (!v->IsConsistent())
        {
            ErrorString(
                "Compressed mesh data is damaged: a packed vector's bit size or byte count is invalid");
            return false;
        }
    // Positions define the vertex count that the other channels are measured against. For 100
    // vertices, m_UV must hold 0, 200 or 400 items, the last meaning two UV sets.
    const uint32_t n = m_Vertices.m_NumItems / 3;
    const bool uvOk = m_UV.m_NumItems == 0 || m_UV.m_NumItems == 2 * n || m_UV.m_NumItems == 4 * n;
    // Sign vectors may hold more items than needed, but not fewer, because the loops below index
    // them by vertex.
    const bool normalsOk =
        m_Normals.m_NumItems == 0 || (m_Normals.m_NumItems == 2 * n && m_NormalSigns.m_NumItems >= n);
    const bool tangentsOk =
        m_Tangents.m_NumItems == 0 || (m_Tangents.m_NumItems == 2 * n && m_TangentSigns.m_NumItems >= 2 * n);
    const bool colorsOk = m_Colors.m_NumItems == 0 || m_Colors.m_NumItems == n;
    // Indices are unpacked into 16-bit slots, so wider codes would be cut. The count limit keeps
    // the size of the index buffer in bytes within a signed 32-bit int.
    const bool indicesOk = m_Triangles.m_BitSize <= 16 && m_Triangles.m_NumItems <= 0x7FFFFFFFu / 2;
    // The cap on n keeps its conversions to int in range and refuses any count for which 4 * n
    // would wrap around in 32 bits.
    if (!uvOk || !normalsOk || !tangentsOk || !colorsOk || !indicesOk || m_Vertices.m_NumItems % 3 != 0 ||
        n > 0xFFFFFFu)
    {
        ErrorString("Compressed mesh data is damaged: its item counts do not match its vertex count");
        return false;
    }

    std::vector<uint8_t>& indexBuffer = mesh.GetIndexBufferForEdit();
    indexBuffer.assign(size_t(m_Triangles.m_NumItems) * 2, 0);
    if (m_Triangles.m_NumItems != 0)
        m_Triangles.Unpack(reinterpret_cast<uint16_t*>(indexBuffer.data()));

    uint32_t mask = 0;
    if (m_Vertices.m_NumItems)
        mask |= 1u << kVertexChannelVertex;
    if (m_Normals.m_NumItems)
        mask |= 1u << kVertexChannelNormal;
    if (m_UV.m_NumItems)
        mask |= 1u << kVertexChannelTexCoord0;
    // The test for zero is needed because 4 * n is also 0 for a mesh without vertices.
    if (m_UV.m_NumItems != 0 && m_UV.m_NumItems == 4 * n)
        mask |= 1u << kVertexChannelTexCoord1;
    if (m_Tangents.m_NumItems)
        mask |= 1u << kVertexChannelTangent;
    if (m_Colors.m_NumItems)
        mask |= 1u << kVertexChannelColor;

    // The storage must be sized with the full channel mask before any iterator is taken, since the
    // unpacking below writes straight into the channels.
    mesh.ResizeVertexData(n, mask, mesh.SelectStreamLayout(), mesh.SelectChannelFormats());
    const VertexData& vd = mesh.GetVertexData();
    if (vd.GetDataPointer() == nullptr && n != 0)
        return false;

    if (StrideIterator<float> pos = vd.GetChannelIterator<float>(kVertexChannelVertex); pos.GetPointer())
        m_Vertices.Unpack(&*pos, 3, pos.GetStride(), 0, int(n));
    if (m_UV.m_NumItems != 0)
    {
        StrideIterator<float> uv0 = vd.GetChannelIterator<float>(kVertexChannelTexCoord0);
        m_UV.Unpack(&*uv0, 2, uv0.GetStride(), 0, int(n));
        if (m_UV.m_NumItems == 4 * n)
        {
            StrideIterator<float> uv1 = vd.GetChannelIterator<float>(kVertexChannelTexCoord1);
            m_UV.Unpack(&*uv1, 2, uv1.GetStride(), int(2 * n), int(n));
        }
    }
    if (m_BindPoses.m_NumItems != 0)
    {
        std::vector<Matrix4x4f>& poses = mesh.GetBindPoses();
        // 16 floats make one matrix, and a remainder is ignored: 40 items give 2 matrices. Fewer
        // than 16 items give none, hence the empty test before poses[0].
        poses.assign(m_BindPoses.m_NumItems / 16, Matrix4x4f().SetIdentity());
        if (!poses.empty())
            m_BindPoses.Unpack(poses[0].GetPtr(), 16, 64, 0, int(poses.size()));
    }
    if (m_Normals.m_NumItems != 0)
    {
        std::vector<float> xy(size_t(n) * 2);
        // Sized by the stored sign count, not by n, because Unpack writes every item the vector
        // holds.
        std::vector<uint32_t> signs(m_NormalSigns.m_NumItems);
        m_Normals.Unpack(xy.data(), 2, 8, 0, -1);
        m_NormalSigns.Unpack(signs.data());
        StrideIterator<float> out = vd.GetChannelIterator<float>(kVertexChannelNormal);
        for (uint32_t j = 0; j < n; ++j)
            DecodeDirection(xy[j * 2], xy[j * 2 + 1], signs[j] != 0, &out[j]);
    }
    if (m_Tangents.m_NumItems != 0)
    {
        std::vector<float> xy(size_t(n) * 2);
        std::vector<uint32_t> signs(m_TangentSigns.m_NumItems);
        m_Tangents.Unpack(xy.data(), 2, 8, 0, -1);
        m_TangentSigns.Unpack(signs.data());
        StrideIterator<float> out = vd.GetChannelIterator<float>(kVertexChannelTangent);
        for (uint32_t j = 0; j < n; ++j)
        {
            float* t = &out[j];
            DecodeDirection(xy[j * 2], xy[j * 2 + 1], signs[j * 2] != 0, t);
            t[3] = signs[j * 2 + 1] != 0 ? 1.0f : -1.0f;
        }
    }
    if (m_Colors.m_NumItems != 0)
    {
        std::vector<uint32_t> words(m_Colors.m_NumItems);
        m_Colors.Unpack(words.data());
        StrideIterator<uint32_t> out = vd.GetChannelIterator<uint32_t>(kVertexChannelColor);
        for (uint32_t j = 0; j < n; ++j)
            out[j] = words[j];
    }
    if (m_Weights.m_NumItems != 0)
    {
        std::vector<uint32_t> codes(m_Weights.m_NumItems), bones(m_BoneIndices.m_NumItems);
        m_Weights.Unpack(codes.data());
        m_BoneIndices.Unpack(bones.data());
        std::vector<BoneInfluence>& skin = mesh.GetSkin();
        // Gives each vertex a default influence first, so vertices that the walk below does not
        // reach still have an entry.
        skin.assign(n, BoneInfluence());
        size_t bone = 0;
        uint32_t vertex = 0, sum = 0;
        int k = 0;
        // Codes that describe more vertices than the mesh has, or run out of
        // bone indices, stop the walk.
        for (size_t c = 0; c < codes.size() && vertex < n && bone < bones.size(); ++c)
        {
            BoneInfluence& b = skin[vertex];
            // Codes 18 and 13 become 18/31 and 13/31, which add up to 1. Each code takes one bone
            // index, so the two streams advance together here.
            b.weight[k] = float(double(codes[c]) / 31.0);
            b.boneIndex[k] = int32_t(bones[bone++]);
            sum += codes[c];
            // The codes have reached the full weight, so the vertex ends and its unused slots are
            // cleared. Testing for 31 or more, not for equality, also ends a vertex whose stored
            // codes overshoot.
            if (sum >= 31)
            {
                for (int r = k + 1; r < 4; ++r)
                {
                    b.weight[r] = 0;
                    b.boneIndex[r] = 0;
                }
                ++vertex;
                sum = 0;
                k = 0;
            }
            else if (k == 2)
            {
                // Three codes that fall short of 31 imply a fourth influence, which uses up a bone
                // index but no code. The sum is at most 30 here, so the subtraction cannot wrap.
                // If the bone indices have run out, bone 0 is used.
                b.weight[3] = float(double(31 - sum) / 31.0);
                b.boneIndex[3] = bone < bones.size() ? int32_t(bones[bone++]) : 0;
                ++vertex;
                sum = 0;
                k = 0;
            }
            else
                ++k;
        }
    }
    return true;
}

// The packed vectors are also stored by compressed animation curves.
template void FloatBitVector::Transfer<StreamWriteTransfer>(StreamWriteTransfer&);
template void FloatBitVector::Transfer<StreamReadTransfer>(StreamReadTransfer&);
template void FloatBitVector::Transfer<TypeTreeBuilder>(TypeTreeBuilder&);
template void FloatBitVector::Transfer<PointerRemapTransfer>(PointerRemapTransfer&);
template void IntBitVector::Transfer<StreamWriteTransfer>(StreamWriteTransfer&);
template void IntBitVector::Transfer<StreamReadTransfer>(StreamReadTransfer&);
template void IntBitVector::Transfer<TypeTreeBuilder>(TypeTreeBuilder&);
template void IntBitVector::Transfer<PointerRemapTransfer>(PointerRemapTransfer&);
