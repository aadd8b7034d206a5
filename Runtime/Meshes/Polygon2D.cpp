/*
 * Edits a list of point paths, either one path at a time or all at once from a sprite's outline,
 * with m_Paths as the only state.
 */
#include "Runtime/Meshes/Polygon2D.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Meshes/Sprite.h"

void Polygon2D::Reset()
{
    m_Paths.assign(1, Path{Vector2f(-1, -1), Vector2f(-1, 1), Vector2f(1, 1), Vector2f(1, -1)});
}

void Polygon2D::SetPoints(const Vector2f* points, size_t count)
{
    m_Paths.assign(1, Path(points, points + count));
}

void Polygon2D::SetPathCount(size_t count)
{
    // Growing adds empty paths; shrinking drops those at the end.
    m_Paths.resize(count);
}

void Polygon2D::SetPath(int index, const Path& points)
{
    // Only index 0 may create a path, so SetPath(0, ...) still works after SetPathCount(0), while
    // index 1 logs the error there.
    if (index == 0 && m_Paths.empty())
    {
        m_Paths.push_back(points);
        return;
    }
    if (index < 0 || size_t(index) >= m_Paths.size())
    {
        ErrorString("Failed setting path. Index is out of bounds.");
        return;
    }
    m_Paths[size_t(index)] = points;
}

void Polygon2D::GenerateFromSprite(const Sprite& sprite, const Vector2f& offset, uint8_t alphaTolerance,
                                   uint32_t holeFlags, float detail)
{
    m_Paths.clear();
    sprite.GenerateOutline(alphaTolerance, holeFlags, m_Paths, 0, detail);
    if (offset.x == 0 && offset.y == 0)
        return;
    for (Path& path : m_Paths)
        for (Vector2f& p : path)
            p += offset;
}

size_t Polygon2D::GetTotalPointCount() const
{
    size_t n = 0;
    for (const Path& p : m_Paths)
        n += p.size();
    return n;
}
