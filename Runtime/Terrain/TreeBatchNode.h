#pragma once
// The tree renderer's two-way partition of a terrain's tree instances. Its
// leaves hold up to a limit of trees (more only when their trees share one
// spot, or through insertion, up to twice the limit); a leaf wholly beyond
// the mesh distance is drawn as pre-built billboard meshes whose quads are
// re-sorted back to front when the camera moves into another of nine zones
// around it. No billboard mesh holds more than kMaxBillboardQuads quads
// (its indices are 16-bit): a larger list is drawn as several meshes.
#include "Runtime/Math/Intersection.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Mesh;
class TreeDatabase;

constexpr int kMaxBillboardQuads = 16384;

struct TreeBatchNode
{
    enum InUse
    {
        kPending = -1,
        kNoMesh = 0,
        kVisible = 1,
    };

    explicit TreeBatchNode(TreeDatabase& database) : database(database) {}
    ~TreeBatchNode();
    TreeBatchNode(const TreeBatchNode&) = delete;
    TreeBatchNode& operator=(const TreeBatchNode&) = delete;

    bool IsLeaf() const { return positive == nullptr; }
    void DeleteMeshes();

    TreeDatabase& database;
    std::vector<int32_t> trees;
    AABB bounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    // The leaf's billboard meshes, named "tree billboard", each of at most
    // kMaxBillboardQuads quads; empty when not built.
    std::vector<Mesh*> meshes;
    int32_t sortedOctant = -1;
    int32_t currentOctant = -1;
    int32_t inUse = kNoMesh;
    Vector3f splitNormal = Vector3f(1, 0, 0);
    float splitDistance = 0;
    TreeBatchNode* positive = nullptr;
    TreeBatchNode* negative = nullptr;

    // A root holding every instance (at least one), split.
    static TreeBatchNode* Build(TreeDatabase& database, const Vector3f& terrainPosition,
                                const Vector3f& terrainSize, int limit);
    static void Split(TreeBatchNode& node, const Vector3f& terrainPosition, const Vector3f& terrainSize,
                      int limit);
    // Places the database's newest instance; false when its leaf already
    // holds twice the limit (the caller rebuilds).
    static bool Insert(TreeBatchNode& node, const Vector3f& terrainPosition, const Vector3f& terrainSize,
                       int limit);
};

// The camera's zone around a box, 0..8 (4: above or inside it in x and z).
int TreeCameraOctant(const Vector3f& camera, const AABB& bounds);
// The world root position of an instance: position x size + terrain position.
Vector3f TreeWorldPosition(const TreeDatabase& database, int index, const Vector3f& terrainPosition,
                           const Vector3f& terrainSize);
// The instance's prototype bounds scaled by its width and height scale, at
// its world root position (a zero box when its prototype has no record).
AABB TreeScaledBounds(const TreeDatabase& database, int index, const Vector3f& terrainPosition,
                      const Vector3f& terrainSize);
AABB CalculateTreeBounds(const TreeDatabase& database, const std::vector<int32_t>& trees,
                         const Vector3f& terrainPosition, const Vector3f& terrainSize);
AABB CalculateTreePositionBounds(const TreeDatabase& database, const std::vector<int32_t>& trees,
                                 const Vector3f& terrainPosition, const Vector3f& terrainSize);

// A run-time billboard mesh (hide flags DontSave).
Mesh* CreateTreeBillboardMesh(const char* name);
// Writes the quads of trees[first, first + count) into the mesh (count is
// cut to kMaxBillboardQuads), with the atlas rectangles of the prototypes,
// and with their indices in list order when asked.
void FillTreeBillboardMesh(Mesh& mesh, const TreeDatabase& database, const std::vector<int32_t>& trees,
                           size_t first, size_t count, const std::vector<Rectf>& rectangles,
                           const Vector3f& terrainPosition, const Vector3f& terrainSize, bool withIndices);
// Quad k of the mesh gets indices 4k, 4k+1, 4k+2, 4k+2, 4k+1, 4k+3 in the
// order given.
void SetTreeBillboardIndices(Mesh& mesh, const std::vector<uint32_t>& quadOrder);
// The back-to-front quad order of trees[first, first + count) seen from the
// octant (list order for octant 4 or an unknown one).
std::vector<uint32_t> SortTreeQuads(const TreeDatabase& database, const std::vector<int32_t>& trees,
                                    size_t first, size_t count, int octant);
