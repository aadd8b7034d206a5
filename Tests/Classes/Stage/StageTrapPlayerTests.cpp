// Losses to the stage's traps in the whole player: replayed swipes walk
// the player up a shipped stage onto a timed electric trap that switches on
// under it, and up another into the arrow of a timed launcher, which flies
// under 2D physics from the launcher to the player. The fail screen opens
// half a second after the death and the death's achievement is counted. The
// clock steps one refresh a frame and the scripts' generator is seeded, so
// each run repeats exactly.
#include "Game/Actors/TrapManager.h"
#include "Game/Data/AchieveManager.h"
#include "Game/Data/BaseTables.h"
#include "Game/Data/DataIOManager.h"
#include "Game/Data/LocalText.h"
#include "Game/Data/UserData.h"
#include "Game/Screens/ClearModal.h"
#include "Game/Stage/CheckPointManager.h"
#include "Game/Stage/GameManager.h"
#include "Game/Stage/PlayerManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Object.h"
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

namespace StageTrapPlayer
{
int32_t g_Stage = 61;

struct Seen
{
    bool lost = false;
    bool failMode = false;
    float x = 0, y = 0;
    std::string achievements;
    // Host clock seconds of the death and of the fail screen opening.
    double diedAt = -1.0, failOpenedAt = -1.0;
    // A launcher's arrow in flight: the frames it was seen, where it was
    // first and last seen before the death.
    int arrowFrames = 0;
    float arrowFirstX = 0, arrowLastX = 0, arrowY = 0;
};
Seen g_TrapSeen;

using GameStage::CheckPointManager;
using GameStage::StageManager;

struct StageTrapBoot : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(StageTrapBoot);

    void Start() { ScreensPlayerTest::OpenStageAfresh(get_gameObject(), g_Stage, 20261218u); }

    void Update()
    {
        StageManager* m = StageManager::instance.Get();
        if (m == nullptr || m->playerManager.Get() == nullptr || g_TrapSeen.lost)
            return;
        if (g_TrapSeen.diedAt < 0.0 && m->isDiePlayer)
            g_TrapSeen.diedAt = PlatformHost::Current()->Now();
        if (g_TrapSeen.diedAt < 0.0 && m->GetTrapManagers() != nullptr)
            for (int32_t i = 0; i < m->GetTrapManagers()->get_Count(); ++i)
            {
                VelmoEngine::GameObject* arrow = m->GetTrapManagers()->get_Item(i)->bulletChild.Get();
                if (!VelmoEngine::Object::op_Implicit(arrow))
                    continue;
                const VelmoEngine::Vector3 at = arrow->get_transform()->get_position();
                if (g_TrapSeen.arrowFrames++ == 0)
                    g_TrapSeen.arrowFirstX = at.x;
                g_TrapSeen.arrowLastX = at.x;
                g_TrapSeen.arrowY = at.y;
            }
        if (!m->isGameOver)
            return;
        g_TrapSeen.lost = true;
        g_TrapSeen.failOpenedAt = PlatformHost::Current()->Now();
        auto* result = nabrix::As<GameScreens::ClearModal>(m->clearModal.Get());
        g_TrapSeen.failMode =
            result != nullptr &&
            (result->bWhiteEffecting || result->bBlackEffecting || result->bSetClearImage) && !result->bClear;
        const VelmoEngine::Vector3 at = m->playerManager->get_transform()->get_position();
        g_TrapSeen.x = at.x;
        g_TrapSeen.y = at.y;
        g_TrapSeen.achievements =
            ZN::Utf8(GameData::DataIOManager::LoadCSVFromStorage(ZN::Str("AchieveData")));
    }
};
} // namespace StageTrapPlayer

NABRIX_DEFINE_CLASS(StageTrapPlayer::StageTrapBoot, VelmoEngine::ScriptBehaviour, "Game",
                    "StageTrapPlayerTests", "StageTrapBoot")
{
    b.Method<&StageTrapPlayer::StageTrapBoot::Start>("Start");
    b.Method<&StageTrapPlayer::StageTrapBoot::Update>("Update");
}

namespace
{
using StageTrapPlayer::g_TrapSeen;

void LoadTrapBootLevel()
{
    LoadBootObjectWithScript("StageTrapPlayerTests", "StageTrapBoot");
}

class StageTrapPlayerTest : public BuiltGamePlayerTest
{
protected:
    void SetUp() override
    {
        BuiltGamePlayerTest::SetUp();
        GetPlayerServices().loadFirstLevel = &LoadTrapBootLevel;
        TimeManager::SetClockOverrideForTesting(&SteppedHostClock);
        g_TrapSeen = StageTrapPlayer::Seen{};
    }

    void TearDown() override
    {
        TimeManager::SetClockOverrideForTesting(nullptr);
        ScreensPlayerTest::ResetGameStatics(ScreensPlayerTest::kResetCheckPoint);
        BuiltGamePlayerTest::TearDown();
    }

    void Run(int32_t stage, const std::string& replay, long frames, LogCapture& log)
    {
        StageTrapPlayer::g_Stage = stage;
        UseReplay(replay);
        Host().SetFrameLimit(frames);
        Host().SetCaptureFrames(true);
        ASSERT_EQ(RunPlayer(), 0) << log.Text();
        EXPECT_FALSE(log.Contains("Exception")) << log.Text();
    }

    // Two swipes up: the player stands on (3, 2) after the second.
    void ExpectLoss(int32_t stage, const char* reference, const char* achievement)
    {
        LogCapture log;
        Run(stage, ScreensPlayerTest::SwipesUp(420, 2, 50, 187, 420), 700, log);
        ASSERT_TRUE(g_TrapSeen.lost) << log.Text();
        EXPECT_TRUE(g_TrapSeen.failMode);
        EXPECT_EQ(g_TrapSeen.x, 3.0f);
        EXPECT_EQ(g_TrapSeen.y, 2.0f);
        ASSERT_GE(g_TrapSeen.diedAt, 0.0);
        // Within a step of the host clock (the wait ends on the first frame
        // at or past it).
        EXPECT_NEAR(g_TrapSeen.failOpenedAt - g_TrapSeen.diedAt, 0.5, 1.0 / 30.0 + 1e-9);
        // The death's achievement is reached.
        EXPECT_NE(g_TrapSeen.achievements.find(achievement), std::string::npos) << g_TrapSeen.achievements;
        const std::vector<uint8_t>& frame = Host().LastFrame();
        ASSERT_GE(frame.size(), size_t(Host().LastFrameWidth()) * size_t(Host().LastFrameHeight()) * 4);
        EXPECT_TRUE(MatchesReferenceImage(reference, frame.data(), Host().LastFrameWidth(),
                                          Host().LastFrameHeight(), 8));
    }
};

// A timed trap, closed 2 and open 1, switches on in the second move.
TEST_F(StageTrapPlayerTest, TheSecondStepLandsOnAnElectricTrapAsItSwitchesOn)
{
    ExpectLoss(61, "Stage/stage-61-elec.png", "Vesk_Die1\t0\t1\tTRUE");
    EXPECT_EQ(g_TrapSeen.arrowFrames, 0);
    EXPECT_NE(g_TrapSeen.achievements.find("Vesk_Die2\t0\t1\tFALSE"), std::string::npos)
        << g_TrapSeen.achievements;
}

// A launcher on the row, closed 1 and open 1, fires in the second move.
TEST_F(StageTrapPlayerTest, TheSecondStepMeetsALaunchersArrow)
{
    ExpectLoss(62, "Stage/stage-62-arrow.png", "Vesk_Die2\t0\t1\tTRUE");
    EXPECT_NE(g_TrapSeen.achievements.find("Vesk_Die1\t0\t1\tFALSE"), std::string::npos)
        << g_TrapSeen.achievements;
    // The arrow left the launcher at 0,2 and flew along row 2 up to the
    // player at 3,2, frame by frame.
    EXPECT_GT(g_TrapSeen.arrowFrames, 3);
    EXPECT_LT(g_TrapSeen.arrowFirstX, 1.0f);
    EXPECT_GT(g_TrapSeen.arrowLastX, 2.0f);
    EXPECT_LE(g_TrapSeen.arrowLastX, 3.5f);
    EXPECT_EQ(g_TrapSeen.arrowY, 2.0f);
}
} // namespace
