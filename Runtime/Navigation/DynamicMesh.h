#pragma once
// DynamicMesh: the editable polygon mesh one navigation tile is carved in.
// Vertices sit on a fine grid and weld through a hash; CarveHulls removes
// the parts of polygons inside convex hulls, triangulates what remains and
// merges the triangles back into convex polygons of at most six vertices;
// Finalize drops unused vertices and rebuilds the neighbour links.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace nav
{
struct HullPlane
{
    float n[3];
    float d; // a point p is inside when n . p + d <= 0 for every plane
};
using Hull = std::vector<HullPlane>;

struct DynamicPoly
{
    uint16_t neis[6];  // 0 none, else polygon index + 1
    uint16_t verts[6]; // vertex indices
    uint8_t vertCount; // 3..6
    uint8_t origin;    // 0 copied from the tile, 1 made by a cut
};

class DynamicMesh
{
public:
    // Vertex indices are 16-bit: a mesh holds at most this many vertices.
    static constexpr int kMaxVertices = 65536;

    explicit DynamicMesh(float requestedCell);
    void Reserve(int vertices, int polygons);
    // Snaps to the grid and appends without looking for an equal vertex;
    // -1 when the mesh is full.
    int AddVertex(const float* position);
    // Reuses a vertex at exactly the snapped position, else appends; -1
    // when the mesh is full.
    int FindOrAddVertex(const float* position);
    void AddPolygon(const uint16_t* vertices, int count, int source);
    // Cuts every hull out of the mesh; true when any polygon was cut. A cut
    // that needs more vertices than the mesh holds stops and sets Overflowed.
    bool CarveHulls(const std::vector<Hull>& hulls);
    void Finalize();

    float GetCell() const { return m_Cell; }
    bool Overflowed() const { return m_Overflow > 0; }
    // The vertices the last cut needed in all, counting those that did not fit.
    int GetRequestedVertexCount() const { return int(m_Verts.size() / 3) + m_Overflow; }
    int GetVertexCount() const { return int(m_Verts.size() / 3); }
    const float* GetVertex(int i) const { return &m_Verts[size_t(i) * 3]; }
    int GetPolygonCount() const { return int(m_Polys.size()); }
    const DynamicPoly& GetPolygon(int i) const { return m_Polys[size_t(i)]; }
    int GetPolygonSource(int i) const { return m_PolyData[size_t(i)]; }

private:
    struct Point
    {
        float p[3];
        int label; // edge of the input polygon, or 0x80 + plane index
    };
    void Snap(const float* in, float* out) const;
    int Bucket(const float* snapped) const;
    int Append(const float* snapped);
    // The part of polygon `poly` inside the hull; false when it misses.
    bool ClipPolygon(const std::vector<Point>& poly, const Hull& hull, std::vector<Point>& inside) const;
    void Triangulate(const std::vector<Point>& poly, const std::vector<Point>& inside, const Hull& hull,
                     std::vector<float>& triangles) const;
    bool AddPolygonFromPoints(const float* points, int count, int source);

    float m_Cell;
    std::vector<float> m_Verts;
    std::vector<DynamicPoly> m_Polys;
    std::vector<int32_t> m_PolyData;
    // Bucket heads and per-vertex next links; 32-bit so every index fits.
    std::vector<int32_t> m_Heads;
    std::vector<int32_t> m_Next;
    int m_Overflow = 0;
};
} // namespace nav
