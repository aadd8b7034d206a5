#include "Runtime/Objects/LoadedLevel.h"

#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/BuildSettings.h"
#include "Runtime/Serialization/PersistentManager.h"

#include <unistd.h>

namespace
{
LoadedLevelState g_LoadedLevel;

std::string StreamedLevelFileName(const std::string& name)
{
    return "BuildPlayer-" + name;
}
} // namespace

void LoadedLevelState::Reset(int index)
{
    std::vector<InstanceID>().swap(keptObjects);
    loadedLevelIndex = index;
    isStreamedLevel = false;
    loadedLevelName.clear();
    pendingLevelName.clear();
}

LoadedLevelState& GetLoadedLevelState()
{
    return g_LoadedLevel;
}

void AddDontDestroyOnLoad(Object* object)
{
    g_LoadedLevel.keptObjects.push_back(object != nullptr ? object->GetInstanceID() : 0);
}

bool IsLevelStreamed(const std::string& name)
{
    PersistentManager* manager = GetPersistentManagerPtr();
    return manager != nullptr && manager->IsStreamedFileName(StreamedLevelFileName(name));
}

bool FindLevelFiles(const std::string& name, int index, std::string& levelPath, std::string& sharedAssetsPath,
                    int& levelIndex)
{
    levelPath.clear();
    sharedAssetsPath.clear();
    levelIndex = -1;
    BuildSettings* settings = GetBuildSettingsPointer();
    if (index == -1)
    {
        if (IsLevelStreamed(name))
        {
            levelPath = StreamedLevelFileName(name);
            sharedAssetsPath = levelPath + ".sharedAssets";
            g_LoadedLevel.pendingLevelName = name;
            return true;
        }
        index = settings != nullptr ? settings->GetLevelIndex(name) : -1;
    }
    const std::string path = settings != nullptr ? settings->GetLevelFileName(index) : std::string();
    PersistentManager* manager = GetPersistentManagerPtr();
    if (!path.empty() && manager != nullptr)
    {
        const std::string absolute = manager->RemapToAbsolutePath(path);
        if (IsRegularFile(absolute) && access(absolute.c_str(), R_OK) == 0)
        {
            levelPath = path;
            levelIndex = index;
            sharedAssetsPath = FormatString("sharedassets%d.assets", index);
            return true;
        }
        // Listed in the build settings: the data folder is what is wrong.
        const bool exists = access(absolute.c_str(), F_OK) == 0;
        ErrorString(
            FormatString("Level '%s' (%d) couldn't be loaded: it is in the build settings, but its file "
                         "'%s' %s.",
                         name.c_str(), index, absolute.c_str(), exists ? "cannot be read" : "is missing")
                .c_str());
        return false;
    }
    ErrorString(
        FormatString("Level '%s' (%d) couldn't be loaded because it has not been added to the build "
                     "settings.\nTo add a level to the build settings use the menu File->Build Settings...",
                     name.c_str(), index)
            .c_str());
    return false;
}

int GetLoadedLevelIndex()
{
    return g_LoadedLevel.loadedLevelIndex;
}

std::string GetLoadedLevelName()
{
    if (g_LoadedLevel.loadedLevelIndex >= 0)
    {
        BuildSettings* settings = GetBuildSettingsPointer();
        return settings != nullptr ? settings->GetLevelName(g_LoadedLevel.loadedLevelIndex) : std::string();
    }
    if (g_LoadedLevel.isStreamedLevel)
        return g_LoadedLevel.loadedLevelName;
    return std::string();
}

int GetLevelCount()
{
    BuildSettings* settings = GetBuildSettingsPointer();
    return settings != nullptr ? settings->GetLevelCount() : 0;
}
