// The kit's trigger and contact reports turned into script messages: who
// gets each message with which parameter, both sides of a collision, the
// zero step, destruction from inside a message, and runs that repeat exactly.
#include "Platform/PhysX/NxPhysics.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsReports.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/Player/DelayedCallManager.h"
#include "Tests/Runtime/Physics/Physics3DTestScene.h"
#include "Tests/Support/LogCapture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Tests build a small scene through the base fixture, step it, then compare the recorded messages,
// which read "Receiver:Message:Other". TakeMessages hands over what was recorded since the
// previous call, so it also divides one phase of a test from the next.
class ContactReportTest : public Physics3DScene
{
protected:
    // Matches the whole string and ignores order and repeats. It serves the steps where other
    // messages may arrive beside the one of interest; where order or completeness matters, the
    // tests compare the full list instead.
    bool Has(const std::vector<std::string>& messages, const std::string& message)
    {
        return std::find(messages.begin(), messages.end(), message) != messages.end();
    }
};

TEST_F(ContactReportTest, ATriggerOnABodysChildReachesBothGameObjects)
{
    Velmo::GameObject* carrier = MakeObject("Carrier", Vector3f(0, 0, 0));
    Rigidbody* body = AddBody(carrier);
    body->SetUseGravity(false);
    Velmo::GameObject* sensor = MakeObject("Sensor", Vector3f(0, 0, 0));
    sensor->GetTransform()->SetParent(carrier->GetTransform());
    AddSphere(sensor, 1, true);
    Velmo::GameObject* wall = MakeObject("Wall", Vector3f(0.5f, 0, 0));
    // The box spans x from 0 to 1, well inside the sensor's radius of 1, so the pair overlaps from
    // the first step.
    AddBox(wall, Vector3f(1, 1, 1));
    Step(1);
    const std::vector<std::string> messages = TakeMessages();
    // Order is part of the check: the trigger's own object, then the other side, then the object
    // holding the trigger's body. The wall is told about Sensor, the object with the collider, and
    // not about Carrier.
    EXPECT_EQ(messages, (std::vector<std::string>{"Sensor:OnTriggerEnter:Wall", "Wall:OnTriggerEnter:Sensor",
                                                  "Carrier:OnTriggerEnter:Wall"}));
    Step(1);
    EXPECT_TRUE(Has(TakeMessages(), "Sensor:OnTriggerStay:Wall"));
    // The box now spans 9.5 to 10.5, out of the sensor's reach, so the next step must end the
    // pair.
    wall->GetTransform()->SetPosition(Vector3f(10, 0, 0));
    Step(1);
    EXPECT_TRUE(Has(TakeMessages(), "Carrier:OnTriggerExit:Wall"));
}

TEST_F(ContactReportTest, ATriggerEnteringAnotherBodysChildTriggerTellsBothOfItsGameObjects)
{
    Velmo::GameObject* zone = MakeObject("Zone", Vector3f(0, 0, 0));
    AddBox(zone, Vector3f(2, 2, 2), true);
    Velmo::GameObject* carrier = MakeObject("Carrier", Vector3f(0, 0, 0));
    AddBody(carrier)->SetUseGravity(false);
    Velmo::GameObject* probe = MakeObject("Probe", Vector3f(0, 0, 0));
    probe->GetTransform()->SetParent(carrier->GetTransform());
    // The roles are turned round from the test above: the child's sphere is solid here and the
    // zone is the trigger.
    AddSphere(probe, 0.5f);
    Step(1);
    const std::vector<std::string> messages = TakeMessages();
    // Comparing the full list also shows that Probe gets no message of its own. The solid side is
    // told through the object that holds its body, while Zone still sees the collider's object as
    // the other party.
    EXPECT_EQ(messages,
              (std::vector<std::string>{"Zone:OnTriggerEnter:Probe", "Carrier:OnTriggerEnter:Zone"}));
}

TEST_F(ContactReportTest, ACollisionReachesBothSidesEachSeeingTheOther)
{
    Velmo::GameObject* floor = MakeObject("Floor", Vector3f(0, -0.5f, 0));
    AddBox(floor, Vector3f(10, 1, 10));
    // The floor's top lies at y = 0 and the ball's lowest point at 0.52 - 0.5 = 0.02. At 2 m/s a
    // step of 0.02 s covers 0.04 m, so contact falls within the three steps below.
    Velmo::GameObject* ball = MakeObject("Ball", Vector3f(0, 0.52f, 0));
    Rigidbody* body = AddBody(ball);
    AddSphere(ball, 0.5f);
    body->SetVelocity(Vector3f(0, -2, 0));
    Step(3);
    const std::vector<std::string> messages = TakeMessages();
    // Later steps may add further messages, so the test asks for at least two and looks at the
    // first pair. The assertion also guards the indexing that follows.
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[0], "Floor:OnCollisionEnter:Ball");
    EXPECT_EQ(messages[1], "Ball:OnCollisionEnter:Floor");
    const std::vector<CollisionReport>& seen = ContactRecorder3D::s_Collisions;
    ASSERT_GE(seen.size(), 2u);
    EXPECT_FALSE(seen[0].isSecondSide);
    EXPECT_TRUE(seen[1].isSecondSide);
    const CollisionReport& report = seen[0];
    // The floor has no Rigidbody, so its side of the report can be identified by its collider
    // alone.
    EXPECT_EQ(report.firstBody, nullptr);
    EXPECT_EQ(report.secondBody, body);
    EXPECT_EQ(report.firstCollider->GetGameObjectPtr(), floor);
    // First minus second: the static floor counts as still.
    // One report for both sides; each side's script sees it turned its way.
    EXPECT_EQ(seen[1].relativeVelocity, report.relativeVelocity);
    EXPECT_EQ(seen[1].contacts.size(), report.contacts.size());
    ASSERT_FALSE(report.contacts.empty());
    // Contact is expected at the floor's top, y = 0; the tolerance leaves room for some overlap or
    // gap. The floor is the first actor and lies below the ball, hence the negative normal checked
    // next.
    EXPECT_NEAR(report.contacts[0].point.y, 0, 0.1f);
    // The patch normal points from the second actor toward the first.
    EXPECT_LT(report.contacts[0].normal.y, 0.0f);
}

TEST_F(ContactReportTest, AZeroStepReportsButMovesNothing)
{
    Velmo::GameObject* zone = MakeObject("Zone", Vector3f(0, 0, 0));
    AddBox(zone, Vector3f(2, 2, 2), true);
    Velmo::GameObject* ball = MakeObject("Ball", Vector3f(0, 0, 0));
    // Gravity stays on for this body, so if any time passed in the step the ball would move and
    // the position check at the end would fail.
    AddBody(ball);
    AddSphere(ball, 0.5f);
    m_Manager->SimulateZeroStep();
    EXPECT_TRUE(Has(TakeMessages(), "Zone:OnTriggerEnter:Ball"));
    // The second call must report Stay and not Enter again: a zero step still advances the state
    // of a touching pair.
    m_Manager->SimulateZeroStep();
    EXPECT_TRUE(Has(TakeMessages(), "Zone:OnTriggerStay:Ball"));
    EXPECT_EQ(ball->GetTransform()->GetPosition(), Vector3f(0, 0, 0));
}

TEST_F(ContactReportTest, AnObjectDestroyedInsideOnTriggerEnterStaysTheParameterOfTheStep)
{
    Velmo::GameObject* zone = MakeObject("Zone", Vector3f(0, 0, 0));
    AddBox(zone, Vector3f(2, 2, 2), true);
    Velmo::GameObject* ball = MakeObject("Ball", Vector3f(0, 0, 0));
    AddBody(ball)->SetUseGravity(false);
    AddSphere(ball, 0.5f);
    // The ID is taken beforehand, so the later lookup doesn't depend on the object still being
    // alive.
    const InstanceID ballID = ball->GetInstanceID();
    // The hook is static and shared by the recorders, so it runs for both receivers. The name test
    // limits the destruction to Zone's message, which goes out first, while Ball's is still to
    // come.
    ContactRecorder3D::s_OnTrigger = [](ContactRecorder3D& receiver, Object* other)
    {
        if (std::string(receiver.GetGameObject().GetName()) == "Zone")
        {
            // A script's Destroy; an immediate one is refused while messages go out.
            DestroyObjectDelayed(static_cast<Velmo::Component*>(other)->GetGameObjectPtr(), 0);
            DestroyObjectWithChecks(static_cast<Velmo::Component*>(other)->GetGameObjectPtr());
        }
    };
    // The capture has to exist before the step, because the refusal is logged from inside the
    // message.
    LogCapture log;
    Step(1);
    // Static state outlives the test; left in place, the hook would run in later tests as well.
    ContactRecorder3D::s_OnTrigger = nullptr;
    EXPECT_NE(log.Text().find("Destroying GameObjects immediately is not permitted"), std::string::npos);
    EXPECT_EQ(TakeMessages(),
              (std::vector<std::string>{"Zone:OnTriggerEnter:Ball", "Ball:OnTriggerEnter:Zone"}))
        << "the ball still gets its message";
    EXPECT_NE(Object::FindLoadedObject(ballID), nullptr) << "destroyed later, not inside the step";
}

TEST_F(ContactReportTest, ASceneRunTwiceGivesIdenticalPosesAndMessages)
{
    std::vector<std::string> messages[2];
    std::vector<Vector3f> poses[2];
    for (int run = 0; run < 2; run++)
    {
        if (run == 1)
        {
            // The fixture is taken down and set up by hand so that the second run starts from a
            // new scene. The framework's own teardown then ends that second scene.
            TearDown();
            SetUp();
        }
        AddBox(MakeObject("Floor", Vector3f(0, -0.5f, 0)), Vector3f(10, 1, 10));
        AddBox(MakeObject("Zone", Vector3f(1, 0.5f, 0)), Vector3f(1, 1, 1), true);
        std::vector<Rigidbody*> bodies;
        for (int i = 0; i < 6; i++)
        {
            // Neighbours are 0.3 m apart in x, less than their own widths, and start at heights
            // from 1 m to 4.5 m. They land one after another and can hit each other, which makes
            // the result sensitive to the order of solving.
            Velmo::GameObject* go = MakeObject(("Drop" + std::to_string(i)).c_str(),
                                               Vector3f(0.3f * (float)i, 1.0f + 0.7f * (float)i, 0.1f));
            bodies.push_back(AddBody(go));
            if (i % 2 == 0)
                AddSphere(go, 0.3f);
            else
                AddBox(go, Vector3f(0.5f, 0.5f, 0.5f));
        }
        // This is 1.8 s at 0.02 s a step; an unhindered fall from 4.5 m takes a little under 1 s,
        // which leaves time for the pile to interact.
        Step(90);
        messages[run] = TakeMessages();
        for (Rigidbody* body : bodies)
            poses[run].push_back(body->GetGameObject().GetTransform()->GetPosition());
    }
    // Two empty lists would also be equal, so the run must first prove that it produced messages.
    ASSERT_GT(messages[0].size(), 10u);
    EXPECT_EQ(messages[0], messages[1]);
    EXPECT_EQ(poses[0], poses[1]);
}
} // namespace
