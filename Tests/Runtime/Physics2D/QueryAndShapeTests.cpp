// Ray and point queries (order, fractions and distances, depth ranges,
// triggers, camera rays) and the shapes the colliders build (box scale,
// circle radius, edge welding, polygon pieces, the point limit).
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/PolygonPieces2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Tests/Runtime/Physics2D/Physics2DTestScene.h"
#include "Tests/Support/LogCapture.h"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include <limits>

namespace
{
constexpr float kInf = std::numeric_limits<float>::infinity();

class QueryTest : public Physics2DScene
{
protected:
    // Casts with mask -1, all bits set, so no layer is filtered out; the default depth range is
    // unbounded as well.
    std::vector<RaycastHit2DRecord> Cast(const Vector2f& origin, const Vector2f& direction, float distance,
                                         float minDepth = -kInf, float maxDepth = kInf)
    {
        std::vector<RaycastHit2DRecord> hits;
        GetPhysics2DManager()->RaycastAll(origin, direction, -1, hits, distance, minDepth, maxDepth);
        return hits;
    }
    static std::string Name(Collider2D* collider) { return collider->GetGameObject().GetName(); }
};

TEST_F(QueryTest, RaysReportEachColliderOnceInOrderWithFractionsAndDistances)
{
    // The farther box is made first, so hits in creation order would fail the test.
    MakeBoxObject("far", Vector3f(10, 0, 0), kStaticBody);
    MakeBoxObject("near", Vector3f(4, 0, 0), kStaticBody);
    std::vector<RaycastHit2DRecord> hits = Cast(Vector2f(0, 0), Vector2f(2, 0), 20);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(Name(hits[0].collider), "near");
    // The near box is 1 wide and centred at x 4, so its face is at 3.5 and the fraction is 3.5 /
    // 20 = 0.175. The direction (2, 0) has length 2, yet the distance stays 3.5: only where the
    // direction points counts.
    EXPECT_NEAR(hits[0].fraction, 3.5f / 20, 1e-5f);
    EXPECT_NEAR(hits[0].distance, 3.5f, 1e-4f);
    EXPECT_EQ(hits[0].normal, Vector2f(-1, 0));
    EXPECT_EQ(Name(hits[1].collider), "far");

    // Unbounded: the fraction is the distance along the ray.
    hits = Cast(Vector2f(0, 0), Vector2f(1, 0), kInf);
    ASSERT_EQ(hits.size(), 2u);
    // The far box's face is at 10 - 0.5 = 9.5. Dividing by an infinite length would give 0
    // instead.
    EXPECT_NEAR(hits[1].fraction, 9.5f, 1e-3f);
}

TEST_F(QueryTest, ARayStartingInsideAColliderReportsItFirstOnlyWhileTheSettingAsks)
{
    // This box spans -1 to 1 on both axes, so the ray's origin lies inside it; the next box begins
    // at x 4.5.
    MakeBoxObject("home", Vector3f(0, 0, 0), kStaticBody, Vector2f(2, 2));
    MakeBoxObject("next", Vector3f(5, 0, 0), kStaticBody);
    std::vector<RaycastHit2DRecord> hits = Cast(Vector2f(0, 0), Vector2f(1, 0), 10);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(Name(hits[0].collider), "home");
    EXPECT_EQ(hits[0].fraction, 0.0f);
    EXPECT_EQ(hits[0].distance, 0.0f);
    EXPECT_EQ(hits[0].normal, Vector2f(-1, 0)) << "back along the ray";
    // A zero direction reports what lies under the origin, normal (0, 0).
    hits = Cast(Vector2f(0, 0), Vector2f(0, 0), 10);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].normal, Vector2f(0, 0));

    // With the setting off, the box around the origin is skipped altogether, not reported at its
    // far side.
    m_Settings->SetRaycastsStartInColliders(false);
    hits = Cast(Vector2f(0, 0), Vector2f(1, 0), 10);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(Name(hits[0].collider), "next");
}

TEST_F(QueryTest, DepthRangesIncludeTheirEndsInEitherOrderAndPointsPickTheLowestZ)
{
    MakeBoxObject("front", Vector3f(0, 0, -2), kStaticBody);
    MakeBoxObject("back", Vector3f(0, 0, 1), kStaticBody);
    MakeBoxObject("edge", Vector3f(3, 0, 5), kStaticBody);
    // The range is given from high to low, and the ray along y 0 crosses all three boxes. The one
    // at z 5 sits exactly on the end of the range.
    std::vector<RaycastHit2DRecord> hits = Cast(Vector2f(-5, 0), Vector2f(1, 0), 20, 5, -5);
    EXPECT_EQ(hits.size(), 3u) << "[-5, 5] includes z 5";
    // Of the depths -2, 1 and 5 only 1 lies within [0, 4].
    hits = Cast(Vector2f(-5, 0), Vector2f(1, 0), 20, 0, 4);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(Name(hits[0].collider), "back");
    // Both "front" at z -2 and "back" at z 1 cover the origin; the lower z wins.
    Collider2D* picked = GetPhysics2DManager()->OverlapPoint(Vector2f(0, 0), -1, -kInf, kInf);
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(Name(picked), "front");
    EXPECT_EQ(GetPhysics2DManager()->OverlapPoint(Vector2f(0, 0), 0, -kInf, kInf), nullptr) << "mask 0";
}

TEST_F(QueryTest, TriggersAreFoundOnlyWhileRaycastsHitTriggers)
{
    MakeBoxObject("trap", Vector3f(2, 0, 0), kStaticBody, Vector2f(1, 1), true);
    EXPECT_EQ(Cast(Vector2f(0, 0), Vector2f(1, 0), 10).size(), 1u);
    EXPECT_NE(GetPhysics2DManager()->OverlapPoint(Vector2f(2, 0), -1, -kInf, kInf), nullptr);
    // One setting governs both kinds of query: the ray and the point that found the trigger a
    // moment ago now miss it.
    m_Settings->SetRaycastsHitTriggers(false);
    EXPECT_TRUE(Cast(Vector2f(0, 0), Vector2f(1, 0), 10).empty());
    EXPECT_EQ(GetPhysics2DManager()->OverlapPoint(Vector2f(2, 0), -1, -kInf, kInf), nullptr);
}

TEST_F(QueryTest, CameraRaysListCollidersNearestFirstWithTheDistanceAlongTheRay)
{
    MakeBoxObject("z0", Vector3f(0, 0, 0), kStaticBody, Vector2f(2, 2));
    MakeBoxObject("z3", Vector3f(0, 0, 3), kStaticBody, Vector2f(2, 2));
    RaycastHit2DRecord buffer[4];
    // The ray runs along z and meets each collider in the plane of its object's z. From z -10 the
    // planes at 0 and 3 are 10 and 13 away, and x 0.5 is inside both 2 x 2 boxes.
    int count = GetPhysics2DManager()->GetRayIntersection(Vector3f(0.5f, 0, -10), Vector3f(0, 0, 1), -1,
                                                          buffer, 4, kInf);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(Name(buffer[0].collider), "z0");
    EXPECT_EQ(Name(buffer[1].collider), "z3");
    EXPECT_NEAR(buffer[0].distance, 10, 1e-4f);
    EXPECT_NEAR(buffer[1].distance, 13, 1e-4f);
    // Cast from the other side the order turns round: from z 10 the plane at z 3 comes first, at
    // 7, then the one at z 0.
    count = GetPhysics2DManager()->GetRayIntersection(Vector3f(0.5f, 0, 10), Vector3f(0, 0, -1), -1, buffer,
                                                      4, 20);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(Name(buffer[0].collider), "z3");
    // The distance is t itself and the fraction t over the cast length.
    EXPECT_NEAR(buffer[0].distance, 7, 1e-4f);
    EXPECT_NEAR(buffer[0].fraction, 7.0f / 20, 1e-5f);
    // Both boxes lie on this ray, but the buffer has room for one, so the count returned is what
    // was written and not what was met.
    EXPECT_EQ(
        GetPhysics2DManager()->GetRayIntersection(Vector3f(0, 0, 10), Vector3f(0, 0, -1), -1, buffer, 1, 20),
        1);
    EXPECT_EQ(
        GetPhysics2DManager()->GetRayIntersection(Vector3f(0, 0, 10), Vector3f(1, 0, 0), -1, buffer, 4, 20),
        0)
        << "a ray parallel to the colliders' planes meets none";
}

TEST_F(QueryTest, APolygonOfSeveralPiecesGivesOneHitPerRay)
{
    Velmo::GameObject* go = MakeObject("ell", Vector3f(0, 0, 0));
    std::string error;
    auto* polygon =
        static_cast<PolygonCollider2D*>(AddComponent(*go, PolygonCollider2D::kClassID, nullptr, &error));
    // The inner corner at (1, 1) makes the outline concave, so it takes at least two convex
    // fixtures. The ray at y 0.5 enters the lower arm at x 0, and however many pieces it crosses,
    // the collider is reported once.
    const std::vector<Vector2f> l = {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}};
    polygon->SetPoints(l.data(), l.size());
    ASSERT_GE(polygon->GetFixtures().size(), 2u);
    std::vector<RaycastHit2DRecord> hits = Cast(Vector2f(-1, 0.5f), Vector2f(1, 0), 10);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].point.x, 0, 0.02f) << "the nearest piece";
}

// ----------------------------------------------------------------- shapes

TEST_F(QueryTest, BoxSizesAreClampedAndAZeroScaleGivesNoFixtureUntilItReturns)
{
    Velmo::GameObject* go = MakeBoxObject("box", Vector3f(0, 0, 0), kStaticBody);
    BoxCollider2D* box = go->QueryComponent<BoxCollider2D>();
    // Each axis is clamped by itself: 0.00005 is raised to 0.0001 while 3 stays. Zero and negative
    // sizes end at the same minimum.
    box->SetSize(Vector2f(0.00005f, 3));
    EXPECT_EQ(box->GetSize(), Vector2f(0.0001f, 3));
    box->SetSize(Vector2f(0, -1));
    EXPECT_EQ(box->GetSize(), Vector2f(0.0001f, 0.0001f));
    box->SetSize(Vector2f(2, 2));
    // A zero x scale would flatten the box to no width, so its fixture goes. Restoring the scale
    // brings it back without any call on the collider.
    go->GetTransform()->SetLocalScale(Vector3f(0, 1, 1));
    EXPECT_TRUE(box->GetFixtures().empty());
    EXPECT_EQ(box->GetAttachedRigidbody(), nullptr);
    go->GetTransform()->SetLocalScale(Vector3f(1, 1, 1));
    EXPECT_EQ(box->GetFixtures().size(), 1u);
}

TEST_F(QueryTest, CirclesScaleByTheLargerAxisAndEdgesWeldNearPoints)
{
    Velmo::GameObject* go = MakeObject("circle", Vector3f(0, 0, 0));
    go->GetTransform()->SetLocalScale(Vector3f(2, -3, 1));
    std::string error;
    auto* circle =
        static_cast<CircleCollider2D*>(AddComponent(*go, CircleCollider2D::kClassID, nullptr, &error));
    ASSERT_EQ(circle->GetFixtures().size(), 1u);
    // The radius takes the larger scale by magnitude, so the sign of -3 does not matter: 0.5 x 3 =
    // 1.5. By the x scale it would be 1.
    EXPECT_FLOAT_EQ(circle->GetFixtures()[0]->GetShape()->m_radius, 1.5f);

    Velmo::GameObject* line = MakeObject("line", Vector3f(0, 0, 0));
    auto* edge = static_cast<EdgeCollider2D*>(AddComponent(*line, EdgeCollider2D::kClassID, nullptr, &error));
    // The second point is only 0.001 from the first, so the three points leave a single segment
    // from (0, 0) to (1, 0).
    const Vector2f points[] = {{0, 0}, {0.001f, 0}, {1, 0}};
    EXPECT_TRUE(edge->SetPoints(points, 3));
    ASSERT_EQ(edge->GetFixtures().size(), 1u) << "the middle point is welded away";
    const auto* shape = static_cast<const b2EdgeShape*>(edge->GetFixtures()[0]->GetShape());
    EXPECT_EQ(shape->m_vertex2.x, 1.0f);
    EXPECT_FALSE(shape->m_oneSided) << "edges collide on both sides";
    EXPECT_FALSE(edge->SetPoints(points, 1));
    // The refused call leaves the earlier points in place. All three are still stored, so welding
    // affects the fixtures and not the collider's own list.
    EXPECT_EQ(edge->GetPoints().size(), 3u) << "fewer than two points are refused";
}

// The piece counts are inclusive bounds, as a shape can be cut into convex pieces in more than one
// way. A range of 0 to 0 means that no fixture may be built.
struct PolygonCase
{
    const char* name;
    std::vector<std::vector<Vector2f>> paths;
    size_t minPieces;
    size_t maxPieces;
};

TEST_F(QueryTest, PolygonPathsBecomeConvexPiecesUnderTheOddRule)
{
    const std::vector<Vector2f> square = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    const std::vector<Vector2f> hole = {{1, 1}, {3, 1}, {3, 3}, {1, 3}};
    // Under the odd rule an area is solid when an odd number of paths surrounds it, so the second
    // square cuts a hole in the first. A first path of two points leaves the collider empty even
    // with a good square after it, while a path with a far point is dropped and the other one
    // kept. The circles' lower bounds are the points divided by 8, rounded up: 40 gives 5 and 300
    // gives 38.
    const PolygonCase cases[] = {
        {"square", {square}, 1, 1},
        {"L shape", {{{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}}}, 2, 3},
        {"frame", {square, hole}, 4, 8},
        {"bow tie", {{{0, 0}, {2, 2}, {2, 0}, {0, 2}}}, 2, 2},
        {"first path too short", {{{0, 0}, {1, 0}}, square}, 0, 0},
        {"far point", {{{0, 0}, {1e7f, 0}, {0, 1}}}, 0, 0},
        {"far point in one of two paths",
         {{{0, 0}, {1e7f, 0}, {0, 1}}, {{10, 10}, {11, 10}, {11, 11}}},
         1,
         1},
        {"a circle of 40 points", {MakeRegularPolygon2D(40, 3, 3, 0, 0)}, 5, 40},
        // Past the first few dozen points each point's coordinates must
        // still reach the tessellator whole.
        {"a circle of 300 points", {MakeRegularPolygon2D(300, 3, 3, 0, 0)}, 38, 300},
    };
    for (const PolygonCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Velmo::GameObject* go = MakeObject("poly", Vector3f(0, 0, 0));
        std::string error;
        auto* polygon =
            static_cast<PolygonCollider2D*>(AddComponent(*go, PolygonCollider2D::kClassID, nullptr, &error));
        polygon->SetPaths(c.paths);
        const size_t pieces = polygon->GetFixtures().size();
        EXPECT_GE(pieces, c.minPieces);
        EXPECT_LE(pieces, c.maxPieces);
        // Box2D polygons hold at most 8 vertices by default.
        for (b2Fixture* fixture : polygon->GetFixtures())
            EXPECT_LE(static_cast<const b2PolygonShape*>(fixture->GetShape())->m_count, 8);
        // Finding the text at position 0 means that the name starts with it, which picks both
        // circle cases.
        if (std::string(c.name).rfind("a circle", 0) == 0)
        {
            // The pieces cover the polygon exactly: their areas add up to it.
            const int n = (int)c.paths[0].size();
            float area = 0;
            for (b2Fixture* fixture : polygon->GetFixtures())
            {
                // At density 1 a shape's mass is its area, so Box2D does the measuring. Gaps
                // between pieces would make the sum too small, overlaps too large.
                b2MassData mass;
                fixture->GetShape()->ComputeMass(&mass, 1.0f);
                area += mass.mass;
            }
            // A regular polygon of n points and radius r has the area n r² sin(2π / n) / 2. With r
            // 3 that is about 28.16 for 40 points and 28.27 for 300.
            EXPECT_NEAR(area, 0.5f * n * 9.0f * std::sin(2.0f * 3.14159265f / n), 0.01f);
        }
        if (std::string(c.name) == "frame")
        {
            // The frame's left bar runs from x 0 to 1, so (0.5, 2) is solid, while (2, 2) is the
            // middle of the inner square.
            EXPECT_TRUE(polygon->OverlapPoint(Vector2f(0.5f, 2)));
            EXPECT_FALSE(polygon->OverlapPoint(Vector2f(2, 2))) << "the inner path is a hole";
        }
        if (std::string(c.name) == "bow tie")
        {
            // The path crosses itself at (1, 1), which leaves one triangle to the left and one to
            // the right. The point (1, 0.2) is below the crossing, in the open gap between them.
            EXPECT_FALSE(polygon->OverlapPoint(Vector2f(1, 0.2f))) << "outside both triangles";
        }
        DestroyGameObject(go);
    }
}

TEST_F(QueryTest, APolygonColliderWithTooManyPointsIsRefusedNamingIt)
{
    Velmo::GameObject* go = MakeObject("coastline", Vector3f(0, 0, 0));
    std::string error;
    auto* polygon =
        static_cast<PolygonCollider2D*>(AddComponent(*go, PolygonCollider2D::kClassID, nullptr, &error));
    LogCapture log;
    // One point over the limit of 16384. The message must name both the game object and the limit,
    // so that the collider can be found in a large scene.
    polygon->SetPaths({MakeRegularPolygon2D(16385, 100, 100, 0, 0)});
    EXPECT_TRUE(polygon->GetFixtures().empty());
    EXPECT_TRUE(log.Contains("coastline")) << log.Text();
    EXPECT_TRUE(log.Contains("16384")) << log.Text();
    // A refusal does not stick: the same collider builds fixtures again once it gets an outline
    // within the limit.
    polygon->SetPaths({MakeRegularPolygon2D(64, 100, 100, 0, 0)});
    EXPECT_FALSE(polygon->GetFixtures().empty());
}

TEST(PolygonCheck2D, OnlyPointSetsBox2DAcceptsPass)
{
    struct Case
    {
        const char* name;
        std::vector<Vector2f> points;
        bool accepted;
    };
    // Nine points are one more than a Box2D polygon holds. The welded corner lies about 0.014 from
    // the first point, which leaves too few distinct corners. The tiny square's points are not in
    // order around its edge, yet it passes, so the input need not be a proper outline.
    const Case cases[] = {
        {"triangle", {{0, 0}, {1, 0}, {0, 1}}, true},
        {"two points", {{0, 0}, {1, 0}}, false},
        {"nine points", MakeRegularPolygon2D(9, 1, 1, 0, 0), false},
        {"collinear", {{0, 0}, {1, 0}, {2, 0}}, false},
        {"welded corner", {{0, 0}, {1, 0}, {0.01f, 0.01f}}, false},
        {"tiny", {{0, 0}, {0.06f, 0}, {0, 0.06f}, {0.06f, 0.06f}}, true},
        {"NaN", {{0, 0}, {1, 0}, {std::numeric_limits<float>::quiet_NaN(), 1}}, false},
    };
    // The cases share one output list, so a result must not depend on what the case before left in
    // it.
    std::vector<Vector2f> hull;
    for (const Case& c : cases)
        EXPECT_EQ(CheckPolygonPoints2D(c.points.data(), (int)c.points.size(), hull), c.accepted) << c.name;
}
} // namespace
