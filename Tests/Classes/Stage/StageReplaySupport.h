#pragma once
// Replays of shipped stages in the whole player: a boot script opens the
// chosen stage (closing stage 1's tutorial through its "Tutorial Next"
// button), the clock steps one refresh a frame, the scripts' generator is
// seeded, and replayed swipes move the player. The boot script writes down
// where the player stands each time the turn comes back, and how the stage
// ended.
#include "Tests/Classes/BuiltGamePlayerTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace VelmoEngine
{
struct Vector3;
}

namespace StageReplay
{
struct Seen
{
    // Where the player stood each time the turn came back to it, with the
    // sides its side areas blocked a few frames later: "3,4" or "3,4:LU",
    // space-separated.
    std::string steps;
    // Where the zombies stood at the same moments, "x,y" each ("x,y!" while
    // tracking the player), the turns separated by " | ".
    std::string zombies;
    bool tutorialClosed = false;
    bool won = false;
    bool clearMode = false;
    std::string clearRecord;
    bool lost = false;
    std::string lostAt;
    // Host clock seconds: the player's death, and the fail screen opening
    // (negative until then), with the result screen's mode and the stored
    // achievements at that moment.
    double diedAt = -1.0;
    double failOpenedAt = -1.0;
    bool failMode = false;
    std::string achievements;
    // The turns written down so far, and the frame drawn as the chosen one
    // came back (RGBA rows).
    int stepCount = 0;
    std::vector<uint8_t> kept;
    int keptWidth = 0;
    int keptHeight = 0;
};
extern Seen g_Seen;

// Called in every update of the boot script once the stage's player
// exists, for a test's own observations; reset by SetUp.
extern void (*g_Watch)();

// Called by the boot script before it opens the stage (the stored user
// data may be changed there: the stage reads it as it loads); reset by
// SetUp.
extern void (*g_BeforeStage)();

// Whether the boot opens the game's first scene ("Logo") before the stage,
// as a launch does, so the objects it keeps across loads (the music) are
// there; reset by SetUp.
extern bool g_ThroughLogo;

// A place as the steps write it down: "x,y".
std::string Place(const VelmoEngine::Vector3& at);

// Where a swipe in the direction `move` ('U', 'D', 'L', 'R') starts and
// lifts, in points from the top-left of the 667 x 375 screen: 70 points
// across the screen's middle. False for any other character.
struct SwipeLine
{
    int x0, y0, x1, y1;
};
bool SwipeLineFor(char move, SwipeLine& line);

// Swipes in the directions of `moves` ('U', 'D', 'L', 'R'; a space skips a
// slot), one every `every` frames from `first`: a finger down, a move and a
// lift 70 points on, within the half second a swipe has.
std::string Swipes(const std::string& moves, long first, long every);

class StageReplayPlayerTest : public BuiltGamePlayerTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Plays the stage with the replay for `frames` frames; with `keepAtStep`
    // (1 the start) the frame of that returned turn is kept in g_Seen; 0
    // only captures frames, for the host's last one. No log line may name
    // an exception but those holding `expectedError` (when given).
    void Run(int stage, const std::string& replay, long frames, LogCapture& log, int keepAtStep = -1,
             const std::string& expectedError = std::string());
};
} // namespace StageReplay
