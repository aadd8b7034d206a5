#include "Runtime/Terrain/TerrainData.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

template <class TransferFunction> void SplatPrototype::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(texture, "texture");
    transfer.Transfer(normalMap, "normalMap");
    transfer.Transfer(tileSize, "tileSize", kTerrainValueMetaFlag);
    transfer.Transfer(tileOffset, "tileOffset", kTerrainValueMetaFlag);
}

template <class TransferFunction> void DetailPatch::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(bounds, "bounds");
    transfer.Transfer(layerIndices, "layerIndices");
    transfer.Align();
    transfer.Transfer(numberOfObjects, "numberOfObjects");
    transfer.Align();
}

template <class TransferFunction> void DetailPrototype::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(prototype, "prototype");
    transfer.Transfer(prototypeTexture, "prototypeTexture");
    transfer.Transfer(minWidth, "minWidth");
    transfer.Transfer(maxWidth, "maxWidth");
    transfer.Transfer(minHeight, "minHeight");
    transfer.Transfer(maxHeight, "maxHeight");
    transfer.Transfer(noiseSpread, "noiseSpread");
    transfer.Transfer(bendFactor, "bendFactor");
    transfer.Transfer(healthyColor, "healthyColor", kTerrainValueMetaFlag);
    transfer.Transfer(dryColor, "dryColor", kTerrainValueMetaFlag);
    transfer.Transfer(lightmapFactor, "lightmapFactor");
    transfer.Transfer(renderMode, "renderMode");
    transfer.Transfer(usePrototypeMesh, "usePrototypeMesh");
}

template <class TransferFunction> void TreeInstance::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(position, "position", kTerrainValueMetaFlag);
    transfer.Transfer(widthScale, "widthScale");
    transfer.Transfer(heightScale, "heightScale");
    transfer.Transfer(color, "color");
    transfer.Transfer(lightmapColor, "lightmapColor");
    transfer.Transfer(index, "index");
}

template <class TransferFunction> void TreePrototype::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(prefab, "prefab");
    transfer.Transfer(bendFactor, "bendFactor");
}

template <class TransferFunction> void SplatDatabase::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Splats, "m_Splats");
    transfer.Transfer(m_AlphaTextures, "m_AlphaTextures");
    transfer.Transfer(m_AlphamapResolution, "m_AlphamapResolution");
    transfer.Transfer(m_BaseMapResolution, "m_BaseMapResolution");
}

template <class TransferFunction>
void DetailDatabase::Transfer(TransferFunction& transfer, TreeDatabase& trees)
{
    transfer.Transfer(m_Patches, "m_Patches");
    transfer.Transfer(m_DetailPrototypes, "m_DetailPrototypes");
    transfer.Transfer(m_PatchCount, "m_PatchCount");
    transfer.Transfer(m_PatchSamples, "m_PatchSamples");
    transfer.Transfer(m_RandomRotations, "m_RandomRotations");
    transfer.Transfer(m_WavingGrassTint, "WavingGrassTint", kTerrainValueMetaFlag);
    transfer.Transfer(m_WavingGrassStrength, "m_WavingGrassStrength");
    transfer.Transfer(m_WavingGrassAmount, "m_WavingGrassAmount");
    transfer.Transfer(m_WavingGrassSpeed, "m_WavingGrassSpeed");
    transfer.Transfer(trees.GetInstances(), "m_TreeInstances");
    transfer.Transfer(trees.GetPrototypes(), "m_TreePrototypes");
    transfer.Transfer(m_PreloadTextureAtlasData, "m_PreloadTextureAtlasData");
}

template <class TransferFunction> void Heightmap::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Heights, "m_Heights");
    transfer.Align();
    transfer.Transfer(m_PrecomputedError, "m_PrecomputedError");
    transfer.Transfer(m_MinMaxPatchHeights, "m_MinMaxPatchHeights");
    transfer.Transfer(m_DefaultPhysicMaterial, "m_DefaultPhysicMaterial");
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_Levels, "m_Levels");
    transfer.Transfer(m_Scale, "m_Scale", kTerrainValueMetaFlag);
}

namespace
{
// The three stored records under their type names; the detail record also
// carries the tree database's two lists.
struct SplatRecord
{
    SplatDatabase* database;
    static const char* GetTypeString() { return "SplatDatabase"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        database->Transfer(transfer);
    }
};
struct DetailRecord
{
    DetailDatabase* database;
    TreeDatabase* trees;
    static const char* GetTypeString() { return "DetailDatabase"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        database->Transfer(transfer, *trees);
    }
};
struct HeightmapRecord
{
    Heightmap* heightmap;
    static const char* GetTypeString() { return "Heightmap"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        heightmap->Transfer(transfer);
    }
};
} // namespace

template <class TransferFunction> void TerrainData::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    SplatRecord splats{&m_SplatDatabase};
    transfer.Transfer(splats, "m_SplatDatabase", kHiddenField);
    DetailRecord details{&m_DetailDatabase, &m_TreeDatabase};
    transfer.Transfer(details, "m_DetailDatabase", kHiddenField);
    HeightmapRecord heights{&m_Heightmap};
    transfer.Transfer(heights, "m_Heightmap", kHiddenField);
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(TerrainData)
VELMO_CLASS_PREREGISTRATION(TerrainData, TerrainData::PreRegister(&TerrainData::InitializeClass, nullptr,
                                                                  &TerrainData::CleanupClass))

TerrainData::TerrainData(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_SplatDatabase(*this), m_TreeDatabase(*this), m_DetailDatabase(*this),
      m_Heightmap(this)
{
}

TerrainData::~TerrainData()
{
    NotifyUsers(kTerrainWillBeDestroyed);
    m_Users.clear();
}

void TerrainData::InitializeClass()
{
    CreateTerrainManager();
}

void TerrainData::CleanupClass()
{
    DestroyTerrainManager();
}

void TerrainData::CheckStoredCounts()
{
    std::string reason;
    if (!m_Heightmap.CheckCounts(reason))
    {
        ErrorStringObject(("TerrainData '" + std::string(GetName()) +
                           "' is damaged and its heightmap was not loaded: " + reason)
                              .c_str(),
                          GetInstanceID());
        m_Heightmap.MakeEmpty();
    }
    reason.clear();
    if (!m_SplatDatabase.CheckCounts(reason))
    {
        ErrorStringObject(("TerrainData '" + std::string(GetName()) +
                           "' is damaged and its splat maps were not loaded: " + reason)
                              .c_str(),
                          GetInstanceID());
        m_SplatDatabase.MakeEmpty();
    }
    reason.clear();
    if (!m_DetailDatabase.CheckCounts(reason))
    {
        ErrorStringObject(("TerrainData '" + std::string(GetName()) +
                           "' is damaged and its details were not loaded: " + reason)
                              .c_str(),
                          GetInstanceID());
        m_DetailDatabase.MakeEmpty();
    }
    m_TreeDatabase.RemoveInvalidInstances();
    m_CountsChecked = true;
}

void TerrainData::ThreadAwake()
{
    // Counts are checked before anything reads them, here on the loading
    // thread as on the main thread.
    CheckStoredCounts();
    m_SplatDatabase.RecalculateBasemap(false);
    m_DetailDatabase.SetDirty();
    m_DetailDatabase.PackPreloadedAtlas();
}

void TerrainData::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    const bool fromLoadingThread = (awakeMode & 2) != 0;
    if (!m_CountsChecked || !fromLoadingThread)
        CheckStoredCounts();
    m_SplatDatabase.AwakeAfterLoad(awakeMode);
    m_DetailDatabase.SetDirty();
    m_TreeDatabase.RebuildPrototypes();
    NotifyUsers(kTerrainFlushEverythingImmediately);
    m_Heightmap.UpdatePhysics();
    if (fromLoadingThread && m_SplatDatabase.GetBasemap() != nullptr && !m_SplatDatabase.IsBasemapDirty())
        m_SplatDatabase.UploadBasemap();
    else
        m_SplatDatabase.RecalculateBasemapIfDirty();
}

void TerrainData::CheckConsistency()
{
    m_TreeDatabase.RemoveInvalidInstances();
}

void TerrainData::AddUser(Velmo::GameObject* user)
{
    if (user != nullptr)
        m_Users.insert(user->GetInstanceID());
}

void TerrainData::RemoveUser(Velmo::GameObject* user)
{
    if (user != nullptr)
        m_Users.erase(user->GetInstanceID());
}

bool TerrainData::HasUser(Velmo::GameObject* user) const
{
    return m_Users.count(user != nullptr ? user->GetInstanceID() : 0) != 0;
}

void TerrainData::NotifyUsers(int flags)
{
    // A handler may add or remove users: walk a copy.
    const std::vector<InstanceID> users(m_Users.begin(), m_Users.end());
    for (InstanceID id : users)
    {
        Velmo::GameObject* go = PPtr<Velmo::GameObject>::FromInstanceID(id).Dereference();
        if (go == nullptr)
            continue;
        MessageData data;
        data.SetData<int32_t>(flags, kMessageParameterInt);
        go->SendMessage(kOnTerrainChanged, data);
    }
}

// ---- details: stored counts only ----

bool DetailDatabase::CheckCounts(std::string& reason) const
{
    if (m_PatchCount < 0 || m_PatchCount > 4096)
    {
        reason = "m_PatchCount " + std::to_string(m_PatchCount) + " is outside 0..4096";
        return false;
    }
    if (m_PatchSamples < 1 || m_PatchSamples > 255)
    {
        reason = "m_PatchSamples " + std::to_string(m_PatchSamples) + " is outside 1..255";
        return false;
    }
    if (m_Patches.size() != size_t(m_PatchCount) * size_t(m_PatchCount))
    {
        reason = std::to_string(m_Patches.size()) + " patches stored for a patch count of " +
                 std::to_string(m_PatchCount);
        return false;
    }
    const size_t perLayer = size_t(m_PatchSamples) * size_t(m_PatchSamples);
    for (size_t i = 0; i < m_Patches.size(); ++i)
    {
        const DetailPatch& patch = m_Patches[i];
        if (patch.numberOfObjects.size() != patch.layerIndices.size() * perLayer)
        {
            reason = "patch " + std::to_string(i) + " holds " + std::to_string(patch.numberOfObjects.size()) +
                     " object counts for " + std::to_string(patch.layerIndices.size()) + " layers";
            return false;
        }
        for (uint8_t layer : patch.layerIndices)
            if (layer >= m_DetailPrototypes.size())
            {
                reason = "patch " + std::to_string(i) + " names detail prototype " + std::to_string(layer) +
                         " of " + std::to_string(m_DetailPrototypes.size());
                return false;
            }
    }
    return true;
}

void DetailDatabase::MakeEmpty()
{
    m_Patches.clear();
    m_PatchCount = 0;
    m_PatchSamples = 8;
    m_IsDirty = true;
}

// ---- trees ----

namespace
{
float Clamp01(float v)
{
    // NaN becomes 0.
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}
} // namespace

void TreeDatabase::RemoveInvalidInstances()
{
    const int prototypes = int(m_Prototypes.size());
    std::set<int> bad;
    size_t kept = 0;
    for (size_t i = 0; i < m_Instances.size(); ++i)
    {
        TreeInstance& tree = m_Instances[i];
        tree.position.x = Clamp01(tree.position.x);
        tree.position.y = Clamp01(tree.position.y);
        tree.position.z = Clamp01(tree.position.z);
        if (tree.index < 0 || tree.index >= prototypes)
        {
            bad.insert(tree.index);
            continue;
        }
        m_Instances[kept++] = tree;
    }
    m_Instances.resize(kept);
    // One message per distinct index, however many trees it removed.
    for (int index : bad)
    {
        char text[96];
        std::snprintf(text, sizeof text, "Tree removed: invalid prototype index %d", index);
        ErrorString(text);
    }
}

namespace
{
float TreeNormalisedHeight(Heightmap& heightmap, const TreeInstance& tree)
{
    const float scaleY = heightmap.GetSize().y;
    const float h = heightmap.GetInterpolatedHeight(tree.position.x, tree.position.z);
    return std::isfinite(scaleY) && scaleY != 0.0f ? h / scaleY : 0.0f;
}
} // namespace

bool TreeDatabase::AddInstance(const TreeInstance& instance)
{
    if (instance.index < 0 || instance.index >= int(m_Prototypes.size()))
    {
        char text[96];
        std::snprintf(text, sizeof text, "Cannot add tree instance: invalid prototype index %d",
                      instance.index);
        ErrorString(text);
        return false;
    }
    m_Instances.push_back(instance);
    TreeInstance& added = m_Instances.back();
    // Height is read at the clamped position the validation keeps.
    added.position.x = Clamp01(added.position.x);
    added.position.z = Clamp01(added.position.z);
    added.position.y = TreeNormalisedHeight(m_Owner.GetHeightmap(), added);
    RemoveInvalidInstances();
    m_Owner.NotifyUsers(kTerrainTreeInstancesChanged);
    return true;
}

int TreeDatabase::RemoveInstances(const Vector2f& position, float radius, int prototypeIndex)
{
    const float radiusSq = radius * radius;
    size_t kept = 0;
    int removed = 0;
    for (const TreeInstance& tree : m_Instances)
    {
        const float dx = tree.position.x - position.x;
        const float dz = tree.position.z - position.y;
        const bool kind = prototypeIndex == -1 || tree.index == prototypeIndex;
        if (kind && !(radiusSq < dx * dx + dz * dz))
        {
            ++removed;
            continue;
        }
        m_Instances[kept++] = tree;
    }
    m_Instances.resize(kept);
    if (removed > 0)
    {
        RemoveInvalidInstances();
        m_Owner.NotifyUsers(kTerrainTreeInstancesChanged);
    }
    return removed;
}

void TreeDatabase::UpdateInstanceHeights()
{
    Heightmap& heightmap = m_Owner.GetHeightmap();
    for (TreeInstance& tree : m_Instances)
        tree.position.y = TreeNormalisedHeight(heightmap, tree);
    RemoveInvalidInstances();
    m_Owner.NotifyUsers(kTerrainTreeInstancesChanged);
}
