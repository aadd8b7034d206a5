#pragma once
// The terrain fuzz routine (Tests/Fuzz/TerrainFuzz.cpp): the bytes are one
// TerrainData's serialized stream. It is read, awoken (stored counts
// checked, alpha maps and the base map made), given to a terrain instance
// and drawn for one camera on the recording device: the terrain pass, then
// every patch renderer it emitted. Alpha-map and base-map resolutions are
// held at 256 so 32 maps fit the fuzzer's memory. Needs
// StartTerrainFuzzClasses first.
#include <cstddef>
#include <cstdint>

void StartTerrainFuzzClasses();
// The number of patch renderers the frame drew.
int RunTerrainFuzzInput(const uint8_t* data, size_t size);
