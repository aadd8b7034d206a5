/*
 * Draws meshes deformed by bones and blend shapes, with the deformed vertices in a buffer each
 * renderer owns. A preparation step gathers matrices, influences and weights into a job record, a
 * skinning job consumes it, and drawing triggers this itself when the buffer is stale. Bone
 * matrices come from the explicit bone list or, when that is empty, from an Animator bound through
 * the mesh's bone name hashes. Visibility, the enabled flag and the object's active state together
 * decide membership in a shared list of active renderers. The channel count and bone binding are
 * cached from the mesh and must be renewed whenever it changes.
 */
#include "Runtime/Meshes/SkinnedMeshRenderer.h"

#include "Runtime/Core/IAnimation.h"
#include "Runtime/Core/IntrusiveListLinks.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/GfxDevice/GPUSkinningInfo.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexBuffers.h"
#include "Runtime/Math/VectorKernels.h"
#include "Runtime/Meshes/BlendShapes.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshSkinning.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Settings/PlayerSettings.h"
#include "Runtime/Objects/Settings/QualitySettings.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// Blend shape weights at or below this value, negative ones included, do not make a channel
// active.
constexpr float kMinimumWeight = 0.0001f;
constexpr int kStackBones = 31;

// The sentinel of the skinning list: an empty list points at itself.
SkinnedListNode& ListHead()
{
    static SkinnedListNode head;
    // The links are null only until the first call. Closing the ring here lets LinkFront and the
    // list walks do without null tests.
    if (head.next == nullptr)
    {
        head.next = &head;
        head.prev = &head;
    }
    return head;
}

// Inserts before the current first node. In an empty list that node is the sentinel itself, so the
// same call covers both cases.
void LinkFront(SkinnedListNode& node)
{
    LinkListNodeBefore(node, *ListHead().next);
}

// Bone-matrix scratch: on the stack up to 31 bones.
struct MatrixScratch
{
    // For up to 31 bones data points into this very object, so a copied scratch would still point
    // at the first one's array; use it in place and do not copy it.
    explicit MatrixScratch(int count)
    {
        if (count > kStackBones)
        {
            heap.resize(size_t(count));
            data = heap.data();
        }
        else
            data = stack;
    }
    Matrix4x4f stack[kStackBones];
    std::vector<Matrix4x4f> heap;
    Matrix4x4f* data;
};

bool IsEmptyBox(const MinMaxBox& box)
{
    return box.IsEmpty();
}

// The handlers cast without a check. That holds because they are registered under this class's
// kClassID, so the receiver has to be a SkinnedMeshRenderer.
void OnBecameVisibleHandler(Object* receiver, int, MessageData&)
{
    static_cast<SkinnedMeshRenderer*>(receiver)->HandleBecameVisible();
}
void OnBecameInvisibleHandler(Object* receiver, int, MessageData&)
{
    static_cast<SkinnedMeshRenderer*>(receiver)->HandleBecameInvisible();
}
void OnMeshDeleteHandler(Object* receiver, int, MessageData&)
{
    static_cast<SkinnedMeshRenderer*>(receiver)->OnMeshDeleted();
}
void OnMeshModifiedHandler(Object* receiver, int, MessageData&)
{
    static_cast<SkinnedMeshRenderer*>(receiver)->OnMeshModified();
}
} // namespace

SkinnedListNode& GetActiveSkinnedRenderers()
{
    return ListHead();
}

// Walks the whole ring until it is back at the sentinel, which is not counted, so the cost grows
// with the number of linked renderers.
int CountActiveSkinnedRenderers()
{
    int n = 0;
    SkinnedListNode& head = ListHead();
    for (SkinnedListNode* node = head.next; node != &head; node = node->next)
        ++n;
    return n;
}

// The bounds start out dirty, so the first UpdateTransformInfo works them out. The renderer starts
// unseen and so cannot join the active list before a visibility message arrives.
SkinnedMeshRenderer::SkinnedMeshRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Renderer(kRendererSkinnedMesh, label, mode), m_Quality(0), m_UpdateWhenOffscreen(false),
      m_AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)), m_DirtyAABB(true), m_ResolvedMesh(nullptr),
      m_BoundAnimator(0), m_MeshChannelCount(0), m_SeenByCamera(false), m_DeformedVBO(nullptr),
      m_PreparedChannelMask(0), m_MeshModified(false), m_SkinOnNextDraw(false), m_AttachedCloth(nullptr),
      m_GpuSkinState(nullptr), m_MeshUserNode(this)
{
    // The back pointer takes a walker of the list from a node to its renderer.
    m_ActiveListNode.owner = this;
}

// Leaves the active list, the mesh's user list and the Animator's events first, since all three
// hold pointers into this object. The device objects are deleted only while a device exists.
SkinnedMeshRenderer::~SkinnedMeshRenderer()
{
    UnlinkListNode(m_ActiveListNode);
    m_MeshUserNode.Clear();
    ReleaseBoneBinding();
    if (IsGfxDevice())
    {
        if (m_GpuSkinState != nullptr)
            GetGfxDevice().DeleteGPUSkinningInfo(m_GpuSkinState);
        if (m_DeformedVBO != nullptr)
            GetGfxDevice().DeleteVBO(m_DeformedVBO);
    }
    m_GpuSkinState = nullptr;
    m_DeformedVBO = nullptr;
}

void SkinnedMeshRenderer::InitializeClass()
{
    using Velmo::GameObject;
    GameObject::InstallMessageRegistry(kClassID, kOnBecameVisible, &OnBecameVisibleHandler, 0);
    GameObject::InstallMessageRegistry(kClassID, kOnBecameInvisible, &OnBecameInvisibleHandler, 0);
    GameObject::InstallMessageRegistry(kClassID, kOnDidModifyMeshDelete, &OnMeshDeleteHandler, 0);
    GameObject::InstallMessageRegistry(kClassID, kOnDidModifyMesh, &OnMeshModifiedHandler, 0);
    // The blend shape kernel is reached through an installed function pointer; CleanupClass takes
    // it out again.
    SetBlendShapesIntoVerticesFunction(&BlendShapesIntoVertices);
}

void SkinnedMeshRenderer::CleanupClass()
{
    SetBlendShapesIntoVerticesFunction(nullptr);
    SkinnedListNode& head = ListHead();
    // Unlinking the first node moves head.next on, so the loop ends when the sentinel points at
    // itself. The renderers are only unlinked, not destroyed.
    while (head.next != &head)
        UnlinkListNode(*head.next);
}

// Restores the quality, the offscreen flag and the box; the mesh, bones, weights and m_DirtyAABB
// are not touched here.
void SkinnedMeshRenderer::Reset()
{
    Super::Reset();
    m_Quality = 0;
    m_UpdateWhenOffscreen = false;
    m_AABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

void SkinnedMeshRenderer::AwakeAfterLoad(int awakeMode)
{
    // Created once and kept until the destructor. Without a device it stays null, and
    // PrepareSkinRecord then chooses the CPU.
    if (m_GpuSkinState == nullptr && IsGfxDevice())
        m_GpuSkinState = GetGfxDevice().CreateGPUSkinningInfo();
    Super::AwakeAfterLoad(awakeMode);
    RefreshResolvedMesh();
    Velmo::GameObject* go = GetGameObjectPtr();
    SyncActiveListMembership(go != nullptr && go->IsActiveInHierarchy());
    SetTransformDirty();
    // Has to follow RefreshResolvedMesh, which sets the channel count. Five stored weights on a
    // mesh with three channels lose the last two; missing ones are filled with 0.
    m_BlendShapeWeights.resize(m_MeshChannelCount, 0.0f);
}

// Unlinks directly instead of through SyncActiveListMembership, so the node leaves the list
// whatever the visibility and enabled flags say.
void SkinnedMeshRenderer::Deactivate(int operation)
{
    Super::Deactivate(operation);
    UnlinkListNode(m_ActiveListNode);
    ReleaseBoneBinding();
}

// The result is 1, 2 or 4 in every case. A stored 3 is treated as 0 and takes the quality level's
// value; without settings, or with another value there, the result is 1.
int SkinnedMeshRenderer::GetBonesPerVertex() const
{
    int quality = m_Quality;
    // Only 1, 2 and 4 have influences and kernels; anything else stored
    // follows the quality level, as 0 does.
    if (quality != 1 && quality != 2 && quality != 4)
        quality = 0;
    if (quality != 0)
        return quality;
    const QualitySettings* settings = GetQualitySettingsPointer();
    const int level = settings != nullptr ? settings->GetCurrentLevel().blendWeights : 1;
    return level == 1 || level == 2 || level == 4 ? level : 1;
}

// The flag selects a different way of computing bounds in UpdateTransformInfo, so the transform
// info has to be worked out again.
void SkinnedMeshRenderer::SetUpdateWhenOffscreen(bool value)
{
    m_UpdateWhenOffscreen = value;
    SetTransformDirty();
}

// The weights are resized last because RefreshResolvedMesh supplies the new mesh's channel count.
// Weights of channels that both meshes have keep their values by index.
void SkinnedMeshRenderer::SetMesh(Mesh* mesh)
{
    m_Mesh = PPtr<Mesh>(mesh);
    RefreshResolvedMesh();
    m_BlendShapeWeights.resize(m_MeshChannelCount, 0.0f);
}

// Resolves the reference on every call, so callers have to test for null. m_ResolvedMesh is what
// RefreshResolvedMesh compares against to notice a change.
Mesh* SkinnedMeshRenderer::GetMesh() const
{
    return m_Mesh.Dereference();
}

// Explicit bones take precedence over an Animator, so the old binding is dropped; if the new list
// is empty, the next collection binds afresh.
void SkinnedMeshRenderer::SetBones(const std::vector<PPtr<Transform>>& bones)
{
    m_Bones = bones;
    ReleaseBoneBinding();
    m_DirtyAABB = true;
    SetTransformDirty();
}

void SkinnedMeshRenderer::SetRootBone(Transform* root)
{
    m_RootBone = PPtr<Transform>(root);
    m_DirtyAABB = true;
    SetTransformDirty();
    Velmo::GameObject* go = GetGameObjectPtr();
    // Having a root bone is one of the conditions under which RefreshSceneNode queues the renderer
    // for updates, so that choice is made again here.
    if (go != nullptr)
        RefreshSceneNode();
}

Transform* SkinnedMeshRenderer::GetRootBoneOrSelf()
{
    if (Transform* root = m_RootBone.Dereference())
        return root;
    return GetDrawTransform();
}

// Clearing the dirty flag makes UpdateTransformInfo keep this box. It lasts until SetBones,
// SetRootBone or a changed mesh marks the bounds dirty, after which a computed box replaces it.
void SkinnedMeshRenderer::SetLocalBounds(const AABB& box)
{
    m_AABB = box;
    m_DirtyAABB = false;
    SetTransformDirty();
}

float SkinnedMeshRenderer::ReadBlendShapeWeight(int index) const
{
    // The vector can be longer or shorter than the mesh's channel list, so the smaller size is the
    // limit. The unsigned cast turns -1 into 4294967295, which fails the same test.
    const size_t limit = std::min<size_t>(m_BlendShapeWeights.size(), m_MeshChannelCount);
    return uint32_t(index) < limit ? m_BlendShapeWeights[size_t(index)] : 0.0f;
}

void SkinnedMeshRenderer::WriteBlendShapeWeight(int index, float value)
{
    // The mesh's channel count is the limit, not the vector's size; a negative index becomes a
    // huge unsigned one and is refused too.
    if (uint32_t(index) >= m_MeshChannelCount)
    {
        char message[128];
        std::snprintf(message, sizeof(message), "Array index (%d) is out of bounds (size=%d)", index,
                      int(m_BlendShapeWeights.size()));
        ErrorStringObject(message, GetInstanceID());
        return;
    }
    // A valid channel can still lie beyond the stored weights. Growing to the full channel count
    // fills the gap with zeros.
    if (uint32_t(index) >= m_BlendShapeWeights.size())
        m_BlendShapeWeights.resize(m_MeshChannelCount, 0.0f);
    m_BlendShapeWeights[size_t(index)] = value;
}

// Returns one past the highest active channel, not how many are active: weights 0, 0.5, 0, 0.2, 0
// give 4. PrepareSkinRecord copies that many weights from the front, so inactive channels in
// between go along with their own values.
int SkinnedMeshRenderer::CountActiveChannels() const
{
    const size_t n = std::min<size_t>(m_BlendShapeWeights.size(), m_MeshChannelCount);
    int active = 0;
    for (size_t i = 0; i < n; ++i)
        if (m_BlendShapeWeights[i] > kMinimumWeight)
            active = int(i) + 1;
    return active;
}

// ---- bones and bounds ----

bool SkinnedMeshRenderer::CollectBoneMatrices(Matrix4x4f* out, int count)
{
    Mesh* mesh = GetMesh();
    // The Animator is used only if there are no explicit bones and the mesh has bind poses. An
    // empty index list means not bound yet, so binding happens on first need.
    if (m_Bones.empty() && mesh != nullptr && !mesh->GetBindPoses().empty())
    {
        // Bones from an Animator come through the animation module: the
        // matrices of the skeleton nodes the mesh's bone hashes name.
        if (m_AvatarBoneIndices.empty() && !BindBonesToAnimator())
            return false;
        Object* animator = PPtr<Object>::FromInstanceID(m_BoundAnimator).Dereference();
        IAnimation* module = GetIAnimation();
        if (animator == nullptr || module == nullptr || count < 1 ||
            size_t(count) > m_AvatarBoneIndices.size())
            return false;
        return module->GetBoneMatrices(*animator, m_AvatarBoneIndices.data(), count, out);
    }
    // Refuses a count of zero and one beyond the list, so a mesh with more bind poses than the
    // renderer has bones fails here.
    if (count < 1 || size_t(count) > m_Bones.size())
        return false;
    bool any = false;
    for (int i = 0; i < count; ++i)
    {
        // A missing bone gets the identity, so no entry is left unset. The call fails only if none
        // resolves: one live bone out of four is enough.
        if (Transform* bone = m_Bones[size_t(i)].Dereference())
        {
            out[i] = bone->GetCachedLocalToWorldMatrix();
            any = true;
        }
        else
            out[i].SetIdentity();
    }
    return any;
}

// Goes from bone matrices to skin matrices in the caller's array. On failure out may be partly
// filled or hold plain bone matrices, so it must not be used.
bool SkinnedMeshRenderer::ComputeSkinMatrices(const Matrix4x4f& root, Matrix4x4f* out, int count)
{
    if (!CollectBoneMatrices(out, count))
        return false;
    Mesh* mesh = GetMesh();
    if (mesh == nullptr || mesh->GetBindPoses().size() < size_t(count))
        return false;
    // The array is both source and destination here, so no second scratch is needed, but the bone
    // matrices are gone afterwards.
    TransformMatrixArrayWithBase(root, out, mesh->GetBindPoses().data(), out, count);
    return true;
}

// The box comes out in whatever space the matrices lead to: world space for plain bone matrices,
// root space if they were multiplied by the root's inverse first.
bool SkinnedMeshRenderer::BoundsFromBoneBoxes(const Matrix4x4f* boneMatrices, int count, MinMaxBox& out)
{
    Mesh* mesh = GetMesh();
    // An influence index at or past count would name a bone without a matrix, so such a mesh gets
    // no box.
    if (mesh == nullptr || mesh->GetMaxBoneIndex() >= count)
        return false;
    const std::vector<MinMaxBox>& boxes = mesh->GetCachedBonesBounds();
    if (boxes.size() < size_t(count))
        return false;
    out.SetEmpty();
    for (int i = 0; i < count; ++i)
    {
        const MinMaxBox& box = boxes[size_t(i)];
        // Empty boxes add nothing and are skipped. If all are empty the call still succeeds with
        // an empty result, which is why UpdateTransformInfo tests IsEmpty.
        if (IsEmptyBox(box))
            continue;
        AABB moved;
        TransformAABBByMatrix(AABB(box.GetCenter(), box.GetExtent()), boneMatrices[i], moved);
        out.Encapsulate(moved.GetMin());
        out.Encapsulate(moved.GetMax());
    }
    return true;
}

bool SkinnedMeshRenderer::BoundsInRootSpace(MinMaxBox& out)
{
    Mesh* mesh = GetMesh();
    // Without a mesh or bind poses n is 0, and CollectBoneMatrices then returns false.
    const int n = mesh != nullptr ? int(mesh->GetBindPoses().size()) : 0;
    MatrixScratch bones(std::max(n, 1));
    Transform* root = GetRootBoneOrSelf();
    if (root == nullptr || !CollectBoneMatrices(bones.data, n))
        return false;
    const Matrix4x4f base = root->GetWorldToLocalMatrix();
    // Takes each bone from world space into the root's space, so the box found from them does not
    // change when root and bones move together.
    for (int i = 0; i < n; ++i)
        bones.data[i] = base * bones.data[i];
    return BoundsFromBoneBoxes(bones.data, n, out);
}

void SkinnedMeshRenderer::UpdateTransformInfo()
{
    TransformInfo& info = m_TransformInfo;
    Transform* root = GetRootBoneOrSelf();
    // Without any transform there is no space to convert to, so the stored box serves as both
    // local and world box.
    if (root == nullptr)
    {
        info.worldMatrix.SetIdentity();
        info.transformType = 0;
        info.invScale = 1.0f;
        info.localAABB = m_AABB;
        info.worldAABB = m_AABB;
        return;
    }
    Vector3f position;
    Quaternionf rotation;
    const int scaleClass = root->GetWorldPoseAndScaleClass(position, rotation);
    Mesh* mesh = GetMesh();
    // A missing mesh counts as skinned. The unskinned branch further down therefore can use mesh
    // without a null test.
    const bool skinned = mesh == nullptr || !mesh->GetSkin().empty();
    bool scaled = false;
    Matrix4x4f fullMatrix;
    // A skinned mesh gets position and rotation only. Scale reaches the vertices through the bone
    // matrices, and PrepareSkinRecord's root matrix leaves it out to match.
    if (skinned || scaleClass == 0)
    {
        info.worldMatrix.SetPositionRotation(position, rotation);
        info.transformType = scaleClass & 4;
        info.invScale = 1.0f;
    }
    else
    {
        fullMatrix = root->GetCachedLocalToWorldMatrix();
        info.worldMatrix = fullMatrix;
        float uniform = 1.0f;
        const int kind = ClassifyMatrixScale(fullMatrix, uniform, 1e-5f);
        info.transformType = kind;
        // A uniform scale of 2 gives 0.5; a scale of zero gives 1 instead of a division by zero.
        info.invScale = uniform != 0.0f ? 1.0f / uniform : 1.0f;
        scaled = kind != 0;
    }
    if (GetBonesPerVertex() != 1)
        info.transformType |= 2;

    // Bounds follow the bones on every update here. The matrices are left in world space, so the
    // world box comes first and the local one is derived from it; m_AABB and its dirty flag stay
    // as they are. If the bones cannot be collected, the stored box below is used.
    if (m_UpdateWhenOffscreen && skinned)
    {
        const int n = mesh != nullptr ? int(mesh->GetBindPoses().size()) : 0;
        MatrixScratch bones(std::max(n, 1));
        MinMaxBox box;
        if (CollectBoneMatrices(bones.data, n) && BoundsFromBoneBoxes(bones.data, n, box))
        {
            info.worldAABB = box.IsEmpty() ? AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0))
                                           : AABB(box.GetCenter(), box.GetExtent());
            InverseTransformAABBByPositionRotation(info.worldAABB, position, rotation, info.localAABB);
            return;
        }
    }
    if (m_DirtyAABB)
    {
        if (skinned)
        {
            MinMaxBox box;
            // On failure a zero box stands in and the dirty flag stays set, so the next update
            // tries again, for instance once the bones resolve.
            if (BoundsInRootSpace(box))
            {
                m_AABB = box.IsEmpty() ? AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0))
                                       : AABB(box.GetCenter(), box.GetExtent());
                m_DirtyAABB = false;
            }
            else
                m_AABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        }
        else
        {
            m_AABB = mesh->GetBounds();
            m_DirtyAABB = false;
        }
    }
    if (scaled)
    {
        // The full matrix gives the world box, but the local box belongs to a space without scale.
        // Multiplying by the inverse of position and rotation leaves just the scale: unit extents
        // under a scale of 2, 1, 1 become 2, 1, 1.
        TransformAABBByMatrix(m_AABB, fullMatrix, info.worldAABB);
        Matrix4x4f inverse;
        inverse.SetInversePositionRotation(position, rotation);
        TransformAABBByMatrix(m_AABB, inverse * fullMatrix, info.localAABB);
    }
    else
    {
        info.localAABB = m_AABB;
        TransformAABBByPositionRotation(m_AABB, position, rotation, info.worldAABB);
    }
}

// ---- visibility and membership ----

void SkinnedMeshRenderer::HandleBecameVisible()
{
    m_SeenByCamera = true;
    // In these two cases the box depends on transforms other than the renderer's own, so it is
    // worked out again on becoming visible.
    if (m_UpdateWhenOffscreen || m_RootBone.GetInstanceID() != 0)
        m_TransformDirty = true;
    Velmo::GameObject* go = GetGameObjectPtr();
    SyncActiveListMembership(go != nullptr && go->IsActiveInHierarchy());
    // The buffer may hold an old pose, so Render skins on the spot unless a PrepareSkinRecord
    // clears the flag before that.
    m_SkinOnNextDraw = true;
}

// With m_SeenByCamera false the renderer belongs in no case, so the call below unlinks it whether
// or not the object is active.
void SkinnedMeshRenderer::HandleBecameInvisible()
{
    m_SeenByCamera = false;
    Velmo::GameObject* go = GetGameObjectPtr();
    SyncActiveListMembership(go != nullptr && go->IsActiveInHierarchy());
}

void SkinnedMeshRenderer::SyncActiveListMembership(bool active)
{
    const bool belongs = m_SeenByCamera && m_Enabled && active;
    // Acts only on a change, so a linked node is not linked a second time and repeated calls are
    // harmless.
    if (belongs == m_ActiveListNode.IsLinked())
        return;
    if (belongs)
        LinkFront(m_ActiveListNode);
    else
        UnlinkListNode(m_ActiveListNode);
}

void SkinnedMeshRenderer::RefreshSceneNode()
{
    Velmo::GameObject* go = GetGameObjectPtr();
    const bool active = go != nullptr && go->IsActiveInHierarchy();
    // The update pass unlinks each renderer before refreshing it, so this queues it again for the
    // next pass. Such renderers follow bones that can move without any change to their own
    // transform.
    if (m_Enabled && active && (m_UpdateWhenOffscreen || m_RootBone.GetInstanceID() != 0))
    {
        SetNeedsUpdateBeforeRendering(true);
        SetTransformDirty();
    }
    SyncActiveListMembership(active);
    Renderer::RefreshSceneNode();
}

void SkinnedMeshRenderer::RefreshResolvedMesh()
{
    Mesh* mesh = m_Mesh.Dereference();
    if (mesh != m_ResolvedMesh)
    {
        m_MeshModified = true;
        m_ResolvedMesh = mesh;
        m_DirtyAABB = true;
        SetTransformDirty();
        // The node leaves the old mesh's user list before it joins the new one's, so only the
        // current mesh counts this renderer as a user.
        m_MeshUserNode.Clear();
        if (mesh != nullptr)
            mesh->GetObjectUsers().AddUser(m_MeshUserNode);
    }
    // Runs for an unchanged mesh too, whose channels and bones can have been edited since.
    m_MeshChannelCount = mesh != nullptr ? uint32_t(mesh->GetBlendShapes().channels.size()) : 0;
    ReleaseBoneBinding();
}

// Forgetting the pointer makes a later mesh at the same address count as a change. With zero
// channels, weights read as 0 and writes are refused.
void SkinnedMeshRenderer::OnMeshDeleted()
{
    m_ResolvedMesh = nullptr;
    m_MeshChannelCount = 0;
}

void SkinnedMeshRenderer::ReleaseBoneBinding()
{
    m_AvatarBoneIndices.clear();
    // The Animator is looked up by identifier, so one that no longer exists resolves to null and
    // only the identifier is cleared. HasEvent guards against removing an event that was not
    // added.
    if (Object* animator = PPtr<Object>::FromInstanceID(m_BoundAnimator).Dereference())
        if (Object::HasEvent(animator, &OnBoundAnimatorEvent, this))
            Object::RemoveEvent(animator, &OnBoundAnimatorEvent, this);
    m_BoundAnimator = 0;
}

void SkinnedMeshRenderer::OnBoundAnimatorEvent(void* userData, Object*, int kind)
{
    // The Animator dropped its objects (3) or goes away (2): the skeleton
    // the indices name may change, so the next skinning binds again.
    SkinnedMeshRenderer* renderer = static_cast<SkinnedMeshRenderer*>(userData);
    // Kind 3 keeps the identifier, because the Animator lives on and ReleaseBoneBinding needs it
    // to remove the event. On destruction the identifier goes as well.
    if (kind == 3)
        renderer->m_AvatarBoneIndices.clear();
    else if (kind == kWillDestroyEvent)
    {
        renderer->m_AvatarBoneIndices.clear();
        renderer->m_BoundAnimator = 0;
    }
}

namespace
{
constexpr int32_t kAnimatorClassID = 95;
} // namespace

bool SkinnedMeshRenderer::BindBonesToAnimator()
{
    // Drops any earlier binding first, so no event stays behind on an Animator that is no longer
    // used.
    ReleaseBoneBinding();
    Mesh* mesh = GetMesh();
    if (mesh == nullptr)
        return false;
    IAnimation* module = GetIAnimation();
    if (module == nullptr || mesh->GetBindPoses().empty())
        return false;
    // The Animator on this object or the nearest father that has one.
    Object* animator = nullptr;
    for (Transform* t = GetGameObjectPtr() != nullptr ? GetGameObjectPtr()->GetTransform() : nullptr;
         t != nullptr && animator == nullptr; t = t->GetParent())
        if (Velmo::GameObject* go = t->GetGameObjectPtr())
            animator = go->QueryComponentByClassID(kAnimatorClassID);
    if (animator == nullptr)
        return false;
    const std::vector<uint32_t>& hashes = mesh->GetBoneNameHashes();
    // Holds one index per bone name hash, which is the size the bone counts are checked against
    // later.
    m_AvatarBoneIndices.assign(hashes.size(), 0);
    if (!module->BindBonesToAvatar(*animator, hashes.data(), (int32_t)hashes.size(),
                                   m_AvatarBoneIndices.data()))
    {
        // An empty list is the mark for unbound. Leaving the zeros from assign in place would make
        // the next call take a failed binding for a good one.
        m_AvatarBoneIndices.clear();
        return false;
    }
    m_BoundAnimator = animator->GetInstanceID();
    if (!Object::HasEvent(animator, &OnBoundAnimatorEvent, this))
        Object::AddEvent(animator, &OnBoundAnimatorEvent, this);
    // A mesh with bind poses but no bone name hashes ends here with an empty list, which counts as
    // a failure.
    return !m_AvatarBoneIndices.empty();
}

// Returns 1 when the record is filled, 0 when the caller should compute the matrices itself, and
// -1 when an Animator is needed but cannot be bound.
int SkinnedMeshRenderer::FillAnimatorSkinningRecord(const Matrix4x4f& rootMatrix, Matrix4x4f* output,
                                                    int boneCount, AnimatorSkinningRecord& out)
{
    Mesh* mesh = GetMesh();
    if (!m_Bones.empty() || mesh == nullptr || mesh->GetBindPoses().size() < size_t(boneCount) ||
        mesh->GetBindPoses().empty())
        return 0;
    if (m_AvatarBoneIndices.empty() && !BindBonesToAnimator())
        return -1;
    Object* animator = PPtr<Object>::FromInstanceID(m_BoundAnimator).Dereference();
    IAnimation* module = GetIAnimation();
    if (animator == nullptr || module == nullptr || m_AvatarBoneIndices.size() < size_t(boneCount))
        return 0;
    const kinetra::SkeletonPose* pose = module->GetSkeletonPose(*animator);
    if (pose == nullptr)
        return 0;
    out.rootMatrix = rootMatrix;
    out.job.pose = pose;
    // The indices, the bind poses and the pose are borrowed, not copied. The binding and the mesh
    // must stay as they are until the job has run.
    out.job.boneIndices = m_AvatarBoneIndices.data();
    // Points into the record itself, so the record must stay at its address until the job is done;
    // a copy would still refer to this one's matrix.
    out.job.baseMatrix = &out.rootMatrix;
    out.job.boneCount = boneCount;
    out.job.bindPoses = mesh->GetBindPoses().data();
    out.job.output = output;
    return 1;
}

// ---- drawing ----

void SkinnedMeshRenderer::Render(int subsetIndex, const VertexChannelBindings& channels)
{
    Mesh* mesh = GetMesh();
    if (mesh == nullptr)
        return;
    if (mesh->GetSkin().empty() && mesh->GetBlendShapes().channels.empty())
    {
        ErrorStringObject("SkinnedMeshRenderer requires a mesh with skinning or blendshape information.",
                          GetInstanceID());
        return;
    }
    if (mesh->GetSubMeshCount() == 0)
        return;
    uint32_t channelMask = channels.sourceMask;
    // An attached cloth needs normals even if the shader does not read them.
    if (m_AttachedCloth != nullptr)
        channelMask |= 1u << kVertexChannelNormal;
    if (m_SkinOnNextDraw || m_MeshModified || m_DeformedVBO == nullptr || m_DeformedVBO->IsVertexBufferLost())
    {
        // Without a freshly skinned buffer nothing is drawn. On success m_DeformedVBO exists, so
        // the draw below needs no null test.
        if (!SkinImmediately(channelMask))
            return;
    }
    GfxDevice& device = GetGfxDevice();
    if (m_PropertyBlock != nullptr)
        device.SetMaterialProperties(*m_PropertyBlock);
    // An index past the end draws the last submesh: 5 on a mesh with three gives 2. The early
    // return for zero submeshes keeps the clamp's range valid.
    const SubMesh& sm = mesh->GetSubMesh(std::clamp(subsetIndex, 0, mesh->GetSubMeshCount() - 1));
    m_DeformedVBO->DrawVBO(channels, sm.firstByte, sm.indexCount, sm.topology, int(sm.firstVertex),
                           int(sm.vertexCount));
}

void SkinnedMeshRenderer::ReleaseDeformedVBO()
{
    if (m_DeformedVBO == nullptr)
        return;
    GetGfxDevice().DeleteVBO(m_DeformedVBO);
    m_DeformedVBO = nullptr;
    // The skinning state must not keep a deleted buffer. The null also tells
    // PrepareSkinRecordWithGpu to set the state up again.
    if (m_GpuSkinState != nullptr)
        m_GpuSkinState->SetDestVBO(nullptr);
}

bool SkinnedMeshRenderer::EnsureSkinBuffer(bool skin, bool blend, bool gpu, int mode)
{
    (void)mode;
    if (!skin && !blend)
        return false;
    Mesh* mesh = GetMesh();
    GfxDevice& device = GetGfxDevice();
    bool created = false;
    // Blend shapes are skinned on the CPU, since PrepareSkinRecord allows the GPU only without
    // them.
    if (blend)
    {
        if (m_DeformedVBO != nullptr && m_GpuSkinState != nullptr &&
            m_GpuSkinState->GetDestVBO() == m_DeformedVBO)
        {
            // A buffer the GPU wrote is no CPU target.
            ReleaseDeformedVBO();
        }
        if (m_DeformedVBO == nullptr)
        {
            m_DeformedVBO = device.CreateVBO();
            m_DeformedVBO->SetVertexStreamMode(0, 2);
            m_DeformedVBO->SetIndicesDynamic(false);
            created = true;
        }
    }
    else
    {
        // Whether a buffer is of the GPU kind is not stored; it follows from the skinning state
        // naming it as destination. A buffer of the wrong kind is released and made anew.
        const bool isGpuKind = m_GpuSkinState != nullptr && m_GpuSkinState->GetDestVBO() == m_DeformedVBO;
        if (m_DeformedVBO != nullptr && isGpuKind != gpu)
            ReleaseDeformedVBO();
        if (m_DeformedVBO == nullptr)
        {
            m_DeformedVBO = device.CreateVBO();
            if (gpu)
            {
                mesh->CopyToVBO(m_PreparedChannelMask, *m_DeformedVBO);
                // Left set on purpose for PrepareSkinRecordWithGpu, which then hands the skinning
                // state its source data and this buffer.
                m_MeshModified = true;
                return true;
            }
            m_DeformedVBO->SetVertexStreamMode(0, 2);
            m_DeformedVBO->SetIndicesDynamic(false);
            created = true;
        }
    }
    if (gpu)
    {
        // The modified flag is not cleared on this path, because PrepareSkinRecordWithGpu still
        // reads it.
        if (created || m_MeshModified)
            mesh->CopyToVBO(m_PreparedChannelMask, *m_DeformedVBO);
        return true;
    }
    // The CPU path fills the buffer only when it is new, lost or out of date, and the flag's work
    // ends here.
    if (created || m_MeshModified || m_DeformedVBO->IsVertexBufferLost())
    {
        mesh->CopyToVBO(m_PreparedChannelMask, *m_DeformedVBO);
        m_MeshModified = false;
    }
    return true;
}

bool SkinnedMeshRenderer::PrepareSkinRecord(uint32_t channelMask, int mode, SkinningJobRecord& record,
                                            AnimatorSkinningRecord* animatorRecord)
{
    // Cleared before anything can fail, so a failed preparation does not leave the request
    // standing.
    m_SkinOnNextDraw = false;
    Mesh* mesh = GetMesh();
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0)
        return false;
    const int boneCount = int(mesh->GetBindPoses().size());
    const int activeChannels = CountActiveChannels();
    bool skin, blend;
    if (boneCount >= 1)
    {
        // The influences index the matrix array, so an index of 4 with only four bones would read
        // past its end.
        if (mesh->GetMaxBoneIndex() >= boneCount)
        {
            ErrorStringObject("Bone influences do not match bones.", GetInstanceID());
            return false;
        }
        skin = !mesh->GetSkin().empty();
        // A skinned mesh needs blending only if some channel has weight. An unskinned one with
        // channels is blended even at zero weights, as Render draws from the deformed buffer and
        // something has to fill it.
        blend = skin ? activeChannels > 0 : m_MeshChannelCount != 0;
    }
    else
    {
        skin = false;
        blend = m_MeshChannelCount != 0;
    }
    const PlayerSettings* player = GetPlayerSettingsPointer();
    // The GPU is used only if the caller allows it, the player setting is on, a skinning state
    // exists, and there is skin but neither blending nor cloth.
    const bool useGPU = m_AttachedCloth == nullptr && m_GpuSkinState != nullptr && (mode & kSkinAllowGPU) &&
                        skin && !blend && player != nullptr && player->gpuSkinning;
    // Comes before the mask is read, so that a colour channel added here is part of what
    // EnsureSkinBuffer copies.
    mesh->EnsureColorChannel(channelMask);
    m_PreparedChannelMask = mesh->GetChannelMask();
    if (!EnsureSkinBuffer(skin, blend, useGPU, mode))
        return false;

    record.boneCount = skin ? boneCount : 0;
    record.blendShapeCount = blend ? activeChannels : 0;
    record.vertexCount = int(mesh->GetVertexCount());
    record.useGPU = useGPU;
    // The counts above have to be set first, since they decide what the pose buffer must hold.
    // From here on, the failure paths free it again.
    record.AllocatePoseBuffer();

    if (skin)
    {
        record.bonesPerVertex = GetBonesPerVertex();
        record.influences = mesh->GetBoneInfluences(record.bonesPerVertex);
        Transform* root = GetRootBoneOrSelf();
        Matrix4x4f rootMatrix;
        if (root == nullptr)
            rootMatrix.SetIdentity();
        else if (mode & kSkinRootTranslationOnly)
            rootMatrix.SetTranslate(-root->GetPosition());
        else
            rootMatrix = root->GetWorldToLocalMatrixNoScale();
        // A caller that passes no animator record gets 0 here, and the matrices are then computed
        // at once by ComputeSkinMatrices.
        const int fromAnimator =
            record.skinMatrices != nullptr && animatorRecord != nullptr
                ? FillAnimatorSkinningRecord(rootMatrix, record.skinMatrices, boneCount, *animatorRecord)
                : 0;
        if (fromAnimator < 0)
        {
            record.FreeBonePoses();
            return false;
        }
        if (fromAnimator > 0)
        {
            // The animation module's job computes the skin matrices.
        }
        else if (record.skinMatrices == nullptr ||
                 !ComputeSkinMatrices(rootMatrix, record.skinMatrices, boneCount))
        {
            record.FreeBonePoses();
            return false;
        }
    }
    if (blend && record.blendShapeCount > 0)
    {
        // The count came from CountActiveChannels and so cannot exceed the stored weights.
        std::copy_n(m_BlendShapeWeights.data(), record.blendShapeCount, record.blendWeights);
        record.blendShapeData = &mesh->GetBlendShapes();
    }

    const VertexData& vertices = mesh->GetVertexData();
    const StreamInfo& stream = vertices.GetStream(0);
    // Points into the mesh's own vertex data, so the mesh must stay unchanged until skinning has
    // read it.
    record.source = vertices.GetDataPointer() + stream.offset;
    record.sourceStride = stream.stride;
    record.destinationStride = stream.stride;
    const uint32_t skinnedChannels =
        (1u << kVertexChannelVertex) | (1u << kVertexChannelNormal) | (1u << kVertexChannelTangent);
    // Other channels in this stream are reported, but preparation goes on.
    if (stream.channelMask & ~skinnedChannels)
    {
        char message[128];
        std::snprintf(
            message, sizeof(message),
            "Skinned mesh stream should contain only positions, normals and tangents. channelMask was %x",
            stream.channelMask);
        ErrorStringObject(message, GetInstanceID());
    }
    if (useGPU)
        return true;
    const ChannelInfo& normal = vertices.GetChannel(kVertexChannelNormal);
    const ChannelInfo& tangent = vertices.GetChannel(kVertexChannelTangent);
    // A dimension of 0 means the mesh lacks the channel, and its offset then has no meaning.
    record.hasNormals = normal.dimension != 0;
    record.normalOffset = normal.offset;
    record.hasTangents = tangent.dimension != 0;
    record.tangentOffset = tangent.offset;
    if (mode & kSkinToMemory)
    {
        // The destination is the renderer's own memory, with the source's layout: 1000 vertices at
        // a stride of 40 take 40000 bytes. A later resize can move it, so it must not happen while
        // a job writes there.
        m_DeformedVertexMemory.resize(size_t(stream.stride) * size_t(record.vertexCount));
        record.destination = m_DeformedVertexMemory.data();
    }
    return true;
}

bool SkinnedMeshRenderer::PrepareSkinRecordWithGpu(uint32_t channelMask, int mode, SkinningJobRecord& record,
                                                   AnimatorSkinningRecord* animatorRecord)
{
    if (!PrepareSkinRecord(channelMask, mode, record, animatorRecord))
        return false;
    if (!record.useGPU)
        return true;
    GPUSkinningInfo* info = m_GpuSkinState;
    // The state is filled when it has no destination yet or the mesh changed; otherwise only the
    // matrices in the record are new.
    if (info->GetDestVBO() == nullptr || m_MeshModified)
    {
        Mesh* mesh = GetMesh();
        const StreamInfo& stream = mesh->GetVertexData().GetStream(0);
        info->SetVertexCount(record.vertexCount);
        info->SetChannelMap(stream.channelMask);
        info->SetStride(stream.stride);
        info->SetDestVBO(m_DeformedVBO);
        info->SetBonesPerVertex(record.bonesPerVertex);
        GetGfxDevice().UpdateSkinSourceData(info, record.source, record.influences, m_MeshModified);
    }
    record.gpuSkinningInfo = info;
    // Cleared only after UpdateSkinSourceData has been given the flag, so a change is passed on
    // once.
    m_MeshModified = false;
    return true;
}

void SkinnedMeshRenderer::UploadDeformedVertexMemory()
{
    Mesh* mesh = GetMesh();
    if (m_DeformedVBO == nullptr || m_DeformedVertexMemory.empty() || mesh == nullptr)
        return;
    VertexStreamData mapped = {};
    if (!m_DeformedVBO->MapVertexStream(mapped, 0) || mapped.buffer == nullptr)
        return;
    const size_t stride = size_t(mesh->GetVertexData().GetStream(0).stride);
    // Copies no more vertices than both sides hold: 4000 bytes at a stride of 36 make 111, and a
    // buffer of 100 takes 100. A negative mapped count becomes 0, and a zero stride is kept out of
    // the division.
    const size_t count = std::min<size_t>(size_t(std::max(mapped.vertexCount, 0)),
                                          stride != 0 ? m_DeformedVertexMemory.size() / stride : 0);
    if (size_t(mapped.stride) == stride)
        std::memcpy(mapped.buffer, m_DeformedVertexMemory.data(), count * stride);
    else
        for (size_t i = 0; i < count; ++i)
            std::memcpy(mapped.buffer + i * size_t(mapped.stride), m_DeformedVertexMemory.data() + i * stride,
                        std::min(stride, size_t(mapped.stride)));
    m_DeformedVBO->UnmapVertexStream(0);
}

bool SkinnedMeshRenderer::SkinImmediately(uint32_t channelMask)
{
    GfxDevice& device = GetGfxDevice();
    // Taken before the work begins and handed to the skinning call; the matching fence is inserted
    // once skinning has ended.
    const uint32_t fence = device.GetNextCPUFence();
    device.BeginSkinning(1);
    SkinningJobRecord record;
    record.Clear();
    // Mode 0 does not allow the GPU, and the missing animator record makes the matrices be
    // computed right here.
    const bool ok = PrepareSkinRecordWithGpu(channelMask, 0, record, nullptr);
    if (ok)
        SkinMeshForRenderer(*this, record, false, fence, 0);
    // Runs after a failed preparation too, so BeginSkinning keeps its counterpart and the fence is
    // still inserted.
    device.EndSkinning();
    device.InsertCPUFence();
    record.FreeBonePoses();
    return ok;
}

namespace
{
// The stored box: centre and extent as "Vector3f" nodes flagged as vectors.
struct StoredVector3
{
    float x, y, z;
    static const char* GetTypeString() { return "Vector3f"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }
};
struct StoredBounds
{
    StoredVector3 center, extent;
    static const char* GetTypeString() { return "AABB"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(center, "m_Center", 0x200000);
        transfer.Transfer(extent, "m_Extent", 0x200000);
    }
};
} // namespace

// The order of the calls and the alignments is the stored layout, so reading and writing stay in
// step by sharing this one function.
template <class TransferFunction> void SkinnedMeshRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Quality, "m_Quality", 0x800);
    transfer.Transfer(m_UpdateWhenOffscreen, "m_UpdateWhenOffscreen", 0x800);
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_Bones, "m_Bones", kHiddenField);
    transfer.Align();
    transfer.Transfer(m_BlendShapeWeights, "m_BlendShapeWeights");
    transfer.Transfer(m_RootBone, "m_RootBone");
    const Vector3f& c = m_AABB.m_Center;
    const Vector3f& e = m_AABB.m_Extent;
    // The box passes through a local copy laid out as stored; only a reading transfer copies it
    // back, so writing leaves m_AABB alone.
    StoredBounds bounds = {{c.x, c.y, c.z}, {e.x, e.y, e.z}};
    transfer.Transfer(bounds, "m_AABB");
    if constexpr (TransferFunction::IsReading())
        m_AABB = AABB(Vector3f(bounds.center.x, bounds.center.y, bounds.center.z),
                      Vector3f(bounds.extent.x, bounds.extent.y, bounds.extent.z));
    transfer.Transfer(m_DirtyAABB, "m_DirtyAABB", kHiddenField);
    transfer.Align();
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(SkinnedMeshRenderer)

VELMO_CLASS_PREREGISTRATION(SkinnedMeshRenderer,
                            SkinnedMeshRenderer::PreRegister(&SkinnedMeshRenderer::InitializeClass, nullptr,
                                                             &SkinnedMeshRenderer::CleanupClass))
