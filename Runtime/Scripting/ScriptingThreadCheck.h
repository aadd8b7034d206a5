#pragma once
// Engine state (objects and the scene, the delayed-call manager, input, time,
// rendering) belongs to the main thread. A managed entry point called on
// another thread logs "<member> can only be called from the main thread."
// and does nothing. Every internal call registered with
// VELMO_INTERNAL_CALL_REGISTRATION (InternalCallList.h) gets the check; the
// few safe on any thread are registered with
// VELMO_INTERNAL_CALL_REGISTRATION_ANY_THREAD.
#include "Runtime/Core/MainThread.h"

// Logs the refusal of a call made off the main thread (see below) and gives
// false. Out of line: every internal call inlines the check in front of it.
[[gnu::cold]] bool ScriptingRefuseOffMainThread(const char* member);

// True on the main thread. On another thread logs the refusal for the member
// (a plain name, "StartCoroutine", or a registered name,
// "VelmoEngine.Object::Destroy", whose part after "::" is used) and gives false.
inline bool ScriptingCheckMainThread(const char* member)
{
    return CurrentThreadIsMainThread() || ScriptingRefuseOffMainThread(member);
}

// An internal call's adapter behind the check: on another thread the adapter
// is not called and the call gives the neutral value of its result (null,
// zero, false).
template <auto Adapter, const char* Name, class F = decltype(Adapter)> struct MainThreadInternalCall;

template <auto Adapter, const char* Name, class R, class... A>
struct MainThreadInternalCall<Adapter, Name, R (*)(A...)>
{
    static R Call(A... args)
    {
        if (!ScriptingCheckMainThread(Name))
            return R();
        return Adapter(static_cast<A>(args)...);
    }
};
