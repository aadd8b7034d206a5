// What the level editor's manager costs per frame: a 64 x 64 grid of tiles
// with 500 obstacles placed on it, run through the real player loop of the
// script test fixture at 60 frames a second, with the editor's manager
// (selection, tile types, tools, camera, the highlight of a dragged object)
// and without it (the tiles and objects alone). The frames are not drawn.
// The ratio of the two per-frame times is the figure to watch (with / without,
// kept at 2 or less).
#include "Game/MapFiles/MapEditor.h"
#include "Managed/Sk2D/Sk2D.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Tests/Support/ScriptTestFixture.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace GameMapFiles;

System::String* S(const char* text)
{
    return nabrix::StringNewUtf8(text);
}

void PreRegisterClasses()
{
    PreRegisterEngineClass_Mesh();
    PreRegisterEngineClass_MeshFilter();
    PreRegisterEngineClass_MeshRenderer();
    PreRegisterEngineClass_Material();
    PreRegisterEngineClass_Shader();
    PreRegisterEngineClass_SpriteRenderer();
    PreRegisterEngineClass_LineRenderer();
    PreRegisterEngineClass_Physics2DSettings();
    PreRegisterEngineClass_Rigidbody2D();
    PreRegisterEngineClass_Collider2D();
    PreRegisterEngineClass_PolygonColliderBase2D();
    PreRegisterEngineClass_BoxCollider2D();
}

constexpr int kSide = 64;
constexpr int kObjects = 500;

class EditorScene : public ScriptTestFixture
{
public:
    explicit EditorScene(bool manager)
    {
        m_PreRegisterMoreClasses = &PreRegisterClasses;
        SetUp();
        MapEditorManager::Init();
        auto* entry = AddScript<LevelAndScaleMaker>(*MakeGameObject("Entry"));
        entry->scaleX = kSide;
        entry->scaleY = kSide;
        entry->episodeText = S("ep1");
        LevelAndScaleMaker::instance = entry;
        TileFactory* factory = AddScript<TileFactory>(*MakeGameObject("Grid"));
        auto tile = nabrix::New<VelmoEngine::GameObject>(S("TilePrefab"));
        tile->AddComponent<Sk2D::sk2dSprite>();
        factory->tilePrefab = tile->AddComponent<Tile>();
        MapEditorManager::tileFactory = factory;
        factory->CreateTiles(kSide, kSide, S("none"));
        for (int i = 0; i < kObjects; ++i)
        {
            auto go = nabrix::New<VelmoEngine::GameObject>(S("rock"));
            go->AddComponent<VelmoEngine::BoxCollider2D>();
            Obstacle* o = go->AddComponent<Obstacle>();
            const int x = (i * 7) % kSide, y = (i * 13) % kSide;
            o->positions = nabrix::ArrayOf<ObjectPosition>::New(1);
            (*o->positions)[0] = ObjectPosition{x, y};
            Tile* under = factory->tiles->get_Item(factory->IndexOfTilesFromPosition(x, y));
            o->get_transform()->set_position(under->get_transform()->get_position());
            under->isMapObjectPlaced = true;
            MapEditorManager::placedMapObjects->Add(o);
            MapEditorManager::obstacleList->Add(o);
        }
        // One more object held by the mouse, as while dragging.
        auto held = nabrix::New<VelmoEngine::GameObject>(S("held"));
        held->AddComponent<VelmoEngine::BoxCollider2D>();
        MapEditorManager::SelectedMapObject = held->AddComponent<Obstacle>();
        if (manager)
            AddScript<MapEditorManager>(*MakeGameObject("Editor"));
        RunFrames(10, 1.0 / 60.0);
    }
    ~EditorScene() override
    {
        MapEditorManager::Init();
        MapEditorManager::tileFactory = nullptr;
        LevelAndScaleMaker::instance = nullptr;
        TearDown();
    }
    void Frame() { RunFrame(1.0 / 60.0); }

private:
    void TestBody() override {}
};

void Run(benchmark::State& state, bool manager)
{
    EditorScene scene(manager);
    for (auto _ : state)
        scene.Frame();
    state.counters["tiles"] = kSide * kSide;
    state.counters["objects"] = kObjects;
}

void BM_EditorFrameWithManager(benchmark::State& state)
{
    Run(state, true);
}

void BM_EditorFrameWithoutManager(benchmark::State& state)
{
    Run(state, false);
}
} // namespace

BENCHMARK(BM_EditorFrameWithManager)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditorFrameWithoutManager)->Unit(benchmark::kMicrosecond);
