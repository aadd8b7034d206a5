// The trigger pass on the largest scenes the stage format allows, stepped,
// beside a bare Box2D world stepping the same bodies and sensors.
//
// Watchers: 4,096 kinematic zombies on a 128 x 128 stage, one every second
// cell each way, each with a body trigger and four sight triggers on the
// cells around it, so every sight trigger overlaps a neighbour's. Argument
// 0: only a player and a camera-sized area listen (as on a stage, where the
// zombies' own objects hear no trigger message); argument 1: every zombie
// listens too. Each step one zombie in 64 steps a cell and back, as a turn
// moves some.
//
// Editor pieces: 4,096 kinematic trigger pieces dropped on one cell over a
// listening floor tile, as the level editor holds a stage's collection
// pieces. Every pair of pieces overlaps, but no piece hears a trigger
// message: only the tile's 4,096 pairs are the game's.
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Support/EngineClassesForTesting.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <memory>
#include <string>
#include <vector>

// A component that hears the trigger messages and counts them.
class TriggerHearer2D : public Velmo::Component
{
    VELMO_DECLARE_OBJECT(TriggerHearer2D, 101, Velmo::Component)
public:
    TriggerHearer2D(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
    static void InitializeClass();
    static size_t s_Heard;
};

size_t TriggerHearer2D::s_Heard = 0;

namespace
{
void Hear(Object*, int, MessageData&)
{
    TriggerHearer2D::s_Heard++;
}
} // namespace

void TriggerHearer2D::InitializeClass()
{
    for (const ScriptMessageId* message : {&kOnTriggerEnter2D, &kOnTriggerStay2D, &kOnTriggerExit2D})
        Velmo::GameObject::InstallMessageRegistry(kClassID, *message, &Hear, Collider2D::kClassID);
}

namespace
{
constexpr int kSide = 128;
constexpr int kWatchersPerRow = kSide / 2;
constexpr int kWatchers = kWatchersPerRow * kWatchersPerRow;
constexpr int kPieces = 4096;
const b2Vec2 kSightCells[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

b2Vec2 WatcherCell(int i)
{
    return b2Vec2((float)(i % kWatchersPerRow) * 2.0f + 1.0f, (float)(i / kWatchersPerRow) * 2.0f + 1.0f);
}

void PreRegisterPhysics()
{
    PreRegisterEngineClass_Physics2DSettings();
    PreRegisterEngineClass_Rigidbody2D();
    PreRegisterEngineClass_Collider2D();
    PreRegisterEngineClass_BoxCollider2D();
    PreRegisterEngineClass_PhysicsMaterial2D();
    TriggerHearer2D::PreRegister(&TriggerHearer2D::InitializeClass);
}

void StartWorld()
{
    StartEngineClasses(&PreRegisterPhysics, true);
    auto* settings = Object::Produce<Physics2DSettings>(kMemBaseObject);
    settings->Reset();
    SetManagerInSlot(kPhysics2DSettingsSlot, settings);
    settings->AwakeAfterLoad(kDidLoadThreaded);
    settings->SetGravity(Vector2f(0, 0));
    TriggerHearer2D::s_Heard = 0;
}

void StopWorld()
{
    UnloadAllObjects();
    DestroyMessageRegistry();
    Object::CleanupAllClasses();
    CleanupRenamedFields();
}

Velmo::GameObject* MakeObject(const Vector3f& position, bool hears, Transform* father = nullptr)
{
    Velmo::GameObject* go = CreateGameObject("piece", "Transform", nullptr);
    if (father != nullptr)
        go->GetTransform()->SetParent(father);
    go->GetTransform()->SetLocalPosition(position);
    std::string error;
    if (hears)
        AddComponent(*go, TriggerHearer2D::kClassID, nullptr, &error);
    return go;
}

void AddTrigger(Velmo::GameObject* go, const Vector2f& size)
{
    std::string error;
    auto* box = static_cast<BoxCollider2D*>(AddComponent(*go, BoxCollider2D::kClassID, nullptr, &error));
    box->SetSize(size);
    box->SetIsTrigger(true);
}

void AddKinematicBody(Velmo::GameObject* go)
{
    std::string error;
    auto* body = static_cast<Rigidbody2D*>(AddComponent(*go, Rigidbody2D::kClassID, nullptr, &error));
    body->SetIsKinematic(true);
}

void Counters(benchmark::State& state)
{
    state.counters["trigger pairs"] = (double)GetPhysics2DManager()->GetTriggerPairCount();
    state.counters["records"] = (double)GetCollisionListener2D().GetRecordCount();
    state.counters["heard per step"] =
        benchmark::Counter((double)TriggerHearer2D::s_Heard, benchmark::Counter::kAvgIterations);
}

void BM_WatcherStageStep(benchmark::State& state)
{
    StartWorld();
    const bool everyoneHears = state.range(0) == 1;
    // Argument 2: as 0, with the stage camera's limit areas; 3: as 2, the
    // areas and their move-limit target on a layer of their own that meets
    // only itself (as the game's content has them).
    std::vector<Transform*> watchers;
    for (int i = 0; i < kWatchers; i++)
    {
        const b2Vec2 cell = WatcherCell(i);
        Velmo::GameObject* root = MakeObject(Vector3f(cell.x, cell.y, 0), everyoneHears);
        AddKinematicBody(root);
        AddTrigger(root, Vector2f(0.9f, 0.9f));
        for (const b2Vec2& sight : kSightCells)
            AddTrigger(MakeObject(Vector3f(sight.x, sight.y, 2), everyoneHears, root->GetTransform()),
                       Vector2f(0.9f, 0.9f));
        watchers.push_back(root->GetTransform());
    }
    // The player, and an area the size of a camera's view that hears what
    // enters it.
    Velmo::GameObject* player = MakeObject(Vector3f(2, 2, 0), true);
    AddKinematicBody(player);
    AddTrigger(player, Vector2f(0.9f, 0.9f));
    Velmo::GameObject* view = MakeObject(Vector3f(8, 5, 0), true);
    AddKinematicBody(view);
    AddTrigger(view, Vector2f(16, 10));
    if (state.range(0) >= 2)
    {
        const bool ownLayer = state.range(0) == 3;
        constexpr int kLimitLayer = 8;
        if (ownLayer)
            for (int layer = 0; layer < 32; layer++)
                GetPhysics2DSettings()->SetIgnoreLayerCollision(kLimitLayer, layer, layer != kLimitLayer);
        // The stage camera's four limit areas, each 100 x 200 units beside
        // the view, hearing every collider in them (the game's camera
        // watches them for its move-limit targets).
        Velmo::GameObject* camera = MakeObject(Vector3f(7, 4.5f, 0), false);
        AddKinematicBody(camera);
        const struct
        {
            Vector2f offset, size;
        } limits[] = {{{-56.9f, 0}, {100, 200}},
                      {{56.9f, 0}, {100, 200}},
                      {{0, 53.4f}, {200, 100}},
                      {{0, -54.4f}, {200, 100}}};
        for (const auto& limit : limits)
        {
            Velmo::GameObject* area =
                MakeObject(Vector3f(limit.offset.x, limit.offset.y, 0), true, camera->GetTransform());
            AddTrigger(area, limit.size);
            if (ownLayer)
                area->SetLayer(kLimitLayer);
        }
        // The stage's left edge: the target the left area meets.
        Velmo::GameObject* edge = MakeObject(Vector3f(-1, 64, 0), false);
        AddTrigger(edge, Vector2f(0.1f, 128));
        if (ownLayer)
            edge->SetLayer(kLimitLayer);
    }
    Physics2DManager* manager = GetPhysics2DManager();
    manager->FixedUpdate();
    TriggerHearer2D::s_Heard = 0;
    int turn = 0;
    for (auto _ : state)
    {
        const float side = (turn++ & 1) != 0 ? -1.0f : 1.0f;
        for (size_t i = 0; i < watchers.size(); i += 64)
            watchers[i]->SetLocalPosition(watchers[i]->GetLocalPosition() + Vector3f(side, 0, 0));
        manager->FixedUpdate();
    }
    Counters(state);
    StopWorld();
}
BENCHMARK(BM_WatcherStageStep)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

void BM_EditorPiecesOnOneCellStep(benchmark::State& state)
{
    StartWorld();
    AddTrigger(MakeObject(Vector3f(0, 0, 0), true), Vector2f(1, 1));
    for (int i = 0; i < kPieces; i++)
    {
        Velmo::GameObject* piece = MakeObject(Vector3f(0, 0, -2), false);
        AddKinematicBody(piece);
        AddTrigger(piece, Vector2f(0.3f, 0.3f));
    }
    Physics2DManager* manager = GetPhysics2DManager();
    manager->FixedUpdate();
    TriggerHearer2D::s_Heard = 0;
    for (auto _ : state)
        manager->FixedUpdate();
    Counters(state);
    StopWorld();
}
BENCHMARK(BM_EditorPiecesOnOneCellStep)->Unit(benchmark::kMicrosecond);

// The reference: Box2D alone stepping the same kinematic bodies and sensor
// fixtures (argument 0 the watchers' stage, 1 the editor's pile), moving the
// same watchers each step.
void BM_BareBox2DSameSensors(benchmark::State& state)
{
    auto world = std::make_unique<b2World>(b2Vec2(0, 0));
    auto sensor = [](b2Body* body, b2Vec2 center, float half)
    {
        b2PolygonShape shape;
        shape.SetAsBox(half, half, center, 0);
        b2FixtureDef def;
        def.shape = &shape;
        def.isSensor = true;
        body->CreateFixture(&def);
    };
    auto kinematic = [&](b2Vec2 position)
    {
        b2BodyDef def;
        def.type = b2_kinematicBody;
        def.position = position;
        return world->CreateBody(&def);
    };
    std::vector<b2Body*> movers;
    if (state.range(0) == 0)
    {
        for (int i = 0; i < kWatchers; i++)
        {
            b2Body* body = kinematic(WatcherCell(i));
            sensor(body, b2Vec2(0, 0), 0.45f);
            for (const b2Vec2& sight : kSightCells)
                sensor(body, sight, 0.45f);
            if (i % 64 == 0)
                movers.push_back(body);
        }
        sensor(kinematic(b2Vec2(2, 2)), b2Vec2(0, 0), 0.45f);
        b2Body* view = kinematic(b2Vec2(8, 5));
        b2PolygonShape shape;
        shape.SetAsBox(8, 5);
        b2FixtureDef def;
        def.shape = &shape;
        def.isSensor = true;
        view->CreateFixture(&def);
    }
    else
    {
        b2BodyDef groundDef;
        sensor(world->CreateBody(&groundDef), b2Vec2(0, 0), 0.5f);
        for (int i = 0; i < kPieces; i++)
            sensor(kinematic(b2Vec2(0, 0)), b2Vec2(0, 0), 0.15f);
    }
    // The first step pairs every new proxy: it is the load, not a step.
    world->Step(0.02f, 8, 3);
    int turn = 0;
    for (auto _ : state)
    {
        const float side = (turn++ & 1) != 0 ? -1.0f : 1.0f;
        for (b2Body* body : movers)
            body->SetTransform(body->GetPosition() + b2Vec2(side, 0), 0);
        world->Step(0.02f, 8, 3);
    }
    state.counters["contacts"] = (double)world->GetContactCount();
}
BENCHMARK(BM_BareBox2DSameSensors)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
} // namespace
