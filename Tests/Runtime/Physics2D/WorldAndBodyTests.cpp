// The world's fixed step and interpolation, the settings, and rigid bodies:
// write-back that keeps tilt and z, interpolation and extrapolation,
// teleports, mass and inertia, the clamps of stored values.
#include "Runtime/Math/Rotation.h"
#include "Runtime/Objects/AnimatorMoveData.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Runtime/Physics2D/Physics2DTestScene.h"
#include "Tests/Support/LogCapture.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <cmath>
#include <limits>

namespace
{
// NaN compares false with every number, so a clamp made of plain less-than and greater-than tests
// can let it through. That is why settings, mass, force and material are each tried with it.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class WorldAndBodyTest : public Physics2DScene
{
};

TEST_F(WorldAndBodyTest, StoredSettingsAreClampedAndANaNTakesTheFieldsDefault)
{
    // The first three numbers go in as stored settings, the last three are what must come out
    // after the clamp.
    struct Case
    {
        const char* name;
        int velocityIterations;
        float minPenetration;
        float velocityThreshold;
        int expectedIterations;
        float expectedMinPenetration;
        float expectedThreshold;
    };
    // Each row strays in one field from 8, 0.01 and 1, so a failure points at a single rule.
    // Out-of-range values go to the nearest bound (radius 5 becomes 1, radius 0 becomes 0.0001),
    // while a NaN has no nearest bound and takes the default 0.01 or 1.
    const Case cases[] = {
        {"iterations 0", 0, 0.01f, 1, 1, 0.01f, 1},
        {"negative iterations", -4, 0.01f, 1, 1, 0.01f, 1},
        {"skin radius 5", 8, 5, 1, 8, 1, 1},
        {"skin radius 0", 8, 0, 1, 8, 0.0001f, 1},
        {"NaN skin radius", 8, kNaN, 1, 8, 0.01f, 1},
        {"NaN threshold", 8, 0.01f, kNaN, 8, 0.01f, 1},
        {"huge threshold", 8, 0.01f, 5e6f, 8, 0.01f, 1000000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Settings->SetVelocityIterations(c.velocityIterations);
        m_Settings->SetMinPenetrationForPenalty(c.minPenetration);
        m_Settings->SetVelocityThreshold(c.velocityThreshold);
        m_Settings->CheckConsistency();
        // The clamp runs before the hand-over, so the tuning values read below must be the clamped
        // ones: a stored threshold of 5e6 arrives as 1000000.
        m_Settings->ApplyToBox2D();
        EXPECT_EQ(m_Settings->GetVelocityIterations(), c.expectedIterations);
        EXPECT_EQ(m_Settings->GetMinPenetrationForPenalty(), c.expectedMinPenetration);
        EXPECT_EQ(GetPhysics2DTuning().polygonRadius, c.expectedMinPenetration);
        EXPECT_EQ(GetPhysics2DTuning().velocityThreshold, c.expectedThreshold);
    }
    // The setting is in degrees and the tuning in radians: 360 degrees is 2 pi, or 6.2831855 as a
    // float, with no step length multiplied in.
    m_Settings->SetMaxRotationSpeed(360);
    m_Settings->ApplyToBox2D();
    EXPECT_EQ(GetPhysics2DTuning().maxRotation, 6.2831855f);
    // The square is kept as a second value, so a change to the limit has to update both.
    EXPECT_EQ(GetPhysics2DTuning().maxRotationSquared, 6.2831855f * 6.2831855f);
}

TEST_F(WorldAndBodyTest, TheSkinRadiusAndVelocityThresholdReachEveryShapeAndFixture)
{
    // The settings are in place before the box exists, so this covers fixtures built afterwards
    // and says nothing about ones already there.
    m_Settings->SetMinPenetrationForPenalty(0.05f);
    m_Settings->SetVelocityThreshold(3);
    m_Settings->ApplyToBox2D();
    Velmo::GameObject* go = MakeBoxObject("box", Vector3f(0, 0, 0), kDynamicBody);
    const std::vector<b2Fixture*>& fixtures = go->QueryComponent<BoxCollider2D>()->GetFixtures();
    // An ASSERT rather than an EXPECT, because the lines below index the first fixture.
    ASSERT_EQ(fixtures.size(), 1u);
    EXPECT_EQ(fixtures[0]->GetShape()->m_radius, 0.05f);
    EXPECT_EQ(fixtures[0]->GetRestitutionThreshold(), 3.0f);
}

TEST_F(WorldAndBodyTest, LayerCollisionMatrixQueriesOutOfRangeLogAndCollide)
{
    // Strides of 7 and 5 sample 35 of the layer pairs, with a below, above and equal to b.
    for (int a = 0; a < 32; a += 7)
        for (int b = 0; b < 32; b += 5)
            EXPECT_FALSE(m_Settings->GetIgnoreLayerCollision(a, b))
                << "a fresh matrix makes every layer collide";
    // One pair is just past the upper end in the second place, the other just below the lower end
    // in the first, so both arguments and both ends are tried.
    for (auto layers : {std::pair<int, int>(3, 32), std::pair<int, int>(-1, 0)})
    {
        // A new capture for each pair, so the first pair's message can't satisfy the check for the
        // second.
        LogCapture log;
        EXPECT_FALSE(m_Settings->GetIgnoreLayerCollision(layers.first, layers.second));
        EXPECT_TRUE(log.Contains("Failed GetIgnoreLayerCollision : layer numbers must be between 0 and 31"))
            << log.Text();
    }
}

TEST_F(WorldAndBodyTest, TurningGravityOnWakesSleepingBodiesThatFeelIt)
{
    // Gravity starts at zero so that the last SetGravity below is a real change from off to on.
    m_Settings->SetGravity(Vector2f(0, 0));
    Rigidbody2D* felt = MakeBoxObject("felt", Vector3f(0, 0, 0), kDynamicBody)->QueryComponent<Rigidbody2D>();
    Rigidbody2D* floating =
        MakeBoxObject("floating", Vector3f(5, 0, 0), kDynamicBody)->QueryComponent<Rigidbody2D>();
    // With scale 0 gravity has no effect on this body, so waking it would gain nothing; it is the
    // control for the body that does feel gravity.
    floating->SetGravityScale(0);
    // Both are put to sleep by hand, which makes any later waking the work of SetGravity alone, as
    // no step runs in this test.
    felt->GetBody()->SetAwake(false);
    floating->GetBody()->SetAwake(false);
    m_Settings->SetGravity(Vector2f(0, 0));
    EXPECT_FALSE(felt->GetBody()->IsAwake()) << "zero gravity wakes nobody";
    m_Settings->SetGravity(Vector2f(0, -9.81f));
    EXPECT_TRUE(felt->GetBody()->IsAwake());
    EXPECT_FALSE(floating->GetBody()->IsAwake());
}

TEST_F(WorldAndBodyTest, WriteBackKeepsTheTiltAndTheZAndReplacesOnlyTheTwist)
{
    // Without gravity the velocities set below are the sole cause of motion, and the end position
    // can be worked out by hand.
    m_Settings->SetGravity(Vector2f(0, 0));
    Velmo::GameObject* go = MakeBoxObject("spinner", Vector3f(1, 2, 5), kDynamicBody);
    Transform* transform = go->GetTransform();
    // A turn about x can't be expressed by a 2D body, which knows a single angle about z; the
    // write-back has to carry it over from the transform.
    const Quaternionf tilt = EulerToQuaternion(Vector3f(0.5f, 0, 0));
    transform->SetLocalRotation(tilt);
    Rigidbody2D* rb = go->QueryComponent<Rigidbody2D>();
    rb->GetBody()->SetAngularVelocity(1.0f);
    rb->GetBody()->SetLinearVelocity(b2Vec2(1, 0));
    // Ten steps of 0.02 s at 1 unit/s move x from 1 to 1.2.
    Step(10);
    const Vector3f p = transform->GetPosition();
    EXPECT_EQ(p.z, 5.0f) << "z never changes";
    EXPECT_NEAR(p.x, 1.2f, 1e-4f);
    const Quaternionf q = transform->GetRotation();
    // The rotation is twist times tilt. With twist angle a and tilt t, z is sin(a/2)cos(t/2) and w
    // is cos(a/2)cos(t/2), so the tilt cancels in z / w and twice the arctangent is a.
    EXPECT_NEAR(2 * std::atan2(q.z, q.w), rb->GetBody()->GetAngle(), 1e-4f);
    // Undoing the twist gives back the tilt.
    const Quaternionf untwisted =
        Quaternionf(0, 0, -std::sin(rb->GetBody()->GetAngle() / 2), std::cos(rb->GetBody()->GetAngle() / 2)) *
        q;
    // A quaternion and its negative are the same rotation, so the absolute dot product is
    // compared; 1 means equal.
    EXPECT_NEAR(std::fabs(Dot(untwisted, tilt)), 1.0f, 1e-4f);
}

TEST_F(WorldAndBodyTest, AFallingBodyLandsOnAStaticColliderAndFallsAsleep)
{
    // One unit high and centred at -0.5, the floor has its top at y 0, so a unit box comes to rest
    // with its centre near 0.5.
    MakeBoxObject("floor", Vector3f(0, -0.5f, 0), kStaticBody, Vector2f(10, 1));
    Velmo::GameObject* box = MakeBoxObject("box", Vector3f(0, 3, 0), kDynamicBody);
    // 200 steps are 4 s. The fall of 2.5 units takes about 0.7 s, and the rest is time to settle
    // and fall asleep.
    Step(200);
    EXPECT_NEAR(box->GetTransform()->GetPosition().y, 0.5f, 0.03f);
    Rigidbody2D* rb = box->QueryComponent<Rigidbody2D>();
    EXPECT_FALSE(rb->GetBody()->IsAwake());
    // Asleep, it is no longer written; moving it teleports the body.
    box->GetTransform()->SetPosition(Vector3f(4, 3, 0));
    // No step runs between the transform's change and this check: the teleport reaches the body at
    // once and wakes it, otherwise it would hang asleep in the air.
    EXPECT_EQ(rb->GetBody()->GetPosition(), b2Vec2(4, 3));
    EXPECT_TRUE(rb->GetBody()->IsAwake());
}

TEST_F(WorldAndBodyTest, MassComesFromTheComponentAndInertiaIsScaledToIt)
{
    m_Settings->SetGravity(Vector2f(0, 0));
    struct Case
    {
        const char* name;
        float mass;
        Vector2f size;
        bool fixedAngle;
        float expectedInertia;
    };
    // A w x h box has inertia (w^2 + h^2) / 12 per unit of mass about its
    // centre.
    const Case cases[] = {
        {"unit box, mass 2", 2, Vector2f(1, 1), false, 2 * 2.0f / 12},
        {"wide box, mass 2", 2, Vector2f(4, 1), false, 2 * 17.0f / 12},
        {"unit box, mass 0.5", 0.5f, Vector2f(1, 1), false, 0.5f * 2.0f / 12},
        {"fixed angle", 2, Vector2f(1, 1), true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Velmo::GameObject* go = MakeObject("body", Vector3f(3, 0, 0));
        Rigidbody2D* rb = AddBody(go, kDynamicBody);
        rb->SetMass(c.mass);
        rb->SetFixedAngle(c.fixedAngle);
        // This comes after the fields are set and before the box is added, so the values read
        // below reflect the stored mass and fixed angle together with the shape.
        rb->AwakeAfterLoad(0);
        AddBox(go, c.size);
        // The mass is the component's and does not grow with the area: the 4 x 1 box still weighs
        // 2. Its inertia is then 2 * (16 + 1) / 12, about 2.83.
        EXPECT_NEAR(rb->GetBody()->GetMass(), c.mass, 1e-5f);
        EXPECT_NEAR(rb->GetBody()->GetInertia(), c.expectedInertia, 1e-4f);
        // Every case builds its body at the same place, so the old one has to go before the next
        // is made.
        DestroyGameObject(go);
    }

    // Edge shapes have no area: inertia 1.
    Velmo::GameObject* edgeBody = MakeObject("edges", Vector3f(0, 0, 0));
    Rigidbody2D* rb = AddBody(edgeBody, kDynamicBody);
    std::string error;
    // No points are set, so the collider keeps the ones it starts with.
    AddComponent(*edgeBody, EdgeCollider2D::kClassID, nullptr, &error);
    EXPECT_EQ(rb->GetBody()->GetMass(), 1.0f);
    EXPECT_EQ(rb->GetBody()->GetInertia(), 1.0f);

    // A trigger child adds no mass and does not move the centre.
    Velmo::GameObject* body = MakeObject("solid", Vector3f(10, 0, 0));
    Rigidbody2D* solid = AddBody(body, kDynamicBody);
    AddBox(body, Vector2f(1, 1));
    // Centre and inertia are taken before the child exists, to be compared exactly afterwards.
    const b2Vec2 centre = solid->GetBody()->GetWorldCenter();
    const float inertia = solid->GetBody()->GetInertia();
    Velmo::GameObject* child = MakeObject("sensor", Vector3f(13, 0, 0));
    // The child is parented before it gets its collider, so the box is created with the parent's
    // body already above it.
    child->GetTransform()->SetParent(body->GetTransform());
    AddBox(child, Vector2f(3, 3), true);
    EXPECT_EQ(solid->GetBody()->GetFixtureList()->GetBody(), solid->GetBody());
    int fixtures = 0;
    // Two are expected: the body's own box and the child's trigger.
    for (b2Fixture* f = solid->GetBody()->GetFixtureList(); f != nullptr; f = f->GetNext())
        fixtures++;
    EXPECT_EQ(fixtures, 2) << "the child's trigger hangs on the parent's body";
    // A 3 x 3 box three units to the side would pull the centre towards it and raise the inertia
    // if it counted, so exact equality shows that it was left out.
    EXPECT_EQ(solid->GetBody()->GetWorldCenter(), centre);
    EXPECT_EQ(solid->GetBody()->GetInertia(), inertia);
    EXPECT_EQ(solid->GetBody()->GetMass(), 1.0f);
}

TEST_F(WorldAndBodyTest, StoredEnumerationsOutOfRangeTakeTheirDefaults)
{
    Velmo::GameObject* go = MakeObject("body", Vector3f(0, 0, 0));
    Rigidbody2D* rb = AddBody(go, kDynamicBody);
    // None of 7, 9 and 3 is a mode of its field. The defaults are not all zero: the sleeping mode
    // goes back to 1, so a blanket reset to 0 would be wrong.
    rb->SetInterpolate(7);
    rb->SetSleepingModeField(9);
    rb->SetCollisionDetection(3);
    rb->SetMass(kNaN);
    rb->CheckConsistency();
    EXPECT_EQ(rb->GetInterpolate(), 0);
    EXPECT_EQ(rb->GetSleepingMode(), 1);
    EXPECT_EQ(rb->GetCollisionDetection(), 0);
    EXPECT_EQ(rb->GetMass(), 1.0f);
}

TEST_F(WorldAndBodyTest, ForcesMoveOnlyDynamicBodiesAndWakeThem)
{
    m_Settings->SetGravity(Vector2f(0, 0));
    Rigidbody2D* kinematic =
        MakeBoxObject("k", Vector3f(0, 0, 0), kKinematicBody)->QueryComponent<Rigidbody2D>();
    kinematic->AddForce(Vector2f(100, 0), kForceMode2DImpulse);
    EXPECT_EQ(kinematic->GetVelocity(), Vector2f(0, 0));
    Velmo::GameObject* go = MakeObject("d", Vector3f(5, 0, 0));
    Rigidbody2D* dynamic = AddBody(go, kDynamicBody);
    dynamic->SetMass(2);
    dynamic->AwakeAfterLoad(0);
    AddBox(go, Vector2f(1, 1));
    // Asleep beforehand, so that being awake below can be put down to AddForce.
    dynamic->GetBody()->SetAwake(false);
    dynamic->AddForce(Vector2f(4, 0), kForceMode2DImpulse);
    EXPECT_TRUE(dynamic->GetBody()->IsAwake());
    EXPECT_EQ(dynamic->GetVelocity(), Vector2f(2, 0)) << "impulse / mass";
    // A non-finite force is ignored rather than poisoning the world.
    dynamic->AddForce(Vector2f(kNaN, 0), kForceMode2DForce);
    // A force acts on the position through a step, so a NaN that got in would show up here and not
    // before.
    Step();
    EXPECT_TRUE(std::isfinite(dynamic->GetBody()->GetPosition().x));
    // Without a body (inactive) nothing happens.
    go->SetActive(false);
    // Deactivating the object destroys the Box2D body while the component lives on. Its calls must
    // cope with the null body, and the velocity reads as zero instead of the earlier 2.
    EXPECT_EQ(dynamic->GetBody(), nullptr);
    dynamic->AddForce(Vector2f(4, 0), kForceMode2DImpulse);
    EXPECT_EQ(dynamic->GetVelocity(), Vector2f(0, 0));
}

TEST_F(WorldAndBodyTest, SleepingModeTwoCreatesTheBodyAsleep)
{
    Velmo::GameObject* go = MakeObject("sleeper", Vector3f(0, 0, 0));
    // The object is inactive while the component is set up, so the body is created on activation,
    // when mode 2 is already stored.
    go->SetActive(false);
    Rigidbody2D* rb = AddBody(go, kDynamicBody);
    rb->SetSleepingModeField(2);
    go->SetActive(true);
    ASSERT_NE(rb->GetBody(), nullptr);
    EXPECT_FALSE(rb->GetBody()->IsAwake());
}

TEST_F(WorldAndBodyTest, RemovingTheRigidBodyLeavesItsCollidersOnTheGroundWithoutExitMessages)
{
    MakeBoxObject("tile", Vector3f(0, 0, 0), kStaticBody, Vector2f(1, 1), true);
    Velmo::GameObject* go = MakeBoxObject("mover", Vector3f(0, 0, 0), kKinematicBody);
    Step();
    // One overlap gives two messages. Taking them also empties the list, which the check at the
    // end relies on.
    EXPECT_EQ(TakeMessages().size(), 2u);
    Rigidbody2D* rb = go->QueryComponent<Rigidbody2D>();
    DestroyObjectWithChecks(rb);
    BoxCollider2D* box = go->QueryComponent<BoxCollider2D>();
    // Read after the rigid body is destroyed: the collider must have one fixture again, now on the
    // shared ground body.
    ASSERT_EQ(box->GetFixtures().size(), 1u);
    EXPECT_EQ(box->GetFixtures()[0]->GetBody(), GetPhysics2DGroundBody());
    EXPECT_EQ(box->GetAttachedRigidbody(), nullptr);
    Step();
    // Box2D makes no contacts between fixtures of the same body, so the overlap that remains is
    // not reported as a new touch either.
    EXPECT_TRUE(TakeMessages().empty()) << "two colliders on the ground never touch, and no exit is sent";
}

// A fake clock for the time manager: frames at chosen times.
double g_Now = 0;
// The time manager takes a plain function pointer, which can't carry state, so the time sits in a
// global that tests set.
double Now()
{
    return g_Now;
}

// Drives one frame as the player loop does: time, fixed steps,
// interpolation.
void Frame(TimeManager& time)
{
    // Update has to come first, because it moves the time that the fixed steps then catch up with.
    // The loop may run no step at all, as in the third frame of the test below.
    time.Update();
    while (time.AdvanceFixedStep())
        GetPhysics2DManager()->FixedUpdate();
    // Drawing comes after the last step, so it works from the newest pose.
    GetPhysics2DManager()->Interpolate();
}

TEST_F(WorldAndBodyTest, InterpolationDrawsHalfWayAndExtrapolationRunsAhead)
{
    m_Settings->SetGravity(Vector2f(0, 0));
    struct Case
    {
        const char* name;
        uint8_t mode;
        float expectedX;
    };
    // Fixed steps of 0.02 s at 10 units/s: poses 0.2 apart; the frame is
    // drawn 0.01 s after the latest step.
    const Case cases[] = {
        {"none", kInterpolation2DNone, 0.4f},
        {"interpolate", kInterpolation2DInterpolate, 0.3f},
        {"extrapolate", kInterpolation2DExtrapolate, 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The clock goes back to 0 before the manager is made, so each mode sees the same frames.
        g_Now = 0;
        TimeManager* time = new TimeManager(&Now);
        Velmo::GameObject* go = MakeObject("ball", Vector3f(0, 0, 7));
        Rigidbody2D* rb = AddBody(go, kDynamicBody);
        rb->SetInterpolate(c.mode);
        AddBox(go, Vector2f(0.1f, 0.1f));
        rb->GetBody()->SetLinearVelocity(b2Vec2(10, 0));
        // The clock stands still for these two frames, yet each runs one step, giving the poses
        // 0.2 and 0.4 that the third frame draws from.
        Frame(*time); // the first frame's step at time 0: x 0.2
        Frame(*time); // 0.02: x 0.4
        g_Now = 0.01;
        Frame(*time); // 0.03: no step
        const Vector3f p = go->GetTransform()->GetPosition();
        // The frame is half a step past the pose at 0.4. Interpolation draws midway between the
        // last two poses, (0.2 + 0.4) / 2 = 0.3; extrapolation runs on at the velocity, 0.4 + 10 *
        // 0.01 = 0.5; without either the pose stays at 0.4.
        EXPECT_NEAR(p.x, c.expectedX, 1e-4f);
        EXPECT_EQ(p.z, 7.0f);
        // Writing back what interpolation drew does not teleport the body.
        const b2Vec2 before = rb->GetBody()->GetPosition();
        go->GetTransform()->SetPosition(p);
        if (c.mode == kInterpolation2DInterpolate)
        {
            // The drawn 0.3 differs from the body's own 0.4, so a write taken for a teleport would
            // pull the body back by 0.1.
            EXPECT_EQ(rb->GetBody()->GetPosition(), before);
        }
        DestroyGameObject(go);
        delete time;
    }
}

// Root motion reaches the 2D body through "OnAnimatorMoveBuiltin": with
// gravity weight 1 the body keeps its own fall and gravity; with 0 the
// animation's vertical motion (none here) replaces the fall and a force
// cancels gravity, so the body hangs still through the next step. A
// kinematic body moves by the delta and turns to the motion's angle; a
// record another component consumed is left alone.
TEST_F(WorldAndBodyTest, RootMotionDrivesA2DBodyWithGravityByItsWeight)
{
    struct Case
    {
        float weight;
        float vyAfterMove, vyAfterStep;
    };
    // The speed gravity adds in one fixed step, -0.1962, so with weight 1 the fall goes from -3 to
    // -3.1962.
    const float g = -9.81f * 0.02f;
    const Case cases[] = {{1, -3, -3 + g}, {0, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "gravity weight " << c.weight);
        Velmo::GameObject* go = MakeObject("walker", Vector3f(0, 0, 0));
        Rigidbody2D* rb = AddBody(go, kDynamicBody);
        AddBox(go, Vector2f(1, 1));
        rb->GetBody()->SetLinearVelocity(b2Vec2(0, -3));
        OnAnimatorMoveData move{Vector3f(0, 0, 0), Quaternionf::Identity(), c.weight, false};
        MessageData data;
        // The message carries a pointer to the record, so the receiver's mark in handled can be
        // read here afterwards.
        data.SetData<OnAnimatorMoveData*>(&move, kMessageParameterAnimatorMove);
        go->SendMessage(kOnAnimatorMoveBuiltin, data);
        EXPECT_TRUE(move.handled);
        EXPECT_FLOAT_EQ(rb->GetBody()->GetLinearVelocity().y, c.vyAfterMove);
        Step();
        // With weight 0 the speed must still be 0 after a whole step, which shows that gravity was
        // cancelled and not merely that the fall was stopped once.
        EXPECT_NEAR(rb->GetBody()->GetLinearVelocity().y, c.vyAfterStep, 1e-4f);
        DestroyGameObject(go);
    }

    Velmo::GameObject* go = MakeObject("platform", Vector3f(1, 2, 0));
    Rigidbody2D* rb = AddBody(go, kKinematicBody);
    AddBox(go, Vector2f(1, 1));
    const float half = std::sqrt(0.5f);
    // Sine and cosine of 45 degrees, the half angle, make a turn of 90 degrees about z.
    OnAnimatorMoveData turn{Vector3f(0.5f, -0.25f, 0), Quaternionf(0, 0, half, half), 1, false};
    MessageData data;
    data.SetData<OnAnimatorMoveData*>(&turn, kMessageParameterAnimatorMove);
    go->SendMessage(kOnAnimatorMoveBuiltin, data);
    EXPECT_TRUE(turn.handled);
    // The delta is added to the start, 1 + 0.5 and 2 - 0.25, and is visible without a step.
    EXPECT_FLOAT_EQ(rb->GetBody()->GetPosition().x, 1.5f);
    EXPECT_FLOAT_EQ(rb->GetBody()->GetPosition().y, 1.75f);
    EXPECT_NEAR(rb->GetBody()->GetAngle(), 3.1415927f / 2, 1e-5f) << "a quarter turn about z";

    // The record starts out as handled, as if another component had taken it first; a body that
    // ignored the flag would move to 6.5.
    OnAnimatorMoveData taken{Vector3f(5, 5, 0), Quaternionf::Identity(), 1, true};
    data.SetData<OnAnimatorMoveData*>(&taken, kMessageParameterAnimatorMove);
    go->SendMessage(kOnAnimatorMoveBuiltin, data);
    EXPECT_FLOAT_EQ(rb->GetBody()->GetPosition().x, 1.5f) << "consumed elsewhere";
}

// A shape reaching absurdly far from its body (damaged or mistaken content)
// made Box2D's time-of-impact check abort the player once something fell
// on it. Such a shape gets no fixture and an error naming its object; the
// world steps on.
TEST_F(WorldAndBodyTest, ShapesReachingBeyondAMillionUnitsCollideWithNothing)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough, since the lambdas below capture nothing.
        void (*make)(Velmo::GameObject& go);
    };
    const Case cases[] = {
        {"edge",
         [](Velmo::GameObject& go)
         {
             std::string error;
             auto* edge =
                 static_cast<EdgeCollider2D*>(AddComponent(go, EdgeCollider2D::kClassID, nullptr, &error));
             const Vector2f points[2] = {{-1e20f, 0}, {1e20f, 0}};
             edge->SetPoints(points, 2);
         }},
        {"box",
         [](Velmo::GameObject& go)
         {
             std::string error;
             auto* box =
                 static_cast<BoxCollider2D*>(AddComponent(go, BoxCollider2D::kClassID, nullptr, &error));
             // The width counts from the centre, so this box reaches 2e20 to either side.
             box->SetSize(Vector2f(4e20f, 1));
         }},
        {"circle",
         [](Velmo::GameObject& go)
         {
             std::string error;
             auto* circle = static_cast<CircleCollider2D*>(
                 AddComponent(go, CircleCollider2D::kClassID, nullptr, &error));
             // Here the size stays ordinary and the offset alone carries the shape too far, so a
             // check of sizes would not be enough.
             circle->SetCenter(Vector2f(3e20f, 0));
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The capture starts before the shape is made, because the error is logged while the
        // collider is being built.
        LogCapture log;
        Velmo::GameObject* ground = MakeObject("far ground", Vector3f(0, 0, 0));
        c.make(*ground);
        EXPECT_TRUE(
            log.Contains("The 2D collider on 'far ground' has a shape reaching more than 1000000 units"))
            << log.Text();
        Velmo::GameObject* box = MakeBoxObject("box", Vector3f(0, 3, 0), kDynamicBody);
        b2Body* body = box->QueryComponent<Rigidbody2D>()->GetBody();
        // A bullet at 50 units/s covers a whole unit per step, which sends the box through Box2D's
        // continuous collision.
        body->SetBullet(true);
        body->SetLinearVelocity(b2Vec2(0, -50));
        // 30 steps are 0.6 s, at least 30 units of fall, so without a landing the box ends far
        // below -10.
        Step(30);
        EXPECT_LT(body->GetPosition().y, -10.0f) << "nothing to land on";
        DestroyGameObject(box);
        DestroyGameObject(ground);
    }
}

TEST_F(WorldAndBodyTest, AMaterialsValuesReachFixturesAtTheirNextBuild)
{
    PhysicsMaterial2D* ice = Object::Produce<PhysicsMaterial2D>(kMemBaseObject);
    ice->Reset();
    ice->SetFriction(0.05f);
    ice->SetBounciness(0.5f);
    Velmo::GameObject* go = MakeBoxObject("box", Vector3f(0, 0, 0), kDynamicBody);
    BoxCollider2D* box = go->QueryComponent<BoxCollider2D>();
    // The friction of a collider without a material.
    EXPECT_EQ(box->GetFixtures()[0]->GetFriction(), 0.4f);
    box->SetMaterial(PPtr<PhysicsMaterial2D>(ice));
    EXPECT_EQ(box->GetFixtures()[0]->GetFriction(), 0.4f) << "existing fixtures keep their values";
    // A new size rebuilds the fixture, and the rebuild is what picks up the material set before.
    box->SetSize(Vector2f(2, 2));
    EXPECT_EQ(box->GetFixtures()[0]->GetFriction(), 0.05f);
    EXPECT_EQ(box->GetFixtures()[0]->GetRestitution(), 0.5f);
    // The two bad values are treated differently: the NaN friction takes the default 0.4, while
    // the negative bounciness is clamped to 0.
    ice->SetFriction(kNaN);
    ice->SetBounciness(-3);
    ice->CheckConsistency();
    EXPECT_EQ(ice->GetFriction(), 0.4f);
    EXPECT_EQ(ice->GetBounciness(), 0.0f);
}
} // namespace
