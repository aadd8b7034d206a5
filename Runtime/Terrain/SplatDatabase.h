#pragma once
// Splat layers of a terrain: textures blended four to a drawing pass, each
// weighted by one channel of an alpha map; far away the terrain shows the
// base map, computed on the CPU from the same textures and weights.
// SplatMaterials is one heightmap renderer's set of pass materials and its
// base-map material.
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Terrain/TerrainStoredTypes.h"

#include <cstdint>
#include <string>
#include <vector>

class TerrainData;
class Texture2D;
class Material;
class Shader;

class SplatDatabase
{
public:
    enum
    {
        kMaxPasses = 32,
        kMaxSplats = kMaxPasses * 4,
        kMinResolution = 16,
        kMaxResolution = 4096,
    };

    explicit SplatDatabase(TerrainData& owner) : m_Owner(owner) {}
    ~SplatDatabase();
    SplatDatabase(const SplatDatabase&) = delete;
    SplatDatabase& operator=(const SplatDatabase&) = delete;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // Resolutions within 16..4096; otherwise the reason.
    bool CheckCounts(std::string& reason) const;
    void MakeEmpty();

    void AwakeAfterLoad(int awakeMode);
    Texture2D* AllocateAlphamap(const ColorRGBAf& colour);
    // Weight of splat s at alpha pixel p is weights[p * N + s].
    void GetAlphamaps(std::vector<uint8_t>& weights);
    void RecalculateBasemap(bool upload);
    void UploadBasemap();
    bool RecalculateBasemapIfDirty();
    void SetBasemapDirty() { m_BaseMapDirty = true; }
    bool IsBasemapDirty() const { return m_BaseMapDirty; }

    Texture2D* GetAlphaTexture(int index) const;
    Texture2D* GetBasemap() const { return m_BaseMap; }
    std::vector<SplatPrototype>& GetSplats() { return m_Splats; }
    const std::vector<SplatPrototype>& GetSplats() const { return m_Splats; }
    std::vector<PPtr<Texture2D>>& GetAlphaTextures() { return m_AlphaTextures; }
    int GetAlphamapResolution() const { return m_AlphamapResolution; }
    int GetBaseMapResolution() const { return m_BaseMapResolution; }
    void SetAlphamapResolution(int value) { m_AlphamapResolution = value; }
    void SetBaseMapResolution(int value) { m_BaseMapResolution = value; }
    TerrainData& GetOwner() const { return m_Owner; }

private:
    TerrainData& m_Owner;
    std::vector<SplatPrototype> m_Splats;
    std::vector<PPtr<Texture2D>> m_AlphaTextures;
    int m_AlphamapResolution = 512;
    int m_BaseMapResolution = 512;
    Texture2D* m_BaseMap = nullptr;
    bool m_BaseMapDirty = true;
};

class SplatMaterials
{
public:
    explicit SplatMaterials(InstanceID terrainData) : m_TerrainData(terrainData) {}
    ~SplatMaterials() { Cleanup(); }
    SplatMaterials(const SplatMaterials&) = delete;
    SplatMaterials& operator=(const SplatMaterials&) = delete;

    // The pass materials (the table of 32) and how many are used.
    Material** GetMaterials(Material* templateMaterial, int& passCount);
    Material* GetSplatBaseMaterial(Material* templateMaterial);
    void Cleanup();

private:
    void FindShaders(Material* templateMaterial);
    void SetupSplat(Material& material, int slot, int splatIndex, TerrainData& data);

    InstanceID m_TerrainData;
    InstanceID m_Template = 0;
    bool m_TemplateSeen = false;
    bool m_ReportedTooManySplats = false;
    Shader* m_BaseMapShader = nullptr;
    Shader* m_FirstPassShader = nullptr;
    Shader* m_AddPassShader = nullptr;
    Material* m_Materials[SplatDatabase::kMaxPasses] = {};
    Material* m_BaseMapMaterial = nullptr;
};
