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
    // A thread that reads done (acquire) finds progress 1 and everything the
    // operation wrote before it: the store of done releases them. Both stores
    // are sequentially consistent, so every thread also sees them in this
    // order among its own sequentially consistent operations, as a full
    // barrier between them would give, with no fence to hide the order from
    // ThreadSanitizer.
    m_Progress.store(1.0f, std::memory_order_seq_cst);
    m_Done.store(true, std::memory_order_seq_cst);
}
