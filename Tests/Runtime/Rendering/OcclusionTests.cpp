// Occlusion culling: the kit stand-in's data (written, read back, damaged
// data refused), its visibility answers, scene settings carrying the data
// through serialization, and the culling step that drops hidden nodes.
#include "Platform/Umbra/Umbra.h"
#include "Runtime/Core/MainThread.h"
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

TEST_F(OcclusionTests, ObjectsBehindAnOccluderAreHidden)
{
    const std::vector<uint8_t> bytes = WallData();
    Umbra::OcclusionData* data = Umbra::OcclusionLoadData(bytes.data(), bytes.size());
    ASSERT_NE(data, nullptr);
    std::vector<int32_t> visible;
    const float front[3] = {0, 0, -1};
    EXPECT_EQ(Umbra::OcclusionQueryPortalVisibility(data, front, visible), 0);
    EXPECT_EQ(visible, std::vector<int32_t>({1}));
    // From beside the wall everything shows.
    const float side[3] = {3, 0, 4};
    EXPECT_EQ(Umbra::OcclusionQueryPortalVisibility(data, side, visible), 0);
    EXPECT_EQ(visible, std::vector<int32_t>({0, 1, 2}));
    // Outside the baked region the data cannot cull.
    const float far[3] = {0, 0, -50};
    EXPECT_EQ(Umbra::OcclusionQueryPortalVisibility(data, far, visible), Umbra::kQueryCannotCull);
    // A box partly beside the wall can be seen past its edge.
    EXPECT_TRUE(Umbra::OcclusionBufferIsBoxVisible(data, front, MakeBox(9, 0, 5, 2)));
    EXPECT_FALSE(Umbra::OcclusionBufferIsBoxVisible(data, front, MakeBox(-0.5f, 0.5f, 3, 0.3f)));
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

TEST_F(OcclusionTests, CullingDropsHiddenNodesUnlessTheCameraCannotBeServed)
{
    MakeSettings(WallData());
    // Renderers of the data's objects 0 and 1 by user index; object 2's user
    // index (9) lies beyond the table and is dropped.
    std::vector<MeshRenderer*> renderers;
    for (int i = 0; i < 2; ++i)
    {
        Velmo::GameObject* go = MakeTestGameObject("r", true);
        renderers.push_back(
            static_cast<MeshRenderer*>(AddComponent(*go, MeshRenderer::kClassID, nullptr, nullptr)));
        m_Settings->GetObjects().emplace_back();
        m_Settings->GetObjects().back().SetInstanceID(renderers.back()->GetInstanceID());
    }
    std::vector<SceneNode> nodes(4);
    nodes[0].renderer = renderers[0]; // object 0, behind the wall
    nodes[0].worldAABB = AABB(Vector3f(0, 0, 5), Vector3f(0.5f, 0.5f, 0.5f));
    nodes[1].renderer = renderers[1]; // object 1, beside it
    nodes[1].worldAABB = AABB(Vector3f(20, 0, 5), Vector3f(0.5f, 0.5f, 0.5f));
    nodes[2].worldAABB = AABB(Vector3f(0.5f, -0.5f, 4), Vector3f(0.3f, 0.3f, 0.3f)); // a moving box behind
    nodes[3].worldAABB = AABB(Vector3f(20, 0, 4), Vector3f(0.3f, 0.3f, 0.3f));       // and one beside
    CullingParameters parameters;
    parameters.groups[kDynamicSceneNodes].nodes = nodes.data();
    parameters.groups[kDynamicSceneNodes].count = int(nodes.size());
    CameraCullingOutput output;
    parameters.position = Vector3f(0, 0, -1);
    output.visible[kDynamicSceneNodes] = {0, 1, 2, 3};
    EXPECT_TRUE(ApplyOcclusionCulling(parameters, output));
    EXPECT_EQ(output.visible[kDynamicSceneNodes], std::vector<int32_t>({1, 3}));

    // A camera outside the baked region keeps its frustum results.
    parameters.position = Vector3f(0, 0, -50);
    output.visible[kDynamicSceneNodes] = {0, 1, 2, 3};
    EXPECT_FALSE(ApplyOcclusionCulling(parameters, output));
    EXPECT_EQ(output.visible[kDynamicSceneNodes].size(), 4u);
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
