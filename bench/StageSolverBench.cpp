// The stage solver deciding shipped stages: one run of the solver
// (tools/StageSolver) per stage, as a designer runs
// it, timed whole (the player's start-up, the stage's opening and the
// search). Each run reports the states it searched ("states") and the fewest
// turns to win; the goal is under 10 s a stage on one core (the search plays
// one copy of the stage at a time).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include <sys/wait.h>

namespace
{
const std::string kStorage = std::string(VELMO_SOURCE_DIR) + "/Content/DataStorage/";

// The shipped stages the solver decides within its bounds: all but episode
// 1's stages 2, 3, 4, 8 and 9, which hold more states than it keeps parked.
const int kStages[] = {1,   5,     6,   7,     10,  10000, 101, 102, 103, 104, 105, 106, 107,
                       108, 109,   110, 20000, 201, 202,   203, 204, 205, 206, 207, 208, 209,
                       210, 30000, 301, 302,   303, 304,   305, 306, 307, 308, 309, 310, 40000};

void Solve(benchmark::State& state, int stage)
{
    const std::string command = std::string("'") + VELMO_STAGE_SOLVER_PATH + "' '" + kStorage + "StageData_" +
                                std::to_string(stage) + ".txt' 2>&1";
    long states = 0, turns = 0;
    for (auto _ : state)
    {
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr)
        {
            state.SkipWithError("the solver did not start");
            return;
        }
        char line[4096];
        while (std::fgets(line, sizeof line, pipe) != nullptr)
        {
            std::sscanf(line, "states: %ld", &states);
            std::sscanf(line, "fewest turns: %ld", &turns);
        }
        const int status = pclose(pipe);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        {
            state.SkipWithError("the stage was not decided as winnable");
            return;
        }
    }
    state.counters["states"] = (double)states;
    state.counters["turns"] = (double)turns;
}

const bool kRegistered = []
{
    for (int stage : kStages)
        benchmark::RegisterBenchmark(("Solve/Stage" + std::to_string(stage)).c_str(), Solve, stage)
            ->Iterations(1)
            ->Unit(benchmark::kSecond)
            ->UseRealTime();
    return true;
}();
} // namespace
