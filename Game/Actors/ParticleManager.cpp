#include "Game/Actors/ParticleManager.h"

#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Transform.h"

using GameActors::ParticleManager;

nabrix::Ref<ParticleManager> ParticleManager::instance;

NABRIX_DEFINE_CLASS(ParticleManager, VelmoEngine::ScriptBehaviour, "Game", "", "ParticleManager")
{
    b.StaticField("instance", &ParticleManager::instance);
    b.Field<&ParticleManager::fxItemGet>("fxItemGet");
    b.Field<&ParticleManager::lastItemGetPosition>("lastItemGetPosition");
    b.Field<&ParticleManager::itemGetCount>("itemGetCount");
    b.Method<&ParticleManager::Awake>("Awake");
    b.Method<&ParticleManager::OnDestroy>("OnDestroy");
    b.Method<&ParticleManager::FxItemGet>("FxItemGet");
}

void ParticleManager::Awake()
{
    instance = this;
}

void ParticleManager::OnDestroy()
{
    if (instance.Get() == this)
        instance = nullptr;
}

void ParticleManager::FxItemGet(VelmoEngine::Vector3 position)
{
    lastItemGetPosition = position;
    ++itemGetCount;
    if (fxItemGet.Get() == nullptr)
        return;
    fxItemGet->get_transform()->set_position(position);
    fxItemGet->SetActive(true);
}
