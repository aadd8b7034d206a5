#include "Game/Online/ZNVelmoAnalytics.h"

#include "Game/ZN/ZNHelpers.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Platform/Analytics/VelmoAnalytics.h"
#include "Runtime/Platform/iOS/ServicesConfig.h"

#include <charconv>
#include <map>

using System::String;
using ZN::Str;
using ZN::TextOf;
using ZN::Utf8;
using ZN::ZNVelmoAnalytics;
using ZN::ZNVelmoAnalyticsType;
namespace VA = VelmoAnalytics;

NABRIX_DEFINE_ENUM(ZN::ZNVelmoAnalyticsType, "Game", "ZN", "ZNVelmoAnalyticsType")
{
    b.Value("startSDK", 0);
    b.Value("customeEvent", 1);
    b.Value("setUserID", 2);
    b.Value("setUserBirthYear", 3);
    b.Value("setUserGender", 4);
    b.Value("transaction", 5);
}

NABRIX_DEFINE_CLASS(ZNVelmoAnalytics, VelmoEngine::ScriptBehaviour, "Game", "ZN", "ZNVelmoAnalytics")
{
    using A = ZNVelmoAnalytics;
    b.Field<&A::velmoAnalyticsAppID>("velmoAnalyticsAppID", nabrix::kFieldAttrPrivate);
    b.Constructor<&A::Ctor>();
    b.Method<&A::Start>("Start");
    b.Method<&A::StartSDK>("StartSDK");
    b.Method<&A::CustomEvent>("CustomEvent");
    b.Method<&A::SetUserID>("SetUserID");
    b.Method<&A::SetUserBirthYear>("SetUserBirthYear");
    b.Method<&A::SetUserGender>("SetUserGender");
    b.Method<static_cast<int32_t (*)(String*, double, String*)>(&A::Transaction)>("Transaction");
    b.Method<static_cast<int32_t (*)(String*, double, String*, String*, String*)>(&A::Transaction)>(
        "Transaction");
    b.Method<&A::Log>("Log");
}

namespace
{
std::string Decimal(double value)
{
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}

const char* TypeName(ZNVelmoAnalyticsType type)
{
    static const char* const names[] = {"startSDK",         "customeEvent",  "setUserID",
                                        "setUserBirthYear", "setUserGender", "transaction"};
    const int index = static_cast<int>(type);
    return index >= 0 && index < 6 ? names[index] : "";
}

std::string TransactionLine(String* productID, double amount, String* currency)
{
    return "ZNVelmoAnalytics.Transaction >>> PRODUCT ID : " + Utf8(productID) +
           " , AMOUNT : " + Decimal(amount) + " , CURRENCY : " + Utf8(currency);
}
} // namespace

void ZNVelmoAnalytics::Ctor()
{
    velmoAnalyticsAppID = Str("INPUT YOUR VELMO ANALYTICS APPID");
}

void ZNVelmoAnalytics::Start()
{
    const std::string& configured = GetServicesConfig().analyticsAppId;
    StartSDK(configured.empty() ? velmoAnalyticsAppID.Get() : Str(configured));
    VA::SetLogLevel(VA::LogLevel::Error, true);
}

int32_t ZNVelmoAnalytics::StartSDK(String* appID)
{
    // The id is a deployment setting: only its length is logged.
    ZNHelpers::Log("ZNVelmoAnalytics.StartSDK >>> APPID : " + std::to_string(Utf8(appID).size()) +
                   " characters");
    const int32_t result = static_cast<int32_t>(VA::StartSDK(Utf8(appID)));
    Log(ZNVelmoAnalyticsType::startSDK, result);
    return result;
}

int32_t ZNVelmoAnalytics::CustomEvent(String* eventName, EventData* eventData)
{
    if (eventData == nullptr)
        nabrix::RaiseNamed("System", "ArgumentNullException",
                           "Value cannot be null.\nParameter name: eventData");
    std::map<std::string, std::string> data;
    auto* entries = eventData;
    for (int32_t i = 0; i < entries->get_Count(); ++i)
    {
        const std::string key = Utf8(entries->Keys()[i]);
        String* value = TextOf(entries->Values()[i]);
        const std::string text = value != nullptr ? Utf8(value) : "";
        ZNHelpers::Log("ZNVelmoAnalytics.CustomeEvent >>> Event Name : " + Utf8(eventName) +
                       " , DATA : [KEY : " + key + ", VALUE : " + text + "]");
        data[key] = text;
    }
    const int32_t result = static_cast<int32_t>(VA::CustomEvent(Utf8(eventName), data));
    Log(ZNVelmoAnalyticsType::customeEvent, result);
    return result;
}

int32_t ZNVelmoAnalytics::SetUserID(String* userID)
{
    ZNHelpers::Log("ZNVelmoAnalytics.SetUserID >>> " + Utf8(userID));
    const int32_t result = static_cast<int32_t>(VA::SetUserId(Utf8(userID)));
    Log(ZNVelmoAnalyticsType::setUserID, result);
    return result;
}

int32_t ZNVelmoAnalytics::SetUserBirthYear(int32_t birthYear)
{
    ZNHelpers::Log("ZNVelmoAnalytics.SetUserBirthYear >>> " + std::to_string(birthYear));
    const int32_t result = static_cast<int32_t>(VA::SetUserBirthYear(birthYear));
    Log(ZNVelmoAnalyticsType::setUserBirthYear, result);
    return result;
}

int32_t ZNVelmoAnalytics::SetUserGender(int32_t gender)
{
    const auto value = static_cast<VA::Gender>(gender);
    ZNHelpers::Log(std::string("ZNVelmoAnalytics.SetUserGender >>> ") + VA::GenderName(value));
    const int32_t result = static_cast<int32_t>(VA::SetUserGender(value));
    Log(ZNVelmoAnalyticsType::setUserGender, result);
    return result;
}

int32_t ZNVelmoAnalytics::Transaction(String* productID, double amount, String* currency)
{
    ZNHelpers::Log(TransactionLine(productID, amount, currency));
    const int32_t result = static_cast<int32_t>(VA::Transaction(Utf8(productID), amount, Utf8(currency)));
    Log(ZNVelmoAnalyticsType::transaction, result);
    return result;
}

int32_t ZNVelmoAnalytics::Transaction(String* productID, double amount, String* currency,
                                      String* receiptPurchaseData, String* signature)
{
    const std::string receipt = Utf8(receiptPurchaseData);
    const std::string signed_ = Utf8(signature);
    // A receipt and its signature prove a purchase: only their lengths are logged.
    ZNHelpers::Log(TransactionLine(productID, amount, currency) +
                   " , PURCHASE DATA : " + std::to_string(receipt.size()) +
                   " bytes , SIGNATURE : " + std::to_string(signed_.size()) + " bytes");
    const int32_t result =
        static_cast<int32_t>(VA::Transaction(Utf8(productID), amount, Utf8(currency), receipt, signed_));
    Log(ZNVelmoAnalyticsType::transaction, result);
    return result;
}

void ZNVelmoAnalytics::Log(ZNVelmoAnalyticsType type, int32_t result)
{
    ZNHelpers::Log(std::string("ZNVelmoAnalytics.Log >>> TYPE : ") + TypeName(type));
    ZNHelpers::Log(std::string("ZNVelmoAnalytics.Log >>> RESULT : ") +
                   VA::ResultName(static_cast<VA::AnalyticsResult>(result)));
}
