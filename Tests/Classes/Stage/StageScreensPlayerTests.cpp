// The stage's screens in the whole player, on the shipped stage 5: replayed
// swipes reach the checkpoint, the test's GameOver(DieType.Elec) loses the
// stage, the result screen shows its tip and its three buttons, its
// CheckPoint button restarts the stage, then the pause button stops it
// under the pause screen and the resume button gives it back. Buttons are
// pressed through their click events (as a tap ends), so the run does not
// depend on where the screen lays them out.
#include "Game/Data/BaseTables.h"
#include "Game/Data/LocalText.h"
#include "Game/Data/UserData.h"
#include "Game/Screens/ClearModal.h"
#include "Game/Screens/PauseModal.h"
#include "Game/Stage/CheckPointManager.h"
#include "Game/Stage/GameManager.h"
#include "Game/Stage/LoadingManager.h"
#include "Game/Stage/PlayerManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Button.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Platform/Host/PlatformHost.h"
#include "Platform/Services/ServicesRecorder.h"
#include "Runtime/Core/ScriptingRandom.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Tests/Classes/BuiltGamePlayerTestFixture.h"
#include "Tests/Classes/Screens/ScreensPlayerTestSupport.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace StageScreensPlayer
{
struct Frame
{
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
};

// The defaults are values the test rejects, so a phase that is never reached shows up as a
// failure: a time scale of -1 is neither the paused 0 nor the resumed 1.
struct Seen
{
    bool failShown = false;
    std::string tip;
    int buttonsShown = 0;
    bool restarted = false;
    bool paused = false;
    float pausedTimeScale = -1;
    bool pausedBlocksTouches = false;
    bool resumed = false;
    float resumedTimeScale = -1;
    bool touchesBack = false;
    int checkPointEvents = 0;
    std::string checkPointEvent;
    Frame failScreen, pauseScreen;
};
Seen g_ScreensSeen;

// Copies the frame drawn last, as the host goes on to draw others. The update before must have
// called DrawThisFrame, or the picture is not the one of that moment.
void Keep(Frame& frame)
{
    const PlatformHost& host = *PlatformHost::Current();
    frame.pixels = host.LastFrame();
    frame.width = host.LastFrameWidth();
    frame.height = host.LastFrameHeight();
}

void Click(VelmoEngine::GameObject* button)
{
    nabrix::Checked(nabrix::Checked(button)->GetComponent<VelmoEngine::UI::Button>().Get())
        ->get_onClick()
        ->Invoke();
}

using GameStage::CheckPointManager;
using GameStage::StageManager;

// Walks through the test one phase at a time: 0 waits for the checkpoint and loses the stage, 1
// records the fail screen and clicks its checkpoint button, 2 waits for the new stage and pauses
// it, 3 records the pause and resumes, 4 records the running stage, and 5 rests. Each phase acts
// once and then moves on, so a condition that never comes true holds the script where it is.
struct StageScreensBoot : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(StageScreensBoot);
    int32_t phase;
    // Counts updates within a phase and goes back to 0 when phases 1, 2 and 3 hand over, since the
    // next one compares it with exact numbers.
    int32_t wait;
    nabrix::Ref<StageManager> firstStage;

    void Start()
    {
        ScreensPlayerTest::OpenStageAfresh(get_gameObject(), 5, 20261218u,
                                           ScreensPlayerTest::AsCurrentStage::Yes);
    }

    void Update()
    {
        StageManager* m = StageManager::instance.Get();
        // Between two stages there may be no manager or no player yet; the phase and its count
        // stand still until both exist.
        if (m == nullptr || m->playerManager.Get() == nullptr)
            return;
        auto* result = nabrix::As<GameScreens::ClearModal>(m->clearModal.Get());
        switch (phase)
        {
        case 0:
            if (CheckPointManager::existCheckPoint)
            {
                m->GameOver(StageManager::DieType::Elec);
                phase = 1;
            }
            break;
        case 1:
            // The presentation has ended: the buttons are up.
            if (m->isGameOver && result->bSetClearImage && !result->bBlackEffecting &&
                !result->bButtonAnimationPlaying)
            {
                g_ScreensSeen.failShown = result->failImage->get_activeSelf();
                g_ScreensSeen.tip = ZN::Utf8(result->tip->get_text());
                // This block runs in 200 updates, so the count starts from 0 each time; otherwise
                // three buttons would add up to 600. The values of the last update are the ones
                // that stay.
                g_ScreensSeen.buttonsShown = 0;
                for (int32_t i = 0; i < 4; ++i)
                    g_ScreensSeen.buttonsShown +=
                        (*result->buttonAnimation)[i]->get_gameObject()->get_activeSelf();
                // The only increment in this phase: update 199 asks for the drawing, and update
                // 200 reads back the finished frame.
                if (++wait == 199) // the frame read back next is drawn
                    DrawThisFrame();
                if (wait == 200) // the caption has faded in
                {
                    Keep(g_ScreensSeen.failScreen);
                    // Remembered before the click, because phase 2 knows the restarted stage by
                    // its manager being a different object.
                    firstStage = m;
                    Click((*result->buttonAnimation)[3]->get_gameObject());
                    phase = 2;
                    wait = 0;
                }
            }
            break;
        case 2:
        {
            if (m == firstStage.Get())
                break;
            auto* cover = nabrix::As<GameStage::LoadingManager>(m->loadingManager.Get());
            // The increment stands last, so only updates with the loading cover gone and no popup
            // open are counted; the pause button is clicked in the 31st of them.
            if (cover != nullptr && !cover->isLoading && !m->isShowPopup && ++wait > 30)
            {
                g_ScreensSeen.restarted = true;
                Click(m->pauseButton);
                phase = 3;
                wait = 0;
            }
            break;
        }
        case 3:
            // The wait is in updates, not in game time, so it also runs out while the pause holds
            // the time scale at 0.
            if (++wait == 39) // the frame read back next is drawn
                DrawThisFrame();
            if (wait == 40)
            {
                auto* pause =
                    nabrix::Checked(m->pauseButton->GetComponent<GameScreens::ZombieUIButtonPause>().Get())
                        ->modalPrefab.Get();
                g_ScreensSeen.paused = pause->isPaused && pause->get_gameObject()->get_activeSelf();
                g_ScreensSeen.pausedTimeScale = VelmoEngine::Time::get_timeScale();
                g_ScreensSeen.pausedBlocksTouches = m->isShowPopup;
                Keep(g_ScreensSeen.pauseScreen);
                Click(pause->resumeButton);
                phase = 4;
                wait = 0;
            }
            break;
        case 4:
            if (++wait == 30)
            {
                auto* pause =
                    m->pauseButton->GetComponent<GameScreens::ZombieUIButtonPause>()->modalPrefab.Get();
                g_ScreensSeen.resumed = !pause->isPaused && !pause->get_gameObject()->get_activeSelf();
                g_ScreensSeen.resumedTimeScale = VelmoEngine::Time::get_timeScale();
                g_ScreensSeen.touchesBack = !m->isShowPopup;
                // Looks through the recorded calls once the stage has resumed. The rfind from
                // position 0 is a test for the prefix, so an event that has this text further in
                // does not count. The last match is kept for the failure message.
                for (const ServiceCall& call : ServicesRecorder::CallsOf("GameAnalytics"))
                    if (!call.arguments.empty() && call.arguments[0].rfind("Stage:Fail:CheckPoint:", 0) == 0)
                    {
                        g_ScreensSeen.checkPointEvents += 1;
                        g_ScreensSeen.checkPointEvent = call.arguments[0];
                    }
                phase = 5;
            }
            break;
        default:
            break;
        }
    }
};
} // namespace StageScreensPlayer

// LoadScreensBootLevel finds the script by this namespace and class name, so the strings have to
// change together.
NABRIX_DEFINE_CLASS(StageScreensPlayer::StageScreensBoot, VelmoEngine::ScriptBehaviour, "Game",
                    "StageScreensPlayerTests", "StageScreensBoot")
{
    b.Field<&StageScreensPlayer::StageScreensBoot::phase>("phase");
    b.Field<&StageScreensPlayer::StageScreensBoot::wait>("wait");
    b.Field<&StageScreensPlayer::StageScreensBoot::firstStage>("firstStage");
    b.Method<&StageScreensPlayer::StageScreensBoot::Start>("Start");
    b.Method<&StageScreensPlayer::StageScreensBoot::Update>("Update");
}

namespace
{
using StageScreensPlayer::g_ScreensSeen;

void LoadScreensBootLevel()
{
    LoadBootObjectWithScript("StageScreensPlayerTests", "StageScreensBoot");
}

class StageScreensPlayerTest : public BuiltGamePlayerTest
{
protected:
    // The base fixture is set up first, then the boot level and the stepped clock are put in
    // place. The results are cleared because they are global and would carry over from an earlier
    // test.
    void SetUp() override
    {
        BuiltGamePlayerTest::SetUp();
        GetPlayerServices().loadFirstLevel = &LoadScreensBootLevel;
        TimeManager::SetClockOverrideForTesting(&SteppedHostClock);
        g_ScreensSeen = StageScreensPlayer::Seen{};
    }

    // Undoes the clock and the game's statics before the base fixture goes down.
    void TearDown() override
    {
        TimeManager::SetClockOverrideForTesting(nullptr);
        ScreensPlayerTest::ResetGameStatics(ScreensPlayerTest::kResetCheckPoint);
        BuiltGamePlayerTest::TearDown();
    }
};

TEST_F(StageScreensPlayerTest, ALossRestartsFromTheCheckPointButtonThenThePauseStopsAndResumesTheStage)
{
    LogCapture log;
    UseReplay(ScreensPlayerTest::SwipesUp(420, 4, 50, 187, 420));
    // The fixed waits alone take 200 + 31 + 40 + 30 = 301 updates, on top of the swipes, the loss
    // and the restart. A longer wait in a phase may need a higher limit, or the later results keep
    // their defaults.
    Host().SetFrameLimit(1500);
    // Keep reads the host's last frame, so capturing has to be on for the whole run.
    Host().SetCaptureFrames(true);
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception")) << log.Text();

    EXPECT_TRUE(g_ScreensSeen.failShown);
    EXPECT_FALSE(g_ScreensSeen.tip.empty()) << "an after-checkpoint tip";
    EXPECT_EQ(g_ScreensSeen.buttonsShown, 3) << "retry, menu and checkpoint";
    // The pause and resume results below mean nothing without a restarted stage, so the test stops
    // here.
    ASSERT_TRUE(g_ScreensSeen.restarted) << log.Text();
    EXPECT_TRUE(g_ScreensSeen.paused);
    EXPECT_EQ(g_ScreensSeen.pausedTimeScale, 0.0f);
    EXPECT_TRUE(g_ScreensSeen.pausedBlocksTouches);
    EXPECT_TRUE(g_ScreensSeen.resumed);
    EXPECT_EQ(g_ScreensSeen.resumedTimeScale, 1.0f);
    EXPECT_TRUE(g_ScreensSeen.touchesBack);
    EXPECT_EQ(g_ScreensSeen.checkPointEvents, 1) << g_ScreensSeen.checkPointEvent;
    // The pairs hold pointers, which spares a copy of each frame's pixels.
    for (const auto& [kept, reference] : {std::pair{&g_ScreensSeen.failScreen, "Stage/fail-screen-tip.png"},
                                          {&g_ScreensSeen.pauseScreen, "Stage/pause-screen.png"}})
    {
        // The comparison gets a bare pointer and the two sizes, so the buffer must hold four bytes
        // for each pixel before it is handed over.
        ASSERT_GE(kept->pixels.size(), size_t(kept->width) * size_t(kept->height) * 4) << reference;
        EXPECT_TRUE(MatchesReferenceImage(reference, kept->pixels.data(), kept->width, kept->height, 8));
    }
}
} // namespace
