#pragma once
// The tile store of a navigation mesh. The engine keeps each tile in its
// stored form (data version 13: 32-bit polygon flags, off-mesh cost
// overrides, the height-mesh bit), which carving, links and the height hook
// read; the tiled mesh itself, its links and every query run on the Detour
// library's dtNavMesh, which gets a translated copy of each tile (see
// docs/navigation.md for what the translation maps and where it differs).
#include "Runtime/Navigation/NavMeshTileData.h"

#include <cstdint>
#include <memory>
#include <vector>

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace nav
{
struct QueryFilter;

struct MeshTile
{
    uint32_t salt = 1;
    std::vector<uint8_t> data; // the stored form; the pointers below point into it
    TileHeader* header = nullptr;
    float* verts = nullptr;
    Poly* polys = nullptr;
    PolyDetail* detailMeshes = nullptr;
    float* detailVerts = nullptr;
    DetailTri* detailTris = nullptr;
    BVNode* bvTree = nullptr;
    OffMeshConnection* offMeshCons = nullptr;
    std::vector<uint8_t> libraryData; // the library's copy (it writes its links there)
    bool used = false;
    int index = 0;                    // slot in the store, the same as the library's
    int bakedOffMeshCount = -1;       // connections that came with the tile; later ones are dynamic
    std::vector<uint8_t> freeDynamic; // per dynamic connection: 1 when removed
};

class NavMeshStore
{
public:
    NavMeshStore();
    ~NavMeshStore();
    NavMeshStore(const NavMeshStore&) = delete;
    NavMeshStore& operator=(const NavMeshStore&) = delete;

    // Sets the grid up; the reference bits come from the parameters' tile
    // and polygon maxima, and the mesh has room for `maxTiles` tiles (at
    // most 65,536).
    Status Init(const MeshParams& params);
    // Checks the tile (ValidateTileData) and adds a copy. With `lastRef`
    // non-zero the tile takes that reference's slot and salt.
    Status AddTile(const uint8_t* data, size_t size, PolyRef lastRef, PolyRef* result);
    Status RemoveTile(PolyRef tileRef);
    // Builds the mesh from a blob: every tile under its stored reference.
    Status InitFromBlob(const uint8_t* data, size_t size, std::string* error = nullptr);

    const MeshParams& GetParams() const { return m_Params; }
    int GetMaxTiles() const { return int(m_Tiles.size()); }
    // Slots never used yet give an empty, unused tile.
    const MeshTile* GetTile(int i) const;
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

    // Mutable access for the tile editing code (carving, dynamic links);
    // null for a slot never used.
    MeshTile* GetTileForEdit(int i)
    {
        return i >= 0 && i < int(m_Tiles.size()) ? m_Tiles[size_t(i)].get() : nullptr;
    }

    // The library's mesh (null before Init) and the filter that asks of it
    // what `filter` asks of the stored polygons.
    const dtNavMesh* GetDetourMesh() const { return m_Detour; }
    // The box round every tile added since Init; false when none was.
    bool GetBounds(float* bmin, float* bmax) const;
    void ToDetourFilter(const QueryFilter& filter, dtQueryFilter& out) const;

private:
    void Clear();
    // The library's form of a checked tile; false when it cannot hold it.
    bool BuildLibraryTile(const uint8_t* data, std::vector<uint8_t>& out);
    uint16_t LibraryFlags(uint32_t flags);
    uint8_t LibraryArea(const Poly& poly, const OffMeshConnection* con);
    void SyncPoly(PolyRef ref);
    const MeshTile* Tile(const void* libraryTile) const;
    bool FindNearestPolyInTile(const MeshTile* tile, const float* center, const float* halfExtents,
                               float* nearestPt) const;

    MeshParams m_Params;
    dtNavMesh* m_Detour = nullptr;
    dtNavMeshQuery* m_LocalQuery = nullptr; // snaps dynamic connection ends
    std::vector<std::unique_ptr<MeshTile>> m_Tiles;
    uint32_t m_SaltShift = 0, m_PolyBits = 0, m_TileBits = 0;
    uint32_t m_SaltMask = 0, m_TileMask = 0, m_PolyMask = 0;
    uint32_t m_Stamp = 1;
    float m_BoundsMin[3] = {0, 0, 0}, m_BoundsMax[3] = {0, 0, 0};
    bool m_HasBounds = false;
    // Navigation layers as the library's 16 flag bits: each layer a mesh
    // uses takes the next bit; from the sixteenth on they share the last.
    uint8_t m_LayerBit[kMaxAreas];
    int m_LayerBits = 0;
    // Off-mesh cost overrides as the library's areas kMaxAreas and up, one
    // per distinct value.
    float m_OverrideCost[kMaxAreas];
    int m_OverrideCount = 0;
};
} // namespace nav
