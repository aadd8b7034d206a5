#pragma once
// Bakes triangle geometry into navigation tiles with Recast, and writes them
// both as our version-13 tiles (in a NavMesh blob) and as the stock
// library's own tiles, so tests and the benchmark can compare the two.
#include "Runtime/Navigation/NavMeshTileData.h"

#include <cstdint>
#include <vector>

class dtNavMesh;

namespace navbake
{
struct OffMeshLinkSpec
{
    float start[3];
    float end[3];
    float radius = 0.5f;
    bool bidirectional = true;
    uint8_t area = 2;
    uint32_t userId = 0;
};

struct Geometry
{
    std::vector<float> verts;   // x, y, z
    std::vector<int> tris;      // three indices each
    std::vector<uint8_t> areas; // per triangle: navigation layer (0-31), 1 "Not Walkable"; empty: all 0
    std::vector<OffMeshLinkSpec> links;

    void AddQuad(float x0, float z0, float x1, float z1, float y, uint8_t area = 0);
    // A ramp along x from (x0, y0) to (x1, y1), z from z0 to z1.
    void AddRamp(float x0, float x1, float y0, float y1, float z0, float z1, uint8_t area = 0);
    void AddBox(float x0, float z0, float x1, float z1, float y0, float y1);
};

struct Settings
{
    float cellSize = 0.2f;
    float cellHeight = 0.1f;
    float agentHeight = 2.0f;
    float agentRadius = 0.4f;
    float agentClimb = 0.4f;
    float maxSlope = 45.0f;
    int tileSize = 0; // cells per tile side; 0 bakes one tile over everything
    int regionMinSize = 8;
    int regionMergeSize = 20;
    float edgeMaxLen = 12.0f;
    float edgeMaxError = 1.3f;
    float detailSampleDist = 6.0f;
    float detailSampleMaxError = 1.0f;
    bool heightMesh = false; // marks our tiles as baked with height meshes
};

struct BakedTile
{
    uint32_t ref = 0;
    std::vector<uint8_t> ours;  // version 13
    std::vector<uint8_t> stock; // the installed library's version
};

struct Baked
{
    nav::MeshParams params;
    std::vector<BakedTile> tiles;
    std::vector<uint8_t> blob; // the NavMesh asset's m_MeshData
    bool ok = false;
};

Baked Bake(const Geometry& geometry, const Settings& settings);

// The stock library's mesh of the same tiles under the same references;
// the caller frees it with dtFreeNavMesh. Null when a tile is refused.
dtNavMesh* MakeStockMesh(const Baked& baked);

// Rewrites one stock tile in the version-13 layout (flags widened to 32
// bits, detail triangles to 16-bit corners). Empty when it is not a tile.
std::vector<uint8_t> ConvertStockTile(const uint8_t* data, int size, bool heightMesh);
} // namespace navbake
