/*
 * Measures, transforms and intersects axis-aligned boxes, planes, rays, segments and triangles.
 * The functions keep no state and hand results back by value or through out parameters. Box
 * transforms either move the centre and build new half sizes from absolute matrix terms, or take
 * bounds over the corners. The broader tests rest on smaller ones: the sphere test compares a
 * squared point distance, and the frustum test is the plane test with six planes. Where a
 * comparison is written negated, as in !(x < y), a NaN makes the test answer false.
 */
#include "Runtime/Math/Intersection.h"

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Rotation.h"

// Goes through corner form and back, since a new point can move both centre and extent. With
// centre 0 and extent 1 on an axis, p = 3 gives lo -1 and hi 3, so centre 1 and extent 2.
void AABB::Encapsulate(const Vector3f& p)
{
    const Vector3f lo = Min(m_Center - m_Extent, p);
    const Vector3f hi = Max(m_Center + m_Extent, p);
    m_Center = (hi + lo) * 0.5f;
    m_Extent = (hi - lo) * 0.5f;
}

void GetAABBCorners(const AABB& box, Vector3f out[8])
{
    for (int i = 0; i < 8; ++i)
    {
        const Vector3f& c = box.m_Center;
        const Vector3f& e = box.m_Extent;
        // Corner 5 is binary 101: plus x, minus y, plus z.
        out[i] = Vector3f((i & 1) ? c.x + e.x : c.x - e.x, (i & 2) ? c.y + e.y : c.y - e.y,
                          (i & 4) ? c.z + e.z : c.z - e.z);
    }
}

void GetMinMaxBoxCorners(const MinMaxBox& box, Vector3f out[8])
{
    const Vector3f& lo = box.m_Min;
    const Vector3f& hi = box.m_Max;
    out[0] = Vector3f(lo.x, lo.y, lo.z);
    out[1] = Vector3f(hi.x, lo.y, lo.z);
    out[2] = Vector3f(hi.x, hi.y, lo.z);
    out[3] = Vector3f(lo.x, hi.y, lo.z);
    out[4] = Vector3f(lo.x, lo.y, hi.z);
    out[5] = Vector3f(hi.x, lo.y, hi.z);
    out[6] = Vector3f(hi.x, hi.y, hi.z);
    out[7] = Vector3f(lo.x, hi.y, hi.z);
}

// An empty input adds nothing, and two empty inputs give an empty box, because result starts out
// empty.
MinMaxBox UnionMinMaxBoxes(const MinMaxBox& a, const MinMaxBox& b)
{
    MinMaxBox result;
    if (!a.IsEmpty())
        result = a;
    // This check is needed: sorting the corners of an empty b would give min -inf and max +inf, a
    // box covering everything.
    if (!b.IsEmpty())
    {
        // The corners of b are sorted per axis, so a b with min and max swapped still adds its
        // full range; a is taken as it stands.
        result.m_Min = Min(result.m_Min, Min(b.m_Min, b.m_Max));
        result.m_Max = Max(result.m_Max, Max(b.m_Min, b.m_Max));
    }
    return result;
}

namespace
{
// extents'[i] = sum over j of |R[i][j] * e[j]|.
Vector3f RotateExtents(const Matrix3x3f& r, const Vector3f& e)
{
    // The absolute values pick, for each output axis, the corner that reaches furthest. Turning
    // extents (1, 1, 1) by 45 degrees about z gives x = 0.707 + 0.707 = 1.414, so the result
    // encloses the turned box and is usually larger than it.
    Vector3f out;
    for (int i = 0; i < 3; ++i)
        out[i] = Math::Abs(r.Get(i, 0) * e.x) + Math::Abs(r.Get(i, 1) * e.y) + Math::Abs(r.Get(i, 2) * e.z);
    return out;
}
} // namespace

void TransformAABBByPositionRotation(const AABB& box, const Vector3f& position, const Quaternionf& rotation,
                                     AABB& out)
{
    Matrix3x3f r;
    QuaternionToMatrix3x3(rotation, r);
    // The extent does not depend on the position. Both members of box are read before they are
    // overwritten, so out may be box.
    const Vector3f extent = RotateExtents(r, box.m_Extent);
    out.m_Center = r.MultiplyVector3(box.m_Center) + position;
    out.m_Extent = extent;
}

// Undoes position and rotation in reverse order: subtract the position, then rotate by the
// conjugate, which is the inverse only for a unit quaternion.
void InverseTransformAABBByPositionRotation(const AABB& box, const Vector3f& position,
                                            const Quaternionf& rotation, AABB& out)
{
    Matrix3x3f r;
    QuaternionToMatrix3x3(Conjugate(rotation), r);
    const Vector3f extent = RotateExtents(r, box.m_Extent);
    out.m_Center = r.MultiplyVector3(box.m_Center - position);
    out.m_Extent = extent;
}

void TransformAABBByMatrix(const AABB& box, const Matrix4x4f& m, AABB& out)
{
    Vector3f extent;
    // Only the 3x3 part acts on the extents; translation reaches the box through its centre alone.
    for (int i = 0; i < 3; ++i)
        extent[i] = Math::Abs(m.Get(i, 0) * box.m_Extent.x) + Math::Abs(m.Get(i, 1) * box.m_Extent.y) +
                    Math::Abs(m.Get(i, 2) * box.m_Extent.z);
    out.m_Center = m.MultiplyPoint3(box.m_Center);
    out.m_Extent = extent;
}

void TransformAABBCorners(const AABB& box, const Matrix4x4f& m, AABB& out)
{
    // The bounds of the eight transformed corners, found without
    // transforming all eight. A rounded product and a rounded sum never
    // decrease when an operand grows, so each output coordinate is smallest
    // (largest) at the corner that makes each of its three products smallest
    // (largest): the same arithmetic on that corner gives exactly the value
    // the eight-corner search finds.
    const float* d = m.GetPtr();
    const Vector3f& c = box.m_Center;
    const Vector3f& e = box.m_Extent;
    // Sorted because a negative extent would put c - e above c + e.
    const float lo[3] = {Math::Min(c.x - e.x, c.x + e.x), Math::Min(c.y - e.y, c.y + e.y),
                         Math::Min(c.z - e.z, c.z + e.z)};
    const float hi[3] = {Math::Max(c.x - e.x, c.x + e.x), Math::Max(c.y - e.y, c.y + e.y),
                         Math::Max(c.z - e.z, c.z + e.z)};
    MinMaxBox bounds;
    for (int row = 0; row < 3; ++row)
    {
        float least[3], most[3];
        for (int axis = 0; axis < 3; ++axis)
        {
            // A negative coefficient swaps the ends. With coefficient -2 and a range of 1 to 3,
            // the least product is -2 * 3 = -6 and the most is -2 * 1 = -2.
            const bool growing = d[axis * 4 + row] >= 0.0f;
            least[axis] = growing ? lo[axis] : hi[axis];
            most[axis] = growing ? hi[axis] : lo[axis];
        }
        bounds.m_Min[row] = d[row] * least[0] + d[4 + row] * least[1] + d[8 + row] * least[2] + d[12 + row];
        bounds.m_Max[row] = d[row] * most[0] + d[4 + row] * most[1] + d[8 + row] * most[2] + d[12 + row];
    }
    out.m_Center = bounds.GetCenter();
    out.m_Extent = bounds.GetExtent();
}

// Sums, per axis, the squared overshoot past the nearer face; an axis within the extent adds
// nothing. For a box at 0 with extents 1, p = (3, 0, -2) gives 4 + 0 + 1 = 5.
float SquaredDistancePointAABB(const Vector3f& p, const AABB& box)
{
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        const float d = p[i] - box.m_Center[i];
        const float e = box.m_Extent[i];
        if (d < -e)
            sum += (d + e) * (d + e);
        else if (d > e)
            sum += (d - e) * (d - e);
    }
    return sum;
}

bool AABBContainsPoint(const AABB& box, const Vector3f& p)
{
    for (int i = 0; i < 3; ++i)
        if (!(box.m_Center[i] - box.m_Extent[i] <= p[i] && p[i] <= box.m_Center[i] + box.m_Extent[i]))
            return false;
    return true;
}

// Boxes overlap when on every axis the centres are closer than the two extents together. Extents
// of 1 with centres 2 apart give 2 < 2, so false. Two zero-sized boxes at the same place also give
// false.
bool IntersectAABBAABB(const AABB& a, const AABB& b)
{
    for (int i = 0; i < 3; ++i)
        if (!(Math::Abs(a.m_Center[i] - b.m_Center[i]) < a.m_Extent[i] + b.m_Extent[i]))
            return false;
    return true;
}

// Differs from IntersectAABBAABB only in using <=, so coinciding zero-sized boxes count as a hit.
bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b)
{
    for (int i = 0; i < 3; ++i)
        if (!(Math::Abs(a.m_Center[i] - b.m_Center[i]) <= a.m_Extent[i] + b.m_Extent[i]))
            return false;
    return true;
}

// Comparing squares avoids a root. The comparison is strict, so a sphere that only touches the box
// misses, as does one of radius 0.
bool IntersectAABBSphere(const AABB& box, const Vector3f& sphereCenter, float sphereRadius)
{
    return SquaredDistancePointAABB(sphereCenter, box) < sphereRadius * sphereRadius;
}

// True means that no single plane has the whole box behind it. A box outside the frustum near an
// edge or corner can still pass.
bool IntersectAABBFrustum(const AABB& box, const Plane planes[6])
{
    return IntersectAABBPlanes(box, planes, 6);
}

bool IntersectAABBPlanesMasked(const AABB& box, const Plane* planes, uint32_t mask)
{
    // Stop at bit 31 so that a mask with the top bit set cannot shift the
    // test bit out and loop forever.
    uint32_t bit = 1;
    // The loop ends after the highest set bit, so planes needs entries only up to there: mask 5
    // tests planes 0 and 2.
    for (int k = 0; k < 32 && bit <= mask; ++k, bit <<= 1)
        if ((mask & bit) && AABBBehindPlane(box, planes[k]))
            return false;
    return true;
}

float DistanceBehindNearestPlane(const Vector3f& p, const Plane* planes, int count)
{
    // Negative infinity marks "behind none". Distances of -3, -1 and 2 leave nearest at -1, so the
    // result is 1.
    float nearest = -Math::Infinity();
    for (int i = 0; i < count; ++i)
    {
        const float d = planes[i].GetDistanceToPoint(p);
        if (d < 0.0f && d > nearest)
            nearest = d;
    }
    return nearest == -Math::Infinity() ? 0.0f : -nearest;
}

// Solves dot(normal, origin + direction * t) + distance = 0 for t, which is measured in lengths of
// the direction. The parallel cutoff applies to the unscaled dot product, so it depends on the
// direction's length too.
bool IntersectRayPlane(const Ray& ray, const Plane& plane, float& t)
{
    const float den = Dot(plane.normal, ray.direction);
    if (Math::Abs(den) < 1e-6f)
        return false;
    t = (-Dot(plane.normal, ray.origin) - plane.distance) / den;
    return t > 0.0f;
}

bool IntersectSegmentPlane(const Vector3f& a, const Vector3f& b, const Plane& plane, Vector3f& out)
{
    const Vector3f ab = b - a;
    const float den = Dot(plane.normal, ab);
    if (Math::Abs(den) < 1e-6f)
        return false;
    // Here t is the fraction of the way from a to b, both ends included. From y = 2 to y = -2
    // against the plane y = 0 it is -2 / -4 = 0.5. A segment lying in the plane was already turned
    // away above.
    const float t = (-Dot(plane.normal, a) - plane.distance) / den;
    if (!(t >= 0.0f && t <= 1.0f))
        return false;
    out = a + ab * t;
    return true;
}

bool IntersectRayAABB(const Ray& ray, const AABB& box, float& outNear, float& outFar)
{
    const Vector3f d = box.m_Center - ray.origin;
    // The ray is cut down to the stretch of t that lies in all three slabs. If every direction
    // component is 0 and the origin is inside, the outputs stay at these infinities.
    float tNear = -Math::Infinity();
    float tFar = Math::Infinity();
    for (int i = 0; i < 3; ++i)
    {
        // A ray parallel to a slab lies inside it or misses. Done by the
        // formula, an origin exactly on a face would give 0 * inf = NaN and
        // turn a touching ray into a miss; faces count as inside here, as for
        // AABBContainsPoint.
        if (ray.direction[i] == 0.0f)
        {
            if (Math::Abs(d[i]) > box.m_Extent[i])
                return false;
            continue;
        }
        const float inv = 1.0f / ray.direction[i];
        const float t1 = inv * (d[i] + box.m_Extent[i]);
        const float t2 = inv * (d[i] - box.m_Extent[i]);
        // Min and Max order the two faces whichever way the ray points. From x = -3 along +x to a
        // box at 0 with extent 1, t1 is 4 and t2 is 2: near 2, far 4.
        tFar = Math::Min(tFar, Math::Max(t1, t2));
        tNear = Math::Max(tNear, Math::Min(t1, t2));
        // An empty stretch is a miss; a negative tFar puts the whole box behind the origin.
        if (tFar < tNear || tFar < 0.0f)
            return false;
    }
    outNear = tNear;
    outFar = tFar;
    return true;
}

bool IntersectRayAABB(const Ray& ray, const AABB& box, float& outNear)
{
    float tFar;
    return IntersectRayAABB(ray, box, outNear, tFar);
}

// Möller-Trumbore test: solves origin + direction * t = a + e1 * u + e2 * v, giving up as soon as
// u, v or t leaves its range. outT is written only on a hit.
bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c,
                          float& outT)
{
    const Vector3f e1 = b - a;
    const Vector3f e2 = c - a;
    const Vector3f p = Cross(ray.direction, e2);
    const float det = Dot(e1, p);
    // The sign of det tells which side the ray comes from; testing its size alone accepts both.
    // Near 0 the ray is parallel to the triangle or the triangle has no area.
    if (Math::Abs(det) < 1e-6f)
        return false;
    const Vector3f s = ray.origin - a;
    const float u = Dot(s, p) / det;
    if (!(u >= 0.0f && u <= 1.0f))
        return false;
    const Vector3f q = Cross(s, e1);
    const float v = Dot(ray.direction, q) / det;
    if (v < 0.0f || u + v > 1.0f)
        return false;
    const float t = Dot(e2, q) / det;
    if (t < 0.0f)
        return false;
    outT = t;
    return true;
}

bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    float t;
    return IntersectRayTriangle(ray, a, b, c, t);
}

// Half the parallelogram spanned by two edges; the winding does not matter and collinear points
// give 0.
float TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return Magnitude(Cross(b - a, c - a)) * 0.5f;
}
