#pragma once
// The in-house Game Center wrapper, as far as the achievements use it: the
// 26 achievement identifiers and progress reports. There is no Game Center
// here: a report is logged and kept in `reports` (identifier and percent,
// oldest first, at most 256), which is all a signed-out player would leave.
#include "Platform/Nabrix/Corlib/List.h"

namespace ZN
{
struct ZNGameCenter : System::Object
{
    NABRIX_CLASS_BODY(ZNGameCenter);
    static constexpr int32_t kMaxKeptReports = 256;
    static nabrix::Ref<System::Collections::Generic::List<System::String*>> reports;

    static nabrix::ArrayOf<System::String*>* GetAchievementIDArray();
    // Returns at once; the result would arrive later through a callback.
    static void ReportProgressAchievement(System::String* identifier, float percent);
    // --- screens sign-in ---
    // shared with online services: the sign-in the main menu starts. There
    // is no Game Center: the call is recorded and the player stays signed out.
    static bool isLoggedIn;
    static void SignIn();
    // --- end screens sign-in ---
};
} // namespace ZN
