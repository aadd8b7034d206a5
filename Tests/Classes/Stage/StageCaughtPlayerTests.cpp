// A loss to a zombie in the whole player: on the shipped stage 1, replayed
// swipes walk the player up column 7 onto the guard's row 5 as the guard
// turns back at the right-hand wall; the guard sees the player and tracks,
// and the player's next step, into the guard, ends the stage. The fail
// screen opens half a second after the catch, the guard's achievement is
// counted, and the frame on the fail screen matches its reference.
#include "Tests/Classes/Stage/StageReplaySupport.h"
#include "Tests/Support/ImageCompare.h"

#include "Game/Stage/StageManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Transform.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace
{
using StageReplay::g_Seen;
using StageCaughtPlayerTest = StageReplay::StageReplayPlayerTest;

TEST_F(StageCaughtPlayerTest, AGuardThatSeesThePlayerCatchesItAndTheFailScreenOpens)
{
    LogCapture log;
    // Frames enough for the catch, the half second and the screen's fade.
    Run(1, StageReplay::Swipes("UUUUURR", 420, 60), 420 + 10 * 60, log, 0);
    EXPECT_TRUE(g_Seen.tutorialClosed);
    EXPECT_EQ(g_Seen.steps, "7,0 7,1 7,2 7,3 7,4:R 7,5 8,5:D");
    // The guard walks right along row 5, turns back at the wall and then
    // tracks the player it sees in front of it.
    EXPECT_EQ(g_Seen.zombies, "5,5 9,8 | 6,5 9,8 | 7,5 9,8 | 8,5 9,8 | 9,5 9,8 | 10,5 9,8 | 9,5! 9,8");
    ASSERT_TRUE(g_Seen.lost) << log.Text();
    EXPECT_FALSE(g_Seen.won);
    EXPECT_EQ(g_Seen.lostAt.substr(0, 4), "9,5 ") << g_Seen.lostAt;
    ASSERT_GE(g_Seen.failOpenedAt, 0.0) << "the fail screen never opened";
    EXPECT_TRUE(g_Seen.failMode);
    EXPECT_NEAR(g_Seen.failOpenedAt - g_Seen.diedAt, 0.5, 1.0 / 30.0 + 1e-9); // a step of the host clock
    EXPECT_NE(g_Seen.achievements.find("Vesk_Zombie1\t0\t1\tTRUE"), std::string::npos) << g_Seen.achievements;
    EXPECT_NE(g_Seen.achievements.find("Vesk_Die1\t0\t1\tFALSE"), std::string::npos) << g_Seen.achievements;
    const std::vector<uint8_t>& frame = Host().LastFrame();
    ASSERT_GE(frame.size(), size_t(Host().LastFrameWidth()) * size_t(Host().LastFrameHeight()) * 4);
    EXPECT_TRUE(MatchesReferenceImage("Stage/stage-1-caught.png", frame.data(), Host().LastFrameWidth(),
                                      Host().LastFrameHeight(), 8));
}
} // namespace

// A catch by a watcher, a runner or the boss plays that kind's death: the
// zombie's figure lunges onto the player's tile and the player's figure,
// squashed, sinks under it, held while the fail screen comes up. Each kind
// on a small stage of its own: the zombie two tiles above the player,
// facing it, sees it at once and tracks it: the runner and the boss walk
// into the player as it steps aside and back; the watcher comes one tile
// nearer and holds, and the player walks into it.
namespace
{
std::string CatchStage(int stage, const char* kind, const char* bossSpot)
{
    std::ostringstream out;
    out << R"(<?xml version="1.0" encoding="utf-8"?>
<stageData>
  <episodeID>1</episodeID>
  <stageID>)"
        << stage << R"(</stageID>
  <stageSize>7,6</stageSize>
  <checkpoint><position></position><artKey></artKey></checkpoint>
  <startPosition>3,0</startPosition>
  <playerArtKey>player_idle</playerArtKey>
  <endPosition>6,5</endPosition>
  <endPositionArtKey>exit_door</endPositionArtKey>
  <zombieData><zombie><position>3,2</position><type>)"
        << kind << R"(</type><direction>down</direction><rotate>0</rotate><set>-1</set><artKey>zombie_)"
        << kind << R"(</artKey><bossSpot>)" << bossSpot << R"(</bossSpot></zombie></zombieData>
  <obstacleData></obstacleData>
  <fenceData></fenceData>
  <trapData></trapData>
  <doorData></doorData>
  <specialData></specialData>
  <itemData></itemData>
  <tileData><baseArtKey>ground_ep1</baseArtKey></tileData>
  <collectionData></collectionData>
</stageData>
)";
    return out.str();
}

struct DeathLook
{
    VelmoEngine::Vector3 rootAt{};
    VelmoEngine::Vector3 figureScale{};
    VelmoEngine::Vector3 victimScale{};
    bool played = false;
};
DeathLook g_Death;
const char* g_DeathRoot = "";

void WatchDeath()
{
    nabrix::Ref<VelmoEngine::GameObject> root = VelmoEngine::GameObject::Find(ZN::Str(g_DeathRoot));
    if (root.Get() == nullptr)
        return;
    VelmoEngine::Transform* at = root->get_transform();
    g_Death.rootAt = at->get_position();
    nabrix::Ref<VelmoEngine::Transform> figure =
        at->Find(ZN::Str((std::string(g_DeathRoot) + " Figure").c_str()));
    nabrix::Ref<VelmoEngine::Transform> victim =
        at->Find(ZN::Str((std::string(g_DeathRoot) + " Victim").c_str()));
    if (figure.Get() != nullptr && victim.Get() != nullptr)
    {
        g_Death.figureScale = figure->get_localScale();
        g_Death.victimScale = victim->get_localScale();
    }
    GameStage::StageManager* stage = GameStage::StageManager::instance.Get();
    if (stage != nullptr && stage->isDiePlayer)
    {
        for (VelmoEngine::Animation* die :
             {stage->dieByWatcher.Get(), stage->dieByRunner.Get(), stage->dieByTanker.Get()})
            g_Death.played |=
                die != nullptr && die->get_gameObject() == root.Get() && die->IsPlaying(ZN::Str("Die"));
    }
}

struct CatchCase
{
    int stage;
    const char* kind;
    const char* bossSpot;
    const char* root;
    const char* moves;
};

class ZombieKindCatchPlayerTest : public StageReplay::StageReplayPlayerTest,
                                  public ::testing::WithParamInterface<CatchCase>
{
};

TEST_P(ZombieKindCatchPlayerTest, PlaysItsOwnDeathOnThePlayersTile)
{
    const CatchCase& c = GetParam();
    std::ofstream(JoinPath(m_BundleFolder, "Data") + "/DataStorage/StageData_" + std::to_string(c.stage) +
                  ".txt")
        << CatchStage(c.stage, c.kind, c.bossSpot);
    g_Death = DeathLook{};
    g_DeathRoot = c.root;
    StageReplay::g_Watch = &WatchDeath;
    LogCapture log;
    Run(c.stage, StageReplay::Swipes(c.moves, 120, 60), 120 + 6 * 60, log, 0);
    ASSERT_TRUE(g_Seen.lost) << g_Seen.steps << "\n" << g_Seen.zombies << "\n" << log.Text();
    EXPECT_FALSE(log.Contains("could not be played")) << log.Text();
    EXPECT_TRUE(g_Death.played);
    // Moved onto the tile where the player was caught, and held at the
    // clip's last keys.
    EXPECT_EQ(StageReplay::Place(g_Death.rootAt) + " ", g_Seen.lostAt.substr(0, g_Seen.lostAt.find(' ') + 1));
    EXPECT_NEAR(g_Death.figureScale.x, 1.1f, 1e-3f);
    EXPECT_NEAR(g_Death.victimScale.y, 0.3f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ZombieKindCatchPlayerTest,
                         ::testing::Values(CatchCase{902, "watcher", "", "Die By Watcher", "LRUU"},
                                           CatchCase{903, "runner", "", "Die By Runner", "LRLR"},
                                           CatchCase{904, "boss", "3,2|3,0", "Die By Tanker", "LRLR"}),
                         [](const ::testing::TestParamInfo<CatchCase>& info)
                         { return std::string(info.param.kind); });
} // namespace
