/*
 * Registers Transform, its child enumerator and the Space enum, and connects their methods to the
 * engine, which holds the actual position, rotation, scale and hierarchy. Vectors, quaternions and
 * matrices pass by reference through INTERNAL_ methods, with public by-value methods wrapped
 * around them. A few operations add logic of their own: Rotate converts axis and unit, set_parent
 * warns for RectTransform, and the enumerator walks the children by index. The enumerator keeps
 * only its transform and an index, and goes back to get_childCount and GetChild for everything
 * else.
 */
#include "Managed/VelmoEngine/Transform.h"

#include "Managed/VelmoEngine/ScriptAttributes.h"
#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::Matrix4x4;
using VelmoEngine::Quaternion;
using VelmoEngine::Transform;
using VelmoEngine::Vector3;
using VelmoEngine::WrapperlessIcall;

namespace
{
// A named array because its address is used as a template argument below, where C++ doesn't accept
// a string literal.
constexpr char kSpaceSelfText[] = "Space.Self";
} // namespace

// Must keep the same names and numbers as the C++ enum in the header.
NABRIX_DEFINE_ENUM(VelmoEngine::Space, "VelmoEngine", "VelmoEngine", "Space")
{
    b.Value("World", 0);
    b.Value("Self", 1);
}

NABRIX_DEFINE_CLASS(Transform::Enumerator, System::Object, "VelmoEngine", "VelmoEngine",
                    "Transform/Enumerator")
{
    using E = Transform::Enumerator;
    // Methods that implement an interface have to be virtual in the managed type system; final
    // keeps them from being overridden.
    constexpr uint16_t kInterface =
        nabrix::kMethodAttrPublic | nabrix::kMethodAttrVirtual | nabrix::kMethodAttrFinal;
    // This registration is what makes the object an IEnumerator for managed code, because the C++
    // struct derives only from System::Object.
    b.Implements<System::Collections::IEnumerator>();
    b.Field<&E::outer>("outer", nabrix::kFieldAttrPrivate);
    b.Field<&E::currentIndex>("currentIndex", nabrix::kFieldAttrPrivate);
    b.Constructor<&E::Ctor>();
    b.Method<&E::MoveNext>("MoveNext", kInterface);
    b.Method<&E::get_Current>("get_Current", kInterface);
    b.Method<&E::Reset>("Reset", kInterface);
}

NABRIX_DEFINE_CLASS(Transform, VelmoEngine::Component, "VelmoEngine", "VelmoEngine", "Transform")
{
    using T = Transform;
    // Keeps the INTERNAL_ methods and similar helpers private to managed code, leaving the public
    // wrappers as the way in.
    constexpr uint16_t kInternal = nabrix::kMethodAttrPrivate | nabrix::kMethodAttrHideBySig;
    b.Implements<System::Collections::IEnumerable>();
// Each property registers four methods. For position these are get_position, set_position,
// INTERNAL_get_position and INTERNAL_set_position. Only the INTERNAL_ pair is marked
// WrapperlessIcall, since the public pair is ordinary code that calls it.
#define VELMO_TRANSFORM_PROPERTY_(Name)                                                                      \
    b.Method<&T::get_##Name>("get_" #Name);                                                                  \
    b.Method<&T::set_##Name>("set_" #Name);                                                                  \
    b.Method<&T::INTERNAL_get_##Name>("INTERNAL_get_" #Name, kInternal).Attribute<WrapperlessIcall>();       \
    b.Method<&T::INTERNAL_set_##Name>("INTERNAL_set_" #Name, kInternal).Attribute<WrapperlessIcall>();
    VELMO_TRANSFORM_PROPERTY_(position)
    VELMO_TRANSFORM_PROPERTY_(localPosition)
    VELMO_TRANSFORM_PROPERTY_(rotation)
    VELMO_TRANSFORM_PROPERTY_(localRotation)
    VELMO_TRANSFORM_PROPERTY_(localEulerAngles)
    VELMO_TRANSFORM_PROPERTY_(localScale)
#undef VELMO_TRANSFORM_PROPERTY_
    b.Method<&T::get_eulerAngles>("get_eulerAngles");
    // World Euler angles have no INTERNAL_ pair: the header derives them from the world rotation,
    // in both directions.
    b.Method<&T::set_eulerAngles>("set_eulerAngles");
    b.Method<&T::get_right>("get_right");
    b.Method<&T::get_up>("get_up");
    b.Method<&T::get_forward>("get_forward");
    b.Method<&T::get_parent>("get_parent");
    b.Method<&T::set_parent>("set_parent");
    b.Method<&T::get_parentInternal>("get_parentInternal", kInternal).Attribute<WrapperlessIcall>();
    b.Method<&T::set_parentInternal>("set_parentInternal", kInternal).Attribute<WrapperlessIcall>();
    // The one-argument form is plain code that calls the other with worldPositionStays true, so
    // only the two-argument form is marked as an internal call. The casts pick the overload.
    b.Method<static_cast<void (T::*)(T*)>(&T::SetParent)>("SetParent");
    b.Method<static_cast<void (T::*)(T*, bool)>(&T::SetParent)>("SetParent").Attribute<WrapperlessIcall>();
    b.Method<&T::get_worldToLocalMatrix>("get_worldToLocalMatrix");
    b.Method<&T::INTERNAL_get_worldToLocalMatrix>("INTERNAL_get_worldToLocalMatrix", kInternal)
        .Attribute<WrapperlessIcall>();
    b.Method<&T::get_localToWorldMatrix>("get_localToWorldMatrix");
    b.Method<&T::INTERNAL_get_localToWorldMatrix>("INTERNAL_get_localToWorldMatrix", kInternal)
        .Attribute<WrapperlessIcall>();
    b.Method<&T::TransformDirection>("TransformDirection");
    b.Method<&T::INTERNAL_CALL_TransformDirection>("INTERNAL_CALL_TransformDirection", kInternal)
        .Attribute<WrapperlessIcall>();
    b.Method<&T::TransformPoint>("TransformPoint");
    b.Method<&T::INTERNAL_CALL_TransformPoint>("INTERNAL_CALL_TransformPoint", kInternal)
        .Attribute<WrapperlessIcall>();
    b.Method<&T::InverseTransformPoint>("InverseTransformPoint");
    b.Method<&T::INTERNAL_CALL_InverseTransformPoint>("INTERNAL_CALL_InverseTransformPoint", kInternal)
        .Attribute<WrapperlessIcall>();
    b.Method<static_cast<void (T::*)(Vector3, float)>(&T::Rotate)>("Rotate")
        .Attribute<VelmoEngine::Internal::ExcludeFromDocsAttribute>();
    // Parameter 2, counting from zero, is relativeTo, after axis and angle. The text documents its
    // default and has to agree with the two-argument Rotate, which passes Space::Self.
    b.Method<static_cast<void (T::*)(Vector3, float, VelmoEngine::Space)>(&T::Rotate)>("Rotate")
        .ParameterAttribute<VelmoEngine::Internal::DefaultValueAttribute>(
            2, &VelmoEngine::Internal::DefaultValue<kSpaceSelfText>);
    b.Method<&T::RotateAroundInternal>("RotateAroundInternal", kInternal);
    b.Method<&T::INTERNAL_CALL_RotateAroundInternal>("INTERNAL_CALL_RotateAroundInternal", kInternal)
        .Attribute<WrapperlessIcall>();
    b.Method<&T::get_childCount>("get_childCount").Attribute<WrapperlessIcall>();
    b.Method<&T::GetChild>("GetChild").Attribute<WrapperlessIcall>();
    b.Method<&T::SetAsFirstSibling>("SetAsFirstSibling").Attribute<WrapperlessIcall>();
    b.Method<&T::Find>("Find").Attribute<WrapperlessIcall>();
    // Virtual and final because it implements IEnumerable, which is what lets a script loop over a
    // transform with foreach.
    b.Method<&T::GetEnumerator>("GetEnumerator", nabrix::kMethodAttrPublic | nabrix::kMethodAttrVirtual |
                                                     nabrix::kMethodAttrFinal);
}

// ---- values by reference ----

#define VELMO_TRANSFORM_VALUE_CALLS_(Type, Name)                                                             \
    nabrix::ApiResult<Type> Transform::get_##Name()                                                          \
    {                                                                                                        \
        Type value{};                                                                                        \
        INTERNAL_get_##Name(value);                                                                          \
        return value;                                                                                        \
    }                                                                                                        \
    void Transform::INTERNAL_get_##Name(Type& value)                                                         \
    {                                                                                                        \
        static nabrix::InternalCall<void(Transform*, Type&)> icall(                                          \
            kInternalCallLookup_Transform_INTERNAL_get_##Name);                                              \
        icall(this, value);                                                                                  \
    }                                                                                                        \
    void Transform::INTERNAL_set_##Name(Type& value)                                                         \
    {                                                                                                        \
        static nabrix::InternalCall<void(Transform*, Type&)> icall(                                          \
            kInternalCallLookup_Transform_INTERNAL_set_##Name);                                              \
        icall(this, value);                                                                                  \
    }
// Each line defines the getter and both INTERNAL_ calls of one property; the public setter sits in
// the header. The getter makes a local value, lets the engine fill it through the reference and
// returns it. The Type given here must match the header's declaration. The setter passes a
// reference to its own by-value parameter, so the caller's variable is not exposed to the engine.
VELMO_TRANSFORM_VALUE_CALLS_(Vector3, position)
VELMO_TRANSFORM_VALUE_CALLS_(Vector3, localPosition)
VELMO_TRANSFORM_VALUE_CALLS_(Quaternion, rotation)
VELMO_TRANSFORM_VALUE_CALLS_(Quaternion, localRotation)
VELMO_TRANSFORM_VALUE_CALLS_(Vector3, localEulerAngles)
VELMO_TRANSFORM_VALUE_CALLS_(Vector3, localScale)
#undef VELMO_TRANSFORM_VALUE_CALLS_

Matrix4x4 Transform::get_worldToLocalMatrix()
{
    // The matrices follow the same fill-by-reference pattern but are spelled out, because the
    // property macro would also define a setter and the class declares none for them.
    Matrix4x4 value{};
    INTERNAL_get_worldToLocalMatrix(value);
    return value;
}

void Transform::INTERNAL_get_worldToLocalMatrix(Matrix4x4& value)
{
    static nabrix::InternalCall<void(Transform*, Matrix4x4&)> icall(
        kInternalCallLookup_Transform_INTERNAL_get_worldToLocalMatrix);
    icall(this, value);
}

Matrix4x4 Transform::get_localToWorldMatrix()
{
    // Filled by the engine through the reference below, so the result is a snapshot that doesn't
    // follow later moves of the transform.
    Matrix4x4 value{};
    INTERNAL_get_localToWorldMatrix(value);
    return value;
}

void Transform::INTERNAL_get_localToWorldMatrix(Matrix4x4& value)
{
    static nabrix::InternalCall<void(Transform*, Matrix4x4&)> icall(
        kInternalCallLookup_Transform_INTERNAL_get_localToWorldMatrix);
    icall(this, value);
}

// A static method that takes the transform as self. The input goes by reference, but the result
// comes back by value, unlike in the property getters.
Vector3 Transform::INTERNAL_CALL_TransformDirection(Transform* self, Vector3& direction)
{
    static nabrix::InternalCall<Vector3(Transform*, Vector3&)> icall(
        kInternalCallLookup_Transform_INTERNAL_CALL_TransformDirection);
    return icall(self, direction);
}

Vector3 Transform::INTERNAL_CALL_TransformPoint(Transform* self, Vector3& position)
{
    static nabrix::InternalCall<Vector3(Transform*, Vector3&)> icall(
        kInternalCallLookup_Transform_INTERNAL_CALL_TransformPoint);
    return icall(self, position);
}

Vector3 Transform::INTERNAL_CALL_InverseTransformPoint(Transform* self, Vector3& position)
{
    static nabrix::InternalCall<Vector3(Transform*, Vector3&)> icall(
        kInternalCallLookup_Transform_INTERNAL_CALL_InverseTransformPoint);
    return icall(self, position);
}

// Expects an axis in world space and an angle in radians, so callers with degrees or a local axis
// go through Rotate.
void Transform::INTERNAL_CALL_RotateAroundInternal(Transform* self, Vector3& axis, float angle)
{
    static nabrix::InternalCall<void(Transform*, Vector3&, float)> icall(
        kInternalCallLookup_Transform_INTERNAL_CALL_RotateAroundInternal);
    icall(self, axis, angle);
}

void Transform::Rotate(Vector3 axis, float angle, Space relativeTo)
{
    Vector3 worldAxis = axis;
    // The engine call below wants a world axis, so an axis in the transform's own space is turned
    // into world space first. Any value other than Self leaves the axis as given and so counts as
    // world.
    if (relativeTo == Space::Self)
        worldAxis = nabrix::Checked(get_transform())->TransformDirection(axis);
    // Degrees become radians by a factor of pi / 180: an angle of 90 is passed on as about 1.5708.
    RotateAroundInternal(worldAxis, angle * 0.017453292f);
}

// ---- hierarchy ----

nabrix::Ref<Transform> Transform::get_parentInternal()
{
    static nabrix::InternalCall<Transform*(Transform*)> icall(
        kInternalCallLookup_Transform_get_parentInternal);
    return icall(this);
}

void Transform::set_parentInternal(Transform* value)
{
    static nabrix::InternalCall<void(Transform*, Transform*)> icall(
        kInternalCallLookup_Transform_set_parentInternal);
    icall(this, value);
}

// Warns when the object is a RectTransform, then sets the parent in either case.
void Transform::set_parent(Transform* value)
{
    // What Debug.LogWarning(message, this) ends in: a warning in the central
    // log with this transform as its context.
    nabrix::Image* engine = nabrix::FindImage("VelmoEngine");
    // Looked up by name on each call. If the image or the class isn't found, the pointer stays
    // null and only the warning is skipped.
    nabrix::Class* rectTransform =
        engine != nullptr ? nabrix::ClassFromName(engine, "VelmoEngine", "RectTransform") : nullptr;
    // Tests klass, the object's runtime class, because the static type here is just Transform.
    if (rectTransform != nullptr && nabrix::IsSubclassOf(klass, rectTransform))
        LogMessage(
            "Parent of RectTransform is being set with parent property. Consider using the SetParent "
            "method instead, with the worldPositionStays argument set to false. This will retain local "
            "orientation and scale rather than world orientation and scale, which can prevent common UI "
            "scaling issues.",
            0, "", __LINE__, kLogModeWarning, GetInstanceID(), 0);
    // Outside the if, so the warning never blocks the change.
    set_parentInternal(value);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays)
{
    // A managed bool crosses into native code as a 32-bit integer.
    static nabrix::InternalCall<void(Transform*, Transform*, int32_t)> icall(
        kInternalCallLookup_Transform_SetParent);
    // The flag is turned into an explicit 1 or 0 to match the int32_t in the signature.
    icall(this, parent, worldPositionStays ? 1 : 0);
}

int32_t Transform::get_childCount()
{
    static nabrix::InternalCall<int32_t(Transform*)> icall(kInternalCallLookup_Transform_get_childCount);
    return icall(this);
}

nabrix::Ref<Transform> Transform::GetChild(int32_t index)
{
    // The index is passed on without a check here; the range error comes from the engine side.
    // With three children the valid indices are 0 to 2, and with none even 0 is out of range.
    static nabrix::InternalCall<Transform*(Transform*, int32_t)> icall(
        kInternalCallLookup_Transform_GetChild);
    return icall(this, index);
}

void Transform::SetAsFirstSibling()
{
    static nabrix::InternalCall<void(Transform*)> icall(kInternalCallLookup_Transform_SetAsFirstSibling);
    icall(this);
}

nabrix::Ref<Transform> Transform::Find(System::String* name)
{
    // The path is handed over whole and is not split or checked on this side.
    static nabrix::InternalCall<Transform*(Transform*, System::String*)> icall(
        kInternalCallLookup_Transform_Find);
    return icall(this, name);
}

nabrix::Ref<System::Collections::IEnumerator> Transform::GetEnumerator()
{
    // A reinterpret_cast is needed because the C++ Enumerator and IEnumerator are unrelated
    // structs; the link between them exists only in the managed registration. Each call creates a
    // fresh enumerator, so nested loops over one transform don't disturb each other.
    return reinterpret_cast<System::Collections::IEnumerator*>(nabrix::New<Enumerator>(this));
}

// ---- Enumerator ----

void Transform::Enumerator::Ctor(Transform* outer)
{
    // The parameter hides the field of the same name, hence this->. The reference also keeps the
    // transform's managed object reachable while the enumerator is in use.
    this->outer = outer;
    // One before the first child, since MoveNext advances before it tests.
    currentIndex = -1;
}

bool Transform::Enumerator::MoveNext()
{
    // With two children the index goes 0, 1, 2 and the results are true, true, false; with none
    // the first call already returns false. Detaching the current child moves the later ones down
    // by one, so the next step passes over the child that took its place. Loops that remove
    // children should count down by index instead.
    const int32_t childCount = outer->get_childCount();
    return ++currentIndex < childCount;
}

System::Object* Transform::Enumerator::get_Current()
{
    // Asks the engine again on each read. Before the first MoveNext the index is -1, and after the
    // last it equals the child count, so both cases raise GetChild's out-of-bounds error.
    return outer->GetChild(currentIndex);
}

void Transform::Enumerator::Reset()
{
    // The method exists because IEnumerator requires it, and it always throws. The index is left
    // as it was.
    nabrix::Throw<System::NotSupportedException>(
        nabrix::StringNewUtf8("Transform enumerators are not reset."));
}
