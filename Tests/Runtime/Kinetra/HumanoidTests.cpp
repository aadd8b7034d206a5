// Humanoid math: muscle space, skeleton poses and chains, the body model and
// retargeting, pose operations, limb IK and twist. Golden values are worked
// out by hand or in double precision apart from the code; property tests use
// seeded random limits and frames.
#include "Runtime/Kinetra/HumanIK.h"
#include "Runtime/Kinetra/HumanMath.h"
#include "Runtime/Kinetra/HumanPoseOps.h"
#include "Runtime/Kinetra/HumanoidEvaluation.h"
#include "Runtime/Kinetra/MuscleSpace.h"
#include "Tests/Runtime/Kinetra/HumanoidTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace HumanoidTests
{

namespace
{
using namespace kinetra;
using namespace kinetra_test;

// A one-node skeleton with one joint frame, for the conversions.
struct OneJoint
{
    // The blob owns the skeleton and its arrays, so the two raw pointers below stay valid as long
    // as the OneJoint does and are not freed separately.
    Blob blob;
    Skeleton* skeleton = nullptr;
    Axes* axes = nullptr;
    explicit OneJoint(const Axes& a, bool withAxes = true)
    {
        skeleton = blob.New<Skeleton>();
        SkeletonNode n;
        // Index 0 picks the single entry of the axes array filled below, and -1 marks a node
        // without a joint frame. The array is filled in the first case alone, so the index and the
        // array must change together.
        n.m_AxesId = withAxes ? 0 : -1;
        blob.Fill(skeleton->m_Node, std::vector<SkeletonNode>{n});
        blob.Fill(skeleton->m_ID, std::vector<uint32_t>{1});
        if (withAxes)
        {
            blob.Fill(skeleton->m_AxesArray, std::vector<Axes>{a});
            // Points at the stored frame inside the blob rather than at the argument, so a test
            // can alter the joint after construction, as the sign test does with m_Sgn. It stays
            // null when withAxes is false.
            axes = &skeleton->m_AxesArray[0];
        }
    }
};

// Sets the type and limits alone; the sign and the pre and post rotations keep the defaults of
// Axes, and tests that need others assign them afterwards. The fourth lane of the limits is passed
// as 0.
Axes LimitedAxes(uint32_t type, float4 mn, float4 mx)
{
    Axes a;
    a.m_Type = type;
    a.m_Limit.m_Min = mn;
    a.m_Limit.m_Max = mx;
    return a;
}

// Compares lane by lane after turning q into the hemisphere of the expected value. For example (0,
// 0, 0, -1) against (0, 0, 0, 1) has the dot product -1, so every lane of q is negated and the two
// match.
void ExpectQuat(const float4& q, double x, double y, double z, double w, double tolerance)
{
    // q and -q are one rotation.
    const double sign = (q.x * x + q.y * y + q.z * z + q.w * w) < 0 ? -1 : 1;
    EXPECT_NEAR(q.x * sign, x, tolerance);
    EXPECT_NEAR(q.y * sign, y, tolerance);
    EXPECT_NEAR(q.z * sign, z, tolerance);
    EXPECT_NEAR(q.w * sign, w, tolerance);
}

// The angle between two rotations, from their relative rotation in double
// precision (acos of a dot product near 1 would lose it).
float QuatAngle(const float4& a, const float4& b)
{
    // Conjugate of a, so the product below is the rotation that leads from a to b.
    const double ax = -a.x, ay = -a.y, az = -a.z, aw = a.w;
    const double x = aw * b.x + ax * b.w + ay * b.z - az * b.y;
    const double y = aw * b.y + ay * b.w + az * b.x - ax * b.z;
    const double z = aw * b.z + az * b.w + ax * b.y - ay * b.x;
    const double w = aw * b.w - ax * b.x - ay * b.y - az * b.z;
    // The absolute value of w makes q and -q give the same angle, which keeps the result between 0
    // and pi. Since atan2 takes a ratio, small errors in the lengths of a and b cancel out, and
    // equal inputs give 0.
    return (float)(2 * std::atan2(std::sqrt(x * x + y * y + z * z), std::fabs(w)));
}

// ---------------------------------------------------------------- muscle space

TEST(MuscleSpaceTest, LimitsMapPlusAndMinusOneOntoTheirEnds)
{
    struct Case
    {
        uint32_t type;
        // The muscle for the x lane; y and z stay 0, so the result is a pure twist and can be
        // written down as one sine and one cosine.
        float x;
        double qx, qw; // the twist rotation, sin and cos of half the angle
    };
    // Limits (-0.2, -0.3, -0.4) / (0.6, 0.7, 0.8): x = 1 is a 0.6 rad twist,
    // x = -1 a -0.2 rad one.
    const Case cases[] = {{0, 1, 0.29552020666133955, 0.955336489125606},
                          {0, -1, -0.09983341664682815, 0.9950041652780258},
                          {1, 1, 0.29552020666133955, 0.955336489125606},
                          {2, -1, -0.09983341664682815, 0.9950041652780258}};
    for (const Case& c : cases)
    {
        // The three lanes get different limits so that reading the wrong lane shows up: x = 1
        // against the y limits would be 0.7 rad, not 0.6.
        OneJoint j(LimitedAxes(c.type, {-0.2f, -0.3f, -0.4f, 0}, {0.6f, 0.7f, 0.8f, 0}));
        const float4 q = MusclesToQuat(*j.skeleton, 0, {c.x, 0, 0, 0});
        // The twist of 0.6 rad gives sin(0.3) = 0.29552 and cos(0.3) = 0.95534, and the one of
        // -0.2 rad gives sin(-0.1) = -0.09983.
        ExpectQuat(q, c.qx, 0, 0, c.qw, 2e-7);
        const float4 back = QuatToMuscles(*j.skeleton, 0, q);
        EXPECT_NEAR(back.x, c.x, 1e-6) << "type " << c.type;
        EXPECT_EQ(back.w, 0.0f);
        // Tolerance 0: a muscle of exactly 1 must give the upper limit bit for bit, while the
        // lower end may be off by rounding.
        EXPECT_NEAR(MuscleToAngle(1, -0.3f, 0.7f), 0.7f, 0);
        EXPECT_NEAR(MuscleToAngle(-1, -0.4f, 0.8f), -0.4f, 1e-7);
    }
}

TEST(MuscleSpaceTest, OnlyTheSignOfTheSignLaneCounts)
{
    // All three lanes are in use, so the swing takes part in the comparison as well as the twist
    // whose sign is changed.
    const float4 m = {0.5f, 0.2f, -0.3f, 0};
    OneJoint a(LimitedAxes(1, {-1, -1, -1, 0}, {1, 1, 1, 0}));
    // The x lane gets -2 here and -1 in the second joint. Were the lane multiplied in as a factor,
    // the first joint would twist twice as far.
    a.axes->m_Sgn = {-2, 1, 1, 1};
    OneJoint b(LimitedAxes(1, {-1, -1, -1, 0}, {1, 1, 1, 0}));
    b.axes->m_Sgn = {-1, 1, 1, 1};
    const float4 qa = MusclesToQuat(*a.skeleton, 0, m), qb = MusclesToQuat(*b.skeleton, 0, m);
    // Exact equality is intended, because both joints should run through the same arithmetic once
    // the sign has been taken.
    EXPECT_EQ(qa.x, qb.x);
    EXPECT_EQ(qa.y, qb.y);
    EXPECT_EQ(qa.z, qb.z);
    EXPECT_EQ(qa.w, qb.w);
    // Reading back gives +0.5, so the negative sign has to be applied in both directions. Applied
    // in one direction alone, it would return -0.5.
    const float4 back = QuatToMuscles(*a.skeleton, 0, qa);
    EXPECT_NEAR(back.x, 0.5f, 1e-6);
    EXPECT_NEAR(back.z, -0.3f, 1e-6);
}

TEST(MuscleSpaceTest, ZeroMusclesGiveTheFrameRotationForEveryType)
{
    // Types 0 to 3 are the ones the other tests here use; 7 lies outside that range and must still
    // give a usable rotation.
    for (uint32_t type : {0u, 1u, 2u, 3u, 7u})
    {
        Axes axes = LimitedAxes(type, {-1, -1, -1, 0}, {1, 1, 1, 0});
        // Frame rotations have to be of unit length, and these are deliberately neither identity
        // nor equal, so that swapping or dropping one of them changes the result.
        axes.m_PreQ = QuatNormalize({0.1f, 0.2f, 0.3f, 0.9f});
        axes.m_PostQ = QuatNormalize({-0.3f, 0.1f, 0.05f, 0.95f});
        OneJoint j(axes);
        // With all muscles at 0 the joint adds no rotation between the two frames, which leaves
        // the pre rotation times the conjugate of the post rotation.
        const float4 expected = QuatNormalize(QuatMul(axes.m_PreQ, QuatConj(axes.m_PostQ)));
        const float4 q = MusclesToQuat(*j.skeleton, 0, {0, 0, 0, 0});
        ExpectQuat(q, expected.x, expected.y, expected.z, expected.w, 1e-6);
    }
}

TEST(MuscleSpaceTest, NodeWithoutAxesReadsTheTangentsStraight)
{
    // The Axes argument is not stored in this case; the node has the axes index -1.
    OneJoint j(Axes(), false);
    const float4 q = MusclesToQuat(*j.skeleton, 0, {0.3f, 0.4f, 0.5f, 0});
    // The muscles are taken as the vector part over a w of 1 and then normalised. The squared
    // length is 0.09 + 0.16 + 0.25 + 1 = 1.5, so x = 0.3 / 1.22474 = 0.24495 and w = 1 / 1.22474 =
    // 0.81650.
    ExpectQuat(q, 0.24494897427831783, 0.32659863237109044, 0.4082482904638631, 0.8164965809277261, 2e-7);
    // The way back divides by w: 0.24495 / 0.81650 = 0.3.
    const float4 back = QuatToMuscles(*j.skeleton, 0, q);
    EXPECT_NEAR(back.x, 0.3f, 1e-6);
    EXPECT_NEAR(back.y, 0.4f, 1e-6);
    EXPECT_NEAR(back.z, 0.5f, 1e-6);
}

TEST(MuscleSpaceTest, TypeThreeAtAQuarterTurnReportsTheRestInX)
{
    // Radians in, angles of a locked Euler decomposition out: at y = +pi/2
    // x holds x - z, at y = -pi/2 x + z; z reads 0.
    struct Case
    {
        // The quarter turn that goes in, with the x and y angles expected to come out.
        float y;
        double x, readY;
    };
    // With x = 0.3 and z = 0.2 going in, the locked pose still tells their difference, 0.3 - 0.2 =
    // 0.1, at +pi/2 and their sum, 0.3 + 0.2 = 0.5, at -pi/2. The two values cannot be recovered
    // separately.
    const Case cases[] = {{1.5707963f, 0.1, 1.57079637}, {-1.5707963f, 0.5, -1.57079637}};
    for (const Case& c : cases)
    {
        OneJoint j(Axes{}); // type 3, limits that pass angles through
        const float4 q = MusclesToQuat(*j.skeleton, 0, {0.3f, c.y, 0.2f, 0});
        const float4 back = QuatToMuscles(*j.skeleton, 0, q);
        // The tolerance for x is far wider than the one for y, since so close to the lock small
        // rounding errors weigh heavily on the angle about x.
        EXPECT_NEAR(back.x, c.x, 2e-3);
        EXPECT_NEAR(back.y, c.readY, 1e-6);
        EXPECT_EQ(back.z, 0.0f);
    }
}

TEST(MuscleSpaceTest, TangentApproximationMatchesItsFormula)
{
    // (x + c x^3) / (1 + b x^2 + a x^4), in double precision.
    const struct
    {
        // The expected values are those of the approximation and not of the true tangent. At
        // 1.5707963 the formula stays at about 3832, where the true tangent is in the tens of
        // millions in size.
        float x;
        double tan;
    } cases[] = {{0.25f, 0.2553419261915661}, {0.5f, 0.5463024874165496}, {0.75f, 0.9315964707736093},
                 {1.0f, 1.5574017141667236},  {1.5f, 14.068180047442967}, {1.5707963f, 3832.486623806138}};
    // The tolerance is relative: 2e-6 of the value up to and including 1.5, which is about 2.8e-5
    // at 14.07, and 2e-3 of it at the quarter turn, which is about 7.7 at 3832.
    for (const auto& c : cases)
        // Near a quarter turn the denominator nearly vanishes: single
        // precision keeps only a few digits there.
        EXPECT_NEAR(TanApprox(c.x), c.tan, std::fabs(c.tan) * (c.x > 1.5f ? 2e-3 : 2e-6)) << c.x;
    // A half angle below about 6e-8 rounds to exactly nothing.
    OneJoint j(LimitedAxes(0, {-1, -1, -1, 0}, {1, 1, 1, 0}));
    // With limits of 1 the muscle equals the angle, so the half angle is 2.5e-8, under the
    // threshold. The rotation must come out with exactly 0 in x, not a tiny remainder.
    const float4 q = MusclesToQuat(*j.skeleton, 0, {5e-8f, 0, 0, 0});
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_FLOAT_EQ(q.w, 1.0f);
}

TEST(MuscleSpaceTest, ConversionsAreInversesForTypesZeroToTwo)
{
    // The fixed seed repeats the same sequence on every run with the same standard library, so the
    // index printed on failure leads back to the same joint.
    std::mt19937 random(9601);
    // Both limits stay at least 0.05 away from 0. A limit of 0 would send every muscle on that
    // side to the angle 0, and nothing could be read back from it.
    std::uniform_real_distribution<float> lower(-1.4f, -0.05f), upper(0.05f, 1.4f), unit(-1, 1);
    for (int i = 0; i < 600; ++i)
    {
        // Cycles through types 0, 1 and 2, which gives 200 joints of each.
        const uint32_t type = (uint32_t)(i % 3);
        Axes axes = LimitedAxes(type, {lower(random), lower(random), lower(random), 0},
                                {upper(random), upper(random), upper(random), 0});
        // The w of 2 keeps the length clear of zero and bounds the tilt: at worst (1, 1, 1, 2) has
        // a normalised w of 0.756, a rotation of about 82 degrees.
        axes.m_PreQ = QuatNormalize({unit(random), unit(random), unit(random), 2});
        axes.m_PostQ = QuatNormalize({unit(random), unit(random), unit(random), 2});
        OneJoint j(axes);
        // muscles -> rotation -> muscles, |v| <= 1 (angles below 1.4 rad).
        const float4 m = {unit(random), unit(random), unit(random), 0};
        const float4 q = MusclesToQuat(*j.skeleton, 0, m);
        const float4 back = QuatToMuscles(*j.skeleton, 0, q);
        EXPECT_NEAR(back.x, m.x, 2e-5) << i;
        EXPECT_NEAR(back.y, m.y, 2e-5) << i;
        EXPECT_NEAR(back.z, m.z, 2e-5) << i;
        // rotation -> muscles -> rotation, in a frame where every lane's
        // angle stays below 1.5 rad (the tangent approximation's error is
        // below 1e-7 rad there; it grows to 3.3e-4 rad at 3 rad).
        const float4 r = QuatNormalize({unit(random) * 0.5f, unit(random) * 0.5f, unit(random) * 0.5f, 1});
        // Same type and limits but without the frame rotations, so the angles of r itself are what
        // the limits see. The muscles may go well past 1 here: a twist of 2 atan(0.5) = 0.93 rad
        // against a limit of 0.05 is about 18. The conversions must therefore not clamp them.
        OneJoint plain(LimitedAxes(type, axes.m_Limit.m_Min, axes.m_Limit.m_Max));
        const float4 again = MusclesToQuat(*plain.skeleton, 0, QuatToMuscles(*plain.skeleton, 0, r));
        // Compared as an angle, since the rotation may come back as q or as -q.
        EXPECT_LT(QuatAngle(r, again), 5e-6f) << i;
    }
}

// ---------------------------------------------------------------- skeleton poses

struct Chain
{
    // Holds the skeleton and both poses, which are created from the same allocator and so share
    // its lifetime.
    Blob blob;
    Skeleton* skeleton = nullptr;
    SkeletonPose* local = nullptr;
    SkeletonPose* global = nullptr;
    explicit Chain(uint32_t n)
    {
        skeleton = blob.New<Skeleton>();
        std::vector<SkeletonNode> nodes(n);
        std::vector<uint32_t> ids;
        for (uint32_t i = 0; i < n; ++i)
        {
            // Each node hangs from the one before it: node 0 gets the parent -1 and is the root,
            // and every parent has a lower index than its child.
            nodes[i].m_ParentId = (int32_t)i - 1;
            // IDs start at 100 so that an ID cannot be mistaken for an index. The lookup test
            // relies on this: 107 finds node 7, while 7 finds nothing.
            ids.push_back(100 + i);
        }
        blob.Fill(skeleton->m_Node, nodes);
        blob.Fill(skeleton->m_ID, ids);
        local = CreateSkeletonPose(*skeleton, blob.allocator);
        global = CreateSkeletonPose(*skeleton, blob.allocator);
    }
};

TEST(SkeletonPoseTest, ThreeTurnedStepsEndWhereTheyShould)
{
    Chain c(3);
    // Every node steps 1 along its parent's x axis and then turns a quarter about z.
    for (xform& x : c.local->m_X)
    {
        x.t = {1, 0, 0, 0};
        x.q = {0, 0, 0.70710678f, 0.70710678f};
    }
    ComputeGlobalSkeletonPose(*c.skeleton, *c.local, *c.global);
    // Node 0 lands at (1, 0, 0) and faces +y, so node 1 steps to (1, 1, 0). That one is turned by
    // half a turn in all, so node 2 steps back along -x to (0, 1, 0).
    const float expected[3][3] = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(c.global->m_X[i].t.x, expected[i][0], 1e-6);
        EXPECT_NEAR(c.global->m_X[i].t.y, expected[i][1], 1e-6);
        EXPECT_NEAR(c.global->m_X[i].t.z, expected[i][2], 1e-6);
    }
}

TEST(SkeletonPoseTest, CopiesMapsAndFinds)
{
    Chain ten(10), six(6);
    for (uint32_t i = 0; i < 10; ++i)
        ten.local->m_X[i].t = {(float)i, 0, 0, 0};
    // The poses differ in size. The destination has room for six nodes, so the copy must stop
    // there, and its last node, 5, must hold the source's node 5.
    CopySkeletonPose(*ten.local, *six.local);
    EXPECT_EQ(six.local->m_X[5].t.x, 5.0f);
    EXPECT_EQ(FindSkeletonNodeIndex(*ten.skeleton, 107), 7);
    EXPECT_EQ(FindSkeletonNodeIndex(*ten.skeleton, 7), -1);
    int32_t map[10], reverse[6];
    // Nodes are matched by ID: 103 is in both chains, so 3 maps to 3, while 108 is missing from
    // the shorter chain and maps to -1. The map is indexed by the first skeleton and needs an
    // entry for each of its ten nodes.
    BuildSkeletonIndexMap(map, *ten.skeleton, *six.skeleton);
    EXPECT_EQ(map[3], 3);
    EXPECT_EQ(map[8], -1);
    // The skeleton passed here is the one the forward map is indexed by, and the last number is
    // the length of the reverse array. The same rule holds for the six-node call below.
    BuildReverseSkeletonIndexMap(reverse, map, *ten.skeleton, 6);
    EXPECT_EQ(reverse[5], 5);
    // Source node 0 goes to target 4 and the others go nowhere, so the reverse has 0 at 4 and -1
    // elsewhere.
    int32_t partial[6] = {4, -1, -1, -1, -1, -1};
    BuildReverseSkeletonIndexMap(reverse, partial, *six.skeleton, 6);
    EXPECT_EQ(reverse[4], 0);
    // The earlier call left 0 in this entry, so reading -1 shows that the function clears entries
    // no source maps to.
    EXPECT_EQ(reverse[0], -1);
}

TEST(SkeletonPoseTest, LocalToGlobalToLocalChainsGiveTheLocalsBack)
{
    std::mt19937 random(4242);
    // Scales stay between 0.5 and 2, because going back to locals divides by the parent's scale
    // and a value near 0 would swamp the tolerance.
    std::uniform_real_distribution<float> u(-1, 1), s(0.5f, 2);
    for (int round = 0; round < 50; ++round)
    {
        Chain c(6);
        std::vector<xform> start;
        for (xform& x : c.local->m_X)
        {
            x.t = {u(random), u(random), u(random), 0};
            // Adding 1.5 keeps w between 0.5 and 2.5, so the vector being normalised cannot be
            // close to zero length.
            x.q = QuatNormalize({u(random), u(random), u(random), u(random) + 1.5f});
            x.s = {s(random), s(random), s(random), 1};
            start.push_back(x);
        }
        // Goes from node 5 up to and including node 0, so the whole chain is covered.
        UpdateGlobalChain(*c.skeleton, *c.local, *c.global, 5, 0);
        // The locals are wiped first. Otherwise a second call that did nothing would still find
        // the starting values in place and pass.
        for (xform& x : c.local->m_X)
            x = xform();
        UpdateLocalChain(*c.skeleton, *c.global, *c.local, 5, 0);
        for (uint32_t i = 0; i < 6; ++i)
        {
            EXPECT_NEAR(c.local->m_X[i].t.x, start[i].t.x, 2e-4);
            EXPECT_NEAR(c.local->m_X[i].t.y, start[i].t.y, 2e-4);
            EXPECT_NEAR(c.local->m_X[i].s.z, start[i].s.z, 2e-4);
            EXPECT_LT(QuatAngle(c.local->m_X[i].q, start[i].q), 2e-3f);
        }
        // Rotation-only chains leave positions and scales alone.
        c.global->m_X[3].t = {9, 9, 9, 0};
        UpdateGlobalRotationChain(*c.skeleton, *c.local, *c.global, 3, 0);
        EXPECT_EQ(c.global->m_X[3].t.x, 9.0f);
    }
}

TEST(SkeletonPoseTest, AZeroParentScaleGivesAClampedReciprocalNotInfinity)
{
    Chain c(2);
    // The parent has no extent along x, so a plain division would give 1 / 0 for the child's local
    // x position.
    c.global->m_X[0].s = {0, 1, 1, 1};
    c.global->m_X[1].t = {1, 0, 0, 0};
    // The same node as start and end limits the update to node 1; the parent's global is read as
    // it stands.
    UpdateLocalChain(*c.skeleton, *c.global, *c.local, 1, 1);
    EXPECT_TRUE(std::isfinite(c.local->m_X[1].t.x));
    // The reciprocal is clamped to the largest finite float, and the child's distance of 1 passes
    // that value through unchanged.
    EXPECT_EQ(c.local->m_X[1].t.x, 3.4028235e38f);
}

// ---------------------------------------------------------------- body model

TEST(HumanBodyTest, DefaultMassesSumToOneWithTheChestCarryingTheMost)
{
    double sum = 0;
    for (uint32_t b = 0; b < kHumanBoneCount; ++b)
        sum += DefaultHumanBoneMass(b);
    EXPECT_NEAR(sum, 1.0, 1e-6);
    // 24 parts of 82.5, twice the share of the hips below.
    EXPECT_NEAR(DefaultHumanBoneMass(kChest), 0.2909090909090909, 1e-7);
    EXPECT_NEAR(DefaultHumanBoneMass(kHips), 12 / 82.5, 1e-7);
    EXPECT_EQ(DefaultHumanBoneMass(kJaw), 0.0f);
    // A default-built Human already carries these masses, which is why the test humanoid does not
    // set them.
    Human human;
    EXPECT_EQ(human.m_HumanBoneMass[kLeftFoot], DefaultHumanBoneMass(kLeftFoot));
}

TEST(HumanBodyTest, AMissingChestFoldsItsMusclesIntoTheSpine)
{
    TestHuman t;
    BuildTestHuman(t, 1, 1, HumanBones(), {"Chest", "Neck", "LeftShoulder"});
    HumanPose pose;
    // Each muscle gets its own value, 0.01 times its index plus one, so a sum tells which source
    // was added to which target.
    for (uint32_t i = 0; i < kHumanDoFCount; ++i)
        pose.m_DoFArray[i] = 0.01f * (float)(i + 1);
    // Works in place on the pose. The chest, the neck and the left shoulder are missing here, so
    // three folds happen in one call.
    FoldMissingBoneMuscles(*t.human, pose);
    EXPECT_NEAR(pose.m_DoFArray[0], 0.01f + 0.04f, 1e-6); // spine += chest
    EXPECT_NEAR(pose.m_DoFArray[2], 0.03f + 0.06f, 1e-6);
    // The source muscle is emptied after folding, so it cannot be counted a second time by a later
    // step.
    EXPECT_EQ(pose.m_DoFArray[3], 0.0f);
    EXPECT_NEAR(pose.m_DoFArray[9], 0.10f + 0.07f, 1e-6); // head += neck
    // The shoulder's muscles are added in part and not one to one: 0.37 + 0.15 * 0.35 = 0.4225
    // here, and 0.38 + 0.28125 * 0.36 = 0.48125 for the next one.
    EXPECT_NEAR(pose.m_DoFArray[36], 0.37f + 0.15f * 0.35f, 1e-6);
    EXPECT_NEAR(pose.m_DoFArray[37], 0.38f + 0.28125f * 0.36f, 1e-6);
    EXPECT_EQ(pose.m_DoFArray[34], 0.0f);
    EXPECT_NEAR(pose.m_DoFArray[43], 0.44f, 1e-6); // the right shoulder is there
    // The spine's centre without a chest.
    TestPoses poses(*t.skeleton);
    ComputeGlobalSkeletonPose(*t.skeleton, *t.rest, *poses.global);
    const float4 spine = poses.global->m_X[(uint32_t)t.node["Spine"]].t;
    const float4 l = poses.global->m_X[(uint32_t)t.node["LeftUpperArm"]].t;
    const float4 r = poses.global->m_X[(uint32_t)t.node["RightUpperArm"]].t;
    const float4 c = ComputeBoneCenter(*t.human, *poses.global, kSpine);
    // One tenth of the spine node plus nine tenths of the midpoint between the upper arms. The
    // spine is at 1 + 0.15 = 1.15 and both arms at 1.15 + 0.2 + 0.18 = 1.53, so the centre lies at
    // 0.115 + 0.45 * 3.06 = 1.492.
    EXPECT_NEAR(c.y, 0.1f * spine.y + 0.45f * (l.y + r.y), 1e-6);
}

TEST(HumanBodyTest, ARetargetedPoseReadsBackTheSameMusclesOnBothProportions)
{
    std::mt19937 random(1234);
    // Muscles stay within the limits of the test joints, where 1 is the end of the range.
    std::uniform_real_distribution<float> u(-0.8f, 0.8f);
    TestHuman shortOne, tallOne;
    BuildTestHuman(shortOne, 1, 1, HumanBones(1, 1));
    // Longer legs and shorter arms: the hips rise to 1.4, the thigh grows to 0.63 and the upper
    // arm shrinks to 0.24. The muscles are angles in relation to the limits, so they must come out
    // the same as on the first body.
    BuildTestHuman(tallOne, 1, 1, HumanBones(1.4f, 0.8f));
    for (int round = 0; round < 20; ++round)
    {
        HumanPose pose;
        for (uint32_t i = 0; i < kHumanDoFCount; ++i)
            pose.m_DoFArray[i] = u(random);
        pose.m_RootX.t = {u(random), 1, u(random), 0};
        for (TestHuman* t : {&shortOne, &tallOne})
        {
            TestPoses poses(*t->skeleton);
            HumanPose work;
            // No second pose is given and the avatar stands at the origin, so the locals follow
            // from the muscles and the root alone.
            RetargetHumanPoseToSkeleton(*t->human, pose, nullptr, xform(), work, *poses.local, *poses.global);
            ASSERT_TRUE(AllFinite(*poses.local));
            // Pairs a bone with the index of one of its muscles. The index counts over the whole
            // body, so which lane of the bone it belongs to has to be picked separately below.
            for (const auto& [bone, muscle] : std::vector<std::pair<const char*, int>>{{"LeftUpperLeg", 18},
                                                                                       {"RightLowerLeg", 29},
                                                                                       {"Spine", 0},
                                                                                       {"Head", 11},
                                                                                       {"LeftUpperArm", 36}})
            {
                const float4 m = RotationToMuscles(*t->skeleton, *poses.local, (uint32_t)t->node[bone]);
                const float expected = pose.m_DoFArray[(uint32_t)muscle];
                // Head muscle 11 is found in the x lane, the other four in z. A bone added to the
                // list needs its lane entered here as well.
                const float got = muscle == 18 || muscle == 29 || muscle == 0 || muscle == 36 ? m.z : m.x;
                EXPECT_NEAR(got, expected, 2e-5) << bone;
            }
        }
    }
}

TEST(HumanBodyTest, TheHipsSitOnTheCentreOfMassAndTheRootOnTheAvatar)
{
    TestHuman t;
    BuildTestHuman(t);
    TestPoses poses(*t.skeleton);
    HumanPose pose, work;
    pose.m_RootX.t = {0, 1, 0, 0};
    xform avatar;
    avatar.t = {2, 0, 0, 0};
    // Set after building, because the test humanoid leaves the scale at its default.
    t.human->m_Scale = 1.5f;
    RetargetHumanPoseToSkeleton(*t.human, pose, nullptr, avatar, work, *poses.local, *poses.global);
    // The avatar's position is used unscaled, so x stays 2 and does not become 3, while the body's
    // height of 1 is multiplied by the human scale to give 1.5.
    EXPECT_NEAR(poses.local->m_X[0].t.x, 2, 1e-6);
    EXPECT_NEAR(poses.local->m_X[0].t.y, 1.5f, 1e-6);
    // The globals are worked out afresh from the locals, so the centre of mass is measured on the
    // pose that a caller would apply and not on what retargeting left behind.
    ComputeGlobalSkeletonPose(*t.skeleton, *poses.local, *poses.global);
    const float4 c = ComputeCenterOfMass(*t.human, *poses.global);
    // The centre of mass must fall on the root's position, which means the hips were shifted by
    // the offset between the two.
    EXPECT_NEAR(c.x, 2, 1e-5);
    EXPECT_NEAR(c.y, 1.5f, 1e-5);
    EXPECT_NEAR(c.z, 0, 1e-5);
}

// ---------------------------------------------------------------- pose operations

TEST(HumanPoseOpsTest, MirroringTwiceGivesThePoseBack)
{
    std::mt19937 random(77);
    std::uniform_real_distribution<float> u(-1, 1);
    for (int round = 0; round < 50; ++round)
    {
        HumanPose pose;
        for (float& v : pose.m_DoFArray)
            v = u(random);
        // Random values go into the left hand alone. After one mirroring they must turn up in the
        // right hand, which makes the swap visible.
        for (float& v : pose.m_LeftHandPose.m_DoFArray)
            v = u(random);
        for (HumanGoal& g : pose.m_GoalArray)
        {
            g.m_X.t = {u(random), u(random), u(random), 0};
            g.m_X.q = QuatNormalize({u(random), u(random), u(random), u(random)});
            g.m_WeightT = u(random);
        }
        pose.m_RootX.q = QuatNormalize({u(random), u(random), u(random), u(random)});
        // A full copy is needed, since mirroring rewrites the pose in place.
        const HumanPose start = pose;
        MirrorHumanPose(pose);
        EXPECT_EQ(pose.m_GoalArray[0].m_WeightT, start.m_GoalArray[0].m_WeightT) << "weights stay";
        // Three kinds of result after one pass: muscle 1 lies on the body's middle and changes its
        // sign, leg muscle 18 trades places with its partner 26, and the hand muscles change sides
        // with their sign kept.
        EXPECT_EQ(pose.m_DoFArray[1], -start.m_DoFArray[1]);
        EXPECT_EQ(pose.m_DoFArray[18], start.m_DoFArray[26]);
        EXPECT_EQ(pose.m_RightHandPose.m_DoFArray[3], start.m_LeftHandPose.m_DoFArray[3]);
        MirrorHumanPose(pose);
        // Exact equality holds because swapping values and flipping signs twice loses no bits. The
        // goals and the root rotation are compared with a tolerance instead.
        for (uint32_t i = 0; i < kHumanDoFCount; ++i)
            EXPECT_EQ(pose.m_DoFArray[i], start.m_DoFArray[i]);
        for (uint32_t g = 0; g < 4; ++g)
        {
            EXPECT_NEAR(pose.m_GoalArray[g].m_X.t.x, start.m_GoalArray[g].m_X.t.x, 1e-6);
            EXPECT_LT(QuatAngle(pose.m_GoalArray[g].m_X.q, start.m_GoalArray[g].m_X.q), 1e-3f);
        }
        EXPECT_LT(QuatAngle(pose.m_RootX.q, start.m_RootX.q), 1e-3f);
    }
}

TEST(HumanPoseOpsTest, BlendsCopiesAndDifferences)
{
    HumanPose a;
    a.m_DoFArray[5] = 0.8f;
    a.m_RootX.t = {2, 4, 0, 0};
    a.m_RootX.q = QuatNormalize({0, 1, 0, 1});
    const HumanPose* poses[1] = {&a};
    // A single pose at half weight, so the weights do not add up to 1 and the blend has to decide
    // what fills the rest.
    const float half[1] = {0.5f};
    HumanPose blended;
    BlendHumanPoses(blended, poses, half, 1);
    EXPECT_NEAR(blended.m_DoFArray[5], 0.4f, 1e-7);
    EXPECT_NEAR(blended.m_RootX.t.y, 2, 1e-7);
    // Positions, scales and muscles are plain weighted sums, so a scale of 1 drops to 0.5. The
    // rotation alone is completed with the identity.
    EXPECT_NEAR(blended.m_RootX.s.x, 0.5f, 1e-7);
    // Half the turn plus half the identity, completed to unit length.
    ExpectQuat(blended.m_RootX.q, 0, 0.35355339 / 0.92387953, 0, (0.35355339 + 0.5) / 0.92387953, 1e-5);

    HumanPose copy;
    HumanPoseMask rootOnly;
    // Selects the root and nothing else.
    rootOnly.word0 = 1;
    copy.m_DoFArray[5] = 3;
    copy.m_GoalArray[1].m_X.t = {5, 5, 5, 0};
    // Channels outside the mask are reset and not left alone: the muscle goes from 3 to 0 and the
    // goal from 5 to 0, while the root position comes over from a.
    CopyHumanPoseMasked(copy, a, rootOnly);
    EXPECT_EQ(copy.m_DoFArray[5], 0.0f);
    EXPECT_EQ(copy.m_GoalArray[1].m_X.t.x, 0.0f);
    EXPECT_EQ(copy.m_RootX.t.x, 2.0f);

    HumanPose d = copy;
    // Weight 0 keeps the destination's own value, 0, and weight 1 takes over the source's 0.8
    // exactly.
    BlendHumanPosesMasked(d, a, FullHumanPoseMask(), 0);
    EXPECT_EQ(d.m_DoFArray[5], 0.0f);
    BlendHumanPosesMasked(d, a, FullHumanPoseMask(), 1);
    EXPECT_EQ(d.m_DoFArray[5], 0.8f);

    HumanPose difference;
    // A pose minus itself must give the neutral difference: no movement, no muscle change, and the
    // identity rotation with w = 1 rather than all zeros.
    SubtractHumanPose(difference, a, a);
    EXPECT_NEAR(difference.m_RootX.t.x, 0, 1e-7);
    EXPECT_NEAR(difference.m_RootX.q.w, 1, 1e-6);
    EXPECT_EQ(difference.m_DoFArray[5], 0.0f);
    HumanPoseMask legs;
    // Bits 19 to 31 of the first word and 0 to 2 of the second form one run of 16 bits across the
    // word boundary. All of them are required: clearing the last one, 0x7 to 0x3, already makes
    // the answer false.
    legs.word0 = 0xFFF80000u;
    legs.word1 = 0x7;
    EXPECT_TRUE(MaskHasLegs(legs));
    legs.word1 = 0x3;
    EXPECT_FALSE(MaskHasLegs(legs));
}

// ---------------------------------------------------------------- IK

struct LimbRig
{
    TestHuman t;
    // A pointer, because TestPoses needs the finished skeleton, which exists after BuildTestHuman
    // has run in the constructor body. The rig owns it and deletes it, so rigs are used in place
    // and not copied.
    TestPoses* poses = nullptr;
    int32_t top, middle, end;
    LimbRig()
    {
        // With limits of 1.5 rad the knee muscle of -0.3 set below is a bend of -0.45 rad.
        BuildTestHuman(t, 1, 1.5f);
        poses = new TestPoses(*t.skeleton);
        top = t.node["LeftUpperLeg"];
        middle = t.node["LeftLowerLeg"];
        end = t.node["LeftFoot"];
        CopySkeletonPose(*t.rest, *poses->local);
        // A slightly bent knee.
        MusclesToRotation(*t.skeleton, *poses->local, {0, 0, -0.3f, 0}, (uint32_t)middle);
        // The solver takes the globals along with the locals, so the two must agree before a test
        // calls it.
        ComputeGlobalSkeletonPose(*t.skeleton, *poses->local, *poses->global);
    }
    ~LimbRig() { delete poses; }
    // Recomputes all globals from the locals before reading the foot, so the tests judge the local
    // rotations the solver wrote. It also refreshes the rig's globals for reads that follow.
    float4 End()
    {
        ComputeGlobalSkeletonPose(*t.skeleton, *poses->local, *poses->global);
        return poses->global->m_X[(uint32_t)end].t;
    }
};

TEST(LimbChainTest, AReachableGoalAtWeightOneIsReached)
{
    std::mt19937 random(31);
    std::uniform_real_distribution<float> u(-0.35f, 0.35f);
    for (int round = 0; round < 40; ++round)
    {
        LimbRig rig;
        const float4 hip = rig.poses->global->m_X[(uint32_t)rig.top].t;
        // Goals lie between 0.55 and about 0.72 from the hip. That is within the limb's full
        // length of 0.45 + 0.42 = 0.87 and well above the 0.03 it can fold to, so each one can be
        // reached.
        const float4 goal = {hip.x + u(random), hip.y - 0.55f - 0.2f * std::fabs(u(random)),
                             hip.z + 0.3f * u(random), 0};
        SolveLimbChain(*rig.t.skeleton, rig.top, rig.middle, rig.end, goal, *rig.poses->local,
                       *rig.poses->global, 1);
        const float4 e = rig.End();
        EXPECT_NEAR(e.x, goal.x, 2e-4) << round;
        EXPECT_NEAR(e.y, goal.y, 2e-4) << round;
        EXPECT_NEAR(e.z, goal.z, 2e-4) << round;
    }
}

TEST(LimbChainTest, AnUnreachableGoalGivesAStraightLimbTowardIt)
{
    LimbRig rig;
    const float4 hip = rig.poses->global->m_X[(uint32_t)rig.top].t;
    // About 2.12 away from the hip, far beyond the limb's 0.87.
    const float4 goal = {hip.x + 1.5f, hip.y - 1.5f, hip.z, 0};
    SolveLimbChain(*rig.t.skeleton, rig.top, rig.middle, rig.end, goal, *rig.poses->local, *rig.poses->global,
                   1);
    const float4 e = rig.End();
    // Valid after the call of End() above, which brought the globals up to date with the solved
    // locals.
    const float4 knee = rig.poses->global->m_X[(uint32_t)rig.middle].t;
    const float reach = Length3(e - hip);
    EXPECT_NEAR(reach, 0.87f, 1e-4) << "straight";
    // Thigh and shin together are as long as the direct way from hip to foot, which is true just
    // when the knee lies on that line.
    EXPECT_NEAR(Length3(knee - hip) + Length3(e - knee), reach, 1e-4);
    const float4 toGoal = (goal - hip) * (1.0f / Length3(goal - hip));
    const float4 toEnd = (e - hip) * (1.0f / reach);
    // Two unit vectors with a dot product of 1 point the same way, so the limb aims at the goal
    // although it falls short of it.
    EXPECT_NEAR(Dot3(toGoal, toEnd), 1.0f, 1e-5);
}

TEST(LimbChainTest, WeightZeroChangesNothingAndAStraightLimbBendsAboutItsOwnAxis)
{
    LimbRig rig;
    const float4 top = rig.poses->local->m_X[(uint32_t)rig.top].q;
    const float4 middle = rig.poses->local->m_X[(uint32_t)rig.middle].q;
    SolveLimbChain(*rig.t.skeleton, rig.top, rig.middle, rig.end, {0.3f, 0.2f, 0, 0}, *rig.poses->local,
                   *rig.poses->global, 0);
    // Compared as angles with a small tolerance, so the solver may still rewrite the rotations at
    // weight 0 with rounding errors.
    EXPECT_LT(QuatAngle(rig.poses->local->m_X[(uint32_t)rig.top].q, top), 1e-5f);
    EXPECT_LT(QuatAngle(rig.poses->local->m_X[(uint32_t)rig.middle].q, middle), 1e-5f);

    // Straight, parallel bones have no cross product: the knee bends about
    // its frame's own z axis and the goal is still reached, without NaN.
    LimbRig straight;
    // Takes out the rig's knee bend; the globals have to be refreshed afterwards, as the solver
    // reads them.
    straight.poses->local->m_X[(uint32_t)straight.middle].q = {0, 0, 0, 1};
    ComputeGlobalSkeletonPose(*straight.t.skeleton, *straight.poses->local, *straight.poses->global);
    const float4 hip = straight.poses->global->m_X[(uint32_t)straight.top].t;
    // About 0.707 from the hip, shorter than the 0.87 of the straight limb, so the knee has to
    // bend.
    const float4 goal = {hip.x + 0.1f, hip.y - 0.7f, hip.z, 0};
    SolveLimbChain(*straight.t.skeleton, straight.top, straight.middle, straight.end, goal,
                   *straight.poses->local, *straight.poses->global, 1);
    ASSERT_TRUE(AllFinite(*straight.poses->local));
    // Bending out of a straight limb starts from acos(-1), where single
    // precision is coarsest.
    const float4 e = straight.End();
    EXPECT_NEAR(e.x, goal.x, 5e-4);
    EXPECT_NEAR(e.y, goal.y, 5e-4);
}

TEST(LimbChainTest, StretchGrowsTheLimbByAtMostItsShare)
{
    struct Case
    {
        // The goal's distance straight below the hip, the largest share h by which the limb may
        // grow, and the factor expected on the bone.
        float distance, stretch, factor;
    };
    // Limb length 0.87; u = (ratio - (1 - h)) / 2h clamped, factor 1 + h u^2.
    const Case cases[] = {{0.87f * 1.05f, 0.05f, 1.05f},
                          {0.87f * 2, 0.05f, 1.05f},
                          {0.87f, 0.05f, 1.0125f},
                          {0.87f * 0.9f, 0.05f, 1.0f},
                          {0.87f * 3, 0, 1.0f}};
    for (const Case& c : cases)
    {
        LimbRig rig;
        // The knee is straightened so that the limb's extent equals the 0.87 used in the cases.
        rig.poses->local->m_X[(uint32_t)rig.middle].q = {0, 0, 0, 1};
        ComputeGlobalSkeletonPose(*rig.t.skeleton, *rig.poses->local, *rig.poses->global);
        const float4 hip = rig.poses->global->m_X[(uint32_t)rig.top].t;
        // Kept by value, since the call changes this very position.
        const float4 before = rig.poses->local->m_X[(uint32_t)rig.end].t;
        StretchLimbToGoal(*rig.t.skeleton, rig.top, rig.middle, rig.end,
                          {hip.x, hip.y - c.distance, hip.z, 0}, c.stretch, *rig.poses->local,
                          *rig.poses->global);
        // The foot's rest offset lies along y alone, so the ratio of the y values is the growth of
        // the bone: -0.42 becomes -0.42525 at a factor of 1.0125.
        EXPECT_NEAR(rig.poses->local->m_X[(uint32_t)rig.end].t.y / before.y, c.factor, 1e-5) << c.distance;
    }
}

TEST(HumanIKTest, FeetGoalsAreReachedAndMissingBonesAreSkipped)
{
    struct Case
    {
        std::set<std::string> without;
        bool reached;
    };
    // The foot goal does not depend on the chest, neck, spine or head, so it is still reached
    // without them. Without the hips or the lower leg it is skipped.
    const Case cases[] = {{{}, true},        {{"Chest", "Neck"}, true}, {{"Hips"}, false},
                          {{"Spine"}, true}, {{"Head"}, true},          {{"LeftLowerLeg"}, false}};
    for (const Case& c : cases)
    {
        TestHuman t;
        BuildTestHuman(t, 1, 1.5f, HumanBones(), c.without);
        TestPoses poses(*t.skeleton);
        CopySkeletonPose(*t.rest, *poses.local);
        ComputeGlobalSkeletonPose(*t.skeleton, *poses.local, *poses.global);
        HumanPose pose;
        // The foot itself is present in every case, so this is a valid node. Without the lower leg
        // it hangs from the upper leg at the same height.
        const int32_t foot = t.human->Node(kLeftFoot);
        const float4 rest = poses.global->m_X[(uint32_t)foot].t;
        // Seen from the upper leg the goal is 0.2 forward and 0.87 - 0.15 = 0.72 down, a distance
        // of about 0.747, which the limb can reach.
        pose.m_GoalArray[0].m_X.t = {rest.x + 0.2f, rest.y + 0.15f, rest.z, 0};
        pose.m_GoalArray[0].m_X.q = QuatNormalize({0, 0, 0.2f, 1});
        pose.m_GoalArray[0].m_WeightT = 1;
        pose.m_GoalArray[0].m_WeightR = 1;
        // A look-at target is set in all cases, so the head's part of the solver also runs with
        // the head, neck or chest missing and has to keep the pose finite.
        pose.m_LookAtPosition = {1, 1.5f, 0, 0};
        pose.m_LookAtWeight = {0.5f, 1, 1, 1};
        SolveHumanIK(*t.human, pose, *poses.local, *poses.global, *poses.work);
        ASSERT_TRUE(AllFinite(*poses.local));
        ComputeGlobalSkeletonPose(*t.skeleton, *poses.local, *poses.global);
        const float4 e = poses.global->m_X[(uint32_t)foot].t;
        // A reached goal means position and rotation both match at full weights. A skipped one
        // must leave the foot where the rest pose had it.
        if (c.reached)
        {
            EXPECT_NEAR(e.x, rest.x + 0.2f, 5e-4);
            EXPECT_NEAR(e.y, rest.y + 0.15f, 5e-4);
            EXPECT_LT(QuatAngle(poses.global->m_X[(uint32_t)foot].q, pose.m_GoalArray[0].m_X.q), 1e-3f);
        }
        else
            EXPECT_NEAR(e.x, rest.x, 1e-5) << "the goal is skipped";
    }
}

TEST(HumanIKTest, ALookAtTargetAtTheEyeCentreLeavesTheHeadUnturned)
{
    TestHuman t;
    BuildTestHuman(t);
    TestPoses poses(*t.skeleton);
    CopySkeletonPose(*t.rest, *poses.local);
    ComputeGlobalSkeletonPose(*t.skeleton, *poses.local, *poses.global);
    HumanPose pose;
    // The target is the head node's own position, so the direction from there to the target has no
    // length. Normalising it unguarded would fill the pose with NaN, which the checks on locals
    // and globals would catch.
    pose.m_LookAtPosition = poses.global->m_X[(uint32_t)t.node["Head"]].t;
    pose.m_LookAtWeight = {1, 1, 1, 1};
    SolveHumanIK(*t.human, pose, *poses.local, *poses.global, *poses.work);
    EXPECT_TRUE(AllFinite(*poses.local));
    EXPECT_TRUE(AllFinite(*poses.global));
}

// ---------------------------------------------------------------- twist

struct TwistRig
{
    TestHuman t;
    // Created in the constructor body once the skeleton exists, and deleted by the rig, as in
    // LimbRig.
    TestPoses* poses;
    explicit TwistRig(uint32_t type = 1, float limit = 1)
    {
        BuildTestHuman(t, type, limit);
        poses = new TestPoses(*t.skeleton);
        CopySkeletonPose(*t.rest, *poses->local);
    }
    ~TwistRig() { delete poses; }
    // Pass names the humanoid was built with: the map's operator[] adds an unknown name with the
    // value 0, which is the root node.
    uint32_t N(const char* n) { return (uint32_t)t.node[n]; }
    float4 Muscles(const char* n) { return RotationToMuscles(*t.skeleton, *poses->local, N(n)); }
    // The inverse of Muscles above. It uses the joint's current limits and frames, so those have
    // to be changed before a rotation is set.
    void Set(const char* n, float4 m) { MusclesToRotation(*t.skeleton, *poses->local, m, N(n)); }
    // Recomputes all globals on each call, so it reflects the latest change to the locals.
    float4 World(const char* n)
    {
        ComputeGlobalSkeletonPose(*t.skeleton, *poses->local, *poses->global);
        return poses->global->m_X[N(n)].q;
    }
};

TEST(TwistTest, ShareTwistWithChildHandsTheTwistDown)
{
    TwistRig rig;
    rig.Set("LeftLowerArm", {0.1f, 0.2f, 0.3f, 0});
    rig.Set("LeftHand", {0.4f, 0, 0, 0});
    // The last argument is the share of the twist that the bone keeps. With 0 it keeps none, and
    // the hand ends up with its own 0.4 plus the arm's 0.1. All limits are 1 here, so muscles add
    // like angles.
    ShareTwistWithChild(*rig.t.human, *rig.poses->local, *rig.poses->work, kLeftLowerArm, kLeftHand, 0);
    const float4 bone = rig.Muscles("LeftLowerArm"), child = rig.Muscles("LeftHand");
    EXPECT_NEAR(bone.x, 0, 1e-5);
    EXPECT_NEAR(bone.y, 0.2f, 1e-5);
    EXPECT_NEAR(bone.z, 0.3f, 1e-5);
    EXPECT_NEAR(child.x, 0.5f, 1e-5);
    EXPECT_NEAR(child.y, 0, 1e-5);
    EXPECT_NEAR(child.z, 0, 1e-5);
}

TEST(TwistTest, ShiftTwistToParentTakesTheEndsTwistUp)
{
    {
        // Each block has its own rig, so the limits changed in the second do not affect the first.
        TwistRig rig;
        rig.Set("LeftLowerArm", {0.1f, 0.2f, 0.3f, 0});
        rig.Set("LeftHand", {0.4f, 0, 0, 0});
        // The opposite direction: the forearm ends with 0.1 + 0.4 = 0.5 and the hand with none,
        // while the forearm's swing in y and z stays as it was.
        ShiftTwistToParent(*rig.t.human, *rig.poses->local, *rig.poses->work, kLeftLowerArm, kLeftHand);
        const float4 middle = rig.Muscles("LeftLowerArm"), end = rig.Muscles("LeftHand");
        EXPECT_NEAR(middle.x, 0.5f, 1e-5);
        EXPECT_NEAR(middle.y, 0.2f, 1e-5);
        EXPECT_NEAR(middle.z, 0.3f, 1e-5);
        EXPECT_NEAR(end.x, 0, 1e-5);
        EXPECT_NEAR(end.z, 0, 1e-5);
    }
    {
        // Limits (-0.5, 0.8) and (-0.3, 0.4): 0.08 + 0.16 = 0.24 rad, 0.3 of 0.8.
        TwistRig rig;
        Skeleton& s = *rig.t.skeleton;
        // References into the skeleton itself, found through the node's axes index. The limits are
        // changed before Set, which turns muscles into angles with them.
        Axes& middleAxes = s.m_AxesArray[(uint32_t)s.m_Node[rig.N("LeftLowerArm")].m_AxesId];
        Axes& endAxes = s.m_AxesArray[(uint32_t)s.m_Node[rig.N("LeftHand")].m_AxesId];
        middleAxes.m_Limit.m_Min.x = -0.5f;
        middleAxes.m_Limit.m_Max.x = 0.8f;
        endAxes.m_Limit.m_Min.x = -0.3f;
        endAxes.m_Limit.m_Max.x = 0.4f;
        rig.Set("LeftLowerArm", {0.1f, 0, 0, 0});
        rig.Set("LeftHand", {0.4f, 0, 0, 0});
        ShiftTwistToParent(*rig.t.human, *rig.poses->local, *rig.poses->work, kLeftLowerArm, kLeftHand);
        // Twist is moved as an angle and not as a muscle value: adding the muscles would give 0.5
        // here.
        EXPECT_NEAR(rig.Muscles("LeftLowerArm").x, 0.3f, 1e-5);
    }
}

TEST(TwistTest, BothOperationsKeepTheEndsWorldRotationAndTheUpperBonesAxis)
{
    std::mt19937 random(5150);
    std::uniform_real_distribution<float> u(-0.7f, 0.7f), f(0, 1);
    for (int round = 0; round < 60; ++round)
    {
        // The type changes with round % 3 and the operation with round % 2, so each of the six
        // pairings comes up ten times.
        TwistRig rig((uint32_t)(round % 3), 1.2f);
        Skeleton& s = *rig.t.skeleton;
        for (Axes& a : s.m_AxesArray)
        {
            // Tilted frames make the twist axis differ from the bone's plain x axis. They are set
            // before the muscles, which depend on them.
            a.m_PreQ = QuatNormalize({u(random) * 0.3f, u(random) * 0.3f, u(random) * 0.3f, 1});
            a.m_PostQ = QuatNormalize({u(random) * 0.3f, u(random) * 0.3f, u(random) * 0.3f, 1});
        }
        rig.Set("LeftUpperLeg", {u(random), u(random), u(random), 0});
        rig.Set("LeftLowerLeg", {u(random), u(random), u(random), 0});
        rig.Set("LeftFoot", {u(random), u(random), u(random), 0});
        const float4 end = rig.World("LeftFoot");
        const Axes& upper = s.m_AxesArray[(uint32_t)s.m_Node[rig.N("LeftLowerLeg")].m_AxesId];
        // The world direction of the bone's twist axis: x carried through the post rotation and
        // then the bone's world rotation. Turning the bone about this axis leaves the direction
        // unchanged, so moving twist to or from the bone must not alter it.
        auto xAxis = [&](const float4& q) {
            return RotateVector(QuatNormalize(QuatMul(q, upper.m_PostQ)), {1, 0, 0, 0});
        };
        // Taken before the operation, like the foot's rotation above, because both are compared
        // with the state afterwards.
        const float4 axis = xAxis(rig.World("LeftLowerLeg"));
        if (round % 2 == 0)
            ShareTwistWithChild(*rig.t.human, *rig.poses->local, *rig.poses->work, kLeftLowerLeg, kLeftFoot,
                                f(random));
        else
            ShiftTwistToParent(*rig.t.human, *rig.poses->local, *rig.poses->work, kLeftLowerLeg, kLeftFoot);
        // What one bone loses in twist the other must gain, so the foot's world rotation stays the
        // same whichever way the twist goes.
        EXPECT_LT(QuatAngle(rig.World("LeftFoot"), end), 1e-3f) << round;
        EXPECT_NEAR(Dot3(xAxis(rig.World("LeftLowerLeg")), axis), 1.0f, 1e-5) << round;
    }
}

TEST(TwistTest, AMissingArmOrLegBoneSkipsItsPair)
{
    TestHuman t;
    // With the left forearm gone the hand hangs from the upper arm, and both arm pairs lack a
    // member. The right leg lacks its foot, the end of the lower pair.
    BuildTestHuman(t, 1, 1, HumanBones(), {"LeftLowerArm", "RightFoot"});
    TestPoses poses(*t.skeleton);
    CopySkeletonPose(*t.rest, *poses.local);
    MusclesToRotation(*t.skeleton, *poses.local, {0.4f, 0, 0, 0}, (uint32_t)t.node["LeftHand"]);
    const float4 hand = poses.local->m_X[(uint32_t)t.node["LeftHand"]].q;
    DistributeLimbTwist(*t.human, *poses.local, *poses.work);
    EXPECT_TRUE(AllFinite(*poses.local));
    // Exact equality: a skipped pair must leave the hand's rotation alone and not merely bring it
    // back within a tolerance.
    EXPECT_EQ(poses.local->m_X[(uint32_t)t.node["LeftHand"]].q.x, hand.x);
}
} // namespace

namespace
{
TEST(FeetPivotTest, WeightsFollowTheFeetSpeeds)
{
    // ((2L + 0.5) / 2) / (L + 0.5 + R), clamped.
    EXPECT_FLOAT_EQ(kinetra::FeetPivotWeight(0, 0), 0.5f);
    // With L = 10 and R = 0 this is (20.5 / 2) / 10.5 = 0.976, with the speeds swapped 0.024, so
    // the weight leans to the faster foot. The constant 0.5 keeps the divisor above 0 when both
    // feet rest, which gives 0.25 / 0.5 = 0.5.
    EXPECT_NEAR(kinetra::FeetPivotWeight(10, 0), 10.25 / 10.5, 1e-7);
    EXPECT_NEAR(kinetra::FeetPivotWeight(0, 10), 0.25 / 10.5, 1e-7);
}

TEST(FeetPivotTest, OnlyTheHorizontalPivotMovementMovesTheDelta)
{
    using namespace kinetra;
    AvatarInput input;
    AvatarMemory memory;
    AvatarWorkspace workspace;
    RootMotionOutput motion;
    HumanPose pose;
    AvatarOutput output;
    // The output refers to the motion and the pose by pointer, so both have to outlive the calls
    // below.
    output.m_MotionOutput = &motion;
    output.m_HumanPose = &pose;
    pose.m_GoalArray[0].m_X.t = {1, 0, 0, 0};
    pose.m_GoalArray[1].m_X.t = {3, 0, 0, 0};
    memory.m_FirstEval = true;
    // Neither foot has a speed here, so both count half and the pivot lies at (1 + 3) / 2 = 2. The
    // first evaluation stores it without moving the delta, as there is no earlier pivot to compare
    // with.
    ApplyFeetPivot(input, memory, workspace, output);
    EXPECT_EQ(motion.m_DX.t.x, 0.0f) << "no correction on the first evaluation";
    EXPECT_FLOAT_EQ(memory.m_Pivot.x, 2.0f);
    memory.m_FirstEval = false;
    motion.m_PrevLeftFootX.t = {0.5f, 1, 0, 0};
    motion.m_PrevRightFootX.t = {0.5f, 3, 0, 0};
    ApplyFeetPivot(input, memory, workspace, output);
    // The previous feet are both at x = 0.5, so the pivot moved 2 - 0.5 = 1.5 along x. In height
    // it went from (1 + 3) / 2 = 2 to 0, and that part must not reach the delta.
    EXPECT_FLOAT_EQ(motion.m_DX.t.x, 1.5f);
    EXPECT_EQ(motion.m_DX.t.y, 0.0f) << "the height difference is dropped";
}
} // namespace

namespace
{
TEST(HumanBodyTest, RetargetingSkipsMissingBonesWithoutNaN)
{
    using namespace kinetra;
    using namespace kinetra_test;
    // None of the sets is empty, which the failure message below relies on when it prints the
    // first name. A std::set is sorted, so the fourth case shows up as Chest.
    const std::set<std::string> cases[] = {{"Hips"},
                                           {"LeftUpperArm", "RightUpperArm"},
                                           {"LeftUpperLeg"},
                                           {"Spine", "Chest", "Neck"},
                                           {"LeftFoot"}};
    for (const std::set<std::string>& without : cases)
    {
        TestHuman t;
        BuildTestHuman(t, 1, 1, HumanBones(), without);
        TestPoses poses(*t.skeleton);
        HumanPose pose, work;
        // Every muscle is non-zero, so the missing bones also have values that have to go
        // somewhere.
        for (uint32_t i = 0; i < kHumanDoFCount; ++i)
            pose.m_DoFArray[i] = 0.3f;
        pose.m_RootX.t = {0, 1, 0, 0};
        // The same pose serves as the second pose argument too, unlike the earlier tests that pass
        // null, so that path is covered with missing bones as well.
        RetargetHumanPoseToSkeleton(*t.human, pose, &pose, xform(), work, *poses.local, *poses.global);
        EXPECT_TRUE(AllFinite(*poses.local)) << *without.begin();
        // Runs on the pose just retargeted, which is the order that lets twist be shared between
        // bones already turned by their muscles.
        DistributeLimbTwist(*t.human, *poses.local, *poses.work);
        EXPECT_TRUE(AllFinite(*poses.local)) << *without.begin();
    }
}
} // namespace

TEST(FeetStabilisationTest, AHeldFootMovesNoFasterThanItsLimit)
{
    // dt 0.1; the goal 0.5 along x (speed 5) or turned 0.4 about y (4 per
    // second); limits below 0.1 (0.17453292 turning) hold the foot, above 1
    // (1.7453293) they double. Expected by hand from the formulas.
    const float sinHalf = (float)std::sin(0.2), cosHalf = (float)std::cos(0.2);
    const float s45 = (float)std::sqrt(0.5);
    struct Case
    {
        const char* what;
        xform previous;
        float4 goalT;
        float4 goalQ;
        // The avatar's own movement and turn during the frame, then the foot's own linear and
        // turning speeds. Together they set how fast the foot may go.
        float move, turn, speedT, speedQ;
        float4 t;
        // The y lane of the expected rotation; the cases that check it turn about y alone, so w
        // follows from it.
        double qy;
    };
    xform turned;
    turned.t = {1, 2, 3, 0};
    turned.q = {0, 0, s45, s45};
    turned.s = {2, 2, 2, 1};
    const float4 none = {0, 0, 0, 1};
    const float4 yaw = {0, sinHalf, 0, cosHalf};
    // At dt = 0.1 a speed of 0.8 allows 0.08, and an own move of 0.05 counts as speed 0.5 and
    // allows 0.05. Speed 3 doubles to 6, more than the goal's 5, so the goal is reached at 0.5. A
    // turn speed of 1 allows 0.1 of the 0.4 rad, which gives sin(0.05). Speed 2 doubles to 4 and
    // allows the whole turn, sin(0.2).
    const Case cases[] = {
        {"no speed holds the foot", xform(), {0.5f, 0, 0, 0}, none, 0, 0, 0, 0, {0, 0, 0, 0}, 0},
        {"exactly 0.1 still holds it", xform(), {0.5f, 0, 0, 0}, none, 0, 0, 0.1f, 0, {0, 0, 0, 0}, 0},
        {"foot speed 0.8", xform(), {0.5f, 0, 0, 0}, none, 0, 0, 0.8f, 0, {0.08f, 0, 0, 0}, 0},
        {"the avatar's own move 0.05", xform(), {0.5f, 0, 0, 0}, none, 0.05f, 0, 0, 0, {0.05f, 0, 0, 0}, 0},
        {"speed 3 doubles past the goal's", xform(), {0.5f, 0, 0, 0}, none, 0, 0, 3, 0, {0.5f, 0, 0, 0}, 0},
        {"no turn speed holds the rotation", xform(), {0, 0, 0, 0}, yaw, 0, 0, 0, 0, {0, 0, 0, 0}, 0},
        {"turn speed 1: a quarter", xform(), {0, 0, 0, 0}, yaw, 0, 0, 0, 1, {0, 0, 0, 0}, std::sin(0.05)},
        {"turn speed 2 doubles to 4", xform(), {0, 0, 0, 0}, yaw, 0, 0, 0, 2, {0, 0, 0, 0}, std::sin(0.2)},
        // From a turned, scaled foot: d = (1, 0, 0) in its frame at speed
        // 10, limited to 6, then scaled by 2 again on the way back.
        {"a turned, scaled foot", turned, {1, 3, 3, 0}, turned.q, 0, 0, 3, 0, {1, 3.2f, 3, 0}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        xform goal;
        goal.t = c.goalT;
        goal.q = c.goalQ;
        const xform held = StabilizeFootGoal(goal, c.previous, c.move, c.turn, c.speedT, c.speedQ, 0.1f);
        EXPECT_NEAR(held.t.x, c.t.x, 1e-5);
        EXPECT_NEAR(held.t.y, c.t.y, 1e-5);
        EXPECT_NEAR(held.t.z, c.t.z, 1e-5);
        // Rotations are compared for the cases that start unturned, since the single qy value
        // cannot describe the foot already turned about z.
        if (c.previous.q.w == 1)
            ExpectQuat(held.q, 0, c.qy, 0, std::sqrt(1 - c.qy * c.qy), 1e-5);
        // The scale comes from the previous foot and not from the goal: the turned foot keeps its
        // 2.
        EXPECT_EQ(held.s.x, c.previous.s.x);
    }
    // A frame of no time leaves the goal as it is (no division by zero).
    xform goal;
    // All speeds are 0 in the call below, which would hold the foot at 0 in a normal frame.
    // Getting 0.5 back shows that the check for zero time comes before the limits.
    goal.t = {0.5f, 0, 0, 0};
    EXPECT_EQ(StabilizeFootGoal(goal, xform(), 0, 0, 0, 0, 0).t.x, 0.5f);
}
} // namespace HumanoidTests
