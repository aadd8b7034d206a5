#include "Runtime/Loading/PreloadManager.h"

#include "Runtime/Core/ChangeSignal.h"
#include "Runtime/Loading/LoadedTextureHooks.h"
#include "Runtime/Loading/ProceduralLoadHooks.h"
#include "Runtime/Scripting/AsyncOperation.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialization/PersistentManager.h"

#include <algorithm>

namespace
{
PreloadManager* g_PreloadManager = nullptr;

const size_t kLoadingThreadStackSize = 0x80000;
} // namespace

PreloadManager::PreloadManager()
{
    m_Thread.SetName("VelmoPreload");
}

PreloadManager::~PreloadManager()
{
    Stop();
}

double PreloadManager::IntegrationBudgetSeconds(int priority)
{
    switch (priority)
    {
    case kLowPriority:
        return 0.002;
    case kBelowNormalPriority:
        return 0.004;
    case kNormalPriority:
        return 0.010;
    case kHighPriority:
        return 0.050;
    default:
        return 0.004;
    }
}

size_t PreloadManager::SelectHighestPriority(const std::vector<PreloadManagerOperation*>& queue)
{
    size_t best = 0;
    int bestPriority = queue[0]->GetPriority();
    for (size_t i = 1; i < queue.size(); i++)
    {
        // Ties go to the operation queued first.
        if (queue[i]->GetPriority() > bestPriority)
        {
            best = i;
            bestPriority = queue[i]->GetPriority();
        }
    }
    return best;
}

void PreloadManager::AddOperation(PreloadManagerOperation* operation)
{
    Mutex::AutoLock lock(m_QueueMutex);
    operation->Retain();
    m_Queue.push_back(operation);
    m_QueueSemaphore.Signal();
}

void* PreloadManager::LoadingThreadMain(void* userData)
{
    static_cast<PreloadManager*>(userData)->Run();
    return nullptr;
}

void PreloadManager::Run()
{
    ScriptingThreadPtr attached = nullptr;
    if (m_ScriptingDomain != nullptr)
    {
        attached = AttachCurrentThreadToScripting(static_cast<ScriptingDomainPtr>(m_ScriptingDomain));
        m_ScriptingDomain = nullptr;
    }
    while (!m_QuitRequested.load(std::memory_order_seq_cst))
    {
        m_QueueMutex.Lock();
        if (m_Queue.empty())
        {
            // The count restarts at 0 whenever the queue is found empty, so
            // signals for operations already taken do not spin the thread.
            m_QueueSemaphore.Create();
            m_QueueMutex.Unlock();
            m_QueueSemaphore.WaitForSignal();
            continue;
        }
        const size_t index = SelectHighestPriority(m_Queue);
        PreloadManagerOperation* operation = m_Queue[index];
        m_Queue.erase(m_Queue.begin() + (std::ptrdiff_t)index);
        m_CurrentOperation = operation;
        m_QueueMutex.Unlock();

        m_ProcessingMutex.Lock();
        operation->Perform();
        if (operation->HasIntegrateMainThread())
        {
            m_IntegrationOperation.store(operation, std::memory_order_seq_cst);
            m_ProcessingMutex.Unlock();
            // After the unlock: a main thread woken by it may take the lock.
            GetLoadingProgressSignal().Notify();
            m_IntegrationSemaphore.WaitForSignal();
            m_ProcessingMutex.Lock();
        }
        m_QueueMutex.Lock();
        m_Completed.push_back(operation);
        m_CurrentOperation = nullptr;
        m_QueueMutex.Unlock();
        m_ProcessingMutex.Unlock();
        // After the unlock: a main thread woken by it must find the
        // operation over.
        GetLoadingProgressSignal().Notify();
    }
    if (attached != nullptr)
        DetachCurrentThreadFromScripting(attached);
}

void PreloadManager::IntegrateOneStep(bool force)
{
    bool start = false;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        start = !m_Thread.IsRunning() && !m_Queue.empty();
    }
    if (start)
    {
        m_ScriptingDomain = ScriptingGetCurrentDomain();
        m_QuitRequested.store(false, std::memory_order_seq_cst);
        m_Thread.Run(&PreloadManager::LoadingThreadMain, this, kLoadingThreadStackSize);
    }

    // Textures the loading thread read go to the device first, so the
    // awakes of the integration below find them uploaded.
    IntegrateQueuedTextureUploads();
    if (PersistentManager* persistent = GetPersistentManagerPtr())
        persistent->ActivateQueuedObjectsTimed(IntegrationBudgetSeconds(m_Thread.GetPriority()));
    // Images of the loading level's procedural materials reach the device
    // here while the loading thread waits for them.
    const ProceduralLoadHooks& procedural = GetProceduralLoadHooks();
    if (procedural.update != nullptr && procedural.isIdleForCurrentLoad != nullptr &&
        !procedural.isIdleForCurrentLoad())
        procedural.update(force);

    PreloadManagerOperation* integration = m_IntegrationOperation.load(std::memory_order_acquire);
    if (integration != nullptr && (integration->GetAllowSceneActivation() || force))
    {
        m_IntegrationOperation.store(nullptr, std::memory_order_seq_cst);
        integration->IntegrateMainThread();
        // The loading thread goes on only once its wait on this semaphore
        // returns: the post releases everything the integration wrote and
        // the wait acquires it (POSIX semaphores synchronize memory, and
        // ThreadSanitizer sees the pair), so no fence is needed between them.
        m_IntegrationSemaphore.Signal();
    }
    ProcessCompletedOperations();
    // With nothing current or queued the loading thread reads nothing until
    // this thread queues more (an operation without a main-thread step has
    // had no release of its own).
    if (!IsLoadingOrQueued())
        ReleaseTexturesReadOnLoadingThread();
}

void PreloadManager::IntegrateOnMainThread()
{
    bool mustComplete = false;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        for (PreloadManagerOperation* operation : m_Queue)
            mustComplete = mustComplete || operation->MustCompleteNextFrame();
        if (m_CurrentOperation != nullptr)
            mustComplete = mustComplete || m_CurrentOperation->MustCompleteNextFrame();
    }
    if (mustComplete)
        CompleteAllOperations();
    else
        IntegrateOneStep(false);
}

bool PreloadManager::IsActivationHeld()
{
    PreloadManagerOperation* integration = m_IntegrationOperation.load(std::memory_order_acquire);
    return integration != nullptr && !integration->GetAllowSceneActivation();
}

bool PreloadManager::CanIntegrateNow()
{
    // A step may skip queued objects it could have taken (the activation
    // mutex was busy for a moment): those must not be waited for.
    PersistentManager* persistent = GetPersistentManagerPtr();
    return persistent != nullptr && persistent->IsIntegrationAllowed() &&
           persistent->HasThreadedObjectsToIntegrate();
}

void PreloadManager::CompleteAllOperations()
{
    ChangeSignal& progress = GetLoadingProgressSignal();
    while (IsLoadingOrQueued())
    {
        // Read before the step: whatever the loading thread does from here
        // on moves it, so the wait below cannot miss it.
        const uint64_t stamp = progress.Stamp();
        IntegrateOneStep(false);
        // An operation whose activation is held blocks the loading thread
        // and everything queued behind it until a script allows it: waiting
        // here would never end.
        if (IsActivationHeld())
            break;
        if (!IsLoadingOrQueued())
            break;
        // Sleeps only while neither side has moved since the stamp (the
        // step's own integration moves it too) and nothing is left that this
        // thread could integrate now.
        if (!CanIntegrateNow())
            progress.WaitForChange(stamp);
    }
}

bool PreloadManager::IsLoadingOrQueued()
{
    if (!m_ProcessingMutex.TryLock())
        return true;
    m_ProcessingMutex.Unlock();
    Mutex::AutoLock lock(m_QueueMutex);
    return m_CurrentOperation != nullptr || !m_Queue.empty();
}

void PreloadManager::LockPreloading()
{
    // The loading thread releases the processing mutex while it waits for
    // its operation's integration: integrate that first, so the lock is
    // taken with no operation half done.
    ChangeSignal& progress = GetLoadingProgressSignal();
    for (;;)
    {
        const uint64_t stamp = progress.Stamp();
        PreloadManagerOperation* waiting = m_IntegrationOperation.load(std::memory_order_acquire);
        const bool integrationPending = waiting != nullptr && waiting->GetAllowSceneActivation();
        if (!integrationPending && m_ProcessingMutex.TryLock())
            break;
        IntegrateOneStep(false);
        waiting = m_IntegrationOperation.load(std::memory_order_acquire);
        if ((waiting == nullptr || !waiting->GetAllowSceneActivation()) && !CanIntegrateNow())
            progress.WaitForChange(stamp);
    }
}

void PreloadManager::UnlockPreloading()
{
    m_ProcessingMutex.Unlock();
}

void PreloadManager::ProcessCompletedOperations()
{
    std::vector<PreloadManagerOperation*> completed;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        completed.swap(m_Completed);
    }
    // Without the mutex: callbacks may queue new operations.
    for (PreloadManagerOperation* operation : completed)
    {
        operation->InvokeCoroutineCallback();
        operation->Release();
    }
}

void PreloadManager::Stop()
{
    // The thread sees the flag after its current operation.
    m_QuitRequested.store(true, std::memory_order_seq_cst);
    while (m_Thread.IsRunning())
    {
        IntegrateOneStep(true);
        {
            Mutex::AutoLock lock(m_QueueMutex);
            m_QueueSemaphore.Signal();
        }
        Thread::Sleep(0.01);
    }
    m_Thread.WaitForExit(false);
    ReleaseTexturesReadOnLoadingThread();
    ProcessCompletedOperations();
    std::vector<PreloadManagerOperation*> queued;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        queued.swap(m_Queue);
    }
    for (PreloadManagerOperation* operation : queued)
    {
        operation->CleanupCoroutineCallback();
        operation->Release();
    }
    m_ScriptingDomain = nullptr;
}

PreloadManager& GetPreloadManager()
{
    if (g_PreloadManager == nullptr)
        g_PreloadManager = new PreloadManager();
    return *g_PreloadManager;
}

PreloadManager* GetPreloadManagerPtr()
{
    return g_PreloadManager;
}

void StopPreloadManager()
{
    if (g_PreloadManager != nullptr)
        g_PreloadManager->Stop();
}

void DestroyPreloadManager()
{
    delete g_PreloadManager;
    g_PreloadManager = nullptr;
}
