// The internal calls of VelmoEngine.Physics2D, Rigidbody2D, Collider2D,
// BoxCollider2D, EdgeCollider2D and PolygonCollider2D.
#include "Runtime/Core/Logging.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <cstddef>
#include <type_traits>
#include <vector>

namespace
{
// VelmoEngine.RaycastHit2D as the managed side lays it out.
struct ManagedRaycastHit2D
{
    // The order and sizes of these fields are a contract with the managed struct. With 8-byte
    // vectors and 4-byte floats, the three vectors fill bytes 0 to 23, distance sits at 24,
    // fraction at 28 and collider at 32.
    Vector2f centroid;
    Vector2f point;
    Vector2f normal;
    float distance;
    float fraction;
    // The one field whose type differs from the engine's record: a script object here, a native
    // collider there. That is why a record cannot simply be handed to a script.
    ScriptingObjectPtr collider;
};
// A field added or resized ahead of collider in just one of the structs stops the build here.
// Swapping two fields of equal size keeps the offset, so their order has to be kept by hand.
static_assert(offsetof(ManagedRaycastHit2D, collider) == offsetof(RaycastHit2DRecord, collider),
              "the managed hit and the engine's hit share their layout");

// VelmoEngine.Ray: origin, then direction.
struct ManagedRay
{
    // Scripts pass this struct by address, so origin has to stay ahead of direction for the query
    // below to read the right vectors.
    Vector3f origin;
    Vector3f direction;
};

// Expects a record that a query has filled in, since the collider is wrapped without a null check.
// The callers therefore pass only records that lie within the count of hits they got back.
void ToManaged(const RaycastHit2DRecord& hit, ManagedRaycastHit2D& out)
{
    out.centroid = hit.centroid;
    out.point = hit.point;
    out.normal = hit.normal;
    out.distance = hit.distance;
    out.fraction = hit.fraction;
    out.collider = GetOrCreateScriptingWrapper(hit.collider);
}

// Gives the element type for arrays of hits. The managed struct's size has to equal
// sizeof(ManagedRaycastHit2D), because that is the stride used to address the elements.
ScriptingClassPtr HitClass()
{
    return ScriptingClassFromName("VelmoEngine.dll", "VelmoEngine", "RaycastHit2D");
}

// Writes the hit only when something was struck. On a miss, or without a physics manager, *hit
// keeps what the caller put there, so the managed side has to pass in a cleared struct to
// recognise a miss.
void Physics2D_CUSTOM_INTERNAL_CALL_Internal_Raycast(const Vector2f* origin, const Vector2f* direction,
                                                     float distance, int layerMask, float minDepth,
                                                     float maxDepth, ManagedRaycastHit2D* hit)
{
    Physics2DManager* manager = GetPhysics2DManager();
    RaycastHit2DRecord found;
    // The null test comes first, so the manager is not used when there is none. The buffer is one
    // record long, which is why the capacity passed is 1 and a result of 1 means a hit.
    if (manager != nullptr &&
        manager->Raycast(*origin, *direction, layerMask, &found, 1, distance, minDepth, maxDepth) == 1)
        ToManaged(found, *hit);
}

// Returns an array in every case: without a manager or without hits it has length 0, so a script
// can loop over it without a null test.
ScriptingArrayPtr Physics2D_CUSTOM_INTERNAL_CALL_RaycastAll(const Vector2f* origin, const Vector2f* direction,
                                                            float distance, int layerMask, float minDepth,
                                                            float maxDepth)
{
    std::vector<RaycastHit2DRecord> hits;
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->RaycastAll(*origin, *direction, layerMask, hits, distance, minDepth, maxDepth);
    // The hits are gathered natively first because a script array's length is fixed when it is
    // created, and the number of hits is known only after the query.
    ScriptingArrayPtr array = ScriptingArrayNew(HitClass(), (int)hits.size());
    // Each element is written in place through its address, so the hit structs are not boxed one
    // by one.
    for (size_t i = 0; i < hits.size(); i++)
        ToManaged(hits[i], *static_cast<ManagedRaycastHit2D*>(ScriptingArrayElementAddress(
                               array, (int)i, (int)sizeof(ManagedRaycastHit2D))));
    return array;
}

// Fills an array owned by the caller and returns how many elements are valid. With an array of 8
// and 3 hits, elements 0 to 2 are written, 3 is returned, and elements 3 to 7 keep their old
// contents, so the caller must stop at the returned count.
int Physics2D_CUSTOM_INTERNAL_CALL_GetRayIntersectionNonAlloc(const ManagedRay* ray,
                                                              ScriptingArrayPtr results, float distance,
                                                              int layerMask)
{
    Physics2DManager* manager = GetPhysics2DManager();
    // A null array is treated as one of length 0, and both end in a result of 0 without a query.
    const int capacity = results != nullptr ? ScriptingArrayLength(results) : 0;
    if (manager == nullptr || capacity <= 0)
        return 0;
    // The query writes engine records holding native colliders, which must not land in the
    // script's array as they are. This scratch buffer has one slot for each element of the array
    // and takes them first.
    std::vector<RaycastHit2DRecord> found((size_t)capacity);
    // Passing the capacity bounds the count. The loop below relies on that, as it indexes both the
    // scratch buffer and the script array with it.
    const int count =
        manager->GetRayIntersection(ray->origin, ray->direction, layerMask, found.data(), capacity, distance);
    for (int i = 0; i < count; i++)
        ToManaged(found[(size_t)i], *static_cast<ManagedRaycastHit2D*>(ScriptingArrayElementAddress(
                                        results, i, (int)sizeof(ManagedRaycastHit2D))));
    return count;
}

// Null is the answer both when no collider covers the point and when there is no physics manager;
// the script cannot tell the two apart.
ScriptingObjectPtr Physics2D_CUSTOM_INTERNAL_CALL_OverlapPoint(const Vector2f* point, int layerMask,
                                                               float minDepth, float maxDepth)
{
    Physics2DManager* manager = GetPhysics2DManager();
    if (manager == nullptr)
        return nullptr;
    Collider2D* collider = manager->OverlapPoint(*point, layerMask, minDepth, maxDepth);
    return collider != nullptr ? GetOrCreateScriptingWrapper(collider) : nullptr;
}

// A destroyed body raises before the force is read. The mode goes on as a plain integer and is not
// checked against the managed enum here.
void Rigidbody2D_CUSTOM_INTERNAL_CALL_AddForce(ScriptingObjectPtr self, const Vector2f* force, int mode)
{
    GetNativeObjectFromWrapper<Rigidbody2D>(self)->AddForce(*force, mode);
}

void Rigidbody2D_CUSTOM_AddTorque(ScriptingObjectPtr self, float torque, int mode)
{
    GetNativeObjectFromWrapper<Rigidbody2D>(self)->AddTorque(torque, mode);
}

ScriptingObjectPtr Collider2D_CUSTOM_get_attachedRigidbody(ScriptingObjectPtr self)
{
    // A collider without a rigidbody is an ordinary case and gives null; only a missing collider
    // raises.
    Rigidbody2D* rigidbody = GetNativeObjectFromWrapper<Collider2D>(self)->GetAttachedRigidbody();
    return rigidbody != nullptr ? GetOrCreateScriptingWrapper(rigidbody) : nullptr;
}

void Collider2D_CUSTOM_set_sharedMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material)
{
    // The two arguments are unwrapped differently on purpose: a missing collider has to raise,
    // while a missing material is a valid value.
    Collider2D* collider = GetNativeObjectFromWrapper<Collider2D>(self);
    PhysicsMaterial2D* native = TryGetNativeObjectFromWrapper<PhysicsMaterial2D>(material);
    // A null or destroyed material becomes an empty reference, so assigning null clears the
    // collider's own material.
    collider->SetMaterial(native != nullptr ? PPtr<PhysicsMaterial2D>(native) : PPtr<PhysicsMaterial2D>());
}

// The result goes out through the pointer. If the collider is gone, the unwrap raises before the
// assignment and *value stays unchanged.
void BoxCollider2D_CUSTOM_INTERNAL_get_center(ScriptingObjectPtr self, Vector2f* value)
{
    *value = GetNativeObjectFromWrapper<BoxCollider2D>(self)->GetCenter();
}

void BoxCollider2D_CUSTOM_INTERNAL_set_center(ScriptingObjectPtr self, const Vector2f* value)
{
    GetNativeObjectFromWrapper<BoxCollider2D>(self)->SetCenter(*value);
}

void BoxCollider2D_CUSTOM_INTERNAL_get_size(ScriptingObjectPtr self, Vector2f* value)
{
    *value = GetNativeObjectFromWrapper<BoxCollider2D>(self)->GetSize();
}

void BoxCollider2D_CUSTOM_INTERNAL_set_size(ScriptingObjectPtr self, const Vector2f* value)
{
    // The size is passed on as given; no sign or minimum is checked at this level.
    GetNativeObjectFromWrapper<BoxCollider2D>(self)->SetSize(*value);
}

// Gives a view of the script array's elements, not a copy. The pointer is meant for the call in
// progress only, and it relies on the managed Vector2 having the layout of Vector2f. A null or
// empty array gives a null pointer with count 0.
const Vector2f* PointsOf(ScriptingArrayPtr points, int& count)
{
    count = points != nullptr ? ScriptingArrayLength(points) : 0;
    // Element 0 is addressed only if it exists; asking for it in an empty array would be out of
    // range.
    return count > 0
               ? static_cast<const Vector2f*>(ScriptingArrayElementAddress(points, 0, (int)sizeof(Vector2f)))
               : nullptr;
}

void EdgeCollider2D_CUSTOM_set_points(ScriptingObjectPtr self, ScriptingArrayPtr points)
{
    EdgeCollider2D* edge = GetNativeObjectFromWrapper<EdgeCollider2D>(self);
    int count = 0;
    const Vector2f* data = PointsOf(points, count);
    // Points that the collider refuses are reported as a logged error carrying the collider's
    // instance ID, and the script runs on without an exception. A null array gets here as a null
    // pointer with count 0, and SetPoints decides on it.
    if (!edge->SetPoints(data, (size_t)count))
        ErrorStringObject("Invalid points assigned to 2D edge collider.", edge->GetInstanceID());
}

void PolygonCollider2D_CUSTOM_set_points(ScriptingObjectPtr self, ScriptingArrayPtr points)
{
    PolygonCollider2D* polygon = GetNativeObjectFromWrapper<PolygonCollider2D>(self);
    int count = 0;
    const Vector2f* data = PointsOf(points, count);
    // The points go over as one flat list. Null and empty arrays look the same here, a null
    // pointer with count 0.
    polygon->SetPoints(data, (size_t)count);
}
} // namespace

// The managed side finds the handlers by these names, so renaming one takes a matching change in
// the script declarations.
VELMO_INTERNAL_CALL_REGISTRATION(Physics2D_INTERNAL_CALL_Internal_Raycast,
                                 Physics2D_CUSTOM_INTERNAL_CALL_Internal_Raycast)
VELMO_INTERNAL_CALL_REGISTRATION(Physics2D_INTERNAL_CALL_RaycastAll,
                                 Physics2D_CUSTOM_INTERNAL_CALL_RaycastAll)
VELMO_INTERNAL_CALL_REGISTRATION(Physics2D_INTERNAL_CALL_GetRayIntersectionNonAlloc,
                                 Physics2D_CUSTOM_INTERNAL_CALL_GetRayIntersectionNonAlloc)
VELMO_INTERNAL_CALL_REGISTRATION(Physics2D_INTERNAL_CALL_OverlapPoint,
                                 Physics2D_CUSTOM_INTERNAL_CALL_OverlapPoint)
VELMO_INTERNAL_CALL_REGISTRATION(Rigidbody2D_INTERNAL_CALL_AddForce,
                                 Rigidbody2D_CUSTOM_INTERNAL_CALL_AddForce)
VELMO_INTERNAL_CALL_REGISTRATION(Rigidbody2D_AddTorque, Rigidbody2D_CUSTOM_AddTorque)
VELMO_INTERNAL_CALL_REGISTRATION(Collider2D_get_attachedRigidbody, Collider2D_CUSTOM_get_attachedRigidbody)
VELMO_INTERNAL_CALL_REGISTRATION(Collider2D_set_sharedMaterial, Collider2D_CUSTOM_set_sharedMaterial)
VELMO_INTERNAL_CALL_REGISTRATION(BoxCollider2D_INTERNAL_get_center, BoxCollider2D_CUSTOM_INTERNAL_get_center)
VELMO_INTERNAL_CALL_REGISTRATION(BoxCollider2D_INTERNAL_set_center, BoxCollider2D_CUSTOM_INTERNAL_set_center)
VELMO_INTERNAL_CALL_REGISTRATION(BoxCollider2D_INTERNAL_get_size, BoxCollider2D_CUSTOM_INTERNAL_get_size)
VELMO_INTERNAL_CALL_REGISTRATION(BoxCollider2D_INTERNAL_set_size, BoxCollider2D_CUSTOM_INTERNAL_set_size)
VELMO_INTERNAL_CALL_REGISTRATION(EdgeCollider2D_set_points, EdgeCollider2D_CUSTOM_set_points)
VELMO_INTERNAL_CALL_REGISTRATION(PolygonCollider2D_set_points, PolygonCollider2D_CUSTOM_set_points)
