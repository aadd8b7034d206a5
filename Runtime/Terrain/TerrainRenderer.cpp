/*
 * Draws one terrain's heightmap for one camera as a quad tree of patches, each a 17 by 17 vertex
 * grid whose spacing doubles per level. SelectLOD marks nodes as split, drawn or not drawn.
 * EnforceNeighborConstraint then splits further, across terrain borders too, until the patches
 * next to a drawn one are at most one level coarser. Render compares the new states with the
 * previous render's, recycles vertex buffers through m_FreeBuffers, and queues a renderer per
 * patch and material. The calls must come in that order, with SetNeighbors before the constraint.
 */
#include "Runtime/Terrain/TerrainRenderer.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/PropertyBlock.h"
#include "Runtime/GfxDevice/VertexBuffers.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Meshes/Stripifier.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/IntermediateRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/SplatDatabase.h"
#include "Runtime/Terrain/TerrainData.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

namespace
{
// 16 cells per side need 17 vertices, the last row being shared in position with the next patch.
constexpr int kVerticesPerPatch = 17 * 17;
// Eight floats: position, normal and one texture coordinate pair.
constexpr int kVertexStride = 32;

// Collects triangles given in grid coordinates. A vertex index is 17 * x + z, so (1, 2) becomes
// 19; FillVertices must write x in its outer loop to match.
struct Triangles
{
    std::vector<uint32_t> indices;
    void Add(int x0, int z0, int x1, int z1, int x2, int z2, bool flip)
    {
        // Swapping two corners reverses the winding, which a mirrored pattern needs to keep facing
        // the same way.
        if (flip)
        {
            std::swap(x1, x2);
            std::swap(z1, z2);
        }
        indices.push_back(uint32_t(17 * x0 + z0));
        indices.push_back(uint32_t(17 * x1 + z1));
        indices.push_back(uint32_t(17 * x2 + z2));
    }
};

// Side s in local coordinates (a from the border inwards, b along it).
void SideToGrid(int side, int a, int b, int& x, int& z)
{
    // Sides 0 to 3 are x = 0, x = 16, z = 16 and z = 0, the numbering that FindNeighbor and the
    // edge mask share. On side 1, a = 1 and b = 4 give (15, 4).
    switch (side)
    {
    case 0:
        x = a;
        z = b;
        break;
    case 1:
        x = 16 - a;
        z = b;
        break;
    case 2:
        x = b;
        z = 16 - a;
        break;
    default:
        x = b;
        z = a;
        break;
    }
}

void AddSideTriangle(Triangles& t, int side, int a0, int b0, int a1, int b1, int a2, int b2)
{
    // Side 2 both swaps the axes and mirrors one; the two reversals cancel, so it keeps the
    // winding of side 0.
    int x0, z0, x1, z1, x2, z2;
    SideToGrid(side, a0, b0, x0, z0);
    SideToGrid(side, a1, b1, x1, z1);
    SideToGrid(side, a2, b2, x2, z2);
    // Sides 1 and 3 mirror the x = 0 side's pattern: their winding turns.
    t.Add(x0, z0, x1, z1, x2, z2, side == 1 || side == 3);
}

void AddCornerTriangle(Triangles& t, int cx, int cz, int i0, int j0, int i1, int j1, int i2, int j2)
{
    // The offsets point inwards from the corner. Mirroring one axis turns the winding and
    // mirroring both restores it, hence the sign test on the product.
    const int dx = cx == 0 ? 1 : -1;
    const int dz = cz == 0 ? 1 : -1;
    t.Add(cx + dx * i0, cz + dz * j0, cx + dx * i1, cz + dz * j1, cx + dx * i2, cz + dz * j2, dx * dz < 0);
}
} // namespace

// Builds the index pattern for one edge mask. A set bit keeps that side at full resolution; a
// clear bit stitches it to a patch one level coarser by using only every second border vertex, so
// no vertex hangs in the middle of the neighbour's longer edge. Mask 15 gives the plain grid of
// 512 triangles. Mask 14 stitches x = 0, drops its 8 odd border vertices and gives 504.
std::vector<uint32_t> BuildTerrainPatchTriangles(int mask)
{
    Triangles t;
    const bool stitch[4] = {!(mask & 1), !(mask & 2), !(mask & 4), !(mask & 8)};
    for (int side = 0; side < 4; ++side)
    {
        if (!stitch[side])
            continue;
        // Each step covers two cells along the border, from 2 to 14 in all; the corner patterns
        // below fill both ends.
        for (int k = 1; k <= 6; ++k)
        {
            AddSideTriangle(t, side, 1, 2 * k, 0, 2 * k, 1, 2 * k + 1);
            AddSideTriangle(t, side, 0, 2 * k, 0, 2 * k + 2, 1, 2 * k + 1);
            AddSideTriangle(t, side, 0, 2 * k + 2, 1, 2 * k + 2, 1, 2 * k + 1);
        }
    }
    // Corners between sides (0, 2), (1, 2), (0, 3), (1, 3): the x side and
    // the z side meeting there.
    const int corners[4][4] = {{0, 16, 0, 2}, {16, 16, 1, 2}, {0, 0, 0, 3}, {16, 0, 1, 3}};
    for (const auto& corner : corners)
    {
        const int cx = corner[0], cz = corner[1];
        const bool sx = stitch[corner[2]], sz = stitch[corner[3]];
        // The two stitched strips meet here, so the corner pattern covers three cells and leaves
        // the fourth to the inner grid. With neither side stitched, the inner grid covers the
        // whole corner.
        if (sx && sz)
        {
            AddCornerTriangle(t, cx, cz, 1, 1, 0, 2, 1, 2);
            AddCornerTriangle(t, cx, cz, 2, 0, 1, 1, 2, 1);
            AddCornerTriangle(t, cx, cz, 1, 1, 0, 0, 0, 2);
            AddCornerTriangle(t, cx, cz, 1, 1, 2, 0, 0, 0);
        }
        else if (sx)
        {
            AddCornerTriangle(t, cx, cz, 1, 2, 1, 1, 0, 2);
            AddCornerTriangle(t, cx, cz, 1, 1, 0, 0, 0, 2);
            AddCornerTriangle(t, cx, cz, 0, 0, 1, 1, 1, 0);
        }
        else if (sz)
        {
            AddCornerTriangle(t, cx, cz, 1, 1, 0, 0, 0, 1);
            AddCornerTriangle(t, cx, cz, 2, 0, 1, 1, 2, 1);
            AddCornerTriangle(t, cx, cz, 1, 1, 2, 0, 0, 0);
        }
    }
    // The inner grid gives up the outermost row of cells on each stitched side, as the strips and
    // corners already cover it. Stitching x = 0 starts it at 1, and stitching x = 16 ends it at
    // 14.
    const int x0 = stitch[0] ? 1 : 0, x1 = stitch[1] ? 14 : 15;
    const int z0 = stitch[3] ? 1 : 0, z1 = stitch[2] ? 14 : 15;
    for (int x = x0; x <= x1; ++x)
        for (int z = z0; z <= z1; ++z)
        {
            t.Add(x, z, x, z + 1, x + 1, z + 1, false);
            t.Add(x, z, x + 1, z + 1, x + 1, z, false);
        }
    return t.indices;
}

// Patterns depend on the mask alone, so all patches of all terrains share these. Each is built on
// first use and stays unchanged after that, which lets callers keep the reference.
const TerrainStrip& GetTerrainStrip(int mask)
{
    static TerrainStrip strips[16];
    static bool built[16] = {};
    mask &= 15;
    if (!built[mask])
    {
        const std::vector<uint32_t> list = BuildTerrainPatchTriangles(mask);
        LabeledArray<uint32_t> strip(kMemTerrain);
        TerrainStrip& out = strips[mask];
        // One strip is preferred, with the plain triangle list as fallback. The indices make sense
        // only together with the stored topology, so both must be passed on.
        if (StripBuilder::BuildSingleStrip(list.data(), list.size(), strip))
        {
            out.topology = kPrimitiveTriangleStrip;
            out.indices.assign(strip.begin(), strip.end());
        }
        else
        {
            out.topology = kPrimitiveTriangles;
            out.indices.assign(list.begin(), list.end());
        }
        built[mask] = true;
    }
    return strips[mask];
}

namespace
{
// One patch with one material for one camera's render.
class QuadTreeNodeRenderer : public IntermediateRenderer
{
public:
    // Holds references, not copies: the terrain renderer and its node array must outlive the
    // queued draw.
    QuadTreeNodeRenderer(TerrainRenderer& terrain, QuadTreeNode& node) : m_Terrain(terrain), m_Node(node) {}
    void Render(int, const VertexChannelBindings& channels) override
    {
        m_Terrain.DrawPatch(m_Node, &channels);
    }
    int GetSubsetIndexForScene(int) const override { return 0; }

private:
    TerrainRenderer& m_Terrain;
    QuadTreeNode& m_Node;
};
} // namespace

TerrainRenderer::TerrainRenderer(InstanceID terrainData, const Vector3f& position, int lightmapIndex)
    : m_Position(position), m_TerrainData(terrainData), m_LightmapIndex(lightmapIndex)
{
    // The nodes and materials are set up here, but no vertex buffer is made until a patch is
    // prepared for drawing.
    m_SplatMaterials = std::make_unique<SplatMaterials>(terrainData);
    Build();
}

TerrainRenderer::~TerrainRenderer()
{
    m_SplatMaterials.reset();
    // Moves the patches' buffers into the free list first, so that the one loop below deletes used
    // and spare buffers alike. Without a device the pointers are only forgotten.
    for (QuadTreeNode& node : m_Nodes)
        ReleaseBuffer(node);
    if (IsGfxDevice())
        for (VBO* vbo : m_FreeBuffers)
            GetGfxDevice().DeleteVBO(vbo);
    m_FreeBuffers.clear();
}

TerrainData* TerrainRenderer::GetTerrainData() const
{
    return PPtr<TerrainData>::FromInstanceID(m_TerrainData).Dereference();
}

// Fills the node array level by level, finest first, so the root is the last element. With
// m_Levels = 2 there are 16 + 4 + 1 = 21 nodes. Missing or empty data leaves no nodes, a case the
// other methods test for.
void TerrainRenderer::Build()
{
    // Drops the nodes' buffer pointers too, so Rebuild must release the buffers beforehand.
    m_Nodes.clear();
    TerrainData* data = GetTerrainData();
    if (data == nullptr || data->GetHeightmap().IsEmpty())
    {
        m_Levels = 0;
        return;
    }
    const Heightmap& heightmap = data->GetHeightmap();
    m_Scale = heightmap.GetScale();
    m_Levels = heightmap.GetLevels();
    m_Nodes.resize(size_t(heightmap.GetPatchCountAllLevels()));
    for (int level = 0; level <= m_Levels; ++level)
    {
        const int side = 1 << (m_Levels - level);
        for (int z = 0; z < side; ++z)
            for (int x = 0; x < side; ++x)
            {
                QuadTreeNode& node = m_Nodes[size_t(Index(x, z, level))];
                node.x = x;
                node.z = z;
                node.level = level;
                node.error = heightmap.GetPatchError(x, z, level);
                node.worldBounds = heightmap.GetPatchBounds(x, z, level);
                // Heightmap bounds are local to the terrain; the distance tests need them in world
                // space.
                node.worldBounds.m_Center += m_Position;
            }
    }
}

int TerrainRenderer::Index(int x, int z, int level) const
{
    // Skips the finer levels, then counts row by row. With m_Levels = 2, node (1, 1) of level 1 is
    // 16 + 1 + 1 * 2 = 19.
    int index = 0;
    for (int l = 0; l < level; ++l)
    {
        const int side = 1 << (m_Levels - l);
        index += side * side;
    }
    return index + x + z * (1 << (m_Levels - level));
}

QuadTreeNode* TerrainRenderer::GetNode(int x, int z, int level)
{
    // Null for anything outside the tree. Open relies on this at the root, whose parent level does
    // not exist.
    if (m_Nodes.empty() || level < 0 || level > m_Levels)
        return nullptr;
    const int side = 1 << (m_Levels - level);
    if (x < 0 || z < 0 || x >= side || z >= side)
        return nullptr;
    return &m_Nodes[size_t(Index(x, z, level))];
}

void TerrainRenderer::SetNeighbors(TerrainRenderer* left, TerrainRenderer* top, TerrainRenderer* right,
                                   TerrainRenderer* bottom)
{
    // Not owned, and replaced on each camera pass; any of them may be null.
    m_Neighbors[kTop] = top;
    m_Neighbors[kRight] = right;
    m_Neighbors[kBottom] = bottom;
    m_Neighbors[kLeft] = left;
}

const Heightmap* TerrainRenderer::GetNeighborHeightmap(int side) const
{
    const TerrainRenderer* neighbor = m_Neighbors[side];
    if (neighbor == nullptr)
        return nullptr;
    TerrainData* data = neighbor->GetTerrainData();
    if (data == nullptr || data->GetHeightmap().IsEmpty())
        return nullptr;
    return &data->GetHeightmap();
}

float TerrainRenderer::SquaredDistance(const AABB& bounds) const
{
    // Distance from the camera to the nearest point of the box, 0 inside it. On one axis with
    // centre 10, extent 4 and the camera at 3, the excess is 10 - 4 - 3 = 3 and adds 9. It stays
    // squared, so limits are compared squared as well.
    float d2 = 0;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float c = (&bounds.m_Center.x)[axis], e = (&bounds.m_Extent.x)[axis];
        const float p = (&m_CameraPosition.x)[axis];
        float excess = 0;
        if (p < c - e)
            excess = c - e - p;
        else if (p > c + e)
            excess = p - (c + e);
        d2 += excess * excess;
    }
    return d2;
}

void TerrainRenderer::SelectLOD(Camera& camera, int maximumLOD, float pixelError, float basemapDistance)
{
    Vector3f position(0, 0, 0);
    if (Velmo::GameObject* go = camera.GetGameObjectPtr())
        if (Transform* transform = go->GetTransform())
            position = transform->GetPosition();
    SelectLOD(position, camera.GetFov(), camera.GetNear(), camera.GetScreenViewportRect().height, maximumLOD,
              pixelError, basemapDistance);
}

void TerrainRenderer::SelectLOD(const Vector3f& cameraPosition, float fieldOfView, float nearClip,
                                float viewportHeight, int maximumLOD, float pixelError, float basemapDistance)
{
    if (m_Nodes.empty())
        return;
    // Levels below this one are not selected. A negative setting counts as 0, and one beyond the
    // tree leaves just the root.
    m_FinestLevel = maximumLOD >= 0 ? std::min(maximumLOD, m_Levels) : 0;
    // Half the field of view in radians: 60 degrees become about 0.5236.
    const float halfFov = fieldOfView * 0.5f / 360.0f * 2.0f * 3.1415927f;
    const float tangent = std::fabs(nearClip * std::tan(halfFov));
    float scale = 0;
    // The near distance cancels out, leaving viewport height / (2 * pixel error * tan(half
    // angle)). With 90 degrees, a height of 1000 and a pixel error of 5 this is 100, so a patch
    // with error 2 is split while the camera is within 200 units.
    if (tangent > 0 && pixelError > 0 && viewportHeight > 0)
        scale = nearClip / tangent / ((2.0f * pixelError) / viewportHeight);
    // A camera whose values give no finite scale splits everything down to
    // the finest allowed level.
    m_ErrorScale = std::isfinite(scale) ? scale : std::numeric_limits<float>::infinity();
    m_CameraPosition = cameraPosition;
    m_BasemapDistanceSq = basemapDistance * basemapDistance;
    MarkFrom(m_Nodes.back());
}

void TerrainRenderer::MarkSubtree(QuadTreeNode& node, int state)
{
    if (node.level == 0)
        return;
    // Children double the coordinates and add one bit each for x and z: node (1, 0) has children
    // (2, 0), (3, 0), (2, 1) and (3, 1) one level down.
    const int x = node.x * 2, z = node.z * 2, level = node.level - 1;
    for (int c = 0; c < 4; ++c)
    {
        QuadTreeNode& child = m_Nodes[size_t(Index(x + (c & 1), z + (c >> 1), level))];
        child.state = state;
        MarkSubtree(child, state);
    }
}

void TerrainRenderer::SetDrawn(QuadTreeNode& node)
{
    node.state = QuadTreeNode::kDrawn;
    // The flag decides in Render between the splat materials and the basemap.
    if (SquaredDistance(node.worldBounds) < m_BasemapDistanceSq)
        node.flags |= QuadTreeNode::kNear;
    else
        node.flags &= ~QuadTreeNode::kNear;
    // Keeps the rule that nothing below a drawn node is drawn. The neighbour tests depend on it,
    // reading kNotDrawn as covered by something coarser.
    MarkSubtree(node, QuadTreeNode::kNotDrawn);
}

void TerrainRenderer::MarkFrom(QuadTreeNode& node)
{
    const float d2 = SquaredDistance(node.worldBounds);
    const float limit = m_ErrorScale * node.error;
    // If the limit is infinite, or NaN from infinity times 0, the comparison is false and the node
    // splits. Level 0 always satisfies the second test, which ends the recursion.
    if (d2 > limit * limit || node.level <= m_FinestLevel)
    {
        SetDrawn(node);
        return;
    }
    node.state = QuadTreeNode::kSplit;
    const int x = node.x * 2, z = node.z * 2, level = node.level - 1;
    for (int c = 0; c < 4; ++c)
        MarkFrom(m_Nodes[size_t(Index(x + (c & 1), z + (c >> 1), level))]);
}

// Finds the node of the same level across one side, stepping into the adjoining terrain at the
// border. With four nodes per row, going right from (3, 1) leads to (0, 1) of the right neighbour.
// The owner is reliable only when a node is returned, so callers test the node first.
QuadTreeNode* TerrainRenderer::FindNeighbor(const QuadTreeNode& node, int side, TerrainRenderer*& owner)
{
    const int count = 1 << (m_Levels - node.level);
    int x = node.x, z = node.z;
    owner = this;
    int slot = -1;
    switch (side)
    {
    case 0:
        if (--x < 0)
        {
            slot = kLeft;
            x = count - 1;
        }
        break;
    case 1:
        if (++x >= count)
        {
            slot = kRight;
            x = 0;
        }
        break;
    case 2:
        if (++z >= count)
        {
            slot = kTop;
            z = 0;
        }
        break;
    default:
        if (--z < 0)
        {
            slot = kBottom;
            z = count - 1;
        }
        break;
    }
    if (slot >= 0)
    {
        owner = m_Neighbors[slot];
        // The neighbour is indexed with this terrain's level count, so one
        // with another count (or no patches) is no neighbour at all.
        if (owner == nullptr || owner->m_Nodes.empty() || owner->m_Levels != m_Levels)
            return nullptr;
    }
    return owner->GetNode(x, z, node.level);
}

void TerrainRenderer::EnforceNeighborConstraint()
{
    if (!m_Nodes.empty())
        Constrain(m_Nodes.back());
}

// Keeps drawn neighbours within one level on the coarser side, because the stitched edges can
// bridge only a factor of two.
void TerrainRenderer::Constrain(QuadTreeNode& node)
{
    if (node.state == QuadTreeNode::kNotDrawn)
        return;
    if (node.state == QuadTreeNode::kSplit)
    {
        const int x = node.x * 2, z = node.z * 2, level = node.level - 1;
        for (int c = 0; c < 4; ++c)
            Constrain(m_Nodes[size_t(Index(x + (c & 1), z + (c >> 1), level))]);
        return;
    }
    for (int side = 0; side < 4; ++side)
    {
        TerrainRenderer* owner = nullptr;
        QuadTreeNode* q = FindNeighbor(node, side, owner);
        // A split or drawn neighbour is as fine as this patch or finer, and a root has no parent
        // to open; neither needs work here.
        if (q == nullptr || q->state != QuadTreeNode::kNotDrawn || q->level >= owner->m_Levels)
            continue;
        QuadTreeNode* r = owner->GetNode(q->x / 2, q->z / 2, q->level + 1);
        // The neighbour's parent being undrawn too means that the cover there is at least two
        // levels coarser. For a level 0 patch beside a drawn level 2 patch, the level 1 node in
        // between is opened; had that node been drawn already, nothing would change.
        if (r != nullptr && r->state == QuadTreeNode::kNotDrawn)
            owner->Open(*r);
    }
}

// Makes a covered node drawn by splitting its parent, after opening the parent itself if that is
// covered too. A gap of several levels is thus closed from the coarse end down.
void TerrainRenderer::Open(QuadTreeNode& node)
{
    QuadTreeNode* parent = GetNode(node.x / 2, node.z / 2, node.level + 1);
    if (parent == nullptr)
        return;
    if (parent->state == QuadTreeNode::kNotDrawn)
        Open(*parent);
    if (parent->state != QuadTreeNode::kDrawn)
        return;
    const int x = parent->x * 2, z = parent->z * 2, level = parent->level - 1;
    QuadTreeNode* children[4];
    for (int c = 0; c < 4; ++c)
    {
        children[c] = &m_Nodes[size_t(Index(x + (c & 1), z + (c >> 1), level))];
        SetDrawn(*children[c]);
    }
    // The new patches are finer than the one they replace, so their own neighbours may now be too
    // coarse and the splitting can spread, even into other terrains.
    for (QuadTreeNode* child : children)
        Constrain(*child);
    parent->state = QuadTreeNode::kSplit;
}

int TerrainRenderer::GetEdgeMask(const QuadTreeNode& node)
{
    int mask = 0;
    for (int side = 0; side < 4; ++side)
    {
        TerrainRenderer* owner = nullptr;
        const QuadTreeNode* q = FindNeighbor(node, side, owner);
        // Clear bits mark sides with a coarser neighbour, so the finer patch does the adapting.
        // With a coarser patch on side 0 alone the mask is 14. Terrain borders without a usable
        // neighbour keep the full edge.
        if (q == nullptr || q->state != QuadTreeNode::kNotDrawn)
            mask |= 1 << side;
    }
    return mask;
}

void TerrainRenderer::ReleaseBuffer(QuadTreeNode& node)
{
    if (node.vbo != nullptr)
        m_FreeBuffers.push_back(node.vbo);
    node.vbo = nullptr;
    // The buffer is kept for reuse, not deleted. PrepareBuffer sets both flags again whenever it
    // assigns one.
    node.flags &= ~(QuadTreeNode::kVerticesDirty | QuadTreeNode::kIndicesDirty);
}

void TerrainRenderer::ReleaseDrawnDescendants(QuadTreeNode& node)
{
    if (node.level == 0)
        return;
    const int x = node.x * 2, z = node.z * 2, level = node.level - 1;
    for (int c = 0; c < 4; ++c)
    {
        QuadTreeNode& child = m_Nodes[size_t(Index(x + (c & 1), z + (c >> 1), level))];
        // Follows the previous states, since the current ones already say kNotDrawn and no longer
        // show which children own buffers.
        if (child.previousState == QuadTreeNode::kDrawn)
            ReleaseBuffer(child);
        else if (child.previousState == QuadTreeNode::kSplit)
            ReleaseDrawnDescendants(child);
        // Reset by hand because WalkNode does not visit these nodes; otherwise a patch that
        // reappears would look unchanged and miss its refresh.
        child.previousState = QuadTreeNode::kNotDrawn;
    }
}

// Compares each node with the previous render to find the least work. A newly drawn patch needs
// vertices and indices, a changed edge mask needs new indices only, and an unchanged patch keeps
// its buffer. Nodes that stopped being drawn give their buffers back.
void TerrainRenderer::WalkNode(QuadTreeNode& node, const std::function<void(QuadTreeNode&)>& emit)
{
    const float infinity = std::numeric_limits<float>::infinity();
    if (node.state == QuadTreeNode::kDrawn)
    {
        const int mask = GetEdgeMask(node);
        if (node.previousState != QuadTreeNode::kDrawn)
        {
            ReleaseBuffer(node);
            if (TerrainData* data = GetTerrainData())
                node.localBounds = data->GetHeightmap().GetPatchBounds(node.x, node.z, node.level);
            node.flags |= QuadTreeNode::kVerticesDirty | QuadTreeNode::kIndicesDirty;
            node.edgeMask = mask;
        }
        else if (node.error == infinity)
        {
            // While the error is infinite the heights are read again on each render, until
            // RefreshErrors or a rebuild brings a finite one.
            node.flags |= QuadTreeNode::kVerticesDirty;
            if (mask != node.edgeMask)
            {
                node.flags |= QuadTreeNode::kIndicesDirty;
                node.edgeMask = mask;
            }
        }
        else if (mask != node.edgeMask)
        {
            node.flags |= QuadTreeNode::kIndicesDirty;
            node.edgeMask = mask;
        }
        emit(node);
        if (node.previousState == QuadTreeNode::kSplit)
            ReleaseDrawnDescendants(node);
    }
    else if (node.state == QuadTreeNode::kSplit)
    {
        if (node.previousState == QuadTreeNode::kDrawn)
            ReleaseBuffer(node);
        const int x = node.x * 2, z = node.z * 2, level = node.level - 1;
        for (int c = 0; c < 4; ++c)
            WalkNode(m_Nodes[size_t(Index(x + (c & 1), z + (c >> 1), level))], emit);
    }
    else
    {
        if (node.previousState == QuadTreeNode::kDrawn)
            ReleaseBuffer(node);
        else if (node.previousState == QuadTreeNode::kSplit)
            ReleaseDrawnDescendants(node);
    }
    // Stored last, as the branches above still need the old value.
    node.previousState = node.state;
}

void TerrainRenderer::WalkForRender(const std::function<void(QuadTreeNode&)>& emit)
{
    if (!m_Nodes.empty())
        WalkNode(m_Nodes.back(), emit);
}

void TerrainRenderer::Render(Camera& camera, int layer, bool castShadows, Material* templateMaterial)
{
    m_CastShadows = castShadows;
    int passCount = 0;
    Material** splat = m_SplatMaterials->GetMaterials(templateMaterial, passCount);
    Material* basemap = m_SplatMaterials->GetSplatBaseMaterial(templateMaterial);
    Matrix4x4f matrix;
    // Translation only: the vertices are written relative to the terrain's origin.
    matrix.SetTranslate(m_Position);
    IntermediateRendererList& list = GetCameraIntermediateRenderers(camera);
    auto add = [&](QuadTreeNode& node, Material* material)
    {
        QuadTreeNodeRenderer* renderer = new QuadTreeNodeRenderer(*this, node);
        renderer->Initialize(matrix, node.localBounds, material != nullptr ? material->GetInstanceID() : 0,
                             layer, castShadows, true);
        // Indices outside 0 to 255 are passed on as -1; 255 is kept and 256 is not.
        renderer->SetLightmapIndex(m_LightmapIndex < 0 || m_LightmapIndex > 255 ? -1 : m_LightmapIndex);
        list.Add(renderer, renderer->GetLayerForScene());
    };
    WalkForRender(
        [&](QuadTreeNode& node)
        {
            // Buffers are made and filled here, before the render loop applies
            // any pass: making one on the device between a pass and its draw
            // would disturb the state the pass set.
            PrepareBuffer(node);
            // A near patch is queued once per splat pass that has a material, a far one just once
            // with the basemap.
            if (node.flags & QuadTreeNode::kNear)
            {
                for (int pass = 0; pass < passCount; ++pass)
                    if (splat[pass] != nullptr)
                        add(node, splat[pass]);
            }
            else
                add(node, basemap);
        });
}

// Writes the 17 by 17 grid for a patch that already has a buffer, taking each step-th height
// sample. For node x = 1 at level 2, i = 3 reads sample (16 + 3) * 4 = 76. The last column of one
// patch and the first of the next read the same sample, so patches of equal level meet without
// gaps.
void TerrainRenderer::FillVertices(QuadTreeNode& node)
{
    TerrainData* data = GetTerrainData();
    if (data == nullptr)
        return;
    const Heightmap& heightmap = data->GetHeightmap();
    const int step = 1 << node.level;
    // At least 1, so that a one-sample heightmap does not divide by zero.
    const float w1 = float(std::max(heightmap.GetWidth() - 1, 1));
    const float h1 = float(std::max(heightmap.GetHeight() - 1, 1));
    float vertices[kVerticesPerPatch * 8];
    float* out = vertices;
    for (int i = 0; i < 17; ++i)
        for (int j = 0; j < 17; ++j)
        {
            const int sx = 16 * node.x + i, sz = 16 * node.z + j;
            const int px = sx * step, pz = sz * step;
            out[0] = float(step) * m_Scale.x * float(sx);
            out[1] = heightmap.GetHeight(px, pz);
            out[2] = float(step) * m_Scale.z * float(sz);
            const Vector3f n = heightmap.CalculateNormalSobelRespectingNeighbors(px, pz, this);
            out[3] = n.x;
            out[4] = n.y;
            out[5] = n.z;
            // Equals the sample index over the last index: with width 257, the sample 76 gets 64 /
            // 256 + 12 / 256 = 76 / 256.
            out[6] = float(node.x * step * 16) / w1 + float(step) * (1.0f / w1) * float(i);
            out[7] = float(node.z * step * 16) / h1 + float(step) * (1.0f / h1) * float(j);
            out += 8;
        }
    VertexBufferData vb = {};
    auto channel = [&](int c, int offset, int dimension)
    {
        vb.channels[c].stream = 0;
        vb.channels[c].offset = uint8_t(offset);
        vb.channels[c].format = 0;
        vb.channels[c].dimension = uint8_t(dimension);
    };
    channel(kVertexChannelVertex, 0, 3);
    channel(kVertexChannelNormal, 12, 3);
    channel(kVertexChannelTexCoord0, 24, 2);
    // Both texture coordinate channels read the same pair at byte 24. The offsets must follow the
    // order in which the floats are written above.
    channel(kVertexChannelTexCoord1, 24, 2);
    vb.streams[0].channelMask = (1u << kVertexChannelVertex) | (1u << kVertexChannelNormal) |
                                (1u << kVertexChannelTexCoord0) | (1u << kVertexChannelTexCoord1);
    vb.streams[0].offset = 0;
    vb.streams[0].stride = kVertexStride;
    vb.buffer = reinterpret_cast<const uint8_t*>(vertices);
    vb.bufferSize = int(sizeof vertices);
    vb.vertexCount = kVerticesPerPatch;
    // vb points into a local array, so its contents have to be consumed before this method
    // returns.
    node.vbo->UpdateVertexData(vb);
    node.vertexCount = kVerticesPerPatch;
    // Taken along with the vertices, so the box that Render hands to the queue fits the heights
    // just written.
    node.localBounds = heightmap.GetPatchBounds(node.x, node.z, node.level);
}

// Brings a patch's buffer up to date and tells whether it can be drawn. Render calls it first; the
// later call from DrawPatch then usually finds no dirty flag and does nothing.
bool TerrainRenderer::PrepareBuffer(QuadTreeNode& node)
{
    if (!IsGfxDevice())
        return false;
    if (node.vbo == nullptr)
    {
        if (!m_FreeBuffers.empty())
        {
            node.vbo = m_FreeBuffers.back();
            m_FreeBuffers.pop_back();
        }
        else
            node.vbo = GetGfxDevice().CreateVBO();
        if (node.vbo == nullptr)
            return false;
        // A recycled buffer still holds another patch's contents, so both parts must be written.
        node.flags |= QuadTreeNode::kVerticesDirty | QuadTreeNode::kIndicesDirty;
    }
    if (node.flags & QuadTreeNode::kVerticesDirty)
    {
        FillVertices(node);
        node.flags &= ~QuadTreeNode::kVerticesDirty;
    }
    if (node.flags & QuadTreeNode::kIndicesDirty)
    {
        const TerrainStrip& strip = GetTerrainStrip(node.edgeMask);
        IndexBufferData indices{strip.indices.data(), int(strip.indices.size())};
        node.vbo->UpdateIndexData(indices);
        node.indexCount = uint32_t(strip.indices.size());
        // Strips and lists can both occur, so the draw has to use the topology stored with these
        // indices.
        node.topology = strip.topology;
        node.flags &= ~QuadTreeNode::kIndicesDirty;
    }
    return true;
}

void TerrainRenderer::DrawPatch(QuadTreeNode& node, const void* channelBindings)
{
    if (!PrepareBuffer(node))
        return;
    // The bindings travel as a plain pointer and are cast back here; callers must pass a
    // VertexChannelBindings.
    node.vbo->DrawVBO(*static_cast<const VertexChannelBindings*>(channelBindings), 0, node.indexCount,
                      node.topology, 0, int(node.vertexCount));
}

void TerrainRenderer::RefreshErrors()
{
    TerrainData* data = GetTerrainData();
    if (data == nullptr)
        return;
    // Only the errors change. Which patches are drawn follows at the next SelectLOD.
    for (QuadTreeNode& node : m_Nodes)
        node.error = data->GetHeightmap().GetPatchError(node.x, node.z, node.level);
}

void TerrainRenderer::RefreshBounds()
{
    TerrainData* data = GetTerrainData();
    if (data == nullptr)
        return;
    for (QuadTreeNode& node : m_Nodes)
    {
        node.worldBounds = data->GetHeightmap().GetPatchBounds(node.x, node.z, node.level);
        // The same shift to world space as in Build.
        node.worldBounds.m_Center += m_Position;
    }
}

void TerrainRenderer::Rebuild()
{
    // Must precede Build, which discards the nodes. The buffers wait in the free list and serve
    // the new patches.
    for (QuadTreeNode& node : m_Nodes)
        ReleaseBuffer(node);
    m_SplatMaterials = std::make_unique<SplatMaterials>(m_TerrainData);
    Build();
}

void TerrainRenderer::UnloadFromDevice()
{
    for (QuadTreeNode& node : m_Nodes)
    {
        // The tree and its states survive, so WalkNode sees no change afterwards; the missing
        // buffer is what makes PrepareBuffer create and fill a new one.
        ReleaseBuffer(node);
        node.flags |= QuadTreeNode::kVerticesDirty | QuadTreeNode::kIndicesDirty;
    }
    if (IsGfxDevice())
        for (VBO* vbo : m_FreeBuffers)
            GetGfxDevice().DeleteVBO(vbo);
    m_FreeBuffers.clear();
}
