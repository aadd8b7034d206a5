#pragma once
// The analytics package's calls the screens make. There is no analytics
// service here: each call is recorded in the service recorder (service
// "GameAnalytics") with its arguments as text.
#include "Platform/Nabrix/Corlib/Corlib.h"

namespace GameAnalyticsSDK
{
struct GA_Settings
{
    static void SetCustomUserID(System::String* userID);
};

struct GA_User
{
    // gender 0: not given.
    static void NewUser(int32_t gender, int32_t birthYear, int32_t friendCount);
};

struct GA_Design
{
    static void NewEvent(System::String* eventName, float value);
};
} // namespace GameAnalyticsSDK
