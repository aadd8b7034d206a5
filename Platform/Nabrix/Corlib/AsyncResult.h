#pragma once
// Asynchronous delegate calls: BeginInvoke runs a delegate's call on a worker
// thread of its own and answers an IAsyncResult at once; EndInvoke waits for
// the call to end and raises what the call raised. The callback, when given,
// runs on the worker after the call, with the result. The call's arguments
// and state are kept in the result, where the collector sees them.
#include "Platform/Nabrix/Corlib/Corlib.h"

namespace System
{
struct IAsyncResult : Object
{
    NABRIX_CLASS_BODY(IAsyncResult);
    nabrix::Ref<Object> get_AsyncState();
    bool get_IsCompleted();
    bool get_CompletedSynchronously();
};

struct AsyncCallback : MulticastDelegate
{
    NABRIX_CLASS_BODY(AsyncCallback);
    void Invoke(IAsyncResult* ar);
};
} // namespace System

namespace System::Runtime::Remoting::Messaging
{
struct AsyncResult : Object
{
    NABRIX_CLASS_BODY(AsyncResult);
    nabrix::Ref<Object> async_state;
    nabrix::Ref<Delegate> async_delegate;
    nabrix::Ref<AsyncCallback> async_callback;
    nabrix::Ref<nabrix::ArrayOf<Object*>> arguments; // boxed values, references as they are
    nabrix::Ref<Object> exception;                   // what the call raised
    bool completed;
    bool endinvoke_called;

    nabrix::Ref<Object> get_AsyncState() { return async_state; }
    bool get_IsCompleted();
    bool get_CompletedSynchronously() { return false; }
    nabrix::Ref<Object> get_AsyncDelegate() { return async_delegate; }
    bool get_EndInvokeCalled() { return endinvoke_called; }
};
} // namespace System::Runtime::Remoting::Messaging

namespace nabrix
{
// Starts the call of every delegate of d's invocation list with the
// arguments (one per parameter of d's Invoke) on a new worker thread.
System::IAsyncResult* DelegateBeginInvokeBoxed(System::Delegate* d, System::AsyncCallback* callback,
                                               System::Object* state, ArrayOf<System::Object*>* arguments);
// Waits for the call that BeginInvoke of d started; raises its exception.
// ArgumentNullException for no result, ArgumentException for a result of
// another delegate's call, InvalidOperationException the second time.
void DelegateEndInvoke(System::Delegate* d, System::IAsyncResult* result);

template <class... A>
Ref<System::IAsyncResult> DelegateBeginInvoke(System::Delegate* d, System::AsyncCallback* callback,
                                              System::Object* state, A... args)
{
    auto* boxed = ArrayOf<System::Object*>::New((int32_t)sizeof...(A));
    [[maybe_unused]] int32_t i = 0;
    ((boxed->Items()[i++] = BoxResult(args)), ...);
    return DelegateBeginInvokeBoxed(d, callback, state, boxed);
}
} // namespace nabrix
