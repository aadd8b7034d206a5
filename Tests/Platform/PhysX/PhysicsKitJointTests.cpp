// The kit's joints over Bullet: descriptions it refuses, a hinged pendulum's
// period, a spring at rest, hard distance ranges, motors, breaking by force
// and by torque, joints that let go of released actors, and hard limits
// (six-degree and hinge) that hold however fast they are met.
#include "Platform/PhysX/NxJoint.h"
#include "Platform/PhysX/NxPhysics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

namespace
{
struct JointErrorStream : NxUserOutputStream
{
    std::vector<std::string> errors;
    void reportError(NxErrorCode, const char* message, const char*, int) override
    {
        errors.push_back(message);
    }
    NxAssertResponse reportAssertViolation(const char*, const char*, int) override { return NX_AR_CONTINUE; }
    void print(const char*) override {}
};

struct BreakRecorder : NxUserNotify
{
    std::vector<std::pair<NxJoint*, float>> breaks;
    bool release = true;
    bool onJointBreak(NxReal value, NxJoint& joint) override
    {
        breaks.emplace_back(&joint, value);
        return release;
    }
    void onWake(NxActor**, NxU32) override {}
    void onSleep(NxActor**, NxU32) override {}
};

constexpr float kG = 9.81f;

class KitJoints : public testing::Test
{
protected:
    void SetUp() override
    {
        sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, nullptr, &stream);
        ASSERT_NE(sdk, nullptr);
        NxSceneDesc desc;
        desc.gravity = NxVec3(0, -kG, 0);
        desc.userNotify = &notify;
        scene = sdk->createScene(desc);
        scene->setTiming(1.0f / 60.0f, 8, NX_TIMESTEP_VARIABLE);
    }
    void TearDown() override { sdk->release(); }

    // A small ball of mass 1 (inertia of a solid sphere of radius 0.1).
    NxActor* Ball(float x, float y, float z = 0, float mass = 1, float inertia = 0.004f)
    {
        NxSphereShapeDesc sphere;
        sphere.radius = 0.1f;
        NxBodyDesc body;
        body.mass = mass;
        body.massSpaceInertia = NxVec3(inertia, inertia, inertia);
        body.angularDamping = 0;
        NxActorDesc desc;
        desc.shapes.push_back(&sphere);
        desc.body = &body;
        desc.globalPose.t = NxVec3(x, y, z);
        return scene->createActor(desc);
    }
    NxActor* StaticBox(float y)
    {
        NxBoxShapeDesc box;
        box.dimensions = NxVec3(0.1f, 0.1f, 0.1f);
        NxActorDesc desc;
        desc.shapes.push_back(&box);
        desc.globalPose.t = NxVec3(0, y, 0);
        return scene->createActor(desc);
    }
    void Step(int count, float dt = 1.0f / 60.0f)
    {
        for (int i = 0; i < count; ++i)
        {
            scene->simulate(dt);
            scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
        }
    }

    JointErrorStream stream;
    BreakRecorder notify;
    NxPhysicsSDK* sdk = nullptr;
    NxScene* scene = nullptr;
};
} // namespace

TEST_F(KitJoints, DescriptionsTheKitRefuseMakeNoJoint)
{
    NxActor* a = Ball(0, 0);
    NxActor* b = Ball(1, 0);
    NxActor* ground = StaticBox(-5);
    NxActor* ground2 = StaticBox(-7);
    struct Case
    {
        const char* name;
        void (*edit)(NxDistanceJointDesc&, NxActor*, NxActor*, NxActor*, NxActor*);
    } cases[] = {
        {"break force 0",
         [](NxDistanceJointDesc& d, NxActor*, NxActor*, NxActor*, NxActor*) { d.maxForce = 0; }},
        {"break force below 0",
         [](NxDistanceJointDesc& d, NxActor*, NxActor*, NxActor*, NxActor*) { d.maxForce = -1; }},
        {"break torque 0",
         [](NxDistanceJointDesc& d, NxActor*, NxActor*, NxActor*, NxActor*) { d.maxTorque = 0; }},
        {"one actor twice", [](NxDistanceJointDesc& d, NxActor* a, NxActor*, NxActor*, NxActor*)
         { d.actor[0] = d.actor[1] = a; }},
        {"no actor", [](NxDistanceJointDesc& d, NxActor*, NxActor*, NxActor*, NxActor*)
         { d.actor[0] = d.actor[1] = nullptr; }},
        {"two static actors",
         [](NxDistanceJointDesc& d, NxActor*, NxActor*, NxActor* g, NxActor* g2)
         {
             d.actor[0] = g;
             d.actor[1] = g2;
         }},
        {"negative maximum distance",
         [](NxDistanceJointDesc& d, NxActor*, NxActor*, NxActor*, NxActor*) { d.maxDistance = -1; }},
        {"negative minimum distance",
         [](NxDistanceJointDesc& d, NxActor*, NxActor*, NxActor*, NxActor*) { d.minDistance = -0.5f; }},
        {"range in reverse",
         [](NxDistanceJointDesc& d, NxActor*, NxActor*, NxActor*, NxActor*)
         {
             d.minDistance = 3;
             d.maxDistance = 1;
         }},
        {"negative spring",
         [](NxDistanceJointDesc& d, NxActor*, NxActor*, NxActor*, NxActor*) { d.spring.spring = -1; }},
        {"anchor not finite",
         [](NxDistanceJointDesc& d, NxActor*, NxActor*, NxActor*, NxActor*) { d.localAnchor[0].x = NAN; }},
        {"axis of length 0", [](NxDistanceJointDesc& d, NxActor*, NxActor*, NxActor*, NxActor*)
         { d.localAxis[1] = NxVec3(0, 0, 0); }},
    };
    for (const Case& c : cases)
    {
        NxDistanceJointDesc desc;
        desc.actor[0] = a;
        desc.actor[1] = b;
        desc.maxDistance = 2;
        desc.flags = NX_DJF_MAX_DISTANCE_ENABLED | NX_DJF_MIN_DISTANCE_ENABLED;
        c.edit(desc, a, b, ground, ground2);
        stream.errors.clear();
        EXPECT_EQ(scene->createJoint(desc), nullptr) << c.name;
        EXPECT_EQ(stream.errors.size(), 1u) << c.name;
    }
    EXPECT_EQ(scene->getNbJoints(), 0u);
    NxDistanceJointDesc good;
    good.actor[0] = a;
    good.maxDistance = 2;
    NxJoint* joint = scene->createJoint(good);
    ASSERT_NE(joint, nullptr) << "a body to the world";
    EXPECT_EQ(joint->getState(), NX_JS_SIMULATING);
    NxD6JointDesc wrongType;
    EXPECT_FALSE(joint->saveToDesc(wrongType));
    good.maxForce = 0;
    EXPECT_FALSE(joint->loadFromDesc(good)) << "a refused reload changes nothing";
    NxDistanceJointDesc saved;
    ASSERT_TRUE(joint->saveToDesc(saved));
    EXPECT_EQ(saved.maxForce, FLT_MAX);
    scene->releaseJoint(*joint);
    EXPECT_EQ(scene->getNbJoints(), 0u);
}

// A ball on a light rod of length L about a world hinge swings with the
// period of a physical pendulum, 2 pi sqrt(I / (m g L)), I about the pivot.
TEST_F(KitJoints, AHingedPendulumSwingsWithItsPeriod)
{
    const float length = 1.0f;
    NxActor* bob = Ball(0, -length);
    NxRevoluteJointDesc desc;
    desc.actor[0] = bob;
    desc.localAxis[0] = desc.localAxis[1] = NxVec3(0, 0, 1);
    desc.localNormal[0] = desc.localNormal[1] = NxVec3(1, 0, 0);
    desc.localAnchor[0] = NxVec3(0, length, 0); // the pivot, in the bob's frame
    desc.localAnchor[1] = NxVec3(0, 0, 0);      // world
    NxJoint* hinge = scene->createJoint(desc);
    ASSERT_NE(hinge, nullptr);
    bob->setLinearVelocity(NxVec3(0.3f, 0, 0)); // a small swing
    const float inertia = 0.4f * 0.01f + length * length;
    const float expected = 2 * 3.14159265f * std::sqrt(inertia / (kG * length));
    const float dt = 1.0f / 240.0f;
    std::vector<float> upward; // times the bob crosses x = 0 moving right
    float lastX = 0;
    for (int i = 1; i < 240 * 7; ++i)
    {
        Step(1, dt);
        const float x = bob->getGlobalPosition().x;
        if (lastX < 0 && x >= 0)
            upward.push_back(i * dt);
        lastX = x;
        EXPECT_NEAR(std::hypot(bob->getGlobalPosition().x, bob->getGlobalPosition().y), length, 0.01f);
    }
    ASSERT_GE(upward.size(), 3u);
    const float period = (upward.back() - upward.front()) / (upward.size() - 1);
    EXPECT_NEAR(period, expected, expected * 0.02f) << "within 2 %";
    EXPECT_NEAR(bob->getGlobalPosition().z, 0, 1e-4f) << "it turns about z only";
}

TEST_F(KitJoints, TheRevoluteAngleIsActorZerosTurnAndTheMotorReachesItsSpeed)
{
    NxActor* wheel = Ball(0, 0);
    wheel->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
    NxRevoluteJointDesc desc;
    desc.actor[0] = wheel;
    desc.localAxis[0] = desc.localAxis[1] = NxVec3(0, 0, 1);
    desc.motor.velTarget = 3.1415927f;
    desc.motor.maxForce = 10;
    desc.flags = NX_RJF_MOTOR_ENABLED;
    NxJoint* hinge = scene->createJoint(desc);
    ASSERT_NE(hinge, nullptr);
    Step(30);
    EXPECT_NEAR(hinge->getVelocity(), 3.1415927f, 0.01f);
    EXPECT_NEAR(wheel->getAngularVelocity().z, 3.1415927f, 0.01f) << "turning positively about the axis";
    EXPECT_GT(hinge->getAngle(), 0.0f);
}

TEST_F(KitJoints, HingeLimitsStopTheTurn)
{
    NxActor* bob = Ball(1, 0, 0, 1, 0.1f);
    NxRevoluteJointDesc desc;
    desc.actor[0] = bob;
    desc.localAxis[0] = desc.localAxis[1] = NxVec3(0, 0, 1);
    desc.localAnchor[0] = NxVec3(-1, 0, 0);
    desc.limit.low.value = -0.5f;
    desc.limit.high.value = 0.5f;
    desc.flags = NX_RJF_LIMIT_ENABLED;
    NxJoint* hinge = scene->createJoint(desc);
    ASSERT_NE(hinge, nullptr);
    Step(120);
    EXPECT_NEAR(hinge->getAngle(), -0.5f, 0.02f)
        << "falling, the bob turns negatively about z to its low limit";
    EXPECT_NEAR(std::atan2(bob->getGlobalPosition().y, bob->getGlobalPosition().x), -0.5f, 0.02f);
}

// k x = m g: a ball hanging on a spring that holds it within 1 m rests
// m g / k below that.
TEST_F(KitJoints, ASpringJointComesToRestWhereTheSpringCarriesTheWeight)
{
    NxActor* ball = Ball(0, -1);
    NxDistanceJointDesc desc;
    desc.actor[0] = ball;
    desc.maxDistance = 1;
    desc.minDistance = 0;
    desc.spring.spring = 100;
    desc.spring.damper = 5;
    desc.flags = NX_DJF_MAX_DISTANCE_ENABLED | NX_DJF_MIN_DISTANCE_ENABLED | NX_DJF_SPRING_ENABLED;
    ASSERT_NE(scene->createJoint(desc), nullptr);
    Step(600);
    EXPECT_NEAR(ball->getGlobalPosition().y, -(1 + kG / 100), 0.002f);
    EXPECT_NEAR(ball->getLinearVelocity().y, 0, 1e-3f);
}

TEST_F(KitJoints, AHardDistanceRangeHoldsWithoutASpring)
{
    NxActor* ball = Ball(0, -0.5f);
    NxDistanceJointDesc desc;
    desc.actor[0] = ball;
    desc.maxDistance = 1;
    desc.minDistance = 0.2f;
    desc.flags = NX_DJF_MAX_DISTANCE_ENABLED | NX_DJF_MIN_DISTANCE_ENABLED;
    ASSERT_NE(scene->createJoint(desc), nullptr);
    Step(300);
    EXPECT_NEAR(ball->getGlobalPosition().y, -1.0f, 0.01f) << "falls to the end of its range and stays";
}

// A body of mass 1 held to the world by a locked six-degree joint: the joint
// carries m g, and with the anchor 1 m to the side also a torque of m g x 1.
TEST_F(KitJoints, JointsBreakByForceAndByTorqueSeparately)
{
    struct Case
    {
        const char* name;
        float maxForce, maxTorque, anchorX;
        bool breaks;
        float reported; // the value handed to onJointBreak
    } cases[] = {
        {"force below the weight", 5, FLT_MAX, 0, true, kG},
        {"force above the weight", 20, FLT_MAX, 0, false, 0},
        {"torque at the centre", FLT_MAX, 1, 0, false, 0},
        {"torque below the lever's", FLT_MAX, 5, 1, true, kG},
        {"torque above the lever's", FLT_MAX, 20, 1, false, 0},
        {"force limit above, lever torque below", 20, 5, 1, true, kG},
    };
    for (const Case& c : cases)
    {
        notify.breaks.clear();
        NxActor* ball = Ball(0, 0, 0, 1, 1); // as heavy to turn as to move: well posed for the solver
        NxD6JointDesc desc;
        desc.actor[0] = ball;
        desc.xMotion = desc.yMotion = desc.zMotion = NX_D6JOINT_MOTION_LOCKED;
        desc.swing1Motion = desc.swing2Motion = desc.twistMotion = NX_D6JOINT_MOTION_LOCKED;
        desc.localAnchor[0] = NxVec3(c.anchorX, 0, 0);
        desc.localAnchor[1] = NxVec3(c.anchorX, 0, 0);
        desc.maxForce = c.maxForce;
        desc.maxTorque = c.maxTorque;
        NxJoint* joint = scene->createJoint(desc);
        ASSERT_NE(joint, nullptr) << c.name;
        Step(10);
        if (c.breaks)
        {
            ASSERT_EQ(notify.breaks.size(), 1u) << c.name;
            EXPECT_EQ(notify.breaks[0].first, joint) << c.name;
            // The first sub-step whose force or torque passed the limit.
            const float limit = c.maxForce < c.reported ? c.maxForce : c.maxTorque;
            EXPECT_GT(notify.breaks[0].second, limit) << c.name;
            EXPECT_LT(notify.breaks[0].second, c.reported * 1.1f) << c.name;
            EXPECT_EQ(scene->getNbJoints(), 0u) << c.name << ": released after the notify said so";
            EXPECT_LT(ball->getGlobalPosition().y, -0.01f) << c.name << ": the ball falls free";
        }
        else
        {
            EXPECT_TRUE(notify.breaks.empty()) << c.name;
            EXPECT_NEAR(ball->getGlobalPosition().y, 0, 0.01f) << c.name;
            scene->releaseJoint(*joint);
        }
        scene->releaseActor(*ball);
    }
}

TEST_F(KitJoints, ABrokenJointTheNotifyKeepsStaysBrokenWhenLoadedAgain)
{
    notify.release = false;
    NxActor* ball = Ball(0, 0);
    NxD6JointDesc desc;
    desc.actor[0] = ball;
    desc.xMotion = desc.yMotion = desc.zMotion = NX_D6JOINT_MOTION_LOCKED;
    desc.maxForce = 1;
    NxJoint* joint = scene->createJoint(desc);
    ASSERT_NE(joint, nullptr);
    Step(2);
    ASSERT_EQ(notify.breaks.size(), 1u);
    EXPECT_EQ(joint->getState(), NX_JS_BROKEN);
    desc.maxForce = FLT_MAX;
    EXPECT_TRUE(joint->loadFromDesc(desc));
    EXPECT_EQ(joint->getState(), NX_JS_BROKEN);
    Step(10);
    EXPECT_LT(ball->getGlobalPosition().y, -0.05f);
}

TEST_F(KitJoints, AJointLetsGoOfAReleasedActor)
{
    NxActor* a = Ball(0, 0);
    NxActor* b = Ball(0, -1);
    NxD6JointDesc desc;
    desc.actor[0] = b;
    desc.actor[1] = a;
    desc.xMotion = desc.yMotion = desc.zMotion = NX_D6JOINT_MOTION_LOCKED;
    NxJoint* joint = scene->createJoint(desc);
    ASSERT_NE(joint, nullptr);
    scene->releaseActor(*a);
    EXPECT_EQ(joint->getState(), NX_JS_UNBOUND);
    NxActor* actors[2];
    joint->getActors(&actors[0], &actors[1]);
    EXPECT_EQ(actors[0], b);
    EXPECT_EQ(actors[1], nullptr);
    Step(10); // nothing refers to the released body
    EXPECT_LT(b->getGlobalPosition().y, -1.05f);
    NxD6JointDesc saved;
    ASSERT_TRUE(joint->saveToDesc(saved));
    EXPECT_TRUE(joint->loadFromDesc(saved));
    EXPECT_EQ(joint->getState(), NX_JS_SIMULATING) << "bound again, now to the world";
}

TEST_F(KitJoints, ConnectedBodiesDoNotCollideUnlessTheFlagSaysSo)
{
    for (bool collide : {false, true})
    {
        NxActor* a = Ball(0, 0);
        NxActor* b = Ball(0.15f, 0); // overlapping spheres
        a->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
        b->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
        NxD6JointDesc desc;
        desc.actor[0] = a;
        desc.actor[1] = b;
        desc.jointFlags = collide ? NX_JF_COLLISION_ENABLED : 0;
        NxJoint* joint = scene->createJoint(desc);
        ASSERT_NE(joint, nullptr);
        Step(30);
        const float gap = b->getGlobalPosition().x - a->getGlobalPosition().x;
        if (collide)
            EXPECT_GT(gap, 0.18f) << "pushed apart";
        else
            EXPECT_NEAR(gap, 0.15f, 1e-4f) << "left overlapping";
        scene->releaseJoint(*joint);
        scene->releaseActor(*a);
        scene->releaseActor(*b);
    }
}

namespace
{
constexpr float kPi = 3.1415927f;

NxQuat AxisAngle(NxVec3 axis, float angle)
{
    const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    const float s = std::sin(angle / 2) / length;
    return NxQuat(axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2));
}

NxQuat Times(const NxQuat& a, const NxQuat& b)
{
    return NxQuat(
        a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
        a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

NxQuat Inverse(const NxQuat& q)
{
    return NxQuat(-q.x, -q.y, -q.z, q.w);
}

// The angle of a turn (0 to pi) and its axis.
float TurnAngle(NxQuat q, NxVec3* axis = nullptr)
{
    if (q.w < 0)
        q = NxQuat(-q.x, -q.y, -q.z, -q.w);
    const float s = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    if (axis && s > 0)
        *axis = NxVec3(q.x / s, q.y / s, q.z / s);
    return 2 * std::atan2(s, q.w);
}

float Degrees(float radians)
{
    return radians * 180 / 3.1415927f;
}

float Length(const NxVec3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// A six-degree joint holding `body` to the world at the world origin, its
// frame axis (twist) `axis` and normal (swing 1) `normal` in both spaces.
NxD6JointDesc WorldD6(NxActor* body, const NxVec3& axis, const NxVec3& normal)
{
    NxD6JointDesc desc;
    desc.actor[0] = body;
    const NxVec3 p = body->getGlobalPosition();
    desc.localAnchor[0] = NxVec3(-p.x, -p.y, -p.z);
    desc.localAxis[0] = desc.localAxis[1] = axis;
    desc.localNormal[0] = desc.localNormal[1] = normal;
    desc.xMotion = desc.yMotion = desc.zMotion = NX_D6JOINT_MOTION_LOCKED;
    return desc;
}
} // namespace

// A rod standing on a ball-and-socket at the origin tips over under
// gravity and comes to rest where the swing limit holds it, beyond a quarter
// turn as well: the swing limits are a cone about the twist axis, each up to
// a half turn. A hard limit is not passed on the way there either, however
// fast the rod swings into it and whatever its inertia about its centre
// (the limit and the socket's locks are solved together in the solver's few
// passes).
TEST_F(KitJoints, SwingLimitsHoldTheRodAtTheirAngleUpToAHalfTurn)
{
    struct Case
    {
        const char* name;
        float swing1, swing2; // degrees; swing 2 0 holds that way
        NxVec3 push;          // the tip's first speed
    } cases[] = {
        {"swing 1 of 60", 60, 0, NxVec3(0.5f, 0, 0)},
        {"swing 1 of 120", 120, 0, NxVec3(0.5f, 0, 0)},
        {"swing 1 of 150", 150, 0, NxVec3(-0.5f, 0, 0)},
        {"swing 2 of 130", 0, 130, NxVec3(0, 0, 0.5f)},
        {"a cone of 150 tipped between the two", 150, 150, NxVec3(0.35f, 0, 0.35f)},
        {"a cone of 100 by 140 tipped along swing 2", 100, 140, NxVec3(0, 0, -0.5f)},
    };
    for (const Case& c : cases)
        for (float speed : {1.0f, 8.0f})
            for (float inertia : {0.083f, 0.004f}) // a rod of 1 m, a small ball
            {
                SCOPED_TRACE(testing::Message()
                             << c.name << ", pushed " << speed << " times as fast, inertia " << inertia);
                TearDown();
                SetUp();
                NxActor* ball = Ball(0, 0.5f, 0, 1, inertia);
                // Twist along the rod (y); swing 1 about z tips it along x,
                // swing 2 about y x z = x tips it along z.
                NxD6JointDesc desc = WorldD6(ball, NxVec3(0, 1, 0), NxVec3(0, 0, 1));
                desc.twistMotion = NX_D6JOINT_MOTION_LOCKED;
                desc.swing1Motion = desc.swing2Motion = NX_D6JOINT_MOTION_LIMITED;
                desc.swing1Limit.value = c.swing1 * kPi / 180;
                desc.swing2Limit.value = c.swing2 * kPi / 180;
                ASSERT_NE(scene->createJoint(desc), nullptr);
                ball->setLinearVelocity(NxVec3(c.push.x * speed, 0, c.push.z * speed));
                const float expected = c.swing1 > 0 && (c.push.x != 0 || c.swing2 == 0) ? c.swing1 : c.swing2;
                float peak = 0;
                for (int i = 0; i < 400; ++i)
                {
                    Step(1);
                    const NxVec3 q = ball->getGlobalPosition();
                    peak = std::max(peak, Degrees(std::acos(q.y / Length(q))));
                }
                const NxVec3 p = ball->getGlobalPosition();
                EXPECT_NEAR(Degrees(std::acos(p.y / Length(p))), expected, 1.5f);
                EXPECT_LT(peak, expected + 0.5f) << "passed on the way there";
                EXPECT_NEAR(Length(p), 0.5f, 0.005f) << "the socket holds";
                if (c.push.x == 0)
                {
                    EXPECT_NEAR(p.x, 0, 0.01f) << "no swing 1";
                }
                if (c.push.z == 0)
                {
                    EXPECT_NEAR(p.z, 0, 0.01f) << "no swing 2";
                }
            }
}

// However fast a body meets a hard limit, it stops there: a twist range met
// at up to 30 radians a second (half a radian a sub-step, farther than the
// limit was when the step began), a swing cone between two bodies, a linear
// radius met from the centre at up to 60 m/s (a metre a sub-step, twice the
// radius), without gravity; and a hinge's limits, falling onto the low one
// or thrown at either. Checked on every step.
TEST_F(KitJoints, HardLimitsAreNotPassedHoweverFastTheyAreMet)
{
    struct Case
    {
        const char* name;
        float limit; // degrees, or metres for the radius
        float speed; // radians or metres a second
        float inertia;
    };
    const Case twists[] = {{"twist", 20, 2, 0.083f},
                           {"twist", 20, 10, 0.004f},
                           {"twist", 20, 30, 0.083f},
                           {"twist", 20, 30, 0.004f}};
    for (const Case& c : twists)
    {
        SCOPED_TRACE(testing::Message() << c.name << " at " << c.speed << ", inertia " << c.inertia);
        TearDown();
        SetUp();
        scene->setGravity(NxVec3(0, 0, 0));
        NxActor* ball = Ball(0, 0.5f, 0, 1, c.inertia);
        NxD6JointDesc desc = WorldD6(ball, NxVec3(0, 1, 0), NxVec3(0, 0, 1));
        desc.twistMotion = NX_D6JOINT_MOTION_LIMITED;
        desc.swing1Motion = desc.swing2Motion = NX_D6JOINT_MOTION_LOCKED;
        desc.twistLimit.low.value = -c.limit * kPi / 180;
        desc.twistLimit.high.value = c.limit * kPi / 180;
        ASSERT_NE(scene->createJoint(desc), nullptr);
        ball->setAngularVelocity(NxVec3(0, c.speed, 0));
        float peak = 0;
        for (int i = 0; i < 120; ++i)
        {
            Step(1);
            peak = std::max(peak, Degrees(TurnAngle(ball->getGlobalOrientationQuat())));
        }
        EXPECT_LT(peak, c.limit + 0.5f);
        EXPECT_GT(peak, c.limit - 0.5f) << "reached the limit";
    }
    for (float baseMass : {1.0f, 10.0f})
        for (float speed : {1.0f, 8.0f})
        {
            SCOPED_TRACE(testing::Message()
                         << "a swing cone on a base of mass " << baseMass << ", pushed at " << speed);
            TearDown();
            SetUp();
            scene->setGravity(NxVec3(0, 0, 0));
            NxActor* base = Ball(0, 0, 0, baseMass, 0.004f * baseMass);
            NxActor* rod = Ball(0, 0.5f, 0, 1, 0.083f);
            NxD6JointDesc desc;
            desc.actor[0] = rod;
            desc.actor[1] = base;
            desc.localAnchor[0] = NxVec3(0, -0.5f, 0);
            desc.localAxis[0] = desc.localAxis[1] = NxVec3(0, 1, 0);
            desc.localNormal[0] = desc.localNormal[1] = NxVec3(0, 0, 1);
            desc.xMotion = desc.yMotion = desc.zMotion = NX_D6JOINT_MOTION_LOCKED;
            desc.twistMotion = NX_D6JOINT_MOTION_LOCKED;
            desc.swing1Motion = desc.swing2Motion = NX_D6JOINT_MOTION_LIMITED;
            desc.swing1Limit.value = desc.swing2Limit.value = 30 * kPi / 180;
            ASSERT_NE(scene->createJoint(desc), nullptr);
            rod->setLinearVelocity(NxVec3(speed, 0, 0));
            float peak = 0;
            for (int i = 0; i < 120; ++i)
            {
                Step(1);
                const NxQuat relative =
                    Times(Inverse(base->getGlobalOrientationQuat()), rod->getGlobalOrientationQuat());
                peak = std::max(peak, Degrees(TurnAngle(relative)));
            }
            EXPECT_LT(peak, 30.5f);
            EXPECT_GT(peak, 29.5f) << "reached the limit";
        }
    for (float speed : {5.0f, 20.0f, 60.0f})
    {
        SCOPED_TRACE(testing::Message() << "a radius of 0.5 m met from the centre at " << speed << " m/s");
        TearDown();
        SetUp();
        scene->setGravity(NxVec3(0, 0, 0));
        NxActor* ball = Ball(0, 0, 0);
        NxD6JointDesc desc = WorldD6(ball, NxVec3(1, 0, 0), NxVec3(0, 1, 0));
        desc.xMotion = desc.yMotion = desc.zMotion = NX_D6JOINT_MOTION_LIMITED;
        desc.linearLimit.value = 0.5f;
        ASSERT_NE(scene->createJoint(desc), nullptr);
        ball->setLinearVelocity(NxVec3(speed, 0, speed / 4));
        float peak = 0;
        for (int i = 0; i < 120; ++i)
        {
            Step(1);
            peak = std::max(peak, Length(ball->getGlobalPosition()));
        }
        EXPECT_LT(peak, 0.505f);
        EXPECT_GT(peak, 0.495f) << "reached the limit";
    }
    // A hinged bob 1 m out, its limits at -0.5 and 0.5 rad, falls onto its
    // low limit or is thrown at either.
    for (float speed : {0.0f, -5.0f, -20.0f, 5.0f, 20.0f})
    {
        SCOPED_TRACE(testing::Message() << "a hinge limit, the bob thrown at " << speed << " m/s");
        TearDown();
        SetUp();
        NxActor* bob = Ball(1, 0, 0, 1, 0.1f);
        NxRevoluteJointDesc desc;
        desc.actor[0] = bob;
        desc.localAxis[0] = desc.localAxis[1] = NxVec3(0, 0, 1);
        desc.localAnchor[0] = NxVec3(-1, 0, 0);
        desc.limit.low.value = -0.5f;
        desc.limit.high.value = 0.5f;
        desc.flags = NX_RJF_LIMIT_ENABLED;
        NxJoint* hinge = scene->createJoint(desc);
        ASSERT_NE(hinge, nullptr);
        bob->setLinearVelocity(NxVec3(0, speed, 0));
        float low = 0, high = 0;
        for (int i = 0; i < 120; ++i)
        {
            Step(1);
            low = std::min(low, hinge->getAngle());
            high = std::max(high, hinge->getAngle());
        }
        const float limit = Degrees(0.5f);
        EXPECT_GT(Degrees(low), -limit - 0.5f);
        EXPECT_LT(Degrees(high), limit + 0.5f);
        EXPECT_LT(Degrees(speed > 0 ? -high : low), -limit + 0.5f) << "reached the limit";
    }
}

// A hinge's limit gives back its restitution's share of the speed it was
// met with, each end its own.
TEST_F(KitJoints, HingeLimitsGiveBackTheirRestitutionsShareOfTheSpeed)
{
    for (float low : {0.0f, 0.5f})
        for (float high : {0.0f, 0.8f})
        {
            SCOPED_TRACE(testing::Message() << "restitution " << low << " low, " << high << " high");
            TearDown();
            SetUp();
            scene->setGravity(NxVec3(0, 0, 0));
            NxActor* bob = Ball(1, 0, 0, 1, 0.1f);
            NxRevoluteJointDesc desc;
            desc.actor[0] = bob;
            desc.localAxis[0] = desc.localAxis[1] = NxVec3(0, 0, 1);
            desc.localAnchor[0] = NxVec3(-1, 0, 0);
            desc.limit.low.value = -0.5f;
            desc.limit.low.restitution = low;
            desc.limit.high.value = 0.5f;
            desc.limit.high.restitution = high;
            desc.flags = NX_RJF_LIMIT_ENABLED;
            NxJoint* hinge = scene->createJoint(desc);
            ASSERT_NE(hinge, nullptr);
            bob->setLinearVelocity(NxVec3(0, -3, 0));
            Step(3);
            const float met = hinge->getVelocity(); // about -2.7 rad/s, 11 steps from the low end
            ASSERT_LT(met, -2.5f);
            Step(15);
            EXPECT_NEAR(hinge->getVelocity(), -low * met, 0.05f) << "off the low end";
            if (low == 0)
                continue;
            // Back across the range in 44 steps onto the high end.
            Step(55);
            EXPECT_NEAR(hinge->getVelocity(), low * high * met, 0.05f) << "off the high end";
        }
}

// A hinge range of a whole turn or more holds nothing, even where its ends,
// held at a half turn, would leave less.
TEST_F(KitJoints, AHingeRangeOfAWholeTurnOrMoreTurnsFreely)
{
    for (float low : {-3.2f, -kPi, -7.0f})
    {
        const float high = low == -3.2f ? 3.1f : -low;
        SCOPED_TRACE(testing::Message() << "limits " << low << " to " << high);
        TearDown();
        SetUp();
        scene->setGravity(NxVec3(0, 0, 0));
        NxActor* bob = Ball(1, 0, 0, 1, 0.1f);
        NxRevoluteJointDesc desc;
        desc.actor[0] = bob;
        desc.localAxis[0] = desc.localAxis[1] = NxVec3(0, 0, 1);
        desc.localAnchor[0] = NxVec3(-1, 0, 0);
        desc.limit.low.value = low;
        desc.limit.high.value = high;
        desc.flags = NX_RJF_LIMIT_ENABLED;
        NxJoint* hinge = scene->createJoint(desc);
        ASSERT_NE(hinge, nullptr);
        bob->setLinearVelocity(NxVec3(0, 5, 0));
        Step(3);
        const float speed = hinge->getVelocity();
        ASSERT_GT(speed, 4.0f);
        Step(120); // 7 radians and more
        EXPECT_NEAR(hinge->getVelocity(), speed, 0.05f) << "still turning";
    }
}

// A soft limit gives way by its spring: held against it by a steady load, a
// body rests where the spring carries the load (k x = load) beyond the
// limit, where a hard limit would hold it at the limit itself.
TEST_F(KitJoints, SoftLimitsRestWhereTheirSpringCarriesTheLoad)
{
    struct Case
    {
        const char* name;
        void (*configure)(NxD6JointDesc&);
        float torque;   // about the twist axis, each step; else gravity loads it
        float expected; // the rest: degrees of turn, or metres below the socket
        bool linear;
    } cases[] = {
        {"twist, high end",
         [](NxD6JointDesc& d)
         {
             d.swing1Motion = d.swing2Motion = NX_D6JOINT_MOTION_LOCKED;
             d.twistMotion = NX_D6JOINT_MOTION_LIMITED;
             d.twistLimit.low.value = -0.2f;
             d.twistLimit.high = {0.2f, 0, 10, 1};
         },
         1, Degrees(0.2f + 1.0f / 10), false},
        {"twist, low end",
         [](NxD6JointDesc& d)
         {
             d.swing1Motion = d.swing2Motion = NX_D6JOINT_MOTION_LOCKED;
             d.twistMotion = NX_D6JOINT_MOTION_LIMITED;
             d.twistLimit.low = {-0.3f, 0, 20, 1};
             d.twistLimit.high.value = 0.2f;
         },
         -2, Degrees(-0.3f - 2.0f / 20), false},
        {"twist, hard",
         [](NxD6JointDesc& d)
         {
             d.swing1Motion = d.swing2Motion = NX_D6JOINT_MOTION_LOCKED;
             d.twistMotion = NX_D6JOINT_MOTION_LIMITED;
             d.twistLimit.low.value = -0.2f;
             d.twistLimit.high = {0.2f, 0, 0, 0};
         },
         1, Degrees(0.2f), false},
        {"linear radius",
         [](NxD6JointDesc& d)
         {
             d.xMotion = d.yMotion = d.zMotion = NX_D6JOINT_MOTION_LIMITED;
             d.linearLimit = {0.5f, 0, 100, 10};
         },
         0, 0.5f + kG / 100, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        NxActor* ball = Ball(0, 0, 0, 1, 0.1f);
        if (!c.linear)
            ball->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
        NxD6JointDesc desc = WorldD6(ball, NxVec3(1, 0, 0), NxVec3(0, 1, 0));
        c.configure(desc);
        NxJoint* joint = scene->createJoint(desc);
        ASSERT_NE(joint, nullptr);
        for (int i = 0; i < 600; ++i)
        {
            if (c.torque != 0)
                ball->addTorque(NxVec3(c.torque, 0, 0));
            Step(1);
        }
        if (c.linear)
        {
            EXPECT_NEAR(-ball->getGlobalPosition().y, c.expected, 0.003f);
        }
        else
        {
            const NxQuat q = ball->getGlobalOrientationQuat();
            EXPECT_NEAR(Degrees(2 * std::atan2(q.x, q.w)), c.expected, 0.3f);
        }
    }
}

// The slerp drive turns the body straight towards the drive orientation, by
// the shortest way and about one fixed axis, whatever the turn; a force
// limit bounds the torque it gives.
TEST_F(KitJoints, TheSlerpDriveTurnsStraightTowardsItsTarget)
{
    struct Case
    {
        const char* name;
        NxVec3 axis;
        float degrees;
        float forceLimit;
    } cases[] = {
        {"90 about a diagonal", NxVec3(1, 1, 1), 90, FLT_MAX},
        {"170 about swing 1", NxVec3(0, 1, 0), 170, FLT_MAX},
        {"120 about twist", NxVec3(1, 0, 0), 120, FLT_MAX},
        {"150 about swing 2 and twist", NxVec3(1, 0, -1), 150, FLT_MAX},
        {"60 about swing 2 with a force limit", NxVec3(0, 0, 1), 60, 0.1f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        NxActor* ball = Ball(0, 0, 0, 1, 0.1f);
        ball->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
        NxD6JointDesc desc = WorldD6(ball, NxVec3(1, 0, 0), NxVec3(0, 1, 0));
        desc.flags = NX_D6JOINT_SLERP_DRIVE;
        desc.slerpDrive = {NX_D6JOINT_DRIVE_POSITION, 1, 0.5f, c.forceLimit};
        const NxQuat target = AxisAngle(c.axis, c.degrees * kPi / 180);
        desc.driveOrientation = target;
        ASSERT_NE(scene->createJoint(desc), nullptr);
        const NxVec3 axis = [&]
        {
            NxVec3 a;
            TurnAngle(target, &a);
            return a;
        }();
        float worstOffAxis = 0, fastestGain = 0, lastSpeed = 0;
        for (int i = 0; i < 600; ++i)
        {
            Step(1);
            NxVec3 now(0, 0, 0);
            if (TurnAngle(ball->getGlobalOrientationQuat(), &now) > 0.02f)
                worstOffAxis = std::max(
                    worstOffAxis,
                    Degrees(std::acos(std::min(1.0f, now.x * axis.x + now.y * axis.y + now.z * axis.z))));
            const float speed = Length(ball->getAngularVelocity());
            fastestGain = std::max(fastestGain, (speed - lastSpeed) * 60);
            lastSpeed = speed;
        }
        EXPECT_LT(Degrees(TurnAngle(Times(Inverse(target), ball->getGlobalOrientationQuat()))), 1.0f)
            << "at the target";
        EXPECT_LT(worstOffAxis, 1.0f) << "turning about the target's axis all the way";
        if (c.forceLimit != FLT_MAX)
        {
            EXPECT_LT(fastestGain, c.forceLimit / 0.1f * 1.02f) << "torque within the force limit";
        }
    }
}

// Projection: a body knocked 1 m and 60 degrees off a locked joint is moved
// back after the step to the projection distance and angle; the solver alone
// leaves a fifth of the error.
TEST_F(KitJoints, ProjectionBringsABodyBackWithinItsDistanceAndAngle)
{
    struct Case
    {
        const char* name;
        NxU32 mode;
        float maxDistance, maxDegrees; // what is left after one step
        float minDistance, minDegrees;
    } cases[] = {
        {"none", NX_JPM_NONE, 0.25f, 15, 0.15f, 9},
        {"point", NX_JPM_POINT_MINDIST, 0.101f, 5.1f, 0.099f, 4.9f},
        {"linear only", NX_JPM_LINEAR_MINDIST, 0.101f, 15, 0.099f, 9},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        NxActor* ball = Ball(0, 0, 0, 1, 0.1f);
        ball->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
        NxD6JointDesc desc = WorldD6(ball, NxVec3(1, 0, 0), NxVec3(0, 1, 0));
        desc.swing1Motion = desc.swing2Motion = desc.twistMotion = NX_D6JOINT_MOTION_LOCKED;
        desc.projectionMode = c.mode;
        desc.projectionDistance = 0.1f;
        desc.projectionAngle = 5 * kPi / 180;
        ASSERT_NE(scene->createJoint(desc), nullptr);
        NxMat34 pose;
        pose.M.fromQuat(AxisAngle(NxVec3(0, 0, 1), 60 * kPi / 180));
        pose.t = NxVec3(1, 0, 0);
        ball->setGlobalPose(pose);
        Step(1);
        const float distance = Length(ball->getGlobalPosition());
        const float degrees = Degrees(TurnAngle(ball->getGlobalOrientationQuat()));
        EXPECT_LE(distance, c.maxDistance);
        EXPECT_GE(distance, c.minDistance);
        EXPECT_LE(degrees, c.maxDegrees);
        EXPECT_GE(degrees, c.minDegrees);
    }
}

// The solver extrapolation factor: one step closes all but 0.2^factor of a
// joint's error, more with a larger factor, never past it.
TEST_F(KitJoints, TheExtrapolationFactorSetsHowMuchOfAnErrorAStepCloses)
{
    for (float factor : {0.5f, 1.0f, 2.0f})
    {
        SCOPED_TRACE(factor);
        TearDown();
        SetUp();
        NxActor* ball = Ball(0, 0, 0, 1, 0.1f);
        ball->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
        NxD6JointDesc desc = WorldD6(ball, NxVec3(1, 0, 0), NxVec3(0, 1, 0));
        desc.solverExtrapolationFactor = factor;
        ASSERT_NE(scene->createJoint(desc), nullptr);
        ball->setGlobalPosition(NxVec3(0.5f, 0, 0));
        Step(1);
        const float left = ball->getGlobalPosition().x / 0.5f;
        EXPECT_NEAR(left, std::pow(0.2f, factor), 0.01f);
    }
}

// With the gear on, actor 0's turning speed about the twist axis is the gear
// ratio times actor 1's: two wheels on world hinges, one set turning.
TEST_F(KitJoints, TheGearTiesTheTwoTwistSpeedsByItsRatio)
{
    for (float ratio : {1.0f, 2.0f, -0.5f})
    {
        SCOPED_TRACE(ratio);
        TearDown();
        SetUp();
        NxActor* wheels[2] = {Ball(0, 0, 0, 1, 0.1f), Ball(0, 0, 1, 1, 0.1f)};
        for (NxActor* w : wheels)
        {
            w->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
            NxRevoluteJointDesc hinge;
            hinge.actor[0] = w;
            hinge.localAxis[0] = hinge.localAxis[1] = NxVec3(1, 0, 0);
            hinge.localNormal[0] = hinge.localNormal[1] = NxVec3(0, 1, 0);
            hinge.localAnchor[1] = w->getGlobalPosition();
            ASSERT_NE(scene->createJoint(hinge), nullptr);
        }
        NxD6JointDesc gear;
        gear.actor[0] = wheels[0];
        gear.actor[1] = wheels[1];
        gear.localAxis[0] = gear.localAxis[1] = NxVec3(1, 0, 0);
        gear.localNormal[0] = gear.localNormal[1] = NxVec3(0, 1, 0);
        gear.flags = NX_D6JOINT_GEAR_ENABLED;
        gear.gearRatio = ratio;
        ASSERT_NE(scene->createJoint(gear), nullptr);
        wheels[0]->setAngularVelocity(NxVec3(3, 0, 0));
        Step(30);
        const float w0 = wheels[0]->getAngularVelocity().x;
        const float w1 = wheels[1]->getAngularVelocity().x;
        EXPECT_GT(std::fabs(w1), 0.5f);
        EXPECT_NEAR(w0, ratio * w1, 0.01f);
    }
}
