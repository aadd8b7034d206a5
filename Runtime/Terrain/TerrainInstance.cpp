/*
 * Keeps one terrain's settings and the renderer sets through which cameras draw it. Sets are made
 * on demand, owned by m_RendererSets through raw pointers, and thrown away together by Flush once
 * the data or position they were built from no longer fits. Data edits arrive as flags in
 * OnTerrainChanged and mostly wait in m_PendingChanges until ApplyPendingChanges hands them to the
 * sets. TerrainManager's camera pass calls CheckPosition, ExpireRendererSets and
 * ApplyPendingChanges before it asks for a set. A registry of live addresses lets pointers held
 * elsewhere be tested before use.
 */
#include "Runtime/Terrain/TerrainInstance.h"

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Runtime/Terrain/TreeRenderer.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace
{
std::unordered_set<const TerrainInstance*>& LiveInstances()
{
    // Built on first use, so the registry exists before the first constructor inserts into it,
    // whatever the order of static initialisation.
    static std::unordered_set<const TerrainInstance*> live;
    return live;
}

int32_t CurrentFrame()
{
    TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetFrameCount() : 0;
}
} // namespace

TerrainInstance::TerrainInstance(Velmo::GameObject* gameObject) : m_GameObject(gameObject)
{
    LiveInstances().insert(this);
}

TerrainInstance::~TerrainInstance()
{
    Flush();
    if (TerrainManager* manager = GetTerrainManager())
        manager->RemoveTerrain(this);
    // Other instances may still hold this address in m_Neighbors; erasing it here is what makes
    // IsLive turn it down.
    LiveInstances().erase(this);
}

bool TerrainInstance::IsLive(const TerrainInstance* instance)
{
    // Only the address is compared and nothing is read through it, so a dangling pointer may be
    // asked about.
    return instance != nullptr && LiveInstances().count(instance) != 0;
}

void TerrainInstance::SetNeighbors(TerrainInstance* left, TerrainInstance* top, TerrainInstance* right,
                                   TerrainInstance* bottom)
{
    // Slots are left, right, bottom, top, not the argument order: GetNeighbor(3) gives top. The
    // pointers are not owned.
    m_Neighbors[0] = left;
    m_Neighbors[1] = right;
    m_Neighbors[2] = bottom;
    m_Neighbors[3] = top;
}

Vector3f TerrainInstance::GetPosition() const
{
    if (m_GameObject != nullptr)
        if (Transform* transform = m_GameObject->GetTransform())
            return transform->GetPosition();
    return Vector3f(0, 0, 0);
}

int TerrainInstance::GetLayer() const
{
    return m_GameObject != nullptr ? int(m_GameObject->GetLayer()) : 0;
}

TerrainData* TerrainInstance::GetTerrainData() const
{
    return PPtr<TerrainData>::FromInstanceID(m_TerrainData).Dereference();
}

void TerrainInstance::SetTerrainData(TerrainData* data)
{
    // Only the ID changes. Sets built for the old data stay until DropStaleSets or the next
    // request for a set finds the mismatch.
    m_TerrainData = data != nullptr ? data->GetInstanceID() : 0;
}

Material* TerrainInstance::GetMaterialTemplate() const
{
    return PPtr<Material>::FromInstanceID(m_MaterialTemplate).Dereference();
}

void TerrainInstance::SetMaterialTemplate(Material* material)
{
    m_MaterialTemplate = material != nullptr ? material->GetInstanceID() : 0;
}

// The clamped value is what gets compared: 2.5 is stored as 1, and setting 2.5 again keeps the
// patches.
void TerrainInstance::SetDetailObjectDensity(float value)
{
    // NaN becomes 0.
    value = value > 0.0f ? std::min(value, 1.0f) : 0.0f;
    // The density is baked into the patch meshes.
    if (value != m_DetailObjectDensity)
        for (TerrainRendererSet& set : m_RendererSets)
            if (set.details != nullptr)
                set.details->DropAllPatches();
    m_DetailObjectDensity = value;
}

void TerrainInstance::SetLightmapIndex(int value)
{
    // Renderers take the index when constructed, so existing ones must be told; later ones read
    // the member.
    m_LightmapIndex = value;
    for (TerrainRendererSet& set : m_RendererSets)
    {
        if (set.terrain != nullptr)
            set.terrain->SetLightmapIndex(value);
        if (set.trees != nullptr)
            set.trees->SetLightmapIndex(value);
        if (set.details != nullptr)
            set.details->SetLightmapIndex(value);
    }
}

void TerrainInstance::DestroySet(TerrainRendererSet& set)
{
    // TerrainRendererSet has no destructor, so this is where its renderers are freed. Nulling the
    // pointers lets a set pass through here twice.
    delete set.trees;
    set.trees = nullptr;
    delete set.terrain;
    set.terrain = nullptr;
    delete set.details;
    set.details = nullptr;
}

void TerrainInstance::Flush()
{
    for (TerrainRendererSet& set : m_RendererSets)
        DestroySet(set);
    m_RendererSets.clear();
    m_RendererSets.shrink_to_fit();
}

void TerrainInstance::OnTerrainChanged(int flags)
{
    // Handled at once, and before the flush test, while the detail renderers still exist.
    if (flags & kTerrainRemoveDirtyDetailsImmediately)
        for (TerrainRendererSet& set : m_RendererSets)
            if (set.details != nullptr)
                set.details->DropRebuiltPatches();
    if (flags & kTerrainFlushEverythingImmediately)
    {
        // Nothing is recorded after a flush: the next sets are built from the data as it then
        // stands.
        Flush();
        return;
    }
    m_PendingChanges |= flags;
}

void TerrainInstance::DropStaleSets()
{
    // A tree renderer reads its database directly: sets made for data that
    // died or was replaced must go before anything asks them to change.
    for (const TerrainRendererSet& set : m_RendererSets)
        if (set.terrain == nullptr || set.terrain->GetTerrainDataID() != m_TerrainData ||
            set.terrain->GetTerrainData() == nullptr)
        {
            // One stale set condemns them all, since they share one terrain data. Flush empties
            // the vector being walked, so the loop must end here.
            Flush();
            return;
        }
}

void TerrainInstance::ApplyPendingChanges()
{
    // If this flushes, the loops below find no sets and the flags are simply cleared, as new sets
    // read current data anyway.
    DropStaleSets();
    // New errors are enough here: TerrainRenderer refills the vertices of a drawn patch on each
    // render while its error is infinite.
    if (m_PendingChanges & kTerrainDelayedHeightmapUpdate)
        for (TerrainRendererSet& set : m_RendererSets)
            if (set.terrain != nullptr)
                set.terrain->RefreshErrors();
    if (m_PendingChanges & (kTerrainHeightmapChanged | kTerrainTreeInstancesChanged))
        for (TerrainRendererSet& set : m_RendererSets)
            if (set.trees != nullptr)
                set.trees->Rebuild(500);
    if (m_PendingChanges & kTerrainHeightmapChanged)
        for (TerrainRendererSet& set : m_RendererSets)
            if (set.details != nullptr)
                set.details->DropAllPatches();
    if (m_PendingChanges & kTerrainHeightmapChanged)
        for (TerrainRendererSet& set : m_RendererSets)
            if (set.terrain != nullptr)
                set.terrain->Rebuild();
    m_PendingChanges = 0;
}

void TerrainInstance::OnEnable()
{
    if (TerrainData* data = GetTerrainData())
        data->AddUser(m_GameObject);
    if (TerrainManager* manager = GetTerrainManager())
        manager->AddTerrainAndSetActive(this);
}

void TerrainInstance::OnDisable()
{
    // Leaving the manager first keeps later camera passes away from this terrain. The instance
    // stays live, but without sets its neighbours find no renderer in it.
    if (TerrainManager* manager = GetTerrainManager())
        manager->RemoveTerrain(this);
    if (TerrainData* data = GetTerrainData())
        data->RemoveUser(m_GameObject);
    Flush();
}

void TerrainInstance::ApplyDelayedHeightmapModification()
{
    TerrainData* data = GetTerrainData();
    if (data == nullptr)
        return;
    std::vector<int> recomputed;
    data->GetHeightmap().RecomputeInvalidPatches(recomputed);
    // No recomputed patch means that no height edit was waiting, so trees and renderers are left
    // alone.
    if (recomputed.empty())
        return;
    data->GetTreeDatabase().UpdateInstanceHeights();
    for (TerrainRendererSet& set : m_RendererSets)
        if (set.terrain != nullptr)
        {
            // Patches now have final errors and boxes; the quad trees hold copies of both and must
            // read them again.
            set.terrain->RefreshErrors();
            set.terrain->RefreshBounds();
            if (set.details != nullptr)
                set.details->DropAllPatches();
        }
}

float TerrainInstance::SampleHeight(const Vector3f& worldPosition) const
{
    TerrainData* data = GetTerrainData();
    if (data == nullptr)
        return 0.0f;
    const Heightmap& heightmap = data->GetHeightmap();
    const Vector3f size = heightmap.GetSize();
    // A terrain of no size answers no height.
    if (!(size.x > 0.0f) || !(size.z > 0.0f))
        return 0.0f;
    // The result is relative to the terrain, without its y position, and positions outside are not
    // rejected here. For a terrain at x = 100 and 200 wide, world x = 150 is looked up at 0.25.
    const Vector3f position = GetPosition();
    return heightmap.GetInterpolatedHeight((worldPosition.x - position.x) / size.x,
                                           (worldPosition.z - position.z) / size.z);
}

void TerrainInstance::AddTreeInstance(const TreeInstance& tree)
{
    TerrainData* data = GetTerrainData();
    if (data == nullptr)
        return;
    DropStaleSets();
    TreeDatabase& trees = data->GetTreeDatabase();
    // Must be read before AddInstance, after which the list is no longer empty.
    const bool hadTrees = !trees.GetInstances().empty();
    if (!trees.AddInstance(tree))
        return;
    for (TerrainRendererSet& set : m_RendererSets)
    {
        if (hadTrees && set.trees != nullptr)
            set.trees->AddTree();
        else
        {
            delete set.trees;
            set.trees = new TreeRenderer(trees, GetPosition(), m_LightmapIndex);
        }
    }
}

int TerrainInstance::RemoveTrees(const Vector2f& position, float radius, int prototypeIndex)
{
    TerrainData* data = GetTerrainData();
    if (data == nullptr)
        return 0;
    DropStaleSets();
    const int removed = data->GetTreeDatabase().RemoveInstances(position, radius, prototypeIndex);
    // The renderers are rebuilt only if the database really lost trees; a miss costs nothing.
    if (removed > 0)
        for (TerrainRendererSet& set : m_RendererSets)
            if (set.trees != nullptr)
                set.trees->Rebuild(500);
    return removed;
}

void TerrainInstance::CheckPosition()
{
    const Vector3f position = GetPosition();
    // Renderers copy the position when constructed and build world bounds from it, so any
    // movement, however small, means new sets.
    if (position.x != m_LastPosition.x || position.y != m_LastPosition.y || position.z != m_LastPosition.z)
    {
        m_LastPosition = position;
        Flush();
    }
}

void TerrainInstance::ExpireRendererSets()
{
    const int32_t frame = CurrentFrame();
    // Survivors slide down over dropped entries. With sets A, B, C and B expired, C moves to slot
    // 1 and the vector shrinks to two; the leftover copy of C is cut off without freeing its
    // renderers.
    size_t kept = 0;
    for (size_t i = 0; i < m_RendererSets.size(); ++i)
    {
        TerrainRendererSet& set = m_RendererSets[i];
        // A set last used exactly 100 frames ago is kept; at 101 it goes.
        if (set.camera == nullptr || frame - set.lastUsedFrame > 100)
        {
            DestroySet(set);
            continue;
        }
        m_RendererSets[kept++] = set;
    }
    m_RendererSets.resize(kept);
}

TerrainRendererSet* TerrainInstance::GetOrCreateRendererSetForCurrentCamera()
{
    Camera* camera = GetCameraRegistry().GetCurrentCamera();
    // The layer picks one bit of the camera's mask: layer 8 tests bit value 256.
    if (camera == nullptr || !(camera->GetCullingMask() & (1u << GetLayer())))
        return nullptr;
    for (TerrainRendererSet& set : m_RendererSets)
        if (set.camera == camera)
        {
            if (set.terrain != nullptr && set.terrain->GetTerrainData() != nullptr &&
                set.terrain->GetTerrainDataID() == m_TerrainData)
            {
                set.lastUsedFrame = CurrentFrame();
                return &set;
            }
            // The stale set's siblings go too, and other cameras get new sets when they next ask.
            // The loop must stop because its vector is now empty.
            Flush();
            break;
        }
    if (GetTerrainData() == nullptr)
        return nullptr;
    TerrainRendererSet set;
    set.camera = camera;
    set.terrain = new TerrainRenderer(m_TerrainData, GetPosition(), m_LightmapIndex);
    set.trees = new TreeRenderer(GetTerrainData()->GetTreeDatabase(), GetPosition(), m_LightmapIndex);
    set.details = new DetailRenderer(m_TerrainData, m_LightmapIndex, GetPosition());
    set.lastUsedFrame = CurrentFrame();
    m_RendererSets.push_back(set);
    // Points into the vector, so it holds only until a set is added, expired or flushed.
    return &m_RendererSets.back();
}

TerrainRenderer* TerrainInstance::FindRendererForCurrentCamera()
{
    Camera* camera = GetCameraRegistry().GetCurrentCamera();
    if (camera == nullptr || !(camera->GetCullingMask() & (1u << GetLayer())))
        return nullptr;
    // Unlike GetOrCreateRendererSetForCurrentCamera, this neither creates a set nor marks one as
    // used.
    for (TerrainRendererSet& set : m_RendererSets)
        if (set.camera == camera)
            return set.terrain;
    return nullptr;
}
