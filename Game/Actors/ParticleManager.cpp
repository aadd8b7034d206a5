/*
 * Plays the pick-up effect at a given position and records the pick-up. FxItemGet moves the one
 * shared particle system, then CoFxItemGet plays it and shuts it down after a wait.
 */
#include "Game/Actors/ParticleManager.h"

#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/ParticleSystem.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/YieldInstructions.h"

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
    b.Method<&ParticleManager::CoFxItemGet>("CoFxItemGet");
}

void ParticleManager::Awake()
{
    instance = this;
}

void ParticleManager::OnDestroy()
{
    // Clears the reference only while it still points here, so a manager that has registered since
    // stays reachable.
    if (instance.Get() == this)
        instance = nullptr;
}

void ParticleManager::FxItemGet(VelmoEngine::Vector3 position)
{
    // Position and count are recorded before the check, so they change even when no effect is set.
    lastItemGetPosition = position;
    ++itemGetCount;
    if (!Object::op_Implicit(fxItemGet.Get()))
        return;
    fxItemGet->get_transform()->set_position(position);
    StartCoroutine(CoFxItemGet());
}

nabrix::Enumerator ParticleManager::CoFxItemGet()
{
    nabrix::Ref<ParticleManager> self = this;
    nabrix::Checked(fxItemGet.Get())->Play(true);
    co_yield nabrix::New<VelmoEngine::WaitForSeconds>(3.0f);
    // The particle system may have been destroyed during the wait, so it is checked again before
    // use.
    if (!Object::op_Implicit(self->fxItemGet.Get()))
        co_return;
    self->fxItemGet->Stop(true);
    self->fxItemGet->Clear(true);
}
