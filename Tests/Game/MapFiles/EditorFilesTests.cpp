// The editor's stage-spot and tile-data files, where they live, how the
// editor loads a stage-spot document back, and its art-table lookups.
#include "Game/MapFiles/StageFile.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Tests/Game/MapFiles/MapEditorTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <fstream>
#include <functional>
#include <sstream>

namespace EditorFilesTests
{

namespace
{
using namespace MapEditorTests;

// Adds a label prefab and stage-spot helpers to the map editor fixture. Tests either fill the
// editor's spot list and save it, or hand a document to LoadSpots and look at the list, the grid
// and the entry screen's values afterwards.
class EditorFilesTest : public MapEditorTest
{
protected:
    void SetUp() override
    {
        MapEditorTest::SetUp();
        Velmo::GameObject* label = MakeGameObject("LabelPrefab");
        labelPrefab = AddScript<Sk2D::sk2dTextMesh>(*label);
        // A text no spot would produce, so a label that was left as the prefab made it can be told
        // from one that was given a spot number.
        labelPrefab->set_text(S("prefab text"));
        editor->textMesh = labelPrefab;
    }

    StageSpotData* Spot(const char* id, int x, int y, const char* type, const char* stage,
                        const char* prerequisite, int value)
    {
        StageSpotData* spot = AddScript<StageSpotData>(*MakeGameObject("Spot"));
        spot->spotID = S(id);
        spot->X = x;
        spot->Y = y;
        spot->type = S(type);
        spot->stageID = S(stage);
        spot->SetPrerequisiteValue(S(prerequisite), value);
        spot->prerequisiteType = S(prerequisite);
        return spot;
    }

    std::string SpotFile(int episode) const
    {
        return Documents() + "/StageData/StageSpotData_" + std::to_string(episode) + ".xml";
    }

    // Loads the text as the stage-spot document to edit.
    void LoadSpots(const std::string& text)
    {
        // The document and the mode have to be set first, since OnDataLoaded takes both from the
        // entry screen. Its true argument asks for a load; false builds a new map.
        entry->xmlDocToLoad = S(text);
        entry->editMode = EDIT_MODE::stage;
        editor->OnDataLoaded(true);
    }

    // Puts the compared fields in one line, such as "2@3,5 hidden stage 10003 stageClear=201", so
    // one expectation covers the whole spot and a failure shows every one of them.
    std::string Describe(StageSpotData* s)
    {
        return Utf8(s->spotID) + "@" + std::to_string(s->X) + "," + std::to_string(s->Y) + " " +
               Utf8(s->type) + " stage " + Utf8(s->stageID) + " " + Utf8(s->prerequisiteType) + "=" +
               std::to_string(s->prerequisiteValue);
    }

    Sk2D::sk2dTextMesh* labelPrefab = nullptr;
};

TEST_F(EditorFilesTest, FilePathsAreUnderTheDocumentsFolderNeverTheInstall)
{
    // Two different numbers show which one each kind uses: the stage level 7 for stage and tile
    // data, the episode number 12 for stage spots. An unknown kind is not refused but gives a bare
    // ".xml" in the same folder.
    entry->stageLevel = 7;
    entry->episodeNumber = 12;
    const std::pair<const char*, std::string> cases[] = {
        {"stage_data", "StageData_7.xml"},
        {"stage_spot_data", "StageSpotData_12.xml"},
        {"tile_data", "TileData_7.xml"},
        {"anything", ".xml"},
    };
    for (const auto& [kind, name] : cases)
        EXPECT_EQ(Utf8(editor->MakeFilePath(S(kind))), Documents() + "/StageData/" + name) << kind;
}

TEST_F(EditorFilesTest, TheTileDataFileIsAnEmptyRoot)
{
    editor->SaveTileData();
    ASSERT_TRUE(MapEditorManager::isSaved);
    const std::string text = ReadFile(Documents() + "/StageData/TileData_7.xml");
    EXPECT_NE(text.find("<TileData />"), std::string::npos) << text;
}

TEST_F(EditorFilesTest, StageSpotsWrittenAndLoadedBackKeepEveryFieldInOrder)
{
    entry->episodeNumber = 3;
    entry->episodeText = S("ep3");
    entry->scaleX = 4;
    // With 66 rows the third spot's y of 65 lies in the last one, so the load must build the full
    // height before it can place that spot's label.
    entry->scaleY = 66;
    editor->stageSpotDataList->Add(Spot("1", 1, 2, "normal", "200", "none", 0));
    editor->stageSpotDataList->Add(Spot("2", 3, 5, "hidden", "10003", "stageClear", 201));
    editor->stageSpotDataList->Add(Spot("3", 0, 65, "special", "202", "collectionComplete", 4));
    editor->SaveStageMode();
    ASSERT_TRUE(MapEditorManager::isSaved);
    EXPECT_EQ(Utf8(editor->filePath), SpotFile(3));
    const std::string text = ReadFile(SpotFile(3));
    // The first spot was made with the prerequisite "none" and the value 0, yet the file holds -1.
    // That is also why it reads back as "none=-1" below.
    EXPECT_NE(text.find("<stagePrerequisiteValue>-1</stagePrerequisiteValue>"), std::string::npos) << text;

    // The entry screen's values are spoiled before the load, so the episode text and the sizes
    // checked afterwards can only come from the document.
    entry->episodeText = S("other");
    entry->scaleX = entry->scaleY = 1;
    LoadSpots(text);
    EXPECT_FALSE(editor->isLoad);
    EXPECT_TRUE(MapEditorManager::canSelectTile);
    EXPECT_EQ(Utf8(entry->episodeText), "ep3");
    EXPECT_EQ(entry->scaleX, 4);
    EXPECT_EQ(entry->scaleY, 66);
    EXPECT_EQ(factory->tiles->get_Count(), 4 * 66);
    // The list still held the three saved spots when the load began, so 3 and not 6 shows that a
    // load replaces the list. The test stops here on a wrong count because the items are read by
    // index next.
    ASSERT_EQ(editor->stageSpotDataList->get_Count(), 3);
    EXPECT_EQ(Describe(editor->stageSpotDataList->get_Item(0)), "1@1,2 normal stage 200 none=-1");
    EXPECT_EQ(Describe(editor->stageSpotDataList->get_Item(1)), "2@3,5 hidden stage 10003 stageClear=201");
    EXPECT_EQ(Describe(editor->stageSpotDataList->get_Item(2)),
              "3@0,65 special stage 202 collectionComplete=4");
    // A loaded spot keeps the defaults of the numbers only the editor's control fills.
    EXPECT_EQ(editor->stageSpotDataList->get_Item(1)->prerequisiteStageID, -1);

    // Labels: the spot's number for normal and hidden spots, the prefab's text otherwise,
    // placed over the spot's tile in front of the grid.
    StageSpotData* second = editor->stageSpotDataList->get_Item(1);
    EXPECT_EQ(Utf8(second->text->get_text()), "2");
    EXPECT_EQ(Utf8(editor->stageSpotDataList->get_Item(2)->text->get_text()), "prefab text");
    VelmoEngine::Vector3 tile = TileAt(3, 5)->get_transform()->get_position();
    VelmoEngine::Vector3 label = second->text->get_transform()->get_position();
    EXPECT_FLOAT_EQ(label.x, tile.x);
    EXPECT_FLOAT_EQ(label.y, tile.y);
    EXPECT_FLOAT_EQ(label.z, -2.0f);

    // Saved again as it was read; saving again overwrites with the list as it is now.
    editor->stageSpotDataList->RemoveAt(0);
    editor->SaveStageMode();
    const std::string again = ReadFile(SpotFile(3));
    // The whole element is searched for, as a bare "1" also occurs in other values. The last spot
    // must still be there, so the shorter list is written to its end.
    EXPECT_EQ(again.find("<stageSpotID>1</stageSpotID>"), std::string::npos) << again;
    EXPECT_NE(again.find("<stageType>special</stageType>"), std::string::npos) << again;
}

TEST_F(EditorFilesTest, AnEpisodeWithoutSpotsBuildsTheGridAndNoSpots)
{
    entry->scaleX = 3;
    entry->scaleY = 2;
    editor->SaveStageMode();
    const std::string text = ReadFile(SpotFile(1));
    // The closing bracket matters: "stageSpot>" matches a spot's own tags but not the root's
    // "stageSpotData>".
    EXPECT_EQ(text.find("stageSpot>"), std::string::npos) << text;
    LoadSpots(text);
    EXPECT_EQ(factory->tiles->get_Count(), 6);
    EXPECT_EQ(editor->stageSpotDataList->get_Count(), 0);
}

TEST_F(EditorFilesTest, ABadDocumentStopsTheLoadKeepsEarlierSpotsAndLeavesTheEditorResponsive)
{
    // Builds one complete spot element in which only the id, the position and the prerequisite
    // value vary, so a case breaks a single field and leaves the rest readable.
    auto spot = [](const char* id, const char* position, const char* value)
    {
        return std::string("<stageSpot><stageSpotID>") + id + "</stageSpotID><stagePosition>" + position +
               "</stagePosition><stageType>normal</stageType><stageID>5</"
               "stageID><stagePrerequisiteType>stageClear"
               "</stagePrerequisiteType><stagePrerequisiteValue>" +
               value + "</stagePrerequisiteValue></stageSpot>";
    };
    // One spot over the limit, each of them valid by itself. The case expects 0 kept spots, so the
    // number must be checked before the first spot is added.
    std::string tooMany;
    for (int i = 0; i < MapEditorManager::kMaxStageSpots + 1; ++i)
        tooMany += spot("1", "0,0", "4");
    struct Case
    {
        const char* name;
        std::string body;
        // Spots read before the bad one stay in the list and later ones are not read. In the first
        // case spot 1 is kept, spot 2 fails on the position "3", and the valid spot 3 is never
        // reached, which leaves 1.
        int spotsKept;
        const char* message;
    } cases[] = {
        {"pair without comma", spot("1", "0,0", "4") + spot("2", "3", "4") + spot("3", "0,0", "4"), 1,
         "stageSpot[2]/stagePosition"},
        {"value not a number", spot("1", "0,0", "four"), 0, "stageSpot[1]/stagePrerequisiteValue"},
        {"missing child", "<stageSpot><stageSpotID>1</stageSpotID></stageSpot>", 0,
         "stagePosition: the element is missing"},
        {"too many spots", tooMany, 0, "more than 256 stage spots"},
    };
    // The cases share one editor, so they also show that a failed load leaves nothing behind for
    // the next: the first keeps 1 spot and the second must end with 0.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string text = "<stageSpotData><episodeID>ep1</episodeID><stageSize>2,2</stageSize>" + c.body +
                           "</stageSpotData>";
        LogCapture log;
        const std::string raised = Raised([&] { LoadSpots(text); });
        EXPECT_EQ(raised, "FormatException");
        // The exception leaves the load halfway, so the loading flag has to be cleared on that way
        // out as well, or the editor would still count as loading.
        EXPECT_FALSE(editor->isLoad);
        EXPECT_EQ(editor->stageSpotDataList->get_Count(), c.spotsKept);
    }
    // These fail before any spot is read: a first size number of 0, one of 129, a missing episode
    // id, and a text that is not XML. The last one also has to arrive as a FormatException, so
    // callers handle one class for all bad documents.
    const char* badHeads[] = {
        "<stageSpotData><episodeID>ep1</episodeID><stageSize>0,5</stageSize></stageSpotData>",
        "<stageSpotData><episodeID>ep1</episodeID><stageSize>129,5</stageSize></stageSpotData>",
        "<stageSpotData><stageSize>2,2</stageSize></stageSpotData>", "not xml <"};
    for (const char* text : badHeads)
    {
        SCOPED_TRACE(text);
        EXPECT_EQ(Raised([&] { LoadSpots(text); }), "FormatException");
        EXPECT_FALSE(editor->isLoad);
    }
}

TEST_F(EditorFilesTest, ANewMapBuildsTheGridFromTheEntryScreenWhateverTheMode)
{
    for (EDIT_MODE mode : {EDIT_MODE::map, EDIT_MODE::stage})
    {
        // Emptied for each mode, so the 30 tiles counted below are built in this round. They are
        // the 6 by 5 grid of the fixture's entry screen.
        factory->tiles->Clear();
        entry->xmlDocToLoad = nullptr;
        entry->editMode = mode;
        LogCapture log;
        editor->OnDataLoaded(false);
        EXPECT_TRUE(log.Contains("DataIOManager Load Success"));
        EXPECT_EQ(factory->tiles->get_Count(), 30);
        // Building a new map leaves tile selection off, unlike the load of a stage-spot document,
        // which turns it on.
        EXPECT_FALSE(MapEditorManager::canSelectTile);
    }
}

TEST_F(EditorFilesTest, EditorDocumentsAreReadFromTheDocumentsFolderBeforeTheShippedResources)
{
    // The shipped file is read alone first, and then the edited one is added under the same name.
    // This shows that the shipped file is a working fallback and that the edited one hides it.
    // Names are passed without the ".xml".
    WriteFile(Shipped("StageData/StageSpotData_1.xml"), "shipped");
    EXPECT_EQ(Utf8(MapEditorManager::LoadEditorDocument(S("StageData/StageSpotData_1"))), "shipped");
    WriteFile(Documents() + "/StageData/StageSpotData_1.xml", "edited");
    EXPECT_EQ(Utf8(MapEditorManager::LoadEditorDocument(S("StageData/StageSpotData_1"))), "edited");
    // A document found in neither place is a null result, not an exception, and a name that climbs
    // out of the folder with ".." gives the same.
    EXPECT_EQ(MapEditorManager::LoadEditorDocument(S("StageData/StageSpotData_2")), nullptr);
    EXPECT_EQ(MapEditorManager::LoadEditorDocument(S("StageData/../../etc/passwd")), nullptr);
}

TEST_F(EditorFilesTest, ArtKeysAreFoundByFileNameContainmentPreferringTheEpisode)
{
    ZN::RowList* rows = nullptr;
    // The first line names the columns. The "ep2" rock stands before the "ep1" rock on purpose, so
    // taking the first row that matches the file name would give the wrong key.
    ASSERT_TRUE(
        ZN::ZNStringParser::ParseCSVToTableList(S("art_key\tart_episode\tart_filename\tart_data_type\n"
                                                  "rock_ep2\tep2\trock_big\tobstacle\n"
                                                  "rock_ep1\tep1\trock_big\tobstacle\n"
                                                  "tree_ep2\tep2\ttree\tobstacle\n"
                                                  "bush_ep10\tep10\tbush_small\tdeco\n"),
                                                rows));
    GameData::DataContainer::artDataInfoTableList = rows;
    entry->episodeText = S("ep1");
    // The name may contain the art file name or be contained in it: "rock" is part of "rock_big",
    // and "rock_big_idle_01" contains it. A row of the current episode is preferred to an earlier
    // row of another.
    const std::pair<const char*, const char*> cases[] = {
        {"rock_big", "rock_ep1"},         // the current episode's row, though another comes first
        {"rock", "rock_ep1"},             // a part of a longer art file name
        {"rock_big_idle_01", "rock_ep1"}, // a longer name containing an art file name
        {"tree_tall", "tree_ep2"},        // no row of the episode: any episode's
        {"bush_small", "bush_ep10"},      // "ep1" is a part of "ep10"
        {"lamp", ""},
    };
    for (const auto& [file, key] : cases)
        EXPECT_EQ(Utf8(MapEditorManager::FindArtKey(S(file))), key) << file;
    EXPECT_EQ(Utf8(MapEditorManager::FindArtTypeName(S("tree_ep2"))), "obstacle");
    // Utf8 prints a null string as "<null>", so the expected "" means that an unknown key gives an
    // empty string and not null.
    EXPECT_EQ(Utf8(MapEditorManager::FindArtTypeName(S("nothing"))), "");

    // An empty table and a missing one differ: the first finds nothing and gives an empty key, the
    // second raises, so the table must be loaded before a lookup.
    GameData::DataContainer::artDataInfoTableList = nabrix::New<ZN::RowList>();
    EXPECT_EQ(Utf8(MapEditorManager::FindArtKey(S("rock"))), "");
    GameData::DataContainer::artDataInfoTableList = nullptr;
    EXPECT_EQ(Raised([] { MapEditorManager::FindArtKey(S("rock")); }), "NullReferenceException");
    EXPECT_EQ(Raised([] { MapEditorManager::FindArtTypeName(S("rock")); }), "NullReferenceException");
}

TEST_F(EditorFilesTest, PlacedTilesTurnRedAndEveryOtherTileWhiteAndUnlit)
{
    entry->scaleX = 2;
    entry->scaleY = 1;
    // The sizes have to be set before the grid is built from them; 2 by 1 gives one placed and one
    // free tile.
    Grid();
    for (int i = 0; i < 2; ++i)
    {
        Tile* tile = factory->tiles->get_Item(i);
        tile->sprite = AddScript<Sk2D::sk2dSprite>(*MakeGameObject("TileSprite"));
        // Both highlight flags start raised on both tiles, so the false values below must come
        // from the call.
        tile->isHighLighted = tile->isHiddenObjHiLighted = true;
    }
    factory->tiles->get_Item(0)->isMapObjectPlaced = true;
    MapEditorManager::DoHilightPlacedMapObjects();
    Tile* placed = factory->tiles->get_Item(0);
    Tile* free = factory->tiles->get_Item(1);
    // Red and white both have a full red channel, so the green one is compared: 0 for the placed
    // tile and 1 for the free one.
    EXPECT_EQ(placed->sprite->get_color().g, 0.0f);
    EXPECT_TRUE(placed->isMapObjectPlaced);
    EXPECT_FALSE(placed->isHighLighted);
    EXPECT_EQ(free->sprite->get_color().g, 1.0f);
    EXPECT_FALSE(free->isHighLighted);
    EXPECT_FALSE(free->isHiddenObjHiLighted);
}

TEST_F(EditorFilesTest, TestPlayStartsOnlyAfterASave)
{
    Grid();
    editor->Save(); // refused: no start position
    ASSERT_FALSE(MapEditorManager::isSaved);
    LevelAndScaleMaker::isEditMode = false; // the entry screen sets it when it wakes
    LogCapture log;
    editor->StartCoroutine(editor->Co_Start());
    // Gives the refused coroutine frames in which it could still start the play. The same frames
    // run the entry screen's start, which is why its values are set again below.
    RunFrames(3);
    EXPECT_FALSE(LevelAndScaleMaker::isEditMode);
    EXPECT_TRUE(log.Contains("nothing to play")) << log.Text();
    // The entry screen's start cleared the numbers the frames ran over.
    entry->stageLevel = 7;
    entry->scaleX = 6;
    entry->scaleY = 5;

    PlaceStartAndGoal();
    editor->Save();
    ASSERT_TRUE(MapEditorManager::isSaved);
    editor->StartCoroutine(editor->Co_Start());
    // No frame is run after the coroutine starts, so this must happen before its first wait. The
    // saved flag drops too, so another test play needs another save.
    EXPECT_TRUE(LevelAndScaleMaker::isEditMode);
    EXPECT_FALSE(MapEditorManager::isSaved);
    EXPECT_FALSE(MapEditorManager::isStartPosition); // the editor's state is cleared
}

// Returns the object it was given with its own type, so it can wrap a Place call inside the Add of
// a typed list.
template <class T> T* NoArt(T* object)
{
    object->filename = nullptr;
    return object;
}

// A map object made from a sprite the art table does not list (a door
// fence's "fence_close_right", a range trap aimed "range_attack_up") has no
// file name. Whatever its kind, SAVE still writes the whole map, that
// object with an empty art key.
TEST_F(EditorFilesTest, AnObjectWithoutAnArtFileIsSavedWithAnEmptyArtKeyAndTheMapIsWritten)
{
    // The expected text takes in neighbouring elements with their exact line breaks and
    // indentation. That ties the empty art key to this object and fixes the element order, which
    // differs by kind: a trap writes its key before the position, an obstacle after the direction.
    // For the special tile only the position is looked for.
    const struct
    {
        const char* kind;
        // Gets the fixture as an argument and runs later, inside the loop. The grid, the player
        // and the target it changes do not exist yet when the table is filled.
        std::function<void(EditorFilesTest&)> make; // one object of the kind with no file name
        const char* written;                        // what the save holds for it
    } cases[] = {
        {"start", [](EditorFilesTest& t) { MapEditorManager::createdPlayer->filename = nullptr; },
         "<startPosition>0,0</startPosition>\n  <playerArtKey />"},
        {"end", [](EditorFilesTest& t) { MapEditorManager::createdTarget->filename = nullptr; },
         "<endPosition>5,4</endPosition>\n  <endPositionArtKey />"},
        {"check point",
         [](EditorFilesTest& t) {
             MapEditorManager::checkPointList->Add(NoArt(t.Place<CheckPoint>("checkpoint_sign", {{2, 2}})));
         },
         "<position>2,2</position>\n    <artKey />"},
        {"zombie",
         [](EditorFilesTest& t)
         {
             Zombie* z = NoArt(t.Place<Zombie>("zombie_guard_idle", {{1, 2}}));
             z->type = S("guard");
             MapEditorManager::zombieList->Add(z);
         },
         "<type>guard</type>\n      <direction />\n      <rotate>0</rotate>\n      <set>-1</set>\n      "
         "<artKey />"},
        {"obstacle",
         [](EditorFilesTest& t) {
             MapEditorManager::obstacleList->Add(NoArt(t.Place<Obstacle>("rock_big", {{3, 3}})));
         },
         "<position>3,3</position>\n      <direction>right</direction>\n      <artKey />"},
        {"fence",
         [](EditorFilesTest& t)
         {
             Fence* f = NoArt(t.Place<Fence>("fence_wood", {{1, 1}}));
             f->fenceDirection = FENCE_DIRECTION::Up;
             t.TileAt(1, 1)->fences->Add(f);
         },
         "<position>1,1</position>\n      <artKey />\n      <direction>up</direction>"},
        {"trap",
         [](EditorFilesTest& t) {
             MapEditorManager::trapList->Add(NoArt(t.Place<Trap>("trap_bear", {{4, 1}})));
         },
         "<artKey />\n      <position>4,1</position>"},
        {"door fence",
         [](EditorFilesTest& t)
         {
             Door* d = NoArt(t.Place<Door>("door_iron", {{2, 3}}));
             d->type = S("door_fence");
             d->doorDirection = DOOR_DIRECTION::Right;
             t.TileAt(2, 3)->doors->Add(d);
         },
         "<type>door_fence</type>\n      <direction>right</direction>\n      <turn>-1,-1</turn>\n      "
         "<set>-1</set>\n      <artKey />"},
        {"key",
         [](EditorFilesTest& t) {
             MapEditorManager::doorKeyList->Add(NoArt(t.Place<DoorKey>("key1", {{4, 4}})));
         },
         "<position>4,4</position>\n      <type />\n      <direction>none</direction>\n      "
         "<turn>none</turn>\n"
         "      <set>0</set>\n      <artKey />"},
        {"special tile",
         [](EditorFilesTest& t) {
             MapEditorManager::specialTileList->Add(NoArt(t.Place<SpecialTile>("manhole_in", {{0, 3}})));
         },
         "<position>0,3</position>"},
        {"item",
         [](EditorFilesTest& t) {
             MapEditorManager::weaponList->Add(NoArt(t.Place<Weapon>("item_box", {{5, 0}})));
         },
         "<position>5,0</position>\n      <artKey />"},
        {"collection",
         [](EditorFilesTest& t) {
             MapEditorManager::collectionList->Add(NoArt(t.Place<Collection>("item_box", {{0, 4}})));
         },
         "<artKey />\n      <position>0,4</position>"},
    };
    Grid();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        // All cases share one grid, so what the last one placed must go first. Fences and doors
        // hang on the tiles themselves and are cleared separately below; otherwise an earlier
        // case's fence would be saved again.
        MapEditorManager::Init();
        // Lowered by hand so that a true value after Save belongs to this case.
        MapEditorManager::isSaved = false;
        for (int32_t i = 0; i < factory->tiles->get_Count(); ++i)
        {
            factory->tiles->get_Item(i)->fences->Clear();
            factory->tiles->get_Item(i)->doors->Clear();
        }
        // Must come before the case's own step, because the start and end cases take the file name
        // away from the player and target made here.
        PlaceStartAndGoal();
        // A rock with a known art file stands in every map, on a tile no case uses. It shows that
        // one object without art does not cost the others their keys: "rock_big" must still be
        // written as "rock_ep1".
        MapEditorManager::obstacleList->Add(Place<Obstacle>("rock_big", {{2, 0}}));
        c.make(*this);
        LogCapture log;
        editor->Save();
        EXPECT_TRUE(MapEditorManager::isSaved) << log.Text();
        EXPECT_FALSE(log.Contains("Exception")) << log.Text();
        std::ifstream in(Documents() + "/StageData/StageData_7.xml");
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_NE(text.str().find(c.written), std::string::npos) << c.written << "\n" << text.str();
        // The objects that have their art keep it.
        EXPECT_NE(text.str().find("<position>2,0</position>\n      <direction>right</direction>\n      "
                                  "<artKey>rock_ep1</artKey>"),
                  std::string::npos)
            << text.str();
    }
}
} // namespace
} // namespace EditorFilesTests
