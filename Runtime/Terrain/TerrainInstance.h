#pragma once
// The native side of one managed Terrain component: its settings, its
// terrain data, its four neighbours and, per camera that draws it, a set of
// per-camera renderers (heightmap, trees, details). Main thread only.
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/PPtr.h"

#include <cstdint>
#include <vector>

class Camera;
class TerrainData;
class TerrainRenderer;
class TreeRenderer;
class DetailRenderer;
class Material;
struct TreeInstance;
struct Vector2f;
namespace Velmo
{
class GameObject;
}

enum TerrainRenderFlags
{
    kTerrainRenderHeightmap = 1,
    kTerrainRenderTrees = 2,
    kTerrainRenderDetails = 4,
    kTerrainRenderAll = 7,
};

struct TerrainRendererSet
{
    Camera* camera = nullptr;
    TerrainRenderer* terrain = nullptr;
    TreeRenderer* trees = nullptr;
    DetailRenderer* details = nullptr;
    int32_t lastUsedFrame = 0;
};

class TerrainInstance
{
public:
    explicit TerrainInstance(Velmo::GameObject* gameObject);
    ~TerrainInstance();
    TerrainInstance(const TerrainInstance&) = delete;
    TerrainInstance& operator=(const TerrainInstance&) = delete;

    // Whether the pointer names an instance made here and not yet destroyed
    // (scripts hand instances back as plain addresses).
    static bool IsLive(const TerrainInstance* instance);

    void SetNeighbors(TerrainInstance* left, TerrainInstance* top, TerrainInstance* right,
                      TerrainInstance* bottom);
    TerrainInstance* GetNeighbor(int index) const { return m_Neighbors[index]; }
    Vector3f GetPosition() const;
    void Flush();
    void OnTerrainChanged(int flags);
    void ApplyPendingChanges();
    void OnEnable();
    void OnDisable();
    void ApplyDelayedHeightmapModification();
    float SampleHeight(const Vector3f& worldPosition) const;
    // Adds one tree to the data; the first tree of a terrain replaces every
    // set's tree renderer, later ones are taken in by them.
    void AddTreeInstance(const TreeInstance& tree);
    // Removes trees from the data; every set's tree renderer rebuilds.
    int RemoveTrees(const Vector2f& position, float radius, int prototypeIndex);

    // The set for the camera being rendered, created when missing.
    TerrainRendererSet* GetOrCreateRendererSetForCurrentCamera();
    TerrainRenderer* FindRendererForCurrentCamera();
    // Drops sets whose camera is gone or unused for more than 100 frames.
    void ExpireRendererSets();
    // Flushes when the game object moved since the sets were made.
    void CheckPosition();
    const std::vector<TerrainRendererSet>& GetRendererSets() const { return m_RendererSets; }

    Velmo::GameObject* GetGameObject() const { return m_GameObject; }
    int GetLayer() const;

    TerrainData* GetTerrainData() const;
    void SetTerrainData(TerrainData* data);
    float GetTreeDistance() const { return m_TreeDistance; }
    void SetTreeDistance(float value) { m_TreeDistance = value; }
    float GetTreeBillboardDistance() const { return m_TreeBillboardDistance; }
    void SetTreeBillboardDistance(float value) { m_TreeBillboardDistance = value; }
    float GetTreeCrossFadeLength() const { return m_TreeCrossFadeLength; }
    void SetTreeCrossFadeLength(float value) { m_TreeCrossFadeLength = value; }
    int GetTreeMaximumFullLODCount() const { return m_TreeMaximumFullLODCount; }
    void SetTreeMaximumFullLODCount(int value) { m_TreeMaximumFullLODCount = value; }
    float GetDetailObjectDistance() const { return m_DetailObjectDistance; }
    void SetDetailObjectDistance(float value) { m_DetailObjectDistance = value; }
    float GetDetailObjectDensity() const { return m_DetailObjectDensity; }
    void SetDetailObjectDensity(float value);
    float GetHeightmapPixelError() const { return m_HeightmapPixelError; }
    void SetHeightmapPixelError(float value) { m_HeightmapPixelError = value; }
    int GetHeightmapMaximumLOD() const { return m_HeightmapMaximumLOD; }
    void SetHeightmapMaximumLOD(int value) { m_HeightmapMaximumLOD = value; }
    float GetBasemapDistance() const { return m_BasemapDistance; }
    void SetBasemapDistance(float value) { m_BasemapDistance = value; }
    int GetLightmapIndex() const { return m_LightmapIndex; }
    void SetLightmapIndex(int value);
    int GetLightmapSize() const { return m_LightmapSize; }
    bool GetCastShadows() const { return m_CastShadows; }
    void SetCastShadows(bool value) { m_CastShadows = value; }
    bool GetDrawTreesAndFoliage() const { return m_DrawTreesAndFoliage; }
    void SetDrawTreesAndFoliage(bool value) { m_DrawTreesAndFoliage = value; }
    bool GetCollectDetailPatches() const { return m_CollectDetailPatches; }
    void SetCollectDetailPatches(bool value) { m_CollectDetailPatches = value; }
    Material* GetMaterialTemplate() const;
    void SetMaterialTemplate(Material* material);
    int GetEditorRenderFlags() const { return m_EditorRenderFlags; }
    void SetEditorRenderFlags(int flags) { m_EditorRenderFlags = flags; }
    int GetPendingChanges() const { return m_PendingChanges; }

private:
    void DestroySet(TerrainRendererSet& set);
    void DropStaleSets();

    InstanceID m_TerrainData = 0;
    Vector3f m_LastPosition = Vector3f(0, 0, 0);
    Velmo::GameObject* m_GameObject;
    float m_HeightmapPixelError = 5.0f;
    int m_HeightmapMaximumLOD = 0;
    float m_BasemapDistance = 1000.0f;
    int m_LightmapIndex = -1;
    int m_LightmapSize = 1024;
    float m_TreeDistance = 5000.0f;
    float m_TreeBillboardDistance = 50.0f;
    float m_TreeCrossFadeLength = 5.0f;
    int m_TreeMaximumFullLODCount = 50;
    float m_DetailObjectDistance = 80.0f;
    float m_DetailObjectDensity = 1.0f;
    bool m_CastShadows = true;
    bool m_DrawTreesAndFoliage = true;
    bool m_CollectDetailPatches = true;
    InstanceID m_MaterialTemplate = 0;
    // Left, right, bottom, top.
    TerrainInstance* m_Neighbors[4] = {};
    int m_EditorRenderFlags = kTerrainRenderAll;
    int m_PendingChanges = 0;
    std::vector<TerrainRendererSet> m_RendererSets;
};
