#pragma once
// Collider2D: the abstract base of the 2D colliders. A collider turns its
// shape into Box2D fixtures on the body of the nearest active Rigidbody2D
// (its own game object first, then its ancestors) or on the world's static
// ground body, with the transform hierarchy baked into the shape's points.
// Every change of shape, transform, body or material destroys the fixtures
// and builds them again; the fixtures' user data is the collider.
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Player/Behaviour.h"

#include <cstdint>
#include <vector>

class b2Body;
class b2Fixture;
class b2Shape;
struct b2FixtureDef;
class PhysicsMaterial2D;
class Rigidbody2D;

class Collider2D : public Behaviour
{
    VELMO_DECLARE_ABSTRACT_OBJECT(Collider2D, 53, Behaviour)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    Collider2D(MemoryLabel label, ObjectCreationMode mode);
    ~Collider2D() override;
    static void InitializeClass();

    void AwakeAfterLoad(int awakeMode) override;
    void Reset() override;
    void Deactivate(int operation) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Builds the concrete shapes and calls CreateFixtures; excluded is a
    // rigid body the fixtures must not go on (it is going away).
    virtual void CreateShapes(Rigidbody2D* excluded) = 0;

    void RecreateCollider(bool keepContacts, Rigidbody2D* excluded);
    void DestroyFixtures(bool keepContacts);
    // With shapes null, one fixture from def; otherwise one per shape.
    void CreateFixtures(b2FixtureDef& def, b2Body* body, const std::vector<const b2Shape*>* shapes);
    // The body the fixtures go on and the matrix from collider space to that
    // body's frame.
    b2Body* FindBodyAndRelativeMatrix(Rigidbody2D* excluded, Matrix4x4f& matrix);
    Rigidbody2D* GetAttachedRigidbody() const;
    bool OverlapPoint(const Vector2f& point) const;
    void SetMaterial(PPtr<PhysicsMaterial2D> material);
    PPtr<PhysicsMaterial2D> GetMaterial() const { return m_Material; }
    bool GetIsTrigger() const { return m_IsTrigger; }
    // Stores the flag and rebuilds (sensor fixtures cannot change in place).
    void SetIsTrigger(bool trigger);

    const std::vector<b2Fixture*>& GetFixtures() const { return m_Fixtures; }

    // Message handlers.
    void TransformChanged(int mask);
    void LayersChanged();

    // The world manager's note of whether this collider's side of a trigger
    // pair hears the messages, and the handlers' stamp it was found at (0:
    // ask again).
    uint64_t m_HearingStamp = 0;
    bool m_HearsTriggers = false;

protected:
    PPtr<PhysicsMaterial2D> m_Material;
    bool m_IsTrigger;
    std::vector<b2Fixture*> m_Fixtures;
};

// The collider behind a fixture (its user data), or null.
Collider2D* ColliderOfFixture(const b2Fixture* fixture);
// A point of collider space in the body frame chosen by
// FindBodyAndRelativeMatrix (local z taken as 0).
inline Vector2f TransformShapePoint(const Matrix4x4f& m, const Vector2f& p)
{
    return Vector2f(m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 3),
                    m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 3));
}
