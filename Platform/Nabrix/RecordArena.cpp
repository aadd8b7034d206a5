// Memory of the class, method and field records. Thousands of them are made
// while the program's classes are described at start-up, and every one lives
// as long as the process, so they are carved one after another from large
// blocks: as heap blocks of their own, the allocator's header and rounding
// would add about a quarter to each of them.
#include "Platform/Nabrix/Internal.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>

namespace nabrix
{
namespace
{
constexpr size_t kRecordBlockSize = 64 * 1024;

// Each block starts with the address of the one made before it, so every
// block stays reachable from here (leak checkers see records, not leaks).
struct RecordBlocks
{
    std::mutex mutex;
    void* newest = nullptr;
    uintptr_t next = 0;
    uintptr_t end = 0;
};

RecordBlocks& Blocks()
{
    static auto* blocks = new RecordBlocks; // immortal, like the records
    return *blocks;
}

uintptr_t AlignUp(uintptr_t value, size_t alignment)
{
    return (value + alignment - 1) & ~uintptr_t(alignment - 1);
}
} // namespace

void* TakeRecordMemory(size_t size, size_t alignment)
{
    constexpr size_t kLink = alignof(std::max_align_t);
    if (size == 0 || alignment == 0 || (alignment & (alignment - 1)) != 0 || alignment > kLink ||
        size > kRecordBlockSize - kLink)
    {
        fprintf(stderr, "Nabrix: a record of %zu bytes (alignment %zu) does not fit the record blocks\n",
                size, alignment);
        std::abort();
    }
    RecordBlocks& b = Blocks();
    std::lock_guard<std::mutex> lock(b.mutex);
    uintptr_t at = AlignUp(b.next, alignment);
    if (b.newest == nullptr || at + size > b.end)
    {
        void* block = ::operator new(kRecordBlockSize);
        *static_cast<void**>(block) = b.newest;
        b.newest = block;
        b.end = reinterpret_cast<uintptr_t>(block) + kRecordBlockSize;
        at = reinterpret_cast<uintptr_t>(block) + kLink;
    }
    b.next = at + size;
    return reinterpret_cast<void*>(at);
}
} // namespace nabrix
