#pragma once
// The tile store of a navigation mesh: tiles of data version 13 with 32-bit
// polygon flags, polygon references (salt, tile, polygon), links between
// polygons inside a tile, across tile borders and over off-mesh
// connections, and the change stamp that path corridors compare.
#include "Runtime/Navigation/NavMeshTileData.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace nav
{
struct MeshTile
{
    uint32_t salt = 1;
    std::vector<uint8_t> data; // the tile's own copy; polygons and vertices are edited in place
    TileHeader* header = nullptr;
    float* verts = nullptr;
    Poly* polys = nullptr;
    PolyDetail* detailMeshes = nullptr;
    float* detailVerts = nullptr;
    DetailTri* detailTris = nullptr;
    BVNode* bvTree = nullptr;
    OffMeshConnection* offMeshCons = nullptr;
    std::vector<Link> links;
    uint32_t linksFreeList = kNullLink;
    bool used = false;
    int index = 0;                    // slot in the store
    int bakedOffMeshCount = -1;       // connections that came with the tile; later ones are dynamic
    std::vector<uint8_t> freeDynamic; // per dynamic connection: 1 when removed
};

class NavMeshStore
{
public:
    NavMeshStore() = default;
    NavMeshStore(const NavMeshStore&) = delete;
    NavMeshStore& operator=(const NavMeshStore&) = delete;

    // Sets the grid up for `capacity` tiles; the reference bits come from
    // the parameters' tile and polygon maxima.
    Status Init(const MeshParams& params, int capacity);
    // Checks the tile (ValidateTileData) and adds a copy. With `lastRef`
    // non-zero the tile takes that reference's slot and salt.
    Status AddTile(const uint8_t* data, size_t size, PolyRef lastRef, PolyRef* result);
    Status RemoveTile(PolyRef tileRef);
    // Builds the mesh from a blob: every tile under its stored reference.
    Status InitFromBlob(const uint8_t* data, size_t size, std::string* error = nullptr);

    const MeshParams& GetParams() const { return m_Params; }
    int GetMaxTiles() const { return int(m_Tiles.size()); }
    const MeshTile* GetTile(int i) const
    {
        return i >= 0 && i < int(m_Tiles.size()) ? m_Tiles[size_t(i)].get() : nullptr;
    }
    int GetTileCount() const;
    const MeshTile* GetTileAt(int x, int y, int layer) const;
    int GetTilesAt(int x, int y, const MeshTile** tiles, int maxTiles) const;
    void CalcTileLoc(const float* pos, int& tx, int& ty) const;
    PolyRef GetTileRef(const MeshTile* tile) const;
    PolyRef GetPolyRefBase(const MeshTile* tile) const;
    const MeshTile* GetTileByRef(PolyRef ref) const;

    PolyRef EncodePolyId(uint32_t salt, uint32_t tile, uint32_t poly) const
    {
        return (salt << m_SaltShift) | (tile << m_PolyBits) | poly;
    }
    void DecodePolyId(PolyRef ref, uint32_t& salt, uint32_t& tile, uint32_t& poly) const
    {
        salt = (ref >> m_SaltShift) & m_SaltMask;
        tile = (ref >> m_PolyBits) & m_TileMask;
        poly = ref & m_PolyMask;
    }
    uint32_t DecodePolyIdPoly(PolyRef ref) const { return ref & m_PolyMask; }
    uint32_t DecodePolyIdTile(PolyRef ref) const { return (ref >> m_PolyBits) & m_TileMask; }

    bool IsValidPolyRef(PolyRef ref) const;
    Status GetTileAndPolyByRef(PolyRef ref, const MeshTile** tile, const Poly** poly) const;
    // Only for references known to be valid.
    void GetTileAndPolyByRefUnsafe(PolyRef ref, const MeshTile** tile, const Poly** poly) const;

    // Polygons (no off-mesh connections) whose bounds overlap the box.
    int QueryPolygonsInTile(const MeshTile* tile, const float* qmin, const float* qmax, PolyRef* polys,
                            int maxPolys) const;
    PolyRef FindNearestPolyInTile(const MeshTile* tile, const float* center, const float* halfExtents,
                                  float* nearestPt) const;
    // The nearest point on the polygon; `posOverPoly` when the point lies
    // above or below it (height from the detail mesh).
    void ClosestPointOnPoly(PolyRef ref, const float* pos, float* closest, bool* posOverPoly) const;
    // The detail-mesh height at `pos` when it lies over the polygon.
    bool GetPolyHeight(const MeshTile* tile, const Poly* poly, const float* pos, float* height) const;

    Status GetOffMeshConnectionPolyEndPoints(PolyRef prevRef, PolyRef polyRef, float* startPos,
                                             float* endPos) const;
    const OffMeshConnection* GetOffMeshConnectionByRef(PolyRef ref) const;

    Status SetPolyFlags(PolyRef ref, uint32_t flags);
    Status GetPolyFlags(PolyRef ref, uint32_t* flags) const;
    Status SetPolyArea(PolyRef ref, uint8_t area);
    Status GetPolyArea(PolyRef ref, uint8_t* area) const;
    Status SetConnectionCostOverride(PolyRef ref, float cost);
    Status SetConnectionUserId(PolyRef ref, uint32_t userId);
    // Dynamic off-mesh connections, added to the tile under `start` at run
    // time. Each end snaps onto a polygon within the tile's walkable radius
    // (horizontally) and climb (vertically); 0 when either has none.
    PolyRef AddDynamicConnection(const float* start, const float* end, uint32_t userId, bool bidirectional,
                                 uint8_t area);
    // A removed connection's slot is switched off and reused by the next
    // one added to its tile, so other connections keep their references.
    Status RemoveDynamicConnection(PolyRef ref);
    void RemoveAllDynamicConnections();
    bool IsDynamicConnection(PolyRef ref) const;
    // The connection polygon's flags: 1 << its area when activated, else 0.
    Status SetConnectionActivated(PolyRef ref, bool activated);

    // Advances whenever polygon flags, areas or off-mesh connections change.
    uint32_t GetStamp() const { return m_Stamp; }
    void BumpStamp() { ++m_Stamp; }

    // Mutable access for the tile editing code (carving, dynamic links).
    MeshTile* GetTileForEdit(int i)
    {
        return i >= 0 && i < int(m_Tiles.size()) ? m_Tiles[size_t(i)].get() : nullptr;
    }

private:
    uint32_t AllocLink(MeshTile& tile);
    void FreeLink(MeshTile& tile, uint32_t link);
    void ConnectIntLinks(MeshTile& tile);
    void BaseOffMeshLinks(MeshTile& tile);
    void ConnectExtLinks(MeshTile& tile, MeshTile& target, int side);
    void ConnectExtOffMeshLinks(MeshTile& tile, MeshTile& target, int side);
    void UnconnectLinks(MeshTile& tile, MeshTile& target);
    int FindConnectingPolys(const float* va, const float* vb, const MeshTile& tile, int side, PolyRef* con,
                            float* conarea, int maxcon) const;
    int GetNeighbourTilesAt(int x, int y, int side, MeshTile** tiles, int maxTiles) const;
    static int TileIndex(const MeshTile* tile) { return tile->index; }
    static int64_t LocKey(int x, int y) { return (int64_t(x) << 32) ^ int64_t(uint32_t(y)); }

    MeshParams m_Params;
    std::vector<std::unique_ptr<MeshTile>> m_Tiles;
    std::vector<int> m_FreeTiles; // front is taken first
    std::unordered_map<int64_t, std::vector<int>> m_PosLookup;
    uint32_t m_SaltShift = 0, m_PolyBits = 0, m_TileBits = 0;
    uint32_t m_SaltMask = 0, m_TileMask = 0, m_PolyMask = 0;
    uint32_t m_Stamp = 1;
};
// How near a polygon's closest point is to a query point, as the nearest-
// polygon searches rank them: a point directly over the polygon within climb
// height counts as on it (so it beats a nearer edge), else the squared
// distance.
float NearestPolyDistanceSqr(const float* point, const float* closest, bool over, float walkableClimb);
} // namespace nav
