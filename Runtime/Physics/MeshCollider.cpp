/*
 * Turns a Mesh into a physics shape and keeps that shape in step with the mesh, the flags and the
 * transform. Create is the full path: it drops the old shape, picks a cached or a freshly cooked
 * physics mesh, and passes it to CreateShapeFromPhysicsMesh. Setters, loading and scale changes
 * come back to Create, while ReCreate swaps the shape and keeps the cooked mesh.
 * m_SharedPhysicsMesh records who owns the cooked mesh, so it must be set before a shape exists
 * and hold until Cleanup reads it.
 */
#include "Runtime/Physics/MeshCollider.h"

#include "Platform/PhysX/NxCooking.h"
#include "Platform/PhysX/NxPhysics.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MeshCollisionCache.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/LoadedLevel.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/CollisionMeshCooking.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <string>

namespace
{

void HandleMeshDeleted(Object* receiver, int, MessageData&)
{
    static_cast<MeshCollider*>(receiver)->Cleanup();
}

// Where an object just read came from, for a message to the content's
// author: its data file while it still has one (an asset's), else the scene
// being loaded (a level's objects leave their file as they awake).
std::string WhereLoadedFrom(InstanceID instanceID)
{
    FileObjectKey key;
    if (PersistentManager* files = GetPersistentManagerPtr())
        if (files->InstanceIDToFileObjectKey(instanceID, key) && key.serializedFileIndex >= 0)
            return "'" + files->FileIndexToPath(key.serializedFileIndex) + "'";
    const std::string level = GetLoadedLevelName();
    return level.empty() ? std::string("the loaded data") : "the scene '" + level + "'";
}

bool ActiveInHierarchy(const Velmo::Component& component)
{
    Velmo::GameObject* go = component.GetGameObjectPtr();
    return go != nullptr && go->IsActiveInHierarchy();
}
} // namespace

MeshCollider::MeshCollider(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_SmoothSphereCollisions(false), m_Convex(false), m_MeshUser(this)
{
}

// Cleanup has to run here: in the base destructor a virtual call no longer reaches this class, so
// a private mesh would stay unreleased.
MeshCollider::~MeshCollider()
{
    m_MeshUser.Clear();
    MeshCollider::Cleanup();
}

void MeshCollider::InitializeClass()
{
    Velmo::GameObject::InstallMessageRegistry(kClassID, kOnDidModifyMeshDelete, &HandleMeshDeleted, 0);
}

template <class TransferFunction> void MeshCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_SmoothSphereCollisions, "m_SmoothSphereCollisions", kEditorValue);
    transfer.Transfer(m_Convex, "m_Convex", kEditorValue);
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh", kEditorValue);
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(MeshCollider)

void MeshCollider::Reset()
{
    Super::Reset();
    Velmo::GameObject* go = GetGameObjectPtr();
    // Only a collider that names no mesh takes the MeshFilter's; one already assigned survives a
    // Reset.
    if (go != nullptr && m_Mesh.GetInstanceID() == 0)
        if (auto* filter = go->QueryComponent<MeshFilter>())
        {
            PPtr<Mesh> mesh;
            mesh.SetInstanceID(filter->GetSharedMesh());
            if (mesh != m_Mesh)
            {
                m_Mesh = mesh;
                if (go->IsActiveInHierarchy())
                    Create(nullptr);
            }
        }
    m_SmoothSphereCollisions = false;
    m_Convex = false;
}

// The kind is read from the shape, not from m_Convex, which may already hold the next value.
// SetConvex(true) on a triangle shape sets m_Convex and then calls Create; Cleanup must still
// release a triangle mesh.
void* MeshCollider::ShapeMesh(bool& convex) const
{
    convex = m_Shape != nullptr && m_Shape->getType() == NX_SHAPE_CONVEX;
    if (m_Shape == nullptr)
        return nullptr;
    return convex ? static_cast<void*>(m_Shape->getConvexMesh())
                  : static_cast<void*>(m_Shape->getTriangleMesh());
}

void MeshCollider::ReleaseCooked(void* cooked, bool convex)
{
    NxPhysicsSDK* sdk = GetPhysicsSDK();
    // Without an SDK there is nothing to release the mesh through, as after
    // PhysicsManager::CleanupClass.
    if (cooked == nullptr || sdk == nullptr)
        return;
    if (convex)
        sdk->releaseConvexMesh(*static_cast<NxConvexMesh*>(cooked));
    else
        sdk->releaseTriangleMesh(*static_cast<NxTriangleMesh*>(cooked));
}

void MeshCollider::Create(Rigidbody* ignoreRigidbody)
{
    if (m_Shape != nullptr)
        Cleanup();
    Mesh* mesh = m_Mesh;
    if (mesh == nullptr)
    {
        m_BuiltMeshID = 0;
        return;
    }
    // Recorded before the steps that can fail, so handing SetSharedMesh the same mesh again does
    // not retry one that was empty or could not be cooked.
    m_BuiltMeshID = mesh->GetInstanceID();
    if (mesh->GetVertexCount() == 0 || mesh->GetPrimitiveCount() == 0)
        return;
    Matrix4x4f scale;
    const int scaleClass = GetGameObject().GetTransform()->GetCachedScaleMatrix(scale);
    MeshCollisionCache& cache = mesh->GetCollisionCache();
    void* cooked;
    // The cached mesh is cooked without scale, so it fits only a transform whose class is
    // kNoScale, and only while the cache is not dirty.
    if (scaleClass != kNoScale || cache.IsDirty())
    {
        m_SharedPhysicsMesh = false;
        cooked = CreateNxMeshFromMesh(*mesh, m_Convex, scale, scaleClass);
    }
    else
    {
        m_SharedPhysicsMesh = true;
        cooked = m_Convex ? cache.GetConvexMesh(*mesh) : cache.GetTriangleMesh(*mesh);
    }
    if (cooked == nullptr)
    {
        // The collider stays without a shape; the author learns which mesh
        // and why.
        const char* reason = NxGetCookingError();
        ErrorStringObject(FormatString("MeshCollider on '%s': the %s mesh '%s' could not be cooked (%s); the "
                                       "collider has no shape",
                                       GetGameObject().GetName(), m_Convex ? "convex" : "triangle",
                                       mesh->GetName(), *reason != 0 ? reason : "the physics kit refused it")
                              .c_str(),
                          GetInstanceID());
        return;
    }
    mesh->GetObjectUsers().AddUser(m_MeshUser);
    CreateShapeFromPhysicsMesh(cooked, ignoreRigidbody);
    // A private mesh the kit refused to hang a shape on goes at once.
    if (m_Shape == nullptr && !m_SharedPhysicsMesh)
        ReleaseCooked(cooked, m_Convex);
}

// The casts are unchecked: cooked must be of the kind m_Convex names at this moment.
void MeshCollider::CreateShapeFromPhysicsMesh(void* cooked, Rigidbody* ignoreRigidbody)
{
    if (cooked == nullptr)
        return;
    const NxU32 flags = m_SmoothSphereCollisions ? NX_MESH_SMOOTH_SPHERE_COLLISIONS : 0;
    if (m_Convex)
    {
        NxConvexShapeDesc desc;
        desc.meshData = static_cast<NxConvexMesh*>(cooked);
        desc.meshFlags = flags;
        FinalizeCreate(desc, true, ignoreRigidbody);
    }
    else
    {
        NxTriangleMeshShapeDesc desc;
        desc.meshData = static_cast<NxTriangleMesh*>(cooked);
        desc.meshFlags = flags;
        FinalizeCreate(desc, true, ignoreRigidbody);
    }
}

void MeshCollider::Cleanup()
{
    // Done even without a shape, since Create registers the user before the kit has accepted one.
    m_MeshUser.Clear();
    if (m_Shape == nullptr)
        return;
    bool convex;
    // Fetched while the shape still exists, because Collider::Cleanup drops it; the mesh is
    // released after the shape that uses it.
    void* cooked = ShapeMesh(convex);
    Collider::Cleanup();
    if (!m_SharedPhysicsMesh)
        ReleaseCooked(cooked, convex);
}

// Calls the base Cleanup by name: the override would release a private mesh just before the new
// shape needs it.
void MeshCollider::ReCreate()
{
    if (m_Shape == nullptr)
        return;
    bool convex;
    void* cooked = ShapeMesh(convex);
    // The shape only: the cooked mesh, the sharing and the mesh link stay.
    Collider::Cleanup();
    CreateShapeFromPhysicsMesh(cooked, nullptr);
}

// Scale is baked into a private mesh, so moving the shape is not enough. Create also chooses the
// source anew: scaled back to kNoScale, the collider returns to the cached mesh if the cache is
// not dirty.
void MeshCollider::ScaleChanged()
{
    Create(nullptr);
}

void MeshCollider::TransformChanged(int changeMask)
{
    // With no shape to move, a transform change is another chance to build one, which also cooks
    // again a mesh that failed before.
    if (m_Shape == nullptr)
    {
        if (ActiveInHierarchy(*this) && GetEnabled())
            Create(nullptr);
        return;
    }
    RePoseShape(changeMask);
}

void MeshCollider::SetConvex(bool convex)
{
    m_Convex = convex;
    if (m_Shape != nullptr)
        Create(nullptr);
}

void MeshCollider::SetSmoothSphereCollisions(bool smooth)
{
    m_SmoothSphereCollisions = smooth;
    if (m_Shape != nullptr)
        Create(nullptr);
}

// An ID of 0 never counts as built, so clearing the mesh on an active object reaches Create, which
// removes the old shape. On an inactive object the mesh is only stored.
void MeshCollider::SetSharedMesh(PPtr<Mesh> mesh)
{
    // Always stored; only a rebuild from the mesh already built is skipped.
    const bool built = mesh.GetInstanceID() == m_BuiltMeshID && m_BuiltMeshID != 0;
    m_Mesh = mesh;
    if (built)
        return;
    if (ActiveInHierarchy(*this))
        Create(nullptr);
}

void MeshCollider::AwakeAfterLoad(int awakeMode)
{
    // A collider read from a data file without a mesh to collide with is a
    // slip in the content: it would stay without a shape and let everything
    // through, unseen. One made at run time gets its mesh later.
    if ((awakeMode & kDidLoadFromDisk) != 0)
    {
        Mesh* mesh = m_Mesh;
        const char* problem = mesh == nullptr ? "names no mesh"
                              : mesh->GetVertexCount() == 0 || mesh->GetPrimitiveCount() == 0
                                  ? "names a mesh without triangles"
                                  : nullptr;
        if (problem != nullptr)
            ErrorStringObject(
                FormatString("MeshCollider on '%s' in %s: its m_Mesh %s; the collider has no shape",
                             GetGameObjectPtr() != nullptr ? GetGameObjectPtr()->GetName() : "",
                             WhereLoadedFrom(GetInstanceID()).c_str(), problem)
                    .c_str(),
                GetInstanceID());
    }
    // Loading over a live collider changes the fields without touching the shape, so the shape is
    // compared with them. A rebuild here applies both flags, and the next check then finds no
    // difference.
    if (m_Shape != nullptr && m_Convex != (m_Shape->getType() == NX_SHAPE_CONVEX))
        Create(nullptr);
    if (m_Shape != nullptr &&
        ((m_Shape->getMeshFlags() & NX_MESH_SMOOTH_SPHERE_COLLISIONS) != 0) != m_SmoothSphereCollisions)
        Create(nullptr);
    // Rebuilds an active collider whose loaded mesh is not the one recorded in m_BuiltMeshID.
    if (m_Shape != nullptr)
        SetSharedMesh(m_Mesh);
    Super::AwakeAfterLoad(awakeMode);
}

VELMO_CLASS_PREREGISTRATION(MeshCollider, MeshCollider::PreRegister(&MeshCollider::InitializeClass))
