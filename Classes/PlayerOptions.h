#pragma once
// The player's own switches, read from the engine's command line:
//   -window     show the player in a window (needs a display); default headless
//   -frames N   quit after N presented frames (N >= 1)
//   -png PATH   when quitting, write the last presented frame to PATH
#include <string>

struct PlayerOptions
{
    bool window = false;
    long frames = 0; // 0: run until closed or interrupted
    std::string pngPath;
};

// Reads the switches from the command line the engine keeps; false with a
// reason for a bad value.
bool ReadPlayerOptions(PlayerOptions& options, std::string& error);
