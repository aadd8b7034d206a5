// The deferred path's stencil rules (which layers get a bit, what an
// object's base pass writes and what each pass of a light requires) and the
// order of its base and final passes.
#include "Runtime/Rendering/DeferredRenderLoop.h"
#include "Runtime/Rendering/RenderPathLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
TEST(DeferredLayerStencilTable, TheFirstFourExcludedLayersGetBitsThreeToZeroAndAFifthNone)
{
    // Layers 2, 5, 8, 9 and 30 are excluded by some light.
    const uint32_t mask = (1u << 2) | (1u << 5) | (1u << 8) | (1u << 9) | (1u << 30);
    int32_t table[kDeferredLayerStencilTableSize];
    BuildDeferredLayerStencilTable(table, mask);
    EXPECT_EQ(uint32_t(table[0]), mask);
    EXPECT_EQ(table[1 + 2], 3);
    EXPECT_EQ(table[1 + 5], 2);
    EXPECT_EQ(table[1 + 8], 1);
    EXPECT_EQ(table[1 + 9], 0);
    EXPECT_EQ(table[1 + 30], -1) << "a fifth layer has no bit";
    EXPECT_EQ(table[1 + 0], -1);
    EXPECT_EQ(table[33], 5) << "still counted";

    BuildDeferredLayerStencilTable(table, 0);
    for (int layer = 0; layer < 32; ++layer)
        EXPECT_EQ(table[1 + layer], -1);
    EXPECT_EQ(table[33], 0);
}

TEST(DeferredLayerStencilTable, TheMaskIsWhatSomeLightLeavesOutIgnoringLightsThatSeeNothing)
{
    const struct
    {
        uint32_t masks[3];
        int count;
        uint32_t excluded;
    } cases[] = {
        {{0xFFFFFFFFu, 0, 0}, 1, 0},
        {{0xFFFFFFFFu, ~(1u << 8), 0}, 2, 1u << 8},
        // A light with culling mask 0 lights nothing and excludes nothing.
        {{0u, ~(1u << 3), 0}, 2, 1u << 3},
        {{~(1u << 3), ~(1u << 4), 0xFFFFFFFFu}, 3, (1u << 3) | (1u << 4)},
        {{0, 0, 0}, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeferredExcludedLayerMask(c.masks, c.count), c.excluded);
}

TEST(DeferredBaseStencil, BitsByLightmapsProbesShadowRangeAndLayer)
{
    const struct
    {
        bool lightmapped, probeLit, beyond;
        int layerBit;
        int value;
    } cases[] = {
        {false, false, false, -1, 192}, // real-time lit
        {true, false, false, -1, 128},  // lightmapped: no bit 6
        {false, true, false, -1, 128},  // lit by probes
        {false, false, true, -1, 224},  // beyond the shadow range: bit 5
        {true, false, true, -1, 160},   {false, false, false, 3, 200},
        {false, false, false, 0, 193},  {true, true, true, 2, 164},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeferredBaseStencilValue(c.lightmapped, c.probeLit, c.beyond, c.layerBit), c.value)
            << c.lightmapped << c.probeLit << c.beyond << c.layerBit;
    // Bit 4 is the light pass's: the base pass never writes it.
    for (int bit = -1; bit < 4; ++bit)
        EXPECT_EQ(DeferredBaseStencilValue(false, false, true, bit) & 16, 0);
}

TEST(DeferredLightPasses, PassesAndReadMasksByLightmapping)
{
    int bits[2] = {-1, -1};
    // Real time only: one pass over every pre-pass object.
    EXPECT_EQ(DeferredLightPasses(0, false, bits), 1);
    EXPECT_EQ(bits[0], 0);
    EXPECT_EQ(DeferredLightReadMask(0, 0, 0), 128);
    // Auto-lightmapped with single lightmaps: only the real-time-lit objects.
    EXPECT_EQ(DeferredLightPasses(1, false, bits), 1);
    EXPECT_EQ(bits[0], 64);
    EXPECT_EQ(DeferredLightReadMask(1, 0, 0), 192);
    // With dual lightmaps, and area lights: a second pass over the rest,
    // which also reads the shadow-range bit.
    for (int mode : {1, 2})
    {
        EXPECT_EQ(DeferredLightPasses(mode, mode == 1, bits), 2);
        EXPECT_EQ(bits[0], 64);
        EXPECT_EQ(bits[1], 0);
        EXPECT_EQ(DeferredLightReadMask(mode, 1, 0), 224);
    }
    EXPECT_EQ(DeferredLightReadMask(0, 0, 5), 133) << "the layer bits are read too";
}

TEST(DeferredLightPasses, ALightTestsTheBitsOfTheLayersItLeavesOut)
{
    int32_t table[kDeferredLayerStencilTableSize];
    const uint32_t excluded = (1u << 8) | (1u << 9) | (1u << 10) | (1u << 11) | (1u << 12);
    BuildDeferredLayerStencilTable(table, excluded);
    EXPECT_EQ(DeferredLightLayerBits(table, 0xFFFFFFFFu), 0);
    EXPECT_EQ(DeferredLightLayerBits(table, ~(1u << 8)), 1 << 3);
    EXPECT_EQ(DeferredLightLayerBits(table, ~((1u << 9) | (1u << 11))), (1 << 2) | (1 << 0));
    // The fifth layer has no bit: leaving it out tests nothing.
    EXPECT_EQ(DeferredLightLayerBits(table, ~(1u << 12)), 0);
    EXPECT_EQ(DeferredLightLayerBits(table, ~excluded), 15);
}

TEST(DeferredOrder, LayersOrdersQueuesLightmapsBatchesThenNearToFar)
{
    auto item =
        [](int16_t queue, int16_t layer, int16_t order, int16_t lightmap, int32_t batch, float sortKey)
    {
        RenderQueueItem i{};
        i.queue = queue;
        i.sorting = (uint32_t(uint16_t(order)) << 16) | uint16_t(layer);
        i.lightmapIndex = lightmap;
        i.staticBatchIndex = batch;
        i.sortKey = sortKey;
        return i;
    };
    std::vector<RenderQueueItem> items = {
        item(2000, 0, 0, 255, 0, -100.0f), // 0: far
        item(2000, 0, 0, 255, 0, -1.0f),   // 1: near
        item(2000, 1, 0, 255, 0, -1.0f),   // 2: a later sorting layer
        item(2000, -1, 0, 255, 0, -50.0f), // 3: an earlier sorting layer
        item(2000, 0, 3, 255, 0, -1.0f),   // 4: a higher order
        item(1000, 0, 0, 255, 0, -1.0f),   // 5: an earlier queue
        item(2000, 0, 0, 2, 0, -300.0f),   // 6: lightmapped first
        item(2000, 0, 0, 255, 7, -400.0f), // 7: statically batched before the rest
    };
    std::vector<size_t> order(items.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return DeferredOrderLess(items[a], items[b]); });
    EXPECT_EQ(order, (std::vector<size_t>{3, 5, 6, 7, 1, 0, 4, 2}));
}
} // namespace
