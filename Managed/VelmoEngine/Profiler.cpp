/*
 * Exposes three memory figures to scripts, each read from native code at the moment of the call
 * and not cached here.
 */
#include "Managed/VelmoEngine/Profiler.h"

#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::Profiler;
using VelmoEngine::WrapperlessIcall;

NABRIX_DEFINE_CLASS(Profiler, System::Object, "VelmoEngine", "VelmoEngine", "Profiler")
{
    // Abstract and sealed together are how the metadata describes a static class: it can be
    // neither instantiated nor derived from.
    b.Flags(nabrix::kTypeAttrAbstract | nabrix::kTypeAttrSealed);
    b.Method<&Profiler::GetRuntimeMemorySize>("GetRuntimeMemorySize").Attribute<WrapperlessIcall>();
    b.Method<&Profiler::GetScriptHeapSize>("GetScriptHeapSize").Attribute<WrapperlessIcall>();
    b.Method<&Profiler::GetTotalAllocatedMemory>("GetTotalAllocatedMemory").Attribute<WrapperlessIcall>();
}

// Signed, unlike the two totals below; mixing them in C++ arithmetic converts this value to
// unsigned, where -1 becomes 4294967295.
int32_t Profiler::GetRuntimeMemorySize(VelmoEngine::Object* o)
{
    static nabrix::InternalCall<int32_t(VelmoEngine::Object*)> icall(
        kInternalCallLookup_Profiler_GetRuntimeMemorySize);
    return icall(o);
}

uint32_t Profiler::GetScriptHeapSize()
{
    static nabrix::InternalCall<uint32_t()> icall(kInternalCallLookup_Profiler_GetScriptHeapSize);
    return icall();
}

uint32_t Profiler::GetTotalAllocatedMemory()
{
    static nabrix::InternalCall<uint32_t()> icall(kInternalCallLookup_Profiler_GetTotalAllocatedMemory);
    return icall();
}
