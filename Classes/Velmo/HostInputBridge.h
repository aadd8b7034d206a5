#pragma once
// Turns the host's input (SDL window events, or a replay file headless) into
// what the platform would deliver: touches to the main view's touch
// callbacks, game controllers plugged in with their buttons and sticks set
// (the engine reads them when it polls the controllers), keys of the
// keyboard to the engine's key state, and typing on the on-screen keyboard
// while it is up. Runs once per frame, before the engine
// closes the frame's input. Main thread only.
#include <string>

class UIView;

// Delivers the host input due before the next frame to the view.
void AppShellDeliverHostInput(UIView* view);
// Forgets the touches in flight and the frame count, and unplugs the
// controllers (a new run).
void ResetHostInputBridge();
// With the switch "-replay PATH" on the command line: reads the replay file
// and hands it to the host, so its events drive the session. False (the
// reason logged and in error) when the file cannot be read or is malformed.
bool LoadHostInputReplayFromCommandLine(std::string& error);
// The engine's key code for a replay key line's name ("escape") or decimal
// code; 0 when there is no such key.
int ResolveReplayKey(const std::string& nameOrCode);
