#pragma once
// Handles of work that finishes after the call that started it (a level
// loaded on the loading thread, a collection of unused assets). Counted: the
// creator, the preload manager while it owns the work, and a waiting
// coroutine each hold one reference. At most one coroutine waits on an
// operation; its callback runs on the main thread once the work is done.
#include "Runtime/Objects/ObjectDefines.h"

#include <atomic>

class Object;

class AsyncOperation
{
public:
    typedef void (*CoroutineCallback)(Object* waitingObject, void* userData);
    typedef void (*CleanupCallback)(void* userData);

    AsyncOperation() = default;
    virtual ~AsyncOperation() = default;
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    virtual bool IsDone() const = 0;
    // 0..1.
    virtual float GetProgress() const = 0;
    virtual int GetPriority() const { return 0; }
    virtual void SetPriority(int priority) { (void)priority; }
    virtual bool GetAllowSceneActivation() const { return true; }
    virtual void SetAllowSceneActivation(bool allow) { (void)allow; }

    // Atomic, with a full barrier; the last Release destroys the operation.
    void Retain();
    void Release();
    int GetRetainCount() const { return m_RefCount.load(std::memory_order_seq_cst); }

    // Main thread only. All nulls clear the registration without calling
    // anything.
    void SetCoroutineCallback(CoroutineCallback callback, Object* waitingObject, void* userData,
                              CleanupCallback cleanup);
    bool HasCoroutineCallback() const { return m_CoroutineCallback != nullptr; }
    // The completion: calls the callback when the waiting object is still
    // alive, then the cleanup, then forgets both (a second call does nothing).
    void InvokeCoroutineCallback();
    // For work that will never complete: the cleanup only.
    void CleanupCoroutineCallback();

private:
    std::atomic<int> m_RefCount{1};
    CoroutineCallback m_CoroutineCallback = nullptr;
    CleanupCallback m_CleanupCallback = nullptr;
    void* m_UserData = nullptr;
    InstanceID m_WaitingObject = 0;
};

// Work the preload manager runs: Perform on the loading thread, then, when
// HasIntegrateMainThread, IntegrateMainThread on the main thread.
class PreloadManagerOperation : public AsyncOperation
{
public:
    bool IsDone() const override { return m_Done.load(std::memory_order_acquire); }
    float GetProgress() const override { return m_Progress.load(std::memory_order_relaxed); }
    int GetPriority() const override { return m_Priority.load(std::memory_order_relaxed); }
    void SetPriority(int priority) override { m_Priority.store(priority, std::memory_order_relaxed); }

    virtual void Perform() = 0;
    // Ends with progress 1 and then done.
    virtual void IntegrateMainThread() = 0;
    virtual bool HasIntegrateMainThread() const = 0;
    virtual bool MustCompleteNextFrame() const = 0;

    std::atomic<float>& GetProgressStorage() { return m_Progress; }

protected:
    // Progress 1, then done, both sequentially consistent.
    void SetFinished();

    std::atomic<int> m_Priority{0};
    std::atomic<bool> m_Done{false};
    std::atomic<float> m_Progress{0.0f};
};
