#pragma once
struct PlayerServices;

// Fills the player's texture slots: the free temporary render textures
// released each frame, and the uploads of textures the loading thread
// finished, after the loading services' own integration (registered first);
// and the devices' hooks for a reload after a context loss (every texture
// uploaded again, every render texture released).
void RegisterTextures(PlayerServices& services);
// The free temporaries' release after a level load, registered while the
// texture services live (the runtime's init and clean-up).
bool HasTextureLevelLoadedCallback();
