#pragma once
// The outline of a 2D polygon collider: a list of closed paths of points.
#include "Runtime/Math/Vector2.h"

#include <cstddef>
#include <vector>

class Polygon2D
{
public:
    typedef std::vector<Vector2f> Path;

    Polygon2D() { Reset(); }

    // One path: (-1, -1), (-1, 1), (1, 1), (1, -1).
    void Reset();
    void SetPoints(const Vector2f* points, size_t count);
    void SetPathCount(size_t count);
    // Replaces path index; index 0 of an empty list creates the first path.
    // Out-of-range indices log an error and change nothing.
    void SetPath(int index, const Path& points);

    size_t GetPathCount() const { return m_Paths.size(); }
    const Path& GetPath(size_t index) const { return m_Paths[index]; }
    size_t GetTotalPointCount() const;

private:
    std::vector<Path> m_Paths;
};
