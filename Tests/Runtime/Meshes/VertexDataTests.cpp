/*
 * Checks how VertexData lays channels out over streams, carries their data across a change of size
 * or layout and converts between channel formats, and how two batch functions write transformed
 * vertices. The layout tests compare offsets, strides and sizes with literal numbers. The resize
 * test writes through a stride iterator, resizes, and reads back through a fresh one, while the
 * conversion test hands CopyChannels stream and channel tables built by hand. The batch tests
 * check the returned end pointer as well as the bytes, since it tells how much was written. Each
 * test builds its own data and relies on no other.
 */
#include "Runtime/Math/Vector3.h"
#include "Runtime/Meshes/VertexData.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// One row of the layout table: the inputs of UpdateStreams, then the expected results. An offset
// counts from the start of the vertex within the channel's own stream, so two channels of the
// skinned row can both have 0.
struct LayoutCase
{
    const char* name;
    const StreamLayout* layout;
    const ChannelFormatTable* formats;
    uint32_t vertices;
    uint8_t offsets[kVertexChannelCount];
    uint8_t stride0;
    uint8_t stride1;
    uint32_t stream1Offset;
    uint32_t dataSize;
};

TEST(VertexDataTest, LayoutOfAllChannelsFollowsTheTables)
{
    // In the float row the sizes 12, 12, 4, 8, 8 and 16 give a stride of 60, so 4 vertices take
    // 240 bytes. The normal takes 8 bytes as halves and 4 as bytes, a fourth component included,
    // which puts the colour at 20 and 16. The skinned row ends at 128 + 3 * 20 = 188: the total is
    // not rounded up.
    const LayoutCase cases[] = {
        {"float", &kDefaultStreamLayout, &kFloatChannelFormats, 4, {0, 12, 24, 28, 36, 44}, 60, 0, 0, 240},
        {"half", &kDefaultStreamLayout, &kHalfChannelFormats, 4, {0, 12, 20, 24, 28, 32}, 40, 0, 0, 160},
        {"byte", &kDefaultStreamLayout, &kByteChannelFormats, 4, {0, 12, 16, 20, 24, 28}, 32, 0, 0, 128},
        // Stream 1 starts at 3 * 40 = 120 rounded up to 128.
        {"skinned", &kSkinnedStreamLayout, &kFloatChannelFormats, 3, {0, 12, 0, 4, 12, 24}, 40, 20, 128, 188},
    };
    for (const LayoutCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new object for each row, so that no row starts from the streams of the one before.
        VertexData vd;
        vd.UpdateStreams(kAllVertexChannelsMask, c.vertices, *c.layout, *c.formats);
        for (int ch = 0; ch < kVertexChannelCount; ++ch)
            EXPECT_EQ(vd.GetChannel(ch).offset, c.offsets[ch]) << "channel " << ch;
        EXPECT_EQ(vd.GetStream(0).stride, c.stride0);
        EXPECT_EQ(vd.GetStream(1).stride, c.stride1);
        EXPECT_EQ(vd.GetStream(1).offset, c.stream1Offset);
        EXPECT_EQ(vd.GetDataSize(), c.dataSize);
        EXPECT_EQ(vd.GetChannelMask(), uint32_t(kAllVertexChannelsMask));
    }
}

TEST(VertexDataTest, ChannelOutsideEveryStreamIsDropped)
{
    // Only stream 0 carries anything, and only bit 0x01, so the normal (0x02) requested below has
    // no stream to live in.
    const StreamLayout positionsOnly = {{0x01, 0, 0, 0}};
    VertexData vd;
    vd.Resize(3, 0x03, positionsOnly, kFloatChannelFormats);
    EXPECT_EQ(vd.GetChannelMask(), 0x01u);
    EXPECT_EQ(vd.GetChannelIterator<Vector3f>(kVertexChannelNormal).GetPointer(), nullptr);
    const ChannelInfo zero = {};
    // A dropped channel must look like one that was never set: every byte of its info is zero, not
    // just the dimension.
    EXPECT_EQ(std::memcmp(&vd.GetChannel(kVertexChannelNormal), &zero, sizeof(zero)), 0);
}

TEST(VertexDataTest, ResizeKeepsDataInPlaceOrAcrossLayouts)
{
    VertexData vd;
    vd.Resize(3, 0x09, kDefaultStreamLayout, kFloatChannelFormats);
    // &pos[v] is the address of the first float of vertex v, and the index after it picks the
    // component.
    StrideIterator<float> pos = vd.GetChannelIterator<float>(kVertexChannelVertex);
    for (int v = 0; v < 3; ++v)
        (&pos[size_t(v)])[0] = float(v + 1);

    // Single stream: only the count changes, the bytes stay.
    vd.Resize(5, 0x09, kDefaultStreamLayout, kFloatChannelFormats);
    // An iterator holds an address in the vertex block, so it is fetched again after each Resize.
    pos = vd.GetChannelIterator<float>(kVertexChannelVertex);
    EXPECT_EQ((&pos[2])[0], 3.0f);

    // Two streams: the uv moves to stream 1 and is copied there.
    StrideIterator<float> uv = vd.GetChannelIterator<float>(kVertexChannelTexCoord0);
    (&uv[1])[1] = 7.5f;
    // The shared stride of 12 + 8 = 20 bytes becomes 12 in stream 0 and 8 in stream 1, so values
    // survive only if they are moved vertex by vertex.
    vd.Resize(5, 0x09, kSkinnedStreamLayout, kFloatChannelFormats);
    EXPECT_EQ(vd.GetChannel(kVertexChannelTexCoord0).stream, 1);
    EXPECT_EQ((&vd.GetChannelIterator<float>(kVertexChannelTexCoord0)[1])[1], 7.5f);
    EXPECT_EQ((&vd.GetChannelIterator<float>(kVertexChannelVertex)[2])[0], 3.0f);

    // To zero vertices: the layout stays, no data, a block of the slack only.
    vd.Resize(0, 0x09, kSkinnedStreamLayout, kFloatChannelFormats);
    EXPECT_EQ(vd.GetDataSize(), 0u);
    // A non-null pointer therefore does not mean that there are vertices; the data size does.
    EXPECT_NE(vd.GetDataPointer(), nullptr);
    EXPECT_EQ(vd.GetChannelMask(), 0x09u);
}

TEST(VertexDataTest, CopyChannelsConvertsHalfAndByteToFloat)
{
    // Half normal of dimension 4 into a float normal of 3; a half uv of 2
    // into a float tangent-sized target of 3 gets 0 in the third component.
    const uint16_t halves[4] = {0x3C00, 0xC000, 0x0001, 0x7C00}; // 1, -2, smallest subnormal, +inf
    StreamInfo fromStreams[kVertexStreamCount] = {};
    ChannelInfo fromChannels[kVertexChannelCount] = {};
    // One vertex of four halves, 8 bytes, goes into one of three floats, 12 bytes.
    fromStreams[0] = {0x02, 0, 8, 0, 0};
    fromChannels[kVertexChannelNormal] = {0, 0, kChannelFormatFloat16, 4};
    StreamInfo toStreams[kVertexStreamCount] = {};
    ChannelInfo toChannels[kVertexChannelCount] = {};
    toStreams[0] = {0x02, 0, 12, 0, 0};
    toChannels[kVertexChannelNormal] = {0, 0, kChannelFormatFloat, 3};
    // The 9s show up in the checks if a component is left unwritten.
    float out[3] = {9, 9, 9};
    VertexData::CopyChannels(1, 0x02, fromStreams, fromChannels, reinterpret_cast<const uint8_t*>(halves),
                             toStreams, toChannels, reinterpret_cast<uint8_t*>(out));
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[1], -2.0f);
    // The smallest half subnormal is 2^-24, which a float holds exactly. The infinity is the
    // fourth component and has no place in a target of three.
    EXPECT_EQ(out[2], std::ldexp(1.0f, -24));

    // The third half is still in memory but no longer belongs to the channel, so the output must
    // be 0 and not 2^-24.
    fromChannels[kVertexChannelNormal].dimension = 2;
    float out2[3] = {9, 9, 9};
    VertexData::CopyChannels(1, 0x02, fromStreams, fromChannels, reinterpret_cast<const uint8_t*>(halves),
                             toStreams, toChannels, reinterpret_cast<uint8_t*>(out2));
    EXPECT_EQ(out2[2], 0.0f);

    // Dividing by 127 maps 127 to 1 and -127 to -1. -128 would give about -1.008 and is clamped to
    // -1.
    const int8_t bytes[4] = {127, -127, -128, 0};
    fromChannels[kVertexChannelNormal] = {0, 0, kChannelFormatByte, 4};
    float out3[3] = {};
    VertexData::CopyChannels(1, 0x02, fromStreams, fromChannels, reinterpret_cast<const uint8_t*>(bytes),
                             toStreams, toChannels, reinterpret_cast<uint8_t*>(out3));
    EXPECT_EQ(out3[0], 1.0f);
    EXPECT_EQ(out3[1], -1.0f);
    EXPECT_EQ(out3[2], -1.0f);
}

TEST(VertexDataTest, UnsupportedConversionIsLoggedOncePerChannel)
{
    LogCapture log;
    VertexData vd;
    vd.Resize(2, 0x03, kDefaultStreamLayout, kFloatChannelFormats);
    // The normal would have to go from float to half, while the position is float in both tables.
    // Two vertices with one message show that the log is not written per vertex.
    vd.Resize(2, 0x03, kDefaultStreamLayout, kHalfChannelFormats);
    int count = 0;
    for (const CapturedConsoleText& e : log.Entries())
        count += e.text.find("Unsupported conversion of vertex formats") != std::string::npos;
    EXPECT_EQ(count, 1); // the normal; the float position converts unchanged
}

TEST(VertexDataTest, BatchTransformScalesPositionsButKeepsNormalsUnit)
{
    struct Vertex
    {
        float pos[3], normal[3];
        uint32_t color;
        float uv0[2], uv1[2], tangent[4];
    };
    Vertex v = {{1, 2, 3}, {0, 1, 0}, 0x11223344u, {0.25f, 0.5f}, {0.75f, 1}, {1, 0, 0, -1}};
    // Stored column by column, with the translation in elements 12 to 14: a scale of 2 and a move
    // of 10 along x take (1, 2, 3) to (12, 4, 6).
    float m[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 10, 0, 0, 1};
    struct Case
    {
        uint32_t mask;
        bool outsideStream0;
    };
    // The same output whether the colour/uv block is copied whole or channel
    // by channel.
    for (Case c : {Case{0x3F, false}, Case{0x3F, true}, Case{0x15, false}, Case{0x0B, false},
                   Case{0x01, false}, Case{0x03, false}, Case{0x0D, false}, Case{0x0D, true}})
    {
        SCOPED_TRACE(c.mask);
        // Channels outside the mask keep a default iterator. The transform is not given the mask,
        // so the iterators alone tell it which channels exist.
        StrideIterator<float> its[kVertexChannelCount];
        const size_t offsets[kVertexChannelCount] = {0, 12, 24, 28, 36, 44};
        for (int ch = 0; ch < kVertexChannelCount; ++ch)
            if (c.mask & (1u << ch))
                its[ch] = StrideIterator<float>(reinterpret_cast<uint8_t*>(&v) + offsets[ch], sizeof(Vertex));
        std::vector<uint8_t> out(64, 0xEE);
        uint8_t* end = TransformBatchVertices(its, out.data(), m, 1, c.outsideStream0);
        // For mask 0x15 this is 12 + 4 + 8 = 24 bytes. It is an ASSERT because the reads below
        // depend on that layout.
        ASSERT_EQ(end - out.data(), GetBatchVertexStride(c.mask));
        float p[3];
        std::memcpy(p, out.data(), 12);
        EXPECT_EQ(p[0], 12.0f);
        EXPECT_EQ(p[1], 4.0f);
        EXPECT_EQ(p[2], 6.0f);
        // Present channels are packed in bit order without gaps, so this offset advances only past
        // those in the mask: with 0x0B the normal is at 12 and the first uv at 24.
        size_t at = 12;
        if (c.mask & 0x02)
        {
            float n[3];
            std::memcpy(n, out.data() + at, 12);
            // The scale alone would make this 2; dividing by the length of the matrix column
            // brings it back to 1.
            EXPECT_FLOAT_EQ(n[1], 1.0f);
            at += 12;
        }
        if (c.mask & 0x04)
        {
            uint32_t color;
            std::memcpy(&color, out.data() + at, 4);
            EXPECT_EQ(color, 0x11223344u);
            at += 4;
        }
        if (c.mask & 0x08)
        {
            EXPECT_EQ(std::memcmp(out.data() + at, v.uv0, 8), 0);
            at += 8;
        }
        if (c.mask & 0x10)
        {
            EXPECT_EQ(std::memcmp(out.data() + at, v.uv1, 8), 0);
            at += 8;
        }
        if (c.mask & 0x20)
        {
            float t[4];
            std::memcpy(t, out.data() + at, 16);
            EXPECT_FLOAT_EQ(t[0], 1.0f);
            // The fourth tangent component is a sign and must come through neither scaled nor
            // moved.
            EXPECT_EQ(t[3], -1.0f);
        }
    }
}

// Batched positions and normals are the matrix products written out, to the
// bit: position rows M[r] x + M[4 + r] y + M[8 + r] z + M[12 + r], normal rows
// the same over the upper 3x3 divided by its first column's length, summed
// left to right; for scaled, rotated and sheared matrices and values of very
// different sizes.
TEST(VertexDataTest, BatchTransformGivesTheMatrixProductsExactly)
{
    uint32_t seed = 99u;
    auto next = [&seed]
    {
        // Unsigned overflow wraps, so the fixed seed gives the same values on every run.
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly, so the quotient cannot round up to 1.
        const float unit = float(seed >> 8) / float(1u << 24); // [0, 1)
        // The factor runs from 2^-4 to 2^8, which keeps results from -128 to just below 128.
        return (unit - 0.5f) * std::ldexp(1.0f, int(seed % 13) - 4);
    };
    // An odd count leaves a remainder for code that handles vertices in groups of two, four or
    // eight.
    const int count = 37;
    std::vector<float> vertices(size_t(count) * 6);
    for (float& f : vertices)
        f = next();
    for (int trial = 0; trial < 20; ++trial)
    {
        SCOPED_TRACE(trial);
        float m[16];
        for (float& f : m)
            f = next();
        // Makes the matrix affine; the expected products below have no division by w.
        m[3] = m[7] = m[11] = 0.0f;
        m[15] = 1.0f;
        StrideIterator<float> its[kVertexChannelCount];
        its[kVertexChannelVertex] = StrideIterator<float>(vertices.data(), 24);
        its[kVertexChannelNormal] = StrideIterator<float>(vertices.data() + 3, 24);
        std::vector<uint8_t> out(size_t(count) * 24);
        ASSERT_EQ(TransformBatchVertices(its, out.data(), m, count, false), out.data() + out.size());
        const float length = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
        // A nearly zero first column leaves the normal matrix unscaled instead of dividing by
        // almost nothing.
        const float inv = length > 1e-6f ? 1.0f / length : 1.0f;
        for (int v = 0; v < count; ++v)
        {
            const float* p = vertices.data() + v * 6;
            const float* n = p + 3;
            float got[6];
            std::memcpy(got, out.data() + v * 24, 24);
            for (int r = 0; r < 3; ++r)
            {
                // Float addition is not associative, so regrouping these terms in the code under
                // test can change the last bit and fail the comparison.
                const float position = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
                const float normal = (m[r] * inv) * n[0] + (m[4 + r] * inv) * n[1] + (m[8 + r] * inv) * n[2];
                // Comparing bytes also tells 0 from -0, which == would not.
                EXPECT_EQ(std::memcmp(&got[r], &position, 4), 0) << "vertex " << v << " row " << r;
                EXPECT_EQ(std::memcmp(&got[3 + r], &normal, 4), 0) << "vertex " << v << " row " << r;
            }
        }
    }
}

TEST(VertexDataTest, SpriteBatchVerticesAddNormalAndTangentOnlyTogether)
{
    const float source[5] = {1, 2, 0, 0.5f, 0.25f};
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 4, 5, 1};
    uint8_t out[64];
    // A tangent requested without a normal is ignored: position 12, colour 4 and uv 8 make 24
    // bytes.
    EXPECT_EQ(TransformSpriteBatchVertices(out, reinterpret_cast<const uint8_t*>(source), 20, m, 0xFF00FF00u,
                                           false, true) -
                  out,
              24);
    // The normal does not need the tangent and adds 12 bytes by itself.
    EXPECT_EQ(TransformSpriteBatchVertices(out, reinterpret_cast<const uint8_t*>(source), 20, m, 0xFF00FF00u,
                                           true, false) -
                  out,
              36);
    EXPECT_EQ(TransformSpriteBatchVertices(out, reinterpret_cast<const uint8_t*>(source), 20, m, 0xFF00FF00u,
                                           true, true) -
                  out,
              52);
    // The source holds only position and uv, so the call supplies both vectors. The normal follows
    // the position at 12, then come colour at 24, uv at 28 and the tangent at 36.
    float normal[3], tangent[4];
    std::memcpy(normal, out + 12, 12);
    std::memcpy(tangent, out + 36, 16);
    EXPECT_EQ(normal[2], -1.0f);
    EXPECT_EQ(tangent[0], 1.0f);
    EXPECT_EQ(tangent[3], -1.0f);
}
} // namespace
