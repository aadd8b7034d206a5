/*
 * Checks stored avatar records, builds the run-time avatar constant from them, and turns a
 * muscle-based human pose into skeleton transforms. MakeHumanIndexArrayConsistent has to run
 * before ValidateStoredAvatarConstant, which refuses a human index array of the wrong length;
 * CreateAvatarConstantFromStored then copies the checked maps and derives the reverse one.
 * RetargetHumanPoseToSkeleton drives the pose half: it folds the muscles of missing bones, applies
 * the rest to the local pose, and uses the resulting global pose to find the mass center and body
 * rotation. The indexing in that half carries few range checks of its own and relies on node
 * indices that validation has accepted.
 */
#include "Runtime/Kinetra/Human.h"

#include "Runtime/Kinetra/AvatarRecords.h"
#include "Runtime/Kinetra/HumanMath.h"
#include "Runtime/Kinetra/HumanPoseOps.h"
#include "Runtime/Kinetra/MuscleSpace.h"

#include <cstdio>

namespace kinetra
{
namespace
{
// Relative weights in human bone order. They add up to 82.5, the divisor in DefaultHumanBoneMass,
// so changing an entry means changing that divisor too.
const float kDefaultMasses[kHumanBoneCount] = {12,   10, 10, 4,    4,    0.8f, 0.8f, 2.5f, 24,   1, 4, 0.5f,
                                               0.5f, 2,  2,  1.5f, 1.5f, 0.5f, 0.5f, 0.2f, 0.2f, 0, 0, 0};

// Both arguments are passed as long to match the %ld in the formats. A format that uses only the
// first is fine, because printf functions ignore surplus arguments. Text beyond 255 characters is
// cut off.
std::string Describe(const char* format, long a, long b = 0)
{
    char text[256];
    std::snprintf(text, sizeof(text), format, a, b);
    return text;
}

// -1 stands for "no node" and passes even when count is 0; other negative values fail. With count
// 3, the accepted values are -1, 0, 1 and 2.
bool InRangeOrNone(int32_t index, uint32_t count)
{
    return index == -1 || (index >= 0 && (uint32_t)index < count);
}

// A null pose counts as 0 transforms and a null skeleton as 0 nodes, so both may be absent
// together. A 5-node skeleton without a pose is refused.
bool ValidatePose(const SkeletonPose* pose, const Skeleton* skeleton, const char* what, std::string& reason)
{
    const uint32_t nodes = skeleton != nullptr ? skeleton->NodeCount() : 0;
    const uint32_t count = pose != nullptr ? pose->m_X.size() : 0;
    if (count != nodes)
    {
        reason =
            std::string(what) + Describe(" has %ld transforms for a skeleton of %ld nodes", count, nodes);
        return false;
    }
    return true;
}

// expectedCount is the size of the skeleton mapped from, targetCount that of the skeleton mapped
// to. An empty array passes whatever the expected count, so a caller that needs a full map must
// check that separately.
bool ValidateIndexArray(const OffsetArray<int32_t>& array, uint32_t expectedCount, uint32_t targetCount,
                        const char* what, std::string& reason)
{
    if (array.size() != expectedCount && array.size() != 0)
    {
        reason = std::string(what) + Describe(" has %ld entries, not %ld", array.size(), expectedCount);
        return false;
    }
    for (uint32_t i = 0; i < array.size(); ++i)
        if (!InRangeOrNone(array[i], targetCount))
        {
            reason =
                std::string(what) + Describe(" entry %ld names node %ld, outside its skeleton", i, array[i]);
            return false;
        }
    return true;
}

float4 Normalize3(const float4& v)
{
    const float d = Dot3(v, v);
    // Written as a negated comparison so that NaN fails it too. Degenerate input gives a zero
    // vector instead of a huge or infinite one, and ComputeBodyRotation later recognises that
    // zero.
    if (!(d > 1e-30f) || !std::isfinite(d))
        return {0, 0, 0, 0};
    const float r = ReciprocalSqrtEstimate(d);
    return {v.x * r, v.y * r, v.z * r, 0};
}

// A bone without a node reads as the origin, which is indistinguishable from a real position
// there. Callers have to test for the bone first where that would distort a result.
float4 Position(const Human& human, const SkeletonPose& global, uint32_t bone)
{
    const int32_t n = human.Node(bone);
    return n >= 0 ? global.m_X[(uint32_t)n].t : float4{0, 0, 0, 0};
}

float4 Mid(const float4& a, const float4& b)
{
    return (a + b) * 0.5f;
}

// The rotation of an orthonormal basis given by its columns.
float4 QuatFromColumns(const float4& x, const float4& y, const float4& z)
{
    // mRC is row R, column C. The branches below choose the quaternion component that is safely
    // away from zero and divide by it, since dividing by a tiny one would magnify rounding errors.
    const float m00 = x.x, m10 = x.y, m20 = x.z;
    const float m01 = y.x, m11 = y.y, m21 = y.z;
    const float m02 = z.x, m12 = z.y, m22 = z.z;
    const float trace = m00 + m11 + m22;
    float4 q;
    if (trace > 0)
    {
        // For the identity the trace is 3, so s is 0.5 / 2 = 0.25 and w is 0.25 / 0.25 = 1, with
        // x, y and z zero.
        const float s = 0.5f * ReciprocalSqrtEstimate(trace + 1.0f);
        q = {(m21 - m12) * s, (m02 - m20) * s, (m10 - m01) * s, 0.25f / s};
    }
    else if (m00 > m11 && m00 > m22)
    {
        // A half turn about x has diagonal 1, -1, -1 and trace -1, so it lands here: s is 2 *
        // sqrt(4) = 4 and x is 0.25 * 4 = 1.
        const float s = 2.0f * SqrtEstimate(1.0f + m00 - m11 - m22);
        const float r = ClampedReciprocal(s);
        q = {0.25f * s, (m01 + m10) * r, (m02 + m20) * r, (m21 - m12) * r};
    }
    else if (m11 > m22)
    {
        const float s = 2.0f * SqrtEstimate(1.0f + m11 - m00 - m22);
        const float r = ClampedReciprocal(s);
        q = {(m01 + m10) * r, 0.25f * s, (m12 + m21) * r, (m02 - m20) * r};
    }
    else
    {
        const float s = 2.0f * SqrtEstimate(1.0f + m22 - m00 - m11);
        const float r = ClampedReciprocal(s);
        q = {(m02 + m20) * r, (m12 + m21) * r, 0.25f * s, (m10 - m01) * r};
    }
    return QuatNormalize(q);
}

// Indices into HumanPose::m_DoFArray. They are signed so that -1 can mark an undriven axis, which
// ApplyMusclesToSkeleton reads as 0.
struct BoneMuscles
{
    int8_t x, y, z;
};
// Muscles driving each bone's local rotation (x, y, z), -1 for none.
const BoneMuscles kBoneMuscles[kHumanBoneCount] = {
    {-1, -1, -1}, {20, 19, 18}, {28, 27, 26}, {22, -1, 21}, {30, -1, 29}, {-1, 24, 23},
    {-1, 32, 31}, {2, 1, 0},    {5, 4, 3},    {8, 7, 6},    {11, 10, 9},  {-1, 35, 34},
    {-1, 44, 43}, {38, 37, 36}, {47, 46, 45}, {40, -1, 39}, {49, -1, 48}, {-1, 42, 41},
    {-1, 51, 50}, {-1, -1, 25}, {-1, -1, 33}, {-1, 13, 12}, {-1, 15, 14}, {-1, 17, 16}};
} // namespace

// Gives the bone's share of the whole body, so the table's shares sum to 1; bone 0 gets 12 / 82.5,
// about 0.145. An index past the table gives 0.
float DefaultHumanBoneMass(uint32_t bone)
{
    return bone < kHumanBoneCount ? kDefaultMasses[bone] / 82.5f : 0.0f;
}

// An empty skeleton passes. Equal node and ID counts let other code use one index for both arrays.
bool ValidateSkeleton(const Skeleton& skeleton, std::string& reason)
{
    const uint32_t n = skeleton.m_Node.size();
    if (n != skeleton.m_ID.size())
    {
        reason = Describe("has %ld nodes but %ld node IDs", n, skeleton.m_ID.size());
        return false;
    }
    if (n > kMaxSkeletonNodes)
    {
        reason = Describe("has %ld nodes, more than %ld", n, kMaxSkeletonNodes);
        return false;
    }
    for (uint32_t i = 0; i < n; ++i)
    {
        const int32_t p = skeleton.m_Node[i].m_ParentId;
        // Requiring each parent to precede its child rules out cycles and second roots, and lets a
        // single pass in index order meet parents first. Node 3 may have parent 0, 1 or 2, but not
        // 3 or -1.
        if (i == 0 ? p != -1 : (p < 0 || (uint32_t)p >= i))
        {
            reason = i == 0 ? Describe("node 0 has parent %ld; it must be the root", p)
                            : Describe("node %ld has parent %ld, which is not an earlier node", i, p);
            return false;
        }
        if (!InRangeOrNone(skeleton.m_Node[i].m_AxesId, skeleton.m_AxesArray.size()))
        {
            reason = Describe("node %ld names joint axes %ld, outside m_AxesArray", i,
                              skeleton.m_Node[i].m_AxesId);
            return false;
        }
    }
    return true;
}

// Rebuilds the map from human skeleton nodes to model nodes by looking up node IDs, but only when
// its length is wrong. A map of the right length is kept without looking at its entries.
void MakeHumanIndexArrayConsistent(StoredAvatarConstant& avatar, memory::Allocator& allocator)
{
    const Human* human = avatar.m_Human.Get();
    const Skeleton* humanSkeleton = human != nullptr ? human->m_Skeleton.Get() : nullptr;
    const Skeleton* model = avatar.m_AvatarSkeleton.Get();
    if (humanSkeleton == nullptr || humanSkeleton->NodeCount() == 0 ||
        avatar.m_HumanSkeletonIndexArray.size() == humanSkeleton->NodeCount())
        return;
    // This can run on records not yet validated, where the node and ID counts may differ, so the
    // loop stays within the shorter array.
    const uint32_t n = std::min(humanSkeleton->m_Node.size(), humanSkeleton->m_ID.size());
    int32_t* entries = allocator.ConstructArray<int32_t>(n);
    // On failure the old array stays in place. Its length still does not match, so
    // ValidateStoredAvatarConstant will refuse the avatar.
    if (entries == nullptr)
        return;
    for (uint32_t i = 0; i < n; ++i)
        entries[i] = model != nullptr ? FindSkeletonNodeIndex(*model, humanSkeleton->m_ID[i]) : -1;
    avatar.m_HumanSkeletonIndexArray.Assign(entries, n);
}

// Stops at the first problem and describes it in reason. Each skeleton is checked before the poses
// and index arrays measured against it. Absent parts count as having zero nodes.
bool ValidateStoredAvatarConstant(const StoredAvatarConstant& avatar, std::string& reason)
{
    const Skeleton* model = avatar.m_AvatarSkeleton.Get();
    const uint32_t modelNodes = model != nullptr ? model->NodeCount() : 0;
    std::string why;
    if (model != nullptr && !ValidateSkeleton(*model, why))
    {
        reason = "the skeleton (m_AvatarSkeleton) " + why;
        return false;
    }
    if (!ValidatePose(avatar.m_AvatarSkeletonPose.Get(), model, "m_AvatarSkeletonPose", reason) ||
        !ValidatePose(avatar.m_DefaultPose.Get(), model, "m_DefaultPose", reason))
        return false;
    if (avatar.m_SkeletonNameIDArray.size() != modelNodes && avatar.m_SkeletonNameIDArray.size() != 0)
    {
        reason = Describe("m_SkeletonNameIDArray has %ld entries for a skeleton of %ld nodes",
                          avatar.m_SkeletonNameIDArray.size(), modelNodes);
        return false;
    }
    if (!InRangeOrNone(avatar.m_RootMotionBoneIndex, modelNodes))
    {
        reason = Describe("m_RootMotionBoneIndex %ld is outside the skeleton of %ld nodes",
                          avatar.m_RootMotionBoneIndex, modelNodes);
        return false;
    }
    const Skeleton* motion = avatar.m_RootMotionSkeleton.Get();
    if (motion != nullptr && !ValidateSkeleton(*motion, why))
    {
        reason = "the root-motion skeleton (m_RootMotionSkeleton) " + why;
        return false;
    }
    // Entry i maps root-motion node i to a model node, so the length follows the motion skeleton
    // and the values are bounded by the model.
    if (!ValidatePose(avatar.m_RootMotionSkeletonPose.Get(), motion, "m_RootMotionSkeletonPose", reason) ||
        !ValidateIndexArray(avatar.m_RootMotionSkeletonIndexArray,
                            motion != nullptr ? motion->NodeCount() : 0, modelNodes,
                            "m_RootMotionSkeletonIndexArray", reason))
        return false;

    const Human* human = avatar.m_Human.Get();
    const Skeleton* humanSkeleton = human != nullptr ? human->m_Skeleton.Get() : nullptr;
    const uint32_t humanNodes = humanSkeleton != nullptr ? humanSkeleton->NodeCount() : 0;
    if (humanSkeleton != nullptr && !ValidateSkeleton(*humanSkeleton, why))
    {
        reason = "the human skeleton (m_Human.m_Skeleton) " + why;
        return false;
    }
    if (human != nullptr &&
        !ValidatePose(human->m_SkeletonPose.Get(), humanSkeleton, "m_Human.m_SkeletonPose", reason))
        return false;
    // The two maps run in opposite directions, so their expected length and value bound are
    // swapped. Without a human skeleton, the forward map must be empty and the reverse map may
    // hold only -1.
    if (!ValidateIndexArray(avatar.m_HumanSkeletonIndexArray, humanNodes, modelNodes,
                            "m_HumanSkeletonIndexArray", reason) ||
        !ValidateIndexArray(avatar.m_HumanSkeletonReverseIndexArray, modelNodes, humanNodes,
                            "m_HumanSkeletonReverseIndexArray", reason))
        return false;
    // ValidateIndexArray lets an empty array through, but a human skeleton with nodes needs one
    // entry per node, even if that entry is -1.
    if (humanNodes > 0 && avatar.m_HumanSkeletonIndexArray.size() != humanNodes)
    {
        reason = "m_HumanSkeletonIndexArray does not cover the human skeleton";
        return false;
    }
    if (human == nullptr)
        return true;
    for (uint32_t b = 0; b < kHumanBoneCount; ++b)
        if (!InRangeOrNone(human->m_HumanBoneIndex[b], humanNodes))
        {
            reason = Describe("human bone %ld names node %ld, outside the human skeleton", b,
                              human->m_HumanBoneIndex[b]);
            return false;
        }
    const Hand* hands[2] = {human->m_LeftHand.Get(), human->m_RightHand.Get()};
    for (uint32_t h = 0; h < 2; ++h)
        if (hands[h] != nullptr)
            for (uint32_t i = 0; i < kHandBoneCount; ++i)
                if (!InRangeOrNone(hands[h]->m_HandBoneIndex[i], humanNodes))
                {
                    reason =
                        Describe(h == 0 ? "left hand bone %ld names node %ld, outside the human skeleton"
                                        : "right hand bone %ld names node %ld, outside the human skeleton",
                                 i, hands[h]->m_HandBoneIndex[i]);
                    return false;
                }
    return true;
}

// Returns null when an allocation fails, after releasing whatever was built. The stored reverse
// map is not copied; it is derived again from the forward map so that the two agree.
AvatarConstant* CreateAvatarConstantFromStored(const StoredAvatarConstant& stored,
                                               memory::Allocator& allocator)
{
    const Human* human = stored.m_Human.Get();
    const Skeleton* humanSkeleton = human != nullptr ? human->m_Skeleton.Get() : nullptr;
    // A human whose skeleton is missing or empty is passed as null. The node count below can
    // therefore dereference humanSkeleton whenever c->m_Human is set.
    AvatarConstant* c = CreateAvatarConstant(
        stored.m_AvatarSkeleton.Get(), stored.m_AvatarSkeletonPose.Get(), stored.m_DefaultPose.Get(),
        humanSkeleton != nullptr && humanSkeleton->NodeCount() > 0 ? human : nullptr,
        stored.m_RootMotionSkeleton.Get(), stored.m_RootMotionBoneIndex, stored.m_RootMotionBoneX, allocator);
    if (c == nullptr)
        return nullptr;
    // This refers to the pose inside the stored record and is not a copy, so the stored record has
    // to outlive the constant.
    c->m_RootMotionSkeletonPose = stored.m_RootMotionSkeletonPose.Get();
    c->m_AvatarSkeletonNodeCount = c->m_AvatarSkeleton != nullptr ? c->m_AvatarSkeleton->NodeCount() : 0;
    c->m_HumanSkeletonNodeCount = c->m_Human != nullptr ? humanSkeleton->NodeCount() : 0;
    c->m_RootMotionSkeletonNodeCount =
        c->m_RootMotionSkeleton != nullptr ? c->m_RootMotionSkeleton->NodeCount() : 0;
    // Sizes the result by the skeleton's node count, not by the stored array, and fills the gap
    // with -1. An empty stored map for 4 nodes becomes four -1 entries. A zero count succeeds
    // without allocating.
    auto copy = [&](const OffsetArray<int32_t>& from, uint32_t count, int32_t*& to) -> bool
    {
        if (count == 0)
            return true;
        to = allocator.ConstructArray<int32_t>(count);
        if (to == nullptr)
            return false;
        for (uint32_t i = 0; i < count; ++i)
            to[i] = i < from.size() ? from[i] : -1;
        return true;
    };
    bool ok =
        copy(stored.m_HumanSkeletonIndexArray, c->m_HumanSkeletonNodeCount, c->m_HumanSkeletonIndexArray) &&
        copy(stored.m_RootMotionSkeletonIndexArray, c->m_RootMotionSkeletonNodeCount,
             c->m_RootMotionSkeletonIndexArray);
    // ok is tested first because the inversion reads the forward map that was just allocated.
    if (ok && c->m_AvatarSkeletonNodeCount > 0 && c->m_HumanSkeletonNodeCount > 0)
    {
        c->m_HumanSkeletonReverseIndexArray = allocator.ConstructArray<int32_t>(c->m_AvatarSkeletonNodeCount);
        ok = c->m_HumanSkeletonReverseIndexArray != nullptr;
        if (ok)
        {
            // Start with "no human node" everywhere, then invert. With 4 model nodes, a forward
            // map of {2, -1, 0} gives {2, -1, 0, -1}. If two human nodes name the same model node,
            // the later one wins.
            for (uint32_t j = 0; j < c->m_AvatarSkeletonNodeCount; ++j)
                c->m_HumanSkeletonReverseIndexArray[j] = -1;
            for (uint32_t i = 0; i < c->m_HumanSkeletonNodeCount; ++i)
            {
                const int32_t j = c->m_HumanSkeletonIndexArray[i];
                if (j >= 0 && (uint32_t)j < c->m_AvatarSkeletonNodeCount)
                    c->m_HumanSkeletonReverseIndexArray[j] = (int32_t)i;
            }
        }
    }
    if (!ok)
    {
        DestroyAvatarConstant(c, allocator);
        return nullptr;
    }
    return c;
}

// ---------------------------------------------------------------- body model

bool HasHumanBone(const Human& human, uint32_t bone)
{
    return human.m_HumanBoneIndex[bone] >= 0;
}

// Moves the muscle values of an absent optional bone onto a neighbouring bone, so that its share
// of the bend is not lost. It has to run before ApplyMusclesToSkeleton, which skips absent bones.
// It changes the pose in place, so callers pass a working copy.
void FoldMissingBoneMuscles(const Human& human, HumanPose& pose)
{
    float* m = pose.m_DoFArray.elements;
    auto fold = [m](uint32_t to, uint32_t from, float factor)
    {
        // The source is cleared once it has been added, so folding the same pose again adds
        // nothing.
        m[to] += factor * m[from];
        m[from] = 0;
    };
    if (!HasHumanBone(human, kNeck))
        for (uint32_t i = 0; i < 3; ++i)
            fold(9 + i, 6 + i, 1);
    if (!HasHumanBone(human, kChest))
        for (uint32_t i = 0; i < 3; ++i)
            fold(0 + i, 3 + i, 1);
    // Only part of a shoulder's value carries over, because muscle values of different bones do
    // not stand for equal angles here. A value of 0.4 in muscle 34 adds 0.4 * 0.15 = 0.06 to
    // muscle 36.
    if (!HasHumanBone(human, kLeftShoulder))
    {
        fold(36, 34, 0.15f);
        fold(37, 35, 0.28125f);
    }
    if (!HasHumanBone(human, kRightShoulder))
    {
        fold(45, 43, 0.15f);
        fold(46, 44, 0.28125f);
    }
}

// Expects a human with a skeleton set and a local pose already filled in. Only nodes that are
// mapped to bones are driven; the others keep the transforms they came with.
void ApplyMusclesToSkeleton(const Human& human, const HumanPose& pose, SkeletonPose& local)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    auto value = [&](int8_t i) { return i >= 0 ? pose.m_DoFArray[(uint32_t)i] : 0.0f; };
    // Starts at 1 because bone 0 has no muscles in the table; RetargetHumanPoseToSkeleton places
    // the hips itself.
    for (uint32_t b = 1; b < kHumanBoneCount; ++b)
    {
        const int32_t node = human.Node(b);
        if (node < 0)
            continue;
        const BoneMuscles& m = kBoneMuscles[b];
        MusclesToRotation(skeleton, local, {value(m.x), value(m.y), value(m.z), 0}, (uint32_t)node);
    }
    // A hand is driven only when both its flag and its pointer are set.
    const Hand* hands[2] = {human.m_HasLeftHand ? human.m_LeftHand.Get() : nullptr,
                            human.m_HasRightHand ? human.m_RightHand.Get() : nullptr};
    const HandPose* poses[2] = {&pose.m_LeftHandPose, &pose.m_RightHandPose};
    for (uint32_t h = 0; h < 2; ++h)
    {
        if (hands[h] == nullptr)
            continue;
        for (uint32_t f = 0; f < 5; ++f)
            for (uint32_t p = 0; p < 3; ++p)
            {
                // Each finger has three joints but four values: the first joint takes two (y from
                // dof[1], z from dof[0]), and the next two take one each. Finger 2, joint 1 uses
                // hand bone 7 and value 4 * 2 + 2 = 10.
                const int32_t node = hands[h]->m_HandBoneIndex[3 * f + p];
                if (node < 0)
                    continue;
                const float* dof = &poses[h]->m_DoFArray[4 * f];
                const float4 m = p == 0 ? float4{0, dof[1], dof[0], 0} : float4{0, 0, dof[p + 1], 0};
                MusclesToRotation(skeleton, local, m, (uint32_t)node);
            }
    }
}

// Estimates where a bone's mass sits, mostly midway between its own joint and the next. Bones
// without a case of their own use their joint position.
float4 ComputeBoneCenter(const Human& human, const SkeletonPose& global, uint32_t bone)
{
    auto P = [&](uint32_t b) { return Position(human, global, b); };
    switch (bone)
    {
    case kHips:
        return (P(kLeftUpperLeg) + P(kRightUpperLeg) + P(kSpine)) * (1.0f / 3.0f);
    case kLeftUpperLeg:
        return Mid(P(kLeftUpperLeg), P(kLeftLowerLeg));
    case kRightUpperLeg:
        return Mid(P(kRightUpperLeg), P(kRightLowerLeg));
    case kLeftLowerLeg:
        return Mid(P(kLeftLowerLeg), P(kLeftFoot));
    case kRightLowerLeg:
        return Mid(P(kRightLowerLeg), P(kRightFoot));
    case kLeftShoulder:
        return Mid(P(kLeftShoulder), P(kLeftUpperArm));
    case kRightShoulder:
        return Mid(P(kRightShoulder), P(kRightUpperArm));
    case kLeftUpperArm:
        return Mid(P(kLeftUpperArm), P(kLeftLowerArm));
    case kRightUpperArm:
        return Mid(P(kRightUpperArm), P(kRightLowerArm));
    case kLeftLowerArm:
        return Mid(P(kLeftLowerArm), P(kLeftHand));
    case kRightLowerArm:
        return Mid(P(kRightLowerArm), P(kRightHand));
    case kNeck:
        return Mid(P(kNeck), P(kHead));
    case kSpine:
        // Without a chest, the spine's mass also stands in for the upper trunk, so the point moves
        // towards the upper arms. The weights 0.1 + 0.45 + 0.45 still sum to 1.
        return HasHumanBone(human, kChest)
                   ? Mid(P(kSpine), P(kChest))
                   : P(kSpine) * 0.1f + (P(kLeftUpperArm) + P(kRightUpperArm)) * 0.45f;
    case kChest:
        // The four-point average is used only if all three optional bones exist, since a missing
        // one would read as the origin and drag the center towards it.
        if (HasHumanBone(human, kNeck) && HasHumanBone(human, kLeftShoulder) &&
            HasHumanBone(human, kRightShoulder))
            return (P(kChest) + P(kNeck) + P(kLeftShoulder) + P(kRightShoulder)) * 0.25f;
        return (P(kChest) + P(kLeftUpperArm) + P(kRightUpperArm)) * (1.0f / 3.0f);
    default:
        return P(bone);
    }
}

// Averages the bone centers by mass. Dividing by the mass actually found keeps the result right
// when bones are missing: masses 0.2 at x = 1 and 0.3 at x = 2 give 0.8 / 0.5 = 1.6.
float4 ComputeCenterOfMass(const Human& human, const SkeletonPose& global)
{
    float4 sum = {0, 0, 0, 0};
    float mass = 0;
    for (uint32_t b = 0; b < kHumanBoneCount; ++b)
    {
        if (!HasHumanBone(human, b))
            continue;
        sum = sum + ComputeBoneCenter(human, global, b) * human.m_HumanBoneMass[b];
        mass += human.m_HumanBoneMass[b];
    }
    float4 c = sum * ClampedReciprocal(mass);
    c.w = 0;
    return c;
}

// Builds body axes from the upper arms and upper legs, then removes the reference rotation
// m_RootX.q. If the axes match that reference, the result is the identity.
float4 ComputeBodyRotation(const Human& human, const SkeletonPose& global)
{
    const float4 inverseRoot = QuatConj(human.m_RootX.q);
    // Without all four limbs there are no axes to measure, so the result is the one an identity
    // basis would give.
    if (!HasHumanBone(human, kLeftUpperArm) || !HasHumanBone(human, kRightUpperArm) ||
        !HasHumanBone(human, kLeftUpperLeg) || !HasHumanBone(human, kRightUpperLeg))
        return QuatNormalize(inverseRoot);
    auto P = [&](uint32_t b) { return Position(human, global, b); };
    const float4 up =
        Normalize3(Mid(P(kLeftUpperArm), P(kRightUpperArm)) - Mid(P(kLeftUpperLeg), P(kRightUpperLeg)));
    const float4 right =
        Normalize3((P(kRightUpperLeg) - P(kLeftUpperLeg)) + (P(kRightUpperArm) - P(kLeftUpperArm)));
    // right and up come from separate measurements and need not be perpendicular. forward is
    // perpendicular to both, and x is then rebuilt from up and forward to replace right.
    const float4 forward = Cross3(right, up);
    const float4 x = Cross3(up, forward);
    // forward vanishes when up and right are parallel or when Normalize3 returned zero for either,
    // and no rotation can be read from that.
    if (Dot3(forward, forward) < 1e-12f)
        return QuatNormalize(inverseRoot);
    return QuatNormalize(QuatMul(QuatFromColumns(x, up, forward), inverseRoot));
}

// Unit quaternions in x, y, z, w order. Goals 0 and 1, which the retargeting treats as the feet,
// share one offset; an index of 4 or more gets the identity.
float4 GoalOrientationOffset(uint32_t goal)
{
    static const float4 kOffsets[4] = {{0.5f, -0.5f, 0.5f, 0.5f},
                                       {0.5f, -0.5f, 0.5f, 0.5f},
                                       {0.707107f, 0, 0.707107f, 0},
                                       {0, 0.707107f, 0, 0.707107f}};
    return goal < 4 ? kOffsets[goal] : float4{0, 0, 0, 1};
}

// Writes the final pose to local. work and global are scratch output: global is not recomputed
// after the hips, secondary muscles and root are set, so it does not match local on return. human
// needs both its skeleton and its skeleton pose.
void RetargetHumanPoseToSkeleton(const Human& human, const HumanPose& pose, const HumanPose* secondary,
                                 const xform& avatarX, HumanPose& work, SkeletonPose& local,
                                 SkeletonPose& global)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    CopyHumanPose(work, pose, false);
    // Scale before composing, so that only the pose's own offset is scaled and not the avatar's
    // position in avatarX.
    work.m_RootX.t = work.m_RootX.t * human.m_Scale;
    work.m_RootX = XformCompose(avatarX, work.m_RootX);
    const HumanPose& goals = secondary != nullptr ? *secondary : pose;
    for (uint32_t g = 0; g < kHumanGoalCount; ++g)
    {
        xform x = goals.m_GoalArray[g].m_X;
        x.t = x.t * human.m_Scale;
        x = XformCompose(avatarX, x);
        // Foot goals are shifted back along their own x axis by the foot's axes length times the
        // goal's x scale. With length 0.1 and scale 1, the goal moves 0.1 against that axis. Feet
        // without axes are left unshifted.
        if (g < 2)
        {
            const int32_t foot = human.Node(g == 0 ? kLeftFoot : kRightFoot);
            const Axes* axes = foot >= 0 ? GetNodeAxes(skeleton, (uint32_t)foot) : nullptr;
            if (axes != nullptr)
                x.t = x.t + RotateVector(x.q, {-axes->m_Length * x.s.x, 0, 0, 0});
        }
        work.m_GoalArray[g].m_X = x;
    }
    // Begin from the human's stored pose, so nodes that no muscle drives hold defined transforms.
    CopySkeletonPose(*human.m_SkeletonPose, local);
    FoldMissingBoneMuscles(human, work);
    ApplyMusclesToSkeleton(human, work, local);
    // The mass center and body rotation are measured on global positions, so this must follow the
    // muscles and precede both calls.
    ComputeGlobalSkeletonPose(skeleton, local, global);
    const float4 c = ComputeCenterOfMass(human, global);
    const float4 b = ComputeBodyRotation(human, global);
    const int32_t hips = human.Node(kHips);
    // Re-expresses the hips relative to the body frame, with the mass center as origin and the
    // body rotation removed, so that the root transform moves the body as a whole. With no body
    // rotation, hips at height 0.9 and a center at 1.0 give a local height of -0.1.
    if (hips >= 0)
    {
        const xform& g = global.m_X[(uint32_t)hips];
        xform& l = local.m_X[(uint32_t)hips];
        l.t = RotateVector(QuatConj(b), g.t - c);
        l.q = QuatNormalize(QuatMul(QuatConj(b), g.q));
        l.s = g.s;
    }
    // The secondary pose's muscles are laid over the result of the first pass. The hips are saved
    // and put back, so they stay where the primary pose's balance placed them.
    if (secondary != nullptr)
    {
        const xform hipsX = hips >= 0 ? local.m_X[(uint32_t)hips] : xform();
        CopyHumanPose(work, *secondary, true);
        FoldMissingBoneMuscles(human, work);
        ApplyMusclesToSkeleton(human, work, local);
        if (hips >= 0)
            local.m_X[(uint32_t)hips] = hipsX;
    }
    // Written last, so node 0 ends up with the root transform whatever the earlier steps stored
    // there.
    local.m_X[0] = work.m_RootX;
}
} // namespace kinetra
