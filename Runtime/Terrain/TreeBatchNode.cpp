/*
 * Divides the tree instances among the leaves of a binary tree cut by planes across x or z, and
 * writes the billboard quads for any run of them. Build lists the instances and Split recurses,
 * measuring a node before it hands its trees to two children. Insert later walks down with the
 * same side test, so the new instance must already be last in the database. For drawing,
 * FillTreeBillboardMesh writes vertices in list order, while SortTreeQuads and
 * SetTreeBillboardIndices change the drawing order through the indices alone.
 */
#include "Runtime/Terrain/TreeBatchNode.h"

#include "Runtime/GfxDevice/VertexBuffers.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/ObjectDefines.h"
#include "Runtime/Terrain/TerrainData.h"

#include <algorithm>
#include <cmath>

namespace
{
// Two opposite corners are enough to make an axis-aligned box cover another one.
void EncapsulateTreeBox(AABB& box, const AABB& tree)
{
    box.Encapsulate(tree.GetMin());
    box.Encapsulate(tree.GetMax());
}

// Which side of the node's split plane a world root position lies on; a
// position on the plane is on the negative side.
bool OnPositiveSide(const TreeBatchNode& node, const Vector3f& p)
{
    // Split and Insert share this test, so an added tree lands on the side Split would have
    // chosen. With normal (1, 0, 0) and splitDistance -50, a root at x = 60 gives 10 and is
    // positive; x = 50 gives 0 and is negative.
    return node.splitDistance + Dot(node.splitNormal, p) > 0.0f;
}

// Indexed by the result of TreeCameraOctant: x grows along a row and z falls from row to row, so
// entry 2 points from the box to a camera at larger x and larger z. The diagonals are not unit
// length, which does not matter for ordering. Entry 4 has no direction.
const Vector3f kTreeOctantDirections[9] = {Vector3f(-1, 0, 1),  Vector3f(0, 0, 1),  Vector3f(1, 0, 1),
                                           Vector3f(-1, 0, 0),  Vector3f(0, 0, 0),  Vector3f(1, 0, 0),
                                           Vector3f(-1, 0, -1), Vector3f(0, 0, -1), Vector3f(1, 0, -1)};
} // namespace

// A node owns its meshes and both subtrees, so deleting the root frees the whole partition.
TreeBatchNode::~TreeBatchNode()
{
    DeleteMeshes();
    delete positive;
    delete negative;
}

// Leaves inUse untouched, so a caller must also set it to kNoMesh, or QueueBatch would take the
// leaf for one that still has its meshes.
void TreeBatchNode::DeleteMeshes()
{
    for (Mesh* mesh : meshes)
        if (mesh != nullptr)
            Object::Delete(mesh);
    meshes.clear();
}

// The index is not checked and must name an existing instance. On one axis, a stored 0.25 with
// size 1000 and terrain position -500 gives -250.
Vector3f TreeWorldPosition(const TreeDatabase& database, int index, const Vector3f& o, const Vector3f& s)
{
    const Vector3f& p = database.GetInstances()[size_t(index)].position;
    return Vector3f(p.x * s.x + o.x, p.y * s.y + o.y, p.z * s.z + o.z);
}

AABB TreeScaledBounds(const TreeDatabase& database, int index, const Vector3f& o, const Vector3f& s)
{
    const TreeInstance& tree = database.GetInstances()[size_t(index)];
    const Vector3f p = TreeWorldPosition(database, index, o, s);
    const std::vector<TreeDatabase::Prototype>& records = database.GetPrototypeRecords();
    // A tree of an unknown prototype still counts as a point, so its root stays inside the bounds
    // of its node.
    if (tree.index < 0 || size_t(tree.index) >= records.size())
        return AABB(p, Vector3f(0, 0, 0));
    const AABB& local = records[size_t(tree.index)].localBounds;
    const float ws = tree.widthScale, hs = tree.heightScale;
    const Vector3f c = local.m_Center, e = local.m_Extent;
    // Width scale acts on x and z, height scale on y, both measured from the root. For a root at y
    // = 10, height scale 2, centre 3 and extent 3, the box runs from 10 to 22.
    const Vector3f lo(p.x + ws * (c.x - e.x), p.y + hs * (c.y - e.y), p.z + ws * (c.z - e.z));
    const Vector3f hi(p.x + ws * (c.x + e.x), p.y + hs * (c.y + e.y), p.z + ws * (c.z + e.z));
    AABB box(lo, Vector3f(0, 0, 0));
    box.Encapsulate(hi);
    return box;
}

AABB CalculateTreeBounds(const TreeDatabase& database, const std::vector<int32_t>& trees, const Vector3f& o,
                         const Vector3f& s)
{
    if (trees.empty())
        return AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    // Starting from a real root keeps the world origin out of the box; a zero box at the origin is
    // returned just for an empty list.
    AABB box(TreeWorldPosition(database, trees[0], o, s), Vector3f(0, 0, 0));
    for (int32_t index : trees)
        EncapsulateTreeBox(box, TreeScaledBounds(database, index, o, s));
    return box;
}

// Measures the roots without the size of the trees, so that Split places its plane by where trees
// stand and a wide crown cannot shift it.
AABB CalculateTreePositionBounds(const TreeDatabase& database, const std::vector<int32_t>& trees,
                                 const Vector3f& o, const Vector3f& s)
{
    if (trees.empty())
        return AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    AABB box(TreeWorldPosition(database, trees[0], o, s), Vector3f(0, 0, 0));
    for (int32_t index : trees)
        box.Encapsulate(TreeWorldPosition(database, index, o, s));
    return box;
}

// The caller owns the returned root. An empty database gives a leaf without trees and with a zero
// box.
TreeBatchNode* TreeBatchNode::Build(TreeDatabase& database, const Vector3f& o, const Vector3f& s, int limit)
{
    TreeBatchNode* root = new TreeBatchNode(database);
    const int n = std::max(int(database.GetInstances().size()), 1);
    root->trees.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        root->trees[size_t(i)] = i;
    // Index 0 names no instance in an empty database, so it has to go before Split reads positions
    // through the list.
    if (database.GetInstances().empty())
        root->trees.clear();
    Split(*root, o, s, limit);
    return root;
}

// Recursion ends because both children receive at least one tree and so hold fewer than their
// parent.
void TreeBatchNode::Split(TreeBatchNode& node, const Vector3f& o, const Vector3f& s, int limit)
{
    // Set before any return, since a node that stays a leaf needs its box too, and an inner node
    // no longer has the trees to compute it from.
    node.bounds = CalculateTreeBounds(node.database, node.trees, o, s);
    if (int(node.trees.size()) <= limit)
        return;
    const AABB spread = CalculateTreePositionBounds(node.database, node.trees, o, s);
    // All on one spot (or positions that are not numbers): no plane splits them.
    if (!(std::fabs(spread.m_Extent.x) >= 0.000001f) && !(std::fabs(spread.m_Extent.z) >= 0.000001f))
        return;
    // Cuts across the longer side of the spread; equal sides choose z. Half sizes of 40 in x and
    // 25 in z give a plane across x.
    node.splitNormal = spread.m_Extent.x > spread.m_Extent.z ? Vector3f(1, 0, 0) : Vector3f(0, 0, 1);
    // The plane goes through the middle of the spread, not the median tree, so the halves can be
    // uneven: roots at x = 0, 1 and 100 are cut at 50 into two and one.
    node.splitDistance = -Dot(node.splitNormal, spread.m_Center);
    std::vector<int32_t> plus, minus;
    for (int32_t index : node.trees)
        (OnPositiveSide(node, TreeWorldPosition(node.database, index, o, s)) ? plus : minus).push_back(index);
    // Rounding can put the centre on the outermost root, which leaves one side empty. Recursing
    // then would repeat the same list without end, so the node stays an oversized leaf.
    if (plus.empty() || minus.empty())
        return;
    // Inner nodes list no trees; their indices live on in the leaves below.
    node.trees.clear();
    node.trees.shrink_to_fit();
    delete node.positive;
    delete node.negative;
    node.positive = new TreeBatchNode(node.database);
    node.negative = new TreeBatchNode(node.database);
    node.positive->trees = std::move(plus);
    node.negative->trees = std::move(minus);
    Split(*node.positive, o, s, limit);
    Split(*node.negative, o, s, limit);
}

// Adds the last instance of the database to the leaf on its side of the planes. It does not split
// a leaf that grows past the limit.
bool TreeBatchNode::Insert(TreeBatchNode& node, const Vector3f& o, const Vector3f& s, int limit)
{
    const int newest = int(node.database.GetInstances().size()) - 1;
    if (newest < 0)
        return false;
    const AABB tree = TreeScaledBounds(node.database, newest, o, s);
    // Boxes grow on the way down, so culling at an upper node cannot cut off the new tree. They
    // stay grown if the leaf then refuses it.
    EncapsulateTreeBox(node.bounds, tree);
    if (!node.IsLeaf())
    {
        TreeBatchNode& child = OnPositiveSide(node, TreeWorldPosition(node.database, newest, o, s))
                                   ? *node.positive
                                   : *node.negative;
        return Insert(child, o, s, limit);
    }
    // -1 matches no camera zone from 0 to 8, so the next cull that queues this leaf as a batch
    // writes its indices again.
    node.sortedOctant = -1;
    // Meshes built earlier lack the new tree. With kNoMesh set, QueueBatch builds fresh ones the
    // next time the leaf is queued.
    if (node.inUse != kNoMesh)
    {
        node.inUse = kNoMesh;
        node.DeleteMeshes();
    }
    if (node.trees.empty())
    {
        node.trees.push_back(newest);
        // The box of an empty leaf sits at the origin, so it is computed anew instead of grown.
        node.bounds = CalculateTreeBounds(node.database, node.trees, o, s);
        return true;
    }
    // With a limit of 500 a leaf grows to 1000 trees and refuses the next. The 64-bit product
    // keeps a large limit from overflowing.
    if (int64_t(node.trees.size()) >= 2 * int64_t(limit))
        return false;
    node.trees.push_back(newest);
    EncapsulateTreeBox(node.bounds, tree);
    return true;
}

int TreeCameraOctant(const Vector3f& e, const AABB& bounds)
{
    const Vector3f c = bounds.m_Center, x = bounds.m_Extent;
    // An eye on the upper face counts as within the box, one on the lower face as outside. For a
    // box of extent 10 around the origin, an eye at x = 15, z = 0 gives 2 + 3 = 5, whose direction
    // is (1, 0, 0).
    const int xi = e.x > c.x + x.x ? 2 : (e.x > c.x - x.x ? 1 : 0);
    const int zi = e.z > c.z + x.z ? 0 : (e.z > c.z - x.z ? 3 : 6);
    return xi + zi;
}

// The caller owns the mesh and has to release it with Object::Delete.
Mesh* CreateTreeBillboardMesh(const char* name)
{
    Mesh* mesh = Object::Produce<Mesh>(kMemBaseObject);
    mesh->Reset();
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
    mesh->SetHideFlags(kDontSave);
    mesh->SetName(name);
    return mesh;
}

void SetTreeBillboardIndices(Mesh& mesh, const std::vector<uint32_t>& quadOrder)
{
    std::vector<uint16_t> indices;
    indices.reserve(quadOrder.size() * 6);
    for (uint32_t k : quadOrder)
    {
        const uint32_t b = 4 * k;
        // The cast is lossless up to quad 16383, whose last index is 65535; this is what
        // kMaxBillboardQuads rests on. Quad 2 gives 8, 9, 10, 10, 9, 11.
        for (uint32_t i : {b, b + 1, b + 2, b + 2, b + 1, b + 3})
            indices.push_back(uint16_t(i));
    }
    if (mesh.GetSubMeshCount() != 1)
        mesh.SetSubMeshCount(1, false);
    mesh.SetSubMeshIndices(indices.data(), int(indices.size()), 0, kPrimitiveTriangles,
                           kIndices16Bit | kIndicesWholeMesh | kIndicesKeepBounds);
}

std::vector<uint32_t> SortTreeQuads(const TreeDatabase& database, const std::vector<int32_t>& trees,
                                    size_t first, size_t count, int octant)
{
    // A start past the end of the list gives an empty order instead of a wrapped count.
    count = std::min(count, trees.size() > first ? trees.size() - first : 0);
    std::vector<uint32_t> order(count);
    for (size_t k = 0; k < count; ++k)
        order[k] = uint32_t(k);
    if (octant < 0 || octant > 8 || octant == 4)
        return order;
    const Vector3f d = kTreeOctantDirections[octant];
    std::vector<float> keys(count);
    // The direction points to the camera, so a larger key means nearer, and ascending order draws
    // far quads first. In octant 5, stored x values of 0.9 and 0.2 are drawn as 0.2, then 0.9.
    for (size_t k = 0; k < count; ++k)
        keys[k] = Dot(d, database.GetInstances()[size_t(trees[first + k])].position);
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
    return order;
}

// The four vertices of a quad share the root position; their offsets from it travel in the two
// texture coordinate sets, for the shader to spread them.
void FillTreeBillboardMesh(Mesh& mesh, const TreeDatabase& database, const std::vector<int32_t>& trees,
                           size_t first, size_t count, const std::vector<Rectf>& rectangles,
                           const Vector3f& o, const Vector3f& s, bool withIndices)
{
    // With 20000 trees and first = 16384, 3616 quads remain.
    count = std::min({count, trees.size() > first ? trees.size() - first : 0, size_t(kMaxBillboardQuads)});
    const uint32_t mask = (1u << kVertexChannelVertex) | (1u << kVertexChannelColor) |
                          (1u << kVertexChannelTexCoord0) | (1u << kVertexChannelTexCoord1);
    mesh.ResizeVertexData(uint32_t(4 * count), mask, mesh.SelectStreamLayout(), mesh.SelectChannelFormats());
    VertexData& vd = mesh.GetVertexDataForEdit();
    StrideIterator<Vector3f> pos = vd.GetChannelIterator<Vector3f>(kVertexChannelVertex);
    StrideIterator<ColorRGBA32> col = vd.GetChannelIterator<ColorRGBA32>(kVertexChannelColor);
    StrideIterator<Vector2f> uv0 = vd.GetChannelIterator<Vector2f>(kVertexChannelTexCoord0);
    StrideIterator<Vector2f> uv1 = vd.GetChannelIterator<Vector2f>(kVertexChannelTexCoord1);
    const std::vector<TreeDatabase::Prototype>& records = database.GetPrototypeRecords();
    AABB bounds(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    for (size_t k = 0; k < count; ++k)
    {
        const int index = trees[first + k];
        const TreeInstance& tree = database.GetInstances()[size_t(index)];
        TreeDatabase::Prototype fallback;
        // The default record stands in for an unknown prototype. It lives for one pass of the
        // loop, as long as the reference to it.
        const TreeDatabase::Prototype& p =
            tree.index >= 0 && size_t(tree.index) < records.size() ? records[size_t(tree.index)] : fallback;
        const Rectf rect = tree.index >= 0 && size_t(tree.index) < rectangles.size()
                               ? rectangles[size_t(tree.index)]
                               : Rectf(0, 0, 0, 0);
        const float H = p.height, T = p.top, W = p.width;
        const float ws = tree.widthScale, hs = tree.heightScale;
        // S is the side of the square image and M the margin it leaves above and below a tree
        // wider than tall: height 4 and width 10 give S = 10, M = 3.
        const float S = std::max(H, W), M = (S - H) * 0.5f;
        const float u = rect.x, du = rect.width;
        const Vector3f P = TreeWorldPosition(database, index, o, s);
        const ColorRGBAf tint(tree.color.r / 255.0f * (tree.lightmapColor.r / 255.0f),
                              tree.color.g / 255.0f * (tree.lightmapColor.g / 255.0f),
                              tree.color.b / 255.0f * (tree.lightmapColor.b / 255.0f),
                              tree.color.a / 255.0f * (tree.lightmapColor.a / 255.0f));
        const ColorRGBA32 packed = ToRGBA32(tint);
        // Heights are relative to the root. With top 4, height 4, M = 3 and scale 1 the quad runs
        // from -3 to 7, the full side S.
        const float bottom = hs * (T - H - M), topY = hs * (T + M);
        const Vector2f a0[4] = {Vector2f(u, -ws * S / 2), Vector2f(u + du, -ws * S / 2),
                                Vector2f(u, ws * S / 2), Vector2f(u + du, ws * S / 2)};
        const Vector2f a1[4] = {Vector2f(-W * ws / 2, bottom), Vector2f(W * ws / 2, bottom),
                                Vector2f(-W * ws / 2, topY), Vector2f(W * ws / 2, topY)};
        for (size_t v = 0; v < 4; ++v)
        {
            const size_t i = 4 * k + v;
            pos[i] = P;
            col[i] = packed;
            uv0[i] = a0[v];
            uv1[i] = a1[v];
        }
        const AABB box(Vector3f(P.x, P.y + hs * (T - H / 2), P.z),
                       Vector3f(W * ws / 2, H * hs / 2, W * ws / 2));
        // The first tree replaces the zero box, which would otherwise pull the world origin into
        // the bounds.
        if (k == 0)
            bounds = box;
        else
            EncapsulateTreeBox(bounds, box);
    }
    // Bounds have to be set by hand, because the vertex positions are bare roots and say nothing
    // of the size of a quad.
    mesh.SetBounds(bounds);
    mesh.MarkDataChanged(mask, false);
    // Leaf batches skip this, as ResortBatch writes their indices; the individual list arrives
    // already sorted, so list order is right for it.
    if (withIndices)
    {
        std::vector<uint32_t> order(count);
        for (size_t k = 0; k < count; ++k)
            order[k] = uint32_t(k);
        SetTreeBillboardIndices(mesh, order);
    }
}
