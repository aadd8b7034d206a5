/*
 * Registers a user record and a family of delegate types with the runtime's class system, and
 * gives each delegate its Invoke body. The delegates differ just in name, namespace and
 * parameters, so one local macro writes both their registration and an Invoke that hands its
 * arguments to the shared delegate dispatcher.
 */
#include "Game/Online/ZNServiceCallbacks.h"

using ZN::ZNFacebookResultCallback;
using ZN::ZNFacebookReturnCallback;
using ZN::ZNFacebookReturnCallbackWithUserList;
using ZN::ZNFacebookSuccessCallback;
using ZN::ZNFacebookUserInfo;
using ZN::ZNFacebookUserList;
using ZN::ZNFacebookVoidCallback;
using ZN::ZNGameCenterCallback;
using ZN::ZNGooglePlaySuccessCallback;

NABRIX_DEFINE_CLASS(ZNFacebookUserInfo, System::Object, "Game", "ZN", "ZNFacebookUserInfo")
{
    // The quoted names are what the class description knows the fields by, so renaming a member in
    // C++ alone leaves its registered name unchanged.
    b.Field<&ZNFacebookUserInfo::id>("id");
    b.Field<&ZNFacebookUserInfo::name>("name");
    b.Field<&ZNFacebookUserInfo::firstName>("firstName");
    b.Field<&ZNFacebookUserInfo::lastName>("lastName");
    b.Field<&ZNFacebookUserInfo::pictureURL>("pictureURL");
    b.Field<&ZNFacebookUserInfo::linkURL>("linkURL");
    b.Field<&ZNFacebookUserInfo::isInstalled>("isInstalled");
    b.Constructor<&ZNFacebookUserInfo::Ctor>();
}

void ZNFacebookUserInfo::Ctor()
{
    // Starts each text as the empty string instead of null, so a record that is only partly filled
    // in still holds a string object in every text field.
    id = nabrix::StringEmpty();
    name = nabrix::StringEmpty();
    firstName = nabrix::StringEmpty();
    lastName = nabrix::StringEmpty();
    pictureURL = nabrix::StringEmpty();
    linkURL = nabrix::StringEmpty();
    isInstalled = false;
}

// Params and Args carry their own parentheses, which keeps their commas from splitting the macro's
// arguments and lets them be pasted straight after a function name. Args must start with this and
// then repeat the parameters in order. For ZNFacebookSuccessCallback the body becomes
// nabrix::DelegateInvoke<void>(this, isSuccess). Name is also turned into the registered text, so
// it has to be unqualified; the using lines above make that possible for the types in ZN.
#define ZN_SERVICE_CALLBACK_DEFINE_(Namespace, Name, Params, Args)                                           \
    NABRIX_DEFINE_CLASS(Name, System::MulticastDelegate, "Game", Namespace, #Name)                           \
    {                                                                                                        \
        b.Flags(nabrix::kTypeAttrSealed);                                                                    \
        b.Virtual<&Name::Invoke>("Invoke");                                                                  \
    }                                                                                                        \
    void Name::Invoke Params                                                                                 \
    {                                                                                                        \
        nabrix::DelegateInvoke<void> Args;                                                                   \
    }
// Each parameter list has to match the Invoke declared for that type. SaveCompleteCallback
// registers with an empty namespace and takes no arguments, so it passes just this.
ZN_SERVICE_CALLBACK_DEFINE_("ZN", ZNFacebookReturnCallback, (bool isSuccess, Facebook::FBResult* fbResult),
                            (this, isSuccess, fbResult))
ZN_SERVICE_CALLBACK_DEFINE_("ZN", ZNFacebookReturnCallbackWithUserList,
                            (bool isSuccess, Facebook::FBResult* fbResult, ZNFacebookUserList* userList),
                            (this, isSuccess, fbResult, userList))
ZN_SERVICE_CALLBACK_DEFINE_("ZN", ZNFacebookSuccessCallback, (bool isSuccess), (this, isSuccess))
ZN_SERVICE_CALLBACK_DEFINE_("ZN", ZNFacebookVoidCallback, (ZNFacebookReturnCallback * callback),
                            (this, callback))
ZN_SERVICE_CALLBACK_DEFINE_("ZN", ZNFacebookResultCallback, (Facebook::FBResult * result), (this, result))
ZN_SERVICE_CALLBACK_DEFINE_("ZN", ZNGameCenterCallback, (bool success), (this, success))
ZN_SERVICE_CALLBACK_DEFINE_("ZN", ZNGooglePlaySuccessCallback, (bool success), (this, success))
ZN_SERVICE_CALLBACK_DEFINE_("", SaveCompleteCallback, (), (this))
#undef ZN_SERVICE_CALLBACK_DEFINE_
