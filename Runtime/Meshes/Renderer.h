#pragma once
// Renderer: the base of every component that draws through the render loops.
// As a component it lives on a game object, is stored and seen by scripts;
// as a BaseRenderer it is culled, sorted and drawn. It owns the rules that
// put it into the renderer scene (one deferred pass per frame over the
// pre-render update list) and take it out, the material list with the subset
// indices of static batching, the sorting layer and order, and the
// visibility notifications.
#include "Runtime/Meshes/BaseRenderer.h"
#include "Runtime/Objects/Component.h"

#include <vector>

class Transform;
class Renderer;
class PropertyBlock;

// Link in the process-wide list of renderers to refresh before rendering.
struct RendererListNode
{
    RendererListNode* prev = nullptr;
    RendererListNode* next = nullptr;
    Renderer* owner = nullptr;
    bool IsLinked() const { return prev != nullptr; }
};

// The materials module makes a renderer's own copy of a material ("<name>
// (Instance)"); it installs this. Without it a renderer keeps the shared one.
typedef int32_t (*InstantiateMaterialForRendererFunction)(int32_t materialID, Renderer* renderer, bool quiet);
void SetInstantiateMaterialForRendererFunction(InstantiateMaterialForRendererFunction function);

class Renderer : public Velmo::Component, public BaseRenderer
{
    VELMO_DECLARE_ABSTRACT_OBJECT(Renderer, 25, Velmo::Component)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    Renderer(RendererType type, MemoryLabel label, ObjectCreationMode mode);
    ~Renderer() override;
    static void InitializeClass();

    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    void SetupAsNewComponent() override;
    void MessageInterestChanged(int mask) override;
    void Deactivate(int operation) override;

    // ---- scene membership ----
    bool ShouldBeInScene();
    void SetEnabled(bool enabled);
    bool GetEnabled() const { return m_Enabled; }
    void SetRenderableFlag(bool renderable);
    bool IsRenderable() const { return m_IsRenderable; }
    void SetNeedsUpdateBeforeRendering(bool needs);
    virtual void RefreshSceneNode();
    void RemoveFromScene();
    void UpdateSceneNode();
    void MarkBoundsDirty();
    void SetTransformDirty();
    bool IsSeenByAnyCamera() const { return m_IsVisibleInScene; }
    int GetSceneHandle() const { return m_SceneHandle; }
    void SetSceneHandle(int handle) { m_SceneHandle = handle; }
    bool IsInUpdateList() const { return m_UpdateNode.IsLinked(); }
    Transform* GetDrawTransform();

    // ---- BaseRenderer ----
    void UpdateTransformInfo() override;
    virtual void UpdateLocalAABB() {}
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;
    int GetLayerForScene() const override;
    int GetMaterialCountForScene() const override { return GetMaterialCount(); }
    int32_t GetMaterialForScene(int index) const override { return GetMaterial(index); }
    int GetSubsetIndexForScene(int index) const override { return GetSubsetIndex(index); }

    // ---- materials and subsets ----
    int GetMaterialCount() const { return int(m_Materials.size()); }
    // The camera path reads the slots (a block of their own), the sort and
    // subset values and the light probe flag of every visible renderer, and
    // renderers lie apart in memory: it asks for them a few renderers before
    // it reads them.
    void PrefetchMaterialSlots() const { __builtin_prefetch(m_Materials.data()); }
    void PrefetchItemFields() const
    {
        __builtin_prefetch(&m_SortKey);
        __builtin_prefetch(&m_Materials);
        __builtin_prefetch(&m_SubsetIndices);
    }
    void PrefetchLightProbeFlag() const { __builtin_prefetch(&m_UseLightProbes); }
    int32_t GetMaterial(int index) const { return m_Materials[size_t(index)].GetInstanceID(); }
    void SetMaterialCount(int count);
    void SetMaterial(int index, int32_t materialID) { m_Materials[size_t(index)].SetInstanceID(materialID); }
    int32_t GetOwnMaterialCopy(int index, bool quiet);
    int GetSubsetIndex(int index) const
    {
        return m_SubsetIndices.empty() ? index : int(m_SubsetIndices[size_t(index)]);
    }
    virtual void SetSubsetIndex(int index, int value);
    void FixSubsetIndices();
    void ClearSubsetIndices();
    bool IsStaticBatched() const { return !m_SubsetIndices.empty(); }
    const std::vector<uint32_t>& GetSubsetIndices() const { return m_SubsetIndices; }

    // ---- sorting ----
    void SetSortingLayerID(uint32_t id);
    uint32_t GetSortingLayerID() const;
    void SetSortingLayerName(const std::string& name);
    void SetSortingOrder(int16_t order);
    int16_t GetSortingOrder() const { return m_SortingOrder; }
    int16_t GetSortingLayerValue() const { return m_SortingLayerValue; }

    // ---- per-renderer shader values ----
    // The renderer's own property block (null until first asked for), which
    // the renderer hands the device with its draws.
    PropertyBlock* GetPropertyBlock() const { return m_PropertyBlock; }
    PropertyBlock& GetOrCreatePropertyBlock();
    // Hash of the block's records and values (0 without a block), for
    // sorting and batching draws with equal values together.
    void ComputeCustomPropertiesHash();

    bool GetUseLightProbes() const { return m_UseLightProbes; }
    void SetUseLightProbes(bool use) { m_UseLightProbes = use; }
    // The light probe cell found for the renderer last time (-1: none).
    int32_t GetLightProbeHint() const { return m_LightProbeHint; }
    void SetLightProbeHint(int32_t index) { m_LightProbeHint = index; }
    Vector3f GetLightProbePosition(const Vector3f& boundsCentre);

    // Runs the pre-render update list once: every listed renderer is
    // unlinked and refreshed (enters the scene, or leaves it).
    static void UpdateQueuedRenderers();

protected:
    void RebuildSortKey();

    int m_SceneHandle;
    RendererListNode m_UpdateNode;
    std::vector<LazyObjectPtr> m_Materials;
    std::vector<uint32_t> m_SubsetIndices;
    LazyObjectPtr m_StaticBatchRoot;
    bool m_Enabled;
    bool m_IsRenderable;
    bool m_UseLightProbes;
    LazyObjectPtr m_LightProbeAnchor;
    int32_t m_LightProbeHint;
    uint32_t m_SortingLayerID;
    int16_t m_SortingOrder;
    int16_t m_SortingLayerValue;
    PropertyBlock* m_PropertyBlock = nullptr;
};
