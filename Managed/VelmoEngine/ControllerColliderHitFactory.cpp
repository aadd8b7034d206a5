// The managed ControllerColliderHit that "OnControllerColliderHit" handlers
// get, made from the character controller's record of one touched shape.
#include "Managed/VelmoEngine/ManagedRegistration.h"
#include "Managed/VelmoEngine/Physics.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

namespace
{
VelmoEngine::Vector3 ToManagedVector(const Vector3f& v)
{
    // Copies component by component, since the native and managed vectors are separate types.
    return VelmoEngine::Vector3{v.x, v.y, v.z};
}

ScriptingObjectPtr MakeControllerHit(CharacterController& controller, const ControllerHitRecord& record)
{
    auto* hit = nabrix::New<VelmoEngine::ControllerColliderHit>();
    hit->m_Controller =
        static_cast<VelmoEngine::CharacterController*>(GetOrCreateScriptingWrapper(&controller));
    // A record may come without a collider, and handlers then see a null one. The controller is a
    // reference, so it needs no such test.
    hit->m_Collider = record.collider != nullptr
                          ? static_cast<VelmoEngine::Collider*>(GetOrCreateScriptingWrapper(record.collider))
                          : nullptr;
    hit->m_Point = ToManagedVector(record.point);
    hit->m_Normal = ToManagedVector(record.normal);
    hit->m_MoveDirection = ToManagedVector(record.moveDirection);
    // Direction and length stay separate values, copied as recorded; they are not multiplied into
    // one vector.
    hit->m_MoveLength = record.moveLength;
    // The record has no value for this field, so every hit starts with 0.
    hit->m_Push = 0;
    return hit;
}
} // namespace

void InstallControllerColliderHitFactory()
{
    // MakeControllerHit is local to this source, so the native side reaches it through this
    // pointer alone.
    SetManagedControllerHitFactory(&MakeControllerHit);
}
