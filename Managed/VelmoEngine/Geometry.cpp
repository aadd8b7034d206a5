/*
 * Implements the box, rectangle, ray and plane value types and registers their fields and methods
 * with the managed runtime under their script names. Bounds keeps only a center and half sizes, so
 * its corner setters and both Encapsulate overloads go through SetMinMax, which rebuilds the two
 * together. Its containment, squared distance and ray tests go through an Internal_ helper and
 * then an INTERNAL_CALL_ method that passes raw pointers to native code. Rect, Ray and Plane do
 * their arithmetic here on plain floats. Text output boxes or formats the parts and hands them to
 * the shared string formatter.
 */
#include "Managed/VelmoEngine/Geometry.h"

#include "Managed/VelmoEngine/LayerMask.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::Bounds;
using VelmoEngine::Plane;
using VelmoEngine::Ray;
using VelmoEngine::Ray2D;
using VelmoEngine::Rect;
using VelmoEngine::Vector2;
using VelmoEngine::Vector3;
using VelmoEngine::VelmoString;
using VelmoEngine::WrapperlessIcall;

// Six 4-byte floats make 24 bytes. The internal calls below pass the addresses of these structs
// with no conversion, so an added field or padding would make native code read the wrong floats.
static_assert(sizeof(Bounds) == 24 && sizeof(Ray) == 24, "laid out as the native AABB and Ray");

namespace
{
// Attribute bits shared by the registrations of the Internal_ and INTERNAL_CALL_ helpers, which
// keeps them private on the managed side although they are public in C++.
constexpr uint16_t kPrivateStatic = nabrix::kMethodAttrPrivate | nabrix::kMethodAttrHideBySig;

// Copies the vector into a managed object, because the formatter's argument array and
// Vector3::Equals take object references and not raw structs.
System::Object* BoxVector3(Vector3 v)
{
    return nabrix::Box(Vector3::StaticClass(), &v);
}

System::Object* BoxVector2(Vector2 v)
{
    return nabrix::Box(Vector2::StaticClass(), &v);
}

// Fills {0} with first and {1} with second. The callers pass either boxed vectors or strings that
// are already formatted, so this works for both ToString forms.
System::String* FormatTwo(const char* format, System::Object* first, System::Object* second)
{
    auto* args = nabrix::ArrayOf<System::Object*>::New(2);
    args->Items()[0] = first;
    args->Items()[1] = second;
    return VelmoString::Format(nabrix::StringNewUtf8(format), args);
}
} // namespace

// ---------------------------------------------------------------- Bounds

NABRIX_DEFINE_VALUETYPE(Bounds, "VelmoEngine", "VelmoEngine", "Bounds")
{
    using B = Bounds;
    b.Field<&B::m_Center>("m_Center", nabrix::kFieldAttrPrivate);
    b.Field<&B::m_Extents>("m_Extents", nabrix::kFieldAttrPrivate);
    b.Constructor<&B::Ctor>();
    b.Method<&B::get_center>("get_center");
    b.Method<&B::set_center>("set_center");
    b.Method<&B::get_extents>("get_extents");
    b.Method<&B::set_extents>("set_extents");
    b.Method<&B::get_size>("get_size");
    b.Method<&B::set_size>("set_size");
    b.Method<&B::get_min>("get_min");
    b.Method<&B::set_min>("set_min");
    b.Method<&B::get_max>("get_max");
    b.Method<&B::set_max>("set_max");
    b.Method<&B::SetMinMax>("SetMinMax");
    // The casts here and below pick one overload by its signature, since a bare member address
    // would be ambiguous. Both overloads are registered under one script name and differ only in
    // their parameters.
    b.Method<static_cast<void (B::*)(Vector3)>(&B::Encapsulate)>("Encapsulate");
    b.Method<static_cast<void (B::*)(B)>(&B::Encapsulate)>("Encapsulate");
    b.Method<static_cast<void (B::*)(float)>(&B::Expand)>("Expand");
    b.Method<static_cast<void (B::*)(Vector3)>(&B::Expand)>("Expand");
    b.Method<&B::Intersects>("Intersects");
    b.Method<&B::Contains>("Contains");
    b.Method<&B::Internal_Contains>("Internal_Contains", kPrivateStatic);
    // The INTERNAL_CALL_ entries carry the WrapperlessIcall attribute, while the Internal_ helpers
    // that call them do not.
    b.Method<&B::INTERNAL_CALL_Internal_Contains>("INTERNAL_CALL_Internal_Contains", kPrivateStatic)
        .Attribute<WrapperlessIcall>();
    b.Method<&B::SqrDistance>("SqrDistance");
    b.Method<&B::Internal_SqrDistance>("Internal_SqrDistance", kPrivateStatic);
    b.Method<&B::INTERNAL_CALL_Internal_SqrDistance>("INTERNAL_CALL_Internal_SqrDistance", kPrivateStatic)
        .Attribute<WrapperlessIcall>();
    b.Method<static_cast<bool (B::*)(Ray)>(&B::IntersectRay)>("IntersectRay");
    b.Method<static_cast<bool (B::*)(Ray, float&)>(&B::IntersectRay)>("IntersectRay");
    b.Method<&B::Internal_IntersectRay>("Internal_IntersectRay", kPrivateStatic);
    b.Method<&B::INTERNAL_CALL_Internal_IntersectRay>("INTERNAL_CALL_Internal_IntersectRay", kPrivateStatic)
        .Attribute<WrapperlessIcall>();
    b.Method<&B::op_Equality>("op_Equality");
    b.Method<&B::op_Inequality>("op_Inequality");
    b.Override<static_cast<System::String* (B::*)()>(&B::ToString)>("ToString");
    b.Method<static_cast<System::String* (B::*)(System::String*)>(&B::ToString)>("ToString");
    b.Override<&B::GetHashCode>("GetHashCode");
    b.Override<&B::Equals>("Equals");
}

// Takes the full size but stores half of it: a size of (2, 4, 6) gives extents of (1, 2, 3). The
// sign is not checked, so a negative size leaves the minimum corner above the maximum on that
// axis.
void Bounds::Ctor(Vector3 center, Vector3 size)
{
    m_Center = center;
    m_Extents = Vector3::op_Multiply(size, 0.5f);
}

// Undoes the halving done by the constructor and set_size by adding the extents to themselves.
Vector3 Bounds::get_size()
{
    return Vector3::op_Addition(m_Extents, m_Extents);
}

// Grows or shrinks the box around its center, which stays put; both corners move.
void Bounds::set_size(Vector3 value)
{
    m_Extents = Vector3::op_Multiply(value, 0.5f);
}

Vector3 Bounds::get_min()
{
    return Vector3::op_Subtraction(m_Center, m_Extents);
}

// Keeps the maximum corner fixed. get_max is evaluated before SetMinMax starts writing, so it
// still sees the old center and extents. Both fields change as a result.
void Bounds::set_min(Vector3 value)
{
    SetMinMax(value, get_max());
}

Vector3 Bounds::get_max()
{
    return Vector3::op_Addition(m_Center, m_Extents);
}

// Mirror of set_min: the minimum corner is read from the old state and stays, while center and
// extents are recomputed.
void Bounds::set_max(Vector3 value)
{
    SetMinMax(get_min(), value);
}

// Extents first, then the center from the minimum corner.
void Bounds::SetMinMax(Vector3 min, Vector3 max)
{
    // The next line uses the new extents, so the order matters. For min (0, 0, 0) and max (4, 2,
    // 2) the extents become (2, 1, 1) and the center (2, 1, 1). Swapped corners are not reordered
    // and give negative extents.
    m_Extents = Vector3::op_Multiply(Vector3::op_Subtraction(max, min), 0.5f);
    m_Center = Vector3::op_Addition(min, m_Extents);
}

// Takes the smaller corner and the larger corner per axis, so a point already inside leaves the
// corners where they were. A box from 0 to 2 on x that takes in x = 5 runs from 0 to 5, with
// center and extent 2.5.
void Bounds::Encapsulate(Vector3 point)
{
    SetMinMax(Vector3::Min(get_min(), point), Vector3::Max(get_max(), point));
}

void Bounds::Encapsulate(Bounds bounds)
{
    // Two opposite corners are enough, because an axis-aligned box is fully described by its
    // minimum and maximum. The argument is a copy, so growing this box between the two calls
    // cannot change the second corner.
    Encapsulate(Vector3::op_Subtraction(bounds.m_Center, bounds.m_Extents));
    Encapsulate(Vector3::op_Addition(bounds.m_Center, bounds.m_Extents));
}

// The amount is added to the full size, so half goes to each side: an amount of 2 moves every face
// out by 1. A negative amount shrinks the box and is not clamped at zero.
void Bounds::Expand(float amount)
{
    amount *= 0.5f;
    m_Extents = Vector3::op_Addition(m_Extents, Vector3{amount, amount, amount});
}

// Same halving as the float overload, with a separate amount for each axis.
void Bounds::Expand(Vector3 amount)
{
    m_Extents = Vector3::op_Addition(m_Extents, Vector3::op_Multiply(amount, 0.5f));
}

// Closed intervals: touching boxes intersect.
bool Bounds::Intersects(Bounds bounds)
{
    // Boxes overlap only when their ranges overlap on all three axes. With x ranges 0 to 1 and 1
    // to 2, the tests 0 <= 2 and 1 >= 1 both hold, so a shared face counts.
    Vector3 min = get_min(), max = get_max(), otherMin = bounds.get_min(), otherMax = bounds.get_max();
    return min.x <= otherMax.x && max.x >= otherMin.x && min.y <= otherMax.y && max.y >= otherMin.y &&
           min.z <= otherMax.z && max.z >= otherMin.z;
}

bool Bounds::Contains(Vector3 point)
{
    return Internal_Contains(*this, point);
}

// The parameters are by value, so the references passed on point at local copies and the native
// call never sees the caller's own box or point.
bool Bounds::Internal_Contains(Bounds m, Vector3 point)
{
    return INTERNAL_CALL_Internal_Contains(m, point);
}

bool Bounds::INTERNAL_CALL_Internal_Contains(Bounds& m, Vector3& point)
{
    // The static local is constructed once, on the first call, from this method's lookup constant;
    // later calls reuse it. The template signature has to match the native function, as the
    // arguments go over as plain pointers.
    static nabrix::InternalCall<bool(Bounds*, Vector3*)> icall(
        kInternalCallLookup_Bounds_INTERNAL_CALL_Internal_Contains);
    return icall(&m, &point);
}

// Yields the squared distance from the native function, so compare it with a squared radius: a
// reach of 3 means testing against 9.
float Bounds::SqrDistance(Vector3 point)
{
    return Internal_SqrDistance(*this, point);
}

float Bounds::Internal_SqrDistance(Bounds m, Vector3 point)
{
    return INTERNAL_CALL_Internal_SqrDistance(m, point);
}

float Bounds::INTERNAL_CALL_Internal_SqrDistance(Bounds& m, Vector3& point)
{
    static nabrix::InternalCall<float(Bounds*, Vector3*)> icall(
        kInternalCallLookup_Bounds_INTERNAL_CALL_Internal_SqrDistance);
    return icall(&m, &point);
}

bool Bounds::IntersectRay(Ray ray)
{
    // Receives the hit distance that this overload drops; the native function still needs
    // somewhere to write it.
    float distance = 0.0f;
    Bounds copy = *this;
    return Internal_IntersectRay(ray, copy, distance);
}

// `distance` is written on a hit; on a miss it keeps what the caller had.
bool Bounds::IntersectRay(Ray ray, float& distance)
{
    // Internal_IntersectRay takes its box by reference, unlike the containment and distance
    // helpers, so the copy is what keeps this box out of native reach. The ray is already a
    // by-value copy, and distance refers straight to the caller's variable.
    Bounds copy = *this;
    return Internal_IntersectRay(ray, copy, distance);
}

bool Bounds::Internal_IntersectRay(Ray& ray, Bounds& bounds, float& distance)
{
    return INTERNAL_CALL_Internal_IntersectRay(ray, bounds, distance);
}

bool Bounds::INTERNAL_CALL_Internal_IntersectRay(Ray& ray, Bounds& bounds, float& distance)
{
    static nabrix::InternalCall<bool(Ray*, Bounds*, float*)> icall(
        kInternalCallLookup_Bounds_INTERNAL_CALL_Internal_IntersectRay);
    return icall(&ray, &bounds, &distance);
}

bool Bounds::op_Equality(Bounds lhs, Bounds rhs)
{
    // The extents are compared only when the centers match. What counts as equal is decided by
    // Vector3::op_Equality, whereas Equals below goes through Vector3::Equals.
    return Vector3::op_Equality(lhs.m_Center, rhs.m_Center) &&
           Vector3::op_Equality(lhs.m_Extents, rhs.m_Extents);
}

bool Bounds::op_Inequality(Bounds lhs, Bounds rhs)
{
    return !op_Equality(lhs, rhs);
}

System::String* Bounds::ToString()
{
    return FormatTwo("Center: {0}, Extents: {1}", BoxVector3(m_Center), BoxVector3(m_Extents));
}

// Applies the given format to each vector first, then inserts the two finished strings.
System::String* Bounds::ToString(System::String* format)
{
    return FormatTwo("Center: {0}, Extents: {1}", m_Center.ToString(format), m_Extents.ToString(format));
}

int32_t Bounds::GetHashCode()
{
    // The shift keeps center and extents from being interchangeable: part hashes 5 and 3 give 5 ^
    // 12 = 9, while 3 and 5 give 3 ^ 20 = 23.
    return m_Center.GetHashCode() ^ (m_Extents.GetHashCode() << 2);
}

bool Bounds::Equals(System::Object* other)
{
    // The class check has to come before Unbox, because the cast below reads the payload as a
    // Bounds. Null and objects of another class are simply unequal.
    if (other == nullptr || other->klass != StaticClass())
        return false;
    auto* bounds = static_cast<Bounds*>(nabrix::Unbox(other));
    // Vector3::Equals takes an object, so each part is boxed again; the extents are boxed only if
    // the centers are equal.
    return m_Center.Equals(BoxVector3(bounds->m_Center)) && m_Extents.Equals(BoxVector3(bounds->m_Extents));
}

// ---------------------------------------------------------------- Rect

NABRIX_DEFINE_VALUETYPE(Rect, "VelmoEngine", "VelmoEngine", "Rect")
{
    b.Field<&Rect::m_XMin>("m_XMin", nabrix::kFieldAttrPrivate);
    b.Field<&Rect::m_YMin>("m_YMin", nabrix::kFieldAttrPrivate);
    b.Field<&Rect::m_Width>("m_Width", nabrix::kFieldAttrPrivate);
    b.Field<&Rect::m_Height>("m_Height", nabrix::kFieldAttrPrivate);
    b.Constructor<static_cast<void (Rect::*)(float, float, float, float)>(&Rect::Ctor)>();
    b.Constructor<static_cast<void (Rect::*)(Rect)>(&Rect::Ctor)>();
    b.Method<&Rect::MinMaxRect>("MinMaxRect");
    b.Method<&Rect::Set>("Set");
    b.Method<&Rect::get_x>("get_x");
    b.Method<&Rect::set_x>("set_x");
    b.Method<&Rect::get_y>("get_y");
    b.Method<&Rect::set_y>("set_y");
    b.Method<&Rect::get_width>("get_width");
    b.Method<&Rect::set_width>("set_width");
    b.Method<&Rect::get_height>("get_height");
    b.Method<&Rect::set_height>("set_height");
    b.Method<&Rect::get_xMin>("get_xMin");
    b.Method<&Rect::get_yMin>("get_yMin");
    b.Method<&Rect::get_xMax>("get_xMax");
    b.Method<&Rect::get_yMax>("get_yMax");
    b.Method<&Rect::get_position>("get_position");
    b.Method<&Rect::get_center>("get_center");
    b.Method<&Rect::get_size>("get_size");
    b.Method<static_cast<bool (Rect::*)(Vector2)>(&Rect::Contains)>("Contains");
    b.Method<static_cast<bool (Rect::*)(Vector3)>(&Rect::Contains)>("Contains");
    b.Method<&Rect::op_Equality>("op_Equality");
    b.Method<&Rect::op_Inequality>("op_Inequality");
    b.Override<&Rect::ToString>("ToString");
    b.Override<&Rect::GetHashCode>("GetHashCode");
    b.Override<&Rect::Equals>("Equals");
}

void Rect::Ctor(float left, float top, float width, float height)
{
    Set(left, top, width, height);
}

// Turns edges into a size: left 2 and right 5 store a width of 3. Edges given in reverse order
// store a negative width or height.
Rect Rect::MinMaxRect(float left, float top, float right, float bottom)
{
    return Rect{left, top, right - left, bottom - top};
}

void Rect::Set(float left, float top, float width, float height)
{
    m_XMin = left;
    m_YMin = top;
    m_Width = width;
    m_Height = height;
}

Vector2 Rect::get_center()
{
    // The minimum corner plus half the size, so x = 1 with width 4 gives a center x of 3.
    return Vector2{get_x() + m_Width * 0.5f, get_y() + m_Height * 0.5f};
}

// Half-open: the minimum edges are inside, the maximum edges outside.
bool Rect::Contains(Vector2 point)
{
    // With x = 1 and width 3, a point at 1 is inside and one at 4 is outside, so rectangles laid
    // edge to edge do not both claim the shared edge. A zero or negative width or height contains
    // nothing.
    return point.x >= get_xMin() && point.x < get_xMax() && point.y >= get_yMin() && point.y < get_yMax();
}

// Tests x and y only; z plays no part in the result.
bool Rect::Contains(Vector3 point)
{
    return point.x >= get_xMin() && point.x < get_xMax() && point.y >= get_yMin() && point.y < get_yMax();
}

bool Rect::op_Equality(Rect lhs, Rect rhs)
{
    // Exact float comparison with no tolerance, so a NaN in either rectangle makes them unequal.
    return lhs.m_XMin == rhs.m_XMin && lhs.m_YMin == rhs.m_YMin && lhs.m_Width == rhs.m_Width &&
           lhs.m_Height == rhs.m_Height;
}

bool Rect::op_Inequality(Rect lhs, Rect rhs)
{
    return !op_Equality(lhs, rhs);
}

System::String* Rect::ToString()
{
    // The order of this array must follow the placeholder indexes in the format string, and the
    // count passed must equal its length.
    const float values[] = {m_XMin, m_YMin, m_Width, m_Height};
    return VelmoEngine::FormatFloats("(x:{0:F2}, y:{1:F2}, width:{2:F2}, height:{3:F2})", values, 4);
}

int32_t Rect::GetHashCode()
{
    // Different shifts per field make it matter which field holds which value, so swapping
    // position and size usually changes the hash.
    return VelmoEngine::SingleHash(m_XMin) ^ (VelmoEngine::SingleHash(m_Width) << 2) ^
           (VelmoEngine::SingleHash(m_YMin) >> 2) ^ (VelmoEngine::SingleHash(m_Height) >> 1);
}

bool Rect::Equals(System::Object* other)
{
    // Same guard as in Bounds::Equals: reject null and foreign classes before the payload is read
    // as a Rect. The fields are then compared with SingleEquals and not with == as in op_Equality.
    if (other == nullptr || other->klass != StaticClass())
        return false;
    auto* r = static_cast<Rect*>(nabrix::Unbox(other));
    return VelmoEngine::SingleEquals(m_XMin, r->m_XMin) && VelmoEngine::SingleEquals(m_YMin, r->m_YMin) &&
           VelmoEngine::SingleEquals(m_Width, r->m_Width) && VelmoEngine::SingleEquals(m_Height, r->m_Height);
}

// ---------------------------------------------------------------- Ray, Ray2D

NABRIX_DEFINE_VALUETYPE(Ray, "VelmoEngine", "VelmoEngine", "Ray")
{
    b.Field<&Ray::m_Origin>("m_Origin", nabrix::kFieldAttrPrivate);
    b.Field<&Ray::m_Direction>("m_Direction", nabrix::kFieldAttrPrivate);
    b.Constructor<&Ray::Ctor>();
    b.Method<&Ray::get_origin>("get_origin");
    b.Method<&Ray::get_direction>("get_direction");
    b.Method<&Ray::GetPoint>("GetPoint");
    b.Override<&Ray::ToString>("ToString");
}

void Ray::Ctor(Vector3 origin, Vector3 direction)
{
    m_Origin = origin;
    // Normalising here lets GetPoint treat its argument as a length. Direction (0, 0, 5) is stored
    // as (0, 0, 1).
    m_Direction = Vector3::Normalize(direction);
}

// From origin (1, 0, 0) along (0, 0, 1), distance 2 gives (1, 0, 2). A negative distance gives a
// point behind the origin.
Vector3 Ray::GetPoint(float distance)
{
    return Vector3::op_Addition(m_Origin, Vector3::op_Multiply(m_Direction, distance));
}

System::String* Ray::ToString()
{
    return FormatTwo("Origin: {0}, Dir: {1}", BoxVector3(m_Origin), BoxVector3(m_Direction));
}

NABRIX_DEFINE_VALUETYPE(Ray2D, "VelmoEngine", "VelmoEngine", "Ray2D")
{
    // Only the two fields and ToString are registered for this type.
    b.Field<&Ray2D::m_Origin>("m_Origin", nabrix::kFieldAttrPrivate);
    b.Field<&Ray2D::m_Direction>("m_Direction", nabrix::kFieldAttrPrivate);
    b.Override<&Ray2D::ToString>("ToString");
}

System::String* Ray2D::ToString()
{
    return FormatTwo("Origin: {0}, Dir: {1}", BoxVector2(m_Origin), BoxVector2(m_Direction));
}

// ---------------------------------------------------------------- Plane

NABRIX_DEFINE_VALUETYPE(Plane, "VelmoEngine", "VelmoEngine", "Plane")
{
    b.Field<&Plane::m_Normal>("m_Normal", nabrix::kFieldAttrPrivate);
    b.Field<&Plane::m_Distance>("m_Distance", nabrix::kFieldAttrPrivate);
    b.Constructor<&Plane::Ctor>();
    b.Method<&Plane::get_normal>("get_normal");
    b.Method<&Plane::get_distance>("get_distance");
    b.Method<&Plane::Raycast>("Raycast");
}

// The distance comes from the normal as given, not the normalised one.
void Plane::Ctor(Vector3 inNormal, Vector3 inPoint)
{
    m_Normal = Vector3::Normalize(inNormal);
    m_Distance = -(inNormal.x * inPoint.x + inNormal.y * inPoint.y + inNormal.z * inPoint.z);
}

// False with enter 0 for a parallel ray; false with the negative distance
// for a plane behind the origin.
bool Plane::Raycast(Ray ray, float& enter)
{
    Vector3 direction = ray.get_direction();
    Vector3 origin = ray.get_origin();
    // vdot is how fast the ray approaches along the normal, and ndot is the negated signed offset
    // of the origin from the plane. For normal (0, 1, 0), distance -2 and a ray from (0, 5, 0)
    // pointing down, vdot is -1 and ndot is -5 + 2 = -3, so enter is 3.
    float vdot = direction.x * m_Normal.x + direction.y * m_Normal.y + direction.z * m_Normal.z;
    float ndot = -(m_Normal.x * origin.x + m_Normal.y * origin.y + m_Normal.z * origin.z) - m_Distance;
    // Has to precede the division, since a ray running along the plane has a vdot of about zero.
    if (Mathf::Approximately(vdot, 0.0f))
    {
        enter = 0.0f;
        return false;
    }
    enter = ndot / vdot;
    // Strictly greater, so a ray that starts exactly on the plane reports false with enter at
    // zero.
    return enter > 0.0f;
}
