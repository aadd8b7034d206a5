#pragma once
// SkinnedMeshRenderer: draws a mesh bent by bones (transforms with the
// mesh's bind poses) and by blend-shape weights. Its deformed vertices live
// in a vertex buffer of its own, filled each frame by the skinning pass
// (CPU jobs, or the device's GPU skinning) while the renderer is visible,
// enabled and active. Bounds follow the root bone: a stored box, or with
// m_UpdateWhenOffscreen the per-bone boxes every frame.
#include "Runtime/Core/IAnimation.h"
#include "Runtime/Meshes/Renderer.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Objects/UserList.h"

#include <cstdint>
#include <vector>

class GPUSkinningInfo;
class Mesh;
class Transform;
class VBO;
struct SkinningJobRecord;
struct AnimatorSkinningRecord;

// Flags of a skinning pass.
enum SkinMode
{
    kSkinToMemory = 2,
    kSkinRootTranslationOnly = 4,
    kSkinAllowGPU = 8,
};

class SkinnedMeshRenderer;

// Link in the list of renderers the skinning pass skins each frame.
struct SkinnedListNode
{
    SkinnedListNode* prev = nullptr;
    SkinnedListNode* next = nullptr;
    SkinnedMeshRenderer* owner = nullptr;
    bool IsLinked() const { return next != nullptr; }
};

class SkinnedMeshRenderer : public Renderer
{
    VELMO_DECLARE_OBJECT(SkinnedMeshRenderer, 137, Renderer)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    SkinnedMeshRenderer(MemoryLabel label, ObjectCreationMode mode);
    ~SkinnedMeshRenderer() override;
    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void AwakeAfterLoad(int awakeMode) override;
    void Deactivate(int operation) override;
    void UpdateTransformInfo() override;
    void RefreshSceneNode() override;
    void Render(int subsetIndex, const VertexChannelBindings& channels) override;

    // ---- fields ----
    int GetQuality() const { return m_Quality; }
    void SetQuality(int quality) { m_Quality = quality; }
    bool GetUpdateWhenOffscreen() const { return m_UpdateWhenOffscreen; }
    void SetUpdateWhenOffscreen(bool value);
    void SetMesh(Mesh* mesh);
    Mesh* GetMesh() const;
    void SetBones(const std::vector<PPtr<Transform>>& bones);
    const std::vector<PPtr<Transform>>& GetBones() const { return m_Bones; }
    void SetRootBone(Transform* root);
    Transform* GetRootBoneOrSelf();
    const AABB& GetLocalBounds() const { return m_AABB; }
    void SetLocalBounds(const AABB& box);
    bool IsBoundsDirty() const { return m_DirtyAABB; }
    uint32_t GetMeshChannelCount() const { return m_MeshChannelCount; }
    const std::vector<float>& GetBlendShapeWeights() const { return m_BlendShapeWeights; }
    float ReadBlendShapeWeight(int index) const;
    void WriteBlendShapeWeight(int index, float value);

    // Bones per vertex for the kernels: m_Quality, the quality level's
    // "blendWeights" for 0; a stored value the kernels have no form for
    // (anything but 1, 2 and 4) reads as 0.
    int GetBonesPerVertex() const;

    // ---- bones and bounds ----
    bool CollectBoneMatrices(Matrix4x4f* out, int count);
    bool ComputeSkinMatrices(const Matrix4x4f& root, Matrix4x4f* out, int count);
    bool BoundsFromBoneBoxes(const Matrix4x4f* boneMatrices, int count, MinMaxBox& out);
    bool BoundsInRootSpace(MinMaxBox& out);

    // ---- visibility and the skinning list ----
    void HandleBecameVisible();
    void HandleBecameInvisible();
    void SyncActiveListMembership(bool active);
    bool IsInActiveList() const { return m_ActiveListNode.IsLinked(); }
    void RefreshResolvedMesh();
    void OnMeshModified() { m_MeshModified = true; }
    void OnMeshDeleted();

    // ---- skinning (the pass and SkinImmediately) ----
    bool EnsureSkinBuffer(bool skin, bool blend, bool gpu, int mode);
    bool PrepareSkinRecord(uint32_t channelMask, int mode, SkinningJobRecord& record,
                           AnimatorSkinningRecord* animatorRecord);
    bool PrepareSkinRecordWithGpu(uint32_t channelMask, int mode, SkinningJobRecord& record,
                                  AnimatorSkinningRecord* animatorRecord);
    bool SkinImmediately(uint32_t channelMask);
    // Number of leading blend-shape channels up to the last weight above
    // 0.0001 (NaN counts as none).
    int CountActiveChannels() const;

    uint32_t GetPreparedChannelMask() const { return m_PreparedChannelMask; }
    VBO* GetDeformedVBO() const { return m_DeformedVBO; }
    const std::vector<uint8_t>& GetDeformedVertexMemory() const { return m_DeformedVertexMemory; }
    // The CPU-skinned vertices (a cloth has changed them) into the deformed
    // buffer; nothing without both.
    void UploadDeformedVertexMemory();
    GPUSkinningInfo* GetGpuSkinState() const { return m_GpuSkinState; }
    bool IsSkinOnNextDraw() const { return m_SkinOnNextDraw; }
    bool IsMeshModified() const { return m_MeshModified; }
    void* GetAttachedCloth() const { return m_AttachedCloth; }
    void SetAttachedCloth(void* cloth) { m_AttachedCloth = cloth; }
    SkinnedListNode& GetActiveListNode() { return m_ActiveListNode; }

private:
    void ReleaseBoneBinding();
    bool BindBonesToAnimator();
    // Hands the skin matrices to the animation module's job when the bound
    // Animator has a pose this frame: 1 handed, 0 computed here instead, -1
    // the bones do not bind (not skinned).
    int FillAnimatorSkinningRecord(const Matrix4x4f& rootMatrix, Matrix4x4f* output, int boneCount,
                                   AnimatorSkinningRecord& out);
    static void OnBoundAnimatorEvent(void* userData, Object* sender, int kind);
    void ReleaseDeformedVBO();

    int32_t m_Quality;
    bool m_UpdateWhenOffscreen;
    PPtr<Mesh> m_Mesh;
    std::vector<PPtr<Transform>> m_Bones;
    std::vector<float> m_BlendShapeWeights;
    PPtr<Transform> m_RootBone;
    AABB m_AABB;
    bool m_DirtyAABB;

    Mesh* m_ResolvedMesh;
    std::vector<uint16_t> m_AvatarBoneIndices;
    // By instance ID: the Animator may go while bound.
    InstanceID m_BoundAnimator;
    uint32_t m_MeshChannelCount;
    bool m_SeenByCamera;
    VBO* m_DeformedVBO;
    std::vector<uint8_t> m_DeformedVertexMemory;
    uint32_t m_PreparedChannelMask;
    bool m_MeshModified;
    bool m_SkinOnNextDraw;
    void* m_AttachedCloth;
    GPUSkinningInfo* m_GpuSkinState;
    UserListNode m_MeshUserNode;
    SkinnedListNode m_ActiveListNode;
};

// The renderers to skin this frame, front first (new members go in front).
SkinnedListNode& GetActiveSkinnedRenderers();
int CountActiveSkinnedRenderers();

// One renderer whose bones an Animator computes (the animation module's bone
// job fills `output`). A record whose pose is null is not in use.
struct AnimatorSkinningRecord
{
    Matrix4x4f rootMatrix;
    // What the job reads: the pose, the skeleton indices, the root matrix
    // above, the bind poses, and the skin matrices of the job record.
    SkinningJobData job;
};

// Skins one prepared record: GPU records through the device's GPU skinning,
// CPU records as jobs of the device's skinning bracket.
void SkinMeshForRenderer(SkinnedMeshRenderer& renderer, SkinningJobRecord& record, bool lastGPU,
                         uint32_t fence, int mode);
// The frame's pass over the active list (clothPass: renderers with a cloth
// while the world runs). outRenderers, when given, gets the prepared ones.
void RunSkinningForFrame(bool clothPass, std::vector<SkinnedMeshRenderer*>* outRenderers);
// The render pass of the player's frame.
void RunSkinningForRenderPass();
