// Golden values of the parts that need no running engine: time wraps,
// compressed rotation curves, clip ranges and binding keys.
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/CompressedAnimationCurve.h"
#include "Runtime/Animation/LegacyCurveBinding.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Support/EngineClassesForTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Runs four parts of the animation code through direct calls and compares the results with fixed
// values: time wrapping, the compressed rotation curve, the numbering of binding keys, and the
// parsing of material attribute names. Most tests walk a table of cases and stream the case into
// the failure message, so one bad row does not hide the next. The compression tests build their
// input with CurveWithKeys, compress it, look at the packed fields and then read the curve back.
// Only the last test starts the engine classes, and it must shut them down again.
TEST(WrapAnimationTime, EveryModeAtAndAroundTheRangeEnds)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        // A plain int, so that a row can also pass a number that is none of the named modes, such
        // as 3.
        int mode;
        float t, start, end, expected;
    };
    // Loop keeps the remainder from the start: 1.25 in [0.5, 1] lies 0.75 past the start, less one
    // length of 0.5 leaves 0.25, giving 0.75. Ping-pong repeats after twice the length: 4.5 in [0,
    // 2] is 0.5 into the second round trip, while 2.5 is 0.5 back from the end, giving 1.5.
    const Case cases[] = {
        // Inside [start, end) every mode keeps the time.
        {kWrapModeDefault, 0.5f, 0, 2, 0.5f},
        {kWrapModeLoop, 0.0f, 0, 2, 0.0f},
        {kWrapModePingPong, 1.99f, 0, 2, 1.99f},
        // Clamping modes.
        {kWrapModeOnce, 2.0f, 0, 2, 2.0f},
        {kWrapModeOnce, 3.5f, 0, 2, 2.0f},
        {kWrapModeOnce, -1.0f, 0, 2, 0.0f},
        {kWrapModeClampForever, 9.0f, 0.5f, 2, 2.0f},
        // Loop: the end wraps to the start.
        {kWrapModeLoop, 2.0f, 0, 2, 0.0f},
        {kWrapModeLoop, 2.5f, 0, 2, 0.5f},
        {kWrapModeLoop, -0.5f, 0, 2, 1.5f},
        {kWrapModeLoop, 1.25f, 0.5f, 1, 0.75f},
        // Ping-pong: back from the end, forward again from the start.
        {kWrapModePingPong, 2.0f, 0, 2, 2.0f},
        {kWrapModePingPong, 2.5f, 0, 2, 1.5f},
        {kWrapModePingPong, 4.5f, 0, 2, 0.5f},
        {kWrapModePingPong, -0.5f, 0, 2, 0.5f},
        // Default and unknown modes do not wrap.
        {kWrapModeDefault, 7.0f, 0, 2, 7.0f},
        {3, -2.0f, 0, 2, -2.0f},
        // A range of length 0 (all keys at one time) or a non-finite one
        // wraps the looping modes to its start instead of dividing by it.
        {kWrapModeLoop, 1.5f, 1, 1, 1.0f},
        {kWrapModePingPong, 1.5f, 1, 1, 1.0f},
        {kWrapModeLoop, 5.0f, 0, inf, 5.0f},
        {kWrapModeLoop, -5.0f, 0, inf, 0.0f},
    };
    for (const Case& c : cases)
    {
        const float wrapped = WrapAnimationTime(c.t, c.start, c.end, c.mode);
        // A remainder by a zero length would be NaN; this check reports that apart from a merely
        // wrong time.
        EXPECT_FALSE(std::isnan(wrapped)) << "mode " << c.mode << " t " << c.t;
        EXPECT_NEAR(wrapped, c.expected, 1e-6f)
            << "mode " << c.mode << " t " << c.t << " [" << c.start << ", " << c.end << "]";
    }
}

namespace
{
// Each key holds the identity rotation, so the curves differ only in their key times. An empty
// list gives a curve without keys.
QuaternionCurve CurveWithKeys(std::initializer_list<float> times)
{
    std::vector<KeyframeQuat> keys;
    for (float t : times)
        keys.push_back(KeyframeQuat(t, Quaternionf(0, 0, 0, 1)));
    QuaternionCurve curve;
    curve.path = "Arm";
    curve.curve.Assign(keys.data(), keys.data() + keys.size());
    return curve;
}
} // namespace

TEST(CompressedRotationCurve, TimesAreHundredthsStoredAsDifferences)
{
    struct Case
    {
        std::initializer_list<float> times;
        std::vector<uint8_t> bytes;
        int bitSize;
        std::vector<float> readBack;
    };
    // First row: the times become 0, 50 and 100, stored as the differences 0, 50 and 50. The
    // largest fits in 6 bits, and packing from the lowest bit up gives 50 << 6 | 50 << 12 =
    // 0x32C80, the three bytes listed. In the third row the difference 75 exceeds 63 and needs 7
    // bits.
    const Case cases[] = {
        {{0.0f, 0.5f, 1.0f}, {0x80, 0x2C, 0x03}, 6, {0.0f, 0.5f, 1.0f}},
        // 0.53f * 100 is 52.999996 as a float: truncated to 52.
        {{0.53f}, {52}, 6, {0.52f}},
        {{0.0f, 0.5f, 1.25f}, {}, 7, {0.0f, 0.5f, 1.25f}},
        // Keys before 0 are shifted so the first lies at 0.
        {{-0.5f, 0.0f, 0.5f}, {}, 6, {0.0f, 0.5f, 1.0f}},
        {{-0.000001f}, {}, 0, {0.0f}},
    };
    for (const Case& c : cases)
    {
        CompressedAnimationCurve compressed;
        compressed.CompressQuaternionCurve(CurveWithKeys(c.times));
        EXPECT_EQ(compressed.m_Times.m_BitSize, c.bitSize);
        // A row with no bytes listed checks just the bit size and the times read back.
        if (!c.bytes.empty())
        {
            EXPECT_EQ(compressed.m_Times.m_Data, c.bytes);
        }
        QuaternionCurve back;
        ASSERT_TRUE(compressed.DecompressQuaternionCurve(back));
        // Fatal on a mismatch, because the loop below indexes the keys by the expected count.
        ASSERT_EQ(back.curve.GetKeyCount(), int(c.readBack.size()));
        for (size_t i = 0; i < c.readBack.size(); ++i)
            EXPECT_FLOAT_EQ(back.curve.GetKey(int(i)).time, c.readBack[i]);
        EXPECT_EQ(back.path, "Arm");
    }
}

TEST(CompressedRotationCurve, RotationsPackIntoThirtyTwoBits)
{
    QuatBitVector v;
    const Quaternionf values[] = {Quaternionf(0, 0, 0, 1), Quaternionf(0.5f, 0.5f, 0.5f, 0.5f),
                                  Quaternionf(0, 0, -1, 0)};
    v.Pack(values, 3);
    ASSERT_EQ(v.m_Data.size(), 12u);
    const std::vector<uint8_t> identity(v.m_Data.begin(), v.m_Data.begin() + 4);
    // Read as a little-endian word this is 0x7FDFF7FB. The low 3 bits are 3 (w is dropped,
    // positive), then x takes 9 bits (255) and y and z take 10 bits each (511).
    EXPECT_EQ(identity, (std::vector<uint8_t>{0xFB, 0xF7, 0xDF, 0x7F}));
    EXPECT_EQ(v.m_Data[4] & 7, 0) << "equal magnitudes pick x";
    // The low two bits number the largest component and the third bit is its sign: z is 2, plus 4
    // for negative.
    EXPECT_EQ(v.m_Data[8] & 7, 6) << "z largest and negative";
    Quaternionf back[3];
    v.Unpack(back);
    // Zero falls between two steps, so the identity does not read back exactly: 255 / 255.5 - 1 =
    // -0.001957 for x and 511 / 511.5 - 1 = -0.000978 for y and z. The dropped w is rebuilt from
    // unit length, hence slightly below 1.
    EXPECT_NEAR(back[0].x, -0.001957f, 1e-6f);
    EXPECT_NEAR(back[0].y, -0.000978f, 1e-6f);
    EXPECT_NEAR(back[0].z, -0.000978f, 1e-6f);
    EXPECT_NEAR(back[0].w, 0.999997f, 1e-6f);
    EXPECT_NEAR(back[2].z, -1.0f, 1e-5f);
}

TEST(CompressedRotationCurve, SlopesAreStoredOnceWhenInAndOutAgree)
{
    QuaternionCurve curve = CurveWithKeys({0.0f, 1.0f});
    std::vector<KeyframeQuat> keys = curve.curve.GetKeys();
    keys[0].inSlope = keys[0].outSlope = Quaternionf(0.25f, 0.25f, 0.25f, 0.25f);
    keys[1].inSlope = keys[1].outSlope = Quaternionf(0.25f, 0.25f, 0.25f, 0.25f);
    curve.curve.Assign(keys.data(), keys.data() + keys.size());
    CompressedAnimationCurve same;
    same.CompressQuaternionCurve(curve);
    // Two keys of four components, stored once; differing in and out slopes double this to 16
    // below.
    EXPECT_EQ(same.m_Slopes.m_NumItems, 8u);
    EXPECT_EQ(same.m_Slopes.m_Range, 0.0f);
    QuaternionCurve back;
    ASSERT_TRUE(same.DecompressQuaternionCurve(back));
    EXPECT_EQ(back.curve.GetKey(1).outSlope.w, 0.25f) << "equal slopes read back exactly";

    // One differing component in one key is enough to store both sets for the whole curve. The
    // keys here are a copy, so they must be assigned to the curve again.
    keys[1].outSlope.y = -1.0f;
    curve.curve.Assign(keys.data(), keys.data() + keys.size());
    CompressedAnimationCurve separate;
    separate.CompressQuaternionCurve(curve);
    EXPECT_EQ(separate.m_Slopes.m_NumItems, 16u);
    ASSERT_TRUE(separate.DecompressQuaternionCurve(back));
    EXPECT_NEAR(back.curve.GetKey(1).outSlope.y, -1.0f, 1e-6f);
    // The slopes now span -1 to 0.25, a range of 1.25 cut into 63 steps, so 0.25 may be off by up
    // to one step, about 0.02.
    EXPECT_NEAR(back.curve.GetKey(1).inSlope.y, 0.25f, 1.25f / 63);
}

TEST(CompressedRotationCurve, DisagreeingCountsAreRefused)
{
    CompressedAnimationCurve good;
    good.CompressQuaternionCurve(CurveWithKeys({0.0f, 0.5f, 1.0f}));
    struct Case
    {
        const char* name;
        void (*damage)(CompressedAnimationCurve&);
    };
    // Each row breaks one agreement in a curve of three keys: its rotations need 12 bytes, so 11
    // is one short, and its slopes may number 12 or 24, so 13 fits neither.
    const Case cases[] = {
        {"more times than values", [](CompressedAnimationCurve& c) { c.m_Times.m_NumItems = 4; }},
        {"values without their bytes", [](CompressedAnimationCurve& c) { c.m_Values.m_Data.resize(11); }},
        {"slopes neither 4 nor 8 a key", [](CompressedAnimationCurve& c) { c.m_Slopes.m_NumItems = 13; }},
        {"slope bytes cut short", [](CompressedAnimationCurve& c) { c.m_Slopes.m_Data.resize(2); }},
        {"a bit size beyond 32", [](CompressedAnimationCurve& c) { c.m_Times.m_BitSize = 40; }},
    };
    for (const Case& c : cases)
    {
        // A new copy for each row, so that the damage of one does not carry over into the next.
        CompressedAnimationCurve damaged = good;
        c.damage(damaged);
        QuaternionCurve back;
        EXPECT_FALSE(damaged.DecompressQuaternionCurve(back)) << c.name;
        // A refusal must also leave the output without keys, not half filled.
        EXPECT_EQ(back.curve.GetKeyCount(), 0) << c.name;
    }
    // No keys at all is a valid curve, not a damaged one: it decompresses successfully to nothing.
    CompressedAnimationCurve empty;
    empty.CompressQuaternionCurve(CurveWithKeys({}));
    QuaternionCurve back;
    EXPECT_TRUE(empty.DecompressQuaternionCurve(back));
    EXPECT_EQ(back.curve.GetKeyCount(), 0);
}

TEST(CurveBindingKeys, EqualKeysShareOneNumber)
{
    CurveBindingKeySet set;
    CurveBindingKey position;
    position.path = "Body/Arm";
    position.classID = 4;
    position.attribute = "m_LocalPosition";
    CurveBindingKey same = position;
    std::string path = "Body/Arm"; // equal text in other storage
    same.path = path.c_str();
    CurveBindingKey other = position;
    other.attribute = "m_LocalScale";
    EXPECT_EQ(set.Insert(position), 0);
    EXPECT_EQ(set.Insert(other), 1);
    // Numbers are given from 0 in order of first insertion; an equal key gets the number it
    // already has, and the count stays at 2.
    EXPECT_EQ(set.Insert(same), 0);
    EXPECT_EQ(set.GetCount(), 2);
    EXPECT_GE(CurveBindingKey::ComputeHash("", ""), 2u);
    EXPECT_EQ(CurveBindingKey::ComputeHash("", ""), 4u);
}

TEST(CurveBindingKeys, MaterialAttributesChooseKindComponentAndSlot)
{
    struct Case
    {
        const char* attribute;
        bool bound;
        uint32_t kind;
        uint32_t component;
        uintptr_t material;
    };
    // A leading "[n]." picks the material slot, which is 0 without it. The suffix after the dot
    // picks the component, with x and r both meaning 0; an unknown suffix or an unclosed bracket
    // refuses the binding.
    const Case cases[] = {
        {"_Glossiness", true, kBoundMaterialFloat, 0, 0},
        {"_Color.a", true, kBoundMaterialColor, 3, 0},
        {"_Color.r", true, kBoundMaterialColor, 0, 0},
        {"_Color.red", false, 0, 0, 0},
        {"[1]._Color.x", true, kBoundMaterialColor, 0, 1},
        {"_MainTex_ST.sx", true, kBoundMaterialScaleOffset, 0, 0},
        {"_MainTex_ST.oy", true, kBoundMaterialScaleOffset, 3, 0},
        {"_Color.q", false, 0, 0, 0},
        {"[2_Color", false, 0, 0, 0},
    };
    // Material attributes never read their target: any live object will do.
    SetCurrentThreadAsMainThread();
    // Must come before Produce, which needs the class to be registered.
    StartAllEngineClasses();
    Material* target = Object::Produce<Material>(kMemBaseObject);
    for (const Case& c : cases)
    {
        // Neither 99 matches an expected result, so an output left unwritten by a successful bind
        // fails the checks.
        uintptr_t value = 99;
        uint32_t kind = 99;
        EXPECT_EQ(BindLegacyCurve(21, *target, c.attribute, value, kind), c.bound) << c.attribute;
        if (!c.bound)
            continue;
        // One word carries both answers: the kind in the low 4 bits and the component in the top
        // 4, so "_Color.a" has 3 in its top bits.
        EXPECT_EQ(kind & 0xF, c.kind) << c.attribute;
        EXPECT_EQ(kind >> 28, c.component) << c.attribute;
        EXPECT_EQ(value, c.material) << c.attribute;
    }
    // The loop above uses EXPECT checks alone; a failing ASSERT would return early and skip this
    // cleanup.
    CleanupEngine();
}
