#include "Runtime/Objects/GlobalManagerLoading.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Platform/PlatformHooks.h"
#include "Runtime/Serialization/AwakeQueue.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/SerializedFile.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace
{
// (class identifier, instance identifier), sorted by class identifier.
typedef std::vector<std::pair<int32_t, InstanceID>> ManagerList;

const int kPreloadSlots[] = {kPlayerSettingsSlot, kInputManagerSlot, kBuildSettingsSlot,
                             kGraphicsSettingsSlot, kQualitySettingsSlot};

void ReadManagersFromFile(const std::string& path, ManagerList& managers)
{
    managers.clear();
    PersistentManager* persistent = GetPersistentManagerPtr();
    if (persistent == nullptr)
        return;
    persistent->Lock();
    SerializedFile* file = persistent->GetSerializedFile(path);
    if (file == nullptr)
    {
        persistent->Unlock();
        return;
    }
    std::vector<int32_t> localIdentifiers;
    file->GetLoadableObjectIDs(localIdentifiers);
    for (int32_t localIdentifier : localIdentifiers)
    {
        const int32_t classID = file->GetClassIDOfObject(localIdentifier);
        if (!Object::IsDerivedFromClassID(classID, GlobalGameManager::kClassID))
            continue;
        managers.emplace_back(classID, persistent->InstanceIDFromPathAndLocalID(path, localIdentifier));
    }
    std::stable_sort(managers.begin(), managers.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    persistent->Unlock();
}

Object* FindManagerInList(const ManagerList& managers, int32_t classID)
{
    auto it = std::lower_bound(managers.begin(), managers.end(), classID,
                               [](const auto& pair, int32_t key) { return pair.first < key; });
    if (it == managers.end() || it->first != classID)
        return nullptr;
    return InstanceIDToObject(it->second);
}

Object* CreateManagerFromCode(int32_t classID)
{
    Object* manager = Object::Produce(classID, 0, kMemBaseObjectId, kCreateObjectDefault);
    if (manager == nullptr)
        return nullptr;
    manager->Reset();
    manager->AwakeAfterLoad(0);
    manager->SetName(Object::ClassIDToString(classID).c_str());
    return manager;
}
} // namespace

std::string PreloadGlobalManagers(const std::string& path)
{
    ManagerList managers;
    ReadManagersFromFile(path, managers);
    ManagerSlotTable& table = GetManagerSlotTable();
    for (int k = 0; k < (int)(sizeof(kPreloadSlots) / sizeof(kPreloadSlots[0])); k++)
    {
        const int slot = kPreloadSlots[k];
        const int32_t classID = table.classIDs[slot];
        // A manager kind this build does not have cannot be asked for.
        if (classID == -1)
            continue;
        Object* manager = FindManagerInList(managers, classID);
        SetManagerInSlot(slot, manager);
        if (manager == nullptr || !manager->IsDerivedFrom(classID))
            return FormatString("Could..... not preload global game manager #%i   i=%i", slot, k);
    }
    return std::string();
}

std::string PlayerLoadGlobalManagers(const std::string& path)
{
    NoOpHook(path.c_str()); // the platform's point to act before the managers load
    ManagerList managers;
    ReadManagersFromFile(path, managers);
    ManagerSlotTable& table = GetManagerSlotTable();
    for (int slot = 0; slot < kGlobalManagerCount; slot++)
    {
        const int32_t classID = table.classIDs[slot];
        if (classID == -1)
        {
            SetManagerInSlot(slot, nullptr);
            continue;
        }
        Object* manager = FindManagerInList(managers, classID);
        if (manager == nullptr)
        {
            manager = CreateManagerFromCode(classID);
            PrintConsole("Loading manager failed, creating from code %d\n", classID);
        }
        SetManagerInSlot(slot, manager);
    }
    const std::string error = ValidateGlobalManagers();
    if (!error.empty())
        return FormatString("PlayerLoadGlobalManagers: %s\n", error.c_str());
    if (PersistentManager* persistent = GetPersistentManagerPtr())
        persistent->FinishGlobalManagerIDs();
    else
        ReserveBuiltinInstanceIDRange();
    return std::string();
}

std::string ValidateGlobalManagers()
{
    std::vector<Object*> live;
    Object::FindObjectsOfType(GameManager::kClassID, &live);
    ManagerSlotTable& table = GetManagerSlotTable();
    std::string result;
    for (int slot = 0; slot < kManagerCount; slot++)
    {
        SetManagerInSlot(slot, nullptr);
        const int32_t classID = table.classIDs[slot];
        if (classID == -1)
            continue;
        Object* found = nullptr;
        int count = 0;
        for (Object* manager : live)
        {
            if (manager->IsDerivedFrom(classID))
            {
                found = manager;
                count++;
            }
        }
        if (count == 1)
            SetManagerInSlot(slot, found);
        else if (slot < kGlobalManagerCount)
        {
            const std::string& name = Object::ClassIDToString(classID);
            result += count == 0 ? " Missing " + name : " Too many instances of " + name;
        }
    }
    return result;
}

void AwakeAndCollectManagers(AwakeQueue& awakeQueue)
{
    awakeQueue.AwakeBucketSortedByID(0, 3);
    awakeQueue.ClearBucket(0);

    std::vector<Object*> live;
    Object::FindObjectsOfType(GameManager::kClassID, &live);
    std::map<int32_t, std::vector<Object*>> byClass;
    for (Object* manager : live)
        byClass[manager->GetClassID()].push_back(manager);
    for (auto& group : byClass)
        std::sort(group.second.begin(), group.second.end());

    ManagerSlotTable& table = GetManagerSlotTable();
    for (int slot = 0; slot < kManagerCount; slot++)
    {
        const int32_t classID = table.classIDs[slot];
        if (classID == -1)
            continue;
        SetManagerInSlot(slot, nullptr);
        auto it = byClass.find(classID);
        if (it == byClass.end() || it->second.empty())
        {
            SetManagerInSlot(slot, CreateManagerFromCode(classID));
            continue;
        }
        if (it->second.size() > 1)
        {
            const std::string message =
                "Multiple managers are loaded of type: " + Object::ClassIDToString(classID);
            LogMessage(message.c_str(), 0, "", __LINE__, kLogModeError, 0, 0);
        }
        SetManagerInSlot(slot, it->second.front());
    }
}
