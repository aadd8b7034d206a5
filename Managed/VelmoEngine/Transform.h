#pragma once
// VelmoEngine.Transform: position, rotation and scale of a game object
// relative to its parent, the parent and the ordered children. Values cross
// into native code by reference, so reading a vector allocates nothing.
#include "Managed/VelmoEngine/Component.h"
#include "Managed/VelmoEngine/Quaternion.h"
#include "Managed/VelmoEngine/Vectors.h"

namespace VelmoEngine
{
enum class Space : int32_t
{
    World = 0,
    Self = 1,
};
} // namespace VelmoEngine

NABRIX_DECLARE_ENUM(VelmoEngine::Space);

namespace VelmoEngine
{
struct Transform : Component
{
    NABRIX_CLASS_BODY(Transform);

    // Steps through a transform's children; it reads the child count on every
    // step, so children added or removed meanwhile change what follows.
    struct Enumerator : System::Object
    {
        NABRIX_CLASS_BODY(Enumerator);
        nabrix::Ref<Transform> outer;
        int32_t currentIndex;

        void Ctor(Transform* outer);
        bool MoveNext();
        System::Object* get_Current();
        // An enumeration is not restarted: a new enumerator is made for each.
        void Reset();
    };

    Vector3 get_position();
    void set_position(Vector3 value) { INTERNAL_set_position(value); }
    void INTERNAL_get_position(Vector3& value);
    void INTERNAL_set_position(Vector3& value);
    Vector3 get_localPosition();
    void set_localPosition(Vector3 value) { INTERNAL_set_localPosition(value); }
    void INTERNAL_get_localPosition(Vector3& value);
    void INTERNAL_set_localPosition(Vector3& value);
    Quaternion get_rotation();
    void set_rotation(Quaternion value) { INTERNAL_set_rotation(value); }
    void INTERNAL_get_rotation(Quaternion& value);
    void INTERNAL_set_rotation(Quaternion& value);
    Quaternion get_localRotation();
    void set_localRotation(Quaternion value) { INTERNAL_set_localRotation(value); }
    void INTERNAL_get_localRotation(Quaternion& value);
    void INTERNAL_set_localRotation(Quaternion& value);
    Vector3 get_eulerAngles() { return get_rotation().get_eulerAngles(); }
    void set_eulerAngles(Vector3 value) { set_rotation(Quaternion::Euler(value)); }
    Vector3 get_localEulerAngles();
    void set_localEulerAngles(Vector3 value) { INTERNAL_set_localEulerAngles(value); }
    void INTERNAL_get_localEulerAngles(Vector3& value);
    void INTERNAL_set_localEulerAngles(Vector3& value);
    Vector3 get_right() { return Quaternion::op_Multiply(get_rotation(), Vector3::get_right()); }
    Vector3 get_up() { return Quaternion::op_Multiply(get_rotation(), Vector3::get_up()); }
    Vector3 get_forward() { return Quaternion::op_Multiply(get_rotation(), Vector3::get_forward()); }
    Vector3 get_localScale();
    void set_localScale(Vector3 value) { INTERNAL_set_localScale(value); }
    void INTERNAL_get_localScale(Vector3& value);
    void INTERNAL_set_localScale(Vector3& value);

    nabrix::Ref<Transform> get_parent() { return get_parentInternal(); }
    // Keeps the world position, rotation and scale; a RectTransform warns
    // that SetParent(parent, false) suits it better.
    void set_parent(Transform* value);
    nabrix::Ref<Transform> get_parentInternal();
    void set_parentInternal(Transform* value);
    void SetParent(Transform* parent) { SetParent(parent, true); }
    // worldPositionStays false keeps the local values instead. A refused
    // change (a cycle) leaves the hierarchy as it is.
    void SetParent(Transform* parent, bool worldPositionStays);

    Matrix4x4 get_worldToLocalMatrix();
    void INTERNAL_get_worldToLocalMatrix(Matrix4x4& value);
    Matrix4x4 get_localToWorldMatrix();
    void INTERNAL_get_localToWorldMatrix(Matrix4x4& value);

    Vector3 TransformDirection(Vector3 direction)
    {
        return INTERNAL_CALL_TransformDirection(this, direction);
    }
    static Vector3 INTERNAL_CALL_TransformDirection(Transform* self, Vector3& direction);
    Vector3 TransformPoint(Vector3 position) { return INTERNAL_CALL_TransformPoint(this, position); }
    static Vector3 INTERNAL_CALL_TransformPoint(Transform* self, Vector3& position);
    Vector3 InverseTransformPoint(Vector3 position)
    {
        return INTERNAL_CALL_InverseTransformPoint(this, position);
    }
    static Vector3 INTERNAL_CALL_InverseTransformPoint(Transform* self, Vector3& position);

    // angle in degrees, about an axis of the transform's own space.
    void Rotate(Vector3 axis, float angle) { Rotate(axis, angle, Space::Self); }
    void Rotate(Vector3 axis, float angle, Space relativeTo);
    // angle in radians, about a world axis.
    void RotateAroundInternal(Vector3 axis, float angle)
    {
        INTERNAL_CALL_RotateAroundInternal(this, axis, angle);
    }
    static void INTERNAL_CALL_RotateAroundInternal(Transform* self, Vector3& axis, float angle);

    int32_t get_childCount();
    // Out of range raises VelmoException "Transform child out of bounds".
    nabrix::Ref<Transform> GetChild(int32_t index);
    void SetAsFirstSibling();
    // A descendant by "/"-separated path ("..": the parent, "": itself).
    nabrix::Ref<Transform> Find(System::String* name);
    nabrix::Ref<System::Collections::IEnumerator> GetEnumerator();
};
} // namespace VelmoEngine
