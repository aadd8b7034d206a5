/*
 * Works on human poses channel by channel: root and goal transforms, body muscle values and 20
 * values for each hand. Muscles are plain numbers that add, scale and lerp, while transforms go
 * through helpers such as ScaleXform and XformRelative. ForRootAndGoals walks the destination's
 * transforms and GoalOrRoot finds the matching source by the same index. The masked forms ask
 * HumanPoseMaskBit for each channel. Goal weights and look-at values are left untouched
 * throughout.
 */
#include "Runtime/Kinetra/HumanPoseOps.h"

#include "Runtime/Kinetra/HumanMath.h"

#include <algorithm>
#include <utility>

namespace kinetra
{
namespace
{
// Mask layout: bit 0 is the root, 1 to 52 the muscles, 53 to 56 the goals, then one bit for each
// whole hand.
constexpr uint32_t kRootBit = 0;
constexpr uint32_t kFirstMuscleBit = 1;
constexpr uint32_t kFirstGoalBit = 53;
constexpr uint32_t kLeftHandBit = 57;
constexpr uint32_t kRightHandBit = 58;

// Passes kHumanGoalCount as the index of the root. GoalOrRoot and BitOf recognise the root by that
// same index, so the three must agree on it.
template <class F> void ForRootAndGoals(HumanPose& d, F f)
{
    f(d.m_RootX, kHumanGoalCount);
    for (uint32_t g = 0; g < kHumanGoalCount; ++g)
        f(d.m_GoalArray[g].m_X, g);
}
const xform& GoalOrRoot(const HumanPose& p, uint32_t g)
{
    return g == kHumanGoalCount ? p.m_RootX : p.m_GoalArray[g].m_X;
}
uint32_t BitOf(uint32_t g)
{
    return g == kHumanGoalCount ? kRootBit : kFirstGoalBit + g;
}
} // namespace

bool HumanPoseMaskBit(const HumanPoseMask& mask, uint32_t bit)
{
    return bit < 32 ? ((mask.word0 >> bit) & 1u) != 0 : ((mask.word1 >> (bit - 32)) & 1u) != 0;
}

// word1 sets its low 27 bits, which are mask bits 32 to 58, so the last one set is the right hand.
HumanPoseMask FullHumanPoseMask()
{
    HumanPoseMask m;
    m.word0 = 0xFFFFFFFFu;
    m.word1 = 0x07FFFFFFu;
    return m;
}

// Bits 19 to 34 are muscles 18 to 33, the two blocks of eight that MirrorHumanPose swaps.
bool MaskHasLegs(const HumanPoseMask& mask)
{
    for (uint32_t b = 19; b <= 34; ++b)
        if (!HumanPoseMaskBit(mask, b))
            return false;
    return true;
}

// Scaling the axis part and renormalizing multiplies the tangent of the half angle, not the angle.
// A 90 degree turn at w = 0.5 has its tangent 1 halved to 0.5 and comes out as about 53 degrees.
// The scale of x is not carried over.
xform ScaleXform(const xform& x, float w)
{
    xform r;
    r.t = x.t * w;
    r.q = QuatNormalize({w * x.q.x, w * x.q.y, w * x.q.z, x.q.w});
    return r;
}

xform BlendXforms(const xform& a, const xform& b, float w)
{
    xform r;
    r.t = a.t + (b.t - a.t) * w;
    // q and -q are the same rotation; flipping b on a negative dot product blends along the
    // shorter arc.
    const float4 bq = Dot(a.q, b.q) < 0 ? b.q * -1.0f : b.q;
    r.q = QuatNormalize(a.q + (bq - a.q) * w);
    r.s = a.s + (b.s - a.s) * w;
    return r;
}

// Undoes XformCompose with b on the left: for b of scale 1, composing b with the result gives back
// a's position and rotation.
xform XformRelative(const xform& a, const xform& b)
{
    xform r;
    r.t = RotateVector(QuatConj(b.q), a.t - b.t);
    r.q = QuatNormalize(QuatMul(QuatConj(b.q), a.q));
    return r;
}

void ClearHumanPose(HumanPose& pose)
{
    ForRootAndGoals(pose, [](xform& x, uint32_t) { x = xform(); });
    std::fill(pose.m_DoFArray.begin(), pose.m_DoFArray.end(), 0.0f);
    std::fill(pose.m_LeftHandPose.m_DoFArray.begin(), pose.m_LeftHandPose.m_DoFArray.end(), 0.0f);
    std::fill(pose.m_RightHandPose.m_DoFArray.begin(), pose.m_RightHandPose.m_DoFArray.end(), 0.0f);
}

void CopyHandPoseDoF(HandPose& destination, const HandPose& source)
{
    destination.m_DoFArray = source.m_DoFArray;
}

void CopyHumanPose(HumanPose& destination, const HumanPose& source, bool skipRootAndGoals)
{
    destination.m_DoFArray = source.m_DoFArray;
    CopyHandPoseDoF(destination.m_LeftHandPose, source.m_LeftHandPose);
    CopyHandPoseDoF(destination.m_RightHandPose, source.m_RightHandPose);
    if (!skipRootAndGoals)
        ForRootAndGoals(destination, [&](xform& x, uint32_t g) { x = GoalOrRoot(source, g); });
}

// Channels whose bit is clear are reset to 0 or the identity, unlike the masked blend and add,
// which leave them alone.
void CopyHumanPoseMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask)
{
    for (uint32_t i = 0; i < kHumanDoFCount; ++i)
        destination.m_DoFArray[i] = HumanPoseMaskBit(mask, kFirstMuscleBit + i) ? source.m_DoFArray[i] : 0.0f;
    const bool left = HumanPoseMaskBit(mask, kLeftHandBit), right = HumanPoseMaskBit(mask, kRightHandBit);
    for (uint32_t i = 0; i < 20; ++i)
    {
        destination.m_LeftHandPose.m_DoFArray[i] = left ? source.m_LeftHandPose.m_DoFArray[i] : 0.0f;
        destination.m_RightHandPose.m_DoFArray[i] = right ? source.m_RightHandPose.m_DoFArray[i] : 0.0f;
    }
    ForRootAndGoals(destination, [&](xform& x, uint32_t g)
                    { x = HumanPoseMaskBit(mask, BitOf(g)) ? GoalOrRoot(source, g) : xform(); });
}

// Order matters for the transforms: b acts inside a's frame, so a difference from
// SubtractHumanPose goes second and its base first. Each channel reads only its own index, so d
// may also be a or b.
void AddHumanPose(HumanPose& d, const HumanPose& a, const HumanPose& b)
{
    ForRootAndGoals(d, [&](xform& x, uint32_t g) { x = XformCompose(GoalOrRoot(a, g), GoalOrRoot(b, g)); });
    for (uint32_t i = 0; i < kHumanDoFCount; ++i)
        d.m_DoFArray[i] = a.m_DoFArray[i] + b.m_DoFArray[i];
    for (uint32_t i = 0; i < 20; ++i)
    {
        d.m_LeftHandPose.m_DoFArray[i] = a.m_LeftHandPose.m_DoFArray[i] + b.m_LeftHandPose.m_DoFArray[i];
        d.m_RightHandPose.m_DoFArray[i] = a.m_RightHandPose.m_DoFArray[i] + b.m_RightHandPose.m_DoFArray[i];
    }
}

void SubtractHumanPose(HumanPose& d, const HumanPose& a, const HumanPose& b)
{
    ForRootAndGoals(d, [&](xform& x, uint32_t g) { x = XformRelative(GoalOrRoot(a, g), GoalOrRoot(b, g)); });
    for (uint32_t i = 0; i < kHumanDoFCount; ++i)
        d.m_DoFArray[i] = a.m_DoFArray[i] - b.m_DoFArray[i];
    for (uint32_t i = 0; i < 20; ++i)
    {
        d.m_LeftHandPose.m_DoFArray[i] = a.m_LeftHandPose.m_DoFArray[i] - b.m_LeftHandPose.m_DoFArray[i];
        d.m_RightHandPose.m_DoFArray[i] = a.m_RightHandPose.m_DoFArray[i] - b.m_RightHandPose.m_DoFArray[i];
    }
}

void ScaleHumanPose(HumanPose& d, const HumanPose& s, float w)
{
    ForRootAndGoals(d, [&](xform& x, uint32_t g) { x = ScaleXform(GoalOrRoot(s, g), w); });
    for (uint32_t i = 0; i < kHumanDoFCount; ++i)
        d.m_DoFArray[i] = s.m_DoFArray[i] * w;
    for (uint32_t i = 0; i < 20; ++i)
    {
        d.m_LeftHandPose.m_DoFArray[i] = s.m_LeftHandPose.m_DoFArray[i] * w;
        d.m_RightHandPose.m_DoFArray[i] = s.m_RightHandPose.m_DoFArray[i] * w;
    }
}

// Reflects the pose across x = 0. Applied twice it gives the first pose back, apart from rounding.
void MirrorHumanPose(HumanPose& pose)
{
    // The first 18 muscles have no partner on the other side: they keep their place, and those
    // marked -1 change sign.
    static const float kSigns[18] = {1, -1, -1, 1, -1, -1, 1, -1, -1, 1, -1, -1, 1, -1, 1, -1, 1, -1};
    for (uint32_t i = 0; i < 18; ++i)
        pose.m_DoFArray[i] *= kSigns[i];
    // Paired muscles swap without a sign change: 18 to 25 with 26 to 33, then 34 to 42 with 43 to
    // 51.
    for (uint32_t i = 0; i < 8; ++i)
        std::swap(pose.m_DoFArray[18 + i], pose.m_DoFArray[26 + i]);
    for (uint32_t i = 0; i < 9; ++i)
        std::swap(pose.m_DoFArray[34 + i], pose.m_DoFArray[43 + i]);
    std::swap(pose.m_GoalArray[0].m_X, pose.m_GoalArray[1].m_X);
    std::swap(pose.m_GoalArray[2].m_X, pose.m_GoalArray[3].m_X);
    for (uint32_t g = 0; g < kHumanGoalCount; ++g)
    {
        xform& x = pose.m_GoalArray[g].m_X;
        x.t.x = -x.t.x;
        x.q.y = -x.q.y;
        x.q.z = -x.q.z;
        // A goal that changed sides also takes a half turn in its own frame, about y for the feet
        // and about z for the other two. The root gets the reflection alone.
        x.q = QuatNormalize(QuatMul(x.q, g < 2 ? float4{0, 1, 0, 0} : float4{0, 0, 1, 0}));
    }
    pose.m_RootX.t.x = -pose.m_RootX.t.x;
    pose.m_RootX.q.y = -pose.m_RootX.q.y;
    pose.m_RootX.q.z = -pose.m_RootX.q.z;
    std::swap(pose.m_LeftHandPose.m_DoFArray, pose.m_RightHandPose.m_DoFArray);
}

// d is zeroed before the sources are read, so it must not be one of poses. Muscles, translations
// and scales are plain weighted sums: two poses at 0.5 average, while a single one at 0.25 gives a
// quarter of its values.
void BlendHumanPoses(HumanPose& d, const HumanPose* const* poses, const float* weights, uint32_t count)
{
    ForRootAndGoals(d,
                    [](xform& x, uint32_t)
                    {
                        x.t = {0, 0, 0, 0};
                        x.q = {0, 0, 0, 0};
                        x.s = {0, 0, 0, 0};
                    });
    std::fill(d.m_DoFArray.begin(), d.m_DoFArray.end(), 0.0f);
    std::fill(d.m_LeftHandPose.m_DoFArray.begin(), d.m_LeftHandPose.m_DoFArray.end(), 0.0f);
    std::fill(d.m_RightHandPose.m_DoFArray.begin(), d.m_RightHandPose.m_DoFArray.end(), 0.0f);
    float sum = 0;
    for (uint32_t p = 0; p < count; ++p)
    {
        const HumanPose& s = *poses[p];
        const float w = weights[p];
        sum += w;
        for (uint32_t i = 0; i < kHumanDoFCount; ++i)
            d.m_DoFArray[i] += w * s.m_DoFArray[i];
        for (uint32_t i = 0; i < 20; ++i)
        {
            d.m_LeftHandPose.m_DoFArray[i] += w * s.m_LeftHandPose.m_DoFArray[i];
            d.m_RightHandPose.m_DoFArray[i] += w * s.m_RightHandPose.m_DoFArray[i];
        }
        ForRootAndGoals(d,
                        [&](xform& x, uint32_t g)
                        {
                            const xform& si = GoalOrRoot(s, g);
                            x.t = x.t + si.t * w;
                            x.s = x.s + si.s * w;
                            // The sign is chosen to face the running sum, as opposite signs of
                            // nearly equal rotations would cancel.
                            x.q = x.q + si.q * (Dot(x.q, si.q) < 0 ? -w : w);
                        });
    }
    // Rotations get the missing weight as identity: weights adding up to 0.25 leave 0.75 for w.
    // This also keeps the quaternion from being zero when count is 0.
    const float a = std::clamp(1.0f - sum, 0.0f, 1.0f);
    ForRootAndGoals(d, [a](xform& x, uint32_t) { x.q = QuatNormalize(x.q + float4{0, 0, 0, a}); });
}

void BlendHumanPosesMasked(HumanPose& d, const HumanPose& s, const HumanPoseMask& mask, float w)
{
    // The negated test also turns away a NaN weight.
    if (!(w > 0))
        return;
    // A weight above 1 copies and does not extrapolate. Below 1 it is a lerp: w = 0.25 from 0.4
    // towards 0.8 gives 0.3 + 0.2 = 0.5.
    const bool copy = w >= 1;
    for (uint32_t i = 0; i < kHumanDoFCount; ++i)
        if (HumanPoseMaskBit(mask, kFirstMuscleBit + i))
            d.m_DoFArray[i] = copy ? s.m_DoFArray[i] : (1 - w) * d.m_DoFArray[i] + w * s.m_DoFArray[i];
    auto hand = [&](HandPose& dh, const HandPose& sh, uint32_t bit)
    {
        if (!HumanPoseMaskBit(mask, bit))
            return;
        for (uint32_t i = 0; i < 20; ++i)
            dh.m_DoFArray[i] = copy ? sh.m_DoFArray[i] : (1 - w) * dh.m_DoFArray[i] + w * sh.m_DoFArray[i];
    };
    hand(d.m_LeftHandPose, s.m_LeftHandPose, kLeftHandBit);
    hand(d.m_RightHandPose, s.m_RightHandPose, kRightHandBit);
    ForRootAndGoals(d,
                    [&](xform& x, uint32_t g)
                    {
                        if (HumanPoseMaskBit(mask, BitOf(g)))
                            x = copy ? GoalOrRoot(s, g) : BlendXforms(x, GoalOrRoot(s, g), w);
                    });
}

// Layers s on top of d as a difference. Here w is not capped at 1, so 2 adds the muscle
// differences twice over.
void AddHumanPoseMasked(HumanPose& d, const HumanPose& s, const HumanPoseMask& mask, float w)
{
    if (!(w > 0))
        return;
    for (uint32_t i = 0; i < kHumanDoFCount; ++i)
        if (HumanPoseMaskBit(mask, kFirstMuscleBit + i))
            d.m_DoFArray[i] += s.m_DoFArray[i] * w;
    auto hand = [&](HandPose& dh, const HandPose& sh, uint32_t bit)
    {
        if (HumanPoseMaskBit(mask, bit))
            for (uint32_t i = 0; i < 20; ++i)
                dh.m_DoFArray[i] += sh.m_DoFArray[i] * w;
    };
    hand(d.m_LeftHandPose, s.m_LeftHandPose, kLeftHandBit);
    hand(d.m_RightHandPose, s.m_RightHandPose, kRightHandBit);
    ForRootAndGoals(d,
                    [&](xform& x, uint32_t g)
                    {
                        // Scaled first, then composed on the right, so the difference acts in the
                        // frame of the current transform.
                        if (HumanPoseMaskBit(mask, BitOf(g)))
                            x = XformCompose(x, ScaleXform(GoalOrRoot(s, g), w));
                    });
}
} // namespace kinetra
