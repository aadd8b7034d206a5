// The internal calls of VelmoEngine.Physics, Rigidbody, Collider,
// BoxCollider, MeshCollider and TerrainCollider.
#include "Runtime/Math/Intersection.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsRaycast.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainData.h"

#include <cstddef>
#include <cstring>
#include <vector>

namespace
{
// VelmoEngine.RaycastHit as the managed side lays it out: the engine's hit
// with the collider's script object in the collider's place.
struct ManagedRaycastHit
{
    // The layout must equal the engine's RaycastHit byte for byte, as hits are copied whole. With
    // 4-byte floats, point is at 0, normal at 12, faceID at 24, distance at 28, uv at 32 and
    // collider at 40.
    Vector3f point;
    Vector3f normal;
    int32_t faceID;
    float distance;
    Vector2f uv;
    // Shares its slot with the engine's native collider pointer. After a raw copy it holds that
    // pointer until it is overwritten, and it must not reach a script in that state.
    ScriptingObjectPtr collider;
};
// The size is compared as well as the offset because ToManaged copies sizeof(RaycastHit) bytes: a
// larger engine struct would write past the end of the managed one.
static_assert(sizeof(ManagedRaycastHit) == sizeof(RaycastHit) &&
                  offsetof(ManagedRaycastHit, collider) == offsetof(RaycastHit, collider),
              "the managed hit and the engine's hit share their layout");

// VelmoEngine.Bounds: centre, extents.
struct ManagedBounds
{
    // Extents are half sizes: a box 2 units wide has an extent of 1 on that axis.
    Vector3f center;
    Vector3f extents;
};

// Directions of this length or less are refused, which also keeps MakeRay from dividing by zero.
constexpr float kShortestDirection = 0.00001f;

// The ray of the three world queries: false for a direction too short to
// point anywhere.
bool MakeRay(const Vector3f& origin, const Vector3f& direction, Ray& ray)
{
    const float length = Magnitude(direction);
    // Written as a negated "greater than" so that a NaN length is refused too: every comparison
    // with NaN is false, and a plain "less or equal" test would let it through.
    if (!(length > kShortestDirection))
        return false;
    // The direction is brought to unit length so that distances along the ray are in world units
    // whatever the script passed. For example, (0, 0, 4) has length 4 and becomes (0, 0, 1). When
    // the direction is refused, ray is left untouched.
    ray = Ray(origin, direction / length);
    return true;
}

void ToManaged(const RaycastHit& hit, ManagedRaycastHit& out)
{
    // Copies the whole hit at once, native collider pointer included, so the next line has to
    // follow before anyone reads out.collider.
    std::memcpy(&out, &hit, sizeof(RaycastHit));
    // Reads the collider from the engine's hit, not from the copy, whose slot has the type of a
    // script object. A hit without a collider gives null.
    out.collider = hit.collider != nullptr ? GetOrCreateScriptingWrapper(hit.collider) : nullptr;
}

// An empty list gives an array of length 0, never null; RaycastAll uses this for its refused rays.
ScriptingArrayPtr RaycastHitsToScriptArray(const std::vector<RaycastHit>& hits)
{
    ScriptingArrayPtr array = ScriptingArrayNew(
        ScriptingClassFromName("VelmoEngine.dll", "VelmoEngine", "RaycastHit"), (int)hits.size());
    // The stride is the size of the managed struct, so the element type looked up above must have
    // that same size.
    for (size_t i = 0; i < hits.size(); i++)
        ToManaged(hits[i], *static_cast<ManagedRaycastHit*>(
                               ScriptingArrayElementAddress(array, (int)i, (int)sizeof(ManagedRaycastHit))));
    return array;
}

bool Physics_CUSTOM_INTERNAL_CALL_Internal_Raycast(const Vector3f* origin, const Vector3f* direction,
                                                   ManagedRaycastHit* hitInfo, float distance, int layermask)
{
    // Cleared before anything can fail, so a miss leaves a null collider. The other fields are not
    // reset and mean nothing after a false result.
    hitInfo->collider = nullptr;
    Ray ray;
    RaycastHit hit;
    // The test order matters: the ray is set only if MakeRay succeeds. A direction too short is
    // therefore a plain miss, not an error. The cast keeps all bits of the mask, so -1 becomes
    // 0xFFFFFFFF, with every layer bit set.
    if (!MakeRay(*origin, *direction, ray) || !RaycastClosestShape(ray, hit, (uint32_t)layermask, distance))
        return false;
    ToManaged(hit, *hitInfo);
    return true;
}

// For scripts that need only a yes or no. Any shape on the ray settles it, so the closest one need
// not be found and no hit is filled in or wrapped.
bool Physics_CUSTOM_INTERNAL_CALL_Internal_RaycastTest(const Vector3f* origin, const Vector3f* direction,
                                                       float distance, int layermask)
{
    Ray ray;
    return MakeRay(*origin, *direction, ray) && RaycastAnyShape(ray, (uint32_t)layermask, distance);
}

ScriptingArrayPtr Physics_CUSTOM_INTERNAL_CALL_RaycastAll(const Vector3f* origin, const Vector3f* direction,
                                                          float distance, int layermask)
{
    Ray ray;
    // A refused direction gives an empty array, the same answer as a ray that strikes nothing.
    if (!MakeRay(*origin, *direction, ray))
        return RaycastHitsToScriptArray({});
    return RaycastHitsToScriptArray(RaycastAllShapes(ray, (uint32_t)layermask, distance));
}

// A destroyed body raises before *value is written, so the caller's vector is never half filled.
void Rigidbody_CUSTOM_INTERNAL_get_velocity(ScriptingObjectPtr self, Vector3f* value)
{
    *value = GetNativeObjectFromWrapper<Rigidbody>(self)->GetVelocity();
}

void Rigidbody_CUSTOM_INTERNAL_set_velocity(ScriptingObjectPtr self, const Vector3f* value)
{
    GetNativeObjectFromWrapper<Rigidbody>(self)->SetVelocity(*value);
}

void Rigidbody_CUSTOM_INTERNAL_CALL_AddForce(ScriptingObjectPtr self, const Vector3f* force, int mode)
{
    // The mode is handed on unchecked as the integer value of the managed enum, so the two
    // numberings have to agree.
    GetNativeObjectFromWrapper<Rigidbody>(self)->AddForce(*force, mode);
}

void Rigidbody_CUSTOM_INTERNAL_CALL_AddTorque(ScriptingObjectPtr self, const Vector3f* torque, int mode)
{
    GetNativeObjectFromWrapper<Rigidbody>(self)->AddTorque(*torque, mode);
}

void Rigidbody_CUSTOM_INTERNAL_set_centerOfMass(ScriptingObjectPtr self, const Vector3f* value)
{
    // The vector is passed on unchanged; whatever frame it is measured in is settled by Rigidbody,
    // not here.
    GetNativeObjectFromWrapper<Rigidbody>(self)->SetCenterOfMass(*value);
}

ScriptingObjectPtr Collider_CUSTOM_get_attachedRigidbody(ScriptingObjectPtr self)
{
    // Having no rigidbody is normal for a collider and gives null; a destroyed collider raises
    // instead.
    Rigidbody* body = GetNativeObjectFromWrapper<Collider>(self)->GetRigidbody();
    return body != nullptr ? GetOrCreateScriptingWrapper(body) : nullptr;
}

void Collider_CUSTOM_set_sharedMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material)
{
    Collider* collider = GetNativeObjectFromWrapper<Collider>(self);
    PPtr<PhysicMaterial> reference;
    // The reference is built from the instance ID alone, so the material is not unwrapped with the
    // raising form and no native pointer is needed. The collider itself was unwrapped first and
    // does raise if it is gone.
    reference.SetInstanceID(ScriptingObjectToInstanceID(material));
    collider->SetMaterial(reference);
}

void Collider_CUSTOM_INTERNAL_get_bounds(ScriptingObjectPtr self, ManagedBounds* value)
{
    // The bounds are fetched once into a local, so centre and extents come from the same query.
    const ColliderBounds bounds = GetNativeObjectFromWrapper<Collider>(self)->GetBounds();
    value->center = bounds.center;
    value->extents = bounds.extents;
}

// Tests this one collider only. The script's ray is used as the engine's Ray directly, without
// MakeRay, so its direction is neither measured nor normalised here.
bool Collider_CUSTOM_INTERNAL_CALL_Internal_Raycast(ScriptingObjectPtr col, const Ray* ray,
                                                    ManagedRaycastHit* hitInfo, float distance)
{
    // Done even before the collider is unwrapped, so neither a miss nor an exception leaves an old
    // collider in the result.
    hitInfo->collider = nullptr;
    Collider* collider = GetNativeObjectFromWrapper<Collider>(col);
    RaycastHit hit;
    if (!collider->Raycast(*ray, hit, distance))
        return false;
    // The raw copy puts the native pointer into the collider slot; the next line must replace it
    // before the hit goes back.
    std::memcpy(hitInfo, &hit, sizeof(RaycastHit));
    // Only this collider can have been struck, so the script object passed in is the answer and no
    // wrapper has to be looked up.
    hitInfo->collider = col;
    return true;
}

void BoxCollider_CUSTOM_INTERNAL_get_center(ScriptingObjectPtr self, Vector3f* value)
{
    *value = GetNativeObjectFromWrapper<BoxCollider>(self)->GetCenter();
}

void BoxCollider_CUSTOM_INTERNAL_set_center(ScriptingObjectPtr self, const Vector3f* value)
{
    // The unwrap is the only check made here; the vector goes to the collider as given.
    GetNativeObjectFromWrapper<BoxCollider>(self)->SetCenter(*value);
}

void BoxCollider_CUSTOM_INTERNAL_get_size(ScriptingObjectPtr self, Vector3f* value)
{
    *value = GetNativeObjectFromWrapper<BoxCollider>(self)->GetSize();
}

void BoxCollider_CUSTOM_INTERNAL_set_size(ScriptingObjectPtr self, const Vector3f* value)
{
    // Negative or zero components are not filtered at this level.
    GetNativeObjectFromWrapper<BoxCollider>(self)->SetSize(*value);
}
ScriptingObjectPtr MeshCollider_CUSTOM_get_sharedMesh(ScriptingObjectPtr self)
{
    Mesh* mesh = GetNativeObjectFromWrapper<MeshCollider>(self)->GetSharedMesh();
    // A collider with no mesh assigned answers null, and no wrapper is requested for it.
    return mesh != nullptr ? GetOrCreateScriptingWrapper(mesh) : nullptr;
}

void MeshCollider_CUSTOM_set_sharedMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    MeshCollider* collider = GetNativeObjectFromWrapper<MeshCollider>(self);
    PPtr<Mesh> reference;
    // As with the shared material, only the instance ID is stored in the reference, so this setter
    // does not itself need the native Mesh.
    reference.SetInstanceID(ScriptingObjectToInstanceID(mesh));
    collider->SetSharedMesh(reference);
}

void MeshCollider_CUSTOM_set_convex(ScriptingObjectPtr self, int32_t value)
{
    // The managed bool arrives as a 32-bit integer and is turned into a C++ bool here, as for the
    // smooth sphere setting below.
    GetNativeObjectFromWrapper<MeshCollider>(self)->SetConvex(ScriptingBoolToBool(value));
}

void MeshCollider_CUSTOM_set_smoothSphereCollisions(ScriptingObjectPtr self, int32_t value)
{
    GetNativeObjectFromWrapper<MeshCollider>(self)->SetSmoothSphereCollisions(ScriptingBoolToBool(value));
}

void TerrainCollider_CUSTOM_set_terrainData(ScriptingObjectPtr self, ScriptingObjectPtr terrainData)
{
    TerrainCollider* collider = GetNativeObjectFromWrapper<TerrainCollider>(self);
    PPtr<TerrainData> reference;
    // The terrain data is also handed over by instance ID; only a missing collider raises in this
    // setter.
    reference.SetInstanceID(ScriptingObjectToInstanceID(terrainData));
    collider->SetTerrainData(reference);
}
} // namespace

// Every handler above needs its entry here. The first name is the one the managed declaration
// resolves to, so the two sides must be renamed together.
VELMO_INTERNAL_CALL_REGISTRATION(Physics_INTERNAL_CALL_Internal_Raycast,
                                 Physics_CUSTOM_INTERNAL_CALL_Internal_Raycast)
VELMO_INTERNAL_CALL_REGISTRATION(Physics_INTERNAL_CALL_Internal_RaycastTest,
                                 Physics_CUSTOM_INTERNAL_CALL_Internal_RaycastTest)
VELMO_INTERNAL_CALL_REGISTRATION(Physics_INTERNAL_CALL_RaycastAll, Physics_CUSTOM_INTERNAL_CALL_RaycastAll)
VELMO_INTERNAL_CALL_REGISTRATION(Rigidbody_INTERNAL_get_velocity, Rigidbody_CUSTOM_INTERNAL_get_velocity)
VELMO_INTERNAL_CALL_REGISTRATION(Rigidbody_INTERNAL_set_velocity, Rigidbody_CUSTOM_INTERNAL_set_velocity)
VELMO_INTERNAL_CALL_REGISTRATION(Rigidbody_INTERNAL_CALL_AddForce, Rigidbody_CUSTOM_INTERNAL_CALL_AddForce)
VELMO_INTERNAL_CALL_REGISTRATION(Rigidbody_INTERNAL_CALL_AddTorque, Rigidbody_CUSTOM_INTERNAL_CALL_AddTorque)
VELMO_INTERNAL_CALL_REGISTRATION(Rigidbody_INTERNAL_set_centerOfMass,
                                 Rigidbody_CUSTOM_INTERNAL_set_centerOfMass)
VELMO_INTERNAL_CALL_REGISTRATION(Collider_get_attachedRigidbody, Collider_CUSTOM_get_attachedRigidbody)
VELMO_INTERNAL_CALL_REGISTRATION(Collider_set_sharedMaterial, Collider_CUSTOM_set_sharedMaterial)
VELMO_INTERNAL_CALL_REGISTRATION(Collider_INTERNAL_get_bounds, Collider_CUSTOM_INTERNAL_get_bounds)
VELMO_INTERNAL_CALL_REGISTRATION(Collider_INTERNAL_CALL_Internal_Raycast,
                                 Collider_CUSTOM_INTERNAL_CALL_Internal_Raycast)
VELMO_INTERNAL_CALL_REGISTRATION(BoxCollider_INTERNAL_get_center, BoxCollider_CUSTOM_INTERNAL_get_center)
VELMO_INTERNAL_CALL_REGISTRATION(BoxCollider_INTERNAL_set_center, BoxCollider_CUSTOM_INTERNAL_set_center)
VELMO_INTERNAL_CALL_REGISTRATION(BoxCollider_INTERNAL_get_size, BoxCollider_CUSTOM_INTERNAL_get_size)
VELMO_INTERNAL_CALL_REGISTRATION(BoxCollider_INTERNAL_set_size, BoxCollider_CUSTOM_INTERNAL_set_size)
VELMO_INTERNAL_CALL_REGISTRATION(MeshCollider_get_sharedMesh, MeshCollider_CUSTOM_get_sharedMesh)
VELMO_INTERNAL_CALL_REGISTRATION(MeshCollider_set_sharedMesh, MeshCollider_CUSTOM_set_sharedMesh)
VELMO_INTERNAL_CALL_REGISTRATION(MeshCollider_set_convex, MeshCollider_CUSTOM_set_convex)
VELMO_INTERNAL_CALL_REGISTRATION(MeshCollider_set_smoothSphereCollisions,
                                 MeshCollider_CUSTOM_set_smoothSphereCollisions)
VELMO_INTERNAL_CALL_REGISTRATION(TerrainCollider_set_terrainData, TerrainCollider_CUSTOM_set_terrainData)
