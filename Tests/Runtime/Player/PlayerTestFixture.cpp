/*
 * Builds a small engine for each player test, takes it down again, and records what the engine
 * called and in which order. TraceBehaviour joins three manager lists and appends to g_Trace on
 * each update call, while the message handlers append application messages to the same vector, so
 * the order between both kinds can be checked. Time comes only from s_Now, through FakeClock.
 * SetUp registers the classes before a test produces objects, and TearDown deletes the objects
 * before it cleans up the classes.
 */
#include "Tests/Runtime/Player/PlayerTestFixture.h"

#include "Runtime/Input/InputPlayerSteps.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/DelayedCallManager.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/TestGameObjects.h"

using Velmo::GameObject;

std::vector<std::string> g_Trace;
double PlayerTest::s_Now = 0.0;

namespace
{
double FakeClock()
{
    return PlayerTest::s_Now;
}

// N picks the name in kNames, so it must match the message the handler is installed for. The cast
// is unchecked and relies on the handler being installed for TraceBehaviour's class ID only.
template <int N> void RecordApplicationMessage(Object* receiver, int, MessageData& data)
{
    static const char* const kNames[] = {"OnApplicationPause", "OnApplicationFocus", "OnApplicationQuit"};
    std::string text = std::string(kNames[N]) + ":" + static_cast<TraceBehaviour*>(receiver)->m_Label;
    // Pause and focus carry a bool and give "OnApplicationPause:a:true"; quit is installed with
    // parameter type 0 and gives "OnApplicationQuit:a".
    if (data.type == kMessageParameterBool)
        text += data.GetData<bool>() ? ":true" : ":false";
    g_Trace.push_back(text);
}

void InstallTraceHandlers()
{
    InstallMessageHandler(TraceBehaviour::kClassID, kOnApplicationPause, &RecordApplicationMessage<0>,
                          kMessageParameterBool);
    InstallMessageHandler(TraceBehaviour::kClassID, kOnApplicationFocus, &RecordApplicationMessage<1>,
                          kMessageParameterBool);
    InstallMessageHandler(TraceBehaviour::kClassID, kOnApplicationQuit, &RecordApplicationMessage<2>, 0);
}
} // namespace

TraceBehaviour::TraceBehaviour(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_UpdateNode(this), m_FixedUpdateNode(this), m_LateUpdateNode(this)
{
}

void TraceBehaviour::Update()
{
    g_Trace.push_back("Update:" + m_Label);
    // Calling an empty std::function throws, so a hook that was not set is passed over.
    if (onUpdate)
        onUpdate(*this);
}

void TraceBehaviour::FixedUpdate()
{
    g_Trace.push_back("FixedUpdate:" + m_Label);
    if (onFixedUpdate)
        onFixedUpdate(*this);
}

void TraceBehaviour::LateUpdate()
{
    g_Trace.push_back("LateUpdate:" + m_Label);
    if (onLateUpdate)
        onLateUpdate(*this);
}

void TraceBehaviour::AddToManager()
{
    m_AddCount++;
    // Each list gets its own node, which lets one behaviour sit in three lists at once under the
    // same queue index.
    GetBehaviourManager()->AddBehaviour(m_UpdateNode, m_QueueIndex);
    GetFixedBehaviourManager()->AddBehaviour(m_FixedUpdateNode, m_QueueIndex);
    GetLateBehaviourManager()->AddBehaviour(m_LateUpdateNode, m_QueueIndex);
}

void TraceBehaviour::RemoveFromManager()
{
    m_RemoveCount++;
    GetBehaviourManager()->RemoveBehaviour(m_UpdateNode);
    GetFixedBehaviourManager()->RemoveBehaviour(m_FixedUpdateNode);
    GetLateBehaviourManager()->RemoveBehaviour(m_LateUpdateNode);
}

void PlayerTest::SetUp()
{
    StartEngineClasses([] { TraceBehaviour::PreRegister(&InstallTraceHandlers); });

    GetPlayerServices() = PlayerServices{};
    RegisterInput(GetPlayerServices());
    GetPlayerLoopCallbacks() = PlayerLoopCallbacks{};
    ResetPlayerStateForTesting();
    // The clock goes back to 0 before the time manager is built, because the manager counts real
    // time from its construction.
    s_Now = 0.0;
    m_Time = new TimeManager(&FakeClock);
    m_DelayedCalls = new DelayedCallManager();
    g_Trace.clear();
}

void PlayerTest::TearDown()
{
    delete m_DelayedCalls;
    delete m_Time;
    std::vector<Object*> objects;
    Object::FindObjectsOfType(kClassIDObject, &objects);
    for (Object* object : objects)
        Object::Delete(object);
    Object::CleanupAllClasses();
    ClearComponentRequirementTables();
    GetPlayerServices() = PlayerServices{};
    GetPlayerLoopCallbacks() = PlayerLoopCallbacks{};
    ResetPlayerStateForTesting();
    g_Trace.clear();
}

GameObject* PlayerTest::MakeGameObject(const char* name, bool active)
{
    return MakeTestGameObject(name, active);
}

TraceBehaviour* PlayerTest::MakeBehaviour(const char* label, int queueIndex, bool active)
{
    GameObject* go = MakeGameObject(label, active);
    // The index must be known before the behaviour is awakened (and added).
    TraceBehaviour* behaviour = Object::Produce<TraceBehaviour>(kMemBaseObjectId);
    behaviour->m_Label = label;
    behaviour->m_QueueIndex = queueIndex;
    behaviour->Reset();
    go->AddComponentToList(behaviour); // awakes it
    return behaviour;
}

std::vector<std::string> PlayerTest::TakeTrace()
{
    std::vector<std::string> trace;
    // Swapping with an empty vector hands over the trace and clears the global in one step.
    trace.swap(g_Trace);
    return trace;
}
