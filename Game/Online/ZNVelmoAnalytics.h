#pragma once
// ZN.ZNVelmoAnalytics: the thin wrapper around the engine maker's analytics
// package. Placed in a scene it starts the package with the application id
// (the services configuration's, else its own serialised field); its static
// operations forward user properties, custom events and purchases, logging
// what is sent and the package's answer. The application id is never
// logged, and a purchase's receipt and signature only by their lengths.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Platform/Nabrix/Corlib/Dictionary.h"

namespace ZN
{
enum class ZNVelmoAnalyticsType : int32_t
{
    startSDK = 0,
    customeEvent = 1,
    setUserID = 2,
    setUserBirthYear = 3,
    setUserGender = 4,
    transaction = 5,
};
} // namespace ZN

NABRIX_DECLARE_ENUM(ZN::ZNVelmoAnalyticsType);

namespace ZN
{
struct ZNVelmoAnalytics : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(ZNVelmoAnalytics);
    using EventData = System::Collections::Generic::Dictionary<System::String*, System::Object*>;
    nabrix::Ref<System::String> velmoAnalyticsAppID;

    void Ctor();
    void Start();

    // Each returns the package's result code (VelmoAnalytics::AnalyticsResult).
    static int32_t StartSDK(System::String* appID);
    // A null map raises ArgumentNullException before the package is called.
    static int32_t CustomEvent(System::String* eventName, EventData* eventData);
    static int32_t SetUserID(System::String* userID);
    static int32_t SetUserBirthYear(int32_t birthYear);
    // 0 M, 1 F, 2 U.
    static int32_t SetUserGender(int32_t gender);
    static int32_t Transaction(System::String* productID, double amount, System::String* currency);
    static int32_t Transaction(System::String* productID, double amount, System::String* currency,
                               System::String* receiptPurchaseData, System::String* signature);
    static void Log(ZNVelmoAnalyticsType type, int32_t result);
};
} // namespace ZN
