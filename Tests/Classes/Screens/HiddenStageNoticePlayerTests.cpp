// The hidden-stage notice over a stage's result, in the whole player on the
// shipped data: a first launch plays stage 1 to three stars, and its result
// is told it ends stage 10, the player's furthest, so it opens the notice as
// its stars have landed. The notice holds the screen: a tap on the result's
// NextStage button beside it does nothing; its OK closes it, and NextStage
// then leaves the stage.
#include "Game/Data/UserData.h"
#include "Game/Screens/ClearModal.h"
#include "Game/Stage/GameManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Button.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Time.h"
#include "Tests/Classes/Screens/ScreensPlayerTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace HiddenStageNoticePlayerTests
{

namespace HiddenStageNoticePlayer
{
// Frames of the replay: stage 1's spot and the ready popup's start once
// the new player's marker has walked to it, stage 1's swipes, one a second,
// then NextStage with the notice up, the notice's OK and NextStage again.
constexpr long kSpotTap = 1040, kStartTap = 1080, kFirstSwipe = 1340, kSwipeEvery = 60;
constexpr int kSwipes = 11;
constexpr long kNextUnderNotice = 2200, kOkTap = 2240, kNextTap = 2280, kLastFrame = 2300;

struct Seen
{
    bool tutorialClosed = false;
    int noticeShownAt = 0, noticeClosedAt = 0, buttonsUpAt = 0, nextFadeAt = 0;
};
Seen g_Seen;

using GameScreens::ClearModal;
using GameStage::StageManager;

struct Observer : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Observer);

    void Start() { VelmoEngine::Object::DontDestroyOnLoad(get_gameObject()); }

    void Update()
    {
        const int frame = VelmoEngine::Time::get_frameCount();
        if (ZN::Utf8(VelmoEngine::Application::get_loadedLevelName()) != "Stage")
            return;
        StageManager* m = StageManager::instance.Get();
        if (m == nullptr || m->playerManager.Get() == nullptr)
            return;
        if (!g_Seen.tutorialClosed && VelmoEngine::Object::op_Implicit(m->tutorial.Get()) &&
            m->tutorial->get_activeSelf())
        {
            VelmoEngine::GameObject* next = VelmoEngine::GameObject::Find(ZN::Str("Tutorial Next")).Get();
            if (next != nullptr)
            {
                nabrix::Checked(next->GetComponent<VelmoEngine::UI::Button>().Get())->get_onClick()->Invoke();
                g_Seen.tutorialClosed = true;
            }
        }
        auto* result = nabrix::As<ClearModal>(m->clearModal.Get());
        if (result == nullptr || !result->get_gameObject()->get_activeSelf() || !result->bClear)
            return;
        // Stage 10 cleared, the player's furthest: the clear tells of the
        // hidden stage.
        GameData::UserData::lastStage = 10;
        GameStage::GameManager::selectedStageNumber = 10;
        const bool shown = nabrix::Checked(result->hiddenStagePopup.Get())->get_activeSelf();
        if (shown && g_Seen.noticeShownAt == 0)
            g_Seen.noticeShownAt = frame;
        if (!shown && g_Seen.noticeShownAt != 0 && g_Seen.noticeClosedAt == 0)
            g_Seen.noticeClosedAt = frame;
        if (g_Seen.noticeShownAt != 0 && g_Seen.buttonsUpAt == 0 && !result->bButtonAnimationPlaying)
            g_Seen.buttonsUpAt = frame;
        if (result->bNextFade && g_Seen.nextFadeAt == 0)
            g_Seen.nextFadeAt = frame;
    }
};
} // namespace HiddenStageNoticePlayer

NABRIX_DEFINE_CLASS(HiddenStageNoticePlayer::Observer, VelmoEngine::ScriptBehaviour, "Game",
                    "HiddenStageNoticePlayerTests", "Observer")
{
    b.Method<&HiddenStageNoticePlayer::Observer::Start>("Start");
    b.Method<&HiddenStageNoticePlayer::Observer::Update>("Update");
}

namespace
{
using namespace HiddenStageNoticePlayer;

void LoadGameAndObserver()
{
    ScreensPlayerTest::LoadGameWithObserver("HiddenStageNoticePlayerTests");
}

// Touches in points of the 667 x 375 screen: the first launch's taps (the
// title, the prologue's pages, stage 1's spot and the ready popup's start),
// stage 1's way out (straight up column 3), then the result's NextStage
// (right of the notice), the notice's OK (under its text) and NextStage.
std::string Replay()
{
    std::string replay;
    auto tap = [&](long frame, int x, int y) { replay += ScreensPlayerTest::Tap(frame, x, y); };
    replay += ScreensPlayerTest::FirstLaunchTaps();
    tap(kSpotTap, 243, 350);
    tap(kStartTap, 392, 305);
    replay += ScreensPlayerTest::SwipesUp(kFirstSwipe, kSwipes, kSwipeEvery, 333, 220, 35);
    tap(kNextUnderNotice, 433, 327);
    tap(kOkTap, 333, 237);
    tap(kNextTap, 433, 327);
    return replay;
}

class HiddenStageNoticePlayerTest : public ScreensPlayerTest::Fixture
{
protected:
    HiddenStageNoticePlayerTest() : Fixture(&LoadGameAndObserver, ScreensPlayerTest::kResetLaunch) {}

    void ResetOwn() override { g_Seen = Seen{}; }
};

TEST_F(HiddenStageNoticePlayerTest, TheNoticeHoldsTheResultsButtonsUntilItsOkClosesIt)
{
    UseReplay(Replay());
    Host().SetFrameLimit(kLastFrame);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception\n")) << log.Text();

    ASSERT_NE(g_Seen.noticeShownAt, 0) << log.Text();
    ASSERT_NE(g_Seen.buttonsUpAt, 0);
    EXPECT_LT(g_Seen.buttonsUpAt, kNextUnderNotice) << "the result's buttons were up under the notice";
    // The tap on NextStage under the notice did not leave the stage; the
    // notice stayed until its OK.
    EXPECT_GT(g_Seen.noticeClosedAt, kOkTap);
    EXPECT_LT(g_Seen.noticeClosedAt, kOkTap + 5);
    EXPECT_GT(g_Seen.nextFadeAt, kNextTap) << "NextStage went through only after the notice closed";
    EXPECT_LT(g_Seen.nextFadeAt, kNextTap + 5);
}
} // namespace
} // namespace HiddenStageNoticePlayerTests
