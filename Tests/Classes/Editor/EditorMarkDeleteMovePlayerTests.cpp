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
} // namespace
} // namespace EditorMarkDeleteMovePlayerTests
