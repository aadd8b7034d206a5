// A camera's depth and depth-normals textures on both OpenGL ES devices:
// opaque quads (one turned, one behind it) are drawn with the built-in
// depth shaders into the textures, which a full-screen quad of the
// transparent queue then shows (Tests/Fixtures/Rendering/Show*.shader).
#include "Runtime/Math/Rotation.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TemporaryRenderTexturePool.h"
#include "Tests/Runtime/GfxDeviceGles/EngineOnGlesTarget.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace
{
class CameraDepthTexturesOnEachDevice : public EngineOnGlesTarget
{
protected:
    enum
    {
        kSize = 32,
    };
    CameraDepthTexturesOnEachDevice() : EngineOnGlesTarget(kSize) {}

    void SetUp() override
    {
        EngineOnGlesTarget::SetUp();
        if (HasFatalFailure() || !m_Device)
            return;
        m_Quad = Object::Produce<Mesh>(kMemBaseObject);
        m_Quad->Reset();
        const Vector3f positions[4] = {
            {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
        const Vector3f normals[4] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
        // Wound as the built-in quad: the depth shaders cull back faces.
        const uint32_t triangles[6] = {0, 2, 1, 0, 3, 2};
        m_Quad->SetVertices(positions, 4);
        m_Quad->SetNormals(normals, 4);
        m_Quad->SetTriangles(triangles, 6, 0, kMeshTopologyTriangles);
        m_Quad->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);

        Velmo::GameObject* go = MakeTestGameObject("camera", true);
        go->GetTransform()->SetLocalPosition(Vector3f(0, 0, -10));
        m_Camera = static_cast<Camera*>(AddComponent(*go, Camera::kClassID, nullptr, nullptr));
        m_Camera->SetClearFlags(kCameraClearSolidColor);
        m_Camera->SetBackgroundColor(ColorRGBAf(0, 0, 0.4f, 1));
        m_Camera->SetNear(5);
        m_Camera->SetFar(20);
        m_Camera->SetTargetBuffers(nullptr, 1, &m_Color, m_Depth);

        Material* opaque = Load("OpaqueColor.shader");
        ASSERT_NE(opaque, nullptr);
        // Turned 60 degrees about y in front, a wall behind.
        m_Opaque[0] = MakeQuad(Vector3f(-1, 0, 0), Vector3f(0, 1.0471976f, 0), 5, opaque);
        m_Opaque[1] = MakeQuad(Vector3f(0, 0, 6), Vector3f(0, 0, 0), 30, opaque);
    }

    Material* Load(const char* file)
    {
        std::ifstream in(std::string(VELMO_SOURCE_DIR) + "/Tests/Fixtures/Rendering/" + file);
        std::stringstream text;
        text << in.rdbuf();
        Shader* shader = Object::Produce<Shader>(kMemBaseObjectId);
        LogCapture log;
        EXPECT_TRUE(shader->SetScript(text.str())) << log.Text();
        EXPECT_TRUE(shader->IsSupported()) << log.Text();
        return Material::CreateWithShader(shader, 0);
    }

    MeshRenderer* MakeQuad(const Vector3f& position, const Vector3f& euler, float size, Material* material)
    {
        Velmo::GameObject* go = MakeTestGameObject("quad", true);
        go->GetTransform()->SetLocalPosition(position);
        go->GetTransform()->SetLocalRotation(EulerToQuaternion(euler));
        go->GetTransform()->SetLocalScale(Vector3f(size, size, size));
        auto* filter = static_cast<MeshFilter*>(AddComponent(*go, MeshFilter::kClassID, nullptr, nullptr));
        auto* renderer =
            static_cast<MeshRenderer*>(AddComponent(*go, MeshRenderer::kClassID, nullptr, nullptr));
        filter->SetSharedMesh(m_Quad);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(0, material->GetInstanceID());
        return renderer;
    }

    // Just in front of the near plane, over the whole view; the frame
    // rendered with it.
    MeshRenderer* RenderViewer(const char* viewer)
    {
        MeshRenderer* quad = MakeQuad(Vector3f(0, 0, -4.5f), Vector3f(0, 0, 0), 8, Load(viewer));
        Renderer::UpdateQueuedRenderers();
        LogCapture log;
        RenderAllCameras();
        EXPECT_EQ(log.Text(), "");
        EXPECT_EQ(GetTemporaryRenderTexturePool()->GetHandedOutCount(), 0u) << "the textures went back";
        return quad;
    }

    std::vector<uint8_t> RenderWithViewer(const char* viewer)
    {
        // Just in front of the near plane, over the whole view.
        MakeQuad(Vector3f(0, 0, -4.5f), Vector3f(0, 0, 0), 8, Load(viewer));
        Renderer::UpdateQueuedRenderers();
        LogCapture log;
        RenderAllCameras();
        EXPECT_EQ(log.Text(), "");
        EXPECT_EQ(GetTemporaryRenderTexturePool()->GetHandedOutCount(), 0u) << "the textures went back";
        EXPECT_EQ(m_Camera->GetDepthTexture(), nullptr);
        return ReadTarget(true);
    }

    std::string Reference(const char* name) const
    {
        return std::string("Rendering/") + name + (GetParam() == 2 ? "_es2.png" : "_es3.png");
    }

    Mesh* m_Quad = nullptr;
    Camera* m_Camera = nullptr;
    MeshRenderer* m_Opaque[2] = {};
};

TEST_P(CameraDepthTexturesOnEachDevice, TheDepthTextureHoldsTheOpaqueObjectsDepth)
{
    if (!gGraphicsCaps.hasNativeDepthTexture)
        GTEST_SKIP() << "no depth textures";
    ASSERT_NE(Camera::GetDepthTextureShader(), nullptr);
    m_Camera->SetDepthTextureMode(1);
    const std::vector<uint8_t> pixels = RenderWithViewer("ShowDepth.shader");
    EXPECT_TRUE(MatchesReferenceImage(Reference("camera_depth_texture"), pixels.data(), kSize, kSize, 3));
}

TEST_P(CameraDepthTexturesOnEachDevice, TheDepthNormalsTextureHoldsViewNormalsAndDepth)
{
    ASSERT_NE(Camera::GetDepthNormalsTextureShader(), nullptr);
    m_Camera->SetDepthTextureMode(2);
    const std::vector<uint8_t> pixels = RenderWithViewer("ShowDepthNormals.shader");
    EXPECT_TRUE(MatchesReferenceImage(Reference("camera_depth_normals"), pixels.data(), kSize, kSize, 3));
}

// The same quads drawn with pre-pass passes by a deferred camera, whose image
// comes from an intermediate into a texture; the viewer reads the texture
// the deferred path made from its own buffers. Objects left to the forward
// fallback would be missing from its normals.
struct DeferredDepthCase
{
    int mode;
    const char* viewer;
    const char* reference;
    // The normals buffer keeps 8 bits a component.
    int tolerance;
};

TEST_P(CameraDepthTexturesOnEachDevice, ADeferredCameraMakesTheSameDepthAndDepthNormalsTexturesFromItsBuffers)
{
    // As the player's device start-up does.
    FinalizeGfxCapabilities(gGraphicsCaps, 0);
    if (!gGraphicsCaps.hasDeferredLighting)
        GTEST_SKIP() << "the device offers no deferred lighting";
    const DeferredDepthCase cases[] = {
        {1, "ShowDepth.shader", "camera_depth_texture", 3},
        {2, "ShowDepthNormals.shader", "camera_depth_normals", 6},
    };
    Shader* diffuse = FindShaderByName("Diffuse");
    ASSERT_NE(diffuse, nullptr);
    // A fixture's pre-pass passes, and the built-in default material's.
    Material* const materials[] = {Load("PrePassLit.shader"), Material::CreateWithShader(diffuse, 0)};
    RenderTexture* output = Object::Produce<RenderTexture>(kMemTexture);
    output->Reset();
    output->SetWidth(kSize);
    output->SetHeight(kSize);
    output->SetDepthFormat(RenderTexture::kDepth24);
    output->SetFilterMode(0);
    ASSERT_TRUE(output->Create());
    m_Camera->SetTargetTexture(output);
    m_Camera->SetRenderingPathSetting(kRenderPathDeferredLighting);
    for (Material* material : materials)
    {
        ASSERT_NE(material, nullptr);
        for (MeshRenderer* renderer : m_Opaque)
            renderer->SetMaterial(0, material->GetInstanceID());
        for (const DeferredDepthCase& c : cases)
        {
            m_Camera->SetDepthTextureMode(c.mode);
            MeshRenderer* viewer = RenderViewer(c.viewer);
            EXPECT_EQ(m_Camera->GetRenderingPath(), kRenderPathDeferredLighting);
            SetActiveRenderTexture(output, 0, -1, 0);
            std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4, 0);
            ASSERT_TRUE(m_Device->CaptureScreenshot(0, 0, kSize, kSize, pixels.data()));
            FlipRowsRGBA(pixels, kSize, kSize);
            SetActiveRenderTexture(nullptr, 0, -1, 0);
            // What the forward camera's replacement pass wrote.
            EXPECT_TRUE(
                MatchesReferenceImage(Reference(c.reference), pixels.data(), kSize, kSize, c.tolerance))
                << c.viewer << " over " << material->GetShader()->GetName();
            DestroyGameObject(&viewer->GetGameObject());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, CameraDepthTexturesOnEachDevice, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return info.param == 2 ? std::string("Gles2") : std::string("Gles3"); });
} // namespace
