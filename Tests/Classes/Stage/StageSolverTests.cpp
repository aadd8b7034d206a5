// The stage solver's answers on small stages of the test's own: a straight
// walk won in its fewest turns, a goal walled off, a file the stage loader
// refuses (its message naming the file, the element and the field), a stage
// beyond the state bound and a file that is not there; states ended to keep
// the waiting ones few are played again from the start to the same answer,
// and a mission no route meets is looked for only within the turn mission
// (undecided, the win standing, if the state bound comes first); a state
// put back plays on as the state it was, whichever way the pages a turn
// wrote are found.
#include "Tests/Classes/StageSolverRun.h"
#include "Tests/Support/TestTemporary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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
    SKIP_WHERE_THE_STAGE_SOLVER_CANNOT_SEARCH();
    std::string wall;
    for (int x = 0; x < 15; ++x)
        wall += Rock(x, 3);
    const std::string guard =
        "<zombie><position>0,2</position><type>guard</type><direction>right</direction>"
        "<rotate>0</rotate><set>-1</set><artKey>zombie_guard</artKey><bossSpot></bossSpot>"
        "</zombie>";
    const SolverCase cases[] = {
        {"straight walk", SmallStage("3,5", "", ""), "", 0, "fewest turns: 5", ""},
        // An art key the game has no row of: the game logs it, the answer
        // stands.
        {"rock of an unknown art key",
         SmallStage("3,5", "", Rock(9, 4).replace(Rock(9, 4).find("rock_1x1"), 8, "rock_0x0")), "", 0,
         "fewest turns: 5", ""},
        {"goal behind a wall", SmallStage("3,5", "", wall), "", 1, "verdict: cannot be won",
         "the goal cannot be reached"},
        {"cell outside the stage", SmallStage("3,9", "", ""), "", 2, "",
         "StageData_bad.xml: stageData/endPosition: \"3,9\" is not a cell"},
        {"bound of one state", SmallStage("3,5", guard, ""), "-max-states 1", 2, "verdict: not decided",
         "states without a decision"},
        {"unknown way of finding written pages", SmallStage("3,5", "", ""), "-track-writes fast", 3, "",
         "-track-writes takes auto, compare or compare-read-pagemap, not \"fast\""},
    };
    std::string folder = TestTemporaryPath("velmo-solver-test-XXXXXX");
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    for (const SolverCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string file =
            std::string(folder) + "/StageData_" + (c.status == 2 && c.extra.empty() ? "bad" : "7") + ".xml";
        std::ofstream(file) << c.text;
        const SolverRun run = RunStageSolver(file, c.extra);
        EXPECT_EQ(run.status, c.status) << run.out << run.err;
        if (*c.out)
        {
            EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
        }
        if (*c.err)
        {
            EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        }
        // The game's own log is kept back unless the solver gives up on the
        // stage: an answer is the report and at most its reason.
        if (c.status == 0 || c.status == 1)
        {
            EXPECT_LE(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        }
    }
    const SolverRun missing = RunStageSolver(std::string(folder) + "/none.xml");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("cannot be read"), std::string::npos) << missing.err;
    std::filesystem::remove_all(folder);
}
// A wall along row 3 but for its last eight cells: the way round takes 13
// turns where the steps to the goal say 5, so the search holds many states
// waiting before it wins.
std::string DetourStage(int stageId)
{
    std::string wall;
    for (int x = 0; x < 7; ++x)
        wall += Rock(x, 3);
    std::string text = SmallStage("3,5", "", wall);
    const std::string id = "<stageID>7</stageID>";
    return text.replace(text.find(id), id.size(), "<stageID>" + std::to_string(stageId) + "</stageID>");
}

struct MissionRowPick
{
    int stage = 0, turns = 0, attack = 0, attackMission = 0;
};

// A shipped mission row with a turn mission the detour can meet and an
// attack mission (the test's stages hold no weapon, so no route meets it).
MissionRowPick TurnAndAttackRow()
{
    std::ifstream in(std::string(VELMO_SOURCE_DIR) + "/Content/DataStorage/MissionData.txt");
    std::string line;
    std::getline(in, line);
    std::vector<std::string> header;
    for (std::istringstream cells(line); std::getline(cells, line, '\t');)
        header.push_back(line);
    auto column = [&](const std::string& name)
    {
        for (size_t i = 0; i < header.size(); ++i)
            if (header[i] == name)
                return (int)i;
        return -1;
    };
    while (std::getline(in, line))
    {
        std::vector<std::string> cells;
        std::istringstream split(line);
        for (std::string c; std::getline(split, c, '\t');)
            cells.push_back(c);
        MissionRowPick pick;
        for (int n = 1; n <= 3; ++n)
        {
            const int type = column("mission" + std::to_string(n) + "Type");
            const int value = column("mission" + std::to_string(n) + "Value");
            if (type < 0 || value < 0 || value >= (int)cells.size())
                continue;
            const int v = std::atoi(cells[value].c_str());
            if (cells[type] == "turn")
                pick.turns = v;
            else if (cells[type] == "attack" && v > 0)
            {
                pick.attack = v;
                pick.attackMission = n;
            }
        }
        const int stage = cells.empty() ? 0 : std::atoi(cells[0].c_str());
        if (stage > 0 && stage < 10000 && pick.turns >= 13 && pick.attack > 0)
        {
            pick.stage = stage;
            return pick;
        }
    }
    return {};
}

TEST(StageSolver, PlaysEndedStatesAgainToTheSameAnswerAndLooksForMissionsWithinTheTurnMission)
{
    SKIP_WHERE_THE_STAGE_SOLVER_CANNOT_SEARCH();
    std::string folder = TestTemporaryPath("velmo-solver-test-XXXXXX");
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::string file = std::string(folder) + "/StageData_7.xml";
    std::ofstream(file) << DetourStage(7);
    const SolverRun kept = RunStageSolver(file);
    // Two waiting states at most: most states are ended and, when the queue
    // comes to them, made again by a copy of the start replaying their moves.
    const SolverRun replayed = RunStageSolver(file, "-max-waiting 2");
    ASSERT_EQ(kept.status, 0) << kept.out << kept.err;
    ASSERT_EQ(replayed.status, 0) << replayed.out << replayed.err;
    EXPECT_EQ(kept.Number("fewest turns"), 13) << kept.out;
    EXPECT_GT(replayed.Number("states replayed"), 0) << replayed.out;
    for (const char* line : {"fewest turns", "moves", "frames between moves", "most stars", "states"})
        EXPECT_EQ(replayed.Get(line), kept.Get(line)) << line;

    // The attack mission cannot be met (no weapon): the search ends once no
    // state left can win within the turn mission, well within a bound that
    // every state of the stage would pass.
    const MissionRowPick row = TurnAndAttackRow();
    if (row.stage == 0)
        GTEST_SKIP() << "no shipped mission row has both a turn mission of 13 or more and an attack mission";
    const std::string rowFile = std::string(folder) + "/StageData_" + std::to_string(row.stage) + ".xml";
    std::ofstream(rowFile) << DetourStage(row.stage);
    const SolverRun bounded = RunStageSolver(rowFile, "-max-states 100");
    EXPECT_EQ(bounded.status, 0) << bounded.out << bounded.err;
    EXPECT_EQ(bounded.Get("mission " + std::to_string(row.attackMission)),
              "attack " + std::to_string(row.attack) + ": cannot be met within " + std::to_string(row.turns) +
                  " turns")
        << bounded.out;

    // A straight walk of that stage: the win comes within a few states, but
    // proving the attack mission unmeetable within the turn mission would
    // pass the bound. The win stands; the mission is left undecided.
    std::string walk = SmallStage("3,5", "", "");
    const std::string id = "<stageID>7</stageID>";
    walk.replace(walk.find(id), id.size(), "<stageID>" + std::to_string(row.stage) + "</stageID>");
    std::ofstream(rowFile) << walk;
    const SolverRun ranOut = RunStageSolver(rowFile, "-max-states 30");
    EXPECT_EQ(ranOut.status, 0) << ranOut.out << ranOut.err;
    EXPECT_EQ(ranOut.Number("fewest turns"), 5) << ranOut.out;
    EXPECT_EQ(ranOut.Get("mission " + std::to_string(row.attackMission)),
              "attack " + std::to_string(row.attack) +
                  ": not decided within 30 states (-max-states raises the bound)")
        << ranOut.out;
    std::filesystem::remove_all(folder);
}

// Shipped stages of zombies, items, traps, doors and teleports, solved once
// with every state stored and once with one stored at most: then nearly
// every state is put back from the start and played on again, and must come
// to the key it had, and the search to the same answer. Both runs play their
// winning moves again from the start and from a state put back halfway.
// Some are solved again with the kernel's write tracking turned off (every
// page that holds anything compared), those pages found by the kernel's scan
// and by reading the page table's entries as on older kernels, to the same
// answer; where the search comes back to states it let go, with one state
// stored at most, so that nearly every state is put back that way.
TEST(StageSolver, AStatePutBackPlaysOnAsTheStateItWas)
{
    SKIP_WHERE_THE_STAGE_SOLVER_CANNOT_SEARCH();
    struct Case
    {
        int stage;
        const char* holds;
        bool replays;  // its search comes back to a state it let go
        bool compared; // solved again with each way of finding written pages
    };
    const Case cases[] = {
        {1, "guards and items", false, true},
        {2, "guards, traps and doors", false, false},
        {10, "a trap", true, true},
        {101, "teleports", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("stage " + std::to_string(c.stage) + ": " + c.holds);
        const std::string file = std::string(VELMO_SOURCE_DIR) + "/Content/DataStorage/StageData_" +
                                 std::to_string(c.stage) + ".txt";
        const SolverRun kept = RunStageSolver(file);
        const SolverRun replayed = RunStageSolver(file, "-max-waiting 1");
        ASSERT_EQ(kept.status, 0) << kept.out << kept.err;
        ASSERT_EQ(replayed.status, 0) << replayed.out << replayed.err;
        EXPECT_EQ(kept.Number("states replayed"), 0) << kept.out;
        if (c.replays)
        {
            EXPECT_GT(replayed.Number("states replayed"), 0) << replayed.out;
        }
        const std::string checked =
            "the same turns played again from the start and from the state after turn " +
            std::to_string(kept.Number("fewest turns") / 2) + " put back";
        EXPECT_EQ(kept.Get("moves checked"), checked) << kept.out;
        EXPECT_EQ(replayed.Get("moves checked"), checked) << replayed.out;
        const char* const answers[] = {"states",     "fewest turns", "moves",     "frames between moves",
                                       "most stars", "mission 1",    "mission 2", "mission 3"};
        for (const char* line : answers)
            EXPECT_EQ(replayed.Get(line), kept.Get(line)) << line;
        if (!c.compared)
            continue;
        for (const char* way : {"compare", "compare-read-pagemap"})
        {
            SCOPED_TRACE(std::string("-track-writes ") + way);
            const SolverRun compared = RunStageSolver(file, std::string("-track-writes ") + way +
                                                                (c.replays ? " -max-waiting 1" : ""));
            ASSERT_EQ(compared.status, 0) << compared.out << compared.err;
            EXPECT_EQ(compared.Get("moves checked"), checked) << compared.out;
            if (c.replays)
            {
                EXPECT_GT(compared.Number("states replayed"), 0) << compared.out;
            }
            for (const char* line : answers)
                EXPECT_EQ(compared.Get(line), kept.Get(line)) << line;
        }
    }
}

// Where the search cannot run, the solver says so at once, in one line and
// with its own exit status, rather than searching to "not decided".
TEST(StageSolver, InASanitizerBuildSaysAtOnceThatItCannotSearch)
{
    if (!StageSolver::kSanitizedBuild)
        GTEST_SKIP() << "an ordinary build searches (the tests above)";
    for (const char* extra : {"", "-max-states 5", "-track-writes compare"})
    {
        SCOPED_TRACE(extra);
        const SolverRun run =
            RunStageSolver(std::string(VELMO_SOURCE_DIR) + "/Content/DataStorage/StageData_1.txt", extra);
        EXPECT_EQ(run.status, StageSolver::kExitSanitizedBuild) << run.out << run.err;
        EXPECT_EQ(run.err, std::string(StageSolver::kSanitizedBuildMessage) + "\n");
        EXPECT_EQ(run.out, "");
    }
}
} // namespace
