#pragma once
struct PlayerServices;

// Fills the player loop's 3D physics steps: the fixed step, the zero-time
// step, the reset and interpolation of interpolated poses (nothing while no
// physics manager exists) and the cloth scenes' frame step. Running it again
// changes nothing.
void RegisterPhysics(PlayerServices& services);
