#pragma once
// SceneSettings: the level manager that carries the level's baked occlusion
// data and the tables mapping the data's objects to the level's renderers
// (and its gates to occlusion portals). Camera culling asks the data which
// of the frustum's survivors stay hidden behind occluders.
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/PPtr.h"

#include <cstdint>
#include <vector>

namespace Umbra
{
struct OcclusionData;
}
struct CullingParameters;
struct CameraCullingOutput;

class SceneSettings : public LevelGameManager
{
    VELMO_DECLARE_OBJECT(SceneSettings, 29, LevelGameManager)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    SceneSettings(MemoryLabel label, ObjectCreationMode mode);
    ~SceneSettings() override;

    // Replaces the occlusion data with the bytes (empty: none). Data the kit
    // refuses leaves the settings without data (with a warning when it is
    // of a format this engine no longer reads).
    void SetOcclusionBytes(const std::vector<uint8_t>& bytes);
    const Umbra::OcclusionData* GetOcclusionData() const { return m_Data; }
    std::vector<LazyObjectPtr>& GetObjects() { return m_Objects; }
    std::vector<LazyObjectPtr>& GetPortals() { return m_Portals; }

private:
    Umbra::OcclusionData* m_Data;
    std::vector<LazyObjectPtr> m_Objects;
    std::vector<LazyObjectPtr> m_Portals;
};

SceneSettings* GetSceneSettings();

// After frustum culling: with occlusion data, nodes hidden behind occluders
// leave the visible lists. A camera the data cannot serve (outside the baked
// region) keeps its frustum results. Returns whether occlusion applied.
bool ApplyOcclusionCulling(const CullingParameters& parameters, CameraCullingOutput& output);
