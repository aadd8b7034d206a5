/*
 * Samples hand-made clips at given times and checks the values, how many streamed frames were read
 * and how damaged data are handled. MakeClip packs the three kinds of curve into one clip, and the
 * output lists them in the order streamed, dense, constant. A Sampler keeps its clip memory
 * between calls of At, so repeated calls on one sampler show how the key cache moves, while a new
 * sampler starts from the first frame.
 */
#include "Runtime/Kinetra/ClipSampling.h"
#include "Tests/Runtime/Kinetra/KinetraTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace ClipSamplingTests
{

using namespace kinetra;
using kinetra_test::Blob;

namespace
{
uint32_t Word(float f)
{
    uint32_t w;
    std::memcpy(&w, &f, sizeof(w));
    return w;
}

// One cubic for one curve, highest power first: with u as the time since the frame, the value is a
// u^3 + b u^2 + c u + d. The key 0, 0, 2, 1 is therefore 2u + 1.
struct Key
{
    uint32_t curve;
    float a, b, c, d;
};
// A frame without keys is valid and serves as the closing frame.
struct Frame
{
    float time;
    std::vector<Key> keys;
};

// A frame takes 2 words, time and key count, plus 5 for each key. After a first frame with one key
// the next one starts at word 7 and has its key count at word 8.
std::vector<uint32_t> Stream(const std::vector<Frame>& frames)
{
    std::vector<uint32_t> words;
    for (const Frame& f : frames)
    {
        words.push_back(Word(f.time));
        words.push_back((uint32_t)f.keys.size());
        for (const Key& k : f.keys)
            for (uint32_t w : {k.curve, Word(k.a), Word(k.b), Word(k.c), Word(k.d)})
                words.push_back(w);
    }
    return words;
}

// streamed curves, dense (frames x curves at rate, begin 0), constants.
Clip* MakeClip(Blob& b, uint32_t streamedCount, const std::vector<Frame>& frames, int32_t denseFrames,
               uint32_t denseCurves, float rate, const std::vector<float>& samples,
               const std::vector<float>& constants)
{
    Clip* clip = b.New<Clip>();
    b.Fill(clip->m_StreamedClip.data, Stream(frames));
    clip->m_StreamedClip.curveCount = streamedCount;
    clip->m_DenseClip.m_FrameCount = denseFrames;
    clip->m_DenseClip.m_CurveCount = denseCurves;
    clip->m_DenseClip.m_SampleRate = rate;
    // Samples go frame by frame: with 2 curves, 0, 10, 1, 11 holds both curves of frame 0 and then
    // both of frame 1.
    b.Fill(clip->m_DenseClip.m_SampleArray, samples);
    b.Fill(clip->m_ConstantClip.data, constants);
    return clip;
}

// Keeps a reference to the clip, which must outlive it.
struct Sampler
{
    memory::ChainedAllocator allocator;
    ClipMemory* memory;
    ClipOutput* output;
    const Clip& clip;
    explicit Sampler(const Clip& c) : clip(c)
    {
        // The count covers all three kinds of curve, so the output has room for every value of the
        // clip.
        const uint32_t total = GetClipCurveCount(c);
        memory = CreateClipMemory(c, total, allocator);
        output = CreateClipOutput(total, allocator);
    }
    std::vector<float> At(float t)
    {
        EvaluateClip(clip, t, *memory, *output);
        return std::vector<float>(output->m_Values, output->m_Values + output->m_Count);
    }
};
} // namespace

TEST(ClipSampling, StreamedDenseAndConstantCurvesAtTimes)
{
    Blob b;
    // Streamed: curve 0 = 2t + 1 from 0; curve 1 = t^2 from 0, then 5 from
    // 1.5; closing frame at 10. Dense: 3 frames of 2 curves at rate 10.
    // Constants: 4 and 8.
    Clip* clip =
        MakeClip(b, 2, {{0, {{0, 0, 0, 2, 1}, {1, 0, 1, 0, 0}}}, {1.5f, {{1, 0, 0, 0, 5}}}, {10, {}}}, 3, 2,
                 10, {0, 10, 1, 11, 2, 12}, {4, 8});
    struct Case
    {
        float t;
        std::vector<float> expected;
    };
    const Case cases[] = {
        {0.0f, {1, 0, 0, 10, 4, 8}},
        {0.25f, {1.5f, 0.0625f, 2, 12, 4, 8}},
        {0.15f, {1.3f, 0.0225f, 1.5f, 11.5f, 4, 8}},
        {0.05f, {1.1f, 0.0025f, 0.5f, 10.5f, 4, 8}},
        {0.5f, {2, 0.25f, 2, 12, 4, 8}},
        {1.0f, {3, 1, 2, 12, 4, 8}},
        {2.0f, {5, 5, 2, 12, 4, 8}},
        {5.0f, {11, 5, 2, 12, 4, 8}},
    };
    for (const Case& c : cases)
    {
        // A new sampler for each time keeps a result from depending on the time sampled before it.
        Sampler fresh(*clip);
        const std::vector<float> values = fresh.At(c.t);
        ASSERT_EQ(values.size(), c.expected.size());
        for (size_t k = 0; k < values.size(); ++k)
        {
            EXPECT_NEAR(values[k], c.expected[k], 1e-5f) << "t " << c.t << " curve " << k;
            EXPECT_NEAR(EvaluateClipCurve(*clip, c.t, *fresh.memory, (uint32_t)k), c.expected[k], 1e-5f)
                << "t " << c.t << " curve " << k;
        }
    }
    Sampler before(*clip);
    EXPECT_EQ(before.At(-1.0f)[2], 0.0f) << "dense before its first frame gives frame 0";
    EXPECT_EQ(before.At(-1.0f)[3], 10.0f);
    // The clip has curves 0 to 5, so 6 is the first index past the end.
    EXPECT_EQ(EvaluateClipCurve(*clip, 0, *before.memory, 6), 0.0f) << "no such curve";
}

TEST(ClipSampling, ForwardSamplesReadOnlyNewFramesAndBackwardSeeksRestart)
{
    Blob b;
    Clip* clip =
        MakeClip(b, 1, {{0, {{0, 0, 0, 2, 1}}}, {1.5f, {{0, 0, 0, 0, 5}}}, {3, {{0, 0, 0, 1, 0}}}, {10, {}}},
                 0, 0, 0, {}, {});
    Sampler s(*clip);
    // The frames at 0 and 1.5 are passed on the way to 2, hence the count of 2 below.
    EXPECT_NEAR(s.At(2.0f)[0], 5.0f, 1e-6f);
    const uint64_t read = s.memory->m_FramesRead;
    EXPECT_EQ(read, 2u);
    s.At(2.0f);
    EXPECT_EQ(s.memory->m_FramesRead, read) << "the same time reads nothing";
    // The key at 3 has slope 1 and counts time from its own frame, so 3.5 gives 0.5.
    EXPECT_NEAR(s.At(3.5f)[0], 0.5f, 1e-6f);
    EXPECT_EQ(s.memory->m_FramesRead, read + 1) << "forward reads only the frame passed";

    const float backward = s.At(1.0f)[0];
    Sampler fresh(*clip);
    // Exact equality is expected, because after a restart the same keys are evaluated at the same
    // time as in a new sampler.
    EXPECT_EQ(backward, fresh.At(1.0f)[0]);
    EXPECT_NEAR(backward, 3.0f, 1e-6f);
}

TEST(ClipSampling, ClipsWithoutStreamedCurvesHaveNoKeyCache)
{
    Blob b;
    Clip* clip = MakeClip(b, 0, {}, 0, 0, 0, {}, {1, 2, 3});
    Sampler s(*clip);
    EXPECT_EQ(s.memory->m_Cache, nullptr);
    EXPECT_EQ(s.At(0.5f), (std::vector<float>{1, 2, 3}));
}

// Constants are checked when read; these are the faults the sampler still
// guards against when it is handed one that was not.
TEST(ClipSampling, UncheckedDamageIsGuarded)
{
    Blob b;
    struct Case
    {
        const char* name;
        Clip* clip;
        float t;
        std::vector<float> expected;
    };
    // In order: the last key simply runs on, giving 2 x 100 + 1 = 201; a frame cut short is not
    // applied, so the 7 of the first frame stays; a key for an unknown curve is skipped but the
    // key after it still counts; unusable dense data give 0 for each dense curve.
    const Case cases[] = {
        // The data end before a frame later than the sampled time.
        {"no closing frame", MakeClip(b, 1, {{0, {{0, 0, 0, 2, 1}}}}, 0, 0, 0, {}, {}), 100.0f, {201}},
        // A frame announces more keys than the data hold.
        {"frame cut short",
         [&]
         {
             Clip* c = MakeClip(b, 1, {{0, {{0, 0, 0, 0, 7}}}, {1, {{0, 0, 0, 0, 9}}}}, 0, 0, 0, {}, {});
             // Word 8 is the key count of the second frame, raised from 1 to 50.
             c->m_StreamedClip.data[8] = 50;
             return c;
         }(),
         5.0f,
         {7}},
        {"key names a curve beyond the streamed count",
         MakeClip(b, 1, {{0, {{3, 0, 0, 0, 9}, {0, 0, 0, 0, 4}}}, {10, {}}}, 0, 0, 0, {}, {}),
         1.0f,
         {4}},
        {"dense clip without frames", MakeClip(b, 0, {}, 0, 2, 10, {}, {}), 0.3f, {0, 0}},
        {"dense samples fewer than frames x curves", MakeClip(b, 0, {}, 3, 2, 10, {1, 2}, {}), 0.3f, {0, 0}},
    };
    for (const Case& c : cases)
    {
        Sampler s(*c.clip);
        EXPECT_EQ(s.At(c.t), c.expected) << c.name;
        EXPECT_LE(s.memory->m_Position, c.clip->m_StreamedClip.data.size()) << c.name;
    }
}

TEST(ClipSampling, MemoryAndOutputGiveEveryAllocationBack)
{
    // Counts live blocks. The size is rounded up to a multiple of 16, as aligned_alloc expects, so
    // 20 bytes become 32; the requested alignment is ignored and every block gets 16.
    struct Counting final : memory::Allocator
    {
        int live = 0;
        void* Allocate(size_t size, size_t) override
        {
            ++live;
            return std::aligned_alloc(16, (size + 15) / 16 * 16);
        }
        void Deallocate(void* p) override
        {
            --live;
            std::free(p);
        }
    } counting;
    Blob b;
    // One curve of each kind; the streamed one matters, since without it there would be no key
    // cache to give back.
    Clip* clip = MakeClip(b, 1, {{0, {{0, 0, 0, 0, 1}}}, {10, {}}}, 1, 1, 1, {2}, {3});
    ClipMemory* memory = CreateClipMemory(*clip, 3, counting);
    ClipOutput* output = CreateClipOutput(3, counting);
    EXPECT_EQ(counting.live, 4);
    DestroyClipMemory(memory, counting);
    DestroyClipOutput(output, counting);
    EXPECT_EQ(counting.live, 0);
}
} // namespace ClipSamplingTests
