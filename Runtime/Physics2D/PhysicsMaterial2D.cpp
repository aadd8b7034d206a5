/*
 * Keeps a 2D surface's friction and bounciness: construction and Reset start from the same two
 * defaults, CheckConsistency brings both back into range, and Transfer hands them to whichever
 * serializer is at work.
 */
#include "Runtime/Physics2D/PhysicsMaterial2D.h"

#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Physics2D/Physics2DMath.h"
#include "Runtime/Serialization/TransferFunctions.h"

namespace
{
constexpr float kDefaultFriction = 0.4f;
constexpr float kDefaultBounciness = 0.0f;
} // namespace

PhysicsMaterial2D::PhysicsMaterial2D(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Friction(kDefaultFriction), m_Bounciness(kDefaultBounciness)
{
}

void PhysicsMaterial2D::Reset()
{
    Super::Reset();
    m_Friction = kDefaultFriction;
    m_Bounciness = kDefaultBounciness;
}

void PhysicsMaterial2D::CheckConsistency()
{
    Super::CheckConsistency();
    // The last argument is the constructor's own default, so a value that cannot be kept ends
    // where a fresh material starts: 0.4 here, 0 below.
    m_Friction = ClampOrDefault(m_Friction, 0.0f, 100000.0f, kDefaultFriction);
    m_Bounciness = ClampOrDefault(m_Bounciness, 0.0f, 100000.0f, kDefaultBounciness);
}

template <class TransferFunction> void PhysicsMaterial2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Friction, "friction", kEditorValue);
    transfer.Transfer(m_Bounciness, "bounciness", kEditorValue);
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(PhysicsMaterial2D)

VELMO_CLASS_PREREGISTRATION(PhysicsMaterial2D, PhysicsMaterial2D::PreRegister())
