// The level editor in the whole player, on the data folder the content
// build wrote, started as `-scene LevelAndScaleMaker` on a 1024 x 768 screen
// of one pixel a point: the entry screen, a replay that types 1 and presses
// LOAD so "MapEditor" rebuilds stage 1, the editor's own saved file opening
// before the shipped copy, and a new 5 x 4 map.
#include "Game/Data/BaseTables.h"
#include "Game/Data/LocalText.h"
#include "Game/Data/UserData.h"
#include "Game/MapFiles/MapEditor.h"
#include "Game/ZN/ZNText.h"
#include "Platform/Host/PlatformHost.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Classes/BuiltGamePlayerTestFixture.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
using namespace GameMapFiles;

class EditorPlayerTest : public BuiltGamePlayerTest
{
protected:
    void SetUp() override
    {
        BuiltGamePlayerTest::SetUp();
        // The device upright, the game's landscape turns it to 1024 x 768.
        Host().SetScreenSize(768, 1024);
        Host().SetScreenScale(1);
        Host().UseSteppedClock();
        TimeManager::SetClockOverrideForTesting(&SteppedHostClock);
        StartOnScene("LevelAndScaleMaker");
        ResetEditor();
    }

    void TearDown() override
    {
        TimeManager::SetClockOverrideForTesting(nullptr);
        ResetEditor();
        BuiltGamePlayerTest::TearDown();
    }

    static void ResetEditor()
    {
        GameData::DataContainer::ResetAll();
        GameData::UserData::ResetAll();
        GameData::LocalTextData::instance = nullptr;
        MapEditorManager::Init();
        MapEditorManager::tileFactory = nullptr;
        MapEditorManager::mapObjectContainer = nullptr;
        LevelAndScaleMaker::instance = nullptr;
        LevelAndScaleMaker::stageLevelText = nullptr;
    }

    ::testing::AssertionResult FrameMatches(const char* reference)
    {
        const std::vector<uint8_t>& frame = Host().LastFrame();
        const int width = Host().LastFrameWidth(), height = Host().LastFrameHeight();
        if (width != 1024 || height != 768 || frame.size() < size_t(width) * size_t(height) * 4)
            return ::testing::AssertionFailure() << "no 1024 x 768 frame: " << width << " x " << height;
        return MatchesReferenceImage(reference, frame.data(), width, height, 8);
    }

    // A click of the left button, down and up a frame apart, at points.
    static std::string Click(int frame, int x, int y)
    {
        const std::string at = " " + std::to_string(x) + " " + std::to_string(y) + "\n";
        return std::to_string(frame) + " mouse 0 down" + at + std::to_string(frame + 1) + " mouse 0 up" + at;
    }

    // Types into the field at (x, y): a click opens its keyboard; the old
    // text's one character goes, the new text is typed and returned.
    static std::string Type(int frame, int x, int y, const char* text)
    {
        return Click(frame, x, y) + std::to_string(frame + 2) + " key backspace\n" +
               std::to_string(frame + 3) + " text \"" + text + "\"\n" + std::to_string(frame + 4) +
               " key return\n";
    }

    // The stage-to-load field (W - 200, H - 130, 200, 30) and LOAD (W - 200, H - 100, 200, 100).
    static std::string LoadStage(int frame, const char* stage)
    {
        return Type(frame, 924, 653, stage) + Click(frame + 6, 924, 718);
    }

    std::string Documents() const { return m_BundleFolder + "/user/Documents"; }
};

TEST_F(EditorPlayerTest, TheEntryScreenShowsItsFieldsAndButtons)
{
    Host().SetFrameLimit(12);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception")) << log.Text();
    EXPECT_TRUE(FrameMatches("Editor/entry-screen.png"));
    ASSERT_NE(LevelAndScaleMaker::instance.Get(), nullptr);
    EXPECT_TRUE(LevelAndScaleMaker::isEditMode);
}

TEST_F(EditorPlayerTest, LoadOpensStageOneOnTheGridThenTheEditorsOwnSaveBeforeIt)
{
    UseReplay(LoadStage(20, "1"));
    Host().SetFrameLimit(60);
    {
        LogCapture log;
        ASSERT_EQ(RunPlayer(), 0) << log.Text();
        EXPECT_FALSE(log.Contains("Exception")) << log.Text();
        EXPECT_TRUE(log.Contains("Object Loaded")) << log.Text();
        EXPECT_FALSE(log.Contains("MapEditor Load")) << "no loader met a fault";
    }
    EXPECT_TRUE(FrameMatches("Editor/stage-1.png"));
    LevelAndScaleMaker* entry = LevelAndScaleMaker::instance;
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->stageLevel, 1);
    EXPECT_EQ(entry->scaleX, 15);
    EXPECT_EQ(entry->scaleY, 12);
    EXPECT_EQ(ZN::Utf8(entry->episodeText), "ep1");
    ASSERT_NE(MapEditorManager::tileFactory.Get(), nullptr);
    EXPECT_EQ(MapEditorManager::tileFactory->tiles->get_Count(), 180);
    ASSERT_NE(MapEditorManager::createdPlayer.Get(), nullptr);
    EXPECT_EQ((*MapEditorManager::createdPlayer->positions)[0].X, 3);
    EXPECT_EQ((*MapEditorManager::createdPlayer->positions)[0].Y, 0);
    EXPECT_EQ(MapEditorManager::zombieList->get_Count(), 2);
    EXPECT_EQ(MapEditorManager::checkPointList->get_Count(), 1);
    EXPECT_EQ(MapEditorManager::weaponList->get_Count(), 2);

    // The editor's save of stage 1 lives in the documents folder: LOAD now
    // opens it rather than the shipped stage.
    TearDown();
    SetUp();
    std::filesystem::create_directories(Documents() + "/StageData");
    std::ofstream(Documents() + "/StageData/StageData_1.xml")
        << "<?xml version=\"1.0\" "
           "encoding=\"utf-8\"?>\n<stageData><episodeID>2</episodeID><stageID>1</stageID>"
           "<stageSize>6,4</stageSize><startPosition>2,2</startPosition><playerArtKey>player_idle</"
           "playerArtKey>"
           "<endPosition>5,3</endPosition><endPositionArtKey>exit_door</endPositionArtKey></stageData>\n";
    UseReplay(LoadStage(20, "1"));
    Host().SetFrameLimit(60);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    ASSERT_NE(MapEditorManager::tileFactory.Get(), nullptr);
    EXPECT_EQ(MapEditorManager::tileFactory->tiles->get_Count(), 24);
    EXPECT_EQ(ZN::Utf8(LevelAndScaleMaker::instance->episodeText), "ep2");
    ASSERT_NE(MapEditorManager::createdPlayer.Get(), nullptr);
    EXPECT_EQ((*MapEditorManager::createdPlayer->positions)[0].X, 2);
    EXPECT_EQ(MapEditorManager::zombieList->get_Count(), 0);
}

TEST_F(EditorPlayerTest, GoToMapEditorAtFiveByFourGivesTwentyTiles)
{
    // The size fields at (0, 50) and (0, 150), the level at (0, 250), the
    // episode at (0, 350); "Go to Map Editor" at (312, 334) on this screen.
    UseReplay(Type(20, 100, 75, "5") + Type(30, 100, 175, "4") + Type(40, 100, 275, "3") +
              Type(50, 100, 375, "1") + Click(60, 412, 384));
    Host().SetFrameLimit(80);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception")) << log.Text();
    LevelAndScaleMaker* entry = LevelAndScaleMaker::instance;
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->scaleX, 5);
    EXPECT_EQ(entry->scaleY, 4);
    EXPECT_EQ(entry->stageLevel, 3);
    EXPECT_EQ(ZN::Utf8(entry->episodeText), "ep1");
    EXPECT_EQ(entry->xmlDocToLoad.Get(), nullptr);
    ASSERT_NE(MapEditorManager::tileFactory.Get(), nullptr);
    EXPECT_EQ(MapEditorManager::tileFactory->tiles->get_Count(), 20);
    EXPECT_EQ(MapEditorManager::placedMapObjects->get_Count(), 0);
}

TEST_F(EditorPlayerTest, AStageLevelBelowOneStaysOnTheEntryScreen)
{
    UseReplay(LoadStage(20, "0"));
    Host().SetFrameLimit(40);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_TRUE(log.Contains("Data does not exist or You input incorrect stage level")) << log.Text();
    EXPECT_EQ(MapEditorManager::tileFactory.Get(), nullptr) << "the editor never opened";
}

// On stage 1 (15 x 12 tiles of 32 pixels, centred on the 1024 x 768
// screen) the centre of tile (x, y) is at (288 + 32x, 560 - 32y) from the
// top left.
int TileX(int x)
{
    return 288 + 32 * x;
}
int TileY(int y)
{
    return 560 - 32 * y;
}

TEST_F(EditorPlayerTest, AFingerDragsThePlayerToAnotherTileAndARightClickMarksAZombie)
{
    std::string replay = LoadStage(20, "1");
    // The player stands on (3, 0); a finger takes it to (4, 1), holds, lifts.
    replay += "50 down 0 " + std::to_string(TileX(3)) + " " + std::to_string(TileY(0)) + "\n";
    for (int step = 1; step <= 4; ++step)
        replay += std::to_string(50 + step) + " move 0 " + std::to_string(TileX(3) + 8 * step) + " " +
                  std::to_string(TileY(0) - 8 * step) + "\n";
    replay += "58 up 0 " + std::to_string(TileX(4)) + " " + std::to_string(TileY(1)) + "\n";
    // The guard on (1, 5) gets a right click.
    replay += "62 mouse 1 down " + std::to_string(TileX(1)) + " " + std::to_string(TileY(5)) + "\n";
    replay += "63 mouse 1 up " + std::to_string(TileX(1)) + " " + std::to_string(TileY(5)) + "\n";
    UseReplay(replay);
    Host().SetFrameLimit(70);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception")) << log.Text();
    MapObject* player = MapEditorManager::createdPlayer;
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->positions.Get(), nullptr);
    EXPECT_EQ((*player->positions)[0].X, 4) << log.Text();
    EXPECT_EQ((*player->positions)[0].Y, 1);
    // (The engine is shut down: objects are compared by address, not as engine objects.)
    bool listed = false;
    for (int32_t i = 0; i < MapEditorManager::placedMapObjects->get_Count(); ++i)
        listed = listed || MapEditorManager::placedMapObjects->get_Item(i) == player;
    EXPECT_TRUE(listed) << "placed again";
    EXPECT_EQ(MapEditorManager::SelectedMapObject.Get(), nullptr);
    Zombie* guard = MapEditorManager::zombieList->get_Item(0);
    EXPECT_TRUE(guard->isRightButtonSelected);
    EXPECT_EQ(MapEditorManager::rightButtonSelectedMapObject.Get(), guard);
    EXPECT_TRUE(log.Contains("Right button clicked")) << log.Text();
}
} // namespace
