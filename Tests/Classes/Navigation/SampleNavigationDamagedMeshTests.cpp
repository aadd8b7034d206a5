// The navigation sample started on a damaged copy of its mesh asset: the
// built data's NavMesh blob (in sharedassets11.assets) changed the ways a
// bad bake or a damaged file changes it. The player starts, runs the scene
// without navigation and says what is wrong, naming the field and the
// asset; it never crashes.
#include "Tests/Classes/PlayerFrameRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

// Where a four-byte tag first stands in the file, or npos.
size_t Find(const std::vector<uint8_t>& bytes, const char* tag)
{
    for (size_t i = 0; i + 4 <= bytes.size(); ++i)
        if (std::memcmp(bytes.data() + i, tag, 4) == 0)
            return i;
    return std::string::npos;
}

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    std::memcpy(bytes.data() + at, &value, 4);
}

void PutFloat(std::vector<uint8_t>& bytes, size_t at, float value)
{
    std::memcpy(bytes.data() + at, &value, 4);
}

int32_t Get32(const std::vector<uint8_t>& bytes, size_t at)
{
    int32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

void Put16(std::vector<uint8_t>& bytes, size_t at, uint16_t value)
{
    std::memcpy(bytes.data() + at, &value, 2);
}

// The tile's sections follow its 104-byte header, in this order, each as
// long as its count (at `field`, a word from the header's 24th byte on)
// times its record size: vertices, polygons, links, detail meshes, detail
// vertices, detail triangles, bounding-volume nodes, off-mesh connections.
enum Section
{
    kPolygons,
    kVertices,
    kLinks,
    kDetailMeshes,
    kDetailVertices,
    kDetailTriangles,
    kNodes,
    kConnections
};

int32_t Count(const std::vector<uint8_t>& bytes, size_t tile, Section section)
{
    return Get32(bytes, tile + 24 + 4 * size_t(section));
}

size_t SectionAt(const std::vector<uint8_t>& bytes, size_t tile, Section wanted)
{
    static const std::pair<Section, size_t> kOrder[] = {
        {kVertices, 12},       {kPolygons, 36},       {kLinks, 12}, {kDetailMeshes, 12},
        {kDetailVertices, 12}, {kDetailTriangles, 8}, {kNodes, 16}, {kConnections, 40}};
    size_t at = tile + 104;
    for (const auto& [section, size] : kOrder)
    {
        if (section == wanted)
            return at;
        at += size_t(Count(bytes, tile, section)) * size;
    }
    return at;
}

// The first polygon's record: its vertices at 4, its neighbours at 16, its
// corner count at 32 and its area and type at 33.
size_t FirstPolygon(const std::vector<uint8_t>& b, size_t tile)
{
    return SectionAt(b, tile, kPolygons);
}

struct Damage
{
    const char* what;
    // Changes the blob: its head at `blob` ("TESM"), its one tile's header
    // at `tile` ("VAND"), the tile's record (reference, size) just before.
    void (*apply)(std::vector<uint8_t>& bytes, size_t blob, size_t tile);
    const char* reason;
};

// The blob and the tile header.
const Damage kHeaderDamages[] = {
    {"the blob's magic", [](std::vector<uint8_t>& b, size_t blob, size_t) { b[blob] = 'X'; },
     "wrong blob magic"},
    {"the blob's version", [](std::vector<uint8_t>& b, size_t blob, size_t) { Put32(b, blob + 4, 99); },
     "wrong blob version"},
    {"the tile record's size",
     [](std::vector<uint8_t>& b, size_t, size_t tile) { Put32(b, tile - 4, 0x7fffffff); },
     "tile record runs past the end"},
    {"the tile's magic", [](std::vector<uint8_t>& b, size_t, size_t tile) { b[tile] = 'X'; },
     "wrong tile magic"},
    {"the tile's version", [](std::vector<uint8_t>& b, size_t, size_t tile) { Put32(b, tile + 4, 99); },
     "wrong tile version"},
    {"the tile's polygon count, negative",
     [](std::vector<uint8_t>& b, size_t, size_t tile) { Put32(b, tile + 24, 0xffffffffu); },
     "negative or oversized tile counts"},
    {"the tile's polygon count, past its bytes",
     [](std::vector<uint8_t>& b, size_t, size_t tile) { Put32(b, tile + 24, 0x7fffffff); },
     "tile sections run past the tile's bytes"},
    {"the tile's bounds", [](std::vector<uint8_t>& b, size_t, size_t tile) { PutFloat(b, tile + 72, 1e30f); },
     "tile bounds inverted"},
    {"the tile's grid place",
     [](std::vector<uint8_t>& b, size_t, size_t tile) { Put32(b, tile + 8, 0x7fffffff); },
     "tile grid place out of range"},
    {"the tile record's size, shorter than a tile header",
     [](std::vector<uint8_t>& b, size_t, size_t tile) { Put32(b, tile - 4, 50); },
     "tile shorter than its header"},
    {"the blob's tile count, negative",
     [](std::vector<uint8_t>& b, size_t blob, size_t) { Put32(b, blob + 8, 0xffffffffu); },
     "negative tile count"},
    {"the blob's tile count, more records than bytes",
     [](std::vector<uint8_t>& b, size_t blob, size_t) { Put32(b, blob + 8, 1000); },
     "more tile records than bytes"},
    {"the blob's most tiles, none",
     [](std::vector<uint8_t>& b, size_t blob, size_t) { Put32(b, blob + 32, 0); }, "bad mesh parameters"},
    {"the tile's walkable height, no number",
     [](std::vector<uint8_t>& b, size_t, size_t tile) { PutFloat(b, tile + 60, std::nanf("")); },
     "non-finite tile header value"},
    {"the tile's quantisation, negative",
     [](std::vector<uint8_t>& b, size_t, size_t tile) { PutFloat(b, tile + 96, -1); },
     "negative quantisation factor"},
    {"the tile's quantisation, past 16 bits",
     [](std::vector<uint8_t>& b, size_t, size_t tile) { PutFloat(b, tile + 96, 1e6f); },
     "quantised tile bounds exceed 16 bits"},
    {"the tile's off-mesh base, past the polygons",
     [](std::vector<uint8_t>& b, size_t, size_t tile) { Put32(b, tile + 56, Count(b, tile, kPolygons) + 1); },
     "off-mesh base outside the polygons"},
};

// The tile's records: vertices, polygons, detail meshes, bounding-volume
// nodes and off-mesh connections.
const Damage kRecordDamages[] = {
    {"a vertex, no number",
     [](std::vector<uint8_t>& b, size_t, size_t tile)
     { PutFloat(b, SectionAt(b, tile, kVertices), std::nanf("")); },
     "non-finite vertex"},
    {"a detail vertex, no number",
     [](std::vector<uint8_t>& b, size_t, size_t tile)
     {
         // Twelve bytes of the links (filled in at run time) become a detail
         // vertex: the tile keeps its size and its other sections.
         const size_t links = SectionAt(b, tile, kLinks), details = SectionAt(b, tile, kDetailVertices);
         Put32(b, tile + 32, Count(b, tile, kLinks) - 1);
         Put32(b, tile + 40, Count(b, tile, kDetailVertices) + 1);
         b.erase(b.begin() + std::ptrdiff_t(links), b.begin() + std::ptrdiff_t(links + 12));
         std::vector<uint8_t> vertex(12, 0);
         PutFloat(vertex, 0, std::nanf(""));
         b.insert(b.begin() + std::ptrdiff_t(details - 12), vertex.begin(), vertex.end());
     },
     "non-finite detail vertex"},
    {"a polygon's area, past the 32 layers",
     [](std::vector<uint8_t>& b, size_t, size_t tile) { b[FirstPolygon(b, tile) + 33] = 32; },
     "polygon area beyond the 32 layers"},
    {"a polygon's type",
     [](std::vector<uint8_t>& b, size_t, size_t tile) { b[FirstPolygon(b, tile) + 33] = 0x80; },
     "unknown polygon type"},
    {"a polygon's corner count",
     [](std::vector<uint8_t>& b, size_t, size_t tile) { b[FirstPolygon(b, tile) + 32] = 7; },
     "bad polygon vertex count"},
    {"a ground polygon made an off-mesh link",
     [](std::vector<uint8_t>& b, size_t, size_t tile)
     {
         b[FirstPolygon(b, tile) + 32] = 2;
         b[FirstPolygon(b, tile) + 33] = 0x40;
     },
     "off-mesh polygons must follow the ground polygons"},
    {"a polygon's vertex",
     [](std::vector<uint8_t>& b, size_t, size_t tile)
     { Put16(b, FirstPolygon(b, tile) + 4, uint16_t(Count(b, tile, kVertices))); },
     "polygon vertex index out of range"},
    {"a polygon's border side",
     [](std::vector<uint8_t>& b, size_t, size_t tile) { Put16(b, FirstPolygon(b, tile) + 16, 0x8009); },
     "bad border side"},
    {"a polygon's neighbour, an off-mesh link",
     [](std::vector<uint8_t>& b, size_t, size_t tile)
     { Put16(b, FirstPolygon(b, tile) + 16, uint16_t(Count(b, tile, kPolygons))); },
     "neighbour index out of range"},
    {"the last ground polygon's detail mesh left out",
     [](std::vector<uint8_t>& b, size_t, size_t tile)
     {
         // Its twelve bytes read as a detail vertex: the sections after stay.
         Put32(b, tile + 36, Count(b, tile, kDetailMeshes) - 1);
         Put32(b, tile + 40, Count(b, tile, kDetailVertices) + 1);
     },
     "ground polygon without detail mesh"},
    {"a detail mesh's triangles, past the array",
     [](std::vector<uint8_t>& b, size_t, size_t tile)
     { Put32(b, SectionAt(b, tile, kDetailMeshes) + 4, 100000); },
     "detail mesh range out of the detail arrays"},
    {"a detail triangle's corner",
     [](std::vector<uint8_t>& b, size_t, size_t tile) { Put16(b, SectionAt(b, tile, kDetailTriangles), 50); },
     "detail triangle corner out of range"},
    {"a bounding-volume node's polygon, an off-mesh link",
     [](std::vector<uint8_t>& b, size_t, size_t tile)
     { Put32(b, SectionAt(b, tile, kNodes) + 12, uint32_t(Count(b, tile, kPolygons))); },
     "bounding-volume node out of range"},
    {"the off-mesh connection's polygon, a ground one",
     [](std::vector<uint8_t>& b, size_t, size_t tile) { Put16(b, SectionAt(b, tile, kConnections) + 28, 0); },
     "off-mesh connection polygon out of range"},
    {"the off-mesh connection's radius, negative",
     [](std::vector<uint8_t>& b, size_t, size_t tile)
     { PutFloat(b, SectionAt(b, tile, kConnections) + 24, -1); },
     "bad off-mesh connection values"},
    {"the off-mesh connection's side",
     [](std::vector<uint8_t>& b, size_t, size_t tile) { b[SectionAt(b, tile, kConnections) + 31] = 9; },
     "bad off-mesh connection side"},
};

// Fills the folder with the built player's data and changes the sample's
// navmesh bytes in it: the change is given the blob's head ("TESM") and its
// one tile's header ("VAND").
void ChangeTheSampleMesh(PlayerFolder& folder, void (*change)(std::vector<uint8_t>&, size_t, size_t))
{
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
    const std::string assets = folder.DataFolder() + "/sharedassets11.assets";
    std::vector<uint8_t> bytes = ReadFile(assets);
    const size_t blob = Find(bytes, "TESM"), tile = Find(bytes, "VAND");
    ASSERT_NE(blob, std::string::npos);
    ASSERT_NE(tile, std::string::npos);
    ASSERT_GT(tile, blob);
    ASSERT_LT(tile + 104, bytes.size());
    change(bytes, blob, tile);
    ASSERT_TRUE(WriteFile(assets, bytes));
}

template <size_t N> void ExpectEachDamageNamedAndTheSampleRunOn(const Damage (&damages)[N])
{
    for (const Damage& d : damages)
    {
        SCOPED_TRACE(d.what);
        PlayerFolder folder("velmo-sample-navigation-damaged", VELMO_PLAYER_PATH);
        ChangeTheSampleMesh(folder, d.apply);
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        const PlayerFrame frame =
            folder.RunForFrameOnTheSteppedClock({"-scene", "NavigationSample", "-frames", "10"});
        EXPECT_EQ(frame.exitCode, 0) << frame.output;
        EXPECT_TRUE(frame.read) << "the scene still shows: " << frame.output;
        EXPECT_NE(frame.output.find(std::string("Creating NavMesh failed: ") + d.reason +
                                    " (m_MeshData of NavMesh 'NavigationSample NavMesh')"),
                  std::string::npos)
            << frame.output;
        EXPECT_NE(frame.output.find("no valid NavMesh"), std::string::npos)
            << "the agents say there is no mesh: " << frame.output;
    }
}

TEST(SampleNavigationDamagedMeshTest, ThePlayerNamesWhatIsWrongWithTheBlobOrTileHeaderAndRunsOnWithoutIt)
{
    ExpectEachDamageNamedAndTheSampleRunOn(kHeaderDamages);
}

TEST(SampleNavigationDamagedMeshTest, ThePlayerNamesWhatIsWrongWithTheTileRecordsAndRunsOnWithoutIt)
{
    ExpectEachDamageNamedAndTheSampleRunOn(kRecordDamages);
}

// Meshes the player takes as they are, building what they leave out: a
// tile whose ground polygons carry no detail triangles (the player lays a
// fan over each) or whose detail triangles mark no polygon edge (the
// player marks the edges that lie on the polygon's boundary) navigates as
// the baked one does: the same frame as on the intact data. A blob of no
// tiles is an empty mesh: no error, and the agents say there is no mesh.
struct Leaving
{
    const char* what;
    void (*apply)(std::vector<uint8_t>& bytes, size_t blob, size_t tile);
    bool sameFrame; // else: an empty mesh
};

const Leaving kLeavings[] = {
    {"no detail triangles",
     [](std::vector<uint8_t>& b, size_t, size_t tile)
     {
         for (int32_t i = 0; i < Count(b, tile, kDetailMeshes); ++i)
             b[SectionAt(b, tile, kDetailMeshes) + 12 * size_t(i) + 9] = 0;
     },
     true},
    {"no boundary marks on the detail triangles",
     [](std::vector<uint8_t>& b, size_t, size_t tile)
     {
         for (int32_t i = 0; i < Count(b, tile, kDetailTriangles); ++i)
             Put16(b, SectionAt(b, tile, kDetailTriangles) + 8 * size_t(i) + 6, 0);
     },
     true},
    {"no tiles", [](std::vector<uint8_t>& b, size_t blob, size_t) { Put32(b, blob + 8, 0); }, false},
};

PlayerFrame RunTheSample(PlayerFolder& folder)
{
    return folder.RunForFrameOnTheSteppedClock({"-scene", "NavigationSample", "-frames", "120"});
}

TEST(SampleNavigationDamagedMeshTest, ThePlayerBuildsWhatAMeshLeavesOut)
{
    PlayerFolder intact("velmo-sample-navigation-intact", VELMO_PLAYER_PATH);
    ASSERT_TRUE(intact.Ready());
    ASSERT_TRUE(CopyBuiltPlayerData(intact.DataFolder()));
    const PlayerFrame baked = RunTheSample(intact);
    ASSERT_TRUE(baked.read) << baked.output;
    for (const Leaving& l : kLeavings)
    {
        SCOPED_TRACE(l.what);
        PlayerFolder folder("velmo-sample-navigation-leaving", VELMO_PLAYER_PATH);
        ChangeTheSampleMesh(folder, l.apply);
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        const PlayerFrame frame = RunTheSample(folder);
        EXPECT_EQ(frame.exitCode, 0) << frame.output;
        ASSERT_TRUE(frame.read) << frame.output;
        EXPECT_EQ(frame.output.find("Creating NavMesh failed"), std::string::npos) << frame.output;
        if (l.sameFrame)
        {
            EXPECT_EQ(frame.output.find("no valid NavMesh"), std::string::npos) << frame.output;
            EXPECT_TRUE(frame.pixels == baked.pixels)
                << "the agents stand where they stand on the baked mesh";
        }
        else
            EXPECT_NE(frame.output.find("Failed to create agent because there is no valid NavMesh"),
                      std::string::npos)
                << frame.output;
    }
}
} // namespace
