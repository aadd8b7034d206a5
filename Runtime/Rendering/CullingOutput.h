#pragma once
// What one camera's culling hands to its rendering: the visible renderers of
// the five node groups with a copy of their transform information, the
// lights that light the view, each visible renderer's list of those lights,
// and the parameters culling derived from the camera. Made empty by whoever
// renders the camera, filled by culling, read by the render paths, thrown
// away after the camera rendered.
#include "Platform/Umbra/Umbra.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Intersection.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Meshes/BaseRenderer.h"

#include <cstdint>
#include <vector>

class Camera;
struct CameraCullingOutput;
class Light;
class Shader;

enum CullingNodeGroup
{
    kStaticSceneNodes = 0,
    kDynamicSceneNodes = 1,
    kSceneIntermediateNodes = 2,
    kCameraIntermediateNodes = 3,
    kTerrainNodes = 4,
    kCullingNodeGroupCount = 5,
};

// A renderer the camera sees, with its transform information copied once so
// the render paths never go back to the renderer's transform.
struct VisibleNode : TransformInfo
{
    // Made without clearing: culling writes every field.
    VisibleNode() {}
    BaseRenderer* renderer;
    float lodFade;
    // The renderer scene's node of the renderer; -1 for intermediate
    // renderers. A node whose removal is pending is not drawn: its renderer
    // may be gone.
    int32_t sceneHandle;
};

// A light that lights the view (filled by light culling).
struct VisibleLight
{
    Light* light = nullptr;
    int32_t* shadowSlot = nullptr;
    bool shadows = false;
    bool visible = false;
    int32_t lightmapping = 0;
    uint32_t cullingMask = 0;
    bool crossesNearPlane = false;
    bool crossesFarPlane = false;
    AABB bounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    // Viewport-relative (0..1): x, y, width, height.
    float screenRect[4] = {0, 0, 0, 0};
    bool hasCookie = false;
    int32_t renderMode = 0;
    int32_t type = 0;
    bool offScreen = false;
    float fade = 1.0f;
};

// The main directional light (when there is one) first, then the other
// directional lights, visible spot, visible point, off-screen spot and
// off-screen point lights. Renderers refer to lights by index here.
struct VisibleLightSet
{
    enum
    {
        kDirectional = 0,
        kVisibleSpot,
        kVisiblePoint,
        kOffScreenSpot,
        kOffScreenPoint,
        kGroupCount
    };
    std::vector<VisibleLight> lights;
    bool hasMainLight = false;
    int64_t counts[kGroupCount] = {0, 0, 0, 0, 0};

    void Clear()
    {
        lights.clear();
        hasMainLight = false;
        for (int64_t& c : counts)
            c = 0;
    }
};

// One group of nodes culling walks: the nodes with their world boxes.
struct CullingNodeGroupInput
{
    const SceneNode* nodes = nullptr;
    int count = 0;
};

enum LayerCullMode
{
    kLayerCullPlanar = 1,
    kLayerCullSpherical = 2,
};

struct CullingParameters
{
    Vector3f position{0, 0, 0};
    float fieldOfView = 60.0f;
    float orthographicSize = 5.0f;
    int32_t pixelHeight = 0;
    // Left, right, bottom, top, near, far.
    Plane planes[10];
    int32_t planeCount = 0;
    uint32_t cullingMask = 0;
    float layerCullDistances[32] = {};
    int32_t layerCullMode = kLayerCullPlanar;
    bool orthographic = false;
    Matrix4x4f worldToClip;
    Vector3f referencePosition{0, 0, 0};
    CullingNodeGroupInput groups[kCullingNodeGroupCount];
    const uint8_t* lodMasks = nullptr;
    int64_t lodCount = 0;
    bool dualLightmapsOffInForward = true;
    bool needsPerObjectLights = false;
    bool collectShadowCasters = false;
    int32_t renderingPath = 1;
    // The camera's far clip and the view direction light culling measures
    // depths along.
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    Vector3f viewDirection{0, 0, 1};
    float projectionNear = 0.3f;
    // Occlusion culling of the nodes and of directional shadow casters
    // (the scene's data in use and asked for).
    bool useOcclusionCulling = false;
    bool useOcclusionForShadows = false;
    // Towards the light, for the occlusion caster pass.
    Vector3f lightDirection{0, 0, 0};
    const CameraCullingOutput* output = nullptr;
};

// What every shadow-casting light needs of the culling camera: its matrices
// and planes, the shadow range and sphere, its layer distances and the
// replacement shader of the request. Filled by Camera::CullScene when the
// request asks for shadow casters.
struct ShadowCullData
{
    Camera* camera = nullptr;
    Matrix4x4f clipToWorld;
    Matrix4x4f cullingViewProjection;
    Matrix4x4f cameraWorldToClip;
    Vector3f cameraPosition{0, 0, 0};
    Vector3f viewDirection{0, 0, 1};
    float viewportWidth = 0.0f;
    float viewportHeight = 0.0f;
    float layerCullDistances[32] = {};
    bool layerCullSpherical = false;
    float eyeDepth = 0.0f;
    // Left, right, bottom, top, near, far.
    Plane cameraPlanes[6];
    Plane shadowPlanes[6];
    Vector3f shadowSphereCenter{0, 0, 0};
    float shadowSphereRadius = 0.0f;
    float shadowSphereRadiusSqr = 0.0f;
    bool useShadowSphere = false;
    float shadowRange = 0.0f;
    float projectionNear = 0.3f;
    float projectionFar = 1000.0f;
    float rangeRatio = 1.0f;
    const CullingParameters* cullingParameters = nullptr;
    Shader* replacementShader = nullptr;
    int32_t replacementTag = -1;
    bool hasReplacementTag = false;
};

struct CameraCullingOutput
{
    CameraCullingOutput() = default;
    CameraCullingOutput(const CameraCullingOutput&) = delete;
    CameraCullingOutput& operator=(const CameraCullingOutput&) = delete;

    // Indices into each group's nodes, in group order.
    std::vector<int32_t> visible[kCullingNodeGroupCount];
    // What the occlusion query saw (hasOcclusion), for the shadow casters.
    Umbra::Visibility occlusion;
    bool hasOcclusion = false;
    std::vector<VisibleNode> visibleNodes;
    VisibleLightSet visibleLights;
    // Light indices of each visible node: lightIndices[lightOffsets[i] ..
    // lightOffsets[i + 1]) for node i; empty when no lists were built.
    std::vector<int32_t> lightIndices;
    std::vector<int32_t> lightOffsets;
    std::vector<int32_t> shadowCastingLights;
    CullingParameters parameters;
    // The terrain group's nodes (the terrains' mesh trees), owned here while
    // the camera renders.
    std::vector<SceneNode> terrainNodes;
    std::vector<uint8_t> lodMasks;
    std::vector<float> lodFades;
    Shader* replacementShader = nullptr;
    int32_t replacementTag = -1;
    bool replacementTagGiven = false;
    ShadowCullData shadowCullData;
    bool hasShadowCullData = false;
    // Culling ran to completion; nothing renders from an invalid output.
    bool valid = false;
};
