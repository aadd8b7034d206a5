#include "Game/Actors/TriggerManager.h"

using GameActors::TriggerManager;

NABRIX_DEFINE_CLASS(TriggerManager, VelmoEngine::ScriptBehaviour, "Game", "", "TriggerManager")
{
    b.Field<&TriggerManager::setNum>("setNum");
    b.Method<&TriggerManager::SetTrigger>("SetTrigger");
}

void TriggerManager::SetTrigger(int32_t num)
{
    setNum = num;
}
