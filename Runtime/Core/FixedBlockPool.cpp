/*
 * Hands out equal-size blocks from a free list threaded through the unused blocks themselves, and
 * takes a new bubble of memory when the list runs dry. Blocks return to the list, while bubbles
 * are remembered in an array and freed together. A process-wide registry owns pools meant to last
 * for the whole run and destroys them at clean-up. Pools and registry are unlocked, so callers
 * must not use them from several threads at once.
 */
#include "Runtime/Core/FixedBlockPool.h"

#include "Runtime/Core/AddressSanitizer.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Core/Logging.h"

#include <cstdio>
#include <new>

// A free block stores the list pointer in its own first bytes, so sizes below 8 are raised to 8.
// The block count rounds down: a bubble of 1000 bytes with blocks of 48 gives 20 blocks and leaves
// 40 bytes unused. A bubble smaller than one block gives 0, and the pool then never grows.
FixedBlockPool::FixedBlockPool(int, const char*, int blockSize, int bubbleSize, MemoryLabel label)
    : m_BlockSize(blockSize < 8 ? 8 : blockSize), m_BubbleSize(bubbleSize),
      m_BlocksPerBubble(bubbleSize > 0 ? bubbleSize / (blockSize < 8 ? 8 : blockSize) : 0), m_Bubbles(label),
      m_Label(label)
{
}

// Only memory is released; destructors of objects still living in the blocks are not run.
FixedBlockPool::~FixedBlockPool()
{
    FreeAllBubbles();
    m_Bubbles.ClearDealloc();
}

// In sanitizer builds a free block is unaddressable except to the pool's own
// (unchecked) free-list code, and a handed-out block only up to the size asked.
VELMO_NO_SANITIZE_ADDRESS void* FixedBlockPool::Allocate(size_t size)
{
    if (size > static_cast<size_t>(m_BlockSize))
    {
        char message[160];
        snprintf(message, sizeof(message),
                 "requested larger amount than block size! requested: %d, blocksize: %d",
                 static_cast<int>(size), m_BlockSize);
        LogMessage(message, 0, "", 144, kLogModeError, 0, 0);
        return nullptr;
    }
    if (m_FreeList == nullptr)
        AddBubble();
    FreeBlock* block = m_FreeList;
    // AddBubble has no result; a list that is still empty is the sign that it failed.
    if (block == nullptr)
        return nullptr;
    m_FreeList = block->next;
    AsanUnpoison(block, size);
    return block;
}

// The block must come from this pool and be given back once, as nothing checks it. It goes to the
// front of the list and is the next one handed out.
VELMO_NO_SANITIZE_ADDRESS void FixedBlockPool::Deallocate(void* block)
{
    if (block == nullptr)
        return;
    FreeBlock* freed = static_cast<FreeBlock*>(block);
    AsanPoison(freed, static_cast<size_t>(m_BlockSize));
    freed->next = m_FreeList;
    m_FreeList = freed;
}

void FixedBlockPool::AddBubble()
{
    if (!m_Growable || m_BlocksPerBubble <= 0)
        return;
    char* bubble = static_cast<char*>(MallocWithLabel(static_cast<size_t>(m_BubbleSize), 16, m_Label));
    if (bubble == nullptr)
    {
        LogMessage("out of memory!", 0, "", 125, kLogModeError, 0, 0);
        return;
    }
    // A bubble that cannot be recorded is freed at once, because FreeAllBubbles would not find it
    // later.
    if (m_Bubbles.PushBack(bubble) == nullptr)
    {
        FreeWithLabel(bubble, m_Label);
        LogMessage("out of memory!", 0, "", 125, kLogModeError, 0, 0);
        return;
    }
    // Blocks chained in address order, the last one onto the old free list.
    FreeBlock* next = m_FreeList;
    // Runs backwards so that the list starts at the lowest address. With three blocks of 16,
    // offset 32 links to the old list, 16 to 32 and 0 to 16.
    for (int i = m_BlocksPerBubble - 1; i >= 0; --i)
    {
        FreeBlock* block = reinterpret_cast<FreeBlock*>(bubble + static_cast<size_t>(i) * m_BlockSize);
        block->next = next;
        next = block;
    }
    m_FreeList = next;
    // Has to follow the loop: this function is checked by the sanitizer, so writing the links into
    // poisoned memory would be reported.
    AsanPoison(bubble, static_cast<size_t>(m_BubbleSize));
}

void FixedBlockPool::FreeAllBubbles()
{
    for (void* bubble : m_Bubbles)
    {
        AsanUnpoison(bubble, static_cast<size_t>(m_BubbleSize));
        FreeWithLabel(bubble, m_Label);
    }
    m_Bubbles.ClearDealloc();
    // The old list points into freed memory. With it emptied the pool stays usable, and the next
    // Allocate adds a bubble.
    m_FreeList = nullptr;
}

// Registry -----------------------------------------------------------------

namespace
{
typedef LabeledArray<FixedBlockPool*> PoolRegistry;
PoolRegistry* g_PoolRegistry = nullptr;

struct RegisterPoolRegistry
{
    RegisterPoolRegistry()
    {
        RegisterInitAndCleanup(InitializeFixedBlockPoolRegistry, CleanupFixedBlockPoolRegistry, 0);
    }
} g_RegisterPoolRegistry;
} // namespace

void InitializeFixedBlockPoolRegistry()
{
    // Keeps the pools registered before start-up calls this.
    if (g_PoolRegistry != nullptr)
        return;
    void* memory = NewWithLabel(sizeof(PoolRegistry), kMemPoolAllocId, true, 16);
    if (memory != nullptr)
        g_PoolRegistry = new (memory) PoolRegistry(kMemPoolAllocId);
}

void CleanupFixedBlockPoolRegistry()
{
    PoolRegistry* registry = g_PoolRegistry;
    if (registry == nullptr)
        return;
    // Cleared before the pools go, so the registry being torn down can no longer be reached
    // through the global.
    g_PoolRegistry = nullptr;
    for (FixedBlockPool* pool : *registry)
    {
        pool->~FixedBlockPool();
        FreeWithLabel(pool, kMemPoolAllocId);
    }
    registry->~PoolRegistry();
    FreeWithLabel(registry, kMemPoolAllocId);
}

// Hands ownership to the registry. A pool must be registered only once, since each entry is
// destroyed and freed at clean-up.
void RegisterFixedBlockPool(FixedBlockPool* pool)
{
    // A pool registered before start-up's inits still gets its clean-up.
    InitializeFixedBlockPoolRegistry();
    if (g_PoolRegistry != nullptr && pool != nullptr)
        g_PoolRegistry->PushBack(pool);
}

size_t GetRegisteredFixedBlockPoolCount()
{
    return g_PoolRegistry != nullptr ? g_PoolRegistry->size() : 0;
}
