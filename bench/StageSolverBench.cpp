// The stage solver deciding shipped stages: one run of the solver
// (tools/StageSolver) per stage that a map of episodes 1 to 4 leads to, as a
// designer runs it, timed whole (the player's start-up, the stage's opening
// and the search). Each run reports the states it searched ("states"), those
// it made again from the start ("replayed"), the fewest turns to win and the
// machine's load (one-minute average) as it started; the goal is under 10 s
// a stage on one core (the search plays the stage in one process). The last
// entry reports the largest state count and its stage.
#include "tools/StageSolver/SanitizedBuild.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace
{
const std::string kStorage = std::string(VELMO_SOURCE_DIR) + "/Content/DataStorage/";

// The stages the maps lead to, in map order, that ship.
std::vector<int> MapStages()
{
    std::vector<int> out;
    for (int e = 1; e <= 4; ++e)
    {
        std::ifstream in(kStorage + "StageSpotData_" + std::to_string(e) + ".txt");
        std::ostringstream text;
        text << in.rdbuf();
        const std::string spots = text.str();
        static const std::regex id("<stageID>(\\d+)</stageID>");
        for (std::sregex_iterator it(spots.begin(), spots.end(), id), end; it != end; ++it)
        {
            const int stage = std::stoi((*it)[1]);
            if (std::filesystem::exists(kStorage + "StageData_" + std::to_string(stage) + ".txt"))
                out.push_back(stage);
        }
    }
    return out;
}

long g_Largest = 0;
int g_LargestStage = 0;

double Load()
{
    double load = -1;
    if (FILE* f = std::fopen("/proc/loadavg", "r"))
    {
        if (std::fscanf(f, "%lf", &load) != 1)
            load = -1;
        std::fclose(f);
    }
    return load;
}

void Solve(benchmark::State& state, int stage)
{
    const double load = Load();
    const std::string command = std::string("'") + VELMO_STAGE_SOLVER_PATH + "' '" + kStorage + "StageData_" +
                                std::to_string(stage) + ".txt' 2>&1";
    long states = 0, replayed = 0, turns = 0;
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
            std::sscanf(line, "states replayed: %ld", &replayed);
            std::sscanf(line, "fewest turns: %ld", &turns);
        }
        const int status = pclose(pipe);
        if (WIFEXITED(status) && WEXITSTATUS(status) == StageSolver::kExitSanitizedBuild)
        {
            state.SkipWithError(StageSolver::kSanitizedBuildMessage);
            return;
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        {
            state.SkipWithError("the stage was not decided as winnable");
            return;
        }
    }
    state.counters["states"] = (double)states;
    state.counters["replayed"] = (double)replayed;
    state.counters["turns"] = (double)turns;
    state.counters["load"] = load;
    if (states > g_Largest)
    {
        g_Largest = states;
        g_LargestStage = stage;
    }
}

void Largest(benchmark::State& state)
{
    for (auto _ : state)
    {
    }
    state.counters["states"] = (double)g_Largest;
    state.counters["stage"] = (double)g_LargestStage;
}

const bool kRegistered = []
{
    for (int stage : MapStages())
        benchmark::RegisterBenchmark(("Solve/Stage" + std::to_string(stage)).c_str(), Solve, stage)
            ->Iterations(1)
            ->Unit(benchmark::kSecond)
            ->UseRealTime();
    benchmark::RegisterBenchmark("Solve/LargestStateCount", Largest)->Iterations(1);
    return true;
}();
} // namespace
