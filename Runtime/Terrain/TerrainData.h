#pragma once
// TerrainData (class 156): everything one terrain draws and collides with:
// the heightmap, the splat layers and their alpha maps, the detail patches
// and the trees. Several terrains may share one asset; the game objects
// using it are its users and hear of its changes through "OnTerrainChanged".
//
// The stored counts are outside input: on awake each database checks them
// against each other and a database whose counts disagree is emptied, with
// one error naming the asset (docs/terrain.md lists the checks).
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Terrain/SplatDatabase.h"
#include "Runtime/Terrain/TerrainStoredTypes.h"
#include "Runtime/Textures/TextureAtlas.h"

#include <set>
#include <string>
#include <vector>

namespace Velmo
{
class GameObject;
}

// Bits of the managed TerrainChangedFlags.
enum TerrainChangedFlags
{
    kTerrainNoChange = 0,
    kTerrainHeightmapChanged = 1,
    kTerrainTreeInstancesChanged = 2,
    kTerrainDelayedHeightmapUpdate = 4,
    kTerrainFlushEverythingImmediately = 8,
    kTerrainRemoveDirtyDetailsImmediately = 16,
    kTerrainWillBeDestroyed = 256,
};

class TerrainData;

class TreeDatabase
{
public:
    // What the tree renderer and the imposter read of one tree kind, made
    // from its prefab on every awake: the mesh, hidden copies of the
    // prefab's materials (owned) and the tree's size figures.
    struct Prototype
    {
        InstanceID prefab = 0;
        InstanceID mesh = 0;
        std::vector<float> halfOverCutoff;
        std::vector<Material*> meshMaterials;
        std::vector<ColorRGBAf> materialColors;
        std::vector<Material*> billboardMaterials;
        float height = 1;
        float top = 1;
        float width = 1;
        float widthOverHeight = 1;
        AABB localBounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        float bendFactor = 0;

        void Setup(const TreePrototype& source, TerrainData& owner);
        // False when the copy's shader names no "BillboardShader".
        bool SetupMaterial(int index, Material& source);
        void DeleteMaterials();
    };

    explicit TreeDatabase(TerrainData& owner) : m_Owner(owner) {}
    ~TreeDatabase();
    TreeDatabase(const TreeDatabase&) = delete;
    TreeDatabase& operator=(const TreeDatabase&) = delete;

    // One record per stored prototype, the old ones' material copies
    // deleted; tells the users FlushEverythingImmediately.
    void RebuildPrototypes();
    const std::vector<Prototype>& GetPrototypeRecords() const { return m_Records; }
    TerrainData& GetOwner() const { return m_Owner; }

    std::vector<TreeInstance>& GetInstances() { return m_Instances; }
    std::vector<TreePrototype>& GetPrototypes() { return m_Prototypes; }
    const std::vector<TreeInstance>& GetInstances() const { return m_Instances; }
    const std::vector<TreePrototype>& GetPrototypes() const { return m_Prototypes; }

    // Clamps positions into [0, 1] and erases instances whose prototype index
    // names no prototype, one error per distinct bad index.
    void RemoveInvalidInstances();
    // Appends one instance standing on the heightmap (position clamped);
    // false, with an error, when its prototype index names no prototype.
    // Tells the users TreeInstances.
    bool AddInstance(const TreeInstance& instance);
    // Removes the instances of the prototype (-1: any) whose horizontal
    // distance to the normalised position is at most the normalised radius.
    int RemoveInstances(const Vector2f& position, float radius, int prototypeIndex);
    // Every instance's normalised height from the heightmap.
    void UpdateInstanceHeights();

private:
    void DestroyPrototypes();

    TerrainData& m_Owner;
    std::vector<TreeInstance> m_Instances;
    std::vector<TreePrototype> m_Prototypes;
    std::vector<Prototype> m_Records;
};

class Mesh;

class DetailDatabase
{
public:
    enum
    {
        kMaxVerticesPerPatchMesh = 50000,
        kMaxAtlasSize = 2048,
    };
    explicit DetailDatabase(TerrainData& owner) : m_Owner(owner) {}
    ~DetailDatabase();
    DetailDatabase(const DetailDatabase&) = delete;
    DetailDatabase& operator=(const DetailDatabase&) = delete;

    // Builds the prototypes' templates and packs their textures into the
    // atlas when they are dirty; an atlas packed while loading is taken as
    // it is.
    void EnsurePrototypesReady();
    // On the loading thread, before the database is seen by the main thread:
    // packs the preloaded atlas textures (one per prototype, in order) into
    // an atlas of no instance identifier yet, without uploading it; nothing
    // when the list is empty or an entry is not a loaded Texture2D.
    void PackPreloadedAtlas();
    Texture2D* GetAtlas() const { return m_Atlas; }
    bool PatchHasNoObjects(int x, int z) const;
    bool PatchNeedsRebuild(int x, int z) const;
    // The vertex and index counts of a patch's mesh of one render mode.
    void CountPatchGeometry(int x, int z, int mode, float density, int& vertices, int& indices) const;
    // A new mesh of the patch's objects of one render mode (the caller owns
    // it), or null when it has none. Placement is the same on every call.
    Mesh* CreatePatchMesh(int x, int z, int mode, float sizeX, float sizeZ, float density);

    template <class TransferFunction> void Transfer(TransferFunction& transfer, TreeDatabase& trees);
    // The stored counts agree (patches = count², objects = layers × samples²
    // per patch, layer indices name prototypes); otherwise the reason.
    bool CheckCounts(std::string& reason) const;
    void MakeEmpty();
    void SetDirty() { m_IsDirty = true; }
    bool IsDirty() const { return m_IsDirty; }

    std::vector<DetailPatch>& GetPatches() { return m_Patches; }
    std::vector<DetailPrototype>& GetPrototypes() { return m_DetailPrototypes; }
    int GetPatchCount() const { return m_PatchCount; }
    int GetPatchSamples() const { return m_PatchSamples; }
    const TerrainColor& GetWavingGrassTint() const { return m_WavingGrassTint; }
    float GetWavingGrassStrength() const { return m_WavingGrassStrength; }
    float GetWavingGrassAmount() const { return m_WavingGrassAmount; }
    float GetWavingGrassSpeed() const { return m_WavingGrassSpeed; }
    std::vector<TerrainVector3>& GetRandomRotations() { return m_RandomRotations; }
    std::vector<PPtr<Texture2D>>& GetPreloadTextureAtlasData() { return m_PreloadTextureAtlasData; }
    void SetPatchCount(int count) { m_PatchCount = count; }
    void SetPatchSamples(int samples) { m_PatchSamples = samples; }

private:
    TerrainData& m_Owner;
    std::vector<DetailPatch> m_Patches;
    std::vector<DetailPrototype> m_DetailPrototypes;
    int m_PatchCount = 0;
    int m_PatchSamples = 8;
    std::vector<TerrainVector3> m_RandomRotations;
    TerrainColor m_WavingGrassTint{0.7f, 0.6f, 0.5f, 0.0f};
    float m_WavingGrassStrength = 0.5f;
    float m_WavingGrassAmount = 0.5f;
    float m_WavingGrassSpeed = 0.5f;
    std::vector<PPtr<Texture2D>> m_PreloadTextureAtlasData;
    bool m_IsDirty = true;
    Texture2D* m_Atlas = nullptr;
    // Where each preloaded texture landed when the loading thread packed the
    // atlas.
    std::vector<AtlasRect> m_PreloadedRects;
};

class TerrainData : public NamedObject
{
    VELMO_DECLARE_OBJECT(TerrainData, 156, NamedObject)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    TerrainData(MemoryLabel label, ObjectCreationMode mode);
    ~TerrainData() override;

    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(int awakeMode) override;
    void ThreadAwake() override;
    void CheckConsistency() override;
    bool QueryAssetTrait() const override { return true; }

    SplatDatabase& GetSplatDatabase() { return m_SplatDatabase; }
    TreeDatabase& GetTreeDatabase() { return m_TreeDatabase; }
    DetailDatabase& GetDetailDatabase() { return m_DetailDatabase; }
    Heightmap& GetHeightmap() { return m_Heightmap; }

    void AddUser(Velmo::GameObject* user);
    void RemoveUser(Velmo::GameObject* user);
    bool HasUser(Velmo::GameObject* user) const;
    bool HasUserID(InstanceID id) const { return m_Users.count(id) != 0; }
    const std::set<InstanceID>& GetUsers() const { return m_Users; }
    // Sends "OnTerrainChanged" with the flags to every user that resolves.
    void NotifyUsers(int flags);

    // The stored counts of every database checked against each other; a
    // database that fails is emptied, with one error naming the asset.
    void CheckStoredCounts();

private:
    SplatDatabase m_SplatDatabase;
    TreeDatabase m_TreeDatabase;
    DetailDatabase m_DetailDatabase;
    Heightmap m_Heightmap;
    std::set<InstanceID> m_Users;
    bool m_CountsChecked = false;
};
