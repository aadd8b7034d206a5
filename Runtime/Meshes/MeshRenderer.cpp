/*
 * Keeps a renderer's mesh in step with its mesh filter and turns mesh renderers into draw calls,
 * one at a time or in batches. A filter passes on its mesh by instance ID; the renderer caches the
 * resolved mesh and, for some transforms, draws a scaled copy instead. Messages about the mesh and
 * transform only set dirty flags, and the next ResolveDrawMesh or bounds update does the work.
 * BatchDraw resolves every item of a run first, then splits the run into neighbouring groups drawn
 * as static batches, dynamic batches or single draws. The batch draw's tables are static and
 * refilled on each use, so their contents mean nothing between calls.
 */
#include "Runtime/Meshes/MeshRenderer.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/PropertyBlock.h"
#include "Runtime/Meshes/DynamicBatching.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/BuildSettings.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

bool IsDynamicBatchingEnabled()
{
    BuildSettings* settings = GetBuildSettingsPointer();
    // Without a settings object batching counts as enabled.
    return settings == nullptr || settings->enableDynamicBatching;
}

// ---- MeshFilter ----

namespace
{
// Null until a hand-over is set, and SetSharedMesh then leaves emitters alone. The emitter is
// known here only as a component found by class ID.
EmitterMeshHandOver g_EmitterMeshHandOver = nullptr;

void FilterDidAddComponent(Object* receiver, int, MessageData&)
{
    // A renderer added after the filter gets its mesh this way; the awake call covers the case
    // where the renderer was there first.
    static_cast<MeshFilter*>(receiver)->AssignMeshToRenderer();
}
} // namespace

void SetEmitterMeshHandOver(EmitterMeshHandOver handOver)
{
    g_EmitterMeshHandOver = handOver;
}

EmitterMeshHandOver GetEmitterMeshHandOver()
{
    return g_EmitterMeshHandOver;
}

MeshFilter::MeshFilter(MemoryLabel label, ObjectCreationMode mode) : Velmo::Component(label, mode) {}

void MeshFilter::InitializeClass()
{
    Velmo::GameObject::InstallMessageRegistry(kClassID, kOnDidAddComponent, &FilterDidAddComponent,
                                              Velmo::Component::kClassID);
}

void MeshFilter::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    AssignMeshToRenderer();
}

Mesh* MeshFilter::GetSharedMeshPtr() const
{
    return m_Mesh.Resolve<Mesh>();
}

void MeshFilter::SetSharedMesh(InstanceID meshID)
{
    // The ID is stored before the game object is looked up, so a filter without a game object
    // still keeps its mesh, and AssignMeshToRenderer can pass it on later.
    m_Mesh.SetInstanceID(meshID);
    Velmo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return;
    // The exact class is asked for, which is what makes the static cast to MeshRenderer valid.
    if (MeshRenderer* renderer =
            static_cast<MeshRenderer*>(go->QueryComponentByExactClassID(MeshRenderer::kClassID)))
        renderer->SetMeshReference(meshID);
    if (g_EmitterMeshHandOver != nullptr)
        if (Velmo::Component* emitter = go->QueryComponentByClassID(kMeshParticleEmitterClassID))
            g_EmitterMeshHandOver(*emitter, meshID);
}

void MeshFilter::SetSharedMesh(Mesh* mesh)
{
    // Instance ID 0 stands for no mesh.
    SetSharedMesh(mesh != nullptr ? mesh->GetInstanceID() : 0);
}

void MeshFilter::AssignMeshToRenderer()
{
    Velmo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return;
    MeshRenderer* renderer =
        static_cast<MeshRenderer*>(go->QueryComponentByExactClassID(MeshRenderer::kClassID));
    // Runs on every awake and every added component, so an unchanged reference is left alone. IDs
    // are compared, not pointers, so the mesh need not be resolved here.
    if (renderer != nullptr && renderer->GetMeshReference() != m_Mesh.GetInstanceID())
        renderer->SetMeshReference(m_Mesh.GetInstanceID());
}

template <class TransferFunction> void MeshFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    m_Mesh.Transfer(transfer, "m_Mesh", "PPtr<Mesh>", 0x800);
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(MeshFilter)

// ---- MeshRenderer ----

struct MeshRenderer::ScaledMeshCopy
{
    // The scale the copy was built with. ResolveDrawMesh compares it with the current scale to
    // tell whether the copy can still be used.
    Matrix4x4f scaleMatrix;
    Mesh* mesh = nullptr;
};

namespace
{
void RendererTransformChanged(Object* receiver, int, MessageData& data)
{
    // The message carries the mask of what changed in the transform, which decides whether the
    // scaled copy has to be looked at again.
    static_cast<MeshRenderer*>(receiver)->OnTransformChanged(data.GetData<int>());
}

void RendererMeshBounds(Object* receiver, int, MessageData&)
{
    static_cast<MeshRenderer*>(receiver)->OnMeshBoundsChanged();
}

void RendererMeshChanged(Object* receiver, int, MessageData&)
{
    static_cast<MeshRenderer*>(receiver)->OnMeshChanged();
}

void RendererMeshDeleted(Object* receiver, int, MessageData&)
{
    static_cast<MeshRenderer*>(receiver)->OnMeshDeleted();
}
} // namespace

MeshRenderer::MeshRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Renderer(kRendererMesh, label, mode), m_CachedMesh(nullptr), m_ScaledMesh(nullptr), m_ScaleDirty(true),
      m_MeshChanged(false), m_MeshReference(0), m_MeshNode(this)
{
}

MeshRenderer::~MeshRenderer()
{
    // Takes the renderer out of its mesh's user list, which would otherwise keep a node inside a
    // destroyed object.
    m_MeshNode.Clear();
    FreeScaledMesh();
}

void MeshRenderer::InitializeClass()
{
    // The transform message is the only one of the four registered with a parameter type, an int,
    // matching the GetData<int> in its handler. The mesh messages carry nothing that their
    // handlers read.
    Velmo::GameObject::InstallMessageRegistry(kClassID, kOnTransformChanged, &RendererTransformChanged,
                                              kMessageParameterInt);
    Velmo::GameObject::InstallMessageRegistry(kClassID, kOnDidModifyMeshBounds, &RendererMeshBounds, 0);
    Velmo::GameObject::InstallMessageRegistry(kClassID, kOnDidModifyMesh, &RendererMeshChanged, 0);
    Velmo::GameObject::InstallMessageRegistry(kClassID, kOnDidModifyMeshDelete, &RendererMeshDeleted, 0);
}

void MeshRenderer::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // The mesh reference may already be set by now, so the cached pointer is brought up to date
    // with it.
    UpdateCachedMesh();
}

void MeshRenderer::Deactivate(int operation)
{
    Super::Deactivate(operation);
    FreeScaledMesh();
}

void MeshRenderer::OnTransformChanged(int mask)
{
    // A move or a rotation leaves the scaled copy usable; only a scale change makes
    // ResolveDrawMesh compare matrices again.
    if (mask & kScaleChanged)
        m_ScaleDirty = true;
    SetTransformDirty();
}

void MeshRenderer::OnMeshBoundsChanged()
{
    // Only the bounds are out of date here. The vertices are unchanged, so the scaled copy is not
    // marked for rebuilding.
    m_TransformDirty = true;
    MarkBoundsDirty();
}

void MeshRenderer::OnMeshChanged()
{
    // Both flags are needed. m_ScaleDirty gets ResolveDrawMesh past its early return, and
    // m_MeshChanged makes it rebuild the copy even when the scale matrix is the same as before.
    m_MeshChanged = true;
    m_ScaleDirty = true;
    m_TransformDirty = true;
    MarkBoundsDirty();
}

void MeshRenderer::SetMeshReference(InstanceID meshID)
{
    m_MeshReference = meshID;
    UpdateCachedMesh();
}

void MeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = PPtr<Mesh>::FromInstanceID(m_MeshReference).Dereference();
    if (mesh == m_CachedMesh)
        return;
    // Subset indices belong to the mesh being replaced. When no mesh was cached before, as on the
    // first resolve after loading, they are kept, so indices set ahead of the mesh survive.
    if (m_CachedMesh != nullptr)
        ClearSubsetIndices();
    m_ScaleDirty = true;
    m_MeshChanged = true;
    m_CachedMesh = mesh;
    m_TransformDirty = true;
    MarkBoundsDirty();
    // The node sits in one mesh's user list at a time, so it leaves the old list before joining
    // the new one. With a null mesh it stays in none.
    m_MeshNode.Clear();
    if (mesh != nullptr)
        mesh->GetObjectUsers().AddUser(m_MeshNode);
}

void MeshRenderer::UpdateLocalAABB()
{
    AABB& out = m_TransformInfo.localAABB;
    if (m_CachedMesh == nullptr)
    {
        // No mesh gives a zero-sized box at the local origin.
        out = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        return;
    }
    if (m_SubsetIndices.empty())
    {
        out = m_CachedMesh->GetBounds();
        return;
    }
    const int subMeshes = m_CachedMesh->GetSubMeshCount();
    MinMaxBox box;
    // With subset indices the renderer draws only some of the mesh's sub-meshes, so the box is the
    // union of those. Indices outside the mesh are skipped: with 4 sub-meshes and indices 1, 2 and
    // 7, only 1 and 2 count.
    for (int i = 0; i < GetMaterialCount(); ++i)
    {
        const int s = GetSubsetIndex(i);
        if (s < 0 || s >= subMeshes)
            continue;
        const AABB& sub = m_CachedMesh->GetSubMesh(s).localAABB;
        box.Encapsulate(sub.GetMin());
        box.Encapsulate(sub.GetMax());
    }
    // If no index was valid the box never took in a point and has no usable centre, so a zero box
    // is stored instead.
    out = box.IsEmpty() ? AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)) : AABB(box.GetCenter(), box.GetExtent());
}

void MeshRenderer::SetSubsetIndex(int index, int value)
{
    Renderer::SetSubsetIndex(index, value);
    // With subset indices set, ResolveDrawMesh returns early and prefers a scaled copy if one
    // exists. Freeing it here makes the cached mesh the one that is drawn.
    FreeScaledMesh();
}

int32_t MeshRenderer::GetStaticBatchMeshID() const
{
    // Non-zero only for a renderer with subset indices and a mesh. BatchDraw takes a non-zero ID
    // as the sign of a static batch member and groups items by equal IDs.
    return !m_SubsetIndices.empty() && m_CachedMesh != nullptr ? m_CachedMesh->GetInstanceID() : 0;
}

uint32_t MeshRenderer::GetMeshInternalID() const
{
    return m_CachedMesh != nullptr ? m_CachedMesh->GetMeshID() : 0;
}

void MeshRenderer::FreeScaledMesh()
{
    if (m_ScaledMesh == nullptr)
        return;
    // The copy belongs to this renderer alone, so it is destroyed together with its record.
    if (m_ScaledMesh->mesh != nullptr)
        Object::Delete(m_ScaledMesh->mesh);
    delete m_ScaledMesh;
    m_ScaledMesh = nullptr;
    m_ScaleDirty = false;
}

// Returns the mesh to draw: the cached one, or a copy with the scale worked into its vertices. The
// result stays valid until the mesh, the scale or the subset indices change. Calling it again with
// nothing changed is cheap, which DrawOneByOne relies on when it resolves items a second time.
Mesh* MeshRenderer::ResolveDrawMesh()
{
    if (m_CachedMesh == nullptr)
        return nullptr;
    // Renderers with subset indices never get a new scaled copy, even while the scale is marked
    // dirty.
    if (!m_ScaleDirty || !m_SubsetIndices.empty())
        return m_ScaledMesh != nullptr ? m_ScaledMesh->mesh : m_CachedMesh;
    m_ScaleDirty = false;
    Transform* t = GetDrawTransform();
    Matrix4x4f world, scale;
    float uniform = 1.0f;
    const int flags = t != nullptr ? t->CalculateLocalToWorldMatrixAndScale(world, scale, uniform) : 0;
    // Bit 2 of the flags is what asks for a copy. Without it, without a transform, or with no
    // vertex data to copy from, an older copy is dropped and the cached mesh is drawn directly.
    if (!(flags & 2) || m_CachedMesh->GetVertexCount() == 0 ||
        m_CachedMesh->GetVertexData().GetDataPointer() == nullptr)
    {
        FreeScaledMesh();
        m_MeshChanged = false;
        return m_CachedMesh;
    }
    // The scale was marked dirty but may have ended where it was. If all 16 elements are within
    // 0.00001 of the copy's, the copy is kept: a change from 2 to 2.000001 costs nothing, one from
    // 2 to 2.1 rebuilds it. A changed mesh skips this test, since the copy's vertices would be old
    // whatever the scale.
    if (m_ScaledMesh != nullptr && !m_MeshChanged)
    {
        bool same = true;
        for (int i = 0; i < 16 && same; ++i)
            same = std::fabs(m_ScaledMesh->scaleMatrix[i] - scale[i]) < 1e-5f;
        if (same)
            return m_ScaledMesh->mesh;
    }
    // The copy is created once and refilled on later rebuilds, so its Mesh object lives until
    // FreeScaledMesh.
    if (m_ScaledMesh == nullptr)
    {
        m_ScaledMesh = new ScaledMeshCopy();
        Mesh* copy = Object::Produce<Mesh>(kMemBaseObject);
        copy->Reset();
        copy->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
        copy->SetHideFlags(13);
        m_ScaledMesh->mesh = copy;
    }
    m_MeshChanged = false;
    m_ScaledMesh->scaleMatrix = scale;
    m_ScaledMesh->mesh->CopyTransformed(*m_CachedMesh, scale);
    return m_ScaledMesh->mesh;
}

// Draws one sub-mesh with the transform already set on the device; unlike DrawOneByOne, it sets no
// world matrix itself.
void MeshRenderer::Render(int subsetIndex, const VertexChannelBindings& channels)
{
    Mesh* mesh = ResolveDrawMesh();
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0)
        return;
    VBO* vbo = mesh->GetSharedVBO(channels.sourceMask);
    if (vbo == nullptr)
        return;
    // An index past the end draws the last sub-mesh: with 3 sub-meshes, index 5 becomes 2. The
    // count was checked above, so the upper bound is never negative.
    const SubMesh& sm = mesh->GetSubMesh(std::clamp(subsetIndex, 0, mesh->GetSubMeshCount() - 1));
    if (m_CustomProperties != nullptr)
        GetGfxDevice().SetMaterialProperties(*m_CustomProperties);
    vbo->DrawVBO(channels, sm.firstByte, sm.indexCount, sm.topology, int(sm.firstVertex),
                 int(sm.vertexCount));
}

bool CanDynamicBatchMesh(const Mesh& mesh, uint32_t channelMask, int vertexCount)
{
    if (mesh.GetStreamCompression() != 0 || mesh.GetIndexBuffer().empty() || vertexCount > 300)
        return false;
    // The limit falls as more channels are asked for: 3 channels allow the full 300 vertices, 4
    // allow 225 and 6 allow 150. The mask holds the requested channels, which may be more than the
    // mesh has.
    return vertexCount * std::popcount(channelMask) <= 900;
}

// ---- batch draw ----

namespace
{
// What one batch item draws, resolved once per BatchDraw. A null vbo marks an item that can't be
// drawn, and its other fields, subMesh included, must then not be used.
struct ItemState
{
    Mesh* mesh = nullptr;
    VBO* vbo = nullptr;
    const SubMesh* subMesh = nullptr;
    int32_t staticID = 0;
    uint32_t channels = 0;
    // The mesh's vertex layout and data, in the batch draw's table of the
    // run's meshes (one entry per change of mesh).
    int data = -1;
};

// The vertex layouts and data of the meshes being batched, by ItemState::data.
std::vector<VertexBufferData>& BatchMeshData()
{
    static std::vector<VertexBufferData> data;
    return data;
}

// Fills the state and the mesh's vertex layout for one item. Each failure returns a fresh
// ItemState, so callers need to test only vbo.
ItemState ResolveItem(const BatchItem& item, uint32_t mask, Mesh* mesh, VertexBufferData& data)
{
    ItemState s;
    MeshRenderer* renderer = static_cast<MeshRenderer*>(item.renderer);
    s.mesh = mesh;
    if (s.mesh == nullptr || s.mesh->GetSubMeshCount() == 0)
        return ItemState();
    s.vbo = s.mesh->GetSharedVBO(mask);
    if (s.vbo == nullptr)
        return ItemState();
    s.subMesh = &s.mesh->GetSubMesh(std::clamp(item.subsetIndex, 0, s.mesh->GetSubMeshCount() - 1));
    // A mesh batch's items are all mesh renderers, of which nothing derives:
    // asked directly, without reading the object's first line for its
    // virtual table.
    s.staticID = renderer->MeshRenderer::GetStaticBatchMeshID();
    s.mesh->GetVertexBufferData(mask, data);
    // Channels count only if some stream holds them and the caller asked for them: streams with
    // bits 0011 and a mask of 1010 give 0010. Items must agree on this value to share a batch.
    uint32_t present = 0;
    for (const StreamInfo& stream : data.streams)
        present |= stream.channelMask;
    s.channels = present & mask;
    return s;
}

ItemState ResolveItem(const BatchItem& item, uint32_t mask)
{
    VertexBufferData data;
    return ResolveItem(item, mask, static_cast<MeshRenderer*>(item.renderer)->ResolveDrawMesh(), data);
}

// The device forgets the per-draw values after every draw: each draw of a
// run gets the block again.
void ApplyBlock(GfxDevice& device, const PropertyBlock* block)
{
    if (block != nullptr)
        device.SetMaterialProperties(*block);
}

void DrawOneByOne(const BatchItem* items, int count, const VertexChannelBindings& channels, uint32_t mask,
                  const PropertyBlock* block)
{
    GfxDevice& device = GetGfxDevice();
    for (int i = 0; i < count; ++i)
    {
        // Resolved afresh, because this form needs no vertex data table. Items that can't be drawn
        // are passed over without touching the device.
        ItemState s = ResolveItem(items[i], mask);
        if (s.vbo == nullptr)
            continue;
        ApplyBlock(device, block);
        device.SetWorldMatrixAndType(items[i].worldMatrix.GetPtr(), items[i].transformType);
        s.vbo->DrawVBO(channels, s.subMesh->firstByte, s.subMesh->indexCount, s.subMesh->topology,
                       int(s.subMesh->firstVertex), int(s.subMesh->vertexCount));
    }
}

// A dynamic batch's signature: everything its vertices and indices are
// made of, byte for byte. The run's channels, topology and transform type,
// then per item its matrix and ranges, and each mesh's vertex layout,
// vertex bytes and index bytes whenever the mesh differs from the item
// before's.
struct SignatureItem
{
    float matrix[16];
    uint64_t firstByte;
    uint32_t firstVertex;
    uint32_t vertexCount;
    uint32_t indexCount;
    uint32_t meshFollows;
};
// The struct describes the byte layout of an item: 64 bytes of matrix, 8 for firstByte and 16 for
// the four counts. Padding would add bytes that nothing writes, and equal batches could then
// compare as different.
static_assert(sizeof(SignatureItem) == 88, "signature items have no padding");
static_assert(offsetof(SignatureItem, meshFollows) == offsetof(SignatureItem, firstVertex) + 12,
              "the item's counts follow one another");

std::vector<uint8_t>& BatchSignature()
{
    static std::vector<uint8_t> signature;
    return signature;
}

// Writes the signature into the shared buffer and returns its length. The buffer never shrinks and
// is usually larger than the signature, so only the returned number of bytes is meaningful.
size_t WriteBatchSignature(const BatchItem* items, const ItemState* states, int count, uint32_t mask,
                           uint32_t channels, int topology)
{
    const std::vector<VertexBufferData>& meshData = BatchMeshData();
    std::vector<uint8_t>& out = BatchSignature();
    size_t used = 0;
    auto room = [&out, &used](size_t bytes)
    {
        // Grows to at least double, with 4096 bytes to spare: a first request for 20 bytes on an
        // empty buffer makes it 4116. Growing may move the data, so a pointer from room holds only
        // until the next call.
        if (used + bytes > out.size())
            out.resize(std::max(out.size() * 2, used + bytes + 4096));
        uint8_t* at = out.data() + used;
        used += bytes;
        return at;
    };
    auto put = [&room](const void* bytes, size_t size)
    {
        if (size > 0)
            std::memcpy(room(size), bytes, size);
    };
    const int32_t header[5] = {int32_t(mask), int32_t(channels), topology, items[0].transformType, count};
    put(header, sizeof(header));
    // Grows the buffer for all the items at once and then gives the space back, so that only the
    // mesh bytes can make it grow again in the loop.
    room(size_t(count) * sizeof(SignatureItem));
    used -= size_t(count) * sizeof(SignatureItem);
    // Starts as null so that the first item always writes its mesh. Only neighbours are compared,
    // so the mesh order A, A, B, A writes A twice.
    const Mesh* previous = nullptr;
    for (int k = 0; k < count; ++k)
    {
        const ItemState& s = states[k];
        const SubMesh& sm = *s.subMesh;
        // Written field by field where it goes (the room for every item was
        // made above; a mesh's bytes may move the buffer, so it is asked
        // for each time).
        uint8_t* const at = room(sizeof(SignatureItem));
        const uint64_t firstByte = uint64_t(sm.firstByte);
        const uint32_t tail[4] = {sm.firstVertex, sm.vertexCount, sm.indexCount,
                                  s.mesh != previous ? 1u : 0u};
        // All three copies are made before the next put, which could move the buffer and leave
        // this pointer dangling.
        std::memcpy(at + offsetof(SignatureItem, matrix), items[k].worldMatrix.GetPtr(), sizeof(float) * 16);
        std::memcpy(at + offsetof(SignatureItem, firstByte), &firstByte, sizeof(firstByte));
        std::memcpy(at + offsetof(SignatureItem, firstVertex), tail, sizeof(tail));
        if (s.mesh == previous)
            continue;
        previous = s.mesh;
        const VertexBufferData& data = meshData[size_t(s.data)];
        const std::vector<uint8_t>& indexBuffer = s.mesh->GetIndexBuffer();
        // The sizes go in ahead of the bytes, so that vertex and index data of different lengths
        // can't run together into the same signature.
        const uint64_t sizes[2] = {uint64_t(data.bufferSize), uint64_t(indexBuffer.size())};
        put(data.channels, sizeof(data.channels));
        put(data.streams, sizeof(data.streams));
        put(sizes, sizeof(sizes));
        put(data.buffer, size_t(data.bufferSize));
        put(indexBuffer.data(), indexBuffer.size());
    }
    return used;
}

// Finds the kept batch to compare with; the signature decides.
uint64_t BatchKey(const Renderer* first, int count, uint32_t channels, int topology)
{
    // The renderer's address serves only as a number and is not read through. The shifted fields
    // can overlap, so different batches may share a key.
    return uint64_t(reinterpret_cast<uintptr_t>(first)) ^ (uint64_t(uint32_t(count)) << 40) ^
           (uint64_t(channels) << 20) ^ (uint64_t(uint32_t(topology)) << 60);
}

} // namespace

void MeshRenderer::BatchDraw(const BatchItem* items, int count, const VertexChannelBindings& channels)
{
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    const uint32_t mask = channels.sourceMask;
    // The render loops only collect draws of equal values into one run, so
    // the first item's values stand for all of them.
    const PropertyBlock* block = count > 0 ? items[0].renderer->GetCustomProperties() : nullptr;
    // Each item is resolved once (mesh, buffer, sub-mesh, channels).
    static std::vector<ItemState> states;
    // The vector keeps its memory between calls. It is not resized again below, so references and
    // pointers to its elements stay valid for the whole draw.
    states.resize(size_t(count));
    std::vector<VertexBufferData>& meshData = BatchMeshData();
    meshData.clear();
    // Renderers lie apart in memory: what resolving one reads is asked for
    // a few items ahead.
    constexpr int kPrefetchAhead = 24;
    auto prefetch = [](const MeshRenderer* r)
    {
        __builtin_prefetch(&r->m_CachedMesh);
        __builtin_prefetch(&r->m_SubsetIndices);
    };
    for (int k = 0; k < count && k < kPrefetchAhead; ++k)
        prefetch(static_cast<const MeshRenderer*>(items[k].renderer));
    for (int k = 0; k < count; ++k)
    {
        if (k + kPrefetchAhead < count)
            prefetch(static_cast<const MeshRenderer*>(items[k + kPrefetchAhead].renderer));
        MeshRenderer* renderer = static_cast<MeshRenderer*>(items[k].renderer);
        Mesh* mesh = renderer->ResolveDrawMesh();
        ItemState& s = states[size_t(k)];
        const ItemState* before = k > 0 ? &states[size_t(k) - 1] : nullptr;
        // The earlier item must have a buffer as well as the same mesh. The copied state includes
        // the data index, so a row of items with one mesh shares one entry in the table.
        if (before != nullptr && mesh != nullptr && before->mesh == mesh && before->vbo != nullptr)
        {
            // Items in a row mostly draw one mesh: its buffer and vertex
            // layout were just asked for with the same channels, and asking
            // again changes nothing.
            s = *before;
            // The sub-mesh and the static ID depend on the renderer, not just the mesh, so they
            // are set again over the copied values.
            s.subMesh = &mesh->GetSubMesh(std::clamp(items[k].subsetIndex, 0, mesh->GetSubMeshCount() - 1));
            s.staticID = renderer->MeshRenderer::GetStaticBatchMeshID();
        }
        else
        {
            VertexBufferData data;
            s = ResolveItem(items[k], mask, mesh, data);
            if (s.vbo != nullptr)
            {
                s.data = int(meshData.size());
                meshData.push_back(data);
            }
        }
    }
    // Each pass takes the items from i up to end, draws them and moves i to end. Only neighbours
    // are joined, so the items are drawn in the order given.
    int i = 0;
    while (i < count)
    {
        const ItemState& first = states[size_t(i)];
        if (first.vbo == nullptr)
        {
            ++i;
            continue;
        }
        const int topology = first.subMesh->topology;
        const bool strip = topology == kMeshTopologyTriangleStrip;
        int end = i + 1;
        if (first.staticID != 0)
        {
            // Strips need extra indices to be joined, 1 counted for the first and 3 for each later
            // one: strips of 10 and 8 indices count as 11 + 11 = 22.
            int indexTotal = int(first.subMesh->indexCount) + (strip ? 1 : 0);
            for (; end < count; ++end)
            {
                const ItemState& s = states[size_t(end)];
                // The vbo test must come first. An item that can't be drawn has a null vbo, which
                // differs from the first item's, so its null subMesh is never read.
                if (s.vbo != first.vbo || items[end].transformType != items[i].transformType ||
                    s.staticID != first.staticID || s.subMesh->topology != topology ||
                    s.channels != first.channels)
                    break;
                const int added = int(s.subMesh->indexCount) + (strip ? 3 : 0);
                // The item that doesn't fit isn't lost: it starts the next batch.
                if (indexTotal + added > GetStaticBatchIndexCapacity())
                    break;
                indexTotal += added;
            }
            const uint16_t* indexData =
                reinterpret_cast<const uint16_t*>(first.mesh->GetIndexBuffer().data());
            // A single item gains nothing from a batch, and without index data in memory there is
            // nothing to gather the batch from.
            if (end - i == 1 || first.mesh->GetIndexBuffer().empty())
                DrawOneByOne(items + i, end - i, channels, mask, block);
            else
            {
                device.BeginStaticBatching(channels, topology);
                for (int k = i; k < end; ++k)
                {
                    const int sub = std::clamp(items[k].subsetIndex, 0, first.mesh->GetSubMeshCount() - 1);
                    const SubMesh& sm = first.mesh->GetSubMesh(sub);
                    device.StaticBatchMesh(int(sm.firstVertex), int(sm.vertexCount), indexData, sm.firstByte,
                                           int(sm.indexCount));
                }
                ApplyBlock(device, block);
                // The whole batch is drawn with the first item's matrix and transform type.
                device.EndStaticBatching(*first.vbo, items[i].worldMatrix.GetPtr(), items[i].transformType,
                                         first.channels);
            }
            i = end;
            continue;
        }

        const int firstIndices = int(first.subMesh->indexCount) + (strip ? 1 : 0);
        // Batched vertices always start with a position.
        const bool batchable = (first.channels & (1u << kVertexChannelVertex)) != 0 &&
                               IsDynamicBatchingEnabled() &&
                               CanDynamicBatchMesh(*first.mesh, mask, int(first.subMesh->vertexCount)) &&
                               firstIndices < 32000 && topology != kMeshTopologyLineStrip;
        // Only this one item is drawn alone; the next may still start a batch.
        if (!batchable)
        {
            DrawOneByOne(items + i, 1, channels, mask, block);
            ++i;
            continue;
        }
        int vertexTotal = int(first.subMesh->vertexCount);
        int indexTotal = firstIndices;
        // The first item's mesh and vertex count may be batched (above): items
        // of the same answer it alike.
        const Mesh* batchableMesh = first.mesh;
        uint32_t batchableVertexCount = first.subMesh->vertexCount;
        for (; end < count; ++end)
        {
            const ItemState& s = states[size_t(end)];
            if (s.vbo == nullptr || items[end].transformType != items[i].transformType || s.staticID != 0 ||
                s.subMesh->topology != topology || s.channels != first.channels)
                break;
            // Within one call the answer depends only on the mesh and the vertex count, so it is
            // asked again only when either changes.
            if (s.mesh != batchableMesh || s.subMesh->vertexCount != batchableVertexCount)
            {
                if (!CanDynamicBatchMesh(*s.mesh, mask, int(s.subMesh->vertexCount)))
                    break;
                batchableMesh = s.mesh;
                batchableVertexCount = s.subMesh->vertexCount;
            }
            const int vertices = vertexTotal + int(s.subMesh->vertexCount);
            const int indices = indexTotal + int(s.subMesh->indexCount) + (strip ? 3 : 0);
            // Batch indices are 16 bits wide, so at most 65535 vertices fit. The index total may
            // reach 32000 exactly: 20000 + 12000 is taken, while 20000 + 12001 ends the batch
            // before this item.
            if (vertices >= 65536 || indices > 32000)
                break;
            vertexTotal = vertices;
            indexTotal = indices;
        }
        // Items with no vertices or no indices draw nothing, so the whole group is skipped before
        // the device is asked for space.
        if (vertexTotal == 0 || indexTotal == 0)
        {
            i = end;
            continue;
        }
        if (end - i == 1)
        {
            DrawOneByOne(items + i, 1, channels, mask, block);
            i = end;
            continue;
        }
        // What the batch is made of, for the device to tell whether it can
        // draw the copy it kept of the same batch.
        const size_t signatureBytes =
            WriteBatchSignature(items + i, states.data() + i, end - i, mask, first.channels, topology);
        const uint64_t key = BatchKey(items[i].renderer, end - i, first.channels, topology);
        // On true the device draws the copy it kept, so no vertices are transformed or written.
        // Both ways go on to the same EndDynamicBatching below.
        if (device.BeginKeptDynamicBatching(key, BatchSignature(), signatureBytes, channels, first.channels,
                                            vertexTotal, indexTotal, topology))
        {
            for (int k = i; k < end; ++k)
                states[size_t(k)].mesh->SetCPUFence(0);
        }
        else
            for (int k = i; k < end; ++k)
            {
                const ItemState& s = states[size_t(k)];
                const VertexBufferData& data = meshData[size_t(s.data)];
                const SubMesh& sm = *s.subMesh;
                // Vertices are transformed here (normals by the normalised 3x3)
                // straight into the batch, in its layout.
                uint8_t* destination = device.ReserveDynamicBatchMesh(
                    int(sm.firstVertex), int(sm.vertexCount),
                    reinterpret_cast<const uint16_t*>(s.mesh->GetIndexBuffer().data()), sm.firstByte,
                    int(sm.indexCount));
                // Without a destination the vertices are skipped, but the loop goes on to the
                // remaining items.
                if (destination != nullptr)
                    TransformDynamicBatchVertices(destination, items[k].worldMatrix, data.buffer,
                                                  data.streams, data.channels, int(sm.firstVertex),
                                                  int(sm.vertexCount), first.channels);
                s.mesh->SetCPUFence(0);
            }
        int type = items[end - 1].transformType;
        // Each item's matrix is already worked into its vertices. An odd type has its two low bits
        // replaced by 2, with the higher bits kept: 1 and 3 become 2, and 5 becomes 6. Even types
        // pass unchanged.
        if (type & 1)
            type = (type & ~3) | 2;
        device.SetLODFadeW(1.0f);
        // Set just before the batch ends, because that call makes the draw that uses the values.
        ApplyBlock(device, block);
        device.EndDynamicBatching(type);
        i = end;
    }
}

// Hands each class's InitializeClass to its registration. For the filter and the mesh renderer,
// that is where the message handlers above are installed.
VELMO_CLASS_PREREGISTRATION(MeshFilter, MeshFilter::PreRegister(&MeshFilter::InitializeClass))
VELMO_CLASS_PREREGISTRATION(MeshRenderer, MeshRenderer::PreRegister(&MeshRenderer::InitializeClass))
VELMO_CLASS_PREREGISTRATION(Renderer, Renderer::PreRegister(&Renderer::InitializeClass))
