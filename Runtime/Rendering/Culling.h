#pragma once
// Camera culling: the planes and per-layer distances a camera culls with,
// the node test, the walk over the five node groups that fills a culling
// output, light lists per visible renderer, and LOD selection by screen
// size. Camera::CullScene runs the steps in order for one camera.
#include "Runtime/Rendering/CullingOutput.h"

#include <vector>

class Camera;
class GfxDevice;

// One LOD group: reference point, squared maximum distance, the screen-size
// thresholds of its levels, fade length and a forced level mask.
struct LODGroupRecord
{
    Vector3f referencePoint{0, 0, 0};
    float maxDistanceSqr = 0.0f;
    float thresholds[8] = {};
    int32_t lodCount = 0;
    float fadeLength = 0.0f;
    int32_t forcedLODMask = 0;
};

// Entry 0 is reserved (renderers outside any group use it).
class LODGroupManager
{
public:
    LODGroupManager() : m_Groups(1) {}
    std::vector<LODGroupRecord>& GetGroups() { return m_Groups; }
    const std::vector<LODGroupRecord>& GetGroups() const { return m_Groups; }
    float GetLODBias() const { return m_LODBias; }
    void SetLODBias(float bias) { m_LODBias = bias; }
    int GetMaximumLODLevel() const { return m_MaximumLODLevel; }
    void SetMaximumLODLevel(int level) { m_MaximumLODLevel = level; }
    // One mask and fade per group: the LOD levels the camera draws of it.
    void CalculateLODMasks(const CullingParameters& parameters, uint8_t* masks, float* fades) const;

private:
    std::vector<LODGroupRecord> m_Groups;
    float m_LODBias = 1.0f;
    int m_MaximumLODLevel = 0;
};

LODGroupManager& GetLODGroupManager();

// Left, right, bottom, top, near, far of a world-to-clip matrix, normalised.
void ExtractProjectionPlanes(const Matrix4x4f& worldToClip, Plane out[6]);
// Planes, layer distances and the camera values culling reads.
void CalculateCullingParameters(Camera& camera, CullingParameters& parameters);
// Layer, LOD mask and layer distance (the frustum is tested apart).
bool IsNodeVisible(const SceneNode& node, const CullingParameters& parameters);
// Marks the scene nodes of culling lists visible (static indices, then
// dynamic ones behind the static part).
void NotifySceneNodesVisible(const std::vector<int32_t> lists[kCullingNodeGroupCount]);
// Fills the visible lists of the five groups and the visible nodes.
void CullSceneNodes(const CullingParameters& parameters, CameraCullingOutput& output);
// Copies each visible renderer's (refreshed) transform information.
void FillVisibleNodes(CameraCullingOutput& output);
// The layer a visible renderer is lit in: its scene node's (kept up to date
// with the game object's), read without going to the game object. Inline:
// every drawn renderer's light set-up asks it.
inline int GetVisibleNodeLayer(const VisibleNode& node)
{
    const RendererScene& scene = GetRendererScene();
    if (node.sceneHandle >= 0 && node.sceneHandle < scene.GetNodeCount())
    {
        const SceneNode& sceneNode = scene.GetNodes()[node.sceneHandle];
        if (sceneNode.renderer == node.renderer)
            return sceneNode.layer;
    }
    return node.renderer->GetLayerForScene();
}
// Lights of the view and each visible renderer's light list.
void CullLights(const CullingParameters& parameters, CameraCullingOutput& output);

// LOD fade of a draw: the device's LOD-fade vector and ENABLE_LOD_FADE.
void SetupLODFade(GfxDevice& device, float fade, float w);

// Light culling (per camera).
// With shadow data, each point and spot light learns whether it may cast
// shadows in the view; without, none does.
void CullLightsForCamera(const CullingParameters& parameters, VisibleLightSet& out,
                         const ShadowCullData* shadowData = nullptr);
// True when the light volume projects onto the screen; rect is viewport
// relative (x, y, width, height).
bool ComputeLightScreenRect(const CullingParameters& parameters, const Light& light,
                            const Matrix4x4f& lightMatrix, float rect[4]);
void CollectLightsForRenderer(const VisibleLightSet& lights, const VisibleNode& node, int rendererType,
                              uint32_t layerMask, bool lightmapped, bool dualLightmaps,
                              std::vector<int32_t>& out);
