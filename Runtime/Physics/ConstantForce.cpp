/*
 * Hands four stored vectors to the game object's Rigidbody at each fixed step. AddToManager puts
 * the component's node into the fixed-step list, which leads to FixedUpdate, and unlinking the
 * node ends the calls.
 */
#include "Runtime/Physics/ConstantForce.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Serialization/TransferFunctions.h"

ConstantForce::ConstantForce(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Force(0, 0, 0), m_RelativeForce(0, 0, 0), m_Torque(0, 0, 0),
      m_RelativeTorque(0, 0, 0)
{
}

ConstantForce::~ConstantForce()
{
    // Unlinks again even after RemoveFromManager, so that no list is left holding the node of a
    // destroyed component.
    m_FixedUpdateNode.Unlink();
}

template <class TransferFunction> void ConstantForce::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.TransferWithTypeString(m_Force, "m_Force", Vector3f::kTypeName, 0x200000);
    transfer.TransferWithTypeString(m_RelativeForce, "m_RelativeForce", Vector3f::kTypeName, 0x200000);
    transfer.TransferWithTypeString(m_Torque, "m_Torque", Vector3f::kTypeName, 0x200000);
    transfer.TransferWithTypeString(m_RelativeTorque, "m_RelativeTorque", Vector3f::kTypeName, 0x200000);
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(ConstantForce)

void ConstantForce::Reset()
{
    Super::Reset();
    m_Force = m_RelativeForce = m_Torque = m_RelativeTorque = Vector3f(0, 0, 0);
}

// The body is looked up anew at each step instead of being kept, so a Rigidbody added or removed
// meanwhile is noticed. Without one, the error is logged at each step and nothing is pushed.
void ConstantForce::FixedUpdate()
{
    Rigidbody* body = GetGameObject().QueryComponent<Rigidbody>();
    if (body == nullptr)
    {
        ErrorStringObject("ConstantForce requires a Rigidbody component, but non is present.",
                          GetInstanceID());
        return;
    }
    body->AddForce(m_Force, kForceModeForce);
    body->AddRelativeForce(m_RelativeForce, kForceModeForce);
    body->AddTorque(m_Torque, kForceModeForce);
    body->AddRelativeTorque(m_RelativeTorque, kForceModeForce);
}

void ConstantForce::AddToManager()
{
    GetFixedBehaviourManager()->AddBehaviour(m_FixedUpdateNode, -1);
}

void ConstantForce::RemoveFromManager()
{
    m_FixedUpdateNode.Unlink();
}

VELMO_CLASS_PREREGISTRATION(ConstantForce, ConstantForce::PreRegister())
