// Turning the kit's reports of a step into script messages: triggers first,
// then collisions, then broken joints, each in the kit's report order; a
// broken joint's component is destroyed after its message.
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/Joint.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"

namespace
{
void SendColliderMessage(Velmo::Component& target, const ScriptMessageId& message, Collider* parameter)
{
    MessageData data;
    data.SetData<Object*>(parameter, Collider::kClassID);
    target.SendMessage(message, data);
}

// Sends one trigger event to the objects involved, each told of the opposite collider. A status of
// 1 is enter, 2 is exit, and other values are stay. A null collider on either side drops the
// report.
void DeliverTrigger(const TriggerReport& report)
{
    const ScriptMessageId& message = report.status == 1   ? kOnTriggerEnter
                                     : report.status == 2 ? kOnTriggerExit
                                                          : kOnTriggerStay;
    Collider* trigger = report.triggerCollider;
    Collider* other = report.otherCollider;
    if (trigger == nullptr || other == nullptr)
        return;
    SendColliderMessage(*trigger, message, other);
    // The other side hears through its body when it has one, else through the collider itself.
    Rigidbody* otherBody = other->GetRigidbody();
    SendColliderMessage(otherBody != nullptr ? static_cast<Velmo::Component&>(*otherBody) : *other, message,
                        trigger);
    // A trigger on a different game object from its body hears too; on the same object it would be
    // told twice.
    if (otherBody != nullptr && otherBody->GetGameObjectPtr() != other->GetGameObjectPtr() &&
        other->GetIsTrigger())
        SendColliderMessage(*other, message, trigger);
    // Likewise the trigger's body, when it is on another game object.
    Rigidbody* triggerBody = trigger->GetRigidbody();
    if (triggerBody != nullptr && triggerBody->GetGameObjectPtr() != trigger->GetGameObjectPtr())
        SendColliderMessage(*triggerBody, message, other);
}

// The events are a bit set, so one report can send several messages: 10 (2 + 8) sends enter to
// both sides, then stay to both sides.
void DeliverCollision(CollisionReport& report)
{
    static const struct
    {
        int bit;
        const ScriptMessageId* message;
    } kEvents[] = {{2, &kOnCollisionEnter}, {4, &kOnCollisionExit}, {8, &kOnCollisionStay}};
    for (const auto& event : kEvents)
    {
        if ((report.events & event.bit) == 0)
            continue;
        Velmo::Component* sides[2] = {
            report.firstBody != nullptr ? static_cast<Velmo::Component*>(report.firstBody)
                                        : report.firstCollider,
            report.secondBody != nullptr ? static_cast<Velmo::Component*>(report.secondBody)
                                         : report.secondCollider};
        for (int side = 0; side < 2; side++)
        {
            // Both sides receive the same report object, so this has to be set before each send
            // for the receiver to know which side it is.
            report.isSecondSide = side == 1;
            if (sides[side] == nullptr)
                continue;
            MessageData data;
            data.SetData<CollisionReport*>(&report, kMessageParameterCollision);
            sides[side]->SendMessage(*event.message, data);
        }
    }
}
} // namespace

// The loops walk the lists directly, so nothing may add a report while messages go out.
void PhysicsManager::ProcessContactReports()
{
    // Scripts that destroy objects from these messages only schedule the
    // destruction, so every collider and body a report names stays valid.
    const bool wasDisabled = GetDisableImmediateDestroy();
    SetDisableImmediateDestroy(true);
    for (const TriggerReport& report : m_TriggerReports)
        DeliverTrigger(report);
    m_TriggerReports.clear();
    for (CollisionReport& report : m_CollisionReports)
        DeliverCollision(report);
    m_CollisionReports.clear();
    // A broken joint tells its game object when that is active, and goes.
    std::vector<Joint*> broken;
    for (const JointBreakReport& report : m_JointBreakReports)
    {
        // The report holds an ID, so a joint destroyed since the step is found missing here and
        // skipped.
        Joint* joint = ObjectCast<Joint>(InstanceIDToObject(report.jointInstanceID));
        if (joint == nullptr)
            continue;
        Velmo::GameObject* go = joint->GetGameObjectPtr();
        if (go != nullptr && go->IsActiveInHierarchy())
        {
            MessageData data;
            data.SetData<float>(report.impulse, kMessageParameterFloat);
            go->SendMessage(kOnJointBreak, data);
        }
        // Also for an inactive game object: it misses the message, but its joint still goes.
        broken.push_back(joint);
    }
    m_JointBreakReports.clear();
    // Set back to the caller's value, not to false, and before the joints are destroyed, so that
    // the block made above no longer applies to them.
    SetDisableImmediateDestroy(wasDisabled);
    for (Joint* joint : broken)
    {
        // A script may have destroyed it meanwhile.
        if (InstanceIDToObject(joint->GetInstanceID()) == joint)
            DestroyObjectWithChecks(joint);
    }
}
