#pragma once
// The shared record of one script class, reference counted: the scripting
// manager's registry holds one reference, and every script asset and script
// behaviour using the class holds one more. The record disappears with its
// last reference.
#include <atomic>
#include <cstdint>

struct ScriptAssetCache
{
    explicit ScriptAssetCache(uint32_t cacheKey) : key(cacheKey) {}
    virtual ~ScriptAssetCache() = default;
    ScriptAssetCache(const ScriptAssetCache&) = delete;
    ScriptAssetCache& operator=(const ScriptAssetCache&) = delete;

    void Retain() { m_References.fetch_add(1, std::memory_order_relaxed); }
    // Deletes the record when this was the last reference.
    void Release()
    {
        if (m_References.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    int GetReferenceCount() const { return m_References.load(std::memory_order_acquire); }

    // The key the registry files the record under.
    const uint32_t key;

private:
    std::atomic<int> m_References{1};
};
