// The voxel cache of collision results: cells four times as tall as wide,
// direction codes and their ties, overwriting, and the cells whose keys are
// the table's markers, which cache like every other.
#include "Runtime/Core/VoxelCache.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
const float kPlane[4] = {0, 1, 0, -2};

TEST(VoxelCacheTest, CellsAreVoxelSizeWideAndFourTimesAsTall)
{
    struct Case
    {
        Vector3f position;
        int32_t x, y, z;
    } cases[] = {
        {{0.9f, 1.9f, -0.1f}, 1, 0, -1},
        {{0.6f, 1.1f, -0.4f}, 1, 0, -1},
        {{0.9f, 2.1f, -0.1f}, 1, 1, -1},
        {{std::numeric_limits<float>::quiet_NaN(), 1e30f, -1e30f}, 0, 2147483647, -2147483647 - 1},
    };
    for (const Case& c : cases)
    {
        int32_t cell[3];
        VoxelCache::CellOf(c.position, 0.5f, cell);
        EXPECT_EQ(cell[0], c.x);
        EXPECT_EQ(cell[1], c.y);
        EXPECT_EQ(cell[2], c.z);
    }
}

TEST(VoxelCacheTest, DirectionCodesFollowTheLargestAxisWithTiesToXThenY)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        Vector3f direction;
        int code;
    } cases[] = {
        {{1, 1, 0}, 0},  {{0, -2, 2}, 3}, {{0, 0, 0}, 1},   {{-3, 1, 1}, 1}, {{0, 2, 1}, 2},
        {{0, 1, -2}, 5}, {{0, 1, 2}, 4},  {{nan, 0, 0}, 3}, {{2, 2, 2}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VoxelCache::DirectionCode(c.direction), c.code)
            << c.direction.x << ", " << c.direction.y << ", " << c.direction.z;
}

TEST(VoxelCacheTest, StoringTwiceKeepsTheSecondAndOtherDirectionsStayApart)
{
    VoxelCache cache;
    const float other[4] = {1, 0, 0, 5};
    float out[4] = {9, 9, 9, 9};
    int32_t a = -1, b = -1;
    EXPECT_FALSE(cache.Find(Vector3f(0.9f, 1.9f, -0.1f), Vector3f(0, -1, 0), out, a, b, 0.5f));
    EXPECT_EQ(out[0], 9) << "a miss leaves the outputs alone";
    EXPECT_TRUE(cache.Store(Vector3f(0.9f, 1.9f, -0.1f), Vector3f(0, -1, 0), kPlane, 1, 2, 0.5f));
    EXPECT_TRUE(cache.Store(Vector3f(0.6f, 1.1f, -0.4f), Vector3f(0, -3, 0), other, 3, 4, 0.5f));
    ASSERT_TRUE(cache.Find(Vector3f(0.7f, 1.5f, -0.2f), Vector3f(0.1f, -1, 0), out, a, b, 0.5f));
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[3], 5);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 4);
    EXPECT_FALSE(cache.Find(Vector3f(0.7f, 1.5f, -0.2f), Vector3f(0, 1, 0), out, a, b, 0.5f));
    EXPECT_FALSE(cache.Find(Vector3f(0.9f, 2.1f, -0.1f), Vector3f(0, -1, 0), out, a, b, 0.5f));
}

TEST(VoxelCacheTest, TheCellsWhoseKeysAreTheTablesMarkersCacheToo)
{
    VoxelCache cache;
    struct Case
    {
        const char* what;
        Vector3f position;
    } cases[] = {
        {"the cell (0, 0, 0) travelling +x: the deleted-key marker", {0.2f, 0.2f, 0.2f}},
        {"the largest cell travelling +x: the empty-key marker", {1e30f, 1e30f, 1e30f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        float out[4] = {};
        int32_t a = 0, b = 0;
        EXPECT_FALSE(cache.Find(c.position, Vector3f(1, 0, 0), out, a, b, 1.0f));
        EXPECT_TRUE(cache.Store(c.position, Vector3f(1, 0, 0), kPlane, 7, 8, 1.0f));
        ASSERT_TRUE(cache.Find(c.position, Vector3f(1, 0, 0), out, a, b, 1.0f));
        EXPECT_EQ(out[3], -2);
        EXPECT_EQ(a, 7);
        EXPECT_EQ(b, 8);
    }
    // The table itself stays sound with many cells around them.
    for (int i = 0; i < 2000; i++)
        cache.Store(Vector3f((float)(i % 40), (float)(i / 40) * 4, 0), Vector3f(0, 0, 1), kPlane, i, -i,
                    1.0f);
    for (int i = 0; i < 2000; i++)
    {
        float out[4];
        int32_t a = 0, b = 0;
        ASSERT_TRUE(cache.Find(Vector3f((float)(i % 40), (float)(i / 40) * 4, 0), Vector3f(0, 0, 1), out, a,
                               b, 1.0f));
        EXPECT_EQ(a, i);
    }
}
} // namespace
