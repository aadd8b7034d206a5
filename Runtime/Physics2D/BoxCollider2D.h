#pragma once
// BoxCollider2D: a rectangle of m_Size around m_Center in the collider's
// space, one polygon fixture.
#include "Runtime/Physics2D/Collider2D.h"

class BoxCollider2D : public Collider2D
{
    VELMO_DECLARE_OBJECT(BoxCollider2D, 61, Collider2D)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    BoxCollider2D(MemoryLabel label, ObjectCreationMode mode);

    void CheckConsistency() override;
    void Reset() override;
    void SetupAsNewComponent() override;
    void CreateShapes(Rigidbody2D* excluded) override;

    const Vector2f& GetSize() const { return m_Size; }
    const Vector2f& GetCenter() const { return m_Center; }
    // Each component at least 0.0001; a changed value rebuilds the shape.
    void SetSize(const Vector2f& size);
    void SetCenter(const Vector2f& center);

private:
    Vector2f m_Size;
    Vector2f m_Center;
};
