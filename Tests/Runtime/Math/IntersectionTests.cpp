/*
 * Checks box, plane, ray, segment and triangle geometry against answers worked out by hand, and
 * the corner transform against a brute-force reference as well. Boxes come in two forms: an AABB
 * is a centre with half extents, a MinMaxBox is a lowest and a highest corner. A plane is a normal
 * and an offset, and a point is in front when the dot product plus the offset is positive.
 * Distances along rays are multiples of the direction vector, not lengths. Outputs are often
 * preset to odd values, so that a test can tell whether a miss left them alone.
 */
#include "Runtime/Math/Intersection.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rotation.h"
#include "Tests/Runtime/Math/MathTestUtils.h"

namespace
{
// The extents are half sizes, so this box runs from -1 to 1 on each axis and its sides are 2 long.
// The expected numbers in the tests below rest on that.
const AABB kUnitBox(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
const float kIntersectionInf = Math::Infinity();
} // namespace

// The two corner functions number their corners differently. The AABB form counts in binary: bit 0
// of the index picks the high x, bit 1 the high y, bit 2 the high z. The MinMaxBox form walks
// round the low z face and then round the high z face, so indices 2 and 3, and 6 and 7, are
// swapped between them. Code that indexes corners, such as an edge list, must match the function
// it uses.
TEST(Bounds, CornerOrders)
{
    Vector3f corners[8];
    GetAABBCorners(AABB(Vector3f(10, 20, 30), Vector3f(1, 2, 3)), corners);
    const Vector3f expectedAABB[8] = {Vector3f(9, 18, 27),  Vector3f(11, 18, 27), Vector3f(9, 22, 27),
                                      Vector3f(11, 22, 27), Vector3f(9, 18, 33),  Vector3f(11, 18, 33),
                                      Vector3f(9, 22, 33),  Vector3f(11, 22, 33)};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(corners[i], expectedAABB[i]) << i;

    GetMinMaxBoxCorners(MinMaxBox(Vector3f(0, 0, 0), Vector3f(1, 2, 3)), corners);
    const Vector3f expectedLoop[8] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 2, 0),
                                      Vector3f(0, 2, 0), Vector3f(0, 0, 3), Vector3f(1, 0, 3),
                                      Vector3f(1, 2, 3), Vector3f(0, 2, 3)};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(corners[i], expectedLoop[i]) << i;
}

TEST(Bounds, Encapsulate)
{
    AABB box = kUnitBox;
    box.Encapsulate(Vector3f(3, 0, 0));
    // The x range grows from -1..1 to -1..3, so both the centre and the extent change: centre 1,
    // extent 2. The other axes stay put.
    EXPECT_EQ(box.m_Center, Vector3f(1, 0, 0));
    EXPECT_EQ(box.m_Extent, Vector3f(2, 1, 1));
    box.Encapsulate(Vector3f(0, 0, 0)); // inside: unchanged
    EXPECT_EQ(box.m_Center, Vector3f(1, 0, 0));
    EXPECT_EQ(box.m_Extent, Vector3f(2, 1, 1));
}

TEST(Bounds, UnionMinMaxBoxes)
{
    const MinMaxBox empty;
    EXPECT_TRUE(empty.IsEmpty());
    const MinMaxBox a(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    const MinMaxBox b(Vector3f(-1, 0.5f, 0), Vector3f(0.5f, 3, 0.5f));

    // An empty box is the neutral element of the union, on either side, so a running union can
    // start from a default box.
    MinMaxBox u = UnionMinMaxBoxes(empty, a);
    EXPECT_EQ(u.m_Min, a.m_Min);
    EXPECT_EQ(u.m_Max, a.m_Max);
    u = UnionMinMaxBoxes(a, empty);
    EXPECT_EQ(u.m_Min, a.m_Min);
    EXPECT_EQ(u.m_Max, a.m_Max);
    EXPECT_TRUE(UnionMinMaxBoxes(empty, empty).IsEmpty());

    u = UnionMinMaxBoxes(a, b);
    EXPECT_EQ(u.m_Min, Vector3f(-1, 0, 0));
    EXPECT_EQ(u.m_Max, Vector3f(1, 3, 1));

    // Only one side infinite still counts as empty.
    const MinMaxBox halfEmpty(Vector3f(kIntersectionInf, kIntersectionInf, kIntersectionInf),
                              Vector3f(5, 5, 5));
    EXPECT_TRUE(halfEmpty.IsEmpty());
    u = UnionMinMaxBoxes(halfEmpty, a);
    // A plain maximum per axis would give 5 here. Getting 1 shows that the half-infinite box is
    // skipped as a whole.
    EXPECT_EQ(u.m_Max, a.m_Max);
}

TEST(Bounds, TransformByPositionRotation)
{
    const AABB box(Vector3f(1, 0, 0), Vector3f(1, 2, 3));
    const Quaternionf rotY = EulerToQuaternion(Vector3f(0, Math::kHalfPi, 0));
    AABB out;
    TransformAABBByPositionRotation(box, Vector3f(10, 0, 0), rotY, out);
    // 90 degrees about y swaps the x and z extents; x maps to -z.
    EXPECT_TRUE(VectorNear(out.m_Extent, Vector3f(3, 2, 1), 1e-6f));
    // The centre is rotated first and then moved: (1, 0, 0) turns into (0, 0, -1), and adding (10,
    // 0, 0) gives (10, 0, -1).
    EXPECT_TRUE(VectorNear(out.m_Center, Vector3f(10, 0, -1), 1e-6f));

    // Going there and back restores the box because a quarter turn keeps its sides along the axes.
    // At an angle such as 45 degrees each step would enlarge the box, so this is no general
    // inverse.
    AABB back;
    InverseTransformAABBByPositionRotation(out, Vector3f(10, 0, 0), rotY, back);
    EXPECT_TRUE(VectorNear(back.m_Center, box.m_Center, 1e-6f));
    EXPECT_TRUE(VectorNear(back.m_Extent, box.m_Extent, 1e-6f));
}

TEST(Bounds, TransformByMatrix)
{
    const AABB box(Vector3f(1, 2, 3), Vector3f(1, 1, 1));
    Matrix4x4f m;
    // Turning by 45 degrees gives the matrix a negative entry, so the extents need absolute
    // values. The x extent is 0.707 * 1 + 0.707 * 2, about 2.12; adding the signed entries would
    // give about -0.71.
    m.SetPositionRotationScale(Vector3f(5, 0, 0), EulerToQuaternion(Vector3f(0, 0, Math::kPi / 4)),
                               Vector3f(1, 2, 1));
    AABB byMatrix, byCorners;
    TransformAABBByMatrix(box, m, byMatrix);
    TransformAABBCorners(box, m, byCorners);
    EXPECT_TRUE(VectorNear(byMatrix.m_Center, m.MultiplyPoint3(box.m_Center), 1e-5f));
    EXPECT_TRUE(VectorNear(byMatrix.m_Center, byCorners.m_Center, 1e-5f));
    EXPECT_TRUE(VectorNear(byMatrix.m_Extent, byCorners.m_Extent, 1e-5f));

    // A skew: the corner form still bounds every corner.
    Matrix4x4f skew = Identity4();
    // Now x becomes x + y, which ranges over -2..2 for the unit box, so the x extent doubles while
    // y and z stay at 1.
    skew.Get(0, 1) = 1.0f;
    TransformAABBCorners(kUnitBox, skew, byCorners);
    EXPECT_TRUE(VectorNear(byCorners.m_Extent, Vector3f(2, 1, 1), 1e-6f));
}

// The corner form finds, bit for bit, what transforming all eight corners
// and bounding them finds: seeded boxes (some with negative extents) under
// matrices with negative, zero and mixed-sign entries.
TEST(Bounds, TransformCornersMatchesEveryCornerExactly)
{
    // A small generator with a fixed seed repeats the same trials on each run, so a failing trial
    // number can be reproduced. Unsigned overflow wraps by definition; 16 bits of the state are
    // scaled to -range..range.
    uint32_t seed = 99u;
    auto next = [&seed](float range)
    {
        seed = seed * 1664525u + 1013904223u;
        return (float((seed >> 8) & 0xFFFF) / 65535.0f * 2.0f - 1.0f) * range;
    };
    for (int trial = 0; trial < 2000; ++trial)
    {
        // Entries 3, 7, 11 and 15 keep their identity values 0, 0, 0 and 1. In every seventh
        // trial, entries 0, 6, 9 and 12 are set to zero; even trials draw from -3..3, odd ones
        // from -1000..1000.
        Matrix4x4f m = Identity4();
        for (int i = 0; i < 16; ++i)
            if (i % 4 != 3)
                m.GetPtr()[i] = trial % 7 == 0 && i % 3 == 0 ? 0.0f : next(trial % 2 == 0 ? 3.0f : 1000.0f);
        // Every fifth box has extents of either sign.
        const float extentX = trial % 5 == 0 ? next(4.0f) : 2.0f;
        const AABB box(Vector3f(next(50), next(50), next(50)), Vector3f(extentX, next(3), next(0.01f)));
        Vector3f corners[8];
        GetAABBCorners(box, corners);
        // The reference starts empty and takes in each transformed corner. With a negative extent
        // the corners merely come in another order, and the resulting bounds are the same.
        MinMaxBox expected;
        for (const Vector3f& corner : corners)
            expected.Encapsulate(m.MultiplyPoint3(corner));
        AABB out;
        TransformAABBCorners(box, m, out);
        for (int axis = 0; axis < 3; ++axis)
        {
            // There is no tolerance here. Even a reordering of the additions in the corner form
            // can change the last bit and fail this test.
            ASSERT_EQ(out.m_Center[axis], expected.GetCenter()[axis])
                << "trial " << trial << " axis " << axis;
            ASSERT_EQ(out.m_Extent[axis], expected.GetExtent()[axis])
                << "trial " << trial << " axis " << axis;
        }
    }
}

TEST(Bounds, PointTests)
{
    // The distance is measured to the nearest point of the box and is 0 inside, never negative.
    // For (2, 2, 2) each axis is 1 outside, giving 1 + 1 + 1 = 3.
    const struct
    {
        Vector3f p;
        float squaredDistance;
        bool contained;
    } cases[] = {
        {Vector3f(0, 0, 0), 0.0f, true},  {Vector3f(0.5f, 0, 0), 0.0f, true},
        {Vector3f(1, 1, 1), 0.0f, true}, // corner: faces count as inside
        {Vector3f(3, 0, 0), 4.0f, false}, {Vector3f(-3, 0, 0), 4.0f, false},
        {Vector3f(2, 2, 2), 3.0f, false}, {Vector3f(1.0001f, 0, 0), 1e-8f, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.p);
        // The tolerance has to be below 1e-8, the smallest expected distance that is not zero, or
        // a result of 0 would pass for that point.
        EXPECT_NEAR(SquaredDistancePointAABB(c.p, kUnitBox), c.squaredDistance, 1e-9f);
        EXPECT_EQ(AABBContainsPoint(kUnitBox, c.p), c.contained);
    }
}

TEST(Bounds, BoxBoxAndSphere)
{
    // The strict and the inclusive test differ just where the boxes touch. For "touching on x" the
    // centres are 2 apart and the extents add up to 1 + 1 = 2: no overlap when strict, contact
    // when inclusive.
    const struct
    {
        const char* name;
        AABB other;
        bool strict, inclusive;
    } cases[] = {
        {"overlapping", AABB(Vector3f(1, 1, 1), Vector3f(1, 1, 1)), true, true},
        {"inside", AABB(Vector3f(0, 0, 0), Vector3f(0.1f, 0.1f, 0.1f)), true, true},
        {"touching on x", AABB(Vector3f(2, 0, 0), Vector3f(1, 1, 1)), false, true},
        {"apart", AABB(Vector3f(2.5f, 0, 0), Vector3f(1, 1, 1)), false, false},
        {"apart on z only", AABB(Vector3f(0, 0, -5), Vector3f(1, 1, 1)), false, false},
        {"zero-size on face", AABB(Vector3f(1, 0, 0), Vector3f(0, 0, 0)), false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IntersectAABBAABB(kUnitBox, c.other), c.strict);
        // Swapping the boxes must not change the answer.
        EXPECT_EQ(IntersectAABBAABB(c.other, kUnitBox), c.strict);
        EXPECT_EQ(IntersectAABBAABBInclusive(kUnitBox, c.other), c.inclusive);
    }

    EXPECT_TRUE(IntersectAABBSphere(kUnitBox, Vector3f(2, 0, 0), 1.5f));
    EXPECT_FALSE(IntersectAABBSphere(kUnitBox, Vector3f(2, 0, 0), 1.0f)); // touching: strict
    // The nearest point of the box is (1, 1, 0), at a distance of about 1.414, so a radius of 1.4
    // just falls short.
    EXPECT_FALSE(IntersectAABBSphere(kUnitBox, Vector3f(2, 2, 0), 1.4f));
    EXPECT_TRUE(IntersectAABBSphere(kUnitBox, Vector3f(0, 0, 0), 0.1f));
}

TEST(Bounds, Planes)
{
    // Front side is +x beyond x = 2: the plane x - 2 = 0.
    const Plane plane(1, 0, 0, -2);
    const struct
    {
        const char* name;
        AABB box;
        bool intersects;
    } cases[] = {
        {"in front", AABB(Vector3f(5, 0, 0), Vector3f(1, 1, 1)), true},
        {"straddling", AABB(Vector3f(2, 0, 0), Vector3f(1, 1, 1)), true},
        {"on the surface", AABB(Vector3f(1, 0, 0), Vector3f(1, 1, 1)), true},
        {"behind", AABB(Vector3f(0.5f, 0, 0), Vector3f(1, 1, 1)), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IntersectAABBPlanes(c.box, &plane, 1), c.intersects);
    }
    // With no planes nothing can reject the box, so even the one that failed above passes. An
    // empty mask further down acts the same way.
    EXPECT_TRUE(IntersectAABBPlanes(cases[3].box, &plane, 0));

    // Masked: only the planes named by the mask count.
    const Plane planes[3] = {Plane(1, 0, 0, 0), Plane(-1, 0, 0, -10), Plane(0, 1, 0, 0)};
    const AABB box(Vector3f(1, 1, 0), Vector3f(0.5f, 0.5f, 0.5f)); // behind plane 1 only
    EXPECT_FALSE(IntersectAABBPlanes(box, planes, 3));
    EXPECT_TRUE(IntersectAABBPlanesMasked(box, planes, 0));
    EXPECT_TRUE(IntersectAABBPlanesMasked(box, planes, 0b101));
    EXPECT_FALSE(IntersectAABBPlanesMasked(box, planes, 0b010));
    EXPECT_FALSE(IntersectAABBPlanesMasked(box, planes, 0b111));

    // The top bit of the mask names plane 31 and ends the scan.
    Plane many[32];
    for (Plane& p : many)
        p = Plane(0, 1, 0, 100);
    // The other 31 planes accept the box, so the result depends on whether bit 31 is honoured.
    many[31] = Plane(-1, 0, 0, -10);
    EXPECT_FALSE(IntersectAABBPlanesMasked(box, many, 0x80000000u));
    EXPECT_TRUE(IntersectAABBPlanesMasked(box, many, 0x7FFFFFFFu));

    // The normals point inwards and enclose the cube from -1 to 1. A box centred at x = 2 gives -1
    // + 1 = 0 against the second plane and still passes; at 2.5 it gives -0.5 and is rejected.
    const Plane six[6] = {Plane(1, 0, 0, 1),  Plane(-1, 0, 0, 1), Plane(0, 1, 0, 1),
                          Plane(0, -1, 0, 1), Plane(0, 0, 1, 1),  Plane(0, 0, -1, 1)};
    EXPECT_TRUE(IntersectAABBFrustum(kUnitBox, six));
    EXPECT_TRUE(IntersectAABBFrustum(AABB(Vector3f(2, 0, 0), Vector3f(1, 1, 1)), six)); // touching
    EXPECT_FALSE(IntersectAABBFrustum(AABB(Vector3f(2.5f, 0, 0), Vector3f(1, 1, 1)), six));
}

TEST(Bounds, DistanceBehindNearestPlane)
{
    const Plane planes[3] = {Plane(1, 0, 0, 0), Plane(0, 1, 0, 0), Plane(0, 0, 1, 0)};
    // The signed distances are -3, -1 and 5. Of the planes the point is behind, the nearest
    // counts, so the result is 1, given as a positive number.
    EXPECT_EQ(DistanceBehindNearestPlane(Vector3f(-3, -1, 5), planes, 3), 1.0f);
    EXPECT_EQ(DistanceBehindNearestPlane(Vector3f(1, 1, 1), planes, 3), 0.0f);
    // Zero is also the answer without planes, so a caller can't tell this case from a point that
    // is behind none.
    EXPECT_EQ(DistanceBehindNearestPlane(Vector3f(-3, -1, 5), planes, 0), 0.0f);
    // Planes 0 and 2 are at distance 0. If they counted as behind, the result would be 0 instead
    // of 2.
    EXPECT_EQ(DistanceBehindNearestPlane(Vector3f(0, -2, 0), planes, 3), 2.0f); // on plane 0: not behind
}

TEST(Intersection, RayPlane)
{
    const Plane plane(0, 1, 0, -5); // y = 5
    float t = -99;
    EXPECT_TRUE(IntersectRayPlane(Ray(Vector3f(0, 0, 0), Vector3f(0, 2, 0)), plane, t));
    // The plane is 5 away and the direction is 2 long, so t is 5 / 2.
    EXPECT_EQ(t, 2.5f);

    // Plane behind the origin: t is written, negative, and the result false.
    t = -99;
    EXPECT_FALSE(IntersectRayPlane(Ray(Vector3f(0, 10, 0), Vector3f(0, 1, 0)), plane, t));
    // Callers have to go by the return value, since a t written on failure can't be told from a
    // hit by being changed.
    EXPECT_EQ(t, -5.0f);

    // Parallel: false and t untouched.
    t = -99;
    EXPECT_FALSE(IntersectRayPlane(Ray(Vector3f(0, 0, 0), Vector3f(1, 0, 0)), plane, t));
    EXPECT_EQ(t, -99.0f);
}

TEST(Intersection, SegmentPlane)
{
    // The plane is z = 0. The first segment crosses it halfway, at t = 0.5, which gives (1, 0, 0).
    // The degenerate one has no direction, so it misses just as a parallel one does.
    const Plane plane(0, 0, 1, 0);
    const struct
    {
        Vector3f a, b;
        bool hit;
        Vector3f point;
    } cases[] = {
        {Vector3f(0, 0, -1), Vector3f(2, 0, 1), true, Vector3f(1, 0, 0)},
        {Vector3f(0, 0, 0), Vector3f(0, 0, 1), true, Vector3f(0, 0, 0)}, // endpoint on the plane
        {Vector3f(0, 0, 1), Vector3f(0, 0, 2), false, Vector3f()},       // misses (t < 0)
        {Vector3f(0, 0, -2), Vector3f(0, 0, -1), false, Vector3f()},     // misses (t > 1)
        {Vector3f(0, 0, 1), Vector3f(5, 5, 1), false, Vector3f()},       // parallel
        {Vector3f(3, 3, 3), Vector3f(3, 3, 3), false, Vector3f()},       // degenerate
    };
    for (const auto& c : cases)
    {
        // A point of (7, 7, 7) after the call means that the output was not written, as a miss
        // requires.
        Vector3f out(7, 7, 7);
        EXPECT_EQ(IntersectSegmentPlane(c.a, c.b, plane, out), c.hit);
        if (c.hit)
            EXPECT_TRUE(VectorNear(out, c.point, 1e-6f));
        else
            EXPECT_EQ(out, Vector3f(7, 7, 7));
    }
}

TEST(Intersection, RayAABB)
{
    // From inside, tNear is -1: the entry lies behind the origin and is not clamped to 0. With
    // direction (2, 0, 0) the distances 4 and 6 become 2 and 3. The grazing ray has a y direction
    // of 0 and runs exactly along a face, where a plain slab division would compute 0 / 0, yet it
    // must hit.
    const struct
    {
        const char* name;
        Ray ray;
        bool hit;
        float tNear, tFar;
    } cases[] = {
        {"from outside", Ray(Vector3f(-5, 0, 0), Vector3f(1, 0, 0)), true, 4, 6},
        {"unnormalised direction", Ray(Vector3f(-5, 0, 0), Vector3f(2, 0, 0)), true, 2, 3},
        {"from inside", Ray(Vector3f(0, 0, 0), Vector3f(0, 1, 0)), true, -1, 1},
        {"pointing away", Ray(Vector3f(-5, 0, 0), Vector3f(-1, 0, 0)), false, 0, 0},
        {"missing beside", Ray(Vector3f(-5, 3, 0), Vector3f(1, 0, 0)), false, 0, 0},
        {"diagonal", Ray(Vector3f(-3, -3, 0), Vector3f(1, 1, 0)), true, 2, 4},
        {"grazing an edge", Ray(Vector3f(-5, 1, 0), Vector3f(1, 0, 0)), true, 4, 6},
        {"box behind", Ray(Vector3f(5, 0, 0), Vector3f(1, 0, 0)), false, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        float tNear = 99, tFar = 99;
        EXPECT_EQ(IntersectRayAABB(c.ray, kUnitBox, tNear, tFar), c.hit);
        if (c.hit)
        {
            EXPECT_NEAR(tNear, c.tNear, 1e-6f);
            EXPECT_NEAR(tFar, c.tFar, 1e-6f);
            float only = 99;
            EXPECT_TRUE(IntersectRayAABB(c.ray, kUnitBox, only));
            // The form with a single output returns the entry value, so it too is negative when
            // the ray starts inside.
            EXPECT_EQ(only, tNear);
        }
        else
        {
            EXPECT_EQ(tNear, 99.0f); // outputs not written on a miss
            EXPECT_EQ(tFar, 99.0f);
        }
    }
}

TEST(Intersection, RayTriangle)
{
    // The triangle is half of the unit square in the plane z = 0, so a hit at (x, y) has u = x and
    // v = y, and lies inside while u + v is at most 1. (0.5, 0.5) is just on the edge; (0.75,
    // 0.75) adds up to 1.5 and misses.
    const Vector3f a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    const struct
    {
        const char* name;
        Ray ray;
        bool hit;
        float t;
    } cases[] = {
        {"through the middle", Ray(Vector3f(0.25f, 0.25f, 5), Vector3f(0, 0, -1)), true, 5},
        {"from behind (two-sided)", Ray(Vector3f(0.25f, 0.25f, -2), Vector3f(0, 0, 2)), true, 1},
        {"on the edge u + v = 1", Ray(Vector3f(0.5f, 0.5f, 1), Vector3f(0, 0, -1)), true, 1},
        {"on a vertex", Ray(Vector3f(0, 0, 1), Vector3f(0, 0, -1)), true, 1},
        {"outside", Ray(Vector3f(0.75f, 0.75f, 1), Vector3f(0, 0, -1)), false, 0},
        {"parallel", Ray(Vector3f(0.25f, 0.25f, 0), Vector3f(1, 0, 0)), false, 0},
        {"behind the origin", Ray(Vector3f(0.25f, 0.25f, 1), Vector3f(0, 0, 1)), false, 0},
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.name);
        float t = -99;
        EXPECT_EQ(IntersectRayTriangle(k.ray, a, b, c, t), k.hit);
        // The overload without a distance must agree in each case.
        EXPECT_EQ(IntersectRayTriangle(k.ray, a, b, c), k.hit);
        if (k.hit)
            EXPECT_NEAR(t, k.t, 1e-6f);
        else
            EXPECT_EQ(t, -99.0f);
    }
    // A degenerate triangle is never hit.
    EXPECT_FALSE(IntersectRayTriangle(Ray(Vector3f(0, 0, 1), Vector3f(0, 0, -1)), a, b, b));
}

TEST(Intersection, TriangleArea)
{
    // Half the length of the cross product of two edges: 2 * 3 / 2 = 3. Points on one line give
    // exactly 0.
    EXPECT_EQ(TriangleArea(Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 3, 0)), 3.0f);
    EXPECT_EQ(TriangleArea(Vector3f(0, 0, 0), Vector3f(1, 1, 1), Vector3f(2, 2, 2)), 0.0f);
}
