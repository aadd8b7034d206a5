#include "Platform/Nabrix/Corlib/DateTime.h"

#include <chrono>
#include <ctime>

using System::DateTime;

namespace
{
// Ticks from 0001-01-01 to 1970-01-01.
constexpr int64_t kUnixEpochTicks = 621355968000000000LL;
constexpr int64_t kTicksPerSecond = 10000000LL;
} // namespace

NABRIX_DEFINE_VALUETYPE(DateTime, "mscorlib", "System", "DateTime")
{
    b.Flags(nabrix::kTypeAttrSerializable);
    b.Field<&DateTime::ticks>("ticks", nabrix::kFieldAttrPrivate);
    b.Method<&DateTime::get_Now>("get_Now");
    b.Method<&DateTime::get_Ticks>("get_Ticks");
}

DateTime DateTime::get_Now()
{
    const auto now = std::chrono::system_clock::now();
    const int64_t sinceEpoch =
        std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count() / 100;
    // The local offset (daylight saving included) of this moment.
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    DateTime result;
    result.ticks = kUnixEpochTicks + sinceEpoch + (int64_t)local.tm_gmtoff * kTicksPerSecond;
    return result;
}
