#pragma once
struct PlayerServices;

// Fills the player's slots of the immediate-mode GUI and its fonts: the glyph
// cache's frame advances at the end of every frame, and the GUI's default
// font (for styles without one) is the built-in font the player names at
// start-up.
void RegisterIMGUI(PlayerServices& services);
