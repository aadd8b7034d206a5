// The stage's small presentation parts: the loading cover's spin and fade,
// the stuck hint's side locks and real-time fades, the time scale of the
// move speed, and the checkpoint restart's fade to white.
#include "Game/Stage/StuckManager.h"
#include "Game/Stage/TipInput.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/Audio.h"
#include "Tests/Game/Stage/StageEndTestSupport.h"

namespace StageHintTests
{

namespace
{
using namespace StageTests;
using GameStage::StuckCheck;
using GameStage::StuckManager;
using VelmoEngine::Vector3;

using StageHintTest = StageEndTest;

// The mark turns by frame count, not by time: the frames here last only a millisecond, and it
// still moves ten degrees in each.
TEST_F(StageHintTest, TheLoadingMarkTurnsTenDegreesAFrameAndTheFadeLeavesTheCoverHiddenButOpaque)
{
    cover->PlayLoadingScreen(true);
    EXPECT_TRUE(cover->isLoading);
    EXPECT_TRUE(cover->blackSprite->get_enabled());
    std::vector<int> angles;
    for (int i = 0; i < 37; ++i)
    {
        // The angle is read before the frame runs, so entry i is the angle after i frames. Entry 0
        // is therefore 10, set by PlayLoadingScreen itself; entry 34 is 10 + 340 = 350, and entry
        // 35 wraps round to 0. Rounding absorbs the float error of the Euler angle.
        angles.push_back((int)std::lround(cover->loadingSprite->get_transform()->get_localEulerAngles().z));
        RunFrame(0.001);
    }
    EXPECT_EQ(angles[0], 10);
    EXPECT_EQ(angles[34], 350);
    EXPECT_EQ(angles[35], 0);
    EXPECT_EQ(angles[36], 10);

    // The fade does go by time: after 0.5 s the cover is still drawn at a lowered alpha, and by
    // 1.2 s it has ended. The end switches both sprites off and puts the alpha back to 1.
    cover->PlayLoadingScreen(false);
    RunFrames(5, 0.1);
    EXPECT_TRUE(cover->blackSprite->get_enabled()) << "half way";
    EXPECT_LT(cover->blackSprite->get_color().a, 1.0f);
    RunFrames(7, 0.1);
    EXPECT_FALSE(cover->isLoading);
    EXPECT_FALSE(cover->blackSprite->get_enabled());
    EXPECT_FALSE(cover->loadingSprite->get_enabled());
    EXPECT_EQ(cover->blackSprite->get_color().a, 1.0f);
}

// No frame runs between the call and the checks, so a fade with nothing left to fade has to finish
// inside PlayLoadingScreen(false).
TEST_F(StageHintTest, AFadeOfATransparentCoverHidesItAtOnce)
{
    cover->PlayLoadingScreen(true);
    cover->blackSprite->set_color(VelmoEngine::Color{1.0f, 1.0f, 1.0f, 0.0f});
    cover->PlayLoadingScreen(false);
    EXPECT_FALSE(cover->blackSprite->get_enabled());
    EXPECT_FALSE(cover->isLoading);
}

// Sets up a player at (3, 4) and four free hints parked at x -20. Each hint has a numbered
// animator, so the recorded calls tell which slot was taken.
class StuckHintTest : public StageEndTest
{
protected:
    void SetUp() override
    {
        StageEndTest::SetUp();
        player->audioClips = nabrix::ArrayOf<VelmoEngine::AudioClip*>::New(9);
        player->get_transform()->set_position(Vector3{3.0f, 4.0f, 0.0f});
        stuck = Service<StuckManager>("Stuck");
        stuck->playerTr = player->get_transform();
        stuck->stucks = nabrix::ArrayOf<StuckCheck*>::New(4);
        for (int i = 0; i < 4; ++i)
        {
            VelmoEngine::GameObject* rest = Object("Rest");
            rest->get_transform()->set_position(Vector3{-20.0f, 0.0f, 0.0f});
            VelmoEngine::GameObject* moved = Object("Moved");
            // The hint moves this child, not the resting parent. Both begin at x -20, the place
            // the child must be back at when its fade has ended.
            moved->get_transform()->SetParent(rest->get_transform());
            moved->get_transform()->set_position(Vector3{-20.0f, 0.0f, 0.0f});
            StuckCheck* hint = Service<StuckCheck>("Hint");
            hint->animator = Recorder(("HintAnimator" + std::to_string(i)).c_str());
            hint->sprite = Sprite("HintSprite");
            hint->parentTr = moved->get_transform();
            (*stuck->stucks)[i] = hint;
        }
        RunFrame(); // StuckManager.Start takes the player component
    }

    // Counts the taken hints over all four slots, so a second hint put up by mistake would show
    // whichever slot it took.
    int InUse() const
    {
        int n = 0;
        for (int i = 0; i < 4; ++i)
            n += (*stuck->stucks)[i]->isUse ? 1 : 0;
        return n;
    }

    StuckManager* stuck = nullptr;
};

// Sides 0 and 2 are left and up. From the player at (3, 4) the left hint belongs on tile (2, 4)
// and the up hint on (3, 5), and each side takes the next free slot. The second left call must
// leave no trace, so the animators record two calls, not three.
TEST_F(StuckHintTest, OneHintASideOnTheBlockedTile)
{
    stuck->ShowStuckUI(0);
    stuck->ShowStuckUI(0); // the left hint is up: nothing at all
    stuck->ShowStuckUI(2);
    EXPECT_EQ(InUse(), 2);
    EXPECT_TRUE(stuck->isShowLeft);
    EXPECT_TRUE(stuck->isShowUp);
    const Vector3 left = (*stuck->stucks)[0]->parentTr->get_position();
    const Vector3 up = (*stuck->stucks)[1]->parentTr->get_position();
    EXPECT_EQ(left.x, 2.0f);
    EXPECT_EQ(left.y, 4.0f);
    EXPECT_EQ(left.z, -1.0f);
    EXPECT_EQ(up.x, 3.0f);
    EXPECT_EQ(up.y, 5.0f);
    EXPECT_EQ(StageEndScripts::g_Calls,
              (std::vector<std::string>{"HintAnimator0.SetBool(IsShowStuck, true)",
                                        "HintAnimator1.SetBool(IsShowStuck, true)"}));
}

TEST_F(StuckHintTest, AtTimeScaleTwoTheFadesStillTakeRealTime)
{
    // At this scale 0.2 s of real time counts as 0.4 s of game time. A fade run on game time would
    // already be opaque at the first check, while one on real time ends between 0.2 s and 0.35 s.
    VelmoEngine::Time::set_timeScale(2.0f);
    stuck->ShowStuckUI(3);
    StuckCheck* hint = (*stuck->stucks)[0];
    RunFrames(4, 0.05);
    EXPECT_LT(hint->sprite->get_color().a, 1.0f) << "0.2 s of real time";
    RunFrames(3, 0.05);
    EXPECT_EQ(hint->sprite->get_color().a, 1.0f);

    hint->ShowStuckEnd(); // the hint's animation event
    // 38 frames of 0.05 s make 1.9 s and four more make 2.1 s, so the fade out ends between them.
    // Until then both the side lock and the hint stay taken; afterwards the hint is transparent,
    // parked and free.
    RunFrames(38, 0.05);
    EXPECT_TRUE(stuck->isShowDown) << "1.9 s of real time into the fade";
    EXPECT_TRUE(hint->isUse);
    RunFrames(4, 0.05);
    EXPECT_FALSE(stuck->isShowDown);
    EXPECT_FALSE(hint->isUse);
    EXPECT_EQ(hint->sprite->get_color().a, 0.0f);
    EXPECT_EQ(hint->parentTr->get_position().x, -20.0f);
    stuck->ShowStuckUI(3);
    EXPECT_TRUE(hint->isUse) << "the side takes a new hint";
}

TEST(TimeScale, TheMoveSpeedInWholeTenthsAndNeverBelowOne)
{
    // The speed is divided by ten and the fraction dropped: 35 gives 3 and 19 gives 1. Speeds 0 to
    // 9 would give 0, which would stop game time, so they are raised to 1.
    const std::pair<int, float> cases[] = {{0, 1.0f},  {9, 1.0f},  {10, 1.0f}, {15, 1.0f},
                                           {19, 1.0f}, {20, 2.0f}, {35, 3.0f}};
    for (const auto& [speed, scale] : cases)
        EXPECT_EQ(GameStage::TimeScaleManager::ScaleOfMoveSpeed(speed), scale) << speed;
}

TEST_F(StageHintTest, TheCheckPointRestartFadesToWhiteInTwentyFramesWhateverTheFrameTime)
{
    // The fade object starts inactive, so the later IsActive check proves that CheckPoint switched
    // it on.
    Velmo::GameObject* fade = MakeGameObject("Fade", false);
    auto image = Managed(fade)->AddComponent(VelmoEngine::TypeOf<VelmoEngine::UI::Image>());
    stage->fadeObject = Managed(fade);
    stage->fadeImage = nabrix::As<VelmoEngine::UI::Image>(image.Get());
    ASSERT_NE(stage->fadeImage.Get(), nullptr);
    VelmoEngine::Time::set_timeScale(2.0f);
    stage->CheckPoint();
    EXPECT_EQ(VelmoEngine::Time::get_timeScale(), 1.0f);
    EXPECT_TRUE(fade->IsActive());
    EXPECT_EQ(Events(), std::vector<std::string>{"Stage:Fail:Pause:CheckPoint:7 1"});
    // The first step is taken at the press, one more each frame.
    const double frames[] = {0.5, 0.001, 0.02, 0.3, 0.01};
    // These 18 frames last about 3 s in all and differ widely in length, yet with the step at the
    // press they must give just 19 steps.
    for (int i = 0; i < 18; ++i)
        RunFrame(frames[i % 5]);
    EXPECT_LT(stage->fadeImage->get_color().a, 1.0f) << "19 steps";
    RunFrame(0.02);
    // The test is for at least 1, since float steps need not land on 1 exactly.
    EXPECT_GE(stage->fadeImage->get_color().a, 1.0f) << "20 steps";
}
} // namespace
} // namespace StageHintTests
