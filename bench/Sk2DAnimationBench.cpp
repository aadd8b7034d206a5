// What an animated Sk2D sprite costs per frame against the engine's own
// sprites: N objects each showing a four-frame clip at 10 frames a second,
// either as an Sk2D sprite with an animator (advanced by the kit's update
// manager, the mesh rebuilt when the frame changes) or as a SpriteRenderer
// whose script sets the same frame's sprite. Both run through the real
// player loop of the script test fixture at 60 frames a second and are
// drawn by one camera on the tests' recording device with stand-in GPU
// programs (culling, sorting, batching and submission; nothing reaches a
// driver). The ratio of the two per-frame times is the figure to watch
// (Sk2D / SpriteRenderer, kept at 2 or less).
#include "Managed/Sk2D/Sk2D.h"
#include "Managed/Sk2D/Sk2DAnimation.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Sprite.h"
#include "Managed/VelmoEngine/Time.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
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
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/RecordingGfxDevice.h"
#include "Tests/Support/ScriptTestFixture.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

namespace BenchSk2D
{
// A SpriteRenderer flip-book: the frame of a 10-per-second clip on game time.
struct Flipbook : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Flipbook);
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::Sprite*>> frames;
    nabrix::Ref<VelmoEngine::SpriteRenderer> target;
    float clipTime;
    int32_t shown;

    void Update()
    {
        clipTime += VelmoEngine::Time::get_deltaTime() * 10.0f;
        const int32_t frame = int32_t(std::floor(clipTime)) % frames->Length();
        if (frame == shown)
            return;
        shown = frame;
        target->set_sprite((*frames)[frame]);
    }
};
} // namespace BenchSk2D

using BenchSk2D::Flipbook;

NABRIX_DEFINE_CLASS(Flipbook, VelmoEngine::ScriptBehaviour, "Game", "Bench", "Flipbook")
{
    b.Field<&Flipbook::frames>("frames");
    b.Field<&Flipbook::target>("target");
    b.Field<&Flipbook::clipTime>("clipTime");
    b.Field<&Flipbook::shown>("shown");
    b.Method<&Flipbook::Update>("Update");
}

namespace
{
using namespace Sk2D;

System::String* S(const char* text)
{
    return nabrix::StringNewUtf8(text);
}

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

BenchDevice* g_BenchDevice = nullptr;

void RenderCamerasOnBenchDevice()
{
    g_BenchDevice->BeginFrame();
    RenderAllCameras();
    g_BenchDevice->EndFrame();
}

void PreRegisterClasses()
{
    PreRegisterEngineClass_Camera();
    PreRegisterEngineClass_Renderer();
    PreRegisterEngineClass_Mesh();
    PreRegisterEngineClass_MeshFilter();
    PreRegisterEngineClass_MeshRenderer();
    PreRegisterEngineClass_Material();
    PreRegisterEngineClass_Shader();
    PreRegisterEngineClass_Texture2D();
    PreRegisterEngineClass_Sprite();
    PreRegisterEngineClass_SpriteRenderer();
}

class AnimatedScene : public ScriptTestFixture
{
public:
    AnimatedScene(int count, bool sk2d)
    {
        m_PreRegisterMoreClasses = &PreRegisterClasses;
        SetUp();
        m_Device = new BenchDevice();
        g_BenchDevice = m_Device;
        SetGfxDevice(m_Device);
        InitializeShaderSystem();
        GetCameraRegistry().SetWindowRect(Rectf(0, 0, 1334, 750));
        // The player's own rendering services, on the bench's device.
        GetPlayerServices().applyRendererSceneChanges = &Renderer::UpdateQueuedRenderers;
        GetPlayerServices().renderCameras = &RenderCamerasOnBenchDevice;
        GetPlayerServices().resetRendererSceneFrameData = &ClearSceneIntermediateRenderers;
        // One camera over a 40 x 25 field of the objects, one a unit apart.
        Velmo::GameObject* cameraObject = MakeGameObject("Camera");
        cameraObject->GetTransform()->SetLocalPosition(Vector3f(20, 12, -60));
        auto* camera = static_cast<Camera*>(AddComponent(*cameraObject, Camera::kClassID, nullptr, nullptr));
        camera->SetFar(1000);
        if (sk2d)
            BuildSk2D(count);
        else
            BuildSpriteRenderers(count);
        RunFrames(10, 1.0 / 60.0);
    }
    ~AnimatedScene() override
    {
        TearDown();
        SetGfxDevice(nullptr);
        g_BenchDevice = nullptr;
        delete m_Device;
    }
    void Frame() { RunFrame(1.0 / 60.0); }
    // The vertices one frame hands the device, drawn alone or in batches.
    int DrawnVertices()
    {
        GfxDeviceStats& stats = m_Device->GetFrameStats();
        stats.ResetCounters();
        Frame();
        return stats.vertices + stats.batchedVertices;
    }

private:
    void BuildSk2D(int count)
    {
        auto* material = nabrix::New<VelmoEngine::Material>(S("Shader \"Bench\" { SubShader { Pass { } } }"));
        auto* data = AddScript<sk2dSpriteCollectionData>(*MakeGameObject("Collection"));
        auto* library = AddScript<sk2dSpriteAnimation>(*MakeGameObject("Library"));
        auto* clip = nabrix::New<sk2dSpriteAnimationClip>();
        clip->name = S("walk");
        clip->fps = 10.0f;
        for (int i = 0; i < 4; ++i)
        {
            const std::string name = "walk_" + std::to_string(i);
            data->AddDefinition(S(name.c_str()), material, 64, 16, i * 16, 0, 16, 16, 16.0f);
            clip->AddFrame(data, S(name.c_str()));
        }
        library->AddClip(clip);
        for (int i = 0; i < count; ++i)
        {
            Velmo::GameObject* go = MakeGameObject("Zombie");
            go->GetTransform()->SetLocalPosition(Vector3f(float(i % 40), float(i / 40), 0));
            AddScript<sk2dSprite>(*go);
            auto* animator = AddScript<sk2dSpriteAnimator>(*go);
            animator->set_Library(library);
            animator->Play(S("walk"));
        }
    }

    void BuildSpriteRenderers(int count)
    {
        Texture2D* texture = ::Object::Produce<Texture2D>(kMemTexture);
        texture->Reset();
        texture->InitTexture(64, 16, kTexFormatRGBA32, 0, 1);
        texture->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
        Material* material =
            Material::CreateWithShader(GetBuiltinShaderResource("Sprites-Default.shader"), 0);
        auto* frames = nabrix::ArrayOf<VelmoEngine::Sprite*>::New(4);
        for (int i = 0; i < 4; ++i)
        {
            ::Sprite* sprite = ::Object::Produce<::Sprite>(kMemBaseObject);
            sprite->Reset();
            sprite->SetRect(Rectf(float(i * 16), 0, 16, 16));
            sprite->SetPixelsToUnits(16.0f);
            SpriteRenderData& rd = sprite->GetRenderDataForWriting();
            rd.texture = PPtr<Texture2D>(texture);
            rd.textureRect = Rectf(float(i * 16), 0, 16, 16);
            rd.textureRectOffset = Vector2f(0, 0);
            rd.settingsRaw = 0;
            const float u0 = float(i) * 0.25f, u1 = u0 + 0.25f;
            rd.vertices = {{Vector3f(-0.5f, -0.5f, 0), Vector2f(u0, 0)},
                           {Vector3f(0.5f, -0.5f, 0), Vector2f(u1, 0)},
                           {Vector3f(0.5f, 0.5f, 0), Vector2f(u1, 1)},
                           {Vector3f(-0.5f, 0.5f, 0), Vector2f(u0, 1)}};
            rd.indices = {0, 2, 1, 0, 3, 2};
            sprite->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
            (*frames)[i] = static_cast<VelmoEngine::Sprite*>(
                static_cast<System::Object*>(GetOrCreateScriptingWrapper(sprite)));
        }
        for (int i = 0; i < count; ++i)
        {
            Velmo::GameObject* go = MakeGameObject("Zombie");
            go->GetTransform()->SetLocalPosition(Vector3f(float(i % 40), float(i / 40), 0));
            auto* renderer =
                static_cast<SpriteRenderer*>(AddComponent(*go, SpriteRenderer::kClassID, nullptr, nullptr));
            renderer->SetMaterial(0, material->GetInstanceID());
            auto* flipbook = AddScript<Flipbook>(*go);
            auto* managedGo = flipbook->get_gameObject().Get();
            flipbook->target = managedGo->GetComponent<VelmoEngine::SpriteRenderer>();
            flipbook->frames = frames;
            flipbook->shown = -1;
        }
    }

    void TestBody() override {}

    BenchDevice* m_Device = nullptr;
};

void Run(benchmark::State& state, bool sk2d)
{
    const int count = static_cast<int>(state.range(0));
    AnimatedScene scene(count, sk2d);
    for (auto _ : state)
        scene.Frame();
    state.counters["sprites"] = count;
    state.counters["vertices_drawn"] = scene.DrawnVertices();
}

void BM_Sk2DAnimatedSprites(benchmark::State& state)
{
    Run(state, true);
}

void BM_SpriteRendererFlipbooks(benchmark::State& state)
{
    Run(state, false);
}
} // namespace

BENCHMARK(BM_Sk2DAnimatedSprites)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpriteRendererFlipbooks)->Arg(1000)->Unit(benchmark::kMicrosecond);
