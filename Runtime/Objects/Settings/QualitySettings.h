#pragma once
// The project's quality levels and the one in use (global manager, slot 11).
// Render loops, cameras, skinned meshes, particles and the app shell read the
// current level when they need it; applying a level pushes only the values
// with global state (texture filtering and mip limit, LOD bias and maximum
// LOD level). The level at start is the stored one, overridden by the
// preference "VelmoGraphicsQuality".
#include "Runtime/Objects/GameManager.h"

#include <string>
#include <vector>

// One quality level. A new one has the values of the lowest level, "Fastest".
struct QualitySetting
{
    std::string name = "Fastest";
    int pixelLightCount = 0;
    int shadows = 0;
    int shadowResolution = 0;
    int shadowProjection = 1;
    int shadowCascades = 1;
    float shadowDistance = 15.0f;
    int blendWeights = 1;
    int textureQuality = 1;
    int anisotropicTextures = 0;
    int antiAliasing = 0;
    int vSyncCount = 0;
    bool softParticles = false;
    bool softVegetation = false;
    float lodBias = 0.3f;
    int maximumLODLevel = 0;
    int particleRaycastBudget = 4;

    static const char* GetTypeString() { return "QualitySetting"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

class QualitySettings : public GlobalGameManager
{
    VELMO_DECLARE_OBJECT(QualitySettings, 47, GlobalGameManager)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    QualitySettings(MemoryLabel label, ObjectCreationMode mode);
    ~QualitySettings() override = default;

    // Picks the level (the preference overrides the stored index) and applies it.
    void AwakeAfterLoad(int awakeMode) override;
    // Repairs out-of-range values of every level and the current index.
    void CheckConsistency() override;
    // The six default levels, "Fastest" to "Fantastic", with "Good" in use.
    void Reset() override;

    // Pushes the current level's global values.
    void ApplySettings();
    float GetShadowDistance() const { return GetCurrentLevel().shadowDistance; }
    // The level in use; the default "Good" level while the list is empty.
    const QualitySetting& GetCurrentLevel() const;

    static std::vector<QualitySetting> MakeDefaultLevels();

    std::vector<QualitySetting> m_QualitySettings;
    int m_StrippedMaximumLODLevel = 0;
    int m_CurrentQuality = 0;
};

// The QualitySettings of manager slot 11, or null.
QualitySettings* GetQualitySettings();
QualitySettings* GetQualitySettingsPointer();

// The preference that overrides the stored level at start.
extern const char* const kGraphicsQualityPreference;
