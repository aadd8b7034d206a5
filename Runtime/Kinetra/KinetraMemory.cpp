/*
 * Serves memory in two ways: straight from the labelled memory manager, or by advancing a pointer
 * through a chain of blocks that is freed as a whole. In the chain only the tail block serves
 * requests. When a request does not fit, a new block is appended and becomes the tail.
 */
#include "Runtime/Kinetra/KinetraMemory.h"

#include "Runtime/Core/MemoryManager.h"

namespace kinetra
{
namespace memory
{
void* KinetraAllocator::Allocate(size_t size, size_t alignment)
{
    return MallocWithLabel(size, (int)alignment, m_Label);
}

void KinetraAllocator::Deallocate(void* address)
{
    FreeWithLabel(address, m_Label);
}

namespace
{
// Header, then up to 15 bytes to reach the first 16-aligned address.
constexpr size_t kBlockSlack = 24 + 15;
static_assert(sizeof(void*) * 3 == 24, "block header is three words");
} // namespace

// Asks for 39 bytes more than usable, so that the start can be rounded up to 16 after the 24-byte
// header and still have usable bytes behind it. With memory at 4096 the header ends at 4120 and
// start is 4128.
ChainedAllocator::Block* ChainedAllocator::NewBlock(size_t usable)
{
    if (usable > SIZE_MAX - kBlockSlack)
        return nullptr;
    void* memory = MallocWithLabel(usable + kBlockSlack, 16, kMemAnimation);
    if (memory == nullptr)
        return nullptr;
    Block* block = static_cast<Block*>(memory);
    uintptr_t start = reinterpret_cast<uintptr_t>(memory) + sizeof(Block);
    start = (start + 15) & ~uintptr_t(15);
    block->next = nullptr;
    block->start = reinterpret_cast<char*>(start);
    block->size = usable;
    return block;
}

void ChainedAllocator::Append(Block* block)
{
    if (m_Head == nullptr)
        m_Head = block;
    else
        m_Tail->next = block;
    m_Tail = block;
    // Bytes left in the former tail are not handed out after this.
    m_Current = block->start;
}

void* ChainedAllocator::Allocate(size_t size, size_t alignment)
{
    if (alignment == 0)
        alignment = 1;
    if (m_Head == nullptr)
    {
        Block* first = NewBlock(m_DefaultBlockSize);
        if (first == nullptr)
            return nullptr;
        Append(first);
    }
    const uintptr_t end = reinterpret_cast<uintptr_t>(m_Tail->start) + m_Tail->size;
    const uintptr_t current = reinterpret_cast<uintptr_t>(m_Current);
    // Subtracting keeps a huge size from wrapping round. The test allows for the worst padding: at
    // alignment 16, 100 bytes need 115 left.
    if (size > end - current || end - current - size < alignment - 1)
    {
        Block* next = NewBlock(size > m_DefaultBlockSize ? size : m_DefaultBlockSize);
        if (next == nullptr)
            return nullptr;
        Append(next);
    }
    uintptr_t p = reinterpret_cast<uintptr_t>(m_Current);
    // The mask needs a power of two: 20 at alignment 8 becomes 24.
    p = (p + alignment - 1) & ~uintptr_t(alignment - 1);
    m_Current = reinterpret_cast<char*>(p + size);
    return reinterpret_cast<void*>(p);
}

void ChainedAllocator::Reset()
{
    Block* block = m_Head;
    while (block != nullptr)
    {
        // The link lives inside the block, so it is read before the block is freed.
        Block* next = block->next;
        FreeWithLabel(block, kMemAnimation);
        block = next;
    }
    m_Head = m_Tail = nullptr;
    m_Current = nullptr;
}

void ChainedAllocator::Reserve(size_t length)
{
    if (length == 0)
        return;
    Block* block = NewBlock(length);
    if (block != nullptr)
        Append(block);
}

int ChainedAllocator::GetBlockCount() const
{
    int count = 0;
    for (const Block* b = m_Head; b != nullptr; b = b->next)
        ++count;
    return count;
}

size_t ChainedAllocator::GetBlockSize(int index) const
{
    const Block* b = m_Head;
    for (int i = 0; b != nullptr && i < index; ++i)
        b = b->next;
    return b != nullptr ? b->size : 0;
}

const void* ChainedAllocator::GetBlockStart(int index) const
{
    const Block* b = m_Head;
    // An index past the end gives null, a negative one the first block.
    for (int i = 0; b != nullptr && i < index; ++i)
        b = b->next;
    return b != nullptr ? b->start : nullptr;
}
} // namespace memory
} // namespace kinetra
