#pragma once
struct PlayerServices;

// Fills the player loop's 2D physics steps: the world's fixed step and the
// bodies' interpolation (nothing while no world exists). Running it again
// changes nothing.
void RegisterPhysics2D(PlayerServices& services);
