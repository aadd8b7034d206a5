// A trigger that releases a broken object, in the whole player on the
// shipped data: stage 304's trigger by the ward's door (5, 1) topples a
// medicine cabinet on the open floor at (4, 2) as the player's route steps
// onto it. The cabinet comes as the trigger's broken-object prefab, shows
// its art row's picture (the episode's library, its clip standing still),
// sorts by its row and blocks nothing: its cells' colliders are off and the
// player walks on past it by the route the stage solver found.
#include "Game/Actors/TriggerManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/Sk2D/Sk2D.h"
#include "Managed/Sk2D/Sk2DAnimation.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Tests/Classes/Stage/StageReplaySupport.h"
#include "Tests/Support/ImageCompare.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using StageReplay::g_Seen;

struct BrokenSeen
{
    int stepsBefore = -1; // the turns written down when the cabinet first stood
    float x = -1.0f, y = -1.0f;
    std::string clip;
    bool clipStill = false;
    int sortingOrder = -1, sprites = 0;
    int boxes = 0, boxesOn = 0;
    int obstaclesBefore = -1, obstaclesAfter = -1;
};
BrokenSeen g_Broken;

void WatchBroken()
{
    GameStage::StageManager* stage = GameStage::StageManager::instance.Get();
    if (stage == nullptr || stage->GetObstacles() == nullptr)
        return;
    auto trigger = VelmoEngine::Object::FindObjectOfType<GameActors::TriggerManager>();
    VelmoEngine::GameObject* broken = trigger.Get() != nullptr ? trigger->tempGameObject.Get() : nullptr;
    if (broken == nullptr)
    {
        g_Broken.obstaclesBefore = stage->GetObstacles()->get_Count();
        return;
    }
    if (g_Broken.stepsBefore >= 0)
    {
        g_Broken.obstaclesAfter = stage->GetObstacles()->get_Count();
        return;
    }
    g_Broken.stepsBefore = g_Seen.stepCount;
    const VelmoEngine::Vector3 at = broken->get_transform()->get_position();
    g_Broken.x = at.x;
    g_Broken.y = at.y;
    auto animator = broken->GetComponentInChildren<Sk2D::sk2dSpriteAnimator>();
    if (animator.Get() != nullptr && animator->get_CurrentClip() != nullptr)
    {
        g_Broken.clip = ZN::Utf8(animator->get_CurrentClip()->name);
        g_Broken.clipStill =
            animator->get_CurrentClip()->wrapMode == Sk2D::sk2dSpriteAnimationClip::WrapMode::Single;
    }
    auto sprites = broken->GetComponentsInChildren<Sk2D::sk2dSprite>(true);
    g_Broken.sprites = sprites->Length();
    if (sprites->Length() > 0)
        g_Broken.sortingOrder = (*sprites)[0]->get_SortingOrder();
    auto boxes = broken->GetComponentsInChildren<VelmoEngine::BoxCollider2D>(true);
    g_Broken.boxes = boxes->Length();
    for (int32_t i = 0; i < boxes->Length(); ++i)
        g_Broken.boxesOn += (*boxes)[i]->get_enabled() ? 1 : 0;
}

class StageBrokenObjectPlayerTest : public StageReplay::StageReplayPlayerTest
{
protected:
    void SetUp() override
    {
        StageReplayPlayerTest::SetUp();
        g_Broken = BrokenSeen{};
        StageReplay::g_Watch = &WatchBroken;
    }
};

TEST_F(StageBrokenObjectPlayerTest, TheWardsTriggerTopplesACabinetThatBlocksNothing)
{
    LogCapture log;
    // Up, right onto the trigger, back left (the kept frame) and up onto
    // the cabinet's tile: before the trigger the tile above (4, 1) is
    // open floor, and with the cabinet on it, it stays open.
    Run(304, StageReplay::Swipes("URLU", 420, 40), 420 + 5 * 40 + 30, log, 4);
    EXPECT_FALSE(log.Contains("TriggerManager")) << log.Text();
    EXPECT_EQ(g_Seen.steps, "4,0:LR 4,1:L 5,1:D 4,1:L 4,2:LU");
    // Released on the step onto the trigger, after the first turns.
    EXPECT_GE(g_Broken.stepsBefore, 1);
    EXPECT_EQ(g_Broken.x, 4.0f);
    EXPECT_EQ(g_Broken.y, 2.0f);
    EXPECT_EQ(g_Broken.clip, "hospital_cabinet_broken_idle_none");
    EXPECT_TRUE(g_Broken.clipStill) << "its art row is not animated";
    ASSERT_GT(g_Broken.sprites, 0);
    EXPECT_EQ(g_Broken.sortingOrder, 20 - 2);
    EXPECT_GT(g_Broken.boxes, 0);
    EXPECT_EQ(g_Broken.boxesOn, 0);
    EXPECT_GT(g_Broken.obstaclesBefore, 0);
    EXPECT_EQ(g_Broken.obstaclesAfter, g_Broken.obstaclesBefore) << "the cabinet is no obstacle";
    ASSERT_GE(g_Seen.kept.size(), size_t(g_Seen.keptWidth) * size_t(g_Seen.keptHeight) * 4);
    EXPECT_TRUE(MatchesReferenceImage("Stage/broken-cabinet-304.png", g_Seen.kept.data(), g_Seen.keptWidth,
                                      g_Seen.keptHeight, 8));
}
} // namespace
