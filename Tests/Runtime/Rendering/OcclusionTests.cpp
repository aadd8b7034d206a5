// Occlusion culling: the kit stand-in's data (written, read back, damaged
// data refused), its visibility and caster answers, scene settings carrying
// the data through serialization, the renderer scene's static part and the
// occlusion culling pass.
#include "Platform/Umbra/Umbra.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Rendering/Culling.h"
#include "Runtime/Rendering/CullingOutput.h"
#include "Runtime/Rendering/SceneSettings.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectStreamHelpers.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Umbra::Box;

Box MakeBox(float x, float y, float z, float half)
{
    return Box{{x - half, y - half, z - half}, {x + half, y + half, z + half}};
}

// A wall at z = 0 spanning x, y in -2..2; object 0 behind it at z = 5,
// object 1 far off to the side at x = 20, object 2 (user index 9) behind
// the wall too; a gate box makes the baked region reach z = -10.
std::vector<uint8_t> WallData()
{
    return Umbra::WriteOcclusionData(
        {{0, MakeBox(0, 0, 5, 0.5f)}, {1, MakeBox(20, 0, 5, 0.5f)}, {9, MakeBox(0, 1, 6, 0.5f)}},
        {Box{{-2, -2, -0.1f}, {2, 2, 0.1f}}}, {{2, MakeBox(0, 0, 0, 10)}});
}

class OcclusionTests : public testing::Test
{
protected:
    void SetUp() override
    {
        SetCurrentThreadAsMainThread();
        StartAllEngineClasses();
    }
    void TearDown() override
    {
        SetManagerInSlot(kSceneSettingsSlot, nullptr);
        if (m_Settings != nullptr)
            Object::Delete(m_Settings);
        CleanupEngine();
    }

    SceneSettings* MakeSettings(const std::vector<uint8_t>& bytes)
    {
        m_Settings = Object::Produce<SceneSettings>(kMemBaseObjectId);
        m_Settings->SetOcclusionBytes(bytes);
        SetManagerInSlot(kSceneSettingsSlot, m_Settings);
        return m_Settings;
    }

    SceneSettings* m_Settings = nullptr;
};

TEST_F(OcclusionTests, DataReadsBackAndDamagedDataIsRefused)
{
    const std::vector<uint8_t> bytes = WallData();
    Umbra::OcclusionData* data = Umbra::OcclusionLoadData(bytes.data(), bytes.size());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(Umbra::OcclusionCheckData(data), 0);
    EXPECT_EQ(Umbra::OcclusionObjectCount(data), 3);
    EXPECT_EQ(Umbra::OcclusionObjectUserIndex(data, 2), 9);
    EXPECT_EQ(Umbra::OcclusionObjectUserIndex(data, 3), -1);
    EXPECT_EQ(Umbra::OcclusionGateCount(data), 1);
    EXPECT_EQ(Umbra::OcclusionGateUserIndex(data, 0), 2);
    EXPECT_EQ(Umbra::OcclusionGateStateSize(data), 4);
    EXPECT_EQ(Umbra::OcclusionDataSize(data), bytes.size());
    Umbra::OcclusionFreeData(data);

    struct Case
    {
        const char* what;
        size_t at; // byte to change, or the size to cut to
        uint8_t value;
        bool cut;
    };
    const Case cases[] = {
        {"cut short", 30, 0, true},
        {"another format's magic", 0, 'X', false},
        {"the stated size wrong", 8, 0xFF, false},
        {"more objects than bytes", 12, 200, false},
        {"occluder count beyond the bytes", 19, 0x7F, false},
        {"a box whose min exceeds its max", 24 + 4 + 3, 0x7F, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> broken = bytes;
        if (c.cut)
            broken.resize(c.at);
        else
            broken[c.at] = c.value;
        Umbra::OcclusionData* refused = Umbra::OcclusionLoadData(broken.data(), broken.size());
        EXPECT_EQ(refused, nullptr);
        Umbra::OcclusionFreeData(refused);
    }
}

// A camera at the position looking down +z with a 120 degree view.
Matrix4x4f WorldToClipLookingAlongZ(const Vector3f& position)
{
    Matrix4x4f projection;
    projection.SetPerspective(120.0f, 1.0f, 0.1f, 100.0f);
    Matrix4x4f view;
    view.SetIdentity();
    view.Get(0, 3) = -position.x;
    view.Get(1, 3) = -position.y;
    view.Get(2, 2) = -1.0f;
    view.Get(2, 3) = position.z;
    return projection * view;
}

// The kit's camera object for that camera.
Umbra::Camera KitCamera(const Vector3f& position)
{
    Umbra::Camera camera;
    Umbra::CameraInitialize(camera);
    const Matrix4x4f clip = WorldToClipLookingAlongZ(position);
    const float p[3] = {position.x, position.y, position.z};
    Umbra::CameraSetMatrix(camera, clip.GetPtr(), p, 0, 0);
    return camera;
}

TEST_F(OcclusionTests, ObjectsBehindAnOccluderOrAClosedGateOrOutOfViewAreHidden)
{
    const std::vector<uint8_t> bytes = WallData();
    Umbra::OcclusionData* data = Umbra::OcclusionLoadData(bytes.data(), bytes.size());
    ASSERT_NE(data, nullptr);
    std::vector<uint8_t> block(Umbra::kQueryBlockSize);
    Umbra::OcclusionQuery* query = Umbra::OcclusionQueryCreate(block.data(), block.size(), data);
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(Umbra::OcclusionQueryCreate(block.data(), 100, data), nullptr) << "a block too small";
    // The gate (a box of 20 around the origin) holds the camera: open, it
    // hides nothing.
    uint32_t gates = 0;
    Umbra::OcclusionGateStateSet(&gates, 0, true);
    Umbra::OcclusionQuerySetGateStates(query, &gates);
    struct Case
    {
        const char* what;
        Vector3f eye;
        std::vector<int32_t> visible;
        int result;
    };
    const Case cases[] = {
        // Object 1 at x = 20 lies outside the view from the front.
        {"in front of the wall", {0, 0, -1}, {}, 0},
        {"far back and aside, past the wall's edge", {8, 0, -9}, {0, 1, 2}, 0},
        {"beside the wall", {3, 0, 0.5f}, {0, 2}, 0},
        {"outside the baked region", {0, 0, -50}, {}, Umbra::kQueryCannotCull},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<int32_t> storage(3, -1);
        Umbra::Visibility visibility;
        visibility.objects = {storage.data(), 3, 0};
        EXPECT_EQ(Umbra::OcclusionQueryPortalVisibility(query, 2, visibility, KitCamera(c.eye), 0, 0, 1, 0.0f,
                                                        -1.0f),
                  c.result);
        EXPECT_EQ(std::vector<int32_t>(storage.begin(), storage.begin() + visibility.objects.size),
                  c.visible);
    }
    // Box tests of the buffer: a box beside the wall is seen past its edge,
    // one behind it not, one behind the camera not.
    std::vector<int32_t> storage(3);
    Umbra::Visibility visibility;
    visibility.objects = {storage.data(), 3, 0};
    ASSERT_EQ(Umbra::OcclusionQueryPortalVisibility(query, 2, visibility, KitCamera({0, 0, -9.5f}), 0, 0, 1,
                                                    0.0f, -1.0f),
              0);
    const Box beside = MakeBox(6, 0, 5, 1), behind = MakeBox(-0.5f, 0.5f, 3, 0.3f),
              back = MakeBox(0, 0, -9.8f, 0.1f);
    EXPECT_TRUE(Umbra::OcclusionBufferIsBoxVisible(visibility.buffer, beside.min, beside.max, 0));
    EXPECT_FALSE(Umbra::OcclusionBufferIsBoxVisible(visibility.buffer, behind.min, behind.max, 0));
    EXPECT_FALSE(Umbra::OcclusionBufferIsBoxVisible(visibility.buffer, back.min, back.max, 0));

    // A closed gate hides what lies behind it: a data whose only blocker is
    // a gate between the camera and object 0.
    const std::vector<uint8_t> gated =
        Umbra::WriteOcclusionData({{0, MakeBox(0, 0, 5, 0.5f)}, {1, MakeBox(0, 0, -9, 0.5f)}}, {},
                                  {{2, Box{{-2, -2, 1.9f}, {2, 2, 2.1f}}}});
    Umbra::OcclusionData* gatedData = Umbra::OcclusionLoadData(gated.data(), gated.size());
    ASSERT_NE(gatedData, nullptr);
    query = Umbra::OcclusionQueryCreate(block.data(), block.size(), gatedData);
    for (const bool open : {false, true})
    {
        SCOPED_TRACE(open ? "open" : "closed");
        gates = 0;
        Umbra::OcclusionGateStateSet(&gates, 0, open);
        Umbra::OcclusionQuerySetGateStates(query, &gates);
        visibility.objects = {storage.data(), 3, 0};
        ASSERT_EQ(Umbra::OcclusionQueryPortalVisibility(query, 2, visibility, KitCamera({0, 0, -5}), 0, 0, 1,
                                                        0.0f, -1.0f),
                  0);
        EXPECT_EQ(visibility.objects.size, open ? 1 : 0);
    }
    Umbra::OcclusionFreeData(gatedData);
    Umbra::OcclusionFreeData(data);
}

TEST_F(OcclusionTests, CastersAreKeptWhenTheirShadowsReachWhatIsSeen)
{
    // Seen: object 0 on the ground at z = 5. Object 1 stands above it (its
    // shadow falls straight down onto it), object 2 above a place nothing
    // seen covers.
    const std::vector<uint8_t> bytes = Umbra::WriteOcclusionData(
        {{0, Box{{-2, -0.1f, 3}, {2, 0.1f, 7}}}, {1, MakeBox(0, 3, 5, 0.5f)}, {2, MakeBox(8, 3, 5, 0.5f)}},
        {}, {});
    Umbra::OcclusionData* data = Umbra::OcclusionLoadData(bytes.data(), bytes.size());
    ASSERT_NE(data, nullptr);
    std::vector<uint8_t> block(Umbra::kQueryBlockSize), contextBlock(Umbra::kCasterContextBlockSize);
    Umbra::OcclusionQuery* query = Umbra::OcclusionQueryCreate(block.data(), block.size(), data);
    int32_t seenObjects[1] = {0};
    Umbra::Visibility camera;
    camera.objects = {seenObjects, 1, 1};
    // Two boxes: one above the seen ground, one far aside; the second is
    // also seen by the camera.
    const Box boxes[2] = {MakeBox(1, 2, 4, 0.3f), MakeBox(30, 0, 5, 0.3f)};
    int32_t seenBoxes[1] = {1};
    const Umbra::IndexList visibleBoxes{seenBoxes, 1, 1};
    const float towardsTheLight[3] = {0, 1, 0};
    Umbra::CasterContext* context = Umbra::OcclusionCasterContextCreate(
        contextBlock.data(), contextBlock.size(), data, camera, towardsTheLight, boxes, 2, visibleBoxes);
    ASSERT_NE(context, nullptr);
    int32_t staticOut[3], dynamicOut[2];
    Umbra::IndexList statics{staticOut, 3, 0}, dynamics{dynamicOut, 2, 0};
    Umbra::OcclusionQueryStaticShadowCasters(query, context, statics, 0, 1);
    EXPECT_EQ(std::vector<int32_t>(staticOut, staticOut + statics.size), std::vector<int32_t>({0, 1}));
    Umbra::OcclusionQueryDynamicShadowCasters(query, context, dynamics, boxes, 2);
    EXPECT_EQ(std::vector<int32_t>(dynamicOut, dynamicOut + dynamics.size), std::vector<int32_t>({0, 1}));
    // Light from the side: object 1's shadow now travels away from the
    // ground (towards -x), object 2's... also away; neither reaches it.
    const float fromTheSide[3] = {1, 0, 0};
    context = Umbra::OcclusionCasterContextCreate(contextBlock.data(), contextBlock.size(), data, camera,
                                                  fromTheSide, boxes, 2, visibleBoxes);
    Umbra::OcclusionQueryStaticShadowCasters(query, context, statics, 0, 1);
    EXPECT_EQ(std::vector<int32_t>(staticOut, staticOut + statics.size), std::vector<int32_t>({0}));
    Umbra::OcclusionFreeData(data);
}

TEST_F(OcclusionTests, SceneSettingsCarryTheDataThroughSerialization)
{
    SceneSettings* settings = MakeSettings(WallData());
    ASSERT_NE(settings->GetOcclusionData(), nullptr);
    settings->GetObjects().resize(2);
    settings->GetObjects()[1].SetInstanceID(1234);
    StreamBytes stream = WriteObjectToBytes(*settings);
    auto* copy = Object::Produce<SceneSettings>(kMemBaseObjectId);
    bool failed = false;
    ReadObjectFromBytes(*copy, stream, &failed);
    EXPECT_FALSE(failed);
    ASSERT_NE(copy->GetOcclusionData(), nullptr);
    EXPECT_EQ(Umbra::OcclusionObjectCount(copy->GetOcclusionData()), 3);
    ASSERT_EQ(copy->GetObjects().size(), 2u);
    EXPECT_EQ(copy->GetObjects()[1].GetInstanceID(), 1234);
    Object::Delete(copy);

    // Data of an older version is refused with the warning; damaged bytes
    // with an error; no bytes mean no data.
    std::vector<uint8_t> old = WallData();
    old[4] = 0;
    LogCapture log;
    settings->SetOcclusionBytes(old);
    EXPECT_EQ(settings->GetOcclusionData(), nullptr);
    EXPECT_TRUE(log.Contains("Loading deprecated Occlusion Culling is not supported.")) << log.Text();
    std::vector<uint8_t> cut = WallData();
    cut.resize(20);
    settings->SetOcclusionBytes(cut);
    EXPECT_EQ(settings->GetOcclusionData(), nullptr);
    EXPECT_TRUE(log.Contains("Occlusion culling data is damaged")) << log.Text();
    settings->SetOcclusionBytes({});
    EXPECT_EQ(settings->GetOcclusionData(), nullptr);
}

TEST_F(OcclusionTests, TheSceneTakesTheDataAsItsStaticPartAndCullsThroughIt)
{
    MakeSettings(WallData());
    RendererScene& scene = GetRendererScene();
    // Renderers of the data's objects 0 and 1 by user index, added to the
    // scene after two other renderers; object 2's user index (9) lies beyond
    // the table: a placeholder keeps its slot.
    std::vector<MeshRenderer*> renderers;
    for (int i = 0; i < 4; ++i)
    {
        Velmo::GameObject* go = MakeTestGameObject("r", true);
        renderers.push_back(
            static_cast<MeshRenderer*>(AddComponent(*go, MeshRenderer::kClassID, nullptr, nullptr)));
    }
    Renderer::UpdateQueuedRenderers();
    for (int i = 0; i < 4; ++i)
        ASSERT_GE(renderers[size_t(i)]->GetSceneHandle(), 0);
    for (int i : {2, 3})
    {
        m_Settings->GetObjects().emplace_back();
        m_Settings->GetObjects().back().SetInstanceID(renderers[size_t(i)]->GetInstanceID());
    }
    scene.InvalidateOcclusion();
    BeginSceneOcclusion();
    ASSERT_EQ(scene.GetStaticObjectCount(), 3);
    ASSERT_NE(scene.GetOcclusionQuery(), nullptr);
    EXPECT_EQ(scene.GetNodes()[2].renderer, nullptr);
    // The objects' renderers sit at their object indices, and know it.
    EXPECT_EQ(renderers[2]->GetSceneHandle(), 0);
    EXPECT_EQ(renderers[3]->GetSceneHandle(), 1);
    for (MeshRenderer* r : renderers)
        EXPECT_EQ(scene.GetNodes()[r->GetSceneHandle()].renderer, r);

    // Boxes as the data has them: object 0 behind the wall, object 1 beside
    // it; the dynamic renderers behind the wall and beside it.
    SceneNode* nodes = const_cast<SceneNode*>(scene.GetNodes());
    const AABB boxes[4] = {AABB(Vector3f(0.5f, -0.5f, 4), Vector3f(0.3f, 0.3f, 0.3f)),
                           AABB(Vector3f(9, 0, 9), Vector3f(0.3f, 0.3f, 0.3f)),
                           AABB(Vector3f(0, 0, 5), Vector3f(0.5f, 0.5f, 0.5f)),
                           AABB(Vector3f(20, 0, 5), Vector3f(0.5f, 0.5f, 0.5f))};
    for (int i = 0; i < 4; ++i)
        nodes[renderers[size_t(i)]->GetSceneHandle()].worldAABB = boxes[i];
    auto cull = [&](const Vector3f& eye, CameraCullingOutput& output)
    {
        CullingParameters& parameters = output.parameters;
        parameters.position = eye;
        parameters.worldToClip = WorldToClipLookingAlongZ(eye);
        parameters.cullingMask = ~0u;
        parameters.layerCullMode = 0;
        parameters.groups[kStaticSceneNodes] = {scene.GetStaticSceneNodes(), scene.GetStaticObjectCount()};
        parameters.groups[kDynamicSceneNodes] = {scene.GetDynamicSceneNodes(), scene.GetDynamicObjectCount()};
        parameters.output = &output;
        parameters.useOcclusionCulling = parameters.useOcclusionForShadows = true;
        CullSceneOcclusion(parameters, output);
    };
    {
        CameraCullingOutput output;
        cull(Vector3f(0, 0, -9), output);
        EXPECT_TRUE(output.hasOcclusion);
        EXPECT_EQ(output.visible[kStaticSceneNodes], std::vector<int32_t>({1}));
        EXPECT_EQ(output.visible[kDynamicSceneNodes].size(), 1u);
        EXPECT_EQ(scene.GetDynamicSceneNodes()[output.visible[kDynamicSceneNodes][0]].renderer, renderers[1]);
    }
    {
        // A camera outside the baked region gets frustum culling, and no
        // occlusion for its shadow casters.
        CameraCullingOutput output;
        cull(Vector3f(0, 0, -50), output);
        EXPECT_FALSE(output.hasOcclusion);
        EXPECT_FALSE(output.parameters.useOcclusionForShadows);
        EXPECT_EQ(output.visible[kStaticSceneNodes].size() + output.visible[kDynamicSceneNodes].size(), 4u);
    }

    // A static renderer leaving the scene leaves a placeholder, never
    // reported visible; forgetting the data makes every node dynamic again
    // and drops the placeholder.
    renderers[3]->GetGameObject().SetActive(false);
    Renderer::UpdateQueuedRenderers();
    EXPECT_EQ(scene.GetStaticObjectCount(), 3);
    EXPECT_EQ(scene.GetNodes()[1].renderer, nullptr);
    {
        CameraCullingOutput output;
        cull(Vector3f(0, 0, -9), output);
        EXPECT_TRUE(output.visible[kStaticSceneNodes].empty());
    }
    const int before = scene.GetNodeCount();
    scene.InvalidateOcclusion();
    EXPECT_EQ(scene.GetStaticObjectCount(), 0);
    EXPECT_EQ(scene.GetNodeCount(), before - 2);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(scene.GetNodes()[renderers[size_t(i)]->GetSceneHandle()].renderer, renderers[size_t(i)]);
    scene.ClearNeedsOcclusionInit();
}

TEST_F(OcclusionTests, PendingRemovalAndSphericalDistanceZero)
{
    Velmo::GameObject* go = MakeTestGameObject("r", true);
    auto* renderer = static_cast<MeshRenderer*>(AddComponent(*go, MeshRenderer::kClassID, nullptr, nullptr));
    SceneNode node;
    node.renderer = renderer;
    node.layer = 3;
    node.worldAABB = AABB(Vector3f(0, 0, 5000), Vector3f(1, 1, 1));
    CullingParameters parameters;
    parameters.cullingMask = ~0u;
    parameters.layerCullMode = kLayerCullSpherical;
    parameters.layerCullDistances[3] = 0;
    EXPECT_TRUE(IsNodeVisible(node, parameters));
    parameters.layerCullDistances[3] = 10;
    EXPECT_FALSE(IsNodeVisible(node, parameters));
    parameters.layerCullDistances[3] = 0;
    node.pendingRemoval = true;
    EXPECT_FALSE(IsNodeVisible(node, parameters));
}
} // namespace
