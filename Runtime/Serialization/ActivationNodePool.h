#pragma once
// Storage for the nodes of the activation queue (a list, as entries leave
// from anywhere and the loading thread keeps its place in it). Nodes taken
// from the heap one by one lie between the objects the loading thread makes,
// so the main thread's walk over a large level's queue missed the cache at
// every step; from this pool they lie side by side in the order they were
// queued. Used under the activation mutex only.
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

class ActivationNodePool
{
public:
    ActivationNodePool() = default;
    ActivationNodePool(const ActivationNodePool&) = delete;
    ActivationNodePool& operator=(const ActivationNodePool&) = delete;

    void* Allocate(size_t size)
    {
        if (m_NodeSize == 0)
            m_NodeSize = (size + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
        if (size > m_NodeSize)
            return ::operator new(size);
        m_Live++;
        if (m_Free != nullptr)
        {
            FreeNode* node = m_Free;
            m_Free = node->next;
            return node;
        }
        if (m_Chunks.empty() || m_Used == kNodesPerChunk)
        {
            if (m_Chunk + 1 < m_Chunks.size())
                m_Chunk++;
            else
            {
                m_Chunks.emplace_back(new (
                    std::align_val_t(alignof(std::max_align_t))) unsigned char[kNodesPerChunk * m_NodeSize]);
                m_Chunk = m_Chunks.size() - 1;
            }
            m_Used = 0;
        }
        return m_Chunks[m_Chunk].get() + m_NodeSize * m_Used++;
    }

    void Free(void* block, size_t size)
    {
        if (size > m_NodeSize)
        {
            ::operator delete(block);
            return;
        }
        FreeNode* node = static_cast<FreeNode*>(block);
        node->next = m_Free;
        m_Free = node;
        // Emptied (a level integrated): the next queue starts from the front
        // again, and only the first chunk is kept.
        if (--m_Live == 0)
        {
            m_Free = nullptr;
            m_Chunks.resize(1);
            m_Chunk = 0;
            m_Used = 0;
        }
    }

private:
    struct FreeNode
    {
        FreeNode* next;
    };
    struct ChunkDelete
    {
        void operator()(unsigned char* chunk) const
        {
            ::operator delete[](chunk, std::align_val_t(alignof(std::max_align_t)));
        }
    };
    static constexpr size_t kNodesPerChunk = 1024;
    std::vector<std::unique_ptr<unsigned char[], ChunkDelete>> m_Chunks;
    size_t m_Chunk = 0;
    size_t m_Used = 0;
    size_t m_NodeSize = 0;
    size_t m_Live = 0;
    FreeNode* m_Free = nullptr;
};

template <class T> struct ActivationNodeAllocator
{
    typedef T value_type;
    ActivationNodePool* pool;
    explicit ActivationNodeAllocator(ActivationNodePool* p) : pool(p) {}
    template <class U> ActivationNodeAllocator(const ActivationNodeAllocator<U>& other) : pool(other.pool) {}
    T* allocate(size_t count)
    {
        if (count != 1)
            return static_cast<T*>(::operator new(count * sizeof(T)));
        return static_cast<T*>(pool->Allocate(sizeof(T)));
    }
    void deallocate(T* block, size_t count)
    {
        if (count != 1)
        {
            ::operator delete(block);
            return;
        }
        pool->Free(block, sizeof(T));
    }
    template <class U> bool operator==(const ActivationNodeAllocator<U>& other) const
    {
        return pool == other.pool;
    }
    template <class U> bool operator!=(const ActivationNodeAllocator<U>& other) const
    {
        return pool != other.pool;
    }
};
