#pragma once
// NavMesh: the baked navigation mesh of a scene, stored as one blob of
// version-13 tiles (docs/navigation.md) plus the terrains under it. Loading
// builds the tile store, one query and, when exact heights are wanted, the
// height query the crowd's queries consult.
#include "Runtime/Navigation/NavMeshQuery.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/PPtr.h"

#include <memory>
#include <vector>

struct NavMeshVector3
{
    float x = 0, y = 0, z = 0;
    static const char* GetTypeString() { return "Vector3f"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }
};

struct HeightmapData
{
    NavMeshVector3 position; // the terrain's corner in the world
    PPtr<Object> terrainData;
    static const char* GetTypeString() { return "HeightmapData"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

class NavMesh;

// Heights from the polygon's detail triangles and the terrains the mesh
// lists; the nearer surface to the raised probe wins, a tie the terrain.
class HeightMeshQuery : public nav::HeightQuery
{
public:
    HeightMeshQuery(const std::vector<HeightmapData>* heightmaps, float verticalOffset)
        : m_Heightmaps(heightmaps), m_VerticalOffset(verticalOffset)
    {
    }
    nav::Status GetHeight(const nav::MeshTile* tile, const nav::Poly* poly, const float* pos,
                          float* height) const override;
    bool GetDetailHeight(const nav::MeshTile* tile, const nav::Poly* poly, const float* probe,
                         float* height) const;
    bool GetTerrainHeight(const float* probe, float* height) const;
    float GetVerticalOffset() const { return m_VerticalOffset; }

private:
    const std::vector<HeightmapData>* m_Heightmaps;
    float m_VerticalOffset;
};

class NavMesh : public NamedObject
{
    VELMO_DECLARE_OBJECT(NavMesh, 194, NamedObject)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    NavMesh(MemoryLabel label, ObjectCreationMode mode);
    ~NavMesh() override;

    void AwakeAfterLoad(int awakeMode) override;
    bool QueryAssetTrait() const override { return true; }

    // Builds the run-time mesh from the serialized fields; a bad blob logs
    // "Creating NavMesh failed" and leaves the asset unbuilt.
    void Create();
    void Cleanup();

    nav::NavMeshStore* GetNavMesh() const { return m_Mesh.get(); }
    nav::NavMeshQuery* GetQuery() const { return m_Query.get(); }
    HeightMeshQuery* GetHeightMeshQuery() const { return m_HeightQuery.get(); }

    std::vector<uint8_t>& GetMeshData() { return m_MeshData; }
    std::vector<HeightmapData>& GetHeightmaps() { return m_Heightmaps; }

private:
    std::vector<uint8_t> m_MeshData;
    std::vector<HeightmapData> m_Heightmaps;
    std::unique_ptr<nav::NavMeshStore> m_Mesh;
    std::unique_ptr<nav::NavMeshQuery> m_Query;
    std::unique_ptr<HeightMeshQuery> m_HeightQuery;
};
