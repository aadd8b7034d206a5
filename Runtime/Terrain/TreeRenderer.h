#pragma once
// The trees of one terrain for one camera. Trees are classed by their
// horizontal distance to the camera: nearer than the mesh distance
// (billboard distance + cross-fade) they are drawn as their prefab's mesh,
// one renderer per material, squashed towards a billboard through the
// cross-fade band; beyond it they are camera-facing quads textured from the
// imposter atlas, drawn as pre-built meshes per partition leaf or, where a
// leaf straddles the mesh distance, one by one in a per-frame mesh sorted
// far to near; at or beyond the tree distance they are not drawn.
#include "Runtime/GfxDevice/PropertyBlock.h"
#include "Runtime/Math/Intersection.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class Camera;
class Light;
class Material;
class Mesh;
class RenderTexture;
class TreeDatabase;
struct Plane;
struct SceneNode;
struct TreeBatchNode;
class TreeMeshIntermediateRenderer;

// The atlas of one image per tree prototype, each showing its tree as the
// camera sees it, re-rendered when the camera turns by 0.1 degree or more.
class TreeImposter
{
public:
    enum
    {
        kImageHeight = 256,
        kMaximumWidth = 2048,
    };
    explicit TreeImposter(TreeDatabase& database);
    ~TreeImposter();
    TreeImposter(const TreeImposter&) = delete;
    TreeImposter& operator=(const TreeImposter&) = delete;

    // The atlas width for the prototypes' width-over-height ratios: the
    // power of two nearest their summed image widths, at most 2048.
    static int ComputeAtlasWidth(const std::vector<float>& widthOverHeight, std::vector<Rectf>* rectangles);
    // The two factors of the camera's pitch (radians) the billboard shader
    // reads: (1 - cos pitch, the steepness blend, at least 0.1).
    static Vector2f ComputeBillboardFactors(float pitch);
    // Whether a turn from (lastPitch, lastYaw) to (pitch, yaw) re-renders.
    static bool TurnNeedsImages(float lastPitch, float lastYaw, float pitch, float yaw);

    // True when the texture was recreated (the caller re-binds it).
    bool UpdateImages(Camera& camera);
    bool IsSupported() const { return m_Supported; }
    RenderTexture* GetTexture() const { return m_Texture; }
    const std::vector<Rectf>& GetRectangles() const { return m_Rectangles; }
    const Matrix4x4f& GetCameraMatrix() const { return m_CameraMatrix; }
    Vector2f GetBillboardFactors() const { return ComputeBillboardFactors(m_LastPitch); }
    int GetRenderCount() const { return m_RenderCount; }

private:
    RenderTexture* CreateTexture(int width, int height);
    void RenderImages(float pitch, float yaw);

    TreeDatabase& m_Database;
    std::vector<Rectf> m_Rectangles;
    RenderTexture* m_Texture = nullptr;
    bool m_Supported = false;
    float m_LastPitch;
    float m_LastYaw;
    Matrix4x4f m_CameraMatrix;
    int m_RenderCount = 0;
};

class TreeRenderer
{
public:
    TreeRenderer(TreeDatabase& database, const Vector3f& terrainPosition, int lightmapIndex);
    ~TreeRenderer();
    TreeRenderer(const TreeRenderer&) = delete;
    TreeRenderer& operator=(const TreeRenderer&) = delete;

    void RenderForCamera(Camera& camera, const std::vector<Light*>& lights, int maximumFullLODCount,
                         int layer, float billboardDistance, float treeDistance, float crossFadeLength);
    // The classification and the batch meshes of one frame from explicit
    // camera values (tests, benchmarks): RenderForCamera without drawing.
    void CullForCamera(const Vector3f& cameraPosition, const Plane planes[6], float billboardDistance,
                       float treeDistance, float crossFadeLength);
    // The scene nodes of the mesh trees the last render chose (each tree's
    // renderers, made once per tree and kept), appended for the scene's
    // culling.
    void AppendMeshTreeRenderers(std::vector<SceneNode>& nodes) const;
    // Every mesh-tree renderer, in instance order.
    size_t GetMeshTreeRendererCount() const { return m_MeshTreeRenderers.size(); }
    // Takes in the database's newest instance.
    void AddTree();
    void Rebuild(int limit = 500);
    void SetLightmapIndex(int index) { m_LightmapIndex = index; }

    bool IsInert() const { return m_Database == nullptr; }
    TreeBatchNode* GetRoot() const { return m_Root; }
    TreeImposter* GetImposter() const { return m_Imposter; }
    Material* GetBillboardMaterial() const { return m_BillboardMaterial; }
    const std::vector<int32_t>& GetMeshTrees() const { return m_MeshTrees; }
    const std::vector<int32_t>& GetIndividualBillboards() const { return m_Individual; }
    const std::vector<TreeBatchNode*>& GetVisibleBatches() const { return m_VisibleBatches; }
    float GetSquaredTreeDistance() const { return m_SquaredTreeDistance; }
    float GetCrossFadeLength() const { return m_CrossFadeLength; }
    float GetSquaredMeshDistance() const { return m_SquaredMeshDistance; }
    const std::vector<Mesh*>& GetIndividualMeshes() const { return m_IndividualMeshes; }
    // The fade of a tree at squared horizontal distance t (1 outside the
    // cross-fade band), with its _SquashAmount.
    float ComputeFade(float squaredDistance) const;

private:
    void ClampDistances(float& billboard, float& tree, float& crossFade) const;
    void CullNode(TreeBatchNode& node, const Vector3f& eye, const Plane planes[6]);
    void QueueBatch(TreeBatchNode& leaf);
    void ResortBatch(TreeBatchNode& leaf);
    void ReleasePendingBatches();
    void SetTreeLights(const std::vector<Light*>& lights);
    void SetBillboardCameraProperties(const Vector3f& eye);
    void DrawBillboardMesh(Mesh& mesh, Camera& camera, int layer);
    void CreateMeshTreeRenderers(int instance);
    void DestroyMeshTreeRenderers();
    void ApplyMeshTreeProperties(int layer, const Vector3f& forward);

    TreeDatabase* m_Database = nullptr;
    Material* m_BillboardMaterial = nullptr;
    PropertyBlock m_BillboardProperties;
    Vector3f m_TerrainSize = Vector3f(0, 0, 0);
    Vector3f m_TerrainPosition = Vector3f(0, 0, 0);
    TreeBatchNode* m_Root = nullptr;
    // The instance count the partition was built or grown for.
    size_t m_PartitionCount = 0;
    float m_SquaredTreeDistance = 0;
    float m_CrossFadeLength = 0;
    float m_MeshDistance = 0;
    float m_SquaredMeshDistance = 0;
    int m_LightmapIndex;
    std::vector<Mesh*> m_IndividualMeshes;
    std::vector<int32_t> m_MeshTrees;
    // Per sub-mesh and material of each tree, with their scene nodes; each
    // instance's (first, count) into them, first -1 without renderers.
    std::vector<std::unique_ptr<TreeMeshIntermediateRenderer>> m_MeshTreeRenderers;
    std::vector<SceneNode> m_MeshTreeNodes;
    std::vector<std::pair<int32_t, int32_t>> m_InstanceRanges;
    std::vector<int32_t> m_Individual;
    std::vector<TreeBatchNode*> m_VisibleBatches;
    TreeImposter* m_Imposter = nullptr;
};
