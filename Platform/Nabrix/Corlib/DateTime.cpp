/*
 * Packs a moment into one 64-bit word and computes on it: calendar parts become a day count and
 * then ticks, and the getters undo those steps when asked. The New that takes parts, the clock
 * getters, AddSeconds and both conversions hand their ticks to the New that takes ticks, which
 * checks the range before packing. The time comes from the system clock and the zone offset from
 * the C library, so no state is kept here between calls.
 */
#include "Platform/Nabrix/Corlib/DateTime.h"

#include <string>

#include <chrono>
#include <cmath>
#include <ctime>

using System::DateTime;
using System::DateTimeKind;

namespace
{
// Ticks from 0001-01-01 to 1970-01-01.
constexpr int64_t kUnixEpochTicks = 621355968000000000LL;
constexpr int64_t kTicksPerDay = DateTime::kTicksPerSecond * 86400;

[[noreturn]] void RaiseOutOfRange(const char* what)
{
    nabrix::RaiseNamed("System", "ArgumentOutOfRangeException", what);
}

// The runtime's own words for a parameter out of range, naming it.
[[noreturn]] void RaiseParameterOutOfRange(const char* parameter)
{
    const std::string message =
        std::string("Specified argument was out of the range of valid values.\nParameter name: ") + parameter;
    RaiseOutOfRange(message.c_str());
}

// Century years are leap only when 400 divides them: 1900 has 365 days, 2000 has 366.
bool IsLeap(int64_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int32_t DaysInMonth(int64_t year, int32_t month)
{
    // Indexed by month - 1, so the caller must have checked that month lies in 1 to 12.
    static const int32_t days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : days[month - 1];
}

// Days from 1970-01-01 to the civil date, and back (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d)
{
    // Years are counted from March, so January and February belong to the year before and the leap
    // day falls at a year's end.
    y -= m <= 2;
    // Rounds down for negative years too, which keeps yoe within 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A 400-year era has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
    // 2000-03-01, era is 5 and doe is 0, giving 730485 - 719468 = 11017.
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, int32_t& m, int32_t& d)
{
    // Shifts the origin to 0000-03-01, the start of an era; 11017 becomes 730485, which is era 5,
    // day 0, and so 2000-03-01.
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365; without that, the last days of an era would
    // land in year 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = (int32_t)(doy - (153 * mp + 2) / 5 + 1);
    // mp counts from March as 0, so 10 and 11 are January and February, for which the next line
    // adds the year back.
    m = (int32_t)(mp < 10 ? mp + 3 : mp - 9);
    y = yoe + era * 400 + (m <= 2);
}

int64_t UnixTicksNow()
{
    const auto now = std::chrono::system_clock::now();
    // A tick is 100 ns, so 1.5 seconds come out as 15000000.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count() / 100;
}

// The local offset (daylight saving included) at a moment given in UTC ticks.
int64_t LocalOffsetTicks(int64_t utcTicks)
{
    const std::time_t seconds = (std::time_t)((utcTicks - kUnixEpochTicks) / DateTime::kTicksPerSecond);
    std::tm local{};
    localtime_r(&seconds, &local);
    // tm_gmtoff is in seconds east of UTC: two hours ahead gives 7200, or 72000000000 ticks.
    return (int64_t)local.tm_gmtoff * DateTime::kTicksPerSecond;
}
} // namespace

NABRIX_DEFINE_ENUM(System::DateTimeKind, "mscorlib", "System", "DateTimeKind")
{
    b.Value("Unspecified", 0);
    b.Value("Utc", 1);
    b.Value("Local", 2);
}

NABRIX_DEFINE_VALUETYPE(DateTime, "mscorlib", "System", "DateTime")
{
    b.Flags(nabrix::kTypeAttrSerializable);
    b.Field<&DateTime::dateData>("dateData", nabrix::kFieldAttrPrivate);
    b.Method<&DateTime::get_Now>("get_Now");
    b.Method<&DateTime::get_UtcNow>("get_UtcNow");
    b.Method<&DateTime::get_Ticks>("get_Ticks");
    b.Method<&DateTime::get_Kind>("get_Kind");
    b.Method<&DateTime::get_Year>("get_Year");
    b.Method<&DateTime::get_Month>("get_Month");
    b.Method<&DateTime::get_Day>("get_Day");
    b.Method<&DateTime::get_Hour>("get_Hour");
    b.Method<&DateTime::get_Minute>("get_Minute");
    b.Method<&DateTime::get_Second>("get_Second");
    b.Method<&DateTime::AddSeconds>("AddSeconds");
    b.Method<&DateTime::ToLocalTime>("ToLocalTime");
    b.Method<&DateTime::ToUniversalTime>("ToUniversalTime");
}

DateTime DateTime::New(int64_t ticks, DateTimeKind kind)
{
    // kMaxTicks is below 2^62, so ticks that pass this test cannot spill into the two kind bits.
    if (ticks < 0 || ticks > kMaxTicks)
        RaiseParameterOutOfRange("ticks");
    if ((int32_t)kind < 0 || (int32_t)kind > 2)
        nabrix::RaiseNamed("System", "ArgumentException", "Invalid DateTimeKind value.");
    DateTime result;
    // Local (2) sets only bit 63 and Utc (1) only bit 62; get_Kind shifts the unsigned word back
    // down, so no sign bit is dragged in.
    result.dateData = (uint64_t)ticks | ((uint64_t)kind << 62);
    return result;
}

DateTime DateTime::New(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                       DateTimeKind kind)
{
    // The order matters: DaysInMonth indexes a table by month, and is reached only once month is
    // known to be 1 to 12.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        RaiseOutOfRange("Year, Month, and Day parameters describe an un-representable DateTime.");
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        RaiseOutOfRange("Hour, Minute, and Second parameters describe an un-representable DateTime.");
    const int64_t days = DaysFromCivil(year, month, day);
    const int64_t ticks = kUnixEpochTicks + days * kTicksPerDay +
                          ((int64_t)hour * 3600 + (int64_t)minute * 60 + second) * kTicksPerSecond;
    return New(ticks, kind);
}

DateTime DateTime::get_Now()
{
    const int64_t utc = kUnixEpochTicks + UnixTicksNow();
    // The offset is looked up with UTC ticks, as LocalOffsetTicks expects, and only then added.
    return New(utc + LocalOffsetTicks(utc), DateTimeKind::Local);
}

DateTime DateTime::get_UtcNow()
{
    return New(kUnixEpochTicks + UnixTicksNow(), DateTimeKind::Utc);
}

int32_t DateTime::get_Year()
{
    int64_t y;
    int32_t m, d;
    // Each side is divided by itself. The epoch is exactly 719162 days, and ticks are never
    // negative, so the day rounds down even before 1970; dividing the difference would round those
    // days up.
    CivilFromDays(get_Ticks() / kTicksPerDay - kUnixEpochTicks / kTicksPerDay, y, m, d);
    return (int32_t)y;
}

int32_t DateTime::get_Month()
{
    int64_t y;
    int32_t m, d;
    CivilFromDays(get_Ticks() / kTicksPerDay - kUnixEpochTicks / kTicksPerDay, y, m, d);
    return m;
}

int32_t DateTime::get_Day()
{
    int64_t y;
    int32_t m, d;
    CivilFromDays(get_Ticks() / kTicksPerDay - kUnixEpochTicks / kTicksPerDay, y, m, d);
    return d;
}

int32_t DateTime::get_Hour()
{
    // Tick 0 is a midnight, so the remainder by 24 is the hour of the day without any calendar
    // work.
    return (int32_t)(get_Ticks() / (kTicksPerSecond * 3600) % 24);
}

int32_t DateTime::get_Minute()
{
    return (int32_t)(get_Ticks() / (kTicksPerSecond * 60) % 60);
}

int32_t DateTime::get_Second()
{
    return (int32_t)(get_Ticks() / kTicksPerSecond % 60);
}

DateTime DateTime::AddSeconds(double value)
{
    // The half is added away from zero because the cast below truncates: 0.0016 seconds is 1.6 ms,
    // becomes 2.1 and then 2 ms.
    const double millis = value * 1000 + (value >= 0 ? 0.5 : -0.5);
    // Written as a negated range test so that NaN, which fails both comparisons, is refused as
    // well. The bound, the length of the whole calendar in milliseconds, also keeps the cast and
    // the sum below within 64 bits.
    if (!(millis > -315537897600000.0 && millis < 315537897600000.0))
        RaiseParameterOutOfRange("value");
    const int64_t ticks = get_Ticks() + (int64_t)millis * 10000;
    if (ticks < 0 || ticks > kMaxTicks)
        RaiseParameterOutOfRange("value");
    return New(ticks, get_Kind());
}

DateTime DateTime::ToUniversalTime()
{
    if (get_Kind() == DateTimeKind::Utc)
        return *this;
    // The offset at the UTC moment this local time names: a first guess from
    // the local ticks, then the offset in force at the guessed moment.
    const int64_t local = get_Ticks();
    const int64_t offset = LocalOffsetTicks(local - LocalOffsetTicks(local));
    int64_t ticks = local - offset;
    // Clamped because New would raise near the ends of the range: 0001-01-01 00:00 in a zone ahead
    // of UTC becomes tick 0.
    ticks = ticks < 0 ? 0 : ticks > kMaxTicks ? kMaxTicks : ticks;
    return New(ticks, DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime()
{
    if (get_Kind() == DateTimeKind::Local)
        return *this;
    int64_t ticks = get_Ticks() + LocalOffsetTicks(get_Ticks());
    ticks = ticks < 0 ? 0 : ticks > kMaxTicks ? kMaxTicks : ticks;
    return New(ticks, DateTimeKind::Local);
}
