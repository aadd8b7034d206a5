// Cloth against bare Bullet and across workers. Eight interactive cloths of
// 33 x 33 particles in the main scene, one fixed step (each cloth's fixed
// update, the kit's step with its receive buffers, the frame's take-in of
// the results) against the same eight soft bodies stepped in a bare Bullet
// soft-rigid world: the target is at most 1.5 times the bare step. Sixteen
// skinned cloths, one frame's hand-over and scene jobs, with no worker and
// with all workers: the target is all workers at least 0.6 times the cores
// used (up to 4) faster.
#include "Platform/PhysX/NxCloth.h"
#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/ClothRenderer.h"
#include "Runtime/Physics/InteractiveCloth.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/SkinnedCloth.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Support/EngineClassesForTesting.h"

#include <BulletSoftBody/btSoftBody.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Runs the same particle sheets through bare Bullet and through the engine's cloth components.
// MakeSheetData supplies the geometry to both sides: the Bullet benchmark turns it into nodes,
// faces and links, while the engine benchmarks turn it into a Mesh with MakeMesh. The engine
// benchmarks sit between StartPhysics and StopPhysics, which set up and tear down global class and
// manager state, so the two calls must stay paired. In all three, cloth state carries over from
// one iteration to the next.
constexpr int kSide = 33;
constexpr int kCloths = 8;
// A sheet of 33 particles a side spans 32 * 0.05 = 1.6 units, so the interactive cloths and the
// bare bodies, placed 2 units apart, keep a gap of 0.4.
constexpr float kSpacing = 0.05f;
constexpr float kStep = 0.02f;

struct SheetData
{
    std::vector<Vector3f> positions;
    std::vector<uint32_t> triangles;
};

// Particles are laid out row by row in the XZ plane, so particle (x, y) has index y * side + x. A
// side of 33 gives 1,089 particles and 32 * 32 * 2 = 2,048 triangles.
SheetData MakeSheetData(int side)
{
    SheetData sheet;
    for (int y = 0; y < side; y++)
        for (int x = 0; x < side; x++)
            sheet.positions.emplace_back((float)x * kSpacing, 0, (float)y * kSpacing);
    for (int y = 0; y + 1 < side; y++)
        for (int x = 0; x + 1 < side; x++)
        {
            // For the first cell of a 33-wide sheet, a = 0, b = 1, c = 33 and d = 34, which gives
            // triangles (0, 33, 1) and (1, 33, 34) sharing the diagonal 1-33.
            const uint32_t a = (uint32_t)(y * side + x), b = a + 1, c = a + (uint32_t)side, d = c + 1;
            sheet.triangles.insert(sheet.triangles.end(), {a, c, b, b, c, d});
        }
    return sheet;
}

void BM_BareBulletCloth(benchmark::State& state)
{
    // The world keeps pointers to these four objects, so they are declared before it and destroyed
    // after it.
    btSoftBodyRigidBodyCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btSoftRigidDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity(btVector3(0, -9.81f, 0));
    // Bullet's soft bodies take gravity from the world info, which setGravity on the world does
    // not update, so it is set here too.
    world.getWorldInfo().m_gravity = btVector3(0, -9.81f, 0);
    const SheetData sheet = MakeSheetData(kSide);
    std::vector<std::unique_ptr<btSoftBody>> bodies;
    for (int c = 0; c < kCloths; c++)
    {
        auto body = std::make_unique<btSoftBody>(&world.getWorldInfo());
        btSoftBody::Material* material = body->appendMaterial();
        material->m_kLST = 1;
        for (const Vector3f& p : sheet.positions)
            body->appendNode(btVector3(p.x + (float)c * 2.0f, p.y, p.z), 1.0f);
        // Neighbouring triangles share edges, and a doubled link would be solved twice. The key is
        // the sorted index pair, so edge 33-1 of the first triangle and 1-33 of the second meet in
        // one entry and only the first adds a link. A 33-wide sheet ends with 1,056 + 1,056 +
        // 1,024 = 3,136 links. The false passed to appendLink leaves out Bullet's own search for
        // duplicates, which the map makes needless.
        std::map<std::pair<int, int>, bool> edges;
        for (size_t t = 0; t < sheet.triangles.size(); t += 3)
        {
            const int a = (int)sheet.triangles[t], b = (int)sheet.triangles[t + 1],
                      d = (int)sheet.triangles[t + 2];
            body->appendFace(a, b, d, material);
            for (auto e : {std::make_pair(a, b), std::make_pair(b, d), std::make_pair(d, a)})
                if (edges.emplace(std::minmax(e.first, e.second), true).second)
                    body->appendLink(e.first, e.second, material, false);
        }
        body->m_cfg.piterations = 5;
        body->m_cfg.kDF = 0.5f;
        // Only rigid-against-soft contact is enabled, so the sheets do not collide with each
        // other.
        body->m_cfg.collisions = btSoftBody::fCollision::SDF_RS;
        // A mass of zero pins a node in Bullet. Nodes 0 and 32 are the two ends of the first row,
        // so each sheet hangs from two corners.
        body->setMass(0, 0);
        body->setMass(kSide - 1, 0);
        world.addSoftBody(body.get());
        bodies.push_back(std::move(body));
    }
    // With zero substeps Bullet takes exactly one step of the given length, instead of collecting
    // time and possibly taking none or several.
    for (auto _ : state)
        world.stepSimulation(kStep, 0, kStep);
    // The bodies are owned by the vector, which is destroyed before the world, so they must leave
    // the world first or it would be left with dangling pointers.
    for (auto& body : bodies)
        world.removeSoftBody(body.get());
}
BENCHMARK(BM_BareBulletCloth)->Unit(benchmark::kMicrosecond);

void PreRegisterClothBench()
{
    PreRegisterEngineClass_PhysicsManager();
    PreRegisterEngineClass_PhysicMaterial();
    PreRegisterEngineClass_Rigidbody();
    PreRegisterEngineClass_Collider();
    PreRegisterEngineClass_BoxCollider();
    PreRegisterEngineClass_NamedObject();
    PreRegisterEngineClass_Mesh();
    PreRegisterEngineClass_Cloth();
    PreRegisterEngineClass_InteractiveCloth();
    PreRegisterEngineClass_Renderer();
    PreRegisterEngineClass_ClothRenderer();
    PreRegisterEngineClass_SkinnedMeshRenderer();
    PreRegisterEngineClass_SkinnedCloth();
}

Mesh* MakeMesh(const SheetData& sheet)
{
    Mesh* mesh = Object::Produce<Mesh>(kMemBaseObject);
    mesh->Reset();
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
    mesh->SetVertices(sheet.positions.data(), (int)sheet.positions.size());
    // The triangles' winding, taken as (c - a) x (b - a), points along +Y, so one constant normal
    // fits the whole flat sheet.
    std::vector<Vector3f> normals(sheet.positions.size(), Vector3f(0, 1, 0));
    mesh->SetNormals(normals.data(), (int)normals.size());
    mesh->SetSubMeshCount(1, true);
    mesh->SetTriangles(sheet.triangles.data(), (int)sheet.triangles.size(), 0, kMeshTopologyTriangles);
    return mesh;
}

// The classes are registered before the manager is produced, and the manager is in its slot before
// it awakes, so a lookup during the awake finds it.
PhysicsManager* StartPhysics()
{
    StartEngineClasses(&PreRegisterClothBench, true);
    auto* manager = Object::Produce<PhysicsManager>(kMemBaseObject);
    manager->Reset();
    SetManagerInSlot(kPhysicsManagerSlot, manager);
    manager->AwakeAfterLoad(kDidLoadThreaded);
    return manager;
}

// Undoes StartPhysics in an order that matters: the slot is emptied before objects are unloaded,
// and the objects go before their classes are cleaned up.
void StopPhysics()
{
    SetManagerInSlot(kPhysicsManagerSlot, nullptr);
    UnloadAllObjects();
    DestroyMessageRegistry();
    Object::CleanupAllClasses();
    CleanupRenamedFields();
}

void BM_EngineInteractiveCloth(benchmark::State& state)
{
    PhysicsManager* manager = StartPhysics();
    Mesh* mesh = MakeMesh(MakeSheetData(kSide));
    std::vector<InteractiveCloth*> cloths;
    std::vector<ClothRenderer*> renderers;
    std::string error;
    for (int c = 0; c < kCloths; c++)
    {
        Velmo::GameObject* go = CreateGameObject("cloth", "Transform", nullptr);
        go->GetTransform()->SetLocalPosition(Vector3f((float)c * 2.0f, 0, 0));
        auto* cloth =
            static_cast<InteractiveCloth*>(AddComponent(*go, InteractiveCloth::kClassID, nullptr, &error));
        cloth->SetMesh(PPtr<Mesh>(mesh));
        cloth->Create();
        cloths.push_back(cloth);
        renderers.push_back(
            static_cast<ClothRenderer*>(AddComponent(*go, ClothRenderer::kClassID, nullptr, &error)));
    }
    for (auto _ : state)
    {
        // All eight cloths update before the single manager step, and the renderers read only
        // after it, so each iteration takes in the results of its own step.
        for (InteractiveCloth* cloth : cloths)
            cloth->FixedUpdate();
        manager->FixedUpdate();
        for (ClothRenderer* renderer : renderers)
            renderer->UpdateClothData();
    }
    StopPhysics();
}
BENCHMARK(BM_EngineInteractiveCloth)->Unit(benchmark::kMicrosecond);

void BM_SkinnedCloths(benchmark::State& state)
{
    const bool workers = state.range(0) != 0;
    StartPhysics();
    if (workers)
        CreateJobScheduler();
    Mesh* mesh = MakeMesh(MakeSheetData(17));
    std::vector<SkinnedCloth*> cloths;
    // Both outer vectors get their full size up front because the cloths are handed raw pointers
    // into the inner buffers.
    std::vector<std::vector<Vector3f>> positions(16), normals(16);
    std::string error;
    for (int c = 0; c < 16; c++)
    {
        Velmo::GameObject* go = CreateGameObject("cape", "Transform", nullptr);
        auto* cloth = static_cast<SkinnedCloth*>(AddComponent(*go, SkinnedCloth::kClassID, nullptr, &error));
        // The renderer is not added by hand; adding SkinnedCloth has to bring it along, as the
        // query's result is used at once.
        go->QueryComponent<SkinnedMeshRenderer>()->SetMesh(mesh);
        cloth->Create();
        for (ClothConstrainCoefficients& k : cloth->GetCoefficients())
            k.maxDistance = 0.2f;
        // The coefficients were changed after Create, so the cloth is switched off and on to be
        // enabled with the new values in place.
        cloth->SetEnabled(false);
        cloth->SetEnabled(true);
        cloth->LateUpdateFor(1, 1);
        cloths.push_back(cloth);
        positions[(size_t)c].assign(mesh->GetVertexCount(), Vector3f(0, 0, 0));
        normals[(size_t)c].assign(mesh->GetVertexCount(), Vector3f(0, 1, 0));
    }
    const SheetData sheet = MakeSheetData(17);
    SmoothClothDeltaTime(kStep);
    for (auto _ : state)
    {
        for (size_t c = 0; c < cloths.size(); c++)
        {
            // Each frame starts again from the flat sheet; the sizes match, so the copy reuses the
            // buffer. This copying is inside the measured time.
            positions[c] = sheet.positions;
            cloths[c]->SetSkinnedVertices(positions[c].data(), normals[c].data(), nullptr, sizeof(Vector3f));
        }
        SubmitClothSceneJobs();
        // The wait must finish before the next iteration writes to the position buffers again.
        WaitForClothSceneJobs();
    }
    state.counters["workers"] = workers && GetJobScheduler() ? GetJobScheduler()->GetWorkerCount() : 0;
    // The scheduler goes before StopPhysics, so no worker is left running while the cloths are
    // unloaded.
    if (workers)
        DestroyJobScheduler();
    StopPhysics();
}
// Real time is used because the main thread's CPU time would miss the work done by the workers.
BENCHMARK(BM_SkinnedCloths)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
