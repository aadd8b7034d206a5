// The modal screens' list and the clip player on the real-time clock.
#include "Game/Screens/ClearModal.h"
#include "Game/Screens/IndependentAnimationPlay.h"
#include "Game/Screens/PauseModal.h"
#include "Managed/VelmoEngine/Object.h"
#include "Tests/Game/Screens/StageScreensTestSupport.h"

namespace ModalTests
{

namespace
{
using namespace ScreensTests;
using GameScreens::IndependentAnimationPlay;

using ModalTest = StageScreensTest;

// At a time scale of 0 the game clock stands still, so a clip that still reaches its end must be
// measured in real time. The host serves as the script that runs the coroutine.
TEST_F(ModalTest, AClipPlayedOnTheRealClockEndsAfterItsLengthWhileGameTimeStands)
{
    VelmoEngine::Animation* animation = Clips("Button", {{"ButtonScaleUp", 0.5f}});
    auto* host = AddScript<GameScreens::Modal>(*MakeGameObject("Host"));
    auto* player = nabrix::New<IndependentAnimationPlay>();
    VelmoEngine::Time::set_timeScale(0.0f);
    const float gameTime = VelmoEngine::Time::get_time();
    host->StartCoroutine(player->Play(animation, S("ButtonScaleUp"), false, nullptr));
    // StartCoroutine runs Play up to its first wait, so the starting state can be read before a
    // frame has passed.
    EXPECT_TRUE(player->isPlaying);
    EXPECT_EQ(player->progressTime, 0.0f) << "the first sample is the clip's first frame";
    EXPECT_EQ(player->lastTime, 0.5f);
    // Four frames of 0.1 s come to about 0.4 s, short of the 0.5 s clip, and two more pass its
    // end. Progress may overshoot by up to one frame, hence the upper bound of 0.65.
    RunFrames(4, 0.1);
    EXPECT_TRUE(player->isPlaying) << player->progressTime;
    RunFrames(2, 0.1);
    EXPECT_FALSE(player->isPlaying);
    EXPECT_GE(player->progressTime, 0.5f);
    EXPECT_LT(player->progressTime, 0.65f);
    EXPECT_EQ(VelmoEngine::Time::get_time(), gameTime);
}

TEST_F(ModalTest, ALoopingClipStartsOverAndKeepsPlaying)
{
    VelmoEngine::Animation* animation = Clips("Spinner", {{"Spin", 0.3f, true}});
    auto* host = AddScript<GameScreens::Modal>(*MakeGameObject("Host"));
    auto* player = nabrix::New<IndependentAnimationPlay>();
    host->StartCoroutine(player->Play(animation, S("Spin"), false, nullptr));
    // Five frames of 0.1 s make 0.5 s, more than one pass of 0.3 s, so progress below 0.3 shows
    // that it wrapped.
    RunFrames(5, 0.1);
    EXPECT_TRUE(player->isPlaying);
    EXPECT_LT(player->progressTime, 0.3f) << "progress starts over after a pass";
}

TEST_F(ModalTest, APlayerThatNeverPlayedReadsAsLongFinishedAndUnderGameTimeItIsLeftAlone)
{
    auto* player = nabrix::New<IndependentAnimationPlay>();
    EXPECT_FALSE(player->isPlaying);
    EXPECT_EQ(player->progressTime, 99.0f);
    EXPECT_EQ(player->lastTime, 0.0f);
    player->Init();
    EXPECT_EQ(player->progressTime, 0.0f);
    EXPECT_EQ(player->lastTime, 0.0f);

    VelmoEngine::Animation* animation = Clips("Button", {{"ButtonScaleUp", 0.5f}});
    auto* host = AddScript<GameScreens::Modal>(*MakeGameObject("Host"));
    // With true as the third argument, Play starts the clip on the Animation but tracks nothing:
    // isPlaying and lastTime keep the values they had.
    host->StartCoroutine(player->Play(animation, S("ButtonScaleUp"), true, nullptr));
    EXPECT_FALSE(player->isPlaying);
    EXPECT_EQ(player->lastTime, 0.0f);
    EXPECT_TRUE(animation->IsPlaying(S("ButtonScaleUp")));
}

TEST_F(ModalTest, APauseScreenIsListedWhileItExistsAndAResultScreenNever)
{
    // The empty list must be in place before the scripts are added, because the pause screen
    // enters itself without a frame being run.
    GameStage::GameManager::popupList = nabrix::New<System::Collections::Generic::List<System::Object*>>();
    auto* pause = AddScript<GameScreens::PauseModal>(*MakeGameObject("Pause"));
    AddScript<GameScreens::ClearModal>(*MakeGameObject("Result"));
    ASSERT_EQ(GameStage::GameManager::popupList->get_Count(), 1);
    EXPECT_EQ(GameStage::GameManager::popupList->get_Item(0), pause);
    // DestroyImmediate takes effect within the call, so the removal can be checked without running
    // a frame.
    VelmoEngine::Object::DestroyImmediate(pause->get_gameObject());
    EXPECT_EQ(GameStage::GameManager::popupList->get_Count(), 0);
}
} // namespace
} // namespace ModalTests
