/*
 * Registers both value types with the runtime by name and does their arithmetic. Where a struct
 * argument must reach native math, a by-value method passes it to an INTERNAL_CALL_ twin, which
 * hands pointers to a native binding. The other operations work on the fields directly. Matrix
 * element access funnels into the single-index get_Item and set_Item, which hold the range check,
 * so the row, column and matrix product code relies on them. Between calls nothing is kept here
 * except the bindings, each built on the first use of its method.
 */
#include "Managed/VelmoEngine/Quaternion.h"

#include "Managed/VelmoEngine/LayerMask.h"
#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Platform/Nabrix/Corlib/Formatting.h"
#include "Platform/Nabrix/Corlib/Reflection.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::Matrix4x4;
using VelmoEngine::Quaternion;
using VelmoEngine::Vector3;
using VelmoEngine::Vector4;
using VelmoEngine::WrapperlessIcall;

// The internal calls pass raw pointers to these structs, and get_Item walks the matrix as 16
// floats in a row, so an added field or padding must stop the build. Only the size is checked (4 x
// 4 and 16 x 4 bytes): two swapped fields would still compile, so their order has to be kept by
// hand.
static_assert(sizeof(Quaternion) == 16 && sizeof(Matrix4x4) == 64, "laid out as the native types");

namespace
{
// Euler angles are degrees on the script side and radians in the native calls. The factors are
// float approximations of pi/180 and 180/pi, so a trip there and back returns the same angle only
// up to rounding.
constexpr float kDeg2Rad = 0.0174532924f;
constexpr float kRad2Deg = 57.2957802f;
constexpr uint16_t kIcallFlags = nabrix::kMethodAttrPrivate | nabrix::kMethodAttrHideBySig;
} // namespace

// ---------------------------------------------------------------- Quaternion

NABRIX_DEFINE_VALUETYPE(Quaternion, "VelmoEngine", "VelmoEngine", "Quaternion")
{
    using Q = Quaternion;
    b.Attribute<System::Reflection::DefaultMemberAttribute>(&nabrix::DefaultMemberIsItem);
    b.Field<&Q::x>("x");
    b.Field<&Q::y>("y");
    b.Field<&Q::z>("z");
    b.Field<&Q::w>("w");
    b.Constant<float>("kEpsilon", Q::kEpsilon);
    b.Constructor<&Q::Ctor>();
    b.Method<&Q::get_identity>("get_identity");
    b.Method<&Q::Dot>("Dot");
    b.Method<&Q::Inverse>("Inverse");
    // The attribute goes on methods whose body is itself the native call; the by-value method in
    // front of each is registered without it.
    b.Method<&Q::INTERNAL_CALL_Inverse>("INTERNAL_CALL_Inverse", kIcallFlags).Attribute<WrapperlessIcall>();
    // Euler is overloaded, so the cast picks which address is meant; a bare &Q::Euler would not
    // compile here.
    b.Method<static_cast<Q (*)(float, float, float)>(&Q::Euler)>("Euler");
    b.Method<static_cast<Q (*)(Vector3)>(&Q::Euler)>("Euler");
    b.Method<&Q::get_eulerAngles>("get_eulerAngles");
    b.Method<&Q::Internal_ToEulerRad>("Internal_ToEulerRad", kIcallFlags);
    b.Method<&Q::INTERNAL_CALL_Internal_ToEulerRad>("INTERNAL_CALL_Internal_ToEulerRad", kIcallFlags)
        .Attribute<WrapperlessIcall>();
    b.Method<&Q::Internal_FromEulerRad>("Internal_FromEulerRad", kIcallFlags);
    b.Method<&Q::INTERNAL_CALL_Internal_FromEulerRad>("INTERNAL_CALL_Internal_FromEulerRad", kIcallFlags)
        .Attribute<WrapperlessIcall>();
    b.Method<&Q::op_Multiply>("op_Multiply");
    b.Method<&Q::op_Inequality>("op_Inequality");
    b.Override<&Q::ToString>("ToString");
    b.Override<&Q::GetHashCode>("GetHashCode");
    b.Override<&Q::Equals>("Equals");
}

void Quaternion::Ctor(float newX, float newY, float newZ, float newW)
{
    x = newX;
    y = newY;
    z = newZ;
    w = newW;
}

// For unit quaternions this is the cosine of half the angle between the two rotations: 1 for equal
// ones, and -1 for q against -q, although those two turn a point the same way.
float Quaternion::Dot(Quaternion a, Quaternion b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// The parameter is a copy, which gives the twin something to take a reference to and keeps the
// caller's quaternion out of native reach.
Quaternion Quaternion::Inverse(Quaternion rotation)
{
    return INTERNAL_CALL_Inverse(rotation);
}

// The binding is a function-local static, built when control first gets here and reused
// afterwards. Its template signature must match the native function's parameters and return type.
// The other internal calls follow the same pattern.
Quaternion Quaternion::INTERNAL_CALL_Inverse(Quaternion& rotation)
{
    static nabrix::InternalCall<Quaternion(Quaternion*)> icall(
        kInternalCallLookup_Quaternion_INTERNAL_CALL_Inverse);
    return icall(&rotation);
}

// Scales each angle to radians before the native conversion: Euler(0, 90, 0) sends (0, 1.5708, 0).
Quaternion Quaternion::Euler(float ex, float ey, float ez)
{
    return Internal_FromEulerRad(Vector3{ex * kDeg2Rad, ey * kDeg2Rad, ez * kDeg2Rad});
}

Quaternion Quaternion::Euler(Vector3 euler)
{
    return Internal_FromEulerRad(Vector3::op_Multiply(euler, kDeg2Rad));
}

// The reverse trip: radians come back from native code and are scaled to degrees, so 1.5708 reads
// as 90.
Vector3 Quaternion::get_eulerAngles()
{
    return Vector3::op_Multiply(Internal_ToEulerRad(*this), kRad2Deg);
}

Vector3 Quaternion::Internal_ToEulerRad(Quaternion rotation)
{
    return INTERNAL_CALL_Internal_ToEulerRad(rotation);
}

Vector3 Quaternion::INTERNAL_CALL_Internal_ToEulerRad(Quaternion& rotation)
{
    static nabrix::InternalCall<Vector3(Quaternion*)> icall(
        kInternalCallLookup_Quaternion_INTERNAL_CALL_Internal_ToEulerRad);
    return icall(&rotation);
}

Quaternion Quaternion::Internal_FromEulerRad(Vector3 euler)
{
    return INTERNAL_CALL_Internal_FromEulerRad(euler);
}

Quaternion Quaternion::INTERNAL_CALL_Internal_FromEulerRad(Vector3& euler)
{
    static nabrix::InternalCall<Quaternion(Vector3*)> icall(
        kInternalCallLookup_Quaternion_INTERNAL_CALL_Internal_FromEulerRad);
    return icall(&euler);
}

// No normalisation: a quaternion that is not a unit one also scales and shears.
Vector3 Quaternion::op_Multiply(Quaternion rotation, Vector3 point)
{
    // The products below are the entries of the equivalent 3x3 rotation matrix, with the factor 2
    // folded into a, b and c. Example: (0, 0.7071, 0, 0.7071), a quarter turn about y, gives yy =
    // 1 and wy = 1 and the rest 0, so the point (0, 0, 1) becomes x = 1, y = 0, z = 1 - 1 = 0.
    float a = rotation.x * 2.0f;
    float b = rotation.y * 2.0f;
    float c = rotation.z * 2.0f;
    float xx = rotation.x * a;
    float yy = rotation.y * b;
    float zz = rotation.z * c;
    float xy = rotation.x * b;
    float xz = rotation.x * c;
    float yz = rotation.y * c;
    float wx = rotation.w * a;
    float wy = rotation.w * b;
    float wz = rotation.w * c;
    Vector3 result;
    result.x = (1.0f - (yy + zz)) * point.x + (xy - wz) * point.y + (xz + wy) * point.z;
    result.y = (xy + wz) * point.x + (1.0f - (xx + zz)) * point.y + (yz - wx) * point.z;
    result.z = (xz - wy) * point.x + (yz + wx) * point.y + (1.0f - (xx + yy)) * point.z;
    return result;
}

bool Quaternion::op_Inequality(Quaternion lhs, Quaternion rhs)
{
    // Unit rotations less than about 0.16 degrees apart count as the same. The test looks at the
    // dot product alone, so q and -q (dot -1) are unequal. Writing it as a negated "greater than"
    // makes a NaN component give unequal too, which "<=" would not.
    return !(Dot(lhs, rhs) > 0.999999f);
}

System::String* Quaternion::ToString()
{
    const float values[] = {x, y, z, w};
    return VelmoEngine::FormatFloats("({0:F1}, {1:F1}, {2:F1}, {3:F1})", values, 4);
}

// Each component is shifted differently before the XOR, so its position counts as well as its
// value. It has to use the same four components as Equals, or equal quaternions could land in
// different hash buckets.
int32_t Quaternion::GetHashCode()
{
    return VelmoEngine::SingleHash(x) ^ (VelmoEngine::SingleHash(y) << 2) ^
           (VelmoEngine::SingleHash(z) >> 2) ^ (VelmoEngine::SingleHash(w) >> 1);
}

// Compares component by component and not by dot product, so it can disagree with op_Inequality:
// (0, 0, 0, 1) and (0, 0, 0, 2) have dot 2 and pass there as the same, but their w differs here.
bool Quaternion::Equals(System::Object* other)
{
    // The exact class is required, and it must be tested before unboxing, since the cast below
    // would read any other boxed value as four floats.
    if (other == nullptr || other->klass != StaticClass())
        return false;
    auto* q = static_cast<Quaternion*>(nabrix::Unbox(other));
    return VelmoEngine::SingleEquals(x, q->x) && VelmoEngine::SingleEquals(y, q->y) &&
           VelmoEngine::SingleEquals(z, q->z) && VelmoEngine::SingleEquals(w, q->w);
}

// ---------------------------------------------------------------- Matrix4x4

NABRIX_DEFINE_VALUETYPE(Matrix4x4, "VelmoEngine", "VelmoEngine", "Matrix4x4")
{
    using M = Matrix4x4;
    // Names Item as the default member, which is how C# marks a type with an indexer; the get_Item
    // and set_Item pairs registered below are its accessors.
    b.Attribute<System::Reflection::DefaultMemberAttribute>(&nabrix::DefaultMemberIsItem);
    // Registered in declaration order, down each column in turn: m10 follows m00, not m01.
    b.Field<&M::m00>("m00");
    b.Field<&M::m10>("m10");
    b.Field<&M::m20>("m20");
    b.Field<&M::m30>("m30");
    b.Field<&M::m01>("m01");
    b.Field<&M::m11>("m11");
    b.Field<&M::m21>("m21");
    b.Field<&M::m31>("m31");
    b.Field<&M::m02>("m02");
    b.Field<&M::m12>("m12");
    b.Field<&M::m22>("m22");
    b.Field<&M::m32>("m32");
    b.Field<&M::m03>("m03");
    b.Field<&M::m13>("m13");
    b.Field<&M::m23>("m23");
    b.Field<&M::m33>("m33");
    b.Method<static_cast<float (M::*)(int32_t, int32_t)>(&M::get_Item)>("get_Item");
    b.Method<static_cast<void (M::*)(int32_t, int32_t, float)>(&M::set_Item)>("set_Item");
    b.Method<static_cast<float (M::*)(int32_t)>(&M::get_Item)>("get_Item");
    b.Method<static_cast<void (M::*)(int32_t, float)>(&M::set_Item)>("set_Item");
    b.Method<&M::GetColumn>("GetColumn");
    b.Method<&M::GetRow>("GetRow");
    b.Method<&M::SetColumn>("SetColumn");
    b.Method<&M::SetRow>("SetRow");
    b.Method<&M::MultiplyPoint>("MultiplyPoint");
    b.Method<&M::MultiplyPoint3x4>("MultiplyPoint3x4");
    b.Method<&M::MultiplyVector>("MultiplyVector");
    b.Method<static_cast<M (*)(M, M)>(&M::op_Multiply)>("op_Multiply");
    b.Method<static_cast<Vector4 (*)(M, Vector4)>(&M::op_Multiply)>("op_Multiply");
    b.Method<&M::op_Equality>("op_Equality");
    b.Method<&M::op_Inequality>("op_Inequality");
    b.Method<&M::Scale>("Scale");
    b.Method<&M::get_zero>("get_zero");
    b.Method<&M::get_identity>("get_identity");
    b.Method<&M::TRS>("TRS");
    b.Method<&M::INTERNAL_CALL_TRS>("INTERNAL_CALL_TRS", kIcallFlags).Attribute<WrapperlessIcall>();
    b.Method<&M::SetTRS>("SetTRS");
    b.Method<&M::Inverse>("Inverse");
    b.Method<&M::INTERNAL_CALL_Inverse>("INTERNAL_CALL_Inverse", kIcallFlags).Attribute<WrapperlessIcall>();
    b.Method<&M::get_inverse>("get_inverse");
    b.Method<&M::Invert>("Invert");
    b.Method<&M::INTERNAL_CALL_Invert>("INTERNAL_CALL_Invert", kIcallFlags).Attribute<WrapperlessIcall>();
    b.Method<&M::Transpose>("Transpose");
    b.Method<&M::INTERNAL_CALL_Transpose>("INTERNAL_CALL_Transpose", kIcallFlags)
        .Attribute<WrapperlessIcall>();
    b.Method<&M::get_transpose>("get_transpose");
    b.Method<&M::get_isIdentity>("get_isIdentity").Attribute<WrapperlessIcall>();
    b.Method<&M::Ortho>("Ortho").Attribute<WrapperlessIcall>();
    b.Method<&M::Perspective>("Perspective").Attribute<WrapperlessIcall>();
    b.Override<static_cast<System::String* (M::*)()>(&M::ToString)>("ToString");
    b.Method<static_cast<System::String* (M::*)(System::String*)>(&M::ToString)>("ToString");
    b.Override<&M::GetHashCode>("GetHashCode");
    b.Override<&M::Equals>("Equals");
}

// Elements are stored column by column, so the column is what gets multiplied by 4. Row 1, column
// 2 gives 1 + 2 * 4 = 9, the tenth float, which is m12. The range check happens in the index
// overload.
float Matrix4x4::get_Item(int32_t row, int32_t column)
{
    return get_Item(row + column * 4);
}

void Matrix4x4::set_Item(int32_t row, int32_t column, float value)
{
    set_Item(row + column * 4, value);
}

float Matrix4x4::get_Item(int32_t index)
{
    // The cast folds two tests into one: a negative index turns into a huge unsigned number, -1
    // into 4294967295, and fails the same comparison as 16 does.
    if ((uint32_t)index >= 16u)
        nabrix::Throw<System::IndexOutOfRangeException>(nabrix::StringNewUtf8("Invalid matrix index!"));
    // Treats the 16 named fields as one array, which holds only while they are all floats,
    // adjacent and in column order.
    return reinterpret_cast<const float*>(this)[index];
}

void Matrix4x4::set_Item(int32_t index, float value)
{
    if ((uint32_t)index >= 16u)
        nabrix::Throw<System::IndexOutOfRangeException>(nabrix::StringNewUtf8("Invalid matrix index!"));
    reinterpret_cast<float*>(this)[index] = value;
}

// Column i covers indices 4 * i to 4 * i + 3, so column 4 starts at 16 and throws on the first
// read.
Vector4 Matrix4x4::GetColumn(int32_t i)
{
    return Vector4{get_Item(0, i), get_Item(1, i), get_Item(2, i), get_Item(3, i)};
}

// Steps through memory four floats at a time: row 1 reads indices 1, 5, 9 and 13. Row 4 throws at
// its last element, index 16.
Vector4 Matrix4x4::GetRow(int32_t i)
{
    return Vector4{get_Item(i, 0), get_Item(i, 1), get_Item(i, 2), get_Item(i, 3)};
}

// For column 4 or -1 the first set_Item throws, so the matrix is still unchanged at that point.
void Matrix4x4::SetColumn(int32_t i, Vector4 v)
{
    set_Item(0, i, v.x);
    set_Item(1, i, v.y);
    set_Item(2, i, v.z);
    set_Item(3, i, v.w);
}

void Matrix4x4::SetRow(int32_t i, Vector4 v)
{
    set_Item(i, 0, v.x);
    set_Item(i, 1, v.y);
    set_Item(i, 2, v.z);
    set_Item(i, 3, v.w);
}

// One division, three multiplications; w = 0 is not guarded.
Vector3 Matrix4x4::MultiplyPoint(Vector3 v)
{
    Vector3 r;
    r.x = m00 * v.x + m01 * v.y + m02 * v.z + m03;
    r.y = m10 * v.x + m11 * v.y + m12 * v.z + m13;
    r.z = m20 * v.x + m21 * v.y + m22 * v.z + m23;
    // The bottom row yields the divisor. With a bottom row of (0, 0, 0, 1) it is 1 and the result
    // matches MultiplyPoint3x4; a projection makes it vary with the point, and w = 2 halves all
    // three coordinates.
    float w = m30 * v.x + m31 * v.y + m32 * v.z + m33;
    w = 1.0f / w;
    r.x *= w;
    r.y *= w;
    r.z *= w;
    return r;
}

// Leaves out the bottom row and the division, so it gives the same answer as MultiplyPoint only
// for matrices whose bottom row is (0, 0, 0, 1), such as those built by Scale.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 v)
{
    return Vector3{m00 * v.x + m01 * v.y + m02 * v.z + m03, m10 * v.x + m11 * v.y + m12 * v.z + m13,
                   m20 * v.x + m21 * v.y + m22 * v.z + m23};
}

// Leaves out the fourth column too, so translation has no effect on a direction. With an identity
// matrix whose m03 is 5, the vector (1, 0, 0) stays as it is, while MultiplyPoint3x4 moves it to
// (6, 0, 0).
Vector3 Matrix4x4::MultiplyVector(Vector3 v)
{
    return Vector3{m00 * v.x + m01 * v.y + m02 * v.z, m10 * v.x + m11 * v.y + m12 * v.z,
                   m20 * v.x + m21 * v.y + m22 * v.z};
}

// The product applies rhs first and lhs second. Moving by 5 along x times scaling by 2 takes x = 1
// to 2 and then 7; with the operands swapped it goes to 6 and then 12.
Matrix4x4 Matrix4x4::op_Multiply(Matrix4x4 lhs, Matrix4x4 rhs)
{
    // A separate result is needed because each element of lhs and rhs is read for four output
    // cells.
    Matrix4x4 result;
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c < 4; ++c)
            result.set_Item(
                r, c,
                lhs.get_Item(r, 0) * rhs.get_Item(0, c) + lhs.get_Item(r, 1) * rhs.get_Item(1, c) +
                    lhs.get_Item(r, 2) * rhs.get_Item(2, c) + lhs.get_Item(r, 3) * rhs.get_Item(3, c));
    return result;
}

// Does not divide by w; the caller gets it back in result.w. An input w of 1 lets the fourth
// column take part, and 0 leaves it out.
Vector4 Matrix4x4::op_Multiply(Matrix4x4 lhs, Vector4 v)
{
    Vector4 result;
    result.x = lhs.m00 * v.x + lhs.m01 * v.y + lhs.m02 * v.z + lhs.m03 * v.w;
    result.y = lhs.m10 * v.x + lhs.m11 * v.y + lhs.m12 * v.z + lhs.m13 * v.w;
    result.z = lhs.m20 * v.x + lhs.m21 * v.y + lhs.m22 * v.z + lhs.m23 * v.w;
    result.w = lhs.m30 * v.x + lhs.m31 * v.y + lhs.m32 * v.z + lhs.m33 * v.w;
    return result;
}

// Stops at the first column that differs. What counts as equal is up to Vector4::op_Equality,
// whereas Equals asks Vector4::Equals, so a change to one does not carry over to the other.
bool Matrix4x4::op_Equality(Matrix4x4 lhs, Matrix4x4 rhs)
{
    for (int32_t k = 0; k < 4; ++k)
        if (!Vector4::op_Equality(lhs.GetColumn(k), rhs.GetColumn(k)))
            return false;
    return true;
}

bool Matrix4x4::op_Inequality(Matrix4x4 lhs, Matrix4x4 rhs)
{
    return !op_Equality(lhs, rhs);
}

// Starts from zero, so m33 has to be set as well; left at 0 it would make the divisor in
// MultiplyPoint 0 for every point.
Matrix4x4 Matrix4x4::Scale(Vector3 v)
{
    Matrix4x4 m = get_zero();
    m.m00 = v.x;
    m.m11 = v.y;
    m.m22 = v.z;
    m.m33 = 1.0f;
    return m;
}

// The empty braces zero all 16 elements; without them the fields would be indeterminate.
Matrix4x4 Matrix4x4::get_zero()
{
    return Matrix4x4{};
}

Matrix4x4 Matrix4x4::get_identity()
{
    Matrix4x4 m{};
    m.m00 = m.m11 = m.m22 = m.m33 = 1.0f;
    return m;
}

// All three arguments are copies, so the addresses passed down last for the whole native call and
// the caller's values stay untouched.
Matrix4x4 Matrix4x4::TRS(Vector3 pos, Quaternion q, Vector3 s)
{
    return INTERNAL_CALL_TRS(pos, q, s);
}

Matrix4x4 Matrix4x4::INTERNAL_CALL_TRS(Vector3& pos, Quaternion& q, Vector3& s)
{
    static nabrix::InternalCall<Matrix4x4(Vector3*, Quaternion*, Vector3*)> icall(
        kInternalCallLookup_Matrix4x4_INTERNAL_CALL_TRS);
    return icall(&pos, &q, &s);
}

// Replaces all 16 elements; nothing of the old matrix survives.
void Matrix4x4::SetTRS(Vector3 pos, Quaternion q, Vector3 s)
{
    *this = TRS(pos, q, s);
}

Matrix4x4 Matrix4x4::Inverse(Matrix4x4 m)
{
    return INTERNAL_CALL_Inverse(m);
}

Matrix4x4 Matrix4x4::INTERNAL_CALL_Inverse(Matrix4x4& m)
{
    static nabrix::InternalCall<Matrix4x4(Matrix4x4*)> icall(
        kInternalCallLookup_Matrix4x4_INTERNAL_CALL_Inverse);
    return icall(&m);
}

Matrix4x4 Matrix4x4::get_inverse()
{
    return Inverse(*this);
}

// inMatrix is a copy, so dest may be the very matrix it was taken from: the native side reads the
// copy and writes dest. The result is the native function's own success flag, passed on unchanged.
bool Matrix4x4::Invert(Matrix4x4 inMatrix, Matrix4x4& dest)
{
    return INTERNAL_CALL_Invert(inMatrix, dest);
}

bool Matrix4x4::INTERNAL_CALL_Invert(Matrix4x4& inMatrix, Matrix4x4& dest)
{
    static nabrix::InternalCall<bool(Matrix4x4*, Matrix4x4*)> icall(
        kInternalCallLookup_Matrix4x4_INTERNAL_CALL_Invert);
    return icall(&inMatrix, &dest);
}

Matrix4x4 Matrix4x4::Transpose(Matrix4x4 m)
{
    return INTERNAL_CALL_Transpose(m);
}

Matrix4x4 Matrix4x4::INTERNAL_CALL_Transpose(Matrix4x4& m)
{
    static nabrix::InternalCall<Matrix4x4(Matrix4x4*)> icall(
        kInternalCallLookup_Matrix4x4_INTERNAL_CALL_Transpose);
    return icall(&m);
}

Matrix4x4 Matrix4x4::get_transpose()
{
    return Transpose(*this);
}

// Reads this matrix in place.
bool Matrix4x4::get_isIdentity()
{
    static nabrix::InternalCall<bool(Matrix4x4*)> icall(kInternalCallLookup_Matrix4x4_get_isIdentity);
    return icall(this);
}

// Takes only floats by value, so no INTERNAL_CALL_ twin is needed and this method holds the
// binding itself, as does Perspective.
Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    static nabrix::InternalCall<Matrix4x4(float, float, float, float, float, float)> icall(
        kInternalCallLookup_Matrix4x4_Ortho);
    return icall(left, right, bottom, top, zNear, zFar);
}

Matrix4x4 Matrix4x4::Perspective(float fov, float aspect, float zNear, float zFar)
{
    static nabrix::InternalCall<Matrix4x4(float, float, float, float)> icall(
        kInternalCallLookup_Matrix4x4_Perspective);
    return icall(fov, aspect, zNear, zFar);
}

System::String* Matrix4x4::ToString()
{
    // Listed by row although memory runs by column, so that each line of text is one matrix row;
    // passing the fields in storage order would print the transpose. The 16 must match both this
    // list and the placeholders.
    const float values[] = {m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31, m32, m33};
    return VelmoEngine::FormatFloats("{0:F5}\t{1:F5}\t{2:F5}\t{3:F5}\n{4:F5}\t{5:F5}\t{6:F5}\t{7:F5}\n"
                                     "{8:F5}\t{9:F5}\t{10:F5}\t{11:F5}\n{12:F5}\t{13:F5}\t{14:F5}\t{15:F5}\n",
                                     values, 16);
}

// The caller's format is applied to each number first and the template only places the finished
// texts, so its placeholders carry no number format, unlike those of the overload without
// arguments.
System::String* Matrix4x4::ToString(System::String* format)
{
    const float values[] = {m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31, m32, m33};
    auto* args = nabrix::ArrayOf<System::Object*>::New(16);
    for (int i = 0; i < 16; ++i)
        args->Items()[i] = nabrix::SingleToString(values[i], format);
    return VelmoString::Format(nabrix::StringNewUtf8("{0}\t{1}\t{2}\t{3}\n{4}\t{5}\t{6}\t{7}\n"
                                                     "{8}\t{9}\t{10}\t{11}\n{12}\t{13}\t{14}\t{15}\n"),
                               args);
}

// Folds the four column hashes with the same shifts Quaternion uses for its components, so
// matrices with the same columns in another order tend to hash differently.
int32_t Matrix4x4::GetHashCode()
{
    return GetColumn(0).GetHashCode() ^ (GetColumn(1).GetHashCode() << 2) ^
           (GetColumn(2).GetHashCode() >> 2) ^ (GetColumn(3).GetHashCode() >> 1);
}

bool Matrix4x4::Equals(System::Object* other)
{
    if (other == nullptr || other->klass != StaticClass())
        return false;
    auto* m = static_cast<Matrix4x4*>(nabrix::Unbox(other));
    for (int32_t k = 0; k < 4; ++k)
    {
        // Vector4::Equals takes an object, so each column compared is boxed first, up to four
        // allocations per call; op_Equality does without them.
        Vector4 column = m->GetColumn(k);
        if (!GetColumn(k).Equals(nabrix::Box(Vector4::StaticClass(), &column)))
            return false;
    }
    return true;
}
