/*
 * Turns each analytics call into a ServicesRecorder entry of text arguments and returns a result
 * code. Two globals decide that code: whether StartSDK last received a non-empty id, and the
 * answer a test has scripted. Event, user and purchase calls record first and then ask Answer, so
 * they leave an entry even before the start. The globals have no locking, so calls from several
 * threads need outside synchronization.
 */
#include "Platform/Analytics/VelmoAnalytics.h"

#include "Platform/Services/ServicesRecorder.h"

#include <charconv>

namespace VelmoAnalytics
{
namespace
{
const char kService[] = "Analytics";
bool g_Started = false;
AnalyticsResult g_Answer = AnalyticsResult::Ok;

AnalyticsResult Answer()
{
    // Not being started outranks a scripted answer, so AnswerForTesting shows no effect here until
    // StartSDK has succeeded in setting the flag.
    return g_Started ? g_Answer : AnalyticsResult::NotInitialized;
}

std::string Number(double value)
{
    char text[32];
    // to_chars writes the shortest text that reads back as the same double, whatever the locale,
    // so 0.99 becomes "0.99". It adds no terminator, hence the string is built up to written.ptr.
    const auto written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}
} // namespace

const char* ResultName(AnalyticsResult result)
{
    // Indexed by the enum's numeric value, so the order must follow AnalyticsResult, and the bound
    // below must grow with the table.
    static const char* const names[] = {"Ok",           "NotInitialized",     "AnalyticsDisabled",
                                        "TooManyItems", "SizeLimitReached",   "TooManyRequests",
                                        "InvalidData",  "UnsupportedPlatform"};
    const int index = static_cast<int>(result);
    return index >= 0 && index < 8 ? names[index] : "";
}

const char* GenderName(Gender gender)
{
    return gender == Gender::M ? "M" : gender == Gender::F ? "F" : gender == Gender::U ? "U" : "";
}

AnalyticsResult StartSDK(const std::string& appID)
{
    ServicesRecorder::Record(kService, "StartSDK", {std::to_string(appID.size()) + " characters"});
    // An empty id also undoes an earlier start, after which other calls answer NotInitialized
    // again.
    g_Started = !appID.empty();
    // A scripted failure is returned here too, yet the package still counts as started.
    return g_Started ? g_Answer : AnalyticsResult::InvalidData;
}

void SetLogLevel(LogLevel level, bool enableLogging)
{
    // The level is recorded as its number, so Warning appears as "2"; nothing is filtered by it
    // here.
    ServicesRecorder::Record(kService, "SetLogLevel",
                             {std::to_string(static_cast<int>(level)), enableLogging ? "true" : "false"});
}

AnalyticsResult CustomEvent(const std::string& eventName, const std::map<std::string, std::string>& eventData)
{
    // The event name comes first, then the pairs in the map's key order, so data b=2, a=1 is
    // recorded as name, "a=1", "b=2" however it was inserted.
    std::vector<std::string> arguments{eventName};
    for (const auto& [key, value] : eventData)
        arguments.push_back(key + "=" + value);
    ServicesRecorder::Record(kService, "CustomEvent", std::move(arguments));
    return Answer();
}

AnalyticsResult SetUserId(const std::string& userID)
{
    ServicesRecorder::Record(kService, "SetUserId", {userID});
    return Answer();
}

AnalyticsResult SetUserBirthYear(int birthYear)
{
    ServicesRecorder::Record(kService, "SetUserBirthYear", {std::to_string(birthYear)});
    return Answer();
}

AnalyticsResult SetUserGender(Gender gender)
{
    // A value outside the enum is recorded as an empty string.
    ServicesRecorder::Record(kService, "SetUserGender", {GenderName(gender)});
    return Answer();
}

AnalyticsResult Transaction(const std::string& productID, double amount, const std::string& currency)
{
    ServicesRecorder::Record(kService, "Transaction", {productID, Number(amount), currency});
    return Answer();
}

AnalyticsResult Transaction(const std::string& productID, double amount, const std::string& currency,
                            const std::string& receiptPurchaseData, const std::string& signature)
{
    // Same entry name as the shorter overload; the two are told apart by five arguments instead of
    // three.
    ServicesRecorder::Record(kService, "Transaction",
                             {productID, Number(amount), currency,
                              std::to_string(receiptPurchaseData.size()) + " bytes of receipt",
                              std::to_string(signature.size()) + " bytes of signature"});
    return Answer();
}

void AnswerForTesting(AnalyticsResult result)
{
    g_Answer = result;
}

void ResetForTesting()
{
    // Only the two globals are reset; entries already recorded stay with ServicesRecorder.
    g_Started = false;
    g_Answer = AnalyticsResult::Ok;
}
} // namespace VelmoAnalytics
