// Translating the engine's stored tiles into the form the Detour library
// reads follows the library's own tile layout (DetourNavMesh.h,
// DetourNavMeshBuilder.cpp) and Recast's detail-edge marking, under the
// library's licence:
//
// Copyright (c) 2009-2010 Mikko Mononen memon@inside.org
//
// This software is provided 'as-is', without any express or implied
// warranty.  In no event will the authors be held liable for any damages
// arising from the use of this software.
// Permission is granted to anyone to use this software for any purpose,
// including commercial applications, and to alter it and redistribute it
// freely, subject to the following restrictions:
// 1. The origin of this software must not be misrepresented; you must not
//    claim that you wrote the original software. If you use this software
//    in a product, an acknowledgment in the product documentation would be
//    appreciated but is not required.
// 2. Altered source versions must be plainly marked as such, and must not be
//    misrepresented as being the original software.
// 3. This notice may not be removed or altered from any source distribution.
#include "Runtime/Navigation/NavMeshStore.h"

#include "Runtime/Navigation/NavMeshQuery.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace nav
{
namespace
{
constexpr int kMaxMeshTiles = 1 << 16;
// The library squares distances between points: its copy of a tile keeps
// every coordinate within this, so no distance overflows.
constexpr float kMaxCoordinate = 1e18f;
constexpr int kLibraryFlagBits = 16;

// Rounds up to a multiple of four: 5 becomes 8, and 8 stays 8. The library finds each section of a
// tile by adding up sizes rounded the same way, so BuildLibraryTile must round each one too.
size_t Align4(size_t n)
{
    return (n + 3) & ~size_t(3);
}

const MeshTile& UnusedTile()
{
    static const MeshTile tile;
    return tile;
}

// Sets the typed pointers of a tile to the sections inside its own data buffer, with offsets
// worked out from the header at its start. They hold only as long as that buffer stays put: run
// this again after anything that resizes or replaces data.
void PointTileAt(MeshTile& tile)
{
    TileHeader h;
    std::memcpy(&h, tile.data.data(), sizeof h);
    TileLayout layout;
    ComputeTileLayout(h, layout);
    uint8_t* base = tile.data.data();
    tile.header = reinterpret_cast<TileHeader*>(base);
    tile.verts = reinterpret_cast<float*>(base + layout.verts);
    tile.polys = reinterpret_cast<Poly*>(base + layout.polys);
    tile.detailMeshes = reinterpret_cast<PolyDetail*>(base + layout.detailMeshes);
    tile.detailVerts = reinterpret_cast<float*>(base + layout.detailVerts);
    tile.detailTris = reinterpret_cast<DetailTri*>(base + layout.detailTris);
    tile.bvTree = h.bvNodeCount ? reinterpret_cast<BVNode*>(base + layout.bvTree) : nullptr;
    tile.offMeshCons = reinterpret_cast<OffMeshConnection*>(base + layout.offMeshCons);
}

// Whether the detail edge (a, b) lies on the polygon's boundary.
bool OnPolygonBoundary(const float* a, const float* b, const float* poly, int n)
{
    // One thousandth of a unit, squared because the library returns squared distances. Only x and
    // z are compared, so a detail edge that rises above or dips below the polygon's edge still
    // matches.
    constexpr float kThresholdSqr = 0.001f * 0.001f;
    for (int i = 0, j = n - 1; i < n; j = i++)
    {
        float t;
        if (dtDistancePtSegSqr2D(a, &poly[j * 3], &poly[i * 3], t) < kThresholdSqr &&
            dtDistancePtSegSqr2D(b, &poly[j * 3], &poly[i * 3], t) < kThresholdSqr)
            return true;
    }
    return false;
}

// How near a polygon's closest point is to a query point, ranked as the
// library's nearest-polygon search ranks them: a point over the polygon
// within climb height counts as on it.
float NearestDistanceSqr(const float* point, const float* closest, bool over, float walkableClimb)
{
    float diff[3];
    dtVsub(diff, point, closest);
    if (!over)
        return dtVlenSqr(diff);
    // Only height counts once the point is over the polygon. With a climb of 0.4, a gap of 0.3
    // gives 0, and a gap of 0.5 gives 0.1 squared, or 0.01.
    const float d = std::fabs(diff[1]) - walkableClimb;
    return d > 0 ? d * d : 0;
}
} // namespace

NavMeshStore::NavMeshStore()
{
    std::fill(std::begin(m_LayerBit), std::end(m_LayerBit), uint8_t(0xff));
    std::fill(std::begin(m_OverrideCost), std::end(m_OverrideCost), 1.0f);
}

NavMeshStore::~NavMeshStore()
{
    Clear();
}

// Takes the store back to having no mesh. The query goes before the mesh it points to, and the
// tile buffers go last because the library's tiles point into them.
void NavMeshStore::Clear()
{
    dtFreeNavMeshQuery(m_LocalQuery);
    m_LocalQuery = nullptr;
    dtFreeNavMesh(m_Detour); // tiles were added without handing their data over
    m_Detour = nullptr;
    m_Tiles.clear();
    std::fill(std::begin(m_LayerBit), std::end(m_LayerBit), uint8_t(0xff));
    m_LayerBits = 0;
    m_OverrideCount = 0;
    m_HasBounds = false;
    ++m_Stamp; // filters translated for the old mesh are stale
}

// Checks the parameters before Clear, so refused ones leave the current mesh as it was. A failure
// after that point leaves the store empty.
Status NavMeshStore::Init(const MeshParams& params)
{
    if (params.maxTiles <= 0 || params.maxTiles > kMaxMeshTiles || params.maxPolys <= 0 ||
        !std::isfinite(params.tileWidth) || !std::isfinite(params.tileHeight) || params.tileWidth <= 0 ||
        params.tileHeight <= 0 || !std::isfinite(params.origin[0]) || !std::isfinite(params.origin[1]) ||
        !std::isfinite(params.origin[2]))
        return kFailure | kInvalidParam;
    // Bits needed to index the counts once rounded up to powers of two. For 100 tiles and 1000
    // polygons, 128 and 1024 give 7 and 10 bits, which leaves 15 for the salt, at shift 17.
    const uint32_t tileBits = dtIlog2(dtNextPow2(uint32_t(params.maxTiles)));
    const uint32_t polyBits = dtIlog2(dtNextPow2(uint32_t(params.maxPolys)));
    if (tileBits + polyBits > 22)
        return kFailure | kInvalidParam; // fewer than ten bits left for the salt
    Clear();
    m_Detour = dtAllocNavMesh();
    if (!m_Detour)
        return kFailure | kOutOfMemory;
    dtNavMeshParams p{};
    dtVcopy(p.orig, params.origin);
    p.tileWidth = params.tileWidth;
    p.tileHeight = params.tileHeight;
    p.maxTiles = params.maxTiles;
    p.maxPolys = params.maxPolys;
    const Status s = m_Detour->init(&p);
    m_LocalQuery = dtAllocNavMeshQuery();
    if (Failed(s) || !m_LocalQuery || Failed(m_LocalQuery->init(m_Detour, 16)))
    {
        Clear();
        return Failed(s) ? s : (kFailure | kOutOfMemory);
    }
    m_Params = params;
    m_TileBits = tileBits;
    m_PolyBits = polyBits;
    // Capped at 31 because one tile with one polygon needs no index bits at all, and shifting 1u
    // by 32 is undefined. The shifts and masks must match the library's own, since refs it makes
    // are taken apart here.
    const uint32_t saltBits = std::min(31u, 32 - m_TileBits - m_PolyBits);
    m_SaltShift = m_PolyBits + m_TileBits;
    m_SaltMask = (1u << saltBits) - 1;
    m_TileMask = (1u << m_TileBits) - 1;
    m_PolyMask = (1u << m_PolyBits) - 1;
    // One slot per library tile, so a tile has the same index on both sides; Tile, AddTile and
    // RemoveTile count on that.
    m_Tiles.resize(size_t(m_Detour->getMaxTiles()));
    return kSuccess;
}

// Replaces the mesh with the one in the blob. A blob that does not parse leaves the old mesh
// alone; a tile that fails stops the loading there, with the tiles before it still in place.
Status NavMeshStore::InitFromBlob(const uint8_t* data, size_t size, std::string* error)
{
    MeshParams params;
    int32_t tileCount = 0;
    std::vector<BlobTile> tiles;
    Status s = ParseBlob(data, size, params, tileCount, tiles, error);
    if (Failed(s))
        return s;
    if (tileCount == 0)
    {
        Clear();
        return kSuccess;
    }
    s = Init(params);
    if (Failed(s))
    {
        if (error)
            *error = "bad mesh parameters";
        return s;
    }
    for (const BlobTile& t : tiles)
    {
        // A damaged tile's own check says what in it is wrong.
        s = ValidateTileData(t.data, t.size, error);
        if (Failed(s))
            return s;
        // A nonzero stored ref asks the library for the same slot and salt again, so refs built
        // from it still resolve.
        s = AddTile(t.data, t.size, t.ref, nullptr);
        if (Failed(s))
        {
            if (error && error->empty())
                *error = "a tile was refused";
            return s;
        }
    }
    return kSuccess;
}

bool NavMeshStore::GetBounds(float* bmin, float* bmax) const
{
    dtVcopy(bmin, m_BoundsMin);
    dtVcopy(bmax, m_BoundsMax);
    return m_HasBounds;
}

const MeshTile* NavMeshStore::GetTile(int i) const
{
    if (i < 0 || i >= int(m_Tiles.size()))
        return nullptr;
    return m_Tiles[size_t(i)] ? m_Tiles[size_t(i)].get() : &UnusedTile();
}

int NavMeshStore::GetTileCount() const
{
    int n = 0;
    for (const auto& t : m_Tiles)
        n += t && t->used ? 1 : 0;
    return n;
}

PolyRef NavMeshStore::GetTileRef(const MeshTile* tile) const
{
    if (!tile || !tile->used)
        return 0;
    return EncodePolyId(tile->salt, uint32_t(tile->index), 0);
}

PolyRef NavMeshStore::GetPolyRefBase(const MeshTile* tile) const
{
    return GetTileRef(tile);
}

const MeshTile* NavMeshStore::Tile(const void* libraryTile) const
{
    if (!libraryTile)
        return nullptr;
    // as_const picks the public overload of getTile; the one for a non-const mesh is private to
    // the library.
    const int i = int(static_cast<const dtMeshTile*>(libraryTile) - std::as_const(*m_Detour).getTile(0));
    return i >= 0 && i < int(m_Tiles.size()) && m_Tiles[size_t(i)] && m_Tiles[size_t(i)]->used
               ? m_Tiles[size_t(i)].get()
               : nullptr;
}

const MeshTile* NavMeshStore::GetTileByRef(PolyRef ref) const
{
    if (!ref || !m_Detour)
        return nullptr;
    return Tile(m_Detour->getTileByRef(ref & ~m_PolyMask));
}

// Tiles lie in the x and z plane, so ty comes from z. With an origin of 0 and a width of 32, x =
// -1 gives tile -1, as floor rounds down where a plain cast would give 0.
void NavMeshStore::CalcTileLoc(const float* pos, int& tx, int& ty) const
{
    // Clamped so a far-off or non-finite point never overflows the conversion.
    auto cell = [](float v)
    {
        // Written as a negated comparison so that NaN, for which the test inside is false, lands
        // here as well. The limits also keep the difference of two results, at most 2,000,000,000,
        // within an int for AddDynamicConnection.
        if (!(v > -1e9f))
            return -1000000000;
        if (!(v < 1e9f))
            return 1000000000;
        return int(std::floor(v));
    };
    tx = cell((pos[0] - m_Params.origin[0]) / m_Params.tileWidth);
    ty = cell((pos[2] - m_Params.origin[2]) / m_Params.tileHeight);
}

const MeshTile* NavMeshStore::GetTileAt(int x, int y, int layer) const
{
    return m_Detour ? Tile(m_Detour->getTileAt(x, y, layer)) : nullptr;
}

int NavMeshStore::GetTilesAt(int x, int y, const MeshTile** tiles, int maxTiles) const
{
    if (!m_Detour || maxTiles <= 0)
        return 0;
    std::vector<const dtMeshTile*> found(static_cast<size_t>(maxTiles));
    const int n = m_Detour->getTilesAt(x, y, found.data(), maxTiles);
    int count = 0;
    for (int i = 0; i < n; ++i)
        if (const MeshTile* t = Tile(found[size_t(i)]))
            tiles[count++] = t;
    return count;
}

bool NavMeshStore::IsValidPolyRef(PolyRef ref) const
{
    return m_Detour && m_Detour->isValidPolyRef(ref) && Tile(m_Detour->getTileByRef(ref & ~m_PolyMask));
}

Status NavMeshStore::GetTileAndPolyByRef(PolyRef ref, const MeshTile** tile, const Poly** poly) const
{
    if (!IsValidPolyRef(ref))
        return kFailure | kInvalidParam;
    GetTileAndPolyByRefUnsafe(ref, tile, poly);
    return kSuccess;
}

// For refs already checked: a stale ref would index straight into m_Tiles and the polygon array
// with no test. Call IsValidPolyRef first, as GetTileAndPolyByRef does.
void NavMeshStore::GetTileAndPolyByRefUnsafe(PolyRef ref, const MeshTile** tile, const Poly** poly) const
{
    const MeshTile* t = m_Tiles[DecodePolyIdTile(ref)].get();
    *tile = t;
    *poly = &t->polys[DecodePolyIdPoly(ref)];
}

// Maps a layer mask to the library's sixteen flags. A layer gets the next free bit the first time
// it turns up, so if layers 3 and 9 come first they become bits 0 and 1, and 0x208 turns into 0x3.
// The mapping lasts until Clear.
uint16_t NavMeshStore::LibraryFlags(uint32_t flags)
{
    uint16_t out = 0;
    for (int layer = 0; layer < kMaxAreas; ++layer)
    {
        if (!(flags & (1u << layer)))
            continue;
        // From the sixteenth layer on, newcomers share bit 15, so a filter that lets one of them
        // through lets through the others on that bit.
        if (m_LayerBit[layer] == 0xff)
            m_LayerBit[layer] = uint8_t(std::min(m_LayerBits++, kLibraryFlagBits - 1));
        out = uint16_t(out | (1u << m_LayerBit[layer]));
    }
    return out;
}

// Picks the area number that prices a polygon in the library. The library has costs per area and
// not per connection, so a distinct override cost takes an area of its own from kMaxAreas up while
// there is room, and ToDetourFilter gives that area its cost.
uint8_t NavMeshStore::LibraryArea(const Poly& poly, const OffMeshConnection* con)
{
    if (!con || !(con->costOverride >= 0))
        return poly.Area();
    int best = -1;
    for (int i = 0; i < m_OverrideCount; ++i)
        if (m_OverrideCost[i] == con->costOverride)
            best = i;
    if (best < 0 && m_OverrideCount < kMaxAreas)
    {
        best = m_OverrideCount++;
        m_OverrideCost[best] = con->costOverride;
    }
    if (best < 0) // every override area taken: the nearest cost
    {
        best = 0;
        for (int i = 1; i < m_OverrideCount; ++i)
            if (std::fabs(m_OverrideCost[i] - con->costOverride) <
                std::fabs(m_OverrideCost[best] - con->costOverride))
                best = i;
    }
    return uint8_t(kMaxAreas + best);
}

// The result holds only for the present mapping of layers and override costs. Both can grow when a
// tile is added or a polygon changes, which is why those calls raise m_Stamp: a filter translated
// earlier has to be translated again.
void NavMeshStore::ToDetourFilter(const QueryFilter& filter, dtQueryFilter& out) const
{
    for (int i = 0; i < kMaxAreas; ++i)
        out.setAreaCost(i, filter.areaCost[i]);
    for (int i = 0; i < m_OverrideCount; ++i)
        out.setAreaCost(kMaxAreas + i, m_OverrideCost[i]);
    uint16_t include = 0;
    for (int layer = 0; layer < kMaxAreas; ++layer)
        if ((filter.mask & (1u << layer)) && m_LayerBit[layer] != 0xff)
            include = uint16_t(include | (1u << m_LayerBit[layer]));
    out.setIncludeFlags(include);
    out.setExcludeFlags(0);
}

// Rewrites a stored tile in the library's layout: a first pass counts what the sections need, then
// they are filled. The data must have passed ValidateTileData, as its counts and offsets are used
// unchecked here. False means the tile can't be expressed, and AddTile then refuses it before the
// mesh is touched.
bool NavMeshStore::BuildLibraryTile(const uint8_t* data, std::vector<uint8_t>& out)
{
    TileHeader h;
    std::memcpy(&h, data, sizeof h);
    TileLayout in;
    ComputeTileLayout(h, in);

    // Room for every link the library may make: one per edge, up to three
    // per tile-border edge, and four per off-mesh connection, plus spare
    // for connections of neighbouring tiles that land here.
    // Ground polygons without detail triangles get a fan of their own: the
    // library's heights and closest points need at least one triangle.
    int64_t edges = 0, borders = 0, fans = 0;
    for (int i = 0; i < h.polyCount; ++i)
    {
        Poly p;
        std::memcpy(&p, data + in.polys + size_t(i) * sizeof(Poly), sizeof p);
        edges += p.vertCount;
        for (int k = 0; k < p.vertCount; ++k)
            borders += (p.neis[k] & kExtLink) ? 1 : 0;
        if (p.Type() == kPolyTypeGround && i < h.detailMeshCount)
        {
            PolyDetail d;
            std::memcpy(&d, data + in.detailMeshes + size_t(i) * sizeof(PolyDetail), sizeof d);
            fans += d.triCount == 0 ? p.vertCount - 2 : 0;
        }
    }
    const int triCount = h.detailTriCount + int(fans);
    // Ten quads with six border edges and no connections need 40 + 18 = 58 links, so with a
    // smaller figure in the header the room is 58 + 64 = 122.
    const int64_t links =
        std::max<int64_t>(h.maxLinkCount, edges + 3 * borders + 4 * int64_t(h.offMeshConCount)) + 64;
    if (links > (int64_t(1) << 24))
        return false;

    // The order and the rounding of the sections are fixed by the library: addTile is given only
    // the buffer and works out where each section starts from the counts in the header.
    const size_t headerSize = Align4(sizeof(dtMeshHeader));
    const size_t vertsSize = Align4(sizeof(float) * 3 * size_t(h.vertCount));
    const size_t polysSize = Align4(sizeof(dtPoly) * size_t(h.polyCount));
    const size_t linksSize = Align4(sizeof(dtLink) * size_t(links));
    const size_t detailMeshesSize = Align4(sizeof(dtPolyDetail) * size_t(h.detailMeshCount));
    const size_t detailVertsSize = Align4(sizeof(float) * 3 * size_t(h.detailVertCount));
    const size_t detailTrisSize = Align4(4 * size_t(triCount));
    const size_t bvTreeSize = Align4(sizeof(dtBVNode) * size_t(h.bvNodeCount));
    const size_t offMeshSize = Align4(sizeof(dtOffMeshConnection) * size_t(h.offMeshConCount));
    out.assign(headerSize + vertsSize + polysSize + linksSize + detailMeshesSize + detailVertsSize +
                   detailTrisSize + bvTreeSize + offMeshSize,
               0);
    uint8_t* o = out.data();
    dtMeshHeader* header = reinterpret_cast<dtMeshHeader*>(o);
    float* verts = reinterpret_cast<float*>(o + headerSize);
    dtPoly* polys = reinterpret_cast<dtPoly*>(o + headerSize + vertsSize);
    uint8_t* next = o + headerSize + vertsSize + polysSize + linksSize;
    dtPolyDetail* detailMeshes = reinterpret_cast<dtPolyDetail*>(next);
    float* detailVerts = reinterpret_cast<float*>(next + detailMeshesSize);
    uint8_t* detailTris = next + detailMeshesSize + detailVertsSize;
    dtBVNode* bvTree = reinterpret_cast<dtBVNode*>(detailTris + detailTrisSize);
    dtOffMeshConnection* offMesh =
        reinterpret_cast<dtOffMeshConnection*>(detailTris + detailTrisSize + bvTreeSize);

    header->magic = DT_NAVMESH_MAGIC;
    header->version = DT_NAVMESH_VERSION;
    header->x = h.x;
    header->y = h.y;
    header->layer = h.layer;
    header->userId = h.userId;
    header->polyCount = h.polyCount;
    header->vertCount = h.vertCount;
    // This count and detailTriCount below are the enlarged ones, not those stored. The library
    // uses them to find the sections that follow the links and the triangles, so they must be the
    // numbers the buffer was sized with.
    header->maxLinkCount = int(links);
    header->detailMeshCount = h.detailMeshCount;
    header->detailVertCount = h.detailVertCount;
    header->detailTriCount = triCount;
    header->bvNodeCount = h.bvNodeCount;
    header->offMeshConCount = h.offMeshConCount;
    header->offMeshBase = h.offMeshBase;
    header->walkableHeight = h.walkableHeight;
    header->walkableRadius = h.walkableRadius;
    header->walkableClimb = h.walkableClimb;
    dtVcopy(header->bmin, h.bmin);
    dtVcopy(header->bmax, h.bmax);
    header->bvQuantFactor = h.bvQuantFactor;

    std::memcpy(verts, data + in.verts, sizeof(float) * 3 * size_t(h.vertCount));
    std::memcpy(detailVerts, data + in.detailVerts, sizeof(float) * 3 * size_t(h.detailVertCount));
    auto clamp = [](float* v, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            v[i] = std::clamp(v[i], -kMaxCoordinate, kMaxCoordinate);
    };
    clamp(verts, 3 * size_t(h.vertCount));
    clamp(detailVerts, 3 * size_t(h.detailVertCount));
    std::vector<OffMeshConnection> cons(size_t(h.offMeshConCount));
    if (!cons.empty())
        std::memcpy(cons.data(), data + in.offMeshCons, cons.size() * sizeof(OffMeshConnection));
    for (int i = 0; i < h.polyCount; ++i)
    {
        Poly p;
        std::memcpy(&p, data + in.polys + size_t(i) * sizeof(Poly), sizeof p);
        dtPoly& q = polys[i];
        std::memcpy(q.verts, p.verts, sizeof q.verts);
        std::memcpy(q.neis, p.neis, sizeof q.neis);
        q.flags = LibraryFlags(p.flags);
        q.vertCount = p.vertCount;
        const OffMeshConnection* con = nullptr;
        if (p.Type() == kPolyTypeOffMesh)
            for (const OffMeshConnection& c : cons)
                if (c.poly == i)
                    con = &c;
        q.setArea(LibraryArea(p, con));
        q.setType(p.Type() == kPolyTypeOffMesh ? DT_POLYTYPE_OFFMESH_CONNECTION : DT_POLYTYPE_GROUND);
    }
    // Copied as raw bytes, so PolyDetail must keep the same layout as dtPolyDetail. The same goes
    // for BVNode and dtBVNode further down.
    std::memcpy(detailMeshes, data + in.detailMeshes, sizeof(PolyDetail) * size_t(h.detailMeshCount));
    for (int i = 0; i < h.detailTriCount; ++i)
    {
        DetailTri t;
        std::memcpy(&t, data + in.detailTris + size_t(i) * sizeof(DetailTri), sizeof t);
        // The library numbers a polygon's detail corners in a byte.
        if (t.v[0] > 0xff || t.v[1] > 0xff || t.v[2] > 0xff || t.edgeFlags > 0xff)
            return false;
        for (int k = 0; k < 3; ++k)
            detailTris[i * 4 + k] = uint8_t(t.v[k]);
        detailTris[i * 4 + 3] = uint8_t(t.edgeFlags);
    }
    // Fans go after the stored triangles, in the room counted above, so stored triBase values stay
    // right. Corner numbers below vertCount mean the polygon's own corners, so a fan needs no
    // detail vertices.
    for (int i = 0, next = h.detailTriCount; i < h.polyCount && i < h.detailMeshCount; ++i)
    {
        dtPolyDetail& d = detailMeshes[i];
        if (polys[i].getType() != DT_POLYTYPE_GROUND || d.triCount != 0)
            continue;
        const int n = polys[i].vertCount;
        d.triBase = uint32_t(next);
        d.triCount = uint8_t(n - 2);
        for (int k = 0; k <= n - 3; ++k, ++next)
        {
            uint8_t* tri = &detailTris[next * 4];
            tri[0] = 0;
            tri[1] = uint8_t(k + 1);
            tri[2] = uint8_t(k + 2);
            // Two bits per edge: v0-v1 lowest, then v1-v2, then v2-v0. The middle edge is on the
            // outline each time, the first only at k = 0 and the last only at k = n - 3. A quad
            // gives (0, 1, 2) with 0x05 and (0, 2, 3) with 0x14.
            tri[3] = uint8_t((DT_DETAIL_EDGE_BOUNDARY << 2) | (k == 0 ? DT_DETAIL_EDGE_BOUNDARY : 0) |
                             (k == n - 3 ? DT_DETAIL_EDGE_BOUNDARY << 4 : 0));
        }
    }
    // Detail meshes that mark no edge as the polygon's boundary (carved
    // height meshes) get their marks here: the library's closest point on a
    // polygon walks only marked edges and has nothing to return without one.
    for (int i = 0; i < h.polyCount && i < h.detailMeshCount; ++i)
    {
        const dtPoly& q = polys[i];
        const dtPolyDetail& d = detailMeshes[i];
        if (q.getType() != DT_POLYTYPE_GROUND || d.triCount == 0)
            continue;
        bool marked = false;
        // 0x15 holds the boundary bits of all three edges. The fans made above are already marked
        // and drop out here.
        for (int t = 0; t < d.triCount && !marked; ++t)
            marked = (detailTris[(d.triBase + uint32_t(t)) * 4 + 3] & 0x15) != 0;
        if (marked)
            continue;
        float poly[kVertsPerPoly * 3];
        for (int k = 0; k < q.vertCount; ++k)
            dtVcopy(&poly[k * 3], &verts[q.verts[k] * 3]);
        for (int t = 0; t < d.triCount; ++t)
        {
            uint8_t* tri = &detailTris[(d.triBase + uint32_t(t)) * 4];
            const float* v[3];
            // Numbers from vertCount on count into the polygon's detail vertices. In a hexagon,
            // corner 7 is detail vertex vertBase + 1.
            for (int k = 0; k < 3; ++k)
                v[k] = tri[k] < q.vertCount ? &verts[q.verts[tri[k]] * 3]
                                            : &detailVerts[(d.vertBase + (tri[k] - q.vertCount)) * 3];
            uint8_t flags = 0;
            for (int k = 0; k < 3; ++k)
                if (OnPolygonBoundary(v[k], v[(k + 1) % 3], poly, q.vertCount))
                    flags = uint8_t(flags | (DT_DETAIL_EDGE_BOUNDARY << (k * 2)));
            tri[3] = flags;
            marked = marked || flags != 0;
        }
        // Detail triangles that touch no polygon edge: every edge counts.
        for (int t = 0; t < d.triCount && !marked; ++t)
            detailTris[(d.triBase + uint32_t(t)) * 4 + 3] = 0x15;
    }
    std::memcpy(bvTree, data + in.bvTree, sizeof(BVNode) * size_t(h.bvNodeCount));
    for (size_t i = 0; i < cons.size(); ++i)
    {
        dtOffMeshConnection& c = offMesh[i];
        std::memcpy(c.pos, cons[i].pos, sizeof c.pos);
        clamp(c.pos, 6);
        c.rad = std::clamp(cons[i].rad, -kMaxCoordinate, kMaxCoordinate);
        c.poly = cons[i].poly;
        c.flags = cons[i].flags & kOffMeshBidirectional ? DT_OFFMESH_CON_BIDIR : 0;
        c.side = cons[i].side;
        c.userId = cons[i].userId;
    }
    return true;
}

// Validates the data, converts it, gives it to the library, and only then fills the store's slot,
// so a refused tile leaves the other tiles as they were. A nonzero lastRef asks for that slot and
// salt back; AddDynamicConnection uses this to rebuild a tile without changing its refs.
Status NavMeshStore::AddTile(const uint8_t* data, size_t size, PolyRef lastRef, PolyRef* result)
{
    if (!m_Detour)
        return kFailure | kInvalidParam;
    Status s = ValidateTileData(data, size);
    if (Failed(s))
        return s;
    TileHeader h;
    std::memcpy(&h, data, sizeof h);
    if (GetTileAt(h.x, h.y, h.layer))
        return kFailure | kAlreadyOccupied;
    // The last index must fit the polygon bits: with 10 bits the mask is 1023, so 1024 polygons
    // pass and 1025 do not. An empty tile skips the test, as 0 - 1 would wrap.
    if (h.polyCount > 0 && uint32_t(h.polyCount - 1) > m_PolyMask)
        return kFailure | kInvalidParam;
    std::vector<uint8_t> library;
    if (!BuildLibraryTile(data, library))
        return kFailure | kInvalidParam;
    dtTileRef ref = 0;
    // Flags of 0 leave the buffer with the caller, so the library does not free it; the store has
    // to keep it for as long as the tile is in the mesh.
    s = m_Detour->addTile(library.data(), int(library.size()), 0, lastRef, &ref);
    if (Failed(s))
        return s;
    const uint32_t index = DecodePolyIdTile(ref);
    auto& slot = m_Tiles[index];
    if (!slot)
        slot = std::make_unique<MeshTile>();
    MeshTile& tile = *slot;
    tile = MeshTile();
    tile.index = int(index);
    tile.salt = (ref >> m_SaltShift) & m_SaltMask;
    tile.used = true;
    TileLayout layout;
    ComputeTileLayout(h, layout);
    // Keeps only the bytes the layout accounts for. PointTileAt has to follow, since the pointers
    // refer to this copy.
    tile.data.assign(data, data + layout.total);
    PointTileAt(tile);
    tile.libraryData = std::move(library); // the buffer the library holds stays where it is
    // Each connection counts as baked at first. AddDynamicConnection sets the real number again
    // after its rebuild.
    tile.bakedOffMeshCount = h.offMeshConCount;
    for (int k = 0; k < 3; ++k)
    {
        m_BoundsMin[k] = m_HasBounds ? std::min(m_BoundsMin[k], h.bmin[k]) : h.bmin[k];
        m_BoundsMax[k] = m_HasBounds ? std::max(m_BoundsMax[k], h.bmax[k]) : h.bmax[k];
    }
    m_HasBounds = true;
    ++m_Stamp;
    if (result)
        *result = ref;
    return kSuccess;
}

Status NavMeshStore::RemoveTile(PolyRef tileRef)
{
    if (!tileRef || !m_Detour || !GetTileByRef(tileRef))
        return kFailure | kInvalidParam;
    const uint32_t index = DecodePolyIdTile(tileRef);
    // The library lets go first, because its tile points into libraryData, which the reset below
    // frees.
    const Status s = m_Detour->removeTile(tileRef & ~m_PolyMask, nullptr, nullptr);
    if (Failed(s))
        return s;
    MeshTile& tile = *m_Tiles[index];
    tile = MeshTile();
    tile.index = int(index);
    // The library raises the salt on removal, so old refs to this slot stop resolving; the store's
    // copy follows it.
    tile.salt = std::as_const(*m_Detour).getTile(int(index))->salt;
    ++m_Stamp;
    return kSuccess;
}

// Finds the point closest to center on this tile's polygons near the box, and writes nearestPt
// only when it returns true. Distances are measured from center itself, not from the middle of the
// cut box.
bool NavMeshStore::FindNearestPolyInTile(const MeshTile* tile, const float* center, const float* halfExtents,
                                         float* nearestPt) const
{
    constexpr int kMaxPolys = 128;
    dtPolyRef polys[kMaxPolys];
    int n = 0;
    // The box cut to the tile, so the library walks no cells beyond it.
    float cutCenter[3], cutExtents[3];
    for (int k = 0; k < 3; ++k)
    {
        if (!(std::fabs(center[k]) <= kMaxCoordinate && std::fabs(halfExtents[k]) <= kMaxCoordinate))
            return false;
        // Cut with one unit to spare. For a tile from 0 to 32, center 30 and half extent 5 give 25
        // to 33, that is center 29 and half extent 4.
        const float lo = std::max(center[k] - halfExtents[k], tile->header->bmin[k] - 1.0f);
        const float hi = std::min(center[k] + halfExtents[k], tile->header->bmax[k] + 1.0f);
        if (!(lo <= hi))
            return false;
        cutCenter[k] = (lo + hi) * 0.5f;
        cutExtents[k] = (hi - lo) * 0.5f;
    }
    dtQueryFilter all;
    // Accepts a polygon with at least one flag. One with flags 0, such as a deactivated or removed
    // connection, is passed over.
    all.setIncludeFlags(0xffff);
    m_LocalQuery->queryPolygons(cutCenter, cutExtents, &all, polys, &n, kMaxPolys);
    const PolyRef base = GetPolyRefBase(tile);
    float bestDist = FLT_MAX;
    bool found = false;
    for (int i = 0; i < n; ++i)
    {
        // The spare unit can reach into neighbouring tiles, and other layers may share the cell,
        // so polygons of other tiles are dropped.
        if ((polys[i] & ~m_PolyMask) != base)
            continue;
        float closest[3];
        bool over = false;
        if (Failed(m_LocalQuery->closestPointOnPoly(polys[i], center, closest, &over)))
            continue;
        const float d = NearestDistanceSqr(center, closest, over, tile->header->walkableClimb);
        if (d < bestDist)
        {
            bestDist = d;
            dtVcopy(nearestPt, closest);
            found = true;
        }
    }
    return found;
}

Status NavMeshStore::GetOffMeshConnectionPolyEndPoints(PolyRef prevRef, PolyRef polyRef, float* startPos,
                                                       float* endPos) const
{
    if (!m_Detour || !IsValidPolyRef(polyRef))
        return kFailure | kInvalidParam;
    return m_Detour->getOffMeshConnectionPolyEndPoints(prevRef, polyRef, startPos, endPos);
}

const OffMeshConnection* NavMeshStore::GetOffMeshConnectionByRef(PolyRef ref) const
{
    const MeshTile* tile = nullptr;
    const Poly* poly = nullptr;
    if (!ref || Failed(GetTileAndPolyByRef(ref, &tile, &poly)) || poly->Type() != kPolyTypeOffMesh)
        return nullptr;
    // Connections are stored in the order of their polygons, which start at offMeshBase: with a
    // base of 40, polygon 42 is connection 2.
    const int idx = int(DecodePolyIdPoly(ref)) - tile->header->offMeshBase;
    if (idx < 0 || idx >= tile->header->offMeshConCount)
        return nullptr;
    return &tile->offMeshCons[idx];
}

// Copies a stored polygon's flags and area to the library's tile, which is what its queries read.
// Run it after a change to either, or to a cost override. It may claim a new flag bit or override
// area, so the callers raise m_Stamp afterwards.
void NavMeshStore::SyncPoly(PolyRef ref)
{
    const MeshTile* tile = nullptr;
    const Poly* poly = nullptr;
    GetTileAndPolyByRefUnsafe(ref, &tile, &poly);
    m_Detour->setPolyFlags(ref, LibraryFlags(poly->flags));
    m_Detour->setPolyArea(ref, LibraryArea(*poly, GetOffMeshConnectionByRef(ref)));
}

Status NavMeshStore::SetPolyFlags(PolyRef ref, uint32_t flags)
{
    const MeshTile* tile = nullptr;
    const Poly* poly = nullptr;
    if (Failed(GetTileAndPolyByRef(ref, &tile, &poly)))
        return kFailure | kInvalidParam;
    const_cast<Poly*>(poly)->flags = flags;
    SyncPoly(ref);
    ++m_Stamp;
    return kSuccess;
}

Status NavMeshStore::GetPolyFlags(PolyRef ref, uint32_t* flags) const
{
    const MeshTile* tile = nullptr;
    const Poly* poly = nullptr;
    if (Failed(GetTileAndPolyByRef(ref, &tile, &poly)))
        return kFailure | kInvalidParam;
    *flags = poly->flags;
    return kSuccess;
}

Status NavMeshStore::SetPolyArea(PolyRef ref, uint8_t area)
{
    const MeshTile* tile = nullptr;
    const Poly* poly = nullptr;
    if (area >= kMaxAreas || Failed(GetTileAndPolyByRef(ref, &tile, &poly)))
        return kFailure | kInvalidParam;
    Poly* p = const_cast<Poly*>(poly);
    // The top two bits hold the type and stay; the lower six take the area, so 0x43 with area 5
    // becomes 0x45. The layer flags are left as they are.
    p->areaAndType = uint8_t((p->areaAndType & 0xc0) | area);
    SyncPoly(ref);
    ++m_Stamp;
    return kSuccess;
}

Status NavMeshStore::GetPolyArea(PolyRef ref, uint8_t* area) const
{
    const MeshTile* tile = nullptr;
    const Poly* poly = nullptr;
    if (Failed(GetTileAndPolyByRef(ref, &tile, &poly)))
        return kFailure | kInvalidParam;
    *area = poly->Area();
    return kSuccess;
}

Status NavMeshStore::SetConnectionCostOverride(PolyRef ref, float cost)
{
    OffMeshConnection* con = const_cast<OffMeshConnection*>(GetOffMeshConnectionByRef(ref));
    if (!con)
        return kFailure | kInvalidParam;
    // -1 means no override. Zero is a real cost of its own, while negative, infinite and NaN costs
    // clear the override, and the polygon goes back to its area's price.
    con->costOverride = cost < 0 || !std::isfinite(cost) ? -1.0f : cost;
    SyncPoly(ref);
    ++m_Stamp;
    return kSuccess;
}

Status NavMeshStore::SetConnectionUserId(PolyRef ref, uint32_t userId)
{
    OffMeshConnection* con = const_cast<OffMeshConnection*>(GetOffMeshConnectionByRef(ref));
    if (!con)
        return kFailure | kInvalidParam;
    con->userId = userId;
    const dtMeshTile* tile = m_Detour->getTileByRef(ref & ~m_PolyMask);
    const int idx = int(DecodePolyIdPoly(ref)) - tile->header->offMeshBase;
    const_cast<dtMeshTile*>(tile)->offMeshCons[idx].userId = userId;
    return kSuccess;
}

Status NavMeshStore::SetConnectionActivated(PolyRef ref, bool activated)
{
    if (!GetOffMeshConnectionByRef(ref))
        return kFailure | kInvalidParam;
    const MeshTile* tile;
    const Poly* poly;
    GetTileAndPolyByRefUnsafe(ref, &tile, &poly);
    // With no flags the polygon passes no filter, though it stays in the mesh. Switching on gives
    // just the bit of its area, not whatever SetPolyFlags had put there before.
    const_cast<Poly*>(poly)->flags = activated ? 1u << poly->Area() : 0;
    SyncPoly(ref);
    ++m_Stamp;
    return kSuccess;
}

bool NavMeshStore::IsDynamicConnection(PolyRef ref) const
{
    const OffMeshConnection* con = GetOffMeshConnectionByRef(ref);
    if (!con)
        return false;
    const MeshTile* tile = GetTileByRef(ref);
    const int idx = int(DecodePolyIdPoly(ref)) - tile->header->offMeshBase;
    // Connections past the baked ones are dynamic, and freeDynamic is indexed from the first of
    // them. With 3 baked, index 4 looks at freeDynamic[1]; a freed slot no longer counts.
    return idx >= tile->bakedOffMeshCount && !tile->freeDynamic[size_t(idx - tile->bakedOffMeshCount)];
}

// Adds a connection by editing a copy of the start tile's data, removing the tile and adding the
// copy back under the same ref. Polygon indices don't shift, so refs to the tile's other polygons
// stay good, but pointers into the tile do not survive. Returns 0 when the connection can't be
// made.
PolyRef NavMeshStore::AddDynamicConnection(const float* start, const float* end, uint32_t userId,
                                           bool bidirectional, uint8_t area)
{
    if (area >= kMaxAreas)
        return 0;
    int sx, sy, ex, ey;
    CalcTileLoc(start, sx, sy);
    CalcTileLoc(end, ex, ey);
    const MeshTile* startTile = GetTileAt(sx, sy, 0);
    const MeshTile* endTile = GetTileAt(ex, ey, 0);
    // Only layer 0 is looked at, and the ends must share a tile or sit in neighbouring ones,
    // diagonals included, because the side worked out below knows just eight directions.
    if (!startTile || !endTile || std::abs(ex - sx) > 1 || std::abs(ey - sy) > 1)
        return 0;
    float snapped[2][3];
    const MeshTile* tiles[2] = {startTile, endTile};
    const float* ends[2] = {start, end};
    for (int k = 0; k < 2; ++k)
    {
        const TileHeader& h = *tiles[k]->header;
        const float ext[3] = {h.walkableRadius, h.walkableClimb, h.walkableRadius};
        if (!FindNearestPolyInTile(tiles[k], ends[k], ext, snapped[k]))
            return 0;
        // The box reaches further at its corners than the radius. With a radius of 0.5, a point
        // 0.4 off in both x and z fits the box, but 0.32 is more than 0.25, so it is refused.
        if (dtSqr(snapped[k][0] - ends[k][0]) + dtSqr(snapped[k][2] - ends[k][2]) > dtSqr(h.walkableRadius))
            return 0;
    }
    // 0xff says both ends are in one tile. Otherwise the side is the direction to the end tile,
    // counted from +x towards +z as the library does: one tile towards -x is 4.
    uint8_t side = 0xff;
    if (ex != sx || ey != sy)
    {
        static const int kDx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
        static const int kDy[8] = {0, 1, 1, 1, 0, -1, -1, -1};
        for (int i = 0; i < 8; ++i)
            if (kDx[i] == ex - sx && kDy[i] == ey - sy)
                side = uint8_t(i);
    }
    const PolyRef tileRef = GetTileRef(startTile);
    // A copy: removing the tile below frees its data.
    const TileHeader h = *startTile->header;
    OffMeshConnection con{};
    dtVcopy(con.pos, snapped[0]);
    dtVcopy(con.pos + 3, snapped[1]);
    con.rad = h.walkableRadius;
    con.flags = bidirectional ? kOffMeshBidirectional : 0;
    con.side = side;
    con.userId = userId;
    con.costOverride = -1.0f;

    // A free slot of an earlier dynamic connection: reuse it in place.
    const int baked = startTile->bakedOffMeshCount;
    for (size_t i = 0; i < startTile->freeDynamic.size(); ++i)
        if (startTile->freeDynamic[i])
        {
            MeshTile& t = *m_Tiles[size_t(startTile->index)];
            const int ci = baked + int(i);
            con.poly = t.offMeshCons[ci].poly;
            // The edit is done on copies, because RemoveTile wipes t and the buffers it owns.
            std::vector<uint8_t> data = t.data;
            std::vector<uint8_t> freeList = t.freeDynamic;
            const int bakedCount = t.bakedOffMeshCount;
            TileHeader* nh = reinterpret_cast<TileHeader*>(data.data());
            TileLayout l;
            ComputeTileLayout(*nh, l);
            std::memcpy(data.data() + l.offMeshCons + size_t(ci) * sizeof(OffMeshConnection), &con,
                        sizeof con);
            Poly p;
            std::memcpy(&p, data.data() + l.polys + size_t(con.poly) * sizeof(Poly), sizeof p);
            p.flags = 1u << area;
            p.areaAndType = uint8_t((kPolyTypeOffMesh << 6) | area);
            std::memcpy(data.data() + l.polys + size_t(con.poly) * sizeof(Poly), &p, sizeof p);
            std::memcpy(data.data() + l.verts + size_t(p.verts[0]) * 12, con.pos, 12);
            std::memcpy(data.data() + l.verts + size_t(p.verts[1]) * 12, con.pos + 3, 12);
            RemoveTile(tileRef);
            if (Failed(AddTile(data.data(), data.size(), tileRef, nullptr)))
                return 0;
            // AddTile has just counted all connections as baked and dropped the free list, so both
            // are put back, with this slot now in use.
            MeshTile& nt = *m_Tiles[size_t(DecodePolyIdTile(tileRef))];
            nt.bakedOffMeshCount = bakedCount;
            nt.freeDynamic = freeList;
            nt.freeDynamic[i] = 0;
            return GetPolyRefBase(&nt) | PolyRef(con.poly);
        }

    // Otherwise the tile is rebuilt with one more polygon, two more
    // vertices and one more connection.
    TileHeader nh = h;
    nh.vertCount += 2;
    nh.polyCount += 1;
    nh.maxLinkCount += 4;
    nh.offMeshConCount += 1;
    if (nh.polyCount > int32_t(m_PolyMask) + 1 || nh.vertCount > 0xFFFF)
        return 0;
    TileLayout ol, nl;
    ComputeTileLayout(h, ol);
    ComputeTileLayout(nh, nl);
    std::vector<uint8_t> data(nl.total, 0);
    const uint8_t* src = startTile->data.data();
    std::memcpy(data.data(), &nh, sizeof nh);
    std::memcpy(data.data() + nl.verts, src + ol.verts, size_t(h.vertCount) * 12);
    std::memcpy(data.data() + nl.verts + size_t(h.vertCount) * 12, con.pos, 24);
    std::memcpy(data.data() + nl.polys, src + ol.polys, size_t(h.polyCount) * sizeof(Poly));
    Poly p{};
    p.verts[0] = uint16_t(h.vertCount);
    p.verts[1] = uint16_t(h.vertCount + 1);
    p.vertCount = 2;
    p.flags = 1u << area;
    p.areaAndType = uint8_t((kPolyTypeOffMesh << 6) | area);
    // The new polygon goes last, and so does its connection below, which keeps polygon index minus
    // offMeshBase equal to the connection's index.
    std::memcpy(data.data() + nl.polys + size_t(h.polyCount) * sizeof(Poly), &p, sizeof p);
    std::memcpy(data.data() + nl.detailMeshes, src + ol.detailMeshes,
                size_t(h.detailMeshCount) * sizeof(PolyDetail));
    std::memcpy(data.data() + nl.detailVerts, src + ol.detailVerts, size_t(h.detailVertCount) * 12);
    std::memcpy(data.data() + nl.detailTris, src + ol.detailTris,
                size_t(h.detailTriCount) * sizeof(DetailTri));
    std::memcpy(data.data() + nl.bvTree, src + ol.bvTree, size_t(h.bvNodeCount) * sizeof(BVNode));
    std::memcpy(data.data() + nl.offMeshCons, src + ol.offMeshCons,
                size_t(h.offMeshConCount) * sizeof(OffMeshConnection));
    con.poly = uint16_t(h.polyCount);
    std::memcpy(data.data() + nl.offMeshCons + size_t(h.offMeshConCount) * sizeof(OffMeshConnection), &con,
                sizeof con);
    const int bakedCount = baked;
    std::vector<uint8_t> freeList = startTile->freeDynamic;
    RemoveTile(tileRef);
    if (Failed(AddTile(data.data(), data.size(), tileRef, nullptr)))
        return 0;
    MeshTile& nt = *m_Tiles[size_t(DecodePolyIdTile(tileRef))];
    nt.bakedOffMeshCount = bakedCount;
    nt.freeDynamic = freeList;
    nt.freeDynamic.push_back(0);
    return GetPolyRefBase(&nt) | PolyRef(h.polyCount);
}

Status NavMeshStore::RemoveDynamicConnection(PolyRef ref)
{
    if (!IsDynamicConnection(ref))
        return kFailure | kInvalidParam;
    MeshTile& t = *m_Tiles[size_t(DecodePolyIdTile(ref))];
    const int idx = int(DecodePolyIdPoly(ref)) - t.header->offMeshBase;
    // The slot is only marked free and its polygon stays, so nothing is renumbered, and
    // AddDynamicConnection can fill it again. Clearing the flags is what takes it out of queries.
    t.freeDynamic[size_t(idx - t.bakedOffMeshCount)] = 1;
    t.polys[DecodePolyIdPoly(ref)].flags = 0;
    t.offMeshCons[idx].userId = 0;
    SyncPoly(ref);
    ++m_Stamp;
    return kSuccess;
}

void NavMeshStore::RemoveAllDynamicConnections()
{
    for (auto& tp : m_Tiles)
    {
        MeshTile& t = *tp;
        if (!t.used)
            continue;
        // Removal marks slots without changing the size of freeDynamic, so the loop can go on over
        // the same list.
        for (size_t i = 0; i < t.freeDynamic.size(); ++i)
            if (!t.freeDynamic[i])
                RemoveDynamicConnection(GetPolyRefBase(&t) |
                                        PolyRef(t.offMeshCons[t.bakedOffMeshCount + int(i)].poly));
    }
}
} // namespace nav
