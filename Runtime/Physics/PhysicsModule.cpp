#include "Runtime/Physics/PhysicsModule.h"

#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Physics/PhysicsManager.h"

#include <new>

namespace
{
PhysicsModule* g_Module = nullptr;
} // namespace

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
