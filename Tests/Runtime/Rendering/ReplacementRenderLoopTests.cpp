// The replacement-shader loop without a device: which material slots it
// draws with which subshader of the replacement shader (by the "RenderType"
// value of the slot's own shader), and its draw order.
#include "Runtime/Core/MainThread.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Rendering/CullingOutput.h"
#include "Runtime/Rendering/ReplacementRenderLoop.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/EngineClassesForTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A renderer of the loop's interface only: its slots' materials and sorting.
class SlotsRenderer : public BaseRenderer
{
public:
    // The sorting value goes straight into the base class's m_SortKey, while the distance order is
    // served through the virtual getter below.
    SlotsRenderer(std::vector<int32_t> materials, uint32_t sorting, int16_t distanceOrder)
        : BaseRenderer(kRendererMesh), m_Materials(std::move(materials)), m_DistanceOrder(distanceOrder)
    {
        m_SortKey = sorting;
    }
    void Render(int, const VertexChannelBindings&) override {}
    void UpdateTransformInfo() override {}
    void RendererBecameVisible() override {}
    void RendererBecameInvisible() override {}
    int GetLayerForScene() const override { return 0; }
    int GetMaterialCountForScene() const override { return int(m_Materials.size()); }
    // The index is not checked, so it has to stay below GetMaterialCountForScene().
    int32_t GetMaterialForScene(int index) const override { return m_Materials[size_t(index)]; }
    // Slot and subset share one number here: slot 2 draws subset 2.
    int GetSubsetIndexForScene(int index) const override { return index; }
    int16_t GetDistanceSortingOrder() const override { return m_DistanceOrder; }

private:
    std::vector<int32_t> m_Materials;
    int16_t m_DistanceOrder;
};

class ReplacementLoopTest : public testing::Test
{
protected:
    // The order matters: the thread is marked and the engine classes and shader system are started
    // before the first Shader or Material is made. Each material keeps its own shader, whose tag
    // is what the loop looks up.
    void SetUp() override
    {
        SetCurrentThreadAsMainThread();
        StartAllEngineClasses();
        InitializeShaderSystem();
        // The position of a subshader in this text is its index, so "Opaque" is 0 and "Cutout" is
        // 1. Swapping the two breaks the indices the tests expect.
        m_Replacement = MakeShader(R"(Shader "Test/Replacement" {
  SubShader { Tags { "RenderType" = "Opaque" } Pass { Color (1, 0, 0, 1) } }
  SubShader { Tags { "RenderType" = "Cutout" } Pass { Color (0, 1, 0, 1) } } })");
        m_Opaque = Material::CreateWithShader(
            MakeShader(R"(Shader "Test/O" { SubShader { Tags { "RenderType" = "Opaque" } Pass { } } })"), 0);
        m_Cutout = Material::CreateWithShader(
            MakeShader(R"(Shader "Test/C" { SubShader { Tags { "RenderType" = "Cutout" } Pass { } } })"), 0);
        m_Glass = Material::CreateWithShader(
            MakeShader(R"(Shader "Test/G" { SubShader { Tags { "RenderType" = "Glass" } Pass { } } })"), 0);
        // No RenderType tag at all, unlike m_Glass, which has the tag with a value the replacement
        // does not offer. Both get left out, but for different reasons.
        m_Untagged =
            Material::CreateWithShader(MakeShader(R"(Shader "Test/U" { SubShader { Pass { } } })"), 0);
    }
    void TearDown() override
    {
        CleanupEngine();
        ShutdownShaderSystem();
    }
    static Shader* MakeShader(const char* text)
    {
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and do
        // not compile in a function that returns a pointer. A script that fails to parse is
        // printed and the test runs on.
        Shader* shader = Object::Produce<Shader>(kMemBaseObjectId);
        EXPECT_TRUE(shader->SetScript(text)) << text;
        return shader;
    }
    // A node at depth z in front of the registry's (identity) view.
    VisibleNode Node(SlotsRenderer& renderer, float z)
    {
        // Depth enters through the box alone, since the matrix stays identity: z = -5 gives a box
        // from -6 to -4. The node holds the renderer's address, so the renderer must outlive it.
        VisibleNode node;
        node.worldMatrix.SetIdentity();
        node.worldAABB = AABB(Vector3f(0, 0, z), Vector3f(1, 1, 1));
        node.localAABB = node.worldAABB;
        node.invScale = 1;
        node.transformType = 0;
        node.renderer = &renderer;
        node.lodFade = 1;
        node.sceneHandle = -1;
        return node;
    }
    Shader* m_Replacement = nullptr;
    Material *m_Opaque = nullptr, *m_Cutout = nullptr, *m_Glass = nullptr, *m_Untagged = nullptr;
};

TEST_F(ReplacementLoopTest, SlotsGoToTheSubshaderOfTheirTagValueOrAreLeftOut)
{
    SlotsRenderer renderer({m_Opaque->GetInstanceID(), m_Cutout->GetInstanceID(), m_Glass->GetInstanceID(),
                            m_Untagged->GetInstanceID()},
                           0, 0);
    const std::vector<VisibleNode> nodes = {Node(renderer, -5)};
    std::vector<ReplacementRenderObject> objects;
    CollectReplacementNodes(nodes, m_Replacement, "RenderType", objects);
    // ASSERT, since the lines below index objects[0] and objects[1]. One node with four slots
    // yields an object per matching slot.
    ASSERT_EQ(objects.size(), 2u) << "no subshader for Glass, no tag at all for the last";
    EXPECT_EQ(objects[0].material, m_Opaque);
    EXPECT_EQ(objects[0].subshaderIndex, 0);
    EXPECT_EQ(objects[1].material, m_Cutout);
    EXPECT_EQ(objects[1].subshaderIndex, 1);
    EXPECT_EQ(objects[1].materialIndex, 1);

    // Without a tag every slot draws with subshader 0.
    objects.clear();
    CollectReplacementNodes(nodes, m_Replacement, "", objects);
    ASSERT_EQ(objects.size(), 4u);
    for (const ReplacementRenderObject& object : objects)
        EXPECT_EQ(object.subshaderIndex, 0);
}

TEST_F(ReplacementLoopTest, OrderIsLayerThenOrderThenSubshaderThenNearestFirst)
{
    // Packs the layer into the low 16 bits and the order into the high 16. The casts through
    // uint16_t keep a negative layer from spilling into the order: sorting(-1, 0) is 0x0000FFFF.
    // Compared as a plain int that is 65535 and would come after sorting(1, 0), which is 1, so the
    // sort has to read each half as a signed 16-bit number, layer first.
    auto sorting = [](int16_t layer, int16_t order)
    { return int32_t(uint16_t(layer) | (uint32_t(uint16_t(order)) << 16)); };
    struct Case
    {
        const char* name;
        int32_t sorting;
        int32_t subshader;
        float depth;
        int32_t distanceOrder;
    };
    // Rows differ so that each key is decided somewhere: depth -1 with subshader 1 comes after
    // depth -20 with subshader 0, and at equal depth -20 the distance order 5 comes before 0.
    // Depth outranks distance order, as the row at -2 with order 0 still precedes the one with
    // order 5.
    const Case cases[] = {
        {"far, default layer", sorting(0, 0), 0, -20, 0},
        {"near, default layer", sorting(0, 0), 0, -2, 0},
        {"near, second subshader", sorting(0, 0), 1, -1, 0},
        {"back layer, far", sorting(-1, 0), 0, -50, 0},
        {"front layer, nearest", sorting(1, 0), 0, -0.5f, 0},
        {"default layer, order 2", sorting(0, 2), 0, -1, 0},
        {"equal, distance order 5", sorting(0, 0), 0, -20, 5},
    };
    std::vector<ReplacementRenderObject> objects;
    for (const Case& c : cases)
        objects.push_back({c.depth, c.subshader, nullptr, nullptr, nullptr, 0, c.sorting, c.distanceOrder});
    SortReplacementObjects(objects);
    // Sorted objects carry no name, so it is found again by comparing all four keys. Two rows with
    // the same keys would each match both objects and add extra names, so new rows need a distinct
    // combination. Comparing depths exactly is fine, as they are copied and never computed.
    std::vector<std::string> order;
    for (const ReplacementRenderObject& object : objects)
        for (const Case& c : cases)
            if (c.sorting == object.sorting && c.subshader == object.subshaderIndex &&
                c.depth == object.depthKey && c.distanceOrder == object.distanceSortingOrder)
                order.push_back(c.name);
    EXPECT_EQ(order,
              (std::vector<std::string>{"back layer, far", "near, default layer", "equal, distance order 5",
                                        "far, default layer", "near, second subshader",
                                        "default layer, order 2", "front layer, nearest"}));
}
} // namespace
