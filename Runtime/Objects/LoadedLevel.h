#pragma once
// Which level is loaded, under which name, and which objects survive the next
// level load (DontDestroyOnLoad). Also turns a level name or index into the
// level's files. One process-wide record, main thread only.
#include "Runtime/Objects/ObjectDefines.h"

#include <string>
#include <vector>

class Object;
class AwakeQueue;

struct LoadedLevelState
{
    int32_t loadedLevelIndex = -1;
    // DontDestroyOnLoad objects in the order they were added; identifiers of
    // objects that died meanwhile are pruned at the next activation.
    std::vector<InstanceID> keptObjects;
    bool isStreamedLevel = false;
    std::string loadedLevelName;
    std::string pendingLevelName;

    void Reset(int index);
};

LoadedLevelState& GetLoadedLevelState();

// Appends the object's identifier to the kept objects (0 for null).
void AddDontDestroyOnLoad(Object* object);
// Whether "BuildPlayer-" + name is a streamed file of the persistent manager.
bool IsLevelStreamed(const std::string& name);
// index -1 looks the level up by name. On failure returns false and logs
// why: the "has not been added to the build settings" error for a level the
// build settings do not list, or, for a listed one, that its file (named)
// is missing or cannot be read.
bool FindLevelFiles(const std::string& name, int index, std::string& levelPath, std::string& sharedAssetsPath,
                    int& levelIndex);
int GetLoadedLevelIndex();
std::string GetLoadedLevelName();
int GetLevelCount();

// Replaces the loaded level by the one read into the awake queue: unloads the
// current level around the kept objects (and what they reference), activates
// the new one and sends "OnLevelWasLoaded". Called by level loading.
void ActivateLoadedLevel(int index, const std::string& levelPath, AwakeQueue& loadedObjects);
