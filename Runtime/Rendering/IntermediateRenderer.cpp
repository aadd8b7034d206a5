/*
 * Builds short-lived mesh renderers and stores them in lists that own them. A create function
 * allocates a renderer, binds its mesh, fixes its transform data and appends it to the camera's
 * list or, without a camera, to one process-wide list. That order matters, because adding copies
 * the world box into the scene node, so the box has to be computed first. Drawing resolves the
 * mesh from its identifier on every call, and a returned pointer is good only until the owning
 * list is cleared past it.
 */
#include "Runtime/Rendering/IntermediateRenderer.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/PropertyBlock.h"
#include "Runtime/GfxDevice/VertexBuffers.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Rendering/Camera.h"

#include <algorithm>
#include <cmath>

namespace
{
IntermediateRendererList& SceneList()
{
    // Built on first use and destroyed at program exit, when the list's destructor deletes the
    // renderers still in it.
    static IntermediateRendererList list;
    return list;
}
} // namespace

IntermediateRenderer::IntermediateRenderer() : BaseRenderer(kRendererIntermediate) {}

IntermediateRenderer::~IntermediateRenderer()
{
    // The base class holds the same block under this pointer and its destructor runs after this
    // one, so the alias is dropped before the block is deleted.
    m_CustomProperties = nullptr;
    delete m_PropertyBlock;
}

void IntermediateRenderer::SetPropertyBlock(const PropertyBlock& block)
{
    // The block is allocated once and then reused, so the base class's pointer needs setting only
    // here.
    if (m_PropertyBlock == nullptr)
    {
        m_PropertyBlock = new PropertyBlock();
        m_CustomProperties = m_PropertyBlock;
    }
    m_PropertyBlock->CopyFrom(block);
    // The block's address stays the same across calls, so only a fresh hash can show that its
    // values changed.
    ComputeCustomPropertiesHash(m_PropertyBlock);
}

void IntermediateRenderer::SetSorting(int16_t sortingLayerValue, int16_t sortingOrder)
{
    m_SortKey = (uint32_t(uint16_t(sortingOrder)) << 16) | uint16_t(sortingLayerValue);
}

void IntermediateRenderer::Initialize(const Matrix4x4f& matrix, const AABB& localBounds, int32_t materialID,
                                      int layer, bool castShadows, bool receiveShadows)
{
    m_Material = materialID;
    // Any layer outside 0 to 31 becomes 0 (both 32 and -1 do), which keeps the shift in
    // GetLayerMask within the width of its mask.
    m_Layer = layer >= 0 && layer < 32 ? layer : 0;
    m_CastShadows = castShadows;
    m_ReceiveShadows = receiveShadows;
    m_TransformInfo.worldMatrix = matrix;
    float scale = 1.0f;
    m_TransformInfo.transformType = ClassifyMatrixScale(matrix, scale, 0.00001f);
    m_TransformInfo.invScale = 1.0f / scale;
    m_TransformInfo.localAABB = localBounds;
    TransformAABBByMatrix(localBounds, matrix, m_TransformInfo.worldAABB);
    RendererBecameVisible();
    // The world box was computed just above and UpdateTransformInfo is empty here, so nothing is
    // left to refresh. Moving the renderer takes another Initialize, and a node already in a list
    // would keep the old box.
    m_TransformDirty = false;
    m_BoundsDirty = false;
}

void MeshIntermediateRenderer::SetMesh(Mesh* mesh, int subMeshIndex)
{
    // Identifier 0 stands for no mesh, and GetMesh tests for it before resolving.
    m_Mesh = mesh != nullptr ? mesh->GetInstanceID() : 0;
    const int count = mesh != nullptr ? mesh->GetSubMeshCount() : 0;
    // With a null mesh the count is 0, so every index falls back to 0. With three sub-meshes,
    // index 2 is kept and index 3 becomes 0.
    m_SubMeshIndex = subMeshIndex >= 0 && subMeshIndex < count ? subMeshIndex : 0;
}

Mesh* MeshIntermediateRenderer::GetMesh() const
{
    return m_Mesh != 0 ? PPtr<Mesh>::FromInstanceID(m_Mesh).Dereference() : nullptr;
}

// The subset argument is ignored, since SetMesh already chose the one sub-mesh to draw.
void MeshIntermediateRenderer::Render(int, const VertexChannelBindings& channels)
{
    Mesh* mesh = GetMesh();
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0)
        return;
    VBO* vbo = mesh->GetSharedVBO(channels.sourceMask);
    if (vbo == nullptr)
        return;
    // The mesh may have changed since SetMesh checked the index: if four sub-meshes became two, a
    // stored index of 3 draws sub-mesh 1. The early return on zero sub-meshes keeps the clamp's
    // upper bound from falling below its lower one.
    const SubMesh& sm = mesh->GetSubMesh(std::clamp(m_SubMeshIndex, 0, mesh->GetSubMeshCount() - 1));
    if (m_PropertyBlock != nullptr && IsGfxDevice())
        GetGfxDevice().SetMaterialProperties(*m_PropertyBlock);
    vbo->DrawVBO(channels, sm.firstByte, sm.indexCount, sm.topology, int(sm.firstVertex),
                 int(sm.vertexCount));
}

// The list takes ownership. Clear deletes one renderer per node, so a renderer may be added only
// once and to only one list.
void IntermediateRendererList::Add(IntermediateRenderer* renderer, int layer)
{
    SceneNode node;
    node.renderer = renderer;
    node.layer = layer;
    node.worldAABB = renderer->GetWorldAABB();
    m_Nodes.push_back(node);
}

void IntermediateRendererList::Clear(int first)
{
    if (first < 0)
        first = 0;
    // Clear(2) on five nodes deletes the renderers at 2, 3 and 4 and keeps the first two.
    for (size_t i = size_t(first); i < m_Nodes.size(); ++i)
        delete m_Nodes[i].renderer;
    // Without this test, a start index beyond the end would make resize grow the list with empty
    // nodes.
    if (size_t(first) < m_Nodes.size())
        m_Nodes.resize(size_t(first));
}

IntermediateRendererList& GetSceneIntermediateRenderers()
{
    return SceneList();
}

MeshIntermediateRenderer* CreateMeshIntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh,
                                                         const AABB& localBounds, int32_t materialID,
                                                         int layer, bool castShadows, bool receiveShadows,
                                                         int subMeshIndex, Camera* camera)
{
    MeshIntermediateRenderer* renderer = new MeshIntermediateRenderer();
    renderer->SetMesh(mesh, subMeshIndex);
    renderer->Initialize(matrix, localBounds, materialID, layer, castShadows, receiveShadows);
    IntermediateRendererList& list =
        camera != nullptr ? GetCameraIntermediateRenderers(*camera) : GetSceneIntermediateRenderers();
    // The layer is read back from the renderer because Initialize may have replaced it: a
    // requested layer 40 is listed as 0.
    list.Add(renderer, renderer->GetLayerForScene());
    return renderer;
}

MeshIntermediateRendererWithDistanceSortingOrder* CreateMeshIntermediateRendererWithDistanceSortingOrder(
    const Matrix4x4f& matrix, Mesh* mesh, int16_t sortingOrder, const AABB& localBounds, int32_t materialID,
    int layer, bool castShadows, bool receiveShadows, int subMeshIndex, Camera* camera)
{
    // The sorting order can be given only at construction, which is why this variant repeats the
    // steps instead of calling the plain create function.
    auto* renderer = new MeshIntermediateRendererWithDistanceSortingOrder(sortingOrder);
    renderer->SetMesh(mesh, subMeshIndex);
    renderer->Initialize(matrix, localBounds, materialID, layer, castShadows, receiveShadows);
    IntermediateRendererList& list =
        camera != nullptr ? GetCameraIntermediateRenderers(*camera) : GetSceneIntermediateRenderers();
    list.Add(renderer, renderer->GetLayerForScene());
    return renderer;
}

MeshIntermediateRenderer* CreateMeshIntermediateRendererFromMesh(const Matrix4x4f& matrix, Mesh* mesh,
                                                                 int32_t materialID, int layer,
                                                                 bool castShadows, bool receiveShadows,
                                                                 int subMeshIndex, Camera* camera)
{
    // A null mesh gets a zero-size box at the origin. The renderer is still created and listed,
    // but Render returns early for it.
    const AABB bounds = mesh != nullptr ? mesh->GetBounds() : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    return CreateMeshIntermediateRenderer(matrix, mesh, bounds, materialID, layer, castShadows,
                                          receiveShadows, subMeshIndex, camera);
}
