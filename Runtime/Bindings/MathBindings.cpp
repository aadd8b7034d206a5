// The internal calls of the managed value types (Vector3, Quaternion,
// Matrix4x4, Mathf, Bounds): adapters over the native math. Value arguments
// arrive as pointers to the caller's copies, laid out as the native types.
#include "Runtime/Math/Intersection.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Rotation.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

#include <cmath>
#include <cstdint>
#include <type_traits>

// The managed types are plain floats in the same order; returning them by
// value needs the same calling convention, so none may have a non-trivial copy.
static_assert(std::is_trivially_copyable_v<Vector3f> && sizeof(Vector3f) == 12);
// Four floats of 4 bytes. The size check catches an added or padded member, but not a changed
// order of x, y, z and w.
static_assert(std::is_trivially_copyable_v<Quaternionf> && sizeof(Quaternionf) == 16);
// Sixteen floats; 16 * 4 = 64.
static_assert(std::is_trivially_copyable_v<Matrix4x4f> && sizeof(Matrix4x4f) == 64);
// Six floats. AABB and Ray are only read through pointers in these calls, so for them the layout
// matters more than the way they are returned.
static_assert(std::is_trivially_copyable_v<AABB> && sizeof(AABB) == 24);
static_assert(std::is_trivially_copyable_v<Ray> && sizeof(Ray) == 24);

namespace
{
Vector3f Vector3_CUSTOM_INTERNAL_CALL_Slerp(const Vector3f* from, const Vector3f* to, float t)
{
    // Keeps t within 0..1, so the result does not run past either end: 1.5 becomes 1 and -0.25
    // becomes 0. A NaN fails both comparisons and is passed on unchanged.
    if (t < 0.0f)
        t = 0.0f;
    else if (t > 1.0f)
        t = 1.0f;
    return SlerpVector3(*from, *to, t);
}

// The conjugate, not divided by the squared length.
Quaternionf Quaternion_CUSTOM_INTERNAL_CALL_Inverse(const Quaternionf* rotation)
{
    // For a unit quaternion this is the exact inverse. For other lengths the product with the
    // input is the squared length: (0, 0, 0, 2) gives itself back, and the product is 4 instead of
    // 1.
    return Quaternionf(-rotation->x, -rotation->y, -rotation->z, rotation->w);
}

// Normalizes a local copy before the conversion, so the caller's quaternion need not have unit
// length and is not changed. (0, 0, 0, 2) has length 2 and converts as (0, 0, 0, 1).
Vector3f Quaternion_CUSTOM_INTERNAL_CALL_Internal_ToEulerRad(const Quaternionf* rotation)
{
    const Quaternionf& q = *rotation;
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // The identity stands in when the input is too short to divide by its length, such as the
    // all-zero quaternion.
    Quaternionf unit(0.0f, 0.0f, 0.0f, 1.0f);
    // Written as a negated less-than so that a NaN length takes the division and the NaN carries
    // on into the result; with >= it would silently become the identity.
    if (!(length < 1e-05f))
        unit = Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
    return QuaternionToEuler(unit);
}

Quaternionf Quaternion_CUSTOM_INTERNAL_CALL_Internal_FromEulerRad(const Vector3f* euler)
{
    return EulerToQuaternion(*euler);
}

// A singular matrix inverts to the zero matrix.
Matrix4x4f Matrix4x4_CUSTOM_INTERNAL_CALL_Inverse(const Matrix4x4f* m)
{
    Matrix4x4f result = *m;
    // Source and destination are the same local copy, so InvertGeneral has to cope with writing
    // over its own input. Its success flag is dropped here; a caller that must detect a singular
    // matrix uses the Invert call below.
    result.InvertGeneral(result);
    return result;
}

Matrix4x4f Matrix4x4_CUSTOM_INTERNAL_CALL_Transpose(const Matrix4x4f* m)
{
    // Transpose works in place, so it runs on a copy and the caller's matrix stays as it was.
    Matrix4x4f result = *m;
    result.Transpose();
    return result;
}

bool Matrix4x4_CUSTOM_INTERNAL_CALL_Invert(const Matrix4x4f* inMatrix, Matrix4x4f* dest)
{
    // Hands back the flag that the Inverse call drops, and writes the result straight into the
    // caller's matrix.
    return inMatrix->InvertGeneral(*dest);
}

bool Matrix4x4_CUSTOM_get_isIdentity(const Matrix4x4f* self)
{
    // Compares with a tolerance, so a matrix with slight rounding errors from earlier products can
    // still count as the identity.
    return self->IsIdentity(1e-05f);
}

Matrix4x4f Matrix4x4_CUSTOM_INTERNAL_CALL_TRS(const Vector3f* pos, const Quaternionf* q, const Vector3f* s)
{
    Matrix4x4f result;
    result.SetPositionRotationScale(*pos, *q, *s);
    return result;
}

Matrix4x4f Matrix4x4_CUSTOM_Ortho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    // The planes are not checked here: equal left and right, or equal near and far, reach SetOrtho
    // as given.
    Matrix4x4f result;
    result.SetOrtho(left, right, bottom, top, zNear, zFar);
    return result;
}

Matrix4x4f Matrix4x4_CUSTOM_Perspective(float fov, float aspect, float zNear, float zFar)
{
    Matrix4x4f result;
    result.SetPerspective(fov, aspect, zNear, zFar);
    return result;
}

// The smallest power of two not below value, in 32-bit unsigned arithmetic:
// 0 and negative values give 0, values past 2^30 give 2^31 read as signed.
int32_t Mathf_CUSTOM_NextPowerOfTwo(int32_t value)
{
    // Subtracting 1 first keeps exact powers of two as they are: 8 becomes 7 and ends as 8 again,
    // not 16. For 0 the unsigned subtraction wraps to all ones.
    uint32_t v = (uint32_t)value - 1u;
    // The five shifts copy the highest set bit into every lower position. For 5, v is 4 (binary
    // 100), which fills to 7 (binary 111).
    v |= v >> 16;
    v |= v >> 8;
    v |= v >> 4;
    v |= v >> 2;
    v |= v >> 1;
    // All ones plus 1 is the next power of two: 7 + 1 = 8. When all 32 bits are set, as for 0 or
    // -5, the sum wraps to 0. For 2^30 + 1 it is 2^31, which reads as -2147483648.
    return (int32_t)(v + 1u);
}

bool Bounds_CUSTOM_INTERNAL_CALL_Internal_Contains(const AABB* m, const Vector3f* point)
{
    return AABBContainsPoint(*m, *point);
}

float Bounds_CUSTOM_INTERNAL_CALL_Internal_SqrDistance(const AABB* m, const Vector3f* point)
{
    // The native function takes the point first and the box second, the reverse of the call's own
    // order. The result is squared, so a caller compares it with a squared radius: 9 for a
    // distance of 3.
    return SquaredDistancePointAABB(*point, *m);
}

bool Bounds_CUSTOM_INTERNAL_CALL_Internal_IntersectRay(const Ray* ray, const AABB* bounds, float* distance)
{
    // The distance is bound by reference, so the native test writes into the caller's variable.
    // Nothing is stored here for a miss.
    return IntersectRayAABB(*ray, *bounds, *distance);
}
} // namespace

// Registered for use from any thread: these functions work only on their arguments, locals and the
// caller's output, and touch no engine object. A call that unwraps a scripting object or uses
// shared state does not belong under this macro.
VELMO_INTERNAL_CALL_REGISTRATION_ANY_THREAD(Vector3_INTERNAL_CALL_Slerp, Vector3_CUSTOM_INTERNAL_CALL_Slerp)
VELMO_INTERNAL_CALL_REGISTRATION_ANY_THREAD(Quaternion_INTERNAL_CALL_Inverse,
                                            Quaternion_CUSTOM_INTERNAL_CALL_Inverse)
VELMO_INTERNAL_CALL_REGISTRATION_ANY_THREAD(Quaternion_INTERNAL_CALL_Internal_ToEulerRad,
                                            Quaternion_CUSTOM_INTERNAL_CALL_Internal_ToEulerRad)
VELMO_INTERNAL_CALL_REGISTRATION_ANY_THREAD(Quaternion_INTERNAL_CALL_Internal_FromEulerRad,
                                            Quaternion_CUSTOM_INTERNAL_CALL_Internal_FromEulerRad)
VELMO_INTERNAL_CALL_REGISTRATION_ANY_THREAD(Matrix4x4_INTERNAL_CALL_Inverse,
                                            Matrix4x4_CUSTOM_INTERNAL_CALL_Inverse)
VELMO_INTERNAL_CALL_REGISTRATION_ANY_THREAD(Matrix4x4_INTERNAL_CALL_Transpose,
                                            Matrix4x4_CUSTOM_INTERNAL_CALL_Transpose)
VELMO_INTERNAL_CALL_REGISTRATION_ANY_THREAD(Matrix4x4_INTERNAL_CALL_Invert,
                                            Matrix4x4_CUSTOM_INTERNAL_CALL_Invert)
VELMO_INTERNAL_CALL_REGISTRATION_ANY_THREAD(Matrix4x4_get_isIdentity, Matrix4x4_CUSTOM_get_isIdentity)
VELMO_INTERNAL_CALL_REGISTRATION_ANY_THREAD(Matrix4x4_INTERNAL_CALL_TRS, Matrix4x4_CUSTOM_INTERNAL_CALL_TRS)
VELMO_INTERNAL_CALL_REGISTRATION_ANY_THREAD(Matrix4x4_Ortho, Matrix4x4_CUSTOM_Ortho)
VELMO_INTERNAL_CALL_REGISTRATION_ANY_THREAD(Matrix4x4_Perspective, Matrix4x4_CUSTOM_Perspective)
VELMO_INTERNAL_CALL_REGISTRATION_ANY_THREAD(Mathf_NextPowerOfTwo, Mathf_CUSTOM_NextPowerOfTwo)
VELMO_INTERNAL_CALL_REGISTRATION_ANY_THREAD(Bounds_INTERNAL_CALL_Internal_Contains,
                                            Bounds_CUSTOM_INTERNAL_CALL_Internal_Contains)
VELMO_INTERNAL_CALL_REGISTRATION_ANY_THREAD(Bounds_INTERNAL_CALL_Internal_SqrDistance,
                                            Bounds_CUSTOM_INTERNAL_CALL_Internal_SqrDistance)
VELMO_INTERNAL_CALL_REGISTRATION_ANY_THREAD(Bounds_INTERNAL_CALL_Internal_IntersectRay,
                                            Bounds_CUSTOM_INTERNAL_CALL_Internal_IntersectRay)
