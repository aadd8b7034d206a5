// The stage load: the art-derived fields of every kind of record, the
// costume, the collection gate, both trigger words, edit mode, and the
// loads that must stop before the stage is built.
#include "Game/Data/DataIOManager.h"
#include "Game/Data/UserData.h"
#include "Game/ZN/ZNStorage.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/Resources.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Tests/Game/Stage/StageTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <filesystem>

namespace StageLoadTests
{

namespace
{
using namespace StageTests;
using GameMapFiles::LevelAndScaleMaker;
using GameMapFiles::StageData;

// Rows 1 and 2 share the key "zg" but differ in every other value a record takes, so a record
// shows which of the two was used. Row 7 has its animation flag in lower case, which the loader
// must not take for TRUE.
const std::string kArt = ArtRow(1, "zg", "1", "guard", "idle", "down", "TRUE") +
                         ArtRow(2, "zg", "2", "second", "walk", "up", "FALSE") +
                         ArtRow(3, "knife", "1", "knife", "idle", "right", "FALSE") +
                         ArtRow(4, "bat", "1", "bat", "idle", "left", "TRUE") +
                         ArtRow(5, "girl", "1", "girl", "idle", "right", "TRUE") +
                         ArtRow(6, "gate", "1", "gate", "closed", "down", "TRUE") +
                         ArtRow(7, "wood", "1", "wood", "idle", "left", "true") +
                         ArtRow(8, "spikes", "1", "spikes", "on", "up", "FALSE") +
                         ArtRow(9, "flag", "1", "flag", "idle", "down", "FALSE") +
                         ArtRow(10, "coin", "1", "coin", "idle", "none", "TRUE") +
                         ArtRow(11, "hz", "1", "runner", "idle", "up", "TRUE") +
                         ArtRow(12, "rock", "1", "rock", "idle", "none", "FALSE") +
                         ArtRow(13, "hole", "1", "hole", "idle", "down", "TRUE") +
                         ArtRow(14, "grass", "1", "grass", "idle", "none", "FALSE");

class StageLoadTest : public StageTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first: it copies the game's own tables, which the lines
        // below replace, and resets the selected stage to 0.
        StageTest::SetUp();
        ShipArt(kArt);
        ShipUserCollections("1\t7\tTRUE\tfalse\tFALSE\tcoin\n");
        GameStage::GameManager::selectedStageNumber = 7;
    }

    // Ships the document as stage 7 and wakes a controller on it.
    StageManager* Load(const Doc& doc)
    {
        // The document has to be on disk before Wake, because the controller reads it in its
        // Awake.
        ShipStage(7, doc.Text());
        scene = MakeStage();
        Wake(scene);
        return scene.stage;
    }

    Scene scene;
};

std::string Clip(System::String* clip)
{
    return Utf8(clip);
}

// A clip name is the art row's sprite, state and direction joined by underscores, with exceptions
// by kind. Zombies, traps and doors put their own direction in place of the row's, with left drawn
// as right. A door facing down is also drawn as up, a hidden zombie keeps the row's direction, and
// a fence leaves the direction out.
TEST_F(StageLoadTest, EachKindTakesItsClipFromTheFirstArtRowOfItsKey)
{
    Doc doc;
    doc.checkpoint = "<position>1,1|2,2</position><artKey>flag</artKey>";
    // The first zombie faces left while its art row says down, so "guard_idle_right" can only come
    // from the record's own direction. The hidden one also faces left, but its row says up and the
    // row wins.
    doc.zombies = Zombie("1,2", "guard", "-1", "zg", "left") + Zombie("2,2", "guard", "-1", "zg", "down") +
                  Zombie("3,3", "hidden_guard", "2", "hz", "left");
    doc.obstacles = Obstacle("4,4", "1,1", "rock");
    doc.fences = Fence("2,3", "wood", {"left", "up"});
    doc.traps = Trap("1,5", "trap", "left", "spikes") + Trap("2,5", "trap", "down", "spikes");
    // The three doors cover the three foldings: down to up, left to right, and up unchanged. The
    // after-clip puts "after" behind the sprite, so "gate_closed_up" becomes
    // "gate_after_closed_up".
    doc.doors = Door("3,5", "door_fence", "down", "gate", "2,1") +
                Door("4,5", "door_fence", "left", "gate", "2,1") +
                Door("5,5", "door_fence", "up", "gate", "2,1");
    doc.specials = Special("1,6", "oneway_enter", 1, "hole");
    doc.items = Item("2,6", "article", "knife");
    doc.tiles = Tile("3,6", "deco", "grass");
    StageManager* stage = Load(doc);
    StageData* data = stage->stageData;

    struct Case
    {
        const char* what;
        System::String* clip;
        const char* expected;
    } cases[] = {
        {"zombie facing left draws as right", data->_zombies->get_Item(0)->_clip, "guard_idle_right"},
        {"zombie facing down", data->_zombies->get_Item(1)->_clip, "guard_idle_down"},
        {"hidden zombie takes the row's direction", data->_hiddens->get_Item(0)->_clip, "runner_idle_up"},
        {"obstacle", data->_obstacles->get_Item(0)->_clip, "rock_idle_none"},
        {"fence has no direction part", data->_fences->get_Item(0)->_clip, "wood_idle"},
        {"trap facing left draws as right", data->_traps->get_Item(0)->_clip, "spikes_on_right"},
        {"trap facing down stays down", data->_traps->get_Item(1)->_clip, "spikes_on_down"},
        {"door facing down draws as up", data->_doors->get_Item(0)->_clip, "gate_closed_up"},
        {"door after-clip facing down", data->_doors->get_Item(0)->_afterClip, "gate_after_closed_up"},
        {"door facing left draws as right", data->_doors->get_Item(1)->_clip, "gate_closed_right"},
        {"door facing up", data->_doors->get_Item(2)->_afterClip, "gate_after_closed_up"},
        {"special", data->_specials->get_Item(0)->_clip, "hole_idle_down"},
        {"item", data->_items->get_Item(0)->_clip, "knife_idle_right"},
        {"tile", data->_tiles->get_Item(0)->_clip, "grass_idle_none"},
        {"checkpoint", data->_checkpoints->get_Item(1)->_clip, "flag_idle_down"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Clip(c.clip), c.expected) << c.what;

    // The first of two rows with one key wins: episode "1", not "2".
    EXPECT_EQ(Utf8(data->_zombies->get_Item(0)->_ep), "1");
    EXPECT_TRUE(data->_zombies->get_Item(0)->_isAnim);
    // "true" is not "TRUE": the fence stays unanimated.
    EXPECT_FALSE(data->_fences->get_Item(0)->_isAnim);
    EXPECT_FALSE(data->_items->get_Item(0)->_isAnim);
    EXPECT_EQ(Utf8(data->_checkpoints->get_Item(0)->_ep), "1");
    // The scratch records hold the last element of each kind.
    EXPECT_EQ(stage->doorData.Get(), data->_doors->get_Item(2));
    // Visible and hidden zombies share one scratch record. The hidden one comes last in the
    // document, so the record holds it although it went into the other list.
    EXPECT_EQ(stage->zombieData.Get(), data->_hiddens->get_Item(0));
    EXPECT_EQ(StageManager::instance.Get(), stage);
    EXPECT_EQ(stage->GetPlayerManager(), scene.player);
}

// A costume above 0 adds its number to the clip in two digits: costume 2 turns "knife_idle_right"
// into "knife_idle_right_02". Costume 0 adds nothing, and an item of type "key" stays plain even
// with costume 5, although it uses the same art as the article.
TEST_F(StageLoadTest, ArticlesAndWeaponsTakeTheCostumeAndCitizensNever)
{
    struct Case
    {
        int32_t costume;
        const char* type;
        const char* key;
        const char* expected;
    } cases[] = {
        {0, "article", "knife", "knife_idle_right"}, {2, "article", "knife", "knife_idle_right_02"},
        {0, "weapon", "bat", "bat_idle_left"},       {3, "weapon", "bat", "bat_idle_left_03"},
        {0, "citizen", "girl", "girl_idle_right"},   {2, "citizen", "girl", "girl_idle_right"},
        {5, "key", "knife", "knife_idle_right"},
    };
    for (const Case& c : cases)
    {
        // Without this, the user table stored by the case before would be read instead of the one
        // shipped next, and its costume would carry over.
        ForgetStored();
        ShipCostume(c.costume);
        Doc doc;
        doc.items = Item("2,6", c.type, c.key);
        ShipStage(7, doc.Text());
        Scene s = MakeStage();
        Wake(s);
        // The count is asserted before Get_Item(0) is used, so an item that was not read fails its
        // case here instead of at the index.
        ASSERT_EQ(s.stage->stageData->_items->get_Count(), 1) << c.type;
        EXPECT_EQ(Clip(s.stage->stageData->_items->get_Item(0)->_clip), c.expected)
            << c.type << " with costume " << c.costume;
    }
}

// The piece is read when some row for this episode and stage has exactly "false" in
// userHaveCollection. "FALSE" does not count, and an earlier row with "true" does not shut the
// gate for a later one with "false".
TEST_F(StageLoadTest, TheCollectionPieceIsReadOnlyWhileTheUserLacksIt)
{
    struct Case
    {
        const char* what;
        std::string rows;
        bool read;
    } cases[] = {
        {"user lacks it", "1\t7\tTRUE\tfalse\tFALSE\tcoin\n", true},
        {"user has it", "1\t7\tTRUE\ttrue\tFALSE\tcoin\n", false},
        {"no row for the stage", "1\t8\tTRUE\tfalse\tFALSE\tcoin\n", false},
        {"other episode", "2\t7\tTRUE\tfalse\tFALSE\tcoin\n", false},
        {"exact words only", "1\t7\tTRUE\tFALSE\tFALSE\tcoin\n", false},
        {"a later row opens it", "1\t7\tTRUE\ttrue\tFALSE\tcoin\n1\t7\tTRUE\tfalse\tFALSE\tcoin\n", true},
    };
    for (const Case& c : cases)
    {
        ForgetStored();
        ShipUserCollections(c.rows);
        Doc doc;
        // Two pieces with different keys tell the last apart from the first: collectionArtKey must
        // end as "hz", while the first record still draws "coin".
        doc.collections = Collection("3,3", "coin") + Collection("4,4", "hz");
        ShipStage(7, doc.Text());
        Scene s = MakeStage();
        Wake(s);
        ASSERT_NE(s.stage->stageData.Get(), nullptr) << c.what;
        // The list exists even when the gate is shut; it is just empty.
        EXPECT_EQ(s.stage->stageData->_collections->get_Count(), c.read ? 2 : 0) << c.what;
        // The last piece read names the art key.
        EXPECT_EQ(Utf8(s.stage->collectionArtKey), c.read ? "hz" : "") << c.what;
        if (c.read)
        {
            EXPECT_EQ(Clip(s.stage->stageData->_collections->get_Item(0)->_clip), "coin_idle_none");
        }
    }
}

// A trigger is written as a zombie element, but it becomes a scene object while the document is
// read and enters neither zombie list.
TEST_F(StageLoadTest, BothTriggerWordsPlaceATriggerWithItsSetAndListNothing)
{
    for (const char* word : {"hidden_trigger", "trigger"})
    {
        ForgetStored();
        Doc doc;
        // The guard after the trigger shows that reading goes on past it, and makes the expected
        // zombie count 1 instead of 2.
        doc.zombies = Zombie("2,4", word, "3", "zg") + Zombie("1,1", "guard", "-1", "zg");
        ShipStage(7, doc.Text());
        Scene s = MakeStage();
        Wake(s);
        StageData* data = s.stage->stageData;
        EXPECT_EQ(data->_zombies->get_Count(), 1) << word;
        EXPECT_EQ(data->_hiddens->get_Count(), 0) << word;
        // tempGameObject still holds the object made for the trigger. Its set "3" becomes setNum
        // 3, and its position "2,4" becomes the world point (2, 4, 0).
        auto* made = s.stage->tempGameObject.Get();
        ASSERT_NE(made, nullptr) << word;
        auto trigger = made->GetComponent<GameActors::TriggerManager>();
        ASSERT_NE(trigger.Get(), nullptr) << word;
        EXPECT_EQ(trigger->setNum, 3) << word;
        auto position = made->get_transform()->get_position();
        EXPECT_EQ(position.x, 2.0f) << word;
        EXPECT_EQ(position.y, 4.0f) << word;
        EXPECT_EQ(position.z, 0.0f) << word;
    }
}

// A missing art row does not stop the load: the record stays in its list with an empty clip, no
// episode and no animation.
TEST_F(StageLoadTest, AKeyWithoutAnArtRowGetsNoArtAndAWarningNamingIt)
{
    LogCapture log;
    Doc doc;
    // The obstacle with known art comes first, so the odd one is at index 1, and the warning can
    // be matched by its quoted key.
    doc.obstacles = Obstacle("4,4", "1,1", "rock") + Obstacle("5,5", "1,1", "nowhere");
    StageManager* stage = Load(doc);
    auto* odd = stage->stageData->_obstacles->get_Item(1);
    EXPECT_EQ(Clip(odd->_clip), "");
    EXPECT_EQ(odd->_ep.Get(), nullptr);
    EXPECT_FALSE(odd->_isAnim);
    EXPECT_TRUE(log.Contains("\"nowhere\"")) << log.Text();
}

// The editor's document has ID 9 and one item, while the shipped stage 7 has no item. Those two
// values show which file was read.
TEST_F(StageLoadTest, EditModeReadsTheEditorsStageWhateverStageWasSelected)
{
    Doc editorDoc;
    editorDoc.stageID = "9";
    editorDoc.items = Item("1,1", "article", "knife");
    WriteFile(m_Folder + "/user/Documents/StageData/StageData_9.xml", editorDoc.Text());
    Doc shipped;
    ShipStage(7, shipped.Text());

    auto* maker = AddScript<LevelAndScaleMaker>(*MakeGameObject("Entry"));
    maker->stageLevel = 9;
    // The edit mode flag and this instance are static, so both must be set before Wake. ResetGame
    // clears them when the test ends.
    LevelAndScaleMaker::instance = maker;
    LevelAndScaleMaker::isEditMode = true;
    Scene s = MakeStage();
    Wake(s);
    ASSERT_NE(s.stage->stageData.Get(), nullptr);
    EXPECT_EQ(s.stage->stageData->_stageID, 9);
    EXPECT_EQ(s.stage->stageData->_items->get_Count(), 1);
}

TEST_F(StageLoadTest, ALoadThatCannotGoOnStopsBeforeTheStageIsBuilt)
{
    struct Case
    {
        const char* what;
        // Runs after the scene is made and before it wakes, the only point where a case can still
        // change what the load will find.
        std::function<void(StageLoadTest&, Scene&)> arrange;
        const char* logged;
    } cases[] = {
        {"no stage document",
         [](StageLoadTest&, Scene&) { GameStage::GameManager::selectedStageNumber = 99; }, "StageData_99"},
        {"a broken element",
         [](StageLoadTest& t, Scene&)
         {
             // The turn "x,1" is no pair of numbers, so reading the trap throws. The case ships
             // this document over the good one the loop has already written.
             Doc doc;
             doc.traps = Trap("1,1", "trap", "left", "spikes", "x,1");
             t.ShipStage(7, doc.Text());
         },
         "FormatException"},
        {"a null animation library",
         [](StageLoadTest&, Scene& s)
         { s.animations->skAnimations = nabrix::ArrayOf<Sk2D::sk2dSpriteAnimation*>::New(1); },
         "NullReferenceException"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        ForgetStored();
        // The first case selects stage 99, so the selection is set back on each pass.
        GameStage::GameManager::selectedStageNumber = 7;
        ShipStage(7, Doc().Text());
        Scene s = MakeStage();
        c.arrange(*this, s);
        Wake(s);
        EXPECT_EQ(s.stage->limitPos.Get(), nullptr) << c.what; // SetStage never ran
        EXPECT_TRUE(log.Contains(c.logged)) << c.what << "\n" << log.Text();
    }
}

// A save whose write is lost, as on a full disk: the temporary file is gone
// before it replaces the file.
void LoseTheWrite(const std::string& temporaryPath)
{
    std::filesystem::remove(temporaryPath);
}

// A stored stage file the game cannot build (one the reader refuses, or of
// an episode without a background) gives way to the shipped copy, which
// replaces it (the refused bytes kept aside); without a good copy the game
// goes back to the map. One error names the file either way, and nothing
// of the refused file is made.
TEST_F(StageLoadTest, ARefusedStoredStageGivesWayToTheShippedCopyOrTheMap)
{
    // Counts the TriggerManager components in the scene. A trigger object is made as soon as its
    // record is read, so the count shows whether a refused file was partly carried out.
    auto Triggers = []
    { return VelmoEngine::Object::FindObjectsOfType<GameActors::TriggerManager>()->Length(); };
    Doc broken;
    broken.traps = Trap("1,1", "trap", "left", "spikes", "x,1");
    // Makes a document that reads well and can be refused only for its episode, which is compared
    // with the number of backgrounds.
    auto ofEpisode = [](const char* episode)
    {
        Doc doc;
        doc.episodeID = episode;
        // A trigger record, made as it is read: a refused file makes none.
        doc.zombies = Zombie("2,2", "hidden_trigger", "1", "zg");
        return doc.Text();
    };
    // The game stores the document "StageData_7" under this file name, and a refused one is moved
    // aside by adding ".damaged" to it.
    const std::string stored = m_Folder + "/user/Documents/RVStageData_7.rvx";
    // Each case pairs a stored text with a shipped one. In the third case the two differ only by a
    // trailing space, and both are broken.
    const struct
    {
        const char* what;
        std::string refused, shipped;
        int episode; // of the stage built, 0 none
        const char* logged;
        bool fullDisk = false; // the shipped copy's save fails
    } cases[] = {
        {"a broken element, a good shipped copy", broken.Text(), Doc().Text(), 1,
         "StageManager: StageData_7 is refused (FormatException: StageData_7: "},
        {"a broken element, a good shipped copy, a full disk", broken.Text(), Doc().Text(), 1,
         "StageManager: StageData_7 is refused (FormatException: StageData_7: ", true},
        {"a broken element, a broken shipped copy too", broken.Text(), broken.Text() + " ", 0,
         "there is no good copy of it, so the game goes back to the map"},
        {"the episode past the backgrounds, a good shipped copy", ofEpisode("5"), ofEpisode("4"), 4,
         "StageManager: StageData_7 is refused (FormatException: StageData_7: stageData/episodeID: the "
         "episode 5 has no background (the game has 4))"},
        {"the reader's last episode, a good shipped copy", ofEpisode("99"), ofEpisode("1"), 1,
         "the episode 99 has no background"},
        {"the episode past the backgrounds, the shipped copy too", ofEpisode("5"), ofEpisode("6"), 0,
         "the shipped copy too: FormatException: StageData_7: stageData/episodeID: the episode 6 has no "
         "background"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ForgetStored();
        std::filesystem::remove(stored + ".damaged");
        // The refused text goes through the game's own save, so the load finds it as its stored
        // copy. It has to follow ForgetStored, which empties that folder.
        ASSERT_TRUE(GameData::DataIOManager::SaveXmlToStorage(S("StageData_7"), S(c.refused)));
        ShipStage(7, c.shipped);
        Scene s = MakeStage();
        // The length of this array is the limit the episode is held against. With four entries,
        // episode 4 is built, while 5, 6 and 99 are refused.
        s.stage->bgMaterials = nabrix::ArrayOf<VelmoEngine::Material*>::New(4);
        // Taken after MakeStage, whose trigger prefab carries a component of its own, so only
        // triggers made by the load add to the difference.
        const int32_t triggersBefore = Triggers();
        // Capture begins after the set-up, so the errors counted below come from the load alone.
        LogCapture log;
        // The hook is in place only around Wake. Set earlier, it would make the save of the
        // refused file fail as well; left on, it would spoil the saves of the next case.
        if (c.fullDisk)
            ZN::ZNStorage::SetBeforeReplaceHookForTesting(&LoseTheWrite);
        Wake(s);
        ZN::ZNStorage::SetBeforeReplaceHookForTesting(nullptr);
        // limitPos is filled while the stage is built, so it tells a stage that was built from a
        // return to the map.
        EXPECT_EQ(s.stage->limitPos.Get() != nullptr, c.episode != 0);
        EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        if (c.episode != 0)
        {
            EXPECT_TRUE(log.Contains(c.fullDisk
                                         ? "; the shipped copy is played (storing it failed), the refused "
                                           "file kept as RVStageData_7.rvx.damaged"
                                         : "; the shipped copy is played and stored in its place, the "
                                           "refused file kept as RVStageData_7.rvx.damaged"))
                << log.Text();
        }
        // Counts log entries, not words, so a refusal reported a second time fails the case even
        // though its text would still match above.
        size_t errors = 0;
        for (const auto& entry : log.Entries())
            errors += entry.text.find("StageData_7 is refused") != std::string::npos;
        EXPECT_EQ(errors, 1u);
        if (c.episode != 0)
        {
            // Stored, or (the refused file aside) read from the shipped copy.
            EXPECT_EQ(Utf8(GameData::DataIOManager::LoadXMLFromStorage(S("StageData_7"))), c.shipped);
            EXPECT_TRUE(std::filesystem::exists(stored + ".damaged"));
            EXPECT_EQ(s.stage->stageData->_episodeID, c.episode);
            // Only the shipped copy's trigger records were made.
            EXPECT_EQ(Triggers() - triggersBefore,
                      c.shipped.find("hidden_trigger") != std::string::npos ? 1 : 0);
        }
        else
            EXPECT_FALSE(s.player->get_gameObject()->get_activeSelf());
    }
}

// Libraries are looked up by the name of their object, so two of one name cannot both be entered.
// The first scene shows that distinct names load; the second shows that a repeated name ends the
// load before stageData is set.
TEST_F(StageLoadTest, TwoLibrariesOfOneNameStopTheLoad)
{
    LogCapture log;
    ShipStage(7, Doc().Text());
    Scene s = MakeStage();
    // a and b sit on different objects of the same name, and c has a name of its own.
    auto* a = AddScript<Sk2D::sk2dSpriteAnimation>(*MakeGameObject("animation_1_object"));
    auto* b = AddScript<Sk2D::sk2dSpriteAnimation>(*MakeGameObject("animation_1_object"));
    auto* c = AddScript<Sk2D::sk2dSpriteAnimation>(*MakeGameObject("animation_2_object"));
    s.animations->skAnimations = nabrix::ArrayOf<Sk2D::sk2dSpriteAnimation*>::New(2);
    (*s.animations->skAnimations)[0] = a;
    (*s.animations->skAnimations)[1] = c;
    Wake(s);
    EXPECT_EQ(SkAnimationManager::instance.Get(), s.animations);
    EXPECT_EQ(s.animations->GetSk2dSpriteAnimation(S("animation_2_object")), c);
    // An unknown name gives null and no exception.
    EXPECT_EQ(s.animations->GetSk2dSpriteAnimation(S("animation_3_object")), nullptr);

    (*s.animations->skAnimations)[1] = b;
    // The array now holds a and b. A new scene is needed because the first controller has already
    // run its Awake; the new one gets the same array before it wakes.
    Scene again = MakeStage();
    again.animations->skAnimations = s.animations->skAnimations;
    Wake(again);
    EXPECT_EQ(again.stage->stageData.Get(), nullptr);
    EXPECT_TRUE(log.Contains("ArgumentException")) << log.Text();
}
} // namespace
} // namespace StageLoadTests
