// The deferred lighting path on both OpenGL ES devices: a ground quad and a
// box drawn with a material that has pre-pass passes
// (Tests/Fixtures/Rendering/PrePassLit.shader), lit by point, spot and
// directional lights through the light buffer, against reference images and,
// for the main directional light, against the forward path on the same scene.
// The light meshes are the built-in resources, written here into the
// resource file the player would read.
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Math/Rotation.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Settings/QualitySettings.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ParsedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TemporaryRenderTexturePool.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/GfxDeviceGles/EngineOnGlesTarget.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestGameObjects.h"
#include "Tests/Support/TestTemporary.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

namespace
{
// The three light shapes: a once-subdivided icosahedron, an icosahedron and
// a pyramid from the apex at the origin to a base at z = 1, each enclosing
// the unit volume it stands for.
void MakeDeferredIcosahedron(std::vector<Vector3f>& vertices, std::vector<uint32_t>& triangles)
{
    const float a = 0.525731f, b = 0.850651f;
    vertices = {{-a, b, 0},  {a, b, 0},  {-a, -b, 0}, {a, -b, 0}, {0, -a, b},  {0, a, b},
                {0, -a, -b}, {0, a, -b}, {b, 0, -a},  {b, 0, a},  {-b, 0, -a}, {-b, 0, a}};
    triangles = {0, 11, 5,  0, 5,  1, 0, 1, 7, 0, 7,  10, 0, 10, 11, 1, 5, 9, 5, 11,
                 4, 11, 10, 2, 10, 7, 6, 7, 1, 8, 3,  9,  4, 3,  4,  2, 3, 2, 6, 3,
                 6, 8,  3,  8, 9,  4, 9, 5, 2, 4, 11, 6,  2, 10, 8,  6, 7, 9, 8, 1};
}

void SubdivideDeferredMesh(std::vector<Vector3f>& vertices, std::vector<uint32_t>& triangles)
{
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> middles;
    auto middle = [&](uint32_t i, uint32_t j)
    {
        const auto key = std::make_pair(std::min(i, j), std::max(i, j));
        auto found = middles.find(key);
        if (found != middles.end())
            return found->second;
        vertices.push_back(Normalize(vertices[i] + vertices[j]));
        middles[key] = uint32_t(vertices.size() - 1);
        return uint32_t(vertices.size() - 1);
    };
    std::vector<uint32_t> out;
    for (size_t t = 0; t < triangles.size(); t += 3)
    {
        const uint32_t x = triangles[t], y = triangles[t + 1], z = triangles[t + 2];
        const uint32_t xy = middle(x, y), yz = middle(y, z), zx = middle(z, x);
        out.insert(out.end(), {x, xy, zx, y, yz, xy, z, zx, yz, xy, yz, zx});
    }
    triangles = out;
}

Mesh* MakeDeferredLightMesh(const char* name, std::vector<Vector3f> vertices,
                            const std::vector<uint32_t>& triangles, float scale)
{
    Mesh* mesh = Object::Produce<Mesh>(kMemBaseObject);
    mesh->Reset();
    mesh->SetName(name);
    std::vector<Vector3f> normals;
    for (Vector3f& v : vertices)
    {
        normals.push_back(Normalize(v));
        v = v * scale;
    }
    mesh->SetVertices(vertices.data(), int(vertices.size()));
    mesh->SetNormals(normals.data(), int(normals.size()));
    mesh->SetTriangles(triangles.data(), int(triangles.size()), 0, kMeshTopologyTriangles);
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
    return mesh;
}

class DeferredOnEachDevice : public EngineOnGlesTarget
{
protected:
    enum
    {
        kSize = 64,
    };
    DeferredOnEachDevice() : EngineOnGlesTarget(kSize) {}

    void SetUp() override
    {
        EngineOnGlesTarget::SetUp();
        if (HasFatalFailure() || !m_Device)
            return;
        // As the player's device start-up does.
        FinalizeGfxCapabilities(gGraphicsCaps, 0);
        if (!gGraphicsCaps.hasDeferredLighting)
            GTEST_SKIP() << "the device offers no deferred lighting";
        WriteLightMeshes();
        m_Quality = Object::Produce<QualitySettings>(kMemBaseObjectId);
        m_Quality->Reset();
        QualitySetting& level = m_Quality->m_QualitySettings[size_t(m_Quality->m_CurrentQuality)];
        level.shadows = 1;
        level.shadowDistance = 20.0f;
        level.shadowProjection = 1;
        level.pixelLightCount = 4;
        level.shadowResolution = 3;
        SetManagerInSlot(kQualitySettingsSlot, m_Quality);

        m_Material = MakeMaterial("PrePassLit.shader");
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

        Velmo::GameObject* go = MakeTestGameObject("camera", true);
        go->GetTransform()->SetLocalPosition(Vector3f(0, 8, -8));
        go->GetTransform()->SetLocalRotation(EulerToQuaternion(Vector3f(0.7853982f, 0, 0)));
        m_Camera = static_cast<Camera*>(AddComponent(*go, Camera::kClassID, nullptr, nullptr));
        m_Camera->SetClearFlags(kCameraClearSolidColor);
        m_Camera->SetBackgroundColor(ColorRGBAf(0, 0, 0.3f, 1));
        // Into a texture: a deferred camera's image comes from an
        // intermediate, copied into the camera's target at the end.
        m_Output = Object::Produce<RenderTexture>(kMemTexture);
        m_Output->Reset();
        m_Output->SetWidth(kSize);
        m_Output->SetHeight(kSize);
        m_Output->SetDepthFormat(RenderTexture::kDepth24);
        m_Output->SetFilterMode(0);
        ASSERT_TRUE(m_Output->Create());
        m_Camera->SetTargetTexture(m_Output);
        m_Camera->SetRenderingPathSetting(kRenderPathDeferredLighting);

        m_Ground = MakeHorizontalQuad(Vector3f(0, 0, 0), 10);
        m_Caster = MakeHorizontalQuad(Vector3f(0, 1.5f, 0), 2);
    }

    void TearDown() override
    {
        if (m_Device && m_Quality != nullptr)
            SetManagerInSlot(kQualitySettingsSlot, nullptr);
        EngineOnGlesTarget::TearDown();
        if (m_OwnPersistentManager)
            DestroyPersistentManager();
        if (!m_ResourceFolder.empty())
        {
            std::error_code error;
            std::filesystem::remove_all(m_ResourceFolder, error);
        }
    }

    void WriteLightMeshes()
    {
        std::string pattern = TestTemporaryPath("velmo-deferred-XXXXXX");
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_ResourceFolder = pattern;
        const std::string file = m_ResourceFolder + "/velmo default resources";
        std::vector<Vector3f> vertices;
        std::vector<uint32_t> triangles;
        MakeDeferredIcosahedron(vertices, triangles);
        // Circumscribed: the faces' centres reach the unit sphere.
        Mesh* icosahedron = MakeDeferredLightMesh("icosahedron", vertices, triangles, 1.2584f);
        SubdivideDeferredMesh(vertices, triangles);
        Mesh* icosphere = MakeDeferredLightMesh("icosphere", vertices, triangles, 1.0515f);
        Mesh* pyramid = Object::Produce<Mesh>(kMemBaseObject);
        pyramid->Reset();
        pyramid->SetName("pyramid");
        const Vector3f corners[5] = {{0, 0, 0}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};
        const Vector3f pyramidNormals[5] = {{0, 0, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};
        const uint32_t faces[18] = {0, 2, 1, 0, 3, 2, 0, 4, 3, 0, 1, 4, 1, 2, 3, 1, 3, 4};
        pyramid->SetVertices(corners, 5);
        pyramid->SetNormals(pyramidNormals, 5);
        pyramid->SetTriangles(faces, 18, 0, kMeshTopologyTriangles);
        pyramid->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
        {
            SerializedFileWriter writer;
            writer.AddObject(icosphere, 10211);
            writer.AddObject(icosahedron, 10212);
            writer.AddObject(pyramid, 10213);
            ASSERT_TRUE(writer.WriteToFile(file));
        }
        Object::Delete(icosphere);
        Object::Delete(icosahedron);
        Object::Delete(pyramid);
        if (GetPersistentManagerPtr() == nullptr)
        {
            CreatePathNamePersistentManager();
            m_OwnPersistentManager = true;
        }
        GetPersistentManager().SetPathRemap("library/velmo default resources", file);
        GetBuiltinResourceManager().RegisterResources();
        ASSERT_NE(GetBuiltinResourceOfType(Mesh::kClassID, "icosphere.fbx"), nullptr);
        ASSERT_NE(GetBuiltinResourceOfType(Mesh::kClassID, "pyramid.fbx"), nullptr);
    }

    static Shader* MakeShader(const char* fixture)
    {
        std::ifstream file(std::string(VELMO_SOURCE_DIR) + "/Tests/Fixtures/Rendering/" + fixture);
        std::stringstream text;
        text << file.rdbuf();
        Shader* shader = Object::Produce<Shader>(kMemBaseObjectId);
        LogCapture log;
        EXPECT_TRUE(shader->SetScript(text.str())) << log.Text();
        EXPECT_TRUE(shader->IsSupported()) << log.Text();
        return shader;
    }

    Material* MakeMaterial(const char* fixture)
    {
        std::ifstream file(std::string(VELMO_SOURCE_DIR) + "/Tests/Fixtures/Rendering/" + fixture);
        std::stringstream text;
        text << file.rdbuf();
        Shader* shader = Object::Produce<Shader>(kMemBaseObjectId);
        LogCapture log;
        EXPECT_TRUE(shader->SetScript(text.str())) << log.Text();
        EXPECT_TRUE(shader->IsSupported()) << log.Text();
        return Material::CreateWithShader(shader, 0);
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

    // Fills the camera's target with one colour and the far depth, as a
    // frame drawn before would have left it.
    void FillOutput(float r, float g, float b)
    {
        SetActiveRenderTexture(m_Output, 0, -1, 0);
        GetGfxDevice().SetViewport(0, 0, kSize, kSize);
        const float color[4] = {r, g, b, 1};
        GraphicsHelper::Clear(7, color, 1.0f, 0);
        SetActiveRenderTexture(nullptr, 0, -1, 0);
    }

    // Renders the camera alone, through the replacement shader when one is
    // given.
    std::vector<uint8_t> RenderFrame(Shader* replacement = nullptr)
    {
        Renderer::UpdateQueuedRenderers();
        LogCapture log;
        if (replacement != nullptr)
            m_Camera->RenderOnDemand(Camera::kRenderToTarget, replacement, "");
        else
            RenderAllCameras();
        EXPECT_EQ(log.Text(), "");
        EXPECT_EQ(GetTemporaryRenderTexturePool()->GetHandedOutCount(), 0u) << "every temporary went back";
        SetActiveRenderTexture(m_Output, 0, -1, 0);
        std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4, 0);
        EXPECT_TRUE(m_Device->CaptureScreenshot(0, 0, kSize, kSize, pixels.data()));
        FlipRowsRGBA(pixels, kSize, kSize);
        SetActiveRenderTexture(nullptr, 0, -1, 0);
        return pixels;
    }

    std::string Reference(const char* name) const
    {
        return std::string("Rendering/") + name + (GetParam() == 2 ? "_es2.png" : "_es3.png");
    }

    // Pixel (x, y), top row first.
    static const uint8_t* At(const std::vector<uint8_t>& pixels, int x, int y)
    {
        return pixels.data() + (size_t(y) * kSize + size_t(x)) * 4;
    }

    static int MaxDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
    {
        int worst = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            if (i % 4 != 3)
                worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
        return worst;
    }

    QualitySettings* m_Quality = nullptr;
    Material* m_Material = nullptr;
    Mesh* m_Quad = nullptr;
    Camera* m_Camera = nullptr;
    RenderTexture* m_Output = nullptr;
    MeshRenderer* m_Ground = nullptr;
    MeshRenderer* m_Caster = nullptr;
    std::string m_ResourceFolder;
    bool m_OwnPersistentManager = false;
};

TEST_P(DeferredOnEachDevice, TheMainDirectionalLightLightsAsTheForwardPathDoes)
{
    MakeLight(kLightDirectional, Vector3f(0, 10, 0), Vector3f(1.0471976f, 0.5f, 0), 0);
    const std::vector<uint8_t> deferred = RenderFrame();
    EXPECT_EQ(m_Camera->GetRenderingPath(), kRenderPathDeferredLighting);
    m_Camera->SetRenderingPathSetting(kRenderPathForward);
    const std::vector<uint8_t> forward = RenderFrame();
    // The light buffer keeps the light in 8 bits as exp2(-light).
    EXPECT_LE(MaxDifference(deferred, forward), 6);
    EXPECT_TRUE(MatchesReferenceImage(Reference("deferred_directional"), deferred.data(), kSize, kSize, 3));
}

TEST_P(DeferredOnEachDevice, PointLightsInFrontOfInsideAndAroundTheCamera)
{
    // In front of the camera, away from both planes: the volume is marked in
    // the stencil first.
    Light* point = MakeLight(kLightPoint, Vector3f(1.5f, 1, 0), Vector3f(0, 0, 0), 0);
    point->SetRange(4);
    point->SetIntensity(3);
    const std::vector<uint8_t> inFront = RenderFrame();
    EXPECT_TRUE(MatchesReferenceImage(Reference("deferred_point"), inFront.data(), kSize, kSize, 3));
    const uint8_t* nearLight = At(inFront, 40, 32);
    const uint8_t* farCorner = At(inFront, 4, 4);
    EXPECT_GT(nearLight[0], farCorner[0] + 40) << "lit under the light, dark beyond its range";

    // Around the camera: the near plane cuts the sphere, which draws its back
    // faces with depth test greater.
    point->GetGameObject().GetTransform()->SetLocalPosition(Vector3f(0, 3, -5));
    point->SetRange(9);
    const std::vector<uint8_t> inside = RenderFrame();
    EXPECT_TRUE(MatchesReferenceImage(Reference("deferred_point_near"), inside.data(), kSize, kSize, 3));
    EXPECT_GT(At(inside, 32, 56)[0], 40) << "the ground near the camera is lit";

    // Cut by both planes (the far plane pulled in): a screen rectangle.
    m_Camera->SetFar(13);
    point->SetRange(40);
    const std::vector<uint8_t> both = RenderFrame();
    EXPECT_TRUE(MatchesReferenceImage(Reference("deferred_point_both"), both.data(), kSize, kSize, 3));
    EXPECT_GT(At(both, 32, 40)[0], 40);
}

TEST_P(DeferredOnEachDevice, ASpotLightLightsTheGroundUnderItsCone)
{
    Light* spot = MakeLight(kLightSpot, Vector3f(1, 6, 0), Vector3f(1.5707964f, 0, 0), 0);
    spot->SetRange(12);
    spot->SetSpotAngle(40);
    spot->SetIntensity(4);
    const std::vector<uint8_t> pixels = RenderFrame();
    EXPECT_TRUE(MatchesReferenceImage(Reference("deferred_spot"), pixels.data(), kSize, kSize, 3));
}

// The spot light's cookie shapes its light: one opaque half of the cookie
// lights its half of the cone, the clear half leaves the ground dark.
TEST_P(DeferredOnEachDevice, ASpotLightsCookieShapesItsLight)
{
    Light* spot = MakeLight(kLightSpot, Vector3f(1, 6, 0), Vector3f(1.5707964f, 0, 0), 0);
    spot->SetRange(12);
    spot->SetSpotAngle(40);
    spot->SetIntensity(4);
    const std::vector<uint8_t> plain = RenderFrame();

    Texture2D* cookie = Object::Produce<Texture2D>(kMemTexture);
    cookie->Reset();
    ASSERT_TRUE(cookie->InitTexture(16, 16, kTexFormatRGBA32, 0, 1));
    cookie->GetSettingsForWriting().m_FilterMode = 0;
    cookie->GetSettingsForWriting().m_WrapMode = 1;
    uint8_t* p = cookie->GetImageDataForWriting();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x, p += 4)
        {
            p[0] = p[1] = p[2] = 255;
            p[3] = x < 8 ? 255 : 0;
        }
    cookie->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
    spot->SetCookie(cookie);
    const std::vector<uint8_t> shaped = RenderFrame();
    EXPECT_TRUE(MatchesReferenceImage(Reference("deferred_spot_cookie"), shaped.data(), kSize, kSize, 3));
    // Across the cone's middle row: one side as without the cookie, the
    // other dark.
    int same = 0, dark = 0;
    for (int x = 0; x < kSize; ++x)
    {
        const int before = At(plain, x, 34)[0], after = At(shaped, x, 34)[0];
        if (before > 60 && std::abs(before - after) <= 3)
            ++same;
        if (before > 60 && after < 10)
            ++dark;
    }
    EXPECT_GT(same, 3);
    EXPECT_GT(dark, 3);
}

TEST_P(DeferredOnEachDevice, ALightLeavesTheLayersItExcludesUnlitButAFifthExcludedLayerHasNoBit)
{
    m_Caster->GetGameObject().SetLayer(8);
    // Over the background, beyond the ground's far edge.
    MakeHorizontalQuad(Vector3f(0, 3, 6), 3)->GetGameObject().SetLayer(12);
    Light* sun = MakeLight(kLightDirectional, Vector3f(0, 10, 0), Vector3f(1.0471976f, 0.5f, 0), 0);
    const uint32_t five = (1u << 8) | (1u << 9) | (1u << 10) | (1u << 11) | (1u << 12);
    sun->SetCullingMask(~five);
    const std::vector<uint8_t> pixels = RenderFrame();
    EXPECT_TRUE(MatchesReferenceImage(Reference("deferred_layers"), pixels.data(), kSize, kSize, 3));
    // The caster (layer 8, first excluded) keeps the ambient black; the quad
    // on layer 12 (fifth) is lit like the ground.
    EXPECT_LT(At(pixels, 32, 24)[0], 10);
    EXPECT_GT(At(pixels, 32, 6)[0], 60);
    EXPECT_GT(At(pixels, 32, 48)[0], 60) << "the ground";
}

TEST_P(DeferredOnEachDevice, ALightAlsoBakedIntoTheLightmapsLeavesTheLightmappedObjectsToThem)
{
    Light* sun = MakeLight(kLightDirectional, Vector3f(0, 10, 0), Vector3f(1.0471976f, 0.5f, 0), 0);
    m_Caster->SetLightmapIndex(0);
    // Real time only: it lights the lightmapped caster too.
    const std::vector<uint8_t> realTime = RenderFrame();
    EXPECT_GT(At(realTime, 32, 24)[0], 60);
    // Baked as well (auto) with single lightmaps: only the objects lit in
    // real time, the ground.
    sun->SetLightmapping(kLightmappingAuto);
    sun->SetActuallyLightmapped(true);
    const std::vector<uint8_t> baked = RenderFrame();
    EXPECT_LT(At(baked, 32, 24)[0], 10) << "the lightmap lights the caster";
    EXPECT_GT(At(baked, 32, 48)[0], 60) << "the ground";
}

TEST_P(DeferredOnEachDevice, HdrAndLdrLightBuffersGiveTheSameImage)
{
    MakeLight(kLightDirectional, Vector3f(0, 10, 0), Vector3f(1.0471976f, 0.5f, 0), 0);
    Light* point = MakeLight(kLightPoint, Vector3f(1.5f, 1, 0), Vector3f(0, 0, 0), 0);
    point->SetRange(4);
    point->SetIntensity(0.5f);
    const std::vector<uint8_t> ldr = RenderFrame();
    m_Camera->SetHDRSetting(true);
    if (!m_Camera->GetHDR())
        GTEST_SKIP() << "no HDR render textures";
    const std::vector<uint8_t> hdr = RenderFrame();
    EXPECT_LE(MaxDifference(ldr, hdr), 6);
}

TEST_P(DeferredOnEachDevice, WithoutLightsOnlyTheAmbientLightsTheObjects)
{
    const std::vector<uint8_t> pixels = RenderFrame();
    // No ambient here: the ground is black, the background blue.
    EXPECT_LT(At(pixels, 32, 40)[0], 3);
    EXPECT_LT(At(pixels, 32, 40)[2], 3);
    EXPECT_GT(At(pixels, 32, 2)[2], 70);
}

TEST_P(DeferredOnEachDevice, ObjectsWithoutPrePassPassesDrawThroughTheForwardPath)
{
    // The forward-only fixture shader on the caster; the ground stays
    // deferred.
    Material* forwardOnly = MakeMaterial("Shadowed.shader");
    m_Caster->SetMaterial(0, forwardOnly->GetInstanceID());
    MakeLight(kLightDirectional, Vector3f(0, 10, 0), Vector3f(1.0471976f, 0.5f, 0), 0);
    const std::vector<uint8_t> deferred = RenderFrame();
    m_Camera->SetRenderingPathSetting(kRenderPathForward);
    const std::vector<uint8_t> forward = RenderFrame();
    EXPECT_LE(MaxDifference(deferred, forward), 6);
}

TEST_P(DeferredOnEachDevice, TheDefaultMaterialDrawsThroughThePrePassAsItDrawsForward)
{
    // The built-in default material, tinted, on the caster over the lit
    // ground: its own pre-pass passes, no light in its colour, as forward.
    Shader* diffuse = FindShaderByName("Diffuse");
    ASSERT_NE(diffuse, nullptr);
    ASSERT_EQ(diffuse->GetParsedShader()->renderPathSubShader[3], 0);
    // Turned to face the camera: the material culls back faces.
    m_Caster->GetGameObject().GetTransform()->SetLocalRotation(
        EulerToQuaternion(Vector3f(-1.5707964f, 0, 0)));
    MakeLight(kLightDirectional, Vector3f(0, 10, 0), Vector3f(1.0471976f, 0.5f, 0), 0);
    // The draws of a frame whose caster has the fixture's pre-pass passes (a
    // material of its own, so it is not batched with the ground): a base and
    // a final pass, where the forward fallback would draw once, after.
    m_Caster->SetMaterial(0, MakeMaterial("PrePassLit.shader")->GetInstanceID());
    // The counts belong to the real device, which a threaded client's worker
    // writes: each is reset and read only once the worker has caught up.
    GfxDevice& real = GetRealGfxDevice();
    const auto drawsOfAFrame = [&](std::vector<uint8_t>* pixels)
    {
        GetGfxDevice().FinishRendering();
        real.ResetFrameStats();
        std::vector<uint8_t> drawn = RenderFrame();
        GetGfxDevice().FinishRendering();
        if (pixels)
            *pixels = std::move(drawn);
        return real.GetFrameStats().drawCalls;
    };
    const int prePassDraws = drawsOfAFrame(nullptr);
    Material* plain = Material::CreateWithShader(diffuse, 0);
    plain->SetColor(FastPropertyName::FromString("_Color"), ColorRGBAf(0.8f, 0.4f, 0.2f, 1));
    m_Caster->SetMaterial(0, plain->GetInstanceID());
    std::vector<uint8_t> deferred;
    EXPECT_EQ(drawsOfAFrame(&deferred), prePassDraws);
    const uint8_t* caster = At(deferred, 32, 26);
    EXPECT_NEAR(caster[0], 204, 2);
    EXPECT_NEAR(caster[1], 102, 2);
    EXPECT_NEAR(caster[2], 51, 2);
    m_Camera->SetRenderingPathSetting(kRenderPathForward);
    const std::vector<uint8_t> forward = RenderFrame();
    EXPECT_LE(MaxDifference(deferred, forward), 6);
}

// In fog the default material's final pass is fogged as its forward pass
// is, not left black by a fog variant that missed its output.
TEST_P(DeferredOnEachDevice, TheDefaultMaterialIsFoggedInThePrePassAsForward)
{
    Shader* diffuse = FindShaderByName("Diffuse");
    ASSERT_NE(diffuse, nullptr);
    m_Caster->GetGameObject().GetTransform()->SetLocalRotation(
        EulerToQuaternion(Vector3f(-1.5707964f, 0, 0)));
    Material* plain = Material::CreateWithShader(diffuse, 0);
    plain->SetColor(FastPropertyName::FromString("_Color"), ColorRGBAf(0.8f, 0.4f, 0.2f, 1));
    m_Caster->SetMaterial(0, plain->GetInstanceID());
    RenderSettings* settings = Object::Produce<RenderSettings>(kMemBaseObjectId);
    settings->Reset();
    settings->SetFog(true);
    settings->SetFogMode(kFogModeLinear);
    settings->SetFogColor(ColorRGBAf(0, 0, 1, 1));
    settings->SetLinearFogStart(5);
    settings->SetLinearFogEnd(20);
    settings->ApplyFog();
    const std::vector<uint8_t> deferred = RenderFrame();
    m_Camera->SetRenderingPathSetting(kRenderPathForward);
    const std::vector<uint8_t> forward = RenderFrame();
    settings->SetFog(false);
    settings->ApplyFog();
    const uint8_t* d = At(deferred, 32, 26);
    const uint8_t* f = At(forward, 32, 26);
    EXPECT_GT(f[2], 70) << "forward: fogged towards blue";
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(d[c], f[c], 6) << "channel " << c;
}

TEST_P(DeferredOnEachDevice, DirectionalShadowsCollectedForAMovedAndTurnedCamera)
{
    if (!gGraphicsCaps.hasNativeDepthTexture)
        GTEST_SKIP() << "no depth textures";
    // Off the axes and turned about two of them, so a ray taken in the wrong
    // space would put the shadow elsewhere.
    m_Camera->GetGameObject().GetTransform()->SetLocalPosition(Vector3f(5, 7, -6));
    m_Camera->GetGameObject().GetTransform()->SetLocalRotation(
        EulerToQuaternion(Vector3f(0.75f, -0.6f, 0.1f)));
    MakeLight(kLightDirectional, Vector3f(0, 10, 0), Vector3f(1.0471976f, 1.5707964f, 0), 1);
    const std::vector<uint8_t> deferred = RenderFrame();
    EXPECT_TRUE(
        MatchesReferenceImage(Reference("deferred_shadow_directional"), deferred.data(), kSize, kSize, 3));
    m_Camera->SetRenderingPathSetting(kRenderPathForward);
    const std::vector<uint8_t> forward = RenderFrame();
    // Shadow edges may differ by a texel of the map.
    int differing = 0;
    for (size_t i = 0; i < deferred.size(); i += 4)
        if (std::abs(int(deferred[i]) - int(forward[i])) > 12)
            ++differing;
    EXPECT_LT(differing, kSize * kSize / 50);
}

// On the ES 3.0 device made to collect shadows in screen space the
// directional map holds cascades as tiles: the deferred collection picks
// each pixel's cascade, and its shadow falls where the single map puts it.
TEST_P(DeferredOnEachDevice, CollectedCascadesShadowWhereOneMapDoes)
{
    if (GetParam() != 3)
        GTEST_SKIP() << "the ES 2.0 device is not made to collect shadows";
    m_Camera->GetGameObject().GetTransform()->SetLocalPosition(Vector3f(5, 7, -6));
    m_Camera->GetGameObject().GetTransform()->SetLocalRotation(
        EulerToQuaternion(Vector3f(0.75f, -0.6f, 0.1f)));
    MakeLight(kLightDirectional, Vector3f(0, 10, 0), Vector3f(1.0471976f, 1.5707964f, 0), 1);
    std::vector<uint8_t> single;
    int width = 0, height = 0;
    ASSERT_TRUE(ReadPNGForTest(std::string(VELMO_SOURCE_DIR) + "/Tests/Fixtures/" +
                                   Reference("deferred_shadow_directional"),
                               single, width, height));
    ASSERT_EQ(width, kSize);
    auto differing = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
    {
        int count = 0;
        for (size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 4)
            if (std::abs(int(a[i]) - int(b[i])) > 12 || std::abs(int(a[i + 1]) - int(b[i + 1])) > 12)
                ++count;
        return count;
    };
    gGraphicsCaps.hasShadowCollectorPass = true;
    QualitySetting& level = m_Quality->m_QualitySettings[size_t(m_Quality->m_CurrentQuality)];
    struct Case
    {
        int cascades, projection;
    };
    for (const Case c : {Case{4, 1}, Case{2, 0}})
    {
        SCOPED_TRACE(c.cascades);
        level.shadowCascades = c.cascades;
        level.shadowProjection = c.projection;
        const std::vector<uint8_t> deferred = RenderFrame();
        // Shadow edges may differ by a texel of the maps (a map read as one
        // tile loses the shadow: some 80 pixels).
        EXPECT_LT(differing(deferred, single), kSize * kSize / 200);
    }
    gGraphicsCaps.hasShadowCollectorPass = false;
}

TEST_P(DeferredOnEachDevice, ASpotLightShadowsTheGroundUnderTheCaster)
{
    if (!gGraphicsCaps.hasNativeDepthTexture)
        GTEST_SKIP() << "no depth textures";
    Light* spot = MakeLight(kLightSpot, Vector3f(1, 6, 0), Vector3f(1.5707964f, 0, 0), 1);
    spot->SetRange(12);
    spot->SetSpotAngle(70);
    spot->SetIntensity(4);
    const std::vector<uint8_t> pixels = RenderFrame();
    EXPECT_TRUE(MatchesReferenceImage(Reference("deferred_shadow_spot"), pixels.data(), kSize, kSize, 3));
    // Under the caster's near edge the ground is dark; beside it, as far
    // from the light, it is lit.
    EXPECT_LT(At(pixels, 28, 34)[0], 10);
    EXPECT_GT(At(pixels, 44, 34)[0], 80);
}

TEST_P(DeferredOnEachDevice, APointLightShadowsTheGroundUnderTheCaster)
{
    Light* point = MakeLight(kLightPoint, Vector3f(0, 3.5f, 0), Vector3f(0, 0, 0), 1);
    point->SetRange(9);
    point->SetIntensity(4);
    const std::vector<uint8_t> pixels = RenderFrame();
    EXPECT_TRUE(MatchesReferenceImage(Reference("deferred_shadow_point"), pixels.data(), kSize, kSize, 3));
    EXPECT_LT(At(pixels, 28, 34)[0], 10);
    EXPECT_GT(At(pixels, 44, 34)[0], 80);
}

// A camera over part of its target draws only there: the rest keeps what
// was drawn before, and inside, the image is the forward path's.
TEST_P(DeferredOnEachDevice, APartialViewportDrawsOnlyItsOwnPartOfTheTarget)
{
    MakeLight(kLightDirectional, Vector3f(0, 10, 0), Vector3f(1.0471976f, 0.5f, 0), 0);
    m_Camera->SetNormalizedViewportRect(Rectf(0.25f, 0.125f, 0.5f, 0.625f));
    FillOutput(0, 1, 0);
    const std::vector<uint8_t> deferred = RenderFrame();
    EXPECT_TRUE(
        MatchesReferenceImage(Reference("deferred_partial_viewport"), deferred.data(), kSize, kSize, 3));
    // Rows from the top: the viewport spans rows 16 to 55 and columns 16 to
    // 47.
    const std::array<int, 2> outsidePoints[] = {{2, 2}, {61, 61}, {8, 32}, {56, 32}, {32, 8}, {32, 60}};
    for (const std::array<int, 2>& xy : outsidePoints)
    {
        const uint8_t* outside = At(deferred, xy[0], xy[1]);
        EXPECT_TRUE(outside[0] < 3 && outside[1] > 252 && outside[2] < 3) << xy[0] << ", " << xy[1];
    }
    EXPECT_GT(At(deferred, 20, 20)[2], 70) << "the background inside";
    m_Camera->SetRenderingPathSetting(kRenderPathForward);
    FillOutput(0, 1, 0);
    const std::vector<uint8_t> forward = RenderFrame();
    EXPECT_LE(MaxDifference(deferred, forward), 6);
}

// Clearing nothing keeps the image and depth drawn before wherever no object
// covers them, as the forward path does.
TEST_P(DeferredOnEachDevice, ACameraThatClearsNothingDrawsOverThePreviousImage)
{
    MakeLight(kLightDirectional, Vector3f(0, 10, 0), Vector3f(1.0471976f, 0.5f, 0), 0);
    m_Camera->SetClearFlags(kCameraClearNothing);
    FillOutput(0, 1, 0);
    const std::vector<uint8_t> deferred = RenderFrame();
    EXPECT_TRUE(At(deferred, 32, 2)[1] > 252 && At(deferred, 32, 2)[2] < 3) << "above the ground";
    EXPECT_GT(At(deferred, 32, 48)[0], 60) << "the lit ground";
    m_Camera->SetRenderingPathSetting(kRenderPathForward);
    FillOutput(0, 1, 0);
    const std::vector<uint8_t> forward = RenderFrame();
    EXPECT_LE(MaxDifference(deferred, forward), 6);
}

// A deferred camera rendered with a replacement shader draws every object
// with the replacement's subshader in the deferred passes: a replacement
// with pre-pass passes lights even an object whose own shader is forward
// only, and one without them draws nothing there, with no forward fallback.
TEST_P(DeferredOnEachDevice, AReplacementShaderDrawsOnlyThroughItsOwnPrePassPasses)
{
    MakeLight(kLightDirectional, Vector3f(0, 10, 0), Vector3f(1.0471976f, 0.5f, 0), 0);
    const std::vector<uint8_t> own = RenderFrame();
    m_Caster->SetMaterial(0, MakeMaterial("Shadowed.shader")->GetInstanceID());
    const std::vector<uint8_t> replaced = RenderFrame(MakeShader("PrePassLit.shader"));
    EXPECT_LE(MaxDifference(own, replaced), 1);

    const std::vector<uint8_t> forwardOnly = RenderFrame(MakeShader("OpaqueColor.shader"));
    for (int y = 0; y < kSize; y += 7)
        for (int x = 0; x < kSize; x += 7)
        {
            const uint8_t* p = At(forwardOnly, x, y);
            EXPECT_TRUE(p[0] < 3 && p[1] < 3 && p[2] > 70) << "only the background at " << x << ", " << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Devices, DeferredOnEachDevice, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return info.param == 2 ? std::string("Gles2") : std::string("Gles3"); });
} // namespace
