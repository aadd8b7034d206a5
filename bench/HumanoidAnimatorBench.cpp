// Humanoid Animators: 100 models (two proportions) of 19 bones walking one
// muscle-space clip, with IK on feet or without, through their avatars.
// Reported per Animator for each pass (pass 1: state machines, humanoid
// clips, layers, root motion; pass 2: retargeting, IK, twist, the bones'
// write), with no worker ("none") and with the engine's workers ("all");
// the target on four cores: all at least 2.4 times faster than none
// ("speedup" of each all-workers run against its no-worker run).
//
// The Interleaved benchmarks alternate blocks of frames with no worker and
// with all workers on one scene, so a moving load on a shared machine hits
// both alike; they report the medians and their ratio, and the main
// thread's own CPU time per frame against the workers' ("mainCpuUs",
// "workerCpuUs"). Beside the ratio of the medians ("speedup") they give the
// median of the ratios of adjacent blocks ("pairedSpeedup", which a load
// changing between pairs moves less) and the ratio of the fastest blocks
// ("fastestSpeedup", the least disturbed of each kind).
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Kinetra/HumanPoseOps.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Tests/Runtime/Animation/AnimationTestSupport.h"
#include "Tests/Runtime/Animation/AnimatorTestSupport.h"
#include "Tests/Runtime/Kinetra/HumanoidTestSupport.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/TestGameObjects.h"
#include "bench/InterleavedBlocks.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>

#include <chrono>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace
{
using namespace interleaved_blocks;

constexpr int kAnimators = 100;

AnimationClip* WalkClip()
{
    std::vector<std::vector<float>> frames;
    for (int f = 0; f <= 30; ++f)
    {
        const float p = 6.2831853f * (float)f / 30.0f;
        std::vector<float> v = {0, 1, 0, 0, 0, 0, 1};
        for (int g = 0; g < 2; ++g)
        {
            const float side = g == 0 ? 1.0f : -1.0f;
            v.insert(v.end(),
                     {0.2f * side * std::sin(p), -0.85f + 0.05f * std::cos(p), 0.1f * side, 0, 0, 0, 1});
        }
        for (int m = 0; m < 10; ++m)
            v.push_back(0.4f * std::sin(p + (float)m));
        frames.push_back(v);
    }
    AnimationClip* clip = DenseClip("Walk", {}, frames, 30, true);
    kinetra::ClipMuscleConstant& c = *clip->EnsureMuscleClip();
    const int muscles[10] = {18, 21, 23, 26, 29, 31, 36, 39, 45, 48};
    for (int i = 0; i < 21; ++i)
        c.m_IndexArray[(uint32_t)(7 + i)] = i;
    for (int i = 0; i < 10; ++i)
        c.m_IndexArray[(uint32_t)(42 + muscles[i])] = 21 + i;
    return clip;
}

struct Scene
{
    kinetra_test::Blob blob;
    kinetra_test::TestHuman humans[2];
    std::vector<Animator*> animators;
    explicit Scene(bool ik)
    {
        SetCurrentThreadAsMainThread();
        StartAllEngineClasses();
        const std::vector<kinetra_test::TestBone> bones[2] = {kinetra_test::HumanBones(),
                                                              kinetra_test::HumanBones(1.3f, 0.9f)};
        Avatar* avatars[2];
        for (int h = 0; h < 2; ++h)
        {
            kinetra_test::BuildTestHuman(humans[h], 1, 1.5f, bones[h]);
            avatars[h] = MakeAvatar(h == 0 ? "Short" : "Tall", *kinetra_test::MakeStoredAvatar(humans[h]));
        }
        kinetra::StateConstant* walk = blob.State("Walk", blob.Tree({blob.Leaf(0)}), {0}, 0);
        walk->m_IKOnFeet = ik;
        kinetra::ControllerConstant* constant = blob.Controller({blob.Machine({walk})}, {});
        const_cast<kinetra::LayerConstant*>(constant->m_LayerArray[0].Get())->m_BodyMask =
            kinetra::FullHumanPoseMask();
        AnimatorController* controller = MakeController("Walk", *constant, {WalkClip()});
        for (int i = 0; i < kAnimators; ++i)
        {
            Velmo::GameObject* actor = MakeTestGameObject("Actor", true);
            std::map<std::string, Transform*> made;
            for (const kinetra_test::TestBone& b : bones[i % 2])
            {
                Velmo::GameObject* go = MakeTestGameObject(b.name, true);
                go->GetTransform()->SetParent(b.parent != nullptr ? made[b.parent] : actor->GetTransform());
                go->GetTransform()->SetLocalPosition(Vector3f(b.x, b.y, b.z));
                made[b.name] = go->GetTransform();
            }
            auto* animator =
                static_cast<Animator*>(AddComponent(*actor, Animator::kClassID, nullptr, nullptr));
            animator->m_Avatar = PPtr<Avatar>(avatars[i % 2]);
            animator->m_Controller = PPtr<RuntimeAnimatorController>(controller);
            animator->m_ApplyRootMotion = false;
            animator->AwakeAfterLoad(kActivateAwake);
            animator->RemoveFromManager();
            animators.push_back(animator);
        }
    }
    ~Scene() { CleanupEngine(); }
};

// Seconds per frame of the no-worker runs, by pass and IK.
double g_NoWorker[2][2] = {};

void Run(benchmark::State& state, bool ik, int pass, bool workers)
{
    Scene scene(ik);
    JobScheduler* scheduler = nullptr;
    JobScheduler all(JobScheduler::WorkerCountForProcessors(4), 4, 0);
    if (workers)
        scheduler = &all;
    // Both passes once, so pass 2 has a pose to work from.
    UpdateAnimatorPasses(scene.animators.data(), scene.animators.size(), true, true, 1.0f / 60.0f, 0,
                         scheduler);
    int64_t frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        UpdateAnimatorPasses(scene.animators.data(), scene.animators.size(), pass == 1, pass == 2,
                             1.0f / 60.0f, 0, scheduler);
        ++frames;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(frames);
    state.counters["usPerAnimator"] = seconds * 1e6 / kAnimators;
    if (!workers)
        g_NoWorker[pass - 1][ik ? 1 : 0] = seconds;
    else if (g_NoWorker[pass - 1][ik ? 1 : 0] > 0)
        state.counters["speedup"] = g_NoWorker[pass - 1][ik ? 1 : 0] / seconds;
}

void RunInterleaved(benchmark::State& state, bool ik, int pass)
{
    Scene scene(ik);
    JobScheduler all(JobScheduler::WorkerCountForProcessors(4), 4, 0);
    UpdateAnimatorPasses(scene.animators.data(), scene.animators.size(), true, true, 1.0f / 60.0f, 0, &all);
    constexpr int kBlockFrames = 8;
    std::vector<double> wall[2], mainCpu, workerCpu;
    for (auto _ : state)
        for (int mode = 0; mode < 2; ++mode)
        {
            JobScheduler* scheduler = mode == 1 ? &all : nullptr;
            // One frame untimed first: the workers slept through the other
            // block, and waking them costs more than a pass of these frames.
            UpdateAnimatorPasses(scene.animators.data(), scene.animators.size(), pass == 1, pass == 2,
                                 1.0f / 60.0f, 0, scheduler);
            const double mainStart = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            const double processStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
            const auto start = std::chrono::steady_clock::now();
            for (int f = 0; f < kBlockFrames; ++f)
                UpdateAnimatorPasses(scene.animators.data(), scene.animators.size(), pass == 1, pass == 2,
                                     1.0f / 60.0f, 0, scheduler);
            wall[mode].push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                kBlockFrames);
            if (mode == 1)
            {
                const double m = (CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - mainStart) / kBlockFrames;
                mainCpu.push_back(m);
                workerCpu.push_back((CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processStart) / kBlockFrames - m);
            }
        }
    const double none = Median(wall[0]), withWorkers = Median(wall[1]);
    state.counters["noneUsPerAnimator"] = none * 1e6 / kAnimators;
    state.counters["allUsPerAnimator"] = withWorkers * 1e6 / kAnimators;
    state.counters["speedup"] = withWorkers > 0 ? none / withWorkers : 0;
    state.counters["pairedSpeedup"] = PairedSpeedup(wall[0], wall[1]);
    state.counters["fastestSpeedup"] = Fastest(wall[1]) > 0 ? Fastest(wall[0]) / Fastest(wall[1]) : 0;
    state.counters["mainCpuUs"] = Median(mainCpu) * 1e6;
    state.counters["workerCpuUs"] = Median(workerCpu) * 1e6;
}

void BM_Pass1Interleaved(benchmark::State& s)
{
    RunInterleaved(s, false, 1);
}
void BM_Pass2Interleaved(benchmark::State& s)
{
    RunInterleaved(s, false, 2);
}
void BM_Pass1IKInterleaved(benchmark::State& s)
{
    RunInterleaved(s, true, 1);
}
void BM_Pass2IKInterleaved(benchmark::State& s)
{
    RunInterleaved(s, true, 2);
}
BENCHMARK(BM_Pass1Interleaved)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(25);
BENCHMARK(BM_Pass2Interleaved)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(25);
BENCHMARK(BM_Pass1IKInterleaved)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(25);
BENCHMARK(BM_Pass2IKInterleaved)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(25);

void BM_Pass1NoWorker(benchmark::State& s)
{
    Run(s, false, 1, false);
}
void BM_Pass1AllWorkers(benchmark::State& s)
{
    Run(s, false, 1, true);
}
void BM_Pass2NoWorker(benchmark::State& s)
{
    Run(s, false, 2, false);
}
void BM_Pass2AllWorkers(benchmark::State& s)
{
    Run(s, false, 2, true);
}
void BM_Pass1IKNoWorker(benchmark::State& s)
{
    Run(s, true, 1, false);
}
void BM_Pass1IKAllWorkers(benchmark::State& s)
{
    Run(s, true, 1, true);
}
void BM_Pass2IKNoWorker(benchmark::State& s)
{
    Run(s, true, 2, false);
}
void BM_Pass2IKAllWorkers(benchmark::State& s)
{
    Run(s, true, 2, true);
}
BENCHMARK(BM_Pass1NoWorker)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Pass1AllWorkers)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Pass2NoWorker)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Pass2AllWorkers)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Pass1IKNoWorker)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Pass1IKAllWorkers)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Pass2IKNoWorker)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Pass2IKAllWorkers)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
