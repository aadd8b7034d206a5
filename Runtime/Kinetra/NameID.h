#pragma once
// Name IDs: Kinetra knows every state, parameter, transition, bone path and
// bound value by the CRC-32 of its text (zlib's crc32), never by the text.
#include <cstddef>
#include <cstdint>

namespace kinetra
{
uint32_t ComputeNameID(const char* text);
uint32_t ComputeNameID(const char* bytes, size_t length);
// Continues a running CRC state (initial value 0xFFFFFFFF; the ID is its
// complement), for paths built piece by piece.
uint32_t ContinueNameIDState(uint32_t state, const char* bytes, size_t length);

struct NodePlugName
{
    uint32_t id;
    const char* name;
};
constexpr uint32_t kNodePlugNameCount = 103;
enum : uint32_t
{
    kNodePlugResult = 12,
    kNodePlugGravityWeight = 43,
};
// Built once, on the first call from any thread.
const NodePlugName* GetNodePlugNameTable();
// index below kNodePlugNameCount.
uint32_t GetNodePlugNameID(uint32_t index);
} // namespace kinetra
