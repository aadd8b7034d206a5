// What a stage-like frame costs per sprite: N sprite renderers, each moved
// every frame by its own script, through the real player loop (scripts,
// transform changes, culling, sorting, batching and submission of the
// camera's frame). The device is the tests' recording device with stand-in
// GPU programs: nothing reaches a driver, so the figure is engine CPU only.
// The per-sprite figure is (frame - empty frame) / N, with a frame of one
// camera and nothing else measured in the same run.
//
// On Mesa: the same scene drawn by the OpenGL ES 3.0 device into a 750 x
// 1334 back buffer on the headless host and presented as the player presents
// (the host's present, with its wait for the frame before). "cpu_ms" is the
// whole process's CPU (user + system, every thread, the rasterizer's among
// them) per frame over VELMO_SPRITE_FRAMES frames (default 30) after ten
// frames of warm-up; bench/sprite-frame-vs-godot sets the frame count and
// puts the figure beside Godot 3's for the same scene. The camera-only frame
// (no sprites: the camera clears, the frame is presented) is measured beside
// the same clear and present made with bare GL calls.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Platform/Host/PlatformHost.h"
#include "Platform/OpenGLES/EAGLContext.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GLES/RenderSurfaceGLES30.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Meshes/Sprite.h"
#include "Runtime/Meshes/SpriteRenderer.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/RecordingGfxDevice.h"
#include "Tests/Support/ScriptTestFixture.h"

#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace BenchSprites
{
// Walks its sprite along a small circle on game time, as an actor's tween
// moves it between tiles.
struct Mover : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Mover);
    float phase;
    float x;
    float y;

    void Update()
    {
        phase += VelmoEngine::Time::get_deltaTime();
        get_transform()->set_position(
            VelmoEngine::Vector3{x + 0.25f * std::cos(phase), y + 0.25f * std::sin(phase), 0});
    }
};
} // namespace BenchSprites

using BenchSprites::Mover;

NABRIX_DEFINE_CLASS(Mover, VelmoEngine::ScriptBehaviour, "Game", "Bench", "Mover")
{
    b.Field<&Mover::phase>("phase");
    b.Field<&Mover::x>("x");
    b.Field<&Mover::y>("y");
    b.Method<&Mover::Update>("Update");
}

namespace
{
class NullProgram : public GpuProgram
{
public:
    void ApplyGpuProgram() override {}
};

// Every program "compiles"; draws are recorded and dropped each frame.
class SpriteBenchDevice : public RecordingGfxDevice
{
public:
    GpuProgram* CreateGpuProgram(const char*, GpuProgramCreateContext&) override { return new NullProgram(); }
};

constexpr int kScreenWidth = 750;
constexpr int kScreenHeight = 1334;

// The headless host, an ES 3.0 context and the device on it, drawing into a
// back buffer of the screen's size (colour, depth and stencil) that each
// frame presents through the host.
struct MesaScreen
{
    std::unique_ptr<PlatformHost> host;
    EAGLContext* context = nullptr;
    GfxDevice* device = nullptr;
    RenderSurfaceBase* color = nullptr;
    RenderSurfaceBase* depth = nullptr;

    bool Open(std::string& error)
    {
        host = PlatformHost::Create(PlatformHostKind::Headless);
        if (!host->Open(error))
            return false;
        PlatformHost::SetCurrent(host.get());
        context = EAGLContext::initWithAPI(kEAGLRenderingAPIOpenGLES3);
        if (!context || !EAGLContext::setCurrentContext(context))
        {
            error = "no OpenGL ES 3.0 context";
            return false;
        }
        device = CreateGfxDeviceGLES30ForCurrentContext();
        if (!device)
        {
            error = "no OpenGL ES 3.0 device";
            return false;
        }
        SetGfxDevice(device);
        color = device->CreateRenderColorSurface(device->CreateTextureID(), kScreenWidth, kScreenHeight, 1, 0,
                                                 2, 0, 0);
        depth = device->CreateRenderDepthSurface(0, kScreenWidth, kScreenHeight, 1, 2, 2, 0);
        SetBackBufferActiveGLES3(color, depth);
        return true;
    }

    // What the player's present does after the frame: the back buffer goes
    // to the host, which waits for the frame before this one.
    void Present()
    {
        GLint framebuffer = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        host->PresentDrawable(unsigned(framebuffer), kScreenWidth, kScreenHeight);
    }

    ~MesaScreen()
    {
        if (device)
        {
            device->FinishRendering();
            device->DestroyRenderSurface(color);
            device->DestroyRenderSurface(depth);
            SetGfxDevice(nullptr);
            delete device;
        }
        EAGLContext::setCurrentContext(nullptr);
        delete context;
        if (host)
        {
            host->Close();
            PlatformHost::SetCurrent(nullptr);
        }
    }
};

SpriteBenchDevice* g_SpriteBenchDevice = nullptr;
MesaScreen* g_MesaScreen = nullptr;

void RenderCamerasOnBenchDevice()
{
    g_SpriteBenchDevice->BeginFrame();
    RenderAllCameras();
    g_SpriteBenchDevice->EndFrame();
}

void RenderCamerasOnMesa()
{
    GfxDevice& device = *g_MesaScreen->device;
    device.BeginFrame();
    RenderAllCameras();
    device.EndFrame();
    g_MesaScreen->Present();
}

void PreRegisterSpriteClasses()
{
    PreRegisterEngineClass_Mesh();
    PreRegisterEngineClass_Material();
    PreRegisterEngineClass_Shader();
    PreRegisterEngineClass_Texture2D();
    PreRegisterEngineClass_Sprite();
    PreRegisterEngineClass_Renderer();
    PreRegisterEngineClass_SpriteRenderer();
    PreRegisterEngineClass_Camera();
}

class SpriteScene : public ScriptTestFixture
{
public:
    // On the recording device unless `mesa` is given (opened already).
    explicit SpriteScene(int sprites, MesaScreen* mesa = nullptr) : m_Mesa(mesa)
    {
        m_PreRegisterMoreClasses = &PreRegisterSpriteClasses;
        SetUp();
        if (mesa)
            g_MesaScreen = mesa;
        else
        {
            m_Device = new SpriteBenchDevice();
            g_SpriteBenchDevice = m_Device;
            SetGfxDevice(m_Device);
        }
        InitializeShaderSystem();
        GetCameraRegistry().SetWindowRect(Rectf(0, 0, kScreenWidth, kScreenHeight));
        // The player's own rendering services, on the bench's device.
        GetPlayerServices().applyRendererSceneChanges = &Renderer::UpdateQueuedRenderers;
        GetPlayerServices().renderCameras = mesa ? &RenderCamerasOnMesa : &RenderCamerasOnBenchDevice;
        GetPlayerServices().resetRendererSceneFrameData = &ClearSceneIntermediateRenderers;

        Velmo::GameObject* cameraObject = MakeGameObject("Camera");
        cameraObject->GetTransform()->SetLocalPosition(Vector3f(25, 20, -60));
        auto* camera = static_cast<Camera*>(AddComponent(*cameraObject, Camera::kClassID, nullptr, nullptr));
        camera->SetFar(1000);

        Texture2D* texture = ::Object::Produce<Texture2D>(kMemTexture);
        texture->Reset();
        texture->InitTexture(64, 16, kTexFormatRGBA32, 0, 1);
        // Four 16-pixel frames, each an opaque square with a transparent
        // border two pixels wide, as a character's frame has: the same image
        // as the Godot scene's (premultiplied: the border is all zero).
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 64; ++x)
            {
                const bool inside = x % 16 >= 2 && x % 16 < 14 && y >= 2 && y < 14;
                texture->SetPixel(0, x, y,
                                  inside ? ColorRGBAf(1.0f, 0.6f, 0.2f, 1.0f) : ColorRGBAf(0, 0, 0, 0));
            }
        texture->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
        ::Sprite* sprite = ::Object::Produce<::Sprite>(kMemBaseObject);
        sprite->Reset();
        sprite->SetRect(Rectf(0, 0, 16, 16));
        sprite->SetPixelsToUnits(16.0f);
        SpriteRenderData& rd = sprite->GetRenderDataForWriting();
        rd.texture = PPtr<Texture2D>(texture);
        rd.textureRect = Rectf(0, 0, 16, 16);
        rd.vertices = {{Vector3f(-0.5f, -0.5f, 0), Vector2f(0, 0)},
                       {Vector3f(0.5f, -0.5f, 0), Vector2f(0.25f, 0)},
                       {Vector3f(0.5f, 0.5f, 0), Vector2f(0.25f, 1)},
                       {Vector3f(-0.5f, 0.5f, 0), Vector2f(0, 1)}};
        rd.indices = {0, 2, 1, 0, 3, 2};
        sprite->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
        Material* material =
            Material::CreateWithShader(GetBuiltinShaderResource("Sprites-Default.shader"), 0);

        for (int i = 0; i < sprites; ++i)
        {
            Velmo::GameObject* go = MakeGameObject("Actor");
            auto* renderer =
                static_cast<SpriteRenderer*>(AddComponent(*go, SpriteRenderer::kClassID, nullptr, nullptr));
            renderer->SetSprite(PPtr<::Sprite>(sprite));
            renderer->SetMaterial(0, material->GetInstanceID());
            auto* mover = AddScript<Mover>(*go);
            mover->x = float(i % 50);
            mover->y = float(i / 50);
            mover->phase = float(i) * 0.01f;
        }
        RunFrames(5, 1.0 / 60.0);
    }
    ~SpriteScene() override
    {
        TearDown();
        ShutdownShaderSystem();
        if (m_Mesa)
        {
            g_MesaScreen = nullptr;
            return;
        }
        SetGfxDevice(nullptr);
        delete m_Device;
        g_SpriteBenchDevice = nullptr;
    }
    // One frame; answers its draw calls. Kept out of line so a profiler can
    // count one frame.
    [[gnu::noinline]] int Frame()
    {
        RunFrame(1.0 / 60.0);
        if (!m_Device)
            return 0;
        const int draws = m_Device->GetFrameStats().drawCalls;
        m_Triangles = m_Device->GetFrameStats().triangles;
        m_Device->ResetFrameStats();
        m_Device->dynamicVBO.draws.clear();
        m_Device->calls.clear();
        return draws;
    }

private:
    void TestBody() override {}
    SpriteBenchDevice* m_Device = nullptr;
    MesaScreen* m_Mesa = nullptr;

public:
    int m_Triangles = 0;
};

// Seconds per frame of a scene of `sprites`, timed by hand over `frames`.
double SecondsPerFrame(SpriteScene& scene, int frames)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        scene.Frame();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
}

void BM_SpriteFrame(benchmark::State& state)
{
    const int sprites = static_cast<int>(state.range(0));
    double empty = 0;
    {
        SpriteScene emptyScene(0);
        empty = SecondsPerFrame(emptyScene, 200);
    }
    SpriteScene scene(sprites);
    int draws = 0;
    for (auto _ : state)
        draws = scene.Frame();
    state.counters["sprites"] = sprites;
    state.counters["draw_calls"] = draws;
    state.counters["triangles"] = scene.m_Triangles;
    state.counters["empty_frame_us"] = empty * 1e6;
    // (frame - empty frame) / N, the frame timed again outside the loop so
    // both figures come from the same way of timing.
    const double frame = SecondsPerFrame(scene, 20);
    state.counters["ns_per_sprite"] = (frame - empty) * 1e9 / sprites;
}
} // namespace

BENCHMARK(BM_SpriteFrame)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The whole process's CPU seconds so far (every thread, user and system).
double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

int TimedMesaFrames()
{
    const char* frames = std::getenv("VELMO_SPRITE_FRAMES");
    const int count = frames ? std::atoi(frames) : 0;
    return count > 0 ? count : 30;
}

// Times `frame` over the fixed frame count after ten frames of warm-up and
// reports the process's CPU and the wall time per frame.
template <class Frame> void ReportMesaFrames(benchmark::State& state, Frame&& frame)
{
    for (int i = 0; i < 10; ++i)
        frame();
    const int frames = TimedMesaFrames();
    const double cpuStart = ProcessCpuSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        frame();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    state.counters["frames"] = frames;
    state.counters["cpu_ms"] = (ProcessCpuSeconds() - cpuStart) * 1e3 / frames;
    state.counters["wall_ms"] = wall * 1e3 / frames;
}

void BM_SpriteFrameOnMesa(benchmark::State& state)
{
    MesaScreen mesa;
    std::string error;
    if (!mesa.Open(error))
    {
        state.SkipWithError(error.c_str());
        return;
    }
    SpriteScene scene(static_cast<int>(state.range(0)), &mesa);
    for (auto _ : state)
        scene.Frame();
    state.counters["sprites"] = double(state.range(0));
    ReportMesaFrames(state, [&] { scene.Frame(); });
    // VELMO_SPRITE_PICTURE=prefix: one more frame, written as raw RGBA rows
    // (top row first) to prefix-N.rgba, to be looked at beside Godot's.
    if (const char* picture = std::getenv("VELMO_SPRITE_PICTURE"))
    {
        mesa.host->SetCaptureFrames(true);
        scene.Frame();
        mesa.host->SetCaptureFrames(false);
        const std::string path = std::string(picture) + "-" + std::to_string(state.range(0)) + ".rgba";
        if (FILE* file = std::fopen(path.c_str(), "wb"))
        {
            std::fwrite(mesa.host->LastFrame().data(), 1, mesa.host->LastFrame().size(), file);
            std::fclose(file);
        }
    }
}
// 0: the camera-only frame.
BENCHMARK(BM_SpriteFrameOnMesa)
    ->Arg(0)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(1);

// The camera-only frame's reference: the same back buffer cleared (colour,
// depth and stencil) and presented through the same host with GL calls alone.
void BM_ClearAndPresentDirect(benchmark::State& state)
{
    MesaScreen mesa;
    std::string error;
    if (!mesa.Open(error))
    {
        state.SkipWithError(error.c_str());
        return;
    }
    auto frame = [&]
    {
        glClearColor(0.19f, 0.3f, 0.47f, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        mesa.Present();
    };
    for (auto _ : state)
        frame();
    ReportMesaFrames(state, frame);
}
BENCHMARK(BM_ClearAndPresentDirect)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(1);
