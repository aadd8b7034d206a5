// The level editor's panels in the whole player on the screen the coverage
// run gives it (512 x 384 points at two pixels a point, the layout's
// 1024 x 768 pixels): on a new 6 x 5 map each tool's drop-down list is
// opened and an entry picked (its picture shown beside the panel), a rock
// made, flipped and refused by PLAY while it waits off the grid, a tile's
// fences set and unset by the toggles and the keys, a door fence set and
// unset on each edge of a tile, a door and its key each refused off the
// grid, a tile's decoration made and flipped, a fake item, a collection
// piece, a range trap with its button, a one-way pair, a bush, a boss
// zombie refused off the grid, then with the tiles it guards, a trigger
// and its hidden zombie, a check point; SAVE. The save holds each of
// them; loaded back on a second launch and saved over (the editor's
// question answered NO, then YES) it is written again byte for byte.
#include "Game/MapFiles/MapEditor.h"
#include "Game/ZN/ZNText.h"
#include "Platform/Host/PlatformHost.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Classes/BuiltGamePlayerTestFixture.h"
#include "Tests/Classes/Editor/UprightEditorPlayerTest.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace EditorPanelsPlayerTests
{
namespace
{
using namespace GameMapFiles;

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class EditorPanelsPlayerTest : public UprightEditorPlayerTest
{
protected:
    // A tile clicked (selected where a panel selects tiles).
    void Tile(int x, int y)
    {
        ClickAt(CellX(x), CellY(y));
        ClickAt(600, 60);
    }

    std::string Saved() const { return m_BundleFolder + "/user/Documents/StageData/StageData_5.xml"; }
};

TEST_F(EditorPanelsPlayerTest, EveryPanelsListAndToggleMakesWhatTheSaveHoldsAndTheSaveLoadsBackUnchanged)
{
    TypeAt(100, 75, "6");
    TypeAt(100, 175, "5");
    TypeAt(100, 275, "5");
    TypeAt(100, 375, "1");
    Press(412, 384); // Go to Map Editor
    m_Frame += 10;
    // OBSTACLE: its list, rock_2x1 picked, made, flipped; PLAY refuses it
    // off the grid; then it is put on (1, 1) and (2, 1).
    Press(125, 75);
    Press(125, 175);
    Press(125, 235);
    Press(125, 105);
    Press(125, 145);
    Press(899, 618);
    const int refusedAt = m_Frame + 2;
    m_Frame += 10;
    Place(2, 1);
    Press(125, 75);
    // FENCE on the tile (1, 3): its list's first fence, Left and Up on,
    // Left off; the key D sets Right, W takes Up away.
    Press(125, 195);
    Tile(1, 3);
    Press(125, 295);
    Press(125, 325);
    Press(31, 265);
    Press(156, 265);
    Press(31, 265);
    for (const char* key : {"d", "w", "a", "s", "s", "a"})
        Key(key);
    Tile(1, 3); // unselected
    Press(125, 195);
    // DOOR: a door fence on (4, 3) opening for 2 turns, shut for 1, set
    // Left and Right, Left unset; then a door and its key: the door on
    // (0, 4), the key refused off the grid, then put on (3, 4).
    Press(125, 225);
    Tile(4, 3);
    TypeAt(125, 355, "2");
    TypeAt(125, 385, "1");
    Press(31, 325);
    Press(93, 325);
    Press(31, 325);
    Press(156, 325);
    Press(218, 325);
    Press(156, 325);
    Press(218, 325);
    Press(125, 225);
    Press(125, 225);
    Press(187, 295);
    Press(125, 325);
    Place(0, 4);
    Press(899, 618);
    m_Frame += 10;
    Place(3, 4);
    // The door taken off the grid: PLAY refuses it; put back.
    Drag(CellX(0), CellY(4), CellX(11), CellY(6));
    Press(899, 618);
    m_Frame += 10;
    Drag(CellX(11), CellY(6), CellX(0), CellY(4));
    Press(125, 225);
    // TILE: (3, 2) decorated from its list's first entry, flipped.
    Press(125, 255);
    Tile(3, 2);
    Press(125, 355);
    Press(125, 385);
    Press(125, 295);
    Press(125, 325);
    Press(125, 255);
    // ITEM: the first weapon of the list, a fake item showing it, on (5, 0).
    Press(125, 135);
    Press(125, 175); // article, then weapon again
    Press(41, 175);
    Press(125, 235);
    Press(125, 265);
    Press(125, 265);
    Press(125, 295);
    Press(125, 325);
    Press(125, 205);
    Place(5, 0);
    Press(125, 135);
    // COLLECTION: its list's first piece on (4, 0).
    Press(125, 285);
    Press(125, 355);
    Press(125, 385);
    Press(125, 325);
    Place(4, 0);
    Press(125, 285);
    // TRAP: swamp, then range with a button: the button on (5, 2), the
    // trap on (5, 1).
    Press(125, 105);
    Press(125, 175);
    Press(208, 175);
    Press(125, 305);
    Press(125, 135);
    Place(5, 2);
    Place(5, 1);
    Press(125, 105);
    // SPECIAL: a one-way pair, its entry on (2, 4), its exit on (1, 4);
    // a bush on (3, 0).
    Press(125, 165);
    Press(125, 205);
    Place(1, 4);
    Place(2, 4);
    Press(208, 235);
    Press(125, 205);
    Place(3, 0);
    Press(125, 165);
    // ZOMBIE: a boss, refused off the grid, on (0, 2), guarding (0, 3)
    // too; FINISH.
    Press(125, 45);
    Press(218, 115);
    Press(125, 205);
    Press(899, 618);
    m_Frame += 10;
    Place(0, 2);
    Tile(0, 3);
    Press(125, 205);
    Press(125, 235);
    Press(125, 45);
    // A trigger on (2, 0), its hidden zombie on (4, 2).
    Press(125, 45);
    Press(125, 75);
    Press(125, 115);
    Place(2, 0);
    Press(125, 235);
    Place(4, 2);
    Press(125, 75);
    Press(125, 45);
    // SETTING: the start on (0, 0), the end on (5, 4), a check point on
    // (1, 0); SAVE.
    Press(125, 15);
    Press(125, 55);
    Place(0, 0);
    Press(125, 85);
    Place(5, 4);
    Press(125, 115);
    Place(1, 0);
    Press(125, 15);
    Press(899, 718);
    m_Frame += 10;
    const std::string replay = m_Replay;

    // First to the refused PLAY: the rock waits at the centre, flipped, its
    // picture beside the panel, and the notice names it.
    UseReplay(replay);
    Host().SetFrameLimit(refusedAt);
    {
        LogCapture log;
        ASSERT_EQ(RunPlayer(), 0) << log.Text();
        const std::vector<uint8_t>& frame = Host().LastFrame();
        const int width = Host().LastFrameWidth(), height = Host().LastFrameHeight();
        ASSERT_EQ(width, 1024);
        ASSERT_EQ(height, 768);
        ASSERT_GE(frame.size(), size_t(width) * size_t(height) * 4);
        EXPECT_TRUE(
            MatchesReferenceImage("Editor/obstacle-list-refused.png", frame.data(), width, height, 8));
        EXPECT_TRUE(log.Contains("Place the obstacle on the grid first")) << log.Text();
    }

    // Then the whole of it, to the save.
    TearDown();
    SetUp();
    UseReplay(replay);
    Host().SetFrameLimit(m_Frame);
    std::string saved;
    {
        LogCapture log;
        ASSERT_EQ(RunPlayer(), 0) << log.Text();
        EXPECT_FALSE(log.Contains("Exception")) << log.Text();
        for (const char* kind : {"key", "door", "zombie"})
            EXPECT_TRUE(log.Contains(std::string("Place the ") + kind + " on the grid first")) << log.Text();
        EXPECT_TRUE(log.Contains("Tile Deselected")) << log.Text();
        EXPECT_TRUE(log.Contains("Making Boss Zombie Finished")) << log.Text();
        saved = ReadAll(Saved());
    }
    const char* expected[] = {
        // The flipped rock on its two tiles.
        "<size>2,1</size>\n      <position>1,1</position>\n      <position>2,1</position>\n"
        "      <direction>right</direction>\n      <artKey>rock_2x1</artKey>",
        // The fence's one direction left.
        "<position>1,3</position>\n      <artKey>fence_wood</artKey>\n      <direction>right</direction>\n"
        "    </fence>",
        // The door fence, named by no art of the table, and its turns.
        "<position>4,3</position>\n      <type>door_fence</type>\n      <direction>right</direction>\n"
        "      <turn>2,1</turn>\n      <set>-1</set>\n      <artKey />",
        "<position>0,4</position>\n      <type>door</type>",
        "<position>3,4</position>\n      <type>door_key</type>",
        "<artKey>deco_flower</artKey>\n      <type>deco</type>\n      <position>3,2</position>\n"
        "      <direction>left</direction>",
        "<realItemArtKey>weapon_bat</realItemArtKey>\n      <assetName />\n      <position>5,0</position>",
        "<artKey>collection_star</artKey>\n      <position>4,0</position>",
        "<artKey>range_arrow</artKey>\n      <position>5,1</position>\n      <type>range</type>\n"
        "      <turn>-1,-1</turn>\n      <set>1</set>",
        "<artKey>trap_button</artKey>\n      <position>5,2</position>\n      <type>range_button</type>\n"
        "      <turn>-1,-1</turn>\n      <set>1</set>",
        "<position>2,4</position>\n      <type>oneway_enter</type>\n      <set>1</set>",
        "<position>1,4</position>\n      <type>oneway_exit</type>\n      <set>1</set>",
        "<position>3,0</position>\n      <type>bush</type>",
        "<type>boss</type>",
        "<bossSpot>0,2|0,3</bossSpot>",
        "<startPosition>0,0</startPosition>",
        "<checkpoint>\n    <position>1,0</position>\n    <artKey>checkpoint_open</artKey>",
        "<position>2,0</position>\n      <type>trigger</type>",
        "<position>4,2</position>\n      <type>hidden_guard</type>",
        "<endPosition>5,4</endPosition>",
    };
    for (const char* part : expected)
        EXPECT_NE(saved.find(part), std::string::npos) << part << "\n" << saved;
    EXPECT_EQ(saved.find("<direction>up</direction>\n    </fence>"), std::string::npos) << saved;

    // A second launch on that save: stage 5 loaded, SAVE, NO, SAVE, YES.
    TearDown();
    SetUp();
    std::filesystem::create_directories(std::filesystem::path(Saved()).parent_path());
    std::ofstream(Saved(), std::ios::binary) << saved;
    std::filesystem::last_write_time(Saved(),
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    const auto before = std::filesystem::last_write_time(Saved());
    m_Replay.clear();
    m_Frame = 20;
    TypeAt(924, 653, "5");
    ClickAt(924, 718); // LOAD
    m_Frame += 20;
    Press(899, 718); // SAVE
    m_Frame += 5;
    ClickAt(587, 359); // NO
    ClickAt(600, 60);
    Press(899, 718);
    m_Frame += 5;
    ClickAt(437, 359); // YES
    ClickAt(600, 60);
    UseReplay(m_Replay);
    Host().SetFrameLimit(m_Frame + 10);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception")) << log.Text();
    EXPECT_NE(std::filesystem::last_write_time(Saved()), before) << "the save was not written again";
    EXPECT_EQ(ReadAll(Saved()), saved);
}

// The entry screen and the save refuse what cannot be a stage, each saying
// why: stage number 0 (then RESET), an episode the game lacks, then a map
// with no start, and with a start and a house on four tiles and no end.
// Nothing is written.
TEST_F(EditorPanelsPlayerTest, TheEntryScreenAndTheSaveRefuseWhatCannotBeAStageAndSayWhy)
{
    TypeAt(100, 75, "6");
    TypeAt(100, 175, "5");
    TypeAt(100, 275, "0");
    TypeAt(100, 375, "1");
    Press(412, 384); // Go to Map Editor
    m_Frame += 10;
    Press(899, 618); // PLAY
    m_Frame += 10;
    ClickAt(125, 742); // RESET
    m_Frame += 20;
    TypeAt(100, 75, "6");
    TypeAt(100, 175, "5");
    TypeAt(100, 275, "5");
    TypeAt(100, 375, "9");
    Press(412, 384);
    m_Frame += 10;
    TypeAt(100, 375, "1");
    Press(412, 384);
    m_Frame += 10;
    Press(899, 618);
    m_Frame += 10;
    Press(125, 15);
    Press(125, 55);
    Place(0, 0);
    Press(125, 15);
    // A house, two tiles by two, dragged over the grid onto (2, 2).
    Press(125, 75);
    Press(125, 175);
    Press(125, 265);
    Press(125, 105);
    Place(2, 2);
    Press(125, 75);
    Press(899, 618);
    m_Frame += 10;
    UseReplay(m_Replay);
    Host().SetFrameLimit(m_Frame + 10);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception")) << log.Text();
    for (const char* refusal :
         {"You input incorrect stage level", "The game has no episode 9: choose 1, 2, 3 or 4",
          "You did NOT make start position", "You did NOT make end position"})
        EXPECT_TRUE(log.Contains(refusal)) << refusal << "\n" << log.Text();
    EXPECT_FALSE(std::filesystem::exists(Saved()));
    EXPECT_FALSE(std::filesystem::exists(m_BundleFolder + "/user/Documents/StageData/StageData_0.xml"));
    ASSERT_EQ(MapEditorManager::obstacleList->get_Count(), 1);
    Obstacle* house = MapEditorManager::obstacleList->get_Item(0);
    ASSERT_NE(house->positions.Get(), nullptr);
    EXPECT_EQ(house->positions->Length(), 4);
}

// The editor's own save of stage 5 as a device may leave it: cut short,
// past 1 MiB, text that is no stage, a folder in its place; or as a hand
// may leave it, a field gone or wrong (a size that is no pair, a door
// without its turns, no end, a start that is no cell, a door fence twice
// on one edge, a house of one cell, an obstacle of no art, a trap's turns
// not a pair), or listing more than a stage document may (checkpoint
// cells, boss spots, fence sides, obstacles). LOAD refuses each naming the
// file or the field (or leaves the one object out, naming it) and leaves a
// file it cannot read as it is (the folder: the shipped stage 5 opens, and
// SAVE says the save cannot be written there).
TEST_F(EditorPanelsPlayerTest, ASavedStageDamagedEachWayIsRefusedByNameAndKept)
{
    const std::string stage =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<stageData><episodeID>1</episodeID><stageID>5</stageID>"
        "<stageSize>6,5</stageSize><startPosition>0,0</startPosition><playerArtKey>player_jack</playerArtKey>"
        "<endPosition>5,4</endPosition><endPositionArtKey>exit_door</endPositionArtKey>"
        "<doorData><door><assetName "
        "/><position>4,3</position><type>door_fence</type><direction>right</direction>"
        "<turn>2,1</turn><set>-1</set><artKey /></door></doorData></stageData>\n";
    const std::string door = "<door><assetName /><position>4,3</position><type>door_fence</type>"
                             "<direction>right</direction><turn>2,1</turn><set>-1</set><artKey /></door>";
    const auto obstacle = [](const std::string& key, const std::string& cells)
    {
        return "<obstacle><assetName />" + cells + "<direction>none</direction><artKey>" + key +
               "</artKey></obstacle>";
    };
    const auto obstacles = [&](const std::string& key, const std::string& cells)
    { return "<obstacleData>" + obstacle(key, cells) + "</obstacleData>"; };
    // One more than a stage document may list of one kind.
    const auto many = [](const std::string& one, char between)
    {
        std::string text;
        for (int i = 0; i <= MapEditorManager::kMaxLoaderElements; ++i)
            text += (i > 0 && between != 0 ? std::string(1, between) : std::string()) + one;
        return text;
    };
    const auto with = [&](const std::string& from, const std::string& to)
    {
        std::string text = stage;
        const size_t at = text.find(from);
        return at == std::string::npos ? std::string("<missing " + from + ">")
                                       : text.replace(at, from.size(), to);
    };
    const struct
    {
        const char* name;
        std::string bytes; // "" for a folder
        const char* said;
    } cases[] = {
        {"cut short", stage.substr(0, stage.size() / 2),
         "LevelAndScaleMaker LOAD: StageData/StageData_5 is refused (XmlException: "},
        {"past 1 MiB", stage + std::string(1100000, ' '),
         "StageData/StageData_5.xml: the file is over 1 MiB"},
        {"no stage", "not a stage\n",
         "LevelAndScaleMaker LOAD: StageData/StageData_5 is refused (XmlException: Root element is "
         "missing.)"},
        {"a folder", "", "StageData_5.xml cannot be written (IOException: Could not replace "},
        {"no episode", with("<episodeID>1</episodeID>", ""),
         "MapEditor LoadEpi: the document has no <episodeID>"},
        {"no size", with("<stageSize>6,5</stageSize>", ""),
         "MapEditor LoadTiles: the document has no <stageSize>"},
        {"a size not a number", with("<stageSize>6,5</stageSize>", "<stageSize>6,x</stageSize>"),
         "MapEditor LoadTiles: <stageSize>: 'x' is not a whole number"},
        {"a size too big", with("<stageSize>6,5</stageSize>", "<stageSize>999,5</stageSize>"),
         "MapEditor LoadTiles: <stageSize>: 999,5 is outside 1 to 128 tiles a side"},
        {"no start", with("<startPosition>0,0</startPosition>", ""),
         "MapEditor LoadPlayer: the document has no <startPosition> or <playerArtKey>"},
        {"turns not open,close", with("<turn>2,1</turn>", "<turn>x</turn>"),
         "MapEditor LoadDoor: door 1 <turn> is not open,close"},
        {"a door of no kind", with("<type>door_fence</type>", "<type>gate</type>"),
         "MapEditor LoadDoor: door 1: the type 'gate' is no door; it is left out"},
        {"a size that is no pair", with("<stageSize>6,5</stageSize>", "<stageSize>6</stageSize>"),
         "MapEditor LoadTiles: <stageSize>: '6' is not width,height"},
        {"a door without its turns", with("<turn>2,1</turn>", ""),
         "MapEditor LoadDoor: door 1 has no <turn>"},
        {"no end", with("<endPosition>5,4</endPosition>", ""),
         "MapEditor LoadTarget: the document has no <endPosition> or <endPositionArtKey>"},
        {"a start that is no cell",
         with("<startPosition>0,0</startPosition>", "<startPosition>0</startPosition>"),
         "MapEditor LoadPlayer: <startPosition>: '0' is not a cell x,y"},
        {"a second door fence on the same edge", with("</doorData>", door + "</doorData>"),
         "MapEditor LoadDoor: door 2: the tile refuses a door fence on its right edge; it is left out"},
        {"a house of one cell",
         with("</stageData>", obstacles("house_2x2", "<position>2,2</position>") + "</stageData>"),
         "MapEditor LoadObstacle: obstacle 1 (house_2x2) lists fewer than 4 cells; it is left out"},
        {"an obstacle of no footprint",
         with("</stageData>", obstacles("no_such_art", "<position>2,2</position>") + "</stageData>"),
         "MapEditor LoadObstacle: obstacle 1 (no_such_art) has no footprint; it is left out"},
        {"a trap's turns not open,close",
         with("</stageData>",
              "<trapData><trap><assetName /><position>1,1</position><type>trap</type><turn>2</turn>"
              "<set>-1</set><direction>up</direction><artKey>trap_spike</artKey></trap></trapData>"
              "</stageData>"),
         "MapEditor LoadTrap: trap 1 <turn> is not open,close"},
        {"a checkpoint of too many cells",
         with("</stageData>", "<checkpoint><position>" + many("1,1", '|') +
                                  "</position><artKey>flag_cp</artKey>"
                                  "</checkpoint></stageData>"),
         "MapEditor LoadCheckPoint: <checkpoint> lists more than 4096 cells"},
        {"a boss of too many spots",
         with("</stageData>",
              "<zombieData><zombie><position>2,3</position><type>boss</type><direction>left</direction>"
              "<rotate>0</rotate><set>-1</set><artKey>zombie_boss</artKey><bossSpot>" +
                  many("2,3", '|') + "</bossSpot></zombie></zombieData></stageData>"),
         "MapEditor LoadZombie: zombie 1 <bossSpot> lists more than 4096 spots"},
        {"a fence of too many sides",
         with("</stageData>", "<fenceData><fence><position>1,2</position><artKey>fence_wood</artKey>" +
                                  many("<direction>left</direction>", 0) +
                                  "</fence></fenceData></stageData>"),
         "MapEditor LoadFence: fence 1 has more than 4096 <direction>s"},
        {"too many obstacles",
         with("</stageData>", "<obstacleData>" + many(obstacle("rock_1x1", "<position>1,1</position>"), 0) +
                                  "</obstacleData></stageData>"),
         "MapEditor LoadObstacle: the document has 4097 obstacle elements, more than 4096"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        std::filesystem::create_directories(Saved());
        if (!c.bytes.empty())
        {
            std::filesystem::remove(Saved());
            std::ofstream(Saved(), std::ios::binary) << c.bytes;
        }
        m_Replay.clear();
        m_Frame = 20;
        TypeAt(924, 653, "5");
        ClickAt(924, 718); // LOAD
        m_Frame += 20;
        Press(899, 718); // SAVE
        m_Frame += 5;
        ClickAt(437, 359); // YES
        ClickAt(600, 60);
        UseReplay(m_Replay);
        Host().SetFrameLimit(m_Frame + 10);
        LogCapture log;
        ASSERT_EQ(RunPlayer(), 0) << log.Text();
        EXPECT_TRUE(log.Contains(c.said)) << log.Text();
        // No script fault on the way (an uncaught one logs its stack).
        EXPECT_FALSE(log.Contains("[0x00000] in <filename unknown>")) << log.Text();
        if (c.bytes.empty())
            EXPECT_TRUE(std::filesystem::is_directory(Saved()));
        else if (std::string(c.said).rfind("MapEditor Load", 0) != 0)
            EXPECT_EQ(ReadAll(Saved()), c.bytes);
    }
}
} // namespace
} // namespace EditorPanelsPlayerTests
