// Later stages lost in the ways their winning routes never lose them, in
// the whole player on the shipped stages (the coverage run plays the same
// swipes):
// - stage 202: the player steps into the swamp at (7, 8) as the turning
//   watcher beside it looks up, and slides out to the right: seen half-way,
//   off the watcher's line, the watcher searches round while the player is
//   still in the swamp and finds it beside the swamp, and goes after it;
// - stage 206: the player slides out of the mill pond at (8, 4) into the
//   boss's sight as it comes down the right side; the boss chases it to
//   (9, 4), the tile it slides into, and takes it there;
// - stage 103: the player steps onto the spike trap at (4, 5) a turn late,
//   as it sparks;
// - stage 2: the player steps off the button at (7, 2) onto the spike trap
//   beside it as that sparks.
// Beside them two walks that lose nothing: stage 3's launcher button, and
// stage 2's checkpoint taken up again from the pause screen.
#include "Tests/Classes/Stage/StageReplaySupport.h"

#include "Game/Actors/TrapManager.h"
#include "Game/Actors/ZombieManager.h"
#include "Game/Stage/PlayerManager.h"
#include "Game/Stage/StageManager.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Transform.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace StageLossesPlayer
{
using StageReplay::g_Seen;
using StageReplay::Place;

// What the stage showed, written down each time it changed: where the
// player stands (and whether it is crossing a swamp), each zombie's place,
// facing (L R U D) and, while it tracks, its track point; the traps that
// spark.
std::vector<std::string> g_States;

std::string State()
{
    GameStage::StageManager* m = GameStage::StageManager::instance.Get();
    GameStage::PlayerManager* p = m->playerManager.Get();
    std::string s = Place(p->get_transform()->get_position()) + (p->isSwamp ? "~" : "");
    if (auto* zombies = m->GetZombieManagers())
        for (int32_t i = 0; i < zombies->get_Count(); ++i)
        {
            GameActors::ZombieManager* z = zombies->get_Item(i);
            if (z == nullptr || z->zombieState.Get() == nullptr)
                continue;
            const auto* state = z->zombieState.Get();
            s += " z" + Place(z->get_transform()->get_position()) + "LRUD"[(int)state->_lookDir & 3];
            if (state->isTracking)
            {
                VelmoEngine::Vector3 track{state->trackX, state->trackY, 0.0f};
                if (state->_type == GameActors::ZombieState::EnumType::Boss && state->moveTargetList.Get() &&
                    state->moveTargetList->get_Count() > 0)
                {
                    const auto spot = state->moveTargetList->get_Item(state->moveTargetList->get_Count() - 1);
                    track = {spot.x, spot.y, 0.0f};
                }
                s += ">" + Place(track);
            }
        }
    if (auto* traps = m->GetTrapManagers())
        for (int32_t i = 0; i < traps->get_Count(); ++i)
        {
            GameActors::TrapManager* trap = traps->get_Item(i);
            if (trap == nullptr || trap->trapState.Get() == nullptr || !trap->trapState->_isTrapOn)
                continue;
            using Kind = GameActors::TrapState::EnumType;
            const Kind kind = trap->trapState->_type;
            if (kind == Kind::Trap)
                s += " spark" + Place(trap->get_transform()->get_position());
            else if (kind == Kind::Range || kind == Kind::RangeSet)
                s += " fire" + Place(trap->get_transform()->get_position());
        }
    return s;
}

// On whole or half tiles only: not the frames of a step.
bool Settled(const VelmoEngine::Vector3& at)
{
    return at.x * 2.0f == (float)(int)(at.x * 2.0f) && at.y * 2.0f == (float)(int)(at.y * 2.0f);
}

void Watch()
{
    GameStage::StageManager* m = GameStage::StageManager::instance.Get();
    if (!Settled(m->playerManager->get_transform()->get_position()))
        return;
    if (auto* zombies = m->GetZombieManagers())
        for (int32_t i = 0; i < zombies->get_Count(); ++i)
            if (zombies->get_Item(i) != nullptr &&
                !Settled(zombies->get_Item(i)->get_transform()->get_position()))
                return;
    const std::string s = State();
    if (g_States.empty() || g_States.back() != s)
        g_States.push_back(s);
}

// The states from the first that holds `first` on, as one line.
std::string From(const std::string& first)
{
    std::string out;
    bool on = false;
    for (const std::string& s : g_States)
    {
        on = on || s.find(first) != std::string::npos;
        if (on)
            out += (out.empty() ? "" : " | ") + s;
    }
    return out;
}

struct Loss
{
    const char* name;
    int stage;
    const char* moves;
    std::vector<long> waits; // frames after each move (60 without)
    long frames;
    // States the stage must have shown, in order, and where it was lost
    // (empty: not lost within the frames).
    std::vector<const char*> states;
    const char* lostAt;
    // Taps after the moves ("frame x y" each, points of the screen).
    std::vector<std::array<int, 3>> taps = {};
};

std::string Replay(const Loss& loss)
{
    std::string replay;
    long frame = 420;
    const std::string moves = loss.moves;
    for (size_t i = 0; i < moves.size(); ++i)
    {
        replay += StageReplay::Swipes(moves.substr(i, 1), frame, 60);
        frame += i < loss.waits.size() ? loss.waits[i] : 60;
    }
    for (const auto& tap : loss.taps)
        for (const char* what : {"down", "up"})
            replay += std::to_string(tap[0] + (what[0] == 'u')) + " " + what + " 0 " +
                      std::to_string(tap[1]) + " " + std::to_string(tap[2]) + "\n";
    return replay;
}

class StageLossesPlayerTest : public StageReplay::StageReplayPlayerTest,
                              public ::testing::WithParamInterface<Loss>
{
protected:
    void SetUp() override
    {
        StageReplayPlayerTest::SetUp();
        g_States.clear();
        StageReplay::g_Watch = &Watch;
    }
};

TEST_P(StageLossesPlayerTest, ShowsTheStatesItsWalkLeadsThrough)
{
    const Loss& loss = GetParam();
    LogCapture log;
    Run(loss.stage, Replay(loss), loss.frames, log);
    // The states in order: each found after the one before.
    size_t at = 0;
    for (const char* state : loss.states)
    {
        bool found = false;
        for (; at < g_States.size() && !found; ++at)
            found = g_States[at].find(state) != std::string::npos;
        EXPECT_TRUE(found) << "no state with \"" << state << "\" in order:\n" << From("");
    }
    if (*loss.lostAt == 0)
    {
        EXPECT_FALSE(g_Seen.lost) << g_Seen.lostAt;
        return;
    }
    ASSERT_TRUE(g_Seen.lost) << From("") << "\n" << log.Text();
    EXPECT_EQ(g_Seen.lostAt.substr(0, std::string(loss.lostAt).size()), loss.lostAt) << g_Seen.lostAt;
}

// The watcher turns up as the player steps onto the swamp at (7, 8) and
// sees it there; the player slides right and is seen half-way, on its way
// into (8, 8), off the watcher's line, so the watcher searches round with
// the player still in the swamp and finds it beside it (the track point
// (8, 8) half a tile on); the player slides back and on left, and the
// watcher follows it into the swamp and gives up. The boss comes down to
// (10, 6) facing down as the player crosses the pond; the player's slide
// from (8, 4) to the right is seen half-way and the boss's chase, to the
// tile it slides into, ends on (9, 4) with the player. The spike trap at
// (4, 5) sparks as the player, held up a turn at (4, 4), steps onto it.
// The player steps off the button at (7, 2) onto the spike trap beside it
// as that sparks. On stage 3 the player steps on and off the button at
// (7, 3), and the launcher it holds at (10, 8) fires along the boss's row
// each time (no loss). On stage 2, the checkpoint at (7, 5) reached, the
// pause screen's checkpoint button opens the stage afresh and puts it back
// as it stood at the checkpoint: the player on (7, 5), the runner that saw
// it on (7, 6) and tracking it (no loss).
INSTANTIATE_TEST_SUITE_P(
    Stages, StageLossesPlayerTest,
    ::testing::Values(
        Loss{"SwampWatcher",
             202,
             "UURUUURRUUULLLRLLL",
             {29, 29, 29, 29, 29, 16, 29, 29, 22, 29, 29, 29, 29, 29, 120, 120, 120, 120},
             1500,
             {"7,8 z7,7U>7,8", "7.5,8~ z7,7U>8,8", "8,8 z7,7R>8,8", "6.5,8~ z7,8U>7,8", "5,8 z7,8R"},
             ""},
        Loss{"SwampBoss",
             206,
             "UUUULLRUUU",
             {29, 29, 46, 29, 29, 100, 100, 100, 100, 100},
             1700,
             {"8,4 z10,6D", "8.5,4~ z9,6L>9,4", "9,4~ z9,5D>9,4"},
             "9,4 "},
        Loss{"SpikeTrap",
             103,
             "RRRRRRUUDUUULLLLLLRLUU",
             {},
             2200,
             {"4,4 z9,3R spark4,5", "4,5 z10,3R spark4,5"},
             "4,5 "},
        Loss{"ButtonTrap", 2, "RRRUUL", {}, 1200, {"7,2 z7,8D spark6,2", "6,2 z7,8D spark6,2"}, "6,2 "},
        Loss{"LauncherButton", 3, "RRRRUUUDUDUDU", {}, 1400, {"7,3 z", "fire10,8"}, ""},
        Loss{"PauseCheckPoint",
             2,
             "RLRRRRRURUULUULL",
             {},
             1900,
             {"7,5 z7,6D>7,5", "4,0 z7,8D", "7,5 z7,6D>7,5"},
             "",
             {{{1440, 543, 37}}, {{1500, 433, 325}}}}),
    [](const ::testing::TestParamInfo<Loss>& info) { return std::string(info.param.name); });
} // namespace StageLossesPlayer
