#pragma once
// Shared by the script-behaviour, message and coroutine tests: a small engine
// assembly ("BehaviourTestsEngine": Object, Component, Behaviour,
// ScriptBehaviour with its coroutine members, the yield instructions and
// Coroutine), test scripts in "BehaviourTestsGame" that record what they are
// called with, and a fixture with a fresh engine: class registry, message
// registry, behaviour managers, scripting manager, a time manager on a fake
// clock and the real player loop (its render and present steps record
// "Render" and "Present").
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Nabrix/Corlib/Corlib.h"
#include "Platform/Nabrix/Coroutine.h"
#include "Runtime/Scripting/ScriptingTypes.h"

class TimeManager;
class DelayedCallManager;
class ScriptRuntimeManager;
class ScriptBehaviour;
namespace Velmo
{
class GameObject;
}

namespace BehaviourTests
{
// ---- engine assembly ----
struct ReferenceData
{
    NABRIX_CLASS_BODY(ReferenceData);
    int32_t instanceID;
    void* cachedPtr;
};
struct EngineObject : System::Object
{
    NABRIX_CLASS_BODY(EngineObject);
    ReferenceData m_VelmoRuntimeReferenceData;
};
struct Component : EngineObject
{
    NABRIX_CLASS_BODY(Component);
};
struct Behaviour : Component
{
    NABRIX_CLASS_BODY(Behaviour);
};
struct ScriptableObject : EngineObject
{
    NABRIX_CLASS_BODY(ScriptableObject);
};
struct YieldInstruction : System::Object
{
    NABRIX_CLASS_BODY(YieldInstruction);
};
struct WaitForSeconds : YieldInstruction
{
    NABRIX_CLASS_BODY(WaitForSeconds);
    float m_Seconds;
    void Ctor(float seconds) { m_Seconds = seconds; }
};
struct WaitForFixedUpdate : YieldInstruction
{
    NABRIX_CLASS_BODY(WaitForFixedUpdate);
};
struct WaitForEndOfFrame : YieldInstruction
{
    NABRIX_CLASS_BODY(WaitForEndOfFrame);
};
struct Coroutine : YieldInstruction
{
    NABRIX_CLASS_BODY(Coroutine);
    void* m_Ptr;
    void ReleaseCoroutine();
    void Finalize();
};
struct ScriptBehaviour : Behaviour
{
    NABRIX_CLASS_BODY(ScriptBehaviour);
    void Ctor();
    Coroutine* StartCoroutine(System::Collections::IEnumerator* routine) { return StartCoroutine_Auto(routine); }
    Coroutine* StartCoroutine_Auto(System::Collections::IEnumerator* routine);
    Coroutine* StartCoroutineByName(System::String* methodName, System::Object* value);
    void StopCoroutine(System::Collections::IEnumerator* routine) { StopCoroutineViaEnumerator_Auto(routine); }
    void StopCoroutineViaEnumerator_Auto(System::Collections::IEnumerator* routine);
    void StopCoroutine_Auto(Coroutine* routine);
    void StopAllCoroutines();
};

// Records "InvokeMember(<name>)": native calls by name land here when the
// argument fits no parameter rule.
struct SetupCoroutine : System::Object
{
    NABRIX_CLASS_BODY(SetupCoroutine);
    static System::Object* InvokeMember(System::Object* behaviour, System::String* name, System::Object* variable);
};

// The attribute answers of the test scripts: "NeedsHelper" requires
// "Helper", null and "Unlisted"; every other class requires itself. Classes
// from "Unique" down allow one "Unique" per game object.
struct AttributeHelperEngine : System::Object
{
    NABRIX_CLASS_BODY(AttributeHelperEngine);
    static nabrix::ArrayOf<System::Type*>* GetRequiredComponents(System::Type* klass);
    static System::Type* GetParentTypeDisallowingMultipleInclusion(System::Type* klass);
};

// ---- what the scripts record ----
// "<event>:<game object name>" per call, in order.
extern std::vector<std::string> g_Trace;
void Record(const std::string& event, System::Object* self);
void Record(const std::string& event);
// The native behaviour of a script instance (null once it is gone).
::ScriptBehaviour* NativeOf(System::Object* self);
} // namespace BehaviourTests

class ScriptBehaviourTest : public testing::Test
{
public:
    // The fake host clock the time manager reads (seconds).
    static double s_Now;

protected:
    void SetUp() override;
    void TearDown() override;

    // A game object with a Transform, active or not.
    Velmo::GameObject* MakeGameObject(const char* name, bool active = true);
    // Adds a script component of the game-assembly class (by name) through
    // the object model's add path; fails the test when refused.
    ::ScriptBehaviour* AddScript(Velmo::GameObject& go, const char* className);
    ScriptingClassPtr GameClass(const char* className);
    // One player-loop frame after moving the clock by seconds; the trace
    // gets "Frame" first.
    void RunFrame(double seconds = 0.02);
    // The trace since the last call, then forgotten.
    std::vector<std::string> TakeTrace();

    std::vector<ScriptingImagePtr> m_PreviousImages;
    ScriptRuntimeManager* m_Manager = nullptr;
    TimeManager* m_Time = nullptr;
    DelayedCallManager* m_DelayedCalls = nullptr;
};
