#pragma once
// The sensor unit's game controllers: the framework is looked up once at
// program start, and at the end of each touch frame every connected
// controller's sticks and buttons become the engine's joystick axes and
// joystick keys (joystick n = the controller at position n - 1). The pause
// button, latched by the paused handler, shows as button 0 for one frame.
// Main thread only.
class GCController;

// Only the first call looks; later ones do nothing.
void GameControllerInit();
// Nothing without the framework or without controllers.
void PollGameControllers();
// Installed on each controller: toggles the pause flag of its position
// (positions 0..3 have one).
void ControllerPausedHandler(GCController* controller);
// Sets the keys "joystick J button B" and "joystick button B".
void ReportJoystickButton(int joystick, int button, bool pressed);

// Forgets the lookup and the pause flags.
void ResetGameControllersForTesting();
