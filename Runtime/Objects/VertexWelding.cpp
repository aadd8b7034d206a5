/*
 * Finds equal positions in one pass with a chained hash table, whose links are indices into the
 * compacted front of the vertex array. Positions A, B, A, C give remap 0, 1, 0, 2 and three
 * vertices.
 */
#include "Runtime/Objects/VertexWelding.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Math/Vector3.h"

#include <cstring>

namespace
{
uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

uint32_t PositionHash(const Vector3f& p)
{
    // The mask drops bit 31, the only bit in which 0 and -0 differ, so both reach the same bucket
    // and can compare equal.
    uint32_t h = (FloatBits(p.x) + 11u * FloatBits(p.y) - 17u * FloatBits(p.z)) & 0x7FFFFFFFu;
    return h ^ (h >> 12) ^ (h >> 22);
}
} // namespace

bool WeldVertices(LabeledArray<Vector3f>& vertices, LabeledArray<uint16_t>& indices,
                  LabeledArray<uint16_t>& remap)
{
    const size_t n = vertices.size();
    if (n > 65536)
    {
        remap.Resize(0, 0, false);
        ErrorString("WeldVertices: a mesh of more than 65536 vertices cannot be welded with 16-bit indices");
        return false;
    }
    remap.Resize(n, 0, false);
    if (n == 0)
        return false;

    // A power of two, so that the mask below selects a bucket: 5 vertices get 8.
    size_t tableSize = 1;
    while (tableSize < n)
        tableSize <<= 1;
    // Heads of the buckets, then the link of every unique vertex.
    int32_t* storage =
        static_cast<int32_t*>(MallocWithLabel((tableSize + n) * sizeof(int32_t), 16, kMemTempAllocId));
    if (storage == nullptr)
    {
        // Without memory each vertex maps to itself, and the mesh stays unwelded.
        for (size_t i = 0; i < n; i++)
            remap[i] = (uint16_t)i;
        return false;
    }
    int32_t* heads = storage;
    int32_t* links = storage + tableSize;
    for (size_t i = 0; i < tableSize; i++)
        heads[i] = -1;

    Vector3f* positions = vertices.data();
    size_t unique = 0;
    for (size_t i = 0; i < n; i++)
    {
        const Vector3f p = positions[i];
        const size_t bucket = PositionHash(p) & (tableSize - 1);
        int32_t match = -1;
        for (int32_t j = heads[bucket]; j != -1; j = links[j])
        {
            const Vector3f& q = positions[j];
            if (q.x == p.x && q.y == p.y && q.z == p.z)
            {
                match = j;
                break;
            }
        }
        if (match >= 0)
        {
            remap[i] = (uint16_t)match;
            continue;
        }
        remap[i] = (uint16_t)unique;
        // unique never exceeds i, so no unread vertex is overwritten.
        positions[unique] = p;
        links[unique] = heads[bucket];
        heads[bucket] = (int32_t)unique;
        unique++;
    }
    FreeWithLabel(storage, kMemTempAllocId);

    // With no merge each position was written back onto itself, so the vertices are unchanged.
    if (unique == n)
        return false;
    vertices.Resize(unique, Vector3f(), false);
    for (size_t t = 0; t < indices.size(); t++)
    {
        if (indices[t] < n)
            indices[t] = remap[indices[t]];
    }
    return true;
}
