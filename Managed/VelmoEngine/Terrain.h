#pragma once
// VelmoEngine.Terrain: the script component of a terrain. Its serialized
// fields are the terrain's settings; it owns a native terrain instance
// (its address in m_TerrainInstance), made on first use and pushed every
// setting, registered with the terrain manager while enabled and freed on
// destroy. Properties keep the two copies equal, the managed value winning.
// VelmoEngine.TerrainData is the asset's wrapper; TreeInstance one tree.
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Vectors.h"

namespace VelmoEngine
{
struct GameObject;
struct Material;

enum class TerrainChangedFlags : int32_t
{
    NoChange = 0,
    Heightmap = 1,
    TreeInstances = 2,
    DelayedHeightmapUpdate = 4,
    FlushEverythingImmediately = 8,
    RemoveDirtyDetailsImmediately = 16,
    WillBeDestroyed = 256,
};

enum class TerrainRenderFlags : int32_t
{
    heightmap = 1,
    trees = 2,
    details = 4,
    all = 7,
};

struct TreeInstance
{
    NABRIX_CLASS_BODY(TreeInstance);
    Vector3 position;
    float widthScale;
    float heightScale;
    Color32 color;
    Color32 lightmapColor;
    int32_t index;
    float temporaryDistance;
};

struct TerrainData : Object
{
    NABRIX_CLASS_BODY(TerrainData);
    void Ctor() {}
    bool HasUser(GameObject* user);
};

struct Terrain : ScriptBehaviour
{
    NABRIX_CLASS_BODY(Terrain);

    nabrix::Ref<TerrainData> m_TerrainData;
    float m_TreeDistance;
    float m_TreeBillboardDistance;
    float m_TreeCrossFadeLength;
    int32_t m_TreeMaximumFullLODCount;
    float m_DetailObjectDistance;
    float m_DetailObjectDensity;
    float m_HeightmapPixelError;
    float m_SplatMapDistance;
    int32_t m_HeightmapMaximumLOD;
    bool m_CastShadows;
    int32_t m_LightmapIndex;
    int32_t m_LightmapSize;
    bool m_DrawTreesAndFoliage;
    bool m_CollectDetailPatches;
    nabrix::Ref<Material> m_MaterialTemplate;
    void* m_TerrainInstance;

    void Ctor();

    void* get_InstanceObject();
    void set_InstanceObject(void* value) { m_TerrainInstance = value; }

    nabrix::Ref<TerrainData> get_terrainData();
    void set_terrainData(TerrainData* value);
    float get_treeDistance();
    void set_treeDistance(float value);
    float get_treeBillboardDistance();
    void set_treeBillboardDistance(float value);
    float get_treeCrossFadeLength();
    void set_treeCrossFadeLength(float value);
    int32_t get_treeMaximumFullLODCount();
    void set_treeMaximumFullLODCount(int32_t value);
    float get_detailObjectDistance();
    void set_detailObjectDistance(float value);
    float get_detailObjectDensity();
    void set_detailObjectDensity(float value);
    float get_heightmapPixelError();
    void set_heightmapPixelError(float value);
    int32_t get_heightmapMaximumLOD();
    void set_heightmapMaximumLOD(int32_t value);
    float get_basemapDistance();
    void set_basemapDistance(float value);
    float get_splatmapDistance() { return get_basemapDistance(); }
    void set_splatmapDistance(float value) { set_basemapDistance(value); }
    int32_t get_lightmapIndex();
    void set_lightmapIndex(int32_t value);
    int32_t get_lightmapSize();
    void set_lightmapSize(int32_t value);
    bool get_castShadows();
    void set_castShadows(bool value);
    nabrix::Ref<Material> get_materialTemplate();
    void set_materialTemplate(Material* value);
    bool get_drawTreesAndFoliage();
    void set_drawTreesAndFoliage(bool value);
    bool get_collectDetailPatches();
    void set_collectDetailPatches(bool value);
    TerrainRenderFlags get_editorRenderFlags();
    void set_editorRenderFlags(TerrainRenderFlags value);

    void SetLightmapIndex(int32_t value) { set_lightmapIndex(value); }
    void ShiftLightmapIndex(int32_t offset) { set_lightmapIndex(get_lightmapIndex() + offset); }
    float SampleHeight(Vector3 worldPosition);
    void ApplyDelayedHeightmapModification();
    void AddTreeInstance(TreeInstance instance);
    void RemoveTrees(Vector2 position, float radius, int32_t prototypeIndex);
    void SetNeighbors(Terrain* left, Terrain* top, Terrain* right, Terrain* bottom);
    Vector3 GetPosition();
    void Flush();
    void OnTerrainChanged(TerrainChangedFlags flags);
    void OnEnable();
    void OnDisable();
    void OnDestroy();

    static nabrix::Ref<Terrain> get_activeTerrain();
    static nabrix::Ref<nabrix::ArrayOf<Terrain*>> get_activeTerrains();
    // A new static game object "Terrain" with a Terrain and a TerrainCollider
    // over the data, its terrain enabled (so the active one).
    static nabrix::Ref<GameObject> CreateTerrainGameObject(TerrainData* assignTerrain);
    // Every active terrain that is no longer a user of its data is enabled
    // again; one whose data is gone is disabled.
    static void ReconnectTerrainData();

    // Internal calls.
    void MakeSureObjectIsAlive();
    void* Construct();
    static void Cleanup(void* terrainInstance);
};
} // namespace VelmoEngine

NABRIX_DECLARE_ENUM(VelmoEngine::TerrainChangedFlags);
NABRIX_DECLARE_ENUM(VelmoEngine::TerrainRenderFlags);
