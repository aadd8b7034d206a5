#pragma once
// NavMeshCarving: cuts the boxes of carving obstacles out of the navigation
// mesh. It notices which obstacles moved or went away, puts every tile they
// touch (now or before) back to its baked state from the NavMesh asset's
// blob and cuts it again by every obstacle over it, so cuts never pile up.
// The tile carve builds an obstacle's hull, cuts the tile in a DynamicMesh
// and turns the result back into tile data.
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Navigation/DynamicMesh.h"

#include <cstdint>
#include <vector>

namespace nav
{
class NavMeshStore;
struct MeshTile;

// What the carving manager needs from a carving obstacle.
class CarveSource
{
public:
    virtual ~CarveSource() = default;
    virtual bool NeedsCarving() = 0;
    // The box to cut: centred on the matrix's origin, `halfExtents` along
    // its axes.
    virtual void GetCarveShape(Matrix4x4f& matrix, Vector3f& halfExtents) = 0;
    virtual void RecordCarvedState() = 0;
    virtual void SetCarvingIndex(int index) = 0;
};

struct CarveShape
{
    Matrix4x4f matrix;
    Vector3f halfExtents{0, 0, 0};
    Vector3f boundsMin{0, 0, 0};
    Vector3f boundsMax{0, 0, 0};
};

// The world box of the carve shape.
void ComputeCarveBounds(CarveShape& shape);
// The hull of one obstacle in the coordinates of a tile centred at
// `center`, grown by the agents' radius r sideways and height h downward;
// false (no hull) when an axis of the matrix is degenerate.
bool BuildCarveHull(const CarveShape& shape, const float* center, float r, float h, Hull& hull);
// Cuts the shapes out of the store's tile `tileIndex` and replaces the tile.
// False when nothing was cut or the carve failed (the tile is left as it
// was, with an error logged for too many polygons or vertices).
bool CarveTile(NavMeshStore& mesh, int tileIndex, const std::vector<CarveShape>& shapes);
// The tile data the carve builds from the cut mesh and its source tile;
// empty (after logging the error) when it has too many polygons.
std::vector<uint8_t> BuildCarvedTileData(const MeshTile& source, const DynamicMesh& cut, const float* center);

class NavMeshCarving
{
public:
    static constexpr int kMaxCarvedPolygons = 4096;

    void AddObstacle(CarveSource* obstacle, int& index);
    void RemoveObstacle(int& index);
    // Rebuilds the tiles that changed; `blob` is the NavMesh asset's baked
    // data the tiles are restored from. True when any tile was rebuilt.
    bool Update(NavMeshStore* mesh, const std::vector<uint8_t>* blob);

    int GetObstacleCount() const { return int(m_Obstacles.size()); }
    const CarveShape& GetShape(int index) const { return m_Obstacles[size_t(index)].shape; }

private:
    struct Record
    {
        CarveShape shape;
        CarveSource* obstacle = nullptr;
    };
    std::vector<Record> m_Obstacles;
    std::vector<std::pair<Vector3f, Vector3f>> m_DirtyBounds;
};
} // namespace nav
