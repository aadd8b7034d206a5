// The terrain fuzz routine on a seed made here and on damaged copies of it:
// the seed draws patches, trees and grass, every damaged copy is refused or
// drawn without a crash. With VELMO_WRITE_FUZZ_SEEDS=1 the seeds are written to
// Tests/Fuzz/corpus/Terrain.
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Tests/Runtime/Terrain/TerrainTestData.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectStreamHelpers.h"
#include "Tests/Support/TerrainFuzzing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
StreamBytes MakeSeed(int levels, int splats)
{
    TerrainData* data = MakeTerrainData(
        levels, [](int x, int z) { return int16_t(5000 + 4000 * std::sin(x * 0.2 + z * 0.1)); },
        Vector3f(1, 30, 1));
    for (int i = 0; i < splats; ++i)
        AddSplat(*data, nullptr, 5);
    data->GetTreeDatabase().GetPrototypes().resize(1);
    // Trees near the camera and far away, scattered and on one spot.
    for (int i = 0; i < 40; ++i)
    {
        TreeInstance tree;
        tree.position =
            i < 30 ? TerrainVector3(0.1f + 0.8f * float(i % 6) / 5, 0, 0.1f + 0.8f * float(i / 6) / 4)
                   : TerrainVector3(0.5f, 0, 0.5f);
        tree.widthScale = tree.heightScale = 1;
        data->GetTreeDatabase().GetInstances().push_back(tree);
    }
    // Grass of each render mode (the fuzz routine gives them their texture).
    DetailDatabase& details = data->GetDetailDatabase();
    for (int mode = 0; mode < 3; ++mode)
    {
        DetailPrototype grass;
        grass.renderMode = mode;
        grass.usePrototypeMesh = mode == 1;
        details.GetPrototypes().push_back(grass);
    }
    details.SetPatchCount(2);
    details.SetPatchSamples(4);
    for (int i = 0; i < 4; ++i)
    {
        DetailPatch patch;
        patch.layerIndices = {0, 1, 2};
        for (int j = 0; j < 3 * 16; ++j)
            patch.numberOfObjects.push_back(uint8_t((i + j) % 4));
        details.GetPatches().push_back(patch);
    }
    const StreamBytes bytes = WriteObjectToBytes(*data);
    Object::Delete(data);
    return bytes;
}

TEST(TerrainFuzzReplay, TheSeedDrawsAndDamagedCopiesNeverCrash)
{
    // The recording device and the routine change the capabilities.
    const GfxCapabilities savedCaps = gGraphicsCaps;
    StartTerrainFuzzClasses();
    GfxDevice* device = &GetGfxDevice();
    const StreamBytes seeds[] = {MakeSeed(1, 0), MakeSeed(2, 5)};
    {
        LogCapture log;
        for (const StreamBytes& seed : seeds)
            EXPECT_GT(RunTerrainFuzzInput(seed.data(), seed.size()), 0);
        if (const char* write = std::getenv("VELMO_WRITE_FUZZ_SEEDS"); write && std::strcmp(write, "1") == 0)
            for (size_t i = 0; i < std::size(seeds); ++i)
            {
                std::ofstream out(std::string(VELMO_SOURCE_DIR) + "/Tests/Fuzz/corpus/Terrain/seed" +
                                      std::to_string(i) + ".bin",
                                  std::ios::binary);
                out.write(reinterpret_cast<const char*>(seeds[i].data()), std::streamsize(seeds[i].size()));
            }
        const StreamBytes& seed = seeds[1];
        uint32_t state = 12345;
        for (int round = 0; round < 200; ++round)
        {
            StreamBytes copy = seed;
            state = state * 1664525u + 1013904223u;
            if (round % 4 == 0)
                copy.resize(state % copy.size());
            else
                for (int flips = 0; flips < 4; ++flips)
                {
                    state = state * 1664525u + 1013904223u;
                    copy[state % copy.size()] ^= uint8_t(state >> 24);
                }
            RunTerrainFuzzInput(copy.data(), copy.size());
        }
        // Found by the fuzzer: many alpha maps of a large resolution, made
        // anew by every run until the run freed them.
        for (const auto& entry : std::filesystem::directory_iterator(std::string(VELMO_SOURCE_DIR) +
                                                                     "/Tests/Fixtures/Fuzz/Terrain"))
        {
            std::ifstream in(entry.path(), std::ios::binary);
            const StreamBytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            for (int run = 0; run < 3; ++run)
                RunTerrainFuzzInput(bytes.data(), bytes.size());
        }
    }
    CleanupEngine();
    SetGfxDevice(nullptr);
    delete device;
    gGraphicsCaps = savedCaps;
}
} // namespace
