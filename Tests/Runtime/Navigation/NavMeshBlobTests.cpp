// The NavMesh blob and its tiles are outside input: every count, size and
// index is checked against the bytes present before a tile is added.
#include "NavTestMeshes.h"
#include "Runtime/Navigation/NavMeshQuery.h"
#include "Runtime/Navigation/NavMeshStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace
{
// Overwrites the bytes of one field in place. memcpy lets the offset be unaligned for T. The
// explicit T at a call fixes how many bytes change, so it must match the width of the stored
// field. ASSERT_LE only returns from this void function, so after a bad offset the calling test
// runs on with undamaged bytes.
template <class T> void Poke(std::vector<uint8_t>& bytes, size_t at, T value)
{
    ASSERT_LE(at + sizeof(T), bytes.size());
    std::memcpy(bytes.data() + at, &value, sizeof(T));
}

const navbake::Baked& Courtyard()
{
    // Baked on the first call and then shared by every test in the process, hence const: a test
    // that damages bytes has to copy them first.
    static const navbake::Baked baked = navtest::BakeCourtyard(0, true);
    return baked;
}

TEST(NavMeshBlob, TheBakedBlobBuildsAMesh)
{
    nav::NavMeshStore store;
    ASSERT_TRUE(Courtyard().ok);
    EXPECT_TRUE(nav::Succeeded(store.InitFromBlob(Courtyard().blob.data(), Courtyard().blob.size())));
    EXPECT_EQ(store.GetTileCount(), 1);
}

TEST(NavMeshBlob, ZeroTilesAndZeroSizeRecords)
{
    nav::MeshParams params = Courtyard().params;
    // No tiles at all: success, an empty mesh.
    std::vector<uint8_t> empty = nav::WriteBlob(params, {});
    nav::NavMeshStore store;
    EXPECT_TRUE(nav::Succeeded(store.InitFromBlob(empty.data(), empty.size())));
    EXPECT_EQ(store.GetTileCount(), 0);

    // A record of size 0 is stepped over by its 8-byte head; the next is read.
    const auto& tile = Courtyard().tiles[0];
    // The first record has a nonzero reference but no data, so only its size can cause the skip.
    std::vector<uint8_t> blob = nav::WriteBlob(params, {{5, {}}, {tile.ref, tile.ours}});
    nav::MeshParams parsedParams;
    int32_t count = 0;
    std::vector<nav::BlobTile> tiles;
    ASSERT_TRUE(nav::Succeeded(nav::ParseBlob(blob.data(), blob.size(), parsedParams, count, tiles)));
    // The count is the number of records written in the head, skipped ones included, while the
    // vector holds just the records that carry a tile.
    EXPECT_EQ(count, 2);
    ASSERT_EQ(tiles.size(), 1u);
    // 40 bytes of blob head, 8 for the empty record and 8 for this record's own head put the tile
    // at byte 56. The entry points into the blob rather than at a copy, so the blob must outlive
    // it.
    EXPECT_EQ(tiles[0].data, blob.data() + 40 + 8 + 8);
    nav::NavMeshStore two;
    EXPECT_TRUE(nav::Succeeded(two.InitFromBlob(blob.data(), blob.size())));
    EXPECT_EQ(two.GetTileCount(), 1);

    // A record whose reference is 0 is stepped over by its size.
    blob = nav::WriteBlob(params, {{0, tile.ours}, {tile.ref, tile.ours}});
    // The output vector still holds the entry from the first parse, so a size of 1 below also
    // shows that parsing replaces old results instead of appending.
    ASSERT_TRUE(nav::Succeeded(nav::ParseBlob(blob.data(), blob.size(), parsedParams, count, tiles)));
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(tiles[0].data, blob.data() + 40 + 8 + tile.ours.size() + 8);
}

struct BadBlob
{
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
    // A detail bit that must be set in the status beside the failure itself. It is tested as a
    // mask, so other bits may be set too.
    nav::Status detail;
};

// Offsets into the blob: head 40, record head 8, then the tile header.
constexpr size_t kTile = 48;

TEST(NavMeshBlob, DamagedBlobsAreRefusedWithoutReadingPastTheirBytes)
{
    const size_t tileSize = Courtyard().tiles[0].ours.size();
    // Offsets below 40 fall in the blob head, 44 is the size field of the first record (40 + 4),
    // and kTile plus an offset falls in the tile header.
    const std::vector<BadBlob> cases = {
        {"wrong magic", [](auto& b) { Poke<int32_t>(b, 0, 0x12345678); }, nav::kWrongMagic},
        {"wrong version", [](auto& b) { Poke<int32_t>(b, 4, 2); }, nav::kWrongVersion},
        {"truncated head", [](auto& b) { b.resize(20); }, nav::kInvalidParam},
        {"negative tile count", [](auto& b) { Poke<int32_t>(b, 8, -1); }, nav::kInvalidParam},
        {"more records than bytes", [](auto& b) { Poke<int32_t>(b, 8, 1 << 28); }, nav::kInvalidParam},
        {"record size past the end", [=](auto& b) { Poke<int32_t>(b, 44, int32_t(tileSize + 1)); },
         nav::kInvalidParam},
        {"negative record size", [](auto& b) { Poke<int32_t>(b, 44, -8); }, nav::kInvalidParam},
        {"truncated tile",
         [=](auto& b)
         {
             // The record size shrinks along with the blob, so the record still fits exactly. The
             // refusal then has to come from comparing the tile's own counts with its size.
             Poke<int32_t>(b, 44, int32_t(tileSize - 4));
             b.resize(b.size() - 4);
         },
         nav::kInvalidParam},
        {"tile magic", [](auto& b) { Poke<int32_t>(b, kTile, 0); }, nav::kWrongMagic},
        {"tile version 7", [](auto& b) { Poke<int32_t>(b, kTile + 4, 7); }, nav::kWrongVersion},
        {"polygon count past the bytes", [](auto& b) { Poke<int32_t>(b, kTile + 24, 1 << 20); },
         nav::kInvalidParam},
        {"negative vertex count", [](auto& b) { Poke<int32_t>(b, kTile + 28, -3); }, nav::kInvalidParam},
        {"link count past the bytes", [](auto& b) { Poke<int32_t>(b, kTile + 32, 1 << 24); },
         nav::kInvalidParam},
        {"detail triangles past the bytes", [](auto& b) { Poke<int32_t>(b, kTile + 44, 1 << 24); },
         nav::kInvalidParam},
        {"off-mesh base past the polygons", [](auto& b) { Poke<int32_t>(b, kTile + 56, 1 << 15); },
         nav::kInvalidParam},
        {"bad parameters: no salt bits",
         [](auto& b)
         {
             // 1 << 12 tiles and 1 << 12 polygons use 12 + 12 = 24 bits of a 32-bit reference.
             // That leaves 8 for the salt, which must be refused as too few.
             Poke<int32_t>(b, 32, 1 << 12);
             Poke<int32_t>(b, 36, 1 << 12);
         },
         nav::kInvalidParam},
        {"zero tile width", [](auto& b) { Poke<float>(b, 24, 0.0f); }, nav::kInvalidParam},
    };
    for (const BadBlob& c : cases)
    {
        // Each case starts from a fresh copy, so damage doesn't add up. A vector that is resized
        // down keeps its old allocation, which is why the store is given a second copy rather than
        // this one.
        std::vector<uint8_t> blob = Courtyard().blob;
        c.damage(blob);
        // Exactly the damaged bytes, so a read past them is caught by the sanitizers.
        std::vector<uint8_t> exact(blob);
        nav::NavMeshStore store;
        std::string error;
        const nav::Status s = store.InitFromBlob(exact.data(), exact.size(), &error);
        EXPECT_TRUE(nav::Failed(s)) << c.name;
        EXPECT_TRUE(s & c.detail) << c.name << ": " << error << " status " << std::hex << s;
    }
}

// Damage inside one tile's sections, found by walking its layout.
TEST(NavMeshBlob, DamagedTileIndicesAreRefused)
{
    const std::vector<uint8_t>& good = Courtyard().tiles[0].ours;
    nav::TileHeader h;
    // Copied out rather than cast, since a byte vector holds no TileHeader object.
    std::memcpy(&h, good.data(), sizeof h);
    nav::TileLayout l;
    ASSERT_TRUE(nav::ComputeTileLayout(h, l));
    // These three checks make sure the sections poked below have entries. With an empty section
    // the same offset would land in some other data and the case would prove nothing.
    ASSERT_GT(h.detailTriCount, 0);
    ASSERT_GT(h.bvNodeCount, 0);
    ASSERT_EQ(h.offMeshConCount, 1);
    struct Case
    {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    const size_t poly0 = l.polys;
    // Most values are the first ones out of range: with vertCount vertices the last valid index is
    // vertCount - 1, and a leaf may name at most polygon polyCount - 1. INT32_MIN has a case of
    // its own because negating it to get an escape distance overflows. The lambdas capture h, l
    // and poly0 by reference, so these must live as long as the table.
    const std::vector<Case> cases = {
        {"vertex index", [&](auto& t) { Poke<uint16_t>(t, poly0 + 4, uint16_t(h.vertCount)); }},
        {"neighbour index", [&](auto& t) { Poke<uint16_t>(t, poly0 + 16, uint16_t(h.polyCount + 5)); }},
        {"vertex count", [&](auto& t) { Poke<uint8_t>(t, poly0 + 32, 9); }},
        {"area beyond 32 layers", [&](auto& t) { Poke<uint8_t>(t, poly0 + 33, 40); }},
        {"detail range", [&](auto& t) { Poke<uint32_t>(t, l.detailMeshes + 4, uint32_t(h.detailTriCount)); }},
        {"detail corner", [&](auto& t) { Poke<uint16_t>(t, l.detailTris, 200); }},
        {"bounding-volume escape", [&](auto& t) { Poke<int32_t>(t, l.bvTree + 12, -(h.bvNodeCount + 1)); }},
        {"bounding-volume leaf", [&](auto& t) { Poke<int32_t>(t, l.bvTree + 12, h.polyCount); }},
        {"bounding-volume minimum escape", [&](auto& t) { Poke<int32_t>(t, l.bvTree + 12, INT32_MIN); }},
        {"off-mesh polygon", [&](auto& t) { Poke<uint16_t>(t, l.offMeshCons + 28, 0); }},
        {"off-mesh radius", [&](auto& t) { Poke<float>(t, l.offMeshCons + 24, -1.0f); }},
        {"non-finite vertex",
         [&](auto& t) { Poke<float>(t, l.verts, std::numeric_limits<float>::quiet_NaN()); }},
        {"non-finite bounds", [&](auto& t) { Poke<float>(t, 72, std::numeric_limits<float>::infinity()); }},
        {"quantisation overflow", [&](auto& t) { Poke<float>(t, 96, 1e9f); }},
        {"tile place at the edge of int", [&](auto& t) { Poke<int32_t>(t, 8, INT32_MIN); }},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> tile = good;
        c.damage(tile);
        std::string error;
        EXPECT_TRUE(nav::Failed(nav::ValidateTileData(tile.data(), tile.size(), &error))) << c.name;
        nav::NavMeshStore store;
        // The blob around the damaged tile is well formed, so the store can refuse it only for
        // what is inside the tile.
        std::vector<uint8_t> blob = nav::WriteBlob(Courtyard().params, {{Courtyard().tiles[0].ref, tile}});
        EXPECT_TRUE(nav::Failed(store.InitFromBlob(blob.data(), blob.size()))) << c.name;
    }
    // The undamaged tile passes, so the refusals above come from the damage and not from a
    // validator that rejects everything.
    EXPECT_TRUE(nav::Succeeded(nav::ValidateTileData(good.data(), good.size())));
}

TEST(NavMeshStore, TilesAreRestoredUnderTheirReferenceAndOccupiedSlotsRefused)
{
    nav::NavMeshStore store;
    const auto& baked = Courtyard();
    ASSERT_TRUE(nav::Succeeded(store.InitFromBlob(baked.blob.data(), baked.blob.size())));
    const nav::PolyRef ref = baked.tiles[0].ref;
    // The same place twice.
    EXPECT_TRUE(store.AddTile(baked.tiles[0].ours.data(), baked.tiles[0].ours.size(), 0, nullptr) &
                nav::kAlreadyOccupied);
    // The stamp must change when a tile goes, so that a holder of the old value can tell that the
    // mesh is different.
    const uint32_t stamp = store.GetStamp();
    ASSERT_TRUE(nav::Succeeded(store.RemoveTile(ref)));
    EXPECT_NE(store.GetStamp(), stamp);
    // The tile's reference has zero polygon bits, so setting the lowest one names its polygon 1.
    EXPECT_FALSE(store.IsValidPolyRef(ref | 1));
    nav::PolyRef back = 0;
    // Passing the old reference asks for the same slot and salt, so polygon references kept from
    // before the removal work again.
    ASSERT_TRUE(
        nav::Succeeded(store.AddTile(baked.tiles[0].ours.data(), baked.tiles[0].ours.size(), ref, &back)));
    EXPECT_EQ(back, ref);
    EXPECT_TRUE(store.IsValidPolyRef(ref | 1));
    // A stale reference (old salt) names no tile.
    EXPECT_TRUE(nav::Failed(store.RemoveTile(ref + (1u << 30))));
}
// The query is given the store's address, so an instance must not be copied or moved. The store is
// declared first and is therefore destroyed last.
struct SearchedMesh
{
    nav::NavMeshStore store;
    nav::NavMeshQuery query;
    nav::PolyRef linkRef = 0;
    std::vector<nav::PolyRef> strip; // the layer-3 strip across the yard

    // EXPECT is used because the ASSERT macros return from the function, which a constructor does
    // not allow.
    SearchedMesh()
    {
        const auto& baked = Courtyard();
        EXPECT_TRUE(nav::Succeeded(store.InitFromBlob(baked.blob.data(), baked.blob.size())));
        EXPECT_TRUE(nav::Succeeded(query.Init(&store, 2048)));
        const nav::MeshTile* tile = store.GetTile(0);
        // Off-mesh polygons follow the ground polygons, so offMeshBase is the index of the first
        // one, here the only link. Its index is OR-ed into the low bits that the tile's base
        // reference leaves zero.
        linkRef = store.GetPolyRefBase(tile) | nav::PolyRef(tile->header->offMeshBase);
        // Stops before offMeshBase, so the link is never collected. The strip is found by its
        // baked area, so this has to run before a test changes that area; the references stay
        // usable afterwards.
        for (int i = 0; i < tile->header->offMeshBase; ++i)
            if (tile->polys[i].Area() == 3)
                strip.push_back(store.GetPolyRefBase(tile) | nav::PolyRef(i));
    }

    // The polygons of a search from the near yard's corner to the far one's.
    std::vector<nav::PolyRef> Path(const nav::QueryFilter& filter, nav::Status* status = nullptr)
    {
        const float a[3] = {2, 0, 1}, b[3] = {2, 0, 21}, ext[3] = {1, 2, 1};
        nav::PolyRef ra = 0, rb = 0;
        float pa[3], pb[3];
        // The same filter picks the end polygons and runs the search, so a mask must allow the
        // ground under both points. If nothing is found, the reference is meant to stay 0 and the
        // search fails.
        query.FindNearestPoly(a, ext, filter, &ra, pa);
        query.FindNearestPoly(b, ext, filter, &rb, pb);
        std::vector<nav::PolyRef> path(256);
        int n = 0;
        const nav::Status s = query.FindPath(ra, rb, pa, pb, filter, path.data(), &n, 256);
        if (status)
            *status = s;
        // Cut to the polygons found. A partial path is returned like a whole one, and only the
        // status tells them apart.
        path.resize(size_t(n));
        return path;
    }
};

TEST(NavMeshSearch, LayersAboveSixteenKeepTheirOwnPassage)
{
    // The strip moves to layer 19, whose low bits are layer 3's: an agent
    // kept off 19 must not cross it, one kept off 3 only must.
    SearchedMesh m;
    ASSERT_FALSE(m.strip.empty());
    for (nav::PolyRef ref : m.strip)
    {
        // Area and flag bit are changed together so that both describe layer 19 to the filter.
        ASSERT_TRUE(nav::Succeeded(m.store.SetPolyArea(ref, 19)));
        ASSERT_TRUE(nav::Succeeded(m.store.SetPolyFlags(ref, 1u << 19)));
    }
    // With the link active a path could reach the far yard without touching the strip, and the
    // crossing checks would mean nothing.
    ASSERT_TRUE(nav::Succeeded(m.store.SetConnectionActivated(m.linkRef, false)));
    struct Case
    {
        const char* name;
        uint32_t mask;
        bool crosses;
    };
    // 19 & 15 is 3, so code that kept four bits of the layer would fail the second and third
    // cases. The last mask is 0x00080001, bits 0 and 19 alone.
    const Case cases[] = {
        {"every layer", 0xFFFFFFFFu, true},
        {"all but 19", ~(1u << 19), false},
        {"all but 3", ~(1u << 3), true},
        {"only the ground", 1u << 0, false},
        {"ground and 19", (1u << 0) | (1u << 19), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        nav::QueryFilter filter;
        filter.mask = c.mask;
        nav::Status status = 0;
        const std::vector<nav::PolyRef> path = m.Path(filter, &status);
        // Holds for blocked cases too: the search then returns the polygons it could reach and
        // sets kPartialResult, checked below.
        ASSERT_FALSE(path.empty());
        const bool crossed =
            std::any_of(path.begin(), path.end(),
                        [&](nav::PolyRef r) { return std::count(m.strip.begin(), m.strip.end(), r) > 0; });
        EXPECT_EQ(crossed, c.crosses);
        EXPECT_EQ((status & nav::kPartialResult) == 0, c.crosses);
    }
}

TEST(NavMeshSearch, ALinksCostOverrideReplacesItsLayersCost)
{
    // The link (18 m) against the walk round it (about 20 m of floor).
    struct Case
    {
        const char* name;
        float jumpCost; // the link layer's cost in the filter
        float overrideCost;
        bool takesLink;
    };
    // At cost 1 the link comes to 18 against about 20 for the walk, so it is taken; at 100 it
    // comes to 1800 and is not. An override of 0.5 gives 9 whatever the layer costs. A negative
    // value means no override.
    const Case cases[] = {
        {"no override, cheap layer", 1, -1, true},
        {"no override, dear layer", 100, -1, false},
        {"dear override over a cheap layer", 1, 100, false},
        {"cheap override over a dear layer", 100, 0.5f, true},
        {"a second override value", 100, 0.25f, true},
    };
    // One mesh serves all cases, so each must set its own override, and the last case shows that a
    // new value replaces an earlier one.
    SearchedMesh m;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(nav::Succeeded(m.store.SetConnectionCostOverride(m.linkRef, c.overrideCost)));
        nav::QueryFilter filter;
        // Index 2 is the link's layer, so the cost of the walk stays the same in every case.
        filter.areaCost[2] = c.jumpCost;
        const std::vector<nav::PolyRef> path = m.Path(filter);
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(std::count(path.begin(), path.end(), m.linkRef) > 0, c.takesLink);
    }
}
} // namespace
