#pragma once
// The main-thread side of level changes: unloading the loaded level and
// activating a level whose objects the loading thread has read.
#include "Runtime/Objects/ObjectDefines.h"

#include <string>
#include <vector>

class AwakeQueue;

// Destroys every scene game object that is neither persistent nor DontSave
// (roots first) and the level managers; prints "UnloadTime".
void UnloadLevel();
void ActivateLevel(const std::string& levelPath, AwakeQueue& awakeQueue);
void ActivateAdditiveLevel(const std::string& levelPath, AwakeQueue& awakeQueue);
void ActivateFirstScene(AwakeQueue& awakeQueue);
void CloseLevelFileAndAwake(const std::string& levelPath, AwakeQueue& awakeQueue);
void CleanupAfterLevelLoad();
void CollectLevelGameObjectIDs(std::vector<InstanceID>& out);
