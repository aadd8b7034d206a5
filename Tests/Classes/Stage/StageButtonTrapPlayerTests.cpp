// Shipped stage 2 won by its button trap, in the whole player: the player
// shows itself to the runner in its column, leads it down beside the spike
// trap at (8, 2) and steps onto the trap's button at (7, 2) as the runner
// steps onto the trap, which switches on under it: the runner lies stunned.
// The player reaches the checkpoint at (7, 5) while the runner lies there;
// it gets up, runs after the player and catches it at (7, 8). The result's
// checkpoint button brings the stage back as it stood at the checkpoint,
// the runner lying stunned on the trap again, and the player walks from
// there to the exit.
#include "Game/Actors/ZombieManager.h"
#include "Game/Stage/PlayerManager.h"
#include "Game/Stage/StageManager.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Tests/Classes/Stage/StageReplaySupport.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace StageButtonTrapPlayer
{
using StageReplay::g_Seen;

// Each change of the runner's stun, in order: where it lay or got up,
// where the player stood, and whether the stage was lost by then.
struct Change
{
    bool stunned = false;
    std::string runner, player;
    bool afterLoss = false;
};
std::vector<Change> g_Changes;
bool g_Lost = false;

GameActors::ZombieManager* Runner(GameStage::StageManager* m)
{
    GameStage::GameObjectList* list = m->GetZombies();
    for (int32_t i = 0; list != nullptr && i < list->get_Count(); ++i)
    {
        VelmoEngine::GameObject* zombie = list->get_Item(i);
        if (!VelmoEngine::Object::op_Implicit(zombie))
            continue;
        auto* manager = zombie->GetComponent<GameActors::ZombieManager>().Get();
        if (manager != nullptr && manager->zombieState.Get() != nullptr &&
            manager->zombieState->_type == GameActors::ZombieState::EnumType::Run)
            return manager;
    }
    return nullptr;
}

void Watch()
{
    GameStage::StageManager* m = GameStage::StageManager::instance.Get();
    g_Lost = g_Lost || m->isDiePlayer;
    GameActors::ZombieManager* runner = Runner(m);
    if (runner == nullptr)
        return;
    const bool stunned = runner->zombieState->isSturn;
    if (!g_Changes.empty() && g_Changes.back().stunned == stunned)
        return;
    if (g_Changes.empty() && !stunned)
        return;
    g_Changes.push_back(Change{stunned, StageReplay::Place(runner->get_transform()->get_position()),
                               StageReplay::Place(m->playerManager->get_transform()->get_position()),
                               g_Lost});
}

class StageButtonTrapPlayerTest : public StageReplay::StageReplayPlayerTest
{
protected:
    void SetUp() override
    {
        StageReplayPlayerTest::SetUp();
        g_Changes.clear();
        g_Lost = false;
        StageReplay::g_Watch = &Watch;
    }
};

TEST_F(StageButtonTrapPlayerTest, TheRunnerStunnedOnTheButtonTrapIsStunnedAgainAfterACheckPointRestart)
{
    // Up and right into the runner's column at (7, 4), down and round to
    // (8, 2), left onto the button; up to the checkpoint and on until the
    // runner catches up; the checkpoint button; up, right and up to the
    // exit.
    std::string replay = StageReplay::Swipes("UUURRRUDRDLUUURULUUUU", 420, 60);
    replay += "1880 down 0 433 327\n1881 up 0 433 327\n";
    replay += StageReplay::Swipes("UUURRRUUU", 2040, 60);
    LogCapture log;
    Run(2, replay, 2980, log, 12);
    // The restart's first turn is written down as the stage opens, before
    // the snapshot puts the player back on the checkpoint.
    EXPECT_EQ(g_Seen.steps,
              "4,0:L 4,1:L 4,2:L 4,3:L 5,3:U 6,3 7,3 7,4 7,3 8,3 8,2 7,2 7,3 7,4 7,5 8,5 8,6 7,6 7,7 "
              "4,0:L 7,6 7,7 7,8 8,8 9,8 10,8:R 10,9:R 10,10:R");
    // Stunned where the trap switched on under it as the player stood on
    // the button, up again three turns later as the player left the
    // checkpoint; after the loss the checkpoint's restart lays it on the
    // trap again, stunned as the checkpoint saw it, and it gets up as the
    // player takes the first step from there.
    std::string changes;
    for (const Change& c : g_Changes)
        changes += std::string(c.afterLoss ? "after the loss, " : "") +
                   (c.stunned ? "stunned on " : "up on ") + c.runner + " with the player on " + c.player +
                   "; ";
    EXPECT_EQ(changes, "stunned on 8,2 with the player on 7,2; up on 8,2 with the player on 8,5; "
                       "after the loss, stunned on 8,2 with the player on 7,5; "
                       "after the loss, up on 8,2 with the player on 7,6; ")
        << g_Seen.zombies;
    EXPECT_TRUE(g_Lost) << log.Text();
    EXPECT_EQ(g_Seen.lostAt.substr(0, 4), "7,8 ") << g_Seen.lostAt;
    EXPECT_TRUE(g_Seen.won) << log.Text();
    EXPECT_TRUE(g_Seen.clearMode);
    // The frame as the turn came back with the player on the button: the
    // runner lying on the lit trap beside it.
    ASSERT_FALSE(g_Seen.kept.empty());
    EXPECT_TRUE(MatchesReferenceImage("Stage/stage-2-runner-stunned.png", g_Seen.kept.data(),
                                      g_Seen.keptWidth, g_Seen.keptHeight, 8));
}
} // namespace StageButtonTrapPlayer
