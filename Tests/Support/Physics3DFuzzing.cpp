/*
 * Runs input through the 3D physics code by several routes: a serialized file of objects, a mesh
 * collider or a cloth built by hand from the bytes, and cooked mesh or cloth streams given
 * straight to the physics SDK. They share one physics manager, which the constructor makes and
 * puts in its slot and which lives until the destructor. Each route removes what it made, so that
 * the next starts from a cleared scene. The class registry, base folder and managers are
 * process-wide, so only one fuzzer should live at a time, on the main thread.
 */
#include "Tests/Support/Physics3DFuzzing.h"

#include "Platform/PhysX/NxCloth.h"
#include "Platform/PhysX/NxCooking.h"
#include "Platform/PhysX/NxPhysics.h"
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Math/Intersection.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/ClothRenderer.h"
#include "Runtime/Physics/InteractiveCloth.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsRaycast.h"
#include "Runtime/Physics/SkinnedCloth.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/TestTemporary.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <vector>

namespace
{
constexpr const char* kPhysics3DInputName = "physics3d.assets";

void PreRegisterPhysics3D()
{
    PreRegisterEngineClass_PhysicsManager();
    PreRegisterEngineClass_PhysicMaterial();
    PreRegisterEngineClass_Rigidbody();
    PreRegisterEngineClass_Collider();
    PreRegisterEngineClass_BoxCollider();
    PreRegisterEngineClass_SphereCollider();
    PreRegisterEngineClass_CapsuleCollider();
    PreRegisterEngineClass_ConstantForce();
    PreRegisterEngineClass_NamedObject();
    PreRegisterEngineClass_Mesh();
    PreRegisterEngineClass_MeshCollider();
    PreRegisterEngineClass_RaycastCollider();
    PreRegisterEngineClass_Joint();
    PreRegisterEngineClass_FixedJoint();
    PreRegisterEngineClass_SpringJoint();
    PreRegisterEngineClass_HingeJoint();
    PreRegisterEngineClass_CharacterJoint();
    PreRegisterEngineClass_ConfigurableJoint();
    PreRegisterEngineClass_CharacterController();
    PreRegisterEngineClass_WheelCollider();
    PreRegisterEngineClass_TerrainData();
    PreRegisterEngineClass_TerrainCollider();
    PreRegisterEngineClass_Cloth();
    PreRegisterEngineClass_InteractiveCloth();
    PreRegisterEngineClass_Renderer();
    PreRegisterEngineClass_ClothRenderer();
    PreRegisterEngineClass_SkinnedMeshRenderer();
    PreRegisterEngineClass_SkinnedCloth();
}

// Cloths take the physics steps' fixed updates from the behaviour lists,
// which the fuzzer does not run: their fixed updates come first by hand.
void FixedUpdateCloths()
{
    std::vector<Object*> cloths;
    Object::FindObjectsOfType(InteractiveCloth::kClassID, &cloths);
    for (Object* cloth : cloths)
        static_cast<InteractiveCloth*>(cloth)->FixedUpdate();
}

// Brings each cloth renderer's data up to date, then writes its vertices into plain memory in
// place of a graphics buffer. A renderer with no cloth stops after the first two calls.
void DrawCloths()
{
    std::vector<Object*> renderers;
    Object::FindObjectsOfType(ClothRenderer::kClassID, &renderers);
    for (Object* object : renderers)
    {
        auto* renderer = static_cast<ClothRenderer*>(object);
        renderer->UpdateClothData();
        renderer->UpdateVBO(0x3F);
        if (InteractiveCloth* cloth = renderer->GetCloth())
        {
            // Buffer size and fill go by the same channels, which keeps their strides equal: 100
            // vertices of 32 bytes would take 3200 bytes.
            std::vector<uint8_t> vertices(
                size_t(cloth->m_NumRenderVertices) *
                size_t(ClothRenderer::ChannelStride(renderer->GetCurrentChannels())));
            // Filling waits until the source array holds at least as many vertices as will be
            // read.
            if (cloth->m_NumRenderVertices <= cloth->m_RenderVerticesSource->size())
                ClothRenderer::FillVertices(*cloth, vertices.data(), cloth->m_NumRenderVertices,
                                            renderer->GetCurrentChannels());
        }
    }
}

// Rays from a shell around the origin towards it.
int CastRays()
{
    int hits = 0;
    for (int i = 0; i < 26; i++)
    {
        // i is read as three base-3 digits, each moved from 0..2 to -1..1: 5 has the digits 2, 1,
        // 0 and gives (1, 0, -1). Scaled by 50, the origins lie 50 to about 87 units out, aimed at
        // the centre.
        const Vector3f origin((float)(i % 3) - 1, (float)(i / 3 % 3) - 1, (float)(i / 9) - 1);
        // i = 13 gives the centre itself, which has no direction, and normalising it would divide
        // by zero.
        if (SqrMagnitude(origin) == 0)
            continue;
        RaycastHit hit{};
        // Both queries add to one sum, so a single shape can count more than once per ray; the
        // result is a tally of answers, not a number of shapes.
        hits += RaycastClosestShape(Ray(origin * 50.0f, -origin / Magnitude(origin)), hit, 0xFFFFFFFFu,
                                    std::numeric_limits<float>::infinity());
        hits +=
            (int)RaycastAllShapes(Ray(origin * 50.0f, -origin / Magnitude(origin)), 0xFFFFFFFFu, 200).size();
    }
    return hits;
}
} // namespace

Physics3DFuzzer::Physics3DFuzzer()
{
    SetCurrentThreadAsMainThread();
    StartEngineClasses(&PreRegisterPhysics3D, /*resolveManagerSlots=*/true);
    // The manager does not come from the input: it is made here, reset to defaults and placed in
    // its slot before it awakes, so code that looks it up during the awake finds it.
    PhysicsManager* manager = Object::Produce<PhysicsManager>(kMemBaseObject);
    manager->Reset();
    SetManagerInSlot(kPhysicsManagerSlot, manager);
    manager->AwakeAfterLoad(kDidLoadThreaded);
    std::string pattern = TestTemporaryPath("velmo-physics3dfuzz-XXXXXX");
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    m_Folder = pattern;
    SetBaseFolder(m_Folder);
    CreatePathNamePersistentManager();
}

Physics3DFuzzer::~Physics3DFuzzer()
{
    // Teardown has three stages: Unload clears the runs' objects but spares the manager, the slot
    // is then emptied, and the sweep below deletes what is left, the manager included. Classes are
    // cleaned up only after that sweep.
    Unload();
    DestroyPersistentManager();
    ClearBaseFolder();
    SetManagerInSlot(kPhysicsManagerSlot, nullptr);
    std::vector<InstanceID> ids;
    Object::FindInstanceIDsOfType(kClassIDObject, &ids);
    for (InstanceID id : ids)
        if (Object* object = Object::FindLoadedObject(id))
            Object::Delete(object);
    DestroyMessageRegistry();
    Object::CleanupAllClasses();
    CleanupRenamedFields();
    std::error_code error;
    std::filesystem::remove_all(m_Folder, error);
}

Physics3DFuzzCounts Physics3DFuzzer::Run(const uint8_t* data, size_t size)
{
    if (!WriteBytesToFile(data, size, m_Folder + "/" + kPhysics3DInputName))
        std::abort();
    PersistentManager& persistent = GetPersistentManager();
    std::vector<int32_t> locals;
    persistent.Lock();
    if (SerializedFile* file = persistent.GetSerializedFile(kPhysics3DInputName))
        file->GetLoadableObjectIDs(locals);
    persistent.Unlock();
    // Kept by identifier: loading one object may destroy another already
    // loaded (a game object's surplus transform, say).
    std::vector<InstanceID> loaded;
    for (int32_t local : locals)
    {
        const InstanceID id = persistent.InstanceIDFromPathAndLocalID(kPhysics3DInputName, local);
        // An entry that does not load is left out, and the others still go on.
        if (InstanceIDToObject(id) != nullptr)
            loaded.push_back(id);
    }
    // As a level's objects: no longer the file's, and the stored active game
    // objects activated (which awakes their components into the scene).
    for (InstanceID id : loaded)
        if (Object* object = Object::FindLoadedObject(id))
            Object::SetIsPersistent(object, false);
    for (InstanceID id : loaded)
    {
        auto* go = ObjectCast<Velmo::GameObject>(Object::FindLoadedObject(id));
        if (go != nullptr && go->IsActive())
        {
            go->Deactivate(kNormalDeactivate);
            go->Activate();
        }
    }
    Physics3DFuzzCounts counts;
    if (NxScene* scene = GetMainPhysicsScene())
    {
        // Taken before the first step, so the counts show what the file set up, not what
        // simulation made of it (a joint that broke, say).
        counts.bodies = (int)scene->getNbActors();
        counts.staticShapes = (int)scene->getNbStaticShapes();
        counts.joints = (int)scene->getNbJoints();
    }
    if (PhysicsManager* manager = GetPhysicsManager())
    {
        for (int i = 0; i < 8; i++)
        {
            // The cloths' updates precede the manager's in each of these steps; the four steps at
            // the end run without them.
            FixedUpdateCloths();
            manager->FixedUpdate();
        }
        DrawCloths();
        manager->SimulateZeroStep();
        manager->InterpolateBodies();
        for (int i = 0; i < 4; i++)
            manager->FixedUpdate();
    }
    Unload();
    return counts;
}

void Physics3DFuzzer::Unload()
{
    // Game objects first, as a level unload does, then everything else but
    // the manager (by identifier: destroying one may take others with it).
    std::vector<InstanceID> ids;
    Object::FindInstanceIDsOfType(kClassIDGameObject, &ids);
    for (InstanceID id : ids)
        if (Object* go = Object::FindLoadedObject(id))
            DestroyObjectWithChecks(go);
    ids.clear();
    Object::FindInstanceIDsOfType(kClassIDObject, &ids);
    // The manager is among the objects found and must outlive the run, since later runs use the
    // same one, so it is skipped by pointer.
    Object* manager = GetPhysicsManager();
    for (InstanceID id : ids)
        if (Object* object = Object::FindLoadedObject(id); object != nullptr && object != manager)
            Object::Delete(object);
    PersistentManager& persistent = GetPersistentManager();
    persistent.CloseFile(kPhysics3DInputName);
    persistent.RemoveFileMappings(kPhysics3DInputName);
}

// Byte 0 holds flags, byte 1 the wanted vertex count, then come 12 bytes per vertex and 16-bit
// indices to the end. Returns the tally of ray hits, or 0 when the two leading bytes are not
// there.
int Physics3DFuzzer::RunMesh(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t flags = data[0];
    // The count is cut to what the input can hold. With 40 bytes and a wanted count of 200, (40 -
    // 2) / 12 leaves 3 vertices, the indices start at 2 + 36 = 38 and one index fits.
    const size_t vertexCount = std::min<size_t>(data[1], (size - 2) / 12);
    std::vector<Vector3f> positions(vertexCount);
    if (vertexCount > 0)
        std::memcpy(positions.data(), data + 2, vertexCount * 12);
    const size_t at = 2 + vertexCount * 12;
    std::vector<uint32_t> indices;
    // Two bytes make one index, low byte first: 0x01, 0x02 gives 0x0201 = 513. A single byte left
    // at the end is dropped.
    for (size_t i = at; i + 1 < size; i += 2)
        indices.push_back((uint32_t)(data[i] | (data[i + 1] << 8)));
    Mesh* mesh = Object::Produce<Mesh>(kMemBaseObject);
    mesh->Reset();
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
    mesh->SetVertices(positions.data(), (int)positions.size());
    mesh->SetSubMeshCount(1, true);
    // The points bit is tested first, so 0x30 gives points and not a strip.
    const int topology = (flags & 0x20) != 0   ? kMeshTopologyPoints
                         : (flags & 0x10) != 0 ? kMeshTopologyTriangleStrip
                                               : kMeshTopologyTriangles;
    mesh->SetTriangles(indices.data(), (int)indices.size(), 0, topology);
    Velmo::GameObject* go = CreateGameObject("mesh", "Transform", nullptr);
    // Bit 0x8 matters only along with 0x4: it turns the X scale negative, so the collider also
    // meets a mirrored, uneven scale.
    if ((flags & 0x4) != 0)
        go->GetTransform()->SetLocalScale(Vector3f((flags & 0x8) != 0 ? -2.0f : 2.0f, 0.5f, 3.0f));
    std::string error;
    auto* collider = static_cast<MeshCollider*>(AddComponent(*go, MeshCollider::kClassID, nullptr, &error));
    int hits = 0;
    if (collider != nullptr)
    {
        collider->SetConvex((flags & 0x1) != 0);
        collider->SetSmoothSphereCollisions((flags & 0x2) != 0);
        collider->SetSharedMesh(PPtr<Mesh>(mesh));
        hits = CastRays();
        if (PhysicsManager* manager = GetPhysicsManager())
            manager->FixedUpdate();
        // Flipping the convex flag with the mesh in place asks the collider to change form, so one
        // input is tried both as a convex and as a triangle shape.
        collider->SetConvex((flags & 0x1) == 0);
        hits += CastRays();
    }
    // The game object goes first because its collider still refers to the mesh.
    DestroyObjectWithChecks(go);
    DestroyObjectWithChecks(mesh);
    return hits;
}

bool Physics3DFuzzer::RunCookedStream(const uint8_t* data, size_t size)
{
    NxPhysicsSDK* sdk = GetPhysicsSDK();
    NxScene* scene = GetMainPhysicsScene();
    if (sdk == nullptr || scene == nullptr)
        return false;
    std::vector<uint8_t> bytes(data, data + size);
    MemoryStream stream(bytes.empty() ? nullptr : bytes.data(), (uint32_t)bytes.size());
    NxTriangleMesh* triangles = sdk->createTriangleMesh(stream);
    // The same bytes are offered to both readers, so the stream goes back to the start; otherwise
    // the second would begin where the first stopped.
    stream.SetPosition(0);
    NxConvexMesh* convex = sdk->createConvexMesh(stream);
    NxTriangleMeshShapeDesc meshShape;
    meshShape.meshData = triangles;
    NxConvexShapeDesc convexShape;
    convexShape.meshData = convex;
    NxActorDesc actor;
    if (triangles != nullptr)
        actor.shapes.push_back(&meshShape);
    if (convex != nullptr)
        actor.shapes.push_back(&convexShape);
    // With neither mesh made there is nothing to put in the scene. Otherwise the actor carries
    // each mesh that was made, and it must be released before the meshes its shapes use.
    if (!actor.shapes.empty())
    {
        if (NxActor* made = scene->createActor(actor))
        {
            CastRays();
            scene->releaseActor(*made);
        }
    }
    if (triangles != nullptr)
        sdk->releaseTriangleMesh(*triangles);
    if (convex != nullptr)
        sdk->releaseConvexMesh(*convex);
    return triangles != nullptr || convex != nullptr;
}

// Same byte layout as RunMesh, but apart from the two topology bits the flags have other meanings.
// The result is the particle count of a skinned cloth or the vertex count of an interactive one, 0
// if no physics cloth was made.
int Physics3DFuzzer::RunCloth(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t flags = data[0];
    const size_t vertexCount = std::min<size_t>(data[1], (size - 2) / 12);
    std::vector<Vector3f> positions(vertexCount);
    if (vertexCount > 0)
        std::memcpy(positions.data(), data + 2, vertexCount * 12);
    const size_t at = 2 + vertexCount * 12;
    std::vector<uint32_t> indices;
    for (size_t i = at; i + 1 < size; i += 2)
        indices.push_back((uint32_t)(data[i] | (data[i + 1] << 8)));
    Mesh* mesh = Object::Produce<Mesh>(kMemBaseObject);
    mesh->Reset();
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
    mesh->SetVertices(positions.data(), (int)positions.size());
    // Bit 0x80 leaves the mesh without normals and UVs, so the cloth code also meets a mesh with
    // positions alone. The UVs repeat with the index: vertex 7 gets (1, 2).
    if ((flags & 0x80) == 0)
    {
        std::vector<Vector3f> normals(positions.size(), Vector3f(0, 0, -1));
        mesh->SetNormals(normals.data(), (int)normals.size());
        std::vector<Vector2f> uvs(positions.size());
        for (size_t i = 0; i < uvs.size(); i++)
            uvs[i] = Vector2f(float(i % 3), float(i % 5));
        mesh->SetUv(0, uvs.data(), (int)uvs.size());
    }
    mesh->SetSubMeshCount(1, true);
    const int topology = (flags & 0x20) != 0   ? kMeshTopologyPoints
                         : (flags & 0x10) != 0 ? kMeshTopologyTriangleStrip
                                               : kMeshTopologyTriangles;
    mesh->SetTriangles(indices.data(), (int)indices.size(), 0, topology);
    Velmo::GameObject* box = CreateGameObject("rail", "Transform", nullptr);
    std::string error;
    auto* collider = static_cast<BoxCollider*>(AddComponent(*box, BoxCollider::kClassID, nullptr, &error));
    if (collider != nullptr)
        collider->SetSize(Vector3f(4, 0.5f, 4));
    Velmo::GameObject* go = CreateGameObject("cloth", "Transform", nullptr);
    int particles = 0;
    // Bit 0x40 picks the skinned cloth, whose own scene is stepped by hand; without it an
    // interactive cloth runs under the physics manager's steps.
    if ((flags & 0x40) != 0)
    {
        auto* cloth = static_cast<SkinnedCloth*>(AddComponent(*go, SkinnedCloth::kClassID, nullptr, &error));
        if (cloth != nullptr)
        {
            // Nothing here adds the renderer, so adding SkinnedCloth must have brought it along.
            go->QueryComponent<SkinnedMeshRenderer>()->SetMesh(mesh);
            cloth->Create();
            cloth->LateUpdateFor(0.05f, 20);
            std::vector<Vector3f> skinned(positions), normals(positions.size(), Vector3f(0, 1, 0));
            cloth->SetSkinnedVertices(skinned.data(), normals.data(), nullptr, sizeof(Vector3f));
            if (NxCloth* kit = cloth->GetNxCloth())
            {
                for (int i = 0; i < 4; i++)
                    SimulateClothScene(kit->getScene(), 0.02f, 0.02f, Vector3f(0, -9.81f, 0));
                particles = (int)kit->getNumberOfParticles();
            }
        }
    }
    else
    {
        auto* cloth =
            static_cast<InteractiveCloth*>(AddComponent(*go, InteractiveCloth::kClassID, nullptr, &error));
        if (cloth != nullptr)
        {
            cloth->SetMesh(PPtr<Mesh>(mesh));
            cloth->SetTearFactor((flags & 0x1) != 0 ? 0.1f : 0);
            cloth->SetPressure((flags & 0x2) != 0 ? 1.5f : 0);
            cloth->SetSelfCollision((flags & 0x8) != 0);
            cloth->SetExternalAcceleration(Vector3f(3, -300, 7));
            cloth->SetRandomAcceleration(Vector3f(50, 50, 50));
            if ((flags & 0x4) != 0 && collider != nullptr)
            {
                // Bit 0x1 does two jobs, the tear factor above and the two-way interaction here,
                // so flags of 0x5 give a tearing cloth whose attachment works both ways. The list
                // is filled before Create so that the cloth is built with it.
                ClothAttachment a;
                a.m_Collider = PPtr<Collider>(collider);
                a.m_Tearable = true;
                a.m_TwoWayInteraction = (flags & 0x1) != 0;
                cloth->GetAttachedColliders().push_back(a);
            }
            cloth->Create();
            AddComponent(*go, ClothRenderer::kClassID, nullptr, &error);
            if (PhysicsManager* manager = GetPhysicsManager())
                for (int i = 0; i < 12; i++)
                {
                    FixedUpdateCloths();
                    manager->FixedUpdate();
                    // Draws after steps 4, 8 and 12 (i = 3, 7, 11), so the vertex data is filled
                    // during the simulation and not only at the end.
                    if (i % 4 == 3)
                        DrawCloths();
                }
            particles = cloth->GetNxCloth() != nullptr ? (int)cloth->m_NumVertices : 0;
            cloth->SetDensity(2); // a rebuild over whatever came of it
            DrawCloths();
        }
    }
    // The cloth goes first, then the box it may be attached to, then the mesh it was made from.
    DestroyObjectWithChecks(go);
    DestroyObjectWithChecks(box);
    DestroyObjectWithChecks(mesh);
    return particles;
}

// Tries only the creation from cooked bytes: a mesh that comes out is released at once, with no
// cloth made from it. Unlike RunCookedStream it asks for no scene.
bool Physics3DFuzzer::RunCookedClothStream(const uint8_t* data, size_t size)
{
    NxPhysicsSDK* sdk = GetPhysicsSDK();
    if (sdk == nullptr)
        return false;
    std::vector<uint8_t> bytes(data, data + size);
    MemoryStream stream(bytes.empty() ? nullptr : bytes.data(), (uint32_t)bytes.size());
    NxClothMesh* mesh = sdk->createClothMesh(stream);
    if (mesh == nullptr)
        return false;
    sdk->releaseClothMesh(*mesh);
    return true;
}
