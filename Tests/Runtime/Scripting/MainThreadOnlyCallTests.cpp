// Managed entry points that reach engine state refuse a worker thread: the
// call is logged as the coroutine calls are ("<member> can only be called
// from the main thread.") and changes nothing, frames later included. The
// calls that are safe anywhere (maths, logging) still work there.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/Event.h"
#include "Managed/VelmoEngine/GUIStyle.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Gradient.h"
#include "Managed/VelmoEngine/Quaternion.h"
#include "Managed/VelmoEngine/RectOffset.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/TextGenerator.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScriptTestFixture.h"

namespace
{
using EngineObject = VelmoEngine::Object;
using MainThreadOnlyCallTest = ScriptTestFixture;

// Runs the call on an attached worker thread; a managed exception there is
// reported as the test's failure.
void OnWorker(const std::function<void()>& call)
{
    std::string failure;
    std::thread worker(
        [&]
        {
            ScriptingThreadPtr thread = AttachCurrentThreadToScripting();
            try
            {
                call();
            }
            catch (const nabrix::ManagedException& e)
            {
                failure = e.Get()->klass->name;
            }
            DetachCurrentThreadFromScripting(thread);
        });
    worker.join();
    EXPECT_EQ(failure, "");
}

int CountGameObjects()
{
    std::vector<Object*> found;
    return Object::FindObjectsOfType(kClassIDGameObject, &found);
}
} // namespace

TEST_F(MainThreadOnlyCallTest, EngineCallsFromAWorkerAreLoggedAndChangeNothing)
{
    Velmo::GameObject* native = MakeGameObject("Target");
    const InstanceID id = native->GetInstanceID();
    auto* go = static_cast<VelmoEngine::GameObject*>(GetOrCreateScriptingWrapper(native));
    VelmoEngine::Transform* transform = go->get_transform(); // on the main thread
    const int gameObjects = CountGameObjects();

    struct Case
    {
        const char* member; // as the refusal names it
        std::function<void()> call;
    };
    const Case cases[] = {
        {"Destroy", [&] { EngineObject::Destroy(go, 0.5f); }},
        {"DestroyImmediate", [&] { EngineObject::DestroyImmediate(go); }},
        {"Internal_CloneSingle", [&] { EngineObject::Instantiate(go); }},
        {"Internal_CreateGameObject",
         [] { nabrix::New<VelmoEngine::GameObject>(nabrix::StringNewUtf8("Made")); }},
        {"Internal_AddComponentWithType", [&] { go->AddComponent<VelmoEngine::ScriptBehaviour>(); }},
        {"SetActive", [&] { go->SetActive(false); }},
        {"set_name", [&] { go->set_name(nabrix::StringNewUtf8("Renamed")); }},
        {"INTERNAL_set_position",
         [&] {
             transform->set_position(VelmoEngine::Vector3{1, 2, 3});
         }},
        {"get_transform", [&] { go->get_transform(); }},
        {"get_deltaTime", [] { VelmoEngine::Time::get_deltaTime(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.member);
        LogCapture log;
        OnWorker(c.call);
        EXPECT_TRUE(log.Contains(std::string(c.member) + " can only be called from the main thread."))
            << log.Text();
    }

    RunFrames(3, 1.0); // past the delay the refused Destroy asked for
    ASSERT_EQ(Object::FindLoadedObject(id), native);
    EXPECT_TRUE(native->IsActive());
    EXPECT_STREQ(native->GetName(), "Target");
    EXPECT_EQ(native->GetTransform()->GetLocalPosition(), Vector3f(0, 0, 0));
    EXPECT_EQ(CountGameObjects(), gameObjects);
}

TEST_F(MainThreadOnlyCallTest, MathsAndLoggingWorkOnAnyThread)
{
    VelmoEngine::Quaternion inverse{};
    LogCapture log;
    OnWorker(
        [&]
        {
            inverse = VelmoEngine::Quaternion::Inverse(VelmoEngine::Quaternion{0, 0, 0, 1});
            VelmoEngine::Debug::Log(nabrix::StringNewUtf8("from a worker"));
        });
    EXPECT_EQ(inverse.w, 1.0f);
    EXPECT_TRUE(log.Contains("from a worker")) << log.Text();
    EXPECT_FALSE(log.Contains("can only be called from the main thread")) << log.Text();
}

// A script's field that starts out as one of these value records is made
// when the script is read, on the loading thread for a level: each makes its
// own native record there, with no refusal, and works on the main thread.
TEST_F(MainThreadOnlyCallTest, TheRecordsAScriptsFieldsStartAsAreMadeOnAnyThread)
{
    struct Case
    {
        const char* type;
        std::function<void*()> make; // gives the new object's native record
    };
    const Case cases[] = {
        {"Event", [] { return nabrix::New<VelmoEngine::Event>()->m_Ptr; }},
        {"AnimationCurve",
         [] {
             return nabrix::New<VelmoEngine::AnimationCurve>(nabrix::ArrayOf<VelmoEngine::Keyframe>::New(0))
                 ->m_Ptr;
         }},
        {"Gradient", [] { return nabrix::New<VelmoEngine::Gradient>()->m_Ptr; }},
        {"GUIStyle", [] { return nabrix::New<VelmoEngine::GUIStyle>()->m_Ptr; }},
        {"GUIStyleState", [] { return nabrix::New<VelmoEngine::GUIStyleState>()->m_Ptr; }},
        {"RectOffset", [] { return nabrix::New<VelmoEngine::RectOffset>()->m_Ptr; }},
        {"TextGenerator", [] { return nabrix::New<VelmoEngine::TextGenerator>()->m_Ptr; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        LogCapture log;
        void* record = nullptr;
        OnWorker([&] { record = c.make(); });
        EXPECT_NE(record, nullptr);
        EXPECT_FALSE(log.Contains("can only be called from the main thread")) << log.Text();
    }
}
