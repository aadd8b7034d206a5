// Shadow culling and shadow-map choices without a device: cascade splits,
// the caster planes of a light, which renderers and materials cast, the map
// size by light and video memory, the memory budget, the shadow keywords by
// device capabilities, and which lights may cast in a view.
#include "Runtime/Core/MainThread.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/ShaderKeywords.h"
#include "Runtime/Math/FrustumGeometry.h"
#include "Runtime/Math/Rotation.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Settings/QualitySettings.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/Culling.h"
#include "Runtime/Rendering/IntermediateRenderer.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/Shadows.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
TEST(ShadowCascades, SplitsByCascadeCount)
{
    struct Case
    {
        int count;
        std::vector<float> distances;
        std::vector<float> fractions;
    };
    // Each cascade is twice as deep as the one before. Over a range of 150 with four cascades the
    // depths are 10, 20, 40 and 80, so the fractions are 1/15, 3/15, 7/15 and 1, and a distance is
    // the near value plus fraction x 150: 0.3 + 0.2 x 150 = 30.3. Two cascades split 50 and 100.
    const Case cases[] = {
        {4, {0.3f, 10.3f, 30.3f, 70.3f, 150.3f}, {0, 0.06666667f, 0.2f, 0.46666667f, 1}},
        {2, {0.3f, 50.3f, 150.3f}, {0, 0.33333334f, 1}},
        {1, {0.3f, 150.3f}, {0, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.count);
        // Count cascades have count + 1 boundaries, so four cascades need five entries. The loop
        // compares as many as the row lists.
        float distances[5] = {}, fractions[5] = {};
        CalculateCascadeSplits(c.count, distances, fractions, 0.3f, 150.3f);
        for (size_t i = 0; i < c.distances.size(); ++i)
        {
            EXPECT_NEAR(distances[i], c.distances[i], 1e-4f) << i;
            EXPECT_FLOAT_EQ(fractions[i], c.fractions[i]) << i;
        }
    }
}

TEST(ShadowMapSize, ByLightTypeScreenResolutionAndVideoMemory)
{
    const float fullScreen[4] = {0, 0, 1, 1};
    // The rect is x, y, width and height as fractions of the viewport: the middle half in both
    // directions, a quarter of the area.
    const float quarter[4] = {0.25f, 0.25f, 0.5f, 0.5f};
    struct Case
    {
        const char* what;
        int type, cascades;
        float viewportWidth, viewportHeight;
        const float* rect;
        int shift;
        float vram;
        int width, height;
    };
    // The light's size in pixels is scaled, rounded up to a power of two, capped, and halved once
    // per step of shift. For the 64 pixel rows 64 x 3.8 = 243 becomes 256, and a shift of 3 makes
    // that 32. The same full screen at 128 MB ends at 2048 for a directional light, 1024 for a
    // spot and 512 for a point light. Two cascades halve the height and keep the width.
    const Case cases[] = {
        // 1334 x 3.8 = 5069 -> 8192, capped by memory class.
        {"directional, big screen, 128 MB", kLightDirectional, 1, 1334, 750, fullScreen, 0, 128, 2048, 2048},
        {"directional, big screen, 512 MB", kLightDirectional, 1, 1334, 750, fullScreen, 0, 512, 4096, 4096},
        {"directional, two cascades", kLightDirectional, 2, 1334, 750, fullScreen, 0, 512, 4096, 2048},
        {"directional, 64 pixels, low resolution", kLightDirectional, 1, 64, 64, fullScreen, 3, 512, 32, 32},
        {"directional, 64 pixels, very high", kLightDirectional, 1, 64, 64, fullScreen, 0, 512, 256, 256},
        {"spot, whole screen, 128 MB", kLightSpot, 1, 1334, 750, fullScreen, 0, 128, 1024, 1024},
        {"spot, a quarter of 400 pixels", kLightSpot, 1, 400, 300, quarter, 0, 512, 512, 512},
        {"spot, tiny", kLightSpot, 1, 40, 30, quarter, 2, 512, 16, 16},
        {"point, whole screen, 128 MB", kLightPoint, 1, 1334, 750, fullScreen, 0, 128, 512, 512},
        {"point, whole screen, 512 MB", kLightPoint, 1, 1334, 750, fullScreen, 0, 512, 1024, 1024},
        {"point, a quarter of 400 pixels", kLightPoint, 1, 400, 300, quarter, 1, 512, 128, 128},
        {"area light", kLightArea, 1, 400, 300, fullScreen, 0, 512, 128, 128},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        int width = 0, height = 0;
        // The two 8192 are the device limits for flat and for cube maps, set high enough here that
        // the memory class decides first.
        CalculateShadowMapSize(c.type, c.cascades, c.viewportWidth, c.viewportHeight, c.rect, c.shift, c.vram,
                               8192, 8192, width, height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
    // The device's own limits cap as well.
    int width = 0, height = 0;
    // Without the lower limit this would be 4096, as in the 512 MB row above.
    CalculateShadowMapSize(kLightDirectional, 1, 1334, 750, fullScreen, 0, 512, 1024, 8192, width, height);
    EXPECT_EQ(width, 1024);
    // A point light goes by the second limit, the one for cubes, and ignores the large first one:
    // 1024 drops to 256.
    CalculateShadowMapSize(kLightPoint, 1, 1334, 750, fullScreen, 0, 512, 8192, 256, width, height);
    EXPECT_EQ(width, 256);
}

TEST(ShadowMapSize, HalvesUntilTheMapFitsTheMemoryBudget)
{
    struct Case
    {
        const char* what;
        int width, height, format;
        bool cube;
        double budgetKB;
        bool fits;
        int endWidth, endHeight;
    };
    // A depth map costs 2 bytes a pixel (16-bit depth), a cube of ARGB32
    // with depth 6 x 4 + 2.
    const Case cases[] = {
        {"fits at once", 1024, 1024, kRTFormatDepth, false, 4096, true, 1024, 1024},
        {"exactly the budget halves once", 1024, 1024, kRTFormatDepth, false, 2048, true, 512, 512},
        {"halves twice", 2048, 1024, kRTFormatDepth, false, 1000, true, 512, 256},
        {"a cube counts its six faces", 512, 512, 0, true, 2000, true, 256, 256},
        {"down to nothing", 256, 256, kRTFormatDepth, false, 0.01, false, 4, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Both sizes are passed by reference and changed in place, also when nothing fits, so the
        // call works on copies of the row.
        int width = c.width, height = c.height;
        EXPECT_EQ(FitShadowMapToBudget(width, height, c.format, c.cube, c.budgetKB), c.fits);
        EXPECT_EQ(width, c.endWidth);
        EXPECT_EQ(height, c.endHeight);
    }
}

TEST(ShadowSphere, OffsetFollowsTheFieldOfView)
{
    // The offset is a fraction of the shadow range and falls linearly from 0.4 at 0 degrees to 0
    // at 180; angles outside that span are clamped. At 60 degrees it is 0.4 x 2/3 = 0.2667, the
    // value behind the sphere in ReceiversInRangeAndTheFadeValues.
    const std::pair<float, float> cases[] = {{60, 0.4f * (1 - 60 / 180.0f)}, {180, 0}, {200, 0}, {-10, 0.4f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(CalculateShadowSphereOffset(c.first), c.second) << c.first;
}

class ShadowKeywordsTest : public testing::Test
{
protected:
    // The tests overwrite the global capabilities, so a copy is kept and put back. Otherwise the
    // invented device would leak into later tests, as would the keyword bits cleared in TearDown.
    void SetUp() override { m_Saved = gGraphicsCaps; }
    void TearDown() override
    {
        gGraphicsCaps = m_Saved;
        g_GlobalShaderKeywords = 0;
    }
    // Lists the keywords that are on, in the order of the array and not in the order they were
    // set, so expected strings have to follow the array. name + 8 skips the prefix "SHADOWS_".
    static std::string On()
    {
        std::string names;
        for (const char* name : {"SHADOWS_OFF", "SHADOWS_DEPTH", "SHADOWS_SCREEN", "SHADOWS_CUBE",
                                 "SHADOWS_SOFT", "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE"})
            if (g_GlobalShaderKeywords & ShaderKeywordBit(GetShaderKeywordIndex(name)))
                names += std::string(names.empty() ? "" : " ") + (name + 8);
        return names;
    }
    GfxCapabilities m_Saved;
};

TEST_F(ShadowKeywordsTest, ByLightTypeShadowTypeAndDevice)
{
    struct Case
    {
        const char* what;
        bool native, collector;
        int type, shadowType;
        bool screen, soft;
        const char* on;
    };
    // Without a quality level the projection counts as stable fit (1).
    const Case cases[] = {
        {"directional receiver, native, no collector", true, false, kLightDirectional, 1, true, true,
         "SCREEN SPLIT_SPHERES NATIVE"},
        {"directional receiver, collector", true, true, kLightDirectional, 2, true, true,
         "SCREEN SOFT SPLIT_SPHERES"},
        {"directional map, not native", false, false, kLightDirectional, 2, false, false,
         "DEPTH SPLIT_SPHERES"},
        {"spot, native", true, false, kLightSpot, 1, false, true, "DEPTH NATIVE"},
        {"spot, soft", false, false, kLightSpot, 2, false, true, "DEPTH SOFT"},
        {"point", true, false, kLightPoint, 2, false, true, "CUBE SOFT"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Both native flags move together in the table; the case after the loop sets them apart to
        // show that NATIVE needs the two of them.
        gGraphicsCaps.hasNativeShadowMap = c.native;
        gGraphicsCaps.renderTextureFormatSupported[kRTFormatShadowMap] = c.native;
        gGraphicsCaps.hasShadowCollectorPass = c.collector;
        SetShadowsKeywords(c.type, c.shadowType, c.screen, c.soft);
        EXPECT_EQ(On(), c.on);
        // Has to clear whatever the previous call switched on, not just add OFF; the next row
        // starts from this state.
        SetNoShadowsKeywords();
        EXPECT_EQ(On(), "OFF");
    }
    // A device that compares but cannot render shadow-map textures gets
    // depth maps: no native keyword.
    gGraphicsCaps.hasNativeShadowMap = true;
    gGraphicsCaps.renderTextureFormatSupported[kRTFormatShadowMap] = false;
    SetShadowsKeywords(kLightSpot, 1, false, false);
    EXPECT_EQ(On(), "DEPTH");
}

TEST(ShadowCasterPlanes, APointLightOnAFrustumPlaneKeepsItMovedOntoTheLight)
{
    // A camera at the origin looking down -z (view space is world space).
    Matrix4x4f projection;
    // 60 degrees of view, square, from 1 to 50. The resulting plane normals point inward, so a
    // positive distance means inside.
    projection.SetPerspective(60, 1, 1, 50);
    Plane planes[6];
    ExtractProjectionPlanes(projection, planes);
    Matrix4x4f clipToWorld;
    projection.InvertGeneral(clipToWorld);
    const Vector3f origin(0, 0, 0);
    const Vector3f inside(0, 0, -20);

    // On the left plane, 0.005 outside it.
    const Vector3f onPlane =
        Vector3f(0, 0, -20) + planes[0].normal * -(planes[0].GetDistanceToPoint(inside) + 0.005f);
    ASSERT_NEAR(planes[0].GetDistanceToPoint(onPlane), -0.005f, 1e-4f);
    // Ten planes are the most either call may return, which the last check of this test holds for
    // the second one.
    Plane out[10];
    const int count = CalculateShadowCasterPlanes(planes, clipToWorld, origin, kLightPoint, onPlane, out,
                                                  nullptr, 1.0f, 1.0f);
    bool foundLeft = false;
    for (int i = 0; i < count; ++i)
    {
        EXPECT_GT(out[i].GetDistanceToPoint(inside), 0.0f) << "plane " << i << " keeps the view inside";
        // The planes are matched by direction, since their order in the result is not assumed and
        // the distance is the very thing that changes. Both normals have unit length, so a dot
        // product near 1 means the same direction.
        if (Dot(out[i].normal, planes[0].normal) > 0.9999f)
        {
            foundLeft = true;
            // The plane was 0.005 in front of the light and now runs through it; left in place, it
            // would cut off casters right at the light.
            EXPECT_NEAR(out[i].GetDistanceToPoint(onPlane), 0.0f, 1e-4f) << "moved onto the light";
        }
    }
    EXPECT_TRUE(foundLeft);
    // Being unusable, the left plane makes no silhouette edge: the six frustum
    // planes the light is in front of (all but none) and no more.
    EXPECT_EQ(count, 6);

    // Well behind the camera, the near plane faces away: it can cast from
    // anywhere in front of the light, and silhouette planes join the rest.
    const int behind = CalculateShadowCasterPlanes(planes, clipToWorld, origin, kLightPoint,
                                                   Vector3f(0, 0, 30), out, nullptr, 1.0f, 1.0f);
    for (int i = 0; i < behind; ++i)
    {
        EXPECT_LT(Dot(out[i].normal, planes[4].normal), 0.9999f) << "no near plane";
        EXPECT_GT(out[i].GetDistanceToPoint(inside), 0.0f);
        // Silhouette planes run through the light itself, where the distance is 0 up to rounding,
        // hence the small negative tolerance.
        EXPECT_GE(out[i].GetDistanceToPoint(Vector3f(0, 0, 30)), -1e-3f) << "the light stays inside";
    }
    EXPECT_LE(behind, 10);
}

TEST(ShadowCasterPlanes, ADirectionalLightKeepsThePlanesItShinesThroughAndItsSilhouette)
{
    Matrix4x4f projection;
    projection.SetPerspective(60, 1, 1, 50);
    Plane planes[6];
    ExtractProjectionPlanes(projection, planes);
    Matrix4x4f clipToWorld;
    projection.InvertGeneral(clipToWorld);
    // Shining straight down: the top plane is where casters come from.
    Plane out[10];
    // The direction in which the light travels, not the direction towards it.
    const Vector3f down(0, -1, 0);
    const int count = CalculateShadowCasterPlanes(planes, clipToWorld, Vector3f(0, 0, 0), kLightDirectional,
                                                  down, out, nullptr, 1.0f, 1.0f);
    // With no planes at all keepsAbove would stay true without testing anything.
    ASSERT_GT(count, 0);
    // At depth 20 the view reaches about 11.5 up and down (20 x tan 30), so both points lie far
    // outside it and differ just in the side the light comes from.
    const Vector3f above(0, 100, -20);
    const Vector3f below(0, -100, -20);
    // A point is kept when it is in front of all planes and cut when it is behind a single one. So
    // keepsAbove starts true and is joined with "and", while cutsBelow starts false and is joined
    // with "or".
    bool keepsAbove = true, cutsBelow = false;
    for (int i = 0; i < count; ++i)
    {
        EXPECT_GT(out[i].GetDistanceToPoint(Vector3f(0, 0, -20)), 0.0f) << i;
        keepsAbove = keepsAbove && out[i].GetDistanceToPoint(above) > 0.0f;
        cutsBelow = cutsBelow || out[i].GetDistanceToPoint(below) < 0.0f;
    }
    EXPECT_TRUE(keepsAbove) << "a caster high above the view still casts into it";
    EXPECT_TRUE(cutsBelow) << "one below the view does not";

    // Skipped planes are left out (the cascade slices skip the sides).
    const bool skipAll[6] = {true, true, true, true, true, true};
    EXPECT_EQ(CalculateShadowCasterPlanes(planes, clipToWorld, Vector3f(0, 0, 0), kLightDirectional, down,
                                          out, skipAll, 1.0f, 1.0f),
              0);
}

// Casters through the culling of a camera: which renderers and materials
// go into a light's map.
class ShadowCasterTest : public testing::Test
{
protected:
    // Level() indexes the settings that Reset() has filled, so the quality object is reset before
    // its distance and shadow mode are changed. It goes into the manager slot before a camera
    // culls, as the shadow range comes from there.
    void SetUp() override
    {
        SetCurrentThreadAsMainThread();
        StartAllEngineClasses();
        InitializeShaderSystem();
        GetCameraRegistry().SetWindowRect(Rectf(0, 0, 400, 300));
        m_Quality = Object::Produce<QualitySettings>(kMemBaseObjectId);
        m_Quality->Reset();
        Level().shadowDistance = 50.0f;
        Level().shadows = 2;
        SetManagerInSlot(kQualitySettingsSlot, m_Quality);
        m_Cube = Object::Produce<Mesh>(kMemBaseObject);
        m_Cube->Reset();
        // Bits 0, 1 and 2 of i choose the sign of x, y and z: corner 5 is (0.5, -0.5, 0.5).
        std::vector<Vector3f> corners;
        for (int i = 0; i < 8; ++i)
            corners.emplace_back(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
        // Just the faces at z = -0.5 and z = 0.5 have triangles. The eight corners still span the
        // whole cube, and these tests go by bounds and materials and draw nothing.
        const uint32_t triangles[] = {0, 1, 2, 1, 3, 2, 4, 6, 5, 5, 6, 7};
        m_Cube->SetVertices(corners.data(), int(corners.size()));
        m_Cube->SetTriangles(triangles, 12, 0, kMeshTopologyTriangles);
        // Called once vertices and triangles are in place, so the mesh wakes up with its final
        // geometry.
        m_Cube->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
        m_Casting = MakeMaterial(R"(Shader "Test/Casting" { SubShader { Tags { "RenderType" = "Opaque" }
  Pass { Color (1, 1, 1, 1) }
  Pass { Tags { "LightMode" = "ShadowCaster" } Color (0, 0, 0, 1) } } })");
        // Lacks the caster pass and the RenderType tag as well, which is why it also serves as the
        // untagged material under a replacement shader.
        m_NotCasting =
            MakeMaterial(R"(Shader "Test/NotCasting" { SubShader { Pass { Color (1, 1, 1, 1) } } })");

        // Looking down +z from the origin, 0.3 .. 100.
        Velmo::GameObject* go = MakeTestGameObject("camera", true);
        m_Camera = static_cast<Camera*>(AddComponent(*go, Camera::kClassID, nullptr, nullptr));
        m_Camera->SetFar(100.0f);
    }
    void TearDown() override
    {
        // The slot is emptied first, so that it does not keep pointing at m_Quality while the
        // engine is cleaned up.
        SetManagerInSlot(kQualitySettingsSlot, nullptr);
        GetSceneIntermediateRenderers().Clear(0);
        CleanupEngine();
        ShutdownShaderSystem();
        GetRendererScene().Clear();
    }
    // A reference to the level in use, so a test can change a setting between two culls and the
    // next cull sees it.
    QualitySetting& Level() { return m_Quality->m_QualitySettings[size_t(m_Quality->m_CurrentQuality)]; }

    static Material* MakeMaterial(const char* text)
    {
        Shader* shader = Object::Produce<Shader>(kMemBaseObjectId);
        EXPECT_TRUE(shader->SetScript(text)) << text;
        return Material::CreateWithShader(shader, 0);
    }

    // The material count is set before slot 0 is filled, because the slot has to exist. All cubes
    // share m_Cube, reach 0.5 from their position and have no parent, so the local position is the
    // world position.
    MeshRenderer* MakeCube(const char* name, const Vector3f& position, Material* material, int layer = 0)
    {
        Velmo::GameObject* go = MakeTestGameObject(name, true);
        go->SetLayer(layer);
        go->GetTransform()->SetLocalPosition(position);
        auto* filter = static_cast<MeshFilter*>(AddComponent(*go, MeshFilter::kClassID, nullptr, nullptr));
        auto* renderer =
            static_cast<MeshRenderer*>(AddComponent(*go, MeshRenderer::kClassID, nullptr, nullptr));
        filter->SetSharedMesh(m_Cube);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(0, material->GetInstanceID());
        return renderer;
    }

    // Angles are in radians. A light shines along its own +z, so 1.5707964 (a quarter turn) about
    // x points it straight down.
    Light* MakeLight(int type, const Vector3f& position, const Vector3f& euler, float range = 10.0f)
    {
        Velmo::GameObject* go = MakeTestGameObject("light", true);
        go->GetTransform()->SetLocalPosition(position);
        go->GetTransform()->SetLocalRotation(EulerToQuaternion(euler));
        auto* light = static_cast<Light*>(AddComponent(*go, Light::kClassID, nullptr, nullptr));
        light->SetType(type);
        light->SetRange(range);
        // Type 1 casts shadows without the SOFT keyword; type 2 would add it.
        light->SetShadowType(1);
        return light;
    }

    // The names of the casters the light draws into its map.
    std::vector<std::string> Casters(const Light& light, CameraCullingOutput& output,
                                     Shader* replacement = nullptr)
    {
        // Pending renderer changes have to reach the scene before the cull, or cubes just made or
        // changed could be missed.
        Renderer::UpdateQueuedRenderers();
        if (replacement != nullptr)
            m_Camera->CullScene(Camera::kCullLightsAndCasters, replacement, "RenderType", output);
        else
            m_Camera->CullForRegistry(output);
        EXPECT_TRUE(output.hasShadowCullData);
        std::vector<int32_t> lists[kCullingNodeGroupCount];
        // False lets lightmapped renderers cast; the filter test repeats the call with true.
        CullShadowCasters(light, output.shadowCullData, false, lists);
        std::vector<ShadowCasterItem> items;
        std::vector<ShadowCasterMaterial> materials;
        MinMaxBox bounds;
        CollectShadowCasters(light, output.shadowCullData, lists, bounds, items, materials);
        std::vector<std::string> names;
        for (const ShadowCasterItem& item : items)
            names.push_back(static_cast<Renderer*>(item.node->renderer)->GetGameObject().GetName());
        // Sorted by name, so the expected lists do not depend on the order of culling.
        std::sort(names.begin(), names.end());
        return names;
    }

    QualitySettings* m_Quality = nullptr;
    Mesh* m_Cube = nullptr;
    Material* m_Casting = nullptr;
    Material* m_NotCasting = nullptr;
    Camera* m_Camera = nullptr;
};

TEST_F(ShadowCasterTest, FiltersByPassFlagsLayersAndCullDistances)
{
    // The sun shines straight down.
    Light* sun = MakeLight(kLightDirectional, Vector3f(0, 10, 0), Vector3f(1.5707964f, 0, 0));
    MakeCube("in view", Vector3f(0, 0, 10), m_Casting);
    MakeCube("above the view", Vector3f(0, 30, 10), m_Casting);
    MakeCube("below the view", Vector3f(0, -30, 10), m_Casting);
    MakeCube("no caster pass", Vector3f(1, 0, 10), m_NotCasting);
    MakeCube("does not cast", Vector3f(-1, 0, 10), m_Casting)->SetCastShadows(false);
    MakeCube("lightmapped", Vector3f(0, 1, 10), m_Casting)->SetLightmapIndex(3);
    MakeCube("layer 9", Vector3f(0, -1, 10), m_Casting, 9);
    MakeCube("layer 10 far", Vector3f(0, 0, 40), m_Casting, 10);
    MakeCube("layer 10 near", Vector3f(0, 0, 5), m_Casting, 10);
    MakeCube("beyond the shadow range", Vector3f(0, 0, 80), m_Casting);
    // Clears bit 9 alone, so the light skips the cube on layer 9 and no other.
    sun->SetCullingMask(~(1u << 9));
    float distances[32] = {};
    // Entries left at 0 set no limit of their own: the cubes on layer 0 stay. On layer 10 the cube
    // at 40 is past 20 and drops out, while the one at 5 stays.
    distances[10] = 20.0f;
    m_Camera->SetLayerCullDistances(distances);

    CameraCullingOutput output;
    EXPECT_EQ(Casters(*sun, output),
              (std::vector<std::string>{"above the view", "in view", "layer 10 near", "lightmapped"}));

    // With lightmapped renderers excluded, and the layer distance spherical.
    std::vector<int32_t> lists[kCullingNodeGroupCount];
    CullShadowCasters(*sun, output.shadowCullData, true, lists);
    // Casters are spread over one list per node group, so the sizes are added up. The four are
    // "above the view", "in view", "layer 10 near" and "no caster pass".
    size_t count = 0;
    for (const auto& list : lists)
        count += list.size();
    // Culling does not look at passes: the cube without a caster pass is
    // still listed, and dropped only when its materials are collected.
    EXPECT_EQ(count, 4u) << "the lightmapped cube is left out";

    // All layer bits are set and lightmapped casters are allowed, so nothing but the missing
    // renderer can turn the empty node away.
    const ShadowCasterContext context{&output.shadowCullData, false, ~0u};
    SceneNode node;
    EXPECT_FALSE(IsShadowCasterNode(context, node, node.worldAABB)) << "no renderer";
}

TEST_F(ShadowCasterTest, AReplacementTagLeavesOutMaterialsWhoseShaderLacksIt)
{
    Light* sun = MakeLight(kLightDirectional, Vector3f(0, 10, 0), Vector3f(1.5707964f, 0, 0));
    MakeCube("opaque", Vector3f(0, 0, 10), m_Casting);
    MakeCube("untagged", Vector3f(1, 0, 10), m_NotCasting);
    Shader* replacement = Object::Produce<Shader>(kMemBaseObjectId);
    ASSERT_TRUE(replacement->SetScript(R"(Shader "Test/Replacement" {
  SubShader { Tags { "RenderType" = "Opaque" } Pass { Tags { "LightMode" = "ShadowCaster" } Color (1, 0, 0, 1) } } })"));
    CameraCullingOutput output;
    EXPECT_EQ(Casters(*sun, output, replacement), (std::vector<std::string>{"opaque"}));
    // The shader travels with the shadow data, so the later caster steps know that a replacement
    // is in force.
    EXPECT_EQ(output.shadowCullData.replacementShader, replacement);
}

TEST_F(ShadowCasterTest, PointAndSpotLightsCastOnlyWhatTheyReach)
{
    // With a range of 5 the first cube, whose top is 2.5 below the light, is reached; the nearest
    // side of the second is 11.5 away along x.
    Light* point = MakeLight(kLightPoint, Vector3f(0, 3, 10), Vector3f(0, 0, 0), 5);
    MakeCube("under the bulb", Vector3f(0, 0, 10), m_Casting);
    MakeCube("out of reach", Vector3f(12, 0, 10), m_Casting);
    CameraCullingOutput output;
    EXPECT_EQ(Casters(*point, output), (std::vector<std::string>{"under the bulb"}));

    // Pointing down from (0, 3, 10): the cone misses a cube off to the side.
    Light* spot = MakeLight(kLightSpot, Vector3f(0, 3, 10), Vector3f(1.5707964f, 0, 0), 8);
    // The foot of the cubes is 3.5 below the light. Even 30 degrees to each side would reach just
    // 3.5 x tan 30 = 2.0 there, while the cube at x = 4 begins at 3.5. The range of 8 alone would
    // not have excluded it.
    spot->SetSpotAngle(30);
    MakeCube("beside the cone", Vector3f(4, 0, 10), m_Casting);
    CameraCullingOutput second;
    EXPECT_EQ(Casters(*spot, second), (std::vector<std::string>{"under the bulb"}));
}

TEST_F(ShadowCasterTest, LightsCastInTheViewOnlyWithAShadowRangePastTheNearPlane)
{
    Light* point = MakeLight(kLightPoint, Vector3f(0, 0, 10), Vector3f(0, 0, 0), 3);
    MakeCube("cube", Vector3f(0, 0, 10), m_Casting);
    struct Case
    {
        float shadowDistance;
        bool shadows;
    };
    // Near 0.3: a range of 0.2 does not reach past it; a light whose
    // nearest point (7) lies beyond the range casts nothing either.
    for (const Case c : {Case{50, true}, Case{0.2f, false}, Case{6.9f, false}, Case{7.1f, true}})
    {
        SCOPED_TRACE(c.shadowDistance);
        Level().shadowDistance = c.shadowDistance;
        Renderer::UpdateQueuedRenderers();
        CameraCullingOutput output;
        m_Camera->CullForRegistry(output);
        // The light stays visible in all rows; the range decides about its shadows alone. ASSERT
        // guards the index below.
        ASSERT_EQ(output.visibleLights.lights.size(), 1u);
        EXPECT_EQ(output.visibleLights.lights[0].shadows, c.shadows);
        EXPECT_EQ(output.visibleLights.lights[0].light, point);
    }
}

TEST_F(ShadowCasterTest, ReceiversInRangeAndTheFadeValues)
{
    CameraCullingOutput output;
    Renderer::UpdateQueuedRenderers();
    m_Camera->CullForRegistry(output);
    const ShadowCullData& data = output.shadowCullData;
    EXPECT_FLOAT_EQ(data.shadowRange, 50.0f);
    EXPECT_TRUE(data.useShadowSphere);
    // fov 60: the sphere sits 0.2667 x 50 along the view with radius 36.67.
    EXPECT_NEAR(data.shadowSphereCenter.z, 13.333f, 1e-3f);
    EXPECT_NEAR(data.shadowSphereRadius, 36.667f, 1e-3f);
    // Measured from the centre at 13.33: the box at 45 is 31.67 away and inside the radius, while
    // the near side of the one at 55 is still 40.67 away.
    EXPECT_TRUE(IsReceiverInShadowRange(data, AABB(Vector3f(0, 0, 45), Vector3f(1, 1, 1))));
    EXPECT_FALSE(IsReceiverInShadowRange(data, AABB(Vector3f(0, 0, 55), Vector3f(1, 1, 1))));

    float fade[4], centre[4];
    CalculateShadowFadeParams(*m_Camera, data.shadowRange, 0.75f, fade, centre);
    // What is left of the light at full shadow: 1 - 0.75. The next value is the camera's far
    // distance over the shadow range.
    EXPECT_FLOAT_EQ(fade[0], 0.25f);
    EXPECT_FLOAT_EQ(fade[1], 100.0f / 50.0f);
    // Fading over the last 10 (a fifth of the range) before the radius.
    EXPECT_NEAR(fade[2], 0.1f, 1e-5f);
    EXPECT_NEAR(fade[3], -(36.667f - 10.0f) / 10.0f, 1e-3f);
    EXPECT_EQ(centre[3], 1.0f);

    // Close fit: no sphere, the far shadow plane decides.
    Level().shadowProjection = 0;
    // A separate output, because data still refers to the first one.
    CameraCullingOutput close;
    m_Camera->CullForRegistry(close);
    EXPECT_FALSE(close.shadowCullData.useShadowSphere);
    // This box spans 48.5 to 50.5 and crosses the plane at 50, which is enough to count as in
    // range. The next one begins at 51 and is wholly past it.
    EXPECT_TRUE(
        IsReceiverInShadowRange(close.shadowCullData, AABB(Vector3f(0, 0, 49.5f), Vector3f(1, 1, 1))));
    EXPECT_FALSE(IsReceiverInShadowRange(close.shadowCullData, AABB(Vector3f(0, 0, 52), Vector3f(1, 1, 1))));
}
} // namespace
