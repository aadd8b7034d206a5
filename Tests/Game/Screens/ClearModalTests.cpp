// The result screen: the stars that land, the loss's tip and buttons, the
// hidden stage's piece, the recording's metadata, and the buttons that
// leave the stage.
#include "Game/Actors/EffectCameraRenderManager.h"
#include "Game/Screens/ClearModal.h"
#include "Game/Screens/InGameMission.h"
#include "Game/Stage/CheckPointManager.h"
#include "Managed/VelmoEngine.UI/RawImage.h"
#include "Managed/VelmoEngine/Random.h"
#include "Managed/VelmoEngine/RectTransform.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Runtime/Core/ScriptingRandom.h"
#include "Tests/Game/Screens/StageScreensTestSupport.h"

#include <algorithm>
#include <set>

#include <map>

namespace ClearModalTests
{

namespace
{
using namespace ScreensTests;
using GameData::EnumMissionType;
using GameData::UserData;
using GameScreens::ClearModal;
using GameStage::CheckPointManager;
using GameStage::GameManager;
using VelmoEngine::GameObject;

// Places the player on stage 7 of episode 1 without a checkpoint. MakeResult builds the screen and
// Open also shows it. The static helpers read back what the screen sent to the recording and
// analytics services.
class ClearModalTest : public StageScreensTest
{
protected:
    void SetUp() override
    {
        StageScreensTest::SetUp();
        // These are statics that outlive a test, and several tests change them, so each test
        // starts by setting them again.
        CheckPointManager::existCheckPoint = false;
        CheckPointManager::resetCheckPoint = false;
        GameManager::FONT_TYPE = GameManager::FontType::ENG;
        GameManager::selectedStageNumber = 7;
        GameManager::selectedEpisodeNumber = 1;
        UserData::currentStage = 7;
        UserData::currentEpisode = 1;
        // Tab-separated text with the column names in the first row. A stage can be listed and
        // still be disabled, as 8 and 13 are here, which is not the same as having no row at all.
        GameData::DataContainer::stageClearDataInfoTableList =
            Table("stage_id\tstage_enable\n7\ttrue\n8\tfalse\n12\ttrue\n13\tfalse\n101\ttrue\n");
    }

    // Objects start hidden unless the caller says otherwise. The HUD missions and the pause button
    // are made visible instead, so that a test can see the screen switch them off.
    GameObject* Object(const char* name, bool active = false)
    {
        return Managed(MakeGameObject(name, active));
    }

    // The screen as the stage holds it, hidden; the missions' counts decide
    // the stars: mission i is accomplished when earned[i].
    ClearModal* MakeResult(const std::vector<bool>& earned = {true, false, false})
    {
        auto* missions = Missions(
            {{EnumMissionType::item, 1}, {EnumMissionType::citizen, 1}, {EnumMissionType::attack, 1}});
        // Each mission asks for a count of 1, and the bool becomes 1 or 0. With {false, true,
        // false} the counts are 0, 1 and 0, so only the second mission is met.
        missions->mission1curValue = earned[0];
        missions->mission2curValue = earned[1];
        missions->mission3curValue = earned[2];
        auto* panel = UI<GameScreens::InGameMission>("Result Panel");
        panel->missionStar = Many<VelmoEngine::UI::Image>("Panel Star", 3);
        panel->missionImage = Many<VelmoEngine::UI::Image>("Panel Icon", 3);
        panel->missionValue = Many<VelmoEngine::UI::Text>("Panel Value", 3);
        panel->missionImageList = nabrix::ArrayOf<VelmoEngine::Sprite*>::New(6);

        // The script is added to an inactive object, so its startup waits until the object is
        // activated. By then all the fields below are filled in; on an active object it could run
        // while they are still null.
        auto* result = AddScript<ClearModal>(*MakeGameObject("Result", false));
        result->missionInClear = panel;
        result->clearImage = Object("Clear");
        result->clearAni = Object("Clear Ani");
        result->failImage = Object("Fail");
        result->failTextImage = Img("Fail Caption");
        result->inGameMissionUI = Object("HUD Missions", true);
        result->pauseButton = Object("Pause Button", true);
        result->effectCameraRender =
            AddScript<GameActors::EffectCameraRenderManager>(*MakeGameObject("Effect Camera", false));
        result->mission = Object("Mission");
        result->blackFront = Img("Black", false);
        result->whiteFront = Img("White", false);
        auto* stars = nabrix::ArrayOf<VelmoEngine::Animation*>::New(3);
        auto* effects = nabrix::ArrayOf<VelmoEngine::Component*>::New(3);
        for (int i = 0; i < 3; ++i)
        {
            (*stars)[i] = Clips(("Star " + std::to_string(i)).c_str(), {{"GetStar", 0.3f}});
            (*effects)[i] = Img(("Star Effect " + std::to_string(i)).c_str(), false);
        }
        result->starAnimation = stars;
        result->effectStar = effects;
        auto* buttons = nabrix::ArrayOf<VelmoEngine::Animation*>::New(4);
        // The last argument leaves the buttons hidden. The loss test counts the active ones, so a
        // button that started visible would be counted without the screen having shown it.
        for (int i = 0; i < 4; ++i)
            (*buttons)[i] =
                Clips(("Button " + std::to_string(i)).c_str(), {{"ButtonScaleUpSlow", 0.3f}}, false);
        result->buttonAnimation = buttons;
        // Two clips on one animation: the tests recognise a perfect clear by the second one,
        // ShakeClear2, starting to play.
        result->shakeClear = Clips("Shake", {{"ShakeClear", 0.2f}, {"ShakeClear2", 0.3f}});
        result->hiddenStagePopup = Object("Hidden Stage Popup");
        result->collectionPopup = Object("Collection Popup");
        result->clearEffect = Object("Clear Effect");
        result->clipcast = Object("Clipcast");
        result->gradationUp = Object("Gradation", true);
        result->perfectStar = Object("Perfect Star");
        result->fStarAlpha = nabrix::ArrayOf<float>::New(3);
        result->tip = Txt("Tip");
        return result;
    }

    // Activates the screen before telling it the result, so its startup has run by the time
    // SetGameClear is called. No frame runs in here: what a test reads directly after Open was set
    // during activation or by SetGameClear. Each call builds a new screen and leaves earlier ones
    // as they are.
    ClearModal* Open(bool clear, const std::vector<bool>& earned = {true, false, false})
    {
        ClearModal* result = MakeResult(earned);
        result->get_gameObject()->SetActive(true);
        result->SetGameClear(clear);
        return result;
    }

    // A key that was sent more than once keeps its last value, since later calls overwrite earlier
    // ones. Tests read it with at(), which throws for a key that was not sent, so a missing entry
    // fails the test.
    static std::map<std::string, std::string> Metadata()
    {
        std::map<std::string, std::string> out;
        for (const ServiceCall& call : ServicesRecorder::CallsOf("VideoRecording"))
            if (call.call == "SetMetadata")
                out[call.arguments[0]] = call.arguments[1];
        return out;
    }

    static int Count(const std::string& service, const std::string& call)
    {
        int n = 0;
        // The comparison yields 0 or 1, so the sum is the number of matching calls.
        for (const ServiceCall& c : ServicesRecorder::CallsOf(service))
            n += c.call == call;
        return n;
    }

    // Takes the first argument of each analytics call, which is the event's name. Calls without
    // arguments are skipped, because reading arguments[0] would be out of range for them.
    static std::vector<std::string> Events()
    {
        std::vector<std::string> names;
        for (const ServiceCall& call : ServicesRecorder::CallsOf("GameAnalytics"))
            if (!call.arguments.empty())
                names.push_back(call.arguments[0]);
        return names;
    }
};

TEST_F(ClearModalTest, TheEarnedStarsLandInMissionOrderAndAPerfectClearShakesBeforeTheRecordingEnds)
{
    struct Case
    {
        std::vector<bool> earned;
        std::vector<int> landed; // star animations in the order they started
        bool perfect;
    };
    const Case cases[] = {
        {{false, true, false}, {1}, false},
        {{true, true, true}, {0, 1, 2}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.perfect ? "all three" : "mission 2 only");
        // The recorder's calls are cleared for each case, so the metadata and the single
        // StopRecording checked below belong to this screen alone.
        ServicesRecorder::Clear();
        VideoRecorder::Reset();
        // The recording has to be running before the screen opens. Otherwise the check for its end
        // would already succeed in the first frame.
        VideoRecorder::StartRecording();
        ClearModal* result = Open(true, c.earned);
        std::vector<int> landed;
        int shake2Frame = -1, shakeEndFrame = -1, stopFrame = -1;
        // 200 frames of 0.05 seconds are ten seconds of game time. The loop does not stop early,
        // so a star that landed too many or too late would still be noticed.
        for (int frame = 0; frame < 200; ++frame)
        {
            RunFrame(0.05);
            // A GetStar clip lasts 0.3 seconds and is seen playing in several frames in a row. The
            // search keeps only the first sighting, so each star enters the list once, in the
            // order of starting.
            for (int i = 0; i < 3; ++i)
                if ((*result->starAnimation)[i]->IsPlaying(S("GetStar")) &&
                    std::find(landed.begin(), landed.end(), i) == landed.end())
                    landed.push_back(i);
            if (shake2Frame < 0 && result->shakeClear->IsPlaying(S("ShakeClear2")))
            {
                shake2Frame = frame;
                // The clip made for this test has only a name and a length and moves no objects.
                // The test therefore switches the star on itself in the frame where the clip is
                // first seen.
                result->perfectStar->SetActive(true); // as the clip shows it
            }
            // Waits for ShakeClear2 to have started, so the end of the first clip, ShakeClear, is
            // not taken for the end of the shake. Without a perfect clear both frame numbers stay
            // at -1.
            if (shake2Frame >= 0 && shakeEndFrame < 0 && !result->shakeClear->get_isPlaying())
                shakeEndFrame = frame;
            if (stopFrame < 0 && !VideoRecorder::IsRecording())
                stopFrame = frame;
        }
        EXPECT_EQ(landed, c.landed);
        EXPECT_EQ(shake2Frame >= 0, c.perfect);
        ASSERT_GE(stopFrame, 0) << "the recording ends";
        if (c.perfect)
        {
            EXPECT_GE(stopFrame, shakeEndFrame) << "only after the shake";
        }
        const std::map<std::string, std::string> meta = Metadata();
        // The value is how many stars were earned, not which ones: with only mission 2 met it is
        // "1".
        EXPECT_EQ(meta.at("star"), c.perfect ? "3" : "1");
        EXPECT_EQ(meta.at("starNum"), meta.at("star"));
        EXPECT_EQ(meta.at("clear"), "Clear");
        EXPECT_EQ(Count("VideoRecording", "StopRecording"), 1);
        EXPECT_TRUE(result->clipcast->get_activeSelf());
        EXPECT_FALSE(result->inGameMissionUI->get_activeSelf());
        EXPECT_FALSE(result->pauseButton->get_activeSelf());
        EXPECT_TRUE(result->clearImage->get_activeSelf());
        // Hides this case's screen so that it does not go on working during the frames of the next
        // case.
        result->get_gameObject()->SetActive(false);
    }
}

TEST_F(ClearModalTest, ALossShowsATipForItsCheckPointAndTwoOrThreeButtons)
{
    // The numbers are positions in the tip list below, counted from zero. Stage 7 has 1, 2 and 3
    // before the checkpoint, and 4 and 5 after it, so beforecpTip1 leads to "before one" and not
    // to "tip zero".
    GameData::DataContainer::missionDataInfoTableList =
        Table("stageID\tbeforecpTip1\tbeforecpTip2\tbeforecpTip3\taftercpTip1\taftercpTip2\n"
              "7\t1\t2\t3\t4\t5\n");
    auto* tips = nabrix::New<ZN::RowList>();
    // "never" stands at position 3, where beforecpTip3 points. If the screen drew from all three
    // columns, this text would turn up among the tips seen.
    for (const char* tip : {"tip zero", "before one", "before two", "never", "after one", "after two"})
    {
        auto* row = nabrix::New<ZN::Row>();
        row->set_Item(S("tip"), S(tip));
        tips->Add(row);
    }
    GameData::DataContainer::localTextDataInfoTableList = tips;
    struct Case
    {
        bool checkPoint;
        std::set<std::string> tips;
        int buttons;
    };
    const Case cases[] = {
        {false, {"before one", "before two"}, 2},
        {true, {"after one", "after two"}, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.checkPoint ? "after the checkpoint" : "before it");
        CheckPointManager::existCheckPoint = c.checkPoint;
        std::set<std::string> seen;
        ClearModal* result = nullptr;
        // The tip is drawn at random, so eight screens are opened and their texts collected in a
        // set. Fixed seeds make the draws the same on each run. After the loop, result is the last
        // screen, and the checks below look at that one.
        for (uint32_t seed = 1; seed <= 8; ++seed)
        {
            SeedScriptingRandom(seed);
            result = Open(false);
            seen.insert(Utf8(result->tip->get_text()));
        }
        EXPECT_EQ(seen, c.tips) << "either of two tips, never the third";
        // Read before any frame runs, so the retry button already has its place when the screen
        // opens. With two buttons it stands at x 99, and with three it stays at 0.
        const float retryX = (*result->buttonAnimation)[0]->get_transform()->get_localPosition().x;
        EXPECT_EQ(retryX, c.buttons == 2 ? 99.0f : 0.0f);
        // 150 frames of 0.05 seconds, 7.5 seconds in all, give the buttons time to appear before
        // they are counted.
        RunFrames(150, 0.05);
        int shown = 0;
        for (int i = 0; i < 4; ++i)
            shown += (*result->buttonAnimation)[i]->get_gameObject()->get_activeSelf();
        EXPECT_EQ(shown, c.buttons);
        // The button at index 3 is the one that depends on the checkpoint: it makes the difference
        // between two and three buttons.
        EXPECT_EQ((*result->buttonAnimation)[3]->get_gameObject()->get_activeSelf(), c.checkPoint);
        EXPECT_TRUE(result->failImage->get_activeSelf());
        EXPECT_FALSE(result->clearImage->get_activeSelf());
        // MakeResult's default meets the first mission, so this shows that a loss displays no star
        // even for a mission that was accomplished.
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE((*result->missionInClear->missionStar)[i]->get_gameObject()->get_activeSelf());
    }
}

TEST_F(ClearModalTest, ATipIsElevenUnitsACharacterInTheEnglishFontAndFifteenInTheOther)
{
    // Both columns point to row 0, so the random choice between the two tips cannot change the
    // text being measured.
    GameData::DataContainer::missionDataInfoTableList =
        Table("stageID\tbeforecpTip1\tbeforecpTip2\n7\t0\t0\n");
    auto* row = nabrix::New<ZN::Row>();
    row->set_Item(S("tip"), S("twenty characters ok"));
    auto* tips = nabrix::New<ZN::RowList>();
    tips->Add(row);
    GameData::DataContainer::localTextDataInfoTableList = tips;
    // The text has 20 characters, blanks included: 20 times 11 is 220 in the English font, and 20
    // times 15 is 300 in the other.
    for (auto [font, width] :
         {std::pair{GameManager::FontType::ENG, 220.0f}, {GameManager::FontType::ETC, 300.0f}})
    {
        GameManager::FONT_TYPE = font;
        ClearModal* result = Open(false);
        auto* rect = nabrix::Cast<VelmoEngine::RectTransform>(result->tip->get_transform().Get());
        EXPECT_EQ(rect->get_sizeDelta().x, width);
    }
}

TEST_F(ClearModalTest, ALongTipIsNoWiderThanNineTenthsOfTheScreenItStandsOn)
{
    GameData::DataContainer::missionDataInfoTableList =
        Table("stageID\tbeforecpTip1\tbeforecpTip2\n7\t0\t0\n");
    auto* row = nabrix::New<ZN::Row>();
    row->set_Item(S("tip"), S(std::string(150, 'w').c_str()));
    auto* tips = nabrix::New<ZN::RowList>();
    tips->Add(row);
    GameData::DataContainer::localTextDataInfoTableList = tips;
    GameManager::FONT_TYPE = GameManager::FontType::ENG;
    // MakeResult is used instead of Open because the tip needs its parent before SetGameClear
    // works out the width. Open would do that while the tip had no screen around it.
    ClearModal* result = MakeResult({true, false, false});
    auto* screen = nabrix::Cast<VelmoEngine::RectTransform>(Img("Screen")->get_transform().Get());
    screen->set_sizeDelta(VelmoEngine::Vector2{1334.0f, 750.0f});
    result->tip->get_transform()->set_parent(screen);
    result->get_gameObject()->SetActive(true);
    result->SetGameClear(false);
    auto* rect = nabrix::Cast<VelmoEngine::RectTransform>(result->tip->get_transform().Get());
    // Nine tenths of 1334 is 1200.6, and the expected width is 1200: the fraction is dropped, not
    // rounded up. The uncapped width would be 150 times 11.
    EXPECT_EQ(rect->get_sizeDelta().x, 1200.0f) << "150 characters would take 1650";
}

TEST_F(ClearModalTest, TheRecordingsStageNumberFoldsTheEpisodeIn)
{
    for (auto [stage, number] : {std::pair{7, "7"}, {105, "25"}, {12, "14"}})
    {
        SCOPED_TRACE(stage);
        ServicesRecorder::Clear();
        VideoRecorder::Reset();
        VideoRecorder::StartRecording();
        // Only currentStage changes here, while selectedStageNumber stays at 7 from SetUp. The
        // number in the recording therefore has to come from the stage being played.
        UserData::currentStage = stage;
        ClearModal* result = Open(false);
        RunFrames(150, 0.05);
        EXPECT_EQ(Metadata().at("stage"), number);
        EXPECT_EQ(Metadata().at("clear"), "Fail");
        // The default first mission is met here as well, yet a loss reports no stars.
        EXPECT_EQ(Metadata().at("star"), "0");
        result->get_gameObject()->SetActive(false);
    }
}

TEST_F(ClearModalTest, AHiddenStageClearedWithThreeStarsGivesItsPieceOnce)
{
    GameManager::selectedStageNumber = UserData::currentStage = 10001;
    // The piece is not owned and not new at the start. The screen writes into this very table, so
    // its row carries the state over from the first clear to the second.
    GameData::DataContainer::userCollectionDataInfoTableList =
        Table("stageID\tuserHaveCollection\tisNewCollection\n10001\tfalse\tfalse\n");
    ClearModal* first = Open(true, {true, true, true});
    RunFrames(120, 0.05);
    EXPECT_TRUE(first->collectionPopup->get_activeSelf());
    ZN::Row* row = GameData::DataContainer::userCollectionDataInfoTableList->get_Item(0);
    // The cells are compared as text, so the value written must be the lower-case word "true".
    EXPECT_EQ(Utf8(ZN::TextOf(ZN::Cell(row, "userHaveCollection"))), "true");
    EXPECT_EQ(Utf8(ZN::TextOf(ZN::Cell(row, "isNewCollection"))), "true");

    // Same stage and same three stars, but the row now says the piece is owned. That is the
    // difference that keeps the popup closed.
    ClearModal* second = Open(true, {true, true, true});
    RunFrames(120, 0.05);
    EXPECT_FALSE(second->collectionPopup->get_activeSelf());
}

TEST_F(ClearModalTest, TheHiddenStagePopupOpensOnlyAfterStageTenItself)
{
    // Set once for both cases, so the last stage reached cannot explain the different outcomes.
    // Replaying stage 7 with the same progress must leave the popup closed.
    UserData::lastStage = 10;
    for (auto [stage, opens] : {std::pair{10, true}, {7, false}})
    {
        SCOPED_TRACE(stage);
        GameManager::selectedStageNumber = UserData::currentStage = stage;
        ClearModal* result = Open(true);
        // 80 frames of 0.05 seconds are four seconds, in which the popup has to open or stay
        // closed.
        RunFrames(80, 0.05);
        EXPECT_EQ(result->hiddenStagePopup->get_activeSelf(), opens);
        result->get_gameObject()->SetActive(false);
    }
}

TEST_F(ClearModalTest, NextStageSelectsTheNextNumberTheNextEpisodeOrMarksItLocked)
{
    struct Case
    {
        // Where the player stands when NextStage is pressed: the stage, its episode and the
        // furthest stage reached.
        int stage, episode, lastStage;
        const char* clears;
        // What must hold afterwards. The selection and the stage in UserData are listed separately
        // because they do not move together: from stage 12 the selection goes to 13 while
        // currentStage remains 12.
        int selected, selectedEpisode, currentStage, currentEpisode, newLastStage;
        bool locked;
    };
    // The rows differ in what the table says of the following stage. 13 only has to be listed,
    // even as disabled, while 101 must be enabled. Stage 20 has no row 21, so the search goes on
    // to 101. The spelling "TRUE" counts as enabled too.
    const Case cases[] = {
        // 13 exists: only the selection moves.
        {12, 1, 12, "stage_id\tstage_enable\n12\ttrue\n13\tfalse\n", 13, 1, 12, 1, 12, false},
        // The episode's last stage leads to an enabled 101.
        {20, 1, 20, "stage_id\tstage_enable\n20\ttrue\n101\tTRUE\n", 101, 2, 101, 2, 101, false},
        // A locked next episode keeps the selection.
        {20, 1, 20, "stage_id\tstage_enable\n20\ttrue\n101\tfalse\n", 20, 1, 20, 1, 20, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stage);
        // Every case expects exactly one play and one event, so the state left by the previous
        // case has to go first. The table and the stage numbers are set after this call so that
        // they are not wiped by it.
        Reset();
        GameStage::GameManager::loadedSceneList =
            nabrix::New<System::Collections::Generic::List<System::String*>>();
        GameData::DataContainer::stageClearDataInfoTableList = Table(c.clears);
        GameManager::selectedStageNumber = UserData::currentStage = UserData::lastStage = c.stage;
        GameManager::selectedEpisodeNumber = UserData::currentEpisode = c.episode;
        ClearModal* result = Open(true);
        result->NextStage();
        EXPECT_EQ(GameManager::selectedStageNumber, c.selected);
        EXPECT_EQ(GameManager::selectedEpisodeNumber, c.selectedEpisode);
        EXPECT_EQ(UserData::currentStage, c.currentStage);
        EXPECT_EQ(UserData::currentEpisode, c.currentEpisode);
        EXPECT_EQ(UserData::lastStage, c.newLastStage);
        EXPECT_EQ(GameManager::bRockStage, c.locked);
        EXPECT_EQ(GameManager::gamePlayNumber, 1);
        // The event names the stage that was cleared, not the one just selected: leaving 20 for
        // 101 still sends 20. It is sent for the locked case too.
        EXPECT_EQ(Events(), std::vector<std::string>{"Stage:Clear:NextStage:" + std::to_string(c.stage)});
        RunFrames(21);
        // Expected in all three cases, so a locked next episode leaves the result screen just as
        // the others do.
        EXPECT_TRUE(GameManager::bNextStage) << "the fade's end sends the map on";
        result->get_gameObject()->SetActive(false);
    }
}

TEST_F(ClearModalTest, RetryAndMenuWaitForTheCollectionPopupAndASecondPressSendsOnlyAnEvent)
{
    ClearModal* result = Open(false);
    // While the popup is open, both buttons must do nothing at all: no event is sent and no scene
    // is loaded.
    result->collectionPopup->SetActive(true);
    result->Retry();
    result->Menu();
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(GameManager::loadedSceneList->get_Count(), 0);
    result->collectionPopup->SetActive(false);

    // Set by hand so that it can be seen to change: Retry has to clear it and raise
    // resetCheckPoint.
    CheckPointManager::existCheckPoint = true;
    result->Retry();
    // The second press sends its event again, but the play count and the scene list stay at one,
    // so a double tap cannot start the stage twice.
    result->Retry();
    EXPECT_EQ(Events(), (std::vector<std::string>{"Stage:Fail:Retry:7", "Stage:Fail:Retry:7"}));
    EXPECT_EQ(GameManager::gamePlayNumber, 1);
    EXPECT_EQ(GameManager::loadedSceneList->get_Count(), 1);
    EXPECT_FALSE(CheckPointManager::existCheckPoint) << "the replay starts from the beginning";
    EXPECT_TRUE(CheckPointManager::resetCheckPoint);

    // A new screen, because the first one has already taken a press and would now send only
    // events.
    ClearModal* other = Open(false);
    CheckPointManager::existCheckPoint = true;
    CheckPointManager::resetCheckPoint = false;
    // Unlike Retry and Menu, CheckPoint does not wait for the popup: with it open, the event is
    // still sent.
    other->collectionPopup->SetActive(true);
    other->CheckPoint();
    EXPECT_TRUE(CheckPointManager::existCheckPoint) << "the replay resumes from the checkpoint";
    EXPECT_EQ(Events().back(), "Stage:Fail:CheckPoint:7");
    other->Menu();
    // The two plays are the Retry on the first screen and the CheckPoint on this one. Menu comes
    // after them and leaves the count as it was.
    EXPECT_EQ(GameManager::gamePlayNumber, 2) << "the menu counts no play";
}
} // namespace
} // namespace ClearModalTests
