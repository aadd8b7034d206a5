#pragma once
// The input manager's steps of the player's frame: the axes follow the keys,
// mouse and sticks the shell wrote before the frame; after rendering the
// frame's presses and releases end and the GUI event queue empties.
struct PlayerServices;

void UpdateInputForFrame();
void EndInputFrame();
void ClearInputEventsOfFrame();

// Fills the player's input slots. A slot already filled stays: a test that
// watches the input step installs its own, which calls the step above.
void RegisterInput(PlayerServices& services);
