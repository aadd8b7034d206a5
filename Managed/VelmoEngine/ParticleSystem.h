#pragma once
// VelmoEngine.ParticleSystem: scripts play, stop, clear and query particle
// systems, each alone or with every particle system below it (children that
// carry one, recursively; a child without one ends its branch).
#include "Managed/VelmoEngine/Component.h"
#include "Platform/Nabrix/Corlib/List.h"

namespace VelmoEngine
{
struct ParticleSystem : Component
{
    NABRIX_CLASS_BODY(ParticleSystem);

    bool get_isPlaying();
    void set_emissionRate(float value);
    void Play();
    void Play(bool withChildren);
    void Stop();
    void Stop(bool withChildren);
    void Clear();
    void Clear(bool withChildren);
    bool IsAlive();
    bool IsAlive(bool withChildren);

    void Internal_Play();
    void Internal_Stop();
    void Internal_Clear();
    bool Internal_IsAlive();

    // This system first, then each child system followed by its own, depth
    // first; null for a root that compares equal to null.
    static nabrix::Ref<nabrix::ArrayOf<ParticleSystem*>> GetParticleSystems(ParticleSystem* root);
    static void GetDirectParticleSystemChildrenRecursive(
        Transform* transform, System::Collections::Generic::List<ParticleSystem*>* particleSystems);
};
} // namespace VelmoEngine
