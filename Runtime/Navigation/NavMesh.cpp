/*
 * Builds a usable navigation mesh from a serialized blob of tiles and answers exact-height
 * questions on it. AwakeAfterLoad calls Create, which drops the previous build, reads the blob
 * into a tile store, sets up a query on that store and, if the first used tile or the terrain list
 * calls for it, attaches a height query. The height query weighs a polygon's detail triangles
 * against the listed terrains. It reads the asset's own terrain list through a pointer, so it must
 * not outlive the asset.
 */
#include "Runtime/Navigation/NavMesh.h"

#include "Runtime/Core/ITerrainManager.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Navigation/NavMeshManager.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <recastnavigation/DetourCommon.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
constexpr int kMetaFlagPosition = 0x200000;
constexpr int kQueryNodes = 2048;
} // namespace

template <class TransferFunction> void HeightmapData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(position, "position", kMetaFlagPosition);
    transfer.Transfer(terrainData, "terrainData");
}

nav::Status HeightMeshQuery::GetHeight(const nav::MeshTile* tile, const nav::Poly* poly, const float* pos,
                                       float* height) const
{
    // Both surfaces are measured from the raised probe, not from pos. With an offset of 0.42 and
    // pos at height 10, the probe is at 10.42: detail at 10.1 is 0.32 away and loses to terrain at
    // 10.3, 0.12 away.
    const float probe[3] = {pos[0], pos[1] + m_VerticalOffset, pos[2]};
    float detail = probe[1], terrain = probe[1];
    const bool hasDetail = GetDetailHeight(tile, poly, probe, &detail);
    const bool hasTerrain = GetTerrainHeight(probe, &terrain);
    if (hasDetail && hasTerrain)
        *height = std::fabs(probe[1] - detail) < std::fabs(probe[1] - terrain) ? detail : terrain;
    else if (hasDetail)
        *height = detail;
    else if (hasTerrain)
        *height = terrain;
    else
    {
        *height = pos[1];
        // The caller still gets a usable number here: its own height, without the offset.
        return nav::kFailure;
    }
    return nav::kSuccess;
}

bool HeightMeshQuery::GetDetailHeight(const nav::MeshTile* tile, const nav::Poly* poly, const float* probe,
                                      float* height) const
{
    // The polygon's place in the tile's array is also its detail mesh index, so poly must point
    // into this tile's polys.
    const uint32_t ip = uint32_t(poly - tile->polys);
    if (poly->Type() != nav::kPolyTypeGround || ip >= uint32_t(tile->header->detailMeshCount))
        return false;
    const nav::PolyDetail& pd = tile->detailMeshes[ip];
    float best = std::numeric_limits<float>::infinity();
    bool found = false;
    *height = probe[1];
    for (int j = 0; j < pd.triCount; ++j)
    {
        const nav::DetailTri& t = tile->detailTris[pd.triBase + uint32_t(j)];
        const float* v[3];
        // Corner indices below vertCount name the polygon's own vertices; the rest count on into
        // the tile's detail vertices. With vertCount 5 and vertBase 40, index 7 is detail vertex
        // 42, which starts at float 126.
        for (int k = 0; k < 3; ++k)
            v[k] = t.v[k] < poly->vertCount
                       ? &tile->verts[poly->verts[t.v[k]] * 3]
                       : &tile->detailVerts[(pd.vertBase + (t.v[k] - poly->vertCount)) * 3];
        float h;
        if (dtClosestHeightPointTriangle(probe, v[0], v[1], v[2], h) && std::fabs(probe[1] - h) < best)
        {
            best = std::fabs(probe[1] - h);
            *height = h;
            found = true;
        }
    }
    return found;
}

bool HeightMeshQuery::GetTerrainHeight(const float* probe, float* height) const
{
    *height = probe[1];
    ITerrainManager* terrains = GetITerrainManager();
    if (terrains == nullptr || m_Heightmaps == nullptr)
        return false;
    // Each listed terrain answers for the probe; the answer nearest the
    // probe's height wins.
    const Vector3f world(probe[0], probe[1], probe[2]);
    bool found = false;
    for (const HeightmapData& heightmap : *m_Heightmaps)
    {
        const Vector3f corner(heightmap.position.x, heightmap.position.y, heightmap.position.z);
        float answer = 0;
        if (!terrains->GetInterpolatedHeight(heightmap.terrainData.Dereference(), corner, world, answer))
            continue;
        // The found test is needed because *height starts at the probe's own height, a distance of
        // 0 that no answer could beat.
        if (!found || std::fabs(answer - probe[1]) < std::fabs(*height - probe[1]))
            *height = answer;
        found = true;
    }
    return found;
}

NavMesh::NavMesh(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}

NavMesh::~NavMesh()
{
    Cleanup();
}

template <class TransferFunction> void NavMesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_MeshData, "m_MeshData");
    transfer.Align();
    transfer.Transfer(m_Heightmaps, "m_Heightmaps");
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(NavMesh)
VELMO_CLASS_PREREGISTRATION(NavMesh, NavMesh::PreRegister())

void NavMesh::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    Create();
}

void NavMesh::Cleanup()
{
    // The manager is told while the mesh still exists, since it is handed the pointer.
    if (m_Mesh)
        NavMeshManager::Get().NotifyNavMeshCleanup(m_Mesh.get());
    m_HeightQuery.reset();
    m_Query.reset();
    m_Mesh.reset();
}

void NavMesh::Create()
{
    Cleanup();
    if (m_MeshData.empty())
        return;
    // Mesh and query stay local until both have initialised, so a failure leaves the members empty
    // as Cleanup left them.
    auto mesh = std::make_unique<nav::NavMeshStore>();
    std::string error;
    if (nav::Failed(mesh->InitFromBlob(m_MeshData.data(), m_MeshData.size(), &error)))
    {
        // The author of a damaged asset needs to know what in it is wrong.
        const std::string message =
            "Creating NavMesh failed: " + (error.empty() ? "the mesh was refused" : error) +
            " (m_MeshData of NavMesh '" + GetName() + "')";
        ErrorStringObject(message.c_str(), GetInstanceID());
        return;
    }
    if (mesh->GetTileCount() == 0)
        return;
    auto query = std::make_unique<nav::NavMeshQuery>();
    if (nav::Failed(query->Init(mesh.get(), kQueryNodes)))
    {
        ErrorStringObject("Creating NavMesh failed", GetInstanceID());
        return;
    }
    m_Mesh = std::move(mesh);
    m_Query = std::move(query);
    // Tile slots can be unused, so the first used one is looked up; its header alone decides on
    // the height mesh and supplies the climb height.
    const nav::MeshTile* first = nullptr;
    for (int i = 0; i < m_Mesh->GetMaxTiles() && !first; ++i)
        if (m_Mesh->GetTile(i)->used)
            first = m_Mesh->GetTile(i);
    if (!first)
        return;
    if (!(first->header->flags & nav::kTileHasHeightMesh) && m_Heightmaps.empty())
    {
        m_HeightQuery.reset();
        m_Query->SetHeightQuery(nullptr);
        return;
    }
    // The probe offset is slightly more than the climb height: a walkableClimb of 0.4 gives 0.42.
    if (!m_HeightQuery)
        m_HeightQuery =
            std::make_unique<HeightMeshQuery>(&m_Heightmaps, 1.05f * first->header->walkableClimb);
    m_Query->SetHeightQuery(m_HeightQuery.get());
}
