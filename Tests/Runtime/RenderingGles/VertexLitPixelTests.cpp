// The vertex-lit path on both OpenGL ES devices: a quad lit per vertex by
// six point lights, of which the device takes the four most important at the
// quad's centre, and a lightmapped quad that draws its "VertexLM" pass
// instead of its "Vertex" one.
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/LightmapSettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/GfxDeviceGles/EngineOnGlesTarget.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
const char* const kVertexLitShader = R"(Shader "Test/VertexLit" {
  SubShader {
    Pass { Tags { "LightMode" = "Vertex" } Cull Off Lighting On Material { Diffuse (1, 1, 1, 1) } }
    Pass { Tags { "LightMode" = "VertexLM" } Cull Off Color (0.2, 0.8, 0.8, 1) }
  }
})";

class VertexLitOnEachDevice : public EngineOnGlesTarget
{
protected:
    enum
    {
        kSize = 32,
    };
    VertexLitOnEachDevice() : EngineOnGlesTarget(kSize) {}

    void SetUp() override
    {
        EngineOnGlesTarget::SetUp();
        if (HasFatalFailure() || !m_Device)
            return;
        m_Quad = Object::Produce<Mesh>(kMemBaseObject);
        m_Quad->Reset();
        // A 4 x 4 grid facing the camera, so per-vertex light shows.
        std::vector<Vector3f> positions, normals;
        std::vector<uint32_t> triangles;
        for (int y = 0; y <= 4; ++y)
            for (int x = 0; x <= 4; ++x)
            {
                positions.emplace_back(x / 4.0f - 0.5f, y / 4.0f - 0.5f, 0.0f);
                normals.emplace_back(0.0f, 0.0f, -1.0f);
            }
        for (uint32_t y = 0; y < 4; ++y)
            for (uint32_t x = 0; x < 4; ++x)
            {
                const uint32_t a = y * 5 + x, b = a + 1, c = a + 5, d = c + 1;
                triangles.insert(triangles.end(), {a, c, b, b, c, d});
            }
        m_Quad->SetVertices(positions.data(), int(positions.size()));
        m_Quad->SetNormals(normals.data(), int(normals.size()));
        m_Quad->SetTriangles(triangles.data(), int(triangles.size()), 0, kMeshTopologyTriangles);
        m_Quad->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);

        Shader* shader = Object::Produce<Shader>(kMemBaseObjectId);
        LogCapture log;
        ASSERT_TRUE(shader->SetScript(kVertexLitShader)) << log.Text();
        m_Material = Material::CreateWithShader(shader, 0);

        Velmo::GameObject* go = MakeTestGameObject("camera", true);
        go->GetTransform()->SetLocalPosition(Vector3f(0, 0, -10));
        m_Camera = static_cast<Camera*>(AddComponent(*go, Camera::kClassID, nullptr, nullptr));
        m_Camera->SetClearFlags(kCameraClearSolidColor);
        m_Camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        m_Camera->SetRenderingPathSetting(kRenderPathVertexLit);
        m_Camera->SetTargetBuffers(nullptr, 1, &m_Color, m_Depth);

        m_Lightmaps = Object::Produce<LightmapSettings>(kMemBaseObjectId);
        m_Lightmaps->Reset();
        Texture2D* lightmap = Object::Produce<Texture2D>(kMemTexture);
        lightmap->Reset();
        std::vector<LightmapData> lightmaps(1);
        lightmaps[0].m_Lightmap = PPtr<Texture2D>(lightmap);
        m_Lightmaps->SetLightmaps(lightmaps);
        SetManagerInSlot(kLightmapSettingsSlot, m_Lightmaps);
    }
    void TearDown() override
    {
        if (m_Device)
            SetManagerInSlot(kLightmapSettingsSlot, nullptr);
        EngineOnGlesTarget::TearDown();
    }

    MeshRenderer* MakeQuad(const Vector3f& position, float size)
    {
        Velmo::GameObject* go = MakeTestGameObject("quad", true);
        go->GetTransform()->SetLocalPosition(position);
        go->GetTransform()->SetLocalScale(Vector3f(size, size, size));
        auto* filter = static_cast<MeshFilter*>(AddComponent(*go, MeshFilter::kClassID, nullptr, nullptr));
        auto* renderer =
            static_cast<MeshRenderer*>(AddComponent(*go, MeshRenderer::kClassID, nullptr, nullptr));
        filter->SetSharedMesh(m_Quad);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(0, m_Material->GetInstanceID());
        return renderer;
    }

    void MakePointLight(const Vector3f& position, const ColorRGBAf& color, float intensity)
    {
        Velmo::GameObject* go = MakeTestGameObject("light", true);
        go->GetTransform()->SetLocalPosition(position);
        auto* light = static_cast<Light*>(AddComponent(*go, Light::kClassID, nullptr, nullptr));
        light->SetType(kLightPoint);
        light->SetRange(6);
        light->SetColor(color);
        light->SetIntensity(intensity);
    }

    Mesh* m_Quad = nullptr;
    Material* m_Material = nullptr;
    Camera* m_Camera = nullptr;
    LightmapSettings* m_Lightmaps = nullptr;
};

TEST_P(VertexLitOnEachDevice, FourOfSixLightsAndALightmappedQuad)
{
    MakeQuad(Vector3f(-1, 0, 0), 8);
    MakeQuad(Vector3f(3.5f, 3.5f, -1), 2)->SetLightmapIndex(0);
    // Lights in the four corners and two dim ones near the quad's centre.
    // Importance is brightness times attenuation at the centre: the dim near
    // ones, yellow and green outrank red and blue, which the device's four
    // lights leave out (the left corners stay dark).
    MakePointLight(Vector3f(-3.5f, 2.5f, -1), ColorRGBAf(1, 0, 0, 1), 1.0f);
    MakePointLight(Vector3f(1.5f, 2.5f, -1), ColorRGBAf(0, 1, 0, 1), 1.0f);
    MakePointLight(Vector3f(-3.5f, -2.5f, -1), ColorRGBAf(0, 0, 1, 1), 1.0f);
    MakePointLight(Vector3f(1.5f, -2.5f, -1), ColorRGBAf(1, 1, 0, 1), 1.0f);
    MakePointLight(Vector3f(-1, 0.5f, -1), ColorRGBAf(1, 1, 1, 1), 0.2f);
    MakePointLight(Vector3f(-1, -0.5f, -1), ColorRGBAf(1, 0, 1, 1), 0.2f);
    Renderer::UpdateQueuedRenderers();
    LogCapture log;
    RenderAllCameras();
    EXPECT_EQ(log.Text(), "");
    const std::vector<uint8_t> pixels = ReadTarget(true);
    const std::string reference =
        std::string("Rendering/vertex_lit_") + (GetParam() == 2 ? "es2" : "es3") + ".png";
    EXPECT_TRUE(MatchesReferenceImage(reference, pixels.data(), kSize, kSize, 3));
}

INSTANTIATE_TEST_SUITE_P(Devices, VertexLitOnEachDevice, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return info.param == 2 ? std::string("Gles2") : std::string("Gles3"); });
} // namespace
