#pragma once
// The published MurmurHash2A (32-bit) and MurmurHash64A (64-bit) hashes.
// Input words are read little-endian, so results match the reference code on
// little-endian machines.
#include <cstddef>
#include <cstdint>

uint32_t MurmurHash2A(const void* data, size_t length, uint32_t seed);
uint64_t MurmurHash64A(const void* data, size_t length, uint64_t seed);
