#include "Runtime/Physics/PhysicsModule.h"

#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"

#include <new>

namespace
{
PhysicsModule* g_Module = nullptr;
ManagedCollisionFactory g_CollisionFactory = nullptr;
} // namespace

void SetManagedCollisionFactory(ManagedCollisionFactory factory)
{
    g_CollisionFactory = factory;
}

void PhysicsModule::SetRigidbodyState(Rigidbody& body, const RigidbodyState& state)
{
    body.SetPosition(state.position);
    body.SetRotation(state.rotation);
    body.SetVelocity(state.velocity);
    body.SetAngularVelocity(state.angularVelocity);
}

void PhysicsModule::GetRigidbodyState(Rigidbody& body, RigidbodyState& state)
{
    state.position = body.GetPosition();
    state.rotation = body.GetRotation();
    state.velocity = body.GetVelocity();
    state.angularVelocity = body.GetAngularVelocity();
}

Vector3f PhysicsModule::GetRigidbodyVelocity(Rigidbody& body)
{
    return body.GetVelocity();
}

void PhysicsModule::SetCapsuleColliderHeight(Collider& collider, float height)
{
    if (collider.IsDerivedFrom(CapsuleCollider::kClassID))
        static_cast<CapsuleCollider&>(collider).SetHeight(height);
}

ScriptingObjectPtr PhysicsModule::ConvertCollisionForScript(CollisionReport* collision)
{
    return collision != nullptr && g_CollisionFactory != nullptr ? g_CollisionFactory(*collision) : nullptr;
}

int PhysicsModule::GetColliderMaterial(Collider& collider)
{
    return collider.GetMaterial().GetInstanceID();
}

Vector3f PhysicsModule::GetGravity()
{
    PhysicsManager* manager = GetPhysicsManager();
    return manager != nullptr ? manager->GetGravity() : Vector3f(0, 0, 0);
}

void PhysicsModule::DeleteMemoryStream(MemoryStream* stream)
{
    // No stream is ever made before cooking exists; null is ignored.
    (void)stream;
}

void CreatePhysicsModule()
{
    if (g_Module != nullptr)
        return;
    void* storage = NewWithLabel(sizeof(PhysicsModule), kMemPhysics, true, alignof(PhysicsModule));
    g_Module = new (storage) PhysicsModule();
    SetIPhysics(g_Module);
}

void DestroyPhysicsModule()
{
    if (g_Module == nullptr)
        return;
    SetIPhysics(nullptr);
    g_Module->~PhysicsModule();
    DeleteWithLabel(g_Module, kMemPhysics);
    g_Module = nullptr;
}
