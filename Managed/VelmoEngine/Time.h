#pragma once
// VelmoEngine.Time: the game clock as scripts read it. Inside a fixed step
// time and deltaTime are the fixed step's values.
#include "Platform/Nabrix/Corlib/Corlib.h"

namespace VelmoEngine
{
struct Time : System::Object
{
    NABRIX_CLASS_BODY(Time);
    static float get_time();
    static float get_deltaTime();
    static float get_unscaledTime();
    static float get_unscaledDeltaTime();
    static float get_maximumDeltaTime();
    static float get_smoothDeltaTime();
    static float get_timeScale();
    // Values outside 0 to 100 are refused with an error; the scale stays.
    static void set_timeScale(float value);
    static int32_t get_frameCount();
    // Real seconds since the clock was last reset, read at the call.
    static float get_realtimeSinceStartup();
};
} // namespace VelmoEngine
