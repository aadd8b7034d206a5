#include "Runtime/Navigation/NavMeshCarving.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Math/Intersection.h"
#include "Runtime/Navigation/NavMeshStore.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace nav
{
namespace
{
constexpr float kCarveMinAxisSqr = 9.999999e-9f;
constexpr float kCarveBevelCos = 0.9848077f; // cos 10 degrees
constexpr float kCarveBorderTolerance = 0.01f;

bool CarveBoxesOverlap(const Vector3f& amin, const Vector3f& amax, const Vector3f& bmin, const Vector3f& bmax)
{
    return amin.x < bmax.x && amax.x > bmin.x && amin.y < bmax.y && amax.y > bmin.y && amin.z < bmax.z &&
           amax.z > bmin.z;
}

void CarveAddPlane(Hull& hull, const Vector3f& n, float d)
{
    HullPlane p;
    p.n[0] = n.x;
    p.n[1] = n.y;
    p.n[2] = n.z;
    p.d = d;
    hull.push_back(p);
}

uint16_t CarveBorderMark(const float* a, const float* b, const TileHeader& h)
{
    const float t = kCarveBorderTolerance;
    if (b[2] < a[2] && std::fabs(a[0] - h.bmax[0]) < t && std::fabs(b[0] - h.bmax[0]) < t)
        return 0x8000;
    if (b[0] > a[0] && std::fabs(a[2] - h.bmax[2]) < t && std::fabs(b[2] - h.bmax[2]) < t)
        return 0x8002;
    if (b[2] > a[2] && std::fabs(a[0] - h.bmin[0]) < t && std::fabs(b[0] - h.bmin[0]) < t)
        return 0x8004;
    if (b[0] < a[0] && std::fabs(a[2] - h.bmin[2]) < t && std::fabs(b[2] - h.bmin[2]) < t)
        return 0x8006;
    return 0;
}

template <class T> T* CarveSection(std::vector<uint8_t>& data, size_t offset)
{
    return reinterpret_cast<T*>(data.data() + offset);
}

// The baked connection state an OffMeshLink component set at run time
// (user identifier, cost override, activation) survives a rebuild of its
// tile from the baked data.
struct CarveConnectionState
{
    uint32_t userId;
    float costOverride;
    uint32_t flags;
};

std::vector<CarveConnectionState> CarveSaveConnections(const MeshTile& tile)
{
    std::vector<CarveConnectionState> out;
    const int baked = tile.bakedOffMeshCount < 0 ? tile.header->offMeshConCount : tile.bakedOffMeshCount;
    for (int i = 0; i < baked && i < tile.header->offMeshConCount; ++i)
    {
        const OffMeshConnection& c = tile.offMeshCons[i];
        out.push_back({c.userId, c.costOverride, tile.polys[c.poly].flags});
    }
    return out;
}

// Through the store, so the library's copy of the tile learns them too.
void CarveApplyConnections(NavMeshStore& mesh, const MeshTile& tile,
                           const std::vector<CarveConnectionState>& saved)
{
    const PolyRef base = mesh.GetPolyRefBase(&tile);
    for (size_t i = 0; i < saved.size() && int(i) < tile.header->offMeshConCount; ++i)
    {
        const PolyRef ref = base | PolyRef(tile.offMeshCons[i].poly);
        mesh.SetConnectionUserId(ref, saved[i].userId);
        mesh.SetConnectionCostOverride(ref, saved[i].costOverride);
        mesh.SetPolyFlags(ref, saved[i].flags);
    }
}
} // namespace

void ComputeCarveBounds(CarveShape& shape)
{
    AABB world;
    TransformAABBCorners(AABB(Vector3f(0, 0, 0), shape.halfExtents), shape.matrix, world);
    shape.boundsMin = world.GetMin();
    shape.boundsMax = world.GetMax();
}

bool BuildCarveHull(const CarveShape& shape, const float* center, float r, float h, Hull& hull)
{
    hull.clear();
    const Vector3f c(center[0], center[1], center[2]);
    const Vector3f p = shape.matrix.GetPosition() - c;
    const Vector3f axes[3] = {shape.matrix.GetAxisX(), shape.matrix.GetAxisY(), shape.matrix.GetAxisZ()};
    const float extents[3] = {shape.halfExtents.x, shape.halfExtents.y, shape.halfExtents.z};
    Vector3f normals[3];
    for (int k = 0; k < 3; ++k)
    {
        const float len2 = SqrMagnitude(axes[k]);
        if (len2 < kCarveMinAxisSqr)
        {
            hull.clear();
            return false;
        }
        const Vector3f n = axes[k] / std::sqrt(len2);
        normals[k] = n;
        const Vector3f lo =
            p - axes[k] * extents[k] + Vector3f(n.x > 0 ? -r : r, n.y > 0 ? -h : 0.0f, n.z > 0 ? -r : r);
        CarveAddPlane(hull, Vector3f(-n.x, -n.y, -n.z), Dot(n, lo));
        const Vector3f hi =
            p + axes[k] * extents[k] + Vector3f(n.x < 0 ? -r : r, n.y < 0 ? -h : 0.0f, n.z < 0 ? -r : r);
        CarveAddPlane(hull, n, -Dot(n, hi));
    }
    // Bevels close the grown box where its faces meet at an angle to a
    // world axis that none of its own axes follows.
    for (int w = 0; w < 3; ++w)
    {
        bool matched = false;
        for (const Vector3f& n : normals)
            matched |= std::fabs((&n.x)[w]) > kCarveBevelCos;
        if (matched)
            continue;
        const float grow = w == 1 ? h : r;
        Vector3f lo(0, 0, 0), hi(0, 0, 0);
        (&lo.x)[w] = -1;
        (&hi.x)[w] = 1;
        const float mn = (&shape.boundsMin.x)[w] - (&c.x)[w];
        const float mx = (&shape.boundsMax.x)[w] - (&c.x)[w];
        CarveAddPlane(hull, lo, mn - grow);
        CarveAddPlane(hull, hi, -(mx + (w == 1 ? 0.0f : r)));
    }
    return true;
}

std::vector<uint8_t> BuildCarvedTileData(const MeshTile& source, const DynamicMesh& cut, const float* center)
{
    const TileHeader& sh = *source.header;
    const int P = cut.GetPolygonCount();
    const int V = cut.GetVertexCount();
    const int C = sh.offMeshConCount;
    if (P > NavMeshCarving::kMaxCarvedPolygons)
    {
        ErrorString(FormatString("NavMesh carving failed. Too many polygons created (%i where maximum is %i)",
                                 P, NavMeshCarving::kMaxCarvedPolygons)
                        .c_str());
        return {};
    }
    if (V + 2 * C > DynamicMesh::kMaxVertices)
    {
        ErrorString(FormatString("NavMesh carving failed. Too many vertices created (%i where maximum is %i)",
                                 V + 2 * C, DynamicMesh::kMaxVertices)
                        .c_str());
        return {};
    }
    const bool heightMesh = (sh.flags & kTileHasHeightMesh) != 0;
    int64_t F = 0, E = 0, L = 0;
    for (int i = 0; i < P; ++i)
    {
        const DynamicPoly& dp = cut.GetPolygon(i);
        const PolyDetail& sd = source.detailMeshes[cut.GetPolygonSource(i)];
        L += dp.vertCount;
        if (!heightMesh && dp.origin == 1)
            E += dp.vertCount - 2;
        else
        {
            F += sd.vertCount;
            E += sd.triCount;
        }
    }
    TileHeader h = sh;
    h.polyCount = P + C;
    h.vertCount = V + 2 * C;
    h.maxLinkCount = int32_t(L + 4 * C);
    h.detailMeshCount = P;
    h.detailVertCount = int32_t(F);
    h.detailTriCount = int32_t(E);
    h.bvNodeCount = 0;
    h.offMeshConCount = C;
    h.offMeshBase = P;
    TileLayout layout;
    if (!ComputeTileLayout(h, layout))
        return {};
    std::vector<uint8_t> data(layout.total, 0);
    std::memcpy(data.data(), &h, sizeof h);

    float* verts = CarveSection<float>(data, layout.verts);
    for (int i = 0; i < V; ++i)
        for (int k = 0; k < 3; ++k)
            verts[i * 3 + k] = cut.GetVertex(i)[k] + center[k];

    Poly* polys = CarveSection<Poly>(data, layout.polys);
    for (int i = 0; i < P; ++i)
    {
        const DynamicPoly& dp = cut.GetPolygon(i);
        const Poly& sp = source.polys[cut.GetPolygonSource(i)];
        Poly& p = polys[i];
        p.vertCount = dp.vertCount;
        const uint8_t area = sp.Area();
        p.flags = 1u << area;
        p.areaAndType = area;
        for (int k = 0; k < dp.vertCount; ++k)
        {
            p.verts[k] = dp.verts[k];
            p.neis[k] = dp.neis[k];
        }
        for (int k = 0; k < dp.vertCount; ++k)
            if (p.neis[k] == 0)
                p.neis[k] =
                    CarveBorderMark(&verts[p.verts[k] * 3], &verts[p.verts[(k + 1) % p.vertCount] * 3], sh);
    }

    PolyDetail* details = CarveSection<PolyDetail>(data, layout.detailMeshes);
    float* detailVerts = CarveSection<float>(data, layout.detailVerts);
    DetailTri* detailTris = CarveSection<DetailTri>(data, layout.detailTris);
    uint32_t vertBase = 0, triBase = 0;
    for (int i = 0; i < P; ++i)
    {
        const DynamicPoly& dp = cut.GetPolygon(i);
        const int src = cut.GetPolygonSource(i);
        const PolyDetail& sd = source.detailMeshes[src];
        PolyDetail& d = details[i];
        const int n = dp.vertCount;
        if (!heightMesh && dp.origin == 1)
        {
            d.vertBase = 0;
            d.vertCount = 0;
            d.triBase = triBase;
            d.triCount = uint8_t(n - 2);
            for (int k = 0; k <= n - 3; ++k)
            {
                DetailTri& t = detailTris[triBase + uint32_t(k)];
                t.v[0] = 0;
                t.v[1] = uint16_t(k + 1);
                t.v[2] = uint16_t(k + 2);
                t.edgeFlags = uint16_t(4 | (k == 0 ? 1 : 0) | (k == n - 3 ? 16 : 0));
            }
            triBase += uint32_t(n - 2);
            continue;
        }
        d.vertBase = vertBase;
        d.vertCount = sd.vertCount;
        d.triBase = triBase;
        d.triCount = sd.triCount;
        std::memcpy(detailVerts + size_t(vertBase) * 3, source.detailVerts + size_t(sd.vertBase) * 3,
                    size_t(sd.vertCount) * 12);
        const int raise = heightMesh ? n - source.polys[src].vertCount : 0;
        for (int k = 0; k < sd.triCount; ++k)
        {
            DetailTri t = source.detailTris[sd.triBase + uint32_t(k)];
            if (heightMesh)
            {
                for (uint16_t& v : t.v)
                    v = uint16_t(int(v) + raise);
                t.edgeFlags = 0;
            }
            detailTris[triBase + uint32_t(k)] = t;
        }
        vertBase += sd.vertCount;
        triBase += sd.triCount;
    }

    // Off-mesh connections follow, with their end vertices after the mesh's.
    OffMeshConnection* cons = CarveSection<OffMeshConnection>(data, layout.offMeshCons);
    for (int i = 0; i < C; ++i)
    {
        const OffMeshConnection& sc = source.offMeshCons[i];
        Poly p = source.polys[sc.poly];
        p.firstLink = 0;
        p.verts[0] = uint16_t(V + 2 * i);
        p.verts[1] = uint16_t(V + 2 * i + 1);
        polys[P + i] = p;
        cons[i] = sc;
        cons[i].poly = uint16_t(P + i);
        // The connection's end vertices (the tile's last ones when baked).
        const Poly& sp = source.polys[sc.poly];
        std::memcpy(verts + size_t(V + 2 * i) * 3, source.verts + size_t(sp.verts[0]) * 3, 12);
        std::memcpy(verts + size_t(V + 2 * i + 1) * 3, source.verts + size_t(sp.verts[1]) * 3, 12);
    }
    return data;
}

bool CarveTile(NavMeshStore& mesh, int tileIndex, const std::vector<CarveShape>& shapes)
{
    const MeshTile* tile = mesh.GetTile(tileIndex);
    if (shapes.empty() || !tile || !tile->used || !tile->header)
        return false;
    const TileHeader& th = *tile->header;
    // A tile of no width has nothing to cut.
    if (!(th.bmax[0] - th.bmin[0] > 0))
        return false;
    const float center[3] = {(th.bmin[0] + th.bmax[0]) * 0.5f, (th.bmin[1] + th.bmax[1]) * 0.5f,
                             (th.bmin[2] + th.bmax[2]) * 0.5f};
    std::vector<Hull> hulls;
    hulls.reserve(shapes.size());
    for (const CarveShape& s : shapes)
    {
        Hull hull;
        if (BuildCarveHull(s, center, th.walkableRadius, th.walkableHeight, hull))
            hulls.push_back(std::move(hull));
    }
    if (hulls.empty())
        return false;

    DynamicMesh dm((th.bmax[0] - th.bmin[0]) * (1.0f / 16384.0f));
    dm.Reserve(th.vertCount, th.polyCount);
    for (int i = 0; i < th.vertCount; ++i)
    {
        const float v[3] = {tile->verts[i * 3] - center[0], tile->verts[i * 3 + 1] - center[1],
                            tile->verts[i * 3 + 2] - center[2]};
        dm.AddVertex(v);
    }
    for (int i = 0; i < th.polyCount; ++i)
    {
        const Poly& p = tile->polys[i];
        if (p.Type() == kPolyTypeGround)
            dm.AddPolygon(p.verts, p.vertCount, i);
    }
    const bool cut = dm.CarveHulls(hulls);
    if (dm.Overflowed())
    {
        ErrorString(FormatString("NavMesh carving failed. Too many vertices created (%i where maximum is %i)",
                                 dm.GetRequestedVertexCount(), DynamicMesh::kMaxVertices)
                        .c_str());
        return false;
    }
    if (!cut)
        return false;
    dm.Finalize();
    std::vector<uint8_t> data = BuildCarvedTileData(*tile, dm, center);
    if (data.empty())
        return false;

    const PolyRef ref = mesh.GetTileRef(tile);
    const std::vector<uint8_t> restored = tile->data;
    const std::vector<CarveConnectionState> saved = CarveSaveConnections(*tile);
    mesh.RemoveTile(ref);
    if (Failed(mesh.AddTile(data.data(), data.size(), ref, nullptr)))
    {
        // The carved data did not fit the mesh: keep the restored tile.
        mesh.AddTile(restored.data(), restored.size(), ref, nullptr);
        if (MeshTile* t = mesh.GetTileForEdit(int(mesh.DecodePolyIdTile(ref))); t && t->used)
            CarveApplyConnections(mesh, *t, saved);
        return false;
    }
    return true;
}

void NavMeshCarving::AddObstacle(CarveSource* obstacle, int& index)
{
    index = int(m_Obstacles.size());
    Record r;
    std::memset(r.shape.matrix.m_Data, 0, sizeof r.shape.matrix.m_Data);
    r.obstacle = obstacle;
    m_Obstacles.push_back(r);
}

void NavMeshCarving::RemoveObstacle(int& index)
{
    if (index < 0 || index >= int(m_Obstacles.size()))
    {
        index = -1;
        return;
    }
    m_DirtyBounds.emplace_back(m_Obstacles[size_t(index)].shape.boundsMin,
                               m_Obstacles[size_t(index)].shape.boundsMax);
    m_Obstacles[size_t(index)] = m_Obstacles.back();
    m_Obstacles.pop_back();
    if (index < int(m_Obstacles.size()) && m_Obstacles[size_t(index)].obstacle)
        m_Obstacles[size_t(index)].obstacle->SetCarvingIndex(index);
    index = -1;
}

bool NavMeshCarving::Update(NavMeshStore* mesh, const std::vector<uint8_t>* blob)
{
    if (!mesh || !blob)
        return false;
    std::vector<uint8_t> changed(m_Obstacles.size(), 0);
    bool anyChanged = false;
    for (size_t i = 0; i < m_Obstacles.size(); ++i)
    {
        Record& r = m_Obstacles[i];
        if (!r.obstacle || !r.obstacle->NeedsCarving())
            continue;
        m_DirtyBounds.emplace_back(r.shape.boundsMin, r.shape.boundsMax);
        r.obstacle->GetCarveShape(r.shape.matrix, r.shape.halfExtents);
        ComputeCarveBounds(r.shape);
        r.obstacle->RecordCarvedState();
        changed[i] = 1;
        anyChanged = true;
    }
    if (!anyChanged && m_DirtyBounds.empty())
        return false;

    MeshParams params;
    int32_t tileCount = 0;
    std::vector<BlobTile> baked;
    if (Failed(ParseBlob(blob->data(), blob->size(), params, tileCount, baked)))
    {
        m_DirtyBounds.clear();
        return false;
    }
    bool rebuilt = false;
    std::vector<const Record*> collected;
    std::vector<CarveShape> shapes;
    for (int ti = 0; ti < mesh->GetMaxTiles(); ++ti)
    {
        const MeshTile* tile = mesh->GetTile(ti);
        if (!tile || !tile->used || !tile->header)
            continue;
        const TileHeader& th = *tile->header;
        const float r = th.walkableRadius;
        const Vector3f tmin(th.bmin[0] - r, th.bmin[1], th.bmin[2] - r);
        const Vector3f tmax(th.bmax[0] + r, th.bmax[1] + r, th.bmax[2] + r);
        bool byChange = false, byDirty = false;
        for (size_t i = 0; i < m_Obstacles.size() && !byChange; ++i)
            byChange = changed[i] && CarveBoxesOverlap(m_Obstacles[i].shape.boundsMin,
                                                       m_Obstacles[i].shape.boundsMax, tmin, tmax);
        for (size_t i = 0; i < m_DirtyBounds.size() && !byChange && !byDirty; ++i)
            byDirty = CarveBoxesOverlap(m_DirtyBounds[i].first, m_DirtyBounds[i].second, tmin, tmax);
        if (!byChange && !byDirty)
            continue;
        collected.clear();
        for (const Record& rec : m_Obstacles)
            if (CarveBoxesOverlap(rec.shape.boundsMin, rec.shape.boundsMax, tmin, tmax))
                collected.push_back(&rec);
        // A fixed order makes the cut independent of the order obstacles
        // were added in.
        std::stable_sort(collected.begin(), collected.end(),
                         [](const Record* a, const Record* b)
                         {
                             const Vector3f pa = a->shape.matrix.GetPosition(),
                                            pb = b->shape.matrix.GetPosition();
                             if (pa.x != pb.x)
                                 return pa.x < pb.x;
                             if (pa.z != pb.z)
                                 return pa.z < pb.z;
                             if (pa.y != pb.y)
                                 return pa.y < pb.y;
                             return SqrMagnitude(a->shape.halfExtents) > SqrMagnitude(b->shape.halfExtents);
                         });

        // Restore the tile from its baked record.
        const PolyRef ref = mesh->GetTileRef(tile);
        const BlobTile* record = nullptr;
        for (const BlobTile& bt : baked)
            if (mesh->DecodePolyIdTile(bt.ref) == uint32_t(ti))
                record = &bt;
        if (!record)
            continue;
        const std::vector<CarveConnectionState> saved = CarveSaveConnections(*tile);
        const std::vector<uint8_t> current = tile->data;
        mesh->RemoveTile(ref);
        if (Failed(mesh->AddTile(record->data, record->size, ref, nullptr)))
        {
            mesh->AddTile(current.data(), current.size(), ref, nullptr);
            continue;
        }
        if (MeshTile* restored = mesh->GetTileForEdit(ti))
            CarveApplyConnections(*mesh, *restored, saved);
        rebuilt = true;
        if (collected.empty())
            continue;
        shapes.clear();
        for (const Record* rec : collected)
            shapes.push_back(rec->shape);
        if (CarveTile(*mesh, ti, shapes))
            if (MeshTile* carved = mesh->GetTileForEdit(ti))
                CarveApplyConnections(*mesh, *carved, saved);
    }
    m_DirtyBounds.clear();
    return rebuilt;
}
} // namespace nav
