#pragma once
// Member definitions of VelmoDefaultAllocator, for the explicit instantiation in
// VelmoDefaultAllocator.cpp and for tests that instantiate it over a stand-in system heap.
#include "Runtime/Core/VelmoDefaultAllocator.h"

#include "Runtime/Core/HeapBlock.h"
#include "Runtime/Core/Logging.h"

#include <cstring>

// Address bits: 25-31 root, 18-24 second level, 13-17 third level, 9-12 leaf
// word, 4-8 bit within the word. Each table counts its live entries.
//
// Fields a reader without the lock loads (table entries, leaf words, the
// region links) are written with atomic stores by the writer that holds the
// lock: a table is filled in before its pointer is stored (release), so a
// reader that loads the pointer (acquire) sees it zeroed, never what the
// system heap's memory held before. A reader's answer for a block it holds
// cannot change while it asks: the bit of a live block is set in its own
// allocator's map from its allocation to its release and clear in every
// other one (live blocks start in distinct 16-byte units).
template <class LLAlloc> struct VelmoDefaultAllocator<LLAlloc>::Leaf
{
    uint32_t words[16];
    int32_t count;
    Leaf* nextRetired; // the retired list; the words stay as they were (zero)
};

template <class LLAlloc> struct VelmoDefaultAllocator<LLAlloc>::ThirdLevel
{
    Leaf* entries[32];
    int64_t count;
};

template <class LLAlloc> struct VelmoDefaultAllocator<LLAlloc>::SecondLevel
{
    ThirdLevel* entries[128];
    int64_t count;
};

template <class LLAlloc> struct VelmoDefaultAllocator<LLAlloc>::RootTable
{
    SecondLevel* entries[128];
    int64_t count;
};

namespace
{
struct MapIndex
{
    uint32_t highWord;
    unsigned root, second, third, word, bit;
};

MapIndex IndexOf(const void* address)
{
    uint64_t a = reinterpret_cast<uintptr_t>(address);
    MapIndex index;
    index.highWord = static_cast<uint32_t>(a >> 32);
    index.root = (a >> 25) & 127;
    index.second = (a >> 18) & 127;
    index.third = (a >> 13) & 31;
    index.word = (a >> 9) & 15;
    index.bit = (a >> 4) & 31;
    return index;
}

template <class T> T LoadAcquire(T* field)
{
    return __atomic_load_n(field, __ATOMIC_ACQUIRE);
}

template <class T> void StoreRelease(T* field, T value)
{
    __atomic_store_n(field, value, __ATOMIC_RELEASE);
}
} // namespace

template <class LLAlloc>
VelmoDefaultAllocator<LLAlloc>::VelmoDefaultAllocator(const char* name) : BaseAllocator(name)
{
}

// Live blocks are not released; the address map goes with the allocator.
template <class LLAlloc> VelmoDefaultAllocator<LLAlloc>::~VelmoDefaultAllocator()
{
    Mutex::AutoLock lock(m_Mutex);
    while (m_Retired != nullptr)
    {
        Leaf* leaf = m_Retired;
        m_Retired = leaf->nextRetired;
        LLAlloc::Free(leaf);
    }
    while (m_Regions != nullptr)
    {
        Region* region = m_Regions;
        m_Regions = region->next;
        for (SecondLevel* second : region->root->entries)
        {
            if (second == nullptr)
                continue;
            for (ThirdLevel* third : second->entries)
            {
                if (third == nullptr)
                    continue;
                for (Leaf* leaf : third->entries)
                    LLAlloc::Free(leaf);
                LLAlloc::Free(third);
            }
            LLAlloc::Free(second);
        }
        LLAlloc::Free(region->root);
        LLAlloc::Free(region);
    }
    m_LastRegion = nullptr;
}

template <class LLAlloc>
typename VelmoDefaultAllocator<LLAlloc>::Region* VelmoDefaultAllocator<LLAlloc>::FindRegion(uint32_t highWord,
                                                                                            bool create)
{
    // Blocks of one allocator cluster: the last region found is usually it.
    if (m_LastRegion != nullptr && m_LastRegion->highWord == highWord)
        return m_LastRegion;
    for (Region* region = m_Regions; region != nullptr; region = region->next)
    {
        if (region->highWord == highWord)
        {
            m_LastRegion = region;
            return region;
        }
    }
    if (!create)
        return nullptr;
    Region* region = static_cast<Region*>(LLAlloc::Calloc(1, sizeof(Region)));
    if (region == nullptr)
        return nullptr;
    region->highWord = highWord;
    region->root = static_cast<RootTable*>(LLAlloc::Calloc(1, sizeof(RootTable)));
    if (region->root == nullptr)
    {
        LLAlloc::Free(region);
        return nullptr;
    }
    m_OverheadBytes += sizeof(Region) + kRootTableBytes;
    region->next = m_Regions;
    StoreRelease(&m_Regions, region);
    m_LastRegion = region;
    return region;
}

template <class LLAlloc> bool VelmoDefaultAllocator<LLAlloc>::SetBit(const void* block)
{
    MapIndex index = IndexOf(block);
    Region* region = FindRegion(index.highWord, true);
    if (region == nullptr)
    {
        return false;
    }
    RootTable* root = region->root;
    SecondLevel* second = root->entries[index.root];
    if (second == nullptr)
    {
        second = static_cast<SecondLevel*>(LLAlloc::Calloc(1, sizeof(SecondLevel)));
        if (second == nullptr)
            return false;
        m_OverheadBytes += kSecondTableBytes;
        StoreRelease(&root->entries[index.root], second);
    }
    ThirdLevel* third = second->entries[index.second];
    if (third == nullptr)
    {
        third = static_cast<ThirdLevel*>(LLAlloc::Calloc(1, sizeof(ThirdLevel)));
        if (third == nullptr)
            return false;
        m_OverheadBytes += kThirdTableBytes;
        StoreRelease(&second->entries[index.second], third);
    }
    Leaf* leaf = third->entries[index.third];
    if (leaf == nullptr)
    {
        leaf = static_cast<Leaf*>(LLAlloc::Calloc(1, sizeof(Leaf)));
        if (leaf == nullptr)
            return false;
        m_OverheadBytes += kLeafBytes;
        StoreRelease(&third->entries[index.third], leaf);
    }
    uint32_t mask = 1u << index.bit;
    uint32_t word = leaf->words[index.word];
    if ((word & mask) != 0)
        return true;
    __atomic_store_n(&leaf->words[index.word], word | mask, __ATOMIC_RELAXED);
    root->count += 1;
    second->count += 1;
    third->count += 1;
    leaf->count += 1;
    return true;
}

template <class LLAlloc> void VelmoDefaultAllocator<LLAlloc>::ClearBit(const void* block, bool keepLeaf)
{
    MapIndex index = IndexOf(block);
    Region* region = FindRegion(index.highWord, false);
    if (region == nullptr)
        return;
    RootTable* root = region->root;
    SecondLevel* second = root->entries[index.root];
    ThirdLevel* third = second != nullptr ? second->entries[index.second] : nullptr;
    Leaf* leaf = third != nullptr ? third->entries[index.third] : nullptr;
    uint32_t mask = 1u << index.bit;
    if (leaf == nullptr || (leaf->words[index.word] & mask) == 0)
        return;
    __atomic_store_n(&leaf->words[index.word], leaf->words[index.word] & ~mask, __ATOMIC_RELAXED);
    root->count -= 1;
    second->count -= 1;
    third->count -= 1;
    leaf->count -= 1;
    if (leaf->count == 0 && !keepLeaf)
        RetireLeafIfEmpty(block);
}

template <class LLAlloc> void VelmoDefaultAllocator<LLAlloc>::RetireLeafIfEmpty(const void* block)
{
    MapIndex index = IndexOf(block);
    Region* region = FindRegion(index.highWord, false);
    SecondLevel* second = region != nullptr ? region->root->entries[index.root] : nullptr;
    ThirdLevel* third = second != nullptr ? second->entries[index.second] : nullptr;
    Leaf* leaf = third != nullptr ? third->entries[index.third] : nullptr;
    if (leaf == nullptr || leaf->count != 0)
        return;
    // Unhooked in the same total order as the readers' entry and their
    // loads of leaf pointers: once the count of readers is seen at zero
    // after this, no reader holds the leaf.
    __atomic_store_n(&third->entries[index.third], static_cast<Leaf*>(nullptr), __ATOMIC_SEQ_CST);
    m_OverheadBytes -= kLeafBytes;
    leaf->nextRetired = m_Retired;
    m_Retired = leaf;
    ReleaseRetired();
}

template <class LLAlloc> bool VelmoDefaultAllocator<LLAlloc>::Record(const void* block)
{
    if (!SharedSet(block))
        return false;
    if (SetBit(block))
        return true;
    SharedClear(block);
    return false;
}

template <class LLAlloc> void VelmoDefaultAllocator<LLAlloc>::Unrecord(const void* block, bool keepLeaf)
{
    ClearBit(block, keepLeaf);
    SharedClear(block);
}

// The shared map ------------------------------------------------------------

// Two levels only: a region's table of leaves, one leaf per MiB of address
// (8 KiB of bits), so a lookup is a load from a small, much used table and
// one from the leaf where a deeper tree would be a chain of loads. The
// tables stay in the heap like any other memory (no large mapping the
// process would have to carry).
template <class LLAlloc> struct VelmoDefaultAllocator<LLAlloc>::SharedLeaf
{
    uint64_t words[1024];
};

template <class LLAlloc> struct VelmoDefaultAllocator<LLAlloc>::SharedRegion
{
    uint32_t highWord;
    SharedRegion* next;
    SharedLeaf* leaves[4096];
};

namespace
{
struct SharedIndex
{
    uint32_t highWord;
    uint32_t leaf, word;
    uint64_t mask;
};

SharedIndex SharedIndexOf(const void* address)
{
    uint64_t a = reinterpret_cast<uintptr_t>(address);
    uint32_t low = static_cast<uint32_t>(a);
    uint32_t unit = (low >> 4) & 0xFFFF;
    return SharedIndex{static_cast<uint32_t>(a >> 32), low >> 20, unit >> 6, uint64_t(1) << (unit & 63)};
}
} // namespace

template <class LLAlloc>
typename VelmoDefaultAllocator<LLAlloc>::SharedRegion*
VelmoDefaultAllocator<LLAlloc>::SharedFindRegion(uint32_t highWord)
{
    SharedRegion* region = LoadAcquire(&s_SharedRegions);
    while (region != nullptr && region->highWord != highWord)
        region = LoadAcquire(&region->next);
    return region;
}

template <class LLAlloc>
typename VelmoDefaultAllocator<LLAlloc>::SharedLeaf*
VelmoDefaultAllocator<LLAlloc>::SharedFindLeaf(const void* block)
{
    SharedIndex index = SharedIndexOf(block);
    SharedRegion* region = SharedFindRegion(index.highWord);
    return region != nullptr ? LoadAcquire(&region->leaves[index.leaf]) : nullptr;
}

// Allocators of this type write the shared map under locks of their own: a
// missing region or leaf is made and hooked under the hooking lock, the slot
// read again there, so one place never gets two. Bits of one word belong to
// blocks of any of them: they change by atomic or and and.
template <class LLAlloc> bool VelmoDefaultAllocator<LLAlloc>::SharedSet(const void* block)
{
    SharedIndex index = SharedIndexOf(block);
    SharedLeaf* leaf = SharedFindLeaf(block);
    if (leaf == nullptr)
    {
        SpinWaitLock::AutoLock lock(s_SharedHooking);
        SharedRegion* region = SharedFindRegion(index.highWord);
        if (region == nullptr)
        {
            region = static_cast<SharedRegion*>(LLAlloc::Calloc(1, sizeof(SharedRegion)));
            if (region == nullptr)
                return false;
            region->highWord = index.highWord;
            region->next = s_SharedRegions;
            StoreRelease(&s_SharedRegions, region);
        }
        leaf = region->leaves[index.leaf];
        if (leaf == nullptr)
        {
            leaf = static_cast<SharedLeaf*>(LLAlloc::Calloc(1, sizeof(SharedLeaf)));
            if (leaf == nullptr)
                return false;
            StoreRelease(&region->leaves[index.leaf], leaf);
        }
    }
    __atomic_fetch_or(&leaf->words[index.word], index.mask, __ATOMIC_RELAXED);
    return true;
}

template <class LLAlloc> void VelmoDefaultAllocator<LLAlloc>::SharedClear(const void* block)
{
    SharedIndex index = SharedIndexOf(block);
    if (SharedLeaf* leaf = SharedFindLeaf(block))
        __atomic_fetch_and(&leaf->words[index.word], ~index.mask, __ATOMIC_RELAXED);
}

template <class LLAlloc> bool VelmoDefaultAllocator<LLAlloc>::SharedTest(const void* block)
{
    SharedIndex index = SharedIndexOf(block);
    SharedLeaf* leaf = SharedFindLeaf(block);
    return leaf != nullptr && (__atomic_load_n(&leaf->words[index.word], __ATOMIC_RELAXED) & index.mask) != 0;
}

template <class LLAlloc> void VelmoDefaultAllocator<LLAlloc>::ReleaseRetired()
{
    if (m_Retired == nullptr || s_Readers.load(std::memory_order_seq_cst) != 0)
        return;
    while (m_Retired != nullptr)
    {
        Leaf* leaf = m_Retired;
        m_Retired = leaf->nextRetired;
        LLAlloc::Free(leaf);
    }
}

template <class LLAlloc> bool VelmoDefaultAllocator<LLAlloc>::TestBit(const void* block)
{
    MapIndex index = IndexOf(block);
    Region* region = LoadAcquire(&m_Regions);
    while (region != nullptr && region->highWord != index.highWord)
        region = LoadAcquire(&region->next);
    if (region == nullptr)
        return false;
    SecondLevel* second = LoadAcquire(&region->root->entries[index.root]);
    ThirdLevel* third = second != nullptr ? LoadAcquire(&second->entries[index.second]) : nullptr;
    Leaf* leaf = third != nullptr ? __atomic_load_n(&third->entries[index.third], __ATOMIC_SEQ_CST) : nullptr;
    return leaf != nullptr &&
           (__atomic_load_n(&leaf->words[index.word], __ATOMIC_RELAXED) & (1u << index.bit)) != 0;
}

template <class LLAlloc> void* VelmoDefaultAllocator<LLAlloc>::Allocate(size_t size, int alignment)
{
    alignment = HeapBlock::NormalizeAlignment(alignment);
    size_t rawSize;
    if (!HeapBlock::RawSize(size, alignment, rawSize))
        return nullptr;
    void* raw = LLAlloc::Malloc(rawSize);
    if (raw == nullptr)
        return nullptr;
    void* user = HeapBlock::Write(raw, size, alignment);
    Mutex::AutoLock lock(m_Mutex);
    // An unrecorded block could not be told apart from foreign memory later.
    if (!Record(user))
    {
        LLAlloc::Free(raw);
        return nullptr;
    }
    // Only the caller's bytes are addressable: not the header, the padding
    // or the alignment slack after the block.
    AsanPoison(raw, rawSize);
    AsanUnpoison(user, size);
    RegisterAllocation(size, HeapBlock::kOverhead);
    m_ReservedBytes += size + HeapBlock::kOverhead;
    return user;
}

template <class LLAlloc> void VelmoDefaultAllocator<LLAlloc>::Deallocate(void* block)
{
    if (block == nullptr)
        return;
    size_t size = HeapBlock::Size(block);
    {
        Mutex::AutoLock lock(m_Mutex);
        RegisterDeallocation(size, HeapBlock::kOverhead);
        m_ReservedBytes -= size + HeapBlock::kOverhead;
        // Before the memory goes back: from then on the system heap may hand
        // this address to anyone, who may ask about it without the lock.
        Unrecord(block, false);
        // Leaves retired while readers were about are given back at the
        // next release.
        ReleaseRetired();
    }
    LLAlloc::Free(HeapBlock::Raw(block));
}

template <class LLAlloc>
void* VelmoDefaultAllocator<LLAlloc>::Reallocate(void* block, size_t size, int alignment)
{
    if (block == nullptr)
        return Allocate(size, alignment);
    alignment = HeapBlock::NormalizeAlignment(alignment);
    size_t rawSize;
    if (!HeapBlock::RawSize(size, alignment, rawSize))
        return nullptr; // the old block stays valid

    size_t oldSize = HeapBlock::Size(block);
    size_t oldPad = HeapBlock::Pad(block);
    size_t kept = oldSize < size ? oldSize : size;
    // Keep room for the data where it lies now (a block allocated with a
    // wider alignment has a larger pad).
    if (rawSize < 4 + oldPad + kept)
        rawSize = 4 + oldPad + kept;

    // The maps are updated under the same lock as the move, so no other
    // thread of this allocator can take the old address and lose its bit in
    // between. The old block is unrecorded before the move: once the system
    // heap lets the old memory go, another thread may be handed the address
    // and ask about it without the lock. Its leaf stays, so recording it
    // again (the move failed) needs no new table and cannot fail.
    Mutex::AutoLock lock(m_Mutex);
    Unrecord(block, true);
    void* newRaw = LLAlloc::Realloc(HeapBlock::Raw(block), rawSize);
    if (newRaw == nullptr)
    {
        Record(block);
        return nullptr; // the old block stays allocated and recorded
    }
    AsanUnpoison(newRaw, rawSize);
    size_t newPad = HeapBlock::PadFor(newRaw, alignment);
    if (newPad != oldPad)
    {
        char* data = static_cast<char*>(newRaw) + 4;
        std::memmove(data + newPad, data + oldPad, kept);
    }
    void* user = HeapBlock::Write(newRaw, size, alignment);
    AsanPoison(newRaw, rawSize);
    AsanUnpoison(user, size);
    RegisterDeallocation(oldSize, HeapBlock::kOverhead);
    m_ReservedBytes -= oldSize + HeapBlock::kOverhead;
    RegisterAllocation(size, HeapBlock::kOverhead);
    m_ReservedBytes += size + HeapBlock::kOverhead;
    if (!Record(user))
        LogMessage("Could not record a reallocated memory block in the address map", 0, "", 119,
                   kLogModeError, 0, 0);
    if (user != block)
        RetireLeafIfEmpty(block);
    return user;
}

template <class LLAlloc> bool VelmoDefaultAllocator<LLAlloc>::AnyHolds(const void* block)
{
    return block != nullptr && (reinterpret_cast<uintptr_t>(block) & 15) == 0 && SharedTest(block);
}

template <class LLAlloc> bool VelmoDefaultAllocator<LLAlloc>::Contains(const void* block)
{
    // Every block of this allocator starts on a 16-byte boundary; any other
    // address would share a map bit with a block start.
    if (block == nullptr || (reinterpret_cast<uintptr_t>(block) & 15) != 0)
        return false;
    if (!SharedTest(block))
        return false;
    ReadSection section;
    return TestBit(block);
}

template <class LLAlloc> size_t VelmoDefaultAllocator<LLAlloc>::GetBlockSize(const void* block)
{
    return block != nullptr ? HeapBlock::Size(block) : 0;
}

template <class LLAlloc> void* VelmoDefaultAllocator<LLAlloc>::GetBlockHeader(const void* block)
{
    return const_cast<void*>(block);
}

template <class LLAlloc> int VelmoDefaultAllocator<LLAlloc>::GetRegionCount()
{
    Mutex::AutoLock lock(m_Mutex);
    int count = 0;
    for (Region* region = m_Regions; region != nullptr; region = region->next)
        ++count;
    return count;
}

template <class LLAlloc> int VelmoDefaultAllocator<LLAlloc>::GetRetiredLeafCount()
{
    Mutex::AutoLock lock(m_Mutex);
    int count = 0;
    for (Leaf* leaf = m_Retired; leaf != nullptr; leaf = leaf->nextRetired)
        ++count;
    return count;
}
