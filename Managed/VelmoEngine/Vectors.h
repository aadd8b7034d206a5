/*
 * Declares the three float vector types that managed and C++ code share. Each type has the managed
 * members under their managed names, such as op_Addition and get_zero, and inline C++ operators
 * that forward to them, so both ways of writing an expression run the same arithmetic. The free
 * helpers for hashing, equality and formatting come first because all three types use them.
 * Operations mostly take and return vectors by value; the ones that change a vector in place are
 * the constructors, setters, the instance Normalize and the compound operators.
 */
#pragma once
// VelmoEngine.Vector2, Vector3 and Vector4: value types of 32-bit floats. All
// arithmetic is single precision and sums run left to right, so results are
// bit-exact with compiled managed code; Vector3.Slerp is an internal call.
#include "Platform/Nabrix/Corlib/Corlib.h"

namespace VelmoEngine
{
// Vector2 declares conversions to and from Vector3 before that type is defined. A forward
// declaration is enough for this, since the function bodies are in Vectors.cpp.
struct Vector3;

// System.Single.GetHashCode (both zeros give 0) and System.Single.Equals
// (exact, NaN equal to NaN), which the value types build on.
int32_t SingleHash(float value);
bool SingleEquals(float a, float b);
// Boxes the floats and formats them with VelmoString.Format.
System::String* FormatFloats(const char* format, const float* values, int count);

// A pair of floats without a C++ constructor, so braces fill the fields in order: Vector2{1, 2}
// has x = 1 and y = 2.
struct Vector2
{
    NABRIX_CLASS_BODY(Vector2);
    // The shortest length that Normalize refuses to divide by; op_Equality tests against the
    // square of this value.
    static constexpr float kEpsilon = 1e-05f;
    float x, y;

    // An ordinary method standing for the managed constructor: it overwrites the fields of a
    // vector that already exists.
    void Ctor(float x, float y);
    float get_Item(int32_t index);
    void set_Item(int32_t index, float value);
    void Set(float new_x, float new_y);
    static Vector2 Scale(Vector2 a, Vector2 b);
    // Changes this vector, while get_normalized below leaves it alone and returns the result.
    void Normalize();
    Vector2 get_normalized();
    float get_magnitude();
    float get_sqrMagnitude();
    static float SqrMagnitude(Vector2 a);
    static float Dot(Vector2 lhs, Vector2 rhs);
    static float Angle(Vector2 from, Vector2 to);
    static float Distance(Vector2 a, Vector2 b);
    // Each call builds a new value, so changing the returned vector cannot affect later callers.
    static Vector2 get_zero() { return Vector2{0.0f, 0.0f}; }
    static Vector2 get_one() { return Vector2{1.0f, 1.0f}; }
    static Vector2 get_up() { return Vector2{0.0f, 1.0f}; }
    static Vector2 op_Addition(Vector2 a, Vector2 b);
    static Vector2 op_Subtraction(Vector2 a, Vector2 b);
    static Vector2 op_UnaryNegation(Vector2 a);
    // The float goes on the right only; Vector3 and Vector4 also accept it on the left.
    static Vector2 op_Multiply(Vector2 a, float d);
    static Vector2 op_Division(Vector2 a, float d);
    static bool op_Equality(Vector2 lhs, Vector2 rhs);
    static bool op_Inequality(Vector2 lhs, Vector2 rhs);
    // Drops z, while the overload below fills it with 0.
    static Vector2 op_Implicit(Vector3 v);
    static Vector3 op_Implicit(Vector2 v);
    // C++ operators over the op_ members above (compound forms as C# derives them).
    friend Vector2 operator+(Vector2 a, Vector2 b) { return op_Addition(a, b); }
    friend Vector2 operator-(Vector2 a, Vector2 b) { return op_Subtraction(a, b); }
    friend Vector2 operator*(Vector2 a, float b) { return op_Multiply(a, b); }
    friend Vector2 operator/(Vector2 a, float b) { return op_Division(a, b); }
    friend Vector2 operator-(Vector2 a) { return op_UnaryNegation(a); }
    // b is a copy and the sum is complete before the assignment, so v += v is well defined.
    Vector2& operator+=(Vector2 b) { return *this = op_Addition(*this, b); }
    Vector2& operator-=(Vector2 b) { return *this = op_Subtraction(*this, b); }
    Vector2& operator*=(float b) { return *this = op_Multiply(*this, b); }
    Vector2& operator/=(float b) { return *this = op_Division(*this, b); }
    // Approximate, and therefore not transitive: along x, 0 equals 0.000008 and that equals
    // 0.000016, but 0 does not equal 0.000016. Use Equals where exact values matter.
    friend bool operator==(Vector2 a, Vector2 b) { return op_Equality(a, b); }
    friend bool operator!=(Vector2 a, Vector2 b) { return op_Inequality(a, b); }
    System::String* ToString();
    int32_t GetHashCode();
    bool Equals(System::Object* other);
};

// The type with the widest set of operations, adding cross product, interpolation and stepwise
// movement to what Vector2 offers.
struct Vector3
{
    NABRIX_CLASS_BODY(Vector3);
    static constexpr float kEpsilon = 1e-05f;
    float x, y, z;

    void Ctor(float x, float y, float z);
    // Sets z to 0.
    void Ctor(float x, float y);
    float get_Item(int32_t index);
    void set_Item(int32_t index, float value);
    void Set(float new_x, float new_y, float new_z);
    static Vector3 Scale(Vector3 a, Vector3 b);
    static Vector3 Cross(Vector3 lhs, Vector3 rhs);
    static float Dot(Vector3 lhs, Vector3 rhs);
    // The two forms are easy to mix up: this one changes the vector, while the static one returns
    // a new value and has no effect if its result is ignored.
    void Normalize();
    static Vector3 Normalize(Vector3 value);
    Vector3 get_normalized();
    float get_magnitude();
    static float Magnitude(Vector3 a);
    float get_sqrMagnitude();
    static float SqrMagnitude(Vector3 a);
    static float Distance(Vector3 a, Vector3 b);
    static float Angle(Vector3 from, Vector3 to);
    static Vector3 Min(Vector3 lhs, Vector3 rhs);
    static Vector3 Max(Vector3 lhs, Vector3 rhs);
    static Vector3 Lerp(Vector3 from, Vector3 to, float t);
    static Vector3 Slerp(Vector3 from, Vector3 to, float t);
    // Takes references because the engine function behind it expects pointers to the two vectors.
    static Vector3 INTERNAL_CALL_Slerp(Vector3& from, Vector3& to, float t);
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
    static Vector3 get_zero() { return Vector3{0.0f, 0.0f, 0.0f}; }
    static Vector3 get_one() { return Vector3{1.0f, 1.0f, 1.0f}; }
    // The named directions fix the axes: forward is +z, up is +y and right is +x. Cross(right, up)
    // gives forward.
    static Vector3 get_forward() { return Vector3{0.0f, 0.0f, 1.0f}; }
    static Vector3 get_back() { return Vector3{0.0f, 0.0f, -1.0f}; }
    static Vector3 get_up() { return Vector3{0.0f, 1.0f, 0.0f}; }
    static Vector3 get_down() { return Vector3{0.0f, -1.0f, 0.0f}; }
    static Vector3 get_right() { return Vector3{1.0f, 0.0f, 0.0f}; }
    static Vector3 get_left() { return Vector3{-1.0f, 0.0f, 0.0f}; }
    static Vector3 op_Addition(Vector3 a, Vector3 b);
    static Vector3 op_Subtraction(Vector3 a, Vector3 b);
    static Vector3 op_UnaryNegation(Vector3 a);
    static Vector3 op_Multiply(Vector3 a, float d);
    static Vector3 op_Multiply(float d, Vector3 a);
    static Vector3 op_Division(Vector3 a, float d);
    static bool op_Equality(Vector3 lhs, Vector3 rhs);
    static bool op_Inequality(Vector3 lhs, Vector3 rhs);
    // C++ operators over the op_ members above (compound forms as C# derives them).
    friend Vector3 operator+(Vector3 a, Vector3 b) { return op_Addition(a, b); }
    friend Vector3 operator-(Vector3 a, Vector3 b) { return op_Subtraction(a, b); }
    friend Vector3 operator*(Vector3 a, float b) { return op_Multiply(a, b); }
    // Lets the factor stand on the left, with the same result as v * f.
    friend Vector3 operator*(float a, Vector3 b) { return op_Multiply(a, b); }
    friend Vector3 operator/(Vector3 a, float b) { return op_Division(a, b); }
    friend Vector3 operator-(Vector3 a) { return op_UnaryNegation(a); }
    Vector3& operator+=(Vector3 b) { return *this = op_Addition(*this, b); }
    Vector3& operator-=(Vector3 b) { return *this = op_Subtraction(*this, b); }
    Vector3& operator*=(float b) { return *this = op_Multiply(*this, b); }
    Vector3& operator/=(float b) { return *this = op_Division(*this, b); }
    friend bool operator==(Vector3 a, Vector3 b) { return op_Equality(a, b); }
    friend bool operator!=(Vector3 a, Vector3 b) { return op_Inequality(a, b); }
    System::String* ToString();
    // The format applies to each component separately, not to the whole text.
    System::String* ToString(System::String* format);
    int32_t GetHashCode();
    bool Equals(System::Object* other);
};

// Four components with a smaller set of operations: there is no Normalize, length, distance or
// unary minus here.
struct Vector4
{
    NABRIX_CLASS_BODY(Vector4);
    static constexpr float kEpsilon = 1e-05f;
    float x, y, z, w;

    void Ctor(float x, float y, float z, float w);
    // Leaves z and w at 0.
    void Ctor(float x, float y);
    float get_Item(int32_t index);
    void set_Item(int32_t index, float value);
    static float Dot(Vector4 a, Vector4 b);
    // The squared length; a caller that needs the length itself takes the square root.
    float get_sqrMagnitude();
    static float SqrMagnitude(Vector4 a);
    static Vector4 get_zero() { return Vector4{0.0f, 0.0f, 0.0f, 0.0f}; }
    // w is 1 as well, unlike in the conversions from Vector3 and Vector2, which set it to 0.
    static Vector4 get_one() { return Vector4{1.0f, 1.0f, 1.0f, 1.0f}; }
    static Vector4 op_Addition(Vector4 a, Vector4 b);
    static Vector4 op_Subtraction(Vector4 a, Vector4 b);
    static Vector4 op_Multiply(Vector4 a, float d);
    static Vector4 op_Multiply(float d, Vector4 a);
    static Vector4 op_Division(Vector4 a, float d);
    static bool op_Equality(Vector4 lhs, Vector4 rhs);
    static bool op_Inequality(Vector4 lhs, Vector4 rhs);
    static Vector4 op_Implicit(Vector3 v);
    static Vector4 op_Implicit(Vector2 v);
    // C++ operators over the op_ members above (compound forms as C# derives them).
    friend Vector4 operator+(Vector4 a, Vector4 b) { return op_Addition(a, b); }
    friend Vector4 operator-(Vector4 a, Vector4 b) { return op_Subtraction(a, b); }
    // All four components are scaled, w included.
    friend Vector4 operator*(Vector4 a, float b) { return op_Multiply(a, b); }
    friend Vector4 operator*(float a, Vector4 b) { return op_Multiply(a, b); }
    friend Vector4 operator/(Vector4 a, float b) { return op_Division(a, b); }
    Vector4& operator+=(Vector4 b) { return *this = op_Addition(*this, b); }
    Vector4& operator-=(Vector4 b) { return *this = op_Subtraction(*this, b); }
    Vector4& operator*=(float b) { return *this = op_Multiply(*this, b); }
    Vector4& operator/=(float b) { return *this = op_Division(*this, b); }
    // Uses the same small tolerance as the other two types, over four components.
    friend bool operator==(Vector4 a, Vector4 b) { return op_Equality(a, b); }
    friend bool operator!=(Vector4 a, Vector4 b) { return op_Inequality(a, b); }
    System::String* ToString();
    int32_t GetHashCode();
    // Exact and limited to boxed Vector4 objects; unlike ==, it treats NaN as equal to NaN.
    bool Equals(System::Object* other);
};
} // namespace VelmoEngine
