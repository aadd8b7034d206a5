#pragma once
// The heightmap renderer of one terrain for one camera: a quadtree of
// 17 x 17-vertex patches at every level, of which each frame draws those
// whose screen-space error is within the pixel error, no two drawn patches
// that meet differing by more than one level (across neighbouring terrains
// too), edges meeting a coarser patch stitched. Each drawn patch keeps one
// vertex buffer and is submitted as one-frame renderers to the camera.
#include "Runtime/Math/Intersection.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/PPtr.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Camera;
class Heightmap;
class Material;
class SplatMaterials;
class TerrainData;
class VBO;

struct QuadTreeNode
{
    enum State
    {
        kNotDrawn = 0,
        kSplit = 1,
        kDrawn = 2,
    };
    enum Flags
    {
        kNear = 1,
        kVerticesDirty = 2,
        kIndicesDirty = 4,
    };
    VBO* vbo = nullptr;
    uint32_t indexCount = 0;
    int32_t topology = 0;
    uint32_t vertexCount = 0;
    AABB localBounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    int32_t edgeMask = -1;
    float error = 0;
    int32_t state = kNotDrawn;
    int32_t previousState = kNotDrawn;
    int32_t x = 0, z = 0, level = 0;
    AABB worldBounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    uint8_t flags = 0;
};

// One strip per edge mask (bit s set: side s needs no stitching; sides 0 -x,
// 1 +x, 2 +z, 3 -z), built on first use and kept for the run.
struct TerrainStrip
{
    int32_t topology = 0;
    std::vector<uint16_t> indices;
};
const TerrainStrip& GetTerrainStrip(int edgeMask);
// The triangle list a strip is made from, 3 indices a triangle (tests).
std::vector<uint32_t> BuildTerrainPatchTriangles(int edgeMask);

class TerrainRenderer
{
public:
    // Neighbour slots, in the renderer's own order.
    enum Side
    {
        kTop = 0,
        kRight = 1,
        kBottom = 2,
        kLeft = 3,
    };

    TerrainRenderer(InstanceID terrainData, const Vector3f& position, int lightmapIndex);
    ~TerrainRenderer();
    TerrainRenderer(const TerrainRenderer&) = delete;
    TerrainRenderer& operator=(const TerrainRenderer&) = delete;

    void SetNeighbors(TerrainRenderer* left, TerrainRenderer* top, TerrainRenderer* right,
                      TerrainRenderer* bottom);
    TerrainRenderer* GetNeighbor(int side) const { return m_Neighbors[side]; }
    // The neighbour's heightmap when the neighbour is set and its data
    // resolves (normals across seams read it).
    const Heightmap* GetNeighborHeightmap(int side) const;

    void SelectLOD(Camera& camera, int maximumLOD, float pixelError, float basemapDistance);
    // The same from explicit camera values (tests, benchmarks).
    void SelectLOD(const Vector3f& cameraPosition, float fieldOfView, float nearClip, float viewportHeight,
                   int maximumLOD, float pixelError, float basemapDistance);
    void EnforceNeighborConstraint();
    // Emits this frame's patch renderers into the camera's list.
    void Render(Camera& camera, int layer, bool castShadows, Material* templateMaterial);
    // The render pass's buffer bookkeeping, calling emit for each patch drawn
    // this frame (Render emits the patch renderers through it).
    void WalkForRender(const std::function<void(QuadTreeNode&)>& emit);

    void RefreshErrors();
    void RefreshBounds();
    void Rebuild();
    void UnloadFromDevice();
    void SetLightmapIndex(int index) { m_LightmapIndex = index; }

    // Makes the patch's buffer when it has none and uploads what is dirty.
    bool PrepareBuffer(QuadTreeNode& node);
    // Draws one patch (the patch renderers call it).
    void DrawPatch(QuadTreeNode& node, const void* channelBindings);

    TerrainData* GetTerrainData() const;
    InstanceID GetTerrainDataID() const { return m_TerrainData; }
    int GetLevels() const { return m_Levels; }
    bool HasPatches() const { return !m_Nodes.empty(); }
    QuadTreeNode* GetNode(int x, int z, int level);
    const std::vector<QuadTreeNode>& GetNodes() const { return m_Nodes; }
    size_t GetFreeBufferCount() const { return m_FreeBuffers.size(); }
    int GetEdgeMask(const QuadTreeNode& node);

private:
    void Build();
    int Index(int x, int z, int level) const;
    void MarkFrom(QuadTreeNode& node);
    void MarkSubtree(QuadTreeNode& node, int state);
    void SetDrawn(QuadTreeNode& node);
    void Constrain(QuadTreeNode& node);
    void Open(QuadTreeNode& node);
    QuadTreeNode* FindNeighbor(const QuadTreeNode& node, int side, TerrainRenderer*& owner);
    void ReleaseBuffer(QuadTreeNode& node);
    void ReleaseDrawnDescendants(QuadTreeNode& node);
    void WalkNode(QuadTreeNode& node, const std::function<void(QuadTreeNode&)>& emit);
    void FillVertices(QuadTreeNode& node);
    float SquaredDistance(const AABB& bounds) const;

    TerrainRenderer* m_Neighbors[4] = {};
    Vector3f m_Scale = Vector3f(1, 1, 1);
    int m_Levels = 0;
    std::vector<QuadTreeNode> m_Nodes;
    std::unique_ptr<SplatMaterials> m_SplatMaterials;
    Vector3f m_Position;
    bool m_CastShadows = true;
    Vector3f m_CameraPosition = Vector3f(0, 0, 0);
    int m_FinestLevel = 0;
    float m_ErrorScale = 0;
    float m_BasemapDistanceSq = 0;
    InstanceID m_TerrainData;
    int m_LightmapIndex;
    std::vector<VBO*> m_FreeBuffers;
};
