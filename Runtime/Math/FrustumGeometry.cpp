/*
 * Builds frustum corner points, clips polygons and whole frustums, and fits spheres through
 * frustum corners. ClipPolygonByPlane is the shared step: ProjectClippedPolygonsBounds clips and
 * projects one polygon at a time, while ClipFrustumToBoxAndExtrude runs the six frustum faces
 * through six box planes in turn. The corner order of kClipCorners is also what the face table and
 * the sphere fit index by. Clipping works in fixed stack buffers with byte counts, and no state is
 * kept between calls.
 */
#include "Runtime/Math/FrustumGeometry.h"

#include "Runtime/Math/Matrix4x4.h"

#include <cmath>

namespace
{
const Vector3f kClipCorners[8] = {
    Vector3f(-1, -1, -1), Vector3f(1, -1, -1), Vector3f(1, 1, -1), Vector3f(-1, 1, -1),
    Vector3f(-1, -1, 1),  Vector3f(1, -1, 1),  Vector3f(1, 1, 1),  Vector3f(-1, 1, 1),
};

// Corner loops of the near, far, x = -1, x = +1, y = -1 and y = +1 faces. Each corner belongs to
// three faces, so it is stored three times in a packed set.
const uint8_t kFrustumFaces[6][4] = {
    {0, 1, 2, 3}, {7, 6, 5, 4}, {0, 3, 7, 4}, {1, 5, 6, 2}, {4, 5, 1, 0}, {6, 7, 3, 2},
};

// M * (v, 1) divided by w, or (0, 0, 0) when w is (nearly) zero.
Vector3f ProjectPoint(const Matrix4x4f& m, const Vector3f& v)
{
    const float w = m.Get(3, 0) * v.x + m.Get(3, 1) * v.y + m.Get(3, 2) * v.z + m.Get(3, 3);
    // The negated comparison also sends a NaN w here instead of into the division.
    if (!(Math::Abs(w) > 1e-7f))
        return Vector3f(0.0f, 0.0f, 0.0f);
    return m.MultiplyPoint3(v) / w;
}
} // namespace

void GetFrustumCornersFromInverseMatrix(const Matrix4x4f& m, Vector3f out[8])
{
    for (int i = 0; i < 8; ++i)
        out[i] = ProjectPoint(m, kClipCorners[i]);
}

void GetFrustumSliceCorners(const Vector3f corners[8], Vector3f out[8], float a, float b)
{
    // Read all corners first: out may be corners.
    Vector3f c[8];
    for (int i = 0; i < 8; ++i)
        c[i] = corners[i];
    for (int i = 0; i < 4; ++i)
    {
        // a and b weigh the far corner: 0 gives the near corner, 1 the far one. With a = 0.25,
        // near z = 0 and far z = 100, out[i].z is 25.
        out[i] = c[i + 4] * a + c[i] * (1.0f - a);
        out[i + 4] = c[i + 4] * b + c[i] * (1.0f - b);
    }
}

void ComputePyramidPoints(const Matrix4x4f& m, Vector3f out[5], float distance, float divisor)
{
    // Half the base width: distance 10 and divisor 2 give h = 5, so the base corners are (+-5,
    // +-5, 10) before m is applied. divisor must not be 0.
    const float h = distance / divisor;
    out[0] = m.GetPosition();
    out[1] = m.MultiplyPoint3(Vector3f(-h, -h, distance));
    out[2] = m.MultiplyPoint3(Vector3f(h, -h, distance));
    out[3] = m.MultiplyPoint3(Vector3f(h, h, distance));
    out[4] = m.MultiplyPoint3(Vector3f(-h, h, distance));
}

// Walks the edges a to b, emitting b when it is inside and the crossing when the edge changes
// sides. A square with two neighbouring corners outside yields two corners and two crossings:
// outCount 4, cutCount up by 2. cutCount is not reset here, so the caller zeroes it first and can
// gather the crossings of several polygons.
bool ClipPolygonByPlane(int count, const Vector3f* polygon, const Plane& plane, uint8_t& outCount,
                        Vector3f* outPolygon, uint8_t& cutCount, Vector3f* cutPoints)
{
    outCount = 0;
    if (count < 3)
        return false;

    // The counts are bytes: never emit more than a byte can count.
    int emitted = 0;
    auto emit = [&](const Vector3f& v)
    {
        if (emitted < 255)
            outPolygon[emitted++] = v;
    };
    auto cut = [&](const Vector3f& v)
    {
        if (cutCount < 255)
            cutPoints[cutCount++] = v;
    };

    // A distance of exactly 0 counts as inside, so vertices lying on the plane are kept.
    bool previousOutside = plane.GetDistanceToPoint(polygon[0]) < 0.0f;
    for (int i = 0; i < count; ++i)
    {
        const Vector3f& a = polygon[i];
        const Vector3f& b = polygon[(i + 1) % count];
        const bool aOutside = previousOutside;
        const bool bOutside = plane.GetDistanceToPoint(b) < 0.0f;
        previousOutside = bOutside;

        if (!aOutside && !bOutside)
        {
            emit(b);
        }
        else if (!aOutside && bOutside)
        {
            Vector3f crossing;
            if (IntersectSegmentPlane(a, b, plane, crossing))
            {
                emit(crossing);
                cut(crossing);
            }
        }
        else if (aOutside && !bOutside)
        {
            Vector3f crossing;
            if (IntersectSegmentPlane(a, b, plane, crossing))
            {
                // The crossing goes before b to keep the output in loop order.
                emit(crossing);
                cut(crossing);
            }
            emit(b);
        }
    }
    outCount = static_cast<uint8_t>(emitted);
    return emitted != 0;
}

void ProjectClippedPolygonsBounds(const Vector3f* vertices, const uint8_t* counts, int polygonCount,
                                  const Plane& plane, const Matrix4x4f& m, MinMaxBox& bounds)
{
    // Each polygon is clipped into its own buffer and projected at once, so
    // no number of polygons can overflow a shared buffer.
    Vector3f clipped[255];
    Vector3f cuts[255];
    const Vector3f* polygon = vertices;
    for (int p = 0; p < polygonCount; ++p)
    {
        const int count = counts[p];
        uint8_t clippedCount = 0;
        uint8_t cutCount = 0;
        ClipPolygonByPlane(count, polygon, plane, clippedCount, clipped, cutCount, cuts);
        for (int i = 0; i < clippedCount; ++i)
            bounds.Encapsulate(ProjectPoint(m, clipped[i]));
        // Step by the source count; clippedCount may be larger or smaller.
        polygon += count;
    }
    bounds.m_Min.x = Math::Max(bounds.m_Min.x, -1.0f);
    bounds.m_Min.y = Math::Max(bounds.m_Min.y, -1.0f);
    bounds.m_Max.x = Math::Min(bounds.m_Max.x, 1.0f);
    bounds.m_Max.y = Math::Min(bounds.m_Max.y, 1.0f);
}

namespace
{
// A set of convex polygons, packed, with room for 256 vertices and 128
// polygons. A clipped convex solid stays far below that; anything that would
// not fit is dropped instead of overrunning the buffers.
struct PolygonSet
{
    static constexpr int kMaxVertices = 256;
    static constexpr int kMaxPolygons = 128;
    Vector3f vertices[kMaxVertices];
    uint8_t counts[kMaxPolygons];
    int vertexCount = 0;
    int polygonCount = 0;

    bool HasRoom(int n) const { return polygonCount < kMaxPolygons && vertexCount + n <= kMaxVertices; }
    void Add(const Vector3f* v, int n)
    {
        // A polygon is added whole or not at all, which keeps counts and vertices in step.
        if (!HasRoom(n))
            return;
        for (int i = 0; i < n; ++i)
            vertices[vertexCount + i] = v[i];
        vertexCount += n;
        counts[polygonCount++] = static_cast<uint8_t>(n);
    }
};

// Where the ray v - t * d (0 <= t <= 1e30) leaves the box; false when it
// never runs inside. The axes go z, y, x.
bool ExitAlongRay(const Vector3f& v, const Vector3f& d, const MinMaxBox& box, float& tExit)
{
    // Each axis narrows the interval tEnter..tLeave in which the ray is inside the box. Starting
    // at 0 leaves out what lies behind v.
    float tEnter = 0.0f;
    float tLeave = 1e30f;
    for (int axis = 2; axis >= 0; --axis)
    {
        const float r = -d[axis];
        // The ray is nearly parallel to these two faces, so instead of dividing by r, v just has
        // to lie between them.
        if (r > -1e-10f && r < 1e-10f)
        {
            if (v[axis] < box.m_Min[axis] || v[axis] > box.m_Max[axis])
                return false;
            continue;
        }
        float t1 = (box.m_Min[axis] - v[axis]) / r;
        float t2 = (box.m_Max[axis] - v[axis]) / r;
        // With a negative r the max face is met first. For a box of 0..10, v = 4 and d = 2: r =
        // -2, t1 = 2 and t2 = -3, swapped to -3 and 2, so the ray leaves at t = 2.
        if (t1 > t2)
        {
            const float t = t1;
            t1 = t2;
            t2 = t;
        }
        tEnter = Math::Max(tEnter, t1);
        tLeave = Math::Min(tLeave, t2);
        if (tEnter > tLeave)
            return false;
    }
    tExit = tLeave;
    return true;
}
} // namespace

void ClipFrustumToBoxAndExtrude(const Vector3f corners[8], const Vector3f& direction, const MinMaxBox& box,
                                std::vector<Vector3f>& out)
{
    // The normals point into the box, so inside means a distance >= 0: with m_Min.y = 2, a point
    // at y = 5 is 3 in front of the first plane.
    const Plane planes[6] = {
        Plane(0, 1, 0, -box.m_Min.y), Plane(0, -1, 0, box.m_Max.y), Plane(1, 0, 0, -box.m_Min.x),
        Plane(-1, 0, 0, box.m_Max.x), Plane(0, 0, 1, -box.m_Min.z), Plane(0, 0, -1, box.m_Max.z),
    };

    // Two sets, swapped after each plane.
    PolygonSet sets[2];
    PolygonSet* current = &sets[0];
    PolygonSet* next = &sets[1];
    for (const auto& face : kFrustumFaces)
    {
        const Vector3f quad[4] = {corners[face[0]], corners[face[1]], corners[face[2]], corners[face[3]]};
        current->Add(quad, 4);
    }

    Vector3f clipped[255];
    Vector3f cuts[255];
    // Each plane clips the result of the one before. The last plane needs no cap: only vertices
    // are read afterwards, and its crossings were already emitted into the clipped polygons.
    for (int p = 0; p < 6; ++p)
    {
        next->vertexCount = 0;
        next->polygonCount = 0;
        // Zeroed per plane, not per polygon, so that cuts collects the crossings of all polygons
        // for the cap.
        uint8_t cutCount = 0;
        const Vector3f* polygon = current->vertices;
        for (int i = 0; i < current->polygonCount; ++i)
        {
            const int count = current->counts[i];
            uint8_t clippedCount = 0;
            if (ClipPolygonByPlane(count, polygon, planes[p], clippedCount, clipped, cutCount, cuts))
                next->Add(clipped, clippedCount);
            polygon += count;
        }
        // Nothing is left in front of this plane; out has not been touched yet.
        if (next->polygonCount == 0)
            return;
        // The crossings of this plane close the solid with a cap polygon.
        if (p < 5 && cutCount > 0)
            next->Add(cuts, cutCount);
        PolygonSet* swap = current;
        current = next;
        next = swap;
    }

    // Each vertex adds itself and at most one moved copy. Shared points repeat: a frustum wholly
    // inside the box keeps 6 * 4 = 24 vertices and appends up to 48 points.
    out.reserve(out.size() + 2 * current->vertexCount);
    for (int i = 0; i < current->vertexCount; ++i)
    {
        const Vector3f& v = current->vertices[i];
        out.push_back(v);
        float tExit;
        if (ExitAlongRay(v, direction, box, tExit))
            out.push_back(v - direction * tExit);
    }
}

// Each point satisfies |p|^2 = 2 * dot(C, p) + k with k = r^2 - |C|^2: four linear equations for
// the centre C and k, solved by Cramer's rule. For (1,0,0), (-1,0,0), (0,1,0) and (0,0,1) all
// |p|^2 are 1, so dx, dy and dz are 0 and c = -a, giving centre 0 and radius 1.
void SphereThroughFourPoints(const Vector3f points[4], Vector3f& outCenter, float& outRadius)
{
    // Determinant of the rows (columns picked per point) in double precision,
    // kept as a float.
    enum Column
    {
        kS,
        kX,
        kY,
        kZ,
        kOne
    };
    auto det = [&points](Column c0, Column c1, Column c2, Column c3)
    {
        Matrix4x4f m;
        const Column columns[4] = {c0, c1, c2, c3};
        for (int i = 0; i < 4; ++i)
        {
            const Vector3f& p = points[i];
            for (int c = 0; c < 4; ++c)
            {
                float v = 1.0f;
                switch (columns[c])
                {
                case kS:
                    v = SqrMagnitude(p);
                    break;
                case kX:
                    v = p.x;
                    break;
                case kY:
                    v = p.y;
                    break;
                case kZ:
                    v = p.z;
                    break;
                case kOne:
                    v = 1.0f;
                    break;
                }
                m.Get(i, c) = v;
            }
        }
        return static_cast<float>(m.GetDeterminant());
    };

    // The system's determinant, 0 when the points share a plane, and a divisor below. In dx, dy
    // and dz the squared lengths replace the x, y or z column.
    const float a = det(kX, kY, kZ, kOne);
    const float dx = det(kS, kY, kZ, kOne);
    const float dy = det(kX, kS, kZ, kOne);
    const float dz = det(kX, kY, kS, kOne);
    // The squared lengths stand first here instead of last. That is three column swaps, which flip
    // the sign, so k = -c / a.
    const float c = det(kS, kX, kY, kZ);

    // The solved unknowns are 2 * C, hence 0.5.
    const double scale = 0.5 / static_cast<double>(a);
    outCenter = Vector3f(static_cast<float>(dx * scale), static_cast<float>(dy * scale),
                         static_cast<float>(dz * scale));
    outRadius = std::sqrt(SqrMagnitude(outCenter) - c / a);
}

void BoundingSphereOfCorners(const Vector3f corners[8], Vector3f& outCenter, float& outRadius)
{
    // Try the diagonal of the far face, then that of the near face, as the
    // sphere's diameter before falling back to the sphere through four.
    Vector3f m = (corners[5] + corners[7]) * 0.5f;
    float r2 = SqrMagnitude(corners[5] - m);
    if (SqrMagnitude(corners[0] - m) <= r2 && SqrMagnitude(corners[3] - m) <= r2)
    {
        outCenter = m;
        outRadius = std::sqrt(r2);
        return;
    }
    m = (corners[0] + corners[3]) * 0.5f;
    r2 = SqrMagnitude(corners[0] - m);
    if (SqrMagnitude(corners[5] - m) <= r2 && SqrMagnitude(corners[7] - m) <= r2)
    {
        outCenter = m;
        outRadius = std::sqrt(r2);
        return;
    }
    // In a frustum with volume these four do not share a plane: 0, 3 and 7 lie on the x = -1 face,
    // 5 on the x = +1 face.
    const Vector3f four[4] = {corners[0], corners[3], corners[5], corners[7]};
    SphereThroughFourPoints(four, outCenter, outRadius);
}
