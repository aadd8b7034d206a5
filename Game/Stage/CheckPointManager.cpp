#include "Game/Stage/CheckPointManager.h"

#include "Game/Actors/ZombieManager.h"

using GameStage::CheckPointManager;
using GameStage::CheckPointZombieData;

nabrix::Ref<CheckPointManager> CheckPointManager::instance;
bool CheckPointManager::existCheckPoint = false;
bool CheckPointManager::resetCheckPoint = false;

NABRIX_DEFINE_CLASS(CheckPointManager, VelmoEngine::ScriptBehaviour, "Game", "", "CheckPointManager")
{
    b.StaticField("instance", &CheckPointManager::instance);
    b.StaticField("existCheckPoint", &CheckPointManager::existCheckPoint);
    b.StaticField("resetCheckPoint", &CheckPointManager::resetCheckPoint);
    b.Method<&CheckPointManager::OnDestroy>("OnDestroy");
}

void CheckPointManager::OnDestroy()
{
    if (instance.Get() == this)
        instance = nullptr;
}

// --- zombie snapshot ---
NABRIX_DEFINE_CLASS(CheckPointZombieData, System::Object, "Game", "", "CheckPointManager/ZombieData")
{
    b.Field<&CheckPointZombieData::pos>("pos");
    b.Field<&CheckPointZombieData::localPos>("localPos");
    b.Field<&CheckPointZombieData::scale>("scale");
    b.Field<&CheckPointZombieData::lookDir>("lookDir");
    b.Field<&CheckPointZombieData::isTracking>("isTracking");
    b.Field<&CheckPointZombieData::isConflict>("isConflict");
    b.Field<&CheckPointZombieData::isSturn>("isSturn");
    b.Field<&CheckPointZombieData::trackX>("trackX");
    b.Field<&CheckPointZombieData::trackY>("trackY");
    b.Field<&CheckPointZombieData::returnX>("returnX");
    b.Field<&CheckPointZombieData::returnY>("returnY");
    b.Field<&CheckPointZombieData::moveTargetList>("moveTargetList");
    b.Field<&CheckPointZombieData::curSpot>("curSpot");
    b.Field<&CheckPointZombieData::bossWait>("bossWait");
    b.Field<&CheckPointZombieData::curConflict>("curConflict");
    b.Field<&CheckPointZombieData::maxConflict>("maxConflict");
    b.Field<&CheckPointZombieData::sturnCount>("sturnCount");
    b.Field<&CheckPointZombieData::curSturn>("curSturn");
    b.Field<&CheckPointZombieData::maxSturn>("maxSturn");
}
// --- end zombie snapshot ---
