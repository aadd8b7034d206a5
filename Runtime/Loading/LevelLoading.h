#pragma once
// The main-thread side of level changes: unloading the loaded level and
// activating a level whose objects the loading thread has read.
#include "Runtime/Objects/ObjectDefines.h"

#include <string>
#include <vector>

class AwakeQueue;
class Object;

// Destroys every scene game object that is neither persistent nor DontSave
// (roots first) and the level managers; prints "UnloadTime".
void UnloadLevel();
void ActivateLevel(const std::string& levelPath, AwakeQueue& awakeQueue);
void ActivateAdditiveLevel(const std::string& levelPath, AwakeQueue& awakeQueue);
// An additively loaded level's lightmap settings object (class 157) goes
// through this step before it is destroyed: the rendering layer installs
// one that shifts the loaded renderers' lightmap indices past the current
// lightmaps (the queue holds the loaded objects) and appends its lightmaps
// to the current settings.
void SetAdditiveLightmapsStep(void (*step)(Object* loadedSettings, const AwakeQueue& loadedObjects));
bool HasAdditiveLightmapsStep();
void ActivateFirstScene(AwakeQueue& awakeQueue);
void CloseLevelFileAndAwake(const std::string& levelPath, AwakeQueue& awakeQueue);
void CleanupAfterLevelLoad();
void CollectLevelGameObjectIDs(std::vector<InstanceID>& out);
