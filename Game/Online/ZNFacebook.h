#pragma once
// ZN.ZNFacebook: the game's door to Facebook through the Facebook plug-in
// (FB): initialisation, login and logout, the player's profile and friends
// from the Graph API as ZNFacebookUserInfo records, app requests, feed
// posts with default texts, and profile-picture addresses (their parts
// percent-encoded). The plug-in answers on a later frame. The access token
// never reaches the log; the picture address carries it for the caller
// alone. ZNFacebookObject is the persistent host object.
#include "Game/Online/ZNServiceCallbacks.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Platform/Nabrix/Coroutine.h"

namespace VelmoEngine
{
struct WWWForm;
}

namespace ZN
{
enum class ZNFacebookPictureType : int32_t
{
    Default = 0,
    Square = 1,
    Small = 2,
    Normal = 3,
    Large = 4,
};
} // namespace ZN

NABRIX_DECLARE_ENUM(ZN::ZNFacebookPictureType);

namespace ZN
{
struct ZNFacebookPictureTypeExtention : System::Object
{
    NABRIX_CLASS_BODY(ZNFacebookPictureTypeExtention);
    // "square", "small", "normal", "large"; null for Default and others.
    static System::String* ParseToString(ZNFacebookPictureType type);
    // Case-sensitive; no match (or null) gives Default.
    static ZNFacebookPictureType ParseFromString(System::String* typeString);
};

struct ZNFacebook : System::Object
{
    NABRIX_CLASS_BODY(ZNFacebook);
    static nabrix::Ref<ZNFacebookUserInfo> znFacebookMyUserInfo;
    static nabrix::Ref<ZNFacebookSuccessCallback> onInitCallback;
    static nabrix::Ref<ZNFacebookReturnCallback> onLoginCallback;
    static nabrix::Ref<ZNFacebookSuccessCallback> onLogoutCallback;
    static nabrix::Ref<ZNFacebookSuccessCallback> onHideVelmoCallback;
    static nabrix::Ref<ZNFacebookSuccessCallback> onHideVelmoCallbackInThis;
    static nabrix::Ref<ZNFacebookVoidCallback> onGetUserInfoCallback;
    static nabrix::Ref<ZNFacebookResultCallback> onAPIResultCallback;
    static int32_t znFacebookDefaultPictureWidth;
    static int32_t znFacebookDefaultPictureHeight;
    static ZNFacebookPictureType znFacebookDefaultPictureType;
    static bool isznFacebookInit;
    // The feed story's defaults and its action.
    static nabrix::Ref<System::String> defaultLink;
    static nabrix::Ref<System::String> defaultLinkName;
    static nabrix::Ref<System::String> defaultLinkCaption;
    static nabrix::Ref<System::String> defaultLinkDescription;
    static nabrix::Ref<System::String> actionName;
    static nabrix::Ref<System::String> actionLink;

    static void Init();
    static void Init(ZNFacebookSuccessCallback* callback);
    static void Init(ZNFacebookSuccessCallback* callback, ZNFacebookVoidCallback* infoCallback);
    static bool get_isInit();
    static void Login();
    static void Login(ZNFacebookReturnCallback* callback);
    static void Login(System::String* requestPermissions);
    static void Login(System::String* requestPermissions, ZNFacebookReturnCallback* callback);
    static bool get_isLogin();
    static void Logout();
    static void Logout(ZNFacebookSuccessCallback* callback);
    static System::String* get_userID();
    static System::String* get_userName();
    static System::String* get_userPictureURL();
    static System::String* get_userFirstName();
    static System::String* get_userLastName();
    static System::String* get_userLinkURL();
    // Graph queries through the plug-in, with their form data as a
    // dictionary or a form.
    static void API(System::String* query, Facebook::HttpMethod method,
                    Facebook::FacebookDelegate* resultCallback,
                    System::Collections::Generic::Dictionary<System::String*, System::String*>* formData);
    static void API(System::String* query, Facebook::HttpMethod method,
                    Facebook::FacebookDelegate* resultCallback, VelmoEngine::WWWForm* formData);
    static void GetMyInfo(ZNFacebookReturnCallback* callback);
    static void GetAllFriendList(ZNFacebookReturnCallbackWithUserList* callback);
    static void RequestApp(ZNFacebookReturnCallbackWithUserList* callback, System::String* requestMessage);
    static void Post(ZNFacebookReturnCallback* callback, System::String* toID, System::String* link,
                     System::String* linkName, System::String* linkCaption, System::String* linkDescription,
                     System::String* picture, System::String* mediaSource);
    static System::String* GetUserPictureURL();
    static System::String* GetUserPictureURL(int32_t width, int32_t height);
    static System::String* GetUserPictureURL(ZNFacebookPictureType pictureType);
    static System::String* GetUserPictureURL(ZNFacebookPictureType pictureType, int32_t width,
                                             int32_t height);
    static System::String* GetUserPictureURL(System::String* userID);
    static System::String* GetUserPictureURL(System::String* userID, int32_t width, int32_t height);
    static System::String* GetUserPictureURL(System::String* userID, ZNFacebookPictureType pictureType);
    static System::String* GetUserPictureURL(System::String* userID, ZNFacebookPictureType pictureType,
                                             int32_t width, int32_t height);
    static void SetDefaultPictureWidth(int32_t width);
    static void SetDefaultPictureHeight(int32_t height);
    static void SetDefaultPictureType(ZNFacebookPictureType pictureType);

    static void OnInit();
    static void OnHideVelmo(bool isVelmoShown);
    static void OnLogin(Facebook::FBResult* fbResult);
    static void OnLogout();

    // Completions of one request, each keeping its caller's callback.
    struct Request : System::Object
    {
        NABRIX_CLASS_BODY(Request);
        nabrix::Ref<ZNFacebookReturnCallback> callback;
        nabrix::Ref<ZNFacebookReturnCallbackWithUserList> listCallback;
        void OnMyInfo(Facebook::FBResult* fbResult);
        void OnFriendList(Facebook::FBResult* fbResult);
        void OnAppRequest(Facebook::FBResult* fbResult);
        void OnPost(Facebook::FBResult* fbResult);
    };
};

struct ZNFacebookObject : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(ZNFacebookObject);
    static nabrix::Ref<ZNFacebookObject> znFacebookObjectInstance;

    static ZNFacebookObject* get_instance();
    static void CheckInstance(ZNFacebookObject* newZNFacebookObject);
    void Awake();
    void OnDestroy();
    void OnLevelWasLoaded(int32_t level);
};
} // namespace ZN
