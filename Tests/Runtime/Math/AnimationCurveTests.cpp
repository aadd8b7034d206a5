#include "Runtime/Math/AnimationCurve.h"
#include "Tests/Runtime/Math/MathTestUtils.h"

#include <limits>
#include <vector>

namespace
{
const float kInf = std::numeric_limits<float>::infinity();

// Keys (0, 0) and (1, 1) with flat slopes: a smooth step.
AnimationCurve SmoothStep(int pre = kCurveWrapClamp, int post = kCurveWrapClamp)
{
    AnimationCurve curve;
    const Keyframe keys[2] = {Keyframe(0, 0), Keyframe(1, 1)};
    curve.Assign(keys, keys + 2);
    curve.SetPreInfinity(pre);
    curve.SetPostInfinity(post);
    return curve;
}

Keyframe Key(float time, float value, float inSlope, float outSlope)
{
    Keyframe k(time, value);
    k.inSlope = inSlope;
    k.outSlope = outSlope;
    return k;
}
} // namespace

TEST(AnimationCurve, EvaluatesAcrossWrapModes)
{
    const struct
    {
        const char* name;
        int pre, post;
        float time, expected;
        float expectedUncached = -1.0f; // -1: same as expected
    } cases[] = {
        {"inside", kCurveWrapClamp, kCurveWrapClamp, 0.5f, 0.5f},
        {"inside quarter", kCurveWrapClamp, kCurveWrapClamp, 0.25f, 0.15625f},
        {"first key", kCurveWrapClamp, kCurveWrapClamp, 0.0f, 0.0f},
        {"last key", kCurveWrapClamp, kCurveWrapClamp, 1.0f, 1.0f},
        {"clamp after", kCurveWrapClamp, kCurveWrapClamp, 5.0f, 1.0f},
        {"clamp before", kCurveWrapClamp, kCurveWrapClamp, -3.0f, 0.0f},
        {"repeat after", kCurveWrapClamp, kCurveWrapRepeat, 1.25f, 0.15625f},
        {"repeat after twice", kCurveWrapClamp, kCurveWrapRepeat, 2.25f, 0.15625f},
        // Evaluate wraps the last key's own time into the next repetition;
        // WrapTime (the uncached path) keeps times up to the last key.
        {"repeat at last key", kCurveWrapClamp, kCurveWrapRepeat, 1.0f, 0.0f, 1.0f},
        {"repeat before", kCurveWrapRepeat, kCurveWrapClamp, -0.75f, 0.15625f},
        {"ping-pong after", kCurveWrapClamp, kCurveWrapPingPong, 1.25f, 0.84375f},
        {"ping-pong after twice", kCurveWrapClamp, kCurveWrapPingPong, 2.25f, 0.15625f},
        {"ping-pong before", kCurveWrapPingPong, kCurveWrapClamp, -0.25f, 0.15625f},
        {"unknown mode repeats", 7, 7, 1.25f, 0.15625f},
        {"unknown mode before", 7, 7, -0.75f, 0.15625f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnimationCurve curve = SmoothStep(c.pre, c.post);
        EXPECT_NEAR(curve.Evaluate(c.time), c.expected, 1e-6f);
        // The same again through the (now filled) cache.
        EXPECT_NEAR(curve.Evaluate(c.time), c.expected, 1e-6f);
        EXPECT_NEAR(curve.EvaluateWithoutCache(c.time),
                    c.expectedUncached == -1.0f ? c.expected : c.expectedUncached, 1e-6f);
    }
}

TEST(AnimationCurve, CachedAndUncachedAgreeOnAComplexCurve)
{
    AnimationCurve curve;
    const Keyframe keys[] = {Key(0, 1, 0, 2), Key(0.5f, 3, -1, -1), Key(1.5f, -2, 4, 0.5f), Key(2, 0, 0, 0),
                             Key(4, 5, 1, 1)};
    curve.Assign(std::begin(keys), std::end(keys));
    curve.SetPreInfinity(kCurveWrapRepeat);
    curve.SetPostInfinity(kCurveWrapPingPong);
    // Forward, backward and jumping sampling all hit the same values.
    std::vector<float> times;
    for (float t = -5; t <= 12; t += 0.37f)
        times.push_back(t);
    for (float t = 12; t >= -5; t -= 0.29f)
        times.push_back(t);
    for (float t : {3.9f, 0.1f, 2.5f, 0.7f, 3.99f, 0.0f, 4.0f})
        times.push_back(t);
    for (float t : times)
    {
        SCOPED_TRACE(t);
        const float uncached = curve.EvaluateWithoutCache(t);
        EXPECT_NEAR(curve.Evaluate(t), uncached, 2e-4f);
        if (t >= 0 && t <= 4)
        {
            EXPECT_NEAR(curve.EvaluateClamp(t), uncached, 2e-4f);
        }
    }
    // At the keys the curve passes through the key values.
    for (const Keyframe& k : keys)
        EXPECT_NEAR(curve.Evaluate(k.time), k.value, 1e-5f);
}

TEST(AnimationCurve, EmptyAndSingleKeyCurves)
{
    AnimationCurve empty;
    const auto range = empty.GetRange();
    EXPECT_EQ(range.first, kInf);
    EXPECT_EQ(range.second, -kInf);
    EXPECT_EQ(empty.Evaluate(3.0f), 0.0f);
    EXPECT_EQ(empty.EvaluateClamp(3.0f), 0.0f);

    AnimationCurve single;
    single.AddKey(Keyframe(2, 7));
    for (float t : {-100.0f, 2.0f, 2.5f, 100.0f})
    {
        EXPECT_EQ(single.Evaluate(t), 7.0f);
        EXPECT_EQ(single.EvaluateClamp(t), 7.0f);
    }
    EXPECT_EQ(single.GetRange(), std::make_pair(2.0f, 2.0f));
}

TEST(AnimationCurve, SteppedKeys)
{
    // outSlope +inf holds the value until the next key.
    AnimationCurve stepped;
    const Keyframe keys[2] = {Key(0, 1, 0, kInf), Key(1, 5, 0, 0)};
    stepped.Assign(keys, keys + 2);
    EXPECT_EQ(stepped.Evaluate(0.5f), 1.0f);
    EXPECT_EQ(stepped.Evaluate(0.99f), 1.0f);
    EXPECT_EQ(stepped.EvaluateWithoutCache(0.5f), 1.0f);
    EXPECT_EQ(stepped.Evaluate(1.0f), 5.0f);

    // inSlope +inf of the right key steps too.
    const Keyframe rightStep[2] = {Key(0, 1, 0, 0), Key(1, 5, kInf, 0)};
    stepped.Assign(rightStep, rightStep + 2);
    EXPECT_EQ(stepped.EvaluateClamp(0.5f), 1.0f);

    // -inf is not a step: the coefficients become infinite.
    const Keyframe negative[2] = {Key(0, 1, 0, -kInf), Key(1, 5, 0, 0)};
    stepped.Assign(negative, negative + 2);
    EXPECT_FALSE(std::isfinite(stepped.Evaluate(0.5f)));
}

TEST(AnimationCurve, CloseKeysAreTreatedAsAMinimumDistanceApart)
{
    AnimationCurve curve;
    const Keyframe keys[2] = {Key(0, 0, 0, 0), Key(1e-6f, 1, 0, 0)};
    curve.Assign(keys, keys + 2);
    // dx is raised to 1e-4: halfway through 1e-4 would be 0.5, but the
    // segment ends at 1e-6, where the value is far below 1.
    const float v = curve.Evaluate(5e-7f);
    EXPECT_TRUE(std::isfinite(v));
    EXPECT_LT(v, 0.01f);
}

TEST(AnimationCurve, ClampCacheBeforeTheFirstKey)
{
    AnimationCurve curve = SmoothStep();
    EXPECT_EQ(curve.EvaluateClamp(-10.0f), 0.0f);
    // The cache now covers [-1010, 0): still hit 999 earlier...
    EXPECT_EQ(curve.EvaluateClamp(-1009.0f), 0.0f);
    // ...and a time further back rebuilds it; either way the value is the
    // first key's.
    EXPECT_EQ(curve.EvaluateClamp(-5000.0f), 0.0f);
    EXPECT_EQ(curve.EvaluateClamp(0.5f), 0.5f);
    EXPECT_EQ(curve.EvaluateClamp(1.0f), 1.0f);
    EXPECT_EQ(curve.EvaluateClamp(9.0f), 1.0f);
}

TEST(AnimationCurve, FindIndexForSampling)
{
    AnimationCurve curve;
    std::vector<Keyframe> keys;
    for (int i = 0; i < 10; ++i)
        keys.push_back(Keyframe(float(i), float(i * i)));
    curve.Assign(keys.data(), keys.data() + keys.size());

    const struct
    {
        int hint;
        float time;
        int lhs, rhs;
    } cases[] = {
        {-1, 0.0f, 0, 1}, {-1, 4.5f, 4, 5}, {-1, 9.0f, 9, 9}, {-1, 20.0f, 9, 9},
        {4, 4.5f, 4, 5},  {4, 6.5f, 6, 7},  {4, 8.5f, 8, 9},  // up to three keys forward
        {4, 3.5f, 3, 4},  {4, 2.5f, 2, 3},  {4, 0.5f, 0, 1},  // backward, then search
        {0, 7.0f, 7, 8},  {9, 9.0f, 9, 9},  {50, 3.5f, 3, 4}, // a stale hint is ignored
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "hint " << c.hint << " time " << c.time);
        CurveSegmentCache<float> cache;
        cache.index = c.hint;
        int lhs = -7, rhs = -7;
        curve.FindIndexForSampling(cache, c.time, lhs, rhs);
        EXPECT_EQ(lhs, c.lhs);
        EXPECT_EQ(rhs, c.rhs);
    }
}

TEST(AnimationCurve, AddKeyAndScaleTime)
{
    AnimationCurve curve;
    EXPECT_EQ(curve.AddKey(Keyframe(1, 10)), 0);
    EXPECT_EQ(curve.AddKey(Keyframe(3, 30)), 1);
    EXPECT_EQ(curve.AddKey(Keyframe(2, 20)), 1);
    EXPECT_EQ(curve.AddKey(Keyframe(0, 0)), 0);
    EXPECT_EQ(curve.AddKey(Keyframe(2, 99)), -1);
    ASSERT_EQ(curve.GetKeyCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(curve.GetKey(i).value, float(i * 10));

    // Adding a key invalidates the cache: a value cached before is not reused.
    AnimationCurve cached = SmoothStep();
    EXPECT_EQ(cached.Evaluate(0.5f), 0.5f);
    cached.AddKey(Keyframe(0.5f, 2.0f));
    EXPECT_EQ(cached.Evaluate(0.5f), 2.0f);

    AnimationCurve scaled = SmoothStep();
    Keyframe sloped(0.5f, 0.5f);
    sloped.inSlope = 1.5f;
    sloped.outSlope = 1.5f;
    scaled.AddKey(sloped);
    const float before = scaled.Evaluate(0.25f);
    scaled.ScaleTime(2.0f);
    EXPECT_EQ(scaled.GetKey(1).inSlope, 0.75f);
    EXPECT_EQ(scaled.GetRange(), std::make_pair(0.0f, 2.0f));
    EXPECT_NEAR(scaled.Evaluate(1.0f), 0.5f, 1e-6f);
    EXPECT_NEAR(scaled.Evaluate(0.5f), before, 1e-6f);
}

TEST(AnimationCurve, VectorAndQuaternionCurves)
{
    AnimationCurveVec3 vec;
    const KeyframeVec3 vkeys[2] = {KeyframeVec3(0, Vector3f(0, 10, -2)), KeyframeVec3(2, Vector3f(2, 10, 2))};
    vec.Assign(vkeys, vkeys + 2);
    EXPECT_TRUE(VectorNear(vec.Evaluate(1.0f), Vector3f(1, 10, 0), 1e-6f));
    EXPECT_TRUE(VectorNear(vec.Evaluate(-5.0f), Vector3f(0, 10, -2), 0.0f));
    EXPECT_TRUE(VectorNear(vec.Evaluate(7.0f), Vector3f(2, 10, 2), 0.0f));

    // Vec3 steps per component.
    KeyframeVec3 stepKeys[2] = {KeyframeVec3(0, Vector3f(0, 0, 0)), KeyframeVec3(1, Vector3f(1, 1, 1))};
    stepKeys[0].outSlope = Vector3f(kInf, 0, 0);
    vec.Assign(stepKeys, stepKeys + 2);
    const Vector3f v = vec.Evaluate(0.5f);
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_NEAR(v.y, 0.5f, 1e-6f);

    // Quaternion curves step all four components together and do not
    // normalise the result.
    AnimationCurveQuat quat;
    KeyframeQuat qkeys[2] = {KeyframeQuat(0, Quaternionf(0, 0, 0, 1)),
                             KeyframeQuat(1, Quaternionf(1, 0, 0, 0))};
    quat.Assign(qkeys, qkeys + 2);
    const Quaternionf mid = quat.Evaluate(0.5f);
    EXPECT_NEAR(mid.x, 0.5f, 1e-6f);
    EXPECT_NEAR(mid.w, 0.5f, 1e-6f);
    qkeys[1].inSlope = Quaternionf(0, 0, kInf, 0);
    quat.Assign(qkeys, qkeys + 2);
    const Quaternionf held = quat.Evaluate(0.5f);
    EXPECT_EQ(held, Quaternionf(0, 0, 0, 1));
}

TEST(AnimationCurve, InvalidateCache)
{
    AnimationCurve curve = SmoothStep();
    curve.Evaluate(0.5f);
    curve.InvalidateCache();
    CurveSegmentCache<float> fresh;
    EXPECT_EQ(fresh.index, 0);
    EXPECT_EQ(fresh.time, kInf);
    // After invalidation a stale cache would give the old value; it must not.
    AnimationCurve other = SmoothStep();
    const Keyframe changed[2] = {Keyframe(0, 5), Keyframe(1, 5)};
    other.Evaluate(0.5f);
    other.Assign(changed, changed + 2);
    EXPECT_EQ(other.Evaluate(0.5f), 5.0f);
}
