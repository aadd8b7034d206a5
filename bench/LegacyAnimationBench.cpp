// Legacy animation: one frame of 100 Animation components, each playing a
// clip of 30 curves (the x, y and z of ten children's positions) and writing
// the transforms, against evaluating the same 3000 curves directly with
// AnimationCurve::Evaluate in the same run. The target: sampling costs at
// most 1.5 times the direct evaluation ("ratio" of the sampling benchmark).
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/TestGameObjects.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <string>
#include <vector>

namespace
{
// Times the same key data along two routes: a plain loop over scalar curves, and Animation
// components sampling a clip. Each benchmark builds its own Scene, which starts the engine, makes
// one clip for the components to share, and keeps both the animation states and the loose curves
// until its destructor shuts the engine down. Both benchmarks walk FrameTime from frame 0, so they
// ask for the same times. The direct benchmark leaves its cost per frame in
// g_DirectSecondsPerFrame, and the sampling benchmark divides by it.
constexpr int kComponents = 100;
constexpr int kChildren = 10;
constexpr int kKeys = 8;
constexpr float kLength = 2.0f;

// Key k of child c's axis a: a smooth wave, slopes from its neighbours.
float KeyValue(int c, int a, int k)
{
    return std::sin(0.7f * float(k) + float(c) + 2.1f * float(a));
}

std::vector<Keyframe> AxisKeys(int c, int a)
{
    std::vector<Keyframe> keys;
    for (int k = 0; k < kKeys; ++k)
    {
        // Dividing by kKeys - 1 puts the first key at 0 and the last at the clip's end: with 8
        // keys the step is 2/7 s, about 0.286, and key 7 lands on 2.0.
        Keyframe key(kLength * float(k) / float(kKeys - 1), KeyValue(c, a, k));
        // The cosine takes the same phase that KeyValue puts through the sine. Equal in and out
        // slopes leave no kink at a key.
        key.inSlope = key.outSlope = std::cos(0.7f * float(k) + float(c) + 2.1f * float(a));
        keys.push_back(key);
    }
    return keys;
}

AnimationClip* MakeWaveClip()
{
    AnimationClip* clip = Object::Produce<AnimationClip>(kMemBaseObjectId);
    clip->SetName("Wave");
    clip->m_WrapMode = 2;
    for (int c = 0; c < kChildren; ++c)
    {
        std::vector<Keyframe> axes[3] = {AxisKeys(c, 0), AxisKeys(c, 1), AxisKeys(c, 2)};
        std::vector<KeyframeVec3> keys;
        for (int k = 0; k < kKeys; ++k)
        {
            // The time is read from axis 0 alone, which holds because AxisKeys gives all three
            // axes the same key times.
            KeyframeVec3 key(axes[0][k].time, Vector3f(axes[0][k].value, axes[1][k].value, axes[2][k].value));
            key.inSlope = key.outSlope = Vector3f(axes[0][k].inSlope, axes[1][k].inSlope, axes[2][k].inSlope);
            keys.push_back(key);
        }
        Vector3Curve curve;
        // The paths C0 to C9 repeat the names that Scene gives the children, so the two places
        // must change together.
        curve.path = "C" + std::to_string(c);
        curve.curve.Assign(keys.data(), keys.data() + keys.size());
        clip->m_PositionCurves.push_back(std::move(curve));
    }
    clip->AwakeAfterLoad(4);
    return clip;
}

struct Scene
{
    std::vector<Animation*> animations;
    std::vector<AnimationState*> states;
    std::vector<AnimationCurve> curves; // kComponents x 30, the same keys
    Scene()
    {
        SetCurrentThreadAsMainThread();
        StartAllEngineClasses();
        AnimationClip* clip = MakeWaveClip();
        for (int i = 0; i < kComponents; ++i)
        {
            Velmo::GameObject* root = MakeTestGameObject("Actor", true);
            for (int c = 0; c < kChildren; ++c)
                MakeTestGameObject(("C" + std::to_string(c)).c_str(), true)
                    ->GetTransform()
                    ->SetParent(root->GetTransform());
            auto* animation =
                static_cast<Animation*>(AddComponent(*root, Animation::kClassID, nullptr, nullptr));
            animation->m_PlayAutomatically = false;
            animation->m_Animations.push_back(PPtr<AnimationClip>(clip));
            animation->m_Animation = PPtr<AnimationClip>(clip);
            animation->AddToManager();
            animation->Play("Wave", kPlayStopSameLayer);
            animations.push_back(animation);
            states.push_back(animation->GetState("Wave"));
            // Curves are stored by component, then child, then axis, at index i * 30 + c * 3 + a:
            // component 2, child 4, axis 1 is curve 73. Each component gets its own 30 curve
            // objects, so the direct loop walks 3000 of them instead of 30 over and over.
            for (int c = 0; c < kChildren; ++c)
                for (int a = 0; a < 3; ++a)
                {
                    std::vector<Keyframe> keys = AxisKeys(c, a);
                    AnimationCurve curve;
                    curve.Assign(keys.data(), keys.data() + keys.size());
                    curves.push_back(curve);
                }
        }
    }
    ~Scene() { CleanupEngine(); }
};

// The frame times: a 60 Hz walk through the loop.
float FrameTime(int64_t frame)
{
    // The result stays below kLength: frame 119 gives about 1.983, frame 120 wraps to 0 and frame
    // 150 gives 0.5.
    return std::fmod(float(frame) / 60.0f, kLength);
}

// This thread's CPU time: the ratio stays fair on a loaded machine.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Zero means the direct benchmark has not run in this process, for example because a filter left
// it out; the ratio counter is then omitted.
double g_DirectSecondsPerFrame = 0.0;

void BM_EvaluateCurvesDirectly(benchmark::State& state)
{
    Scene scene;
    int64_t frame = 0;
    float sum = 0.0f;
    // Read after the Scene is built, so starting the engine and making the curves stay out of the
    // figure.
    const double start = ThreadSeconds();
    for (auto _ : state)
    {
        const float t = FrameTime(frame++);
        for (AnimationCurve& curve : scene.curves)
            sum += curve.Evaluate(t);
        benchmark::DoNotOptimize(sum);
    }
    // The frame counter rises once per iteration, so after the loop it equals the number of frames
    // timed.
    g_DirectSecondsPerFrame = (ThreadSeconds() - start) / double(frame);
    state.counters["curves"] = double(scene.curves.size());
}
BENCHMARK(BM_EvaluateCurvesDirectly)->Unit(benchmark::kMicrosecond);

void BM_SampleLegacyAnimations(benchmark::State& state)
{
    Scene scene;
    int64_t frame = 0;
    const double start = ThreadSeconds();
    for (auto _ : state)
    {
        const float t = FrameTime(frame++);
        for (size_t i = 0; i < scene.animations.size(); ++i)
        {
            // The time is set by hand on the state that Play created, and Sample then applies it;
            // no player loop advances the animation here.
            scene.states[i]->SetTime(t);
            scene.animations[i]->Sample();
        }
    }
    const double perFrame = (ThreadSeconds() - start) / double(frame);
    state.counters["components"] = kComponents;
    // Run after BM_EvaluateCurvesDirectly (registration order).
    if (g_DirectSecondsPerFrame > 0.0)
        state.counters["ratio"] = perFrame / g_DirectSecondsPerFrame;
}
BENCHMARK(BM_SampleLegacyAnimations)->Unit(benchmark::kMicrosecond);
} // namespace
