#pragma once
// A hidden trigger on the stage: the player stepping on it releases the
// hidden zombies and broken objects of its set number, once per stage load.
#include "Game/MapFiles/StageRecords.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace VelmoEngine
{
struct Collider2D;
struct GameObject;
} // namespace VelmoEngine

namespace GameActors
{
struct TriggerManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(TriggerManager);
    int32_t setNum;
    void SetTrigger(int32_t num);

    // --- stage objects ---
    // The hidden zombie's template where the stage has none of its kind,
    // and the broken picture's where no obstacle stands on its tile.
    nabrix::Ref<VelmoEngine::GameObject> zombie;
    nabrix::Ref<VelmoEngine::GameObject> brokenObject;
    nabrix::Ref<VelmoEngine::GameObject> tempGameObject;
    // Released already: a second entry would make the hidden zombies twice.
    bool isReleased;

    void OnTriggerEnter2D(VelmoEngine::Collider2D* col);
    void SetZombie(GameMapFiles::ZombieData* record);
    void SetBrokenObject(GameMapFiles::ZombieData* record);
    // Sprites of rows further down draw in front: order 20 - row.
    void SetSortingLayer(VelmoEngine::GameObject* obj);
    // --- end stage objects ---
};
} // namespace GameActors
