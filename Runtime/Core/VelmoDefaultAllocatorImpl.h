#pragma once
// Member definitions of VelmoDefaultAllocator, for the explicit instantiation in
// VelmoDefaultAllocator.cpp and for tests that instantiate it over a stand-in system heap.
#include "Runtime/Core/VelmoDefaultAllocator.h"

#include "Runtime/Core/HeapBlock.h"
#include "Runtime/Core/Logging.h"

#include <cstring>

// Address bits: 25-31 root, 18-24 second level, 13-17 third level, 9-12 leaf
// word, 4-8 bit within the word. Each table counts its live entries.
template <class LLAlloc> struct VelmoDefaultAllocator<LLAlloc>::Leaf
{
    uint32_t words[16];
    int32_t count;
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
} // namespace

template <class LLAlloc>
VelmoDefaultAllocator<LLAlloc>::VelmoDefaultAllocator(const char* name) : BaseAllocator(name)
{
}

// Live blocks are not released; the address map goes with the allocator.
template <class LLAlloc> VelmoDefaultAllocator<LLAlloc>::~VelmoDefaultAllocator()
{
    Mutex::AutoLock lock(m_Mutex);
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
}

template <class LLAlloc>
typename VelmoDefaultAllocator<LLAlloc>::Region* VelmoDefaultAllocator<LLAlloc>::FindRegion(uint32_t highWord,
                                                                                            bool create)
{
    Region** link = &m_Regions;
    for (Region* region = m_Regions; region != nullptr; link = &region->next, region = region->next)
    {
        if (region->highWord == highWord)
        {
            // Most recently used first: blocks of one allocator cluster.
            if (region != m_Regions)
            {
                *link = region->next;
                region->next = m_Regions;
                m_Regions = region;
            }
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
    m_Regions = region;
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
    SecondLevel*& second = root->entries[index.root];
    if (second == nullptr)
    {
        second = static_cast<SecondLevel*>(LLAlloc::Calloc(1, sizeof(SecondLevel)));
        if (second == nullptr)
            return false;
        m_OverheadBytes += kSecondTableBytes;
    }
    ThirdLevel*& third = second->entries[index.second];
    if (third == nullptr)
    {
        third = static_cast<ThirdLevel*>(LLAlloc::Calloc(1, sizeof(ThirdLevel)));
        if (third == nullptr)
            return false;
        m_OverheadBytes += kThirdTableBytes;
    }
    Leaf*& leaf = third->entries[index.third];
    if (leaf == nullptr)
    {
        leaf = static_cast<Leaf*>(LLAlloc::Calloc(1, sizeof(Leaf)));
        if (leaf == nullptr)
            return false;
        m_OverheadBytes += kLeafBytes;
    }
    uint32_t mask = 1u << index.bit;
    if ((leaf->words[index.word] & mask) != 0)
        return true;
    leaf->words[index.word] |= mask;
    root->count += 1;
    second->count += 1;
    third->count += 1;
    leaf->count += 1;
    return true;
}

template <class LLAlloc> void VelmoDefaultAllocator<LLAlloc>::ClearBit(const void* block)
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
    leaf->words[index.word] &= ~mask;
    root->count -= 1;
    second->count -= 1;
    third->count -= 1;
    leaf->count -= 1;
    if (leaf->count == 0)
    {
        LLAlloc::Free(leaf);
        third->entries[index.third] = nullptr;
        m_OverheadBytes -= kLeafBytes;
    }
}

template <class LLAlloc> bool VelmoDefaultAllocator<LLAlloc>::TestBit(const void* block)
{
    MapIndex index = IndexOf(block);
    Region* region = FindRegion(index.highWord, false);
    if (region == nullptr)
        return false;
    SecondLevel* second = region->root->entries[index.root];
    ThirdLevel* third = second != nullptr ? second->entries[index.second] : nullptr;
    Leaf* leaf = third != nullptr ? third->entries[index.third] : nullptr;
    return leaf != nullptr && (leaf->words[index.word] & (1u << index.bit)) != 0;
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
    if (!SetBit(user))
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
        ClearBit(block);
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

    // The map is updated under the same lock as the move, so no other thread
    // can take the old address and lose its bit in between.
    Mutex::AutoLock lock(m_Mutex);
    void* newRaw = LLAlloc::Realloc(HeapBlock::Raw(block), rawSize);
    if (newRaw == nullptr)
        return nullptr; // the old block stays allocated and recorded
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
    if (user != block)
    {
        if (!SetBit(user))
            LogMessage("Could not record a reallocated memory block in the address map", 0, "", 119,
                       kLogModeError, 0, 0);
        ClearBit(block);
    }
    return user;
}

template <class LLAlloc> bool VelmoDefaultAllocator<LLAlloc>::Contains(const void* block)
{
    // Every block of this allocator starts on a 16-byte boundary; any other
    // address would share a map bit with a block start.
    if (block == nullptr || (reinterpret_cast<uintptr_t>(block) & 15) != 0)
        return false;
    Mutex::AutoLock lock(m_Mutex);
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
