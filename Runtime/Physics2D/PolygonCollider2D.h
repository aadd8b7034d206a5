#pragma once
// PolygonColliderBase2D / PolygonCollider2D: closed paths decomposed under
// the odd winding rule into convex pieces, one fixture per piece. A
// collider read with more than 16,384 points is refused (no fixtures, an
// error naming it).
#include "Runtime/Meshes/Polygon2D.h"
#include "Runtime/Physics2D/Collider2D.h"

#include <vector>

constexpr size_t kMaxPolygonColliderPoints = 16384;

class PolygonColliderBase2D : public Collider2D
{
    VELMO_DECLARE_ABSTRACT_OBJECT(PolygonColliderBase2D, 69, Collider2D)
public:
    PolygonColliderBase2D(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
    void CreateShapes(Rigidbody2D* excluded) override;
    virtual const Polygon2D& GetPolygon() const = 0;
};

class PolygonCollider2D : public PolygonColliderBase2D
{
    VELMO_DECLARE_OBJECT(PolygonCollider2D, 60, PolygonColliderBase2D)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    PolygonCollider2D(MemoryLabel label, ObjectCreationMode mode);

    void Reset() override;
    void SetupAsNewComponent() override;
    const Polygon2D& GetPolygon() const override { return m_Poly; }

    // The path list becomes the one path of these points; rebuilds.
    void SetPoints(const Vector2f* points, size_t count);
    void SetPaths(const std::vector<std::vector<Vector2f>>& paths);

private:
    Polygon2D m_Poly;
};

// n points around (cx, cy) with radii (rx, ry), the first straight above the
// centre, running clockwise.
std::vector<Vector2f> MakeRegularPolygon2D(int n, float rx, float ry, float cx, float cy);
