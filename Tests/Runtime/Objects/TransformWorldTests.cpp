/*
 * Checks the world-space side of Transform: scale classes, cached matrices, conversions between
 * local and world values, and the changes reported when a value is set. Expected positions and
 * rotations are worked out separately, by multiplying local matrices or quaternions, and compared
 * within a tolerance. The caching tests read a matrix first, so that a later change has something
 * to invalidate. The notification tests first send what is pending and discard it with TakeEvents,
 * then compare event strings such as "TC:child:11". In that mask 1 stands for position, 2 for
 * rotation and 8 for scale, so 11 means all three.
 */
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Rotation.h"
#include "Tests/Runtime/Objects/SceneTestClasses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using Velmo::GameObject;

namespace
{
// Compares each component on its own, so the tolerance is an absolute distance per axis and not a
// relative error.
void ExpectNear(const Vector3f& actual, const Vector3f& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Builds a unit quaternion from an axis of any length except zero and an angle in degrees. For the
// z axis and 90 degrees the half angle is 45, which gives about (0, 0, 0.707, 0.707).
Quaternionf AxisAngle(Vector3f axis, float degrees)
{
    axis = Normalize(axis);
    float half = degrees * Math::kDeg2Rad * 0.5f;
    return Quaternionf(axis.x * std::sin(half), axis.y * std::sin(half), axis.z * std::sin(half),
                       std::cos(half));
}

// Gives these tests a suite name of their own and adds nothing to the scene helpers.
class TransformWorldTest : public SceneTest
{
};

TEST_F(TransformWorldTest, ScaleClassesOfSingleScales)
{
    // A scale within 0.00005 of 1 on each axis still counts as none. An odd number of negative
    // axes mirrors, so (-1, 1, 1) and (-2, -2, -2) are mirrored, while the two signs of (-1, -1,
    // 1) cancel and leave a non-uniform scale. Zero on all axes is uniform because the axes are
    // equal. NaN equals nothing, not even itself, and ends up as non-uniform.
    struct Case
    {
        Vector3f scale;
        int expected;
    } cases[] = {
        {{1.00005f, 1.0f, 0.99995f}, kNoScale},   {{1.0f, 1.0f, 1.0f}, kNoScale},
        {{2.0f, 2.0f, 2.0f}, kUniformScale},      {{-2.0f, -2.0f, -2.0f}, kMirroredScale},
        {{1.0f, 2.0f, 1.0f}, kNonUniformScale},   {{-1.0f, 1.0f, 1.0f}, kMirroredScale},
        {{-1.0f, -1.0f, 1.0f}, kNonUniformScale}, {{0.0f, 0.0f, 0.0f}, kUniformScale},
        {{NAN, 1.0f, 1.0f}, kNonUniformScale},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalculateScaleClass(c.scale), c.expected)
            << c.scale.x << " " << c.scale.y << " " << c.scale.z;
}

TEST_F(TransformWorldTest, CombinedScaleClassOfAChain)
{
    // The class of a chain comes from the classes of its levels and not from the multiplied scale.
    // In the first case the product is (1, 1, 1), yet the result is non-uniform.
    struct Case
    {
        Vector3f fatherScale;
        Vector3f childScale;
        int expected;
    } cases[] = {
        // Two mirrorings cancel, the non-uniform part stays.
        {{-1.0f, 1.0f, 1.0f}, {-1.0f, 1.0f, 1.0f}, kNonUniformScale},
        {{2.0f, 2.0f, 2.0f}, {-1.0f, 1.0f, 1.0f}, kMirroredScale},
        {{2.0f, 2.0f, 2.0f}, {3.0f, 3.0f, 3.0f}, kUniformScale},
        {{1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, kNoScale},
        {{1.0f, 2.0f, 3.0f}, {2.0f, 2.0f, 2.0f}, kNonUniformScale},
    };
    for (const Case& c : cases)
    {
        Transform* father = MakeTransform("father");
        Transform* child = MakeTransform("child", father);
        father->SetLocalScale(c.fatherScale);
        child->SetLocalScale(c.childScale);
        Matrix4x4f cached;
        // The cached matrix and the pose walk report the class separately, and both must give the
        // same answer.
        EXPECT_EQ(child->GetCachedMatrixAndScaleClass(cached), c.expected);
        Vector3f p;
        Quaternionf q;
        EXPECT_EQ(child->GetWorldPoseAndScaleClass(p, q), c.expected);
    }
}

// World values under fathers of every scale class agree with each other:
// the walk, the cached matrix, the inverse walk and the world setters.
TEST_F(TransformWorldTest, WorldValuesAgreeUnderEveryScaleClass)
{
    struct Case
    {
        const char* name;
        Vector3f fatherScale;
    } cases[] = {
        {"none", {1.0f, 1.0f, 1.0f}},
        {"uniform", {2.0f, 2.0f, 2.0f}},
        {"non-uniform", {1.0f, 2.0f, 3.0f}},
        {"negative", {-1.0f, 2.0f, 1.5f}},
        {"negative uniform", {-2.0f, -2.0f, -2.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Transform* root = MakeTransform("root");
        Transform* father = MakeTransform("father", root);
        Transform* child = MakeTransform("child", father);
        // The root keeps a unit scale but is moved and turned, so a mistake in the order of the
        // steps shows up in the position.
        root->SetLocalPosition(Vector3f(1.0f, 0.0f, -2.0f));
        root->SetLocalRotation(AxisAngle(Vector3f(0.0f, 1.0f, 0.0f), 30.0f));
        father->SetLocalPosition(Vector3f(0.0f, 3.0f, 0.0f));
        father->SetLocalRotation(AxisAngle(Vector3f(1.0f, 0.0f, 1.0f), 45.0f));
        father->SetLocalScale(c.fatherScale);
        child->SetLocalPosition(Vector3f(0.5f, -1.0f, 2.0f));
        child->SetLocalRotation(AxisAngle(Vector3f(0.0f, 0.0f, 1.0f), 90.0f));

        // By hand: p = father.pos + rotate(father.rot, father.scale * local).
        Matrix4x4f fatherLocal;
        fatherLocal.SetPositionRotationScale(father->GetLocalPosition(), father->GetLocalRotation(),
                                             c.fatherScale);
        // The father's matrix takes the point into the root's space, and the root then takes it
        // into the world. The child's own rotation plays no part in its position.
        Vector3f expected = root->TransformPoint(fatherLocal.MultiplyPoint3(child->GetLocalPosition()));
        ExpectNear(child->GetPosition(), expected);
        ExpectNear(father->TransformPoint(child->GetLocalPosition()), expected);

        Matrix4x4f cached;
        child->GetCachedMatrixAndScaleClass(cached);
        // The origin of the child's space is the child's own position, so the cached matrix must
        // map zero to it.
        ExpectNear(cached.MultiplyPoint3(Vector3f(0.0f, 0.0f, 0.0f)), expected);
        Vector3f somePoint(0.25f, 4.0f, -1.0f);
        ExpectNear(cached.MultiplyPoint3(somePoint), child->TransformPoint(somePoint));
        // The point is sent out and back through the walk here, and through the two matrices
        // below, so both inverses are tested.
        ExpectNear(child->InverseTransformPoint(child->TransformPoint(somePoint)), somePoint);
        Matrix4x4f worldToLocal = child->GetWorldToLocalMatrix();
        ExpectNear(worldToLocal.MultiplyPoint3(cached.MultiplyPoint3(somePoint)), somePoint);

        Quaternionf rotation = child->GetRotation();
        Quaternionf byHand =
            root->GetLocalRotation() * father->GetLocalRotation() * child->GetLocalRotation();
        // The sign is compared too, so fabs is not used. Even below a mirrored father the world
        // rotation is the plain product of the local rotations.
        EXPECT_NEAR(Dot(rotation, byHand), 1.0f, 1e-5f);
        Vector3f direction(1.0f, 2.0f, 0.5f);
        ExpectNear(child->InverseTransformDirection(child->TransformDirection(direction)), direction);

        // Setting the world position back gives the same local position.
        Vector3f local = child->GetLocalPosition();
        // Uses the hand-made world position, so the setter has to undo the father's scale, the
        // rotations and the offsets to arrive at the old local value.
        child->SetPosition(expected);
        ExpectNear(child->GetLocalPosition(), local);
        child->SetPosition(Vector3f(7.0f, 8.0f, 9.0f));
        ExpectNear(child->GetPosition(), Vector3f(7.0f, 8.0f, 9.0f), 2e-4f);

        // Rotation setters: the world rotation is what was set.
        Quaternionf target = AxisAngle(Vector3f(1.0f, 2.0f, 3.0f), 70.0f);
        child->SetRotationNormalized(target);
        // Going through the inverse of the father's rotation may flip the sign of the quaternion,
        // which is still the same rotation.
        EXPECT_NEAR(std::fabs(Dot(child->GetRotation(), target)), 1.0f, 1e-5f);
    }
}

TEST_F(TransformWorldTest, LossyScaleOfAxisAlignedChain)
{
    Transform* father = MakeTransform("father");
    Transform* child = MakeTransform("child", father);
    father->SetLocalScale(Vector3f(2.0f, -3.0f, 4.0f));
    child->SetLocalScale(Vector3f(0.5f, 2.0f, 1.0f));
    // No level is rotated, so the scales multiply axis by axis: 2 * 0.5 = 1, -3 * 2 = -6 and 4 * 1
    // = 4.
    ExpectNear(child->GetLossyScale(), Vector3f(1.0f, -6.0f, 4.0f));
}

TEST_F(TransformWorldTest, DeepChainFillsThirtyOneLevelsAndTheNextAncestorOnly)
{
    std::vector<Transform*> chain;
    for (int i = 0; i < 40; i++)
    {
        Transform* t = MakeTransform("level", chain.empty() ? nullptr : chain.back());
        t->SetLocalPosition(Vector3f(0.1f * (float)i, 1.0f, -0.5f));
        t->SetLocalRotation(AxisAngle(Vector3f(1.0f, 1.0f, (float)i), 7.0f));
        // Scales levels 3, 10, 17, 24, 31 and 38. Together with the rotations this can shear the
        // result, so the check below compares whole matrices and not a pose.
        if (i % 7 == 3)
            t->SetLocalScale(Vector3f(1.1f, 0.9f, 1.0f));
        chain.push_back(t);
    }
    // Building the chain and setting its values fills no cache. Only a request for the matrix
    // does.
    for (Transform* t : chain)
        EXPECT_FALSE(t->IsCacheValid());

    Matrix4x4f cached;
    chain[39]->GetCachedMatrixAndScaleClass(cached);
    // Asking level 39 fills levels 39 down to 9, which is 31 of them, and then the next ancestor,
    // level 8. Levels 0 to 7 go into the result but stay invalid.
    for (int i = 0; i < 40; i++)
        EXPECT_EQ(chain[(size_t)i]->IsCacheValid(), i >= 8) << i;

    // The father's matrix stands on the left, so the product starts at the root and the local
    // matrix of the deepest level is applied to a point first.
    Matrix4x4f product = chain[0]->GetLocalMatrix();
    for (size_t i = 1; i < chain.size(); i++)
        product = product * chain[i]->GetLocalMatrix();
    // The tolerance is wider than elsewhere because rounding errors add up over 40 levels.
    EXPECT_TRUE(CompareMatricesApproximately(cached, product, 1e-3f));

    // A sibling below a valid ancestor reuses its cache.
    Transform* sibling = MakeTransform("sibling", chain[38]);
    Matrix4x4f siblingMatrix;
    sibling->GetCachedMatrixAndScaleClass(siblingMatrix);
    Matrix4x4f fatherProduct = chain[0]->GetLocalMatrix();
    // Runs through level 38, the sibling's father. Level 39 is not an ancestor of the sibling and
    // must stay out.
    for (size_t i = 1; i < 39; i++)
        fatherProduct = fatherProduct * chain[i]->GetLocalMatrix();
    EXPECT_TRUE(
        CompareMatricesApproximately(siblingMatrix, fatherProduct * sibling->GetLocalMatrix(), 1e-3f));

    // A change anywhere invalidates the caches below it, not above it.
    chain[20]->SetLocalPosition(Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(chain[19]->IsCacheValid());
    EXPECT_FALSE(chain[20]->IsCacheValid());
    EXPECT_FALSE(chain[39]->IsCacheValid());
}

TEST_F(TransformWorldTest, RootWithNearUnitScaleIgnoresItOnTheWayBack)
{
    Transform* root = MakeTransform("root");
    root->SetLocalScale(Vector3f(1.00005f, 1.00005f, 1.00005f));
    EXPECT_EQ(root->GetOwnScaleClass(), kNoScale);
    Vector3f p(1.0f, -2.0f, 3.0f);
    // On the way out the point is multiplied by 1.00005, but the way back skips a scale that
    // counts as none. A z of 3 therefore returns as 3.00015. The tolerance of 1e-6 is smaller than
    // that difference, so a fully undone scale would fail here.
    ExpectNear(root->InverseTransformPoint(root->TransformPoint(p)), p * 1.00005f, 1e-6f);
}

TEST_F(TransformWorldTest, ConditionalSettersRecordAndNotifyOnce)
{
    Transform* father = MakeTransform("father");
    Transform* child = MakeTransform("child", father);
    AddProbe(father->GetGameObject());
    AddProbe(child->GetGameObject());
    // Sending from the father also clears what is pending in the child, so the child starts with
    // an empty mask.
    father->SendPendingTransformChanged();
    TakeEvents();

    // A shift of 1e-6 is too small to count, the negated quaternion is the same rotation and the
    // scale is identical, so none of the three calls may record a change.
    child->SetLocalPositionIfChanged(child->GetLocalPosition() + Vector3f(1e-6f, 0.0f, 0.0f));
    child->SetLocalRotationIfChanged(-child->GetLocalRotation());
    child->SetLocalScaleIfChanged(child->GetLocalScale());
    EXPECT_EQ(child->GetPendingChangeMask(), 0);
    father->SendPendingTransformChanged();
    EXPECT_TRUE(TakeEvents().empty());

    // These setters only add bits to the pending mask. No message goes out until the send below,
    // which is how three changes become one event with 1 + 2 + 8 = 11.
    child->SetLocalPositionIfChanged(Vector3f(1.0f, 0.0f, 0.0f));
    child->SetLocalScaleIfChanged(Vector3f(2.0f, 2.0f, 2.0f));
    child->SetLocalRotationIfChanged(AxisAngle(Vector3f(0.0f, 1.0f, 0.0f), 10.0f));
    EXPECT_EQ(child->GetPendingChangeMask(), kPositionChanged | kRotationChanged | kScaleChanged);
    EXPECT_EQ(child->GetOwnScaleClass(), kUniformScale);
    // The father has nothing pending: the children are visited.
    father->SendPendingTransformChanged();
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"TC:child:11"});
    EXPECT_EQ(child->GetPendingChangeMask(), 0);
}

TEST_F(TransformWorldTest, OnlyAnUnwatchedLeafSettlesItsChangesAlone)
{
    Transform* father = MakeTransform("father");
    Transform* leaf = MakeTransform("leaf", father);
    Transform* watched = MakeTransform("watched", father);
    Transform* parent = MakeTransform("parent", father);
    // Gives parent a child, so it is no leaf although it has no listener.
    MakeTransform("below", parent);
    AddProbe(watched->GetGameObject());
    father->SendPendingTransformChanged();
    TakeEvents();

    EXPECT_EQ(leaf->GetPosition().x, 0.0f); // fills the cache
    // The silent setter is followed by recording the bit by hand, which leaves the cached matrix
    // to be dropped when the change is settled.
    leaf->SetLocalPositionSilently(Vector3f(4.0f, 0.0f, 0.0f));
    leaf->AddPendingChanges(kPositionChanged);
    EXPECT_TRUE(leaf->SettlePendingChangesOfLeaf());
    EXPECT_EQ(leaf->GetPendingChangeMask(), 0);
    EXPECT_EQ(leaf->GetPosition().x, 4.0f) << "the cached matrix was dropped";

    // A listener, children or a hierarchy change need the full send.
    struct Case
    {
        Transform* transform;
        int pending;
    };
    // Each case breaks one condition: watched has a listener, parent has a child, and leaf has a
    // change of father pending instead of a change of its values.
    for (const Case& c :
         {Case{watched, kPositionChanged}, Case{parent, kRotationChanged}, Case{leaf, kParentChanged}})
    {
        SCOPED_TRACE(c.transform->GetName());
        c.transform->AddPendingChanges(c.pending);
        EXPECT_FALSE(c.transform->SettlePendingChangesOfLeaf());
        // A refused call leaves the mask as it was, so the full send can still deliver the change.
        EXPECT_EQ(c.transform->GetPendingChangeMask(), c.pending);
    }
    father->SendPendingTransformChanged();
    // The send reaches all three transforms, but only watched has a probe to record it.
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"TC:watched:1"});
}

TEST_F(TransformWorldTest, AWalkOverManyChildrenVisitsEachOnce)
{
    // More children than a walk keeps in place before it spills into a set.
    Transform* father = MakeTransform("father");
    std::vector<Transform*> children;
    for (int i = 0; i < 70; ++i)
    {
        children.push_back(MakeTransform(("c" + std::to_string(i)).c_str(), father));
        AddProbe(children.back()->GetGameObject());
    }
    father->SendPendingTransformChanged();
    TakeEvents();
    for (Transform* child : children)
        child->AddPendingChanges(kScaleChanged);
    father->SendPendingTransformChanged();
    const std::vector<std::string> events = TakeEvents();
    // The count catches a child that is skipped or visited twice, and the loop below checks that
    // the order is the order of the children.
    ASSERT_EQ(events.size(), children.size());
    // The mask is 8 alone. The position bit is added when a change comes down from an ancestor,
    // and here each child carries its own change.
    for (size_t i = 0; i < children.size(); ++i)
        EXPECT_EQ(events[i], "TC:c" + std::to_string(i) + ":8");
}

TEST_F(TransformWorldTest, ChangesReachTheSubtreeOnceWithThePositionBitAdded)
{
    Transform* father = MakeTransform("father");
    Transform* child = MakeTransform("child", father);
    Transform* grandchild = MakeTransform("grandchild", child);
    AddProbe(father->GetGameObject());
    AddProbe(grandchild->GetGameObject());
    father->SendPendingTransformChanged();
    TakeEvents();

    // These setters send at once, without a separate call. Turning or scaling the father moves
    // what lies below it, so the grandchild gets the position bit as well: a rotation is 2 for the
    // father and 3 for the grandchild. The cases run in order on the same three transforms, so
    // each one starts from the values the previous one left.
    struct Case
    {
        std::function<void()> change;
        std::vector<std::string> expected;
    } cases[] = {
        {[&] { father->SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f)); }, {"TC:father:11", "TC:grandchild:11"}},
        {[&] { father->SetLocalRotation(AxisAngle(Vector3f(0, 1, 0), 5.0f)); },
         {"TC:father:2", "TC:grandchild:3"}},
        {[&] { father->SetLocalEulerAngles(Vector3f(0, 90, 0)); }, {"TC:father:2", "TC:grandchild:3"}},
        {[&] { father->SetLocalPosition(Vector3f(0, 1, 0)); }, {"TC:father:1", "TC:grandchild:1"}},
        {[&] { father->SetWorldPositionAndRotation(Vector3f(0, 1, 0), Quaternionf::Identity()); },
         {"TC:father:3", "TC:grandchild:3"}},
        {[&] { father->RotateAroundInternal(Vector3f(0, 0, 1), 0.5f); }, {"TC:father:2", "TC:grandchild:3"}},
        // A zero axis changes nothing and sends nothing.
        {[&] { father->RotateAroundInternal(Vector3f(0, 0, 0), 0.5f); }, {}},
        // The middle game object has no interested component: nothing for
        // it, but its descendants still hear.
        {[&] { child->SetLocalPosition(Vector3f(1, 0, 0)); }, {"TC:grandchild:1"}},
        {[&] { father->SetPositionWithoutNotification(Vector3f(3, 3, 3)); }, {}},
    };
    for (const Case& c : cases)
    {
        c.change();
        EXPECT_EQ(TakeEvents(), c.expected);
    }
}

TEST_F(TransformWorldTest, UninterestedGameObjectStillInvalidatesCaches)
{
    Transform* father = MakeTransform("father");
    Transform* child = MakeTransform("child", father);
    Matrix4x4f m;
    // Filling the child's cache fills the father's on the way, which the next check relies on.
    child->GetCachedMatrixAndScaleClass(m);
    ASSERT_TRUE(father->IsCacheValid());
    father->SetLocalPosition(Vector3f(5.0f, 0.0f, 0.0f));
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_FALSE(father->IsCacheValid());
    EXPECT_FALSE(child->IsCacheValid());
    // Row 0, column 3 holds the x of the translation. The child has no offset of its own, so the
    // rebuilt matrix shows the father's new 5.
    EXPECT_FLOAT_EQ(child->GetCachedLocalToWorldMatrix().Get(0, 3), 5.0f);
}

TEST_F(TransformWorldTest, EulerAnglesRoundTrip)
{
    Transform* t = MakeTransform("t");
    t->SetLocalEulerAngles(Vector3f(10.0f, 20.0f, 30.0f));
    // Converting to a quaternion and back uses trigonometric functions, hence the wider tolerance.
    ExpectNear(t->GetLocalEulerAngles(), Vector3f(10.0f, 20.0f, 30.0f), 1e-3f);
    // A zero rotation reads as the identity.
    t->SetLocalRotation(Quaternionf(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(t->GetLocalRotation(), Quaternionf::Identity());
}

TEST_F(TransformWorldTest, CalculateLocalToWorldSeparatesNonUniformScale)
{
    Transform* father = MakeTransform("father");
    Transform* child = MakeTransform("child", father);
    father->SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
    father->SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    Matrix4x4f matrix, scaleMatrix;
    float uniformScale = 0.0f;
    // A uniform scale comes back as one number, here the father's 2, and the scale matrix stays
    // the identity.
    EXPECT_EQ(child->CalculateLocalToWorldMatrixAndScale(matrix, scaleMatrix, uniformScale), kUniformScale);
    EXPECT_FLOAT_EQ(uniformScale, 2.0f);
    EXPECT_TRUE(scaleMatrix.IsIdentity(1e-6f));

    child->SetLocalScale(Vector3f(1.0f, 3.0f, 1.0f));
    EXPECT_EQ(child->CalculateLocalToWorldMatrixAndScale(matrix, scaleMatrix, uniformScale),
              kNonUniformScale);
    // A non-uniform scale moves entirely into the scale matrix: the number becomes 1, the y entry
    // is 2 * 3 = 6 and the x entry is 2 * 1 = 2. The other matrix then holds no scale at all.
    EXPECT_FLOAT_EQ(uniformScale, 1.0f);
    EXPECT_TRUE(CompareMatricesApproximately(matrix, child->GetLocalToWorldMatrixNoScale(), 1e-5f));
    EXPECT_NEAR(scaleMatrix.Get(1, 1), 6.0f, 1e-5f);
    EXPECT_NEAR(scaleMatrix.Get(0, 0), 2.0f, 1e-5f);
    Matrix4x4f cachedScale;
    EXPECT_EQ(child->GetCachedScaleMatrix(cachedScale), kNonUniformScale);
    EXPECT_TRUE(CompareMatricesApproximately(cachedScale, scaleMatrix, 1e-5f));
}

TEST_F(TransformWorldTest, MovePositionByPointOffsetPutsThePointOnTheTarget)
{
    Transform* father = MakeTransform("father");
    Transform* child = MakeTransform("child", father);
    father->SetLocalScale(Vector3f(2.0f, 1.0f, 1.0f));
    // The turn takes the local point (1, 0, 0) to (0, 1, 0), where the father's x scale of 2 does
    // not affect it. To put the point on (5, 5, 5) the child has to end up at (5, 4, 5) in the
    // world, which is (2.5, 4, 5) below the father.
    child->SetLocalRotation(AxisAngle(Vector3f(0, 0, 1), 90.0f));
    Vector3f localPoint(1.0f, 0.0f, 0.0f);
    child->MovePositionByPointOffset(Vector3f(5.0f, 5.0f, 5.0f), localPoint);
    ExpectNear(child->TransformPoint(localPoint), Vector3f(5.0f, 5.0f, 5.0f));
}
} // namespace
