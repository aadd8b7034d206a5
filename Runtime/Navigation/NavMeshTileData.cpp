/*
 * Checks and splits serialized navigation data, and writes it back out. ParseBlob walks the
 * records of a blob and yields pointers into the caller's bytes without looking inside a tile;
 * ValidateTileData judges one tile's contents, using ComputeTileLayout to turn header counts into
 * section offsets. In both, a size is compared with the bytes present before it is used to read,
 * so the order of the checks matters. WriteBlob produces the layout that ParseBlob reads. The
 * functions keep no state between calls.
 */
#include "Runtime/Navigation/NavMeshTileData.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace nav
{
namespace
{
// Places one section at the running offset and moves the offset past it. The 64-bit product keeps
// a large 32-bit count from wrapping: 2^31 elements of 40 bytes come to about 2^36.
bool AddSection(size_t& offset, int64_t count, size_t elementSize, size_t& start)
{
    if (count < 0)
        return false;
    start = offset;
    const uint64_t bytes = uint64_t(count) * elementSize;
    if (bytes > (uint64_t(1) << 40))
        return false;
    offset += size_t(bytes);
    return true;
}

bool Finite(const float* v, int n)
{
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i]))
            return false;
    return true;
}

// Lets a check store its text and return in one statement. The failure bit is joined with the
// reason, so a wrong magic gives 0x80000001; a null `error` just drops the text.
Status Fail(std::string* error, const char* text, Status detail = kInvalidParam)
{
    if (error)
        *error = text;
    return kFailure | detail;
}

// Copies the value out because an offset in the byte buffer need not be aligned for T. There is no
// bounds check here, so callers must have proved that offset + sizeof(T) fits.
template <class T> T ReadAt(const uint8_t* data, size_t offset)
{
    T value;
    std::memcpy(&value, data + offset, sizeof(T));
    return value;
}
} // namespace

bool ComputeTileLayout(const TileHeader& h, TileLayout& out)
{
    size_t offset = sizeof(TileHeader);
    // The call order is the section order in the file, packed without padding. With 4 vertices and
    // 1 polygon, vertices start at 104, polygons at 152 and links at 188. The chain stops at the
    // first bad count, leaving `out` partly filled, so it is usable only after true.
    return AddSection(offset, h.vertCount, sizeof(float) * 3, out.verts) &&
           AddSection(offset, h.polyCount, sizeof(Poly), out.polys) &&
           AddSection(offset, h.maxLinkCount, sizeof(Link), out.links) &&
           AddSection(offset, h.detailMeshCount, sizeof(PolyDetail), out.detailMeshes) &&
           AddSection(offset, h.detailVertCount, sizeof(float) * 3, out.detailVerts) &&
           AddSection(offset, h.detailTriCount, sizeof(DetailTri), out.detailTris) &&
           AddSection(offset, h.bvNodeCount, sizeof(BVNode), out.bvTree) &&
           AddSection(offset, h.offMeshConCount, sizeof(OffMeshConnection), out.offMeshCons) &&
           ((out.total = offset), true);
}

Status ValidateTileData(const uint8_t* data, size_t size, std::string* error)
{
    if (!data || size < sizeof(TileHeader))
        return Fail(error, "tile shorter than its header");
    TileHeader h;
    std::memcpy(&h, data, sizeof h);
    if (h.magic != kTileMagic)
        return Fail(error, "wrong tile magic", kWrongMagic);
    if (h.version != kTileVersion)
        return Fail(error, "wrong tile version", kWrongVersion);
    TileLayout layout;
    if (!ComputeTileLayout(h, layout))
        return Fail(error, "negative or oversized tile counts");
    // Bytes after the last section are accepted. From here on, any index below its header count
    // can be read without a further size check.
    if (layout.total > size)
        return Fail(error, "tile sections run past the tile's bytes");
    // Grid places far beyond any query (which clamps to about a billion
    // tiles) would only overflow the neighbour arithmetic.
    constexpr int32_t kMaxTileCoord = 1 << 30;
    if (h.x < -kMaxTileCoord || h.x > kMaxTileCoord || h.y < -kMaxTileCoord || h.y > kMaxTileCoord)
        return Fail(error, "tile grid place out of range");
    // Polygon corners and connection polygons are stored as 16-bit indices, so larger counts could
    // not be addressed.
    if (h.polyCount > 0xFFFF || h.vertCount > 0xFFFF)
        return Fail(error, "too many polygons or vertices in a tile");
    if (!Finite(h.bmin, 3) || !Finite(h.bmax, 3) || !std::isfinite(h.walkableHeight) ||
        !std::isfinite(h.walkableRadius) || !std::isfinite(h.walkableClimb) ||
        !std::isfinite(h.bvQuantFactor))
        return Fail(error, "non-finite tile header value");
    // Equal bounds pass, so a completely flat tile is valid.
    for (int i = 0; i < 3; ++i)
        if (h.bmin[i] > h.bmax[i])
            return Fail(error, "tile bounds inverted");
    if (h.bvNodeCount > 0)
    {
        if (h.bvQuantFactor < 0)
            return Fail(error, "negative quantisation factor");
        // Worked in double so the extent cannot overflow a float. A factor of 10 over 6000 units
        // gives 60001 and passes; over 7000 units it gives 70001 and is refused.
        for (int i = 0; i < 3; ++i)
            if (double(h.bvQuantFactor) * (double(h.bmax[i]) - double(h.bmin[i])) + 1.0 > 65535.0)
                return Fail(error, "quantised tile bounds exceed 16 bits");
    }
    // The base is tested against the polygon count first, so the subtraction cannot go negative.
    if (h.offMeshBase < 0 || h.offMeshBase > h.polyCount || h.offMeshConCount > h.polyCount - h.offMeshBase)
        return Fail(error, "off-mesh base outside the polygons");

    for (int i = 0; i < h.vertCount; ++i)
    {
        float v[3];
        std::memcpy(v, data + layout.verts + size_t(i) * 12, 12);
        if (!Finite(v, 3))
            return Fail(error, "non-finite vertex");
    }
    for (int i = 0; i < h.detailVertCount; ++i)
    {
        float v[3];
        std::memcpy(v, data + layout.detailVerts + size_t(i) * 12, 12);
        if (!Finite(v, 3))
            return Fail(error, "non-finite detail vertex");
    }
    for (int i = 0; i < h.polyCount; ++i)
    {
        const Poly p = ReadAt<Poly>(data, layout.polys + size_t(i) * sizeof(Poly));
        const uint8_t type = p.Type();
        if (p.Area() >= kMaxAreas)
            return Fail(error, "polygon area beyond the 32 layers");
        if (type != kPolyTypeGround && type != kPolyTypeOffMesh)
            return Fail(error, "unknown polygon type");
        if (type == kPolyTypeOffMesh ? p.vertCount != 2 : (p.vertCount < 3 || p.vertCount > kVertsPerPoly))
            return Fail(error, "bad polygon vertex count");
        // Splits the polygons at offMeshBase: with a base of 10, polygons 0 to 9 must be ground
        // and 10 onwards off-mesh. The neighbour and tree checks below rely on this split.
        if ((type == kPolyTypeOffMesh) != (i >= h.offMeshBase))
            return Fail(error, "off-mesh polygons must follow the ground polygons");
        for (int j = 0; j < p.vertCount; ++j)
        {
            if (p.verts[j] >= h.vertCount)
                return Fail(error, "polygon vertex index out of range");
            const uint16_t n = p.neis[j];
            if (type == kPolyTypeOffMesh)
                continue;
            // The low byte of a border edge is a side from 0 to 7, or 0xff: 0x8003 passes, 0x8009
            // does not. Otherwise the value is an index plus one, so 5 means polygon 4, which must
            // be a ground polygon.
            if (n & kExtLink)
            {
                if ((n & 0xff) > 7 && (n & 0xff) != 0xff)
                    return Fail(error, "bad border side");
            }
            else if (n != 0 && int(n) - 1 >= h.offMeshBase)
                return Fail(error, "neighbour index out of range");
        }
        if (type == kPolyTypeGround)
        {
            // Detail meshes are matched to ground polygons by equal index.
            if (i >= h.detailMeshCount)
                return Fail(error, "ground polygon without detail mesh");
            const PolyDetail d =
                ReadAt<PolyDetail>(data, layout.detailMeshes + size_t(i) * sizeof(PolyDetail));
            // Summed in 64 bits, since a base near 2^32 plus its count would wrap to a small
            // number and pass.
            if (uint64_t(d.vertBase) + d.vertCount > uint64_t(h.detailVertCount) ||
                uint64_t(d.triBase) + d.triCount > uint64_t(h.detailTriCount))
                return Fail(error, "detail mesh range out of the detail arrays");
            for (int t = 0; t < d.triCount; ++t)
            {
                const DetailTri tri =
                    ReadAt<DetailTri>(data, layout.detailTris + (size_t(d.triBase) + t) * sizeof(DetailTri));
                // Corners number the polygon's own vertices first, then the detail vertices: 4
                // plus 2 allows 0 to 5.
                for (int k = 0; k < 3; ++k)
                    if (tri.v[k] >= p.vertCount + d.vertCount)
                        return Fail(error, "detail triangle corner out of range");
            }
        }
    }
    for (int i = 0; i < h.bvNodeCount; ++i)
    {
        const BVNode n = ReadAt<BVNode>(data, layout.bvTree + size_t(i) * sizeof(BVNode));
        // A leaf must name a ground polygon. A negative value is a forward skip that may land at
        // most on the end of the array: among 7 nodes, node 4 may hold -3 but not -4. The smallest
        // integer is excluded first because negating it overflows.
        if (n.i >= 0 ? n.i >= h.offMeshBase
                     : (n.i == std::numeric_limits<int32_t>::min() || -n.i > h.bvNodeCount - i))
            return Fail(error, "bounding-volume node out of range");
    }
    for (int i = 0; i < h.offMeshConCount; ++i)
    {
        OffMeshConnection c =
            ReadAt<OffMeshConnection>(data, layout.offMeshCons + size_t(i) * sizeof(OffMeshConnection));
        if (c.poly < h.offMeshBase || c.poly >= h.polyCount)
            return Fail(error, "off-mesh connection polygon out of range");
        // A negative cost override is legal and means the area's own cost, so only finiteness is
        // required of it.
        if (!Finite(c.pos, 6) || !std::isfinite(c.rad) || c.rad < 0 || !std::isfinite(c.costOverride))
            return Fail(error, "bad off-mesh connection values");
        if (c.side > 7 && c.side != 0xff)
            return Fail(error, "bad off-mesh connection side");
    }
    return kSuccess;
}

Status ParseBlob(const uint8_t* data, size_t size, MeshParams& params, int32_t& tileCount,
                 std::vector<BlobTile>& tiles, std::string* error)
{
    // Cleared first, so a failure in the head leaves no results from an earlier call.
    tiles.clear();
    tileCount = 0;
    constexpr size_t kHead = 40;
    // Eight bytes are enough to tell a foreign or differently versioned blob from a truncated one;
    // the full head is required afterwards.
    if (!data || size < 8)
        return Fail(error, "blob shorter than its head");
    if (ReadAt<int32_t>(data, 0) != kBlobMagic)
        return Fail(error, "wrong blob magic", kWrongMagic);
    if (ReadAt<int32_t>(data, 4) != kBlobVersion)
        return Fail(error, "wrong blob version", kWrongVersion);
    if (size < kHead)
        return Fail(error, "blob shorter than its head");
    tileCount = ReadAt<int32_t>(data, 8);
    std::memcpy(params.origin, data + 12, 12);
    params.tileWidth = ReadAt<float>(data, 24);
    params.tileHeight = ReadAt<float>(data, 28);
    params.maxTiles = ReadAt<int32_t>(data, 32);
    params.maxPolys = ReadAt<int32_t>(data, 36);
    if (tileCount < 0)
        return Fail(error, "negative tile count");
    if (tileCount == 0)
        return kSuccess;
    // Each record takes at least its 8-byte head.
    if (uint64_t(tileCount) * 8 > size - kHead)
        return Fail(error, "more tile records than bytes");
    size_t offset = kHead;
    for (int32_t i = 0; i < tileCount; ++i)
    {
        // The offset never exceeds `size`, because every advance below is checked first, so this
        // subtraction cannot wrap.
        if (size - offset < 8)
            return Fail(error, "tile record head past the end");
        const uint32_t ref = ReadAt<uint32_t>(data, offset);
        const int32_t dataSize = ReadAt<int32_t>(data, offset + 4);
        offset += 8;
        if (dataSize < 0 || size_t(dataSize) > size - offset)
            return Fail(error, "tile record runs past the end");
        // The entry points into `data`, so the blob must outlive `tiles`. Skipped records still
        // count in tileCount, which can therefore exceed tiles.size().
        if (ref != 0 && dataSize != 0)
            tiles.push_back({ref, data + offset, size_t(dataSize)});
        offset += size_t(dataSize);
    }
    return kSuccess;
}

std::vector<uint8_t> WriteBlob(const MeshParams& params,
                               const std::vector<std::pair<PolyRef, std::vector<uint8_t>>>& tiles)
{
    std::vector<uint8_t> out(40);
    // Fetches out.data() on each call, so it stays correct after a resize moves the buffer. The
    // range must already exist.
    auto put = [&out](size_t at, const void* v, size_t n) { std::memcpy(out.data() + at, v, n); };
    const int32_t head[3] = {kBlobMagic, kBlobVersion, int32_t(tiles.size())};
    put(0, head, 12);
    put(12, params.origin, 12);
    put(24, &params.tileWidth, 4);
    put(28, &params.tileHeight, 4);
    put(32, &params.maxTiles, 4);
    put(36, &params.maxPolys, 4);
    for (const auto& [ref, bytes] : tiles)
    {
        // Records follow each other directly: after a first tile of 100 bytes, the second record
        // starts at 40 + 8 + 100 = 148.
        const size_t at = out.size();
        out.resize(at + 8 + bytes.size());
        const int32_t n = int32_t(bytes.size());
        put(at, &ref, 4);
        put(at + 4, &n, 4);
        // An empty vector may return a null pointer, which memcpy must not be given even for zero
        // bytes. The record head is still written, and ParseBlob steps over it.
        if (!bytes.empty())
            put(at + 8, bytes.data(), bytes.size());
    }
    return out;
}
} // namespace nav
