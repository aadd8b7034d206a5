// A restart from a checkpoint on shipped stage 2, in the whole player: the
// player walks round by the swamp to the checkpoint at (7, 5), where the
// runner coming down its column sees it, steps into the runner and loses;
// the result's checkpoint button restarts the stage at (7, 5) with every
// trap as it stood at the checkpoint (turn counts, on or off, the timed
// trap's count), not as a fresh start sets them. Walking on across the
// hidden trigger at (8, 6) then wakes the hidden guard, which joins the
// zombies' turns from (5, 10).
#include "Game/Actors/TrapManager.h"
#include "Game/Stage/PlayerManager.h"
#include "Game/Stage/StageManager.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Tests/Classes/Stage/StageReplaySupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace StageCheckPointTrapsPlayer
{
using StageReplay::g_Seen;

struct Sample
{
    std::string player; // where the player stands
    bool turn = false;  // the player's turn
    bool lost = false;  // the stage was lost
    std::string traps;  // each trap's turn count, on/off and count
};
std::vector<Sample> g_Samples;

void Watch()
{
    GameStage::StageManager* m = GameStage::StageManager::instance.Get();
    Sample s;
    s.player = StageReplay::Place(m->playerManager->get_transform()->get_position());
    s.turn = m->playerManager->isPlayerTurn;
    s.lost = m->isDiePlayer;
    if (auto* traps = m->GetTrapManagers())
        for (int32_t i = 0; i < traps->get_Count(); ++i)
        {
            GameActors::TrapManager* trap = traps->get_Item(i);
            if (trap == nullptr || trap->trapState.Get() == nullptr)
                continue;
            s.traps += std::to_string(trap->trapState->_curTurn) +
                       (trap->trapState->_isTrapOn ? "on" : "off") + std::to_string(trap->trapCount) + " ";
        }
    g_Samples.push_back(s);
}

class StageCheckPointTrapsPlayerTest : public StageReplay::StageReplayPlayerTest
{
protected:
    void SetUp() override
    {
        StageReplayPlayerTest::SetUp();
        g_Samples.clear();
        StageReplay::g_Watch = &Watch;
    }
};

TEST_F(StageCheckPointTrapsPlayerTest,
       TheCheckPointBringsBackTheTrapsAsTheyStoodAndTheTriggerWakesTheHiddenGuard)
{
    // Right and back (so the checkpoint is reached on a turn that leaves
    // the first spike trap on), round by the swamp at (9, 4) to the
    // checkpoint, then up into the runner; the result's checkpoint button, then right, up onto the
    // trigger and left.
    std::string replay = StageReplay::Swipes("RLRRRRRURUULUULLU", 420, 60);
    replay += "1540 down 0 433 327\n1541 up 0 433 327\n";
    replay += StageReplay::Swipes("RUL", 1680, 60);
    LogCapture log;
    Run(2, replay, 1920, log);
    // The restart's first turn is written down as the stage opens, before
    // the snapshot puts the player back on the checkpoint.
    EXPECT_EQ(g_Seen.steps,
              "4,0:L 5,0 4,0:L 5,0 6,0 7,0 8,0 9,0:R 9,1 10,1:RD 10,2:R 10,3:R 9,3 9,4 9,5 8,5 7,5 "
              "4,0:L 8,5 8,6 7,6")
        << log.Text();
    EXPECT_TRUE(g_Seen.lost);
    EXPECT_EQ(g_Seen.lostAt.substr(0, 4), "7,6 ");

    // The traps when the turn came back on the checkpoint, when the stage
    // opened again, and once the snapshot was put back (the player on the
    // checkpoint again, before its next move).
    std::string atCheckPoint, reopened, restored;
    bool afterLoss = false;
    for (size_t i = 0; i < g_Samples.size(); ++i)
    {
        const Sample& s = g_Samples[i];
        if (!afterLoss && s.lost)
            afterLoss = true;
        else if (afterLoss && !s.lost && reopened.empty())
            reopened = s.traps;
        if (!afterLoss && s.player == "7,5" && s.turn)
            atCheckPoint = s.traps;
        if (afterLoss && !s.lost && s.player == "7,5" && s.turn)
            restored = s.traps;
    }
    ASSERT_FALSE(atCheckPoint.empty());
    ASSERT_FALSE(reopened.empty());
    // The first spike trap stood on at the checkpoint; a fresh start sets
    // it off.
    EXPECT_EQ(atCheckPoint, "1on0 0off1 0off1 0off1 ");
    EXPECT_EQ(reopened, "0off1 0off1 0off1 0off1 ");
    EXPECT_EQ(restored, atCheckPoint);

    // The hidden guard takes no turn until the trigger: then it walks from
    // (5, 10) beside the runner.
    std::vector<std::string> turns;
    for (size_t at = 0, bar;; at = bar + 3)
    {
        bar = g_Seen.zombies.find(" | ", at);
        turns.push_back(g_Seen.zombies.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
        if (bar == std::string::npos)
            break;
    }
    ASSERT_EQ(turns.size(), 21u) << g_Seen.zombies;
    for (size_t i = 0; i < 19; ++i)
        EXPECT_EQ(turns[i].find(' '), std::string::npos) << i << ": " << turns[i];
    EXPECT_EQ(turns[19], "8,5! 6,10");
    EXPECT_EQ(turns[20], "8,6! 7,10");
}
} // namespace StageCheckPointTrapsPlayer
