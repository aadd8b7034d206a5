#pragma once
// The reading side of the threaded device: owns the back end's device, reads
// the client's command stream and performs each command on the device, on
// its own thread ("VelmoGfxDeviceWorker") or, unthreaded, not at all (the
// client then calls the device itself).
#include "Runtime/Core/Mutex.h"
#include "Runtime/Core/Semaphore.h"
#include "Runtime/Core/Thread.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

class GfxCommandQueue;
class GfxDevice;
class ThreadedDisplayList;

class GfxDeviceWorker
{
public:
    GfxDeviceWorker(int maxDisplayListDepth, GfxCommandQueue* mainQueue);
    ~GfxDeviceWorker();
    GfxDeviceWorker(const GfxDeviceWorker&) = delete;
    GfxDeviceWorker& operator=(const GfxDeviceWorker&) = delete;

    // Makes the back end's device on the calling thread and, when threaded,
    // starts the worker thread, which takes the device over. Null when the
    // device cannot be made.
    GfxDevice* Startup(int renderer, bool threaded);

    // Performs exactly one command read from the queue.
    void RunCommand(GfxCommandQueue& queue);
    // Plays a display list on the calling thread (a client that calls the
    // device itself): returns once all of it was performed.
    void CallImmediate(ThreadedDisplayList* list);
    // Display lists being played from the stream (0: the queue read next
    // is the main one).
    int GetDisplayListDepth() const { return m_Stream.depth; }

    void SignalDone();
    void WaitForSignal();
    void SignalPresent();
    void WaitForPresent();
    // Returns once the fence-th fence command has been performed.
    void WaitOnCPUFence(uint32_t fence);
    void GetLastFrameStats(GfxDeviceStats& out);

    // Ends the thread's loop after the command it is in (for a worker out
    // of step, which performs no quit command).
    void RequestStop() { m_Quit.store(true, std::memory_order_release); }

    GfxDevice* GetRealDevice() const { return m_RealDevice; }
    bool IsThreaded() const { return m_Threaded; }
    // After a command without a reader the stream cannot be followed: the
    // worker performs nothing more and every wait returns at once.
    bool IsOutOfStep() const { return m_OutOfStep.load(std::memory_order_acquire); }
    uint32_t GetCompletedFences() const { return m_CompletedFences.load(std::memory_order_acquire); }

    // The process-wide last command performed, for the "not handled" message.
    static int GetLastCommand();

private:
    // What playing display lists needs: the queue read next, the lists being
    // played and their queues, and the buffer streamed payloads go to. The
    // worker's thread has one; a caller playing a list itself (while it owns
    // the device) another, so the two never share state.
    struct ReplayState
    {
        GfxCommandQueue* main = nullptr;
        GfxCommandQueue* current = nullptr;
        int depth = 0;
        std::vector<GfxCommandQueue*> queues;
        std::vector<ThreadedDisplayList*> slots;
        std::vector<uint8_t> scratch;
    };
    void RunCommand(GfxCommandQueue& queue, ReplayState& state);
    // The command families RunCommand hands a command to: each performs the
    // commands of its family and answers false for any other.
    bool RunRenderStateCommand(int id, GfxCommandQueue& queue);
    bool RunTransformAndLightingCommand(int id, GfxCommandQueue& queue);
    bool RunTextureAndShaderCommand(int id, GfxCommandQueue& queue);
    bool RunTargetCommand(int id, GfxCommandQueue& queue, ReplayState& state);
    bool RunFrameCommand(int id, GfxCommandQueue& queue);
    bool RunImmediateCommand(int id, GfxCommandQueue& queue);
    bool RunBufferCommand(int id, GfxCommandQueue& queue, ReplayState& state);
    static void* ThreadMain(void* self);
    void DrainOutOfStep(GfxCommandQueue& queue);
    void EnterOutOfStep(int id);
    static const uint8_t* ReadStreamed(GfxCommandQueue& queue, uint32_t length, ReplayState& state);
    static const uint8_t* ReadBulk(GfxCommandQueue& queue, uint32_t length, ReplayState& state);
    // The skinned meshes' per-frame commands (bone poses, source data,
    // skinning, deletion), streamed without a wait.
    static void RunSkinningCommand(int id, GfxCommandQueue& queue, ReplayState& state, GfxDevice& device);
    // Starts playing the list's bytes at the next level; the state holds
    // one reference to it until the list's end.
    static void PushDisplayList(ThreadedDisplayList* list, ReplayState& state);
    static void PopDisplayList(ReplayState& state);
    static void ReleaseReplays(ReplayState& state);

    GfxCommandQueue* m_MainQueue;
    int m_MaxDisplayListDepth;
    ReplayState m_Stream;
    ReplayState m_Immediate;
    Thread* m_Thread = nullptr;
    GfxDevice* m_RealDevice = nullptr;
    bool m_Threaded = false;
    std::atomic<bool> m_Quit{false};
    std::atomic<bool> m_OutOfStep{false};
    std::atomic<uint32_t> m_CompletedFences{0};
    Semaphore m_DoneSemaphore;
    Semaphore m_PresentSemaphore;
    std::mutex m_FenceMutex;
    std::condition_variable m_FenceChanged;
    Mutex m_StatsMutex;
    GfxDeviceStats m_StatsCopy;
};
