/*
 * Plays the Facebook plug-in from scripted answers: test calls fill one shared PluginState, and
 * the game's calls read and change it. A call that expects an answer is recorded, keeps its
 * callback alive through a handle, and posts a completion that later frees the handle and invokes
 * the callback. API, AppRequest and Feed pick their answer when called, whereas Login reads its
 * script at delivery. A reset raises a generation number, so completions posted before it do
 * nothing and never touch the handles it freed.
 */
#include "Platform/Facebook/FB.h"

#include "Platform/Services/ServiceCompletions.h"
#include "Platform/Services/ServicesRecorder.h"

#include <ctime>
#include <deque>
#include <functional>
#include <vector>

using System::String;

NABRIX_DEFINE_ENUM(Facebook::HttpMethod, "Facebook", "Facebook", "HttpMethod")
{
    b.Value("GET", 0);
    b.Value("POST", 1);
    b.Value("DELETE", 2);
}

NABRIX_DEFINE_CLASS(Facebook::FBResult, System::Object, "Facebook", "", "FBResult")
{
    b.Field<&Facebook::FBResult::text>("text", nabrix::kFieldAttrPrivate);
    b.Field<&Facebook::FBResult::error>("error", nabrix::kFieldAttrPrivate);
    b.Method<&Facebook::FBResult::get_Text>("get_Text");
    b.Method<&Facebook::FBResult::get_Error>("get_Error");
}

NABRIX_DEFINE_CLASS(Facebook::InitDelegate, System::MulticastDelegate, "Facebook", "Facebook", "InitDelegate")
{
    b.Flags(nabrix::kTypeAttrSealed);
    b.Virtual<&Facebook::InitDelegate::Invoke>("Invoke");
}
void Facebook::InitDelegate::Invoke()
{
    nabrix::DelegateInvoke<void>(this);
}

NABRIX_DEFINE_CLASS(Facebook::HideVelmoDelegate, System::MulticastDelegate, "Facebook", "Facebook",
                    "HideVelmoDelegate")
{
    b.Flags(nabrix::kTypeAttrSealed);
    b.Virtual<&Facebook::HideVelmoDelegate::Invoke>("Invoke");
}
void Facebook::HideVelmoDelegate::Invoke(bool isVelmoShown)
{
    nabrix::DelegateInvoke<void>(this, isVelmoShown);
}

NABRIX_DEFINE_CLASS(Facebook::FacebookDelegate, System::MulticastDelegate, "Facebook", "Facebook",
                    "FacebookDelegate")
{
    b.Flags(nabrix::kTypeAttrSealed);
    b.Virtual<&Facebook::FacebookDelegate::Invoke>("Invoke");
}
void Facebook::FacebookDelegate::Invoke(FBResult* result)
{
    nabrix::DelegateInvoke<void>(this, result);
}

NABRIX_DEFINE_CLASS(FB, System::Object, "Facebook", "", "FB")
{
    b.Method<&FB::get_IsInitialized>("get_IsInitialized");
    b.Method<&FB::get_IsLoggedIn>("get_IsLoggedIn");
    b.Method<&FB::get_UserId>("get_UserId");
    b.Method<&FB::get_AccessToken>("get_AccessToken");
    b.Method<&FB::Init>("Init");
    b.Method<&FB::Login>("Login");
    b.Method<&FB::Logout>("Logout");
    b.Method<&FB::API>("API");
    b.Method<&FB::AppRequest>("AppRequest");
    b.Method<&FB::Feed>("Feed");
}

namespace
{
const char kService[] = "Facebook";

// An empty error means success. Only API scripts use the prefix; the queued answers leave it
// empty.
struct Answer
{
    std::string prefix, text, error;
};

// The defaults describe the idle plug-in. ResetForTesting assigns a fresh PluginState, so a new
// member needs a default that fits that state.
struct PluginState
{
    bool initialised = false;
    bool loggedIn = false;
    std::string userId, token;
    int64_t expiresAt = 0; // seconds since 1970
    // The login script is kept apart from the session above, so Logout leaves it in place and a
    // later Login is accepted again. An empty acceptedUser means cancelled.
    std::string acceptedUser, acceptedToken;
    std::vector<Answer> apiAnswers;
    // Used up from the front, one answer for each call that takes one. The API answers above stay
    // and can serve any number of queries.
    std::deque<Answer> appRequestAnswers, feedAnswers;
    // Completions hold managed delegates: kept alive by handles until run.
    std::vector<uint32_t> handles;
    // A reset plug-in ignores the completions posted before it.
    uint64_t generation = 0;
};

PluginState& State()
{
    static PluginState state;
    return state;
}

std::string Utf8(String* s)
{
    std::vector<char> bytes;
    nabrix::StringToUtf8(s, bytes);
    return std::string(bytes.data(), bytes.empty() ? 0 : bytes.size() - 1); // without the closing 0
}

String* Str(const std::string& s)
{
    return nabrix::StringNewUtf8(s.data(), s.size());
}

// Stands outside PluginState, so replacing the state on a reset does not set it back to a number
// that older completions carry.
uint64_t g_Generation = 0;

// Runs `call` on the next delivery unless the plug-in was reset meanwhile.
void Later(std::function<void()> call)
{
    // Copied at posting time: a call posted at 4 finds 5 after a reset and is dropped, while one
    // posted after the reset carries 5 and runs.
    const uint64_t generation = g_Generation;
    PostServiceCompletion(
        [generation, call = std::move(call)]
        {
            if (generation == g_Generation)
                call();
        });
}

// Gives 0 for a null object, which Take turns back into null, so callers need no separate path for
// an absent callback. Other handles are listed for a reset to free.
uint32_t Keep(System::Object* object)
{
    if (object == nullptr)
        return 0;
    const uint32_t handle = nabrix::GCHandleNew(object);
    State().handles.push_back(handle);
    return handle;
}

template <class T> T* Take(uint32_t handle)
{
    if (handle == 0)
        return nullptr;
    T* object = static_cast<T*>(nabrix::GCHandleGetTarget(handle));
    // A freed handle must also leave the list, or a later reset would free it a second time. The
    // target is read before the free.
    nabrix::GCHandleFree(handle);
    auto& handles = State().handles;
    for (auto it = handles.begin(); it != handles.end(); ++it)
        if (*it == handle)
        {
            handles.erase(it);
            break;
        }
    return object;
}

Facebook::FBResult* Result(const std::string& text, const std::string& error)
{
    auto* result = nabrix::New<Facebook::FBResult>();
    result->text = Str(text);
    // Scripts mark success by an empty error, get_Error by null; this is where one becomes the
    // other.
    result->error = error.empty() ? nullptr : Str(error);
    return result;
}

// Queues the callback's answer for the next delivery.
void Answering(Facebook::FacebookDelegate* callback, Answer answer)
{
    const uint32_t handle = Keep(callback);
    // The answer is copied into the completion, so scripts added after the call no longer change
    // it.
    Later(
        [handle, answer]
        {
            if (auto* target = Take<Facebook::FacebookDelegate>(handle))
                target->Invoke(Result(answer.text, answer.error));
        });
}

Answer Next(std::deque<Answer>& answers, const char* what)
{
    if (answers.empty())
        return {"", "", std::string("no answer to the ") + what};
    Answer answer = answers.front();
    answers.pop_front();
    return answer;
}

// Zero means no delegate. This handle is not in the state's list, because it outlives deliveries
// and can be invoked many times; a reset frees it separately.
uint32_t g_HideHandle = 0;

} // namespace

bool FB::get_IsInitialized()
{
    return State().initialised;
}

bool FB::get_IsLoggedIn()
{
    return State().loggedIn;
}

String* FB::get_UserId()
{
    return Str(State().userId);
}

String* FB::get_AccessToken()
{
    return Str(State().token);
}

System::DateTime FB::get_AccessTokenExpiresAt()
{
    // expiresAt counts seconds from 1970 and DateTime counts ticks from year 1, so the constant is
    // the tick count at the start of 1970. An expiresAt of 3600 gives 01:00 UTC on 1 January 1970;
    // the logged-out value 0 gives midnight that day.
    return System::DateTime::New(621355968000000000LL + State().expiresAt * System::DateTime::kTicksPerSecond,
                                 System::DateTimeKind::Utc);
}

void FB::Init(Facebook::InitDelegate* onInitComplete, Facebook::HideVelmoDelegate* onHideVelmo, String*)
{
    ServicesRecorder::Record(kService, "Init");
    // A null delegate leaves the one from an earlier Init in place. A new one replaces it, and the
    // old handle is freed before its number is overwritten.
    if (onHideVelmo != nullptr)
    {
        if (g_HideHandle != 0)
            nabrix::GCHandleFree(g_HideHandle);
        g_HideHandle = nabrix::GCHandleNew(onHideVelmo);
    }
    const uint32_t handle = Keep(onInitComplete);
    Later(
        [handle]
        {
            // Set before the callback runs, so get_IsInitialized is already true inside it, and
            // set even when no callback was given.
            State().initialised = true;
            if (auto* target = Take<Facebook::InitDelegate>(handle))
                target->Invoke();
        });
}

void FB::Login(String* scope, Facebook::FacebookDelegate* callback)
{
    ServicesRecorder::Record(kService, "Login", {Utf8(scope)});
    const uint32_t handle = Keep(callback);
    Later(
        [handle]
        {
            // The script is read at delivery, so AcceptLoginForTesting still counts when it comes
            // between Login and the delivery. A Logout in between does not stop this login.
            PluginState& state = State();
            Facebook::FBResult* result;
            if (!state.acceptedUser.empty())
            {
                state.loggedIn = true;
                state.userId = state.acceptedUser;
                state.token = state.acceptedToken;
                state.expiresAt = static_cast<int64_t>(std::time(nullptr)) + 3600;
                result =
                    Result("{\"is_logged_in\":true,\"user_id\":\"" + state.userId + "\",\"access_token\":\"" +
                               state.token + "\",\"expiration_timestamp\":\"" +
                               std::to_string(state.expiresAt) + "\"}",
                           "");
            }
            else
                result = Result("{\"is_logged_in\":false,\"cancelled\":true}", "");
            if (auto* target = Take<Facebook::FacebookDelegate>(handle))
                target->Invoke(result);
        });
}

void FB::Logout()
{
    // Takes effect at once: API and Feed calls made right after it see a logged-out user, while
    // answers already queued are still delivered unchanged.
    ServicesRecorder::Record(kService, "Logout");
    PluginState& state = State();
    state.loggedIn = false;
    state.userId.clear();
    state.token.clear();
    state.expiresAt = 0;
}

void FB::API(String* query, Facebook::HttpMethod method, Facebook::FacebookDelegate* callback, StringMap*)
{
    const std::string text = Utf8(query);
    ServicesRecorder::Record(kService, "API",
                             {method == Facebook::HttpMethod::GET    ? "GET"
                              : method == Facebook::HttpMethod::POST ? "POST"
                                                                     : "DELETE",
                              text});
    Answer answer{"", "", "no answer to the query"};
    const auto& answers = State().apiAnswers;
    // With "me" scripted first and "me/friends" second, the query "me/friends?limit=5" gets the
    // second; in the opposite order "me" is newer and wins. An empty prefix matches every query,
    // and a query shorter than the prefix does not match.
    for (auto it = answers.rbegin(); it != answers.rend(); ++it)
        if (text.compare(0, it->prefix.size(), it->prefix) == 0)
        {
            answer = *it;
            break;
        }
    // Being logged out replaces only a scripted success. A scripted error, or the error for a
    // query without a script, is kept.
    if (!State().loggedIn && answer.error.empty())
        answer = {"", "", "An active access token must be used to query information about the current user."};
    Answering(callback, answer);
}

void FB::APIWithForm(String* query, Facebook::HttpMethod method, Facebook::FacebookDelegate* callback,
                     System::Object*)
{
    API(query, method, callback, static_cast<StringMap*>(nullptr));
}

void FB::AppRequest(String* message, String*, String*, nabrix::ArrayOf<String*>*, String*, String*,
                    Facebook::FacebookDelegate* callback)
{
    ServicesRecorder::Record(kService, "AppRequest", {Utf8(message)});
    Answering(callback, Next(State().appRequestAnswers, "app request"));
}

void FB::Feed(String* toId, String* link, String* linkName, String* linkCaption, String* linkDescription,
              String* picture, String* mediaSource, String* actionName, String* actionLink, String*,
              StringMap*, Facebook::FacebookDelegate* callback)
{
    ServicesRecorder::Record(kService, "Feed",
                             {Utf8(toId), Utf8(link), Utf8(linkName), Utf8(linkCaption),
                              Utf8(linkDescription), Utf8(picture), Utf8(mediaSource), Utf8(actionName),
                              Utf8(actionLink)});
    // Only the chosen branch is evaluated, so a post while logged out takes nothing from the feed
    // queue, and the next logged-in post gets its front answer.
    Answering(callback, State().loggedIn ? Next(State().feedAnswers, "feed post")
                                         : Answer{"", "", "The user is not logged in."});
}

void FB::AcceptLoginForTesting(const std::string& userId, const std::string& accessToken)
{
    State().acceptedUser = userId;
    State().acceptedToken = accessToken;
    ServicesRecorder::AddSecret(accessToken);
}

void FB::AnswerAPIForTesting(const std::string& queryPrefix, const std::string& text,
                             const std::string& error)
{
    State().apiAnswers.push_back({queryPrefix, text, error});
}

void FB::AnswerAppRequestForTesting(const std::string& text, const std::string& error)
{
    State().appRequestAnswers.push_back({"", text, error});
}

void FB::AnswerFeedForTesting(const std::string& text, const std::string& error)
{
    State().feedAnswers.push_back({"", text, error});
}

void FB::HideVelmoForTesting(bool isVelmoShown)
{
    if (g_HideHandle == 0)
        return;
    if (auto* target = static_cast<Facebook::HideVelmoDelegate*>(nabrix::GCHandleGetTarget(g_HideHandle)))
        target->Invoke(isVelmoShown);
}

void FB::ResetForTesting()
{
    PluginState& state = State();
    // Freed while the list still exists, as the assignment at the end discards it.
    for (uint32_t handle : state.handles)
        nabrix::GCHandleFree(handle);
    if (g_HideHandle != 0)
        nabrix::GCHandleFree(g_HideHandle);
    g_HideHandle = 0;
    ++g_Generation;
    state = PluginState{};
}
