/*
 * Gives the current time as Unix seconds or a DateTime, shifted by an adjustable offset, and
 * converts between Unix seconds, DateTime and date text. get_currentTimestamp adds customInterval
 * to the system clock and get_currentDateTime builds on it, so SetCustomTimestamp moves both; the
 * conversions ignore the offset. Text is read by Find and MatchAt, which collect the numbers for a
 * DateTime.
 */
#include "Game/ZN/ZNTimeHelper.h"

#include "Game/ZN/ZNDebug.h"
#include "Game/ZN/ZNText.h"
#include "Platform/Nabrix/Corlib/Formatting.h"

#include <chrono>
#include <vector>

using System::DateTime;
using System::DateTimeKind;
using ZN::ZNTimeHelper;

// Seconds added to the system clock; 0 means the real time.
double ZNTimeHelper::customInterval = 0;

NABRIX_DEFINE_CLASS(ZNTimeHelper, System::Object, "Game", "ZN", "ZNTimeHelper")
{
    b.Flags(nabrix::kTypeAttrAbstract | nabrix::kTypeAttrSealed);
    b.StaticField("customInterval", &ZNTimeHelper::customInterval);
    b.Method<&ZNTimeHelper::get_currentTimestamp>("get_currentTimestamp");
    b.Method<&ZNTimeHelper::get_currentDateTime>("get_currentDateTime");
    b.Method<&ZNTimeHelper::get_originDateTime>("get_originDateTime");
    b.Method<&ZNTimeHelper::ConvertFromUnixTimestamp>("ConvertFromUnixTimestamp");
    b.Method<&ZNTimeHelper::ConvertToUnixTimestamp>("ConvertToUnixTimestamp");
    b.Method<&ZNTimeHelper::SetCustomTimestamp>("SetCustomTimestamp");
    b.Method<static_cast<bool (*)(DateTime&, System::String*)>(&ZNTimeHelper::ConvertFromString)>(
        "ConvertFromString");
    b.Method<static_cast<bool (*)(DateTime&, System::String*, DateTimeKind)>(
        &ZNTimeHelper::ConvertFromString)>("ConvertFromString");
}

double ZNTimeHelper::get_currentTimestamp()
{
    const DateTime now = DateTime::get_UtcNow();
    DateTime origin = get_originDateTime();
    // The tick counts are subtracted as integers before the conversion, since a double cannot hold
    // every count of that size exactly.
    const int64_t ticks = const_cast<DateTime&>(now).get_Ticks() - origin.get_Ticks();
    return (double)ticks / (double)DateTime::kTicksPerSecond + customInterval;
}

DateTime ZNTimeHelper::get_currentDateTime()
{
    return ConvertFromUnixTimestamp(get_currentTimestamp());
}

DateTime ZNTimeHelper::get_originDateTime()
{
    return DateTime::New(1970, 1, 1, 0, 0, 0, DateTimeKind::Utc);
}

DateTime ZNTimeHelper::ConvertFromUnixTimestamp(double timestamp)
{
    return get_originDateTime().AddSeconds(timestamp);
}

double ZNTimeHelper::ConvertToUnixTimestamp(DateTime dateTime)
{
    // The ticks are compared as they stand, whatever the kind, so dateTime must already be in UTC.
    DateTime origin = get_originDateTime();
    return (double)(dateTime.get_Ticks() - origin.get_Ticks()) / (double)DateTime::kTicksPerSecond;
}

void ZNTimeHelper::SetCustomTimestamp(double customCurrentTimestamp)
{
    if (customCurrentTimestamp == 0)
    {
        customInterval = 0;
        return;
    }
    // The old offset is taken out first, so repeated calls do not add up: with the clock at 1000,
    // an old offset of 50 and a wanted 5000, the new offset is 5000 - (1050 - 50) = 4000. Time
    // then runs on from 5000.
    customInterval = customCurrentTimestamp - (get_currentTimestamp() - customInterval);
    ZNDebug::CoreLog(ZN::Concat({ZN::Str("ZNTimeHelper.SetCustomTimestamp : customInterval >> "),
                                 nabrix::DoubleToString(customInterval, nullptr)}));
}

namespace
{
bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Matches digits, then each separator followed by digits, at `at`; the
// numbers land in `values` (read as .NET's Int32.Parse would, unchecked).
bool MatchAt(std::u16string_view text, size_t at, const std::u16string_view separators,
             std::vector<int64_t>& values)
{
    // Drops the numbers a failed attempt at an earlier start left behind.
    values.clear();
    size_t i = at;
    for (size_t group = 0; group <= separators.size(); ++group)
    {
        if (group > 0)
        {
            if (i >= text.size() || text[i] != separators[group - 1])
                return false;
            ++i;
        }
        if (i >= text.size() || !IsDigit(text[i]))
            return false;
        int64_t value = 0;
        while (i < text.size() && IsDigit(text[i]))
        {
            // Past this bound further digits are consumed but not added, so the value stays below
            // 10^12: no overflow, yet still above INT32_MAX for Part to see.
            if (value < 100000000000LL)
                value = value * 10 + (text[i] - u'0');
            ++i;
        }
        values.push_back(value);
    }
    return true;
}

// The first match of the pattern anywhere in the text, as the regular
// expressions "(\d+)\-(\d+)\-(\d+) (\d+)\:(\d+)\:(\d+)" and "(\d+)\-(\d+)\-(\d+)"
// find it: the leftmost start whose greedy digit runs complete the pattern.
bool Find(std::u16string_view text, std::u16string_view separators, std::vector<int64_t>& values)
{
    // In "v1 2024-03-05" the starts at 0, 1 and 2 fail and the one at 3 gives 2024, 3, 5.
    for (size_t at = 0; at < text.size(); ++at)
        if (MatchAt(text, at, separators, values))
            return true;
    return false;
}

int32_t Part(int64_t value)
{
    // Int32.Parse of a longer number overflows; a date made of it is refused below.
    return value > INT32_MAX ? -1 : (int32_t)value;
}
} // namespace

bool ZNTimeHelper::ConvertFromString(DateTime& resultDateTime, System::String* dateTimeText)
{
    return ConvertFromString(resultDateTime, dateTimeText, DateTimeKind::Utc);
}

bool ZNTimeHelper::ConvertFromString(DateTime& resultDateTime, System::String* dateTimeText,
                                     DateTimeKind kind)
{
    const std::u16string_view text = ZN::View(dateTimeText);
    std::vector<int64_t> v;
    // The longer pattern must come first, since the date pattern also matches a text with a time
    // and would drop it. It wants one space before the time: "2024-01-02T03:04:05" falls to the
    // date pattern and gives midnight.
    if (Find(text, u"-- ::", v))
    {
        resultDateTime =
            DateTime::New(Part(v[0]), Part(v[1]), Part(v[2]), Part(v[3]), Part(v[4]), Part(v[5]), kind);
        return true;
    }
    if (Find(text, u"--", v))
    {
        resultDateTime = DateTime::New(Part(v[0]), Part(v[1]), Part(v[2]), 0, 0, 0, kind);
        return true;
    }
    return false;
}
