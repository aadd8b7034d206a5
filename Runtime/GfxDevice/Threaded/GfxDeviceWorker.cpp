/*
 * Replays a stream of graphics commands, read from a ring buffer, on the real device. RunCommand
 * reads an id and offers it to the command families in turn; the one that knows it reads the
 * arguments in the writer's order, since nothing but the read position tells where the next
 * command starts. A display list is played by making a read-only queue over its bytes the current
 * one, nested up to a fixed depth. Clients that need a result wait on semaphores or a fence
 * counter. An unknown id in the live stream sets a flag that ends the waits and has later bytes
 * dropped.
 */
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"

#include "Runtime/Core/CommandRingBuffer.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GPUSkinningInfo.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TexEnv.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceCommands.h"
#include "Runtime/GfxDevice/Threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/Threaded/ThreadedVBO.h"
#include "Runtime/Math/Matrix4x4.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// Id of the command completed last, by whichever replay state ran it. It is atomic because it is
// written where commands run and may be read from another thread through GetLastCommand.
std::atomic<int> gLastCommand{0};

template <class T> T Read(GfxCommandQueue& queue)
{
    return queue.ReadValue<T>();
}

// Pointers travel as 64-bit values whatever the pointer size of the build, so they take the same
// eight bytes in the stream everywhere.
template <class T> T* ReadPointer(GfxCommandQueue& queue)
{
    return reinterpret_cast<T*>(uintptr_t(queue.ReadValue<uint64_t>()));
}

// A block copied out of the queue, so the bytes may be released at once.
template <class T> T ReadBlock(GfxCommandQueue& queue, uint32_t alignment = 4)
{
    T value;
    // The copy is bytewise, so T has to be trivially copyable and laid out exactly as the writer
    // laid it out; a field added on one side alone shifts every argument read after it.
    std::memcpy(&value, queue.GetReadDataPointer(sizeof(T), alignment), sizeof(T));
    return value;
}

// Wraps the array so that ReadBlock can return it by value, which C++ does not allow for a bare
// array.
struct Matrix16
{
    float m[16];
};
struct Vector4
{
    float v[4];
};

// A null colour surface in a command stands for the back buffer. It is looked up when the command
// is performed, on the device that performs it.
RenderSurfaceBase* OrBackBufferColor(GfxDevice& device, RenderSurfaceBase* surface)
{
    return surface ? surface : device.GetBackBufferColorSurface();
}
} // namespace

// A negative depth counts as zero, which leaves no replay level, so RunCommand refuses each
// non-null display list it is asked to play. The stream and the immediate state get separate
// queues and slots, because lists may be played through both at the same time.
GfxDeviceWorker::GfxDeviceWorker(int maxDisplayListDepth, GfxCommandQueue* mainQueue)
    : m_MainQueue(mainQueue), m_MaxDisplayListDepth(std::max(maxDisplayListDepth, 0))
{
    for (ReplayState* state : {&m_Stream, &m_Immediate})
    {
        state->main = state->current = mainQueue;
        // Queue i and slot i serve nesting level i. They are made once here, so starting a list
        // only points an existing queue at its bytes.
        for (int i = 0; i < m_MaxDisplayListDepth; ++i)
            state->queues.push_back(new GfxCommandQueue());
        state->slots.assign(size_t(m_MaxDisplayListDepth), nullptr);
    }
    m_DoneSemaphore.Create();
    m_PresentSemaphore.Create();
    m_StatsCopy.ResetCounters();
}

GfxDeviceWorker::~GfxDeviceWorker()
{
    if (m_Thread != nullptr)
    {
        // ThreadMain leaves its loop once m_Quit is set, which kGfxCmd_Quit does, and this waits
        // for that. The thread has to be gone before the device, the replay queues and the
        // semaphores it uses are destroyed.
        m_Thread->WaitForExit(false);
        delete m_Thread;
        m_Thread = nullptr;
        // The device is destroyed where its context can be current.
        if (m_RealDevice != nullptr)
            m_RealDevice->AcquireThreadOwnership();
    }
    if (m_RealDevice != nullptr)
    {
        // The global pointer is cleared before the delete so that it does not refer to a destroyed
        // device.
        SetRealGfxDevice(nullptr);
        delete m_RealDevice;
        m_RealDevice = nullptr;
    }
    // A list may still sit in a slot if the stream ended in the middle of it; its reference is
    // given back here.
    ReleaseReplays(m_Stream);
    ReleaseReplays(m_Immediate);
    m_DoneSemaphore.Destroy();
    m_PresentSemaphore.Destroy();
}

// Creates the device and, if threaded, the thread that feeds it. Returns null when no device could
// be made, in which case no thread is started. The returned device stays owned by the worker,
// whose destructor deletes it.
GfxDevice* GfxDeviceWorker::Startup(int renderer, bool threaded)
{
    m_RealDevice = CreateRenderDevice(renderer);
    if (m_RealDevice == nullptr)
        return nullptr;
    SetRealGfxDevice(m_RealDevice);
    m_Threaded = threaded;
    if (threaded)
    {
        m_Thread = new Thread();
        m_Thread->SetName("VelmoGfxDeviceWorker");
        // Given up before the thread runs, because ThreadMain takes the ownership as one of its
        // first steps.
        m_RealDevice->ReleaseThreadOwnership();
        m_Thread->Run(&GfxDeviceWorker::ThreadMain, this);
        m_Thread->SetPriority(kNormalPriority);
    }
    return m_RealDevice;
}

// Body of the worker thread. It owns the device from here until the loop ends, except between
// kGfxCmd_AcquireThreadOwnership and kGfxCmd_ReleaseThreadOwnership, when the client has it.
void* GfxDeviceWorker::ThreadMain(void* self)
{
    GfxDeviceWorker& worker = *static_cast<GfxDeviceWorker*>(self);
    GfxDevice& device = *worker.m_RealDevice;
    // Whatever the device's own code asks of "the device" on this thread is
    // the device itself, never the client that feeds it.
    SetGfxDeviceForCurrentThread(&device);
    device.AcquireThreadOwnership();
    SetRealGfxDeviceThreadOwnership();
    // The test guards the cast: a device that does not report itself as threadable need not be a
    // GfxThreadableDevice.
    if (device.IsThreadable())
        static_cast<GfxThreadableDevice&>(device).OnDeviceCreated(true);
    // The acquire load pairs with the release store in kGfxCmd_Quit. The flag is looked at between
    // commands, so a command that has started runs to its end.
    while (!worker.m_Quit.load(std::memory_order_acquire))
    {
        // Once out of step, it is the main queue that gets drained, even if a display list was
        // current, because the main queue is the one the client fills.
        if (worker.IsOutOfStep())
            worker.DrainOutOfStep(*worker.m_MainQueue);
        else
            worker.RunCommand(*worker.m_Stream.current, worker.m_Stream);
    }
    // Handed back so that the destructor can take ownership on its own thread before it deletes
    // the device.
    device.ReleaseThreadOwnership();
    SetGfxDeviceForCurrentThread(nullptr);
    return nullptr;
}

int GfxDeviceWorker::GetLastCommand()
{
    return gLastCommand.load();
}

void GfxDeviceWorker::SignalDone()
{
    m_DoneSemaphore.Signal();
}

void GfxDeviceWorker::WaitForSignal()
{
    // Once out of step no further command is performed, so the signal this caller expects would
    // not come; returning at once keeps it from blocking forever.
    if (IsOutOfStep())
        return;
    m_DoneSemaphore.WaitForSignal();
}

void GfxDeviceWorker::SignalPresent()
{
    m_PresentSemaphore.Signal();
}

// Takes one signal per presented frame, given by kGfxCmd_PresentFrame. It uses a semaphore of its
// own so that a present cannot wake a client waiting for the result of another command.
void GfxDeviceWorker::WaitForPresent()
{
    if (IsOutOfStep())
        return;
    m_PresentSemaphore.WaitForSignal();
}

// Blocks until the given fence has been passed. The signed difference keeps the comparison right
// when the counter wraps: with fence 5, a count of 4 gives -1 and waits, 5 gives 0 and returns;
// with fence 0xFFFFFFFE, a count of 2 gives 4 and returns. This holds while the two are less than
// 2^31 apart.
void GfxDeviceWorker::WaitOnCPUFence(uint32_t fence)
{
    std::unique_lock<std::mutex> lock(m_FenceMutex);
    // The predicate is tested again after each wake-up, so spurious ones do no harm, and being out
    // of step ends the wait whatever the count.
    m_FenceChanged.wait(lock,
                        [&] { return IsOutOfStep() || int32_t(m_CompletedFences.load() - fence) >= 0; });
}

// Reads the copy taken at the last present, not the device's own counters, which the worker may be
// changing at that moment.
void GfxDeviceWorker::GetLastFrameStats(GfxDeviceStats& out)
{
    Mutex::AutoLock lock(m_StatsMutex);
    GfxDeviceStats::CopyDrawCounters(out, m_StatsCopy);
}

// Called for an unknown id in the live stream. The size of its arguments is unknown too, so the
// start of the next command cannot be found and the stream cannot be picked up again.
void GfxDeviceWorker::EnterOutOfStep(int id)
{
    char message[128];
    std::snprintf(message, sizeof(message), "Gfx command not handled: %d (Last command: %d)", id,
                  gLastCommand.load());
    ErrorString(message);
    {
        // The flag is set under the mutex that WaitOnCPUFence holds while it tests its predicate.
        // Otherwise the store and the notify could both fall between a waiter's test and its
        // sleep, and the waiter would miss them.
        std::lock_guard<std::mutex> lock(m_FenceMutex);
        m_OutOfStep.store(true, std::memory_order_release);
    }
    m_FenceChanged.notify_all();
    // Wakes a client that is already waiting; later waits see the flag.
    m_DoneSemaphore.Signal();
    m_PresentSemaphore.Signal();
}

// Takes four bytes per call; ThreadMain calls it on each turn of its loop while the flag is set.
void GfxDeviceWorker::DrainOutOfStep(GfxCommandQueue& queue)
{
    // Nothing can be read in step any more: the bytes are taken and dropped
    // so the client never blocks on a full ring, and nothing is performed.
    queue.GetReadDataPointer(4, 4);
    // Gives the bytes back to the writer; without this they would still count as occupied and the
    // ring would fill up.
    queue.CommitRead();
}

// Gathers a block that was written in chunks into one contiguous piece. The scratch buffer belongs
// to the replay state and only grows, so the returned pointer is good until the next ReadStreamed
// on the same state.
const uint8_t* GfxDeviceWorker::ReadStreamed(GfxCommandQueue& queue, uint32_t length, ReplayState& state)
{
    if (state.scratch.size() < length)
        state.scratch.resize(length);
    // The alignment and chunk size have to be those the data was written with, since the chunk
    // boundaries follow from them.
    queue.ReadLargeData(state.scratch.data(), length, 4, kGfxLargeDataChunkSize);
    return state.scratch.data();
}

// Returns the payload of a command. With a ring of 65536 bytes, 32768 bytes are read in place and
// 32769 are streamed. In-place lengths are rounded up to four, so 10 bytes take 12. A length of
// zero reads nothing and gives null. An in-place pointer holds until the queue is committed, a
// streamed one until the scratch buffer is used again.
const uint8_t* GfxDeviceWorker::ReadBulk(GfxCommandQueue& queue, uint32_t length, ReplayState& state)
{
    // The writer's rule: inline up to half the ring (used in place until
    // the command is done), streamed beyond; recorded lists hold it inline.
    if (length <= queue.GetBufferSize() / 2 || state.depth > 0)
        return length > 0 ? static_cast<const uint8_t*>(
                                queue.GetReadDataPointer(GfxCommandQueue::Align(length, 4), 4))
                          : nullptr;
    // Reached for the live ring only, since any depth above zero has taken the inline path.
    return ReadStreamed(queue, length, state);
}

// All four skinning commands begin with the info pointer, so it is read once ahead of the switch.
void GfxDeviceWorker::RunSkinningCommand(int id, GfxCommandQueue& queue, ReplayState& state,
                                         GfxDevice& device)
{
    GPUSkinningInfo* info = ReadPointer<GPUSkinningInfo>(queue);
    // The settings travel by value and are stored into info here, so info changes at this
    // command's place in the stream and not while earlier commands that use it are still queued.
    const auto apply = [info](const GfxSkinSettings& settings)
    {
        info->SetVertexCount(settings.vertexCount);
        info->SetStride(settings.stride);
        info->SetBonesPerVertex(settings.bonesPerVertex);
        info->SetChannelMap(settings.channelMap);
    };
    switch (id)
    {
    case kGfxCmd_DeleteGPUSkinningInfo:
        device.DeleteGPUSkinningInfo(info);
        break;
    case kGfxCmd_UpdateSkinSourceData:
    {
        const GfxSkinSettings settings = ReadBlock<GfxSkinSettings>(queue);
        const bool dirty = Read<int32_t>(queue) != 0;
        const uint32_t vertexBytes = Read<uint32_t>(queue);
        const uint32_t skinBytes = Read<uint32_t>(queue);
        // Vertex and skin bytes come as one run. With 100 vertex bytes and 40 skin bytes, 140 are
        // read and the skin data starts at data + 100. A part of size zero is passed on as null.
        const uint8_t* data = ReadBulk(queue, vertexBytes + skinBytes, state);
        apply(settings);
        device.UpdateSkinSourceData(info, vertexBytes > 0 ? data : nullptr,
                                    skinBytes > 0 ? data + vertexBytes : nullptr, dirty);
        break;
    }
    case kGfxCmd_UpdateSkinBonePoses:
    {
        const int32_t boneCount = Read<int32_t>(queue);
        // A bone count of zero or less reads no bytes and leaves poses null; the count itself goes
        // to the device as it was sent.
        const uint8_t* poses = ReadBulk(queue, uint32_t(std::max(boneCount, 0)) * sizeof(Matrix4x4f), state);
        device.UpdateSkinBonePoses(info, boneCount, reinterpret_cast<const Matrix4x4f*>(poses));
        break;
    }
    case kGfxCmd_SkinOnGPU:
    {
        VBOHandleCell* cell = ReadPointer<VBOHandleCell>(queue);
        const GfxSkinSettings settings = ReadBlock<GfxSkinSettings>(queue);
        const bool last = Read<int32_t>(queue) != 0;
        apply(settings);
        // The real buffer is looked up now and not when the command was written, because the cell
        // is filled by kGfxCmd_VBO_Create further up the same stream.
        device.SkinOnGPU(info, cell != nullptr ? cell->realVBO : nullptr, last);
        break;
    }
    default:
        break;
    }
}

// Opens one replay level. The caller must have checked that a level is free and must hold a
// reference to the list, which the slot takes over; it keeps the list's bytes alive until
// PopDisplayList releases it.
void GfxDeviceWorker::PushDisplayList(ThreadedDisplayList* list, ReplayState& state)
{
    state.slots[size_t(state.depth)] = list;
    GfxCommandQueue& replay = *state.queues[size_t(state.depth)];
    replay.CreateReadOnly(list->GetBytes(), list->GetSize());
    state.current = &replay;
    ++state.depth;
}

void GfxDeviceWorker::PopDisplayList(ReplayState& state)
{
    // An end marker with no list open has no slot to look at: going on would lower the depth to -1
    // and index the slots with it.
    if (state.depth <= 0)
    {
        ErrorString("Display list end outside a display list");
        return;
    }
    --state.depth;
    ThreadedDisplayList* list = state.slots[size_t(state.depth)];
    // Cleared so that ReleaseReplays does not release the same reference a second time.
    state.slots[size_t(state.depth)] = nullptr;
    // Going from depth 2 to 1 resumes queue 0, the list that made the call; going from 1 to 0
    // resumes the main queue. The resumed queue stands just behind the call, which was committed
    // before the list was opened.
    state.current = state.depth > 0 ? state.queues[size_t(state.depth - 1)] : state.main;
    if (list != nullptr)
        list->Release();
}

void GfxDeviceWorker::ReleaseReplays(ReplayState& state)
{
    // Lists a stopped stream never finished playing.
    for (ThreadedDisplayList*& list : state.slots)
        if (list != nullptr)
        {
            // Each slot still filled holds exactly one reference, the one PushDisplayList took
            // over.
            list->Release();
            list = nullptr;
        }
    for (auto it = state.queues.rbegin(); it != state.queues.rend(); ++it)
        delete *it;
    state.queues.clear();
}

// Plays a whole list on the calling thread and returns when it has ended. It goes through
// RunCommand like the stream does, but with m_Immediate, so nesting works the same way.
void GfxDeviceWorker::CallImmediate(ThreadedDisplayList* list)
{
    if (list == nullptr)
        return;
    // The caller's own replay state: the worker's thread, waiting for the
    // stream meanwhile, keeps its own untouched.
    ReplayState& state = m_Immediate;
    // A depth other than zero means that a list being played here has led to another call of this
    // method. With a maximum depth of zero there is no slot 0 for PushDisplayList to write to.
    if (state.depth != 0 || m_MaxDisplayListDepth == 0)
    {
        ErrorString("A display list cannot be played while another is playing here");
        return;
    }
    // The caller keeps its own reference; this one goes to the slot and is released by
    // PopDisplayList.
    list->AddRef();
    PushDisplayList(list, state);
    // A nested call raises the depth and its end marker lowers it again, so state.current is
    // fetched anew for each command and the loop ends with the outermost list.
    while (state.depth > 0 && !IsOutOfStep())
        RunCommand(*state.current, state);
    // A list whose bytes were out of step ends here anyway.
    while (state.depth > 0)
        PopDisplayList(state);
}

// Uses the same state as ThreadMain's loop, so a display list level opened by one call is still
// open at the next.
void GfxDeviceWorker::RunCommand(GfxCommandQueue& queue)
{
    RunCommand(queue, m_Stream);
}

// Performs one command. A display list call only opens the list; its commands run in later calls,
// through state.current. Cases that must free their bytes early commit on their own, and the
// commit at the end then has nothing more to give back.
void GfxDeviceWorker::RunCommand(GfxCommandQueue& queue, ReplayState& state)
{
    const int id = Read<int32_t>(queue);
    bool performed = true;
    switch (id)
    {
    case kGfxCmd_CallDisplayList:
    {
        ThreadedDisplayList* list = ReadPointer<ThreadedDisplayList>(queue);
        // From the live stream the call brings the client's reference; a
        // call recorded in a list is played as often as that list, and
        // takes its own.
        const bool fromRecording = state.depth > 0;
        // A null list carries no patch values to read, so the call is passed over and committed
        // like any other command.
        if (list == nullptr)
            break;
        // With a maximum of 2, calls made at depth 0 and 1 are played and one made at depth 2 is
        // refused.
        if (state.depth >= m_MaxDisplayListDepth)
        {
            // No replay level left: the call is refused, its values taken
            // so the stream stays in step.
            ErrorString("Display lists nested too deeply: the call is skipped");
            list->SkipPatchValues(queue);
            if (!fromRecording)
                list->Release();
            break;
        }
        // The patch values follow the call in the calling queue, so they are taken before the
        // current queue changes.
        list->ReadPatchValues(queue);
        if (fromRecording)
            list->AddRef();
        // This path returns early and misses the commit at the bottom. Without one here, the bytes
        // of the call would stay occupied in the ring while the list plays.
        queue.CommitRead();
        PushDisplayList(list, state);
        gLastCommand.store(id);
        return;
    }
    case kGfxCmd_EndOfDisplayList:
        // The finished replay queue needs no commit: the next list opened at that level sets it up
        // afresh. Popping may also have dropped the last reference to the bytes it was reading.
        PopDisplayList(state);
        gLastCommand.store(id);
        return;
    // The chain stops at the first family that returns true. A family that does not know the id
    // returns false before reading anything, which is what lets the next one try from the same
    // position; a new family has to keep to this.
    default:
        // Every other command goes to the family that performs it.
        performed = RunRenderStateCommand(id, queue) || RunTransformAndLightingCommand(id, queue) ||
                    RunTextureAndShaderCommand(id, queue) || RunTargetCommand(id, queue, state) ||
                    RunFrameCommand(id, queue) || RunImmediateCommand(id, queue) ||
                    RunBufferCommand(id, queue, state);
        break;
    }
    if (!performed)
    {
        if (state.depth > 0)
        {
            // A recorded list the worker cannot follow: its remaining
            // bytes are dropped, the live stream is untouched.
            char message[128];
            std::snprintf(message, sizeof(message), "Gfx command not handled: %d (Last command: %d)", id,
                          gLastCommand.load());
            ErrorString(message);
            // All levels are closed, not just the innermost. The outermost call was committed when
            // its list was opened, so the live stream goes on with the command after it.
            while (state.depth > 0)
                PopDisplayList(state);
            return;
        }
        EnterOutOfStep(id);
        return;
    }
    // From here on the writer may reuse the bytes, so pointers into the queue are dead. Device
    // calls that use data in place have to come before this.
    queue.CommitRead();
    gLastCommand.store(id);
}

// Clearing, the state objects and the switches a pass sets once.
bool GfxDeviceWorker::RunRenderStateCommand(int id, GfxCommandQueue& queue)
{
    GfxDevice& device = *m_RealDevice;
    switch (id)
    {
    case kGfxCmd_InvalidateState:
        device.InvalidateState();
        break;
    case kGfxCmd_Clear:
    {
        const GfxClearArgs a = ReadBlock<GfxClearArgs>(queue);
        device.Clear(a.flags, a.color, a.depth, a.stencil);
        break;
    }
    case kGfxCmd_SetInvertFrontFace:
        device.SetInvertFrontFace(Read<int32_t>(queue) != 0);
        break;
    case kGfxCmd_SetInvertProjectionMatrix:
        device.SetInvertProjectionMatrix(Read<int32_t>(queue) != 0);
        break;
    case kGfxCmd_CreateBlendState:
    {
        ClientBlendState* record = ReadPointer<ClientBlendState>(queue);
        // The record is shared with the client: the device's object is stored in it here, and set
        // commands later in the stream carry the record and find the object through DeviceStateOf.
        record->device = device.CreateBlendState(record->sourceState);
        break;
    }
    case kGfxCmd_CreateDepthState:
    {
        ClientDepthState* record = ReadPointer<ClientDepthState>(queue);
        record->device = device.CreateDepthState(record->sourceState);
        break;
    }
    case kGfxCmd_CreateStencilState:
    {
        ClientStencilState* record = ReadPointer<ClientStencilState>(queue);
        record->device = device.CreateStencilState(record->sourceState);
        break;
    }
    case kGfxCmd_CreateRasterState:
    {
        ClientRasterState* record = ReadPointer<ClientRasterState>(queue);
        record->device = device.CreateRasterState(record->sourceState);
        break;
    }
    // The set commands carry the client's records.
    case kGfxCmd_SetBlendState:
    {
        // The pointer is read in a statement of its own because C++ leaves the evaluation order of
        // function arguments open. With both reads inside the call, the float could be taken first
        // and the two values would be mixed up.
        const BlendStateObject* state = DeviceStateOf(ReadPointer<const BlendStateObject>(queue));
        device.SetBlendState(state, Read<float>(queue));
        break;
    }
    case kGfxCmd_SetDepthState:
        device.SetDepthState(DeviceStateOf(ReadPointer<const DepthStateObject>(queue)));
        break;
    case kGfxCmd_SetStencilState:
    {
        const StencilStateObject* state = DeviceStateOf(ReadPointer<const StencilStateObject>(queue));
        device.SetStencilState(state, Read<int32_t>(queue));
        break;
    }
    case kGfxCmd_SetRasterState:
        device.SetRasterState(DeviceStateOf(ReadPointer<const RasterStateObject>(queue)));
        break;
    case kGfxCmd_SetSRGBWrite:
        device.SetSRGBWrite(Read<int32_t>(queue) != 0);
        break;
    default:
        return false;
    }
    return true;
}

// The matrices, the viewport and scissor, the fixed-function lighting,
// material, colour and fog.
bool GfxDeviceWorker::RunTransformAndLightingCommand(int id, GfxCommandQueue& queue)
{
    GfxDevice& device = *m_RealDevice;
    switch (id)
    {
    case kGfxCmd_SetWorldMatrix:
        // The temporary lives until the end of the full expression, so the pointer is good during
        // the call and no longer.
        device.SetWorldMatrix(ReadBlock<Matrix16>(queue).m);
        break;
    case kGfxCmd_SetViewMatrix:
        device.SetViewMatrix(ReadBlock<Matrix16>(queue).m);
        break;
    case kGfxCmd_SetProjectionMatrix:
        device.SetProjectionMatrix(ReadBlock<Matrix16>(queue).m);
        break;
    case kGfxCmd_SetLODFadeW:
        device.SetLODFadeW(Read<float>(queue));
        break;
    case kGfxCmd_SetNormalizationAndWinding:
    {
        // The unnamed struct mirrors the block in the stream. The variable's name is already in
        // scope in its own initialiser, so decltype(a) can name the type there.
        struct
        {
            int32_t normalization;
            int32_t mirrored;
        } a = ReadBlock<decltype(a)>(queue);
        device.SetNormalizationAndWinding(a.normalization, a.mirrored != 0);
        break;
    }
    case kGfxCmd_SetFixedFunctionLighting:
    {
        // Two flag bytes and two bytes of padding put colorMaterial at offset 4, eight bytes in
        // all. The padding is spelled out so that the layout shared with the writer is visible.
        struct
        {
            uint8_t lighting, separateSpecular, pad[2];
            int32_t colorMaterial;
        } a = ReadBlock<decltype(a)>(queue);
        device.SetFixedFunctionLighting(a.lighting != 0, a.separateSpecular != 0, a.colorMaterial);
        break;
    }
    case kGfxCmd_SetMaterial:
    {
        struct
        {
            float ambient[4], diffuse[4], specular[4], emissive[4], shininess;
        } a = ReadBlock<decltype(a)>(queue);
        device.SetMaterial(a.ambient, a.diffuse, a.specular, a.emissive, a.shininess);
        break;
    }
    case kGfxCmd_SetColor:
        device.SetColor(ReadBlock<Vector4>(queue).v);
        break;
    case kGfxCmd_SetViewport:
    case kGfxCmd_SetScissorRect:
    {
        // Viewport and scissor commands send the same four integers, so one read serves both and
        // the id picks the call.
        struct
        {
            int32_t r[4];
        } a = ReadBlock<decltype(a)>(queue);
        if (id == kGfxCmd_SetViewport)
            device.SetViewport(a.r[0], a.r[1], a.r[2], a.r[3]);
        else
            device.SetScissorRect(a.r[0], a.r[1], a.r[2], a.r[3]);
        break;
    }
    case kGfxCmd_DisableScissor:
        device.DisableScissor();
        break;
    case kGfxCmd_DisableLights:
        device.DisableLights(Read<int32_t>(queue));
        break;
    case kGfxCmd_SetLight:
    {
        // Read on its own first, so that the index is sure to be taken before the light behind it.
        const int32_t index = Read<int32_t>(queue);
        device.SetLight(index, ReadBlock<GfxVertexLight>(queue));
        break;
    }
    case kGfxCmd_SetAmbient:
        device.SetAmbient(ReadBlock<Vector4>(queue).v);
        break;
    case kGfxCmd_EnableFog:
    {
        struct
        {
            int32_t mode;
            float color[4];
            float start, end, density;
        } a = ReadBlock<decltype(a)>(queue);
        // Copied field by field, so GfxFogParams may order its members as it likes; the stream's
        // layout is fixed by the local struct alone.
        GfxFogParams fog;
        fog.mode = a.mode;
        std::memcpy(fog.color, a.color, sizeof(fog.color));
        fog.start = a.start;
        fog.end = a.end;
        fog.density = a.density;
        device.EnableFog(fog);
        break;
    }
    case kGfxCmd_DisableFog:
        device.DisableFog();
        break;
    default:
        return false;
    }
    return true;
}

// Texture units, combiners and transforms, material properties, the
// shaders and the built-in values they read.
bool GfxDeviceWorker::RunTextureAndShaderCommand(int id, GfxCommandQueue& queue)
{
    GfxDevice& device = *m_RealDevice;
    switch (id)
    {
    case kGfxCmd_SetTextureCombiners:
    {
        TextureCombiners* combiners = ReadPointer<TextureCombiners>(queue);
        const int32_t count = Read<int32_t>(queue);
        // A negative count is taken as zero, which gives empty arrays and reads nothing from the
        // queue.
        std::vector<TexEnvStageSetup> setups(size_t(std::max(count, 0)));
        std::vector<Vector4> colors(setups.size());
        if (count > 0)
        {
            // The setups come first, aligned to eight, then one 16-byte colour per stage: a count
            // of 3 is followed by three setups and 48 bytes of colours.
            std::memcpy(setups.data(), queue.GetReadDataPointer(sizeof(TexEnvStageSetup) * count, 8),
                        sizeof(TexEnvStageSetup) * count);
            std::memcpy(colors.data(), queue.GetReadDataPointer(16 * count, 4), 16 * size_t(count));
        }
        // Tested after the arrays have been read. Skipping the reads for a null pointer would
        // leave their bytes to be taken for the next command.
        if (combiners != nullptr)
            device.SetTextureCombinersThreadable(combiners, setups.data(),
                                                 reinterpret_cast<const float(*)[4]>(colors.data()));
        break;
    }
    case kGfxCmd_SetTexture:
    {
        // Four integers fill the first 16 bytes, so the 64-bit texture lies on an eight-byte
        // boundary and the block is 32 bytes long. It is read with alignment 8 to match.
        struct
        {
            int32_t stage, unit, sampler, pad;
            int64_t texture;
            int32_t dimension;
            float mipBias;
        } a = ReadBlock<decltype(a)>(queue, 8);
        // Texture ids take 64 bits in the stream but the device takes an int, so an id has to fit
        // in one.
        device.SetTexture(a.stage, a.unit, a.sampler, int(a.texture), a.dimension, a.mipBias);
        break;
    }
    case kGfxCmd_SetTextureParams:
    {
        struct
        {
            int64_t texture;
            int32_t dimension, filter, wrap, aniso;
            uint8_t hasMips, pad[3];
            int32_t colorSpace;
        } a = ReadBlock<decltype(a)>(queue, 8);
        // The bias is not part of the 32-byte block above; it follows as a value of its own.
        const float mipBias = Read<float>(queue);
        device.SetTextureParams(int(a.texture), a.dimension, a.filter, a.wrap, a.aniso, a.hasMips != 0,
                                a.colorSpace, mipBias);
        break;
    }
    case kGfxCmd_SetTextureTransform:
    {
        // The matrix starts at offset 16 and is in the block even when identity is set, so the
        // size read is 80 bytes either way.
        struct
        {
            int32_t unit, dimension, texGen;
            uint8_t identity, pad[3];
            float matrix[16];
        } a = ReadBlock<decltype(a)>(queue);
        device.SetTextureTransform(a.unit, a.dimension, a.texGen, a.identity != 0, a.matrix);
        break;
    }
    case kGfxCmd_SetTextureName:
    {
        struct
        {
            int64_t texture;
            int32_t length, pad;
        } a = ReadBlock<decltype(a)>(queue, 8);
        // The length counts the terminating zero: for "wood" it is 5, five bytes are read and four
        // go into the name. A length of zero or less is raised to 1, which reads one byte and
        // gives an empty name.
        const int32_t length = std::max(a.length, 1);
        std::string name(static_cast<const char*>(queue.GetReadDataPointer(uint32_t(length), 1)),
                         size_t(length - 1));
        device.SetTextureName(int(a.texture), name.c_str());
        break;
    }
    case kGfxCmd_SetMaterialProperties:
    {
        struct
        {
            int32_t records, floats;
        } a = ReadBlock<decltype(a)>(queue);
        std::vector<PropertyBlockRecord> records(size_t(std::max(a.records, 0)));
        std::vector<float> values(size_t(std::max(a.floats, 0)));
        // The two arrays follow their counts, records before floats, and an empty one takes no
        // bytes at all.
        if (!records.empty())
            std::memcpy(records.data(),
                        queue.GetReadDataPointer(uint32_t(records.size() * sizeof(PropertyBlockRecord)), 4),
                        records.size() * sizeof(PropertyBlockRecord));
        if (!values.empty())
            std::memcpy(values.data(), queue.GetReadDataPointer(uint32_t(values.size() * sizeof(float)), 4),
                        values.size() * sizeof(float));
        PropertyBlock block;
        // The block is set up from the vectors' storage, so both have to stay alive until the
        // device has taken the properties.
        block.InitFromExternal(records.data(), int(records.size()), values.data(), int(values.size()));
        device.SetMaterialProperties(block);
        break;
    }
    case kGfxCmd_SetShaders:
    {
        const GfxSetShadersArgs a = ReadBlock<GfxSetShadersArgs>(queue, 8);
        std::vector<uint8_t> blocks[kShaderStageCount];
        const uint8_t* values[kShaderStageCount] = {};
        for (int stage = 0; stage < kShaderStageCount; ++stage)
        {
            // A stage without values sends no bytes, and its entry stays null. Sizes of 64 and 0
            // give the first stage a pointer to 64 bytes and the second a null pointer.
            if (a.sizes[stage] <= 0)
                continue;
            const uint8_t* bytes =
                static_cast<const uint8_t*>(queue.GetReadDataPointer(uint32_t(a.sizes[stage]), 1));
            // Each stage gets a copy of its own, so the pointers collected in values do not depend
            // on the queue while later stages are read.
            blocks[stage].assign(bytes, bytes + a.sizes[stage]);
            values[stage] = blocks[stage].data();
        }
        device.SetShadersThreadable(a.programs, a.tables, values);
        break;
    }
    case kGfxCmd_CreateConstantBuffer:
    {
        const int32_t nameID = Read<int32_t>(queue);
        device.CreateConstantBuffer(nameID, Read<int32_t>(queue));
        break;
    }
    case kGfxCmd_SetBuiltinValues:
    {
        // The kind decides how much follows: 64 bytes for a matrix, 16 for anything else. The
        // payload is read before the index is checked, so a value with an index out of range is
        // ignored without putting the stream out of step.
        const int32_t kind = Read<int32_t>(queue);
        const int32_t index = Read<int32_t>(queue);
        BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
        if (kind == kGfxBuiltinMatrix)
        {
            const Matrix16 m = ReadBlock<Matrix16>(queue);
            if (index >= 0 && index < kBuiltinMatrixCount)
                values.SetMatrix(index, m.m);
        }
        else
        {
            const Vector4 v = ReadBlock<Vector4>(queue);
            // There is one LOD fade vector, so the index plays no part for this kind.
            if (kind == kGfxBuiltinLODFade)
                std::memcpy(values.GetLODFade(), v.v, sizeof(v.v));
            else if (index >= 0 && index < kBuiltinVectorCount)
                values.SetVector(index, v.v[0], v.v[1], v.v[2], v.v[3]);
        }
        break;
    }
    default:
        return false;
    }
    return true;
}

// Render targets and the textures' uploads and deletion.
bool GfxDeviceWorker::RunTargetCommand(int id, GfxCommandQueue& queue, ReplayState& state)
{
    GfxDevice& device = *m_RealDevice;
    switch (id)
    {
    case kGfxCmd_SetRenderTargets:
    case kGfxCmd_SetRenderTargetsWithFlags:
    {
        // All four colour slots are in the block whatever the count says. With eight-byte pointers
        // this makes 32 + 8 + 16 = 56 bytes, which the assertion below checks at compile time.
        struct
        {
            RenderSurfaceBase* colors[4];
            RenderSurfaceBase* depth;
            int32_t count, mipLevel, cubeFace, pad;
        } a = ReadBlock<decltype(a)>(queue, 8);
        static_assert(sizeof(a) == 56, "render target block layout");
        // The flags are present for the second id only. Reading them for the first would swallow
        // the id of the next command.
        const uint32_t flags = id == kGfxCmd_SetRenderTargetsWithFlags ? Read<uint32_t>(queue) : 0;
        // Limited to the four slots there are. With a count of 2, slots 0 and 1 are resolved and
        // the others stay null, whatever the block held there.
        const int count = std::clamp(int(a.count), 0, 4);
        RenderSurfaceBase* colors[4] = {};
        for (int i = 0; i < count; ++i)
            colors[i] = OrBackBufferColor(device, a.colors[i]);
        RenderSurfaceBase* depth = a.depth ? a.depth : device.GetBackBufferDepthSurface();
        if (id == kGfxCmd_SetRenderTargetsWithFlags)
            device.SetRenderTargetsWithFlags(count, colors, depth, a.mipLevel, a.cubeFace, flags);
        else
            device.SetRenderTargets(count, colors, depth, a.mipLevel, a.cubeFace);
        break;
    }
    case kGfxCmd_ResolveColorSurface:
    {
        RenderSurfaceBase* source = ReadPointer<RenderSurfaceBase>(queue);
        RenderSurfaceBase* destination = ReadPointer<RenderSurfaceBase>(queue);
        // Both pointers have been read by now, so leaving out the resolve does not disturb the
        // stream.
        if (source != nullptr && destination != nullptr)
            device.ResolveColorSurface(source, destination);
        break;
    }
    case kGfxCmd_DiscardContents:
        device.DiscardContents(ReadPointer<RenderSurfaceBase>(queue));
        break;
    case kGfxCmd_CopyDepthBufferInto:
    {
        struct
        {
            RenderSurfaceBase* color;
            RenderSurfaceBase* depth;
        } a = ReadBlock<decltype(a)>(queue, 8);
        // Null surfaces are passed on as they are here, with no back buffer put in their place as
        // in the render target commands.
        device.CopyDepthBufferInto(a.color, a.depth);
        break;
    }
    case kGfxCmd_UploadTexture2D:
    {
        struct
        {
            int64_t texture;
            int32_t dimension, dataSize, width, height, format, mipCount;
            uint32_t uploadFlags;
            int32_t skipMipLevels, usageMode, colorSpace;
        } a = ReadBlock<decltype(a)>(queue, 8);
        const uint32_t size = uint32_t(std::max(a.dataSize, 0));
        // The pixels may lie in the ring itself, so the upload has to finish before the command is
        // committed. With a size of zero, data is null and the device is called all the same.
        const uint8_t* data = ReadBulk(queue, size, state);
        device.UploadTexture2D(int(a.texture), a.dimension, data, size, a.width, a.height, a.format,
                               a.mipCount, a.uploadFlags, a.skipMipLevels, a.usageMode, a.colorSpace);
        break;
    }
    case kGfxCmd_UploadTextureSubData2D:
    {
        struct
        {
            int64_t texture;
            int32_t dataSize, mipLevel, x, y, width, height, format, colorSpace;
        } a = ReadBlock<decltype(a)>(queue, 8);
        const uint32_t size = uint32_t(std::max(a.dataSize, 0));
        // The same rule holds as for a full upload: data is good until the commit, or until the
        // scratch buffer is used again.
        const uint8_t* data = ReadBulk(queue, size, state);
        device.UploadTextureSubData2D(int(a.texture), data, size, a.mipLevel, a.x, a.y, a.width, a.height,
                                      a.format, a.colorSpace);
        break;
    }
    case kGfxCmd_DeleteTexture:
        device.DeleteTexture(int(Read<int64_t>(queue)));
        break;
    default:
        return false;
    }
    return true;
}

// The frame's beginning, end and presentation, the waits the client
// blocks on (fences, screenshots, synchronous operations, finishing), the
// frame statistics, the device's ownership and the quit.
bool GfxDeviceWorker::RunFrameCommand(int id, GfxCommandQueue& queue)
{
    GfxDevice& device = *m_RealDevice;
    switch (id)
    {
    case kGfxCmd_BeginFrame:
        device.BeginFrame();
        break;
    case kGfxCmd_SetClipAllDrawing:
        device.SetClipAllDrawing(Read<int32_t>(queue) != 0);
        break;
    case kGfxCmd_EndFrame:
        device.EndFrame();
        break;
    case kGfxCmd_PresentFrame:
    {
        struct
        {
            uint8_t noEarlierPending, hasRecord, pad[2];
            int32_t counter;
        } a = ReadBlock<decltype(a)>(queue);
        // These 40 bytes are not used here but have to be taken, or the next read would begin
        // inside them.
        if (a.hasRecord)
            queue.GetReadDataPointer(40, 4);
        // Committed ahead of the present, which may block for a while, so the client can go on
        // writing into the freed space.
        queue.CommitRead();
        device.PresentFrame();
        {
            Mutex::AutoLock lock(m_StatsMutex);
            // Copied under the mutex that GetLastFrameStats takes, so a reader does not see
            // counters from two different frames.
            GfxDeviceStats::CopyDrawCounters(m_StatsCopy, device.GetFrameStats());
        }
        // The client waits for this at its next BeginFrame: the render
        // thread stays at most one frame behind.
        SignalPresent();
        break;
    }
    case kGfxCmd_FinishRendering:
        device.FinishRendering();
        // The commit comes before the signal, so the command's space is already free when the
        // client wakes up.
        queue.CommitRead();
        SignalDone();
        break;
    case kGfxCmd_InsertCPUFence:
    {
        {
            // WaitOnCPUFence tests the count under this mutex; raising it under the same lock
            // keeps a waiter from missing the notify between its test and its sleep.
            std::lock_guard<std::mutex> lock(m_FenceMutex);
            m_CompletedFences.fetch_add(1);
        }
        m_FenceChanged.notify_all();
        break;
    }
    case kGfxCmd_CaptureScreenshot:
    {
        // Both pointers lead into the client's memory, which has to stay valid until the signal.
        // The result is stored before it, so the client finds it set when it wakes up.
        struct
        {
            int32_t x, y, width, height;
            uint8_t* destination;
            bool* result;
        } a = ReadBlock<decltype(a)>(queue, 8);
        *a.result = device.CaptureScreenshot(a.x, a.y, a.width, a.height, a.destination);
        queue.CommitRead();
        SignalDone();
        break;
    }
    case kGfxCmd_GrabIntoRenderTexture:
    {
        struct
        {
            RenderSurfaceBase* color;
            RenderSurfaceBase* depth;
            int32_t x, y, width, height;
        } a = ReadBlock<decltype(a)>(queue, 8);
        device.GrabIntoRenderTexture(a.color, a.depth, a.x, a.y, a.width, a.height);
        break;
    }
    case kGfxCmd_ExecuteSyncOperation:
    {
        const GfxSyncOperation* operation = ReadPointer<const GfxSyncOperation>(queue);
        queue.CommitRead();
        // The operation belongs to the waiting client and may be gone as soon as the signal is
        // given, so nothing touches it after that.
        operation->run(operation->context);
        SignalDone();
        break;
    }
    case kGfxCmd_ResetFrameStats:
        device.ResetFrameStats();
        break;
    case kGfxCmd_BeginFrameStats:
        device.BeginFrameStats();
        break;
    case kGfxCmd_EndFrameStats:
        device.EndFrameStats();
        break;
    case kGfxCmd_SetWireframe:
        device.SetWireframe(Read<int32_t>(queue) != 0);
        break;
    case kGfxCmd_Quit:
        queue.CommitRead();
        // Set before the signal, so a client that wakes up finds the flag already raised. The
        // thread still finishes this RunCommand afterwards, which is why the worker may be
        // destroyed only after the thread has been joined.
        m_Quit.store(true, std::memory_order_release);
        SignalDone();
        break;
    case kGfxCmd_AcquireThreadOwnership:
        queue.CommitRead();
        // The command is named from the client's side: for the client to acquire the device, the
        // worker has to release it, and it must do so before the signal lets the client go ahead.
        device.ReleaseThreadOwnership();
        SignalDone();
        // The client now calls the device itself; the next command (the
        // release) arrives once it hands the device back.
        break;
    case kGfxCmd_ReleaseThreadOwnership:
        // The client does not wait for this one.
        queue.CommitRead();
        // The mirror image of the command above: the client has let go of the device and the
        // worker takes it back before it performs anything else.
        device.AcquireThreadOwnership();
        SetRealGfxDeviceThreadOwnership();
        break;
    default:
        return false;
    }
    return true;
}

// Immediate-mode geometry.
bool GfxDeviceWorker::RunImmediateCommand(int id, GfxCommandQueue& queue)
{
    GfxDevice& device = *m_RealDevice;
    switch (id)
    {
    case kGfxCmd_ImmediateVertex:
    case kGfxCmd_ImmediateNormal:
    case kGfxCmd_ImmediateTexCoordAll:
    {
        // The three commands send the same twelve bytes and differ only in the device call they
        // lead to.
        struct
        {
            float x, y, z;
        } a = ReadBlock<decltype(a)>(queue);
        if (id == kGfxCmd_ImmediateVertex)
            device.ImmediateVertex(a.x, a.y, a.z);
        else if (id == kGfxCmd_ImmediateNormal)
            device.ImmediateNormal(a.x, a.y, a.z);
        else
            device.ImmediateTexCoordAll(a.x, a.y, a.z);
        break;
    }
    case kGfxCmd_ImmediateColor:
    {
        const Vector4 c = ReadBlock<Vector4>(queue);
        device.ImmediateColor(c.v[0], c.v[1], c.v[2], c.v[3]);
        break;
    }
    case kGfxCmd_ImmediateTexCoord:
    {
        struct
        {
            int32_t unit;
            float x, y, z;
        } a = ReadBlock<decltype(a)>(queue);
        device.ImmediateTexCoord(a.unit, a.x, a.y, a.z);
        break;
    }
    case kGfxCmd_ImmediateBegin:
        device.ImmediateBegin(Read<int32_t>(queue));
        break;
    case kGfxCmd_ImmediateCoversViewport:
        device.ImmediateCoversViewport();
        break;
    case kGfxCmd_ImmediateEnd:
        device.ImmediateEnd();
        break;
    default:
        return false;
    }
    return true;
}

// Vertex buffers and the dynamic buffer's chunks.
bool GfxDeviceWorker::RunBufferCommand(int id, GfxCommandQueue& queue, ReplayState& state)
{
    GfxDevice& device = *m_RealDevice;
    switch (id)
    {
    case kGfxCmd_DeleteGPUSkinningInfo:
    case kGfxCmd_UpdateSkinSourceData:
    case kGfxCmd_UpdateSkinBonePoses:
    case kGfxCmd_SkinOnGPU:
        RunSkinningCommand(id, queue, state, device);
        break;
    case kGfxCmd_VBO_Create:
    {
        VBOHandleCell* cell = ReadPointer<VBOHandleCell>(queue);
        // The cell is the client's lasting handle, while the buffer behind it exists from here on.
        // Commands queued after this one find it filled.
        cell->realVBO = device.CreateVBO();
        break;
    }
    case kGfxCmd_VBO_Delete:
    {
        VBOHandleCell* cell = ReadPointer<VBOHandleCell>(queue);
        if (cell->realVBO != nullptr)
            device.DeleteVBO(cell->realVBO);
        // The cell is freed here and not by the client, because commands ahead of this one in the
        // stream may still refer to it. After sending the delete, the client must not use the cell
        // again.
        delete cell;
        break;
    }
    case kGfxCmd_VBO_UpdateVertexData:
    {
        VBOHandleCell* cell = ReadPointer<VBOHandleCell>(queue);
        VertexBufferData data = ReadBlock<VertexBufferData>(queue, 8);
        // The pointer in the block only tells whether vertex bytes follow. It is replaced by the
        // address at which those bytes can be read here.
        if (data.buffer != nullptr)
            data.buffer = ReadBulk(queue, uint32_t(std::max(data.bufferSize, 0)), state);
        // Tested after the payload has been read, so an update for a cell without a buffer is
        // dropped cleanly from the stream.
        if (cell->realVBO != nullptr)
            cell->realVBO->UpdateVertexData(data);
        break;
    }
    case kGfxCmd_VBO_UpdateIndexData:
    {
        VBOHandleCell* cell = ReadPointer<VBOHandleCell>(queue);
        const int32_t count = Read<int32_t>(queue);
        // count tells how many 16-bit indices follow, so 6 means 12 bytes, while given is the
        // number handed to the buffer. The two are sent separately because they may differ.
        const int32_t given = Read<int32_t>(queue);
        const uint8_t* indices = ReadBulk(queue, uint32_t(std::max(count, 0)) * 2, state);
        // The client sends the indices it was given, none for a null pointer.
        const IndexBufferData data{count > 0 ? reinterpret_cast<const uint16_t*>(indices) : nullptr, given};
        if (cell->realVBO != nullptr)
            cell->realVBO->UpdateIndexData(data);
        break;
    }
    case kGfxCmd_VBO_Recreate:
    {
        VBOHandleCell* cell = ReadPointer<VBOHandleCell>(queue);
        if (cell->realVBO != nullptr)
            cell->realVBO->Recreate();
        break;
    }
    case kGfxCmd_VBO_UnmapVertexStream:
    {
        struct
        {
            VBOHandleCell* cell;
            int32_t stream, size;
        } a = ReadBlock<decltype(a)>(queue, 8);
        const uint32_t size = uint32_t(std::max(a.size, 0));
        // Sent in chunks whatever the size, so ReadBulk and its inline rule do not apply. The read
        // comes before the checks below, each of which may leave the case early.
        const uint8_t* bytes = ReadStreamed(queue, size, state);
        VBO* vbo = a.cell->realVBO;
        VertexStreamData mapped{};
        if (vbo == nullptr || !device.IsValidState())
            break;
        if (!vbo->MapVertexStream(mapped, a.stream))
        {
            ErrorString("Failed to map vertex stream!");
            break;
        }
        if (mapped.buffer != nullptr)
        {
            // Never more than the device's stream holds.
            const size_t room = size_t(std::max(mapped.stride, 0)) * size_t(std::max(mapped.vertexCount, 0));
            // With a stride of 16 and 100 vertices there is room for 1600 bytes: 2000 sent bytes
            // are cut to 1600, while 800 are copied whole.
            std::memcpy(mapped.buffer, bytes, std::min<size_t>(size, room));
            vbo->UnmapVertexStream(a.stream);
        }
        break;
    }
    case kGfxCmd_VBO_SetStreamMode:
    {
        struct
        {
            VBOHandleCell* cell;
            int32_t stream, mode;
        } a = ReadBlock<decltype(a)>(queue, 8);
        if (a.cell->realVBO != nullptr)
            a.cell->realVBO->SetVertexStreamMode(a.stream, a.mode);
        break;
    }
    case kGfxCmd_VBO_SetFlag:
    {
        struct
        {
            VBOHandleCell* cell;
            int32_t flag, pad;
        } a = ReadBlock<decltype(a)>(queue, 8);
        if (a.cell->realVBO != nullptr)
            a.cell->realVBO->SetIndicesDynamic(a.flag != 0);
        break;
    }
    case kGfxCmd_VBO_DrawVBO:
    {
        // The bindings sit in the middle of the block, so a change in their size would move every
        // field behind them; the assertion below stops the build if that happens.
        struct
        {
            VBOHandleCell* cell;
            VertexChannelBindings bindings;
            int32_t firstIndexByte, indexCount, topology, firstVertex, vertexCount, pad;
        } a = ReadBlock<decltype(a)>(queue, 8);
        static_assert(sizeof(VertexChannelBindings) == 40, "channel block layout");
        if (a.cell != nullptr && a.cell->realVBO != nullptr)
            a.cell->realVBO->DrawVBO(a.bindings, size_t(a.firstIndexByte), size_t(a.indexCount), a.topology,
                                     a.firstVertex, a.vertexCount);
        break;
    }
    case kGfxCmd_VBO_DrawCustomIndexed:
    {
        struct
        {
            VBOHandleCell* cell;
            VertexChannelBindings bindings;
            int32_t indexCount, topology, firstVertex, endVertex, vertexCount, pad;
        } a = ReadBlock<decltype(a)>(queue, 8);
        const uint32_t bytes = uint32_t(std::max(a.indexCount, 0)) * 2;
        // These indices are streamed at any size and lie in the scratch buffer, which stays
        // untouched until the draw has been issued.
        const uint16_t* indices = reinterpret_cast<const uint16_t*>(ReadStreamed(queue, bytes, state));
        if (a.cell != nullptr && a.cell->realVBO != nullptr)
            a.cell->realVBO->DrawCustomIndexed(a.bindings, indices, a.indexCount, a.topology, a.firstVertex,
                                               a.endVertex, a.vertexCount);
        break;
    }
    case kGfxCmd_DynVBO_ReleaseChunk:
    {
        struct
        {
            uint32_t channelMask;
            int32_t stride, vertexCount, indexCount, renderMode;
        } a = ReadBlock<decltype(a)>(queue);
        // A stride of 24 with 4 vertices makes 96 bytes, and 6 indices make 12. Negative values
        // count as zero.
        const uint32_t vertexBytes = uint32_t(std::max(a.stride, 0) * std::max(a.vertexCount, 0));
        const uint32_t indexBytes = uint32_t(std::max(a.indexCount, 0)) * 2;
        DynamicVBO& dynamic = device.GetDynamicVBO();
        void* vertices = nullptr;
        void* indices = nullptr;
        // Asks the device's dynamic buffer for memory, so that the stream can be read straight
        // into it without a copy in between. Index memory is requested only if there are indices.
        const bool lent = dynamic.GetChunk(a.channelMask, a.vertexCount, a.indexCount, a.renderMode,
                                           &vertices, a.indexCount != 0 ? &indices : nullptr);
        // If no chunk was lent, the reads are made all the same, with a null destination, because
        // the client has already sent the data and the stream must move past it.
        queue.ReadLargeData(lent ? vertices : nullptr, vertexBytes, 4, kGfxLargeDataChunkSize);
        if (a.indexCount != 0)
            queue.ReadLargeData(lent ? indices : nullptr, indexBytes, 4, kGfxLargeDataChunkSize);
        // A chunk that was not lent must not be given back.
        if (lent)
            dynamic.ReleaseChunk(a.vertexCount, a.indexCount);
        break;
    }
    case kGfxCmd_DynVBO_DrawChunk:
        // The command carries nothing but the bindings. What is drawn comes from the chunk that an
        // earlier kGfxCmd_DynVBO_ReleaseChunk filled, so the two have to stay in that order in the
        // stream.
        device.GetDynamicVBO().DrawChunk(ReadBlock<VertexChannelBindings>(queue));
        break;
    default:
        return false;
    }
    return true;
}
