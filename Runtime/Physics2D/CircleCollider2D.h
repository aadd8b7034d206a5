#pragma once
// CircleCollider2D: a circle of m_Radius around m_Center, scaled by the
// larger of the transform's x and y scales; one fixture.
#include "Runtime/Physics2D/Collider2D.h"

class CircleCollider2D : public Collider2D
{
    VELMO_DECLARE_OBJECT(CircleCollider2D, 58, Collider2D)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    CircleCollider2D(MemoryLabel label, ObjectCreationMode mode);

    void CheckConsistency() override;
    void Reset() override;
    void SetupAsNewComponent() override;
    void CreateShapes(Rigidbody2D* excluded) override;

    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    const Vector2f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector2f& center);

private:
    float m_Radius;
    Vector2f m_Center;
};
