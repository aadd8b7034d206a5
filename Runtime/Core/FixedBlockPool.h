#pragma once
// Equal-size blocks cut from large bubbles of memory under a memory label,
// kept on a free list: allocation and release are a pointer pop and push.
// Bubbles are only given back all at once. A pool has no lock.
#include "Runtime/Core/LabeledArray.h"

class FixedBlockPool
{
public:
    // flag and name are accepted for the callers' sake and not kept.
    FixedBlockPool(int flag, const char* name, int blockSize, int bubbleSize, MemoryLabel label);
    ~FixedBlockPool();
    FixedBlockPool(const FixedBlockPool&) = delete;
    FixedBlockPool& operator=(const FixedBlockPool&) = delete;

    // Null (and an error) for a size above the block size, null when no
    // bubble can be had.
    void* Allocate(size_t size);
    void* AllocateBlock() { return Allocate(static_cast<size_t>(m_BlockSize)); }
    void Deallocate(void* block);
    void AddBubble();
    // Frees every bubble; all blocks of the pool become invalid.
    void FreeAllBubbles();

    int GetBlockSize() const { return m_BlockSize; }
    int GetBubbleSize() const { return m_BubbleSize; }
    int GetBlocksPerBubble() const { return m_BlocksPerBubble; }
    size_t GetBubbleCount() const { return m_Bubbles.size(); }
    MemoryLabel GetLabel() const { return m_Label; }

private:
    struct FreeBlock
    {
        FreeBlock* next;
    };
    int m_BlockSize;
    int m_BubbleSize;
    int m_BlocksPerBubble;
    LabeledArray<void*> m_Bubbles;
    MemoryLabel m_Label;
    bool m_Growable = true;
    FreeBlock* m_FreeList = nullptr;
};

// Pools that live for the whole run: destroyed (and their objects freed under
// label PoolAlloc, so allocate them with NewWithLabel under PoolAlloc) by the
// registry's clean-up at shutdown.
void RegisterFixedBlockPool(FixedBlockPool* pool);
void InitializeFixedBlockPoolRegistry();
void CleanupFixedBlockPoolRegistry();
size_t GetRegisteredFixedBlockPoolCount();
