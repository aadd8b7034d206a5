#pragma once
// MeshCollider (class 64): a collision shape cooked from a Mesh, a triangle
// mesh or, with m_Convex, its convex hull. Unscaled, it shares the physics
// mesh the Mesh keeps in its collision cache; scaled (or when the Mesh
// changed since the cache cooked), it cooks a private copy with the scale
// baked in and releases it with the shape. A built collider is one of the
// Mesh's users, so the Mesh's deletion takes its shape away. Moving between
// bodies reuses the cooked mesh; any scale change rebuilds.
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Objects/UserList.h"
#include "Runtime/Physics/Collider.h"

class Mesh;

class MeshCollider : public Collider
{
    VELMO_DECLARE_OBJECT(MeshCollider, 64, Collider)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    MeshCollider(MemoryLabel label, ObjectCreationMode mode);
    ~MeshCollider() override;
    static void InitializeClass();

    void Reset() override;
    void AwakeAfterLoad(int awakeMode) override;
    void Create(Rigidbody* ignoreRigidbody) override;
    void ScaleChanged() override;
    void Cleanup() override;
    void ReCreate() override;
    void TransformChanged(int changeMask) override;

    // Stores the mesh; rebuilds when the game object is active unless the
    // shape was built from this very mesh.
    void SetSharedMesh(PPtr<Mesh> mesh);
    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    void SetConvex(bool convex);
    bool GetConvex() const { return m_Convex; }
    void SetSmoothSphereCollisions(bool smooth);
    bool GetSmoothSphereCollisions() const { return m_SmoothSphereCollisions; }
    // Whether the shape uses the Mesh's shared physics mesh.
    bool UsesSharedPhysicsMesh() const { return m_SharedPhysicsMesh; }
    int GetBuiltMeshID() const { return m_BuiltMeshID; }

private:
    void CreateShapeFromPhysicsMesh(void* cooked, Rigidbody* ignoreRigidbody);
    // The shape's cooked mesh, and whether it is convex.
    void* ShapeMesh(bool& convex) const;
    void ReleaseCooked(void* cooked, bool convex);

    bool m_SmoothSphereCollisions;
    bool m_Convex;
    PPtr<Mesh> m_Mesh;
    int m_BuiltMeshID = 0;
    bool m_SharedPhysicsMesh = false;
    UserListNode m_MeshUser;
};
