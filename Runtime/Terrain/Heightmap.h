#pragma once
// The height part of a terrain data asset: W x H signed 16-bit samples
// stored x-major (sample (x, z) is element x * H + z), a raw sample s
// standing for scale.y * s / 32766, covered by square patches of 17 x 17
// samples at level 0 and levels up to m_Levels above it; per patch its
// geometric error and its height range, used by the level-of-detail
// selection.
#include "Runtime/Math/Intersection.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Terrain/TerrainStoredTypes.h"

#include <cstdint>
#include <string>
#include <vector>

class TerrainData;
class TerrainRenderer;
class NxHeightField;
class PhysicMaterial;
class Collider;
class Heightmap;

// A collider built from a heightmap's height field, linked into the
// heightmap's list so that it is rebuilt whenever the height field is.
struct HeightmapColliderLink
{
    Heightmap* heightmap = nullptr;
    Collider* owner = nullptr;
};

class Heightmap
{
public:
    enum
    {
        kPatchSize = 17,
        kMaxLevels = 8,
    };

    explicit Heightmap(TerrainData* owner) : m_Owner(owner) {}
    ~Heightmap();
    Heightmap(const Heightmap&) = delete;
    Heightmap& operator=(const Heightmap&) = delete;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // Whether the stored counts agree: levels 0..8, width = height =
    // 16 * 2^levels + 1, a sample per grid point, an error and two heights
    // per patch, a finite positive scale; otherwise the reason.
    bool CheckCounts(std::string& reason) const;
    // No samples, no patches, no size.
    void MakeEmpty();
    bool IsEmpty() const { return m_Heights.empty(); }

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetLevels() const { return m_Levels; }
    const Vector3f& GetScale() const { return m_Scale; }
    void SetScale(const Vector3f& scale) { m_Scale = scale; }
    // (scale.x * (W - 1), scale.y, scale.z * (H - 1)); zero when empty.
    Vector3f GetSize() const;

    // The raw sample at the clamped position, times scale.y / 32766; 0 when
    // the heightmap is empty.
    float GetHeight(int x, int z) const;
    float GetInterpolatedHeight(float u, float v) const;
    Vector3f GetInterpolatedNormal(float u, float v) const;
    Vector3f CalculateNormalSobel(int x, int z) const;
    // The same, reading samples past the border from the renderer's
    // neighbouring terrains.
    Vector3f CalculateNormalSobelRespectingNeighbors(int x, int z, const TerrainRenderer* renderer) const;

    int GetPatchCountAllLevels() const;
    int GetPatchIndex(int x, int z, int level) const;
    float GetPatchError(int x, int z, int level) const;
    AABB GetPatchBounds(int x, int z, int level) const;
    float ComputePatchError(int x, int z, int level) const;
    void ComputePatchMinMax(int x, int z, int level);
    // Recomputes every patch whose stored error is +infinity; their indices.
    void RecomputeInvalidPatches(std::vector<int>& recomputed);
    // Recomputes every error and range (the content build uses it).
    void RecomputeAllPatches();

    // Replaces the samples (the content build and tests): width = height =
    // 16 * 2^levels + 1; errors and ranges computed.
    void SetSamples(int levels, const std::vector<int16_t>& samples, const Vector3f& scale);

    // Physics height field: made through IPhysics on first use, from the
    // samples, the default physic material's index in every sample and one
    // diagonal for every cell.
    NxHeightField* GetHeightfield();
    void CreateHeightfield();
    // After the samples changed: a height field in use is made anew and
    // every linked collider rebuilt on it.
    void UpdatePhysics();
    // A link joins one heightmap's list at a time (leaving any other).
    void AddCollider(HeightmapColliderLink& link);
    static void RemoveCollider(HeightmapColliderLink& link);
    size_t GetColliderCount() const { return m_Colliders.size(); }
    uint32_t GetDefaultPhysicMaterialIndex() const;

    std::vector<int16_t>& GetHeights() { return m_Heights; }
    std::vector<float>& GetPrecomputedError() { return m_PrecomputedError; }
    std::vector<float>& GetMinMaxPatchHeights() { return m_MinMaxPatchHeights; }
    const std::vector<int16_t>& GetHeights() const { return m_Heights; }
    const std::vector<float>& GetPrecomputedError() const { return m_PrecomputedError; }
    TerrainData* GetOwner() const { return m_Owner; }

private:
    int16_t RawSample(int x, int z) const;
    float BorderedHeight(int x, int z, const TerrainRenderer* renderer) const;

    TerrainData* m_Owner;
    std::vector<int16_t> m_Heights;
    std::vector<float> m_PrecomputedError;
    std::vector<float> m_MinMaxPatchHeights;
    PPtr<PhysicMaterial> m_DefaultPhysicMaterial;
    int m_Width = 0;
    int m_Height = 0;
    int m_Levels = 0;
    TerrainVector3 m_Scale{1, 1, 1};
    NxHeightField* m_HeightField = nullptr;
    std::vector<HeightmapColliderLink*> m_Colliders;
};
