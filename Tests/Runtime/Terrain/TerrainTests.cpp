// Terrain data, heightmap queries and errors, the stored-count checks, splat
// weights and the base map, patch strips, level-of-detail selection and the
// neighbour constraint, and the manager's height query, on the engine's
// classes without a device.
#include "Runtime/Core/ITerrainManager.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/GfxDevice/VertexBuffers.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Tests/Runtime/Terrain/TerrainTestData.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectStreamHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>

namespace
{
// Each test gets a fresh set of engine classes and tears them down again, so the tests may
// register objects freely and share nothing. TerrainLOD and TerrainPass build on this fixture; a
// derived SetUp has to call this one before it makes an object, and a derived TearDown has to drop
// its own objects before calling this one.
struct TerrainTest : testing::Test
{
    void SetUp() override { StartAllEngineClasses(); }
    void TearDown() override { CleanupEngine(); }
};

// A raw sample, not a height in units. With a y scale of 32766 it reads as exactly 1000 units
// (1000 * 32766 / 32766), which lets the manager and navigation tests compare whole numbers.
int16_t Flat(int, int)
{
    return 1000;
}

// ---- stored form ----

TEST_F(TerrainTest, EveryFieldSurvivesAWriteAndARead)
{
    // At level count 0 a side has 17 samples, so x * 100 - z gives a different value for each
    // position and a swapped axis or shifted sample shows up in the comparison.
    TerrainData* data = MakeTerrainData(
        0, [](int x, int z) { return int16_t(x * 100 - z); }, Vector3f(2, 50, 3));
    SplatPrototype splat;
    splat.tileSize = TerrainVector2(7, 8);
    splat.tileOffset = TerrainVector2(1, 2);
    data->GetSplatDatabase().GetSplats().push_back(splat);
    data->GetSplatDatabase().SetAlphamapResolution(64);
    DetailDatabase& details = data->GetDetailDatabase();
    details.SetPatchCount(1);
    DetailPatch patch;
    // Five one-byte indices do not fill a multiple of four, so reading the patch back also has to
    // step over the padding. The object counts go with the layers: 64 for each of the five.
    patch.layerIndices = {0, 0, 0, 0, 0};
    patch.numberOfObjects.assign(5 * 64, 3);
    details.GetPatches().push_back(patch);
    details.GetPrototypes().resize(1);
    details.GetPrototypes()[0].renderMode = 1;
    details.GetRandomRotations().push_back(TerrainVector3(1, 2, 3));
    TreePrototype prototype;
    prototype.bendFactor = 0.25f;
    data->GetTreeDatabase().GetPrototypes().push_back(prototype);
    TreeInstance tree;
    tree.position = TerrainVector3(0.5f, 0.25f, 0.75f);
    tree.widthScale = 1.5f;
    tree.color.r = 9;
    tree.index = 0;
    data->GetTreeDatabase().GetInstances().push_back(tree);

    const StreamBytes bytes = WriteObjectToBytes(*data);
    TerrainData* copy = Object::Produce<TerrainData>(kMemTerrain);
    copy->Reset();
    // Starts as true so that the check below proves the reader reported success, not merely that
    // it left the flag alone.
    bool failed = true;
    // The reader must consume exactly what was written; a field of the wrong size or a missed
    // padding would leave bytes over or run past the end.
    EXPECT_EQ(ReadObjectFromBytes(*copy, bytes, &failed), bytes.size());
    EXPECT_FALSE(failed);
    EXPECT_EQ(copy->GetHeightmap().GetHeights(), data->GetHeightmap().GetHeights());
    EXPECT_EQ(copy->GetHeightmap().GetPrecomputedError(), data->GetHeightmap().GetPrecomputedError());
    EXPECT_EQ(copy->GetHeightmap().GetScale().y, 50.0f);
    EXPECT_EQ(copy->GetHeightmap().GetWidth(), 17);
    EXPECT_EQ(copy->GetSplatDatabase().GetSplats()[0].tileOffset.y, 2.0f);
    EXPECT_EQ(copy->GetSplatDatabase().GetAlphamapResolution(), 64);
    ASSERT_EQ(copy->GetDetailDatabase().GetPatches().size(), 1u);
    EXPECT_EQ(copy->GetDetailDatabase().GetPatches()[0].layerIndices.size(), 5u);
    EXPECT_EQ(copy->GetDetailDatabase().GetPrototypes()[0].renderMode, 1);
    // Nothing above sets the tint, so 0.7 is the value a new object starts with.
    EXPECT_EQ(copy->GetDetailDatabase().GetWavingGrassTint().r, 0.7f);
    EXPECT_EQ(copy->GetDetailDatabase().GetRandomRotations()[0].z, 3.0f);
    ASSERT_EQ(copy->GetTreeDatabase().GetInstances().size(), 1u);
    EXPECT_EQ(copy->GetTreeDatabase().GetInstances()[0].color.r, 9);
    EXPECT_EQ(copy->GetTreeDatabase().GetInstances()[0].widthScale, 1.5f);
    EXPECT_EQ(copy->GetTreeDatabase().GetPrototypes()[0].bendFactor, 0.25f);
}

TEST_F(TerrainTest, OddHeightCountsAndFiveLayerPatchesArePaddedToFourBytes)
{
    TerrainData* data = Object::Produce<TerrainData>(kMemTerrain);
    data->Reset();
    // Writes the sample array directly, leaving the level count as it was. Writing an object does
    // not compare the two, so arrays of any length can be measured here.
    data->GetHeightmap().GetHeights() = {1, 2, 3};
    const size_t three = WriteObjectToBytes(*data).size();
    data->GetHeightmap().GetHeights() = {1, 2, 3, 4};
    EXPECT_EQ(WriteObjectToBytes(*data).size(), three) << "3 samples take 6 bytes and 2 of padding";
    DetailPatch patch;
    patch.layerIndices = {1, 2, 3, 4, 5};
    data->GetDetailDatabase().GetPatches().push_back(patch);
    // Measured anew because the patch adds bytes of its own. Five and six one-byte indices both
    // round up to 8, so the sixth must not change the total.
    const size_t five = WriteObjectToBytes(*data).size();
    data->GetDetailDatabase().GetPatches()[0].layerIndices.push_back(6);
    EXPECT_EQ(WriteObjectToBytes(*data).size(), five);
}

// Stored counts that disagree: the database reads as empty, with one error
// naming the asset.
TEST_F(TerrainTest, DisagreeingStoredCountsEmptyTheirDatabase)
{
    // One way to spoil a valid terrain. The damage runs on a freshly made object, and the database
    // text has two uses: it must appear in the logged error, and the value "heightmap" turns on
    // the additional checks for an emptied heightmap.
    struct Case
    {
        const char* name;
        std::function<void(TerrainData&)> damage;
        const char* database;
    };
    const Case cases[] = {
        {"short heights", [](TerrainData& d) { d.GetHeightmap().GetHeights().pop_back(); }, "heightmap"},
        {"short errors", [](TerrainData& d) { d.GetHeightmap().GetPrecomputedError().pop_back(); },
         "heightmap"},
        {"short ranges", [](TerrainData& d) { d.GetHeightmap().GetMinMaxPatchHeights().pop_back(); },
         "heightmap"},
        {"nan error",
         [](TerrainData& d)
         { d.GetHeightmap().GetPrecomputedError()[0] = std::numeric_limits<float>::quiet_NaN(); },
         "heightmap"},
        {"zero scale", [](TerrainData& d) { d.GetHeightmap().SetScale(Vector3f(0, 1, 1)); }, "heightmap"},
        {"huge scale",
         [](TerrainData& d)
         { d.GetHeightmap().SetScale(Vector3f(std::numeric_limits<float>::infinity(), 1, 1)); },
         "heightmap"},
        {"alpha resolution 8", [](TerrainData& d) { d.GetSplatDatabase().SetAlphamapResolution(8); },
         "splat"},
        {"base resolution 5000", [](TerrainData& d) { d.GetSplatDatabase().SetBaseMapResolution(5000); },
         "splat"},
        {"patches vs count", [](TerrainData& d) { d.GetDetailDatabase().SetPatchCount(2); }, "details"},
        {"objects vs layers",
         [](TerrainData& d)
         {
             // The patch count and the prototype are made valid first, so the 63 objects where one
             // layer needs 64 are the sole disagreement.
             d.GetDetailDatabase().SetPatchCount(1);
             d.GetDetailDatabase().GetPrototypes().resize(1);
             DetailPatch patch;
             patch.layerIndices = {0};
             patch.numberOfObjects.assign(63, 1);
             d.GetDetailDatabase().GetPatches().push_back(patch);
         },
         "details"},
        {"layer names no prototype",
         [](TerrainData& d)
         {
             // One patch with 64 objects for its one layer agrees with the counts; what is wrong
             // is index 3 while the prototype list is empty.
             d.GetDetailDatabase().SetPatchCount(1);
             DetailPatch patch;
             patch.layerIndices = {3};
             patch.numberOfObjects.assign(64, 1);
             d.GetDetailDatabase().GetPatches().push_back(patch);
         },
         "details"},
    };
    for (const Case& c : cases)
    {
        TerrainData* data = MakeTerrainData(1, Flat, Vector3f(1, 10, 1));
        c.damage(*data);
        // Opened after the terrain is made and damaged, so the messages counted below come from
        // the load step alone.
        LogCapture log;
        // The stored counts are compared here, at the end of loading. The damage above went
        // straight into the arrays and setters.
        data->AwakeAfterLoad(0);
        int errors = 0;
        // Looks for the error's opening words and ignores other messages, so the count stays 1
        // even if loading logs something else as well.
        for (const CapturedConsoleText& entry : log.Entries())
            if (entry.text.find("TerrainData 'Test Terrain' is damaged") != std::string::npos)
                ++errors;
        EXPECT_EQ(errors, 1) << c.name << ": " << log.Text();
        EXPECT_NE(log.Text().find(c.database), std::string::npos) << c.name;
        // An emptied heightmap must still answer queries: its size is 0 and its interpolated
        // height is 0, with no read from arrays that no longer hold samples.
        if (std::string(c.database) == "heightmap")
        {
            EXPECT_TRUE(data->GetHeightmap().IsEmpty()) << c.name;
            EXPECT_EQ(data->GetHeightmap().GetSize().x, 0.0f) << c.name;
            EXPECT_EQ(data->GetHeightmap().GetInterpolatedHeight(0.5f, 0.5f), 0.0f) << c.name;
        }
        Object::Delete(data);
    }
}

TEST_F(TerrainTest, LevelCountsOutside0To8AreRefused)
{
    // The two values just outside the accepted range, one on either side.
    for (int levels : {-1, 9})
    {
        TerrainData* data = MakeTerrainData(0, Flat, Vector3f(1, 1, 1));
        StreamBytes bytes = WriteObjectToBytes(*data);
        // The record ends with m_Levels and the 12 bytes of m_Scale.
        std::memcpy(&bytes[bytes.size() - 16], &levels, 4);
        TerrainData* bad = Object::Produce<TerrainData>(kMemTerrain);
        bad->Reset();
        ReadObjectFromBytes(*bad, bytes);
        // Reading keeps the stored number as it is; refusing it is the job of CheckCounts, which
        // also fills in a reason naming the field.
        EXPECT_EQ(bad->GetHeightmap().GetLevels(), levels);
        std::string reason;
        EXPECT_FALSE(bad->GetHeightmap().CheckCounts(reason)) << levels;
        EXPECT_NE(reason.find("m_Levels"), std::string::npos) << reason;
    }
}

// ---- heightmap queries and errors ----

TEST_F(TerrainTest, SamplesReadAsScaleTimesSampleOver32766)
{
    // The largest sample at one corner and -1 elsewhere: 32766 reads as the full 600 units, and -1
    // as -600 / 32766, about -0.018, which is why the bounds below are 0 and -0.02.
    TerrainData* data = MakeTerrainData(
        0, [](int x, int z) { return int16_t(x == 0 && z == 0 ? 32766 : -1); }, Vector3f(1, 600, 1));
    const Heightmap& map = data->GetHeightmap();
    EXPECT_EQ(map.GetHeight(0, 0), 600.0f);
    EXPECT_LT(map.GetHeight(1, 0), 0.0f);
    EXPECT_GT(map.GetHeight(1, 0), -0.02f);
    // Interpolated queries take positions from 0 to 1 across the terrain, while GetHeight takes
    // sample indices. At level count 0 position 1 is therefore sample 16, the last of 17.
    EXPECT_EQ(map.GetInterpolatedHeight(0, 0), map.GetHeight(0, 0));
    EXPECT_EQ(map.GetInterpolatedHeight(1, 1), map.GetHeight(16, 16));
    EXPECT_EQ(map.GetHeight(-5, 99), map.GetHeight(0, 16)) << "reads outside clamp";
    // Stored floats that would truncate badly are clamped first.
    EXPECT_EQ(map.GetInterpolatedHeight(std::numeric_limits<float>::quiet_NaN(), 1e30f),
              map.GetHeight(0, 16));
}

TEST_F(TerrainTest, FlatHeightmapsHaveNoErrorAndUprightNormals)
{
    // Leaving out samples of a level surface changes nothing, so the errors are compared with
    // exactly 0. The normal passes through floating-point normalising and gets a small tolerance.
    TerrainData* data = MakeTerrainData(2, Flat, Vector3f(1, 100, 1));
    for (float e : data->GetHeightmap().GetPrecomputedError())
        EXPECT_EQ(e, 0.0f);
    const Vector3f n = data->GetHeightmap().GetInterpolatedNormal(0.3f, 0.6f);
    EXPECT_NEAR(n.x, 0.0f, 1e-6f);
    EXPECT_NEAR(n.y, 1.0f, 1e-6f);
    EXPECT_NEAR(n.z, 0.0f, 1e-6f);
}

TEST_F(TerrainTest, ASpikeRaisesTheErrorOfEveryCoarserPatchHoldingIt)
{
    // One sample at an odd position (x 17, z 17) stands 30 units tall.
    TerrainData* data = MakeTerrainData(
        2, [](int x, int z) { return int16_t(x == 17 && z == 17 ? 32766 : 0); }, Vector3f(1, 30, 1));
    const Heightmap& map = data->GetHeightmap();
    // A level 0 patch spans 16 units and uses every sample, so nothing is lost. The spike at 17
    // lies in patch 17 / 16 = 1 on both axes.
    EXPECT_EQ(map.GetPatchError(1, 1, 0), 0.0f) << "level 0 never has an error";
    // A level 1 patch spans 32 units and uses every second sample. Position 17 falls in patch 0
    // and is skipped, so the coarse surface lies at 0 there and misses the whole 30 units. Level 2
    // skips it as well.
    EXPECT_EQ(map.GetPatchError(0, 0, 1), 30.0f);
    EXPECT_EQ(map.GetPatchError(0, 0, 2), 30.0f);
    EXPECT_EQ(map.GetPatchError(1, 1, 1), 0.0f) << "a patch without the spike";
    // The bounds come from the samples themselves, so the finest patch holding the spike must
    // reach its full height even though its error is 0. Culling by a lower box could drop a
    // visible peak.
    const AABB bounds = map.GetPatchBounds(1, 1, 0);
    EXPECT_EQ(bounds.m_Center.y + bounds.m_Extent.y, 30.0f);
}

// ---- strips ----

TEST(TerrainStrips, EveryMaskCoversThePatchOnceWithItsTriangleCount)
{
    // A set bit means that side keeps all its border vertices; a clear bit means it is stitched to
    // a coarser neighbour. Bit 1 is the side x = 0, bit 2 is x = 16, bit 4 is z = 16 and bit 8 is
    // z = 0.
    for (int mask = 0; mask < 16; ++mask)
    {
        const std::vector<uint32_t> list = BuildTerrainPatchTriangles(mask);
        int stitched = 0;
        for (int side = 0; side < 4; ++side)
            stitched += (mask >> side & 1) ? 0 : 1;
        // A full patch has 16 * 16 * 2 = 512 triangles. Each stitched side drops its 8 odd border
        // vertices and with them 8 triangles, so mask 15 gives 512 and mask 0 gives 512 - 32 =
        // 480.
        ASSERT_EQ(list.size() / 3, size_t(512 - 8 * stitched)) << mask;
        double area = 0;
        for (size_t t = 0; t < list.size(); t += 3)
        {
            // Vertex indices run along z first: index = x * 17 + z. Index 20, for example, is x 1,
            // z 3.
            const int x0 = list[t] / 17, z0 = list[t] % 17, x1 = list[t + 1] / 17, z1 = list[t + 1] % 17,
                      x2 = list[t + 2] / 17, z2 = list[t + 2] % 17;
            // Twice the signed area of the triangle. Being strictly negative rules out both a
            // flipped winding and a triangle without area.
            const int cross = (x1 - x0) * (z2 - z0) - (z1 - z0) * (x2 - x0);
            EXPECT_LT(cross, 0) << "one winding, mask " << mask << " triangle " << t / 3;
            area += -cross / 2.0;
            // A stitched side uses no odd border vertex.
            for (uint32_t v : {list[t], list[t + 1], list[t + 2]})
            {
                // A coarser neighbour has vertices at even border positions alone. An odd one used
                // here would lie beside the neighbour's straight edge and could open a crack.
                const int x = int(v / 17), z = int(v % 17);
                if (!(mask & 1) && x == 0)
                {
                    EXPECT_EQ(z % 2, 0) << mask;
                }
                if (!(mask & 2) && x == 16)
                {
                    EXPECT_EQ(z % 2, 0) << mask;
                }
                if (!(mask & 4) && z == 16)
                {
                    EXPECT_EQ(x % 2, 0) << mask;
                }
                if (!(mask & 8) && z == 0)
                {
                    EXPECT_EQ(x % 2, 0) << mask;
                }
            }
        }
        // The areas are multiples of one half, which a double holds exactly, so the sum can be
        // compared with 16 * 16 without a tolerance.
        EXPECT_EQ(area, 256.0) << "the patch covered exactly once, mask " << mask;
        const TerrainStrip& strip = GetTerrainStrip(mask);
        EXPECT_EQ(strip.topology, int(kPrimitiveTriangleStrip)) << mask;
        // Sets of vertex indices ignore both order and winding, since a strip turns every other
        // triangle around.
        std::set<std::set<uint32_t>> fromStrip, fromList;
        for (size_t i = 2; i < strip.indices.size(); ++i)
        {
            const std::set<uint32_t> tri{strip.indices[i - 2], strip.indices[i - 1], strip.indices[i]};
            // Strips join separate runs by repeating an index. Such a triangle has fewer than
            // three different corners, draws nothing and is left out.
            if (tri.size() == 3)
                fromStrip.insert(tri);
        }
        for (size_t t = 0; t < list.size(); t += 3)
            fromList.insert({list[t], list[t + 1], list[t + 2]});
        for (const auto& tri : fromList)
            EXPECT_TRUE(fromStrip.count(tri)) << "mask " << mask;
    }
}

// ---- level of detail ----

struct TerrainLOD : TerrainTest
{
    // A hilly terrain of 3 levels (129 samples, 128 units a side).
    TerrainData* MakeHills()
    {
        // The samples stay between 1000 and 15000, well inside int16_t, and give hills of about 1
        // to 18 units.
        return MakeTerrainData(
            3, [](int x, int z) { return int16_t(8000 + 7000 * std::sin(x * 0.3) * std::cos(z * 0.2)); },
            Vector3f(1, 40, 1));
    }
    static int Drawn(TerrainRenderer& renderer, int level)
    {
        int count = 0;
        for (const QuadTreeNode& node : renderer.GetNodes())
            count += node.state == QuadTreeNode::kDrawn && node.level == level;
        return count;
    }
};

TEST_F(TerrainLOD, MaximumLODLimitsAndACameraInside)
{
    TerrainData* data = MakeHills();
    TerrainRenderer renderer(data->GetInstanceID(), Vector3f(0, 0, 0), -1);
    // This point lies in level 0 patch (1, 1), which spans 16 to 32 on both axes, and in level 1
    // patch (0, 0), which spans 0 to 32. A patch holding the camera splits as far as the maximum
    // level allows, so these are the patches looked up below.
    const Vector3f inside(20, 10, 20);
    // The fifth argument is the maximum level. With 3 levels, 9 has to be brought down to 3; used
    // as it is, no level would match it.
    renderer.SelectLOD(inside, 60, 0.3f, 600, 9, 5, 1000);
    EXPECT_EQ(Drawn(renderer, 3), 1) << "a maximum above the level count draws the root only";
    renderer.SelectLOD(inside, 60, 0.3f, 600, -4, 5, 1000);
    EXPECT_EQ(renderer.GetNode(1, 1, 0)->state, int(QuadTreeNode::kDrawn)) << "negative behaves as 0";
    renderer.SelectLOD(inside, 60, 0.3f, 600, 1, 5, 1000);
    EXPECT_EQ(renderer.GetNode(0, 0, 1)->state, int(QuadTreeNode::kDrawn))
        << "inside splits to the finest allowed";
    EXPECT_EQ(Drawn(renderer, 0), 0);
    // Far away everything is one patch, drawn with the base map.
    renderer.SelectLOD(Vector3f(64, 10, 100000), 60, 0.3f, 600, 0, 5, 1000);
    EXPECT_EQ(Drawn(renderer, 3), 1);
    // The root is the last node in the array. Its near flag must be clear, because that flag
    // separates patches drawn with splats from those drawn with the base map.
    EXPECT_EQ(renderer.GetNodes().back().flags & QuadTreeNode::kNear, 0);
}

TEST_F(TerrainLOD, ADrawnPatchNeverMeetsOneTwoLevelsCoarser)
{
    TerrainData* data = MakeHills();
    TerrainRenderer renderer(data->GetInstanceID(), Vector3f(0, 0, 0), -1);
    // A camera low over one corner: fine there, coarse far away.
    renderer.SelectLOD(Vector3f(2, 12, 2), 60, 0.3f, 600, 0, 2, 1000);
    // Runs after selection, since it works on the states SelectLOD has just set. A stitched border
    // skips every second vertex, which joins a patch to one that is one level coarser but not to
    // one that is two levels coarser.
    renderer.EnforceNeighborConstraint();
    for (const QuadTreeNode& node : renderer.GetNodes())
    {
        if (node.state != QuadTreeNode::kDrawn)
            continue;
        for (const QuadTreeNode& other : renderer.GetNodes())
        {
            if (other.state != QuadTreeNode::kDrawn || other.level < node.level + 2)
                continue;
            // Touching boxes in sample units: the coarse one must not share an edge.
            const int a0x = node.x * (16 << node.level), a1x = a0x + (16 << node.level);
            const int a0z = node.z * (16 << node.level), a1z = a0z + (16 << node.level);
            const int b0x = other.x * (16 << other.level), b1x = b0x + (16 << other.level);
            const int b0z = other.z * (16 << other.level), b1z = b0z + (16 << other.level);
            // The strict comparisons leave out patches that meet at a corner alone. Level 0 patch
            // (3, 0) spans x 48 to 64 and level 2 patch (1, 0) spans 64 to 128; both cover z 0 to
            // 16, so they share an edge and this would be true.
            const bool touch = (a1x == b0x || b1x == a0x) && a0z < b1z && b0z < a1z;
            const bool touchZ = (a1z == b0z || b1z == a0z) && a0x < b1x && b0x < a1x;
            EXPECT_FALSE(touch || touchZ) << node.x << "," << node.z << "@" << node.level << " meets "
                                          << other.x << "," << other.z << "@" << other.level;
        }
    }
}

TEST_F(TerrainLOD, ANeighbourWithAnotherLevelCountCountsAsNone)
{
    TerrainData* data = MakeHills();
    // One level against three. Its side is 32 samples * 2 = 64 units, so it does not match the 128
    // units of the other terrain either.
    TerrainData* smaller = MakeTerrainData(1, Flat, Vector3f(2, 40, 2));
    TerrainRenderer renderer(data->GetInstanceID(), Vector3f(0, 0, 0), -1);
    TerrainRenderer right(smaller->GetInstanceID(), Vector3f(128, 0, 0), -1);
    renderer.SetNeighbors(nullptr, nullptr, &right, nullptr);
    // Both renderers select for a camera close to their common border at x = 128, where the
    // neighbour link would matter most.
    renderer.SelectLOD(Vector3f(126, 12, 2), 60, 0.3f, 600, 0, 2, 1000);
    right.SelectLOD(Vector3f(126, 12, 2), 60, 0.3f, 600, 0, 2, 1000);
    // The constraint would index the smaller renderer's patches with this
    // terrain's level count, past its array.
    renderer.EnforceNeighborConstraint();
    // The last finest patch along x, spanning 112 to 128, so its +x side is the terrain's own
    // border.
    const QuadTreeNode* corner = renderer.GetNode(7, 0, 0);
    ASSERT_NE(corner, nullptr);
    // Selection may have drawn a coarser patch here instead, and then this node has no edge mask
    // worth checking.
    if (corner->state == QuadTreeNode::kDrawn)
    {
        EXPECT_TRUE(renderer.GetEdgeMask(*corner) & 2) << "no neighbour on +x: no stitching there";
    }
}

// ---- splats and the base map ----

TEST_F(TerrainTest, NoSplatsGiveAWhiteBaseMapAndOneClearedPass)
{
    TerrainData* data = MakeTerrainData(0, Flat, Vector3f(1, 1, 1));
    data->GetSplatDatabase().SetBaseMapResolution(16);
    data->AwakeAfterLoad(0);
    Texture2D* basemap = data->GetSplatDatabase().GetBasemap();
    ASSERT_NE(basemap, nullptr);
    for (int i = 0; i < 16 * 16 * 4; ++i)
        ASSERT_EQ(basemap->GetImageData()[i], 255);
    SplatMaterials materials(data->GetInstanceID());
    int passes = 0;
    // The table has an entry even without splats, so the ground is still drawn once; its control
    // map and first splat texture are just left unset.
    Material** table = materials.GetMaterials(nullptr, passes);
    EXPECT_EQ(passes, 1);
    ASSERT_NE(table[0], nullptr);
    EXPECT_EQ(table[0]->GetTexture(FastPropertyName::FromString("_Control")), nullptr);
    EXPECT_EQ(table[0]->GetTexture(FastPropertyName::FromString("_Splat0")), nullptr);
}

TEST_F(TerrainTest, FiveSplatsWithoutMapsGetTwoNewMapsAndTwoPasses)
{
    TerrainData* data = MakeTerrainData(0, Flat, Vector3f(1, 1, 1));
    // The red values 0, 50, 100, 150 and 200 tell the splats apart; splat 0 has red 0, which the
    // base map check below relies on.
    for (int i = 0; i < 5; ++i)
        AddSplat(*data, MakeSolidTexture(4, uint8_t(50 * i), 100, 200, 255), 4);
    data->GetSplatDatabase().SetAlphamapResolution(16);
    data->GetSplatDatabase().SetBaseMapResolution(16);
    data->AwakeAfterLoad(0);
    SplatDatabase& splats = data->GetSplatDatabase();
    // One alpha map holds the weights of four splats in its four channels, so five splats need
    // two.
    ASSERT_EQ(splats.GetAlphaTextures().size(), 2u);
    Texture2D* first = splats.GetAlphaTexture(0);
    Texture2D* second = splats.GetAlphaTexture(1);
    ASSERT_TRUE(first && second);
    EXPECT_STREQ(first->GetName(), "SplatAlpha 2");
    EXPECT_STREQ(second->GetName(), "SplatAlpha 2");
    std::vector<uint8_t> weights;
    splats.GetAlphamaps(weights);
    ASSERT_EQ(weights.size(), 5u * 16 * 16);
    // Weights are interleaved by pixel: entries 0 to 4 are the five splats at the first pixel. New
    // maps give the full weight to splat 0, so the ground is not left without any texture.
    EXPECT_EQ(weights[0], 255) << "splat 0 everywhere";
    EXPECT_EQ(weights[4], 0);
    // The computed base map is splat 0's colour with alpha 0.
    const uint8_t* px = splats.GetBasemap()->GetImageData();
    EXPECT_EQ(px[0], 0);
    // Blending brings 100 and 200 out one lower, and the expected values are exact on purpose.
    EXPECT_EQ(px[1], 99);
    EXPECT_EQ(px[2], 199);
    EXPECT_EQ(px[3], 0);
    SplatMaterials materials(data->GetInstanceID());
    int passes = 0;
    Material** table = materials.GetMaterials(nullptr, passes);
    EXPECT_EQ(passes, 2);
    EXPECT_GT(table[1]->GetCustomRenderQueue(), table[0]->GetCustomRenderQueue())
        << "pass 1 draws after pass 0";
    // Each pass takes four splats, so the fifth, at index 4, sits in slot 0 of pass 1.
    EXPECT_EQ(table[1]->GetTexture(FastPropertyName::FromString("_Splat0")),
              splats.GetSplats()[4].texture.Dereference());
}

TEST_F(TerrainTest, AFirstAlphaMapOfAnotherWidthSetsTheResolution)
{
    TerrainData* data = MakeTerrainData(0, Flat, Vector3f(1, 1, 1));
    AddSplat(*data, MakeSolidTexture(4, 10, 20, 30, 255), 4);
    data->GetSplatDatabase().GetAlphaTextures().push_back(
        PPtr<Texture2D>(MakeAlphaMap(16, [](int, int) { return 0x000000FFu; })));
    // Disagrees with the 16-pixel map added above. The existing map wins: the resolution becomes
    // 16 and the weights have 16 * 16 entries for the one splat, not 32 * 32.
    data->GetSplatDatabase().SetAlphamapResolution(32);
    LogCapture log;
    std::vector<uint8_t> weights;
    data->GetSplatDatabase().GetAlphamaps(weights);
    EXPECT_NE(log.Text().find("texture size doesn't match alphamap resolution"), std::string::npos);
    EXPECT_EQ(data->GetSplatDatabase().GetAlphamapResolution(), 16);
    EXPECT_EQ(weights.size(), 16u * 16);
}

// ---- manager and trees ----

TEST_F(TerrainTest, InterpolatedHeightIsInsideOnTheBorderAndOutsideBeyond)
{
    ITerrainManager* manager = GetITerrainManager();
    ASSERT_NE(manager, nullptr);
    // The terrain is 16 units a side and 1000 high. Placed at (10, 5, 10) it covers x and z from
    // 10 to 26, and its heights read as 5 + 1000 = 1005 in the world.
    TerrainData* data = MakeTerrainData(0, Flat, Vector3f(1, 32766, 1));
    const Vector3f origin(10, 5, 10);
    float h = 0;
    EXPECT_TRUE(manager->GetInterpolatedHeight(data, origin, Vector3f(10, 0, 10), h));
    EXPECT_EQ(h, 1005.0f);
    // The far corner still belongs to the terrain; 0.01 beyond either border, as in the next two
    // queries, does not.
    EXPECT_TRUE(manager->GetInterpolatedHeight(data, origin, Vector3f(26, 0, 26), h));
    EXPECT_FALSE(manager->GetInterpolatedHeight(data, origin, Vector3f(26.01f, 0, 20), h));
    EXPECT_FALSE(manager->GetInterpolatedHeight(data, origin, Vector3f(20, 0, 9.99f), h));
    EXPECT_FALSE(manager->GetInterpolatedHeight(nullptr, origin, origin, h));
    data->GetHeightmap().MakeEmpty();
    // The same corner answered true earlier, when the probe stood on the border, so it is the
    // missing size that makes this fail.
    EXPECT_FALSE(manager->GetInterpolatedHeight(data, origin, origin, h)) << "no size answers no height";
}

TEST_F(TerrainTest, TreesWithInvalidPrototypesAreRemovedAndAddsChecked)
{
    TerrainData* data = MakeTerrainData(0, Flat, Vector3f(1, 1, 1));
    TreeDatabase& trees = data->GetTreeDatabase();
    trees.GetPrototypes().resize(5);
    // With 5 prototypes the valid indices are 0 to 4: one just past the end, one negative and the
    // last valid one.
    for (int index : {5, -1, 4})
    {
        TreeInstance tree;
        tree.index = index;
        // Outside the 0 to 1 range on two axes, so the surviving tree must come back moved to x 1
        // and y 0.
        tree.position = TerrainVector3(2, -1, 0.5f);
        trees.GetInstances().push_back(tree);
    }
    LogCapture log;
    trees.RemoveInvalidInstances();
    // One message for each of the two removed trees, and none for the tree whose position was
    // corrected.
    EXPECT_EQ(log.Entries().size(), 2u) << log.Text();
    ASSERT_EQ(trees.GetInstances().size(), 1u);
    EXPECT_EQ(trees.GetInstances()[0].position.x, 1.0f);
    EXPECT_EQ(trees.GetInstances()[0].position.y, 0.0f);
    TreeInstance added;
    added.index = 7;
    EXPECT_FALSE(trees.AddInstance(added));
    added.index = 1;
    added.position = TerrainVector3(0.5f, 0, 0.5f);
    EXPECT_TRUE(trees.AddInstance(added));
    // The last argument picks a prototype, and -1 takes any. The trees left have prototypes 4 and
    // 1, so asking for 2 removes nothing although a tree stands at the very spot.
    EXPECT_EQ(trees.RemoveInstances(Vector2f(0.5f, 0.5f), 0.01f, 2), 0);
    EXPECT_EQ(trees.RemoveInstances(Vector2f(0.5f, 0.5f), 0.01f, -1), 1) << "the kept tree stands at x 1";
    EXPECT_EQ(trees.GetInstances().size(), 1u);
}
} // namespace

#include "Runtime/Navigation/NavMesh.h"

namespace
{
TEST_F(TerrainTest, TheNavigationHeightQueryKeepsTheTerrainAnswerNearestTheProbe)
{
    TerrainData* low = MakeTerrainData(0, Flat, Vector3f(1, 32766, 1));  // 1000 units high
    TerrainData* high = MakeTerrainData(0, Flat, Vector3f(1, 65532, 1)); // 2000 units high
    std::vector<HeightmapData> heightmaps(3);
    heightmaps[0].terrainData = PPtr<Object>(low);
    heightmaps[1].terrainData = PPtr<Object>(high);
    heightmaps[2].position.x = 100; // covers no probe below
    heightmaps[2].terrainData = PPtr<Object>(high);
    HeightMeshQuery query(&heightmaps, 0);
    // The probe's y decides between overlapping terrains: 1200 is 200 from the low one and 800
    // from the high one. The second probe, at 1900, is 900 from the low one and 100 from the high
    // one.
    const float nearLow[3] = {8, 1200, 8};
    float height = 0;
    ASSERT_TRUE(query.GetTerrainHeight(nearLow, &height));
    EXPECT_EQ(height, 1000.0f);
    const float nearHigh[3] = {8, 1900, 8};
    ASSERT_TRUE(query.GetTerrainHeight(nearHigh, &height));
    EXPECT_EQ(height, 2000.0f);
    const float outside[3] = {-1, 5, 8};
    EXPECT_FALSE(query.GetTerrainHeight(outside, &height));
    // When no terrain covers the probe, the result is the probe's own y. The variable still held
    // 2000 from the query before, so the query must have written it.
    EXPECT_EQ(height, 5.0f);
}
} // namespace

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/IntermediateRenderer.h"
#include "Runtime/Terrain/TerrainInstance.h"
#include "Tests/Support/TestGameObjects.h"

namespace
{
// The manager's terrain pass for one camera, without a device: sets are
// made, selection and emission run (buffers wait for a device).
struct TerrainPass : TerrainTest
{
    void SetUp() override
    {
        // The base part comes first because the game object and camera made below need the engine
        // classes running.
        TerrainTest::SetUp();
        GetCameraRegistry().SetWindowRect(Rectf(0, 0, 64, 64));
        Velmo::GameObject* go = MakeTestGameObject("camera", true);
        go->GetTransform()->SetLocalPosition(Vector3f(8, 20, -10));
        camera = static_cast<Camera*>(AddComponent(*go, Camera::kClassID, nullptr, nullptr));
    }
    // Runs the manager's pass for the fixture's camera and returns how many renderers it emitted.
    // The list is cleared afterwards, so each call counts its own pass and not the sum of earlier
    // ones.
    int Pass()
    {
        GetCameraRegistry().SetCurrentCamera(camera);
        GetITerrainManager()->CullAllTerrains(camera->GetCullingMask());
        IntermediateRendererList& list = GetCameraIntermediateRenderers(*camera);
        const int emitted = list.GetCount();
        list.Clear(0);
        GetCameraRegistry().SetCurrentCamera(nullptr);
        return emitted;
    }
    // Makes an enabled terrain on a new game object. Layer and data are set before OnEnable, so
    // the terrain is complete when it registers. The fixture keeps ownership; the returned pointer
    // stays valid when the vector grows, because only the unique_ptrs move.
    TerrainInstance* Add(TerrainData* data, int layer = 0)
    {
        Velmo::GameObject* go = MakeTestGameObject("terrain", true);
        go->SetLayer(layer);
        instances.push_back(std::make_unique<TerrainInstance>(go));
        instances.back()->SetTerrainData(data);
        instances.back()->OnEnable();
        return instances.back().get();
    }
    void TearDown() override
    {
        // The instances refer to game objects, so they go while the engine is still up.
        instances.clear();
        TerrainTest::TearDown();
    }
    Camera* camera = nullptr;
    std::vector<std::unique_ptr<TerrainInstance>> instances;
};

TEST_F(TerrainPass, SetsPerCameraChangesAndTheActiveTerrain)
{
    TerrainData* data = MakeTerrainData(1, Flat, Vector3f(1, 10, 1));
    AddSplat(*data, MakeSolidTexture(4, 1, 2, 3, 255), 4);
    data->AwakeAfterLoad(0);
    TerrainInstance* terrain = Add(data);
    EXPECT_GT(Pass(), 0);
    EXPECT_EQ(terrain->GetRendererSets().size(), 1u);
    // A change flushing at once leaves nothing pending; a heightmap change waits.
    terrain->OnTerrainChanged(kTerrainFlushEverythingImmediately | kTerrainHeightmapChanged);
    EXPECT_TRUE(terrain->GetRendererSets().empty());
    EXPECT_EQ(terrain->GetPendingChanges(), 0);
    // Without the flush flag the change is only noted. Both bits stay pending until the next pass
    // handles them and brings the value back to 0.
    terrain->OnTerrainChanged(kTerrainRemoveDirtyDetailsImmediately | kTerrainHeightmapChanged);
    EXPECT_EQ(terrain->GetPendingChanges(), kTerrainRemoveDirtyDetailsImmediately | kTerrainHeightmapChanged);
    Pass();
    EXPECT_EQ(terrain->GetPendingChanges(), 0);
    // Moving the terrain rebuilds its sets.
    const float before = terrain->GetRendererSets()[0].terrain->GetNodes().back().worldBounds.m_Center.x;
    // Node bounds are in world space, so a set made for the old position would be culled and drawn
    // half a unit off.
    terrain->GetGameObject()->GetTransform()->SetLocalPosition(Vector3f(0.5f, 0, 0));
    Pass();
    ASSERT_EQ(terrain->GetRendererSets().size(), 1u);
    EXPECT_EQ(terrain->GetRendererSets()[0].terrain->GetNodes().back().worldBounds.m_Center.x, before + 0.5f)
        << "a new set for the new position";
    // Render flags 0 draw nothing but still make sets.
    terrain->SetEditorRenderFlags(0);
    // Drops the present sets, so the one counted after the pass must have been made by that pass.
    terrain->Flush();
    EXPECT_EQ(Pass(), 0);
    EXPECT_EQ(terrain->GetRendererSets().size(), 1u);
    // Enabling a second terrain and disabling it leaves no active terrain.
    TerrainInstance* second = Add(data);
    EXPECT_EQ(GetTerrainManager()->GetActiveTerrain(), second);
    second->OnDisable();
    // Disabling the active terrain does not hand the role back to the first one, though that one
    // is still enabled.
    EXPECT_EQ(GetTerrainManager()->GetActiveTerrain(), nullptr);
}

TEST_F(TerrainPass, ACameraThatDoesNotSeeTheLayerMakesNoSet)
{
    TerrainData* data = MakeTerrainData(1, Flat, Vector3f(1, 10, 1));
    data->AwakeAfterLoad(0);
    TerrainInstance* terrain = Add(data, 3);
    // Clears bit 3, the terrain's layer, and leaves the other layers visible.
    camera->SetCullingMask(~(1u << 3));
    EXPECT_EQ(Pass(), 0);
    EXPECT_TRUE(terrain->GetRendererSets().empty());
    camera->SetCullingMask(~0u);
    EXPECT_GT(Pass(), 0);
    // No terrain data: nothing is drawn and no set is made.
    TerrainInstance* empty = Add(nullptr);
    // The count is not checked here because the first terrain still emits its patches.
    Pass();
    EXPECT_TRUE(empty->GetRendererSets().empty());
}

TEST_F(TerrainPass, SplatsPastTheTableAreNotDrawnWithOneError)
{
    TerrainData* data = MakeTerrainData(0, Flat, Vector3f(1, 10, 1));
    Texture2D* texture = MakeSolidTexture(4, 9, 9, 9, 255);
    // Two more than the 128 that 32 passes of four splats can hold. They share one texture, since
    // the count alone matters.
    for (int i = 0; i < 130; ++i)
        AddSplat(*data, texture, 4);
    data->GetSplatDatabase().SetAlphamapResolution(16);
    data->GetSplatDatabase().SetBaseMapResolution(16);
    data->AwakeAfterLoad(0);
    EXPECT_EQ(data->GetSplatDatabase().GetAlphaTextures().size(), 32u) << "maps for the first 128 only";
    SplatMaterials materials(data->GetInstanceID());
    // Opened after loading, so it holds what GetMaterials logs. That is called twice to show that
    // the error is not repeated with every request.
    LogCapture log;
    int passes = 0;
    materials.GetMaterials(nullptr, passes);
    materials.GetMaterials(nullptr, passes);
    EXPECT_EQ(passes, 32);
    EXPECT_EQ(log.Entries().size(), 1u) << log.Text();
}
} // namespace

namespace
{
TEST_F(TerrainPass, TheDelayedHeightmapModificationRecomputesMarkedPatches)
{
    // An uneven surface, so the root patch has an error of its own and the restored value can be
    // told from a reset to 0.
    TerrainData* data = MakeTerrainData(
        2, [](int x, int z) { return int16_t((x * 37 + z * 11) % 900); }, Vector3f(1, 50, 1));
    data->AwakeAfterLoad(0);
    TerrainInstance* terrain = Add(data);
    Pass();
    // A reference to the heightmap's own array: writing through it marks a patch, and the
    // recomputed value can be read from it at the end.
    std::vector<float>& errors = data->GetHeightmap().GetPrecomputedError();
    const float root = errors.back();
    // An infinite error is the mark for a patch waiting to be recomputed. Against any error limit
    // it is too large, so selection splits the patch. The last entry is the root.
    errors.back() = std::numeric_limits<float>::infinity();
    terrain->OnTerrainChanged(kTerrainDelayedHeightmapUpdate);
    Pass();
    EXPECT_EQ(terrain->GetRendererSets()[0].terrain->GetNodes().back().error,
              std::numeric_limits<float>::infinity())
        << "the marked patch is drawn at the finest level until recomputed";
    terrain->ApplyDelayedHeightmapModification();
    EXPECT_EQ(errors.back(), root);
    // No pass has run since the update, so the recomputed error must have been handed to the
    // existing renderer set directly. The samples did not change, which is why the old value
    // returns exactly.
    EXPECT_EQ(terrain->GetRendererSets()[0].terrain->GetNodes().back().error, root);
}
} // namespace
