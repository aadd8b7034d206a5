// Renderers that share one white material and carry their own colours in
// their property blocks, drawn on both OpenGL ES devices through the real
// camera loops (forward, vertex-lit, deferred): each draws its own colour, a
// renderer without values keeps the material's, dynamic batching never
// merges draws of different values, and the shared material keeps its
// colour. Also a Blit through a material that culls back faces after a
// mirrored object was drawn.
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Runtime/GfxDevice/PropertyBlock.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/ImageFilters.h"
#include "Runtime/Rendering/RenderPathLoop.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TemporaryRenderTexturePool.h"
#include "Tests/Runtime/GfxDeviceGles/EngineOnGlesTarget.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// A vertex and fragment program for both devices; the fragment body gives
// the colour.
std::string Programs(const std::string& fragmentDecl, const std::string& fragmentColor)
{
    // Both stages live in the "vp" text, told apart by the VERTEX and FRAGMENT defines, which is
    // why the "fp" entries at the end hold nothing but their headers. The declarations go in ahead
    // of main, and the same fragment text is used for both devices.
    return R"(
    Program "vp" {
      SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
varying vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
varying vec2 uv;
)" + fragmentDecl +
           R"(
void main() { gl_FragColor = )" +
           fragmentColor + R"(; }
#endif
" }
      SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
out vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
in vec2 uv;
)" + fragmentDecl +
           R"(
out lowp vec4 _glesFragColor;
void main() { _glesFragColor = )" +
           fragmentColor + R"(; }
#endif
" }
    }
    Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } })";
}

// The white default is what a renderer without a block must show, and what the sum of 3 in
// CheckOwnColours counts on.
const char* const kColorProperty = R"(Properties { _Color ("Color", Color) = (1, 1, 1, 1) })";

// The colour through a program, in one pass every path draws.
std::string ProgramShader()
{
    // Cull Off draws the quad whichever way its winding turns, so the mirrored quad in the blit
    // tests isn't culled itself.
    return std::string("Shader \"Test/Block Program\" {\n") + kColorProperty +
           "\n  SubShader { Pass { Cull Off" + Programs("uniform lowp vec4 _Color;", "_Color") + "\n  } }\n}";
}

// The colour as fixed-function state of a vertex-lit pass.
std::string FixedFunctionShader()
{
    // The brackets make Color read the property and not a constant, so a block's value has to
    // reach the device's fixed-function state, with no uniform of the shader's own to carry it.
    return std::string("Shader \"Test/Block Fixed Function\" {\n") + kColorProperty +
           "\n  SubShader { Pass { Tags { \"LightMode\" = \"Vertex\" } Cull Off Lighting Off Color [_Color] "
           "} }\n}";
}

// Pre-pass passes: anything into the normals, the colour in the final pass.
std::string PrePassShader()
{
    // The base pass writes a constant and never reads _Color, so the colours seen in the picture
    // have to come through the final pass.
    return std::string("Shader \"Test/Block PrePass\" {\n") + kColorProperty +
           "\n  SubShader {\n    Pass { Tags { \"LightMode\" = \"PrePassBase\" } Cull Off" +
           Programs("", "vec4(0.5, 0.5, 1.0, 0.0)") +
           "\n    }\n    Pass { Tags { \"LightMode\" = \"PrePassFinal\" } Cull Off ZWrite Off" +
           Programs("uniform lowp vec4 _Color;", "_Color") + "\n    }\n  }\n}";
}

// _MainTex times _Color, culling back faces as materials do by default.
std::string CullingTintShader()
{
    // There is no Cull command here on purpose: the blit tests need a pass whose quad would vanish
    // if the device took its front for its back. ZTest Always leaves culling as the thing that
    // decides whether it is drawn.
    return "Shader \"Test/Block Culling Tint\" {\n  Properties { _MainTex (\"Tex\", 2D) = \"white\" {} "
           "_Color "
           "(\"Color\", Color) = (1, 1, 1, 1) }\n  SubShader { Pass { ZTest Always ZWrite Off" +
           Programs("uniform sampler2D _MainTex; uniform lowp vec4 _Color;",
                    "texture2D(_MainTex, uv) * _Color") +
           "\n  } }\n}";
}

// The scene shared by the three suites below: one quad mesh and a camera that renders into a
// texture of its own. The members are public because CheckOwnColours and CheckBatching are free
// functions that work on the scene from outside.
class PropertyBlockScene : public EngineOnGlesTarget
{
public:
    enum
    {
        kSize = 32,
    };
    PropertyBlockScene() : EngineOnGlesTarget(kSize) {}

    void SetUp() override
    {
        EngineOnGlesTarget::SetUp();
        if (HasFatalFailure() || !m_Device)
            return;
        FinalizeGfxCapabilities(gGraphicsCaps, 0);
        m_Quad = Object::Produce<Mesh>(kMemBaseObject);
        m_Quad->Reset();
        const Vector3f positions[4] = {
            {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
        // The normals point to -z, towards the camera at z = -10.
        const Vector3f normals[4] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
        const Vector2f uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        const uint32_t triangles[6] = {0, 1, 2, 0, 2, 3};
        m_Quad->SetVertices(positions, 4);
        m_Quad->SetNormals(normals, 4);
        m_Quad->SetUv(0, uvs, 4);
        m_Quad->SetTriangles(triangles, 6, 0, kMeshTopologyTriangles);
        m_Quad->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);

        // 8 x 8 units across at the quads' depth: 4 pixels a unit (a
        // perspective camera, as the deferred path wants one).
        Velmo::GameObject* go = MakeTestGameObject("camera", true);
        go->GetTransform()->SetLocalPosition(Vector3f(0, 0, -10));
        m_Camera = static_cast<Camera*>(AddComponent(*go, Camera::kClassID, nullptr, nullptr));
        m_Camera->SetClearFlags(kCameraClearSolidColor);
        m_Camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        // Half the view's height at distance 10 is 10 * 0.4 = 4 units, hence the 8 units across 32
        // pixels; the factor turns radians into degrees. At() relies on this scale, so the two
        // have to change together.
        m_Camera->SetFov(2.0f * std::atan(0.4f) * 57.29578f);
        m_Output = Object::Produce<RenderTexture>(kMemTexture);
        m_Output->Reset();
        m_Output->SetWidth(kSize);
        m_Output->SetHeight(kSize);
        m_Output->SetDepthFormat(RenderTexture::kDepth24);
        m_Output->SetFilterMode(0);
        // An assertion, since without the texture the camera would have no target for the tests to
        // read.
        ASSERT_TRUE(m_Output->Create());
        m_Camera->SetTargetTexture(m_Output);
    }

    static Shader* MakeShader(const std::string& text)
    {
        Shader* shader = Object::Produce<Shader>(kMemBaseObjectId);
        LogCapture log;
        // A shader that doesn't parse fails the test with the parser's messages but is still
        // returned, so the test runs on.
        EXPECT_TRUE(shader->SetScript(text)) << log.Text();
        return shader;
    }

    MeshRenderer* MakeQuad(Material* material, float x)
    {
        Velmo::GameObject* go = MakeTestGameObject("quad", true);
        go->GetTransform()->SetLocalPosition(Vector3f(x, 0, 0));
        // The unit quad becomes 2 units wide, 8 pixels. At x = -2.5 it spans -3.5 to -1.5, which
        // is columns 2 to 9.
        go->GetTransform()->SetLocalScale(Vector3f(2, 2, 2));
        auto* filter = static_cast<MeshFilter*>(AddComponent(*go, MeshFilter::kClassID, nullptr, nullptr));
        auto* renderer =
            static_cast<MeshRenderer*>(AddComponent(*go, MeshRenderer::kClassID, nullptr, nullptr));
        filter->SetSharedMesh(m_Quad);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(0, material->GetInstanceID());
        return renderer;
    }

    static void SetBlockColor(MeshRenderer* renderer, float r, float g, float b)
    {
        const float color[4] = {r, g, b, 1};
        renderer->GetOrCreatePropertyBlock().SetOrReplaceVector(FastPropertyName::FromString("_Color").index,
                                                                color);
        // Has to follow the write: a hash taken earlier would stand for the old values.
        renderer->ComputeCustomPropertiesHash();
    }

    std::vector<uint8_t> RenderFrame()
    {
        Renderer::UpdateQueuedRenderers();
        LogCapture log;
        RenderAllCameras();
        EXPECT_EQ(log.Text(), "");
        // Temporary textures taken during the frame must be back in the pool by its end.
        EXPECT_EQ(GetTemporaryRenderTexturePool()->GetHandedOutCount(), 0u);
        return ReadTexture(m_Output);
    }

    GfxDevice& Device() { return *m_Device; }

    std::vector<uint8_t> ReadTexture(RenderTexture* rt)
    {
        // The capture reads the active render texture, so the wanted one is made active first and
        // released again after the read.
        SetActiveRenderTexture(rt, 0, -1, 0);
        std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4, 0);
        EXPECT_TRUE(m_Device->CaptureScreenshot(0, 0, kSize, kSize, pixels.data()));
        SetActiveRenderTexture(nullptr, 0, -1, 0);
        return pixels;
    }

    // The pixel at world x on the middle row, as "r g b".
    static std::string At(const std::vector<uint8_t>& pixels, float x)
    {
        // The middle of the view is column 16 and a unit is 4 pixels: -2.5 gives column 6 and 2.5
        // gives 26. x must stay within -4 and below 4; at 4 the result is 32, which is already the
        // next row's first pixel.
        const int px = int(16 + x * 4);
        const uint8_t* p = pixels.data() + (size_t(16) * kSize + size_t(px)) * 4;
        // Above 200 counts as full and below 55 as none. Anything between, such as 128, becomes
        // "?", which matches no expected text, so a blended or half-lit colour fails.
        auto level = [](uint8_t v) { return v > 200 ? std::string("1") : v < 55 ? std::string("0") : "?"; };
        return level(p[0]) + " " + level(p[1]) + " " + level(p[2]);
    }

    Mesh* m_Quad = nullptr;
    Camera* m_Camera = nullptr;
    RenderTexture* m_Output = nullptr;
};

// Red, green, and one without values in the middle: the material's white,
// two frames running.
void CheckOwnColours(PropertyBlockScene& scene, int path, const std::string& shaderText)
{
    scene.m_Camera->SetRenderingPathSetting(path);
    // One material for all three quads, so that a difference in colour can come only from the
    // blocks.
    Material* material = Material::CreateWithShader(PropertyBlockScene::MakeShader(shaderText), 0);
    PropertyBlockScene::SetBlockColor(scene.MakeQuad(material, -2.5f), 1, 0, 0);
    // Made between the two coloured quads and given no block, so it would show a colour that
    // leaked from a neighbour's draw.
    scene.MakeQuad(material, 0);
    PropertyBlockScene::SetBlockColor(scene.MakeQuad(material, 2.5f), 0, 1, 0);
    // The second frame would show values that the first left behind in the material or on the
    // device.
    for (int frame = 0; frame < 2; ++frame)
    {
        SCOPED_TRACE(frame);
        const std::vector<uint8_t> pixels = scene.RenderFrame();
        // The path in use is asked for apart from the one set, so a camera that fell back to
        // another path can't pass in its place.
        EXPECT_EQ(scene.m_Camera->GetRenderingPath(), path);
        EXPECT_EQ(PropertyBlockScene::At(pixels, -2.5f), "1 0 0");
        EXPECT_EQ(PropertyBlockScene::At(pixels, 0), "1 1 1");
        EXPECT_EQ(PropertyBlockScene::At(pixels, 2.5f), "0 1 0");
        // Column int(16 - 15.6) = 0 lies left of the red quad, which starts at column 2, and must
        // keep the black background.
        EXPECT_EQ(PropertyBlockScene::At(pixels, -3.9f), "0 0 0");
    }
    const ColorRGBAf kept = material->GetColor(FastPropertyName::FromString("_Color"));
    // 1 + 1 + 1 is exact in floating point, so plain equality holds unless a block's value was
    // written into the material.
    EXPECT_EQ(kept.r + kept.g + kept.b, 3.0f) << "the shared material keeps its colour";
}

// Adds nothing to the scene; the name of its own gives these tests a suite that can be run for
// both devices.
class PropertyBlocksOnEachDevice : public PropertyBlockScene
{
};

TEST_P(PropertyBlocksOnEachDevice, ForwardThroughAProgram)
{
    CheckOwnColours(*this, kRenderPathForward, ProgramShader());
}

TEST_P(PropertyBlocksOnEachDevice, ForwardThroughFixedFunctionState)
{
    // The shader's one pass is tagged for vertex lighting, so this also needs the forward path to
    // draw such a pass.
    CheckOwnColours(*this, kRenderPathForward, FixedFunctionShader());
}

TEST_P(PropertyBlocksOnEachDevice, VertexLitThroughAProgram)
{
    CheckOwnColours(*this, kRenderPathVertexLit, ProgramShader());
}

TEST_P(PropertyBlocksOnEachDevice, VertexLitThroughFixedFunctionState)
{
    CheckOwnColours(*this, kRenderPathVertexLit, FixedFunctionShader());
}

TEST_P(PropertyBlocksOnEachDevice, DeferredThroughTheFinalPass)
{
    // A device without the capability skips the test, as the camera couldn't keep the deferred
    // path that CheckOwnColours asks for.
    if (!gGraphicsCaps.hasDeferredLighting)
        GTEST_SKIP() << "the device offers no deferred lighting";
    CheckOwnColours(*this, kRenderPathDeferredLighting, PrePassShader());
}

INSTANTIATE_TEST_SUITE_P(Devices, PropertyBlocksOnEachDevice, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return info.param == 2 ? std::string("Gles2") : std::string("Gles3"); });

// Two quads side by side, both with values: one dynamic batch when the
// values are equal, none when they differ. Counts draws, which a threaded
// client has only after its worker ran, so these run on the device directly.
void CheckBatching(PropertyBlockScene& scene, int path, bool sameColour)
{
    scene.m_Camera->SetRenderingPathSetting(path);
    Material* material = Material::CreateWithShader(PropertyBlockScene::MakeShader(ProgramShader()), 0);
    // The quads cover -2.5 to -0.5 and 0.5 to 2.5, so they don't overlap and each can be read by
    // itself.
    PropertyBlockScene::SetBlockColor(scene.MakeQuad(material, -1.5f), 1, 0, 0);
    PropertyBlockScene::SetBlockColor(scene.MakeQuad(material, 1.5f), sameColour ? 1.0f : 0.0f,
                                      sameColour ? 0.0f : 1.0f, 0);
    // Reset after the set-up, so the count below belongs to this one frame.
    scene.Device().GetFrameStats().ResetCounters();
    const std::vector<uint8_t> pixels = scene.RenderFrame();
    // The counter tells merged batches, not draws: two quads drawn one by one leave it at 0.
    EXPECT_EQ(scene.Device().GetFrameStats().batches, sameColour ? 1 : 0);
    // The colours are checked beside the count, since a wrong merge would give both quads the same
    // one.
    EXPECT_EQ(PropertyBlockScene::At(pixels, -1.5f), "1 0 0");
    EXPECT_EQ(PropertyBlockScene::At(pixels, 1.5f), sameColour ? "1 0 0" : "0 1 0");
}

class PropertyBlockBatching : public PropertyBlockScene
{
};

TEST_P(PropertyBlockBatching, ForwardBatchesEqualValues)
{
    CheckBatching(*this, kRenderPathForward, true);
}

TEST_P(PropertyBlockBatching, ForwardKeepsDifferentValuesApart)
{
    CheckBatching(*this, kRenderPathForward, false);
}

TEST_P(PropertyBlockBatching, VertexLitBatchesEqualValues)
{
    CheckBatching(*this, kRenderPathVertexLit, true);
}

TEST_P(PropertyBlockBatching, VertexLitKeepsDifferentValuesApart)
{
    CheckBatching(*this, kRenderPathVertexLit, false);
}

INSTANTIATE_TEST_SUITE_P(Devices, PropertyBlockBatching, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return info.param == 2 ? std::string("Gles2") : std::string("Gles3"); });

// ---- Blit after a mirrored object ----

Material* g_CullingTint = nullptr;
// Globals, because the filter is a plain function and gets no pointer to the fixture.
// CheckBlitAfterMirroredObject sets the flag and the counter anew before each render.
bool g_MultiTap = false;
int g_BlitFilterRuns = 0;
// Tints the camera's image through one of the two blit functions. Both use the same material and
// must give the same picture, so the tests share their expectations.
void CullingTintFilter(Object*, RenderTexture* source, RenderTexture* destination)
{
    ++g_BlitFilterRuns;
    if (g_MultiTap)
    {
        // One tap with no offset reads the source unshifted, which makes the result comparable
        // with the plain blit.
        const Vector2f offsets[1] = {Vector2f(0, 0)};
        BlitMultiTap(source, destination, g_CullingTint, offsets, 1);
    }
    else
        BlitMaterial(source, destination, g_CullingTint, -1, kBlitSetRenderTarget);
}

class BlitsOnEachDevice : public PropertyBlockScene
{
protected:
    void TearDown() override
    {
        // Drops the pointer before the base class takes down the engine that the material belongs
        // to.
        g_CullingTint = nullptr;
        EngineOnGlesTarget::TearDown();
    }

    // The camera's last opaque draw is a mirrored quad, which turns the
    // device's winding over; the after-opaque filter's blit quad still faces
    // the camera.
    void CheckBlitAfterMirroredObject(bool multiTap)
    {
        g_MultiTap = multiTap;
        g_BlitFilterRuns = 0;
        g_CullingTint = Material::CreateWithShader(MakeShader(CullingTintShader()), 0);
        // Here the tint is the material's own colour, with no property block involved.
        g_CullingTint->SetColor(FastPropertyName::FromString("_Color"), ColorRGBAf(0, 1, 1, 1));
        // With a white background and a white quad the image is white all over before the filter,
        // so a pixel that isn't cyan afterwards was missed by the blit.
        m_Camera->SetBackgroundColor(ColorRGBAf(1, 1, 1, 1));
        m_Camera->GetRenderLoop().GetImageFilters().Add({m_Camera, &CullingTintFilter, false, true});
        Material* white = Material::CreateWithShader(MakeShader(ProgramShader()), 0);
        MeshRenderer* mirrored = MakeQuad(white, 0);
        // Replaces the scale MakeQuad set. One negative axis makes the product of the scales -2 *
        // 2 * 2 = -8, and a negative sign is what reverses the triangles' winding.
        mirrored->GetGameObject().GetTransform()->SetLocalScale(Vector3f(-2, 2, 2));
        const std::vector<uint8_t> pixels = RenderFrame();
        // Tells a filter that never ran apart from a blit that ran and was culled.
        EXPECT_EQ(g_BlitFilterRuns, 1);
        // The white image tinted cyan everywhere.
        EXPECT_EQ(At(pixels, 0), "0 1 1");
        // Column 2 lies outside the quad's columns 12 to 19, so the tint is checked over the
        // background as well as over the mirrored quad.
        EXPECT_EQ(At(pixels, -3.5f), "0 1 1");
    }
};

TEST_P(BlitsOnEachDevice, BlitMaterialCullingBackFacesDrawsAfterAMirroredObject)
{
    CheckBlitAfterMirroredObject(false);
}

TEST_P(BlitsOnEachDevice, BlitMultiTapCullingBackFacesDrawsAfterAMirroredObject)
{
    CheckBlitAfterMirroredObject(true);
}

INSTANTIATE_TEST_SUITE_P(Devices, BlitsOnEachDevice, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return info.param == 2 ? std::string("Gles2") : std::string("Gles3"); });
} // namespace
