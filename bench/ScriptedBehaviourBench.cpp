// What a scripted behaviour costs per frame: N game objects, each with a
// script whose Update counts and whose coroutine waits on WaitForSeconds in a
// loop, run through the real player loop on the engine's own managed classes
// (ScriptBehaviour, WaitForSeconds, Coroutine). A frame moves the clock by
// 20 ms and the coroutines wait 0.1 s, so about a fifth of them resume in any
// frame. The per-behaviour figure is (frame - empty frame) / N, with the
// empty frame measured in the same run; it should stay flat as N grows. The
// same difference in the main thread's processor time (cpu_ns_per_behaviour)
// leaves out the time other programs of a loaded machine take from it (and
// the collector's helper threads' share of marking).
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/YieldInstructions.h"
#include "Platform/Nabrix/Coroutine.h"
#include "Platform/Nabrix/Runtime.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Tests/Support/ScriptTestFixture.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace BenchScripts
{
struct Walker : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Walker);

    int32_t updates;
    int32_t resumes;

    void Start();
    void Update();
    nabrix::Enumerator Walk();
};
} // namespace BenchScripts

using BenchScripts::Walker;

NABRIX_DEFINE_CLASS(Walker, VelmoEngine::ScriptBehaviour, "Game", "Bench", "Walker")
{
    b.Field<&Walker::updates>("updates");
    b.Field<&Walker::resumes>("resumes");
    b.Method<&Walker::Start>("Start");
    b.Method<&Walker::Update>("Update");
    b.Method<&Walker::Walk>("Walk");
}

void Walker::Start()
{
    StartCoroutine(Walk());
}

void Walker::Update()
{
    updates++;
}

nabrix::Enumerator Walker::Walk()
{
    for (;;)
    {
        co_yield nabrix::New<VelmoEngine::WaitForSeconds>(0.1f);
        resumes++;
    }
}

namespace
{
// The script test fixture's engine, driven by hand instead of by GoogleTest.
class ScriptedScene : public ScriptTestFixture
{
public:
    explicit ScriptedScene(int behaviours)
    {
        SetUp();
        for (int i = 0; i < behaviours; ++i)
        {
            Velmo::GameObject* go = MakeGameObject(("Walker" + std::to_string(i)).c_str());
            AddScript<Walker>(*go);
            m_Objects.push_back(go);
        }
        // Awake and Start run, coroutines reach their first wait, and the
        // waits get out of step with each other.
        RunFrames(10, 0.013);
    }
    ~ScriptedScene() override { TearDown(); }
    // Kept out of line so a profiler can count one frame.
    [[gnu::noinline]] void Frame() { RunFrame(0.02); }
    // Destroys every walker's game object (its coroutine's wait is
    // cancelled with it).
    [[gnu::noinline]] void DestroyAll()
    {
        for (Velmo::GameObject* go : m_Objects)
            DestroyObjectWithChecks(go);
        m_Objects.clear();
    }

private:
    std::vector<Velmo::GameObject*> m_Objects;
    void TestBody() override {}
};

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return (double)now.tv_sec + (double)now.tv_nsec * 1e-9;
}

// Per frame of `scene`, timed by hand over `frames`: seconds of the clock and
// of the calling thread's processor time.
struct FrameCost
{
    double seconds;
    double threadSeconds;
};

FrameCost CostPerFrame(ScriptedScene& scene, int frames)
{
    const double thread = ThreadSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        scene.Frame();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return FrameCost{seconds / frames, (ThreadSeconds() - thread) / frames};
}

void BM_PlayerLoopFrame(benchmark::State& state)
{
    const int behaviours = static_cast<int>(state.range(0));
    FrameCost empty{};
    if (behaviours > 0)
    {
        ScriptedScene emptyScene(0);
        empty = CostPerFrame(emptyScene, 2000);
    }
    ScriptedScene scene(behaviours);
    for (auto _ : state)
        scene.Frame();
    state.counters["behaviours"] = behaviours;
    if (behaviours > 0)
    {
        // (frame - empty frame) / N, both timed the same way, after the
        // measured loop has warmed the scene.
        const FrameCost frame = CostPerFrame(scene, std::max(20, 200000 / behaviours));
        state.counters["empty_frame_us"] = empty.seconds * 1e6;
        state.counters["ns_per_behaviour"] = (frame.seconds - empty.seconds) * 1e9 / behaviours;
        state.counters["cpu_ns_per_behaviour"] =
            (frame.threadSeconds - empty.threadSeconds) * 1e9 / behaviours;
    }
}

// Destroying N game objects whose coroutines wait: each destroy cancels one
// wait among the N, so the cost per object must not grow with N.
void BM_DestroyWaitingBehaviours(benchmark::State& state)
{
    const int behaviours = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        state.PauseTiming();
        {
            ScriptedScene scene(behaviours);
            state.ResumeTiming();
            scene.DestroyAll();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetComplexityN(behaviours);
    state.counters["seconds_per_object"] = benchmark::Counter(
        (double)behaviours, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK(BM_DestroyWaitingBehaviours)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerLoopFrame)->Arg(0)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
