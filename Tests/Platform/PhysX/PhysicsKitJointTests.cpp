// The kit's joints over Bullet: descriptions it refuses, a hinged pendulum's
// period, a spring at rest, hard distance ranges, motors, breaking by force
// and by torque, and joints that let go of released actors.
#include "Platform/PhysX/NxPhysics.h"

#include <gtest/gtest.h>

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
