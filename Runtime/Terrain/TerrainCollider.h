#pragma once
// TerrainCollider (class 154): a terrain's collision. One height-field shape
// from the heightmap of its TerrainData (placed at the Transform's position,
// unrotated and unscaled), and, while the world runs and when asked for, one
// static capsule actor per tree instance whose prototype's prefab carries a
// CapsuleCollider. The capsules stand along world Y where the trees stand
// when the collider is built and stay there until it is rebuilt. The
// heightmap rebuilds every collider linked to it when its samples change.
#include "Runtime/Physics/Collider.h"
#include "Runtime/Terrain/Heightmap.h"

#include <vector>

class TerrainData;

class TerrainCollider : public Collider
{
    VELMO_DECLARE_OBJECT(TerrainCollider, 154, Collider)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    TerrainCollider(MemoryLabel label, ObjectCreationMode mode);
    ~TerrainCollider() override;
    static void InitializeClass();

    bool SupportsMaterial() const override { return false; }
    void Create(Rigidbody* ignoreRigidbody) override;
    void ScaleChanged() override {}
    void Cleanup() override;
    void TransformChanged(int changeMask) override;
    void FetchPoseFromTransform() override;

    // A new TerrainData is stored; the collider is rebuilt on it only while
    // its game object is active and it is enabled.
    void SetTerrainData(PPtr<TerrainData> data);
    PPtr<TerrainData> GetTerrainData() const { return m_TerrainData; }
    // Stored only: used by the next build.
    void SetCreateTreeColliders(bool create) { m_CreateTreeColliders = create; }
    bool GetCreateTreeColliders() const { return m_CreateTreeColliders; }
    void CreateTreeColliders();
    const std::vector<NxShape*>& GetTreeShapes() const { return m_TreeShapes; }
    const Vector3f& GetInverseTerrainSize() const { return m_InverseTerrainSize; }
    // "OnTerrainChanged": the TerrainData going away releases everything.
    void OnTerrainChanged(int flags);

private:
    void ReleaseTrees();

    PPtr<TerrainData> m_TerrainData;
    bool m_CreateTreeColliders;
    HeightmapColliderLink m_HeightmapLink;
    std::vector<NxShape*> m_TreeShapes;
    Vector3f m_InverseTerrainSize;
};
