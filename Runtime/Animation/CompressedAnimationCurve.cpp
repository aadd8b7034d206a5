#include "Runtime/Animation/CompressedAnimationCurve.h"

#include "Runtime/Animation/AnimationClip.h"

#include <vector>

void CompressedAnimationCurve::CompressTimes(const QuaternionCurve& curve)
{
    const auto& keys = curve.curve.GetKeys();
    float base = 0.0f;
    for (const auto& key : keys)
        if (key.time < base)
            base = key.time;
    std::vector<uint32_t> differences(keys.size());
    uint32_t previous = 0;
    for (size_t i = 0; i < keys.size(); ++i)
    {
        const float scaled = (keys[i].time - base) * 100.0f;
        const uint32_t q = scaled > 0.0f ? uint32_t(scaled) : 0u;
        differences[i] = q - previous;
        previous = q;
    }
    m_Times.Pack(differences.data(), int(differences.size()));
}

void CompressedAnimationCurve::CompressQuaternionCurve(const QuaternionCurve& curve)
{
    const auto& keys = curve.curve.GetKeys();
    const int count = int(keys.size());
    CompressTimes(curve);

    std::vector<Quaternionf> values(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        values[i] = keys[i].value;
    m_Values.Pack(values.data(), count);

    std::vector<float> slopes(keys.size() * 8);
    bool sameSlopes = true;
    for (size_t i = 0; i < keys.size(); ++i)
    {
        const Quaternionf& in = keys[i].inSlope;
        const Quaternionf& out = keys[i].outSlope;
        const float inValues[4] = {in.x, in.y, in.z, in.w};
        const float outValues[4] = {out.x, out.y, out.z, out.w};
        for (int c = 0; c < 4; ++c)
        {
            slopes[i * 4 + size_t(c)] = inValues[c];
            slopes[(keys.size() + i) * 4 + size_t(c)] = outValues[c];
            if (inValues[c] != outValues[c])
                sameSlopes = false;
        }
    }
    const int chunks = sameSlopes ? count * 4 : count * 8;
    m_Slopes.Pack(slopes.data(), 1, 4, chunks, 6, false);

    m_PreInfinity = curve.curve.GetPreInfinity();
    m_PostInfinity = curve.curve.GetPostInfinity();
    m_Path = curve.path;
}

bool CompressedAnimationCurve::DecompressQuaternionCurve(QuaternionCurve& curve) const
{
    curve.path = m_Path;
    curve.curve.SetPreInfinity(m_PreInfinity);
    curve.curve.SetPostInfinity(m_PostInfinity);
    curve.curve.Assign(nullptr, nullptr);
    const uint32_t count = m_Values.m_NumItems;
    const bool slopesAgree =
        m_Slopes.m_NumItems == uint64_t(count) * 4 || m_Slopes.m_NumItems == uint64_t(count) * 8;
    if (m_Times.m_NumItems != count || !slopesAgree || !m_Times.IsConsistent() || !m_Values.IsConsistent() ||
        !m_Slopes.IsConsistent())
    {
        curve.curve.InvalidateCache();
        return false;
    }
    std::vector<uint32_t> differences(count);
    m_Times.Unpack(differences.data());
    std::vector<Quaternionf> values(count);
    m_Values.Unpack(values.data());
    std::vector<float> slopes(m_Slopes.m_NumItems);
    if (!slopes.empty())
        m_Slopes.Unpack(slopes.data(), 1, 4, 0, int(m_Slopes.m_NumItems));

    std::vector<KeyframeQuat> keys(count);
    const bool separateOut = m_Slopes.m_NumItems == uint64_t(count) * 8;
    uint32_t sum = 0;
    for (uint32_t n = 0; n < count; ++n)
    {
        sum += differences[n];
        keys[n].time = float(double(sum) * 0.01);
        keys[n].value = values[n];
        const float* in = &slopes[size_t(n) * 4];
        const float* out = separateOut ? &slopes[(size_t(count) + n) * 4] : in;
        keys[n].inSlope = Quaternionf(in[0], in[1], in[2], in[3]);
        keys[n].outSlope = Quaternionf(out[0], out[1], out[2], out[3]);
    }
    if (!keys.empty())
        curve.curve.Assign(keys.data(), keys.data() + keys.size());
    curve.curve.InvalidateCache();
    return true;
}
