// The vertex-lit path on both OpenGL ES devices: a quad lit per vertex by
// six point lights, of which the device takes the four most important at the
// quad's centre, and a lightmapped quad that draws its "VertexLM" pass
// instead of its "Vertex" one; the default material lit by its own passes.
#include "Runtime/Math/Rotation.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/LightmapSettings.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/GfxDeviceGles/EngineOnGlesTarget.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <cstdlib>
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

    MeshRenderer* MakeQuad(const Vector3f& position, float size, Material* material = nullptr)
    {
        Velmo::GameObject* go = MakeTestGameObject("quad", true);
        go->GetTransform()->SetLocalPosition(position);
        go->GetTransform()->SetLocalScale(Vector3f(size, size, size));
        auto* filter = static_cast<MeshFilter*>(AddComponent(*go, MeshFilter::kClassID, nullptr, nullptr));
        auto* renderer =
            static_cast<MeshRenderer*>(AddComponent(*go, MeshRenderer::kClassID, nullptr, nullptr));
        filter->SetSharedMesh(m_Quad);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(0, (material != nullptr ? material : m_Material)->GetInstanceID());
        return renderer;
    }

    // The pixel a point of the camera's view (z from the camera) falls on,
    // rows from the top.
    static const uint8_t* PixelAt(const std::vector<uint8_t>& pixels, float x, float y, float distance)
    {
        const float halfHeight = distance * 0.57735027f;
        const int column = int((x / halfHeight * 0.5f + 0.5f) * float(kSize));
        const int row = kSize - 1 - int((y / halfHeight * 0.5f + 0.5f) * float(kSize));
        return pixels.data() + (size_t(row) * kSize + size_t(column)) * 4;
    }

    static int LargestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
    {
        int largest = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
        return largest;
    }

    Light* MakePointLight(const Vector3f& position, const ColorRGBAf& color, float intensity)
    {
        Velmo::GameObject* go = MakeTestGameObject("light", true);
        go->GetTransform()->SetLocalPosition(position);
        auto* light = static_cast<Light*>(AddComponent(*go, Light::kClassID, nullptr, nullptr));
        light->SetType(kLightPoint);
        light->SetRange(6);
        light->SetColor(color);
        light->SetIntensity(intensity);
        return light;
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

// The built-in default material, tinted, on a quad lit by one point light
// near its lower left corner (no ambient here), and on a lightmapped quad:
// the first takes the device's light through the "Vertex" pass, fading away
// from the light, the second its lightmap through the "VertexLM" pass. The
// plain pass would draw both in the flat tint. Lights of an earlier frame
// that are switched off since add nothing.
TEST_P(VertexLitOnEachDevice, TheDefaultMaterialIsLitByItsVertexPassAndItsLightmapByItsVertexLMPass)
{
    Shader* diffuse = FindShaderByName("Diffuse");
    ASSERT_NE(diffuse, nullptr);
    Material* tinted = Material::CreateWithShader(diffuse, 0);
    tinted->SetColor(FastPropertyName::FromString("_Color"), ColorRGBAf(0.8f, 0.4f, 0.2f, 1));
    // A lightmap holding light at half strength: (0.5, 1, 0.5) once decoded.
    Texture2D* baked = Object::Produce<Texture2D>(kMemTexture);
    baked->Reset();
    ASSERT_TRUE(baked->InitTexture(4, 4, kTexFormatRGBA32, 0, 1));
    uint8_t* texel = baked->GetImageDataForWriting();
    for (int i = 0; i < 16; ++i, texel += 4)
    {
        texel[0] = texel[2] = 64;
        texel[1] = 128;
        texel[3] = 255;
    }
    baked->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
    std::vector<LightmapData> lightmaps(1);
    lightmaps[0].m_Lightmap = PPtr<Texture2D>(baked);
    m_Lightmaps->SetLightmaps(lightmaps);
    m_Lightmaps->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);

    MakeQuad(Vector3f(-1, 0, 0), 8, tinted);
    MakeQuad(Vector3f(3.5f, 3.5f, -1), 2, tinted)->SetLightmapIndex(0);
    MakePointLight(Vector3f(-3.5f, -2.5f, -1), ColorRGBAf(1, 1, 1, 1), 1.0f);
    Light* earlier[] = {MakePointLight(Vector3f(2, 2, -1), ColorRGBAf(0, 1, 0, 1), 1.0f),
                        MakePointLight(Vector3f(2, -2, -1), ColorRGBAf(0, 0, 1, 1), 1.0f),
                        MakePointLight(Vector3f(-4, 3, -1), ColorRGBAf(1, 0, 1, 1), 1.0f)};
    Renderer::UpdateQueuedRenderers();
    LogCapture log;
    RenderAllCameras();
    for (Light* light : earlier)
        light->SetEnabled(false);
    RenderAllCameras();
    EXPECT_EQ(log.Text(), "");
    const std::vector<uint8_t> pixels = ReadTarget(true);
    const std::string reference =
        std::string("Rendering/vertex_lit_default_material_") + (GetParam() == 2 ? "es2" : "es3") + ".png";
    EXPECT_TRUE(MatchesReferenceImage(reference, pixels.data(), kSize, kSize, 3));

    const uint8_t* lightmapped = PixelAt(pixels, 3.5f, 3.5f, 9);
    EXPECT_NEAR(lightmapped[0], 102, 3);
    EXPECT_NEAR(lightmapped[1], 102, 3);
    EXPECT_NEAR(lightmapped[2], 26, 3);
    // The quad's vertex nearest the light, and a far one.
    const uint8_t* nearLight = PixelAt(pixels, -3.0f, -2.0f, 10);
    const uint8_t* farFromLight = PixelAt(pixels, 2.5f, 3.5f, 10);
    EXPECT_GT(nearLight[0], 110) << "lit, in the tint's hue";
    EXPECT_GT(nearLight[0], nearLight[1]);
    EXPECT_GT(nearLight[1], nearLight[2]);
    EXPECT_LT(farFromLight[0], 40) << "the light's fall-off";
}

// The default material's "Vertex" pass lights as the device's own
// fixed-function lighting with the same material colour does, for each kind
// of light, and fogs as it does.
TEST_P(VertexLitOnEachDevice, TheDefaultMaterialsVertexPassLightsAsTheDevicesOwnLighting)
{
    const char* const fixedFunction = R"(Shader "Test/FixedFunctionDiffuse" {
  Properties { _MainTex ("Base", 2D) = "white" {} _Color ("Color", Color) = (1, 1, 1, 1) }
  SubShader {
    Pass { Tags { "LightMode" = "Vertex" } Lighting On Material { Diffuse [_Color] Ambient [_Color] }
      SetTexture [_MainTex] { combine texture * primary DOUBLE } }
  }
})";
    Shader* diffuse = FindShaderByName("Diffuse");
    ASSERT_NE(diffuse, nullptr);
    Shader* reference = Object::Produce<Shader>(kMemBaseObjectId);
    {
        LogCapture log;
        ASSERT_TRUE(reference->SetScript(fixedFunction)) << log.Text();
    }
    const ColorRGBAf tint(0.8f, 0.4f, 0.2f, 1);
    Material* own = Material::CreateWithShader(diffuse, 0);
    Material* device = Material::CreateWithShader(reference, 0);
    own->SetColor(FastPropertyName::FromString("_Color"), tint);
    device->SetColor(FastPropertyName::FromString("_Color"), tint);
    MeshRenderer* quad = MakeQuad(Vector3f(-1, 0, 0), 8, own);

    struct Case
    {
        const char* name;
        LightType type;
        Vector3f position, euler;
        float range, spotAngle, intensity;
        int fogMode;
    };
    // The spot's cone edge crosses the quad between its vertices.
    const Case cases[] = {
        {"directional", kLightDirectional, Vector3f(0, 0, -5), Vector3f(0.4f, -0.5f, 0), 10, 30, 0.8f, 0},
        {"point", kLightPoint, Vector3f(-3, 0, -1), Vector3f(0, 0, 0), 5, 30, 0.8f, 0},
        {"spot", kLightSpot, Vector3f(-1, 0, -5), Vector3f(0.2f, 0.1f, 0), 12, 50, 2.5f, 0},
        {"point in linear fog", kLightPoint, Vector3f(-3, 0, -1), Vector3f(0, 0, 0), 5, 30, 0.8f,
         kFogModeLinear},
    };
    RenderSettings* settings = Object::Produce<RenderSettings>(kMemBaseObjectId);
    settings->Reset();
    settings->SetFogColor(ColorRGBAf(0, 0, 1, 1));
    settings->SetLinearFogStart(5);
    settings->SetLinearFogEnd(15);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        settings->SetFog(c.fogMode != 0);
        settings->SetFogMode(c.fogMode);
        settings->ApplyFog();
        Velmo::GameObject* go = MakeTestGameObject("light", true);
        go->GetTransform()->SetLocalPosition(c.position);
        go->GetTransform()->SetLocalRotation(EulerToQuaternion(c.euler));
        auto* light = static_cast<Light*>(AddComponent(*go, Light::kClassID, nullptr, nullptr));
        light->SetType(c.type);
        light->SetRange(c.range);
        light->SetSpotAngle(c.spotAngle);
        light->SetColor(ColorRGBAf(1, 0.9f, 0.8f, 1));
        light->SetIntensity(c.intensity);
        quad->SetMaterial(0, own->GetInstanceID());
        Renderer::UpdateQueuedRenderers();
        LogCapture log;
        RenderAllCameras();
        const std::vector<uint8_t> ownImage = ReadTarget(true);
        quad->SetMaterial(0, device->GetInstanceID());
        RenderAllCameras();
        const std::vector<uint8_t> deviceImage = ReadTarget(true);
        EXPECT_EQ(log.Text(), "");
        EXPECT_LE(LargestDifference(ownImage, deviceImage), 3);
        int brightest = 0;
        for (size_t i = 0; i < ownImage.size(); i += 4)
            brightest = std::max(brightest, int(ownImage[i]));
        EXPECT_GT(brightest, c.fogMode != 0 ? 60 : 100) << "the light reaches the quad";
        if (c.fogMode != 0)
        {
            // Away from the light, close to half the fog's blue.
            EXPECT_GT(PixelAt(ownImage, 2.5f, 3.5f, 10)[2], 90) << "the fog";
        }
        light->SetEnabled(false);
    }
    settings->SetFog(false);
    settings->ApplyFog();
}

INSTANTIATE_TEST_SUITE_P(Devices, VertexLitOnEachDevice, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return info.param == 2 ? std::string("Gles2") : std::string("Gles3"); });
} // namespace
