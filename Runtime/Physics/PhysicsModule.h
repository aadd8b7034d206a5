#pragma once
// PhysicsModule: this build's IPhysics. It keeps no state; what it can answer
// it takes from the physics manager, the bodies, the colliders, the cooking
// and the kit. Height fields and cloth are not in this build yet: their
// operations answer null and do nothing.
#include "Runtime/Core/IPhysics.h"

class PhysicsModule final : public IPhysics
{
public:
    void SetRigidbodyState(Rigidbody& body, const RigidbodyState& state) override;
    void GetRigidbodyState(Rigidbody& body, RigidbodyState& state) override;
    Vector3f GetRigidbodyVelocity(Rigidbody& body) override;
    bool GetVelocityOfBodyAbove(Transform& transform, Vector3f& velocity) override;
    Vector3f GetGravity() override;
    // Null for a stream that holds no cooked mesh of the kind.
    void* CreateNxMeshFromStream(bool convex, MemoryStream& stream) override;
    void ReleaseNxTriangleMesh(NxTriangleMesh& mesh) override;
    void ReleaseNxConvexMesh(NxConvexMesh& mesh) override;
    // A collider that is not a capsule is left alone.
    void SetCapsuleColliderHeight(Collider& collider, float height) override;
    // The managed Collision seen from the side the report is being sent to;
    // null until the managed layer installs its factory.
    ScriptingObjectPtr ConvertCollisionForScript(CollisionReport* collision) override;
    // The instance ID of the collider's material, 0 without one.
    int GetColliderMaterial(Collider& collider) override;
    // The instance ID of a mesh collider's mesh, 0 for other colliders.
    int GetMeshColliderMesh(Collider& collider) override;
    bool CookMesh(Mesh& mesh, bool convex, const Matrix4x4f& matrix, int transformFlags,
                  MemoryStream& stream) override;
    void* CreateNxMeshFromMesh(Mesh& mesh, bool convex, const Matrix4x4f& matrix,
                               int transformFlags) override;
    MemoryStream* CookMeshToStream(Mesh& mesh, bool convex) override;
    void DeleteMemoryStream(MemoryStream* stream) override;
    void ReleaseNxHeightField(NxHeightField& heightField) override;
    NxHeightField* CreateNxHeightField(const NxHeightFieldDesc& desc) override;
    void SetSkinnedClothVertices(SkinnedCloth& cloth, const Vector3f* positions, const Vector3f* normals,
                                 const Vector4f* tangents, int stride) override;
};

// Made in the physics manager's class initialisation (label Physics) and
// registered with SetIPhysics; freed and unregistered in its clean-up.
void CreatePhysicsModule();
void DestroyPhysicsModule();

// The managed layer's maker of a script Collision from a collision report.
typedef ScriptingObjectPtr (*ManagedCollisionFactory)(const CollisionReport& report);
void SetManagedCollisionFactory(ManagedCollisionFactory factory);
bool HasManagedCollisionFactory();
