#pragma once
// InstanceIDTable: live objects by instance identifier, in a table indexed by
// the identifier itself (a three-level radix tree of 2^11 × 2^11 × 2^10
// slots), so there is no hashing, no probing, and no erase markers to purge.
//
// Identifiers are handed out in steps of two (files upward from 2, run-time
// objects downward from -10): the identifier's lowest bit is moved to the
// top of the slot number, so each run of even identifiers fills consecutive
// 8-byte slots, eight objects a cache line. Walking a level's objects in
// identifier order then reads the table as one stream, and a level of N
// objects keeps about 8·N bytes of table however many levels came before it
// (a leaf of 1,024 slots that empties is given back; one is kept for the
// next to fill).
//
// Writers hold the object-map lock; the main thread also reads without it,
// as it did the hash map this replaces.
#include <cstddef>
#include <cstdint>
#include <cstring>

class Object;

class InstanceIDTable
{
public:
    InstanceIDTable() { std::memset(m_Top, 0, sizeof(m_Top)); }
    InstanceIDTable(const InstanceIDTable&) = delete;
    InstanceIDTable& operator=(const InstanceIDTable&) = delete;
    ~InstanceIDTable()
    {
        for (Mid*& mid : m_Top)
        {
            if (mid == nullptr)
                continue;
            for (Leaf* leaf : mid->leaves)
                delete leaf;
            delete mid;
        }
        delete m_SpareLeaf;
    }

    size_t size() const { return m_Count; }

    Object* Find(int32_t id) const
    {
        const uint32_t slot = SlotOf(id);
        const Mid* mid = m_Top[slot >> kTopShift];
        if (mid == nullptr)
            return nullptr;
        const Leaf* leaf = mid->leaves[(slot >> kLeafBits) & kMidMask];
        return leaf != nullptr ? leaf->objects[slot & kLeafMask] : nullptr;
    }

    // Starts loading the line of id's slot (a pass over objects in
    // identifier order calls it some entries ahead).
    void Prefetch(int32_t id) const
    {
        const uint32_t slot = SlotOf(id);
        const Mid* mid = m_Top[slot >> kTopShift];
        if (mid == nullptr)
            return;
        if (const Leaf* leaf = mid->leaves[(slot >> kLeafBits) & kMidMask])
            __builtin_prefetch(&leaf->objects[slot & kLeafMask]);
    }

    // Enters object under id unless id is taken (the first object stays):
    // false when taken.
    bool Insert(int32_t id, Object* object)
    {
        const uint32_t slot = SlotOf(id);
        Mid*& mid = m_Top[slot >> kTopShift];
        if (mid == nullptr)
            mid = new Mid();
        Leaf*& leaf = mid->leaves[(slot >> kLeafBits) & kMidMask];
        if (leaf == nullptr)
            leaf = TakeEmptyLeaf();
        Object*& entry = leaf->objects[slot & kLeafMask];
        if (entry != nullptr)
            return false;
        entry = object;
        leaf->count++;
        m_Count++;
        return true;
    }

    // Removes id's entry when it is object.
    bool Erase(int32_t id, const Object* object)
    {
        const uint32_t slot = SlotOf(id);
        Mid* mid = m_Top[slot >> kTopShift];
        if (mid == nullptr)
            return false;
        Leaf*& leaf = mid->leaves[(slot >> kLeafBits) & kMidMask];
        if (leaf == nullptr || leaf->objects[slot & kLeafMask] != object || object == nullptr)
            return false;
        leaf->objects[slot & kLeafMask] = nullptr;
        m_Count--;
        if (--leaf->count == 0)
        {
            GiveBackLeaf(leaf);
            leaf = nullptr;
        }
        return true;
    }

    // f(id, object) for every entry: even identifiers before odd ones, each
    // group by ascending identifier, positive before negative. f must not
    // change the table.
    template <class F> void ForEach(F f) const
    {
        for (uint32_t top = 0; top < kTopCount; top++)
        {
            const Mid* mid = m_Top[top];
            if (mid == nullptr)
                continue;
            for (uint32_t m = 0; m < kMidCount; m++)
            {
                const Leaf* leaf = mid->leaves[m];
                if (leaf == nullptr)
                    continue;
                const uint32_t first = (top << kTopShift) | (m << kLeafBits);
                for (uint32_t i = 0; i < kLeafCount; i++)
                {
                    if (Object* object = leaf->objects[i])
                        f(IdOf(first | i), object);
                }
            }
        }
    }

    // The slot of an identifier and back: bit 0 of the identifier becomes
    // bit 31 of the slot number.
    static uint32_t SlotOf(int32_t id)
    {
        const uint32_t bits = (uint32_t)id;
        return (bits >> 1) | (bits << 31);
    }
    static int32_t IdOf(uint32_t slot) { return (int32_t)((slot << 1) | (slot >> 31)); }

private:
    enum : uint32_t
    {
        kLeafBits = 10,
        kMidBits = 11,
        kTopBits = 32 - kLeafBits - kMidBits,
        kTopShift = kLeafBits + kMidBits,
        kLeafCount = 1u << kLeafBits,
        kMidCount = 1u << kMidBits,
        kTopCount = 1u << kTopBits,
        kLeafMask = kLeafCount - 1,
        kMidMask = kMidCount - 1,
    };
    struct Leaf
    {
        Object* objects[kLeafCount] = {};
        uint32_t count = 0;
    };
    // Kept once made: each covers 2^22 identifiers, so even a long game
    // that never reuses identifiers makes only a few.
    struct Mid
    {
        Leaf* leaves[kMidCount] = {};
    };

    // An emptied leaf holds only nulls: it is kept for the next leaf needed,
    // so an identifier block that empties and fills again in turn does not
    // allocate each time.
    Leaf* TakeEmptyLeaf()
    {
        if (Leaf* spare = m_SpareLeaf)
        {
            m_SpareLeaf = nullptr;
            return spare;
        }
        return new Leaf();
    }
    void GiveBackLeaf(Leaf* leaf)
    {
        if (m_SpareLeaf == nullptr)
            m_SpareLeaf = leaf;
        else
            delete leaf;
    }
    Mid* m_Top[kTopCount];
    Leaf* m_SpareLeaf = nullptr;
    size_t m_Count = 0;
};
