// The 3D physics sample level through the built player: its script drops
// primitives made by GameObject.CreatePrimitive onto a flat cube beside a
// trigger zone that counts what enters it on screen, and the floor notes
// what lands on it. On the stepped clock the messages arrive on the same
// frames every run, and the -png frame after a fixed number of frames
// matches its reference. On the right two fast balls, continuous bodies, are
// launched from either side at a thin wall on a ledge, each further in one
// step than the wall and the ball are thick, and each strikes the wall
// instead of stepping through it. Through the player's own start-up in this
// process, every dropped body stays on the floor, within its rim, and each
// fast ball on its own side of the wall, for 3,000 frames. On the left a
// floor and a mound with triangle-mesh colliders carry a gem with a convex
// one, a pebble and a crate pushed in each force mode; a probe's ray names
// what is below it; a spray and a drizzle of particles strike the world and
// start sub-emitters. Under the materials' corner a surveyor's ray names
// what it meets, kicks the block on its shelf and turns it into a ball.
#include "Platform/Host/PlatformHost.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/WheelCollider.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Classes/PlayerFrameRun.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
TEST(SamplePhysicsTest, PrimitivesFallOntoTheFloorAndTheZoneCountsWhatEntersIt)
{
    PlayerFolder folder("velmo-sample-physics", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
    const PlayerFrame frame =
        folder.RunForFrameOnTheSteppedClock({"-scene", "PhysicsSample", "-frames", "120", "-verbose"});
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    ASSERT_TRUE(frame.read) << frame.output;
    EXPECT_EQ(frame.output.find("could not be loaded"), std::string::npos) << frame.output;
    EXPECT_EQ(frame.output.find("Can't add component"), std::string::npos) << frame.output;
    const std::vector<std::string> expected = {
        "the assembler built 6 bodies, its post 0.6 high on its controller and 0.6 on its capsule at frame 1",
        "dropped Sphere 1 at frame 1",
        "the probe sees Gem at frame 1",
        "the surveyor's ray passes 2 colliders at frame 1",
        "the surveyor sees Scan Block, 0.4 high, on a body at frame 1",
        "launched Fast Ball at frame 11",
        "Fast Ball struck Thin Wall at frame 12",
        "dropped Capsule 2 at frame 21",
        "the surveyor kicks Scan Block up at 3.0 at frame 21",
        "the surveyor's ray passes 1 collider at frame 23",
        "the surveyor sees Thin Wall, 2.0 high, fixed at frame 23",
        "Pushed Crate pushed by a velocity change at frame 31",
        "Mesh Mound struck by particles of Spray at frame 31",
        "floor hit by Sphere 1, normal down at frame 33",
        "the probe sees Mesh Mound at frame 35",
        "floor hit by Built Slot, normal down at frame 37",
        "the surveyor's ray passes 2 colliders at frame 37",
        "the surveyor sees Scan Block, 0.4 high, on a body at frame 37",
        "dropped Cylinder 3 at frame 41",
        "launched Fast Ball Dynamic at frame 41",
        "Fast Ball Dynamic struck Thin Wall at frame 42",
        "zone entered by Capsule 2 at frame 45",
        "floor hit by Capsule 2, normal down at frame 50",
        "dropped Cube 4 at frame 61",
        "Pushed Crate pushed by an impulse at frame 61",
        "dropped Sphere 5 at frame 81",
        "Pushed Crate pushed by an acceleration at frame 91",
        "dropped Capsule 6 at frame 101",
        "the surveyor turns Scan Block into Sphere at frame 101",
        "the surveyor's ray passes 1 collider at frame 101",
        "the surveyor sees Thin Wall, 2.0 high, fixed at frame 101",
        "Pushed Crate pushed by a force at frame 121",
    };
    EXPECT_EQ(ScriptFrameLines(frame.output), expected) << frame.output;
    EXPECT_TRUE(MatchesReferenceImage("Sample/sample-physics.png", frame.pixels.data(), frame.width,
                                      frame.height, 8));
}

// The thin wall stands at x 6.1, 0.1 thick, on the ledge whose top is at
// y -2.8, between lips at x 3.55 and 8.65 that keep what rolls on it; the
// fast balls have a radius of 0.25.
constexpr float kWallLeft = 6.05f, kWallRight = 6.15f, kFastBallRadius = 0.25f;

// Every frame, after the frame's physics: where the bodies are.
struct BodiesSeen
{
    int frames = 0;
    size_t bodies = 0;
    // The first place a dropped body left the floor's top (y -2.8, x within
    // 2.5, z within 1).
    std::string offTheFloor;
    // The first place a fast ball was not on its side of the wall, on the
    // ledge.
    std::string pastTheWall;
    // The farthest each fast ball would go in one fixed step at the speed it
    // had at the end of a frame.
    float fastestStep[2] = {0, 0};
    // The mesh corner: the first place a body there left the mesh floor's
    // top (y -2.8, x from -8.3 to -3.3, z within 1), the crate's place at
    // the end and what slept there at the end.
    std::string offTheMeshFloor;
    float crateX = 0;
    float gemY = 0;
    std::vector<std::string> sleeping;
    // The physic materials' corner up right: the first place one of its
    // balls left the column above its pad (its middle may dip below the
    // resting 0.35 over the pad's middle as it strikes, never to the pad's
    // top) or a block left its ramp's (x 7.3 to 8.7, y within 0.6 of the
    // ramp's middle).
    std::string offItsMaterial;
    // The query corner: the first place the surveyed block left its shelf
    // (x 3.9 to 5.9, its middle above the top at y -1, never past 0).
    std::string offTheShelf;
    // At the end of the last frame: the surveyor's tripwire box, the block's
    // x and what its collider is made of.
    Vector3f wireSize, wireCenter;
    float blockX = 0;
    std::string blockMesh, blockMaterial;
    // The striders along the bottom track (its top at y -4.8, from x -4.5
    // to 9): where each was after each frame, the dynamic "Strider" and the
    // kinematic "Glider".
    std::vector<Vector3f> strider, glider;
    // The assembler's bodies hung on joints made by AddComponent with their
    // defaults: the first place one left where it was built, and the
    // colliders its wheel and controller and mesh were given.
    std::string builtLeftItsJoint;
    bool builtWheel = false, builtController = false, builtMesh = false;
    float builtSlotY = 0;
    // The highest the slot was after its first landing: where the assembler
    // put it back to drop again.
    float builtSlotHighestLater = -1e9f;
    // The stilt on the track, standing on its raycast collider's ray (1.5
    // long at its scale of 0.3: 0.45 under its middle, which is where it
    // stands over the track's top at y -4.8): the first place, from the
    // 60th frame, it was not there.
    std::string stiltOffItsRay;
    // The pogo stilt beside it, whose clip stretches its ray from 1.5 to 2.7
    // and back every three seconds: the first place it left its column, and
    // how low and high it stood over the track from the 60th frame on.
    std::string pogoOffItsColumn;
    float pogoLowest = 1e9f, pogoHighest = -1e9f;
    bool blockConvex = false, blockSmooth = false, blockShaped = false;
    int blockLayer = -1;
    // The most particles each system had alive at the end of a frame.
    std::map<std::string, size_t> mostParticles;
    size_t steamAtFirst = 0;
};
BodiesSeen g_Bodies;

std::string Where(const char* name, int frame, const Vector3f& p)
{
    std::ostringstream where;
    where << name << " at frame " << frame << ": (" << p.x << ", " << p.y << ", " << p.z << ")";
    return where.str();
}

void WatchTheParticles()
{
    std::vector<Object*> systems;
    Object::FindObjectsOfType(ParticleSystem::kClassID, &systems);
    for (Object* o : systems)
    {
        auto* system = static_cast<ParticleSystem*>(o);
        Velmo::GameObject& go = system->GetGameObject();
        const ParticleArrays& particles = system->GetParticles();
        size_t& most = g_Bodies.mostParticles[go.GetName()];
        most = std::max(most, particles.Count());
        if (g_Bodies.frames == 1 && go.GetName() == std::string("Steam"))
            g_Bodies.steamAtFirst = particles.Count();
    }
}

void WatchTheBodies()
{
    RunSkinningForRenderPass();
    ++g_Bodies.frames;
    g_Bodies.sleeping.clear();
    WatchTheParticles();
    if (Velmo::GameObject* post = FindLoadedGameObject("Built Post"))
        g_Bodies.builtController = post->QueryComponent<CharacterController>() != nullptr;
    if (Velmo::GameObject* mound = FindLoadedGameObject("Built Mound"))
        if (auto* shape = mound->QueryComponent<MeshCollider>())
            g_Bodies.builtMesh =
                shape->GetShape() != nullptr && static_cast<Mesh*>(shape->GetSharedMesh()) != nullptr;
    if (Velmo::GameObject* surveyor = FindLoadedGameObject("Surveyor"))
        if (auto* wire = surveyor->QueryComponent<BoxCollider>())
        {
            g_Bodies.wireSize = wire->GetSize();
            g_Bodies.wireCenter = wire->GetCenter();
        }
    std::vector<Object*> bodies;
    Object::FindObjectsOfType(Rigidbody::kClassID, &bodies);
    g_Bodies.bodies = bodies.size();
    for (Object* o : bodies)
    {
        Velmo::GameObject& go = static_cast<Rigidbody*>(o)->GetGameObject();
        const Vector3f p = go.GetTransform()->GetPosition();
        const std::string name = go.GetName();
        const int fast = name == "Fast Ball" ? 0 : name == "Fast Ball Dynamic" ? 1 : -1;
        if (name == "Gem" || name == "Pebble" || name == "Pushed Crate")
        {
            const bool on = p.y > -2.8f && p.x > -8.3f && p.x < -3.3f && std::fabs(p.z) < 1.0f;
            if (!on && g_Bodies.offTheMeshFloor.empty())
                g_Bodies.offTheMeshFloor = Where(name.c_str(), g_Bodies.frames, p);
            if (name == "Pushed Crate")
                g_Bodies.crateX = p.x;
            if (name == "Gem")
                g_Bodies.gemY = p.y;
            if (static_cast<Rigidbody*>(o)->IsSleeping())
                g_Bodies.sleeping.push_back(name);
            continue;
        }
        struct Material
        {
            const char* body;
            float x, y; // the pad's or the ramp's middle
            bool ball;
        } const materials[] = {{"Rubber Ball", 4.4f, 0.3f, true},
                               {"Soft Rubber Ball", 5.7f, 0.3f, true},
                               {"Clay Ball", 7.0f, 0.3f, true},
                               {"Grooved Ice Block", 8.0f, 2.6f, false},
                               {"Rough Stone Block", 8.0f, 1.2f, false}};
        const Material* material = nullptr;
        for (const Material& m : materials)
            if (name == m.body)
                material = &m;
        if (material != nullptr)
        {
            const bool in = material->ball ? std::fabs(p.x - material->x) < 0.05f &&
                                                 p.y > material->y + 0.1f && p.y < 4.5f
                                           : p.x > 7.3f && p.x < 8.7f && std::fabs(p.y - material->y) < 0.6f;
            if ((!in || std::fabs(p.z) > 0.05f) && g_Bodies.offItsMaterial.empty())
                g_Bodies.offItsMaterial = Where(name.c_str(), g_Bodies.frames, p);
            continue;
        }
        if (name == "Built Hinge" || name == "Built Lamp" || name == "Built Weld")
        {
            const float x = name == "Built Hinge" ? -2.6f : name == "Built Lamp" ? -2.1f : 2.1f;
            if ((std::fabs(p.x - x) > 0.01f || std::fabs(p.y - 4.5f) > 0.01f) &&
                g_Bodies.builtLeftItsJoint.empty())
                g_Bodies.builtLeftItsJoint = Where(name.c_str(), g_Bodies.frames, p);
            continue;
        }
        if (name == "Built Slot")
        {
            // Free on its joint, it falls to the floor between the piles and
            // lands on its wheel (0.2 under its middle, its suspension
            // giving), its box on the floor.
            if (auto* wheel = go.QueryComponent<WheelCollider>())
                g_Bodies.builtWheel = wheel->GetShape() != nullptr;
            const bool on = p.y > -2.9f && std::fabs(p.x) < 2.5f && std::fabs(p.z) < 1.0f;
            if (!on && g_Bodies.builtLeftItsJoint.empty())
                g_Bodies.builtLeftItsJoint = Where(name.c_str(), g_Bodies.frames, p);
            g_Bodies.builtSlotY = p.y;
            if (g_Bodies.frames > 100)
                g_Bodies.builtSlotHighestLater = std::max(g_Bodies.builtSlotHighestLater, p.y);
            continue;
        }
        if (name == "Pogo Stilt")
        {
            if ((std::fabs(p.x + 4.1f) > 0.01f || std::fabs(p.z - 0.5f) > 0.01f) &&
                g_Bodies.pogoOffItsColumn.empty())
                g_Bodies.pogoOffItsColumn = Where(name.c_str(), g_Bodies.frames, p);
            if (g_Bodies.frames >= 60)
            {
                g_Bodies.pogoLowest = std::min(g_Bodies.pogoLowest, p.y + 4.8f);
                g_Bodies.pogoHighest = std::max(g_Bodies.pogoHighest, p.y + 4.8f);
            }
            continue;
        }
        if (name == "Stilt")
        {
            const bool stands = std::fabs(p.y - (-4.8f + 0.45f)) < 0.03f && std::fabs(p.x + 3.5f) < 0.01f;
            if (g_Bodies.frames >= 60 && !stands && g_Bodies.stiltOffItsRay.empty())
                g_Bodies.stiltOffItsRay = Where(name.c_str(), g_Bodies.frames, p);
            continue;
        }
        if (name == "Strider" || name == "Glider")
        {
            (name == "Strider" ? g_Bodies.strider : g_Bodies.glider).push_back(p);
            continue;
        }
        if (name == "Scan Block")
        {
            const bool on = p.y > -1.0f && p.y < 0.0f && p.x > 3.9f && p.x < 5.9f && std::fabs(p.z) < 0.5f;
            if (!on && g_Bodies.offTheShelf.empty())
                g_Bodies.offTheShelf = Where(name.c_str(), g_Bodies.frames, p);
            g_Bodies.blockX = p.x;
            g_Bodies.blockLayer = go.GetLayer();
            if (auto* shape = go.QueryComponent<MeshCollider>())
            {
                Mesh* mesh = shape->GetSharedMesh();
                PhysicMaterial* material = shape->GetMaterial();
                g_Bodies.blockMesh = mesh != nullptr ? mesh->GetName() : "";
                g_Bodies.blockMaterial = material != nullptr ? material->GetName() : "";
                g_Bodies.blockConvex = shape->GetConvex();
                g_Bodies.blockSmooth = shape->GetSmoothSphereCollisions();
                g_Bodies.blockShaped = shape->GetShape() != nullptr;
            }
            continue;
        }
        if (fast < 0)
        {
            const bool on = p.y > -2.8f && std::fabs(p.x) < 2.5f && std::fabs(p.z) < 1.0f;
            if (!on && g_Bodies.offTheFloor.empty())
                g_Bodies.offTheFloor = Where(name.c_str(), g_Bodies.frames, p);
            continue;
        }
        // The first launched from the left, the second from the right. The
        // sweep stops a ball's inner core at the wall, so its surface may
        // dip into it for a step before the contact pushes it out; its
        // middle never reaches the wall's.
        const float wallMiddle = 0.5f * (kWallLeft + kWallRight);
        const bool onItsSide = fast == 0 ? p.x < wallMiddle : p.x > wallMiddle;
        const bool onTheLedge = p.y > -2.8f && p.x > 3.6f && p.x < 8.6f && std::fabs(p.z) < 1.0f;
        if ((!onItsSide || !onTheLedge) && g_Bodies.pastTheWall.empty())
            g_Bodies.pastTheWall = Where(name.c_str(), g_Bodies.frames, p);
        const float step =
            Magnitude(static_cast<Rigidbody*>(o)->GetVelocity()) * GetTimeManager()->GetFixedDeltaTime();
        g_Bodies.fastestStep[fast] = std::max(g_Bodies.fastestStep[fast], step);
    }
}

double PhysicsSampleClock()
{
    return PlatformHost::Current()->Now();
}

class SamplePhysicsRunTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        StartOnScene("PhysicsSample");
        // Each frame one refresh of the host's clock, as on a device.
        Host().UseSteppedClock();
        TimeManager::SetClockOverrideForTesting(&PhysicsSampleClock);
        ASSERT_NO_FATAL_FAILURE(UseBuiltPlayerData());
        g_Bodies = BodiesSeen();
        GetPlayerServices().runSkinning = &WatchTheBodies;
    }
    void TearDown() override
    {
        TimeManager::SetClockOverrideForTesting(nullptr);
        WholePlayerTest::TearDown();
    }
};

TEST_F(SamplePhysicsRunTest, EveryDroppedBodyStaysOnTheFloorAndEachFastBallOnItsSideOfTheWall)
{
    Host().SetFrameLimit(3000);
    LogCapture log;
    EXPECT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_GE(g_Bodies.frames, 2999);
    EXPECT_EQ(g_Bodies.bodies, 25u)
        << "all six dropped, the two fast balls, the gem, the pebble, the crate, "
           "the three balls and two blocks of the materials' corner, the surveyed block, the two "
           "striders, the two stilts and the assembler's four, none gone";
    EXPECT_EQ(g_Bodies.offItsMaterial, "") << "a ball left its pad's column or a block its ramp";
    EXPECT_EQ(g_Bodies.offTheFloor, "") << "a body left the floor";
    EXPECT_EQ(g_Bodies.pastTheWall, "") << "a fast ball went through the thin wall or off its ledge";
    EXPECT_EQ(g_Bodies.offTheShelf, "") << "the surveyed block left its shelf";
    // What the assembler hung on its joints' defaults hangs where it was
    // built (each held at the top of its body, right over its middle); its
    // free slot fell to the floor (above) on its wheel.
    EXPECT_EQ(g_Bodies.stiltOffItsRay, "") << "the stilt did not stand on its ray";
    // The pogo stilt rides its ray as the clip stretches it (0.3 of its
    // length under its middle: 0.45 to 0.81 over the track), in its place.
    EXPECT_EQ(g_Bodies.pogoOffItsColumn, "") << "the pogo stilt left its place on the track";
    EXPECT_LT(g_Bodies.pogoLowest, 0.5f) << "it sank back onto its shortest ray";
    EXPECT_GT(g_Bodies.pogoLowest, 0.4f) << "never below its shortest ray";
    EXPECT_GT(g_Bodies.pogoHighest, 0.7f) << "it rose on its longest ray";
    EXPECT_LT(g_Bodies.pogoHighest, 0.85f) << "never above its longest ray";
    EXPECT_EQ(g_Bodies.builtLeftItsJoint, "") << "a built body left the joint the assembler gave it";
    EXPECT_TRUE(g_Bodies.builtWheel) << "the built slot's wheel collider was not made";
    EXPECT_NEAR(g_Bodies.builtSlotY, -2.6f, 0.05f) << "the built slot does not rest on the floor";
    // Every 400 fixed steps it is taken out, put back at y 3.9 and dropped.
    EXPECT_NEAR(g_Bodies.builtSlotHighestLater, 3.9f, 0.05f) << "the slot was never dropped again";
    size_t drops = 0;
    for (size_t at = log.Text().find("the assembler drops Built Slot again"); at != std::string::npos;
         at = log.Text().find("the assembler drops Built Slot again", at + 1))
        ++drops;
    EXPECT_GE(drops, 5u);
    EXPECT_TRUE(g_Bodies.builtController);
    EXPECT_TRUE(g_Bodies.builtMesh) << "the built mound's mesh collider took no mesh";
    // The strider walks its legs there and back on the track, never off it.
    for (size_t i = 0; i < g_Bodies.strider.size(); ++i)
    {
        const Vector3f& p = g_Bodies.strider[i];
        ASSERT_TRUE(std::fabs(p.y + 4.55f) < 0.03f && p.x > -4.5f && p.x < 9.0f)
            << Where("Strider", int(i) + 1, p);
    }
    // Before it struck, each went further in a fixed step than the wall and a
    // ball are thick together: a discrete body would have stepped over it.
    const float through = (kWallRight - kWallLeft) + 2 * kFastBallRadius;
    EXPECT_GT(g_Bodies.fastestStep[0], through);
    EXPECT_GT(g_Bodies.fastestStep[1], through);
}

// The mesh corner on the left: the floor and the mound have triangle-mesh
// colliders, the gem a convex one; bodies that fell through a mesh would
// leave the floor's top. The crate moves under its four pushes and its turn
// (the gem rolls against it too); what came to rest there sleeps.
TEST_F(SamplePhysicsRunTest, TheMeshCornerCarriesItsBodiesAndItsParticlesStrikeTheWorld)
{
    Host().SetFrameLimit(600);
    LogCapture log;
    EXPECT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(g_Bodies.offTheMeshFloor, "") << "a body fell through a mesh collider or left the floor";
    EXPECT_GT(std::fabs(g_Bodies.crateX + 3.9f), 0.05f) << "the crate never moved";
    for (const char* push : {"a velocity change", "an impulse", "an acceleration", "a force"})
        EXPECT_NE(log.Text().find(std::string("Pushed Crate pushed by ") + push), std::string::npos) << push;
    EXPECT_NE(log.Text().find("Pushed Crate turned"), std::string::npos);
    EXPECT_GT(g_Bodies.gemY, -2.8f);
    EXPECT_EQ(g_Bodies.sleeping, (std::vector<std::string>{"Gem", "Pebble", "Pushed Crate"}))
        << "what rests on the mesh floor sleeps by frame 600";
    // The spray's particles strike the mound and the floor, each strike
    // starting a splash; each drizzle drop's death starts a puff, each
    // glint's birth a trail; the prewarmed steam has particles from the
    // first frame.
    for (const char* name : {"Spray", "Splash", "Drizzle", "Puff", "Glints", "Glint Trail", "Steam"})
        EXPECT_GT(g_Bodies.mostParticles[name], 0u) << name << " never had a particle";
    EXPECT_GT(g_Bodies.steamAtFirst, 10u) << "the steam was not prewarmed";
    EXPECT_NE(log.Text().find("Mesh Mound struck by particles of Spray"), std::string::npos) << log.Text();
}
// The query corner: the surveyor looks right along y -0.85 from x 3.8 with
// a reach of 3. The block (0.3 wide, its middle at x 5) stands 1.05 ahead,
// the thin wall 2.25; its trigger box follows what the ray reaches. Kicked,
// the block rises above the ray and lands again; turned into a ball of
// rubber (its convex collider's mesh and its drawn mesh) and tagged
// surveyed, it stays on the shelf, and the ray passes over it to the wall.
TEST_F(SamplePhysicsRunTest, TheSurveyorsRayNamesWhatItMeetsAndItsTripwireFollowsIt)
{
    Host().SetFrameLimit(160);
    LogCapture log;
    EXPECT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(g_Bodies.offTheShelf, "") << "the surveyed block left its shelf";
    for (const char* line :
         {"the surveyor sees Thin Wall, 2.0 high, fixed", "the surveyor kicks Scan Block up at 3.0",
          "the surveyor turns Scan Block into Sphere"})
        EXPECT_NE(log.Text().find(line), std::string::npos) << line << "\n" << log.Text();
    // The block rests again in front of the surveyor, tagged surveyed: its
    // ray passes over it, and its tripwire reaches the thin wall's face
    // (x 6.05), the box's middle half way there.
    EXPECT_GT(g_Bodies.blockX - 0.15f, 3.8f) << "the block is not in front of the surveyor";
    EXPECT_LT(g_Bodies.blockX + 0.15f, 5.9f) << "the block is not on its shelf";
    EXPECT_EQ(g_Bodies.blockLayer, 2);
    EXPECT_NEAR(g_Bodies.wireSize.x, 6.05f - 3.8f, 0.01f);
    EXPECT_NEAR(g_Bodies.wireCenter.x, 0.5f * g_Bodies.wireSize.x, 1e-3f);
    EXPECT_NEAR(g_Bodies.wireSize.y, 0.05f, 1e-4f) << "only the length changes";
    EXPECT_EQ(g_Bodies.blockMesh, "Sphere");
    EXPECT_EQ(g_Bodies.blockMaterial, "Rubber");
    EXPECT_TRUE(g_Bodies.blockConvex);
    EXPECT_TRUE(g_Bodies.blockSmooth);
    EXPECT_TRUE(g_Bodies.blockShaped) << "the collider was made again on its new mesh";
}
// Along the bottom two bodies stride on the root motion of the same
// Animator as the joints sample's walker (0.5 a second at a scale of 1, here
// 0.5): the dynamic "Strider" on the track (a frictionless sole, its middle
// 0.25 over the track's top), its velocity set each step, the kinematic
// "Glider" moved to where the motion takes it. Each frame on the stepped
// clock is a thirtieth of a second.
TEST_F(SamplePhysicsRunTest, TheStridersWalkOnTheirAnimatorsRootMotionTheDynamicOneOnItsTrack)
{
    const int kFrames = 600;
    Host().SetFrameLimit(kFrames);
    LogCapture log;
    EXPECT_EQ(RunPlayer(), 0) << log.Text();
    const float kStride = 0.5f * 0.5f / 30.0f;
    for (const auto* track : {&g_Bodies.strider, &g_Bodies.glider})
    {
        const char* name = track == &g_Bodies.strider ? "Strider" : "Glider";
        ASSERT_GE(track->size(), size_t(kFrames - 1)) << name;
        std::string broke;
        for (size_t i = 1; i < track->size() && broke.empty(); ++i)
        {
            const Vector3f& p = (*track)[i];
            const float step = (*track)[i - 1].x - p.x;
            if (std::fabs(p.y + 4.55f) > 0.03f || step < 0.5f * kStride || step > 1.5f * kStride)
                broke = Where(name, int(i) + 1, p);
        }
        EXPECT_EQ(broke, "") << name << " left its height or did not stride on";
        EXPECT_NEAR(track->front().x - track->back().x, kStride * float(track->size() - 1), 20 * kStride)
            << name;
    }
}
} // namespace
