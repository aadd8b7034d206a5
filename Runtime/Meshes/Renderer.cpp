/*
 * Keeps renderers registered in a RendererScene and their nodes current. State changes on a
 * Renderer can link it into a global update list; UpdateQueuedRenderers drains that list, and
 * RefreshSceneNode then adds, removes or refreshes the scene node. Renderers whose bounds change
 * queue their handle, and RecalculateDirtyBounds fetches the new boxes. A handle is an index into
 * m_Nodes and changes when nodes move, so the scene reports moves through a hook that
 * InitializeClass installs. NotifyVisible and NotifyInvisible turn per-frame visibility bytes into
 * callbacks.
 */
#include "Runtime/Meshes/Renderer.h"

#include "Platform/Umbra/Umbra.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/GfxDevice/PropertyBlock.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Runtime/Shaders/Material.h"

#include <algorithm>
#include <cstring>

// ---- BaseRenderer ----

BaseRenderer::BaseRenderer(RendererType type)
    : m_RendererType(uint8_t(type)), m_LightmapIndex(255), m_CastShadows(true), m_ReceiveShadows(true),
      m_IsVisibleInScene(false), m_TransformDirty(true), m_BoundsDirty(true), m_IsRendererComponent(false),
      m_CustomProperties(nullptr), m_CustomPropertiesHash(0), m_SortKey(0)
{
    m_LightmapTilingOffset[0] = 1;
    m_LightmapTilingOffset[1] = 1;
    m_LightmapTilingOffset[2] = 0;
    m_LightmapTilingOffset[3] = 0;
    // Zeroing by memset needs the transform info to stay plain data. The dirty flags start out
    // true, so the first UpdateTransformInfo replaces the zeros.
    std::memset(static_cast<void*>(&m_TransformInfo), 0, sizeof(m_TransformInfo));
}

BaseRenderer::~BaseRenderer() = default;

void BaseRenderer::SetLightmapIndex(int index)
{
    // Out-of-range input ends up as 255, the constructor's default: 256 logs an error first, -1
    // does so silently.
    if (index > 255)
    {
        ErrorString("Lightmap index must be less than 256");
        index = 255;
    }
    m_LightmapIndex = index < 0 ? 255 : uint8_t(index);
}

// ---- RendererScene ----

namespace
{
RendererScene::HandleMovedFunction gHandleMoved = nullptr;
}

void RendererScene::SetHandleMovedFunction(HandleMovedFunction function)
{
    gHandleMoved = function;
}

// The handle returned is the node's index, valid until the scene reports a move. While the scene
// is locked nothing is added and -1 comes back.
int RendererScene::AddRenderer(BaseRenderer* renderer)
{
    if (m_PreventCount != 0)
        return -1;
    SceneNode node;
    node.renderer = renderer;
    node.layer = renderer != nullptr ? renderer->GetLayerForScene() : 0;
    m_Nodes.push_back(node);
    m_Visibility.push_back(0);
    return int(m_Nodes.size()) - 1;
}

BaseRenderer* RendererScene::RemoveRenderer(int handle)
{
    if (handle < 0 || size_t(handle) >= m_Nodes.size())
    {
        ErrorString("Invalid SceneHandle");
        return nullptr;
    }
    BaseRenderer* removed = m_Nodes[size_t(handle)].renderer;
    if (m_PreventCount != 0)
    {
        // The flag keeps a handle from entering the list twice; EndCameraRender does the removal
        // once the scene is unlocked.
        if (!m_Nodes[size_t(handle)].pendingRemoval)
            m_PendingRemovals.push_back(handle);
        m_Nodes[size_t(handle)].pendingRemoval = true;
        return removed;
    }
    if (handle < m_StaticCount)
    {
        // A static slot stays: it stands for its occlusion object.
        SceneNode& node = m_Nodes[size_t(handle)];
        node.renderer = nullptr;
        node.boundsQueued = false;
        node.needsWillRenderObject = false;
        m_Visibility[size_t(handle)] = 0;
        return removed;
    }
    const int last = int(m_Nodes.size()) - 1;
    if (handle != last)
    {
        // The last node fills the gap so that the array stays dense: removing 2 of 6 nodes puts
        // node 5 at index 2, and its renderer has to learn the new handle.
        m_Nodes[size_t(handle)] = m_Nodes[size_t(last)];
        // The moved node was not notified in its new slot's history.
        m_Visibility[size_t(handle)] = m_Visibility[size_t(last)] != 0 ? 1 : 0;
        if (gHandleMoved != nullptr && m_Nodes[size_t(handle)].renderer != nullptr)
            gHandleMoved(m_Nodes[size_t(handle)].renderer, handle);
    }
    m_Nodes.pop_back();
    m_Visibility.pop_back();
    // Queued refreshes of the removed node (or of the moved one's old slot)
    // no longer apply.
    m_QueuedBounds.erase(std::remove_if(m_QueuedBounds.begin(), m_QueuedBounds.end(),
                                        [&](int h) { return h >= int(m_Nodes.size()) || h == handle; }),
                         m_QueuedBounds.end());
    // The moved node's queue entry named its old slot, so it is queued again under the new one.
    if (handle < int(m_Nodes.size()) && m_Nodes[size_t(handle)].boundsQueued)
        m_QueuedBounds.push_back(handle);
    return removed;
}

SceneNode* RendererScene::GetNode(int handle)
{
    if (handle < 0 || size_t(handle) >= m_Nodes.size())
        return nullptr;
    return &m_Nodes[size_t(handle)];
}

void RendererScene::QueueBoundsRefresh(int handle)
{
    m_QueuedBounds.push_back(handle);
}

void RendererScene::RecalculateDirtyBounds()
{
    for (int handle : m_QueuedBounds)
    {
        if (handle < 0 || size_t(handle) >= m_Nodes.size())
            continue;
        SceneNode& node = m_Nodes[size_t(handle)];
        // A handle may be in the queue twice, or UpdateSceneNode may have refreshed its node
        // meanwhile; the cleared flag skips both cases.
        if (!node.boundsQueued)
            continue;
        if (node.renderer != nullptr)
            node.worldAABB = node.renderer->GetWorldAABB();
        node.boundsQueued = false;
    }
    m_QueuedBounds.clear();
}

void RendererScene::SetPreventAddRemoveRenderer(bool prevent)
{
    // A count and not a flag, so locks nest; each true needs its matching false.
    m_PreventCount += prevent ? 1 : -1;
}

namespace
{
const uint64_t kEveryByte = 0x0101010101010101ull;

// Whether any of the eight visibility bytes in word equals value.
inline bool AnyByteEquals(uint64_t word, uint8_t value)
{
    // The XOR turns matching bytes into 0, and the next line finds a zero byte by its borrow into
    // the top bit. For value 1, a byte of 1 becomes 0 and sets that bit, while a byte of 3 becomes
    // 2 and does not.
    const uint64_t x = word ^ (kEveryByte * value);
    return ((x - kEveryByte) & ~x & (kEveryByte << 7)) != 0;
}

inline uint64_t LoadBytes(const uint8_t* bytes)
{
    uint64_t word;
    std::memcpy(&word, bytes, 8);
    return word;
}
} // namespace

void RendererScene::NotifyVisible(const int* handles, int count)
{
    // Byte stores may alias anything: the array is read into locals once.
    uint8_t* const visibility = m_Visibility.data();
    const size_t visibilityCount = m_Visibility.size();
    for (int i = 0; i < count; ++i)
        if (handles[i] >= 0 && size_t(handles[i]) < visibilityCount)
            visibility[size_t(handles[i])] |= kVisibleThisFrame;
    // RendererBecameVisible sends messages whose receivers may remove renderers. The lock turns
    // that into a pending removal, so indices stay put during the loop.
    SetPreventAddRemoveRenderer(true);
    // Only nodes seen this frame and not yet told are told: eight bytes of
    // which none is that are passed at once. The scene is locked, so
    // neither array changes meanwhile.
    const size_t nodeCount = m_Nodes.size();
    size_t i = 0;
    while (i < nodeCount)
    {
        if (i + 8 <= nodeCount && !AnyByteEquals(LoadBytes(&m_Visibility[i]), kVisibleThisFrame))
        {
            i += 8;
            continue;
        }
        const size_t end = std::min(i + 8, nodeCount);
        // The byte equals kVisibleThisFrame only for a node not seen in the previous frame and not
        // told yet, so one seen by several cameras gets a single callback.
        for (; i < end; ++i)
            if (m_Visibility[i] == kVisibleThisFrame && m_Nodes[i].renderer != nullptr &&
                !m_Nodes[i].pendingRemoval)
            {
                m_Nodes[i].renderer->RendererBecameVisible();
                m_Visibility[i] |= kBecameVisibleSent;
            }
    }
    SetPreventAddRemoveRenderer(false);
}

// Closes the frame's bits, so it belongs once per frame, after the NotifyVisible calls. A node
// seen in one frame ages from 1 to 2. Seen again in the next, it is 3 and ages back to 2; not
// seen, it is still 2 here, gets RendererBecameInvisible and drops to 0.
void RendererScene::NotifyInvisible()
{
    size_t i = 0;
    while (i < m_Nodes.size())
    {
        // Eight nodes none of which was seen the frame before last alone
        // only age their bits (each byte's lowest bit moves up one, within
        // the byte).
        if (i + 8 <= m_Nodes.size())
        {
            const uint64_t word = LoadBytes(&m_Visibility[i]);
            if (!AnyByteEquals(word, kVisiblePreviousFrame))
            {
                const uint64_t aged = (word & kEveryByte) << 1;
                std::memcpy(&m_Visibility[i], &aged, 8);
                i += 8;
                continue;
            }
        }
        const size_t end = i + 8;
        // Unlike in NotifyVisible, the scene is not locked by this method, so the size is read
        // anew at each step.
        for (; i < end && i < m_Nodes.size(); ++i)
        {
            if (m_Visibility[i] == kVisiblePreviousFrame && m_Nodes[i].renderer != nullptr)
                m_Nodes[i].renderer->RendererBecameInvisible();
            // The callback may have removed nodes.
            if (i < m_Visibility.size())
                m_Visibility[i] = uint8_t((m_Visibility[i] & kVisibleThisFrame) << 1);
        }
    }
}

void RendererScene::EndCameraRender()
{
    if (m_PreventCount != 0 || m_PendingRemovals.empty())
        return;
    std::vector<int> pending;
    pending.swap(m_PendingRemovals);
    // Highest handle goes first, since a removal moves the last node: with 2 and 5 pending of 6
    // nodes, removing 2 first would put node 5 at index 2 and leave handle 5 out of range.
    std::sort(pending.begin(), pending.end());
    for (auto it = pending.rbegin(); it != pending.rend(); ++it)
    {
        // A static slot survives its removal, so the flag has to be reset here or the slot would
        // stay marked.
        if (*it < int(m_Nodes.size()))
            m_Nodes[size_t(*it)].pendingRemoval = false;
        RemoveRenderer(*it);
    }
}

int RendererScene::AddNode(BaseRenderer* renderer, int layer, const AABB& bounds)
{
    SceneNode node;
    node.renderer = renderer;
    node.layer = layer;
    node.worldAABB = bounds;
    m_Nodes.push_back(node);
    m_Visibility.push_back(0);
    return int(m_Nodes.size()) - 1;
}

// Places the node of handles[i] at index i, so that the indices below m_StaticCount are those of
// the occlusion objects.
void RendererScene::SetStaticNodes(const std::vector<int>& handles)
{
    for (size_t i = 0; i < handles.size(); ++i)
    {
        int handle = handles[i];
        // An invalid handle, or one listed twice, gets an empty placeholder node so that each
        // object still has its slot.
        if (handle < 0 || size_t(handle) >= m_Nodes.size() || m_Nodes[size_t(handle)].staticIndex != -1)
            handle = AddNode(nullptr, 0, AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)));
        m_Nodes[size_t(handle)].staticIndex = int(i);
    }
    // Each static node to the position of its object, the displaced node
    // examined again at the same position.
    for (size_t p = 0; p < m_Nodes.size(); ++p)
        while (m_Nodes[p].staticIndex != -1 && size_t(m_Nodes[p].staticIndex) != p)
        {
            // Each swap puts a static node at its final index, and those indices are distinct, so
            // the loop ends. With handles {1, 0}, one swap settles both nodes.
            const size_t q = size_t(m_Nodes[p].staticIndex);
            std::swap(m_Nodes[p], m_Nodes[q]);
            std::swap(m_Visibility[p], m_Visibility[q]);
            for (const size_t moved : {p, q})
                if (gHandleMoved != nullptr && m_Nodes[moved].renderer != nullptr)
                    gHandleMoved(m_Nodes[moved].renderer, int(moved));
        }
    m_StaticCount = int(handles.size());
    // Queued refreshes name the nodes by handle: every queued node again.
    m_QueuedBounds.clear();
    for (size_t i = 0; i < m_Nodes.size(); ++i)
        if (m_Nodes[i].boundsQueued)
            m_QueuedBounds.push_back(int(i));
}

void RendererScene::SetOcclusion(const Umbra::OcclusionData* data, int gateCount)
{
    m_OcclusionData = data;
    // The query is created inside this block, so the block has to keep its storage for as long as
    // the query is used.
    m_OcclusionQueryBlock.assign(Umbra::kQueryBlockSize, 0);
    m_OcclusionQuery =
        Umbra::OcclusionQueryCreate(m_OcclusionQueryBlock.data(), m_OcclusionQueryBlock.size(), data);
    // One bit per gate, rounded up to whole 32-bit words: 33 gates take 2 words. The bits start at
    // 0.
    m_GateStates.assign(size_t(gateCount + 31) / 32, 0u);
    Umbra::OcclusionQuerySetGateStates(m_OcclusionQuery, GetGateStates());
}

void RendererScene::CleanupOcclusion()
{
    m_OcclusionData = nullptr;
    m_OcclusionQuery = nullptr;
    m_OcclusionQueryBlock.clear();
    m_OcclusionQueryBlock.shrink_to_fit();
    m_GateStates.clear();
    for (SceneNode& node : m_Nodes)
        node.staticIndex = -1;
    // Reset before the loop below, because RemoveRenderer keeps any slot under m_StaticCount.
    m_StaticCount = 0;
    // The placeholders go; a removal deferred meanwhile keeps its slot until
    // it is applied.
    for (size_t i = 0; i < m_Nodes.size();)
    {
        // After a removal i stays put, as the last node may just have moved into this slot and
        // needs checking too.
        if (m_Nodes[i].renderer == nullptr && !m_Nodes[i].pendingRemoval && m_PreventCount == 0)
            RemoveRenderer(int(i));
        else
            ++i;
    }
}

void RendererScene::InvalidateOcclusion()
{
    CleanupOcclusion();
    m_NeedsOcclusionInit = true;
}

void RendererScene::Clear()
{
    // No callback runs in here: renderers are neither told that they became invisible nor given a
    // new handle. An outstanding lock is dropped too.
    m_StaticCount = 0;
    m_OcclusionData = nullptr;
    m_OcclusionQuery = nullptr;
    m_OcclusionQueryBlock.clear();
    m_GateStates.clear();
    m_NeedsOcclusionInit = false;
    m_Nodes.clear();
    m_Visibility.clear();
    m_QueuedBounds.clear();
    m_PendingRemovals.clear();
    m_PreventCount = 0;
}

// ---- pre-render update list ----

namespace
{
RendererListNode gUpdateListHead;

void LinkNode(RendererListNode& node)
{
    if (node.IsLinked())
        return;
    // The list is a ring through gUpdateListHead, closed on first use, so linking and unlinking
    // need no special case at the ends. New nodes go in right behind the head.
    if (gUpdateListHead.next == nullptr)
    {
        gUpdateListHead.next = &gUpdateListHead;
        gUpdateListHead.prev = &gUpdateListHead;
    }
    node.prev = &gUpdateListHead;
    node.next = gUpdateListHead.next;
    gUpdateListHead.next->prev = &node;
    gUpdateListHead.next = &node;
}

void UnlinkNode(RendererListNode& node)
{
    if (!node.IsLinked())
        return;
    node.prev->next = node.next;
    node.next->prev = node.prev;
    node.prev = nullptr;
    node.next = nullptr;
}

InstantiateMaterialForRendererFunction gInstantiateMaterial = nullptr;

// A renderer's material property makes its own copy through here.
int32_t InstantiateMaterialForRenderer(int32_t materialID, Renderer* renderer, bool quiet)
{
    Material* source = ObjectCast<Material>(InstanceIDToObject(materialID));
    Material* copy = Material::InstantiateForRenderer(
        source, renderer != nullptr ? renderer->GetInstanceID() : 0, quiet ? 1 : 0);
    return copy != nullptr ? copy->GetInstanceID() : 0;
}

void OnHandleMoved(BaseRenderer* renderer, int handle)
{
    // The downcast holds only while the renderers kept in a scene are Renderer objects; another
    // kind of BaseRenderer would break it.
    static_cast<Renderer*>(renderer)->SetSceneHandle(handle);
}

void HandleTransformChanged(Object* receiver, int, MessageData&)
{
    static_cast<Renderer*>(receiver)->SetTransformDirty();
}

void HandleLayersChanged(Object* receiver, int, MessageData&)
{
    Renderer* renderer = static_cast<Renderer*>(receiver);
    if (SceneNode* node = GetRendererScene().GetNode(renderer->GetSceneHandle()))
        node->layer = renderer->GetLayerForScene();
}
} // namespace

void SetInstantiateMaterialForRendererFunction(InstantiateMaterialForRendererFunction function)
{
    gInstantiateMaterial = function;
}

void Renderer::UpdateQueuedRenderers()
{
    if (gUpdateListHead.next == nullptr)
        return;
    for (RendererListNode* node = gUpdateListHead.next; node != &gUpdateListHead;)
    {
        // Taken before UnlinkNode clears the pointers. A renderer that links itself again during
        // its refresh goes in at the front and so waits for the next call.
        RendererListNode* next = node->next;
        UnlinkNode(*node);
        node->owner->RefreshSceneNode();
        node = next;
    }
}

// ---- Renderer ----

Renderer::Renderer(RendererType type, MemoryLabel label, ObjectCreationMode mode)
    : Velmo::Component(label, mode), BaseRenderer(type), m_SceneHandle(-1), m_Enabled(true),
      m_IsRenderable(true), m_UseLightProbes(false), m_LightProbeHint(-1), m_SortingLayerID(0),
      m_SortingOrder(0), m_SortingLayerValue(0)
{
    m_UpdateNode.owner = this;
    m_IsRendererComponent = true;
}

Renderer::~Renderer()
{
    // The update list holds this node's address, so the node has to leave before its memory goes.
    UnlinkNode(m_UpdateNode);
    // An alias of m_PropertyBlock, cleared before the block is deleted.
    m_CustomProperties = nullptr;
    delete m_PropertyBlock;
}

// Creating the block does not touch the hash, so ComputeCustomPropertiesHash has to follow once
// the block has been filled or changed.
PropertyBlock& Renderer::GetOrCreatePropertyBlock()
{
    if (m_PropertyBlock == nullptr)
    {
        m_PropertyBlock = new PropertyBlock();
        m_CustomProperties = m_PropertyBlock;
    }
    return *m_PropertyBlock;
}

void Renderer::ComputeCustomPropertiesHash()
{
    BaseRenderer::ComputeCustomPropertiesHash(m_PropertyBlock);
}

void BaseRenderer::ComputeCustomPropertiesHash(const PropertyBlock* block)
{
    // A missing block and an empty one count as the same state, hash 0.
    if (block == nullptr || block->IsEmpty())
    {
        m_CustomPropertiesHash = 0;
        return;
    }
    // FNV-1a over the records and the values.
    uint32_t hash = 2166136261u;
    auto mix = [&hash](const void* data, size_t bytes)
    {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < bytes; ++i)
            hash = (hash ^ p[i]) * 16777619u;
    };
    for (int i = 0; i < block->RecordCount(); ++i)
    {
        const PropertyBlockRecord& r = block->Records()[i];
        // Copied into an int32_t array so that only these fields, and no padding, enter the hash.
        // Record order matters: the same properties in another order generally hash differently.
        const int32_t fields[6] = {r.name, r.rows, r.columns, r.textureDimension, r.count, r.offset};
        mix(fields, sizeof(fields));
    }
    mix(block->Values(), size_t(block->ValueCount()) * sizeof(float));
    m_CustomPropertiesHash = hash;
}

void Renderer::InitializeClass()
{
    RendererScene::SetHandleMovedFunction(&OnHandleMoved);
    SetInstantiateMaterialForRendererFunction(&InstantiateMaterialForRenderer);
    Velmo::GameObject::InstallMessageRegistry(kClassID, kOnTransformChanged, &HandleTransformChanged,
                                              kMessageParameterInt);
    Velmo::GameObject::InstallMessageRegistry(kClassID, kOnLayersChanged, &HandleLayersChanged, 0);
}

bool Renderer::ShouldBeInScene()
{
    Velmo::GameObject* go = GetGameObjectPtr();
    return m_Enabled && m_IsRenderable && go != nullptr && go->IsActiveInHierarchy();
}

void Renderer::SetEnabled(bool enabled)
{
    m_Enabled = enabled;
    // Passes the unchanged flag on so that scene membership is worked out again with the new
    // m_Enabled.
    SetRenderableFlag(m_IsRenderable);
}

void Renderer::SetRenderableFlag(bool renderable)
{
    m_IsRenderable = renderable;
    const bool should = ShouldBeInScene();
    const bool inScene = m_SceneHandle != -1;
    // A renderer that is linked but not yet added counts as outside here, so disabling it returns
    // at once; its queued RefreshSceneNode then finds ShouldBeInScene false.
    if (should == inScene)
        return;
    if (!should)
    {
        RemoveFromScene();
        UnlinkNode(m_UpdateNode);
        Object::InvokeEvent(this, kBecameInvisibleEvent);
    }
    else
        LinkNode(m_UpdateNode);
}

void Renderer::SetNeedsUpdateBeforeRendering(bool needs)
{
    if (needs)
        LinkNode(m_UpdateNode);
    else
        UnlinkNode(m_UpdateNode);
}

void Renderer::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    if (!(awakeMode & 1))
        SetRenderableFlag(m_IsRenderable);
    Velmo::GameObject* go = GetGameObjectPtr();
    SetNeedsUpdateBeforeRendering(go != nullptr && go->IsActiveInHierarchy());
    // Transfer restores the sorting fields but not the key made from them.
    RebuildSortKey();
}

void Renderer::CheckConsistency()
{
    Super::CheckConsistency();
    FixSubsetIndices();
}

void Renderer::SetupAsNewComponent()
{
    SetMaterialCount(1);
}

void Renderer::MessageInterestChanged(int mask)
{
    // The same bit test as in UpdateSceneNode, which keeps the node right between refreshes. For a
    // renderer outside the scene the handle is -1 and GetNode returns null.
    if (SceneNode* node = GetRendererScene().GetNode(m_SceneHandle))
        node->needsWillRenderObject = (mask & 16) != 0;
}

void Renderer::Deactivate(int operation)
{
    RemoveFromScene();
    UnlinkNode(m_UpdateNode);
    Super::Deactivate(operation);
}

void Renderer::RefreshSceneNode()
{
    if (!ShouldBeInScene())
    {
        RemoveFromScene();
        return;
    }
    // AddRenderer returns -1 while the scene is locked; UpdateSceneNode then finds no node and
    // changes nothing.
    if (m_SceneHandle == -1)
        m_SceneHandle = GetRendererScene().AddRenderer(this);
    UpdateSceneNode();
}

void Renderer::RemoveFromScene()
{
    if (m_SceneHandle == -1)
        return;
    // Both values are read first: the handle is cleared before any callback runs, so a nested call
    // returns at the test above.
    const bool wasVisible = m_IsVisibleInScene;
    const int handle = m_SceneHandle;
    m_SceneHandle = -1;
    GetRendererScene().RemoveRenderer(handle);
    if (wasVisible)
        RendererBecameInvisible();
}

void Renderer::UpdateSceneNode()
{
    SceneNode* node = GetRendererScene().GetNode(m_SceneHandle);
    if (node == nullptr)
        return;
    node->worldAABB = GetWorldAABB();
    // The box is fresh now, so a handle still in the bounds queue will be skipped.
    node->boundsQueued = false;
    Velmo::GameObject* go = GetGameObjectPtr();
    node->needsWillRenderObject = go != nullptr && (go->GetSupportedMessages() & 16) != 0;
    node->layer = GetLayerForScene();
    node->lodGroupIndex = 0;
    node->lodMask = 0;
}

void Renderer::MarkBoundsDirty()
{
    m_BoundsDirty = true;
    SceneNode* node = GetRendererScene().GetNode(m_SceneHandle);
    if (node != nullptr && !node->boundsQueued)
    {
        GetRendererScene().QueueBoundsRefresh(m_SceneHandle);
        node->boundsQueued = true;
    }
}

void Renderer::SetTransformDirty()
{
    m_TransformDirty = true;
    MarkBoundsDirty();
}

Transform* Renderer::GetDrawTransform()
{
    // A non-empty subset list marks a statically batched renderer, which draws relative to the
    // batch root instead of its own transform.
    if (!m_SubsetIndices.empty())
        return m_StaticBatchRoot.Resolve<Transform>();
    Velmo::GameObject* go = GetGameObjectPtr();
    return go != nullptr ? go->GetTransform() : nullptr;
}

void Renderer::UpdateTransformInfo()
{
    Transform* t = GetDrawTransform();
    if (m_TransformDirty)
    {
        m_TransformInfo.invScale = 1.0f;
        if (t != nullptr)
            m_TransformInfo.transformType = t->GetCachedMatrixAndScaleClass(m_TransformInfo.worldMatrix);
        else
        {
            // A statically batched renderer without root draws in world space.
            m_TransformInfo.worldMatrix.SetIdentity();
            m_TransformInfo.transformType = 0;
        }
    }
    if (m_BoundsDirty)
        UpdateLocalAABB();
    // Has to come before the block below, which may replace both the world matrix and the local
    // box.
    TransformAABBByMatrix(m_TransformInfo.localAABB, m_TransformInfo.worldMatrix, m_TransformInfo.worldAABB);
    if (m_TransformInfo.transformType != 0 && t != nullptr)
    {
        Matrix4x4f scaleMatrix;
        float scale = 1.0f;
        const int flags =
            t->CalculateLocalToWorldMatrixAndScale(m_TransformInfo.worldMatrix, scaleMatrix, scale);
        // A scale of 2 gives 0.5; a scale of 0 keeps 1 to avoid dividing by zero.
        m_TransformInfo.invScale = scale != 0.0f ? 1.0f / scale : 1.0f;
        if (flags & 2)
        {
            // Rebuilt so that scaleMatrix is not applied on top of a box that an earlier call
            // already scaled.
            UpdateLocalAABB();
            AABB scaled;
            TransformAABBByMatrix(m_TransformInfo.localAABB, scaleMatrix, scaled);
            m_TransformInfo.localAABB = scaled;
        }
    }
}

void Renderer::RendererBecameVisible()
{
    // Set before the event and the message, so their receivers already see the new state.
    m_IsVisibleInScene = true;
    Object::InvokeEvent(this, kBecameVisibleEvent);
    if (Velmo::GameObject* go = GetGameObjectPtr())
    {
        MessageData data;
        go->SendMessage(kOnBecameVisible, data);
    }
}

void Renderer::RendererBecameInvisible()
{
    m_IsVisibleInScene = false;
    if (Velmo::GameObject* go = GetGameObjectPtr())
    {
        MessageData data;
        go->SendMessage(kOnBecameInvisible, data);
    }
    Object::InvokeEvent(this, kBecameInvisibleEvent);
}

int Renderer::GetLayerForScene() const
{
    Velmo::GameObject* go = GetGameObjectPtr();
    return go != nullptr ? int(go->GetLayer()) : 0;
}

void Renderer::SetMaterialCount(int count)
{
    if (count < 0)
        count = 0;
    if (size_t(count) == m_Materials.size())
        return;
    m_Materials.resize(size_t(count));
    // The subset list runs parallel to the materials and has to follow their count.
    FixSubsetIndices();
    MarkBoundsDirty();
}

int32_t Renderer::GetOwnMaterialCopy(int index, bool quiet)
{
    // An index past the end reads as ID 0 and, once a copy exists, grows the list: index 2 with 1
    // material makes it 3 long.
    const int32_t current = index < GetMaterialCount() ? GetMaterial(index) : 0;
    const int32_t own =
        gInstantiateMaterial != nullptr ? gInstantiateMaterial(current, this, quiet) : current;
    if (own != current)
    {
        SetMaterialCount(std::max(GetMaterialCount(), index + 1));
        SetMaterial(index, own);
    }
    return own;
}

void Renderer::FixSubsetIndices()
{
    // An empty list stays empty, as that means not batched. Growing gives new entries their own
    // index: {4, 5} with 3 materials becomes {4, 5, 2}.
    if (m_SubsetIndices.empty() || m_SubsetIndices.size() == m_Materials.size())
        return;
    const size_t old = m_SubsetIndices.size();
    m_SubsetIndices.resize(m_Materials.size());
    for (size_t i = old; i < m_SubsetIndices.size(); ++i)
        m_SubsetIndices[i] = uint32_t(i);
    MarkBoundsDirty();
}

void Renderer::SetSubsetIndex(int index, int value)
{
    // The first override creates the whole list, with each entry starting as its own index. Once
    // the list has entries, GetDrawTransform uses the batch root.
    if (m_SubsetIndices.empty())
    {
        m_SubsetIndices.resize(m_Materials.size());
        for (size_t i = 0; i < m_SubsetIndices.size(); ++i)
            m_SubsetIndices[i] = uint32_t(i);
    }
    if (index >= 0 && size_t(index) < m_SubsetIndices.size())
        m_SubsetIndices[size_t(index)] = uint32_t(value);
    MarkBoundsDirty();
}

void Renderer::ClearSubsetIndices()
{
    m_SubsetIndices.clear();
    MarkBoundsDirty();
}

void Renderer::RebuildSortKey()
{
    // The uint16_t casts stop sign extension: order 1 with layer value -1 gives 0x0001FFFF, where
    // a plain -1 would overwrite the order bits.
    m_SortKey = (uint32_t(uint16_t(m_SortingOrder)) << 16) | uint16_t(m_SortingLayerValue);
}

void Renderer::SetSortingLayerID(uint32_t id)
{
    if (id == m_SortingLayerID)
        return;
    m_SortingLayerID = id;
    m_SortingLayerValue = int16_t(id == 0 ? 0 : TagManager::GetSortingLayerValueFromUniqueID(id));
    RebuildSortKey();
}

uint32_t Renderer::GetSortingLayerID() const
{
    // This is the user ID looked up from the layer value, not the unique ID that SetSortingLayerID
    // takes.
    return m_SortingLayerValue == 0 ? 0 : TagManager::GetSortingLayerUserIDFromValue(m_SortingLayerValue);
}

void Renderer::SetSortingLayerName(const std::string& name)
{
    // Goes from name to value to user ID to unique ID, because SetSortingLayerID looks its value
    // up by unique ID.
    const int value = TagManager::GetSortingLayerValueFromName(name);
    const uint32_t userID = TagManager::GetSortingLayerUserIDFromValue(value);
    SetSortingLayerID(TagManager::GetSortingLayerUniqueIDFromUserID(userID));
}

void Renderer::SetSortingOrder(int16_t order)
{
    if (order == m_SortingOrder)
        return;
    m_SortingOrder = order;
    RebuildSortKey();
}

Vector3f Renderer::GetLightProbePosition(const Vector3f& boundsCentre)
{
    if (Transform* anchor = m_LightProbeAnchor.Resolve<Transform>())
        return anchor->GetPosition();
    return boundsCentre;
}

// Writing and reading run the same calls in the same order, including the Align steps, so a change
// here affects both sides and the stored layout.
template <class TransferFunction> void Renderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled", kHiddenField);
    transfer.Transfer(m_CastShadows, "m_CastShadows");
    transfer.Transfer(m_ReceiveShadows, "m_ReceiveShadows");
    transfer.Transfer(m_LightmapIndex, "m_LightmapIndex", 0x800001);
    Vector4f tiling(m_LightmapTilingOffset[0], m_LightmapTilingOffset[1], m_LightmapTilingOffset[2],
                    m_LightmapTilingOffset[3]);
    transfer.TransferWithTypeString(tiling, "m_LightmapTilingOffset", Vector4f::kTypeName, 0x800001);
    // tiling is a local copy of the array, so values read into it have to be copied back.
    if constexpr (TransferFunction::IsReading())
    {
        m_LightmapTilingOffset[0] = tiling.x;
        m_LightmapTilingOffset[1] = tiling.y;
        m_LightmapTilingOffset[2] = tiling.z;
        m_LightmapTilingOffset[3] = tiling.w;
    }
    TransferLazyPtrArray(transfer, m_Materials, "m_Materials", "PPtr<Material>");
    transfer.Transfer(m_SubsetIndices, "m_SubsetIndices", kHiddenField);
    m_StaticBatchRoot.Transfer(transfer, "m_StaticBatchRoot", "PPtr<Transform>", kHiddenField);
    transfer.Transfer(m_UseLightProbes, "m_UseLightProbes");
    transfer.Align();
    m_LightProbeAnchor.Transfer(transfer, "m_LightProbeAnchor", "PPtr<Transform>");
    transfer.Align();
    uint32_t sortingLayerID = m_SortingLayerID;
    transfer.Transfer(sortingLayerID, "m_SortingLayerID", kHiddenField);
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", kHiddenField);
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        m_SortingLayerID = sortingLayerID;
        // The layer value is not stored but derived from the ID on each read. The sort key is left
        // to AwakeAfterLoad.
        m_SortingLayerValue =
            int16_t(sortingLayerID == 0 ? 0 : TagManager::GetSortingLayerValueFromUniqueID(sortingLayerID));
    }
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(Renderer)

template void Renderer::Transfer<StreamWriteTransfer>(StreamWriteTransfer&);
// The body of Transfer is in this .cpp, so a transfer class used with it from elsewhere needs an
// explicit instantiation here.
template void Renderer::Transfer<StreamReadTransfer>(StreamReadTransfer&);
template void Renderer::Transfer<TypeTreeBuilder>(TypeTreeBuilder&);
template void Renderer::Transfer<PointerRemapTransfer>(PointerRemapTransfer&);
