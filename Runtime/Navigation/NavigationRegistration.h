#pragma once
struct PlayerServices;

// Fills the player loop's navigation step: the crowd steers its agents
// (nothing while no navigation manager exists). Running it again changes
// nothing.
void RegisterNavigation(PlayerServices& services);
