#include "Runtime/Core/ScriptingRandom.h"

#include <ctime>

namespace
{
ScriptingRandomState g_State;

// Seeds the state as the process starts, before any script can draw.
struct SeedAtStartup
{
    SeedAtStartup() { SeedScriptingRandom((uint32_t)std::time(nullptr)); }
} g_SeedAtStartup;
} // namespace

void SeedScriptingRandom(uint32_t seed)
{
    g_State.x = seed;
    g_State.y = g_State.x * 1812433253u + 1u;
    g_State.z = g_State.y * 1812433253u + 1u;
    g_State.w = g_State.z * 1812433253u + 1u;
}

ScriptingRandomState& GetScriptingRandomState()
{
    return g_State;
}

uint32_t ScriptingRandomDraw()
{
    ScriptingRandomState& s = g_State;
    const uint32_t t = s.x ^ (s.x << 11);
    s.x = s.y;
    s.y = s.z;
    s.z = s.w;
    s.w = s.w ^ (s.w >> 19) ^ t ^ (t >> 8);
    return s.w;
}

float ScriptingRandomUnitValue(uint32_t draw)
{
    return (float)(draw & 0x007FFFFFu) * 1.1920930376e-07f;
}

float ScriptingRandomValue()
{
    return ScriptingRandomUnitValue(ScriptingRandomDraw());
}

float ScriptingRandomRange(float min, float max)
{
    const float t = ScriptingRandomValue();
    return t * min + (1.0f - t) * max;
}

int32_t ScriptingRandomRangeInt(int32_t min, int32_t max)
{
    if (min < max)
        return (int32_t)((uint32_t)min + ScriptingRandomDraw() % ((uint32_t)max - (uint32_t)min));
    if (min > max)
        return (int32_t)((uint32_t)min - ScriptingRandomDraw() % ((uint32_t)min - (uint32_t)max));
    return min;
}
