// Scripted IK on the humanoid sample through the player's own start-up and
// frame: a script on the short model hears "OnAnimatorIK" for its
// controller's one IK layer every frame, and sets a left-hand goal and a
// look-at target there; the pose written that frame has the hand on the
// goal and the head turned towards the target.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Platform/Host/PlatformHost.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Kinetra/ClipConstant.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{
// The left hand's goal and the look-at target, in the space of the pose
// the IK solves: the body placed where the Animator is, so the world's for
// these models. The short model stands at x -1.1, its left shoulder at
// about (-1.09, 1.5, 0.18), its arm 0.57 long: the goal is within reach.
const Vector3f kHandGoal(-0.8f, 1.2f, 0.18f);
const Vector3f kLookAt(-1.1f, 1.6f, 5);

Animator* g_IKAnimator = nullptr;
std::vector<int> g_IKLayers; // one entry per call
int g_IKFrame = 0;
std::map<int, Vector3f> g_IKHand;
std::map<int, Quaternionf> g_IKHead;
std::string g_IKAttachError;
} // namespace

namespace HumanoidIKTest
{
struct Reacher : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Reacher);

    void OnAnimatorIK(int32_t layer)
    {
        g_IKLayers.push_back(layer);
        kinetra::HumanPose* pose = g_IKAnimator != nullptr ? g_IKAnimator->GetIKHumanPose() : nullptr;
        if (pose == nullptr)
            return;
        kinetra::HumanGoal& hand = pose->m_GoalArray[2];
        hand.m_X.t = {kHandGoal.x, kHandGoal.y, kHandGoal.z, 0};
        hand.m_WeightT = 1;
        pose->m_LookAtPosition = {kLookAt.x, kLookAt.y, kLookAt.z, 0};
        pose->m_LookAtWeight = {1, 0, 1, 0};
    }
};
} // namespace HumanoidIKTest

NABRIX_DEFINE_CLASS(HumanoidIKTest::Reacher, VelmoEngine::ScriptBehaviour, "HumanoidIKTest", "", "Reacher")
{
    b.Method<&HumanoidIKTest::Reacher::OnAnimatorIK>("OnAnimatorIK", nabrix::kMethodAttrPrivate);
}

namespace
{
Velmo::GameObject* FindInModel(const char* model, const char* name)
{
    std::vector<Object*> objects;
    Object::FindObjectsOfType(Velmo::GameObject::kClassID, &objects);
    for (Object* o : objects)
    {
        auto* go = static_cast<Velmo::GameObject*>(o);
        if (std::strcmp(go->GetName(), name) != 0)
            continue;
        Transform* root = go->GetTransform();
        while (root->GetParent() != nullptr)
            root = root->GetParent();
        if (std::strcmp(root->GetGameObject().GetName(), model) == 0)
            return go;
    }
    return nullptr;
}

// In the frame's skinning step, after the Animators' passes: the script
// joins the short model at frame 10; the hand and head are recorded every
// frame.
void WatchTheShortModel()
{
    RunSkinningForRenderPass();
    ++g_IKFrame;
    Velmo::GameObject* model = FindInModel("Short", "Short");
    if (model == nullptr)
        return;
    if (g_IKFrame == 10)
    {
        g_IKAnimator = model->QueryComponent<Animator>();
        std::string error;
        AddComponent(*model, kClassIDScriptBehaviour, HumanoidIKTest::Reacher::StaticClass(), &error);
        g_IKAttachError += error;
    }
    if (Velmo::GameObject* hand = FindInModel("Short", "LeftHand"))
        g_IKHand[g_IKFrame] = hand->GetTransform()->GetPosition();
    if (Velmo::GameObject* head = FindInModel("Short", "Head"))
        g_IKHead[g_IKFrame] = head->GetTransform()->GetRotation();
}

double HumanoidIKClock()
{
    return PlatformHost::Current()->Now();
}

class SampleHumanoidIKTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        StartOnScene("HumanoidSample");
        Host().UseSteppedClock();
        TimeManager::SetClockOverrideForTesting(&HumanoidIKClock);
        ASSERT_NO_FATAL_FAILURE(UseBuiltPlayerData());
        g_IKAnimator = nullptr;
        g_IKLayers.clear();
        g_IKFrame = 0;
        g_IKHand.clear();
        g_IKHead.clear();
        g_IKAttachError.clear();
        GetPlayerServices().runSkinning = &WatchTheShortModel;
    }
    void TearDown() override
    {
        TimeManager::SetClockOverrideForTesting(nullptr);
        g_IKAnimator = nullptr;
        WholePlayerTest::TearDown();
    }
};

TEST_F(SampleHumanoidIKTest, AScriptsHandGoalAndLookAtShapeTheFramesPose)
{
    Host().SetFrameLimit(20);
    LogCapture log;
    EXPECT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(g_IKAttachError, "");
    ASSERT_NE(g_IKAnimator, nullptr);
    // Once a frame from the frame after the script joined: layer 0, the
    // controller's only one, has its IK pass.
    ASSERT_GE(g_IKLayers.size(), 8u) << log.Text();
    for (int layer : g_IKLayers)
        EXPECT_EQ(layer, 0);
    ASSERT_TRUE(g_IKHand.count(9) && g_IKHand.count(18));
    const Vector3f goal = kHandGoal;
    const Vector3f before = g_IKHand[9], after = g_IKHand[18];
    EXPECT_GT(Magnitude(before - goal), 0.1f) << "the walk alone keeps the hand elsewhere";
    EXPECT_LT(Magnitude(after - goal), 0.02f) << "(" << after.x << ", " << after.y << ", " << after.z << ")";
    // The head turned towards the target, out at +z.
    const Quaternionf a = g_IKHead[9], b = g_IKHead[18];
    const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    EXPECT_LT(dot, std::cos(10.0f * 3.1415927f / 180 / 2)) << "a turn of more than 10 degrees";
}
} // namespace
