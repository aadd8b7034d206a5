/*
 * Wraps the Facebook SDK behind static methods for login, profile, friends, app requests, posts
 * and picture addresses. Init, Login and Logout each keep one callback in a static slot, while
 * every Graph query or dialog gets its own Request object that carries the caller's callback to
 * the matching answer handler. A profile answer fills one shared user record, which the name and
 * picture getters read and which a logout replaces with an empty one. Picture addresses are built
 * locally from that login's id and token, without a request. ZNFacebookObject is a single scene
 * object that survives level loads and clears the per-level hide callback.
 */
#include "Game/Online/ZNFacebook.h"

#include "Game/Online/ZNRestAPI.h"
#include "Game/ZN/ZNCallback.h"
#include "Game/ZN/ZNDebug.h"
#include "Game/ZN/ZNStringParser.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/WWWForm.h"
#include "Platform/Nabrix/Corlib/List.h"
#include "Runtime/Platform/iOS/ServicesConfig.h"

using System::String;
using System::Collections::Hashtable;
using ZN::Concat;
using ZN::DecodeJson;
using ZN::MakeDelegate;
using ZN::Str;
using ZN::Utf8;
using ZN::View;
using ZN::ZNDebug;
using ZN::ZNFacebook;
using ZN::ZNFacebookObject;
using ZN::ZNFacebookPictureType;
using ZN::ZNFacebookPictureTypeExtention;
using ZN::ZNFacebookResultCallback;
using ZN::ZNFacebookReturnCallback;
using ZN::ZNFacebookReturnCallbackWithUserList;
using ZN::ZNFacebookSuccessCallback;
using ZN::ZNFacebookUserInfo;
using ZN::ZNFacebookUserList;
using ZN::ZNFacebookVoidCallback;
using ZN::ZNRestAPIObject;
using ZN::ZNStringParser;

// ParseFromString walks these values by number from 0 to 4, so a new size needs a wider loop there
// and a case in ParseToString as well.
NABRIX_DEFINE_ENUM(ZN::ZNFacebookPictureType, "Game", "ZN", "ZNFacebookPictureType")
{
    b.Value("Default", 0);
    b.Value("Square", 1);
    b.Value("Small", 2);
    b.Value("Normal", 3);
    b.Value("Large", 4);
}

NABRIX_DEFINE_CLASS(ZNFacebookPictureTypeExtention, System::Object, "Game", "ZN",
                    "ZNFacebookPictureTypeExtention")
{
    b.Method<&ZNFacebookPictureTypeExtention::ParseToString>("ParseToString");
    b.Method<&ZNFacebookPictureTypeExtention::ParseFromString>("ParseFromString");
}

// The texts go into the picture address as its "type" parameter. Default has no text and yields
// null, as does a value outside the enum.
String* ZNFacebookPictureTypeExtention::ParseToString(ZNFacebookPictureType type)
{
    switch (type)
    {
    case ZNFacebookPictureType::Square:
        return Str("square");
    case ZNFacebookPictureType::Small:
        return Str("small");
    case ZNFacebookPictureType::Normal:
        return Str("normal");
    case ZNFacebookPictureType::Large:
        return Str("large");
    default:
        return nullptr;
    }
}

// Inverts ParseToString by trying each value in turn, which keeps the texts in one place: "large"
// fails against 0 to 3 and returns at 4. Null matches Default on the first pass, and an unknown
// text also ends as Default, so a caller cannot tell the two apart.
ZNFacebookPictureType ZNFacebookPictureTypeExtention::ParseFromString(String* typeString)
{
    for (int32_t value = 0; value <= 4; ++value)
    {
        String* text = ParseToString(static_cast<ZNFacebookPictureType>(value));
        if ((text == nullptr && typeString == nullptr) ||
            (text != nullptr && typeString != nullptr && String::op_Equality(text, typeString)))
            return static_cast<ZNFacebookPictureType>(value);
    }
    return ZNFacebookPictureType::Default;
}

// The logged-in player's record: MyInfo creates it on first use, OnMyInfo fills it and OnLogout
// swaps in an empty one.
nabrix::Ref<ZNFacebookUserInfo> ZNFacebook::znFacebookMyUserInfo;
// One slot per kind of event, not a queue: a later Login or Logout replaces the callback of an
// earlier one. A slot is not emptied after its callback has run.
nabrix::Ref<ZNFacebookSuccessCallback> ZNFacebook::onInitCallback;
nabrix::Ref<ZNFacebookReturnCallback> ZNFacebook::onLoginCallback;
nabrix::Ref<ZNFacebookSuccessCallback> ZNFacebook::onLogoutCallback;
// Runs only while onHideVelmoCallbackInThis is null. That one belongs to the current level and is
// cleared when another level loads; this one stays until it is replaced.
nabrix::Ref<ZNFacebookSuccessCallback> ZNFacebook::onHideVelmoCallback;
nabrix::Ref<ZNFacebookSuccessCallback> ZNFacebook::onHideVelmoCallbackInThis;
nabrix::Ref<ZNFacebookVoidCallback> ZNFacebook::onGetUserInfoCallback;
nabrix::Ref<ZNFacebookResultCallback> ZNFacebook::onAPIResultCallback;
// Zero leaves the dimension out of the picture address; the setters turn negative sizes into zero.
int32_t ZNFacebook::znFacebookDefaultPictureWidth = 0;
int32_t ZNFacebook::znFacebookDefaultPictureHeight = 0;
ZNFacebookPictureType ZNFacebook::znFacebookDefaultPictureType = ZNFacebookPictureType::Default;
bool ZNFacebook::isznFacebookInit = false;
// These texts stand in for arguments that Post receives null or empty. While one is null, Post
// uses its built-in text instead; an empty one is sent as it is.
nabrix::Ref<String> ZNFacebook::defaultLink;
nabrix::Ref<String> ZNFacebook::defaultLinkName;
nabrix::Ref<String> ZNFacebook::defaultLinkCaption;
nabrix::Ref<String> ZNFacebook::defaultLinkDescription;
nabrix::Ref<String> ZNFacebook::actionName;
nabrix::Ref<String> ZNFacebook::actionLink;

// Overloaded methods need the casts, because the bare name would not say which overload is meant.
// Of the GetUserPictureURL overloads only the one with four arguments is registered; the shorter
// ones are for C++ callers.
NABRIX_DEFINE_CLASS(ZNFacebook, System::Object, "Game", "ZN", "ZNFacebook")
{
    using F = ZNFacebook;
    b.StaticField("znFacebookMyUserInfo", &F::znFacebookMyUserInfo, nabrix::kFieldAttrPrivate);
    b.StaticField("onInitCallback", &F::onInitCallback, nabrix::kFieldAttrPrivate);
    b.StaticField("onLoginCallback", &F::onLoginCallback, nabrix::kFieldAttrPrivate);
    b.StaticField("onLogoutCallback", &F::onLogoutCallback, nabrix::kFieldAttrPrivate);
    b.StaticField("onHideVelmoCallback", &F::onHideVelmoCallback);
    b.StaticField("onHideVelmoCallbackInThis", &F::onHideVelmoCallbackInThis);
    b.StaticField("onGetUserInfoCallback", &F::onGetUserInfoCallback);
    b.StaticField("onAPIResultCallback", &F::onAPIResultCallback);
    b.StaticField("znFacebookDefaultPictureWidth", &F::znFacebookDefaultPictureWidth,
                  nabrix::kFieldAttrPrivate);
    b.StaticField("znFacebookDefaultPictureHeight", &F::znFacebookDefaultPictureHeight,
                  nabrix::kFieldAttrPrivate);
    b.StaticField("znFacebookDefaultPictureType", &F::znFacebookDefaultPictureType,
                  nabrix::kFieldAttrPrivate);
    b.StaticField("isznFacebookInit", &F::isznFacebookInit, nabrix::kFieldAttrPrivate);
    b.StaticField("defaultLink", &F::defaultLink);
    b.StaticField("defaultLinkName", &F::defaultLinkName);
    b.StaticField("defaultLinkCaption", &F::defaultLinkCaption);
    b.StaticField("defaultLinkDescription", &F::defaultLinkDescription);
    b.StaticField("actionName", &F::actionName);
    b.StaticField("actionLink", &F::actionLink);
    b.Method<static_cast<void (*)()>(&F::Init)>("Init");
    b.Method<static_cast<void (*)(ZNFacebookSuccessCallback*)>(&F::Init)>("Init");
    b.Method<static_cast<void (*)(ZNFacebookSuccessCallback*, ZNFacebookVoidCallback*)>(&F::Init)>("Init");
    b.Method<&F::get_isInit>("get_isInit");
    b.Method<static_cast<void (*)()>(&F::Login)>("Login");
    b.Method<static_cast<void (*)(ZNFacebookReturnCallback*)>(&F::Login)>("Login");
    b.Method<static_cast<void (*)(String*)>(&F::Login)>("Login");
    b.Method<static_cast<void (*)(String*, ZNFacebookReturnCallback*)>(&F::Login)>("Login");
    b.Method<&F::get_isLogin>("get_isLogin");
    b.Method<static_cast<void (*)()>(&F::Logout)>("Logout");
    b.Method<static_cast<void (*)(ZNFacebookSuccessCallback*)>(&F::Logout)>("Logout");
    b.Method<&F::get_userID>("get_userID");
    b.Method<&F::get_userName>("get_userName");
    b.Method<&F::get_userPictureURL>("get_userPictureURL");
    b.Method<&F::get_userFirstName>("get_userFirstName");
    b.Method<&F::get_userLastName>("get_userLastName");
    b.Method<&F::get_userLinkURL>("get_userLinkURL");
    b.Method<static_cast<void (*)(String*, Facebook::HttpMethod, Facebook::FacebookDelegate*,
                                  FB::StringMap*)>(&F::API)>("API");
    b.Method<static_cast<void (*)(String*, Facebook::HttpMethod, Facebook::FacebookDelegate*,
                                  VelmoEngine::WWWForm*)>(&F::API)>("API");
    b.Method<&F::GetMyInfo>("GetMyInfo");
    b.Method<&F::GetAllFriendList>("GetAllFriendList");
    b.Method<&F::RequestApp>("RequestApp");
    b.Method<&F::Post>("Post");
    b.Method<static_cast<String* (*)(String*, ZNFacebookPictureType, int32_t, int32_t)>(
        &F::GetUserPictureURL)>("GetUserPictureURL");
    b.Method<&F::SetDefaultPictureWidth>("SetDefaultPictureWidth");
    b.Method<&F::SetDefaultPictureHeight>("SetDefaultPictureHeight");
    b.Method<&F::SetDefaultPictureType>("SetDefaultPictureType");
    b.Method<&F::OnInit>("OnInit");
    b.Method<&F::OnHideVelmo>("OnHideVelmo");
    b.Method<&F::OnLogin>("OnLogin");
    b.Method<&F::OnLogout>("OnLogout");
}

// Holds the callback of a single call, so several queries can be under way at once without
// overwriting each other's. A request uses one of the two fields: callback for the profile and
// posts, listCallback for friends and app requests.
NABRIX_DEFINE_CLASS(ZNFacebook::Request, System::Object, "Game", "ZN", "ZNFacebook/Request")
{
    b.Field<&ZNFacebook::Request::callback>("callback");
    b.Field<&ZNFacebook::Request::listCallback>("listCallback");
    b.Method<&ZNFacebook::Request::OnMyInfo>("OnMyInfo");
    b.Method<&ZNFacebook::Request::OnFriendList>("OnFriendList");
    b.Method<&ZNFacebook::Request::OnAppRequest>("OnAppRequest");
    b.Method<&ZNFacebook::Request::OnPost>("OnPost");
}

namespace
{
// Asked for by the two Login overloads that take no permission text.
const char kPermissions[] = "user_friends,publish_actions,public_profile";

// Replaces null only; an empty text passes through unchanged, unlike in Post's own helpers, which
// also test the length.
String* Or(String* text, const char* fallback)
{
    return text != nullptr ? text : Str(fallback);
}

// Creates the record when there is none, so the getters can be called before any login or profile
// query.
ZNFacebookUserInfo* MyInfo()
{
    if (ZNFacebook::znFacebookMyUserInfo.Get() == nullptr)
        ZNFacebook::znFacebookMyUserInfo = nabrix::New<ZNFacebookUserInfo>();
    return ZNFacebook::znFacebookMyUserInfo;
}

bool IsEmpty(String* text)
{
    return text == nullptr || text->get_Length() == 0;
}

// A login result's text without the access token's value.
std::string WithoutToken(String* text)
{
    std::string out = Utf8(text);
    const std::string token = Utf8(FB::get_AccessToken());
    // The guard matters: an empty token would match at every position and erase nothing, so the
    // loop would never end. After each erase the search resumes at the same index, where the
    // following text has moved up.
    if (!token.empty())
        for (size_t at = out.find(token); at != std::string::npos; at = out.find(token, at))
            out.erase(at, token.size());
    // The second pass goes by the key instead, and so also covers a token other than the one the
    // SDK holds. A result holding "access_token":"abc" keeps the key and logs an empty value.
    const std::string key = "\"access_token\":\"";
    for (size_t at = out.find(key); at != std::string::npos; at = out.find(key, at + key.size()))
    {
        // Without a closing quote, as in a truncated result, everything after the key is dropped.
        const size_t end = out.find('"', at + key.size());
        out.erase(at + key.size(), (end == std::string::npos ? out.size() : end) - (at + key.size()));
    }
    return out;
}

// Fills a record from one Graph user object; missing or empty keys leave
// the fields as they were.
void Fill(ZNFacebookUserInfo* info, Hashtable* user)
{
    // Each step seeds this variable with the field's present value and writes it back only when
    // the parser reports success, which is how a missing key leaves the field alone. A record
    // filled twice can therefore mix old and new values.
    String* text = nullptr;
    if (ZNStringParser::ParseToString(text = info->id, user->get_Item(Str("id"))))
        info->id = text;
    if (ZNStringParser::ParseToString(text = info->name, user->get_Item(Str("name"))))
        info->name = text;
    if (ZNStringParser::ParseToString(text = info->firstName, user->get_Item(Str("first_name"))))
        info->firstName = text;
    if (ZNStringParser::ParseToString(text = info->lastName, user->get_Item(Str("last_name"))))
        info->lastName = text;
    if (ZNStringParser::ParseToString(text = info->linkURL, user->get_Item(Str("link"))))
        info->linkURL = text;
    bool installed = info->isInstalled;
    if (ZNStringParser::ParseToBool(installed, user->get_Item(Str("installed"))))
        info->isInstalled = installed;
    // "picture" -> "data" -> "url", each level an object.
    auto* picture = nabrix::As<Hashtable>(user->get_Item(Str("picture")));
    // A level that is missing or is not an object turns into null here and keeps the earlier
    // picture address.
    auto* data = picture != nullptr ? nabrix::As<Hashtable>(picture->get_Item(Str("data"))) : nullptr;
    if (data != nullptr && ZNStringParser::ParseToString(text = info->pictureURL, data->get_Item(Str("url"))))
        info->pictureURL = text;
}

// Judges an answer by a plain search in its raw text, without decoding it: OnAppRequest looks for
// "request" and OnPost for "id". A null or empty error text both count as no error.
bool Succeeded(Facebook::FBResult* result, const char16_t* needle)
{
    return result != nullptr && IsEmpty(result->get_Error()) &&
           View(result->get_Text()).find(needle) != std::u16string_view::npos;
}
} // namespace

void ZNFacebook::Init()
{
    Init(nullptr, nullptr);
}

void ZNFacebook::Init(ZNFacebookSuccessCallback* callback)
{
    Init(callback, nullptr);
}

void ZNFacebook::Init(ZNFacebookSuccessCallback* callback, ZNFacebookVoidCallback* infoCallback)
{
    // Once the SDK is initialized this does nothing at all: the callbacks passed in are neither
    // stored nor called.
    if (FB::get_IsInitialized())
        return;
    // Called for its side effect: it makes sure the scene object exists, whose level-load handler
    // clears the per-level hide callback.
    ZNFacebookObject::get_instance();
    // The null target goes with static handlers; the queries further down pass their Request as
    // the target.
    FB::Init(MakeDelegate<Facebook::InitDelegate, ZNFacebook, &ZNFacebook::OnInit>(nullptr),
             MakeDelegate<Facebook::HideVelmoDelegate, ZNFacebook, &ZNFacebook::OnHideVelmo>(nullptr),
             nullptr);
    onInitCallback = callback;
    onGetUserInfoCallback = infoCallback;
}

bool ZNFacebook::get_isInit()
{
    return FB::get_IsInitialized();
}

void ZNFacebook::Login()
{
    Login(Str(kPermissions), nullptr);
}

void ZNFacebook::Login(ZNFacebookReturnCallback* callback)
{
    Login(Str(kPermissions), callback);
}

void ZNFacebook::Login(String* requestPermissions)
{
    Login(requestPermissions, nullptr);
}

void ZNFacebook::Login(String* requestPermissions, ZNFacebookReturnCallback* callback)
{
    // Stored before the SDK call, so that the callback is in place whenever OnLogin runs.
    onLoginCallback = callback;
    if (!FB::get_IsInitialized())
        Init();
    // Ends the present session first. Through OnLogout this also discards the cached profile, so
    // the next account does not start with the previous one's name and picture. The call sets the
    // logout slot to null, so a callback left from an earlier Logout is not run again.
    if (FB::get_IsLoggedIn())
        Logout();
    FB::Login(requestPermissions,
              MakeDelegate<Facebook::FacebookDelegate, ZNFacebook, &ZNFacebook::OnLogin>(nullptr));
}

bool ZNFacebook::get_isLogin()
{
    return FB::get_IsLoggedIn();
}

void ZNFacebook::Logout()
{
    Logout(nullptr);
}

// Calls OnLogout itself rather than waiting for the SDK, and does so even when nobody is logged
// in. The callback, if any, therefore gets true before this method returns.
void ZNFacebook::Logout(ZNFacebookSuccessCallback* callback)
{
    onLogoutCallback = callback;
    if (FB::get_IsLoggedIn())
        FB::Logout();
    OnLogout();
}

// Comes straight from the SDK, while the name, picture and link getters read the cached record and
// have nothing from the Graph until a GetMyInfo answer has arrived.
String* ZNFacebook::get_userID()
{
    return FB::get_UserId();
}

String* ZNFacebook::get_userName()
{
    return MyInfo()->name;
}

String* ZNFacebook::get_userPictureURL()
{
    return MyInfo()->pictureURL;
}

String* ZNFacebook::get_userFirstName()
{
    return MyInfo()->firstName;
}

String* ZNFacebook::get_userLastName()
{
    return MyInfo()->lastName;
}

String* ZNFacebook::get_userLinkURL()
{
    return MyInfo()->linkURL;
}

void ZNFacebook::API(String* query, Facebook::HttpMethod method, Facebook::FacebookDelegate* resultCallback,
                     FB::StringMap* formData)
{
    ZNDebug::CoreLog(Str("ZNFacebook.API Called - Dictionary"));
    FB::API(query, method, resultCallback, formData);
}

void ZNFacebook::API(String* query, Facebook::HttpMethod method, Facebook::FacebookDelegate* resultCallback,
                     VelmoEngine::WWWForm* formData)
{
    ZNDebug::CoreLog(Str("ZNFacebook.API Called - wwwForm"));
    FB::APIWithForm(query, method, resultCallback, formData);
}

void ZNFacebook::OnInit()
{
    ZNDebug::CoreLog(Str("ZNFacebook.OnInit"));
    isznFacebookInit = true;
    if (onInitCallback.Get() != nullptr)
        onInitCallback->Invoke(true);
    ZNDebug::CoreLog(Str("ZNFacebook.OnInit Finished"));
}

void ZNFacebook::OnHideVelmo(bool isVelmoShown)
{
    ZNDebug::CoreLog(Str(std::string("ZNFacebook.OnHideVelmo : ") + (isVelmoShown ? "True" : "False")));
    // At most one of the two callbacks runs, and the per-level one goes first.
    if (onHideVelmoCallbackInThis.Get() != nullptr)
        onHideVelmoCallbackInThis->Invoke(false);
    else if (onHideVelmoCallback.Get() != nullptr)
        onHideVelmoCallback->Invoke(false);
}

void ZNFacebook::OnLogin(Facebook::FBResult* fbResult)
{
    // The raw result can hold the access token, so it passes through WithoutToken before it
    // reaches the log.
    ZNDebug::CoreLog(
        Str("ZNFacebook.OnLogin : " + (fbResult != nullptr ? WithoutToken(fbResult->get_Text()) : "")));
    // Success takes a result, no error object and an SDK that agrees it is logged in. Otherwise
    // the callback gets false together with the result, which may be null, so it has to test it
    // before reading.
    if (fbResult != nullptr && fbResult->get_Error() == nullptr && FB::get_IsLoggedIn())
    {
        if (onLoginCallback.Get() != nullptr)
            onLoginCallback->Invoke(true, fbResult);
        // Turns .NET ticks into Unix seconds: the constant is the tick count at the start of 1970,
        // and a second has 10,000,000 ticks. An expiry 50,000,000 ticks after that start is logged
        // as 5.
        const int64_t seconds = (FB::get_AccessTokenExpiresAt().get_Ticks() - 621355968000000000LL) /
                                System::DateTime::kTicksPerSecond;
        ZNDebug::CoreLog(Str("ZNFacebook.OnLogin : the access token expires at " + std::to_string(seconds)));
    }
    else if (onLoginCallback.Get() != nullptr)
        onLoginCallback->Invoke(false, fbResult);
}

void ZNFacebook::OnLogout()
{
    // The callback runs before the record is replaced, so it can still read the profile of the
    // player who is leaving.
    if (onLogoutCallback.Get() != nullptr)
        onLogoutCallback->Invoke(true);
    znFacebookMyUserInfo = nabrix::New<ZNFacebookUserInfo>();
}

void ZNFacebook::GetMyInfo(ZNFacebookReturnCallback* callback)
{
    ZNDebug::CoreLog(Str("ZNFacebook.OnInit GetMyInfo Called"));
    auto* request = nabrix::New<Request>();
    request->callback = callback;
    // The fields asked for are the keys Fill reads, so the two lists change together. The cast on
    // the null form data selects the dictionary overload of API; a bare nullptr would fit both.
    API(Str("/me/?fields=id,name,last_name,first_name,installed,picture,link"), Facebook::HttpMethod::GET,
        MakeDelegate<Facebook::FacebookDelegate, Request, &Request::OnMyInfo>(request),
        static_cast<FB::StringMap*>(nullptr));
}

// Ends in one of three ways: no result gives false and null, a text that does not decode to an
// object gives false and the result, and an object gives true and the result.
void ZNFacebook::Request::OnMyInfo(Facebook::FBResult* fbResult)
{
    if (fbResult == nullptr)
    {
        ZNDebug::CoreLogError(Str("ZNFacebook.GetMyInfo : FBResult = null"));
        if (callback.Get() != nullptr)
            callback->Invoke(false, nullptr);
        return;
    }
    // The profile is the player's own data: the log says that it came, not
    // what it holds.
    auto* user = nabrix::As<Hashtable>(DecodeJson(fbResult->get_Text()));
    if (user == nullptr)
    {
        ZNDebug::CoreLog(Str("ZNFacebook.GetMyInfo : the answer is not a profile"));
        if (callback.Get() != nullptr)
            callback->Invoke(false, fbResult);
        return;
    }
    // Filled before the callback runs, so the callback can use the getters at once. Keys absent
    // from the answer keep the values of an earlier query.
    Fill(MyInfo(), user);
    ZNDebug::CoreLog(Str("ZNFacebook.GetMyInfo : the profile arrived"));
    if (callback.Get() != nullptr)
        callback->Invoke(true, fbResult);
}

void ZNFacebook::GetAllFriendList(ZNFacebookReturnCallbackWithUserList* callback)
{
    auto* request = nabrix::New<Request>();
    request->listCallback = callback;
    // Asks for the same fields as GetMyInfo, because OnFriendList reads each friend with the same
    // Fill.
    API(Str("/me/friends/?fields=id,name,last_name,first_name,installed,picture,link"),
        Facebook::HttpMethod::GET,
        MakeDelegate<Facebook::FacebookDelegate, Request, &Request::OnFriendList>(request),
        static_cast<FB::StringMap*>(nullptr));
}

void ZNFacebook::Request::OnFriendList(Facebook::FBResult* fbResult)
{
    if (fbResult == nullptr)
    {
        ZNDebug::CoreLogError(Str("ZNFacebook.GetAllFriendList : FBResult = null"));
        if (listCallback.Get() != nullptr)
            listCallback->Invoke(false, nullptr, nullptr);
        return;
    }
    System::Object* decoded = DecodeJson(fbResult->get_Text());
    // Separates a broken answer from an empty one: text that does not decode is reported as a
    // failure, while an empty text goes on and ends as a success with no friends.
    if (decoded == nullptr && !IsEmpty(fbResult->get_Text()))
    {
        ZNDebug::CoreLog(Str("ZNFacebook.GetAllFriendList : Parsing Error"));
        if (listCallback.Get() != nullptr)
            listCallback->Invoke(false, fbResult, nullptr);
        return;
    }
    // Created before the data is looked at, so a successful callback gets a list, possibly empty,
    // and never null.
    auto* list = nabrix::New<ZNFacebookUserList>();
    auto* object = nabrix::As<Hashtable>(decoded);
    auto* data =
        object != nullptr
            ? nabrix::As<System::Collections::Generic::List<System::Object*>>(object->get_Item(Str("data")))
            : nullptr;
    if (data == nullptr)
        ZNDebug::CoreLog(Str("ZNFacebook.GetAllFriendList : No Data"));
    // A missing "data" array means no passes. With three elements of which one is a number, the
    // list ends up with two friends.
    for (int32_t i = 0; data != nullptr && i < data->get_Count(); ++i)
    {
        auto* user = nabrix::As<Hashtable>(data->get_Item(i));
        if (user == nullptr)
            continue; // an element that is not a user object is skipped
        auto* info = nabrix::New<ZNFacebookUserInfo>();
        Fill(info, user);
        list->Add(info);
    }
    // Friends' names and ids are theirs: only how many came is logged.
    ZNDebug::CoreLog(
        Str("ZNFacebook.GetAllFriendList : " + std::to_string(list->get_Count()) + " friends arrived"));
    if (listCallback.Get() != nullptr)
        listCallback->Invoke(true, fbResult, list);
}

void ZNFacebook::RequestApp(ZNFacebookReturnCallbackWithUserList* callback, String* requestMessage)
{
    // The callback type is shared with the friend query, but OnAppRequest passes null for the list
    // in every case.
    auto* request = nabrix::New<Request>();
    request->listCallback = callback;
    FB::AppRequest(requestMessage, nullptr, nabrix::StringEmpty(), nullptr, nabrix::StringEmpty(),
                   nabrix::StringEmpty(),
                   MakeDelegate<Facebook::FacebookDelegate, Request, &Request::OnAppRequest>(request));
}

void ZNFacebook::Request::OnAppRequest(Facebook::FBResult* fbResult)
{
    ZNDebug::CoreLog(
        Concat({Str("ZNFacebook.RequestApp : "), fbResult != nullptr ? fbResult->get_Text() : nullptr}));
    if (listCallback.Get() != nullptr)
        listCallback->Invoke(Succeeded(fbResult, u"request"), fbResult, nullptr);
}

void ZNFacebook::Post(ZNFacebookReturnCallback* callback, String* toID, String* link, String* linkName,
                      String* linkCaption, String* linkDescription, String* picture, String* mediaSource)
{
    // Null and empty arguments are treated alike in both helpers. A link text is looked for in
    // three steps: the argument, then the static default, then the built-in text.
    auto orEmpty = [](String* text) { return IsEmpty(text) ? nabrix::StringEmpty() : text; };
    auto orDefault = [](String* text, nabrix::Ref<String>& fallback, const char* builtIn)
    { return IsEmpty(text) ? Or(fallback.Get(), builtIn) : text; };
    auto* request = nabrix::New<Request>();
    request->callback = callback;
    // The action name and link have no parameters of their own, so they can be changed only
    // through the static fields.
    FB::Feed(orEmpty(toID), orDefault(link, defaultLink, "https://apps.apple.com/app/vesk"),
             orDefault(linkName, defaultLinkName, "Vesk"),
             orDefault(linkCaption, defaultLinkCaption, "Sneak past the zombies, one turn at a time."),
             orDefault(linkDescription, defaultLinkDescription, "A turn-based stealth puzzle game."),
             orEmpty(picture), orEmpty(mediaSource), Or(actionName.Get(), "Velmo"),
             Or(actionLink.Get(), "https://velmo.example"), nabrix::StringEmpty(), nullptr,
             MakeDelegate<Facebook::FacebookDelegate, Request, &Request::OnPost>(request));
}

void ZNFacebook::Request::OnPost(Facebook::FBResult* fbResult)
{
    ZNDebug::CoreLog(
        Concat({Str("ZNFacebook.Post : "), fbResult != nullptr ? fbResult->get_Text() : nullptr}));
    // The callback runs on failure as well, with false and a result that may be null.
    if (callback.Get() != nullptr)
        callback->Invoke(Succeeded(fbResult, u"id"), fbResult);
}

// This and the six overloads after it only fill in what the caller left out, then call the version
// with four arguments. The id comes from the SDK; size and type come from the static defaults.
String* ZNFacebook::GetUserPictureURL()
{
    return GetUserPictureURL(get_userID(), znFacebookDefaultPictureType, znFacebookDefaultPictureWidth,
                             znFacebookDefaultPictureHeight);
}

String* ZNFacebook::GetUserPictureURL(int32_t width, int32_t height)
{
    return GetUserPictureURL(get_userID(), znFacebookDefaultPictureType, width, height);
}

String* ZNFacebook::GetUserPictureURL(ZNFacebookPictureType pictureType)
{
    return GetUserPictureURL(get_userID(), pictureType, znFacebookDefaultPictureWidth,
                             znFacebookDefaultPictureHeight);
}

String* ZNFacebook::GetUserPictureURL(ZNFacebookPictureType pictureType, int32_t width, int32_t height)
{
    return GetUserPictureURL(get_userID(), pictureType, width, height);
}

String* ZNFacebook::GetUserPictureURL(String* userID)
{
    return GetUserPictureURL(userID, znFacebookDefaultPictureType, znFacebookDefaultPictureWidth,
                             znFacebookDefaultPictureHeight);
}

String* ZNFacebook::GetUserPictureURL(String* userID, int32_t width, int32_t height)
{
    return GetUserPictureURL(userID, znFacebookDefaultPictureType, width, height);
}

String* ZNFacebook::GetUserPictureURL(String* userID, ZNFacebookPictureType pictureType)
{
    return GetUserPictureURL(userID, pictureType, znFacebookDefaultPictureWidth,
                             znFacebookDefaultPictureHeight);
}

// Builds the address as text and sends nothing. With id 42, Square, width 64 and height 0, the
// part after the base is 42/picture?type=square&width=64&access_token= followed by the token.
String* ZNFacebook::GetUserPictureURL(String* userID, ZNFacebookPictureType pictureType, int32_t width,
                                      int32_t height)
{
    std::string base = GetServicesConfig().facebookGraphAddress;
    // The empty case is settled before back() is called below, which needs at least one character.
    if (base.empty())
        base = "https://graph.facebook.com/";
    if (base.back() != '/')
        base += '/';
    // The id and the token go in percent-encoded: a "?" or "&" in either
    // cannot change the address.
    std::string url = base + ZNRestAPIObject::EscapeQueryComponent(Utf8(userID)) + "/picture";
    // Looks at what has been written so far, so whichever optional parameter comes first gets the
    // "?" and later ones get "&".
    auto add = [&url](const std::string& parameter)
    { url += (url.find('?') == std::string::npos ? "?" : "&") + parameter; };
    if (pictureType != ZNFacebookPictureType::Default)
    {
        String* type = ZNFacebookPictureTypeExtention::ParseToString(pictureType);
        add("type=" + (type != nullptr ? Utf8(type) : std::string()));
    }
    // Sizes passed directly by a caller have not gone through the setters, so zero and negative
    // ones are left out here.
    if (width > 0)
        add("width=" + std::to_string(width));
    if (height > 0)
        add("height=" + std::to_string(height));
    // The returned address carries the access token, so it must stay out of logs just as the login
    // text does.
    add("access_token=" + ZNRestAPIObject::EscapeQueryComponent(Utf8(FB::get_AccessToken())));
    return Str(url);
}

void ZNFacebook::SetDefaultPictureWidth(int32_t width)
{
    // A width of -5 is stored as 0, which leaves the parameter out of the address.
    znFacebookDefaultPictureWidth = width > 0 ? width : 0;
}

void ZNFacebook::SetDefaultPictureHeight(int32_t height)
{
    znFacebookDefaultPictureHeight = height > 0 ? height : 0;
}

void ZNFacebook::SetDefaultPictureType(ZNFacebookPictureType pictureType)
{
    znFacebookDefaultPictureType = pictureType;
}

nabrix::Ref<ZNFacebookObject> ZNFacebookObject::znFacebookObjectInstance;

NABRIX_DEFINE_CLASS(ZNFacebookObject, VelmoEngine::ScriptBehaviour, "Game", "ZN", "ZNFacebookObject")
{
    b.StaticField("znFacebookObjectInstance", &ZNFacebookObject::znFacebookObjectInstance);
    b.Method<&ZNFacebookObject::get_instance>("get_instance");
    b.Method<&ZNFacebookObject::CheckInstance>("CheckInstance");
    b.Method<&ZNFacebookObject::Awake>("Awake");
    b.Method<&ZNFacebookObject::OnDestroy>("OnDestroy");
    b.Method<&ZNFacebookObject::OnLevelWasLoaded>("OnLevelWasLoaded");
}

// Does not return null after creating the object only because adding the component runs Awake, and
// with it the registration, before CheckInstance returns.
ZNFacebookObject* ZNFacebookObject::get_instance()
{
    CheckInstance(nullptr);
    return znFacebookObjectInstance;
}

// Serves two callers. Awake passes the new component, which is either registered or destroyed as a
// duplicate; get_instance passes null, which creates an object when none is registered.
void ZNFacebookObject::CheckInstance(ZNFacebookObject* newZNFacebookObject)
{
    if (newZNFacebookObject != nullptr)
    {
        if (znFacebookObjectInstance.Get() == nullptr)
        {
            znFacebookObjectInstance = newZNFacebookObject;
            // Only the registered object is kept across level loads, which lets OnLevelWasLoaded
            // run for each new level.
            VelmoEngine::Object::DontDestroyOnLoad(newZNFacebookObject->get_gameObject());
        }
        else if (znFacebookObjectInstance.Get() != newZNFacebookObject)
            VelmoEngine::Object::Destroy(newZNFacebookObject->get_gameObject());
        return;
    }
    if (znFacebookObjectInstance.Get() != nullptr)
        return;
    auto* go = nabrix::New<VelmoEngine::GameObject>(Str("ZNFacebook(AutoCreated)"));
    go->AddComponent(VelmoEngine::TypeOf<ZNFacebookObject>()); // its Awake registers it
}

void ZNFacebookObject::Awake()
{
    CheckInstance(this);
}

void ZNFacebookObject::OnDestroy()
{
    // The test protects the registered object: a duplicate destroyed by CheckInstance also comes
    // through here and must not clear the reference.
    if (znFacebookObjectInstance.Get() == this)
        znFacebookObjectInstance = nullptr;
}

void ZNFacebookObject::OnLevelWasLoaded(int32_t)
{
    // A callback set by the old level may refer to objects that went with it, so it is dropped;
    // onHideVelmoCallback then takes over.
    ZNFacebook::onHideVelmoCallbackInThis = nullptr;
}
