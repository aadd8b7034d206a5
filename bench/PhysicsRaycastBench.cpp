// Ray casts into a 3D scene of 2,000 box tiles and 500 spheres: 10,000
// Physics.Raycast calls from a script (through the internal call, the scene
// query and the kit) against btCollisionWorld::rayTest of a bare Bullet world
// of the same scene, target at most 1.5 times; and the IRaycast batch cast
// of 1,000 segments against 1,000 bare per-segment ray tests, target at most
// 1.2 times. Both pairs run in the same program, so their ratio is read off
// one run. Both worlds step a few times first, as a running game's have:
// Bullet tidies its broadphase tree as it steps, and a tree fresh from
// thousands of insertions casts far slower in either world.
#include "Managed/VelmoEngine/Physics.h"
#include "Runtime/Core/IRaycast.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/ScriptTestFixture.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kTilesX = 50;
constexpr int kTilesZ = 40;
constexpr int kBalls = 500;
constexpr int kRays = 10000;
constexpr int kSegments = 1000;
constexpr int kSettleSteps = 10;

Vector3f TilePosition(int i)
{
    return Vector3f((float)(i % kTilesX) + 0.5f, 0, (float)(i / kTilesX) + 0.5f);
}

Vector3f BallPosition(int i)
{
    return Vector3f(0.5f + (float)(i % 25) * 2.0f, 0.7f, 0.5f + (float)(i / 25) * 2.0f);
}

// Rays from above at points of the floor, slanted, so that some meet balls
// and all meet tiles.
void RayOf(int i, Vector3f& origin, Vector3f& direction)
{
    origin = Vector3f((float)((i * 37) % 500) * 0.1f, 5, (float)((i * 53) % 400) * 0.1f);
    direction = Vector3f(0.1f, -1, 0.05f);
    direction = direction / Magnitude(direction);
}

// Short segments near the floor in a 5 x 4 region, as the particles of one
// system a step long.
void SegmentOf(int i, Vector3f& from, Vector3f& to)
{
    from = Vector3f(10 + (float)((i * 37) % 50) * 0.1f, 0.9f, 10 + (float)((i * 53) % 40) * 0.1f);
    to = from + Vector3f(0.05f, -0.9f, 0.02f);
}

btVector3 Bt(const Vector3f& v)
{
    return btVector3(v.x, v.y, v.z);
}

struct BareWorld
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    BareWorld()
    {
        for (int i = 0; i < kTilesX * kTilesZ; i++)
            Add(new btBoxShape(btVector3(0.5f, 0.1f, 0.5f)), TilePosition(i));
        for (int i = 0; i < kBalls; i++)
            Add(new btSphereShape(0.5f), BallPosition(i));
        // Both worlds have stepped a while, as a running game's has.
        for (int i = 0; i < kSettleSteps; i++)
            world.stepSimulation(0.02f, 0, 0.02f);
    }
    ~BareWorld()
    {
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
    }
    void Add(btCollisionShape* shape, const Vector3f& position)
    {
        shapes.emplace_back(shape);
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape);
        info.m_startWorldTransform.setIdentity();
        info.m_startWorldTransform.setOrigin(Bt(position));
        bodies.emplace_back(new btRigidBody(info));
        world.addRigidBody(bodies.back().get());
    }
};

void BM_BareBulletRayTests(benchmark::State& state)
{
    BareWorld bare;
    int hits = 0;
    for (auto _ : state)
        for (int i = 0; i < kRays; i++)
        {
            Vector3f origin, direction;
            RayOf(i, origin, direction);
            const btVector3 from = Bt(origin), to = Bt(origin + direction * 1000.0f);
            btCollisionWorld::ClosestRayResultCallback result(from, to);
            bare.world.rayTest(from, to, result);
            hits += result.hasHit();
        }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_BareBulletRayTests)->Unit(benchmark::kMillisecond);

void BM_BareBulletSegments(benchmark::State& state)
{
    BareWorld bare;
    int hits = 0;
    for (auto _ : state)
        for (int i = 0; i < kSegments; i++)
        {
            Vector3f from, to;
            SegmentOf(i, from, to);
            btCollisionWorld::ClosestRayResultCallback result(Bt(from), Bt(to));
            bare.world.rayTest(Bt(from), Bt(to), result);
            hits += result.hasHit();
        }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_BareBulletSegments)->Unit(benchmark::kMicrosecond);

void PreRegisterPhysics()
{
    PreRegisterEngineClass_PhysicsManager();
    PreRegisterEngineClass_PhysicMaterial();
    PreRegisterEngineClass_Rigidbody();
    PreRegisterEngineClass_Collider();
    PreRegisterEngineClass_BoxCollider();
    PreRegisterEngineClass_SphereCollider();
}

// The script test fixture's engine with the physics classes and the same
// scene as static colliders, driven by hand instead of by GoogleTest.
class PhysicsScene : public ScriptTestFixture
{
public:
    PhysicsScene()
    {
        m_PreRegisterMoreClasses = &PreRegisterPhysics;
        SetUp();
        m_Manager = Object::Produce<PhysicsManager>(kMemBaseObject);
        m_Manager->Reset();
        SetManagerInSlot(kPhysicsManagerSlot, m_Manager);
        m_Manager->AwakeAfterLoad(kDidLoadThreaded);
        std::string error;
        for (int i = 0; i < kTilesX * kTilesZ; i++)
            static_cast<BoxCollider*>(
                AddComponent(*MakeObject(TilePosition(i)), BoxCollider::kClassID, nullptr, &error))
                ->SetSize(Vector3f(1, 0.2f, 1));
        for (int i = 0; i < kBalls; i++)
            static_cast<SphereCollider*>(
                AddComponent(*MakeObject(BallPosition(i)), SphereCollider::kClassID, nullptr, &error))
                ->SetRadius(0.5f);
        for (int i = 0; i < kSettleSteps; i++)
            m_Manager->FixedUpdate();
    }
    ~PhysicsScene() override
    {
        SetManagerInSlot(kPhysicsManagerSlot, nullptr);
        TearDown();
    }
    void TestBody() override {}

private:
    Velmo::GameObject* MakeObject(const Vector3f& position)
    {
        Velmo::GameObject* go = MakeGameObject("object");
        go->GetTransform()->SetLocalPosition(position);
        return go;
    }
    PhysicsManager* m_Manager = nullptr;
};

void BM_ScriptPhysicsRaycasts(benchmark::State& state)
{
    PhysicsScene scene;
    const float forever = std::numeric_limits<float>::infinity();
    int hits = 0;
    for (auto _ : state)
        for (int i = 0; i < kRays; i++)
        {
            Vector3f origin, direction;
            RayOf(i, origin, direction);
            VelmoEngine::RaycastHit hit{};
            hits += VelmoEngine::Physics::Raycast(VelmoEngine::Vector3{origin.x, origin.y, origin.z},
                                                  VelmoEngine::Vector3{direction.x, direction.y, direction.z},
                                                  hit, forever, -1);
        }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_ScriptPhysicsRaycasts)->Unit(benchmark::kMillisecond);

void BM_BatchRaycast(benchmark::State& state)
{
    PhysicsScene scene;
    std::vector<BatchedRaycast> segments(kSegments);
    for (int i = 0; i < kSegments; i++)
        SegmentOf(i, segments[i].from, segments[i].to);
    std::vector<BatchedRaycastResult> results(kSegments);
    int hits = 0;
    for (auto _ : state)
        hits += GetIRaycast()->BatchRaycast(segments.data(), kSegments, results.data(), 0xFFFFFFFFu, false);
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_BatchRaycast)->Unit(benchmark::kMicrosecond);
} // namespace
