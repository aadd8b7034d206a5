/*
 * Gives newly emitted particles their start values and applies gravity at each step. Start fills
 * slots the caller has already added, while StartClosedForm adds its own and keeps only particles
 * that would still be alive; both go through StartValues. They share one random generator, so the
 * number and order of draws decide what every later particle gets for a given seed. ResetSeed
 * restarts that sequence.
 */
#include "Runtime/Particles/InitialModule.h"

#include "Runtime/Core/IPhysics.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleSystemTypes.h"

#include <algorithm>

void InitialModule::CheckConsistency()
{
    const float lifetime = std::clamp(startLifetime.scalar, 0.05f, 100000.0f);
    if (lifetime != startLifetime.scalar || !(startLifetime.scalar == startLifetime.scalar))
        startLifetime.SetScalar(lifetime);
    const float size = std::max(startSize.scalar, 0.0f);
    if (size != startSize.scalar)
        startSize.SetScalar(size);
    maxNumParticles = std::max(maxNumParticles, 0);
    if (maxNumParticles > kMaxParticleLimit)
    {
        ErrorString("A particle system's maxNumParticles is above 1000000; it is limited to 1000000.");
        maxNumParticles = kMaxParticleLimit;
    }
}

void InitialModule::ResetSeed(const ParticleSystemMainSettings& settings)
{
    // A seed of 0 asks for a fresh one; any other value repeats the same sequence on every reset.
    random.SetSeed(settings.randomSeed != 0 ? settings.randomSeed : NextParticleSeed());
}

// One random number drives everything here. Size, lifetime and rotation share the factor f, so a
// particle near the top of one range is near the top of all three; the colour blend takes its own
// eight bits of r.
void InitialModule::StartValues(float u, const BakedMinMaxGradient& colors, ParticleArrays& particles,
                                size_t i, const Matrix4x4f& matrix, uint32_t r)
{
    const float f = ParticleRandom::ToUnit(r);
    // Maps cycle time to 16 bits with rounding: u = 0.5 gives 32768. Values outside 0 to 1 are
    // held at the ends before the conversion, which could not represent them.
    const uint32_t time16 = u > 1.0f ? 65535u : uint32_t(std::max(u, 0.0f) * 65535.0f + 0.5f);
    particles.color[i] = colors.Evaluate(time16, (r >> 15) & 0xFFu);
    const float size = startSize.Evaluate(u, f);
    const float lifetime = startLifetime.Evaluate(u, f);
    const float rotation = startRotation.Evaluate(u, f);
    particles.position[i] = matrix.GetPosition();
    // Only the matrix's z axis; startSpeed is not applied here.
    particles.velocity[i] = matrix.GetAxisZ();
    particles.animatedVelocity[i] = Vector3f(0, 0, 0);
    particles.lifetime[i] = particles.startLifetime[i] = std::max(lifetime, 0.0f);
    particles.size[i] = std::max(size, 0.0f);
    particles.rotation[i] = rotation;
    if (particles.usesRotationalSpeed)
        particles.rotationalSpeed[i] = 0.0f;
}

void InitialModule::Start(const ParticleSystemMainSettings& settings, ParticleArrays& particles,
                          const Matrix4x4f& matrix, size_t first, float timeInCycle)
{
    const float u = timeInCycle / settings.lengthInSec;
    const BakedMinMaxGradient colors(startColor);
    for (size_t i = first; i < particles.Count(); ++i)
    {
        // Two draws per particle: the first picks the start values, the second becomes the
        // particle's own seed.
        StartValues(u, colors, particles, i, matrix, random.Get());
        particles.randomSeed[i] = random.Get();
        if (particles.usesAxesOfRotation)
            particles.axisOfRotation[i] = Vector3f(0, 0, 1);
        for (int k = 0; k < particles.numEmitAccumulators; ++k)
            particles.emitAccumulator[k][i] = 0.0f;
    }
}

void InitialModule::StartClosedForm(const ParticleSystemMainSettings& settings,
                                    const ParticleSystemRuntimeState&, ParticleArrays& particles,
                                    const RecordedEmission& emission, const Matrix4x4f& matrix)
{
    const float u = emission.timeInCycle / settings.lengthInSec;
    const BakedMinMaxGradient colors(startColor);
    size_t index = particles.Count();
    // Makes room for the whole emission first; survivors are packed from index on and the unused
    // tail is cut off at the end.
    particles.Resize(index + size_t(std::max<int64_t>(emission.count, 0)));
    for (int64_t i = 0; i < emission.count; ++i)
    {
        const uint32_t r = random.Get();
        const float f = ParticleRandom::ToUnit(r);
        // Rate particles are spread over time by spacing, while those from rateCount on are burst
        // particles that share one birth moment.
        const float s = i < emission.rateCount ? 1.0f : 0.0f;
        const float life = std::max(startLifetime.Evaluate(u, f), 0.0f);
        // With life 5, age 2, fraction 0.5 and spacing 0.1, rate particle 3 has 5 - 2 - 0.35 =
        // 2.65 left.
        const float remaining = life - emission.age - (float(i) + emission.fraction) * emission.spacing * s;
        if (remaining < 0.0f)
            continue;
        StartValues(u, colors, particles, index, matrix, r);
        // Must come after StartValues, which writes the full lifetime; startLifetime keeps that
        // full value.
        particles.lifetime[index] = remaining;
        particles.randomSeed[index] = random.Get();
        if (particles.usesAxesOfRotation)
            particles.axisOfRotation[index] = Vector3f(0, 0, 1);
        for (int k = 0; k < particles.numEmitAccumulators; ++k)
            particles.emitAccumulator[k][index] = 0.0f;
        ++index;
    }
    particles.Resize(index);
}

Vector3f InitialModule::GetGravity(const ParticleSystemMainSettings& settings,
                                   const ParticleSystemRuntimeState& state) const
{
    IPhysics* physics = GetIPhysics();
    if (physics == nullptr)
        return Vector3f(0, 0, 0);
    Vector3f g = physics->GetGravity() * gravityModifier;
    // Particles that move with the transform are simulated in its local space, so the world
    // gravity is turned into that space.
    if (settings.moveWithTransform)
        g = state.worldToLocal.MultiplyVector3(g);
    return g;
}

void InitialModule::Update(const ParticleSystemMainSettings& settings,
                           const ParticleSystemRuntimeState& state, ParticleArrays& particles, size_t first,
                           size_t end, float dt) const
{
    const Vector3f dv = GetGravity(settings, state) * dt;
    // A velocity change shorter than 1e-4 is skipped, which saves the loop when gravity is off.
    if (SqrMagnitude(dv) >= 1e-8f)
        for (size_t i = first; i < end; ++i)
            particles.velocity[i] += dv;
    for (size_t i = first; i < end; ++i)
        particles.animatedVelocity[i] = Vector3f(0, 0, 0);
    if (particles.usesRotationalSpeed)
        for (size_t i = first; i < end; ++i)
            particles.rotationalSpeed[i] = 0.0f;
}
