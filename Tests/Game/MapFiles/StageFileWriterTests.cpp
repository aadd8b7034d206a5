// The editor's stage file writer, read back by the stage file reader: every
// kind of object the editor places survives the trip, and an incomplete
// stage is refused before anything is written.
#include "Game/MapFiles/StageFile.h"
#include "Tests/Game/MapFiles/MapEditorTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace StageFileWriterTests
{

namespace
{
using namespace MapEditorTests;

class StageFileWriterTest : public MapEditorTest
{
public:
    std::string SavedPath() const { return Documents() + "/StageData/StageData_7.xml"; }

    StageData* ReadBack()
    {
        auto* stage = nabrix::New<StageData>();
        StageFile::Read(S(ReadFile(SavedPath())), stage, S("StageData_7"));
        return stage;
    }

    static std::string At(ListOf<String*>* list, int i) { return Utf8(list->get_Item(i)); }
};

TEST_F(StageFileWriterTest, EveryKindTheEditorPlacesReadsBackAsWritten)
{
    Grid();
    PlaceStartAndGoal();
    MapEditorManager::checkPointList->Add(Place<CheckPoint>("checkpoint_sign", {{1, 0}}));
    MapEditorManager::checkPointList->Add(Place<CheckPoint>("checkpoint_sign", {{2, 3}}));

    Zombie* guard = Place<Zombie>("zombie_guard_idle", {{3, 1}});
    guard->SetZombie(S("guard"), S("left"), ZOMBIE_ROTATE_TYPE::Opposite, -1);
    Zombie* boss = Place<Zombie>("zombie_boss_idle", {{4, 4}});
    boss->SetZombie(S("boss"), S("down"), ZOMBIE_ROTATE_TYPE::None, -1);
    boss->bossZombieTileList->Add(TileAt(4, 4));
    boss->bossZombieTileList->Add(TileAt(4, 2));
    boss->bossZombieTileList->Add(TileAt(1, 2));
    Zombie* lonelyBoss = Place<Zombie>("zombie_boss_idle", {{5, 0}});
    lonelyBoss->SetZombie(S("boss"), S("up"), ZOMBIE_ROTATE_TYPE::None, -1);
    Zombie* hidden = Place<Zombie>("zombie_guard_idle", {{2, 2}});
    hidden->SetZombie(S("hidden_guard"), S("right"), ZOMBIE_ROTATE_TYPE::Left, 2);
    Zombie* trigger = Place<Zombie>("hidden_trigger", {{0, 3}});
    trigger->SetZombie(S("trigger"), S("right"), ZOMBIE_ROTATE_TYPE::None, 2);
    for (Zombie* z : {guard, boss, lonelyBoss, hidden, trigger})
        MapEditorManager::zombieList->Add(z);

    Obstacle* rock = Place<Obstacle>("rock_big", {{2, 0}, {3, 0}});
    rock->sizeX = 2;
    rock->direction = S("left");
    MapEditorManager::obstacleList->Add(rock);

    Fence* left = Place<Fence>("fence_wood", {{1, 1}});
    left->fenceDirection = FENCE_DIRECTION::Left;
    Fence* up = Place<Fence>("fence_wood", {{1, 1}});
    up->fenceDirection = FENCE_DIRECTION::Up;
    TileAt(1, 1)->fences->Add(left);
    TileAt(1, 1)->fences->Add(up);

    Trap* trap = Place<Trap>("trap_bear", {{3, 3}});
    trap->type = S("trap");
    trap->openCount = 2;
    trap->closeCount = 1;
    trap->setCount = 3;
    MapEditorManager::trapList->Add(trap);

    Door* door = Place<Door>("door_iron", {{4, 1}});
    door->type = S("door");
    door->doorDirection = DOOR_DIRECTION::Right;
    door->openCount = 0;
    door->closeCount = 4;
    door->setCount = 1;
    TileAt(4, 1)->doors->Add(door);
    DoorKey* key = Place<DoorKey>("key1", {{0, 4}});
    key->type = S("door_key");
    key->setCount = 1;
    MapEditorManager::doorKeyList->Add(key);

    SpecialTile* hole = Place<SpecialTile>("manhole_in", {{5, 2}});
    hole->SetSpecialTile(S("oneway_enter"), 4);
    MapEditorManager::specialTileList->Add(hole);

    Weapon* box = Place<Weapon>("item_box", {{1, 4}});
    box->type = S("weapon");
    box->realItemArtKey = S("bat_ep1");
    MapEditorManager::weaponList->Add(box);

    Collection* coin = Place<Collection>("unknown_file", {{3, 4}});
    coin->artKey = S("coin_ep1");
    MapEditorManager::collectionList->Add(coin);

    TileAt(2, 4)->type = S("swamp");
    TileAt(2, 4)->artKey = S("swamp_ep1");
    TileAt(2, 4)->direction = S("up");

    editor->Save();
    ASSERT_TRUE(MapEditorManager::isSaved);
    EXPECT_EQ(Utf8(editor->filePath), SavedPath());
    StageData* stage = ReadBack();

    EXPECT_EQ(stage->_stageID, 7);
    EXPECT_EQ(stage->_episodeID, 1);
    EXPECT_EQ(Utf8(stage->_stageSize), "6,5");
    EXPECT_EQ(Utf8(stage->_startPos), "0,0");
    EXPECT_EQ(Utf8(stage->_endPos), "5,4");
    EXPECT_EQ(Utf8(stage->_playerArtKey), "player_ep1");
    ASSERT_EQ(stage->_checkpoints->get_Count(), 2);
    EXPECT_EQ(Utf8(stage->_checkpoints->get_Item(1)->_position), "2,3");
    EXPECT_EQ(Utf8(stage->_checkpoints->get_Item(1)->_artKey), "cp_ep1");

    ASSERT_EQ(stage->_zombies->get_Count(), 3);
    EXPECT_EQ(Utf8(stage->_zombies->get_Item(0)->_rotate), "3");
    EXPECT_EQ(Utf8(stage->_zombies->get_Item(0)->_artKey), "guard_ep1");
    EXPECT_EQ(Utf8(stage->_zombies->get_Item(0)->_bossSpot), "");
    EXPECT_EQ(Utf8(stage->_zombies->get_Item(1)->_bossSpot), "4,4|4,2|1,2");
    EXPECT_EQ(Utf8(stage->_zombies->get_Item(2)->_bossSpot), ""); // a boss without waypoints
    // The trigger is read back as a trigger, not listed among the hidden zombies.
    ASSERT_EQ(stage->_hiddens->get_Count(), 1);
    EXPECT_EQ(Utf8(stage->_hiddens->get_Item(0)->_type), "hidden_guard");

    ASSERT_EQ(stage->_obstacles->get_Count(), 1);
    EXPECT_EQ(Utf8(stage->_obstacles->get_Item(0)->_size), "2,1");
    EXPECT_EQ(Utf8(stage->_obstacles->get_Item(0)->_position), "2,0");
    EXPECT_EQ(Utf8(stage->_obstacles->get_Item(0)->_direction), "left");

    ASSERT_EQ(stage->_fences->get_Count(), 1);
    FenceData* fence = stage->_fences->get_Item(0);
    EXPECT_EQ(Utf8(fence->_position), "1,1");
    EXPECT_EQ(Utf8(fence->_artKey), "fence_ep1");
    ASSERT_EQ(fence->_directions->get_Count(), 2);
    EXPECT_EQ(At(fence->_directions, 0), "left");
    EXPECT_EQ(At(fence->_directions, 1), "up");

    ASSERT_EQ(stage->_traps->get_Count(), 1);
    EXPECT_EQ(Utf8(stage->_traps->get_Item(0)->_turn), "2,1"); // open, then closed
    EXPECT_EQ(stage->_traps->get_Item(0)->_set, 3);
    EXPECT_EQ(Utf8(stage->_traps->get_Item(0)->_direction), "none");

    ASSERT_EQ(stage->_doors->get_Count(), 2);
    DoorData* doorRecord = stage->_doors->get_Item(0);
    EXPECT_EQ(Utf8(doorRecord->_position), "4,1");
    EXPECT_EQ(Utf8(doorRecord->_direction), "right");
    EXPECT_EQ(Utf8(doorRecord->_turn), "0,4");
    DoorData* keyRecord = stage->_doors->get_Item(1);
    EXPECT_EQ(Utf8(keyRecord->_type), "door_key");
    EXPECT_EQ(Utf8(keyRecord->_direction), "none");
    EXPECT_EQ(Utf8(keyRecord->_turn), "none");
    EXPECT_EQ(keyRecord->_set, 1);
    EXPECT_EQ(Utf8(keyRecord->_artKey), "key_ep1");

    ASSERT_EQ(stage->_specials->get_Count(), 1);
    EXPECT_EQ(Utf8(stage->_specials->get_Item(0)->_type), "oneway_enter");
    EXPECT_EQ(stage->_specials->get_Item(0)->_set, 4);
    ASSERT_EQ(stage->_items->get_Count(), 1);
    EXPECT_EQ(Utf8(stage->_items->get_Item(0)->_realItem), "bat_ep1");
    EXPECT_EQ(Utf8(stage->_items->get_Item(0)->_artKey), "box_ep1");

    // Base tiles are left out: only the swamp tile is written.
    ASSERT_EQ(stage->_tiles->get_Count(), 1);
    EXPECT_EQ(Utf8(stage->_tiles->get_Item(0)->_position), "2,4");
    EXPECT_EQ(Utf8(stage->_tiles->get_Item(0)->_type), "swamp");
    EXPECT_EQ(Utf8(stage->_tiles->get_Item(0)->_direction), "up");
    ASSERT_EQ(stage->_collections->get_Count(), 1);
    EXPECT_EQ(Utf8(stage->_collections->get_Item(0)->_artKey), "coin_ep1"); // its own key, not looked up

    const std::string text = ReadFile(SavedPath());
    EXPECT_NE(text.find("<baseArtKey>ep1_bg_base</baseArtKey>"), std::string::npos) << text;
    EXPECT_NE(text.find("<endPositionArtKey>goal_ep1</endPositionArtKey>"), std::string::npos);
}

TEST_F(StageFileWriterTest, AStageWithOnlyStartAndGoalWritesEmptyListsAndNoCheckpoint)
{
    Grid();
    PlaceStartAndGoal();
    editor->Save();
    ASSERT_TRUE(MapEditorManager::isSaved);
    StageData* stage = ReadBack();
    EXPECT_EQ(stage->_checkpoints->get_Count(), 0);
    EXPECT_EQ(stage->_zombies->get_Count() + stage->_tiles->get_Count() + stage->_doors->get_Count(), 0);
    const std::string text = ReadFile(SavedPath());
    // Element order as the format lays it down.
    const char* order[] = {"<episodeID>",     "<stageID>",      "<stageSize>",   "<checkpoint>",
                           "<startPosition>", "<playerArtKey>", "<endPosition>", "<endPositionArtKey>",
                           "<zombieData",     "<obstacleData",  "<fenceData",    "<trapData",
                           "<doorData",       "<specialData",   "<itemData",     "<tileData>",
                           "<collectionData"};
    size_t at = 0;
    for (const char* element : order)
    {
        const size_t found = text.find(element, at);
        ASSERT_NE(found, std::string::npos) << element << "\n" << text;
        at = found;
    }
}

TEST_F(StageFileWriterTest, AnIncompleteStageIsRefusedAndTheFileOnDiskKept)
{
    struct Case
    {
        const char* name;
        std::function<void(StageFileWriterTest&)> change;
        const char* logged;
        const char* notice; // "" when the editor shows none
    } cases[] = {
        {"stage level 0", [](StageFileWriterTest& t) { t.entry->stageLevel = 0; },
         "You input incorrect stage level", ""},
        {"width 0", [](StageFileWriterTest& t) { t.entry->scaleX = 0; }, "You input incorrect Map Size",
         "You input incorrect Map Size"},
        {"height -1", [](StageFileWriterTest& t) { t.entry->scaleY = -1; }, "You input incorrect Map Size",
         "You input incorrect Map Size"},
        {"no start", [](StageFileWriterTest&) { MapEditorManager::isStartPosition = false; },
         "You did NOT make start position", "You did NOT make start position"},
        {"neither start nor goal",
         [](StageFileWriterTest&)
         { MapEditorManager::isStartPosition = MapEditorManager::isEndPosition = false; },
         "You did NOT make start position", "You did NOT make start position"},
        {"no goal", [](StageFileWriterTest&) { MapEditorManager::isEndPosition = false; },
         "You did NOT make end position", "You did NOT make end position"},
        // A stage of an episode the game lacks would open dark and broken.
        {"episode 0", [](StageFileWriterTest& t) { t.entry->episodeNumber = 0; },
         "The game has no episode 0: choose 1, 2, 3 or 4", "The game has no episode 0: choose 1, 2, 3 or 4"},
        {"episode 5", [](StageFileWriterTest& t) { t.entry->episodeNumber = 5; },
         "The game has no episode 5: choose 1, 2, 3 or 4", "The game has no episode 5: choose 1, 2, 3 or 4"},
        {"episode -3", [](StageFileWriterTest& t) { t.entry->episodeNumber = -3; },
         "The game has no episode -3: choose 1, 2, 3 or 4",
         "The game has no episode -3: choose 1, 2, 3 or 4"},
    };
    Grid();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteFile(SavedPath(), "previous");
        PlaceStartAndGoal();
        entry->stageLevel = 7;
        entry->scaleX = 6;
        entry->scaleY = 5;
        entry->episodeNumber = 1;
        editor->noticeText = nullptr;
        editor->isNotice = false;
        MapEditorManager::isSaved = true;
        c.change(*this);
        LogCapture log;
        editor->Save();
        EXPECT_FALSE(MapEditorManager::isSaved);
        EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        EXPECT_EQ(ReadFile(SavedPath()), "previous");
        EXPECT_EQ(editor->isNotice, c.notice[0] != '\0');
        if (c.notice[0] != '\0')
        {
            EXPECT_EQ(Utf8(editor->noticeText), c.notice);
        }
    }
}

TEST_F(StageFileWriterTest, AnObjectStillOffTheGridIsNamedAndNothingIsWritten)
{
    // Each kind as a panel leaves it: made and listed, never dropped.
    struct Case
    {
        const char* name;
        std::function<void(StageFileWriterTest&)> make;
        const char* notice;
    } cases[] = {
        {"check point",
         [](StageFileWriterTest& t)
         {
             CheckPoint* cp = t.Place<CheckPoint>("checkpoint_sign", {});
             cp->positions = nullptr;
             MapEditorManager::checkPointList->Add(cp);
         },
         "Place the check point on the grid first"},
        {"trigger",
         [](StageFileWriterTest& t)
         {
             Zombie* trigger = t.Place<Zombie>("hidden_trigger", {});
             trigger->positions = nullptr;
             trigger->SetZombie(S("trigger"), S("none"), ZOMBIE_ROTATE_TYPE::None, 1);
             MapEditorManager::zombieList->Add(trigger);
         },
         "Place the trigger on the grid first"},
        {"hidden zombie behind a placed guard",
         [](StageFileWriterTest& t)
         {
             Zombie* guard = t.Place<Zombie>("zombie_guard_idle", {{2, 2}});
             guard->SetZombie(S("guard"), S("left"), ZOMBIE_ROTATE_TYPE::None, -1);
             MapEditorManager::zombieList->Add(guard);
             Zombie* hidden = t.Place<Zombie>("zombie_guard_idle", {});
             hidden->positions = nullptr;
             hidden->SetZombie(S("hidden_guard"), S("right"), ZOMBIE_ROTATE_TYPE::None, 1);
             MapEditorManager::zombieList->Add(hidden);
         },
         "Place the hidden zombie on the grid first"},
        {"special tile",
         [](StageFileWriterTest& t)
         {
             SpecialTile* hole = t.Place<SpecialTile>("manhole_in", {});
             hole->positions = nullptr;
             MapEditorManager::specialTileList->Add(hole);
         },
         "Place the special tile on the grid first"},
        {"key with an empty cell list",
         [](StageFileWriterTest& t) { MapEditorManager::doorKeyList->Add(t.Place<DoorKey>("key1", {})); },
         "Place the key on the grid first"},
    };
    Grid();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MapEditorManager::Init();
        WriteFile(SavedPath(), "previous");
        PlaceStartAndGoal();
        entry->stageLevel = 7;
        c.make(*this);
        editor->isNotice = false;
        LogCapture log;
        EXPECT_EQ(Raised([&] { editor->Save(); }), "");
        EXPECT_FALSE(MapEditorManager::isSaved);
        EXPECT_EQ(ReadFile(SavedPath()), "previous");
        EXPECT_TRUE(editor->isNotice);
        EXPECT_EQ(Utf8(editor->noticeText), c.notice);
        EXPECT_TRUE(log.Contains(c.notice)) << log.Text();
    }
}

TEST_F(StageFileWriterTest, AFileThatCannotBeWrittenIsNamedOnTheScreenAndInTheLog)
{
    const struct
    {
        const char* name;
        std::function<void(StageFileWriterTest&)> block;
    } cases[] = {
        {"a folder where the file should be",
         [](StageFileWriterTest& t) { std::filesystem::create_directories(t.SavedPath()); }},
        {"a file where the folder should be",
         [](StageFileWriterTest& t)
         {
             std::filesystem::create_directories(t.Documents());
             std::ofstream(t.Documents() + "/StageData") << "not a folder";
         }},
    };
    Grid();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(Documents());
        c.block(*this);
        PlaceStartAndGoal();
        editor->isNotice = false;
        LogCapture log;
        EXPECT_EQ(Raised([&] { editor->Save(); }), "") << "refused, not thrown";
        EXPECT_FALSE(MapEditorManager::isSaved);
        EXPECT_TRUE(editor->isNotice);
        const std::string notice = Utf8(editor->noticeText);
        EXPECT_EQ(notice.rfind("Cannot save StageData/StageData_7.xml: ", 0), 0u) << notice;
        EXPECT_GT(notice.size(), std::string("Cannot save StageData/StageData_7.xml: ").size())
            << "with a reason";
        // The log keeps the whole path and the exception.
        EXPECT_TRUE(
            log.Contains("MapEditorManager Save: " + SavedPath() + " cannot be written (IOException: "))
            << log.Text();
    }
}
} // namespace
} // namespace StageFileWriterTests
