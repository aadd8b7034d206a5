#pragma once
// PhysicsMaterial2D: the friction and bounciness a 2D collider gives its
// fixtures when it builds them. Changing a material later does not reach
// fixtures that exist; they take the values at their next rebuild.
#include "Runtime/Objects/NamedObject.h"

class PhysicsMaterial2D : public NamedObject
{
    VELMO_DECLARE_OBJECT(PhysicsMaterial2D, 62, NamedObject)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    PhysicsMaterial2D(MemoryLabel label, ObjectCreationMode mode);

    void Reset() override;
    // Each value within [0, 100000]; a NaN takes the default.
    void CheckConsistency() override;
    bool QueryAssetTrait() const override { return true; }

    float GetFriction() const { return m_Friction; }
    float GetBounciness() const { return m_Bounciness; }
    void SetFriction(float friction) { m_Friction = friction; }
    void SetBounciness(float bounciness) { m_Bounciness = bounciness; }

private:
    float m_Friction;
    float m_Bounciness;
};
