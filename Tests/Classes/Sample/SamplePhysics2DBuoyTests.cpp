// The 2D physics sample's buoy through the player's own start-up and frame:
// a ball on a tether (a DistanceJoint2D that only keeps it within reach of
// a point in the world) whose legacy Animation plays a four-second loop on
// the body's gravity scale and the tether's length: for two seconds the
// ball floats (gravity -0.8) as its tether pays out from 1 to 1.6, then it
// drops (gravity 1) as the tether is hauled back to 1. Each value the clip
// writes reaches the running body and its joint, which is made again at the
// new length; the body's drag (3) calms its swing on the tether.
#include "Platform/Host/PlatformHost.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Classes/PlayerFrameRun.h"
#include "Tests/Classes/Sample/SampleModelLookup.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <box2d/b2_body.h>
#include <box2d/b2_distance_joint.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace
{
struct BuoyFrame
{
    float x = 0, y = 0;
    float gravity = 0, bodyGravity = 0; // the component's and the running body's
    float tether = 0, jointLength = 0;  // the component's and the running joint's
    bool joint = false;
};
std::map<int, BuoyFrame> g_Buoy;

void WatchTheBuoy()
{
    RunSkinningForRenderPass();
    Velmo::GameObject* buoy = FindLoadedGameObject("Buoy 2D");
    if (buoy == nullptr)
        return;
    BuoyFrame seen;
    const Vector3f p = buoy->GetTransform()->GetPosition();
    seen.x = p.x;
    seen.y = p.y;
    if (auto* body = buoy->QueryComponent<Rigidbody2D>())
    {
        seen.gravity = body->GetGravityScale();
        if (b2Body* running = body->GetBody())
            seen.bodyGravity = running->GetGravityScale();
    }
    if (auto* tether = buoy->QueryComponent<DistanceJoint2D>())
    {
        seen.tether = tether->m_Distance;
        if (b2Joint* running = tether->GetBox2DJoint();
            running != nullptr && running->GetType() == e_distanceJoint)
        {
            seen.joint = true;
            seen.jointLength = static_cast<b2DistanceJoint*>(running)->GetMaxLength();
        }
    }
    g_Buoy[GetTimeManager()->GetFrameCount()] = seen;
}

double BuoyClock()
{
    return PlatformHost::Current()->Now();
}

class SamplePhysics2DBuoyTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        StartOnScene("Physics2DSample");
        Host().UseSteppedClock();
        TimeManager::SetClockOverrideForTesting(&BuoyClock);
        ASSERT_NO_FATAL_FAILURE(UseBuiltPlayerData());
        g_Buoy.clear();
        GetPlayerServices().runSkinning = &WatchTheBuoy;
    }
    void TearDown() override
    {
        TimeManager::SetClockOverrideForTesting(nullptr);
        WholePlayerTest::TearDown();
    }
};

// The tether's anchor in the world.
constexpr float kAnchorX = 3.0f, kAnchorY = 2.4f;

TEST_F(SamplePhysics2DBuoyTest, ItFloatsUpOnItsTetherAndDropsAsItsClipTurnsItsGravity)
{
    Host().SetFrameLimit(250);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(log.Text().find("Cannot create 2D joint"), std::string::npos) << log.Text();
    ASSERT_GE(g_Buoy.size(), 240u) << log.Text();
    for (const auto& [frame, seen] : g_Buoy)
    {
        SCOPED_TRACE(frame);
        EXPECT_EQ(seen.bodyGravity, seen.gravity) << "the running body has the component's gravity scale";
        ASSERT_TRUE(seen.joint) << "the tether is always there";
        EXPECT_NEAR(seen.jointLength, seen.tether, 1e-4f) << "the running joint has the component's length";
        EXPECT_GE(seen.gravity, -0.8f - 1e-4f);
        EXPECT_LE(seen.gravity, 1.0f + 1e-4f);
        EXPECT_GE(seen.tether, 1.0f - 1e-4f);
        EXPECT_LE(seen.tether, 1.6f + 1e-4f);
        // Never farther from the anchor than the tether lets it (its radius
        // is 0.2; a step of slack).
        EXPECT_LT(std::hypot(seen.x - kAnchorX, seen.y - kAnchorY), seen.tether + 0.1f);
    }
    // 30 frames a second, a loop of 120 frames. In each: up above its
    // anchor, nearly the whole tether's length, near the end of its float
    // (frame 55 of it), and hanging below it near the end of its drop (frame
    // 110).
    for (int loop : {0, 1})
    {
        SCOPED_TRACE(loop);
        const BuoyFrame& up = g_Buoy.at(loop * 120 + 55);
        const BuoyFrame& down = g_Buoy.at(loop * 120 + 110);
        EXPECT_LT(up.gravity, 0);
        EXPECT_GT(up.y, kAnchorY + 1.2f) << up.y;
        EXPECT_GT(down.gravity, 0);
        EXPECT_LT(down.y, kAnchorY - 0.9f) << down.y;
    }
}

// As the player draws it: the buoy's orange above its anchor while it
// floats, below it once it has dropped.
TEST(SamplePhysics2DBuoyPictureTest, TheBuoyIsUpThenDownAsThePlayerDrawsIt)
{
    PlayerFolder folder("velmo-sample-physics2d-buoy", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
    struct Count
    {
        int above = 0, below = 0;
    };
    // The orange pixels within a unit and a half either side of the anchor,
    // from half a unit to two above it and below it (the view: 10 units
    // high round the origin, 17.78 wide).
    auto orange = [&](int frames)
    {
        Count count;
        const PlayerFrame frame = folder.RunForFrameOnTheSteppedClock(
            {"-scene", "Physics2DSample", "-frames", std::to_string(frames)});
        EXPECT_TRUE(frame.read) << frame.output;
        if (!frame.read)
            return count;
        for (float x = kAnchorX - 1.5f; x <= kAnchorX + 1.5f; x += 0.04f)
            for (float d = 0.5f; d <= 2.0f; d += 0.04f)
                for (const float sign : {1.0f, -1.0f})
                {
                    const std::vector<int> p =
                        frame.At(0.5f + x / 17.78f, 0.5f - (kAnchorY + sign * d) / 10.0f);
                    if (p[0] > 200 && p[1] > 110 && p[1] < 170 && p[2] < 80)
                        ++(sign > 0 ? count.above : count.below);
                }
        return count;
    };
    struct Case
    {
        int frames;
        bool up;
    };
    for (const Case& c : {Case{55, true}, Case{110, false}, Case{175, true}, Case{230, false}})
    {
        SCOPED_TRACE(c.frames);
        const Count count = orange(c.frames);
        EXPECT_GT(c.up ? count.above : count.below, 20)
            << count.above << " above, " << count.below << " below";
        EXPECT_EQ(c.up ? count.below : count.above, 0)
            << count.above << " above, " << count.below << " below";
    }
}
} // namespace
