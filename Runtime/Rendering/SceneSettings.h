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
    // The renderer scene takes the data at its next camera.
    void AwakeAfterLoad(int awakeMode) override;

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

// Before a camera culls: the renderer scene takes the level's occlusion data
// when asked to (its objects become the static nodes, the portals' gates
// their open states).
void BeginSceneOcclusion();
// Sets a gate's open state in the scene's query (a gate the data lacks is
// ignored).
void SetSceneGateOpen(int gate, bool open);

// The culling passes: the frustum pass over the five node groups, and the
// occlusion pass (static objects as the kit sees them, every other box
// against its occlusion buffer). The occlusion pass falls back to the
// frustum pass, clearing both occlusion flags, for a camera the kit cannot
// serve. Both end in the per-node filter.
void CullSceneFrustum(const CullingParameters& parameters, CameraCullingOutput& output);
void CullSceneOcclusion(CullingParameters& parameters, CameraCullingOutput& output);
// A directional light's casters as the kit finds them for the camera's
// visibility (parameters: the caster pass's copy of the camera's).
void CullShadowCastersOcclusion(const CullingParameters& parameters, const CameraCullingOutput& camera,
                                std::vector<int32_t> lists[]);
