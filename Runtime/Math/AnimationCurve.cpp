/*
 * Samples keyframe curves of floats, vectors and quaternions, treating each float component as its
 * own cubic Hermite segment between two keys. The cached evaluators find the two keys, turn them
 * into polynomial coefficients and answer from those until the time leaves the segment, so
 * sampling changes the object. EvaluateWithoutCache computes the same curve directly and leaves
 * the caches alone. The searches need keys sorted by time, and a change to the keys has to
 * invalidate both caches.
 */
#include "Runtime/Math/AnimationCurve.h"

#include <cmath>

namespace
{
template <class T> constexpr int kComponents = sizeof(T) / sizeof(float);

template <class T> float* Components(T& v)
{
    return reinterpret_cast<float*>(&v);
}
template <class T> const float* Components(const T& v)
{
    return reinterpret_cast<const float*>(&v);
}

// A slope of exactly +inf marks a stepped key. Quaternion components step
// together so that the rotation does not tear; others step one by one.
template <class T> constexpr bool kStepAllComponents = kComponents<T> == 4;

// The segment holds its left value if the slope leaving the left key or the one entering the right
// key is +inf. On a vector, an infinite y slope steps y alone; on a quaternion, one such component
// steps all four.
template <class T> void SteppedComponents(const T& outSlope, const T& inSlope, bool stepped[4])
{
    const float inf = Math::Infinity();
    const float* o = Components(outSlope);
    const float* i = Components(inSlope);
    bool any = false;
    for (int c = 0; c < kComponents<T>; ++c)
    {
        stepped[c] = o[c] == inf || i[c] == inf;
        any = any || stepped[c];
    }
    if (kStepAllComponents<T>)
        for (int c = 0; c < kComponents<T>; ++c)
            stepped[c] = any;
}

template <class T> T EvaluateCache(const CurveSegmentCache<T>& cache, float x)
{
    const float t = x - cache.time;
    T result;
    float* r = Components(result);
    for (int c = 0; c < kComponents<T>; ++c)
    {
        const float a = Components(cache.coeff[0])[c];
        const float b = Components(cache.coeff[1])[c];
        const float cc = Components(cache.coeff[2])[c];
        const float d = Components(cache.coeff[3])[c];
        r[c] = d + t * (cc + t * (b + t * a));
    }
    return result;
}

// Constant segment: A = B = C = 0, D = value.
template <class T> void SetConstant(CurveSegmentCache<T>& cache, float start, float end, const T& value)
{
    cache.time = start;
    cache.timeEnd = end;
    cache.coeff[0] = T();
    cache.coeff[1] = T();
    cache.coeff[2] = T();
    cache.coeff[3] = value;
}
} // namespace

template <class T> void AnimationCurveTpl<T>::InvalidateCache()
{
    m_Cache.Invalidate();
    m_ClampCache.Invalidate();
}

template <class T> std::pair<float, float> AnimationCurveTpl<T>::GetRange() const
{
    // An inverted range: merging it with another by min and max leaves the other unchanged.
    if (m_Curve.empty())
        return std::make_pair(Math::Infinity(), -Math::Infinity());
    return std::make_pair(m_Curve.front().time, m_Curve.back().time);
}

template <class T>
void AnimationCurveTpl<T>::FindIndexForSampling(const Cache& cache, float x, int& lhs, int& rhs) const
{
    const int n = GetKeyCount();
    int i = cache.index;
    // A hint from before the keys shrank is ignored rather than followed.
    if (i != -1 && i >= 0 && i < n)
    {
        // Tries the hinted segment and its near neighbours before the full search, as times mostly
        // move in small steps. With keys at 0, 1, 2 and so on, hint 4 and x = 5.5, key 5 is not
        // later than x but key 6 is, which gives lhs 5 and rhs 6.
        if (m_Curve[i].time < x)
        {
            for (int k = 0; k < 3; ++k)
            {
                const int c = i + k + 1;
                if (c < n && m_Curve[c].time > x)
                {
                    lhs = i + k;
                    rhs = c < n - 1 ? c : n - 1;
                    return;
                }
            }
        }
        else
        {
            for (int k = 0; k < 3; ++k)
            {
                if (i >= 0 && m_Curve[i].time <= x)
                {
                    lhs = i;
                    rhs = i + 1 < n - 1 ? i + 1 : n - 1;
                    return;
                }
                --i;
            }
        }
    }

    // Upper bound: the first key later than x.
    int lo = 0;
    int len = n;
    while (len > 0)
    {
        const int half = len / 2;
        if (m_Curve[lo + half].time > x)
            len = half;
        else
        {
            lo = lo + half + 1;
            len = len - half - 1;
        }
    }
    // Callers pass times at or after the first key; a NaN key time must still
    // not send the index below 0.
    lhs = lo - 1 < 0 ? 0 : lo - 1;
    // For keys at 0, 1, 2 and 3, x = 1 ends with lo = 2 and gives the pair 1, 2. At x = 3 lo is 4,
    // and both indices become 3.
    rhs = lo < n - 1 ? lo : n - 1;
}

template <class T>
void AnimationCurveTpl<T>::BuildSegmentCache(Cache& cache, int lhs, int rhs, float timeOffset) const
{
    const Key& l = m_Curve[lhs];
    const Key& r = m_Curve[rhs];
    cache.time = l.time + timeOffset;
    cache.timeEnd = r.time + timeOffset;
    cache.index = lhs;

    // Keys closer than 1e-4 are treated as 1e-4 apart.
    float dx = r.time - l.time;
    if (dx < 1e-4f)
        dx = 1e-4f;
    const float inv = 1.0f / (dx * dx);

    bool stepped[4];
    SteppedComponents(l.outSlope, r.inSlope, stepped);
    for (int c = 0; c < kComponents<T>; ++c)
    {
        const float lv = Components(l.value)[c];
        const float m0 = Components(l.outSlope)[c];
        const float m1 = Components(r.inSlope)[c];
        const float dy = Components(r.value)[c] - lv;
        // The coefficients are for t in time units from the left key, not for 0 to 1. Keys (0, 0)
        // and (2, 4) with flat slopes have dx = 2, dy = 4 and inv = 0.25, so a = -1 and b = 3; t =
        // 1 gives 3 - 1 = 2, halfway, and t = 2 gives 12 - 8 = 4.
        float a = inv * ((dx * m0 + dx * m1) - dy - dy) / dx;
        float b = inv * ((dy + dy + dy) - dx * m0 - dx * m0 - dx * m1);
        float cc = m0;
        // Infinite slopes have made these infinite or NaN; zeros leave the left value for the
        // whole segment.
        if (stepped[c])
            a = b = cc = 0.0f;
        Components(cache.coeff[0])[c] = a;
        Components(cache.coeff[1])[c] = b;
        Components(cache.coeff[2])[c] = cc;
        Components(cache.coeff[3])[c] = lv;
    }
}

template <class T> float AnimationCurveTpl<T>::WrapTime(float x) const
{
    if (m_Curve.empty())
        return x;
    const float first = m_Curve.front().time;
    const float last = m_Curve.back().time;
    if (x >= first && x <= last)
        return x;
    const int mode = x < first ? m_PreInfinity : m_PostInfinity;
    const float range = last - first;
    if (mode == kCurveWrapClamp)
        return x < first ? first : last;
    // A curve whose keys share one time has nothing to repeat.
    if (!(range > 0.0f))
        return first;
    // Goes forward and back with a period of twice the range. With keys from 1 to 3, x = 4 is 3
    // past the first key and gives 1 + (2 - |3 - 0 - 2|) = 2, as far before the last key as x is
    // after it.
    if (mode == kCurveWrapPingPong)
        return first + (range - Math::Abs((x - first) -
                                          2.0f * range * std::floor((x - first) / (2.0f * range)) - range));
    return first + ((x - first) - range * std::floor((x - first) / range));
}

template <class T> T AnimationCurveTpl<T>::EvaluateWithoutCache(float x) const
{
    if (m_Curve.empty())
        return T();
    const float w = WrapTime(x);
    int lhs, rhs;
    FindIndexForSampling(m_Cache, w, lhs, rhs);
    const Key& l = m_Curve[lhs];
    const Key& r = m_Curve[rhs];

    // Both indices are the same key at or beyond the last key: dx is 0 and
    // the value is that key's.
    const float dx = r.time - l.time;
    const float t = dx != 0.0f ? (w - l.time) / dx : 0.0f;
    const float t2 = t * t;
    const float t3 = t2 * t;

    bool stepped[4];
    SteppedComponents(l.outSlope, r.inSlope, stepped);
    T result;
    for (int c = 0; c < kComponents<T>; ++c)
    {
        const float lv = Components(l.value)[c];
        // Handled before the slopes are used, since an infinite slope would turn the sum below
        // into NaN.
        if (stepped[c])
        {
            Components(result)[c] = lv;
            continue;
        }
        const float a = dx != 0.0f ? dx * Components(l.outSlope)[c] : 0.0f;
        const float b = dx != 0.0f ? dx * Components(r.inSlope)[c] : 0.0f;
        const float rv = Components(r.value)[c];
        Components(result)[c] =
            rv * (3.0f * t2 - 2.0f * t3) +
            (b * (t3 - t2) + (a * (t + t3 - 2.0f * t2) + lv * (2.0f * t3 - 3.0f * t2 + 1.0f)));
    }
    return result;
}

template <class T> T AnimationCurveTpl<T>::EvaluateWrapped(float x)
{
    Cache& cache = m_Cache;
    // A hit is answered without looking at the keys or the wrap modes, so a change to either needs
    // an invalidated cache. The end is excluded: a time exactly on a key belongs to the segment
    // that starts there.
    if (cache.time <= x && x < cache.timeEnd)
        return EvaluateCache(cache, x);

    const int n = GetKeyCount();
    if (n == 0)
        return T();
    if (n == 1)
        return m_Curve[0].value;

    const float first = m_Curve[0].time;
    const float last = m_Curve[n - 1].time;
    bool repeat = false;
    // The last key's own time already counts as past the end, so under repeat it gives the first
    // key's value.
    if (x >= last)
    {
        if (m_PostInfinity == kCurveWrapRepeat)
            repeat = true;
        else if (m_PostInfinity == kCurveWrapClamp)
        {
            // The index is left as it was: still a good hint.
            SetConstant(cache, last, Math::Infinity(), m_Curve[n - 1].value);
            return EvaluateCache(cache, x);
        }
        else
            return EvaluateWithoutCache(x);
    }
    else if (x < first)
    {
        if (m_PreInfinity == kCurveWrapRepeat)
            repeat = true;
        else if (m_PreInfinity == kCurveWrapClamp)
        {
            // The start must be finite: EvaluateCache multiplies x - start by zero coefficients,
            // and infinity times zero is NaN. The end is only compared, so the other clamp can use
            // infinity. Times more than 1000 before this x build the segment again.
            SetConstant(cache, x - 1000.0f, first, m_Curve[0].value);
            return EvaluateCache(cache, x);
        }
        else
            return EvaluateWithoutCache(x);
    }

    int lhs, rhs;
    if (repeat)
    {
        const float range = last - first;
        if (!(range > 0.0f))
            return m_Curve[0].value;
        // The segment is shifted into the repetition that holds x.
        const float w = first + ((x - first) - range * std::floor((x - first) / range));
        // With keys at 0 and 2, x = 5 wraps to w = 1. The offset 4 moves the segment to 4..6, so x
        // itself can be tested against the cache next time.
        FindIndexForSampling(cache, w, lhs, rhs);
        BuildSegmentCache(cache, lhs, rhs, x - w);
    }
    else
    {
        FindIndexForSampling(cache, x, lhs, rhs);
        BuildSegmentCache(cache, lhs, rhs, 0.0f);
    }
    return EvaluateCache(cache, x);
}

template <class T> T AnimationCurveTpl<T>::EvaluateClamp(float x)
{
    Cache& cache = m_ClampCache;
    if (cache.time <= x && x < cache.timeEnd)
        return EvaluateCache(cache, x);

    const int n = GetKeyCount();
    if (n == 0)
        return T();
    const float first = m_Curve[0].time;
    const float last = m_Curve[n - 1].time;
    // Clamps whatever the wrap modes say, in a cache of its own, so mixing both evaluators does
    // not evict either segment. A time equal to the last key takes the branch below, where both
    // indices are that key and t = 0 yields its value.
    if (x > last)
        SetConstant(cache, last, Math::Infinity(), m_Curve[n - 1].value);
    else if (x < first)
        SetConstant(cache, x - 1000.0f, first, m_Curve[0].value);
    else
    {
        int lhs, rhs;
        FindIndexForSampling(cache, x, lhs, rhs);
        BuildSegmentCache(cache, lhs, rhs, 0.0f);
    }
    return EvaluateCache(cache, x);
}

template <class T> int AnimationCurveTpl<T>::AddKey(const Key& key)
{
    InvalidateCache();
    // Lower bound: the first key not earlier than the new one.
    int lo = 0;
    int len = GetKeyCount();
    while (len > 0)
    {
        const int half = len / 2;
        if (m_Curve[lo + half].time < key.time)
        {
            lo = lo + half + 1;
            len = len - half - 1;
        }
        else
            len = half;
    }
    // Two keys may not share a time. With keys at 0, 1 and 2, adding 1.5 returns index 2, and
    // adding 1 returns -1 with the keys unchanged.
    if (lo < GetKeyCount() && !(key.time < m_Curve[lo].time))
        return -1;
    m_Curve.insert(m_Curve.begin() + lo, key);
    return lo;
}

template <class T> void AnimationCurveTpl<T>::ScaleTime(float s)
{
    // Needs s above 0, so that the keys stay in order. Values stay as they are, so slopes shrink
    // as time stretches: with s = 2 a key at 1 moves to 2 and a slope of 3 becomes 1.5. An
    // infinite slope stays infinite, so stepped keys remain stepped.
    for (Key& key : m_Curve)
    {
        key.time *= s;
        float* in = Components(key.inSlope);
        float* out = Components(key.outSlope);
        for (int c = 0; c < kComponents<T>; ++c)
        {
            in[c] /= s;
            out[c] /= s;
        }
    }
    InvalidateCache();
}

template <class T> void AnimationCurveTpl<T>::Assign(const Key* begin, const Key* end)
{
    // The keys are taken in the order given, without sorting or a check for equal times, so the
    // caller passes them in ascending time.
    m_Curve.assign(begin, end);
    InvalidateCache();
}

// The member templates are defined in this source file, so another value type needs its own line
// here, and it may have at most 4 floats because of the stepped arrays.
template class AnimationCurveTpl<float>;
template class AnimationCurveTpl<Vector3f>;
template class AnimationCurveTpl<Quaternionf>;
