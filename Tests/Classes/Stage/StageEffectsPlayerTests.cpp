// The effects the stage plays, seen in the whole player: replayed swipes
// end a stage on an electric trap, an arrow, a guard's catch and the goal,
// and a tenth of a second later the effect of that end shows on screen
// (sparks, blood, the goal's gold) where the frame as the end came showed
// none. The chosen frames match reviewed references.
#include "Game/Stage/EndPositionManager.h"
#include "Game/Stage/StageManager.h"
#include "Managed/VelmoEngine/Sprite.h"
#include "Platform/Host/PlatformHost.h"
#include "Tests/Classes/Stage/StageReplaySupport.h"
#include "Tests/Support/ImageCompare.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace StageEffectsPlayerTests
{

namespace
{
using namespace StageReplay;

// The frames after the end at which the effect is looked for.
constexpr int kAfterEnd = 6;

struct Kept
{
    int endedAt = -1; // updates since the stage stood, at the end (a death, or the goal reached)
    int updates = 0;
    std::vector<uint8_t> atEnd, after;
    int width = 0, height = 0;
};
Kept g_Kept;

void Watch()
{
    GameStage::StageManager* m = GameStage::StageManager::instance.Get();
    if (m == nullptr || !g_Kept.after.empty())
        return;
    ++g_Kept.updates;
    const PlatformHost* host = PlatformHost::Current();
    // The goal hides its marker as the player reaches it.
    GameStage::EndPositionManager* goal = GameStage::EndPositionManager::instance.Get();
    const bool atGoal =
        goal != nullptr && goal->spriteRenderer.Get() != nullptr && !goal->spriteRenderer->get_enabled();
    if (g_Kept.endedAt < 0 && (m->isDiePlayer || atGoal))
    {
        g_Kept.endedAt = g_Kept.updates;
        g_Kept.atEnd = host->LastFrame();
    }
    else if (g_Kept.endedAt >= 0 && g_Kept.updates == g_Kept.endedAt + kAfterEnd)
    {
        g_Kept.after = host->LastFrame();
        g_Kept.width = host->LastFrameWidth();
        g_Kept.height = host->LastFrameHeight();
    }
}

enum class Hue
{
    Gold, // sparks and the goal's burst
    Red,  // blood
};

// Pixels of the hue in the frame.
size_t CountOf(const std::vector<uint8_t>& rgba, Hue hue)
{
    size_t n = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
    {
        const int r = rgba[i], g = rgba[i + 1], b = rgba[i + 2];
        // Gold: red and green alike and bright, blue well below (over the
        // green ground a spark stays yellow). Red: red alone.
        const bool match = hue == Hue::Gold ? r >= 128 && g >= 128 && b < r - 50 && std::abs(r - g) < 40
                                            : r > 140 && g < 90 && b < 90 && r - g > 80;
        n += match;
    }
    return n;
}

struct EffectCase
{
    const char* name;
    int stage;
    const char* moves; // swipes from frame 420, one every `every`
    long every;
    Hue hue;
    const char* reference;
};

const EffectCase kEffects[] = {
    {"ElectricSparks", 61, "UU", 50, Hue::Gold, "Stage/effect-electric.png"},
    {"ArrowBlood", 62, "UU", 50, Hue::Red, "Stage/effect-arrow-blood.png"},
    {"CaughtBlood", 1, "UUUUURR", 60, Hue::Red, "Stage/effect-caught-blood.png"},
    {"GoalBurst", 5, "UUUUUUUUU", 50, Hue::Gold, "Stage/effect-goal.png"},
};

class StageEffectsPlayerTest : public StageReplayPlayerTest, public testing::WithParamInterface<EffectCase>
{
protected:
    void SetUp() override
    {
        StageReplayPlayerTest::SetUp();
        g_Kept = Kept{};
        g_Watch = &Watch;
    }
};

TEST_P(StageEffectsPlayerTest, TheEndsEffectShowsATenthOfASecondLater)
{
    // The frames this test reads come as the game reaches them: every
    // frame is drawn.
    Host().SetDrawOnlyKeptFrames(false);
    const EffectCase& c = GetParam();
    LogCapture log;
    const std::string moves = c.moves;
    Run(c.stage, Swipes(moves, 420, c.every), 420 + (long)moves.size() * c.every + 120, log, 0);
    ASSERT_GE(g_Kept.endedAt, 0) << "the stage ended\n" << log.Text();
    ASSERT_FALSE(g_Kept.after.empty());
    const size_t before = CountOf(g_Kept.atEnd, c.hue), after = CountOf(g_Kept.after, c.hue);
    EXPECT_GT(after, before + 150) << before << " pixels of the effect's hue as the stage ended, " << after
                                   << " after";
    EXPECT_TRUE(MatchesReferenceImage(c.reference, g_Kept.after.data(), g_Kept.width, g_Kept.height, 8));
}

INSTANTIATE_TEST_SUITE_P(Shipped, StageEffectsPlayerTest, testing::ValuesIn(kEffects),
                         [](const testing::TestParamInfo<EffectCase>& info) { return info.param.name; });
} // namespace
} // namespace StageEffectsPlayerTests
