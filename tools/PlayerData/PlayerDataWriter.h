#pragma once
// Writes a data folder the player starts from: "mainData" holding one of
// each global manager this build has, at default settings, and nothing else
// (the first level has no objects), and the first level's shared assets
// file "sharedassets0.assets", empty. The engine's classes must be
// registered (InitializeEngine); the managers are made, written and deleted
// again, so call it before the caller makes managers of its own.
#include <string>

bool WritePlayerDataFolder(const std::string& folder, std::string& error);
