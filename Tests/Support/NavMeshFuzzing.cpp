/*
 * Drives the navigation code from raw bytes, in two ways. A blob goes straight to a tile store,
 * and queries, a crowd and carving then run on the same mesh, reusing the points and polygons
 * found at the start. An object stream is first read into one of six navigation classes; when that
 * gives a NavMesh with data, the blob routine takes over on it. The object way needs the classes
 * registered beforehand, while the blob way sets up what it needs itself.
 */
#include "Tests/Support/NavMeshFuzzing.h"

#include "Runtime/Navigation/NavMeshCarving.h"
#include "Runtime/Navigation/NavMeshCrowd.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// A carving box the routine moves over the mesh.
struct FuzzCarveBox : nav::CarveSource
{
    nav::CarveShape shape;
    bool dirty = true;
    int index = -1;
    bool NeedsCarving() override { return dirty; }
    void GetCarveShape(Matrix4x4f& matrix, Vector3f& halfExtents) override
    {
        matrix = shape.matrix;
        halfExtents = shape.halfExtents;
    }
    void RecordCarvedState() override { dirty = false; }
    void SetCarvingIndex(int i) override { index = i; }
    // Writes a turn about the Y axis with the position in the fourth column. A turn of 0 gives c =
    // 1 and s = 0, so the upper part is the identity. Setting dirty again lets NeedsCarving report
    // the move, since RecordCarvedState clears it.
    void PlaceAt(const float* p, float turn)
    {
        std::memset(shape.matrix.m_Data, 0, sizeof shape.matrix.m_Data);
        const float c = std::cos(turn), s = std::sin(turn);
        shape.matrix.Get(0, 0) = c;
        shape.matrix.Get(2, 0) = -s;
        shape.matrix.Get(1, 1) = 1;
        shape.matrix.Get(0, 2) = s;
        shape.matrix.Get(2, 2) = c;
        shape.matrix.Get(0, 3) = p[0];
        shape.matrix.Get(1, 3) = p[1];
        shape.matrix.Get(2, 3) = p[2];
        shape.matrix.Get(3, 3) = 1;
        shape.halfExtents = Vector3f(1, 1, 0.5f);
        dirty = true;
    }
};
} // namespace

NavMeshFuzzResult RunNavMeshFuzzInput(const uint8_t* data, size_t size)
{
    NavMeshFuzzResult result;
    nav::NavMeshStore mesh;
    if (nav::Failed(mesh.InitFromBlob(data, size)) || mesh.GetTileCount() == 0)
        return result;
    result.loaded = true;
    result.tiles = mesh.GetTileCount();
    // The bounds start inside out, so the first used tile replaces both ends and later ones can
    // only widen them.
    float bmin[3] = {1e30f, 1e30f, 1e30f}, bmax[3] = {-1e30f, -1e30f, -1e30f};
    for (int i = 0; i < mesh.GetMaxTiles(); ++i)
        if (const nav::MeshTile* t = mesh.GetTile(i); t && t->used)
            for (int k = 0; k < 3; ++k)
            {
                bmin[k] = std::min(bmin[k], t->header->bmin[k]);
                bmax[k] = std::max(bmax[k], t->header->bmax[k]);
            }
    nav::NavMeshQuery query;
    query.Init(&mesh, 256);
    nav::QueryFilter filter;
    const float ext[3] = {2, 4, 2};
    std::vector<nav::PolyRef> refs;
    std::vector<std::array<float, 3>> points;
    for (int i = 0; i < 5; ++i)
    {
        // f takes 0.1, 0.3, 0.5, 0.7 and 0.9. X grows with f while Z shrinks, so the points run
        // along a diagonal of the bounds at mid height: with X and Z both from 0 to 10, the first
        // lies at (1, 9).
        const float f = (float(i) + 0.5f) / 5.0f;
        const float p[3] = {bmin[0] + (bmax[0] - bmin[0]) * f, (bmin[1] + bmax[1]) * 0.5f,
                            bmin[2] + (bmax[2] - bmin[2]) * (1 - f)};
        nav::PolyRef ref = 0;
        float nearest[3];
        query.FindNearestPoly(p, ext, filter, &ref, nearest);
        // A point with no polygon near it adds to neither list, which keeps refs[i] and points[i]
        // a pair.
        if (!ref)
            continue;
        refs.push_back(ref);
        points.push_back({nearest[0], nearest[1], nearest[2]});
    }
    // Written as i + 1 < size so that an empty list, whose size is unsigned, ends the loop at
    // once.
    for (size_t i = 0; i + 1 < refs.size(); ++i)
    {
        nav::PolyRef path[64];
        int n = 0;
        query.FindPath(refs[i], refs[i + 1], points[i].data(), points[i + 1].data(), filter, path, &n, 64);
        float straight[16 * 3];
        int ns = 0;
        if (n > 0)
            query.FindStraightPath(points[i].data(), points[i + 1].data(), path, n, straight, nullptr,
                                   nullptr, &ns, 16);
        nav::PolyRef rayPath[16];
        nav::RaycastHit hit;
        hit.path = rayPath;
        hit.maxPath = 16;
        query.Raycast(refs[i], points[i].data(), points[i + 1].data(), filter, true, &hit);
        float moved[3];
        nav::PolyRef visited[16];
        int nv = 0;
        query.MoveAlongSurface(refs[i], points[i].data(), points[i + 1].data(), filter, moved, visited, &nv,
                               16);
        float h;
        query.GetPolyHeight(refs[i], points[i].data(), &h);
        float segs[18 * 6];
        nav::PolyRef segRefs[18];
        int nsegs = 0;
        query.GetPolyWallSegments(refs[i], filter, segs, segRefs, &nsegs, 18);
    }
    nav::NavMeshCrowd crowd;
    crowd.Init(4, 100);
    const nav::MeshTile* first = mesh.GetTile(0);
    const float radius = first && first->used ? first->header->walkableRadius : 0.5f;
    // The radius comes from the input, so it is held to 0.01 to 10 before use: a radius of 50
    // counts as 10 and passes on 100.
    if (!crowd.InitForNavMesh(&mesh, 10 * std::clamp(radius, 0.01f, 10.0f)))
        return result;
    std::vector<int> slots;
    for (const auto& p : points)
    {
        int slot = -1;
        if (crowd.AddAgent(slot, p.data(), {}))
            slots.push_back(slot);
    }
    result.agents = int(slots.size());
    for (size_t i = 0; i < slots.size(); ++i)
    {
        // Each agent heads for the next point and the wrap sends the last back to the start: with
        // five points all taken, agent 4 goes to point 0. A slot exists only if a point did, so
        // the divisor is not zero here.
        const size_t j = (i + 1) % points.size();
        crowd.RequestMoveTarget(slots[i], refs[j], points[j].data());
    }
    for (int f = 0; f < 12; ++f)
        crowd.Update(1.0f / 30);

    // Carving: cut a box in, move it, take it away; the agents are placed
    // again after each rebuild, as the manager does.
    const std::vector<uint8_t> blob(data, data + size);
    nav::NavMeshCarving carving;
    FuzzCarveBox box;
    carving.AddObstacle(&box, box.index);
    for (size_t i = 0; i < points.size() && i < 3; ++i)
    {
        // Rounds 0 and 1 place the box and round 2 takes it away, so the removal needs at least
        // three points.
        if (i == 2)
            carving.RemoveObstacle(box.index);
        else
            box.PlaceAt(points[i].data(), 0.5f * float(i));
        if (carving.Update(&mesh, &blob))
        {
            ++result.carvingRebuilds;
            for (int slot : slots)
                crowd.RelocateAgent(slot);
        }
        for (int f = 0; f < 4; ++f)
            crowd.Update(1.0f / 30);
    }
    return result;
}

#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavMeshAgent.h"
#include "Runtime/Navigation/NavMeshLayers.h"
#include "Runtime/Navigation/NavMeshObstacle.h"
#include "Runtime/Navigation/NavMeshSettings.h"
#include "Runtime/Navigation/OffMeshLink.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/ObjectStreamHelpers.h"

void StartNavMeshFuzzClasses()
{
    StartEngineClasses(
        []
        {
            PreRegisterEngineClass_NavMeshLayers();
            PreRegisterEngineClass_NavMesh();
            PreRegisterEngineClass_NavMeshAgent();
            PreRegisterEngineClass_NavMeshSettings();
            PreRegisterEngineClass_OffMeshLink();
            PreRegisterEngineClass_NavMeshObstacle();
        },
        true);
}

bool RunNavMeshObjectFuzzInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return false;
    static const int32_t kClasses[] = {NavMesh::kClassID,         NavMeshAgent::kClassID,
                                       NavMeshSettings::kClassID, NavMeshLayers::kClassID,
                                       OffMeshLink::kClassID,     NavMeshObstacle::kClassID};
    // Any byte value picks a class: 8 gives 8 % 6 = 2, NavMeshSettings.
    const int32_t classID = kClasses[data[0] % 6];
    Object* object = Object::Produce(classID, 0, kMemNavigationId, kCreateObjectDefault);
    if (!object)
        return false;
    object->Reset();
    bool failed = false;
    ReadObjectFromBytes(*object, StreamBytes(data + 1, data + size), &failed);
    // A stream the reader reports as damaged skips the checks and the mesh build, but the object
    // is still deleted below.
    if (!failed)
    {
        object->CheckConsistency();
        if (auto* mesh = ObjectCast<NavMesh>(object))
        {
            mesh->Create();
            if (!mesh->GetMeshData().empty())
                RunNavMeshFuzzInput(mesh->GetMeshData().data(), mesh->GetMeshData().size());
        }
        else if (auto* layers = ObjectCast<NavMeshLayers>(object))
        {
            for (unsigned i = 0; i < 32; ++i)
                layers->GetLayerCost(i);
        }
    }
    Object::Delete(object);
    return !failed;
}
