// A generic avatar's root-motion bone and the skeleton of an Animator
// without Transforms: the motion taken out of the bone's animated values,
// and values to and from skeleton poses. Expected values worked out by hand.
#include "Runtime/Kinetra/AvatarRecords.h"
#include "Runtime/Kinetra/KinetraMath.h"
#include "Runtime/Kinetra/NameID.h"
#include "Runtime/Kinetra/SkeletonValues.h"
#include "Tests/Runtime/Kinetra/KinetraTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace SkeletonValuesTests
{

namespace
{
using namespace kinetra;
using namespace kinetra_test;

// Sine and cosine of 45 degrees, so a quaternion (0, kHalf, 0, kHalf) is a turn of 90 degrees
// about y.
constexpr float kHalf = 0.70710678f;

// root (0) -> Hips (1) -> Arm (2); the root-motion chain is root -> Hips.
struct GenericRig
{
    Blob blob;
    Skeleton* skeleton = nullptr;
    SkeletonPose* rest = nullptr;
    Skeleton* chain = nullptr;
    SkeletonPose* chainRest = nullptr;
    // Entry i is the avatar node of chain node i. The avatar refers to this array and keeps no
    // copy: a later test writes -1 into it after construction and relies on the change being seen.
    int32_t chainToAvatar[2] = {0, 1};
    AvatarConstant avatar;
    ValueArray* values = nullptr;
    std::vector<SkeletonValueIndices> indices;
    SkeletonPose* a = nullptr;
    SkeletonPose* b = nullptr;

    GenericRig()
    {
        SkeletonNode root, hips, arm;
        hips.m_ParentId = 0;
        arm.m_ParentId = 1;
        skeleton = blob.New<Skeleton>();
        blob.Fill(skeleton->m_Node, {root, hips, arm});
        // Apart from the root, which has 0, a node's ID is the hash of its whole path below the
        // root, so Arm is hashed as "Hips/Arm" and not by its bare name.
        blob.Fill(skeleton->m_ID, {0u, ComputeNameID("Hips"), ComputeNameID("Hips/Arm")});
        xform hipsRest, armRest;
        hipsRest.t = {0, 1, 0, 0};
        armRest.t = {1, 0, 0, 0};
        rest = blob.New<SkeletonPose>();
        blob.Fill(rest->m_X, {xform(), hipsRest, armRest});
        chain = blob.New<Skeleton>();
        blob.Fill(chain->m_Node, {root, hips});
        blob.Fill(chain->m_ID, {0u, ComputeNameID("Hips")});
        chainRest = blob.New<SkeletonPose>();
        blob.Fill(chainRest->m_X, {xform(), hipsRest});
        avatar.m_AvatarSkeleton = skeleton;
        avatar.m_AvatarSkeletonPose = rest;
        // Rest and default pose are one object here, so a change to either shows in both.
        avatar.m_DefaultPose = rest;
        avatar.m_RootMotionSkeleton = chain;
        avatar.m_RootMotionSkeletonPose = chainRest;
        avatar.m_RootMotionBoneIndex = 1;
        avatar.m_AvatarSkeletonNodeCount = 3;
        avatar.m_RootMotionSkeletonNodeCount = 2;
        avatar.m_RootMotionSkeletonIndexArray = chainToAvatar;
        // The Hips position is value 0; nothing else is animated.
        values = blob.New<ValueArray>();
        // The nines are only a filler: a test that looks at the Hips position stores its own value
        // first.
        blob.Fill(values->m_PositionValues, {float4{9, 9, 9, 0}});
        blob.Fill(values->m_QuaternionValues, {float4{0, 0, 0, 1}});
        blob.Fill(values->m_ScaleValues, {float4{1, 1, 1, 1}});
        // A default entry names no slot for position, rotation or scale. Only the Hips position
        // gets one, so root and Arm have to come from the default pose.
        indices.assign(3, SkeletonValueIndices());
        indices[1].m_Position = 0;
        a = blob.New<SkeletonPose>();
        b = blob.New<SkeletonPose>();
        // Working poses for RemoveMotionFromRootBone, sized to the two nodes of the chain and not
        // to the three of the avatar.
        blob.Fill(a->m_X, {xform(), xform()});
        blob.Fill(b->m_X, {xform(), xform()});
    }

    void Remove(const xform& motion)
    {
        RemoveMotionFromRootBone(avatar, indices.data(), (uint32_t)indices.size(), motion, *values, *a, *b);
    }
};

// Motion over the ground only: y of the translation stays 0, which is why the height of the Hips
// survives in the expected values below.
xform Motion(float tx, float tz, float4 q)
{
    xform x;
    x.t = {tx, 0, tz, 0};
    x.q = q;
    return x;
}

// The new position is the old one minus the motion's translation, then turned by the inverse of
// its rotation. The order matters: for (2, 1, 0.5) with a step of 2 and a quarter turn, turning
// first would give (-2.5, 1, 2) instead of (-0.5, 1, 0).
TEST(SkeletonValuesTest, TheRootMotionBoneKeepsItsPlacementRelativeToTheMotion)
{
    struct Case
    {
        const char* what;
        float4 hips;
        xform motion;
        float4 expected;
    };
    const float4 quarterY = {0, kHalf, 0, kHalf};
    const Case cases[] = {
        {"no motion", {2, 1, 0.5f, 0}, xform(), {2, 1, 0.5f, 0}},
        {"a step along x", {2, 1, 0.5f, 0}, Motion(2, 0, {0, 0, 0, 1}), {0, 1, 0.5f, 0}},
        // Local = rotate(-90 deg about y, (0, 1, 0.5)) = (-0.5, 1, 0).
        {"a step and a quarter turn", {2, 1, 0.5f, 0}, Motion(2, 0, quarterY), {-0.5f, 1, 0, 0}},
        // Local = rotate(-90 deg about y, (1, 1, 1)) = (-1, 1, 1).
        {"a turn about a point off the bone", {1, 1, 3, 0}, Motion(0, 2, quarterY), {-1, 1, 1, 0}},
    };
    for (const Case& c : cases)
    {
        // A fresh rig for each case, because Remove overwrites the position it reads.
        GenericRig rig;
        rig.values->m_PositionValues[0] = c.hips;
        rig.Remove(c.motion);
        const float4 p = rig.values->m_PositionValues[0];
        EXPECT_NEAR(p.x, c.expected.x, 1e-5f) << c.what;
        EXPECT_NEAR(p.y, c.expected.y, 1e-5f) << c.what;
        EXPECT_NEAR(p.z, c.expected.z, 1e-5f) << c.what;
        EXPECT_EQ(p.w, 0.0f) << c.what;
        // The rotation and scale of the bone have no values: nothing else is
        // written.
        EXPECT_EQ(rig.values->m_QuaternionValues[0].w, 1.0f) << c.what;
        EXPECT_EQ(rig.values->m_ScaleValues[0].x, 1.0f) << c.what;
    }
}

TEST(SkeletonValuesTest, AnAnimatedBoneRotationTurnsBackByTheMotion)
{
    GenericRig rig;
    // With a rotation slot named, the quaternion is written as well; in the test above the same
    // slot had to stay untouched.
    rig.indices[1].m_Rotation = 0;
    rig.values->m_PositionValues[0] = {0, 1, 0, 0};
    rig.values->m_QuaternionValues[0] = {0, kHalf, 0, kHalf};
    rig.Remove(Motion(0, 0, {0, kHalf, 0, kHalf}));
    const float4 q = rig.values->m_QuaternionValues[0];
    // q and -q are the same rotation, so w may come out as 1 or -1.
    EXPECT_NEAR(std::fabs(q.w), 1, 1e-5f) << "the bone turned with the motion: nothing left";
    EXPECT_NEAR(q.y, 0, 1e-5f);
}

TEST(SkeletonValuesTest, AvatarsWithoutAChainOrWithTheRootAsBoneChangeNothing)
{
    const xform motion = Motion(2, 0, {0, 0, 0, 1});
    // Each variant takes away one precondition: the chain, a bone other than the root, or the map
    // from chain to avatar. If the motion were removed all the same, x would drop from 2 to 0.
    for (int variant = 0; variant < 3; ++variant)
    {
        GenericRig rig;
        rig.values->m_PositionValues[0] = {2, 1, 0, 0};
        if (variant == 0)
            rig.avatar.m_RootMotionSkeleton = nullptr;
        else if (variant == 1)
            rig.avatar.m_RootMotionBoneIndex = 0;
        else
            rig.avatar.m_RootMotionSkeletonIndexArray = nullptr;
        rig.Remove(motion);
        EXPECT_EQ(rig.values->m_PositionValues[0].x, 2.0f) << variant;
    }
    // A chain node that maps to no avatar node falls back to the chain's
    // rest pose and writes nothing.
    GenericRig rig;
    rig.chainToAvatar[1] = -1;
    rig.values->m_PositionValues[0] = {2, 1, 0, 0};
    rig.Remove(motion);
    EXPECT_EQ(rig.values->m_PositionValues[0].x, 2.0f);
}

TEST(SkeletonValuesTest, ValuesAndPosesMoveThroughTheNodesIndices)
{
    GenericRig rig;
    // The 7 in w must not reach the pose: a translation's w is 0 after the copy in either
    // direction.
    rig.values->m_PositionValues[0] = {3, 4, 5, 7};
    SkeletonPose* pose = rig.blob.New<SkeletonPose>();
    rig.blob.Fill(pose->m_X, {xform(), xform(), xform()});
    ValuesToSkeletonPose(*rig.skeleton, *rig.rest, *rig.values, rig.indices.data(), *pose, nullptr, 0);
    EXPECT_EQ(pose->m_X[1].t.x, 3.0f) << "the animated position";
    EXPECT_EQ(pose->m_X[1].t.w, 0.0f);
    EXPECT_EQ(pose->m_X[2].t.x, 1.0f) << "no values: the default pose";
    // Human bones (reverse index not -1) and nodes before the first are left.
    pose->m_X[1].t.x = -1;
    // Node 1 counts as human here, so the second call has to skip it. The -1 stored just before
    // would turn back into the animated 3 if it did not.
    const int32_t reverse[3] = {-1, 0, -1};
    ValuesToSkeletonPose(*rig.skeleton, *rig.rest, *rig.values, rig.indices.data(), *pose, reverse, 0);
    EXPECT_EQ(pose->m_X[1].t.x, -1.0f);
    // Back into values: only the nodes' named slots.
    pose->m_X[1].t = {6, 6, 6, 6};
    // Slot 0 exists but no node's m_Rotation points to it. Writing the pose's identity rotation
    // there would set z back to 0.
    rig.values->m_QuaternionValues[0] = {0, 0, 1, 0};
    SkeletonPoseToValues(*rig.skeleton, *pose, rig.indices.data(), *rig.values);
    EXPECT_EQ(rig.values->m_PositionValues[0].x, 6.0f);
    EXPECT_EQ(rig.values->m_PositionValues[0].w, 0.0f);
    EXPECT_EQ(rig.values->m_QuaternionValues[0].z, 1.0f) << "a slot no node names stays";
}

TEST(SkeletonValuesTest, GenericWorkspacesGetTheirRootMotionPosesAndOutputsFollowTheHierarchy)
{
    GenericRig rig;
    memory::ChainedAllocator allocator;
    AvatarWorkspace* workspace = CreateAvatarWorkspace(rig.avatar, allocator);
    ASSERT_NE(workspace, nullptr);
    ASSERT_NE(workspace->m_RootMotionPoses[0], nullptr);
    ASSERT_NE(workspace->m_RootMotionPoses[1], nullptr);
    // Sized by the root-motion chain (2 nodes), not by the avatar skeleton (3 nodes).
    EXPECT_EQ(workspace->m_RootMotionPoses[0]->m_X.size(), 2u);
    EXPECT_EQ(workspace->m_HumanPose, nullptr);
    DestroyAvatarWorkspace(workspace, allocator);
    // Without a root-motion bone: none.
    rig.avatar.m_RootMotionBoneIndex = -1;
    workspace = CreateAvatarWorkspace(rig.avatar, allocator);
    EXPECT_EQ(workspace->m_RootMotionPoses[0], nullptr);
    DestroyAvatarWorkspace(workspace, allocator);
    // A generic Animator with Transforms poses them directly; without them
    // it gets the skeleton pose output.
    AvatarOutput* withTransforms = CreateAvatarOutput(rig.avatar, true, allocator);
    AvatarOutput* without = CreateAvatarOutput(rig.avatar, false, allocator);
    EXPECT_EQ(withTransforms->m_SkeletonPose, nullptr);
    ASSERT_NE(without->m_SkeletonPose, nullptr);
    // The output pose covers the whole avatar skeleton, one transform for each of its three nodes.
    EXPECT_EQ(without->m_SkeletonPose->m_X.size(), 3u);
    EXPECT_EQ(without->m_MotionOutput, nullptr) << "no root-motion bone any more";
    DestroyAvatarOutput(withTransforms, allocator);
    DestroyAvatarOutput(without, allocator);
}
} // namespace
} // namespace SkeletonValuesTests
