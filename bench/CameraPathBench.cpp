// Engine CPU time of one frame through the whole camera path: the renderer
// scene's notifications, culling with per-object light lists, render-queue
// items, the forward loop's sort, light blocks and pass set-up, and dynamic
// batching, for 10,000 mesh renderers in view with one directional light,
// against an empty frame (one camera, nothing to draw) measured in the same
// run. The device is the tests' recording device with stand-in GPU
// programs: nothing reaches a driver; its own bookkeeping (the recorded
// batch vertices) is included, so the figure is an upper bound.
// The sample level's camera frame: the built data folder's "Sample" scene
// loaded by the player's own start-up and run through the player loop (its
// scripts move what they move), with only the frame's rendering step timed
// (the level's render settings and every camera), on the same kind of
// device; the whole frame's time is beside it.
//
// The second argument of the 10,000-renderer frame is the number of other
// processes copying memory on other cores meanwhile (NeighbourLoad);
// memcpy_ns_per_KiB is a copy timed in this process under the same load and
// ratio_to_memcpy is the frame's microseconds over it.
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/ScreenManager.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingGfxDevice.h"
#include "Tests/Support/TestGameObjects.h"

#include "bench/NeighbourLoad.h"
#include "bench/SampleLevelScene.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
class NullProgram : public GpuProgram
{
public:
    void ApplyGpuProgram() override {}
};

// Every program "compiles"; draws are recorded and dropped each frame.
class BenchDevice : public RecordingGfxDevice
{
public:
    GpuProgram* CreateGpuProgram(const char*, GpuProgramCreateContext&) override { return new NullProgram(); }
};

const char* const kShader = R"(Shader "Bench/Lit" {
  Properties { _Color ("Color", Color) = (1, 1, 1, 1) }
  SubShader { Pass { Tags { "LightMode" = "ForwardBase" }
    Program "vp" { SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _LightColor0;
out vec4 v_light;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_light = _LightColor0 * _glesNormal.z; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
in vec4 v_light;
out lowp vec4 _glesFragColor;
void main() { _glesFragColor = _Color * v_light; }
#endif
" } }
    Program "fp" { SubProgram "gles3" { "!!GLES3" } }
  } }
})";

Velmo::GameObject* MakeObject(const Vector3f& position)
{
    Velmo::GameObject* go = MakeTestGameObject("", true);
    go->GetTransform()->SetLocalPosition(position);
    return go;
}

Mesh* MakeQuad()
{
    Mesh* mesh = Object::Produce<Mesh>(kMemBaseObject);
    mesh->Reset();
    const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const Vector3f normals[4] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
    const uint32_t triangles[6] = {0, 1, 2, 0, 2, 3};
    mesh->SetVertices(positions, 4);
    mesh->SetNormals(normals, 4);
    mesh->SetTriangles(triangles, 6, 0, kMeshTopologyTriangles);
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
    return mesh;
}

void RunCameraFrames(benchmark::State& state, int renderers, int streamers)
{
    BenchLoad::MemcpyReference reference;
    BenchLoad::NeighbourLoad load(0, streamers);
    const double memcpyBefore = reference.NanosecondsPerKiB();
    SetCurrentThreadAsMainThread();
    Object::StaticInitialize();
    InitializeEngine();
    BenchDevice* device = new BenchDevice();
    SetGfxDevice(device);
    InitializeShaderSystem();
    GetCameraRegistry().SetWindowRect(Rectf(0, 0, 750, 1334));

    Velmo::GameObject* cameraObject = MakeObject(Vector3f(50, 50, -120));
    auto* camera = static_cast<Camera*>(AddComponent(*cameraObject, Camera::kClassID, nullptr, nullptr));
    camera->SetFar(1000);
    Velmo::GameObject* sun = MakeObject(Vector3f(0, 0, 0));
    auto* light = static_cast<Light*>(AddComponent(*sun, Light::kClassID, nullptr, nullptr));
    light->SetType(kLightDirectional);

    Mesh* quad = MakeQuad();
    Shader* shader = Object::Produce<Shader>(kMemBaseObjectId);
    if (!shader->SetScript(kShader))
    {
        state.SkipWithError("the benchmark's shader does not run on the device");
        return;
    }
    Material* material = Material::CreateWithShader(shader, 0);
    for (int i = 0; i < renderers; ++i)
    {
        Velmo::GameObject* go = MakeObject(Vector3f(float(i % 100), float(i / 100), float(i % 7)));
        auto* filter = static_cast<MeshFilter*>(AddComponent(*go, MeshFilter::kClassID, nullptr, nullptr));
        auto* renderer =
            static_cast<MeshRenderer*>(AddComponent(*go, MeshRenderer::kClassID, nullptr, nullptr));
        filter->SetSharedMesh(quad);
        renderer->SetMaterial(0, material->GetInstanceID());
    }
    Renderer::UpdateQueuedRenderers();
    int draws = 0;
    // Page faults inside the timed loop: memory handed back and touched
    // again every frame shows here, apart from the set-up's own faults.
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const auto loopStart = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        device->BeginFrame();
        RenderAllCameras();
        device->EndFrame();
        draws = device->GetFrameStats().drawCalls;
        device->ResetFrameStats();
        device->dynamicVBO.draws.clear();
        device->calls.clear();
    }
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    const double memcpyPerKiB = (memcpyBefore + reference.NanosecondsPerKiB()) / 2.0;
    state.counters["memcpy_ns_per_KiB"] = memcpyPerKiB;
    // The frame's mean in microseconds over the copy's nanoseconds per KiB.
    const double frameMicroseconds =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - loopStart).count() /
        double(state.iterations() > 0 ? state.iterations() : 1);
    state.counters["frame_wall_us"] = frameMicroseconds;
    state.counters["ratio_to_memcpy"] = frameMicroseconds / memcpyPerKiB;
    state.counters["faults_per_frame"] =
        double(after.ru_minflt - before.ru_minflt) / double(state.iterations() > 0 ? state.iterations() : 1);
    state.counters["renderers"] = renderers;
    state.counters["draw_calls"] = draws;
    CleanupEngine();
    ShutdownShaderSystem();
    GetRendererScene().Clear();
    SetGfxDevice(nullptr);
    delete device;
}

void BM_CameraPathEmptyFrame(benchmark::State& state)
{
    RunCameraFrames(state, 0, static_cast<int>(state.range(0)));
}

void BM_CameraPath10000Renderers(benchmark::State& state)
{
    RunCameraFrames(state, 10000, static_cast<int>(state.range(0)));
}

// CPU time of this thread: time the shared machine gives to others is not
// counted.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

BenchDevice* g_SampleDevice = nullptr;
double g_CameraSeconds = 0.0;

// The player's rendering step on the bench's device, its own time counted.
void TimedSampleRenderStep()
{
    const double start = ThreadSeconds();
    g_SampleDevice->BeginFrame();
    SampleLevelScene::PlayerRenderStep();
    g_SampleDevice->EndFrame();
    g_CameraSeconds += ThreadSeconds() - start;
    g_SampleDevice->dynamicVBO.draws.clear();
    g_SampleDevice->calls.clear();
}

BenchDevice* NewSampleDevice()
{
    g_SampleDevice = new BenchDevice();
    return g_SampleDevice;
}

// The sample level as the player loads it (SampleLevelScene), its
// rendering step timed.
class SampleLevel : public SampleLevelScene
{
public:
    SampleLevel()
        : SampleLevelScene("/tmp/velmo-camerabench-XXXXXX", NewSampleDevice(), &TimedSampleRenderStep)
    {
    }
    ~SampleLevel() { g_SampleDevice = nullptr; }
    BenchDevice& Device() { return *g_SampleDevice; }
};

// The time is the rendering step's alone (manual time); the whole frame's
// mean is the counter "frame_us".
void BM_CameraPathSampleLevel(benchmark::State& state)
{
    LogCapture quiet;
    SampleLevel level;
    if (!level.Loaded())
    {
        state.SkipWithError(("the sample did not load: " + quiet.Text()).c_str());
        return;
    }
    double frameSeconds = 0.0;
    int draws = 0;
    for (auto _ : state)
    {
        g_CameraSeconds = 0.0;
        level.Device().ResetFrameStats();
        const double start = ThreadSeconds();
        level.Frame();
        frameSeconds += ThreadSeconds() - start;
        draws = level.Device().GetFrameStats().drawCalls;
        state.SetIterationTime(g_CameraSeconds);
    }
    const double frames = double(state.iterations() > 0 ? state.iterations() : 1);
    state.counters["frame_us"] = frameSeconds / frames * 1e6;
    state.counters["draw_calls"] = draws;
}
BENCHMARK(BM_CameraPathEmptyFrame)->ArgName("streamers")->Arg(0)->Arg(6)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CameraPath10000Renderers)->ArgName("streamers")->Arg(0)->Arg(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CameraPathSampleLevel)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace
