// Real-time shadows through the forward path on both OpenGL ES devices:
// a horizontal quad floats over a ground quad and shadows it from a
// directional, a spot and a point light. The receiving shader
// (Tests/Fixtures/Rendering/Shadowed.shader) samples the light's map
// directly, as neither device collects shadows in screen space; on the ES 3.0
// device made to collect them, its collector pass resolves each pixel's
// cascade and the base pass reads the collected texture.
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/Math/Rotation.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Settings/QualitySettings.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CullingOutput.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/Shadows.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TemporaryRenderTexturePool.h"
#include "Tests/Runtime/GfxDeviceGles/EngineOnGlesTarget.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace
{
class ShadowsOnEachDevice : public EngineOnGlesTarget
{
protected:
    enum
    {
        kSize = 64,
    };
    ShadowsOnEachDevice() : EngineOnGlesTarget(kSize) {}

    void SetUp() override
    {
        EngineOnGlesTarget::SetUp();
        if (HasFatalFailure() || !m_Device)
            return;
        m_Quality = Object::Produce<QualitySettings>(kMemBaseObjectId);
        m_Quality->Reset();
        QualitySetting& level = m_Quality->m_QualitySettings[size_t(m_Quality->m_CurrentQuality)];
        level.shadows = 1;
        level.shadowDistance = 20.0f;
        level.shadowProjection = 1;
        level.pixelLightCount = 4;
        level.shadowResolution = 3;
        SetManagerInSlot(kQualitySettingsSlot, m_Quality);

        std::ifstream file(std::string(VELMO_SOURCE_DIR) + "/Tests/Fixtures/Rendering/Shadowed.shader");
        std::stringstream text;
        text << file.rdbuf();
        Shader* shader = Object::Produce<Shader>(kMemBaseObjectId);
        LogCapture log;
        ASSERT_TRUE(shader->SetScript(text.str())) << log.Text();
        ASSERT_TRUE(shader->IsSupported()) << log.Text();
        m_Material = Material::CreateWithShader(shader, 0);

        m_Quad = Object::Produce<Mesh>(kMemBaseObject);
        m_Quad->Reset();
        const Vector3f positions[4] = {
            {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
        const Vector3f normals[4] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
        const uint32_t triangles[6] = {0, 1, 2, 0, 2, 3};
        m_Quad->SetVertices(positions, 4);
        m_Quad->SetNormals(normals, 4);
        m_Quad->SetTriangles(triangles, 6, 0, kMeshTopologyTriangles);
        m_Quad->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);

        // Looking down at 45 degrees onto the origin.
        Velmo::GameObject* go = MakeTestGameObject("camera", true);
        go->GetTransform()->SetLocalPosition(Vector3f(0, 8, -8));
        go->GetTransform()->SetLocalRotation(EulerToQuaternion(Vector3f(0.7853982f, 0, 0)));
        m_Camera = static_cast<Camera*>(AddComponent(*go, Camera::kClassID, nullptr, nullptr));
        m_Camera->SetClearFlags(kCameraClearSolidColor);
        m_Camera->SetBackgroundColor(ColorRGBAf(0, 0, 0.3f, 1));
        m_Camera->SetTargetBuffers(nullptr, 1, &m_Color, m_Depth);

        // A ground of 10 x 10 and, 1.5 above it, a caster of 2 x 2.
        m_Ground = MakeHorizontalQuad(Vector3f(0, 0, 0), 10);
        m_Caster = MakeHorizontalQuad(Vector3f(0, 1.5f, 0), 2);
    }

    void TearDown() override
    {
        if (m_Device)
            SetManagerInSlot(kQualitySettingsSlot, nullptr);
        EngineOnGlesTarget::TearDown();
    }

    MeshRenderer* MakeHorizontalQuad(const Vector3f& position, float size)
    {
        Velmo::GameObject* go = MakeTestGameObject("quad", true);
        go->GetTransform()->SetLocalPosition(position);
        go->GetTransform()->SetLocalRotation(EulerToQuaternion(Vector3f(1.5707964f, 0, 0)));
        go->GetTransform()->SetLocalScale(Vector3f(size, size, size));
        auto* filter = static_cast<MeshFilter*>(AddComponent(*go, MeshFilter::kClassID, nullptr, nullptr));
        auto* renderer =
            static_cast<MeshRenderer*>(AddComponent(*go, MeshRenderer::kClassID, nullptr, nullptr));
        filter->SetSharedMesh(m_Quad);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(0, m_Material->GetInstanceID());
        return renderer;
    }

    Light* MakeLight(int type, const Vector3f& position, const Vector3f& euler, int shadowType)
    {
        Velmo::GameObject* go = MakeTestGameObject("light", true);
        go->GetTransform()->SetLocalPosition(position);
        go->GetTransform()->SetLocalRotation(EulerToQuaternion(euler));
        auto* light = static_cast<Light*>(AddComponent(*go, Light::kClassID, nullptr, nullptr));
        light->SetType(type);
        light->SetColor(ColorRGBAf(1, 0.9f, 0.7f, 1));
        light->SetRenderMode(kLightRenderImportant);
        light->SetShadowType(shadowType);
        return light;
    }

    std::vector<uint8_t> RenderFrame()
    {
        Renderer::UpdateQueuedRenderers();
        LogCapture log;
        RenderAllCameras();
        EXPECT_EQ(log.Text(), "");
        EXPECT_EQ(GetTemporaryRenderTexturePool()->GetHandedOutCount(), 0u) << "every shadow map went back";
        return ReadTarget(true);
    }

    std::string Reference(const char* name) const
    {
        return std::string("Rendering/") + name + (GetParam() == 2 ? "_es2.png" : "_es3.png");
    }

    QualitySettings* m_Quality = nullptr;
    Material* m_Material = nullptr;
    Mesh* m_Quad = nullptr;
    Camera* m_Camera = nullptr;
    MeshRenderer* m_Ground = nullptr;
    MeshRenderer* m_Caster = nullptr;
};

TEST_P(ShadowsOnEachDevice, ADirectionalLightShadowsTheGroundUnderTheCaster)
{
    if (!gGraphicsCaps.hasNativeDepthTexture)
        GTEST_SKIP() << "no depth textures";
    // Down and forward at 60 degrees: the shadow falls behind the caster.
    MakeLight(kLightDirectional, Vector3f(0, 10, 0), Vector3f(1.0471976f, 1.5707964f, 0), 1);
    const std::vector<uint8_t> pixels = RenderFrame();
    EXPECT_TRUE(MatchesReferenceImage(Reference("shadow_directional"), pixels.data(), kSize, kSize, 3));
}

TEST_P(ShadowsOnEachDevice, SoftCloseFitAndFadedDirectionalShadows)
{
    if (!gGraphicsCaps.hasNativeDepthTexture)
        GTEST_SKIP() << "no depth textures";
    QualitySetting& level = m_Quality->m_QualitySettings[size_t(m_Quality->m_CurrentQuality)];
    Light* sun = MakeLight(kLightDirectional, Vector3f(0, 10, 0), Vector3f(1.0471976f, 1.5707964f, 0), 2);

    // Soft: the quality level allows soft shadows and the light asks for
    // them; the receiver averages four taps.
    level.shadows = 2;
    const std::vector<uint8_t> soft = RenderFrame();
    EXPECT_TRUE(MatchesReferenceImage(Reference("shadow_directional_soft"), soft.data(), kSize, kSize, 3));

    // Close fit: the map is fitted to the view slice clipped by the
    // receivers, without the shadow sphere.
    sun->SetShadowType(1);
    level.shadows = 1;
    level.shadowProjection = 0;
    const std::vector<uint8_t> close = RenderFrame();
    EXPECT_TRUE(
        MatchesReferenceImage(Reference("shadow_directional_close_fit"), close.data(), kSize, kSize, 3));

    // A short range: the caster's shadow lies in the last fifth of it and
    // fades out.
    level.shadowProjection = 1;
    level.shadowDistance = 14.0f;
    const std::vector<uint8_t> faded = RenderFrame();
    EXPECT_TRUE(MatchesReferenceImage(Reference("shadow_directional_faded"), faded.data(), kSize, kSize, 3));
}

TEST_P(ShadowsOnEachDevice, ASpotLightShadowsTheGroundUnderTheCaster)
{
    if (!gGraphicsCaps.hasNativeDepthTexture)
        GTEST_SKIP() << "no depth textures";
    Light* spot = MakeLight(kLightSpot, Vector3f(1, 6, 0), Vector3f(1.5707964f, 0, 0), 1);
    spot->SetRange(12);
    spot->SetSpotAngle(70);
    const std::vector<uint8_t> pixels = RenderFrame();
    EXPECT_TRUE(MatchesReferenceImage(Reference("shadow_spot"), pixels.data(), kSize, kSize, 3));
}

TEST_P(ShadowsOnEachDevice, APointLightShadowsTheGroundUnderTheCaster)
{
    Light* point = MakeLight(kLightPoint, Vector3f(0, 3.5f, 0), Vector3f(0, 0, 0), 1);
    point->SetRange(9);
    const std::vector<uint8_t> pixels = RenderFrame();
    EXPECT_TRUE(MatchesReferenceImage(Reference("shadow_point"), pixels.data(), kSize, kSize, 3));
}

TEST_P(ShadowsOnEachDevice, ALightWithoutShadowsOrAGroundThatReceivesNoneStaysLit)
{
    Light* sun = MakeLight(kLightDirectional, Vector3f(0, 10, 0), Vector3f(1.0471976f, 1.5707964f, 0), 0);
    const std::vector<uint8_t> lit = RenderFrame();
    EXPECT_TRUE(MatchesReferenceImage(Reference("shadow_none"), lit.data(), kSize, kSize, 3));

    // The light casts, but the ground takes no shadows.
    sun->SetShadowType(1);
    m_Ground->SetReceiveShadows(false);
    const std::vector<uint8_t> unreceived = RenderFrame();
    EXPECT_TRUE(MatchesReferenceImage(Reference("shadow_none"), unreceived.data(), kSize, kSize, 3));

    // Shadows off in the quality level: nothing is rendered for them.
    m_Ground->SetReceiveShadows(true);
    m_Quality->m_QualitySettings[size_t(m_Quality->m_CurrentQuality)].shadows = 0;
    const std::vector<uint8_t> off = RenderFrame();
    EXPECT_TRUE(MatchesReferenceImage(Reference("shadow_none"), off.data(), kSize, kSize, 3));
}

INSTANTIATE_TEST_SUITE_P(Devices, ShadowsOnEachDevice, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return info.param == 2 ? std::string("Gles2") : std::string("Gles3"); });
} // namespace

namespace
{
// The directional map's layout by cascade count, on the ES 3.0 device made
// to offer cascades (it reports no screen-space collection, which alone
// offers them).
class DirectionalShadowMapLayout : public ShadowsOnEachDevice
{
protected:
    RenderTexture* Render(Matrix4x4f matrices[4], ShadowMapWork& work)
    {
        MakeLight(kLightDirectional, Vector3f(0, 10, 0), Vector3f(1.0471976f, 1.5707964f, 0), 1);
        Renderer::UpdateQueuedRenderers();
        m_Output = std::make_unique<CameraCullingOutput>();
        m_Camera->CullForRegistry(*m_Output);
        EXPECT_TRUE(m_Output->hasShadowCullData);
        EXPECT_FALSE(m_Output->visibleLights.lights.empty());
        work = ShadowMapWork();
        work.cull = m_Output->shadowCullData;
        MinMaxBox receivers;
        receivers.Encapsulate(Vector3f(-5, -0.1f, -5));
        receivers.Encapsulate(Vector3f(5, 0.1f, 5));
        return RenderShadowMap(work, m_Output->visibleLights.lights[0], receivers, matrices);
    }
    std::unique_ptr<CameraCullingOutput> m_Output;
};

TEST_P(DirectionalShadowMapLayout, CascadesTileTheMapAndARangeShortOfTheNearPlaneCastsNothing)
{
    if (GetParam() != 3)
        GTEST_SKIP() << "the layout does not depend on the device";
    TemporaryRenderTexturePool& pool = *GetTemporaryRenderTexturePool();
    QualitySetting& level = m_Quality->m_QualitySettings[size_t(m_Quality->m_CurrentQuality)];
    gGraphicsCaps.hasShadowCollectorPass = true;
    struct Case
    {
        int cascades;
        int heightDivisor;
        // Where cascade k's matrix puts the world origin's tile (column, row).
        int columns, rows;
    };
    for (const Case c : {Case{1, 1, 1, 1}, Case{2, 2, 2, 1}, Case{4, 1, 2, 2}})
    {
        SCOPED_TRACE(c.cascades);
        level.shadowCascades = c.cascades;
        Matrix4x4f matrices[4];
        ShadowMapWork work;
        RenderTexture* map = Render(matrices, work);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(work.cascadeCount, c.cascades);
        EXPECT_EQ(map->GetHeight(), map->GetWidth() / c.heightDivisor);
        int fitted = 0;
        for (int k = 0; k < c.cascades; ++k)
        {
            // The centre of a cascade's sphere maps into its own tile.
            if (matrices[k].IsIdentity(1e-6f))
                continue; // a slice with nothing to fit
            ++fitted;
            const Vector3f centre(work.splitSpheres[k][0], work.splitSpheres[k][1], work.splitSpheres[k][2]);
            const Vector3f p = matrices[k].MultiplyPoint3(centre);
            const int column = k % c.columns, row = k / c.columns;
            EXPECT_GE(p.x, float(column) / float(c.columns) - 1e-3f) << k;
            EXPECT_LE(p.x, float(column + 1) / float(c.columns) + 1e-3f) << k;
            EXPECT_GE(p.y, float(row) / float(c.rows) - 1e-3f) << k;
            EXPECT_LE(p.y, float(row + 1) / float(c.rows) + 1e-3f) << k;
        }
        EXPECT_EQ(fitted, c.cascades);
        pool.ReleaseTemporary(map);
    }

    // A shadow range that ends before the near plane leaves no caster in
    // reach: no map at all.
    level.shadowCascades = 1;
    level.shadowDistance = 0.2f;
    m_Camera->SetNear(0.3f);
    Matrix4x4f matrices[4];
    ShadowMapWork work;
    RenderTexture* map = Render(matrices, work);
    EXPECT_EQ(map, nullptr);
    EXPECT_EQ(pool.GetHandedOutCount(), 0u);

    // An orthographic camera keeps one cascade.
    level.shadowDistance = 20.0f;
    level.shadowCascades = 4;
    m_Camera->SetOrthographic(true);
    map = Render(matrices, work);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(work.cascadeCount, 1);
    EXPECT_EQ(map->GetHeight(), map->GetWidth());
    pool.ReleaseTemporary(map);
}

INSTANTIATE_TEST_SUITE_P(Devices, DirectionalShadowMapLayout, ::testing::Values(3),
                         [](const ::testing::TestParamInfo<int>&) { return std::string("Gles3"); });
} // namespace

namespace
{
// The ES 3.0 device made to collect a directional light's shadows in screen
// space (it reports no collection itself): a low camera looks along a ground
// of 20 x 10 with three casters at increasing distance, so that their
// shadows fall into different cascades of the tiled map.
class CollectedShadows : public ShadowsOnEachDevice
{
protected:
    void SetUp() override
    {
        ShadowsOnEachDevice::SetUp();
        if (HasFatalFailure() || !m_Device)
            return;
        gGraphicsCaps.hasShadowCollectorPass = true;
        Transform* camera = m_Camera->GetGameObject().GetTransform();
        camera->SetLocalPosition(Vector3f(0, 2.5f, -9));
        camera->SetLocalRotation(EulerToQuaternion(Vector3f(0.2617994f, 0, 0)));
        m_Ground->GetGameObject().GetTransform()->SetLocalScale(Vector3f(10, 20, 10));
        m_Caster->GetGameObject().GetTransform()->SetLocalPosition(Vector3f(0, 1, -6));
        m_Caster->GetGameObject().GetTransform()->SetLocalScale(Vector3f(1.5f, 1.5f, 1.5f));
        for (const float z : {-1.0f, 5.0f})
            MakeHorizontalQuad(Vector3f(0, 1, z), 1.5f);
        QualitySetting& level = m_Quality->m_QualitySettings[size_t(m_Quality->m_CurrentQuality)];
        level.shadowDistance = 21.0f;
        // Down and sideways at 45 degrees: each caster's shadow lies a unit
        // to its side, beside the caster as the camera sees it.
        m_Sun = MakeLight(kLightDirectional, Vector3f(0, 10, 0), Vector3f(0.7853982f, 1.5707964f, 0), 1);
    }

    void TearDown() override
    {
        if (m_Device)
            gGraphicsCaps.hasShadowCollectorPass = false;
        ShadowsOnEachDevice::TearDown();
    }

    // The green channel of the frame at a point of the ground.
    static int GroundAt(const std::vector<uint8_t>& pixels, Camera& camera, const Vector3f& point)
    {
        const Vector3f screen = camera.WorldToScreenPoint(point);
        const int x = std::clamp(int(screen.x), 0, kSize - 1);
        const int y = std::clamp(kSize - 1 - int(screen.y), 0, kSize - 1);
        return pixels[(size_t(y) * kSize + size_t(x)) * 4 + 1];
    }

    Light* m_Sun = nullptr;
};

TEST_P(CollectedShadows, EachPixelReadsItsCascadeOfTheMap)
{
    QualitySetting& level = m_Quality->m_QualitySettings[size_t(m_Quality->m_CurrentQuality)];
    struct Case
    {
        const char* reference;
        int cascades;
        int projection; // 1 stable fit (split spheres), 0 close fit (view depth slices)
        int shadows;    // 2: soft, blurred in screen space
    };
    for (const Case c :
         {Case{"shadow_collected_4_stable", 4, 1, 1}, Case{"shadow_collected_2_close", 2, 0, 1},
          Case{"shadow_collected_1_stable", 1, 1, 1}, Case{"shadow_collected_4_soft", 4, 1, 2}})
    {
        SCOPED_TRACE(c.reference);
        level.shadowCascades = c.cascades;
        level.shadowProjection = c.projection;
        level.shadows = c.shadows;
        m_Sun->SetShadowType(c.shadows);
        const std::vector<uint8_t> pixels = RenderFrame();
        // Beside each caster, on the side the light shines towards, the
        // ground is in shadow; on the other side it is lit (soft shadows
        // spread too far at this size to tell).
        for (const float z : {-6.0f, -1.0f, 5.0f})
        {
            if (c.shadows == 2)
                break;
            SCOPED_TRACE(z);
            const int shadowed = GroundAt(pixels, *m_Camera, Vector3f(1.35f, 0, z));
            const int lit = GroundAt(pixels, *m_Camera, Vector3f(-1.5f, 0, z));
            EXPECT_GT(lit, 100);
            EXPECT_LT(shadowed, lit / 2);
        }
        EXPECT_TRUE(MatchesReferenceImage(Reference(c.reference), pixels.data(), kSize, kSize, 3));
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, CollectedShadows, ::testing::Values(3),
                         [](const ::testing::TestParamInfo<int>&) { return std::string("Gles3"); });
} // namespace
