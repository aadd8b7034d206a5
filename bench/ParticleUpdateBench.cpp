// Particle systems: one frame's update of 20 systems of 5000 particles with
// no job-scheduler worker, with the workers of two and of four processors
// and with every worker, the render-time pass and the quad building;
// counters give the cost per particle. On four processors the update should
// run at least 2.4 times as fast as with no worker.
#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Particles/ParticleGeometry.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/TestGameObjects.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <thread>
#include <vector>

namespace
{
// Builds a set of equal particle systems and times either the whole update on a chosen number of
// workers or the drawing preparation of one system. Scene starts the engine, fills the systems and
// steps them once, so the timed loops begin after that first step. In the update benchmark the
// scheduler must outlive the Scene, because the Scene's destructor still waits for jobs.
constexpr int kSystems = 20;
constexpr int kParticles = 5000;

struct Scene
{
    std::vector<ParticleSystem*> systems;
    Scene()
    {
        SetCurrentThreadAsMainThread();
        StartAllEngineClasses();
        for (int i = 0; i < kSystems; ++i)
        {
            Velmo::GameObject* go = MakeTestGameObject("particles", true);
            auto* system =
                static_cast<ParticleSystem*>(AddComponent(*go, ParticleSystem::kClassID, nullptr, nullptr));
            // Seeds run from 1 to 20, so the systems differ from one another but are the same in
            // every run.
            system->GetMainSettings().randomSeed = uint32_t(i + 1);
            system->GetInitialModule().maxNumParticles = kParticles;
            system->GetInitialModule().startLifetime.SetScalar(100.0f);
            system->GetEmissionModule().rate.SetScalar(0.0f);
            system->GetEmissionModule().burstCount = 1;
            // One burst asks for the full cap of 5,000.
            system->GetEmissionModule().burstCounts[0] = kParticles;
            system->GetShapeModule().type = ShapeModule::kSphere;
            system->Stop();
            system->Clear(false);
            system->Play(false);
            systems.push_back(system);
        }
        ParticleSystem::BeginUpdateAll(0.02f);
        ParticleSystem::EndUpdateAll();
    }
    ~Scene()
    {
        ParticleSystem::SyncJobs();
        CleanupEngine();
    }
};

void BM_ParticleFrame(benchmark::State& state)
{
    // Argument: the processors the jobs may use (1: no worker; 0: every
    // processor of this machine).
    const int processors =
        state.range(0) == 0 ? int(std::thread::hardware_concurrency()) : int(state.range(0));
    // hardware_concurrency may return 0 when the number is unknown; that also ends up here as no
    // worker.
    const int workers = processors <= 1 ? 0 : JobScheduler::WorkerCountForProcessors(processors);
    JobScheduler scheduler(workers, 8, 0);
    // Set before the Scene is built, so that its first step already uses this scheduler.
    ParticleSystem::SetJobSchedulerOverride(&scheduler);
    {
        // The inner block destroys the Scene, and so finishes its jobs, while the scheduler is
        // alive and still in place.
        Scene scene;
        for (auto _ : state)
        {
            ParticleSystem::BeginUpdateAll(0.016f);
            ParticleSystem::EndUpdateAll();
        }
        state.counters["workers"] = workers;
        // The inverted rate is seconds per particle: a frame of 1 ms over 20 x 5,000 particles
        // gives 10 ns. The count is the nominal one, not read back from the systems.
        state.counters["per particle"] =
            benchmark::Counter(double(state.iterations()) * kSystems * kParticles,
                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
    // Cleared before the local scheduler goes out of scope, so no pointer to it is left behind.
    ParticleSystem::SetJobSchedulerOverride(nullptr);
}
// Wall-clock time is needed because the main thread's CPU time would leave out the work done by
// the workers.
BENCHMARK(BM_ParticleFrame)->Arg(1)->Arg(2)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderPassAndQuads(benchmark::State& state)
{
    Scene scene;
    ParticleSystem& system = *scene.systems[0];
    // Nothing in the loop updates the system, so one count serves for the buffers and every
    // iteration.
    const size_t n = system.GetParticles().Count();
    ParticleRenderOutputs outputs;
    outputs.colors.resize(n);
    outputs.sizes.resize(n);
    std::vector<ParticleQuadVertex> quads(n * 4);
    ParticleCameraContext context;
    context.view.SetIdentity();
    context.view[14] = -20.0f;
    context.inverseViewRotation.SetIdentity();
    context.model.SetIdentity();
    context.modelView = context.view;
    context.sizeConstant = 1e30f;
    for (auto _ : state)
    {
        system.RenderTimePass(system.GetParticles(), 0, n, outputs);
        BuildParticleQuads(system.GetParticles(), outputs, 0, int(n), context,
                           ParticleSystemRenderer::kRenderBillboard, quads.data());
        benchmark::DoNotOptimize(quads.data());
    }
    state.counters["per particle"] = benchmark::Counter(
        double(state.iterations()) * double(n), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RenderPassAndQuads)->Unit(benchmark::kMicrosecond);
} // namespace
