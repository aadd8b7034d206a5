#pragma once
// The preload manager runs PreloadManagerOperations one at a time on the
// loading thread "VelmoPreload" and finishes them on the main thread, a slice
// per frame (IntegrateOnMainThread, called by the player loop). Made on first
// use, stopped when the player quits, destroyed at shutdown.
//
// Locks: the processing mutex (held by the loading thread while it performs,
// or by the main thread between LockPreloading and UnlockPreloading) is taken
// before the queue mutex (queue, completed list, current operation). The
// loading thread never holds either while it waits on a semaphore.
#include "Runtime/Core/Mutex.h"
#include "Runtime/Core/Semaphore.h"
#include "Runtime/Core/Thread.h"

#include <atomic>
#include <vector>

class PreloadManagerOperation;

class PreloadManager
{
public:
    PreloadManager();
    ~PreloadManager();
    PreloadManager(const PreloadManager&) = delete;
    PreloadManager& operator=(const PreloadManager&) = delete;

    // Takes the manager's own reference and queues the operation.
    void AddOperation(PreloadManagerOperation* operation);
    // The per-frame step: everything when an operation must complete this
    // frame, else one slice.
    void IntegrateOnMainThread();
    void IntegrateOneStep(bool force);
    // Returns once nothing is queued or loading, or when all that is left is
    // an operation whose scene activation is held (it would never finish).
    void CompleteAllOperations();
    bool IsLoadingOrQueued();
    void LockPreloading();
    void UnlockPreloading();
    void ProcessCompletedOperations();
    // Stops the loading thread after the current operation; queued ones are
    // released without their completion (their cleanups run).
    void Stop();

    // The main-thread integration budget of a loading-thread priority.
    static double IntegrationBudgetSeconds(int priority);
    static size_t SelectHighestPriority(const std::vector<PreloadManagerOperation*>& queue);

    bool IsLoadingThreadRunning() const { return m_Thread.IsRunning(); }
    // The operation whose scene activation the main thread is waiting to do
    // (null when none); for callers that wait on a held activation.
    PreloadManagerOperation* GetIntegrationOperation() const
    {
        return m_IntegrationOperation.load(std::memory_order_acquire);
    }

private:
    static void* LoadingThreadMain(void* userData);
    void Run();
    bool IsActivationHeld();
    bool CanIntegrateNow();

    Thread m_Thread;
    Semaphore m_IntegrationSemaphore;
    Semaphore m_QueueSemaphore;
    Mutex m_QueueMutex;
    Mutex m_ProcessingMutex;
    std::vector<PreloadManagerOperation*> m_Queue;
    std::vector<PreloadManagerOperation*> m_Completed;
    PreloadManagerOperation* m_CurrentOperation = nullptr;
    std::atomic<PreloadManagerOperation*> m_IntegrationOperation{nullptr};
    void* m_ScriptingDomain = nullptr;
    // Set by Stop; starting the thread clears it.
    std::atomic<bool> m_QuitRequested{false};
};

// Made on first call.
PreloadManager& GetPreloadManager();
// Null while none was made.
PreloadManager* GetPreloadManagerPtr();
void StopPreloadManager();
void DestroyPreloadManager();
