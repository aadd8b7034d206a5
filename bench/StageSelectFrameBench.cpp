// What a frame of the episode map costs while the player's marker walks: the
// map's controller builds 400 stage spots (two stage-spot documents of 200,
// each spot a button with its picture, clear picture, label, four star
// pictures and its animation, as the spot prefab has them) under an overlay
// canvas, and the marker walks from spot to spot with the map scrolled
// along, through the player loop of the script test fixture; against a
// frame of the sample level itself, loaded from the built data folder by
// the player's own start-up. Both draw on the tests' recording device with
// stand-in GPU programs (scripts, canvases, culling, sorting, batching and
// submission of the cameras' frames), so the figures are engine CPU only.
// The ratio map / sample of the two per-frame times, measured in the same
// run, is the figure to watch (the goal is 3 or less).
#include "Game/Data/BaseTables.h"
#include "Game/Data/UserData.h"
#include "Game/MapFiles/StageSpots.h"
#include "Game/Screens/EpisodeRockUI.h"
#include "Game/Screens/MapScroll.h"
#include "Game/Screens/Profile.h"
#include "Game/Screens/StageSelectManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Button.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Sprite.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/VertexBuffers.h"
#include "Runtime/Meshes/BaseRenderer.h"
#include "Runtime/Meshes/Sprite.h"
#include "Runtime/Meshes/SpriteRenderer.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/EngineClassList.h"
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
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/ScreenManager.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Managed/VelmoEngine.UI/GraphicTestFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingGfxDevice.h"

#include "bench/SampleLevelScene.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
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

// A mesh's draw counts its vertices in the frame's statistics, as the
// player's OpenGL ES buffers count theirs: the canvases' batched meshes are
// drawn this way.
class CountingVBO : public RecordingVBO
{
public:
    void DrawVBO(const VertexChannelBindings&, size_t, size_t indexCount, int topology, int,
                 int vertexCount) override
    {
        GetGfxDevice().GetFrameStats().AddDraw(GetPrimitiveCount(topology, int(indexCount)), vertexCount, 0);
    }
};

// Every program "compiles"; draws are recorded and dropped each frame.
class FrameBenchDevice : public RecordingGfxDevice
{
public:
    GpuProgram* CreateGpuProgram(const char*, GpuProgramCreateContext&) override { return new NullProgram(); }
    VBO* CreateVBO() override
    {
        VBO* vbo = new CountingVBO();
        RegisterVBO(vbo);
        return vbo;
    }
};

FrameBenchDevice* g_Device = nullptr;

void RenderCamerasOnBenchDevice()
{
    g_Device->BeginFrame();
    RenderAllCameras();
    g_Device->EndFrame();
}

// The sample level as the player loads it (SampleLevelScene), on the
// bench's device.
void RenderSampleOnBenchDevice()
{
    g_Device->BeginFrame();
    SampleLevelScene::PlayerRenderStep();
    g_Device->EndFrame();
}

FrameBenchDevice* NewSampleDevice()
{
    g_Device = new FrameBenchDevice();
    return g_Device;
}

class SampleLevel : public SampleLevelScene
{
public:
    SampleLevel()
        : SampleLevelScene("/tmp/velmo-samplebench-XXXXXX", NewSampleDevice(), &RenderSampleOnBenchDevice)
    {
        m_Device = g_Device;
    }
    ~SampleLevel() { g_Device = nullptr; }
    int DrawnVertices()
    {
        GfxDeviceStats& stats = m_Device->GetFrameStats();
        stats.ResetCounters();
        Frame();
        return stats.vertices + stats.batchedVertices;
    }

private:
    FrameBenchDevice* m_Device = nullptr;
};

void PreRegisterClasses()
{
    PreRegisterEngineClass_Camera();
    PreRegisterEngineClass_Material();
    PreRegisterEngineClass_Shader();
    PreRegisterEngineClass_Mesh();
    PreRegisterEngineClass_Texture2D();
    PreRegisterEngineClass_Sprite();
    PreRegisterEngineClass_Renderer();
    PreRegisterEngineClass_SpriteRenderer();
    PreRegisterEngineClass_CanvasRenderer();
    PreRegisterEngineClass_CanvasGroup();
    PreRegisterEngineClass_RectTransform();
    PreRegisterEngineClass_Canvas();
    PreRegisterEngineClass_AnimationClip();
    PreRegisterEngineClass_Animation();
}

System::String* S(const std::string& text)
{
    return ZN::Str(text);
}

// 200 spots on the 17-cell grid, five rows apart, numbered from `first`.
std::string Document(int first)
{
    std::string spots;
    for (int i = 0; i < 200; ++i)
    {
        const std::string id = std::to_string(first + i);
        spots += "<stageSpot><stageSpotID>" + id + "</stageSpotID><stagePosition>" + std::to_string(i % 17) +
                 "," + std::to_string(i / 17 * 5) + "</stagePosition><stageType>normal</stageType><stageID>" +
                 id +
                 "</stageID><stagePrerequisiteType>stageClear</stagePrerequisiteType>"
                 "<stagePrerequisiteValue>0</stagePrerequisiteValue></stageSpot>";
    }
    return "<stageSpotData><episodeID>1</episodeID><stageSize>17,66</stageSize>" + spots + "</stageSpotData>";
}

class FrameScene : public GraphicTestFixture
{
public:
    FrameScene()
    {
        m_PreRegisterMoreClasses = &PreRegisterClasses;
        SetUp();
        m_Device = new FrameBenchDevice();
        g_Device = m_Device;
        SetGfxDevice(m_Device);
        InitializeShaderSystem();
        GetCameraRegistry().SetWindowRect(Rectf(0, 0, 1334, 750));
        // The player's own rendering services, on the bench's device.
        GetPlayerServices().applyRendererSceneChanges = &Renderer::UpdateQueuedRenderers;
        GetPlayerServices().renderCameras = &RenderCamerasOnBenchDevice;
        GetPlayerServices().resetRendererSceneFrameData = &ClearSceneIntermediateRenderers;
        Velmo::GameObject* cameraObject = MakeGameObject("Main Camera");
        cameraObject->GetTransform()->SetLocalPosition(Vector3f(0, 0, -10));
        auto* camera = static_cast<Camera*>(AddComponent(*cameraObject, Camera::kClassID, nullptr, nullptr));
        camera->SetOrthographic(true);
        camera->SetFar(100);
        m_Sprite = MakeSprite(64, 16, 0, 0, 16, 16);
        BuildMap();
        RunFrames(10, 1.0 / 60.0);
    }
    ~FrameScene() override
    {
        TearDown();
        SetGfxDevice(nullptr);
        delete m_Device;
        g_Device = nullptr;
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
    int Walks() const { return m_Walks; }

    // Keeps the marker walking: to the next spot as soon as it arrives.
    void Walk()
    {
        if (m_Marker == nullptr || m_Marker->bMove)
            return;
        GameMapFiles::StageSpotData* next = GameScreens::StageSelectManager::SpotOf(1 + m_Walks % 400);
        const VelmoEngine::Vector3 at = next->get_transform()->get_localPosition();
        m_Marker->targetPos = VelmoEngine::Vector3{at.x - 130, at.y + 70, at.z};
        m_Marker->spot = next;
        m_Marker->DoMove(0.0f, true);
        ++m_Walks;
    }

private:
    template <class T> T* On(Velmo::GameObject* parent, const char* name, bool active = true)
    {
        Velmo::GameObject* go = MakeElement(name, 0, 0, 96, 96, parent);
        T* c = AddScript<T>(*go);
        if (!active)
            c->get_gameObject()->SetActive(false);
        return c;
    }

    static Velmo::GameObject* Native(VelmoEngine::Component* c)
    {
        return static_cast<Velmo::GameObject*>(c->get_gameObject()->m_VelmoRuntimeReferenceData.cachedPtr);
    }

    void BuildMap()
    {
        using GameMapFiles::StageSpotData;
        GameData::UserData::costumeNum = 0;
        // The spot prefab, as the map's own: active, so its clones are found
        // by name.
        Velmo::GameObject* prefabObject = MakeElement("Prefab", 0, 0, 96, 96);
        StageSpotData* prefab = AddScript<StageSpotData>(*prefabObject);
        prefab->normalImage = AddScript<VelmoEngine::UI::Image>(*prefabObject);
        prefab->normalImage->set_sprite(m_Sprite);
        prefab->button = prefab->get_gameObject()->AddComponent<VelmoEngine::UI::Button>();
        prefab->button->set_interactable(false);
        prefab->clearImage = On<VelmoEngine::UI::Image>(prefabObject, "Clear", false);
        prefab->clearImage->set_sprite(m_Sprite);
        prefab->textStageID = On<VelmoEngine::UI::Text>(prefabObject, "Label");
        prefab->ani = prefab->get_gameObject()->AddComponent<VelmoEngine::Animation>();
        auto* stars = nabrix::ArrayOf<VelmoEngine::GameObject*>::New(4);
        for (int32_t i = 0; i < 4; ++i)
        {
            auto* star = On<VelmoEngine::UI::Image>(prefabObject, "Star", i == 3);
            star->set_sprite(m_Sprite);
            (*stars)[i] = star->get_gameObject();
        }
        prefab->starsImage = stars;
        prefab->hiddenImage = nabrix::ArrayOf<VelmoEngine::Sprite*>::New(2);
        // Every stage enabled and cleared with three stars: the spots show
        // their clear pictures and stars.
        auto* rows = nabrix::New<ZN::RowList>();
        for (int i = 1; i <= 400; ++i)
        {
            auto* row = nabrix::New<ZN::Row>();
            row->set_Item(S("episode_id"), S("1"));
            row->set_Item(S("stage_id"), S(std::to_string(i)));
            for (const char* column : {"stage_enable", "mission1_clear", "mission2_clear", "mission3_clear"})
                row->set_Item(S(column), S("true"));
            rows->Add(row);
        }
        GameData::DataContainer::stageClearDataInfoTableList = rows;

        Velmo::GameObject* mapObject = MakeElement("Map", 0, 0, 1088, 16897);
        auto* manager =
            AddScript<GameScreens::StageSelectManager>(*MakeGameObject("StageSelectManager", false));
        manager->stageSpotData = prefab;
        manager->Map = AddScript<VelmoEngine::UI::Image>(*mapObject)->get_gameObject();
        manager->episodeInfoUI = AddScript<GameScreens::EpisodeInfoUI>(*MakeGameObject("Banner", false));
        auto* locks = AddScript<GameScreens::EpisodeRockUI>(*MakeGameObject("Locks", false));
        auto* labels = nabrix::ArrayOf<VelmoEngine::UI::Text*>::New(4);
        for (int32_t j = 0; j < 4; ++j)
        {
            Velmo::GameObject* lock =
                MakeElement("Lock", 544, float(j + 1) * 4224 - 160, 400, 200, mapObject);
            (*labels)[j] = On<VelmoEngine::UI::Text>(lock, "Needed");
        }
        locks->episodeMax = labels;
        manager->episodeRockUI = locks;
        (*manager->xmlFile)[0] = S(Document(1));
        (*manager->xmlFile)[1] = S(Document(201));
        manager->LoadStageSpot();

        auto* scroll = AddScript<GameScreens::MapScroll>(*mapObject);
        scroll->scroll = MakeImage("Handle", 1300, 100, 24, 60)->get_gameObject();
        scroll->episodeInfoUI = manager->episodeInfoUI;
        m_Marker = AddScript<GameScreens::Profile>(*MakeElement("Marker", 0, 0, 110, 110, mapObject));
        auto* portrait = AddScript<VelmoEngine::UI::Image>(*Native(m_Marker));
        m_Marker->profile = portrait;
        auto* portraits = nabrix::ArrayOf<VelmoEngine::Sprite*>::New(1);
        (*portraits)[0] = m_Sprite;
        m_Marker->profileImage = portraits;
        m_Marker->mapScroll = scroll;
        m_Marker->clickBlocker = MakeImage("Click Blocker", 0, 0, 1334, 750)->get_gameObject();
        Walk();
    }

    void TestBody() override {}

    FrameBenchDevice* m_Device = nullptr;
    VelmoEngine::Sprite* m_Sprite = nullptr;
    GameScreens::Profile* m_Marker = nullptr;
    int m_Walks = 0;
};

// The sample level as the player shows it: the built data folder's
// "Sample" scene, loaded by the player's own start-up ("-scene Sample"), its
// scripts running, drawn on the same device.
void BM_SampleLevelFrame(benchmark::State& state)
{
    LogCapture quiet;
    SampleLevel level;
    if (!level.Loaded())
    {
        state.SkipWithError(("the sample did not load: " + quiet.Text()).c_str());
        return;
    }
    for (auto _ : state)
        level.Frame();
    state.counters["vertices_drawn"] = level.DrawnVertices();
}

void BM_StageSelectFrame400SpotsMarkerWalking(benchmark::State& state)
{
    // Without a music service the marker's unlock sound is logged and skipped.
    LogCapture quiet;
    FrameScene scene;
    for (auto _ : state)
    {
        scene.Walk();
        scene.Frame();
    }
    state.counters["vertices_drawn"] = scene.DrawnVertices();
    state.counters["spots"] = 400;
    state.counters["walks"] = scene.Walks();
}
} // namespace

// The same map once the marker has arrived: nothing moves, so the canvas
// keeps its batches (what the walk adds is the whole map's re-batching, as
// every spot moves with the map each frame).
void BM_StageSelectFrame400SpotsStill(benchmark::State& state)
{
    LogCapture quiet;
    FrameScene scene;
    for (int frame = 0; frame < 2000; ++frame)
        scene.Frame();
    for (auto _ : state)
        scene.Frame();
}
BENCHMARK(BM_StageSelectFrame400SpotsStill)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SampleLevelFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StageSelectFrame400SpotsMarkerWalking)->Unit(benchmark::kMicrosecond);

// The same walk for a fixed number of frames, so instruction counts (under
// callgrind, whose slowness would change the timed run's frame count and so
// how far the marker gets) compare frame for frame between builds.
void BM_StageSelectFrame400SpotsMarkerWalkingFixedFrames(benchmark::State& state)
{
    BM_StageSelectFrame400SpotsMarkerWalking(state);
}
BENCHMARK(BM_StageSelectFrame400SpotsMarkerWalkingFixedFrames)
    ->Iterations(120)
    ->Unit(benchmark::kMicrosecond);
