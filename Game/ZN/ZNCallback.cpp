/*
 * Binds one finish delegate to a shared state and hands it to each request in array order, so that
 * many completions end in one report. Each completion enters OnFinish, which takes the state's
 * lock, logs the progress and either counts a success or ends the join. Completions that arrive
 * after the end are only logged. An empty array starts no request, so the callback is not called
 * at all.
 */
#include "Game/ZN/ZNCallback.h"

#include "Game/ZN/ZNDebug.h"
#include "Game/ZN/ZNText.h"

#include <string>

using ZN::LockOf;
using ZN::Report;
using ZN::ZNCallback;
using ZN::ZNCallbackBoolFromBool;
using ZN::ZNCallbackBoolFromVoid;
using ZN::ZNCallbackOnFinish;
using ZN::ZNCallbackVoidFromBool;
using ZN::ZNCallbackVoidFromFinish;
using ZN::ZNCallbackVoidFromSingle;
using ZN::ZNCallbackVoidFromVoid;
using ZN::ZNDebug;

// Params and Args bring their own parentheses, so they expand directly behind Invoke and
// DelegateInvoke. The return also compiles for void, since C++ lets a void function return a void
// expression.
#define ZN_DELEGATE_DEFINE_(Name, Result, Params, Args)                                                      \
    NABRIX_DEFINE_CLASS(Name, System::MulticastDelegate, "Game", "ZN", #Name)                                \
    {                                                                                                        \
        b.Flags(nabrix::kTypeAttrSealed);                                                                    \
        b.Virtual<&Name::Invoke>("Invoke");                                                                  \
    }                                                                                                        \
    Result Name::Invoke Params                                                                               \
    {                                                                                                        \
        return nabrix::DelegateInvoke<Result> Args;                                                          \
    }
ZN_DELEGATE_DEFINE_(ZNCallbackVoidFromVoid, void, (), (this))
ZN_DELEGATE_DEFINE_(ZNCallbackVoidFromBool, void, (bool bValue), (this, bValue))
ZN_DELEGATE_DEFINE_(ZNCallbackBoolFromVoid, bool, (), (this))
ZN_DELEGATE_DEFINE_(ZNCallbackBoolFromBool, bool, (bool bValue), (this, bValue))
ZN_DELEGATE_DEFINE_(ZNCallbackOnFinish, void, (bool isSuccess), (this, isSuccess))
ZN_DELEGATE_DEFINE_(ZNCallbackVoidFromFinish, void, (ZNCallbackOnFinish * callback), (this, callback))
#undef ZN_DELEGATE_DEFINE_

NABRIX_DEFINE_CLASS(ZNCallbackVoidFromSingle, System::MulticastDelegate, "Game", "ZN",
                    "ZNCallbackVoidFromT`1<System.Single>")
{
    // This class is written out because the macro registers #Name, and the managed name here is
    // not a C++ identifier.
    b.Flags(nabrix::kTypeAttrSealed);
    b.Virtual<&ZNCallbackVoidFromSingle::Invoke>("Invoke");
}
void ZNCallbackVoidFromSingle::Invoke(float tValue)
{
    nabrix::DelegateInvoke<void>(this, tValue);
}

std::recursive_mutex& ZN::LockOf(System::Object* lockObject)
{
    static std::recursive_mutex locks[64];
    // The shift drops the low four address bits: 0x1230 gives 291, and 291 % 64 picks lock 35.
    // 0x1630 picks lock 35 too, so unrelated objects may wait for each other.
    return locks[(reinterpret_cast<uintptr_t>(lockObject) >> 4) % 64];
}

NABRIX_DEFINE_CLASS(ZNCallback, System::Object, "Game", "ZN", "ZNCallback")
{
    b.Method<&ZNCallback::JoinRequest>("JoinRequest");
}

NABRIX_DEFINE_CLASS(ZNCallback::JoinState, System::Object, "Game", "ZN", "ZNCallback/JoinState")
{
    using S = ZNCallback::JoinState;
    b.Flags(nabrix::kTypeAttrSealed);
    b.Field<&S::thisLock>("thisLock", nabrix::kFieldAttrPrivate);
    b.Field<&S::requestCount>("requestCount", nabrix::kFieldAttrPrivate);
    b.Field<&S::requestCountMax>("requestCountMax", nabrix::kFieldAttrPrivate);
    b.Field<&S::isFinish>("isFinish", nabrix::kFieldAttrPrivate);
    b.Field<&S::callback>("callback", nabrix::kFieldAttrPrivate);
    b.Method<&S::OnFinish>("OnFinish");
}

void ZNCallback::JoinRequest(ZNCallbackOnFinish* callback,
                             nabrix::ArrayOf<ZNCallbackVoidFromFinish*>* requests)
{
    JoinState* state = nabrix::New<JoinState>();
    state->thisLock = nabrix::New<System::Object>();
    state->requestCount = 0;
    // The state must be complete before the loop below, since a request may finish inside its own
    // Invoke.
    state->requestCountMax = nabrix::Checked(requests)->Length();
    state->isFinish = false;
    state->callback = callback;
    ZNCallbackOnFinish* onFinish = MakeDelegate<ZNCallbackOnFinish, JoinState, &JoinState::OnFinish>(state);
    // The loop does not look at isFinish: after an early failure the remaining requests are still
    // started.
    for (int32_t i = 0; i < requests->Length(); ++i)
        nabrix::Checked((*requests)[i])->Invoke(onFinish);
}

void ZNCallback::JoinState::OnFinish(bool isSuccess)
{
    std::lock_guard<std::recursive_mutex> hold(LockOf(thisLock));
    // With three requests, a first success logs "1 / 3 = True" and a failure after it "2 / 3 =
    // False"; a failure does not raise the count.
    std::string line = std::to_string(requestCount + 1) + " / " + std::to_string(requestCountMax) + " = " +
                       (isSuccess ? "True" : "False");
    if (isFinish)
        line += " but already finish.";
    ZNDebug::CoreLog(ZN::Str(line));
    if (isFinish)
        return;
    if (isSuccess)
    {
        ++requestCount;
        if (requestCount >= requestCountMax)
        {
            // The callback runs with the lock held, so completions on other threads wait until it
            // returns.
            Report(callback, true);
            isFinish = true;
        }
    }
    else
    {
        Report(callback, false);
        isFinish = true;
    }
}
