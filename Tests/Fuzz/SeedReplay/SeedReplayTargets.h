#pragma once
// The fuzz targets linked into the seed replay program. Each target's
// source is compiled with its libFuzzer entry points renamed after it; the
// build writes the table (FuzzSeedTargets.cpp in the build folder).
#include <cstddef>
#include <cstdint>

struct FuzzSeedTarget
{
    const char* name;
    int (*run)(const uint8_t* data, size_t size);
    int (*initialize)(int* argc, char*** argv); // null when the target has none
};

extern const FuzzSeedTarget kFuzzSeedTargets[];
extern const size_t kFuzzSeedTargetCount;
