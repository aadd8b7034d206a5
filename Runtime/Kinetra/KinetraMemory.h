#pragma once
// Allocators of Kinetra data. Constants (clips, avatars, controllers) are
// allocated from their asset's ChainedAllocator and freed all at once;
// per-component evaluation records come from a KinetraAllocator and are freed
// one by one.
#include "Runtime/Core/MemoryLabels.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace kinetra
{
namespace memory
{
// Allocate gives size bytes aligned to a power of two of at most 16, or null.
// Owners destroy the concrete classes directly (no virtual destructor).
class Allocator
{
public:
    virtual void* Allocate(size_t size, size_t alignment) = 0;
    virtual void Deallocate(void* address) = 0;

    // A default-constructed T, or null.
    template <class T> T* Construct()
    {
        void* p = Allocate(sizeof(T), alignof(T));
        return p != nullptr ? new (p) T() : nullptr;
    }
    // count default-constructed Ts; null for 0 or on failure.
    template <class T> T* ConstructArray(size_t count)
    {
        if (count == 0)
            return nullptr;
        if (count > SIZE_MAX / sizeof(T))
            return nullptr;
        T* p = static_cast<T*>(Allocate(count * sizeof(T), alignof(T)));
        if (p != nullptr)
            for (size_t i = 0; i < count; ++i)
                new (p + i) T();
        return p;
    }

protected:
    ~Allocator() = default;
};

// Every allocation goes to the memory manager under one label.
class KinetraAllocator final : public Allocator
{
public:
    explicit KinetraAllocator(MemoryLabel label) : m_Label(label) {}
    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void* address) override;
    MemoryLabel GetLabel() const { return m_Label; }

private:
    MemoryLabel m_Label;
};

// Bump allocation inside a chain of blocks (label "Animation"). Single
// allocations are never given back; Reset frees the whole chain.
class ChainedAllocator final : public Allocator
{
public:
    explicit ChainedAllocator(size_t defaultBlockSize = 4096) : m_DefaultBlockSize(defaultBlockSize) {}
    ~ChainedAllocator() { Reset(); }
    ChainedAllocator(const ChainedAllocator&) = delete;
    ChainedAllocator& operator=(const ChainedAllocator&) = delete;

    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void*) override {}
    // Frees every block.
    void Reset();
    // Appends a block of exactly length usable bytes and serves the next
    // allocations from it; nothing for 0 or when the block cannot be made.
    void Reserve(size_t length);

    // Inspection, for whoever accounts for the memory.
    int GetBlockCount() const;
    size_t GetBlockSize(int index) const;
    const void* GetBlockStart(int index) const;

private:
    struct Block
    {
        Block* next;
        char* start;
        size_t size;
    };
    Block* NewBlock(size_t usable);
    void Append(Block* block);

    Block* m_Head = nullptr;
    Block* m_Tail = nullptr;
    char* m_Current = nullptr;
    size_t m_DefaultBlockSize;
};
} // namespace memory
} // namespace kinetra
