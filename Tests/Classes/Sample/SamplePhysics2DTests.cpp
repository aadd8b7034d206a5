// The 2D physics sample level, "Physics2DSample", through the built player:
// under a ceiling hang a pendulum on a distance joint, a ball on a rope (a
// distance joint that only holds it in), a box on a spring joint, a paddle
// turned by a hinge's motor and a block driven along a slider to its limit;
// a cart rolls along the left shelf on two motored wheel joints. On the
// right shelf a discrete ball and then a continuous (bullet) one are
// launched at a thin hinged door, each further in one step than the door
// and the ball are thick: the discrete one steps through it to the
// backstop, the bullet one strikes it. Below, a star whose polygon collider
// was traced from its sprite when it started lies on the floor on two of its
// points, a walker crosses the floor on its Animator's root motion, and
// above it a ball rolls down into a valley of an edge collider's three
// points and comes to rest in its foot. Up right a surveyor's ray names
// what it meets, shapes its sensors to it and kicks the box on its shelf. On
// the stepped clock the scripts' messages arrive on the same frames every
// run and the -png frame matches its reference; through the player's own
// start-up in this process every body is checked on every frame.
#include "Platform/Host/PlatformHost.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Classes/PlayerFrameRun.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <box2d/b2_body.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// A namespace of its own: the unity build puts this file beside the other
// samples' tests.
namespace SamplePhysics2D
{
TEST(SamplePhysics2DTest, TheBulletBallStrikesTheDoorTheDiscreteOneStepsThroughAndTheStarIsOutlined)
{
    PlayerFolder folder("velmo-sample-physics2d", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
    const PlayerFrame frame =
        folder.RunForFrameOnTheSteppedClock({"-scene", "Physics2DSample", "-frames", "120", "-verbose"});
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    ASSERT_TRUE(frame.read) << frame.output;
    EXPECT_EQ(frame.output.find("could not be loaded"), std::string::npos) << frame.output;
    EXPECT_EQ(frame.output.find("Can't add component"), std::string::npos) << frame.output;
    EXPECT_EQ(frame.output.find("Cannot create 2D joint"), std::string::npos) << frame.output;
    EXPECT_EQ(frame.output.find("Sprite outline generation failed"), std::string::npos) << frame.output;
    const std::vector<std::string> expected = {
        "Star outlined by its sprite at frame 0",
        "Built Ledge 2D assembled with an edge at frame 0",
        "Built Crate 2D assembled with a body and a box at frame 0",
        "Built Ball 2D assembled with a body and a circle at frame 0",
        "the 2D surveyor's ray passes 2 colliders at frame 1",
        "the 2D surveyor sees Scan Box, a body, the point in Scan Box, the camera's ray meeting 1 collider "
        "at frame 1",
        "launched Quick Ball at frame 21",
        "the 2D surveyor kicks Scan Box at frame 21",
        "the 2D surveyor's ray passes 1 collider at frame 25",
        "the 2D surveyor sees Wall Right, fixed, the point in Wall Right, the camera's ray meeting 1 "
        "collider at frame 25",
        "Quick Ball struck Backstop at frame 25",
        "the 2D surveyor's ray passes 2 colliders at frame 35",
        "the 2D surveyor sees Scan Box, a body, the point in Scan Box, the camera's ray meeting 1 collider "
        "at frame 35",
        "launched Bullet Ball at frame 61",
        "Bullet Ball struck Door at frame 63",
        "the 2D surveyor ices Scan Box and tags it surveyed at frame 101",
        "the 2D surveyor's ray passes 1 collider at frame 101",
        "the 2D surveyor sees Wall Right, fixed, the point in Wall Right, the camera's ray meeting 1 "
        "collider at frame 101",
    };
    EXPECT_EQ(ScriptFrameLines(frame.output), expected) << frame.output;
    EXPECT_TRUE(MatchesReferenceImage("Sample/sample-physics2d.png", frame.pixels.data(), frame.width,
                                      frame.height, 8));
}

// Where each body is after each frame's physics: x, y and its turn about z
// in degrees.
struct Pose
{
    float x = 0, y = 1e6f, angle = 0;
};
const char* const kBodies[] = {"Pendulum",       "Rope Ball",     "Spring Box",  "Paddle",       "Slider",
                               "Cart",           "Wheel Back",    "Wheel Front", "Door",         "Quick Ball",
                               "Bullet Ball",    "Star",          "Walker",      "Valley Ball",  "Scan Box",
                               "Built Crate 2D", "Built Ball 2D", "Lift 2D",     "Lift Rider 2D"};
std::map<std::string, std::vector<Pose>> g_Poses;
int g_Frame = 0;

// What the star's collider and the joints were at the end of the last frame
// (the objects are gone once the player has quit).
struct Shapes
{
    bool starHasPolygon = false;
    size_t starPaths = 0, starPoints = 0, starFixtures = 0;
    std::map<std::string, int> jointKinds;
    std::string jointsWithoutBox2D;
    // The 2D surveyor's sensors and the material of the box it surveys.
    Vector2f sensorBoxSize, sensorBoxCenter;
    std::vector<Vector2f> sensorEdge;
    size_t sensorConePaths = 0, sensorConePoints = 0;
    float sensorConeRight = 0;
    std::string scanBoxMaterial;
    int scanBoxLayer = -1;
    // How far the drawn box (interpolated) was from its body over the run
    // and at the end; whether the pebble (extrapolated, never sleeping) is
    // awake at the end and how far it is drawn from its body.
    float scanBoxFarthestDrawn = 0, scanBoxDrawnAtEnd = 0, pebbleDrawnAtEnd = 0;
    bool pebbleAwake = false;
};
Shapes g_Shapes;
float g_ScanBoxFarthestDrawn = 0;

void WatchTheBodies()
{
    RunSkinningForRenderPass();
    ++g_Frame;
    for (const char* name : kBodies)
        if (Velmo::GameObject* body = FindLoadedGameObject(name))
        {
            std::vector<Pose>& track = g_Poses[name];
            track.resize(size_t(g_Frame));
            const Vector3f p = body->GetTransform()->GetPosition();
            const Quaternionf q = body->GetTransform()->GetRotation();
            track.back() = Pose{p.x, p.y, 2.0f * std::atan2(q.z, q.w) * 57.29578f};
        }
    g_Shapes = Shapes();
    if (Velmo::GameObject* star = FindLoadedGameObject("Star"))
        if (auto* polygon = star->QueryComponent<PolygonCollider2D>())
        {
            g_Shapes.starHasPolygon = true;
            g_Shapes.starPaths = polygon->GetPolygon().GetPathCount();
            g_Shapes.starPoints = polygon->GetPolygon().GetTotalPointCount();
            g_Shapes.starFixtures = polygon->GetFixtures().size();
        }
    if (Velmo::GameObject* surveyor = FindLoadedGameObject("Surveyor 2D"))
    {
        if (auto* box = surveyor->QueryComponent<BoxCollider2D>())
        {
            g_Shapes.sensorBoxSize = box->GetSize();
            g_Shapes.sensorBoxCenter = box->GetCenter();
        }
        if (auto* edge = surveyor->QueryComponent<EdgeCollider2D>())
            g_Shapes.sensorEdge = edge->GetPoints();
        if (auto* cone = surveyor->QueryComponent<PolygonCollider2D>())
        {
            g_Shapes.sensorConePaths = cone->GetPolygon().GetPathCount();
            g_Shapes.sensorConePoints = cone->GetPolygon().GetTotalPointCount();
            for (size_t i = 0; i < cone->GetPolygon().GetPathCount(); ++i)
                for (const Vector2f& p : cone->GetPolygon().GetPath(i))
                    g_Shapes.sensorConeRight = std::max(g_Shapes.sensorConeRight, p.x);
        }
    }
    if (Velmo::GameObject* scanned = FindLoadedGameObject("Scan Box"))
        if (auto* box = scanned->QueryComponent<BoxCollider2D>())
        {
            PhysicsMaterial2D* material = box->GetMaterial();
            g_Shapes.scanBoxMaterial = material != nullptr ? material->GetName() : "";
            g_Shapes.scanBoxLayer = scanned->GetLayer();
        }
    // The drawn place against the body's own, after the frame's steps.
    const auto drawnOff = [](Velmo::GameObject& go)
    {
        auto* body = go.QueryComponent<Rigidbody2D>();
        if (body == nullptr || body->GetBody() == nullptr)
            return -1.0f;
        const Vector3f p = go.GetTransform()->GetPosition();
        const b2Vec2 q = body->GetBody()->GetPosition();
        return std::hypot(p.x - q.x, p.y - q.y);
    };
    if (Velmo::GameObject* scanned = FindLoadedGameObject("Scan Box"))
    {
        g_Shapes.scanBoxDrawnAtEnd = drawnOff(*scanned);
        g_ScanBoxFarthestDrawn = std::max(g_ScanBoxFarthestDrawn, g_Shapes.scanBoxDrawnAtEnd);
        g_Shapes.scanBoxFarthestDrawn = g_ScanBoxFarthestDrawn;
    }
    if (Velmo::GameObject* pebble = FindLoadedGameObject("Scan Pebble"))
    {
        g_Shapes.pebbleDrawnAtEnd = drawnOff(*pebble);
        auto* body = pebble->QueryComponent<Rigidbody2D>();
        g_Shapes.pebbleAwake = body != nullptr && body->GetBody() != nullptr && body->GetBody()->IsAwake();
    }
    std::vector<Object*> joints;
    Object::FindObjectsOfType(Joint2D::kClassID, &joints);
    for (Object* o : joints)
    {
        auto* joint = static_cast<Joint2D*>(o);
        g_Shapes.jointKinds[joint->GetClassName()]++;
        if (joint->GetBox2DJoint() == nullptr)
            g_Shapes.jointsWithoutBox2D += std::string(joint->GetGameObject().GetName()) + " ";
    }
}

double Physics2DSampleClock()
{
    return PlatformHost::Current()->Now();
}

class SamplePhysics2DRunTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        StartOnScene(m_Scene);
        // Each frame one refresh of the host's clock, as on a device.
        Host().UseSteppedClock();
        TimeManager::SetClockOverrideForTesting(&Physics2DSampleClock);
        ASSERT_NO_FATAL_FAILURE(UseBuiltPlayerData());
        g_Poses.clear();
        g_Frame = 0;
        g_Shapes = Shapes();
        g_ScanBoxFarthestDrawn = 0;
        GetPlayerServices().runSkinning = &WatchTheBodies;
    }
    void TearDown() override
    {
        TimeManager::SetClockOverrideForTesting(nullptr);
        WholePlayerTest::TearDown();
    }

    const char* m_Scene = "Physics2DSample";
};

std::string At(int frame, const Pose& p)
{
    std::ostringstream text;
    text << "frame " << frame << ": (" << p.x << ", " << p.y << ") turned " << p.angle;
    return text.str();
}

float Distance(const Pose& p, float x, float y)
{
    return std::hypot(p.x - x, p.y - y);
}

// The wrapped difference of two angles in degrees, in (-180, 180].
float Turn(float from, float to)
{
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f)
        d -= 360.0f;
    if (d <= -180.0f)
        d += 360.0f;
    return d;
}

TEST_F(SamplePhysics2DRunTest, EveryBodyDoesWhatItsJointColliderOrRootMotionMakesItDoForSixHundredFrames)
{
    // Twenty seconds on the stepped clock: the walker's first leg lasts 24.
    const int kFrames = 600;
    Host().SetFrameLimit(kFrames);
    LogCapture log;
    EXPECT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(log.Text().find("Cannot create 2D joint"), std::string::npos) << log.Text();
    ASSERT_GE(g_Frame, kFrames - 1);
    for (const char* name : kBodies)
        ASSERT_EQ(g_Poses[name].size(), size_t(g_Frame)) << name << " was not there on every frame";

    // Frame f is at index f - 1. Each invariant holds on every frame from its
    // first and names the first frame that breaks it.
    struct Invariant
    {
        const char* body;
        const char* what;
        int from, to; // to 0: to the end
        std::function<bool(int frame, const Pose& p)> holds;
    };
    const std::vector<Pose>& door = g_Poses["Door"];
    const std::vector<Pose>& cart = g_Poses["Cart"];
    const std::vector<Pose>& walker = g_Poses["Walker"];
    // The cart's wheels are 0.5 from its middle; the suspension gives a little.
    const auto onTheCart = [&](int frame, const Pose& p)
    { return std::fabs(Distance(p, cart[size_t(frame) - 1].x, cart[size_t(frame) - 1].y) - 0.5f) < 0.15f; };
    // Each frame on the stepped clock is a thirtieth of a second; the stride
    // is 0.5 a second at a scale of 1, and the walker is scaled 0.7. Its body
    // moves at the stride's speed over the frame's one or two fixed steps.
    const float kStride = 0.5f * 0.7f / 30.0f;
    // The valley's edge collider: from (-3, -1.2) down to (0, -3) and up to
    // (3, -1.2); the ball (radius 0.2) rolls on it.
    const auto valleyFloor = [](float x) { return -3.0f + 0.6f * std::fabs(x); };
    const Invariant invariants[] = {
        {"Pendulum", "stays 1.3 from its anchor", 1, 0,
         [](int, const Pose& p) { return std::fabs(Distance(p, -7.0f, 4.2f) - 1.3f) < 0.03f; }},
        {"Rope Ball", "is never farther from its anchor than the rope is long", 1, 0,
         [](int, const Pose& p) { return Distance(p, -4.6f, 4.7f) < 2.03f; }},
        {"Spring Box", "bobs under its anchor", 1, 0,
         [](int, const Pose& p) { return std::fabs(p.x + 2.6f) < 0.3f && p.y > 1.5f && p.y < 4.6f; }},
        {"Paddle", "turns on its pin", 1, 0,
         [](int, const Pose& p) { return Distance(p, -0.4f, 2.8f) < 0.02f; }},
        {"Slider", "slides along its axis only, within its limits", 1, 0,
         [](int, const Pose& p) {
             return std::fabs(p.y - 4.2f) < 0.02f && std::fabs(p.angle) < 0.5f && p.x > 0.78f && p.x < 3.82f;
         }},
        {"Cart", "rolls on the left shelf", 1, 0,
         [](int, const Pose& p) { return p.y > 0.2f && p.y < 0.7f && p.x > -8.7f && p.x < -0.7f; }},
        {"Wheel Back", "stays under the cart", 1, 0, onTheCart},
        {"Wheel Front", "stays under the cart", 1, 0, onTheCart},
        {"Door", "hangs on its hinge", 1, 0,
         [](int, const Pose& p) { return std::fabs(Distance(p, 5.0f, 1.6f) - 0.85f) < 0.02f; }},
        {"Door", "swings within its limits", 1, 0,
         [](int, const Pose& p) { return std::fabs(p.angle) < 20.5f; }},
        // The discrete ball goes through it in the frames 21 to 25.
        {"Door", "is not touched before the bullet ball is launched", 1, 60,
         [](int, const Pose& p) { return std::fabs(p.angle) < 0.01f; }},
        {"Quick Ball", "waits on the shelf, then is past the door and short of the backstop", 1, 0,
         [](int frame, const Pose& p)
         {
             return p.y > -0.2f && p.y < 0.3f && p.x < 8.05f &&
                    (frame <= 20 ? p.x < 2.4f : frame < 30 || p.x > 5.1f);
         }},
        {"Bullet Ball", "stays in front of the door, on its shelf", 1, 0,
         [&](int frame, const Pose& p)
         {
             // The door's foot, 0.85 below its middle, where it hangs now.
             const Pose& d = door[size_t(frame) - 1];
             const float foot = d.x + 0.85f * std::sin(d.angle / 57.29578f);
             return p.y > -0.2f && p.y < 0.3f && p.x > 1.2f && p.x < foot;
         }},
        {"Walker", "walks the floor upright", 1, 0,
         [](int, const Pose& p) { return std::fabs(p.y + 4.05f) < 0.05f && std::fabs(p.angle) < 0.5f; }},
        // Every frame a stride's step towards -x: it never stops.
        {"Walker", "never stands still", 2, 0,
         [&](int frame, const Pose& p)
         {
             const float step = walker[size_t(frame) - 2].x - p.x;
             return step > 0.5f * kStride && step < 1.5f * kStride;
         }},
        {"Valley Ball", "rolls on the valley's edges, never through them", 1, 0,
         [&](int, const Pose& p)
         { return std::fabs(p.x) < 3.0f && p.y > valleyFloor(p.x) + 0.15f && p.y < -0.7f; }},
        // At rest in the foot, touching both edges: 0.2 / cos 31 above it.
        // What the assembled sprites were given when they woke: the crate
        // (0.4) and the ball (0.3) drop onto the built ledge, an edge of 1.4
        // at y -2.2 from x -8.6 to -7.2, and stay on it.
        {"Built Crate 2D", "drops onto the built ledge and stays", 1, 0,
         [](int frame, const Pose& p)
         {
             return p.x > -8.6f && p.x < -7.2f && p.y < -1.19f && p.y > -2.2f &&
                    (frame < 60 || std::fabs(p.y - (-2.2f + 0.2f)) < 0.02f);
         }},
        {"Built Ball 2D", "drops onto the built ledge and stays", 1, 0,
         [](int frame, const Pose& p)
         {
             return p.x > -8.6f && p.x < -7.2f && p.y < -1.19f && p.y > -2.2f &&
                    (frame < 60 || std::fabs(p.y - (-2.2f + 0.15f)) < 0.02f);
         }},
        // A kinematic lift its script moves by its Transform: up 0.8 from y
        // -3.9 and back every 240 fixed steps, in its place; the box on it
        // (0.3) rides it, its middle 0.225 over the lift's.
        {"Lift 2D", "bobs in its place within its 0.8", 1, 0,
         [](int, const Pose& p) {
             return std::fabs(p.x + 7.9f) < 1e-3f && p.y > -3.901f && p.y < -3.099f &&
                    std::fabs(p.angle) < 0.01f;
         }},
        {"Lift Rider 2D", "rides the lift", 1, 0,
         [&](int frame, const Pose& p)
         {
             const Pose& lift = g_Poses["Lift 2D"][size_t(frame) - 1];
             return std::fabs(p.x + 7.9f) < 0.3f && std::fabs(p.y - lift.y - 0.225f) < 0.05f;
         }},
        // The shelf's top is at y 2.875, from x 5.1 to 8.1; the box is 0.4
        // wide. Kicked, it rises less than a unit.
        {"Scan Box", "stays on its shelf", 1, 0,
         [](int, const Pose& p) { return p.x > 5.1f && p.x < 8.1f && p.y > 3.0f && p.y < 3.9f; }},
        {"Valley Ball", "comes to rest in the valley's foot", 540, 0,
         [](int, const Pose& p) { return std::fabs(p.x) < 0.02f && std::fabs(p.y + 2.767f) < 0.02f; }},
    };
    for (const Invariant& invariant : invariants)
    {
        const std::vector<Pose>& track = g_Poses[invariant.body];
        const int to = invariant.to > 0 ? invariant.to : g_Frame;
        std::string broke;
        for (int frame = invariant.from; frame <= to && broke.empty(); ++frame)
            if (!invariant.holds(frame, track[size_t(frame) - 1]))
                broke = At(frame, track[size_t(frame) - 1]);
        EXPECT_EQ(broke, "") << invariant.body << " " << invariant.what;
    }

    // What the bodies did over the run.
    const auto range = [](const char* name, float Pose::*axis)
    {
        float lo = 1e9f, hi = -1e9f;
        for (const Pose& p : g_Poses[name])
        {
            lo = std::min(lo, p.*axis);
            hi = std::max(hi, p.*axis);
        }
        return hi - lo;
    };
    EXPECT_GT(range("Pendulum", &Pose::x), 1.0f) << "the pendulum swings";
    EXPECT_GT(range("Lift Rider 2D", &Pose::y), 0.75f) << "the rider went up and down with the lift";
    float farthest = 0, nearest = 1e9f;
    for (const Pose& p : g_Poses["Rope Ball"])
    {
        farthest = std::max(farthest, Distance(p, -4.6f, 4.7f));
        nearest = std::min(nearest, Distance(p, -4.6f, 4.7f));
    }
    EXPECT_GT(farthest, 1.95f) << "the rope went taut";
    EXPECT_LT(nearest, 1.0f) << "the rope started slack";
    EXPECT_GT(range("Spring Box", &Pose::y), 0.5f) << "the spring stretches and gives";
    float turned = 0;
    const std::vector<Pose>& paddle = g_Poses["Paddle"];
    for (size_t i = 1; i < paddle.size(); ++i)
        turned += Turn(paddle[i - 1].angle, paddle[i].angle);
    // 90 degrees a second, against nothing but its own weight; the motor
    // turns the connected body (the world) against the paddle's, so the
    // paddle turns clockwise.
    EXPECT_NEAR(turned, -90.0f * float(g_Frame) / 30.0f, 90.0f) << "the hinge's motor turns the paddle";
    EXPECT_GT(g_Poses["Slider"].back().x, 3.75f) << "the slider's motor drives it to its limit";
    EXPECT_LT(cart.back().x, -6.0f) << "the wheels' motors roll the cart to the wall";
    EXPECT_GT(range("Door", &Pose::angle), 5.0f) << "the bullet ball swung the door";
    EXPECT_LT(g_Poses["Bullet Ball"].back().x, 4.9f) << "the bullet ball came to rest in front of the door";
    EXPECT_GT(walker.front().x - walker.back().x, 0.8f * kStride * float(g_Frame)) << "the walker strode";
    // The star lies on the floor (its top at y -4.4) on two of its points,
    // lower than the 1.4-unit box of its sprite would let it, and at rest.
    const std::vector<Pose>& star = g_Poses["Star"];
    EXPECT_LT(star.back().y, -4.4f + 0.7f - 0.05f) << At(g_Frame, star.back());
    EXPECT_GT(star.back().y, -4.4f + 0.5f) << At(g_Frame, star.back());
    EXPECT_LT(std::fabs(star.back().y - star[star.size() - 31].y), 0.001f) << "the star is at rest";

    // The star's collider is the traced outline of its sprite's five points,
    // not the pentagon a collider without a sprite gets, split into convex
    // pieces.
    ASSERT_TRUE(g_Shapes.starHasPolygon) << "the star's script added its polygon collider";
    EXPECT_EQ(g_Shapes.starPaths, 1u);
    EXPECT_GE(g_Shapes.starPoints, 10u) << "five points and five notches";
    EXPECT_GE(g_Shapes.starFixtures, 3u) << "a concave outline in convex pieces";

    // Each joint kind is there, each with its Box2D joint (the buoy's
    // tether, made again whenever its clip changes its length, too).
    EXPECT_EQ(g_Shapes.jointsWithoutBox2D, "");
    const std::map<std::string, int> expectedKinds = {{"DistanceJoint2D", 3},
                                                      {"HingeJoint2D", 2},
                                                      {"SliderJoint2D", 1},
                                                      {"SpringJoint2D", 1},
                                                      {"WheelJoint2D", 2}};
    EXPECT_EQ(g_Shapes.jointKinds, expectedKinds);
}
// The pointer rests on the screen's corner, over the sample's left wall, so
// the mouse events remember that wall as the last thing under it. A second
// player in this process (as the whole-player tests start one after
// another) hands the wall's identifier to another object; the events of its
// first frames must not take that object for the wall.
TEST_F(SamplePhysics2DRunTest, TheNextPlayerInThisProcessDoesNotSendMouseEventsToTheLastOnesObjects)
{
    Host().SetFrameLimit(5);
    EXPECT_EQ(RunPlayer(), 0);
    TearDown();
    m_Scene = "Sample";
    SetUp();
    Host().SetFrameLimit(5);
    LogCapture log;
    EXPECT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(log.Text().find("NullReferenceException"), std::string::npos) << log.Text();
}
// The 2D surveyor looks right from (4.6, 3.1) with a reach of 4.5: the box
// on its shelf (0.4 wide, its middle at x 6.2) stands 1.4 ahead. Its three
// trigger sensors, a box, an edge and a cone 0.6 wide at its end, follow the
// ray's length; kicked up, the box lands again in front of it, and is iced
// and tagged surveyed, after which the ray passes over it to the right
// wall's face at x 8.7.
TEST_F(SamplePhysics2DRunTest, TheSurveyorsSensorsFollowItsRayAndTheBoxItKickedLandsIced)
{
    Host().SetFrameLimit(160);
    LogCapture log;
    EXPECT_EQ(RunPlayer(), 0) << log.Text();
    ASSERT_EQ(g_Poses["Scan Box"].size(), size_t(g_Frame));
    float highest = -1e9f;
    for (const Pose& p : g_Poses["Scan Box"])
        highest = std::max(highest, p.y);
    EXPECT_GT(highest, 3.3f) << "the kick lifted the box above the ray";
    const float face = 8.7f - 4.6f;
    EXPECT_NEAR(g_Shapes.sensorBoxSize.x, face, 0.01f) << At(g_Frame, g_Poses["Scan Box"].back());
    EXPECT_NEAR(g_Shapes.sensorBoxSize.y, 0.05f, 1e-4f) << "only the length changes";
    EXPECT_NEAR(g_Shapes.sensorBoxCenter.x, 0.5f * g_Shapes.sensorBoxSize.x, 1e-3f);
    ASSERT_EQ(g_Shapes.sensorEdge.size(), 2u);
    EXPECT_NEAR(g_Shapes.sensorEdge[1].x - g_Shapes.sensorEdge[0].x, g_Shapes.sensorBoxSize.x, 1e-3f);
    EXPECT_EQ(g_Shapes.sensorConePaths, 1u);
    EXPECT_EQ(g_Shapes.sensorConePoints, 3u);
    EXPECT_NEAR(g_Shapes.sensorConeRight, g_Shapes.sensorBoxSize.x, 1e-3f);
    EXPECT_EQ(g_Shapes.scanBoxMaterial, "Scan Ice");
    EXPECT_EQ(g_Shapes.scanBoxLayer, 2);
    const Pose& box = g_Poses["Scan Box"].back();
    EXPECT_GT(box.x - 0.2f, 4.6f) << "the box is back in front of the surveyor, passed over";
    EXPECT_LT(box.x + 0.2f, 8.1f) << At(g_Frame, box);
    // Drawn between its last two steps' poses while it flew (a frame is two
    // steps or one, so the drawn box trails its body), on it at rest.
    EXPECT_GT(g_Shapes.scanBoxFarthestDrawn, 0.01f) << "the box was drawn where its body was every frame";
    EXPECT_LT(g_Shapes.scanBoxFarthestDrawn, 0.2f) << "farther from its body than a step takes it";
    EXPECT_LT(g_Shapes.scanBoxDrawnAtEnd, 1e-3f);
    // The pebble at rest on the shelf never sleeps; extrapolated at no
    // speed, it is drawn on its body.
    EXPECT_TRUE(g_Shapes.pebbleAwake) << "the never-sleeping pebble fell asleep";
    EXPECT_LT(g_Shapes.pebbleDrawnAtEnd, 1e-3f);
}
} // namespace SamplePhysics2D
