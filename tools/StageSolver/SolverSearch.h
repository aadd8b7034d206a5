#pragma once
// The search of the stage solver. Every state of the search is a process:
// the stage as the game's own turn code left it, parked at the moment the
// player's turn has come back. Expanding a state forks its process once per
// side it may step to (the last side is played by the parked process
// itself); the copy plays that move through the game and reports how the
// turn ended (the turn back with the state's key, a win with its missions,
// a loss). The first process is the coordinator: it keeps the keys seen and
// the queue, fewest turns plus the steps still needed first, and parks or
// ends the reporting copies, so that the fewest turns to win come out first.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace StageSolver
{
enum class Outcome : uint8_t
{
    TurnBack = 1, // the turn came back: the key is the state
    Win = 2,
    Loss = 3,
    Refused = 4, // a blocked side or the stage's edge: no turn was taken
    TooLong = 5, // the turn did not come back within the frame bound
};

struct Report
{
    Outcome outcome = Outcome::Loss;
    // Frames from the move to the report (the turn back and the settling
    // frames after it).
    int32_t frames = 0;
    // The mission flags at the win, mission 1 in bit 0.
    uint8_t missions = 0;
    // The player's tile when the report was made.
    int16_t x = 0, y = 0;
    std::string key;
};

// The solver's settings and what the coordinator found.
struct Settings
{
    long maxStates = 20000;
    int maxTurns = 400;
    // Parked states each keep a process: a few megabytes apiece. Beyond
    // this many, the state least likely to be needed soon is ended and, if
    // it is needed after all, made again by replaying its moves from the
    // start.
    int maxParked = 300;
    // The stage's turn mission (0: none). Once a win is found, the search
    // for the other missions keeps to routes within it: a longer win loses
    // that star, so it cannot beat the wins already found.
    int turnMission = 0;
};

struct Mission
{
    std::string type; // goal, turn, time, citizen, item, attack
    int value = 0;
};

struct Result
{
    enum class Verdict
    {
        Won,
        Unwinnable,
        Refused,
    } verdict = Verdict::Refused;
    std::string reason; // for a refusal
    long states = 0;
    std::string moves;      // the fewest-turn win: L, R, U, D
    std::vector<int> waits; // frames from each move of `moves` to the next
    uint8_t missionsOnRoute = 0;
    uint8_t missionsMet = 0; // over all wins found
    std::string bestMoves;   // a win with the most missions met
    uint8_t bestMissions = 0;
    // The most turns a win was looked for in after the first win: missions
    // not met were not met within these.
    int horizon = 0;
    long replayed = 0; // states made again from the start after being ended
    // The state bound came after a win: missions not met are not decided.
    bool statesRanOut = false;
};

// A lower bound of the turns still needed from a tile: the steps to the
// goal, or to the nearest teleport entry.
using Estimate = int (*)(int x, int y);

// The moves the current state allows (bit 0 left ... bit 3 down): a blocked
// side or the stage's edge takes no turn, so no copy is made for it.
using AllowedMoves = int (*)();

// Runs in the first process, parked at the start state (the player on
// `x`, `y`). `key` is the start state's key; `allMissions` the flags of
// every mission, which, once one win meets them all, end the search early.
// States are expanded fewest turns plus estimate first, so the first win
// taken from the queue has the fewest turns. Returns the result after every
// parked process is gone, or nothing in a copy made for a move of the start
// state (its pending move is set).
std::optional<Result> SearchFrom(const Settings& settings, const std::string& key, int x, int y,
                                 Estimate estimate, AllowedMoves allowed, uint8_t allMissions, int listenFd,
                                 const std::string& socketPath);

// In a copy: the move to play now (0 left, 1 right, 2 up, 3 down) and the
// moves after it; the copy plays them and reports through `SendReport`.
struct Node
{
    int fd = -1; // the connection to the coordinator; -1 in the coordinator
    int pendingMove = -1;
    // Moves to play after the pending one, each once the turn has come back,
    // before the copy reports: a state made again from the start.
    std::vector<int> route;
    int reportFd = -1; // the first process's report, closed in every copy
};
Node& CurrentNode();

// Forks the current process for `dir`: in the copy, connects to the
// coordinator, sets the pending move and returns true; in the caller, false.
bool ForkFor(int dir, const std::string& socketPath, int listenFd);

// Sends the report; for a turn back, waits for the coordinator's word: true
// to park as a state (the caller then serves `Park`), or the process ends.
bool SendReport(const Report& report);

// A parked state: serves the coordinator's commands until it asks for a
// move, made in a copy or, for the state's last move, by the parked process
// itself (returns with the pending move set), or ends the process.
void Park(const std::string& socketPath, int listenFd, AllowedMoves allowed);
} // namespace StageSolver
