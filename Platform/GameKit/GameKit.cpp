/*
 * Queues GameKit requests under one lock and answers them on a server thread when one is running.
 * The public calls turn their parameters into a list of strings, which a test's answer function or
 * the built-in local account reads back by position. Completions then run on the server thread
 * with the kit's lock released, so they may call back in here. While the kit is marked absent,
 * requests are dropped and their completions are not called. Tests can also take the queued
 * requests and complete them by themselves.
 */
#include "Platform/GameKit/GameKit.h"

#include "Platform/Services/ServicesRecorder.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

// Shared between a leaderboard and its running request, so the answer can clear the flag even if
// the leaderboard is gone. The flag is atomic because the server thread clears it while others may
// read it.
struct GameKit::GKLeaderboard::State
{
    std::atomic<bool> loading{false};
};

namespace GameKit
{
namespace
{
struct Kit
{
    // Guards every other field here. It is not recursive, so code holding it must not call the
    // public functions, which lock it again.
    std::mutex mutex;
    bool present = false;
    bool authenticated = false;
    bool underage = false;
    std::optional<std::string> playerID;
    std::optional<std::string> alias;
    std::string signInID = "G:1";
    std::string signInAlias = "Player";
    // Requests in the order they were made, waiting for the server thread or for a test to take
    // them.
    std::vector<Request> pending;
    std::vector<std::string> screens;
    // Signalled when a request arrives, when a batch is finished and when serving stops; the
    // server thread and `WaitUntilIdleForTesting` both wait on it.
    std::condition_variable changed;
    std::thread server;
    bool serving = false;
    // Batches taken from `pending` whose completions have not all returned. Without it the queue
    // would look idle while answers are still running.
    int inFlight = 0;
};

Kit& TheKit()
{
    // Never destroyed: a completion thread may still ask while the process ends.
    static Kit* kit = new Kit;
    return *kit;
}

bool Present()
{
    Kit& kit = TheKit();
    std::lock_guard<std::mutex> lock(kit.mutex);
    return kit.present;
}

// Without GameKit nothing is sent: the messages go to a class that is not
// there.
void Queue(const std::string& call, std::vector<std::string> arguments, Completion completion)
{
    Kit& kit = TheKit();
    std::unique_lock<std::mutex> lock(kit.mutex);
    if (!kit.present)
        return;
    // Recorded before the request is stored, because the next line moves the arguments away.
    ServicesRecorder::Record("GameKit", call, arguments);
    kit.pending.push_back(Request{call, std::move(arguments), std::move(completion)});
    kit.changed.notify_all();
}

// What the local account holds: the best score of each leaderboard and the
// achievements reported, by identifier.
struct Account
{
    // Guards the account. Where both locks are held, as in `ResetForTesting`, the kit's is taken
    // first; keep that order to avoid a deadlock.
    std::mutex mutex;
    std::string playerID;
    std::string alias;
    std::map<std::string, GKScore> best;
    std::map<std::string, GKAchievement> achievements;
};

Account& TheAccount()
{
    // Never destroyed, as the kit.
    static Account* account = new Account;
    return *account;
}

double Now()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// A missing argument reads as an empty string, so callers need no length check.
std::string Argument(const Request& request, size_t index)
{
    return index < request.arguments.size() ? request.arguments[index] : std::string();
}

int32_t IntegerArgument(const Request& request, size_t index, int32_t fallback)
{
    const std::string text = Argument(request, index);
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // The whole text has to be a number: "7" gives 7, while "7x" and an empty text give the
    // fallback.
    return text.empty() || *end != '\0' ? fallback : static_cast<int32_t>(value);
}

// The local account's answer to a request, as Game Center answers a player
// with no photo and no friends in a game that declares no achievement.
Reply AnswerLocally(const Request& request)
{
    // Runs on the server thread, which has released the kit's lock by then. A call name not
    // matched below gets a default reply.
    Account& account = TheAccount();
    std::lock_guard<std::mutex> lock(account.mutex);
    Reply reply;
    const std::string& call = request.call;
    if (call == "authenticate")
        reply.authenticated = true;
    else if (call == "loadPhoto")
        reply.error = "The player has no photo.";
    else if (call == "loadImage")
        reply.error = "The achievement has no image.";
    else if (call == "loadFriends")
        reply.identifiers = std::vector<std::string>{};
    else if (call == "loadPlayers")
    {
        // Set to an empty list first, so a request that matches nobody still answers with a list.
        // The local account is the only player it can find.
        reply.players = std::vector<GKPlayer>{};
        for (const std::string& id : request.arguments)
            if (id == account.playerID)
                reply.players->push_back(GKPlayer{account.playerID, account.alias, false});
    }
    else if (call == "loadAchievementDescriptions")
        reply.descriptions = std::vector<GKAchievementDescription>{};
    else if (call == "loadAchievements")
    {
        reply.achievements = std::vector<GKAchievement>{};
        for (const auto& [id, achievement] : account.achievements)
            reply.achievements->push_back(achievement);
    }
    else if (call == "reportAchievement")
    {
        // The first report creates the entry and later ones overwrite it, even with a lower
        // percentage: 60 and then 40 leaves 40.
        GKAchievement& achievement = account.achievements[Argument(request, 0)];
        achievement.identifier = Argument(request, 0);
        achievement.percentComplete = std::strtod(Argument(request, 1).c_str(), nullptr);
        achievement.isCompleted = achievement.percentComplete >= 100.0;
        achievement.lastReportedDate = Now();
        achievement.showsCompletionBanner = Argument(request, 2) == "banner";
    }
    else if (call == "reportScore")
    {
        const std::string category = Argument(request, 0);
        const int64_t value = std::strtoll(Argument(request, 1).c_str(), nullptr, 10);
        auto it = account.best.find(category);
        // Only a strictly higher score replaces the record, so an equal one keeps the earlier
        // date.
        if (it == account.best.end() || value > it->second.value)
            account.best[category] =
                GKScore{category, value, Now(), std::to_string(value), account.playerID, 1};
    }
    else if (call == "loadScores")
    {
        // category, time scope, player scope, range location and length,
        // then the players asked for (none: everyone).
        reply.scores = std::vector<GKScore>{};
        reply.title = Argument(request, 0);
        const auto it = account.best.find(Argument(request, 0));
        if (it != account.best.end())
        {
            // The first five arguments are fixed, so a sixth or later one is a player identifier.
            // With players named, the local one has to be among them.
            bool asked = request.arguments.size() <= 5;
            for (size_t i = 5; i < request.arguments.size(); ++i)
                asked = asked || request.arguments[i] == account.playerID;
            const int32_t from = IntegerArgument(request, 3, 1);
            const int32_t length = IntegerArgument(request, 4, 10);
            // Filled in whenever the leaderboard has a score, even if the range or the players
            // asked for leave it out of the list.
            reply.localPlayerScore = it->second;
            reply.maxRange = 1;
            // The single score sits at position 1, so the range has to cover it: location 1 with
            // length 10 does, location 2 or length 0 does not.
            if (asked && from <= 1 && from + length > 1)
                reply.scores->push_back(it->second);
        }
    }
    else if (call == "resetAchievements")
        account.achievements.clear();
    return reply;
}

void StopServing();

void StartServing(std::function<Reply(const Request&)> answer)
{
    // An earlier server is joined first, since assigning over a thread that is still joinable ends
    // the process. It must happen before the lock, which `StopServing` takes itself.
    StopServing();
    Kit& kit = TheKit();
    std::lock_guard<std::mutex> lock(kit.mutex);
    kit.serving = true;
    // The new thread blocks on the mutex until this function returns. Requests queued before
    // serving began are answered too, as the wait checks its condition before sleeping.
    kit.server = std::thread(
        [answer]
        {
            Kit& kit = TheKit();
            std::unique_lock<std::mutex> lock(kit.mutex);
            for (;;)
            {
                kit.changed.wait(lock, [&] { return !kit.serving || !kit.pending.empty(); });
                // Stopping wins over pending work: requests not yet taken stay in the queue for a
                // later server or for a test.
                if (!kit.serving)
                    return;
                std::vector<Request> taken;
                taken.swap(kit.pending);
                // Raised under the same lock as the swap, so a waiter cannot see an empty queue
                // and no batch in between.
                kit.inFlight++;
                // Answers and completions run unlocked; `Authenticate`'s completion, for one,
                // takes this mutex and would deadlock otherwise.
                lock.unlock();
                for (Request& request : taken)
                    request.completion(answer(request));
                lock.lock();
                kit.inFlight--;
                // Wakes `WaitUntilIdleForTesting`, which needs both an empty queue and no batch in
                // flight.
                kit.changed.notify_all();
            }
        });
}

// Ends serving and waits for the thread; a batch already taken is completed first. It must not be
// called from a completion, where the server thread would be joining itself.
void StopServing()
{
    Kit& kit = TheKit();
    std::thread server;
    {
        std::lock_guard<std::mutex> lock(kit.mutex);
        kit.serving = false;
        kit.changed.notify_all();
        // Moved out under the lock and joined after it is released, because the thread needs the
        // mutex to finish. A second call finds no joinable thread and does nothing.
        server.swap(kit.server);
    }
    if (server.joinable())
        server.join();
}

std::string Number(double value)
{
    std::string text = std::to_string(value);
    // Zeros are stripped only down to the decimal point, so "100.000000" becomes "100" and
    // "12.500000" becomes "12.5".
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}
} // namespace

bool GKLeaderboard::isLoading() const
{
    // There is no state before the first `LoadScores`, which counts as not loading.
    return state != nullptr && state->loading.load();
}

bool LoadFramework(const char* path)
{
    (void)path;
    return Present();
}

bool LocalPlayerIsAuthenticated()
{
    Kit& kit = TheKit();
    std::lock_guard<std::mutex> lock(kit.mutex);
    // An absent kit hides the player without forgetting him: the stored values show again once it
    // is present.
    return kit.present && kit.authenticated;
}

bool LocalPlayerIsUnderage()
{
    Kit& kit = TheKit();
    std::lock_guard<std::mutex> lock(kit.mutex);
    return kit.present && kit.underage;
}

std::optional<std::string> LocalPlayerID()
{
    Kit& kit = TheKit();
    std::lock_guard<std::mutex> lock(kit.mutex);
    return kit.present ? kit.playerID : std::nullopt;
}

std::optional<std::string> LocalPlayerAlias()
{
    Kit& kit = TheKit();
    std::lock_guard<std::mutex> lock(kit.mutex);
    return kit.present ? kit.alias : std::nullopt;
}

void Authenticate(Completion completion)
{
    // GameKit signs the player in before it calls back.
    Queue("authenticate", {},
          [completion](const Reply& reply)
          {
              {
                  // The lock ends with this block, before the caller's completion runs, so that
                  // one can already ask for the new player's identifier.
                  Kit& kit = TheKit();
                  std::lock_guard<std::mutex> lock(kit.mutex);
                  // A refused sign-in changes nothing, so a player signed in earlier stays signed
                  // in.
                  if (reply.authenticated)
                  {
                      kit.authenticated = true;
                      kit.playerID = kit.signInID;
                      kit.alias = kit.signInAlias;
                  }
              }
              completion(reply);
          });
}

void LoadFriends(Completion completion)
{
    Queue("loadFriends", {}, std::move(completion));
}

void LoadPlayers(const std::vector<std::string>& identifiers, Completion completion)
{
    Queue("loadPlayers", identifiers, std::move(completion));
}

void LoadPhoto(const std::string& playerID, int32_t size, Completion completion)
{
    Queue("loadPhoto", {playerID, std::to_string(size)}, std::move(completion));
}

void LoadAchievementDescriptions(Completion completion)
{
    Queue("loadAchievementDescriptions", {}, std::move(completion));
}

void LoadImage(const std::string& identifier, Completion completion)
{
    Queue("loadImage", {identifier}, std::move(completion));
}

void LoadAchievements(Completion completion)
{
    Queue("loadAchievements", {}, std::move(completion));
}

void ReportAchievement(const GKAchievement& achievement, Completion completion)
{
    // The order matters: `AnswerLocally` reads the identifier, the percentage and the banner word
    // as arguments 0, 1 and 2.
    Queue("reportAchievement",
          {achievement.identifier, Number(achievement.percentComplete),
           achievement.showsCompletionBanner ? "banner" : "no banner"},
          std::move(completion));
}

void ReportScore(const GKScore& score, Completion completion)
{
    Queue("reportScore", {score.category, std::to_string(score.value)}, std::move(completion));
}

void LoadScores(GKLeaderboard& leaderboard, Completion completion)
{
    // Checked before the flag is set: `Queue` would drop the request, and nothing would then clear
    // `loading`.
    if (!Present())
        return;
    if (leaderboard.state == nullptr)
        leaderboard.state = std::make_shared<GKLeaderboard::State>();
    std::shared_ptr<GKLeaderboard::State> state = leaderboard.state;
    // Set before queueing, since the server thread may answer before `Queue` has returned.
    state->loading = true;
    std::vector<std::string> arguments = {
        leaderboard.category, std::to_string(leaderboard.timeScope), std::to_string(leaderboard.playerScope),
        std::to_string(leaderboard.rangeLocation), std::to_string(leaderboard.rangeLength)};
    // Players come last because their number varies; with none named, the request has exactly five
    // arguments.
    arguments.insert(arguments.end(), leaderboard.playerIDs.begin(), leaderboard.playerIDs.end());
    Queue("loadScores", std::move(arguments),
          [state, completion](const Reply& reply)
          {
              // Cleared first, so `isLoading` already answers false inside the caller's
              // completion.
              state->loading = false;
              completion(reply);
          });
}

void ResetAchievements(Completion completion)
{
    Queue("resetAchievements", {}, std::move(completion));
}

bool PresentAchievementsScreen()
{
    Kit& kit = TheKit();
    std::lock_guard<std::mutex> lock(kit.mutex);
    if (!kit.present)
        return false;
    ServicesRecorder::Record("GameKit", "presentAchievements");
    kit.screens.push_back("achievements");
    return true;
}

bool PresentLeaderboardScreen(const std::optional<std::string>& category, int32_t timeScope)
{
    Kit& kit = TheKit();
    std::lock_guard<std::mutex> lock(kit.mutex);
    if (!kit.present)
        return false;
    // Category "best" with time scope 2 gives "leaderboard best 2". Without a category the screen
    // is just "leaderboard", though the recorder still gets an empty category and the scope.
    std::string screen = "leaderboard";
    if (category)
        screen += " " + *category + " " + std::to_string(timeScope);
    ServicesRecorder::Record("GameKit", "presentLeaderboard",
                             {category.value_or(""), std::to_string(timeScope)});
    kit.screens.push_back(screen);
    return true;
}

void SetPresentForTesting(bool present)
{
    Kit& kit = TheKit();
    std::lock_guard<std::mutex> lock(kit.mutex);
    kit.present = present;
}

// Sets the player directly, with no request or completion involved; the identifier and alias are
// set even when `authenticated` is false.
void SetLocalPlayerForTesting(bool authenticated, const std::string& playerID, const std::string& alias,
                              bool underage)
{
    Kit& kit = TheKit();
    std::lock_guard<std::mutex> lock(kit.mutex);
    kit.authenticated = authenticated;
    kit.playerID = playerID;
    kit.alias = alias;
    kit.underage = underage;
}

// Used by the next sign-in answer to succeed; the current player does not change until then.
void SetSignInPlayerForTesting(const std::string& playerID, const std::string& alias)
{
    Kit& kit = TheKit();
    std::lock_guard<std::mutex> lock(kit.mutex);
    kit.signInID = playerID;
    kit.signInAlias = alias;
}

// Hands over the requests with their completions, leaving the queue empty. Calling those
// completions is then up to the caller.
std::vector<Request> TakeRequestsForTesting()
{
    Kit& kit = TheKit();
    std::lock_guard<std::mutex> lock(kit.mutex);
    std::vector<Request> taken;
    taken.swap(kit.pending);
    return taken;
}

size_t PendingRequestCountForTesting()
{
    Kit& kit = TheKit();
    std::lock_guard<std::mutex> lock(kit.mutex);
    return kit.pending.size();
}

std::vector<std::string> PresentedScreensForTesting()
{
    Kit& kit = TheKit();
    std::lock_guard<std::mutex> lock(kit.mutex);
    return kit.screens;
}

void ServeRequestsForTesting(std::function<Reply(const Request&)> answer)
{
    StartServing(std::move(answer));
}

void WaitUntilIdleForTesting()
{
    Kit& kit = TheKit();
    std::unique_lock<std::mutex> lock(kit.mutex);
    // Also returns when nothing is serving, since the queue would then not drain; requests may
    // still be pending in that case.
    kit.changed.wait(lock, [&] { return !kit.serving || (kit.pending.empty() && kit.inFlight == 0); });
}

void StopServingForTesting()
{
    StopServing();
}

void UseLocalAccount(const std::string& playerID, const std::string& alias)
{
    {
        // Account and kit are locked one after the other, each in its own block. Both are set
        // before serving starts, and the kit's lock has to be free for `StartServing`.
        Account& account = TheAccount();
        std::lock_guard<std::mutex> lock(account.mutex);
        account.playerID = playerID;
        account.alias = alias;
        account.best.clear();
        account.achievements.clear();
    }
    {
        Kit& kit = TheKit();
        std::lock_guard<std::mutex> lock(kit.mutex);
        kit.present = true;
        // Only says who will sign in; the player becomes authenticated through an answered
        // `Authenticate`.
        kit.signInID = playerID;
        kit.signInAlias = alias;
    }
    StartServing(&AnswerLocally);
    // The thread completes into the Game Center layer, whose queue goes at
    // exit: it stops first.
    static std::once_flag joinAtExit;
    // Registered once however often the account is changed. The handler does no harm if serving
    // has already stopped.
    std::call_once(joinAtExit, [] { std::atexit(&StopServing); });
}

void ResetForTesting()
{
    // The thread is stopped before anything is cleared, or a late sign-in answer could
    // authenticate the player again. It must also come before the lock, which it takes itself.
    StopServingForTesting();
    Kit& kit = TheKit();
    std::lock_guard<std::mutex> lock(kit.mutex);
    kit.present = false;
    kit.authenticated = false;
    kit.underage = false;
    kit.playerID.reset();
    kit.alias.reset();
    kit.signInID = "G:1";
    kit.signInAlias = "Player";
    // Requests still waiting are discarded without their completions being called.
    kit.pending.clear();
    kit.screens.clear();
    Account& account = TheAccount();
    std::lock_guard<std::mutex> accountLock(account.mutex);
    account.playerID.clear();
    account.alias.clear();
    account.best.clear();
    account.achievements.clear();
}
} // namespace GameKit
