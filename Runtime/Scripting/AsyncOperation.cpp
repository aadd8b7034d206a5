#include "Runtime/Scripting/AsyncOperation.h"

#include "Runtime/Objects/BaseObject.h"

void AsyncOperation::Retain()
{
    m_RefCount.fetch_add(1, std::memory_order_seq_cst);
}

void AsyncOperation::Release()
{
    if (m_RefCount.fetch_add(-1, std::memory_order_seq_cst) == 1)
        delete this;
}

void AsyncOperation::SetCoroutineCallback(CoroutineCallback callback, Object* waitingObject, void* userData,
                                          CleanupCallback cleanup)
{
    m_WaitingObject = waitingObject != nullptr ? waitingObject->GetInstanceID() : 0;
    m_CoroutineCallback = callback;
    m_CleanupCallback = cleanup;
    m_UserData = userData;
}

void AsyncOperation::InvokeCoroutineCallback()
{
    if (m_CoroutineCallback == nullptr)
        return;
    CoroutineCallback callback = m_CoroutineCallback;
    CleanupCallback cleanup = m_CleanupCallback;
    void* userData = m_UserData;
    // Cleared first: the callback may queue more work or drop its reference
    // to this operation's waiter.
    m_CoroutineCallback = nullptr;
    m_CleanupCallback = nullptr;
    m_UserData = nullptr;
    if (Object* waiting = InstanceIDToObject(m_WaitingObject))
        callback(waiting, userData);
    if (cleanup != nullptr)
        cleanup(userData);
}

void AsyncOperation::CleanupCoroutineCallback()
{
    if (m_CoroutineCallback == nullptr)
        return;
    CleanupCallback cleanup = m_CleanupCallback;
    void* userData = m_UserData;
    m_CoroutineCallback = nullptr;
    m_CleanupCallback = nullptr;
    m_UserData = nullptr;
    if (cleanup != nullptr)
        cleanup(userData);
}

void PreloadManagerOperation::SetFinished()
{
    m_Progress.store(1.0f, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    m_Done.store(true, std::memory_order_release);
}
