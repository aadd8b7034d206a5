#include "Runtime/Math/FrustumGeometry.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Tests/Runtime/Math/MathTestUtils.h"

#include <vector>

namespace
{
const Vector3f kCubeCorners[8] = {
    Vector3f(-1, -1, -1), Vector3f(1, -1, -1), Vector3f(1, 1, -1), Vector3f(-1, 1, -1),
    Vector3f(-1, -1, 1),  Vector3f(1, -1, 1),  Vector3f(1, 1, 1),  Vector3f(-1, 1, 1),
};

// The plane through three points, turned so that `inside` is in front.
Plane PlaneThrough(const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& inside)
{
    Vector3f n = Normalize(Cross(b - a, c - a));
    if (Dot(n, inside - a) < 0.0f)
        n = -n;
    return Plane(n, -Dot(n, a));
}

// The six inward-facing planes of a frustum given its corners.
void FrustumPlanes(const Vector3f c[8], Plane planes[6])
{
    Vector3f centre(0, 0, 0);
    for (int i = 0; i < 8; ++i)
        centre += c[i] * 0.125f;
    planes[0] = PlaneThrough(c[0], c[1], c[2], centre); // near
    planes[1] = PlaneThrough(c[4], c[7], c[6], centre); // far
    planes[2] = PlaneThrough(c[0], c[3], c[7], centre); // left
    planes[3] = PlaneThrough(c[1], c[5], c[6], centre); // right
    planes[4] = PlaneThrough(c[0], c[4], c[5], centre); // bottom
    planes[5] = PlaneThrough(c[3], c[2], c[6], centre); // top
}
} // namespace

TEST(Frustum, CornersFromInverseMatrix)
{
    Vector3f corners[8];
    GetFrustumCornersFromInverseMatrix(Identity4(), corners);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(corners[i], kCubeCorners[i]) << i;

    // Perspective, looking down -z: near corners at z = -n with half-size
    // n * tan(fov / 2), far corners at z = -f.
    const float n = 1.0f, f = 100.0f;
    Matrix4x4f projection, inverse;
    projection.SetPerspective(90.0f, 2.0f, n, f);
    ASSERT_TRUE(projection.InvertGeneral(inverse));
    GetFrustumCornersFromInverseMatrix(inverse, corners);
    EXPECT_TRUE(VectorNear(corners[0], Vector3f(-2 * n, -n, -n), 1e-4f));
    EXPECT_TRUE(VectorNear(corners[2], Vector3f(2 * n, n, -n), 1e-4f));
    EXPECT_TRUE(VectorNear(corners[4], Vector3f(-2 * f, -f, -f), 0.05f));
    EXPECT_TRUE(VectorNear(corners[6], Vector3f(2 * f, f, -f), 0.05f));

    // Orthographic projection: a box.
    projection.SetOrtho(-4, 4, -3, 3, 0.5f, 20);
    ASSERT_TRUE(projection.InvertGeneral(inverse));
    GetFrustumCornersFromInverseMatrix(inverse, corners);
    EXPECT_TRUE(VectorNear(corners[0], Vector3f(-4, -3, -0.5f), 1e-5f));
    EXPECT_TRUE(VectorNear(corners[6], Vector3f(4, 3, -20), 1e-4f));

    // w of 0 gives the origin instead of a division by zero.
    Matrix4x4f degenerate = Identity4();
    degenerate.Get(3, 3) = 0.0f;
    degenerate.Get(3, 2) = 0.0f;
    GetFrustumCornersFromInverseMatrix(degenerate, corners);
    EXPECT_EQ(corners[0], Vector3f(0, 0, 0));
}

TEST(Frustum, PlanesFromProjectionCullBoxes)
{
    Matrix4x4f projection, inverse;
    projection.SetPerspective(60.0f, 1.0f, 1.0f, 50.0f);
    ASSERT_TRUE(projection.InvertGeneral(inverse));
    Vector3f corners[8];
    GetFrustumCornersFromInverseMatrix(inverse, corners);
    Plane planes[6];
    FrustumPlanes(corners, planes);

    const struct
    {
        const char* name;
        AABB box;
        bool visible;
    } cases[] = {
        {"in front", AABB(Vector3f(0, 0, -10), Vector3f(1, 1, 1)), true},
        {"behind the camera", AABB(Vector3f(0, 0, 10), Vector3f(1, 1, 1)), false},
        {"beyond far", AABB(Vector3f(0, 0, -60), Vector3f(1, 1, 1)), false},
        {"straddling far", AABB(Vector3f(0, 0, -50), Vector3f(1, 1, 1)), true},
        {"far to the side", AABB(Vector3f(50, 0, -10), Vector3f(1, 1, 1)), false},
        {"touching near from behind", AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IntersectAABBFrustum(c.box, planes), c.visible);
    }
}

TEST(Frustum, SliceCorners)
{
    Vector3f out[8];
    GetFrustumSliceCorners(kCubeCorners, out, 0.0f, 1.0f);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(out[i], kCubeCorners[i]) << i;

    GetFrustumSliceCorners(kCubeCorners, out, 0.25f, 0.5f);
    EXPECT_EQ(out[0], Vector3f(-1, -1, -0.5f));
    EXPECT_EQ(out[4], Vector3f(-1, -1, 0.0f));
}

TEST(Frustum, PyramidPoints)
{
    Vector3f out[5];
    ComputePyramidPoints(Identity4(), out, 2.0f, 4.0f);
    const Vector3f expected[5] = {Vector3f(0, 0, 0), Vector3f(-0.5f, -0.5f, 2), Vector3f(0.5f, -0.5f, 2),
                                  Vector3f(0.5f, 0.5f, 2), Vector3f(-0.5f, 0.5f, 2)};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(out[i], expected[i]) << i;

    Matrix4x4f moved;
    moved.SetTranslate(Vector3f(1, 2, 3));
    ComputePyramidPoints(moved, out, 2.0f, 4.0f);
    EXPECT_EQ(out[0], Vector3f(1, 2, 3));
    EXPECT_EQ(out[3], Vector3f(1.5f, 2.5f, 5));
}

TEST(Frustum, ClipPolygonByPlane)
{
    const Vector3f square[4] = {Vector3f(-1, -1, 0), Vector3f(1, -1, 0), Vector3f(1, 1, 0),
                                Vector3f(-1, 1, 0)};
    Vector3f out[8];
    Vector3f cuts[8];

    // Half behind the plane x = 0 (front is +x).
    uint8_t count = 0, cutCount = 0;
    EXPECT_TRUE(ClipPolygonByPlane(4, square, Plane(1, 0, 0, 0), count, out, cutCount, cuts));
    EXPECT_EQ(count, 4);
    EXPECT_EQ(cutCount, 2);
    for (int i = 0; i < count; ++i)
        EXPECT_GE(out[i].x, 0.0f);
    EXPECT_EQ(cuts[0].x, 0.0f);
    EXPECT_EQ(cuts[1].x, 0.0f);

    // Wholly behind.
    cutCount = 0;
    EXPECT_FALSE(ClipPolygonByPlane(4, square, Plane(1, 0, 0, -5), count, out, cutCount, cuts));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(cutCount, 0);

    // Wholly in front: the vertices come back rotated by one.
    const Vector3f triangle[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    EXPECT_TRUE(ClipPolygonByPlane(3, triangle, Plane(0, 0, 1, 1), count, out, cutCount, cuts));
    ASSERT_EQ(count, 3);
    EXPECT_EQ(out[0], triangle[1]);
    EXPECT_EQ(out[1], triangle[2]);
    EXPECT_EQ(out[2], triangle[0]);

    // Fewer than three vertices.
    EXPECT_FALSE(ClipPolygonByPlane(2, triangle, Plane(0, 0, 1, 1), count, out, cutCount, cuts));
    EXPECT_EQ(count, 0);

    // Cut points accumulate across calls.
    cutCount = 1;
    ClipPolygonByPlane(4, square, Plane(0, 1, 0, 0), count, out, cutCount, cuts);
    EXPECT_EQ(cutCount, 3);
}

TEST(Frustum, ProjectClippedPolygonsBounds)
{
    // A quad in front of a perspective camera projects inside the screen.
    Matrix4x4f projection;
    projection.SetPerspective(90.0f, 1.0f, 1.0f, 100.0f);
    const Plane nearPlane(0, 0, -1, -1); // in front: z < -1
    const Vector3f quad[4] = {Vector3f(-1, -1, -4), Vector3f(1, -1, -4), Vector3f(1, 1, -4),
                              Vector3f(-1, 1, -4)};
    const uint8_t counts[1] = {4};
    MinMaxBox bounds;
    ProjectClippedPolygonsBounds(quad, counts, 1, nearPlane, projection, bounds);
    EXPECT_TRUE(VectorNear(bounds.m_Min, Vector3f(-0.25f, -0.25f, bounds.m_Min.z), 1e-6f));
    EXPECT_TRUE(VectorNear(bounds.m_Max, Vector3f(0.25f, 0.25f, bounds.m_Max.z), 1e-6f));

    // A huge quad projecting far beyond the screen is clamped to -1..1 in x, y.
    const Vector3f huge[4] = {Vector3f(-100, -100, -2), Vector3f(100, -100, -2), Vector3f(100, 100, -2),
                              Vector3f(-100, 100, -2)};
    MinMaxBox clamped;
    ProjectClippedPolygonsBounds(huge, counts, 1, nearPlane, projection, clamped);
    EXPECT_EQ(clamped.m_Min.x, -1.0f);
    EXPECT_EQ(clamped.m_Min.y, -1.0f);
    EXPECT_EQ(clamped.m_Max.x, 1.0f);
    EXPECT_EQ(clamped.m_Max.y, 1.0f);

    // The spot-light use: the faces of a pyramid, clipped by the near plane.
    Vector3f pyramid[5];
    Matrix4x4f light;
    light.SetTranslate(Vector3f(0, 0, -3));
    ComputePyramidPoints(light, pyramid, -10.0f, 2.0f);
    const Vector3f faces[12] = {pyramid[0], pyramid[1], pyramid[2], pyramid[0], pyramid[2], pyramid[3],
                                pyramid[0], pyramid[3], pyramid[4], pyramid[0], pyramid[4], pyramid[1]};
    const uint8_t faceCounts[4] = {3, 3, 3, 3};
    MinMaxBox spot;
    ProjectClippedPolygonsBounds(faces, faceCounts, 4, nearPlane, projection, spot);
    EXPECT_GE(spot.m_Min.x, -1.0f);
    EXPECT_LE(spot.m_Max.x, 1.0f);
    EXPECT_LT(spot.m_Min.x, spot.m_Max.x);

    // Many polygons (more vertices than one shared clip buffer holds) are fine.
    std::vector<Vector3f> many;
    std::vector<uint8_t> manyCounts;
    for (int i = 0; i < 100; ++i)
    {
        many.insert(many.end(), quad, quad + 4);
        manyCounts.push_back(4);
    }
    MinMaxBox manyBounds;
    ProjectClippedPolygonsBounds(many.data(), manyCounts.data(), 100, nearPlane, projection, manyBounds);
    EXPECT_EQ(manyBounds.m_Min, bounds.m_Min);
    EXPECT_EQ(manyBounds.m_Max, bounds.m_Max);
}

TEST(Frustum, ClipFrustumToBoxAndExtrude)
{
    const MinMaxBox box(Vector3f(-10, -10, -10), Vector3f(10, 10, 10));

    // Entirely outside the box: nothing appended.
    Vector3f outside[8];
    for (int i = 0; i < 8; ++i)
        outside[i] = kCubeCorners[i] + Vector3f(50, 0, 0);
    std::vector<Vector3f> out = {Vector3f(1, 2, 3)};
    ClipFrustumToBoxAndExtrude(outside, Vector3f(0, -1, 0), box, out);
    ASSERT_EQ(out.size(), 1u);

    // Entirely inside: every face vertex, each followed by its extrusion
    // toward the light (against the direction) to the box's top face.
    out.clear();
    ClipFrustumToBoxAndExtrude(kCubeCorners, Vector3f(0, -1, 0), box, out);
    ASSERT_EQ(out.size(), 48u); // 6 faces x 4 vertices, each with its extrusion
    for (size_t i = 0; i < out.size(); i += 2)
    {
        EXPECT_LE(Math::Abs(out[i].y), 1.0f);
        EXPECT_EQ(out[i + 1].x, out[i].x);
        EXPECT_EQ(out[i + 1].z, out[i].z);
        EXPECT_NEAR(out[i + 1].y, 10.0f, 1e-5f);
    }

    // Partly inside: every point lies within the box, and the extrusions run
    // toward the light (up and toward -x) to the box's faces.
    Vector3f straddling[8];
    for (int i = 0; i < 8; ++i)
        straddling[i] = kCubeCorners[i] * 4.0f + Vector3f(10, 0, 0);
    out.clear();
    ClipFrustumToBoxAndExtrude(straddling, Normalize(Vector3f(1, -1, 0)), box, out);
    ASSERT_FALSE(out.empty());
    bool reachedTop = false;
    for (const Vector3f& p : out)
    {
        EXPECT_GE(p.x, -10.0f - 1e-4f);
        EXPECT_LE(p.x, 10.0f + 1e-4f);
        EXPECT_LE(Math::Abs(p.y), 10.0f + 1e-4f);
        EXPECT_LE(Math::Abs(p.z), 4.0f + 1e-4f);
        reachedTop = reachedTop || Math::Abs(p.y - 10.0f) < 1e-4f;
    }
    EXPECT_TRUE(reachedTop);
}

TEST(Frustum, BoundingSpheres)
{
    Vector3f center;
    float radius;
    BoundingSphereOfCorners(kCubeCorners, center, radius);
    EXPECT_TRUE(VectorNear(center, Vector3f(0, 0, 0), 1e-6f));
    EXPECT_NEAR(radius, std::sqrt(3.0f), 1e-6f);

    // A long thin slice: the far-face diagonal already covers the near corners.
    Matrix4x4f projection, inverse;
    projection.SetPerspective(60.0f, 1.0f, 1.0f, 10.0f);
    ASSERT_TRUE(projection.InvertGeneral(inverse));
    Vector3f corners[8];
    GetFrustumCornersFromInverseMatrix(inverse, corners);
    BoundingSphereOfCorners(corners, center, radius);
    for (const Vector3f& c : corners)
        EXPECT_LE(Magnitude(c - center), radius * 1.0001f);

    const Vector3f four[4] = {Vector3f(1, 0, 0), Vector3f(-1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    SphereThroughFourPoints(four, center, radius);
    EXPECT_TRUE(VectorNear(center, Vector3f(0, 0, 0), 1e-6f));
    EXPECT_NEAR(radius, 1.0f, 1e-6f);

    const Vector3f shifted[4] = {Vector3f(6, 2, 3), Vector3f(2, 2, 3), Vector3f(4, 4, 3), Vector3f(4, 2, 5)};
    SphereThroughFourPoints(shifted, center, radius);
    EXPECT_TRUE(VectorNear(center, Vector3f(4, 2, 3), 1e-5f));
    EXPECT_NEAR(radius, 2.0f, 1e-5f);
}
