// The internal calls of VelmoEngine.ParticleSystem. Each one first makes
// sure no particle update job of this frame is still running (a script in
// LateUpdate runs while they do), then resolves the system again and acts.
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"

namespace
{
// A missing system raises NullReferenceException before the jobs are
// waited for.
::ParticleSystem& SyncedSystemOf(ScriptingObjectPtr self)
{
    GetNativeObjectFromWrapper<::ParticleSystem>(self);
    ::ParticleSystem::SyncJobs();
    return *GetNativeObjectFromWrapper<::ParticleSystem>(self);
}

bool ParticleSystem_CUSTOM_get_isPlaying(ScriptingObjectPtr self)
{
    return SyncedSystemOf(self).IsPlaying();
}

void ParticleSystem_CUSTOM_set_emissionRate(ScriptingObjectPtr self, float value)
{
    SyncedSystemOf(self).SetEmissionRate(value);
}

void ParticleSystem_CUSTOM_Internal_Play(ScriptingObjectPtr self)
{
    SyncedSystemOf(self).Play(true);
}

void ParticleSystem_CUSTOM_Internal_Stop(ScriptingObjectPtr self)
{
    SyncedSystemOf(self).Stop();
}

void ParticleSystem_CUSTOM_Internal_Clear(ScriptingObjectPtr self)
{
    SyncedSystemOf(self).Clear(true);
}

bool ParticleSystem_CUSTOM_Internal_IsAlive(ScriptingObjectPtr self)
{
    return SyncedSystemOf(self).IsAlive();
}
} // namespace

VELMO_INTERNAL_CALL_REGISTRATION(ParticleSystem_get_isPlaying, ParticleSystem_CUSTOM_get_isPlaying)
VELMO_INTERNAL_CALL_REGISTRATION(ParticleSystem_set_emissionRate, ParticleSystem_CUSTOM_set_emissionRate)
VELMO_INTERNAL_CALL_REGISTRATION(ParticleSystem_Internal_Play, ParticleSystem_CUSTOM_Internal_Play)
VELMO_INTERNAL_CALL_REGISTRATION(ParticleSystem_Internal_Stop, ParticleSystem_CUSTOM_Internal_Stop)
VELMO_INTERNAL_CALL_REGISTRATION(ParticleSystem_Internal_Clear, ParticleSystem_CUSTOM_Internal_Clear)
VELMO_INTERNAL_CALL_REGISTRATION(ParticleSystem_Internal_IsAlive, ParticleSystem_CUSTOM_Internal_IsAlive)
