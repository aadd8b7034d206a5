// The 3D joints on the kit: what each joint hands the kit (anchors, axes,
// limits, motors, springs, drives, swapped bodies), when a live joint keeps
// its frames, breaking through "OnJointBreak", and physical checks through
// the components (a hinged pendulum's period, a spring joint at rest).
#include "Platform/PhysX/NxJoint.h"
#include "Platform/PhysX/NxPhysics.h"
#include "Runtime/Math/Rotation.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/Joint.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Tests/Runtime/Physics/Physics3DTestScene.h"
#include "Tests/Support/LogCapture.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

namespace
{
constexpr float kPi = 3.1415927f;

NxVec3 Kit(const Vector3f& v)
{
    return NxVec3(v.x, v.y, v.z);
}

// A tolerance of 0 demands equal components. The tests use it for values that must have been left
// alone, and a small positive one for values that were computed.
void ExpectNear(const NxVec3& a, const NxVec3& b, float tolerance, const char* what)
{
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// The usual path is to add a joint, set it up, and read back what the kit holds through Saved.
// Setters such as SetAnchor and SetAxis reach a live kit joint at once, while settings written
// straight into m_ fields are handed over by a call to Create.
class JointTest : public Physics3DScene
{
protected:
    // A body with a small sphere; gravity off unless asked for.
    Rigidbody* Body(const char* name, const Vector3f& position, bool gravity = false)
    {
        Velmo::GameObject* go = MakeObject(name, position);
        Rigidbody* body = AddBody(go);
        // The radius enters the expected inertia in the pendulum test below; changing it here
        // changes that number too.
        AddSphere(go, 0.1f);
        body->SetUseGravity(gravity);
        return body;
    }
    template <class T> T* AddJoint(Rigidbody* body)
    {
        std::string error;
        // The cast relies on kClassID naming the same class as T. On failure the error text is
        // printed and null is returned; the expectation doesn't stop the calling test.
        auto* joint = static_cast<T*>(AddComponent(body->GetGameObject(), T::kClassID, nullptr, &error));
        EXPECT_NE(joint, nullptr) << error;
        return joint;
    }
    // Desc must fit the kind of joint: revolute for a hinge, distance for a spring joint, D6 for
    // fixed, character and configurable joints. Without a kit joint this records a failure and
    // returns a default descriptor. ASSERT macros can't be used here because they need a function
    // returning void.
    template <class Desc> Desc Saved(Joint* joint)
    {
        Desc desc;
        EXPECT_NE(joint->GetKitJoint(), nullptr);
        if (joint->GetKitJoint() != nullptr)
        {
            EXPECT_TRUE(joint->GetKitJoint()->saveToDesc(desc));
        }
        return desc;
    }
    static Transform& T(Rigidbody* body) { return *body->GetGameObject().GetTransform(); }
};
} // namespace

TEST_F(JointTest, AutoConfiguredAnchorsMeetTheOwnAnchorWithAndWithoutAConnectedBody)
{
    struct Case
    {
        const char* name;
        bool connected;
    } cases[] = {{"to the world", false}, {"to a body moved before creation", true}};
    for (const Case& c : cases)
    {
        Rigidbody* own = Body("Own", Vector3f(1, 2, 3));
        Rigidbody* other = Body("Other", Vector3f(0, 0, 0));
        // The move goes through the Transform after the body exists but before the joint does, so
        // the joint has to work from the new pose and not from the one the body was created with.
        T(other).SetPosition(Vector3f(-4, 1, 2));
        T(other).SetRotation(EulerToQuaternion(Vector3f(0, 1, 0)));
        HingeJoint* hinge = AddJoint<HingeJoint>(own);
        hinge->SetAutoConfigureConnectedAnchor(true);
        hinge->SetAnchor(Vector3f(0, 0.5f, 0));
        if (c.connected)
            hinge->SetConnectedBody(PPtr<Rigidbody>(other));
        hinge->Create();
        // For the own body at (1, 2, 3) this is (1, 2.5, 3), the world point that both anchors
        // must share.
        const Vector3f ownAnchor = T(own).TransformPoint(hinge->GetAnchor());
        const NxRevoluteJointDesc desc = Saved<NxRevoluteJointDesc>(hinge);
        if (c.connected)
        {
            EXPECT_EQ(desc.actor[1], other->GetActor()) << c.name;
            const Vector3f connected = T(other).TransformPoint(hinge->GetConnectedAnchor());
            ExpectNear(Kit(connected), Kit(ownAnchor), 1e-5f, c.name);
            // The world offset from the other body is (1, 2.5, 3) - (-4, 1, 2) = (5, 1.5, 1);
            // turning it into that body's axes gives the anchor the kit should hold.
            const Vector3f local = T(other).InverseTransformDirection(connected - T(other).GetPosition());
            ExpectNear(desc.localAnchor[1], Kit(local), 1e-5f, c.name);
        }
        else
        {
            EXPECT_EQ(desc.actor[1], nullptr) << c.name;
            // With no connected body the world takes the second slot, so the connected anchor is
            // the world point itself, in the component and in the kit alike.
            ExpectNear(Kit(hinge->GetConnectedAnchor()), Kit(ownAnchor), 1e-6f, c.name);
            ExpectNear(desc.localAnchor[1], Kit(ownAnchor), 1e-6f, c.name);
        }
        ExpectNear(desc.localAnchor[0], NxVec3(0, 0.5f, 0), 1e-6f, c.name);
        // Each case removes its objects, so the joint count after the loop shows that the kit
        // joints went with them.
        DestroyGameObject(&own->GetGameObject());
        DestroyGameObject(&other->GetGameObject());
    }
    EXPECT_EQ(GetMainPhysicsScene()->getNbJoints(), 0u);
}

TEST_F(JointTest, ALiveJointKeepsItsFramesUntilItsActorsChange)
{
    Rigidbody* own = Body("Own", Vector3f(0, 0, 0), true);
    Rigidbody* other = Body("Other", Vector3f(5, 0, 0));
    HingeJoint* hinge = AddJoint<HingeJoint>(own);
    hinge->SetAnchor(Vector3f(0, 1, 0));
    const NxJoint* first = hinge->GetKitJoint();
    // The second slot is the world here, so this holds the anchor's world position at creation,
    // (0, 1, 0). Frames computed afresh after the move below would give (0.5, 1, 0).
    const NxVec3 worldAnchor = Saved<NxRevoluteJointDesc>(hinge).localAnchor[1];
    // The body swings away; made again, the joint keeps its live frames.
    T(own).SetPosition(Vector3f(0.5f, 0, 0));
    hinge->Create();
    // Create on a live joint with unchanged actors updates it in place; the same pointer shows
    // that it wasn't replaced.
    EXPECT_EQ(hinge->GetKitJoint(), first);
    ExpectNear(Saved<NxRevoluteJointDesc>(hinge).localAnchor[1], worldAnchor, 0, "kept");
    // Another body: a new kit joint with new frames.
    hinge->SetConnectedBody(PPtr<Rigidbody>(other));
    const NxRevoluteJointDesc fresh = Saved<NxRevoluteJointDesc>(hinge);
    EXPECT_EQ(fresh.actor[1], other->GetActor());
    // The own anchor is now at (0.5, 1, 0) in the world and the other body at x = 5, so its local
    // anchor is (-4.5, 1, 0).
    ExpectNear(fresh.localAnchor[1], NxVec3(0.5f - 5, 1, 0), 1e-5f, "new frames from the new positions");
}

TEST_F(JointTest, ApplyChangesTouchesOnlyWhatItsMaskNames)
{
    Rigidbody* own = Body("Own", Vector3f(0, 0, 0));
    HingeJoint* hinge = AddJoint<HingeJoint>(own);
    hinge->SetAnchor(Vector3f(0, 1, 0));
    // Each snapshot is compared with the one before it: the part just set must have changed, and
    // the other part must be equal to the old value with no tolerance.
    const NxRevoluteJointDesc before = Saved<NxRevoluteJointDesc>(hinge);
    hinge->SetAxis(Vector3f(0, 0, 1)); // mask 1
    const NxRevoluteJointDesc axes = Saved<NxRevoluteJointDesc>(hinge);
    ExpectNear(axes.localAxis[0], NxVec3(0, 0, 1), 1e-6f, "axis changed");
    ExpectNear(axes.localAnchor[0], before.localAnchor[0], 0, "anchors left alone");
    ExpectNear(axes.localAnchor[1], before.localAnchor[1], 0, "anchors left alone");
    hinge->SetAnchor(Vector3f(0, 2, 0)); // mask 2
    const NxRevoluteJointDesc anchors = Saved<NxRevoluteJointDesc>(hinge);
    ExpectNear(anchors.localAnchor[0], NxVec3(0, 2, 0), 1e-6f, "anchor changed");
    ExpectNear(anchors.localAxis[0], axes.localAxis[0], 0, "axes left alone");
    ExpectNear(anchors.localNormal[0], axes.localNormal[0], 0, "axes left alone");
}

TEST_F(JointTest, HingeLimitsMotorAndSpringReachTheKitInRadians)
{
    struct Case
    {
        const char* name;
        // These are the component's settings, with limits in degrees. The kit's expected values
        // further down are in radians.
        float min, max, minBounce, maxBounce;
        // One message is expected for each end out of range, so 400 and -400 give two, while
        // exactly 360 gives none.
        int errors;
        // A bounce travels with its limit. In the first row 400 and -400 are cut to 360 and -360
        // and then swapped, so the low end becomes -2 pi and takes 0.9, the bounce that was given
        // with max.
        float low, high, lowBounce, highBounce;
    } cases[] = {
        {"beyond both ends, reversed", 400, -400, 0.1f, 0.9f, 2, -2 * kPi, 2 * kPi, 0.9f, 0.1f},
        {"exactly a whole turn each way", -360, 360, 0.1f, 0.9f, 0, -2 * kPi, 2 * kPi, 0.1f, 0.9f},
        {"in order", -30, 60, 0.2f, 0.3f, 0, -kPi / 6, kPi / 3, 0.2f, 0.3f},
        {"reversed within range", 60, -30, 0.2f, 0.3f, 0, -kPi / 6, kPi / 3, 0.3f, 0.2f},
    };
    for (const Case& c : cases)
    {
        Rigidbody* own = Body("Own", Vector3f(0, 0, 0));
        HingeJoint* hinge = AddJoint<HingeJoint>(own);
        hinge->m_UseLimits = true;
        hinge->m_Limits.min = c.min;
        hinge->m_Limits.max = c.max;
        hinge->m_Limits.minBounce = c.minBounce;
        hinge->m_Limits.maxBounce = c.maxBounce;
        // Started after the joint was added, so the count covers the messages of this Create and
        // not those of earlier set-up.
        LogCapture log;
        hinge->Create();
        int errors = 0;
        // The comparison yields 0 or 1, which makes the sum the number of matching log entries.
        for (const CapturedConsoleText& e : log.Entries())
            errors +=
                e.text.find("Joint limits for hinge joint out of bounds. Limits need to be between -360 "
                            "and 360 degrees.") != std::string::npos;
        EXPECT_EQ(errors, c.errors) << c.name;
        const NxRevoluteJointDesc desc = Saved<NxRevoluteJointDesc>(hinge);
        EXPECT_NEAR(desc.limit.low.value, c.low, 1e-5f) << c.name;
        EXPECT_NEAR(desc.limit.high.value, c.high, 1e-5f) << c.name;
        EXPECT_EQ(desc.limit.low.restitution, c.lowBounce) << c.name;
        EXPECT_EQ(desc.limit.high.restitution, c.highBounce) << c.name;
        EXPECT_EQ(desc.limit.low.hardness, 0) << c.name << ": hardness is never set";
        EXPECT_EQ(desc.limit.high.hardness, 0) << c.name;
        // Equality, not a bit test: the motor and spring flags must be clear as well.
        EXPECT_EQ(desc.flags, (NxU32)NX_RJF_LIMIT_ENABLED) << c.name;
        DestroyGameObject(&own->GetGameObject());
    }

    Rigidbody* own = Body("Motor", Vector3f(0, 0, 0));
    HingeJoint* hinge = AddJoint<HingeJoint>(own);
    // Given in degrees a second: 180 must arrive as pi radians a second, and the spring's target
    // of 90 degrees as pi / 2.
    hinge->m_Motor.targetVelocity = 180;
    hinge->m_Motor.force = 7;
    hinge->m_Spring = JointSpring{3, 4, 90};
    hinge->Create();
    NxRevoluteJointDesc desc = Saved<NxRevoluteJointDesc>(hinge);
    EXPECT_FLOAT_EQ(desc.motor.velTarget, kPi) << "carried while the motor is off";
    EXPECT_EQ(desc.motor.maxForce, 7);
    EXPECT_EQ(desc.flags, 0u);
    EXPECT_FLOAT_EQ(desc.spring.targetValue, kPi / 2);
    hinge->m_UseMotor = true;
    hinge->m_UseSpring = true;
    hinge->Create();
    desc = Saved<NxRevoluteJointDesc>(hinge);
    EXPECT_EQ(desc.flags, (NxU32)(NX_RJF_MOTOR_ENABLED | NX_RJF_SPRING_ENABLED));
    hinge->m_UseSpring = false;
    Step(50);
    EXPECT_NEAR(own->GetAngularVelocity().x, kPi, 0.02f) << "the motor turns the body about its axis";
}

TEST_F(JointTest, SpringJointsPutTheirRangeInOrderAndKeepTheLiveTarget)
{
    Rigidbody* own = Body("Own", Vector3f(0, 0, 0));
    SpringJoint* spring = AddJoint<SpringJoint>(own);
    EXPECT_EQ(spring->m_Spring, 2);
    EXPECT_FLOAT_EQ(spring->m_Damper, 0.2f);
    EXPECT_EQ(spring->m_MaxDistance, 0.5f);
    // The range is given in reverse on purpose; the kit must receive 1 as the minimum and 3 as the
    // maximum.
    spring->m_MinDistance = 3;
    spring->m_MaxDistance = 1;
    spring->Create();
    NxDistanceJointDesc desc = Saved<NxDistanceJointDesc>(spring);
    EXPECT_EQ(desc.minDistance, 1);
    EXPECT_EQ(desc.maxDistance, 3);
    EXPECT_EQ(desc.flags, 7u);
    // The target is written into the kit joint directly, past the component. The next Create must
    // therefore read it back from the live joint, or 0.25 would be lost while the new spring value
    // goes in.
    desc.spring.targetValue = 0.25f;
    ASSERT_TRUE(spring->GetKitJoint()->loadFromDesc(desc));
    spring->m_Spring = 9;
    spring->Create();
    desc = Saved<NxDistanceJointDesc>(spring);
    EXPECT_EQ(desc.spring.targetValue, 0.25f) << "the live joint's target stays";
    EXPECT_EQ(desc.spring.spring, 9);
    spring->m_Spring = -1;
    spring->Create();
    EXPECT_EQ(spring->GetKitJoint(), nullptr) << "a negative spring is refused: no joint";
    // The earlier valid joint must be gone too, and not live on with its old settings.
    EXPECT_EQ(GetMainPhysicsScene()->getNbJoints(), 0u);
}

TEST_F(JointTest, AFixedJointFromAFileHoldsItsBodyWhereItWas)
{
    Rigidbody* own = Body("Own", Vector3f(2, 3, 4), true);
    FixedJoint* fixed = AddJoint<FixedJoint>(own);
    // Adding the component is enough to make the kit joint; the test never calls Create.
    ASSERT_NE(fixed->GetKitJoint(), nullptr);
    const NxD6JointDesc desc = Saved<NxD6JointDesc>(fixed);
    ExpectNear(desc.localAnchor[0], NxVec3(0, 0, 0), 0, "at the body's origin");
    // The second slot is the world, so the own origin shows up there as the body's position.
    ExpectNear(desc.localAnchor[1], NxVec3(2, 3, 4), 1e-6f, "the same world point");
    for (NxU32 m :
         {desc.xMotion, desc.yMotion, desc.zMotion, desc.swing1Motion, desc.swing2Motion, desc.twistMotion})
        EXPECT_EQ(m, (NxU32)NX_D6JOINT_MOTION_LOCKED);
    Step(50);
    // Gravity acts on this body for 50 steps, 1 s; a free body would have dropped about 4.9 m by
    // then.
    EXPECT_NEAR(own->GetPosition().y, 3, 0.01f);
}

TEST_F(JointTest, CharacterJointLimitsAreOrderedClampedAndTheSwingAxisKeptOrthogonal)
{
    Rigidbody* own = Body("Own", Vector3f(0, 0, 0));
    CharacterJoint* joint = AddJoint<CharacterJoint>(own);
    EXPECT_EQ(joint->m_LowTwistLimit.limit, -20);
    EXPECT_EQ(joint->m_HighTwistLimit.limit, 70);
    EXPECT_EQ(joint->m_Swing1Limit.limit, 40);
    // The limits are reversed, low 30 and high -10. When they are put in order the whole structure
    // moves with its angle, so the low end must carry 0.4, 0.5 and 0.6 along with -10.
    joint->m_LowTwistLimit = SoftJointLimit{30, 0.1f, 0.2f, 0.3f};
    joint->m_HighTwistLimit = SoftJointLimit{-10, 0.4f, 0.5f, 0.6f};
    joint->Create();
    NxD6JointDesc desc = Saved<NxD6JointDesc>(joint);
    EXPECT_NEAR(desc.twistLimit.low.value, -10 * kPi / 180, 1e-6f);
    EXPECT_EQ(desc.twistLimit.low.restitution, 0.4f);
    EXPECT_EQ(desc.twistLimit.low.spring, 0.5f);
    EXPECT_EQ(desc.twistLimit.low.damping, 0.6f);
    EXPECT_NEAR(desc.twistLimit.high.value, 30 * kPi / 180, 1e-6f);
    EXPECT_EQ(desc.twistLimit.high.restitution, 0.1f);
    EXPECT_NEAR(desc.swing1Limit.value, 40 * kPi / 180, 1e-6f);
    EXPECT_EQ(desc.xMotion, (NxU32)NX_D6JOINT_MOTION_LOCKED);
    EXPECT_EQ(desc.twistMotion, (NxU32)NX_D6JOINT_MOTION_LIMITED);
    EXPECT_EQ(desc.flags, (NxU32)NX_D6JOINT_SLERP_DRIVE);
    EXPECT_EQ(desc.slerpDrive.driveType, 0u) << "mode 0: the drives exert nothing";
    EXPECT_EQ(desc.slerpDrive.spring, 50);

    joint->m_Swing1Limit.limit = -5;
    joint->m_HighTwistLimit.limit = 200;
    // This corrects the component's own fields: a swing below zero becomes 0, and a twist of 200
    // is cut to 180.
    joint->CheckConsistency();
    EXPECT_EQ(joint->m_Swing1Limit.limit, 0);
    EXPECT_EQ(joint->m_HighTwistLimit.limit, 180);

    // A swing axis parallel to the main axis defines no plane with it, yet the kit needs two
    // perpendicular directions. The checks below ask for a zero dot product and a normal of unit
    // length, whatever perpendicular was chosen.
    joint->SetSwingAxis(Vector3f(2, 0, 0)); // along m_Axis
    desc = Saved<NxD6JointDesc>(joint);
    const NxVec3 a = desc.localAxis[0], n = desc.localNormal[0];
    EXPECT_NEAR(a.x * n.x + a.y * n.y + a.z * n.z, 0, 1e-6f);
    EXPECT_NEAR(n.x * n.x + n.y * n.y + n.z * n.z, 1, 1e-5f);
}

// A 1 m rod standing on a character joint at its foot tips over and comes to
// rest where its swing limit holds it, beyond a quarter turn too; with a
// spring on the limit it rests further on, where the spring carries the
// weight's turn.
TEST_F(JointTest, ACharacterJointHoldsATippedRodAtItsSwingLimit)
{
    struct Case
    {
        const char* name;
        float swing1, spring; // degrees, newton metres a radian
        float rest;           // degrees from upright
    } cases[] = {
        {"60 hard", 60, 0, 60},
        {"120 hard", 120, 0, 120},
        {"150 hard", 150, 0, 150},
        {"100 soft", 100, 20, 0}, // the rest solves 20 (rest - 100) = m g 0.5 sin(rest)
    };
    // The rods stand 3 m apart in z so that they can't touch the remains of an earlier case.
    float z = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Velmo::GameObject* go = MakeObject(c.name, Vector3f(0, 0.5f, z += 3)); // apart
        Rigidbody* rod = AddBody(go);
        AddBox(go, Vector3f(0.2f, 1, 0.2f));
        rod->SetMass(1);
        rod->SetAngularDrag(0);
        CharacterJoint* joint = AddJoint<CharacterJoint>(rod);
        // The rod is 1 m tall and centred at 0.5, so this anchor puts the joint at its foot, at
        // height 0.
        joint->SetAnchor(Vector3f(0, -0.5f, 0));
        joint->SetAxis(Vector3f(0, 1, 0));
        joint->SetSwingAxis(Vector3f(0, 0, 1)); // swing 1 tips it along x
        joint->m_Swing1Limit = SoftJointLimit{c.swing1, 0, c.spring, c.spring > 0 ? 2.0f : 0};
        // With swing 2 and both twist limits at zero, tipping through swing 1 is the one movement
        // left, and the rod's lean can be read as a single angle.
        joint->m_Swing2Limit = SoftJointLimit{0, 0, 0, 0};
        joint->m_LowTwistLimit.limit = joint->m_HighTwistLimit.limit = 0;
        joint->Create();
        // An upright rod is balanced; this push makes it fall, and always toward the same side.
        rod->SetVelocity(Vector3f(0.5f, 0, 0));
        Step(400);
        float expected = c.rest;
        if (c.spring > 0)
        {
            // Solves the balance by repeated substitution, rest = limit + m g 0.5 sin(rest) /
            // spring, with the mass of 1 left out. It converges because 4.905 / 20 is well below
            // 1: starting at 100 degrees, it settles near 113.
            float rest = c.swing1 * kPi / 180;
            for (int i = 0; i < 50; ++i)
                rest = c.swing1 * kPi / 180 + 9.81f * 0.5f * std::sin(rest) / c.spring;
            expected = rest * 180 / kPi;
        }
        // The height of the rod's turned up axis is the cosine of its lean. Rounding can push it
        // slightly past 1, where acos would give NaN, hence the clamp.
        const Vector3f up = T(rod).TransformDirection(Vector3f(0, 1, 0));
        EXPECT_NEAR(std::acos(std::clamp(up.y, -1.0f, 1.0f)) * 180 / kPi, expected, 1.5f);
        EXPECT_NEAR(up.z, 0, 0.01f) << "swing 2 held";
        go->SetActive(false);
    }
}

// Through the configurable joint: with a rotation drive mode other than 0
// the slerp drive turns the body straight to the target rotation, even a
// turn of 170 degrees; with projection a body knocked 1 m off its locked
// anchor is back within the projection distance after one step.
TEST_F(JointTest, AConfigurableJointsSlerpDriveAndProjectionActInTheSimulation)
{
    Rigidbody* spun = Body("Spun", Vector3f(0, 0, 0));
    AddBox(&spun->GetGameObject(), Vector3f(0.5f, 0.5f, 0.5f));
    spun->SetAngularDrag(0);
    ConfigurableJoint* drive = AddJoint<ConfigurableJoint>(spun);
    drive->m_XMotion = drive->m_YMotion = drive->m_ZMotion = 0;
    drive->m_RotationDriveMode = 1;
    drive->m_SlerpDrive = JointDrive{1, 2, 0.4f, FLT_MAX};
    // A quaternion holds half the angle, so a turn of 170 degrees uses the sine and cosine of 85.
    drive->m_TargetRotation =
        Quaternionf(0, std::sin(85 * kPi / 180), 0, std::cos(85 * kPi / 180)); // 170 about y
    drive->Create();
    Step(300);
    const Quaternionf q = T(spun).GetRotation();
    const Quaternionf target = drive->m_TargetRotation;
    // q and -q describe the same rotation, so the sign is dropped. The product is the cosine of
    // half the angle between the two, which is why one degree is tested as cos(pi / 360).
    const float dot = std::fabs(q.x * target.x + q.y * target.y + q.z * target.z + q.w * target.w);
    EXPECT_GT(dot, std::cos(1 * kPi / 360)) << "within a degree of the target";

    Rigidbody* held = Body("Held", Vector3f(5, 0, 0));
    ConfigurableJoint* projected = AddJoint<ConfigurableJoint>(held);
    projected->m_XMotion = projected->m_YMotion = projected->m_ZMotion = 0;
    projected->m_AngularXMotion = projected->m_AngularYMotion = projected->m_AngularZMotion = 0;
    projected->m_ProjectionMode = 1;
    projected->m_ProjectionDistance = 0.1f;
    projected->Create();
    // The joint was created with its anchor at x = 5, so this is the 1 m error. One step must
    // bring the body back to 5 + 0.1, the projection distance, and not all the way to 5.
    held->SetPosition(Vector3f(6, 0, 0));
    Step(1);
    EXPECT_NEAR(held->GetPosition().x, 5.1f, 0.002f) << "moved back to the projection distance";
}

TEST_F(JointTest, ConfigurableJointSettingsReachTheKit)
{
    Rigidbody* own = Body("Own", Vector3f(0, 0, 0), true);
    ConfigurableJoint* joint = AddJoint<ConfigurableJoint>(own);
    NxD6JointDesc desc = Saved<NxD6JointDesc>(joint);
    for (NxU32 m :
         {desc.xMotion, desc.yMotion, desc.zMotion, desc.swing1Motion, desc.swing2Motion, desc.twistMotion})
        EXPECT_EQ(m, (NxU32)NX_D6JOINT_MOTION_FREE);
    EXPECT_NEAR(desc.projectionAngle, 5 * kPi / 180, 1e-6f);
    // In 25 steps, half a second, a free body falls roughly 1.2 m, so the bound of 0.5 m leaves a
    // wide margin.
    Step(25);
    EXPECT_LT(own->GetPosition().y, -0.5f) << "the default joint constrains nothing";

    joint->m_AngularXMotion = 1;
    // The limits are reversed, so the kit must receive -45 as the low end and 45 as the high one.
    joint->m_LowAngularXLimit.limit = 45;
    joint->m_HighAngularXLimit.limit = -45;
    joint->m_RotationDriveMode = 1;
    // The checks below show where the values land: the first becomes the drive type, the second
    // the spring and the last the force limit.
    joint->m_AngularXDrive = JointDrive{1, 5, 6, 7};
    joint->m_AngularYZDrive = JointDrive{2, 8, 9, 10};
    joint->Create();
    desc = Saved<NxD6JointDesc>(joint);
    EXPECT_NEAR(desc.twistLimit.low.value, -kPi / 4, 1e-6f);
    EXPECT_NEAR(desc.twistLimit.high.value, kPi / 4, 1e-6f);
    EXPECT_EQ(desc.flags, (NxU32)NX_D6JOINT_SLERP_DRIVE);
    EXPECT_EQ(desc.twistDrive.spring, 5) << "written though the slerp drive is used";
    EXPECT_EQ(desc.swingDrive.driveType, 2u);
    EXPECT_EQ(desc.swingDrive.forceLimit, 10);
}

TEST_F(JointTest, WorldSpaceAxesDoNotTurnWithTheBody)
{
    for (bool world : {false, true})
    {
        Rigidbody* own = Body("Own", Vector3f(0, 0, 0));
        T(own).SetRotation(EulerToQuaternion(Vector3f(0, kPi / 2, 0)));
        ConfigurableJoint* joint = AddJoint<ConfigurableJoint>(own);
        joint->m_ConfiguredInWorldSpace = world;
        joint->ReleaseJoint(); // a live joint would keep its frames
        joint->Create();
        const NxD6JointDesc desc = Saved<NxD6JointDesc>(joint);
        // In its own space the x axis turns with the body, by a quarter turn about y to (0, 0,
        // -1); in world space it stays (1, 0, 0). Slot 1 is the world here, so the kit's axis can
        // be compared directly.
        const Vector3f worldAxis = world ? Vector3f(1, 0, 0) : T(own).TransformDirection(Vector3f(1, 0, 0));
        ExpectNear(desc.localAxis[1], Kit(worldAxis), 1e-5f, world ? "world space" : "own space");
        DestroyGameObject(&own->GetGameObject());
    }
}

// With swapped bodies the own body is the kit's second actor; its frame lies
// in that slot on every path: creation, creation again of a live joint, and
// frame changes afterwards.
TEST_F(JointTest, SwappedBodiesKeepEachFrameWithItsActor)
{
    Rigidbody* own = Body("Own", Vector3f(0, 0, 0));
    Rigidbody* other = Body("Other", Vector3f(0, 3, 0));
    ConfigurableJoint* joint = AddJoint<ConfigurableJoint>(own);
    joint->m_SwapBodies = true;
    joint->SetAnchor(Vector3f(0, 1, 0));
    joint->SetConnectedBody(PPtr<Rigidbody>(other));
    // The own anchor lies at (0, 1, 0) in the world and the other body at (0, 3, 0), so the other
    // side's local anchor is (0, -2, 0). With the frames in the wrong slots these two values would
    // trade places.
    auto check = [&](const char* when)
    {
        const NxD6JointDesc desc = Saved<NxD6JointDesc>(joint);
        EXPECT_EQ(desc.actor[1], own->GetActor()) << when;
        EXPECT_EQ(desc.actor[0], other->GetActor()) << when;
        ExpectNear(desc.localAnchor[1], Kit(joint->GetAnchor()), 1e-5f, when);
        ExpectNear(desc.localAnchor[0], NxVec3(0, -2, 0), 1e-5f, when);
    };
    check("created");
    const NxJoint* live = joint->GetKitJoint();
    joint->Create();
    EXPECT_EQ(joint->GetKitJoint(), live);
    check("created again");
    // The value is the same as before on purpose: what is tested is the setter's path to a live
    // joint, which must respect the swap just as creation does.
    joint->SetAnchor(Vector3f(0, 1, 0));
    check("anchor set");
    joint->SetSecondaryAxis(Vector3f(0, 0, 1));
    check("secondary axis set");
    const NxD6JointDesc desc = Saved<NxD6JointDesc>(joint);
    ExpectNear(desc.localNormal[1], NxVec3(0, 0, 1), 1e-6f, "the own normal in the own slot");
}

TEST_F(JointTest, WithoutItsOwnRigidbodyAJointMakesNoKitJoint)
{
    Rigidbody* own = Body("Own", Vector3f(0, 0, 0));
    HingeJoint* hinge = AddJoint<HingeJoint>(own);
    hinge->ReleaseJoint();
    DestroyObjectWithChecks(own, true);
    // Confirms the precondition, so the null checks below really speak about a missing body.
    ASSERT_EQ(hinge->GetGameObject().QueryComponent<Rigidbody>(), nullptr);
    // Both routes to the kit are tried, Create and a setter, and neither may make a joint.
    hinge->Create();
    hinge->SetAxis(Vector3f(0, 1, 0));
    EXPECT_EQ(hinge->GetKitJoint(), nullptr);
    EXPECT_EQ(GetMainPhysicsScene()->getNbJoints(), 0u);
}

TEST_F(JointTest, ConnectedBodiesTheJointCannotUse)
{
    Rigidbody* own = Body("Own", Vector3f(0, 0, 0));
    Rigidbody* other = Body("Other", Vector3f(0, 3, 0));
    HingeJoint* hinge = AddJoint<HingeJoint>(own);
    hinge->SetConnectedBody(PPtr<Rigidbody>(own));
    EXPECT_TRUE(hinge->GetConnectedBody().IsNull()) << "its own body is cleared";
    // The other body is switched off before it is connected, so the joint has to find it unusable
    // at the moment of creation.
    other->GetGameObject().SetActive(false);
    hinge->SetConnectedBody(PPtr<Rigidbody>(other));
    EXPECT_EQ(Saved<NxRevoluteJointDesc>(hinge).actor[1], nullptr) << "an inactive body counts as the world";
    own->GetGameObject().SetActive(false);
    // Switching the game object off releases the kit joint, while the component and its settings
    // stay.
    EXPECT_EQ(hinge->GetKitJoint(), nullptr);
    hinge->SetEnableCollision(true);
    EXPECT_TRUE(hinge->GetEnableCollision()) << "only stored while inactive";
    // Switching it on again makes a new kit joint, which must pick up the collision setting stored
    // in the meantime.
    own->GetGameObject().SetActive(true);
    EXPECT_NE(Saved<NxRevoluteJointDesc>(hinge).jointFlags & NX_JF_COLLISION_ENABLED, 0u)
        << "applied on creation";
}

TEST_F(JointTest, ABrokenJointTellsAnActiveGameObjectAndIsDestroyed)
{
    Rigidbody* own = Body("Hanging", Vector3f(0, 0, 0), true);
    FixedJoint* fixed = AddJoint<FixedJoint>(own);
    fixed->SetBreakForce(5); // below its weight
    // The component is destroyed by the break, so from here on it is looked up by ID and its
    // pointer isn't used again.
    const InstanceID id = fixed->GetInstanceID();
    Step(1);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Hanging:OnJointBreak"});
    ASSERT_EQ(ContactRecorder3D::s_BreakForces.size(), 1u);
    // The reported force must exceed the threshold of 5; the hanging weight alone is about 9.81 N.
    EXPECT_GT(ContactRecorder3D::s_BreakForces[0], 5);
    EXPECT_EQ(InstanceIDToObject(id), nullptr) << "the component is gone";
    EXPECT_EQ(own->GetGameObject().QueryComponent<FixedJoint>(), nullptr);
    EXPECT_EQ(GetMainPhysicsScene()->getNbJoints(), 0u);

    // By torque: a lever of 1 m carries m g x 1 (a ball large enough for the
    // solver to hold it level).
    Velmo::GameObject* leverObject = MakeObject("Lever", Vector3f(5, 0, 0));
    Rigidbody* lever = AddBody(leverObject);
    AddSphere(leverObject, 1);
    HingeJoint* hinge = AddJoint<HingeJoint>(lever);
    hinge->m_UseLimits = true; // 0..0: held level
    hinge->SetAxis(Vector3f(0, 0, 1));
    // The hinge sits 1 m to the side of the ball's centre, so the weight loads it with about 9.81
    // N m, above the break torque of 3.
    hinge->SetAnchor(Vector3f(-1, 0, 0));
    hinge->SetBreakTorque(3);
    hinge->Create();
    Step(10);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Lever:OnJointBreak"});
    EXPECT_EQ(lever->GetGameObject().QueryComponent<HingeJoint>(), nullptr);
}

TEST_F(JointTest, AJointBrokenWhileItsGameObjectTurnsInactiveIsDestroyedWithoutAMessage)
{
    Rigidbody* own = Body("Hanging", Vector3f(0, 0, 0), true);
    FixedJoint* fixed = AddJoint<FixedJoint>(own);
    fixed->SetBreakForce(5);
    const InstanceID id = fixed->GetInstanceID();
    NxScene* scene = GetMainPhysicsScene();
    // The kit is stepped by hand to open a gap between the break and its report. The second
    // argument of fetchResults makes it wait, so the break has happened before the object is
    // switched off.
    scene->simulate(0.02f);
    scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    own->GetGameObject().SetActive(false);
    // The pending break is handled now, with the object inactive: no message may go out, but the
    // component must still be destroyed.
    m_Manager->ProcessContactReports();
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(InstanceIDToObject(id), nullptr);
}

// A small ball on a hinge 1 m above it swings with the period of its
// physical pendulum, 2 pi sqrt(I / (m g L)).
TEST_F(JointTest, AHingedPendulumSwingsWithItsPeriod)
{
    Rigidbody* bob = Body("Bob", Vector3f(0, 0, 0), true);
    HingeJoint* hinge = AddJoint<HingeJoint>(bob);
    hinge->SetAxis(Vector3f(0, 0, 1));
    hinge->SetAnchor(Vector3f(0, 1, 0));
    bob->SetAngularDrag(0);
    // At 0.3 m/s on a 1 m arm the swing reaches only about 5.5 degrees, small enough for the
    // formula, which holds for small angles.
    bob->SetVelocity(Vector3f(0.3f, 0, 0));
    // The sphere's own inertia is 0.4 m r squared, and the 1 m arm adds m L squared, 1.004
    // together. That gives an expected period of about 2.01 s.
    const float inertia = 0.4f * 0.01f + 1.0f; // sphere of radius 0.1, mass 1
    const float expected = 2 * kPi * std::sqrt(inertia / 9.81f);
    std::vector<float> crossings;
    float lastX = 0;
    for (int i = 1; i <= 400; ++i)
    {
        Step(1);
        const float x = bob->GetPosition().x;
        // Passes from negative to positive x count, so there is one for each full swing. The
        // crossing time is interpolated within the step: going from -0.001 to 0.003 places it
        // three quarters of a step back.
        if (lastX < 0 && x >= 0)
            crossings.push_back(i * 0.02f - 0.02f * x / (x - lastX));
        lastX = x;
    }
    ASSERT_GE(crossings.size(), 3u);
    // A list of n crossings spans n - 1 periods. In the 8 s simulated, three crossings are
    // expected at this period.
    const float period = (crossings.back() - crossings.front()) / (crossings.size() - 1);
    EXPECT_NEAR(period, expected, expected * 0.03f) << "within 3 % at 50 steps a second";
}

// k x = m g: a ball on a spring joint rests m g / k beyond its range.
TEST_F(JointTest, ASpringJointRestsWhereItsSpringCarriesTheWeight)
{
    Rigidbody* ball = Body("Ball", Vector3f(0, 0, 0), true);
    SpringJoint* spring = AddJoint<SpringJoint>(ball);
    spring->m_Spring = 50;
    spring->m_Damper = 5;
    spring->m_MinDistance = 0;
    spring->m_MaxDistance = 0.5f;
    spring->SetAnchor(Vector3f(0, 0, 0));
    T(ball).SetPosition(Vector3f(0, -0.5f, 0)); // the auto-configured anchor stays at the origin
    // The body is set beside its Transform so that both agree on the start, at the far end of the
    // free range.
    ball->SetPosition(Vector3f(0, -0.5f, 0));
    spring->Create();
    // Ten seconds, long enough for the damper to still the bounce before the resting height is
    // read.
    Step(500);
    // The free range ends 0.5 m below the anchor and the spring stretches a further 9.81 / 50 =
    // 0.196 m, so the ball rests near y = -0.696.
    EXPECT_NEAR(ball->GetPosition().y, -(0.5f + 9.81f / 50), 0.005f);
}
