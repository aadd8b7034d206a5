/*
 * Checks the bookkeeping behind level loads without loading a level: finding a level's files, the
 * errors for missing ones, streamed levels, the list of kept objects and the name of the current
 * level. The fixture makes a temporary data folder and puts build settings with three levels into
 * their slot; the tests add placeholder files or a streamed file as needed. The loaded-level state
 * is shared by the whole process, so it is reset both before and after each test.
 */
#include "Runtime/Objects/LoadedLevel.h"

#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Objects/BuildSettings.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/SceneFolderTeardown.h"
#include "Tests/Support/TestTemporary.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace
{
class LoadedLevelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetCurrentThreadAsMainThread();
        StartEngineClasses([] { BuildSettings::PreRegister(); }, true);
        std::string pattern = TestTemporaryPath("velmo-levels-XXXXXX");
        // mkdtemp writes the real folder name over the X's, so the path is taken from the string
        // only after the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Folder = pattern;
        SetBaseFolder(m_Folder);
        CreatePathNamePersistentManager();
        m_Settings = Object::Produce<BuildSettings>(kMemBaseObjectId);
        // Entries are paths, while lookups by name use just the file's stem: "Menu" finds
        // "Scenes/Menu.level" at index 0.
        m_Settings->levels = {"Scenes/Menu.level", "Scenes/Stage1.level", "Scenes/Stage2.level"};
        m_Settings->AwakeAfterLoad(3);
        SetManagerInSlot(kBuildSettingsSlot, m_Settings);
        GetLoadedLevelState().Reset(-1);
    }
    void TearDown() override
    {
        GetLoadedLevelState().Reset(-1);
        DeleteAllObjectsAndSceneFolder(m_Folder);
    }
    void Touch(const std::string& name)
    {
        // A single byte will do, since the lookup succeeds without valid level content.
        const char byte = 0;
        ASSERT_TRUE(WriteBytesToFile(&byte, 1, m_Folder + "/" + name));
    }

    std::string m_Folder;
    BuildSettings* m_Settings = nullptr;
};

TEST_F(LoadedLevelTest, DontDestroyOnLoadListsObjectsInOrderAndTwiceWhenAddedTwice)
{
    Velmo::GameObject* a = CreateGameObject("A", "Transform", nullptr);
    Velmo::GameObject* b = CreateGameObject("B", "Transform", nullptr);
    AddDontDestroyOnLoad(a);
    AddDontDestroyOnLoad(b);
    AddDontDestroyOnLoad(a);
    // Null is not skipped: it is listed as identifier 0, which is why the expected list ends in 0.
    AddDontDestroyOnLoad(nullptr);
    const std::vector<InstanceID> expected = {a->GetInstanceID(), b->GetInstanceID(), a->GetInstanceID(), 0};
    EXPECT_EQ(GetLoadedLevelState().keptObjects, expected);

    // Reset empties the kept list as well as setting the index.
    GetLoadedLevelState().Reset(0);
    EXPECT_TRUE(GetLoadedLevelState().keptObjects.empty());
    EXPECT_EQ(GetLoadedLevelIndex(), 0);
}

TEST_F(LoadedLevelTest, FindsLevelFilesByIndexAndByNameIgnoringCase)
{
    Touch("mainData");
    Touch("level0.level");
    struct Case
    {
        const char* name;
        int index;
        const char* levelPath;
        const char* sharedAssets;
        int levelIndex;
    };
    // The first level has a file name of its own; after that, index 1 gives "level0.level" but
    // "sharedassets1.assets", so only the shared assets carry the index itself. With -1 the name
    // decides, and the index found is handed back.
    const Case cases[] = {
        {"", 0, "mainData", "sharedassets0.assets", 0},
        {"", 1, "level0.level", "sharedassets1.assets", 1},
        {"sTaGe1", -1, "level0.level", "sharedassets1.assets", 1},
        {"Menu", -1, "mainData", "sharedassets0.assets", 0},
    };
    for (const Case& c : cases)
    {
        // Starts from values that no case expects, so an output left untouched shows up as a
        // failure.
        std::string levelPath = "x", sharedAssets = "x";
        int levelIndex = 99;
        EXPECT_TRUE(FindLevelFiles(c.name, c.index, levelPath, sharedAssets, levelIndex))
            << c.name << c.index;
        EXPECT_EQ(levelPath, c.levelPath);
        EXPECT_EQ(sharedAssets, c.sharedAssets);
        EXPECT_EQ(levelIndex, c.levelIndex);
    }
}

TEST_F(LoadedLevelTest, MissingLevelsAreReportedAndNotFound)
{
    Touch("mainData");
    // A folder under the level's name exists but can't be read as a file. That gives an error
    // different from the one for "level1.level", which isn't there at all.
    ASSERT_TRUE(CreateDirectory(m_Folder + "/level0.level"));
    const std::string kNotInBuildSettings = "has not been added to the build settings.\nTo add a level to "
                                            "the build settings use the menu File->Build "
                                            "Settings...";
    struct Case
    {
        const char* name;
        int index;
        std::string message;
    };
    // A name found in the list is reported with its index, so "Stage2" shows 2, while an unknown
    // name keeps the -1 it was called with. Indices beyond either end of the list, 7 and -5, count
    // as not listed.
    const Case cases[] = {
        // Listed, but the data folder lacks its file or holds something else there.
        {"Stage2", -1,
         "Level 'Stage2' (2) couldn't be loaded: it is in the build settings, but its file '" + m_Folder +
             "/level1.level' is missing."},
        {"", 1,
         "Level '' (1) couldn't be loaded: it is in the build settings, but its file '" + m_Folder +
             "/level0.level' cannot be read."},
        // Not listed at all.
        {"Nowhere", -1, "Level 'Nowhere' (-1) couldn't be loaded because it " + kNotInBuildSettings},
        {"", 7, "Level '' (7) couldn't be loaded because it " + kNotInBuildSettings},
        {"", -5, "Level '' (-5) couldn't be loaded because it " + kNotInBuildSettings},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        LogCapture log;
        std::string levelPath = "x", sharedAssets = "x";
        int levelIndex = 99;
        EXPECT_FALSE(FindLevelFiles(c.name, c.index, levelPath, sharedAssets, levelIndex));
        EXPECT_TRUE(log.Contains(c.message)) << log.Text();
        // One entry exactly: a failed lookup must not log a second, more general error on top.
        EXPECT_EQ(log.Entries().size(), 1u) << log.Text();
        // A failed lookup overwrites its outputs, with empty paths and -1, so a caller can't go on
        // with old values.
        EXPECT_EQ(levelPath, "");
        EXPECT_EQ(sharedAssets, "");
        EXPECT_EQ(levelIndex, -1);
    }
}

TEST_F(LoadedLevelTest, StreamedLevelsAreFoundByNameAndBecomePending)
{
    EXPECT_FALSE(IsLevelStreamed("Bonus"));
    std::vector<uint8_t> file;
    SerializedFileWriter writer;
    ASSERT_TRUE(writer.WriteToMemory(file));
    // The stream is handed over in blocks, so the small file is copied to the front of a larger
    // zeroed one. The true length is passed separately as file.size(), which keeps the padding out
    // of the file.
    std::vector<uint8_t> block(102400, 0);
    std::copy(file.begin(), file.end(), block.begin());
    uint8_t* blocks[1] = {block.data()};
    ASSERT_TRUE(GetPersistentManager().OpenFileFromStream("BuildPlayer-Bonus", blocks, 0, file.size()));
    EXPECT_TRUE(IsLevelStreamed("Bonus"));
    EXPECT_FALSE(IsLevelStreamed("bonus2"));

    std::string levelPath, sharedAssets;
    // Starts at 5 to show that it is overwritten: a streamed level is not in the build list and
    // gets index -1.
    int levelIndex = 5;
    EXPECT_TRUE(FindLevelFiles("Bonus", -1, levelPath, sharedAssets, levelIndex));
    EXPECT_EQ(levelPath, "BuildPlayer-Bonus");
    EXPECT_EQ(sharedAssets, "BuildPlayer-Bonus.sharedAssets");
    EXPECT_EQ(levelIndex, -1);
    // Finding a streamed level also notes its name in the shared state, as there is no index to
    // tell later which level it was.
    EXPECT_EQ(GetLoadedLevelState().pendingLevelName, "Bonus");
    // Closed while the block is still alive, since the open stream may refer to its memory.
    GetPersistentManager().CloseFile("BuildPlayer-Bonus");
}

TEST_F(LoadedLevelTest, LoadedLevelNameFollowsTheIndexOrTheStreamedName)
{
    // Index 2 is the third entry, "Scenes/Stage2.level", and the name is given without folder or
    // extension.
    GetLoadedLevelState().Reset(2);
    EXPECT_EQ(GetLoadedLevelName(), "Stage2");
    EXPECT_EQ(GetLevelCount(), 3);

    LoadedLevelState& state = GetLoadedLevelState();
    state.Reset(-1);
    EXPECT_EQ(GetLoadedLevelName(), "");
    // With index -1 the stored name counts only for a streamed level, so the flag and the name are
    // set together.
    state.isStreamedLevel = true;
    state.loadedLevelName = "Bonus";
    EXPECT_EQ(GetLoadedLevelName(), "Bonus");
}
} // namespace
