// The goal marker in the whole player on the shipped stage 1: the stage's
// opening blinks the marker's sprite (it fades out and back in, drawn over
// the stage) and then lays it on the stage's first level; its glow plays
// on the goal tile. Reaching the goal by replayed swipes hides the sprite,
// stops and clears the glow and plays the pick-up burst.
#include "Tests/Classes/Stage/StageReplaySupport.h"

#include "Game/Stage/EndPositionManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/Stage/TouchManager.h"
#include "Managed/VelmoEngine/ParticleSystem.h"
#include "Managed/VelmoEngine/Sprite.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using StageReplay::g_Seen;

struct GoalSeen
{
    float lowestAlpha = 2.0f;      // the sprite's alpha during the opening
    bool backToOpaque = false;     // opaque again after the lowest
    int layerAtStart = -1;         // its sorting layer as the stage opens
    int layerAfterOpening = -1;    // and once the player may move
    bool glowWhileWaiting = false; // the glow's particles live before the win
    bool spriteAfterWin = true;    // until the result opens
    bool glowAfterWin = true;
    bool burstAfterWin = false;
    int framesAfterWin = 0;
};
GoalSeen g_Goal;

bool GlowAlive(VelmoEngine::Component* c)
{
    auto* system = nabrix::As<VelmoEngine::ParticleSystem>(c);
    return system != nullptr && system->IsAlive(true);
}

void WatchGoal()
{
    GameStage::StageManager* m = GameStage::StageManager::instance.Get();
    GameStage::EndPositionManager* goal = GameStage::EndPositionManager::instance.Get();
    if (goal == nullptr)
        return;
    VelmoEngine::SpriteRenderer* sprite = goal->spriteRenderer.Get();
    if (g_Goal.layerAtStart < 0)
        g_Goal.layerAtStart = sprite->get_sortingLayerID();
    if (sprite->get_enabled())
    {
        const float alpha = sprite->get_color().a;
        if (alpha < g_Goal.lowestAlpha)
            g_Goal.lowestAlpha = alpha, g_Goal.backToOpaque = false;
        if (alpha == 1.0f && g_Goal.lowestAlpha < 1.0f)
            g_Goal.backToOpaque = true;
        if (GameStage::TouchManager::isStartGame)
            g_Goal.layerAfterOpening = sprite->get_sortingLayerID();
        g_Goal.glowWhileWaiting |= GlowAlive(goal->groundParticle.Get());
        return;
    }
    // The win hid the sprite: a few frames on, the burst is under way.
    if (++g_Goal.framesAfterWin == 10)
    {
        g_Goal.glowAfterWin = GlowAlive(goal->groundParticle.Get());
        g_Goal.burstAfterWin = GlowAlive(goal->itemGetParticle.Get());
    }
    if (m->isGameClear)
        g_Goal.spriteAfterWin = false;
}

class StageGoalPlayerTest : public StageReplay::StageReplayPlayerTest
{
protected:
    void SetUp() override
    {
        StageReplayPlayerTest::SetUp();
        g_Goal = GoalSeen{};
        StageReplay::g_Watch = &WatchGoal;
    }
};

TEST_F(StageGoalPlayerTest, TheOpeningBlinksTheGoalAndTheWinPutsItOut)
{
    constexpr long kFirst = 420, kEvery = 60;
    const std::string moves = "UUUUUUUUUUU";
    LogCapture log;
    Run(1, StageReplay::Swipes(moves, kFirst, kEvery), kFirst + (long)(moves.size() + 2) * kEvery, log);
    ASSERT_TRUE(g_Seen.won) << log.Text();
    EXPECT_LT(g_Goal.lowestAlpha, 0.5f) << "the opening fades the goal out";
    EXPECT_TRUE(g_Goal.backToOpaque) << "and back in";
    EXPECT_EQ(g_Goal.layerAtStart, 2) << "over the stage (\"Particle\") while the opening shows it";
    EXPECT_EQ(g_Goal.layerAfterOpening, 11) << "then on \"Level1\"";
    EXPECT_TRUE(g_Goal.glowWhileWaiting);
    ASSERT_GE(g_Goal.framesAfterWin, 10);
    EXPECT_FALSE(g_Goal.spriteAfterWin) << "the goal's sprite stays hidden to the result";
    EXPECT_FALSE(g_Goal.glowAfterWin) << "its glow stopped and cleared";
    EXPECT_TRUE(g_Goal.burstAfterWin);
}
} // namespace
