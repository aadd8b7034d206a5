#pragma once
// The Game Center stand-in: the local player's sign-in, score and
// achievement reports, the score and achievement lists and the system
// screens. This machine reaches no Game Center: a sign-in is refused unless
// a test accepts it, and reports made before sign-in fail ("Must
// authenticate first", logged by the platform). Every answer comes on a
// later frame through the service completions; like the platform, the
// stand-in keeps one completion per kind of request, so a second request
// of a kind made before the first's answer takes over both answers. Every
// call is recorded (service "GameCenter"). Main thread.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace GameCenter
{
using Completion = std::function<void(bool success)>;

bool IsAuthenticated();
void Authenticate(Completion completion);
void ReportScore(int64_t score, const std::string& leaderboardID, Completion completion);
void ReportProgress(const std::string& achievementID, double percent, Completion completion);
// The leaderboard's score values, best first.
void LoadScores(const std::string& leaderboardID, std::function<void(std::vector<int64_t>)> completion);
// The number of achievements the player has progress on.
void LoadAchievements(std::function<void(size_t)> completion);
void ShowAchievementsUI();
void ShowLeaderboardUI();
void ShowDefaultAchievementCompletionBanner(bool value);

// ---- test side ----
// Later sign-ins succeed (or are refused again).
void AcceptSignInForTesting(bool accept);
// Idle again: signed out, nothing kept or pending.
void ResetForTesting();
} // namespace GameCenter
