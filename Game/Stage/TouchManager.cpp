#include "Game/Stage/TouchManager.h"

using GameStage::TouchManager;

nabrix::Ref<TouchManager> TouchManager::instance;
bool TouchManager::isStartGame = true;

NABRIX_DEFINE_CLASS(TouchManager, VelmoEngine::ScriptBehaviour, "Game", "", "TouchManager")
{
    b.StaticField("instance", &TouchManager::instance);
    b.StaticField("isStartGame", &TouchManager::isStartGame);
    b.Field<&TouchManager::isPlaying>("isPlaying");
    b.Constructor<&TouchManager::Ctor>();
    b.Method<&TouchManager::Awake>("Awake");
    b.Method<&TouchManager::OnDestroy>("OnDestroy");
}

void TouchManager::Ctor()
{
    ScriptBehaviour::Ctor();
    isPlaying = true;
}

void TouchManager::Awake()
{
    instance = this;
}

void TouchManager::OnDestroy()
{
    if (instance.Get() == this)
        instance = nullptr;
}
