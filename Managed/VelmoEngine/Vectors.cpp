/*
 * Implements the arithmetic, comparison, hashing and text output of the three vector types and
 * registers their members with the managed type system. Small helpers at the top carry the rules
 * the types share: index checks, clamping, float equality and float hashing. Two kinds of equality
 * live side by side: op_Equality accepts a tiny distance, while Equals compares component by
 * component and is the one GetHashCode goes with. Apart from Slerp, which calls into the engine,
 * the vector maths is computed here, mostly by building larger operations from the op_ functions,
 * Dot and the magnitude functions.
 */
#include "Managed/VelmoEngine/Vectors.h"

#include <cmath>
#include <cstring>

#include "Managed/VelmoEngine/LayerMask.h"
#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Platform/Nabrix/Corlib/Formatting.h"
#include "Platform/Nabrix/Corlib/Reflection.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::Vector2;
using VelmoEngine::Vector3;
using VelmoEngine::Vector4;
using VelmoEngine::WrapperlessIcall;

namespace VelmoEngine
{
int32_t SingleHash(float value)
{
    // Negative zero compares equal to zero but has the bits 0x80000000, so without this case two
    // equal values would hash differently.
    if (value == 0.0f)
        return 0;
    int32_t bits;
    // Copying the bytes reads the bit pattern without breaking C++ aliasing rules; 1.0f gives
    // 0x3F800000.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

bool SingleEquals(float a, float b)
{
    // The == test is false whenever a NaN is involved, so the NaN pair needs its own test. Without
    // it a vector holding NaN would not equal itself and could not be found again as a dictionary
    // key.
    return a == b || (std::isnan(a) && std::isnan(b));
}

System::String* FormatFloats(const char* format, const float* values, int count)
{
    // The formatter takes objects, so each float is boxed into its own slot. The values array must
    // hold at least count floats, and the format may refer only to {0} up to {count - 1}.
    auto* args = nabrix::ArrayOf<System::Object*>::New(count);
    for (int i = 0; i < count; ++i)
        args->Items()[i] = nabrix::Box(nabrix::PrimitiveClass(nabrix::kTypeR4), &values[i]);
    return VelmoString::Format(nabrix::StringNewUtf8(format), args);
}
} // namespace VelmoEngine

namespace
{
// kEpsilon * kEpsilon as single precision gives it: the bound of approximate equality.
constexpr float kSqrEpsilon = 9.99999944e-11f;
constexpr float kRad2Deg = 57.2957802f;

// Gives null for a null object and for any class other than exactly V. A boxed Vector3 is
// therefore never equal to a Vector2, even though the two convert into each other.
template <class V> V* Unboxed(System::Object* other)
{
    return other != nullptr && other->klass == V::StaticClass() ? static_cast<V*>(nabrix::Unbox(other))
                                                                : nullptr;
}

// Marked noreturn because ComponentAt relies on it: the member access after the check must not be
// reached with a bad index.
[[noreturn]] void InvalidIndex(const char* message)
{
    nabrix::Throw<System::IndexOutOfRangeException>(nabrix::StringNewUtf8(message));
}

// The component an indexer names (x, y, z, w in order), or the type's error.
template <class V, size_t N>
float& ComponentAt(V& v, float V::*const (&members)[N], int32_t index, const char* message)
{
    // N comes from the length of the caller's table, so the limit follows the table: Vector2
    // accepts 0 and 1 and throws for 2 or -1. The result is a reference, which lets one helper
    // serve both reading and writing.
    if (index < 0 || index >= (int32_t)N)
        InvalidIndex(message);
    return v.*members[index];
}

// Limits t to the range 0 to 1, so 1.5 becomes 1 and -0.2 becomes 0. A NaN fails both comparisons
// and is returned unchanged.
float Clamp01Selections(float t)
{
    if (t > 1.0f)
        t = 1.0f;
    if (t < 0.0f)
        t = 0.0f;
    return t;
}

// Rounding can push the dot product of two unit vectors slightly past 1 or -1, where acos would
// return NaN, so it is clamped first. The result is in degrees from 0 to 180; a dot of 0 gives 90.
float ClampedDotAngle(float dot)
{
    if (dot < -1.0f)
        dot = -1.0f;
    if (dot > 1.0f)
        dot = 1.0f;
    return std::acos(dot) * kRad2Deg;
}
} // namespace

// ---------------------------------------------------------------- Vector2

NABRIX_DEFINE_VALUETYPE(Vector2, "VelmoEngine", "VelmoEngine", "Vector2")
{
    // Names the indexer as the default member, which is how managed code finds get_Item and
    // set_Item behind the [] syntax.
    b.Attribute<System::Reflection::DefaultMemberAttribute>(&nabrix::DefaultMemberIsItem);
    b.Field<&Vector2::x>("x");
    b.Field<&Vector2::y>("y");
    b.Constant<float>("kEpsilon", Vector2::kEpsilon);
    b.Constructor<&Vector2::Ctor>();
    b.Method<&Vector2::get_Item>("get_Item");
    b.Method<&Vector2::set_Item>("set_Item");
    b.Method<&Vector2::Set>("Set");
    b.Method<&Vector2::Scale>("Scale");
    b.Method<&Vector2::Normalize>("Normalize");
    b.Method<&Vector2::get_normalized>("get_normalized");
    b.Method<&Vector2::get_magnitude>("get_magnitude");
    b.Method<&Vector2::get_sqrMagnitude>("get_sqrMagnitude");
    b.Method<&Vector2::SqrMagnitude>("SqrMagnitude");
    b.Method<&Vector2::Dot>("Dot");
    b.Method<&Vector2::Angle>("Angle");
    b.Method<&Vector2::Distance>("Distance");
    b.Method<&Vector2::get_zero>("get_zero");
    b.Method<&Vector2::get_one>("get_one");
    b.Method<&Vector2::get_up>("get_up");
    b.Method<&Vector2::op_Addition>("op_Addition");
    b.Method<&Vector2::op_Subtraction>("op_Subtraction");
    b.Method<&Vector2::op_UnaryNegation>("op_UnaryNegation");
    b.Method<&Vector2::op_Multiply>("op_Multiply");
    b.Method<&Vector2::op_Division>("op_Division");
    b.Method<&Vector2::op_Equality>("op_Equality");
    b.Method<&Vector2::op_Inequality>("op_Inequality");
    // Both conversions share one name, so the cast picks the overload that each registration
    // refers to.
    b.Method<static_cast<Vector2 (*)(Vector3)>(&Vector2::op_Implicit)>("op_Implicit");
    b.Method<static_cast<Vector3 (*)(Vector2)>(&Vector2::op_Implicit)>("op_Implicit");
    b.Override<&Vector2::ToString>("ToString");
    b.Override<&Vector2::GetHashCode>("GetHashCode");
    b.Override<&Vector2::Equals>("Equals");
}

void Vector2::Ctor(float newX, float newY)
{
    x = newX;
    y = newY;
}

// Index 0 reads x and 1 reads y; anything else throws.
float Vector2::get_Item(int32_t index)
{
    static float Vector2::*const kComponents[] = {&Vector2::x, &Vector2::y};
    return ComponentAt(*this, kComponents, index, "Invalid Vector2 index!");
}

void Vector2::set_Item(int32_t index, float value)
{
    static float Vector2::*const kComponents[] = {&Vector2::x, &Vector2::y};
    ComponentAt(*this, kComponents, index, "Invalid Vector2 index!") = value;
}

void Vector2::Set(float new_x, float new_y)
{
    x = new_x;
    y = new_y;
}

Vector2 Vector2::Scale(Vector2 a, Vector2 b)
{
    return Vector2{a.x * b.x, a.y * b.y};
}

void Vector2::Normalize()
{
    float m = get_magnitude();
    // A length of kEpsilon or less has no dependable direction, and dividing by it could blow up,
    // so the result is the zero vector. (3, 4) has length 5 and becomes (0.6, 0.8), while
    // (0.000005, 0) becomes zero. A NaN length fails the test and also ends as zero.
    if (m > kEpsilon)
        *this = op_Division(*this, m);
    else
        *this = get_zero();
}

Vector2 Vector2::get_normalized()
{
    // Normalizing a copy leaves this vector as it was.
    Vector2 copy = *this;
    copy.Normalize();
    return copy;
}

float Vector2::get_magnitude()
{
    return std::sqrt(x * x + y * y);
}

// Skips the square root, which is enough for comparing lengths as long as the other side is
// squared too.
float Vector2::get_sqrMagnitude()
{
    return x * x + y * y;
}

float Vector2::SqrMagnitude(Vector2 a)
{
    return a.x * a.x + a.y * a.y;
}

float Vector2::Dot(Vector2 lhs, Vector2 rhs)
{
    return lhs.x * rhs.x + lhs.y * rhs.y;
}

// The angle has no sign, so swapping the arguments gives the same result. A zero vector normalizes
// to zero, making the dot 0 and the answer 90 degrees whatever the other vector is.
float Vector2::Angle(Vector2 from, Vector2 to)
{
    return ClampedDotAngle(Dot(from.get_normalized(), to.get_normalized()));
}

// For (1, 1) and (4, 5) the difference is (-3, -4), so the distance is 5.
float Vector2::Distance(Vector2 a, Vector2 b)
{
    return op_Subtraction(a, b).get_magnitude();
}

Vector2 Vector2::op_Addition(Vector2 a, Vector2 b)
{
    return Vector2{a.x + b.x, a.y + b.y};
}

Vector2 Vector2::op_Subtraction(Vector2 a, Vector2 b)
{
    return Vector2{a.x - b.x, a.y - b.y};
}

Vector2 Vector2::op_UnaryNegation(Vector2 a)
{
    return Vector2{-a.x, -a.y};
}

Vector2 Vector2::op_Multiply(Vector2 a, float d)
{
    return Vector2{a.x * d, a.y * d};
}

// There is no check for zero: by float rules a nonzero component becomes infinite and 0 / 0
// becomes NaN, without an exception. Dividing each component, instead of multiplying by 1 / d,
// also matters for the exact bits of the result.
Vector2 Vector2::op_Division(Vector2 a, float d)
{
    return Vector2{a.x / d, a.y / d};
}

// True when the points lie less than about 0.00001 apart; comparing squares avoids a square root.
// A NaN component makes the test false, and so does the same infinity on both sides, because their
// difference is NaN. Vectors that are equal here may still differ in Equals and in hash code.
bool Vector2::op_Equality(Vector2 lhs, Vector2 rhs)
{
    return SqrMagnitude(op_Subtraction(lhs, rhs)) < kSqrEpsilon;
}

// Defined as the negation, so a vector with a NaN component is unequal even to itself.
bool Vector2::op_Inequality(Vector2 lhs, Vector2 rhs)
{
    return !op_Equality(lhs, rhs);
}

// The z component is lost, so going to Vector2 and back returns z as 0.
Vector2 Vector2::op_Implicit(Vector3 v)
{
    return Vector2{v.x, v.y};
}

Vector3 Vector2::op_Implicit(Vector2 v)
{
    return Vector3{v.x, v.y, 0.0f};
}

// One decimal is kept, so different vectors can print alike; the text is for display and not for
// comparing.
System::String* Vector2::ToString()
{
    const float values[] = {x, y};
    return VelmoEngine::FormatFloats("({0:F1}, {1:F1})", values, 2);
}

int32_t Vector2::GetHashCode()
{
    // Shifting y makes the order of the components count. (1, 2) hashes to 0x3F800000 because the
    // bits of 2.0f are shifted out, while (2, 1) gives 0xBE000000; a plain XOR would give both the
    // same value.
    return VelmoEngine::SingleHash(x) ^ (VelmoEngine::SingleHash(y) << 2);
}

// Exact comparison, in line with GetHashCode. A tolerance here would let equal vectors have
// different hash codes and break hashed collections.
bool Vector2::Equals(System::Object* other)
{
    Vector2* v = Unboxed<Vector2>(other);
    return v != nullptr && VelmoEngine::SingleEquals(x, v->x) && VelmoEngine::SingleEquals(y, v->y);
}

// ---------------------------------------------------------------- Vector3

NABRIX_DEFINE_VALUETYPE(Vector3, "VelmoEngine", "VelmoEngine", "Vector3")
{
    b.Attribute<System::Reflection::DefaultMemberAttribute>(&nabrix::DefaultMemberIsItem);
    b.Field<&Vector3::x>("x");
    b.Field<&Vector3::y>("y");
    b.Field<&Vector3::z>("z");
    b.Constant<float>("kEpsilon", Vector3::kEpsilon);
    b.Constructor<static_cast<void (Vector3::*)(float, float, float)>(&Vector3::Ctor)>();
    b.Constructor<static_cast<void (Vector3::*)(float, float)>(&Vector3::Ctor)>();
    b.Method<&Vector3::get_Item>("get_Item");
    b.Method<&Vector3::set_Item>("set_Item");
    b.Method<&Vector3::Set>("Set");
    b.Method<&Vector3::Scale>("Scale");
    b.Method<&Vector3::Cross>("Cross");
    b.Method<&Vector3::Dot>("Dot");
    // Normalize exists as an instance method that changes the vector and as a static one that
    // returns a new value; the casts tell them apart.
    b.Method<static_cast<void (Vector3::*)()>(&Vector3::Normalize)>("Normalize");
    b.Method<static_cast<Vector3 (*)(Vector3)>(&Vector3::Normalize)>("Normalize");
    b.Method<&Vector3::get_normalized>("get_normalized");
    b.Method<&Vector3::get_magnitude>("get_magnitude");
    b.Method<&Vector3::Magnitude>("Magnitude");
    b.Method<&Vector3::get_sqrMagnitude>("get_sqrMagnitude");
    b.Method<&Vector3::SqrMagnitude>("SqrMagnitude");
    b.Method<&Vector3::Distance>("Distance");
    b.Method<&Vector3::Angle>("Angle");
    b.Method<&Vector3::Min>("Min");
    b.Method<&Vector3::Max>("Max");
    b.Method<&Vector3::Lerp>("Lerp");
    b.Method<&Vector3::Slerp>("Slerp");
    // Slerp is the public way in; this entry is registered as private and carries the attribute
    // that marks the internal call.
    b.Method<&Vector3::INTERNAL_CALL_Slerp>("INTERNAL_CALL_Slerp",
                                            nabrix::kMethodAttrPrivate | nabrix::kMethodAttrHideBySig)
        .Attribute<WrapperlessIcall>();
    b.Method<&Vector3::MoveTowards>("MoveTowards");
    b.Method<&Vector3::get_zero>("get_zero");
    b.Method<&Vector3::get_one>("get_one");
    b.Method<&Vector3::get_forward>("get_forward");
    b.Method<&Vector3::get_back>("get_back");
    b.Method<&Vector3::get_up>("get_up");
    b.Method<&Vector3::get_down>("get_down");
    b.Method<&Vector3::get_right>("get_right");
    b.Method<&Vector3::get_left>("get_left");
    b.Method<&Vector3::op_Addition>("op_Addition");
    b.Method<&Vector3::op_Subtraction>("op_Subtraction");
    b.Method<&Vector3::op_UnaryNegation>("op_UnaryNegation");
    b.Method<static_cast<Vector3 (*)(Vector3, float)>(&Vector3::op_Multiply)>("op_Multiply");
    b.Method<static_cast<Vector3 (*)(float, Vector3)>(&Vector3::op_Multiply)>("op_Multiply");
    b.Method<&Vector3::op_Division>("op_Division");
    b.Method<&Vector3::op_Equality>("op_Equality");
    b.Method<&Vector3::op_Inequality>("op_Inequality");
    // Only the version without parameters overrides the one from the base class, so the version
    // with a format is registered as an ordinary method.
    b.Override<static_cast<System::String* (Vector3::*)()>(&Vector3::ToString)>("ToString");
    b.Method<static_cast<System::String* (Vector3::*)(System::String*)>(&Vector3::ToString)>("ToString");
    b.Override<&Vector3::GetHashCode>("GetHashCode");
    b.Override<&Vector3::Equals>("Equals");
}

void Vector3::Ctor(float newX, float newY, float newZ)
{
    x = newX;
    y = newY;
    z = newZ;
}

void Vector3::Ctor(float newX, float newY)
{
    x = newX;
    y = newY;
    z = 0.0f;
}

float Vector3::get_Item(int32_t index)
{
    static float Vector3::*const kComponents[] = {&Vector3::x, &Vector3::y, &Vector3::z};
    return ComponentAt(*this, kComponents, index, "Invalid Vector3 index!");
}

void Vector3::set_Item(int32_t index, float value)
{
    static float Vector3::*const kComponents[] = {&Vector3::x, &Vector3::y, &Vector3::z};
    ComponentAt(*this, kComponents, index, "Invalid Vector3 index!") = value;
}

void Vector3::Set(float new_x, float new_y, float new_z)
{
    x = new_x;
    y = new_y;
    z = new_z;
}

Vector3 Vector3::Scale(Vector3 a, Vector3 b)
{
    return Vector3{a.x * b.x, a.y * b.y, a.z * b.z};
}

// The result is perpendicular to both inputs, and swapping them flips its sign. (1, 0, 0) with (0,
// 1, 0) gives (0, 0, 1); parallel vectors give zero.
Vector3 Vector3::Cross(Vector3 lhs, Vector3 rhs)
{
    return Vector3{lhs.y * rhs.z - lhs.z * rhs.y, lhs.z * rhs.x - lhs.x * rhs.z,
                   lhs.x * rhs.y - lhs.y * rhs.x};
}

float Vector3::Dot(Vector3 lhs, Vector3 rhs)
{
    return lhs.x * rhs.x + lhs.y * rhs.y + lhs.z * rhs.z;
}

Vector3 Vector3::Normalize(Vector3 value)
{
    float m = Magnitude(value);
    // Same limit as in Vector2: a length that is not above kEpsilon, NaN included, yields zero
    // instead of a division.
    if (m > kEpsilon)
        return op_Division(value, m);
    return get_zero();
}

void Vector3::Normalize()
{
    *this = Normalize(*this);
}

Vector3 Vector3::get_normalized()
{
    return Normalize(*this);
}

float Vector3::get_magnitude()
{
    return Magnitude(*this);
}

float Vector3::Magnitude(Vector3 a)
{
    return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}

float Vector3::get_sqrMagnitude()
{
    return SqrMagnitude(*this);
}

// Squares overflow early: a component beyond roughly 1.8e19 already gives infinity in single
// precision.
float Vector3::SqrMagnitude(Vector3 a)
{
    return a.x * a.x + a.y * a.y + a.z * a.z;
}

float Vector3::Distance(Vector3 a, Vector3 b)
{
    return Magnitude(op_Subtraction(a, b));
}

// Works as in Vector2: unsigned, in degrees, and 90 when either vector is too short to normalize.
float Vector3::Angle(Vector3 from, Vector3 to)
{
    return ClampedDotAngle(Dot(Normalize(from), Normalize(to)));
}

// Each component is chosen on its own, so the result can differ from both inputs: (1, 5, 3) and
// (2, 4, 3) give (1, 4, 3). A comparison with NaN is false and takes the rhs component, so
// swapping the arguments can change the result; Max behaves the same way.
Vector3 Vector3::Min(Vector3 lhs, Vector3 rhs)
{
    return Vector3{lhs.x < rhs.x ? lhs.x : rhs.x, lhs.y < rhs.y ? lhs.y : rhs.y,
                   lhs.z < rhs.z ? lhs.z : rhs.z};
}

Vector3 Vector3::Max(Vector3 lhs, Vector3 rhs)
{
    return Vector3{lhs.x > rhs.x ? lhs.x : rhs.x, lhs.y > rhs.y ? lhs.y : rhs.y,
                   lhs.z > rhs.z ? lhs.z : rhs.z};
}

Vector3 Vector3::Lerp(Vector3 from, Vector3 to, float t)
{
    // Clamping keeps the result between the two ends, so t = 2 acts like 1. Going from 2 to 6 with
    // t = 0.25 gives (6 - 2) * 0.25 + 2 = 3.
    t = Clamp01Selections(t);
    return Vector3{(to.x - from.x) * t + from.x, (to.y - from.y) * t + from.y, (to.z - from.z) * t + from.z};
}

Vector3 Vector3::Slerp(Vector3 from, Vector3 to, float t)
{
    // The parameters are this method's own copies, so the references handed on never point at the
    // caller's vectors.
    return INTERNAL_CALL_Slerp(from, to, t);
}

Vector3 Vector3::INTERNAL_CALL_Slerp(Vector3& from, Vector3& to, float t)
{
    // The static object is created by the first call and reused by later ones. t is passed on as
    // given, without the clamp that Lerp applies.
    static nabrix::InternalCall<Vector3(Vector3*, Vector3*, float)> icall(
        kInternalCallLookup_Vector3_INTERNAL_CALL_Slerp);
    return icall(&from, &to, t);
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta)
{
    Vector3 a = op_Subtraction(target, current);
    float d = Magnitude(a);
    // Returning target itself makes the movement end exactly there without overshooting. Moving
    // from 0 to 10 along x in steps of 3 gives 3, 6, 9 and then 10. The d == 0 test covers a
    // negative step, which would otherwise reach the division with length 0.
    if (d <= maxDistanceDelta || d == 0.0f)
        return target;
    // a / d is the unit direction towards target; a negative maxDistanceDelta therefore moves away
    // from it.
    return op_Addition(op_Multiply(op_Division(a, d), maxDistanceDelta), current);
}

Vector3 Vector3::op_Addition(Vector3 a, Vector3 b)
{
    return Vector3{a.x + b.x, a.y + b.y, a.z + b.z};
}

Vector3 Vector3::op_Subtraction(Vector3 a, Vector3 b)
{
    return Vector3{a.x - b.x, a.y - b.y, a.z - b.z};
}

Vector3 Vector3::op_UnaryNegation(Vector3 a)
{
    return Vector3{-a.x, -a.y, -a.z};
}

Vector3 Vector3::op_Multiply(Vector3 a, float d)
{
    return Vector3{a.x * d, a.y * d, a.z * d};
}

Vector3 Vector3::op_Multiply(float d, Vector3 a)
{
    return Vector3{a.x * d, a.y * d, a.z * d};
}

Vector3 Vector3::op_Division(Vector3 a, float d)
{
    return Vector3{a.x / d, a.y / d, a.z / d};
}

bool Vector3::op_Equality(Vector3 lhs, Vector3 rhs)
{
    // The bound applies to the summed squares of all three differences, not to each component
    // separately.
    return SqrMagnitude(op_Subtraction(lhs, rhs)) < kSqrEpsilon;
}

bool Vector3::op_Inequality(Vector3 lhs, Vector3 rhs)
{
    return !op_Equality(lhs, rhs);
}

System::String* Vector3::ToString()
{
    const float values[] = {x, y, z};
    return VelmoEngine::FormatFloats("({0:F1}, {1:F1}, {2:F1})", values, 3);
}

System::String* Vector3::ToString(System::String* format)
{
    auto* args = nabrix::ArrayOf<System::Object*>::New(3);
    // The caller's format is applied to each number first, so the outer template only joins three
    // finished strings and needs no number format of its own.
    args->Items()[0] = nabrix::SingleToString(x, format);
    args->Items()[1] = nabrix::SingleToString(y, format);
    args->Items()[2] = nabrix::SingleToString(z, format);
    return VelmoString::Format(nabrix::StringNewUtf8("({0}, {1}, {2})"), args);
}

int32_t Vector3::GetHashCode()
{
    // Each component is shifted differently, so swapping two of them usually changes the hash. The
    // right shift works on a signed integer and carries the sign bit along.
    return VelmoEngine::SingleHash(x) ^ (VelmoEngine::SingleHash(y) << 2) ^ (VelmoEngine::SingleHash(z) >> 2);
}

bool Vector3::Equals(System::Object* other)
{
    Vector3* v = Unboxed<Vector3>(other);
    return v != nullptr && VelmoEngine::SingleEquals(x, v->x) && VelmoEngine::SingleEquals(y, v->y) &&
           VelmoEngine::SingleEquals(z, v->z);
}

// ---------------------------------------------------------------- Vector4

NABRIX_DEFINE_VALUETYPE(Vector4, "VelmoEngine", "VelmoEngine", "Vector4")
{
    b.Attribute<System::Reflection::DefaultMemberAttribute>(&nabrix::DefaultMemberIsItem);
    b.Field<&Vector4::x>("x");
    b.Field<&Vector4::y>("y");
    b.Field<&Vector4::z>("z");
    b.Field<&Vector4::w>("w");
    b.Constant<float>("kEpsilon", Vector4::kEpsilon);
    // The constructor overloads differ only in their parameter lists, so each is chosen by a cast
    // to its exact signature.
    b.Constructor<static_cast<void (Vector4::*)(float, float, float, float)>(&Vector4::Ctor)>();
    b.Constructor<static_cast<void (Vector4::*)(float, float)>(&Vector4::Ctor)>();
    b.Method<&Vector4::get_Item>("get_Item");
    b.Method<&Vector4::set_Item>("set_Item");
    b.Method<&Vector4::Dot>("Dot");
    b.Method<&Vector4::get_sqrMagnitude>("get_sqrMagnitude");
    b.Method<&Vector4::SqrMagnitude>("SqrMagnitude");
    b.Method<&Vector4::get_zero>("get_zero");
    b.Method<&Vector4::get_one>("get_one");
    b.Method<&Vector4::op_Addition>("op_Addition");
    b.Method<&Vector4::op_Subtraction>("op_Subtraction");
    b.Method<static_cast<Vector4 (*)(Vector4, float)>(&Vector4::op_Multiply)>("op_Multiply");
    b.Method<static_cast<Vector4 (*)(float, Vector4)>(&Vector4::op_Multiply)>("op_Multiply");
    b.Method<&Vector4::op_Division>("op_Division");
    b.Method<&Vector4::op_Equality>("op_Equality");
    b.Method<&Vector4::op_Inequality>("op_Inequality");
    b.Method<static_cast<Vector4 (*)(Vector3)>(&Vector4::op_Implicit)>("op_Implicit");
    b.Method<static_cast<Vector4 (*)(Vector2)>(&Vector4::op_Implicit)>("op_Implicit");
    b.Override<&Vector4::ToString>("ToString");
    b.Override<&Vector4::GetHashCode>("GetHashCode");
    b.Override<&Vector4::Equals>("Equals");
}

void Vector4::Ctor(float newX, float newY, float newZ, float newW)
{
    x = newX;
    y = newY;
    z = newZ;
    w = newW;
}

// The short form sets z and w to zero, leaving no component with an old value.
void Vector4::Ctor(float newX, float newY)
{
    x = newX;
    y = newY;
    z = 0.0f;
    w = 0.0f;
}

float Vector4::get_Item(int32_t index)
{
    static float Vector4::*const kComponents[] = {&Vector4::x, &Vector4::y, &Vector4::z, &Vector4::w};
    return ComponentAt(*this, kComponents, index, "Invalid Vector4 index!");
}

void Vector4::set_Item(int32_t index, float value)
{
    static float Vector4::*const kComponents[] = {&Vector4::x, &Vector4::y, &Vector4::z, &Vector4::w};
    ComponentAt(*this, kComponents, index, "Invalid Vector4 index!") = value;
}

float Vector4::Dot(Vector4 a, Vector4 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

float Vector4::get_sqrMagnitude()
{
    return SqrMagnitude(*this);
}

float Vector4::SqrMagnitude(Vector4 a)
{
    return a.x * a.x + a.y * a.y + a.z * a.z + a.w * a.w;
}

Vector4 Vector4::op_Addition(Vector4 a, Vector4 b)
{
    return Vector4{a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}

Vector4 Vector4::op_Subtraction(Vector4 a, Vector4 b)
{
    return Vector4{a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}

Vector4 Vector4::op_Multiply(Vector4 a, float d)
{
    return Vector4{a.x * d, a.y * d, a.z * d, a.w * d};
}

Vector4 Vector4::op_Multiply(float d, Vector4 a)
{
    return Vector4{a.x * d, a.y * d, a.z * d, a.w * d};
}

Vector4 Vector4::op_Division(Vector4 a, float d)
{
    return Vector4{a.x / d, a.y / d, a.z / d, a.w / d};
}

bool Vector4::op_Equality(Vector4 lhs, Vector4 rhs)
{
    // w counts like the other components, so vectors that differ only in w are unequal once the
    // gap reaches the tolerance.
    return SqrMagnitude(op_Subtraction(lhs, rhs)) < kSqrEpsilon;
}

bool Vector4::op_Inequality(Vector4 lhs, Vector4 rhs)
{
    return !op_Equality(lhs, rhs);
}

Vector4 Vector4::op_Implicit(Vector3 v)
{
    // w becomes 0 and not 1; a caller that needs a homogeneous point has to set w afterwards.
    return Vector4{v.x, v.y, v.z, 0.0f};
}

Vector4 Vector4::op_Implicit(Vector2 v)
{
    return Vector4{v.x, v.y, 0.0f, 0.0f};
}

System::String* Vector4::ToString()
{
    const float values[] = {x, y, z, w};
    return VelmoEngine::FormatFloats("({0:F1}, {1:F1}, {2:F1}, {3:F1})", values, 4);
}

int32_t Vector4::GetHashCode()
{
    // w gets a shift of its own, so it does not simply cancel against an equal x, y or z.
    return VelmoEngine::SingleHash(x) ^ (VelmoEngine::SingleHash(y) << 2) ^
           (VelmoEngine::SingleHash(z) >> 2) ^ (VelmoEngine::SingleHash(w) >> 1);
}

bool Vector4::Equals(System::Object* other)
{
    Vector4* v = Unboxed<Vector4>(other);
    return v != nullptr && VelmoEngine::SingleEquals(x, v->x) && VelmoEngine::SingleEquals(y, v->y) &&
           VelmoEngine::SingleEquals(z, v->z) && VelmoEngine::SingleEquals(w, v->w);
}
