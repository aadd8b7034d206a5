#pragma once
// Input as the host machine delivers it, before the shell turns it into
// touches, game-controller state and typing on the on-screen keyboard:
// pointer events (a mouse button or a finger, in points of the main screen,
// origin top left), gamepad changes and typed text. The window host makes
// them from SDL2 events; headless, a replay file of timed events makes them,
// so a whole session can be driven without a display.
//
// Gamepad buttons and axes are numbered as the engine's joysticks report
// them: joystick J is the controller at position J - 1 (controllers are
// plugged in as far as the highest joystick named); button 0 is the pause
// button (a press pauses), 4..7 the direction pad (up, right, down, left),
// 8 and 9 the shoulders, 10 and 11 the triggers, 12..15 Y, B, A, X; axes 0
// and 1 are the left stick (x, and y growing downwards), 2 and 3 the right.
// As on a device, a pause press in the frame its controller is plugged in is
// not seen: the controller gets its paused handler when the engine first
// polls it.
//
// Replay files are text, one event per line; '#' starts a comment and blank
// lines are skipped. Each event names the frame (1 = the player's first
// frame) before which it is delivered:
//   FRAME down|move|up|cancel FINGER X Y      a finger (0..127) at X, Y points
//   FRAME button JOYSTICK BUTTON down|up      a gamepad button (1..11; 0, 4..15)
//   FRAME axis JOYSTICK AXIS VALUE            a gamepad axis (1..11, 0..3, -1..1)
//   FRAME text "TEXT"                         typing on the on-screen keyboard:
//                                             UTF-8, \" and \\ escape a quote and a
//                                             backslash; at most 1,024 bytes a line
//   FRAME key NAME|CODE [down|up]             a key of the keyboard, by the engine's
//                                             key name ("escape", "y") or decimal key
//                                             code; without down|up it is pressed and
//                                             released in that frame
//   FRAME key backspace|return                (without down|up) also types the key on
//                                             the on-screen keyboard while it is up
//   FRAME mouse BUTTON down|up X Y            a mouse button (0 left, 1 right, 2 middle)
//                                             at X, Y points; the pointer moves there first
//   FRAME wheel DX DY                         the scroll wheel turned by DX, DY steps
//   FRAME mouse move X Y                      the mouse moved to X, Y with no button held
// Frames never decrease from one line to the next. A finger goes down before
// it moves or lifts, and not twice; so does a mouse button.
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
    // A controller plugged in (appended) or unplugged (id = its joystick).
    GamepadConnected,
    GamepadDisconnected,
    // Typed text (UTF-8), and a key of the on-screen keyboard (index: a HostKey).
    Text,
    Key,
    // A key of the hardware keyboard: index is the engine's key code, or 0
    // with the key's name in text; value 1 pressed, 0 released, 2 pressed
    // and released in the same frame.
    HardwareKey,
    // A mouse button (index 0..2) pressed (value 1) or released (value 0)
    // at x, y points, and the wheel turned by x, y steps.
    MouseButton,
    MouseWheel,
    // The mouse moved to x, y points with no button held (a held left
    // button moves finger 0 instead).
    MouseMove,
};

enum HostKey
{
    kHostKeyBackspace = 1,
    kHostKeyReturn = 2,
};

struct HostInputEvent
{
    HostInputKind kind = HostInputKind::PointerMove;
    // Pointer: finger and position in points. Gamepad: joystick, button or
    // axis index, and the button's value (0..1, pressed from 0.5) or the
    // axis value.
    int id = 0;
    int index = 0;
    double x = 0.0;
    double y = 0.0;
    float value = 0.0f;
    std::string text;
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
    kGamepadPauseButton = 0,
    kGamepadFirstButton = 4,
    kGamepadLastButton = 15,
    kGamepadAxes = 4,
    kReplayMouseButtons = 3,
};

// Turns the NAME|CODE of a key line into the engine's key code; 0 when no
// key has that name or code. The host knows no key table of its own.
using ReplayKeyResolver = int (*)(const std::string& nameOrCode);

// Reads a replay text; false with "line N: reason" on the first bad line (and
// nothing in events). Without a resolver, key lines other than the
// on-screen keyboard's are refused.
bool ParseInputReplay(const char* text, size_t size, std::vector<ReplayEvent>& events, std::string& error,
                      ReplayKeyResolver resolveKey = nullptr);
// Reads a replay file (at most 16 MiB); false with a reason.
bool LoadInputReplay(const std::string& path, std::vector<ReplayEvent>& events, std::string& error,
                     ReplayKeyResolver resolveKey = nullptr);
