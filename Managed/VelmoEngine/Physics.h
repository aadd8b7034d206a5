#pragma once
// The 3D physics classes scripts see: Physics (ray casts into the world),
// RaycastHit, ForceMode, Rigidbody, ConstantForce, PhysicMaterial, Collider
// and the box, sphere, capsule and mesh colliders (the wrapper classes of
// the native components), and Collision and ContactPoint, the records the 3D
// collision messages' handlers get.
#include "Managed/VelmoEngine/Component.h"
#include "Managed/VelmoEngine/Geometry.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/Vectors.h"

namespace VelmoEngine
{
struct Collider;
struct Mesh;
struct TerrainData;
struct Rigidbody;

enum class ForceMode : int32_t
{
    Force = 0,
    Impulse = 1,
    VelocityChange = 2,
    Acceleration = 5,
};

// One 3D hit; the native side writes it in place.
struct RaycastHit
{
    NABRIX_CLASS_BODY(RaycastHit);
    Vector3 m_Point;
    Vector3 m_Normal;
    int32_t m_FaceID;
    float m_Distance;
    Vector2 m_UV;
    nabrix::Ref<Collider> m_Collider;

    Vector3 get_point() { return m_Point; }
    Vector3 get_normal() { return m_Normal; }
    float get_distance() { return m_Distance; }
    nabrix::Ref<Collider> get_collider() { return m_Collider; }
    // The collider's body; null when the collider is null or destroyed.
    nabrix::Ref<Rigidbody> get_rigidbody();
};

// Ray casts into the 3D world. Defaults: the distance +infinity, the layer
// mask every layer but 2 (the one that ignores ray casts).
struct Physics : System::Object
{
    NABRIX_CLASS_BODY(Physics);
    static constexpr int32_t kDefaultRaycastLayers = -5;

    static bool Raycast(Vector3 origin, Vector3 direction, float distance, int32_t layerMask);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float distance,
                        int32_t layerMask);
    static bool Raycast(Ray ray);
    static bool Raycast(Ray ray, float distance);
    static bool Raycast(Ray ray, float distance, int32_t layerMask);
    static bool Raycast(Ray ray, RaycastHit& hitInfo, float distance, int32_t layerMask);
    static nabrix::ArrayOf<RaycastHit>* RaycastAll(Ray ray, float distance, int32_t layerMask);
    static nabrix::ArrayOf<RaycastHit>* RaycastAll(Vector3 origin, Vector3 direction, float distance,
                                                   int32_t layermask);
    static bool Internal_Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float distance,
                                 int32_t layermask);
    static bool Internal_RaycastTest(Vector3 origin, Vector3 direction, float distance, int32_t layermask);
    static bool INTERNAL_CALL_Internal_Raycast(Vector3& origin, Vector3& direction, RaycastHit& hitInfo,
                                               float distance, int32_t layermask);
    static bool INTERNAL_CALL_Internal_RaycastTest(Vector3& origin, Vector3& direction, float distance,
                                                   int32_t layermask);
    static nabrix::ArrayOf<RaycastHit>* INTERNAL_CALL_RaycastAll(Vector3& origin, Vector3& direction,
                                                                 float distance, int32_t layermask);
};

struct Rigidbody : Component
{
    NABRIX_CLASS_BODY(Rigidbody);
    Vector3 get_velocity();
    void set_velocity(Vector3 value);
    void INTERNAL_get_velocity(Vector3& value);
    void INTERNAL_set_velocity(Vector3& value);
    void set_centerOfMass(Vector3 value);
    void INTERNAL_set_centerOfMass(Vector3& value);
    void AddForce(Vector3 force, ForceMode mode);
    void AddForce(Vector3 force);
    static void INTERNAL_CALL_AddForce(Rigidbody* self, Vector3& force, ForceMode mode);
    void AddTorque(Vector3 torque, ForceMode mode);
    void AddTorque(Vector3 torque);
    static void INTERNAL_CALL_AddTorque(Rigidbody* self, Vector3& torque, ForceMode mode);
};

struct ConstantForce : Behaviour
{
    NABRIX_CLASS_BODY(ConstantForce);
};

struct PhysicMaterial : Object
{
    NABRIX_CLASS_BODY(PhysicMaterial);
};

struct Collider : Component
{
    NABRIX_CLASS_BODY(Collider);
    nabrix::Ref<Rigidbody> get_attachedRigidbody();
    void set_sharedMaterial(PhysicMaterial* value);
    Bounds get_bounds();
    void INTERNAL_get_bounds(Bounds& value);
    // This collider alone; on a hit hitInfo's collider is this one.
    bool Raycast(Ray ray, RaycastHit& hitInfo, float distance);
    static bool Internal_Raycast(Collider* col, Ray ray, RaycastHit& hitInfo, float distance);
    static bool INTERNAL_CALL_Internal_Raycast(Collider* col, Ray& ray, RaycastHit& hitInfo, float distance);
};

struct BoxCollider : Collider
{
    NABRIX_CLASS_BODY(BoxCollider);
    Vector3 get_center();
    void set_center(Vector3 value);
    void INTERNAL_get_center(Vector3& value);
    void INTERNAL_set_center(Vector3& value);
    Vector3 get_size();
    void set_size(Vector3 value);
    void INTERNAL_get_size(Vector3& value);
    void INTERNAL_set_size(Vector3& value);
};

struct MeshCollider : Collider
{
    NABRIX_CLASS_BODY(MeshCollider);
    nabrix::Ref<Mesh> get_sharedMesh();
    void set_sharedMesh(Mesh* value);
    void set_convex(bool value);
    void set_smoothSphereCollisions(bool value);
};

struct SphereCollider : Collider
{
    NABRIX_CLASS_BODY(SphereCollider);
};

struct CapsuleCollider : Collider
{
    NABRIX_CLASS_BODY(CapsuleCollider);
};

struct ContactPoint
{
    NABRIX_CLASS_BODY(ContactPoint);
    Vector3 m_Point;
    Vector3 m_Normal;
    nabrix::Ref<Collider> m_ThisCollider;
    nabrix::Ref<Collider> m_OtherCollider;

    Vector3 get_point() { return m_Point; }
    Vector3 get_normal() { return m_Normal; }
    nabrix::Ref<Collider> get_thisCollider() { return m_ThisCollider; }
    nabrix::Ref<Collider> get_otherCollider() { return m_OtherCollider; }
};

// The other party of a collision, seen from the receiver.
struct Collision : System::Object
{
    NABRIX_CLASS_BODY(Collision);
    Vector3 m_RelativeVelocity;
    nabrix::Ref<Rigidbody> m_Rigidbody;
    nabrix::Ref<Collider> m_Collider;
    nabrix::Ref<nabrix::ArrayOf<ContactPoint>> m_Contacts;

    Vector3 get_relativeVelocity() { return m_RelativeVelocity; }
    nabrix::Ref<Rigidbody> get_rigidbody() { return m_Rigidbody; }
    nabrix::Ref<Collider> get_collider() { return m_Collider; }
    nabrix::Ref<nabrix::ArrayOf<ContactPoint>> get_contacts() { return m_Contacts; }
    // The other body's, else the other collider's.
    nabrix::Ref<Transform> get_transform();
    nabrix::Ref<GameObject> get_gameObject();
};
// The joints and the character controller (wrapper classes; their settings
// are not reachable from scripts).
struct Joint : Component
{
    NABRIX_CLASS_BODY(Joint);
};

struct HingeJoint : Joint
{
    NABRIX_CLASS_BODY(HingeJoint);
};

struct SpringJoint : Joint
{
    NABRIX_CLASS_BODY(SpringJoint);
};

struct FixedJoint : Joint
{
    NABRIX_CLASS_BODY(FixedJoint);
};

struct CharacterJoint : Joint
{
    NABRIX_CLASS_BODY(CharacterJoint);
};

struct ConfigurableJoint : Joint
{
    NABRIX_CLASS_BODY(ConfigurableJoint);
};

struct CharacterController : Collider
{
    NABRIX_CLASS_BODY(CharacterController);
};

// The wheel collider (a wrapper class; its settings are not reachable from
// scripts) and the terrain collider.
struct WheelCollider : Collider
{
    NABRIX_CLASS_BODY(WheelCollider);
};

struct TerrainCollider : Collider
{
    NABRIX_CLASS_BODY(TerrainCollider);
    // Stores the terrain asset (null allowed) and rebuilds the height field.
    void set_terrainData(TerrainData* value);
};

// What a character controller's move touched ("OnControllerColliderHit").
struct ControllerColliderHit : System::Object
{
    NABRIX_CLASS_BODY(ControllerColliderHit);
    nabrix::Ref<CharacterController> m_Controller;
    nabrix::Ref<Collider> m_Collider;
    Vector3 m_Point;
    Vector3 m_Normal;
    Vector3 m_MoveDirection;
    float m_MoveLength = 0;
    int32_t m_Push = 0;

    nabrix::Ref<CharacterController> get_controller() { return m_Controller; }
    nabrix::Ref<Collider> get_collider() { return m_Collider; }
    Vector3 get_point() { return m_Point; }
    Vector3 get_normal() { return m_Normal; }
    Vector3 get_moveDirection() { return m_MoveDirection; }
    float get_moveLength() { return m_MoveLength; }
    // The touched collider's body, game object and Transform.
    nabrix::Ref<Rigidbody> get_rigidbody();
    nabrix::Ref<GameObject> get_gameObject();
    nabrix::Ref<Transform> get_transform();
};
} // namespace VelmoEngine
NABRIX_DECLARE_ENUM(VelmoEngine::ForceMode);
