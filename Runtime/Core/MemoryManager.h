#pragma once
// The memory manager's entry calls and the allocation router.
//
// Every native allocation names a memory label (MemoryLabels.h); the router
// turns the label into the allocator that serves it:
//   TempAlloc           the calling thread's temporary stack (StackAllocator.h),
//                       else as Default
//   StaticString        "ALLOC_FALLBACK" (DynamicHeapAllocator.h)
//   NewDelete           "IOS new_delete" (the system heap)
//   geometry, Texture   "ALLOC_GFX"
//   BaseObject          "ALLOC_GAMEOBJECT"
//   profiler labels     "ALLOC_PROFILER"
//   every other label   "ALLOC_DEFAULT"
// Until the main thread has called MemoryManager::ThreadInitialize every
// request is served by "ALLOC_FALLBACK"; after the final
// MemoryManager::ThreadCleanup on the main thread, again.
//
// Per-thread memory state: every engine thread calls
// MemoryManager::ThreadInitialize() as it starts and
// MemoryManager::ThreadCleanup() as it ends (the Thread wrapper does this
// around its entry function). The main thread's first ThreadInitialize builds
// the allocators; its ThreadCleanup is the final shutdown.
//
// A failed request writes the out-of-memory report and returns null, unless
// options has kAllocateOptionMayFail (then null quietly). Nothing throws.
#include "Runtime/Core/MemoryLabels.h"

#include <cstddef>
#include <cstdint>
#include <string>

class BaseAllocator;
class StackAllocator;
class IphoneNewLabelAllocator;
template <class T> class TLSAllocator;

void* MallocWithLabel(size_t size, int alignment, MemoryLabel label, uint32_t options = kAllocateOptionNone,
                      const char* file = "", int line = 0);
// Storage for an object of the caller's type; the boolean is not used.
void* NewWithLabel(size_t size, MemoryLabel label, bool unused, int alignment, const char* file = "",
                   int line = 0);
// A null block behaves as MallocWithLabel. On failure null is returned and the
// old block stays valid.
void* ReallocWithLabel(void* block, size_t size, int alignment, MemoryLabel label,
                       uint32_t options = kAllocateOptionNone, const char* file = "", int line = 0);
// Null is ignored. A wrong label still frees the block (through a search).
void FreeWithLabel(void* block, MemoryLabel label);
void DeleteWithLabel(void* block, MemoryLabel label);
// FreeWithLabel(block, TempAlloc): release temporary memory on the thread
// that allocated it, best in reverse order.
void FreeTempMemory(void* block);

// Allocator for standard containers whose storage is temporary memory.
template <class T> struct TempAllocatorSTL
{
    typedef T value_type;
    TempAllocatorSTL() = default;
    template <class U> TempAllocatorSTL(const TempAllocatorSTL<U>&) {}
    T* allocate(size_t count)
    {
        return static_cast<T*>(MallocWithLabel(count * sizeof(T), 16, kMemTempAllocId));
    }
    void deallocate(T* block, size_t) { FreeTempMemory(block); }
    template <class U> bool operator==(const TempAllocatorSTL<U>&) const { return true; }
    template <class U> bool operator!=(const TempAllocatorSTL<U>&) const { return false; }
};

// Growable text in temporary memory, for short-lived texts.
typedef std::basic_string<char, std::char_traits<char>, TempAllocatorSTL<char>> TempString;

namespace MemoryManager
{
// Sets up the calling thread's memory state (its temporary stack: stackSize
// bytes, or 512 KiB for the main thread and 64 KiB for other threads when 0).
void ThreadInitialize(size_t stackSize = 0);
// Releases the calling thread's memory state; on the main thread this is the
// final shutdown of the allocators.
void ThreadCleanup();
} // namespace MemoryManager

class AllocationRouter
{
public:
    static constexpr int kMaxRegisteredAllocators = 16;
    static constexpr size_t kMainThreadTempSize = 524288;
    static constexpr size_t kWorkerThreadTempSize = 65536;

    AllocationRouter();

    void* Allocate(size_t size, int alignment, MemoryLabel label, uint32_t options, const char* file,
                   int line);
    void Deallocate(void* block, MemoryLabel label);
    void* Reallocate(void* block, size_t size, int alignment, MemoryLabel label, uint32_t options,
                     const char* file, int line);

    // The allocator of a label; null for 86, custom labels and negative numbers.
    BaseAllocator* GetAllocator(MemoryLabel label) const;
    // The allocator that holds a block, or null (also for blocks of the system
    // heap, "IOS new_delete", which cannot vouch for foreign pointers).
    BaseAllocator* FindAllocatorOwning(const void* block);
    // Releases a block whose label is unknown or wrong.
    void ReleaseThroughOwner(void* block);

    void ThreadInitialize(size_t stackSize);
    void ThreadCleanup();
    // Once per frame with false; the final shutdown with true.
    void PerFrameUpkeep(bool final);
    // Replaces the calling thread's temporary stack by one of the given size
    // (only while it holds no allocation).
    void SetThreadTempAllocatorSize(size_t size);
    // Temporary stacks plus every registered allocator (not the fallback).
    size_t GetTotalAllocatedMemory() const;

    void OutOfMemory(size_t size, int alignment, MemoryLabel label, int line, const char* file);
    // Appends "Memory overview" and one line per registered allocator.
    void AppendMemoryOverview(TempString& text) const;

    bool IsActive() const { return m_Active; }
    bool AllocatorsBuilt() const { return m_AllocatorsBuilt; }
    int GetRegisteredAllocatorCount() const { return m_RegisteredCount; }
    BaseAllocator* GetRegisteredAllocator(int index) const;
    BaseAllocator* GetFallbackAllocator() const { return m_Fallback; }
    TLSAllocator<StackAllocator>* GetTempAllocator() const { return m_TempAllocator; }

private:
    void InitializeAllocators();
    void RegisterAllocator(BaseAllocator* allocator);
    // A VelmoDefaultAllocator of the router's own.
    void RegisterDefaultHeap(BaseAllocator* allocator);
    BaseAllocator* FindOwnerAmong(const void* block);

    int m_RegisteredCount = 0;
    bool m_AllocatorsBuilt = false;
    bool m_Active = false;
    TLSAllocator<StackAllocator>* m_TempAllocator = nullptr;
    BaseAllocator* m_Fallback = nullptr;
    IphoneNewLabelAllocator* m_SystemHeap = nullptr;
    BaseAllocator* m_Registered[kMaxRegisteredAllocators] = {};
    // Bit i: m_Registered[i] is one of the default heaps, which the owner
    // search asks all at once first.
    uint32_t m_DefaultHeaps = 0;
    BaseAllocator* m_LabelAllocators[kMemLabelCount] = {};
};

// The router; built on first use (static initialisers may allocate).
AllocationRouter& GetAllocationRouter();

// True when the global new and delete operators go through the router
// (build option VELMO_REPLACE_GLOBAL_NEW; off in sanitizer builds).
bool IsGlobalNewReplaced();

// External memory (GPU textures and buffers) under keys of the back ends'.
void RegisterGfxAllocation(uint64_t key, uint64_t size, const void* owner, const char* file, int line);
void UnregisterGfxAllocation(uint64_t key);
// Removes the record only while `owner` holds it.
void UnregisterGfxAllocation(uint64_t key, const void* owner);
// Bytes registered, and the number of records (for statistics).
uint64_t GetRegisteredGfxBytes();
size_t GetRegisteredGfxAllocationCount();

// printf-style text cut to 10,239 characters.
TempString FormatTempString(const char* format, ...) __attribute__((format(printf, 1, 2)));
