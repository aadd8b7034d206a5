/*
 * Turns the connected game controllers into the engine's joystick input, one poll at a time.
 * GameControllerInit has to find the framework's controller class first; until then polling and
 * the paused handler return at once. A poll reads the controllers into plain states and combines
 * their buttons before it reports anything, so the shared any-joystick keys are written with a
 * finished value. The pause button takes another path: its handler flips a flag kept by position,
 * and the next poll reports that flag and clears it.
 */
#include "Classes/Velmo/GameControllers.h"

#include "Platform/Foundation/NSBundle.h"
#include "Platform/GameController/GCController.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
// A controller at a fifth or later position still reports its other buttons, but its button 0
// stays released.
constexpr int kPausePositions = 4;
constexpr int kReportedButtons = 16;
// The buttons a gamepad reports (1..3 have no element).
constexpr int kGamepadButtons[] = {0, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

const GCControllerClass* g_ControllerClass = nullptr;
bool g_LookupDone = false;
bool g_Paused[kPausePositions] = {};
// How many controllers the last poll reported.
size_t g_ReportedControllers = 0;

// Buttons 0..15 of one controller as the engine numbers them, and its
// axes 0..3. What a profile lacks (the plain one's sticks and triggers)
// reads as released and centred, so nothing a controller formerly at the
// same position held stays held.
struct ControllerState
{
    bool buttons[kReportedButtons] = {};
    float axes[4] = {};
};

void ReadDirectionPad(const GCControllerDirectionPad& pad, ControllerState& state)
{
    state.buttons[4] = pad.up().isPressed();
    state.buttons[5] = pad.right().isPressed();
    state.buttons[6] = pad.down().isPressed();
    state.buttons[7] = pad.left().isPressed();
}

void ReadFaceButtons(GCGamepad& gamepad, ControllerState& state)
{
    state.buttons[8] = gamepad.leftShoulder().isPressed();
    state.buttons[9] = gamepad.rightShoulder().isPressed();
    state.buttons[12] = gamepad.buttonY().isPressed();
    state.buttons[13] = gamepad.buttonB().isPressed();
    state.buttons[14] = gamepad.buttonA().isPressed();
    state.buttons[15] = gamepad.buttonX().isPressed();
}

// Prefers the extended profile. On the plain one the direction pad drives axes 0 and 1 as well as
// buttons 4 to 7.
ControllerState ReadController(GCController* controller)
{
    ControllerState state;
    if (GCExtendedGamepad* extended = controller->extendedGamepad())
    {
        state.axes[0] = extended->leftThumbstick().xAxis().value();
        // Vertical axes change sign: a value of 1.0 reaches the engine as -1.0.
        state.axes[1] = -extended->leftThumbstick().yAxis().value();
        state.axes[2] = extended->rightThumbstick().xAxis().value();
        state.axes[3] = -extended->rightThumbstick().yAxis().value();
        ReadDirectionPad(extended->dpad(), state);
        ReadFaceButtons(*extended, state);
        state.buttons[10] = extended->leftTrigger().isPressed();
        state.buttons[11] = extended->rightTrigger().isPressed();
    }
    else
    {
        GCGamepad* gamepad = controller->gamepad();
        state.axes[0] = gamepad->dpad().xAxis().value();
        state.axes[1] = -gamepad->dpad().yAxis().value();
        ReadDirectionPad(gamepad->dpad(), state);
        ReadFaceButtons(*gamepad, state);
    }
    return state;
}

// The any-joystick key gets what any controller reports for that button:
// set from each controller in turn, a second one left alone would release
// the first one's press within the same frame.
void ReportJoystickKeys(int joystick, int button, bool pressed, bool anyPressed)
{
    // The longest text has two 11-character integers: 9 + 11 + 8 + 11 = 39 characters and the
    // terminator, so 48 bytes hold it.
    char name[48];
    std::snprintf(name, sizeof name, "joystick %d button %d", joystick, button);
    InputSetKeyState(name, pressed);
    std::snprintf(name, sizeof name, "joystick button %d", button);
    InputSetKeyState(name, anyPressed);
}
} // namespace

void GameControllerInit()
{
    if (g_LookupDone)
        return;
    // Set before the lookup is tried, so a failed one is not repeated.
    g_LookupDone = true;
    NSBundle* bundle = NSBundle::bundleWithPath(kGameControllerFrameworkPath);
    if (bundle == nullptr || !bundle->load())
        return;
    const auto* cls = static_cast<const GCControllerClass*>(bundle->classNamed("GCController"));
    if (cls != nullptr && cls->respondsToSelector("controllers"))
        g_ControllerClass = cls;
}

void PollGameControllers()
{
    if (g_ControllerClass == nullptr)
        return;
    const std::vector<GCController*>& controllers = g_ControllerClass->controllers();
    // An empty list still goes on when the last poll reported controllers, because their keys and
    // axes have to be let go below.
    if (controllers.empty() && g_ReportedControllers == 0)
        return;
    std::vector<ControllerState> states;
    states.reserve(controllers.size());
    bool any[kReportedButtons] = {};
    for (size_t i = 0; i < controllers.size(); i++)
    {
        GCController* controller = controllers[i];
        // Tested on each poll so that a controller connected later gets the handler too; one
        // already set is left in place.
        if (!controller->controllerPausedHandler())
            controller->setControllerPausedHandler(ControllerPausedHandler);
        ControllerState state = ReadController(controller);
        if (i < kPausePositions)
        {
            // Clearing the flag as it is copied limits the press to this poll; the next one
            // reports button 0 as released.
            state.buttons[0] = g_Paused[i];
            g_Paused[i] = false;
        }
        for (int b = 0; b < kReportedButtons; b++)
            any[b] = any[b] || state.buttons[b];
        states.push_back(state);
    }
    for (size_t i = 0; i < states.size(); i++)
    {
        const int joystick = static_cast<int>(i) + 1;
        const ControllerState& state = states[i];
        for (int axis = 0; axis < 4; axis++)
            InputSetJoystickPosition(joystick, axis, state.axes[axis]);
        // If joystick 1 holds button 14 and joystick 2 does not, any[14] is true and both calls
        // leave the shared key pressed.
        for (int b : kGamepadButtons)
            ReportJoystickKeys(joystick, b, state.buttons[b], any[b]);
    }
    // A controller unplugged since the last poll lets go of what it held
    // (the ones after it moved up a joystick number).
    for (size_t i = states.size(); i < g_ReportedControllers; i++)
    {
        // Going from two controllers to one leaves states.size() at 1, so i = 1 runs and joystick
        // 2 is centred and released.
        const int joystick = static_cast<int>(i) + 1;
        for (int axis = 0; axis < 4; axis++)
            InputSetJoystickPosition(joystick, axis, 0.0f);
        for (int b : kGamepadButtons)
            ReportJoystickKeys(joystick, b, false, any[b]);
    }
    g_ReportedControllers = states.size();
}

void ControllerPausedHandler(GCController* controller)
{
    if (g_ControllerClass == nullptr)
        return;
    const std::vector<GCController*>& controllers = g_ControllerClass->controllers();
    const auto it = std::find(controllers.begin(), controllers.end(), controller);
    const auto position = it - controllers.begin();
    // Both tests are needed: with two controllers an unknown one gives position 2, which is below
    // the limit but past the end.
    if (it != controllers.end() && position < kPausePositions)
        g_Paused[position] = !g_Paused[position];
}

void ReportJoystickButton(int joystick, int button, bool pressed)
{
    // No other controller is consulted here, so the shared key simply follows this one button.
    ReportJoystickKeys(joystick, button, pressed, pressed);
}

void ResetGameControllersForTesting()
{
    g_ControllerClass = nullptr;
    g_LookupDone = false;
    std::fill(std::begin(g_Paused), std::end(g_Paused), false);
    g_ReportedControllers = 0;
}
