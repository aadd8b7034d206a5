/*
 * Connects the managed Game Center classes to GameKit. A request starts a GameKit load, and its
 * completion packs the reply into native Answers that Now or Later hand over and Deliver turns
 * into managed calls. Answers made off the main thread wait in one queue; ProcessGameCenterQueue
 * empties it on the main thread up to the next completion, so a load's records reach scripts
 * before the callback that ends it. The achievement cache is shared between threads under its own
 * mutex, while the context and the GC handles belong to the main thread.
 */
#include "Runtime/Platform/iOS/GameCenter.h"

#include "Platform/GameKit/GameKit.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Platform/iOS/ServicesConfig.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Textures/Texture2D.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

using GameKit::GKAchievement;
using GameKit::GKImage;
using GameKit::GKScore;
using GameKit::Reply;

namespace
{
const char kNamespace[] = "VelmoEngine.SocialPlatforms.GameCenter";
// The value an Answer starts with. Deliver passes no integer for kNone, so this number does not
// reach scripts through such an answer.
const int32_t kNoArgument = -1000;

// One leaderboard load: its owner (a strong handle until the result is
// delivered or the owner disposes it) and GameKit's request.
struct LeaderboardRequest
{
    GameKit::GKLeaderboard leaderboard;
    // Completion threads test this flag instead of the handle, because the main thread may clear
    // the handle while the load is still running.
    bool hasOwner = false;       // set before the load starts
    ScriptingGCHandle owner = 0; // main thread only
    // Answers still in the queue share this request and outlive the handle; this flag tells the
    // main thread to drop them.
    bool disposed = false;       // main thread only
};

// The managed records, laid out as the managed side declares them.
struct ManagedUserProfile
{
    ScriptingStringPtr userName;
    ScriptingStringPtr userID;
    // Flags are 32-bit integers holding 0 or 1, because their size is part of the layout shared
    // with the managed side.
    int32_t isFriend;
    // Left null when the profile is sent; the photo follows in a call of its own, matched by
    // index.
    ScriptingObjectPtr image;
};
struct ManagedAchievementDescription
{
    ScriptingStringPtr identifier;
    ScriptingStringPtr title;
    // Also null at first: SetAchievementDescriptionImage brings the picture later, if there is
    // one.
    ScriptingObjectPtr image;
    ScriptingStringPtr achievedDescription;
    ScriptingStringPtr unachievedDescription;
    int32_t hidden;
    int32_t points;
};
struct ManagedAchievement
{
    ScriptingStringPtr identifier;
    double percentCompleted;
    int32_t completed;
    int32_t hidden;
    int32_t lastReportedDate;
};
// ScoreArray writes these straight into a managed array using this struct's size as the step, so
// size and field order must match the managed GcScoreData exactly.
struct ManagedScore
{
    ScriptingStringPtr category;
    // The 64-bit score in two halves; FillScore shows the split.
    int32_t valueLow;
    int32_t valueHigh;
    int32_t date;
    ScriptingStringPtr formattedValue;
    ScriptingStringPtr playerID;
    int32_t rank;
};

// An answer for scripts, in native data only: a completion thread builds
// it, the main thread turns it into managed values and makes the call.
struct Answer
{
    // Selects which of the fields below Deliver reads and which arguments it adds to the call.
    enum Kind
    {
        kNone,
        kInt,
        kProfile,
        kDescription,
        kPhoto,        // a player photo: the placeholder when it failed
        kImage,        // a description image
        kAchievements, // GcAchievementData[]
        kScores,       // GcScoreData[]
        kScore,        // one GcScoreData
        kMaxRange,
        kTitle,
    };
    // Points at a string literal and is not owned. Null means there is no call to make.
    const char* method = nullptr;
    Kind kind = kNone;
    // Completions count toward the one-per-frame limit; records do not.
    bool completion = false;
    // The only argument of a kInt answer. For profiles, descriptions and images it is the index of
    // the entry they belong to.
    int32_t value = kNoArgument;
    GameKit::GKPlayer player;
    GameKit::GKAchievementDescription description;
    std::optional<GKImage> image;
    bool imageFailed = false;
    // The sign-in's answer: the player's photo becomes localPlayerImage first.
    bool setsPlayerImage = false;
    std::vector<GKAchievement> achievements;
    // Used by kScores and kScore. A kScore answer must hold at least one entry, because Deliver
    // reads the first without looking.
    std::vector<GKScore> scores;
    uint32_t maxRange = 0;
    std::string title;
    // Set for a call on a GcLeaderboard instead of GameCenterPlatform.
    std::shared_ptr<LeaderboardRequest> board;
};

struct Queue
{
    std::recursive_mutex mutex;
    std::deque<Answer> answers;
};

// Allocated once and not deleted, so a completion that arrives while the process destroys its
// statics still finds a valid queue and mutex.
Queue& TheQueue()
{
    static Queue* queue = new Queue;
    return *queue;
}

// What the internal calls share: whether GameKit could be loaded, and a handle that keeps the
// local player's picture alive. A handle of 0 means no picture yet.
struct Context
{
    bool made = false;
    bool available = false;
    ScriptingGCHandle localPlayerImage = 0;
};

// Main thread (the internal calls).
Context g_Context;

// Remembers the attempt separately from its result, so a failed load is not tried again on every
// call.
bool g_GameKitTried = false;
bool g_GameKitLoaded = false;

// Guards the cache below, which the main thread and completion threads both use. It is not
// recursive and is released before any request to GameKit.
std::mutex g_CacheMutex;
// No value means that nothing has filled the cache yet, which differs from an empty map:
// GameCenterReportProgress loads the achievements first only when there is no value.
std::optional<std::map<std::string, GKAchievement>> g_AchievementCache;
// Atomic because the main thread sets it while a completion thread may be creating a cache entry.
std::atomic<bool> g_ShowCompletionBanner{false};

bool LoadGameKit()
{
    if (!g_GameKitTried)
    {
        g_GameKitTried = true;
        // This machine has GameKit only as a local account the services
        // configuration names.
        const ServicesConfig& config = GetServicesConfig();
        // The local account is named before the framework is loaded, and only when the
        // configuration gives a player identifier.
        if (!config.gameCenterPlayerID.empty())
            GameKit::UseLocalAccount(config.gameCenterPlayerID, config.gameCenterAlias);
        g_GameKitLoaded = GameKit::LoadFramework("/System/Library/Frameworks/GameKit.framework");
    }
    return g_GameKitLoaded;
}

// The first call tries to load GameKit and later ones return the remembered result. Several
// requests call this and ignore the result, just to make sure that the load has been attempted.
Context& GetGameCenterContext()
{
    if (!g_Context.made)
    {
        g_Context.made = true;
        g_Context.available = LoadGameKit();
    }
    return g_Context;
}

// Asks GameKit each time instead of keeping the answer, so a change of sign-in state shows at the
// next call.
bool SignedIn()
{
    return GetGameCenterContext().available && GameKit::LocalPlayerIsAuthenticated();
}

// Makes a managed object, so it is for the main thread only; that is why Answers carry std::string
// until they are delivered.
ScriptingStringPtr NewString(const std::string& text)
{
    return ScriptingStringNew(text.c_str());
}

int32_t Seconds(double sinceEpoch)
{
    // Converting a double outside the 32-bit range is undefined, so such dates become 0:
    // 1400000000.5 gives 1400000000, while 4000000000 gives 0. The test is written as a negated
    // "inside the range" so that NaN, which fails both comparisons, is also caught.
    if (!(sinceEpoch >= -2147483648.0 && sinceEpoch < 2147483648.0))
        return 0;
    return static_cast<int32_t>(sinceEpoch);
}

// Makes a texture and returns its managed wrapper, or null when the object or its storage cannot
// be made. Main thread only.
ScriptingObjectPtr NewTexture(int32_t width, int32_t height, const std::vector<uint8_t>* png)
{
    Texture2D* texture = Object::Produce<Texture2D>(kMemTexture);
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    if (!texture->InitTexture(width, height, kTexFormatARGB32, 0, 1))
    {
        // No wrapper exists yet, so nobody else would free the texture on this path.
        Object::Delete(texture);
        return nullptr;
    }
    texture->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
    // Without PNG data the texture stays as it was initialised, which is how the placeholder is
    // made.
    if (png != nullptr && !png->empty())
        texture->LoadImage(png->data(), png->size(), false);
    return GetOrCreateScriptingWrapper(texture);
}

// Each call makes a new texture, so a caller that wants to keep one has to hold a handle to it.
ScriptingObjectPtr CreatePlaceholderPlayerImage()
{
    return NewTexture(76, 76, nullptr);
}

ScriptingObjectPtr CreateTextureFromImage(const GKImage& image)
{
    return NewTexture(image.width, image.height, &image.png);
}

ScriptingClassPtr PlatformClass()
{
    return ScriptingClassFromName("VelmoEngine.dll", kNamespace, "GameCenterPlatform");
}

ScriptingClassPtr RecordClass(const char* name)
{
    return ScriptingClassFromName("VelmoEngine.dll", kNamespace, name);
}

void FillScore(const GKScore& score, ManagedScore& out)
{
    // Made unsigned first, so that the shift and the cuts work on the plain bit pattern.
    // 4294967298, which is 2^32 + 2, gives low 2 and high 1; -1 gives -1 in both halves.
    const uint64_t value = static_cast<uint64_t>(score.value);
    out.category = NewString(score.category);
    out.valueLow = static_cast<int32_t>(static_cast<uint32_t>(value));
    out.valueHigh = static_cast<int32_t>(static_cast<uint32_t>(value >> 32));
    out.date = Seconds(score.date);
    out.formattedValue = NewString(score.formattedValue);
    out.playerID = NewString(score.playerID);
    out.rank = score.rank;
}

// No scores give an array of length 0 rather than null, so scripts can loop over the result
// without a test.
ScriptingArrayPtr ScoreArray(const std::vector<GKScore>& scores)
{
    ScriptingArrayPtr array = ScriptingArrayNew(RecordClass("GcScoreData"), static_cast<int>(scores.size()));
    for (size_t i = 0; i < scores.size(); ++i)
        FillScore(scores[i], *static_cast<ManagedScore*>(ScriptingArrayElementAddress(
                                 array, static_cast<int>(i), static_cast<int>(sizeof(ManagedScore)))));
    return array;
}

// Main thread: the managed call the answer stands for.
void Deliver(Answer& answer)
{
    if (answer.method == nullptr)
        return;
    // Stays null for calls on the platform class, whose methods are static.
    ScriptingObjectPtr target = nullptr;
    if (answer.board != nullptr)
    {
        // A board disposed while it loaded hears nothing more.
        if (answer.board->disposed || answer.board->owner == 0)
            return;
        // The handle can yield null when the managed board no longer exists; there is then no
        // object to call.
        target = ScriptingGCHandleGetTarget(answer.board->owner);
        if (target == nullptr)
            return;
    }
    // An answer that carries a board goes to GcLeaderboard. ProcessGameCenterQueue takes the board
    // off the final leaderboard callback, which is how that one reaches the platform class
    // instead.
    ScriptingClassPtr klass = answer.board != nullptr ? RecordClass("GcLeaderboard") : PlatformClass();
    if (klass == nullptr)
        return;
    ScriptingInvocation invocation;
    invocation.ConstructByClassAndName(klass, answer.method);
    // A name that the managed class does not have ends here without a call, so the strings given
    // to Call must match the managed methods.
    if (invocation.method == nullptr)
        return;
    invocation.object = target;
    // Declared outside the switch because AddStruct gets their addresses, which must remain valid
    // until Invoke at the end.
    ManagedUserProfile profile{};
    ManagedAchievementDescription description{};
    ManagedScore score{};
    switch (answer.kind)
    {
    case Answer::kNone:
        break;
    case Answer::kInt:
        invocation.AddInt(answer.value);
        break;
    case Answer::kProfile:
        profile.userName = NewString(answer.player.alias);
        profile.userID = NewString(answer.player.playerID);
        profile.isFriend = answer.player.isFriend ? 1 : 0;
        // The order of the Add calls is the order of the managed method's parameters: the record
        // first, then its index.
        invocation.AddStruct(&profile);
        invocation.AddInt(answer.value);
        break;
    case Answer::kDescription:
        description.identifier = NewString(answer.description.identifier);
        description.title = NewString(answer.description.title);
        description.achievedDescription = NewString(answer.description.achievedDescription);
        description.unachievedDescription = NewString(answer.description.unachievedDescription);
        description.hidden = answer.description.isHidden ? 1 : 0;
        description.points = answer.description.maximumPoints;
        invocation.AddStruct(&description);
        invocation.AddInt(answer.value);
        break;
    case Answer::kPhoto:
        invocation.AddObject(answer.imageFailed || !answer.image ? CreatePlaceholderPlayerImage()
                                                                 : CreateTextureFromImage(*answer.image));
        invocation.AddInt(answer.value);
        break;
    case Answer::kImage:
        invocation.AddObject(answer.image ? CreateTextureFromImage(*answer.image) : nullptr);
        invocation.AddInt(answer.value);
        break;
    case Answer::kAchievements:
    {
        ScriptingArrayPtr array =
            ScriptingArrayNew(RecordClass("GcAchievementData"), static_cast<int>(answer.achievements.size()));
        for (size_t i = 0; i < answer.achievements.size(); ++i)
        {
            const GKAchievement& a = answer.achievements[i];
            // Refers to the element inside the managed array, so the assignments below fill the
            // array directly and nothing is copied back.
            auto& out = *static_cast<ManagedAchievement*>(ScriptingArrayElementAddress(
                array, static_cast<int>(i), static_cast<int>(sizeof(ManagedAchievement))));
            out.identifier = NewString(a.identifier);
            out.percentCompleted = a.percentComplete;
            out.completed = a.isCompleted ? 1 : 0;
            out.hidden = a.isHidden ? 1 : 0;
            out.lastReportedDate = Seconds(a.lastReportedDate);
        }
        invocation.AddObject(reinterpret_cast<ScriptingObjectPtr>(array));
        break;
    }
    case Answer::kScores:
        invocation.AddObject(reinterpret_cast<ScriptingObjectPtr>(ScoreArray(answer.scores)));
        break;
    case Answer::kScore:
        // The one sender of this kind, LoadScoresInto, puts exactly one score in the list.
        FillScore(answer.scores.front(), score);
        invocation.AddStruct(&score);
        break;
    case Answer::kMaxRange:
        invocation.AddInt(static_cast<int32_t>(answer.maxRange));
        break;
    case Answer::kTitle:
        invocation.AddObject(reinterpret_cast<ScriptingObjectPtr>(NewString(answer.title)));
        break;
    }
    invocation.Invoke();
}

// May be called from any thread. Answers are delivered in the order in which they were posted.
void Post(Answer answer)
{
    Queue& queue = TheQueue();
    std::lock_guard<std::recursive_mutex> lock(queue.mutex);
    queue.answers.push_back(std::move(answer));
}

// "At once": on the main thread the call runs now; from a completion
// thread it waits for the frame's end, ahead of its completion.
void Now(Answer answer)
{
    // The direct call does not look at the queue, so an answer made on the main thread can
    // overtake ones that are still waiting there.
    if (CurrentThreadIsMainThread())
        Deliver(answer);
    else
        Post(std::move(answer));
}

// Queues even on the main thread, so the script's callback does not run inside the call that
// started the request. The mark makes ProcessGameCenterQueue stop after delivering it.
void Later(Answer answer)
{
    answer.completion = true;
    Post(std::move(answer));
}

// Starts as a call without arguments; callers that send a record or a list set the kind and its
// fields afterwards.
Answer Call(const char* method)
{
    Answer answer;
    answer.method = method;
    return answer;
}

Answer Call(const char* method, int32_t value)
{
    Answer answer;
    answer.method = method;
    answer.kind = Answer::kInt;
    answer.value = value;
    return answer;
}

// ---- players ----

void TriggerCallback(bool friends)
{
    // The friends' wrapper takes an integer and the users' wrapper takes nothing, hence the two
    // forms of Call.
    Later(friends ? Call("TriggerFriendsCallbackWrapper", 1) : Call("TriggerUsersCallbackWrapper"));
}

// Sends a whole player list. For two users the order is ClearUsers(2), SetUser for index 0,
// SetUser for index 1, the two photos in whichever order they arrive, and the users callback after
// the second photo.
void ProcessUsers(const std::vector<GameKit::GKPlayer>& players, bool friends)
{
    const int32_t n = static_cast<int32_t>(players.size());
    Now(Call(friends ? "ClearFriends" : "ClearUsers", n));
    // With no players there is no photo to finish last, so the callback has to be posted here or
    // it would not come at all.
    if (n == 0)
    {
        TriggerCallback(friends);
        return;
    }
    // Each load counts its own photos.
    auto photos = std::make_shared<std::atomic<int32_t>>(0);
    for (int32_t i = 0; i < n; ++i)
    {
        Answer record = Call(friends ? "SetFriends" : "SetUser");
        record.kind = Answer::kProfile;
        record.player = players[static_cast<size_t>(i)];
        record.value = i;
        Now(std::move(record));
    }
    // A second loop, so that every profile has been handed over before the first photo is
    // requested; otherwise an image could arrive for an entry that scripts do not have yet.
    for (int32_t i = 0; i < n; ++i)
    {
        GameKit::LoadPhoto(players[static_cast<size_t>(i)].playerID, 0,
                           [photos, n, i, friends](const Reply& reply)
                           {
                               Answer photo = Call(friends ? "SetFriendImage" : "SetUserImage");
                               photo.kind = Answer::kPhoto;
                               photo.value = i;
                               photo.image = reply.image;
                               photo.imageFailed = reply.error.has_value() && !reply.image;
                               // Handed over before the count goes up, so that when the last photo
                               // is counted all the others are already ahead of the callback.
                               Now(std::move(photo));
                               // The atomic increment returns the new value, so exactly one
                               // completion sees n, whatever threads they run on. Failed photos
                               // count as well, or one failure would hold the callback back for
                               // good.
                               if (++*photos == n)
                                   TriggerCallback(friends);
                           });
    }
}

void LoadUsers(const std::vector<std::string>* identifiers, bool friends)
{
    // An absent or empty list skips GameKit and goes straight to the callback, without a Clear
    // call.
    if (identifiers == nullptr || identifiers->empty())
    {
        TriggerCallback(friends);
        return;
    }
    GameKit::LoadPlayers(*identifiers,
                         [friends](const Reply& reply)
                         {
                             // On failure no Clear call is made either, so the entries the managed
                             // side already has are not touched from here.
                             if (reply.error || !reply.players)
                                 TriggerCallback(friends);
                             else
                                 ProcessUsers(*reply.players, friends);
                         });
}

// ---- achievements ----

void ReportProgressWithCache(double progress, const std::string& identifier)
{
    // Decided and copied under the lock, sent after it is released, so GameKit is not called with
    // the mutex held.
    std::optional<GKAchievement> report;
    {
        std::lock_guard<std::mutex> lock(g_CacheMutex);
        if (!g_AchievementCache)
            g_AchievementCache.emplace();
        auto found = g_AchievementCache->find(identifier);
        if (found != g_AchievementCache->end())
        {
            GKAchievement& cached = found->second;
            // Only real progress is reported. With 40 cached, 60 goes out and 30 or 40 does not;
            // once 100 is cached nothing more is sent.
            if (!(cached.percentComplete >= 100.0) && progress > cached.percentComplete)
            {
                // Raised before GameKit has answered, so the same progress reported again in the
                // meantime is not sent twice.
                cached.percentComplete = progress;
                report = cached;
            }
        }
        else
        {
            // An identifier seen for the first time is reported whatever its progress, even 0.
            GKAchievement made;
            made.identifier = identifier;
            made.percentComplete = progress;
            // The banner setting is taken when the entry is made; changing it later does not alter
            // entries already cached.
            made.showsCompletionBanner = g_ShowCompletionBanner.load();
            (*g_AchievementCache)[identifier] = made;
            report = made;
        }
    }
    if (!report)
    {
        // Nothing was sent, so no GameKit completion will follow; the callback is answered here,
        // with 0.
        Later(Call("ProgressCallbackWrapper", 0));
        return;
    }
    GameKit::ReportAchievement(*report, [](const Reply& reply)
                               { Later(Call("ProgressCallbackWrapper", reply.error ? 0 : 1)); });
}

void SystemLog(const std::string& text)
{
    // The text goes in as an argument and not as the format, so a percent sign in a player's name
    // or an error is printed as it is.
    PrintConsole("%s", text.c_str());
}

// Runs a load in one of two ways. With an owner, the results go to that GcLeaderboard object and
// end with LeaderboardCallbackWrapper; without one, a single ScoreLoaderCallbackWrapper gets the
// list. The completion holds a share of the request, so the request survives even when the caller
// lets go of it first.
void LoadScoresInto(const std::shared_ptr<LeaderboardRequest>& request)
{
    GameKit::LoadScores(request->leaderboard,
                        [request](const Reply& reply)
                        {
                            const std::vector<GKScore> scores = reply.scores.value_or(std::vector<GKScore>());
                            const bool owned = request->hasOwner;
                            if (reply.error)
                            {
                                SystemLog("Failed to load scores " + *reply.error + "\n");
                                if (owned)
                                {
                                    // A failed load sends only the callback with 0; none of the
                                    // Set calls is made.
                                    Answer failed = Call("LeaderboardCallbackWrapper", 0);
                                    failed.board = request;
                                    Later(std::move(failed));
                                }
                            }
                            else
                            {
                                for (size_t i = 0; i < scores.size(); ++i)
                                    SystemLog("Nr " + std::to_string(i) + ": " + scores[i].playerID + " - " +
                                              scores[i].formattedValue + " - " +
                                              std::to_string(scores[i].date) + "\n");
                                if (owned)
                                {
                                    // The scores, the local score, the range and the title are all
                                    // posted ahead of the callback, so the board is complete when
                                    // the script hears of it. Each answer carries the request, so
                                    // that disposing the board drops whatever has not been
                                    // delivered.
                                    Answer set = Call("SetScores");
                                    set.kind = Answer::kScores;
                                    set.scores = scores;
                                    set.board = request;
                                    Now(std::move(set));
                                    // Without a score of the local player the call is left out,
                                    // and no empty record is sent.
                                    if (reply.localPlayerScore)
                                    {
                                        Answer local = Call("SetLocalScore");
                                        local.kind = Answer::kScore;
                                        local.scores = {*reply.localPlayerScore};
                                        local.board = request;
                                        Now(std::move(local));
                                    }
                                    Answer range = Call("SetMaxRange");
                                    range.kind = Answer::kMaxRange;
                                    range.maxRange = reply.maxRange;
                                    range.board = request;
                                    Now(std::move(range));
                                    Answer title = Call("SetTitle");
                                    title.kind = Answer::kTitle;
                                    title.title = reply.title.value_or("");
                                    title.board = request;
                                    Now(std::move(title));
                                    Answer done = Call("LeaderboardCallbackWrapper", 1);
                                    done.board = request;
                                    Later(std::move(done));
                                }
                            }
                            // Sent after an error too, then with an empty list, so this caller
                            // always gets an answer. It goes through Now and does not count as a
                            // completion.
                            if (!owned)
                            {
                                Answer loaded = Call("ScoreLoaderCallbackWrapper");
                                loaded.kind = Answer::kScores;
                                loaded.scores = scores;
                                Now(std::move(loaded));
                            }
                        });
}
} // namespace

// The leaderboard's completion is a call of GameCenterPlatform made for
// that board: it goes to the platform class, but is dropped like the
// board's own calls once the board is disposed.
struct GcLeaderboardHandle
{
    // Shared with the running load and its queued answers, so deleting the handle does not pull
    // the request away from under them.
    std::shared_ptr<LeaderboardRequest> request;
};

// Answers in two ways: with no GameKit, or with a player already signed in, the script is called
// before this function returns; otherwise the answer comes later through the queue.
void GameCenterAuthenticate()
{
    if (!GetGameCenterContext().available)
    {
        Answer answer = Call("AuthenticateCallbackWrapper", 0);
        Deliver(answer);
        return;
    }
    if (GameKit::LocalPlayerIsAuthenticated())
    {
        Answer answer = Call("AuthenticateCallbackWrapper", 1);
        Deliver(answer);
        return;
    }
    GameKit::Authenticate(
        [](const Reply&)
        {
            // The result is read from GameKit's own state and not from the reply, whose error is
            // ignored.
            if (!GameKit::LocalPlayerIsAuthenticated())
            {
                Later(Call("AuthenticateCallbackWrapper", 0));
                return;
            }
            // The photo is loaded before success is announced, so the player's image is in place
            // when the script's callback runs.
            GameKit::LoadPhoto(GameKit::LocalPlayerID().value_or(""), 0,
                               [](const Reply& photo)
                               {
                                   // The texture is made on the main thread, just before the answer.
                                   Answer done = Call("AuthenticateCallbackWrapper", 1);
                                   done.setsPlayerImage = true;
                                   done.image = photo.image;
                                   // A failed photo does not turn the sign-in into a failure; it
                                   // only leads to the placeholder.
                                   done.imageFailed = photo.error.has_value() && !photo.image;
                                   Later(std::move(done));
                               });
        });
}

bool GameCenterAuthenticated()
{
    return SignedIn();
}

std::string GameCenterUserName()
{
    if (!GetGameCenterContext().available)
        return "";
    return GameKit::LocalPlayerAlias().value_or("");
}

std::string GameCenterUserID()
{
    if (!GetGameCenterContext().available)
        return "";
    return GameKit::LocalPlayerID().value_or("");
}

bool GameCenterUnderage()
{
    return GetGameCenterContext().available && GameKit::LocalPlayerIsUnderage();
}

ScriptingObjectPtr GameCenterUserImage()
{
    Context& context = GetGameCenterContext();
    // The stored picture is used only while the player is signed in. In any other case a new
    // placeholder replaces it, so repeated calls without a sign-in make a new texture each time.
    if (SignedIn() && context.localPlayerImage != 0)
        if (ScriptingObjectPtr image = ScriptingGCHandleGetTarget(context.localPlayerImage))
            return image;
    ScriptingObjectPtr placeholder = CreatePlaceholderPlayerImage();
    // The old handle is freed before it is overwritten, since nothing else would release the
    // picture it holds.
    if (context.localPlayerImage != 0)
        ScriptingGCHandleFree(context.localPlayerImage);
    context.localPlayerImage = placeholder != nullptr ? ScriptingGCHandleNew(placeholder) : 0;
    return placeholder;
}

void GameCenterLoadFriends()
{
    // Nobody is signed in, so the script is told 0 at once, inside this call.
    if (!SignedIn())
    {
        Answer answer = Call("TriggerFriendsCallbackWrapper", 0);
        Deliver(answer);
        return;
    }
    GameKit::LoadFriends(
        [](const Reply& reply)
        {
            // Points into the reply and is valid only during this completion; LoadUsers turns null
            // into an immediate callback.
            const std::vector<std::string>* identifiers = reply.identifiers ? &*reply.identifiers : nullptr;
            LoadUsers(identifiers, true);
        });
}

void GameCenterLoadUsers(const std::vector<std::string>& userIDs)
{
    GetGameCenterContext();
    LoadUsers(&userIDs, false);
}

void GameCenterLoadAchievementDescriptions()
{
    GetGameCenterContext();
    GameKit::LoadAchievementDescriptions(
        [](const Reply& reply)
        {
            if (reply.error)
            {
                SystemLog("Failed to load achievement descriptions " + *reply.error + "\n");
                // Both answers are completions, so they arrive in two separate calls of
                // ProcessGameCenterQueue, the clearing first.
                Later(Call("ClearAchievementDescriptions", 0));
                Later(Call("TriggerAchievementDescriptionCallback"));
                return;
            }
            const std::vector<GameKit::GKAchievementDescription> descriptions =
                reply.descriptions.value_or(std::vector<GameKit::GKAchievementDescription>());
            const int32_t n = static_cast<int32_t>(descriptions.size());
            // Tells the managed side how many entries will follow before any of them is sent by
            // index.
            Now(Call("ClearAchievementDescriptions", n));
            if (n == 0)
            {
                Later(Call("TriggerAchievementDescriptionCallback"));
                return;
            }
            // Counts finished image loads for this request alone; it is shared because the
            // completions outlive this lambda.
            auto images = std::make_shared<std::atomic<int32_t>>(0);
            for (int32_t i = 0; i < n; ++i)
            {
                Answer record = Call("SetAchievementDescription");
                record.kind = Answer::kDescription;
                record.description = descriptions[static_cast<size_t>(i)];
                record.value = i;
                Now(std::move(record));
            }
            for (int32_t i = 0; i < n; ++i)
                GameKit::LoadImage(descriptions[static_cast<size_t>(i)].identifier,
                                   [images, n, i](const Reply& image)
                                   {
                                       // A missing image is not sent at all, but the count below
                                       // still goes up, so the closing callback comes after n
                                       // loads in any case.
                                       if (!image.error && image.image)
                                       {
                                           Answer set = Call("SetAchievementDescriptionImage");
                                           set.kind = Answer::kImage;
                                           set.image = image.image;
                                           set.value = i;
                                           Now(std::move(set));
                                       }
                                       if (++*images == n)
                                           Later(Call("TriggerAchievementDescriptionCallback"));
                                   });
        });
}

void GameCenterLoadAchievements()
{
    GetGameCenterContext();
    GameKit::LoadAchievements(
        [](const Reply& reply)
        {
            // One answer serves both outcomes: after an error its list stays empty and the script
            // is still called.
            Answer answer = Call("AchievementCallbackWrapper");
            answer.kind = Answer::kAchievements;
            if (reply.error)
                SystemLog("Failed to load achievements " + *reply.error + "\n");
            else
            {
                answer.achievements = reply.achievements.value_or(std::vector<GKAchievement>());
                std::lock_guard<std::mutex> lock(g_CacheMutex);
                // Emplace on a filled optional replaces the old map, so entries that GameKit no
                // longer returns disappear from the cache.
                g_AchievementCache.emplace();
                for (size_t i = 0; i < answer.achievements.size(); ++i)
                {
                    const GKAchievement& a = answer.achievements[i];
                    SystemLog("Nr " + std::to_string(i) + ": " + a.identifier + " - " +
                              std::to_string(a.isCompleted ? 1 : 0) + " - " +
                              std::to_string(a.lastReportedDate) + "\n");
                    (*g_AchievementCache)[a.identifier] = a;
                }
            }
            // Outside the block that holds the cache lock: on the main thread this runs script
            // code, which may report progress and need that mutex.
            Now(std::move(answer));
        });
}

void GameCenterReportProgress(const std::string& identifier, double progress)
{
    GetGameCenterContext();
    // Read under the lock and used after it, because ReportProgressWithCache takes the same mutex.
    // Another thread may fill the cache in between, which is why the completion below tests again.
    bool cached;
    {
        std::lock_guard<std::mutex> lock(g_CacheMutex);
        cached = g_AchievementCache.has_value();
    }
    if (cached)
    {
        ReportProgressWithCache(progress, identifier);
        return;
    }
    if (!GetGameCenterContext().available)
        return;
    // The first report needs GameKit's current values to compare with, so the achievements are
    // loaded before it is judged.
    GameKit::LoadAchievements(
        [identifier, progress](const Reply& reply)
        {
            if (reply.error)
            {
                // Every report gets its answer.
                Later(Call("ProgressCallbackWrapper", 0));
                return;
            }
            {
                std::lock_guard<std::mutex> lock(g_CacheMutex);
                // Another load may have filled the cache while this one ran. Its entries stay,
                // because they may already hold progress reported since.
                if (!g_AchievementCache)
                {
                    g_AchievementCache.emplace();
                    for (const GKAchievement& a : reply.achievements.value_or(std::vector<GKAchievement>()))
                        (*g_AchievementCache)[a.identifier] = a;
                }
            }
            // The lock has to be released by now, since this call takes the mutex itself.
            ReportProgressWithCache(progress, identifier);
        });
}

void GameCenterReportScore(int64_t score, const std::string& category)
{
    GetGameCenterContext();
    GKScore made;
    made.category = category;
    made.value = score;
    GameKit::ReportScore(made, [](const Reply& reply)
                         { Later(Call("ScoreCallbackWrapper", reply.error ? 0 : 1)); });
}

void GameCenterLoadScores(const std::string& category)
{
    GetGameCenterContext();
    // Has no owner, so the result goes to ScoreLoaderCallbackWrapper. The completion keeps the
    // request alive after this function returns.
    auto request = std::make_shared<LeaderboardRequest>();
    request->leaderboard.category = category;
    request->leaderboard.timeScope = 2;
    // Asks for a range of one entry, starting at 1.
    request->leaderboard.rangeLocation = 1;
    request->leaderboard.rangeLength = 1;
    LoadScoresInto(request);
}

void GameCenterShowAchievementsUI()
{
    GetGameCenterContext();
    GameKit::PresentAchievementsScreen();
}

void GameCenterShowLeaderboardUI(const std::string* category, int32_t timeScope)
{
    GetGameCenterContext();
    // A null category is passed on as "none given", which stays distinct from an empty string.
    GameKit::PresentLeaderboardScreen(category ? std::optional<std::string>(*category) : std::nullopt,
                                      timeScope);
}

void GameCenterResetAllAchievements()
{
    GetGameCenterContext();
    GameKit::ResetAchievements([](const Reply& reply)
                               { Later(Call("TriggerResetAchievementCallback", reply.error ? 0 : 1)); });
}

void GameCenterShowDefaultAchievementBanner(bool value)
{
    g_ShowCompletionBanner = value;
}

namespace
{
GcLeaderboardHandle* StartLeaderboard(ScriptingObjectPtr owner, GameKit::GKLeaderboard leaderboard)
{
    GetGameCenterContext();
    auto* handle = new GcLeaderboardHandle;
    handle->request = std::make_shared<LeaderboardRequest>();
    handle->request->leaderboard = std::move(leaderboard);
    // The handle keeps the managed board alive while it loads. It is freed after the result is
    // delivered or on disposal, whichever comes first.
    handle->request->owner = owner != nullptr ? ScriptingGCHandleNew(owner) : 0;
    // Has to be set before the load starts: the completion may run on another thread and chooses
    // its way of answering by this flag.
    handle->request->hasOwner = true;
    LoadScoresInto(handle->request);
    // The caller owns the handle and gives it back through GameCenterLeaderboardDispose.
    return handle;
}
} // namespace

// The range is passed as a start and a length: from 11 with count 10 asks for entries 11 to 20.
GcLeaderboardHandle* GameCenterLoadLeaderboard(ScriptingObjectPtr owner, const std::string& category,
                                               int32_t from, int32_t count, int32_t playerScope,
                                               int32_t timeScope)
{
    GameKit::GKLeaderboard leaderboard;
    leaderboard.category = category;
    leaderboard.timeScope = timeScope;
    leaderboard.playerScope = playerScope;
    leaderboard.rangeLocation = from;
    leaderboard.rangeLength = count;
    return StartLeaderboard(owner, std::move(leaderboard));
}

GcLeaderboardHandle* GameCenterLoadLeaderboardWithUsers(ScriptingObjectPtr owner, const std::string& category,
                                                        int32_t timeScope,
                                                        const std::vector<std::string>& userIDs)
{
    GameKit::GKLeaderboard leaderboard;
    leaderboard.category = category;
    leaderboard.timeScope = timeScope;
    leaderboard.playerScope = 0;
    // A board for named players has no range parameter; it always asks for ten entries starting at
    // 1.
    leaderboard.rangeLocation = 1;
    leaderboard.rangeLength = 10;
    leaderboard.playerIDs = userIDs;
    return StartLeaderboard(owner, std::move(leaderboard));
}

// A null handle counts as not loading.
bool GameCenterLeaderboardLoading(GcLeaderboardHandle* handle)
{
    return handle != nullptr && handle->request->leaderboard.isLoading();
}

// May be called while the load runs or after it has ended, but only once per handle, since the
// handle is deleted. The request itself goes when the last completion or answer lets go of it.
void GameCenterLeaderboardDispose(GcLeaderboardHandle* handle)
{
    if (handle == nullptr)
        return;
    handle->request->disposed = true;
    // Already 0 when the result was delivered before, because ProcessGameCenterQueue frees the
    // handle then.
    if (handle->request->owner != 0)
        ScriptingGCHandleFree(handle->request->owner);
    handle->request->owner = 0;
    delete handle;
}

// Delivers records until one completion has been delivered or the queue is empty. With SetScores,
// SetTitle, the leaderboard callback and ClearUsers waiting, one call handles the first three and
// leaves ClearUsers for the next.
void ProcessGameCenterQueue()
{
    Queue& queue = TheQueue();
    for (;;)
    {
        Answer answer;
        {
            // Held only while an answer is taken out. Deliver runs script code, which must not
            // keep completion threads waiting to post.
            std::lock_guard<std::recursive_mutex> lock(queue.mutex);
            if (queue.answers.empty())
                return;
            answer = std::move(queue.answers.front());
            queue.answers.pop_front();
        }
        if (answer.setsPlayerImage)
        {
            // The signed-in player's photo, made here on the main thread.
            Context& context = GetGameCenterContext();
            // Done before Deliver below, so a script that asks for the user's image inside its
            // sign-in callback gets the new one.
            ScriptingObjectPtr image = answer.imageFailed || !answer.image
                                           ? CreatePlaceholderPlayerImage()
                                           : CreateTextureFromImage(*answer.image);
            if (context.localPlayerImage != 0)
                ScriptingGCHandleFree(context.localPlayerImage);
            context.localPlayerImage = image != nullptr ? ScriptingGCHandleNew(image) : 0;
        }
        const bool completion = answer.completion;
        // The method is a plain pointer, so its text is compared and not its address.
        if (completion && answer.board != nullptr && answer.method != nullptr &&
            std::string(answer.method) == "LeaderboardCallbackWrapper")
        {
            // The board's result goes to the platform's static entry point,
            // unless the board was disposed meanwhile; then its owner is let go.
            std::shared_ptr<LeaderboardRequest> board = answer.board;
            // With the board removed, Deliver picks the platform class and skips its own test for
            // a disposed board; that test is made here instead.
            answer.board = nullptr;
            if (!board->disposed)
            {
                Deliver(answer);
                // Checked after the call because the script may have disposed the board inside its
                // callback, which has then already freed the handle.
                if (board->owner != 0)
                    ScriptingGCHandleFree(board->owner);
                board->owner = 0;
            }
        }
        else
            Deliver(answer);
        // A completion for a disposed board ends this call too, although nothing was delivered for
        // it.
        if (completion)
            return;
    }
}

// Counts records and completions alike.
size_t GameCenterQueueLengthForTesting()
{
    Queue& queue = TheQueue();
    std::lock_guard<std::recursive_mutex> lock(queue.mutex);
    return queue.answers.size();
}

// Returns to the state before first use, so the next call tries to load GameKit again. A request
// still running is not stopped, and its answers can be posted after the queue was cleared.
void ResetGameCenterForTesting()
{
    {
        Queue& queue = TheQueue();
        std::lock_guard<std::recursive_mutex> lock(queue.mutex);
        queue.answers.clear();
    }
    // Freed before the context is overwritten, which would lose the handle.
    if (g_Context.localPlayerImage != 0)
        ScriptingGCHandleFree(g_Context.localPlayerImage);
    g_Context = Context();
    g_GameKitTried = false;
    g_GameKitLoaded = false;
    {
        std::lock_guard<std::mutex> lock(g_CacheMutex);
        g_AchievementCache.reset();
    }
    g_ShowCompletionBanner = false;
}
