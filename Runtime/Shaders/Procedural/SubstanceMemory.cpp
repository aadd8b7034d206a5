/*
 * Passes requests to the labelled allocator with failure allowed, and can make one chosen request
 * fail through an atomic countdown.
 */
#include "Runtime/Shaders/Procedural/SubstanceMemory.h"

#include "Runtime/Core/MemoryManager.h"

#include <atomic>

namespace
{
std::atomic<int> g_FailCountdown{0};

bool ScriptedFailure()
{
    int left = g_FailCountdown.load();
    while (left > 0)
    {
        // A failed exchange reloads left, so concurrent requests each use up one count. Starting
        // from 3, the third request sees 1 and fails.
        if (g_FailCountdown.compare_exchange_weak(left, left - 1))
            return left == 1;
    }
    return false;
}
} // namespace

void* AllocateSubstanceBlock(size_t size, int alignment)
{
    if (ScriptedFailure())
        return nullptr;
    return MallocWithLabel(size, alignment, kMemSubstance, kAllocateOptionMayFail);
}

void FreeSubstanceBlock(void* block)
{
    FreeWithLabel(block, kMemSubstance);
}

void FailSubstanceAllocationAt(int nthRequest)
{
    g_FailCountdown.store(nthRequest > 0 ? nthRequest : 0);
}
