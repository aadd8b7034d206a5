#pragma once
// ConstantForce (class 75): pushes its game object's Rigidbody at every
// fixed step with a world force and torque and a force and torque in the
// body's own frame. A kinematic body takes none of them.
#include "Runtime/Math/Vector3.h"
#include "Runtime/Player/Behaviour.h"
#include "Runtime/Player/BehaviourManager.h"

class ConstantForce : public Behaviour
{
    VELMO_DECLARE_OBJECT(ConstantForce, 75, Behaviour)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    ConstantForce(MemoryLabel label, ObjectCreationMode mode);
    ~ConstantForce() override;

    void Reset() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    Vector3f m_Force;
    Vector3f m_RelativeForce;
    Vector3f m_Torque;
    Vector3f m_RelativeTorque;

private:
    BehaviourListNode m_FixedUpdateNode{this};
};
