#pragma once
// PhysicsModule: this build's IPhysics. It keeps no state; what it can answer
// it takes from the physics manager, the bodies, the colliders and the kit.
// Cooked meshes, mesh colliders, height fields and cloth are not in this
// build yet: their operations answer null, zero or false and do nothing.
#include "Runtime/Core/IPhysics.h"

class PhysicsModule final : public IPhysics
{
public:
    void SetRigidbodyState(Rigidbody& body, const RigidbodyState& state) override;
    void GetRigidbodyState(Rigidbody& body, RigidbodyState& state) override;
    Vector3f GetRigidbodyVelocity(Rigidbody& body) override;
    Vector3f GetGravity() override;
    void* CreateNxMeshFromStream(bool, MemoryStream&) override { return nullptr; }
    void ReleaseNxTriangleMesh(NxTriangleMesh&) override {}
    void ReleaseNxConvexMesh(NxConvexMesh&) override {}
    // A collider that is not a capsule is left alone.
    void SetCapsuleColliderHeight(Collider& collider, float height) override;
    // The managed Collision seen from the side the report is being sent to;
    // null until the managed layer installs its factory.
    ScriptingObjectPtr ConvertCollisionForScript(CollisionReport* collision) override;
    // The instance ID of the collider's material, 0 without one.
    int GetColliderMaterial(Collider& collider) override;
    int GetMeshColliderMesh(Collider&) override { return 0; }
    bool CookMesh(Mesh&, bool, const Matrix4x4f&, int, MemoryStream&) override { return false; }
    void* CreateNxMeshFromMesh(Mesh&, bool, const Matrix4x4f&, int) override { return nullptr; }
    MemoryStream* CookMeshToStream(Mesh&, bool) override { return nullptr; }
    void DeleteMemoryStream(MemoryStream* stream) override;
    void ReleaseNxHeightField(NxHeightField&) override {}
    NxHeightField* CreateNxHeightField(const NxHeightFieldDesc&) override { return nullptr; }
    void SetSkinnedClothVertices(SkinnedCloth&, const Vector3f*, const Vector3f*, const Vector4f*,
                                 int) override
    {
    }
};

// Made in the physics manager's class initialisation (label Physics) and
// registered with SetIPhysics; freed and unregistered in its clean-up.
void CreatePhysicsModule();
void DestroyPhysicsModule();

// The managed layer's maker of a script Collision from a collision report.
typedef ScriptingObjectPtr (*ManagedCollisionFactory)(const CollisionReport& report);
void SetManagedCollisionFactory(ManagedCollisionFactory factory);
