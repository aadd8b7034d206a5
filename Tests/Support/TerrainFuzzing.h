#pragma once
// The terrain fuzz routine (Tests/Fuzz/TerrainFuzz.cpp): the bytes are one
// TerrainData's serialized stream. It is read, awoken (stored counts
// checked, alpha maps and the base map made), given to a terrain instance
// and drawn for one camera on the recording device: the terrain pass, then
// every renderer it emitted (patches, trees, billboards, details). Alpha-map and base-map resolutions are
// held at 256 so 32 maps fit the fuzzer's memory. Its tree kinds all use one
// fixed prefab and its detail kinds one fixed mesh or grass texture, so that
// the stream's trees and detail patches are drawn. Needs
// StartTerrainFuzzClasses first.
#include <cstddef>
#include <cstdint>

void StartTerrainFuzzClasses();
// The number of patch renderers the frame drew.
int RunTerrainFuzzInput(const uint8_t* data, size_t size);
