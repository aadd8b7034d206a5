#pragma once
// The general heaps ("ALLOC_DEFAULT", "ALLOC_GAMEOBJECT", "ALLOC_GFX",
// "ALLOC_PROFILER"): blocks from the system heap with a small header, and an
// address map with one bit per 16-byte unit that answers Contains without a
// search. The map covers the whole 64-bit address space in 4 GiB regions,
// created as addresses appear.
#include "Runtime/Core/BaseAllocator.h"
#include "Runtime/Core/Mutex.h"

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
    bool SetBit(const void* block);
    void ClearBit(const void* block);
    bool TestBit(const void* block);

    Region* m_Regions = nullptr;
    Mutex m_Mutex;
};
