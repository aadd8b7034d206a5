// The pause screen with its button, the tutorial pages, the popups and the
// speech bubbles.
#include "Game/Actors/BubbleManager.h"
#include "Game/Screens/EpisodeRockUI.h"
#include "Game/Screens/InGameMission.h"
#include "Game/Screens/MapScroll.h"
#include "Game/Screens/PauseModal.h"
#include "Game/Screens/PopupUI.h"
#include "Game/Screens/TutorialButtonUI.h"
#include "Game/Stage/CheckPointManager.h"
#include "Game/Stage/StageManager.h"
#include "Managed/VelmoEngine.UI/RawImage.h"
#include "Managed/VelmoEngine/RectTransform.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Runtime/Core/ScriptingRandom.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Tests/Game/BubbleSlotsSupport.h"
#include "Tests/Game/Screens/StageScreensTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <set>

namespace PauseScreenTests
{

namespace
{
using namespace ScreensTests;
using GameData::EnumMissionType;
using GameScreens::PauseModal;
using GameStage::CheckPointManager;
using VelmoEngine::GameObject;

// Sets up stage 7 with a title, three missions, an input manager that can be fed keys, and a pause
// screen wired by hand. The stage, the check point flag and the stage numbers are static, so SetUp
// assigns them afresh for every test.
class PauseScreenTest : public StageScreensTest
{
protected:
    void SetUp() override
    {
        StageScreensTest::SetUp();
        m_Input = new InputManager();
        SetManagerInSlot(kInputManagerSlot, m_Input);
        stage = AddScript<GameStage::StageManager>(*MakeGameObject("Stage", false));
        GameStage::StageManager::instance = stage;
        missions =
            Missions({{EnumMissionType::goal, 1}, {EnumMissionType::turn, 9}, {EnumMissionType::attack, 1}});
        CheckPointManager::existCheckPoint = false;
        // The single row gives stage 7 the title index 3, which the screen turns into "stageTitle
        // 3". Other stage numbers find no title here.
        GameData::DataContainer::missionDataInfoTableList = Table("stageID\tstageTitle\n7\t3\n");
        GameStage::GameManager::selectedStageNumber = 7;
        GameData::UserData::currentStage = 7;
    }

    // The fixture owns the input manager, and the slot merely points at it. The base TearDown runs
    // while the manager still exists; the slot is emptied before the delete so that it is not left
    // pointing at freed memory.
    void TearDown() override
    {
        GameStage::StageManager::instance = nullptr;
        StageScreensTest::TearDown();
        SetManagerInSlot(kInputManagerSlot, nullptr);
        delete m_Input;
    }

    PauseModal* MakePause()
    {
        // Stays inactive until the pause button opens it, so that all its parts are wired before
        // it is first shown.
        auto* pause = AddScript<PauseModal>(*MakeGameObject("Pause", false));
        auto* panel = UI<GameScreens::InGameMission>("Pause Panel");
        panel->missionStar = Many<VelmoEngine::UI::Image>("Star", 3);
        panel->missionImage = Many<VelmoEngine::UI::Image>("Icon", 3);
        panel->missionValue = Many<VelmoEngine::UI::Text>("Value", 3);
        panel->missionImageList = nabrix::ArrayOf<VelmoEngine::Sprite*>::New(6);
        pause->pauseMission = panel;
        pause->bg = Img("Dim");
        pause->fadeImage = Img("Cover", false);
        // The screen and its panel share the same arrays, so the icons, counts and stars the panel
        // fills are the ones the screen works on. The screen's missionText is the panel's
        // missionValue, not its descriptions.
        pause->missionImage = panel->missionImage;
        pause->missionText = panel->missionValue;
        pause->missionStarImage = panel->missionStar;
        auto* buttons = nabrix::ArrayOf<VelmoEngine::Animation*>::New(3);
        for (int i = 0; i < 3; ++i)
            (*buttons)[i] = Clips(("Button " + std::to_string(i)).c_str(), {{"ButtonScaleUp", 0.3f}}, false);
        pause->buttons = buttons;
        pause->resumeButton = Managed(MakeGameObject("Resume", false));
        pause->rawImage = UI<VelmoEngine::UI::RawImage>("Raw");
        pause->title = Txt("Title");
        pause->tutorial = Managed(MakeGameObject("Tutorial", false));
        return pause;
    }

    // modalPrefab receives the very object the test holds and Pause() opens that one, so a test
    // can read the outcome from its own pause pointer.
    GameScreens::ZombieUIButtonPause* Button(PauseModal* pause)
    {
        auto* button = AddScript<GameScreens::ZombieUIButtonPause>(*MakeGameObject("Pause Button"));
        button->modalPrefab = pause;
        return button;
    }

    // The back key goes down and up in one frame.
    void PressEscape()
    {
        m_Input->SetKeyState(27, true);
        m_Input->SetKeyState(27, false);
        // The frame runs between the key change and EndFrame, so the scripts get to see the press
        // before the input manager closes the frame.
        RunFrames(1, 0.05);
        m_Input->EndFrame();
    }

    GameStage::StageManager* stage = nullptr;
    GameData::MissionManager* missions = nullptr;
    InputManager* m_Input = nullptr;
};

TEST_F(PauseScreenTest, ThePauseStopsTimeDimsTheStageAndResumingWaitsForTheFade)
{
    PauseModal* pause = MakePause();
    Button(pause)->Pause();
    EXPECT_TRUE(stage->isShowPopup);
    EXPECT_EQ(VelmoEngine::Time::get_timeScale(), 0.0f);
    EXPECT_TRUE(pause->isPaused);
    EXPECT_EQ(Utf8(pause->title->get_text()), "stageTitle 3");
    // 25 frames of 0.05 s make 1.25 s, and the 20 further on bring it to 2.25 s, when the second
    // button must be up. The screen moves on while the time scale is 0, so its fades cannot run on
    // scaled time.
    RunFrames(25, 0.05);
    EXPECT_FLOAT_EQ(pause->bg->get_color().a, 0.81f) << "the background stops short of opaque";
    EXPECT_EQ((*pause->missionImage)[0]->get_color().a, 1.0f);
    EXPECT_TRUE((*pause->buttons)[0]->get_gameObject()->get_activeSelf());
    RunFrames(20, 0.05);
    EXPECT_TRUE((*pause->buttons)[1]->get_gameObject()->get_activeSelf());
    EXPECT_FALSE((*pause->buttons)[2]->get_gameObject()->get_activeSelf()) << "no checkpoint reached";

    // Touches go back to the stage at once, but time waits for the fade: after 19 frames (0.95 s)
    // the scale is still 0, and after 22 (1.1 s) it is 1 and the screen is inactive.
    pause->Resume();
    EXPECT_FALSE(stage->isShowPopup);
    RunFrames(19, 0.05);
    EXPECT_EQ(VelmoEngine::Time::get_timeScale(), 0.0f) << "still fading out";
    RunFrames(3, 0.05);
    EXPECT_EQ(VelmoEngine::Time::get_timeScale(), 1.0f);
    EXPECT_FALSE(pause->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(pause->isPaused);
}

TEST_F(PauseScreenTest, AStageWithoutATitleRowShowsAnEmptyTitleAndACheckPointRaisesTheThirdButton)
{
    GameStage::GameManager::selectedStageNumber = 8;
    CheckPointManager::existCheckPoint = true;
    PauseModal* pause = MakePause();
    // Stage 8 has no row in the table. The planted word shows that the title is cleared and not
    // just left as it was.
    pause->title->set_text(S("old"));
    Button(pause)->Pause();
    EXPECT_EQ(Utf8(pause->title->get_text()), "");
    RunFrames(60, 0.05);
    EXPECT_TRUE((*pause->buttons)[2]->get_gameObject()->get_activeSelf());
}

TEST_F(PauseScreenTest, TheBackKeyResumesUnlessTheTutorialIsUpOrAButtonLeft)
{
    struct Case
    {
        const char* name;
        bool tutorial, left, resumes;
    };
    const Case cases[] = {{"plain", false, false, true},
                          {"tutorial up", true, false, false},
                          {"after Retry", false, true, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PauseModal* pause = MakePause();
        Button(pause)->Pause();
        pause->tutorial->SetActive(c.tutorial);
        RunFrames(2, 0.05);
        if (c.left)
            pause->Retry();
        PressEscape();
        EXPECT_EQ(pause->bResumeFade, c.resumes);
        // Puts this case's screen away so that it does not react to the key pressed for the next
        // one.
        pause->get_gameObject()->SetActive(false);
    }
}

TEST_F(PauseScreenTest, ReplayFromTheStartStopsTheRecordingAndForgetsTheCheckPoint)
{
    GameData::UserData::enableRecode = true;
    for (bool fromStart : {false, true})
    {
        SCOPED_TRACE(fromStart ? "Retry" : "CheckPoint");
        // Recorded events, the recorder's state and the check point flag outlive a pass, so each
        // is set again. Without the clearing, the second pass would find two events where one is
        // expected.
        ServicesRecorder::Clear();
        VideoRecorder::Reset();
        VideoRecorder::StartRecording();
        CheckPointManager::existCheckPoint = true;
        PauseModal* pause = MakePause();
        Button(pause)->Pause();
        fromStart ? pause->Retry() : pause->CheckPoint();
        // Both ways out set time running and report one event. Retry also ends the recording and
        // drops the check point, while CheckPoint keeps both.
        EXPECT_EQ(VideoRecorder::IsRecording(), !fromStart);
        EXPECT_EQ(CheckPointManager::existCheckPoint, !fromStart);
        EXPECT_EQ(VelmoEngine::Time::get_timeScale(), 1.0f);
        const auto events = ServicesRecorder::CallsOf("GameAnalytics");
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].arguments[0],
                  fromStart ? "Stage:Fail:Pause:Retry:7" : "Stage:Fail:Pause:CheckPoint:7");
    }
    // The flag is static and would otherwise stay on for the tests that follow.
    GameData::UserData::enableRecode = false;
}

class TutorialTest : public PauseScreenTest
{
protected:
    GameScreens::TutorialButtonUI* MakeTutorial()
    {
        auto* tutorial = AddScript<GameScreens::TutorialButtonUI>(*MakeGameObject("Tutorial"));
        // The script's own object doubles as the tutorial it closes, which is why the back key
        // test looks at that object's active state.
        tutorial->tutorial = tutorial->get_gameObject();
        tutorial->tutorial1 = Managed(MakeGameObject("Page 1", false));
        tutorial->tutorial2 = Managed(MakeGameObject("Page 2", false));
        tutorial->button2 = Img("Next");
        // The member called color holds the RectTransform of button2, not a colour.
        tutorial->color = nabrix::Cast<VelmoEngine::RectTransform>(tutorial->button2->get_transform().Get());
        tutorial->title1 = Txt("Title 1");
        tutorial->text1 = Txt("Text 1");
        tutorial->title2 = Txt("Title 2");
        tutorial->text2_1 = Txt("Text 2 1");
        tutorial->text2_2 = Txt("Text 2 2");
        return tutorial;
    }
};

TEST_F(TutorialTest, StageOneAndStageOneHundredOneFillTheirPagesAndOtherStagesNone)
{
    struct Case
    {
        int stage;
        bool page1, page2;
        const char* title1;
        const char* text2_2;
    };
    // Expected texts name their column and row: "system 12" is row 12 of the system column. An
    // empty string means that the text was not filled, as for title1 on stage 101, which shows
    // page 2.
    const Case cases[] = {
        {1, true, false, "system 12", ""}, {101, false, true, "", "system 16"}, {7, false, false, "", ""}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stage);
        GameStage::GameManager::selectedStageNumber = c.stage;
        auto* tutorial = MakeTutorial();
        RunFrames(1);
        EXPECT_EQ(tutorial->tutorial1->get_activeSelf(), c.page1);
        EXPECT_EQ(tutorial->tutorial2->get_activeSelf(), c.page2);
        EXPECT_EQ(Utf8(tutorial->title1->get_text()), c.title1);
        EXPECT_EQ(Utf8(tutorial->text2_2->get_text()), c.text2_2);
        tutorial->get_gameObject()->SetActive(false);
    }
}

TEST_F(TutorialTest, TheBackKeyClosesTheTutorialAndGivesTheStageBackAsTheButtonDoes)
{
    GameStage::GameManager::selectedStageNumber = 1;
    auto* tutorial = MakeTutorial();
    // Stands in for an open tutorial: touches are blocked and the missions are halted. Closing it
    // has to undo both.
    stage->isShowPopup = true;
    missions->gameEnd = true;
    RunFrames(1);
    PressEscape();
    EXPECT_FALSE(tutorial->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(stage->isShowPopup) << "the stage takes touches again";
    EXPECT_FALSE(missions->gameEnd) << "the missions' clock runs again";
}

class PopupTest : public StageScreensTest
{
protected:
    // The popup is made inactive and given its type first, because showing it is what fills in the
    // texts for that type.
    GameScreens::PopupUI* MakePopup(int type)
    {
        auto* popup = AddScript<GameScreens::PopupUI>(*MakeGameObject("Popup", false));
        popup->type = type;
        popup->image = Many<VelmoEngine::UI::Image>("Picture", 5);
        popup->text = Many<VelmoEngine::UI::Text>("Text", 4);
        popup->ani = Clips("Opening", {{"PopupOpen", 0.2f}});
        return popup;
    }
};

TEST_F(PopupTest, ALockedEpisodeAskingForNoMoreStarsShowsTheOtherBody)
{
    std::string texts = "ID\tpopup\tsystem\tepisodeName\n";
    for (int i = 0; i < 30; ++i)
        texts += std::to_string(i) + "\tpopup " + std::to_string(i) + "\tsystem " + std::to_string(i) +
                 "\tepisode " + std::to_string(i) + "\n";
    auto* rows = Table(texts);
    // Row 0 is the heading, row 1 the body while stars are still needed, and row 14 the body when
    // none are. Row 1 uses {2} first and {0} twice, so placeholders must be filled by number and
    // not by position.
    rows->get_Item(0)->set_Item(S("popup"), S("To {0}"));
    rows->get_Item(1)->set_Item(S("popup"), S("{2} more for {0} after {1}, {0}!"));
    rows->get_Item(14)->set_Item(S("popup"), S("{0} is open after {1}"));
    GameData::DataContainer::localTextDataInfoTableList = rows;
    for (auto [earned, body] : {std::pair{"5", "2 more for episode 2 after episode 1, episode 2!"},
                                {"7", "episode 2 is open after episode 1"}})
    {
        SCOPED_TRACE(earned);
        auto* popup = MakePopup(3);
        auto* info = AddScript<GameScreens::EpisodeInfoUI>(*MakeGameObject("Banner"));
        // Episode 1 is current and episode 2 is the locked one. Entry 1 of the lock texts says 7
        // stars are needed: with 5 earned, 7 - 5 = 2 goes into {2}; with 7 earned nothing remains,
        // and row 14 is used.
        info->curruntEpisode = 1;
        auto* locks = AddScript<GameScreens::EpisodeRockUI>(*MakeGameObject("Locks"));
        locks->episodeMax = Many<VelmoEngine::UI::Text>("Needed", 3);
        locks->episodeValue = Many<VelmoEngine::UI::Text>("Earned", 3);
        (*locks->episodeMax)[1]->set_text(S("7"));
        (*locks->episodeValue)[1]->set_text(S(earned));
        popup->episodeInfoUI = info;
        popup->episodeRockUI = locks;
        popup->get_gameObject()->SetActive(true);
        EXPECT_EQ(Utf8((*popup->text)[0]->get_text()), "To episode 2");
        EXPECT_EQ(Utf8((*popup->text)[1]->get_text()), body);
        EXPECT_EQ(Utf8((*popup->text)[3]->get_text()), "system 25");
    }
}

TEST_F(PopupTest, ATipPlacesItsMarkerByTitleLengthFadesInAndSizesItsBackground)
{
    GameData::DataContainer::localTextDataInfoTableList =
        Table("ID\ttipTitle\ttip\n0\tTwelve chars\tSome tip\n");
    GameStage::GameManager::FONT_TYPE = GameStage::GameManager::FontType::ENG;
    auto* popup = MakePopup(-1);
    // The title "Twelve chars" is exactly 12 characters long, and the marker's x of -96 below
    // belongs to that length, so changing the title means changing the number.
    popup->OnEnableTip(0, 0);
    EXPECT_TRUE(popup->get_gameObject()->get_activeSelf());
    EXPECT_EQ(Utf8((*popup->text)[0]->get_text()), "Twelve chars");
    const VelmoEngine::Vector3 marker = (*popup->image)[4]->get_transform()->get_localPosition();
    EXPECT_EQ(marker.x, -96.0f);
    EXPECT_EQ(marker.y, -15.0f);
    EXPECT_EQ((*popup->text)[1]->get_color().a, 0.0f);
    RunFrames(21);
    EXPECT_EQ((*popup->text)[1]->get_color().a, 1.0f);
    auto* background = nabrix::Cast<VelmoEngine::RectTransform>((*popup->image)[1]->get_transform().Get());
    // The height is built from the text's own preferred height plus fixed amounts, so the check
    // does not depend on how tall the font makes the tip.
    EXPECT_EQ(background->get_sizeDelta().y, 150.0f + (*popup->text)[1]->get_preferredHeight() + 2.0f);
}

TEST_F(PopupTest, AMissingRowIsALoggedErrorOfThatFrame)
{
    GameData::DataContainer::localTextDataInfoTableList = Table("ID\tpopup\n0\tonly one\n");
    auto* popup = MakePopup(6); // rows 100 and 101
    // The table holds a single row, so the lookups run past its end. The exception must end up in
    // the log without closing the popup or stopping the test.
    LogCapture log;
    popup->get_gameObject()->SetActive(true);
    RunFrames(2);
    EXPECT_TRUE(log.Contains("IndexOutOfRangeException")) << log.Text();
    EXPECT_TRUE(popup->get_gameObject()->get_activeSelf());
}

class BubbleTest : public StageScreensTest
{
protected:
    // Each key gets its own row in the order given: the first speaks "bubble 0" and the second
    // "bubble 1".
    GameActors::BubbleManager* MakeBubbles(const std::vector<std::string>& keys)
    {
        auto* bubbles = AddScript<GameActors::BubbleManager>(*MakeGameObject("Bubbles"));
        GameTests::GiveBubbleSlots(bubbles, keys);
        RunFrames(1); // Start takes the tables
        return bubbles;
    }
};

TEST_F(BubbleTest, ASpeakerDrawsFromItsLinesUpToTheFirstMinusOne)
{
    auto* bubbles = MakeBubbles({"kid", "twins"});
    // The tables are edited in place, because the manager has already taken them in the frame that
    // MakeBubbles ran.
    auto* table = GameData::DataContainer::bubbleDataInfoTableList.Get();
    table->get_Item(0)->set_Item(S("text3"), S("1")); // after text2's -1: never drawn
    auto* texts = GameData::DataContainer::localTextDataInfoTableList.Get();
    for (int n = 2; n <= 8; ++n)
    {
        // Line n must point at text row n. The added rows carry no ID, so their position counts:
        // rows 0 and 1 exist already, and appending in order puts "bubble 2" to "bubble 8" at 2 to
        // 8. Skipping or reordering one would shift the rest.
        table->get_Item(1)->set_Item(S("text" + std::to_string(n)), S(std::to_string(n)));
        auto* row = nabrix::New<ZN::Row>();
        row->set_Item(S("bubble"), S("bubble " + std::to_string(n)));
        texts->Add(row);
    }
    std::set<std::string> kid, twins;
    // The seeds are fixed, so every run draws the same lines. With 200 draws from eight lines, the
    // chance that an evenly drawn one never turns up is negligible.
    for (uint32_t seed = 1; seed <= 200; ++seed)
    {
        SeedScriptingRandom(seed);
        bubbles->BubblePop(S("kid"));
        bubbles->BubblePop(S("twins"));
        kid.insert(Utf8(bubbles->bubbleText1->get_text()));
        twins.insert(Utf8(bubbles->bubbleText2->get_text()));
        // Both slots are freed each round so that kid lands in slot 1 and twins in slot 2 again.
        // Otherwise round two would put kid in slot 3 and find no slot for twins.
        bubbles->IsBubbleIn1False();
        bubbles->IsBubbleIn2False();
    }
    EXPECT_EQ(kid, std::set<std::string>{"bubble 0"});
    EXPECT_EQ(twins.size(), 8u) << "all eight lines";
}

TEST_F(BubbleTest, AFourthRequestIsDroppedAndAFreedSlotTakesTheNext)
{
    auto* bubbles = MakeBubbles({"kid", "cop"});
    LogCapture log;
    // The first three requests take slots 1, 2 and 3, so the fourth, for "cop", finds none free.
    for (const char* key : {"kid", "cop", "kid", "cop"})
        bubbles->BubblePop(S(key));
    EXPECT_TRUE(bubbles->isUse1 && bubbles->isUse2 && bubbles->isUse3);
    EXPECT_TRUE(log.Contains("BubblePop dropped")) << log.Text();
    bubbles->IsBubbleIn2False(); // slot 2's out clip ends
    bubbles->BubblePop(S("cop"));
    EXPECT_TRUE(bubbles->isUse2);
    EXPECT_EQ(Utf8(bubbles->bubbleText2->get_text()), "bubble 1");
}

TEST_F(BubbleTest, AnUnknownArtKeyIsRefusedAndItsSlotFreed)
{
    auto* bubbles = MakeBubbles({"kid"});
    LogCapture log;
    // The unknown key is tried both before and after a successful one, because a search that held
    // on to its last match would fail just the second time, by showing kid's line in slot 2.
    bubbles->BubblePop(S("stranger")); // before any match
    EXPECT_FALSE(bubbles->isUse1);
    bubbles->BubblePop(S("kid"));
    bubbles->BubblePop(S("stranger")); // after one
    EXPECT_TRUE(bubbles->isUse1);
    EXPECT_FALSE(bubbles->isUse2) << "the previous speaker's line is not shown again";
    EXPECT_EQ(Utf8(bubbles->bubbleText2->get_text()), "");
    EXPECT_TRUE(log.Contains("no bubble row has the art key \"stranger\"")) << log.Text();
}
} // namespace
} // namespace PauseScreenTests
