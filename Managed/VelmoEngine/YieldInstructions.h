#pragma once
// The values a coroutine yields to wait: VelmoEngine.YieldInstruction and
// its subclasses, and VelmoEngine.Coroutine, the handle of a running
// coroutine. The engine's coroutine scheduler reads their fields in place.
#include "Platform/Nabrix/Corlib/Corlib.h"

namespace VelmoEngine
{
struct YieldInstruction : System::Object
{
    NABRIX_CLASS_BODY(YieldInstruction);
    void Ctor() {}
};

// Resumes in the first frame at least m_Seconds of game time later.
struct WaitForSeconds : YieldInstruction
{
    NABRIX_CLASS_BODY(WaitForSeconds);
    float m_Seconds;
    // Negative values are kept as they are.
    void Ctor(float seconds) { m_Seconds = seconds; }
};

// Resumes after the next fixed step's FixedUpdate.
struct WaitForFixedUpdate : YieldInstruction
{
    NABRIX_CLASS_BODY(WaitForFixedUpdate);
    void Ctor() {}
};

// Resumes after rendering, before the frame is presented.
struct WaitForEndOfFrame : YieldInstruction
{
    NABRIX_CLASS_BODY(WaitForEndOfFrame);
    void Ctor() {}
};

// Made by the scheduler; yielding it waits until that coroutine finishes.
struct Coroutine : YieldInstruction
{
    NABRIX_CLASS_BODY(Coroutine);
    void* m_Ptr; // the native coroutine record, set natively
    void Ctor() {}
    void ReleaseCoroutine();
    // Releases the native record (also after the coroutine has ended).
    void Finalize();
};

// The handle of an asynchronous level load; a coroutine that yields it
// resumes when the load completes. Made natively without its constructor.
struct AsyncOperation : YieldInstruction
{
    NABRIX_CLASS_BODY(AsyncOperation);
    void* m_Ptr; // one reference to the native operation, set natively
    void Ctor() {}
    // Gives up the reference; NullReferenceException "GetRef" without one.
    void InternalDestroy();
    void Finalize();
};
} // namespace VelmoEngine
