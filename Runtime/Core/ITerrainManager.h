#pragma once
// ITerrainManager: how the camera's culling, the navigation height query and
// the terrain collider reach the terrain module without knowing its
// classes. The terrain module installs its manager while its classes are
// initialised (SetITerrainManager, Runtime/Core/ModuleInterfaces.h) and
// clears it at clean-up; callers check GetITerrainManager for null.
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <list>
#include <vector>

class Object;
class Heightmap;
class TerrainInstance;
class NxHeightField;
struct SceneNode;

class ITerrainManager
{
public:
    virtual ~ITerrainManager() = default;

    // The heightmap's physics height field, made through IPhysics on first
    // use (null without a physics module or while it makes none).
    virtual NxHeightField* GetHeightfield(Heightmap& heightmap) = 0;
    virtual uint32_t GetDefaultPhysicMaterialIndex(Heightmap& heightmap) = 0;
    // (scale.x * (width - 1), scale.y, scale.z * (height - 1)).
    virtual Vector3f GetHeightmapSize(Heightmap& heightmap) = 0;
    // The world height of the terrain data at a world position over the
    // terrain placed at terrainPosition; false outside it, for an object that
    // is not terrain data and for a terrain of no size.
    virtual bool GetInterpolatedHeight(Object* terrainData, const Vector3f& terrainPosition,
                                       const Vector3f& worldPosition, float& out) = 0;
    // The per-camera terrain pass, run by the camera's culling before the
    // scene's own (the patch renderers join the current camera's list).
    virtual void CullAllTerrains(uint32_t cullingMask) = 0;
    // Right after it, for the same camera: the scene nodes of the mesh trees
    // the terrains chose, for the scene's culling to cull, light and shadow
    // like any renderer.
    virtual void CollectTreeRenderers(std::vector<SceneNode>& nodes) = 0;
    virtual void SetLightmapIndexOnAllTerrains(int32_t lightmapIndex) = 0;
    virtual void AddTerrainAndSetActive(TerrainInstance* terrain) = 0;
    virtual void RemoveTerrain(TerrainInstance* terrain) = 0;
    virtual TerrainInstance* GetActiveTerrain() = 0;
    virtual const std::list<TerrainInstance*>& GetActiveTerrains() = 0;
    virtual void UnloadTerrainsFromGfxDevice() = 0;
    virtual void ReloadTerrainsToGfxDevice() = 0;
};
