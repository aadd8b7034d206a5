#pragma once
// Writes a data folder the player starts from: "mainData" holding one of
// each global manager this build has, at default settings, and nothing else
// (the first level has no objects), and the first level's shared assets
// file "sharedassets0.assets", empty. The engine's classes must be
// registered (InitializeEngine); the managers are made, written and deleted
// again, so call it before the caller makes managers of its own.
#include <functional>
#include <string>
#include <vector>

class Object;

// adjust, when given, sees each manager before it is written (a test's own
// player settings, say).
bool WritePlayerDataFolder(const std::string& folder, std::string& error,
                           const std::function<void(Object&)>& adjust = {});
// The same with a first level: the objects (game objects with their
// components, cameras, lights and renderers, and the meshes, materials and
// shaders they use, all made at run time) follow the managers in
// "mainData". The caller keeps and deletes them.
// The objects of a level that shows the screen cleared to the player's
// start-up colour: a "Main Camera" game object with its transform and a
// camera clearing to a solid colour. Appended to objects.
void MakeMainCameraLevel(std::vector<Object*>& objects);
bool WritePlayerDataFolderWithLevel(const std::string& folder, const std::vector<Object*>& levelObjects,
                                    std::string& error, const std::function<void(Object&)>& adjust = {});
