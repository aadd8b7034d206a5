#pragma once

#include "Runtime/Math/Vector3.h"

#include <cstdint>

struct Quaternionf;
class Matrix4x4f;

// Box as centre and extents (half sizes, not negative for a valid box).
struct AABB
{
    Vector3f m_Center;
    Vector3f m_Extent;

    static constexpr const char* kTypeName = "AABB";

    AABB() = default;
    constexpr AABB(const Vector3f& center, const Vector3f& extent) : m_Center(center), m_Extent(extent) {}

    Vector3f GetMin() const { return m_Center - m_Extent; }
    Vector3f GetMax() const { return m_Center + m_Extent; }

    // Grows the box to hold p.
    void Encapsulate(const Vector3f& p);

    // Serialized as "AABB" with "Vector3f" fields "m_Center" and "m_Extent".
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Center, "m_Center");
        transfer.Transfer(m_Extent, "m_Extent");
    }
};

// Box as min and max corners. The empty box has min +inf and max -inf; a box
// whose min is all +inf or whose max is all -inf counts as empty.
struct MinMaxBox
{
    Vector3f m_Min;
    Vector3f m_Max;

    MinMaxBox() { SetEmpty(); }
    constexpr MinMaxBox(const Vector3f& min, const Vector3f& max) : m_Min(min), m_Max(max) {}

    void SetEmpty()
    {
        m_Min = Vector3f(Math::Infinity(), Math::Infinity(), Math::Infinity());
        m_Max = -m_Min;
    }
    bool IsEmpty() const
    {
        const float inf = Math::Infinity();
        return m_Min == Vector3f(inf, inf, inf) || m_Max == Vector3f(-inf, -inf, -inf);
    }
    void Encapsulate(const Vector3f& p)
    {
        m_Min = Min(m_Min, p);
        m_Max = Max(m_Max, p);
    }
    Vector3f GetCenter() const { return (m_Min + m_Max) * 0.5f; }
    Vector3f GetExtent() const { return (m_Max - m_Min) * 0.5f; }
};

// Plane: signed distance of p = dot(normal, p) + distance, positive in front.
// Packed as four floats, so arrays of planes are float4 arrays.
struct Plane
{
    Vector3f normal;
    float distance;

    Plane() = default;
    constexpr Plane(float a, float b, float c, float d) : normal(a, b, c), distance(d) {}
    constexpr Plane(const Vector3f& n, float d) : normal(n), distance(d) {}

    float GetDistanceToPoint(const Vector3f& p) const { return Dot(normal, p) + distance; }
};
static_assert(sizeof(Plane) == 16, "planes are packed as four floats");

// Ray: the direction need not have unit length.
struct Ray
{
    Vector3f origin;
    Vector3f direction;

    Ray() = default;
    constexpr Ray(const Vector3f& o, const Vector3f& d) : origin(o), direction(d) {}

    Vector3f GetPoint(float t) const { return origin + direction * t; }
};

// Corner i = centre + (+-extent.x by bit 0, +-extent.y by bit 1, +-extent.z by
// bit 2), set bit meaning +.
void GetAABBCorners(const AABB& box, Vector3f out[8]);
// Loop order: (min.x, min.y), (max.x, min.y), (max.x, max.y), (min.x, max.y)
// at min.z, then the same four at max.z.
void GetMinMaxBoxCorners(const MinMaxBox& box, Vector3f out[8]);

MinMaxBox UnionMinMaxBoxes(const MinMaxBox& a, const MinMaxBox& b);

void TransformAABBByPositionRotation(const AABB& box, const Vector3f& position, const Quaternionf& rotation,
                                     AABB& out);
void InverseTransformAABBByPositionRotation(const AABB& box, const Vector3f& position,
                                            const Quaternionf& rotation, AABB& out);
// Bounds of the transformed box from the upper 3x3 (no projective divide).
void TransformAABBByMatrix(const AABB& box, const Matrix4x4f& m, AABB& out);
// Bounds of the eight transformed corners; for matrices that may skew.
void TransformAABBCorners(const AABB& box, const Matrix4x4f& m, AABB& out);

// 0 inside or on the box.
float SquaredDistancePointAABB(const Vector3f& p, const AABB& box);
// Faces count as inside.
bool AABBContainsPoint(const AABB& box, const Vector3f& p);
// Touching boxes do not intersect.
bool IntersectAABBAABB(const AABB& a, const AABB& b);
// Touching boxes intersect.
bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b);
bool IntersectAABBSphere(const AABB& box, const Vector3f& sphereCenter, float sphereRadius);
// The box is wholly behind the plane when even its corner furthest along the
// normal is behind it.
inline bool AABBBehindPlane(const AABB& box, const Plane& plane)
{
    return Dot(plane.normal, box.m_Center) + plane.distance + Dot(Abs(plane.normal), box.m_Extent) < 0.0f;
}
// False as soon as the whole box is behind one plane; true for count 0.
// Inline: culling asks it of every renderer in view, several times over.
inline bool IntersectAABBPlanes(const AABB& box, const Plane* planes, int count)
{
    for (int i = 0; i < count; ++i)
        if (AABBBehindPlane(box, planes[i]))
            return false;
    return true;
}
bool IntersectAABBFrustum(const AABB& box, const Plane planes[6]);
// Tests plane k only when bit k of mask is set; true for mask 0.
bool IntersectAABBPlanesMasked(const AABB& box, const Plane* planes, uint32_t mask);
// How far p lies behind the nearest plane it is behind; 0 when behind none.
float DistanceBehindNearestPlane(const Vector3f& p, const Plane* planes, int count);

// False for a ray (nearly) parallel to the plane, t then not written; else t
// is written and the result is t > 0.
bool IntersectRayPlane(const Ray& ray, const Plane& plane, float& t);
bool IntersectSegmentPlane(const Vector3f& a, const Vector3f& b, const Plane& plane, Vector3f& out);
// Slab test; tNear is negative when the origin is inside the box. Outputs
// are written only on a hit.
bool IntersectRayAABB(const Ray& ray, const AABB& box, float& tNear, float& tFar);
bool IntersectRayAABB(const Ray& ray, const AABB& box, float& tNear);
// Two-sided.
bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float& t);
bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c);
float TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c);
