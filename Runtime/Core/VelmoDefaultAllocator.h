#pragma once
// The general heaps ("ALLOC_DEFAULT", "ALLOC_GAMEOBJECT", "ALLOC_GFX",
// "ALLOC_PROFILER"): blocks from the system heap with a small header, and an
// address map with one bit per 16-byte unit that answers Contains without a
// search. The map covers the whole 64-bit address space in 4 GiB regions,
// created as addresses appear.
//
// Contains reads the map without the allocator's lock: every delete of a
// plain system heap block asks each heap in turn, so a lock there is paid on
// every delete in the process. Writers (under the lock) publish tables only
// once they are filled in and never move or free them while the allocator
// lives, except a leaf that empties: it is unhooked at once, charged off,
// and given back to the system heap only once no reader is inside a read
// section (see ReadSection), since a reader may still hold it.
//
// Beside its own map, every allocator of this type marks its blocks in one
// map they share (one bit per 16-byte unit, tables never freed, kept for the
// life of the process and charged to no allocator). Contains asks it first:
// an address none of them holds, the common case of a system heap block on
// its way to free, costs one walk of the shared map instead of one per heap.
#include "Runtime/Core/BaseAllocator.h"
#include "Runtime/Core/Mutex.h"
#include "Runtime/Core/SpinWaitLock.h"

#include <atomic>

template <class LLAlloc> class VelmoDefaultAllocator : public BaseAllocator
{
public:
    explicit VelmoDefaultAllocator(const char* name);
    ~VelmoDefaultAllocator() override;

    void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* block, size_t size, int alignment) override;
    void Deallocate(void* block) override;
    bool Contains(const void* block) override;
    size_t GetBlockSize(const void* block) override;
    void* GetBlockHeader(const void* block) override;

    // Bookkeeping sizes charged to the overhead per map table.
    static constexpr size_t kRootTableBytes = 1032;
    static constexpr size_t kSecondTableBytes = 1032;
    static constexpr size_t kThirdTableBytes = 264;
    static constexpr size_t kLeafBytes = 136;

    int GetRegionCount();
    // True when an allocator of this type holds a block starting at the
    // address (the map they share; without a lock).
    static bool AnyHolds(const void* block);
    // Emptied leaves waiting for the readers that may hold them to leave.
    int GetRetiredLeafCount();

    // Marks the calling thread as reading the maps of every allocator of
    // this type for its lifetime. Contains opens one itself; a caller asking
    // several allocators in a row may open one around all of them (sections
    // nest within a thread, only the outermost is counted).
    class ReadSection
    {
    public:
        ReadSection()
        {
            if (t_ReadDepth++ == 0)
                s_Readers.fetch_add(1, std::memory_order_seq_cst);
        }
        ~ReadSection()
        {
            if (--t_ReadDepth == 0)
                s_Readers.fetch_sub(1, std::memory_order_seq_cst);
        }
        ReadSection(const ReadSection&) = delete;
        ReadSection& operator=(const ReadSection&) = delete;
    };

private:
    struct Leaf;
    struct ThirdLevel;
    struct SecondLevel;
    struct RootTable;
    struct Region
    {
        uint32_t highWord;
        RootTable* root;
        Region* next;
    };

    Region* FindRegion(uint32_t highWord, bool create);
    // Marks a block in both maps; false (and nothing marked) when a table
    // could not be made.
    bool Record(const void* block);
    // keepLeaf: an emptied leaf stays hooked (the block is recorded again
    // right after, which then needs no new table).
    void Unrecord(const void* block, bool keepLeaf);
    bool SetBit(const void* block);
    void ClearBit(const void* block, bool keepLeaf);
    void RetireLeafIfEmpty(const void* block);
    // Without the lock, inside a read section.
    bool TestBit(const void* block);
    // Frees the retired leaves when no reader can hold one (under the lock).
    void ReleaseRetired();

    // New regions go to the front; the list is never reordered, so a reader
    // walking it without the lock sees every region published before it.
    Region* m_Regions = nullptr;
    Region* m_LastRegion = nullptr; // the writers' last region found
    Leaf* m_Retired = nullptr;
    Mutex m_Mutex;

    static inline std::atomic<long> s_Readers{0};
    static inline thread_local int t_ReadDepth = 0;

    struct SharedLeaf;
    struct SharedRegion;
    static SharedLeaf* SharedFindLeaf(const void* block);
    static bool SharedSet(const void* block);
    static void SharedClear(const void* block);
    static bool SharedTest(const void* block);
    static SharedRegion* SharedFindRegion(uint32_t highWord);
    static inline SharedRegion* s_SharedRegions = nullptr;
    // Held only to hook a new table or region into the shared map (constant-
    // initialised: the map is written before static constructors run).
    static inline SpinWaitLock s_SharedHooking;
};
