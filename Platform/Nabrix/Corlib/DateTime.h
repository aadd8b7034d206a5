#pragma once
// System.DateTime, as far as the engine API uses it: the current local date
// and time and its ticks.
#include "Platform/Nabrix/Corlib/Corlib.h"

#include <cstdint>

namespace System
{
struct DateTime
{
    NABRIX_CLASS_BODY(DateTime);
    // 100-nanosecond intervals since 0001-01-01 00:00, local time.
    int64_t ticks;

    static DateTime get_Now();
    int64_t get_Ticks() { return ticks; }
};
} // namespace System
