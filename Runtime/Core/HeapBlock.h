#pragma once
// Block layout shared by the heap allocators. A request (size, alignment)
// takes a raw area of size + alignment - 1 + 4 bytes; the user block starts
// at the first multiple of the alignment at or after raw + 4. The 32-bit word
// just before the user block holds size x 2, plus 1 when there is padding;
// with padding, the word before it holds the pad (user - raw - 4).
#include "Runtime/Core/AddressSanitizer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace HeapBlock
{
// The size word holds size x 2 in 32 bits: blocks of 2 GiB and more are
// refused rather than truncated.
constexpr size_t kMaxSize = 0x7FFFFFFFu;
// Bookkeeping charged per block (header words and alignment slack).
constexpr size_t kOverhead = 19;

// Heap allocators place blocks in 16-byte units: smaller alignments are
// raised so every user block is 16-aligned (the address map relies on it).
inline int NormalizeAlignment(int alignment)
{
    return alignment < 16 ? 16 : alignment;
}

// False when the raw size would not fit the header.
inline bool RawSize(size_t size, int alignment, size_t& rawSize)
{
    if (size > kMaxSize || alignment <= 0)
        return false;
    rawSize = size + static_cast<size_t>(alignment) - 1 + 4;
    return true;
}

inline size_t PadFor(const void* raw, int alignment)
{
    uintptr_t start = reinterpret_cast<uintptr_t>(raw) + 4;
    uintptr_t mask = static_cast<uintptr_t>(alignment) - 1;
    return ((start + mask) & ~mask) - start;
}

VELMO_NO_SANITIZE_ADDRESS inline void* Write(void* raw, size_t size, int alignment)
{
    size_t pad = PadFor(raw, alignment);
    char* user = static_cast<char*>(raw) + 4 + pad;
    uint32_t word = static_cast<uint32_t>(size) * 2u + (pad != 0 ? 1u : 0u);
    std::memcpy(user - 4, &word, 4);
    if (pad != 0)
    {
        uint32_t padWord = static_cast<uint32_t>(pad);
        std::memcpy(user - 8, &padWord, 4);
    }
    return user;
}

VELMO_NO_SANITIZE_ADDRESS inline uint32_t SizeWord(const void* user)
{
    uint32_t word;
    std::memcpy(&word, static_cast<const char*>(user) - 4, 4);
    return word;
}

VELMO_NO_SANITIZE_ADDRESS inline size_t Size(const void* user)
{
    return SizeWord(user) >> 1;
}

VELMO_NO_SANITIZE_ADDRESS inline size_t Pad(const void* user)
{
    if ((SizeWord(user) & 1u) == 0)
        return 0;
    uint32_t pad;
    std::memcpy(&pad, static_cast<const char*>(user) - 8, 4);
    return pad;
}

VELMO_NO_SANITIZE_ADDRESS inline void* Raw(const void* user)
{
    return const_cast<char*>(static_cast<const char*>(user)) - 4 - Pad(user);
}
} // namespace HeapBlock
