#pragma once
// The Facebook plug-in's stand-in: `FB`, its result record `FBResult` and
// its delegate types. This machine reaches no Facebook: the plug-in is idle
// until a test scripts it (a login that is accepted, the answer of a Graph
// query, of an app request or of a feed post). Every call is recorded in the
// services recorder (service "Facebook") without the access token, and
// every answer comes on a later frame through the service completions
// (Platform/Services/ServiceCompletions.h).
#include "Platform/Nabrix/Corlib/DateTime.h"
#include "Platform/Nabrix/Corlib/Dictionary.h"

#include <string>

namespace Facebook
{
enum class HttpMethod : int32_t
{
    GET = 0,
    POST = 1,
    DELETE = 2,
};

struct FBResult : System::Object
{
    NABRIX_CLASS_BODY(FBResult);
    nabrix::Ref<System::String> text;
    nabrix::Ref<System::String> error;

    System::String* get_Text() { return text; }
    // Null when the request succeeded.
    System::String* get_Error() { return error; }
};

struct InitDelegate : System::MulticastDelegate
{
    NABRIX_CLASS_BODY(InitDelegate);
    void Invoke();
};

struct HideVelmoDelegate : System::MulticastDelegate
{
    NABRIX_CLASS_BODY(HideVelmoDelegate);
    void Invoke(bool isVelmoShown);
};

struct FacebookDelegate : System::MulticastDelegate
{
    NABRIX_CLASS_BODY(FacebookDelegate);
    void Invoke(FBResult* result);
};
} // namespace Facebook

NABRIX_DECLARE_ENUM(Facebook::HttpMethod);

struct FB : System::Object
{
    NABRIX_CLASS_BODY(FB);
    using StringMap = System::Collections::Generic::Dictionary<System::String*, System::String*>;

    static bool get_IsInitialized();
    static bool get_IsLoggedIn();
    // Empty while logged out.
    static System::String* get_UserId();
    static System::String* get_AccessToken();
    static System::DateTime get_AccessTokenExpiresAt();

    // Initialised on the next delivery, which calls onInitComplete.
    static void Init(Facebook::InitDelegate* onInitComplete, Facebook::HideVelmoDelegate* onHideVelmo,
                     System::String* authResponse);
    // `scope`: comma-separated permissions. The answer (accepted or
    // cancelled, as scripted) comes on the next delivery.
    static void Login(System::String* scope, Facebook::FacebookDelegate* callback);
    static void Logout();
    static void API(System::String* query, Facebook::HttpMethod method, Facebook::FacebookDelegate* callback,
                    StringMap* formData);
    // The same with the form data as the engine's form (a WWWForm; its
    // fields are not looked at).
    static void APIWithForm(System::String* query, Facebook::HttpMethod method,
                            Facebook::FacebookDelegate* callback, System::Object* form);
    static void AppRequest(System::String* message, System::String* actionType, System::String* objectId,
                           nabrix::ArrayOf<System::String*>* to, System::String* data, System::String* title,
                           Facebook::FacebookDelegate* callback);
    static void Feed(System::String* toId, System::String* link, System::String* linkName,
                     System::String* linkCaption, System::String* linkDescription, System::String* picture,
                     System::String* mediaSource, System::String* actionName, System::String* actionLink,
                     System::String* reference, StringMap* properties, Facebook::FacebookDelegate* callback);

    // ---- test side (UTF-8 texts) ----
    // A later login is accepted as this user with this token (valid for an
    // hour); without it every login is cancelled.
    static void AcceptLoginForTesting(const std::string& userId, const std::string& accessToken);
    // The answer of a Graph query starting with `queryPrefix` (the newest
    // matching script wins); an unscripted query fails with an error text.
    static void AnswerAPIForTesting(const std::string& queryPrefix, const std::string& text,
                                    const std::string& error = {});
    // The answers of later app requests and feed posts; unscripted ones fail.
    static void AnswerAppRequestForTesting(const std::string& text, const std::string& error = {});
    static void AnswerFeedForTesting(const std::string& text, const std::string& error = {});
    // The plug-in tells the game its view is hidden or shown (a dialog).
    static void HideVelmoForTesting(bool isVelmoShown);
    // Back to an idle plug-in: not initialised, logged out, nothing scripted.
    static void ResetForTesting();
};
