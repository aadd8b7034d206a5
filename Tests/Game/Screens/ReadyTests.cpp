// The ready popup: what starting a stage writes to the progress record,
// the start refused once its fade runs, and the fades' limits.
#include "Game/Screens/Ready.h"
#include "Game/Stage/CheckPointManager.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine.UI/RawImage.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Tests/Game/Screens/ScreensTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace ReadyTests
{

namespace
{
using namespace ScreensTests;
using GameData::UserData;
using GameScreens::Ready;

class ReadyTest : public ScreensTest
{
protected:
    // The popup as the map holds it: hidden, with its pictures and 8 texts.
    Ready* MakePopup()
    {
        Velmo::GameObject* go = MakeGameObject("Ready", false);
        Ready* ready = AddScript<Ready>(*go);
        ready->frontBG = UI<VelmoEngine::UI::Image>("Cover", false);
        ready->bg = UI<VelmoEngine::UI::Image>("Dim");
        auto* images = nabrix::ArrayOf<VelmoEngine::UI::Image*>::New(2);
        for (int32_t i = 0; i < 2; ++i)
            (*images)[i] = UI<VelmoEngine::UI::Image>("Picture");
        ready->ImageObjects = images;
        auto* texts = nabrix::ArrayOf<VelmoEngine::UI::Text*>::New(8);
        for (int32_t i = 0; i < 8; ++i)
            (*texts)[i] = UI<VelmoEngine::UI::Text>("Text");
        ready->TextObjects = texts;
        ready->rawImage = UI<VelmoEngine::UI::RawImage>("Raw");
        ready->startText = (*texts)[7];
        ready->title = (*texts)[0];
        return ready;
    }
};

TEST_F(ReadyTest, StartingAStageMovesTheProgressRecordAsItsKindSays)
{
    struct Case
    {
        int stage, lastStage, lastWithoutHidden;
        int currentStage, newLastStage, newLastWithoutHidden, episode;
    };
    const Case cases[] = {
        // A replay of an older stage changes only the current stage.
        {7, 12, 12, 7, 12, 12, 1},
        // A hidden stage raises the last stage but not the last normal one.
        {20003, 12, 12, 20003, 20003, 12, 2},
        {20003, 30000, 12, 20003, 30000, 12, 2},
        // Stages of 100 and more are in episode 2 onwards.
        {150, 12, 12, 150, 150, 150, 2},
        {13, 12, 12, 13, 13, 13, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stage);
        Reset();
        UserData::lastStage = c.lastStage;
        UserData::lastStageWithoutHidden = c.lastWithoutHidden;
        GameStage::CheckPointManager::existCheckPoint = true;
        Ready* ready = MakePopup();
        ready->stageID = S(std::to_string(c.stage));
        ready->StartGame();
        EXPECT_EQ(UserData::currentStage, c.currentStage);
        EXPECT_EQ(UserData::lastStage, c.newLastStage);
        EXPECT_EQ(UserData::lastStageWithoutHidden, c.newLastWithoutHidden);
        EXPECT_EQ(UserData::currentEpisode, c.episode);
        EXPECT_EQ(GameStage::GameManager::selectedStageNumber, c.stage);
        EXPECT_EQ(GameStage::GameManager::selectedEpisodeNumber, c.episode);
        EXPECT_FALSE(GameStage::CheckPointManager::existCheckPoint);
        EXPECT_TRUE(GameStage::CheckPointManager::resetCheckPoint);
        ASSERT_EQ(ServicesRecorder::CallsOf("GameAnalytics").size(), 1u);
        EXPECT_EQ(ServicesRecorder::CallsOf("GameAnalytics")[0].arguments,
                  (std::vector<std::string>{"Stage:Start", std::to_string(c.stage)}));
    }
}

TEST_F(ReadyTest, ASecondTapDuringTheStartFadeCountsNoSecondPlay)
{
    GameData::DataContainer::missionDataInfoTableList = Table("stageID\tstageTitle\n3\t2\n");
    Ready* ready = MakePopup();
    ready->stageID = S("3");
    ready->get_gameObject()->SetActive(true);
    RunFrames(21);
    ready->StartGame();
    RunFrames(5);
    ready->StartGame();
    ready->OnClickCancle();
    EXPECT_EQ(GameStage::GameManager::gamePlayNumber, 1);
    EXPECT_EQ(GameStage::GameManager::loadedSceneList->get_Count(), 1);
    EXPECT_EQ(ServicesRecorder::CallsOf("GameAnalytics").size(), 1u);
    EXPECT_FALSE(ready->bFadeOut);
    // The white cover rises 0.03 a frame from the tap.
    EXPECT_TRUE(ready->frontBG->get_gameObject()->get_activeSelf());
    EXPECT_FLOAT_EQ(ready->frontBG->get_color().a, 0.12f);
}

TEST_F(ReadyTest, AStageIdThatIsNoNumberStopsTheStartWithNothingWritten)
{
    Ready* ready = MakePopup();
    ready->stageID = S("7a");
    EXPECT_EQ(GameTests::Raised([&] { ready->StartGame(); }), "FormatException");
    EXPECT_EQ(UserData::currentStage, 0);
    EXPECT_EQ(GameStage::GameManager::gamePlayNumber, 0);
    EXPECT_TRUE(ServicesRecorder::Calls().empty());
}

TEST_F(ReadyTest, ThePopupFadesInOverTwentyFramesWithItsBackgroundAtMostAQuarterOpaque)
{
    GameData::DataContainer::missionDataInfoTableList = Table("stageID\tstageTitle\n7\t3\n7\t5\n8\t6\n");
    Ready* ready = MakePopup();
    ready->stageID = S("7");
    ready->get_gameObject()->SetActive(true);
    // The last mission row of the stage names the title's text row.
    EXPECT_EQ(Utf8(ready->title->get_text()), "stageTitle 5");
    EXPECT_EQ(Utf8(ready->startText->get_text()), "system 24");
    EXPECT_EQ(ready->bg->get_color().a, 0.0f);
    float highest = 0;
    int frames = 0;
    while (ready->bFadeIn && frames < 100)
    {
        RunFrame();
        highest = std::max(highest, ready->bg->get_color().a);
        ++frames;
    }
    EXPECT_EQ(frames, 21);
    EXPECT_LE(highest, 0.28f);
    EXPECT_FLOAT_EQ(ready->bg->get_color().a, 0.28f);
    EXPECT_EQ((*ready->TextObjects)[7]->get_color().a, 1.0f);

    // Cancel fades it out and hides it; a second cancel or a start during
    // the fade-out does nothing.
    ready->OnClickCancle();
    RunFrame();
    const float during = ready->fFadeOut;
    ready->OnClickCancle();
    ready->StartGame();
    EXPECT_EQ(ready->fFadeOut, during);
    EXPECT_EQ(GameStage::GameManager::gamePlayNumber, 0);
    RunFrames(25);
    EXPECT_FALSE(ready->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(ready->rawImage->get_gameObject()->get_activeSelf());
}
} // namespace
} // namespace ReadyTests
