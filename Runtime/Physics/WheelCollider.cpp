/*
 * Turns the stored wheel settings into a kit wheel shape and keeps that shape current. Create
 * fills a whole descriptor from the fields. After that, a setter stores its value, stops if there
 * is no shape, and otherwise sends the converted value to the kit and wakes the body. Settings
 * made before Create therefore wait in the fields. Loading over a live wheel runs the same
 * setters, and radius and travel stay unscaled until they are handed to the kit.
 */
#include "Runtime/Physics/WheelCollider.h"

#include "Platform/PhysX/NxPhysics.h"
#include "Platform/PhysX/NxWheelShape.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Meshes/GameObjectBounds.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/PhysicsMath.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kWheelEditorValue = 0x800;
constexpr float kWheelMinimumSize = 1e-5f;
constexpr float kWheelMinimumMass = 1e-5f;
// Equals 1 / kWheelMinimumMass, so the inverse mass does not jump where the minimum takes over.
constexpr float kWheelMassless = 100000;
// The kit's friction-free material, made by the physics manager.
constexpr NxMaterialIndex kWheelMaterial = 2;

// Both friction curves pass through here, in Create and in their setters, so a field added to the
// curve needs copying in this one place.
NxTireFunctionDesc ToTireFunction(const WheelFrictionCurve& c)
{
    NxTireFunctionDesc d;
    d.extremumSlip = c.extremumSlip;
    d.extremumValue = c.extremumValue;
    d.asymptoteSlip = c.asymptoteSlip;
    d.asymptoteValue = c.asymptoteValue;
    d.stiffnessFactor = c.stiffnessFactor;
    return d;
}

NxSpringDesc ToSpring(const JointSpring& s)
{
    NxSpringDesc d;
    d.spring = s.spring;
    d.damper = s.damper;
    d.targetValue = s.targetPosition;
    return d;
}

// The curve a reset or newly added wheel gets. Its numbers differ from the struct's own defaults,
// but value times stiffness agrees: 20000 x 1 here and 0.02 x 1000000 there, likewise 10000 for
// the asymptote.
WheelFrictionCurve ResetFriction()
{
    WheelFrictionCurve c;
    c.extremumSlip = 1;
    c.extremumValue = 20000;
    c.asymptoteSlip = 2;
    c.asymptoteValue = 10000;
    c.stiffnessFactor = 1;
    return c;
}
} // namespace

template <class TransferFunction> void WheelFrictionCurve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(extremumSlip, "extremumSlip", kWheelEditorValue);
    transfer.Transfer(extremumValue, "extremumValue", kWheelEditorValue);
    transfer.Transfer(asymptoteSlip, "asymptoteSlip", kWheelEditorValue);
    transfer.Transfer(asymptoteValue, "asymptoteValue", kWheelEditorValue);
    transfer.Transfer(stiffnessFactor, "stiffnessFactor", kWheelEditorValue);
}

// The two friction curves are not set here and so start with the struct's defaults, until Reset,
// SetupAsNewComponent, a setter or loading replaces them.
WheelCollider::WheelCollider(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Center(0, 0, 0), m_Radius(1), m_SuspensionDistance(0.1f), m_Mass(1)
{
}

template <class TransferFunction> void WheelCollider::Transfer(TransferFunction& transfer)
{
    // Its own sequence: no material and no trigger flag.
    Velmo::Component::Transfer(transfer);
    transfer.TransferWithTypeString(m_Center, "m_Center", Vector3f::kTypeName, 0);
    transfer.Transfer(m_Radius, "m_Radius", kWheelEditorValue);
    transfer.Transfer(m_SuspensionDistance, "m_SuspensionDistance", kWheelEditorValue);
    transfer.TransferWithTypeString(m_SuspensionSpring, "m_SuspensionSpring", JointSpring::GetTypeString(),
                                    0);
    transfer.Transfer(m_Mass, "m_Mass", kWheelEditorValue);
    transfer.TransferWithTypeString(m_ForwardFriction, "m_ForwardFriction",
                                    WheelFrictionCurve::GetTypeString(), 0);
    transfer.TransferWithTypeString(m_SidewaysFriction, "m_SidewaysFriction",
                                    WheelFrictionCurve::GetTypeString(), 0);
    transfer.Transfer(m_Enabled, "m_Enabled", 257);
    transfer.Align();
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(WheelCollider)

void WheelCollider::Reset()
{
    Super::Reset();
    m_Center = Vector3f(0, 0, 0);
    m_SuspensionSpring = JointSpring{1, 0, 0};
    m_ForwardFriction = ResetFriction();
    m_SidewaysFriction = ResetFriction();
    m_Radius = 1;
    m_SuspensionDistance = 0.1f;
    m_Mass = 1;
}

void WheelCollider::SetupAsNewComponent()
{
    AABB bounds;
    Velmo::GameObject* go = GetGameObjectPtr();
    if (go != nullptr && GetGameObjectLocalBounds(*go, bounds))
    {
        // The wheel stands in the local XY or YZ plane's height, so only the Y half extent counts:
        // 0.4 gives a radius of 0.4 and a travel of 0.04. Mass and spring are left as they were.
        SetCenter(bounds.m_Center);
        SetRadius(bounds.m_Extent.y);
        SetSuspensionDistance(0.1f * bounds.m_Extent.y);
    }
    else
    {
        SetCenter(Vector3f(0, 0, 0));
        SetRadius(1);
        SetSuspensionDistance(0.1f);
    }
    SetForwardFriction(ResetFriction());
    SetSidewaysFriction(ResetFriction());
}

// A mirrored or zero scale still gives a positive size: radius 0.5 with a Y scale of -2 gives 1,
// and with a scale of 0 gives 1e-5.
float WheelCollider::GetScaledRadius()
{
    const float sy = GetGameObject().GetTransform()->GetLossyScale().y;
    return std::max(std::fabs(m_Radius * sy), kWheelMinimumSize);
}

// Follows the same rule as the radius, so a travel of 0 reaches the kit as 1e-5.
float WheelCollider::GetScaledSuspensionDistance()
{
    const float sy = GetGameObject().GetTransform()->GetLossyScale().y;
    return std::max(std::fabs(m_SuspensionDistance * sy), kWheelMinimumSize);
}

// The kit takes the inverse: mass 20 gives 0.05. The test also covers a loaded mass of 0, which
// Transfer does not clamp, and so avoids dividing by zero.
float WheelCollider::GetInverseWheelMass() const
{
    return m_Mass < kWheelMinimumMass ? kWheelMassless : 1 / m_Mass;
}

void WheelCollider::Create(Rigidbody* ignoreRigidbody)
{
    if (m_Shape != nullptr)
        Cleanup();
    NxWheelShapeDesc desc;
    desc.radius = GetScaledRadius();
    desc.suspensionTravel = GetScaledSuspensionDistance();
    desc.suspension = ToSpring(m_SuspensionSpring);
    desc.longitudalTireForceFunction = ToTireFunction(m_ForwardFriction);
    desc.lateralTireForceFunction = ToTireFunction(m_SidewaysFriction);
    desc.inverseWheelMass = GetInverseWheelMass();
    // The kit then feeds slip velocities into both tire functions, so the slip values of the
    // curves are speeds, not ratios or angles.
    desc.wheelFlags = NX_WF_INPUT_LAT_SLIPVELOCITY | NX_WF_INPUT_LNG_SLIPVELOCITY;
    desc.materialIndex = kWheelMaterial;
    // A rebuilt wheel starts without drive, brake or steering, whatever the previous shape had
    // been given.
    desc.motorTorque = 0;
    desc.brakeTorque = 0;
    desc.steerAngle = 0;
    m_IsTrigger = false;
    // This test follows the Cleanup above, so a wheel that finds no body does not go on with its
    // earlier shape. The ignored body is passed on here and to FinalizeCreate alike.
    if (FindNewAttachedRigidbody(ignoreRigidbody) == nullptr)
    {
        ErrorStringObject("WheelCollider requires an attached Rigidbody to function.", GetInstanceID());
        return;
    }
    FinalizeCreate(desc, false, ignoreRigidbody);
}

// A sleeping body is not simulated, so without this a changed wheel would show no effect until
// something else woke it. Only dynamic actors can be woken.
void WheelCollider::WakeBody()
{
    if (m_Shape != nullptr && m_Shape->getActor().isDynamic())
        m_Shape->getActor().wakeUp();
}

void WheelCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    m_Shape->setRadius(GetScaledRadius());
    m_Shape->setSuspensionTravel(GetScaledSuspensionDistance());
    WakeBody();
}

void WheelCollider::TransformChanged(int changeMask)
{
    // A new parent does not move the wheel to another body: only a
    // re-creation does.
    if (m_Shape == nullptr)
        return;
    // On a body the shape is placed relative to the body's Transform; without one it takes a world
    // pose from its own Transform. If no relative pose can be computed, the shape keeps its last
    // one.
    if (Rigidbody* body = GetRigidbody())
    {
        NxMat34 local;
        if (GetRelativeToParentPose(*GetGameObject().GetTransform(), *body->GetGameObject().GetTransform(),
                                    local))
            m_Shape->setLocalPose(local);
    }
    else
        FetchPoseFromTransform();
    // Radius and travel depend on the scale alone, so a plain move or turn does not send them
    // again.
    if (changeMask & kScaleChanged)
        ScaleChanged();
    WakeBody();
}

void WheelCollider::FetchPoseFromTransform()
{
    if (m_Shape == nullptr)
        return;
    Transform& transform = *GetGameObject().GetTransform();
    SetStaticPose(transform.GetRotation(), transform.TransformPoint(m_Center));
}

bool WheelCollider::GetRelativeToParentPose(Transform& self, Transform& parent, NxMat34& out)
{
    return RelativePose(parent, self.TransformPoint(m_Center), self.GetRotation(), out);
}

// The centre is part of the pose, not a separate kit setting, so a change is passed on as a move
// without the scale flag.
void WheelCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    if (m_Shape == nullptr)
        return;
    TransformChanged(kPositionChanged | kRotationChanged);
    WakeBody();
}

void WheelCollider::SetRadius(float radius)
{
    m_Radius = radius;
    if (m_Shape == nullptr)
        return;
    m_Shape->setRadius(GetScaledRadius());
    WakeBody();
}

void WheelCollider::SetSuspensionDistance(float distance)
{
    m_SuspensionDistance = distance;
    if (m_Shape == nullptr)
        return;
    m_Shape->setSuspensionTravel(GetScaledSuspensionDistance());
    WakeBody();
}

void WheelCollider::SetSuspensionSpring(const JointSpring& spring)
{
    // The comparison only spares the assignment. The shape is updated even for an equal spring,
    // which AwakeAfterLoad depends on when it passes the field to itself.
    if (spring.spring != m_SuspensionSpring.spring || spring.damper != m_SuspensionSpring.damper ||
        spring.targetPosition != m_SuspensionSpring.targetPosition)
        m_SuspensionSpring = spring;
    if (m_Shape == nullptr)
        return;
    m_Shape->setSuspension(ToSpring(m_SuspensionSpring));
    WakeBody();
}

void WheelCollider::SetForwardFriction(const WheelFrictionCurve& curve)
{
    // As with the spring, an equal curve skips the copy but still reaches the shape.
    if (!(curve == m_ForwardFriction))
        m_ForwardFriction = curve;
    if (m_Shape == nullptr)
        return;
    m_Shape->setLongitudalTireForceFunction(ToTireFunction(m_ForwardFriction));
    WakeBody();
}

void WheelCollider::SetSidewaysFriction(const WheelFrictionCurve& curve)
{
    if (!(curve == m_SidewaysFriction))
        m_SidewaysFriction = curve;
    if (m_Shape == nullptr)
        return;
    m_Shape->setLateralTireForceFunction(ToTireFunction(m_SidewaysFriction));
    WakeBody();
}

void WheelCollider::SetMass(float mass)
{
    // A new mass is raised to at least 1e-5, so 0 is stored as 1e-5. An unchanged mass is not
    // clamped: a loaded 0 passed back by AwakeAfterLoad stays 0 in the field, and
    // GetInverseWheelMass turns it into 100000.
    if (mass != m_Mass)
        m_Mass = std::max(mass, kWheelMinimumMass);
    if (m_Shape == nullptr)
        return;
    m_Shape->setInverseWheelMass(GetInverseWheelMass());
    WakeBody();
}

void WheelCollider::AwakeAfterLoad(int awakeMode)
{
    // Without a shape there is nothing to refresh, since Create reads the fields itself. With one,
    // the setters send the loaded values over before the base class continues.
    if (m_Shape != nullptr)
    {
        SetCenter(m_Center);
        SetRadius(m_Radius);
        SetSuspensionDistance(m_SuspensionDistance);
        SetSuspensionSpring(m_SuspensionSpring);
        SetForwardFriction(m_ForwardFriction);
        SetSidewaysFriction(m_SidewaysFriction);
        SetMass(m_Mass);
    }
    Super::AwakeAfterLoad(awakeMode);
}

VELMO_CLASS_PREREGISTRATION(WheelCollider, WheelCollider::PreRegister())
