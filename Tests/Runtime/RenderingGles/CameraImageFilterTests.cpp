// A camera with an image filter rendering a small scene on Mesa through the
// whole camera path: the camera draws into the filters' first target and the
// filter tints it on its way into the camera's texture, either right after
// the opaque geometry or after everything. References under
// Tests/Fixtures/Rendering (regenerate with VELMO_UPDATE_REFERENCES=1).
#include "Runtime/Core/MainThread.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/ImageFilters.h"
#include "Runtime/Rendering/IntermediateRenderer.h"
#include "Runtime/Rendering/RenderPathLoop.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TemporaryRenderTexturePool.h"
#include "Tests/Runtime/GfxDeviceGles/Gles3DeviceFixture.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Builds shaders from text, renders one or two quads through a camera that has an image filter,
// and checks the pixels that arrive in the camera's texture. The filters are plain functions, so
// they reach their material through g_Tint and report their calls through g_FilterRuns; the
// fixture sets both before each test. Two tests render whole frames with RenderAllCameras, while
// the last one calls the camera's setup and filter steps by hand. Each test also checks that the
// temporary texture pool has nothing handed out once the filters are done.
std::string Program(const std::string& vertexExtra, const std::string& vertexBody,
                    const std::string& fragmentDecl, const std::string& fragmentColor)
{
    return R"(
    Program "vp" { SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
)" + vertexExtra +
           R"(
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; )" +
           vertexBody + R"( }
#endif
#ifdef FRAGMENT
)" + fragmentDecl +
           R"(
out lowp vec4 _glesFragColor;
void main() { _glesFragColor = )" +
           fragmentColor + R"(; }
#endif
" } }
    Program "fp" { SubProgram "gles3" { "!!GLES3" } })";
}

// One colour; opaque, or blended in the transparent queue.
std::string UnlitShader(bool transparent)
{
    // The queue name is also part of the shader's name, so the opaque and the transparent variant
    // don't share one.
    const std::string queue = transparent ? "Transparent" : "Geometry";
    // Half-alpha white over the blue background blends to (0.5, 0.5, 1), which gives the tests a
    // green value that shows whether the tint came later.
    const std::string state = transparent ? "ZWrite Off Blend SrcAlpha OneMinusSrcAlpha" : "";
    return "Shader \"Test/Filter Unlit " + queue +
           "\" {\n  Properties { _Color (\"Color\", Color) = (1, 1, 1, 1) }\n  SubShader { Tags { \"Queue\" "
           "= \"" +
           queue + "\" } Pass { Cull Off " + state + Program("", "", "uniform lowp vec4 _Color;", "_Color") +
           "\n  } }\n}";
}

// _MainTex times _Color.
const std::string kTintShader =
    "Shader \"Test/Filter Tint\" {\n  Properties { _MainTex (\"Tex\", 2D) = \"white\" {} _Color (\"Color\", "
    "Color) = (1, 1, 1, 1) }\n  SubShader { Pass { ZTest Always Cull Off ZWrite Off" +
    Program("out vec2 uv;", "uv = _glesMultiTexCoord0.xy;",
            "uniform sampler2D _MainTex; uniform lowp vec4 _Color; in vec2 uv;",
            "texture(_MainTex, uv) * _Color") +
    "\n  } }\n}";

// Read by both filter functions, so it must be set before a camera with one of them renders. SetUp
// fills it and TearDown drops it before the engine is cleaned up.
Material* g_Tint = nullptr;
int g_FilterRuns = 0;
void TintFilter(Object*, RenderTexture* source, RenderTexture* destination)
{
    ++g_FilterRuns;
    BlitMaterial(source, destination, g_Tint, -1, kBlitSetRenderTarget);
}

// Tints on the way into a temporary of the source's size and again on the
// way out, as full-screen effects with a prepass do.
void TintThroughTemporary(Object*, RenderTexture* source, RenderTexture* destination)
{
    // Counts calls, not blits: the two blits below add one run.
    ++g_FilterRuns;
    TemporaryRenderTexturePool* pool = GetTemporaryRenderTexturePool();
    // Takes the source's size and colour format, so the extra step neither rescales the image nor
    // changes its precision.
    RenderTexture* temporary =
        pool->GetTemporary(source->GetWidth(), source->GetHeight(), 0, source->GetColorFormat(), 0, 0, 1);
    BlitMaterial(source, temporary, g_Tint, -1, kBlitSetRenderTarget);
    // The second tint multiplies green by 0.5 again: full green goes 1, 0.5, 0.25.
    BlitMaterial(temporary, destination, g_Tint, -1, kBlitSetRenderTarget);
    // Given back only after the last blit has read it. Without this the handed-out count would not
    // return to zero and the next frame could not reuse the texture.
    pool->ReleaseTemporary(temporary);
}

class CameraImageFilters : public Gles3DeviceFixture
{
protected:
    void SetUp() override
    {
        Gles3DeviceFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before anything is built on the device.
        if (HasFatalFailure())
            return;
        SetCurrentThreadAsMainThread();
        StartAllEngineClasses();
        InitializeShaderSystem();
        ResetTransforms();
        m_Quad = MakeQuad();
        // Halves green and leaves red, blue and alpha alone, so the green channel tells how often
        // a pixel was tinted. The shader can only be made once the engine classes and the shader
        // system are up.
        g_Tint = MakeMaterial(MakeShader(kTintShader), ColorRGBAf(1, 0.5f, 1, 1));
        // The counter is a global and would otherwise carry over from the test before.
        g_FilterRuns = 0;
    }
    void TearDown() override
    {
        g_Tint = nullptr;
        // ReadTexture leaves its texture active, so it is unbound before CleanupEngine. The device
        // goes last, after everything that was set up on top of it.
        SetActiveRenderTexture(nullptr, 0, -1, 0);
        GetSceneIntermediateRenderers().Clear(0);
        CleanupEngine();
        ShutdownShaderSystem();
        GetRendererScene().Clear();
        Gles3DeviceFixture::TearDown();
    }

    static Shader* MakeShader(const std::string& text)
    {
        // A parse failure is reported with the shader text but doesn't stop the test; the shader
        // is returned either way.
        Shader* shader = Object::Produce<Shader>(kMemBaseObjectId);
        EXPECT_TRUE(shader->SetScript(text)) << text;
        return shader;
    }

    static Material* MakeMaterial(Shader* shader, const ColorRGBAf& color)
    {
        Material* material = Material::CreateWithShader(shader, 0);
        material->SetColor(FastPropertyName::FromString("_Color"), color);
        return material;
    }

    static Mesh* MakeQuad()
    {
        Mesh* mesh = Object::Produce<Mesh>(kMemBaseObject);
        mesh->Reset();
        // One unit wide and centred on the origin, so the scale given to MakeQuadRenderer is the
        // side length in world units. There are no texture coordinates because the unlit shader
        // reads none.
        const Vector3f positions[4] = {
            {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
        // The winding doesn't matter here, as the shaders drawn with this mesh use Cull Off.
        const uint32_t triangles[6] = {0, 1, 2, 0, 2, 3};
        mesh->SetVertices(positions, 4);
        mesh->SetTriangles(triangles, 6, 0, kMeshTopologyTriangles);
        mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
        return mesh;
    }

    // Tests call Renderer::UpdateQueuedRenderers after the last quad is made and before they
    // render.
    void MakeQuadRenderer(const Vector3f& position, float size, Material* material)
    {
        Velmo::GameObject* go = MakeTestGameObject("quad", true);
        go->GetTransform()->SetLocalPosition(position);
        go->GetTransform()->SetLocalScale(Vector3f(size, size, size));
        auto* filter = static_cast<MeshFilter*>(AddComponent(*go, MeshFilter::kClassID, nullptr, nullptr));
        auto* renderer =
            static_cast<MeshRenderer*>(AddComponent(*go, MeshRenderer::kClassID, nullptr, nullptr));
        filter->SetSharedMesh(m_Quad);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(0, material->GetInstanceID());
    }

    static RenderTexture* MakeTarget()
    {
        RenderTexture* rt = Object::Produce<RenderTexture>(kMemTexture);
        rt->Reset();
        // The same size as the fixture's own target, which the pixel arithmetic in Pixel relies
        // on.
        rt->SetWidth(kSize);
        rt->SetHeight(kSize);
        rt->SetFilterMode(0);
        EXPECT_TRUE(rt->Create());
        return rt;
    }

    // Leaves rt as the active render texture; TearDown resets it.
    std::vector<uint8_t> ReadTexture(RenderTexture* rt)
    {
        SetActiveRenderTexture(rt, 0, -1, 0);
        return ReadTarget();
    }

    static const uint8_t* Pixel(const std::vector<uint8_t>& pixels, int x, int y)
    {
        // Rows of kSize pixels, four bytes each: x 1, y 0 starts at byte 4 and x 0, y 1 at byte
        // kSize * 4. The coordinates aren't checked, and the pointer is valid only as long as the
        // vector is.
        return &pixels[(size_t(y) * kSize + size_t(x)) * 4];
    }

    Mesh* m_Quad = nullptr;
};

// One stage at which the filter can run, with the image and the green value expected from it.
struct FilterCase
{
    bool afterOpaque;
    const char* reference;
    // The half-alpha white quad over blue: tinted with the rest, or drawn
    // over the filtered opaque image untouched.
    int transparentGreen;
};

class CameraImageFilterStages : public CameraImageFilters, public ::testing::WithParamInterface<FilterCase>
{
};

// Both cases draw the same scene, so a difference between their images comes from the filter's
// stage alone.
TEST_P(CameraImageFilterStages, TheFilterTintsWhatTheCameraDrewBeforeOrAfterTheTransparentGeometry)
{
    const FilterCase& c = GetParam();
    Velmo::GameObject* go = MakeTestGameObject("camera", true);
    go->GetTransform()->SetLocalPosition(Vector3f(0, 0, -10));
    auto* camera = static_cast<Camera*>(AddComponent(*go, Camera::kClassID, nullptr, nullptr));
    camera->SetClearFlags(kCameraClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0, 0, 1, 1));
    RenderTexture* output = MakeTarget();
    camera->SetTargetTexture(output);
    // The filter list belongs to this camera's render loop; the last field picks the stage.
    camera->GetRenderLoop().GetImageFilters().Add({camera, &TintFilter, false, c.afterOpaque});

    // Opaque green on the left, half-alpha white on the right.
    MakeQuadRenderer(Vector3f(-2, 0, 0), 4,
                     MakeMaterial(MakeShader(UnlitShader(false)), ColorRGBAf(0, 1, 0, 1)));
    MakeQuadRenderer(Vector3f(2, 0, 0), 4,
                     MakeMaterial(MakeShader(UnlitShader(true)), ColorRGBAf(1, 1, 1, 0.5f)));
    // Capture starts after the scene is built, so the check below covers messages from the update
    // and the rendering. Any message at all fails it.
    LogCapture log;
    Renderer::UpdateQueuedRenderers();
    RenderAllCameras();
    EXPECT_EQ(log.Text(), "");
    EXPECT_EQ(g_FilterRuns, 1);
    EXPECT_EQ(camera->GetCurrentTargetTexture(), output) << "the camera ends on its own texture";
    EXPECT_EQ(GetTemporaryRenderTexturePool()->GetHandedOutCount(), 0u) << "the filter targets go back";

    const std::vector<uint8_t> pixels = ReadTexture(output);
    EXPECT_TRUE(MatchesReferenceImage(c.reference, pixels.data(), kSize, kSize, 2));
    // Opaque green halved by the tint; the blue background untouched.
    EXPECT_NEAR(Pixel(pixels, kSize / 4, kSize / 2)[1], 128, 2);
    EXPECT_EQ(Pixel(pixels, kSize / 2, 2)[2], 255);
    // Centre of the right half, where the transparent quad lies. Red is 0.5 in both cases because
    // the tint leaves it alone, so it proves the blend itself.
    const uint8_t* transparent = Pixel(pixels, kSize * 3 / 4, kSize / 2);
    EXPECT_NEAR(transparent[0], 128, 2);
    // Blending gives green 0.5, or 128. A filter that runs after everything halves it to 64; one
    // that runs after the opaque geometry has already finished, so 128 stays.
    EXPECT_NEAR(transparent[1], c.transparentGreen, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Stages, CameraImageFilterStages,
    ::testing::Values(FilterCase{false, "Rendering/camera_filter_after_everything.png", 64},
                      FilterCase{true, "Rendering/camera_filter_after_opaque.png", 128}));

// Renders several frames with a filter that needs a temporary of its own, then counts what the
// pool holds. A surplus target shows up in the free count even though it was handed back.
TEST_F(CameraImageFilters, ARegularChainHoldsNoTargetItNeverDrawsInto)
{
    Velmo::GameObject* go = MakeTestGameObject("camera", true);
    go->GetTransform()->SetLocalPosition(Vector3f(0, 0, -10));
    auto* camera = static_cast<Camera*>(AddComponent(*go, Camera::kClassID, nullptr, nullptr));
    camera->SetClearFlags(kCameraClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0, 0, 1, 1));
    RenderTexture* output = MakeTarget();
    camera->SetTargetTexture(output);
    camera->GetRenderLoop().GetImageFilters().Add({camera, &TintThroughTemporary, false, false});
    MakeQuadRenderer(Vector3f(-2, 0, 0), 4,
                     MakeMaterial(MakeShader(UnlitShader(false)), ColorRGBAf(0, 1, 0, 1)));
    TemporaryRenderTexturePool* pool = GetTemporaryRenderTexturePool();
    LogCapture log;
    Renderer::UpdateQueuedRenderers();
    // Frames as the player runs them: the pool collects between frames, so
    // whatever a frame leaves idle is handed out again in the next one.
    for (int frame = 0; frame < 4; ++frame)
    {
        // Runs before each frame, so the textures of the last frame are still in the pool when it
        // is counted.
        pool->GarbageCollect(15);
        RenderAllCameras();
    }
    EXPECT_EQ(log.Text(), "");
    // One call for each of the four frames.
    EXPECT_EQ(g_FilterRuns, 4);
    EXPECT_EQ(pool->GetHandedOutCount(), 0u);
    // The camera's intermediate and the filter's temporary; no third target
    // that the frames pass around without drawing into it.
    EXPECT_EQ(pool->GetFreeCount(), 2u);
    const std::vector<uint8_t> pixels = ReadTexture(output);
    EXPECT_NEAR(Pixel(pixels, kSize / 4, kSize / 2)[1], 64, 2) << "tinted twice";
    // The tint's blue factor is 1, so even two passes leave the background at full blue.
    EXPECT_EQ(Pixel(pixels, kSize / 2, 2)[2], 255);
}

// Calls SetupRender directly, to look at the targets between setup and filtering, which
// RenderAllCameras would not allow. The same camera is set up first without a filter and then with
// one.
TEST_F(CameraImageFilters, ACameraWithoutFiltersDrawsStraightIntoItsTexture)
{
    Velmo::GameObject* go = MakeTestGameObject("camera", true);
    go->GetTransform()->SetLocalPosition(Vector3f(0, 0, -10));
    auto* camera = static_cast<Camera*>(AddComponent(*go, Camera::kClassID, nullptr, nullptr));
    camera->SetClearFlags(kCameraClearSolidColor);
    RenderTexture* output = MakeTarget();
    camera->SetTargetTexture(output);
    // The filter targets take the current camera's size.
    GetCameraRegistry().SetCurrentCamera(camera);
    EXPECT_FALSE(camera->NeedsForcedIntermediate());
    // Asking for the filter preparation must not take a target from the pool while the filter list
    // is empty.
    camera->SetupRender(Camera::kRenderPrepareImageFilters | Camera::kRenderToTarget);
    EXPECT_EQ(camera->GetCurrentTargetTexture(), output);
    EXPECT_EQ(camera->GetRenderLoop().GetImageFilters().GetFirstTarget(), nullptr);
    EXPECT_EQ(GetTemporaryRenderTexturePool()->GetHandedOutCount(), 0u);

    // With an after-opaque filter the camera draws into the intermediate.
    camera->GetRenderLoop().GetImageFilters().Add({camera, &TintFilter, false, true});
    // Adding the filter is enough to change the answer; nothing else about the camera was touched.
    EXPECT_TRUE(camera->NeedsForcedIntermediate());
    camera->SetupRender(Camera::kRenderPrepareImageFilters | Camera::kRenderToTarget);
    RenderTexture* first = camera->GetRenderLoop().GetImageFilters().GetFirstTarget();
    // Stops here on null, since the comparisons below mean something only with a real target.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(camera->GetCurrentTargetTexture(), first);
    // Setup has to bind the target as well as record it on the camera, or drawing would go
    // elsewhere.
    EXPECT_EQ(GetActiveRenderTexture(), first);
    // Ends the chain into the camera's own texture. The first target was handed out by the setup
    // above, and the zero count below shows it is back in the pool.
    camera->RenderImageFilters(output, false);
    EXPECT_EQ(GetTemporaryRenderTexturePool()->GetHandedOutCount(), 0u);
    SetActiveRenderTexture(nullptr, 0, -1, 0);
    // Undoes the SetCurrentCamera call above, so that the registry doesn't keep this camera into
    // teardown.
    GetCameraRegistry().SetCurrentCamera(nullptr);
}
} // namespace
