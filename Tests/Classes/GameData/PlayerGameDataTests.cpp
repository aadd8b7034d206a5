// The game's data in the player: the shell and the engine started headless
// as the player starts them, the game's classes found by name, and a script
// in the first scene that loads the shipped tables when the game starts and
// reads values from them; a returning player's stored data wins.
#include "Game/Data/DataIOManager.h"
#include "Game/Data/LocalText.h"
#include "Game/Data/UserData.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Classes/HeadlessShellTestFixture.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScopedEnvironment.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace PlayerGameData
{
// Entries are told apart by position: load result, title, mission count, stage, user, launch flag.
// An error from adding the probe lands here too.
std::vector<std::string> g_Seen;

// What the game's start does with its data: the base load, then values
// read from the loaded tables.
struct DataProbe : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(DataProbe);

    // Static, so the delegate in Start is made with a null target. The tests expect this entry
    // first, so the callback has to run before LoadBaseAll returns.
    static void Loaded(bool isSuccess) { g_Seen.push_back(isSuccess ? "loaded" : "load failed"); }

    void Start()
    {
        GameData::DataIOManager::LoadBaseAll(
            ZN::MakeDelegate<ZN::ZNCallbackOnFinish, DataProbe, &DataProbe::Loaded>(nullptr));
        g_Seen.push_back(ZN::Utf8(GameData::LocalTextData::GetLocalText(21, ZN::Str("stageTitle"))));
        g_Seen.push_back("missions " +
                         std::to_string(GameData::DataContainer::missionDataInfoTableList->get_Count()));
        g_Seen.push_back("stage " + std::to_string(GameData::UserData::currentStage));
        g_Seen.push_back("user " + ZN::Utf8(GameData::UserData::userID));
        g_Seen.push_back(GameData::UserData::get_IsFirstGameLaunched() ? "first launch" : "launched before");
        // Raised only after the stage was recorded, so the entry shows the loaded value: a stored
        // 3 is seen as "stage 3" and stands at 4 when the table is saved.
        GameData::UserData::currentStage += 1;
        GameData::UserData::SaveUserTable(nullptr);
    }
};
} // namespace PlayerGameData

// The assembly and class names must match the ones LoadSceneWithProbe looks up, where the assembly
// carries its .dll ending.
NABRIX_DEFINE_CLASS(PlayerGameData::DataProbe, VelmoEngine::ScriptBehaviour, "PlayerGameData", "",
                    "DataProbe")
{
    b.Method<&PlayerGameData::DataProbe::Start>("Start");
    b.Method<&PlayerGameData::DataProbe::Loaded>("Loaded");
}

namespace
{
// Shared by the load and unload hooks, which take no arguments and so cannot pass it on.
ScriptRuntimeManager* g_Manager = nullptr;
std::vector<ScriptingImagePtr> g_PreviousImages;
bool g_GameClassesFound = false;

// Runs as the player's first-level load, so failures are noted in globals and judged by the test
// after RunPlayer returns.
void LoadSceneWithProbe()
{
    InitializeScriptingRuntime();
    // Taken before the engine classes start, so the list holds what was there beforehand;
    // UnloadScene hands it back.
    g_PreviousImages = GetScriptingAssemblyImages();
    StartScriptingEngineClasses();
    g_Manager = LoadScriptingManager("VelmoEngine.dll", "PlayerGameData.dll");
    // The player's data names the game's assembly beside the engine's.
    g_Manager->GetAssemblyNames().push_back("Game.dll");
    // The list of names has to be complete here, which is why Game.dll is added first, and the
    // class lookups below need the loaded assemblies.
    g_Manager->LoadAssemblies();
    g_GameClassesFound = ScriptingClassFromName("Game.dll", "", "DataIOManager") != nullptr &&
                         ScriptingClassFromName("Game.dll", "ZN", "ZNStringParser") != nullptr;
    Velmo::GameObject* go = CreateGameObject("GameStart", "Transform", nullptr);
    std::string error;
    AddComponent(*go, kClassIDScriptBehaviour, ScriptingClassFromName("PlayerGameData.dll", "", "DataProbe"),
                 &error);
    // An extra entry makes the list differ from what both tests expect, and the whole-vector
    // comparison prints the text.
    if (!error.empty())
        PlayerGameData::g_Seen.push_back(error);
}

void UnloadScene()
{
    UnloadScriptedScene(g_Manager, g_PreviousImages);
    g_Manager = nullptr;
}

class PlayerGameDataTest : public HeadlessShellTest
{
protected:
    // The base comes first because the paths below are built from m_BundleFolder. The hooks must
    // be in place before a test calls RunPlayer.
    void SetUp() override
    {
        HeadlessShellTest::SetUp();
        m_UserDataVariable.emplace("VELMO_USER_DATA", (m_BundleFolder + "/user").c_str());
        // The recursive copy creates the DataStorage folder but not its parent, so Data must
        // already exist in the bundle folder.
        std::filesystem::copy(std::string(VELMO_SOURCE_DIR) + "/Content/DataStorage",
                              m_BundleFolder + "/Data/DataStorage", std::filesystem::copy_options::recursive);
        GetPlayerServices().loadFirstLevel = &LoadSceneWithProbe;
        GetPlayerServices().unloadScene = &UnloadScene;
        PlayerGameData::g_Seen.clear();
    }

    // The tables and user values are static and outlive the player's run. Without the resets, a
    // stage raised to 2 or 4 by one test could still be there when the next begins.
    void TearDown() override
    {
        GetPlayerServices().loadFirstLevel = nullptr;
        GetPlayerServices().unloadScene = nullptr;
        m_UserDataVariable.reset();
        GameData::DataContainer::ResetAll();
        GameData::UserData::ResetAll();
        GameData::LocalTextData::instance = nullptr;
        HeadlessShellTest::TearDown();
    }

private:
    // Optional because its value depends on the bundle folder, known only in SetUp, and so that
    // TearDown can end it before the base cleans up.
    std::optional<ScopedEnvironment> m_UserDataVariable;
};

TEST_F(PlayerGameDataTest, AFreshInstallLoadsTheShippedTablesWhenTheGameStarts)
{
    Host().SetFrameLimit(3);
    LogCapture log;
    EXPECT_EQ(RunPlayer(), 0);
    EXPECT_TRUE(g_GameClassesFound);
    // Fatal on purpose: the lines below index up to 5 and would read past the end of a shorter
    // list. The user entry at 4 is not compared, as a fresh install has no fixed value for it.
    ASSERT_EQ(PlayerGameData::g_Seen.size(), 6u) << log.Text();
    EXPECT_EQ(PlayerGameData::g_Seen[0], "loaded");
    EXPECT_EQ(PlayerGameData::g_Seen[1], "Main Street");
    EXPECT_EQ(PlayerGameData::g_Seen[2], "missions 44");
    EXPECT_EQ(PlayerGameData::g_Seen[3], "stage 1");
    EXPECT_EQ(PlayerGameData::g_Seen[5], "launched before"); // the first sync gave the identifier
    EXPECT_TRUE(log.Contains("User First Launched The GAME"));
    EXPECT_TRUE(std::filesystem::exists(m_BundleFolder + "/user/Documents/RVUserData.rvd"));
    EXPECT_TRUE(std::filesystem::exists(m_BundleFolder + "/user/Documents/RVLocalText_Eng.rvd"));
    EXPECT_FALSE(log.Contains("Exception")) << log.Text();
}

TEST_F(PlayerGameDataTest, AReturningPlayersStoredDataWinsOverTheShippedCopy)
{
    // What an earlier run stored (plain text reads as well as encrypted).
    std::filesystem::create_directories(m_BundleFolder + "/user/Documents");
    // One header row and one value row, separated by tabs. The temporary stream closes at the end
    // of the statement, so the file is complete before the player starts.
    std::ofstream(m_BundleFolder + "/user/Documents/RVUserData.rvd")
        << "userID\tcurrentEpisode\tcurrentStage\tisFirst\nplayer-7\t1\t3\tFalse";
    Host().SetFrameLimit(3);
    LogCapture log;
    EXPECT_EQ(RunPlayer(), 0);
    EXPECT_EQ(PlayerGameData::g_Seen,
              (std::vector<std::string>{"loaded", "Main Street", "missions 44", "stage 3", "user player-7",
                                        "launched before"}))
        << log.Text();
    EXPECT_FALSE(log.Contains("User First Launched The GAME"));
}

TEST(PlayerDataFolderTest, TheBuiltDataFolderShipsTheGamesTables)
{
    // Looks beside the built player, not in the source tree the fixture copies from, so a table
    // missed by the build is noticed here.
    const std::filesystem::path data =
        std::filesystem::path(VELMO_PLAYER_PATH).parent_path() / "Data" / "DataStorage";
    for (const char* table :
         {"ArtData", "EpisodeData", "MissionData", "StageClearData", "CollectionData", "UserCollectionData",
          "UserData", "BubbleData", "IngameTipData", "AchieveData", "CutSceneData", "LocalText_Kor",
          "LocalText_Eng", "LocalText_Fre", "LocalText_Ger", "LocalText_Jap", "LocalText_Chi"})
        EXPECT_TRUE(std::filesystem::is_regular_file(data / (std::string(table) + ".txt"))) << table;
}
} // namespace
