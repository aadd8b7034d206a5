/*
 * Runs the terrain part of a camera's rendering and answers height queries by position. Terrains
 * join and leave through AddTerrainAndSetActive and RemoveTerrain. CullAllTerrains picks those the
 * mask allows, selects their detail levels, links and balances neighbouring quad trees, then
 * issues the draws. The picked list outlives the pass so that CollectTreeRenderers can follow it
 * for the same camera. The single manager is created and destroyed by free functions, which also
 * install it behind ITerrainManager.
 */
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/TerrainRegistration.h"

#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Core/RuntimeModules.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainInstance.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Runtime/Terrain/TreeRenderer.h"

#include <algorithm>
#include <limits>

namespace
{
// Null before creation and after destruction, so users of GetTerrainManager test the result.
TerrainManager* g_TerrainManager = nullptr;

// A neighbour pointer from a script counts only while it names a live
// instance.
TerrainRenderer* NeighborRenderer(TerrainInstance* neighbor)
{
    if (!TerrainInstance::IsLive(neighbor))
        return nullptr;
    // Also null when the neighbour has no set for this camera, for instance because it is disabled
    // or its layer is masked out.
    return neighbor->FindRendererForCurrentCamera();
}
} // namespace

void RegisterTerrain(PlayerServices&)
{
    // The classes come with the engine's class list; the manager is made by
    // the terrain data's class initialisation.
    SetBuiltinModuleRegistration(BuiltinModule::kTerrain, [] { RegisterRuntimeModule({nullptr, nullptr}); });
}

void CreateTerrainManager()
{
    // A repeated call keeps the existing manager and its terrain lists and only installs it again.
    if (g_TerrainManager == nullptr)
        g_TerrainManager = new TerrainManager();
    SetITerrainManager(g_TerrainManager);
}

void DestroyTerrainManager()
{
    // The interface is cleared before the delete so that nobody can fetch a freed manager through
    // it.
    SetITerrainManager(nullptr);
    delete g_TerrainManager;
    g_TerrainManager = nullptr;
}

TerrainManager* GetTerrainManager()
{
    return g_TerrainManager;
}

NxHeightField* TerrainManager::GetHeightfield(Heightmap& heightmap)
{
    return heightmap.GetHeightfield();
}

uint32_t TerrainManager::GetDefaultPhysicMaterialIndex(Heightmap& heightmap)
{
    return heightmap.GetDefaultPhysicMaterialIndex();
}

Vector3f TerrainManager::GetHeightmapSize(Heightmap& heightmap)
{
    return heightmap.GetSize();
}

bool TerrainManager::GetInterpolatedHeight(Object* object, const Vector3f& terrain, const Vector3f& world,
                                           float& out)
{
    TerrainData* data = ObjectCast<TerrainData>(object);
    if (data == nullptr)
        return false;
    const Vector3f size = GetHeightmapSize(data->GetHeightmap());
    // A terrain of no size covers no position.
    if (!(size.x > 0.0f) || !(size.z > 0.0f))
        return false;
    // For a terrain at x = 100 and 200 wide, world x = 150 gives 0.25 and 301 gives 1.005, which
    // is refused. Both edges count as inside. The negated comparisons also refuse NaN, and out is
    // left untouched on each refusal.
    const float u = (world.x - terrain.x) * (1.0f / size.x);
    if (!(u <= 1.0f))
        return false;
    const float v = (world.z - terrain.z) * (1.0f / size.z);
    if (!(u >= 0.0f) || !(v <= 1.0f) || !(v >= 0.0f))
        return false;
    // Unlike TerrainInstance::SampleHeight, this adds the terrain's own y, giving a world height.
    out = terrain.y + data->GetHeightmap().GetInterpolatedHeight(u, v);
    return true;
}

// The work is split into separate loops because each stage needs the previous one finished on all
// picked terrains: balancing can split patches in a neighbour, and the edge shapes chosen while
// rendering depend on the final result.
void TerrainManager::CullAllTerrains(uint32_t cullingMask)
{
    m_TempCulledTerrains.clear();
    for (TerrainInstance* terrain : m_ActiveTerrains)
    {
        if (!(cullingMask & (1u << terrain->GetLayer())))
            continue;
        m_TempCulledTerrains.push_back(terrain);
        // Outdated sets go before one is requested, so a new set starts from the current position
        // and data. Pending changes of a terrain skipped by the mask simply wait.
        terrain->CheckPosition();
        terrain->ExpireRendererSets();
        terrain->ApplyPendingChanges();
        TerrainRendererSet* set = terrain->GetOrCreateRendererSetForCurrentCamera();
        if (set == nullptr)
            continue;
        if (TerrainData* data = terrain->GetTerrainData())
            data->GetSplatDatabase().RecalculateBasemapIfDirty();
        const int flags = terrain->GetEditorRenderFlags();
        if ((flags & kTerrainRenderHeightmap) && set->camera != nullptr && set->terrain != nullptr)
        {
            // With only the heightmap flag set, SelectLOD squares the largest float to infinity,
            // so patches at any finite distance use the splat materials instead of the basemap.
            const float basemapDistance = flags == kTerrainRenderHeightmap ? std::numeric_limits<float>::max()
                                                                           : terrain->GetBasemapDistance();
            set->terrain->SelectLOD(*set->camera, terrain->GetHeightmapMaximumLOD(),
                                    terrain->GetHeightmapPixelError(), basemapDistance);
        }
    }
    for (TerrainInstance* terrain : m_TempCulledTerrains)
    {
        TerrainRenderer* renderer = terrain->FindRendererForCurrentCamera();
        if (renderer == nullptr || !(terrain->GetEditorRenderFlags() & kTerrainRenderHeightmap))
            continue;
        // Slots 0, 3, 1, 2 turn the stored order into left, top, right, bottom. Links are renewed
        // each pass, since each camera has its own renderers and a flush may have freed the old
        // ones.
        renderer->SetNeighbors(
            NeighborRenderer(terrain->GetNeighbor(0)), NeighborRenderer(terrain->GetNeighbor(3)),
            NeighborRenderer(terrain->GetNeighbor(1)), NeighborRenderer(terrain->GetNeighbor(2)));
    }
    for (TerrainInstance* terrain : m_TempCulledTerrains)
    {
        TerrainRenderer* renderer = terrain->FindRendererForCurrentCamera();
        if (renderer != nullptr && (terrain->GetEditorRenderFlags() & kTerrainRenderHeightmap))
            renderer->EnforceNeighborConstraint();
    }
    for (TerrainInstance* terrain : m_TempCulledTerrains)
    {
        // Asked for again instead of kept from the first loop, because the pointer leads into a
        // vector that can change.
        TerrainRendererSet* set = terrain->GetOrCreateRendererSetForCurrentCamera();
        if (set == nullptr || set->camera == nullptr)
            continue;
        // Directional lights reaching this terrain's layer; only the tree renderer is given them.
        const std::vector<Light*> lights =
            GetLightRegistry().GetLights(kLightDirectional, terrain->GetLayer());
        const int flags = terrain->GetEditorRenderFlags();
        if ((flags & kTerrainRenderHeightmap) && set->terrain != nullptr)
            set->terrain->Render(*set->camera, terrain->GetLayer(), terrain->GetCastShadows(),
                                 terrain->GetMaterialTemplate());
        if ((flags & kTerrainRenderDetails) && terrain->GetDrawTreesAndFoliage() &&
            terrain->GetDetailObjectDistance() > 0.001f && set->details != nullptr)
            set->details->DrawForCamera(*set->camera, terrain->GetLayer(), terrain->GetCollectDetailPatches(),
                                        terrain->GetDetailObjectDistance(),
                                        terrain->GetDetailObjectDensity());
        if ((flags & kTerrainRenderTrees) && terrain->GetDrawTreesAndFoliage() &&
            terrain->GetTreeDistance() > 0.001f && set->trees != nullptr)
            set->trees->RenderForCamera(*set->camera, lights, terrain->GetTreeMaximumFullLODCount(),
                                        terrain->GetLayer(), terrain->GetTreeBillboardDistance(),
                                        terrain->GetTreeDistance(), terrain->GetTreeCrossFadeLength());
    }
}

void TerrainManager::CollectTreeRenderers(std::vector<SceneNode>& nodes)
{
    // The terrains this camera's pass just culled: their choice of mesh trees
    // is this frame's.
    for (TerrainInstance* terrain : m_TempCulledTerrains)
    {
        // The same conditions as for drawing trees in CullAllTerrains, so trees that were switched
        // off there add no nodes here.
        if (!(terrain->GetEditorRenderFlags() & kTerrainRenderTrees) || !terrain->GetDrawTreesAndFoliage() ||
            terrain->GetTreeDistance() <= 0.001f)
            continue;
        TerrainRendererSet* set = terrain->GetOrCreateRendererSetForCurrentCamera();
        if (set != nullptr && set->trees != nullptr)
            set->trees->AppendMeshTreeRenderers(nodes);
    }
}

void TerrainManager::SetLightmapIndexOnAllTerrains(int32_t lightmapIndex)
{
    // Reaches enabled terrains only; one enabled later keeps its own index.
    for (TerrainInstance* terrain : m_ActiveTerrains)
        terrain->SetLightmapIndex(lightmapIndex);
}

void TerrainManager::AddTerrainAndSetActive(TerrainInstance* terrain)
{
    // Adding a terrain twice leaves one entry but still makes it the active one.
    if (std::find(m_ActiveTerrains.begin(), m_ActiveTerrains.end(), terrain) == m_ActiveTerrains.end())
        m_ActiveTerrains.push_back(terrain);
    m_ActiveTerrain = terrain;
}

void TerrainManager::RemoveTerrain(TerrainInstance* terrain)
{
    m_ActiveTerrains.remove(terrain);
    // The picked list outlives its pass, so a terrain destroyed afterwards must leave it too, or
    // CollectTreeRenderers would follow a freed pointer. No other terrain is promoted to active.
    m_TempCulledTerrains.remove(terrain);
    if (m_ActiveTerrain == terrain)
        m_ActiveTerrain = nullptr;
}

void TerrainManager::UnloadTerrainsFromGfxDevice()
{
    // Quad trees and sets stay. No reload step is needed, because the patches get new buffers when
    // they are next prepared.
    for (TerrainInstance* terrain : m_ActiveTerrains)
        for (const TerrainRendererSet& set : terrain->GetRendererSets())
            if (set.terrain != nullptr)
                set.terrain->UnloadFromDevice();
}
