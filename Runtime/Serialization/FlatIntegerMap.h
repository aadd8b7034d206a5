#pragma once
// A hash map from an integer key to a small value, stored in one array with
// open addressing: no allocation per entry, so mapping and forgetting many
// objects stays cheap and does not scatter nodes over the heap.
//
// Keys that are close to each other (identifiers handed out one after
// another, the local identifiers of one file) are kept in neighbouring
// slots: a run of 2^kRunBits consecutive keys starts at one scattered slot
// and takes the slots after it in key order. A load walks its identifiers
// about in order, so its lookups keep to lines it has just read instead of
// missing the cache once per lookup in a table far larger than the cache.
// A key whose slot is taken steps on by a stride that is the same for its
// whole run (double hashing): the run moves on together, still in order,
// and runs that overlap do not pile up into long probe sequences as they
// would with a step of one. Erased entries leave a marker that lookups step
// over; the table is rebuilt once markers and entries fill half of it, or
// once markers are many (see DropMarkersWhenMany).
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
        const size_t mask = m_Entries.size() - 1;
        size_t index;
        size_t stride;
        Start(key, mask, index, stride);
        for (;;)
        {
            const Entry& entry = m_Entries[index];
            if (entry.state == kEmpty)
                return nullptr;
            if (entry.state == kUsed && entry.key == key)
                return &entry.value;
            index = (index + stride) & mask;
        }
    }

    // Adds or replaces.
    void Set(Key key, const Value& value)
    {
        if ((m_Count + m_Erased + 1) * 2 > m_Entries.size())
        {
            // Room for the entries at a quarter of the slots (never fewer
            // slots than now): a table rebuilt for its markers then has room
            // for many changes before the next rebuild.
            size_t slots = m_Entries.empty() ? size_t(kFirstSlots) : m_Entries.size();
            while ((m_Count + 1) * 4 > slots)
                slots *= 2;
            Rebuild(slots);
        }
        const size_t mask = m_Entries.size() - 1;
        size_t index;
        size_t stride;
        Start(key, mask, index, stride);
        Entry* reusable = nullptr;
        for (;;)
        {
            Entry& entry = m_Entries[index];
            if (entry.state == kEmpty)
                break;
            if (entry.state == kUsed)
            {
                if (entry.key == key)
                {
                    entry.value = value;
                    return;
                }
            }
            else if (reusable == nullptr)
                reusable = &entry;
            index = (index + stride) & mask;
        }
        Entry* target = &m_Entries[index];
        if (reusable != nullptr)
        {
            target = reusable;
            m_Erased--;
        }
        target->key = key;
        target->value = value;
        target->state = kUsed;
        m_Count++;
    }

    // Whether key was there.
    bool Erase(Key key)
    {
        if (m_Count == 0)
            return false;
        const size_t mask = m_Entries.size() - 1;
        size_t index;
        size_t stride;
        Start(key, mask, index, stride);
        for (;;)
        {
            Entry& entry = m_Entries[index];
            if (entry.state == kEmpty)
                return false;
            if (entry.state == kUsed && entry.key == key)
            {
                entry.state = kErased;
                m_Count--;
                m_Erased++;
                DropMarkersWhenMany();
                return true;
            }
            index = (index + stride) & mask;
        }
    }

    // f(key, value) for every entry, in no particular order; f must not
    // change the map.
    template <class F> void ForEach(F f) const
    {
        for (const Entry& entry : m_Entries)
        {
            if (entry.state == kUsed)
                f(entry.key, entry.value);
        }
    }

    void Clear()
    {
        if (m_Count == 0 && m_Erased == 0)
            return;
        // A table that grew far beyond what it holds starts small again.
        if (m_Entries.size() > 1024 && m_Count * 8 < m_Entries.size())
            m_Entries.clear();
        for (Entry& entry : m_Entries)
            entry.state = kEmpty;
        m_Count = 0;
        m_Erased = 0;
    }

    void Reserve(size_t count)
    {
        if (count * 2 <= m_Entries.size())
            return;
        size_t slots = m_Entries.empty() ? size_t(kFirstSlots) : m_Entries.size();
        while (count * 2 > slots)
            slots *= 2;
        Rebuild(slots);
    }

private:
    enum : uint8_t
    {
        kEmpty = 0,
        kUsed = 1,
        kErased = 2,
    };
    enum
    {
        kRunBits = 5,
        kFirstSlots = 64,
    };
    struct Entry
    {
        Key key;
        Value value;
        uint8_t state;
    };

    // The first slot of key and the stride of its probe sequence (odd, so
    // the sequence visits every slot of the power-of-two table).
    static void Start(Key key, size_t mask, size_t& index, size_t& stride)
    {
        const uint64_t bits = (uint64_t)key;
        uint64_t h = (bits >> kRunBits) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
        index = (size_t)(h + (bits & ((1u << kRunBits) - 1))) & mask;
        stride = ((size_t)(h >> 40) | 1) & mask;
    }

    // Markers lengthen every probe that passes them, and the lookup of a
    // key that is not there (the first of one mapped again) pays for each:
    // once they outnumber the entries and fill an eighth of the table (a
    // thirty-second when no entry is left) they are dropped. Each drop
    // follows that many erasures, so it costs a few slots per erasure.
    void DropMarkersWhenMany()
    {
        if (m_Erased <= m_Count || m_Erased * (m_Count == 0 ? 32 : 8) <= m_Entries.size())
            return;
        if (m_Count != 0)
        {
            Rebuild(m_Entries.size());
            return;
        }
        for (Entry& entry : m_Entries)
            entry.state = kEmpty;
        m_Erased = 0;
    }

    // Re-enters every entry into a table of the given number of slots (a
    // power of two), dropping the erase markers.
    void Rebuild(size_t slots)
    {
        std::vector<Entry> old;
        old.swap(m_Entries);
        m_Entries.assign(slots, Entry{Key(), Value(), kEmpty});
        m_Erased = 0;
        const size_t mask = slots - 1;
        for (const Entry& entry : old)
        {
            if (entry.state != kUsed)
                continue;
            size_t index;
            size_t stride;
            Start(entry.key, mask, index, stride);
            while (m_Entries[index].state != kEmpty)
                index = (index + stride) & mask;
            m_Entries[index] = entry;
        }
    }

    std::vector<Entry> m_Entries;
    size_t m_Count = 0;
    size_t m_Erased = 0;
};
