/*
 * Forwards calls made through the engine's physics interface to the 3D physics components, the
 * mesh cooking functions and the kit's SDK. CreatePhysicsModule builds one module object and
 * registers it with SetIPhysics; until then, and again after DestroyPhysicsModule, the registered
 * pointer is not this module. The methods keep no state of their own: they work on the objects
 * passed in, or look up the manager or SDK on each call and cope with its absence. The one other
 * piece of shared state is the collision factory, which is set separately and may stay null.
 */
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/SkinnedCloth.h"

#include <algorithm>

#include "Platform/PhysX/NxCooking.h"
#include "Platform/PhysX/NxHeightField.h"
#include "Platform/PhysX/NxPhysics.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/CollisionMeshCooking.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"

#include <new>

namespace
{
// Owned here. Non-null means the module exists and is registered, which both CreatePhysicsModule
// and DestroyPhysicsModule test first.
PhysicsModule* g_Module = nullptr;
ManagedCollisionFactory g_CollisionFactory = nullptr;
} // namespace

// Replaces the previous factory; passing null removes it, after which ConvertCollisionForScript
// gives null.
void SetManagedCollisionFactory(ManagedCollisionFactory factory)
{
    g_CollisionFactory = factory;
}

bool HasManagedCollisionFactory()
{
    return g_CollisionFactory != nullptr;
}

// Writes the same four values that GetRigidbodyState reads, so a state taken there can be put back
// here. A field added to one must be added to the other.
void PhysicsModule::SetRigidbodyState(Rigidbody& body, const RigidbodyState& state)
{
    body.SetPosition(state.position);
    body.SetRotation(state.rotation);
    body.SetVelocity(state.velocity);
    body.SetAngularVelocity(state.angularVelocity);
}

void PhysicsModule::GetRigidbodyState(Rigidbody& body, RigidbodyState& state)
{
    state.position = body.GetPosition();
    state.rotation = body.GetRotation();
    state.velocity = body.GetVelocity();
    state.angularVelocity = body.GetAngularVelocity();
}

Vector3f PhysicsModule::GetRigidbodyVelocity(Rigidbody& body)
{
    return body.GetVelocity();
}

bool PhysicsModule::GetVelocityOfBodyAbove(Transform& transform, Vector3f& velocity)
{
    // The walk starts at the transform itself, so a body on the same object wins over one on a
    // parent, and the nearest body ends the search. When none is found, velocity is left
    // untouched.
    for (Transform* t = &transform; t != nullptr; t = t->GetParent())
    {
        Velmo::GameObject* owner = t->GetGameObjectPtr();
        Rigidbody* body = owner != nullptr ? owner->QueryComponent<Rigidbody>() : nullptr;
        if (body != nullptr)
        {
            velocity = body->GetVelocity();
            return true;
        }
    }
    return false;
}

void PhysicsModule::SetCapsuleColliderHeight(Collider& collider, float height)
{
    // The class check makes the downcast valid; a collider of another class is silently ignored.
    if (collider.IsDerivedFrom(CapsuleCollider::kClassID))
        static_cast<CapsuleCollider&>(collider).SetHeight(height);
}

ScriptingObjectPtr PhysicsModule::ConvertCollisionForScript(CollisionReport* collision)
{
    return collision != nullptr && g_CollisionFactory != nullptr ? g_CollisionFactory(*collision) : nullptr;
}

int PhysicsModule::GetColliderMaterial(Collider& collider)
{
    return collider.GetMaterial().GetInstanceID();
}

Vector3f PhysicsModule::GetGravity()
{
    PhysicsManager* manager = GetPhysicsManager();
    // Without a manager, gravity reads as zero.
    return manager != nullptr ? manager->GetGravity() : Vector3f(0, 0, 0);
}

void PhysicsModule::DeleteMemoryStream(MemoryStream* stream)
{
    delete stream;
}

void* PhysicsModule::CreateNxMeshFromStream(bool convex, MemoryStream& stream)
{
    // The leading :: is essential: without it the name would resolve to this method, which takes
    // the same arguments and would call itself endlessly.
    return ::CreateNxMeshFromStream(convex, stream);
}

void PhysicsModule::ReleaseNxTriangleMesh(NxTriangleMesh& mesh)
{
    // With no SDK the release is skipped, as in the other two release methods.
    if (NxPhysicsSDK* sdk = GetPhysicsSDK())
        sdk->releaseTriangleMesh(mesh);
}

void PhysicsModule::ReleaseNxConvexMesh(NxConvexMesh& mesh)
{
    if (NxPhysicsSDK* sdk = GetPhysicsSDK())
        sdk->releaseConvexMesh(mesh);
}

NxHeightField* PhysicsModule::CreateNxHeightField(const NxHeightFieldDesc& desc)
{
    NxPhysicsSDK* sdk = GetPhysicsSDK();
    // Callers must handle null, which is what they get when there is no SDK.
    return sdk != nullptr ? sdk->createHeightField(desc) : nullptr;
}

void PhysicsModule::ReleaseNxHeightField(NxHeightField& heightField)
{
    if (NxPhysicsSDK* sdk = GetPhysicsSDK())
        sdk->releaseHeightField(heightField);
}

int PhysicsModule::GetMeshColliderMesh(Collider& collider)
{
    // Colliders other than mesh colliders give 0 in place of a mesh's instance ID.
    return collider.IsDerivedFrom(MeshCollider::kClassID)
               ? static_cast<MeshCollider&>(collider).GetSharedMesh().GetInstanceID()
               : 0;
}

bool PhysicsModule::CookMesh(Mesh& mesh, bool convex, const Matrix4x4f& matrix, int transformFlags,
                             MemoryStream& stream)
{
    return CookCollisionMesh(mesh, convex, matrix, transformFlags, stream);
}

void* PhysicsModule::CreateNxMeshFromMesh(Mesh& mesh, bool convex, const Matrix4x4f& matrix,
                                          int transformFlags)
{
    return ::CreateNxMeshFromMesh(mesh, convex, matrix, transformFlags);
}

MemoryStream* PhysicsModule::CookMeshToStream(Mesh& mesh, bool convex)
{
    return CookCollisionMeshToStream(mesh, convex);
}

void CreatePhysicsModule()
{
    // A repeated call keeps the existing module.
    if (g_Module != nullptr)
        return;
    // The memory comes from the labelled allocator, so the object is built with placement new.
    // DestroyPhysicsModule must therefore run the destructor by hand and free with the same label.
    void* storage = NewWithLabel(sizeof(PhysicsModule), kMemPhysics, true, alignof(PhysicsModule));
    g_Module = new (storage) PhysicsModule();
    SetIPhysics(g_Module);
}

void DestroyPhysicsModule()
{
    if (g_Module == nullptr)
        return;
    // Unregistered before destruction, so the interface pointer never refers to a dead object.
    SetIPhysics(nullptr);
    g_Module->~PhysicsModule();
    DeleteWithLabel(g_Module, kMemPhysics);
    g_Module = nullptr;
}

// A negative stride is clamped before the unsigned conversion: -16 becomes 0, where a direct cast
// would give a huge size_t. The tangents must point to writable memory despite the const
// parameter.
void PhysicsModule::SetSkinnedClothVertices(SkinnedCloth& cloth, const Vector3f* positions,
                                            const Vector3f* normals, const Vector4f* tangents, int stride)
{
    // The tangents are the renderer's skinned buffer, written back in place.
    cloth.SetSkinnedVertices(positions, normals, const_cast<Vector4f*>(tangents),
                             size_t(std::max(stride, 0)));
}
