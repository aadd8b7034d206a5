#pragma once
// ZN.ZNGameCenter: the game's door to Game Center, through the engine's
// social platform (VelmoEngine.Social): signing the local player in,
// reporting the leaderboard score and the 26 achievements' progress, and the
// system screens. Results arrive on the main thread in a later frame; each
// is logged and handed to an optional ZNGameCenterCallback. Reports made
// before sign-in fail (the callback hears false at once). Every request is
// recorded (service "GameCenter"), and every progress report is also kept in
// `reports` (identifier and percent, oldest first, at most 256).
#include "Game/Online/ZNServiceCallbacks.h"
#include "Platform/Nabrix/Corlib/List.h"

#include <cstdint>

namespace VelmoEngine::SocialPlatforms
{
struct IScore;
struct IAchievement;
} // namespace VelmoEngine::SocialPlatforms

namespace ZN
{
struct ZNGameCenter : System::Object
{
    NABRIX_CLASS_BODY(ZNGameCenter);
    static constexpr int32_t kMaxKeptReports = 256;
    static nabrix::Ref<System::Collections::Generic::List<System::String*>> reports;
    static nabrix::Ref<System::String> gamecenterLeaderboardID;
    static nabrix::Ref<nabrix::ArrayOf<System::String*>> gamecenterAchievementIDs;
    static nabrix::Ref<nabrix::ArrayOf<int32_t>> gamecenterAchievementScores;

    static bool isLoggedIn();
    static void SignIn();
    static void SignIn(ZNGameCenterCallback* callback);
    // The same arrays on every call (not copies).
    static nabrix::ArrayOf<System::String*>* GetAchievementIDArray();
    static nabrix::ArrayOf<int32_t>* GetAchievementScoreArray();
    static System::String* GetLeaderboardID();
    static void ShowAchievementUI();
    static void ShowLeaderboardUI();
    static void ReportScore(int64_t score);
    static void ReportScore(int64_t score, System::String* leaderboardID);
    static void ReportScore(int64_t score, System::String* leaderboardID, ZNGameCenterCallback* callback);
    // Returns at once; the result arrives later through the callback.
    static void ReportProgressAchievement(System::String* identifier, float percent);
    static void ReportProgressAchievement(System::String* identifier, float percent,
                                          ZNGameCenterCallback* callback);
    // Result handlers of the score and achievement lists: logged only.
    static void LoadScores(nabrix::ArrayOf<VelmoEngine::SocialPlatforms::IScore*>* scores);
    static void LoadAchievements(nabrix::ArrayOf<VelmoEngine::SocialPlatforms::IAchievement*>* achievements);
};
} // namespace ZN
