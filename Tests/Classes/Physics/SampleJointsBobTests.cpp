// The joints sample's "Bob" through the player's own start-up and frame: a
// small box, free only up and down and continuous (its collision detection
// mode 1), hanging from a point in the world on a SpringJoint, whose legacy
// Animation loops "Bob Reel" over the joint's spring (15 to 60 and back in
// three seconds) and the body's drag (0.5 to 3 and back). Each value the
// clip writes reaches the running kit joint and actor: the stiffer spring
// hauls the box up towards its anchor, the softer one lets it sag again.
#include "Platform/Host/PlatformHost.h"
#include "Platform/PhysX/NxJoint.h"
#include "Platform/PhysX/NxPhysics.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/Joint.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Classes/PlayerFrameRun.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
struct BobFrame
{
    float y = 0;
    float spring = 0, kitSpring = -1; // the component's and the running joint's
    float drag = 0, kitDrag = -1;     // the component's and the running actor's
    bool continuous = false;          // the box's shape carries a swept skeleton
};
std::map<int, BobFrame> g_Bob;

Velmo::GameObject* FindBob()
{
    std::vector<Object*> all;
    Object::FindObjectsOfType(Velmo::GameObject::kClassID, &all);
    for (Object* o : all)
        if (std::string(static_cast<Velmo::GameObject*>(o)->GetName()) == "Bob")
            return static_cast<Velmo::GameObject*>(o);
    return nullptr;
}

void WatchTheBob()
{
    RunSkinningForRenderPass();
    Velmo::GameObject* bob = FindBob();
    if (bob == nullptr)
        return;
    BobFrame seen;
    seen.y = bob->GetTransform()->GetPosition().y;
    if (auto* joint = bob->QueryComponent<SpringJoint>())
    {
        seen.spring = joint->m_Spring;
        NxDistanceJointDesc desc;
        if (joint->GetKitJoint() != nullptr && joint->GetKitJoint()->saveToDesc(desc))
            seen.kitSpring = desc.spring.spring;
    }
    if (auto* body = bob->QueryComponent<Rigidbody>())
    {
        seen.drag = body->GetDrag();
        if (NxActor* actor = body->GetActor())
        {
            seen.kitDrag = actor->getLinearDamping();
            for (NxU32 i = 0; i < actor->getNbShapes(); ++i)
                seen.continuous |= actor->getShapes()[i]->getCCDSkeleton() != nullptr;
        }
    }
    g_Bob[GetTimeManager()->GetFrameCount()] = seen;
}

double BobClock()
{
    return PlatformHost::Current()->Now();
}

class SampleJointsBobTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        StartOnScene("JointsSample");
        Host().UseSteppedClock();
        TimeManager::SetClockOverrideForTesting(&BobClock);
        ASSERT_NO_FATAL_FAILURE(UseBuiltPlayerData());
        g_Bob.clear();
        GetPlayerServices().runSkinning = &WatchTheBob;
    }
    void TearDown() override
    {
        TimeManager::SetClockOverrideForTesting(nullptr);
        WholePlayerTest::TearDown();
    }
};

TEST_F(SampleJointsBobTest, ItsClipStiffensAndSoftensTheSpringItHangsOn)
{
    Host().SetFrameLimit(200);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(log.Text().find("NxScene::createJoint"), std::string::npos) << log.Text();
    ASSERT_GE(g_Bob.size(), 190u) << log.Text();
    for (const auto& [frame, seen] : g_Bob)
    {
        SCOPED_TRACE(frame);
        EXPECT_NEAR(seen.kitSpring, seen.spring, 1e-4f) << "the running joint has the component's spring";
        EXPECT_NEAR(seen.kitDrag, seen.drag, 1e-4f) << "the running actor has the component's drag";
        EXPECT_TRUE(seen.continuous) << "made again continuous each time its settings are applied";
        EXPECT_GE(seen.spring, 15 - 1e-3f);
        EXPECT_LE(seen.spring, 60 + 1e-3f);
    }
    // 30 frames a second, a loop of 90: stiffest half way (frame 45), softest
    // at its ends. Hauled up while stiff, sagging while soft.
    EXPECT_NEAR(g_Bob.at(46).spring, 60, 0.5f);
    EXPECT_NEAR(g_Bob.at(91).spring, 15, 0.5f);
    EXPECT_GT(g_Bob.at(60).y, g_Bob.at(100).y + 0.05f) << g_Bob.at(60).y << " " << g_Bob.at(100).y;
    EXPECT_GT(g_Bob.at(150).y, g_Bob.at(190).y + 0.05f) << g_Bob.at(150).y << " " << g_Bob.at(190).y;
}
} // namespace
