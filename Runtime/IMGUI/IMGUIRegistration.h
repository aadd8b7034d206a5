#pragma once
struct PlayerServices;

// Fills the player's slots of the immediate-mode GUI and its fonts: the glyph
// cache's frame advances at the end of every frame, the GUI's default font
// (for styles without one) is the built-in font the player names at
// start-up, the GUI manager's event dispatch and repaint, and the text-mesh
// cache's purge. Installs the GUI's hooks in the layers below it: OnGUI
// behaviours join the GUI manager, a repaint's clip reaches the device,
// cameras draw their GUI layer, and scripts' GUIStyle fields are stored by
// the style's own transfer. Running it again changes nothing.
void RegisterIMGUI(PlayerServices& services);
