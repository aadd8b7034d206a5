// The engine's 3D fixed step against a bare Bullet world of the same scene:
// 500 dynamic balls rolling over 2,000 static box tiles inside four walls.
// The engine's step adds the kit's pair sets and reports, the pose
// write-back into transforms and the message pass; the target is at most
// 1.5 times the bare step. The bare world is set up as the engine sets up its
// scene by default (six solver iterations, the same sleep velocities, angular
// drag, angular speed limit and friction 0.5 on every contact), and both run
// the same number of steps from the same start, so they time the same motion.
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

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kTilesX = 50;
constexpr int kTilesZ = 40;
constexpr int kBalls = 500;
constexpr float kStep = 0.02f;
constexpr int kSteps = 150;
// The engine's defaults the bare world copies.
constexpr int kSolverIterations = 6;
constexpr float kSleepLinear = 0.15f, kSleepAngular = 0.14f;
constexpr float kMaxAngularVelocity = 7.0f;
const float kAngularDamping = 1.0f - std::exp(-0.05f);
// Bullet multiplies the two frictions; the engine's default material averages 0.5 and 0.5.
const float kFriction = std::sqrt(0.5f);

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
    world.getSolverInfo().m_numIterations = kSolverIterations;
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
        info.m_friction = kFriction;
        if (mass > 0)
        {
            info.m_angularDamping = kAngularDamping;
            info.m_linearSleepingThreshold = kSleepLinear;
            info.m_angularSleepingThreshold = kSleepAngular;
        }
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
    {
        world.stepSimulation(kStep, 0, kStep);
        for (auto& body : bodies)
        {
            btVector3 w = body->getAngularVelocity();
            if (!body->isStaticObject() && w.length2() > kMaxAngularVelocity * kMaxAngularVelocity)
                body->setAngularVelocity(w * (kMaxAngularVelocity / w.length()));
        }
    }
    int awake = 0;
    for (auto& body : bodies)
        awake += !body->isStaticObject() && body->isActive();
    state.counters["awake"] = awake;
    for (auto& body : bodies)
        world.removeRigidBody(body.get());
}
BENCHMARK(BM_BareBulletStep)->Iterations(kSteps)->Unit(benchmark::kMicrosecond);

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
    std::vector<Rigidbody*> balls;
    for (int i = 0; i < kBalls; i++)
    {
        Velmo::GameObject* go = MakeObject(BallPosition(i));
        auto* body = static_cast<Rigidbody*>(AddComponent(*go, Rigidbody::kClassID, nullptr, &error));
        static_cast<SphereCollider*>(AddComponent(*go, SphereCollider::kClassID, nullptr, &error))
            ->SetRadius(0.5f);
        body->SetVelocity(BallVelocity(i));
        balls.push_back(body);
    }
    if (state.range(0) == 0)
        for (auto _ : state)
            manager->FixedUpdate();
    else
        for (auto _ : state)
            GetMainPhysicsScene()->simulate(kStep);
    // Awake balls at the end: the bare world's count shows both moved alike.
    int awake = 0;
    for (Rigidbody* body : balls)
        awake += !body->IsSleeping();
    state.counters["awake"] = awake;
    SetManagerInSlot(kPhysicsManagerSlot, nullptr);
    UnloadAllObjects();
    DestroyMessageRegistry();
    Object::CleanupAllClasses();
    CleanupRenamedFields();
}
// Argument 1: only the kit's simulate of the engine's scene, to see what the
// rest of the step adds.
BENCHMARK(BM_EngineFixedStep)->Arg(0)->Arg(1)->Iterations(kSteps)->Unit(benchmark::kMicrosecond);
} // namespace
