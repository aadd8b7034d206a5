#pragma once
// VelmoEngine.Random: the engine's one process-wide generator, as scripts
// draw from it. Scripts cannot seed it.
#include "Platform/Nabrix/Corlib/Corlib.h"

namespace VelmoEngine
{
struct Vector3;

struct Random : System::Object
{
    NABRIX_CLASS_BODY(Random);
    // Between the bounds, both included.
    static float Range(float min, float max);
    // From min up to max, max excluded (also when max < min).
    static int32_t Range(int32_t min, int32_t max);
    static int32_t RandomRangeInt(int32_t min, int32_t max);
    // In [0, 1], both ends included.
    static float get_value();
    static Vector3 get_insideUnitSphere();
    static Vector3 get_onUnitSphere();
};
} // namespace VelmoEngine
