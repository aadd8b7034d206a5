#include "Game/Stage/CheckPointManager.h"

using GameStage::CheckPointManager;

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
