// The wheel collider on the kit's wheel shape: no shape without a body, what
// the kit gets (scaled radius and travel, inverse mass, material 2, no
// trigger), setters that re-apply and wake, Y scale only, a parent change
// that does not move the wheel, and a four-wheel body's suspension sag.
#include "Platform/PhysX/NxPhysics.h"
#include "Platform/PhysX/NxWheelShape.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/WheelCollider.h"
#include "Tests/Runtime/Physics/Physics3DTestScene.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectStreamHelpers.h"

#include <cmath>
#include <cstring>
#include <string>

namespace
{
// Matched as a substring of each log entry, so a prefix or suffix added by the logger does not
// matter, but a change to this wording does.
constexpr char kNeedsBody[] = "WheelCollider requires an attached Rigidbody to function.";

// Shared setup for the wheel tests. The scene base supplies the objects and bodies, and the two
// helpers here differ in what they attach to: AddWheel takes any game object, even one with no
// body, while WheelOnBody builds the parent body first.
class WheelColliderTest : public Physics3DScene
{
protected:
    // A failed add is reported with its reason and returns null. EXPECT does not end the test, so
    // a caller that must not go on with null asserts on the result itself.
    WheelCollider* AddWheel(Velmo::GameObject* go)
    {
        std::string error;
        auto* wheel =
            static_cast<WheelCollider*>(AddComponent(*go, WheelCollider::kClassID, nullptr, &error));
        EXPECT_NE(wheel, nullptr) << error;
        return wheel;
    }
    // A wheel on a child of a body.
    WheelCollider* WheelOnBody(Rigidbody** bodyOut = nullptr, const Vector3f& scale = Vector3f(1, 1, 1))
    {
        // Car and wheel are placed in world space, so the wheel ends up at (1, 9.5, 2) - (0, 10,
        // 0) = (1, -0.5, 2) relative to the body. Tests that read the shape's local pose depend on
        // these two positions.
        Velmo::GameObject* car = MakeObject("Car", Vector3f(0, 10, 0));
        Rigidbody* body = AddBody(car);
        body->SetUseGravity(false);
        Velmo::GameObject* wheelObject = MakeObject("Wheel", Vector3f(1, 9.5f, 2), false);
        wheelObject->GetTransform()->SetLocalScale(scale);
        wheelObject->GetTransform()->SetParent(car->GetTransform());
        if (bodyOut != nullptr)
            *bodyOut = body;
        // The collider is added last, after scale and parent are set, so its first shape already
        // finds the body above it and sees the final scale. Added before SetParent it would have
        // no body and build nothing.
        return AddWheel(wheelObject);
    }
};
} // namespace

TEST_F(WheelColliderTest, WithoutABodyItLogsEachTimeAndBuildsNothing)
{
    Velmo::GameObject* go = MakeObject("Loose", Vector3f(0, 0, 0));
    LogCapture log;
    WheelCollider* wheel = AddWheel(go);
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->GetShape(), nullptr);
    // The count covers the whole scene, so it also catches a shape that was built but not stored
    // in the collider.
    EXPECT_EQ(GetMainPhysicsScene()->getNbStaticShapes(), 0u) << "never a static actor";
    // Adding the component may already have logged the message. Clearing here leaves just the two
    // Create calls to be counted, which shows the error is not limited to one report.
    log.Clear();
    wheel->Create(nullptr);
    wheel->Create(nullptr);
    int errors = 0;
    for (const auto& entry : log.Entries())
        errors += entry.text.find(kNeedsBody) != std::string::npos ? 1 : 0;
    EXPECT_EQ(errors, 2);
    EXPECT_EQ(wheel->GetShape(), nullptr);
}

TEST_F(WheelColliderTest, ResetAndWhatTheKitGets)
{
    Rigidbody* body = nullptr;
    WheelCollider* wheel = WheelOnBody(&body);
    wheel->Reset();
    EXPECT_EQ(wheel->GetRadius(), 1);
    EXPECT_FLOAT_EQ(wheel->GetSuspensionDistance(), 0.1f);
    EXPECT_EQ(wheel->GetMass(), 1);
    EXPECT_EQ(wheel->GetSuspensionSpring().spring, 1);
    EXPECT_EQ(wheel->GetForwardFriction().extremumValue, 20000);
    EXPECT_EQ(wheel->GetSidewaysFriction().asymptoteValue, 10000);
    EXPECT_EQ(wheel->GetSidewaysFriction().stiffnessFactor, 1);
    // Rebuilds the shape from the values Reset has just stored, so the checks below read what the
    // defaults become in the kit.
    wheel->Create(nullptr);
    NxShape* shape = wheel->GetShape();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->getType(), NX_SHAPE_WHEEL);
    EXPECT_EQ(&shape->getActor(), body->GetActor());
    EXPECT_EQ(shape->getMaterial(), 2) << "the friction-free material";
    EXPECT_EQ(shape->getWheelFlags(), unsigned(NX_WF_INPUT_LAT_SLIPVELOCITY | NX_WF_INPUT_LNG_SLIPVELOCITY));
    EXPECT_EQ(shape->getMotorTorque(), 0);
    EXPECT_EQ(shape->getBrakeTorque(), 0);
    EXPECT_EQ(shape->getSteerAngle(), 0);
    EXPECT_FALSE(shape->getFlag(NX_TRIGGER_ENABLE));
    EXPECT_EQ(shape->userData, wheel);
    // The pose is relative to the body's actor: 9.5 - 10 = -0.5 in y, with x and z unchanged
    // because the car stands at 0 in both.
    EXPECT_EQ(shape->getLocalPose().t, NxVec3(1, -0.5f, 2));
    EXPECT_EQ(shape->getLongitudalTireForceFunction().extremumValue, 20000);
    EXPECT_EQ(shape->getLateralTireForceFunction().asymptoteSlip, 2);
    EXPECT_EQ(shape->getSuspension().spring, 1);
    // A trigger setting does not stick.
    wheel->SetIsTrigger(true);
    // The shape is fetched again below, because a pointer taken before Create need not be the
    // current one.
    wheel->Create(nullptr);
    EXPECT_FALSE(wheel->GetIsTrigger());
    EXPECT_FALSE(wheel->GetShape()->getFlag(NX_TRIGGER_ENABLE));
}

TEST_F(WheelColliderTest, RadiusAndTravelScaleWithYAloneAsAbsoluteValues)
{
    // The kit values are the stored ones times the absolute Y scale, so 0.5 and 0.2 at Y scale 2
    // give 1 and 0.4. In the fourth case -0.5 * -2 is already 1, so it is the travel, 0.2 * -2 =
    // -0.4, that shows the sign being dropped. The last case shows the floor of 1e-5 that replaces
    // zero.
    struct Case
    {
        Vector3f scale;
        float radius, distance;
        float kitRadius, kitTravel;
    } cases[] = {
        {Vector3f(1, 1, 1), 0.5f, 0.2f, 0.5f, 0.2f}, {Vector3f(1, 2, 1), 0.5f, 0.2f, 1, 0.4f},
        {Vector3f(3, 1, 3), 0.5f, 0.2f, 0.5f, 0.2f}, {Vector3f(1, -2, 1), -0.5f, 0.2f, 1, 0.4f},
        {Vector3f(1, 1, 1), 0, 0, 1e-5f, 1e-5f},
    };
    for (const Case& k : cases)
    {
        WheelCollider* wheel = WheelOnBody(nullptr, k.scale);
        wheel->SetRadius(k.radius);
        wheel->SetSuspensionDistance(k.distance);
        wheel->Create(nullptr);
        ASSERT_NE(wheel->GetShape(), nullptr);
        // The tolerance is a tenth of the 1e-5 floor, so a radius of 0 handed to the kit would
        // fail the last case.
        EXPECT_NEAR(wheel->GetShape()->getRadius(), k.kitRadius, 1e-6f) << k.scale.y << " " << k.radius;
        EXPECT_NEAR(wheel->GetShape()->getSuspensionTravel(), k.kitTravel, 1e-6f) << k.scale.y;
    }
}

TEST_F(WheelColliderTest, MassZeroGivesTheLargestInverseMass)
{
    WheelCollider* wheel = WheelOnBody();
    wheel->Create(nullptr);
    ASSERT_NE(wheel->GetShape(), nullptr);
    EXPECT_FLOAT_EQ(wheel->GetShape()->getInverseWheelMass(), 1);
    // No Create follows, so the setter itself must reach the live shape: 1 / 4 = 0.25.
    wheel->SetMass(4);
    EXPECT_FLOAT_EQ(wheel->GetShape()->getInverseWheelMass(), 0.25f);
    wheel->SetMass(0);
    // The setter stores the floor and not the 0 it was given, which keeps the inverse finite: 1 /
    // 1e-5 = 100000. A negative mass ends at the same floor.
    EXPECT_FLOAT_EQ(wheel->GetMass(), 1e-5f);
    EXPECT_FLOAT_EQ(wheel->GetShape()->getInverseWheelMass(), 100000);
    wheel->SetMass(-3);
    EXPECT_FLOAT_EQ(wheel->GetMass(), 1e-5f);
    EXPECT_FLOAT_EQ(wheel->GetInverseWheelMass(), 100000);
}

TEST_F(WheelColliderTest, ScalingInYResizesInPlaceAndXOrZLeavesIt)
{
    WheelCollider* wheel = WheelOnBody();
    wheel->SetRadius(0.5f);
    wheel->SetSuspensionDistance(0.2f);
    NxShape* shape = wheel->GetShape();
    ASSERT_NE(shape, nullptr);
    Transform* transform = wheel->GetGameObject().GetTransform();
    transform->SetLocalScale(Vector3f(4, 1, 4));
    EXPECT_EQ(wheel->GetShape(), shape);
    EXPECT_FLOAT_EQ(shape->getRadius(), 0.5f);
    EXPECT_FLOAT_EQ(shape->getSuspensionTravel(), 0.2f);
    // Y goes from 1 to 3, so the radius becomes 0.5 * 3 = 1.5 and the travel 0.2 * 3 = 0.6. The
    // stored values stay unscaled, otherwise repeated scaling would accumulate.
    transform->SetLocalScale(Vector3f(4, 3, 4));
    EXPECT_EQ(wheel->GetShape(), shape) << "resized, not rebuilt";
    EXPECT_FLOAT_EQ(shape->getRadius(), 1.5f);
    EXPECT_FLOAT_EQ(shape->getSuspensionTravel(), 0.6f);
}

TEST_F(WheelColliderTest, SettersReapplyEvenEqualValuesAndWakeTheBody)
{
    Rigidbody* body = nullptr;
    WheelCollider* wheel = WheelOnBody(&body);
    NxShape* shape = wheel->GetShape();
    ASSERT_NE(shape, nullptr);
    NxActor* actor = body->GetActor();
    // Copied before the kit's curves are overwritten, as the value expected back at the end.
    const WheelFrictionCurve forward = wheel->GetForwardFriction();
    // The kit's copy changed behind the collider's back: an equal curve set
    // again puts the stored one back, and wakes the body.
    NxTireFunctionDesc other;
    other.extremumValue = 7;
    shape->setLongitudalTireForceFunction(other);
    shape->setLateralTireForceFunction(other);
    NxSpringDesc spring;
    spring.spring = 99;
    shape->setSuspension(spring);
    // Each setter but the last writes back the value it has just read, so a shortcut for equal
    // values would leave the body asleep. The centre is given a new value, which the pose check at
    // the end uses.
    struct Step
    {
        const char* name;
        void (*apply)(WheelCollider&);
    } steps[] = {
        {"forward", [](WheelCollider& w) { w.SetForwardFriction(w.GetForwardFriction()); }},
        {"sideways", [](WheelCollider& w) { w.SetSidewaysFriction(w.GetSidewaysFriction()); }},
        {"spring", [](WheelCollider& w) { w.SetSuspensionSpring(w.GetSuspensionSpring()); }},
        {"radius", [](WheelCollider& w) { w.SetRadius(w.GetRadius()); }},
        {"distance", [](WheelCollider& w) { w.SetSuspensionDistance(w.GetSuspensionDistance()); }},
        {"mass", [](WheelCollider& w) { w.SetMass(w.GetMass()); }},
        {"centre", [](WheelCollider& w) { w.SetCenter(Vector3f(0, 0.25f, 0)); }},
    };
    for (const Step& step : steps)
    {
        // Put to sleep before each setter, so that one cannot pass on the wake of the one before
        // it. The assert rules out a body that never slept.
        actor->putToSleep();
        ASSERT_TRUE(actor->isSleeping());
        step.apply(*wheel);
        EXPECT_FALSE(actor->isSleeping()) << step.name;
    }
    EXPECT_EQ(shape->getLongitudalTireForceFunction().extremumValue, forward.extremumValue);
    // The sideways curve is compared with the forward curve's value, so this holds only while both
    // curves start with the same extremum.
    EXPECT_EQ(shape->getLateralTireForceFunction().extremumValue, forward.extremumValue);
    EXPECT_EQ(shape->getSuspension().spring, wheel->GetSuspensionSpring().spring);
    // The centre's 0.25 is added to the wheel's offset from the body: -0.5 + 0.25 = -0.25.
    EXPECT_EQ(shape->getLocalPose().t, NxVec3(1, -0.25f, 2));
}

TEST_F(WheelColliderTest, MaterialsAreRefusedWithTheClassName)
{
    WheelCollider* wheel = WheelOnBody();
    LogCapture log;
    // An empty reference is enough to bring the message, so the refusal does not depend on a
    // material being passed.
    wheel->SetMaterial(PPtr<PhysicMaterial>());
    EXPECT_TRUE(
        log.Contains("Setting the Material property is not supported for Colliders of type WheelCollider."));
}

TEST_F(WheelColliderTest, ANewParentDoesNotMoveTheWheelToAnotherBody)
{
    Rigidbody* first = nullptr;
    WheelCollider* wheel = WheelOnBody(&first);
    Velmo::GameObject* other = MakeObject("Other", Vector3f(5, 0, 0));
    Rigidbody* second = AddBody(other);
    wheel->GetGameObject().GetTransform()->SetParent(other->GetTransform());
    ASSERT_NE(wheel->GetShape(), nullptr);
    EXPECT_EQ(&wheel->GetShape()->getActor(), first->GetActor());
    // Create looks for the body again, and this time finds the one above the new parent.
    wheel->Create(nullptr);
    EXPECT_EQ(&wheel->GetShape()->getActor(), second->GetActor()) << "until it is built again";
}

TEST_F(WheelColliderTest, FourWheelsSagByTheWeightOverFourSprings)
{
    // A 1000 kg box on four wheels of radius 0.4 and travel 0.5, touching a
    // floor at full extension.
    Velmo::GameObject* floor = MakeObject("Floor", Vector3f(0, -0.5f, 0), false);
    // The floor's top is at -0.5 + 0.5 = 0. A wheel at y 0.9 reaches down 0.5 + 0.4 = 0.9, just to
    // it, so the whole sag is spring compression and not free fall.
    AddBox(floor, Vector3f(100, 1, 100));
    Velmo::GameObject* car = MakeObject("Car", Vector3f(0, 1.2f, 0));
    Rigidbody* body = AddBody(car);
    AddBox(car, Vector3f(2, 0.4f, 4));
    body->SetMass(1000);
    const float k = 35000;
    std::vector<WheelCollider*> wheels;
    for (float x : {-1.0f, 1.0f})
        for (float z : {-1.5f, 1.5f})
        {
            Velmo::GameObject* go = MakeObject("Wheel", Vector3f(x, 0.9f, z), false);
            go->GetTransform()->SetParent(car->GetTransform());
            WheelCollider* wheel = AddWheel(go);
            wheel->SetRadius(0.4f);
            wheel->SetSuspensionDistance(0.5f);
            // Each wheel carries about 250 kg, for which critical damping is 2 * sqrt(35000 *
            // 250), about 5916. A damper of 6000 lets the car settle with little bounce.
            wheel->SetSuspensionSpring(JointSpring{k, 6000, 0});
            wheels.push_back(wheel);
        }
    // Adding colliders must not have changed the mass, since the expected sag is worked out from
    // 1000.
    ASSERT_FLOAT_EQ(body->GetMass(), 1000);
    Step(250);
    // 9810 / 140000 is about 0.07, so the 2% tolerance below is about 0.0014.
    const float sag = 1000 * 9.81f / (4 * k);
    for (WheelCollider* wheel : wheels)
    {
        NxWheelContactData contact;
        ASSERT_NE(wheel->GetShape()->getContact(contact), nullptr);
        // The contact position is measured along the travel and would be 0.5 at full extension. At
        // rest it is about 0.43, and the car's own height drops by the same 0.07.
        EXPECT_NEAR(0.5f - contact.contactPosition, sag, 0.02f * sag);
    }
    EXPECT_NEAR(car->GetTransform()->GetPosition().y, 1.2f - sag, 0.02f * sag);
}

TEST_F(WheelColliderTest, StoredInItsOwnOrderAndALoadedMassOfZeroGivesTheLargestInverseMass)
{
    WheelCollider* wheel = WheelOnBody();
    // The values count up from 1 in stored order: centre 1 to 3, radius 4, distance 5, spring 6 to
    // 8, mass 9, forward curve 10 to 14, sideways curve 15 to 19. A swapped or missing field then
    // shows up at its own index.
    wheel->SetCenter(Vector3f(1, 2, 3));
    wheel->SetRadius(4);
    wheel->SetSuspensionDistance(5);
    wheel->SetSuspensionSpring(JointSpring{6, 7, 8});
    wheel->SetMass(9);
    WheelFrictionCurve forward{10, 11, 12, 13, 14}, sideways{15, 16, 17, 18, 19};
    wheel->SetForwardFriction(forward);
    wheel->SetSidewaysFriction(sideways);
    StreamBytes bytes = WriteObjectToBytes(*wheel);
    // After the component's fields: nineteen floats in their order, then the
    // enabled flag and its padding; no material, no trigger flag.
    ASSERT_GE(bytes.size(), 19 * 4 + 4u);
    // Counted back from the end (4 + 76 = 80 bytes), so the length of the component's own fields
    // in front does not matter.
    const size_t first = bytes.size() - 4 - 19 * 4;
    for (int i = 0; i < 19; ++i)
    {
        float value = 0;
        std::memcpy(&value, &bytes[first + size_t(i) * 4], 4);
        EXPECT_EQ(value, float(i + 1)) << i;
    }
    EXPECT_EQ(bytes[bytes.size() - 4], 1) << "enabled";
    // The mass (the ninth float) loaded as 0.
    const float zero = 0;
    std::memcpy(&bytes[first + 8 * 4], &zero, 4);
    WheelCollider* loaded = WheelOnBody();
    // Starts as true, so the read has to clear it for the check to pass.
    bool failed = true;
    EXPECT_EQ(ReadObjectFromBytes(*loaded, bytes, &failed), bytes.size());
    EXPECT_FALSE(failed);
    // Loading keeps the raw 0, whereas SetMass(0) on a mass of 4 stored 1e-5. The floor is
    // therefore needed again when the inverse is worked out, or the kit would be given 1 / 0.
    EXPECT_EQ(loaded->GetMass(), 0);
    EXPECT_EQ(loaded->GetRadius(), 4);
    EXPECT_EQ(loaded->GetSidewaysFriction().stiffnessFactor, 19);
    loaded->Create(nullptr);
    ASSERT_NE(loaded->GetShape(), nullptr);
    EXPECT_FLOAT_EQ(loaded->GetShape()->getInverseWheelMass(), 100000);
    // Set to the same 0 it stays 0 (and the kit keeps a finite inverse).
    loaded->SetMass(0);
    EXPECT_EQ(loaded->GetMass(), 0);
    EXPECT_FLOAT_EQ(loaded->GetShape()->getInverseWheelMass(), 100000);
}
