// The engine's 2D fixed step against a bare b2World::Step of the same scene:
// 300 dynamic boxes moving among 2,000 static trigger tiles inside four
// walls, no gravity. The engine's step adds the trigger pass, the pose
// write-back into transforms and the contact reports; the target is at most
// 1.5 times the bare step; the same scene at rest shows what a resting
// stage's step costs. A second benchmark tears down a level editor's
// pile of overlapping colliders, whose cost should grow linearly with them.
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Support/EngineClassesForTesting.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <string>
#include <vector>

namespace
{
constexpr int kTilesX = 50;
constexpr int kTilesY = 40;
constexpr int kMovers = 300;

// Deterministic velocities for the movers.
b2Vec2 MoverVelocity(int i)
{
    return b2Vec2((float)((i * 37) % 11) - 5.0f, (float)((i * 53) % 13) - 6.0f);
}

b2Vec2 MoverPosition(int i)
{
    return b2Vec2(0.5f + (float)(i % 20) * 2.4f, 0.5f + (float)(i / 20) * 2.5f);
}

struct Wall
{
    b2Vec2 center;
    b2Vec2 half;
};
const Wall kWalls[] = {
    {{25, -1}, {27, 0.5f}}, {{25, 41}, {27, 0.5f}}, {{-1, 20}, {0.5f, 22}}, {{51, 20}, {0.5f, 22}}};

void BM_BareBox2DStep(benchmark::State& state)
{
    b2World world(b2Vec2(0, 0));
    b2BodyDef groundDef;
    b2Body* ground = world.CreateBody(&groundDef);
    for (int y = 0; y < kTilesY; y++)
        for (int x = 0; x < kTilesX; x++)
        {
            b2PolygonShape tile;
            tile.SetAsBox(0.45f, 0.45f, b2Vec2((float)x + 0.5f, (float)y + 0.5f), 0);
            b2FixtureDef def;
            def.shape = &tile;
            def.isSensor = true;
            ground->CreateFixture(&def);
        }
    for (const Wall& wall : kWalls)
    {
        b2PolygonShape shape;
        shape.SetAsBox(wall.half.x, wall.half.y, wall.center, 0);
        ground->CreateFixture(&shape, 0);
    }
    for (int i = 0; i < kMovers; i++)
    {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = MoverPosition(i);
        def.linearVelocity = MoverVelocity(i);
        b2Body* body = world.CreateBody(&def);
        b2PolygonShape shape;
        shape.SetAsBox(0.2f, 0.2f);
        body->CreateFixture(&shape, 1);
    }
    for (auto _ : state)
        world.Step(0.02f, 8, 3);
}
BENCHMARK(BM_BareBox2DStep)->Unit(benchmark::kMicrosecond);

void PreRegisterPhysics()
{
    PreRegisterEngineClass_Physics2DSettings();
    PreRegisterEngineClass_Rigidbody2D();
    PreRegisterEngineClass_Collider2D();
    PreRegisterEngineClass_BoxCollider2D();
    PreRegisterEngineClass_PhysicsMaterial2D();
}

Velmo::GameObject* MakeBox(const Vector3f& position, const Vector2f& size, bool trigger, bool dynamic)
{
    Velmo::GameObject* go = CreateGameObject("box", "Transform", nullptr);
    go->GetTransform()->SetLocalPosition(position);
    std::string error;
    if (dynamic)
        AddComponent(*go, Rigidbody2D::kClassID, nullptr, &error);
    auto* box = static_cast<BoxCollider2D*>(AddComponent(*go, BoxCollider2D::kClassID, nullptr, &error));
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    return go;
}

void BM_EngineFixedStep(benchmark::State& state)
{
    StartEngineClasses(&PreRegisterPhysics, true);
    auto* settings = Object::Produce<Physics2DSettings>(kMemBaseObject);
    settings->Reset();
    SetManagerInSlot(kPhysics2DSettingsSlot, settings);
    settings->AwakeAfterLoad(kDidLoadThreaded);
    settings->SetGravity(Vector2f(0, 0));
    for (int y = 0; y < kTilesY; y++)
        for (int x = 0; x < kTilesX; x++)
            MakeBox(Vector3f((float)x + 0.5f, (float)y + 0.5f, 0), Vector2f(0.9f, 0.9f), true, false);
    for (const Wall& wall : kWalls)
        MakeBox(Vector3f(wall.center.x, wall.center.y, 0), Vector2f(wall.half.x * 2, wall.half.y * 2), false,
                false);
    const bool resting = state.range(0) >= 2;
    std::vector<Transform*> movers;
    for (int i = 0; i < kMovers; i++)
    {
        const b2Vec2 p = MoverPosition(i);
        Velmo::GameObject* go = MakeBox(Vector3f(p.x, p.y, 0), Vector2f(0.4f, 0.4f), false, true);
        movers.push_back(go->GetTransform());
        if (!resting)
            go->QueryComponent<Rigidbody2D>()->GetBody()->SetLinearVelocity(MoverVelocity(i));
    }
    Physics2DManager* manager = GetPhysics2DManager();
    if (state.range(0) == 3)
    {
        // Four pieces step a tile to the side and back by their transforms.
        int turn = 0;
        for (auto _ : state)
        {
            const float side = (turn++ & 1) != 0 ? -1.0f : 1.0f;
            for (int i = 0; i < 4; i++)
            {
                Transform* t = movers[(size_t)(i * 70)];
                t->SetLocalPosition(t->GetLocalPosition() + Vector3f(side, 0, 0));
            }
            manager->FixedUpdate();
        }
    }
    else if (state.range(0) != 1)
        for (auto _ : state)
            manager->FixedUpdate();
    else
        for (auto _ : state)
            GetPhysics2DWorld()->Step(0.02f, 8, 3);
    UnloadAllObjects();
    DestroyMessageRegistry();
    Object::CleanupAllClasses();
    CleanupRenamedFields();
}
// Argument 1: only Box2D's step of the engine's world, to see what the
// engine adds. Argument 2: the engine's step with the movers at rest, as
// the pieces of a turn-based stage lie between moves (they fall asleep, and
// their trigger pairs stay). Argument 3: the same with four pieces moved by
// their transforms each step, as a turn moves a few.
BENCHMARK(BM_EngineFixedStep)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

// A row of n kinematic trigger boxes, each overlapping its eight nearest
// neighbours on either side, all destroyed one by one after a step: the
// time per collider should stay flat from 500 to 2,000 colliders.
void BM_DestroyOverlappingColliders(benchmark::State& state)
{
    StartEngineClasses(&PreRegisterPhysics, true);
    auto* settings = Object::Produce<Physics2DSettings>(kMemBaseObject);
    settings->Reset();
    SetManagerInSlot(kPhysics2DSettingsSlot, settings);
    settings->AwakeAfterLoad(kDidLoadThreaded);
    settings->SetGravity(Vector2f(0, 0));
    const int count = int(state.range(0));
    std::vector<Velmo::GameObject*> boxes;
    for (auto _ : state)
    {
        state.PauseTiming();
        boxes.clear();
        for (int i = 0; i < count; i++)
        {
            Velmo::GameObject* go = MakeBox(Vector3f((float)i * 0.25f, 0, 0), Vector2f(2.1f, 1), true, true);
            go->QueryComponent<Rigidbody2D>()->SetIsKinematic(true);
            boxes.push_back(go);
        }
        GetPhysics2DManager()->FixedUpdate();
        state.ResumeTiming();
        for (Velmo::GameObject* go : boxes)
            DestroyGameObject(go);
    }
    state.counters["per collider"] = benchmark::Counter(
        double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    UnloadAllObjects();
    DestroyMessageRegistry();
    Object::CleanupAllClasses();
    CleanupRenamedFields();
}
BENCHMARK(BM_DestroyOverlappingColliders)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
} // namespace
