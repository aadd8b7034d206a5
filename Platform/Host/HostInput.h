#pragma once
// Input as the host machine delivers it, before the shell turns it into
// touches and game-controller state: pointer events (a mouse button or a
// finger, in points of the main screen, origin top left) and gamepad
// changes. The window host makes them from SDL2 events; headless, a replay
// file of timed events makes them, so a whole session can be driven without
// a display.
//
// Replay files are text, one event per line; '#' starts a comment and blank
// lines are skipped. Each event names the frame (1 = the player's first
// frame) before which it is delivered:
//   FRAME down|move|up|cancel FINGER X Y      a finger (0..127) at X, Y points
//   FRAME button JOYSTICK BUTTON down|up      a gamepad button (1..11, 0..19)
//   FRAME axis JOYSTICK AXIS VALUE            a gamepad axis (1..11, 0..19, -1..1)
// Frames never decrease from one line to the next. A finger goes down before
// it moves or lifts, and not twice.
#include <cstddef>
#include <string>
#include <vector>

enum class HostInputKind
{
    PointerDown,
    PointerMove,
    PointerUp,
    PointerCancel,
    GamepadButton,
    GamepadAxis,
};

struct HostInputEvent
{
    HostInputKind kind = HostInputKind::PointerMove;
    // Pointer: finger and position in points. Gamepad: joystick, button or
    // axis index, and the pressed state (1 or 0) or the axis value.
    int id = 0;
    int index = 0;
    double x = 0.0;
    double y = 0.0;
    float value = 0.0f;
};

struct ReplayEvent
{
    long frame = 0;
    HostInputEvent event;
};

enum
{
    kReplayMaxFinger = 127,
    kReplayMaxJoystick = 11,
    kReplayMaxIndex = 19,
};

// Reads a replay text; false with "line N: reason" on the first bad line (and
// nothing in events).
bool ParseInputReplay(const char* text, size_t size, std::vector<ReplayEvent>& events, std::string& error);
// Reads a replay file (at most 16 MiB); false with a reason.
bool LoadInputReplay(const std::string& path, std::vector<ReplayEvent>& events, std::string& error);
