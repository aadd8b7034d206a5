#pragma once
// The stage's one pick-up sparkle: FxItemGet moves it to a world position
// and plays it (with its children); 3 seconds later it is stopped and
// cleared. A second call within those seconds moves and restarts it, and
// the first call's stop then ends it early.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Vectors.h"
#include "Platform/Nabrix/Coroutine.h"

namespace VelmoEngine
{
struct ParticleSystem;
}

namespace GameActors
{
struct ParticleManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(ParticleManager);
    static nabrix::Ref<ParticleManager> instance;
    nabrix::Ref<VelmoEngine::ParticleSystem> fxItemGet; // scene reference, may be unset
    VelmoEngine::Vector3 lastItemGetPosition;
    int32_t itemGetCount;

    void Awake();
    void OnDestroy();
    void FxItemGet(VelmoEngine::Vector3 position);
    nabrix::Enumerator CoFxItemGet();
};
} // namespace GameActors
