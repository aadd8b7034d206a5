// The stripifier: the documented small cases exactly, failures, and a
// property over random meshes: the single strip describes exactly the input
// triangles with their winding.
#include "Runtime/Meshes/Stripifier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

namespace
{
typedef std::vector<uint32_t> Indices;
typedef std::array<uint32_t, 3> Tri;

Indices Strip(const Indices& list)
{
    LabeledArray<uint32_t> out;
    out.PushBack(99); // cleared first
    EXPECT_TRUE(StripBuilder::BuildSingleStrip(list.data(), list.size(), out));
    return Indices(out.begin(), out.end());
}

// A triangle up to rotation: the smallest index first, cyclic order kept.
Tri Canonical(Tri t)
{
    while (t[0] != std::min({t[0], t[1], t[2]}))
        t = {t[1], t[2], t[0]};
    return t;
}

// The triangles a strip draws: odd ones swap their first two indices, those
// with two equal indices are skipped.
std::vector<Tri> StripTriangles(const Indices& strip)
{
    std::vector<Tri> triangles;
    for (size_t k = 0; k + 2 < strip.size(); ++k)
    {
        Tri t = {strip[k], strip[k + 1], strip[k + 2]};
        if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2])
            continue;
        if (k % 2 == 1)
            std::swap(t[0], t[1]);
        triangles.push_back(Canonical(t));
    }
    std::sort(triangles.begin(), triangles.end());
    return triangles;
}

std::vector<Tri> ListTriangles(const Indices& list)
{
    std::vector<Tri> triangles;
    for (size_t i = 0; i + 2 < list.size(); i += 3)
        triangles.push_back(Canonical({list[i], list[i + 1], list[i + 2]}));
    std::sort(triangles.begin(), triangles.end());
    return triangles;
}
} // namespace

TEST(StripifierTest, DocumentedCases)
{
    struct Case
    {
        const char* name;
        Indices list;
        Indices strip;
    };
    const Case cases[] = {
        {"one triangle keeps its winding", {0, 1, 2}, {2, 0, 1}},
        {"two separate triangles joined by degenerates", {0, 1, 2, 3, 4, 5}, {2, 0, 1, 1, 5, 5, 5, 3, 4}},
        {"one or two leftover indices are ignored", {0, 1, 2, 7}, {2, 0, 1}},
        {"no whole triangle gives an empty strip", {0, 1}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Strip(c.list), c.strip) << c.name;

    // Two triangles on one edge, wound alike: one strip of four indices.
    const Indices quad = {0, 1, 2, 2, 1, 3};
    const Indices strip = Strip(quad);
    EXPECT_EQ(strip.size(), 4u);
    EXPECT_EQ(StripTriangles(strip), ListTriangles(quad));
}

TEST(StripifierTest, RefusesWhatItCannotStrip)
{
    LabeledArray<uint32_t> out;
    out.PushBack(5);
    EXPECT_FALSE(StripBuilder::BuildSingleStrip(nullptr, 0, out));
    EXPECT_EQ(out.size(), 0u);

    // Three triangles on the edge (0, 1).
    const Indices fan = {0, 1, 2, 1, 0, 3, 0, 1, 4};
    out.PushBack(5);
    EXPECT_FALSE(StripBuilder::BuildSingleStrip(fan.data(), fan.size(), out));
    EXPECT_EQ(out.size(), 0u);
}

TEST(StripifierTest, SixteenBitInputGivesTheSameStrip)
{
    const uint16_t list16[] = {0, 1, 2, 2, 1, 3, 2, 3, 4};
    const Indices list32(std::begin(list16), std::end(list16));
    StripifierInput input;
    input.triangleCount = 3;
    input.indices16 = list16;
    Stripifier stripifier;
    StripifierOutput output;
    ASSERT_TRUE(stripifier.Setup(input));
    ASSERT_TRUE(stripifier.Run(output));
    ASSERT_EQ(output.stripCount, 1u);
    EXPECT_EQ(Indices(output.stripIndices, output.stripIndices + output.stripLengths[0]), Strip(list32));
}

TEST(StripifierTest, RadixSortIsStableAndOrdersSignedKeys)
{
    const uint32_t keys[] = {5, static_cast<uint32_t>(-3), 5, 0x01000000, static_cast<uint32_t>(-200), 0};
    ByteRadixSorter sorter;
    const uint32_t* ranks = sorter.SortInts(keys, 6, true);
    ASSERT_NE(ranks, nullptr);
    EXPECT_EQ(Indices(ranks, ranks + 6), (Indices{4, 1, 5, 0, 2, 3}));
    ranks = sorter.SortInts(keys, 6, false); // unsigned: the negative keys are largest
    EXPECT_EQ(Indices(ranks, ranks + 6), (Indices{5, 0, 2, 3, 4, 1}));
}

// Random pieces of grids of quads (random diagonals, triangles in random
// order and rotation, some removed): every triangle comes out exactly once,
// wound as it went in.
TEST(StripifierTest, StripDescribesExactlyTheInputTriangles)
{
    std::mt19937 random(1234);
    for (int trial = 0; trial < 200; ++trial)
    {
        const uint32_t width = 1 + random() % 12, height = 1 + random() % 12;
        std::vector<Tri> triangles;
        for (uint32_t y = 0; y < height; ++y)
        {
            for (uint32_t x = 0; x < width; ++x)
            {
                const uint32_t a = y * (width + 1) + x, b = a + 1, c = a + width + 1, d = c + 1;
                if (random() % 2 == 0)
                {
                    triangles.push_back({a, b, d});
                    triangles.push_back({a, d, c});
                }
                else
                {
                    triangles.push_back({a, b, c});
                    triangles.push_back({b, d, c});
                }
            }
        }
        std::shuffle(triangles.begin(), triangles.end(), random);
        triangles.resize(1 + random() % triangles.size());
        Indices list;
        for (Tri t : triangles)
        {
            const int turn = random() % 3;
            for (int k = 0; k < 3; ++k)
                list.push_back(t[(k + turn) % 3]);
        }
        EXPECT_EQ(StripTriangles(Strip(list)), ListTriangles(list)) << "trial " << trial;
    }
}
