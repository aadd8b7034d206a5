// Occlusion culling through the player's own start-up and frame: a level
// whose scene settings carry occlusion data (a wall and a raised slab that
// hide renderers, a gate with its occlusion portal, a floor far below that
// gives the baked region its extent) and a directional light's shadows. The
// frame's draws and shadow casters are counted while the portal opens, the
// camera's occlusion culling is switched off and shadows are switched on.
#include "Platform/Umbra/Umbra.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/Rotation.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Settings/QualitySettings.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/OcclusionPortal.h"
#include "Runtime/Rendering/SceneSettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using Umbra::Box;

struct Level
{
    Camera* camera = nullptr;
    Light* sun = nullptr;
    OcclusionPortal* door = nullptr;
    SceneSettings* settings = nullptr;
    std::string error;
};
Level g_Level;

// What one frame drew: its draws and its shadow casters.
struct Counts
{
    int draws, casters;
};
std::vector<Counts> g_Frames;
void (*g_RenderCameras)() = nullptr;

Mesh* MakeQuad()
{
    Mesh* quad = Object::Produce<Mesh>(kMemBaseObject);
    quad->Reset();
    const Vector3f positions[4] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    const Vector3f normals[4] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
    const uint32_t triangles[6] = {0, 1, 2, 0, 2, 3};
    quad->SetVertices(positions, 4);
    quad->SetNormals(normals, 4);
    quad->SetTriangles(triangles, 6, 0, kMeshTopologyTriangles);
    quad->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
    return quad;
}

// A quad of its own material (nothing batches, so each drawn quad is one
// draw), facing the camera or lying flat.
MeshRenderer* MakeQuadObject(const char* name, Mesh* quad, Shader* shader, const Vector3f& position,
                             float size, bool flat, bool casts)
{
    Velmo::GameObject* go = CreateGameObject(name, "Transform", nullptr);
    go->GetTransform()->SetLocalPosition(position);
    go->GetTransform()->SetLocalScale(Vector3f(size, size, size));
    if (flat)
        go->GetTransform()->SetLocalRotation(EulerToQuaternion(Vector3f(1.5707964f, 0, 0)));
    auto* filter = static_cast<MeshFilter*>(AddComponent(*go, MeshFilter::kClassID, nullptr, &g_Level.error));
    auto* renderer =
        static_cast<MeshRenderer*>(AddComponent(*go, MeshRenderer::kClassID, nullptr, &g_Level.error));
    if (filter == nullptr || renderer == nullptr)
        return nullptr;
    filter->SetSharedMesh(quad);
    Material* material = Material::CreateWithShader(shader, 0);
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(0, material->GetInstanceID());
    renderer->SetCastShadows(casts);
    return renderer;
}

void LoadLevel()
{
    g_Level = Level();
    std::ifstream file(std::string(VELMO_SOURCE_DIR) + "/Tests/Fixtures/Rendering/Shadowed.shader");
    std::stringstream text;
    text << file.rdbuf();
    Shader* shader = Object::Produce<Shader>(kMemBaseObjectId);
    if (!shader->SetScript(text.str()))
    {
        g_Level.error += "shader refused";
        return;
    }
    Mesh* quad = MakeQuad();

    Velmo::GameObject* eye = CreateGameObject("Eye", "Transform", nullptr);
    eye->GetTransform()->SetLocalPosition(Vector3f(0, 0, -9));
    g_Level.camera = static_cast<Camera*>(AddComponent(*eye, Camera::kClassID, nullptr, &g_Level.error));
    if (g_Level.camera == nullptr)
        return;
    // Wide enough across the upright screen for the quads on both sides.
    g_Level.camera->SetFov(100.0f);
    g_Level.camera->SetClearFlags(kCameraClearSolidColor);
    g_Level.camera->SetBackgroundColor(ColorRGBAf(0.1f, 0.1f, 0.2f, 1));

    Velmo::GameObject* sunObject = CreateGameObject("Sun", "Transform", nullptr);
    sunObject->GetTransform()->SetLocalPosition(Vector3f(0, 10, 0));
    sunObject->GetTransform()->SetLocalRotation(
        EulerToQuaternion(Vector3f(1.5707964f, 0, 0))); // straight down
    g_Level.sun = static_cast<Light*>(AddComponent(*sunObject, Light::kClassID, nullptr, &g_Level.error));
    if (g_Level.sun == nullptr)
        return;
    g_Level.sun->SetType(kLightDirectional);
    g_Level.sun->SetShadowType(0);

    // Facing the camera: one behind the wall, one beside it, one behind the
    // gate. None casts shadows.
    MeshRenderer* hidden = MakeQuadObject("Hidden", quad, shader, Vector3f(0, 0, 5), 2, false, false);
    MeshRenderer* seen = MakeQuadObject("Seen", quad, shader, Vector3f(6, 0, 5), 2, false, false);
    MeshRenderer* gated = MakeQuadObject("Gated", quad, shader, Vector3f(-6, 0, 5), 2, false, false);
    // A ground in view on the right, a caster above it hidden by the raised
    // slab (its shadow falls onto the ground), and one hidden by the wall
    // whose shadow falls onto nothing that is seen (not in the data: its box
    // goes to the kit's box queries).
    MeshRenderer* ground = MakeQuadObject("Ground", quad, shader, Vector3f(7, -1.5f, 5), 8, true, true);
    MeshRenderer* overGround =
        MakeQuadObject("Over the ground", quad, shader, Vector3f(7, 3, 5), 2, true, true);
    MakeQuadObject("Behind the wall", quad, shader, Vector3f(0, 0.5f, 5), 1, true, true);
    if (hidden == nullptr || seen == nullptr || gated == nullptr || ground == nullptr ||
        overGround == nullptr)
        return;

    Velmo::GameObject* doorObject = CreateGameObject("Door", "Transform", nullptr);
    g_Level.door = static_cast<OcclusionPortal*>(
        AddComponent(*doorObject, OcclusionPortal::kClassID, nullptr, &g_Level.error));
    if (g_Level.door == nullptr)
        return;
    g_Level.door->SetOpen(false);

    // Objects by user index 0..4; the gate's user index 5 names portal 0.
    const std::vector<uint8_t> data =
        Umbra::WriteOcclusionData({{0, Box{{-1, -1, 5}, {1, 1, 5}}},
                                   {1, Box{{5, -1, 5}, {7, 1, 5}}},
                                   {2, Box{{-7, -1, 5}, {-5, 1, 5}}},
                                   {3, Box{{3, -1.5f, 1}, {11, -1.5f, 9}}},
                                   {4, Box{{6, 3, 4}, {8, 3, 6}}}},
                                  {Box{{-2, -2, -0.1f}, {2, 2, 0.1f}}, Box{{4, 2, 1.9f}, {10, 4, 2.1f}},
                                   Box{{-20, -20, -20}, {20, -19, 20}}},
                                  {{5, Box{{-9, -2, 1.9f}, {-3, 2, 2.1f}}}});
    g_Level.settings = Object::Produce<SceneSettings>(kMemBaseObjectId);
    g_Level.settings->SetOcclusionBytes(data);
    for (MeshRenderer* r : {hidden, seen, gated, ground, overGround})
    {
        g_Level.settings->GetObjects().emplace_back();
        g_Level.settings->GetObjects().back().SetInstanceID(r->GetInstanceID());
    }
    g_Level.settings->GetPortals().emplace_back();
    g_Level.settings->GetPortals().back().SetInstanceID(g_Level.door->GetInstanceID());
    SetManagerInSlot(kSceneSettingsSlot, g_Level.settings);
    g_Level.settings->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
}

// Each frame's set-up before its cameras render, and its counts after.
struct FrameSetUp
{
    const char* what;
    bool occlusion, doorOpen, shadows;
    Counts expected;
};
// Seen and the ground are always drawn; the gated quad when the door is
// open or occlusion is off, the three hidden ones only when it is off.
// Shadow casters: the ground and the caster over it; the one behind the
// wall only without occlusion (its shadow reaches nothing seen). With
// shadows the casters' draws batch, so only the casters are counted (-1:
// draws not compared).
const FrameSetUp kFrames[] = {
    {"occlusion, the door closed", true, false, false, {2, 0}},
    {"occlusion, the door closed again", true, false, false, {2, 0}},
    {"occlusion, the door open", true, true, false, {3, 0}},
    {"no occlusion", false, false, false, {6, 0}},
    {"occlusion and shadows", true, false, true, {-1, 2}},
    {"shadows without occlusion", false, false, true, {-1, 3}},
};

void RenderCamerasCounting()
{
    const size_t n = g_Frames.size();
    if (n < std::size(kFrames) && g_Level.camera != nullptr)
    {
        g_Level.camera->SetOcclusionCulling(kFrames[n].occlusion);
        g_Level.door->SetOpen(kFrames[n].doorOpen);
        g_Level.sun->SetShadowType(kFrames[n].shadows ? 1 : 0);
    }
    g_RenderCameras();
    const GfxDeviceStats& stats = GetGfxDevice().GetFrameStats();
    g_Frames.push_back({stats.drawCalls, stats.shadowCasters});
}

class OcclusionPlayerTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        GetPlayerServices().loadFirstLevel = &LoadThenCount;
        g_Frames.clear();
        // Every frame is drawn: each one's counts are read.
        Host().SetDrawOnlyKeptFrames(false);
    }

    void TearDown() override
    {
        if (GetManagerFromSlot(kSceneSettingsSlot) == g_Level.settings)
            SetManagerInSlot(kSceneSettingsSlot, nullptr);
        g_Level = Level();
        WholePlayerTest::TearDown();
    }

    void AdjustManager(Object& manager) override
    {
        if (auto* quality = dynamic_cast<QualitySettings*>(&manager))
            for (QualitySetting& level : quality->m_QualitySettings)
            {
                level.shadows = 1;
                level.shadowDistance = 40.0f;
                level.shadowCascades = 1;
            }
    }

    static void LoadThenCount()
    {
        g_RenderCameras = GetPlayerServices().renderCameras;
        GetPlayerServices().renderCameras = &RenderCamerasCounting;
        LoadLevel();
    }
};

TEST_F(OcclusionPlayerTest, HiddenRenderersAndTheirUselessCastersAreNotDrawnAndThePortalLetsSightThrough)
{
    Host().SetFrameLimit(long(std::size(kFrames)));
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    ASSERT_EQ(g_Level.error, "");
    ASSERT_GE(g_Frames.size(), std::size(kFrames));
    for (size_t i = 0; i < std::size(kFrames); ++i)
    {
        SCOPED_TRACE(kFrames[i].what);
        if (kFrames[i].expected.draws >= 0)
        {
            EXPECT_EQ(g_Frames[i].draws, kFrames[i].expected.draws);
        }
        EXPECT_EQ(g_Frames[i].casters, kFrames[i].expected.casters);
    }
}
} // namespace
