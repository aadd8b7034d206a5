// The stage solver's answers on small stages of the test's own: a straight
// walk won in its fewest turns, a goal walled off, a file the stage loader
// refuses (its message naming the file, the element and the field), a stage
// beyond the state bound and a file that is not there.
#include "Tests/Classes/StageSolverRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// A stage file of the test's own, 15 x 6, the player at 3,0.
std::string SmallStage(const std::string& end, const std::string& zombies, const std::string& rocks)
{
    return "<?xml version=\"1.0\" "
           "encoding=\"utf-8\"?>\n<stageData><episodeID>1</episodeID><stageID>7</stageID>"
           "<stageSize>15,6</stageSize><checkpoint><position></position><artKey></artKey></checkpoint>"
           "<startPosition>3,0</startPosition><playerArtKey>player_idle</playerArtKey><endPosition>" +
           end + "</endPosition><endPositionArtKey>exit_door</endPositionArtKey><zombieData>" + zombies +
           "</zombieData><obstacleData>" + rocks +
           "</obstacleData><fenceData></fenceData><trapData></trapData><doorData></doorData>"
           "<specialData></specialData><itemData></itemData><tileData><baseArtKey>ground_ep1</baseArtKey>"
           "</tileData><collectionData></collectionData></stageData>";
}

std::string Rock(int x, int y)
{
    return "<obstacle><assetName></assetName><size>1,1</size><position>" + std::to_string(x) + "," +
           std::to_string(y) + "</position><direction>none</direction><artKey>rock_1x1</artKey></obstacle>";
}

struct SolverCase
{
    const char* name;
    std::string text;
    std::string extra;
    int status;
    const char* out; // a line the standard output holds, or ""
    const char* err; // what the error output holds, or ""
};

TEST(StageSolver, AnswersABadFileAWalledGoalAndAStageBeyondItsBoundClearly)
{
    std::string wall;
    for (int x = 0; x < 15; ++x)
        wall += Rock(x, 3);
    const std::string guard =
        "<zombie><position>0,2</position><type>guard</type><direction>right</direction>"
        "<rotate>0</rotate><set>-1</set><artKey>zombie_guard</artKey><bossSpot></bossSpot>"
        "</zombie>";
    const SolverCase cases[] = {
        {"straight walk", SmallStage("3,5", "", ""), "", 0, "fewest turns: 5", ""},
        {"goal behind a wall", SmallStage("3,5", "", wall), "", 1, "verdict: cannot be won",
         "the goal cannot be reached"},
        {"cell outside the stage", SmallStage("3,9", "", ""), "", 2, "",
         "StageData_bad.xml: stageData/endPosition: \"3,9\" is not a cell"},
        {"bound of one state", SmallStage("3,5", guard, ""), "-max-states 1", 2, "verdict: not decided",
         "states without a decision"},
    };
    char folder[] = "/tmp/velmo-solver-test-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    for (const SolverCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string file =
            std::string(folder) + "/StageData_" + (c.status == 2 && c.extra.empty() ? "bad" : "7") + ".xml";
        std::ofstream(file) << c.text;
        const SolverRun run = RunStageSolver(file, c.extra);
        EXPECT_EQ(run.status, c.status) << run.out << run.err;
        if (*c.out)
            EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
        if (*c.err)
            EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
    const SolverRun missing = RunStageSolver(std::string(folder) + "/none.xml");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("cannot be read"), std::string::npos) << missing.err;
    std::filesystem::remove_all(folder);
}
} // namespace
