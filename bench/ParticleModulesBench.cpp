// Particle modules: one frame's update and render-time pass of a system with
// every later module on (forces, limits, wind, colour, size, rotation,
// velocity, texture sheet, plane collisions and one birth sub-emitter)
// against the same system with the emission, initial and shape modules only,
// measured in one run, side by side: the update, the render-time pass and
// the billboard quads of one frame. "ratio" is the full system's cost per
// particle over the plain one's; the target is at most 4.
#include "Runtime/Core/MainThread.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/ParticleGeometry.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/TestGameObjects.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
// Two systems are built from the same settings and seed, one of them gets the optional modules,
// and both are then timed in turn through the same steps and buffers. MakeSystem hands back a
// stopped system, EveryModuleOn changes its settings, and the Scenes constructor starts both and
// steps them once before any timing. Frame then runs one system alone, so the benchmark loop can
// keep separate sums of time and particles for each. Dividing those sums lets the two be compared
// even when their particle counts differ.
constexpr int kParticles = 20000;

// Returns the system stopped and empty, so the caller can still change its settings before calling
// Play.
ParticleSystem* MakeSystem(const char* name, uint32_t seed)
{
    Velmo::GameObject* go = MakeTestGameObject(name, true);
    auto* system =
        static_cast<ParticleSystem*>(AddComponent(*go, ParticleSystem::kClassID, nullptr, nullptr));
    system->GetMainSettings().randomSeed = seed;
    system->GetMainSettings().moveWithTransform = false;
    system->GetInitialModule().maxNumParticles = kParticles;
    // At 0.016 s a frame, 100 s is 6,250 frames, so in a shorter run the first particles do not
    // die of age.
    system->GetInitialModule().startLifetime.SetScalar(100.0f);
    system->GetEmissionModule().rate.SetScalar(0.0f);
    system->GetEmissionModule().burstCount = 1;
    // The two halves add up to the particle cap: 10,000 + 10,000 = 20,000. Each is stored in 16
    // bits, so a half above 65,535 would wrap.
    system->GetEmissionModule().burstCounts[0] = uint16_t(kParticles / 2);
    system->GetEmissionModule().burstCounts[1] = uint16_t(kParticles / 2);
    system->GetEmissionModule().burstCount = 2;
    system->GetShapeModule().type = ShapeModule::kSphere;
    system->Stop();
    system->Clear(false);
    return system;
}

void Linear(MinMaxCurve& c, float a, float b)
{
    Keyframe keys[2] = {Keyframe(0.0f, a), Keyframe(1.0f, b)};
    // A cubic between two keys is a straight line when both tangents equal the slope between them.
    // The keys are one unit apart, so that slope is b - a: from 1.0 to 0.2 it is -0.8.
    keys[0].inSlope = keys[0].outSlope = keys[1].inSlope = keys[1].outSlope = b - a;
    c.maxCurve.Assign(keys, keys + 2);
    c.mode = kMinMaxCurve;
    c.SetScalar(1.0f);
}

// The plane and the child are recorded by instance ID, so both objects must exist before this
// runs.
void EveryModuleOn(ParticleSystem& s, Transform& plane, ParticleSystem& child)
{
    s.GetSizeModule().enabled = true;
    Linear(s.GetSizeModule().curve, 1.0f, 0.2f);
    s.GetRotationModule().enabled = true;
    Linear(s.GetRotationModule().curve, 0.0f, 3.0f);
    s.GetColorModule().enabled = true;
    s.GetColorModule().gradient.mode = 1;
    s.GetUVModule().enabled = true;
    s.GetUVModule().tilesX = s.GetUVModule().tilesY = 4;
    s.GetVelocityModule().enabled = true;
    Linear(s.GetVelocityModule().y, 0.0f, 1.0f);
    s.GetForceModule().enabled = true;
    Linear(s.GetForceModule().x, -1.0f, 1.0f);
    s.GetExternalForcesModule().enabled = true;
    s.GetClampVelocityModule().enabled = true;
    s.GetClampVelocityModule().magnitude.SetScalar(2.0f);
    s.GetClampVelocityModule().dampen = 0.5f;
    s.GetSizeBySpeedModule().enabled = true;
    s.GetRotationBySpeedModule().enabled = true;
    s.GetColorBySpeedModule().enabled = true;
    s.GetColorBySpeedModule().gradient.mode = 1;
    CollisionModule& collision = s.GetCollisionModule();
    collision.enabled = true;
    collision.planes[0] = plane.GetInstanceID();
    collision.bounce = 0.8f;
    s.GetSubModule().enabled = true;
    s.GetSubModule().subEmitters[0] = child.GetInstanceID();
}

// Holds the engine's lifetime as well as the two systems: the raw pointers are not deleted here,
// and the output buffers are shared, each Frame call overwriting the last one's results.
struct Scenes
{
    ParticleSystem* plain;
    ParticleSystem* full;
    ParticleRenderOutputs outputs;
    std::vector<ParticleQuadVertex> quads;
    ParticleCameraContext context;
    Scenes()
    {
        SetCurrentThreadAsMainThread();
        StartAllEngineClasses();
        plain = MakeSystem("plain", 1);
        full = MakeSystem("full", 1);
        ParticleSystem* child = MakeSystem("child", 2);
        // MakeSystem gave the child two bursts. Setting the count to 0 turns them off and leaves
        // the rate as its own source of particles.
        child->GetEmissionModule().burstCount = 0;
        child->GetEmissionModule().rate.SetScalar(0.01f);
        child->GetInitialModule().startLifetime.SetScalar(1.0f);
        Velmo::GameObject* plane = MakeTestGameObject("plane", true);
        plane->GetTransform()->SetPosition(Vector3f(0, -0.5f, 0));
        EveryModuleOn(*full, *plane->GetTransform(), *child);
        plain->Play(false);
        full->Play(false);
        // This first step falls outside Frame, so its cost enters neither system's sum.
        ParticleSystem::BeginUpdateAll(0.02f);
        ParticleSystem::EndUpdateAll();
        outputs.colors.resize(kParticles);
        outputs.sizes.resize(kParticles);
        outputs.sheetPositions.resize(kParticles);
        // Four vertices for each particle, 80,000 in all.
        quads.resize(size_t(kParticles) * 4);
        context.view.SetIdentity();
        context.view[14] = -20.0f;
        context.inverseViewRotation.SetIdentity();
        context.model.SetIdentity();
        // The model matrix is the identity, so the product is the view itself. Copy it only after
        // the view's translation is set.
        context.modelView = context.view;
        context.sizeConstant = 1e30f;
    }
    ~Scenes()
    {
        // Jobs may still be using particle data, so wait for them before the engine is taken down.
        ParticleSystem::SyncJobs();
        CleanupEngine();
    }
    // One frame of one system: its update, its render-time pass and its
    // quads; seconds.
    double Frame(ParticleSystem& system)
    {
        const auto start = std::chrono::steady_clock::now();
        // The three update stages are called directly, not through BeginUpdateAll, so that the
        // other systems stay out of this time.
        system.PreUpdate(false, 0.016f);
        system.Update(system.GetParticles(), false, false, 0, 0.016f);
        system.PostUpdate();
        // Counted after the update, which can change the number. It must not exceed kParticles,
        // the size of the buffers.
        const size_t n = system.GetParticles().Count();
        system.RenderTimePass(system.GetParticles(), 0, n, outputs);
        BuildParticleQuads(system.GetParticles(), outputs, 0, int(n), context,
                           ParticleSystemRenderer::kRenderBillboard, quads.data());
        benchmark::DoNotOptimize(quads.data());
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

void BM_EveryModuleAgainstTheFirstModules(benchmark::State& state)
{
    Scenes scenes;
    double plainSeconds = 0.0, fullSeconds = 0.0;
    double plainParticles = 0.0, fullParticles = 0.0;
    for (auto _ : state)
    {
        // Both systems run in every iteration, so a change in the machine's speed during the run
        // affects both.
        plainSeconds += scenes.Frame(*scenes.plain);
        plainParticles += double(scenes.plain->GetParticles().Count());
        fullSeconds += scenes.Frame(*scenes.full);
        fullParticles += double(scenes.full->GetParticles().Count());
    }
    // The floor of 1 avoids a division by zero. As an example, 0.002 s over 20,000 particles is
    // 1e-7 s, shown as 100 ns.
    const double plain = plainSeconds / std::max(plainParticles, 1.0);
    const double full = fullSeconds / std::max(fullParticles, 1.0);
    state.counters["plain ns per particle"] = plain * 1e9;
    state.counters["full ns per particle"] = full * 1e9;
    state.counters["ratio"] = plain > 0.0 ? full / plain : 0.0;
}
BENCHMARK(BM_EveryModuleAgainstTheFirstModules)->Unit(benchmark::kMillisecond);
} // namespace
