#pragma once
// PhysicsModule: this build's IPhysics. It keeps no state; what it can answer
// it takes from the physics manager and the kit. Bodies, colliders, cooked
// meshes, height fields and cloth are not in this build yet: their
// operations answer null, zero or false and do nothing.
#include "Runtime/Core/IPhysics.h"

class PhysicsModule final : public IPhysics
{
public:
    void SetRigidbodyState(Rigidbody&, const RigidbodyState&) override {}
    void GetRigidbodyState(Rigidbody&, RigidbodyState& state) override { state = RigidbodyState(); }
    Vector3f GetRigidbodyVelocity(Rigidbody&) override { return Vector3f(0, 0, 0); }
    Vector3f GetGravity() override;
    void* CreateNxMeshFromStream(bool, MemoryStream&) override { return nullptr; }
    void ReleaseNxTriangleMesh(NxTriangleMesh&) override {}
    void ReleaseNxConvexMesh(NxConvexMesh&) override {}
    void SetCapsuleColliderHeight(Collider&, float) override {}
    ScriptingObjectPtr ConvertCollisionForScript(CollisionReport*) override { return nullptr; }
    int GetColliderMaterial(Collider&) override { return 0; }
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
