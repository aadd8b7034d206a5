// The internal calls of VelmoEngine.ScriptBehaviour and VelmoEngine.Coroutine.
#include "Runtime/Core/MainThread.h"
#include "Runtime/Scripting/Coroutine.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
// Coroutines are main-thread state (the behaviour's list, the delayed-call
// manager). The coroutine calls check the thread themselves, after their
// argument checks and under the public member's name ("StartCoroutine"):
// they are registered without the shared check.

// The behaviour behind `self`: a wrapper that names no engine object is not
// a behaviour (ArgumentException); one whose object is gone raises
// NullReferenceException.
ScriptBehaviour& CheckedBehaviour(ScriptingObjectPtr self, const char* notABehaviourMessage)
{
    // Null is split off first because the next check reads the instance ID out of the object.
    if (self == nullptr)
        RaiseNullReferenceForObject(self);
    // This has to come before the unwrap, so that a wrapper with ID 0 gets the argument error with
    // the caller's wording. The message is passed as data to "%s", so a percent sign in it would
    // not be read as a format.
    if (ScriptingObjectGetInstanceID(self) == 0)
        RaiseArgumentException("%s", notABehaviourMessage);
    return *GetNativeObjectFromWrapper<ScriptBehaviour>(self);
}

// Each text is shared by two adapters: this one by both ways of starting a coroutine, the next by
// the two calls that stop a single one.
const char* const kStartOnlyFromBehaviour = "Coroutines can only be started from a ScriptBehaviour";
const char* const kStopOnlyOnBehaviour = "Coroutines can only be stopped on a ScriptBehaviour";

// The body is empty and touches no state, so it can be registered for any thread.
void ScriptBehaviour_CUSTOM_ctor(ScriptingObjectPtr /*self*/) {}

ScriptingObjectPtr ScriptBehaviour_CUSTOM_StartCoroutine_Auto(ScriptingObjectPtr self,
                                                              ScriptingObjectPtr routine)
{
    // The order decides which error script sees: first the null routine, then the thread, then the
    // behaviour. A null routine passed on a worker thread is therefore reported as a null
    // argument. If the thread check returns false, script gets a null coroutine.
    ScriptingCheckNotNull(routine);
    if (!ScriptingCheckMainThread("StartCoroutine"))
        return nullptr;
    return CheckedBehaviour(self, kStartOnlyFromBehaviour).StartCoroutineManaged2(routine);
}

ScriptingObjectPtr ScriptBehaviour_CUSTOM_StartCoroutine(ScriptingObjectPtr self,
                                                         ScriptingStringPtr methodName,
                                                         ScriptingObjectPtr value)
{
    // The check takes an object pointer, and a managed string is an object, hence the cast.
    ScriptingCheckNotNull(reinterpret_cast<ScriptingObjectPtr>(methodName));
    if (!ScriptingCheckMainThread("StartCoroutine"))
        return nullptr;
    ScriptBehaviour& behaviour = CheckedBehaviour(self, kStartOnlyFromBehaviour);
    // The UTF-8 text is a temporary that lives until this statement ends, so the callee may use
    // the pointer during the call but must not keep it.
    return behaviour.StartCoroutineManaged(ScriptingStringToUtf8(methodName).c_str(), value);
}

// Identifies the coroutine by its enumerator object; the adapter below takes the managed Coroutine
// and works through its native record.
void ScriptBehaviour_CUSTOM_StopCoroutineViaEnumerator_Auto(ScriptingObjectPtr self,
                                                            ScriptingObjectPtr routine)
{
    ScriptingCheckNotNull(routine);
    if (!ScriptingCheckMainThread("StopCoroutine"))
        return;
    CheckedBehaviour(self, kStopOnlyOnBehaviour).StopCoroutineByEnumerator(routine);
}

void ScriptBehaviour_CUSTOM_StopCoroutine_Auto(ScriptingObjectPtr self, ScriptingObjectPtr routine)
{
    ScriptingCheckNotNull(routine);
    // The record is fetched before the thread check, so a Coroutine without one raises on any
    // thread.
    CoroutineRecord* record = CoroutineRecordOf(routine);
    if (record == nullptr)
        RaiseNullReferenceException("(null)");
    if (!ScriptingCheckMainThread("StopCoroutine"))
        return;
    CheckedBehaviour(self, kStopOnlyOnBehaviour).StopCoroutine(record);
}

// With no argument to validate, the thread check comes first. Self is unwrapped directly and not
// through CheckedBehaviour, so a wrapper that names no engine object does not get the "can only be
// stopped" message here.
void ScriptBehaviour_CUSTOM_StopAllCoroutines(ScriptingObjectPtr self)
{
    if (!ScriptingCheckMainThread("StopAllCoroutines"))
        return;
    GetNativeObjectFromWrapper<ScriptBehaviour>(self)->StopAllCoroutines();
}

// Has no thread check of its own: it is registered with the plain macro and relies on the shared
// one.
void Coroutine_CUSTOM_ReleaseCoroutine(ScriptingObjectPtr self)
{
    ReleaseManagedCoroutine(self);
}
} // namespace

// With the plain macro the shared thread check would run ahead of the adapters, so a null argument
// on a worker thread would no longer be the first error reported.
VELMO_INTERNAL_CALL_REGISTRATION_ANY_THREAD(ScriptBehaviour_ctor, ScriptBehaviour_CUSTOM_ctor)
VELMO_INTERNAL_CALL_REGISTRATION_ANY_THREAD(ScriptBehaviour_StartCoroutine_Auto,
                                            ScriptBehaviour_CUSTOM_StartCoroutine_Auto)
VELMO_INTERNAL_CALL_REGISTRATION_ANY_THREAD(ScriptBehaviour_StartCoroutine,
                                            ScriptBehaviour_CUSTOM_StartCoroutine)
VELMO_INTERNAL_CALL_REGISTRATION_ANY_THREAD(ScriptBehaviour_StopCoroutineViaEnumerator_Auto,
                                            ScriptBehaviour_CUSTOM_StopCoroutineViaEnumerator_Auto)
VELMO_INTERNAL_CALL_REGISTRATION_ANY_THREAD(ScriptBehaviour_StopCoroutine_Auto,
                                            ScriptBehaviour_CUSTOM_StopCoroutine_Auto)
VELMO_INTERNAL_CALL_REGISTRATION_ANY_THREAD(ScriptBehaviour_StopAllCoroutines,
                                            ScriptBehaviour_CUSTOM_StopAllCoroutines)
VELMO_INTERNAL_CALL_REGISTRATION(Coroutine_ReleaseCoroutine, Coroutine_CUSTOM_ReleaseCoroutine)
