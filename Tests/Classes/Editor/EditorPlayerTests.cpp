// The level editor in the whole player, on the data folder the content
// build wrote, started as `-scene LevelAndScaleMaker` on a 1024 x 768 screen
// of one pixel a point: the entry screen, a replay that types 1 and presses
// LOAD so "MapEditor" rebuilds stage 1, the editor's own saved file opening
// before the shipped copy, and a new 5 x 4 map.
#include "Game/Data/BaseTables.h"
#include "Game/Data/LocalText.h"
#include "Game/Data/UserData.h"
#include "Game/MapFiles/MapEditor.h"
#include "Game/Screens/InGameMission.h"
#include "Game/Stage/SightManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/Stage/TipInput.h"
#include "Game/Stage/TouchManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/Resources.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Platform/Host/PlatformHost.h"
#include "Runtime/Core/ScriptingRandom.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Classes/BuiltGamePlayerTestFixture.h"
#include "Tests/Classes/Editor/EditorStateReset.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace EditorPlayerTests
{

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

    static void ResetEditor() { ResetEditorState(); }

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
    EXPECT_EQ((*MapEditorManager::createdPlayer->positions)[0].X, 7);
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
    // The mouse leaves the place of LOAD, where the editor draws SAVE: a
    // pointer over the editor's interface keeps the objects under it deaf.
    std::string replay = LoadStage(20, "1") + Click(40, 600, 60);
    // The player stands on (7, 0); a finger takes it to (8, 1), holds, lifts.
    replay += "50 down 0 " + std::to_string(TileX(7)) + " " + std::to_string(TileY(0)) + "\n";
    for (int step = 1; step <= 4; ++step)
        replay += std::to_string(50 + step) + " move 0 " + std::to_string(TileX(7) + 8 * step) + " " +
                  std::to_string(TileY(0) - 8 * step) + "\n";
    replay += "58 up 0 " + std::to_string(TileX(8)) + " " + std::to_string(TileY(1)) + "\n";
    // The guard on (5, 5) gets a right click.
    replay += "62 mouse 1 down " + std::to_string(TileX(5)) + " " + std::to_string(TileY(5)) + "\n";
    replay += "63 mouse 1 up " + std::to_string(TileX(5)) + " " + std::to_string(TileY(5)) + "\n";
    UseReplay(replay);
    Host().SetFrameLimit(70);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception")) << log.Text();
    MapObject* player = MapEditorManager::createdPlayer;
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->positions.Get(), nullptr);
    EXPECT_EQ((*player->positions)[0].X, 8) << log.Text();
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
TEST_F(EditorPlayerTest, TheDeleteButtonStandsBesideTheMarkedObjectAndTakesOnlyTheLeftButton)
{
    // The guard on (5, 5) is marked with a right click; then one click.
    // Its Delete button stands beside its top right corner.
    const int bx = TileX(5) + 16 + 4 + 50, by = TileY(5) - 16 - 15;
    const struct
    {
        const char* name;
        int button, x, y;
        int guardsLeft;
    } cases[] = {
        // Where the button stood before, over the guard's lower right.
        {"a left click on the guard", 0, TileX(5) + 10, TileY(5) + 10, 2},
        {"a right click on Delete", 1, bx, by, 2},
        {"a left click on Delete", 0, bx, by, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const auto press = [](int frame, int button, int x, int y)
        {
            const std::string at = " " + std::to_string(x) + " " + std::to_string(y) + "\n";
            const std::string b = " mouse " + std::to_string(button);
            return std::to_string(frame) + b + " down" + at + std::to_string(frame + 1) + b + " up" + at;
        };
        UseReplay(LoadStage(20, "1") + Click(40, 600, 60) + press(50, 1, TileX(5), TileY(5)) +
                  press(55, c.button, c.x, c.y));
        Host().SetFrameLimit(65);
        LogCapture log;
        ASSERT_EQ(RunPlayer(), 0) << log.Text();
        EXPECT_FALSE(log.Contains("Exception")) << log.Text();
        EXPECT_EQ(MapEditorManager::zombieList->get_Count(), c.guardsLeft);
    }
}
} // namespace

namespace
{
// The tool panels in the whole player on a new 6 x 5 map (tiles of 32
// points centred on the screen): the tile (x, y) has its centre at
// (432 + 32x, 448 - 32y); new objects, the door's key among them, appear at
// the screen centre (512, 384).
int CellX(int x)
{
    return 432 + 32 * x;
}
int CellY(int y)
{
    return 448 - 32 * y;
}

class EditorToolsPlayerTest : public EditorPlayerTest
{
protected:
    // A replay built as it goes, one frame counter for all its steps.
    std::string m_Replay;
    int m_Frame = 20;

    void ClickAt(int x, int y)
    {
        m_Replay += Click(m_Frame, x, y);
        m_Frame += 3;
    }

    // A GUI button; then the mouse leaves it, since a pointer over the
    // interface keeps the objects under it deaf.
    void Press(int x, int y)
    {
        ClickAt(x, y);
        ClickAt(600, 60);
    }

    void TypeAt(int x, int y, const char* text)
    {
        m_Replay += Type(m_Frame, x, y, text);
        m_Frame += 6;
    }

    // Types into a field whose old text has up to 30 characters.
    void TypeOver(int x, int y, const char* text)
    {
        m_Replay += Click(m_Frame, x, y);
        for (int i = 0; i < 30; ++i)
            m_Replay += std::to_string(m_Frame + 2) + " key backspace\n";
        m_Replay += std::to_string(m_Frame + 3) + " text \"" + text + "\"\n" + std::to_string(m_Frame + 4) +
                    " key return\n";
        m_Frame += 6;
    }

    // A finger takes what lies under (fromX, fromY) to the tile (x, y).
    void Drag(int fromX, int fromY, int x, int y) { DragToPoint(fromX, fromY, CellX(x), CellY(y)); }

    // ... or to the screen point (toX, toY).
    void DragToPoint(int fromX, int fromY, int toX, int toY)
    {
        const auto at = [](int px, int py)
        { return " " + std::to_string(px) + " " + std::to_string(py) + "\n"; };
        m_Replay += std::to_string(m_Frame) + " down 0" + at(fromX, fromY);
        for (int step = 1; step <= 8; ++step)
            m_Replay += std::to_string(m_Frame + step) + " move 0" +
                        at(fromX + (toX - fromX) * step / 8, fromY + (toY - fromY) * step / 8);
        m_Replay += std::to_string(m_Frame + 12) + " up 0" + at(toX, toY);
        m_Frame += 15;
    }

    void DragFromSpawn(int x, int y) { Drag(512, 384, x, y); }

    // Sizes 6 x 5, stage level 5, episode 1, then "Go to Map Editor".
    void NewMap()
    {
        TypeAt(100, 75, "6");
        TypeAt(100, 175, "5");
        TypeAt(100, 275, "5");
        TypeAt(100, 375, "1");
        Press(412, 384);
        m_Frame += 10;
    }

    // Start, end, a guard, a trigger with its hidden zombie, an obstacle, a
    // trap with its button, a door with its key.
    void BuildTheMap()
    {
        Press(125, 15); // SETTING
        Press(125, 55); // Make Start Position
        DragFromSpawn(0, 0);
        Press(125, 85); // Make End Position
        DragFromSpawn(5, 4);
        Press(125, 15);
        Press(125, 45);  // ZOMBIE
        Press(125, 205); // Make Zombie (a guard facing left)
        DragFromSpawn(1, 3);
        Press(125, 75);  // HIDDEN ZOMBIE
        Press(125, 115); // Make Trigger
        DragFromSpawn(3, 3);
        Press(125, 235); // Make Hidden Zombie
        DragFromSpawn(4, 3);
        Press(125, 45);
        Press(125, 75);  // OBSTACLE, its list's first key chosen
        Press(125, 105); // Make MapObject
        DragFromSpawn(2, 1);
        Press(125, 75);
        Press(125, 105); // TRAP
        Press(125, 305); // Has Button
        Press(125, 135); // Make Trap: the trap and its button on one spot
        DragFromSpawn(3, 1);
        DragFromSpawn(4, 1);
        Press(125, 105);
        Press(125, 225); // DOOR
        Press(187, 295); // the type "door"
        Press(125, 325); // Make Door And Key
        DragFromSpawn(1, 1);
        Drag(512, 384, 0, 4); // the key
        Press(125, 225);
    }

    std::string Saved() const { return Documents() + "/StageData/StageData_5.xml"; }

    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Every stage file of level 5 under the bundle folder.
    std::vector<std::string> SavedFiles() const
    {
        std::vector<std::string> found;
        for (const auto& e : std::filesystem::recursive_directory_iterator(m_BundleFolder))
            if (e.path().filename() == "StageData_5.xml")
                found.push_back(e.path().string());
        return found;
    }
};

std::string Between(const std::string& text, const std::string& from, const std::string& to)
{
    const size_t a = text.find(from);
    if (a == std::string::npos)
        return std::string();
    const size_t b = text.find(to, a + from.size());
    return b == std::string::npos ? std::string() : text.substr(a + from.size(), b - a - from.size());
}

int Count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST_F(EditorToolsPlayerTest, TheToolsBuildASixByFiveMapThatSaveWritesIntoTheDocumentsFolder)
{
    NewMap();
    BuildTheMap();
    Press(899, 718); // SAVE
    m_Frame += 5;
    UseReplay(m_Replay);
    Host().SetFrameLimit(m_Frame);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception")) << log.Text();
    ASSERT_NE(MapEditorManager::tileFactory.Get(), nullptr);
    EXPECT_EQ(MapEditorManager::tileFactory->tiles->get_Count(), 30);

    // Only the documents folder holds the file.
    ASSERT_EQ(SavedFiles(), std::vector<std::string>{Saved()}) << log.Text();
    const std::string xml = Read(Saved());
    EXPECT_EQ(Between(xml, "<stageSize>", "<"), "6,5");
    EXPECT_EQ(Between(xml, "<startPosition>", "<"), "0,0");
    EXPECT_EQ(Between(xml, "<endPosition>", "<"), "5,4");
    // A new map's goal names the exit's art, as the shipped stages' do, not the player's.
    EXPECT_EQ(Between(xml, "<endPositionArtKey>", "<"), "exit_door");
    const std::string zombies = Between(xml, "<zombieData>", "</zombieData>");
    EXPECT_EQ(Count(zombies, "<zombie>"), 3) << zombies;
    EXPECT_NE(zombies.find("<position>1,3</position>"), std::string::npos) << zombies;
    EXPECT_NE(zombies.find("<type>guard</type>"), std::string::npos) << zombies;
    EXPECT_NE(zombies.find("<type>trigger</type>"), std::string::npos) << zombies;
    EXPECT_NE(zombies.find("<type>hidden_guard</type>"), std::string::npos) << zombies;
    EXPECT_NE(zombies.find("<position>4,3</position>"), std::string::npos) << zombies;
    const std::string obstacles = Between(xml, "<obstacleData>", "</obstacleData>");
    EXPECT_EQ(Count(obstacles, "<obstacle>"), 1);
    EXPECT_NE(obstacles.find("<position>2,1</position>"), std::string::npos) << obstacles;
    const std::string traps = Between(xml, "<trapData>", "</trapData>");
    EXPECT_EQ(Count(traps, "<trap>"), 2) << traps;
    EXPECT_NE(traps.find("<type>trap</type>"), std::string::npos) << traps;
    EXPECT_NE(traps.find("<type>trap_button</type>"), std::string::npos) << traps;
    EXPECT_EQ(Count(traps, "<set>1</set>"), 2) << traps;
    const std::string doors = Between(xml, "<doorData>", "</doorData>");
    EXPECT_NE(doors.find("<type>door</type>"), std::string::npos) << doors;
    EXPECT_NE(doors.find("<position>1,1</position>"), std::string::npos) << doors;
    EXPECT_NE(doors.find("<type>door_key</type>"), std::string::npos) << doors;
    EXPECT_NE(doors.find("<position>0,4</position>"), std::string::npos) << doors;
}

TEST_F(EditorToolsPlayerTest, PlaySavesAndOpensTheStageWithTheTriggerAsATrigger)
{
    NewMap();
    BuildTheMap();
    Press(899, 618); // PLAY
    m_Frame += 40;
    UseReplay(m_Replay);
    Host().SetFrameLimit(m_Frame);
    // The stage's weather is drawn from the scripts' generator, and its rain
    // shows in the frame.
    SeedScriptingRandom(20261220u);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception")) << log.Text();
    EXPECT_FALSE(log.Contains("there is no stage document")) << log.Text();
    EXPECT_TRUE(LevelAndScaleMaker::isEditMode);
    ASSERT_EQ(SavedFiles(), std::vector<std::string>{Saved()});
    EXPECT_NE(Read(Saved()).find("<type>trigger</type>"), std::string::npos);
    EXPECT_TRUE(FrameMatches("Editor/test-play.png"));
}

TEST_F(EditorToolsPlayerTest, ResetAndLoadBringBackTheSavedMapAndSaveAsksBeforeOverwriting)
{
    NewMap();
    BuildTheMap();
    Press(899, 718); // SAVE
    Press(125, 743); // RESET
    m_Frame += 10;
    m_Replay += LoadStage(m_Frame, "5");
    m_Frame += 30;
    ClickAt(600, 60);
    Press(899, 718); // SAVE again: the file is there
    m_Frame += 5;
    const std::string untilDialog = m_Replay;
    const int dialogFrame = m_Frame;
    UseReplay(untilDialog);
    Host().SetFrameLimit(dialogFrame);
    std::string first;
    {
        LogCapture log;
        ASSERT_EQ(RunPlayer(), 0) << log.Text();
        EXPECT_FALSE(log.Contains("Exception")) << log.Text();
        EXPECT_TRUE(log.Contains("Object Loaded")) << log.Text();
        EXPECT_TRUE(FrameMatches("Editor/overwrite-dialog.png"));
        first = Read(Saved());
        ASSERT_FALSE(first.empty());
    }
    // YES writes the loaded map again: the same document.
    TearDown();
    SetUp();
    m_Replay = untilDialog;
    m_Frame = dialogFrame;
    Press(437, 359); // YES
    m_Frame += 5;
    UseReplay(m_Replay);
    Host().SetFrameLimit(m_Frame);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    const std::string again = Read(Saved());
    EXPECT_EQ(again, first);
    // NO writes nothing: the file written in this run stays as it was.
}

TEST_F(EditorToolsPlayerTest, StageModePlacesTwoLinkedSpotsAndSavesThem)
{
    TypeAt(100, 75, "6");
    TypeAt(100, 175, "5");
    TypeAt(100, 375, "1");
    Press(612, 384); // Go to Stage Editor
    m_Frame += 10;
    ClickAt(CellX(1), CellY(1)); // a tile
    TypeOver(125, 85, "1");
    TypeOver(125, 115, "1");
    TypeOver(125, 175, "0");
    Press(125, 25);              // Make Stage Spot
    ClickAt(CellX(1), CellY(1)); // deselected
    ClickAt(CellX(3), CellY(2)); // another tile
    TypeOver(125, 85, "11");
    TypeOver(125, 115, "2");
    Press(125, 25);
    Press(899, 718); // SAVE
    m_Frame += 5;
    UseReplay(m_Replay);
    Host().SetFrameLimit(m_Frame);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception")) << log.Text();
    const std::string xml = Read(Documents() + "/StageData/StageSpotData_1.xml");
    ASSERT_FALSE(xml.empty()) << log.Text();
    EXPECT_EQ(Count(xml, "<stageSpot>"), 2) << xml;
    EXPECT_NE(xml.find("<stageSpotID>1</stageSpotID>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<stagePosition>1,1</stagePosition>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<stageSpotID>11</stageSpotID>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<stagePosition>3,2</stagePosition>"), std::string::npos) << xml;
}

// LOAD STAGE MODE opens episode 1's shipped spots on its 17 x 66 map (tiles
// of 32 points from x = 240; the tile (x, y) has its centre at
// (256 + 32x, 1423 - 32y) as the editor first frames it); a hidden spot
// opened by a collection is added on a free tile and saved beside the
// shipped ones; a normal spot after it is saved over the first save once
// the editor's question is answered YES.
TEST_F(EditorToolsPlayerTest, LoadStageModeOpensAnEpisodesSpotsAndSavesThemWithNewOnes)
{
    // A button, then the mouse leaves it for a point beside the map (in
    // this mode the map lies under (600, 60)).
    const auto press = [this](int x, int y)
    {
        ClickAt(x, y);
        ClickAt(900, 300);
    };
    TypeAt(100, 375, "1");
    TypeAt(924, 523, "1"); // the episode to load
    press(924, 588);       // LOAD STAGE MODE
    m_Frame += 10;
    ClickAt(256 + 32 * 8, 1423 - 32 * 35);
    TypeOver(125, 85, "12");
    TypeOver(125, 115, "12");
    press(187, 55);  // hidden
    press(125, 145); // collectionComplete
    TypeOver(125, 175, "1");
    press(125, 25);  // Make Stage Spot
    press(899, 718); // SAVE
    m_Frame += 5;
    ClickAt(256 + 32 * 9, 1423 - 32 * 33);
    TypeOver(125, 85, "13");
    TypeOver(125, 115, "13");
    press(62, 55);  // normal
    press(40, 145); // stageClear
    TypeOver(125, 175, "12");
    press(125, 25);
    press(899, 718); // SAVE: the file is there, so the editor asks
    m_Frame += 5;
    press(437, 359); // YES
    m_Frame += 5;
    UseReplay(m_Replay);
    Host().SetFrameLimit(m_Frame);
    Host().SetCaptureFrames(true);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception")) << log.Text();
    const std::string xml = Read(Documents() + "/StageData/StageSpotData_1.xml");
    ASSERT_FALSE(xml.empty()) << log.Text();
    EXPECT_EQ(Between(xml, "<stageSize>", "<"), "17,66");
    EXPECT_EQ(Count(xml, "<stageSpot>"), 13) << xml;
    // The shipped spots come back as they were read.
    const std::string shipped =
        Read(std::string(VELMO_SOURCE_DIR) + "/Content/DataStorage/StageSpotData_1.txt");
    for (size_t at = shipped.find("<stageSpot>"); at != std::string::npos;
         at = shipped.find("<stageSpot>", at + 1))
    {
        const std::string spot = shipped.substr(at, shipped.find("</stageSpot>", at) - at);
        EXPECT_NE(xml.find(spot), std::string::npos) << spot;
    }
    EXPECT_NE(xml.find("<stageSpotID>12</stageSpotID>\n    <stagePosition>8,35</stagePosition>\n"
                       "    <stageType>hidden</stageType>\n    <stageID>12</stageID>\n"
                       "    <stagePrerequisiteType>collectionComplete</stagePrerequisiteType>\n"
                       "    <stagePrerequisiteValue>1</stagePrerequisiteValue>"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<stageSpotID>13</stageSpotID>\n    <stagePosition>9,33</stagePosition>\n"
                       "    <stageType>normal</stageType>\n    <stageID>13</stageID>\n"
                       "    <stagePrerequisiteType>stageClear</stagePrerequisiteType>\n"
                       "    <stagePrerequisiteValue>12</stagePrerequisiteValue>"),
              std::string::npos)
        << xml;
    // The shipped spots' numbers and the two new ones on the map.
    EXPECT_TRUE(FrameMatches("Editor/stage-mode-episode-1.png"));
}

// Holds what lies under (fromX, fromY) over the tile (x, y) without letting go.
std::string Hold(int frame, int fromX, int fromY, int toX, int toY)
{
    const auto at = [](int px, int py) { return " " + std::to_string(px) + " " + std::to_string(py) + "\n"; };
    std::string replay = std::to_string(frame) + " down 0" + at(fromX, fromY);
    for (int step = 1; step <= 8; ++step)
        replay += std::to_string(frame + step) + " move 0" +
                  at(fromX + (toX - fromX) * step / 8, fromY + (toY - fromY) * step / 8);
    return replay;
}

TEST_F(EditorToolsPlayerTest, TheTilesShowGreenUnderADraggedObjectAndRedWherePlaced)
{
    NewMap();
    Press(125, 15);
    Press(125, 55); // Make Start Position
    DragFromSpawn(0, 0);
    Press(125, 85); // Make End Position
    m_Replay += Hold(m_Frame, 512, 384, CellX(2), CellY(2));
    m_Frame += 14;
    UseReplay(m_Replay);
    Host().SetFrameLimit(m_Frame);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_TRUE(FrameMatches("Editor/tiles-green-red.png"));
}

TEST_F(EditorToolsPlayerTest, TheTilesShowMagentaUnderADraggedHiddenObject)
{
    NewMap();
    Press(125, 45);  // ZOMBIE
    Press(125, 75);  // HIDDEN ZOMBIE
    Press(125, 115); // Make Trigger
    DragFromSpawn(1, 1);
    Press(125, 235); // Make Hidden Zombie
    m_Replay += Hold(m_Frame, 512, 384, CellX(3), CellY(2));
    m_Frame += 14;
    UseReplay(m_Replay);
    Host().SetFrameLimit(m_Frame);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_TRUE(FrameMatches("Editor/tiles-magenta.png"));
}

TEST_F(EditorToolsPlayerTest, ASelectedTileShowsYellowAndTheDecorationPanelItsListAndPreview)
{
    NewMap();
    Press(125, 255); // TILE
    ClickAt(CellX(4), CellY(1));
    Press(125, 355); // the key list (its button at the list's top left)
    m_Frame += 5;
    const std::string listOpen = m_Replay;
    const int listFrame = m_Frame;
    Press(100, 385); // its first key: the list closes, the preview shows it
    m_Frame += 5;
    {
        UseReplay(listOpen);
        Host().SetFrameLimit(listFrame);
        LogCapture log;
        ASSERT_EQ(RunPlayer(), 0) << log.Text();
        EXPECT_TRUE(FrameMatches("Editor/tile-panel-list.png"));
    }
    TearDown();
    SetUp();
    UseReplay(m_Replay);
    Host().SetFrameLimit(m_Frame);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception")) << log.Text();
    EXPECT_TRUE(FrameMatches("Editor/tile-panel.png"));
}
} // namespace

namespace
{
// The designer's own stage in the documents folder: a 6 x 5 map with a door
// on (2, 2) and its key on (4, 0).
const char kDoorStage[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<stageData><episodeID>1</episodeID><stageID>5</stageID>"
    "<stageSize>6,5</stageSize><startPosition>0,0</startPosition><playerArtKey>player_idle</playerArtKey>"
    "<endPosition>5,4</endPosition><endPositionArtKey>exit_door</endPositionArtKey>"
    "<doorData><door><position>2,2</position><direction>right</direction><type>door</type><turn>-1,-1</turn>"
    "<set>1</set></door><door><position>4,0</position><direction>none</direction><type>door_key</type>"
    "<turn>none</turn><set>1</set><artKey>key_gold</artKey></door></doorData></stageData>\n";

TEST_F(EditorToolsPlayerTest, ALoadedDoorDraggedToAnotherTileIsSavedOnceThere)
{
    std::filesystem::create_directories(Documents() + "/StageData");
    std::ofstream(Saved()) << kDoorStage;
    m_Replay = LoadStage(m_Frame, "5");
    m_Frame += 30;
    ClickAt(600, 60);
    Drag(CellX(2), CellY(2), 3, 3);
    Press(899, 718); // SAVE: the file is there, so the dialog asks
    Press(437, 359); // YES
    m_Frame += 5;
    UseReplay(m_Replay);
    Host().SetFrameLimit(m_Frame);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception")) << log.Text();
    const std::string doors = Between(Read(Saved()), "<doorData>", "</doorData>");
    EXPECT_EQ(Count(doors, "<type>door</type>"), 1) << doors;
    EXPECT_NE(doors.find("<position>3,3</position>"), std::string::npos) << doors;
    EXPECT_EQ(doors.find("<position>2,2</position>"), std::string::npos) << doors;
    EXPECT_EQ(Count(doors, "<type>door_key</type>"), 1) << doors;
}

TEST_F(EditorToolsPlayerTest, PlayWithATriggerStillOffTheGridNamesItAndStaysInTheEditor)
{
    NewMap();
    Press(125, 15); // SETTING
    Press(125, 55); // Make Start Position
    DragFromSpawn(0, 0);
    Press(125, 85); // Make End Position
    DragFromSpawn(5, 4);
    Press(125, 15);
    Press(125, 45);  // ZOMBIE
    Press(125, 75);  // HIDDEN ZOMBIE
    Press(125, 115); // Make Trigger, left where it appeared
    Press(125, 45);
    Press(899, 618); // PLAY
    m_Frame += 10;
    UseReplay(m_Replay);
    Host().SetFrameLimit(m_Frame);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception")) << log.Text();
    EXPECT_TRUE(log.Contains("Place the trigger on the grid first")) << log.Text();
    EXPECT_TRUE(SavedFiles().empty());
    EXPECT_NE(MapEditorManager::tileFactory.Get(), nullptr) << "still in the editor";
}

TEST_F(EditorToolsPlayerTest, AButtonTakenWhileTheEpisodeKeyboardIsOpenKeepsTheEpisodeKey)
{
    enum class Button
    {
        mapEditor,
        stageEditor,
        load,
    };
    struct Case
    {
        const char* name;
        Button button;
        bool pressReturn;
    } cases[] = {
        {"Go to Map Editor, Return pressed", Button::mapEditor, true},
        {"Go to Map Editor, keyboard open", Button::mapEditor, false},
        {"Go to Stage Editor, Return pressed", Button::stageEditor, true},
        {"Go to Stage Editor, keyboard open", Button::stageEditor, false},
        {"LOAD, Return pressed", Button::load, true},
        {"LOAD, keyboard open", Button::load, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        m_Replay.clear();
        m_Frame = 20;
        TypeAt(100, 75, "6");
        TypeAt(100, 175, "5");
        TypeAt(100, 275, "5");
        if (c.button == Button::load)
            TypeAt(924, 653, "1");
        // The episode field last, its keyboard left open or closed.
        m_Replay += Click(m_Frame, 100, 375) + std::to_string(m_Frame + 2) + " key backspace\n" +
                    std::to_string(m_Frame + 3) + " text \"1\"\n";
        if (c.pressReturn)
            m_Replay += std::to_string(m_Frame + 4) + " key return\n";
        m_Frame += 6;
        std::string saved;
        const char* element = "<baseArtKey>";
        if (c.button == Button::mapEditor)
        {
            Press(412, 384);
            m_Frame += 10;
            Press(125, 15);
            Press(125, 55);
            DragFromSpawn(0, 0);
            Press(125, 85);
            DragFromSpawn(5, 4);
            Press(125, 15);
            saved = Saved();
        }
        else if (c.button == Button::stageEditor)
        {
            Press(612, 384);
            m_Frame += 10;
            saved = Documents() + "/StageData/StageSpotData_1.xml";
            element = "<episodeID>";
        }
        else
        {
            Press(924, 718);
            m_Frame += 30;
            saved = Documents() + "/StageData/StageData_1.xml";
        }
        Press(899, 718); // SAVE
        m_Frame += 5;
        UseReplay(m_Replay);
        Host().SetFrameLimit(m_Frame);
        LogCapture log;
        ASSERT_EQ(RunPlayer(), 0) << log.Text();
        EXPECT_FALSE(log.Contains("Exception")) << log.Text();
        ASSERT_NE(LevelAndScaleMaker::instance.Get(), nullptr);
        EXPECT_EQ(ZN::Utf8(LevelAndScaleMaker::instance->episodeText), "ep1");
        const std::string xml = Read(saved);
        ASSERT_FALSE(xml.empty()) << log.Text();
        EXPECT_EQ(Between(xml, element, "<"), c.button == Button::stageEditor ? "ep1" : "ep1_bg_base");
    }
}
} // namespace

namespace
{
TEST_F(EditorToolsPlayerTest, TheRefusalNoticeIsWhiteOnADarkPanel)
{
    NewMap();
    Press(899, 718); // SAVE without a start position
    m_Frame += 3;
    UseReplay(m_Replay);
    Host().SetFrameLimit(m_Frame);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_TRUE(log.Contains("You did NOT make start position")) << log.Text();
    EXPECT_TRUE(FrameMatches("Editor/notice.png"));
    // The text band of the notice, at (W/2 - 300, H/2 - 200) on the screen,
    // holds light text on a darker panel: both show there.
    const std::vector<uint8_t>& frame = Host().LastFrame();
    const int width = Host().LastFrameWidth();
    int light = 0, dark = 0;
    for (int y = 184; y < 234; ++y)
        for (int x = 212; x < 800; ++x)
        {
            const uint8_t* p = &frame[(size_t(y) * size_t(width) + size_t(x)) * 4];
            light += p[0] > 200 && p[1] > 200 && p[2] > 200;
            dark += p[0] < 120 && p[1] < 120 && p[2] < 120;
        }
    EXPECT_GT(light, 500);
    EXPECT_GT(dark, 5000);
}
} // namespace

namespace
{
// A finger's tap on the stage's own interface.
std::string Tap(int frame, int x, int y)
{
    const std::string at = " " + std::to_string(x) + " " + std::to_string(y) + "\n";
    return std::to_string(frame) + " down 0" + at + std::to_string(frame + 2) + " up 0" + at;
}

TEST_F(EditorToolsPlayerTest, ThePauseMapButtonOfATestPlayLeadsBackToTheEditorOnTheMapPlayed)
{
    NewMap();
    BuildTheMap();
    Press(899, 618);                    // PLAY
    m_Frame += 300;                     // the opening over
    m_Replay += Tap(m_Frame, 833, 153); // pause
    m_Frame += 60;
    m_Replay += Tap(m_Frame, 512, 594); // the map button
    m_Frame += 120;
    UseReplay(m_Replay);
    Host().SetFrameLimit(m_Frame);
    SeedScriptingRandom(20261220u);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception")) << log.Text();
    EXPECT_TRUE(log.Contains("Object Loaded")) << log.Text();
    ASSERT_NE(MapEditorManager::tileFactory.Get(), nullptr) << "back in the editor";
    EXPECT_EQ(MapEditorManager::tileFactory->tiles->get_Count(), 30);
    ASSERT_NE(MapEditorManager::createdPlayer.Get(), nullptr);
    EXPECT_EQ((*MapEditorManager::createdPlayer->positions)[0].X, 0);
    EXPECT_EQ((*MapEditorManager::createdPlayer->positions)[0].Y, 0);
    EXPECT_EQ(MapEditorManager::zombieList->get_Count(), 3);
    EXPECT_EQ(MapEditorManager::trapList->get_Count(), 2);
}

TEST_F(EditorToolsPlayerTest, ATestPlayOfAnOddWidthMapStandsEveryObjectOnItsTile)
{
    // 5 x 5: start, goal, a guard and an obstacle.
    TypeAt(100, 75, "5");
    TypeAt(100, 175, "5");
    TypeAt(100, 275, "5");
    TypeAt(100, 375, "1");
    Press(412, 384);
    m_Frame += 10;
    // The grid's tile (x, y) is centred at (448 + 32x, 448 - 32y).
    const auto to = [this](int x, int y) { DragToPoint(512, 384, 448 + 32 * x, 448 - 32 * y); };
    Press(125, 15);
    Press(125, 55); // Make Start Position
    to(0, 0);
    Press(125, 85); // Make End Position
    to(4, 4);
    Press(125, 15);
    Press(125, 45);  // ZOMBIE
    Press(125, 205); // Make Zombie
    to(1, 3);
    Press(125, 45);
    Press(125, 75);  // OBSTACLE
    Press(125, 105); // Make MapObject
    to(3, 1);
    Press(125, 75);
    Press(899, 618); // PLAY
    m_Frame += 40;
    UseReplay(m_Replay);
    Host().SetFrameLimit(m_Frame);
    SeedScriptingRandom(20261220u);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception")) << log.Text();
    EXPECT_TRUE(FrameMatches("Editor/test-play-odd.png"));
}
} // namespace

namespace
{
TEST_F(EditorToolsPlayerTest, AnAltCopyFollowsTheMouseWithNoButtonHeldAndDropsWhereItIsClicked)
{
    NewMap();
    Press(125, 15);
    Press(125, 55); // Make Start Position
    DragFromSpawn(0, 0);
    Press(125, 15);
    // Left Alt held, a click on the player makes a copy that follows the
    // mouse; the mouse then moves with no button to the tile (3, 2).
    m_Replay += std::to_string(m_Frame) + " key 308 down\n";
    ClickAt(CellX(0), CellY(0));
    m_Replay += std::to_string(m_Frame) + " key 308 up\n";
    for (int step = 1; step <= 8; ++step)
        m_Replay += std::to_string(m_Frame + step) + " mouse move " +
                    std::to_string(CellX(0) + (CellX(3) - CellX(0)) * step / 8) + " " +
                    std::to_string(CellY(0) + (CellY(2) - CellY(0)) * step / 8) + "\n";
    m_Frame += 12;
    ClickAt(CellX(3), CellY(2)); // the drop
    m_Frame += 3;
    UseReplay(m_Replay);
    Host().SetFrameLimit(m_Frame);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception")) << log.Text();
    EXPECT_TRUE(log.Contains("Object Copied")) << log.Text();
    ASSERT_EQ(MapEditorManager::obstacleList->get_Count(), 1) << log.Text();
    Obstacle* copy = MapEditorManager::obstacleList->get_Item(0);
    ASSERT_NE(copy->positions.Get(), nullptr);
    EXPECT_EQ((*copy->positions)[0].X, 3);
    EXPECT_EQ((*copy->positions)[0].Y, 2);
    EXPECT_FALSE(copy->isCopied);
}
} // namespace

namespace
{
// Each kind of object made through its own panel and left where it
// appeared (or carried off the grid again): SAVE and PLAY both refuse the
// map, name the object, write nothing and play nothing.
TEST_F(EditorToolsPlayerTest, AnObjectLeftOffTheGridIsNamedAndNeitherSavedNorPlayed)
{
    enum class Button
    {
        save,
        play,
    };
    using Steps = std::function<void()>;
    struct Case
    {
        const char* name;
        Steps make;
        const char* notice;
        Button button;
    } cases[] = {
        {"a check point", [this] { Press(125, 15), Press(125, 115), Press(125, 15); },
         "Place the check point on the grid first", Button::save},
        {"a zombie", [this] { Press(125, 45), Press(125, 205), Press(125, 45); },
         "Place the zombie on the grid first", Button::play},
        {"a hidden zombie",
         [this]
         {
             Press(125, 45), Press(125, 75), Press(125, 115);
             DragFromSpawn(3, 3);
             Press(125, 235), Press(125, 45);
         },
         "Place the hidden zombie on the grid first", Button::save},
        {"an obstacle", [this] { Press(125, 75), Press(125, 105), Press(125, 75); },
         "Place the obstacle on the grid first", Button::play},
        {"a trap", [this] { Press(125, 105), Press(125, 135), Press(125, 105); },
         "Place the trap on the grid first", Button::save},
        {"a trap's button",
         [this]
         {
             Press(125, 105), Press(125, 305), Press(125, 135);
             DragFromSpawn(3, 1);
             Press(125, 105);
         },
         "Place the trap on the grid first", Button::play},
        {"an item", [this] { Press(125, 135), Press(125, 205), Press(125, 135); },
         "Place the item on the grid first", Button::save},
        {"a one-way tile's exit",
         [this]
         {
             Press(125, 165), Press(125, 205);
             DragFromSpawn(2, 2);
             Press(125, 165);
         },
         "Place the special tile on the grid first", Button::play},
        {"a door's key",
         [this]
         {
             Press(125, 225), Press(187, 295), Press(125, 325);
             DragFromSpawn(1, 1);
             Press(125, 225);
         },
         "Place the key on the grid first", Button::save},
        {"a door carried off the grid",
         [this]
         {
             Press(125, 225), Press(187, 295), Press(125, 325);
             DragToPoint(512, 384, 900, 300);
             DragFromSpawn(0, 4);
             Press(125, 225);
         },
         "Place the door on the grid first", Button::play},
        {"a collection piece", [this] { Press(125, 285), Press(125, 325), Press(125, 285); },
         "Place the collection on the grid first", Button::save},
        {"a placed zombie picked up and let go off the grid",
         [this]
         {
             Press(125, 45), Press(125, 205);
             DragFromSpawn(1, 3);
             DragToPoint(CellX(1), CellY(1) - 64, 900, 300);
             Press(125, 45);
         },
         "Place the zombie on the grid first", Button::play},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        m_Replay.clear();
        m_Frame = 20;
        NewMap();
        Press(125, 15); // SETTING
        Press(125, 55); // Make Start Position
        DragFromSpawn(0, 0);
        Press(125, 85); // Make End Position
        DragFromSpawn(5, 4);
        Press(125, 15);
        c.make();
        if (c.button == Button::save)
            Press(899, 718);
        else
            Press(899, 618);
        m_Frame += 40; // time enough for a test play to open
        UseReplay(m_Replay);
        Host().SetFrameLimit(m_Frame);
        LogCapture log;
        ASSERT_EQ(RunPlayer(), 0) << log.Text();
        EXPECT_FALSE(log.Contains("Exception")) << log.Text();
        EXPECT_TRUE(log.Contains(c.notice)) << log.Text();
        EXPECT_TRUE(SavedFiles().empty()) << "nothing written";
        EXPECT_NE(MapEditorManager::tileFactory.Get(), nullptr) << "still in the editor";
        if (c.button == Button::play)
        {
            EXPECT_TRUE(log.Contains("The stage was not saved: nothing to play")) << log.Text();
        }
    }
}
} // namespace

namespace
{
// The editor's longest notices, on the entry screen and in the editor, at
// the sizes it is used at: each stays inside the screen, wrapped or
// smaller where one line would run past the edge. What the notice adds to
// the screen is read against the same screen without it (the entry
// screen's fields are white to its right edge).
TEST_F(EditorToolsPlayerTest, LongNoticesStayInsideTheScreen)
{
    enum class Notice
    {
        unplaced,
        unwritable,
        episode,
    };
    const struct
    {
        const char* name;
        int width, height;
        Notice notice;
        const char* text;
    } cases[] = {
        {"an unplaced check point at 1024 x 768", 1024, 768, Notice::unplaced,
         "Place the check point on the grid first"},
        {"an unplaced check point at 800 x 600", 800, 600, Notice::unplaced,
         "Place the check point on the grid first"},
        {"a file that cannot be written at 1024 x 768", 1024, 768, Notice::unwritable,
         "Cannot save StageData/StageData_5.xml: "},
        {"a file that cannot be written at 800 x 600", 800, 600, Notice::unwritable,
         "Cannot save StageData/StageData_5.xml: "},
        {"an episode the game lacks at 1024 x 768", 1024, 768, Notice::episode,
         "The game has no episode 0: choose 1, 2, 3 or 4"},
        {"an episode the game lacks at 800 x 600", 800, 600, Notice::episode,
         "The game has no episode 0: choose 1, 2, 3 or 4"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The screen of the case, with the notice asked for or not.
        const auto screen = [&](bool ask, std::string& logText)
        {
            TearDown();
            SetUp();
            Host().SetScreenSize(c.height, c.width);
            m_Replay.clear();
            m_Frame = 20;
            const int cx = c.width - c.width / 2, cy = c.height - c.height / 2;
            // A 6 x 5 map: the tile (x, y) has its centre at (cx - 80 + 32x, cy + 64 - 32y).
            TypeAt(100, 75, "6");
            TypeAt(100, 175, "5");
            TypeAt(100, 275, "5");
            TypeAt(100, 375, c.notice == Notice::episode ? "0" : "1");
            if (c.notice != Notice::episode || ask)
                Press(cx - 100, cy); // Go to Map Editor
            m_Frame += 10;
            if (c.notice == Notice::unplaced)
            {
                Press(125, 15);
                Press(125, 115); // Make Check Point, left where it appears
                Press(125, 15);
            }
            else if (c.notice == Notice::unwritable)
            {
                Press(125, 15);
                Press(125, 55);
                DragToPoint(cx, cy, cx - 80, cy + 64);
                Press(125, 85);
                DragToPoint(cx, cy, cx - 80 + 160, cy + 64 - 128);
                Press(125, 15);
                std::filesystem::create_directories(Saved()); // a folder where the file goes
            }
            if (c.notice != Notice::episode && ask)
                Press(c.width - 125, c.height - 50); // SAVE
            m_Frame += 3;
            UseReplay(m_Replay);
            Host().SetFrameLimit(m_Frame);
            LogCapture log;
            EXPECT_EQ(RunPlayer(), 0) << log.Text();
            logText = log.Text();
            EXPECT_EQ(Host().LastFrameWidth(), c.width);
            EXPECT_EQ(Host().LastFrameHeight(), c.height);
            return Host().LastFrame();
        };
        std::string without, with;
        const std::vector<uint8_t> before = screen(false, without);
        const std::vector<uint8_t> frame = screen(true, with);
        EXPECT_EQ(without.find(c.text), std::string::npos) << without;
        EXPECT_NE(with.find(c.text), std::string::npos) << with;
        ASSERT_EQ(frame.size(), size_t(c.width) * size_t(c.height) * 4);
        ASSERT_EQ(before.size(), frame.size());
        const auto white = [&](const std::vector<uint8_t>& f, int x, int y)
        {
            const uint8_t* p = &f[(size_t(y) * size_t(c.width) + size_t(x)) * 4];
            return p[0] > 230 && p[1] > 230 && p[2] > 230;
        };
        // The notice's white letters are drawn, and none touches the right
        // or the bottom edge.
        int letters = 0, atTheEdge = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                if (white(frame, x, y) && !white(before, x, y))
                {
                    ++letters;
                    atTheEdge += x >= c.width - 12 || y >= c.height - 12;
                }
        EXPECT_GT(letters, 500);
        EXPECT_EQ(atTheEdge, 0);
        if (c.notice == Notice::episode && c.width == 1024)
        {
            EXPECT_TRUE(FrameMatches("Editor/episode-notice.png"));
        }
    }
}
} // namespace

// What a test play shows, noted each frame by a script that outlives the
// scenes: the sight tiles drawn, the tip boards, and the mission counts of
// the heads-up panel and of the clear screen.
namespace TestPlayWatching
{
struct Seen
{
    bool stage = false;
    int framesSinceStart = 0;
    std::vector<std::pair<VelmoEngine::Vector3, bool>> sightTiles; // where, drawn
    int tipBoards = 0;
    std::string hudCounts, clearCounts;
};
Seen g_Seen;

std::string Counts(GameScreens::InGameMission* panel)
{
    std::string text;
    for (int32_t i = 0; panel->missionValue.Get() != nullptr && i < panel->missionValue->Length(); ++i)
        if (VelmoEngine::UI::Text* value = (*panel->missionValue)[i])
            text += "[" + ZN::Utf8(value->get_text()) + "]";
    return text;
}

struct TestPlayWatch : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(TestPlayWatch);

    void Start()
    {
        VelmoEngine::Object::DontDestroyOnLoad(get_gameObject().Get());
        VelmoEngine::Application::LoadLevel(ZN::Str("LevelAndScaleMaker"));
    }

    void Update()
    {
        if (!VelmoEngine::Object::op_Implicit(GameStage::StageManager::instance.Get()))
            return;
        g_Seen.stage = true;
        if (auto panels = VelmoEngine::Object::FindObjectsOfType<GameScreens::InGameMission>())
            for (int32_t i = 0; i < panels->Length(); ++i)
                ((*panels)[i]->bClear ? g_Seen.clearCounts : g_Seen.hudCounts) = Counts((*panels)[i]);
        // The sight as it stands once the opening is over and the player
        // has the turn.
        if (!GameStage::TouchManager::isStartGame || ++g_Seen.framesSinceStart != 30)
            return;
        if (auto tiles = VelmoEngine::Object::FindObjectsOfType<GameStage::SightManager>())
            for (int32_t i = 0; i < tiles->Length(); ++i)
                g_Seen.sightTiles.push_back(
                    {(*tiles)[i]->get_transform()->get_position(), (*tiles)[i]->mesh->get_enabled()});
        auto boards = VelmoEngine::Object::FindObjectsOfType<GameStage::TipInput>();
        g_Seen.tipBoards = boards.Get() != nullptr ? boards->Length() : 0;
    }
};
} // namespace TestPlayWatching

NABRIX_DEFINE_CLASS(TestPlayWatching::TestPlayWatch, VelmoEngine::ScriptBehaviour, "Game",
                    "EditorPlayerTests", "TestPlayWatch")
{
    b.Method<&TestPlayWatching::TestPlayWatch::Start>("Start");
    b.Method<&TestPlayWatching::TestPlayWatch::Update>("Update");
}

namespace
{
void LoadTestPlayWatch()
{
    LoadBootObjectWithScript("EditorPlayerTests", "TestPlayWatch");
}

// A test play of an 8 x 6 map numbered 5, like a shipped stage with
// missions and a tip board: watchers at its top edge facing up and at its
// left edge facing left see past the map, one facing down sees onto it.
// Only the sight on the map is drawn; the shipped stage's tip board and
// missions stay on the shipped stage, so the heads-up panel and, after the
// win, the clear screen show no mission counts (not "1 / 0").
TEST_F(EditorToolsPlayerTest, ATestPlayDrawsSightOnlyOnTheMapAndShowsNoShippedMissionsOrTips)
{
    // Numbered like shipped stage 5, and past every shipped stage.
    for (const char* number : {"5", "55"})
    {
        SCOPED_TRACE(std::string("stage ") + number);
        TearDown();
        SetUp();
        m_Replay.clear();
        m_Frame = 20;
        GetPlayerServices().loadFirstLevel = &LoadTestPlayWatch;
        TestPlayWatching::g_Seen = {};
        // The 8 x 6 grid's tile (x, y) is centred at (400 + 32x, 464 - 32y).
        const auto to = [this](int x, int y) { DragToPoint(512, 384, 400 + 32 * x, 464 - 32 * y); };
        TypeAt(100, 75, "8");
        TypeAt(100, 175, "6");
        TypeAt(100, 275, number);
        TypeAt(100, 375, "1");
        Press(412, 384);
        m_Frame += 10;
        Press(125, 15);
        Press(125, 55); // Make Start Position
        to(0, 0);
        Press(125, 85); // Make End Position
        to(7, 5);
        Press(125, 15);
        Press(125, 45); // ZOMBIE
        Press(94, 115); // watcher
        const struct
        {
            int facingX, facingY, x, y;
        } watchers[] = {{157, 145, 3, 5}, {31, 145, 0, 2}, {221, 145, 5, 5}}; // up, left, down
        for (const auto& w : watchers)
        {
            Press(w.facingX, w.facingY);
            Press(125, 205); // Make Zombie
            to(w.x, w.y);
        }
        Press(125, 45);
        Press(899, 618); // PLAY
        // Seven steps right along the bottom row, five up the right edge.
        const std::string moves = "RRRRRRRUUUUU";
        const int first = m_Frame + 150;
        for (size_t i = 0; i < moves.size(); ++i)
        {
            const int f = first + (int)i * 40, dx = moves[i] == 'R' ? 35 : 0, dy = moves[i] == 'U' ? -35 : 0;
            const auto at = [](int x, int y)
            { return " " + std::to_string(x) + " " + std::to_string(y) + "\n"; };
            m_Replay += std::to_string(f) + " down 0" + at(512 - dx, 384 - dy) + std::to_string(f + 2) +
                        " move 0" + at(512, 384) + std::to_string(f + 4) + " up 0" + at(512 + dx, 384 + dy);
        }
        UseReplay(m_Replay);
        Host().SetFrameLimit(first + 40 * (long)moves.size() + 400);
        SeedScriptingRandom(20261220u);
        LogCapture log;
        ASSERT_EQ(RunPlayer(), 0) << log.Text();
        EXPECT_FALSE(log.Contains("Exception")) << log.Text();
        const TestPlayWatching::Seen& seen = TestPlayWatching::g_Seen;
        ASSERT_TRUE(seen.stage) << log.Text();
        ASSERT_FALSE(seen.sightTiles.empty()) << log.Text();
        int drawnOnTheMap = 0;
        for (const auto& [at, drawn] : seen.sightTiles)
        {
            const bool onTheMap = at.x >= 0 && at.x <= 7 && at.y >= 0 && at.y <= 5;
            SCOPED_TRACE("a sight tile at " + std::to_string(at.x) + ", " + std::to_string(at.y));
            if (!onTheMap)
            {
                EXPECT_FALSE(drawn);
            }
            drawnOnTheMap += onTheMap && drawn;
        }
        EXPECT_GT(drawnOnTheMap, 0) << "the watcher facing down shows its sight on the map";
        EXPECT_EQ(seen.tipBoards, 0);
        EXPECT_EQ(seen.hudCounts, "[][][]");
        EXPECT_EQ(seen.clearCounts, "[][][]") << "the stage is won and its clear screen shown";
    }
}
} // namespace
} // namespace EditorPlayerTests
