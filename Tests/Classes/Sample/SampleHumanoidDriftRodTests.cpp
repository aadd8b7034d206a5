// The humanoid sample's "Drift Rod" through the player's own start-up and
// frame: the rod's sway at half its size on a rigidbody (gravity on, not
// kinematic) whose Animator runs with the physics steps; the sway's root
// motion moves the body by its velocity and holds it up against gravity.
#include "Runtime/Animation/Animator.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

namespace
{
struct DriftFrame
{
    Vector3f position;
    Vector3f velocity;
};
std::map<int, DriftFrame> g_Drift;

// In the frame's skinning step, after the physics steps and the Animators.
void RecordTheDriftRod()
{
    RunSkinningForRenderPass();
    std::vector<Object*> objects;
    Object::FindObjectsOfType(Velmo::GameObject::kClassID, &objects);
    for (Object* o : objects)
        if (std::strcmp(o->GetName(), "Drift Rod") == 0)
        {
            auto* rod = static_cast<Velmo::GameObject*>(o);
            DriftFrame seen;
            seen.position = rod->GetTransform()->GetPosition();
            if (Rigidbody* body = rod->QueryComponent<Rigidbody>())
                seen.velocity = body->GetVelocity();
            g_Drift[GetTimeManager()->GetFrameCount()] = seen;
        }
}

double DriftClock()
{
    return PlatformHost::Current()->Now();
}

class SampleHumanoidDriftRodTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        StartOnScene("HumanoidSample");
        Host().UseSteppedClock();
        TimeManager::SetClockOverrideForTesting(&DriftClock);
        ASSERT_NO_FATAL_FAILURE(UseBuiltPlayerData());
        g_Drift.clear();
        GetPlayerServices().runSkinning = &RecordTheDriftRod;
    }
    void TearDown() override
    {
        TimeManager::SetClockOverrideForTesting(nullptr);
        WholePlayerTest::TearDown();
    }
};

// Over three seconds of the one-second sway: the body goes to either side
// of where it stood and back each second, by a velocity that changes sign,
// and neither falls nor climbs.
TEST_F(SampleHumanoidDriftRodTest, TheSwaysRootMotionMovesTheRigidbody)
{
    Host().SetFrameLimit(95);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    ASSERT_GE(g_Drift.size(), 90u) << log.Text();
    float lowest = 10, highest = -10, slowest = 10, fastest = -10;
    for (const auto& [frame, seen] : g_Drift)
    {
        SCOPED_TRACE(frame);
        EXPECT_NEAR(seen.position.y, 0.0f, 0.02f) << "held up against gravity";
        EXPECT_NEAR(seen.position.z, 0.3f, 0.001f);
        lowest = std::min(lowest, seen.position.x);
        highest = std::max(highest, seen.position.x);
        slowest = std::min(slowest, seen.velocity.x);
        fastest = std::max(fastest, seen.velocity.x);
    }
    // The sway's 0.25 to each side at half size, 0.125 sin(2 pi t): at most
    // 0.785 a second.
    EXPECT_NEAR(lowest, 1.875f, 0.01f);
    EXPECT_NEAR(highest, 2.125f, 0.01f);
    EXPECT_NEAR(slowest, -0.785f, 0.05f);
    EXPECT_NEAR(fastest, 0.785f, 0.05f);
}
} // namespace
