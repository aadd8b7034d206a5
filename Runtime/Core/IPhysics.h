#pragma once
// IPhysics: how subsystems outside 3D physics reach bodies, colliders,
// collision meshes, height fields and the gravity setting without knowing
// the physics classes. The physics module registers its object with
// SetIPhysics while 3D physics is initialised; callers fetch it with
// GetIPhysics (Runtime/Core/ModuleInterfaces.h) and check it for null.
// Operations whose physics classes are not in this build answer null, zero
// or false and do nothing.
#include "Runtime/Core/ScriptingTypes.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

class Rigidbody;
class Transform;
class Collider;
class Mesh;
class Matrix4x4f;
class MemoryStream;
class NxTriangleMesh;
class NxConvexMesh;
class NxHeightField;
struct NxHeightFieldDesc;
struct CollisionReport;
class SkinnedCloth;
struct Vector4f;

struct RigidbodyState
{
    Vector3f position;
    Quaternionf rotation;
    Vector3f velocity;
    Vector3f angularVelocity;
};

class IPhysics
{
public:
    virtual void SetRigidbodyState(Rigidbody& body, const RigidbodyState& state) = 0;
    virtual void GetRigidbodyState(Rigidbody& body, RigidbodyState& state) = 0;
    virtual Vector3f GetRigidbodyVelocity(Rigidbody& body) = 0;
    // The velocity of the rigidbody on the game object or the nearest of
    // its parents; false (velocity untouched) when there is none.
    virtual bool GetVelocityOfBodyAbove(Transform& transform, Vector3f& velocity) = 0;
    virtual Vector3f GetGravity() = 0;
    virtual void* CreateNxMeshFromStream(bool convex, MemoryStream& stream) = 0;
    virtual void ReleaseNxTriangleMesh(NxTriangleMesh& mesh) = 0;
    virtual void ReleaseNxConvexMesh(NxConvexMesh& mesh) = 0;
    virtual void SetCapsuleColliderHeight(Collider& collider, float height) = 0;
    virtual ScriptingObjectPtr ConvertCollisionForScript(CollisionReport* collision) = 0;
    virtual int GetColliderMaterial(Collider& collider) = 0;
    virtual int GetMeshColliderMesh(Collider& collider) = 0;
    virtual bool CookMesh(Mesh& mesh, bool convex, const Matrix4x4f& matrix, int transformFlags,
                          MemoryStream& stream) = 0;
    virtual void* CreateNxMeshFromMesh(Mesh& mesh, bool convex, const Matrix4x4f& matrix,
                                       int transformFlags) = 0;
    // A new stream owned by the caller, freed with DeleteMemoryStream; null
    // when nothing could be cooked.
    virtual MemoryStream* CookMeshToStream(Mesh& mesh, bool convex) = 0;
    // Null is ignored.
    virtual void DeleteMemoryStream(MemoryStream* stream) = 0;
    virtual void ReleaseNxHeightField(NxHeightField& heightField) = 0;
    virtual NxHeightField* CreateNxHeightField(const NxHeightFieldDesc& desc) = 0;
    virtual void SetSkinnedClothVertices(SkinnedCloth& cloth, const Vector3f* positions,
                                         const Vector3f* normals, const Vector4f* tangents, int stride) = 0;

protected:
    ~IPhysics() = default;
};
