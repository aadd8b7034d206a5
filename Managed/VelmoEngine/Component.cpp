#include "Managed/VelmoEngine/Component.h"

#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::Behaviour;
using VelmoEngine::Component;
using VelmoEngine::WrapperlessIcall;

NABRIX_DEFINE_CLASS(Component, VelmoEngine::Object, "VelmoEngine", "VelmoEngine", "Component")
{
    b.Constructor<&Component::Ctor>();
}

NABRIX_DEFINE_CLASS(Behaviour, Component, "VelmoEngine", "VelmoEngine", "Behaviour")
{
    b.Constructor<&Behaviour::Ctor>();
    b.Method<&Behaviour::get_enabled>("get_enabled").Attribute<WrapperlessIcall>();
    b.Method<&Behaviour::set_enabled>("set_enabled").Attribute<WrapperlessIcall>();
    b.Method<&Behaviour::get_isActiveAndEnabled>("get_isActiveAndEnabled").Attribute<WrapperlessIcall>();
}

bool Behaviour::get_enabled()
{
    static nabrix::InternalCall<bool(Behaviour*)> icall(kInternalCallLookup_Behaviour_get_enabled);
    return icall(this);
}

void Behaviour::set_enabled(bool value)
{
    // A managed bool crosses into native code as a 32-bit integer.
    static nabrix::InternalCall<void(Behaviour*, int32_t)> icall(kInternalCallLookup_Behaviour_set_enabled);
    icall(this, value ? 1 : 0);
}

bool Behaviour::get_isActiveAndEnabled()
{
    static nabrix::InternalCall<bool(Behaviour*)> icall(kInternalCallLookup_Behaviour_get_isActiveAndEnabled);
    return icall(this);
}
