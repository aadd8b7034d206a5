#pragma once
// The start values of new particles (lifetime, speed, colour, size,
// rotation), the gravity modifier, the share of the emitter's velocity new
// particles inherit and the particle limit. Always applied: every step
// begins with its gravity step, which also clears the per-step accumulators
// the later modules fill.
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Particles/ParticleModules.h"

#include <cstddef>
#include <cstdint>

class ParticleArrays;
struct ParticleSystemMainSettings;
struct ParticleSystemRuntimeState;
struct RecordedEmission;

class InitialModule : public ParticleSystemModule
{
public:
    // A stored limit above this is outside input taken too far: it is cut
    // here with one logged error.
    static constexpr int32_t kMaxParticleLimit = 1000000;

    InitialModule() : ParticleSystemModule(true) {}

    static const char* GetTypeString() { return "InitialModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    void CheckConsistency();

    void ResetSeed(const ParticleSystemMainSettings& settings);
    // Start values for particles [first, count) emitted at timeInCycle.
    void Start(const ParticleSystemMainSettings& settings, ParticleArrays& particles,
               const Matrix4x4f& matrix, size_t first, float timeInCycle);
    // Appends the particles of one recorded emission still alive at its age.
    void StartClosedForm(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& state,
                         ParticleArrays& particles, const RecordedEmission& emission,
                         const Matrix4x4f& matrix);
    Vector3f GetGravity(const ParticleSystemMainSettings& settings,
                        const ParticleSystemRuntimeState& state) const;
    // The gravity step over [first, end).
    void Update(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& state,
                ParticleArrays& particles, size_t first, size_t end, float dt) const;

    ParticleRandom& GetRandom() { return random; }

    MinMaxCurve startLifetime;
    MinMaxCurve startSpeed;
    MinMaxGradient startColor;
    MinMaxCurve startSize;
    MinMaxCurve startRotation;
    float gravityModifier = 0.0f;
    float inheritVelocity = 0.0f;
    int32_t maxNumParticles = 1000;

private:
    void StartValues(float u, const BakedMinMaxGradient& colors, ParticleArrays& particles, size_t i,
                     const Matrix4x4f& matrix, uint32_t r);

    ParticleRandom random;
};
