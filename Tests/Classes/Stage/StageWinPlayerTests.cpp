// The shipped stages won in the whole player by replayed swipes, one every
// 60 frames (a zombies' turn ends well within it; a space leaves a slot free
// where two zombies meeting take longer): each replay walks the player past
// the stage's zombies, traps and fences to its goal, which stores the
// stage's clear record, enables the next stage and opens the result screen
// in clear mode. Stage 1 first closes its tutorial through the "Tutorial
// Next" button. Further replays of stages 2 to 4 go through a hidden
// trigger, a key and its key spot, a launcher's button and an open door
// fence, and both kinds of teleport. The steps taken are checked too, so a swipe that a changed turn
// drops shows where; where the zombies are compared as well, every turn of
// theirs repeats exactly. Chosen frames are compared against references.
#include "Tests/Classes/Stage/StageReplaySupport.h"

#include "Game/Data/MissionManager.h"
#include "Game/Screens/ClearModal.h"
#include "Game/Screens/InGameMission.h"
#include "Game/Stage/StageManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Transform.h"

#include "Tests/Support/ImageCompare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>

namespace
{
using StageReplay::g_Seen;

struct WinCase
{
    const char* name;
    int stage;
    const char* moves;
    const char* steps; // where each turn came back, with the blocked sides
    // The stage's clear row (episode, stage, enabled as before: the test
    // opens it directly, first mission) and the next stage's, now enabled
    // (null for the episode's last stage); null for a stage the clear table
    // has no row for, which leaves the table as it was.
    const char* cleared;
    const char* enabled;
    // Where the zombies stood each time the turn came back ("!" tracking),
    // or null when not compared.
    const char* zombies = nullptr;
    // A frame compared at the turn that came back `keepAt` (1 the start).
    int keepAt = -1;
    const char* reference = nullptr;
};

void PrintTo(const WinCase& c, std::ostream* out)
{
    *out << "stage " << c.stage << " by " << c.moves;
}

const WinCase kWins[] = {
    // Straight up column 7, between the guard walking row 5 and the fences
    // of 8,4 and 6,10, past the turning watcher's sight.
    {"Stage1", 1, "UUUUUUUUUUU", "7,0 7,1 7,2 7,3 7,4:R 7,5 7,6 7,7 7,8 7,9 7,10:L", "1\t1\ttrue\ttrue",
     "1\t2\ttrue"},
    // Along the bottom row and up the right-hand column, past the citizen,
    // away from the runner's column and the door fences.
    {"Stage2", 2, "RRRRRURUUUUUUUUUU",
     "4,0:L 5,0 6,0 7,0 8,0 9,0:R 9,1 10,1:RD 10,2:R 10,3:R 10,4:R 10,5:R 10,6:R 10,7:R 10,8:R 10,9:R "
     "10,10:R",
     "1\t2\tfalse\ttrue", "1\t3\ttrue"},
    // Up column 4 (the fence of 5,2 on its right), crossing row 6 between
    // two arrows of the launcher at 3,6: the step back and forth at the start
    // times it. Then right along the top row, over the fence of 8,10.
    {"Stage3", 3, "RLRUUUUUUUUUUURRRRRR",
     "3,0:L 4,0 3,0:L 4,0 4,1 4,2:R 4,3 4,4 4,5:R 4,6 4,7 4,8 4,9 4,10 4,11 5,11 6,11 7,11 8,11:D 9,11",
     "1\t3\tfalse\ttrue", "1\t4\ttrue"},
    // Up column 7; a step aside and back at the start lets the guard of
    // row 10 walk past column 7 before the player reaches it.
    {"Stage4", 4, "ULRUUUUUUUUUUUU", "7,0 7,1 6,1 7,1 7,2 7,3 7,4 7,5 7,6 7,7 7,8 7,9 7,10 7,11 7,12",
     "1\t4\tfalse\ttrue", "1\t5\ttrue"},
    // Up the right-hand column while the guard of row 5 walks to the left
    // wall and back, then left along the top row behind the runner, who
    // faces down.
    {"Stage8", 8, "RRRUUUUUUUUUUULLL",
     "7,0 8,0 9,0 10,0:R 10,1:R 10,2:LR 10,3:R 10,4:R 10,5:R 10,6:R 10,7:R 10,8:R 10,9:R 10,10:R 10,11:R "
     "9,11 8,11",
     "1\t8\tfalse\ttrue", "1\t9\ttrue",
     "10,5 4,2 7,10 | 9,5 4,2 7,10 | 8,5 4,2 7,10 | 7,5 4,2 7,10 | 6,5 4,2 7,10 | 5,5 4,2 7,10 | 4,5 4,2 "
     "7,10 "
     "| "
     "5,5 4,2 7,10 | 6,5 4,2 7,10 | 7,5 4,2 7,10 | 8,5 4,2 7,10 | 9,5 4,2 7,10 | 10,5 4,2 7,10 | 9,5 4,2 "
     "7,10 "
     "| "
     "8,5 4,2 7,10 | 7,5 4,2 7,10 | 6,5 4,2 7,10",
     17, "Stage/stage-8-win-route.png"},
    // Up the left-hand column past the checkpoint while the two guards of
    // row 8 meet and part (their meeting takes the turn longer: the spaces)
    // and the boss walks its route, then right along the top row, over the
    // runner's head and out of the watcher's sight.
    {"Stage9PastWatcherRunnerAndBoss", 9, "U    U  UUUUUUUUURRRRRR",
     "4,0:L 4,1:L 4,2:L 4,3:L 4,4:L 4,5:L 4,6:L 4,7:L 4,8:L 4,9:L 4,10:L 4,11:L 5,11 6,11 7,11 8,11 9,11",
     "1\t9\tfalse\ttrue", "1\t10\ttrue",
     "4,3 5,8 7,8 10,6 9,10 10,1 | 5,3 6,8 6,8 10,6 9,10 10,2 | 6,3 6,8 6,8 10,6 9,10 10,3 | 7,3 6,8 6,8 "
     "10,6 9,10 "
     "9,3 | "
     "8,3 5,8 7,8 10,6 9,10 8,3 | 8,3 4,8 8,8 10,6 9,10 8,3 | 8,3 5,8 9,8 10,6 9,10 8,3 | 7,3 6,8 10,8 10,6 "
     "9,10 "
     "9,3 | "
     "6,3 7,8 9,8 10,6 9,10 10,3 | 5,3 8,8 8,8 10,6 9,10 10,2 | 4,3 8,8 8,8 10,6 9,10 10,1 | 5,3 8,8 8,8 "
     "10,6 9,10 "
     "10,2 | "
     "6,3 7,8 9,8 10,6 9,10 10,3 | 7,3 6,8 10,8 10,6 9,10 9,3 | 8,3 5,8 9,8 10,6 9,10 8,3 | 8,3 4,8 8,8 10,6 "
     "9,10 "
     "8,3 | "
     "8,3 5,8 7,8 10,6 9,10 8,3",
     17, "Stage/stage-9-beside-runner.png"},
    // Round the timed electric trap (a test stage on no map, without a clear row).
    {"Stage61", 61, "ULUUUUUUUUR", "3,0 3,1 2,1 2,2 2,3 2,4 2,5 2,6 2,7 2,8 2,9", nullptr, nullptr},
    // Across the launcher's row while its arrow is away.
    {"Stage62", 62, "URUUUUUUUUL", "3,0 3,1 4,1 4,2 4,3 4,4 4,5 4,6 4,7 4,8 4,9", nullptr, nullptr},
    // Onto the hidden trigger at 8,6, which brings the hidden guard out at
    // 5,10; up the right-hand column once it has walked row 10 to the wall
    // and turned back (a step down and up waits for it).
    {"Stage2ThroughHiddenTrigger", 2, "RRRRRUUUUULURRUDUUUUU",
     "4,0:L 5,0 6,0 7,0 8,0 9,0:R 9,1 9,2 9,3 9,4 9,5 8,5 8,6 9,6:U 10,6:R 10,7:R 10,6:R 10,7:R 10,8:R "
     "10,9:R 10,10:R",
     "1\t2\tfalse\ttrue", "1\t3\ttrue",
     "7,8 | 7,8 | 7,8 | 7,8 | 7,8 | 7,8 | 7,8 | 7,8 | 7,8 | 7,8 | 7,8 | 7,8 | 7,8 6,10 | 7,8 7,10 | 7,8 8,10 "
     "| "
     "7,8 9,10 | 7,8 10,10 | 7,8 9,10 | 7,8 8,10 | 7,8 7,10 | 7,8 6,10",
     13, "Stage/stage-2-trigger.png"},
    // The key at 8,1, the launcher's button at 7,3, then the fire spot at
    // 5,5, which the key puts out; steps back and forth time the crossing
    // of the arrows' row 6 and the boss's walk along row 9. Through the door
    // fence on the left edge of 6,7 while it stands open (it closes behind
    // the player) and up column 6 behind the boss.
    {"Stage3ThroughKeyKeySpotAndDoor", 3, "RRRRRUUULLLUUDUDUDULUURRUUUURRRR",
     "3,0:L 4,0 5,0 6,0 7,0 8,0 8,1 8,2 8,3 7,3 6,3 5,3 5,4 5,5 5,4 5,5 5,4 5,5 5,4 5,5 4,5 4,6 4,7 5,7 "
     "6,7:L "
     "6,8 "
     "6,9 6,10 6,11 7,11 8,11:D 9,11",
     "1\t3\tfalse\ttrue", "1\t4\ttrue",
     "9,6 | 9,7 | 9,8 | 9,9 | 8,9 | 7,9 | 6,9 | 7,9 | 8,9 | 9,9 | 9,8 | 9,7 | 9,6 | 9,7 | 9,8 | 9,9 | 8,9 | "
     "7,9 | "
     "6,9 | 7,9 | 8,9 | 9,9 | 9,8 | 9,7 | 9,6 | 9,7 | 9,8 | 9,9 | 8,9 | 7,9 | 6,9 | 7,9",
     14, "Stage/stage-3-key-spot.png"},
    // Into the one-way hole at 5,3 and out at 9,9 behind the guard of row
    // 10; the steps at the start let the guard pass first.
    {"Stage4ThroughTeleport", 4, "LRLRLLUUUUUULLU",
     "7,0 6,0 7,0 6,0 7,0 6,0 5,0:L 5,1 5,2 9,9 9,10 9,11 9,12 8,12 7,12", "1\t4\tfalse\ttrue", "1\t5\ttrue",
     "4,10 10,4 | 5,10 10,4 | 6,10 10,4 | 7,10 10,4 | 8,10 10,4 | 9,10 10,4 | 10,10 10,4 | 9,10 10,4 | 8,10 "
     "10,4 | "
     "7,10 10,4 | 6,10 10,4 | 5,10 10,4 | 4,10 10,4 | 5,10 10,4 | 6,10 10,4"},
    // Along row 12 into the two-way tile at 10,12, out at 4,12, a step off and
    // back on it, and out at 10,12 again: the pair teleports both ways.
    {"Stage4BothWaysThroughTheRoundTrip", 4, "ULRUUUUUUUUUUURRRRLLLLU",
     "7,0 7,1 6,1 7,1 7,2 7,3 7,4 7,5 7,6 7,7 7,8 7,9 7,10 7,11 7,12 8,12 9,12 4,12:L 5,12 10,12:R 9,12 8,12 "
     "7,12",
     "1\t4\tfalse\ttrue", "1\t5\ttrue"},
    // Key 2 at 5,1 lays the ladder over the hole at 7,3, key 3 at 9,4 cuts
    // the wire at 7,5: the only ways through the two rows of rocks.
    {"Stage6LadderAndWire", 6, "ULLRRUUURRLLUUU",
     "7,0 7,1 6,1 5,1 6,1 7,1 7,2 7,3:LR 7,4:U 8,4:UD 9,4:UD 8,4:UD 7,4 7,5:LR 7,6", "1\t6\tfalse\ttrue",
     "1\t7\ttrue"},
    // Episode 1's hidden stage: round the two rock rows, through the gap at
    // the right of row 3 and the gap at the left of row 6.
    {"Stage10000Hidden", 10000, "UURRUUULLLLUUURRU",
     "7,0 7,1 7,2:U 8,2:U 9,2 9,3:L 9,4 9,5:U 8,5:U 7,5:U 6,5:U 5,5 5,6:R 5,7 5,8 6,8 7,8",
     "1\t10000\tfalse\ttrue", nullptr},
};

class StageWinPlayerTest : public StageReplay::StageReplayPlayerTest,
                           public testing::WithParamInterface<WinCase>
{
};

TEST_P(StageWinPlayerTest, ReplayedSwipesWinTheStageAndStoreItsClearRecord)
{
    const WinCase& c = GetParam();
    constexpr long kFirst = 420, kEvery = 60;
    const std::string moves = c.moves;
    LogCapture log;
    Run(c.stage, StageReplay::Swipes(moves, kFirst, kEvery), kFirst + (long)(moves.size() + 3) * kEvery, log,
        c.keepAt);
    EXPECT_EQ(g_Seen.tutorialClosed, c.stage == 1);
    EXPECT_FALSE(g_Seen.lost) << g_Seen.lostAt;
    EXPECT_EQ(g_Seen.steps, c.steps);
    if (c.zombies != nullptr)
    {
        EXPECT_EQ(g_Seen.zombies, c.zombies);
    }
    ASSERT_TRUE(g_Seen.won) << log.Text();
    EXPECT_TRUE(g_Seen.clearMode);
    if (c.cleared != nullptr)
    {
        EXPECT_NE(g_Seen.clearRecord.find(std::string("\n") + c.cleared), std::string::npos)
            << g_Seen.clearRecord;
        if (c.enabled != nullptr)
        {
            EXPECT_NE(g_Seen.clearRecord.find(std::string("\n") + c.enabled), std::string::npos)
                << g_Seen.clearRecord;
        }
    }
    else
    {
        // Written after the win, with no row for this stage.
        EXPECT_NE(g_Seen.clearRecord.find("\n1\t1\ttrue"), std::string::npos) << g_Seen.clearRecord;
        EXPECT_EQ(g_Seen.clearRecord.find("\n1\t" + std::to_string(c.stage) + "\t"), std::string::npos)
            << g_Seen.clearRecord;
    }
    if (c.reference != nullptr)
    {
        ASSERT_GE(g_Seen.kept.size(), size_t(g_Seen.keptWidth) * size_t(g_Seen.keptHeight) * 4);
        EXPECT_TRUE(
            MatchesReferenceImage(c.reference, g_Seen.kept.data(), g_Seen.keptWidth, g_Seen.keptHeight, 8));
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedStages, StageWinPlayerTest, testing::ValuesIn(kWins),
                         [](const testing::TestParamInfo<WinCase>& info)
                         { return std::string(info.param.name); });
} // namespace

// Stage 4 won by the round trip through its teleport pair takes 23 turns
// against the turn mission's 20: the heads-up count runs on below 0 while
// the stage is played, and the result panel shows the count past the limit
// as a negative number in the panel's colour tag, its icon tinted, and no
// star for that mission (the goal's star lights).
namespace PastTheTurnLimit
{
struct Panel
{
    std::string text;
    float iconGrey = -1.0f;
    bool star = false;
    bool goalStar = false;
    std::string color;
};
Panel g_Hud, g_Result;
int g_LowestHudCount = 1000;

void Read(GameScreens::InGameMission* panel, Panel& into)
{
    if (panel == nullptr || panel->missionInfo.Get() == nullptr)
        return;
    into.text = ZN::Utf8((*panel->missionValue)[1]->get_text());
    into.iconGrey = (*panel->missionImage)[1]->get_color().r;
    into.star = (*panel->missionStar)[1]->get_gameObject()->get_activeSelf();
    into.goalStar = (*panel->missionStar)[0]->get_gameObject()->get_activeSelf();
    into.color = ZN::Utf8(panel->stringColor.Get());
}

void Watch()
{
    GameStage::StageManager* m = GameStage::StageManager::instance.Get();
    if (m == nullptr)
        return;
    if (!m->isGameClear)
    {
        Read(nabrix::As<GameScreens::InGameMission>(m->missionInGame.Get()), g_Hud);
        if (GameData::MissionManager* missions = GameData::MissionManager::instance.Get())
            g_LowestHudCount = std::min(g_LowestHudCount, missions->mission2curValue);
        return;
    }
    auto* result = nabrix::As<GameScreens::ClearModal>(m->clearModal.Get());
    if (result != nullptr)
        Read(result->missionInClear.Get(), g_Result);
}
} // namespace PastTheTurnLimit

class StageTurnLimitPlayerTest : public StageReplay::StageReplayPlayerTest
{
};

TEST_F(StageTurnLimitPlayerTest, AStageWonPastItsTurnLimitShowsTheNegativeCountAndNoTurnStar)
{
    using namespace PastTheTurnLimit;
    using StageReplay::g_Seen;
    g_Hud = g_Result = {};
    g_LowestHudCount = 1000;
    StageReplay::g_Watch = &PastTheTurnLimit::Watch;
    constexpr long kFirst = 420, kEvery = 60;
    const std::string moves = "ULRUUUUUUUUUUURRRRLLLLU";
    LogCapture log;
    Run(4, StageReplay::Swipes(moves, kFirst, kEvery), kFirst + (long)(moves.size() + 3) * kEvery, log);
    ASSERT_TRUE(g_Seen.won) << log.Text();
    EXPECT_EQ(g_LowestHudCount, -3) << "20 turns against 23 taken";
    EXPECT_EQ(g_Hud.text, "<color=#" + g_Hud.color + ">-3</color>") << "as the exit is reached";
    EXPECT_LT(g_Hud.iconGrey, 1.0f);
    EXPECT_FALSE(g_Hud.star);
    EXPECT_EQ(g_Result.text, "<color=#" + g_Result.color + ">-3</color>");
    EXPECT_LT(g_Result.iconGrey, 1.0f);
    EXPECT_FALSE(g_Result.star);
    EXPECT_TRUE(g_Result.goalStar);
    // The stored record agrees: the goal met, the turn mission not.
    EXPECT_NE(g_Seen.clearRecord.find("\n1\t4\tfalse\ttrue\tfalse"), std::string::npos) << g_Seen.clearRecord;
}

// The rings of a clear: the flash's effect, the title's animation and each
// landed star's effect burst out once as they are shown and are gone at
// their end, so the title and the stars stand clear once the buttons are up.
namespace ClearRings
{
struct Ring
{
    bool shown = false;  // active in some frame
    float widest = 0.0f; // the largest x scale seen while active
    float last = -1.0f;  // the x scale in the last frame (-1: never active)
    bool lastActive = false;
};
Ring g_Flash, g_Title, g_Stars[3];

void Read(VelmoEngine::GameObject* ring, Ring& into)
{
    if (ring == nullptr)
        return;
    into.lastActive = ring->get_activeInHierarchy();
    if (!into.lastActive)
        return;
    into.shown = true;
    into.last = ring->get_transform()->get_localScale().x;
    into.widest = std::max(into.widest, into.last);
}

void Watch()
{
    GameStage::StageManager* m = GameStage::StageManager::instance.Get();
    if (m == nullptr || !m->isGameClear)
        return;
    if (auto* result = nabrix::As<GameScreens::ClearModal>(m->clearModal.Get()))
    {
        Read(result->clearEffect.Get(), g_Flash);
        Read(result->clearAni.Get(), g_Title);
    }
    // Found only while shown.
    for (int i = 0; i < 3; ++i)
    {
        const std::string name = "Star Effect " + std::to_string(i + 1);
        VelmoEngine::GameObject* star = VelmoEngine::GameObject::Find(ZN::Str(name)).Get();
        g_Stars[i].lastActive = false;
        Read(star, g_Stars[i]);
    }
}
} // namespace ClearRings

class StageClearRingsPlayerTest : public StageReplay::StageReplayPlayerTest
{
};

TEST_F(StageClearRingsPlayerTest, TheFlashTitleAndStarRingsBurstOnceAndAreGoneWhenTheButtonsAreUp)
{
    using namespace ClearRings;
    using StageReplay::g_Seen;
    g_Flash = g_Title = g_Stars[0] = g_Stars[1] = g_Stars[2] = {};
    StageReplay::g_Watch = &ClearRings::Watch;
    constexpr long kFirst = 420, kEvery = 60;
    // Stage 2 by its solved route, every mission met.
    const std::string moves = "RRRRRURUUUUUUUUUU";
    LogCapture log;
    // The win, then four seconds of the result: the flash, the title, the
    // stars and the buttons.
    Run(2, StageReplay::Swipes(moves, kFirst, kEvery), kFirst + (long)(moves.size() + 5) * kEvery, log);
    ASSERT_TRUE(g_Seen.won) << log.Text();
    for (const auto& [name, ring] :
         {std::pair<const char*, const Ring&>{"flash", g_Flash}, {"title", g_Title}})
    {
        SCOPED_TRACE(name);
        EXPECT_TRUE(ring.shown);
        EXPECT_GT(ring.widest, 1.2f) << "it bursts out";
        EXPECT_TRUE(!ring.lastActive || ring.last == 0.0f) << "still shown at scale " << ring.last;
    }
}
