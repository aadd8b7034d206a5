#pragma once
// The procedural generation queue: materials waiting for their first
// generation, input changes of linked materials, rebuild requests, the
// request being generated, finished images and the animated materials,
// between the main thread, the loading thread and the generation worker.
// The player neither creates one nor registers the procedural classes: a
// program that wants procedural materials calls
// CreateProceduralGenerationQueue (and PreRegisterProceduralClasses before
// the engine starts). Lock order: docs/procedural-materials.md.
#include "Runtime/Core/Mutex.h"
#include "Runtime/Core/Semaphore.h"
#include "Runtime/Core/Thread.h"
#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"
#include "Runtime/Shaders/Procedural/ProceduralTexture.h"

#include <atomic>
#include <map>
#include <string>
#include <vector>

struct LoadProgressCounter;
struct SubstanceContext;

struct GenerationRequest
{
    ProceduralMaterial* material = nullptr;
    std::map<std::string, SubstanceValue> pendingValues;
    std::map<ProceduralTexture*, GeneratedOutput> outputs;
};
// Frees the request, its maps and its output pixels.
void FreeGenerationRequest(GenerationRequest* request);

class ProceduralGenerationQueue
{
public:
    ProceduralGenerationQueue();
    ~ProceduralGenerationQueue();

    SubstanceContext* GetEngineContext() const { return m_Context; }
    int GetLoadCounter() const { return m_LoadCounter.load(); }
    void IncrementLoadCounter() { m_LoadCounter.fetch_add(1); }

    void Update(bool flush);
    bool IsIdle() const;
    bool IsIdleForCurrentLoad();
    void WaitForLoad(LoadProgressCounter* progress);
    void SetInputValue(ProceduralMaterial& material, const std::string& name, const SubstanceValue& value);
    void RebuildTextures(ProceduralMaterial& material);
    void QueueLoad(ProceduralMaterial& material);
    void RegisterAnimated(ProceduralMaterial& material);
    void Unregister(ProceduralMaterial& material);
    void UnregisterTextureOwner(ProceduralTexture& texture);

    // The generation worker: started by CreateProceduralGenerationQueue
    // unless told otherwise; tests may serve the lists step by step instead.
    void StartWorker();
    void StopWorker();
    // One round of the worker's work (waiting materials, then one rebuild
    // request); true when something was done.
    bool ServeOnce();

    // For tests: the lists' sizes.
    size_t GetWaitingCount() const { return m_WaitingCount.load(); }
    size_t GetPendingCount() const { return m_PendingCount.load(); }
    size_t GetRebuildCount() const { return m_RebuildCount.load(); }
    size_t GetFinishedCount() const { return m_FinishedCount.load(); }
    bool IsWaitingForLoad() const { return m_WaitingForLoad.load(); }
    GenerationRequest* FindRebuildRequest(ProceduralMaterial& material);
    GenerationRequest* FindPendingChange(ProceduralMaterial& material);
    bool IsWaiting(ProceduralMaterial& material);
    bool IsAnimated(ProceduralMaterial& material);
    // Appends a finished request (the worker's last step; tests use it too).
    void PostFinished(GenerationRequest* request);
    // Whether the worker was woken since its last sleep.
    int GetSignalledFlag() const { return m_Signalled.load(); }

private:
    void ApplyAndDropPendingChange(ProceduralMaterial& material);
    void AppendWaiting(ProceduralMaterial& material);
    bool GenerateMaterial(ProceduralMaterial& material, GenerationRequest& request);
    static void* WorkerMain(void* self);

    SubstanceContext* m_Context = nullptr;
    std::atomic<int> m_LoadCounter{0};

    Mutex m_WaitingMutex;
    std::vector<ProceduralMaterial*> m_Waiting;
    Mutex m_PendingMutex;
    std::vector<GenerationRequest*> m_Pending;
    Mutex m_RebuildMutex;
    std::vector<GenerationRequest*> m_Rebuild;
    Mutex m_InProgressMutex;
    GenerationRequest* m_InProgress = nullptr;
    LinkedSubstance* m_InProgressLinked = nullptr;
    Mutex m_PreparationMutex;
    ProceduralMaterial* m_InPreparation = nullptr;
    Mutex m_FinishedMutex;
    std::vector<GenerationRequest*> m_Finished;
    Mutex m_AnimatedMutex;
    std::vector<ProceduralMaterial*> m_Animated;
    Mutex m_WorkerMutex;

    // List sizes kept beside the lists, so IsIdle reads them without locks.
    std::atomic<size_t> m_WaitingCount{0}, m_PendingCount{0}, m_RebuildCount{0}, m_FinishedCount{0};
    std::atomic<bool> m_HasInProgress{false};
    std::atomic<bool> m_WaitingForLoad{false};

    Semaphore m_Semaphore;
    std::atomic<int> m_Signalled{0};
    Thread m_Worker;
    std::atomic<bool> m_WorkerQuit{false};
};

// The queue, or null when none was created.
ProceduralGenerationQueue* GetProceduralGenerationQueue();
// Creates the queue (with its kit engine context) and, when startWorker,
// its generation worker; installs the level-loading hooks.
ProceduralGenerationQueue* CreateProceduralGenerationQueue(bool startWorker = true);
void DestroyProceduralGenerationQueue();
// The player loop's step: Update(false) when a queue exists.
void UpdateProceduralGenerationQueueForFrame();
// Pre-registers classes 184, 185 and 186 (before Object::RegisterAllClasses).
void PreRegisterProceduralClasses();

// Links the materials of the list (docs/procedural-materials.md).
void PackSubstances(const std::vector<ProceduralMaterial*>& materials);
struct SubstanceLinkerHandle;
// Re-creates each texture's output in the linker with its channel mapping
// and format; 0 or the kit's error code of the first failure.
int ShuffleOutputs(SubstanceLinkerHandle* handle, const std::vector<ProceduralTexture*>& textures,
                   std::vector<SubstanceInput>& inputs);
