#pragma once
// Per-draw property blocks on a GLES device: the block's texture, vectors,
// floats and matrices reach the program's samplers and uniforms of the same
// names for the next draw only. Run by both devices' pixel tests, each on its
// own context and target.
#include <cstdint>
#include <functional>
#include <vector>

class GfxDevice;

// Draws full-target quads on `device` and checks the centre pixel that
// `readTarget` returns (rows of `size` RGBA pixels, top row first).
void CheckPropertyOverrides(GfxDevice& device, int size,
                            const std::function<std::vector<uint8_t>()>& readTarget);
