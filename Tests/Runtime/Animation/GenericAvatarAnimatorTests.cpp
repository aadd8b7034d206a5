// A generic avatar with a root-motion bone on an Animator without Transform
// hierarchy, through the player loop's Animator passes and the frame's
// skinning pass: the motion moves the Animator and is taken out of the
// bone, the skeleton pose is evaluated from the values in world space, and
// a skinned mesh below takes its bones from it through the animation
// module's job. Expected values worked out by hand.
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Kinetra/Human.h"
#include "Runtime/Kinetra/NameID.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshSkinning.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Tests/Runtime/Animation/AnimationTestSupport.h"
#include "Tests/Runtime/Animation/AnimatorTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingGfxDevice.h"
#include "Tests/Support/ScriptTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace GenericAvatarAnimatorTests
{

namespace
{
using namespace kinetra;
using namespace kinetra_test;

// Sine and cosine of 45 degrees: a quaternion holds half the angle, so (0, kHalf, 0, kHalf) is a
// quarter turn about y.
constexpr float kHalf = 0.70710678f;

void PreRegisterGenericAvatarClasses()
{
    PreRegisterAnimatorClassesForTests();
    PreRegisterEngineClass_Renderer();
    PreRegisterEngineClass_Material();
    PreRegisterEngineClass_Mesh();
    PreRegisterEngineClass_SkinnedMeshRenderer();
}

// Runs the real player loop and skinning pass on a recording graphics device, with one avatar, one
// clip and a small skin whose results can be worked out by hand.
class GenericAvatarAnimatorTest : public ScriptTestFixture
{
protected:
    void SetUp() override
    {
        // Has to be set before the base SetUp; the renderer, material and mesh classes come on top
        // of the animation ones because of the skin.
        m_PreRegisterMoreClasses = &PreRegisterGenericAvatarClasses;
        ScriptTestFixture::SetUp();
        m_Device = std::make_unique<ScopedRecordingDevice>();
        // The manager has to exist before the loop callbacks that run its passes are installed.
        CreateAnimatorManager();
        InstallAnimatorLoopCallbacks(GetPlayerLoopCallbacks());
        CreateJobScheduler();
        // Two frames pass before a test adds anything, so its Animators start in a loop that is
        // already running.
        RunFrames(2, 0.02);
    }

    void TearDown() override
    {
        // Workers stop first, while the objects their jobs might use still exist. The device goes
        // last, because renderers destroyed by the base TearDown may still hold buffers made by
        // it.
        DestroyJobScheduler();
        ScriptTestFixture::TearDown();
        m_Device.reset();
    }

    // root -> Hips -> Arm, the root-motion bone the Hips (chain root -> Hips).
    Avatar* GenericAvatar()
    {
        SkeletonNode root, hips, arm;
        // Parents are indices into the node list below, so a parent comes before its children.
        hips.m_ParentId = 0;
        arm.m_ParentId = 1;
        Skeleton* skeleton = blob.New<Skeleton>();
        // The skeleton is identified by hashes of full paths, with 0 for the root. The bone hashes
        // of a mesh must be built from the same paths to match.
        const std::vector<uint32_t> ids = {0u, ComputeNameID("Hips"), ComputeNameID("Hips/Arm")};
        blob.Fill(skeleton->m_Node, {root, hips, arm});
        blob.Fill(skeleton->m_ID, ids);
        xform hipsRest, armRest;
        hipsRest.t = {0, 1, 0, 0};
        armRest.t = {1, 0, 0, 0};
        SkeletonPose* rest = blob.New<SkeletonPose>();
        // Places relative to the parent: the arm, 1 along x from hips that are 1 up, rests at (1,
        // 1, 0) on the Animator.
        blob.Fill(rest->m_X, {xform(), hipsRest, armRest});
        Skeleton* chain = blob.New<Skeleton>();
        blob.Fill(chain->m_Node, {root, hips});
        blob.Fill(chain->m_ID, {0u, ids[1]});
        SkeletonPose* chainRest = blob.New<SkeletonPose>();
        blob.Fill(chainRest->m_X, {xform(), hipsRest});
        StoredAvatarConstant* c = blob.New<StoredAvatarConstant>();
        c->m_AvatarSkeleton.Set(skeleton);
        c->m_AvatarSkeletonPose.Set(rest);
        c->m_DefaultPose.Set(rest);
        // These are hashes of bare names, not of paths: "Arm" instead of "Hips/Arm". They let a
        // child object be matched by its name alone.
        blob.Fill(c->m_SkeletonNameIDArray, {0u, ComputeNameID("Hips"), ComputeNameID("Arm")});
        // Index of the Hips in the full skeleton. The rest transform stored with it must be the
        // one used in the pose above.
        c->m_RootMotionBoneIndex = 1;
        c->m_RootMotionBoneX = hipsRest;
        c->m_RootMotionSkeleton.Set(chain);
        c->m_RootMotionSkeletonPose.Set(chainRest);
        // Maps the nodes of the short chain to the full skeleton: 0 to the root and 1 to the Hips.
        blob.Fill(c->m_RootMotionSkeletonIndexArray, {0, 1});
        return MakeAvatar("Mover", *c);
    }

    // One second, not looping: the Hips go from (0, 1, 0.5) to (2, 1, 0.5)
    // while the motion steps 2 along x and turns a quarter about y.
    AnimatorController* MoveController()
    {
        // Ten curves a frame: 0 to 2 are the position of the Hips, which is what the one binding
        // covers, 3 to 5 the motion's translation and 6 to 9 its rotation.
        AnimationClip* clip = ::DenseClip(
            "Move", {PositionBinding("Hips")},
            {{0, 1, 0.5f, 0, 0, 0, 0, 0, 0, 1}, {2, 1, 0.5f, 2, 0, 0, 0, kHalf, 0, kHalf}}, 1, false);
        ClipMuscleConstant& c = *clip->EnsureMuscleClip();
        // Entries 0 to 6 point at curves 3 to 9, the motion's translation followed by its
        // rotation. The offset of 3 skips the curves of the Hips and must change if more bindings
        // are added.
        for (uint32_t k = 0; k < 7; ++k)
            c.m_IndexArray[k] = (int32_t)k + 3;
        // The motion at the stop time has to repeat the last frame of its curves: 2 along x and a
        // quarter turn about y.
        c.m_MotionStopX.t = {2, 0, 0, 0};
        c.m_MotionStopX.q = {0, kHalf, 0, kHalf};
        StateConstant* state = blob.State("Move", blob.Tree({blob.Leaf(0)}), {0}, 0);
        ControllerConstant* constant = blob.Controller({blob.Machine({state})}, {});
        return MakeController("Move Controller", *constant, {clip});
    }

    // Sets the avatar and both flags before the second awake, which is when the Animator takes
    // them in together with the controller.
    Animator* AddMover(Velmo::GameObject& go)
    {
        auto* animator = static_cast<Animator*>(AddComponent(go, Animator::kClassID, nullptr, nullptr));
        animator->m_Avatar = PPtr<Avatar>(GenericAvatar());
        animator->m_Controller = PPtr<RuntimeAnimatorController>(MoveController());
        // Without a Transform hierarchy there are no bone objects to write to, so the result is
        // the skeleton pose the tests read.
        animator->m_HasTransformHierarchy = false;
        animator->m_ApplyRootMotion = true;
        animator->AwakeAfterLoad(kActivateAwake);
        return animator;
    }

    // Three vertices near the origin, all on the second bone.
    SkinnedMeshRenderer* AddSkin(Velmo::GameObject& parent, const std::vector<uint32_t>& hashes)
    {
        // A child of the model at the local origin, so the renderer's space coincides with that of
        // the Animator. The expected vertices rely on this.
        Velmo::GameObject* go = MakeGameObject("Skin");
        go->GetTransform()->SetParent(parent.GetTransform());
        Mesh* mesh = Object::Produce<Mesh>(kMemBaseObjectId);
        const Vector3f positions[3] = {Vector3f(0, 0, 0), Vector3f(0.1f, 0, 0), Vector3f(0, 0.1f, 0)};
        // Full weight on bone 1, so a vertex follows a single matrix and needs no blending.
        const BoneInfluence onArm = {{1, 0, 0, 0}, {1, 0, 0, 0}};
        mesh->GetSkin() = {onArm, onArm, onArm};
        mesh->GetBindPoses().resize(2);
        // With identity bind poses a skin matrix is just the bone's pose, and a deformed vertex is
        // the bone applied to the original one.
        for (Matrix4x4f& m : mesh->GetBindPoses())
            m.SetIdentity();
        // One hash per bind pose, in bone order; the second one names the bone the vertices hang
        // on.
        mesh->GetBoneNameHashes() = hashes;
        mesh->SetVertices(positions, 3);
        const uint32_t triangle[3] = {0, 1, 2};
        mesh->SetTriangles(triangle, 3, 0, kMeshTopologyTriangles);
        auto* renderer = static_cast<SkinnedMeshRenderer*>(
            AddComponent(*go, SkinnedMeshRenderer::kClassID, nullptr, nullptr));
        renderer->SetMesh(mesh);
        // No camera draws here, so the renderer is told directly that it is visible.
        renderer->HandleBecameVisible();
        return renderer;
    }

    // Reads the position as the first three floats of a vertex in stream 0, with the stride of the
    // source mesh. The renderer must have been skinned before, or there is no buffer to read.
    static Vector3f Deformed(SkinnedMeshRenderer& renderer, int v)
    {
        auto* vbo = static_cast<BufferedVBO*>(renderer.GetDeformedVBO());
        const int stride = renderer.GetMesh()->GetVertexData().GetStream(0).stride;
        float p[3];
        std::memcpy(p, vbo->GetStreamPointer(0) + size_t(v) * size_t(stride), sizeof(p));
        return Vector3f(p[0], p[1], p[2]);
    }

    Blob blob;
    std::unique_ptr<ScopedRecordingDevice> m_Device;
};

void ExpectNear(const Vector3f& a, const Vector3f& b, const char* what)
{
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST_F(GenericAvatarAnimatorTest, TheMotionMovesTheAnimatorAndLeavesTheBoneItsPlaceOnIt)
{
    Velmo::GameObject* model = MakeGameObject("Model");
    Animator* animator = AddMover(*model);
    SkinnedMeshRenderer* skin = AddSkin(*model, {ComputeNameID("Hips"), ComputeNameID("Hips/Arm")});
    // 30 frames of 0.05 seconds are 1.5 seconds, past the end of the one-second clip. It does not
    // loop, so the pose has settled on the last frame.
    for (int i = 0; i < 30; ++i)
    {
        RunFrame(0.05);
        RunSkinningForFrame(false, nullptr);
    }
    ASSERT_TRUE(HasRootMotionBone(*animator->GetAvatarConstant()));
    // The whole turn of the clip went into the Animator.
    const Quaternionf q = model->GetTransform()->GetRotation();
    // q and -q are the same rotation, so the signs are left out of the comparison.
    EXPECT_NEAR(std::fabs(q.y), kHalf, 1e-4f);
    EXPECT_NEAR(std::fabs(q.w), kHalf, 1e-4f);
    EXPECT_GT(Magnitude(model->GetTransform()->GetPosition()), 1.0f) << "and its steps";
    // On the Animator the bone sits at rotate(-90 deg about y, (0, 1, 0.5))
    // = (-0.5, 1, 0), the arm 1 further along x; the pose is in world space.
    const SkeletonPose* pose = animator->GetSkeletonPoseOutput();
    ASSERT_NE(pose, nullptr);
    Transform& t = *model->GetTransform();
    const Vector3f hips(pose->m_X[1].t.x, pose->m_X[1].t.y, pose->m_X[1].t.z);
    const Vector3f arm(pose->m_X[2].t.x, pose->m_X[2].t.y, pose->m_X[2].t.z);
    // The pose is in world space, so the place worked out on the Animator goes through the model's
    // transform before it is compared.
    ExpectNear(hips, t.TransformPoint(Vector3f(-0.5f, 1, 0)), "the hips");
    ExpectNear(arm, t.TransformPoint(Vector3f(0.5f, 1, 0)), "the arm");
    // The skinned mesh took the arm from that pose: on the renderer's own
    // object (at the Animator) the vertices sit on the arm.
    ASSERT_NE(skin->GetDeformedVBO(), nullptr);
    ExpectNear(Deformed(*skin, 0), Vector3f(0.5f, 1, 0), "vertex 0");
    // Vertex 2 starts at (0, 0.1, 0), and the arm at (0.5, 1, 0) carries it to (0.5, 1.1, 0).
    ExpectNear(Deformed(*skin, 2), Vector3f(0.5f, 1.1f, 0), "vertex 2");
}

TEST_F(GenericAvatarAnimatorTest, ThePassHandsAnimatorBonesToTheModulesJobOnceThereIsAPose)
{
    Velmo::GameObject* model = MakeGameObject("Model");
    Animator* animator = AddMover(*model);
    SkinnedMeshRenderer* skin = AddSkin(*model, {ComputeNameID("Hips"), ComputeNameID("Hips/Arm")});
    SkinningJobRecord record;
    record.Clear();
    AnimatorSkinningRecord animatorRecord;
    // Cleared by hand, so that the check below shows whether the call filled in the job.
    animatorRecord.job.pose = nullptr;
    // Before the first evaluation there is no pose: the matrices come from
    // the default pose at once.
    animator->ClearObjects();
    // Awaking may already have built the objects; they were dropped above so that there is
    // certainly no pose yet.
    ASSERT_TRUE(skin->PrepareSkinRecordWithGpu(0, kSkinAllowGPU, record, &animatorRecord));
    EXPECT_EQ(animatorRecord.job.pose, nullptr);
    ASSERT_NE(record.skinMatrices, nullptr);
    // Column 3 holds the translation: hips (0, 1, 0) plus arm (1, 0, 0) give (1, 1, 0).
    EXPECT_NEAR(record.skinMatrices[1].Get(0, 3), 1, 1e-5f) << "the arm of the rest pose";
    EXPECT_NEAR(record.skinMatrices[1].Get(1, 3), 1, 1e-5f);
    // The matrices of the first request are released before the record is cleared and used again.
    record.FreeBonePoses();
    RunFrame(0.05);
    record.Clear();
    ASSERT_TRUE(skin->PrepareSkinRecordWithGpu(0, kSkinAllowGPU, record, &animatorRecord));
    // The job points at the Animator's own pose, not at a copy, so the Animator must keep its
    // objects until the job has run.
    ASSERT_EQ(animatorRecord.job.pose, animator->GetSkeletonPoseOutput());
    EXPECT_EQ(animatorRecord.job.output, record.skinMatrices);
    EXPECT_EQ(animatorRecord.job.boneCount, 2);
    // Points into the record itself, which therefore must not move between preparing and running
    // the job.
    EXPECT_EQ(animatorRecord.job.baseMatrix, &animatorRecord.rootMatrix);
    // The module's job: output = root x bone x bind pose.
    GetIAnimation()->GetSkinningJobFunction()(&animatorRecord.job);
    Matrix4x4f expected[2];
    // The direct calculation with the same root matrix serves as the reference for what the job
    // wrote.
    ASSERT_TRUE(skin->ComputeSkinMatrices(animatorRecord.rootMatrix, expected, 2));
    for (int b = 0; b < 2; ++b)
        for (int e = 0; e < 16; ++e)
            EXPECT_NEAR(record.skinMatrices[b][e], expected[b][e], 1e-5f) << b << " " << e;
    record.FreeBonePoses();
}

TEST_F(GenericAvatarAnimatorTest, ChildrenNamedAfterASkeletonNodeFollowItInTheWorld)
{
    Velmo::GameObject* model = MakeGameObject("Model");
    // A direct child of the model, not below any Hips object, so a match can come from the name
    // alone.
    Velmo::GameObject* shown = MakeGameObject("Arm");
    shown->GetTransform()->SetParent(model->GetTransform());
    Velmo::GameObject* other = MakeGameObject("Lamp");
    other->GetTransform()->SetParent(model->GetTransform());
    // Away from the origin, so being moved to a bone or reset to zero would both show.
    other->GetTransform()->SetLocalPosition(Vector3f(0, 5, 0));
    Animator* animator = AddMover(*model);
    for (int i = 0; i < 30; ++i)
        RunFrame(0.05);
    const SkeletonPose* pose = animator->GetSkeletonPoseOutput();
    ASSERT_NE(pose, nullptr);
    const Vector3f arm(pose->m_X[2].t.x, pose->m_X[2].t.y, pose->m_X[2].t.z);
    // Compared in world space, the space the pose is in.
    ExpectNear(shown->GetTransform()->GetPosition(), arm, "the child named like the arm's node");
    // The local place is checked, because in the world the lamp moves along with its parent.
    ExpectNear(other->GetTransform()->GetLocalPosition(), Vector3f(0, 5, 0), "a child of no node");
    // Destroyed: no longer placed, no crash.
    DestroyObjectWithChecks(shown);
    // The Animator had been placing the destroyed child, so another frame has to cope with its
    // absence while the rest stays as it was.
    RunFrame(0.05);
    ExpectNear(other->GetTransform()->GetLocalPosition(), Vector3f(0, 5, 0), "still");
}

// The same forty Animators are run three times from the same start, and the three recordings must
// agree bit for bit.
TEST_F(GenericAvatarAnimatorTest, FortyMoversGiveTheSamePosesAndPlacesWithNoOneOrAllWorkers)
{
    std::vector<Velmo::GameObject*> models;
    std::vector<Animator*> animators;
    for (int i = 0; i < 40; ++i)
    {
        models.push_back(MakeGameObject("Model"));
        animators.push_back(AddMover(*models.back()));
        // Out of the manager, so the passes called below are what updates them.
        animators.back()->RemoveFromManager();
    }
    auto run = [&](JobScheduler* scheduler)
    {
        for (size_t i = 0; i < animators.size(); ++i)
        {
            // Root motion has moved the models in the run before, so each run puts them back, one
            // unit apart. Dropping and rebuilding the objects restarts the evaluation as well.
            models[i]->GetTransform()->SetWorldPositionAndRotation(Vector3f(float(i), 0, 0),
                                                                   Quaternionf(0, 0, 0, 1));
            animators[i]->ClearObjects();
            animators[i]->EnsureObjects();
        }
        std::vector<float> values;
        for (int frame = 0; frame < 6; ++frame)
        {
            UpdateAnimatorPasses(animators.data(), animators.size(), true, true, 0.07f * (float)(frame + 1),
                                 0, scheduler);
            for (size_t i = 0; i < animators.size(); ++i)
            {
                const SkeletonPose* pose = animators[i]->GetSkeletonPoseOutput();
                // An ASSERT would not compile here, as it returns without a value from a lambda
                // that returns a vector. Hence the explicit early return.
                EXPECT_NE(pose, nullptr);
                if (pose == nullptr)
                    return values;
                // Three nodes of 7 floats and a position of 3 make 24 floats per Animator and
                // frame, 24 * 40 * 6 = 5760 in a full run.
                for (const xform& x : pose->m_X)
                    values.insert(values.end(), {x.t.x, x.t.y, x.t.z, x.q.x, x.q.y, x.q.z, x.q.w});
                const Vector3f p = models[i]->GetTransform()->GetPosition();
                values.insert(values.end(), {p.x, p.y, p.z});
            }
        }
        return values;
    };
    const std::vector<float> none = run(nullptr);
    JobScheduler one(1, 4, 0);
    JobScheduler all(JobScheduler::WorkerCountForProcessors(4), 4, 0);
    const std::vector<float> single = run(&one), many = run(&all);
    // The lengths must be equal before memcmp, which reads none.size() floats from both sides.
    ASSERT_EQ(none.size(), single.size());
    ASSERT_EQ(none.size(), many.size());
    // Compares bits, without a tolerance, so a result that depends on how the work was split among
    // threads fails even if it is off by a rounding step.
    EXPECT_EQ(std::memcmp(none.data(), single.data(), none.size() * sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(none.data(), many.data(), none.size() * sizeof(float)), 0);
    // Needed besides the comparison, because equal NaN bits would pass memcmp.
    for (float v : none)
        ASSERT_TRUE(std::isfinite(v));
}

TEST_F(GenericAvatarAnimatorTest, BonesMissingFromTheSkeletonLeaveTheRendererOutWithOneError)
{
    Velmo::GameObject* model = MakeGameObject("Model");
    AddMover(*model);
    // A frame runs first, so the Animator already has a pose and the missing bone is the one thing
    // wrong.
    RunFrame(0.05);
    // "Hips/Leg" is no path of the skeleton, while "Hips" is.
    SkinnedMeshRenderer* skin = AddSkin(*model, {ComputeNameID("Hips"), ComputeNameID("Hips/Leg")});
    LogCapture log;
    std::vector<SkinnedMeshRenderer*> prepared;
    RunSkinningForFrame(false, &prepared);
    // A single unmatched bone leaves out the whole renderer, although the other bone was found.
    EXPECT_TRUE(prepared.empty());
    const std::string text = log.Text();
    // Mover is the name GenericAvatar gives the asset.
    const std::string error = "The input bones do not match the skeleton of the Avatar(Mover).";
    ASSERT_NE(text.find(error), std::string::npos) << text;
    // Searches again from just behind the start of the first hit, so a second report would be
    // found.
    EXPECT_EQ(text.find(error, text.find(error) + 1), std::string::npos) << "once: " << text;
    (void)skin;
}

TEST_F(GenericAvatarAnimatorTest, AnAnimatorThatDropsItsObjectsMakesTheRendererBindAgain)
{
    Velmo::GameObject* model = MakeGameObject("Model");
    Animator* animator = AddMover(*model);
    SkinnedMeshRenderer* skin = AddSkin(*model, {ComputeNameID("Hips"), ComputeNameID("Hips/Arm")});
    RunFrame(0.05);
    std::vector<SkinnedMeshRenderer*> prepared;
    RunSkinningForFrame(false, &prepared);
    ASSERT_EQ(prepared.size(), 1u);
    // Vertex 0 is at the origin in the mesh, so without the bone its distance would be 0.
    EXPECT_GT(Magnitude(Deformed(*skin, 0)), 0.5f) << "on the arm";
    // The renderer was bound to the objects dropped here. The next frame builds new ones, and the
    // skinning pass has to find them instead of using the old binding.
    animator->ClearObjects();
    RunFrame(0.05);
    // Emptied before the next pass, so the count covers that pass alone.
    prepared.clear();
    RunSkinningForFrame(false, &prepared);
    EXPECT_EQ(prepared.size(), 1u) << "bound again to the rebuilt objects";
    // Destroys just the component: the model and the skin live on, so the renderer is still there
    // to be considered but has nothing to take bones from.
    DestroyObjectWithChecks(animator);
    prepared.clear();
    RunSkinningForFrame(false, &prepared);
    EXPECT_TRUE(prepared.empty()) << "no Animator, no bones";
}
} // namespace
} // namespace GenericAvatarAnimatorTests
