#pragma once
// Writes 8-bit RGBA pixels, rows top to bottom, as a PNG file.
#include <cstdint>
#include <string>

// False with a reason when the file cannot be written.
bool WritePngRGBA(const std::string& path, int width, int height, const uint8_t* pixels, std::string& error);
