#pragma once
// The stage's particle effects, as far as the collection piece uses them:
// FxItemGet plays the pick-up effect at a world position. Here it places
// the scene's pick-up effect object there and plays its particle system
// when one is set, and remembers the position.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Vectors.h"

namespace VelmoEngine
{
struct GameObject;
}

namespace GameActors
{
struct ParticleManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(ParticleManager);
    static nabrix::Ref<ParticleManager> instance;
    nabrix::Ref<VelmoEngine::GameObject> fxItemGet; // the effect object (scene reference), may be unset
    VelmoEngine::Vector3 lastItemGetPosition;
    int32_t itemGetCount;

    void Awake();
    void OnDestroy();
    void FxItemGet(VelmoEngine::Vector3 position);
};
} // namespace GameActors
