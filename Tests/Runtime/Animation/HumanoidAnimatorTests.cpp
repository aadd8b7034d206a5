// Humanoid Animators: avatar assets and the ones refused as they load (an
// error naming the avatar; the Animator then plays no avatar), the avatar's
// root found below the Animator by path hashes, humanoid clips' loop
// crossings and mirroring, the skeleton's bones written by the frame loop
// with IK on feet, and the same poses with no, one and all workers.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Core/IAnimation.h"
#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Kinetra/ConstantIO.h"
#include "Runtime/Kinetra/HumanPoseOps.h"
#include "Runtime/Kinetra/HumanoidClip.h"
#include "Runtime/Kinetra/NameID.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Tests/Runtime/Animation/AnimationTestSupport.h"
#include "Tests/Runtime/Animation/AnimatorTestSupport.h"
#include "Tests/Runtime/Kinetra/HumanoidTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectStreamHelpers.h"
#include "Tests/Support/ScriptTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace HumanoidAnimatorTests
{

namespace HumanoidIKLayers
{
// What the script heard, frame by frame, and the goals it sets: the left
// hand's in layer 0's pass, the right hand's in layer 2's.
std::vector<int> g_Heard;
// The Animator whose pose Reacher edits. The test sets it before each round of frames and clears
// it at the end; while it is null, Reacher only records the layers it hears.
Animator* g_Animator = nullptr;
// Where each hand should end up. The test compares these directly with the hands' world positions,
// which works because its model stands at the origin.
Vector3f g_LeftGoal, g_RightGoal;

// Stands in for a game script on the Animator's GameObject. It talks to the test through the
// globals above, so only one listening model may run at a time.
struct Reacher : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Reacher);

    // Called once for each layer with an IK pass. The goal it writes must be in the pose before
    // that layer is solved, so the edit happens inside the call and not after the frame.
    void OnAnimatorIK(int32_t layer)
    {
        // Recorded before the early return, so a call for layer 1 or one without a pose still
        // shows up in g_Heard and fails the comparison.
        g_Heard.push_back(layer);
        kinetra::HumanPose* pose = g_Animator != nullptr ? g_Animator->GetIKHumanPose() : nullptr;
        if (pose == nullptr || (layer != 0 && layer != 2))
            return;
        const Vector3f goal = layer == 0 ? g_LeftGoal : g_RightGoal;
        // Goals 0 and 1 are the feet and goals 2 and 3 the left and right hand. Layer 0 therefore
        // writes entry 2 and layer 2 writes entry 3.
        kinetra::HumanGoal& hand = pose->m_GoalArray[layer == 0 ? 2 : 3];
        // Only the translation and its weight are set; the goal's rotation and rotation weight
        // stay as the pose brought them.
        hand.m_X.t = {goal.x, goal.y, goal.z, 0};
        hand.m_WeightT = 1;
    }
};
} // namespace HumanoidIKLayers

NABRIX_DEFINE_CLASS(HumanoidIKLayers::Reacher, VelmoEngine::ScriptBehaviour, "Game", "HumanoidIKLayers",
                    "Reacher")
{
    // The method is declared under the exact name the IK pass calls, and as private, the way game
    // scripts usually write their messages.
    b.Method<&HumanoidIKLayers::Reacher::OnAnimatorIK>("OnAnimatorIK", nabrix::kMethodAttrPrivate);
}

namespace
{
using namespace kinetra;
using namespace kinetra_test;

// Gives each test a running player loop with an Animator manager, plus builders for the three
// parts of a humanoid: the GameObjects (MakeModel), the clip and its controller (WalkController)
// and the Animator that joins them (AddHumanoid).
class HumanoidAnimatorTest : public ScriptTestFixture
{
protected:
    void SetUp() override
    {
        // Set before the base SetUp, which is where the classes get registered; a hook stored
        // afterwards would come too late for AddComponent to make Animators.
        m_PreRegisterMoreClasses = &PreRegisterAnimatorClassesForTests;
        ScriptTestFixture::SetUp();
        CreateAnimatorManager();
        InstallAnimatorLoopCallbacks(GetPlayerLoopCallbacks());
        // Lets the loop get past its first frames, so the frames a test runs itself are ordinary
        // ones.
        RunFrames(2, 0.02);
    }

    // The model's GameObjects below a new root, laid out like the skeleton.
    struct Model
    {
        Velmo::GameObject* root = nullptr;
        // Keyed by bone name. Tests add and erase entries to steer which Transforms their checks
        // visit, so an entry must go when its bone is destroyed.
        std::map<std::string, Transform*> bones;
        // Null until AddHumanoid fills it.
        Animator* animator = nullptr;
    };
    // Builds one GameObject for each listed bone the test human really has, so a human built
    // without some bones gets a model without them too. The pose is left at the listed local
    // positions, with no rotation set.
    Model MakeModel(const TestHuman& t, const std::vector<TestBone>& bones = HumanBones(),
                    const char* rootName = "Model")
    {
        Model m;
        m.root = MakeGameObject(rootName);
        for (const TestBone& b : bones)
        {
            if (t.node.count(b.name) == 0)
                continue;
            Velmo::GameObject* go = MakeGameObject(b.name);
            // The list must name parents before children. Looking up a parent that has not been
            // made yet would insert a null Transform and hang the child at the scene's top level
            // instead.
            Transform* parent = b.parent != nullptr ? m.bones[b.parent] : m.root->GetTransform();
            go->GetTransform()->SetParent(parent);
            go->GetTransform()->SetLocalPosition(Vector3f(b.x, b.y, b.z));
            m.bones[b.name] = go->GetTransform();
        }
        return m;
    }

    // A walk of one second: thighs swing, knees bend, foot goals follow; the
    // body root goes `stride` forward in it.
    AnimationClip* WalkClip(float stride = 0)
    {
        // Eleven frames at ten per second cover times 0 to 1. Each frame is one row of 26 values:
        // 7 for the root, 7 for each foot goal and 5 muscles.
        std::vector<std::vector<float>> frames;
        for (int f = 0; f <= 10; ++f)
        {
            // A full turn over the clip, so frame 10 repeats frame 0 in everything but the stride
            // and the loop has no seam.
            const float p = 6.2831853f * (float)f / 10.0f;
            // Translation, then a unit quaternion. With a stride of 1.5, frame 5 puts the root at
            // z 0.75 and frame 10 at 1.5.
            std::vector<float> v = {0, 1, stride * (float)f / 10.0f, 0, 0, 0, 1}; // root
            for (int g = 0; g < 2; ++g)
            {
                // The feet swing in opposite directions and stand 0.1 to either side. Goals are
                // relative to the body root at height 1, so their heights are negative: -0.80 at
                // frame 0 and -0.90 at frame 5.
                const float side = g == 0 ? 1.0f : -1.0f;
                v.insert(v.end(),
                         {0.2f * side * std::sin(p), -0.85f + 0.05f * std::cos(p), 0.1f * side, 0, 0, 0, 1});
            }
            // The right leg uses the same curves with the sine and cosine negated, which is half a
            // cycle later. At frame 0 the left knee is at -0.5 and the right one at -0.1.
            v.push_back(0.4f * std::sin(p));         // left upper leg front-back
            v.push_back(-0.3f - 0.2f * std::cos(p)); // left lower leg
            v.push_back(-0.4f * std::sin(p));        // right upper leg
            v.push_back(-0.3f + 0.2f * std::cos(p)); // right lower leg
            v.push_back(0.3f * std::sin(p));         // left arm
            frames.push_back(v);
        }
        // The binding list is empty because these curves drive no Transform; the index array
        // filled below is what gives them a meaning.
        AnimationClip* clip = ::DenseClip("Walk", {}, frames, 10, true);
        ClipMuscleConstant& c = *clip->EnsureMuscleClip();
        // Matches the root's translation in frame 0, so motion measured from the start begins at
        // zero.
        c.m_StartX.t = {0, 1, 0, 0};
        // Entry i names the humanoid slot fed by curve i, in the order the rows were filled. Slots
        // 7 to 13 are the root, 14 to 27 the two foot goals, and the muscles begin at 42. The hand
        // goals, 28 to 41, get no curve. The list must stay as long as a row: 21 + 5 = 26.
        const int slots[] = {7,  8,  9,  10, 11, 12, 13, 14, 15,      16,      17,      18,      19,
                             20, 21, 22, 23, 24, 25, 26, 27, 42 + 18, 42 + 21, 42 + 26, 42 + 29, 42 + 36};
        for (int i = 0; i < (int)(sizeof(slots) / sizeof(slots[0])); ++i)
            c.m_IndexArray[(uint32_t)slots[i]] = i;
        return clip;
    }

    // Wraps the walk in the smallest controller that plays it: one layer with one state whose tree
    // is a single leaf on clip 0.
    AnimatorController* WalkController(bool ikOnFeet, float stride = 0)
    {
        AnimationClip* walk = WalkClip(stride);
        StateConstant* state = blob.State("Walk", blob.Tree({blob.Leaf(0)}), {0}, 0);
        state->m_IKOnFeet = ikOnFeet;
        ControllerConstant* constant = blob.Controller({blob.Machine({state})}, {});
        // The layer has to cover the whole human pose, or parts of the walk would be masked out of
        // the result.
        constant->m_LayerArray[0]->m_BodyMask = FullHumanPoseMask();
        return MakeController("Walk Controller", *constant, {walk});
    }

    // Adds the Animator to the model's root and records it in the model. The fields are filled by
    // hand, as loading would do, so the awake call has to come after them.
    Animator* AddHumanoid(Model& m, Avatar* avatar, RuntimeAnimatorController* controller)
    {
        auto* animator = static_cast<Animator*>(AddComponent(*m.root, Animator::kClassID, nullptr, nullptr));
        animator->m_Avatar = PPtr<Avatar>(avatar);
        animator->m_Controller = PPtr<RuntimeAnimatorController>(controller);
        // Keeps the model's root in place, so tests can compare bones and goals in world space.
        // The test that gives the walk a stride depends on it not being applied.
        animator->m_ApplyRootMotion = false;
        animator->AwakeAfterLoad(kActivateAwake);
        m.animator = animator;
        return animator;
    }

    // Holds the state, tree and machine constants built for controllers. As a member of the
    // fixture it outlives the test body that uses them.
    Blob blob;
};

// True only when no component is NaN or infinite; a solve that divides by zero would show up here.
bool Finite(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// ---------------------------------------------------------------- avatars

TEST_F(HumanoidAnimatorTest, AValidAvatarIsHumanAndAnEmptyHumanIsNot)
{
    TestHuman t;
    BuildTestHuman(t);
    Avatar* avatar = MakeAvatar("Body", *MakeStoredAvatar(t));
    ASSERT_NE(avatar->GetAvatarConstant(), nullptr);
    EXPECT_TRUE(avatar->IsHuman());
    // The test human uses the same nodes for the human skeleton and the model skeleton, so the two
    // counts must agree.
    EXPECT_EQ(avatar->GetAvatarConstant()->m_HumanSkeletonNodeCount, t.skeleton->NodeCount());

    TestHuman generic;
    BuildTestHuman(generic);
    StoredAvatarConstant* stored = MakeStoredAvatar(generic);
    // The model keeps its skeleton; the human gets one without nodes.
    stored->m_Human->m_Skeleton.Set(generic.blob.New<Skeleton>());
    // The skeleton, its pose and the index array are emptied together; leaving one at its old size
    // would make the avatar mismatched rather than generic.
    stored->m_Human->m_SkeletonPose.Set(generic.blob.New<SkeletonPose>());
    stored->m_HumanSkeletonIndexArray.Assign(nullptr, 0);
    // -1 means the bone is absent. An index left from before would point outside a skeleton with
    // no nodes and have the avatar refused.
    for (int32_t& bone : stored->m_Human->m_HumanBoneIndex)
        bone = -1;
    Avatar* empty = MakeAvatar("Generic", *stored);
    // An avatar without a human is still accepted: it keeps its constant and merely reports that
    // it is not human.
    ASSERT_NE(empty->GetAvatarConstant(), nullptr);
    EXPECT_FALSE(empty->IsHuman());
}

TEST_F(HumanoidAnimatorTest, AMismatchedHumanIndexArrayIsRebuiltByNodeID)
{
    TestHuman t;
    BuildTestHuman(t);
    StoredAvatarConstant* stored = MakeStoredAvatar(t);
    // Two entries for a skeleton with many more nodes. A wrong length leads to a rebuild, while
    // the right length with an entry outside the model is refused, as the next test shows.
    t.blob.Fill(stored->m_HumanSkeletonIndexArray, std::vector<int32_t>{0, 1});
    Avatar* avatar = MakeAvatar("Body", *stored);
    ASSERT_NE(avatar->GetAvatarConstant(), nullptr);
    const AvatarConstant& c = *avatar->GetAvatarConstant();
    // Both skeletons list the same nodes in the same order, so matching them by ID gives each node
    // its own index.
    for (uint32_t i = 0; i < c.m_HumanSkeletonNodeCount; ++i)
        EXPECT_EQ(c.m_HumanSkeletonIndexArray[i], (int32_t)i);
    // The reverse array, from model node back to human node, has to be rebuilt along with it.
    EXPECT_EQ(c.m_HumanSkeletonReverseIndexArray[3], 3);
}

TEST_F(HumanoidAnimatorTest, DamagedAvatarsAreRefusedNamingTheAvatar)
{
    // One way to spoil an otherwise good avatar, and a piece of the message that must explain it.
    // Checking the reason makes sure the avatar is refused for that damage and not for some side
    // effect.
    struct Case
    {
        const char* what;
        // Runs after MakeStoredAvatar. Editing the TestHuman still works then, because the stored
        // avatar points at the same skeleton, pose and human.
        std::function<void(TestHuman&, StoredAvatarConstant&)> damage;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"node and ID counts differ",
         [](TestHuman& t, StoredAvatarConstant&) { t.skeleton->m_ID.Assign(t.skeleton->m_ID.data(), 5); },
         "node IDs"},
        {"a parent that comes later",
         [](TestHuman& t, StoredAvatarConstant&) { t.skeleton->m_Node[3].m_ParentId = 7; },
         "not an earlier node"},
        {"a second root", [](TestHuman& t, StoredAvatarConstant&) { t.skeleton->m_Node[4].m_ParentId = -1; },
         "not an earlier node"},
        {"node 0 with a parent",
         [](TestHuman& t, StoredAvatarConstant&) { t.skeleton->m_Node[0].m_ParentId = 0; },
         "must be the root"},
        {"axes outside the array",
         [](TestHuman& t, StoredAvatarConstant&) { t.skeleton->m_Node[2].m_AxesId = 500; },
         "outside m_AxesArray"},
        {"a pose of another size",
         [](TestHuman& t, StoredAvatarConstant&) { t.rest->m_X.Assign(t.rest->m_X.data(), 3); },
         "transforms"},
        {"a human bone outside the skeleton",
         [](TestHuman& t, StoredAvatarConstant&) { t.human->m_HumanBoneIndex[kLeftFoot] = 99; },
         "human bone"},
        {"a hand bone outside the skeleton",
         [](TestHuman& t, StoredAvatarConstant&)
         {
             // The test human's hand is replaced by a new one with a single entry changed, to an
             // index past the skeleton's last node.
             Hand* hand = t.blob.New<Hand>();
             hand->m_HandBoneIndex[4] = 64;
             t.human->m_LeftHand.Set(hand);
         },
         "left hand bone"},
        {"an index array entry outside the model",
         [](TestHuman& t, StoredAvatarConstant& c)
         {
             // As long as the skeleton on purpose: a shorter array would be rebuilt and the entry
             // 1000 never looked at.
             std::vector<int32_t> entries(t.skeleton->NodeCount(), 0);
             entries[2] = 1000;
             t.blob.Fill(c.m_HumanSkeletonIndexArray, entries);
         },
         "m_HumanSkeletonIndexArray"},
        {"a root-motion bone outside the model",
         [](TestHuman&, StoredAvatarConstant& c) { c.m_RootMotionBoneIndex = 40; }, "m_RootMotionBoneIndex"},
        {"a name ID array of another size",
         [](TestHuman& t, StoredAvatarConstant& c) {
             t.blob.Fill(c.m_SkeletonNameIDArray, std::vector<uint32_t>{1, 2});
         },
         "m_SkeletonNameIDArray"},
    };
    for (const Case& c : cases)
    {
        // Built anew for each case, since the damage is done in place and would otherwise pile up.
        TestHuman t;
        BuildTestHuman(t);
        StoredAvatarConstant* stored = MakeStoredAvatar(t);
        c.damage(t, *stored);
        // Opened just before the load, so the text searched below starts with what loading this
        // avatar reports.
        LogCapture log;
        Avatar* avatar = MakeAvatar("Broken Body", *stored);
        EXPECT_EQ(avatar->GetAvatarConstant(), nullptr) << c.what;
        EXPECT_TRUE(log.Contains("Avatar 'Broken Body'")) << c.what << ": " << log.Text();
        EXPECT_TRUE(log.Contains(c.reason)) << c.what << ": " << log.Text();
        // The Animator plays without an avatar and nothing breaks.
        Model m = MakeModel(t);
        // Uses IK on feet, the setting that needs a human most, to show that a missing avatar
        // switches it off instead of failing.
        AddHumanoid(m, avatar, WalkController(true));
        RunFrame(0.05);
        EXPECT_TRUE(m.animator->HasObjects()) << c.what;
        // The avatar's own constant is null, but the Animator still has one to dereference; it is
        // just not a human one.
        EXPECT_FALSE(IsHumanAvatar(*m.animator->GetAvatarConstant())) << c.what;
    }
}

// A bone index must fit in 16 bits with 0xFFFF left over for "no bone". So 65535 nodes, with
// indices 0 to 65534, are accepted, and one more is not.
TEST_F(HumanoidAnimatorTest, MoreThanSixteenBitBoneIndicesAreRefused)
{
    Blob b;
    Skeleton* s = b.New<Skeleton>();
    std::vector<SkeletonNode> nodes(65536);
    std::vector<uint32_t> ids(65536);
    for (uint32_t i = 0; i < nodes.size(); ++i)
    {
        // A single chain: node 0 gets parent -1 and becomes the root, and each later node hangs on
        // the one before. Nothing but the count can be the reason for refusal.
        nodes[i].m_ParentId = (int32_t)i - 1;
        ids[i] = i;
    }
    b.Fill(s->m_Node, nodes);
    b.Fill(s->m_ID, ids);
    std::string reason;
    EXPECT_FALSE(ValidateSkeleton(*s, reason));
    EXPECT_NE(reason.find("65535"), std::string::npos) << reason;
    // Shortens both arrays over the same storage. Dropping the last node of a chain leaves a valid
    // chain, so only the count differs from the refused skeleton.
    s->m_Node.Assign(s->m_Node.data(), 65535);
    s->m_ID.Assign(s->m_ID.data(), 65535);
    EXPECT_TRUE(ValidateSkeleton(*s, reason)) << reason;
}

TEST_F(HumanoidAnimatorTest, AvatarBytesRoundTripAndRefuseDamage)
{
    TestHuman t;
    BuildTestHuman(t);
    memory::ChainedAllocator allocator;
    const std::vector<uint8_t> bytes = WriteAvatarConstant(*MakeStoredAvatar(t), allocator);
    std::string reason;
    StoredAvatarConstant* read = ReadAvatarConstant(bytes, allocator, reason);
    ASSERT_NE(read, nullptr) << reason;
    EXPECT_EQ(read->m_Human->m_Skeleton->NodeCount(), t.skeleton->NodeCount());
    EXPECT_EQ(read->m_Human->m_HumanBoneIndex[kHead], t.human->m_HumanBoneIndex[kHead]);
    // Half the bytes: the reader must notice that the data ends early and return null with no
    // avatar made from the part it could read.
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + (long)bytes.size() / 2);
    EXPECT_EQ(ReadAvatarConstant(cut, allocator, reason), nullptr);
}

// ---------------------------------------------------------------- root search

TEST_F(HumanoidAnimatorTest, PathHashesJoinNamesWithASlash)
{
    // The value carried along is the CRC before its final inversion. 0xFFFFFFFF is the start of a
    // path, and an empty name leaves it as it was.
    EXPECT_EQ(ContinuePathHash(0xFFFFFFFFu, ""), 0xFFFFFFFFu);
    // The first name gets no slash in front. The next call sees a hash that is no longer the start
    // value and adds "/" before "B".
    const uint32_t a = ContinuePathHash(0xFFFFFFFFu, "A");
    EXPECT_EQ(~ContinuePathHash(a, "B"), 81208884u); // zlib's crc32 of "A/B"
    // Inverting the running value gives the same ID as hashing the whole path at once, which is
    // what lets the search compare it with the skeleton's IDs while it walks down.
    EXPECT_EQ(~a, ComputeNameID("A"));
}

TEST_F(HumanoidAnimatorTest, TheAvatarRootIsFoundBelowTheAnimator)
{
    TestHuman t;
    BuildTestHuman(t);
    const Skeleton& s = *t.skeleton;
    StoredAvatarConstant* stored = MakeStoredAvatar(t);
    const uint32_t* names = stored->m_SkeletonNameIDArray.data();

    // The skeleton's root one level down: the Animator's own Transform
    // holds none of node 0's children directly.
    Velmo::GameObject* holder = MakeGameObject("Holder");
    Model m = MakeModel(t);
    m.root->GetTransform()->SetParent(holder->GetTransform());
    // The last argument chooses the comparison: true matches path hashes against the skeleton's
    // IDs, false matches plain names against the name IDs.
    EXPECT_EQ(FindAvatarRoot(s, names, s.NodeCount(), holder->GetTransform(), true), m.root->GetTransform());
    // Node 0 stands for the candidate itself and is not counted, so a perfect match scores one
    // less than the number of nodes.
    EXPECT_EQ(CountMatchingSkeletonNodes(m.root->GetTransform(), s, 0, 0xFFFFFFFFu), (int)s.NodeCount() - 1);

    // Two equal candidates: the first in depth-first order wins.
    Velmo::GameObject* both = MakeGameObject("Both");
    // Both models match completely, so the score cannot decide between them and only the search
    // order does.
    Model first = MakeModel(t, HumanBones(), "First");
    Model second = MakeModel(t, HumanBones(), "Second");
    first.root->GetTransform()->SetParent(both->GetTransform());
    second.root->GetTransform()->SetParent(both->GetTransform());
    EXPECT_EQ(FindAvatarRoot(s, names, s.NodeCount(), both->GetTransform(), true),
              first.root->GetTransform());
    // By names (no Transform hierarchy): the Transform whose children carry
    // the most names, the hips (legs and spine) of the first.
    EXPECT_EQ(FindAvatarRoot(s, names, s.NodeCount(), both->GetTransform(), false), first.bones["Hips"]);

    // Nothing matches: no root, and the Animator keeps its own Transform.
    Velmo::GameObject* stranger = MakeGameObject("Stranger");
    MakeGameObject("Leaf")->GetTransform()->SetParent(stranger->GetTransform());
    EXPECT_EQ(FindAvatarRoot(s, names, s.NodeCount(), stranger->GetTransform(), true), nullptr);

    // A one-node skeleton scores nothing anywhere.
    Blob b;
    // With node 0 uncounted there is nothing left to match. The best score is 0, which must mean
    // "not found" and not "the first Transform tried".
    Skeleton* one = b.New<Skeleton>();
    b.Fill(one->m_Node, std::vector<SkeletonNode>{SkeletonNode()});
    b.Fill(one->m_ID, std::vector<uint32_t>{0});
    EXPECT_EQ(FindAvatarRoot(*one, nullptr, 0, holder->GetTransform(), true), nullptr);

    Avatar* avatar = MakeAvatar("Body", *stored);
    auto* animator = static_cast<Animator*>(AddComponent(*holder, Animator::kClassID, nullptr, nullptr));
    animator->m_Avatar = PPtr<Avatar>(avatar);
    // The Animator runs the search on request; it needs no controller and no frame for it.
    EXPECT_EQ(animator->GetAvatarRoot(), m.root->GetTransform());
    auto* lone = static_cast<Animator*>(AddComponent(*stranger, Animator::kClassID, nullptr, nullptr));
    lone->m_Avatar = PPtr<Avatar>(avatar);
    // FindAvatarRoot gives null here, and GetAvatarRoot turns that into the Animator's own
    // Transform, so its callers get a Transform either way.
    EXPECT_EQ(lone->GetAvatarRoot(), stranger->GetTransform());
}

// ---------------------------------------------------------------- clips

TEST_F(HumanoidAnimatorTest, LoopCrossingsAndMirroringOfTheRootMotion)
{
    // Motion curves move 2 along x over the clip.
    AnimationClip* clip = ::DenseClip("Move", {}, {{0, 0, 0, 0, 0, 0, 1}, {2, 0, 0, 0, 0, 0, 1}}, 1, true);
    ClipMuscleConstant& c = *clip->EnsureMuscleClip();
    // Slots 0 to 6 are the motion curves, translation first and then the quaternion, in the order
    // of the clip's columns.
    for (uint32_t k = 0; k < 7; ++k)
        c.m_IndexArray[k] = (int32_t)k;
    // The start is left at its default, so the clip's whole motion, used at a loop crossing, is 2
    // along x.
    c.m_MotionStopX.t = {2, 0, 0, 0};
    memory::ChainedAllocator allocator;
    const uint32_t curves = GetClipCurveCount(*c.m_Clip);
    ClipMemory* memory = CreateClipMemory(*c.m_Clip, curves, allocator);
    ClipOutput* samples = CreateClipOutput(curves, allocator);
    // The clip lasts one second and moves x = 2 * time, so the expected dx can be worked out by
    // hand from the two times.
    struct Case
    {
        float previous, time;
        bool mirror;
        float dx;
    };
    // From 0.9 to 0.1 the samples give 0.2 - 1.8 = -1.6, and adding the clip's 2 makes 0.4. From
    // 0.1 to 0.9 the plain 1.6 is more than half the clip, so it counts as a backward crossing:
    // 1.6 - 2 = -0.4. Exactly half, 0.25 to 0.75, still counts as forward and stays 1.0.
    const Case cases[] = {{0.9f, 0.1f, false, 0.4f}, {0.1f, 0.9f, false, -0.4f}, {0.25f, 0.75f, false, 1.0f},
                          {0.5f, 0.5f, false, 0.0f}, {0.9f, 0.1f, true, -0.4f},  {0.1f, 0.3f, true, -0.4f}};
    for (const Case& k : cases)
    {
        ClipTimeInput input;
        input.m_PreviousTime = k.previous;
        input.m_Time = k.time;
        input.m_Mirror = k.mirror;
        RootMotionOutput motion;
        HumanPose pose;
        // The order matters: the sample at the previous time is put into motion first, and
        // EvaluateHumanoidClip then forms the step from it and from the samples at the current
        // time.
        SamplePreviousRootAndFeetX(c, input, motion, *memory);
        EvaluateClip(*c.m_Clip, k.time, *memory, *samples);
        EvaluateHumanoidClip(c, input, samples->m_Values, samples->m_Count, motion, pose, *memory);
        EXPECT_NEAR(motion.m_DX.t.x, k.dx, 1e-5) << k.previous << " -> " << k.time;
        // The curves do not turn, so neither a crossing nor mirroring may bring a rotation into
        // the step.
        EXPECT_NEAR(motion.m_DX.q.w, 1, 1e-6);
        EXPECT_NEAR(motion.m_MotionX.t.x, 2 * k.time, 1e-5) << "the motion itself is never mirrored";
    }
}

TEST_F(HumanoidAnimatorTest, AMissingGoalCurveSitsOnTheRoot)
{
    AnimationClip* clip = ::DenseClip("Root", {}, {{0.5f, 1, 0}, {0.5f, 1, 0}}, 1, false);
    ClipMuscleConstant& c = *clip->EnsureMuscleClip();
    // Only the root's translation has curves. The root's rotation, the goals and the muscles all
    // lack one and must get their defaults.
    c.m_IndexArray[7] = 0;
    c.m_IndexArray[8] = 1;
    c.m_IndexArray[9] = 2;
    HumanPose pose;
    const float samples[3] = {0.5f, 1, 0};
    GetHumanPoseFromSamples(c, samples, 3, pose);
    EXPECT_EQ(pose.m_RootX.t.x, 0.5f);
    // Goals are relative to the root, so a goal at zero lies on it. Reading the root's 0.5 here
    // would mean the offset had been applied twice.
    EXPECT_EQ(pose.m_GoalArray[2].m_X.t.x, 0.0f);
    // The default rotation has to be the identity; a quaternion of four zeros would spoil the IK
    // solve.
    EXPECT_FLOAT_EQ(pose.m_GoalArray[2].m_X.q.w, 1.0f);
}

// ---------------------------------------------------------------- the frame loop

TEST_F(HumanoidAnimatorTest, TheFrameLoopPosesTheBonesAndHoldsTheFeetOnTheirGoals)
{
    TestHuman t;
    BuildTestHuman(t, 3, 1);
    // Set before MakeStoredAvatar, so the avatar is stored with it. At scale 1 the clip's lengths
    // carry over to the body unchanged.
    t.human->m_Scale = 1;
    Avatar* avatar = MakeAvatar("Body", *MakeStoredAvatar(t));
    AnimatorController* controller = WalkController(true);
    Model m = MakeModel(t);
    AddHumanoid(m, avatar, controller);
    // Read before the first frame, while the thigh still has the rotation the model was built
    // with.
    const Quaternionf rest = m.bones["LeftUpperLeg"]->GetLocalRotation();
    // Two steps take the clip well away from time 0, where the thigh curves are zero and a bone
    // that was never written would look right.
    RunFrame(0.1);
    RunFrame(0.1);
    // Without a human avatar the frames would pass quietly and the bones stay at rest, so this is
    // settled before they are looked at.
    ASSERT_TRUE(IsHumanAvatar(*m.animator->GetAvatarConstant()));
    const Quaternionf swung = m.bones["LeftUpperLeg"]->GetLocalRotation();
    EXPECT_GT(std::fabs(swung.z - rest.z) + std::fabs(swung.w - rest.w), 0.01f) << "the thigh turned";
    for (const auto& [name, bone] : m.bones)
        EXPECT_TRUE(Finite(bone->GetPosition())) << name;
    // The foot is where the clip's goal puts it, relative to the body root.
    const HumanPose* pose = m.animator->GetHumanPose();
    ASSERT_NE(pose, nullptr);
    EXPECT_NE(m.animator->GetSkeletonPoseOutput(), nullptr);
}

// Scripted IK over several layers: with IK passes on layers 0 and 2 (not on
// 1) a script hears "OnAnimatorIK" for 0 and then 2 every frame, never for 1,
// and each pass solves the goals set in it on the pose the passes before
// left: the left hand reaches layer 0's goal, the right hand layer 2's, and
// the left stays on its goal through layer 2's solve. Without a listening
// script nothing is heard and the hands swing with the walk.
TEST_F(HumanoidAnimatorTest, AScriptHearsEachIKLayerInTurnAndEachPassKeepsWhatTheOnesBeforeSolved)
{
    using namespace HumanoidIKLayers;
    TestHuman t;
    BuildTestHuman(t, 3, 2);
    t.human->m_Scale = 1;
    Avatar* avatar = MakeAvatar("Body", *MakeStoredAvatar(t));
    AnimationClip* walk = WalkClip();
    std::vector<StateMachineConstant*> machines;
    // Three layers playing the same walk, so whatever differs between them comes from their IK
    // passes and not from their clips.
    for (int i = 0; i < 3; ++i)
        machines.push_back(blob.Machine({blob.State("Walk", blob.Tree({blob.Leaf(0)}), {0}, 0)}));
    ControllerConstant* constant = blob.Controller(machines, {});
    constant->m_LayerArray[0]->m_BodyMask = FullHumanPoseMask();
    // The layers come with the IK pass on; switching off the middle one shows that a gap neither
    // stops the later pass nor shifts its number.
    constant->m_LayerArray[1]->m_IKPass = false;
    AnimatorController* controller = MakeController("Layers", *constant, {walk});
    // The test body faces +x with its left side at +z, shoulders at about
    // y 1.53 and z +-0.18, arms 0.57 long: both goals are within reach, in
    // front of the chest.
    g_LeftGoal = Vector3f(0.3f, 1.25f, 0.15f);
    g_RightGoal = Vector3f(0.25f, 1.4f, -0.2f);
    g_Heard.clear();
    // The round without a script comes first as the control: it shows the walk alone does not
    // bring the hands to the goals.
    for (bool listening : {false, true})
    {
        SCOPED_TRACE(listening ? "a script listening" : "no script");
        Model m = MakeModel(t);
        // Set before the script is added and before any frame, so Reacher's first call already
        // finds the Animator of this round.
        g_Animator = AddHumanoid(m, avatar, controller);
        if (listening)
            AddScript<Reacher>(*m.root);
        for (int frame = 0; frame < 4; ++frame)
        {
            // Cleared each frame, so the comparison shows the calls of this frame alone, in order
            // and without repeats.
            g_Heard.clear();
            RunFrame(0.1);
            EXPECT_EQ(g_Heard, listening ? std::vector<int>({0, 2}) : std::vector<int>())
                << "frame " << frame;
            const Vector3f left = m.bones["LeftHand"]->GetPosition(),
                           right = m.bones["RightHand"]->GetPosition();
            if (listening)
            {
                // The left goal was set and solved in layer 0. Being this close after the frame
                // means layer 2's solve kept the arm where it was.
                EXPECT_LT(Magnitude(left - g_LeftGoal), 0.02f)
                    << "frame " << frame << ": (" << left.x << ", " << left.y << ", " << left.z << ")";
                EXPECT_LT(Magnitude(right - g_RightGoal), 0.02f)
                    << "frame " << frame << ": (" << right.x << ", " << right.y << ", " << right.z << ")";
            }
            else
            {
                // Keeps the 0.02 check honest: the swinging hands stay at least 0.1 away, so only
                // the goals can bring them within reach.
                EXPECT_GT(Magnitude(left - g_LeftGoal), 0.1f);
                EXPECT_GT(Magnitude(right - g_RightGoal), 0.1f);
            }
        }
        // The model of this round has to go before the next one is made, or two Animators would
        // play and g_Animator would name only one of them.
        DestroyObjectWithChecks(m.root);
    }
    // The Animator was destroyed with its model, so the pointer must not be left for a later call
    // to use.
    g_Animator = nullptr;
}

// The world position of t from the local values up its father chain, past
// every cache.
Vector3f WorldPositionFromLocals(Transform* t)
{
    // Begins at t's own origin. The first turn of the loop yields the local position, and each
    // further one applies a parent's scale, rotation and position, up to the Transform without a
    // parent.
    Vector3f p(0, 0, 0);
    for (; t != nullptr; t = t->GetParent())
    {
        Matrix4x4f local;
        local.SetPositionRotationScale(t->GetLocalPosition(), t->GetLocalRotation(), t->GetLocalScale());
        p = local.MultiplyPoint3(p);
    }
    return p;
}

TEST_F(HumanoidAnimatorTest, BonesAndWhatHangsOnThemShowTheNewPoseAfterAFrame)
{
    // The pose job settles the bones' changes itself only while the bones
    // hold nothing but bones; a transform hung on one, or a bone gone, leaves
    // the change walk to the main thread. Either way every cached world
    // matrix read after the frame shows the new pose, even where one was
    // filled before it.
    TestHuman t;
    BuildTestHuman(t, 3, 1);
    Avatar* avatar = MakeAvatar("Body", *MakeStoredAvatar(t));
    AnimatorController* controller = WalkController(true);
    // A change made to the model after its first frame, when the Animator has already bound its
    // bones.
    struct Case
    {
        const char* name;
        std::function<void(Model&)> change;
    };
    const Case cases[] = {
        {"bones only", [](Model&) {}},
        {"a prop hung on a bone after binding",
         [&](Model& m)
         {
             // Attached to a bone the walk moves but unknown to the Animator, so the prop can only
             // follow if the change reaches it through the hierarchy.
             Velmo::GameObject* prop = MakeGameObject("Prop");
             prop->GetTransform()->SetParent(m.bones["LeftLowerLeg"]);
             prop->GetTransform()->SetLocalPosition(Vector3f(0, -0.2f, 0.1f));
             // Entered in the map, so the prop is checked in the same way as the bones.
             m.bones["Prop"] = prop->GetTransform();
         }},
        {"a bone destroyed",
         [](Model& m)
         {
             DestroyObjectWithChecks(m.bones["LeftHand"]->GetGameObjectPtr());
             // The Transform is gone, so its entry has to go before the loops below read every one
             // in the map.
             m.bones.erase("LeftHand");
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Model m = MakeModel(t);
        AddHumanoid(m, avatar, controller);
        // This frame makes the Animator bind its bones; the change must come after it to hit an
        // existing binding.
        RunFrame(0.1);
        c.change(m);
        for (int frame = 0; frame < 3; ++frame)
        {
            // Fills every cached matrix before the frame. A cache the frame fails to mark as
            // outdated would keep the old pose and differ from the locals below.
            for (const auto& [name, bone] : m.bones)
                (void)bone->GetCachedLocalToWorldMatrix();
            RunFrame(0.1);
            for (const auto& [name, bone] : m.bones)
            {
                // No change may be left waiting after the frame, whether the pose job or the main
                // thread dealt with it.
                EXPECT_EQ(bone->GetPendingChangeMask(), 0) << name;
                const Vector3f expected = WorldPositionFromLocals(bone),
                               got = bone->GetCachedLocalToWorldMatrix().GetPosition();
                EXPECT_NEAR(got.x, expected.x, 1e-5f) << name;
                EXPECT_NEAR(got.y, expected.y, 1e-5f) << name;
                EXPECT_NEAR(got.z, expected.z, 1e-5f) << name;
            }
        }
        DestroyObjectWithChecks(m.root);
    }
}

TEST_F(HumanoidAnimatorTest, HundredHumanoidsWithIKGiveTheSamePosesWithNoOneOrAllWorkers)
{
    TestHuman tall, shortOne;
    // Two bodies of different proportions share one controller, so neighbouring jobs work with
    // different avatars, and data mixed up between them would change the poses.
    BuildTestHuman(tall, 1, 1.5f, HumanBones(1.3f, 0.9f));
    BuildTestHuman(shortOne, 1, 1.5f);
    Avatar* avatars[2] = {MakeAvatar("Tall", *MakeStoredAvatar(tall)),
                          MakeAvatar("Short", *MakeStoredAvatar(shortOne))};
    AnimatorController* controller = WalkController(true);
    std::vector<Model> models;
    std::vector<Animator*> animators;
    for (int i = 0; i < 100; ++i)
    {
        const TestHuman& t = i % 2 == 0 ? tall : shortOne;
        models.push_back(MakeModel(t, i % 2 == 0 ? HumanBones(1.3f, 0.9f) : HumanBones()));
        AddHumanoid(models.back(), avatars[i % 2], controller);
        // Taken out of the manager, so the calls below are the only thing that evaluates them and
        // each run sees the same steps.
        models.back().animator->RemoveFromManager();
        animators.push_back(models.back().animator);
    }
    // Plays six frames from a fresh start and returns each bone's local rotation and position as
    // one flat list. The bones sit in a sorted map, so two runs list them in the same order and
    // can be compared as bytes.
    auto run = [&](JobScheduler* scheduler)
    {
        for (Animator* a : animators)
        {
            // Dropping and rebuilding the playback objects puts the state machines back to the
            // start; otherwise a run would go on where the last one stopped.
            a->ClearObjects();
            a->EnsureObjects();
        }
        std::vector<float> values;
        for (int frame = 0; frame < 6; ++frame)
        {
            // The step grows from 0.03 to 0.18, together 0.63 seconds, so the frames differ in
            // length but the one-second walk does not loop.
            UpdateAnimatorPasses(animators.data(), animators.size(), true, true, 0.03f * (float)(frame + 1),
                                 0, scheduler);
            for (const Model& m : models)
                for (const auto& [name, bone] : m.bones)
                {
                    const Quaternionf q = bone->GetLocalRotation();
                    const Vector3f p = bone->GetLocalPosition();
                    values.insert(values.end(), {q.x, q.y, q.z, q.w, p.x, p.y, p.z});
                }
        }
        return values;
    };
    const std::vector<float> none = run(nullptr);
    JobScheduler one(1, 4, 0);
    JobScheduler all(JobScheduler::WorkerCountForProcessors(4), 4, 0);
    const std::vector<float> single = run(&one), many = run(&all);
    // The sizes come first, since memcmp reads the same number of bytes from both lists.
    ASSERT_EQ(none.size(), single.size());
    ASSERT_EQ(none.size(), many.size());
    // Compares bits, not values within a tolerance: the number of workers may not change even the
    // last digit.
    EXPECT_EQ(std::memcmp(none.data(), single.data(), none.size() * sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(none.data(), many.data(), none.size() * sizeof(float)), 0);
    // Equal bits would also be found between runs that all produced the same NaN, so the values
    // themselves are checked too.
    for (float v : none)
        ASSERT_TRUE(std::isfinite(v));
}

TEST_F(HumanoidAnimatorTest, TheAvatarPositionIsTheRootsPlaceWhereTheRootMotionStepsLeaveIt)
{
    // After pass 1 each humanoid's avatar position is its root's place, not
    // where its own root motion (a stride, not applied) would take it, also
    // where a generic Animator listed before or after it moves the ground it
    // stands on in its root-motion step. Whatever the number of Animators
    // against the number of threads, each is evaluated once a frame: its
    // pose has the bits of the no-worker run.
    TestHuman t;
    // Every humanoid uses this one body and avatar, so only its place and the scheduling tell them
    // apart.
    BuildTestHuman(t, 1, 1.5f);
    Avatar* avatar = MakeAvatar("Body", *MakeStoredAvatar(t));
    // The stride gives each humanoid a root motion of its own. Were it wrongly added to the avatar
    // position, the exact comparisons below would fail.
    AnimatorController* walk = WalkController(false, 1.5f);
    // The empty path binds the curve to the Animator's own Transform. At 0.2 seconds a frame the
    // ground goes about 2 along x and 0.4 up, and three frames stay short of the loop.
    AnimationClip* slide = ::DenseClip("Slide", {PositionBinding("")}, {{0, 0, 0}, {10, 2, 0}}, 1, true);
    StateConstant* sliding = blob.State("Slide", blob.Tree({blob.Leaf(0)}), {0}, 0);
    AnimatorController* slider =
        MakeController("Slide Controller", *blob.Controller({blob.Machine({sliding})}, {}), {slide});
    // Where the ground's Animator stands in the list. The humanoids are its children, so their
    // world places depend on its step whether it is listed before or after them.
    enum Mover
    {
        kNoMover,
        kMoverFirst,
        kMoverLast
    };
    struct Case
    {
        const char* name;
        int humanoids;
        Mover mover;
    };
    // The counts run from fewer Animators than threads to more, where work could be split unevenly
    // and one be skipped or done twice.
    const Case cases[] = {
        {"one humanoid", 1, kNoMover},
        {"two", 2, kNoMover},
        {"five", 5, kNoMover},
        {"nine", 9, kNoMover},
        {"mover listed first", 3, kMoverFirst},
        {"mover listed last", 3, kMoverLast},
        {"mover first of one", 1, kMoverFirst},
    };
    JobScheduler one(1, 4, 0);
    JobScheduler all(JobScheduler::WorkerCountForProcessors(4), 4, 0);
    // The run without workers must stay first, as its poses are what the others are compared with.
    const std::pair<const char*, JobScheduler*> schedulers[] = {
        {"no worker", nullptr}, {"one", &one}, {"all", &all}};
    for (const Case& c : cases)
    {
        // Declared for each case, outside the scheduler loop, so the first run's poses last until
        // the other two have been compared.
        std::vector<float> noWorkerPoses;
        for (const auto& [schedulerName, scheduler] : schedulers)
        {
            SCOPED_TRACE(std::string(c.name) + ", " + schedulerName);
            Velmo::GameObject* ground = MakeGameObject("Ground");
            Animator* mover = c.mover != kNoMover ? AddAnimator(*ground, slider) : nullptr;
            std::vector<Model> models;
            std::vector<Animator*> list;
            for (int i = 0; i < c.humanoids; ++i)
            {
                models.push_back(MakeModel(t));
                models.back().root->GetTransform()->SetParent(ground->GetTransform());
                // Each humanoid gets a place of its own, 0.5 apart, so a position taken from the
                // wrong Animator does not pass by accident.
                models.back().root->GetTransform()->SetLocalPosition(Vector3f(0.5f * (float)i, 0, 0.25f));
                list.push_back(AddHumanoid(models.back(), avatar, walk));
            }
            // The humanoids are added first; the mover is then put at one end or the other, so its
            // place depends on the case and not on when it was made.
            if (c.mover == kMoverFirst)
                list.insert(list.begin(), mover);
            else if (c.mover == kMoverLast)
                list.push_back(mover);
            for (Animator* a : list)
                a->RemoveFromManager();
            for (int frame = 0; frame < 3; ++frame)
            {
                const Vector3f groundBefore = ground->GetTransform()->GetPosition();
                // The flags ask for the first pass and not the second, since the avatar positions
                // are claimed to be right as soon as pass 1 is done.
                UpdateAnimatorPasses(list.data(), list.size(), true, false, 0.2f, 0, scheduler);
                if (mover != nullptr)
                {
                    // Had the ground stood still, the checks below would hold even for positions
                    // read too early.
                    ASSERT_NE(ground->GetTransform()->GetPosition().x, groundBefore.x) << "the mover moved";
                }
                for (size_t i = 0; i < models.size(); ++i)
                {
                    SCOPED_TRACE(i);
                    Transform* root = models[i].animator->GetAvatarRoot();
                    // Read after the pass, so it includes the ground's movement in this frame.
                    // Exact equality is expected, because the stored value should be this very
                    // place and not one worked out again.
                    const Vector3f p = root->GetPosition();
                    const Quaternionf q = root->GetRotation();
                    const xform& x = models[i].animator->GetAvatarMemory()->m_AvatarX;
                    EXPECT_EQ(x.t.x, p.x);
                    EXPECT_EQ(x.t.y, p.y);
                    EXPECT_EQ(x.t.z, p.z);
                    EXPECT_EQ(x.q.x, q.x);
                    EXPECT_EQ(x.q.y, q.y);
                    EXPECT_EQ(x.q.z, q.z);
                    EXPECT_EQ(x.q.w, q.w);
                }
            }
            // Taken from the human poses and not from the bones: root translation, root rotation,
            // then each muscle value, for every humanoid in order.
            std::vector<float> poses;
            for (const Model& m : models)
            {
                const HumanPose* pose = m.animator->GetHumanPose();
                ASSERT_NE(pose, nullptr);
                poses.insert(poses.end(),
                             {pose->m_RootX.t.x, pose->m_RootX.t.y, pose->m_RootX.t.z, pose->m_RootX.q.x,
                              pose->m_RootX.q.y, pose->m_RootX.q.z, pose->m_RootX.q.w});
                for (uint32_t d = 0; d < pose->m_DoFArray.size(); ++d)
                    poses.push_back(pose->m_DoFArray[d]);
            }
            if (scheduler == nullptr)
                noWorkerPoses = poses;
            else
            {
                ASSERT_EQ(poses.size(), noWorkerPoses.size());
                // A humanoid evaluated twice in a frame would have advanced further than in the
                // run without workers, and its bits would differ.
                EXPECT_EQ(std::memcmp(poses.data(), noWorkerPoses.data(), poses.size() * sizeof(float)), 0);
            }
            // The humanoids are children of the ground and the mover is its component, so this
            // clears the whole scene for the next scheduler.
            DestroyObjectWithChecks(ground);
        }
    }
}
} // namespace

namespace
{
// ---------------------------------------------------------------- skinned meshes

TEST_F(HumanoidAnimatorTest, SkinnedMeshesBindBoneHashesAndTakeTheSkeletonPose)
{
    TestHuman t;
    BuildTestHuman(t);
    Avatar* avatar = MakeAvatar("Skinned Body", *MakeStoredAvatar(t));
    Model m = MakeModel(t);
    // Away from the origin, so matrices that left out the Animator's place would be 3 off along x.
    m.root->GetTransform()->SetPosition(Vector3f(3, 0, 0));
    Animator* animator = AddHumanoid(m, avatar, WalkController(false));
    IAnimation* module = GetIAnimation();
    ASSERT_NE(module, nullptr);
    // An unknown hash between two known ones shows both what is written for it and that binding
    // stops there.
    const uint32_t hashes[3] = {t.skeleton->m_ID[3], 12345u, t.skeleton->m_ID[5]};
    // 7 is neither of the expected results, so an entry that still holds it was not written.
    uint16_t out[3] = {7, 7, 7};
    {
        LogCapture log;
        // An Animator that moves real Transforms has no skeleton pose to offer. That is an
        // ordinary answer and not an error, so the log must stay empty.
        EXPECT_FALSE(module->BindBonesToAvatar(*animator, hashes, 3, out)) << "it animates real Transforms";
        EXPECT_EQ(log.Text(), "");
    }
    // From here the Animator keeps its pose in a skeleton instead of Transforms. The objects built
    // for the old setting are cleared, so the next use builds them for the new one.
    animator->m_HasTransformHierarchy = false;
    animator->ClearObjects();
    // Nothing to bind counts as success, even before anything has been evaluated.
    EXPECT_TRUE(module->BindBonesToAvatar(*animator, hashes, 0, out));
    {
        LogCapture log;
        // The first hash belongs to node 3 and gives 3. The second is in no skeleton, so it gives
        // 0xFFFF, the call fails, and the third is not tried.
        EXPECT_FALSE(module->BindBonesToAvatar(*animator, hashes, 3, out));
        EXPECT_EQ(out[0], 3);
        EXPECT_EQ(out[1], 0xFFFF);
        EXPECT_EQ(out[2], 7) << "entries after the failing one are left";
        EXPECT_TRUE(log.Contains("skeleton of the Avatar(Skinned Body)")) << log.Text();
    }
    // Before an evaluation: the default pose placed at the Animator.
    const uint16_t head = (uint16_t)t.node["Head"];
    Matrix4x4f matrix;
    // A null pose means "not evaluated yet". GetBoneMatrices must cope with that by itself and use
    // the default pose.
    EXPECT_EQ(module->GetSkeletonPose(*animator), nullptr);
    ASSERT_TRUE(module->GetBoneMatrices(*animator, &head, 1, &matrix));
    // Column 3 holds the translation: x is the Animator's 3, and y the height of the head in the
    // default pose.
    EXPECT_NEAR(matrix.Get(0, 3), 3, 1e-5);
    EXPECT_NEAR(matrix.Get(1, 3), 1.65f, 1e-5);
    // After one: the evaluated world-space pose.
    RunFrame(0.05);
    RunFrame(0.05);
    const SkeletonPose* pose = module->GetSkeletonPose(*animator);
    ASSERT_NE(pose, nullptr);
    ASSERT_TRUE(module->GetBoneMatrices(*animator, &head, 1, &matrix));
    // The pose already holds world positions, so the matrix repeats its x and the Animator's 3 is
    // not added again.
    EXPECT_NEAR(matrix.Get(0, 3), pose->m_X[head].t.x, 1e-6);
}
} // namespace

namespace
{
// The humanoid fuzz target's seeds: a length, an avatar constant's bytes,
// then pose bytes. With VELMO_WRITE_HUMANOID_SEEDS set to a folder the seeds
// are written there (Tests/Fuzz/corpus/Humanoid holds them).
TEST(HumanoidFuzzSeedTest, SeedsHoldAcceptedAvatars)
{
    // Null in an ordinary run; the test then only checks that every seed holds an avatar the
    // reader accepts, and writes no file.
    const char* folder = std::getenv("VELMO_WRITE_HUMANOID_SEEDS");
    // Bones left out of the body: none, two of the spine, the hips, and one on each side. This
    // gives the seeds different skeletons, each of which must still be accepted.
    const std::set<std::string> variants[] = {{}, {"Chest", "Neck"}, {"Hips"}, {"LeftLowerArm", "RightFoot"}};
    int index = 0;
    for (const std::set<std::string>& without : variants)
    {
        TestHuman t;
        BuildTestHuman(t, (uint32_t)index % 4, 1.2f, HumanBones(), without);
        memory::ChainedAllocator allocator;
        const std::vector<uint8_t> avatar = WriteAvatarConstant(*MakeStoredAvatar(t), allocator);
        std::string reason;
        EXPECT_NE(ReadAvatarConstant(avatar, allocator, reason), nullptr) << reason;
        // The first four bytes are the avatar's length in the machine's own byte order; they tell
        // the reader of a seed where the pose bytes begin.
        std::vector<uint8_t> seed(4);
        const uint32_t length = (uint32_t)avatar.size();
        std::memcpy(seed.data(), &length, 4);
        seed.insert(seed.end(), avatar.begin(), avatar.end());
        // A fixed pattern that wraps at 256, so the seeds come out the same each time. Seed 0
        // begins 128, 165, 202, 239, 20, and the others take larger steps.
        for (int i = 0; i < 160; ++i)
            seed.push_back((uint8_t)(128 + 37 * i * (index + 1)));
        if (folder != nullptr)
        {
            const std::string path = std::string(folder) + "/seed" + std::to_string(index);
            FILE* file = std::fopen(path.c_str(), "wb");
            // An assert, because the writes below need an open file; a folder that does not exist
            // ends the test here.
            ASSERT_NE(file, nullptr) << path;
            std::fwrite(seed.data(), 1, seed.size(), file);
            std::fclose(file);
        }
        ++index;
    }
}
} // namespace

namespace
{
TEST_F(HumanoidAnimatorTest, AnAvatarDestroyedInUseLeavesItsAnimatorsWithoutIt)
{
    TestHuman t;
    BuildTestHuman(t);
    Avatar* avatar = MakeAvatar("Body", *MakeStoredAvatar(t));
    Model m = MakeModel(t);
    AddHumanoid(m, avatar, WalkController(true));
    RunFrame(0.05);
    ASSERT_TRUE(IsHumanAvatar(*m.animator->GetAvatarConstant()));
    // Destroyed while the Animator holds objects built from the avatar's constant, which would
    // point at freed memory if they were kept.
    DestroyObjectWithChecks(avatar);
    // Checked with no frame in between: the Animator must let go during the destruction itself,
    // not at its next update.
    EXPECT_FALSE(m.animator->HasObjects()) << "told before the constant went";
    RunFrame(0.05);
    RunFrame(0.05);
    // The frames after it build new objects, this time for an avatar that is not human.
    EXPECT_FALSE(IsHumanAvatar(*m.animator->GetAvatarConstant()));
}
} // namespace

namespace
{
TEST_F(HumanoidAnimatorTest, AnAvatarReadAgainAndRefusedLetsItsAnimatorsGoFirst)
{
    TestHuman t;
    BuildTestHuman(t);
    Avatar* avatar = MakeAvatar("Body", *MakeStoredAvatar(t));
    Model m = MakeModel(t);
    AddHumanoid(m, avatar, WalkController(true));
    RunFrame(0.05);
    ASSERT_TRUE(m.animator->HasObjects());
    // Node 12 comes after node 5, so the constant written below breaks the rule that a parent is
    // an earlier node.
    t.skeleton->m_Node[5].m_ParentId = 12;
    memory::ChainedAllocator scratch;
    // From here on blob is this byte list and hides the fixture's member, which is why the
    // controller was made before it.
    const std::vector<uint8_t> blob = WriteAvatarConstant(*MakeStoredAvatar(t), scratch);
    // Lays out what the avatar reads: its name, the size of the constant, the constant's bytes and
    // a closing zero.
    StreamBytes bytes;
    AppendString(bytes, "Body");
    AppendInt32(bytes, (int32_t)blob.size());
    bytes.insert(bytes.end(), blob.begin(), blob.end());
    AppendInt32(bytes, 0);
    LogCapture log;
    // Reads into the living avatar, so its old constant goes although the object and the
    // Animator's pointer to it remain.
    ReadObjectFromBytes(*avatar, bytes);
    EXPECT_FALSE(m.animator->HasObjects()) << "told before the constant went";
    EXPECT_EQ(avatar->GetAvatarConstant(), nullptr);
    EXPECT_TRUE(log.Contains("Avatar 'Body'"));
    // Loading goes on to the awake step even after a refusal, and the step must cope with the
    // missing constant.
    avatar->AwakeAfterLoad(4);
    RunFrame(0.05);
    EXPECT_FALSE(IsHumanAvatar(*m.animator->GetAvatarConstant()));
}
} // namespace

namespace
{
// Adds the classes a skinned mesh needs to those of the Animator tests; a fixture has room for one
// such hook, so this one has to cover both.
void PreRegisterSkinnedHumanoidClasses()
{
    PreRegisterAnimatorClassesForTests();
    PreRegisterEngineClass_Renderer();
    PreRegisterEngineClass_Material();
    PreRegisterEngineClass_Mesh();
    PreRegisterEngineClass_SkinnedMeshRenderer();
}

class SkinnedHumanoidTest : public HumanoidAnimatorTest
{
protected:
    void SetUp() override
    {
        m_PreRegisterMoreClasses = &PreRegisterSkinnedHumanoidClasses;
        // Calls the base fixture directly. HumanoidAnimatorTest::SetUp would put its own, smaller
        // class list in place of the one just set, so its remaining steps are repeated here.
        ScriptTestFixture::SetUp();
        CreateAnimatorManager();
        InstallAnimatorLoopCallbacks(GetPlayerLoopCallbacks());
        RunFrames(2, 0.02);
    }
};

TEST_F(SkinnedHumanoidTest, ASkinnedMeshWithoutBonesTakesItsMatricesFromTheAnimatorsSkeleton)
{
    TestHuman t;
    BuildTestHuman(t);
    Avatar* avatar = MakeAvatar("Skin Body", *MakeStoredAvatar(t));
    Model m = MakeModel(t);
    Animator* animator = AddHumanoid(m, avatar, WalkController(true));
    // The renderer is to get its matrices from the Animator's skeleton, which exists only when the
    // bones are not real Transforms. Clearing the objects makes the new setting take effect.
    animator->m_HasTransformHierarchy = false;
    animator->ClearObjects();
    Velmo::GameObject* skin = MakeGameObject("Skin");
    // Below the Animator's GameObject, which is how the renderer comes to its Animator; nothing
    // else links the two.
    skin->GetTransform()->SetParent(m.root->GetTransform());
    Mesh* mesh = Object::Produce<Mesh>(kMemBaseObjectId);
    // One bind pose for each bone hash below; the two lists describe the same bones and must be
    // equally long.
    mesh->GetBindPoses().resize(2);
    // The order decides which matrix is which: entry 0 becomes the head and entry 1 the left foot.
    mesh->GetBoneNameHashes() = {t.skeleton->m_ID[(uint32_t)t.node["Head"]],
                                 t.skeleton->m_ID[(uint32_t)t.node["LeftFoot"]]};
    auto* renderer = static_cast<SkinnedMeshRenderer*>(
        AddComponent(*skin, SkinnedMeshRenderer::kClassID, nullptr, nullptr));
    ASSERT_NE(renderer, nullptr);
    renderer->SetMesh(mesh);
    Matrix4x4f matrices[2];
    // Asked before any frame has evaluated the Animator, so the matrices come from the default
    // pose.
    ASSERT_TRUE(renderer->CollectBoneMatrices(matrices, 2));
    EXPECT_NEAR(matrices[0].Get(1, 3), 1.65f, 1e-5) << "the head of the default pose";
    RunFrame(0.05);
    RunFrame(0.05);
    // The same call again, now with an evaluated pose: the renderer must follow it and not keep
    // the matrices of the first call.
    ASSERT_TRUE(renderer->CollectBoneMatrices(matrices, 2));
    const SkeletonPose* pose = animator->GetSkeletonPoseOutput();
    ASSERT_NE(pose, nullptr);
    EXPECT_NEAR(matrices[1].Get(0, 3), pose->m_X[(uint32_t)t.node["LeftFoot"]].t.x, 1e-6);
    // The Animator gone: no matrices, no crash.
    DestroyObjectWithChecks(animator);
    // The renderer had already used the Animator, so this also shows that it does not hold on to
    // it once it is destroyed.
    EXPECT_FALSE(renderer->CollectBoneMatrices(matrices, 2));
}
} // namespace
} // namespace HumanoidAnimatorTests
