#pragma once
// The manager slot table: one fixed slot per singleton manager kind, 0-16 for
// global managers and 17-21 for level managers. Code finds a manager through
// its slot; a slot whose class is not part of the engine keeps the class
// identifier -1 and stays empty. Main thread only.
#include "Runtime/Objects/ObjectDefines.h"

#include <cstdint>
#include <vector>

class Object;
class GameManager;

enum ManagerSlot
{
    kPlayerSettingsSlot = 0,
    kInputManagerSlot = 1,
    kTagManagerSlot = 2,
    kAudioManagerSlot = 3,
    kScriptMapperSlot = 4,
    kScriptRuntimeManagerSlot = 5,
    kGraphicsSettingsSlot = 6,
    kTimeManagerSlot = 7,
    kDelayedCallManagerSlot = 8,
    kPhysicsManagerSlot = 9,
    kBuildSettingsSlot = 10,
    kQualitySettingsSlot = 11,
    kResourceManagerSlot = 12,
    kNetworkManagerSlot = 13,
    kMasterServerInterfaceSlot = 14,
    kNavMeshLayersSlot = 15,
    kPhysics2DSettingsSlot = 16,
    kGlobalManagerCount = 17,
    kSceneSettingsSlot = 17,
    kRenderSettingsSlot = 18,
    kHaloManagerSlot = 19,
    kLightmapSettingsSlot = 20,
    kNavMeshSettingsSlot = 21,
    kManagerCount = 22,
};

struct ManagerSlotTable
{
    Object* managers[kManagerCount];
    int32_t classIDs[kManagerCount];

    // The class name each slot holds.
    static const char* const kSlotClassNames[kManagerCount];
    // Sets every slot's class identifier from its class name (-1 when no
    // class of that name is registered). After all classes are registered.
    void ResolveClassIDs();
};

ManagerSlotTable& GetManagerSlotTable();

// Out-of-range indices read as empty slots and are not written.
Object* GetManagerFromSlot(int index);
Object* GetManagerPointerFromSlot(int index);
GameManager* GetGameManagerByIndex(int index);
bool IsManagerSlotFilled(int index);
// Null clears the slot.
void SetManagerInSlot(int index, Object* manager);

// Appends the identifier of every manager in the table whose class derives
// from LevelGameManager.
void CollectLevelManagerIDs(std::vector<InstanceID>& out);
// Destroys the level managers (at the start of every level load).
void DestroyLevelManagers();

// True for the whole run of the player.
bool IsWorldRunning();
