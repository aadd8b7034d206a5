#include "Game/Actors/KeyManager.h"

using GameActors::KeyManager;

nabrix::Ref<KeyManager> KeyManager::instance;

NABRIX_DEFINE_CLASS(KeyManager, VelmoEngine::ScriptBehaviour, "Game", "", "KeyManager")
{
    b.StaticField("instance", &KeyManager::instance);
    b.Field<&KeyManager::isKeyStage1>("isKeyStage1");
    b.Field<&KeyManager::isKeyStage2>("isKeyStage2");
    b.Field<&KeyManager::isKeyStage3>("isKeyStage3");
    b.Field<&KeyManager::isGetKey1>("isGetKey1");
    b.Field<&KeyManager::isGetKey2>("isGetKey2");
    b.Field<&KeyManager::isGetKey3>("isGetKey3");
    b.Method<&KeyManager::Awake>("Awake");
    b.Method<&KeyManager::OnDestroy>("OnDestroy");
    b.Method<&KeyManager::GetKeyInfo>("GetKeyInfo");
}

void KeyManager::Awake()
{
    instance = this;
}

void KeyManager::OnDestroy()
{
    if (instance.Get() == this)
        instance = nullptr;
}

bool KeyManager::GetKeyInfo(int32_t num)
{
    switch (num)
    {
    case 1:
        return isGetKey1;
    case 2:
        return isGetKey2;
    case 3:
        return isGetKey3;
    default:
        return false;
    }
}
