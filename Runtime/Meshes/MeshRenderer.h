#pragma once
// MeshFilter names a game object's mesh; MeshRenderer draws it with the
// renderer's materials, one sub-mesh per material. The renderer keeps the
// resolved mesh and listens to its change messages, draws non-uniformly
// scaled instances through a hidden pre-scaled copy, and draws runs of batch
// items merged (static or dynamic batches) or one by one.
#include "Runtime/Meshes/Renderer.h"
#include "Runtime/Objects/UserList.h"

class Mesh;
class VBO;
struct BatchItem;

class MeshFilter : public Velmo::Component
{
    VELMO_DECLARE_OBJECT(MeshFilter, 33, Velmo::Component)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    MeshFilter(MemoryLabel label, ObjectCreationMode mode);
    static void InitializeClass();

    void AwakeAfterLoad(int awakeMode) override;
    InstanceID GetSharedMesh() const { return m_Mesh.GetInstanceID(); }
    Mesh* GetSharedMeshPtr() const;
    // Tells the game object's mesh renderer even when it already has it.
    void SetSharedMesh(InstanceID meshID);
    void SetSharedMesh(Mesh* mesh);
    // The same, but only when the renderer's mesh differs.
    void AssignMeshToRenderer();

private:
    LazyObjectPtr m_Mesh;
};

// A mesh filter whose mesh is set hands the mesh on to a mesh-based legacy
// particle emitter (a component of this class) on its game object through
// the hand-over the particle module installs. No such class is registered,
// so in practice the filter finds none.
constexpr int32_t kMeshParticleEmitterClassID = 87;
using EmitterMeshHandOver = void (*)(Velmo::Component& emitter, InstanceID meshID);
void SetEmitterMeshHandOver(EmitterMeshHandOver handOver);
EmitterMeshHandOver GetEmitterMeshHandOver();

// At most 300 vertices and 900 vertex-channel elements, no compressed
// streams, and indices present.
bool CanDynamicBatchMesh(const Mesh& mesh, uint32_t channelMask, int vertexCount);

class MeshRenderer : public Renderer
{
    VELMO_DECLARE_OBJECT(MeshRenderer, 23, Renderer)
public:
    MeshRenderer(MemoryLabel label, ObjectCreationMode mode);
    ~MeshRenderer() override;
    static void InitializeClass();

    void AwakeAfterLoad(int awakeMode) override;
    void Deactivate(int operation) override;
    void UpdateLocalAABB() override;
    void SetSubsetIndex(int index, int value) override;
    void Render(int subsetIndex, const VertexChannelBindings& channels) override;
    int32_t GetStaticBatchMeshID() const override;
    uint32_t GetMeshInternalID() const override;

    void SetMeshReference(InstanceID meshID);
    InstanceID GetMeshReference() const { return m_MeshReference; }
    void UpdateCachedMesh();
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    Mesh* ResolveDrawMesh();
    void FreeScaledMesh();
    bool HasScaledMesh() const { return m_ScaledMesh != nullptr; }

    static void BatchDraw(const BatchItem* items, int count, const VertexChannelBindings& channels);

    // Message handling (the mesh's and the transform's).
    void OnMeshChanged();
    void OnMeshBoundsChanged();
    void OnMeshDeleted() { m_CachedMesh = nullptr; }
    void OnTransformChanged(int mask);

private:
    struct ScaledMeshCopy;
    // What a batch draw reads of every item (the mesh to draw) comes first,
    // in one line with the reference: draws visit renderers in sort order,
    // each its own place in memory.
    Mesh* m_CachedMesh;
    ScaledMeshCopy* m_ScaledMesh;
    bool m_ScaleDirty;
    bool m_MeshChanged;
    InstanceID m_MeshReference;
    UserListNode m_MeshNode;
};

// Whether dynamic batching is on (the build settings' "enableDynamicBatching";
// on while there are no build settings).
bool IsDynamicBatchingEnabled();
