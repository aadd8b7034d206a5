// Trees without a drawing device: the tree database's validation, adds,
// removals and prototype records, the partition and its billboard meshes,
// the imposter's atlas layout and camera factors, and the renderer's
// distance classes (render textures reported supported on the recording
// device, so that billboards are in play).
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexBuffers.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TreeBatchNode.h"
#include "Runtime/Terrain/TreeRenderer.h"
#include "Tests/Runtime/Terrain/TerrainTestData.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingGfxDevice.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace
{
// The base fixture brings the engine classes up and down around every test and supplies builders
// for prefabs, materials, terrain data and trees. The partition, renderer and renderer-set
// fixtures below derive from it, so its SetUp has to run before theirs and its TearDown after
// theirs.
struct TreeTest : testing::Test
{
    void SetUp() override
    {
        // The capabilities are a process-wide global that UseRecordingDevice and one of the
        // renderer tests change. They are copied before anything touches them and put back in
        // TearDown, so a changed flag does not leak into the next test.
        savedCaps = gGraphicsCaps;
        StartAllEngineClasses();
        // The tree shader's billboard dependency is found through the mapper.
        mapper = Object::Produce<ScriptMapper>(kMemBaseObjectId);
        SetManagerInSlot(kScriptMapperSlot, mapper);
        // The material is made only for the shader it brings along. Registering that shader under
        // the exact name used in TreeMaterial's Dependency line is what lets a prototype rebuild
        // find it.
        Material* billboard =
            Material::CreateWithString("Shader \"Test/Tree Billboard\" { SubShader { Pass { } } }", 0);
        mapper->AddShader(billboard->GetShader(), "Test/Tree Billboard");
    }
    void TearDown() override
    {
        // The slot is emptied before the mapper is deleted so that it never holds a dangling
        // pointer. The device is detached only after CleanupEngine, which therefore still has it
        // in place, and before the device member itself is destroyed, since members outlive
        // TearDown.
        SetManagerInSlot(kScriptMapperSlot, nullptr);
        Object::Delete(mapper);
        CleanupEngine();
        SetGfxDevice(nullptr);
        gGraphicsCaps = savedCaps;
    }
    GfxCapabilities savedCaps;
    ScriptMapper* mapper = nullptr;
    // A recording device that reports render textures: billboards in play.
    void UseRecordingDevice()
    {
        // The device is made on the first call and reused afterwards. The fixture owns it, while
        // the engine is only given the raw pointer.
        if (!device)
            device = std::make_unique<RecordingGfxDevice>();
        SetGfxDevice(device.get());
        gGraphicsCaps.hasRenderToTexture = true;
    }
    std::unique_ptr<RecordingGfxDevice> device;

    // A prefab whose mesh has the given bounds and one material of the shader.
    Velmo::GameObject* MakePrefab(const char* name, const AABB& bounds, Material* material, int subMeshes = 1)
    {
        // Builds the smallest object a prototype can be read from: a mesh with no vertices but
        // with stated bounds, a filter that shares it, and a renderer. The bounds are set by hand
        // because the tests measure sizes from them and not from geometry.
        Velmo::GameObject* go = MakeTestGameObject(name, false);
        Mesh* mesh = Object::Produce<Mesh>(kMemBaseObject);
        mesh->Reset();
        mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
        mesh->SetSubMeshCount(subMeshes, false);
        mesh->SetBounds(bounds);
        auto* filter = static_cast<MeshFilter*>(AddComponent(*go, MeshFilter::kClassID, nullptr, nullptr));
        filter->SetSharedMesh(mesh);
        auto* renderer =
            static_cast<MeshRenderer*>(AddComponent(*go, MeshRenderer::kClassID, nullptr, nullptr));
        // There is one material slot whatever the number of sub-meshes; a test that needs more
        // sets the count again. A null material is stored as instance ID 0, which is how the
        // missing-material case is produced.
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(0, material != nullptr ? material->GetInstanceID() : 0);
        return go;
    }

    // A tree shader with a billboard shader, _Color and _Cutoff, or a plain
    // one without any of them.
    static Material* TreeMaterial(bool withBillboard)
    {
        // The billboard variant names its partner shader as a dependency and has both properties a
        // record reads. The plain one has none of the three, so it drives the fallback values.
        if (withBillboard)
            return Material::CreateWithString(
                "Shader \"Test/Tree\" { Properties { _Color (\"Tint\", Color) = (1, 1, 1, 1) "
                "_Cutoff (\"Cut\", Float) = 0.5 } SubShader { Pass { } } "
                "Dependency \"BillboardShader\" = \"Test/Tree Billboard\" }",
                0);
        return Material::CreateWithString("Shader \"Test/Plain Tree\" { SubShader { Pass { } } }", 0);
    }

    // Flat data (height 1000 of 32766 samples, scale y 32.766 -> 1 unit).
    TerrainData* MakeForest(const Vector3f& scale = Vector3f(1, 32.766f, 1))
    {
        // Level 2 goes with 65 x 65 samples, so a scale of 1 gives a terrain 64 units wide and a
        // scale of 2 one of 128.
        return MakeTerrainData(
            2, [](int, int) { return int16_t(1000); }, scale);
    }

    void AddPrototype(TerrainData& data, Velmo::GameObject* prefab)
    {
        TreePrototype prototype;
        prototype.prefab = PPtr<Velmo::GameObject>(prefab);
        // This only appends the prototype. The measured record with its materials appears when the
        // caller runs RebuildPrototypes, and until then the two lists do not match.
        data.GetTreeDatabase().GetPrototypes().push_back(prototype);
    }

    static void AddTree(TreeDatabase& trees, float x, float z, int index = 0, float scale = 1)
    {
        // Pushes straight into the instance list, past AddInstance and its checks. That lets tests
        // plant bad indices and leaves y at 0 instead of on the ground. x and z are fractions of
        // the terrain, so 0.5 on a 64-unit terrain is 32 units in.
        TreeInstance tree;
        tree.position = TerrainVector3(x, 0, z);
        tree.widthScale = tree.heightScale = scale;
        tree.index = index;
        tree.color.r = tree.color.g = tree.color.b = tree.color.a = 255;
        tree.lightmapColor = tree.color;
        trees.GetInstances().push_back(tree);
    }
};

// ---- database ----

TEST_F(TreeTest, StoredTreesWithBadPrototypeIndicesAreRemovedWithOneErrorPerIndex)
{
    TerrainData* data = MakeForest();
    TreeDatabase& trees = data->GetTreeDatabase();
    // Two default prototypes make 0 and 1 the valid indices; the validation tested here looks at
    // the index and needs no prefab.
    trees.GetPrototypes().resize(2);
    for (int index : {5, -1, 5})
        AddTree(trees, 0.5f, 0.5f, index);
    TreeInstance kept;
    // x lies above 1 and y below 0, so the check must pull them back to 1 and 0, while z is in
    // range and must come through unchanged.
    kept.position = TerrainVector3(1.5f, -0.2f, 0.3f);
    kept.index = 1;
    trees.GetInstances().push_back(kept);
    LogCapture log;
    data->CheckConsistency();
    // Three trees are bad but only two indices are, so 5 is reported once. The messages come in
    // ascending order of index, not in the order 5, -1 of the list.
    ASSERT_EQ(log.Entries().size(), 2u) << log.Text();
    // A text that is not found gives npos, the largest value, so the comparison also fails when
    // the message for -1 is absent.
    EXPECT_TRUE(log.Text().find("Tree removed: invalid prototype index -1") <
                log.Text().find("Tree removed: invalid prototype index 5"))
        << log.Text();
    ASSERT_EQ(trees.GetInstances().size(), 1u);
    const Vector3f p = trees.GetInstances()[0].position;
    EXPECT_EQ(p.x, 1.0f);
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_FLOAT_EQ(p.z, 0.3f);
}

TEST_F(TreeTest, AddsStandOnTheGroundAndRemovalsMatchKindAndRadius)
{
    // The ground rises by 100 samples a column, so a height taken from the wrong column or along
    // the wrong axis gives a different number.
    TerrainData* data = MakeTerrainData(
        2, [](int x, int) { return int16_t(x * 100); }, Vector3f(1, 32.766f, 1));
    TreeDatabase& trees = data->GetTreeDatabase();
    trees.GetPrototypes().resize(2);
    {
        TreeInstance bad;
        // With two prototypes, 2 is the first index out of range. The add must return false, log
        // and leave the list empty.
        bad.index = 2;
        LogCapture log;
        EXPECT_FALSE(trees.AddInstance(bad));
        EXPECT_EQ(log.Text().find("Cannot add tree instance: invalid prototype index 2") != std::string::npos,
                  true)
            << log.Text();
        EXPECT_TRUE(trees.GetInstances().empty());
    }
    TreeInstance tree;
    tree.index = 1;
    // The y of 0.9 is a decoy: the add replaces it with the ground height. At x 0.5 that is 3.2 /
    // 32.766, about 0.098, because y is stored as a fraction of the terrain's height.
    tree.position = TerrainVector3(0.5f, 0.9f, 0.25f);
    ASSERT_TRUE(trees.AddInstance(tree));
    // Column 32 of 64 holds sample 3200: 3.2 units of a 32.766-unit height.
    const float expected = data->GetHeightmap().GetInterpolatedHeight(0.5f, 0.25f) / 32.766f;
    EXPECT_NEAR(trees.GetInstances()[0].position.y, expected, 1e-6f);
    EXPECT_NEAR(expected, 3.2f / 32.766f, 1e-4f);

    AddTree(trees, 0.5f, 0.5f, 0);
    AddTree(trees, 0.5001f, 0.5f, 0);
    // A radius of 10 covers all three trees, so only the kind limits the removal, and of them just
    // the tree put in by AddInstance has index 1. The return value is the number removed.
    EXPECT_EQ(trees.RemoveInstances(Vector2f(0.5f, 0.5f), 10.0f, 1), 1) << "only the kind asked for";
    // A kind of -1 matches every prototype. The distance test includes its limit, so radius 0
    // takes the tree at distance 0 and leaves the one 0.0001 further along x.
    EXPECT_EQ(trees.RemoveInstances(Vector2f(0.5f, 0.5f), 0.0f, -1), 1) << "radius 0: exactly on the spot";
    ASSERT_EQ(trees.GetInstances().size(), 1u);
    EXPECT_EQ(trees.GetInstances()[0].position.x, 0.5001f);
    EXPECT_EQ(trees.RemoveInstances(Vector2f(0, 0), 0.1f, -1), 0);
}

TEST_F(TreeTest, PrototypeRecordsTakeTheirSizesAndMaterialFiguresFromThePrefab)
{
    TerrainData* data = MakeForest();
    Material* cut = TreeMaterial(true);
    // The figures differ from the shader's defaults of 0.5 and white, so the assertions can tell
    // whether the record read the material or the defaults.
    cut->SetFloat(FastPropertyName::FromString("_Cutoff"), 0.25f);
    cut->SetColor(FastPropertyName::FromString("_Color"), ColorRGBAf(0.5f, 0.25f, 1, 1));
    Material* plain = TreeMaterial(false);
    AddPrototype(*data, MakePrefab("Oak", AABB(Vector3f(0, 5, 0), Vector3f(2, 5, 3)), cut));
    AddPrototype(*data, MakePrefab("Bush", AABB(Vector3f(0, 1, 0), Vector3f(1, 1, 1)), plain));
    LogCapture log;
    data->GetTreeDatabase().RebuildPrototypes();
    const auto& records = data->GetTreeDatabase().GetPrototypeRecords();
    ASSERT_EQ(records.size(), 2u);
    const TreeDatabase::Prototype& oak = records[0];
    // The bounds have centre y 5 and half sizes 2, 5 and 3. Height is 2 x 5 = 10, top is 5 + 5 =
    // 10, and width is 1.9 times the larger horizontal reach, 1.9 x 3 = 5.7, which gives 5.7 / 10
    // = 0.57 for the ratio.
    EXPECT_FLOAT_EQ(oak.height, 10);
    EXPECT_FLOAT_EQ(oak.top, 10);
    EXPECT_FLOAT_EQ(oak.width, 5.7f);
    EXPECT_FLOAT_EQ(oak.widthOverHeight, 0.57f);
    ASSERT_EQ(oak.halfOverCutoff.size(), 1u);
    // The stored factor is 0.5 divided by the cutoff, here 0.5 / 0.25 = 2.
    EXPECT_FLOAT_EQ(oak.halfOverCutoff[0], 2);
    EXPECT_FLOAT_EQ(oak.materialColors[0].g, 0.25f);
    ASSERT_NE(oak.billboardMaterials[0], nullptr);
    // The billboard copy uses the dependency's shader, looked up by name, while the mesh copy
    // keeps the shader of the prefab's material.
    EXPECT_EQ(oak.billboardMaterials[0]->GetShader(), FindShaderByName("Test/Tree Billboard"));
    EXPECT_EQ(oak.meshMaterials[0]->GetShader(), cut->GetShader());

    const TreeDatabase::Prototype& bush = records[1];
    // A shader without _Cutoff gets the factor 1, and one without _Color gets white, so later
    // maths needs no special case for them.
    EXPECT_FLOAT_EQ(bush.halfOverCutoff[0], 1);
    EXPECT_EQ(bush.materialColors[0].r, 1);
    EXPECT_EQ(bush.materialColors[0].a, 1);
    // A shader without a billboard dependency still yields a billboard material; the prototype is
    // kept and an error names the tree.
    ASSERT_NE(bush.billboardMaterials[0], nullptr);
    EXPECT_EQ(bush.billboardMaterials[0]->GetShader(), plain->GetShader()) << "keeps the source shader";
    EXPECT_TRUE(log.Contains("The tree Bush must use the Nature/Soft Occlusion shader.")) << log.Text();

    // A second rebuild deletes the first copies.
    const InstanceID firstCopy = oak.meshMaterials[0]->GetInstanceID();
    data->GetTreeDatabase().RebuildPrototypes();
    // The copy is looked up by the ID taken before the rebuild, because its pointer is no longer
    // valid. The new record is fetched again through the database for the same reason: oak refers
    // into a list that the rebuild has refilled.
    EXPECT_EQ(PPtr<Material>::FromInstanceID(firstCopy).Dereference(), nullptr);
    EXPECT_NE(data->GetTreeDatabase().GetPrototypeRecords()[0].meshMaterials[0], nullptr);
}

TEST_F(TreeTest, PrototypeFailuresAreLoggedAndLeaveNoMaterials)
{
    // Each case makes its prefab through a callback that receives the fixture, since MakePrefab is
    // a member function and the object may only be created once the engine is running.
    struct Case
    {
        const char* what;
        std::function<Velmo::GameObject*(TreeTest&)> prefab;
        const char* message;
    };
    const Case cases[] = {
        {"missing prefab", [](TreeTest&) { return nullptr; },
         "A tree couldn't be loaded because the prefab is missing.\nPlease select any instance of the Test "
         "Terrain asset"},
        {"no mesh renderer", [](TreeTest&) { return MakeTestGameObject("Stump", false); },
         "The tree Stump couldn't be instanced because the prefab contains no valid mesh renderer"},
        {"missing material",
         [](TreeTest& t)
         { return t.MakePrefab("Pine", AABB(Vector3f(0, 1, 0), Vector3f(1, 1, 1)), nullptr); },
         "The tree Pine couldn't be instanced because one of the materials is missing"},
    };
    for (const Case& c : cases)
    {
        // Fresh data for every case keeps the prototype of an earlier case out of the record count
        // and the log.
        TerrainData* data = MakeForest();
        AddPrototype(*data, c.prefab(*this));
        LogCapture log;
        data->GetTreeDatabase().RebuildPrototypes();
        EXPECT_TRUE(log.Contains(c.message)) << c.what << ": " << log.Text();
        // A prototype that fails still gets a record, only with empty material lists. Records thus
        // stay in step with prototypes, and a tree's index means the same thing in both.
        ASSERT_EQ(data->GetTreeDatabase().GetPrototypeRecords().size(), 1u);
        EXPECT_TRUE(data->GetTreeDatabase().GetPrototypeRecords()[0].meshMaterials.empty()) << c.what;
        // The renderer can be built from such a database. It reports itself inert when no
        // prototype has materials, so callers need no check of their own beforehand.
        TreeRenderer renderer(data->GetTreeDatabase(), Vector3f(0, 0, 0), -1);
        EXPECT_TRUE(renderer.IsInert()) << c.what << ": no prototype has materials";
    }
}

// ---- partition ----

struct PartitionTest : TreeTest
{
    void SetUp() override
    {
        TreeTest::SetUp();
        data = MakeForest(Vector3f(1, 32.766f, 1));
        AddPrototype(*data,
                     MakePrefab("Oak", AABB(Vector3f(0, 5, 0), Vector3f(1, 5, 1)), TreeMaterial(true)));
        // The renderer and the billboard meshes read sizes and materials from the records, so the
        // rebuild has to come before any of them is used. This oak is 10 high and 1.9 x 1 = 1.9
        // wide.
        data->GetTreeDatabase().RebuildPrototypes();
    }
    static int CountLeaves(const TreeBatchNode& node)
    {
        // A node that is not a leaf has both children, so neither pointer needs a null check here.
        return node.IsLeaf() ? 1 : CountLeaves(*node.positive) + CountLeaves(*node.negative);
    }
    TerrainData* data = nullptr;
    // It has to agree with the 64-unit forest made in SetUp, because the partition functions take
    // the terrain size as an argument and scale the stored fractions by it.
    const Vector3f size = Vector3f(64, 32.766f, 64);
};

TEST_F(PartitionTest, LeavesSplitAlongTheWiderSpreadUnlessTheirTreesShareOneSpot)
{
    // The limit passed to Build is 500, so the counts sit on either side of it. The normal counts
    // only where a split is expected; in the one-leaf rows it is a filler. Equal spreads go to z.
    struct Case
    {
        const char* what;
        int count;
        float spanX, spanZ;
        int leaves;
        Vector3f normal;
    };
    const Case cases[] = {
        {"500 stay in one leaf", 500, 1, 1, 1, Vector3f(1, 0, 0)},
        {"501 wider in x split along x", 501, 1, 0.5f, 2, Vector3f(1, 0, 0)},
        {"501 wider in z split along z", 501, 0.5f, 1, 2, Vector3f(0, 0, 1)},
        {"501 on a square split along z", 501, 1, 1, 2, Vector3f(0, 0, 1)},
        {"600 on one spot stay together", 600, 0, 0, 1, Vector3f(1, 0, 0)},
    };
    for (const Case& c : cases)
    {
        TreeDatabase& trees = data->GetTreeDatabase();
        trees.GetInstances().clear();
        for (int i = 0; i < c.count; ++i)
            AddTree(trees, 0.5f * c.spanX * float(i % 23) / 22.0f, 0.5f * c.spanZ * float(i / 23) / 22.0f);
        // Make the spread exactly the stated span at its ends.
        trees.GetInstances()[0].position = TerrainVector3(0, 0, 0);
        // The grid alone would spoil the tie. With 501 trees the last row is 500 / 23 = 21, so z
        // would reach only 0.5 x 21 / 22, about 0.477, against 0.5 in x, and the square case would
        // split along x.
        trees.GetInstances().back().position = TerrainVector3(0.5f * c.spanX, 0, 0.5f * c.spanZ);
        TreeBatchNode* root = TreeBatchNode::Build(trees, Vector3f(0, 0, 0), size, 500);
        EXPECT_EQ(CountLeaves(*root), c.leaves) << c.what;
        if (c.leaves > 1)
        {
            EXPECT_EQ(root->splitNormal.x, c.normal.x) << c.what;
            EXPECT_EQ(root->splitNormal.z, c.normal.z) << c.what;
        }
        // Build hands the partition over to the caller, which has to delete the root.
        delete root;
    }
}

TEST_F(PartitionTest, ATreeOnTheSplitPlaneGoesNegativeAndInsertsFollowWorldPositions)
{
    TreeDatabase& trees = data->GetTreeDatabase();
    // There are 250 trees at x 0, 250 at x 1 and the last one halfway. All share one z, so only x
    // can be split, and the middle tree lands exactly on the plane: 1000 + 0.5 x 64 = 1032.
    for (int i = 0; i < 501; ++i)
        AddTree(trees, i < 250 ? 0.0f : (i < 500 ? 1.0f : 0.5f), 0.5f);
    // The offset is large and has a negative part, so a comparison that used terrain-local instead
    // of world positions would put trees on the wrong side.
    const Vector3f offset(1000, 0, -300);
    TreeBatchNode* root = TreeBatchNode::Build(trees, offset, size, 500);
    ASSERT_FALSE(root->IsLeaf());
    EXPECT_EQ(root->splitNormal.x, 1);
    // The plane passes through x = 1000 + 32; tree 500 stands on it.
    const auto& negative = root->negative->trees;
    EXPECT_NE(std::find(negative.begin(), negative.end(), 500), negative.end());
    // This is the 250 trees at the low end plus the one on the plane, which leaves 250 for the
    // positive side.
    EXPECT_EQ(negative.size(), 251u);
    // A tree at the positive end joins the positive leaf (world x 1064).
    AddTree(trees, 1.0f, 0.2f);
    // Insert is not told which tree to take. The caller first appends the instance to the
    // database, and the one at the end of the list, here index 501, is filed into the leaf its
    // position belongs to.
    EXPECT_TRUE(TreeBatchNode::Insert(*root, offset, size, 500));
    EXPECT_EQ(root->positive->trees.back(), 501);
    delete root;
}

TEST_F(PartitionTest, InsertsFillALeafUpToTwiceTheLimit)
{
    TreeDatabase& trees = data->GetTreeDatabase();
    // Trees on one spot have no spread to split, so Build leaves all 999 in a single leaf although
    // the limit is 500.
    for (int i = 0; i < 999; ++i)
        AddTree(trees, 0.5f, 0.5f);
    TreeBatchNode* root = TreeBatchNode::Build(trees, Vector3f(0, 0, 0), size, 500);
    AddTree(trees, 0.5f, 0.5f);
    EXPECT_TRUE(TreeBatchNode::Insert(*root, Vector3f(0, 0, 0), size, 500)) << "999 held";
    AddTree(trees, 0.5f, 0.5f);
    // The bound is 2 x 500 = 1000 trees. A leaf that already holds that many refuses the next one,
    // and the caller learns it from the false result.
    EXPECT_FALSE(TreeBatchNode::Insert(*root, Vector3f(0, 0, 0), size, 500)) << "1000 held";
    delete root;
}

TEST_F(PartitionTest, BatchQuadsSortBackToFrontByTheCameraOctant)
{
    TreeDatabase& trees = data->GetTreeDatabase();
    AddTree(trees, 0.2f, 0.9f); // z - x 0.7
    AddTree(trees, 0.9f, 0.1f); // -0.8
    AddTree(trees, 0.5f, 0.5f); // 0
    // The list holds indices into the instance list, while the sort returns places in this list.
    // Both run 0, 1, 2 here, so they look alike.
    std::vector<int32_t> list = {0, 1, 2};
    const AABB box(Vector3f(32, 0, 32), Vector3f(20, 5, 20));
    // The box covers 12 to 52 in x and z. The camera is inside that square, and its height of 100,
    // far above the box, does not count.
    EXPECT_EQ(TreeCameraOctant(Vector3f(32, 100, 32), box), 4);
    EXPECT_EQ(SortTreeQuads(trees, list, 0, 3, 4), (std::vector<uint32_t>{0, 1, 2})) << "inside: list order";
    EXPECT_EQ(TreeCameraOctant(Vector3f(0, 0, 60), box), 0);
    // The camera stands at low x and high z, so tree 1 at (0.9, 0.1) is the farthest and comes
    // first, and tree 0 at (0.2, 0.9) is the nearest and comes last. Blending needs that order.
    EXPECT_EQ(SortTreeQuads(trees, list, 0, 3, 0), (std::vector<uint32_t>{1, 2, 0})) << "ascending z - x";
    EXPECT_EQ(TreeCameraOctant(Vector3f(60, 0, 0), box), 8);
    // The low side is at 32 - 20 = 12. A camera right on it counts as outside the box, otherwise
    // the answer would be 4 as for the middle.
    EXPECT_EQ(TreeCameraOctant(Vector3f(32, 0, 12), box), 7) << "z exactly on the low side";
}

TEST_F(PartitionTest, BillboardQuadsSpanTheTreeAndWideTreesAreExtended)
{
    struct Case
    {
        float width, height, margin;
    };
    // Prototype width is 1.9 x the largest reach of the bounds.
    for (const Case& c : {Case{10, 20, 0}, Case{20, 10, 5}})
    {
        TerrainData* forest = MakeForest();
        // Dividing by 1.9 undoes the factor of the prototype record, so the record's width comes
        // out as the case's own width.
        const float r = c.width / 1.9f;
        AddPrototype(*forest,
                     MakePrefab("Tree", AABB(Vector3f(0, c.height / 2, 0), Vector3f(r, c.height / 2, r)),
                                TreeMaterial(true)));
        forest->GetTreeDatabase().RebuildPrototypes();
        TreeDatabase& trees = forest->GetTreeDatabase();
        // The tree has scale 2, which the assertions on the second UV set have to show, while
        // those on the first set stay unscaled.
        AddTree(trees, 0.5f, 0.5f, 0, 2);
        Mesh* mesh = CreateTreeBillboardMesh("tree billboard");
        const std::vector<Rectf> rects = {Rectf(0.25f, 0, 0.5f, 1)};
        FillTreeBillboardMesh(*mesh, trees, {0}, 0, 1, rects, Vector3f(0, 0, 0), size, true);
        ASSERT_EQ(mesh->GetVertexCount(), 4u);
        std::vector<Vector2f> uv0, uv1;
        mesh->GetUvs(0, uv0);
        mesh->GetUvs(1, uv1);
        // The margin is half of what the width exceeds the height by: (20 - 10) / 2 = 5 at both
        // ends. At scale 2 the wide tree's quad runs from 2 x -5 = -10 to 2 x 15 = 30, and the
        // tall one's, with no margin, from 0 to 40.
        EXPECT_NEAR(uv1[0].y, 2 * (0 - c.margin), 1e-4f) << c.width;
        EXPECT_NEAR(uv1[3].y, 2 * (c.height + c.margin), 1e-4f) << c.width;
        EXPECT_NEAR(uv1[1].x, c.width, 1e-4f) << "half width x scale 2";
        // This is the right edge of the atlas rectangle, 0.25 + 0.5.
        EXPECT_FLOAT_EQ(uv0[1].x, 0.75f);
        // The extended height equals the larger of the two sides, 20 in both cases, so the
        // billboard is never wider than it is high.
        EXPECT_NEAR(uv0[2].y, std::max(c.width, c.height), 1e-4f);
        EXPECT_EQ(mesh->GetTotalIndexCount(), 6);
    }
}

TEST_F(PartitionTest, NoBillboardMeshHoldsMoreThan16384Quads)
{
    TreeDatabase& trees = data->GetTreeDatabase();
    // All on one spot: the leaf is never split. The first tree is wide, so
    // the leaf's box reaches nearer the camera than its trees stand.
    for (int i = 0; i < 20000; ++i)
        AddTree(trees, 0.5f, 0.5f, 0, i == 0 ? 10.0f : 1.0f);
    Mesh* mesh = CreateTreeBillboardMesh("tree billboard");
    // The list names tree 0 twenty thousand times, so more quads are asked for than a mesh may
    // hold. The surplus is left out, and callers with longer lists have to fill several meshes.
    FillTreeBillboardMesh(*mesh, trees, std::vector<int32_t>(20000, 0), 0, 20000, {}, Vector3f(0, 0, 0), size,
                          true);
    EXPECT_EQ(mesh->GetVertexCount(), 4u * kMaxBillboardQuads);
    EXPECT_EQ(mesh->GetTotalIndexCount(), 6 * kMaxBillboardQuads);
    std::vector<uint32_t> indices;
    mesh->GetTriangles(indices);
    // The limit comes from 16-bit indices: 16384 quads of 4 vertices make 65536 vertices, and the
    // last one, 65535, is the largest number such an index can hold.
    EXPECT_EQ(*std::max_element(indices.begin(), indices.end()), 65535u);

    // Far from the camera the leaf draws as two meshes: 16384 and 3616 quads.
    UseRecordingDevice();
    {
        TreeRenderer renderer(trees, Vector3f(0, 0, 0), -1);
        Plane all[6];
        // A plane with a zero normal and distance 1 gives 1 for every point, so everything counts
        // as inside and only the distances decide what is drawn.
        for (Plane& p : all)
            p = Plane(0, 0, 0, 1);
        renderer.CullForCamera(Vector3f(1000, 0, 32), all, 50, 2000, 5);
        // The trees stand 1000 - 32 = 968 away, beyond the mesh distance of 50 + 5 and within the
        // tree distance of 2000, so the leaf is drawn as one batch without looking at single
        // trees.
        ASSERT_EQ(renderer.GetVisibleBatches().size(), 1u);
        const auto& meshes = renderer.GetVisibleBatches()[0]->meshes;
        ASSERT_EQ(meshes.size(), 2u);
        EXPECT_EQ(meshes[0]->GetVertexCount(), 4u * 16384);
        EXPECT_EQ(meshes[1]->GetVertexCount(), 4u * 3616);
        // Straddling the mesh distance, the same trees go one by one: the
        // individual list is drawn in chunks too.
        renderer.CullForCamera(Vector3f(32 + 60, 0, 32), all, 50, 2000, 5);
        // The camera is 60 from the trees, past the mesh distance of 55, but the box of the wide
        // first tree reaches inside it. The leaf can no longer be taken as a whole, so each tree
        // is tested and each becomes a billboard.
        EXPECT_EQ(renderer.GetIndividualBillboards().size(), 20000u);
        ASSERT_EQ(renderer.GetIndividualMeshes().size(), 2u);
        EXPECT_EQ(renderer.GetIndividualMeshes()[1]->GetVertexCount(), 4u * 3616);
        EXPECT_TRUE(renderer.GetVisibleBatches().empty());
    }
}

// ---- imposter ----

TEST(TreeImposterTest, AtlasWidthIsTheNearestPowerOfTwoUpTo2048)
{
    std::vector<Rectf> rects;
    // An image takes 256 pixels times its ratio, plus one: 128 + 256 + 256 + 3 = 643. That is 131
    // from 512 and 381 from 1024, so 512 wins.
    EXPECT_EQ(TreeImposter::ComputeAtlasWidth({0.5f, 1, 2}, &rects), 512);
    ASSERT_EQ(rects.size(), 3u);
    // Each rectangle is drawn in by one texel, 1 / 512, on either side, so that filtering does not
    // pick up the neighbouring image.
    EXPECT_FLOAT_EQ(rects[0].width, 128.0f / 643 - 2.0f / 512);
    EXPECT_FLOAT_EQ(rects[1].x, 128.0f / 643 + 1.0f / 512);
    EXPECT_FLOAT_EQ(rects[2].width, rects[1].width) << "ratios above 1 take a square image";
    // Twenty square images ask for 20 x 257 = 5140 pixels, and the cap brings that down to 2048.
    // The rectangles are optional, so null may be passed for them.
    EXPECT_EQ(TreeImposter::ComputeAtlasWidth(std::vector<float>(20, 1.0f), nullptr), 2048);
    EXPECT_EQ(TreeImposter::ComputeAtlasWidth({1, 1}, nullptr), 512) << "514 is nearer 512 than 1024";
}

TEST(TreeImposterTest, BillboardFactorsFollowThePitch)
{
    const float deg = 0.017453292f;
    // Angles arrive as 0 to 360 degrees, so 350 has to be read as a pitch of -10.
    Vector2f f = TreeImposter::ComputeBillboardFactors(350 * deg);
    EXPECT_NEAR(f.x, 1 - std::cos(-10 * deg), 1e-5f);
    EXPECT_FLOAT_EQ(f.y, 0.1f);
    f = TreeImposter::ComputeBillboardFactors(65 * deg);
    EXPECT_NEAR(f.y, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(TreeImposter::ComputeBillboardFactors(90 * deg).y, 1.0f);
}

TEST(TreeImposterTest, ATurnOf006DegreesAFrameReRendersEveryOtherFrame)
{
    const float step = 0.06f * 0.017453292f;
    // Infinity stands for images that were never rendered: no real angle is near it, so the first
    // frame always renders.
    float lastPitch = std::numeric_limits<float>::infinity(), lastYaw = lastPitch;
    std::string rendered;
    for (int frame = 0; frame < 7; ++frame)
    {
        const float yaw = frame * step;
        const bool render = TreeImposter::TurnNeedsImages(lastPitch, lastYaw, 0.3f, yaw);
        rendered += render ? 'R' : '.';
        if (render)
        {
            // The remembered angles change only when images are rendered. Small turns therefore
            // add up: 0.06 degrees is too little, 0.12 is enough. Storing the angle every frame
            // would let a slow turn go on without ever renewing the images.
            lastPitch = 0.3f;
            lastYaw = yaw;
        }
    }
    EXPECT_EQ(rendered, "R.R.R.R");
    // Across the wrap the yaw differs by only about 0.0002 radians. A plain subtraction would see
    // nearly a full turn and render needlessly.
    EXPECT_FALSE(TreeImposter::TurnNeedsImages(0.1f, 6.2831f, 0.1f, 0.0001f)) << "wrapped across 2 pi";
}

// ---- renderer distances ----

struct RendererTest : PartitionTest
{
    void SetUp() override
    {
        PartitionTest::SetUp();
        // The device must report render textures before a test makes its renderer, otherwise the
        // imposter is unsupported and no billboards appear.
        UseRecordingDevice();
        for (Plane& p : all)
            p = Plane(0, 0, 0, 1);
    }
    Plane all[6];
};

TEST_F(RendererTest, DistancesAreClampedToTheTreeDistance)
{
    AddTree(data->GetTreeDatabase(), 0.5f, 0.5f);
    TreeRenderer renderer(data->GetTreeDatabase(), Vector3f(0, 0, 0), -1);
    struct Case
    {
        float billboard, tree, fade;
        float meshDistance, crossFade;
    };
    // The billboard distance is first held to the tree distance, then the fade to between 0 and
    // what is left. With 50, 80 and 100 the fade becomes 80 - 50 = 30 and meshes reach 80; with
    // 50, 30 and 5 nothing is left to fade; a negative fade counts as 0.
    for (const Case& c : {Case{50, 30, 5, 30, 0}, Case{50, 80, -1, 50, 0}, Case{50, 80, 100, 80, 30}})
    {
        renderer.CullForCamera(Vector3f(0, 0, 0), all, c.billboard, c.tree, c.fade);
        EXPECT_FLOAT_EQ(renderer.GetSquaredMeshDistance(), c.meshDistance * c.meshDistance) << c.fade;
        EXPECT_FLOAT_EQ(renderer.GetCrossFadeLength(), c.crossFade) << c.fade;
    }
}

TEST_F(RendererTest, TreesAreMeshesBillboardsOrHiddenByHorizontalDistance)
{
    TreeDatabase& trees = data->GetTreeDatabase();
    // Trees at horizontal distances 10, 55 (mesh distance, 50 + 5), 40 and 80 (tree distance)
    // from a camera at (0, 1000, 32), standing far above them.
    for (float d : {10.0f, 55.0f, 52.5f, 80.0f})
        AddTree(trees, d / 128, 0.25f);
    const Vector3f terrainSize(128, 32.766f, 128);
    // Spacing the samples 2 units apart makes the terrain 128 wide, to match the division by 128
    // above, and puts z 0.25 at the camera's 32. It has to happen before the renderer is built,
    // because the partition is laid out in world units.
    data->GetHeightmap().SetSamples(2, std::vector<int16_t>(65 * 65, 1000), Vector3f(2, 32.766f, 2));
    TreeRenderer renderer(trees, Vector3f(0, 0, 0), -1);
    renderer.CullForCamera(Vector3f(0, 1000, 32), all, 50, 80, 5);
    EXPECT_EQ(renderer.GetMeshTrees(), (std::vector<int32_t>{0, 2}));
    // Dividing by 128, a power of two, loses no bits, so the tree really stands at 55. Both limits
    // exclude their end: the tree at 55 is no longer a mesh, and the one at 80 is not drawn at
    // all.
    EXPECT_EQ(renderer.GetIndividualBillboards(), (std::vector<int32_t>{1}))
        << "exactly at the mesh distance";
    // The cull leaves the squared horizontal distance in the instance, 10 x 10, which shows that
    // the 1000 units of camera height were dropped.
    EXPECT_FLOAT_EQ(trees.GetInstances()[0].m_TemporaryDistance, 100) << "height is ignored";
    // Halfway through the cross-fade band: f 0.5, fade 0.5.
    const float e = renderer.ComputeFade(52.5f * 52.5f);
    EXPECT_NEAR(e, 0.5f, 1e-5f);
    EXPECT_NEAR(e + (1 - e) * 0.04f, 0.52f, 1e-5f);
    EXPECT_FLOAT_EQ(renderer.ComputeFade(100), 1.0f);
    (void)terrainSize;
}

TEST_F(RendererTest, WithoutRenderTexturesNothingIsDrawnBeyondTheBillboardDistance)
{
    // The fixture's SetUp has already switched this on, so it is switched off before the renderer
    // and its imposter are made.
    gGraphicsCaps.hasRenderToTexture = false;
    TreeDatabase& trees = data->GetTreeDatabase();
    AddTree(trees, 0.5f, 0.5f);
    TreeRenderer renderer(trees, Vector3f(0, 0, 0), -1);
    EXPECT_FALSE(renderer.GetImposter()->IsSupported());
    // The tree is 40 away, well inside the tree distance of 500, but with no imposter to take over
    // it disappears past the billboard distance. At 20 it is still drawn as a mesh.
    renderer.CullForCamera(Vector3f(32 + 40, 0, 32), all, 30, 500, 5);
    EXPECT_TRUE(renderer.GetMeshTrees().empty());
    EXPECT_TRUE(renderer.GetIndividualBillboards().empty());
    EXPECT_TRUE(renderer.GetVisibleBatches().empty());
    renderer.CullForCamera(Vector3f(32 + 20, 0, 32), all, 30, 500, 5);
    EXPECT_EQ(renderer.GetMeshTrees().size(), 1u);
}
} // namespace

// ---- renderer sets ----

#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/IntermediateRenderer.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Runtime/Terrain/TerrainInstance.h"
#include "Runtime/Terrain/TerrainManager.h"

namespace
{
// The time manager takes a plain function as its clock, and that cannot carry state, so the time
// lives in a global. It is not set back between tests; each SetUp resets the manager instead.
double g_TreeTestClock = 0;
double TreeTestClock()
{
    return g_TreeTestClock;
}

struct RendererSetTest : PartitionTest
{
    void SetUp() override
    {
        PartitionTest::SetUp();
        UseRecordingDevice();
        time = new TimeManager(&TreeTestClock);
        time->Reset();
        GetCameraRegistry().SetWindowRect(Rectf(0, 0, 64, 64));
        // The tree is in the database before the terrain is enabled, so the first culling pass
        // already finds one to build a partition from.
        AddTree(data->GetTreeDatabase(), 0.5f, 0.5f);
        terrainObject = MakeTestGameObject("terrain", true);
        terrain = std::make_unique<TerrainInstance>(terrainObject);
        terrain->SetTerrainData(data);
        terrain->OnEnable();
    }
    void TearDown() override
    {
        // The terrain has to go first, while the time manager and the engine objects it refers to
        // still exist; the base TearDown then closes the engine.
        terrain->OnDisable();
        terrain.reset();
        delete time;
        PartitionTest::TearDown();
    }
    Camera* MakeCamera(uint32_t cullingMask = 0xFFFFFFFFu)
    {
        Velmo::GameObject* go = MakeTestGameObject("camera", true);
        go->GetTransform()->SetLocalPosition(Vector3f(32, 20, -10));
        Camera* camera = static_cast<Camera*>(AddComponent(*go, Camera::kClassID, nullptr, nullptr));
        camera->SetCullingMask(cullingMask);
        return camera;
    }
    void Pass(Camera& camera)
    {
        // One camera's share of a frame. The current camera is set first because the terrain keeps
        // a renderer set for each camera. Clearing the list at the end drops what was queued for
        // drawing, as nothing draws it here.
        GetCameraRegistry().SetCurrentCamera(&camera);
        GetTerrainManager()->CullAllTerrains(camera.GetCullingMask());
        GetCameraIntermediateRenderers(camera).Clear(0);
    }
    void NextFrame()
    {
        // Both steps are needed: the clock moves by 20 ms, and Update is what turns that into a
        // new frame. The age of a renderer set is counted in frames, not seconds.
        g_TreeTestClock += 0.02;
        time->Update();
    }
    bool HasSetFor(const Camera& camera) const
    {
        for (const TerrainRendererSet& set : terrain->GetRendererSets())
            if (set.camera == &camera)
                return true;
        return false;
    }
    TimeManager* time = nullptr;
    Velmo::GameObject* terrainObject = nullptr;
    std::unique_ptr<TerrainInstance> terrain;
};

TEST_F(RendererSetTest, ASetExpiresAfterMoreThan100UnusedFrames)
{
    Camera* a = MakeCamera();
    Camera* b = MakeCamera();
    Pass(*a);
    Pass(*b);
    ASSERT_TRUE(HasSetFor(*b));
    ASSERT_NE(terrain->GetRendererSets()[0].trees, nullptr);
    ASSERT_NE(terrain->GetRendererSets()[0].details, nullptr);
    // Camera b was last used in frame 0, and only a is passed from here on. After this loop b is
    // 100 frames behind and keeps its set, and the pass one frame later drops it.
    for (int frame = 1; frame <= 100; ++frame)
    {
        NextFrame();
        Pass(*a);
    }
    EXPECT_TRUE(HasSetFor(*b)) << "100 frames behind";
    NextFrame();
    Pass(*a);
    EXPECT_FALSE(HasSetFor(*b)) << "101 frames behind";
    EXPECT_TRUE(HasSetFor(*a));
    // A camera that does not see the terrain's layer makes no set.
    Camera* blind = MakeCamera(0xFFFFFFFEu);
    // The mask has every bit but the lowest, so it leaves out layer 0, where the terrain object
    // is.
    Pass(*blind);
    EXPECT_FALSE(HasSetFor(*blind));
}

TEST_F(RendererSetTest, MovingTheTerrainOrAddingItsFirstTreeReplacesTheTreeRenderers)
{
    Camera* camera = MakeCamera();
    Pass(*camera);
    ASSERT_EQ(terrain->GetRendererSets().size(), 1u);
    // The pointer is kept to see whether the renderer survives an edit. It may be used only until
    // the add after the removal below, which replaces the renderer.
    TreeRenderer* first = terrain->GetRendererSets()[0].trees;
    // A second tree is taken in by the same renderer.
    TreeInstance tree;
    tree.position = TerrainVector3(0.25f, 0, 0.25f);
    tree.widthScale = tree.heightScale = 1;
    terrain->AddTreeInstance(tree);
    EXPECT_EQ(terrain->GetRendererSets()[0].trees, first);
    EXPECT_EQ(first->GetRoot()->trees.size(), 2u);
    // Removing every tree, then adding one, makes a new renderer.
    EXPECT_EQ(terrain->RemoveTrees(Vector2f(0.5f, 0.5f), 1, -1), 2);
    // Removing the last tree keeps the renderer but leaves it without a partition, so code that
    // reads the root has to expect null.
    EXPECT_EQ(first->GetRoot(), nullptr);
    terrain->AddTreeInstance(tree);
    ASSERT_EQ(terrain->GetRendererSets().size(), 1u);
    EXPECT_NE(terrain->GetRendererSets()[0].trees->GetRoot(), nullptr);
    // Moving the game object rebuilds every set at the next pass.
    terrainObject->GetTransform()->SetLocalPosition(Vector3f(0.5f, 0, 0));
    Pass(*camera);
    ASSERT_EQ(terrain->GetRendererSets().size(), 1u);
    // Only the tree at 0.25 is left, so the root's bounds are centred on it: 0.5 + 16 = 16.5. With
    // the old position it would be 16.
    EXPECT_EQ(terrain->GetRendererSets()[0].trees->GetRoot()->bounds.m_Center.x, 0.5f + 0.25f * 64)
        << "built at the new position";
}
} // namespace

// ---- the Tree component ----

#include "Runtime/Core/WindSources.h"
#include "Runtime/GfxDevice/PropertyBlock.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Terrain/Tree.h"

namespace
{
TEST_F(TreeTest, ATreeComponentHandsItsMeshRendererTheWindInItsOwnSpace)
{
    WindSource wind;
    wind.forward = Vector3f(1, 0, 0);
    wind.mainStrength = 2;
    wind.turbulence = 0.5f;
    WindSource& head = GetWindSourceList();
    // The sources form a ring around a head node, and this one lives on the stack. It is linked in
    // by hand right behind the head, with the old neighbour redirected before head.next is
    // overwritten, and is taken out again at the end.
    wind.prev = &head;
    wind.next = head.next;
    head.next->prev = &wind;
    head.next = &wind;

    Velmo::GameObject* go = MakeTestGameObject("Lone Oak", true);
    // Turned 90 degrees about y, the object's own z axis points along world x. A wind of strength
    // 2 along world x must therefore arrive as (0, 0, 2) in the object's space, with the
    // turbulence of 0.5 in w.
    go->GetTransform()->SetLocalEulerAngles(Vector3f(0, 90, 0));
    auto* renderer = static_cast<MeshRenderer*>(AddComponent(*go, MeshRenderer::kClassID, nullptr, nullptr));
    auto* tree = static_cast<Tree*>(AddComponent(*go, Tree::kClassID, nullptr, nullptr));
    ASSERT_NE(tree, nullptr);
    EXPECT_NE(go->GetSupportedMessages() & 16, 0) << "it wants the will-render message";
    const float red[4] = {1, 0, 0, 1};
    // A property is planted beforehand to show that the component clears the block before it
    // writes: afterwards _Wind is the only record.
    renderer->GetOrCreatePropertyBlock().AddVector(FastPropertyName::FromString("_Color").index, red);
    tree->OnWillRenderObject();
    const PropertyBlock* block = renderer->GetPropertyBlock();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->RecordCount(), 1) << "_Wind alone";
    const float* value = block->FindVector(FastPropertyName::FromString("_Wind").index);
    ASSERT_NE(value, nullptr);
    EXPECT_NEAR(value[0], 0, 1e-4f);
    EXPECT_NEAR(value[2], 2, 1e-4f) << "world x is the turned object's z";
    EXPECT_NEAR(value[3], 0.5f, 1e-4f);

    // On a skinned mesh renderer's object it does nothing.
    Velmo::GameObject* skinned = MakeTestGameObject("Willow", true);
    auto* skin = static_cast<SkinnedMeshRenderer*>(
        AddComponent(*skinned, SkinnedMeshRenderer::kClassID, nullptr, nullptr));
    auto* other = static_cast<Tree*>(AddComponent(*skinned, Tree::kClassID, nullptr, nullptr));
    other->OnWillRenderObject();
    // The block is created on demand, so null proves that the component did not even ask for one.
    EXPECT_EQ(skin->GetPropertyBlock(), nullptr);

    // The source must leave the ring before this function returns, because its stack memory ends
    // with it.
    head.next = wind.next;
    wind.next->prev = &head;
}
} // namespace

// ---- tree lights and mesh-tree renderers ----

#include "Runtime/GfxDevice/PropertySheet.h"
#include "Runtime/Rendering/Light.h"

namespace
{
TEST_F(RendererSetTest, OnlyTheFirstFourDirectionalLightsLightTheTrees)
{
    Camera* camera = MakeCamera();
    std::vector<Light*> lights;
    for (int i = 0; i < 5; ++i)
    {
        Velmo::GameObject* go = MakeTestGameObject("sun", true);
        Light* light = static_cast<Light*>(AddComponent(*go, Light::kClassID, nullptr, nullptr));
        light->SetType(kLightDirectional);
        light->SetColor(ColorRGBAf(0.5f, 0.25f, 1, 1));
        // Intensities run 0.5, 1, 1.5, 2, 2.5. With red at 0.5 each slot gets its own value, and
        // the fifth light would show up as 1.25.
        light->SetIntensity(float(i + 1) * 0.5f);
        lights.push_back(light);
    }
    TreeRenderer trees(data->GetTreeDatabase(), Vector3f(0, 0, 0), -1);
    auto colour = [](int slot)
    {
        static const char* const names[4] = {"_TerrainTreeLightColors0", "_TerrainTreeLightColors1",
                                             "_TerrainTreeLightColors2", "_TerrainTreeLightColors3"};
        const float* v = GetGlobalPropertySheet()->GetVector(FastPropertyName::FromString(names[slot]));
        // -1 marks a property that was never set, so it cannot be mistaken for a slot that was
        // written as zero.
        return v != nullptr ? v[0] : -1.0f;
    };
    GetCameraRegistry().SetCurrentCamera(camera);
    trees.RenderForCamera(*camera, lights, 50, 0, 50, 500, 5);
    EXPECT_FLOAT_EQ(colour(0), 0.25f);
    EXPECT_FLOAT_EQ(colour(3), 1.0f) << "light 4 of 5, intensity 2";
    // The global sheet keeps its values between calls, so slot 3 still holds 1.0 from the pass
    // before. The second pass has to write zeros over the unused slots, or lights that are gone
    // would go on shining.
    lights.resize(2);
    trees.RenderForCamera(*camera, lights, 50, 0, 50, 500, 5);
    EXPECT_FLOAT_EQ(colour(1), 0.5f);
    EXPECT_FLOAT_EQ(colour(2), 0.0f) << "slots past the lights are zero";
    EXPECT_FLOAT_EQ(colour(3), 0.0f);
    GetCameraIntermediateRenderers(*camera).Clear(0);
}

TEST_F(RendererSetTest, MeshTreesAreDrawnOnePerSubmeshAndMaterialWithTheTerrainsLightmapFlag)
{
    // A prefab of two sub-meshes and three materials: two renderers a tree.
    TerrainData* forest = MakeForest();
    Velmo::GameObject* prefab =
        MakePrefab("Birch", AABB(Vector3f(0, 2, 0), Vector3f(1, 2, 1)), TreeMaterial(true), 2);
    auto* renderer = static_cast<MeshRenderer*>(prefab->QueryComponentByClassID(MeshRenderer::kClassID));
    // This replaces the single slot MakePrefab set up. Three materials on two sub-meshes tell
    // whether the smaller count is used: the third has no sub-mesh to draw.
    renderer->SetMaterialCount(3);
    for (int i = 0; i < 3; ++i)
        renderer->SetMaterial(i, TreeMaterial(true)->GetInstanceID());
    AddPrototype(*forest, prefab);
    forest->GetTreeDatabase().RebuildPrototypes();
    AddTree(forest->GetTreeDatabase(), 0.5f, 0.5f);
    Camera* camera = MakeCamera();
    // The tree is at z 32, so the camera is 12 away and the tree is drawn as a mesh.
    camera->GetGameObjectPtr()->GetTransform()->SetLocalPosition(Vector3f(32, 2, 20));
    GetCameraRegistry().SetCurrentCamera(camera);
    for (int lightmap : {-1, 3})
    {
        TreeRenderer trees(forest->GetTreeDatabase(), Vector3f(0, 0, 0), lightmap);
        IntermediateRendererList& list = GetCameraIntermediateRenderers(*camera);
        list.Clear(0);
        trees.RenderForCamera(*camera, {}, 50, 0, 50, 500, 5);
        ASSERT_EQ(trees.GetMeshTrees().size(), 1u);
        std::vector<SceneNode> nodes;
        trees.AppendMeshTreeRenderers(nodes);
        ASSERT_EQ(nodes.size(), 2u) << "min(3 materials, 2 sub-meshes)";
        EXPECT_EQ(list.GetCount(), 0) << "mesh trees are not per-frame camera renderers";
        const BaseRenderer* drawn = nodes[0].renderer;
        // The terrain's own index 3 is not passed on. The renderer gets one of two marks: 255 for
        // a terrain without a lightmap, 254 for one with any.
        EXPECT_EQ(drawn->GetLightmapIndex(), lightmap == -1 ? 255 : 254);
        list.Clear(0);
    }
}

// A mesh tree's renderers are made once with the tree and kept: each frame
// the terrain hands the same ones to the scene's culling, and only while
// the tree is drawn as a mesh.
TEST_F(RendererSetTest, MeshTreeRenderersAreKeptPerTreeAndHandedToTheScenesCulling)
{
    Camera* camera = MakeCamera();
    camera->GetGameObjectPtr()->GetTransform()->SetLocalPosition(Vector3f(32, 2, 20));
    terrain->SetTreeBillboardDistance(50);
    auto collect = [&]
    {
        // Pass empties the camera's per-frame list before the nodes are collected, so what comes
        // back must be held elsewhere, by the tree renderer itself.
        Pass(*camera);
        std::vector<SceneNode> nodes;
        GetTerrainManager()->CollectTreeRenderers(nodes);
        return nodes;
    };
    const std::vector<SceneNode> first = collect();
    ASSERT_EQ(first.size(), 1u) << "one tree of one material";
    TreeRenderer* trees = terrain->GetRendererSets()[0].trees;
    ASSERT_NE(trees, nullptr);
    EXPECT_EQ(trees->GetMeshTreeRendererCount(), 1u);
    for (int frame = 0; frame < 3; ++frame)
    {
        NextFrame();
        const std::vector<SceneNode> again = collect();
        ASSERT_EQ(again.size(), 1u);
        EXPECT_EQ(again[0].renderer, first[0].renderer) << "the same renderer, frame " << frame;
        EXPECT_EQ(again[0].layer, terrain->GetLayer());
    }
    // Past the mesh distance the tree is a billboard: no mesh-tree node.
    camera->GetGameObjectPtr()->GetTransform()->SetLocalPosition(Vector3f(32, 2, -200));
    // The camera is now 232 from the tree. Raising the tree distance to 2000 keeps the tree in
    // view as a billboard; otherwise the empty result might only mean that it was too far away to
    // draw.
    terrain->SetTreeDistance(2000);
    NextFrame();
    EXPECT_TRUE(collect().empty());
    EXPECT_EQ(trees->GetMeshTreeRendererCount(), 1u) << "kept for when it comes near again";
}
} // namespace

namespace
{
TEST_F(RendererTest, APartitionOfTreesRemovedBehindTheRenderersBackIsRebuilt)
{
    TreeDatabase& trees = data->GetTreeDatabase();
    // The trees fill a grid of 30 by 20. At 600 they exceed what one leaf takes, so the first
    // partition is split.
    for (int i = 0; i < 600; ++i)
        AddTree(trees, float(i % 30) / 30, float(i / 30) / 20);
    TreeRenderer renderer(trees, Vector3f(0, 0, 0), -1);
    // A consistency check drops 300 trees of a prototype that is gone.
    for (int i = 300; i < 600; ++i)
        trees.GetInstances()[size_t(i)].index = 7;
    // The check shrinks the instance list directly, and nobody tells the renderer. Its partition
    // still holds indices up to 599 for a list of 300, so the next cull has to notice and rebuild
    // before it reads any of them.
    data->CheckConsistency();
    ASSERT_EQ(trees.GetInstances().size(), 300u);
    renderer.CullForCamera(Vector3f(32, 0, 32), all, 50, 500, 5);
    ASSERT_NE(renderer.GetRoot(), nullptr);
    EXPECT_TRUE(renderer.GetRoot()->IsLeaf()) << "300 trees: one leaf";
    EXPECT_EQ(renderer.GetRoot()->trees.size(), 300u);
    // Each remaining tree must land in exactly one list. None stands more than about 45 units from
    // the camera, so no tree is lost to distance.
    EXPECT_EQ(renderer.GetMeshTrees().size() + renderer.GetIndividualBillboards().size(), 300u);
}
} // namespace
