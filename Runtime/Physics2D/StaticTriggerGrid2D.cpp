/*
 * Collects the sensor fixtures of static bodies with their bounding boxes, sizes a uniform grid
 * from those boxes, then fills it in two passes, one counting and one placing. Solid fixtures go
 * to a separate list and take no part in the grid. The entries hold raw fixture pointers and boxes
 * as they were during the call, so they go stale if a fixture is destroyed or moved before the
 * next Rebuild.
 */
#include "Runtime/Physics2D/StaticTriggerGrid2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

void StaticTriggerGrid2D::Rebuild(b2World& world)
{
    m_Dirty = false;
    m_Entries.clear();
    m_StaticSolids.clear();
    m_Unplaced.clear();
    m_CellStart.clear();
    m_CellItems.clear();
    // A zero width tells Query there are no cells; it stays zero when no box is finite.
    m_Width = m_Height = 0;
    for (b2Body* body = world.GetBodyList(); body != nullptr; body = body->GetNext())
    {
        if (body->GetType() != b2_staticBody || !body->IsEnabled())
            continue;
        for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
        {
            if (!fixture->IsSensor())
            {
                m_StaticSolids.push_back(fixture);
                continue;
            }
            const b2Shape* shape = fixture->GetShape();
            b2AABB box;
            shape->ComputeAABB(&box, body->GetTransform(), 0);
            // A chain shape has one child per edge, so the entry's box is the union of them all.
            for (int32 child = 1; child < shape->GetChildCount(); child++)
            {
                b2AABB more;
                shape->ComputeAABB(&more, body->GetTransform(), child);
                box.Combine(more);
            }
            m_Entries.push_back(
                {fixture, {box.lowerBound.x, box.lowerBound.y, box.upperBound.x, box.upperBound.y}});
        }
    }

    // Bounds and a cell about the size of a typical fixture.
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    double extentSum = 0;
    size_t placed = 0;
    for (uint32_t i = 0; i < m_Entries.size(); i++)
    {
        const Box& b = m_Entries[i].box;
        // Finite bounds can still overflow when subtracted, hence the tests on the differences.
        if (!std::isfinite(b.minX) || !std::isfinite(b.minY) || !std::isfinite(b.maxX) ||
            !std::isfinite(b.maxY) || !std::isfinite(b.maxX - b.minX) || !std::isfinite(b.maxY - b.minY))
        {
            // Indices are added in ascending order, which lets both passes below skip them with a
            // single cursor.
            m_Unplaced.push_back(i);
            continue;
        }
        if (placed == 0)
        {
            minX = b.minX, minY = b.minY, maxX = b.maxX, maxY = b.maxY;
        }
        else
        {
            minX = std::min(minX, b.minX), minY = std::min(minY, b.minY);
            maxX = std::max(maxX, b.maxX), maxY = std::max(maxY, b.maxY);
        }
        extentSum += std::max(b.maxX - b.minX, b.maxY - b.minY);
        placed++;
    }
    if (placed == 0)
        return;
    const double spanX = (double)maxX - minX, spanY = (double)maxY - minY;
    // The floor keeps the divisions below valid when every box is a point.
    double cell = std::max(extentSum / (double)placed, 1e-3);
    // Keep the cell count near the fixture count, however far apart they lie.
    const double maxCells = 4.0 * (double)placed + 16.0;
    // Two unit boxes 1000 apart in x span 1001 by 1 and may use 24 cells; the cell doubles from 1
    // to 64, giving 16 by 1.
    while ((std::floor(spanX / cell) + 1) * (std::floor(spanY / cell) + 1) > maxCells)
        cell *= 2;
    m_OriginX = minX;
    m_OriginY = minY;
    m_InverseCell = (float)(1.0 / cell);
    m_Width = (int)std::floor(spanX / cell) + 1;
    m_Height = (int)std::floor(spanY / cell) + 1;

    // Counting sort of the fixtures into their cells.
    const size_t cellCount = (size_t)m_Width * (size_t)m_Height;
    // Counts go one slot late so the running sum yields starts: counts 2, 0, 3 become 0, 2, 2, 5.
    m_CellStart.assign(cellCount + 1, 0);
    auto forEachCell = [this](const Box& b, auto&& f)
    {
        const int x0 = CellX(b.minX), x1 = CellX(b.maxX), y0 = CellY(b.minY), y1 = CellY(b.maxY);
        for (int y = y0; y <= y1; y++)
            for (int x = x0; x <= x1; x++)
                f((size_t)(y * m_Width + x));
    };
    size_t next = 0;
    for (uint32_t i = 0; i < m_Entries.size(); i++)
    {
        if (next < m_Unplaced.size() && m_Unplaced[next] == i)
        {
            next++;
            continue;
        }
        forEachCell(m_Entries[i].box, [&](size_t c) { m_CellStart[c + 1]++; });
    }
    for (size_t c = 0; c < cellCount; c++)
        m_CellStart[c + 1] += m_CellStart[c];
    m_CellItems.resize(m_CellStart[cellCount]);
    // A copy of the starts advances as cells fill, leaving m_CellStart intact for Query.
    std::vector<uint32_t> fill(m_CellStart.begin(), m_CellStart.end() - 1);
    next = 0;
    for (uint32_t i = 0; i < m_Entries.size(); i++)
    {
        if (next < m_Unplaced.size() && m_Unplaced[next] == i)
        {
            next++;
            continue;
        }
        forEachCell(m_Entries[i].box, [&](size_t c) { m_CellItems[fill[c]++] = i; });
    }
}
