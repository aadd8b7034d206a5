/*
 * Registers the yield instruction classes with the runtime and gives up the native objects behind
 * two of them. The plain waits carry at most a number of seconds and need no cleanup. Coroutine
 * and AsyncOperation each hold a native pointer, and when the collector finalizes one, its
 * finalizer makes an internal call that lets the native side go.
 */
#include "Managed/VelmoEngine/YieldInstructions.h"

#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::AsyncOperation;
using VelmoEngine::Coroutine;
using VelmoEngine::WaitForEndOfFrame;
using VelmoEngine::WaitForFixedUpdate;
using VelmoEngine::WaitForSeconds;
using VelmoEngine::YieldInstruction;

NABRIX_DEFINE_CLASS(YieldInstruction, System::Object, "VelmoEngine", "VelmoEngine", "YieldInstruction")
{
    b.Constructor<&YieldInstruction::Ctor>();
}

NABRIX_DEFINE_CLASS(WaitForSeconds, YieldInstruction, "VelmoEngine", "VelmoEngine", "WaitForSeconds")
{
    // Registered by name and member address, so the runtime knows where the field lies; the
    // scheduler depends on that layout.
    b.Field<&WaitForSeconds::m_Seconds>("m_Seconds", nabrix::kFieldAttrPrivate);
    b.Constructor<&WaitForSeconds::Ctor>();
}

// There is no field to register: the class of the yielded object is all that tells the scheduler
// what to wait for.
NABRIX_DEFINE_CLASS(WaitForFixedUpdate, YieldInstruction, "VelmoEngine", "VelmoEngine", "WaitForFixedUpdate")
{
    b.Constructor<&WaitForFixedUpdate::Ctor>();
}

NABRIX_DEFINE_CLASS(WaitForEndOfFrame, YieldInstruction, "VelmoEngine", "VelmoEngine", "WaitForEndOfFrame")
{
    b.Constructor<&WaitForEndOfFrame::Ctor>();
}

NABRIX_DEFINE_CLASS(Coroutine, YieldInstruction, "VelmoEngine", "VelmoEngine", "Coroutine")
{
    b.Field<&Coroutine::m_Ptr>("m_Ptr", nabrix::kFieldAttrPrivate);
    b.Constructor<&Coroutine::Ctor>();
    b.Method<&Coroutine::ReleaseCoroutine>("ReleaseCoroutine",
                                           nabrix::kMethodAttrPrivate | nabrix::kMethodAttrHideBySig)
        .Attribute<VelmoEngine::WrapperlessIcall>();
    // Without this registration the runtime would not know of Finalize, and a collected object
    // would leave its native record behind.
    b.Finalizer<&Coroutine::Finalize>();
}

void Coroutine::ReleaseCoroutine()
{
    // The managed object is passed, not m_Ptr, so the native side has to find the record through
    // the object.
    static nabrix::InternalCall<void(Coroutine*)> icall(kInternalCallLookup_Coroutine_ReleaseCoroutine);
    icall(this);
}

void Coroutine::Finalize()
{
    // The base finalizer does nothing, so an exception here only needs to
    // reach the runtime's finalizer loop, which logs it.
    ReleaseCoroutine();
}

NABRIX_DEFINE_CLASS(AsyncOperation, YieldInstruction, "VelmoEngine", "VelmoEngine", "AsyncOperation")
{
    b.Field<&AsyncOperation::m_Ptr>("m_Ptr", nabrix::kFieldAttrPrivate);
    b.Constructor<&AsyncOperation::Ctor>();
    b.Method<&AsyncOperation::InternalDestroy>("InternalDestroy",
                                               nabrix::kMethodAttrPrivate | nabrix::kMethodAttrHideBySig)
        .Attribute<VelmoEngine::WrapperlessIcall>();
    // This ties the native reference to the managed handle's lifetime: it is given up when the
    // handle is finalized.
    b.Finalizer<&AsyncOperation::Finalize>();
}

void AsyncOperation::InternalDestroy()
{
    static nabrix::InternalCall<void(AsyncOperation*)> icall(
        kInternalCallLookup_AsyncOperation_InternalDestroy);
    icall(this);
}

void AsyncOperation::Finalize()
{
    // The base finalizer does nothing; an exception (no handle) reaches the
    // runtime's finalizer loop, which logs it.
    InternalDestroy();
}
