#include "Game/Stage/CameraManager.h"

using GameStage::CameraManager;
using GameStage::StageInfo;

nabrix::Ref<CameraManager> CameraManager::instance;

NABRIX_DEFINE_VALUETYPE(StageInfo, "Game", "", "StageInfo")
{
    b.Field<&StageInfo::x>("x");
    b.Field<&StageInfo::y>("y");
    b.Field<&StageInfo::limitX>("limitX");
    b.Field<&StageInfo::limitY>("limitY");
}

NABRIX_DEFINE_CLASS(CameraManager, VelmoEngine::ScriptBehaviour, "Game", "", "CameraManager")
{
    b.StaticField("instance", &CameraManager::instance);
    b.Field<&CameraManager::stageInfo>("stageInfo");
    b.Method<&CameraManager::Awake>("Awake");
    b.Method<&CameraManager::OnDestroy>("OnDestroy");
}

void CameraManager::Awake()
{
    instance = this;
    stageInfo = StageInfo{};
}

void CameraManager::OnDestroy()
{
    if (instance.Get() == this)
        instance = nullptr;
}
