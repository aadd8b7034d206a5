// Colliders on the kit: the shapes' scaled sizes and poses, static actors and
// their report groups, shapes moving between bodies and static actors,
// triggers left out of the mass, poses that are not finite kept out of the
// kit, and bounds.
#include "Platform/PhysX/NxPhysics.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Tests/Runtime/Physics/Physics3DTestScene.h"
#include "Tests/Support/LogCapture.h"

#include <cmath>
#include <limits>

namespace
{
// Adds nothing to Physics3DScene; the derived name only gives these tests a suite of their own.
// GoogleTest builds a new fixture object for each test, so a test can't lean on objects made by
// another.
class ColliderTest : public Physics3DScene
{
};

// The floor the sphere and capsule tests expect for a radius or height that comes out as zero.
// Boxes have no such floor.
constexpr float kMin = 1e-5f;

// Each half extent is |size * scale| / 2, axis by axis: size 1 under scale -3 gives 1.5. A size of
// 0 stays 0, unlike a sphere's radius.
TEST_F(ColliderTest, BoxHalfExtentsAreTheAbsoluteScaledSizeWithoutMinimum)
{
    struct Case
    {
        Vector3f size, scale, half;
    } cases[] = {
        {{1, 2, 3}, {1, 1, 1}, {0.5f, 1, 1.5f}},
        {{-2, 1, 1}, {1, 1, 1}, {1, 0.5f, 0.5f}},
        {{0, 1, 1}, {1, 1, 1}, {0, 0.5f, 0.5f}},
        {{1, 1, 1}, {2, -3, 0.5f}, {1, 1.5f, 0.25f}},
    };
    for (const Case& c : cases)
    {
        Velmo::GameObject* go = MakeObject("Box", Vector3f(0, 0, 0));
        // The scale is set before the collider is added, so this checks the size a shape is built
        // with; ScalingUpdatesTheShapeInPlace checks a later change.
        go->GetTransform()->SetLocalScale(c.scale);
        BoxCollider* box = AddBox(go, c.size);
        ASSERT_NE(box->GetShape(), nullptr);
        // Exact comparison works because the expected values are halves and quarters, which a
        // float holds without rounding.
        EXPECT_EQ(box->GetShape()->getDimensions(), NxVec3(c.half.x, c.half.y, c.half.z));
        DestroyObjectWithChecks(go);
    }
}

// The kit's radius is |radius| times the largest absolute scale axis, then raised to kMin if
// smaller. With scale (1, -3, 2) the -3 wins by size, so 0.5 becomes 1.5; a radius of -2 becomes
// 2; a zero radius or a zero scale gives kMin.
TEST_F(ColliderTest, SphereRadiusTakesTheLargestScaleAxisAndAMinimum)
{
    struct Case
    {
        Vector3f scale;
        float radius, kitRadius;
    } cases[] = {{{1, -3, 2}, 0.5f, 1.5f}, {{1, 1, 1}, -2, 2}, {{1, 1, 1}, 0, kMin}, {{0, 0, 0}, 1, kMin}};
    for (const Case& c : cases)
    {
        Velmo::GameObject* go = MakeObject("Sphere", Vector3f(0, 0, 0));
        go->GetTransform()->SetLocalScale(c.scale);
        SphereCollider* sphere = AddSphere(go, c.radius);
        ASSERT_NE(sphere->GetShape(), nullptr);
        EXPECT_FLOAT_EQ(sphere->GetShape()->getRadius(), c.kitRadius) << c.radius;
        DestroyObjectWithChecks(go);
    }
}

// Radius takes the larger of the X and Z scales, height takes the Y scale, even when the capsule
// lies along another axis. The kit's height leaves out the two caps: scaled height minus twice the
// scaled radius, at least kMin. Along X with scale (2, 1, 1), the radius is 0.5 * 2 = 1 and the
// height 4 * 1 - 2 = 2. Along Z with scale (1, 2, 1), it is 1 * 2 - 0.5 = 1.5.
TEST_F(ColliderTest, CapsuleRadiusScalesWithXAndZAndItsHeightWithYWhateverItsDirection)
{
    struct Case
    {
        const char* what;
        Vector3f scale;
        float radius, height;
        // 0, 1 and 2 stand for X, Y and Z, as the expected world axes show.
        int direction;
        float kitRadius, kitHeight;
        Vector3f worldAxis; // where the kit's capsule axis points
    } cases[] = {
        {"upright", {1, 1, 1}, 0.5f, 3, 1, 0.5f, 2, {0, 1, 0}},
        {"shorter than its caps", {1, 1, 1}, 0.5f, 0.5f, 1, 0.5f, kMin, {0, 1, 0}},
        {"along X scaled (2, 1, 1)", {2, 1, 1}, 0.5f, 4, 0, 1, 2, {1, 0, 0}},
        {"along Z", {1, 2, 1}, 0.25f, 1, 2, 0.25f, 1.5f, {0, 0, 1}},
        {"zero", {1, 1, 1}, 0, 0, 1, kMin, kMin, {0, 1, 0}},
    };
    for (const Case& c : cases)
    {
        Velmo::GameObject* go = MakeObject("Capsule", Vector3f(0, 0, 0));
        go->GetTransform()->SetLocalScale(c.scale);
        CapsuleCollider* capsule = AddCapsule(go);
        capsule->SetRadius(c.radius);
        capsule->SetHeight(c.height);
        capsule->SetDirection(c.direction);
        capsule->AwakeAfterLoad(0);
        // Fetched only after the setters and the awake, so the checks look at the shape as they
        // leave it.
        NxShape* shape = capsule->GetShape();
        ASSERT_NE(shape, nullptr) << c.what;
        EXPECT_FLOAT_EQ(shape->getRadius(), c.kitRadius) << c.what;
        EXPECT_FLOAT_EQ(shape->getHeight(), c.kitHeight) << c.what;
        // The matrix holds its nine floats row by row, so its second column is elements 1, 4 and
        // 7. The sign is dropped because a capsule is the same whichever way along its axis it
        // points.
        const NxMat34 pose = shape->getGlobalPose();
        // The kit's axis is the pose's second column.
        EXPECT_NEAR(std::fabs(pose.M.m[1]), c.worldAxis.x, 1e-5f) << c.what;
        EXPECT_NEAR(std::fabs(pose.M.m[4]), c.worldAxis.y, 1e-5f) << c.what;
        EXPECT_NEAR(std::fabs(pose.M.m[7]), c.worldAxis.z, 1e-5f) << c.what;
        DestroyObjectWithChecks(go);
    }
}
TEST_F(ColliderTest, AStaticColliderGetsAnActorWhoseGroupFollowsTheCollisionHandlers)
{
    Velmo::GameObject* listening = MakeObject("Listening", Vector3f(0, 0, 0));
    // The false leaves out the recorder, so this object has no collision handler and its actor is
    // expected in group 0 instead of 2.
    Velmo::GameObject* quiet = MakeObject("Quiet", Vector3f(3, 0, 0), false);
    BoxCollider* heard = AddBox(listening, Vector3f(1, 1, 1));
    BoxCollider* silent = AddBox(quiet, Vector3f(1, 1, 1));
    ASSERT_NE(heard->GetShape(), nullptr);
    ASSERT_NE(silent->GetShape(), nullptr);
    // With no Rigidbody above it, a collider gets a static actor holding just its own shape.
    EXPECT_FALSE(heard->GetShape()->getActor().isDynamic());
    EXPECT_EQ(heard->GetShape()->getActor().getNbShapes(), 1u);
    EXPECT_EQ(heard->GetRigidbody(), nullptr);
    EXPECT_EQ(heard->GetShape()->getActor().getGroup(), 2) << "the recorder handles OnCollisionStay";
    EXPECT_EQ(silent->GetShape()->getActor().getGroup(), 0);
    // The back pointer is how code holding only a kit shape gets to its collider.
    EXPECT_EQ(heard->GetShape()->userData, heard);
    // The shape sits at the Transform, with the centre on top.
    heard->SetCenter(Vector3f(0, 2, 0));
    EXPECT_EQ(heard->GetShape()->getGlobalPose().t, NxVec3(0, 2, 0));
}

TEST_F(ColliderTest, ALayerBecomesTheShapesCollisionGroup)
{
    Velmo::GameObject* go = MakeObject("Layered", Vector3f(0, 0, 0));
    go->SetLayer(9);
    BoxCollider* box = AddBox(go, Vector3f(1, 1, 1));
    EXPECT_EQ(box->GetShape()->getGroup(), 9);
    // The first layer is set before the shape exists, this one after, so both building the shape
    // and changing a live one have to carry the layer over.
    go->SetLayer(4);
    EXPECT_EQ(box->GetShape()->getGroup(), 4);
}

// The three objects stand at world heights 0, 1 and 2, and parenting them leaves them there. The
// box's local pose is therefore its offset from whichever body holds it: 2 - 1 = 1 under Middle,
// then 2 - 0 = 2 under Top.
TEST_F(ColliderTest, CollidersOfABodyGoToItsActorAndLeaveWhenItGoes)
{
    Velmo::GameObject* top = MakeObject("Top", Vector3f(0, 0, 0));
    Rigidbody* topBody = AddBody(top);
    Velmo::GameObject* middle = MakeObject("Middle", Vector3f(0, 1, 0));
    middle->GetTransform()->SetParent(top->GetTransform());
    Rigidbody* middleBody = AddBody(middle);
    Velmo::GameObject* child = MakeObject("Child", Vector3f(0, 2, 0));
    child->GetTransform()->SetParent(middle->GetTransform());
    BoxCollider* box = AddBox(child, Vector3f(1, 1, 1));
    ASSERT_NE(box->GetShape(), nullptr);
    EXPECT_EQ(box->GetRigidbody(), middleBody) << "the nearest body up";
    EXPECT_EQ(box->GetShape()->getLocalPose().t, NxVec3(0, 1, 0));

    DestroyObjectWithChecks(middleBody);
    // The shape is asked for again after each destroyed body, since a pointer from before the move
    // need not be the one the collider holds now.
    ASSERT_NE(box->GetShape(), nullptr);
    EXPECT_EQ(box->GetRigidbody(), topBody) << "on to the next body up";
    EXPECT_EQ(box->GetShape()->getLocalPose().t, NxVec3(0, 2, 0));

    DestroyObjectWithChecks(topBody);
    ASSERT_NE(box->GetShape(), nullptr);
    EXPECT_EQ(box->GetRigidbody(), nullptr) << "then a static actor of its own";
    EXPECT_EQ(box->GetShape()->getGlobalPose().t, NxVec3(0, 2, 0));
}

TEST_F(ColliderTest, CentreChangesReposeTheShapeAndMoveTheCentreOfMass)
{
    Velmo::GameObject* go = MakeObject("Body", Vector3f(0, 0, 0));
    Rigidbody* body = AddBody(go);
    BoxCollider* box = AddBox(go, Vector3f(1, 1, 1));
    SphereCollider* sphere = AddSphere(go, 0.5f);
    // Kept across the centre change below: the body's mass data is expected to change on this same
    // actor.
    NxActor* actor = body->GetActor();
    ASSERT_NE(actor, nullptr);
    // Both shapes are still centred on the body, so their common centre is the origin.
    EXPECT_EQ(actor->getCMassLocalPose().t, NxVec3(0, 0, 0));
    box->SetCenter(Vector3f(2, 0, 0));
    EXPECT_EQ(box->GetShape()->getLocalPose().t, NxVec3(2, 0, 0));
    // At equal density the unit box has volume 1 and the sphere about 0.52, which would put the
    // centre near 2 / 1.52 = 1.3. The check asks only for a clear shift towards the box.
    EXPECT_GT(actor->getCMassLocalPose().t.x, 0.5f) << "the box outweighs the sphere";
    EXPECT_FLOAT_EQ(actor->getMass(), 1) << "the body keeps its mass";
    (void)sphere;
}

TEST_F(ColliderTest, TriggersAreLeftOutOfTheMass)
{
    Velmo::GameObject* go = MakeObject("Body", Vector3f(0, 0, 0));
    Rigidbody* body = AddBody(go);
    body->SetMass(3);
    BoxCollider* solid = AddBox(go, Vector3f(1, 1, 1));
    Velmo::GameObject* child = MakeObject("Sensor", Vector3f(4, 0, 0));
    child->GetTransform()->SetParent(go->GetTransform());
    // The trigger still belongs to the body but sits 4 units away. Were it counted, two equal
    // boxes would pull the centre of mass to x = 2.
    BoxCollider* trigger = AddBox(child, Vector3f(1, 1, 1), true);
    ASSERT_EQ(trigger->GetRigidbody(), body);
    EXPECT_EQ(body->GetActor()->getCMassLocalPose().t, NxVec3(0, 0, 0));
    EXPECT_FLOAT_EQ(body->GetMass(), 3);
    // With only triggers left the mass is set directly: centre zero, unit inertia.
    solid->SetIsTrigger(true);
    // A solid unit cube of mass 3 would have an inertia of 3 * (1 + 1) / 12 = 0.5 about each axis,
    // so ones can't be left over from the box.
    EXPECT_EQ(body->GetActor()->getMassSpaceInertiaTensor(), NxVec3(1, 1, 1));
    EXPECT_FLOAT_EQ(body->GetMass(), 3);
}

TEST_F(ColliderTest, DisablingReleasesTheShapeAndEnablingBuildsAFreshOne)
{
    Velmo::GameObject* go = MakeObject("Box", Vector3f(0, 0, 0));
    BoxCollider* box = AddBox(go, Vector3f(1, 1, 1));
    // Shapes are told apart by sequence number, not address, because a new shape may land in the
    // memory of the released one.
    const uint64_t first = box->GetShape()->getCreationSequence();
    box->SetEnabled(false);
    EXPECT_EQ(box->GetShape(), nullptr);
    // Disabling twice must do no harm: the shape is already gone and there is nothing left to
    // release.
    box->SetEnabled(false);
    box->SetEnabled(true);
    ASSERT_NE(box->GetShape(), nullptr);
    EXPECT_GT(box->GetShape()->getCreationSequence(), first);
    // Deactivating the whole object has to drop the shape just as disabling the collider does.
    go->SetActive(false);
    EXPECT_EQ(box->GetShape(), nullptr);
    go->SetActive(true);
    EXPECT_NE(box->GetShape(), nullptr);
}

TEST_F(ColliderTest, APoseThatIsNotFiniteNeverReachesTheKit)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const Vector3f& bad : {Vector3f(nan, 0, 0), Vector3f(0, inf, 0)})
    {
        // On a body: no shape.
        Velmo::GameObject* top = MakeObject("Top", Vector3f(0, 0, 0));
        AddBody(top);
        Velmo::GameObject* child = MakeObject("Child", bad);
        child->GetTransform()->SetParent(top->GetTransform());
        // Opened once the objects are in place, so the message found below comes from adding the
        // collider.
        LogCapture log;
        BoxCollider* onBody = AddBox(child, Vector3f(1, 1, 1));
        EXPECT_EQ(onBody->GetShape(), nullptr);
        EXPECT_NE(log.Text().find("Invalid parameter because it was infinity or nan."), std::string::npos);

        // A static actor keeps its last good pose.
        Velmo::GameObject* alone = MakeObject("Alone", Vector3f(1, 2, 3));
        BoxCollider* still = AddBox(alone, Vector3f(1, 1, 1));
        LogCapture again;
        alone->GetTransform()->SetLocalPosition(bad);
        EXPECT_EQ(still->GetShape()->getGlobalPose().t, NxVec3(1, 2, 3));
        EXPECT_NE(again.Text().find("Invalid parameter because it was infinity or nan."), std::string::npos);
        DestroyObjectWithChecks(top);
        DestroyObjectWithChecks(alone);
    }
}

TEST_F(ColliderTest, BoundsCoverTheShapeOrSitAtTheTransformWithoutOne)
{
    Velmo::GameObject* go = MakeObject("Shapes", Vector3f(1, 2, 3));
    // Extents are half sizes: (2, 4, 6) gives (1, 2, 3) around the object's position.
    BoxCollider* box = AddBox(go, Vector3f(2, 4, 6));
    ColliderBounds b = box->GetBounds();
    EXPECT_NEAR(b.center.x, 1, 1e-5f);
    EXPECT_NEAR(b.extents.y, 2, 1e-4f);
    EXPECT_NEAR(b.extents.z, 3, 1e-4f);

    Velmo::GameObject* ball = MakeObject("Ball", Vector3f(0, 5, 0));
    SphereCollider* sphere = AddSphere(ball, 0.5f);
    sphere->SetCenter(Vector3f(0, 1, 0));
    b = sphere->GetBounds();
    EXPECT_EQ(b.center, Vector3f(0, 6, 0));
    EXPECT_EQ(b.extents, Vector3f(0.5f, 0.5f, 0.5f));

    Velmo::GameObject* pill = MakeObject("Pill", Vector3f(0, 0, 0));
    // A quarter turn about Z lays the upright capsule along X, so half its height of 3 shows up in
    // x and its radius in y.
    pill->GetTransform()->SetLocalEulerAngles(Vector3f(0, 0, 90));
    CapsuleCollider* capsule = AddCapsule(pill);
    capsule->SetHeight(3);
    b = capsule->GetBounds();
    EXPECT_NEAR(b.extents.x, 1.5f, 1e-5f) << "lying along x";
    EXPECT_NEAR(b.extents.y, 0.5f, 1e-5f);

    sphere->SetEnabled(false);
    b = sphere->GetBounds();
    // With no shape the collider's own centre is left out: the answer is the Transform's (0, 5,
    // 0), not the (0, 6, 0) from before.
    EXPECT_EQ(b.center, Vector3f(0, 5, 0));
    EXPECT_EQ(b.extents, Vector3f(0, 0, 0));
}

TEST_F(ColliderTest, ScalingUpdatesTheShapeInPlace)
{
    Velmo::GameObject* go = MakeObject("Grow", Vector3f(0, 0, 0));
    BoxCollider* box = AddBox(go, Vector3f(1, 1, 1));
    SphereCollider* sphere = AddSphere(MakeObject("Ball", Vector3f(5, 0, 0)), 0.5f);
    NxShape* before = box->GetShape();
    go->GetTransform()->SetLocalScale(Vector3f(2, 2, 2));
    // The same pointer shows that scaling resizes the live shape instead of replacing it, which
    // disabling and enabling does.
    EXPECT_EQ(box->GetShape(), before);
    EXPECT_EQ(box->GetShape()->getDimensions(), NxVec3(1, 1, 1));
    sphere->GetGameObject().GetTransform()->SetLocalScale(Vector3f(2, 2, 2));
    EXPECT_FLOAT_EQ(sphere->GetShape()->getRadius(), 1);
}
} // namespace
