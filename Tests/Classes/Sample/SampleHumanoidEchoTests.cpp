// The humanoid sample's small walker "Echo" through the player's own
// start-up and frame: an Animator on the short model's avatar at half its
// size, played through an override controller that swaps the walk for a
// loop-blended copy, animating only once its boxes are seen. Its script
// sets an integer, a bool and a trigger: the integer crosses the first
// layer between the walk and the same walk mirrored, the trigger starts a
// nod on the second layer, additive over the spine and chest and stored as
// streamed curves (its rest as constant ones), which also bobs and tilts
// the head box through generic curves; a layer synced to the first waves
// its left arm in the unmirrored walk. At frame 150 the script destroys its
// right forearm, and it walks on without it.
#include "Game/Sample/SampleEchoPacer.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Kinetra/AvatarRecords.h"
#include "Runtime/Kinetra/StateMachine.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Tests/Classes/PlayerFrameRun.h"
#include "Tests/Classes/Sample/SampleModelLookup.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
struct EchoFrame
{
    bool visible = false;
    int32_t gaitValue = -1;       // the controller's "Gait"
    int32_t gait = -1, nods = -1; // the script's
    uint32_t walkState = 99, leanState = 99, leanTransition = 0;
    bool walkInTransition = true, leanInTransition = true;
    float walkTime = 0; // the first layer's state's normalized time
    float leftThigh = 0, rightThigh = 0, spine = 0, chest = 0, headTilt = 0, leftArm = 0;
    Vector3f headBox;
    // The right arm's parts, there or not.
    bool rightUpperArm = false, rightForearm = false, rightHand = false, rightForearmBox = false;
};
std::map<int, EchoFrame> g_Echo;
std::string g_EchoController;
std::vector<std::string> g_EchoClips;

float EchoAngleZ(Velmo::GameObject* bone)
{
    const Quaternionf q = bone->GetTransform()->GetLocalRotation();
    return 2 * std::atan2(q.z, q.w);
}

// In the frame's skinning step, after the Animators' passes.
void RecordTheEcho()
{
    RunSkinningForRenderPass();
    const int frame = GetTimeManager()->GetFrameCount();
    Velmo::GameObject* echo = FindInModel("Echo", "Echo");
    Velmo::GameObject* leftThigh = FindInModel("Echo", "LeftUpperLeg");
    Velmo::GameObject* rightThigh = FindInModel("Echo", "RightUpperLeg");
    Velmo::GameObject* spine = FindInModel("Echo", "Spine");
    Velmo::GameObject* chest = FindInModel("Echo", "Chest");
    Velmo::GameObject* headBox = FindInModel("Echo", "Head Box");
    Velmo::GameObject* leftArm = FindInModel("Echo", "LeftUpperArm");
    if (!echo || !leftThigh || !rightThigh || !spine || !chest || !headBox || !leftArm)
        return;
    Animator* animator = echo->QueryComponent<Animator>();
    if (animator == nullptr)
        return;
    EchoFrame seen;
    seen.visible = animator->IsVisible();
    seen.leftThigh = EchoAngleZ(leftThigh);
    seen.rightThigh = EchoAngleZ(rightThigh);
    seen.spine = EchoAngleZ(spine);
    seen.chest = EchoAngleZ(chest);
    seen.headTilt = EchoAngleZ(headBox);
    seen.leftArm = EchoAngleZ(leftArm);
    seen.headBox = headBox->GetTransform()->GetLocalPosition();
    seen.rightUpperArm = FindInModel("Echo", "RightUpperArm") != nullptr;
    seen.rightForearm = FindInModel("Echo", "RightLowerArm") != nullptr;
    seen.rightHand = FindInModel("Echo", "RightHand") != nullptr;
    seen.rightForearmBox = FindInModel("Echo", "RightLowerArm To RightHand Box") != nullptr;
    if (kinetra::AvatarMemory* memory = animator->GetAvatarMemory())
        if (kinetra::ControllerMemory* controller = memory->m_ControllerMemory)
        {
            if (controller->m_Values != nullptr && controller->m_Values->m_IntValues.size() > 0)
                seen.gaitValue = controller->m_Values->m_IntValues[0];
            if (controller->m_StateMachineCount >= 2)
            {
                const kinetra::StateMachineMemory& walk = *controller->m_StateMachineMemory[0];
                const kinetra::StateMachineMemory& lean = *controller->m_StateMachineMemory[1];
                seen.walkState = walk.m_CurrentStateIndex;
                seen.walkInTransition = walk.m_InTransition;
                seen.walkTime = walk.m_CurrentStatePreviousTime;
                seen.leanState = lean.m_CurrentStateIndex;
                seen.leanInTransition = lean.m_InTransition;
                seen.leanTransition = lean.m_TransitionId;
            }
        }
    for (int i = 0; i < echo->GetComponentCount(); ++i)
        if (auto* script = dynamic_cast<::ScriptBehaviour*>(echo->GetComponentAtIndex(i)))
            if (auto* pacer = static_cast<Sample::SampleEchoPacer*>(script->GetInstance()))
            {
                seen.gait = pacer->gait;
                seen.nods = pacer->nods;
            }
    if (g_EchoController.empty())
        if (RuntimeAnimatorController* controller = animator->GetRuntimeAnimatorController())
        {
            g_EchoController = controller->GetClassName() + " " + controller->GetName();
            for (InstanceID id : controller->GetAnimationClipIDs())
                if (AnimationClip* clip = PPtr<AnimationClip>::FromInstanceID(id))
                    g_EchoClips.push_back(clip->GetName());
        }
    g_Echo[frame] = seen;
}

double EchoClock()
{
    return PlatformHost::Current()->Now();
}

class SampleHumanoidEchoTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        StartOnScene("HumanoidSample");
        Host().UseSteppedClock();
        TimeManager::SetClockOverrideForTesting(&EchoClock);
        ASSERT_NO_FATAL_FAILURE(UseBuiltPlayerData());
        g_Echo.clear();
        g_EchoController.clear();
        g_EchoClips.clear();
        GetPlayerServices().runSkinning = &RecordTheEcho;
    }
    void TearDown() override
    {
        TimeManager::SetClockOverrideForTesting(nullptr);
        WholePlayerTest::TearDown();
    }
};

// The script's integer turns every 45 frames; the first layer crosses to
// "Walk Mirrored" (its bool "Striding" set too) and back in a quarter of a
// second. The mirrored walk is the walk with left and right swapped: at the
// same normalized time its left thigh swings as the walk's right one does.
// A third layer, synced to the first, waves the left arm in "Walk" alone
// ("Walk Mirrored" has no motion there), fading in and out as it crosses.
TEST_F(SampleHumanoidEchoTest, ItsScriptsIntegerCrossesItBetweenTheWalkAndTheWalkMirrored)
{
    Host().SetFrameLimit(200);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    ASSERT_GE(g_Echo.size(), 190u) << log.Text();
    EXPECT_EQ(g_EchoController, "AnimatorOverrideController Echo Override");
    EXPECT_EQ(g_EchoClips, (std::vector<std::string>{"Walk Looped", "Echo Nod", "Echo Rest", "Wave"}))
        << "the override's clip in place of the walk";
    int lastChange = 0, lastGait = 0, walked = 0, mirrored = 0, armFading = 0;
    double walkSwing = 0, mirroredSwing = 0;
    for (const auto& [frame, seen] : g_Echo)
    {
        SCOPED_TRACE(frame);
        if (frame >= 3)
        {
            EXPECT_TRUE(seen.visible) << "its boxes are seen";
        }
        EXPECT_EQ(seen.gait, (frame / 45) % 2);
        if (seen.gait != lastGait)
        {
            lastGait = seen.gait;
            lastChange = frame;
        }
        if (lastChange > 0 && frame - lastChange < 12 && seen.leftArm > 0.8f && seen.leftArm < 1.8f)
            ++armFading;
        if (frame - lastChange < 12 || frame < 5)
            continue;
        // The synced layer's wave: in "Walk" only.
        if (seen.gait == 0)
        {
            EXPECT_NEAR(seen.leftArm, 2.0f, 0.05f) << "waving";
        }
        else
        {
            EXPECT_LT(std::fabs(seen.leftArm), 0.6f) << "the mirrored walk's swing";
        }
        EXPECT_EQ(seen.gaitValue, seen.gait) << "the controller holds what the script set";
        EXPECT_EQ(seen.walkState, uint32_t(seen.gait));
        EXPECT_FALSE(seen.walkInTransition);
        // The walk's left thigh is 0.45 sin(2 pi t); mirrored, -0.45 sin.
        const float swing = std::sin(2 * 3.14159265f * seen.walkTime);
        EXPECT_NEAR(seen.leftThigh, -seen.rightThigh, 0.2f) << "the legs swing against each other";
        (seen.gait == 0 ? walkSwing : mirroredSwing) += seen.leftThigh * swing;
        ++(seen.gait == 0 ? walked : mirrored);
    }
    ASSERT_GT(walked, 40);
    ASSERT_GT(mirrored, 40);
    EXPECT_GT(walkSwing / walked, 0.1) << "the walk's left thigh in step with the clip";
    EXPECT_LT(mirroredSwing / mirrored, -0.1) << "mirrored: the clip's right thigh on the left";
    EXPECT_GE(armFading, 4) << "the synced layer fades with each of the four crossings";
}

// The trigger every 60 frames takes the additive layer from its constant
// rest to the streamed nod (a transition from any state), which it leaves
// at its exit time: while it
// nods the spine and chest bend over the walk (which holds them straight)
// and the head box bobs up and tilts; at rest they are as the walk has them.
TEST_F(SampleHumanoidEchoTest, ItsScriptsTriggerNodsItOnAnAdditiveLayerOfStreamedCurves)
{
    Host().SetFrameLimit(150);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    ASSERT_GE(g_Echo.size(), 140u) << log.Text();
    float restSpine = 0, restBob = 0, nodSpine = 0, nodChest = 0, nodBob = -1, nodTilt = 0;
    int nodFrames = 0, fromAnyState = 0;
    for (const auto& [frame, seen] : g_Echo)
    {
        SCOPED_TRACE(frame);
        EXPECT_EQ(seen.nods, frame / 60);
        const bool nodding = (frame > 62 && frame < 85) || (frame > 122 && frame < 145);
        const bool resting = (frame > 5 && frame < 58) || (frame > 95 && frame < 118);
        if (seen.leanInTransition && seen.leanState == 0)
        {
            EXPECT_EQ(seen.leanTransition, kinetra::kAnyStateTransitionBase) << "into the nod from any state";
            ++fromAnyState;
        }
        if (nodding)
        {
            EXPECT_EQ(seen.leanState, 1u) << "nodding";
            nodSpine = std::max(nodSpine, std::fabs(seen.spine));
            nodChest = std::max(nodChest, std::fabs(seen.chest));
            nodBob = std::max(nodBob, seen.headBox.y);
            nodTilt = std::max(nodTilt, std::fabs(seen.headTilt));
            ++nodFrames;
        }
        if (resting)
        {
            EXPECT_EQ(seen.leanState, 0u) << "at rest";
            EXPECT_FALSE(seen.leanInTransition);
            restSpine = std::max(restSpine, std::fabs(seen.spine));
            restBob = std::max(restBob, std::fabs(seen.headBox.y - 0.12f));
        }
    }
    EXPECT_GT(nodFrames, 40);
    EXPECT_GE(fromAnyState, 2) << "each nod's start crosses from the rest";
    EXPECT_LT(restSpine, 0.02f);
    EXPECT_LT(restBob, 0.005f);
    // The nod's peaks: the spine 0.35, the chest 0.25, the box 0.05 up and
    // turned 0.5.
    EXPECT_NEAR(nodSpine, 0.35f, 0.04f);
    EXPECT_NEAR(nodChest, 0.25f, 0.04f);
    EXPECT_NEAR(nodBob, 0.17f, 0.01f);
    EXPECT_NEAR(nodTilt, 0.5f, 0.05f);
}
// At frame 150 its script destroys its right forearm, the bone with its
// hand and their boxes: the Animator lets go of the destroyed bones and the
// renderers it watched for its culling, and walks on with the rest, still
// seen through its other boxes.
TEST_F(SampleHumanoidEchoTest, ItWalksOnAfterItsScriptDestroysItsRightForearm)
{
    Host().SetFrameLimit(200);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception")) << log.Text();
    ASSERT_TRUE(g_Echo.count(149) && g_Echo.count(152) && g_Echo.count(199)) << log.Text();
    struct Moment
    {
        int frame;
        bool armWhole;
    };
    for (const Moment moment : {Moment{100, true}, Moment{149, true}, Moment{152, false}, Moment{199, false}})
    {
        SCOPED_TRACE(moment.frame);
        const EchoFrame& seen = g_Echo[moment.frame];
        EXPECT_TRUE(seen.rightUpperArm);
        EXPECT_EQ(seen.rightForearm, moment.armWhole);
        EXPECT_EQ(seen.rightHand, moment.armWhole);
        EXPECT_EQ(seen.rightForearmBox, moment.armWhole);
        EXPECT_TRUE(seen.visible);
    }
    // Still walking: its thighs swing after the loss as before it.
    float before = 0, after = 0;
    for (int frame = 110; frame < 150; ++frame)
        before = std::max(before, std::fabs(g_Echo[frame].leftThigh - g_Echo[110].leftThigh));
    for (int frame = 160; frame < 200; ++frame)
        after = std::max(after, std::fabs(g_Echo[frame].leftThigh - g_Echo[160].leftThigh));
    EXPECT_GT(before, 0.2f);
    EXPECT_GT(after, 0.2f);
}
} // namespace
