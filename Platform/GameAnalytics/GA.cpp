/*
 * Turns each analytics call into one entry in the services recorder, with its arguments converted
 * to text in a fixed order.
 */
#include "Platform/GameAnalytics/GA.h"

#include "Platform/Services/ServicesRecorder.h"

#include <charconv>

GA_API GA::API;

namespace
{
const char kService[] = "GameAnalytics";

// An absent value becomes an empty string, not a dropped argument, so the friend count stays third
// when the birth year is missing.
std::string Optional(const std::optional<int>& value)
{
    return value ? std::to_string(*value) : std::string();
}
} // namespace

void GA_Settings::SetCustomUserID(const std::string& customID)
{
    ServicesRecorder::Record(kService, "Settings.SetCustomUserID", {customID});
}

void GA_User::NewUser(GA_Gender gender, std::optional<int> birthYear, std::optional<int> friendCount)
{
    ServicesRecorder::Record(
        kService, "User.NewUser",
        {std::to_string(static_cast<int>(gender)), Optional(birthYear), Optional(friendCount)});
}

void GA_Design::NewEvent(const std::string& eventName, std::optional<float> eventValue)
{
    if (!eventValue)
    {
        ServicesRecorder::Record(kService, "Design.NewEvent", {eventName});
        return;
    }
    // `to_chars` writes no terminator, so the string is built up to `written.ptr`; 32 bytes hold
    // the shortest form of any float.
    char text[32];
    const auto written = std::to_chars(text, text + sizeof(text), *eventValue);
    ServicesRecorder::Record(kService, "Design.NewEvent", {eventName, std::string(text, written.ptr)});
}
