// The engine's 3D fixed step with joints against a bare Bullet world of the
// same bodies and constraints: 20 ragdolls of 11 balls held by character
// joints (locked position, twist -20..70, swing 40 and 0 degrees) falling
// onto a floor box, and the same over a height field (a terrain collider
// against Bullet's triangle tree of the same triangles; there nothing
// sleeps, so every step is alike). The target is at most 1.5 times the bare
// step.
#include "Platform/PhysX/NxPhysics.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/Joint.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Tests/Support/EngineClassesForTesting.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <cstdint>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Builds the same falling ragdolls twice, once directly in Bullet and once from engine objects,
// and times one fixed step of each. The part table, RootOf and FieldSamples feed both versions, so
// body positions, joint anchors and terrain heights agree. Masses, radii, floor sizes and joint
// limits are written separately, or left to the engine's defaults, so a change on one side must be
// matched on the other. The flag named field selects the terrain and also switches sleeping off in
// both versions.
constexpr int kRagdolls = 20;
constexpr float kStep = 0.02f;
// Bullet takes its angular limits in radians: 70 * kDeg is about 1.22.
constexpr float kDeg = 3.1415927f / 180;

// The offset is measured from the ragdoll's root, not from the parent. A parent must stand earlier
// in the table than its children, because the building loops look it up among the parts already
// made.
struct Part
{
    Vector3f offset;
    int parent; // -1: the root
};
// Pelvis, spine, head, arms (upper, lower) and legs (upper, lower).
const Part kParts[11] = {
    {{0, 0, 0}, -1},        {{0, 0.5f, 0}, 0},     {{0, 1.0f, 0}, 1},     {{-0.4f, 0.6f, 0}, 1},
    {{-0.8f, 0.6f, 0}, 3},  {{0.4f, 0.6f, 0}, 1},  {{0.8f, 0.6f, 0}, 5},  {{-0.2f, -0.5f, 0}, 0},
    {{-0.2f, -1.0f, 0}, 7}, {{0.2f, -0.5f, 0}, 0}, {{0.2f, -1.0f, 0}, 9},
};

// Five ragdolls to a row, 3 m apart, each row half a metre higher than the one before. Ragdoll 7
// is third in the second row: (6, 3, 3).
Vector3f RootOf(int ragdoll)
{
    return Vector3f((float)(ragdoll % 5) * 3.0f, 2.5f + (float)(ragdoll / 5) * 0.5f,
                    (float)(ragdoll / 5) * 3.0f);
}

// The kit's default of an SDK parameter (a short-lived SDK of its own).
float GetKitDefault(NxParameter parameter)
{
    // All values are read on the first call and kept, since the setup asks for two of them per
    // body. If the SDK cannot be created the array keeps its static zeros, and later calls return
    // 0 without trying again.
    static float values[NX_PARAMS_NUM_VALUES];
    static bool read = false;
    if (!read)
    {
        if (NxPhysicsSDK* sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, nullptr, nullptr))
        {
            for (int i = 0; i < NX_PARAMS_NUM_VALUES; i++)
                values[i] = sdk->getParameter((NxParameter)i);
            sdk->release();
        }
        read = true;
    }
    return values[parameter];
}

btVector3 Bt(const Vector3f& v)
{
    return btVector3(v.x, v.y, v.z);
}

// The height field under the ragdolls: 33 x 33 samples a metre apart, 2 m
// of height, gentle waves; placed at kFieldOrigin.
constexpr int kFieldSide = 33;
// The field covers -10 to 22 in x and z, which leaves room around roots placed at 0 to 12 and 0 to
// 9. The middle sample is about 1 m high, so an origin of -1 puts the mean surface near y = 0,
// level with the top of the box floor.
const Vector3f kFieldOrigin(-10, -1, -10);

std::vector<int16_t> FieldSamples()
{
    std::vector<int16_t> samples(size_t(kFieldSide) * kFieldSide);
    // Samples are stored with z running fastest, at index x * 33 + z; the triangle code relies on
    // that order. Values stay between 8,383 and 24,383, well within 16 bits.
    for (int x = 0; x < kFieldSide; x++)
        for (int z = 0; z < kFieldSide; z++)
            samples[size_t(x) * kFieldSide + z] =
                int16_t(16383 + 8000 * std::sin(0.4f * (float)x) * std::cos(0.3f * (float)z));
    return samples;
}

// The ground of a bare world: a box floor, or the field's triangles cut as
// the kit cuts them (diagonal from (x, z) to (x + 1, z + 1), facing up).
struct BareGround
{
    // The order of these members matters. Bullet's array keeps pointers into points and triangles,
    // and the shape keeps a pointer to the array. Members are destroyed in reverse, so the shape
    // goes first and the vectors last. The vectors must not grow once the array is made.
    std::vector<float> points;
    std::vector<int32_t> triangles;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btCollisionShape> shape;
    btTransform pose;

    explicit BareGround(bool field)
    {
        pose.setIdentity();
        if (!field)
        {
            // Bullet takes half sizes: this is a box of 60 x 1 x 60 whose centre at y = -0.5 puts
            // its top at 0.
            shape.reset(new btBoxShape(btVector3(30, 0.5f, 30)));
            pose.setOrigin(btVector3(6, -0.5f, 3));
            return;
        }
        const std::vector<int16_t> samples = FieldSamples();
        // A sample of 16,383 becomes 16383 * 2 / 32766 = 1 m, matching the height scale of 2 given
        // to the engine's terrain.
        for (int x = 0; x < kFieldSide; x++)
            for (int z = 0; z < kFieldSide; z++)
                points.insert(points.end(),
                              {(float)x, samples[size_t(x) * kFieldSide + z] * 2 / 32766.0f, (float)z});
        for (int x = 0; x + 1 < kFieldSide; x++)
            for (int z = 0; z + 1 < kFieldSide; z++)
            {
                // The corners are a (x, z), b (x + 1, z), c (x, z + 1) and d (x + 1, z + 1). For
                // the first cell they are 0, 33, 1 and 34, giving triangles 0, 34, 33 and 0, 1,
                // 34. The winding makes both normals point up. The 32 x 32 cells give 2,048
                // triangles.
                const int32_t a = x * kFieldSide + z, b = (x + 1) * kFieldSide + z;
                const int32_t c = a + 1, d = b + 1;
                triangles.insert(triangles.end(), {a, d, b, a, c, d});
            }
        array.reset(new btTriangleIndexVertexArray((int)triangles.size() / 3, triangles.data(),
                                                   3 * sizeof(int32_t), (int)points.size() / 3, points.data(),
                                                   3 * sizeof(float)));
        shape.reset(new btBvhTriangleMeshShape(array.get(), true, true));
        pose.setOrigin(Bt(kFieldOrigin));
    }
};

// Bullet's world owns none of the shapes, bodies or joints, so they live in locals here and are
// detached by hand at the end. The kit states its sleeping speeds as squares, while Bullet wants
// plain speeds, hence the square roots.
void BareBulletRagdollStep(benchmark::State& state, bool field)
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity(btVector3(0, -9.81f, 0));
    // As the kit makes them: each body a compound of its shapes, the engine's
    // solver iterations and sleeping speeds.
    world.getSolverInfo().m_numIterations = 6;
    BareGround ground(field);
    btSphereShape sphere(0.15f);
    // One compound serves all 220 balls. Bodies only point to their shape, so it is declared
    // before them and outlives them.
    btCompoundShape ball(true, 1);
    ball.addChildShape(btTransform::getIdentity(), &sphere);
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btGeneric6DofSpring2Constraint>> joints;
    // The floor too, as the kit makes it: a compound of its one shape.
    btCompoundShape floorCompound(true, 1);
    floorCompound.addChildShape(btTransform::getIdentity(), ground.shape.get());
    // A mass of 0 makes the body static. With no motion state, the pose comes from the start
    // transform set below.
    btRigidBody::btRigidBodyConstructionInfo floorInfo(0, nullptr, &floorCompound);
    floorInfo.m_startWorldTransform = ground.pose;
    bodies.emplace_back(new btRigidBody(floorInfo));
    world.addRigidBody(bodies.back().get());
    btVector3 inertia;
    // For 1 kg and a radius of 0.15 this is 0.4 * 0.0225 = 0.009 on each axis. Without it the
    // construction info would default to zero inertia, and the balls could not turn.
    sphere.calculateLocalInertia(1, inertia);
    for (int r = 0; r < kRagdolls; r++)
    {
        btRigidBody* parts[11];
        for (int p = 0; p < 11; p++)
        {
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &ball, inertia);
            info.m_startWorldTransform.setIdentity();
            info.m_startWorldTransform.setOrigin(Bt(RootOf(r) + kParts[p].offset));
            bodies.emplace_back(new btRigidBody(info));
            parts[p] = bodies.back().get();
            // Over the height field nothing sleeps: every step then does the
            // same work however long the run.
            if (field)
                parts[p]->setSleepingThresholds(0, 0);
            else
                parts[p]->setSleepingThresholds(std::sqrt(GetKitDefault(NX_DEFAULT_SLEEP_LIN_VEL_SQUARED)),
                                                std::sqrt(GetKitDefault(NX_DEFAULT_SLEEP_ANG_VEL_SQUARED)));
            world.addRigidBody(parts[p]);
            if (kParts[p].parent < 0)
                continue;
            // The joint sits halfway between the two centres, expressed once in each body's frame.
            // For part 4 the anchor is (0.2, 0, 0) in itself and (-0.2, 0, 0) in its parent.
            // Bodies start unrotated, so subtracting offsets is enough.
            const Vector3f anchor = (kParts[kParts[p].parent].offset - kParts[p].offset) * 0.5f;
            const Vector3f inParent = kParts[p].offset + anchor - kParts[kParts[p].parent].offset;
            btTransform a(btQuaternion::getIdentity(), Bt(anchor)),
                b(btQuaternion::getIdentity(), Bt(inParent));
            joints.emplace_back(
                new btGeneric6DofSpring2Constraint(*parts[p], *parts[kParts[p].parent], a, b, RO_XYZ));
            btGeneric6DofSpring2Constraint& c = *joints.back();
            // Equal lower and upper limits lock an axis: indices 0 to 2 are the translations, and
            // 3 to 5 below are the rotations.
            for (int i = 0; i < 3; i++)
                c.setLimit(i, 0, 0);
            c.setLimit(3, -20 * kDeg, 70 * kDeg);
            c.setLimit(4, -40 * kDeg, 40 * kDeg);
            c.setLimit(5, 0, 0);
            // The flag turns off collisions between the two bodies that the joint links.
            world.addConstraint(&c, true);
        }
    }
    // With 0 substeps Bullet advances by exactly the time passed in, so each iteration is one step
    // with no interpolation.
    for (auto _ : state)
        world.stepSimulation(kStep, 0, kStep);
    // Joints refer to bodies, so they leave first. Both vectors are destroyed before the world,
    // which must not keep pointers to their contents.
    for (auto& joint : joints)
        world.removeConstraint(joint.get());
    for (auto& body : bodies)
        world.removeRigidBody(body.get());
}
void BM_BareBulletRagdollStep(benchmark::State& state)
{
    BareBulletRagdollStep(state, false);
}
BENCHMARK(BM_BareBulletRagdollStep)->Unit(benchmark::kMicrosecond);

void BM_BareBulletRagdollStepOverHeightField(benchmark::State& state)
{
    BareBulletRagdollStep(state, true);
}
BENCHMARK(BM_BareBulletRagdollStepOverHeightField)->Unit(benchmark::kMicrosecond);

void PreRegisterPhysics()
{
    PreRegisterEngineClass_PhysicsManager();
    PreRegisterEngineClass_PhysicMaterial();
    PreRegisterEngineClass_Rigidbody();
    PreRegisterEngineClass_Collider();
    PreRegisterEngineClass_BoxCollider();
    PreRegisterEngineClass_SphereCollider();
    PreRegisterEngineClass_Joint();
    PreRegisterEngineClass_CharacterJoint();
    PreRegisterEngineClass_TerrainData();
    PreRegisterEngineClass_TerrainCollider();
}

// Each call starts the engine's classes, builds the scene and takes everything down again, so one
// benchmark leaves no objects for the next.
void EngineRagdollFixedStep(benchmark::State& state, bool field)
{
    StartEngineClasses(&PreRegisterPhysics, true);
    auto* manager = Object::Produce<PhysicsManager>(kMemBaseObject);
    manager->Reset();
    // The manager is in its slot before the first collider or body is added.
    SetManagerInSlot(kPhysicsManagerSlot, manager);
    manager->AwakeAfterLoad(kDidLoadThreaded);
    std::string error;
    Velmo::GameObject* floor = CreateGameObject("floor", "Transform", nullptr);
    if (field)
    {
        auto* data = Object::Produce<TerrainData>(kMemBaseObject);
        // The scale is 1 m between samples and 2 m of height, the same as the bare world's points.
        data->GetHeightmap().SetSamples(1, FieldSamples(), Vector3f(1, 2, 1));
        floor->GetTransform()->SetLocalPosition(kFieldOrigin);
        static_cast<TerrainCollider*>(AddComponent(*floor, TerrainCollider::kClassID, nullptr, &error))
            ->SetTerrainData(data);
    }
    else
    {
        // This takes the full size where Bullet takes half: 60 x 1 x 60 here is 30, 0.5, 30 there.
        floor->GetTransform()->SetLocalPosition(Vector3f(6, -0.5f, 3));
        static_cast<BoxCollider*>(AddComponent(*floor, BoxCollider::kClassID, nullptr, &error))
            ->SetSize(Vector3f(60, 1, 60));
    }
    for (int r = 0; r < kRagdolls; r++)
    {
        Rigidbody* parts[11];
        for (int p = 0; p < 11; p++)
        {
            Velmo::GameObject* go = CreateGameObject("part", "Transform", nullptr);
            go->GetTransform()->SetLocalPosition(RootOf(r) + kParts[p].offset);
            parts[p] = static_cast<Rigidbody*>(AddComponent(*go, Rigidbody::kClassID, nullptr, &error));
            static_cast<SphereCollider*>(AddComponent(*go, SphereCollider::kClassID, nullptr, &error))
                ->SetRadius(0.15f);
            if (field)
            {
                // Zero sleeping speeds match the zero thresholds of the bare bodies over the
                // field.
                parts[p]->GetActor()->setSleepLinearVelocity(0);
                parts[p]->GetActor()->setSleepAngularVelocity(0);
            }
            if (kParts[p].parent < 0)
                continue;
            auto* joint =
                static_cast<CharacterJoint*>(AddComponent(*go, CharacterJoint::kClassID, nullptr, &error));
            // Only the anchor and the connected body are set. The twist and swing limits stay at
            // the component's defaults, so the bare version's numbers have to follow those
            // defaults.
            joint->SetAnchor((kParts[kParts[p].parent].offset - kParts[p].offset) * 0.5f);
            joint->SetConnectedBody(PPtr<Rigidbody>(parts[kParts[p].parent]));
        }
    }
    for (auto _ : state)
        manager->FixedUpdate();
    // Read before the scene is taken down. Ten joints in each of 20 ragdolls should show as 200;
    // another number means the two worlds are not comparable.
    state.counters["joints"] = (double)GetMainPhysicsScene()->getNbJoints();
    // Emptied first, so the slot does not point to the manager while the objects are unloaded.
    // Objects then go before the classes they belong to.
    SetManagerInSlot(kPhysicsManagerSlot, nullptr);
    UnloadAllObjects();
    DestroyMessageRegistry();
    Object::CleanupAllClasses();
    CleanupRenamedFields();
}

void BM_EngineRagdollFixedStep(benchmark::State& state)
{
    EngineRagdollFixedStep(state, false);
}
BENCHMARK(BM_EngineRagdollFixedStep)->Unit(benchmark::kMicrosecond);

void BM_EngineRagdollFixedStepOverHeightField(benchmark::State& state)
{
    EngineRagdollFixedStep(state, true);
}
BENCHMARK(BM_EngineRagdollFixedStepOverHeightField)->Unit(benchmark::kMicrosecond);
} // namespace
