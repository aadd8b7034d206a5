// The engine's 3D fixed step against a bare Bullet world of the same scene:
// 500 dynamic balls rolling over 2,000 static box tiles inside four walls.
// The engine's step adds the kit's pair sets and reports, the pose
// write-back into transforms and the message pass; the target is at most
// 1.5 times the bare step.
#include "Platform/PhysX/NxPhysics.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Support/EngineClassesForTesting.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kTilesX = 50;
constexpr int kTilesZ = 40;
constexpr int kBalls = 500;
constexpr float kStep = 0.02f;

Vector3f BallPosition(int i)
{
    return Vector3f(0.5f + (float)(i % 25) * 2.0f, 0.7f, 0.5f + (float)(i / 25) * 2.0f);
}

Vector3f BallVelocity(int i)
{
    return Vector3f((float)((i * 37) % 11) - 5.0f, 0, (float)((i * 53) % 13) - 6.0f);
}

struct Wall
{
    Vector3f center, half;
};
const Wall kWalls[] = {{{25, 1, -1}, {27, 1, 0.5f}},
                       {{25, 1, 41}, {27, 1, 0.5f}},
                       {{-1, 1, 20}, {0.5f, 1, 22}},
                       {{51, 1, 20}, {0.5f, 1, 22}}};

btVector3 Bt(const Vector3f& v)
{
    return btVector3(v.x, v.y, v.z);
}

void BM_BareBulletStep(benchmark::State& state)
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity(btVector3(0, -9.81f, 0));
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    auto add = [&](btCollisionShape* shape, const Vector3f& position, float mass)
    {
        shapes.emplace_back(shape);
        btVector3 inertia(0, 0, 0);
        if (mass > 0)
            shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform.setIdentity();
        info.m_startWorldTransform.setOrigin(Bt(position));
        bodies.emplace_back(new btRigidBody(info));
        world.addRigidBody(bodies.back().get());
        return bodies.back().get();
    };
    for (int z = 0; z < kTilesZ; z++)
        for (int x = 0; x < kTilesX; x++)
            add(new btBoxShape(btVector3(0.5f, 0.1f, 0.5f)), Vector3f((float)x + 0.5f, 0, (float)z + 0.5f),
                0);
    for (const Wall& wall : kWalls)
        add(new btBoxShape(Bt(wall.half)), wall.center, 0);
    for (int i = 0; i < kBalls; i++)
        add(new btSphereShape(0.5f), BallPosition(i), 1)->setLinearVelocity(Bt(BallVelocity(i)));
    for (auto _ : state)
        world.stepSimulation(kStep, 0, kStep);
    for (auto& body : bodies)
        world.removeRigidBody(body.get());
}
BENCHMARK(BM_BareBulletStep)->Unit(benchmark::kMicrosecond);

void PreRegisterPhysics()
{
    PreRegisterEngineClass_PhysicsManager();
    PreRegisterEngineClass_PhysicMaterial();
    PreRegisterEngineClass_Rigidbody();
    PreRegisterEngineClass_Collider();
    PreRegisterEngineClass_BoxCollider();
    PreRegisterEngineClass_SphereCollider();
}

Velmo::GameObject* MakeObject(const Vector3f& position)
{
    Velmo::GameObject* go = CreateGameObject("object", "Transform", nullptr);
    go->GetTransform()->SetLocalPosition(position);
    return go;
}

void AddBox(Velmo::GameObject* go, const Vector3f& size)
{
    std::string error;
    static_cast<BoxCollider*>(AddComponent(*go, BoxCollider::kClassID, nullptr, &error))->SetSize(size);
}

void BM_EngineFixedStep(benchmark::State& state)
{
    StartEngineClasses(&PreRegisterPhysics, true);
    auto* manager = Object::Produce<PhysicsManager>(kMemBaseObject);
    manager->Reset();
    SetManagerInSlot(kPhysicsManagerSlot, manager);
    manager->AwakeAfterLoad(kDidLoadThreaded);
    for (int z = 0; z < kTilesZ; z++)
        for (int x = 0; x < kTilesX; x++)
            AddBox(MakeObject(Vector3f((float)x + 0.5f, 0, (float)z + 0.5f)), Vector3f(1, 0.2f, 1));
    for (const Wall& wall : kWalls)
        AddBox(MakeObject(wall.center), wall.half * 2.0f);
    std::string error;
    for (int i = 0; i < kBalls; i++)
    {
        Velmo::GameObject* go = MakeObject(BallPosition(i));
        auto* body = static_cast<Rigidbody*>(AddComponent(*go, Rigidbody::kClassID, nullptr, &error));
        static_cast<SphereCollider*>(AddComponent(*go, SphereCollider::kClassID, nullptr, &error))
            ->SetRadius(0.5f);
        body->SetVelocity(BallVelocity(i));
    }
    if (state.range(0) == 0)
        for (auto _ : state)
            manager->FixedUpdate();
    else
        for (auto _ : state)
            GetMainPhysicsScene()->simulate(kStep);
    SetManagerInSlot(kPhysicsManagerSlot, nullptr);
    UnloadAllObjects();
    DestroyMessageRegistry();
    Object::CleanupAllClasses();
    CleanupRenamedFields();
}
// Argument 1: only the kit's simulate of the engine's scene, to see what the
// rest of the step adds.
BENCHMARK(BM_EngineFixedStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
} // namespace
