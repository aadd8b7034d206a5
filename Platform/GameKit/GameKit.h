#pragma once
// The GameKit framework as the shell's Game Center layer reaches it, loaded
// at run time. This machine has no GameKit: loading the framework fails
// unless the player was given a local account (UseLocalAccount) or a test
// makes it present. Every asynchronous call keeps its completion as a
// pending request; the local account, or a test, completes them on a thread
// of its own as GameKit does. Every call is recorded (service "GameKit").
// Any thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace GameKit
{
// A photo or an image: its size in points and its PNG bytes.
struct GKImage
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> png;
};

struct GKPlayer
{
    std::string playerID;
    std::string alias;
    bool isFriend = false;
};

struct GKAchievementDescription
{
    std::string identifier;
    std::string title;
    std::string achievedDescription;
    std::string unachievedDescription;
    bool isHidden = false;
    int32_t maximumPoints = 0;
};

struct GKAchievement
{
    std::string identifier;
    double percentComplete = 0;
    bool isCompleted = false;
    bool isHidden = false;
    double lastReportedDate = 0; // seconds since 1970-01-01
    bool showsCompletionBanner = false;
};

struct GKScore
{
    std::string category;
    int64_t value = 0;
    double date = 0; // seconds since 1970-01-01
    std::string formattedValue;
    std::string playerID;
    int32_t rank = 0;
};

// What a completion hands over; each request reads its own part. An error
// is its localised description.
struct Reply
{
    std::optional<std::string> error;
    bool authenticated = false;                          // authenticate: the player is now signed in
    std::optional<std::vector<std::string>> identifiers; // loadFriends
    std::optional<std::vector<GKPlayer>> players;        // loadPlayers
    std::optional<std::vector<GKAchievementDescription>> descriptions;
    std::optional<std::vector<GKAchievement>> achievements;
    std::optional<std::vector<GKScore>> scores;
    std::optional<GKScore> localPlayerScore; // loadScores
    uint32_t maxRange = 0;                   // loadScores
    std::optional<std::string> title;        // loadScores
    std::optional<GKImage> image;            // loadPhoto, loadImage
};

using Completion = std::function<void(const Reply&)>;

struct Request
{
    // "authenticate", "loadFriends", "loadPlayers", "loadPhoto",
    // "loadAchievementDescriptions", "loadImage", "loadAchievements",
    // "reportAchievement", "reportScore", "loadScores", "resetAchievements".
    std::string call;
    std::vector<std::string> arguments;
    Completion completion;
};

// A leaderboard request: what the layer set, and whether it still loads.
struct GKLeaderboard
{
    std::string category;
    int32_t timeScope = 2;
    int32_t playerScope = 0;
    int32_t rangeLocation = 1;
    int32_t rangeLength = 10;
    std::vector<std::string> playerIDs;
    bool isLoading() const;

    struct State;
    std::shared_ptr<State> state;
};

// Opens the framework at path; true when it is present (once per process
// is the caller's business).
bool LoadFramework(const char* path);

// The local player.
bool LocalPlayerIsAuthenticated();
bool LocalPlayerIsUnderage();
std::optional<std::string> LocalPlayerID();
std::optional<std::string> LocalPlayerAlias();

void Authenticate(Completion completion);
void LoadFriends(Completion completion);
void LoadPlayers(const std::vector<std::string>& identifiers, Completion completion);
// size 0: small.
void LoadPhoto(const std::string& playerID, int32_t size, Completion completion);
void LoadAchievementDescriptions(Completion completion);
void LoadImage(const std::string& identifier, Completion completion);
void LoadAchievements(Completion completion);
void ReportAchievement(const GKAchievement& achievement, Completion completion);
void ReportScore(const GKScore& score, Completion completion);
void LoadScores(GKLeaderboard& leaderboard, Completion completion);
void ResetAchievements(Completion completion);
// The system screens, presented over the root view controller: false when
// none could be made (no GameKit).
bool PresentAchievementsScreen();
bool PresentLeaderboardScreen(const std::optional<std::string>& category, int32_t timeScope);

// A Game Center account kept on this machine: the framework is found, a
// sign-in succeeds as this player, and the requests are answered on a
// thread of the kit's own from what this process reported (the best score
// of each leaderboard, the progress of each achievement), never sent
// anywhere. The player has no photo, no friends and no achievement
// descriptions. Joined at exit.
void UseLocalAccount(const std::string& playerID, const std::string& alias);

// ---- test side ----
void SetPresentForTesting(bool present);
// The local player GameKit reports before any sign-in completes.
void SetLocalPlayerForTesting(bool authenticated, const std::string& playerID, const std::string& alias,
                              bool underage);
// The player a successful sign-in reports (authenticated = true in a reply).
void SetSignInPlayerForTesting(const std::string& playerID, const std::string& alias);
// Takes the pending requests, oldest first.
std::vector<Request> TakeRequestsForTesting();
size_t PendingRequestCountForTesting();
// The screens presented, "achievements" or "leaderboard CATEGORY SCOPE".
std::vector<std::string> PresentedScreensForTesting();
// A thread of the test's that completes each request as it arrives with
// the reply answer gives (the request's completion is called there).
void ServeRequestsForTesting(std::function<Reply(const Request&)> answer);
// Blocks until nothing is pending and no completion is running.
void WaitUntilIdleForTesting();
// Stops and joins the serving thread.
void StopServingForTesting();
// Absent again, signed out, nothing pending (serving stopped).
void ResetForTesting();
} // namespace GameKit
