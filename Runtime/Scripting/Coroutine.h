#pragma once
// Coroutines of script behaviours. A coroutine is a managed IEnumerator run
// step by step: each step calls MoveNext, and the value it yields decides
// when the next step runs (a delayed call for time, the next frame, the
// fixed step or the end of the frame; the end of another coroutine).
//
// One native record per running coroutine, listed in its behaviour's
// coroutine list and kept alive by reference counting: the creator and a
// running step hold a reference while they work, every pending wait holds
// one (released by the wait's clean-up), and an awaited coroutine holds one
// on its waiter. At zero the record is done, leaves its list and frees its
// enumerator handle; it is deleted then, unless a managed Coroutine still
// points at it (that object's finalizer deletes it). Main thread only.
#include "Runtime/Core/ScriptingTypes.h"
#include "Runtime/Scripting/ScriptBehaviour.h"

class Object;

struct CoroutineRecord : CoroutineLink
{
    // Kept alive by enumeratorHandle while the record runs.
    ScriptingObjectPtr enumerator = nullptr;
    ScriptingGCHandle enumeratorHandle = 0;
    // The enumerator's MoveNext and Current, checked once for calling
    // directly (each step calls both).
    ScriptingDirectCall moveNext;
    ScriptingDirectCall current;
    // The owner; null once the coroutine has been stopped.
    ScriptBehaviour* behaviour = nullptr;
    int32_t refCount = 1;
    // A managed Coroutine's m_Ptr points at this record.
    bool hasManagedCoroutine = false;
    // The reference count has reached zero.
    bool done = false;
    // Resumed when this coroutine finishes; holds one reference on it.
    CoroutineRecord* waiter = nullptr;
    CoroutineRecord* awaitedCoroutine = nullptr;
    // The wait on an asynchronous operation while it lasts (holds one
    // reference on this record and one on the operation).
    void* awaitedOperation = nullptr;
};

// The resume callback of every wait (user data: the record).
void ContinueCoroutine(Object* behaviour, void* userData);
// The clean-up of every wait: one reference less.
void ReleaseCoroutineReference(void* userData);
// A new managed Coroutine whose m_Ptr is the record; null for null.
ScriptingObjectPtr CreateManagedCoroutine(CoroutineRecord* record);
// The managed Coroutine let go of the record (its finalizer).
void ReleaseCoroutineFromManaged(CoroutineRecord* record);
// The record a managed Coroutine points at (its m_Ptr); null when none.
CoroutineRecord* CoroutineRecordOf(ScriptingObjectPtr managedCoroutine);
// A coroutine that yields a download (a managed WWW) waits through the
// download layer, which installs these when it is linked in:
// callWhenDone(download, done, behaviour, record, cleanup) resumes it at the
// first frame point after Update at which the download is done (cleanup when
// the wait ends either way); cancelWaits ends the behaviour's waits whose
// user data matches (all of them for a null match) without resuming.
struct CoroutineDownloadWaits
{
    void (*callWhenDone)(void* download, void (*done)(Object* behaviour, void* userData), Object* behaviour,
                         void* userData, void (*cleanup)(void* userData)) = nullptr;
    void (*cancelWaits)(Object* behaviour, bool (*match)(void* userData, void* matchData),
                        void* matchData) = nullptr;
};
void SetCoroutineDownloadWaits(const CoroutineDownloadWaits& waits);
bool HasCoroutineDownloadWaits();

// A managed Coroutine lets go of its record and forgets it, so a second
// release (an explicit call, then the finalizer) finds nothing.
void ReleaseManagedCoroutine(ScriptingObjectPtr managedCoroutine);
