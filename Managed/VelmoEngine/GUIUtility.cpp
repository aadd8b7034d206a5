#include "Managed/VelmoEngine/GUIUtility.h"

#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::GUIUtility;

NABRIX_DEFINE_CLASS(GUIUtility, System::Object, "VelmoEngine", "VelmoEngine", "GUIUtility")
{
    using G = GUIUtility;
    b.Method<&G::get_keyboardControl>("get_keyboardControl").Attribute<VelmoEngine::WrapperlessIcall>();
    b.Method<&G::set_keyboardControl>("set_keyboardControl").Attribute<VelmoEngine::WrapperlessIcall>();
    b.Method<&G::get_systemCopyBuffer>("get_systemCopyBuffer").Attribute<VelmoEngine::WrapperlessIcall>();
    b.Method<&G::set_systemCopyBuffer>("set_systemCopyBuffer").Attribute<VelmoEngine::WrapperlessIcall>();
}

int32_t GUIUtility::get_keyboardControl()
{
    static nabrix::InternalCall<int32_t()> icall(kInternalCallLookup_GUIUtility_get_keyboardControl);
    return icall();
}

void GUIUtility::set_keyboardControl(int32_t value)
{
    static nabrix::InternalCall<void(int32_t)> icall(kInternalCallLookup_GUIUtility_set_keyboardControl);
    icall(value);
}

nabrix::Ref<System::String> GUIUtility::get_systemCopyBuffer()
{
    static nabrix::InternalCall<System::String*()> icall(kInternalCallLookup_GUIUtility_get_systemCopyBuffer);
    return icall();
}

void GUIUtility::set_systemCopyBuffer(System::String* value)
{
    static nabrix::InternalCall<void(System::String*)> icall(
        kInternalCallLookup_GUIUtility_set_systemCopyBuffer);
    icall(value);
}
