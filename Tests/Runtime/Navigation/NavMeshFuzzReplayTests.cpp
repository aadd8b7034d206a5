// The fuzz routine in the everyday build: its seed corpus loads and steps a
// crowd, and damaged copies of a baked blob (flipped bytes, cut ends) are
// refused or survived, never read past.
#include "NavTestMeshes.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Support/NavMeshFuzzing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{
// Runs each mesh seed of the corpus and demands real work from it: a loaded mesh, at least one
// agent and at least one carving rebuild. A seed that stopped loading would otherwise leave the
// fuzzer with little to mutate.
TEST(NavMeshFuzzRoutine, TheSeedCorpusLoadsAndStepsACrowd)
{
    int files = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(VELMO_SOURCE_DIR) + "/Tests/Fuzz/corpus/NavMesh"))
    {
        std::ifstream in(entry.path(), std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        ASSERT_FALSE(bytes.empty());
        // The low bit of the first byte tells the two kinds of seed apart: 2 marks a mesh, 3 an
        // object stream. That byte is not part of the mesh data, hence the + 1 below.
        if (bytes[0] & 1)
            continue; // an object stream: NavMeshObjectFuzz below
        const NavMeshFuzzResult r = RunNavMeshFuzzInput(bytes.data() + 1, bytes.size() - 1);
        EXPECT_TRUE(r.loaded) << entry.path();
        EXPECT_GT(r.agents, 0) << entry.path();
        EXPECT_GT(r.carvingRebuilds, 0) << entry.path();
        ++files;
    }
    EXPECT_GE(files, 2);
}

// Object streams of every navigation class: the seed reads back, and
// damaged copies of it and of default objects never crash.
struct NavMeshObjectFuzz : testing::Test
{
    void SetUp() override { StartNavMeshFuzzClasses(); }
    void TearDown() override
    {
        // Objects are unloaded first, while the class table they were made from still exists.
        UnloadAllObjects();
        DestroyMessageRegistry();
        Object::CleanupAllClasses();
        CleanupRenamedFields();
    }
};

TEST_F(NavMeshObjectFuzz, StreamsOfEveryClassAreReadOrRefused)
{
    std::ifstream in(std::string(VELMO_SOURCE_DIR) + "/Tests/Fuzz/corpus/NavMesh/navmesh-object.bin",
                     std::ios::binary);
    std::vector<uint8_t> seed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // With more than two bytes, at least two remain once the leading byte is dropped, so the
    // remainders by size - 1 below never divide by zero.
    ASSERT_GT(seed.size(), 2u);
    EXPECT_TRUE(RunNavMeshObjectFuzzInput(seed.data() + 1, seed.size() - 1));
    uint32_t state = 5;
    for (int i = 0; i < 200; ++i)
    {
        std::vector<uint8_t> bytes(seed.begin() + 1, seed.end());
        // The first byte is cycled through 0 to 5, and the flips below start at index 1, so they
        // never change it.
        bytes[0] = uint8_t(i % 6);
        for (int k = 0; k < 3; ++k)
        {
            state = state * 1664525u + 1013904223u;
            // The low three bits of the state choose the bit and the higher ones the byte. The
            // first state is 1022226848, whose low three bits are 0, so bit 0 is flipped.
            bytes[1 + (state >> 8) % (bytes.size() - 1)] ^= uint8_t(1u << (state & 7));
        }
        // Cuts 29 of the 200 inputs to a length between 1 and size - 1, so the first byte
        // survives.
        if (i % 7 == 0)
            bytes.resize(1 + (state >> 4) % (bytes.size() - 1));
        // The result is ignored on purpose: reading and refusing are both fine, and only a crash
        // fails the test.
        RunNavMeshObjectFuzzInput(bytes.data(), bytes.size());
    }
}

// Inputs the fuzzer once failed on, kept after their mend.
TEST(NavMeshFuzzRoutine, EarlierFindingsStayMended)
{
    int files = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(VELMO_SOURCE_DIR) + "/Tests/Fixtures/Fuzz/NavMesh"))
    {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        RunNavMeshFuzzInput(bytes.data(), bytes.size());
        ++files;
    }
    EXPECT_GE(files, 1);
}

TEST(NavMeshFuzzRoutine, DamagedBlobsNeverCrash)
{
    const navbake::Baked baked = navtest::BakeCourtyard(32, true);
    ASSERT_TRUE(baked.ok);
    uint32_t state = 99;
    int loaded = 0;
    for (int i = 0; i < 300; ++i)
    {
        // Each round damages a fresh copy, so the flips do not pile up over the 300 rounds.
        std::vector<uint8_t> blob = baked.blob;
        for (int k = 0; k < 4; ++k)
        {
            state = state * 1664525u + 1013904223u;
            blob[(state >> 8) % blob.size()] ^= uint8_t(1u << (state & 7));
        }
        // Every tenth round also drops 0 to 63 bytes from the end, so the cut falls in the blob's
        // last stretch.
        if (i % 10 == 0)
            blob.resize(blob.size() - (state >> 4) % 64);
        loaded += RunNavMeshFuzzInput(blob.data(), blob.size()).loaded ? 1 : 0;
    }
    // Some damaged copies must still load; if all were refused, the code behind the loading checks
    // would never see damaged data.
    EXPECT_GT(loaded, 0);
}
} // namespace
