// The internal calls of VelmoEngine.Gradient: the managed object owns one
// engine gradient through its m_Ptr field, from Init until its finaliser's
// Cleanup.
#include "Runtime/Core/ScriptingTypes.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

namespace
{
// The managed object: header, then m_Ptr.
struct ManagedGradient
{
    void* klass;
    void* monitor;
    Gradient* m_Ptr;
};

void Gradient_CUSTOM_Init(ScriptingObjectPtr self)
{
    reinterpret_cast<ManagedGradient*>(self)->m_Ptr = new Gradient();
}

void Gradient_CUSTOM_Cleanup(ScriptingObjectPtr self)
{
    ManagedGradient* managed = reinterpret_cast<ManagedGradient*>(self);
    delete managed->m_Ptr;
    managed->m_Ptr = nullptr;
}
} // namespace

VELMO_INTERNAL_CALL_REGISTRATION_ANY_THREAD(Gradient_Init, Gradient_CUSTOM_Init)
VELMO_INTERNAL_CALL_REGISTRATION(Gradient_Cleanup, Gradient_CUSTOM_Cleanup)
