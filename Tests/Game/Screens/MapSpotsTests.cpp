// The episode map: spots built from stage-spot documents (places, stars,
// which can be played, each episode's stars, the reached area, the limits
// on outside input), and the marker's walks on entering the map.
#include "Game/Data/DataIOManager.h"
#include "Game/MapFiles/StageSpots.h"
#include "Game/Screens/EpisodeRockUI.h"
#include "Game/Screens/MapScroll.h"
#include "Game/Screens/Profile.h"
#include "Game/ZN/ZNStorage.h"
#include "Managed/VelmoEngine.UI/Button.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Sprite.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Tests/Game/Screens/ScreensTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <filesystem>
#include <fstream>
#include <vector>

namespace MapSpotsTests
{

namespace
{
using namespace ScreensTests;
using GameData::UserData;
using GameMapFiles::StageSpotData;
using GameScreens::StageSelectManager;
using VelmoEngine::Vector3;

// One id string fills both stageSpotID and stageID, and nothing is checked or escaped here, so a
// test can pass an id such as "x2" or a cell outside the grid and leave the refusal to the code
// under test. The prerequisite goes in as a stageClear value. Spots that wait on no stage keep the
// default -1, and the hidden spot 10001 is given 5.
std::string Spot(const std::string& id, int x, int y, const std::string& type = "normal",
                 int prerequisite = -1)
{
    return "<stageSpot><stageSpotID>" + id + "</stageSpotID><stagePosition>" + std::to_string(x) + "," +
           std::to_string(y) + "</stagePosition><stageType>" + type + "</stageType><stageID>" + id +
           "</stageID><stagePrerequisiteType>stageClear</stagePrerequisiteType><stagePrerequisiteValue>" +
           std::to_string(prerequisite) + "</stagePrerequisiteValue></stageSpot>";
}

// The episodeID is 1 in every document, including those used as the second one. Spot 101 still
// lands 4224 above the first episode's cells, so that height does not come from this element.
std::string Document(const std::string& spots)
{
    return "<stageSpotData><episodeID>1</episodeID><stageSize>17,66</stageSize>" + spots + "</stageSpotData>";
}

// Each test appends its own rows to this header. A row needs its six values in this order,
// tab-separated and ended by a newline. The header alone makes a table in which no stage has a
// row.
const char kClearColumns[] =
    "episode_id\tstage_id\tstage_enable\tmission1_clear\tmission2_clear\tmission3_clear\n";

// The spot's legacy animation.
void PreRegisterSpotClasses()
{
    PreRegisterEngineClass_AnimationClip();
    PreRegisterEngineClass_Animation();
}

class MapSpotsTest : public ScreensTest
{
protected:
    // Set in the constructor because gtest runs it before SetUp, so the hook is already in place
    // when the base class's SetUp runs.
    MapSpotsTest() { m_PreRegisterMoreClasses = &PreRegisterSpotClasses; }

    // Builds one UI component on its own object and hangs that object under the parent. SetUp uses
    // it for parts that belong to a larger object: the pieces of the spot prefab and the label on
    // each lock.
    template <class T> T* On(VelmoEngine::GameObject* parent, const char* name, bool active = true)
    {
        T* c = UI<T>(name, active);
        c->get_transform()->SetParent(parent->get_transform(), false);
        return c;
    }

    // Wires by hand the object graph the map needs: the spot prefab, the manager, the locks, the
    // scroller, the marker and the map's foot. The spots themselves are not made here. They appear
    // only when a test calls Build.
    void SetUp() override
    {
        ScreensTest::SetUp();
        // The spot prefab (active: its clones are found by name).
        StageSpotData* prefab = AddScript<StageSpotData>(*MakeGameObject("Prefab"));
        VelmoEngine::GameObject* p = prefab->get_gameObject();
        prefab->button = On<VelmoEngine::UI::Button>(p, "Button");
        // The button starts disabled and the clear image hidden. Playable asks for both, so a spot
        // passes it only if the map code turned both on.
        prefab->button->set_interactable(false);
        prefab->clearImage = On<VelmoEngine::UI::Image>(p, "Clear", false);
        prefab->normalImage = On<VelmoEngine::UI::Image>(p, "Normal");
        prefab->textStageID = On<VelmoEngine::UI::Text>(p, "Label");
        prefab->ani = p->AddComponent<VelmoEngine::Animation>();
        // Four star images, all hidden and all with the same name, so they can be told apart only
        // by their index in this array. Stars reads them back in that order.
        auto* stars = nabrix::ArrayOf<VelmoEngine::GameObject*>::New(4);
        for (int32_t i = 0; i < 4; ++i)
            (*stars)[i] = On<VelmoEngine::UI::Image>(p, "Star", false)->get_gameObject();
        prefab->starsImage = stars;
        prefab->hiddenImage = nabrix::ArrayOf<VelmoEngine::Sprite*>::New(2);

        // The manager's object stays inactive. The tests call its methods themselves, in the order
        // they want to check.
        manager = AddScript<StageSelectManager>(*MakeGameObject("StageSelectManager", false));
        manager->stageSpotData = prefab;
        manager->Map = UI<VelmoEngine::UI::Image>("Map")->get_gameObject();
        manager->episodeInfoUI = UI<GameScreens::EpisodeInfoUI>("Banner", false);
        locks = UI<GameScreens::EpisodeRockUI>("Locks", false);
        auto* labels = nabrix::ArrayOf<VelmoEngine::UI::Text*>::New(4);
        for (int32_t j = 0; j < 4; ++j)
        {
            VelmoEngine::GameObject* lock = UI<VelmoEngine::UI::Image>("Lock")->get_gameObject();
            // An episode is 4224 high, which is 66 rows of 64, and each lock sits 160 below its
            // episode's top. The first lock is at 4224 - 160 = 4064 and the second at 8448 - 160 =
            // 8288. The reached-area test expects that first value.
            lock->get_transform()->set_localPosition(Vector3{544, (float)(j + 1) * 4224 - 160, 0});
            (*labels)[j] = On<VelmoEngine::UI::Text>(lock, "Needed");
        }
        locks->episodeMax = labels;
        manager->episodeRockUI = locks;
        VelmoEngine::GameObject* map = UI<GameScreens::MapScroll>("Scroller", false)->get_gameObject();
        mapScroll = map->GetComponent<GameScreens::MapScroll>();
        mapScroll->scroll = UI<VelmoEngine::UI::Image>("Handle")->get_gameObject();
        mapScroll->episodeInfoUI = manager->episodeInfoUI;
        marker = UI<GameScreens::Profile>("Marker", false);
        marker->mapScroll = mapScroll;
        marker->clickBlocker = UI<VelmoEngine::UI::Image>("Blocker", false)->get_gameObject();
        manager->profile = marker;
        // The foot of the map, where a new player's marker starts.
        UI<VelmoEngine::UI::Image>("episodeRock0")->get_transform()->set_localPosition(Vector3{300, -40, 0});
    }

    // Puts document i into xmlFile[i] and loads the map. Entry 0 is the one the log calls
    // StageSpotData_1. Entries beyond the given documents are not touched, and spots from an
    // earlier call are not removed, so a test that builds twice destroys them and clears the list
    // first.
    void Build(const std::vector<std::string>& documents)
    {
        for (size_t i = 0; i < documents.size(); ++i)
            (*manager->xmlFile)[(int32_t)i] = S(documents[i]);
        manager->LoadStageSpot();
    }

    // Looks the spot up by stage number. The helpers below use the result without a null check, so
    // ask only for stages whose spot has been built.
    static StageSpotData* SpotNamed(int stage) { return StageSelectManager::SpotOf(stage); }

    static Vector3 Place(StageSpotData* spot) { return spot->get_transform()->get_localPosition(); }

    // Playable means two things at once: the button takes clicks and the clear image is shown. A
    // spot with only one of them counts as not playable.
    static bool Playable(StageSpotData* spot)
    {
        return spot->button->get_interactable() && spot->clearImage->get_gameObject()->get_activeSelf();
    }

    // Writes the four star images as ones and zeros in array order, so "0100" means that only the
    // second image is shown. Comparing the whole string also catches an extra image left on.
    static std::string Stars(StageSpotData* spot)
    {
        std::string shown;
        for (int32_t i = 0; i < 4; ++i)
            shown += (*spot->starsImage)[i]->get_activeSelf() ? '1' : '0';
        return shown;
    }

    // SetUp fills these for each test, since gtest makes a new fixture every time. The cases
    // looped over inside one test share them, which is why those loops reset the spots and, where
    // it matters, the marker.
    StageSelectManager* manager = nullptr;
    GameScreens::EpisodeRockUI* locks = nullptr;
    GameScreens::MapScroll* mapScroll = nullptr;
    GameScreens::Profile* marker = nullptr;
};

TEST_F(MapSpotsTest, SpotsStandOnTheGridWithTheStarsTheirMissionsEarned)
{
    // The rows cover one, two and three missions cleared, then two stages that are open with
    // nothing cleared. Stage 6 and stage 101 get no row, which has to read as locked.
    GameData::DataContainer::stageClearDataInfoTableList =
        Table(std::string(kClearColumns) + "1\t1\ttrue\ttrue\tfalse\tfalse\n1\t2\ttrue\ttrue\tfalse\ttrue\n"
                                           "1\t3\ttrue\ttrue\ttrue\ttrue\n1\t4\ttrue\tfalse\tfalse\tfalse\n"
                                           "1\t5\ttrue\tfalse\tfalse\tfalse\n");
    // Stages 4 and 5 have the same flags in the table. This value alone makes 5 playable and
    // leaves 4 closed.
    UserData::lastStageWithoutHidden = 5;
    Build({Document(Spot("1", 1, 2) + Spot("2", 3, 4) + Spot("3", 5, 6) + Spot("4", 7, 8) + Spot("5", 9, 10) +
                    Spot("6", 11, 12)),
           Document(Spot("101", 0, 0))});
    struct Case
    {
        int stage;
        float x, y;
        bool playable;
        const char* stars;
    };
    // A cell's place is 64 per cell plus an offset of 31 across and 33 up. Cell (1, 2) gives 31 +
    // 64 = 95 and 33 + 128 = 161. Stage 101 at cell (0, 0) of the second document gives 31 and 33
    // + 4224 = 4257. The shown star image depends on the missions cleared: the first for one, the
    // second for missions 1 and 3, the fourth for all three.
    const Case cases[] = {
        {1, 95, 161, true, "1000"},
        {2, 223, 289, true, "0100"},
        {3, 351, 417, true, "0001"},
        // Open, not cleared: playable only as the last normal stage reached.
        {4, 479, 545, false, "0000"},
        {5, 607, 673, true, "0000"},
        // No row: locked.
        {6, 735, 801, false, "0000"},
        {101, 31, 4257, false, "0000"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stage);
        StageSpotData* spot = SpotNamed(c.stage);
        EXPECT_EQ(Place(spot).x, c.x);
        EXPECT_EQ(Place(spot).y, c.y);
        EXPECT_EQ(Playable(spot), c.playable);
        EXPECT_EQ(Stars(spot), c.stars);
        EXPECT_EQ(Utf8(spot->textStageID->get_text()), std::to_string(c.stage));
    }
    EXPECT_EQ(manager->stageSpotDataList->get_Count(), 7);
    // Stages 1, 2 and 3 earned 1 + 2 + 3 = 6 stars. The maximum is three for each spot built: 6
    // spots give 18 in the first episode, and the single spot 101 gives 3 in the second.
    EXPECT_EQ((*manager->episodeInfoUI->episodeValue)[0], 6);
    EXPECT_EQ((*manager->episodeInfoUI->episodeMax)[0], 18);
    EXPECT_EQ((*manager->episodeInfoUI->episodeMax)[1], 3);
    // The reached area: the highest open normal spot.
    EXPECT_EQ(manager->maskHeight, 673);
}

TEST_F(MapSpotsTest, TheReachedAreaGrowsToTheLockOnlyWhenTheEpisodesLastStageIsCleared)
{
    const std::string spots = Document(Spot("1", 1, 2) + Spot("2", 3, 4));
    GameData::DataContainer::stageClearDataInfoTableList = Table(
        std::string(kClearColumns) + "1\t1\ttrue\ttrue\tfalse\tfalse\n1\t2\ttrue\tfalse\tfalse\tfalse\n");
    Build({spots});
    // Stage 2 is open but not cleared, so the area ends at its own spot: row 4 gives 33 + 4 * 64 =
    // 289.
    EXPECT_EQ(manager->maskHeight, 289);

    // The objects have to go as well as the list entries, because spots are looked up by name and
    // an old one could answer for a new one. DestroyImmediate removes them now, before the next
    // build.
    for (int32_t i = 0; i < manager->stageSpotDataList->get_Count(); ++i)
        VelmoEngine::Object::DestroyImmediate(manager->stageSpotDataList->get_Item(i)->get_gameObject());
    manager->stageSpotDataList->Clear();
    // Back to zero, so the height checked below comes from the second build alone and not from the
    // 289 of the first.
    manager->maskHeight = 0;
    GameData::DataContainer::stageClearDataInfoTableList = Table(
        std::string(kClearColumns) + "1\t1\ttrue\ttrue\tfalse\tfalse\n1\t2\ttrue\ttrue\tfalse\tfalse\n");
    Build({spots});
    // With the episode's last stage cleared, the area reaches the first lock at 4064, not just the
    // spot at 289.
    EXPECT_EQ(manager->maskHeight, 4224 - 160);
}

TEST_F(MapSpotsTest, ABadSpotEndsTheMapThereWithALoggedErrorAndKeepsWhatWasBuilt)
{
    const struct
    {
        const char* what;
        std::string document;
        int built;
    } cases[] = {
        {"a cell past the right edge", Document(Spot("1", 1, 1) + Spot("2", 17, 0) + Spot("3", 2, 2)), 1},
        {"a cell above the top", Document(Spot("1", 1, 1) + Spot("2", 0, 66)), 1},
        {"a cell below the foot", Document(Spot("1", 1, -1)), 0},
        {"a stage id that is no number", Document(Spot("1", 1, 1) + Spot("x2", 2, 2)), 1},
        {"no XML", "stageSpotData", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (int32_t i = 0; i < manager->stageSpotDataList->get_Count(); ++i)
            VelmoEngine::Object::DestroyImmediate(manager->stageSpotDataList->get_Item(i)->get_gameObject());
        manager->stageSpotDataList->Clear();
        LogCapture log;
        // The second document is good, yet its spot 101 is never part of the expected counts. An
        // error in one file therefore ends the whole map, not just that episode.
        Build({c.document, Document(Spot("101", 1, 1))});
        EXPECT_TRUE(log.Contains("StageSpotData_1: the map stops here")) << log.Text();
        EXPECT_EQ(manager->stageSpotDataList->get_Count(), c.built);
    }
    // More than 256 spots in one file: none of them.
    std::string many;
    // The remainders keep every cell inside the grid, so the only thing wrong with this document
    // is its count of 257, one over the limit. Unlike a bad spot, which keeps those before it, too
    // many spots leave nothing built.
    for (int i = 1; i <= 257; ++i)
        many += Spot(std::to_string(i), i % 17, i % 60);
    for (int32_t i = 0; i < manager->stageSpotDataList->get_Count(); ++i)
        VelmoEngine::Object::DestroyImmediate(manager->stageSpotDataList->get_Item(i)->get_gameObject());
    manager->stageSpotDataList->Clear();
    LogCapture log;
    Build({Document(many)});
    EXPECT_TRUE(log.Contains("more than 256")) << log.Text();
    EXPECT_EQ(manager->stageSpotDataList->get_Count(), 0);
}

// The player's stages without a spot on the map (a short or refused spot
// file, a table from elsewhere): one error naming them, the marker at the
// foot of the map, and nothing raised (the map's start goes on).
TEST_F(MapSpotsTest, StagesWithoutASpotLeaveTheMarkerAtTheFootWithOneError)
{
    const struct
    {
        const char* what;
        int currentStage, lastStage;
        std::string spots;
    } cases[] = {
        {"a stage past the file's spots", 5, 4, Spot("1", 1, 2) + Spot("3", 3, 6)},
        {"a hidden stage without its spot", 10001, 3, Spot("1", 1, 2) + Spot("3", 3, 6)},
        {"no spot at all", 3, 1, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (int32_t i = 0; i < manager->stageSpotDataList->get_Count(); ++i)
            VelmoEngine::Object::DestroyImmediate(manager->stageSpotDataList->get_Item(i)->get_gameObject());
        manager->stageSpotDataList->Clear();
        marker->bMove = false;
        GameData::DataContainer::stageClearDataInfoTableList = Table(
            std::string(kClearColumns) + "1\t1\ttrue\ttrue\tfalse\tfalse\n1\t5\ttrue\tfalse\tfalse\tfalse\n");
        UserData::currentStage = c.currentStage;
        UserData::lastStage = UserData::lastStageWithoutHidden = c.lastStage;
        Build({Document(c.spots)});
        // The capture starts after Build, so only what PlaceProgress logs is counted.
        LogCapture log;
        EXPECT_EQ(GameTests::Raised([&] { manager->PlaceProgress(); }), "");
        EXPECT_FALSE(marker->bMove);
        // Each matching entry adds one. The check is for exactly one, so an error repeated for the
        // current and the last stage would fail as surely as none at all.
        size_t errors = 0;
        for (const auto& entry : log.Entries())
            errors += entry.text.find("StageSelectManager: the map has no spot for the player's stages") !=
                      std::string::npos;
        EXPECT_EQ(errors, 1u) << log.Text();
        EXPECT_TRUE(log.Contains("currentStage " + std::to_string(c.currentStage))) << log.Text();
    }
}

TEST_F(MapSpotsTest, TheMarkerWalksToTheNextStageOnlyAfterTheLastOneWasClearedForTheFirstTime)
{
    // A case gives the clear table and the player's stages on entering, then where the marker must
    // stand, where it walks, and the stages and episode stored afterwards. With walks false,
    // walksTo is not read.
    struct Case
    {
        const char* what;
        const char* rows; // stage-clear rows after the columns
        int currentStage, lastStage;
        bool walks;
        int standsBy; // the stage the marker stands by (0: the map's foot)
        int walksTo;
        int newCurrent, newLast, newEpisode;
        bool hiddenOpened;
    };
    // The walk needs two things: the last stage reached is the one just cleared, and the next
    // stage is enabled. The replay of 3 fails the first, as the last stage is already 6. The
    // closed lock fails the second, as row 6 has stage_enable false. In both, the player's stages
    // stay as they were.
    const Case cases[] = {
        {"a new player", "1\t1\ttrue\tfalse\tfalse\tfalse\n", 1, 0, true, 0, 1, 1, 1, 1, false},
        {"stage 5 cleared for the first time",
         "1\t5\ttrue\ttrue\tfalse\tfalse\n1\t6\ttrue\tfalse\tfalse\tfalse\n", 5, 5, true, 5, 6, 6, 6, 1,
         false},
        {"stage 3 replayed",
         "1\t3\ttrue\ttrue\tfalse\tfalse\n1\t5\ttrue\ttrue\tfalse\tfalse\n1\t6\ttrue\tfalse\tfalse\tfalse\n",
         3, 6, false, 3, 0, 3, 6, 0, false},
        {"the next stage behind a closed lock",
         "1\t5\ttrue\ttrue\tfalse\tfalse\n1\t6\tfalse\tfalse\tfalse\tfalse\n", 5, 5, false, 5, 0, 5, 5, 0,
         false},
        {"a hidden stage waiting on the cleared one",
         "1\t5\ttrue\ttrue\tfalse\tfalse\n1\t6\ttrue\tfalse\tfalse\tfalse\n1\t10001\tfalse\tfalse\tfalse\tfal"
         "se\n",
         5, 5, true, 5, 6, 6, 6, 1, true},
        {"back from hidden stage 10001",
         "1\t5\ttrue\ttrue\tfalse\tfalse\n1\t6\ttrue\tfalse\tfalse\tfalse\n1\t10001\ttrue\ttrue\tfalse\tfalse"
         "\n",
         10001, 5, false, 10001, 0, 10001, 5, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (int32_t i = 0; i < manager->stageSpotDataList->get_Count(); ++i)
            VelmoEngine::Object::DestroyImmediate(manager->stageSpotDataList->get_Item(i)->get_gameObject());
        manager->stageSpotDataList->Clear();
        marker->bMove = false;
        // Cleared so that a hidden spot remembered from the case before cannot satisfy the check
        // at the end of the loop.
        marker->hiddenSpot = nullptr;
        GameData::DataContainer::stageClearDataInfoTableList = Table(std::string(kClearColumns) + c.rows);
        UserData::currentStage = c.currentStage;
        UserData::lastStage = c.lastStage;
        UserData::lastStageWithoutHidden = c.lastStage;
        // Zero marks the episode as unset. It becomes 1 only in the cases with a walk, so a case
        // without one must still find 0 here afterwards.
        UserData::currentEpisode = UserData::lastEpisode = 0;
        Build({Document(Spot("1", 1, 2) + Spot("3", 3, 6) + Spot("5", 5, 10) + Spot("6", 6, 12) +
                        Spot("10001", 9, 9, "hidden", 5))});
        manager->UpdateProfile();
        EXPECT_EQ(marker->bMove, c.walks);
        const Vector3 at = marker->get_transform()->get_localPosition();
        const Vector3 foot{300, -40, 0};
        // The marker stands 130 left of and 70 above the spot it belongs to. For stage 5 at cell
        // (5, 10) the spot is at (351, 673) and the marker at (221, 743). From the map's foot at
        // (300, -40) the new player's marker is at (170, 30).
        const Vector3 by = c.standsBy == 0 ? foot : Place(SpotNamed(c.standsBy));
        EXPECT_EQ(at.x, by.x - 130);
        EXPECT_EQ(at.y, by.y + 70);
        // UpdateProfile only prepares the walk: the target and a wait of 2 are set, clicks are
        // blocked and the map does not scroll yet. The target has the same offset as the standing
        // place, so stage 6 at (415, 801) gives (285, 871).
        if (c.walks)
        {
            const Vector3 to = Place(SpotNamed(c.walksTo));
            EXPECT_EQ(marker->targetPos.x, to.x - 130);
            EXPECT_EQ(marker->targetPos.y, to.y + 70);
            EXPECT_EQ(marker->waitTime, 2.0f);
            EXPECT_FALSE(mapScroll->bMove);
            EXPECT_TRUE(marker->clickBlocker->get_activeSelf());
        }
        EXPECT_EQ(UserData::currentStage, c.newCurrent);
        EXPECT_EQ(UserData::lastStage, c.newLast);
        EXPECT_EQ(UserData::currentEpisode, c.newEpisode);
        ZN::Row* hidden = StageSelectManager::ClearRow(10001);
        // Most cases have no row for 10001, so there is nothing to check. The return from 10001 is
        // left out because its row was already enabled before the call, which says nothing about
        // opening it.
        if (hidden != nullptr && c.currentStage != 10001)
        {
            EXPECT_EQ(Utf8(ZN::TextOf(ZN::Cell(hidden, "stage_enable"))), c.hiddenOpened ? "true" : "false");
        }
        // The hidden spot waiting on the cleared stage is animated with the walk.
        EXPECT_EQ(marker->hiddenSpot.Get() != nullptr, c.walks && c.lastStage == 5);
    }
}

TEST_F(MapSpotsTest, TheSpotsAWalkOpensLookOpenWhenTheMarkerArrives)
{
    GameData::DataContainer::stageClearDataInfoTableList =
        Table(std::string(kClearColumns) + "1\t5\ttrue\ttrue\tfalse\tfalse\n1\t6\ttrue\tfalse\tfalse\tfalse\n"
                                           "1\t10001\tfalse\tfalse\tfalse\tfalse\n");
    UserData::currentStage = UserData::lastStage = UserData::lastStageWithoutHidden = 5;
    Build({Document(Spot("5", 5, 10) + Spot("6", 6, 12) + Spot("10001", 9, 9, "hidden", 5))});
    manager->UpdateProfile();
    ASSERT_TRUE(marker->bMove);
    // Row 6 is already enabled in the table, but the spot was built while 5 was the last stage. It
    // stays closed until the marker arrives, although UpdateProfile has already moved the player
    // on.
    EXPECT_FALSE(Playable(SpotNamed(6))) << "not before the walk";
    EXPECT_FALSE(Playable(SpotNamed(10001)));
    // The wait and the spots' effect over, the walk steps until it arrives.
    marker->waitTime = 0;
    marker->bSpotAni = true;
    marker->costumeNum = UserData::costumeNum;
    marker->get_gameObject()->SetActive(true);
    // The limit of 400 frames keeps a walk that never arrives from hanging the test. The assertion
    // after the loop then reports it.
    for (int frame = 0; frame < 400 && marker->bMove; ++frame)
        marker->Update();
    ASSERT_FALSE(marker->bMove);
    EXPECT_TRUE(Playable(SpotNamed(6)));
    EXPECT_TRUE(Playable(SpotNamed(10001)));
    EXPECT_EQ(SpotNamed(6)->textStageID->get_color().r, 0.0f) << "the label of an open spot";
}

// A save whose write is lost, as on a full disk: the temporary file is gone
// before it replaces the file.
void LoseTheWrite(const std::string& temporaryPath)
{
    // Only the temporary file is removed. The stored file stays where it is, so the test can see
    // what becomes of it when the save fails.
    std::filesystem::remove(temporaryPath);
}

// A stored spot file the map cannot be built from (refused by the reader or
// at a spot, or without a spot for a stage of the player's that the clear
// table puts in its episode) gives way to the shipped copy when that one
// can be built: it is shown and stored in its place, the refused bytes kept
// aside, with one error naming the file (when the disk is full, the error
// says it was not stored: the next launch falls back to the shipped copy).
// Without a good copy the file is built as far as it goes, as before.
TEST_F(MapSpotsTest, AStoredSpotFileTheMapCannotBuildGivesWayToTheShippedCopy)
{
    // The bundle path is set outside the fixture and would carry over into later tests, so it is
    // remembered here and put back at the end.
    const std::string previousBundle = GetApplicationBundlePath();
    SetApplicationBundlePath(m_Folder + "/bundle");
    const std::string shippedFolder = m_Folder + "/bundle/Data/DataStorage";
    const std::string stored = m_Folder + "/user/Documents/RVStageSpotData_1.rvx";
    const std::string good = Document(Spot("1", 1, 2) + Spot("2", 3, 4));
    // Spot 1 is good and spot 2 is one cell too far right. Used as the stored file without a
    // usable shipped copy, it still yields spot 1.
    const std::string outside = Document(Spot("1", 1, 1) + Spot("2", 17, 0));
    const struct
    {
        const char* what;
        std::string stored, shipped; // no shipped file when empty
        int playerStage;
        const char* rows;
        std::vector<int> spots; // the stages with a spot afterwards
        bool replaced;
        const char* logged;    // the one error naming the file, or none
        // A shipped copy replaces the stored file only if it solves the problem. Stage 101 has its
        // row in episode 2, so its absence does not count against this file. In the last case the
        // shipped copy lacks stage 2 as well, so the stored file stays and no error is logged. The
        // two differ in spot 1's row, so a wrong swap would show in the stored text.
        bool fullDisk = false; // the shipped copy's save fails
    } cases[] = {
        {"a spot outside the map",
         outside,
         good,
         1,
         "1\t1\ttrue\tfalse\tfalse\tfalse\n",
         {1, 2},
         true,
         "StageSelectManager: StageSpotData_1 is refused (stage spot 2: the cell (17, 0) lies outside "
         "0 to 16 across and 0 to 65 up); the shipped copy is shown and stored in its place, the refused "
         "file kept as RVStageSpotData_1.rvx.damaged"},
        {"a spot outside the map on a full disk",
         outside,
         good,
         1,
         "",
         {1, 2},
         true,
         "StageSpotData_1 is refused (stage spot 2: the cell (17, 0) lies outside 0 to 16 across and 0 "
         "to 65 up); the shipped copy is shown (storing it failed), the refused file kept as "
         "RVStageSpotData_1.rvx.damaged",
         true},
        {"no XML", "stageSpotData", good, 1, "", {1, 2}, true, "StageSpotData_1 is refused ("},
        {"a stage id that is no number",
         Document(Spot("1", 1, 1) + Spot("x2", 2, 2)),
         good,
         1,
         "",
         {1, 2},
         true,
         "StageSpotData_1 is refused (stage spot x2: stageID is not a whole number"},
        {"no spot for the player's stage",
         Document(Spot("1", 1, 2)),
         good,
         2,
         "1\t1\ttrue\ttrue\tfalse\tfalse\n1\t2\ttrue\tfalse\tfalse\tfalse\n",
         {1, 2},
         true,
         "StageSpotData_1 is refused (it has no spot for the player's stage 2)"},
        {"the player's stage in another episode",
         Document(Spot("1", 1, 2)),
         good,
         101,
         "1\t1\ttrue\ttrue\tfalse\tfalse\n2\t101\ttrue\tfalse\tfalse\tfalse\n",
         {1},
         false,
         nullptr},
        {"a refused shipped copy too",
         outside,
         Document(Spot("1", 1, -1)),
         1,
         "",
         {1},
         false,
         "StageSpotData_1: the map stops here: stage spot 2: the cell (17, 0)"},
        {"no shipped copy", outside, "", 1, "", {1}, false, "StageSpotData_1: the map stops here"},
        {"a shipped copy without the player's stage either",
         Document(Spot("1", 1, 2)),
         Document(Spot("1", 1, 3)),
         2,
         "1\t2\ttrue\tfalse\tfalse\tfalse\n",
         {1},
         false,
         nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (int32_t i = 0; i < manager->stageSpotDataList->get_Count(); ++i)
            VelmoEngine::Object::DestroyImmediate(manager->stageSpotDataList->get_Item(i)->get_gameObject());
        manager->stageSpotDataList->Clear();
        // Removes the stored file and any .damaged copy from the case before, which would
        // otherwise make the exists check below pass or fail for the wrong reason.
        std::filesystem::remove_all(m_Folder + "/user/Documents");
        std::filesystem::remove_all(shippedFolder);
        std::filesystem::create_directories(shippedFolder);
        if (!c.shipped.empty())
            std::ofstream(shippedFolder + "/StageSpotData_1.xml") << c.shipped;
        // The same text is stored on disk here and handed to Build below, as if it had just been
        // loaded. The file has to exist for the map code to replace it or set it aside.
        ASSERT_TRUE(GameData::DataIOManager::SaveXmlToStorage(S("StageSpotData_1"), S(c.stored)));
        GameData::DataContainer::stageClearDataInfoTableList = Table(std::string(kClearColumns) + c.rows);
        UserData::currentStage = UserData::lastStage = UserData::lastStageWithoutHidden = c.playerStage;
        LogCapture log;
        if (c.fullDisk)
            ZN::ZNStorage::SetBeforeReplaceHookForTesting(&LoseTheWrite);
        Build({c.stored});
        // Taken off straight after the build, so that the saves of later cases go through.
        ZN::ZNStorage::SetBeforeReplaceHookForTesting(nullptr);
        std::vector<int> spots;
        for (int32_t i = 0; i < manager->stageSpotDataList->get_Count(); ++i)
            spots.push_back(std::stoi(Utf8(manager->stageSpotDataList->get_Item(i)->stageID)));
        EXPECT_EQ(spots, c.spots);
        size_t errors = 0;
        for (const auto& entry : log.Entries())
            errors += entry.level == kConsoleLevelError &&
                      entry.text.find("StageSpotData_1") != std::string::npos &&
                      entry.text.rfind("ZNStorage", 0) != 0; // the failed save's own error
        EXPECT_EQ(errors, c.logged != nullptr ? 1u : 0u) << log.Text();
        if (c.logged != nullptr)
        {
            EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        }
        // This also holds for the full disk. The new copy was not stored and the refused one was
        // moved aside, so loading falls back to the shipped file and returns the same text.
        EXPECT_EQ(Utf8(GameData::DataIOManager::LoadXMLFromStorage(S("StageSpotData_1"))),
                  c.replaced ? c.shipped : c.stored);
        EXPECT_EQ(std::filesystem::exists(stored + ".damaged"), c.replaced);
        if (c.replaced)
        {
            // The text in memory is replaced too, even when storing it failed, so a later load
            // from xmlFile in the same session starts from the good copy.
            EXPECT_EQ(Utf8((*manager->xmlFile)[0]), c.shipped);
        }
    }
    SetApplicationBundlePath(previousBundle);
}
} // namespace
} // namespace MapSpotsTests
