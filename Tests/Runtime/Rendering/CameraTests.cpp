/*
 * Checks cameras from their default settings and stored form, through registration and render
 * order, to the conversions between screen, viewport and world space. RecordRender stands in for
 * the drawing: RenderAllCameras reaches it for a camera it draws, it notes the game object's name
 * in g_Rendered, and RenderFrame returns those names for comparison. The render functions, the
 * hook and the window rectangle are global state, so SetUp sets them anew for each test. Many
 * expected numbers rest on the 1024 x 768 window set there.
 */
#include "Runtime/Core/MainThread.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuilder.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/ObjectStreamHelpers.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
// What the render seam saw, and what a test wants done while it runs.
std::vector<std::string> g_Rendered;
// Runs while the registry is in the middle of a frame. It may capture a test's locals by
// reference, so it is emptied before another test can render.
std::function<void(Camera&)> g_DuringRender;

void RecordRender(Camera& camera, CameraCullingOutput&, int flags)
{
    EXPECT_EQ(flags, 2);
    // The name is noted before the hook runs, so a camera that disables itself in the hook still
    // appears in the list.
    g_Rendered.push_back(camera.GetGameObject().GetName());
    if (g_DuringRender)
        g_DuringRender(camera);
}

class CameraTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetCurrentThreadAsMainThread();
        StartAllEngineClasses();
        g_Rendered.clear();
        g_DuringRender = nullptr;
        // Has to be in place before a test renders, since RenderFrame reads nothing but what
        // RecordRender noted.
        Camera::SetRenderFunctions(nullptr, &RecordRender);
        GetCameraRegistry().SetWindowRect(Rectf(0, 0, 1024, 768));
    }
    void TearDown() override
    {
        Camera::SetRenderFunctions(nullptr, nullptr);
        g_DuringRender = nullptr;
        CleanupEngine();
    }

    Camera* MakeCamera(const char* name, float depth = 0.0f, bool active = true)
    {
        Velmo::GameObject* go = MakeTestGameObject(name, active);
        auto* camera = static_cast<Camera*>(AddComponent(*go, Camera::kClassID, nullptr, nullptr));
        // The camera is already registered when its depth arrives, if the object is active.
        // SetDepth therefore has to move it to its new place, which the render order tests rely
        // on.
        camera->SetDepth(depth);
        return camera;
    }

    static RenderTexture* MakeTarget(int width, int height)
    {
        RenderTexture* rt = Object::Produce<RenderTexture>(kMemTexture);
        rt->Reset();
        rt->SetWidth(width);
        rt->SetHeight(height);
        return rt;
    }

    // Returns a copy of the names from one frame only; clearing first keeps earlier frames out of
    // the result.
    static std::vector<std::string> RenderFrame()
    {
        g_Rendered.clear();
        RenderAllCameras();
        return g_Rendered;
    }
};

typedef std::vector<std::string> Names;

TEST_F(CameraTest, NewCameraHasTheDefaultSettingsAndStoredForm)
{
    Camera* camera = MakeCamera("main");
    EXPECT_EQ(camera->GetClearFlags(), kCameraClearSkybox);
    const ColorRGBAf& c = camera->GetBackgroundColor();
    // Colour channels are kept as fractions of 1, so they are scaled by 255 to compare with whole
    // byte values.
    EXPECT_FLOAT_EQ(c.r * 255.0f, 49.0f);
    EXPECT_FLOAT_EQ(c.g * 255.0f, 77.0f);
    EXPECT_FLOAT_EQ(c.b * 255.0f, 121.0f);
    EXPECT_FLOAT_EQ(c.a * 255.0f, 5.0f);
    EXPECT_FLOAT_EQ(camera->GetNear(), 0.3f);
    EXPECT_FLOAT_EQ(camera->GetFar(), 1000.0f);
    EXPECT_FLOAT_EQ(camera->GetFov(), 60.0f);
    EXPECT_EQ(camera->GetDepth(), 0.0f);
    EXPECT_EQ(camera->GetCullingMask(), 0xFFFFFFFFu);
    EXPECT_EQ(camera->GetRenderingPathSetting(), -1);
    EXPECT_TRUE(camera->GetOcclusionCulling());
    // The aspect follows the window on adding.
    EXPECT_FLOAT_EQ(camera->GetAspect(), 1024.0f / 768.0f);

    TypeTree tree;
    BuildObjectTypeTree(*camera, tree);
    EXPECT_EQ(tree.m_Type, "Camera");
    EXPECT_EQ(tree.m_Version, 2);
    Names names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_Name);
    // Vector equality fails on a field that is added, dropped, renamed or moved, which guards the
    // stored layout as a whole.
    EXPECT_EQ(names, (Names{"m_GameObject", "m_Enabled", "m_ClearFlags", "m_BackGroundColor",
                            "m_NormalizedViewPortRect", "near clip plane", "far clip plane", "field of view",
                            "orthographic", "orthographic size", "m_Depth", "m_CullingMask",
                            "m_RenderingPath", "m_TargetTexture", "m_TargetDisplay", "m_HDR",
                            "m_OcclusionCulling", "m_StereoConvergence", "m_StereoSeparation"}));
    const TypeTree* rect = FindTypeTreeNodeByPath(tree, "m_NormalizedViewPortRect");
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->m_Version, 2);
    const FormerFieldNames* former = FindFormerFieldNames("Camera", "orthographic");
    ASSERT_NE(former, nullptr);
    EXPECT_EQ(former->count("is ortho graphic"), 1u);

    // 8 game object, 4 enabled, 4 clear flags, 16 colour, 16 rect, 12 planes
    // and fov, 4 orthographic, 8 size and depth, 4 mask, 4 path, 8 target,
    // 4 display, 4 HDR and occlusion, 8 stereo.
    camera->SetOrthographic(true);
    // 0x5 differs from the 0xFFFFFFFF a new camera starts with, so the copy can only get it from
    // the bytes read below.
    camera->SetCullingMask(0x5);
    StreamBytes bytes = WriteObjectToBytes(*camera);
    // The terms add up to 104 bytes. A field added to or dropped from the stored form changes this
    // sum as well as the name list above.
    EXPECT_EQ(bytes.size(), 8u + 4 + 4 + 16 + 16 + 12 + 4 + 8 + 4 + 4 + 8 + 4 + 4 + 8);
    Camera* copy = MakeCamera("copy");
    bool failed = true;
    // Reading must consume exactly what was written; a smaller count would mean that the reader
    // and the writer disagree on the layout.
    EXPECT_EQ(ReadObjectFromBytes(*copy, bytes, &failed), bytes.size());
    EXPECT_FALSE(failed);
    EXPECT_TRUE(copy->GetOrthographic());
    EXPECT_EQ(copy->GetCullingMask(), 0x5u);
}

TEST_F(CameraTest, RegistryRendersOffscreenFirstThenByDepthKeepingAddOrderForEqualDepths)
{
    MakeCamera("a", 0.0f);
    MakeCamera("b", -1.0f);
    MakeCamera("c", 0.0f);
    // Depth -1 puts "b" ahead although it was added second; "a" and "c" tie at 0 and stay in the
    // order they were added.
    EXPECT_EQ(RenderFrame(), (Names{"b", "a", "c"}));

    Camera* texture = MakeCamera("texture", 10.0f);
    texture->SetTargetTexture(MakeTarget(64, 32));
    EXPECT_EQ(GetCameraRegistry().GetOffScreenCameraIDs().size(), 1u);
    // Drawing to a texture outranks depth: this camera comes first despite having the highest
    // depth, 10.
    EXPECT_EQ(RenderFrame(), (Names{"texture", "b", "a", "c"}));
    EXPECT_EQ(GetCameraRegistry().GetAllCamerasCount(), 4);
    // The list of all cameras is ordered differently from the frame: here the off-screen camera
    // comes last.
    EXPECT_EQ(GetCameraRegistry().GetAllCameras().back(), texture);
    // The texture's size is the camera's target.
    EXPECT_EQ(texture->GetPixelRect(), Rectf(0, 0, 64, 32));
    EXPECT_FLOAT_EQ(texture->GetAspect(), 2.0f);

    // Back to the screen: listed by depth among the on-screen cameras.
    texture->SetTargetTexture(nullptr);
    // Without a texture its depth of 10 counts again and puts it behind the others.
    EXPECT_EQ(RenderFrame(), (Names{"b", "a", "c", "texture"}));
}

TEST_F(CameraTest, SettingTheSameTargetTextureTwiceDoesNotReRegister)
{
    Camera* first = MakeCamera("first");
    Camera* second = MakeCamera("second");
    RenderTexture* target = MakeTarget(16, 16);
    first->SetTargetTexture(target);
    second->SetTargetTexture(target);
    const std::vector<int32_t> before = GetCameraRegistry().GetOffScreenCameraIDs();
    // Both cameras have depth 0, so removing and adding "first" again would place it behind
    // "second". An unchanged ID order shows that the call left the registration alone.
    first->SetTargetTexture(target);
    EXPECT_EQ(GetCameraRegistry().GetOffScreenCameraIDs(), before);
}

TEST_F(CameraTest, ChangesDuringRenderingTakeEffectAfterTheFrame)
{
    Camera* first = MakeCamera("first", 0.0f);
    Camera* second = MakeCamera("second", 1.0f);
    Camera* late = MakeCamera("late", 2.0f);
    late->SetEnabled(false);

    // The first camera's scripts enable "late", disable "second" and remove
    // and re-add themselves.
    g_DuringRender = [&](Camera& camera)
    {
        if (&camera != first)
            return;
        // These changes reach a registry that is walking its camera lists, so additions and
        // removals have to wait until the walk ends.
        late->SetEnabled(true);
        second->SetEnabled(false);
        first->SetEnabled(false);
        first->SetEnabled(true);
        // Still the two cameras the frame began with: "late" is not listed yet and "second" has
        // not been taken out.
        EXPECT_EQ(GetCameraRegistry().GetOnScreenCameraIDs().size(), 2u);
    };
    // "second" is still listed when its turn comes but is passed over because it is disabled;
    // "late" has to wait for the next frame.
    EXPECT_EQ(RenderFrame(), (Names{"first"}));
    g_DuringRender = nullptr;
    EXPECT_EQ(RenderFrame(), (Names{"first", "late"}));
    // Being removed and added again in one frame leaves "first" listed once, next to "late".
    EXPECT_EQ(GetCameraRegistry().GetOnScreenCameraIDs().size(), 2u);
    EXPECT_FALSE(GetCameraRegistry().IsRendering());
}

TEST_F(CameraTest, CurrentCameraFollowsRenderingAndRemoval)
{
    Camera* a = MakeCamera("a", 0.0f);
    Camera* b = MakeCamera("b", 1.0f);
    RenderFrame();
    // The camera drawn last stays current after the frame. When it is disabled, a remaining camera
    // takes its place, and null follows when none is left.
    EXPECT_EQ(GetCameraRegistry().GetCurrentCamera(), b);
    b->SetEnabled(false);
    EXPECT_EQ(GetCameraRegistry().GetCurrentCamera(), a);
    a->SetEnabled(false);
    EXPECT_EQ(GetCameraRegistry().GetCurrentCamera(), nullptr);
    // A camera that cannot render is not drawn.
    a->SetEnabled(true);
    // A viewport that starts at x = 1 begins on the right edge of the target, so none of it is
    // visible.
    a->SetNormalizedViewportRect(Rectf(1.0f, 0, 1, 1));
    EXPECT_EQ(RenderFrame(), Names{});
}

TEST_F(CameraTest, WindowRectChangesOnlyImplicitAspects)
{
    Camera* automatic = MakeCamera("automatic");
    Camera* fixed = MakeCamera("fixed");
    fixed->SetAspect(2.0f);
    // 300 / 100 gives an aspect of 3 to the camera that follows the window. SetAspect turns that
    // following off until ResetAspect, which takes up the present window at once.
    GetCameraRegistry().SetWindowRect(Rectf(0, 0, 300, 100));
    EXPECT_FLOAT_EQ(automatic->GetAspect(), 3.0f);
    EXPECT_FLOAT_EQ(fixed->GetAspect(), 2.0f);
    fixed->ResetAspect();
    EXPECT_FLOAT_EQ(fixed->GetAspect(), 3.0f);
}

// Carries just a number, so a test can read back the order in which the registry holds its
// entries.
struct RecordingRenderable : Renderable
{
    explicit RecordingRenderable(int inId) : id(inId) {}
    void RenderRenderable(const CameraCullingOutput&) override {}
    int id;
};

TEST_F(CameraTest, RenderablesKeepQueueThenInsertionOrderAndLeaveWhole)
{
    RecordingRenderable first(1), second(2), early(3);
    CameraRegistry& registry = GetCameraRegistry();
    registry.AddRenderable(&first, 3000);
    registry.AddRenderable(&second, 3000);
    registry.AddRenderable(&early, 1000);
    // The same object may be entered under several queues, and each entry counts on its own.
    registry.AddRenderable(&first, 4000);
    std::vector<int> order;
    for (const auto& entry : registry.GetRenderables())
        order.push_back(static_cast<RecordingRenderable*>(entry.second)->id);
    // Queue 1000 leads, the two entries at 3000 keep the order they were added in, and the second
    // entry of "first" follows at 4000.
    EXPECT_EQ(order, (std::vector<int>{3, 1, 2, 1}));
    // One call takes out both entries of the object, at 3000 and at 4000.
    registry.RemoveRenderable(&first);
    order.clear();
    for (const auto& entry : registry.GetRenderables())
        order.push_back(static_cast<RecordingRenderable*>(entry.second)->id);
    EXPECT_EQ(order, (std::vector<int>{3, 2}));
    // The registry holds plain pointers to these locals, so they have to be taken out before the
    // function returns.
    registry.RemoveRenderable(&second);
    registry.RemoveRenderable(&early);
}

TEST_F(CameraTest, PixelRectIsTheViewportClippedToTheTarget)
{
    struct Case
    {
        Rectf normalized;
        Rectf window;
        Rectf expected;
    };
    // The viewport is scaled by the window, moved by its origin and then clipped. In the first
    // case x runs from 512 to 1536 and is cut at 1024, leaving 512. In the third it runs from -100
    // to 100 and is cut at 0. In the last the left edge at 400 lies past the window, so the width
    // ends at 0 rather than below it.
    const Case cases[] = {
        {{0.5f, 0.5f, 1, 1}, {0, 0, 1024, 768}, {512, 384, 512, 384}},
        {{0, 0, 1, 1}, {10, 20, 100, 50}, {10, 20, 100, 50}},
        {{-0.5f, 0, 1, 0.5f}, {0, 0, 200, 100}, {0, 0, 100, 50}},
        {{2.0f, 0, 1, 1}, {0, 0, 200, 100}, {400, 0, 0, 100}},
    };
    Camera* camera = MakeCamera("main");
    for (const Case& c : cases)
    {
        GetCameraRegistry().SetWindowRect(c.window);
        camera->SetNormalizedViewportRect(c.normalized);
        EXPECT_EQ(camera->GetScreenViewportRect(), c.expected) << c.normalized.x << "," << c.window.x;
    }
    GetCameraRegistry().SetWindowRect(Rectf(10, 20, 100, 50));
    camera->SetNormalizedViewportRect(Rectf(0, 0, 1, 1));
    // With true the window's origin of 10, 20 is left out, and the rectangle counts from the
    // target's own corner.
    EXPECT_EQ(camera->GetScreenViewportRect(true), Rectf(0, 0, 100, 50));
}

TEST_F(CameraTest, CanRenderRejectsDegenerateViewsAndConsistencyMendsPlanes)
{
    struct Case
    {
        const char* what;
        Rectf rect;
        float nearPlane, farPlane, fov;
        bool orthographic;
        float size;
        bool expected;
    };
    // Each failing row spoils one aspect of a view that could otherwise be drawn. The width of
    // 0.000001 shows that a nearly empty viewport is refused too, not only one of exactly 0. A
    // near plane of 0 is refused for perspective alone.
    const Case cases[] = {
        {"default", {0, 0, 1, 1}, 0.3f, 1000, 60, false, 5, true},
        {"zero width", {0, 0, 0.000001f, 1}, 0.3f, 1000, 60, false, 5, false},
        {"right of the target", {1, 0, 1, 1}, 0.3f, 1000, 60, false, 5, false},
        {"left of the target", {-1, 0, 1, 1}, 0.3f, 1000, 60, false, 5, false},
        {"below the target", {0, -1, 1, 1}, 0.3f, 1000, 60, false, 5, false},
        {"far before near", {0, 0, 1, 1}, 10, 5, 60, false, 5, false},
        {"perspective near 0", {0, 0, 1, 1}, 0, 1000, 60, false, 5, false},
        {"orthographic near 0", {0, 0, 1, 1}, 0, 1000, 60, true, 5, true},
        {"no field of view", {0, 0, 1, 1}, 0.3f, 1000, 0, false, 5, false},
        {"no orthographic size", {0, 0, 1, 1}, 0.3f, 1000, 60, true, 0, false},
    };
    Camera* camera = MakeCamera("main");
    for (const Case& c : cases)
    {
        // Every setting is written in every round, so a row never depends on what the row before
        // it left behind.
        camera->SetNormalizedViewportRect(c.rect);
        camera->SetNear(c.nearPlane);
        camera->SetFar(c.farPlane);
        camera->SetFov(c.fov);
        camera->SetOrthographic(c.orthographic);
        camera->SetOrthographicSize(c.size);
        EXPECT_EQ(camera->CanRender(), c.expected) << c.what;
    }
    camera->SetOrthographic(false);
    camera->SetNear(0.0f);
    camera->SetFar(0.001f);
    // The near plane is raised to 0.01 first. The far plane of 0.001 then lies in front of it and
    // is moved behind it, to 0.02.
    camera->CheckConsistency();
    EXPECT_FLOAT_EQ(camera->GetNear(), 0.01f);
    EXPECT_FLOAT_EQ(camera->GetFar(), 0.02f);
}

TEST_F(CameraTest, RenderingPathAndHDRFollowTheDevice)
{
    // The capabilities are global and would leak into other tests. They are copied whole here and
    // put back at the end.
    const GfxCapabilities saved = gGraphicsCaps;
    struct Case
    {
        int setting;
        bool orthographic;
        bool deferred;
        int shaderLevel;
        int expected;
    };
    // Setting 2 needs both deferred lighting and a perspective camera, and otherwise becomes 1.
    // Setting 1 becomes 0 at shader level 10. Setting -1 resolves to 1 on this device.
    const Case cases[] = {
        {2, false, true, 30, 2}, {2, true, true, 30, 1},  {2, false, false, 30, 1},
        {1, false, true, 10, 0}, {0, false, true, 30, 0}, {-1, false, true, 30, 1},
    };
    Camera* camera = MakeCamera("main");
    for (const Case& c : cases)
    {
        gGraphicsCaps.hasDeferredLighting = c.deferred;
        gGraphicsCaps.hasRenderToTexture = true;
        gGraphicsCaps.shaderLevel = c.shaderLevel;
        camera->SetRenderingPathSetting(c.setting);
        camera->SetOrthographic(c.orthographic);
        EXPECT_EQ(camera->GetRenderingPath(), c.expected) << c.setting << " " << c.orthographic;
    }
    // Without a device no HDR format is supported.
    camera->SetHDRSetting(true);
    // The setting itself is on; the getter also asks what the device can do, and so answers false.
    EXPECT_FALSE(camera->GetHDR());
    gGraphicsCaps = saved;
}

TEST_F(CameraTest, CustomProjectionKeepsTheNonObliqueOneUntilReset)
{
    Camera* camera = MakeCamera("main");
    // A fixed aspect keeps the window's shape out of the matrices compared below.
    camera->SetAspect(1.0f);
    Matrix4x4f plain = camera->GetProjectionMatrix();
    camera->SetProjectionMatrix(plain);
    EXPECT_TRUE(CompareMatricesApproximately(camera->GetNonObliqueProjectionMatrix(), plain, 1e-6f));
    Matrix4x4f oblique = plain;
    // A value in the third row's first column tilts the near plane, which makes the projection
    // oblique.
    oblique.Get(2, 0) = 0.25f;
    camera->SetProjectionMatrix(oblique);
    EXPECT_TRUE(CompareMatricesApproximately(camera->GetProjectionMatrix(), oblique, 1e-6f));
    // Setting an oblique matrix must not overwrite the plain one kept from the call before; only
    // the matrix used for projection changes.
    EXPECT_TRUE(CompareMatricesApproximately(camera->GetNonObliqueProjectionMatrix(), plain, 1e-6f));
    // The skybox projection at the camera's own near plane is the stored one.
    EXPECT_TRUE(
        CompareMatricesApproximately(camera->GetSkyboxProjectionMatrix(camera->GetNear()), plain, 1e-3f));
    // While a custom matrix is set, the field of view has no say in the projection. After the
    // reset a field of 90 degrees gives 1 / tan(45 degrees) = 1 in the vertical scale.
    camera->ResetProjectionMatrix();
    camera->SetFov(90.0f);
    EXPECT_NEAR(camera->GetProjectionMatrix().Get(1, 1), 1.0f, 1e-5f);
}

TEST_F(CameraTest, CopyLeavesHDRAndRegistrationAlone)
{
    Camera* source = MakeCamera("source", 5.0f);
    source->SetHDRSetting(true);
    source->SetFov(30.0f);
    Camera* target = MakeCamera("target", 1.0f);
    // Copies the field of view and the depth but not the HDR setting, and does not touch the
    // target's place in the registry.
    target->CopyFrom(*source);
    EXPECT_FALSE(target->GetHDRSetting());
    EXPECT_FLOAT_EQ(target->GetFov(), 30.0f);
    // Both depths are 5 now. The frame below still draws "target" first, because its place in the
    // list was chosen when its depth was 1.
    EXPECT_EQ(target->GetDepth(), 5.0f);
    // Still sorted where its old depth put it until it is re-added.
    EXPECT_EQ(RenderFrame(), (Names{"target", "source"}));
}

TEST_F(CameraTest, TargetDisplayBeyondTheShellsDisplaysDisablesTheCamera)
{
    // The object starts inactive so that the display can be chosen before the camera is added to
    // the registry; activating it is what brings on the display check.
    Velmo::GameObject* go = MakeTestGameObject("second display", false);
    auto* camera = static_cast<Camera*>(AddComponent(*go, Camera::kClassID, nullptr, nullptr));
    camera->SetTargetDisplay(1);
    go->Activate();
    EXPECT_FALSE(camera->GetEnabled());
    EXPECT_EQ(RenderFrame(), Names{});
}

// ---- space conversions ----

TEST_F(CameraTest, RoundRectToPixelsRoundsEdges)
{
    // Edges are rounded, not sizes. The right edge 0.4 + 99.4 = 99.8 becomes 100, so the width is
    // 100 - 0. The top edge 0.6 + 99.4 = 100 less the lower edge, 1, leaves 99. Neighbouring
    // rectangles thus share an edge without a gap.
    const RectInt r = RoundRectToPixels(Rectf(0.4f, 0.6f, 99.4f, 99.4f));
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 1);
    EXPECT_EQ(r.width, 100);
    EXPECT_EQ(r.height, 99);
    const RectInt negative = RoundRectToPixels(Rectf(-10.0f, 0, 5.0f, 1));
    EXPECT_EQ(negative.x, -10);
    EXPECT_EQ(negative.width, 10); // the far edge becomes 0
}

TEST_F(CameraTest, ProjectionOfPointsBehindAndOnTheCameraPlane)
{
    Camera* camera = MakeCamera("main");
    bool ok = false;
    const Vector3f centre = camera->WorldToScreenPoint(Vector3f(0, 0, 10), &ok);
    EXPECT_TRUE(ok);
    EXPECT_NEAR(centre.x, 512.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 384.0f, 1e-3f);
    // The z of a screen point is the distance in front of the camera in world units, not a depth
    // between 0 and 1.
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
    // A point behind the camera still projects, so ok alone doesn't mean visible; a caller has to
    // look at the sign of z as well.
    const Vector3f behind = camera->WorldToScreenPoint(Vector3f(1, 1, -10), &ok);
    EXPECT_TRUE(ok);
    EXPECT_LT(behind.z, 0.0f);
    // At distance 0 a perspective projection would divide by zero, so the call reports failure and
    // returns the zero vector.
    const Vector3f onPlane = camera->WorldToScreenPoint(Vector3f(3, 0, 0), &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(onPlane, Vector3f(0, 0, 0));
    const Vector3f viewport = camera->WorldToViewportPoint(Vector3f(0, 0, 10));
    EXPECT_NEAR(viewport.x, 0.5f, 1e-5f);
    EXPECT_NEAR(viewport.y, 0.5f, 1e-5f);
}

TEST_F(CameraTest, ScreenPointsAtADistanceLieAlongTheForwardAxis)
{
    for (bool orthographic : {false, true})
    {
        Camera* camera = MakeCamera(orthographic ? "orthographic" : "perspective");
        Transform* transform = camera->GetGameObject().GetTransform();
        transform->SetPosition(Vector3f(1, 2, 3));
        // Turned a quarter to the right: forward is +x.
        transform->SetRotation(Quaternionf(0, std::sqrt(0.5f), 0, std::sqrt(0.5f)));
        camera->SetOrthographic(orthographic);
        // The middle pixel lies on the forward axis, so 10 units from (1, 2, 3) along +x is (11,
        // 2, 3) with either projection.
        const Vector3f p = camera->ScreenToWorldPoint(Vector3f(512, 384, 10));
        EXPECT_NEAR(p.x, 11.0f, 1e-3f) << orthographic;
        EXPECT_NEAR(p.y, 2.0f, 1e-3f) << orthographic;
        EXPECT_NEAR(p.z, 3.0f, 1e-3f) << orthographic;
        // Round trip through the screen.
        const Vector3f world(12, 3, 2);
        // Works because WorldToScreenPoint returns as z the same distance that ScreenToWorldPoint
        // expects, here 12 - 1 = 11.
        const Vector3f back = camera->ScreenToWorldPoint(camera->WorldToScreenPoint(world));
        EXPECT_NEAR(back.x, world.x, 1e-2f);
        EXPECT_NEAR(back.y, world.y, 1e-2f);
        EXPECT_NEAR(back.z, world.z, 1e-2f);
        const Vector3f fromViewport = camera->ViewportToWorldPoint(Vector3f(0.5f, 0.5f, 10));
        EXPECT_NEAR(fromViewport.x, 11.0f, 1e-3f);
    }
}

// A viewport point at a camera depth maps to the camera-space point on the
// view ray at that depth: the frustum's half extents grow with depth for a
// perspective camera and stay fixed for an orthographic one.
TEST_F(CameraTest, ViewportPointsMapToCameraSpaceAtTheirOwnDepth)
{
    struct Case
    {
        bool orthographic;
        float nearClip, farClip;
        float vx, vy, depth;
    };
    const Case cases[] = {
        {false, 0.3f, 1000.0f, 1.0f, 1.0f, 0.3f},     {false, 0.3f, 1000.0f, 0.0f, 0.0f, 5.0f},
        {false, 0.3f, 1000.0f, 0.25f, 0.75f, 100.0f}, {false, 0.3f, 1000.0f, 1.0f, 0.5f, 1000.0f},
        {false, 2.0f, 50.0f, 0.9f, 0.1f, 10.0f},      {false, 2.0f, 50.0f, 0.0f, 1.0f, 2.0f * 1.001f},
        {true, 0.3f, 1000.0f, 1.0f, 1.0f, 5.0f},      {true, 0.3f, 1000.0f, 0.25f, 0.75f, 700.0f},
    };
    Camera* camera = MakeCamera("main");
    camera->SetFov(60.0f);
    camera->SetOrthographicSize(4.0f);
    camera->SetAspect(2.0f);
    const float tanHalf = std::tan(30.0f * 3.14159265f / 180.0f);
    for (const Case& c : cases)
    {
        camera->SetOrthographic(c.orthographic);
        camera->SetNear(c.nearClip);
        camera->SetFar(c.farClip);
        // At depth 100 the half height is 100 x tan(30 degrees) = 57.7 and the half width 115.5.
        // The viewport point (0.25, 0.75) then maps to x = -0.5 x 115.5 = -57.7 and y = 0.5 x 57.7
        // = 28.9. For an orthographic camera the half height stays 4 at any depth.
        const float halfHeight = c.orthographic ? 4.0f : c.depth * tanHalf;
        const float halfWidth = halfHeight * 2.0f;
        const Vector3f p = camera->ViewportToCameraPoint(Vector3f(c.vx, c.vy, c.depth));
        // Float errors grow with the size of the result, so the tolerance does too: at depth 1000
        // the half width is about 1155 and 0.115 is allowed.
        const float tolerance = 1e-4f * std::max(1.0f, halfWidth);
        EXPECT_NEAR(p.x, (2 * c.vx - 1) * halfWidth, tolerance) << c.orthographic << " depth " << c.depth;
        EXPECT_NEAR(p.y, (2 * c.vy - 1) * halfHeight, tolerance) << c.orthographic << " depth " << c.depth;
        // Compared exactly, because the depth must be handed through and not worked out again from
        // the projection.
        EXPECT_EQ(p.z, c.depth);
    }
}

TEST_F(CameraTest, RaysOfOrthographicAndDegenerateCameras)
{
    Camera* camera = MakeCamera("main");
    camera->SetOrthographic(true);
    // Rays from opposite corners of an orthographic view are parallel and differ in origin alone.
    // Both start on the near plane at 0.3.
    const Ray a = camera->ScreenPointToRay(0, 0);
    const Ray b = camera->ScreenPointToRay(1024, 768);
    EXPECT_NEAR(a.direction.z, 1.0f, 1e-5f);
    EXPECT_NEAR(b.direction.z, 1.0f, 1e-5f);
    EXPECT_NEAR(a.origin.z, 0.3f, 1e-3f);
    EXPECT_NEAR(b.origin.z, 0.3f, 1e-3f);
    // The corners are a full view width apart: twice the size of 5 times the aspect of 1.333,
    // about 13.33.
    EXPECT_NEAR(b.origin.x - a.origin.x, 2 * 5.0f * 1024.0f / 768.0f, 1e-2f);

    camera->SetOrthographic(false);
    const Ray centre = camera->ScreenPointToRay(512, 384);
    EXPECT_NEAR(centre.direction.z, 1.0f, 1e-5f);
    EXPECT_NEAR(camera->ViewportToCameraPoint(Vector3f(0.5f, 0.5f, 5)).x, 0.0f, 1e-4f);

    // A zero-sized target: the unprojection fails.
    GetCameraRegistry().SetWindowRect(Rectf(0, 0, 0, 0));
    // Moves the camera off the origin, so that the fallback ray, the camera's position with its
    // forward direction, can't be mistaken for a zero vector.
    camera->GetGameObject().GetTransform()->SetPosition(Vector3f(4, 5, 6));
    const Ray degenerate = camera->ScreenPointToRay(0, 0);
    EXPECT_EQ(degenerate.origin, Vector3f(4, 5, 6));
    EXPECT_EQ(degenerate.direction, Vector3f(0, 0, 1));
}
} // namespace
