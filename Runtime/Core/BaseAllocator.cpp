#include "Runtime/Core/BaseAllocator.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace
{
// Constant-initialised: allocators are built before any dynamic initialiser
// may have run.
std::atomic<int> g_AllocatorCounter{0};
} // namespace

BaseAllocator::BaseAllocator(const char* name) : m_Name(name), m_Number(++g_AllocatorCounter) {}

BaseAllocator::~BaseAllocator() = default;

void* BaseAllocator::Reallocate(void*, size_t, int)
{
    return nullptr;
}

bool BaseAllocator::IsAvailableOnCurrentThread()
{
    return true;
}

bool BaseAllocator::VerifyHeap()
{
    return true;
}

bool BaseAllocator::CheckPointer(const void*)
{
    return true;
}

size_t BaseAllocator::GetAllocatedBytes() const
{
    return m_AllocatedBytes;
}

size_t BaseAllocator::GetUsedBytes() const
{
    return m_AllocatedBytes + m_OverheadBytes;
}

size_t BaseAllocator::GetReservedBytes() const
{
    return m_ReservedBytes;
}

size_t BaseAllocator::GetPeakAllocatedBytes() const
{
    return m_PeakAllocatedBytes;
}

void BaseAllocator::CountFreeBlocksBySize(int*, int) {}

void BaseAllocator::CountUsedBlocksBySize(int*, int) {}

size_t BaseAllocator::GetBlockSize(const void*)
{
    return 0;
}

void* BaseAllocator::GetBlockHeader(const void*)
{
    return nullptr;
}

const char* BaseAllocator::GetName() const
{
    return m_Name;
}

void BaseAllocator::ThreadInitialize(BaseAllocator*) {}

void BaseAllocator::ThreadCleanup() {}

void BaseAllocator::FrameUpkeep(bool) {}

void BaseAllocator::RegisterAllocation(size_t size, size_t overhead)
{
    m_AllocatedBytes += size;
    m_OverheadBytes += overhead;
    if (m_AllocatedBytes > m_PeakAllocatedBytes)
        m_PeakAllocatedBytes = m_AllocatedBytes;
    ++m_NumAllocations;
}

void BaseAllocator::RegisterDeallocation(size_t size, size_t overhead)
{
    m_AllocatedBytes -= size;
    m_OverheadBytes -= overhead;
    --m_NumAllocations;
}

// LowLevelAllocator -------------------------------------------------------

namespace
{
void* FinishLowLevelBlock(void* raw, size_t size)
{
    if (raw == nullptr)
        return nullptr;
    uint32_t stored = static_cast<uint32_t>(size);
    std::memcpy(raw, &stored, sizeof(stored));
    return static_cast<char*>(raw) + LowLevelAllocator::kHeaderSize;
}
} // namespace

void* LowLevelAllocator::Malloc(size_t size)
{
    if (size > kMaxSize)
        return nullptr;
    return FinishLowLevelBlock(std::malloc(size + kHeaderSize), size);
}

void* LowLevelAllocator::Calloc(size_t count, size_t size)
{
    size_t total = 0;
    if (__builtin_mul_overflow(count, size, &total) || total > kMaxSize)
        return nullptr;
    void* raw = std::calloc(1, total + kHeaderSize);
    return FinishLowLevelBlock(raw, total);
}

void* LowLevelAllocator::Realloc(void* block, size_t size)
{
    if (block == nullptr)
        return Malloc(size);
    if (size > kMaxSize)
        return nullptr;
    void* raw = std::realloc(static_cast<char*>(block) - kHeaderSize, size + kHeaderSize);
    return FinishLowLevelBlock(raw, size);
}

void LowLevelAllocator::Free(void* block)
{
    if (block == nullptr)
        return;
    std::free(static_cast<char*>(block) - kHeaderSize);
}

uint32_t LowLevelAllocator::GetSize(const void* block)
{
    uint32_t size;
    std::memcpy(&size, static_cast<const char*>(block) - kHeaderSize, sizeof(size));
    return size;
}
