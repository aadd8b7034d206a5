#include "Runtime/Navigation/NavMeshStore.h"

#include <recastnavigation/DetourCommon.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace nav
{
namespace
{
float GetSlabCoord(const float* va, int side)
{
    if (side == 0 || side == 4)
        return va[0];
    if (side == 2 || side == 6)
        return va[2];
    return 0;
}

void CalcSlabEndPoints(const float* va, const float* vb, float* bmin, float* bmax, int side)
{
    const int c = (side == 0 || side == 4) ? 2 : 0;
    if (side != 0 && side != 4 && side != 2 && side != 6)
        return;
    if (va[c] < vb[c])
    {
        bmin[0] = va[c], bmin[1] = va[1], bmax[0] = vb[c], bmax[1] = vb[1];
    }
    else
    {
        bmin[0] = vb[c], bmin[1] = vb[1], bmax[0] = va[c], bmax[1] = va[1];
    }
}

bool OverlapSlabs(const float* amin, const float* amax, const float* bmin, const float* bmax, float px,
                  float py)
{
    // Shrunk a little so slabs that only touch at their end points stay apart.
    const float minx = std::max(amin[0] + px, bmin[0] + px);
    const float maxx = std::min(amax[0] - px, bmax[0] - px);
    if (minx > maxx)
        return false;
    const float ad = (amax[1] - amin[1]) / (amax[0] - amin[0]);
    const float ak = amin[1] - ad * amin[0];
    const float bd = (bmax[1] - bmin[1]) / (bmax[0] - bmin[0]);
    const float bk = bmin[1] - bd * bmin[0];
    const float aminy = ad * minx + ak, amaxy = ad * maxx + ak;
    const float bminy = bd * minx + bk, bmaxy = bd * maxx + bk;
    const float dmin = bminy - aminy, dmax = bmaxy - amaxy;
    if (dmin * dmax < 0)
        return true;
    const float thr = (py * 2) * (py * 2);
    return dmin * dmin <= thr || dmax * dmax <= thr;
}

template <bool onlyBoundary>
void ClosestPointOnDetailEdges(const MeshTile* tile, const Poly* poly, const float* pos, float* closest)
{
    const uint32_t ip = uint32_t(poly - tile->polys);
    const PolyDetail* pd = &tile->detailMeshes[ip];
    float dmin = FLT_MAX, tmin = 0;
    const float* pmin = nullptr;
    const float* pmax = nullptr;
    for (int i = 0; i < pd->triCount; i++)
    {
        const DetailTri& tri = tile->detailTris[pd->triBase + uint32_t(i)];
        constexpr int kAnyBoundary =
            (kDetailEdgeBoundary << 0) | (kDetailEdgeBoundary << 2) | (kDetailEdgeBoundary << 4);
        if (onlyBoundary && (tri.edgeFlags & kAnyBoundary) == 0)
            continue;
        const float* v[3];
        for (int j = 0; j < 3; ++j)
            v[j] = tri.v[j] < poly->vertCount
                       ? &tile->verts[poly->verts[tri.v[j]] * 3]
                       : &tile->detailVerts[(pd->vertBase + (tri.v[j] - poly->vertCount)) * 3];
        for (int k = 0, j = 2; k < 3; j = k++)
        {
            const bool boundary = ((tri.edgeFlags >> (j * 2)) & 3) & kDetailEdgeBoundary;
            if (!boundary && (onlyBoundary || tri.v[j] < tri.v[k]))
                continue;
            float t;
            const float d = dtDistancePtSegSqr2D(pos, v[j], v[k], t);
            if (d < dmin)
            {
                dmin = d, tmin = t, pmin = v[j], pmax = v[k];
            }
        }
    }
    if (pmin)
        dtVlerp(closest, pmin, pmax, tmin);
    else
    {
        // A polygon without detail triangles: its own edges.
        for (int i = 0, j = poly->vertCount - 1; i < poly->vertCount; j = i++)
        {
            const float* a = &tile->verts[poly->verts[j] * 3];
            const float* b = &tile->verts[poly->verts[i] * 3];
            float t;
            const float d = dtDistancePtSegSqr2D(pos, a, b, t);
            if (d < dmin)
            {
                dmin = d;
                dtVlerp(closest, a, b, t);
            }
        }
    }
}
} // namespace

Status NavMeshStore::Init(const MeshParams& params, int capacity)
{
    if (capacity < 0 || params.maxTiles <= 0 || params.maxPolys <= 0 || !std::isfinite(params.tileWidth) ||
        !std::isfinite(params.tileHeight) || params.tileWidth <= 0 || params.tileHeight <= 0 ||
        !std::isfinite(params.origin[0]) || !std::isfinite(params.origin[1]) ||
        !std::isfinite(params.origin[2]))
        return kFailure | kInvalidParam;
    m_Params = params;
    m_TileBits = dtIlog2(dtNextPow2(uint32_t(params.maxTiles)));
    m_PolyBits = dtIlog2(dtNextPow2(uint32_t(params.maxPolys)));
    if (m_TileBits + m_PolyBits > 22)
        return kFailure | kInvalidParam; // fewer than ten bits left for the salt
    const uint32_t saltBits = std::min(31u, 32 - m_TileBits - m_PolyBits);
    m_SaltShift = m_PolyBits + m_TileBits;
    m_SaltMask = (1u << saltBits) - 1;
    m_TileMask = (1u << m_TileBits) - 1;
    m_PolyMask = (1u << m_PolyBits) - 1;
    // References cannot name more tiles than their tile bits allow.
    capacity = int(std::min<uint64_t>(uint64_t(capacity), uint64_t(1) << m_TileBits));
    m_Tiles.clear();
    m_FreeTiles.clear();
    m_PosLookup.clear();
    for (int i = 0; i < capacity; ++i)
    {
        m_Tiles.push_back(std::make_unique<MeshTile>());
        m_Tiles.back()->index = i;
        m_FreeTiles.push_back(i);
    }
    return kSuccess;
}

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
        m_Tiles.clear();
        m_FreeTiles.clear();
        m_PosLookup.clear();
        return kSuccess;
    }
    s = Init(params, tileCount);
    if (Failed(s))
    {
        if (error)
            *error = "bad mesh parameters";
        return s;
    }
    for (const BlobTile& t : tiles)
    {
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

int NavMeshStore::GetTileCount() const
{
    int n = 0;
    for (const auto& t : m_Tiles)
        n += t->used ? 1 : 0;
    return n;
}

PolyRef NavMeshStore::GetTileRef(const MeshTile* tile) const
{
    if (!tile || !tile->used)
        return 0;
    return EncodePolyId(tile->salt, uint32_t(TileIndex(tile)), 0);
}

PolyRef NavMeshStore::GetPolyRefBase(const MeshTile* tile) const
{
    return GetTileRef(tile);
}

const MeshTile* NavMeshStore::GetTileByRef(PolyRef ref) const
{
    if (!ref)
        return nullptr;
    uint32_t salt, it, ip;
    DecodePolyId(ref, salt, it, ip);
    if (it >= m_Tiles.size())
        return nullptr;
    const MeshTile* t = m_Tiles[it].get();
    return t->used && t->salt == salt ? t : nullptr;
}

void NavMeshStore::CalcTileLoc(const float* pos, int& tx, int& ty) const
{
    // Clamped so a far-off or non-finite point never overflows the conversion.
    auto cell = [](float v)
    {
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
    auto it = m_PosLookup.find(LocKey(x, y));
    if (it == m_PosLookup.end())
        return nullptr;
    for (int i : it->second)
        if (m_Tiles[size_t(i)]->header->layer == layer)
            return m_Tiles[size_t(i)].get();
    return nullptr;
}

int NavMeshStore::GetTilesAt(int x, int y, const MeshTile** tiles, int maxTiles) const
{
    auto it = m_PosLookup.find(LocKey(x, y));
    if (it == m_PosLookup.end())
        return 0;
    int n = 0;
    for (int i : it->second)
        if (n < maxTiles)
            tiles[n++] = m_Tiles[size_t(i)].get();
    return n;
}

int NavMeshStore::GetNeighbourTilesAt(int x, int y, int side, MeshTile** tiles, int maxTiles) const
{
    static const int kDx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
    static const int kDy[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    return GetTilesAt(x + kDx[side], y + kDy[side], const_cast<const MeshTile**>(tiles), maxTiles);
}

bool NavMeshStore::IsValidPolyRef(PolyRef ref) const
{
    if (!ref)
        return false;
    uint32_t salt, it, ip;
    DecodePolyId(ref, salt, it, ip);
    if (it >= m_Tiles.size())
        return false;
    const MeshTile* t = m_Tiles[it].get();
    return t->used && t->salt == salt && ip < uint32_t(t->header->polyCount);
}

Status NavMeshStore::GetTileAndPolyByRef(PolyRef ref, const MeshTile** tile, const Poly** poly) const
{
    if (!IsValidPolyRef(ref))
        return kFailure | kInvalidParam;
    GetTileAndPolyByRefUnsafe(ref, tile, poly);
    return kSuccess;
}

void NavMeshStore::GetTileAndPolyByRefUnsafe(PolyRef ref, const MeshTile** tile, const Poly** poly) const
{
    const MeshTile* t = m_Tiles[DecodePolyIdTile(ref)].get();
    *tile = t;
    *poly = &t->polys[DecodePolyIdPoly(ref)];
}

uint32_t NavMeshStore::AllocLink(MeshTile& tile)
{
    if (tile.linksFreeList != kNullLink)
    {
        const uint32_t link = tile.linksFreeList;
        tile.linksFreeList = tile.links[link].next;
        return link;
    }
    tile.links.push_back(Link{});
    return uint32_t(tile.links.size() - 1);
}

void NavMeshStore::FreeLink(MeshTile& tile, uint32_t link)
{
    tile.links[link].next = tile.linksFreeList;
    tile.linksFreeList = link;
}

Status NavMeshStore::AddTile(const uint8_t* data, size_t size, PolyRef lastRef, PolyRef* result)
{
    Status s = ValidateTileData(data, size);
    if (Failed(s))
        return s;
    TileHeader h;
    std::memcpy(&h, data, sizeof h);
    if (GetTileAt(h.x, h.y, h.layer))
        return kFailure | kAlreadyOccupied;
    if (h.polyCount > 0 && uint32_t(h.polyCount - 1) > m_PolyMask)
        return kFailure | kInvalidParam;

    int index = -1;
    uint32_t salt = 1;
    if (!lastRef)
    {
        if (m_FreeTiles.empty())
            return kFailure | kOutOfMemory;
        index = m_FreeTiles.front();
        m_FreeTiles.erase(m_FreeTiles.begin());
        salt = m_Tiles[size_t(index)]->salt;
    }
    else
    {
        const uint32_t it = DecodePolyIdTile(lastRef);
        if (it >= m_Tiles.size())
            return kFailure | kOutOfMemory;
        auto pos = std::find(m_FreeTiles.begin(), m_FreeTiles.end(), int(it));
        if (pos == m_FreeTiles.end())
            return kFailure | kOutOfMemory;
        m_FreeTiles.erase(pos);
        index = int(it);
        salt = (lastRef >> m_SaltShift) & m_SaltMask;
    }

    MeshTile& tile = *m_Tiles[size_t(index)];
    tile = MeshTile();
    tile.index = index;
    tile.salt = salt;
    tile.used = true;
    TileLayout layout;
    ComputeTileLayout(h, layout);
    tile.data.assign(data, data + layout.total);
    uint8_t* base = tile.data.data();
    tile.header = reinterpret_cast<TileHeader*>(base);
    tile.verts = reinterpret_cast<float*>(base + layout.verts);
    tile.polys = reinterpret_cast<Poly*>(base + layout.polys);
    tile.detailMeshes = reinterpret_cast<PolyDetail*>(base + layout.detailMeshes);
    tile.detailVerts = reinterpret_cast<float*>(base + layout.detailVerts);
    tile.detailTris = reinterpret_cast<DetailTri*>(base + layout.detailTris);
    tile.bvTree = h.bvNodeCount ? reinterpret_cast<BVNode*>(base + layout.bvTree) : nullptr;
    tile.offMeshCons = reinterpret_cast<OffMeshConnection*>(base + layout.offMeshCons);
    tile.links.reserve(size_t(std::max(h.maxLinkCount, 0)));
    tile.bakedOffMeshCount = h.offMeshConCount;
    m_PosLookup[LocKey(h.x, h.y)].push_back(index);

    ConnectIntLinks(tile);
    BaseOffMeshLinks(tile);
    ConnectExtOffMeshLinks(tile, tile, -1);

    constexpr int kMaxNeis = 32;
    MeshTile* neis[kMaxNeis];
    int nneis = GetTilesAt(h.x, h.y, const_cast<const MeshTile**>(neis), kMaxNeis);
    for (int j = 0; j < nneis; ++j)
    {
        if (neis[j] == &tile)
            continue;
        ConnectExtLinks(tile, *neis[j], -1);
        ConnectExtLinks(*neis[j], tile, -1);
        ConnectExtOffMeshLinks(tile, *neis[j], -1);
        ConnectExtOffMeshLinks(*neis[j], tile, -1);
    }
    for (int i = 0; i < 8; ++i)
    {
        nneis = GetNeighbourTilesAt(h.x, h.y, i, neis, kMaxNeis);
        for (int j = 0; j < nneis; ++j)
        {
            ConnectExtLinks(tile, *neis[j], i);
            ConnectExtLinks(*neis[j], tile, dtOppositeTile(i));
            ConnectExtOffMeshLinks(tile, *neis[j], i);
            ConnectExtOffMeshLinks(*neis[j], tile, dtOppositeTile(i));
        }
    }
    ++m_Stamp;
    if (result)
        *result = GetTileRef(&tile);
    return kSuccess;
}

Status NavMeshStore::RemoveTile(PolyRef tileRef)
{
    if (!tileRef)
        return kFailure | kInvalidParam;
    uint32_t salt, it, ip;
    DecodePolyId(tileRef, salt, it, ip);
    if (it >= m_Tiles.size())
        return kFailure | kInvalidParam;
    MeshTile& tile = *m_Tiles[it];
    if (!tile.used || tile.salt != salt)
        return kFailure | kInvalidParam;
    auto& bucket = m_PosLookup[LocKey(tile.header->x, tile.header->y)];
    bucket.erase(std::remove(bucket.begin(), bucket.end(), int(it)), bucket.end());
    if (bucket.empty())
        m_PosLookup.erase(LocKey(tile.header->x, tile.header->y));

    constexpr int kMaxNeis = 32;
    MeshTile* neis[kMaxNeis];
    int nneis = GetTilesAt(tile.header->x, tile.header->y, const_cast<const MeshTile**>(neis), kMaxNeis);
    for (int j = 0; j < nneis; ++j)
        UnconnectLinks(*neis[j], tile);
    for (int i = 0; i < 8; ++i)
    {
        nneis = GetNeighbourTilesAt(tile.header->x, tile.header->y, i, neis, kMaxNeis);
        for (int j = 0; j < nneis; ++j)
            UnconnectLinks(*neis[j], tile);
    }
    uint32_t nextSalt = (tile.salt + 1) & m_SaltMask;
    if (nextSalt == 0)
        nextSalt = 1;
    tile = MeshTile();
    tile.index = int(it);
    tile.salt = nextSalt;
    m_FreeTiles.insert(m_FreeTiles.begin(), int(it));
    ++m_Stamp;
    return kSuccess;
}

void NavMeshStore::ConnectIntLinks(MeshTile& tile)
{
    const PolyRef base = GetPolyRefBase(&tile);
    for (int i = 0; i < tile.header->polyCount; ++i)
    {
        Poly& poly = tile.polys[i];
        poly.firstLink = kNullLink;
        if (poly.Type() == kPolyTypeOffMesh)
            continue;
        // Backwards, so the list runs from the lowest edge to the highest.
        for (int j = poly.vertCount - 1; j >= 0; --j)
        {
            if (poly.neis[j] == 0 || (poly.neis[j] & kExtLink))
                continue;
            const uint32_t idx = AllocLink(tile);
            Link& link = tile.links[idx];
            link.ref = base | PolyRef(poly.neis[j] - 1);
            link.edge = uint8_t(j);
            link.side = 0xff;
            link.bmin = link.bmax = 0;
            link.next = poly.firstLink;
            poly.firstLink = idx;
        }
    }
}

void NavMeshStore::BaseOffMeshLinks(MeshTile& tile)
{
    const PolyRef base = GetPolyRefBase(&tile);
    for (int i = 0; i < tile.header->offMeshConCount; ++i)
    {
        OffMeshConnection& con = tile.offMeshCons[i];
        Poly& poly = tile.polys[con.poly];
        const float halfExtents[3] = {con.rad, tile.header->walkableClimb, con.rad};
        const float* p = &con.pos[0];
        float nearestPt[3];
        const PolyRef ref = FindNearestPolyInTile(&tile, p, halfExtents, nearestPt);
        if (!ref)
            continue;
        // The nearest polygon can lie too far off horizontally.
        if (dtSqr(nearestPt[0] - p[0]) + dtSqr(nearestPt[2] - p[2]) > dtSqr(con.rad))
            continue;
        dtVcopy(&tile.verts[poly.verts[0] * 3], nearestPt);
        uint32_t idx = AllocLink(tile);
        tile.links[idx] = Link{ref, poly.firstLink, 0, 0xff, 0, 0};
        poly.firstLink = idx;
        // The start is always linked back to the connection.
        idx = AllocLink(tile);
        Poly& land = tile.polys[DecodePolyIdPoly(ref)];
        tile.links[idx] = Link{base | PolyRef(con.poly), land.firstLink, 0xff, 0xff, 0, 0};
        land.firstLink = idx;
    }
}

int NavMeshStore::FindConnectingPolys(const float* va, const float* vb, const MeshTile& tile, int side,
                                      PolyRef* con, float* conarea, int maxcon) const
{
    float amin[2] = {0, 0}, amax[2] = {0, 0};
    CalcSlabEndPoints(va, vb, amin, amax, side);
    const float apos = GetSlabCoord(va, side);
    float bmin[2] = {0, 0}, bmax[2] = {0, 0};
    const uint16_t m = uint16_t(kExtLink | uint16_t(side));
    int n = 0;
    const PolyRef base = GetPolyRefBase(&tile);
    for (int i = 0; i < tile.header->polyCount; ++i)
    {
        const Poly& poly = tile.polys[i];
        const int nv = poly.vertCount;
        if (poly.Type() == kPolyTypeOffMesh)
            continue;
        for (int j = 0; j < nv; ++j)
        {
            if (poly.neis[j] != m)
                continue;
            const float* vc = &tile.verts[poly.verts[j] * 3];
            const float* vd = &tile.verts[poly.verts[(j + 1) % nv] * 3];
            const float bpos = GetSlabCoord(vc, side);
            if (std::fabs(apos - bpos) > 0.01f)
                continue;
            CalcSlabEndPoints(vc, vd, bmin, bmax, side);
            if (!OverlapSlabs(amin, amax, bmin, bmax, 0.01f, tile.header->walkableClimb))
                continue;
            if (n < maxcon)
            {
                conarea[n * 2 + 0] = std::max(amin[0], bmin[0]);
                conarea[n * 2 + 1] = std::min(amax[0], bmax[0]);
                con[n] = base | PolyRef(i);
                n++;
            }
            break;
        }
    }
    return n;
}

void NavMeshStore::ConnectExtLinks(MeshTile& tile, MeshTile& target, int side)
{
    for (int i = 0; i < tile.header->polyCount; ++i)
    {
        Poly& poly = tile.polys[i];
        if (poly.Type() == kPolyTypeOffMesh)
            continue;
        const int nv = poly.vertCount;
        for (int j = 0; j < nv; ++j)
        {
            if ((poly.neis[j] & kExtLink) == 0)
                continue;
            const int dir = int(poly.neis[j] & 0xff);
            if (side != -1 && dir != side)
                continue;
            if (dir > 7)
                continue;
            const float* va = &tile.verts[poly.verts[j] * 3];
            const float* vb = &tile.verts[poly.verts[(j + 1) % nv] * 3];
            PolyRef nei[4];
            float neia[4 * 2];
            const int nnei = FindConnectingPolys(va, vb, target, dtOppositeTile(dir), nei, neia, 4);
            for (int k = 0; k < nnei; ++k)
            {
                const uint32_t idx = AllocLink(tile);
                Link& link = tile.links[idx];
                link.ref = nei[k];
                link.edge = uint8_t(j);
                link.side = uint8_t(dir);
                link.next = poly.firstLink;
                poly.firstLink = idx;
                const int c = (dir == 0 || dir == 4) ? 2 : 0;
                if (dir == 0 || dir == 4 || dir == 2 || dir == 6)
                {
                    float tmin = (neia[k * 2 + 0] - va[c]) / (vb[c] - va[c]);
                    float tmax = (neia[k * 2 + 1] - va[c]) / (vb[c] - va[c]);
                    if (tmin > tmax)
                        std::swap(tmin, tmax);
                    link.bmin = uint8_t(std::clamp(tmin, 0.0f, 1.0f) * 255.0f);
                    link.bmax = uint8_t(std::clamp(tmax, 0.0f, 1.0f) * 255.0f);
                }
                else
                    link.bmin = 0, link.bmax = 255;
            }
        }
    }
}

void NavMeshStore::ConnectExtOffMeshLinks(MeshTile& tile, MeshTile& target, int side)
{
    const uint8_t oppositeSide = side == -1 ? 0xff : uint8_t(dtOppositeTile(side));
    for (int i = 0; i < target.header->offMeshConCount; ++i)
    {
        OffMeshConnection& targetCon = target.offMeshCons[i];
        if (targetCon.side != oppositeSide)
            continue;
        Poly& targetPoly = target.polys[targetCon.poly];
        // A connection whose start found no polygon is not linked at all.
        if (targetPoly.firstLink == kNullLink)
            continue;
        const float halfExtents[3] = {targetCon.rad, target.header->walkableClimb, targetCon.rad};
        const float* p = &targetCon.pos[3];
        float nearestPt[3];
        const PolyRef ref = FindNearestPolyInTile(&tile, p, halfExtents, nearestPt);
        if (!ref)
            continue;
        if (dtSqr(nearestPt[0] - p[0]) + dtSqr(nearestPt[2] - p[2]) > dtSqr(targetCon.rad))
            continue;
        dtVcopy(&target.verts[targetPoly.verts[1] * 3], nearestPt);
        uint32_t idx = AllocLink(target);
        target.links[idx] = Link{ref, targetPoly.firstLink, 1, oppositeSide, 0, 0};
        targetPoly.firstLink = idx;
        if (targetCon.flags & kOffMeshBidirectional)
        {
            idx = AllocLink(tile);
            Poly& land = tile.polys[DecodePolyIdPoly(ref)];
            tile.links[idx] = Link{GetPolyRefBase(&target) | PolyRef(targetCon.poly),
                                   land.firstLink,
                                   0xff,
                                   uint8_t(side == -1 ? 0xff : side),
                                   0,
                                   0};
            land.firstLink = idx;
        }
    }
}

void NavMeshStore::UnconnectLinks(MeshTile& tile, MeshTile& target)
{
    const uint32_t targetNum = uint32_t(TileIndex(&target));
    for (int i = 0; i < tile.header->polyCount; ++i)
    {
        Poly& poly = tile.polys[i];
        uint32_t j = poly.firstLink;
        uint32_t pj = kNullLink;
        while (j != kNullLink)
        {
            if (DecodePolyIdTile(tile.links[j].ref) == targetNum)
            {
                const uint32_t nj = tile.links[j].next;
                if (pj == kNullLink)
                    poly.firstLink = nj;
                else
                    tile.links[pj].next = nj;
                FreeLink(tile, j);
                j = nj;
            }
            else
            {
                pj = j;
                j = tile.links[j].next;
            }
        }
    }
}

int NavMeshStore::QueryPolygonsInTile(const MeshTile* tile, const float* qmin, const float* qmax,
                                      PolyRef* polys, int maxPolys) const
{
    const PolyRef base = GetPolyRefBase(tile);
    int n = 0;
    if (tile->bvTree)
    {
        const BVNode* node = &tile->bvTree[0];
        const BVNode* end = &tile->bvTree[tile->header->bvNodeCount];
        const float* tbmin = tile->header->bmin;
        const float* tbmax = tile->header->bmax;
        const float qfac = tile->header->bvQuantFactor;
        uint16_t bmin[3], bmax[3];
        for (int i = 0; i < 3; ++i)
        {
            const float mn = std::clamp(qmin[i], tbmin[i], tbmax[i]) - tbmin[i];
            const float mx = std::clamp(qmax[i], tbmin[i], tbmax[i]) - tbmin[i];
            bmin[i] = uint16_t(uint16_t(qfac * mn) & 0xfffe);
            bmax[i] = uint16_t(uint16_t(qfac * mx + 1) | 1);
        }
        while (node < end)
        {
            const bool overlap = dtOverlapQuantBounds(bmin, bmax, node->bmin, node->bmax);
            const bool isLeaf = node->i >= 0;
            if (isLeaf && overlap && n < maxPolys)
                polys[n++] = base | PolyRef(node->i);
            if (overlap || isLeaf)
                node++;
            else
                node += -node->i;
        }
        return n;
    }
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        const Poly* p = &tile->polys[i];
        if (p->Type() == kPolyTypeOffMesh)
            continue;
        float bmin[3], bmax[3];
        dtVcopy(bmin, &tile->verts[p->verts[0] * 3]);
        dtVcopy(bmax, bmin);
        for (int j = 1; j < p->vertCount; ++j)
        {
            dtVmin(bmin, &tile->verts[p->verts[j] * 3]);
            dtVmax(bmax, &tile->verts[p->verts[j] * 3]);
        }
        if (dtOverlapBounds(qmin, qmax, bmin, bmax) && n < maxPolys)
            polys[n++] = base | PolyRef(i);
    }
    return n;
}

PolyRef NavMeshStore::FindNearestPolyInTile(const MeshTile* tile, const float* center,
                                            const float* halfExtents, float* nearestPt) const
{
    float bmin[3], bmax[3];
    dtVsub(bmin, center, halfExtents);
    dtVadd(bmax, center, halfExtents);
    PolyRef polys[128];
    const int polyCount = QueryPolygonsInTile(tile, bmin, bmax, polys, 128);
    PolyRef nearest = 0;
    float nearestDistanceSqr = FLT_MAX;
    for (int i = 0; i < polyCount; ++i)
    {
        float closest[3];
        bool over = false;
        ClosestPointOnPoly(polys[i], center, closest, &over);
        const float d = NearestPolyDistanceSqr(center, closest, over, tile->header->walkableClimb);
        if (d < nearestDistanceSqr)
        {
            dtVcopy(nearestPt, closest);
            nearestDistanceSqr = d;
            nearest = polys[i];
        }
    }
    return nearest;
}

bool NavMeshStore::GetPolyHeight(const MeshTile* tile, const Poly* poly, const float* pos,
                                 float* height) const
{
    if (poly->Type() == kPolyTypeOffMesh)
        return false;
    const uint32_t ip = uint32_t(poly - tile->polys);
    const PolyDetail* pd = &tile->detailMeshes[ip];
    float verts[kVertsPerPoly * 3];
    const int nv = poly->vertCount;
    for (int i = 0; i < nv; ++i)
        dtVcopy(&verts[i * 3], &tile->verts[poly->verts[i] * 3]);
    if (!dtPointInPolygon(pos, verts, nv))
        return false;
    if (!height)
        return true;
    for (int j = 0; j < pd->triCount; ++j)
    {
        const DetailTri& t = tile->detailTris[pd->triBase + uint32_t(j)];
        const float* v[3];
        for (int k = 0; k < 3; ++k)
            v[k] = t.v[k] < poly->vertCount
                       ? &tile->verts[poly->verts[t.v[k]] * 3]
                       : &tile->detailVerts[(pd->vertBase + (t.v[k] - poly->vertCount)) * 3];
        float h;
        if (dtClosestHeightPointTriangle(pos, v[0], v[1], v[2], h))
        {
            *height = h;
            return true;
        }
    }
    // No triangle took the point (degenerate triangles, or the point on an
    // edge): the nearest detail edge gives the height.
    float closest[3] = {pos[0], pos[1], pos[2]};
    ClosestPointOnDetailEdges<false>(tile, poly, pos, closest);
    *height = closest[1];
    return true;
}

void NavMeshStore::ClosestPointOnPoly(PolyRef ref, const float* pos, float* closest, bool* posOverPoly) const
{
    const MeshTile* tile = nullptr;
    const Poly* poly = nullptr;
    GetTileAndPolyByRefUnsafe(ref, &tile, &poly);
    dtVcopy(closest, pos);
    if (GetPolyHeight(tile, poly, pos, &closest[1]))
    {
        if (posOverPoly)
            *posOverPoly = true;
        return;
    }
    if (posOverPoly)
        *posOverPoly = false;
    if (poly->Type() == kPolyTypeOffMesh)
    {
        const float* v0 = &tile->verts[poly->verts[0] * 3];
        const float* v1 = &tile->verts[poly->verts[1] * 3];
        float t;
        dtDistancePtSegSqr2D(pos, v0, v1, t);
        dtVlerp(closest, v0, v1, t);
        return;
    }
    ClosestPointOnDetailEdges<true>(tile, poly, pos, closest);
}

Status NavMeshStore::GetOffMeshConnectionPolyEndPoints(PolyRef prevRef, PolyRef polyRef, float* startPos,
                                                       float* endPos) const
{
    const MeshTile* tile = nullptr;
    const Poly* poly = nullptr;
    if (!polyRef || Failed(GetTileAndPolyByRef(polyRef, &tile, &poly)))
        return kFailure | kInvalidParam;
    if (poly->Type() != kPolyTypeOffMesh)
        return kFailure;
    // Which end the walk enters from: the end whose link goes to prevRef.
    int idx0 = 0, idx1 = 1;
    for (uint32_t i = poly->firstLink; i != kNullLink; i = tile->links[i].next)
    {
        if (tile->links[i].edge == 0)
        {
            if (tile->links[i].ref != prevRef)
                idx0 = 1, idx1 = 0;
            break;
        }
    }
    dtVcopy(startPos, &tile->verts[poly->verts[idx0] * 3]);
    dtVcopy(endPos, &tile->verts[poly->verts[idx1] * 3]);
    return kSuccess;
}

const OffMeshConnection* NavMeshStore::GetOffMeshConnectionByRef(PolyRef ref) const
{
    const MeshTile* tile = nullptr;
    const Poly* poly = nullptr;
    if (!ref || Failed(GetTileAndPolyByRef(ref, &tile, &poly)) || poly->Type() != kPolyTypeOffMesh)
        return nullptr;
    const int idx = int(DecodePolyIdPoly(ref)) - tile->header->offMeshBase;
    if (idx < 0 || idx >= tile->header->offMeshConCount)
        return nullptr;
    return &tile->offMeshCons[idx];
}

Status NavMeshStore::SetPolyFlags(PolyRef ref, uint32_t flags)
{
    const MeshTile* tile = nullptr;
    const Poly* poly = nullptr;
    if (Failed(GetTileAndPolyByRef(ref, &tile, &poly)))
        return kFailure | kInvalidParam;
    const_cast<Poly*>(poly)->flags = flags;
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
    p->areaAndType = uint8_t((p->areaAndType & 0xc0) | area);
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
    con->costOverride = cost < 0 || !std::isfinite(cost) ? -1.0f : cost;
    ++m_Stamp;
    return kSuccess;
}

Status NavMeshStore::SetConnectionUserId(PolyRef ref, uint32_t userId)
{
    OffMeshConnection* con = const_cast<OffMeshConnection*>(GetOffMeshConnectionByRef(ref));
    if (!con)
        return kFailure | kInvalidParam;
    con->userId = userId;
    return kSuccess;
}
Status NavMeshStore::SetConnectionActivated(PolyRef ref, bool activated)
{
    if (!GetOffMeshConnectionByRef(ref))
        return kFailure | kInvalidParam;
    const MeshTile* tile;
    const Poly* poly;
    GetTileAndPolyByRefUnsafe(ref, &tile, &poly);
    const_cast<Poly*>(poly)->flags = activated ? 1u << poly->Area() : 0;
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
    return idx >= tile->bakedOffMeshCount && !tile->freeDynamic[size_t(idx - tile->bakedOffMeshCount)];
}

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
        if (dtSqr(snapped[k][0] - ends[k][0]) + dtSqr(snapped[k][2] - ends[k][2]) > dtSqr(h.walkableRadius))
            return 0;
    }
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
    t.freeDynamic[size_t(idx - t.bakedOffMeshCount)] = 1;
    t.polys[DecodePolyIdPoly(ref)].flags = 0;
    t.offMeshCons[idx].userId = 0;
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
        for (size_t i = 0; i < t.freeDynamic.size(); ++i)
            if (!t.freeDynamic[i])
                RemoveDynamicConnection(GetPolyRefBase(&t) |
                                        PolyRef(t.offMeshCons[t.bakedOffMeshCount + int(i)].poly));
    }
}
float NearestPolyDistanceSqr(const float* point, const float* closest, bool over, float walkableClimb)
{
    float diff[3];
    dtVsub(diff, point, closest);
    if (!over)
        return dtVlenSqr(diff);
    const float d = std::fabs(diff[1]) - walkableClimb;
    return d > 0 ? d * d : 0;
}
} // namespace nav
