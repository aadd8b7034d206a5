// Animators: one frame (both passes) of 500 generic Animators, each with two
// layers (a 1D blend tree of three clips on "Speed", and a second layer of
// weight 0.5 playing one clip) over 30 bound child transforms. Reported per
// Animator and frame, with no worker ("none") and with the engine's workers
// ("all"); the target on four cores: all at least 2.4 times faster than
// none ("speedup" of the all-workers run).
//
// On a shared machine the load moves between runs, so BM_AnimatorsInterleaved
// alternates blocks of frames with no worker and with all workers on one
// scene and reports the medians of both, their ratio ("speedup"), and per
// frame the CPU time of the main thread ("mainCpuUs", from its own thread
// clock) and of the workers ("workerCpuUs", process clock minus the main
// thread's): what stays serial, and the speedup four cores could give with
// that serial part ("amdahl4"). Beside the ratio of the medians ("speedup")
// it gives the median of the ratios of adjacent blocks ("pairedSpeedup",
// which a load changing between pairs moves less) and the ratio of the
// fastest blocks ("fastestSpeedup", the least disturbed of each kind).
#include "Runtime/Animation/Animator.h"
#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Tests/Runtime/Animation/AnimationTestSupport.h"
#include "Tests/Runtime/Animation/AnimatorTestSupport.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/TestGameObjects.h"
#include "bench/InterleavedBlocks.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace interleaved_blocks;

constexpr int kAnimators = 500;
constexpr int kChildren = 30;
constexpr int kFrames = 31;

AnimationClip* WaveClip(const char* name, float phase)
{
    std::vector<GenericBinding> bindings;
    for (int c = 0; c < kChildren; ++c)
        bindings.push_back(PositionBinding(("C" + std::to_string(c)).c_str()));
    std::vector<std::vector<float>> frames(kFrames);
    for (int f = 0; f < kFrames; ++f)
        for (int c = 0; c < kChildren; ++c)
            for (int a = 0; a < 3; ++a)
                frames[f].push_back(std::sin(0.2f * float(f) + float(c) + 2.1f * float(a) + phase));
    return DenseClip(name, bindings, frames, 30, true);
}

struct Scene
{
    kinetra_test::Blob blob;
    std::vector<Animator*> animators;
    Scene()
    {
        SetCurrentThreadAsMainThread();
        StartAllEngineClasses();
        std::vector<AnimationClip*> clips = {WaveClip("A", 0), WaveClip("B", 1), WaveClip("C", 2)};
        kinetra_test::Blob& b = blob;
        kinetra::BlendTreeNodeConstant* root = b.Blend1d("Speed", {1, 2, 3}, {0, 0.5f, 1});
        kinetra::StateConstant* moving =
            b.State("Move", b.Tree({root, b.Leaf(0), b.Leaf(1), b.Leaf(2)}), {0, 1, 2}, 0);
        kinetra::StateConstant* overlay = b.State("Overlay", b.Tree({b.Leaf(0)}), {0}, 0);
        kinetra::ControllerConstant* constant = b.Controller({b.Machine({moving}), b.Machine({overlay})},
                                                             {{"Speed", kinetra::kValueFloat, 0.3f}});
        const_cast<kinetra::LayerConstant*>(constant->m_LayerArray[1].Get())->m_DefaultWeight = 0.5f;
        AnimatorController* controller = MakeController("Bench", *constant, clips);
        for (int i = 0; i < kAnimators; ++i)
        {
            Velmo::GameObject* actor = MakeTestGameObject("Actor", true);
            for (int c = 0; c < kChildren; ++c)
                MakeTestGameObject(("C" + std::to_string(c)).c_str(), true)
                    ->GetTransform()
                    ->SetParent(actor->GetTransform());
            Animator* animator = AddAnimator(*actor, controller);
            animator->RemoveFromManager();
            animators.push_back(animator);
        }
    }
    ~Scene() { CleanupEngine(); }
};

double g_NoWorkerSeconds = 0;

void RunFrames(benchmark::State& state, JobScheduler* scheduler, bool reportSpeedup)
{
    Scene scene;
    int64_t frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        UpdateAnimatorPasses(scene.animators.data(), scene.animators.size(), true, true, 1.0f / 60.0f, 0,
                             scheduler);
        ++frames;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(frames);
    state.counters["usPerAnimator"] = seconds * 1e6 / kAnimators;
    if (!reportSpeedup)
        g_NoWorkerSeconds = seconds;
    else if (g_NoWorkerSeconds > 0)
        state.counters["speedup"] = g_NoWorkerSeconds / seconds;
}

struct Block
{
    double wall = 0, mainCpu = 0, processCpu = 0;
};

Block RunBlock(Scene& scene, JobScheduler* scheduler, int frames)
{
    // One frame untimed first: the workers slept through the other block.
    UpdateAnimatorPasses(scene.animators.data(), scene.animators.size(), true, true, 1.0f / 60.0f, 0,
                         scheduler);
    const double mainStart = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    const double processStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < frames; ++f)
        UpdateAnimatorPasses(scene.animators.data(), scene.animators.size(), true, true, 1.0f / 60.0f, 0,
                             scheduler);
    Block b;
    b.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
    b.mainCpu = (CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - mainStart) / frames;
    b.processCpu = (CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processStart) / frames;
    return b;
}

void BM_AnimatorsInterleaved(benchmark::State& state)
{
    JobScheduler scheduler(JobScheduler::WorkerCountForProcessors(4), 4, 0);
    Scene scene;
    constexpr int kBlockFrames = 4;
    std::vector<double> none, all, noneCpu, mainCpu, workerCpu;
    RunBlock(scene, nullptr, 2);
    RunBlock(scene, &scheduler, 2);
    for (auto _ : state)
    {
        const Block a = RunBlock(scene, nullptr, kBlockFrames);
        const Block b = RunBlock(scene, &scheduler, kBlockFrames);
        none.push_back(a.wall);
        noneCpu.push_back(a.mainCpu);
        all.push_back(b.wall);
        mainCpu.push_back(b.mainCpu);
        workerCpu.push_back(b.processCpu - b.mainCpu);
    }
    const double n = Median(none), w = Median(all), m = Median(mainCpu), k = Median(workerCpu);
    state.counters["noneUsPerAnimator"] = n * 1e6 / kAnimators;
    state.counters["allUsPerAnimator"] = w * 1e6 / kAnimators;
    state.counters["speedup"] = w > 0 ? n / w : 0;
    state.counters["pairedSpeedup"] = PairedSpeedup(none, all);
    state.counters["fastestSpeedup"] = Fastest(all) > 0 ? Fastest(none) / Fastest(all) : 0;
    state.counters["noneCpuUs"] = Median(noneCpu) * 1e6;
    state.counters["mainCpuUs"] = m * 1e6;
    state.counters["workerCpuUs"] = k * 1e6;
    state.counters["amdahl4"] = m + k / 4 > 0 ? Median(noneCpu) / (m + k / 4) : 0;
}
BENCHMARK(BM_AnimatorsInterleaved)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(25);

void BM_AnimatorsNoWorker(benchmark::State& state)
{
    RunFrames(state, nullptr, false);
}
BENCHMARK(BM_AnimatorsNoWorker)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AnimatorsAllWorkers(benchmark::State& state)
{
    JobScheduler scheduler(JobScheduler::WorkerCountForProcessors(4), 4, 0);
    RunFrames(state, &scheduler, true);
}
BENCHMARK(BM_AnimatorsAllWorkers)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
