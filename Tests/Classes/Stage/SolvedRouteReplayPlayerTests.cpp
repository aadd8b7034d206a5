// The stage solver's winning move list played through the whole player, from
// the episode's map: for one stage of each episode a first launch stores a
// player who has cleared every stage before it (earlier episodes with all
// their stars, so the episode is open) and a second launch, as the player
// starts the game again, taps the title, then taps the stage's spot where
// the map shows it and the ready popup's start button where the popup shows
// it. In the stage the solver's moves become swipes, the first once the
// stage gives the player the turn, each next one the frames after it the
// solver found between its moves. The player wins the stage, the result
// screen opens in clear mode and the stored clear record holds the stars the
// solver predicted.
#include "Game/Data/BaseTables.h"
#include "Game/Data/DataIOManager.h"
#include "Game/Data/UserData.h"
#include "Game/MapFiles/StageSpots.h"
#include "Game/Screens/ClearModal.h"
#include "Game/Screens/Ready.h"
#include "Game/Screens/StageSelectManager.h"
#include "Game/Stage/GameManager.h"
#include "Game/Stage/PlayerManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/Stage/TouchManager.h"
#include "Game/ZN/ZNStringParser.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Button.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/RectTransform.h"
#include "Managed/VelmoEngine/Screen.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Platform/Host/HostInput.h"
#include "Platform/Host/PlatformHost.h"
#include "Tests/Classes/Screens/ScreensPlayerTestSupport.h"
#include "Tests/Classes/Stage/StageReplaySupport.h"
#include "Tests/Classes/StageSolverRun.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace SolvedRouteReplayPlayerTests
{

namespace SolvedRouteReplayPlayer
{
constexpr int kTitleTap = 230, kSeedFrame = 290;
// Frames after the stage first gave the player the turn before the first
// swipe: the solver's start settles as long before its first move.
constexpr int kFirstSwipeAfter = 10;

struct Plan
{
    int stage = 0;
    std::string moves;
    std::vector<int> waits;
};
Plan g_Plan;

struct Seen
{
    int run = 0; // 0 the first launch, which stores the progress
    bool seeded = false;
    int spotTappedAt = 0;
    std::string readyStage; // the stage the ready popup opened for
    int startTappedAt = 0;
    int stageOpened = 0; // the stage the "Stage" scene opened
    int turnGivenAt = 0;
    size_t swipesQueued = 0;
    std::string liftsOffTurn; // the swipes (1 the first) lifted while it was not the player's turn
    bool won = false, clearMode = false, lost = false;
    std::string clearRecord;
};
Seen g_Seen;

int Frame()
{
    return VelmoEngine::Time::get_frameCount();
}

int EpisodeOf(int stage)
{
    return stage >= 10000 ? stage / 10000 : stage / 100 + 1;
}

// Every stage of the earlier episodes cleared with its three stars, every
// normal stage of the stage's episode before it too, the stage itself open
// and not cleared, and the player's progress at it.
void SeedProgress()
{
    const int stage = g_Plan.stage, episode = EpisodeOf(stage);
    ZN::RowList* rows = GameData::DataContainer::stageClearDataInfoTableList;
    for (int32_t i = 0; rows != nullptr && i < rows->get_Count(); ++i)
    {
        ZN::Row* row = rows->get_Item(i);
        const int id = std::atoi(ZN::CellText(row, "stage_id").c_str());
        const bool before =
            id < 10000 && (EpisodeOf(id) < episode || (EpisodeOf(id) == episode && id < stage));
        if (!before && id != stage)
            continue;
        row->set_Item(ZN::Str("stage_enable"), ZN::Str("true"));
        for (const char* m : {"mission1_clear", "mission2_clear", "mission3_clear"})
            row->set_Item(ZN::Str(m), ZN::Str(before ? "true" : "false"));
    }
    System::String* text = nabrix::StringEmpty();
    ZN::ZNStringParser::ParseTableListToCSV(rows, text, GameData::StageClearDataIOManager::get_keyList());
    GameData::DataIOManager::SaveCSVToStorage(ZN::Str("StageClearData"), text);
    using GameData::UserData;
    UserData::currentStage = UserData::lastStage = UserData::lastStageWithoutHidden = stage;
    UserData::currentEpisode = UserData::lastEpisode = episode;
    UserData::playedCutSceneNum = episode;
    UserData::SaveUserTable(nullptr);
    g_Seen.seeded = true;
}

// The lift of the tap put down in the last update.
HostInputEvent g_PendingUp;
bool g_UpPending = false;

// A finger's tap (down now, up in the next frame) at the centre of a UI
// object of the map's overlay canvas, whose corners are screen pixels from
// the bottom left; the screen is one pixel a point.
void TapOn(VelmoEngine::Transform* transform)
{
    auto* rect = nabrix::Checked(nabrix::As<VelmoEngine::RectTransform>(transform));
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::Vector3>> corners =
        nabrix::ArrayOf<VelmoEngine::Vector3>::New(4);
    rect->GetWorldCorners(corners.Get());
    PlatformHost* host = PlatformHost::Current();
    HostInputEvent e;
    e.id = 0;
    e.x = ((*corners)[0].x + (*corners)[2].x) / 2.0;
    e.y = VelmoEngine::Screen::get_height() - ((*corners)[0].y + (*corners)[2].y) / 2.0;
    e.kind = HostInputKind::PointerDown;
    host->QueueInput(e);
    g_PendingUp = e;
    g_UpPending = true;
}

// The swipes of the solver's moves, as a finger down, a move and a lift 70
// points on (within the half second a swipe has), from the frame of the
// first.
struct Touch
{
    int frame;
    HostInputEvent event;
};
std::vector<Touch> g_Swipes;

void PlanSwipes(int first)
{
    g_Swipes.clear();
    int frame = first;
    for (size_t i = 0; i < g_Plan.moves.size(); ++i)
    {
        StageReplay::SwipeLine line;
        if (!StageReplay::SwipeLineFor(g_Plan.moves[i], line))
            StageReplay::SwipeLineFor('R', line);
        const double x0 = line.x0, y0 = line.y0, x1 = line.x1, y1 = line.y1;
        HostInputEvent e;
        e.kind = HostInputKind::PointerDown, e.x = x0, e.y = y0;
        g_Swipes.push_back({frame, e});
        e.kind = HostInputKind::PointerMove, e.x = (x0 + x1) / 2, e.y = (y0 + y1) / 2;
        g_Swipes.push_back({frame + 2, e});
        e.kind = HostInputKind::PointerUp, e.x = x1, e.y = y1;
        g_Swipes.push_back({frame + 4, e});
        if (i < g_Plan.waits.size())
            frame += g_Plan.waits[i];
    }
}

struct Observer : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Observer);

    void Start() { VelmoEngine::Object::DontDestroyOnLoad(get_gameObject()); }

    void Update()
    {
        const int frame = Frame();
        PlatformHost* host = PlatformHost::Current();
        if (g_UpPending)
        {
            g_PendingUp.kind = HostInputKind::PointerUp;
            host->QueueInput(g_PendingUp);
            g_UpPending = false;
            return;
        }
        const std::string scene = ZN::Utf8(VelmoEngine::Application::get_loadedLevelName());
        if (scene == "StageSelect")
            OnMap(frame);
        else if (scene == "Stage" && g_Seen.run == 1)
            InStage(frame, host);
    }

    void OnMap(int frame)
    {
        if (g_Seen.run == 0)
        {
            if (frame == kSeedFrame)
                SeedProgress();
            return;
        }
        VelmoEngine::GameObject* managerObject =
            VelmoEngine::GameObject::Find(ZN::Str("StageSelectManager")).Get();
        auto* map = managerObject != nullptr
                        ? managerObject->GetComponent<GameScreens::StageSelectManager>().Get()
                        : nullptr;
        if (map == nullptr || !map->endStart || map->bFade)
            return;
        GameScreens::Ready* ready = map->ReadyObject.Get();
        if (g_Seen.spotTappedAt == 0)
        {
            GameMapFiles::StageSpotData* spot = GameScreens::StageSelectManager::SpotOf(g_Plan.stage);
            g_Seen.spotTappedAt = frame;
            TapOn(nabrix::Checked(spot->button.Get())->get_transform());
            return;
        }
        if (g_Seen.startTappedAt != 0 || ready == nullptr || !ready->get_gameObject()->get_activeSelf() ||
            ready->bFadeIn)
            return;
        g_Seen.readyStage = ready->stageID.Get() != nullptr ? ZN::Utf8(ready->stageID) : "";
        // The start button: the nearest button above the start text.
        VelmoEngine::Transform* t = nabrix::Checked(ready->startText.Get())->get_transform();
        while (t != nullptr && t->get_gameObject()->GetComponent<VelmoEngine::UI::Button>().Get() == nullptr)
            t = t->get_parent().Get();
        g_Seen.startTappedAt = frame;
        TapOn(nabrix::Checked(t));
    }

    void InStage(int frame, PlatformHost* host)
    {
        GameStage::StageManager* m = GameStage::StageManager::instance.Get();
        if (m == nullptr || m->playerManager.Get() == nullptr)
            return;
        g_Seen.stageOpened = GameStage::GameManager::selectedStageNumber;
        if (g_Seen.turnGivenAt == 0)
        {
            if (m->playerManager->isPlayerTurn && GameStage::TouchManager::isStartGame && !m->isShowPopup)
            {
                g_Seen.turnGivenAt = frame;
                PlanSwipes(frame + kFirstSwipeAfter);
            }
            return;
        }
        while (g_Seen.swipesQueued < g_Swipes.size() && g_Swipes[g_Seen.swipesQueued].frame <= frame)
        {
            const HostInputEvent& e = g_Swipes[g_Seen.swipesQueued++].event;
            // A lift while the zombies still move is dropped, not kept for
            // the next turn: the solver's waits must leave every lift on
            // the player's turn.
            if (e.kind == HostInputKind::PointerUp && !m->playerManager->isPlayerTurn && !m->isGameClear)
                g_Seen.liftsOffTurn += std::to_string(g_Seen.swipesQueued / 3) + " ";
            host->QueueInput(e);
        }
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
        g_Seen.lost |= m->isGameOver || m->isDiePlayer;
    }
};
} // namespace SolvedRouteReplayPlayer

NABRIX_DEFINE_CLASS(SolvedRouteReplayPlayer::Observer, VelmoEngine::ScriptBehaviour, "Game",
                    "SolvedRouteReplayPlayerTests", "Observer")
{
    b.Method<&SolvedRouteReplayPlayer::Observer::Start>("Start");
    b.Method<&SolvedRouteReplayPlayer::Observer::Update>("Update");
}

namespace
{
using namespace SolvedRouteReplayPlayer;

void LoadGameAndObserver()
{
    ScreensPlayerTest::LoadGameWithObserver("SolvedRouteReplayPlayerTests");
}

// The missions stored cleared in the stage's row of the clear record
// (episode, stage, enabled, three mission flags); -1 without a row.
int StarsOfClearRecord(const std::string& record, int stage)
{
    std::istringstream lines(record);
    for (std::string line; std::getline(lines, line);)
    {
        std::vector<std::string> cells;
        std::istringstream split(line);
        for (std::string c; std::getline(split, c, '\t');)
            cells.push_back(c);
        if (cells.size() < 6 || cells[1] != std::to_string(stage))
            continue;
        return (cells[3] == "true") + (cells[4] == "true") + (cells[5] == "true");
    }
    return -1;
}

class SolvedRouteReplayPlayerTest : public ScreensPlayerTest::Fixture, public testing::WithParamInterface<int>
{
protected:
    SolvedRouteReplayPlayerTest() : Fixture(&LoadGameAndObserver, ScreensPlayerTest::kResetLaunch) {}

    void ResetOwn() override
    {
        g_Seen = Seen{};
        g_Swipes.clear();
        g_UpPending = false;
    }
};

TEST_P(SolvedRouteReplayPlayerTest, FromTheMapTheSolversMovesWinTheStageWithThePredictedStars)
{
    SKIP_WHERE_THE_STAGE_SOLVER_CANNOT_SEARCH();
    const int stage = GetParam();
    const SolverRun solved = RunStageSolver(
        std::string(VELMO_SOURCE_DIR) + "/Content/DataStorage/StageData_" + std::to_string(stage) + ".txt");
    ASSERT_EQ(solved.status, 0) << solved.out << solved.err;
    g_Plan = Plan{stage, solved.Get("moves"), solved.Waits()};
    ASSERT_EQ(g_Plan.waits.size() + 1, g_Plan.moves.size()) << solved.out;
    long frames = 0;
    for (int w : g_Plan.waits)
        frames += w;

    // The first launch stores the progress up to the stage.
    UseReplay(ScreensPlayerTest::Tap(kTitleTap, 333, 302));
    Host().SetFrameLimit(kSeedFrame + 10);
    {
        LogCapture log;
        ASSERT_EQ(RunPlayer(), 0) << log.Text();
    }
    ASSERT_TRUE(g_Seen.seeded);

    // The second: the title, the stage's spot, its start and its moves.
    RelaunchOnUserData();
    g_Seen.run = 1;
    UseReplay(ScreensPlayerTest::Tap(kTitleTap, 333, 302));
    Host().SetScreenScale(1);
    Host().SetFrameLimit(kSeedFrame + 1200 + frames + 400);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception")) << log.Text();
    ASSERT_NE(g_Seen.spotTappedAt, 0) << "the map never settled";
    ASSERT_EQ(g_Seen.readyStage, std::to_string(stage)) << "the spot's tap opened no ready popup for it";
    ASSERT_EQ(g_Seen.stageOpened, stage) << "the ready popup's start opened no stage";
    ASSERT_NE(g_Seen.turnGivenAt, 0) << "the stage never gave the player the turn";
    EXPECT_FALSE(g_Seen.lost);
    EXPECT_EQ(g_Seen.liftsOffTurn, "") << "swipes lifted during the zombies' turn, which drops them";
    ASSERT_TRUE(g_Seen.won) << "moves " << g_Plan.moves << "\n" << log.Text();
    EXPECT_TRUE(g_Seen.clearMode);
    EXPECT_EQ(StarsOfClearRecord(g_Seen.clearRecord, stage), solved.Number("stars on that route"))
        << g_Seen.clearRecord;
}

// A timed trap (episode 1), the boss's round (2), swamps between two
// launchers (3), the bat knocking a watcher down from behind (4).
INSTANTIATE_TEST_SUITE_P(OneStageOfEachEpisode, SolvedRouteReplayPlayerTest,
                         testing::Values(7, 106, 205, 303),
                         [](const testing::TestParamInfo<int>& info)
                         { return "Stage" + std::to_string(info.param); });
} // namespace
} // namespace SolvedRouteReplayPlayerTests
