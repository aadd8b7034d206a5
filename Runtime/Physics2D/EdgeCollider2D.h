#pragma once
// EdgeCollider2D: an open line through m_Points. Box2D's chains collide on
// one side only, so the line is built from two-sided edge shapes, one
// fixture per segment.
#include "Runtime/Physics2D/Collider2D.h"

#include <vector>

class EdgeCollider2D : public Collider2D
{
    VELMO_DECLARE_OBJECT(EdgeCollider2D, 68, Collider2D)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    EdgeCollider2D(MemoryLabel label, ObjectCreationMode mode);

    void Reset() override;
    void SetupAsNewComponent() override;
    void CreateShapes(Rigidbody2D* excluded) override;

    const std::vector<Vector2f>& GetPoints() const { return m_Points; }
    // False (nothing changes) for fewer than 2 points.
    bool SetPoints(const Vector2f* points, size_t count);

private:
    std::vector<Vector2f> m_Points;
};
