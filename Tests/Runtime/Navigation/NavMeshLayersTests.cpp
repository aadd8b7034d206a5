// The project's navigation layers: defaults, the stored form with its field
// names and edit marks, and the bounds of the cost query.
#include "Runtime/Navigation/NavMeshLayers.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuilder.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectStreamHelpers.h"

#include <gtest/gtest.h>

namespace
{
void PreRegisterLayers()
{
    PreRegisterEngineClass_NavMeshLayers();
}

// Starts the engine classes with the layers class pre-registered through the callback, and takes
// everything down again after each test so that no class or object carries over.
struct LayersScene : testing::Test
{
    void SetUp() override { StartEngineClasses(&PreRegisterLayers, true); }
    void TearDown() override
    {
        UnloadAllObjects();
        DestroyMessageRegistry();
        Object::CleanupAllClasses();
        CleanupRenamedFields();
    }
};

// Looks at direct children only and returns the first match, or null. The pointer leads into the
// tree, so it holds only while the tree lives unchanged.
const TypeTree* Child(const TypeTree& t, const std::string& name)
{
    for (const TypeTree& c : t.m_Children)
        if (c.m_Name == name)
            return &c;
    return nullptr;
}

TEST_F(LayersScene, DefaultsStoredFormAndBounds)
{
    NavMeshLayers* layers = Object::Produce<NavMeshLayers>(kMemNavigation);
    // Reset fills in the default layers that the checks below read.
    layers->Reset();
    EXPECT_EQ(layers->GetLayer(0).name, "Default");
    EXPECT_EQ(layers->GetLayer(1).name, "Not Walkable");
    EXPECT_EQ(layers->GetLayer(2).name, "Jump");
    EXPECT_EQ(layers->GetLayerCost(2), 2.0f);
    EXPECT_EQ(layers->GetLayer(3).editType, 3);

    TypeTree tree;
    BuildObjectTypeTree(*layers, tree);
    // The stored names count built-in and user layers separately. The three built-in layers are 0
    // to 2, so "User Layer 0" is layer 3 and "User Layer 28" is layer 31, the last; a "User Layer
    // 29" would be a 33rd.
    const TypeTree* builtIn2 = Child(tree, "Built-in Layer 2");
    const TypeTree* user0 = Child(tree, "User Layer 0");
    const TypeTree* user28 = Child(tree, "User Layer 28");
    ASSERT_NE(builtIn2, nullptr);
    ASSERT_NE(user0, nullptr);
    ASSERT_NE(user28, nullptr);
    EXPECT_EQ(Child(tree, "User Layer 29"), nullptr);
    EXPECT_EQ(builtIn2->m_Type, "NavMeshLayerData");
    // "Jump" (editType 2): the name is locked, the cost is not.
    EXPECT_EQ(Child(*builtIn2, "name")->m_MetaFlag & 16, 16u);
    EXPECT_EQ(Child(*builtIn2, "cost")->m_MetaFlag & 16, 0u);
    // Mask 17 is 16 + 1, and both bits must be set: the edit type is locked like the name, and
    // carries one more mark.
    EXPECT_EQ(Child(*builtIn2, "editType")->m_MetaFlag & 17, 17u);
    EXPECT_EQ(Child(*user0, "name")->m_MetaFlag & 16, 0u);

    // Changes a layer in the middle and the very last one, so the round trip below would show a
    // lost value or a loop that stops one short.
    layers->GetLayer(5).name = "Mud";
    layers->GetLayer(5).cost = 3.5f;
    layers->GetLayer(31).name = "Last";
    NavMeshLayers* copy = Object::Produce<NavMeshLayers>(kMemNavigation);
    ReadObjectFromBytes(*copy, WriteObjectToBytes(*layers));
    for (int i = 0; i < NavMeshLayers::kLayerCount; ++i)
    {
        EXPECT_EQ(copy->GetLayer(i).name, layers->GetLayer(i).name) << i;
        EXPECT_EQ(copy->GetLayer(i).cost, layers->GetLayer(i).cost) << i;
        EXPECT_EQ(copy->GetLayer(i).editType, layers->GetLayer(i).editType) << i;
    }

    // Capturing starts only now, so the message looked for below can't come from the earlier
    // steps.
    LogCapture log;
    // unsigned(-1) wraps to 4294967295, and 32 is the first index past the end. Both give cost 0
    // and an error in the log instead of a read outside the table.
    EXPECT_EQ(layers->GetLayerCost(unsigned(-1)), 0.0f);
    EXPECT_EQ(layers->GetLayerCost(32), 0.0f);
    EXPECT_TRUE(log.Contains("Index out of bounds"));
}
} // namespace
