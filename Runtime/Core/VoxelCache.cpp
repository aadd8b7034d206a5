/*
 * Caches one entry per grid cell and dominant direction. Store and Find both reduce position and
 * direction to the same 64-bit key, which alone identifies an entry: the cell is not kept, and a
 * later Store under that key overwrites. The voxel size is not part of the key, so a lookup has to
 * use the size the entry was stored with.
 */
#include "Runtime/Core/VoxelCache.h"

#include "Runtime/Core/Hash.h"

#include <sparsehash/dense_hash_map>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
constexpr uint64_t kSeed = 0xdeadbeef186726feull;

// The map hashes a key (already a hash) to its upper 32 bits.
struct UpperBits
{
    // The direction code alters only the low three bits of a key, so a cell's six directions hash
    // alike and are told apart by comparing whole keys.
    size_t operator()(uint64_t key) const { return (size_t)(key >> 32); }
};

// A coordinate of a cell: floor(v / size) as a 32-bit integer, limited to
// the integers' range (a float beyond it, or not a number, would make the
// conversion undefined).
int32_t CellCoordinate(float v, float size)
{
    // A zero size ends in the limits below: 0/0 is not a number and gives cell 0, 1/0 is infinite
    // and gives the maximum.
    const float cell = std::floor(v / size);
    if (std::isnan(cell))
        return 0;
    if (cell >= 2147483520.0f) // the largest float below 2^31
        return std::numeric_limits<int32_t>::max();
    if (cell <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return (int32_t)cell;
}

const int32_t kEmptyCell[3] = {2147483647, 2147483647, 2147483647};
const int32_t kDeletedCell[3] = {0, 0, 0};
} // namespace

struct VoxelCache::Map
{
    google::dense_hash_map<uint64_t, VoxelCacheEntry, UpperBits> table;
    // The two keys the table reserves as markers live here instead.
    uint64_t emptyKey, deletedKey;
    bool hasEmpty = false, hasDeleted = false;
    VoxelCacheEntry empty{}, deleted{};
};

void VoxelCache::CellOf(const Vector3f& position, float voxelSize, int32_t cell[3])
{
    cell[0] = CellCoordinate(position.x, voxelSize);
    // Cells are four times as tall as wide: at voxel size 0.5, a coordinate of 3 falls in cell 6
    // on x but cell 1 on y.
    cell[1] = CellCoordinate(position.y, voxelSize * 4);
    cell[2] = CellCoordinate(position.z, voxelSize);
}

int VoxelCache::DirectionCode(const Vector3f& d)
{
    const float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    // Ties go to x, then y: (1, -2, 2) gives 3. A zero vector gives 1.
    if (ay <= ax && az <= ax)
        return d.x > 0 ? 0 : 1;
    if (ay >= az)
        return d.y > 0 ? 2 : 3;
    return d.z > 0 ? 4 : 5;
}

uint64_t VoxelCache::KeyOf(const int32_t cell[3], int directionCode)
{
    uint8_t bytes[12];
    for (int i = 0; i < 3; i++)
    {
        // Unsigned, so the shifts are well defined for negative cells.
        const uint32_t v = (uint32_t)cell[i];
        bytes[i * 4 + 0] = (uint8_t)v;
        bytes[i * 4 + 1] = (uint8_t)(v >> 8);
        bytes[i * 4 + 2] = (uint8_t)(v >> 16);
        bytes[i * 4 + 3] = (uint8_t)(v >> 24);
    }
    return MurmurHash64A(bytes, sizeof(bytes), kSeed) ^ (uint64_t)directionCode;
}

VoxelCache::VoxelCache() : m_Map(std::make_unique<Map>())
{
    m_Map->emptyKey = KeyOf(kEmptyCell, 0);
    m_Map->deletedKey = KeyOf(kDeletedCell, 0);
    // dense_hash_map needs its empty key set before any insert.
    m_Map->table.set_empty_key(m_Map->emptyKey);
    m_Map->table.set_deleted_key(m_Map->deletedKey);
}

VoxelCache::~VoxelCache() = default;

bool VoxelCache::Store(const Vector3f& position, const Vector3f& direction, const float entry[4], int32_t a,
                       int32_t b, float voxelSize)
{
    int32_t cell[3];
    CellOf(position, voxelSize, cell);
    const uint64_t key = KeyOf(cell, DirectionCode(direction));
    VoxelCacheEntry value;
    std::memcpy(value.data, entry, sizeof(value.data));
    value.a = a;
    value.b = b;
    // Ordinary input reaches the markers: position (0.5, 0.5, 0.5) at size 1 facing +x is cell (0,
    // 0, 0) with code 0, the deleted key.
    if (key == m_Map->emptyKey)
    {
        m_Map->empty = value;
        m_Map->hasEmpty = true;
    }
    else if (key == m_Map->deletedKey)
    {
        m_Map->deleted = value;
        m_Map->hasDeleted = true;
    }
    else
    {
        m_Map->table.resize(m_Map->table.size() + 1);
        m_Map->table[key] = value;
    }
    return true;
}

bool VoxelCache::Find(const Vector3f& position, const Vector3f& direction, float entry[4], int32_t& a,
                      int32_t& b, float voxelSize) const
{
    int32_t cell[3];
    CellOf(position, voxelSize, cell);
    const uint64_t key = KeyOf(cell, DirectionCode(direction));
    const VoxelCacheEntry* found = nullptr;
    if (key == m_Map->emptyKey)
        found = m_Map->hasEmpty ? &m_Map->empty : nullptr;
    else if (key == m_Map->deletedKey)
        found = m_Map->hasDeleted ? &m_Map->deleted : nullptr;
    else
    {
        auto it = m_Map->table.find(key);
        found = it != m_Map->table.end() ? &it->second : nullptr;
    }
    // On a miss the caller's outputs stay untouched.
    if (found == nullptr)
        return false;
    std::memcpy(entry, found->data, sizeof(found->data));
    a = found->a;
    b = found->b;
    return true;
}
