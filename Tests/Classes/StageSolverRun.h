#pragma once
// Header-only: runs the stage solver (tools/StageSolver) on a stage file as
// a designer does, and reads what it printed: its "name: value" lines, its
// error output and its exit status.
#include "Tests/Support/TestTemporary.h"
#include "tools/StageSolver/SanitizedBuild.h"

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

// At the head of a test that needs the solver's search: skips it, with the
// solver's own reason, in a build where the search cannot run.
#define SKIP_WHERE_THE_STAGE_SOLVER_CANNOT_SEARCH()                                                          \
    if (StageSolver::kSanitizedBuild)                                                                        \
    GTEST_SKIP() << StageSolver::kSanitizedBuildMessage

struct SolverRun
{
    int status = -1; // the exit status; -1 when it did not exit
    std::map<std::string, std::string> lines;
    std::string out, err;

    std::string Get(const std::string& name) const
    {
        auto it = lines.find(name);
        return it == lines.end() ? std::string() : it->second;
    }
    int Number(const std::string& name) const
    {
        const std::string v = Get(name);
        return v.empty() ? -1 : std::atoi(v.c_str());
    }
    std::vector<int> Waits() const
    {
        std::vector<int> out;
        std::istringstream in(Get("frames between moves"));
        for (int v; in >> v;)
            out.push_back(v);
        return out;
    }
};

inline SolverRun RunStageSolver(const std::string& stageFile, const std::string& extra = "")
{
    SolverRun run;
    std::string errName = TestTemporaryPath("velmo-solver-err-XXXXXX");
    const int errFd = mkstemp(errName.data());
    if (errFd >= 0)
        close(errFd);
    const std::string command = std::string("'") + VELMO_STAGE_SOLVER_PATH + "' " + extra + " '" + stageFile +
                                "' 2>'" + errName + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.out.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (FILE* err = fopen(errName.c_str(), "r"))
    {
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, err)) > 0;)
            run.err.append(buffer, n);
        fclose(err);
    }
    std::remove(errName.c_str());
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);)
    {
        const size_t colon = line.find(": ");
        if (colon != std::string::npos)
            run.lines[line.substr(0, colon)] = line.substr(colon + 2);
    }
    return run;
}
