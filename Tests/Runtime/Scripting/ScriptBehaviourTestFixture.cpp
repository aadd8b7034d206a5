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

#define ENGINE_ "BehaviourTestsEngine"
NABRIX_DEFINE_VALUETYPE(ReferenceData, ENGINE_, "VelmoEngine", "ReferenceData")
{
    b.Field<&ReferenceData::instanceID>("instanceID");
    b.Field<&ReferenceData::cachedPtr>("cachedPtr");
}
NABRIX_DEFINE_CLASS(EngineObject, System::Object, ENGINE_, "VelmoEngine", "Object")
{
    b.Field<&EngineObject::m_VelmoRuntimeReferenceData>("m_VelmoRuntimeReferenceData", nabrix::kFieldAttrPrivate);
}
NABRIX_DEFINE_CLASS(BehaviourTests::Component, EngineObject, ENGINE_, "VelmoEngine", "Component") {}
NABRIX_DEFINE_CLASS(BehaviourTests::Behaviour, BehaviourTests::Component, ENGINE_, "VelmoEngine", "Behaviour") {}
NABRIX_DEFINE_CLASS(ScriptableObject, EngineObject, ENGINE_, "VelmoEngine", "ScriptableObject") {}
NABRIX_DEFINE_CLASS(YieldInstruction, System::Object, ENGINE_, "VelmoEngine", "YieldInstruction") {}
NABRIX_DEFINE_CLASS(WaitForSeconds, YieldInstruction, ENGINE_, "VelmoEngine", "WaitForSeconds")
{
    b.Field<&WaitForSeconds::m_Seconds>("m_Seconds");
    b.Constructor<&WaitForSeconds::Ctor>();
}
NABRIX_DEFINE_CLASS(WaitForFixedUpdate, YieldInstruction, ENGINE_, "VelmoEngine", "WaitForFixedUpdate") {}
NABRIX_DEFINE_CLASS(WaitForEndOfFrame, YieldInstruction, ENGINE_, "VelmoEngine", "WaitForEndOfFrame") {}
NABRIX_DEFINE_CLASS(BehaviourTests::Coroutine, YieldInstruction, ENGINE_, "VelmoEngine", "Coroutine")
{
    using C = BehaviourTests::Coroutine;
    b.Field<&C::m_Ptr>("m_Ptr", nabrix::kFieldAttrPrivate);
    b.Method<&C::ReleaseCoroutine>("ReleaseCoroutine");
    b.Finalizer<&C::Finalize>();
}
NABRIX_DEFINE_CLASS(BehaviourTests::ScriptBehaviour, BehaviourTests::Behaviour, ENGINE_, "VelmoEngine", "ScriptBehaviour")
{
    using S = BehaviourTests::ScriptBehaviour;
    b.Constructor<&S::Ctor>();
    b.Method<static_cast<BehaviourTests::Coroutine* (S::*)(System::Collections::IEnumerator*)>(&S::StartCoroutine)>(
        "StartCoroutine");
    b.Method<&S::StartCoroutine_Auto>("StartCoroutine_Auto");
    b.Method<&S::StartCoroutineByName>("StartCoroutine");
    b.Method<static_cast<void (S::*)(System::Collections::IEnumerator*)>(&S::StopCoroutine)>("StopCoroutine");
    b.Method<&S::StopCoroutineViaEnumerator_Auto>("StopCoroutineViaEnumerator_Auto");
    b.Method<&S::StopCoroutine_Auto>("StopCoroutine_Auto");
    b.Method<&S::StopAllCoroutines>("StopAllCoroutines");
}

NABRIX_DEFINE_CLASS(BehaviourTests::SetupCoroutine, System::Object, ENGINE_, "VelmoEngine", "SetupCoroutine")
{
    b.Method<&BehaviourTests::SetupCoroutine::InvokeMember>("InvokeMember");
}

System::Object* BehaviourTests::SetupCoroutine::InvokeMember(System::Object*, System::String* name, System::Object*)
{
    Record("InvokeMember(" + ScriptingStringToUtf8(name) + ")");
    return nullptr;
}

NABRIX_DEFINE_CLASS(BehaviourTests::AttributeHelperEngine, System::Object, ENGINE_, "VelmoEngine",
                    "AttributeHelperEngine")
{
    using A = BehaviourTests::AttributeHelperEngine;
    b.Method<&A::GetRequiredComponents>("GetRequiredComponents");
    b.Method<&A::GetParentTypeDisallowingMultipleInclusion>("GetParentTypeDisallowingMultipleInclusion");
}

namespace
{
System::Type* GameType(const char* name)
{
    ScriptingClassPtr klass = ScriptingClassFromName("BehaviourTestsGame.dll", "", name);
    return static_cast<System::Type*>(ScriptingClassGetSystemType(klass));
}
} // namespace

nabrix::ArrayOf<System::Type*>* BehaviourTests::AttributeHelperEngine::GetRequiredComponents(System::Type* klass)
{
    if (klass == GameType("NeedsHelper"))
    {
        auto* types = nabrix::ArrayOf<System::Type*>::New(3);
        (*types)[0] = GameType("Helper");
        (*types)[1] = nullptr;
        (*types)[2] = GameType("Unlisted");
        return types;
    }
    auto* types = nabrix::ArrayOf<System::Type*>::New(1);
    (*types)[0] = klass;
    return types;
}

System::Type* BehaviourTests::AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(System::Type* klass)
{
    System::Type* unique = GameType("Unique");
    if (klass == nullptr || unique == nullptr)
        return nullptr;
    return ScriptingClassIsSubclassOf(ScriptingClassFromSystemType(klass), ScriptingClassFromSystemType(unique))
               ? unique
               : nullptr;
}

// The managed members, as compiled code calls their internal calls.
void BehaviourTests::Coroutine::ReleaseCoroutine()
{
    static nabrix::InternalCall<void(Coroutine*)> icall(kInternalCallLookup_Coroutine_ReleaseCoroutine);
    icall(this);
}
void BehaviourTests::Coroutine::Finalize()
{
    ReleaseCoroutine();
}
void BehaviourTests::ScriptBehaviour::Ctor()
{
    static nabrix::InternalCall<void(ScriptBehaviour*)> icall(kInternalCallLookup_ScriptBehaviour_ctor);
    icall(this);
}
BehaviourTests::Coroutine* BehaviourTests::ScriptBehaviour::StartCoroutine_Auto(System::Collections::IEnumerator* routine)
{
    static nabrix::InternalCall<Coroutine*(ScriptBehaviour*, System::Collections::IEnumerator*)> icall(
        kInternalCallLookup_ScriptBehaviour_StartCoroutine_Auto);
    return icall(this, routine);
}
BehaviourTests::Coroutine* BehaviourTests::ScriptBehaviour::StartCoroutineByName(System::String* methodName,
                                                                                 System::Object* value)
{
    static nabrix::InternalCall<Coroutine*(ScriptBehaviour*, System::String*, System::Object*)> icall(
        kInternalCallLookup_ScriptBehaviour_StartCoroutine);
    return icall(this, methodName, value);
}
void BehaviourTests::ScriptBehaviour::StopCoroutineViaEnumerator_Auto(System::Collections::IEnumerator* routine)
{
    static nabrix::InternalCall<void(ScriptBehaviour*, System::Collections::IEnumerator*)> icall(
        kInternalCallLookup_ScriptBehaviour_StopCoroutineViaEnumerator_Auto);
    icall(this, routine);
}
void BehaviourTests::ScriptBehaviour::StopCoroutine_Auto(Coroutine* routine)
{
    static nabrix::InternalCall<void(ScriptBehaviour*, Coroutine*)> icall(
        kInternalCallLookup_ScriptBehaviour_StopCoroutine_Auto);
    icall(this, routine);
}
void BehaviourTests::ScriptBehaviour::StopAllCoroutines()
{
    static nabrix::InternalCall<void(ScriptBehaviour*)> icall(kInternalCallLookup_ScriptBehaviour_StopAllCoroutines);
    icall(this);
}

std::vector<std::string> BehaviourTests::g_Trace;

::ScriptBehaviour* BehaviourTests::NativeOf(System::Object* self)
{
    return static_cast<::ScriptBehaviour*>(ScriptingObjectGetCachedPtr(self));
}

void BehaviourTests::Record(const std::string& event, System::Object* self)
{
    ::ScriptBehaviour* native = NativeOf(self);
    g_Trace.push_back(event + ":" + (native != nullptr ? native->GetName() : "?"));
}

void BehaviourTests::Record(const std::string& event)
{
    g_Trace.push_back(event);
}

double ScriptBehaviourTest::s_Now = 0.0;

namespace
{
double FakeClock()
{
    return ScriptBehaviourTest::s_Now;
}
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
    m_PreviousImages = GetScriptingAssemblyImages();
    StartScriptingEngineClasses();

    GetPlayerServices() = PlayerServices{};
    GetPlayerLoopCallbacks() = PlayerLoopCallbacks{};
    ResetPlayerStateForTesting();
    GetPlayerServices().renderCameras = &RecordRender;
    GetPlayerServices().presentGfxFrame = &RecordPresent;
    s_Now = 0.0;
    m_Time = new TimeManager(&FakeClock);
    m_DelayedCalls = new DelayedCallManager();

    m_Manager = LoadScriptingManager(ENGINE_ ".dll", "BehaviourTestsGame.dll");
    g_Trace.clear();
}

void ScriptBehaviourTest::TearDown()
{
    // Game objects first: script behaviours stop their coroutines through
    // the delayed-call manager.
    std::vector<Object*> objects;
    Object::FindObjectsOfType(GameObject::kClassID, &objects);
    for (Object* object : objects)
    {
        GameObject* go = static_cast<GameObject*>(object);
        if (Object::FindLoadedObject(go->GetInstanceID()) == go && go->GetTransform() != nullptr &&
            go->GetTransform()->GetParent() == nullptr)
            DestroyObjectWithChecks(go);
    }
    delete m_DelayedCalls;
    delete m_Time;
    // Managed Coroutines the test let go of release their records in their
    // finalizers, as the player loop would run them.
    for (int i = 0; i < 3; i++)
    {
        nabrix::Collect();
        nabrix::RunPendingFinalizers();
    }
    DeleteObjectsThenScriptingManager(m_Manager);
    m_Manager = nullptr;
    DestroyMessageRegistry();
    Object::CleanupAllClasses();
    Object::StaticDestroy();
    ClearComponentRequirementTables();
    SetComponentScriptingHooks(ComponentScriptingHooks{});
    SetScriptingAssemblyImages(m_PreviousImages);
    GetPlayerServices() = PlayerServices{};
    ResetPlayerStateForTesting();
    g_Trace.clear();
}

GameObject* ScriptBehaviourTest::MakeGameObject(const char* name, bool active)
{
    return CreateGameObjectWithHideFlags(name, active, 0, "Transform", nullptr);
}

ScriptingClassPtr ScriptBehaviourTest::GameClass(const char* className)
{
    return ScriptingClassFromName("BehaviourTestsGame.dll", "", className);
}

::ScriptBehaviour* ScriptBehaviourTest::AddScript(GameObject& go, const char* className)
{
    ScriptingClassPtr klass = GameClass(className);
    EXPECT_NE(klass, nullptr) << className;
    std::string error;
    Velmo::Component* component = AddComponent(go, kClassIDScriptBehaviour, klass, &error);
    EXPECT_NE(component, nullptr) << error;
    return static_cast<::ScriptBehaviour*>(component);
}

void ScriptBehaviourTest::RunFrame(double seconds)
{
    s_Now += seconds;
    g_Trace.push_back("Frame");
    PlayerLoop();
}

std::vector<std::string> ScriptBehaviourTest::TakeTrace()
{
    std::vector<std::string> trace;
    trace.swap(g_Trace);
    return trace;
}
