#pragma once
struct PlayerServices;

// Fills the player's shader slot: shaders queued for release during a frame
// (their programs failed in a draw after the cameras, say) go to the default
// shader at the end of that frame.
void RegisterShaders(PlayerServices& services);
