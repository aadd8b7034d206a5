#pragma once
struct PlayerServices;

// Fills what the engine's iOS layer provides the layers below it: downloads
// are made by the platform's web request class.
void RegisterIOSPlatform(PlayerServices& services);
