/*
 * Checks the matrix, vertex, sprite and skinning kernels against scalar formulas, hand-worked
 * values and one another. Apart from the SSE comparison and the free-function test, each test
 * loops over AllSets(), so one body of expectations covers both kernel builds. Inputs come from a
 * generator with a fixed seed, which makes a failure repeatable. Outputs of the vertex kernels
 * mostly go into a GuardedBuffer, whose canary bytes show writes past the end. The small size
 * helpers restate the packed layout that a table index stands for, so they must change together
 * with the order of the kernel tables.
 */
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rotation.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Math/VectorKernelSet.h"
#include "Runtime/Math/VectorKernels.h"
#include "Tests/Runtime/Math/MathTestUtils.h"
#include "Tests/Support/LogCapture.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
// Fills output buffers before a kernel runs. A stray write is noticed only where it stores some
// other byte value.
constexpr uint8_t kCanary = 0xCD;

// Every kernel build: the portable reference and, where the machine has it,
// the SSE build; plus the engine-facing free functions.
std::vector<const VectorKernelSet*> AllSets()
{
    // The portable set is always in the list, so the loops over it never pass by running zero
    // times.
    std::vector<const VectorKernelSet*> sets = {&kPortableVectorKernels};
    if (kSseVectorKernels)
        sets.push_back(kSseVectorKernels);
    return sets;
}

// All 16 elements are random, bottom row included, so these matrices are general and not affine. A
// kernel that assumed a bottom row of 0, 0, 0, 1 would give different products.
Matrix4x4f RandomMatrix(TestRandom& rnd)
{
    Matrix4x4f m;
    for (int i = 0; i < 16; ++i)
        m[i] = rnd.Next(-3, 3);
    return m;
}

std::vector<float> RandomFloats(TestRandom& rnd, size_t count)
{
    std::vector<float> v(count);
    for (float& f : v)
        f = rnd.Next(-10, 10);
    return v;
}

// A byte buffer with canary bytes after `size` bytes, to catch writes past the
// end of an output.
struct GuardedBuffer
{
    // Inside the initialiser list `size` is the parameter, not the member, so it does not matter
    // that bytes is built first. The payload is filled with the canary as well as the 32 guard
    // bytes, which is what lets Untouched() check the whole buffer.
    explicit GuardedBuffer(size_t size) : bytes(size + 32, kCanary), size(size) {}
    void* data() { return bytes.data(); }
    // Looks only at the bytes from `size` on. The payload may hold anything.
    bool GuardIntact() const
    {
        for (size_t i = size; i < bytes.size(); ++i)
            if (bytes[i] != kCanary)
                return false;
        return true;
    }
    // Covers payload and guard. With a size of 0 the buffer still has 32 bytes, so there is a real
    // address to pass and something to check.
    bool Untouched() const
    {
        for (uint8_t b : bytes)
            if (b != kCanary)
                return false;
        return true;
    }
    std::vector<uint8_t> bytes;
    size_t size;
};

// Copies the value out because packed fields start at any byte offset and the storage is a plain
// byte array. The caller keeps offset + sizeof(T) within the buffer.
template <class T> T Read(const GuardedBuffer& buffer, size_t offset)
{
    T value;
    std::memcpy(&value, buffer.bytes.data() + offset, sizeof(T));
    return value;
}

// Bytes per packed output vertex: position 12, normal 12 from channel set 1 on, the copied extra
// bytes, then tangent 16 for channel set 2 only. Channel set 2 with 12 extra bytes gives 12 + 12 +
// 12 + 16 = 52.
int VertexStreamOutputSize(int channelSet, int extraBytes)
{
    return 12 + (channelSet >= 1 ? 12 : 0) + extraBytes + (channelSet == 2 ? 16 : 0);
}

// The nine skinning members are three bone counts times three channel layouts, and the remainder
// by 3 picks the layout. Member 4 gives 4 % 3 = 1, position only, so 12 bytes. Input and output
// vertices share this size.
int SkinVertexSize(int member)
{
    const int channels = member % 3; // 0 position+normal, 1 position, 2 all three
    return channels == 0 ? 24 : channels == 1 ? 12 : 40;
}

// Members 0 to 2 use one bone per vertex, 3 to 5 two and 6 to 8 four.
int SkinBones(int member)
{
    return member < 3 ? 1 : member < 6 ? 2 : 4;
}

// Influence records for `count` vertices over `boneCount` bones.
std::vector<uint8_t> MakeInfluences(TestRandom& rnd, int bonesPerVertex, int count, int boneCount)
{
    // A one-bone record is just a 4-byte index, with no weight. The others hold all weights first
    // and then all indices, so a record takes 16 bytes for two bones and 32 for four.
    std::vector<uint8_t> bytes;
    for (int v = 0; v < count; ++v)
    {
        if (bonesPerVertex == 1)
        {
            const int32_t index = (v * 7) % boneCount;
            bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(&index),
                         reinterpret_cast<const uint8_t*>(&index) + 4);
            continue;
        }
        std::vector<float> weights(bonesPerVertex);
        std::vector<int32_t> indices(bonesPerVertex);
        for (int k = 0; k < bonesPerVertex; ++k)
        {
            // The weights are not scaled to sum to 1. The tests that use these records compare two
            // builds or look for stray writes, so the sum does not matter to them.
            weights[k] = rnd.Next(0, 1);
            // The remainder keeps each index below boneCount. Vertex 2, influence 1 with 6 bones
            // gives (6 + 5) % 6 = 5.
            indices[k] = (v * 3 + k * 5) % boneCount;
        }
        const uint8_t* w = reinterpret_cast<const uint8_t*>(weights.data());
        const uint8_t* i = reinterpret_cast<const uint8_t*>(indices.data());
        bytes.insert(bytes.end(), w, w + 4 * bonesPerVertex);
        bytes.insert(bytes.end(), i, i + 4 * bonesPerVertex);
    }
    return bytes;
}
} // namespace

// Compares each set with products written out by hand. The generator lives outside the loop, so
// the second set sees other matrices than the first.
TEST(VectorKernels, MatrixRoutinesMatchScalarMath)
{
    TestRandom rnd;
    for (const VectorKernelSet* set : AllSets())
    {
        SCOPED_TRACE(set->name);
        for (int n = 0; n < 10; ++n)
        {
            const Matrix4x4f a = RandomMatrix(rnd);
            const Matrix4x4f b = RandomMatrix(rnd);
            Matrix4x4f expected;
            // The brackets fix the order of additions as ((0 + 1) + 2) + 3. Float addition is not
            // associative, so another grouping could differ in the last bit and fail the zero
            // tolerance below.
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    expected.Get(r, c) = ((a.Get(r, 0) * b.Get(0, c) + a.Get(r, 1) * b.Get(1, c)) +
                                          a.Get(r, 2) * b.Get(2, c)) +
                                         a.Get(r, 3) * b.Get(3, c);

            Matrix4x4f out;
            set->multiplyMatrices(&a, &b, &out);
            EXPECT_TRUE(MatrixNear(out, expected, 0.0f)); // same operations in the same order

            // The output may be either operand. A kernel that stored a column before it had read
            // everything it needs from that matrix would fail one of these two calls.
            Matrix4x4f aliasA = a, aliasB = b;
            set->multiplyMatrices(&aliasA, &b, &aliasA);
            set->multiplyMatrices(&a, &aliasB, &aliasB);
            EXPECT_TRUE(MatrixNear(aliasA, expected, 0.0f));
            EXPECT_TRUE(MatrixNear(aliasB, expected, 0.0f));

            Matrix4x4f copy;
            set->copyMatrix(&a, &copy);
            EXPECT_EQ(std::memcmp(&copy, &a, sizeof(a)), 0);

            // Transposing in place fails if an element is overwritten before its mirror partner
            // has been read.
            Matrix4x4f transposed = a;
            set->transposeMatrix(&transposed, &transposed);
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    EXPECT_EQ(transposed.Get(r, c), a.Get(c, r));
        }

        // a * identity stays a, even in place.
        Matrix4x4f a = RandomMatrix(rnd);
        const Matrix4x4f original = a;
        const Matrix4x4f identity = Identity4();
        set->multiplyMatrices(&a, &identity, &a);
        // Multiplying by 1 and adding zero products leaves a nonzero float unchanged, so the bytes
        // can be compared and no tolerance is needed.
        EXPECT_EQ(std::memcmp(&a, &original, sizeof(a)), 0);
    }
}

TEST(VectorKernels, MatrixArrays)
{
    TestRandom rnd;
    const int count = 5;
    std::vector<Matrix4x4f> a(count), b(count);
    for (int i = 0; i < count; ++i)
    {
        a[i] = RandomMatrix(rnd);
        b[i] = RandomMatrix(rnd);
    }
    const Matrix4x4f base = RandomMatrix(rnd);
    for (const VectorKernelSet* set : AllSets())
    {
        SCOPED_TRACE(set->name);
        std::vector<Matrix4x4f> out(count);
        set->multiplyMatrixArrays(a.data(), b.data(), out.data(), count);
        for (int i = 0; i < count; ++i)
            EXPECT_TRUE(MatrixNear(out[i], a[i] * b[i], 0.0f));

        // The grouping (base * a) * b is part of the contract checked here. base * (a * b) is
        // equal in exact arithmetic but rounds differently, and the tolerance is zero.
        set->transformMatrixArrayWithBase(base, a.data(), b.data(), out.data(), count);
        for (int i = 0; i < count; ++i)
            EXPECT_TRUE(MatrixNear(out[i], (base * a[i]) * b[i], 0.0f));

        // out may be the array a.
        std::vector<Matrix4x4f> inPlace = a;
        set->transformMatrixArrayWithBase(base, inPlace.data(), b.data(), inPlace.data(), count);
        // out still holds the result of the separate-output call, so this check has to come before
        // out is reused below.
        for (int i = 0; i < count; ++i)
            EXPECT_TRUE(MatrixNear(inPlace[i], out[i], 0.0f));

        // Identity base and bind poses return the input matrices.
        const std::vector<Matrix4x4f> identities(count, Identity4());
        set->transformMatrixArrayWithBase(Identity4(), a.data(), identities.data(), out.data(), count);
        for (int i = 0; i < count; ++i)
            EXPECT_TRUE(MatrixNear(out[i], a[i], 0.0f));

        // Count 0 writes nothing.
        GuardedBuffer untouched(sizeof(Matrix4x4f));
        // The pointers are valid and only the count is 0, so the test shows that the count alone
        // stops the write.
        set->multiplyMatrixArrays(a.data(), b.data(), static_cast<Matrix4x4f*>(untouched.data()), 0);
        set->transformMatrixArrayWithBase(base, a.data(), b.data(),
                                          static_cast<Matrix4x4f*>(untouched.data()), 0);
        EXPECT_TRUE(untouched.Untouched());
    }
}

// The SSE build must give the portable build's bytes exactly, for every
// routine and member.
TEST(VectorKernels, SseMatchesPortableBitForBit)
{
    // The pointer is null where there is no SSE build, so this check must come before the
    // dereference below.
    if (!kSseVectorKernels)
        GTEST_SKIP() << "no SSE on this machine";
    const VectorKernelSet& p = kPortableVectorKernels;
    const VectorKernelSet& s = *kSseVectorKernels;
    TestRandom rnd;

    for (int n = 0; n < 50; ++n)
    {
        const Matrix4x4f a = RandomMatrix(rnd), b = RandomMatrix(rnd), c = RandomMatrix(rnd);
        Matrix4x4f outP, outS;
        p.multiplyMatrices(&a, &b, &outP);
        s.multiplyMatrices(&a, &b, &outS);
        // ASSERT stops at the first mismatch, so a broken kernel does not repeat the same failure
        // for all 50 rounds. memcmp also tells -0 from +0, which a float comparison would not.
        ASSERT_EQ(std::memcmp(&outP, &outS, sizeof(outP)), 0);
        p.transformMatrixArrayWithBase(c, &a, &b, &outP, 1);
        s.transformMatrixArrayWithBase(c, &a, &b, &outS, 1);
        ASSERT_EQ(std::memcmp(&outP, &outS, sizeof(outP)), 0);
    }

    // 37 is odd, so a loop that handled vertices in pairs or fours would also have to get its
    // leftover vertex right.
    const int vertices = 37;
    const Matrix4x4f m = RandomMatrix(rnd);
    for (int entry = 0; entry < kTransformVertexStreamCount; ++entry)
    {
        SCOPED_TRACE(::testing::Message() << "vertex stream entry " << entry);
        // A table entry encodes two choices: entry / 6 is the channel set and entry % 6 the number
        // of extra 4-byte words. Entry 15 gives channel set 2 and 3 words, so 12 extra bytes.
        const int channelSet = entry / 6, extra = (entry % 6) * 4;
        const int stride = 64;
        // Each 64-byte input vertex is 16 floats. The copied data starts at byte 24 and is at most
        // 20 bytes long, so it ends at 44, exactly where the tangent begins; the tangent ends at
        // 60, inside the stride.
        const std::vector<float> input = RandomFloats(rnd, vertices * stride / 4);
        const char* base = reinterpret_cast<const char*>(input.data());
        const size_t outSize = size_t(vertices) * VertexStreamOutputSize(channelSet, extra);
        GuardedBuffer outP(outSize), outS(outSize);
        p.transformVertexStream[entry](base, base + vertices * stride, base + 24, m, outP.data(), stride,
                                       base + 44);
        s.transformVertexStream[entry](base, base + vertices * stride, base + 24, m, outS.data(), stride,
                                       base + 44);
        // The vectors include the guard bytes, so the builds must also agree on what lies past the
        // last vertex.
        EXPECT_EQ(outP.bytes, outS.bytes);
    }

    for (int member = 0; member < 3; ++member)
    {
        SCOPED_TRACE(::testing::Message() << "sprite member " << member);
        const std::vector<float> input = RandomFloats(rnd, vertices * 5);
        // An input vertex is 5 floats, position and uv. The output is 24 bytes for position,
        // colour and uv, 36 with a normal and 52 with a tangent too.
        const size_t outSize = size_t(vertices) * (member == 0 ? 24 : member == 1 ? 36 : 52);
        GuardedBuffer outP(outSize), outS(outSize);
        p.transformSpriteVertices[member](input.data(), input.data() + input.size(), m, outP.data(),
                                          0x11223344u);
        s.transformSpriteVertices[member](input.data(), input.data() + input.size(), m, outS.data(),
                                          0x11223344u);
        EXPECT_EQ(outP.bytes, outS.bytes);
    }

    std::vector<Matrix4x4f> bones(6);
    for (Matrix4x4f& bone : bones)
        bone = RandomMatrix(rnd);
    for (int member = 0; member < 9; ++member)
    {
        SCOPED_TRACE(::testing::Message() << "skinning member " << member + 1);
        const int size = SkinVertexSize(member);
        const std::vector<float> input = RandomFloats(rnd, vertices * size / 4);
        // The last argument matches the size of the bones array, so no index reaches past it.
        const std::vector<uint8_t> influences = MakeInfluences(rnd, SkinBones(member), vertices, 6);
        GuardedBuffer outP(size_t(vertices) * size), outS(size_t(vertices) * size);
        p.skinVertices[member](bones.data(), input.data(), input.data() + input.size(), influences.data(),
                               outP.data());
        s.skinVertices[member](bones.data(), input.data(), input.data() + input.size(), influences.data(),
                               outS.data());
        EXPECT_EQ(outP.bytes, outS.bytes);
    }
}

TEST(VectorKernels, TransformVertexStreamLayouts)
{
    // Input vertex: position, normal, uv, 8 bytes of other data, tangent.
    struct InVertex
    {
        Vector3f position;
        Vector3f normal;
        float uv[2];
        float other[2];
        Vector4f tangent;
    };
    const InVertex input[2] = {
        {Vector3f(1, 2, 3), Vector3f(0, 1, 0), {0.25f, 0.75f}, {-5, -6}, Vector4f(1, 0, 0, -1)},
        {Vector3f(-1, 0, 4), Vector3f(0, 0, 1), {0.5f, 0.125f}, {-7, -8}, Vector4f(0, 1, 0, 1)},
    };
    Matrix4x4f m;
    // Scale 2 and then the offset: position (1, 2, 3) becomes (12, 24, 36). These values are exact
    // in float, so the checks below can use equality.
    m.SetPositionRotationScale(Vector3f(10, 20, 30), Quaternionf::Identity(), Vector3f(2, 2, 2));
    const char* base = reinterpret_cast<const char*>(input);

    for (const VectorKernelSet* set : AllSets())
    {
        SCOPED_TRACE(set->name);
        for (int entry = 0; entry < kTransformVertexStreamCount; ++entry)
        {
            SCOPED_TRACE(::testing::Message() << "entry " << entry);
            const int channelSet = entry / 6, extra = (entry % 6) * 4;
            const int outStride = VertexStreamOutputSize(channelSet, extra);
            GuardedBuffer out(2 * outStride);
            set->transformVertexStream[entry](base, base + sizeof(input), base + offsetof(InVertex, uv), m,
                                              out.data(), sizeof(InVertex),
                                              base + offsetof(InVertex, tangent));
            EXPECT_TRUE(out.GuardIntact());
            for (int v = 0; v < 2; ++v)
            {
                const size_t o = size_t(v) * outStride;
                // Output vertices are packed without padding, so vertex v starts at v * outStride.
                // From here offset walks through the fields in the order the kernel writes them.
                EXPECT_EQ(Read<Vector3f>(out, o), m.MultiplyPoint3(input[v].position));
                size_t offset = o + 12;
                if (channelSet >= 1)
                {
                    // Scale 2 doubles the normal's length: not renormalised.
                    EXPECT_EQ(Read<Vector3f>(out, offset), input[v].normal * 2.0f);
                    offset += 12;
                }
                // The extra bytes are copied as they are, not transformed. There can be up to 20
                // of them, so the longer copies run on past uv into the fields that follow it.
                EXPECT_EQ(std::memcmp(out.bytes.data() + offset, input[v].uv, extra), 0);
                offset += extra;
                if (channelSet == 2)
                {
                    const Vector4f t = Read<Vector4f>(out, offset);
                    EXPECT_EQ(Vector3f(t.x, t.y, t.z),
                              Vector3f(input[v].tangent.x, input[v].tangent.y, input[v].tangent.z) * 2.0f);
                    EXPECT_EQ(t.w, input[v].tangent.w); // w copied, -1 stays -1
                }
            }
        }
    }
}

// Begin and end are the same pointer, so there are no vertices. The output has size 0, and a
// kernel that stored even one vertex before testing for the end would hit the canary bytes.
TEST(VectorKernels, VertexRoutinesWithNoElementsTouchNothing)
{
    const float input[16] = {};
    const Matrix4x4f m = Identity4();
    const std::vector<Matrix4x4f> bones(1, Identity4());
    const int32_t influences[8] = {};
    for (const VectorKernelSet* set : AllSets())
    {
        SCOPED_TRACE(set->name);
        GuardedBuffer out(0);
        for (int entry = 0; entry < kTransformVertexStreamCount; ++entry)
            set->transformVertexStream[entry](input, input, input, m, out.data(), 64, input);
        for (int member = 0; member < 3; ++member)
            set->transformSpriteVertices[member](input, input, m, out.data(), 0xFFFFFFFFu);
        for (int member = 0; member < 9; ++member)
            set->skinVertices[member](bones.data(), input, input, influences, out.data());
        EXPECT_TRUE(out.Untouched());
    }
}

TEST(VectorKernels, TransformSpriteVertices)
{
    struct SpriteVertex
    {
        Vector3f position;
        float uv[2];
    };
    const SpriteVertex input[3] = {
        {Vector3f(0, 0, 0), {0, 0}}, {Vector3f(1, 0, 0), {1, 0}}, {Vector3f(1, 2, 0), {1, 1}}};
    Matrix4x4f m;
    m.SetPositionRotation(Vector3f(5, 6, 7), EulerToQuaternion(Vector3f(0, 0, Math::kHalfPi)));
    const uint32_t color = 0xAABBCCDDu;
    // Output bytes per vertex by member: 24 is position, colour and uv; 36 adds a normal after the
    // position; 52 adds a tangent at the end.
    const int strides[3] = {24, 36, 52};
    for (const VectorKernelSet* set : AllSets())
    {
        SCOPED_TRACE(set->name);
        for (int member = 0; member < 3; ++member)
        {
            SCOPED_TRACE(::testing::Message() << "member " << member);
            GuardedBuffer out(3 * strides[member]);
            set->transformSpriteVertices[member](input, input + 3, m, out.data(), color);
            EXPECT_TRUE(out.GuardIntact());
            for (int v = 0; v < 3; ++v)
            {
                size_t o = size_t(v) * strides[member];
                // The kernel adds the translation first: rounding may differ.
                EXPECT_TRUE(VectorNear(Read<Vector3f>(out, o), m.MultiplyPoint3(input[v].position), 1e-6f));
                o += 12;
                if (member >= 1)
                {
                    // Sprite input carries no normal. The kernel writes the same one for the whole
                    // batch, the negated Z axis of the matrix.
                    EXPECT_EQ(Read<Vector3f>(out, o), -m.GetAxisZ());
                    o += 12;
                }
                EXPECT_EQ(Read<uint32_t>(out, o), color);
                EXPECT_EQ(Read<float>(out, o + 4), input[v].uv[0]);
                EXPECT_EQ(Read<float>(out, o + 8), input[v].uv[1]);
                o += 12;
                if (member == 2)
                {
                    // The tangent is not in the input either: it is the matrix X axis, with w
                    // fixed at -1.
                    const Vector4f t = Read<Vector4f>(out, o);
                    EXPECT_EQ(Vector3f(t.x, t.y, t.z), m.GetAxisX());
                    EXPECT_EQ(t.w, -1.0f);
                }
            }
        }
    }
}

TEST(VectorKernels, SkinVertices)
{
    Matrix4x4f bones[3];
    // Bones 0 and 1 only move points, so normals pass through them unchanged. Bone 2 scales by 3
    // and then adds (1, 1, 1).
    bones[0].SetTranslate(Vector3f(4, 0, 0));
    bones[1].SetTranslate(Vector3f(0, 4, 0));
    bones[2].SetPositionRotationScale(Vector3f(1, 1, 1), Quaternionf::Identity(), Vector3f(3, 3, 3));

    struct Vertex
    {
        Vector3f position;
        Vector3f normal;
        Vector4f tangent;
    };
    const Vertex origin = {Vector3f(0, 0, 0), Vector3f(0, 0, 1), Vector4f(1, 0, 0, -1)};

    for (const VectorKernelSet* set : AllSets())
    {
        SCOPED_TRACE(set->name);
        // Weights (0.25, 0.75) on bones moved by (4, 0, 0) and (0, 4, 0).
        const BoneInfluence2 two = {{0.25f, 0.75f}, {0, 1}};
        Vertex out;
        // Member 5 is two bones with position, normal and tangent. The position is 0.25 * (4, 0,
        // 0) + 0.75 * (0, 4, 0) = (1, 3, 0). The tangent's w is carried over, not blended.
        set->skinVertices[5](bones, &origin, &origin + 1, &two, &out);
        EXPECT_TRUE(VectorNear(out.position, Vector3f(1, 3, 0), 0.0f));
        EXPECT_EQ(out.normal, Vector3f(0, 0, 1));
        EXPECT_EQ(out.tangent.w, -1.0f);

        // Weights summing to 2 double the position (not renormalised).
        const Vertex one = {Vector3f(1, 2, 3), Vector3f(0, 1, 0), Vector4f(0, 0, 1, -1)};
        const BoneInfluence2 doubled = {{1.0f, 1.0f}, {2, 2}};
        // Bone 2 takes (1, 2, 3) to (4, 7, 10), and two weights of 1 make that (8, 14, 20). The
        // normal (0, 1, 0) becomes (0, 3, 0) and then (0, 6, 0).
        set->skinVertices[5](bones, &one, &one + 1, &doubled, &out);
        EXPECT_TRUE(VectorNear(out.position, bones[2].MultiplyPoint3(one.position) * 2.0f, 1e-6f));
        EXPECT_TRUE(VectorNear(out.normal, Vector3f(0, 6, 0), 1e-6f));

        // Four bones with one weight each equal to the one-bone member.
        const BoneInfluence four = {{0, 0, 1, 0}, {0, 1, 2, 0}};
        const int32_t single = 2;
        Vertex viaFour, viaOne;
        // Only bone 2 has weight, so the three zero-weight bones must add nothing at all: the
        // results are compared with zero tolerance.
        set->skinVertices[8](bones, &one, &one + 1, &four, &viaFour);
        set->skinVertices[2](bones, &one, &one + 1, &single, &viaOne);
        EXPECT_TRUE(VectorNear(viaFour.position, viaOne.position, 0.0f));
        EXPECT_TRUE(VectorNear(viaOne.position, Vector3f(4, 7, 10), 0.0f));
        EXPECT_EQ(viaOne.tangent.w, -1.0f);
        EXPECT_TRUE(VectorNear(Vector3f(viaOne.tangent.x, viaOne.tangent.y, viaOne.tangent.z),
                               Vector3f(0, 0, 3), 0.0f));

        // Packed layouts end exactly: nothing written past the last vertex.
        for (int member = 0; member < 9; ++member)
        {
            SCOPED_TRACE(::testing::Message() << "member " << member + 1);
            const int size = SkinVertexSize(member);
            // Three vertices of ones, as only the guard bytes are checked. For size 40 that is 3 *
            // 40 / 4 = 30 floats.
            std::vector<float> input(3 * size / 4, 1.0f);
            TestRandom rnd;
            const std::vector<uint8_t> influences = MakeInfluences(rnd, SkinBones(member), 3, 3);
            GuardedBuffer guarded(3 * size);
            set->skinVertices[member](bones, input.data(), input.data() + input.size(), influences.data(),
                                      guarded.data());
            EXPECT_TRUE(guarded.GuardIntact());
        }
    }
}

// The output stores spill into the next vertex, so skinning in place (or into
// any overlapping output) would corrupt input not yet read: it is refused and
// the buffer is left as it was.
TEST(VectorKernels, SkinningRefusesAnOutputOverlappingTheInput)
{
    Matrix4x4f bones[4];
    for (int i = 0; i < 4; ++i)
        bones[i].SetTranslate(Vector3f(float(i + 1), 0, 0));
    for (const VectorKernelSet* set : AllSets())
    {
        SCOPED_TRACE(set->name);
        for (int member = 0; member < 9; ++member)
        {
            SCOPED_TRACE(::testing::Message() << "member " << member + 1);
            const int size = SkinVertexSize(member);
            TestRandom rnd;
            const std::vector<uint8_t> influences = MakeInfluences(rnd, SkinBones(member), 4, 3);
            // Three vertices with room for one more on either side.
            std::vector<float> buffer = RandomFloats(rnd, 5 * size / 4);
            // The input starts one vertex into the buffer, so a shift of one vertex either way
            // still points inside it, even for a kernel that failed to refuse.
            float* input = buffer.data() + size / 4;
            // Byte offsets of the output from the input: the same place, one vertex before or
            // after, and one float before or after. With three vertices each of them leaves some
            // overlap. At size 24 a shift of +24 puts input bytes 24 to 95 against output bytes 48
            // to 119.
            const int shifts[] = {0, -size, size, -4, 4};
            for (int shift : shifts)
            {
                SCOPED_TRACE(::testing::Message() << "output shifted by " << shift << " bytes");
                // The copy covers the spare vertices too, so a partial write outside the input
                // range is also caught.
                const std::vector<float> before = buffer;
                LogCapture capture;
                set->skinVertices[member](bones, input, input + 3 * size / 4, influences.data(),
                                          reinterpret_cast<char*>(input) + shift);
                EXPECT_TRUE(capture.Contains("must not overlap")) << capture.Text();
                EXPECT_EQ(std::memcmp(buffer.data(), before.data(), buffer.size() * sizeof(float)), 0);
            }
            // Right next to the input is no overlap.
            LogCapture capture;
            // Two vertices here, not three, so that the output fits behind the input: the input
            // takes vertices 1 and 2 of the buffer, the output 3 and 4.
            set->skinVertices[member](bones, input, input + 2 * size / 4, influences.data(),
                                      input + 2 * size / 4);
            EXPECT_EQ(capture.Entries().size(), 0u) << capture.Text();
        }
    }
}

TEST(VectorKernels, FreeFunctionsUseAKernelSet)
{
    TestRandom rnd;
    const Matrix4x4f a = RandomMatrix(rnd), b = RandomMatrix(rnd);
    Matrix4x4f viaFunction, viaSet;
    MultiplyMatrices4x4(&a, &b, &viaFunction);
    kPortableVectorKernels.multiplyMatrices(&a, &b, &viaSet);
    // This holds whichever set the free function uses, because the SSE build has to match the
    // portable one bit for bit.
    EXPECT_EQ(std::memcmp(&viaFunction, &viaSet, sizeof(viaSet)), 0);

    Matrix4x4f t = a;
    TransposeMatrix4x4(&t, &t);
    EXPECT_EQ(t.Get(1, 0), a.Get(0, 1));

    const Vector3f p(1, 2, 3);
    Vector3f out;
    // Entry 0 writes positions only and copies no extra bytes, so null is passed for the extra
    // data and the tangents. The stride of 12 is one bare position.
    TransformVertexStreamTable[0](&p, &p + 1, nullptr, a, &out, 12, nullptr);
    EXPECT_TRUE(VectorNear(out, a.MultiplyPoint3(p), 1e-5f));
}
