/*
 * Bakes triangle geometry into navigation tiles with Recast and Detour and rewrites each stock
 * Detour tile in the nav format. Bake builds one tile or a grid of them through BuildTile, drops
 * the empty ones and derives mesh parameters that fit them all. It then converts each tile before
 * adding it to a temporary stock mesh, whose references go into the blob beside the converted
 * tiles. MakeStockMesh rebuilds a stock mesh from the same result under the same references. Both
 * therefore depend on identical parameters and on tile bytes that no mesh has linked yet.
 */
#include "tools/NavMeshBaker/NavMeshBaker.h"

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace navbake
{
namespace
{
void AddVert(Geometry& g, float x, float y, float z)
{
    g.verts.insert(g.verts.end(), {x, y, z});
}

// Recast's area 0 is "nothing"; our layer a is baked as a + 1.
bool BuildTile(const Geometry& g, const Settings& s, const float* bmin, const float* bmax, int tx, int ty,
               bool tiled, std::vector<uint8_t>& out)
{
    rcContext ctx(false);
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    // Height and radius round up and climb rounds down, so the voxel grid does not grant an agent
    // more than its settings allow. With cells 0.2 high, a climb of 0.5 becomes 2 cells, or 0.4;
    // with cells 0.3 wide, a radius of 0.5 becomes 2 cells.
    cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = int(s.edgeMaxLen / s.cellSize);
    cfg.maxSimplificationError = s.edgeMaxError;
    // The region settings are side lengths in cells while Recast wants areas, so a size of 8
    // becomes 64 cells.
    cfg.minRegionArea = s.regionMinSize * s.regionMinSize;
    cfg.mergeRegionArea = s.regionMergeSize * s.regionMergeSize;
    cfg.maxVertsPerPoly = 6;
    // A distance of 0 turns off Recast's height sampling; larger settings are multiples of the
    // cell size.
    cfg.detailSampleDist = s.detailSampleDist < 0.9f ? 0 : s.cellSize * s.detailSampleDist;
    cfg.detailSampleMaxError = s.cellHeight * s.detailSampleMaxError;
    rcVcopy(cfg.bmin, bmin);
    rcVcopy(cfg.bmax, bmax);
    if (tiled)
    {
        cfg.tileSize = s.tileSize;
        // The border makes the tile see geometry beyond its edge, so erosion and regions come out
        // consistently with the neighbour's. A tile of 64 cells with a radius of 2 gets a border
        // of 5 and a grid 74 cells wide. The bounds grow by the same amount in x and z, since grid
        // size and bounds must describe the same area.
        cfg.borderSize = cfg.walkableRadius + 3;
        cfg.width = cfg.tileSize + cfg.borderSize * 2;
        cfg.height = cfg.tileSize + cfg.borderSize * 2;
        cfg.bmin[0] -= cfg.borderSize * cfg.cs;
        cfg.bmin[2] -= cfg.borderSize * cfg.cs;
        cfg.bmax[0] += cfg.borderSize * cfg.cs;
        cfg.bmax[2] += cfg.borderSize * cfg.cs;
    }
    else
        rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    // Each Recast object is held with its own free function, so the early returns below release
    // whatever has been built so far.
    std::unique_ptr<rcHeightfield, void (*)(rcHeightfield*)> solid(rcAllocHeightfield(), rcFreeHeightField);
    if (!rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return false;
    const int nverts = int(g.verts.size() / 3);
    const int ntris = int(g.tris.size() / 3);
    std::vector<unsigned char> areas(size_t(ntris), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, g.verts.data(), nverts, g.tris.data(), ntris,
                            areas.data());
    // Recast has marked the triangles that are flat enough; this replaces the mark with the layer.
    // Layer 0 becomes area 1 and layer 3 becomes area 4, while steep triangles and layer 1 become
    // the null area however flat they are. Without an area list, every triangle counts as layer 0.
    for (int i = 0; i < ntris; ++i)
    {
        const uint8_t layer = g.areas.empty() ? 0 : g.areas[size_t(i)];
        if (areas[size_t(i)] && layer != 1)
            areas[size_t(i)] = uint8_t(layer + 1);
        else
            areas[size_t(i)] = RC_NULL_AREA;
    }
    if (!rcRasterizeTriangles(&ctx, g.verts.data(), nverts, g.tris.data(), areas.data(), ntris, *solid,
                              cfg.walkableClimb))
        return false;
    // The filters change the spans in place and must run before the compact field is built from
    // them. Low obstacles come first, because that step makes spans walkable which the next two
    // may still reject as ledges or for lack of headroom.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
    std::unique_ptr<rcCompactHeightfield, void (*)(rcCompactHeightfield*)> chf(rcAllocCompactHeightfield(),
                                                                               rcFreeCompactHeightfield);
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return false;
    // Erosion pulls the walkable area back from walls by the agent's radius, so a path for a point
    // leaves room for the body. It has to precede the distance field, from which the regions grow.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf))
        return false;
    if (!rcBuildDistanceField(&ctx, *chf))
        return false;
    if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
        return false;
    std::unique_ptr<rcContourSet, void (*)(rcContourSet*)> cset(rcAllocContourSet(), rcFreeContourSet);
    if (!rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return false;
    // Success with out left empty means an empty tile, which Bake skips, whereas false makes it
    // give up the whole bake.
    if (cset->nconts == 0)
        return true; // nothing walkable in this tile
    std::unique_ptr<rcPolyMesh, void (*)(rcPolyMesh*)> pmesh(rcAllocPolyMesh(), rcFreePolyMesh);
    if (!rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
        return false;
    std::unique_ptr<rcPolyMeshDetail, void (*)(rcPolyMeshDetail*)> dmesh(rcAllocPolyMeshDetail(),
                                                                         rcFreePolyMeshDetail);
    if (!rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return false;
    if (pmesh->npolys == 0)
        return true;

    // From here on areas are layers again: area 4 turns back into layer 3 with flag 1 << 3, or 8.
    // Detour's polygon flags have 16 bits, so layers from 16 upwards get flag 0.
    std::vector<unsigned short> flags(size_t(pmesh->npolys));
    for (int i = 0; i < pmesh->npolys; ++i)
    {
        const int layer = pmesh->areas[i] == RC_NULL_AREA ? 0 : pmesh->areas[i] - 1;
        pmesh->areas[i] = uint8_t(layer);
        flags[size_t(i)] = uint16_t(layer < 16 ? 1u << layer : 0);
    }
    std::vector<float> conVerts;
    std::vector<float> conRad;
    std::vector<unsigned char> conDir, conArea;
    std::vector<unsigned short> conFlags;
    std::vector<unsigned int> conId;
    // Each link adds six floats, its start and then its end. Its area is taken without the shift
    // by one, since the polygon areas have already been shifted back. All links are passed for
    // every tile; Detour stores a link in the tile that holds its start point.
    for (const OffMeshLinkSpec& l : g.links)
    {
        conVerts.insert(conVerts.end(), {l.start[0], l.start[1], l.start[2], l.end[0], l.end[1], l.end[2]});
        conRad.push_back(l.radius);
        conDir.push_back(l.bidirectional ? DT_OFFMESH_CON_BIDIR : 0);
        conArea.push_back(l.area);
        conFlags.push_back(uint16_t(l.area < 16 ? 1u << l.area : 0));
        conId.push_back(l.userId);
    }
    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = flags.data();
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    params.offMeshConVerts = conVerts.data();
    params.offMeshConRad = conRad.data();
    params.offMeshConDir = conDir.data();
    params.offMeshConAreas = conArea.data();
    params.offMeshConFlags = conFlags.data();
    params.offMeshConUserID = conId.data();
    params.offMeshConCount = int(g.links.size());
    // These three are in world units, unlike the cell counts of the same names in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    params.tileX = tx;
    params.tileY = ty;
    params.tileLayer = 0;
    // The bounds come from the polygon mesh because those in cfg still include the border of a
    // tiled build.
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size))
        return false;
    // Detour allocated the buffer, so it is copied out and returned through dtFree.
    out.assign(data, data + size);
    dtFree(data);
    return true;
}
} // namespace

// The corners are wound so that the quad faces up when x0 < x1 and z0 < z1. With one pair swapped
// it faces down, and Recast would not mark it as walkable.
void Geometry::AddQuad(float x0, float z0, float x1, float z1, float y, uint8_t area)
{
    const int b = int(verts.size() / 3);
    AddVert(*this, x0, y, z0);
    AddVert(*this, x0, y, z1);
    AddVert(*this, x1, y, z1);
    AddVert(*this, x1, y, z0);
    tris.insert(tris.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    if (!areas.empty() || area != 0)
    {
        // The area list stays empty until a nonzero area turns up, and then the earlier triangles
        // are filled in with 0. If this quad brings the count to 6 triangles, the list is resized
        // to 4 and gets two entries. Once in step, the resize changes nothing.
        areas.resize(tris.size() / 3 - 2, 0);
        areas.push_back(area);
        areas.push_back(area);
    }
}

// The height goes from y0 at x0 to y1 at x1 and is constant along z. Unlike in AddQuad, the
// arguments come in pairs per axis. The winding again needs x0 < x1 and z0 < z1 to face up.
void Geometry::AddRamp(float x0, float x1, float y0, float y1, float z0, float z1, uint8_t area)
{
    const int b = int(verts.size() / 3);
    AddVert(*this, x0, y0, z0);
    AddVert(*this, x0, y0, z1);
    AddVert(*this, x1, y1, z1);
    AddVert(*this, x1, y1, z0);
    tris.insert(tris.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    if (!areas.empty() || area != 0)
    {
        areas.resize(tris.size() / 3 - 2, 0);
        areas.push_back(area);
        areas.push_back(area);
    }
}

void Geometry::AddBox(float x0, float z0, float x1, float z1, float y0, float y1)
{
    // Top and four sides; the walls are too steep to walk.
    AddQuad(x0, z0, x1, z1, y1, 0);
    const int b = int(verts.size() / 3);
    // The corners go round the box, each adding a bottom vertex at b + 2i and a top one at b + 2i
    // + 1.
    const float xs[4] = {x0, x0, x1, x1}, zs[4] = {z0, z1, z1, z0};
    for (int i = 0; i < 4; ++i)
    {
        AddVert(*this, xs[i], y0, zs[i]);
        AddVert(*this, xs[i], y1, zs[i]);
    }
    for (int i = 0; i < 4; ++i)
    {
        // The last side wraps round to the first corner: for i = 3, j is 0 and the triangles are
        // b+6, b, b+1 and b+6, b+1, b+7.
        const int j = (i + 1) % 4;
        tris.insert(tris.end(),
                    {b + i * 2, b + j * 2, b + j * 2 + 1, b + i * 2, b + j * 2 + 1, b + i * 2 + 1});
        if (!areas.empty())
            areas.insert(areas.end(), {0, 0});
    }
}

// Copies a tile section by section from Detour's layout into the nav layout. Null data, data
// shorter than a header, or a wrong magic number or version gives an empty vector. The source must
// not have been added to a mesh yet, as adding changes it.
std::vector<uint8_t> ConvertStockTile(const uint8_t* data, int size, bool heightMesh)
{
    std::vector<uint8_t> out;
    if (!data || size < int(sizeof(dtMeshHeader)))
        return out;
    const dtMeshHeader* sh = reinterpret_cast<const dtMeshHeader*>(data);
    if (sh->magic != DT_NAVMESH_MAGIC || sh->version != DT_NAVMESH_VERSION)
        return out;
    // These sizes and the pointer steps below must follow the order in which Detour lays out a
    // tile, with each section rounded up to 4 bytes; one wrong size would shift every section
    // after it.
    const int headerSize = dtAlign4(sizeof(dtMeshHeader));
    const int vertsSize = dtAlign4(int(sizeof(float)) * 3 * sh->vertCount);
    const int polysSize = dtAlign4(int(sizeof(dtPoly)) * sh->polyCount);
    const int linksSize = dtAlign4(int(sizeof(dtLink)) * sh->maxLinkCount);
    const int detailMeshesSize = dtAlign4(int(sizeof(dtPolyDetail)) * sh->detailMeshCount);
    const int detailVertsSize = dtAlign4(int(sizeof(float)) * 3 * sh->detailVertCount);
    const int detailTrisSize = dtAlign4(int(sizeof(unsigned char)) * 4 * sh->detailTriCount);
    const int bvtreeSize = dtAlign4(int(sizeof(dtBVNode)) * sh->bvNodeCount);
    const uint8_t* p = data + headerSize;
    const float* sverts = reinterpret_cast<const float*>(p);
    p += vertsSize;
    const dtPoly* spolys = reinterpret_cast<const dtPoly*>(p);
    // The links are stepped over, not copied: Detour fills them in when a tile joins a mesh.
    p += polysSize + linksSize;
    const dtPolyDetail* sdm = reinterpret_cast<const dtPolyDetail*>(p);
    p += detailMeshesSize;
    const float* sdv = reinterpret_cast<const float*>(p);
    p += detailVertsSize;
    const unsigned char* sdt = p;
    p += detailTrisSize;
    const dtBVNode* sbv = reinterpret_cast<const dtBVNode*>(p);
    p += bvtreeSize;
    const dtOffMeshConnection* soff = reinterpret_cast<const dtOffMeshConnection*>(p);

    nav::TileHeader h{};
    h.magic = nav::kTileMagic;
    h.version = nav::kTileVersion;
    h.x = sh->x, h.y = sh->y, h.layer = sh->layer;
    h.userId = sh->userId;
    h.polyCount = sh->polyCount, h.vertCount = sh->vertCount, h.maxLinkCount = sh->maxLinkCount;
    h.detailMeshCount = sh->detailMeshCount, h.detailVertCount = sh->detailVertCount;
    h.detailTriCount = sh->detailTriCount, h.bvNodeCount = sh->bvNodeCount;
    h.offMeshConCount = sh->offMeshConCount, h.offMeshBase = sh->offMeshBase;
    h.walkableHeight = sh->walkableHeight, h.walkableRadius = sh->walkableRadius,
    h.walkableClimb = sh->walkableClimb;
    std::memcpy(h.bmin, sh->bmin, 12);
    std::memcpy(h.bmax, sh->bmax, 12);
    h.bvQuantFactor = sh->bvQuantFactor;
    h.flags = heightMesh ? nav::kTileHasHeightMesh : 0;
    // A height mesh stands on its own: each polygon's detail vertices start
    // with copies of its corners and its triangles index detail vertices
    // only, so they stay right when carving renumbers or reshapes the
    // polygon.
    if (heightMesh)
    {
        // Stock tiles store only the extra detail vertices, so the corners are added here: a quad
        // with 3 extra vertices needs 7. Detail mesh i belongs to polygon i, because off-mesh
        // polygons come last and have none.
        h.detailVertCount = 0;
        for (int i = 0; i < sh->detailMeshCount; ++i)
            h.detailVertCount += spolys[i].vertCount + sdm[i].vertCount;
    }
    nav::TileLayout layout;
    // The offsets are computed from the counts in h, so these must be final, including the
    // enlarged detail vertex count.
    nav::ComputeTileLayout(h, layout);
    out.assign(layout.total, 0);
    std::memcpy(out.data(), &h, sizeof h);
    std::memcpy(out.data() + layout.verts, sverts, size_t(sh->vertCount) * 12);
    for (int i = 0; i < sh->polyCount; ++i)
    {
        nav::Poly q{};
        std::memcpy(q.verts, spolys[i].verts, sizeof q.verts);
        std::memcpy(q.neis, spolys[i].neis, sizeof q.neis);
        const uint8_t area = spolys[i].getArea();
        q.vertCount = spolys[i].vertCount;
        q.areaAndType = spolys[i].areaAndtype;
        // The flag is worked out anew from the area instead of copied, as the stock flags end at
        // 16 bits: area 20 has flag 0 there but 1u << 20 here.
        q.flags = area < 32 ? 1u << area : 0;
        std::memcpy(out.data() + layout.polys + size_t(i) * sizeof q, &q, sizeof q);
    }
    // Running start of each polygon's detail vertices, in vertices rather than floats; it grows by
    // corners plus extras and replaces the stock base when a height mesh is made.
    uint32_t heightBase = 0;
    for (int i = 0; i < sh->detailMeshCount; ++i)
    {
        nav::PolyDetail d{};
        d.vertBase = sdm[i].vertBase, d.triBase = sdm[i].triBase;
        d.vertCount = sdm[i].vertCount, d.triCount = sdm[i].triCount;
        const int n = spolys[i].vertCount;
        if (heightMesh)
        {
            d.vertBase = heightBase;
            d.vertCount = uint8_t(n + sdm[i].vertCount);
            float* dv = reinterpret_cast<float*>(out.data() + layout.detailVerts) + size_t(heightBase) * 3;
            for (int k = 0; k < n; ++k)
                std::memcpy(dv + k * 3, sverts + spolys[i].verts[k] * 3, 12);
            // The extra vertices follow the n corner copies, which keeps the order that the stock
            // triangle indices assume.
            std::memcpy(dv + n * 3, sdv + size_t(sdm[i].vertBase) * 3, size_t(sdm[i].vertCount) * 12);
            heightBase += d.vertCount;
        }
        std::memcpy(out.data() + layout.detailMeshes + size_t(i) * sizeof d, &d, sizeof d);
        for (int j = 0; j < sdm[i].triCount; ++j)
        {
            const size_t ti = size_t(sdm[i].triBase) + size_t(j);
            nav::DetailTri t{};
            // Indices below n mean polygon corners and the rest mean detail vertices counted from
            // n, so adding n moves all of them to the detail vertices. For a quad, stock index 2
            // becomes 6, the copy of corner 2, and 5 becomes 9, the second extra vertex.
            for (int k = 0; k < 3; ++k)
                t.v[k] = uint16_t(sdt[ti * 4 + k] + (heightMesh ? n : 0));
            t.edgeFlags = sdt[ti * 4 + 3];
            std::memcpy(out.data() + layout.detailTris + ti * sizeof t, &t, sizeof t);
        }
    }
    if (!heightMesh)
        std::memcpy(out.data() + layout.detailVerts, sdv, size_t(sh->detailVertCount) * 12);
    // The nodes are copied as raw bytes, so a node type of another size must stop the build.
    static_assert(sizeof(dtBVNode) == sizeof(nav::BVNode));
    std::memcpy(out.data() + layout.bvTree, sbv, size_t(sh->bvNodeCount) * sizeof(nav::BVNode));
    for (int i = 0; i < sh->offMeshConCount; ++i)
    {
        nav::OffMeshConnection c{};
        // The 24 bytes are both end points, three floats each.
        std::memcpy(c.pos, soff[i].pos, 24);
        c.rad = soff[i].rad;
        c.poly = soff[i].poly;
        c.flags = soff[i].flags;
        c.side = soff[i].side;
        c.userId = soff[i].userId;
        // The stock connection has no such field, so every converted one starts with -1.
        c.costOverride = -1.0f;
        std::memcpy(out.data() + layout.offMeshCons + size_t(i) * sizeof c, &c, sizeof c);
    }
    return out;
}

// Sets ok as the last step, so a result returned early, for empty geometry or a failed tile, lacks
// the blob and must not be used as a finished bake.
Baked Bake(const Geometry& g, const Settings& s)
{
    Baked baked;
    if (g.verts.empty() || g.tris.empty())
        return baked;
    float bmin[3], bmax[3];
    rcCalcBounds(g.verts.data(), int(g.verts.size() / 3), bmin, bmax);
    std::vector<std::pair<int, int>> cells;
    std::vector<std::vector<uint8_t>> stockTiles;
    float tileWorld = 0;
    if (s.tileSize <= 0)
    {
        std::vector<uint8_t> data;
        if (!BuildTile(g, s, bmin, bmax, 0, 0, false, data))
            return baked;
        if (!data.empty())
            stockTiles.push_back(std::move(data));
        // One tile: a grid cell wide enough to hold it.
        tileWorld = std::max(bmax[0] - bmin[0], bmax[2] - bmin[2]) + 1.0f;
    }
    else
    {
        tileWorld = float(s.tileSize) * s.cellSize;
        int gw, gh;
        rcCalcGridSize(bmin, bmax, s.cellSize, &gw, &gh);
        // Rounds up so that a partly filled last tile is still built: 150 cells with tiles of 64
        // give 3 tiles.
        const int tw = (gw + s.tileSize - 1) / s.tileSize, th = (gh + s.tileSize - 1) / s.tileSize;
        for (int y = 0; y < th; ++y)
            for (int x = 0; x < tw; ++x)
            {
                // The tile's y index runs along world z, and each tile spans the full height of
                // the geometry.
                float tmin[3] = {bmin[0] + x * tileWorld, bmin[1], bmin[2] + y * tileWorld};
                float tmax[3] = {bmin[0] + (x + 1) * tileWorld, bmax[1], bmin[2] + (y + 1) * tileWorld};
                std::vector<uint8_t> data;
                if (!BuildTile(g, s, tmin, tmax, x, y, true, data))
                    return baked;
                if (!data.empty())
                    stockTiles.push_back(std::move(data));
            }
    }
    // Starting at 1 keeps the power of two and the logarithm below defined even when no tile has a
    // polygon.
    int maxPolys = 1;
    for (const auto& t : stockTiles)
        maxPolys = std::max(maxPolys, reinterpret_cast<const dtMeshHeader*>(t.data())->polyCount);
    rcVcopy(baked.params.origin, bmin);
    baked.params.tileWidth = tileWorld;
    baked.params.tileHeight = tileWorld;
    // Rounded up to a power of two because Detour gives tile slots whole bits in a reference: 5
    // tiles reserve 8 slots.
    baked.params.maxTiles = int(dtNextPow2(uint32_t(std::max<size_t>(stockTiles.size(), 1))));
    // Room for what carving makes of a tile at run time (up to 4,096 cut
    // polygons and the tile's off-mesh connections), as far as the tile and
    // polygon bits leave the 10 salt bits the references need.
    uint32_t polyRoom = 8192;
    const uint32_t tileBits = dtIlog2(uint32_t(baked.params.maxTiles));
    // A 32-bit reference less 10 salt bits leaves 22 to share. With 1,024 tiles (10 bits), 8,192
    // polygons (13 bits) are too many, so the room halves to 4,096. It does not fall below what
    // the largest tile needs.
    while (polyRoom > dtNextPow2(uint32_t(maxPolys)) && tileBits + dtIlog2(polyRoom) > 22)
        polyRoom >>= 1;
    // A tile with more than 8,192 polygons still gets its full count: 10,000 gives 16,384.
    baked.params.maxPolys = int(std::max(dtNextPow2(uint32_t(maxPolys)), polyRoom));

    // References as the stock mesh hands them out, so both meshes agree.
    dtNavMeshParams np{};
    rcVcopy(np.orig, baked.params.origin);
    np.tileWidth = baked.params.tileWidth;
    np.tileHeight = baked.params.tileHeight;
    np.maxTiles = baked.params.maxTiles;
    np.maxPolys = baked.params.maxPolys;
    dtNavMesh* mesh = dtAllocNavMesh();
    if (!mesh || dtStatusFailed(mesh->init(&np)))
    {
        dtFreeNavMesh(mesh);
        return baked;
    }
    std::vector<std::pair<nav::PolyRef, std::vector<uint8_t>>> blobTiles;
    for (auto& t : stockTiles)
    {
        BakedTile bt;
        // Converted before the stock mesh links the tile (adding writes links
        // and snaps off-mesh end points into the data).
        bt.stock = t;
        bt.ours = ConvertStockTile(t.data(), int(t.size()), s.heightMesh);
        dtTileRef ref = 0;
        // With flags 0 the mesh does not own the bytes; they remain in stockTiles, which outlives
        // the mesh. The reference returned is the one stored for both formats.
        if (dtStatusFailed(mesh->addTile(t.data(), int(t.size()), 0, 0, &ref)))
        {
            dtFreeNavMesh(mesh);
            return baked;
        }
        bt.ref = ref;
        // The blob's copy is made before bt is moved into the result, after which its vectors can
        // no longer be relied on.
        blobTiles.emplace_back(bt.ref, bt.ours);
        baked.tiles.push_back(std::move(bt));
    }
    dtFreeNavMesh(mesh);
    baked.blob = nav::WriteBlob(baked.params, blobTiles);
    baked.ok = true;
    return baked;
}

// Builds a fresh stock mesh from a finished bake, or returns null if Detour refuses the parameters
// or a tile. The caller owns the mesh and frees it with dtFreeNavMesh.
dtNavMesh* MakeStockMesh(const Baked& baked)
{
    // These must match the parameters Bake used, since maxTiles and maxPolys decide how the bits
    // of a reference are split.
    dtNavMeshParams np{};
    rcVcopy(np.orig, baked.params.origin);
    np.tileWidth = baked.params.tileWidth;
    np.tileHeight = baked.params.tileHeight;
    np.maxTiles = baked.params.maxTiles;
    np.maxPolys = baked.params.maxPolys;
    dtNavMesh* mesh = dtAllocNavMesh();
    if (!mesh || dtStatusFailed(mesh->init(&np)))
    {
        dtFreeNavMesh(mesh);
        return nullptr;
    }
    for (const BakedTile& t : baked.tiles)
    {
        // The mesh gets its own copy from Detour's allocator, because DT_TILE_FREE_DATA makes it
        // release the bytes with dtFree. The bytes in baked stay unlinked, so further meshes can
        // be made from them.
        unsigned char* copy = static_cast<unsigned char*>(dtAlloc(t.stock.size(), DT_ALLOC_PERM));
        std::memcpy(copy, t.stock.data(), t.stock.size());
        // Passing the stored reference makes Detour restore the same slot and salt, so polygon
        // references equal those in the blob. If adding fails, the copy still belongs to this
        // function, hence the separate dtFree.
        if (dtStatusFailed(mesh->addTile(copy, int(t.stock.size()), DT_TILE_FREE_DATA, t.ref, nullptr)))
        {
            dtFree(copy);
            dtFreeNavMesh(mesh);
            return nullptr;
        }
    }
    return mesh;
}
} // namespace navbake
