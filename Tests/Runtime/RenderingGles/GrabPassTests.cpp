// A GrabPass drawn by a camera's render on either GLES back end: the
// camera's render makes itself the grab source, so the pass after the
// GrabPass reads what the camera drew before it.
#include "Runtime/Core/MainThread.h"
#include "Runtime/GfxDevice/GLES/GLESCommon.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/IntermediateRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/TemporaryRenderTexturePool.h"
#include "Tests/Runtime/GfxDeviceGles/EngineOnGlesTarget.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
// One GLSL pass for both back ends: the vertex through the matrices, the
// fragment given as "gles" and "gles3" text.
std::string Pass(const std::string& state, const std::string& declarations, const std::string& color2,
                 const std::string& color3)
{
    return "Pass { " + state + R"(
  Program "vp" {
    SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
)" + declarations +
           R"(
void main() { gl_FragColor = )" +
           color2 + R"(; }
#endif
" }
    SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
)" + declarations +
           R"(
out lowp vec4 _glesFragColor;
void main() { _glesFragColor = )" +
           color3 + R"(; }
#endif
" }
  }
  Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
}
)";
}

class GrabPassOnEachDevice : public EngineOnGlesTarget
{
protected:
    enum
    {
        kSize = 32,
    };
    GrabPassOnEachDevice() : EngineOnGlesTarget(kSize) {}
    void SetUp() override
    {
        EngineOnGlesTarget::SetUp();
        if (HasFatalFailure() || !m_Device)
            return;
    }
    static Material* MakeMaterial(const std::string& text)
    {
        Shader* shader = Object::Produce<Shader>(kMemBaseObjectId);
        LogCapture log;
        EXPECT_TRUE(shader->SetScript(text)) << log.Text();
        EXPECT_TRUE(shader->IsSupported()) << log.Text();
        return Material::CreateWithShader(shader, 0);
    }

    Velmo::GameObject* MakeQuadRenderer(const Vector3f& position, const Vector3f& scale, Material* material)
    {
        if (m_Quad == nullptr)
        {
            m_Quad = Object::Produce<Mesh>(kMemBaseObject);
            m_Quad->Reset();
            const Vector3f positions[4] = {
                {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
            const uint32_t triangles[6] = {0, 1, 2, 0, 2, 3};
            m_Quad->SetVertices(positions, 4);
            m_Quad->SetTriangles(triangles, 6, 0, kMeshTopologyTriangles);
            m_Quad->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
        }
        Velmo::GameObject* go = MakeTestGameObject("quad", true);
        go->GetTransform()->SetLocalPosition(position);
        go->GetTransform()->SetLocalScale(scale);
        auto* filter = static_cast<MeshFilter*>(AddComponent(*go, MeshFilter::kClassID, nullptr, nullptr));
        auto* renderer =
            static_cast<MeshRenderer*>(AddComponent(*go, MeshRenderer::kClassID, nullptr, nullptr));
        filter->SetSharedMesh(m_Quad);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(0, material->GetInstanceID());
        return go;
    }

    Mesh* m_Quad = nullptr;
};

TEST_P(GrabPassOnEachDevice, ThePassAfterAGrabPassReadsWhatTheCameraDrewBeforeIt)
{
    // An orthographic camera over x and y in [-1, 1], clearing to red.
    Velmo::GameObject* go = MakeTestGameObject("camera", true);
    go->GetTransform()->SetLocalPosition(Vector3f(0, 0, -10));
    auto* camera = static_cast<Camera*>(AddComponent(*go, Camera::kClassID, nullptr, nullptr));
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(1);
    camera->SetClearFlags(kCameraClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(1, 0, 0, 1));
    camera->SetTargetBuffers(nullptr, 1, &m_Color, m_Depth);

    // Opaque green over the left half; then, over everything, the inverse of
    // the grabbed image.
    MakeQuadRenderer(
        Vector3f(-0.5f, 0, 0), Vector3f(1, 2, 1),
        MakeMaterial("Shader \"Test/Green\" { SubShader { " +
                     Pass("Cull Off", "", "vec4(0.0, 1.0, 0.0, 1.0)", "vec4(0.0, 1.0, 0.0, 1.0)") + "} }"));
    const std::string invert = "vec4(vec3(1.0) - TEX(_GrabTexture, gl_FragCoord.xy / 32.0).rgb, 1.0)";
    std::string invert2 = invert, invert3 = invert;
    invert2.replace(invert2.find("TEX"), 3, "texture2D");
    invert3.replace(invert3.find("TEX"), 3, "texture");
    MakeQuadRenderer(
        Vector3f(0, 0, -1), Vector3f(2, 2, 1),
        MakeMaterial("Shader \"Test/Invert\" { SubShader { Tags { \"Queue\" = \"Transparent\" } "
                     "GrabPass { } " +
                     Pass("Cull Off ZWrite Off", "uniform sampler2D _GrabTexture;", invert2, invert3) +
                     "} }"));

    Renderer::UpdateQueuedRenderers();
    LogCapture log;
    RenderAllCameras();
    const std::vector<uint8_t> pixels = ReadTarget(false);
    // Rows are bottom first; the middle row, a quarter and three quarters in.
    const uint8_t* left = &pixels[(size_t(kSize / 2) * kSize + kSize / 4) * 4];
    const uint8_t* right = &pixels[(size_t(kSize / 2) * kSize + kSize * 3 / 4) * 4];
    EXPECT_EQ(std::vector<int>(left, left + 3), (std::vector<int>{255, 0, 255})) << "green inverted";
    EXPECT_EQ(std::vector<int>(right, right + 3), (std::vector<int>{0, 255, 255})) << "red inverted";
    EXPECT_EQ(GetTemporaryRenderTexturePool()->GetHandedOutCount(), 0u) << "the grab texture went back";
    EXPECT_EQ(log.Text(), "");
}

// A pass without programs reads its grab through a texture stage: the grab
// is projected onto the screen, so each pixel of a pane over the whole view
// shows what was drawn there before it, the right way up and round. Four
// quadrants of four colours (a flip either way would swap them), under an
// orthographic and a perspective camera, through the unnamed grab and a
// named one.
struct FixedFunctionGrabCase
{
    const char* name;
    bool perspective;
    const char* grab; // the GrabPass's texture name, "" for the unnamed one
};
const FixedFunctionGrabCase kFixedFunctionGrabCases[] = {
    {"orthographic, unnamed grab", false, ""},
    {"orthographic, named grab", false, "_Behind"},
    {"perspective, unnamed grab", true, ""},
    {"perspective, named grab", true, "_Behind"},
};

TEST_P(GrabPassOnEachDevice, AFixedFunctionStageShowsTheGrabWhereItWasDrawn)
{
    for (const FixedFunctionGrabCase& c : kFixedFunctionGrabCases)
    {
        SCOPED_TRACE(c.name);
        Velmo::GameObject* go = MakeTestGameObject("camera", true);
        std::vector<Velmo::GameObject*> made{go};
        go->GetTransform()->SetLocalPosition(Vector3f(0, 0, -10));
        auto* camera = static_cast<Camera*>(AddComponent(*go, Camera::kClassID, nullptr, nullptr));
        camera->SetOrthographic(!c.perspective);
        camera->SetOrthographicSize(1);
        camera->SetClearFlags(kCameraClearSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        camera->SetTargetBuffers(nullptr, 1, &m_Color, m_Depth);
        // The quads at z 0, 10 units ahead: a field of view of 2 atan(1/10)
        // shows them as the orthographic camera does.
        camera->SetFov(2.0f * std::atan(0.1f) * 57.29578f);

        // Bottom left red, bottom right green, top left blue, top right white.
        const struct
        {
            float x, y;
            const char* color;
        } quadrants[] = {{-0.5f, -0.5f, "(1,0,0,1)"},
                         {0.5f, -0.5f, "(0,1,0,1)"},
                         {-0.5f, 0.5f, "(0,0,1,1)"},
                         {0.5f, 0.5f, "(1,1,1,1)"}};
        for (const auto& q : quadrants)
            made.push_back(MakeQuadRenderer(
                Vector3f(q.x, q.y, 0), Vector3f(1, 1, 1),
                MakeMaterial(std::string("Shader \"Test/Flat\" { SubShader { Pass { Cull Off "
                                         "Lighting Off Color ") +
                             q.color + " } } }")));
        // Over all of it, a pane that shows the grab at half brightness.
        const std::string texture = *c.grab ? c.grab : "_GrabTexture";
        const std::string grab = *c.grab ? std::string("GrabPass { \"") + c.grab + "\" } " : "GrabPass { } ";
        made.push_back(MakeQuadRenderer(
            Vector3f(0, 0, -1), Vector3f(2, 2, 1),
            MakeMaterial("Shader \"Test/Pane\" { SubShader { Tags { \"Queue\" = \"Transparent\" } " + grab +
                         "Pass { Cull Off ZWrite Off Lighting Off SetTexture [" + texture +
                         "] { constantColor (0.5,0.5,0.5,1) combine texture * constant } } } }")));

        Renderer::UpdateQueuedRenderers();
        LogCapture log;
        RenderAllCameras();
        const std::vector<uint8_t> pixels = ReadTarget(false);
        // Rows are bottom first; each quadrant's middle.
        const struct
        {
            int x, y;
            std::vector<int> rgb;
            const char* where;
        } expected[] = {{kSize / 4, kSize / 4, {128, 0, 0}, "bottom left"},
                        {kSize * 3 / 4, kSize / 4, {0, 128, 0}, "bottom right"},
                        {kSize / 4, kSize * 3 / 4, {0, 0, 128}, "top left"},
                        {kSize * 3 / 4, kSize * 3 / 4, {128, 128, 128}, "top right"}};
        for (const auto& e : expected)
        {
            const uint8_t* p = &pixels[(size_t(e.y) * kSize + size_t(e.x)) * 4];
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(p[i], e.rgb[size_t(i)], 2) << e.where << ", channel " << i;
        }
        EXPECT_EQ(log.Text(), "");
        for (Velmo::GameObject* object : made)
            DestroyGameObject(object);
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, GrabPassOnEachDevice, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return info.param == 2 ? std::string("Gles2") : std::string("Gles3"); });
} // namespace
