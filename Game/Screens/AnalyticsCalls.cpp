/*
 * Flattens the arguments of the analytics calls to text and files each call as one record under a
 * shared service name. A global object hands the recorder its frame source during static
 * initialisation, so no screen has to set it up.
 */
#include "Game/Screens/AnalyticsCalls.h"

#include "Game/ZN/ZNText.h"
#include "Platform/Services/ServiceRecorder.h"
#include "Runtime/Player/TimeManager.h"

#include <cstdio>

namespace GameAnalyticsSDK
{
namespace
{
const char kService[] = "GameAnalytics";

long FrameOfTheLoop()
{
    // Without a time manager the frame is -1.
    TimeManager* time = GetTimeManager();
    return time != nullptr ? (long)time->GetFrameCount() : -1;
}

// The recorder stamps the calls of every service with the player's frame.
struct InstallFrameSource
{
    InstallFrameSource() { ServiceRecorder::SetFrameSource(&FrameOfTheLoop); }
} g_InstallFrameSource;

std::string Text(System::String* s)
{
    // A null string is recorded as the word null.
    return s != nullptr ? ZN::Utf8(s) : std::string("null");
}

std::string Number(float value)
{
    char buffer[32];
    // Keeps six significant digits: 1.0f gives 1, 1234567 gives 1.23457e+06.
    std::snprintf(buffer, sizeof(buffer), "%g", (double)value);
    return buffer;
}
} // namespace

void GA_Settings::SetCustomUserID(System::String* userID)
{
    ServiceRecorder::Record(kService, "SetCustomUserID", {Text(userID)});
}

void GA_User::NewUser(int32_t gender, int32_t birthYear, int32_t friendCount)
{
    ServiceRecorder::Record(kService, "NewUser",
                            {std::to_string(gender), std::to_string(birthYear), std::to_string(friendCount)});
}

void GA_Design::NewEvent(System::String* eventName, float value)
{
    ServiceRecorder::Record(kService, "NewEvent", {Text(eventName), Number(value)});
}
} // namespace GameAnalyticsSDK
