/*
 * Checks how shader property names become integer identifiers and back. A name goes through
 * FromString, which gives built-in names fixed values marked by the top two bits and other names
 * the next value of a shared counter; GetName and FindByNameHash go the other way. The name map is
 * shared by the whole process, so tests use names of their own and compare identifiers relative to
 * each other. The last test covers the built-in parameter tables directly, without the map.
 */
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>
#include <zlib.h>

namespace
{
TEST(FastPropertyNameTest, OrdinaryNamesTakeTheNextCounterValueOnce)
{
    const int first = FastPropertyName::FromString("_FpnOrdinaryA").index;
    const int second = FastPropertyName::FromString("_FpnOrdinaryB").index;
    // Holds only because both names are new to the process and nothing is interned between the two
    // calls.
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(FastPropertyName::FromString("_FpnOrdinaryA").index, first);
    // An ordinary identifier has no kind bits set, which keeps it apart from the built-in ranges.
    EXPECT_EQ(first & Vexil::kBuiltinKindMask, 0);
    EXPECT_STREQ(FastPropertyName::GetName(FastPropertyName(first)), "_FpnOrdinaryA");
    const int empty = FastPropertyName::FromString("").index;
    EXPECT_STREQ(FastPropertyName::GetName(FastPropertyName(empty)), "");
}

struct BuiltinCase
{
    const char* name;
    int id;
    // Differs from name where several names share one identifier: reading back gives one chosen
    // spelling, not the one passed in.
    const char* readBack;
};

TEST(FastPropertyNameTest, BuiltinNamesMapIntoTheirRanges)
{
    // The top two bits tell the kind: 0x40000000 for vectors, 0x80000000 for matrices and
    // 0xC0000000 for textures. The rest is the index in that kind's table, so 0x80000008 is matrix
    // 8, three after _World2Shadow at 5. As an int, matrix and texture identifiers are negative.
    const BuiltinCase cases[] = {
        {"_Time", 0x40000000 + 63, "_Time"},
        {"glstate_light1_position", 0x40000000 + 9, "velmo_LightPosition1"},
        {"velmo_LightPosition1", 0x40000000 + 9, "velmo_LightPosition1"},
        {"_glesFogParams", 0x40000000 + 117, "_glesFogParams"},
        {"white", int(0xC0000000), "white"},
        {"velmo_RandomRotation16", int(0xC0000000) + 13, "velmo_RandomRotation16"},
        {"_World2Shadow3", int(0x80000008), "_World2Shadow3"},
        {"velmo_World2Shadow", int(0x80000005), "_World2Shadow"},
        {"velmo_World2Shadow0", int(0x80000005), "_World2Shadow"},
    };
    for (const BuiltinCase& c : cases)
    {
        const FastPropertyName id = FastPropertyName::FromString(c.name);
        EXPECT_EQ(id.index, c.id) << c.name;
        EXPECT_STREQ(FastPropertyName::GetName(id), c.readBack) << c.name;
    }
}

// The built-in tables know such names, as the parameter test below shows for two of them, yet
// interning treats them as ordinary ones.
TEST(FastPropertyNameTest, StateMatricesAndScaleAreOrdinaryNames)
{
    for (const char* name : {"glstate_matrix_mvp", "velmo_Scale", "_glesNormalMatrix"})
    {
        const int id = FastPropertyName::FromString(name).index;
        EXPECT_GE(id, 0) << name;
        EXPECT_LT(id, 0x40000000) << name;
    }
}

TEST(FastPropertyNameTest, UnknownIdentifiersReadAsNoninit)
{
    // Three ways to be unknown: -1, which has both kind bits set but no such table entry; an
    // ordinary value the counter has not reached; and a vector index past the end of its table.
    EXPECT_STREQ(FastPropertyName::GetName(FastPropertyName(-1)), "<noninit>");
    EXPECT_STREQ(FastPropertyName::GetName(FastPropertyName(0x3FFFFFF0)), "<noninit>");
    EXPECT_STREQ(FastPropertyName::GetName(FastPropertyName(0x40000000 + 500)), "<noninit>");
}

TEST(FastPropertyNameTest, HashIsTheLow28BitsOfZlibCrc)
{
    const char* name = "_MainTex";
    // The length 8 leaves out the terminating zero, so the hash covers the characters alone.
    const uint32_t crc = uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(name), 8));
    EXPECT_EQ(ComputePropertyNameHash(name), crc & 0x0FFFFFFFu);
    const FastPropertyName id = FastPropertyName::FromString("_FpnHashed");
    EXPECT_EQ(FastPropertyName::FindByNameHash(ComputePropertyNameHash("_FpnHashed")), id);
    // Computing a hash does not intern the name, so the search finds nothing and returns -1.
    EXPECT_EQ(FastPropertyName::FindByNameHash(ComputePropertyNameHash("_FpnNeverInterned")).index, -1);
}

TEST(FastPropertyNameTest, ReleaseKeepsTheCounterGoing)
{
    const int before = FastPropertyName::FromString("_FpnBeforeRelease").index;
    // Affects the whole process: ordinary identifiers obtained before this no longer have a name.
    FastPropertyName::ReleaseNameMap();
    EXPECT_EQ(FastPropertyName::FindByNameHash(ComputePropertyNameHash("_FpnBeforeRelease")).index, -1);
    EXPECT_STREQ(FastPropertyName::GetName(FastPropertyName(before)), "<noninit>");
    // The counter is not reset, so an identifier kept from before the release cannot come to mean
    // another name.
    EXPECT_GT(FastPropertyName::FromString("_FpnBeforeRelease").index, before);
    EXPECT_EQ(FastPropertyName::FromString("_Time").index, 0x40000000 + 63);
}

TEST(FastPropertyNameTest, ThreadsInterningTheSameNamesAgreeOnTheirIdentifiers)
{
    constexpr int kThreads = 6;
    constexpr int kNames = 200;
    // Each thread writes its own row, and the rows are read after the joins, so the table needs no
    // lock.
    std::vector<std::vector<int>> seen(kThreads, std::vector<int>(kNames));
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [t, &seen, &go]
            {
                // Holds every thread back until all are created, so that their calls overlap.
                while (!go.load())
                {
                }
                for (int i = 0; i < kNames; ++i)
                {
                    // Each thread walks the names in a different order.
                    const int n = (i + t * 37) % kNames;
                    const std::string name = "_FpnThreaded" + std::to_string(n);
                    seen[t][n] = FastPropertyName::FromString(name.c_str()).index;
                    // The result is not needed; the call makes threads read the map while others
                    // are adding to it.
                    FastPropertyName::GetName(FastPropertyName(seen[t][n]));
                }
            });
    }
    go = true;
    for (std::thread& th : threads)
        th.join();
    std::vector<int> all;
    for (int n = 0; n < kNames; ++n)
    {
        for (int t = 1; t < kThreads; ++t)
            EXPECT_EQ(seen[t][n], seen[0][n]) << n;
        all.push_back(seen[0][n]);
        const std::string name = "_FpnThreaded" + std::to_string(n);
        EXPECT_STREQ(FastPropertyName::GetName(FastPropertyName(seen[0][n])), name.c_str());
    }
    std::sort(all.begin(), all.end());
    // After sorting, equal identifiers are neighbours, so std::unique reaches the end only if no
    // two names share one.
    EXPECT_EQ(std::unique(all.begin(), all.end()), all.end());
}

TEST(BuiltinShaderParamsTest, LookupsByNameAndChannelNames)
{
    int index = -1;
    EXPECT_TRUE(FindBuiltinVectorParam("glstate_light2_position", &index));
    EXPECT_EQ(index, 10);
    EXPECT_TRUE(FindBuiltinMatrixParam("velmo_World2Shadow0", &index));
    EXPECT_EQ(index, 5);
    // The index may be left out by passing null when only the presence of the name matters.
    EXPECT_TRUE(FindBuiltinScaleParam("velmo_Scale", nullptr));
    EXPECT_FALSE(FindBuiltinScaleParam("velmo_scale", nullptr));
    EXPECT_TRUE(FindBuiltinStateMatrix("_glesNormalMatrix", &index));
    EXPECT_EQ(index, 14);
    // Parameter names are case-sensitive, while the channel names below match in any case.
    EXPECT_FALSE(FindBuiltinTextureParam("White", nullptr));

    // A bare texcoord is the first set, 3; TexCoord1 is the second, 4. There is no third, so
    // TEXCOORD2 gives -1 like an unknown name.
    const std::pair<const char*, int> channels[] = {{"VERTEX", 0},     {"normal", 1},    {"Color", 2},
                                                    {"texcoord", 3},   {"TexCoord1", 4}, {"TANGENT", 5},
                                                    {"TEXCOORD2", -1}, {"", -1}};
    for (const auto& c : channels)
        EXPECT_EQ(GetVertexChannelFromName(c.first), c.second) << c.first;
}
} // namespace
