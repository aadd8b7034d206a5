// The Box2D joints the 2D joint components build: limits, motors, anchors
// scaled by the transforms, the rope and spring forms Box2D 2.4 needs, the
// rest angle a hinge keeps, and the cases that make no joint.
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Tests/Runtime/Physics2D/Physics2DTestScene.h"
#include "Tests/Support/LogCapture.h"

#include <box2d/b2_body.h>
#include <box2d/b2_distance_joint.h>
#include <box2d/b2_prismatic_joint.h>
#include <box2d/b2_revolute_joint.h>
#include <box2d/b2_wheel_joint.h>

#include <cmath>

namespace
{
class JointTest : public Physics2DScene
{
protected:
    void SetUp() override
    {
        Physics2DScene::SetUp();
        m_Settings->SetGravity(Vector2f(0, 0));
    }

    template <class T>
    T* AddJoint(Velmo::GameObject* go, Rigidbody2D* connected, void (*configure)(T&) = nullptr)
    {
        go->SetActive(false);
        std::string error;
        T* joint = static_cast<T*>(AddComponent(*go, T::kClassID, nullptr, &error));
        EXPECT_NE(joint, nullptr) << error;
        joint->SetConnectedRigidBody(PPtr<Rigidbody2D>(connected));
        if (configure != nullptr)
            configure(*joint);
        go->SetActive(true);
        return joint;
    }

    Velmo::GameObject* Body(const char* name, const Vector3f& position)
    {
        Velmo::GameObject* go = MakeBoxObject(name, position, kDynamicBody);
        return go;
    }
};

TEST_F(JointTest, AHingeSwapsLimitsOutOfOrderAndConvertsDegrees)
{
    Velmo::GameObject* a = Body("a", Vector3f(0, 0, 0));
    Velmo::GameObject* b = Body("b", Vector3f(2, 0, 0));
    auto* hinge = AddJoint<HingeJoint2D>(a, b->QueryComponent<Rigidbody2D>(),
                                         [](HingeJoint2D& j)
                                         {
                                             j.m_UseLimits = true;
                                             j.m_AngleLimits.m_LowerAngle = 90;
                                             j.m_AngleLimits.m_UpperAngle = -45;
                                             j.m_UseMotor = true;
                                             j.m_Motor.m_MotorSpeed = 90;
                                         });
    auto* joint = static_cast<b2RevoluteJoint*>(hinge->GetBox2DJoint());
    ASSERT_NE(joint, nullptr);
    EXPECT_NEAR(joint->GetLowerLimit(), -0.785398f, 1e-5f);
    EXPECT_NEAR(joint->GetUpperLimit(), 1.570796f, 1e-5f);
    EXPECT_FLOAT_EQ(joint->GetMotorSpeed(), 1.5707963f);
    EXPECT_EQ(joint->GetUserData().pointer, reinterpret_cast<uintptr_t>(hinge));
}

TEST_F(JointTest, AJointToItsOwnBodyWarnsAndMakesNothing)
{
    Velmo::GameObject* a = Body("lonely", Vector3f(0, 0, 0));
    LogCapture log;
    auto* hinge = AddJoint<HingeJoint2D>(a, a->QueryComponent<Rigidbody2D>());
    EXPECT_EQ(hinge->GetBox2DJoint(), nullptr);
    EXPECT_TRUE(log.Contains("Cannot create 2D joint on 'lonely' as it connects to itself.")) << log.Text();
}

TEST_F(JointTest, AnchorsAreScaledByEachTransformAndTheGroundAnchorIsAWorldPoint)
{
    struct Case
    {
        Vector3f scale;
        Vector2f expectedA;
    };
    for (const Case& c : {Case{Vector3f(2, 3, 1), Vector2f(2, 0)}, Case{Vector3f(-2, 3, 1), Vector2f(-2, 0)}})
    {
        Velmo::GameObject* a = Body("a", Vector3f(0, 0, 0));
        a->GetTransform()->SetLocalScale(c.scale);
        auto* hinge = AddJoint<HingeJoint2D>(a, nullptr,
                                             [](HingeJoint2D& j)
                                             {
                                                 j.SetAnchor(Vector2f(1, 0));
                                                 j.SetConnectedAnchor(Vector2f(3, 4));
                                             });
        auto* joint = static_cast<b2RevoluteJoint*>(hinge->GetBox2DJoint());
        ASSERT_NE(joint, nullptr);
        EXPECT_EQ(joint->GetLocalAnchorA(), b2Vec2(c.expectedA.x, c.expectedA.y));
        EXPECT_EQ(joint->GetLocalAnchorB(), b2Vec2(3, 4));
        EXPECT_EQ(joint->GetBodyB(), GetPhysics2DGroundBody());
        DestroyGameObject(a);
    }
}

TEST_F(JointTest, DistanceSpringSliderAndWheelDefinitions)
{
    Velmo::GameObject* a = Body("a", Vector3f(0, 0, 0));
    Velmo::GameObject* b = Body("b", Vector3f(3, 0, 0));
    Rigidbody2D* rb = b->QueryComponent<Rigidbody2D>();

    auto* rope = AddJoint<DistanceJoint2D>(a, rb,
                                           [](DistanceJoint2D& j)
                                           {
                                               j.m_Distance = 2.5f;
                                               j.m_MaxDistanceOnly = true;
                                           });
    auto* ropeJoint = static_cast<b2DistanceJoint*>(rope->GetBox2DJoint());
    ASSERT_NE(ropeJoint, nullptr);
    EXPECT_LE(ropeJoint->GetMinLength(), 0.005f) << "a rope only stops the bodies from parting";
    EXPECT_EQ(ropeJoint->GetMaxLength(), 2.5f);

    auto* rod = AddJoint<DistanceJoint2D>(a, rb, [](DistanceJoint2D& j) { j.m_Distance = 2; });
    auto* rodJoint = static_cast<b2DistanceJoint*>(rod->GetBox2DJoint());
    EXPECT_EQ(rodJoint->GetMinLength(), 2.0f);
    EXPECT_EQ(rodJoint->GetMaxLength(), 2.0f);

    auto* spring = AddJoint<SpringJoint2D>(a, rb,
                                           [](SpringJoint2D& j)
                                           {
                                               j.m_Frequency = 3;
                                               j.m_DampingRatio = 1.5f;
                                               j.m_Distance = 0.001f;
                                           });
    EXPECT_EQ(spring->m_DampingRatio, 1.0f);
    EXPECT_EQ(spring->m_Distance, 0.005f);
    auto* springJoint = static_cast<b2DistanceJoint*>(spring->GetBox2DJoint());
    EXPECT_GT(springJoint->GetStiffness(), 0.0f);
    EXPECT_GT(springJoint->GetDamping(), 0.0f);

    auto* stiff = AddJoint<SpringJoint2D>(a, rb, [](SpringJoint2D& j) { j.m_Frequency = 0; });
    auto* stiffJoint = static_cast<b2DistanceJoint*>(stiff->GetBox2DJoint());
    EXPECT_EQ(stiffJoint->GetStiffness(), 0.0f);
    EXPECT_EQ(stiffJoint->GetMinLength(), stiffJoint->GetMaxLength()) << "frequency 0 is rigid";

    auto* slider = AddJoint<SliderJoint2D>(a, rb,
                                           [](SliderJoint2D& j)
                                           {
                                               j.m_Motor.m_MotorSpeed = 90;
                                               j.m_UseLimits = true;
                                               j.m_TranslationLimits.m_LowerTranslation = 2;
                                               j.m_TranslationLimits.m_UpperTranslation = -1;
                                           });
    auto* sliderJoint = static_cast<b2PrismaticJoint*>(slider->GetBox2DJoint());
    EXPECT_FLOAT_EQ(sliderJoint->GetMotorSpeed(), 1.5707963f);
    EXPECT_LE(sliderJoint->GetLowerLimit(), sliderJoint->GetUpperLimit());

    auto* wheel = AddJoint<WheelJoint2D>(a, rb);
    auto* wheelJoint = static_cast<b2WheelJoint*>(wheel->GetBox2DJoint());
    ASSERT_NE(wheelJoint, nullptr);
    EXPECT_NE(wheelJoint->GetLocalAxisA().x, 0.0f) << "cos 90 degrees in single precision";
    EXPECT_NEAR(wheelJoint->GetLocalAxisA().y, 1.0f, 1e-6f);
    EXPECT_EQ(AddJoint<WheelJoint2D>(b, nullptr)->GetBox2DJoint(), nullptr)
        << "a wheel needs a connected body";
}

TEST_F(JointTest, AHingeKeepsItsRestAngleAcrossDisableUntilReset)
{
    Velmo::GameObject* a = Body("a", Vector3f(0, 0, 0));
    Velmo::GameObject* b = Body("b", Vector3f(2, 0, 0));
    auto* hinge = AddJoint<HingeJoint2D>(a, b->QueryComponent<Rigidbody2D>());
    ASSERT_NE(hinge->GetBox2DJoint(), nullptr);
    EXPECT_EQ(static_cast<b2RevoluteJoint*>(hinge->GetBox2DJoint())->GetReferenceAngle(), 0.0f);
    hinge->SetEnabled(false);
    b->QueryComponent<Rigidbody2D>()->GetBody()->SetTransform(b2Vec2(2, 0), 0.5235988f);
    hinge->SetEnabled(true);
    EXPECT_EQ(static_cast<b2RevoluteJoint*>(hinge->GetBox2DJoint())->GetReferenceAngle(), 0.0f);
    hinge->Reset();
    hinge->SetConnectedRigidBody(PPtr<Rigidbody2D>(b->QueryComponent<Rigidbody2D>()));
    hinge->RecreateJoint(false);
    EXPECT_NEAR(static_cast<b2RevoluteJoint*>(hinge->GetBox2DJoint())->GetReferenceAngle(), 0.5235988f,
                1e-6f);
}

TEST_F(JointTest, RemovingABodyReleasesItsJointsAndAHostileDefinitionNeverAborts)
{
    Velmo::GameObject* a = Body("a", Vector3f(0, 0, 0));
    Velmo::GameObject* b = Body("b", Vector3f(2, 0, 0));
    auto* hinge = AddJoint<HingeJoint2D>(a, b->QueryComponent<Rigidbody2D>(),
                                         [](HingeJoint2D& j)
                                         {
                                             j.m_UseLimits = true;
                                             j.m_AngleLimits.m_LowerAngle = std::nanf("");
                                             j.m_AngleLimits.m_UpperAngle = 1e30f;
                                         });
    ASSERT_NE(hinge->GetBox2DJoint(), nullptr);
    Step(3);
    b->SetActive(false);
    EXPECT_EQ(hinge->GetBox2DJoint(), nullptr);
    Step();
}
} // namespace
