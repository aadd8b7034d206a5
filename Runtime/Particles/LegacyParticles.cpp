/*
 * Steps a linked list of emitters once per call and counts its entries.
 */
#include "Runtime/Particles/LegacyParticles.h"

#include "Runtime/Player/TimeManager.h"

namespace
{
// The intrusive list of legacy emitters; nothing ever joins it.
LegacyParticleEmitter* g_FirstEmitter = nullptr;
} // namespace

void UpdateAllParticleEmitters()
{
    TimeManager* time = GetTimeManager();
    const float deltaTime = time != nullptr ? time->GetDeltaTime() : 0.0f;
    // Also the way out without a time manager, since deltaTime is then 0.
    if (deltaTime < 1e-4f)
        return;
    for (LegacyParticleEmitter* emitter = g_FirstEmitter; emitter != nullptr;)
    {
        // Read before the update, so an emitter may unlink or delete itself in UpdateEmitter
        // without breaking the walk.
        LegacyParticleEmitter* next = emitter->m_Next;
        emitter->UpdateEmitter(deltaTime);
        emitter = next;
    }
}

int CountLegacyParticleEmitters()
{
    int count = 0;
    for (LegacyParticleEmitter* emitter = g_FirstEmitter; emitter != nullptr; emitter = emitter->m_Next)
        ++count;
    return count;
}

void SetEmitterMesh(Velmo::Component&, InstanceID) {}
