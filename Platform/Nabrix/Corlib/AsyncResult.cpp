/*
 * Runs a delegate's call on a worker thread and lets another thread wait for its end.
 * DelegateBeginInvokeBoxed fills an AsyncResult and starts a detached thread; there RunCall makes
 * the call, stores what it raised, marks the result completed and then runs the callback.
 * DelegateEndInvoke waits for that mark and raises the stored exception again. The flags completed
 * and endinvoke_called are shared between threads and are changed under g_AsyncMutex.
 */
#include "Platform/Nabrix/Corlib/AsyncResult.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

using System::AsyncCallback;
using System::IAsyncResult;
using System::Runtime::Remoting::Messaging::AsyncResult;

namespace
{
// One lock and one signal for every asynchronous call: calls are rare and
// short, and a waiter looks at its own result's flag.
std::mutex g_AsyncMutex;
std::condition_variable g_AsyncDone;

void RunCall(AsyncResult* result)
{
    System::Delegate* d = result->async_delegate;
    const nabrix::Method* invoke = nabrix::FindMethodInHierarchy(d->klass, "Invoke", -1);
    nabrix::ArrayOf<System::Object*>* arguments = result->arguments;
    std::vector<void*> slots;
    if (invoke != nullptr)
        for (size_t i = 0; i < invoke->params.size() && (int32_t)i < arguments->Length(); ++i)
        {
            // An Int32 parameter's slot thus holds the address of the four bytes inside the box, a
            // String parameter's slot the object pointer itself.
            System::Object* argument = arguments->Items()[i];
            const nabrix::Class* type = invoke->params[i]->klass;
            // A value travels boxed; the call takes its address.
            slots.push_back(type != nullptr && type->valueType && argument != nullptr
                                ? nabrix::Unbox(argument)
                                : argument);
        }
    try
    {
        nabrix::DelegateDynamicInvoke(d, slots.data());
    }
    catch (const nabrix::ManagedException& e)
    {
        result->exception = e.Get();
    }
    {
        // The exception is stored before the flag goes up under the lock, so a waiter that sees
        // completed also sees the exception.
        std::lock_guard<std::mutex> lock(g_AsyncMutex);
        result->completed = true;
    }
    // Waiters of different calls share this signal; waking one could pick a thread whose own call
    // still runs and leave the right one asleep.
    g_AsyncDone.notify_all();
    if (AsyncCallback* callback = result->async_callback)
    {
        // The result is already completed here, so the callback can call EndInvoke without
        // blocking. An exception has no caller left to reach, and one leaving the thread's
        // function would end the process.
        try
        {
            callback->Invoke(reinterpret_cast<IAsyncResult*>(static_cast<System::Object*>(result)));
        }
        catch (const nabrix::ManagedException& e)
        {
            nabrix::ReportUnhandledException(e.Get());
        }
    }
}
} // namespace

NABRIX_DEFINE_INTERFACE(IAsyncResult, "mscorlib", "System", "IAsyncResult")
{
    b.Abstract<&IAsyncResult::get_AsyncState>("get_AsyncState");
    b.Abstract<&IAsyncResult::get_IsCompleted>("get_IsCompleted");
    b.Abstract<&IAsyncResult::get_CompletedSynchronously>("get_CompletedSynchronously");
}

nabrix::Ref<System::Object> IAsyncResult::get_AsyncState()
{
    // The interface's C++ body holds just the dispatch to the method of the object behind this.
    return nabrix::CallVirtual<&IAsyncResult::get_AsyncState>(this);
}

bool IAsyncResult::get_IsCompleted()
{
    return nabrix::CallVirtual<&IAsyncResult::get_IsCompleted>(this);
}

bool IAsyncResult::get_CompletedSynchronously()
{
    return nabrix::CallVirtual<&IAsyncResult::get_CompletedSynchronously>(this);
}

NABRIX_DEFINE_CLASS(AsyncCallback, System::MulticastDelegate, "mscorlib", "System", "AsyncCallback")
{
    b.Flags(nabrix::kTypeAttrSealed);
    b.Virtual<&AsyncCallback::Invoke>("Invoke");
}

void AsyncCallback::Invoke(IAsyncResult* ar)
{
    nabrix::DelegateInvoke<void>(this, ar);
}

NABRIX_DEFINE_CLASS(AsyncResult, System::Object, "mscorlib", "System.Runtime.Remoting.Messaging",
                    "AsyncResult")
{
    using R = AsyncResult;
    b.Implements<IAsyncResult>();
    b.Field<&R::async_state>("async_state", nabrix::kFieldAttrPrivate);
    b.Field<&R::async_delegate>("async_delegate", nabrix::kFieldAttrPrivate);
    b.Field<&R::async_callback>("async_callback", nabrix::kFieldAttrPrivate);
    b.Field<&R::arguments>("arguments", nabrix::kFieldAttrPrivate);
    b.Field<&R::exception>("exception", nabrix::kFieldAttrPrivate);
    b.Field<&R::completed>("completed", nabrix::kFieldAttrPrivate);
    b.Field<&R::endinvoke_called>("endinvoke_called", nabrix::kFieldAttrPrivate);
    b.Virtual<&R::get_AsyncState>("get_AsyncState");
    b.Virtual<&R::get_IsCompleted>("get_IsCompleted");
    b.Virtual<&R::get_CompletedSynchronously>("get_CompletedSynchronously");
    b.Virtual<&R::get_AsyncDelegate>("get_AsyncDelegate");
    b.Virtual<&R::get_EndInvokeCalled>("get_EndInvokeCalled");
}

bool AsyncResult::get_IsCompleted()
{
    std::lock_guard<std::mutex> lock(g_AsyncMutex);
    return completed;
}

namespace nabrix
{
System::IAsyncResult* DelegateBeginInvokeBoxed(System::Delegate* d, System::AsyncCallback* callback,
                                               System::Object* state, ArrayOf<System::Object*>* arguments)
{
    // Raised on the caller's thread; from the worker it would not surface before EndInvoke.
    if (d == nullptr)
        RaiseNullReference();
    auto* result = static_cast<AsyncResult*>(ObjectNew(AsyncResult::StaticClass()));
    result->async_state = state;
    result->async_delegate = d;
    result->async_callback = callback;
    // RunCall reads Length() without a null test, so a missing array becomes an empty one.
    result->arguments = arguments != nullptr ? arguments : ArrayOf<System::Object*>::New(0);
    // The handle keeps the result (and through it the call) alive while
    // only the worker knows it.
    const uint32_t handle = GCHandleNew(result);
    std::thread(
        [handle]()
        {
            // The thread attaches before it touches a managed object, and frees the handle before
            // it detaches.
            Thread* thread = AttachCurrentThread();
            RunCall(static_cast<AsyncResult*>(GCHandleGetTarget(handle)));
            GCHandleFree(handle);
            DetachThread(thread);
        })
        .detach();
    return reinterpret_cast<System::IAsyncResult*>(result);
}

void DelegateEndInvoke(System::Delegate* d, System::IAsyncResult* result)
{
    if (result == nullptr)
        RaiseNamed("System", "ArgumentNullException", "result");
    auto* call = As<AsyncResult>(reinterpret_cast<System::Object*>(result));
    // Compared by identity: an equal but separate delegate is refused.
    if (call == nullptr || call->async_delegate.Get() != d)
        RaiseNamed("System", "ArgumentException",
                   "The IAsyncResult object provided does not match this delegate.");
    {
        std::unique_lock<std::mutex> lock(g_AsyncMutex);
        if (call->endinvoke_called)
            RaiseNamed("System", "InvalidOperationException",
                       "EndInvoke can only be called once for each asynchronous operation.");
        // Test and set share one hold of the lock, and the mark precedes the wait, so a second
        // caller fails even while the first still waits.
        call->endinvoke_called = true;
        g_AsyncDone.wait(lock, [call]() { return call->completed; });
    }
    if (System::Object* exception = call->exception)
        Raise(exception);
}
} // namespace nabrix
