/*
 * Keeps a local player's sign-in, scores and achievement progress in one state object and answers
 * requests through posted completions. A request is recorded, stores its completion in the slot
 * for its kind and posts an answer that looks the slot up again when it runs. Reports change the
 * stored data at once, and only their answers wait. A reset starts a new generation, which
 * silences the answers still posted from the old one.
 */
#include "Platform/GameKit/GameCenter.h"

#include "Platform/Foundation/NSLog.h"
#include "Platform/Services/ServiceCompletions.h"
#include "Platform/Services/ServicesRecorder.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace GameCenter
{
namespace
{
const char kService[] = "GameCenter";

struct State
{
    bool accept = false;
    bool authenticated = false;
    bool banner = false;
    // Best score per leaderboard, and achievement progress per identifier.
    std::map<std::string, std::vector<int64_t>> scores;
    std::map<std::string, double> progress;
    // One completion per kind: the newest request's.
    Completion signIn, score, achievement;
    std::function<void(std::vector<int64_t>)> scoreList;
    std::function<void(size_t)> achievementList;
    // Stamped on each posted answer; it has to survive a reset, or old answers would look current.
    uint64_t generation = 0;
};

State& The()
{
    static State state;
    return state;
}

// Posts an answer tied to the current generation. After a reset the numbers differ and the call is
// dropped without running.
void Later(std::function<void()> call)
{
    const uint64_t generation = The().generation;
    PostServiceCompletion(
        [generation, call = std::move(call)]
        {
            if (generation == The().generation)
                call();
        });
}

std::string Number(double value)
{
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}
} // namespace

bool IsAuthenticated()
{
    return The().authenticated;
}

void Authenticate(Completion completion)
{
    ServicesRecorder::Record(kService, "Authenticate");
    The().signIn = std::move(completion);
    Later(
        []
        {
            State& state = The();
            // `accept` is read when the answer runs, not when sign-in was requested. Once signed
            // in, the player stays so even if later sign-ins are set to be refused.
            state.authenticated = state.authenticated || state.accept;
            if (state.signIn)
                state.signIn(state.authenticated);
        });
}

void ReportScore(int64_t score, const std::string& leaderboardID, Completion completion)
{
    ServicesRecorder::Record(kService, "ReportScore", {leaderboardID, std::to_string(score)});
    The().score = std::move(completion);
    // Taken now and carried to the answer, so a sign-in that completes in between does not turn a
    // refused report into a success.
    const bool signedIn = The().authenticated;
    if (signedIn)
    {
        auto& list = The().scores[leaderboardID];
        list.push_back(score);
        // Every reported score is kept, duplicates included, in descending order: 5, 9, 7 becomes
        // 9, 7, 5, the order `LoadScores` hands out.
        std::sort(list.begin(), list.end(), std::greater<int64_t>());
    }
    else
        NSLog("Must authenticate first");
    Later(
        [signedIn]
        {
            if (The().score)
                The().score(signedIn);
        });
}

void ReportProgress(const std::string& achievementID, double percent, Completion completion)
{
    ServicesRecorder::Record(kService, "ReportProgress", {achievementID, Number(percent)});
    The().achievement = std::move(completion);
    const bool signedIn = The().authenticated;
    // Progress does not go back: 40 after 60 leaves 60. A first report of 0 still creates an
    // entry, which `LoadAchievements` counts.
    if (signedIn)
        The().progress[achievementID] = std::max(The().progress[achievementID], percent);
    else
        NSLog("Must authenticate first");
    Later(
        [signedIn]
        {
            if (The().achievement)
                The().achievement(signedIn);
        });
}

void LoadScores(const std::string& leaderboardID, std::function<void(std::vector<int64_t>)> completion)
{
    ServicesRecorder::Record(kService, "LoadScores", {leaderboardID});
    The().scoreList = std::move(completion);
    Later(
        [leaderboardID]
        {
            State& state = The();
            std::vector<int64_t> scores;
            // Sign-in is checked when the answer runs. A signed-out player, or a leaderboard
            // without scores, gets an empty list.
            if (state.authenticated)
                scores = state.scores[leaderboardID];
            if (state.scoreList)
                state.scoreList(scores);
        });
}

void LoadAchievements(std::function<void(size_t)> completion)
{
    ServicesRecorder::Record(kService, "LoadAchievements");
    The().achievementList = std::move(completion);
    Later(
        []
        {
            State& state = The();
            if (state.achievementList)
                state.achievementList(state.authenticated ? state.progress.size() : 0);
        });
}

void ShowAchievementsUI()
{
    ServicesRecorder::Record(kService, "ShowAchievementsUI");
}

void ShowLeaderboardUI()
{
    ServicesRecorder::Record(kService, "ShowLeaderboardUI");
}

void ShowDefaultAchievementCompletionBanner(bool value)
{
    ServicesRecorder::Record(kService, "ShowDefaultAchievementCompletionBanner", {value ? "true" : "false"});
    The().banner = value;
}

void AcceptSignInForTesting(bool accept)
{
    The().accept = accept;
}

void ResetForTesting()
{
    // The whole state is replaced, so the next generation number is worked out first and put back
    // afterwards.
    const uint64_t generation = The().generation + 1;
    The() = State{};
    The().generation = generation;
}
} // namespace GameCenter
