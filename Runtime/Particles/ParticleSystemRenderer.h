#pragma once
// ParticleSystemRenderer: draws the particles of its own system and of every
// descendant system without a renderer of its own, as view-space quads
// (billboards, stretched, horizontal or upright) or as copies of up to four
// meshes. It can sort the particles, reports bounds and visibility to its
// system, and lets the render loop's dynamic batching join several particle
// renderers into one draw of at most kMaxParticlesPerDraw particles.
#include "Runtime/Math/Intersection.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Meshes/Renderer.h"
#include "Runtime/Objects/UserList.h"

#include <cstdint>
#include <vector>

class Camera;
class Mesh;
class ParticleArrays;
class ParticleSystem;
struct BatchItem;
struct ParticleRenderOutputs;

class ParticleSystemRenderer : public Renderer
{
    VELMO_DECLARE_OBJECT(ParticleSystemRenderer, 199, Renderer)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    enum RenderMode
    {
        kRenderBillboard = 0,
        kRenderStretched = 1,
        kRenderHorizontal = 2,
        kRenderVertical = 3,
        kRenderMesh = 4,
    };
    enum SortMode
    {
        kSortNone = 0,
        kSortByDistance = 1,
        kSortOldestLast = 2,
        kSortYoungestLast = 3,
    };
    static constexpr int kMaxParticlesPerDraw = 5333;
    static constexpr int kMaxMeshes = 4;

    ParticleSystemRenderer(MemoryLabel label, ObjectCreationMode mode);
    ~ParticleSystemRenderer() override;
    static void InitializeClass();

    void Reset() override;
    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    void RefreshSceneNode() override;
    void UpdateTransformInfo() override;
    void Render(int subsetIndex, const VertexChannelBindings& channels) override;
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;
    float GetSortingFudge() const override { return m_SortingFudge; }

    int GetRenderMode() const { return m_RenderMode; }
    void SetLocalBounds(const AABB& box);
    const AABB& GetLocalBounds() const { return m_LocalBounds; }
    // The box of every particle this renderer draws, in the space of its
    // draw transform (position and rotation).
    AABB ComputeDrawnBounds(ParticleSystem& system);
    void EnableRotationAxes(ParticleSystem& system);
    int CountDrawnParticles(ParticleSystem& system);
    // The systems this renderer draws: its own, then the renderer-less
    // descendants in the transform's child order.
    void CollectDrawnSystems(ParticleSystem& system, std::vector<ParticleSystem*>& out);
    void CacheMeshes();
    void ForgetDeletedMesh(Mesh* mesh);
    // Null: one of the cached meshes is being deleted.
    int GetCachedMeshCount();
    Mesh* GetCachedMesh(int index)
    {
        RecacheMeshesIfNeeded();
        return m_CachedMeshes[index];
    }

    // Batched drawing of several quad renderers (the render loop's batcher).
    static void DrawBatch(const BatchItem* items, int count, const VertexChannelBindings& channels);
    // Sort key of a float: value × 40000 truncated, clamped to the 32-bit
    // range; NaN gives 0.
    static int32_t SortKey(float value);

    int32_t m_RenderMode = kRenderBillboard;
    float m_MaxParticleSize = 0.5f;
    float m_CameraVelocityScale = 0.0f;
    float m_VelocityScale = 0.0f;
    float m_LengthScale = 2.0f;
    float m_SortingFudge = 0.0f;
    float m_NormalDirection = 1.0f;
    int32_t m_SortMode = kSortNone;
    InstanceID m_Meshes[kMaxMeshes] = {};

private:
    // Draws total particles of the system's drawn set; with a target the
    // quads go there (batched drawing) and nothing is drawn.
    void DrawSystemParticles(ParticleSystem& system, const VertexChannelBindings& channels, uint8_t* target,
                             int total);
    void DrawQuadRuns(const ParticleArrays& particles, const ParticleRenderOutputs& outputs, int count,
                      const struct ParticleCameraContext& context, const VertexChannelBindings& channels);
    void DrawMeshes(const ParticleArrays& particles, const ParticleRenderOutputs& outputs, int count,
                    const struct ParticleCameraContext& context, const VertexChannelBindings& channels);

    Mesh* m_CachedMeshes[kMaxMeshes] = {};
    std::vector<uint16_t> m_MeshIndices[kMaxMeshes];
    UserListNode m_MeshUsers[kMaxMeshes];
    AABB m_LocalBounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    bool m_ReportedRefusedChunk = false;
    bool m_MeshesNeedRecache = false;
    void RecacheMeshesIfNeeded();
};
