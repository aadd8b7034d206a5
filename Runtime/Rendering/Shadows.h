#pragma once
// Real-time shadows of one light at a time: the camera-side data culling
// records for shadowing lights, the casters of a light (culled by the planes
// of the volume that can throw shadows into the view, filtered, collected
// with their shadow-caster passes and assigned to cascades), the shadow map
// itself (tiles of cascades for a directional light, one perspective map for
// a spot light, a cube of distances for a point light) and the keywords and
// values the receiving shaders read.
#include "Runtime/Rendering/CullingOutput.h"

#include <cstdint>
#include <vector>

class Camera;
class Light;
class Material;
class RenderTexture;
struct Vector4f;

// A scene node that casts into the current light's map, with its materials
// [firstMaterial, endMaterial) in the material list.
struct ShadowCasterItem
{
    const SceneNode* node;
    const AABB* bounds;
    uint64_t firstMaterial;
    uint64_t endMaterial;
    // Bit i: drawn into cascade i.
    int32_t cascadeMask;
};

struct ShadowCasterMaterial
{
    int32_t subsetIndex;
    int32_t subshaderIndex;
    Shader* shader;
    Material* material;
};

// The per-light working copy of the camera's record with the cascades.
struct ShadowMapWork
{
    ShadowCullData cull;
    int32_t cascadeCount = 1;
    float splitDistances[5] = {};
    float splitFractions[5] = {};
    float splitSpheres[4][4] = {};
    int32_t resolutionShift = 0;
};

// ---- culling side ----
void SetupShadowCullData(Camera& camera, const Vector3f& position, Shader* replacement, int replacementTag,
                         bool hasReplacementTag, const CullingParameters* parameters, ShadowCullData& out);
// (offset factor along the view, 1 - fov / 180).
float CalculateShadowSphereOffset(float fieldOfView);
// A sphere when the quality level's shadow projection is 1 (stable fit).
bool CalculateShadowSphere(const Camera& camera, float shadowRange, Vector3f& centre, float& radius);
// _LightShadowData and velmo_ShadowFadeCenterAndType.
void CalculateShadowFadeParams(const Camera& camera, float shadowRange, float strength, float fade[4],
                               float centreAndType[4]);
bool IsReceiverInShadowRange(const ShadowCullData& data, const AABB& box);
// At most 10 planes: frustum planes facing the light and the planes through
// the silhouette edges and the light. skip may be null (no plane skipped).
int CalculateShadowCasterPlanes(const Plane planes[6], const Matrix4x4f& clipToWorld,
                                const Vector3f& cameraPosition, int lightType, const Vector3f& lightVector,
                                Plane out[10], const bool* skip, float nearFraction, float farFraction);

struct ShadowCasterContext
{
    const ShadowCullData* data;
    bool excludeLightmapped;
    uint32_t cullingMask;
};
bool IsShadowCasterNode(const ShadowCasterContext& context, const SceneNode& node, const AABB& bounds);
// Fills one list of node indices per node group.
void CullShadowCasters(const Light& light, const ShadowCullData& data, bool excludeLightmapped,
                       std::vector<int32_t> lists[kCullingNodeGroupCount]);
void CollectShadowCasters(const Light& light, const ShadowCullData& data,
                          const std::vector<int32_t> lists[kCullingNodeGroupCount], MinMaxBox& casterBounds,
                          std::vector<ShadowCasterItem>& items, std::vector<ShadowCasterMaterial>& materials);

// ---- shadow maps ----
void SetNoShadowsKeywords();
void SetShadowsKeywords(int lightType, int shadowType, bool screen, bool softAllowed);
bool DeviceSupportsShadows();
bool AreSoftShadowsEnabled();
void CalculateCascadeSplits(int count, float distances[5], float fractions[5], float nearClip, float range);
// Size of a light's map before the memory budget; rect is the light's screen
// rectangle in viewport units.
void CalculateShadowMapSize(int lightType, int cascadeCount, float viewportWidth, float viewportHeight,
                            const float rect[4], int resolutionShift, float videoMemoryMB, int maxTextureSize,
                            int maxCubeMapSize, int& width, int& height);
// Halves the size while the map's estimate is not below the budget (KB);
// false when a side ends at 4 pixels or less.
bool FitShadowMapToBudget(int& width, int& height, int format, bool cube, double budgetKB);
RenderTexture* RenderShadowMap(ShadowMapWork& work, const VisibleLight& light, const MinMaxBox& receivers,
                               Matrix4x4f matrices[4]);
void SetCascadeShaderParams(const Matrix4x4f matrices[4], const float distances[5],
                            const float spheres[4][4]);
// _World2Shadow, _ShadowMapTexture, _LightPositionRange, the fade values and
// the sample offsets of a receiver of the light's map.
void SetShadowReceiverConstants(const ShadowCullData& data, const Light& light, RenderTexture* map,
                                const Matrix4x4f& matrix, bool noFade);

// ---- screen-space shadow blur ----
// The collected texture filtered into a new temporary (the collected one goes
// back to the pool); the collected texture itself, unfiltered, when neither
// blur shader exists. The pass count is not used.
RenderTexture* BlurScreenSpaceShadows(RenderTexture* collected, int passCount, float farClip, float softness,
                                      float softnessFade);
// The same with the materials given (null: missing).
RenderTexture* BlurScreenSpaceShadowsWith(RenderTexture* collected, Material* rotated, Material* plain,
                                          float farClip, float softness, float softnessFade);
// (viewport width / 640) x (viewport height / 480), clamped to [1, 2].
float ScreenSpaceShadowBlurScale(float viewportWidth, float viewportHeight);
