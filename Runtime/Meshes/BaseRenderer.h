#pragma once
// What the render loops see of every renderer: its type, lightmap and shadow
// settings, the visible byte, the transform info (world matrix, world and
// local boxes) kept fresh through two dirty bytes, the custom properties and
// the sort key. The renderer scene holds the nodes the cameras cull.
// The camera and render loop build their culling and queues on these.
#include "Runtime/Math/Intersection.h"
#include "Runtime/Math/Matrix4x4.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class PropertyBlock;
class VertexChannelBindings;
namespace Umbra
{
struct OcclusionData;
struct OcclusionQuery;
} // namespace Umbra

enum RendererType
{
    kRendererUnknown = 0,
    kRendererMesh = 1,
    kRendererSkinnedMesh = 2,
    kRendererCloth = 3,
    kRendererSprite = 4,
    kRendererLine = 7,
    kRendererParticleSystem = 8,
    kRendererIntermediate = 9,
};

struct TransformInfo
{
    Matrix4x4f worldMatrix;
    AABB worldAABB;
    AABB localAABB;
    float invScale;
    int32_t transformType;
};

class BaseRenderer
{
public:
    explicit BaseRenderer(RendererType type);
    virtual ~BaseRenderer();
    BaseRenderer(const BaseRenderer&) = delete;
    BaseRenderer& operator=(const BaseRenderer&) = delete;

    // Draws one subset (material slot) with the pass's channel bindings.
    virtual void Render(int subsetIndex, const VertexChannelBindings& channels) = 0;
    virtual void UpdateTransformInfo() = 0;
    virtual void RendererBecameVisible() = 0;
    virtual void RendererBecameInvisible() = 0;
    virtual int GetLayerForScene() const = 0;
    virtual float GetSortingFudge() const { return 0.0f; }
    virtual int GetMaterialCountForScene() const = 0;
    virtual int32_t GetMaterialForScene(int index) const = 0;
    virtual int GetSubsetIndexForScene(int index) const = 0;
    virtual int32_t GetStaticBatchMeshID() const { return 0; }
    virtual uint32_t GetMeshInternalID() const { return 0; }
    // 16-bit order the render queue sorts equal distances by.
    virtual int16_t GetDistanceSortingOrder() const { return 0; }

    // The world box: refreshes the transform info first when either dirty
    // byte is set, then clears both.
    const AABB& GetWorldAABB() { return GetTransformInfo().worldAABB; }
    // Inline: culling and the render loops ask it of every visible renderer.
    const TransformInfo& GetTransformInfo()
    {
        if (m_TransformDirty || m_BoundsDirty)
        {
            UpdateTransformInfo();
            m_TransformDirty = false;
            m_BoundsDirty = false;
        }
        return m_TransformInfo;
    }

    // Asks for the lines of this part of the object (type, flags, lightmap
    // values, transform copy, per-draw values): the camera path reads them
    // of every visible renderer, and renderers lie apart in memory.
    void PrefetchRendererFields() const
    {
        const char* at = reinterpret_cast<const char*>(this);
        for (size_t line = 0; line < sizeof(BaseRenderer); line += 64)
            __builtin_prefetch(at + line);
        __builtin_prefetch(at + sizeof(BaseRenderer) - 1);
    }
    // The line of the type and flags alone.
    void PrefetchRendererType() const { __builtin_prefetch(&m_RendererType); }
    RendererType GetRendererType() const { return RendererType(m_RendererType); }
    bool IsRendererComponent() const { return m_IsRendererComponent; }
    // -1 stores 255 (no lightmap); values above 255 store 255 and log.
    void SetLightmapIndex(int index);
    int GetLightmapIndex() const { return m_LightmapIndex; }
    const float* GetLightmapTilingOffset() const { return m_LightmapTilingOffset; }
    bool IsVisibleInScene() const { return m_IsVisibleInScene; }
    bool GetCastShadows() const { return m_CastShadows; }
    bool GetReceiveShadows() const { return m_ReceiveShadows; }
    void SetCastShadows(bool cast) { m_CastShadows = cast; }
    void SetReceiveShadows(bool receive) { m_ReceiveShadows = receive; }
    uint32_t GetSortKey() const { return m_SortKey; }
    // The per-draw values over the materials' (null for none), handed to the
    // device with each draw; the render loops compare the hash so draws of
    // different values neither share a set-up nor a batch.
    const PropertyBlock* GetCustomProperties() const { return m_CustomProperties; }
    uint32_t GetCustomPropertiesHash() const { return m_CustomPropertiesHash; }

protected:
    // The hash of the per-draw values (0 for none or an empty block).
    void ComputeCustomPropertiesHash(const PropertyBlock* block);

    float m_LightmapTilingOffset[4];
    uint8_t m_RendererType;
    uint8_t m_LightmapIndex;
    bool m_CastShadows;
    bool m_ReceiveShadows;
    bool m_IsVisibleInScene;
    bool m_TransformDirty;
    bool m_BoundsDirty;
    // Set by Renderer: the object is a Renderer component (test and
    // intermediate renderers are not), so its kind says which of the
    // scene's answers it overrides.
    bool m_IsRendererComponent;
    TransformInfo m_TransformInfo;
    const PropertyBlock* m_CustomProperties;
    uint32_t m_CustomPropertiesHash;
    uint32_t m_SortKey;
};

// One node per renderer in the scene: what culling reads.
struct SceneNode
{
    BaseRenderer* renderer = nullptr;
    AABB worldAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    int layer = 0;
    bool boundsQueued = false;
    bool needsWillRenderObject = false;
    // Removed while the scene was locked; culling skips it until the
    // camera's render ends and the removal is applied.
    bool pendingRemoval = false;
    int lodGroupIndex = 0;
    uint32_t lodMask = 0;
    // The occlusion object this node stands for (-1: a dynamic node).
    int staticIndex = -1;
};

// The renderers cameras may draw. Removing moves the last node into the
// freed slot and tells its renderer its new handle. While script callbacks
// run during culling the scene is locked: additions are refused and
// removals wait for the end of the camera's render, so the culling results
// keep indexing the right nodes.
class RendererScene
{
public:
    // Visibility byte bits.
    enum
    {
        kVisibleThisFrame = 1,
        kVisiblePreviousFrame = 2,
        kBecameVisibleSent = 4,
    };

    // -1 while the scene is locked.
    int AddRenderer(BaseRenderer* renderer);
    // The renderer of the node (null for a bad handle, logged). While locked
    // the node stays until EndCameraRender.
    BaseRenderer* RemoveRenderer(int handle);
    SceneNode* GetNode(int handle);
    const SceneNode* GetNodes() const { return m_Nodes.data(); }
    int GetNodeCount() const { return int(m_Nodes.size()); }
    uint8_t GetVisibility(int handle) const { return m_Visibility[size_t(handle)]; }
    void QueueBoundsRefresh(int handle);
    const std::vector<int>& GetQueuedBounds() const { return m_QueuedBounds; }
    void ClearQueuedBounds() { m_QueuedBounds.clear(); }
    // Recomputes the world boxes of the queued nodes (before culling).
    void RecalculateDirtyBounds();
    // Nested: every true needs its false.
    void SetPreventAddRemoveRenderer(bool prevent);
    void SetLocked(bool locked) { SetPreventAddRemoveRenderer(locked); }
    bool IsLocked() const { return m_PreventCount != 0; }
    // A camera saw these nodes: marks them and tells the renderers not yet
    // told this frame that they became visible.
    void NotifyVisible(const int* handles, int count);
    // Start of a rendering frame: renderers seen the frame before last but
    // not in the last frame become invisible; the last frame's bits age.
    void NotifyInvisible();
    // Applies the removals deferred during the camera's render, highest
    // handle first so no pending node moves before its own removal.
    void EndCameraRender();
    int GetPendingRemovalCount() const { return int(m_PendingRemovals.size()); }
    void Clear();

    // ---- occlusion ----
    // With occlusion data in use the front of the node array holds one node
    // per occlusion object, in the data's object order (the static part; a
    // placeholder without renderer where the object's renderer is not in the
    // scene); every other renderer lives behind it.
    int GetStaticObjectCount() const { return m_StaticCount; }
    int GetDynamicObjectCount() const { return GetNodeCount() - m_StaticCount; }
    const SceneNode* GetStaticSceneNodes() const { return m_Nodes.data(); }
    const SceneNode* GetDynamicSceneNodes() const { return m_Nodes.data() + m_StaticCount; }
    // A node of its own for renderer (null: a placeholder); its handle.
    int AddNode(BaseRenderer* renderer, int layer, const AABB& bounds);
    // Takes the nodes as the static part: handles[i] is the node of
    // occlusion object i (-1: a placeholder is added for it); the nodes are
    // moved to their objects' positions and the renderers told.
    void SetStaticNodes(const std::vector<int>& handles);
    // Forgets the occlusion state: the static part becomes dynamic and its
    // placeholders go.
    void CleanupOcclusion();
    // Cleans up and asks for the next camera to take the level's data.
    void InvalidateOcclusion();
    bool NeedsOcclusionInit() const { return m_NeedsOcclusionInit; }
    void ClearNeedsOcclusionInit() { m_NeedsOcclusionInit = false; }
    // The data in use and the kit's query object (both null without data);
    // the query lives in the scene's block, and the gate states with it.
    const Umbra::OcclusionData* GetOcclusionData() const { return m_OcclusionData; }
    Umbra::OcclusionQuery* GetOcclusionQuery() const { return m_OcclusionQuery; }
    void SetOcclusion(const Umbra::OcclusionData* data, int gateCount);
    uint32_t* GetGateStates() { return m_GateStates.empty() ? nullptr : m_GateStates.data(); }

    // Who to tell when a node moves to another slot.
    typedef void (*HandleMovedFunction)(BaseRenderer* renderer, int newHandle);
    static void SetHandleMovedFunction(HandleMovedFunction function);

private:
    std::vector<SceneNode> m_Nodes;
    std::vector<uint8_t> m_Visibility;
    std::vector<int> m_QueuedBounds;
    std::vector<int> m_PendingRemovals;
    int m_PreventCount = 0;
    int m_StaticCount = 0;
    bool m_NeedsOcclusionInit = false;
    const Umbra::OcclusionData* m_OcclusionData = nullptr;
    Umbra::OcclusionQuery* m_OcclusionQuery = nullptr;
    std::vector<uint8_t> m_OcclusionQueryBlock;
    std::vector<uint32_t> m_GateStates;
};

// Inline: the render loops reach the scene for every visible renderer.
inline RendererScene& GetRendererScene()
{
    static RendererScene scene;
    return scene;
}
