/*
 * Float and integer draws share one global generator state, so each draw moves the sequence on for
 * all callers, and no lock guards it.
 */
#include "Runtime/Core/ScriptingRandom.h"

#include <ctime>

namespace
{
// This must stay defined before g_SeedAtStartup, because objects within a file are initialised in
// order.
ScriptingRandomState g_State;

// Seeds the state as the process starts, before any script can draw.
struct SeedAtStartup
{
    SeedAtStartup() { SeedScriptingRandom((uint32_t)std::time(nullptr)); }
} g_SeedAtStartup;
} // namespace

void SeedScriptingRandom(uint32_t seed)
{
    g_State = XorShift128::Seeded(seed);
}

ScriptingRandomState& GetScriptingRandomState()
{
    return g_State;
}

uint32_t ScriptingRandomDraw()
{
    return g_State.Next();
}

float ScriptingRandomUnitValue(uint32_t draw)
{
    return XorShift128::ToUnit(draw);
}

float ScriptingRandomValue()
{
    return ScriptingRandomUnitValue(ScriptingRandomDraw());
}

float ScriptingRandomRange(float min, float max)
{
    const float t = ScriptingRandomValue();
    // The weights run from max to min: with bounds 0 and 8, t = 0.25 gives 6.
    return t * min + (1.0f - t) * max;
}

int32_t ScriptingRandomRangeInt(int32_t min, int32_t max)
{
    // Unsigned arithmetic holds spans too wide for int32_t. The upper bound is never returned.
    if (min < max)
        return (int32_t)((uint32_t)min + ScriptingRandomDraw() % ((uint32_t)max - (uint32_t)min));
    // Reversed bounds count down from min: 5 and 2 give 5, 4 or 3.
    if (min > max)
        return (int32_t)((uint32_t)min - ScriptingRandomDraw() % ((uint32_t)min - (uint32_t)max));
    // Equal bounds use up no draw.
    return min;
}
