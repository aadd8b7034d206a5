/*
 * Hands out short-lived memory by moving m_Top through one block; each header links to the block
 * below it, which lets a release walk back down. TLSAllocator forwards the calls of a thread to
 * the StackAllocator in t_ThreadStack, so ThreadInitialize has to run on a thread before it can
 * allocate, and ThreadCleanup ends that. The stack's top and overflow counters are changed without
 * a lock and rely on one thread using them. m_Stacks lists the stacks only for the byte totals.
 * FrameUpkeep uses the overflow peak gathered by Allocate and Reallocate to choose a larger block.
 */
#include "Runtime/Core/StackAllocator.h"

#include "Runtime/Core/AddressSanitizer.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MemoryManager.h"

#include <cstring>
#include <new>

namespace
{
// The last 16 bytes of every block's header.
struct StackHeader
{
    // The block that was on top when this one was allocated, null for the first. It may have been
    // released since, which its own sizeWord tells.
    char* previous;
    uint32_t sizeWord; // size x 2, + 1 once released out of order
    uint32_t unused;
};
static_assert(sizeof(StackHeader) == 16);

// Stack blocks keep their size in 31 bits.
constexpr size_t kMaxStackBlockSize = 0x7FFFFFFFu;

// In sanitizer builds only live blocks are addressable in the stack's memory;
// the headers are read by unchecked code (AddressSanitizer.h).
VELMO_NO_SANITIZE_ADDRESS StackHeader* HeaderOf(const void* block)
{
    return reinterpret_cast<StackHeader*>(const_cast<char*>(static_cast<const char*>(block)) -
                                          sizeof(StackHeader));
}

VELMO_NO_SANITIZE_ADDRESS size_t SizeOf(const void* block)
{
    return HeaderOf(block)->sizeWord >> 1;
}

VELMO_NO_SANITIZE_ADDRESS bool IsReleased(const void* block)
{
    return (HeaderOf(block)->sizeWord & 1u) != 0;
}

// Needs a power of two as alignment. AlignUp(37, 16) is 52 with the low four bits cleared, 48; a
// value that is already a multiple stays as it is.
uintptr_t AlignUp(uintptr_t value, size_t alignment)
{
    return (value + alignment - 1) & ~uintptr_t(alignment - 1);
}

// Gives the overflow heap an alignment of at least 16: 8 becomes (7 | 15) + 1 = 16, while 32 stays
// (31 | 15) + 1 = 32.
int RouterAlignment(int alignment)
{
    return ((alignment - 1) | 15) + 1;
}
} // namespace

StackAllocator::StackAllocator(size_t blockSize, const char* name) : BaseAllocator(name)
{
    m_Block = static_cast<char*>(LowLevelAllocator::Malloc(blockSize));
    // Without memory the size is 0 too, and Allocate sends every request to the overflow heap.
    m_BlockSize = m_Block != nullptr ? blockSize : 0;
    m_ReservedBytes = m_BlockSize;
    AsanPoison(m_Block, m_BlockSize);
}

StackAllocator::~StackAllocator()
{
    // The memory goes back to an allocator that knows nothing of the poisoning, so it must be
    // addressable again first.
    AsanUnpoison(m_Block, m_BlockSize);
    LowLevelAllocator::Free(m_Block);
}

BaseAllocator* StackAllocator::OverflowAllocator()
{
    return GetAllocationRouter().GetAllocator(kMemTempOverflowId);
}

// The start itself is excluded: a header precedes even the first block, so no block can begin
// there. The address alone decides; a released block is still inside.
bool StackAllocator::InBlock(const void* block) const
{
    const char* p = static_cast<const char*>(block);
    return m_Block != nullptr && p > m_Block && p < m_Block + m_BlockSize;
}

// The header area is padded to the alignment so that the block behind it is aligned as well. With
// a 16-aligned start and an empty stack, 100 bytes at alignment 16 go to offset 16 and need
// AlignUp(116, 16) = 128 free bytes; the next block has its header area at 128 and its data at
// 144.
VELMO_NO_SANITIZE_ADDRESS void* StackAllocator::Allocate(size_t size, int alignment)
{
    if (alignment < 1)
        alignment = 1;
    size_t header = AlignUp(sizeof(StackHeader), static_cast<size_t>(alignment));
    uintptr_t start = reinterpret_cast<uintptr_t>(m_Block);
    uintptr_t top = m_Top != nullptr ? reinterpret_cast<uintptr_t>(m_Top) + SizeOf(m_Top) : start;
    uintptr_t aligned = AlignUp(top, static_cast<size_t>(alignment));
    size_t used = aligned - start;
    // The size limit comes before the sum, so size + header cannot wrap and size * 2 fits
    // sizeWord. Likewise used < m_BlockSize keeps the unsigned subtraction from wrapping when
    // aligning has moved past the end.
    if (m_Block != nullptr && size <= kMaxStackBlockSize && used < m_BlockSize &&
        m_BlockSize - used >= AlignUp(size + header, static_cast<size_t>(alignment)))
    {
        char* block = reinterpret_cast<char*>(aligned + header);
        StackHeader* h = HeaderOf(block);
        h->previous = m_Top;
        h->sizeWord = static_cast<uint32_t>(size) * 2u;
        h->unused = 0;
        m_Top = block;
        RegisterAllocation(size, sizeof(StackHeader));
        AsanUnpoison(block, size);
        return block;
    }

    BaseAllocator* overflow = OverflowAllocator();
    void* block = overflow != nullptr ? overflow->Allocate(size, RouterAlignment(alignment)) : nullptr;
    if (block != nullptr)
    {
        // Counts the size the overflow heap reports, not the one requested, because Deallocate has
        // only the reported size to subtract.
        m_OverflowBytes += static_cast<int64_t>(overflow->GetBlockSize(block));
        if (m_OverflowBytes > m_OverflowPeak)
            m_OverflowPeak = m_OverflowBytes;
    }
    return block;
}

VELMO_NO_SANITIZE_ADDRESS void StackAllocator::Deallocate(void* block)
{
    if (block == nullptr)
        return;
    if (block == m_Top)
    {
        RegisterDeallocation(SizeOf(block), sizeof(StackHeader));
        AsanPoison(block, SizeOf(block));
        m_Top = HeaderOf(block)->previous;
        // Blocks released out of order are still linked below the top and are dropped here. With
        // A, B and C allocated in turn and B released first, releasing C makes A the top.
        while (m_Top != nullptr && IsReleased(m_Top))
            m_Top = HeaderOf(m_Top)->previous;
        return;
    }
    if (InBlock(block))
    {
        // A block already marked has left the byte counts, so a repeated release must not subtract
        // it again.
        if (IsReleased(block))
            return;
        RegisterDeallocation(SizeOf(block), sizeof(StackHeader));
        AsanPoison(block, SizeOf(block));
        HeaderOf(block)->sizeWord |= 1u;
        return;
    }
    BaseAllocator* overflow = OverflowAllocator();
    if (overflow == nullptr)
        return;
    // The size has to be read while the block still exists.
    m_OverflowBytes -= static_cast<int64_t>(overflow->GetBlockSize(block));
    overflow->Deallocate(block);
}

VELMO_NO_SANITIZE_ADDRESS void* StackAllocator::Reallocate(void* block, size_t size, int alignment)
{
    if (block == nullptr)
        return Allocate(size, alignment);
    if (alignment < 1)
        alignment = 1;

    if (InBlock(block) || block == m_Top)
    {
        uintptr_t start = reinterpret_cast<uintptr_t>(m_Block);
        uintptr_t top = m_Top != nullptr ? reinterpret_cast<uintptr_t>(m_Top) + SizeOf(m_Top) : start;
        uintptr_t aligned = AlignUp(top, static_cast<size_t>(alignment));
        size_t used = aligned - start;
        size_t freeSpace = used < m_BlockSize ? m_BlockSize - used : 0;
        size_t oldSize = SizeOf(block);
        bool isAligned = (reinterpret_cast<uintptr_t>(block) & (static_cast<uintptr_t>(alignment) - 1)) == 0;
        // The top block may grow into the free space, but a lower one can only shrink, since
        // another header follows it. The last test is strict: in a 1024-byte stack with a
        // 16-aligned start, a 100-byte top block at offset 16 leaves 1024 - 128 = 896 bytes free,
        // so it can be resized in place up to 995 bytes.
        if ((block == m_Top || oldSize >= size) && isAligned && size <= kMaxStackBlockSize &&
            freeSpace + oldSize > size)
        {
            StackHeader* h = HeaderOf(block);
            // The released bit shares this word and has to survive the new size.
            h->sizeWord = static_cast<uint32_t>(size) * 2u | (h->sizeWord & 1u);
            AsanPoison(block, oldSize);
            AsanUnpoison(block, size);
            // A later Deallocate subtracts the size now in the header, so the total has to follow
            // the change here.
            m_AllocatedBytes = m_AllocatedBytes - oldSize + size;
            if (m_AllocatedBytes > m_PeakAllocatedBytes)
                m_PeakAllocatedBytes = m_AllocatedBytes;
            return block;
        }
        void* moved = Allocate(size, alignment);
        if (moved == nullptr)
            return nullptr; // the old block stays valid
        std::memcpy(moved, block, oldSize < size ? oldSize : size);
        // If the copy went on top of the stack, this only marks the old block; if it went to the
        // overflow heap, an old top block is popped.
        Deallocate(block);
        return moved;
    }

    BaseAllocator* overflow = OverflowAllocator();
    if (overflow == nullptr)
        return nullptr;
    int64_t oldSize = static_cast<int64_t>(overflow->GetBlockSize(block));
    void* moved = overflow->Reallocate(block, size, RouterAlignment(alignment));
    if (moved != nullptr)
    {
        // The new size is added before the old one is taken off, so the peak covers both blocks,
        // as if they existed together during the move.
        m_OverflowBytes += static_cast<int64_t>(overflow->GetBlockSize(moved));
        if (m_OverflowBytes > m_OverflowPeak)
            m_OverflowPeak = m_OverflowBytes;
        m_OverflowBytes -= oldSize;
    }
    return moved;
}

bool StackAllocator::Contains(const void* block)
{
    if (block == nullptr)
        return false;
    if (block == m_Top)
        return true;
    if (m_Top != nullptr && InBlock(block))
        return true;
    BaseAllocator* overflow = OverflowAllocator();
    return overflow != nullptr && overflow->Contains(block);
}

VELMO_NO_SANITIZE_ADDRESS size_t StackAllocator::GetBlockSize(const void* block)
{
    return block != nullptr ? SizeOf(block) : 0;
}

// A need of 3000000 doubles from 1 up to 2097152 and then takes one step to 3145728. Needs of 0
// and 1 both give 1.
size_t StackAllocator::GrownBlockSize(size_t needed)
{
    constexpr size_t kDoublingLimit = 2097152;
    constexpr size_t kStep = 1048576;
    size_t size = 1;
    while (size < needed)
        size = size < kDoublingLimit ? size * 2 : size + kStep;
    return size;
}

// Acts only when nothing is live in the stack or the overflow heap, because the old block is freed
// and not copied. A 256 KiB stack with an overflow peak of 300 KiB needs 556 KiB and grows to 1
// MiB.
void StackAllocator::FrameUpkeep(bool)
{
    if (m_Top != nullptr || m_OverflowBytes != 0 || m_OverflowPeak == 0)
        return;
    size_t newSize = GrownBlockSize(m_BlockSize + static_cast<size_t>(m_OverflowPeak));
    m_OverflowBytes = 0;
    m_OverflowPeak = 0;
    AsanUnpoison(m_Block, m_BlockSize);
    LowLevelAllocator::Free(m_Block);
    m_Block = static_cast<char*>(LowLevelAllocator::Malloc(newSize));
    m_BlockSize = m_Block != nullptr ? newSize : 0;
    m_ReservedBytes = m_BlockSize;
    AsanPoison(m_Block, m_BlockSize);
}

bool StackAllocator::SetBlockSize(size_t size)
{
    if (m_Top != nullptr)
        return false;
    // Realloc may copy the old contents, which must be addressable for that. On failure the old
    // block stays in use and is poisoned again.
    AsanUnpoison(m_Block, m_BlockSize);
    char* block = static_cast<char*>(LowLevelAllocator::Realloc(m_Block, size));
    if (block == nullptr && size != 0)
    {
        AsanPoison(m_Block, m_BlockSize);
        return false;
    }
    m_Block = block;
    m_BlockSize = size;
    m_ReservedBytes = size;
    AsanPoison(m_Block, m_BlockSize);
    return true;
}

// TLSAllocator -------------------------------------------------------------

namespace
{
// One slot per thread, shared by every TLSAllocator instance.
thread_local StackAllocator* t_ThreadStack = nullptr;
// Counts live instances: a second one would share t_ThreadStack with the first. The constructor
// only logs this and carries on.
std::atomic<int> g_TLSAllocatorCount{0};
} // namespace

template <class T> TLSAllocator<T>::TLSAllocator(const char* name) : BaseAllocator(name)
{
    if (g_TLSAllocatorCount.fetch_add(1) != 0)
        LogMessage("Only one instance of the TLS allocator is allowed because of TLS implementation", 0, "",
                   18, kLogModeError, 0, 0);
    for (std::atomic<T*>& entry : m_Stacks)
        entry.store(nullptr, std::memory_order_relaxed);
}

template <class T> TLSAllocator<T>::~TLSAllocator()
{
    g_TLSAllocatorCount.fetch_sub(1);
}

template <class T> T* TLSAllocator<T>::GetCurrentAllocator()
{
    return t_ThreadStack;
}

// Tells whether the calling thread's stack can take the block, asking the overflow heap last,
// after the cheap address tests.
template <class T> bool TLSAllocator<T>::Accepts(T* stack, const void* block)
{
    if (block == stack->GetTop())
        return true;
    if (!stack->IsEmpty() && stack->InBlock(block))
        return true;
    BaseAllocator* overflow = GetAllocationRouter().GetAllocator(kMemTempOverflowId);
    return overflow != nullptr && overflow->Contains(block);
}

template <class T> void* TLSAllocator<T>::Allocate(size_t size, int alignment)
{
    T* stack = GetCurrentAllocator();
    return stack != nullptr ? stack->Allocate(size, alignment) : nullptr;
}

template <class T> void* TLSAllocator<T>::Reallocate(void* block, size_t size, int alignment)
{
    T* stack = GetCurrentAllocator();
    if (stack == nullptr || !Accepts(stack, block))
        return nullptr;
    return stack->Reallocate(block, size, alignment);
}

template <class T> void TLSAllocator<T>::Deallocate(void* block)
{
    T* stack = GetCurrentAllocator();
    if (stack != nullptr)
        stack->Deallocate(block);
}

template <class T> bool TLSAllocator<T>::Contains(const void* block)
{
    T* stack = GetCurrentAllocator();
    return stack != nullptr && stack->Contains(block);
}

// On false the block has not been touched, so the caller can still offer it to another allocator.
template <class T> bool TLSAllocator<T>::TryDeallocate(void* block)
{
    T* stack = GetCurrentAllocator();
    if (stack == nullptr || !Accepts(stack, block))
        return false;
    stack->Deallocate(block);
    return true;
}

template <class T> bool TLSAllocator<T>::IsAvailableOnCurrentThread()
{
    return GetCurrentAllocator() != nullptr;
}

// Adds up the stacks listed in m_Stacks, those of other threads included. The acquire load pairs
// with the exchange in ThreadInitialize that published the pointer.
template <class T> size_t TLSAllocator<T>::GetAllocatedBytes() const
{
    size_t total = 0;
    for (const std::atomic<T*>& entry : m_Stacks)
    {
        if (T* stack = entry.load(std::memory_order_acquire))
            total += stack->GetAllocatedBytes();
    }
    return total;
}

template <class T> size_t TLSAllocator<T>::GetUsedBytes() const
{
    size_t total = 0;
    for (const std::atomic<T*>& entry : m_Stacks)
    {
        if (T* stack = entry.load(std::memory_order_acquire))
            total += stack->GetUsedBytes();
    }
    return total;
}

template <class T> size_t TLSAllocator<T>::GetReservedBytes() const
{
    size_t total = 0;
    for (const std::atomic<T*>& entry : m_Stacks)
    {
        if (T* stack = entry.load(std::memory_order_acquire))
            total += stack->GetReservedBytes();
    }
    return total;
}

template <class T> size_t TLSAllocator<T>::GetBlockSize(const void* block)
{
    return block != nullptr ? SizeOf(block) : 0;
}

template <class T> void* TLSAllocator<T>::GetBlockHeader(const void*)
{
    return nullptr;
}

// Must run on the thread that will use the stack. The cast is unchecked, so the allocator has to
// be a T. If all 128 entries are taken, the thread still gets its stack, but the totals leave it
// out.
template <class T> void TLSAllocator<T>::ThreadInitialize(BaseAllocator* allocator)
{
    T* stack = static_cast<T*>(allocator);
    t_ThreadStack = stack;
    for (std::atomic<T*>& entry : m_Stacks)
    {
        T* expected = nullptr;
        if (entry.compare_exchange_strong(expected, stack))
            break;
    }
}

template <class T> void TLSAllocator<T>::ThreadCleanup()
{
    T* stack = t_ThreadStack;
    if (stack == nullptr)
        return;
    // The slot and the list entry are cleared before the stack is destroyed, so later lookups no
    // longer find it.
    t_ThreadStack = nullptr;
    for (std::atomic<T*>& entry : m_Stacks)
    {
        T* expected = stack;
        if (entry.compare_exchange_strong(expected, nullptr))
            break;
    }
    // Destruction and release are separate steps, so the object must have been constructed in
    // memory obtained under kMemManagerId.
    stack->~T();
    FreeWithLabel(stack, kMemManagerId);
}

template <class T> void TLSAllocator<T>::FrameUpkeep(bool) {}

// The template's members are defined in this source file, so a further T needs its own
// instantiation here.
template class TLSAllocator<StackAllocator>;
