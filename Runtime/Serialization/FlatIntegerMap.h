#pragma once
// A hash map from an integer key to a small value, stored in one array with
// linear probing: no allocation per entry, so mapping and forgetting many
// objects stays cheap and does not scatter nodes over the heap.
#include <cstddef>
#include <cstdint>
#include <vector>

template <class Key, class Value> class FlatIntegerMap
{
public:
    size_t size() const { return m_Count; }
    bool empty() const { return m_Count == 0; }

    // The value of key, or null.
    const Value* Find(Key key) const
    {
        if (m_Count == 0)
            return nullptr;
        const size_t index = Probe(key);
        return m_Entries[index].used ? &m_Entries[index].value : nullptr;
    }

    // Adds or replaces.
    void Set(Key key, const Value& value)
    {
        if ((m_Count + 1) * 2 > m_Entries.size())
            Grow();
        Entry& entry = m_Entries[Probe(key)];
        if (!entry.used)
        {
            entry.used = true;
            entry.key = key;
            m_Count++;
        }
        entry.value = value;
    }

    // Whether key was there.
    bool Erase(Key key)
    {
        if (m_Count == 0)
            return false;
        size_t gap = Probe(key);
        if (!m_Entries[gap].used)
            return false;
        // Moves later entries of the probe run back into the gap.
        const size_t mask = m_Entries.size() - 1;
        size_t next = gap;
        for (;;)
        {
            next = (next + 1) & mask;
            if (!m_Entries[next].used)
                break;
            const size_t home = Hash(m_Entries[next].key) & mask;
            const bool homeInRange =
                gap <= next ? (gap < home && home <= next) : (gap < home || home <= next);
            if (!homeInRange)
            {
                m_Entries[gap] = m_Entries[next];
                gap = next;
            }
        }
        m_Entries[gap].used = false;
        m_Count--;
        return true;
    }

    // f(key, value) for every entry, in no particular order; f must not
    // change the map.
    template <class F> void ForEach(F f) const
    {
        for (const Entry& entry : m_Entries)
        {
            if (entry.used)
                f(entry.key, entry.value);
        }
    }

    void Clear()
    {
        if (m_Count == 0)
            return;
        // A table that grew far beyond what it holds starts small again.
        if (m_Entries.size() > 1024 && m_Count * 8 < m_Entries.size())
            m_Entries.clear();
        for (Entry& entry : m_Entries)
            entry.used = false;
        m_Count = 0;
    }

    void Reserve(size_t count)
    {
        while (count * 2 > m_Entries.size())
            Grow();
    }

private:
    struct Entry
    {
        Key key;
        Value value;
        bool used;
    };

    static size_t Hash(Key key)
    {
        uint64_t h = (uint64_t)key * 0x9E3779B97F4A7C15ull;
        return (size_t)(h ^ (h >> 29));
    }

    size_t Probe(Key key) const
    {
        const size_t mask = m_Entries.size() - 1;
        size_t index = Hash(key) & mask;
        while (m_Entries[index].used && m_Entries[index].key != key)
            index = (index + 1) & mask;
        return index;
    }

    void Grow()
    {
        std::vector<Entry> old;
        old.swap(m_Entries);
        m_Entries.assign(old.empty() ? 64 : old.size() * 2, Entry{Key(), Value(), false});
        for (const Entry& entry : old)
        {
            if (entry.used)
                m_Entries[Probe(entry.key)] = entry;
        }
    }

    std::vector<Entry> m_Entries;
    size_t m_Count = 0;
};
