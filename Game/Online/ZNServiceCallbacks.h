#pragma once
// The callback types through which the in-house Facebook, Game Center and
// Google Play Games wrappers report their outcomes (the REST client's are
// in ZNRestAPI.h), the Facebook user record they carry, and the map
// editor's save callback. Each is a multicast delegate: invoking it calls
// every combined target in order with the same arguments; an exception
// from a target stops the rest and reaches the caller.
#include "Platform/Facebook/FB.h"
#include "Platform/Nabrix/Corlib/List.h"

namespace ZN
{
struct ZNFacebookUserInfo : System::Object
{
    NABRIX_CLASS_BODY(ZNFacebookUserInfo);
    nabrix::Ref<System::String> id;
    nabrix::Ref<System::String> name;
    nabrix::Ref<System::String> firstName;
    nabrix::Ref<System::String> lastName;
    nabrix::Ref<System::String> pictureURL;
    nabrix::Ref<System::String> linkURL;
    bool isInstalled;

    // Every text empty (never null), not installed.
    void Ctor();
};
using ZNFacebookUserList = System::Collections::Generic::List<ZNFacebookUserInfo*>;

#define ZN_SERVICE_CALLBACK_(Name, ...)                                                                      \
    struct Name : System::MulticastDelegate                                                                  \
    {                                                                                                        \
        NABRIX_CLASS_BODY(Name);                                                                             \
        void Invoke(__VA_ARGS__);                                                                            \
    }
ZN_SERVICE_CALLBACK_(ZNFacebookReturnCallback, bool isSuccess, Facebook::FBResult* fbResult);
ZN_SERVICE_CALLBACK_(ZNFacebookReturnCallbackWithUserList, bool isSuccess, Facebook::FBResult* fbResult,
                     ZNFacebookUserList* userList);
ZN_SERVICE_CALLBACK_(ZNFacebookSuccessCallback, bool isSuccess);
ZN_SERVICE_CALLBACK_(ZNFacebookVoidCallback, ZNFacebookReturnCallback* callback);
ZN_SERVICE_CALLBACK_(ZNFacebookResultCallback, Facebook::FBResult* result);
ZN_SERVICE_CALLBACK_(ZNGameCenterCallback, bool success);
ZN_SERVICE_CALLBACK_(ZNGooglePlaySuccessCallback, bool success);
} // namespace ZN

// The map editor's save callback (outside the ZN namespace).
ZN_SERVICE_CALLBACK_(SaveCompleteCallback);
#undef ZN_SERVICE_CALLBACK_
