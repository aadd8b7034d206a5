#pragma once
// VelmoEngine.Profiler: the memory figures scripts may read.
#include "Managed/VelmoEngine/Object.h"

namespace VelmoEngine
{
struct Profiler : System::Object
{
    NABRIX_CLASS_BODY(Profiler);

    // 0 for every object: sizes per object are not tracked in players.
    static int32_t GetRuntimeMemorySize(VelmoEngine::Object* o);
    // 0: the script heap is not measured.
    static uint32_t GetScriptHeapSize();
    // Bytes allocated through the engine's allocators, all of them together.
    static uint32_t GetTotalAllocatedMemory();
};
} // namespace VelmoEngine
