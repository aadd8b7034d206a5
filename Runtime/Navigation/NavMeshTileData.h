#pragma once
// The stored form of navigation-mesh tiles (data version 13) and of the
// NavMesh asset's blob that carries them. Layout: docs/navigation.md.
// Tiles are outside input: NavMeshTileData.cpp checks every count, size,
// index and offset against the bytes present before anything reads them.
// The tile structures follow the Detour library's, under its licence:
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
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace nav
{
using PolyRef = uint32_t;
using Status = uint32_t;

// Result words (the same bits as the navigation library's).
constexpr Status kFailure = 1u << 31;
constexpr Status kSuccess = 1u << 30;
constexpr Status kInProgress = 1u << 29;
constexpr Status kWrongMagic = 1 << 0;
constexpr Status kWrongVersion = 1 << 1;
constexpr Status kOutOfMemory = 1 << 2;
constexpr Status kInvalidParam = 1 << 3;
constexpr Status kBufferTooSmall = 1 << 4;
constexpr Status kOutOfNodes = 1 << 5;
constexpr Status kPartialResult = 1 << 6;
constexpr Status kAlreadyOccupied = 1 << 7;
inline bool Failed(Status s)
{
    return (s & kFailure) != 0;
}
inline bool Succeeded(Status s)
{
    return (s & kSuccess) != 0;
}

constexpr int32_t kTileMagic = 0x444E4156; // "VAND" in file order
constexpr int32_t kTileVersion = 13;
constexpr int32_t kBlobMagic = 0x4D534554; // "TESM" in file order
constexpr int32_t kBlobVersion = 1;

constexpr int kVertsPerPoly = 6;
constexpr int kMaxAreas = 32;
constexpr uint16_t kExtLink = 0x8000;
constexpr uint32_t kNullLink = 0xFFFFFFFFu;
constexpr uint8_t kPolyTypeGround = 0;
constexpr uint8_t kPolyTypeOffMesh = 1;
constexpr uint8_t kOffMeshBidirectional = 1;
constexpr uint32_t kTileHasHeightMesh = 1;
constexpr uint8_t kDetailEdgeBoundary = 1;

#pragma pack(push, 4)
struct TileHeader
{
    int32_t magic;
    int32_t version;
    int32_t x, y, layer;
    uint32_t userId;
    int32_t polyCount, vertCount, maxLinkCount;
    int32_t detailMeshCount, detailVertCount, detailTriCount;
    int32_t bvNodeCount, offMeshConCount, offMeshBase;
    float walkableHeight, walkableRadius, walkableClimb;
    float bmin[3], bmax[3];
    float bvQuantFactor;
    uint32_t flags; // bit 0: baked with height meshes
};

struct Poly
{
    uint32_t firstLink; // run time; stored as 0
    uint16_t verts[kVertsPerPoly];
    uint16_t neis[kVertsPerPoly]; // index + 1 inside the tile, 0x8000 | side at a tile border, 0 a wall
    uint32_t flags;               // 1 << area unless switched off
    uint8_t vertCount;
    uint8_t areaAndType; // area in the low 6 bits, type in the top 2
    uint8_t pad[2];
    uint8_t Area() const { return areaAndType & 0x3f; }
    uint8_t Type() const { return uint8_t(areaAndType >> 6); }
};

struct Link
{
    PolyRef ref;
    uint32_t next;
    uint8_t edge, side, bmin, bmax;
};

struct PolyDetail
{
    uint32_t vertBase, triBase;
    uint8_t vertCount, triCount;
    uint8_t pad[2];
};

struct DetailTri
{
    uint16_t v[3];
    uint16_t edgeFlags; // two bits per edge: (flags >> 2k) & 3
};

struct BVNode
{
    uint16_t bmin[3], bmax[3];
    int32_t i; // >= 0: polygon index; < 0: escape distance
};

struct OffMeshConnection
{
    float pos[6];
    float rad;
    uint16_t poly;
    uint8_t flags;
    uint8_t side;
    uint32_t userId;
    float costOverride; // < 0: the area's cost
};
#pragma pack(pop)

static_assert(sizeof(TileHeader) == 104);
static_assert(sizeof(Poly) == 36);
static_assert(sizeof(Link) == 12);
static_assert(sizeof(PolyDetail) == 12);
static_assert(sizeof(DetailTri) == 8);
static_assert(sizeof(BVNode) == 16);
static_assert(sizeof(OffMeshConnection) == 40);

// Byte offsets of the sections of one tile, from its header's counts.
struct TileLayout
{
    size_t verts, polys, links, detailMeshes, detailVerts, detailTris, bvTree, offMeshCons, total;
};
// False when the counts are negative or the sizes overflow.
bool ComputeTileLayout(const TileHeader& header, TileLayout& out);

// Checks a tile's bytes completely: header, section sizes against `size`,
// every index (vertices, neighbours, detail ranges, detail triangle corners,
// bounding-volume escapes, off-mesh polygons) and every float. On failure
// the status carries the reason and `error` a short text.
Status ValidateTileData(const uint8_t* data, size_t size, std::string* error = nullptr);

// The navigation-mesh parameters of a blob.
struct MeshParams
{
    float origin[3] = {0, 0, 0};
    float tileWidth = 0, tileHeight = 0;
    int32_t maxTiles = 0, maxPolys = 0;
};

struct BlobTile
{
    PolyRef ref = 0;
    const uint8_t* data = nullptr;
    size_t size = 0;
};

// Reads the blob's head and tile records, checking every record against the
// bytes present. Records with a zero reference or size are stepped over.
Status ParseBlob(const uint8_t* data, size_t size, MeshParams& params, int32_t& tileCount,
                 std::vector<BlobTile>& tiles, std::string* error = nullptr);

// Writes a blob (the baker and the tests use it).
std::vector<uint8_t> WriteBlob(const MeshParams& params,
                               const std::vector<std::pair<PolyRef, std::vector<uint8_t>>>& tiles);
} // namespace nav
