#pragma once
// VoxelCache: the particle collision module's memory of world collision
// results, one per voxel cell and direction of travel, so particles that
// cross the same region the same way do not query the world again. Cells
// are voxelSize wide and deep and four times as tall. Every cell caches,
// the ones whose key equals the map's reserved marker keys included, and a
// position of any size (or not a number) falls into some cell.
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <memory>

struct VoxelCacheEntry
{
    // Stored as given (the collision module keeps a plane there).
    float data[4];
    int32_t a;
    int32_t b;
};

class VoxelCache
{
public:
    VoxelCache();
    ~VoxelCache();
    VoxelCache(const VoxelCache&) = delete;
    VoxelCache& operator=(const VoxelCache&) = delete;

    // Inserts, or overwrites what the cell and direction held; true.
    bool Store(const Vector3f& position, const Vector3f& direction, const float entry[4], int32_t a,
               int32_t b, float voxelSize);
    // The stored values, or false with the outputs untouched.
    bool Find(const Vector3f& position, const Vector3f& direction, float entry[4], int32_t& a, int32_t& b,
              float voxelSize) const;

    // The pieces of the key, for whoever needs to reason about cells.
    static void CellOf(const Vector3f& position, float voxelSize, int32_t cell[3]);
    static int DirectionCode(const Vector3f& direction);
    static uint64_t KeyOf(const int32_t cell[3], int directionCode);

private:
    struct Map;
    std::unique_ptr<Map> m_Map;
};
