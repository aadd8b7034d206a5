// Rect transforms: anchors, pivots, offsets and sizes give the rectangle and
// world corners under rotated, scaled and moved fathers; changes notify only
// the rectangles that changed; moves turn back into anchored positions; the
// screen-point and pixel-snapping helpers.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Rotation.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/RectTransform.h"
#include "Tests/Runtime/UI/UITestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace UITests
{
// Counts the rectangle-change messages its game object receives.
struct DimensionsCounter : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(DimensionsCounter);
    // Several tests compare this with an absolute number without clearing it first, so it has to
    // be zero once the script has been added. Layout calls made before AddScript are therefore
    // left out of the count.
    int32_t changes;
    void OnRectTransformDimensionsChange() { ++changes; }
};
} // namespace UITests

NABRIX_DEFINE_CLASS(UITests::DimensionsCounter, VelmoEngine::ScriptBehaviour, "Game", "UITests",
                    "DimensionsCounter")
{
    // Members are bound by pointer and registered under a separate string. Renaming a member
    // breaks the build here, but a string left at the old name still compiles, so change both
    // together.
    b.Field<&UITests::DimensionsCounter::changes>("changes");
    b.Method<&UITests::DimensionsCounter::OnRectTransformDimensionsChange>("OnRectTransformDimensionsChange");
}

namespace
{
using UITests::DimensionsCounter;

// One row sets the five layout fields of a child and gives the corners they must produce before
// the father's own pose is applied. In the last row the anchors span 0.25 to 0.75 of the 400
// width, so x runs from -100 to 100. The middle of the height is 0, the anchored position lifts
// the pivot to 10, and the pivot at the bottom with a height of 60 gives 10 to 70.
struct LayoutCase
{
    const char* name;
    // The rows fill these by position and all have the same type, so reordering them compiles and
    // silently gives the table another meaning.
    Vector2f anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot;
    // The corners in the father's space: bottom left and top right.
    Vector2f min, max;
};

// Under a father whose rect is (-200, -150, 400, 300).
const LayoutCase kLayouts[] = {
    {"defaults", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {0.5f, 0.5f}, {-50, -50}, {50, 50}},
    {"stretched with margins", {0, 0}, {1, 1}, {0, 0}, {-20, -20}, {0.5f, 0.5f}, {-190, -140}, {190, 140}},
    {"bottom left corner", {0, 0}, {0, 0}, {10, 20}, {50, 40}, {0, 0}, {-190, -130}, {-140, -90}},
    {"top right corner", {1, 1}, {1, 1}, {-5, -5}, {30, 20}, {1, 1}, {165, 125}, {195, 145}},
    {"half width from the middle up",
     {0.25f, 0.5f},
     {0.75f, 0.5f},
     {0, 10},
     {0, 60},
     {0.5f, 0},
     {-100, 10},
     {100, 70}},
};

struct FatherPose
{
    const char* name;
    Vector3f position;
    // Either 0 or 90, the two angles ApplyPose works out.
    float degreesAboutZ;
    Vector3f scale;
};

// The uneven scale of the third pose makes swapped axes show, and the last pose combines all three
// parts, with a z offset that the corners must carry too.
const FatherPose kFathers[] = {
    {"identity", {0, 0, 0}, 0, {1, 1, 1}},
    {"turned a quarter", {0, 0, 0}, 90, {1, 1, 1}},
    {"scaled", {0, 0, 0}, 0, {2, 3, 1}},
    {"moved, turned and scaled", {100, 50, 7}, 90, {2, 2, 2}},
};

// What the father's pose does to a point of its space, written out.
Vector3f ApplyPose(const FatherPose& pose, const Vector2f& p)
{
    // Scale first, then turn, then move, as a transform does with its children's points. For the
    // last pose, the corner (-50, -50) becomes (-100, -100, 0), turns to (100, -100, 0) and ends
    // at (200, -50, 7).
    Vector3f s(p.x * pose.scale.x, p.y * pose.scale.y, 0);
    // A quarter turn counterclockwise takes (x, y) to (-y, x), which needs no sine or cosine and
    // so adds no rounding to the expected value. Any other angle falls through unturned, so a new
    // angle in kFathers needs its own step here.
    if (pose.degreesAboutZ == 90)
        s = Vector3f(-s.y, s.x, 0);
    return s + pose.position;
}

// The tolerance is absolute, which leaves room for the rounding of rotated and scaled coordinates
// in the hundreds. The text names the pose, the layout and the corner, since one test body runs
// through all combinations.
void ExpectNear(const Vector3f& actual, const Vector3f& expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

class RectTransformTest : public UITestFixture
{
};

// Checks every layout under every father in three steps: the size of the rect, the place of the
// pivot, and the four world corners against ApplyPose, which works without the transform code
// under test.
TEST_F(RectTransformTest, LayoutGivesTheWorldCornersUnderFathersOfEveryPose)
{
    for (const FatherPose& pose : kFathers)
    {
        Velmo::GameObject* father = MakeUIObject("Father");
        UI::RectTransform& f = Rect(*father);
        f.SetSizeDelta(Vector2f(400, 300));
        f.SetLocalPosition(pose.position);
        f.SetLocalEulerAngles(Vector3f(0, 0, pose.degreesAboutZ));
        f.SetLocalScale(pose.scale);
        // Every expected corner in kLayouts is worked out from this rect, so the test stops here
        // if it differs. The pose set above must leave it alone, because the rect is in the
        // father's own space.
        ASSERT_EQ(f.GetRect(), Rectf(-200, -150, 400, 300));
        for (const LayoutCase& c : kLayouts)
        {
            const std::string what = std::string(pose.name) + " / " + c.name;
            Velmo::GameObject* child = MakeUIObject("Child", father);
            UI::RectTransform& r = Rect(*child);
            r.SetAnchorMin(c.anchorMin);
            r.SetAnchorMax(c.anchorMax);
            r.SetPivot(c.pivot);
            r.SetSizeDelta(c.sizeDelta);
            r.SetAnchoredPosition(c.anchoredPosition);
            // This rect is measured from the child's pivot, not from the father. The bottom left
            // layout gives (0, 0, 50, 40) here while its corner in the father's space is (-190,
            // -130), so just the width and height can be compared directly.
            const Rectf own = r.GetRect();
            EXPECT_FLOAT_EQ(own.width, c.max.x - c.min.x) << what;
            EXPECT_FLOAT_EQ(own.height, c.max.y - c.min.y) << what;
            // The pivot sits at the local position.
            EXPECT_FLOAT_EQ(r.GetLocalPosition().x, c.min.x + own.width * c.pivot.x) << what;
            EXPECT_FLOAT_EQ(r.GetLocalPosition().y, c.min.y + own.height * c.pivot.y) << what;
            // Both arrays go bottom left, top left, top right, bottom right. They are matched by
            // index below, so their order must stay the same.
            const Vector2f corners[4] = {c.min, {c.min.x, c.max.y}, c.max, {c.max.x, c.min.y}};
            const Vector3f local[4] = {{own.x, own.y, 0},
                                       {own.x, own.GetYMax(), 0},
                                       {own.GetXMax(), own.GetYMax(), 0},
                                       {own.GetXMax(), own.y, 0}};
            // The same corner reaches world space by two routes: from the child's own space
            // through its transform, and from the father's space through the written-out pose.
            for (int i = 0; i < 4; ++i)
                ExpectNear(r.TransformPoint(local[i]), ApplyPose(pose, corners[i]),
                           what + " corner " + std::to_string(i));
        }
        DestroyObjectWithChecks(father);
    }
}

TEST_F(RectTransformTest, SettersIgnoreApproximatelyEqualValues)
{
    Velmo::GameObject* go = MakeUIObject("Panel");
    DimensionsCounter* counter = AddScript<DimensionsCounter>(*go);
    UI::RectTransform& r = Rect(*go);
    r.SetAnchoredPosition(Vector2f(10, 0));
    const Vector3f moved = r.GetLocalPosition();
    // Differences of 0.00005 and 0.00007 count as no change, so the stored value must still be
    // exactly (10, 0) and not the new one.
    r.SetAnchoredPosition(Vector2f(10.00005f, 0.00007f));
    EXPECT_EQ(r.GetAnchoredPosition(), Vector2f(10, 0));
    EXPECT_EQ(r.GetLocalPosition(), moved);
    const int before = counter->changes;
    // As a float this is one step above 100, the default size, so the two values do differ and the
    // setter has to compare approximately to stay silent.
    r.SetSizeDelta(Vector2f(100.00001f, 100));
    EXPECT_EQ(counter->changes, before);
    // The tolerance grows with the size of the values: half a unit is nothing beside a million,
    // while 0.0001 beside 1 is a real difference.
    EXPECT_TRUE(UI::CompareApproximately(Vector2f(1000000, 0), Vector2f(1000000.5f, 0)));
    EXPECT_FALSE(UI::CompareApproximately(Vector2f(1, 0), Vector2f(1.0001f, 0)));
}

TEST_F(RectTransformTest, ChangedFatherRectNotifiesOnlyChangedChildrenBottomUp)
{
    Velmo::GameObject* father = MakeUIObject("Father");
    Rect(*father).SetSizeDelta(Vector2f(400, 300));
    Velmo::GameObject* stretched = MakeUIObject("Stretched", father);
    Rect(*stretched).SetAnchorMin(Vector2f(0, 0));
    Rect(*stretched).SetAnchorMax(Vector2f(1, 1));
    Velmo::GameObject* pinned = MakeUIObject("Pinned", father);
    Rect(*pinned).SetAnchorMin(Vector2f(1, 1));
    Rect(*pinned).SetAnchorMax(Vector2f(1, 1));
    // The counters are added after the anchors are set, so the counts begin with the widening of
    // the father below.
    DimensionsCounter* fatherCount = AddScript<DimensionsCounter>(*father);
    DimensionsCounter* stretchedCount = AddScript<DimensionsCounter>(*stretched);
    DimensionsCounter* pinnedCount = AddScript<DimensionsCounter>(*pinned);

    Rect(*father).SetSizeDelta(Vector2f(600, 300));
    EXPECT_EQ(fatherCount->changes, 1);
    EXPECT_EQ(stretchedCount->changes, 1);
    // Both anchors lie on one point, so the father's size adds nothing to this rectangle and no
    // message is due.
    EXPECT_EQ(pinnedCount->changes, 0);
    // The span is now 600 x 300 and the default size delta adds 100 x 100, which makes 700 x 400
    // around a centred pivot.
    EXPECT_EQ(Rect(*stretched).GetRect(), Rectf(-350, -200, 700, 400)) << "the span plus the size delta";
    // Its rect is the same, its place follows the corner.
    EXPECT_EQ(Rect(*pinned).GetRect(), Rectf(-50, -50, 100, 100));
    // The father's top right corner went from (200, 150) to (300, 150), and the anchored position
    // is still zero.
    EXPECT_EQ(Rect(*pinned).GetLocalPosition(), Vector3f(300, 150, 0));

    // Moving the father changes no rectangle.
    Rect(*father).SetAnchoredPosition(Vector2f(5, 5));
    EXPECT_EQ(fatherCount->changes, 1);
    EXPECT_EQ(stretchedCount->changes, 1);
}

TEST_F(RectTransformTest, MovingTheTransformMovesTheAnchoredPosition)
{
    Velmo::GameObject* father = MakeUIObject("Father");
    Velmo::GameObject* go = MakeUIObject("Panel", father);
    UI::RectTransform& r = Rect(*go);
    r.SetAnchorMin(Vector2f(0, 0));
    r.SetAnchorMax(Vector2f(1, 0));
    r.SetAnchoredPosition(Vector2f(3, 4));
    // The shift of 10 must go wholly into the anchored position, 3 + 10 = 13, and leave the
    // anchors where they are, even though they are stretched along x.
    r.SetLocalPosition(r.GetLocalPosition() + Vector3f(10, 0, 0));
    EXPECT_EQ(r.GetAnchoredPosition(), Vector2f(13, 4));
    EXPECT_EQ(r.GetAnchorMin(), Vector2f(0, 0));
    EXPECT_EQ(r.GetAnchorMax(), Vector2f(1, 0));
}

TEST_F(RectTransformTest, AMoveIsNeitherRoundedNorSentAgainNorAChangeOfSize)
{
    // Moves whose anchored position, laid out again, puts the pivot one unit
    // of rounding away from where the transform was moved, or rounds the
    // own rectangle.
    struct Case
    {
        Vector2f pivot;
        Vector2f anchoredPosition;
        // The new local x; y is kept as it was. The numbers are picked for how they round, so
        // replacing them with tidier ones would make the exact comparisons below pass without
        // testing anything.
        float movedX;
    } cases[] = {
        {{0.5f, 0.5f}, {0, 0}, 0.383f},
        {{0.5f, 0.5f}, {0, 0}, 1.532f},
        {{0.3f, 0.3f}, {16.2702694f, 0}, 80.9625778f},
        {{0.3f, 0.3f}, {49.5135117f, 0}, 125.513512f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.movedX);
        Velmo::GameObject* father = MakeUIObject("Father");
        Rect(*father).SetSizeDelta(Vector2f(400, 300));
        Velmo::GameObject* go = MakeUIObject("Panel", father);
        UI::RectTransform& r = Rect(*go);
        r.SetPivot(c.pivot);
        r.SetAnchoredPosition(c.anchoredPosition);
        // Stretched over the panel, this child would pick up any rounding error in the panel's
        // rectangle, as a message or as a shifted place.
        Velmo::GameObject* child = MakeUIObject("Stretched", go);
        Rect(*child).SetAnchorMin(Vector2f(0, 0));
        Rect(*child).SetAnchorMax(Vector2f(1, 1));
        DimensionsCounter* moved = AddScript<DimensionsCounter>(*go);
        DimensionsCounter* below = AddScript<DimensionsCounter>(*child);
        const Vector3f childPosition = Rect(*child).GetLocalPosition();

        const Vector3f to(c.movedX, r.GetLocalPosition().y, 0);
        r.SetLocalPosition(to);
        // Compared exactly: the position handed in must be stored as it is, not laid out again
        // from the anchored position. The anchored position itself is derived from it and may be
        // off by rounding, hence the tolerance there.
        EXPECT_EQ(r.GetLocalPosition(), to) << "kept where it was moved";
        // Anchored at the father's centre, the pivot sits at the anchored
        // position.
        EXPECT_NEAR(r.GetAnchoredPosition().x, to.x, 1e-4f);
        // The size is the default 100 x 100, so a pivot of 0.3 puts the origin at -30 on both
        // axes.
        EXPECT_EQ(r.GetRect(), Rectf(-100 * c.pivot.x, -100 * c.pivot.y, 100, 100));
        EXPECT_EQ(moved->changes, 0);
        EXPECT_EQ(below->changes, 0);
        EXPECT_EQ(Rect(*child).GetLocalPosition(), childPosition);
        DestroyObjectWithChecks(father);
    }
}

TEST_F(RectTransformTest, FatherMovesLeaveTheChildrensAnchoredPositionsAsTheyWere)
{
    // Far from the father's origin, working the anchored position out again
    // from the child's unchanged place would round it a little at every move.
    Velmo::GameObject* father = MakeUIObject("Father");
    // The corner is at (4000, 4000) and the child's x near 4001.1, where neighbouring floats are
    // about 0.00024 apart. Taking 4000 away again would not give back 1.1f, so the exact
    // comparison below notices any such recalculation.
    Rect(*father).SetSizeDelta(Vector2f(8000, 8000));
    Velmo::GameObject* child = MakeUIObject("Corner", father);
    UI::RectTransform& r = Rect(*child);
    r.SetAnchorMin(Vector2f(1, 1));
    r.SetAnchorMax(Vector2f(1, 1));
    r.SetAnchoredPosition(Vector2f(1.1f, 12.34f));
    const Vector3f place = r.GetLocalPosition();
    for (int i = 1; i <= 10; ++i)
    {
        Rect(*father).SetLocalPosition(Vector3f(0.37f * (float)i, -1.3f * (float)i, 0));
        // Checked after each move and stopped at the first difference, so the message names the
        // move where the value began to drift.
        ASSERT_EQ(r.GetAnchoredPosition(), Vector2f(1.1f, 12.34f)) << "move " << i;
        ASSERT_EQ(r.GetLocalPosition(), place) << "move " << i;
    }
}

// A father with a plain transform has no rectangle to stretch over. The anchors then span nothing
// and all lie at its origin, which leaves the size delta of 80 x 60 as the whole size.
TEST_F(RectTransformTest, NotAFatherRectCountsAsAZeroRect)
{
    Velmo::GameObject* plain = MakeGameObject("Plain");
    Velmo::GameObject* go = MakeUIObject("Panel");
    go->GetTransform()->SetParent(plain->GetTransform(), kLocalPositionStays);
    UI::RectTransform& r = Rect(*go);
    r.SetAnchorMin(Vector2f(0, 0));
    r.SetAnchorMax(Vector2f(1, 1));
    r.SetSizeDelta(Vector2f(80, 60));
    EXPECT_EQ(r.GetRect(), Rectf(-40, -30, 80, 60));
    EXPECT_EQ(r.GetLocalPosition(), Vector3f(0, 0, 0));
}

// The child is 300 x 200 under A. Its fields left as they were would give 100 x 0 under B, so the
// change of father has to rework them for the rectangle to stay the same.
TEST_F(RectTransformTest, ReparentingKeepsTheRectangleInPlace)
{
    Velmo::GameObject* a = MakeUIObject("A");
    Rect(*a).SetSizeDelta(Vector2f(400, 300));
    Velmo::GameObject* b = MakeUIObject("B");
    Rect(*b).SetSizeDelta(Vector2f(200, 100));
    Rect(*b).SetAnchoredPosition(Vector2f(50, 20));
    Velmo::GameObject* child = MakeUIObject("Child", a);
    UI::RectTransform& r = Rect(*child);
    r.SetAnchorMin(Vector2f(0, 0));
    r.SetAnchorMax(Vector2f(1, 1));
    r.SetSizeDelta(Vector2f(-100, -100));
    const Vector3f world = r.GetPosition();
    const Rectf rect = r.GetRect();
    // Stops the test when the link is refused, since the checks below would then pass with the
    // child still under A.
    ASSERT_TRUE(r.SetParent(Rect(*b).GetGameObject().GetTransform(), kWorldPositionStays));
    EXPECT_EQ(r.GetRect(), rect);
    ExpectNear(r.GetPosition(), world, "world position");
}

TEST_F(RectTransformTest, ScreenPointsInsideTheCornersWithoutCamera)
{
    Velmo::GameObject* go = MakeUIObject("Button");
    UI::RectTransform& r = Rect(*go);
    r.SetSizeDelta(Vector2f(100, 50));
    r.SetLocalPosition(Vector3f(200, 100, 0));
    r.SetLocalEulerAngles(Vector3f(0, 0, 45));
    // The rectangle is 100 x 50 around (200, 100), turned by 45 degrees. The point (230, 130) is
    // about 42 along its width, within the half width of 50. The point (250, 100) is about 35
    // across it, beyond the half height of 25, and (150, 150) is about 71 across it.
    struct PointCase
    {
        Vector2f point;
        bool inside;
    } cases[] = {{{200, 100}, true}, {{230, 130}, true}, {{250, 100}, false}, {{150, 150}, false}};
    for (const PointCase& c : cases)
        EXPECT_EQ(RectTransformUtility::RectangleContainsScreenPoint(&r, c.point, nullptr), c.inside)
            << c.point.x << ", " << c.point.y;
    // With no rectangle given, there is nothing to limit the point and it counts as inside.
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(nullptr, Vector2f(0, 0), nullptr));
    EXPECT_FLOAT_EQ(RectTransformUtility::DistancePointToSegment({0, 5}, {-1, 0}, {1, 0}), 5);
    // Past the end of the segment the distance is to the end point: from (4, 4) to (1, 0) is 3
    // across and 4 up, so 5. The case above falls between the ends and is measured straight down,
    // and the one below has no length and counts as a point.
    EXPECT_FLOAT_EQ(RectTransformUtility::DistancePointToSegment({4, 4}, {0, 0}, {1, 0}), 5);
    EXPECT_FLOAT_EQ(RectTransformUtility::DistancePointToSegment({3, 4}, {0, 0}, {0, 0}), 5);
}

TEST_F(RectTransformTest, PixelSnappingFollowsTheCanvasScale)
{
    UI::Canvas* canvas = MakeCanvas("Canvas", UI::kRenderModeOverlay);
    canvas->SetScaleFactor(2);
    Velmo::GameObject* canvasGO = canvas->GetGameObjectPtr();
    // The canvas is fitted to the screen with its rect origin at (-256, -192)
    // in its own space; snapping runs on half units at scale 2.
    Velmo::GameObject* element = MakeUIObject("Element", canvasGO);
    Rect(*element).SetAnchorMin(Vector2f(0.5f, 0.5f));
    Rect(*element).SetAnchorMax(Vector2f(0.5f, 0.5f));
    const Vector2f snapped =
        RectTransformUtility::PixelAdjustPoint(Vector2f(10.3f, 0), element->GetTransform(), canvas);
    // At scale 2, 10.3 is 20.6 pixels, which rounds to 21 and comes back as 10.5. Below, 10.2 is
    // 20.4 pixels, which rounds to 20 and comes back as 10.
    EXPECT_NEAR(snapped.x, 10.5f, 1e-4f);
    const Vector2f down =
        RectTransformUtility::PixelAdjustPoint(Vector2f(10.2f, 0), element->GetTransform(), canvas);
    EXPECT_NEAR(down.x, 10.0f, 1e-4f);

    UI::Canvas* world = MakeCanvas("World", UI::kRenderModeWorldSpace);
    // A canvas in world space has no screen pixels to snap to, so the point comes back exactly as
    // given.
    EXPECT_EQ(RectTransformUtility::PixelAdjustPoint(Vector2f(10.3f, 0), element->GetTransform(), world),
              Vector2f(10.3f, 0));
    // No rectangle gives an empty rect, while no canvas gives the rectangle as it is, without
    // snapping.
    EXPECT_EQ(RectTransformUtility::PixelAdjustRect(nullptr, canvas), Rectf(0, 0, 0, 0));
    EXPECT_EQ(RectTransformUtility::PixelAdjustRect(&Rect(*element), nullptr), Rect(*element).GetRect());
}

TEST_F(RectTransformTest, AChildBelowAMovedFatherHearsWhatChangedSinceTheLastMove)
{
    // Father a (400 x 300) and b (500 x 300) side by side; the child sits at
    // a's top right corner, anchored at (3, 4): its local position is
    // (203, 154). Two moves of the father before each change.
    struct Case
    {
        const char* name;
        // Runs between the second and the last move. The silent setters and the disabled message
        // change the child without telling it, so the next move of its father is where the
        // difference must be noticed.
        std::function<void(UI::RectTransform& child, UI::RectTransform& a, UI::RectTransform& b)> change;
        // Whose move is heard after the change.
        bool moveB;
        // What the child must report after the last move, its place measured from its father's top
        // right corner. With a father 500 wide the corner is at x 250, so a child left at 203 is
        // at 203 - 250 = -47, and y stays 154 - 150 = 4.
        Vector2f anchored;
    } cases[] = {
        {"nothing changed", [](UI::RectTransform&, UI::RectTransform&, UI::RectTransform&) {}, false, {3, 4}},
        {"the child placed elsewhere without a message: the move takes the place in",
         [](UI::RectTransform& child, UI::RectTransform&, UI::RectTransform&)
         { child.SetLocalPositionSilently(Vector3f(208, 154, 0)); },
         false,
         {8, 4}},
        {"the father widened, then the child put back where it was without a message",
         [](UI::RectTransform& child, UI::RectTransform& a, UI::RectTransform&)
         {
             // Sends the child along with the corner to x 253. The line after it puts the child
             // back at 203 without a message, so the two steps cannot be swapped.
             a.SetSizeDelta(Vector2f(500, 300));
             child.SetLocalPositionSilently(Vector3f(203, 154, 0));
         },
         false,
         {-47, 4}},
        {"the child's own anchored position set",
         [](UI::RectTransform& child, UI::RectTransform&, UI::RectTransform&) {
             // Goes through the normal setter, so the last move has nothing to take in and must
             // not disturb the value.
             child.SetAnchoredPosition({6, 1});
         },
         false,
         {6, 1}},
        {"the child linked to the wider father alone, keeping its local position",
         [](UI::RectTransform& child, UI::RectTransform&, UI::RectTransform& b)
         { child.SetParent(&b, kLocalPositionStays | kDisableTransformMessage); },
         true,
         {-47, 4}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Velmo::GameObject* a = MakeUIObject("A");
        Rect(*a).SetSizeDelta(Vector2f(400, 300));
        Velmo::GameObject* b = MakeUIObject("B");
        Rect(*b).SetSizeDelta(Vector2f(500, 300));
        Velmo::GameObject* go = MakeUIObject("Corner", a);
        UI::RectTransform& child = Rect(*go);
        child.SetAnchorMin(Vector2f(1, 1));
        child.SetAnchorMax(Vector2f(1, 1));
        child.SetAnchoredPosition(Vector2f(3, 4));
        ASSERT_EQ(child.GetLocalPosition(), Vector3f(203, 154, 0));
        for (int i = 1; i <= 2; ++i)
            Rect(*a).SetLocalPosition(Vector3f(10.0f * (float)i, 0, 0));
        c.change(child, Rect(*a), Rect(*b));
        // The place differs from where either father stands, x 20 for A and 0 for B, so this is a
        // real move in every case.
        Rect(c.moveB ? *b : *a).SetLocalPosition(Vector3f(40, 0, 0));
        EXPECT_EQ(child.GetAnchoredPosition(), c.anchored);
        DestroyObjectWithChecks(a);
        DestroyObjectWithChecks(b);
    }
}

TEST_F(RectTransformTest, RenderersMovedOnAPixelPerfectScreenCanvasAreToldTheirDimensionsChanged)
{
    // Each move of the map is told to a renderer below it when its canvas
    // snaps to pixels on the screen; a world canvas does not snap.
    struct Case
    {
        const char* name;
        int renderMode;
        bool pixelPerfect;
        // Messages expected for the two counted moves. The spot keeps its size throughout, so the
        // ones that do arrive come from the pixel snapping and not from a changed rectangle.
        int told;
    } cases[] = {
        {"pixel perfect overlay", UI::kRenderModeOverlay, true, 2},
        {"overlay", UI::kRenderModeOverlay, false, 0},
        {"pixel perfect world canvas", UI::kRenderModeWorldSpace, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UI::Canvas* canvas = MakeCanvas("Canvas", c.renderMode);
        canvas->SetPixelPerfectSetting(c.pixelPerfect);
        Velmo::GameObject* map = MakeUIObject("Map", canvas->GetGameObjectPtr());
        Velmo::GameObject* spot = MakeUIObject("Spot", map);
        // The messages under test are meant for objects with a renderer, so the spot needs one
        // before the canvas updates its batches.
        AddRenderer(*spot);
        DimensionsCounter* counter = AddScript<DimensionsCounter>(*spot);
        // The canvas takes the renderer in.
        canvas->UpdateBatches();
        Rect(*map).SetLocalPosition(Vector3f(5, 0, 0));
        // Drops whatever the setup and the first move have sent, so that exactly the two moves
        // below are counted.
        counter->changes = 0;
        Rect(*map).SetLocalPosition(Vector3f(10, 0, 0));
        Rect(*map).SetLocalPosition(Vector3f(15, 0, 0));
        EXPECT_EQ(counter->changes, c.told);
        DestroyObjectWithChecks(canvas->GetGameObjectPtr());
    }
}
} // namespace
