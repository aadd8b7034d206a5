// The humanoid sample's bell through the player's own start-up and frame: a
// legacy Animation run with the physics steps, of three clips of different
// wrap modes, which its script rings round: the swing (once, its event a
// strike) until it stops by itself, the settle (clamped for ever) for 20
// frames, the hum (a loop whose event sits at its end) for 45; then the
// swing again from its start, sampled at once. The swing's and the
// settle's curves on its material's colour light and dim it.
#include "Game/Sample/SampleBellRinger.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Meshes/Renderer.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Classes/Sample/SampleModelLookup.h"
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
struct BellFrame
{
    bool swing = false, settle = false, hum = false;
    float angle = 0; // the bell's turn about z
    bool hasColour = false;
    float colour[4] = {};
    int32_t phase = -1, strikes = -1, hums = -1, restarts = -1;
};
std::map<int, BellFrame> g_Bell;

// In the frame's skinning step, after the animation passes.
void RecordTheBell()
{
    RunSkinningForRenderPass();
    Velmo::GameObject* bell = FindLoadedGameObject("Bell");
    Velmo::GameObject* body = FindLoadedGameObject("Bell Body");
    if (bell == nullptr || body == nullptr)
        return;
    BellFrame seen;
    if (Animation* animation = bell->QueryComponent<Animation>())
    {
        seen.swing = animation->IsPlaying("Bell Swing");
        seen.settle = animation->IsPlaying("Bell Settle");
        seen.hum = animation->IsPlaying("Bell Hum");
    }
    const Quaternionf q = bell->GetTransform()->GetLocalRotation();
    seen.angle = 2 * std::atan2(q.z, q.w);
    if (auto* renderer = body->QueryComponent<Renderer>())
        if (Material* material = PPtr<Material>::FromInstanceID(renderer->GetMaterial(0)))
        {
            const ColorRGBAf c = material->GetColor(FastPropertyName::FromString("_Color"));
            seen.colour[0] = c.r;
            seen.colour[1] = c.g;
            seen.colour[2] = c.b;
            seen.colour[3] = c.a;
            seen.hasColour = std::strcmp(material->GetName(), "Bell Material") != 0;
        }
    for (int i = 0; i < bell->GetComponentCount(); ++i)
        if (auto* script = dynamic_cast<::ScriptBehaviour*>(bell->GetComponentAtIndex(i)))
            if (auto* ringer = static_cast<Sample::SampleBellRinger*>(script->GetInstance()))
            {
                seen.phase = ringer->phase;
                seen.strikes = ringer->strikes;
                seen.hums = ringer->hums;
                seen.restarts = ringer->restarts;
            }
    g_Bell[GetTimeManager()->GetFrameCount()] = seen;
}

double BellClock()
{
    return PlatformHost::Current()->Now();
}

class SampleHumanoidBellTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        StartOnScene("HumanoidSample");
        Host().UseSteppedClock();
        TimeManager::SetClockOverrideForTesting(&BellClock);
        ASSERT_NO_FATAL_FAILURE(UseBuiltPlayerData());
        g_Bell.clear();
        GetPlayerServices().runSkinning = &RecordTheBell;
    }
    void TearDown() override
    {
        TimeManager::SetClockOverrideForTesting(nullptr);
        WholePlayerTest::TearDown();
    }
};

TEST_F(SampleHumanoidBellTest, ItsScriptRingsItRoundItsClipsOfEachWrapMode)
{
    Host().SetFrameLimit(260);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(log.Text().find("Exception"), std::string::npos) << log.Text();
    ASSERT_GE(g_Bell.size(), 250u) << log.Text();
    std::vector<int> swingEnds, settleStarts, humStarts, swingStarts;
    float widest = 0;
    const BellFrame* before = nullptr;
    for (const auto& [frame, seen] : g_Bell)
    {
        SCOPED_TRACE(frame);
        EXPECT_LE(int(seen.swing) + int(seen.settle) + int(seen.hum), 1) << "one clip at a time";
        if (seen.swing)
            widest = std::max(widest, std::fabs(seen.angle));
        if (before != nullptr)
        {
            if (before->swing && !seen.swing)
                swingEnds.push_back(frame);
            if (!before->settle && seen.settle)
                settleStarts.push_back(frame);
            if (!before->hum && seen.hum)
                humStarts.push_back(frame);
            if (!before->swing && seen.swing)
                swingStarts.push_back(frame);
        }
        if (seen.settle && before != nullptr && before->settle)
        {
            // Clamped for ever: still playing, dimming to its last pose.
            EXPECT_LE(seen.colour[0], before->colour[0] + 1e-4f);
        }
        before = &seen;
    }
    EXPECT_NEAR(widest, 0.5f, 0.02f) << "the swing's sway either way";
    // The swing (1.2 s) stops by itself; the settle 20 frames; the hum 45.
    ASSERT_GE(swingEnds.size(), 2u);
    ASSERT_GE(settleStarts.size(), 2u);
    ASSERT_GE(humStarts.size(), 2u);
    ASSERT_GE(swingStarts.size(), 2u);
    EXPECT_NEAR(swingEnds[0], 37, 2);
    EXPECT_EQ(humStarts[0] - settleStarts[0], 20);
    EXPECT_EQ(swingStarts[0] - humStarts[0], 45);
    EXPECT_NEAR(swingEnds[1] - swingStarts[0], 36, 2) << "the whole swing again, from its start";
    const BellFrame& last = g_Bell.rbegin()->second;
    EXPECT_EQ(last.strikes, 1 + last.restarts) << "one strike a swing";
    EXPECT_GE(last.restarts, 2);
    // The hum's event at the end of its 0.5 s loop: one a loop, three in
    // its 45 frames.
    EXPECT_GE(last.hums, 3 * last.restarts);
    EXPECT_LE(last.hums, 3 * last.restarts + (last.phase == 2 ? 3 : 0));
    // The swing lights the body to its bright colour; the settle dims it.
    const BellFrame& lit = g_Bell[swingEnds[0] - 1];
    ASSERT_TRUE(lit.hasColour) << "the renderer's own copy of the material";
    EXPECT_NEAR(lit.colour[0], 1.0f, 0.01f);
    EXPECT_NEAR(lit.colour[1], 0.9f, 0.01f);
    EXPECT_NEAR(lit.colour[2], 0.45f, 0.01f);
    const BellFrame& dim = g_Bell[humStarts[0] - 1];
    EXPECT_NEAR(dim.colour[0], 0.7f, 0.01f);
    EXPECT_NEAR(dim.colour[1], 0.5f, 0.01f);
    EXPECT_NEAR(dim.colour[2], 0.15f, 0.01f);
}
} // namespace
