#include "Runtime/Shaders/Procedural/ProceduralGenerationQueue.h"

#include "Platform/Substance/Substance.h"
#include "Runtime/Core/ChangeSignal.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Loading/ProceduralLoadHooks.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/LoadProgressCounter.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Shaders/Procedural/SubstanceArchive.h"
#include "Runtime/Shaders/Procedural/SubstanceMemory.h"

#include <algorithm>
#include <cstring>

namespace
{
ProceduralGenerationQueue* g_Queue = nullptr;

template <class T> bool Contains(const std::vector<T*>& list, const T* item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

GenerationRequest* FindRequest(const std::vector<GenerationRequest*>& list,
                               const ProceduralMaterial* material)
{
    for (GenerationRequest* request : list)
        if (request->material == material)
            return request;
    return nullptr;
}

void HookBeginLoad()
{
    if (g_Queue != nullptr)
        g_Queue->IncrementLoadCounter();
}

void HookWaitForLoad(LoadProgressCounter* progress)
{
    if (g_Queue != nullptr)
        g_Queue->WaitForLoad(progress);
}

bool HookIsIdleForCurrentLoad()
{
    return g_Queue == nullptr || g_Queue->IsIdleForCurrentLoad();
}

void HookUpdate(bool flush)
{
    if (g_Queue != nullptr)
        g_Queue->Update(flush);
}
} // namespace

void FreeGenerationRequest(GenerationRequest* request)
{
    if (request == nullptr)
        return;
    for (auto& [texture, output] : request->outputs)
        FreeSubstanceBlock(output.pixels);
    delete request;
}

ProceduralGenerationQueue* GetProceduralGenerationQueue()
{
    return g_Queue;
}

ProceduralGenerationQueue* CreateProceduralGenerationQueue(bool startWorker)
{
    if (g_Queue == nullptr)
    {
        g_Queue = new ProceduralGenerationQueue;
        ProceduralLoadHooks& hooks = GetProceduralLoadHooks();
        hooks.beginLevelLoad = &HookBeginLoad;
        hooks.waitForLoad = &HookWaitForLoad;
        hooks.isIdleForCurrentLoad = &HookIsIdleForCurrentLoad;
        hooks.update = &HookUpdate;
        if (startWorker)
            g_Queue->StartWorker();
    }
    return g_Queue;
}

void DestroyProceduralGenerationQueue()
{
    if (g_Queue == nullptr)
        return;
    g_Queue->StopWorker();
    GetProceduralLoadHooks() = ProceduralLoadHooks{};
    delete g_Queue;
    g_Queue = nullptr;
}

void UpdateProceduralGenerationQueueForFrame()
{
    if (g_Queue != nullptr)
        g_Queue->Update(false);
}

ProceduralGenerationQueue::ProceduralGenerationQueue()
{
    substanceContextInit(&m_Context);
}

ProceduralGenerationQueue::~ProceduralGenerationQueue()
{
    StopWorker();
    for (GenerationRequest* r : m_Pending)
        FreeGenerationRequest(r);
    for (GenerationRequest* r : m_Rebuild)
        FreeGenerationRequest(r);
    for (GenerationRequest* r : m_Finished)
        FreeGenerationRequest(r);
    substanceContextRelease(m_Context);
}

bool ProceduralGenerationQueue::IsIdle() const
{
    return m_WaitingCount.load() == 0 && m_PendingCount.load() == 0 && m_RebuildCount.load() == 0 &&
           m_FinishedCount.load() == 0 && !m_HasInProgress.load();
}

bool ProceduralGenerationQueue::IsIdleForCurrentLoad()
{
    const int counter = m_LoadCounter.load();
    auto ofLoad = [counter](const ProceduralMaterial* m)
    { return m != nullptr && m->GetLoadCounter() == counter; };
    {
        Mutex::AutoLock lock(m_WaitingMutex);
        for (ProceduralMaterial* m : m_Waiting)
            if (ofLoad(m))
                return false;
    }
    {
        Mutex::AutoLock lock(m_PendingMutex);
        for (GenerationRequest* r : m_Pending)
            if (ofLoad(r->material))
                return false;
    }
    {
        Mutex::AutoLock lock(m_RebuildMutex);
        for (GenerationRequest* r : m_Rebuild)
            if (ofLoad(r->material))
                return false;
    }
    {
        Mutex::AutoLock lock(m_InProgressMutex);
        if (m_InProgress != nullptr && ofLoad(m_InProgress->material))
            return false;
    }
    {
        Mutex::AutoLock lock(m_FinishedMutex);
        for (GenerationRequest* r : m_Finished)
            if (ofLoad(r->material))
                return false;
    }
    return true;
}

void ProceduralGenerationQueue::Update(bool flush)
{
    if (!IsIdle())
    {
        int expected = 0;
        if (m_Signalled.compare_exchange_strong(expected, 1, std::memory_order_seq_cst))
            m_Semaphore.Signal();
    }
    {
        Mutex::AutoLock lock(m_PendingMutex);
        while (!m_Pending.empty())
        {
            FreeGenerationRequest(m_Pending.back());
            m_Pending.pop_back();
            m_PendingCount.store(m_Pending.size());
        }
    }
    if (!m_WaitingForLoad.load() && !flush)
    {
        const float time = GetTimeManager() != nullptr ? (float)GetTimeManager()->GetCurTime() : 0.0f;
        // The inputs mutex first: animating queues input values.
        Mutex::AutoLock inputs(GetProceduralInputsMutex());
        Mutex::AutoLock lock(m_AnimatedMutex);
        const std::vector<ProceduralMaterial*> animated = m_Animated;
        for (ProceduralMaterial* material : animated)
            material->UpdateAnimation(time);
    }
    int budget = 40;
    for (;;)
    {
        GenerationRequest* request = nullptr;
        {
            Mutex::AutoLock lock(m_FinishedMutex);
            if (m_Finished.empty())
                break;
            request = m_Finished.front();
            m_Finished.erase(m_Finished.begin());
            m_FinishedCount.store(m_Finished.size());
        }
        for (auto& [texture, output] : request->outputs)
            texture->UploadGenerated(output);
        FreeGenerationRequest(request);
        if (budget == 0)
            break;
        budget--;
    }
    if (flush)
    {
        Mutex::AutoLock lock(m_RebuildMutex);
        for (GenerationRequest* r : m_Rebuild)
            FreeGenerationRequest(r);
        m_Rebuild.clear();
        m_RebuildCount.store(0);
    }
}

void ProceduralGenerationQueue::SetInputValue(ProceduralMaterial& material, const std::string& name,
                                              const SubstanceValue& value)
{
    if (material.IsBroken())
        return;
    // Applying a value takes the inputs mutex, which comes before every
    // queue mutex.
    Mutex::AutoLock inputs(GetProceduralInputsMutex());
    if (material.GetEngineHandle() == nullptr)
    {
        material.SetInputValue(name, value);
        return;
    }
    {
        Mutex::AutoLock lock(m_RebuildMutex);
        if (GenerationRequest* request = FindRequest(m_Rebuild, &material))
        {
            request->pendingValues[name] = value;
            return;
        }
    }
    {
        Mutex::AutoLock lock(m_PendingMutex);
        if (GenerationRequest* request = FindRequest(m_Pending, &material))
        {
            request->pendingValues[name] = value;
            return;
        }
    }
    bool waiting;
    {
        Mutex::AutoLock lock(m_WaitingMutex);
        waiting = Contains(m_Waiting, &material);
        if (waiting)
            material.SetInputValue(name, value);
    }
    if (!waiting)
    {
        GenerationRequest* request = new GenerationRequest;
        request->material = &material;
        request->pendingValues[name] = value;
        Mutex::AutoLock lock(m_PendingMutex);
        m_Pending.push_back(request);
        m_PendingCount.store(m_Pending.size());
    }
}

void ProceduralGenerationQueue::ApplyAndDropPendingChange(ProceduralMaterial& material)
{
    Mutex::AutoLock inputs(GetProceduralInputsMutex());
    Mutex::AutoLock lock(m_PendingMutex);
    for (size_t i = 0; i < m_Pending.size(); i++)
    {
        GenerationRequest* request = m_Pending[i];
        if (request->material != &material)
            continue;
        for (const auto& [name, value] : request->pendingValues)
            material.SetInputValue(name, value);
        FreeGenerationRequest(request);
        m_Pending.erase(m_Pending.begin() + (long)i);
        m_PendingCount.store(m_Pending.size());
        return;
    }
}

void ProceduralGenerationQueue::AppendWaiting(ProceduralMaterial& material)
{
    Mutex::AutoLock lock(m_WaitingMutex);
    if (!Contains(m_Waiting, &material))
    {
        m_Waiting.push_back(&material);
        m_WaitingCount.store(m_Waiting.size());
    }
}

void ProceduralGenerationQueue::RebuildTextures(ProceduralMaterial& material)
{
    // The worker links materials (their handle and flags) under the inputs
    // mutex; it comes before every queue mutex taken below.
    Mutex::AutoLock inputs(GetProceduralInputsMutex());
    if (material.IsBroken())
        return;
    if (material.GetEngineHandle() == nullptr)
    {
        if (material.GetLoadingBehavior() == 0 || material.GetLoadingBehavior() == 5)
            material.SetFlags(material.GetFlags() | kProceduralRebuiltWhilePlaying);
        ApplyAndDropPendingChange(material);
        AppendWaiting(material);
        return;
    }
    {
        Mutex::AutoLock lock(m_RebuildMutex);
        if (FindRequest(m_Rebuild, &material) != nullptr)
            return;
    }
    {
        Mutex::AutoLock lock(m_PendingMutex);
        for (size_t i = 0; i < m_Pending.size(); i++)
        {
            if (m_Pending[i]->material != &material)
                continue;
            GenerationRequest* request = m_Pending[i];
            m_Pending.erase(m_Pending.begin() + (long)i);
            m_PendingCount.store(m_Pending.size());
            Mutex::AutoLock rebuild(m_RebuildMutex);
            m_Rebuild.push_back(request);
            m_RebuildCount.store(m_Rebuild.size());
            return;
        }
    }
    GenerationRequest* request = new GenerationRequest;
    request->material = &material;
    Mutex::AutoLock lock(m_RebuildMutex);
    m_Rebuild.push_back(request);
    m_RebuildCount.store(m_Rebuild.size());
}

void ProceduralGenerationQueue::QueueLoad(ProceduralMaterial& material)
{
    Mutex::AutoLock inputs(GetProceduralInputsMutex());
    if (material.IsBroken() || material.GetEngineHandle() != nullptr)
        return;
    ApplyAndDropPendingChange(material);
    AppendWaiting(material);
}

void ProceduralGenerationQueue::RegisterAnimated(ProceduralMaterial& material)
{
    if ((material.GetFlags() & kProceduralAnimated) == 0)
        return;
    Mutex::AutoLock lock(m_AnimatedMutex);
    if (!Contains(m_Animated, &material))
        m_Animated.push_back(&material);
}

void ProceduralGenerationQueue::WaitForLoad(LoadProgressCounter* progress)
{
    m_WaitingForLoad.store(true);
    size_t previous = m_WaitingCount.load();
    if (progress != nullptr)
        progress->total += (float)previous;
    // Materials that left the waiting list since the last look count as done.
    auto report = [&]
    {
        const size_t now = m_WaitingCount.load();
        if (progress != nullptr)
        {
            progress->done = std::min(progress->total, progress->done + ((float)previous - (float)now));
            const float value =
                progress->total == 0.0f ? 1.0f : progress->done * progress->scale / progress->total;
            if (progress->output != nullptr)
                *progress->output = value;
            if (progress->sharedOutput != nullptr)
                progress->sharedOutput->store(value, std::memory_order_relaxed);
        }
        previous = now;
    };
    while (!IsIdleForCurrentLoad())
    {
        if (CurrentThreadIsMainThread())
            Update(false);
        else
            // The main thread may sleep until loading moves; it must come
            // round to wake the worker and upload the finished images.
            GetLoadingProgressSignal().Notify();
        report();
        Thread::Sleep(0.001);
    }
    // Those that left during the last sleep too, so a finished wait shows
    // all of them done.
    report();
    m_WaitingForLoad.store(false);
}

void ProceduralGenerationQueue::Unregister(ProceduralMaterial& material)
{
    // Flags are read and written under the inputs mutex (the worker marks
    // materials broken under it), never held while waiting below.
    uint32_t flags;
    {
        Mutex::AutoLock inputs(GetProceduralInputsMutex());
        flags = material.GetFlags();
    }
    if (flags & kProceduralUnregistered)
        return;
    if (flags & kProceduralAnimated)
    {
        Mutex::AutoLock lock(m_AnimatedMutex);
        m_Animated.erase(std::remove(m_Animated.begin(), m_Animated.end(), &material), m_Animated.end());
    }
    {
        Mutex::AutoLock animated(m_AnimatedMutex);
        Mutex::AutoLock worker(m_WorkerMutex);
        Mutex::AutoLock waiting(m_WaitingMutex);
        m_Waiting.erase(std::remove(m_Waiting.begin(), m_Waiting.end(), &material), m_Waiting.end());
        m_WaitingCount.store(m_Waiting.size());
    }
    {
        Mutex::AutoLock lock(m_RebuildMutex);
        for (size_t i = 0; i < m_Rebuild.size();)
        {
            if (m_Rebuild[i]->material == &material)
            {
                FreeGenerationRequest(m_Rebuild[i]);
                m_Rebuild.erase(m_Rebuild.begin() + (long)i);
            }
            else
                i++;
        }
        m_RebuildCount.store(m_Rebuild.size());
    }
    LinkedSubstance* linked;
    {
        Mutex::AutoLock inputs(GetProceduralInputsMutex());
        linked = material.GetLinkedSubstance();
    }
    // The worker noted the request's linked substance when it took it.
    m_InProgressMutex.Lock();
    while (m_InProgress != nullptr && (m_InProgressLinked == linked || m_InProgress->material == &material))
    {
        m_InProgressMutex.Unlock();
        Thread::Sleep(0.001);
        m_InProgressMutex.Lock();
    }
    m_InProgressMutex.Unlock();
    {
        Mutex::AutoLock lock(m_FinishedMutex);
        for (size_t i = 0; i < m_Finished.size(); i++)
        {
            if (m_Finished[i]->material == &material)
            {
                FreeGenerationRequest(m_Finished[i]);
                m_Finished.erase(m_Finished.begin() + (long)i);
                break;
            }
        }
        m_FinishedCount.store(m_Finished.size());
    }
    {
        Mutex::AutoLock lock(m_PreparationMutex);
        if (m_InPreparation == &material)
            m_InPreparation = nullptr;
    }
    Mutex::AutoLock inputs(GetProceduralInputsMutex());
    material.SetFlags(material.GetFlags() | kProceduralUnregistered);
}

void ProceduralGenerationQueue::UnregisterTextureOwner(ProceduralTexture& texture)
{
    if (ProceduralMaterial* owner = texture.GetOwner())
        Unregister(*owner);
}

GenerationRequest* ProceduralGenerationQueue::FindRebuildRequest(ProceduralMaterial& material)
{
    Mutex::AutoLock lock(m_RebuildMutex);
    return FindRequest(m_Rebuild, &material);
}

GenerationRequest* ProceduralGenerationQueue::FindPendingChange(ProceduralMaterial& material)
{
    Mutex::AutoLock lock(m_PendingMutex);
    return FindRequest(m_Pending, &material);
}

bool ProceduralGenerationQueue::IsWaiting(ProceduralMaterial& material)
{
    Mutex::AutoLock lock(m_WaitingMutex);
    return Contains(m_Waiting, &material);
}

bool ProceduralGenerationQueue::IsAnimated(ProceduralMaterial& material)
{
    Mutex::AutoLock lock(m_AnimatedMutex);
    return Contains(m_Animated, &material);
}

void ProceduralGenerationQueue::PostFinished(GenerationRequest* request)
{
    Mutex::AutoLock lock(m_FinishedMutex);
    m_Finished.push_back(request);
    m_FinishedCount.store(m_Finished.size());
}

// ---- the generation worker ----

bool ProceduralGenerationQueue::GenerateMaterial(ProceduralMaterial& material, GenerationRequest& request)
{
    SubstanceHandle* handle = material.GetEngineHandle();
    if (handle == nullptr)
        return false;
    material.SendImageInputs(handle);
    for (SubstanceInput& input : material.GetInputs())
    {
        if (input.internalIndex == 0xFFFFFFFFu)
            continue;
        if (input.internalType != 5)
            substanceHandleSetInputValues(handle, input.internalIndex, input.value.scalar);
        input.flags &= ~(uint32_t)(kSubstanceInputModified | kSubstanceInputResend);
    }
    for (ProceduralTexture* texture : material.GetResolvedTextures())
    {
        if (texture == nullptr)
            continue;
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        if (substanceHandleRenderOutput(handle, texture->GetLinkedUID(), material.GetWidthSetting(),
                                        material.GetHeightSetting(), &pixels, &width, &height) != 0)
            continue;
        // Generated images are RGBA32 (4 bytes a pixel), one level.
        GeneratedOutput output;
        output.byteCount = (size_t)width * height * 4;
        output.pixels = (uint8_t*)AllocateSubstanceBlock(output.byteCount, 16);
        if (output.pixels == nullptr)
        {
            substanceFreePixels(pixels);
            continue;
        }
        std::memcpy(output.pixels, pixels, output.byteCount);
        substanceFreePixels(pixels);
        output.width = (uint16_t)width;
        output.height = (uint16_t)height;
        output.mipCount = 1;
        GeneratedOutput& slot = request.outputs[texture];
        FreeSubstanceBlock(slot.pixels);
        slot = output;
    }
    return true;
}

bool ProceduralGenerationQueue::ServeOnce()
{
    bool worked = false;
    // Waiting materials: linked together, then generated one by one. They
    // stay in the waiting list until their finished request is posted, so a
    // load never sees them nowhere.
    {
        Mutex::AutoLock inputs(GetProceduralInputsMutex());
        Mutex::AutoLock worker(m_WorkerMutex);
        std::vector<ProceduralMaterial*> batch;
        {
            Mutex::AutoLock lock(m_WaitingMutex);
            batch = m_Waiting;
        }
        if (!batch.empty())
        {
            worked = true;
            std::vector<ProceduralMaterial*> unlinked;
            for (ProceduralMaterial* m : batch)
                if (!m->IsBroken() && m->GetEngineHandle() == nullptr)
                    unlinked.push_back(m);
            PackSubstances(unlinked);
            for (ProceduralMaterial* m : batch)
            {
                GenerationRequest* request = new GenerationRequest;
                request->material = m;
                if (!m->IsBroken() && GenerateMaterial(*m, *request))
                    PostFinished(request);
                else
                    FreeGenerationRequest(request);
                Mutex::AutoLock lock(m_WaitingMutex);
                m_Waiting.erase(std::remove(m_Waiting.begin(), m_Waiting.end(), m), m_Waiting.end());
                m_WaitingCount.store(m_Waiting.size());
            }
        }
    }
    // One rebuild request: its values applied, then regenerated.
    {
        Mutex::AutoLock inputs(GetProceduralInputsMutex());
        GenerationRequest* request = nullptr;
        {
            Mutex::AutoLock lock(m_RebuildMutex);
            if (!m_Rebuild.empty())
            {
                request = m_Rebuild.front();
                m_Rebuild.erase(m_Rebuild.begin());
                m_RebuildCount.store(m_Rebuild.size());
                Mutex::AutoLock progress(m_InProgressMutex);
                m_InProgress = request;
                m_InProgressLinked = request->material->GetLinkedSubstance();
                m_HasInProgress.store(true);
            }
        }
        if (request != nullptr)
        {
            worked = true;
            ProceduralMaterial& material = *request->material;
            for (const auto& [name, value] : request->pendingValues)
                material.SetInputValue(name, value);
            const bool generated = !material.IsBroken() && GenerateMaterial(material, *request);
            {
                Mutex::AutoLock progress(m_InProgressMutex);
                if (generated)
                    PostFinished(request);
                else
                    FreeGenerationRequest(request);
                m_InProgress = nullptr;
                m_InProgressLinked = nullptr;
                m_HasInProgress.store(false);
            }
        }
    }
    return worked;
}

void* ProceduralGenerationQueue::WorkerMain(void* self)
{
    ProceduralGenerationQueue& queue = *static_cast<ProceduralGenerationQueue*>(self);
    while (!queue.m_WorkerQuit.load())
    {
        while (queue.ServeOnce())
        {
        }
        queue.m_Signalled.store(0, std::memory_order_seq_cst);
        if (queue.m_WorkerQuit.load())
            break;
        queue.m_Semaphore.WaitForSignal();
    }
    return nullptr;
}

void ProceduralGenerationQueue::StartWorker()
{
    if (m_Worker.IsRunning())
        return;
    m_WorkerQuit.store(false);
    m_Worker.SetName("Procedural generation");
    m_Worker.Run(&ProceduralGenerationQueue::WorkerMain, this);
}

void ProceduralGenerationQueue::StopWorker()
{
    if (!m_Worker.IsRunning())
        return;
    m_WorkerQuit.store(true);
    m_Semaphore.Signal();
    m_Worker.WaitForExit(false);
}
