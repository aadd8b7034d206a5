#pragma once
// The skinning, occlusion, halo and flare fuzz routine
// (Tests/Fuzz/SkinningAndOcclusionFuzz.cpp): the last byte picks scene
// settings with their occlusion data, a skinned mesh renderer, a halo
// manager's halos or a flare definition, read from the other bytes and used
// as a frame uses them. A broken expectation aborts. The engine's classes
// must be started, on the main thread.
#include <cstddef>
#include <cstdint>

void FuzzSkinningAndOcclusion(const uint8_t* data, size_t size);
