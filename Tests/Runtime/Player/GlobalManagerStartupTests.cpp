// The engine's own start-up and shutdown (InitializeEngine,
// InitializeEngineGraphics, CleanupEngine) and the global managers loaded
// from a real "mainData" written by the player-data tool into a temporary
// data folder, through the player's own start-up stages.
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/PathUtilities.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/BuildSettings.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GlobalManagerLoading.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Settings/PlayerSettings.h"
#include "Runtime/Objects/Settings/QualitySettings.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Player/DelayedCallManager.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/AwakeQueue.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestTemporary.h"
#include "tools/PlayerData/PlayerDataWriter.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
// The scripting manager names the engine's managed classes this test program
// does not link; that notice is not what these tests look at.
std::string WithoutScriptingNotice(std::string text)
{
    // Cuts a single notice out of the captured text, from its first words to just past the blank
    // line that follows its "(Filename:" part. Text without the notice comes back unchanged, so
    // callers can compare what is left exactly.
    const size_t start = text.find("The scripting manager found");
    if (start == std::string::npos)
        return text;
    // If the "(Filename:" part or the blank line is absent, the search ends in npos and everything
    // from the notice onwards is erased. The 2 covers the two newline characters themselves.
    const size_t end = text.find("\n\n", text.find("(Filename:", start));
    text.erase(start, end == std::string::npos ? std::string::npos : end + 2 - start);
    return text;
}

// Gives each test a started engine, a fresh temporary folder set as the base folder, and a new
// persistent manager, but no managers loaded. The tests write their own "mainData" into the folder
// and then run the loading stage they look at.
class EngineStartupTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The class registry is static state that outlives a test, so it is emptied and set up
        // again before the engine registers its classes.
        Object::CleanupAllClasses();
        Object::StaticInitialize();
        // A fatal failure in SetUp skips the test body, but TearDown still runs.
        ASSERT_TRUE(InitializeEngine());
        // mkdtemp replaces the six X characters in place, so it needs a writable string, and the
        // folder's real name is known only after the call.
        std::string pattern = TestTemporaryPath("velmo-startup-XXXXXX");
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Folder = pattern;
        SetBaseFolder(m_Folder);
        CreatePathNamePersistentManager();
    }

    // Undoes SetUp in an order that matters: the engine is cleaned up while a persistent manager
    // still exists, and the folder goes last. A test that shuts the engine down itself has to
    // leave both in place again before it returns.
    void TearDown() override
    {
        CleanupEngine();
        DestroyPersistentManager();
        ClearBaseFolder();
        PlayerServices& services = GetPlayerServices();
        // The services are shared by the whole process. Assigning a default-built set drops
        // whatever a test installed, so the next test does not run with it.
        services = PlayerServices();
        std::error_code error;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        std::filesystem::remove_all(m_Folder, error);
    }

    // A failed assertion in this helper, as in WriteManagers, ends the helper and not the calling
    // test, which goes on to its own checks.
    void WriteDefaultData()
    {
        std::string error;
        ASSERT_TRUE(WritePlayerDataFolder(m_Folder, error)) << error;
    }

    // A mainData holding one default manager of each named class.
    void WriteManagers(const std::vector<const char*>& classNames)
    {
        std::vector<Object*> managers;
        SerializedFileWriter writer;
        // Local identifiers count up from 1 in list order: for QualitySettings, TimeManager the
        // file holds 1 and 2. An empty list still writes a file, one without objects.
        int32_t local = 1;
        for (const char* name : classNames)
        {
            // Instance ID 0 asks Produce to choose one. Objects made this way get negative IDs,
            // which the tests use to tell them from loaded ones.
            Object* manager =
                Object::Produce(Object::StringToClassID(name), 0, kMemBaseObjectId, kCreateObjectDefault);
            ASSERT_NE(manager, nullptr) << name;
            manager->Reset();
            writer.AddObject(manager, local++);
            managers.push_back(manager);
        }
        ASSERT_TRUE(writer.WriteToFile(JoinPath(m_Folder, "mainData")));
        // The writer is handed pointers, so the managers live until the file is written. They are
        // deleted afterwards so that the managers found after a load are those from the file and
        // not these.
        for (Object* manager : managers)
            Object::Delete(manager);
    }

    // With no result list, the call serves for its count alone.
    static int CountObjects(int32_t classID) { return Object::FindObjectsOfType(classID, nullptr); }

    std::string m_Folder;
};

TEST_F(EngineStartupTest, EveryListedClassIsRegisteredAndTheManagerSlotsKnowTheirClasses)
{
    // The object table of a data file names its classes by these numbers, so a changed number
    // would make existing data load as another type.
    const struct
    {
        const char* name;
        int32_t classID;
    } classes[] = {
        {"GameObject", 1},          {"Component", 2},
        {"LevelGameManager", 3},    {"Transform", 4},
        {"TimeManager", 5},         {"GlobalGameManager", 6},
        {"Behaviour", 8},           {"GameManager", 9},
        {"EditorExtension", 18},    {"QualitySettings", 47},
        {"TextAsset", 49},          {"TagManager", 78},
        {"DelayedCallManager", 98}, {"ScriptBehaviour", 114},
        {"ScriptAsset", 115},       {"ScriptRuntimeManager", 116},
        {"PlayerSettings", 129},    {"NamedObject", 130},
        {"BuildSettings", 141},
    };
    for (const auto& c : classes)
        EXPECT_EQ(Object::StringToClassID(c.name), c.classID) << c.name;

    // The slots learn their class numbers during InitializeEngine, before any manager object
    // exists. Loading and validation both depend on this table to know what belongs in a slot.
    const ManagerSlotTable& table = GetManagerSlotTable();
    EXPECT_EQ(table.classIDs[kPlayerSettingsSlot], 129);
    EXPECT_EQ(table.classIDs[kTimeManagerSlot], 5);
    EXPECT_EQ(table.classIDs[kDelayedCallManagerSlot], 98);
    EXPECT_EQ(table.classIDs[kQualitySettingsSlot], 47);
    EXPECT_EQ(table.classIDs[kGraphicsSettingsSlot], 30);
    EXPECT_EQ(table.classIDs[kRenderSettingsSlot], 104);
    EXPECT_EQ(table.classIDs[kLightmapSettingsSlot], 157);
    // Kinds this build does not have stay unfilled for good.
    EXPECT_EQ(table.classIDs[kNetworkManagerSlot], -1);
    EXPECT_EQ(table.classIDs[kMasterServerInterfaceSlot], -1);
    EXPECT_EQ(GetRuntimePlatform(), 8);
}

TEST_F(EngineStartupTest, GraphicsStartRunsOnceAndPrintsTheVersionOnce)
{
    // Capturing starts after SetUp, so messages from InitializeEngine are not part of the text.
    LogCapture log;
    EXPECT_TRUE(InitializeEngineGraphics());
    EXPECT_TRUE(InitializeEngineGraphics());
    // Nothing else may print the line; a missing built-in resource (this
    // test has no resource file) is reported once, not per start.
    const std::string text = log.Text();
    const std::string version = "Initialize engine version: 1.0.0\n";
    // A reverse search limited to position 0 can match only at the very start, so this means "the
    // text begins with the version line".
    ASSERT_EQ(text.rfind(version, 0), 0u) << text;
    // The search starts behind the first copy, so a second start that printed the line again would
    // be found here.
    EXPECT_EQ(text.find(version, version.size()), std::string::npos) << text;
    // The first and last positions are equal when the name occurs once, and also when it does not
    // occur, as both are then npos.
    EXPECT_EQ(text.find("Sprites-Default.mat"), text.rfind("Sprites-Default.mat")) << text;
}

TEST_F(EngineStartupTest, DefaultDataLoadsEveryGlobalManagerSilentlyAndReservesTheBuiltinRanges)
{
    WriteDefaultData();
    LogCapture log;
    // An empty string means success; otherwise the result is the error text. The preload brings in
    // a few settings, among them the two checked next, and the full load then fills the remaining
    // slots from the same file.
    EXPECT_EQ(PreloadGlobalManagers("mainData"), "");
    EXPECT_NE(GetPlayerSettings(), nullptr);
    EXPECT_NE(GetQualitySettings(), nullptr);
    EXPECT_EQ(PlayerLoadGlobalManagers("mainData"), "");
    // Silence matters because a manager absent from the file is replaced and only logged, while
    // the load still returns an empty string. The log is what shows that nothing was replaced.
    EXPECT_EQ(WithoutScriptingNotice(log.Text()), "");

    const struct
    {
        int slot;
        int32_t classID;
    } filled[] = {{kPlayerSettingsSlot, 129},       {kInputManagerSlot, 13},   {kTagManagerSlot, 78},
                  {kScriptRuntimeManagerSlot, 116}, {kTimeManagerSlot, 5},     {kDelayedCallManagerSlot, 98},
                  {kBuildSettingsSlot, 141},        {kQualitySettingsSlot, 47}};
    for (const auto& f : filled)
    {
        Object* manager = GetManagerFromSlot(f.slot);
        ASSERT_NE(manager, nullptr) << f.slot;
        EXPECT_EQ(manager->GetClassID(), f.classID);
        // Loaded from the file, not made from code.
        EXPECT_GT(manager->GetInstanceID(), 0) << f.slot;
    }
    // The typed accessors have to give the same objects as the slot table, or two parts of the
    // engine would work with different managers.
    EXPECT_EQ(GetTimeManager(), GetManagerFromSlot(kTimeManagerSlot));
    EXPECT_EQ(GetDelayedCallManager(), GetManagerFromSlot(kDelayedCallManagerSlot));

    // A path not mapped before gets the next free positive ID. The first one given out is 10002 or
    // above, so the lower range stays free for the built-in resources.
    EXPECT_GE(GetPersistentManager().InstanceIDFromPathAndLocalID("other.assets", 1), 10002);
    Object* runTime =
        Object::Produce(Object::StringToClassID("GameObject"), 0, kMemBaseObjectId, kCreateObjectDefault);
    // Run-time objects count downwards, and the same room is kept on the negative side: the first
    // one made after loading is at -10002 or below.
    EXPECT_LE(runTime->GetInstanceID(), -10002);
    Object::Delete(runTime);
}

TEST_F(EngineStartupTest, PreloadNamesTheSlotAndPositionOfTheFirstMissingSettings)
{
    // The number after # is the manager slot, and i is the position in the preload's own order.
    // Together the cases show that order: PlayerSettings (slot 0), InputManager (1), BuildSettings
    // (10), GraphicsSettings (6), QualitySettings (11). The preload stops at the first one
    // missing: with InputManager and GraphicsSettings both left out, the error names slot 1 at
    // i=1. The order inside the file has no influence.
    const struct
    {
        std::vector<const char*> inFile;
        const char* error;
    } cases[] = {
        {{"PlayerSettings", "InputManager", "BuildSettings", "GraphicsSettings", "QualitySettings"}, ""},
        {{"PlayerSettings", "BuildSettings", "QualitySettings"},
         "Could..... not preload global game manager #1   i=1"},
        {{"PlayerSettings", "InputManager", "BuildSettings", "QualitySettings"},
         "Could..... not preload global game manager #6   i=3"},
        {{"PlayerSettings", "InputManager", "BuildSettings", "GraphicsSettings"},
         "Could..... not preload global game manager #11   i=4"},
        {{"QualitySettings", "InputManager", "PlayerSettings"},
         "Could..... not preload global game manager #10   i=2"},
        {{"QualitySettings", "TimeManager"}, "Could..... not preload global game manager #0   i=0"},
        {{}, "Could..... not preload global game manager #0   i=0"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.error);
        WriteManagers(c.inFile);
        EXPECT_EQ(PreloadGlobalManagers("mainData"), c.error);
        // The cases reuse one file name. Objects, the open file and the path's ID mappings are all
        // dropped, so that the next "mainData" is read afresh and not answered from the previous
        // one.
        UnloadAllObjects();
        GetPersistentManager().CloseFile("mainData");
        GetPersistentManager().RemoveFileMappings("mainData");
    }
    // A file that does not exist gives the same error as a file without managers.
    EXPECT_EQ(PreloadGlobalManagers("no such file"), "Could..... not preload global game manager #0   i=0");
}

TEST_F(EngineStartupTest, TheShellReadsThePreloadedSettings)
{
    // Before the settings exist the shell gets their defaults.
    EXPECT_TRUE(EngineSupportsRenderingAPI(4));
    EXPECT_TRUE(EngineUse32BitDisplayBuffer());
    // The argument is the caller's own sample count and comes back as it is while no quality
    // settings exist. Once they are loaded they decide, which is why the last check can pass 0 and
    // get 4.
    EXPECT_EQ(EngineGetAntiAliasing(2), 2);

    PlayerSettings* settings = Object::Produce<PlayerSettings>(kMemBaseObjectId);
    // These values differ from the defaults checked above, so the later checks cannot pass on
    // defaults.
    settings->targetIOSGraphics = 2;
    settings->use32BitDisplayBuffer = false;
    settings->use24BitDepthBuffer = false;
    settings->useOSAutorotation = false;
    settings->targetResolution = 3;
    QualitySettings* quality = Object::Produce<QualitySettings>(kMemBaseObjectId);
    quality->Reset();
    // The final check gets its 4 from this 8, so it relies on level 3 being the level in use after
    // Reset.
    quality->m_QualitySettings[3].antiAliasing = 8;
    // Build settings, input and graphics settings are not looked at here, but the preload fails if
    // one of them is missing from the file.
    BuildSettings* build = Object::Produce<BuildSettings>(kMemBaseObjectId);
    Object* input = Object::Produce(InputManager::kClassID, 0, kMemBaseObjectId, kCreateObjectDefault);
    Object* graphics = Object::Produce(Object::StringToClassID("GraphicsSettings"), 0, kMemBaseObjectId,
                                       kCreateObjectDefault);
    SerializedFileWriter writer;
    // The local identifiers are chosen by hand and need not follow the order in which the objects
    // are added.
    writer.AddObject(graphics, 5);
    writer.AddObject(settings, 1);
    writer.AddObject(quality, 2);
    writer.AddObject(build, 3);
    writer.AddObject(input, 4);
    ASSERT_TRUE(writer.WriteToFile(JoinPath(m_Folder, "mainData")));
    // The objects made here must be gone before the preload. Two instances of one manager class
    // would exist otherwise, and the shell could read these instead of the loaded ones.
    Object::Delete(settings);
    Object::Delete(build);
    Object::Delete(quality);
    Object::Delete(input);
    Object::Delete(graphics);

    ASSERT_EQ(PreloadGlobalManagers("mainData"), "");
    // With targetIOSGraphics at 2 the shell may use API 2 and not 3.
    EXPECT_TRUE(EngineSupportsRenderingAPI(2));
    EXPECT_FALSE(EngineSupportsRenderingAPI(3));
    EXPECT_FALSE(EngineUse32BitDisplayBuffer());
    EXPECT_FALSE(EngineUse24BitDepthBuffer());
    EXPECT_FALSE(EngineUseOSAutorotation());
    EXPECT_EQ(EngineGetTargetResolution(), 3);
    EXPECT_EQ(EngineGetAntiAliasing(0), 4) << "the level's 8 samples, clamped for the surface";
}

TEST_F(EngineStartupTest, ManagersMissingFromTheFileAreMadeFromCodeAndNamed)
{
    // No preload comes first, so this also shows that the full load works by itself. InputManager,
    // TimeManager and DelayedCallManager are among those left out.
    WriteManagers({"PlayerSettings", "QualitySettings", "TagManager", "ScriptMapper", "ScriptRuntimeManager",
                   "GraphicsSettings", "BuildSettings", "ResourceManager", "Physics2DSettings"});
    LogCapture log;
    EXPECT_EQ(PlayerLoadGlobalManagers("mainData"), "");
    // The numbers are class IDs, not slots: 13 is InputManager, 5 TimeManager and 98
    // DelayedCallManager. The lines follow slot order, and a missing manager is no error for the
    // load, whose result stays empty.
    EXPECT_EQ(WithoutScriptingNotice(log.Text()), "Loading manager failed, creating from code 13\n"
                                                  "Loading manager failed, creating from code 11\n"
                                                  "Loading manager failed, creating from code 5\n"
                                                  "Loading manager failed, creating from code 98\n"
                                                  "Loading manager failed, creating from code 55\n"
                                                  "Loading manager failed, creating from code 126\n");
    Object* time = GetManagerFromSlot(kTimeManagerSlot);
    ASSERT_NE(time, nullptr);
    // A negative ID marks an object made from code, as opposed to the positive IDs of loaded
    // managers.
    EXPECT_LT(time->GetInstanceID(), 0);
    EXPECT_STREQ(time->GetName(), "TimeManager");
    // The replacement carries usable defaults, here the 0.02 s fixed step, so the player can run
    // without the file's values.
    EXPECT_EQ(static_cast<TimeManager*>(time)->GetFixedDeltaTime(), 0.02f);
    EXPECT_NE(GetManagerFromSlot(kDelayedCallManagerSlot), nullptr);
}

TEST_F(EngineStartupTest, ADamagedManagerIsNamedAndKeepsUsableValues)
{
    // The quality settings claim more levels than the object's bytes hold.
    PlayerSettings* settings = Object::Produce<PlayerSettings>(kMemBaseObjectId);
    BuildSettings* build = Object::Produce<BuildSettings>(kMemBaseObjectId);
    Object* input = Object::Produce(InputManager::kClassID, 0, kMemBaseObjectId, kCreateObjectDefault);
    Object* graphics = Object::Produce(Object::StringToClassID("GraphicsSettings"), 0, kMemBaseObjectId,
                                       kCreateObjectDefault);
    SerializedFileWriter writer;
    writer.AddObject(graphics, 5);
    writer.AddObject(settings, 1);
    writer.AddObject(build, 3);
    writer.AddObject(input, 4);
    // A raw object is written with the class number and bytes given here, which allows contents
    // that a real QualitySettings would not produce.
    SerializedFileWriter::RawObject damaged;
    damaged.localIdentifier = 2;
    damaged.classID = QualitySettings::kClassID;
    damaged.data = {3, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f, 1, 0};
    writer.AddRawObject(damaged);
    ASSERT_TRUE(writer.WriteToFile(JoinPath(m_Folder, "mainData")));
    Object::Delete(settings);
    Object::Delete(build);
    Object::Delete(input);
    Object::Delete(graphics);

    LogCapture log;
    // Unreadable contents do not fail the preload. The object exists with the right class, so the
    // slot is filled, and the damage shows in the log alone.
    EXPECT_EQ(PreloadGlobalManagers("mainData"), "");
    EXPECT_TRUE(log.Contains("Mismatched serialization in the builtin class 'QualitySettings'"))
        << log.Text();
    QualitySettings* quality = GetQualitySettings();
    ASSERT_NE(quality, nullptr);
    // Code that looks up the current level needs a list that is not empty and an index within it,
    // whatever the damaged bytes claimed.
    ASSERT_FALSE(quality->m_QualitySettings.empty());
    EXPECT_GE(quality->m_CurrentQuality, 0);
    EXPECT_LT(quality->m_CurrentQuality, (int)quality->m_QualitySettings.size());
}

TEST_F(EngineStartupTest, AManagerEntryOfTheWrongClassFailsThePreloadWithItsSlot)
{
    // The object table's entry for the quality settings names another class.
    PlayerSettings* settings = Object::Produce<PlayerSettings>(kMemBaseObjectId);
    BuildSettings* build = Object::Produce<BuildSettings>(kMemBaseObjectId);
    Object* input = Object::Produce(InputManager::kClassID, 0, kMemBaseObjectId, kCreateObjectDefault);
    Object* graphics = Object::Produce(Object::StringToClassID("GraphicsSettings"), 0, kMemBaseObjectId,
                                       kCreateObjectDefault);
    SerializedFileWriter writer;
    writer.AddObject(graphics, 5);
    writer.AddObject(settings, 1);
    writer.AddObject(build, 3);
    writer.AddObject(input, 4);
    SerializedFileWriter::RawObject damaged;
    // Identifier 2 is the place the quality settings take in the other hand-written files; here a
    // GameObject is stored there.
    damaged.localIdentifier = 2;
    damaged.classID = Object::StringToClassID("GameObject");
    damaged.data = {0, 0, 0, 0};
    writer.AddRawObject(damaged);
    ASSERT_TRUE(writer.WriteToFile(JoinPath(m_Folder, "mainData")));
    Object::Delete(settings);
    Object::Delete(build);
    Object::Delete(input);
    Object::Delete(graphics);

    LogCapture log;
    // The other four settings load, so the preload gets as far as its last position. The error is
    // the same as for a file without quality settings.
    EXPECT_EQ(PreloadGlobalManagers("mainData"), "Could..... not preload global game manager #11   i=4");
}

TEST_F(EngineStartupTest, ValidationReportsMissingAndDoubledGlobalManagers)
{
    // TagManager, InputManager and some others are left out, and TimeManager is listed twice.
    // PlayerSettings comes first so that made[0] can be compared with its slot below.
    std::vector<Object*> made;
    for (const char* name : {"PlayerSettings", "QualitySettings", "ScriptMapper", "ScriptRuntimeManager",
                             "DelayedCallManager", "GraphicsSettings", "BuildSettings", "ResourceManager",
                             "Physics2DSettings", "TimeManager", "TimeManager"})
        made.push_back(
            Object::Produce(Object::StringToClassID(name), 0, kMemBaseObjectId, kCreateObjectDefault));
    // The findings are joined in slot order, each with a leading space. Validation reports and
    // does not create anything.
    EXPECT_EQ(
        ValidateGlobalManagers(),
        " Missing InputManager Missing TagManager Missing AudioManager Too many instances of TimeManager"
        " Missing PhysicsManager Missing NavMeshLayers");
    // With two candidates the slot stays empty, while a class with one instance gets that
    // instance.
    EXPECT_EQ(GetManagerFromSlot(kTimeManagerSlot), nullptr);
    EXPECT_EQ(GetManagerFromSlot(kPlayerSettingsSlot), made[0]);

    // After a level load one of the doubled kind is used, with an error, and
    // the missing one is made from code.
    LogCapture log;
    // The queue holds nothing from a level; the call is made for its manager collection, which
    // unlike the validation settles the doubled and missing kinds.
    AwakeQueue queue(kMemBaseObjectId);
    AwakeAndCollectManagers(queue);
    EXPECT_TRUE(log.Contains("Multiple managers are loaded of type: TimeManager")) << log.Text();
    EXPECT_NE(GetManagerFromSlot(kTimeManagerSlot), nullptr);
    ASSERT_NE(GetManagerFromSlot(kTagManagerSlot), nullptr);
    EXPECT_STREQ(GetManagerFromSlot(kTagManagerSlot)->GetName(), "TagManager");
}

TEST_F(EngineStartupTest, CleanupLeavesNoObjectAndNoManagerAndTheEngineStartsAgain)
{
    WriteDefaultData();
    ASSERT_EQ(PreloadGlobalManagers("mainData"), "");
    ASSERT_EQ(PlayerLoadGlobalManagers("mainData"), "");
    ASSERT_TRUE(InitializeEngineGraphics());
    Velmo::GameObject* go = Object::Produce<Velmo::GameObject>(kMemBaseObjectId);
    go->Reset();
    // One object carries the kDontSave flag and the other does not; neither may outlive the
    // clean-up.
    go->SetHideFlags(kDontSave);
    Object::Produce<Velmo::GameObject>(kMemBaseObjectId)->Reset();

    CleanupEngine();
    EXPECT_EQ(CountObjects(kClassIDObject), 0);
    // The managers are deleted along with all other objects, so a slot still set would point to
    // freed memory. The typed accessors below must be cleared as well.
    for (int slot = 0; slot < kManagerCount; slot++)
        EXPECT_EQ(GetManagerFromSlot(slot), nullptr) << slot;
    EXPECT_EQ(GetTimeManager(), nullptr);
    EXPECT_EQ(GetDelayedCallManager(), nullptr);
    // The built-in resources' identifiers were this persistent manager's:
    // the next engine lists them again under its own.
    EXPECT_FALSE(GetBuiltinResourceManager().IsAccessOpen());
    EXPECT_TRUE(GetBuiltinResourceManager().GetEntries().empty());

    // SetUp's class clean-up and static initialisation are not repeated, so the engine has to
    // start again from the state CleanupEngine left.
    ASSERT_TRUE(InitializeEngine());
    EXPECT_EQ(Object::StringToClassID("PlayerSettings"), 129);
    // A new persistent manager knows no path mappings or open files of the first run, so the same
    // "mainData" is loaded from the beginning.
    DestroyPersistentManager();
    CreatePathNamePersistentManager();
    EXPECT_EQ(PreloadGlobalManagers("mainData"), "");
}

// The player's own stages with the engine's start-up installed, as VelmoPlayer
// runs them: managers from the file, then frames.
TEST_F(EngineStartupTest, ThePlayerStartsFromItsDataAndRunsFrames)
{
    WriteDefaultData();
    // The player starts the engine itself: the one SetUp started goes first,
    // or the managers its start-up makes are made twice.
    CleanupEngine();
    // No replacement is made here: the player's start-up has to bring its own persistent manager
    // to be able to load the data.
    DestroyPersistentManager();
    // The services must be installed before the first stage, since the stages reach the engine's
    // start-up through them.
    InstallEngineStartupServices();
    LogCapture log;
    ASSERT_TRUE(PlayerInitEngineNoGraphics(m_Folder, m_Folder));
    ASSERT_TRUE(PlayerInitEngineGraphics());
    PlayerLoadFirstScene();
    TimeManager* time = GetTimeManager();
    ASSERT_NE(time, nullptr);
    // A positive ID shows that this manager came from the file and was not made from code.
    EXPECT_GT(time->GetInstanceID(), 0);
    for (int frame = 0; frame < 3; frame++)
        PlayerLoop();
    // The start-up stages and the first scene load do not count as frames, so three loops give
    // exactly 3.
    EXPECT_EQ(time->GetFrameCount(), 3);
    EXPECT_FALSE(log.Contains("creating from code")) << log.Text();
    PlayerShutdown(true);
    EXPECT_EQ(CountObjects(kClassIDObject), 0);
    // The player removes the persistent manager it started with, which is why one has to be made
    // again below.
    EXPECT_EQ(GetPersistentManagerPtr(), nullptr);
    // TearDown cleans up once more and needs a persistent manager.
    ASSERT_TRUE(InitializeEngine());
    CreatePathNamePersistentManager();
}
} // namespace
