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

// Episode 1's stages the solver decides within its bounds (2, 3, 4, 8 and 9
// hold more states than it keeps parked, and the maps of episodes 2 to 4
// lead to no shipped stage yet).
const int kStages[] = {1, 5, 6, 7, 10, 10000};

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
