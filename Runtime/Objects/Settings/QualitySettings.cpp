/*
 * Keeps a list of quality levels with the index of the current one, and hands part of the current
 * level to the engine through optional service callbacks. After a load, AwakeAfterLoad makes sure
 * the list has a level, lets the player's stored preference override the index, bounds it and
 * calls ApplySettings. The built-in table in MakeDefaultLevels backs up the other methods: Reset
 * takes all of it, while GetCurrentLevel and CheckConsistency fall back on its "Good" row.
 */
#include "Runtime/Objects/Settings/QualitySettings.h"

#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Settings/SettingsServices.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <algorithm>

// AwakeAfterLoad looks up the player's choice under this key; with another key, choices already
// stored would no longer be found.
const char* const kGraphicsQualityPreference = "VelmoGraphicsQuality";

namespace
{
constexpr uint32_t kSettingMetaFlags = 0x800;
// Index of the "Good" row in MakeDefaultLevels. It must follow that row if the table is reordered,
// since Reset and both fallbacks use it.
constexpr int kGoodLevel = 3;

// Keeps only 1, 2 and 4 (shadow cascades, skin blend weights).
int ClampToOneTwoOrFour(int value)
{
    // After the clamp only 3 is left to repair, and it goes down: 0 becomes 1, 3 becomes 2 and 9
    // becomes 4.
    value = std::clamp(value, 1, 4);
    return value == 3 ? 2 : value;
}

// Rounds down to a supported count, with 0 for off: 1 gives 0, 3 gives 2, 6 gives 4 and 16 gives
// 8.
int ClampAntiAliasingSamples(int samples)
{
    if (samples <= 1)
        return 0;
    if (samples <= 3)
        return 2;
    if (samples <= 7)
        return 4;
    return 8;
}
} // namespace

// The order of the calls is the stored layout of a level, for reading and writing alike.
template <class TransferFunction> void QualitySetting::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(name, "name", kSettingMetaFlags);
    transfer.Transfer(pixelLightCount, "pixelLightCount", kSettingMetaFlags);
    transfer.Transfer(shadows, "shadows", kSettingMetaFlags);
    transfer.Transfer(shadowResolution, "shadowResolution", kSettingMetaFlags);
    transfer.Transfer(shadowProjection, "shadowProjection", kSettingMetaFlags);
    transfer.Transfer(shadowCascades, "shadowCascades", kSettingMetaFlags);
    transfer.Transfer(shadowDistance, "shadowDistance", kSettingMetaFlags);
    transfer.Transfer(blendWeights, "blendWeights", kSettingMetaFlags);
    transfer.Transfer(textureQuality, "textureQuality", kSettingMetaFlags);
    transfer.Transfer(anisotropicTextures, "anisotropicTextures", kSettingMetaFlags);
    transfer.Transfer(antiAliasing, "antiAliasing", kSettingMetaFlags);
    transfer.Transfer(softParticles, "softParticles", kSettingMetaFlags);
    transfer.Transfer(softVegetation, "softVegetation", kSettingMetaFlags | 1);
    // Pads after the two soft flags so that vSyncCount starts aligned.
    transfer.Align();
    transfer.Transfer(vSyncCount, "vSyncCount", kSettingMetaFlags);
    transfer.Transfer(lodBias, "lodBias", kSettingMetaFlags);
    transfer.Transfer(maximumLODLevel, "maximumLODLevel", kSettingMetaFlags);
    transfer.Transfer(particleRaycastBudget, "particleRaycastBudget", kSettingMetaFlags);
    transfer.Align();
}

QualitySettings::QualitySettings(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
}

QualitySettings* GetQualitySettings()
{
    Object* manager = GetManagerFromSlot(kQualitySettingsSlot);
    return manager != nullptr && manager->IsDerivedFrom(QualitySettings::kClassID)
               ? static_cast<QualitySettings*>(manager)
               : nullptr;
}

QualitySettings* GetQualitySettingsPointer()
{
    return GetQualitySettings();
}

std::vector<QualitySetting> QualitySettings::MakeDefaultLevels()
{
    // The rows below are filled by position, and many neighbouring columns are plain integers, so
    // two swapped values would still compile. The "Good" row, for example, reads as 2 pixel
    // lights, shadows 2, shadow resolution 1, 2 cascades and a shadow distance of 40.
    struct Row
    {
        const char* name;
        int pixelLights, shadows, shadowResolution, cascades;
        float shadowDistance;
        int blendWeights, textureQuality, aniso, antiAliasing, vSync;
        bool softParticles, softVegetation;
        float lodBias;
        int raycastBudget;
    };
    static const Row kRows[] = {
        {"Fastest", 0, 0, 0, 1, 15.0f, 1, 1, 0, 0, 0, false, false, 0.3f, 4},
        {"Fast", 0, 0, 0, 1, 20.0f, 2, 0, 0, 0, 0, false, false, 0.4f, 16},
        {"Simple", 1, 1, 0, 1, 20.0f, 2, 0, 1, 0, 0, false, false, 0.7f, 64},
        {"Good", 2, 2, 1, 2, 40.0f, 2, 0, 1, 0, 1, false, true, 1.0f, 256},
        {"Beautiful", 3, 2, 2, 2, 70.0f, 4, 0, 2, 2, 1, true, true, 1.5f, 1024},
        {"Fantastic", 4, 2, 2, 4, 150.0f, 4, 0, 2, 2, 1, true, true, 2.0f, 4096},
    };
    std::vector<QualitySetting> levels;
    for (const Row& row : kRows)
    {
        QualitySetting level;
        level.name = row.name;
        level.pixelLightCount = row.pixelLights;
        level.shadows = row.shadows;
        level.shadowResolution = row.shadowResolution;
        // The same for each default level, as is maximumLODLevel below, so neither has a column in
        // the table.
        level.shadowProjection = 1;
        level.shadowCascades = row.cascades;
        level.shadowDistance = row.shadowDistance;
        level.blendWeights = row.blendWeights;
        level.textureQuality = row.textureQuality;
        level.anisotropicTextures = row.aniso;
        level.antiAliasing = row.antiAliasing;
        level.vSyncCount = row.vSync;
        level.softParticles = row.softParticles;
        level.softVegetation = row.softVegetation;
        level.lodBias = row.lodBias;
        level.maximumLODLevel = 0;
        level.particleRaycastBudget = row.raycastBudget;
        levels.push_back(level);
    }
    return levels;
}

// Discards the loaded levels, so the index is set along with the list: the old one may not name a
// level in it.
void QualitySettings::Reset()
{
    GlobalGameManager::Reset();
    m_QualitySettings = MakeDefaultLevels();
    m_CurrentQuality = kGoodLevel;
}

const QualitySetting& QualitySettings::GetCurrentLevel() const
{
    // The sign is tested before the cast, since -1 as a size_t would be a huge number. The
    // returned reference points into the list and is lost when the list is replaced, as Reset
    // does.
    if (m_CurrentQuality >= 0 && (size_t)m_CurrentQuality < m_QualitySettings.size())
        return m_QualitySettings[(size_t)m_CurrentQuality];
    // Static because a reference is returned: the level is copied out of the temporary list once
    // and lives on after the call.
    static const QualitySetting kGood = MakeDefaultLevels()[kGoodLevel];
    return kGood;
}

void QualitySettings::CheckConsistency()
{
    // One level is enough here. It also keeps the final clamp valid, whose upper bound would be -1
    // for an empty list, below its lower bound of 0.
    if (m_QualitySettings.empty())
        m_QualitySettings.push_back(MakeDefaultLevels()[kGoodLevel]);
    for (QualitySetting& level : m_QualitySettings)
    {
        level.pixelLightCount = std::max(level.pixelLightCount, 0);
        level.shadows = std::clamp(level.shadows, 0, 2);
        level.shadowResolution = std::clamp(level.shadowResolution, 0, 3);
        level.shadowProjection = std::clamp(level.shadowProjection, 0, 1);
        level.shadowCascades = ClampToOneTwoOrFour(level.shadowCascades);
        level.antiAliasing = ClampAntiAliasingSamples(level.antiAliasing);
        // Written as "not above or equal" so a NaN from a file is repaired too.
        if (!(level.shadowDistance >= 0.0f))
            level.shadowDistance = 0.0f;
        level.blendWeights = ClampToOneTwoOrFour(level.blendWeights);
        level.textureQuality = std::clamp(level.textureQuality, 0, 10);
        level.anisotropicTextures = std::clamp(level.anisotropicTextures, 0, 3);
        level.vSyncCount = std::clamp(level.vSyncCount, 0, 2);
        // The negated test catches NaN as well, which std::clamp would let through; negative
        // values also become 0.
        if (!(level.lodBias > 0.0f))
            level.lodBias = 0.0f;
        level.maximumLODLevel = std::clamp(level.maximumLODLevel, 0, 7);
    }
    // Must come after the empty-list repair. With six levels, an index of 9 becomes 5.
    m_CurrentQuality = std::clamp(m_CurrentQuality, 0, (int)m_QualitySettings.size() - 1);
}

void QualitySettings::AwakeAfterLoad(int awakeMode)
{
    GlobalGameManager::AwakeAfterLoad(awakeMode);
    // A list emptied by a file (the produce function starts empty too) gets
    // the default levels: the index chosen below must name a level.
    if (m_QualitySettings.empty())
        Reset();
    SettingsServices& services = GetSettingsServices();
    int chosen = m_CurrentQuality;
    // The loaded index goes along as the default for a player with no stored choice; without the
    // callback it is used directly.
    if (services.getPlayerPrefsInt != nullptr)
        chosen = services.getPlayerPrefsInt(kGraphicsQualityPreference, m_CurrentQuality);
    // A stored choice may come from a longer list: 5 with four levels gives 3, and a negative one
    // gives 0. The list is not empty here, so last is at least 0.
    const int last = (int)m_QualitySettings.size() - 1;
    m_CurrentQuality = chosen < 0 ? 0 : std::min(chosen, last);
    ApplySettings();
}

// Changing the index or a level has no effect on the services until this runs. Each callback is
// tested on its own, so a host that sets only some of them still gets those values.
void QualitySettings::ApplySettings()
{
    const QualitySetting& level = GetCurrentLevel();
    SettingsServices& services = GetSettingsServices();
    if (services.setGlobalAnisoFilteringMode != nullptr)
        services.setGlobalAnisoFilteringMode(level.anisotropicTextures);
    if (services.setGlobalTextureQuality != nullptr)
        services.setGlobalTextureQuality(level.textureQuality);
    if (services.setLODBias != nullptr)
        services.setLODBias(level.lodBias);
    int maximumLOD = level.maximumLODLevel;
    // While the world runs, m_StrippedMaximumLODLevel acts as a lower bound: a level asking for 0
    // with a stripped value of 1 sets 1. Otherwise the level's own value is used.
    if (IsWorldRunning())
        maximumLOD = std::max(maximumLOD, m_StrippedMaximumLODLevel);
    if (services.setMaximumLODLevel != nullptr)
        services.setMaximumLODLevel(maximumLOD);
}

// Reading stores the index unchecked, so it may lie outside the list until AwakeAfterLoad or
// CheckConsistency bounds it; GetCurrentLevel copes with that in the meantime.
template <class TransferFunction> void QualitySettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(5);
    transfer.Transfer(m_CurrentQuality, "m_CurrentQuality", kSettingMetaFlags);
    transfer.Transfer(m_QualitySettings, "m_QualitySettings", kSettingMetaFlags);
    TRANSFER(m_StrippedMaximumLODLevel);
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(QualitySettings)
VELMO_CLASS_PREREGISTRATION(QualitySettings, QualitySettings::PreRegister())
