#pragma once
// The player's own switches, read from the engine's command line:
//   -window     show the player in a window (needs a display); default headless
//   -frames N   quit after N presented frames (1 to 100000000)
//   -png PATH   when quitting, write the last presented frame to PATH
//   -replay PATH  drive the session with the input events of a replay file
//               (the player's clock then steps 1/60 s for each refresh the
//               display link waits: two a frame at the 30 a second target)
//   -wav PATH   write the audio mix to a WAV file, as long as the game time
//               played: each frame mixes the time the clock stepped
//   -seed N     start the scripts' random generator from N, so a replayed
//               run draws the same numbers every time
//   -scene NAME start on that scene of the build settings instead of scene 0
//   -screen WxH the device's screen in points (default 375x667), either way
//               round: the interface turns it as the game's orientation asks;
//               replay positions are points of the screen as it shows
//   -services-config PATH  the outside services' settings (docs/shell-services.md)
//   -services-log PATH  write every call to an outside service to PATH
//   -render-thread  run the graphics device on a render thread (read by the
//               engine's graphics start-up)
//   -metal-stand-in  render through the engine's Metal device on the Metal
//               framework's stand-in (AppShellUseMetalStandIn), which records
//               draws without drawing them; refused with -png
//   -draw-frames N,N...  for tests: rasterize only these presented frames
//               and the last one of -frames; the others run whole but draw
//               no pixel (PlatformHost::SetDrawOnlyKeptFrames)
//   -verbose    also show the scripts' Debug.Log lines and what the engine
//               lacks yet (read where it is logged)
//   -stage N    the stage a stage scene started on its own plays (the game's)
//   -h, -help, --help  print the switches and exit
// Other single-dash arguments stay on the command line for scripts, but one
// a letter away from a known switch is refused as a typo.
#include <cstdint>
#include <string>
#include <vector>

class PlatformHost;

struct PlayerOptions
{
    bool window = false;
    long frames = 0; // 0: run until closed or interrupted
    std::string pngPath;
    bool drawOnlyListedFrames = false; // -draw-frames given
    std::vector<long> drawFrames;
    std::string replayPath;
    std::string wavPath;
    bool seeded = false; // -seed given: the scripts' generator starts from `seed`
    uint32_t seed = 0;
    // The main screen in points (-screen WxH).
    double screenWidth = 375;
    double screenHeight = 667;
    // -camera NAME: a stand-in camera of that name (there is none here).
    std::string cameraName;
    bool metalStandIn = false; // -metal-stand-in
};

// The text --help prints.
extern const char kPlayerUsage[];

enum class PlayerArgumentsCheck
{
    Run,
    Help,  // -h, -help or --help: print kPlayerUsage and exit 0
    Error, // an unknown "--" switch, or one a letter off a known switch; the reason is set
};

// Looks at the raw arguments before anything starts. Double-dash switches
// are the player's own (only --help), so an unknown one is a mistake rather
// than something for scripts; "-help" is the player's too, so a user asking
// for help never starts a run that lasts until interrupted.
PlayerArgumentsCheck CheckPlayerArguments(int argc, char** argv, std::string& error);

// Reads the switches from the command line the engine keeps; false with a
// reason for a bad value, a -png or -wav file that cannot be written, or a replay
// file that cannot be read (found out before the first frame rather than
// after the whole run).
bool ReadPlayerOptions(PlayerOptions& options, std::string& error);

// What the player's main does once the application loop has returned
// (closed, interrupted, the frame limit reached or Application.Quit): writes
// the last presented frame for -png and gives the process's exit status.
int EndPlayerRun(const PlatformHost& host, const PlayerOptions& options);
