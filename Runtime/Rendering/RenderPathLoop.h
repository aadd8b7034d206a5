#pragma once
// Every camera owns one RenderPathLoop. When the camera renders, the loop
// turns the visible renderers of its culling output into render-queue items
// (one per material slot), splits them at queue 2500 into an opaque and a
// transparent list and draws them: opaque through the camera's path, the
// skybox, the after-opaque image filters, then transparent.
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Rendering/ImageFilters.h"

#include <cstdint>
#include <vector>

class Camera;
class Material;
class RenderTexture;
class Shader;
struct CameraCullingOutput;
struct VisibleNode;
struct VisibleLightSet;

struct RenderQueueItem
{
    Material* material;
    int16_t queue;
    int16_t subsetIndex;
    int16_t subshaderIndex;
    int16_t materialIndex;
    int16_t lightmapIndex;
    int16_t distanceSortingOrder;
    int32_t staticBatchIndex;
    // Larger is nearer the camera.
    float sortKey;
    float viewDepth;
    const VisibleNode* node;
    Shader* shader;
    // Sorting layer value in the low 16 bits, sorting order in the high.
    uint32_t sorting;
};

enum
{
    kOpaqueQueueMax = 2500,
};

class BaseRenderer;

// What the forward path reads of a visible renderer besides its items,
// read while the items are built: building them reads the same lines of
// the renderer, which the forward path then never visits again for the
// common draw.
struct NodeDrawValues
{
    float lightmapScaleOffset[4];
    uint32_t propertiesHash;
    uint8_t rendererType;
    bool castShadows;
    bool receiveShadows;
    bool hasCustomProperties;
    bool useLightProbes;
};
NodeDrawValues ReadNodeDrawValues(const BaseRenderer& renderer);

class RenderPathLoop
{
public:
    explicit RenderPathLoop(Camera& camera);
    RenderPathLoop(const RenderPathLoop&) = delete;
    RenderPathLoop& operator=(const RenderPathLoop&) = delete;

    // path: 0 vertex lit, 1 forward, 2 deferred lighting.
    void Dispatch(int path, CameraCullingOutput& output, bool skipRenderables);
    // Builds the two item lists from the output (the first steps of
    // Dispatch), for the paths and for tests.
    void PrepareForCamera(CameraCullingOutput& output, bool skipRenderables);
    void BuildItems();

    // The image filters of the camera's game object.
    ImageFilters& GetImageFilters() { return m_ImageFilters; }

    void AddTemporary(RenderTexture* texture);
    // Draws the items into the deferred path's depth and depth-normals
    // textures where the camera asks for them; nothing without a depth
    // target or items.
    void RenderIntoCameraDepthTextures(RenderTexture* depthTarget, RenderTexture* depthNormals,
                                       std::vector<RenderQueueItem>& items, bool ownDepth, bool opaque,
                                       int restoreFlags);
    void ReleaseTemporaries();

    Camera& GetCamera() const { return m_Camera; }
    CameraCullingOutput* GetCullingOutput() const { return m_Output; }
    const Matrix4x4f& GetViewMatrix() const { return m_ViewMatrix; }
    const float* GetViewport() const { return m_Viewport; }
    bool GetSkipRenderables() const { return m_SkipRenderables; }
    int GetRenderableQueueFirst() const { return m_RenderableFirst; }
    int GetRenderableQueueEnd() const { return m_RenderableEnd; }
    std::vector<RenderQueueItem>& GetOpaqueItems() { return m_Opaque; }
    std::vector<RenderQueueItem>& GetTransparentItems() { return m_Transparent; }
    // By visible node index, for the nodes that have items.
    const std::vector<NodeDrawValues>& GetNodeDrawValues() const { return m_NodeValues; }

private:
    Camera& m_Camera;
    CameraCullingOutput* m_Output = nullptr;
    Matrix4x4f m_ViewMatrix;
    float m_Viewport[4] = {0, 0, 0, 0};
    Vector3f m_CameraPosition{0, 0, 0};
    bool m_SortByViewDepth = false;
    bool m_SkipRenderables = false;
    bool m_HasReplacementShader = false;
    int m_RenderableFirst = 0;
    int m_RenderableEnd = 2501;
    std::vector<RenderQueueItem> m_Opaque;
    std::vector<RenderQueueItem> m_Transparent;
    std::vector<NodeDrawValues> m_NodeValues;
    ImageFilters m_ImageFilters;
    RenderTexture* m_Temporaries[8] = {};
    int m_TemporaryCount = 0;
};

// Draws a list pass by pass with the objects' lights (the forward path);
// clearTarget clears the camera's rectangle first. screenShadow: the main
// light's shadows already collected in screen space (the deferred path's),
// used on a device that collects them so.
void RunForwardRenderLoop(RenderPathLoop& loop, std::vector<RenderQueueItem>& items, bool opaque,
                          const VisibleLightSet& lights, bool linear, bool clearTarget,
                          RenderTexture* screenShadow = nullptr);

// What the deferred path hands back: the items without a pre-pass
// subshader (for the forward path), the texture carrying the scene depth
// (ownDepth: with its own depth buffer, else with the camera target's), the
// depth-normals texture and the main light's collected shadows.
struct DeferredOutputs
{
    std::vector<RenderQueueItem> fallback;
    RenderTexture* depthTarget = nullptr;
    RenderTexture* depthNormals = nullptr;
    RenderTexture* mainShadow = nullptr;
    bool ownDepth = false;
};
// Draws the opaque list through the deferred lighting path (sorting it).
void RunDeferredRenderLoop(RenderPathLoop& loop, std::vector<RenderQueueItem>& items,
                           const VisibleLightSet& lights, bool linear, DeferredOutputs& out);
// The order of the deferred base and final passes.
bool DeferredOrderLess(const RenderQueueItem& a, const RenderQueueItem& b);
// Forgets the deferred path's materials and meshes (engine clean-up).
void CleanupDeferredRenderLoop();

// Draws a list with per-vertex fixed-function lights only (the vertex-lit
// path); clearTarget clears the camera's rectangle first.
void RunVertexLitRenderLoop(RenderPathLoop& loop, std::vector<RenderQueueItem>& items, bool opaque,
                            const VisibleLightSet& lights, bool linear, bool clearTarget);

// The orders the forward path sorts by (pass records of an item list).
struct ForwardPassRecord
{
    uint32_t itemIndex;
    uint8_t passIndex;
    uint8_t lightMode;
    bool first;
    bool multi;
};
bool ForwardOpaqueLess(const std::vector<RenderQueueItem>& items, const ForwardPassRecord& a,
                       const ForwardPassRecord& b);
bool ForwardTransparentLess(const std::vector<RenderQueueItem>& items, const ForwardPassRecord& a,
                            const ForwardPassRecord& b);
// Puts the records in ForwardOpaqueLess's order (or ForwardTransparentLess's)
// by keys made once per record, so the sort compares packed words instead of
// reading two items per comparison.
void SortForwardPasses(const std::vector<RenderQueueItem>& items, std::vector<ForwardPassRecord>& passes,
                       bool opaque);
// The vertex-lit path's pass choice and orders.
bool SelectVertexLitPass(int enabledOptions, int requiredOptions, int lightMode, bool lightmapped, bool rgbm);
bool VertexLitOpaqueLess(const std::vector<RenderQueueItem>& items, const ForwardPassRecord& a,
                         const ForwardPassRecord& b);
bool VertexLitTransparentLess(const std::vector<RenderQueueItem>& items, const ForwardPassRecord& a,
                              const ForwardPassRecord& b);
