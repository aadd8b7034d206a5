// An Animation culled by its renderers animates only while one of the
// renderers under it is seen: the renderer scene's visibility notices (what
// the cameras' culling sends) start and stop it in the real player loop,
// and a destroyed renderer leaves the list. Always-animate ignores them.
// An Animator culled by its renderers keeps its time while unseen and,
// seen again, catches up at once to the pose it would be showing.
#include "Runtime/Meshes/BaseRenderer.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Meshes/Renderer.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Tests/Runtime/Animation/AnimationTestSupport.h"
#include "Tests/Runtime/Animation/AnimatorTestSupport.h"
#include "Tests/Support/ScriptTestFixture.h"

#include <gtest/gtest.h>

namespace
{
void PreRegisterCulledAnimationClasses()
{
    PreRegisterAnimatorClassesForTests();
    PreRegisterEngineClass_MeshFilter();
    PreRegisterEngineClass_MeshRenderer();
    PreRegisterEngineClass_Mesh();
    PreRegisterEngineClass_Material();
    PreRegisterEngineClass_Shader();
}

class AnimationCullingTest : public ScriptTestFixture
{
protected:
    void SetUp() override
    {
        m_PreRegisterMoreClasses = &PreRegisterCulledAnimationClasses;
        ScriptTestFixture::SetUp();
        GetPlayerLoopCallbacks().LegacyAnimationUpdate = &UpdateLegacyAnimations;
        CreateAnimatorManager();
        InstallAnimatorLoopCallbacks(GetPlayerLoopCallbacks());
        RunFrames(3, 0.02);
    }
    // A root whose animation moves it 10 units a second, with a rendered
    // child; the animation plays, culled as asked.
    Animation* Actor(int cullingType)
    {
        m_Root = MakeGameObject("Actor");
        Velmo::GameObject* body = MakeGameObject("Body");
        body->GetTransform()->SetParent(m_Root->GetTransform());
        m_Renderer =
            static_cast<MeshRenderer*>(AddComponent(*body, MeshRenderer::kClassID, nullptr, nullptr));
        AnimationClip* clip = MakeClip("Slide");
        AddPositionCurve(*clip, "", {{0, 0}, {100, 1000}});
        Animation* animation = AddAnimation(*m_Root, {clip}, kWrapModeClampForever);
        animation->m_CullingType = cullingType;
        if (cullingType == kCullBasedOnRenderers)
            animation->RebuildRendererList();
        animation->AddToManager();
        animation->Play("Slide", kPlayStopSameLayer);
        return animation;
    }
    // What the cameras' culling tells the renderers at a frame's start.
    void Seen(bool seen)
    {
        Renderer::UpdateQueuedRenderers();
        RendererScene& scene = GetRendererScene();
        scene.NotifyInvisible();
        if (seen)
        {
            const int handle = m_Renderer->GetSceneHandle();
            scene.NotifyVisible(&handle, 1);
        }
        else
            scene.NotifyInvisible(); // a frame unseen is told a frame later
    }
    // Whether the actor moved during the next frame.
    bool MovesInAFrame()
    {
        const float before = m_Root->GetTransform()->GetLocalPosition().x;
        RunFrame(0.1);
        return m_Root->GetTransform()->GetLocalPosition().x != before;
    }

    Velmo::GameObject* m_Root = nullptr;
    MeshRenderer* m_Renderer = nullptr;
};
} // namespace

TEST_F(AnimationCullingTest, ARendererCulledAnimationMovesOnlyWhileItsRendererIsSeen)
{
    Actor(kCullBasedOnRenderers);
    EXPECT_FALSE(MovesInAFrame()) << "nothing has seen the renderer yet";
    Seen(true);
    EXPECT_TRUE(MovesInAFrame());
    EXPECT_TRUE(MovesInAFrame());
    Seen(false);
    EXPECT_FALSE(m_Renderer->IsSeenByAnyCamera());
    EXPECT_FALSE(MovesInAFrame());
    Seen(true);
    EXPECT_TRUE(MovesInAFrame()) << "seen again, it goes on";
}

TEST_F(AnimationCullingTest, ADestroyedRendererLeavesTheListAndTheAnimationStops)
{
    Actor(kCullBasedOnRenderers);
    Seen(true);
    EXPECT_TRUE(MovesInAFrame());
    DestroyObjectWithChecks(m_Renderer);
    m_Renderer = nullptr;
    EXPECT_FALSE(MovesInAFrame());
    EXPECT_FALSE(MovesInAFrame());
}

TEST_F(AnimationCullingTest, AlwaysAnimateIgnoresTheRenderers)
{
    Actor(kCullAlwaysAnimate);
    EXPECT_TRUE(MovesInAFrame());
    Seen(true);
    Seen(false);
    EXPECT_TRUE(MovesInAFrame());
}

TEST_F(AnimationCullingTest, ACulledAnimatorCatchesUpTheMomentItIsSeen)
{
    // Both slide "Body" 10 units a second; one is culled by Body's renderer.
    AnimationClip* slide = DenseClip("Slide", {PositionBinding("Body")}, {{0, 0, 0}, {10, 0, 0}}, 1, false);
    kinetra_test::Blob blob;
    kinetra::StateConstant* state = blob.State("Slide", blob.Tree({blob.Leaf(0)}), {0}, 0);
    AnimatorController* controller =
        MakeController("Slide", *blob.Controller({blob.Machine({state})}, {}), {slide});
    auto actor = [&](const char* name, int cullingMode)
    {
        Velmo::GameObject* root = MakeGameObject(name);
        Velmo::GameObject* body = MakeGameObject("Body");
        body->GetTransform()->SetParent(root->GetTransform());
        if (cullingMode == 1)
            m_Renderer =
                static_cast<MeshRenderer*>(AddComponent(*body, MeshRenderer::kClassID, nullptr, nullptr));
        Animator* animator = AddAnimator(*root, controller, 0, cullingMode);
        return std::make_pair(animator, body->GetTransform());
    };
    auto [culled, culledBody] = actor("Culled", 1);
    auto [always, alwaysBody] = actor("Always", 0);
    for (int frame = 0; frame < 3; ++frame)
        RunFrame(0.1);
    EXPECT_FALSE(culled->IsVisible());
    EXPECT_EQ(culledBody->GetLocalPosition().x, 0.0f) << "unseen, it writes nothing";
    EXPECT_GT(alwaysBody->GetLocalPosition().x, 1.0f);

    // Seen between frames: the pose is written now, not a frame later. It
    // was never written, so this is its first evaluation: pass 1 runs once
    // more with the frame's delta time, one frame ahead of the other.
    auto ahead = [&] { return culledBody->GetLocalPosition().x - alwaysBody->GetLocalPosition().x; };
    Seen(true);
    EXPECT_TRUE(culled->IsVisible());
    EXPECT_NEAR(ahead(), 1.0f, 1e-5f);
    RunFrame(0.1);
    EXPECT_NEAR(ahead(), 1.0f, 1e-5f);

    // Culled again, its time goes on; seen again, only the pose is written.
    Seen(false);
    EXPECT_FALSE(culled->IsVisible());
    const float held = culledBody->GetLocalPosition().x;
    RunFrame(0.1);
    RunFrame(0.1);
    EXPECT_EQ(culledBody->GetLocalPosition().x, held);
    Seen(true);
    EXPECT_NEAR(ahead(), 1.0f, 1e-5f);
    (void)always;
}
