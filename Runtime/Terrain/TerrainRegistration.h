#pragma once
struct PlayerServices;

// Names the terrain's runtime module (RuntimeModules.h); fills no player
// slot. Running it again changes nothing.
void RegisterTerrain(PlayerServices& services);
