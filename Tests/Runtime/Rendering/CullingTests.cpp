// Camera culling without a device: which renderers a camera sees (frustum,
// layers, per-layer distances, LOD levels), the renderer scene's visibility
// notifications and deferred removals, light culling and the per-object
// light blocks of the forward path.
#include "Runtime/Core/MainThread.h"
#include "Runtime/Math/Rotation.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/Culling.h"
#include "Runtime/Rendering/CullingOutput.h"
#include "Runtime/Rendering/ForwardLights.h"
#include "Runtime/Rendering/IntermediateRenderer.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/RenderPathLoop.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A renderer of the scene's interface only that logs its visibility calls
// ("+3" became visible, "-3" invisible); it may run a hook when it becomes
// invisible.
class LoggingRenderer : public BaseRenderer
{
public:
    LoggingRenderer(std::vector<std::string>& log, int id) : BaseRenderer(kRendererMesh), m_Log(log), m_Id(id)
    {
    }
    void Render(int, const VertexChannelBindings&) override {}
    void UpdateTransformInfo() override {}
    void RendererBecameVisible() override
    {
        m_Log.push_back("+" + std::to_string(m_Id));
        if (onVisible)
            onVisible();
    }
    void RendererBecameInvisible() override
    {
        m_Log.push_back("-" + std::to_string(m_Id));
        if (onInvisible)
            onInvisible();
    }
    int GetLayerForScene() const override { return 0; }
    int GetMaterialCountForScene() const override { return 0; }
    int32_t GetMaterialForScene(int) const override { return 0; }
    int GetSubsetIndexForScene(int index) const override { return index; }
    std::function<void()> onVisible;
    std::function<void()> onInvisible;

private:
    std::vector<std::string>& m_Log;
    int m_Id;
};

// A renderer of the item interface only, of the mesh kind but no Renderer
// component: its own fudge, distance order, static batch and slots.
class AnswersRenderer : public BaseRenderer
{
public:
    AnswersRenderer(std::vector<int32_t> materials)
        : BaseRenderer(kRendererMesh), m_Materials(std::move(materials))
    {
        m_SortKey = 0x00030002u;
        m_LightmapIndex = 4;
    }
    void Render(int, const VertexChannelBindings&) override {}
    void UpdateTransformInfo() override {}
    void RendererBecameVisible() override {}
    void RendererBecameInvisible() override {}
    int GetLayerForScene() const override { return 0; }
    float GetSortingFudge() const override { return 2.5f; }
    int GetMaterialCountForScene() const override { return int(m_Materials.size()); }
    int32_t GetMaterialForScene(int index) const override { return m_Materials[size_t(index)]; }
    int GetSubsetIndexForScene(int index) const override { return 7 - index; }
    int32_t GetStaticBatchMeshID() const override { return 11; }
    int16_t GetDistanceSortingOrder() const override { return -3; }

private:
    std::vector<int32_t> m_Materials;
};

class CullingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetCurrentThreadAsMainThread();
        StartAllEngineClasses();
        GetCameraRegistry().SetWindowRect(Rectf(0, 0, 400, 300));
        m_Quad = Object::Produce<Mesh>(kMemBaseObject);
        m_Quad->Reset();
        // A unit cube's corners: bounds centre 0, extents 0.5.
        std::vector<Vector3f> corners;
        for (int i = 0; i < 8; ++i)
            corners.emplace_back(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
        const uint32_t triangles[] = {0, 1, 2, 1, 3, 2, 4, 6, 5, 5, 6, 7};
        m_Quad->SetVertices(corners.data(), int(corners.size()));
        m_Quad->SetTriangles(triangles, 12, 0, kMeshTopologyTriangles);
        m_Quad->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
    }
    void TearDown() override
    {
        GetSceneIntermediateRenderers().Clear(0);
        CleanupEngine();
        GetRendererScene().Clear();
    }

    // A camera at the origin looking down +z: 60 degrees, 0.3 .. 100.
    Camera* MakeCamera(const Vector3f& position = Vector3f(0, 0, 0))
    {
        Velmo::GameObject* go = MakeTestGameObject("camera", true);
        go->GetTransform()->SetLocalPosition(position);
        auto* camera = static_cast<Camera*>(AddComponent(*go, Camera::kClassID, nullptr, nullptr));
        camera->SetFar(100.0f);
        return camera;
    }

    MeshRenderer* MakeCube(const char* name, const Vector3f& position, int layer = 0)
    {
        Velmo::GameObject* go = MakeTestGameObject(name, true);
        go->SetLayer(layer);
        go->GetTransform()->SetLocalPosition(position);
        auto* filter = static_cast<MeshFilter*>(AddComponent(*go, MeshFilter::kClassID, nullptr, nullptr));
        auto* renderer =
            static_cast<MeshRenderer*>(AddComponent(*go, MeshRenderer::kClassID, nullptr, nullptr));
        filter->SetSharedMesh(m_Quad);
        return renderer;
    }

    Light* MakeLight(int type, const Vector3f& position, float range = 10.0f)
    {
        Velmo::GameObject* go = MakeTestGameObject("light", true);
        go->GetTransform()->SetLocalPosition(position);
        auto* light = static_cast<Light*>(AddComponent(*go, Light::kClassID, nullptr, nullptr));
        light->SetType(type);
        light->SetRange(range);
        return light;
    }

    // Names of the renderers the camera's culling lists.
    static std::vector<std::string> Seen(Camera& camera)
    {
        Renderer::UpdateQueuedRenderers();
        CameraCullingOutput output;
        camera.CullForRegistry(output);
        EXPECT_TRUE(output.valid);
        std::vector<std::string> names;
        for (const VisibleNode& node : output.visibleNodes)
            names.push_back(static_cast<Renderer*>(node.renderer)->GetGameObject().GetName());
        std::sort(names.begin(), names.end());
        return names;
    }

    Mesh* m_Quad = nullptr;
};

TEST_F(CullingTest, ObjectsInsideOutsideAndStraddlingTheFrustum)
{
    // At depth 10 the frustum reaches 5.77 up and 7.70 to the side.
    struct Case
    {
        const char* name;
        Vector3f position;
        bool seen;
    };
    const Case cases[] = {
        {"centre", {0, 0, 10}, true},
        {"behind", {0, 0, -10}, false},
        {"far right", {20, 0, 10}, false},
        {"straddling the right side", {8.0f, 0, 10}, true},
        {"just outside the right side", {8.7f, 0, 10}, false},
        {"straddling the top", {0, 6.0f, 10}, true},
        {"straddling the far plane", {0, 0, 100.3f}, true},
        {"beyond the far plane", {0, 0, 101}, false},
        {"straddling the near plane", {0, 0, 0.5f}, true},
        {"in front of the near plane", {0, 0, -0.3f}, false},
    };
    Camera* camera = MakeCamera();
    std::vector<std::string> expected;
    for (const Case& c : cases)
    {
        MakeCube(c.name, c.position);
        if (c.seen)
            expected.push_back(c.name);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Seen(*camera), expected);

    // Orthographic: a box 5 up and 6.67 to the side at any depth, which the
    // cubes at the sides no longer reach.
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(5.0f);
    EXPECT_EQ(Seen(*camera),
              (std::vector<std::string>{"centre", "straddling the far plane", "straddling the near plane"}));
}

TEST_F(CullingTest, CullingMaskAndLayerDistances)
{
    Camera* camera = MakeCamera();
    MakeCube("layer 0 near", {0, 0, 10}, 0);
    MakeCube("layer 8 at 40", {0, 0, 40}, 8);
    MakeCube("layer 8 at 60", {0, 0, 60}, 8);
    MakeCube("layer 8 aside", {30, 0, 40}, 8);
    MakeCube("layer 9 at 60", {0, 0, 60}, 9);

    struct Case
    {
        const char* name;
        uint32_t mask;
        float layer8Distance;
        bool spherical;
        std::vector<std::string> seen;
    };
    const Case cases[] = {
        {"everything, no distances",
         0xFFFFFFFFu,
         0,
         false,
         {"layer 0 near", "layer 8 aside", "layer 8 at 40", "layer 8 at 60", "layer 9 at 60"}},
        {"mask without layer 8", ~(1u << 8), 0, false, {"layer 0 near", "layer 9 at 60"}},
        {"mask 0 sees nothing", 0, 0, false, {}},
        // Planar: the depth along the view counts (the aside one is at 40).
        {"planar 50 on layer 8",
         0xFFFFFFFFu,
         50,
         false,
         {"layer 0 near", "layer 8 aside", "layer 8 at 40", "layer 9 at 60"}},
        // Spherical: the distance to the camera (the aside one is 50 away).
        {"spherical 45 on layer 8",
         0xFFFFFFFFu,
         45,
         true,
         {"layer 0 near", "layer 8 at 40", "layer 9 at 60"}},
        {"spherical 0 culls by the frustum only",
         0xFFFFFFFFu,
         0,
         true,
         {"layer 0 near", "layer 8 aside", "layer 8 at 40", "layer 8 at 60", "layer 9 at 60"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        float distances[32] = {};
        distances[8] = c.layer8Distance;
        camera->SetCullingMask(c.mask);
        camera->SetLayerCullDistances(distances);
        camera->SetLayerCullSpherical(c.spherical);
        EXPECT_EQ(Seen(*camera), c.seen);
    }
}

// The camera's node loop folds each layer's plane into the far plane and
// reads the planes from its own table; every node must get the answer of
// the node test and the plane test asked one by one. Box centres and
// extents on a quarter grid make many boxes touch a plane exactly.
TEST_F(CullingTest, NodeLoopAgreesWithTheNodeAndPlaneTests)
{
    Camera* camera = MakeCamera({1, 2, -3});
    camera->GetGameObject().GetTransform()->SetLocalRotation(EulerToQuaternion(Vector3f(0.3f, 0.4f, 0.1f)));
    char rendererStandIn = 0;
    BaseRenderer* const someRenderer = reinterpret_cast<BaseRenderer*>(&rendererStandIn);
    std::vector<SceneNode> nodes;
    uint32_t seed = 12345;
    auto next = [&seed](int range)
    {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % uint32_t(range));
    };
    for (int i = 0; i < 4000; ++i)
    {
        SceneNode node;
        node.renderer = i % 97 == 0 ? nullptr : someRenderer;
        node.pendingRemoval = i % 89 == 0;
        node.layer = next(40); // layers above 31 wrap
        node.worldAABB.m_Center = Vector3f(float(next(240) - 120) * 0.25f, float(next(240) - 120) * 0.25f,
                                           float(next(520) - 40) * 0.25f);
        node.worldAABB.m_Extent =
            Vector3f(float(next(9)) * 0.25f, float(next(9)) * 0.25f, float(next(9)) * 0.25f);
        if (i % 5 == 0)
        {
            node.lodGroupIndex = next(4);
            node.lodMask = 1u << next(3);
        }
        nodes.push_back(node);
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        uint32_t mask;
        std::vector<std::pair<int, float>> distances;
        bool spherical;
        float far;
    };
    const Case cases[] = {
        {"no layer distances", 0xFFFFFFFFu, {}, false, 100},
        {"near and far layer distances",
         0xFFFFFFFFu,
         {{1, 20}, {2, 50.25f}, {3, 200}, {4, 0.5f}, {8, 99.75f}},
         false,
         100},
        {"a NaN layer distance", 0xFFFFFFFFu, {{2, nan}, {3, 10}}, false, 100},
        {"culling mask", 0x0F0F00F3u, {{1, 20}, {4, 30}}, false, 60},
        {"spherical distances", 0xFFFFFFFFu, {{1, 20}, {2, 50}}, true, 100},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        float distances[32] = {};
        for (const auto& [layer, distance] : c.distances)
            distances[layer] = distance;
        camera->SetFar(c.far);
        camera->SetCullingMask(c.mask);
        camera->SetLayerCullDistances(distances);
        camera->SetLayerCullSpherical(c.spherical);
        CullingParameters parameters;
        CalculateCullingParameters(*camera, parameters);
        const uint8_t lodMasks[3] = {0, 1, 6}; // group 3 lies past the masks
        parameters.lodMasks = lodMasks;
        parameters.lodCount = 3;
        parameters.groups[kDynamicSceneNodes].nodes = nodes.data();
        parameters.groups[kDynamicSceneNodes].count = int(nodes.size());
        parameters.groups[kCameraIntermediateNodes].nodes = nodes.data() + 1000;
        parameters.groups[kCameraIntermediateNodes].count = 500;
        // A count the loop's groups of four do not divide.
        parameters.groups[kSceneIntermediateNodes].nodes = nodes.data() + 2001;
        parameters.groups[kSceneIntermediateNodes].count = 503;
        CameraCullingOutput output;
        CullSceneNodes(parameters, output);
        for (int g = 0; g < kCullingNodeGroupCount; ++g)
        {
            SCOPED_TRACE(g);
            const CullingNodeGroupInput& group = parameters.groups[g];
            std::vector<int32_t> expected;
            for (int i = 0; i < group.count; ++i)
                if (IsNodeVisible(group.nodes[i], parameters) &&
                    IntersectAABBPlanes(group.nodes[i].worldAABB, parameters.planes, parameters.planeCount))
                    expected.push_back(i);
            EXPECT_EQ(output.visible[g], expected);
        }
        EXPECT_GT(output.visible[kDynamicSceneNodes].size(), 100u) << "the case culls nearly everything";
        EXPECT_LT(output.visible[kDynamicSceneNodes].size(), 3000u) << "the case culls nearly nothing";
    }
}

TEST_F(CullingTest, LODLevelsByScreenSize)
{
    // 60 degrees: the size factor is 2 tan 30 = 1.1547, so the thresholds
    // 2, 10 and 50 end levels 0, 1 and 2 at the distances 1.73, 8.66 and 43.3.
    LODGroupManager lods;
    LODGroupRecord group;
    group.maxDistanceSqr = 1e9f;
    group.thresholds[0] = 2.0f;
    group.thresholds[1] = 10.0f;
    group.thresholds[2] = 50.0f;
    group.lodCount = 3;
    lods.GetGroups().push_back(group);
    CullingParameters parameters;
    parameters.fieldOfView = 60.0f;

    struct Case
    {
        const char* name;
        float distance;
        float fadeLength;
        int maximumLevel;
        int forcedMask;
        uint8_t mask;
        float fade;
    };
    const Case cases[] = {
        {"near: level 0", 1.0f, 0, 0, 0, 1, 1.0f},
        {"level 1", 5.0f, 0, 0, 0, 2, 1.0f},
        {"level 2", 20.0f, 0, 0, 0, 4, 1.0f},
        {"beyond the last level: nothing", 100.0f, 0, 0, 0, 0, 0.0f},
        // 1.6 away the screen distance is 1.8475, 0.1525 inside level 0's end.
        {"fading into level 1", 1.6f, 1.0f, 0, 0, 3, 0.1525f},
        {"maximum level 1 skips level 0", 1.0f, 0, 1, 0, 2, 1.0f},
        {"a forced mask wins", 20.0f, 0, 0, 1, 1, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        lods.GetGroups()[1].referencePoint = Vector3f(0, 0, c.distance);
        lods.GetGroups()[1].fadeLength = c.fadeLength;
        lods.GetGroups()[1].forcedLODMask = c.forcedMask;
        lods.SetMaximumLODLevel(c.maximumLevel);
        uint8_t masks[2] = {9, 9};
        float fades[2] = {9, 9};
        lods.CalculateLODMasks(parameters, masks, fades);
        EXPECT_EQ(masks[0], 0) << "the reserved group";
        EXPECT_EQ(masks[1], c.mask);
        EXPECT_NEAR(fades[1], c.fade, 1e-3f);
    }

    // A node of a LOD level is seen only when its group draws that level.
    SceneNode node;
    MeshRenderer* renderer = MakeCube("lod", {0, 0, 5});
    node.renderer = renderer;
    node.worldAABB = AABB(Vector3f(0, 0, 5), Vector3f(0.5f, 0.5f, 0.5f));
    node.lodGroupIndex = 1;
    parameters.cullingMask = 0xFFFFFFFFu;
    parameters.layerCullMode = kLayerCullSpherical;
    const uint8_t groupMasks[2] = {0, 2};
    parameters.lodMasks = groupMasks;
    parameters.lodCount = 2;
    node.lodMask = 1;
    EXPECT_FALSE(IsNodeVisible(node, parameters));
    node.lodMask = 2;
    EXPECT_TRUE(IsNodeVisible(node, parameters));
    node.lodMask = 0;
    EXPECT_TRUE(IsNodeVisible(node, parameters)) << "not LOD-controlled";
}

TEST_F(CullingTest, BecameVisibleOncePerFrameAndInvisibleAFrameLater)
{
    Camera* first = MakeCamera();
    Camera* second = MakeCamera();
    MeshRenderer* cube = MakeCube("cube", {0, 0, 10});
    Renderer::UpdateQueuedRenderers();
    RendererScene& scene = GetRendererScene();
    const int handle = cube->GetSceneHandle();

    scene.NotifyInvisible();
    CameraCullingOutput a, b;
    first->CullForRegistry(a);
    second->CullForRegistry(b);
    EXPECT_TRUE(cube->IsSeenByAnyCamera());
    EXPECT_EQ(scene.GetVisibility(handle),
              RendererScene::kVisibleThisFrame | RendererScene::kBecameVisibleSent);

    // Not seen in the next frame: told at the start of the one after.
    cube->GetGameObject().GetTransform()->SetLocalPosition(Vector3f(0, 0, -10));
    scene.NotifyInvisible();
    CameraCullingOutput c;
    first->CullForRegistry(c);
    EXPECT_TRUE(c.visibleNodes.empty());
    EXPECT_TRUE(cube->IsSeenByAnyCamera());
    scene.NotifyInvisible();
    EXPECT_FALSE(cube->IsSeenByAnyCamera());
    EXPECT_EQ(scene.GetVisibility(handle), 0);
}

TEST_F(CullingTest, RemovalsWhileLockedWaitForTheEndOfTheCamerasRender)
{
    MeshRenderer* a = MakeCube("a", {0, 0, 10});
    MeshRenderer* b = MakeCube("b", {1, 0, 10});
    MeshRenderer* c = MakeCube("c", {2, 0, 10});
    Renderer::UpdateQueuedRenderers();
    RendererScene& scene = GetRendererScene();
    ASSERT_EQ(scene.GetNodeCount(), 3);

    const int handleA = a->GetSceneHandle();
    scene.SetPreventAddRemoveRenderer(true);
    a->SetEnabled(false);
    b->SetEnabled(false);
    EXPECT_EQ(scene.GetNodeCount(), 3) << "the nodes stay while culling results index them";
    EXPECT_TRUE(scene.GetNodes()[handleA].pendingRemoval);
    EXPECT_EQ(scene.AddRenderer(c), -1) << "additions are refused while locked";
    scene.SetPreventAddRemoveRenderer(false);
    scene.EndCameraRender();
    ASSERT_EQ(scene.GetNodeCount(), 1);
    EXPECT_EQ(scene.GetNodes()[0].renderer, static_cast<BaseRenderer*>(c));
    EXPECT_EQ(c->GetSceneHandle(), 0) << "the moved renderer knows its new handle";

    LogCapture log;
    EXPECT_EQ(scene.RemoveRenderer(-1), nullptr);
    EXPECT_EQ(scene.RemoveRenderer(1), nullptr);
    EXPECT_TRUE(log.Contains("Invalid SceneHandle"));
}

TEST_F(CullingTest, IntermediateRenderersOfTheSceneAndOfOneCamera)
{
    Camera* first = MakeCamera();
    Camera* second = MakeCamera();
    Matrix4x4f at;
    at.SetTranslate(Vector3f(0, 0, 10));
    MeshIntermediateRenderer* shared =
        CreateMeshIntermediateRendererFromMesh(at, m_Quad, 0, 40, true, true, 5, nullptr);
    EXPECT_EQ(shared->GetLayerForScene(), 0) << "layer 40 becomes 0";
    EXPECT_EQ(shared->GetSubMeshIndex(), 0) << "a sub-mesh outside the mesh draws sub-mesh 0";
    CreateMeshIntermediateRendererFromMesh(at, m_Quad, 0, 0, true, true, 0, first);

    CameraCullingOutput one, two;
    first->CullForRegistry(one);
    second->CullForRegistry(two);
    EXPECT_EQ(one.visibleNodes.size(), 2u);
    EXPECT_EQ(two.visibleNodes.size(), 1u) << "the first camera's own renderer is not the second's";
    EXPECT_EQ(one.visibleNodes[0].worldAABB.m_Center, Vector3f(0, 0, 10));

    // A destroyed mesh leaves the renderer drawing nothing.
    Object::Delete(m_Quad);
    m_Quad = nullptr;
    EXPECT_EQ(shared->GetMesh(), nullptr);
}

TEST_F(CullingTest, MainLightPointLightFadesAndPerObjectLists)
{
    Camera* camera = MakeCamera();
    MakeCube("near cube", {0, 0, 10});
    MakeCube("far cube", {0, 0, 80});
    Light* dim = MakeLight(kLightDirectional, {0, 0, 0});
    dim->SetIntensity(0.5f);
    Light* bright = MakeLight(kLightDirectional, {0, 0, 0});
    Light* notImportant = MakeLight(kLightDirectional, {0, 0, 0});
    notImportant->SetIntensity(4.0f);
    notImportant->SetRenderMode(kLightRenderNotImportant);
    // At depth 10 the right side plane is 7.70 away sideways; its normal
    // leans 37.6 degrees, so 1.5 radii (3) outside it sits at x = 11.49.
    Light* onScreen = MakeLight(kLightPoint, {0, 0, 12}, 2.0f);
    Light* fading = MakeLight(kLightPoint, {7.70f + 3.0f / std::cos(0.6567f), 0, 10}, 2.0f);
    MakeLight(kLightPoint, {30, 0, 10}, 2.0f); // 2+ radii outside: dropped
    MakeLight(kLightPoint, {0, 0, 10}, 0.0f);  // degenerate: dropped
    Renderer::UpdateQueuedRenderers();

    CameraCullingOutput output;
    camera->CullForRegistry(output);
    const VisibleLightSet& set = output.visibleLights;
    ASSERT_TRUE(set.hasMainLight);
    ASSERT_EQ(set.lights.size(), 5u);
    EXPECT_EQ(set.lights[0].light, bright) << "the brightest directional light leads";
    EXPECT_EQ(set.lights[1].light, dim);
    EXPECT_EQ(set.lights[2].light, notImportant);
    EXPECT_EQ(set.counts[VisibleLightSet::kDirectional], 3);
    EXPECT_EQ(set.counts[VisibleLightSet::kVisiblePoint], 1);
    EXPECT_EQ(set.counts[VisibleLightSet::kOffScreenPoint], 1);
    EXPECT_EQ(set.lights[3].light, onScreen);
    EXPECT_TRUE(set.lights[3].visible);
    EXPECT_GT(set.lights[3].screenRect[2], 0.0f);
    EXPECT_EQ(set.lights[4].light, fading);
    EXPECT_TRUE(set.lights[4].offScreen);
    EXPECT_NEAR(set.lights[4].fade, 0.5f, 0.02f);

    // The near cube gets the directional lights and the point light that
    // reaches it; the far one only the directional lights.
    ASSERT_EQ(output.lightOffsets.size(), 3u);
    auto lightsOf = [&](const char* name)
    {
        for (size_t i = 0; i < output.visibleNodes.size(); ++i)
            if (static_cast<Renderer*>(output.visibleNodes[i].renderer)->GetGameObject().GetName() ==
                std::string(name))
                return std::vector<int32_t>(output.lightIndices.begin() + output.lightOffsets[i],
                                            output.lightIndices.begin() + output.lightOffsets[i + 1]);
        return std::vector<int32_t>();
    };
    EXPECT_EQ(lightsOf("near cube"), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(lightsOf("far cube"), (std::vector<int32_t>{0, 1, 2}));

    // The forward block of the near cube with a pixel light limit of 1: the
    // main light, the dim directional light per pixel (the most important
    // after the main one), the faint point light per vertex, and the
    // not-important directional light in the SH remainder.
    ForwardLightBuffer buffer;
    const std::vector<int32_t> near = lightsOf("near cube");
    const VisibleNode* nearNode = nullptr;
    for (const VisibleNode& node : output.visibleNodes)
        if (node.worldAABB.m_Center.z < 50)
            nearNode = &node;
    ASSERT_NE(nearNode, nullptr);
    const int index =
        BuildForwardObjectLights(buffer, near.data(), int(near.size()), set, *nearNode, false, false, false,
                                 1, false, ColorRGBAf(0.2f, 0.2f, 0.2f, 1), false);
    const ForwardObjectLights& block = buffer.blocks[size_t(index)];
    EXPECT_EQ(block.mainLight, &set.lights[0]);
    EXPECT_EQ(block.pixelLightCount, 1);
    EXPECT_EQ(buffer.GetLights(block)[0], &set.lights[1]);
    ASSERT_EQ(block.vertexLightCount, 1);
    EXPECT_EQ(buffer.GetLights(block)[1], &set.lights[3]);
    EXPECT_GT(block.sh.c[0], 0.2f * 3.5449078f) << "ambient plus the SH light";
}

TEST_F(CullingTest, LightListsAndBlocksFollowARendererMovedToAnotherLayer)
{
    Camera* camera = MakeCamera();
    MeshRenderer* cube = MakeCube("cube", {0, 0, 10});
    Light* point = MakeLight(kLightPoint, {0, 0, 11}, 5.0f);
    point->SetCullingMask(~(1u << 5));
    Light* sun = MakeLight(kLightDirectional, {0, 0, 0});
    sun->SetCullingMask(~(1u << 5));
    Renderer::UpdateQueuedRenderers();
    // Layer 0, then 5 (which neither light reaches), then 0 again.
    for (const int layer : {0, 5, 0})
    {
        SCOPED_TRACE(layer);
        cube->GetGameObject().SetLayer(layer);
        CameraCullingOutput output;
        camera->CullForRegistry(output);
        ASSERT_EQ(output.visibleNodes.size(), 1u);
        const VisibleNode& node = output.visibleNodes[0];
        EXPECT_EQ(GetVisibleNodeLayer(node), layer);
        const int count = output.lightOffsets[1] - output.lightOffsets[0];
        EXPECT_EQ(count, layer == 0 ? 2 : 0);
        ForwardLightBuffer buffer;
        const int index =
            BuildForwardObjectLights(buffer, output.lightIndices.data(), count, output.visibleLights, node,
                                     false, false, false, 4, false, ColorRGBAf(0, 0, 0, 1), false);
        const ForwardObjectLights& block = buffer.blocks[size_t(index)];
        EXPECT_EQ(block.mainLight != nullptr, layer == 0);
        EXPECT_EQ(block.pixelLightCount, layer == 0 ? 1 : 0);
    }
}

// Under directional lights only, a renderer alike its predecessor (layer,
// lightmapped) copies its list; each list must still be the one made for
// the renderer itself, also where a run breaks.
TEST_F(CullingTest, PerObjectLightListsOfRunsOfAlikeRenderers)
{
    Camera* camera = MakeCamera();
    std::vector<MeshRenderer*> cubes;
    // Layers and lightmaps in runs of several lengths.
    const int layers[] = {0, 0, 0, 5, 5, 0, 7, 7, 7, 7, 0, 5, 0, 0};
    const bool lightmapped[] = {false, false, true,  true,  false, false, false,
                                true,  true,  false, false, false, false, true};
    for (size_t i = 0; i < std::size(layers); ++i)
    {
        cubes.push_back(MakeCube("cube", {float(i) - 7.0f, 0, 20}, layers[i]));
        if (lightmapped[i])
            cubes.back()->SetLightmapIndex(3);
    }
    Light* sun = MakeLight(kLightDirectional, {0, 0, 0});
    sun->SetCullingMask(~(1u << 5));
    Light* baked = MakeLight(kLightDirectional, {0, 0, 0});
    baked->SetLightmapping(kLightmappingAuto);
    baked->SetActuallyLightmapped(true);
    Light* seventh = MakeLight(kLightDirectional, {0, 0, 0});
    seventh->SetCullingMask(1u << 7);
    Renderer::UpdateQueuedRenderers();
    for (const bool withPoint : {false, true})
    {
        SCOPED_TRACE(withPoint ? "with a point light" : "directional lights only");
        // Last: the point light stays.
        if (withPoint)
            MakeLight(kLightPoint, {-4, 0, 20}, 2.5f);
        CameraCullingOutput output;
        camera->CullForRegistry(output);
        ASSERT_EQ(output.visibleNodes.size(), std::size(layers));
        ASSERT_EQ(output.lightOffsets.size(), output.visibleNodes.size() + 1);
        // The lists fill the indices exactly.
        EXPECT_EQ(output.lightIndices.size(), size_t(output.lightOffsets.back()));
        for (size_t i = 0; i < output.visibleNodes.size(); ++i)
        {
            const VisibleNode& node = output.visibleNodes[i];
            std::vector<int32_t> expected;
            CollectLightsForRenderer(output.visibleLights, node, node.renderer->GetRendererType(),
                                     1u << GetVisibleNodeLayer(node), node.renderer->GetLightmapIndex() < 254,
                                     false, expected);
            const std::vector<int32_t> got(output.lightIndices.begin() + output.lightOffsets[i],
                                           output.lightIndices.begin() + output.lightOffsets[i + 1]);
            EXPECT_EQ(got, expected) << "renderer " << i;
        }
    }
}

// A visible renderer's transform is read once per camera, together with its
// light list: a renderer moved between two cullings shows its new place in
// both, also when it moves into and out of a point light's reach.
TEST_F(CullingTest, ARendererMovedBetweenCullingsBringsItsTransformAndLights)
{
    Camera* camera = MakeCamera();
    MeshRenderer* cube = MakeCube("cube", {0, 0, 10});
    MakeCube("still", {-3, 0, 10});
    MakeLight(kLightPoint, {3, 0, 10}, 2.0f);
    Renderer::UpdateQueuedRenderers();
    struct Step
    {
        Vector3f position;
        int lights;
    };
    const Step steps[] = {{{0, 0, 10}, 0}, {{3, 0, 10}, 1}, {{3, 1, 12}, 1}, {{-1, 0, 10}, 0}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.position.x);
        cube->GetGameObject().GetTransform()->SetLocalPosition(step.position);
        Renderer::UpdateQueuedRenderers();
        CameraCullingOutput output;
        camera->CullForRegistry(output);
        ASSERT_EQ(output.visibleNodes.size(), 2u);
        for (size_t i = 0; i < output.visibleNodes.size(); ++i)
        {
            const VisibleNode& node = output.visibleNodes[i];
            const bool moved = node.renderer == cube;
            const Vector3f expected = moved ? step.position : Vector3f(-3, 0, 10);
            EXPECT_EQ(node.worldMatrix.GetPosition(), expected);
            EXPECT_EQ(node.worldAABB.m_Center, expected);
            EXPECT_EQ(output.lightOffsets[i + 1] - output.lightOffsets[i], moved ? step.lights : 0);
        }
    }
}

TEST_F(CullingTest, AForwardBlockWithoutLightsHoldsOnlyTheAmbientTerm)
{
    ForwardLightBuffer buffer;
    VisibleLightSet set;
    VisibleNode node;
    static_cast<TransformInfo&>(node) = TransformInfo();
    node.invScale = 1.0f;
    node.sceneHandle = -1;
    MeshRenderer* cube = MakeCube("cube", {0, 0, 0});
    node.renderer = cube;
    BuildForwardObjectLights(buffer, nullptr, 0, set, node, false, false, false, 4, false,
                             ColorRGBAf(0.5f, 0.25f, 0, 1), false);
    const ForwardObjectLights& block = buffer.blocks[0];
    EXPECT_EQ(block.mainLight, nullptr);
    EXPECT_EQ(block.pixelLightCount + block.vertexLightCount, 0);
    EXPECT_EQ(block.pixelFade, 1.0f);
    EXPECT_EQ(block.vertexFade, 1.0f);
    EXPECT_FLOAT_EQ(block.sh.c[0], 0.5f * 3.5449078f);
    EXPECT_FLOAT_EQ(block.sh.c[1], 0.25f * 3.5449078f);
    for (int i = 3; i < 27; ++i)
        EXPECT_EQ(block.sh.c[i], 0.0f) << i;
}

TEST_F(CullingTest, RenderersWithEqualLightFreeBlocksShareOneThatHoldsWhatEachWouldGet)
{
    // The main light reaches every layer but 5; a point light and a
    // directional light that are not important (a vertex light, and one for
    // the spherical harmonics).
    VisibleLightSet set;
    set.hasMainLight = true;
    set.lights.resize(3);
    set.lights[0].light = MakeLight(kLightDirectional, {0, 0, 0});
    set.lights[0].type = kLightDirectional;
    set.lights[0].cullingMask = ~(1u << 5);
    set.lights[1].light = MakeLight(kLightPoint, {0, 0, 5});
    set.lights[1].type = kLightPoint;
    set.lights[1].renderMode = kLightRenderNotImportant;
    set.lights[1].cullingMask = ~0u;
    set.lights[2].light = MakeLight(kLightDirectional, {0, 0, 0});
    set.lights[2].light->GetGameObject().GetTransform()->SetLocalEulerAngles(Vector3f(40, 10, 0));
    set.lights[2].type = kLightDirectional;
    set.lights[2].renderMode = kLightRenderNotImportant;
    set.lights[2].cullingMask = ~0u;
    auto nodeOf = [](MeshRenderer* renderer, const Vector3f& centre)
    {
        VisibleNode node;
        static_cast<TransformInfo&>(node) = TransformInfo();
        node.worldAABB.m_Center = centre;
        node.invScale = 1.0f;
        node.sceneHandle = -1;
        node.renderer = renderer;
        return node;
    };
    const VisibleNode a = nodeOf(MakeCube("a", {0, 0, 10}), {0, 0, 10});
    const VisibleNode b = nodeOf(MakeCube("b", {4, 1, 20}), {4, 1, 20});
    const VisibleNode other = nodeOf(MakeCube("layer 5", {0, 0, 10}, 5), {0, 0, 10});
    const ColorRGBAf grey(0.2f, 0.2f, 0.2f, 1), red(0.5f, 0, 0, 1);
    struct Step
    {
        const char* name;
        std::vector<int32_t> lights;
        const VisibleNode* node;
        ColorRGBAf ambient;
        int sameAs; // the step whose block this one shares, or -1
    };
    const Step steps[] = {
        {"no lights", {}, &a, grey, -1},
        {"no lights, elsewhere", {}, &b, grey, 0},
        {"no lights, a layer the main light misses", {}, &other, grey, -1},
        {"no lights, other ambient", {}, &b, red, -1},
        {"the main light", {0}, &a, grey, -1},
        {"the main light, elsewhere", {0}, &b, grey, 4},
        {"a vertex light", {1}, &a, grey, -1},
        {"a vertex light, elsewhere", {1}, &b, grey, -1},
        {"the main light after a block of its own", {0}, &a, grey, 4},
        {"a light in the harmonics", {2}, &a, grey, -1},
        {"a light in the harmonics, elsewhere", {2}, &b, grey, -1},
    };
    ForwardLightBuffer buffer;
    std::vector<int> made;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        const int index =
            BuildForwardObjectLights(buffer, step.lights.data(), int(step.lights.size()), set, *step.node,
                                     false, false, false, 4, false, step.ambient, false);
        if (step.sameAs >= 0)
            EXPECT_EQ(index, made[size_t(step.sameAs)]);
        else
            for (int earlier : made)
                EXPECT_NE(index, earlier);
        made.push_back(index);
        // What the renderer sees is the block it would get alone.
        ForwardLightBuffer alone;
        const int own =
            BuildForwardObjectLights(alone, step.lights.data(), int(step.lights.size()), set, *step.node,
                                     false, false, false, 4, false, step.ambient, false);
        const ForwardObjectLights& got = buffer.blocks[size_t(index)];
        const ForwardObjectLights& want = alone.blocks[size_t(own)];
        EXPECT_EQ(got.mainLight, want.mainLight);
        EXPECT_EQ(got.pixelLightCount, want.pixelLightCount);
        ASSERT_EQ(got.vertexLightCount, want.vertexLightCount);
        for (int k = 0; k < got.pixelLightCount + got.vertexLightCount; ++k)
            EXPECT_EQ(buffer.GetLights(got)[k], alone.GetLights(want)[k]);
        EXPECT_EQ(got.pixelFade, want.pixelFade);
        EXPECT_EQ(got.vertexFade, want.vertexFade);
        EXPECT_EQ(std::memcmp(got.sh.c, want.sh.c, sizeof(got.sh.c)), 0);
    }
    EXPECT_EQ(buffer.blocks[size_t(made[0])].mainLight, &set.lights[0]);
    EXPECT_EQ(buffer.blocks[size_t(made[2])].mainLight, nullptr);
    EXPECT_GT(buffer.blocks[size_t(made[9])].sh.c[3] * buffer.blocks[size_t(made[9])].sh.c[3] +
                  buffer.blocks[size_t(made[9])].sh.c[6] * buffer.blocks[size_t(made[9])].sh.c[6],
              0.0f)
        << "the harmonics light adds a direction";
    // A new frame's buffer shares nothing of the last one.
    buffer.Clear();
    EXPECT_EQ(
        BuildForwardObjectLights(buffer, nullptr, 0, set, a, false, false, false, 4, false, grey, false), 0);
}

TEST_F(CullingTest, LightValidityAndAttenuation)
{
    struct Case
    {
        int type;
        float range;
        float spotAngle;
        bool valid;
    };
    const Case cases[] = {
        {kLightSpot, 0.0005f, 30, false}, {kLightSpot, 10, 0, false},     {kLightSpot, 10, 30, true},
        {kLightPoint, 1e-9f, 30, false},  {kLightPoint, 1e-7f, 30, true}, {kLightDirectional, 0, 0, true},
    };
    for (const Case& c : cases)
    {
        Light* light = MakeLight(c.type, {0, 0, 0}, c.range);
        light->SetSpotAngle(c.spotAngle);
        EXPECT_EQ(light->IsValidToRender(), c.valid) << c.type << " " << c.range << " " << c.spotAngle;
    }
    EXPECT_FLOAT_EQ(LightQuadraticAttenuation(5.0f), 1.0f);
    Light* light = MakeLight(kLightPoint, {0, 0, 0}, 5.0f);
    EXPECT_FLOAT_EQ(LightAttenuation(*light, 25.0f), 1.0f / 26.0f);
}

// Items take their queue from the material, else its shader, looked up once
// per run of renderers sharing a material: runs that change material, a
// custom queue on either side of the opaque limit, and a queue changed
// between two frames.
TEST_F(CullingTest, ItemQueuesFollowEachRenderersMaterial)
{
    auto makeShader = [](const char* queue)
    {
        Shader* shader = Object::Produce<Shader>(kMemBaseObject);
        const std::string text = std::string("Shader \"Test/Queue\" { SubShader { Tags { \"Queue\" = \"") +
                                 queue + "\" } Pass { } } }";
        EXPECT_TRUE(shader->SetScript(text.c_str()));
        return shader;
    };
    Shader* opaque = makeShader("Geometry");
    Shader* transparent = makeShader("Transparent");
    Material* a = Material::CreateWithShader(opaque, 0);
    Material* b = Material::CreateWithShader(transparent, 0);
    Material* c = Material::CreateWithShader(transparent, 0);
    c->SetCustomRenderQueue(2450);
    Material* d = Material::CreateWithShader(opaque, 0);
    d->SetCustomRenderQueue(3100);
    Material* const sequence[] = {a, a, b, b, a, c, c, d, a, d};
    Camera* camera = MakeCamera();
    std::vector<MeshRenderer*> cubes;
    for (size_t i = 0; i < std::size(sequence); ++i)
    {
        cubes.push_back(MakeCube("cube", {float(i) - 5.0f, 0, 30}));
        cubes.back()->SetMaterial(0, sequence[i]->GetInstanceID());
    }
    Renderer::UpdateQueuedRenderers();
    for (const int frame : {0, 1})
    {
        SCOPED_TRACE(frame);
        if (frame == 1)
            a->SetCustomRenderQueue(2600);
        CameraCullingOutput output;
        camera->CullForRegistry(output);
        RenderPathLoop loop(*camera);
        loop.PrepareForCamera(output, false);
        loop.BuildItems();
        auto queueOf = [&](Material* m)
        {
            if (m == a)
                return frame == 1 ? 2600 : 2000;
            return m == b ? 3000 : m == c ? 2450 : 3100;
        };
        std::vector<int> seen(cubes.size(), 0);
        for (const std::vector<RenderQueueItem>* list : {&loop.GetOpaqueItems(), &loop.GetTransparentItems()})
            for (const RenderQueueItem& item : *list)
            {
                const size_t index =
                    size_t(std::find(cubes.begin(), cubes.end(), item.node->renderer) - cubes.begin());
                ASSERT_LT(index, cubes.size());
                ++seen[index];
                SCOPED_TRACE(index);
                EXPECT_EQ(item.material, sequence[index]);
                EXPECT_EQ(item.queue, queueOf(sequence[index]));
                EXPECT_EQ(item.queue > kOpaqueQueueMax, list == &loop.GetTransparentItems());
            }
        EXPECT_EQ(seen, std::vector<int>(cubes.size(), 1));
    }
}

TEST_F(CullingTest, RenderQueueSplitAndSortOrders)
{
    // Items that differ in one field at a time.
    auto item = [](int16_t queue, int16_t layer, int16_t order, float sortKey)
    {
        RenderQueueItem i{};
        i.queue = queue;
        i.sorting = (uint32_t(uint16_t(order)) << 16) | uint16_t(layer);
        i.sortKey = sortKey;
        i.lightmapIndex = 255;
        return i;
    };
    std::vector<RenderQueueItem> items = {
        item(3000, 0, 0, -100.0f), // far
        item(3000, 0, 0, -1.0f),   // near
        item(3000, 1, 0, -1.0f),   // near, a later sorting layer
        item(3000, -1, 0, -50.0f), // an earlier sorting layer
        item(3000, 0, 2, -200.0f), // a higher order in layer 0
        item(2501, 0, 0, -1.0f),   // an earlier queue
    };
    std::vector<ForwardPassRecord> records;
    for (uint32_t i = 0; i < items.size(); ++i)
        records.push_back({i, 0, 4, true, false});
    auto sorted = [&](bool opaque)
    {
        std::vector<ForwardPassRecord> r = records;
        std::sort(r.begin(), r.end(),
                  [&](const ForwardPassRecord& a, const ForwardPassRecord& b)
                  { return opaque ? ForwardOpaqueLess(items, a, b) : ForwardTransparentLess(items, a, b); });
        std::vector<uint32_t> order;
        for (const ForwardPassRecord& x : r)
            order.push_back(x.itemIndex);
        return order;
    };
    // Layers, then orders, then queues; transparent far to near, opaque
    // near to far.
    EXPECT_EQ(sorted(false), (std::vector<uint32_t>{3, 5, 0, 1, 4, 2}));
    EXPECT_EQ(sorted(true), (std::vector<uint32_t>{3, 5, 1, 0, 4, 2}));

    // A first pass draws before the other passes of equal items.
    records = {{0, 1, 5, false, true}, {0, 0, 4, true, true}};
    items = {item(2000, 0, 0, -1.0f)};
    EXPECT_EQ(sorted(true), (std::vector<uint32_t>{0, 0}));
    std::sort(records.begin(), records.end(),
              [&](const ForwardPassRecord& a, const ForwardPassRecord& b)
              { return ForwardOpaqueLess(items, a, b); });
    EXPECT_TRUE(records[0].first);
}

// The forward loop's pass sort gives, for the records listed as they are and
// in reverse, exactly the order of the opaque and of the transparent
// comparison.
static void ExpectPassSortGivesTheComparisonsOrders(const std::vector<RenderQueueItem>& items,
                                                    const std::vector<ForwardPassRecord>& records)
{
    for (const bool opaque : {true, false})
    {
        SCOPED_TRACE(opaque ? "opaque" : "transparent");
        std::vector<ForwardPassRecord> expected = records;
        std::sort(expected.begin(), expected.end(),
                  [&](const ForwardPassRecord& a, const ForwardPassRecord& b)
                  { return opaque ? ForwardOpaqueLess(items, a, b) : ForwardTransparentLess(items, a, b); });
        for (const bool reversed : {false, true})
        {
            std::vector<ForwardPassRecord> sorted = records;
            if (reversed)
                std::reverse(sorted.begin(), sorted.end());
            SortForwardPasses(items, sorted, opaque);
            bool same = sorted.size() == expected.size();
            for (size_t i = 0; same && i < sorted.size(); ++i)
                same = sorted[i].itemIndex == expected[i].itemIndex &&
                       sorted[i].passIndex == expected[i].passIndex && sorted[i].first == expected[i].first;
            EXPECT_TRUE(same) << (reversed ? "reversed" : "in item order");
        }
    }
}

// The packed-key sort the forward loop uses must give exactly the orders of
// the two comparisons, over items that tie in every field somewhere:
// negative layers, orders and queues, -0 against +0, static batches with
// their material slots ignored, several shaders and materials, two passes;
// for a few passes and for many.
TEST_F(CullingTest, PackedPassSortKeepsTheComparisonsOrders)
{
    std::vector<Material*> materials;
    std::vector<Shader*> shaders;
    for (int i = 0; i < 3; ++i)
        materials.push_back(Object::Produce<Material>(kMemBaseObject));
    for (int i = 0; i < 2; ++i)
        shaders.push_back(Object::Produce<Shader>(kMemBaseObject));
    uint32_t seed = 12345u;
    auto next = [&seed](uint32_t range)
    {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % range;
    };
    const float sortKeys[] = {-3.5f, -0.0f, 0.0f, 1.25f, -1000.0f, 7.0f};
    const int16_t smallValues[] = {-2, 0, 1, 300};
    const int32_t batches[] = {0, 0, 1, 5, -4};
    // A frame's few passes, and many (where the sort counts key bytes).
    for (const size_t itemCount : {size_t(60), size_t(400), size_t(3000)})
    {
        SCOPED_TRACE(itemCount);
        std::vector<RenderQueueItem> items(itemCount);
        for (RenderQueueItem& item : items)
        {
            item = RenderQueueItem{};
            item.queue = int16_t(next(2) == 0 ? 2000 + int(next(3)) : 3000 - int(next(3)));
            item.sorting = uint32_t(uint16_t(smallValues[next(4)])) << 16 | uint16_t(smallValues[next(4)]);
            item.sortKey = sortKeys[next(6)];
            item.distanceSortingOrder = smallValues[next(4)];
            item.lightmapIndex = int16_t(next(3) == 0 ? 3 : 255);
            item.staticBatchIndex = batches[next(5)];
            item.materialIndex = int16_t(next(3));
            item.material = next(4) == 0 ? nullptr : materials[next(3)];
            item.shader = next(3) == 0 ? nullptr : shaders[next(2)];
        }
        std::vector<ForwardPassRecord> records;
        for (uint32_t i = 0; i < items.size(); ++i)
        {
            records.push_back({i, uint8_t(next(2)), 4, true, false});
            if (next(3) == 0)
                records.push_back({i, uint8_t(2 + next(2)), 5, false, true});
        }
        // Listed in item order (as the loop lists them) and in reverse.
        ExpectPassSortGivesTheComparisonsOrders(items, records);
    }
}
// A frame's passes mostly differ in a field or two: the sort then orders
// them by one short key made of the bits that differ. Each case varies a
// few fields only (down to none: equal keys keep the items' order) and must
// give the comparisons' order, listed in item order and in reverse, for a
// few passes and for many.
TEST_F(CullingTest, PassSortOfFewDifferingFieldsKeepsTheComparisonsOrders)
{
    Material* material = Object::Produce<Material>(kMemBaseObject);
    Shader* shader = Object::Produce<Shader>(kMemBaseObject);
    struct Case
    {
        const char* name;
        void (*vary)(RenderQueueItem& item, ForwardPassRecord& record, uint32_t random);
    };
    const Case cases[] = {
        {"nothing differs", [](RenderQueueItem&, ForwardPassRecord&, uint32_t) {}},
        {"distances", [](RenderQueueItem& item, ForwardPassRecord&, uint32_t r)
         { item.sortKey = -float(r % 5000) * 0.37f; }},
        {"few equal distances, both zeros",
         [](RenderQueueItem& item, ForwardPassRecord&, uint32_t r)
         {
             const float keys[] = {-2.0f, -0.0f, 0.0f, 4.0f};
             item.sortKey = keys[r % 4];
         }},
        {"distances and distance orders",
         [](RenderQueueItem& item, ForwardPassRecord&, uint32_t r)
         {
             item.sortKey = float(int(r % 9) - 4);
             item.distanceSortingOrder = int16_t(int(r / 9 % 5) - 2);
         }},
        {"distances and queues",
         [](RenderQueueItem& item, ForwardPassRecord&, uint32_t r)
         {
             item.sortKey = -float(r % 100);
             item.queue = int16_t(r / 100 % 2 == 0 ? 2000 : 3000);
         }},
        {"negative sorting layers and first passes",
         [](RenderQueueItem& item, ForwardPassRecord& record, uint32_t r)
         {
             item.sorting = r % 2 == 0 ? 0u : 0xFFFFu;
             record.first = r / 2 % 2 == 0;
         }},
        {"lightmaps and static batches",
         [](RenderQueueItem& item, ForwardPassRecord&, uint32_t r)
         {
             item.lightmapIndex = int16_t(r % 3 == 0 ? 255 : 2);
             item.staticBatchIndex = int32_t(r / 3 % 3);
         }},
        {"pass indices",
         [](RenderQueueItem& item, ForwardPassRecord& record, uint32_t r)
         {
             record.passIndex = uint8_t(r % 3);
             item.sortKey = float(r / 3 % 7);
         }},
    };
    uint32_t seed = 777u;
    auto next = [&seed]()
    {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (const Case& c : cases)
        for (const size_t itemCount : {size_t(100), size_t(300), size_t(5000)})
        {
            SCOPED_TRACE(testing::Message() << c.name << ", " << itemCount << " items");
            std::vector<RenderQueueItem> items(itemCount);
            std::vector<ForwardPassRecord> records;
            for (uint32_t i = 0; i < itemCount; ++i)
            {
                RenderQueueItem& item = items[i];
                item = RenderQueueItem{};
                item.queue = 2000;
                item.lightmapIndex = 255;
                item.material = material;
                item.shader = shader;
                item.sortKey = -1.0f;
                ForwardPassRecord record{i, 0, 4, true, false};
                c.vary(item, record, next());
                records.push_back(record);
            }
            ExpectPassSortGivesTheComparisonsOrders(items, records);
        }
}

// A NaN distance (a renderer at an infinite or undefined place) has one
// place in the order whatever the count of passes: opaque passes draw a
// positive NaN first and a negative NaN last, transparent ones the reverse;
// the other passes keep their order around them.
TEST_F(CullingTest, PassSortPlacesNaNDistancesAlike)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const size_t itemCount : {size_t(12), size_t(3000)})
    {
        SCOPED_TRACE(itemCount);
        std::vector<RenderQueueItem> items(itemCount);
        std::vector<ForwardPassRecord> records;
        for (uint32_t i = 0; i < itemCount; ++i)
        {
            items[i] = RenderQueueItem{};
            items[i].queue = 2000;
            items[i].lightmapIndex = 255;
            items[i].sortKey = i % 4 == 1 ? nan : i % 4 == 2 ? -nan : -float(i % 50);
            records.push_back({i, 0, 4, true, false});
        }
        for (const bool opaque : {true, false})
        {
            SCOPED_TRACE(opaque ? "opaque" : "transparent");
            std::vector<ForwardPassRecord> sorted = records;
            SortForwardPasses(items, sorted, opaque);
            // Rank: positive NaN, finite keys, negative NaN (opaque);
            // reversed for transparent.
            auto rank = [&](const ForwardPassRecord& r)
            {
                const float key = items[r.itemIndex].sortKey;
                const int place = !std::isnan(key) ? 1 : std::signbit(key) ? 2 : 0;
                return opaque ? place : 2 - place;
            };
            for (size_t i = 1; i < sorted.size(); ++i)
            {
                const ForwardPassRecord& a = sorted[i - 1];
                const ForwardPassRecord& b = sorted[i];
                ASSERT_LE(rank(a), rank(b)) << i;
                if (rank(a) != rank(b))
                    continue;
                const float ka = items[a.itemIndex].sortKey;
                const float kb = items[b.itemIndex].sortKey;
                if (std::isnan(ka) || ka == kb)
                    EXPECT_LT(a.itemIndex, b.itemIndex) << i;
                else
                    EXPECT_TRUE(opaque ? ka > kb : ka < kb) << i;
            }
        }
    }
}
// A list sorted again, as the next frame of a still camera sorts it, keeps
// the comparisons' order after each change a frame can bring with the same
// number of passes: nothing, two renderers swapping distances, one moving
// just past its neighbour, a pass becoming another, the list coming in
// another order, equal keys appearing, the other kind of list.
TEST_F(CullingTest, PassSortOfTheNextFrameFollowsWhatChanged)
{
    const size_t itemCount = 2000;
    std::vector<RenderQueueItem> items(itemCount);
    std::vector<ForwardPassRecord> records;
    for (uint32_t i = 0; i < itemCount; ++i)
    {
        items[i] = RenderQueueItem{};
        items[i].queue = 2000;
        items[i].lightmapIndex = 255;
        items[i].sortKey = -float((i * 7919u) % 4001u);
        records.push_back({i, 0, 4, true, false});
    }
    struct Change
    {
        const char* name;
        void (*apply)(std::vector<RenderQueueItem>& items, std::vector<ForwardPassRecord>& records);
    };
    const Change changes[] = {
        {"nothing", [](std::vector<RenderQueueItem>&, std::vector<ForwardPassRecord>&) {}},
        {"two distances swapped", [](std::vector<RenderQueueItem>& items, std::vector<ForwardPassRecord>&)
         { std::swap(items[10].sortKey, items[1500].sortKey); }},
        {"one renderer just past another",
         [](std::vector<RenderQueueItem>& items, std::vector<ForwardPassRecord>&)
         { items[3].sortKey = std::nextafter(items[4].sortKey, -1e9f); }},
        {"a pass index changed", [](std::vector<RenderQueueItem>&, std::vector<ForwardPassRecord>& records)
         { records[700].passIndex = 1; }},
        {"the list reversed", [](std::vector<RenderQueueItem>&, std::vector<ForwardPassRecord>& records)
         { std::reverse(records.begin(), records.end()); }},
        {"equal distances",
         [](std::vector<RenderQueueItem>& items, std::vector<ForwardPassRecord>&)
         {
             for (size_t i = 0; i < items.size(); i += 3)
                 items[i].sortKey = -5.0f;
         }},
        {"a record listed twice", [](std::vector<RenderQueueItem>&, std::vector<ForwardPassRecord>& records)
         { records[5] = records[6]; }},
    };
    auto expect = [&](bool opaque)
    {
        std::vector<ForwardPassRecord> expected = records;
        std::stable_sort(expected.begin(), expected.end(),
                         [&](const ForwardPassRecord& a, const ForwardPassRecord& b) {
                             return opaque ? ForwardOpaqueLess(items, a, b)
                                           : ForwardTransparentLess(items, a, b);
                         });
        std::vector<ForwardPassRecord> sorted = records;
        SortForwardPasses(items, sorted, opaque);
        bool same = true;
        for (size_t i = 0; same && i < sorted.size(); ++i)
            same =
                sorted[i].itemIndex == expected[i].itemIndex && sorted[i].passIndex == expected[i].passIndex;
        return same;
    };
    for (const bool opaque : {true, false})
    {
        SCOPED_TRACE(opaque ? "opaque" : "transparent");
        for (const Change& change : changes)
        {
            SCOPED_TRACE(change.name);
            EXPECT_TRUE(expect(opaque)) << "before";
            change.apply(items, records);
            EXPECT_TRUE(expect(opaque)) << "after";
            EXPECT_TRUE(expect(!opaque)) << "the other kind of list between";
            EXPECT_TRUE(expect(opaque)) << "again";
        }
    }
}
// Over frames of one to three cameras seeing changing sets of 37 nodes (not
// a multiple of the eight the scene's walks take at once), a renderer is
// told it became visible when the first camera of a frame sees it after a
// frame unseen, and invisible at the start of the second frame unseen, in
// node order.
TEST_F(CullingTest, VisibilityCallsOfManyNodesFollowTheFramesTheyWereSeenIn)
{
    RendererScene& scene = GetRendererScene();
    std::vector<std::string> log;
    const int nodeCount = 37;
    std::vector<std::unique_ptr<LoggingRenderer>> renderers;
    for (int i = 0; i < nodeCount; ++i)
    {
        renderers.push_back(std::make_unique<LoggingRenderer>(log, i));
        ASSERT_EQ(scene.AddRenderer(renderers.back().get()), i);
    }
    uint32_t seed = 99u;
    auto next = [&seed](uint32_t range)
    {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % range;
    };
    std::vector<bool> seenBefore(nodeCount, false), seenLast(nodeCount, false);
    for (int frame = 0; frame < 12; ++frame)
    {
        SCOPED_TRACE(frame);
        log.clear();
        scene.NotifyInvisible();
        std::vector<std::string> expected;
        for (int i = 0; i < nodeCount; ++i)
            if (seenBefore[i] && !seenLast[i])
                expected.push_back("-" + std::to_string(i));
        EXPECT_EQ(log, expected) << "at the frame's start";
        // Frames 4 and 5 see nothing; frame 8 everything.
        std::vector<bool> seen(nodeCount, false);
        const int cameras = 1 + int(next(3));
        for (int c = 0; c < cameras; ++c)
        {
            log.clear();
            expected.clear();
            std::vector<int> handles;
            for (int i = 0; i < nodeCount; ++i)
                if (frame == 8 || (frame != 4 && frame != 5 && next(3) == 0))
                    handles.push_back(i);
            for (const int h : handles)
                if (!seenLast[h] && !seen[h])
                    expected.push_back("+" + std::to_string(h));
            scene.NotifyVisible(handles.data(), int(handles.size()));
            EXPECT_EQ(log, expected) << "camera " << c;
            for (const int h : handles)
                seen[h] = true;
        }
        seenBefore = seenLast;
        seenLast = seen;
    }
}

// A renderer told it became invisible may remove another from the scene:
// the walk goes on over the nodes left, the removed one is not called.
TEST_F(CullingTest, ARendererRemovedByAnInvisibleCallIsNotCalled)
{
    RendererScene& scene = GetRendererScene();
    std::vector<std::string> log;
    std::vector<std::unique_ptr<LoggingRenderer>> renderers;
    std::vector<int> handles;
    for (int i = 0; i < 20; ++i)
    {
        renderers.push_back(std::make_unique<LoggingRenderer>(log, i));
        handles.push_back(scene.AddRenderer(renderers.back().get()));
    }
    // The last node goes, so no node moves to another slot.
    renderers[3]->onInvisible = [&scene] { scene.RemoveRenderer(scene.GetNodeCount() - 1); };
    scene.NotifyInvisible();
    scene.NotifyVisible(handles.data(), int(handles.size()));
    scene.NotifyInvisible();
    log.clear();
    scene.NotifyInvisible();
    std::vector<std::string> expected;
    for (int i = 0; i < 19; ++i)
        expected.push_back("-" + std::to_string(i));
    EXPECT_EQ(log, expected);
    ASSERT_EQ(scene.GetNodeCount(), 19);
    for (int i = 0; i < 19; ++i)
        EXPECT_EQ(scene.GetVisibility(i), 0) << i;
}
// Every item holds what its renderer answers through the renderer
// interface, whether the items of its kind are read from the Renderer
// directly or through that interface: mesh renderers of one and of two
// slots, statically batched with a slot remapped, with a sorting order, a
// lightmap, one slot without a material; and a renderer of the mesh kind
// that is no Renderer component, with answers of its own.
TEST_F(CullingTest, ItemsHoldEachRenderersOwnAnswers)
{
    Shader* shader = Object::Produce<Shader>(kMemBaseObject);
    ASSERT_TRUE(shader->SetScript("Shader \"Test/Items\" { SubShader { Pass { } } }"));
    Material* first = Material::CreateWithShader(shader, 0);
    Material* second = Material::CreateWithShader(shader, 0);
    Camera* camera = MakeCamera();
    MeshRenderer* plain = MakeCube("plain", {-2, 0, 20});
    plain->SetMaterial(0, first->GetInstanceID());
    MeshRenderer* twoSlots = MakeCube("two slots", {0, 1, 25});
    twoSlots->SetMaterialCount(2);
    twoSlots->SetMaterial(0, second->GetInstanceID());
    twoSlots->SetMaterial(1, first->GetInstanceID());
    twoSlots->SetSortingOrder(5);
    twoSlots->SetLightmapIndex(3);
    MeshRenderer* batched = MakeCube("batched", {1, -1, 30});
    batched->SetMaterialCount(2);
    batched->SetMaterial(0, first->GetInstanceID());
    batched->SetMaterial(1, second->GetInstanceID());
    batched->SetSubsetIndex(1, 0);
    MeshRenderer* unset = MakeCube("no material", {2, 0, 22});
    AnswersRenderer answers({first->GetInstanceID(), 0});
    RendererScene& scene = GetRendererScene();
    const int handle = scene.AddRenderer(&answers);
    scene.GetNode(handle)->worldAABB = AABB(Vector3f(0, 0, 0), Vector3f(100, 100, 100));
    Renderer::UpdateQueuedRenderers();
    ASSERT_NE(batched->GetStaticBatchMeshID(), 0);

    CameraCullingOutput output;
    camera->CullForRegistry(output);
    RenderPathLoop loop(*camera);
    loop.PrepareForCamera(output, false);
    loop.BuildItems();
    const Vector3f cameraPosition = camera->GetCameraToWorldMatrix().GetPosition();
    std::vector<const BaseRenderer*> expectedRenderers = {plain, twoSlots, batched, unset, &answers};
    std::vector<int> slotsSeen(expectedRenderers.size(), 0);
    for (const RenderQueueItem& item : loop.GetOpaqueItems())
    {
        const BaseRenderer* renderer = item.node->renderer;
        const size_t index = size_t(std::find(expectedRenderers.begin(), expectedRenderers.end(), renderer) -
                                    expectedRenderers.begin());
        ASSERT_LT(index, expectedRenderers.size());
        SCOPED_TRACE(testing::Message() << "renderer " << index << ", slot " << item.materialIndex);
        ++slotsSeen[index];
        const int slot = item.materialIndex;
        Material* material =
            PPtr<Material>::FromInstanceID(renderer->GetMaterialForScene(slot)).Dereference();
        EXPECT_EQ(item.material, material != nullptr ? material : Material::GetDefaultMaterialHidden());
        EXPECT_EQ(item.subsetIndex, renderer->GetSubsetIndexForScene(slot));
        EXPECT_EQ(item.staticBatchIndex, renderer->GetStaticBatchMeshID());
        EXPECT_EQ(item.distanceSortingOrder, renderer->GetDistanceSortingOrder());
        EXPECT_EQ(item.lightmapIndex, renderer->GetLightmapIndex());
        EXPECT_EQ(item.sorting, renderer->GetSortKey());
        const float expectedKey =
            -SqrMagnitude(cameraPosition - item.node->worldAABB.m_Center) - renderer->GetSortingFudge();
        EXPECT_EQ(item.sortKey, expectedKey);
    }
    for (size_t i = 0; i < expectedRenderers.size(); ++i)
        EXPECT_EQ(slotsSeen[i], expectedRenderers[i]->GetMaterialCountForScene()) << i;
    scene.RemoveRenderer(handle);
}
// A still frame's order kept, the next frame's renderer at a NaN distance
// gets the place a sort of that frame alone gives it (the comparisons do not
// order NaN, so the kept order must not be taken on their word).
TEST_F(CullingTest, PassSortAfterAStillFrameOfANaNDistanceIsTheFreshSort)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const bool opaque : {true, false})
    {
        SCOPED_TRACE(opaque ? "opaque" : "transparent");
        for (const float odd : {nan, -nan})
        {
            const size_t itemCount = 1000;
            std::vector<RenderQueueItem> items(itemCount);
            std::vector<ForwardPassRecord> records;
            for (uint32_t i = 0; i < itemCount; ++i)
            {
                items[i] = RenderQueueItem{};
                items[i].queue = 2000;
                items[i].lightmapIndex = 255;
                items[i].sortKey = -float((i * 37u) % 1009u);
                records.push_back({i, 0, 4, true, false});
            }
            // Sorted alike over frames: the order is kept and walked.
            for (int frame = 0; frame < 3; ++frame)
            {
                std::vector<ForwardPassRecord> still = records;
                SortForwardPasses(items, still, opaque);
            }
            items[500].sortKey = odd;
            std::vector<ForwardPassRecord> next = records;
            SortForwardPasses(items, next, opaque);
            // Another list's sort in between: the same frame sorted afresh.
            std::vector<RenderQueueItem> otherItems(items.begin(), items.begin() + 300);
            std::vector<ForwardPassRecord> other(records.begin(), records.begin() + 300);
            SortForwardPasses(otherItems, other, opaque);
            std::vector<ForwardPassRecord> fresh = records;
            SortForwardPasses(items, fresh, opaque);
            bool same = true;
            for (size_t i = 0; same && i < itemCount; ++i)
                same = next[i].itemIndex == fresh[i].itemIndex;
            EXPECT_TRUE(same) << (std::signbit(odd) ? "negative NaN" : "NaN");
        }
    }
}
// A renderer told it became visible may move another renderer the camera
// sees (as a script's OnBecameVisible does): the moved one is drawn where it
// went, with and without per-object lights; a frame without such calls
// keeps each renderer's place of the culling.
TEST_F(CullingTest, ARendererMovedWhileTheCameraTellsVisibilityIsDrawnWhereItWent)
{
    Camera* camera = MakeCamera();
    MeshRenderer* cube = MakeCube("cube", {0, 0, 20});
    Renderer::UpdateQueuedRenderers();
    std::vector<std::string> log;
    LoggingRenderer teller(log, 1);
    RendererScene& scene = GetRendererScene();
    const int handle = scene.AddRenderer(&teller);
    scene.GetNode(handle)->worldAABB = AABB(Vector3f(0, 0, 10), Vector3f(1, 1, 1));
    Transform* moved = cube->GetGameObject().GetTransform();
    teller.onVisible = [moved] { moved->SetLocalPosition(Vector3f(2, 0, 25)); };
    auto cubePosition = [&](const CameraCullingOutput& output)
    {
        for (const VisibleNode& node : output.visibleNodes)
            if (node.renderer == cube)
                return node.worldMatrix.GetPosition();
        ADD_FAILURE() << "the cube is not visible";
        return Vector3f(0, 0, 0);
    };
    for (const bool lights : {false, true})
    {
        SCOPED_TRACE(lights ? "with light lists" : "without light lists");
        const int flags = lights ? int(Camera::kCullLightsAndCasters) : 0;
        // Unseen for two frames: the teller is told again at the next culling.
        moved->SetLocalPosition(Vector3f(0, 0, 20));
        scene.NotifyInvisible();
        scene.NotifyInvisible();
        log.clear();
        CameraCullingOutput first;
        camera->CullScene(flags, nullptr, "", first);
        ASSERT_EQ(log, std::vector<std::string>{"+1"});
        EXPECT_EQ(cubePosition(first), Vector3f(2, 0, 25));
        EXPECT_EQ(lights, !first.lightOffsets.empty());
        log.clear();
        CameraCullingOutput again;
        camera->CullScene(flags, nullptr, "", again);
        EXPECT_TRUE(log.empty());
        EXPECT_EQ(cubePosition(again), Vector3f(2, 0, 25));
    }
    scene.RemoveRenderer(handle);
}
} // namespace
