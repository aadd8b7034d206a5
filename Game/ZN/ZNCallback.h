#pragma once
// ZN's callback delegate types and ZNCallback.JoinRequest, which starts
// several asynchronous requests and reports once: true when every request
// succeeded, false at the first failure. The generic delegate types exist as
// the instances the game uses: ZNCallbackVoidFromT<float> (download
// progress); the others have no user.
#include "Platform/Nabrix/Corlib/Corlib.h"

#include <mutex>

namespace ZN
{
#define ZN_DELEGATE_(Name, Result, ...)                                                                      \
    struct Name : System::MulticastDelegate                                                                  \
    {                                                                                                        \
        NABRIX_CLASS_BODY(Name);                                                                             \
        Result Invoke(__VA_ARGS__);                                                                          \
    }
ZN_DELEGATE_(ZNCallbackVoidFromVoid, void);
ZN_DELEGATE_(ZNCallbackVoidFromBool, void, bool bValue);
ZN_DELEGATE_(ZNCallbackBoolFromVoid, bool);
ZN_DELEGATE_(ZNCallbackBoolFromBool, bool, bool bValue);
ZN_DELEGATE_(ZNCallbackOnFinish, void, bool isSuccess);
ZN_DELEGATE_(ZNCallbackVoidFromFinish, void, ZNCallbackOnFinish* callback);
// ZNCallbackVoidFromT<float>.
ZN_DELEGATE_(ZNCallbackVoidFromSingle, void, float tValue);
#undef ZN_DELEGATE_

// A delegate of class D bound to the described method F of Owner (target
// null for a static method).
template <class D, class Owner, auto F> D* MakeDelegate(System::Object* target)
{
    Owner::StaticClass();
    return static_cast<D*>(nabrix::DelegateCreate(D::StaticClass(), target, nabrix::MethodOf<F>::method));
}

// Calls a callback that may be null.
inline void Report(ZNCallbackOnFinish* callback, bool isSuccess)
{
    if (callback != nullptr)
        callback->Invoke(isSuccess);
}

// The private lock of a lock object: one of a fixed set of recursive
// mutexes picked by the object's address (a final callback may start a join
// of its own while the lock is held).
std::recursive_mutex& LockOf(System::Object* lockObject);

struct ZNCallback : System::Object
{
    NABRIX_CLASS_BODY(ZNCallback);

    // The state one JoinRequest shares with the finish callback it hands out.
    struct JoinState : System::Object
    {
        NABRIX_CLASS_BODY(JoinState);
        nabrix::Ref<System::Object> thisLock;
        int32_t requestCount;
        int32_t requestCountMax;
        bool isFinish;
        nabrix::Ref<ZNCallbackOnFinish> callback;

        void OnFinish(bool isSuccess);
    };

    static void JoinRequest(ZNCallbackOnFinish* callback,
                            nabrix::ArrayOf<ZNCallbackVoidFromFinish*>* requests);
};
} // namespace ZN
