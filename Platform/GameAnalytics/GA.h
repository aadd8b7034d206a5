#pragma once
// The GameAnalytics SDK's stand-in: the settings, user and design-event
// calls the game makes. This machine sends nothing anywhere; every call is
// kept in the services recorder (service "GameAnalytics") with its
// arguments, which is what tests check. The game reaches the SDK as
// `GA::API.Design.NewEvent(...)` or through the static forms below.
#include <optional>
#include <string>

enum class GA_Gender : int
{
    Undefined = 0,
    Male = 1,
    Female = 2,
};

struct GA_Settings
{
    // Recorded as ("Settings.SetCustomUserID", [id]).
    static void SetCustomUserID(const std::string& customID);
};

struct GA_User
{
    // Recorded as ("User.NewUser", [gender number, birth year, friend count]).
    static void NewUser(GA_Gender gender, std::optional<int> birthYear, std::optional<int> friendCount);
};

struct GA_Design
{
    // Recorded as ("Design.NewEvent", [name]) or, with a value, [name, value]
    // (the value in its shortest decimal form, e.g. "1" or "2.5").
    static void NewEvent(const std::string& eventName, std::optional<float> eventValue = std::nullopt);
};

struct GA_API
{
    GA_Settings Settings;
    GA_User User;
    GA_Design Design;
};

struct GA
{
    static GA_API API;
};
