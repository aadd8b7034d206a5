/*
 * Keeps the point lists of a polygon outline; Reset and SetPoints leave exactly one path, while
 * SetPathCount and SetPath edit the list path by path.
 */
#include "Runtime/GfxDevice/Polygon2D.h"

#include "Runtime/Core/Logging.h"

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
    // Growing adds empty paths for SetPath to fill; shrinking drops paths from the end.
    m_Paths.resize(count);
}

void Polygon2D::SetPath(int index, const Path& points)
{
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

size_t Polygon2D::GetTotalPointCount() const
{
    size_t n = 0;
    for (const Path& p : m_Paths)
        n += p.size();
    return n;
}
