/*
 * Stores a square grid of 16-bit terrain heights and answers height, normal and bounds queries
 * from it, while keeping a matching physics height field for colliders. The grid is also divided
 * into a pyramid of patches, each level halving the patches per side, with an error and a height
 * range stored per patch. An infinite error marks a patch as out of date, and recomputation
 * replaces it with a real value. Colliders register through links that point both ways, so each
 * change of owner or destruction has to update both ends. New samples do not reach physics until
 * the physics update runs.
 */
#include "Runtime/Terrain/Heightmap.h"

#include "Platform/PhysX/NxHeightField.h"
#include "Platform/PhysX/NxPhysics.h"
#include "Runtime/Core/IPhysics.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// A raw sample of this value stands for the full m_Scale.y; with a scale of 600, raw 16383 is a
// height of 300.
constexpr float kSampleRange = 32766.0f;

// A float from stored data into [lo, hi] before it becomes an index; NaN
// becomes lo.
float ClampForIndex(float value, float lo, float hi)
{
    // Written as a negation so NaN lands here; otherwise it would fall through and come out as hi.
    if (!(value > lo))
        return lo;
    return value < hi ? value : hi;
}

// Level 0 is the finest. With 3 levels the sides are 8, 4, 2 and 1. The level must not exceed the
// level count, or the shift would be negative.
int PatchesPerSide(int levels, int level)
{
    return 1 << (levels - level);
}
} // namespace

Heightmap::~Heightmap()
{
    // Colliders still built from the height field let go of it first.
    const std::vector<HeightmapColliderLink*> links = m_Colliders;
    // Walks a copy, because a collider's cleanup may remove its link from m_Colliders and upset
    // the iteration.
    for (HeightmapColliderLink* link : links)
        link->owner->Cleanup();
    // Links still registered lose their back pointer, so a later RemoveCollider on them returns at
    // once instead of reaching into a destroyed heightmap.
    for (HeightmapColliderLink* link : m_Colliders)
        link->heightmap = nullptr;
    m_Colliders.clear();
    // Released last, after the colliders have been cleaned up.
    if (m_HeightField != nullptr)
        if (IPhysics* physics = GetIPhysics())
            physics->ReleaseNxHeightField(*m_HeightField);
    m_HeightField = nullptr;
}

// Adds the squares of the level sides; 3 levels give 64 + 16 + 4 + 1 = 85 patches.
int Heightmap::GetPatchCountAllLevels() const
{
    int count = 0;
    for (int level = 0; level <= m_Levels; ++level)
    {
        const int side = PatchesPerSide(m_Levels, level);
        count += side * side;
    }
    return count;
}

// Stops at the first mismatch and describes it in reason, which is left unchanged on success. The
// order matters: the level count is checked first because the shifts and patch counts below depend
// on it.
bool Heightmap::CheckCounts(std::string& reason) const
{
    if (m_Levels < 0 || m_Levels > kMaxLevels)
    {
        reason = "m_Levels " + std::to_string(m_Levels) + " is outside 0..8";
        return false;
    }
    // Each finest patch spans 16 intervals, and one more sample closes the edge: 3 levels need 16
    // * 8 + 1 = 129 samples.
    const int side = (16 << m_Levels) + 1;
    if (m_Width != side || m_Height != side)
    {
        reason = "a heightmap of " + std::to_string(m_Levels) + " levels is " + std::to_string(side) +
                 " samples a side, not " + std::to_string(m_Width) + " x " + std::to_string(m_Height);
        return false;
    }
    if (m_Heights.size() != size_t(m_Width) * size_t(m_Height))
    {
        reason = std::to_string(m_Heights.size()) + " height samples stored for " + std::to_string(m_Width) +
                 " x " + std::to_string(m_Height);
        return false;
    }
    const size_t patches = size_t(GetPatchCountAllLevels());
    if (m_PrecomputedError.size() != patches)
    {
        reason = std::to_string(m_PrecomputedError.size()) + " patch errors stored for " +
                 std::to_string(patches) + " patches";
        return false;
    }
    // Each patch stores a pair, its lowest and highest height.
    if (m_MinMaxPatchHeights.size() != 2 * patches)
    {
        reason = std::to_string(m_MinMaxPatchHeights.size()) + " patch heights stored for " +
                 std::to_string(patches) + " patches";
        return false;
    }
    const Vector3f& s = m_Scale;
    // The horizontal scales must be positive because the normals divide by them; the vertical one
    // need only be finite, so a flat terrain passes.
    if (!(std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.z)) || s.x <= 0 || s.z <= 0)
    {
        reason = "m_Scale is not a finite positive size";
        return false;
    }
    for (size_t i = 0; i < patches; ++i)
    {
        const float e = m_PrecomputedError[i];
        // Infinity is accepted, since it is the mark for a patch awaiting recomputation.
        if (std::isnan(e) || e < 0)
        {
            reason = "patch " + std::to_string(i) + " has a negative or undefined error";
            return false;
        }
    }
    return true;
}

// Leaves the scale, the collider links and any existing physics height field as they are.
void Heightmap::MakeEmpty()
{
    m_Heights.clear();
    m_PrecomputedError.clear();
    m_MinMaxPatchHeights.clear();
    m_Width = 0;
    m_Height = 0;
    m_Levels = 0;
}

// A side has one interval fewer than it has samples: 129 samples spaced 2 apart measure 256. The
// vertical scale is already the full height, so it is not multiplied.
Vector3f Heightmap::GetSize() const
{
    if (IsEmpty())
        return Vector3f(0, 0, 0);
    return Vector3f(m_Scale.x * float(m_Width - 1), m_Scale.y, m_Scale.z * float(m_Height - 1));
}

// The grid must not be empty, or the clamp range would be inverted. Coordinates outside it repeat
// the edge sample. Storage runs along z first, so in a grid of side 17 sample (2, 3) is at 2 * 17
// + 3 = 37.
int16_t Heightmap::RawSample(int x, int z) const
{
    x = std::clamp(x, 0, m_Width - 1);
    z = std::clamp(z, 0, m_Height - 1);
    return m_Heights[size_t(x) * size_t(m_Height) + size_t(z)];
}

float Heightmap::GetHeight(int x, int z) const
{
    if (IsEmpty())
        return 0.0f;
    return float(RawSample(x, z)) * m_Scale.y / kSampleRange;
}

// Takes u and v as fractions of the terrain's sides and interpolates within one of the two
// triangles of a cell, split along the diagonal from (x, z) to (x + 1, z + 1).
float Heightmap::GetInterpolatedHeight(float u, float v) const
{
    if (IsEmpty())
        return 0.0f;
    const float s = ClampForIndex(float(m_Width - 1) * u, 0.0f, float(m_Width - 1));
    const float t = ClampForIndex(float(m_Height - 1) * v, 0.0f, float(m_Height - 1));
    // At the far edge x is the last sample and fx is 0, so the clamped read of x + 1 adds nothing.
    const int x = int(s);
    const int z = int(t);
    const float fx = s - float(x);
    const float fz = t - float(z);
    const float h00 = GetHeight(x, z);
    // With fx 0.75, fz 0.25 and corners h00 = 0, h10 = 4, h11 = 8, the height is 0 + 3 + 1 = 4.
    if (fx > fz)
    {
        const float h10 = GetHeight(x + 1, z);
        const float h11 = GetHeight(x + 1, z + 1);
        return h00 + fx * (h10 - h00) + fz * (h11 - h10);
    }
    const float h01 = GetHeight(x, z + 1);
    const float h11 = GetHeight(x + 1, z + 1);
    return h00 + fx * (h11 - h01) + fz * (h01 - h00);
}

Vector3f Heightmap::CalculateNormalSobel(int x, int z) const
{
    return CalculateNormalSobelRespectingNeighbors(x, z, nullptr);
}

// Reads a height that may lie just past the border, taking it from the adjoining terrain if there
// is one. A corner is reached by stepping sideways first and then up or down from that neighbour.
// Where no neighbour exists the coordinate stays outside, and GetHeight clamps it to the edge.
float Heightmap::BorderedHeight(int a, int b, const TerrainRenderer* renderer) const
{
    const Heightmap* map = this;
    const TerrainRenderer* at = renderer;
    if (at != nullptr)
    {
        if (a < 0)
            if (const Heightmap* left = at->GetNeighborHeightmap(TerrainRenderer::kLeft))
            {
                // Adjoining maps share their border samples, so -1 becomes 127 in a left map 129
                // wide, one in from its last column.
                a += left->m_Width - 1;
                at = at->GetNeighbor(TerrainRenderer::kLeft);
                map = left;
            }
        if (at != nullptr && a >= map->m_Width)
            if (const Heightmap* right = at->GetNeighborHeightmap(TerrainRenderer::kRight))
            {
                // By the same sharing, column 129 of a map 129 wide becomes column 1 on the right.
                a += 1 - map->m_Width;
                at = at->GetNeighbor(TerrainRenderer::kRight);
                map = right;
            }
        if (at != nullptr && b < 0)
            if (const Heightmap* bottom = at->GetNeighborHeightmap(TerrainRenderer::kBottom))
            {
                b += bottom->m_Height - 1;
                map = bottom;
                // Ends the walk, so the top test is not applied to a coordinate already moved into
                // the bottom map.
                at = nullptr;
            }
        if (at != nullptr && b >= map->m_Height)
            if (const Heightmap* top = at->GetNeighborHeightmap(TerrainRenderer::kTop))
            {
                b += 1 - map->m_Height;
                map = top;
            }
    }
    return map->GetHeight(a, b);
}

// Weights the eight surrounding heights 1, 2, 1 on each side to get slopes in x and z. A null
// renderer keeps the lookup within this map.
Vector3f Heightmap::CalculateNormalSobelRespectingNeighbors(int x, int z,
                                                            const TerrainRenderer* renderer) const
{
    auto h = [&](int a, int b) { return BorderedHeight(a, b, renderer); };
    const float dx = (h(x + 1, z - 1) + 2 * h(x + 1, z) + h(x + 1, z + 1) - h(x - 1, z - 1) -
                      2 * h(x - 1, z) - h(x - 1, z + 1)) /
                     m_Scale.x;
    const float dz = (h(x - 1, z + 1) + 2 * h(x, z + 1) + h(x + 1, z + 1) - h(x - 1, z - 1) -
                      2 * h(x, z - 1) - h(x + 1, z - 1)) /
                     m_Scale.z;
    // The weights on a side add up to 4 and the sides are two samples apart, so dx and dz are 8
    // times the slope, hence 8 for y and 64 under the root. A rise of 1 per unit in x gives dx = 8
    // and a normal of about (-0.71, 0.71, 0).
    const float length = std::sqrt(dx * dx + 64.0f + dz * dz);
    return Vector3f(-dx / length, 8.0f / length, -dz / length);
}

// Blends the normals of the cell's four corners bilinearly, without consulting neighbouring
// terrains. An empty map answers straight up.
Vector3f Heightmap::GetInterpolatedNormal(float u, float v) const
{
    if (IsEmpty())
        return Vector3f(0, 1, 0);
    const float s = ClampForIndex(float(m_Width - 1) * u, 0.0f, float(m_Width - 1));
    const float t = ClampForIndex(float(m_Height - 1) * v, 0.0f, float(m_Height - 1));
    const int x = int(s);
    const int z = int(t);
    const float fx = s - float(x);
    const float fz = t - float(z);
    const Vector3f a = CalculateNormalSobel(x, z);
    const Vector3f b = CalculateNormalSobel(x + 1, z);
    const Vector3f c = CalculateNormalSobel(x, z + 1);
    const Vector3f d = CalculateNormalSobel(x + 1, z + 1);
    const Vector3f sum = (a * (1 - fx) + b * fx) * (1 - fz) + (c * (1 - fx) + d * fx) * fz;
    // Blending unit vectors shortens them, so the result is scaled back to length 1 unless they
    // cancel out.
    const float length = std::sqrt(sum.x * sum.x + sum.y * sum.y + sum.z * sum.z);
    if (length == 0.0f)
        return sum;
    return sum / length;
}

// Patches are numbered level by level from the finest, row by row within each. With 3 levels,
// patch (1, 1) of level 1 is 64 + 1 + 1 * 4 = 69. Coordinates are not checked here.
int Heightmap::GetPatchIndex(int x, int z, int level) const
{
    int index = 0;
    for (int l = 0; l < level; ++l)
    {
        const int side = PatchesPerSide(m_Levels, l);
        index += side * side;
    }
    return index + x + z * PatchesPerSide(m_Levels, level);
}

float Heightmap::GetPatchError(int x, int z, int level) const
{
    const size_t index = size_t(GetPatchIndex(x, z, level));
    return index < m_PrecomputedError.size() ? m_PrecomputedError[index] : 0.0f;
}

AABB Heightmap::GetPatchBounds(int x, int z, int level) const
{
    const size_t index = size_t(GetPatchIndex(x, z, level));
    // A patch covers 16 intervals at level 0 and twice as many at each level above, so 64 at level
    // 2.
    const float span = float(16 << level);
    const float x0 = float(x) * span * m_Scale.x, x1 = float(x + 1) * span * m_Scale.x;
    const float z0 = float(z) * span * m_Scale.z, z1 = float(z + 1) * span * m_Scale.z;
    float y0 = 0, y1 = 0;
    // Heights are stored as fractions of the vertical scale. An index past the stored pairs leaves
    // a flat box at height 0.
    if (2 * index + 1 < m_MinMaxPatchHeights.size())
    {
        y0 = m_MinMaxPatchHeights[2 * index] * m_Scale.y;
        y1 = m_MinMaxPatchHeights[2 * index + 1] * m_Scale.y;
    }
    return AABB(Vector3f((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2),
                Vector3f((x1 - x0) / 2, (y1 - y0) / 2, (z1 - z0) / 2));
}

// Finds the largest vertical gap between the full-resolution heights and the patch's own coarser
// grid, interpolated bilinearly. Level 0 uses each sample, so its error is 0.
float Heightmap::ComputePatchError(int x, int z, int level) const
{
    if (level == 0)
        return 0.0f;
    const int step = 1 << level;
    float grid[kPatchSize][kPatchSize];
    for (int i = 0; i < kPatchSize; ++i)
        for (int j = 0; j < kPatchSize; ++j)
            grid[i][j] = GetHeight((16 * x + i) * step, (16 * z + j) * step);
    float error = 0.0f;
    const int samples = 16 * step;
    for (int i = 0; i <= samples; ++i)
        for (int j = 0; j <= samples; ++j)
        {
            // The last sample would start a cell beyond the grid. At level 1, i = 32 gives 16,
            // capped to 15, and the fraction becomes 1, which reads the final grid point.
            const int ci = std::min(i / step, 15);
            const int cj = std::min(j / step, 15);
            const float fi = float(i) / float(step) - float(ci);
            const float fj = float(j) / float(step) - float(cj);
            const float a = grid[ci][cj] + (grid[ci + 1][cj] - grid[ci][cj]) * fi;
            const float b = grid[ci][cj + 1] + (grid[ci + 1][cj + 1] - grid[ci][cj + 1]) * fi;
            const float approximation = a + (b - a) * fj;
            const float actual = GetHeight(16 * x * step + i, 16 * z * step + j);
            error = std::max(error, std::fabs(actual - approximation));
        }
    return error;
}

// Takes the extremes over the samples this level uses, spaced 2 to the power of level apart; those
// in between are not looked at.
void Heightmap::ComputePatchMinMax(int x, int z, int level)
{
    const size_t index = size_t(GetPatchIndex(x, z, level));
    if (2 * index + 1 >= m_MinMaxPatchHeights.size())
        return;
    const int step = 1 << level;
    float lo = std::numeric_limits<float>::infinity(), hi = -lo;
    for (int i = 0; i < kPatchSize; ++i)
        for (int j = 0; j < kPatchSize; ++j)
        {
            const float h = GetHeight((16 * x + i) * step, (16 * z + j) * step);
            lo = std::min(lo, h);
            hi = std::max(hi, h);
        }
    // With a zero scale all heights are 0, and dividing by 1 stores 0 where 0 / 0 would store NaN.
    const float scaleY = m_Scale.y != 0.0f ? m_Scale.y : 1.0f;
    m_MinMaxPatchHeights[2 * index] = lo / scaleY;
    m_MinMaxPatchHeights[2 * index + 1] = hi / scaleY;
}

// Recomputes the patches marked with an infinite error and reports their indices, replacing
// whatever the list held. The error array must already have an entry for each patch.
void Heightmap::RecomputeInvalidPatches(std::vector<int>& recomputed)
{
    recomputed.clear();
    if (IsEmpty())
        return;
    for (int level = 0; level <= m_Levels; ++level)
    {
        const int side = PatchesPerSide(m_Levels, level);
        for (int z = 0; z < side; ++z)
            for (int x = 0; x < side; ++x)
            {
                const int index = GetPatchIndex(x, z, level);
                if (m_PrecomputedError[size_t(index)] != std::numeric_limits<float>::infinity())
                    continue;
                m_PrecomputedError[size_t(index)] = ComputePatchError(x, z, level);
                ComputePatchMinMax(x, z, level);
                recomputed.push_back(index);
            }
    }
}

void Heightmap::RecomputeAllPatches()
{
    const size_t patches = size_t(GetPatchCountAllLevels());
    // Marking each patch as out of date turns the selective pass into a full one.
    m_PrecomputedError.assign(patches, std::numeric_limits<float>::infinity());
    m_MinMaxPatchHeights.assign(2 * patches, 0.0f);
    std::vector<int> ignored;
    RecomputeInvalidPatches(ignored);
}

// Replaces the whole grid. Samples beyond the side's square are cut off and absent ones become 0.
// The dimensions, scale and heights must be in place before the patches are recomputed, as that
// reads them all.
void Heightmap::SetSamples(int levels, const std::vector<int16_t>& samples, const Vector3f& scale)
{
    levels = std::clamp(levels, 0, int(kMaxLevels));
    const int side = (16 << levels) + 1;
    m_Levels = levels;
    m_Width = side;
    m_Height = side;
    m_Scale = TerrainVector3(scale);
    m_Heights = samples;
    m_Heights.resize(size_t(side) * size_t(side), 0);
    RecomputeAllPatches();
}

uint32_t Heightmap::GetDefaultPhysicMaterialIndex() const
{
    const PhysicMaterial* material = m_DefaultPhysicMaterial.Dereference();
    return material != nullptr ? uint32_t(material->GetMaterialIndex()) : 0u;
}

// Builds the height field on first use. The result can be null, in which case the next call tries
// again.
NxHeightField* Heightmap::GetHeightfield()
{
    if (m_HeightField == nullptr)
        CreateHeightfield();
    return m_HeightField;
}

void Heightmap::CreateHeightfield()
{
    // The height field is made by the physics module's height-field slot,
    // which answers null until the terrain collider is built; nothing is
    // described for it then.
    IPhysics* physics = GetIPhysics();
    if (physics == nullptr || IsEmpty() || m_HeightField != nullptr)
        return;
    // Asked for before the asset's counts were checked, the samples must
    // still fill the grid they describe.
    if (m_Width < 2 || m_Height < 2 || m_Heights.size() != size_t(m_Width) * size_t(m_Height))
        return;
    // Keeps the low seven bits, the width of a sample's material field; index 130 would become 2.
    const uint32_t material = GetDefaultPhysicMaterialIndex() & 0x7f;
    std::vector<NxHeightFieldSample> samples(m_Heights.size());
    for (size_t i = 0; i < samples.size(); ++i)
    {
        samples[i].height = m_Heights[i];
        samples[i].materialIndex0 = NxU8(material);
        samples[i].materialIndex1 = NxU8(material);
        // The same flag throughout gives each cell the same triangle split.
        samples[i].tessFlag = 1;
    }
    // Samples are stored x-major: x is the row, z the column.
    NxHeightFieldDesc desc;
    desc.nbRows = NxU32(m_Width);
    desc.nbColumns = NxU32(m_Height);
    // The descriptor points into the local vector, which has to stay alive until the create call
    // returns.
    desc.samples = samples.data();
    desc.sampleStride = sizeof(NxHeightFieldSample);
    m_HeightField = physics->CreateNxHeightField(desc);
}

// Rebuilds the height field and then the colliders. The old field is released only after they have
// been recreated, since their shapes may still refer to it.
void Heightmap::UpdatePhysics()
{
    if (m_HeightField == nullptr && m_Colliders.empty())
        return;
    NxHeightField* old = m_HeightField;
    // Cleared first because CreateHeightfield does nothing while a height field exists.
    m_HeightField = nullptr;
    CreateHeightfield();
    const std::vector<HeightmapColliderLink*> links = m_Colliders;
    // Uses a copy of the list, as recreating a collider may change its registration.
    for (HeightmapColliderLink* link : links)
        link->owner->Create(nullptr);
    if (old != nullptr)
        if (IPhysics* physics = GetIPhysics())
            physics->ReleaseNxHeightField(*old);
}

// A link belongs to one heightmap at a time: adding it again here changes nothing, and a link held
// elsewhere is moved. Its address is stored, so it must be removed before it is destroyed.
void Heightmap::AddCollider(HeightmapColliderLink& link)
{
    if (link.heightmap == this)
        return;
    RemoveCollider(link);
    link.heightmap = this;
    m_Colliders.push_back(&link);
}

void Heightmap::RemoveCollider(HeightmapColliderLink& link)
{
    if (link.heightmap == nullptr)
        return;
    // Uses the list of the heightmap the link names, which need not be the one this was called on.
    std::vector<HeightmapColliderLink*>& list = link.heightmap->m_Colliders;
    list.erase(std::remove(list.begin(), list.end(), &link), list.end());
    link.heightmap = nullptr;
}
