// Puts the particle systems into the player's frame: their update begins
// after the Update scripts and ends after LateUpdate, renderers wait for the
// jobs before the cameras draw, and a loaded level's systems run one update
// at once.
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Particles/LegacyParticles.h"
#include "Runtime/Particles/ParticleRegistration.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Player/PlayerServices.h"

namespace
{
void (*g_PrepareRenderers)() = nullptr;

void BeginParticleUpdate()
{
    ParticleSystem::BeginUpdateAll();
}

void EndParticleUpdate()
{
    ParticleSystem::EndUpdateAll();
}

void PrepareRenderersAfterParticles()
{
    ParticleSystem::SyncJobs();
    if (g_PrepareRenderers != nullptr)
        g_PrepareRenderers();
}

void UpdateParticlesAfterLevelLoad()
{
    ParticleSystem::BeginUpdateAll();
    ParticleSystem::EndUpdateAll();
    UpdateAllParticleEmitters();
}

// The services themselves are filled by RegisterParticles in the player's
// start-up, so that leaving particles out is named there.
void FillParticleServices()
{
    GetGlobalCallbacks().afterLevelLoaded.Unregister(&UpdateParticlesAfterLevelLoad);
    GetGlobalCallbacks().afterLevelLoaded.Register(&UpdateParticlesAfterLevelLoad);
}

void ClearParticleServices()
{
    ParticleSystem::SyncJobs();
    GetGlobalCallbacks().afterLevelLoaded.Unregister(&UpdateParticlesAfterLevelLoad);
    ResetParticleSeedCounter();
}

// After the loading and texture services (orders 0 and 1), so a renderer
// step installed there is kept and run after the particle jobs.
struct RegisterParticleServices
{
    RegisterParticleServices() { RegisterInitAndCleanup(&FillParticleServices, &ClearParticleServices, 2); }
} g_RegisterParticleServices;
} // namespace

bool HasParticleLevelLoadedCallback()
{
    return GetGlobalCallbacks().afterLevelLoaded.Contains(&UpdateParticlesAfterLevelLoad);
}

void RegisterParticles(PlayerServices& services)
{
    FillSlot(services.beginParticleUpdate, &BeginParticleUpdate);
    FillSlot(services.endParticleUpdate, &EndParticleUpdate);
    FillSlot(services.updateLegacyParticles, &UpdateAllParticleEmitters);
    if (services.prepareRenderers != &PrepareRenderersAfterParticles)
    {
        g_PrepareRenderers = services.prepareRenderers;
        services.prepareRenderers = &PrepareRenderersAfterParticles;
    }
}
