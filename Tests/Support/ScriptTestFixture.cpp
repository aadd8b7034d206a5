/*
 * Builds a small scripting engine around each test and takes it down again, so that one test's
 * objects, services and assembly images do not reach the next. Time moves only when the test says
 * so: RunFrame advances s_Now and runs the player loop, whose time manager reads that value
 * through FakeClock. Scripts are added by looking up a class in the game assembly and passing it
 * to AddComponent.
 */
#include "Tests/Support/ScriptTestFixture.h"

#include "Platform/Nabrix/Runtime.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Input/InputPlayerSteps.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/DelayedCallManager.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Support/EngineClassesForTesting.h"

using Velmo::GameObject;

// Static because the time manager takes a plain function as its clock. All tests share it, so
// SetUp sets it back to zero.
double ScriptTestFixture::s_Now = 0.0;

namespace
{
double FakeClock()
{
    return ScriptTestFixture::s_Now;
}
} // namespace

void ScriptTestFixture::SetUp()
{
    SetCurrentThreadAsMainThread();
    InitializeScriptingRuntime();
    // Taken before the scripting manager loads the test's assemblies, so that TearDown can put the
    // earlier list back.
    m_PreviousImages = GetScriptingAssemblyImages();
    StartScriptingEngineClasses(m_PreRegisterMoreClasses);

    // The services are reset before input registers with them, as the assignment would wipe out
    // that registration.
    GetPlayerServices() = PlayerServices{};
    RegisterInput(GetPlayerServices());
    GetPlayerLoopCallbacks() = PlayerLoopCallbacks{};
    ResetPlayerStateForTesting();
    s_Now = 0.0;
    m_Time = new TimeManager(&FakeClock);
    m_DelayedCalls = new DelayedCallManager();
    m_Manager = LoadScriptingManager("VelmoEngine.dll", m_GameAssembly.c_str());
}

void ScriptTestFixture::TearDown()
{
    // Game objects first: script behaviours stop their coroutines through
    // the delayed-call manager.
    // Destroying a root destroys its children too: go by identifier, so a
    // child destroyed with its root is never read again.
    std::vector<Object*> objects;
    Object::FindObjectsOfType(GameObject::kClassID, &objects);
    std::vector<int> ids;
    for (Object* object : objects)
        ids.push_back(object->GetInstanceID());
    for (int id : ids)
    {
        GameObject* go = static_cast<GameObject*>(Object::FindLoadedObject(id));
        // A child met before its root is skipped here and goes when the loop reaches the root.
        if (go != nullptr && go->GetTransform() != nullptr && go->GetTransform()->GetParent() == nullptr)
            DestroyObjectWithChecks(go);
    }
    delete m_DelayedCalls;
    m_DelayedCalls = nullptr;
    delete m_Time;
    m_Time = nullptr;
    // Managed Coroutines the test let go of release their records in their
    // finalizers, as the player loop would run them.
    for (int i = 0; i < 3; i++)
    {
        // Finalizers can let go of further objects, which only a later collection finds, hence
        // several rounds.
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
}

GameObject* ScriptTestFixture::MakeGameObject(const char* name, bool active)
{
    return CreateGameObjectWithHideFlags(name, active, 0, "Transform", nullptr);
}

ScriptingClassPtr ScriptTestFixture::GameClass(const char* className, const char* nameSpace)
{
    return ScriptingClassFromName(m_GameAssembly.c_str(), nameSpace, className);
}

::ScriptBehaviour* ScriptTestFixture::AddScript(GameObject& go, ScriptingClassPtr klass)
{
    EXPECT_NE(klass, nullptr) << "no such script class";
    std::string error;
    // A refused add records a test failure without stopping the function. The caller then gets
    // null, which ManagedInstanceOf accepts.
    Velmo::Component* component = AddComponent(go, kClassIDScriptBehaviour, klass, &error);
    EXPECT_NE(component, nullptr) << error;
    return static_cast<::ScriptBehaviour*>(component);
}

ScriptingObjectPtr ScriptTestFixture::ManagedInstanceOf(::ScriptBehaviour* behaviour)
{
    return behaviour != nullptr ? behaviour->GetInstance() : nullptr;
}

void ScriptTestFixture::RunFrame(double seconds)
{
    // The clock moves before the loop runs, so the frame already sees the new time.
    s_Now += seconds;
    PlayerLoop();
}

void ScriptTestFixture::RunFrames(int count, double seconds)
{
    // Goes through the virtual RunFrame, so a fixture that overrides it changes these frames too.
    // With 50 frames of 0.02 seconds the clock advances by one second.
    for (int i = 0; i < count; i++)
        RunFrame(seconds);
}
