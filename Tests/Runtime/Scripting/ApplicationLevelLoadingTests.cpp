// Application.LoadLevel and LoadLevelAsync from a script over real level
// files: by index and by name, an asynchronous additive load a coroutine
// waits for (held back by the native allow-scene-activation flag), a level
// the build does not have, and the managed AsyncOperation's handle.
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/YieldInstructions.h"
#include "Platform/Nabrix/Coroutine.h"
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Objects/BuildSettings.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/LoadedLevel.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Scripting/AsyncOperation.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScriptTestFixture.h"
#include "Tests/Support/TestTemporary.h"
#include "tools/SerializedFileWriter/LevelFileWriter.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>

using Velmo::GameObject;
using VelmoEngine::Application;

namespace LevelScripts
{
std::vector<std::string> g_Trace;

// Runs the test's action in its first Update; its coroutine loads a level
// additively and waits for it.
struct Loader : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Loader);
    // Static because the engine makes the instance when the script is added, so the test has no
    // object to put the action on beforehand. Every Loader shares it, and it must be set before
    // the next AddScript.
    static std::function<void(Loader*)> s_OnFirstUpdate;
    int32_t updates;
    nabrix::Ref<VelmoEngine::AsyncOperation> operation;

    void Update()
    {
        // The post-increment lets the action run once per instance: updates is 0 in the first call
        // and 1 or more later. A new Loader counts from 0 again and runs whatever action is then
        // set.
        if (updates++ == 0 && s_OnFirstUpdate)
            s_OnFirstUpdate(this);
    }
    nabrix::Enumerator LoadAdditively(System::String* name)
    {
        // The level is picked by name here and the index is passed as -1, which is the number the
        // log shows for a name the build lacks. The third argument asks for an additive load.
        operation = Application::LoadLevelAsync(name, -1, true, false);
        g_Trace.push_back(operation != nullptr ? "started" : "null");
        // With an operation this waits until the load is done; with null it is an ordinary
        // one-frame wait, so "resumed" is recorded in both cases.
        co_yield (System::Object*) operation.Get();
        g_Trace.push_back("resumed");
    }
    nabrix::Enumerator WaitFor(VelmoEngine::AsyncOperation* awaited)
    {
        co_yield (System::Object*) awaited;
        g_Trace.push_back("second resumed");
    }
};
std::function<void(Loader*)> Loader::s_OnFirstUpdate;

NABRIX_DEFINE_CLASS(Loader, VelmoEngine::ScriptBehaviour, "LevelScriptsGame", "", "LevelLoader")
{
    b.Field<&Loader::updates>("updates");
    b.Field<&Loader::operation>("operation");
    b.Method<&Loader::Update>("Update");
    b.Method<&Loader::LoadAdditively>("LoadAdditively");
    b.Method<&Loader::WaitFor>("WaitFor");
}
} // namespace LevelScripts

using LevelScripts::g_Trace;
using LevelScripts::Loader;

namespace
{
class ApplicationLevelLoadingTest : public ScriptTestFixture
{
protected:
    ApplicationLevelLoadingTest() : ScriptTestFixture("LevelScriptsGame.dll") {}

    void SetUp() override
    {
        // Assigned before the base SetUp so that it is in place while the base fixture sets itself
        // up. The classes are needed soon after: SetUp itself produces a BuildSettings.
        m_PreRegisterMoreClasses = []
        {
            BuildSettings::PreRegister();
            PreloadData::PreRegister();
        };
        ScriptTestFixture::SetUp();
        // As the player's frame does.
        GetPlayerServices().integrateLoadedObjects = [] { GetPreloadManager().IntegrateOnMainThread(); };
        g_Trace.clear();
        // mkdtemp replaces the X characters in place, so it needs a writable buffer, and the real
        // folder name is known only once it has returned.
        std::string pattern = TestTemporaryPath("velmo-app-levels-XXXXXX");
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Folder = pattern;
        SetBaseFolder(m_Folder);
        CreatePathNamePersistentManager();
        BuildSettings* settings = Object::Produce<BuildSettings>(kMemBaseObjectId);
        // The position here is the build index: Menu is 0, Stage1 is 1, Stage2 is 2. Scripts name
        // a level without folder or extension, as in "Stage2".
        settings->levels = {"Scenes/Menu.level", "Scenes/Stage1.level", "Scenes/Stage2.level"};
        settings->SetHideFlags(kDontSave);
        settings->AwakeAfterLoad(3);
        SetManagerInSlot(kBuildSettingsSlot, settings);
        GetLoadedLevelState().Reset(-1);
        // Stage1 and Stage2.
        WriteLevel("level0.level", "stage1-", 2);
        // File numbers run one behind the build index: index 1 is read from level0.level and index
        // 2 from level1.level. No file is written for index 0, so a test that loads Menu would
        // need one.
        WriteLevel("level1.level", "stage2-", 3);
    }

    void TearDown() override
    {
        // The action may capture locals of the test that has just ended, so it is dropped before
        // anything else runs.
        Loader::s_OnFirstUpdate = nullptr;
        // The preload manager goes first, while the persistent manager still exists; objects still
        // queued are then activated before the base fixture takes its part down.
        DestroyPreloadManager();
        GetLoadedLevelState().Reset(-1);
        GetPersistentManager().ActivateAllQueuedObjects();
        ScriptTestFixture::TearDown();
        DestroyPersistentManager();
        ClearBaseFolder();
        std::error_code error;
        std::filesystem::remove_all(m_Folder, error);
        g_Trace.clear();
    }

    // A level file of count root game objects "<prefix><i>".
    void WriteLevel(const std::string& file, const std::string& prefix, int count)
    {
        std::vector<Object*> made;
        std::vector<GameObject*> roots;
        for (int i = 0; i < count; i++)
        {
            GameObject* go = CreateGameObject((prefix + std::to_string(i)).c_str(), "Transform", nullptr);
            roots.push_back(go);
            made.push_back(go);
            made.push_back(go->GetTransform());
        }
        // The originals are destroyed once written, so a later count by prefix finds just the
        // objects that a load brought in.
        ASSERT_TRUE(WriteObjectsToFile(m_Folder + "/" + file, made));
        // Destroying a game object takes its Transform with it.
        for (GameObject* go : roots)
            DestroyObjectWithChecks(go);
    }

    Loader* StartLoader(std::function<void(Loader*)> action)
    {
        // Must be stored before the script is added. Nothing runs yet: the action waits for the
        // first Update, in the caller's next RunFrame.
        Loader::s_OnFirstUpdate = std::move(action);
        ::ScriptBehaviour* native = AddScript(*MakeGameObject("Loader"), "LevelLoader");
        return static_cast<Loader*>(native->GetInstance());
    }

    // Frames until the condition holds; bounded, so a fault fails instead
    // of hanging (the loading thread works meanwhile).
    void RunFramesUntil(const std::function<bool()>& condition)
    {
        // The condition is tested before each frame, so one that already holds costs no frame, and
        // again after the loop. It must therefore be free of side effects.
        for (int frame = 0; frame < 100000 && !condition(); frame++)
        {
            RunFrame();
            std::this_thread::yield();
        }
        ASSERT_TRUE(condition());
    }

    static int CountGameObjectsNamed(const std::string& prefix)
    {
        std::vector<Object*> all;
        Object::FindObjectsOfType(kClassIDGameObject, &all);
        int count = 0;
        for (Object* object : all)
        {
            // rfind limited to position 0 is a "starts with" test: "stage2-0" matches the prefix
            // "stage2-", but a name with the prefix further in does not.
            if (std::string(object->GetName()).rfind(prefix, 0) == 0)
                count++;
        }
        return count;
    }

    std::string m_Folder;
};

// The cases run one after the other in the same player: the second load replaces the scene that
// the first brought in, which is why each turn starts a Loader of its own.
TEST_F(ApplicationLevelLoadingTest, LoadLevelByIndexOrNameReplacesTheSceneAtTheNextFrame)
{
    struct Case
    {
        const char* what;
        std::function<void()> load;
        int index;
        const char* name;
        const char* prefix;
        int count;
    };
    const Case cases[] = {
        {"by index", [] { Application::LoadLevel(2); }, 2, "Stage2", "stage2-", 3},
        {"by name", [] { Application::LoadLevel(nabrix::StringNewUtf8("Stage1")); }, 1, "Stage1", "stage1-",
         2},
    };
    for (const Case& c : cases)
    {
        StartLoader([&](Loader*) { c.load(); });
        RunFrame();
        EXPECT_EQ(CountGameObjectsNamed(c.prefix), 0) << c.what << ": not before the next frame";
        RunFrame();
        EXPECT_EQ(CountGameObjectsNamed(c.prefix), c.count) << c.what;
        EXPECT_EQ(CountGameObjectsNamed("Loader"), 0) << c.what << ": the old scene is gone";
        EXPECT_EQ(Application::get_loadedLevel(), c.index) << c.what;
        EXPECT_EQ(ScriptingStringToUtf8(Application::get_loadedLevelName()), c.name) << c.what;
    }
}

TEST_F(ApplicationLevelLoadingTest, ACoroutineWaitsForAnAsyncLoadUntilTheSceneMayActivate)
{
    Loader* loader = StartLoader(
        [](Loader* self) { self->StartCoroutine(self->LoadAdditively(nabrix::StringNewUtf8("Stage2"))); });
    RunFrame();
    ASSERT_EQ(g_Trace, std::vector<std::string>{"started"});
    ASSERT_NE(loader->operation.Get(), nullptr);
    AsyncOperation* native = static_cast<AsyncOperation*>(loader->operation->m_Ptr);
    ASSERT_NE(native, nullptr);
    EXPECT_TRUE(native->GetAllowSceneActivation());
    // Cleared between two frames. Loaded objects are integrated on the main thread inside a frame,
    // so the load can't slip through to activation in the meantime.
    native->SetAllowSceneActivation(false);
    {
        // One operation resumes one coroutine: a second one is refused.
        LogCapture log;
        loader->StartCoroutine(loader->WaitFor(loader->operation.Get()));
        EXPECT_TRUE(log.Contains("Another coroutine is already waiting for this asynchronous operation!"));
    }

    // Read, then held back before activation.
    RunFramesUntil([&] { return native->GetProgress() >= 0.9f; });
    // Progress stops short of 1 while activation is withheld. The extra frames give a wrongly
    // activated scene or an early resume the chance to show.
    for (int i = 0; i < 3; i++)
        RunFrame();
    EXPECT_FALSE(native->IsDone());
    EXPECT_EQ(CountGameObjectsNamed("stage2-"), 0);
    EXPECT_EQ(g_Trace, std::vector<std::string>{"started"}) << "not resumed before the load is done";

    native->SetAllowSceneActivation(true);
    RunFramesUntil([&] { return g_Trace.size() == 2; });
    // One more frame, so that a second waiter that had been kept after all would add its entry.
    RunFrame();
    EXPECT_EQ(g_Trace, (std::vector<std::string>{"started", "resumed"})) << "the first waiter kept its place";
    EXPECT_TRUE(native->IsDone());
    EXPECT_EQ(native->GetProgress(), 1.0f);
    EXPECT_EQ(CountGameObjectsNamed("stage2-"), 3);
    EXPECT_EQ(CountGameObjectsNamed("Loader"), 1) << "an additive load keeps the scene";
    EXPECT_EQ(native->GetRetainCount(), 1) << "only the script's handle is left";
}

TEST_F(ApplicationLevelLoadingTest, AStoppedWaiterIsNotResumedAndLetsGoOfTheOperation)
{
    Loader* loader = StartLoader(
        [](Loader* self) { self->StartCoroutine(self->LoadAdditively(nabrix::StringNewUtf8("Stage1"))); });
    RunFrame();
    AsyncOperation* native = static_cast<AsyncOperation*>(loader->operation->m_Ptr);
    ASSERT_NE(native, nullptr);
    native->SetAllowSceneActivation(false);
    loader->StopAllCoroutines();
    EXPECT_FALSE(native->HasCoroutineCallback());
    native->SetAllowSceneActivation(true);
    // Only the script's handle is left once the preload manager has handed
    // the completion out: a wait still registered would keep its own.
    RunFramesUntil([&] { return native->IsDone() && native->GetRetainCount() == 1; });
    RunFrame();
    EXPECT_EQ(g_Trace, std::vector<std::string>{"started"});
}

TEST_F(ApplicationLevelLoadingTest, ALevelTheBuildLacksIsLoggedAndNothingIsLoaded)
{
    StartLoader([](Loader* self)
                { self->StartCoroutine(self->LoadAdditively(nabrix::StringNewUtf8("Nowhere"))); });
    LogCapture log;
    RunFrame();
    Application::LoadLevel(7);
    RunFrame();
    EXPECT_EQ(g_Trace, (std::vector<std::string>{"null", "resumed"})) << "null is waited for one frame";
    EXPECT_TRUE(log.Contains("Level 'Nowhere' (-1) couldn't be loaded because it has not been added to the "
                             "build settings."));
    EXPECT_TRUE(log.Contains("Level '' (7) couldn't be loaded"));
    EXPECT_EQ(CountGameObjectsNamed("Loader"), 1);
    EXPECT_EQ(Application::get_loadedLevel(), -1);
}

TEST_F(ApplicationLevelLoadingTest, InternalDestroyReleasesTheHandleOnceAndRefusesAMissingOne)
{
    AsyncOperation* native = nullptr;
    {
        VelmoEngine::AsyncOperation* managed =
            Application::LoadLevelAsync(nabrix::StringNewUtf8("Stage1"), -1, true, false);
        ASSERT_NE(managed, nullptr);
        native = static_cast<AsyncOperation*>(managed->m_Ptr);
        native->Retain(); // the test's own, to watch the count
        // Compared with a count taken just before instead of a fixed number, since the preload
        // manager may hold a reference of its own while the load is under way.
        const int before = native->GetRetainCount();
        managed->InternalDestroy();
        EXPECT_EQ(native->GetRetainCount(), before - 1);
        EXPECT_EQ(managed->m_Ptr, nullptr);

        System::Object* raised = nullptr;
        // The handle is null now, so the managed call raises; raised stays null if nothing is
        // thrown, which the assertion after the block catches.
        try
        {
            managed->InternalDestroy();
        }
        catch (const nabrix::ManagedException& e)
        {
            raised = e.Get();
        }
        ASSERT_NE(raised, nullptr) << "a second destroy has no handle left";
        EXPECT_STREQ(ScriptingClassGetName(ScriptingObjectGetClass(raised)), "NullReferenceException");
        EXPECT_EQ(ScriptingStringToUtf8(static_cast<System::Exception*>(raised)->message), "GetRef");
    }
    // Giving up the managed handle does not cancel the load. The test waits for its end so that
    // none is still running at tear-down, and its own reference keeps native valid meanwhile.
    RunFramesUntil([&] { return native->IsDone(); });
    native->Release();
}
} // namespace
