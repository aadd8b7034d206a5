#include "Game/Actors/SoundManager.h"

using GameActors::SoundManager;

nabrix::Ref<SoundManager> SoundManager::instance;

NABRIX_DEFINE_CLASS(SoundManager, VelmoEngine::ScriptBehaviour, "Game", "", "SoundManager")
{
    b.StaticField("instance", &SoundManager::instance);
    b.Field<&SoundManager::heartLevel>("heartLevel");
    b.Method<&SoundManager::Awake>("Awake");
    b.Method<&SoundManager::OnDestroy>("OnDestroy");
    b.Method<&SoundManager::HeartRelieve>("HeartRelieve");
}

void SoundManager::Awake()
{
    instance = this;
}

void SoundManager::OnDestroy()
{
    if (instance.Get() == this)
        instance = nullptr;
}

nabrix::Enumerator SoundManager::HeartRelieve()
{
    co_yield nullptr;
    heartLevel = 0;
}
