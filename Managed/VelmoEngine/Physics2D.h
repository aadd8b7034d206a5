/*
 * Gives C++ shapes to the managed 2D physics types, so engine code and the script runtime use the
 * same structs. NABRIX_CLASS_BODY in each struct pairs with a definition block in the .cpp, which
 * registers the members under their managed names. Hits and contacts are value types that carry a
 * collider reference; bodies and colliders are components whose state is reached through native
 * calls. A query yields a hit or a collider, and the collider leads on to its rigid body.
 */
#pragma once
// The 2D physics API: VelmoEngine.Physics2D (ray and point queries),
// RaycastHit2D, Collision2D and ContactPoint2D (the records scripts read),
// ForceMode2D, Rigidbody2D, PhysicsMaterial2D, Collider2D and the box,
// circle, edge and polygon colliders.
#include "Managed/VelmoEngine/Component.h"
#include "Managed/VelmoEngine/Geometry.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/Vectors.h"

namespace VelmoEngine
{
// Needed ahead of their definitions because RaycastHit2D names both in Ref members and return
// types.
struct Collider2D;
struct Rigidbody2D;

// The underlying type is fixed to int32_t, matching the integer that the native force and torque
// calls take.
enum class ForceMode2D : int32_t
{
    Force = 0,
    Impulse = 1,
};

// Native raycasts write this struct through a pointer, so the order and types of its fields are a
// contract with that code. Reordering them would compile and still put values in the wrong places.
struct RaycastHit2D
{
    NABRIX_CLASS_BODY(RaycastHit2D);
    Vector2 m_Centroid;
    Vector2 m_Point;
    Vector2 m_Normal;
    float m_Distance;
    float m_Fraction;
    nabrix::Ref<Collider2D> m_Collider;

    Vector2 get_point() { return m_Point; }
    Vector2 get_normal() { return m_Normal; }
    float get_fraction() { return m_Fraction; }
    nabrix::Ref<Collider2D> get_collider() { return m_Collider; }
    // The collider's rigid body, null without a collider.
    nabrix::Ref<Rigidbody2D> get_rigidbody();
    // The rigid body's transform, else the collider's, else null.
    nabrix::Ref<Transform> get_transform();
};

// Has only static functions and no fields, so a query depends on its arguments and the native
// physics state.
struct Physics2D : System::Object
{
    NABRIX_CLASS_BODY(Physics2D);
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask);
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask,
                                float minDepth, float maxDepth);
    // The hit comes back through the last parameter, which the caller must create first.
    static void Internal_Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask,
                                 float minDepth, float maxDepth, RaycastHit2D& raycastHit);
    static void INTERNAL_CALL_Internal_Raycast(Vector2& origin, Vector2& direction, float distance,
                                               int32_t layerMask, float minDepth, float maxDepth,
                                               RaycastHit2D& raycastHit);
    static nabrix::ArrayOf<RaycastHit2D>* RaycastAll(Vector2 origin, Vector2 direction, float distance,
                                                     int32_t layerMask);
    static nabrix::ArrayOf<RaycastHit2D>* INTERNAL_CALL_RaycastAll(Vector2& origin, Vector2& direction,
                                                                   float distance, int32_t layerMask,
                                                                   float minDepth, float maxDepth);
    // Takes a Ray from the geometry types instead of the Vector2 origin and direction of the other
    // ray queries.
    static int32_t GetRayIntersectionNonAlloc(Ray ray, nabrix::ArrayOf<RaycastHit2D>* results, float distance,
                                              int32_t layerMask);
    static int32_t INTERNAL_CALL_GetRayIntersectionNonAlloc(Ray& ray, nabrix::ArrayOf<RaycastHit2D>* results,
                                                            float distance, int32_t layerMask);
    static nabrix::Ref<Collider2D> OverlapPoint(Vector2 point, int32_t layerMask);
    static nabrix::Ref<Collider2D> INTERNAL_CALL_OverlapPoint(Vector2& point, int32_t layerMask,
                                                              float minDepth, float maxDepth);
};

struct PhysicsMaterial2D : Object
{
    NABRIX_CLASS_BODY(PhysicsMaterial2D);
};

// Keeps no C++ fields: each method passes the object itself to native code, which applies the
// change.
struct Rigidbody2D : Component
{
    NABRIX_CLASS_BODY(Rigidbody2D);
    void AddForce(Vector2 force);
    // A reference cannot bind to a temporary here, so callers need a named Vector2, as AddForce
    // has in its parameter.
    static void INTERNAL_CALL_AddForce(Rigidbody2D* self, Vector2& force, ForceMode2D mode);
    void AddTorque(float torque, ForceMode2D mode);
    void AddTorque(float torque);
};

// Common base of the shapes, so a hit or contact can hold one Ref type whichever shape was
// involved.
struct Collider2D : Behaviour
{
    NABRIX_CLASS_BODY(Collider2D);
    nabrix::Ref<Rigidbody2D> get_attachedRigidbody();
    void set_sharedMaterial(PhysicsMaterial2D* value);
};

// The public accessors use Vector2 by value; the INTERNAL_ ones take a reference that is read by
// the setters and filled by the getters.
struct BoxCollider2D : Collider2D
{
    NABRIX_CLASS_BODY(BoxCollider2D);
    Vector2 get_center();
    void set_center(Vector2 value);
    void INTERNAL_get_center(Vector2& value);
    void INTERNAL_set_center(Vector2& value);
    Vector2 get_size();
    void set_size(Vector2 value);
    void INTERNAL_get_size(Vector2& value);
    void INTERNAL_set_size(Vector2& value);
};

struct CircleCollider2D : Collider2D
{
    NABRIX_CLASS_BODY(CircleCollider2D);
};

struct EdgeCollider2D : Collider2D
{
    NABRIX_CLASS_BODY(EdgeCollider2D);
    void set_points(nabrix::ArrayOf<Vector2>* value);
};

struct PolygonCollider2D : Collider2D
{
    NABRIX_CLASS_BODY(PolygonCollider2D);
    void set_points(nabrix::ArrayOf<Vector2>* value);
};

// Names both colliders of the contact, whereas RaycastHit2D has only the one that was hit.
struct ContactPoint2D
{
    NABRIX_CLASS_BODY(ContactPoint2D);
    Vector2 m_Point;
    Vector2 m_Normal;
    nabrix::Ref<Collider2D> m_Collider;
    nabrix::Ref<Collider2D> m_OtherCollider;

    Vector2 get_point() { return m_Point; }
    Vector2 get_normal() { return m_Normal; }
    nabrix::Ref<Collider2D> get_collider() { return m_Collider; }
    nabrix::Ref<Collider2D> get_otherCollider() { return m_OtherCollider; }
};

// What a collision message's handler gets: the other party seen from the
// receiver; normals point from the other collider toward the receiver's.
struct Collision2D : System::Object
{
    NABRIX_CLASS_BODY(Collision2D);
    // May be null, as when the other collider has no body; get_transform and get_gameObject then
    // fall back to m_Collider.
    nabrix::Ref<Rigidbody2D> m_Rigidbody;
    nabrix::Ref<Collider2D> m_Collider;
    // The getter returns a reference to this same array, not a copy, so a change to its elements
    // shows for other holders of the collision.
    nabrix::Ref<nabrix::ArrayOf<ContactPoint2D>> m_Contacts;
    Vector2 m_RelativeVelocity;

    nabrix::Ref<Rigidbody2D> get_rigidbody() { return m_Rigidbody; }
    nabrix::Ref<Collider2D> get_collider() { return m_Collider; }
    nabrix::Ref<nabrix::ArrayOf<ContactPoint2D>> get_contacts() { return m_Contacts; }
    Vector2 get_relativeVelocity() { return m_RelativeVelocity; }
    nabrix::Ref<Transform> get_transform();
    nabrix::Ref<GameObject> get_gameObject();
};
} // namespace VelmoEngine
NABRIX_DECLARE_ENUM(VelmoEngine::ForceMode2D);
