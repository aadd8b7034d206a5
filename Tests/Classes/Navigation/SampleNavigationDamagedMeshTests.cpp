// The navigation sample started on a damaged copy of its mesh asset: the
// built data's NavMesh blob (in sharedassets11.assets) changed the ways a
// bad bake or a damaged file changes it. The player starts, runs the scene
// without navigation and says what is wrong, naming the field and the
// asset; it never crashes.
#include "Tests/Classes/PlayerFrameRun.h"

#include <gtest/gtest.h>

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

struct Damage
{
    const char* what;
    // Changes the blob: its head at `blob` ("TESM"), its one tile's header
    // at `tile` ("VAND"), the tile's record (reference, size) just before.
    void (*apply)(std::vector<uint8_t>& bytes, size_t blob, size_t tile);
    const char* reason;
};

const Damage kDamages[] = {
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
};

TEST(SampleNavigationDamagedMeshTest, ThePlayerNamesWhatIsWrongWithTheMeshAndRunsOnWithoutIt)
{
    for (const Damage& d : kDamages)
    {
        SCOPED_TRACE(d.what);
        PlayerFolder folder("velmo-sample-navigation-damaged", VELMO_PLAYER_PATH);
        ASSERT_TRUE(folder.Ready());
        ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
        const std::string assets = folder.DataFolder() + "/sharedassets11.assets";
        std::vector<uint8_t> bytes = ReadFile(assets);
        const size_t blob = Find(bytes, "TESM"), tile = Find(bytes, "VAND");
        ASSERT_NE(blob, std::string::npos);
        ASSERT_NE(tile, std::string::npos);
        ASSERT_GT(tile, blob);
        ASSERT_LT(tile + 104, bytes.size());
        d.apply(bytes, blob, tile);
        ASSERT_TRUE(WriteFile(assets, bytes));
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
} // namespace
