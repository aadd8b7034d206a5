// A large stage in the whole player on the shipped data: 1,024 watchers on a
// 64 x 64 map, stored in place of stage 2 (the largest the format allows,
// 4,096 on 128 x 128, is stepped by bench/Physics2DTriggerPassBench.cpp).
// The stage camera's four limit areas cover most of such a map; they must
// hear their move-limit targets and nothing else, or every zombie in them
// makes a trigger pair whose stay message the camera's scripts hear each
// step.
#include "Game/Data/DataIOManager.h"
#include "Game/MapFiles/StageRecords.h"
#include "Game/Stage/CameraManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/ZN/ZNText.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Tests/Classes/Stage/StageReplaySupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
using namespace StageReplay;

constexpr int kSide = 64;

std::string WatcherStage()
{
    std::string zombies;
    for (int x = 0; x < kSide; x += 2)
        for (int y = 0; y < kSide; y += 2)
            zombies +=
                "<zombie><position>" + std::to_string(x) + "," + std::to_string(y) +
                "</position><type>watcher</type><direction>right</direction><rotate>0</rotate><set>-1</set>"
                "<artKey>zombie_watcher</artKey><bossSpot></bossSpot></zombie>";
    return "<?xml version=\"1.0\" "
           "encoding=\"utf-8\"?>\n<stageData><episodeID>1</episodeID><stageID>2</stageID>"
           "<stageSize>64,64</stageSize><checkpoint><position></position><artKey></artKey></checkpoint>"
           "<startPosition>1,1</startPosition><playerArtKey>player_idle</playerArtKey>"
           "<endPosition>63,63</endPosition><endPositionArtKey>exit_door</endPositionArtKey><zombieData>" +
           zombies +
           "</zombieData><obstacleData></obstacleData><fenceData></fenceData><trapData></trapData>"
           "<doorData></doorData><specialData></specialData><itemData></itemData><tileData>"
           "<baseArtKey>ep1_bg_base</baseArtKey></tileData><collectionData></collectionData></stageData>\n";
}

void StoreWatcherStage()
{
    GameData::DataIOManager::SaveXmlToStorage(ZN::Str("StageData_2"), ZN::Str(WatcherStage()));
}

struct Watched
{
    int zombies = 0;
    size_t mostPairs = 0;
    bool limits[4] = {};
};
Watched g_Watched;

void CountPairs()
{
    GameStage::StageManager* stage = GameStage::StageManager::instance.Get();
    if (stage == nullptr || stage->stageData.Get() == nullptr)
        return;
    g_Watched.zombies = stage->stageData->_zombies != nullptr ? stage->stageData->_zombies->get_Count() : 0;
    if (Physics2DManager* physics = GetPhysics2DManager())
        g_Watched.mostPairs = std::max(g_Watched.mostPairs, physics->GetTriggerPairCount());
    if (GameStage::CameraMoveLimitManager* limits = GameStage::CameraMoveLimitManager::instance.Get())
    {
        g_Watched.limits[0] = limits->isLimitLeft;
        g_Watched.limits[1] = limits->isLimitRight;
        g_Watched.limits[2] = limits->isLimitUp;
        g_Watched.limits[3] = limits->isLimitDown;
    }
}

class LargeStagePlayerTest : public StageReplayPlayerTest
{
};

TEST_F(LargeStagePlayerTest, TheCamerasLimitAreasHearOnlyTheirTargetsOnAStageOfAThousandWatchers)
{
    g_Watched = Watched{};
    g_BeforeStage = &StoreWatcherStage;
    g_Watch = &CountPairs;
    LogCapture log;
    Run(2, "", 120, log);
    ASSERT_EQ(g_Watched.zombies, (kSide / 2) * (kSide / 2)) << "the stored stage was not the one played";
    EXPECT_FALSE(g_Seen.steps.empty()) << "the player's turn never came";
    // The pairs the game hears: the player's side areas and the zombies'
    // sight beside it, the limit areas' targets. Each zombie under a limit
    // area would add one.
    EXPECT_GT(g_Watched.mostPairs, 0u);
    EXPECT_LT(g_Watched.mostPairs, 500u);
    // The camera frames the map's bottom-left corner: the limit areas on the
    // map's left and bottom edges meet their targets, which stop a drag to
    // the right and one upwards (each flag is named after the drag it
    // stops).
    EXPECT_FALSE(g_Watched.limits[0]) << "left";
    EXPECT_TRUE(g_Watched.limits[1]) << "right";
    EXPECT_TRUE(g_Watched.limits[2]) << "up";
    EXPECT_FALSE(g_Watched.limits[3]) << "down";
}
} // namespace
