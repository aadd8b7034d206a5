/*
 * Keeps one shared list of events that test scripts and the replaced render and present steps
 * append to while the engine runs. Scripts go through Record, which tags the event with the name
 * of the native object behind the managed instance. The fixture empties the list on both sides of
 * a test, marks the start of a frame with an entry, and hands the list over on request, so a check
 * sees what came since the last one.
 */
#include "Tests/Runtime/Scripting/ScriptBehaviourTestFixture.h"

#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/Behaviour.h"
#include "Runtime/Player/DelayedCallManager.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Support/EngineClassesForTesting.h"

using namespace BehaviourTests;
using Velmo::GameObject;

std::vector<std::string> BehaviourTests::g_Trace;

::ScriptBehaviour* BehaviourTests::NativeOf(System::Object* self)
{
    return static_cast<::ScriptBehaviour*>(ScriptingObjectGetCachedPtr(self));
}

void BehaviourTests::Record(const std::string& event, System::Object* self)
{
    ::ScriptBehaviour* native = NativeOf(self);
    // Without a native side the entry is still kept, as in "Awake:?".
    g_Trace.push_back(event + ":" + (native != nullptr ? native->GetName() : "?"));
}

void BehaviourTests::Record(const std::string& event)
{
    g_Trace.push_back(event);
}

namespace
{
void RecordRender()
{
    g_Trace.push_back("Render");
}
void RecordPresent()
{
    g_Trace.push_back("Present");
}
} // namespace

void ScriptBehaviourTest::SetUp()
{
    ScriptTestFixture::SetUp();
    GetPlayerServices().renderCameras = &RecordRender;
    GetPlayerServices().presentGfxFrame = &RecordPresent;
    g_Trace.clear();
}

void ScriptBehaviourTest::TearDown()
{
    ScriptTestFixture::TearDown();
    // Cleared last, so events recorded during the base teardown go too.
    g_Trace.clear();
}

void ScriptBehaviourTest::RunFrame(double seconds)
{
    g_Trace.push_back("Frame");
    ScriptTestFixture::RunFrame(seconds);
}

std::vector<std::string> ScriptBehaviourTest::TakeTrace()
{
    std::vector<std::string> trace;
    trace.swap(g_Trace);
    return trace;
}
