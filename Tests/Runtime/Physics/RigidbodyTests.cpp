// Rigid bodies on the kit and the physics manager's work on them: falling
// and writing poses back (parents first), interpolation and teleports, wake
// rules, scene changes that keep the velocity, root motion, constant force,
// continuous collision against thin walls by mode and between fast bodies
// meeting head-on or crossing, and the scene rebuilt after an unload.
#include "Platform/PhysX/NxCCDSkeleton.h"
#include "Platform/PhysX/NxPhysics.h"
#include "Runtime/Objects/AnimatorMoveData.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/ConstantForce.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Tests/Runtime/Physics/Physics3DTestScene.h"
#include "Tests/Support/LogCapture.h"

#include <cmath>
#include <limits>
#include <string>

namespace
{
class RigidbodyTest : public Physics3DScene
{
protected:
    Rigidbody* Ball(const char* name, const Vector3f& position)
    {
        Velmo::GameObject* go = MakeObject(name, position);
        Rigidbody* body = AddBody(go);
        AddSphere(go, 0.5f);
        return body;
    }
};

TEST_F(RigidbodyTest, ABodyFallsOntoAStaticBoxAndItsTransformFollows)
{
    Velmo::GameObject* floor = MakeObject("Floor", Vector3f(0, -0.5f, 0));
    AddBox(floor, Vector3f(10, 1, 10));
    Rigidbody* ball = Ball("Ball", Vector3f(0, 3, 0));
    Step(120);
    const Vector3f p = ball->GetGameObject().GetTransform()->GetPosition();
    EXPECT_NEAR(p.y, 0.5f, 0.05f);
    EXPECT_EQ(p, ball->GetPosition()) << "written back exactly";
    const std::vector<std::string> messages = TakeMessages();
    ASSERT_FALSE(messages.empty());
    // The floor's actor was made first: it is the pair's first side.
    EXPECT_EQ(messages[0], "Floor:OnCollisionEnter:Ball");
    EXPECT_EQ(messages[1], "Ball:OnCollisionEnter:Floor");
}

// A 0.1 m ball at 100 m/s moves 2 m a step: a 0.05 m wall in its way is
// met only where its collision-detection mode sweeps it (continuous against
// static shapes; continuous dynamic against moving ones as well), whatever
// the order of making the two.
TEST_F(RigidbodyTest, FastBodiesStopAtThinWallsOnlyWhereTheirModeSweepsThem)
{
    struct Case
    {
        int mode;
        bool movingWall; // a kinematic body's wall, else a static collider
        bool stops;
    };
    const Case cases[] = {
        {0, false, false}, {1, false, true}, {2, false, true},
        {0, true, false},  {1, true, false}, {2, true, true},
    };
    m_Manager->SetGravity(Vector3f(0, 0, 0));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "mode " << c.mode << (c.movingWall ? ", moving wall" : ", static wall"));
        Velmo::GameObject* wall = MakeObject("Wall", Vector3f(1, 0, 0));
        AddBox(wall, Vector3f(0.05f, 4, 4));
        if (c.movingWall)
            AddBody(wall)->SetIsKinematic(true);
        Velmo::GameObject* go = MakeObject("Ball", Vector3f(0, 0, 0));
        Rigidbody* ball = AddBody(go);
        AddSphere(go, 0.05f);
        ball->SetCollisionDetectionMode(c.mode);
        ball->SetVelocity(Vector3f(100, 0, 0));
        Step(3);
        const float x = go->GetTransform()->GetPosition().x;
        if (c.stops)
            EXPECT_LT(x, 1.0f) << "held in front of the wall";
        else
            EXPECT_GT(x, 4.0f) << "through it";
        DestroyGameObject(go);
        DestroyGameObject(wall);
        TakeMessages();
    }
}

// Two fast bodies on courses that meet halfway between two steps, head-on
// (one along +x, one along -x) or crossing (one along +x, one along +z
// through the same point at the same moment). Where either sweeps against
// moving bodies (continuous dynamic) the two meet whatever the other's mode,
// speed or size: on every step the second is still ahead of the first along
// the line they started on, and their closing speed is gone once they met.
// (Plates meet face to face head-on only: crossing, two plates meet edge to
// edge and may rightly glance off each other.)
TEST_F(RigidbodyTest, FastBodiesMeetingHeadOnOrCrossingCollideWhenEitherSweepsMovingBodies)
{
    enum Body
    {
        kThinBall,  // 0.05 m radius
        kThickBall, // 0.5 m radius
        kThinPlate  // 0.04 m thick, 1 m square, met face first
    };
    const char* const bodyNames[] = {"thin balls", "thick balls", "thin plates"};
    const int modes[][2] = {{2, 2}, {2, 1}, {2, 0}, {1, 2}, {0, 2}};
    m_Manager->SetGravity(Vector3f(0, 0, 0));
    for (bool crossing : {false, true})
        for (Body kind : {kThinBall, kThickBall, kThinPlate})
            for (float speed : {20.0f, 50.0f, 100.0f, 200.0f})
                for (const auto& mode : modes)
                {
                    if (crossing && kind == kThinPlate)
                        continue;
                    SCOPED_TRACE(testing::Message()
                                 << (crossing ? "crossing " : "head-on ") << bodyNames[kind] << " at "
                                 << speed << " m/s, modes " << mode[0] << " and " << mode[1]);
                    // Each reaches the meeting point 2.5 steps in.
                    const float reach = 2.5f * speed * 0.02f;
                    const Vector3f startA(-reach, 0, 0);
                    const Vector3f startB = crossing ? Vector3f(0, 0, -reach) : Vector3f(reach, 0, 0);
                    const Vector3f velocityA(speed, 0, 0);
                    const Vector3f velocityB = crossing ? Vector3f(0, 0, speed) : Vector3f(-speed, 0, 0);
                    auto make =
                        [&](const char* name, const Vector3f& position, const Vector3f& velocity, int m)
                    {
                        Velmo::GameObject* go = MakeObject(name, position);
                        Rigidbody* body = AddBody(go);
                        if (kind == kThinPlate)
                            AddBox(go, Vector3f(0.04f, 1, 1));
                        else
                            AddSphere(go, kind == kThinBall ? 0.05f : 0.5f);
                        body->SetCollisionDetectionMode(m);
                        body->SetVelocity(velocity);
                        return body;
                    };
                    Rigidbody* a = make("A", startA, velocityA, mode[0]);
                    Rigidbody* b = make("B", startB, velocityB, mode[1]);
                    const Vector3f line = (startB - startA) / Magnitude(startB - startA);
                    const float closing = Dot(velocityA - velocityB, line);
                    for (int step = 1; step <= 6; ++step)
                    {
                        Step(1);
                        const float ahead = Dot(b->GetPosition() - a->GetPosition(), line);
                        EXPECT_GT(ahead, 0.0f) << "passed through each other by step " << step;
                        if (!(ahead > 0))
                            break;
                    }
                    EXPECT_LT(Dot(a->GetVelocity() - b->GetVelocity(), line), 0.1f * closing)
                        << "still closing at the speed they started with";
                    DestroyGameObject(&a->GetGameObject());
                    DestroyGameObject(&b->GetGameObject());
                    TakeMessages();
                }
}

// A body's skeletons follow its colliders: made with the shape when the body
// sweeps, replaced when the size changes, released with the shape.
TEST_F(RigidbodyTest, ContinuousBodiesGiveTheirShapesSkeletonsThatFollowTheirSize)
{
    Velmo::GameObject* go = MakeObject("Ball", Vector3f(0, 0, 0));
    Rigidbody* body = AddBody(go);
    SphereCollider* sphere = AddSphere(go, 0.5f);
    ASSERT_NE(sphere->GetShape(), nullptr);
    EXPECT_EQ(sphere->GetShape()->getCCDSkeleton(), nullptr) << "discrete";
    NxPhysicsSDK& sdk = *GetPhysicsSDK();
    const NxU32 before = sdk.getNbCCDSkeletons();
    for (int mode : {1, 2})
    {
        body->SetCollisionDetectionMode(mode);
        ASSERT_NE(sphere->GetShape(), nullptr);
        const NxCCDSkeleton* skeleton = sphere->GetShape()->getCCDSkeleton();
        ASSERT_NE(skeleton, nullptr) << mode;
        EXPECT_EQ(skeleton->getNbVertices(), 6u);
        EXPECT_EQ(skeleton->getNbTriangles(), 8u);
        // The octahedron of half the radius: its faces lie r / 2 / sqrt(3) from the centre.
        EXPECT_NEAR(skeleton->getInnerRadius(), 0.25f / std::sqrt(3.0f), 1e-5f);
        EXPECT_EQ(sphere->GetShape()->getFlag(NX_SF_DYNAMIC_DYNAMIC_CCD), mode == 2);
        EXPECT_EQ(sdk.getNbCCDSkeletons(), before + 1) << "the old skeleton went with the old shape";
    }
    sphere->SetRadius(1);
    EXPECT_NEAR(sphere->GetShape()->getCCDSkeleton()->getInnerRadius(), 0.5f / std::sqrt(3.0f), 1e-5f);
    EXPECT_EQ(sdk.getNbCCDSkeletons(), before + 1);
    body->SetCollisionDetectionMode(0);
    EXPECT_EQ(sphere->GetShape()->getCCDSkeleton(), nullptr);
    EXPECT_EQ(sdk.getNbCCDSkeletons(), before);
}

TEST_F(RigidbodyTest, ParentsAreWrittenBackBeforeTheirChildren)
{
    Rigidbody* parent = Ball("Parent", Vector3f(0, 10, 0));
    Rigidbody* child = Ball("Child", Vector3f(5, 10, 0));
    child->GetGameObject().GetTransform()->SetParent(parent->GetGameObject().GetTransform());
    // Re-file the child at its new depth, as loading it there would.
    child->AwakeAfterLoad(0);
    Step(10);
    // Had the child been written first, the parent's move would have dragged it.
    EXPECT_EQ(child->GetGameObject().GetTransform()->GetPosition(), child->GetPosition());
    EXPECT_EQ(parent->GetGameObject().GetTransform()->GetPosition(), parent->GetPosition());
}

TEST_F(RigidbodyTest, BodiesDeeperThanTheListsShareTheLastOneWithAnError)
{
    Velmo::GameObject* father = MakeObject("Root", Vector3f(0, 0, 0), false);
    for (int depth = 1; depth <= 64; depth++)
    {
        Velmo::GameObject* next = MakeObject("Link", Vector3f(0, 0, 0), false);
        next->GetTransform()->SetParent(father->GetTransform());
        father = next;
    }
    LogCapture log;
    Rigidbody* deep = AddBody(father);
    AddSphere(&deep->GetGameObject(), 0.5f);
    EXPECT_NE(log.Text().find("Too deep hierarchy to perform rigidbody ordering"), std::string::npos);
    const Vector3f before = father->GetTransform()->GetPosition();
    Step(5);
    EXPECT_LT(father->GetTransform()->GetPosition().y, before.y) << "still written back";
}

TEST_F(RigidbodyTest, InterpolationBlendsBetweenStepsAndATeleportSkipsIt)
{
    Rigidbody* still = Ball("Interpolated", Vector3f(0, 0, 0));
    Rigidbody* ahead = Ball("Extrapolated", Vector3f(5, 0, 0));
    for (Rigidbody* body : {still, ahead})
    {
        body->SetUseGravity(false);
        body->SetVelocity(Vector3f(1, 0, 0));
    }
    still->SetInterpolation(1);
    ahead->SetInterpolation(2);
    ASSERT_NE(still->GetInterpolationNode(), nullptr);
    EXPECT_EQ(still->GetInterpolationNode()->skip, 1) << "nothing to blend from yet";
    Step(1);
    EXPECT_EQ(still->GetInterpolationNode()->skip, 0);
    EXPECT_EQ(still->GetInterpolationNode()->previousPosition, Vector3f(0, 0, 0));
    // Without a time manager no time has passed since the step: the
    // interpolated body shows the pose before it, the extrapolated one the
    // simulated pose.
    m_Manager->InterpolateBodies();
    EXPECT_EQ(still->GetGameObject().GetTransform()->GetPosition(), Vector3f(0, 0, 0));
    EXPECT_GT(still->GetPosition().x, 0);
    EXPECT_EQ(ahead->GetGameObject().GetTransform()->GetPosition(), ahead->GetPosition());

    // A teleport shows at once and is not blended away.
    still->SetPosition(Vector3f(0, 7, 0));
    EXPECT_EQ(still->GetInterpolationNode()->skip, 1);
    still->GetGameObject().GetTransform()->SetPosition(Vector3f(0, 7, 0));
    m_Manager->InterpolateBodies();
    EXPECT_EQ(still->GetGameObject().GetTransform()->GetPosition(), Vector3f(0, 7, 0));
    // A body without interpolation has no node.
    still->SetInterpolation(0);
    EXPECT_EQ(still->GetInterpolationNode(), nullptr);
}

TEST_F(RigidbodyTest, WakeRules)
{
    struct Case
    {
        const char* what;
        void (*change)(Rigidbody&);
        bool wakes;
    } cases[] = {
        {"freezing an axis", [](Rigidbody& b) { b.SetConstraints(Rigidbody::kFrozenMask); }, false},
        {"releasing a frozen axis", [](Rigidbody& b) { b.SetConstraints(0); }, true},
        {"gravity on", [](Rigidbody& b) { b.SetUseGravity(true); }, true},
        {"gravity off", [](Rigidbody& b) { b.SetUseGravity(false); }, false},
    };
    for (const Case& c : cases)
    {
        Rigidbody* body = Ball("Sleeper", Vector3f(0, 0, 0));
        if (std::string(c.what) == "releasing a frozen axis")
            body->SetConstraints(2);
        body->GetActor()->putToSleep();
        ASSERT_TRUE(body->IsSleeping());
        c.change(*body);
        EXPECT_EQ(!body->IsSleeping(), c.wakes) << c.what;
        DestroyObjectWithChecks(&body->GetGameObject());
    }
}

TEST_F(RigidbodyTest, ConstraintsKeepOnlyTheFrozenBits)
{
    Rigidbody* body = Ball("Frozen", Vector3f(0, 0, 0));
    body->SetConstraints(0xFFFF);
    EXPECT_EQ(body->GetConstraints(), 0x7E);
    EXPECT_TRUE(body->GetActor()->readBodyFlag(NX_BF_FROZEN_POS_Y));
    EXPECT_FALSE(body->GetActor()->readBodyFlag(NX_BF_KINEMATIC));
    const float y = body->GetPosition().y;
    Step(10);
    EXPECT_EQ(body->GetPosition().y, y);
}

TEST_F(RigidbodyTest, DeactivatingMovesTheActorAsideAndKeepsItsVelocity)
{
    Rigidbody* body = Ball("Mover", Vector3f(0, 0, 0));
    body->SetUseGravity(false);
    body->SetVelocity(Vector3f(2, 0, 0));
    Velmo::GameObject& go = body->GetGameObject();
    go.SetActive(false);
    ASSERT_NE(body->GetActor(), nullptr);
    EXPECT_EQ(&body->GetActor()->getScene(), GetInactivePhysicsScene());
    EXPECT_EQ(body->GetActor()->getNbShapes(), 0u) << "its collider left it";
    go.SetActive(true);
    ASSERT_NE(body->GetActor(), nullptr);
    EXPECT_EQ(&body->GetActor()->getScene(), GetMainPhysicsScene());
    EXPECT_EQ(body->GetVelocity(), Vector3f(2, 0, 0));
    EXPECT_EQ(body->GetActor()->getNbShapes(), 1u) << "the collider came back onto it";
}

TEST_F(RigidbodyTest, AKinematicBodyMovedByItsTransformIsNotWrittenBack)
{
    Rigidbody* body = Ball("Kinematic", Vector3f(0, 0, 0));
    body->SetIsKinematic(true);
    body->GetGameObject().GetTransform()->SetPosition(Vector3f(1, 0, 0));
    EXPECT_TRUE(body->IsTransformDriven());
    Step(3);
    EXPECT_EQ(body->GetGameObject().GetTransform()->GetPosition(), Vector3f(1, 0, 0));
    body->SetPosition(Vector3f(2, 0, 0));
    EXPECT_FALSE(body->IsTransformDriven());
    // Forces do nothing on a kinematic body.
    body->AddForce(Vector3f(0, 100, 0), kForceModeImpulse);
    Step(1);
    EXPECT_EQ(body->GetVelocity(), Vector3f(0, 0, 0));
}

TEST_F(RigidbodyTest, MassRules)
{
    Rigidbody* body = Ball("Heavy", Vector3f(0, 0, 0));
    body->SetMass(4);
    EXPECT_FLOAT_EQ(body->GetMass(), 4);
    body->SetCenterOfMass(Vector3f(0, 1, 0));
    body->SetMass(2);
    EXPECT_FLOAT_EQ(body->GetMass(), 2);
    EXPECT_EQ(body->GetActor()->getCMassLocalPose().t, NxVec3(0, 1, 0)) << "only the mass changes";
    // A stored mass below the minimum (or NaN) is raised.
    for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        Rigidbody* other = Ball("Light", Vector3f(0, 5, 0));
        LogCapture refused; // the kit refuses the bad mass through its error stream
        other->SetMass(bad);
        other->CheckConsistency();
        other->SetMass(other->GetMass());
        EXPECT_GT(other->GetMass(), 0.0f);
        DestroyObjectWithChecks(&other->GetGameObject());
    }
}

TEST_F(RigidbodyTest, RootMotionBlendsGravityByItsWeight)
{
    struct Case
    {
        float weight;
        float vy; // the body's vertical velocity after the move
    } cases[] = {{1, -3}, {0, 0}};
    for (const Case& c : cases)
    {
        Rigidbody* body = Ball("Walker", Vector3f(0, 0, 0));
        body->SetVelocity(Vector3f(0, -3, 0));
        OnAnimatorMoveData move{Vector3f(0, 0, 0), Quaternionf::Identity(), c.weight, false};
        body->ApplyAnimatorMove(move);
        EXPECT_TRUE(move.handled);
        EXPECT_FLOAT_EQ(body->GetVelocity().y, c.vy) << c.weight;
        DestroyObjectWithChecks(&body->GetGameObject());
    }
}

TEST_F(RigidbodyTest, ConstantForcePushesOnlyAnEnabledDynamicBody)
{
    Rigidbody* pushed = Ball("Pushed", Vector3f(0, 0, 0));
    pushed->SetUseGravity(false);
    std::string error;
    auto* force = static_cast<ConstantForce*>(
        AddComponent(pushed->GetGameObject(), ConstantForce::kClassID, nullptr, &error));
    ASSERT_NE(force, nullptr) << error;
    force->m_Force = Vector3f(0, 10, 0);
    force->FixedUpdate();
    Step(1);
    EXPECT_GT(pushed->GetVelocity().y, 0);

    pushed->SetIsKinematic(true);
    LogCapture log;
    force->FixedUpdate();
    EXPECT_EQ(log.Text(), "") << "a kinematic body takes nothing, silently";

    // Without a body the component complains at every step.
    Velmo::GameObject* bare = MakeObject("Bare", Vector3f(0, 0, 0), false);
    auto* lonely = Object::Produce<ConstantForce>(kMemBaseObject);
    lonely->Reset();
    bare->AddComponentToList(lonely);
    LogCapture complaints;
    lonely->FixedUpdate();
    lonely->FixedUpdate();
    const std::string text = complaints.Text();
    const std::string message = "ConstantForce requires a Rigidbody component, but non is present.";
    ASSERT_NE(text.find(message), std::string::npos);
    EXPECT_NE(text.find(message, text.find(message) + 1), std::string::npos);
}

TEST_F(RigidbodyTest, AnEmptiedSceneIsRebuiltAndMaterialsGetNewIndices)
{
    PhysicMaterial* bouncy = Object::Produce<PhysicMaterial>(kMemBaseObject);
    bouncy->Reset();
    bouncy->SetBounciness(0.5f);
    bouncy->AwakeAfterLoad(0);
    ASSERT_GT(bouncy->GetMaterialIndex(), 0);
    Velmo::GameObject* ball = MakeObject("Ball", Vector3f(0, 0, 0));
    AddSphere(ball, 0.5f);
    NxScene* before = GetMainPhysicsScene();
    m_Manager->RecreateSceneIfEmpty();
    EXPECT_EQ(GetMainPhysicsScene(), before) << "an actor is still there";
    DestroyObjectWithChecks(ball);
    m_Manager->SetGravity(Vector3f(0, -2, 0));
    m_Manager->RecreateSceneIfEmpty();
    NxScene* after = GetMainPhysicsScene();
    ASSERT_NE(after, nullptr);
    ASSERT_NE(bouncy->GetKitMaterial(), nullptr);
    EXPECT_EQ(&bouncy->GetKitMaterial()->getScene(), after);
    NxMaterialDesc desc;
    bouncy->GetKitMaterial()->saveToDesc(desc);
    EXPECT_FLOAT_EQ(desc.restitution, 0.5f);
    NxVec3 gravity;
    after->getGravity(gravity);
    EXPECT_EQ(gravity, NxVec3(0, -2, 0));
    EXPECT_EQ(after->getUserContactReport() != nullptr, true);
    // The new scene works.
    Rigidbody* body = Ball("Again", Vector3f(0, 0, 0));
    Step(2);
    EXPECT_LT(body->GetPosition().y, 0);
}
TEST_F(RigidbodyTest, ADestroyedInterpolatedBodyLeavesTheManagersLists)
{
    for (int deactivate = 0; deactivate < 2; deactivate++)
    {
        Rigidbody* body = Ball("Smooth", Vector3f(0, 0, 0));
        body->SetInterpolation(1);
        if (deactivate)
            body->GetGameObject().SetActive(false);
        DestroyObjectWithChecks(&body->GetGameObject());
        Step(2);
        m_Manager->InterpolateBodies();
        m_Manager->ResetInterpolatedPoses();
    }
}
} // namespace
