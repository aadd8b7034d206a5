// The internal calls of VelmoEngine.Transform: each resolves the transform
// (a null or destroyed one raises NullReferenceException) and calls the
// transform's own operation. Values arrive as pointers to the managed
// copies, laid out as the native types.
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <type_traits>

static_assert(std::is_trivially_copyable_v<Vector3f> && sizeof(Vector3f) == 12);
static_assert(std::is_trivially_copyable_v<Quaternionf> && sizeof(Quaternionf) == 16);
static_assert(std::is_trivially_copyable_v<Matrix4x4f> && sizeof(Matrix4x4f) == 64);

namespace
{
Transform& Self(ScriptingObjectPtr self)
{
    return *GetNativeObjectFromWrapper<Transform>(self);
}

void Transform_CUSTOM_INTERNAL_get_position(ScriptingObjectPtr self, Vector3f* value)
{
    *value = Self(self).GetPosition();
}

void Transform_CUSTOM_INTERNAL_set_position(ScriptingObjectPtr self, const Vector3f* value)
{
    Self(self).SetPosition(*value);
}

void Transform_CUSTOM_INTERNAL_get_localPosition(ScriptingObjectPtr self, Vector3f* value)
{
    *value = Self(self).GetLocalPosition();
}

void Transform_CUSTOM_INTERNAL_set_localPosition(ScriptingObjectPtr self, const Vector3f* value)
{
    Self(self).SetLocalPosition(*value);
}

void Transform_CUSTOM_INTERNAL_get_rotation(ScriptingObjectPtr self, Quaternionf* value)
{
    *value = Self(self).GetRotation();
}

// Normalised like a local rotation after the conversion into the parent's space.
void Transform_CUSTOM_INTERNAL_set_rotation(ScriptingObjectPtr self, const Quaternionf* value)
{
    Self(self).SetRotationNormalized(*value);
}

void Transform_CUSTOM_INTERNAL_get_localRotation(ScriptingObjectPtr self, Quaternionf* value)
{
    *value = Self(self).GetLocalRotation();
}

void Transform_CUSTOM_INTERNAL_set_localRotation(ScriptingObjectPtr self, const Quaternionf* value)
{
    Self(self).SetLocalRotation(*value);
}

void Transform_CUSTOM_INTERNAL_get_localEulerAngles(ScriptingObjectPtr self, Vector3f* value)
{
    *value = Self(self).GetLocalEulerAngles();
}

void Transform_CUSTOM_INTERNAL_set_localEulerAngles(ScriptingObjectPtr self, const Vector3f* value)
{
    Self(self).SetLocalEulerAngles(*value);
}

void Transform_CUSTOM_INTERNAL_get_localScale(ScriptingObjectPtr self, Vector3f* value)
{
    *value = Self(self).GetLocalScale();
}

void Transform_CUSTOM_INTERNAL_set_localScale(ScriptingObjectPtr self, const Vector3f* value)
{
    Self(self).SetLocalScale(*value);
}

ScriptingObjectPtr Transform_CUSTOM_get_parentInternal(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingWrapper(Self(self).GetParent());
}

// A null or destroyed parent means the root. A refused change (a cycle, a
// parent being activated) is logged by the transform and changes nothing.
void Transform_CUSTOM_set_parentInternal(ScriptingObjectPtr self, ScriptingObjectPtr parent)
{
    Transform& transform = Self(self);
    transform.SetParent(TryGetNativeObjectFromWrapper<Transform>(parent), kWorldPositionStays);
}

void Transform_CUSTOM_SetParent(ScriptingObjectPtr self, ScriptingObjectPtr parent,
                                int32_t worldPositionStays)
{
    Transform& transform = Self(self);
    transform.SetParent(TryGetNativeObjectFromWrapper<Transform>(parent),
                        ScriptingBoolToBool(worldPositionStays) ? kWorldPositionStays : kLocalPositionStays);
}

void Transform_CUSTOM_INTERNAL_get_worldToLocalMatrix(ScriptingObjectPtr self, Matrix4x4f* value)
{
    *value = Self(self).GetWorldToLocalMatrix();
}

void Transform_CUSTOM_INTERNAL_get_localToWorldMatrix(ScriptingObjectPtr self, Matrix4x4f* value)
{
    *value = Self(self).GetCachedLocalToWorldMatrix();
}

Vector3f Transform_CUSTOM_INTERNAL_CALL_TransformDirection(ScriptingObjectPtr self, const Vector3f* direction)
{
    return Self(self).TransformDirection(*direction);
}

Vector3f Transform_CUSTOM_INTERNAL_CALL_TransformPoint(ScriptingObjectPtr self, const Vector3f* position)
{
    return Self(self).TransformPoint(*position);
}

Vector3f Transform_CUSTOM_INTERNAL_CALL_InverseTransformPoint(ScriptingObjectPtr self,
                                                              const Vector3f* position)
{
    return Self(self).InverseTransformPoint(*position);
}

void Transform_CUSTOM_INTERNAL_CALL_RotateAroundInternal(ScriptingObjectPtr self, const Vector3f* axis,
                                                         float angle)
{
    Self(self).RotateAroundInternal(*axis, angle);
}

int32_t Transform_CUSTOM_get_childCount(ScriptingObjectPtr self)
{
    return Self(self).GetChildrenCount();
}

ScriptingObjectPtr Transform_CUSTOM_GetChild(ScriptingObjectPtr self, int32_t index)
{
    Transform& transform = Self(self);
    if (index < 0 || index >= transform.GetChildrenCount())
        RaiseVelmoException("Transform child out of bounds");
    return GetOrCreateScriptingWrapper(transform.GetChild(index));
}

void Transform_CUSTOM_SetAsFirstSibling(ScriptingObjectPtr self)
{
    Self(self).SetAsFirstSibling();
}

ScriptingObjectPtr Transform_CUSTOM_Find(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    Transform& transform = Self(self);
    return GetOrCreateScriptingWrapper(transform.Find(ScriptingStringToUtf8(name).c_str()));
}
} // namespace

#define VELMO_TRANSFORM_REGISTRATION_(Name)                                                                  \
    VELMO_INTERNAL_CALL_REGISTRATION(Transform_##Name, Transform_CUSTOM_##Name)
VELMO_TRANSFORM_REGISTRATION_(INTERNAL_get_position)
VELMO_TRANSFORM_REGISTRATION_(INTERNAL_set_position)
VELMO_TRANSFORM_REGISTRATION_(INTERNAL_get_localPosition)
VELMO_TRANSFORM_REGISTRATION_(INTERNAL_set_localPosition)
VELMO_TRANSFORM_REGISTRATION_(INTERNAL_get_rotation)
VELMO_TRANSFORM_REGISTRATION_(INTERNAL_set_rotation)
VELMO_TRANSFORM_REGISTRATION_(INTERNAL_get_localRotation)
VELMO_TRANSFORM_REGISTRATION_(INTERNAL_set_localRotation)
VELMO_TRANSFORM_REGISTRATION_(INTERNAL_get_localEulerAngles)
VELMO_TRANSFORM_REGISTRATION_(INTERNAL_set_localEulerAngles)
VELMO_TRANSFORM_REGISTRATION_(INTERNAL_get_localScale)
VELMO_TRANSFORM_REGISTRATION_(INTERNAL_set_localScale)
VELMO_TRANSFORM_REGISTRATION_(get_parentInternal)
VELMO_TRANSFORM_REGISTRATION_(set_parentInternal)
VELMO_TRANSFORM_REGISTRATION_(SetParent)
VELMO_TRANSFORM_REGISTRATION_(INTERNAL_get_worldToLocalMatrix)
VELMO_TRANSFORM_REGISTRATION_(INTERNAL_get_localToWorldMatrix)
VELMO_TRANSFORM_REGISTRATION_(INTERNAL_CALL_TransformDirection)
VELMO_TRANSFORM_REGISTRATION_(INTERNAL_CALL_TransformPoint)
VELMO_TRANSFORM_REGISTRATION_(INTERNAL_CALL_InverseTransformPoint)
VELMO_TRANSFORM_REGISTRATION_(INTERNAL_CALL_RotateAroundInternal)
VELMO_TRANSFORM_REGISTRATION_(get_childCount)
VELMO_TRANSFORM_REGISTRATION_(GetChild)
VELMO_TRANSFORM_REGISTRATION_(SetAsFirstSibling)
VELMO_TRANSFORM_REGISTRATION_(Find)
#undef VELMO_TRANSFORM_REGISTRATION_
