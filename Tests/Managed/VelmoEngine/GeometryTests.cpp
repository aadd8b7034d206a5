// VelmoEngine.Bounds, Rect, Ray, Ray2D and Plane.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Managed/VelmoEngine/Geometry.h"
#include "Runtime/Math/Intersection.h"
#include "Tests/Managed/VelmoEngine/ValueTypeTestHelpers.h"

namespace GeometryTests
{

using namespace VelmoEngine;
using ManagedRay = VelmoEngine::Ray;
using ManagedPlane = VelmoEngine::Plane;
using namespace ValueTypeTests;

namespace
{
// Takes the full size, as Ctor does, while Bounds keeps a center and half extents: a zero center
// with size (2, 2, 2) gives a box from -1 to 1 on each axis.
Bounds Box(Vector3 center, Vector3 size)
{
    Bounds b;
    b.Ctor(center, size);
    return b;
}

// Goes through Ctor because that normalizes the direction: (0, 0, 5) is read back as (0, 0, 1) in
// the ray test below. Expected distances are therefore in world units, whatever length the
// direction was given with.
ManagedRay MakeRay(Vector3 origin, Vector3 direction)
{
    ManagedRay r;
    r.Ctor(origin, direction);
    return r;
}

// Compares through the boxed Equals, which accepts no small difference. The == operator of Bounds
// is looser: the equality test below shows a change of 1e-06 passing op_Equality and failing
// Equals.
bool Same(Vector3 a, Vector3 b)
{
    return a.Equals(BoxValue(b));
}
} // namespace

TEST(ManagedBounds, CornersAndNativeTests)
{
    Bounds box = Box(Vector3::get_zero(), Vector3{2.0f, 2.0f, 2.0f});
    EXPECT_TRUE(Same(box.get_min(), Vector3{-1.0f, -1.0f, -1.0f}));
    EXPECT_TRUE(Same(box.get_max(), Vector3{1.0f, 1.0f, 1.0f}));
    EXPECT_TRUE(Same(box.get_size(), Vector3{2.0f, 2.0f, 2.0f}));
    EXPECT_TRUE(Same(box.get_extents(), Vector3{1.0f, 1.0f, 1.0f}));

    const struct
    {
        Vector3 point;
        bool inside;
        // Squared distance to the nearest point of the box, 0 on its surface and inside it. For
        // (-3, 2, 0) the point lies 2 beyond the x face and 1 beyond the y face, so 4 + 1 = 5.
        float sqrDistance;
    } points[] = {
        {{1.0f, 1.0f, 1.0f}, true, 0.0f},    {{0.0f, 0.0f, 0.0f}, true, 0.0f},
        {{2.0f, 0.0f, 0.0f}, false, 1.0f},   {{-3.0f, 2.0f, 0.0f}, false, 5.0f},
        {{1.0f, -1.0f, 1.5f}, false, 0.25f},
    };
    for (const auto& c : points)
    {
        EXPECT_EQ(box.Contains(c.point), c.inside) << c.point.x;
        EXPECT_EQ(box.SqrDistance(c.point), c.sqrDistance) << c.point.x;
    }

    const struct
    {
        Vector3 origin, direction;
        bool hit;
        // Measured along the normalized direction. The last row points along (0, 3, 0) from y =
        // -10 and meets the face y = -1 after 9 units, not after 3.
        float distance;
    } rays[] = {
        {{-5.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, true, 4.0f},
        {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, true, -1.0f}, // inside: the entry lies behind
        {{-5.0f, 5.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, false, 0.0f},
        {{5.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, false, 0.0f}, // the box is behind the origin
        {{0.0f, -10.0f, 0.0f}, {0.0f, 3.0f, 0.0f}, true, 9.0f},
    };
    for (const auto& c : rays)
    {
        ManagedRay ray = MakeRay(c.origin, c.direction);
        EXPECT_EQ(box.IntersectRay(ray), c.hit) << c.origin.x << "," << c.origin.y;
        // Starts at the value the table expects for a miss, so those rows hold both when the call
        // writes 0 and when it leaves the variable alone.
        float distance = 0.0f;
        EXPECT_EQ(box.IntersectRay(ray, distance), c.hit);
        EXPECT_EQ(distance, c.distance);
        // Exactly the native slab test on the same box and ray.
        AABB nativeBox;
        ::Ray nativeRay;
        // The raw copy relies on the managed structs having the same field order and size as AABB
        // and the native Ray. A field added or moved on one side makes the native call below read
        // wrong values. The direction copied here has already been normalized by Ctor.
        std::memcpy(&nativeBox, &box, sizeof box);
        std::memcpy(&nativeRay, &ray, sizeof ray);
        float nativeDistance = 0.0f;
        EXPECT_EQ(IntersectRayAABB(nativeRay, nativeBox, nativeDistance), c.hit);
        // Compares bit patterns, so the two results must agree to the last bit and even in the
        // sign of a zero.
        EXPECT_EQ(Bits(nativeDistance), Bits(distance));
    }
}

TEST(ManagedBounds, ReshapingAndIntersecting)
{
    Bounds box = Box(Vector3::get_zero(), Vector3{2.0f, 2.0f, 2.0f});
    // Only the x side has to move: the box then spans -1 to 3 on x, which gives center 1 and
    // extent 2, while y and z stay as they were.
    box.Encapsulate(Vector3{3.0f, 0.0f, 0.0f});
    EXPECT_TRUE(Same(box.get_center(), Vector3{1.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(Same(box.get_extents(), Vector3{2.0f, 1.0f, 1.0f}));
    // The amount is added to the size, so each extent grows by half of it, here by 1.
    box.Expand(2.0f);
    EXPECT_TRUE(Same(box.get_extents(), Vector3{3.0f, 2.0f, 2.0f}));
    // The per-axis form is halved too, and a negative amount shrinks: x goes from 3 to 4 and z
    // from 2 to 1.
    box.Expand(Vector3{2.0f, 0.0f, -2.0f});
    EXPECT_TRUE(Same(box.get_extents(), Vector3{4.0f, 2.0f, 1.0f}));

    Bounds grown = Box(Vector3::get_zero(), Vector3{2.0f, 2.0f, 2.0f});
    // The added box spans 4 to 6 on x and -2 to 2 on y, so the union keeps the old minimum on x
    // and takes both y faces from the new box.
    grown.Encapsulate(Box(Vector3{5.0f, 0.0f, 0.0f}, Vector3{2.0f, 4.0f, 2.0f}));
    EXPECT_TRUE(Same(grown.get_min(), Vector3{-1.0f, -2.0f, -1.0f}));
    EXPECT_TRUE(Same(grown.get_max(), Vector3{6.0f, 2.0f, 1.0f}));

    Bounds corners;
    // Needs no earlier Ctor, since it sets both stored fields: the center is the midpoint, (1 + 3)
    // / 2 = 2 on x, and the extent half the difference, (3 - 1) / 2 = 1.
    corners.SetMinMax(Vector3{1.0f, 2.0f, 3.0f}, Vector3{3.0f, 6.0f, 11.0f});
    EXPECT_TRUE(Same(corners.get_center(), Vector3{2.0f, 4.0f, 7.0f}));
    EXPECT_TRUE(Same(corners.get_extents(), Vector3{1.0f, 2.0f, 4.0f}));
    // Moving one corner must leave the opposite one in place, so center and extents both have to
    // be recomputed. The check of max after this call guards that.
    corners.set_min(Vector3{-1.0f, 2.0f, 3.0f});
    EXPECT_TRUE(Same(corners.get_min(), Vector3{-1.0f, 2.0f, 3.0f}));
    EXPECT_TRUE(Same(corners.get_max(), Vector3{3.0f, 6.0f, 11.0f}));
    corners.set_max(Vector3{5.0f, 6.0f, 11.0f});
    EXPECT_TRUE(Same(corners.get_max(), Vector3{5.0f, 6.0f, 11.0f}));
    corners.set_size(Vector3{2.0f, 2.0f, 2.0f});
    EXPECT_TRUE(Same(corners.get_extents(), Vector3::get_one()));
    corners.set_center(Vector3::get_zero());
    corners.set_extents(Vector3{0.5f, 0.5f, 0.5f});
    EXPECT_TRUE(Same(corners.get_size(), Vector3::get_one()));

    const Bounds unit = Box(Vector3::get_zero(), Vector3{2.0f, 2.0f, 2.0f});
    const struct
    {
        Bounds other;
        // Touching counts as overlap: the first box starts at x = 1, where the unit box ends. At
        // center 2.1 it starts at 1.1 and misses. A size of -4 puts min at 2 and max at -2, so the
        // comparisons fail.
        bool intersects;
    } cases[] = {
        {Box(Vector3{2.0f, 0.0f, 0.0f}, Vector3{2.0f, 2.0f, 2.0f}), true}, // touching faces
        {Box(Vector3{2.1f, 0.0f, 0.0f}, Vector3{2.0f, 2.0f, 2.0f}), false},
        {Box(Vector3{0.0f, 0.0f, 0.5f}, Vector3{0.1f, 0.1f, 0.1f}), true},
        {Box(Vector3::get_zero(), Vector3{-4.0f, -4.0f, -4.0f}), false}, // negative extents intersect nothing
    };
    for (const auto& c : cases)
    {
        // Copies let both orders be asked, as the answer must not depend on which box is the
        // receiver.
        Bounds a = unit, b = c.other;
        EXPECT_EQ(a.Intersects(b), c.intersects);
        EXPECT_EQ(b.Intersects(a), c.intersects);
    }
    // Here min is 1 and max is -1 on each axis, so no point can lie between them, not even the
    // center.
    Bounds inverted = Box(Vector3::get_zero(), Vector3{-2.0f, -2.0f, -2.0f});
    EXPECT_FALSE(inverted.Contains(Vector3::get_zero()));
}

TEST(ManagedBounds, EqualityHashAndTexts)
{
    Bounds a = Box(Vector3{1.0f, 2.0f, 3.0f}, Vector3{2.0f, 2.0f, 2.0f});
    Bounds b = a;
    // Large enough to change the stored float, small enough for the tolerance of op_Equality. The
    // two kinds of equality part ways here, while the 0.1 added to the center further down exceeds
    // the tolerance as well.
    b.m_Extents.x += 1e-06f;
    EXPECT_TRUE(Bounds::op_Equality(a, b));
    EXPECT_FALSE(Bounds::op_Inequality(a, b));
    EXPECT_FALSE(a.Equals(BoxValue(b)));
    EXPECT_TRUE(a.Equals(BoxValue(a)));
    EXPECT_FALSE(a.Equals(BoxValue(a.m_Center)));
    b.m_Center.y += 0.1f;
    EXPECT_TRUE(Bounds::op_Inequality(a, b));
    EXPECT_EQ(a.GetHashCode(), a.m_Center.GetHashCode() ^ (a.m_Extents.GetHashCode() << 2));

    EXPECT_EQ(Text(a.ToString()), "Center: (1.0, 2.0, 3.0), Extents: (1.0, 1.0, 1.0)");
    // The format reaches both vectors; without one, each component is printed with one decimal.
    EXPECT_EQ(Text(a.ToString(nabrix::StringNewUtf8("F2"))),
              "Center: (1.00, 2.00, 3.00), Extents: (1.00, 1.00, 1.00)");
}

TEST(ManagedRect, ContainmentAndShape)
{
    Rect r;
    r.Ctor(0.0f, 0.0f, 10.0f, 10.0f);
    const struct
    {
        Vector2 point;
        // The minimum edges belong to the rectangle and the maximum edges do not, so (0, 0) is
        // inside, while x = 10 or y = 10 is outside.
        bool inside;
    } cases[] = {
        {{0.0f, 0.0f}, true},   {{9.99f, 5.0f}, true},   {{10.0f, 5.0f}, false},
        {{5.0f, 10.0f}, false}, {{-0.01f, 5.0f}, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(r.Contains(c.point), c.inside) << c.point.x << "," << c.point.y;
        EXPECT_EQ(r.Contains(Vector3{c.point.x, c.point.y, 99.0f}), c.inside) << "z is ignored";
    }
    // The arguments are the corners xmin, ymin, xmax, ymax and are not sorted, so the width is 0 -
    // 10 = -10. A point would need x >= 10 and x < 0 at once, so none is contained.
    Rect reversed = Rect::MinMaxRect(10.0f, 0.0f, 0.0f, 10.0f);
    EXPECT_EQ(reversed.get_width(), -10.0f);
    EXPECT_FALSE(reversed.Contains(Vector2{5.0f, 5.0f}));
    EXPECT_FALSE(reversed.Contains(Vector2{10.0f, 5.0f}));

    // Width and height come from the corners, 4 - 1 = 3 and 8 - 2 = 6, and the center is (1 + 1.5,
    // 2 + 3).
    Rect s = Rect::MinMaxRect(1.0f, 2.0f, 4.0f, 8.0f);
    EXPECT_EQ(s.get_x(), 1.0f);
    EXPECT_EQ(s.get_y(), 2.0f);
    EXPECT_EQ(s.get_width(), 3.0f);
    EXPECT_EQ(s.get_height(), 6.0f);
    EXPECT_EQ(s.get_xMin(), 1.0f);
    EXPECT_EQ(s.get_yMin(), 2.0f);
    EXPECT_EQ(s.get_xMax(), 4.0f);
    EXPECT_EQ(s.get_yMax(), 8.0f);
    EXPECT_TRUE(s.get_position().Equals(BoxValue(Vector2{1.0f, 2.0f})));
    EXPECT_TRUE(s.get_center().Equals(BoxValue(Vector2{2.5f, 5.0f})));
    EXPECT_TRUE(s.get_size().Equals(BoxValue(Vector2{3.0f, 6.0f})));
    s.set_x(5.0f);
    s.set_y(6.0f);
    s.set_width(7.0f);
    s.set_height(8.0f);
    Rect copy;
    copy.Ctor(s);
    EXPECT_TRUE(Rect::op_Equality(copy, Rect{5.0f, 6.0f, 7.0f, 8.0f}));
    copy.Set(1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_TRUE(Rect::op_Inequality(copy, s));
}

TEST(ManagedRect, EqualityHashAndText)
{
    // The operators compare as floats do, so a NaN field makes a Rect unequal to itself. Equals
    // takes NaN as equal to NaN.
    const Rect nan{NAN, 0.0f, 1.0f, 1.0f};
    EXPECT_FALSE(Rect::op_Equality(nan, nan));
    EXPECT_TRUE(Rect::op_Inequality(nan, nan));
    Rect nanCopy = nan;
    EXPECT_TRUE(nanCopy.Equals(BoxValue(nan)));
    Rect r{1.0f, 2.0f, 3.0f, 4.0f};
    // Unlike Bounds, Rect has no tolerance in op_Equality: the next few floats above 4 already
    // count as different.
    EXPECT_FALSE(Rect::op_Equality(r, Rect{1.0f, 2.0f, 3.0f, 4.000001f}));
    EXPECT_FALSE(r.Equals(BoxValue(Vector4{1.0f, 2.0f, 3.0f, 4.0f})));
    // Hash of one float: its bit pattern, with -0 mapped to 0 because the two compare equal and
    // must hash alike.
    auto h = [](float f)
    { return ValueTypeTests::Bits(f) == 0x80000000u ? 0 : (int32_t)ValueTypeTests::Bits(f); };
    // The order is x, width, y, height. The left shift is done unsigned so that no signed value
    // overflows; the right shifts work on signed values and keep the sign.
    EXPECT_EQ(r.GetHashCode(), h(1.0f) ^ (int32_t)((uint32_t)h(3.0f) << 2) ^ (h(2.0f) >> 2) ^ (h(4.0f) >> 1));
    EXPECT_EQ(Text(r.ToString()), "(x:1.00, y:2.00, width:3.00, height:4.00)");
    // Halves round away from zero, so 0.125 becomes 0.13. The float nearest to -0.005 is slightly
    // smaller in magnitude, yet prints as -0.01, so the rounding starts from a shortened decimal
    // form.
    EXPECT_EQ(Text(Rect{-0.005f, 0.125f, 1e6f, -3.0f}.ToString()),
              "(x:-0.01, y:0.13, width:1000000.00, height:-3.00)");
}

TEST(ManagedRayAndPlane, DirectionsDistancesAndTexts)
{
    ManagedRay ray = MakeRay(Vector3::get_zero(), Vector3{0.0f, 0.0f, 5.0f});
    EXPECT_TRUE(Same(ray.get_direction(), Vector3::get_forward()));
    EXPECT_TRUE(Same(ray.GetPoint(2.0f), Vector3{0.0f, 0.0f, 2.0f}));
    EXPECT_TRUE(Same(ray.get_origin(), Vector3::get_zero()));
    // A vector this short is not scaled up to unit length; the direction becomes zero instead.
    ManagedRay shortRay = MakeRay(Vector3::get_one(), Vector3{1e-06f, 0.0f, 0.0f});
    EXPECT_TRUE(Same(shortRay.get_direction(), Vector3::get_zero()));
    EXPECT_EQ(Text(MakeRay(Vector3{1.0f, 2.0f, 3.0f}, Vector3{0.0f, -2.0f, 0.0f}).ToString()),
              "Origin: (1.0, 2.0, 3.0), Dir: (0.0, -1.0, 0.0)");
    EXPECT_EQ(Text(Ray2D{{1.0f, 2.5f}, {0.0f, 1.0f}}.ToString()), "Origin: (1.0, 2.5), Dir: (0.0, 1.0)");

    ManagedPlane plane;
    // The normal comes first and the point second. The normal is stored with unit length.
    plane.Ctor(Vector3{0.0f, 2.0f, 0.0f}, Vector3{0.0f, 1.0f, 0.0f});
    EXPECT_TRUE(Same(plane.get_normal(), Vector3::get_up()));
    EXPECT_EQ(plane.get_distance(), -2.0f); // from the normal as given: the plane y = 2
    ManagedPlane degenerate;
    degenerate.Ctor(Vector3::get_zero(), Vector3{1.0f, 2.0f, 3.0f});
    EXPECT_TRUE(Same(degenerate.get_normal(), Vector3::get_zero()));
    // Compared by bits because 0 == -0 would hold for either sign. Negating a zero dot product
    // gives -0.
    EXPECT_EQ(Bits(degenerate.get_distance()), Bits(-0.0f));

    const struct
    {
        Vector3 origin, direction;
        bool hit;
        // Signed distance along the unit direction. For the first row the origin is 3 above the
        // plane and moves down, giving 3; moving up gives -3, which is still stored although it is
        // no hit. In the last row the direction rises by 1 / sqrt(2) per unit, so a height of 2
        // takes 2 * sqrt(2).
        float enter;
    } cases[] = {
        {{0.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, true, 3.0f},
        {{0.0f, 5.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, false, -3.0f}, // pointing away
        {{0.0f, 5.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, false, 0.0f},  // parallel
        {{0.0f, 2.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, false, 0.0f}, // starting on the plane
        {{0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 1.0f}, true, 2.0f * std::sqrt(2.0f)},
    };
    for (const auto& c : cases)
    {
        // A value that no row expects, so a Raycast that returns without writing the distance
        // fails, on a miss too.
        float enter = 123.0f;
        EXPECT_EQ(plane.Raycast(MakeRay(c.origin, c.direction), enter), c.hit) << c.direction.x;
        EXPECT_NEAR(enter, c.enter, 1e-5f) << c.direction.x;
    }
}
} // namespace GeometryTests
