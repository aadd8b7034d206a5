// Scripted IK on the humanoid sample through the player's own start-up and
// frame: a script on the short model hears "OnAnimatorIK" for its
// controller's one IK layer every frame, and sets a left-hand goal and a
// look-at target there; the pose written that frame has the hand on the
// goal and the head turned towards the target. The sample's own script,
// Sample.SampleHandReach on the tall model, holds its right hand on the
// ball through Animator.SetIKPosition in every OnAnimatorIK.
#include "Game/Sample/SampleHandReach.h"
#include "Managed/VelmoEngine/Animator.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Platform/Host/PlatformHost.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Kinetra/ClipConstant.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Tests/Classes/Sample/SampleModelLookup.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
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

// ---------------------------------------------------------------- the sample's own reach

// The tall model's right hand, its left hand (no goal) and the ball, every
// frame; the reach script is turned off at g_ReachOffFrame (0: never).
std::map<int, Vector3f> g_RightHand, g_LeftHand;
Vector3f g_Ball(0, 0, 0);
int g_ReachOffFrame = 0;
int32_t g_Reaches = -1, g_ReachesWhenOff = -1;

::ScriptBehaviour* ReachScriptOf(Velmo::GameObject& model)
{
    for (int i = 0; i < model.GetComponentCount(); ++i)
        if (auto* script = dynamic_cast<::ScriptBehaviour*>(model.GetComponentAtIndex(i)))
            if (script->GetScriptClassName() == "SampleHandReach")
                return script;
    return nullptr;
}

void WatchTheTallModel()
{
    RunSkinningForRenderPass();
    ++g_IKFrame;
    Velmo::GameObject* model = FindInModel("Tall", "Tall");
    Velmo::GameObject* ball = FindInModel("Ball", "Ball");
    if (model == nullptr || ball == nullptr)
        return;
    g_Ball = ball->GetTransform()->GetPosition();
    if (Velmo::GameObject* hand = FindInModel("Tall", "RightHand"))
        g_RightHand[g_IKFrame] = hand->GetTransform()->GetPosition();
    if (Velmo::GameObject* hand = FindInModel("Tall", "LeftHand"))
        g_LeftHand[g_IKFrame] = hand->GetTransform()->GetPosition();
    ::ScriptBehaviour* script = ReachScriptOf(*model);
    if (script == nullptr)
        return;
    auto* reach = static_cast<Sample::SampleHandReach*>(script->GetInstance());
    if (reach == nullptr)
        return;
    g_Reaches = reach->reaches;
    if (g_IKFrame == g_ReachOffFrame)
    {
        script->SetEnabled(false);
        g_ReachesWhenOff = reach->reaches;
    }
}

class SampleHandReachTest : public SampleHumanoidIKTest
{
protected:
    void SetUp() override
    {
        SampleHumanoidIKTest::SetUp();
        g_RightHand.clear();
        g_LeftHand.clear();
        g_Ball = Vector3f(0, 0, 0);
        g_ReachOffFrame = 0;
        g_Reaches = g_ReachesWhenOff = -1;
        GetPlayerServices().runSkinning = &WatchTheTallModel;
    }

    // Sixty frames with the reach script turned off at frame reachOff (0:
    // never): the right hand is on the ball every frame before, the free
    // left hand swings with the walk.
    void RunAndCheckTheHold(int reachOff)
    {
        g_ReachOffFrame = reachOff;
        Host().SetFrameLimit(60);
        LogCapture log;
        ASSERT_EQ(RunPlayer(), 0) << log.Text();
        EXPECT_EQ(log.Text().find("Exception"), std::string::npos) << log.Text();
        ASSERT_TRUE(g_RightHand.count(59) && g_LeftHand.count(5) && g_LeftHand.count(20)) << log.Text();
        EXPECT_GT(Magnitude(g_LeftHand[5] - g_LeftHand[20]), 0.05f);
        const int heldUntil = reachOff != 0 ? reachOff - 1 : 59;
        for (int frame = 3; frame <= heldUntil; ++frame)
        {
            SCOPED_TRACE(frame);
            // On the ball, well inside its radius of 0.05 (the solve puts the
            // hand on the goal; the twist the arm hands down after it moves
            // the hand a little).
            EXPECT_LT(Magnitude(g_RightHand[frame] - g_Ball), 0.025f)
                << "(" << g_RightHand[frame].x << ", " << g_RightHand[frame].y << ", " << g_RightHand[frame].z
                << ")";
        }
    }
};

TEST_F(SampleHandReachTest, TheTallModelHoldsTheBallInItsRightHandWhileItWalks)
{
    RunAndCheckTheHold(0);
    EXPECT_GE(g_Reaches, 55) << "once an IK pass";
}

// Each goal lasts one IK pass: once the script stops setting it, the hand
// swings with the walk again.
TEST_F(SampleHandReachTest, TheHandLetsGoOfTheBallWhenTheScriptIsTurnedOff)
{
    RunAndCheckTheHold(30);
    float farthest = 0;
    for (int frame = 31; frame <= 59; ++frame)
        farthest = std::max(farthest, Magnitude(g_RightHand[frame] - g_Ball));
    EXPECT_GT(farthest, 0.1f);
    EXPECT_GT(g_ReachesWhenOff, 25);
    EXPECT_EQ(g_Reaches, g_ReachesWhenOff) << "a disabled script hears no OnAnimatorIK";
}

// Animator.SetIKPosition and SetIKPositionWeight called by a script of the
// level (from the frame's skinning step, with the managed wrappers): bad
// goals and values throw ArgumentException naming them; on the generic
// "Rod", which has no human pose, a good request does nothing; a destroyed
// Animator throws NullReferenceException.
std::string g_Raised;
bool g_ApiCalled = false;

std::string Raised(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const nabrix::ManagedException& e)
    {
        auto* exception = static_cast<System::Exception*>(e.Get());
        std::vector<char> message;
        nabrix::StringToUtf8(exception->get_Message(), message);
        return std::string(exception->klass->name) + ": " + message.data();
    }
    return "";
}

struct ApiCase
{
    const char* what;
    const char* model;
    int32_t goal;
    VelmoEngine::Vector3 position;
    float weight;
    const char* raised;
};
std::vector<ApiCase> g_ApiCases;
std::vector<std::string> g_ApiRaised;

void CallTheApiOnce()
{
    RunSkinningForRenderPass();
    if (g_ApiCalled || ++g_IKFrame < 5)
        return;
    g_ApiCalled = true;
    for (const ApiCase& c : g_ApiCases)
    {
        Velmo::GameObject* model = FindInModel(c.model, c.model);
        Animator* native = model != nullptr ? model->QueryComponent<Animator>() : nullptr;
        if (native == nullptr)
        {
            g_ApiRaised.push_back("no Animator");
            continue;
        }
        auto* animator = reinterpret_cast<VelmoEngine::Animator*>(GetOrCreateScriptingWrapper(native));
        const auto goal = VelmoEngine::AvatarIKGoal(c.goal);
        std::string raised = Raised([&] { animator->SetIKPosition(goal, c.position); });
        if (raised.empty())
            raised = Raised([&] { animator->SetIKPositionWeight(goal, c.weight); });
        g_ApiRaised.push_back(raised);
    }
    // A destroyed Animator.
    Velmo::GameObject* tall = FindInModel("Tall", "Tall");
    Animator* native = tall != nullptr ? tall->QueryComponent<Animator>() : nullptr;
    if (native == nullptr)
        return;
    auto* animator = reinterpret_cast<VelmoEngine::Animator*>(GetOrCreateScriptingWrapper(native));
    DestroyObjectWithChecks(native);
    g_Raised = Raised([&] { animator->SetIKPositionWeight(VelmoEngine::AvatarIKGoal::LeftHand, 1); });
}

TEST_F(SampleHumanoidIKTest, SetIKPositionRefusesBadGoalsAndValuesAndLeavesAnimatorsWithoutAHumanPose)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    g_ApiCases = {
        {"a good request", "Tall", 3, {1.4f, 1.48f, -0.22f}, 1, ""},
        {"a weight above 1", "Tall", 2, {1.2f, 1.2f, 0.2f}, 2.5f, ""},
        {"goal -1",
         "Tall",
         -1,
         {0, 1, 0},
         1,
         "ArgumentException: -1 is not an AvatarIKGoal (0 to 3: LeftFoot, RightFoot, LeftHand, RightHand)"},
        {"goal 4",
         "Tall",
         4,
         {0, 1, 0},
         1,
         "ArgumentException: 4 is not an AvatarIKGoal (0 to 3: LeftFoot, RightFoot, LeftHand, RightHand)"},
        {"a position not a number",
         "Tall",
         3,
         {nan, 1, 0},
         1,
         "ArgumentException: The IK goal position (nan, 1, 0) is not finite"},
        {"an infinite position",
         "Tall",
         0,
         {0, 0, -inf},
         1,
         "ArgumentException: The IK goal position (0, 0, -inf) is not finite"},
        {"a weight not a number",
         "Tall",
         1,
         {1, 0, 0},
         nan,
         "ArgumentException: The IK goal weight is not a number"},
        {"the generic Rod", "Rod", 3, {0, 1, 0}, 1, ""},
        {"the generic Rod, goal 9",
         "Rod",
         9,
         {0, 1, 0},
         1,
         "ArgumentException: 9 is not an AvatarIKGoal (0 to 3: LeftFoot, RightFoot, LeftHand, RightHand)"},
    };
    g_ApiRaised.clear();
    g_ApiCalled = false;
    g_Raised = "<not called>";
    GetPlayerServices().runSkinning = &CallTheApiOnce;
    Host().SetFrameLimit(10);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    ASSERT_EQ(g_ApiRaised.size(), g_ApiCases.size()) << log.Text();
    for (size_t i = 0; i < g_ApiCases.size(); ++i)
        EXPECT_EQ(g_ApiRaised[i], g_ApiCases[i].raised) << g_ApiCases[i].what;
    EXPECT_EQ(g_Raised, "NullReferenceException: ") << "a destroyed Animator";
}
} // namespace
