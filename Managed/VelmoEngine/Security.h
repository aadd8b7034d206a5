#pragma once
// VelmoEngine.Security, which refuses to load assemblies at run time, and
// VelmoEngine.SystemClock, the clock the immediate-mode GUI repeats by.
#include "Platform/Nabrix/Corlib/Corlib.h"
#include "Platform/Nabrix/Corlib/DateTime.h"

namespace System::Reflection
{
struct Assembly;
}

namespace VelmoEngine
{
struct Security : System::Object
{
    NABRIX_CLASS_BODY(Security);
    // Always null: this player loads no code it was not built with, so the
    // callers take their fallback path.
    static nabrix::Ref<System::Reflection::Assembly>
    LoadAndVerifyAssembly(nabrix::ArrayOf<uint8_t>* assemblyData);
};

struct SystemClock : System::Object
{
    NABRIX_CLASS_BODY(SystemClock);
    // The current local date and time.
    static System::DateTime get_now();
};
} // namespace VelmoEngine
