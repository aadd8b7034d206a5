#pragma once
// The engine maker's analytics package, as a stand-in: start, user
// properties, custom events and purchases. Nothing leaves this machine:
// each call is recorded (service "Analytics") and answers with a result
// code; a call before StartSDK answers NotInitialized, later calls Ok
// unless a test scripts another answer. The application id and purchase
// receipts are never recorded (only their lengths).
#include <map>
#include <string>

namespace VelmoAnalytics
{
enum class AnalyticsResult : int
{
    Ok = 0,
    NotInitialized = 1,
    AnalyticsDisabled = 2,
    TooManyItems = 3,
    SizeLimitReached = 4,
    TooManyRequests = 5,
    InvalidData = 6,
    UnsupportedPlatform = 7,
};
enum class Gender : int
{
    M = 0,
    F = 1,
    U = 2,
};
enum class LogLevel : int
{
    None = 0,
    Error = 1,
    Warning = 2,
    Info = 3,
};

const char* ResultName(AnalyticsResult result);
const char* GenderName(Gender gender);

AnalyticsResult StartSDK(const std::string& appID);
void SetLogLevel(LogLevel level, bool enableLogging);
AnalyticsResult CustomEvent(const std::string& eventName,
                            const std::map<std::string, std::string>& eventData);
AnalyticsResult SetUserId(const std::string& userID);
AnalyticsResult SetUserBirthYear(int birthYear);
AnalyticsResult SetUserGender(Gender gender);
AnalyticsResult Transaction(const std::string& productID, double amount, const std::string& currency);
AnalyticsResult Transaction(const std::string& productID, double amount, const std::string& currency,
                            const std::string& receiptPurchaseData, const std::string& signature);

// ---- test side ----
// The answer of every later call after StartSDK.
void AnswerForTesting(AnalyticsResult result);
void ResetForTesting();
} // namespace VelmoAnalytics
