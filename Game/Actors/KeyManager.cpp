/*
 * Remembers which of three numbered keys the player holds and which the stage has, for the one
 * manager reachable through instance. Awake has to run before items and key spots use that
 * instance. A key item sets a held flag through GetKey, a key spot asks GetKeyInfo, and opening
 * the spot clears the flag through UseKey.
 */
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
    b.Method<&KeyManager::SetKeyStage>("SetKeyStage");
    b.Method<&KeyManager::GetKey>("GetKey");
    b.Method<&KeyManager::UseKey>("UseKey");
}

void KeyManager::Awake()
{
    instance = this;
}

void KeyManager::OnDestroy()
{
    // A manager that woke later may already have taken the slot, and the old one must not clear
    // it.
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

void KeyManager::SetKeyStage(int32_t count)
{
    if (count < 1 || count > 3)
        return;
    isKeyStage1 = true;
    // A count of 2 marks keys 1 and 2; a later count of 1 unmarks neither.
    isKeyStage2 = isKeyStage2 || count >= 2;
    isKeyStage3 = isKeyStage3 || count == 3;
}

// Held keys are flags, not counts: picking up number 2 twice still allows one use.
void KeyManager::GetKey(int32_t num)
{
    if (num == 1)
        isGetKey1 = true;
    else if (num == 2)
        isGetKey2 = true;
    else if (num == 3)
        isGetKey3 = true;
}

void KeyManager::UseKey(int32_t num)
{
    if (num == 1)
        isGetKey1 = false;
    else if (num == 2)
        isGetKey2 = false;
    else if (num == 3)
        isGetKey3 = false;
}
