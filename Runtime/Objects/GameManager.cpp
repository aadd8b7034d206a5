/*
 * Keeps a table with one pointer per manager kind and lets callers read, fill and clear it by
 * index. Lookups share one range check and answer null both for an index outside the table and for
 * an empty slot, so callers cannot tell the two apart. The table does not own what it points to:
 * the destructor of a manager takes its pointer out again. Destroying the level managers walks the
 * same table and picks out those that derive from LevelGameManager.
 */
#include "Runtime/Objects/GameManager.h"

#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Serialization/TransferFunctions.h"

namespace
{
// Zero-filled before any code runs.
ManagerSlotTable g_ManagerSlotTable;

bool IsSlotIndex(int index)
{
    return index >= 0 && index < kManagerCount;
}
} // namespace

const char* const ManagerSlotTable::kSlotClassNames[kManagerCount] = {
    "PlayerSettings",   "InputManager",      "TagManager",
    "AudioManager",     "ScriptMapper",      "ScriptRuntimeManager",
    "GraphicsSettings", "TimeManager",       "DelayedCallManager",
    "PhysicsManager",   "BuildSettings",     "QualitySettings",
    "ResourceManager",  "NetworkManager",    "MasterServerInterface",
    "NavMeshLayers",    "Physics2DSettings", "SceneSettings",
    "RenderSettings",   "HaloManager",       "LightmapSettings",
    "NavMeshSettings",
};

void ManagerSlotTable::ResolveClassIDs()
{
    // StringToClassID answers -1 for a name no registered class has.
    for (int i = 0; i < kManagerCount; i++)
        classIDs[i] = Object::StringToClassID(kSlotClassNames[i]);
}

ManagerSlotTable& GetManagerSlotTable()
{
    return g_ManagerSlotTable;
}

Object* GetManagerFromSlot(int index)
{
    return IsSlotIndex(index) ? g_ManagerSlotTable.managers[index] : nullptr;
}

Object* GetManagerPointerFromSlot(int index)
{
    return GetManagerFromSlot(index);
}

GameManager* GetGameManagerByIndex(int index)
{
    // The cast is unchecked: it relies on the slot holding a GameManager, although
    // SetManagerInSlot takes any Object.
    return static_cast<GameManager*>(GetManagerFromSlot(index));
}

bool IsManagerSlotFilled(int index)
{
    return GetManagerFromSlot(index) != nullptr;
}

void SetManagerInSlot(int index, Object* manager)
{
    if (IsSlotIndex(index))
        g_ManagerSlotTable.managers[index] = manager;
}

void CollectLevelManagerIDs(std::vector<InstanceID>& out)
{
    for (Object* manager : g_ManagerSlotTable.managers)
        if (manager != nullptr && manager->IsDerivedFrom(LevelGameManager::kClassID))
            out.push_back(manager->GetInstanceID());
}

void DestroyLevelManagers()
{
    // The IDs are gathered before anything is destroyed, because each manager's destructor clears
    // slots of the table being walked.
    std::vector<InstanceID> levelManagers;
    CollectLevelManagerIDs(levelManagers);
    // Destroying one manager may destroy others: look each up again.
    for (InstanceID instanceID : levelManagers)
        DestroyObjectWithChecks(Object::FindLoadedObject(instanceID), false);
}

bool IsWorldRunning()
{
    return true;
}

GameManager::~GameManager()
{
    // The walk does not stop at the first match, since nothing prevents one manager from being
    // stored under two indices.
    for (Object*& slot : g_ManagerSlotTable.managers)
        if (slot == this)
            slot = nullptr;
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(GlobalGameManager)
VELMO_IMPLEMENT_OBJECT_SERIALIZE(LevelGameManager)

VELMO_CLASS_PREREGISTRATION(GameManager, GameManager::PreRegister())
VELMO_CLASS_PREREGISTRATION(LevelGameManager, LevelGameManager::PreRegister())
