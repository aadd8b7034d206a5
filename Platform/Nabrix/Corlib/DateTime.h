#pragma once
// System.DateTime, as far as managed code uses it: the current local and UTC
// date and time, dates built from their parts, the parts, whole-second
// arithmetic and the conversion to local time. As in .NET, one 64-bit word
// holds the ticks (100-nanosecond intervals since 0001-01-01 00:00) in its
// low 62 bits and the kind in its top two.
#include "Platform/Nabrix/Corlib/Corlib.h"

#include <cstdint>

namespace System
{
enum class DateTimeKind : int32_t
{
    Unspecified = 0,
    Utc = 1,
    Local = 2,
};
}
NABRIX_DECLARE_ENUM(System::DateTimeKind);

namespace System
{
struct DateTime
{
    NABRIX_CLASS_BODY(DateTime);
    uint64_t dateData;

    static constexpr int64_t kTicksPerSecond = 10000000LL;
    static constexpr int64_t kMaxTicks = 3155378975999999999LL; // 9999-12-31 23:59:59.9999999

    // ArgumentOutOfRangeException outside 0001-01-01 to 9999-12-31 or for
    // parts that name no moment (month 13, February 30, hour 24).
    static DateTime New(int64_t ticks, DateTimeKind kind);
    static DateTime New(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                        int32_t second, DateTimeKind kind);

    static DateTime get_Now();
    static DateTime get_UtcNow();
    int64_t get_Ticks() { return (int64_t)(dateData & 0x3FFFFFFFFFFFFFFFULL); }
    DateTimeKind get_Kind() { return (DateTimeKind)(dateData >> 62); }
    int32_t get_Year();
    int32_t get_Month();
    int32_t get_Day();
    int32_t get_Hour();
    int32_t get_Minute();
    int32_t get_Second();
    // Rounded to the nearest millisecond, as .NET does; keeps the kind.
    DateTime AddSeconds(double value);
    // A local date-time stays as it is; the others are taken as UTC.
    DateTime ToLocalTime();
    // A UTC date-time stays as it is; the others are taken as local time.
    DateTime ToUniversalTime();
};
} // namespace System
