// Merging vertices of equal position and rewriting 16-bit indices to them.
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/VertexWelding.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// Runs WeldVertices on a table of small cases, a large grid and an input that is too long. The
// call changes vertices and indices in place and fills remap, so each test hands it LabeledArray
// copies and compares them with the expected or original vectors.
struct WeldCase
{
    const char* name;
    std::vector<Vector3f> vertices;
    std::vector<uint16_t> indices;
    // The expected return value: true only if some vertex was dropped. When it is false for these
    // cases, remap is still filled, with each vertex mapped to itself.
    bool merged;
    std::vector<Vector3f> weldedVertices;
    std::vector<uint16_t> weldedIndices;
    // Entry i is the new place of old vertex i, so a welded index is remap[old index]. In the last
    // case, indices 4, 3, 2, 1, 0 through remap 0, 1, 0, 2, 1 become 1, 2, 0, 1, 0.
    std::vector<uint16_t> remap;
};

template <class T> LabeledArray<T> ToArray(const std::vector<T>& values)
{
    LabeledArray<T> array;
    array.Assign(values.data(), values.data() + values.size());
    return array;
}

template <class T> std::vector<T> ToVector(const LabeledArray<T>& array)
{
    return std::vector<T>(array.begin(), array.end());
}

// The closest float above 1, to show that welding allows no tolerance.
const float kNextAfterOne = std::nextafter(1.0f, 2.0f);
// Unequal even to itself, so a weld that compared raw bits would wrongly merge two of these.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

const WeldCase kCases[] = {
    {"two equal and one other",
     {{1, 2, 3}, {1, 2, 3}, {4, 5, 6}},
     {0, 1, 2, 2, 1, 0},
     true,
     {{1, 2, 3}, {4, 5, 6}},
     {0, 0, 1, 1, 0, 0},
     {0, 0, 1}},
    {"one unit in the last place apart",
     {{1, 0, 0}, {kNextAfterOne, 0, 0}},
     {0, 1},
     false,
     {{1, 0, 0}, {kNextAfterOne, 0, 0}},
     {0, 1},
     {0, 1}},
    {"zero and negative zero merge", {{0, 0, 0}, {-0.0f, 0, 0}}, {1, 0}, true, {{0, 0, 0}}, {0, 0}, {0, 0}},
    {"not-a-number never merges",
     {{kNaN, 0, 0}, {kNaN, 0, 0}},
     {0, 1},
     false,
     {{kNaN, 0, 0}, {kNaN, 0, 0}},
     {0, 1},
     {0, 1}},
    {"no duplicates",
     {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
     {2, 1, 0},
     false,
     {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
     {2, 1, 0},
     {0, 1, 2}},
    {"empty", {}, {}, false, {}, {}, {}},
    {"first appearance keeps order",
     {{5, 5, 5}, {1, 1, 1}, {5, 5, 5}, {2, 2, 2}, {1, 1, 1}},
     {4, 3, 2, 1, 0},
     true,
     {{5, 5, 5}, {1, 1, 1}, {2, 2, 2}},
     {1, 2, 0, 1, 0},
     {0, 1, 0, 2, 1}},
};

// Comparing with == would fail on the not-a-number case and could not tell zero from negative
// zero; bits also show that the first of the two zeros is the one kept.
bool SameBits(const std::vector<Vector3f>& a, const std::vector<Vector3f>& b)
{
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Vector3f)) == 0);
}
} // namespace

TEST(VertexWelding, MergesExactlyEqualPositions)
{
    for (const WeldCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        LabeledArray<Vector3f> vertices = ToArray(c.vertices);
        LabeledArray<uint16_t> indices = ToArray(c.indices);
        LabeledArray<uint16_t> remap;
        EXPECT_EQ(WeldVertices(vertices, indices, remap), c.merged);
        EXPECT_TRUE(SameBits(ToVector(vertices), c.weldedVertices));
        EXPECT_EQ(ToVector(indices), c.weldedIndices);
        EXPECT_EQ(ToVector(remap), c.remap);
    }
}

TEST(VertexWelding, ManyVerticesInFewBucketsStayApart)
{
    // A grid large enough that buckets hold chains; every second row repeats
    // the row before it.
    std::vector<Vector3f> positions;
    // Integer division pairs the rows: y = 2 and y = 3 both give 2. The 20,000 positions therefore
    // weld to 10,000, and every index fits in 16 bits.
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 100; x++)
            positions.push_back(Vector3f((float)x, (float)(y / 2 * 2), 0.25f * (float)x));
    std::vector<uint16_t> list;
    for (size_t i = 0; i < positions.size(); i++)
        list.push_back((uint16_t)(positions.size() - 1 - i));
    LabeledArray<Vector3f> vertices = ToArray(positions);
    LabeledArray<uint16_t> indices = ToArray(list);
    LabeledArray<uint16_t> remap;
    ASSERT_TRUE(WeldVertices(vertices, indices, remap));
    ASSERT_EQ(vertices.size(), positions.size() / 2);
    for (size_t i = 0; i < positions.size(); i++)
    {
        EXPECT_EQ(vertices[remap[i]], positions[i]);
        EXPECT_EQ(vertices[indices[i]], positions[list[i]]);
    }
}

TEST(VertexWelding, RefusesMoreVerticesThanSixteenBitIndicesName)
{
    LogCapture log;
    // One more than the 65,536 values a 16-bit index can take. All positions are equal and would
    // weld to one, so the refusal depends on the input count, not the result.
    std::vector<Vector3f> positions(65537, Vector3f(1, 1, 1));
    LabeledArray<Vector3f> vertices = ToArray(positions);
    LabeledArray<uint16_t> indices = ToArray(std::vector<uint16_t>{0, 1});
    LabeledArray<uint16_t> remap;
    EXPECT_FALSE(WeldVertices(vertices, indices, remap));
    // A refused call leaves vertices and indices as they were and remap empty.
    EXPECT_EQ(vertices.size(), 65537u);
    EXPECT_EQ(ToVector(indices), (std::vector<uint16_t>{0, 1}));
    EXPECT_EQ(remap.size(), 0u);
    EXPECT_TRUE(log.Contains("65536"));
}
