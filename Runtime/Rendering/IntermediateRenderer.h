#pragma once
// Renderers without a game object that draw one mesh with one material for
// one frame (the scene-wide list) or for one camera's next render (the
// camera's list). Their transform information is fixed when they are made;
// the lists delete them when cleared.
#include "Runtime/Meshes/BaseRenderer.h"

#include <vector>

class Camera;
class Mesh;
class PropertyBlock;

class IntermediateRenderer : public BaseRenderer
{
public:
    IntermediateRenderer();
    ~IntermediateRenderer() override;

    void Initialize(const Matrix4x4f& matrix, const AABB& localBounds, int32_t materialID, int layer,
                    bool castShadows, bool receiveShadows);

    void UpdateTransformInfo() override {}
    void RendererBecameVisible() override { m_IsVisibleInScene = true; }
    void RendererBecameInvisible() override { m_IsVisibleInScene = false; }
    int GetLayerForScene() const override { return m_Layer; }
    int GetMaterialCountForScene() const override { return 1; }
    int32_t GetMaterialForScene(int) const override { return m_Material; }
    uint32_t GetLayerMask() const { return 1u << m_Layer; }

    // Per-draw values over the material's: an owned copy, handed to the
    // device before each draw of this renderer.
    void SetPropertyBlock(const PropertyBlock& block);
    const PropertyBlock* GetPropertyBlock() const { return m_PropertyBlock; }
    // The sorting layer value and order the render queue sorts by first.
    void SetSorting(int16_t sortingLayerValue, int16_t sortingOrder);

protected:
    int32_t m_Material = 0;
    int m_Layer = 0;
    PropertyBlock* m_PropertyBlock = nullptr;
};

class MeshIntermediateRenderer : public IntermediateRenderer
{
public:
    MeshIntermediateRenderer() = default;
    // A sub-mesh index outside the mesh's sub-meshes draws sub-mesh 0.
    void SetMesh(Mesh* mesh, int subMeshIndex);
    // Null once the mesh was destroyed: the renderer then draws nothing.
    Mesh* GetMesh() const;
    int GetSubMeshIndex() const { return m_SubMeshIndex; }

    void Render(int subsetIndex, const VertexChannelBindings& channels) override;
    int GetSubsetIndexForScene(int) const override { return m_SubMeshIndex; }

private:
    // Kept by identifier: a mesh destroyed before the list is cleared no
    // longer resolves.
    int32_t m_Mesh = 0;
    int m_SubMeshIndex = 0;
};

class MeshIntermediateRendererWithDistanceSortingOrder : public MeshIntermediateRenderer
{
public:
    explicit MeshIntermediateRendererWithDistanceSortingOrder(int16_t order) : m_SortingOrder(order) {}
    int16_t GetDistanceSortingOrder() const override { return m_SortingOrder; }

private:
    int16_t m_SortingOrder;
};

// The renderers of one list with their scene nodes (their world boxes in
// the nodes), in the order added.
class IntermediateRendererList
{
public:
    ~IntermediateRendererList() { Clear(0); }
    void Add(IntermediateRenderer* renderer, int layer);
    // Deletes the renderers from index first on and shrinks the list.
    void Clear(int first);
    int GetCount() const { return int(m_Nodes.size()); }
    const SceneNode* GetNodes() const { return m_Nodes.data(); }

private:
    std::vector<SceneNode> m_Nodes;
};

// The scene-wide list: drawn by every camera, emptied once per frame.
IntermediateRendererList& GetSceneIntermediateRenderers();
// The camera's own list (drawn by it alone, emptied after its render).
IntermediateRendererList& GetCameraIntermediateRenderers(Camera& camera);

// A sub-mesh index outside the mesh draws sub-mesh 0; a layer of 32 or more
// becomes layer 0. With a camera the renderer joins its list, else the
// scene's.
MeshIntermediateRenderer* CreateMeshIntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh,
                                                         const AABB& localBounds, int32_t materialID,
                                                         int layer, bool castShadows, bool receiveShadows,
                                                         int subMeshIndex, Camera* camera);
// The same with a distance sorting order: the render queue draws renderers
// at equal distances in this order.
MeshIntermediateRendererWithDistanceSortingOrder* CreateMeshIntermediateRendererWithDistanceSortingOrder(
    const Matrix4x4f& matrix, Mesh* mesh, int16_t sortingOrder, const AABB& localBounds, int32_t materialID,
    int layer, bool castShadows, bool receiveShadows, int subMeshIndex, Camera* camera);
MeshIntermediateRenderer* CreateMeshIntermediateRendererFromMesh(const Matrix4x4f& matrix, Mesh* mesh,
                                                                 int32_t materialID, int layer,
                                                                 bool castShadows, bool receiveShadows,
                                                                 int subMeshIndex, Camera* camera);
