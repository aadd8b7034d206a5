// What a scripted behaviour costs per frame: N game objects, each with a
// script whose Update counts and whose coroutine waits on WaitForSeconds in a
// loop, run through the real player loop on the engine's own managed classes
// (ScriptBehaviour, WaitForSeconds, Coroutine). A frame moves the clock by
// 20 ms and the coroutines wait 0.1 s, so about a fifth of them resume in any
// frame. The per-behaviour figure is (frame - empty frame) / N, with the
// empty frame measured in the same run; it should stay flat as N grows. The
// same difference in the main thread's processor time (cpu_ns_per_behaviour)
// leaves out the time other programs of a loaded machine take from it (and
// the collector's helper threads' share of marking). The collector's own
// figures over the same frames (collections per 1,000 frames, the time its
// collections took per behaviour) show what of a frame is its share: the
// coroutines' WaitForSeconds fill the heap, whose live part grows with N.
//
//   BM_PlayerLoopFrame/<behaviours>/<streamers>
//
// <streamers> other processes copy memory on other cores meanwhile
// (NeighbourLoad), taking the shared cache and the memory bus as a parallel
// build does; memcpy_ns_per_KiB is a copy timed in this process under the
// same load, and ratio_to_memcpy (ns_per_behaviour over it) is the figure
// to compare between a quiet and a loaded machine. heap_bytes_per_behaviour_frame
// and heap_KiB are what the frames take from the managed heap and its size.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/YieldInstructions.h"
#include "Platform/Nabrix/Coroutine.h"
#include "Platform/Nabrix/Runtime.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Tests/Support/ScriptTestFixture.h"

#include "bench/NeighbourLoad.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>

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
// of the calling thread's processor time, and the collections run meanwhile
// with the milliseconds they took.
struct FrameCost
{
    double seconds;
    double threadSeconds;
    double collections;
    double collectionMilliseconds;
    // Bytes taken from the managed heap.
    double allocatedBytes;
    // The heap's size at the round's end.
    double heapBytes;
};

FrameCost CostPerFrame(ScriptedScene& scene, int frames)
{
    // Measuring has no cost beyond reading a clock per collection.
    GC_start_performance_measurement();
    const GC_word collections = GC_get_gc_no();
    const unsigned long collectionMilliseconds = GC_get_full_gc_total_time();
    const size_t allocated = GC_get_total_bytes();
    const double thread = ThreadSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        scene.Frame();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return FrameCost{seconds / frames,
                     (ThreadSeconds() - thread) / frames,
                     (double)(GC_get_gc_no() - collections) / frames,
                     (double)(GC_get_full_gc_total_time() - collectionMilliseconds) / frames,
                     (double)(GC_get_total_bytes() - allocated) / frames,
                     (double)GC_get_heap_size()};
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    const size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + (ptrdiff_t)middle, values.end());
    return values[middle];
}

// Empty frames in several short rounds, added to seconds and threadSeconds
// per round.
void TimeEmptyFrames(std::vector<double>& seconds, std::vector<double>& threadSeconds)
{
    ScriptedScene emptyScene(0);
    for (int round = 0; round < 9; ++round)
    {
        const FrameCost cost = CostPerFrame(emptyScene, 5000);
        seconds.push_back(cost.seconds);
        threadSeconds.push_back(cost.threadSeconds);
    }
}

// Each iteration is one round of frames, long enough (some 70 ms) that the
// collections, one every few dozen frames at 5,000 and every thousand or so
// at 100, count as often as they come. The per-behaviour figures are
// (round's frame - empty frame) / N, the empty frame measured in the same
// run, and their median over the rounds: a round that other programs of a
// loaded machine slowed down moves the median little. Read with
// --benchmark_min_time=3 --benchmark_repetitions=3 (a few dozen rounds per
// repetition); ns_per_behaviour's median over the repetitions is the
// figure the speed goal reads.
void BM_PlayerLoopFrame(benchmark::State& state)
{
    const int behaviours = static_cast<int>(state.range(0));
    state.counters["behaviours"] = behaviours;
    BenchLoad::MemcpyReference reference;
    BenchLoad::NeighbourLoad load(0, static_cast<int>(state.range(1)));
    std::vector<double> memcpyNs{reference.NanosecondsPerKiB()};
    if (behaviours == 0)
    {
        ScriptedScene scene(0);
        std::vector<double> seconds;
        for (auto _ : state)
        {
            const FrameCost round = CostPerFrame(scene, 5000);
            state.SetIterationTime(round.seconds * 5000);
            seconds.push_back(round.seconds);
        }
        state.counters["empty_frame_us"] = Median(seconds) * 1e6;
        state.counters["memcpy_ns_per_KiB"] = memcpyNs[0];
        return;
    }
    // The empty frame is the median of rounds before and after the scene's,
    // so a machine that got busier or quieter meanwhile moves it little.
    std::vector<double> emptySeconds, emptyThreadSeconds;
    TimeEmptyFrames(emptySeconds, emptyThreadSeconds);
    const int frames = std::max(200, 2000000 / behaviours);
    std::vector<FrameCost> rounds;
    {
        ScriptedScene scene(behaviours);
        // A first round warms the scene (caches, the heap's size) untimed.
        CostPerFrame(scene, frames);
        for (auto _ : state)
        {
            const FrameCost round = CostPerFrame(scene, frames);
            state.SetIterationTime(round.seconds * frames);
            rounds.push_back(round);
        }
    }
    TimeEmptyFrames(emptySeconds, emptyThreadSeconds);
    memcpyNs.push_back(reference.NanosecondsPerKiB());
    const double empty = Median(emptySeconds), emptyThread = Median(emptyThreadSeconds);
    std::vector<double> perBehaviour, cpuPerBehaviour;
    double collections = 0.0, collectionMilliseconds = 0.0, allocatedBytes = 0.0, heapBytes = 0.0;
    for (const FrameCost& round : rounds)
    {
        perBehaviour.push_back((round.seconds - empty) * 1e9 / behaviours);
        cpuPerBehaviour.push_back((round.threadSeconds - emptyThread) * 1e9 / behaviours);
        collections += round.collections * frames;
        collectionMilliseconds += round.collectionMilliseconds * frames;
        allocatedBytes += round.allocatedBytes * frames;
        heapBytes = std::max(heapBytes, round.heapBytes);
    }
    const double framesRun = (double)frames * (double)rounds.size();
    state.counters["frames_per_round"] = frames;
    state.counters["empty_frame_us"] = empty * 1e6;
    state.counters["ns_per_behaviour"] = Median(perBehaviour);
    state.counters["cpu_ns_per_behaviour"] = Median(cpuPerBehaviour);
    state.counters["collections_per_1000_frames"] = collections * 1000.0 / framesRun;
    state.counters["collector_ns_per_behaviour"] = collectionMilliseconds * 1e6 / (framesRun * behaviours);
    state.counters["heap_bytes_per_behaviour_frame"] = allocatedBytes / (framesRun * behaviours);
    state.counters["heap_KiB"] = heapBytes / 1024.0;
    const double memcpyPerKiB = (memcpyNs[0] + memcpyNs[1]) / 2.0;
    state.counters["memcpy_ns_per_KiB"] = memcpyPerKiB;
    state.counters["ratio_to_memcpy"] = Median(perBehaviour) / memcpyPerKiB;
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
BENCHMARK(BM_PlayerLoopFrame)
    ->Args({0, 0})
    ->Args({100, 0})
    ->Args({1000, 0})
    ->Args({5000, 0})
    ->Args({0, 6})
    ->Args({1000, 6})
    ->Args({5000, 6})
    ->ArgNames({"behaviours", "streamers"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
