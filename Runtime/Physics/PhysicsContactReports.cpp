// Turning the kit's reports of a step into script messages: triggers first,
// then collisions, then broken joints, each in the kit's report order.
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Physics/Collider.h"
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
    Rigidbody* otherBody = other->GetRigidbody();
    SendColliderMessage(otherBody != nullptr ? static_cast<Velmo::Component&>(*otherBody) : *other, message,
                        trigger);
    if (otherBody != nullptr && otherBody->GetGameObjectPtr() != other->GetGameObjectPtr() &&
        other->GetIsTrigger())
        SendColliderMessage(*other, message, trigger);
    Rigidbody* triggerBody = trigger->GetRigidbody();
    if (triggerBody != nullptr && triggerBody->GetGameObjectPtr() != trigger->GetGameObjectPtr())
        SendColliderMessage(*triggerBody, message, other);
}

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
    // Joints are not in this build: no report names one yet.
    m_JointBreakReports.clear();
    SetDisableImmediateDestroy(wasDisabled);
}
