#include "Game/Actors/ConflictManager.h"

#include "Game/Actors/ZombieManager.h"
#include "Managed/VelmoEngine/Audio.h"
#include "Managed/VelmoEngine/GameObject.h"

using GameActors::ConflictGroup;
using GameActors::ConflictManager;
using GameActors::ConflictZombieInfo;
using GameActors::ZombieManager;

nabrix::Ref<ConflictManager> ConflictManager::instance;

NABRIX_DEFINE_CLASS(ConflictZombieInfo, System::Object, "Game", "", "ConflictManager/ZombieInfo")
{
    b.Field<&ConflictZombieInfo::_zombieManager>("_zombieManager");
    b.Field<&ConflictZombieInfo::_moveDistance>("_moveDistance");
    b.Field<&ConflictZombieInfo::_order>("_order");
    b.Field<&ConflictZombieInfo::_conflictPos>("_conflictPos");
}

NABRIX_DEFINE_CLASS(ConflictGroup, System::Object, "Game", "", "ConflictManager/ConflictGroup")
{
    b.Field<&ConflictGroup::x>("x");
    b.Field<&ConflictGroup::y>("y");
    b.Field<&ConflictGroup::zombies>("zombies");
}

NABRIX_DEFINE_CLASS(ConflictManager, VelmoEngine::ScriptBehaviour, "Game", "", "ConflictManager")
{
    b.StaticField("instance", &ConflictManager::instance);
    b.Field<&ConflictManager::bumped>("bumped");
    b.Field<&ConflictManager::tempConflictGroup>("tempConflictGroup");
    b.Field<&ConflictManager::conflictGroupList>("conflictGroupList");
    b.Field<&ConflictManager::zombieInfo>("zombieInfo");
    b.Field<&ConflictManager::moveUpList>("moveUpList");
    b.Field<&ConflictManager::moveDownList>("moveDownList");
    b.Field<&ConflictManager::moveLeftList>("moveLeftList");
    b.Field<&ConflictManager::moveRightList>("moveRightList");
    b.Field<&ConflictManager::audioSource>("audioSource");
    b.Method<&ConflictManager::Awake>("Awake");
    b.Method<&ConflictManager::Start>("Start");
    b.Method<&ConflictManager::OnDestroy>("OnDestroy");
}

void ConflictManager::Awake()
{
    instance = this;
    audioSource = get_gameObject()->GetComponent<VelmoEngine::AudioSource>();
}

void ConflictManager::Start()
{
    conflictGroupList = nabrix::New<ListOf<ConflictGroup*>>();
}

void ConflictManager::OnDestroy()
{
    if (instance.Get() == this)
        instance = nullptr;
}

void ConflictManager::ConflictCheck(ZombieManager*) {}

void ConflictManager::SetConflictPos() {}

nabrix::Enumerator ZombieManager::CoZombieConflict()
{
    co_yield nullptr;
    ReportTurn();
}
