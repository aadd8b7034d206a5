#pragma once
// The search of the stage solver. The first process keeps the keys seen and
// the queue, fewest turns plus the steps still needed first, so that the
// fewest turns to win come out first. A second process, made once, plays
// the stage: every state of the search is its memory as the game's own turn
// code left it when the player's turn came back, stored inside it
// (SolverSnapshot.h). Expanding a state puts it back and plays one move
// through the game per side the player may step to; the player reports how
// each turn ended (the turn back with the state's key, a win with its
// missions, a loss), and the first process says which states to keep.
#include "tools/StageSolver/SolverSnapshot.h"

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
    // Stored states each keep the pages they changed: a megabyte or so
    // apiece. Beyond this many, the state least likely to be needed soon is
    // let go and, if it is needed after all, made again by replaying its
    // moves from the start.
    int maxParked = 300;
    // The stage's turn mission (0: none). Once a win is found, the search
    // for the other missions keeps to routes within it: a longer win loses
    // that star, so it cannot beat the wins already found.
    int turnMission = 0;
    // How the playing process finds the pages a turn wrote.
    Snapshot::WriteTracking tracking = Snapshot::WriteTracking::Auto;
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
    // The winning moves were played again from the start and from the
    // state after this many of them, put back, to the same turns.
    int checkedAfter = -1;
};

// A lower bound of the turns still needed from a tile: the steps to the
// goal, or to the nearest teleport entry.
using Estimate = int (*)(int x, int y);

// The moves the current state allows (bit 0 left ... bit 3 down): a blocked
// side or the stage's edge takes no turn, so no move is played for it.
using AllowedMoves = int (*)();

// Runs in the first process at the start state (the player on `x`, `y`).
// `key` is the start state's key; `allMissions` the flags of every mission,
// which, once one win meets them all, end the search early. States are
// expanded fewest turns plus estimate first, so the first win taken from
// the queue has the fewest turns. Makes the process that plays the stage
// and returns the result once it is gone; in that process returns nothing
// (it then calls `Serve`).
std::optional<Result> SearchFrom(const Settings& settings, const std::string& key, int x, int y,
                                 Estimate estimate, AllowedMoves allowed, uint8_t allMissions);

// In the playing process: the move to play now (0 left, 1 right, 2 up,
// 3 down) and the moves after it, played before it reports (a state made
// again from the start).
struct Node
{
    int fd = -1; // the connection to the first process
    int pendingMove = -1;
    std::vector<int> route;
    int reportFd = -1; // the first process's report, closed in the player
};
Node& CurrentNode();

// In the playing process at the start state: serves the first process's
// commands and returns once a move is to be played (the pending move set).
void Serve();

// Reports the move just played, then serves as `Serve` does: returns with
// the next move to play, in whichever state it is to be played from.
void SendReport(const Report& report);
} // namespace StageSolver
