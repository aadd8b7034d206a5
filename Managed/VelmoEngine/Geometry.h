/*
 * Declares small value types that scripts and C++ share: plain float fields, with properties
 * written as get_ and set_ methods. Constructors are Ctor methods called on existing storage, and
 * aggregate initialisation such as Rect{...} bypasses them. Derived values such as corners, edges
 * and full sizes are computed on each call and never stored, so there is no cached state to
 * refresh. The op_ members hold the equality rules, and the C++ operators forward to them.
 */
#pragma once
// VelmoEngine.Bounds (an axis-aligned box as center and extents), Rect, Ray,
// Ray2D and Plane: single-precision value types. Bounds' point-in-box,
// squared distance and ray tests are internal calls into the native box
// functions; everything else runs here.
#include "Managed/VelmoEngine/Vectors.h"

namespace VelmoEngine
{
// Bounds only names Ray in parameter lists, for which a forward declaration is enough. An inline
// body in Bounds that used a Ray would need the full definition, which comes later.
struct Ray;

// Field order and size are fixed, because native code receives pointers to this struct. Center and
// extents are independent, and no setter checks that the extents are non-negative.
struct Bounds
{
    NABRIX_CLASS_BODY(Bounds);
    Vector3 m_Center;
    Vector3 m_Extents; // half the size on each axis

    void Ctor(Vector3 center, Vector3 size);
    Vector3 get_center() { return m_Center; }
    // Moves the box without resizing it, unlike set_min and set_max, which move one corner and
    // change both fields.
    void set_center(Vector3 value) { m_Center = value; }
    Vector3 get_extents() { return m_Extents; }
    void set_extents(Vector3 value) { m_Extents = value; }
    Vector3 get_size();
    void set_size(Vector3 value);
    Vector3 get_min();
    void set_min(Vector3 value);
    Vector3 get_max();
    void set_max(Vector3 value);
    // Writes both fields from two corners; the corner setters and Encapsulate all end here.
    void SetMinMax(Vector3 min, Vector3 max);
    void Encapsulate(Vector3 point);
    void Encapsulate(Bounds bounds);
    void Expand(float amount);
    void Expand(Vector3 amount);
    bool Intersects(Bounds bounds);
    bool Contains(Vector3 point);
    // The Internal_ and INTERNAL_CALL_ pairs are the steps between a public method and the native
    // call. They hold no logic of their own.
    static bool Internal_Contains(Bounds m, Vector3 point);
    static bool INTERNAL_CALL_Internal_Contains(Bounds& m, Vector3& point);
    float SqrDistance(Vector3 point);
    static float Internal_SqrDistance(Bounds m, Vector3 point);
    static float INTERNAL_CALL_Internal_SqrDistance(Bounds& m, Vector3& point);
    bool IntersectRay(Ray ray);
    // Distance is an in-out reference, so set it before the call if it will be read after a miss.
    bool IntersectRay(Ray ray, float& distance);
    static bool Internal_IntersectRay(Ray& ray, Bounds& bounds, float& distance);
    static bool INTERNAL_CALL_Internal_IntersectRay(Ray& ray, Bounds& bounds, float& distance);
    static bool op_Equality(Bounds lhs, Bounds rhs);
    static bool op_Inequality(Bounds lhs, Bounds rhs);
    // C++ operators over the op_ members above.
    friend bool operator==(Bounds a, Bounds b) { return op_Equality(a, b); }
    friend bool operator!=(Bounds a, Bounds b) { return op_Inequality(a, b); }
    System::String* ToString();
    System::String* ToString(System::String* format);
    int32_t GetHashCode();
    bool Equals(System::Object* other);
};

// Stored as a minimum corner plus a size; the maximum edges are derived from them.
struct Rect
{
    NABRIX_CLASS_BODY(Rect);
    float m_XMin, m_YMin, m_Width, m_Height;

    void Ctor(float left, float top, float width, float height);
    void Ctor(Rect source) { *this = source; }
    static Rect MinMaxRect(float left, float top, float right, float bottom);
    void Set(float left, float top, float width, float height);
    float get_x() { return m_XMin; }
    // Shifts the whole rectangle, since the width is kept: going from x = 1 to x = 2 with width 3
    // moves xMax from 4 to 5.
    void set_x(float value) { m_XMin = value; }
    float get_y() { return m_YMin; }
    void set_y(float value) { m_YMin = value; }
    float get_width() { return m_Width; }
    void set_width(float value) { m_Width = value; }
    float get_height() { return m_Height; }
    void set_height(float value) { m_Height = value; }
    float get_xMin() { return m_XMin; }
    float get_yMin() { return m_YMin; }
    // Follows from the stored width, so a negative width puts xMax below xMin.
    float get_xMax() { return m_Width + m_XMin; }
    float get_yMax() { return m_Height + m_YMin; }
    Vector2 get_position() { return Vector2{m_XMin, m_YMin}; }
    Vector2 get_center();
    Vector2 get_size() { return Vector2{m_Width, m_Height}; }
    bool Contains(Vector2 point);
    bool Contains(Vector3 point);
    static bool op_Equality(Rect lhs, Rect rhs);
    static bool op_Inequality(Rect lhs, Rect rhs);
    // C++ operators over the op_ members above.
    friend bool operator==(Rect a, Rect b) { return op_Equality(a, b); }
    friend bool operator!=(Rect a, Rect b) { return op_Inequality(a, b); }
    System::String* ToString();
    int32_t GetHashCode();
    bool Equals(System::Object* other);
};

// Passed to native code by pointer just as Bounds is, so its two vectors must stay in this order.
// The direction is normalised by Ctor alone; filling the fields directly skips that step.
struct Ray
{
    NABRIX_CLASS_BODY(Ray);
    Vector3 m_Origin;
    Vector3 m_Direction; // normalised

    void Ctor(Vector3 origin, Vector3 direction);
    Vector3 get_origin() { return m_Origin; }
    Vector3 get_direction() { return m_Direction; }
    Vector3 GetPoint(float distance);
    System::String* ToString();
};

// Has no Ctor here, so nothing in this type normalises the direction.
struct Ray2D
{
    NABRIX_CLASS_BODY(Ray2D);
    Vector2 m_Origin;
    Vector2 m_Direction;

    System::String* ToString();
};

struct Plane
{
    NABRIX_CLASS_BODY(Plane);
    Vector3 m_Normal;
    float m_Distance; // Dot(m_Normal, p) + m_Distance = 0 on the plane

    void Ctor(Vector3 inNormal, Vector3 inPoint);
    Vector3 get_normal() { return m_Normal; }
    float get_distance() { return m_Distance; }
    // Writes enter on every path, including those that return false, so the caller's earlier value
    // is always lost.
    bool Raycast(Ray ray, float& enter);
};
} // namespace VelmoEngine
