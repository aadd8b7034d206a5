// The level editor's marking, deleting and moving of placed objects in the
// whole player on the screen the coverage run gives it: 512 x 384 points at
// two pixels a point (the layout's 1024 x 768 pixels). On a new 6 x 5 map a
// collection piece is made and put on (5, 0) and a check point on (5, 2);
// right clicks mark the piece, unmark it and mark it again, its Delete
// button deletes it, and the check point is picked up and put on (5, 1).
// The save then holds the check point on its new tile and no piece.
#include "Game/Data/BaseTables.h"
#include "Game/Data/LocalText.h"
#include "Game/Data/UserData.h"
#include "Game/MapFiles/MapEditor.h"
#include "Game/ZN/ZNText.h"
#include "Platform/Host/PlatformHost.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Classes/BuiltGamePlayerTestFixture.h"
#include "Tests/Classes/Editor/UprightEditorPlayerTest.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace EditorMarkDeleteMovePlayerTests
{
namespace
{
using namespace GameMapFiles;

// Counts the lines of the log text that hold `line`.
int Count(const std::string& text, const std::string& line)
{
    int n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++n;
    return n;
}

class EditorMarkDeleteMovePlayerTest : public UprightEditorPlayerTest
{
};

TEST_F(EditorMarkDeleteMovePlayerTest, ARightClickMarksAndUnmarksDeleteTakesTheMarkedAndAPlacedObjectMoves)
{
    TypeAt(100, 75, "6");
    TypeAt(100, 175, "5");
    TypeAt(100, 275, "5");
    TypeAt(100, 375, "1");
    Press(412, 384); // Go to Map Editor
    m_Frame += 10;
    // SETTING: the start, the end and the check point; COLLECTION: a piece.
    Press(125, 15);
    Press(125, 55);
    Place(0, 0);
    Press(125, 85);
    Place(5, 4);
    Press(125, 115);
    Place(5, 2);
    Press(125, 15);
    Press(125, 285);
    Press(125, 325);
    Place(5, 0);
    Press(125, 285);
    // Marked, unmarked, marked again: its Delete button stands beside it.
    for (int i = 0; i < 3; ++i)
        ClickAt(CellX(5), CellY(0), 1);
    const int markedAt = m_Frame + 3;
    m_Frame += 6;
    ClickAt(CellX(5) + 16 + 4 + 50, CellY(0) - 16 - 15);
    ClickAt(600, 60);
    Drag(CellX(5), CellY(2), CellX(5), CellY(1));
    Press(899, 718); // SAVE
    // First as far as the third right click: the marked piece with its
    // Delete button beside its top right corner.
    const std::string replay = m_Replay;
    UseReplay(replay);
    Host().SetFrameLimit(markedAt);
    {
        LogCapture log;
        ASSERT_EQ(RunPlayer(), 0) << log.Text();
        const std::vector<uint8_t>& frame = Host().LastFrame();
        const int width = Host().LastFrameWidth(), height = Host().LastFrameHeight();
        ASSERT_EQ(width, 1024);
        ASSERT_EQ(height, 768);
        ASSERT_GE(frame.size(), size_t(width) * size_t(height) * 4);
        EXPECT_TRUE(MatchesReferenceImage("Editor/marked-piece-delete.png", frame.data(), width, height, 8));
    }
    // Then the whole of it, to the save.
    const int last = m_Frame + 20;
    TearDown();
    SetUp();
    UseReplay(replay);
    Host().SetFrameLimit(last);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception")) << log.Text();
    EXPECT_EQ(Count(log.Text(), "Right button clicked"), 3) << log.Text();
    EXPECT_TRUE(log.Contains("Object Reselected")) << log.Text();

    // The piece is gone from every list; the check point stands on (5, 1).
    EXPECT_EQ(MapEditorManager::collectionList->get_Count(), 0);
    EXPECT_EQ(MapEditorManager::rightButtonSelectedMapObject.Get(), nullptr);
    ASSERT_EQ(MapEditorManager::checkPointList->get_Count(), 1);
    CheckPoint* checkPoint = MapEditorManager::checkPointList->get_Item(0);
    ASSERT_NE(checkPoint->positions.Get(), nullptr);
    EXPECT_EQ((*checkPoint->positions)[0].X, 5);
    EXPECT_EQ((*checkPoint->positions)[0].Y, 1);
    for (int32_t i = 0; i < MapEditorManager::placedMapObjects->get_Count(); ++i)
        EXPECT_EQ(nabrix::As<Collection>(MapEditorManager::placedMapObjects->get_Item(i)), nullptr);

    // What SAVE wrote.
    std::ifstream saved(m_BundleFolder + "/user/Documents/StageData/StageData_5.xml");
    std::stringstream text;
    text << saved.rdbuf();
    EXPECT_NE(text.str().find("<checkpoint>"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("<position>5,1</position>"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("<collectionData />"), std::string::npos) << text.str();
}

// A designer's copy and clean-up on a new 6 x 5 map: a rock made on (2, 1)
// is copied by a click with the left Alt key held (the copy follows the
// pointer) and the copy dropped on (4, 2) by a second click; a trigger on
// (3, 3) with its hidden zombie on (4, 3), a door on (1, 1) with its key on
// (0, 4), and the first rock are each marked and deleted by their Delete
// buttons. The save holds the copy alone: no trigger, no hidden zombie (it
// goes with its trigger), no door and no key (it goes with its door).
TEST_F(EditorMarkDeleteMovePlayerTest, AnAltClickCopiesARockAndDeletingATriggerOrADoorTakesWhatBelongsToIt)
{
    TypeAt(100, 75, "6");
    TypeAt(100, 175, "5");
    TypeAt(100, 275, "5");
    TypeAt(100, 375, "1");
    Press(412, 384); // Go to Map Editor
    m_Frame += 10;
    Press(125, 15); // SETTING: the start and the end
    Press(125, 55);
    Place(0, 0);
    Press(125, 85);
    Place(5, 4);
    Press(125, 15);
    Press(125, 75); // OBSTACLE: its list's first, made, on (2, 1)
    Press(125, 105);
    Place(2, 1);
    Press(125, 75);
    // Left Alt held over a click on the rock: the copy comes to the pointer
    // and follows it to (4, 2), where a second click drops it.
    m_Replay += std::to_string(m_Frame) + " key 308 down\n";
    Line(m_Frame + 2, "down 0", CellX(2), CellY(1));
    Line(m_Frame + 3, "up 0", CellX(2), CellY(1));
    m_Replay += std::to_string(m_Frame + 5) + " key 308 up\n";
    Line(m_Frame + 6, "mouse move", CellX(3), CellY(2));
    Line(m_Frame + 8, "mouse move", CellX(4), CellY(2));
    Line(m_Frame + 12, "down 0", CellX(4), CellY(2));
    Line(m_Frame + 13, "up 0", CellX(4), CellY(2));
    m_Frame += 16;
    const int copiedAt = m_Frame;
    Press(125, 45); // ZOMBIE: a trigger and its hidden zombie
    Press(125, 75);
    Press(125, 115);
    Place(3, 3);
    Press(125, 235);
    Place(4, 3);
    Press(125, 45);
    Press(125, 225); // DOOR: a door and its key
    Press(187, 295);
    Press(125, 325);
    Place(1, 1);
    Place(0, 4);
    Press(125, 225);
    // The trigger, the door and the first rock, each marked and deleted.
    for (const auto& cell : {std::pair<int, int>{3, 3}, {1, 1}, {2, 1}})
    {
        ClickAt(CellX(cell.first), CellY(cell.second), 1);
        m_Frame += 3;
        ClickAt(CellX(cell.first) + 16 + 4 + 50, CellY(cell.second) - 16 - 15);
        ClickAt(600, 60);
    }
    Press(899, 718); // SAVE
    const std::string replay = m_Replay;
    // First to the copy dropped: two rocks, the copy on (4, 2).
    UseReplay(replay);
    Host().SetFrameLimit(copiedAt);
    {
        LogCapture log;
        ASSERT_EQ(RunPlayer(), 0) << log.Text();
        EXPECT_EQ(Count(log.Text(), "Object Copied : "), 1) << log.Text();
        ASSERT_EQ(MapEditorManager::obstacleList->get_Count(), 2);
        MapObject* copy = MapEditorManager::obstacleList->get_Item(1);
        EXPECT_FALSE(copy->isCopied) << "the second click drops it";
        ASSERT_NE(copy->positions.Get(), nullptr);
        EXPECT_EQ((*copy->positions)[0].X, 4);
        EXPECT_EQ((*copy->positions)[0].Y, 2);
    }
    const int last = m_Frame + 20;
    TearDown();
    SetUp();
    UseReplay(replay);
    Host().SetFrameLimit(last);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception")) << log.Text();
    EXPECT_EQ(MapEditorManager::obstacleList->get_Count(), 1);
    EXPECT_EQ(MapEditorManager::zombieList->get_Count(), 0);
    EXPECT_EQ(MapEditorManager::doorKeyList->get_Count(), 0);
    std::ifstream saved(m_BundleFolder + "/user/Documents/StageData/StageData_5.xml");
    std::stringstream text;
    text << saved.rdbuf();
    EXPECT_EQ(Count(text.str(), "<obstacle>"), 1) << text.str();
    EXPECT_NE(text.str().find("<position>4,2</position>"), std::string::npos) << text.str();
    EXPECT_EQ(text.str().find("<zombie>"), std::string::npos) << text.str();
    EXPECT_EQ(text.str().find("<door>"), std::string::npos) << text.str();
}
} // namespace
} // namespace EditorMarkDeleteMovePlayerTests
