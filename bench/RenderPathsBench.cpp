// Engine CPU time of one frame through the camera path for each rendering
// path, against plain forward rendering measured in the same run: 2,000
// mesh renderers in view on the tests' recording device (stand-in GPU
// programs, nothing reaches a driver), with
// - forward and one directional light casting shadows (its shadow map and
//   the casters drawn into it), counter "x_plain_forward";
// - vertex lit with the same light ("x_plain_forward");
// - deferred lighting with the directional light and eight point lights
//   among the renderers (normals, light and final passes; the light meshes
//   are not registered here, so the point lights' shapes draw nothing),
//   "x_plain_forward".
// The plain forward frames (the light without shadows) are timed by each
// benchmark before and after its own frames, so the ratio compares frames of
// the same process state; times are the thread's CPU time.
#include "Runtime/Core/MainThread.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Settings/QualitySettings.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TemporaryRenderTexturePool.h"
#include "Tests/Support/RecordingGfxDevice.h"
#include "Tests/Support/TestGameObjects.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <vector>

namespace
{
// Applying a program does nothing here, so the timed frames hold the engine's own CPU work and no
// program setup.
class NullProgram : public GpuProgram
{
public:
    void ApplyGpuProgram() override {}
};

class BenchDevice : public RecordingGfxDevice
{
public:
    // The source text and the context are ignored: nothing is compiled, and each request gets a
    // fresh NullProgram.
    GpuProgram* CreateGpuProgram(const char*, GpuProgramCreateContext&) override { return new NullProgram(); }
    // The deferred path's screen-sized buffers.
    bool IsRenderTargetSizeSupported(int width, int height) const override
    {
        return width > 0 && height > 0 && width <= 4096 && height <= 4096;
    }
};

// KEYWORDS must be a string literal, since it is joined to its neighbours by literal
// concatenation; a variable would not compile. The "vp" block carries both the vertex and the
// fragment stage, and the "fp" block holds only the header.
#define BENCH_PROGRAM(KEYWORDS)                                                                              \
    "    Program \"vp\" { SubProgram \"gles3\" { " KEYWORDS " \"!!GLES3\n#version 300 es\n#ifdef VERTEX\n"   \
    "in vec4 _glesVertex;\nuniform mat4 glstate_matrix_mvp;\n"                                               \
    "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n#endif\n#ifdef FRAGMENT\n"             \
    "out lowp vec4 _glesFragColor;\nvoid main() { _glesFragColor = vec4(1.0); }\n#endif\n\" } }\n"           \
    "    Program \"fp\" { SubProgram \"gles3\" { " KEYWORDS " \"!!GLES3\" } }\n"

// The passes are split over two subshaders: the two prepass passes of deferred lighting in the
// first, the forward, vertex lit and shadow caster passes in the second. One material can thus
// serve the plain frames and every variant.
const char* const kShader =
    "Shader \"Bench/Lit\" {\n"
    "  SubShader { Tags { \"RenderType\" = \"Opaque\" }\n"
    "  Pass { Tags { \"LightMode\" = \"PrePassBase\" }\n" BENCH_PROGRAM(
        "") "  }\n"
            "  Pass { Tags { \"LightMode\" = \"PrePassFinal\" }\n" BENCH_PROGRAM(
                "") "  }\n"
                    "  }\n"
                    "  SubShader { Tags { \"RenderType\" = \"Opaque\" }\n"
                    "  Pass { Tags { \"LightMode\" = \"ForwardBase\" }\n" BENCH_PROGRAM(
                        "") "  }\n"
                            "  Pass { Tags { \"LightMode\" = \"Vertex\" }\n" BENCH_PROGRAM(
                                "") "  }\n"
                                    "  Pass { Tags { \"LightMode\" = \"ShadowCaster\" }\n" BENCH_PROGRAM(
                                        "") "  }\n"
                                            "  }\n}\n";

Velmo::GameObject* MakeObject(const Vector3f& position)
{
    Velmo::GameObject* go = MakeTestGameObject("", true);
    go->GetTransform()->SetLocalPosition(position);
    return go;
}

// Builds a unit quad in the z = 0 plane from two triangles sharing the diagonal 0-2. Its normals
// point to -z, the side the camera stands on. AwakeAfterLoad comes last, once vertices, normals
// and indices are set.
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

// Chooses what RunPath switches on after its first plain measurement. RunPath tests the first two
// values and treats anything else as deferred, so a new value needs its own branch there.
enum Variant
{
    kShadowedForward,
    kVertexLit,
    kDeferred,
};

// CPU time of this thread, so time the shared machine gives to others is
// not counted against either path.
double ThreadMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Seconds and nanoseconds both become microseconds: 2 s and 500,000 ns give 2,000,500. Only
    // the difference of two readings taken on the same thread means anything.
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) * 1e-3;
}

// Does the same work per frame as the timed loop in RunPath, clearing included; a step added to
// one must go into the other or the ratio is skewed. The total is divided by frames, which must be
// above zero.
double MeanFrameMicroseconds(BenchDevice& device, int frames)
{
    const double start = ThreadMicroseconds();
    for (int i = 0; i < frames; ++i)
    {
        device.BeginFrame();
        RenderAllCameras();
        device.EndFrame();
        device.ResetFrameStats();
        // The device's records are emptied every frame so that they do not pile up over the run.
        device.dynamicVBO.draws.clear();
        device.calls.clear();
    }
    return (ThreadMicroseconds() - start) / frames;
}

// Builds an engine and a scene, times plain forward frames, then the variant's, then plain ones
// again, and reports the ratio before tearing everything down. The scene stays the same
// throughout; only light settings and the camera's path change between measurements.
void RunPath(benchmark::State& state, Variant variant, int renderers)
{
    SetCurrentThreadAsMainThread();
    Object::StaticInitialize();
    InitializeEngine();
    BenchDevice* device = new BenchDevice();
    SetGfxDevice(device);
    // What shadow maps need of a device: depth render textures.
    const GfxCapabilities savedCaps = gGraphicsCaps;
    // These are process-wide values, so the saved copy is put back at the end. They stay fixed
    // across plain and variant frames, which are therefore compared on the same pretended device.
    gGraphicsCaps.hasRenderToTexture = true;
    gGraphicsCaps.npotRenderTextures = 2;
    gGraphicsCaps.renderTextureFormatSupported[kRTFormatDepth] = true;
    gGraphicsCaps.hasNativeDepthTexture = true;
    gGraphicsCaps.hasShadowCollectorPass = false;
    gGraphicsCaps.maxLights = 8;
    gGraphicsCaps.hasDeferredLighting = true;
    gGraphicsCaps.renderTextureFormatSupported[kRTFormatARGB32] = true;
    gGraphicsCaps.renderTextureFormatSupported[kRTFormatDefault] = true;
    gGraphicsCaps.hasRenderTargetStencil = true;
    gGraphicsCaps.hasTwoSidedStencil = true;
    InitializeShaderSystem();
    // A pool that already exists is used and left alone; only one created here is destroyed at the
    // end.
    const bool ownPool = GetTemporaryRenderTexturePool() == nullptr;
    if (ownPool)
        TemporaryRenderTexturePool::CreatePool();
    QualitySettings* quality = Object::Produce<QualitySettings>(kMemBaseObjectId);
    quality->Reset();
    // Every renderer within the shadow range.
    quality->m_QualitySettings[size_t(quality->m_CurrentQuality)].shadowDistance = 400.0f;
    SetManagerInSlot(kQualitySettingsSlot, quality);
    GetCameraRegistry().SetWindowRect(Rectf(0, 0, 750, 1334));

    // Far enough back to see all of them.
    Velmo::GameObject* cameraObject = MakeObject(Vector3f(50, 5, -160));
    auto* camera = static_cast<Camera*>(AddComponent(*cameraObject, Camera::kClassID, nullptr, nullptr));
    // The farthest renderers are about 173 units from the camera, well inside this far plane and
    // the shadow distance of 400.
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
        // Rows of 100, half a unit apart in height, with depth cycling through 0 to 6. Renderer
        // 1234 lands at x 34, y 6, z 2.
        Velmo::GameObject* go = MakeObject(Vector3f(float(i % 100), float(i / 100) * 0.5f, float(i % 7)));
        auto* filter = static_cast<MeshFilter*>(AddComponent(*go, MeshFilter::kClassID, nullptr, nullptr));
        auto* renderer =
            static_cast<MeshRenderer*>(AddComponent(*go, MeshRenderer::kClassID, nullptr, nullptr));
        filter->SetSharedMesh(quad);
        renderer->SetMaterial(0, material->GetInstanceID());
    }
    std::vector<Light*> points;
    if (variant == kDeferred)
        for (int i = 0; i < 8; ++i)
        {
            // The lights stand 12 apart, from x 0 to 84, so with a range of 15 neighbours overlap.
            // They start disabled to stay out of the first plain measurement.
            Velmo::GameObject* go = MakeObject(Vector3f(float(i * 12), 5, 2));
            auto* point = static_cast<Light*>(AddComponent(*go, Light::kClassID, nullptr, nullptr));
            point->SetType(kLightPoint);
            point->SetRange(15);
            point->SetEnabled(false);
            points.push_back(point);
        }
    Renderer::UpdateQueuedRenderers();

    // Plain forward before and after the variant.
    const auto plainForward = [&]
    {
        // Everything a variant may have changed is set back, because this also runs after the
        // variant's frames.
        light->SetShadowType(0);
        camera->SetRenderingPathSetting(kRenderPathForward);
        for (Light* point : points)
            point->SetEnabled(false);
        // Three frames run with their time discarded, so one-off work after the switch stays out
        // of the mean of the next thirty.
        MeanFrameMicroseconds(*device, 3);
        return MeanFrameMicroseconds(*device, 30);
    };
    const double plainBefore = plainForward();
    if (variant == kShadowedForward)
        light->SetShadowType(1);
    else if (variant == kVertexLit)
        camera->SetRenderingPathSetting(kRenderPathVertexLit);
    else
    {
        camera->SetRenderingPathSetting(kRenderPathDeferredLighting);
        for (Light* point : points)
            point->SetEnabled(true);
    }
    int draws = 0;
    int64_t casters = 0;
    const double start = ThreadMicroseconds();
    int64_t frames = 0;
    for (auto _ : state)
    {
        device->BeginFrame();
        RenderAllCameras();
        device->EndFrame();
        // The counts must be read before the reset below; what is reported belongs to the last
        // frame alone.
        draws = device->GetFrameStats().drawCalls;
        casters = device->GetFrameStats().shadowCasters;
        device->ResetFrameStats();
        device->dynamicVBO.draws.clear();
        device->calls.clear();
        ++frames;
    }
    const double elapsed = ThreadMicroseconds() - start;
    // Must be read before plainForward runs again, as that sets the camera to forward.
    const bool deferred = camera->GetRenderingPath() == kRenderPathDeferredLighting;
    // Averaging the runs on either side evens out slow drift: 900 before and 1,100 after give
    // 1,000.
    const double plain = (plainBefore + plainForward()) / 2;
    state.counters["renderers"] = renderers;
    state.counters["draw_calls"] = draws;
    state.counters["shadow_casters"] = double(casters);
    state.counters["plain_forward_us"] = plain;
    state.counters["deferred"] = deferred ? 1 : 0;
    // With 60,000 microseconds over 40 frames and a plain frame of 1,000, this gives 1.5. It is 0
    // when either divisor would be zero.
    state.counters["x_plain_forward"] = frames > 0 && plain > 0 ? elapsed / double(frames) / plain : 0;

    SetManagerInSlot(kQualitySettingsSlot, nullptr);
    CleanupEngine();
    if (ownPool)
        TemporaryRenderTexturePool::DestroyPool();
    ShutdownShaderSystem();
    GetRendererScene().Clear();
    gGraphicsCaps = savedCaps;
    // The device is detached before it is deleted, so the engine is not left pointing at freed
    // memory.
    SetGfxDevice(nullptr);
    delete device;
}

void BM_ForwardWithAShadowedDirectionalLight2000Renderers(benchmark::State& state)
{
    RunPath(state, kShadowedForward, 2000);
}

void BM_VertexLit2000Renderers(benchmark::State& state)
{
    RunPath(state, kVertexLit, 2000);
}
void BM_DeferredWithEightPointLights2000Renderers(benchmark::State& state)
{
    RunPath(state, kDeferred, 2000);
}
// No iteration count is fixed, so the library may call the function several times while it looks
// for one. Each call builds and tears down the whole engine, so the teardown in RunPath has to
// leave the process ready for another start.
BENCHMARK(BM_ForwardWithAShadowedDirectionalLight2000Renderers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeferredWithEightPointLights2000Renderers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VertexLit2000Renderers)->Unit(benchmark::kMillisecond);
} // namespace
