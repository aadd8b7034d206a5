#include "Platform/GameKit/GameKit.h"

#include "Platform/Services/ServicesRecorder.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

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
    std::mutex mutex;
    bool present = false;
    bool authenticated = false;
    bool underage = false;
    std::optional<std::string> playerID;
    std::optional<std::string> alias;
    std::string signInID = "G:1";
    std::string signInAlias = "Player";
    std::vector<Request> pending;
    std::vector<std::string> screens;
    std::condition_variable changed;
    std::thread server;
    bool serving = false;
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
    ServicesRecorder::Record("GameKit", call, arguments);
    kit.pending.push_back(Request{call, std::move(arguments), std::move(completion)});
    kit.changed.notify_all();
}

std::string Number(double value)
{
    std::string text = std::to_string(value);
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}
} // namespace

bool GKLeaderboard::isLoading() const
{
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
                  Kit& kit = TheKit();
                  std::lock_guard<std::mutex> lock(kit.mutex);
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
    if (!Present())
        return;
    if (leaderboard.state == nullptr)
        leaderboard.state = std::make_shared<GKLeaderboard::State>();
    std::shared_ptr<GKLeaderboard::State> state = leaderboard.state;
    state->loading = true;
    std::vector<std::string> arguments = {
        leaderboard.category, std::to_string(leaderboard.timeScope), std::to_string(leaderboard.playerScope),
        std::to_string(leaderboard.rangeLocation), std::to_string(leaderboard.rangeLength)};
    arguments.insert(arguments.end(), leaderboard.playerIDs.begin(), leaderboard.playerIDs.end());
    Queue("loadScores", std::move(arguments),
          [state, completion](const Reply& reply)
          {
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

void SetSignInPlayerForTesting(const std::string& playerID, const std::string& alias)
{
    Kit& kit = TheKit();
    std::lock_guard<std::mutex> lock(kit.mutex);
    kit.signInID = playerID;
    kit.signInAlias = alias;
}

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
    StopServingForTesting();
    Kit& kit = TheKit();
    std::lock_guard<std::mutex> lock(kit.mutex);
    kit.serving = true;
    kit.server = std::thread(
        [answer]
        {
            Kit& kit = TheKit();
            std::unique_lock<std::mutex> lock(kit.mutex);
            for (;;)
            {
                kit.changed.wait(lock, [&] { return !kit.serving || !kit.pending.empty(); });
                if (!kit.serving)
                    return;
                std::vector<Request> taken;
                taken.swap(kit.pending);
                kit.inFlight++;
                lock.unlock();
                for (Request& request : taken)
                    request.completion(answer(request));
                lock.lock();
                kit.inFlight--;
                kit.changed.notify_all();
            }
        });
}

void WaitUntilIdleForTesting()
{
    Kit& kit = TheKit();
    std::unique_lock<std::mutex> lock(kit.mutex);
    kit.changed.wait(lock, [&] { return !kit.serving || (kit.pending.empty() && kit.inFlight == 0); });
}

void StopServingForTesting()
{
    Kit& kit = TheKit();
    std::thread server;
    {
        std::lock_guard<std::mutex> lock(kit.mutex);
        kit.serving = false;
        kit.changed.notify_all();
        server.swap(kit.server);
    }
    if (server.joinable())
        server.join();
}

void ResetForTesting()
{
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
    kit.pending.clear();
    kit.screens.clear();
}
} // namespace GameKit
