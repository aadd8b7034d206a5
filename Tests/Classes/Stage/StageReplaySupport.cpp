/*
 * Plays a shipped stage in the whole player and leaves what happened in g_Seen. SetUp installs the
 * boot level and clears the hooks, the test then sets the hooks it needs, and Run stores its
 * choices in the globals before it starts the player. Inside the player the boot script reads
 * those globals in Start and opens the stage, and its Update logs the turns, a win and a loss as
 * they show. A hook set before SetUp is therefore lost, and g_Seen is to be read after Run
 * returns.
 */
#include "Tests/Classes/Stage/StageReplaySupport.h"

#include "Game/Actors/BGMManager.h"
#include "Game/Actors/ZombieManager.h"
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
#include "Managed/VelmoEngine.UI/Button.h"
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
#include "Tests/Classes/Screens/ScreensPlayerTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace StageReplay
{
Seen g_Seen;
int g_Stage = 0;
// Steps count from 1, so -1 and 0 match none: both places that compare it use the number of the
// step being finished.
int g_KeepAtStep = -1;
void (*g_Watch)() = nullptr;
void (*g_BeforeStage)() = nullptr;
bool g_ThroughLogo = false;
std::string g_TurnBackAt; // where the player stood as the turn came back

using GameStage::CheckPointManager;
using GameStage::StageManager;

std::string Place(const VelmoEngine::Vector3& at)
{
    // The stream's default six significant digits also hide float drift: 6.9999995 is written as
    // 7.
    std::ostringstream out;
    out << at.x + 0.0f << "," << at.y + 0.0f; // no "-0"
    return out.str();
}

struct StageReplayBoot : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(StageReplayBoot);
    bool wasPlayerTurn;
    int32_t pending; // frames until the returned turn's step is written down
    bool stageAsked; // through the first scene: the stage was asked for

    void Start()
    {
        // Loading a level destroys the objects of the one before; without this the script would be
        // gone before the stage it has to watch.
        VelmoEngine::Object::DontDestroyOnLoad(get_gameObject());
        SeedScriptingRandom(20261219u);
        GameStage::GameManager::selectedStageNumber = g_Stage;
        GameData::UserData::currentStage = g_Stage;
        // A start from the ready popup.
        CheckPointManager::resetCheckPoint = true;
        CheckPointManager::existCheckPoint = false;
        // The hook comes after the defaults above, so a test can override them, and before the
        // load, which reads them.
        if (g_BeforeStage != nullptr)
            g_BeforeStage();
        VelmoEngine::Application::LoadLevel(ZN::Str(g_ThroughLogo ? "Logo" : "Stage"));
    }

    void Update()
    {
        // The first scene has woken its music service: on to the stage.
        if (g_ThroughLogo && !stageAsked && GameActors::BGMManager::instance.Get() != nullptr)
        {
            // Set before the load, since the music service stays there and the next update would
            // ask for the stage again.
            stageAsked = true;
            VelmoEngine::Application::LoadLevel(ZN::Str("Stage"));
        }
        StageManager* m = StageManager::instance.Get();
        if (m == nullptr || m->playerManager.Get() == nullptr)
            return;
        GameStage::PlayerManager* player = m->playerManager.Get();
        if (g_Watch != nullptr)
            g_Watch();
        // Stage 1's tutorial: its button, as a tap on it ends.
        if (m->isShowPopup && VelmoEngine::Object::op_Implicit(m->tutorial.Get()) &&
            m->tutorial->get_activeSelf())
        {
            VelmoEngine::GameObject* next = VelmoEngine::GameObject::Find(ZN::Str("Tutorial Next")).Get();
            if (next != nullptr)
            {
                nabrix::Checked(next->GetComponent<VelmoEngine::UI::Button>().Get())->get_onClick()->Invoke();
                g_Seen.tutorialClosed = !m->tutorial->get_activeSelf();
            }
        }
        const bool turn = player->isPlayerTurn;
        // Only the change from false to true counts as a returned turn. The countdown already
        // drops to 9 in this update; the eighth update after it finds 2 and asks for a drawn
        // frame, the ninth reaches 0 and writes the step. A turn that returns again before that
        // restarts the count and replaces the place, so both make one step.
        if (turn && !wasPlayerTurn)
        {
            g_TurnBackAt = Place(player->get_transform()->get_position());
            pending = 10; // the side areas' next physics steps
        }
        wasPlayerTurn = turn;
        // The frame made now is the one read back at the chosen step, in the
        // next update (frames nobody reads are not rasterized).
        if (pending == 2 && g_Seen.stepCount + 1 == g_KeepAtStep)
            DrawThisFrame();
        if (pending > 0 && --pending == 0)
        {
            std::string blocked = std::string(player->isBlockLeft ? "L" : "") +
                                  (player->isBlockRight ? "R" : "") + (player->isBlockUp ? "U" : "") +
                                  (player->isBlockDown ? "D" : "");
            g_Seen.steps +=
                (g_Seen.steps.empty() ? "" : " ") + g_TurnBackAt + (blocked.empty() ? "" : ":" + blocked);
            // The zombies are read here, when the countdown ends, while the player's place was
            // taken as the turn came back.
            std::string zombies;
            if (GameStage::GameObjectList* list = m->GetZombies())
                for (int32_t i = 0; i < list->get_Count(); ++i)
                {
                    VelmoEngine::GameObject* zombie = list->get_Item(i);
                    if (!VelmoEngine::Object::op_Implicit(zombie))
                        continue;
                    auto* manager = zombie->GetComponent<GameActors::ZombieManager>().Get();
                    const bool tracking = manager != nullptr && manager->zombieState.Get() != nullptr &&
                                          manager->zombieState->isTracking;
                    zombies += (zombies.empty() ? "" : " ") + Place(zombie->get_transform()->get_position()) +
                               (tracking ? "!" : "");
                }
            g_Seen.zombies += (g_Seen.zombies.empty() ? "" : " | ") + zombies;
            // The frame drawn last, as the turn came back at the chosen step.
            if (++g_Seen.stepCount == g_KeepAtStep)
            {
                const PlatformHost* host = PlatformHost::Current();
                g_Seen.kept = host->LastFrame();
                g_Seen.keptWidth = host->LastFrameWidth();
                g_Seen.keptHeight = host->LastFrameHeight();
            }
        }
        // Logged once, in the first update that finds the stage cleared, so the record is the one
        // stored by that moment.
        if (!g_Seen.won && m->isGameClear)
        {
            g_Seen.won = true;
            auto* result = nabrix::As<GameScreens::ClearModal>(m->clearModal.Get());
            g_Seen.clearMode =
                result != nullptr &&
                (result->bWhiteEffecting || result->bBlackEffecting || result->bSetClearImage) &&
                result->bClear;
            g_Seen.clearRecord =
                ZN::Utf8(GameData::DataIOManager::LoadCSVFromStorage(ZN::Str("StageClearData")));
        }
        // Either flag counts, whichever is up first; the fail screen below waits for isGameOver
        // alone, so diedAt is never later than failOpenedAt.
        if (!g_Seen.lost && (m->isGameOver || m->isDiePlayer))
        {
            g_Seen.lost = true;
            // Adding a half before the cut rounds to the nearest frame: 1.9999 seconds give
            // 119.994, and 120 is written, not 119.
            g_Seen.lostAt = Place(player->get_transform()->get_position()) + " frame " +
                            std::to_string((long)(PlatformHost::Current()->Now() * 60.0 + 0.5));
            g_Seen.diedAt = PlatformHost::Current()->Now();
        }
        if (g_Seen.failOpenedAt < 0.0 && m->isGameOver)
        {
            // Ends the negative value that the condition tests, so this block runs once.
            g_Seen.failOpenedAt = PlatformHost::Current()->Now();
            auto* result = nabrix::As<GameScreens::ClearModal>(m->clearModal.Get());
            g_Seen.failMode =
                result != nullptr &&
                (result->bWhiteEffecting || result->bBlackEffecting || result->bSetClearImage) &&
                !result->bClear;
            g_Seen.achievements =
                ZN::Utf8(GameData::DataIOManager::LoadCSVFromStorage(ZN::Str("AchieveData")));
        }
    }
};
} // namespace StageReplay

// The namespace and class names here must be the ones LoadBootLevel passes.
NABRIX_DEFINE_CLASS(StageReplay::StageReplayBoot, VelmoEngine::ScriptBehaviour, "Game", "StageReplayTests",
                    "StageReplayBoot")
{
    b.Field<&StageReplay::StageReplayBoot::wasPlayerTurn>("wasPlayerTurn");
    b.Field<&StageReplay::StageReplayBoot::pending>("pending");
    b.Field<&StageReplay::StageReplayBoot::stageAsked>("stageAsked");
    b.Method<&StageReplay::StageReplayBoot::Start>("Start");
    b.Method<&StageReplay::StageReplayBoot::Update>("Update");
}

namespace StageReplay
{
namespace
{
void LoadBootLevel()
{
    LoadBootObjectWithScript("StageReplayTests", "StageReplayBoot");
}

} // namespace

// Screen y grows downwards, so an up swipe runs from 220 to 150. An unknown character leaves the
// line as a single point, 333,190, and returns false.
bool SwipeLineFor(char move, SwipeLine& line)
{
    line = {333, 190, 333, 190};
    switch (move)
    {
    case 'U':
        line.y0 = 220, line.y1 = 150;
        return true;
    case 'D':
        line.y0 = 150, line.y1 = 220;
        return true;
    case 'L':
        line.x0 = 368, line.x1 = 298;
        return true;
    case 'R':
        line.x0 = 298, line.x1 = 368;
        return true;
    default:
        return false;
    }
}

// A skipped character still uses up its slot: "U U" from 420 every 60 presses at 420 and 540. Each
// swipe takes four frames, the first one being down at 333,220 in frame 420, move at 333,185 in
// 422 and up at 333,150 in 424, so `every` has to be more than 4 to keep swipes apart.
std::string Swipes(const std::string& moves, long first, long every)
{
    std::string text;
    for (size_t i = 0; i < moves.size(); ++i)
    {
        SwipeLine line;
        if (!SwipeLineFor(moves[i], line))
            continue;
        const int x0 = line.x0, y0 = line.y0, x1 = line.x1, y1 = line.y1;
        const long f = first + (long)i * every;
        const int xm = (x0 + x1) / 2, ym = (y0 + y1) / 2;
        text += std::to_string(f) + " down 0 " + std::to_string(x0) + " " + std::to_string(y0) + "\n" +
                std::to_string(f + 2) + " move 0 " + std::to_string(xm) + " " + std::to_string(ym) + "\n" +
                std::to_string(f + 4) + " up 0 " + std::to_string(x1) + " " + std::to_string(y1) + "\n";
    }
    return text;
}

void StageReplayPlayerTest::SetUp()
{
    BuiltGamePlayerTest::SetUp();
    GetPlayerServices().loadFirstLevel = &LoadBootLevel;
    TimeManager::SetClockOverrideForTesting(&SteppedHostClock);
    g_Seen = Seen{};
    g_KeepAtStep = -1;
    g_Watch = nullptr;
    g_BeforeStage = nullptr;
    g_ThroughLogo = false;
}

void StageReplayPlayerTest::TearDown()
{
    TimeManager::SetClockOverrideForTesting(nullptr);
    ScreensPlayerTest::ResetGameStatics(ScreensPlayerTest::kResetCheckPoint);
    // Update takes a non-null instance as the sign that the first scene is awake; one left from
    // this test could send the next run on to the stage too early.
    GameActors::BGMManager::instance = nullptr;
    g_Stage = 0;
    BuiltGamePlayerTest::TearDown();
}

void StageReplayPlayerTest::Run(int stage, const std::string& replay, long frames, LogCapture& log,
                                int keepAtStep, const std::string& expectedError)
{
    // Start and Update read these while RunPlayer runs, so they must be set before it.
    g_Stage = stage;
    g_KeepAtStep = keepAtStep;
    UseReplay(replay);
    // One pixel a point: a quarter of the pixels draws faster. The swipes
    // are given in points.
    Host().SetScreenScale(1);
    Host().SetCaptureFrames(keepAtStep >= 0);
    Host().SetFrameLimit(frames);
    // A failed assertion leaves Run only; the calling test goes on with whatever g_Seen holds.
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    // The expected text excuses just the log entries that contain it. Nothing here demands that
    // such an entry turns up.
    bool unexpected = false;
    for (const auto& entry : log.Entries())
        unexpected |= entry.text.find("Exception") != std::string::npos &&
                      (expectedError.empty() || entry.text.find(expectedError) == std::string::npos);
    EXPECT_FALSE(unexpected) << log.Text();
}
} // namespace StageReplay
