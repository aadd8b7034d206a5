#pragma once
// The terrain module's manager: the enabled terrains, the active one, the
// per-camera terrain pass and the height questions of other subsystems
// (through ITerrainManager). Main thread only.
#include "Runtime/Core/ITerrainManager.h"

class TerrainManager : public ITerrainManager
{
public:
    NxHeightField* GetHeightfield(Heightmap& heightmap) override;
    uint32_t GetDefaultPhysicMaterialIndex(Heightmap& heightmap) override;
    Vector3f GetHeightmapSize(Heightmap& heightmap) override;
    bool GetInterpolatedHeight(Object* terrainData, const Vector3f& terrainPosition,
                               const Vector3f& worldPosition, float& out) override;
    void CullAllTerrains(uint32_t cullingMask) override;
    void CollectTreeRenderers(std::vector<SceneNode>& nodes) override;
    void SetLightmapIndexOnAllTerrains(int32_t lightmapIndex) override;
    void AddTerrainAndSetActive(TerrainInstance* terrain) override;
    void RemoveTerrain(TerrainInstance* terrain) override;
    TerrainInstance* GetActiveTerrain() override { return m_ActiveTerrain; }
    const std::list<TerrainInstance*>& GetActiveTerrains() override { return m_ActiveTerrains; }
    void UnloadTerrainsFromGfxDevice() override;
    void ReloadTerrainsToGfxDevice() override {}

private:
    std::list<TerrainInstance*> m_TempCulledTerrains;
    std::list<TerrainInstance*> m_ActiveTerrains;
    TerrainInstance* m_ActiveTerrain = nullptr;
};

// Made and installed by the TerrainData class's initialisation, destroyed
// by its clean-up.
void CreateTerrainManager();
void DestroyTerrainManager();
TerrainManager* GetTerrainManager();
