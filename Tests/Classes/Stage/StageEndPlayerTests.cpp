// The end of a stage in the whole player, on the shipped stage without
// zombies: replayed swipes walk the player to the goal and win it (the
// clear record stored, the next stage enabled, the result screen in clear
// mode); another run walks to the checkpoint, dies by the test's call of
// GameOver(DieType.Elec), restarts through StageManager.CheckPoint and
// finds the snapshot restored. The clock steps one refresh a frame and the
// scripts' generator is seeded, so each run repeats exactly.
#include "Game/Data/BaseTables.h"
#include "Game/Data/DataIOManager.h"
#include "Game/Data/LocalText.h"
#include "Game/Data/UserData.h"
#include "Game/Screens/ClearModal.h"
#include "Game/Stage/CheckPointArea.h"
#include "Game/Stage/CheckPointManager.h"
#include "Game/Stage/GameManager.h"
#include "Game/Stage/LoadingManager.h"
#include "Game/Stage/PlayerManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/Stage/TouchManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/RectTransform.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Platform/Host/PlatformHost.h"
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

namespace StageEndPlayer
{
enum class Mode
{
    Win,
    CheckPoint,
};
Mode g_Mode = Mode::Win;

// What the runs saw.
struct Seen
{
    bool won = false;
    bool clearMode = false;
    std::string clearRecord;
    bool snapshot = false;
    float snapshotX = 0, snapshotY = 0;
    bool failMode = false;
    // The fail screen's tip: its text, its rect's width and the width of
    // its line in the font.
    std::string tip;
    float tipWidth = 0, tipLine = 0;
    bool restarted = false;
    bool restored = false;
    float restoredX = 0, restoredY = 0;
    bool markerCheckedIn = false;
    long frame = 0;
};
Seen g_EndSeen;

// Frames kept on the way: the stage standing after its opening, and the
// first frame of the first step past half way.
constexpr long kStartFrame = 400;
struct Frame
{
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
};
Frame g_Start, g_MidStep;

void Keep(Frame& frame)
{
    const PlatformHost& host = *PlatformHost::Current();
    frame.pixels = host.LastFrame();
    frame.width = host.LastFrameWidth();
    frame.height = host.LastFrameHeight();
}

using GameStage::CheckPointManager;
using GameStage::StageManager;

struct StageEndBoot : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(StageEndBoot);
    int32_t phase;
    int32_t updates;
    nabrix::Ref<StageManager> firstStage;

    void Start() { ScreensPlayerTest::OpenStageAfresh(get_gameObject(), 5, 20261218u); }

    // The result screen was opened: its cover phase runs or the result shows.
    static bool ResultOpened(GameScreens::ClearModal* modal)
    {
        return modal->bWhiteEffecting || modal->bBlackEffecting || modal->bSetClearImage;
    }

    static GameScreens::ClearModal* Result(StageManager* m)
    {
        return nabrix::As<GameScreens::ClearModal>(m->clearModal.Get());
    }

    void Update()
    {
        StageManager* m = StageManager::instance.Get();
        if (m == nullptr || m->playerManager.Get() == nullptr)
            return;
        const VelmoEngine::Vector3 at = m->playerManager->get_transform()->get_position();
        if (g_Mode == Mode::Win)
        {
            if (++updates == kStartFrame - 1) // the frame read back next is drawn
                DrawThisFrame();
            if (updates == kStartFrame)
                Keep(g_Start);
            // The first step past half way is kept as it comes, so every
            // frame is drawn until then.
            if (g_MidStep.pixels.empty())
                DrawThisFrame();
            if (g_MidStep.pixels.empty() && at.y >= 0.5f && at.y < 1.0f)
                Keep(g_MidStep);
            if (!g_EndSeen.won && m->isGameClear)
            {
                g_EndSeen.won = true;
                g_EndSeen.clearMode = ResultOpened(Result(m)) && Result(m)->bClear;
                g_EndSeen.clearRecord =
                    ZN::Utf8(GameData::DataIOManager::LoadCSVFromStorage(ZN::Str("StageClearData")));
            }
            return;
        }
        switch (phase)
        {
        case 0:
            if (CheckPointManager::existCheckPoint)
            {
                g_EndSeen.snapshot = true;
                g_EndSeen.snapshotX = at.x;
                g_EndSeen.snapshotY = at.y;
                m->GameOver(StageManager::DieType::Elec);
                phase = 1;
            }
            break;
        case 1:
            if (m->isGameOver)
            {
                g_EndSeen.failMode = ResultOpened(Result(m)) && !Result(m)->bClear;
                if (VelmoEngine::UI::Text* tip = Result(m)->tip.Get())
                {
                    g_EndSeen.tip = ZN::Utf8(tip->get_text());
                    auto* rect = nabrix::Cast<VelmoEngine::RectTransform>(tip->get_transform().Get());
                    g_EndSeen.tipWidth = rect->get_sizeDelta().x;
                    g_EndSeen.tipLine = tip->get_preferredWidth();
                }
                firstStage = m;
                m->CheckPoint(); // the fail screen's restart button
                phase = 2;
            }
            break;
        case 2:
        {
            if (m == firstStage.Get())
                break;
            g_EndSeen.restarted = true;
            auto* cover = nabrix::As<GameStage::LoadingManager>(m->loadingManager.Get());
            if (at.y > 0.0f && cover != nullptr && !cover->isLoading)
            {
                g_EndSeen.restored = true;
                g_EndSeen.restoredX = at.x;
                g_EndSeen.restoredY = at.y;
                g_EndSeen.markerCheckedIn = m->GetCheckPointAreas()->get_Count() == 1 &&
                                            m->GetCheckPointAreas()->get_Item(0)->isCheckIn;
                g_EndSeen.frame = (long)(PlatformHost::Current()->Now() * 60.0 + 0.5);
                phase = 3;
            }
            break;
        }
        default:
            break;
        }
    }
};
} // namespace StageEndPlayer

NABRIX_DEFINE_CLASS(StageEndPlayer::StageEndBoot, VelmoEngine::ScriptBehaviour, "Game", "StageEndPlayerTests",
                    "StageEndBoot")
{
    b.Field<&StageEndPlayer::StageEndBoot::phase>("phase");
    b.Field<&StageEndPlayer::StageEndBoot::updates>("updates");
    b.Field<&StageEndPlayer::StageEndBoot::firstStage>("firstStage");
    b.Method<&StageEndPlayer::StageEndBoot::Start>("Start");
    b.Method<&StageEndPlayer::StageEndBoot::Update>("Update");
}

namespace
{
using StageEndPlayer::g_EndSeen;

void LoadBootLevel()
{
    LoadBootObjectWithScript("StageEndPlayerTests", "StageEndBoot");
}

class StageEndPlayerTest : public BuiltGamePlayerTest
{
protected:
    void SetUp() override
    {
        BuiltGamePlayerTest::SetUp();
        GetPlayerServices().loadFirstLevel = &LoadBootLevel;
        TimeManager::SetClockOverrideForTesting(&SteppedHostClock);
        g_EndSeen = StageEndPlayer::Seen{};
        StageEndPlayer::g_Start = {};
        StageEndPlayer::g_MidStep = {};
    }

    void TearDown() override
    {
        TimeManager::SetClockOverrideForTesting(nullptr);
        ScreensPlayerTest::ResetGameStatics(ScreensPlayerTest::kResetCheckPoint);
        BuiltGamePlayerTest::TearDown();
    }

    void Run(StageEndPlayer::Mode mode, const std::string& replay, long frames, LogCapture& log)
    {
        StageEndPlayer::g_Mode = mode;
        UseReplay(replay);
        Host().SetFrameLimit(frames);
        Host().SetCaptureFrames(true);
        ASSERT_EQ(RunPlayer(), 0) << log.Text();
        EXPECT_FALSE(log.Contains("Exception")) << log.Text();
    }
};

TEST_F(StageEndPlayerTest, NineSwipesUpWinTheStageAndStoreItsClearRecord)
{
    LogCapture log;
    Run(StageEndPlayer::Mode::Win, ScreensPlayerTest::SwipesUp(420, 9, 50, 333, 220), 1100, log);
    ASSERT_TRUE(g_EndSeen.won) << log.Text();
    EXPECT_TRUE(g_EndSeen.clearMode);
    // Stage 5 holds its first mission, stage 6 is enabled.
    EXPECT_NE(g_EndSeen.clearRecord.find("1\t5\ttrue\ttrue"), std::string::npos) << g_EndSeen.clearRecord;
    EXPECT_NE(g_EndSeen.clearRecord.find("1\t6\ttrue"), std::string::npos) << g_EndSeen.clearRecord;
    const std::vector<uint8_t>& frame = Host().LastFrame();
    ASSERT_GE(frame.size(), size_t(Host().LastFrameWidth()) * size_t(Host().LastFrameHeight()) * 4);
    EXPECT_TRUE(MatchesReferenceImage("Stage/stage-5-win.png", frame.data(), Host().LastFrameWidth(),
                                      Host().LastFrameHeight(), 8));
    for (const auto& [kept, reference] :
         {std::pair{&StageEndPlayer::g_Start, "Stage/stage-5-start.png"},
          std::pair{&StageEndPlayer::g_MidStep, "Stage/stage-5-mid-step.png"}})
    {
        ASSERT_GE(kept->pixels.size(), size_t(kept->width) * size_t(kept->height) * 4) << reference;
        EXPECT_TRUE(MatchesReferenceImage(reference, kept->pixels.data(), kept->width, kept->height, 8));
    }
}

TEST_F(StageEndPlayerTest, ARestartFromTheCheckPointFindsTheSnapshotRestored)
{
    LogCapture log;
    Run(StageEndPlayer::Mode::CheckPoint, ScreensPlayerTest::SwipesUp(420, 4, 50, 333, 220), 1000, log);
    ASSERT_TRUE(g_EndSeen.snapshot) << log.Text();
    EXPECT_EQ(g_EndSeen.snapshotX, 7.0f);
    EXPECT_EQ(g_EndSeen.snapshotY, 4.0f);
    EXPECT_TRUE(g_EndSeen.failMode);
    // The tip stands on one line as wide as the font sets it, never cut off.
    EXPECT_FALSE(g_EndSeen.tip.empty());
    EXPECT_GT(g_EndSeen.tipLine, 0.0f);
    EXPECT_GE(g_EndSeen.tipWidth, g_EndSeen.tipLine) << g_EndSeen.tip;
    EXPECT_GT(g_EndSeen.tipLine, 11.0f * g_EndSeen.tip.size())
        << "the shipped font is wider than 11 a character";
    EXPECT_TRUE(g_EndSeen.restarted);
    ASSERT_TRUE(g_EndSeen.restored) << log.Text();
    EXPECT_EQ(g_EndSeen.restoredX, 7.0f);
    EXPECT_EQ(g_EndSeen.restoredY, 4.0f);
    EXPECT_TRUE(g_EndSeen.markerCheckedIn);
}
} // namespace
