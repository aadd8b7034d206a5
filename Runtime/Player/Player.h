#pragma once
// Starting, pausing and stopping the player. Start-up runs in four stages:
// PlayerInitMainThread (first engine call), PlayerInitEngineNoGraphics
// (before any window exists), PlayerInitEngineGraphics (after the shell made
// the graphics device) and PlayerLoadFirstScene; then the shell runs
// PlayerLoop every display-link tick. Main thread only. Start-up failures
// print a console line and return false.
#include <string>

// Player pause states.
enum PlayerPauseState
{
    kPlayerRunning = 0,
    kPlayerPaused = 2,
};

// Runs once per start: records the main thread, builds the allocators, runs
// the registered initialisers and arranges ShutdownEngineCore at process
// exit. A call after ShutdownEngineCore starts the core again.
void PlayerInitMainThread();
// dataFolder: the bundle's "Data" folder; applicationFolder: the bundle.
bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& applicationFolder);
bool PlayerInitEngineGraphics();
void PlayerLoadFirstScene();

void SetPlayerPause(int state);
int GetPlayerPause();
void SetPlayerFocus(bool focused);
// Asks the player to quit after the current frame and tells the scripts.
void PlayerQuit();
void PlayerShutdown(bool unloadScene);
// Runs once (the shell's call or the one at process exit, whichever is first).
void ShutdownEngineCore();
// The scripting layer's final pass over managed objects, run first by
// ShutdownEngineCore; installed from that layer's static initialiser.
void SetShutdownFinalPass(int (*pass)());
bool HasShutdownFinalPass();
bool IsEngineInitialized();

int GetTargetFrameRate();
void SetTargetFrameRate(int framesPerSecond);

// Sleeps the calling thread 0.02 s while the loading thread works.
void PlayerWaitForLoading();

// Back to the state at process start: running, focus decision not yet made,
// target frame rate -1. For tests that run the player several times.
void ResetPlayerStateForTesting();

// The player's own managers (time, delayed calls) made from code when no
// global-manager loading is installed (tests that drive the player without
// the engine's start-up), and the quit-requested flag behind the
// quit slots of PlayerServices when no input manager fills them (a quit
// request then ends the player after the frame); PlayerShutdown releases them.
void CreatePlayerManagersFromCode();
// Only the quit-requested flag (when no input manager fills the quit slots);
// the player installs it after the global managers are loaded.
void InstallQuitFlagFromCode();
void DestroyPlayerManagersMadeFromCode();
