// Root motion of one clip, with expected values worked out by hand: the clip
// moves its motion transform linearly from (0, 0, 0) at time 0 to (1, 0.5, 0)
// at time 1 without turning, so a motion from normalised time a to b is
// (b - a, (b - a) / 2, 0) and a crossing of the loop adds the whole clip.
#include "Runtime/Kinetra/NameID.h"
#include "Runtime/Kinetra/RootMotion.h"
#include "Tests/Runtime/Kinetra/KinetraTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace RootMotionTests
{

namespace
{
using namespace kinetra;
using kinetra_test::Blob;

// Owns a clip, its sampling memory and the allocator behind that memory. Tests change flags on the
// clip after construction and before Run, which reads them on every call.
struct MotionClip
{
    Blob blob;
    ClipMuscleConstant* clip = nullptr;
    ClipMemory* memory = nullptr;
    memory::ChainedAllocator scratch{4096};

    // Seven dense curves (MotionT.xyz, MotionQ.xyzw) over two frames at one
    // frame per second; rotation frames are given as (x, y, z, w).
    explicit MotionClip(float4 endRotation = {0, 0, 0, 1}, bool withMotion = true)
    {
        clip = blob.New<ClipMuscleConstant>();
        Clip* data = blob.New<Clip>();
        // Without motion the dense clip stays empty and the index array keeps its defaults, so no
        // motion curve is mapped to data.
        if (withMotion)
        {
            data->m_DenseClip.m_FrameCount = 2;
            data->m_DenseClip.m_CurveCount = 7;
            data->m_DenseClip.m_SampleRate = 1;
            // Samples are stored frame by frame, seven floats each: position first, then rotation.
            // The first frame is the origin with the identity rotation, the second the end pose.
            blob.Fill(data->m_DenseClip.m_SampleArray,
                      std::vector<float>{0, 0, 0, 0, 0, 0, 1, 1, 0.5f, 0, endRotation.x, endRotation.y,
                                         endRotation.z, endRotation.w});
            // Motion curve k reads dense curve k: 0 to 2 are the position, 3 to 6 the rotation.
            for (int32_t k = 0; k < 7; ++k)
                clip->m_IndexArray[k] = k;
        }
        clip->m_Clip.Set(data);
        clip->m_StartTime = 0;
        clip->m_StopTime = 1;
        clip->m_LoopTime = true;
        clip->m_KeepOriginalPositionY = false;
        // Must match the position in the last frame, since a loop crossing takes the clip's whole
        // movement from the stored start and stop and not from the samples.
        clip->m_MotionStopX.t = {1, 0.5f, 0, 0};
        // Created after the curves are filled in, because the curve count is taken from the clip
        // data.
        memory = CreateClipMemory(*data, GetClipCurveCount(*data), scratch);
    }

    // The clip runs from 0 to 1 second, so normalised times and seconds are the same numbers here.
    // Each call fills a fresh output, while the sampling memory carries over between calls.
    RootMotionOutput Run(float previous, float time, bool reverse = false)
    {
        ClipTimeInput input;
        input.m_PreviousTime = previous;
        input.m_Time = time;
        input.m_Reverse = reverse;
        RootMotionOutput out;
        ComputeGenericRootMotion(*clip, input, out, *memory);
        return out;
    }
};

// A tolerance of 0 asks for equal values, used where the result should be set outright and not
// computed. The label tells which check failed.
void ExpectNear(const float4& actual, const float4& expected, float tolerance, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
    EXPECT_NEAR(actual.w, expected.w, tolerance) << what;
}

TEST(ClipRootMotion, DeltaAcrossTheLoopReversedAndDirect)
{
    // In a looping clip a step of more than half the length counts as a crossing. From 0.9 to 0.1
    // is therefore 0.1 + 0.1 = 0.2 forward, not -0.8, while a step of exactly 0.5 is taken as it
    // is. Without looping, 1.7 is clamped to 1, so 0.5 to 1.7 moves by 0.5.
    struct Case
    {
        const char* name;
        bool loop, reverse;
        float previous, time;
        float4 dx;
    } cases[] = {
        {"forward across the end: 0.1 to the end, start to 0.1", true, false, 0.9f, 0.1f, {0.2f, 0.1f, 0, 0}},
        {"reversed across the start", true, true, 0.9f, 0.1f, {-0.2f, -0.1f, 0, 0}},
        {"exactly half a loop is no crossing", true, false, 0.25f, 0.75f, {0.5f, 0.25f, 0, 0}},
        {"exactly half a loop back", true, false, 0.75f, 0.25f, {-0.5f, -0.25f, 0, 0}},
        {"no loop: the direct difference", false, false, 0.1f, 0.9f, {0.8f, 0.4f, 0, 0}},
        {"no loop past the end clamps", false, false, 0.5f, 1.7f, {0.5f, 0.25f, 0, 0}},
        {"equal times: identity", true, false, 0.4f, 0.4f, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        // A new clip for each case keeps the loop flag and the sampling memory of one case out of
        // the next.
        MotionClip m;
        m.clip->m_LoopTime = c.loop;
        const RootMotionOutput out = m.Run(c.previous, c.time, c.reverse);
        ExpectNear(out.m_DX.t, c.dx, 1e-5f, c.name);
        ExpectNear(out.m_DX.q, {0, 0, 0, 1}, 1e-6f, c.name);
        ExpectNear(out.m_DX.s, {1, 1, 1, 1}, 0, c.name);
    }
}

TEST(ClipRootMotion, ClipTimeOfStateTimes)
{
    // The last two fields are the expected normalised time and clip time, tied by start + n *
    // (stop - start). In the second row that is 1 - 0.25 * 2 = 0.5; in the reversed one n is 1 -
    // 0.25 = 0.75, hence 1.5. Without looping n is held between 0 and 1.
    struct Case
    {
        bool loop, reverse;
        float time, start, stop, cycle;
        float n, clipTime;
    } cases[] = {
        {true, false, -0.25f, 0, 1, 0, -0.25f, -0.25f}, // keeps the sign: before the start
        {true, false, -0.25f, 1, 3, 0, -0.25f, 0.5f},
        {true, false, 1.0f, 0, 2, 0, 0, 0},            // a whole loop samples the start
        {true, false, 0.5f, 0, 2, 0.25f, 0.75f, 1.5f}, // cycle offset
        {true, true, 0.25f, 0, 2, 0, 0.75f, 1.5f},     // reversed: 1 - n
        {false, false, 1.7f, 0, 2, 0, 1, 2},
        {false, false, -0.3f, 1, 2, 0, 0, 1},
    };
    for (const Case& c : cases)
    {
        // No case expects 99, so a call that failed to write the normalised time would show up.
        float n = 99;
        const float clipTime = ComputeClipTime(c.loop, c.reverse, n, c.time, c.start, c.stop, c.cycle);
        EXPECT_FLOAT_EQ(n, c.n) << c.time;
        EXPECT_FLOAT_EQ(clipTime, c.clipTime) << c.time;
    }
}

TEST(ClipRootMotion, OrientationOffsets)
{
    MotionClip quarter;
    // With looping on, 0.1 to 0.9 would count as a step back across the start. Turning it off
    // makes the delta the plain 0.8 of the clip.
    quarter.clip->m_LoopTime = false;
    quarter.clip->m_OrientationOffsetY = 90;
    RootMotionOutput out = quarter.Run(0.1f, 0.9f);
    // Offsets turn the motion frame, not the positions: (0.8, 0.4, 0) seen
    // from a frame turned a quarter about +Y is (0, 0.4, 0.8).
    ExpectNear(out.m_MotionX.q, {0, 0.70710678f, 0, 0.70710678f}, 1e-6f, "quarter turn");
    ExpectNear(out.m_DX.t, {0, 0.4f, 0.8f, 0}, 1e-5f, "delta in the turned frame");
    ExpectNear(out.m_MotionX.t, {0.9f, 0.45f, 0, 0}, 1e-5f, "positions not rotated");

    MotionClip half;
    half.clip->m_OrientationOffsetY = 180;
    out = half.Run(0.1f, 0.2f);
    // The half angle is clamped to 1.5707954: nearly, not exactly, half a turn.
    EXPECT_NEAR(out.m_MotionX.q.y, 1.0f, 1e-6f);
    // An exact half turn would have w = 0. The clamped half angle leaves a tiny positive w, about
    // 1e-6, so the sign of the quaternion stays settled.
    EXPECT_GT(out.m_MotionX.q.w, 0.0f);
    EXPECT_LT(out.m_MotionX.q.w, 2e-6f);
    // Turning the other way negates only y; the cosine in w is the same for both directions.
    ExpectNear(OrientationOffset(-90), {0, -0.70710678f, 0, 0.70710678f}, 1e-6f, "negative offset");
}

TEST(ClipRootMotion, KeepOriginalAndBakeFlags)
{
    MotionClip m;
    m.clip->m_Level = 0.1f;
    // The start pose differs from the expected one in height, x, z and facing, so each keep flag
    // has something to replace.
    m.clip->m_MotionStartX.t = {0.3f, 0.2f, 0.4f, 0};
    m.clip->m_MotionStartX.q = {0, 0.70710678f, 0, 0.70710678f};
    m.clip->m_KeepOriginalPositionY = true;
    m.clip->m_KeepOriginalPositionXZ = true;
    m.clip->m_KeepOriginalOrientation = true;
    // The level of 0.1 takes the place of the start's height 0.2, and the quarter turn is dropped
    // in favour of the orientation offset, here none.
    RootMotionOutput out = m.Run(0.1f, 0.2f);
    ExpectNear(out.m_MotionStartX.t, {0, 0.1f, 0, 0}, 1e-6f, "start at the level, x = z = 0");
    ExpectNear(out.m_MotionStartX.q, {0, 0, 0, 1}, 1e-6f, "start faces along the offset");

    MotionClip baked({0, 0.38268343f, 0, 0.92387953f}); // ends 45 degrees about Y
    baked.clip->m_LoopTime = false;
    out = baked.Run(0.1f, 0.9f);
    // First confirms that the clip really turns and rises; otherwise the zeros expected after
    // baking would hold for any clip.
    EXPECT_GT(std::fabs(out.m_DX.q.y), 0.1f);
    EXPECT_NE(out.m_DX.t.y, 0.0f);
    // Baked parts stay in the pose and leave the root delta. The same clip runs again with more
    // flags each time, and x must survive until the XZ flag is set too, which shows that the flags
    // act separately.
    baked.clip->m_LoopBlendOrientation = true;
    baked.clip->m_LoopBlendPositionY = true;
    out = baked.Run(0.1f, 0.9f);
    ExpectNear(out.m_DX.q, {0, 0, 0, 1}, 0, "orientation baked");
    EXPECT_EQ(out.m_DX.t.y, 0.0f);
    EXPECT_NE(out.m_DX.t.x, 0.0f);
    baked.clip->m_LoopBlendPositionXZ = true;
    out = baked.Run(0.1f, 0.9f);
    EXPECT_EQ(out.m_DX.t.x, 0.0f);
    EXPECT_EQ(out.m_DX.t.z, 0.0f);
}

TEST(ClipRootMotion, ClipWithoutMotionCurvesLeavesStartAndStop)
{
    MotionClip m({0, 0, 0, 1}, false);
    RootMotionOutput out;
    // Marker values show which fields are written: the delta must be reset to the identity, while
    // the start must keep 5, 6, 7. Run cannot be used here because it makes its own output.
    out.m_MotionStartX.t = {5, 6, 7, 0};
    out.m_DX.t = {1, 1, 1, 0};
    ClipTimeInput input;
    input.m_PreviousTime = 0.1f;
    input.m_Time = 0.6f;
    ComputeGenericRootMotion(*m.clip, input, out, *m.memory);
    ExpectNear(out.m_DX.t, {0, 0, 0, 0}, 0, "identity delta");
    ExpectNear(out.m_MotionX.q, {0, 0, 0, 1}, 0, "identity motion");
    ExpectNear(out.m_MotionStartX.t, {5, 6, 7, 0}, 0, "start untouched");
}

TEST(BuiltInCurves, NamesAndLookupByHash)
{
    // The table is built before the first lookup in this test.
    BuildBuiltInCurveTable();
    // The slots lie mostly at group ends, where an offset error would show first: 6 closes the
    // seven motion curves, 13 the root, 41 the feet and hands. Slots 94 to 113 are the twenty left
    // hand finger curves, and the right hand ends twenty later at 133.
    struct Case
    {
        uint32_t slot;
        const char* name;
    } cases[] = {{0, "MotionT.x"},
                 {6, "MotionQ.w"},
                 {13, "RootQ.w"},
                 {14, "LeftFootT.x"},
                 {41, "RightHandQ.w"},
                 {42, "Spine Front-Back"},
                 {93, "Right Hand In-Out"},
                 {94, "LeftHand.Thumb.1 Stretched"},
                 {113, "LeftHand.Little.3 Stretched"},
                 {133, "RightHand.Little.3 Stretched"}};
    for (const Case& c : cases)
    {
        EXPECT_STREQ(GetBuiltInCurveName(c.slot), c.name);
        EXPECT_EQ(FindBuiltInCurve(ComputeNameID(c.name)), (int32_t)c.slot) << c.name;
    }
    // Goes from slot to name to hash and back. Two names with the same hash would also fail here,
    // since one lookup cannot return both slots.
    for (uint32_t slot = 0; slot < kBuiltinCurveCount; ++slot)
        EXPECT_EQ(FindBuiltInCurve(ComputeNameID(GetBuiltInCurveName(slot))), (int32_t)slot);
    EXPECT_EQ(FindBuiltInCurve(ComputeNameID("NotACurve")), -1);
}

// ---- motion derived from the root ----

xform At(float x, float y, float z, float4 q = {0, 0, 0, 1})
{
    xform r;
    r.t = {x, y, z, 0};
    r.q = q;
    return r;
}

// Holds the poses that go in and the motion that comes out, both indexed by the kDerived
// constants. Each input is a root followed by two feet.
struct Derive
{
    ClipMuscleConstant clip;
    RootAndFeet in[kDerivedCount];
    xform out[kDerivedCount];

    Derive()
    {
        clip.m_KeepOriginalPositionY = false;
        in[kDerivedStart] = {At(1, 2, 3), At(1, 0, 3), At(1, 0, 3)};
        in[kDerivedStop] = {At(2, 2, 5), At(2, 0, 5), At(2, 0, 5)};
        in[kDerivedPrevious] = {At(1.5f, 2.5f, 4), At(1.5f, 0, 4), At(1.5f, 0, 4)};
        // The feet differ in height here, 3 and 1, with the root between them at 2.4, so the test
        // of height from the feet can tell which of the three is used.
        in[kDerivedCurrent] = {At(1.6f, 2.4f, 4.2f), At(1.6f, 3.0f, 4.2f), At(1.6f, 1.0f, 4.2f)};
        in[kDerivedTarget] = in[kDerivedStop];
    }
    // Reads the inputs and writes the outputs separately, so a test can change one input or flag
    // and run again.
    void Run() { DeriveMotionFromRoot(clip, in, out); }
};

TEST(DerivedMotion, OptionsAgainstHandValues)
{
    // A root turned 60 degrees about Y and tilted 20 degrees about X keeps
    // only its turn: (0, sin 30, 0, cos 30).
    const float4 tilted = {0.5f * 0.17364818f, 0.5f * 0.98480775f, -0.5f * 0.17364818f,
                           0.8660254f * 0.98480775f};
    {
        Derive d;
        d.clip.m_Level = 0.25f;
        d.in[kDerivedCurrent].root.q = tilted;
        d.Run();
        // The height is the root's own 2.4 plus the level 0.25; x and z pass through unchanged.
        ExpectNear(d.out[kDerivedCurrent].t, {1.6f, 2.65f, 4.2f, 0}, 1e-6f, "level added");
        // Dropping x and z and normalising leaves y and w in the ratio 0.5 to 0.866, which is a
        // turn of 60 degrees.
        ExpectNear(d.out[kDerivedCurrent].q, {0, 0.5f, 0, 0.8660254f}, 1e-6f, "turn about Y only");
    }
    {
        Derive d;
        d.clip.m_Level = 0.25f;
        d.clip.m_KeepOriginalPositionY = true;
        d.clip.m_KeepOriginalPositionXZ = true;
        d.clip.m_KeepOriginalOrientation = true;
        d.in[kDerivedStart].root.q = {0, 0.70710678f, 0, 0.70710678f};
        d.Run();
        ExpectNear(d.out[kDerivedStart].t, {0, 0.25f, 0, 0}, 1e-6f, "start at the level, x = z = 0");
        ExpectNear(d.out[kDerivedStart].q, {0, 0, 0, 1}, 1e-6f, "start faces forward");
        // The start position is subtracted and the level put in: (2, 2, 5) - (1, 2, 3) gives x = 1
        // and z = 2, with height 0.25. The start's quarter turn does not rotate this offset.
        ExpectNear(d.out[kDerivedStop].t, {1, 0.25f, 2, 0}, 1e-6f, "stop offset by the start");
    }
    {
        Derive d;
        d.clip.m_OrientationOffsetY = 90;
        d.Run();
        ExpectNear(d.out[kDerivedPrevious].q, {0, 0.70710678f, 0, 0.70710678f}, 1e-6f, "quarter turn");
    }
    {
        Derive d;
        d.clip.m_HeightFromFeet = true;
        d.Run();
        // The height is the lowest of root and feet: min(2, 0, 0) = 0 at the start and min(2.4, 3,
        // 1) = 1 for the current pose. Lowering the root to 0.5 makes the root itself the lowest.
        EXPECT_FLOAT_EQ(d.out[kDerivedStart].t.y, 0.0f);   // feet below the root
        EXPECT_FLOAT_EQ(d.out[kDerivedCurrent].t.y, 1.0f); // the lower foot
        d.in[kDerivedCurrent].root.t.y = 0.5f;             // root below both feet
        d.Run();
        EXPECT_FLOAT_EQ(d.out[kDerivedCurrent].t.y, 0.5f);
    }
    {
        Derive d;
        // With orientation, height and ground position all baked, nothing is left to move, so the
        // later poses must equal the start exactly.
        d.clip.m_LoopBlendOrientation = d.clip.m_LoopBlendPositionY = d.clip.m_LoopBlendPositionXZ = true;
        // Tilting the current root makes its rotation differ from the start's, so the rotation
        // check below does not pass merely because the inputs agree.
        d.in[kDerivedCurrent].root.q = tilted;
        d.Run();
        for (int i = kDerivedStop; i < kDerivedCount; ++i)
        {
            ExpectNear(d.out[i].t, d.out[kDerivedStart].t, 0, "all baked: position");
            ExpectNear(d.out[i].q, d.out[kDerivedStart].q, 0, "all baked: rotation");
        }
    }
}
} // namespace
} // namespace RootMotionTests
