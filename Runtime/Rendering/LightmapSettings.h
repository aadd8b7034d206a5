#pragma once
// LightmapSettings: the level manager (slot 20) that owns the level's
// lightmaps, its light-probe asset reference and the lightmaps mode. A table
// of texture identifiers, one row per lightmap, is rebuilt after loading so
// that SetupLightmaps can switch the lightmap keywords and bind the textures
// before every lightmapped draw without resolving references.
#include "Runtime/GfxDevice/TexEnv.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/PPtr.h"

#include <cstdint>
#include <vector>

class AwakeQueue;
class Texture2D;
struct LightProbeData;

struct LightmapData
{
    PPtr<Texture2D> m_Lightmap;
    PPtr<Texture2D> m_IndirectLightmap;
    // Not stored: entries read or appended carry none.
    PPtr<Texture2D> m_ThirdLightmap;

    static const char* GetTypeString() { return "LightmapData"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

enum LightmapsMode
{
    kSingleLightmapsMode = 0,
    kDualLightmapsMode = 1,
    kDirectionalLightmapsMode = 2,
    kRNMMode = 3,
};

enum
{
    // Indices 0..253 name lightmaps; 254 and 255 do not.
    kMaxLightmaps = 254,
};

class LightmapSettings : public LevelGameManager
{
    VELMO_DECLARE_OBJECT(LightmapSettings, 157, LevelGameManager)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    LightmapSettings(MemoryLabel label, ObjectCreationMode mode);
    ~LightmapSettings() override = default;

    // Rebuilds the texture table.
    void AwakeAfterLoad(int awakeMode) override;

    struct TextureRow
    {
        TextureID lightmap = 0;
        TextureID indirect = 0;
        TextureID third = 0;
    };

    void RebuildLightmapTextures();
    // Appends the entries (additive level loading), up to kMaxLightmaps in
    // all, logging an error when some must be dropped.
    void AppendLightmaps(const std::vector<LightmapData>& lightmaps);
    bool UseDualLightmapsInForward() const
    {
        return m_LightmapsMode == kDualLightmapsMode && m_UseDualLightmapsInForward;
    }
    // The light-probe asset, or null.
    Object* GetLightProbes() const;
    // Probe data made in code (the probe asset is not part of this engine);
    // not owned, not stored. Null: no light probes.
    const LightProbeData* GetLightProbeData() const { return m_LightProbeData; }
    void SetLightProbeData(const LightProbeData* data) { m_LightProbeData = data; }

    const std::vector<LightmapData>& GetLightmaps() const { return m_Lightmaps; }
    void SetLightmaps(const std::vector<LightmapData>& lightmaps) { m_Lightmaps = lightmaps; }
    const std::vector<TextureRow>& GetTextureTable() const { return m_Table; }
    int GetLightmapsMode() const { return m_LightmapsMode; }
    void SetLightmapsMode(int mode) { m_LightmapsMode = mode; }
    int GetBakedColorSpace() const { return m_BakedColorSpace; }
    void SetUseDualLightmapsInForward(bool use) { m_UseDualLightmapsInForward = use; }
    PPtr<Object>& GetLightProbesRef() { return m_LightProbes; }

private:
    std::vector<TextureRow> m_Table;
    PPtr<Object> m_LightProbes;
    const LightProbeData* m_LightProbeData = nullptr;
    std::vector<LightmapData> m_Lightmaps;
    int32_t m_LightmapsMode = kDualLightmapsMode;
    int32_t m_BakedColorSpace = 0;
    bool m_UseDualLightmapsInForward = false;
};

// The level's lightmap settings (manager slot 20), or null.
LightmapSettings* GetLightmapSettings();
// Names of the modes for messages ("Single Lightmaps" ... "RNM"); "" outside.
const char* GetLightmapsModeName(int mode);
// An additively loaded level's own settings, before the loader destroys
// them: with lightmaps, warns when their mode differs from the current
// settings' (whose mode stays), raises the lightmap index of every
// lightmapped renderer among the loaded objects by the current number of
// lightmaps and appends the loaded lightmaps to the current settings.
void MergeAdditiveLightmaps(Object* loadedSettings, const AwakeQueue& loadedObjects);

// Before a renderer's passes: with a lightmap at the index, switches
// LIGHTMAP_ON (and DIRLIGHTMAP_ON in directional mode) on, binds the
// lightmap textures, sets velmo_LightmapST and, with setMatrix, the
// lightmap texture matrix, and returns true; otherwise switches the OFF
// keywords on and returns false. Null settings count as no lightmaps.
bool SetupLightmaps(const LightmapSettings* settings, int lightmapIndex, const float scaleOffset[4],
                    bool setMatrix);

class Material;
// The pass options the current quality level enables: bit 0 "SOFTVEGETATION".
uint8_t GetPassRequirementOptions();
// Whether the quality level allows the pass of the material's active
// subshader: every option it requires (bits 0-15 of its information word)
// must be enabled; false for a pass that does not exist.
bool IsPassAllowedByQuality(int passIndex, Material* material);
// The device's world matrix and transform type.
void SetWorldMatrixAndType(const float matrix[16], int transformType);
