#pragma once
// VelmoEngine.WrapperlessIcall: marks managed members that are themselves
// internal calls; it has no effect at run time.
#include "Platform/Nabrix/Corlib/Corlib.h"

namespace VelmoEngine
{
struct WrapperlessIcall : System::Attribute
{
    NABRIX_CLASS_BODY(WrapperlessIcall);
    void Ctor() {}
};
} // namespace VelmoEngine
