#include "tools/PlayerData/PlayerDataWriter.h"

#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/PathUtilities.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

#include <vector>

namespace
{
// The global managers in slot order; local identifiers follow the slots so
// a file is the same from run to run.
void MakeGlobalManagers(std::vector<Object*>& managers, std::vector<int32_t>& localIdentifiers)
{
    for (int slot = 0; slot < kGlobalManagerCount; slot++)
    {
        const int32_t classID = Object::StringToClassID(ManagerSlotTable::kSlotClassNames[slot]);
        const ClassInfo* info = classID != -1 ? Object::FindClassInfo(classID) : nullptr;
        if (info == nullptr || info->isAbstract)
            continue;
        Object* manager = Object::Produce(classID, 0, kMemBaseObjectId, kCreateObjectDefault);
        if (manager == nullptr)
            continue;
        manager->Reset();
        // Scripts run on the engine's managed classes and the game's.
        if (ScriptRuntimeManager* scripting = ObjectCast<ScriptRuntimeManager>(manager))
            scripting->GetAssemblyNames() = {"VelmoEngine.dll", "Game.dll"};
        managers.push_back(manager);
        localIdentifiers.push_back(slot + 1);
    }
}
} // namespace

bool WritePlayerDataFolder(const std::string& folder, std::string& error)
{
    if (!IsDirectory(folder) && !CreateDirectoryRecursive(folder))
    {
        error = "cannot create the folder " + folder;
        return false;
    }
    std::vector<Object*> managers;
    std::vector<int32_t> localIdentifiers;
    MakeGlobalManagers(managers, localIdentifiers);
    bool written;
    {
        SerializedFileWriter writer;
        for (size_t i = 0; i < managers.size(); i++)
            writer.AddObject(managers[i], localIdentifiers[i]);
        written = writer.WriteToFile(JoinPath(folder, "mainData"));
    }
    for (Object* manager : managers)
        Object::Delete(manager);
    if (!written)
    {
        error = "cannot write " + JoinPath(folder, "mainData");
        return false;
    }
    SerializedFileWriter sharedAssets;
    if (!sharedAssets.WriteToFile(JoinPath(folder, "sharedassets0.assets")))
    {
        error = "cannot write " + JoinPath(folder, "sharedassets0.assets");
        return false;
    }
    return true;
}
