#pragma once
// The outline of a 2D polygon collider: a list of closed paths of points,
// stored as the collider's m_Poly.
#include "Runtime/Math/Vector2.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Sprite;

class Polygon2D
{
public:
    typedef std::vector<Vector2f> Path;

    Polygon2D() { Reset(); }

    static const char* GetTypeString() { return "Polygon2D"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Paths, "m_Paths");
    }

    // One path: (-1, -1), (-1, 1), (1, 1), (1, -1).
    void Reset();
    void SetPoints(const Vector2f* points, size_t count);
    void SetPathCount(size_t count);
    // Replaces path index; index 0 of an empty list creates the first path.
    // Out-of-range indices log an error and change nothing.
    void SetPath(int index, const Path& points);
    // The paths become the outline of the sprite's opaque pixels (none when
    // it shows none), each point moved by offset.
    void GenerateFromSprite(const Sprite& sprite, const Vector2f& offset, uint8_t alphaTolerance,
                            uint32_t holeFlags, float detail);

    size_t GetPathCount() const { return m_Paths.size(); }
    const Path& GetPath(size_t index) const { return m_Paths[index]; }
    const std::vector<Path>& GetPaths() const { return m_Paths; }
    size_t GetTotalPointCount() const;

private:
    std::vector<Path> m_Paths;
};
