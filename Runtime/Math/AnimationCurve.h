#pragma once

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <utility>
#include <vector>

// A key of a curve: time and value with the slopes on both sides.
template <class T> struct KeyframeTpl
{
    float time;
    T value;
    T inSlope;
    T outSlope;

    KeyframeTpl() = default;
    // Slopes 0.
    KeyframeTpl(float inTime, const T& inValue) : time(inTime), value(inValue), inSlope(), outSlope() {}

    static const char* GetTypeString() { return "Keyframe"; }
    // Serialized with fields "time", "value", "inSlope", "outSlope".
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(value, "value");
        transfer.Transfer(inSlope, "inSlope");
        transfer.Transfer(outSlope, "outSlope");
    }
};

using Keyframe = KeyframeTpl<float>;
using KeyframeVec3 = KeyframeTpl<Vector3f>;
using KeyframeQuat = KeyframeTpl<Quaternionf>;

// The cubic of the segment last used: value(x) = D + t * (C + t * (B + t * A))
// with t = x - time, valid for time <= x < timeEnd. An invalidated cache has
// index 0 and time +inf, so no finite time hits it.
template <class T> struct CurveSegmentCache
{
    int32_t index = 0;
    float time = Math::Infinity();
    float timeEnd = 0.0f;
    T coeff[4] = {}; // A, B, C, D

    void Invalidate()
    {
        index = 0;
        time = Math::Infinity();
    }
};

// How a curve continues before its first and after its last key.
enum CurveWrapMode : int32_t
{
    kCurveWrapPingPong = 0,
    kCurveWrapRepeat = 1,
    kCurveWrapClamp = 2,
};

// Keys sorted by ascending time joined by cubic Hermite segments. Two caches
// keep the last segment's coefficients: the wrapping cache for Evaluate on a
// float curve, the clamping cache for the clamped evaluations. Evaluation
// writes the caches, so one curve must not be evaluated by two threads at once.
template <class T> class AnimationCurveTpl
{
public:
    using Key = KeyframeTpl<T>;
    using Cache = CurveSegmentCache<T>;

    AnimationCurveTpl() = default;

    // Value at time x: a constant outside the key range. Needs no keys (gives
    // zero then), updates the clamping cache.
    T EvaluateClamp(float x);

    // Both caches become invalid; whoever changes keys calls it.
    void InvalidateCache();
    // (first key time, last key time); (+inf, -inf) without keys.
    std::pair<float, float> GetRange() const;

    // Left and right key indices of the segment holding x; the cache's index
    // is a hint. x must not be before the first key.
    void FindIndexForSampling(const Cache& cache, float x, int& lhs, int& rhs) const;
    // Fills the cache with the segment from key lhs to key rhs, shifted in
    // time by timeOffset.
    void BuildSegmentCache(Cache& cache, int lhs, int rhs, float timeOffset) const;
    // Hermite value at the wrapped time, no cache written.
    T EvaluateWithoutCache(float x) const;
    // x mapped into the key range by the pre- and post-infinity modes.
    float WrapTime(float x) const;

    // Index of the inserted key, or -1 when a key with that time exists.
    int AddKey(const Key& key);
    // Times multiplied by s, slopes divided by s.
    void ScaleTime(float s);
    // Replaces the keys (expected sorted by strictly increasing time).
    void Assign(const Key* begin, const Key* end);

    int GetKeyCount() const { return static_cast<int>(m_Curve.size()); }
    const Key& GetKey(int index) const { return m_Curve[index]; }
    const std::vector<Key>& GetKeys() const { return m_Curve; }

    int GetPreInfinity() const { return m_PreInfinity; }
    int GetPostInfinity() const { return m_PostInfinity; }
    void SetPreInfinity(int mode) { m_PreInfinity = mode; }
    void SetPostInfinity(int mode) { m_PostInfinity = mode; }

    // Serialized with fields "m_Curve" (array of "Keyframe"), "m_PreInfinity"
    // and "m_PostInfinity". The transfer function supplies
    // Transfer(field, name) and IsReading(); after reading, the caches are
    // invalidated.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Curve, "m_Curve");
        transfer.Transfer(m_PreInfinity, "m_PreInfinity");
        transfer.Transfer(m_PostInfinity, "m_PostInfinity");
        if (transfer.IsReading())
            InvalidateCache();
    }

protected:
    T EvaluateWrapped(float x);

    Cache m_Cache;
    Cache m_ClampCache;
    std::vector<Key> m_Curve;
    int32_t m_PreInfinity = kCurveWrapClamp;
    int32_t m_PostInfinity = kCurveWrapClamp;
};

extern template class AnimationCurveTpl<float>;
extern template class AnimationCurveTpl<Vector3f>;
extern template class AnimationCurveTpl<Quaternionf>;

// The engine's float curve; Evaluate wraps by the curve's modes.
class AnimationCurve : public AnimationCurveTpl<float>
{
public:
    static const char* GetTypeString() { return "AnimationCurve"; }
    float Evaluate(float x) { return EvaluateWrapped(x); }
};

// Vector curves of legacy animation, evaluated clamped.
class AnimationCurveVec3 : public AnimationCurveTpl<Vector3f>
{
public:
    Vector3f Evaluate(float x) { return EvaluateClamp(x); }
};

// Quaternion curve; the result is not normalised.
class AnimationCurveQuat : public AnimationCurveTpl<Quaternionf>
{
public:
    Quaternionf Evaluate(float x) { return EvaluateClamp(x); }
};
