// The character controller on the kit: its defaults and what the kit gets
// from them, scaled capsules, slope limits, the refused description, moves
// that land, teleports, upright bounds and the trigger refusal.
#include "Platform/PhysX/NxController.h"
#include "Platform/PhysX/NxPhysics.h"
#include "Runtime/Math/Rotation.h"
#include "Runtime/Objects/AnimatorMoveData.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CharacterController.h"
#include "Tests/Runtime/Physics/Physics3DTestScene.h"
#include "Tests/Support/LogCapture.h"

#include <cmath>
#include <string>

namespace
{
class CharacterControllerTest : public Physics3DScene
{
protected:
    CharacterController* Make(const Vector3f& position, const Vector3f& scale = Vector3f(1, 1, 1))
    {
        Velmo::GameObject* go = MakeObject("Walker", position);
        go->GetTransform()->SetLocalScale(scale);
        std::string error;
        auto* c = static_cast<CharacterController*>(
            AddComponent(*go, CharacterController::kClassID, nullptr, &error));
        EXPECT_NE(c, nullptr) << error;
        // Added at run time it was fitted to the (missing) bounds: back to the
        // defaults.
        EXPECT_EQ(c->GetRadius(), 0.5f);
        EXPECT_EQ(c->GetHeight(), 2);
        c->Reset();
        c->Create(nullptr);
        return c;
    }
};
} // namespace

TEST_F(CharacterControllerTest, DefaultsReachTheKitAsCosineAndCylinderHeight)
{
    CharacterController* c = Make(Vector3f(0, 5, 0));
    EXPECT_EQ(c->m_Height, 2);
    EXPECT_FLOAT_EQ(c->m_Radius, 0.3f);
    EXPECT_EQ(c->m_SlopeLimit, 45);
    EXPECT_FLOAT_EQ(c->m_StepOffset, 0.3f);
    EXPECT_FLOAT_EQ(c->m_SkinWidth, 0.08f);
    EXPECT_EQ(c->m_MinMoveDistance, 0);
    EXPECT_EQ(c->m_Center, Vector3f(0, 0, 0));
    ASSERT_NE(c->GetController(), nullptr);
    EXPECT_NEAR(c->GetController()->getSlopeLimit(), 0.70710678f, 1e-6f);
    EXPECT_NEAR(c->GetController()->getHeight(), 1.4f, 1e-6f);
    EXPECT_NEAR(c->GetController()->getRadius(), 0.3f, 1e-6f);
    EXPECT_EQ(c->GetShape()->userData, c);
}

TEST_F(CharacterControllerTest, ScalesAndSlopeLimitsAsTheKitGetsThem)
{
    struct Case
    {
        Vector3f scale;
        float slope;
        float radius, cylinder, cosine;
    } cases[] = {
        {Vector3f(2, 1, 3), 45, 0.9f, 0.2f, 0.70710678f},
        {Vector3f(1, 0, 1), 45, 0.3f, 1e-5f, 0.70710678f},
        {Vector3f(1, 1, 1), 90, 0.3f, 1.4f, 0},
        {Vector3f(1, 1, 1), 200, 0.3f, 1.4f, 0},
        {Vector3f(1, 1, 1), 0, 0.3f, 1.4f, 1},
    };
    for (const Case& k : cases)
    {
        CharacterController* c = Make(Vector3f(0, 5, 0), k.scale);
        c->m_SlopeLimit = k.slope;
        c->Create(nullptr);
        ASSERT_NE(c->GetController(), nullptr);
        EXPECT_NEAR(c->GetController()->getRadius(), k.radius, 1e-6f) << k.slope;
        EXPECT_NEAR(c->GetController()->getHeight(), k.cylinder, 1e-6f) << k.slope;
        EXPECT_NEAR(c->GetController()->getSlopeLimit(), k.cosine, 1e-6f) << k.slope;
        DestroyGameObject(&c->GetGameObject());
    }
}

TEST_F(CharacterControllerTest, ARefusedDescriptionIsLoggedAndLeavesNoController)
{
    for (int which = 0; which < 2; which++)
    {
        CharacterController* c = Make(Vector3f(0, 5, 0));
        (which == 0 ? c->m_SkinWidth : c->m_StepOffset) = -0.1f;
        LogCapture log;
        c->Create(nullptr);
        EXPECT_EQ(c->GetController(), nullptr);
        EXPECT_EQ(c->GetShape(), nullptr);
        EXPECT_TRUE(log.Contains("CharacterController could not be created")) << log.Text();
        EXPECT_EQ(c->Move(Vector3f(1, 0, 0)), 0u);
        EXPECT_EQ(c->GetGameObject().GetTransform()->GetPosition(), Vector3f(0, 5, 0));
        DestroyGameObject(&c->GetGameObject());
    }
}

TEST_F(CharacterControllerTest, LandingStopsTheFallButNotARise)
{
    Velmo::GameObject* floor = MakeObject("Floor", Vector3f(0, -0.5f, 0));
    AddBox(floor, Vector3f(20, 1, 20));
    CharacterController* c = Make(Vector3f(0, 3, 0));
    unsigned flags = 0;
    c->SetVerticalSpeed(-4);
    for (int i = 0; i < 40 && flags != CharacterController::kCollisionDown; i++)
        flags = c->Move(Vector3f(0, -0.2f, 0));
    EXPECT_EQ(flags, (unsigned)CharacterController::kCollisionDown);
    EXPECT_EQ(c->GetVerticalSpeed(), 0);
    EXPECT_NEAR(c->GetGameObject().GetTransform()->GetPosition().y, 1.08f, 3e-3f) << "at the skin width";
    c->SetVerticalSpeed(2);
    c->Move(Vector3f(0, -0.1f, 0));
    EXPECT_EQ(c->GetVerticalSpeed(), 2);
    EXPECT_EQ(c->GetCollisionFlags(), (unsigned)CharacterController::kCollisionDown);
}

TEST_F(CharacterControllerTest, SettingTheTransformTeleportsItsOwnMovesDoNot)
{
    CharacterController* c = Make(Vector3f(0, 5, 0));
    c->SetVerticalSpeed(-3);
    c->Move(Vector3f(1, 0, 0));
    EXPECT_EQ(c->GetVerticalSpeed(), -3) << "its own move is no teleport";
    EXPECT_NEAR(c->GetGameObject().GetTransform()->GetPosition().x, 1, 1e-5f);
    c->GetGameObject().GetTransform()->SetPosition(Vector3f(7, 8, 9));
    EXPECT_EQ(c->GetVerticalSpeed(), 0);
    EXPECT_NEAR(c->GetController()->getPosition().x, 7, 1e-5);
    EXPECT_NEAR(c->GetController()->getPosition().y, 8, 1e-5);
}

TEST_F(CharacterControllerTest, BoundsStayUprightAndTriggersAreRefused)
{
    CharacterController* c = Make(Vector3f(1, 2, 3));
    c->GetGameObject().GetTransform()->SetRotation(EulerToQuaternion(Vector3f(0.7f, 0.2f, 1.1f)));
    const ColliderBounds b = c->GetBounds();
    EXPECT_NEAR(b.extents.y, 1.0f, 1e-5f) << "cylinder 1.4 plus two radii, halved";
    EXPECT_NEAR(b.extents.x, 0.3f, 1e-5f);
    EXPECT_NEAR(b.center.y, 2, 1e-5f);
    LogCapture log;
    c->SetIsTrigger(true);
    EXPECT_FALSE(c->GetIsTrigger());
    EXPECT_TRUE(log.Contains("A Character Controller cannot be a trigger.")) << log.Text();
}

TEST_F(CharacterControllerTest, DisablingReleasesTheControllerAndEnablingMakesItAgain)
{
    CharacterController* c = Make(Vector3f(0, 5, 0));
    c->SetEnabled(false);
    EXPECT_EQ(c->GetController(), nullptr);
    EXPECT_EQ(GetControllerManager()->getNbControllers(), 0u);
    c->SetEnabled(true);
    EXPECT_NE(c->GetController(), nullptr);
    c->GetGameObject().SetActive(false);
    EXPECT_EQ(GetControllerManager()->getNbControllers(), 0u);
}

// Without a clock (time step 0) the fall adds nothing, so the gravity weight
// alone decides how much of the animation's own rise is kept.
TEST_F(CharacterControllerTest, RootMotionBlendsTheAnimationsRiseByTheClampedGravityWeight)
{
    struct Case
    {
        float weight, expectedRise;
    } cases[] = {{0, 0.5f}, {-1, 0.5f}, {0.5f, 0.25f}, {1, 0}, {3, 0}};
    for (const Case& k : cases)
    {
        CharacterController* c = Make(Vector3f(0, 5, 0));
        OnAnimatorMoveData record{Vector3f(1, 0.5f, 0), EulerToQuaternion(Vector3f(0, 1, 0)), k.weight,
                                  false};
        c->ApplyAnimatorMove(record);
        EXPECT_TRUE(record.handled);
        const Vector3f p = c->GetGameObject().GetTransform()->GetPosition();
        EXPECT_NEAR(p.x, 1, 1e-5f) << k.weight;
        EXPECT_NEAR(p.y, 5 + k.expectedRise, 1e-5f) << k.weight;
        const Quaternionf q = c->GetGameObject().GetTransform()->GetRotation();
        EXPECT_NEAR(std::fabs(q.y), std::sin(0.5f), 1e-5f) << "the record's rotation";
        c->SetEnabled(false);
        OnAnimatorMoveData ignored{Vector3f(1, 0, 0), Quaternionf::Identity(), 0, false};
        c->ApplyAnimatorMove(ignored);
        EXPECT_FALSE(ignored.handled) << "disabled: the Animator moves the Transform itself";
        DestroyGameObject(&c->GetGameObject());
    }
}

// The component with its defaults (step offset 0.3, slope limit 45): a
// 0.3 box step is climbed, a 0.31 one stops it.
TEST_F(CharacterControllerTest, WithItsDefaultsItClimbsAStepOfThreeTenthsButNotHigher)
{
    Velmo::GameObject* floor = MakeObject("Floor", Vector3f(0, -0.5f, 0));
    AddBox(floor, Vector3f(40, 1, 40));
    for (float height : {0.3f, 0.31f})
    {
        Velmo::GameObject* step = MakeObject("Step", Vector3f(2, height / 2, 0));
        AddBox(step, Vector3f(2, height, 4));
        CharacterController* c = Make(Vector3f(0, 1.08f, 0));
        for (int i = 0; i < 60; i++)
            c->Move(Vector3f(0.05f, -0.05f, 0));
        const Vector3f p = c->GetGameObject().GetTransform()->GetPosition();
        if (height == 0.3f)
            EXPECT_NEAR(p.y, 1.08f + height, 3e-3f) << "on the step";
        else
            EXPECT_NEAR(p.y, 1.08f, 3e-3f) << "stopped at it";
        EXPECT_EQ(p.x > 1.5f, height == 0.3f) << height;
        DestroyGameObject(&c->GetGameObject());
        DestroyGameObject(step);
    }
}
