// What a stage-like frame costs per sprite: N sprite renderers, each moved
// every frame by its own script, through the real player loop (scripts,
// transform changes, culling, sorting, batching and submission of the
// camera's frame). The device is the tests' recording device with stand-in
// GPU programs: nothing reaches a driver, so the figure is engine CPU only.
// The per-sprite figure is (frame - empty frame) / N, with a frame of one
// camera and nothing else measured in the same run.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"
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

#include <chrono>
#include <cmath>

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

SpriteBenchDevice* g_SpriteBenchDevice = nullptr;

void RenderCamerasOnBenchDevice()
{
    g_SpriteBenchDevice->BeginFrame();
    RenderAllCameras();
    g_SpriteBenchDevice->EndFrame();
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
    explicit SpriteScene(int sprites)
    {
        m_PreRegisterMoreClasses = &PreRegisterSpriteClasses;
        SetUp();
        m_Device = new SpriteBenchDevice();
        g_SpriteBenchDevice = m_Device;
        SetGfxDevice(m_Device);
        InitializeShaderSystem();
        GetCameraRegistry().SetWindowRect(Rectf(0, 0, 750, 1334));
        // The player's own rendering services, on the bench's device.
        GetPlayerServices().applyRendererSceneChanges = &Renderer::UpdateQueuedRenderers;
        GetPlayerServices().renderCameras = &RenderCamerasOnBenchDevice;
        GetPlayerServices().resetRendererSceneFrameData = &ClearSceneIntermediateRenderers;

        Velmo::GameObject* cameraObject = MakeGameObject("Camera");
        cameraObject->GetTransform()->SetLocalPosition(Vector3f(25, 20, -60));
        auto* camera = static_cast<Camera*>(AddComponent(*cameraObject, Camera::kClassID, nullptr, nullptr));
        camera->SetFar(1000);

        Texture2D* texture = ::Object::Produce<Texture2D>(kMemTexture);
        texture->Reset();
        texture->InitTexture(64, 16, kTexFormatRGBA32, 0, 1);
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
        SetGfxDevice(nullptr);
        delete m_Device;
        g_SpriteBenchDevice = nullptr;
    }
    // One frame; answers its draw calls. Kept out of line so a profiler can
    // count one frame.
    [[gnu::noinline]] int Frame()
    {
        RunFrame(1.0 / 60.0);
        const int draws = m_Device->GetFrameStats().drawCalls;
        m_Device->ResetFrameStats();
        m_Device->dynamicVBO.draws.clear();
        m_Device->calls.clear();
        return draws;
    }

private:
    void TestBody() override {}
    SpriteBenchDevice* m_Device = nullptr;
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
    state.counters["empty_frame_us"] = empty * 1e6;
    // (frame - empty frame) / N, the frame timed again outside the loop so
    // both figures come from the same way of timing.
    const double frame = SecondsPerFrame(scene, 20);
    state.counters["ns_per_sprite"] = (frame - empty) * 1e9 / sprites;
}
} // namespace

BENCHMARK(BM_SpriteFrame)->Arg(2000)->Unit(benchmark::kMillisecond);
