// Player start-up stages, pause, focus, quit and shutdown, with recorders in
// the service slots of the subsystems they call.
#include "Runtime/Core/AddressSanitizer.h"
#include "Runtime/Core/BaseAllocator.h"
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/PathUtilities.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Player/DelayedCallManager.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Runtime/Player/PlayerTestFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestTemporary.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#if VELMO_ASAN
#include <sanitizer/lsan_interface.h>
#endif

namespace
{
// Fills the service slots with lambdas that append to g_Trace or answer from a global switch, then
// compares the trace with the expected order of calls. A fixture test sets the switches, calls a
// player function and takes the trace, which also empties it for the next step. The tests at the
// end do without the fixture: they run the real engine core in a child process and report through
// its exit code.
typedef std::vector<std::string> Trace;
// The lambda captures nothing, so it converts to the plain function pointer a slot holds; that is
// why the trace and the switches are globals.
#define RECORD(name) [] { g_Trace.push_back(name); }

bool g_HasBuildSettings = true;
bool g_HasPlayerSettings = true;
int g_ContentVersion = 0;
bool g_QuitRequested = false;
// A text put in one of these makes the start-up stage that asks for it fail and print that text as
// the reason.
std::string g_PreloadError, g_LoadError, g_GpuReason;
bool g_InitializeEngineOK = true, g_InitializeGraphicsOK = true;

class PlayerStartupTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, so the recorders below replace anything it puts in the same
        // slots.
        PlayerTest::SetUp();
        g_HasBuildSettings = g_HasPlayerSettings = true;
        // A version for which focus messages are sent, as the table in
        // FocusMessagesDependOnTheContentVersion shows.
        g_ContentVersion = 0x05000000;
        g_QuitRequested = false;
        g_PreloadError.clear();
        g_LoadError.clear();
        g_GpuReason.clear();
        g_InitializeEngineOK = g_InitializeGraphicsOK = true;
        PlayerServices& s = GetPlayerServices();
        s.hasBuildSettings = [] { return g_HasBuildSettings; };
        s.hasPlayerSettings = [] { return g_HasPlayerSettings; };
        s.getContentVersionNumber = [] { return g_ContentVersion; };
        s.setAudioPaused = [](bool paused) { g_Trace.push_back(paused ? "AudioPaused" : "AudioResumed"); };
        s.releaseCursor = RECORD("ReleaseCursor");
        // Keeps the request as well as recording it, so isQuitRequested gives the player back its
        // own answer.
        s.setQuitRequested = []
        {
            g_QuitRequested = true;
            g_Trace.push_back("QuitRequested");
        };
        s.isQuitRequested = [] { return g_QuitRequested; };
        s.stopVideoTextures = RECORD("StopVideoTextures");
        s.stopLoadingThreadWork = RECORD("StopLoadingThreadWork");
        s.destroyPreloadManager = RECORD("DestroyPreloadManager");
        s.syncPlayerPrefs = RECORD("SyncPlayerPrefs");
        s.shutdownTouchInput = RECORD("ShutdownTouchInput");
        s.unloadScene = RECORD("UnloadScene");
        s.destroyPersistentManager = RECORD("DestroyPersistentManager");
        s.cancelHardwareStatisticsReport = RECORD("CancelHardwareStatisticsReport");

        s.createPersistentManager = RECORD("CreatePersistentManager");
        s.remapPath = [](const std::string& from, const std::string& to)
        { g_Trace.push_back("Remap:" + from + "->" + to); };
        s.initializeEngine = []
        {
            g_Trace.push_back("InitializeEngine");
            return g_InitializeEngineOK;
        };
        s.preloadGlobalManagers = [](const std::string& file)
        {
            g_Trace.push_back("PreloadGlobalManagers:" + file);
            return g_PreloadError;
        };
        s.initializeEngineGraphics = []
        {
            g_Trace.push_back("InitializeEngineGraphics");
            return g_InitializeGraphicsOK;
        };
        s.gpuUnsupportedReason = [] { return g_GpuReason; };
        s.startHardwareStatisticsReport = RECORD("StartHardwareStatisticsReport");
        s.loadGlobalManagers = [](const std::string& file)
        {
            g_Trace.push_back("LoadGlobalManagers:" + file);
            return g_LoadError;
        };
        s.setDefaultGUIFont = [](const char* font) { g_Trace.push_back(std::string("DefaultFont:") + font); };
        s.awakeAndCollectManagers = RECORD("AwakeAndCollectManagers");
        s.loadFirstLevel = RECORD("LoadFirstLevel");

        // A new, empty folder for each test. NoGraphicsStartNeedsMainData depends on there being
        // no mainData until the test writes one.
        std::string folder = TestTemporaryPath("velmo-player-XXXXXX");
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        m_Folder = folder;
    }

    void TearDown() override
    {
        // Cleared before the folder goes, so relative paths no longer resolve into a removed
        // folder.
        ClearBaseFolder();
        DeleteFileOrDirectory(m_Folder);
        PlayerTest::TearDown();
    }

    std::string m_Folder;
};

TEST_F(PlayerStartupTest, PauseTwiceSendsOneMessageAndResumingSkipsThePausedTime)
{
    MakeBehaviour("b");
    s_Now = 0.0;
    PlayerLoop();
    s_Now = 0.1;
    PlayerLoop();
    s_Now = 0.2;
    PlayerLoop();
    const double before = m_Time->GetCurTime();
    // Drops whatever the three frames recorded, so the next trace holds only what pausing does.
    TakeTrace();

    SetPlayerPause(kPlayerPaused);
    // Asking for the state the player is already in adds nothing: the trace below has one entry of
    // each kind, not two.
    SetPlayerPause(kPlayerPaused);
    EXPECT_EQ(GetPlayerPause(), kPlayerPaused);
    EXPECT_EQ(TakeTrace(), (Trace{"AudioPaused", "ReleaseCursor", "OnApplicationPause:b:true"}));

    s_Now = 500.0; // a long pause
    SetPlayerPause(kPlayerRunning);
    EXPECT_EQ(TakeTrace(), (Trace{"AudioResumed", "OnApplicationPause:b:false"}));
    m_Time->SetTimeScale(0.5f);
    PlayerLoop();
    // The clock goes from 0.2 to 500.0 across the pause, but the first frame after it counts as
    // 0.02 seconds rather than 499.8. At half time scale that moves the game time by 0.01.
    EXPECT_NEAR(m_Time->GetCurTime() - before, 0.02 * 0.5, 1e-7);
}

TEST_F(PlayerStartupTest, PauseAndFocusBeforeTheBuildSettingsAreIgnored)
{
    MakeBehaviour("b");
    g_HasBuildSettings = false;
    SetPlayerPause(kPlayerPaused);
    SetPlayerFocus(true);
    // The pause is dropped, not kept for later: the state itself stays running.
    EXPECT_EQ(GetPlayerPause(), kPlayerRunning);
    EXPECT_EQ(TakeTrace(), Trace{});
}

TEST_F(PlayerStartupTest, FocusMessagesDependOnTheContentVersion)
{
    struct Case
    {
        int version;
        bool sent;
    };
    const Case cases[] = {{0x05000000, true}, {0x00090000, false}, {0, false}};
    for (const Case& c : cases)
    {
        // Forgets the decision made in the previous row; otherwise the first row's answer would
        // hold for the rest.
        ResetPlayerStateForTesting();
        TraceBehaviour* b = MakeBehaviour("b");
        g_ContentVersion = c.version;
        // The first change is made under the row's version. For version 0 it settles on sending
        // nothing, so the second change stays silent even though the version has been raised by
        // then.
        SetPlayerFocus(false);
        g_ContentVersion = 0x05000000; // decided once, on the first change
        SetPlayerFocus(true);
        const Trace expected =
            c.sent ? Trace{"OnApplicationFocus:b:false", "OnApplicationFocus:b:true"} : Trace{};
        EXPECT_EQ(TakeTrace(), expected) << std::hex << c.version;
        // Without this the next row would have two behaviours, and each message would be recorded
        // twice.
        DestroyObjectWithChecks(&b->GetGameObject());
    }
}

TEST_F(PlayerStartupTest, QuitRequestsAndTellsTheScriptsOnce)
{
    MakeBehaviour("b");
    PlayerQuit();
    EXPECT_TRUE(g_QuitRequested);
    EXPECT_EQ(TakeTrace(), (Trace{"QuitRequested", "OnApplicationQuit:b", "StopVideoTextures",
                                  "ReleaseCursor", "StopLoadingThreadWork"}));
    // The request flag is still set here, but with the player settings gone the second call
    // records nothing at all, not even a new request.
    g_HasPlayerSettings = false;
    PlayerQuit();
    EXPECT_EQ(TakeTrace(), Trace{});
}

TEST_F(PlayerStartupTest, ShutdownPausesQuitsAndReleasesInOrder)
{
    MakeBehaviour("b");
    PlayerShutdown(true);
    // The state ends as paused, yet the trace below has no AudioPaused and no OnApplicationPause.
    // Shutdown changes the state without the steps SetPlayerPause takes.
    EXPECT_EQ(GetPlayerPause(), kPlayerPaused);
    // The whole quit sequence comes first, so scripts hear of it while their scene is still
    // loaded. The scene is then unloaded before the persistent manager is destroyed.
    EXPECT_EQ(TakeTrace(), (Trace{"QuitRequested", "OnApplicationQuit:b", "StopVideoTextures",
                                  "ReleaseCursor", "StopLoadingThreadWork", "DestroyPreloadManager",
                                  "SyncPlayerPrefs", "ShutdownTouchInput", "UnloadScene",
                                  "DestroyPersistentManager", "CancelHardwareStatisticsReport"}));
    // With false the scene is left alone. Only that is checked; the other steps of a second
    // shutdown are not pinned down here.
    PlayerShutdown(false);
    Trace second = TakeTrace();
    EXPECT_EQ(std::count(second.begin(), second.end(), "UnloadScene"), 0);
}

TEST_F(PlayerStartupTest, NoGraphicsStartNeedsMainData)
{
    {
        LogCapture log;
        // The missing file is noticed before any recorded service is called, so the trace stays
        // empty and there is nothing to undo.
        EXPECT_FALSE(PlayerInitEngineNoGraphics(m_Folder, "/bundle"));
        EXPECT_EQ(log.Text(), "No mainData file was found, quitting player!\n");
        EXPECT_EQ(TakeTrace(), Trace{});
    }
    // One byte is enough: the stage needs the file to exist, and the recorder that stands for the
    // preload does not read it.
    ASSERT_TRUE(WriteBytesToFile("x", 1, JoinPath(m_Folder, "mainData")));
    EXPECT_TRUE(PlayerInitEngineNoGraphics(m_Folder, "/bundle"));
    // The persistent manager has to exist before paths are remapped in it, and both remaps come
    // before the engine starts. The first target is built from the second argument, "/bundle"
    // giving "/bundle/Data/velmo default resources"; the second target stays relative.
    EXPECT_EQ(TakeTrace(),
              (Trace{"CreatePersistentManager",
                     "Remap:library/velmo default resources->/bundle/Data/velmo default resources",
                     "Remap:resources/velmo_builtin_extra->Resources/velmo_builtin_extra", "InitializeEngine",
                     "PreloadGlobalManagers:mainData"}));
    // Relative paths now resolve in the data folder.
    EXPECT_TRUE(IsRegularFile("mainData"));
}

TEST_F(PlayerStartupTest, StartFailuresPrintTheirReason)
{
    ASSERT_TRUE(WriteBytesToFile("x", 1, JoinPath(m_Folder, "mainData")));
    struct Case
    {
        // Spoils one stage by changing one switch; the graphics field tells which of the two
        // start-up functions should then fail.
        std::function<void()> breakIt;
        bool graphics;
        const char* message;
    };
    const Case cases[] = {
        {[] { g_InitializeEngineOK = false; }, false,
         "PlayerInitEngineNoGraphics: InitializeEngine failed\n"},
        {[] { g_PreloadError = "no input manager"; }, false,
         "PlayerInitEngineNoGraphics settings: no input manager\n"},
        {[] { g_InitializeGraphicsOK = false; }, true,
         "PlayerInitEngineGraphics: InitializeEngineGraphics failed\n"},
        {[] { g_GpuReason = "too old"; }, true, "PlayerInitEngineGraphics: GPU not supported; too old\n"},
        {[] { g_LoadError = "bad managers"; }, true, "PlayerInitEngineGraphics: bad managers\n"},
    };
    for (const Case& c : cases)
    {
        // Puts all the switches back, so a row fails for its own reason and not for one left by
        // the row before.
        g_InitializeEngineOK = g_InitializeGraphicsOK = true;
        g_PreloadError.clear();
        g_GpuReason.clear();
        g_LoadError.clear();
        c.breakIt();
        // A new capture for each row, because the whole log text is compared and must hold this
        // row's message alone.
        LogCapture log;
        const bool result =
            c.graphics ? PlayerInitEngineGraphics() : PlayerInitEngineNoGraphics(m_Folder, "/b");
        EXPECT_FALSE(result) << c.message;
        EXPECT_EQ(log.Text(), c.message);
    }
}

TEST_F(PlayerStartupTest, GraphicsStartLoadsManagersAndSetsTheFont)
{
    EXPECT_TRUE(PlayerInitEngineGraphics());
    // The font is set last, once the managers have been loaded.
    EXPECT_EQ(TakeTrace(), (Trace{"InitializeEngineGraphics", "StartHardwareStatisticsReport",
                                  "LoadGlobalManagers:mainData", "DefaultFont:Arial.ttf"}));
}

TEST_F(PlayerStartupTest, WithoutManagerLoadingThePlayerMakesItsManagersFromCode)
{
    // The fixture's managers go first, so the ones found after start-up can only be those it made
    // itself. The members are nulled so that nothing deletes the same objects again.
    delete m_DelayedCalls;
    delete m_Time;
    m_DelayedCalls = nullptr;
    m_Time = nullptr;
    // An empty slot here is a case start-up accepts: it makes the managers in code and still
    // succeeds.
    GetPlayerServices().loadGlobalManagers = nullptr;
    ASSERT_TRUE(PlayerInitEngineGraphics());
    ASSERT_NE(GetTimeManager(), nullptr);
    ASSERT_NE(GetDelayedCallManager(), nullptr);
    // Managers made from code have their own way out, after which both getters return null again.
    DestroyPlayerManagersMadeFromCode();
    EXPECT_EQ(GetTimeManager(), nullptr);
    EXPECT_EQ(GetDelayedCallManager(), nullptr);
}

TEST_F(PlayerStartupTest, FirstSceneLoadResetsTheClock)
{
    s_Now = 0.0;
    PlayerLoop();
    s_Now = 0.2;
    PlayerLoop();
    // Three seconds have passed on the clock when the scene loads. Frame count, game time and real
    // time all start from zero there, so the time spent before the first scene is not counted.
    s_Now = 3.0;
    PlayerLoadFirstScene();
    EXPECT_EQ(TakeTrace(), (Trace{"AwakeAndCollectManagers", "LoadFirstLevel"}));
    EXPECT_EQ(m_Time->GetFrameCount(), 0);
    EXPECT_EQ(m_Time->GetCurTime(), 0.0);
    EXPECT_EQ(m_Time->GetRealtimeSinceStartup(), 0.0);
}

TEST_F(PlayerStartupTest, TargetFrameRate)
{
    // The value before any rate has been set.
    EXPECT_EQ(GetTargetFrameRate(), -1);
    SetTargetFrameRate(45);
    EXPECT_EQ(GetTargetFrameRate(), 45);
}

int CountListedMessages()
{
    int count = 0;
    // Follows the links from the head, so an empty list gives 0, which the test below treats as a
    // failed start.
    for (ScriptMessageId::ListNode* node = ScriptMessageId::GetAllMessages(); node != nullptr;
         node = node->next)
        count++;
    return count;
}

// The exit code tells which check failed: 10 means no messages were listed at the start, 11 or 12
// that the list differed in cycle 1 or 2, 21 or 22 that the rename outlived the cleanup, 31 or 32
// that too few blocks were freed, and 40 that the leak checker found something. Success is 0.
TEST(PlayerCoreDeathTest, ShutdownFreesTheMessageListAndRenamesAcrossTwoCycles)
{
    // In a child process: the first cycle is the player's own start-up and
    // final shutdown, the second runs the registered steps again, as a test
    // program that starts the player twice does.
    EXPECT_EXIT(
        {
            PlayerInitMainThread();
            const int listed = CountListedMessages();
            if (listed == 0)
                std::_Exit(10);
            for (int cycle = 1; cycle <= 2; cycle++)
            {
                // The first cycle was already initialised by PlayerInitMainThread, so only the
                // second has to run the registered steps itself.
                if (cycle == 2)
                    RunRegisteredInits();
                if (CountListedMessages() != listed)
                    std::_Exit(10 + cycle); // the list is made again after a shutdown
                // Registered anew in each cycle, so each cleanup has a rename to free and the
                // lookup afterwards has to find nothing.
                RegisterRenamedField("CycleTest", "m_Old", "m_New");
                BaseAllocator* fallback = GetAllocationRouter().GetFallbackAllocator();
                // Taken just before the cleanup. With 20 messages listed, the count has to drop by
                // at least 20, one block for each; other blocks freed at the same time only raise
                // the difference.
                const int blocksBefore = fallback->GetAllocationCount();
                if (cycle == 1)
                    ShutdownEngineCore();
                else
                    RunRegisteredCleanups();
                if (FindFormerFieldNames("CycleTest", "m_New") != nullptr)
                    std::_Exit(20 + cycle);
                // Built during static initialisation, the first list lives in
                // the fallback allocator; the second too, after the shutdown.
                if (blocksBefore - fallback->GetAllocationCount() < listed)
                    std::_Exit(30 + cycle);
            }
#if VELMO_ASAN
            if (__lsan_do_recoverable_leak_check() != 0)
                std::_Exit(40);
#endif
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
}

// Counted in the child process, which has its own copy of these globals. The parent's copies stay
// at 0, so the result has to travel in the exit code.
int g_CleanupRuns = 0;
int g_InitRuns = 0;

// The number of cleanup runs is itself the exit code: a second shutdown that ran them again would
// give 2 instead of 1. Starting twice before that must not disturb the count either. _Exit skips
// the exit handlers, so nothing runs after the count is read.
TEST(PlayerCoreDeathTest, ShutdownEngineCoreRunsItsCleanupsOnce)
{
    // In a child process: the engine core is set up and torn down for real.
    EXPECT_EXIT(
        {
            RegisterInitAndCleanup(nullptr, [] { g_CleanupRuns++; });
            PlayerInitMainThread();
            PlayerInitMainThread();
            if (!IsEngineInitialized())
                std::_Exit(10);
            ShutdownEngineCore(); // the shell's call
            ShutdownEngineCore(); // the one at process exit
            std::_Exit(g_CleanupRuns);
        },
        testing::ExitedWithCode(1), "");
}

// The step is registered before the first start, so that start runs it once and the second start
// brings the count to 2. Exit code 10 means the first start and shutdown went wrong, 11 the second
// start. Searching for objects uses the object map after it was freed once, so it has to have been
// made again. The last shutdown brings the cleanups to 2, the expected exit code.
TEST(PlayerCoreDeathTest, AStartAfterAShutdownRunsTheRegisteredStepsAgain)
{
    // In a child process: the player started twice in one process, as the
    // shell's tests do, finds the registries its first shutdown freed made
    // again (the object map among them).
    EXPECT_EXIT(
        {
            RegisterInitAndCleanup([] { g_InitRuns++; }, [] { g_CleanupRuns++; });
            PlayerInitMainThread();
            ShutdownEngineCore();
            if (IsEngineInitialized() || g_InitRuns != 1 || g_CleanupRuns != 1)
                std::_Exit(10);
            PlayerInitMainThread();
            if (!IsEngineInitialized() || g_InitRuns != 2)
                std::_Exit(11);
            std::vector<Object*> objects;
            Object::FindObjectsOfType(kClassIDObject, &objects);
            ShutdownEngineCore();
            std::_Exit(g_CleanupRuns);
        },
        testing::ExitedWithCode(2), "");
}
} // namespace
