#pragma once
// The native side of the managed Game Center platform: signs the local
// player in, loads players, achievements and scores from GameKit (loaded at
// run time; without it every answer is that of a player who is not signed
// in), reports progress and scores and shows GameKit's screens.
//
// Answers reach scripts by calling static methods of
// VelmoEngine.SocialPlatforms.GameCenter.GameCenterPlatform (or methods of
// the GcLeaderboard that asked) by name. GameKit completes on threads of its
// own, and no script may run there: an answer given on the main thread runs
// at once, any other waits in a queue the player loop empties at the end of
// each frame, the records and images ahead of the completion they belong
// to, and at most one completion per frame.
#include "Runtime/Core/ScriptingTypes.h"

#include <cstdint>
#include <string>
#include <vector>

// The native record behind a managed GcLeaderboard.
struct GcLeaderboardHandle;

void GameCenterAuthenticate();
bool GameCenterAuthenticated();
std::string GameCenterUserName();
std::string GameCenterUserID();
bool GameCenterUnderage();
ScriptingObjectPtr GameCenterUserImage();
void GameCenterLoadFriends();
void GameCenterLoadUsers(const std::vector<std::string>& userIDs);
void GameCenterLoadAchievementDescriptions();
void GameCenterLoadAchievements();
void GameCenterReportProgress(const std::string& identifier, double progress);
void GameCenterReportScore(int64_t score, const std::string& category);
void GameCenterLoadScores(const std::string& category);
void GameCenterShowAchievementsUI();
// No category: the leaderboard screen as GameKit opens it.
void GameCenterShowLeaderboardUI(const std::string* category, int32_t timeScope);
void GameCenterResetAllAchievements();
void GameCenterShowDefaultAchievementBanner(bool value);

// A leaderboard load on behalf of owner (a managed GcLeaderboard, kept
// alive until its result is delivered).
GcLeaderboardHandle* GameCenterLoadLeaderboard(ScriptingObjectPtr owner, const std::string& category,
                                               int32_t from, int32_t count, int32_t playerScope,
                                               int32_t timeScope);
GcLeaderboardHandle* GameCenterLoadLeaderboardWithUsers(ScriptingObjectPtr owner, const std::string& category,
                                                        int32_t timeScope,
                                                        const std::vector<std::string>& userIDs);
bool GameCenterLeaderboardLoading(GcLeaderboardHandle* handle);
// Frees the record; answers still on their way to its owner are dropped.
void GameCenterLeaderboardDispose(GcLeaderboardHandle* handle);

// Main thread, the player loop's last step: the queued records and images,
// up to and including the oldest queued completion.
void ProcessGameCenterQueue();

// Tests: the queue's length, and everything back to the process's start
// (queue emptied, context, cache and banner flag dropped).
size_t GameCenterQueueLengthForTesting();
void ResetGameCenterForTesting();
