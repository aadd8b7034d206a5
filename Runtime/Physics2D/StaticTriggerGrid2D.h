#pragma once
// A uniform grid over the trigger fixtures of static bodies. Stages lay
// thousands of trigger tiles that never move; finding the few a moving body
// touches through this grid costs a handful of lookups instead of a walk of
// Box2D's tree, which holds every fixture of the world. The grid is rebuilt
// whenever a static body gains or loses a fixture.
#include <cstddef>
#include <cstdint>
#include <vector>

class b2World;
class b2Fixture;

class StaticTriggerGrid2D
{
public:
    struct Box
    {
        float minX, minY, maxX, maxY;
    };

    void MarkDirty() { m_Dirty = true; }
    bool IsDirty() const { return m_Dirty; }
    // Indexes the sensor fixtures of the world's enabled static bodies.
    void Rebuild(b2World& world);
    size_t GetFixtureCount() const { return m_Entries.size(); }
    // The solid (not trigger) fixtures of the same bodies, listed as found.
    const std::vector<b2Fixture*>& GetStaticSolids() const { return m_StaticSolids; }

    // Calls visit(fixture) once for every indexed fixture whose tight box
    // overlaps `box` (touching edges count, as Box2D's box test does).
    template <class Visit> void Query(const Box& box, Visit&& visit) const
    {
        for (uint32_t index : m_Unplaced)
            if (Overlaps(m_Entries[index].box, box))
                visit(m_Entries[index].fixture);
        if (m_Width == 0)
            return;
        const int x0 = CellX(box.minX), x1 = CellX(box.maxX);
        const int y0 = CellY(box.minY), y1 = CellY(box.maxY);
        for (int y = y0; y <= y1; y++)
            for (int x = x0; x <= x1; x++)
            {
                const int cell = y * m_Width + x;
                for (uint32_t i = m_CellStart[cell]; i < m_CellStart[cell + 1]; i++)
                {
                    const Entry& entry = m_Entries[m_CellItems[i]];
                    if (!Overlaps(entry.box, box))
                        continue;
                    // A fixture listed in several cells is reported from
                    // the one cell holding the overlap's lower corner.
                    const float cornerX = entry.box.minX > box.minX ? entry.box.minX : box.minX;
                    const float cornerY = entry.box.minY > box.minY ? entry.box.minY : box.minY;
                    if (CellX(cornerX) == x && CellY(cornerY) == y)
                        visit(entry.fixture);
                }
            }
    }

private:
    struct Entry
    {
        b2Fixture* fixture;
        Box box;
    };

    static bool Overlaps(const Box& a, const Box& b)
    {
        return !(b.minX - a.maxX > 0.0f || b.minY - a.maxY > 0.0f || a.minX - b.maxX > 0.0f ||
                 a.minY - b.maxY > 0.0f);
    }
    int CellX(float x) const { return Cell((x - m_OriginX) * m_InverseCell, m_Width); }
    int CellY(float y) const { return Cell((y - m_OriginY) * m_InverseCell, m_Height); }
    static int Cell(float c, int count)
    {
        if (!(c >= 0.0f))
            return 0;
        if (c >= (float)count)
            return count - 1;
        return (int)c;
    }

    std::vector<Entry> m_Entries;
    std::vector<b2Fixture*> m_StaticSolids;
    // Fixtures whose boxes are not finite: tested one by one.
    std::vector<uint32_t> m_Unplaced;
    // Cell c lists m_CellItems[m_CellStart[c]] up to m_CellStart[c + 1].
    std::vector<uint32_t> m_CellStart;
    std::vector<uint32_t> m_CellItems;
    float m_OriginX = 0, m_OriginY = 0, m_InverseCell = 1;
    int m_Width = 0, m_Height = 0;
    bool m_Dirty = true;
};
