#include "Runtime/Scripting/Coroutine.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/DelayedCallManager.h"
#include "Runtime/Scripting/AsyncOperation.h"
#include "Runtime/Scripting/CoreManagedTypes.h"
#include "Runtime/Scripting/ScriptingDirectCall.h"
#include "Runtime/Scripting/ScriptingExceptionLogging.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
// The coroutine-related classes and IEnumerator's methods: the scripting
// manager's record, looked up by name when there is no manager yet.
struct CoroutineTypes
{
    ScriptingMethodPtr moveNext = nullptr;
    ScriptingMethodPtr getCurrent = nullptr;
    ScriptingClassPtr waitForSeconds = nullptr;
    ScriptingClassPtr waitForFixedUpdate = nullptr;
    ScriptingClassPtr waitForEndOfFrame = nullptr;
    ScriptingClassPtr coroutine = nullptr;
    ScriptingClassPtr www = nullptr;
    ScriptingClassPtr asyncOperation = nullptr;
};

CoroutineTypes GetCoroutineTypes()
{
    CoroutineTypes types;
    if (const CoreManagedTypes* common = GetCoreManagedTypes())
    {
        types.moveNext = common->iEnumerator_MoveNext;
        types.getCurrent = common->iEnumerator_get_Current;
        types.waitForSeconds = common->waitForSeconds;
        types.waitForFixedUpdate = common->waitForFixedUpdate;
        types.waitForEndOfFrame = common->waitForEndOfFrame;
        types.coroutine = common->coroutine;
        types.www = common->www;
        types.asyncOperation = common->asyncOperation;
    }
    if (types.moveNext == nullptr)
        types.moveNext =
            FindScriptingMethodByNames("mscorlib.dll", "System.Collections", "IEnumerator", "MoveNext");
    if (types.getCurrent == nullptr)
        types.getCurrent =
            FindScriptingMethodByNames("mscorlib.dll", "System.Collections", "IEnumerator", "get_Current");
    return types;
}

// The address of a field of the object's class (or its bases); null when the
// class has no such field.
void* FieldAddress(ScriptingObjectPtr object, const char* name)
{
    ScriptingFieldPtr field = ScriptingClassGetFieldByName(ScriptingObjectGetClass(object), name);
    if (field == nullptr)
        return nullptr;
    return reinterpret_cast<char*>(object) + ScriptingFieldGetOffset(field);
}

bool IsOfClass(ScriptingClassPtr klass, ScriptingClassPtr base)
{
    return base != nullptr && ScriptingClassIsSubclassOf(klass, base);
}

// One more reference, held by a delayed call that resumes the record.
void ScheduleWait(CoroutineRecord* record, int mode, float delay)
{
    record->refCount++;
    ScheduleDelayedCall(&ContinueCoroutine, record->behaviour, record, &ReleaseCoroutineReference, mode,
                        delay);
}

void RunCoroutineStep(CoroutineRecord* record);

constinit CoroutineDownloadWaits g_DownloadWaits;

// Holds one reference on the record until the wait's clean-up; without the
// download layer the reference goes at once and the coroutine ends here.
void CallWhenDownloadDone(void* download, CoroutineRecord* record)
{
    record->refCount++;
    if (g_DownloadWaits.callWhenDone != nullptr)
        g_DownloadWaits.callWhenDone(download, &ContinueCoroutine, record->behaviour, record,
                                     &ReleaseCoroutineReference);
    else
        ReleaseCoroutineReference(record);
}

void CancelDownloadWaits(Object* behaviour, bool (*match)(void* userData, void* matchData), void* matchData)
{
    if (g_DownloadWaits.cancelWaits != nullptr)
        g_DownloadWaits.cancelWaits(behaviour, match, matchData);
}

// A coroutine's wait on an asynchronous operation: the user data of the
// operation's completion callback, pointed at by the record's
// awaitedOperation while the wait lasts. Holds one reference on the record
// and one on the operation.
struct OperationWait
{
    CoroutineRecord* record;
    AsyncOperation* operation;
};

void ContinueAfterOperation(Object* behaviour, void* userData)
{
    OperationWait* wait = static_cast<OperationWait*>(userData);
    // The step may wait on another operation; this wait is over.
    if (wait->record->awaitedOperation == wait)
        wait->record->awaitedOperation = nullptr;
    ContinueCoroutine(behaviour, wait->record);
}

void EndOperationWait(void* userData)
{
    OperationWait* wait = static_cast<OperationWait*>(userData);
    CoroutineRecord* record = wait->record;
    if (record->awaitedOperation == wait)
        record->awaitedOperation = nullptr;
    wait->operation->Release();
    delete wait;
    ReleaseCoroutineReference(record);
}

void WaitForOperation(CoroutineRecord* record, AsyncOperation& operation)
{
    if (operation.IsDone())
    {
        ScheduleWait(record, kRunDynamicFrameRate | kWaitForNextFrame, 0.0f);
        return;
    }
    if (operation.HasCoroutineCallback())
    {
        // One operation resumes one coroutine; the first keeps it.
        ErrorStringObject("Another coroutine is already waiting for this asynchronous operation! The "
                          "coroutine ends here.",
                          record->behaviour->GetInstanceID());
        return;
    }
    record->refCount++;
    operation.Retain();
    OperationWait* wait = new OperationWait{record, &operation};
    record->awaitedOperation = wait;
    operation.SetCoroutineCallback(&ContinueAfterOperation, record->behaviour, wait, &EndOperationWait);
}

// A failed coroutine ends, and so does its waiter, without resuming (the
// failed one's last release drops the waiter): say so, or the waiter just
// vanishes.
void WarnThatTheWaiterEnds(const CoroutineRecord* record)
{
    if (record->waiter != nullptr && record->waiter->behaviour != nullptr)
        WarningStringObject(
            "A coroutine threw an exception; the coroutine waiting for it ends without resuming.",
            record->waiter->behaviour->GetInstanceID());
}

void HandleCoroutineYield(CoroutineRecord* record, ScriptingObjectPtr value)
{
    ScriptingClassPtr klass = ScriptingObjectGetClass(value);
    // The most common wait is tried before the other classes are gathered.
    const CoreManagedTypes* common = GetCoreManagedTypes();
    if (IsOfClass(klass, common != nullptr ? common->waitForSeconds : nullptr))
    {
        // Every wait of a coroutine comes here: the field is looked up once
        // per class (classes never go away), not by name each time.
        static ScriptingClassPtr s_SecondsClass = nullptr;
        static ScriptingFieldPtr s_SecondsField = nullptr;
        if (klass != s_SecondsClass)
        {
            s_SecondsField = ScriptingClassGetFieldByName(klass, "m_Seconds");
            s_SecondsClass = klass;
        }
        const float* seconds = s_SecondsField != nullptr
                                   ? reinterpret_cast<const float*>(reinterpret_cast<char*>(value) +
                                                                    ScriptingFieldGetOffset(s_SecondsField))
                                   : nullptr;
        ScheduleWait(record, kRunDynamicFrameRate | kWaitForNextFrame, seconds != nullptr ? *seconds : 0.0f);
        return;
    }
    const CoroutineTypes types = GetCoroutineTypes();
    if (IsOfClass(klass, types.waitForFixedUpdate))
    {
        ScheduleWait(record, kRunFixedFrameRate, 0.0f);
        return;
    }
    if (IsOfClass(klass, types.waitForEndOfFrame))
    {
        ScheduleWait(record, kEndOfFrame, -1.0f);
        return;
    }
    if (IsOfClass(klass, types.coroutine))
    {
        // A Coroutine the scheduler did not make (no record) is waited for
        // like any other value: one frame.
        if (CoroutineRecord* awaited = CoroutineRecordOf(value))
        {
            if (awaited == record)
            {
                // It would hold a reference on itself and never run again.
                ErrorStringObject("A coroutine can't wait for itself! The coroutine ends here.",
                                  record->behaviour->GetInstanceID());
            }
            else if (awaited->done)
            {
                ContinueCoroutine(record->behaviour, record);
            }
            else if (awaited->waiter != nullptr)
            {
                LogMessage(
                    "Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine "
                    "can wait for another coroutine!",
                    0, "", __LINE__, kLogModeLog, record->behaviour->GetInstanceID(), 0);
            }
            else
            {
                record->refCount++;
                awaited->waiter = record;
                record->awaitedCoroutine = awaited;
            }
            return;
        }
    }
    else if (IsOfClass(klass, types.www))
    {
        // Resumes at the first frame point after Update at which the
        // download is done; a disposed download (no native object) ends the
        // coroutine here.
        void** download = static_cast<void**>(FieldAddress(value, "m_NativeDownload"));
        if (download != nullptr && *download != nullptr)
        {
            CallWhenDownloadDone(*download, record);
        }
        return;
    }
    else if (IsOfClass(klass, types.asyncOperation))
    {
        // Without a native operation it is waited for like any other value.
        void** operation = static_cast<void**>(FieldAddress(value, "m_Ptr"));
        if (operation != nullptr && *operation != nullptr)
        {
            WaitForOperation(record, *static_cast<AsyncOperation*>(*operation));
            return;
        }
    }
    // Anything else: the next frame.
    ScheduleWait(record, kRunDynamicFrameRate | kWaitForNextFrame, 0.0f);
}

void ProcessCoroutineCurrent(CoroutineRecord* record)
{
    // Every resume reads Current: its direct call, the exception logged as
    // an invocation logs it.
    ScriptingObjectPtr exception = nullptr;
    ScriptingObjectPtr value =
        ScriptingInvokeDirectReturningObject(record->current, record->enumerator, &exception);
    if (exception != nullptr)
    {
        // Current may have destroyed the behaviour, which stops the coroutine.
        LogScriptingException(exception,
                              record->behaviour != nullptr ? record->behaviour->GetInstanceID() : 0);
        value = nullptr;
    }
    // A failed Current ends the coroutine; so does being stopped meanwhile.
    if (exception != nullptr)
        WarnThatTheWaiterEnds(record);
    if (exception != nullptr || record->behaviour == nullptr)
        return;
    if (value == nullptr)
    {
        ScheduleWait(record, kRunDynamicFrameRate | kWaitForNextFrame, 0.0f);
        return;
    }
    HandleCoroutineYield(record, value);
}

void RunCoroutineStep(CoroutineRecord* record)
{
    record->refCount++;
    ScriptingObjectPtr exception = nullptr;
    const bool moved = ScriptingInvokeDirectReturningBool(record->moveNext, record->enumerator, &exception);
    if (exception != nullptr)
        LogScriptingException(exception,
                              record->behaviour != nullptr ? record->behaviour->GetInstanceID() : 0);

    if (exception != nullptr)
        WarnThatTheWaiterEnds(record);

    const int32_t noted = record->refCount;
    ReleaseCoroutineReference(record);
    // Stopped during MoveNext with nothing else holding it (now freed), or
    // failed: the step ends.
    if (noted == 1 || exception != nullptr)
        return;
    if (!moved)
    {
        if (CoroutineRecord* waiter = record->waiter)
        {
            waiter->awaitedCoroutine = nullptr;
            record->waiter = nullptr;
            if (waiter->behaviour != nullptr)
                RunCoroutineStep(waiter);
            ReleaseCoroutineReference(waiter);
        }
        return;
    }
    if (record->behaviour != nullptr)
        ProcessCoroutineCurrent(record);
}

bool MatchesRecord(void* callUserData, void* matchData)
{
    return callUserData == matchData;
}

bool MatchesEnumerator(void* callUserData, void* matchData)
{
    return static_cast<CoroutineRecord*>(callUserData)->enumerator == matchData;
}

bool IsGameObjectActive(ScriptBehaviour& behaviour)
{
    Velmo::GameObject* go = behaviour.GetGameObjectPtr();
    return go != nullptr && go->IsActiveInHierarchy();
}
} // namespace

void ContinueCoroutine(Object* behaviour, void* userData)
{
    CoroutineRecord* record = static_cast<CoroutineRecord*>(userData);
    if (record->behaviour != behaviour)
    {
        ErrorString("Coroutine continue failure");
        return;
    }
    RunCoroutineStep(record);
}

void ReleaseCoroutineReference(void* userData)
{
    CoroutineRecord* record = static_cast<CoroutineRecord*>(userData);
    if (--record->refCount > 0)
        return;
    record->done = true;
    // A waiter of a coroutine that did not finish normally is not resumed.
    if (CoroutineRecord* waiter = record->waiter)
    {
        record->waiter = nullptr;
        waiter->awaitedCoroutine = nullptr;
        ReleaseCoroutineReference(waiter);
    }
    if (CoroutineRecord* awaited = record->awaitedCoroutine)
    {
        awaited->waiter = nullptr;
        record->awaitedCoroutine = nullptr;
    }
    record->Unlink();
    record->awaitedOperation = nullptr;
    if (record->enumeratorHandle != 0)
    {
        ScriptingGCHandleFree(record->enumeratorHandle);
        record->enumeratorHandle = 0;
    }
    record->enumerator = nullptr;
    if (!record->hasManagedCoroutine)
        delete record;
}

CoroutineRecord* CoroutineRecordOf(ScriptingObjectPtr managedCoroutine)
{
    void** pointer = static_cast<void**>(FieldAddress(managedCoroutine, "m_Ptr"));
    return pointer != nullptr ? static_cast<CoroutineRecord*>(*pointer) : nullptr;
}

void SetCoroutineDownloadWaits(const CoroutineDownloadWaits& waits)
{
    g_DownloadWaits = waits;
}

bool HasCoroutineDownloadWaits()
{
    return g_DownloadWaits.callWhenDone != nullptr && g_DownloadWaits.cancelWaits != nullptr;
}

ScriptingObjectPtr CreateManagedCoroutine(CoroutineRecord* record)
{
    if (record == nullptr)
        return nullptr;
    ScriptingObjectPtr managed = ScriptingObjectNew(GetCoroutineTypes().coroutine);
    void** pointer = managed != nullptr ? static_cast<void**>(FieldAddress(managed, "m_Ptr")) : nullptr;
    if (pointer == nullptr)
        return nullptr;
    *pointer = record;
    record->hasManagedCoroutine = true;
    return managed;
}

void ReleaseCoroutineFromManaged(CoroutineRecord* record)
{
    if (record == nullptr || !record->hasManagedCoroutine)
        return;
    if (record->refCount != 0)
    {
        // Still running: its last release deletes it.
        record->hasManagedCoroutine = false;
        return;
    }
    if (record->IsInList())
    {
        ErrorString("coroutine->IsInList()");
        record->Unlink();
    }
    delete record;
}

// ---- ScriptBehaviour's coroutine operations ----

CoroutineRecord* ScriptBehaviour::CreateCoroutine(ScriptingObjectPtr enumerator, ScriptingMethodPtr method)
{
    const CoroutineTypes types = GetCoroutineTypes();
    ScriptingMethodPtr moveNext = ScriptingObjectGetVirtualMethod(enumerator, types.moveNext);
    ScriptingMethodPtr current = ScriptingObjectGetVirtualMethod(enumerator, types.getCurrent);
    if (moveNext == nullptr || current == nullptr)
    {
        const std::string message = method != nullptr ? FormatString("Coroutine '%s' couldn't be started!",
                                                                     ScriptingMethodGetName(method))
                                                      : std::string("Coroutine couldn't be started!");
        LogMessage(message.c_str(), 0, "", __LINE__, kLogModeLog, GetInstanceID(), 0);
        return nullptr;
    }
    CoroutineRecord* record = new CoroutineRecord();
    record->enumerator = enumerator;
    record->enumeratorHandle = ScriptingGCHandleNew(enumerator);
    record->moveNext = ScriptingMakeDirectCall(moveNext);
    record->current = ScriptingMakeDirectCall(current);
    record->behaviour = this;
    // Linked at the front: the earliest started is at the back.
    record->prev = &m_Coroutines;
    record->next = m_Coroutines.next;
    m_Coroutines.next->prev = record;
    m_Coroutines.next = record;

    RunCoroutineStep(record);

    const int32_t noted = record->refCount;
    ReleaseCoroutineReference(record);
    return noted < 2 ? nullptr : record;
}

ScriptingObjectPtr ScriptBehaviour::StartCoroutineManaged2(ScriptingObjectPtr enumerator)
{
    if (!IsGameObjectActive(*this))
    {
        ErrorStringObject(
            FormatString("Coroutine couldn't be started because the the game object '%s' is inactive!",
                         GetName())
                .c_str(),
            GetInstanceID());
        return nullptr;
    }
    return CreateManagedCoroutine(CreateCoroutine(enumerator, nullptr));
}

CoroutineRecord* ScriptBehaviour::StartCoroutineByName(const char* name, ScriptingObjectPtr argument)
{
    if (!IsGameObjectActive(*this))
    {
        ErrorStringObject(
            FormatString("Coroutine '%s' couldn't be started because the the game object '%s' is "
                         "inactive!",
                         name, GetName())
                .c_str(),
            GetInstanceID());
        return nullptr;
    }
    ScriptingMethodPtr method = FindMethod(name);
    if (method == nullptr)
    {
        ErrorStringObject(FormatString("Coroutine '%s' couldn't be started!", name).c_str(), GetInstanceID());
        return nullptr;
    }
    return CallMethodOrStartCoroutine(method, argument);
}

ScriptingObjectPtr ScriptBehaviour::StartCoroutineManaged(const char* name, ScriptingObjectPtr argument)
{
    return CreateManagedCoroutine(StartCoroutineByName(name, argument));
}

void ScriptBehaviour::RemoveCoroutine(CoroutineRecord* record)
{
    record->Unlink();
    record->behaviour = nullptr;
    // A record waits on at most one thing, so it is still alive after this.
    if (record->awaitedOperation != nullptr)
    {
        // The operation will not resume it: unregister and drop the wait's
        // references without calling anything.
        OperationWait* wait = static_cast<OperationWait*>(record->awaitedOperation);
        wait->operation->SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr);
        EndOperationWait(wait);
    }
    else if (CoroutineRecord* awaited = record->awaitedCoroutine)
    {
        awaited->waiter = nullptr;
        record->awaitedCoroutine = nullptr;
        // The reference the awaited coroutine held on this one.
        ReleaseCoroutineReference(record);
    }
    // A pending delayed call is cancelled by the caller; a running step
    // holds its own reference.
}

void ScriptBehaviour::StopCoroutineByEnumerator(ScriptingObjectPtr enumerator)
{
    if (enumerator == nullptr)
        return;
    if (DelayedCallManager* calls = GetDelayedCallManager())
        calls->Cancel(this, &ContinueCoroutine, &MatchesEnumerator, enumerator);
    CancelDownloadWaits(this, &MatchesEnumerator, enumerator);
    for (CoroutineLink* link = m_Coroutines.prev; link != &m_Coroutines; link = link->prev)
    {
        CoroutineRecord* record = static_cast<CoroutineRecord*>(link);
        if (record->enumerator == enumerator)
        {
            RemoveCoroutine(record);
            break;
        }
    }
}

void ScriptBehaviour::StopCoroutine(CoroutineRecord* record)
{
    if (record == nullptr)
        return;
    if (DelayedCallManager* calls = GetDelayedCallManager())
        calls->Cancel(this, &ContinueCoroutine, &MatchesRecord, record);
    CancelDownloadWaits(this, &MatchesRecord, record);
    RemoveCoroutine(record);
}

void ScriptBehaviour::StopAllCoroutines()
{
    if (m_Coroutines.next == &m_Coroutines)
        return;
    if (DelayedCallManager* calls = GetDelayedCallManager())
        calls->CancelCallbacks(this, &ContinueCoroutine, &ContinueCoroutine);
    CancelDownloadWaits(this, nullptr, nullptr);
    while (m_Coroutines.prev != &m_Coroutines)
        RemoveCoroutine(static_cast<CoroutineRecord*>(m_Coroutines.prev));
}

int ScriptBehaviour::GetCoroutineCount() const
{
    int count = 0;
    for (const CoroutineLink* link = m_Coroutines.next; link != &m_Coroutines; link = link->next)
        count++;
    return count;
}

void ReleaseManagedCoroutine(ScriptingObjectPtr self)
{
    if (self == nullptr)
        return;
    void** pointer = static_cast<void**>(FieldAddress(self, "m_Ptr"));
    if (pointer == nullptr)
        return;
    ReleaseCoroutineFromManaged(static_cast<CoroutineRecord*>(*pointer));
    // The object no longer refers to the record, so a second release (an
    // explicit call, then the finalizer) finds nothing.
    *pointer = nullptr;
}
