/*
 * Stands in front of the real graphics device and either calls it directly or encodes each call as
 * a command that a worker performs later. m_Threaded picks the path per call: arguments are copied
 * into the current queue, and Commit publishes them. Calls that need an answer wait for the worker
 * unless the client can answer from the state it keeps, such as matrices, fog, targets and shader
 * stages. Recording points the same writers at a second, growable queue whose content becomes a
 * display list. Taking thread ownership switches to direct calls until it is released.
 */
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"

#include "Runtime/Core/CommandLine.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/DeviceMatrices.h"
#include "Runtime/GfxDevice/GLES/GLESCommon.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GPUSkinningInfo.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Runtime/GfxDevice/PropertySheet.h"
#include "Runtime/GfxDevice/ShaderProgram.h"
#include "Runtime/GfxDevice/TexEnv.h"
#include "Runtime/GfxDevice/TextureStage.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/Threaded/ThreadedVBO.h"
#include "Runtime/Math/Matrix4x4.h"

#include <algorithm>
#include <cstring>

static_assert(kGfxShaderStageCount == kShaderStageCount, "the stream's shader stages are the device's");

namespace
{
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// A C array cannot be returned by value; wrapped in a struct, the sixteen floats can be the result
// of a Query lambda.
struct Matrix16
{
    float m[16];
};

// Booleans travel in the stream as a 32-bit 1 or 0, so the reader does not depend on the size of
// bool.
int32_t Flag(bool value)
{
    return value ? 1 : 0;
}

// Which program stages the device answers as bound after binding these, so
// the client answers IsShaderActive as the device would.
void ComputeStageActive(int renderer, GpuProgram* const programs[kShaderStageCount],
                        GpuProgramParamTable* const tables[kShaderStageCount], uint8_t out[kShaderStageCount])
{
    if (renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES30)
    {
        // Only the vertex slot's GLSL program counts, for every stage.
        const bool bound = programs[1] != nullptr &&
                           programs[1]->GetProgramKind() == GlslGpuProgramGLES::kProgramKind &&
                           tables[1] != nullptr;
        // The flag is one byte per stage, so memset fills them all alike. A program in another
        // slot with none in slot 1 gives 0 for every stage here.
        std::memset(out, bound ? 1 : 0, kShaderStageCount);
        return;
    }
    if (renderer == kGfxRendererMetal)
    {
        // Metal answers per stage: slot 0 reads as inactive even with a program in it, and the
        // others follow their own program.
        for (int stage = 0; stage < kShaderStageCount; ++stage)
            out[stage] = stage > 0 && programs[stage] != nullptr ? 1 : 0;
        return;
    }
    // For the remaining renderers a program in slot 1 or 2 makes all stages read as bound, and
    // programs in other slots do not count.
    const bool bound = programs[1] != nullptr || programs[2] != nullptr;
    std::memset(out, bound ? 1 : 0, kShaderStageCount);
}
} // namespace

// The built-in values as the device is known to have them from this side. SendChangedBuiltins
// compares the client's current values with this copy to find what has to travel. A vector takes
// 16 bytes and a matrix 64, the sizes used in the comparisons.
struct GfxDeviceClient::SentBuiltins
{
    float vectors[kBuiltinVectorCount][4];
    float matrices[kBuiltinMatrixCount][16];
    float lodFade[4];
};

// Two flags look alike here but differ later. m_Serialize says that a worker with a command stream
// exists and keeps its value in the code below; m_Threaded says whether calls go into a queue
// right now, and it changes with thread ownership and recording.
GfxDeviceClient::GfxDeviceClient(bool threaded, int queueSize)
    : m_CurrentQueue(&m_Queue), m_Worker(nullptr), m_Serialize(threaded), m_Threaded(threaded),
      m_Sent(new SentBuiltins())
{
    // Passes hand the client their sub-programs (SetShadersMainThread), so
    // it prepares the values itself and can record where they came from.
    m_IsThreadable = false;
    // The recording queue is made even without a worker, because BeginRecording works in both
    // modes. It grows instead of wrapping, since nothing drains it while a recording is open.
    m_Contexts[1].queue.Create(kQueueGrowable, 0);
    m_Recorder.patches = &m_Contexts[1].patches;
    std::memcpy(m_World, kIdentity, sizeof(m_World));
    std::memcpy(m_View, kIdentity, sizeof(m_View));
    std::memcpy(m_Projection, kIdentity, sizeof(m_Projection));
    // Without threading the ring is not created: calls then go straight to the device, and the
    // worker object serves to start and destroy it.
    if (threaded)
        m_Queue.Create(kQueueThreaded, uint32_t(queueSize));
    m_Worker = new GfxDeviceWorker(4, &m_Queue);
    m_DynamicVBO = new ThreadedDynamicVBO(*this);
    // From here on the sent copy equals the client's values, so no difference shows up before
    // Start replaces both with the device's.
    RememberSentBuiltins();
    m_LogWaits = threaded && HasCommandLineArgument("verbose");
}

// Shuts down in a fixed order: close an open recording, delete the dynamic VBO while the device
// still exists, take the client out of ownership, let the worker quit, and destroy the queues
// last, because the worker holds a pointer to m_Queue.
GfxDeviceClient::~GfxDeviceClient()
{
    if (m_RecordingDepth > 0)
    {
        // A recording left open is dropped unplayed.
        for (GfxDisplayList* list : m_Contexts[1].calledLists)
            list->Release();
        // The reset follows the releases, since the list of called display lists is part of the
        // context being reset.
        m_Contexts[1].ResetForRecording();
        m_RecordingDepth = 0;
        m_IsRecording = false;
        m_CurrentQueue = &m_Queue;
        m_Threaded = m_ThreadedBeforeRecording;
    }
    delete m_DynamicVBO;
    m_DynamicVBO = nullptr;
    // After a failed Start there is no device, and without a worker stream there is nobody to read
    // a quit command; both cases go on to deleting the worker.
    if (m_Real != nullptr && m_Serialize)
    {
        // Ownership nests, so each pass undoes one level. With a count of 3 the loop runs three
        // times, and the last pass hands the device back to the worker, which must have it to
        // perform the quit command.
        while (m_OwnershipCount > 0)
            ReleaseThreadOwnership();
        m_Threaded = true;
        m_CurrentQueue = &m_Queue;
        WriteCommand(kGfxCmd_Quit);
        // Waiting here lets the commands written before the quit be performed while the objects
        // they point to still exist.
        SubmitAndWait();
        if (m_Worker->IsOutOfStep())
        {
            // A worker that stopped following the stream drains it; one more
            // item lets it see the quit request.
            m_Worker->RequestStop();
            WriteValue<int32_t>(kGfxCmd_Quit);
            Commit();
        }
    }
    delete m_Worker; // joins the thread and destroys the device
    m_Worker = nullptr;
    m_Real = nullptr;
    delete m_Sent;
    m_Contexts[1].queue.Destroy();
    m_Queue.Destroy();
}

// Must succeed before any other device call, since most of them use m_Real without a test. It
// starts the device through the worker and then copies the state the client answers for itself:
// renderer, projection flag, fog, built-in values and back buffer. On false the client has no
// device and can only be deleted.
bool GfxDeviceClient::Start(int renderer)
{
    m_Real = m_Worker->Startup(renderer, m_Serialize);
    if (m_Real == nullptr)
        return false;
    m_Renderer = m_Real->GetRenderer();
    m_InvertProjection = m_Real->GetInvertProjectionMatrix();
    m_FogState = m_Real->GetFogParams();
    // The client's built-in values start as the device's, so only what the
    // engine changes from here on is sent.
    BuiltinShaderParamValues& real = m_Real->GetBuiltinParamValues();
    for (int i = 0; i < kBuiltinVectorCount; ++i)
        std::memcpy(m_BuiltinParamValues.GetVector(i), real.GetVector(i), 16);
    for (int i = 0; i < kBuiltinMatrixCount; ++i)
        m_BuiltinParamValues.SetMatrix(i, real.GetMatrix(i));
    std::memcpy(m_BuiltinParamValues.GetLODFade(), real.GetLODFade(), 16);
    // Has to follow the three copies above. Taken earlier, the sent copy would differ from the
    // client's values, and the first draw would send the device its own values back.
    RememberSentBuiltins();
    CopyBackBufferFromDevice();
    return true;
}

void GfxDeviceClient::CopyBackBufferFromDevice()
{
    // The client hands out the device's own surface objects, so a target set built from them
    // compares equal by address in NoteActiveTargets.
    SetBackBufferColorSurface(m_Real->GetBackBufferColorSurface());
    SetBackBufferDepthSurface(m_Real->GetBackBufferDepthSurface());
}

// Makes and starts a client, which the caller then owns. When the device cannot be started the
// client is deleted, the threading mode is set to 0 and the result is null, whether or not
// threading was asked for.
GfxDevice* CreateDeviceClient(int renderer, bool threaded)
{
    PrintConsole("GfxDevice: creating device client; threaded=%i\n", threaded ? 1 : 0);
    GfxDeviceClient* client = new GfxDeviceClient(threaded);
    if (!client->Start(renderer))
    {
        delete client;
        SetGfxThreadingMode(0);
        return nullptr;
    }
    return client;
}

// Publishes what has been written and blocks until the worker signals. The caller writes its
// command first; results the worker stores through pointers in that command can be read
// afterwards. The file and line name the calling place for the wait statistics.
void GfxDeviceClient::SubmitAndWait(const char* file, int line)
{
    if (m_CurrentQueue != &m_Queue)
    {
        // Nothing performs a recording before it ends: waiting here would
        // never return. The call cannot be recorded.
        ErrorString("A device call that waits for its result cannot be recorded");
        MarkRecordingFailed();
        return;
    }
    Commit();
    // There are two sets of counters: one over the client's life and one for the current frame,
    // which BeginFrame logs and clears.
    ++m_WaitCount;
    ++m_FrameWaitCount;
    std::string place = file;
    place = place.substr(place.find_last_of('/') + 1) + ":" + std::to_string(line);
    ++m_WaitsByPlace[place];
    ++m_FrameWaitsByPlace[place];
    m_Worker->WaitForSignal();
    // The worker has done everything written so far and waits for more:
    // its draw counts are read here as they stand.
    if (m_Real != nullptr && m_Threaded && !m_Worker->IsOutOfStep())
        GfxDeviceStats::CopyDrawCounters(m_FrameStats, m_Real->GetFrameStats());
}

// Built-in values

void GfxDeviceClient::RememberSentBuiltins()
{
    // Declares the present values as known to the device, so the next SendChangedBuiltins finds
    // nothing to send.
    for (int i = 0; i < kBuiltinVectorCount; ++i)
        std::memcpy(m_Sent->vectors[i], m_BuiltinParamValues.GetVector(i), 16);
    for (int i = 0; i < kBuiltinMatrixCount; ++i)
        std::memcpy(m_Sent->matrices[i], m_BuiltinParamValues.GetMatrix(i), 64);
    std::memcpy(m_Sent->lodFade, m_BuiltinParamValues.GetLODFade(), 16);
}

// Sends the device the built-in values that differ from the sent copy. It runs before Clear,
// before shaders are bound and before an immediate-mode draw ends, so the device has them when it
// performs those commands. It must be called between commands, since it writes whole commands of
// its own.
void GfxDeviceClient::SendChangedBuiltins()
{
    // A recording must not carry built-in values: played later it would
    // set old ones. The next live draw sends what changed.
    if (!m_Threaded || m_RecordingDepth > 0)
        return;
    // Only entries this side changed travel: the device keeps the ones it
    // computes itself.
    auto send = [this](int32_t kind, int32_t index, const float* values, uint32_t bytes)
    {
        // Each value is one command: its kind, its index within that kind, and the floats. The two
        // integers tell the reader how many bytes follow, 16 or 64.
        WriteCommand(kGfxCmd_SetBuiltinValues);
        WriteValue<int32_t>(kind);
        WriteValue<int32_t>(index);
        WriteBlock(values, bytes);
    };
    for (int i = 0; i < kBuiltinVectorCount; ++i)
    {
        const float* v = m_BuiltinParamValues.GetVector(i);
        // The bytes are compared, not the numbers: a change from 0.0 to -0.0 is sent, and a NaN
        // that stayed the same is not sent again.
        if (std::memcmp(v, m_Sent->vectors[i], 16) == 0)
            continue;
        // The sent copy is updated together with the send. A value that was changed and put back
        // between two draws therefore equals the copy again and does not travel.
        std::memcpy(m_Sent->vectors[i], v, 16);
        send(kGfxBuiltinVector, i, v, 16);
    }
    for (int i = 0; i < kBuiltinMatrixCount; ++i)
    {
        const float* m = m_BuiltinParamValues.GetMatrix(i);
        if (std::memcmp(m, m_Sent->matrices[i], 64) == 0)
            continue;
        std::memcpy(m_Sent->matrices[i], m, 64);
        send(kGfxBuiltinMatrix, i, m, 64);
    }
    const float* lod = m_BuiltinParamValues.GetLODFade();
    // There is a single LOD fade vector, so its index in the command is 0.
    if (std::memcmp(lod, m_Sent->lodFade, 16) != 0)
    {
        std::memcpy(m_Sent->lodFade, lod, 16);
        send(kGfxBuiltinLODFade, 0, lod, 16);
    }
}

// State

void GfxDeviceClient::InvalidateState()
{
    // The 3.0 device goes back to the back buffer.
    if (m_Renderer == kGfxRendererOpenGLES30)
        ForgetActiveTargets();
    // This is the pattern of the calls that follow. With m_Threaded false this thread may use the
    // device and the call goes to it at once; otherwise a command goes into the current queue,
    // which is the live one or that of an open recording.
    if (!m_Threaded)
        return m_Real->InvalidateState();
    WriteCommand(kGfxCmd_InvalidateState);
}

void GfxDeviceClient::BeforePluginEvent()
{
    RunOnDevice([this] { m_Real->BeforePluginEvent(); });
}

void GfxDeviceClient::AfterPluginEvent()
{
    RunOnDevice([this] { m_Real->AfterPluginEvent(); });
}

void GfxDeviceClient::Clear(int clearFlags, const float color[4], float depth, int stencil)
{
    if (!m_Threaded)
        return m_Real->Clear(clearFlags, color, depth, stencil);
    // The clear may depend on built-in values set since the last draw, so they go into the stream
    // ahead of it.
    SendChangedBuiltins();
    GfxClearArgs args{clearFlags, {color[0], color[1], color[2], color[3]}, depth, stencil};
    WriteCommand(kGfxCmd_Clear);
    WriteBlock(&args, sizeof(args));
    // Publishes the clear at once, so the worker can start on it while this thread goes on
    // writing.
    Commit();
}

void GfxDeviceClient::SetInvertProjectionMatrix(bool enable)
{
    // Repeats cost neither a command nor a second change of the built-in values. The comparison is
    // right from the start because Start copied the device's own flag.
    if (enable == m_InvertProjection)
        return;
    // The base's change of the built-in values is what the devices that
    // keep it make too; the GLES devices keep the projection as given.
    if (m_Renderer != kGfxRendererOpenGLES30 && m_Renderer != kGfxRendererOpenGLES20)
        MirrorBuiltins([&](BuiltinShaderParamValues&) { GfxDevice::SetInvertProjectionMatrix(enable); });
    m_InvertProjection = enable;
    if (!m_Threaded)
        return m_Real->SetInvertProjectionMatrix(enable);
    WriteCommand(kGfxCmd_SetInvertProjectionMatrix);
    WriteValue<int32_t>(Flag(enable));
}

// A new record's device object is made by the worker when it reaches the
// creating command, before any command that sets the record.
template <class Record, class Create>
static void MakeStateObject(GfxDeviceClient& client, GfxCommandId id, Record* record, Create create)
{
    // WriteOnLiveStream returns false when it has written nothing, and then the object is made
    // here directly. The command carries the record's address, so the record must stay alive and
    // in place until the worker has filled in its device field.
    if (!client.WriteOnLiveStream(
            [&]
            {
                client.WriteCommand(id);
                client.WritePointer(record);
            }))
        record->device = create(record->sourceState);
}

// Equal descriptions share one record, and the callback runs for a new one only. The pointer
// returned is the client's record, not the device's object: it is meant for this client's
// SetBlendState, which translates it. The other three state kinds work the same way.
const BlendStateObject* GfxDeviceClient::CreateBlendState(const GfxBlendState& state)
{
    return m_BlendStates.FindOrCreate(state,
                                      [&](ClientBlendState* record)
                                      {
                                          MakeStateObject(*this, kGfxCmd_CreateBlendState, record,
                                                          [&](const GfxBlendState& desc)
                                                          { return m_Real->CreateBlendState(desc); });
                                      });
}

const DepthStateObject* GfxDeviceClient::CreateDepthState(const GfxDepthState& state)
{
    return m_DepthStates.FindOrCreate(state,
                                      [&](ClientDepthState* record)
                                      {
                                          MakeStateObject(*this, kGfxCmd_CreateDepthState, record,
                                                          [&](const GfxDepthState& desc)
                                                          { return m_Real->CreateDepthState(desc); });
                                      });
}

const StencilStateObject* GfxDeviceClient::CreateStencilState(const GfxStencilState& state)
{
    return m_StencilStates.FindOrCreate(state,
                                        [&](ClientStencilState* record)
                                        {
                                            MakeStateObject(*this, kGfxCmd_CreateStencilState, record,
                                                            [&](const GfxStencilState& desc)
                                                            { return m_Real->CreateStencilState(desc); });
                                        });
}

const RasterStateObject* GfxDeviceClient::CreateRasterState(const GfxRasterState& state)
{
    return m_RasterStates.FindOrCreate(state,
                                       [&](ClientRasterState* record)
                                       {
                                           MakeStateObject(*this, kGfxCmd_CreateRasterState, record,
                                                           [&](const GfxRasterState& desc)
                                                           { return m_Real->CreateRasterState(desc); });
                                       });
}

void GfxDeviceClient::SetBlendState(const BlendStateObject* state, float alphaRef)
{
    // Called directly, the device needs its own object, so DeviceStateOf looks it up in the
    // record. The stream carries the record itself, because the worker may not have made the
    // device's object yet when this is written.
    if (!m_Threaded)
        return m_Real->SetBlendState(DeviceStateOf(state), alphaRef);
    WriteCommand(kGfxCmd_SetBlendState);
    WritePointer(state);
    WriteValue<float>(alphaRef);
}

void GfxDeviceClient::SetRasterState(const RasterStateObject* state)
{
    if (!m_Threaded)
        return m_Real->SetRasterState(DeviceStateOf(state));
    WriteCommand(kGfxCmd_SetRasterState);
    WritePointer(state);
}

void GfxDeviceClient::SetDepthState(const DepthStateObject* state)
{
    if (!m_Threaded)
        return m_Real->SetDepthState(DeviceStateOf(state));
    WriteCommand(kGfxCmd_SetDepthState);
    WritePointer(state);
}

void GfxDeviceClient::SetStencilState(const StencilStateObject* state, int stencilRef)
{
    if (!m_Threaded)
        return m_Real->SetStencilState(DeviceStateOf(state), stencilRef);
    WriteCommand(kGfxCmd_SetStencilState);
    WritePointer(state);
    WriteValue<int32_t>(stencilRef);
}

void GfxDeviceClient::SetSRGBWrite(bool enable)
{
    // Kept before the mode is tested, so the client's copy is right in both modes and across a
    // change of ownership. The next two setters do the same.
    m_SRGBWrite = enable;
    if (!m_Threaded)
        return m_Real->SetSRGBWrite(enable);
    WriteCommand(kGfxCmd_SetSRGBWrite);
    WriteValue<int32_t>(Flag(enable));
}

void GfxDeviceClient::SetInvertFrontFace(bool invert)
{
    m_InvertFrontFace = invert;
    if (!m_Threaded)
        return m_Real->SetInvertFrontFace(invert);
    WriteCommand(kGfxCmd_SetInvertFrontFace);
    WriteValue<int32_t>(Flag(invert));
}

void GfxDeviceClient::SetWireframe(bool enable)
{
    m_Wireframe = enable;
    if (!m_Threaded)
        return m_Real->SetWireframe(enable);
    WriteCommand(kGfxCmd_SetWireframe);
    WriteValue<int32_t>(Flag(enable));
}

// Transforms. The devices work out their own derived matrices; the client
// asks the device for anything it does not keep as given.

void GfxDeviceClient::SetWorldMatrix(const float matrix[16])
{
    // Kept in both modes: GetWorldMatrix and, on the GLES devices, GetWorldViewMatrix answer from
    // this copy when threaded. The stream gets its own 64 bytes, so the caller's array is free on
    // return.
    std::memcpy(m_World, matrix, sizeof(m_World));
    if (!m_Threaded)
        return m_Real->SetWorldMatrix(matrix);
    WriteCommand(kGfxCmd_SetWorldMatrix);
    WriteBlock(matrix, 64);
}

void GfxDeviceClient::SetViewMatrix(const float matrix[16])
{
    std::memcpy(m_View, matrix, sizeof(m_View));
    // A new view resets the world matrix to identity, so a world matrix has to be set after the
    // view it belongs to; one set earlier is lost.
    std::memcpy(m_World, kIdentity, sizeof(m_World));
    // The GLES devices derive built-in values from view and projection when they perform this
    // command. The client makes the same change on its side with the shared helper, so both hold
    // the same values without sending them.
    if (m_Renderer == kGfxRendererOpenGLES20 || m_Renderer == kGfxRendererOpenGLES30)
        MirrorBuiltins([&](BuiltinShaderParamValues& values)
                       { StoreViewProjectionBuiltins(values, m_View, m_Projection); });
    if (!m_Threaded)
        return m_Real->SetViewMatrix(matrix);
    WriteCommand(kGfxCmd_SetViewMatrix);
    WriteBlock(matrix, 64);
}

void GfxDeviceClient::SetProjectionMatrix(const float matrix[16])
{
    std::memcpy(m_Projection, matrix, sizeof(m_Projection));
    // ES 3.0 stores just the projection here; what the helper derives from view and projection
    // together is renewed by the next SetViewMatrix. ES 2.0 derives everything again on either
    // call.
    if (m_Renderer == kGfxRendererOpenGLES30)
        MirrorBuiltins([&](BuiltinShaderParamValues& values) { values.SetMatrix(kShaderMatProj, matrix); });
    else if (m_Renderer == kGfxRendererOpenGLES20)
        MirrorBuiltins([&](BuiltinShaderParamValues& values)
                       { StoreViewProjectionBuiltins(values, m_View, m_Projection); });
    if (!m_Threaded)
        return m_Real->SetProjectionMatrix(matrix);
    WriteCommand(kGfxCmd_SetProjectionMatrix);
    WriteBlock(matrix, 64);
}

void GfxDeviceClient::GetWorldViewMatrix(float out[16]) const
{
    if (!m_Threaded)
        return m_Real->GetWorldViewMatrix(out);
    // The GLES devices multiply their view by the world matrix through the
    // shared helpers; the client does the same on the values it sent, so the
    // answer is the device's to the bit.
    if (m_Renderer == kGfxRendererOpenGLES30)
        return DeviceMatrix::Multiply(m_Sent->matrices[kShaderMatView], m_World, out);
    if (m_Renderer == kGfxRendererOpenGLES20)
        return DeviceMatrix::Multiply(m_View, m_World, out);
    // Other renderers are asked themselves, which can cost a wait for the worker. The matrix comes
    // back by value and is copied out on this thread.
    Matrix16 m = Query(
        [&]
        {
            Matrix16 r;
            m_Real->GetWorldViewMatrix(r.m);
            return r;
        });
    std::memcpy(out, m.m, 64);
}

void GfxDeviceClient::GetWorldMatrix(float out[16]) const
{
    if (!m_Threaded)
        return m_Real->GetWorldMatrix(out);
    std::memcpy(out, m_World, 64);
}

void GfxDeviceClient::GetViewMatrix(float out[16]) const
{
    if (!m_Threaded)
        return m_Real->GetViewMatrix(out);
    std::memcpy(out, m_View, 64);
}

void GfxDeviceClient::GetProjectionMatrix(float out[16]) const
{
    if (!m_Threaded)
        return m_Real->GetProjectionMatrix(out);
    std::memcpy(out, m_Projection, 64);
}

void GfxDeviceClient::GetDeviceProjectionMatrix(float out[16]) const
{
    if (!m_Threaded)
        return m_Real->GetDeviceProjectionMatrix(out);
    // The GLES devices keep the projection as given.
    if (m_Renderer == kGfxRendererOpenGLES30 || m_Renderer == kGfxRendererOpenGLES20)
        return GetProjectionMatrix(out);
    // Other devices may hold a projection that differs from the one given, so m_Projection would
    // be the wrong answer for them.
    Matrix16 m = Query(
        [&]
        {
            Matrix16 r;
            m_Real->GetDeviceProjectionMatrix(r.m);
            return r;
        });
    std::memcpy(out, m.m, 64);
}

void GfxDeviceClient::SetLODFadeW(float value)
{
    // The base method changes the client's own values, and the command below makes the device
    // change its values the same way. That is why the fade goes through MirrorBuiltins and does
    // not have to travel a second time as a changed built-in value.
    MirrorBuiltins([&](BuiltinShaderParamValues&) { GfxDevice::SetLODFadeW(value); });
    if (!m_Threaded)
        return m_Real->SetLODFadeW(value);
    WriteCommand(kGfxCmd_SetLODFadeW);
    WriteValue<float>(value);
}

void GfxDeviceClient::SetNormalizationAndWinding(int normalization, bool mirroredWinding)
{
    if (!m_Threaded)
        return m_Real->SetNormalizationAndWinding(normalization, mirroredWinding);
    const int32_t block[2] = {normalization, Flag(mirroredWinding)};
    WriteCommand(kGfxCmd_SetNormalizationAndWinding);
    WriteBlock(block, 8);
}

void GfxDeviceClient::SetFixedFunctionLighting(bool lighting, bool separateSpecular, int colorMaterial)
{
    if (!m_Threaded)
        return m_Real->SetFixedFunctionLighting(lighting, separateSpecular, colorMaterial);
    // Layout of the 8 bytes: lighting in byte 0, separate specular in byte 1, two zero bytes, and
    // the colour material as an integer from byte 4. It is copied with memcpy because the array is
    // made of bytes.
    uint8_t block[8] = {};
    block[0] = lighting ? 1 : 0;
    block[1] = separateSpecular ? 1 : 0;
    const int32_t value = colorMaterial;
    std::memcpy(block + 4, &value, 4);
    WriteCommand(kGfxCmd_SetFixedFunctionLighting);
    WriteBlock(block, 8);
}

void GfxDeviceClient::SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                                  const float emissive[4], float shininess)
{
    if (!m_Threaded)
        return m_Real->SetMaterial(ambient, diffuse, specular, emissive, shininess);
    // Seventeen floats, 68 bytes: ambient at 0, diffuse at 4, specular at 8, emissive at 12 and
    // shininess at 16. RecordSetMaterial writes the same layout under the same command, so the two
    // must change together.
    float block[17];
    std::memcpy(block, ambient, 16);
    std::memcpy(block + 4, diffuse, 16);
    std::memcpy(block + 8, specular, 16);
    std::memcpy(block + 12, emissive, 16);
    block[16] = shininess;
    WriteCommand(kGfxCmd_SetMaterial);
    WriteBlock(block, 68);
}

void GfxDeviceClient::SetColor(const float color[4])
{
    if (!m_Threaded)
        return m_Real->SetColor(color);
    WriteCommand(kGfxCmd_SetColor);
    WriteBlock(color, 16);
}

void GfxDeviceClient::SetViewport(int x, int y, int width, int height)
{
    // GetViewport answers from this array when threaded, and the same four integers are the
    // command's block.
    m_Viewport[0] = x, m_Viewport[1] = y, m_Viewport[2] = width, m_Viewport[3] = height;
    if (!m_Threaded)
        return m_Real->SetViewport(x, y, width, height);
    WriteCommand(kGfxCmd_SetViewport);
    WriteBlock(m_Viewport, 16);
}

void GfxDeviceClient::GetViewport(int out[4]) const
{
    if (!m_Threaded)
        return m_Real->GetViewport(out);
    std::memcpy(out, m_Viewport, 16);
}

void GfxDeviceClient::SetScissorRect(int x, int y, int width, int height)
{
    m_Scissor[0] = x, m_Scissor[1] = y, m_Scissor[2] = width, m_Scissor[3] = height;
    // Setting a rectangle also turns the scissor on; there is no separate call to enable it.
    m_ScissorState = 1;
    if (!m_Threaded)
        return m_Real->SetScissorRect(x, y, width, height);
    WriteCommand(kGfxCmd_SetScissorRect);
    WriteBlock(m_Scissor, 16);
}

void GfxDeviceClient::DisableScissor()
{
    // The rectangle itself is kept, so GetScissorRect still gives the last one while the scissor
    // is off.
    m_ScissorState = 0;
    if (!m_Threaded)
        return m_Real->DisableScissor();
    WriteCommand(kGfxCmd_DisableScissor);
}

bool GfxDeviceClient::IsScissorEnabled() const
{
    if (!m_Threaded)
        return m_Real->IsScissorEnabled();
    return m_ScissorState == 1;
}

void GfxDeviceClient::GetScissorRect(int out[4]) const
{
    if (!m_Threaded)
        return m_Real->GetScissorRect(out);
    std::memcpy(out, m_Scissor, 16);
}

// Textures and stages

void GfxDeviceClient::SetTexture(int shaderStage, int unit, int sampler, int textureID, int dimension,
                                 float mipBias)
{
    if (!m_Threaded)
        return m_Real->SetTexture(shaderStage, unit, sampler, textureID, dimension, mipBias);
    // The pad brings the 64-bit texture to offset 16: four integers, 8 bytes, then two values of 4
    // make 32 without hidden gaps. The block is written with an alignment of 8 to suit that
    // member.
    struct
    {
        int32_t stage, unit, sampler, pad;
        int64_t texture;
        int32_t dimension;
        float mipBias;
    } block{shaderStage, unit, sampler, 0, textureID, dimension, mipBias};
    static_assert(sizeof(block) == 32, "texture block layout");
    WriteCommand(kGfxCmd_SetTexture);
    WriteBlock(&block, 32, 8);
}

void GfxDeviceClient::SetTextureTransform(int unit, int dimension, int texGen, bool identity,
                                          const float matrix[16])
{
    if (!m_Threaded)
        return m_Real->SetTextureTransform(unit, dimension, texGen, identity, matrix);
    // The braces zero the block, so the three pad bytes after the identity flag have a fixed
    // value. Twelve bytes of integers, 4 of flag and pad and 64 of matrix make 80.
    struct
    {
        int32_t unit, dimension, texGen;
        uint8_t identity, pad[3];
        float matrix[16];
    } block{};
    block.unit = unit;
    block.dimension = dimension;
    block.texGen = texGen;
    block.identity = identity ? 1 : 0;
    // The matrix travels even when identity is set, so a threaded call needs sixteen readable
    // floats in either case.
    std::memcpy(block.matrix, matrix, 64);
    static_assert(sizeof(block) == 80, "texture transform block layout");
    WriteCommand(kGfxCmd_SetTextureTransform);
    WriteBlock(&block, 80);
}

bool GfxDeviceClient::IsPositionRequiredForTexGen(int unit) const
{
    return Query([&] { return m_Real->IsPositionRequiredForTexGen(unit); });
}

bool GfxDeviceClient::IsNormalRequiredForTexGen(int unit) const
{
    return Query([&] { return m_Real->IsNormalRequiredForTexGen(unit); });
}

// Dynamic batching asks these for every pass it batches: what the client
// knows from the commands it sent costs no wait for the render thread. The
// OpenGL ES devices generate no coordinates while a GLSL program is bound
// (the client's copy of the shader stages follows the passes and the
// replayed display lists).
bool GfxDeviceClient::TexGenAnswerKnownFalse() const
{
    // False here means "not known", not "required": the callers then ask the device. Stage 1 is
    // the vertex slot that decides for the GLES devices in ComputeStageActive. In direct mode the
    // device is at hand and is asked anyway.
    return m_Threaded && (m_Renderer == kGfxRendererOpenGLES20 || m_Renderer == kGfxRendererOpenGLES30) &&
           m_CurrentContext->stageActive[1] != 0;
}

bool GfxDeviceClient::IsPositionRequiredForAnyTexGen() const
{
    if (TexGenAnswerKnownFalse())
        return false;
    return Query([&] { return m_Real->IsPositionRequiredForAnyTexGen(); });
}

bool GfxDeviceClient::IsNormalRequiredForAnyTexGen() const
{
    if (TexGenAnswerKnownFalse())
        return false;
    return Query([&] { return m_Real->IsNormalRequiredForAnyTexGen(); });
}

GpuProgram* GfxDeviceClient::CreateGpuProgram(const char* source, GpuProgramCreateContext& context)
{
    // The program is handed back as the result, so the lambda has run by then, and it may use the
    // caller's source and context by reference.
    return Query([&] { return m_Real->CreateGpuProgram(source, context); });
}

void GfxDeviceClient::DestroyGpuProgram(GpuProgram* program)
{
    RunOnDevice([&] { m_Real->DestroyGpuProgram(program); });
}

void GfxDeviceClient::DisableLights(int first)
{
    if (m_Renderer == kGfxRendererOpenGLES20 || m_Renderer == kGfxRendererOpenGLES30)
        MirrorBuiltins(
            [&](BuiltinShaderParamValues& values)
            {
                // The clamp keeps the loop inside the eight light slots: a first of -2 resets all
                // of them, 8 resets none. A reset light is black with position (0, 0, 1, 0). The
                // command carries the number as given.
                for (int i = std::clamp(first, 0, 8); i < 8; ++i)
                {
                    values.SetVector(kShaderVecLightColor0 + i, 0, 0, 0, 0);
                    values.SetVector(kShaderVecLightPosition0 + i, 0, 0, 1, 0);
                }
            });
    if (!m_Threaded)
        return m_Real->DisableLights(first);
    WriteCommand(kGfxCmd_DisableLights);
    WriteValue<int32_t>(first);
}

void GfxDeviceClient::SetLight(int index, const GfxVertexLight& light)
{
    // There are eight light slots; another index does nothing in either mode and leaves the
    // client's values as they are.
    if (index < 0 || index > 7)
        return;
    // The same view-space set-up the device runs for the command is run on the client's values, so
    // the light does not have to be sent again as built-in vectors.
    if (m_Renderer == kGfxRendererOpenGLES20 || m_Renderer == kGfxRendererOpenGLES30)
        MirrorBuiltins([&](BuiltinShaderParamValues& values)
                       { SetupLightInViewSpace(values, index, light); });
    if (!m_Threaded)
        return m_Real->SetLight(index, light);
    WriteCommand(kGfxCmd_SetLight);
    WriteValue<int32_t>(index);
    WriteBlock(&light, sizeof(light));
}

void GfxDeviceClient::SetAmbient(const float color[4])
{
    int index = -1;
    // The slot is found by name. When there is no such built-in vector, the client's values stay
    // as they are and the colour still goes to the device.
    if ((m_Renderer == kGfxRendererOpenGLES20 || m_Renderer == kGfxRendererOpenGLES30) &&
        FindBuiltinVectorParam("glstate_lightmodel_ambient", &index))
        MirrorBuiltins([&](BuiltinShaderParamValues& values)
                       { values.SetVector(index, color[0], color[1], color[2], color[3]); });
    if (!m_Threaded)
        return m_Real->SetAmbient(color);
    WriteCommand(kGfxCmd_SetAmbient);
    WriteBlock(color, 16);
}

TextureCombiners* GfxDeviceClient::CreateTextureCombiners(int stageCount, const Vexil::TextureStage* stages,
                                                          const Vexil::PropertySheet* sheet,
                                                          bool needsVertexData, bool separateSpecular)
{
    // The combiners are made now and returned to the caller, which a display list cannot repeat. A
    // recording that is open therefore yields no list: EndRecording returns false.
    MarkRecordingFailed();
    return Query(
        [&] {
            return m_Real->CreateTextureCombiners(stageCount, stages, sheet, needsVertexData,
                                                  separateSpecular);
        });
}

void GfxDeviceClient::DeleteTextureCombiners(TextureCombiners*& combiners)
{
    RunOnDevice([&] { m_Real->DeleteTextureCombiners(combiners); });
    // The caller's pointer is cleared here whatever the device's method does with the reference.
    combiners = nullptr;
}

void GfxDeviceClient::SetTextureCombinersThreadable(TextureCombiners* combiners,
                                                    const TexEnvStageSetup* setups, const float (*colors)[4])
{
    if (!m_Threaded)
        return m_Real->SetTextureCombinersThreadable(combiners, setups, colors);
    // The smallest of the stage count, the device's texture coordinate limit and 32 counts: 6
    // stages on a device with 4 coordinates send 4. Null combiners give 0, which sends the null
    // pointer and the count alone.
    const int count =
        combiners ? std::clamp(std::min(combiners->stageCount, gGraphicsCaps.maxTexCoords), 0, 32) : 0;
    WriteCommand(kGfxCmd_SetTextureCombiners);
    WritePointer(combiners);
    WriteValue<int32_t>(count);
    if (count > 0)
    {
        // The arrays follow only for a count above 0, first the stage records at alignment 8, then
        // 16 bytes of colour per stage. SetTextureCombiners writes the same order for the same
        // command.
        WriteBlock(setups, uint32_t(sizeof(TexEnvStageSetup) * size_t(count)), 8);
        WriteBlock(colors, uint32_t(16 * count));
    }
}

bool GfxDeviceClient::IsShaderActive(int stage) const
{
    // During a recording the device has not performed what was recorded, so the answer comes from
    // the recording's own flags.
    if (!m_Threaded && m_RecordingDepth == 0)
        return m_Real->IsShaderActive(stage);
    // A stage outside the range is answered as stage 1, the vertex slot.
    if (stage < 0 || stage >= kShaderStageCount)
        stage = 1;
    return m_CurrentContext->stageActive[stage] != 0;
}

void GfxDeviceClient::DestroySubProgram(Vexil::SubProgram* subProgram)
{
    RunOnDevice([&] { m_Real->DestroySubProgram(subProgram); });
}

void GfxDeviceClient::CreateConstantBuffer(int id, int size)
{
    if (!m_Threaded)
        return m_Real->CreateConstantBuffer(id, size);
    WriteCommand(kGfxCmd_CreateConstantBuffer);
    WriteValue<int32_t>(id);
    WriteValue<int32_t>(size);
}

void GfxDeviceClient::SetMaterialProperties(const PropertyBlock& block)
{
    // The device keeps the block for its next draw and empties it there;
    // the client keeps no copy that would outlive that draw.
    if (!m_Threaded)
        return m_Real->SetMaterialProperties(block);
    // The two counts go first, because they tell the reader how much follows. An empty array is
    // left out altogether, so the reader must expect a block only for a count above 0.
    const int32_t counts[2] = {block.RecordCount(), block.ValueCount()};
    WriteCommand(kGfxCmd_SetMaterialProperties);
    WriteBlock(counts, 8);
    if (counts[0] > 0)
        WriteBlock(block.Records(), uint32_t(sizeof(PropertyBlockRecord) * size_t(counts[0])));
    if (counts[1] > 0)
        WriteBlock(block.Values(), uint32_t(sizeof(float) * size_t(counts[1])));
}

void GfxDeviceClient::SetShadersThreadable(GpuProgram* const programs[kShaderStageCount],
                                           GpuProgramParamTable* const tables[kShaderStageCount],
                                           const uint8_t* const values[kShaderStageCount])
{
    // Done before the mode is tested, so the flags are right in both modes. It writes to the
    // current context: during a recording the recording's flags change and the live ones stay.
    ComputeStageActive(m_Renderer, programs, tables, m_CurrentContext->stageActive);
    if (!m_Threaded)
        return m_Real->SetShadersThreadable(programs, tables, values);
    // These commands have to go out before the shader command starts, since the value bytes must
    // follow its block directly.
    SendChangedBuiltins();
    GfxSetShadersArgs block{};
    for (int stage = 0; stage < kShaderStageCount; ++stage)
    {
        block.programs[stage] = programs[stage];
        block.tables[stage] = tables[stage];
        // A size of 0 marks a stage without a table or without values. The value bytes follow the
        // block in stage order for the other stages only, packed at alignment 1, so the sizes are
        // what lets the reader find each stage's bytes.
        block.sizes[stage] = tables[stage] && values[stage] ? tables[stage]->GetValuesSize() : 0;
    }
    WriteCommand(kGfxCmd_SetShaders);
    WriteBlock(&block, sizeof(block), 8);
    for (int stage = 0; stage < kShaderStageCount; ++stage)
        if (block.sizes[stage] > 0)
            WriteBlock(values[stage], uint32_t(block.sizes[stage]), 1);
}

int GfxDeviceClient::CreateFogVariantProgram(Vexil::SubProgram* subProgram, int fogMode)
{
    return Query([&] { return m_Real->CreateFogVariantProgram(subProgram, fogMode); });
}

void GfxDeviceClient::EnableFog(const GfxFogParams& fog)
{
    // Kept in both modes, because SetShadersMainThread picks the program variant from this mode.
    m_FogState = fog;
    if (!m_Threaded)
        return m_Real->EnableFog(fog);
    struct
    {
        int32_t mode;
        float color[4];
        float start, end, density;
    } block{
        fog.mode, {fog.color[0], fog.color[1], fog.color[2], fog.color[3]}, fog.start, fog.end, fog.density};
    static_assert(sizeof(block) == 32, "fog block layout");
    WriteCommand(kGfxCmd_EnableFog);
    // The block is reserved rather than written with WriteBlock because its address is needed: a
    // recording notes where its latest fog block lies. It is kept as an offset from the start of
    // the buffer, since a growing queue can move the buffer.
    uint8_t* out = ReserveValues(32, 4);
    std::memcpy(out, &block, 32);
    if (m_RecordingDepth > 0)
        m_Contexts[1].fogOffset = int(out - m_Recorder.base);
}

void GfxDeviceClient::DisableFog()
{
    // Mode and density are cleared while colour, start and end stay. ClearFogState makes the same
    // change without sending a command.
    if (m_FogState.mode != 0)
    {
        m_FogState.mode = 0;
        m_FogState.density = 0.0f;
    }
    if (!m_Threaded)
        return m_Real->DisableFog();
    WriteCommand(kGfxCmd_DisableFog);
    // An offset is 0 or more, so -2 cannot be mistaken for one: it says that the last fog command
    // in the recording turned fog off.
    if (m_RecordingDepth > 0)
        m_Contexts[1].fogOffset = -2;
}

// Geometry

VBO* GfxDeviceClient::CreateVBO()
{
    // Vertex buffers handed out by a client are ThreadedVBO objects in both modes. RealVBO and
    // SkinOnGPU rely on that and cast without a test, so a buffer made by the device itself must
    // not be passed to them.
    ThreadedVBO* vbo = new ThreadedVBO(*this);
    RegisterVBO(vbo);
    return vbo;
}

void GfxDeviceClient::DeleteVBO(VBO* vbo)
{
    if (vbo == nullptr)
        return;
    // Taken off the register first, while the object is still whole.
    UnregisterVBO(vbo);
    delete vbo;
}

DynamicVBO& GfxDeviceClient::GetDynamicVBO()
{
    return *m_DynamicVBO;
}

namespace
{
// What the client hands out for a GPU-skinned mesh: the renderer's settings
// are kept here, and each skinning command carries them to the device's own
// record, which only the worker touches (so nothing the renderer sets races
// a skin the worker is performing).
class ClientSkinningInfo : public GPUSkinningInfo
{
public:
    // The device's record is referred to, not owned: deleting this object leaves it alone, and
    // DeleteGPUSkinningInfo passes it to the device separately.
    explicit ClientSkinningInfo(GPUSkinningInfo* real) : m_Real(real) {}

    GPUSkinningInfo* GetReal() const { return m_Real; }
    // Returns a copy, so a command carries the settings as they were when it was written, whatever
    // the renderer sets afterwards.
    GfxSkinSettings GetSettings() const { return m_Settings; }

    int GetVertexCount() const override { return m_Settings.vertexCount; }
    unsigned GetChannelMap() const override { return m_Settings.channelMap; }
    int GetStride() const override { return m_Settings.stride; }
    VBO* GetDestVBO() const override { return m_Destination; }
    int GetBonesPerVertex() const override { return m_Settings.bonesPerVertex; }
    void SetVertexCount(int count) override { m_Settings.vertexCount = count; }
    void SetChannelMap(unsigned channels) override { m_Settings.channelMap = channels; }
    void SetStride(int stride) override { m_Settings.stride = stride; }
    void SetDestVBO(VBO* vbo) override { m_Destination = vbo; }
    void SetBonesPerVertex(int bones) override { m_Settings.bonesPerVertex = bones; }
    // The device's record does these: the client's device calls send them.
    void UpdateSourceData(const void*, const void*, bool) override {}
    void UpdateSourceBones(int, const Matrix4x4f*) override {}
    void SkinMesh(bool) override {}

private:
    GPUSkinningInfo* m_Real;
    GfxSkinSettings m_Settings{0, 0, 0, 0};
    VBO* m_Destination = nullptr;
};

// The cast is not checked. It holds for records from this client's CreateGPUSkinningInfo, which
// are the ones callers have.
ClientSkinningInfo* AsClientInfo(GPUSkinningInfo* info)
{
    return static_cast<ClientSkinningInfo*>(info);
}

// The bytes of one vertex's bone influences: the index of one bone, or
// the weights and then the indices of two or four.
uint32_t InfluenceBytes(int bonesPerVertex)
{
    // Two bones take 2 weights and 2 indices of 4 bytes, 16 in all, and four bones take 32. A
    // number other than 1 or 2 counts as four.
    return bonesPerVertex == 1 ? 4u : bonesPerVertex == 2 ? 16u : 32u;
}

VBO* RealVBO(VBO* vbo)
{
    return vbo != nullptr ? static_cast<ThreadedVBO*>(vbo)->GetRealVBO() : nullptr;
}
} // namespace

GPUSkinningInfo* GfxDeviceClient::CreateGPUSkinningInfo()
{
    // Made on the device's thread (or with the device owned), never while
    // the worker is using the device; once per renderer, when it loads.
    GPUSkinningInfo* real = Query([&] { return m_Real->CreateGPUSkinningInfo(); });
    // A device without GPU skinning returns null, and null is passed on without a wrapper, so the
    // caller can test for it.
    return real != nullptr ? new ClientSkinningInfo(real) : nullptr;
}

void GfxDeviceClient::DeleteGPUSkinningInfo(GPUSkinningInfo* info)
{
    if (info == nullptr)
        return;
    // Read before the wrapper is deleted, since the pointer lives in it.
    GPUSkinningInfo* real = AsClientInfo(info)->GetReal();
    delete info;
    // The device's record is deleted in stream order, after the skinning commands already written
    // that refer to it.
    if (!WriteOnLiveStream(
            [&]
            {
                WriteCommand(kGfxCmd_DeleteGPUSkinningInfo);
                WritePointer(real);
            }))
        m_Real->DeleteGPUSkinningInfo(real);
}

// The skinning calls of every frame go down the stream with copies of what
// they read, in order with the draws that use their output.
void GfxDeviceClient::SkinOnGPU(GPUSkinningInfo* info, VBO* destination, bool lastThisFrame)
{
    if (info == nullptr)
        return;
    ClientSkinningInfo& client = *AsClientInfo(info);
    // A null destination keeps the one given before; a new one is remembered for the next call.
    if (destination != nullptr)
        client.SetDestVBO(destination);
    VBO* target = client.GetDestVBO();
    const GfxSkinSettings settings = client.GetSettings();
    if (WriteOnLiveStream(
            [&]
            {
                WriteCommand(kGfxCmd_SkinOnGPU);
                WritePointer(client.GetReal());
                WritePointer(target != nullptr ? static_cast<ThreadedVBO*>(target)->GetCell() : nullptr);
                WriteBlock(&settings, sizeof(settings));
                WriteValue<int32_t>(Flag(lastThisFrame));
            }))
        return;
    // The command carries the settings to the device's record; on the direct path they have to be
    // set by hand before the device reads them.
    GPUSkinningInfo* real = client.GetReal();
    real->SetVertexCount(settings.vertexCount);
    real->SetStride(settings.stride);
    real->SetBonesPerVertex(settings.bonesPerVertex);
    real->SetChannelMap(settings.channelMap);
    m_Real->SkinOnGPU(real, RealVBO(target), lastThisFrame);
}

void GfxDeviceClient::UpdateSkinSourceData(GPUSkinningInfo* info, const void* vertices,
                                           const void* influences, bool dirty)
{
    if (info == nullptr)
        return;
    ClientSkinningInfo& client = *AsClientInfo(info);
    const GfxSkinSettings settings = client.GetSettings();
    // Negative counts and strides become 0, so the unsigned sizes cannot turn huge. With 100
    // vertices of 24 bytes and four bones each, vertexBytes is 2400, skinBytes 3200 and the bulk
    // item 5600.
    const uint32_t count = uint32_t(std::max(settings.vertexCount, 0));
    const uint32_t vertexBytes = vertices != nullptr ? uint32_t(std::max(settings.stride, 0)) * count : 0;
    const uint32_t skinBytes = influences != nullptr ? InfluenceBytes(settings.bonesPerVertex) * count : 0;
    if (WriteOnLiveStream(
            [&]
            {
                WriteCommand(kGfxCmd_UpdateSkinSourceData);
                WritePointer(client.GetReal());
                WriteBlock(&settings, sizeof(settings));
                // Both sizes are written ahead of the bulk item, because they tell the reader
                // where the vertices end and the influences begin. A size of 0 also stands for a
                // null array.
                WriteValue<int32_t>(Flag(dirty));
                WriteValue<uint32_t>(vertexBytes);
                WriteValue<uint32_t>(skinBytes);
                // One bulk item: the vertices, then the influences.
                std::vector<uint8_t> both(size_t(vertexBytes) + skinBytes);
                if (vertexBytes > 0)
                    std::memcpy(both.data(), vertices, vertexBytes);
                if (skinBytes > 0)
                    std::memcpy(both.data() + vertexBytes, influences, skinBytes);
                WriteBulkData(both.data(), uint32_t(both.size()));
            }))
        return;
    GPUSkinningInfo* real = client.GetReal();
    real->SetVertexCount(settings.vertexCount);
    real->SetStride(settings.stride);
    real->SetBonesPerVertex(settings.bonesPerVertex);
    real->SetChannelMap(settings.channelMap);
    m_Real->UpdateSkinSourceData(real, vertices, influences, dirty);
}

void GfxDeviceClient::UpdateSkinBonePoses(GPUSkinningInfo* info, int boneCount, const Matrix4x4f* poses)
{
    if (info == nullptr)
        return;
    GPUSkinningInfo* real = AsClientInfo(info)->GetReal();
    // Null poses count as none whatever boneCount says. The command is still sent, with a count of
    // 0.
    const int32_t count = poses != nullptr ? std::max(boneCount, 0) : 0;
    if (WriteOnLiveStream(
            [&]
            {
                WriteCommand(kGfxCmd_UpdateSkinBonePoses);
                WritePointer(real);
                WriteValue<int32_t>(count);
                WriteBulkData(poses, uint32_t(count) * uint32_t(sizeof(Matrix4x4f)));
            }))
        return;
    m_Real->UpdateSkinBonePoses(real, count, poses);
}

// Render surfaces

RenderSurfaceBase* GfxDeviceClient::CreateRenderColorSurface(int textureID, int width, int height,
                                                             int samples, int depth, int dimension,
                                                             int colorFormat, int createFlags)
{
    return Query(
        [&]
        {
            return m_Real->CreateRenderColorSurface(textureID, width, height, samples, depth, dimension,
                                                    colorFormat, createFlags);
        });
}

RenderSurfaceBase* GfxDeviceClient::CreateRenderDepthSurface(int textureID, int width, int height,
                                                             int samples, int dimension, int depthFormat,
                                                             int createFlags)
{
    return Query(
        [&]
        {
            return m_Real->CreateRenderDepthSurface(textureID, width, height, samples, dimension, depthFormat,
                                                    createFlags);
        });
}

void GfxDeviceClient::DestroyRenderSurface(RenderSurfaceBase*& surface)
{
    if (surface == nullptr)
        return;
    // A device drawing into the surface goes back to the back buffer.
    if (std::find(std::begin(m_ActiveColor), std::end(m_ActiveColor), surface) != std::end(m_ActiveColor) ||
        m_ActiveDepth == surface)
        ForgetActiveTargets();
    // Runs after the client has dropped its own references to the surface, so the target getters
    // cannot return one that is gone.
    RunOnDevice([&] { m_Real->DestroyRenderSurface(surface); });
    surface = nullptr;
}

void GfxDeviceClient::WriteRenderTargets(GfxCommandId id, int count, RenderSurfaceBase** colors,
                                         RenderSurfaceBase* depth, int mipLevel, int cubeFace)
{
    // Both target commands share this block. It has four colour slots whatever the count; the
    // braces leave the unused ones null, and a null colors array gives null in all of them.
    struct
    {
        RenderSurfaceBase* colors[4];
        RenderSurfaceBase* depth;
        int32_t count, mipLevel, cubeFace, pad;
    } block{};
    // More than four targets would run past the array, and a negative count becomes 0.
    const int n = std::clamp(count, 0, 4);
    for (int i = 0; i < n; ++i)
        block.colors[i] = colors ? colors[i] : nullptr;
    block.depth = depth;
    block.count = n;
    block.mipLevel = mipLevel;
    block.cubeFace = cubeFace;
    // Noted as the command is written, not when it is performed: from here on the client's getters
    // answer with the new targets, as the device will once it gets there.
    NoteActiveTargets(n, block.colors, depth);
    WriteCommand(id);
    WriteBlock(&block, sizeof(block), 8);
}

void GfxDeviceClient::SetRenderTargets(int count, RenderSurfaceBase** colorSurfaces,
                                       RenderSurfaceBase* depthSurface, int mipLevel, int cubeFace)
{
    if (!m_Threaded)
        return m_Real->SetRenderTargets(count, colorSurfaces, depthSurface, mipLevel, cubeFace);
    WriteRenderTargets(kGfxCmd_SetRenderTargets, count, colorSurfaces, depthSurface, mipLevel, cubeFace);
    Commit();
}

void GfxDeviceClient::SetRenderTargetsWithFlags(int count, RenderSurfaceBase** colorSurfaces,
                                                RenderSurfaceBase* depthSurface, int mipLevel, int cubeFace,
                                                uint32_t flags)
{
    if (!m_Threaded)
        return m_Real->SetRenderTargetsWithFlags(count, colorSurfaces, depthSurface, mipLevel, cubeFace,
                                                 flags);
    WriteRenderTargets(kGfxCmd_SetRenderTargetsWithFlags, count, colorSurfaces, depthSurface, mipLevel,
                       cubeFace);
    // The flags follow the shared block, and they belong to this command alone, so the reader must
    // take them for this one and not for SetRenderTargets.
    WriteValue<uint32_t>(flags);
    Commit();
}

void GfxDeviceClient::ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination)
{
    if (!m_Threaded)
        return m_Real->ResolveColorSurface(source, destination);
    WriteCommand(kGfxCmd_ResolveColorSurface);
    WritePointer(source);
    WritePointer(destination);
}

void GfxDeviceClient::DiscardContents(RenderSurfaceBase* surface)
{
    if (!m_Threaded)
        return m_Real->DiscardContents(surface);
    if (surface == nullptr)
        return;
    WriteCommand(kGfxCmd_DiscardContents);
    WritePointer(surface);
}

// Hints about target contents: no back end acts on them, so threaded they
// are not sent.
void GfxDeviceClient::ImageEffectTargetHint()
{
    if (!m_Threaded)
        m_Real->ImageEffectTargetHint();
}

void GfxDeviceClient::MarkRestoreExpected(RenderSurfaceBase* surface)
{
    if (!m_Threaded)
        m_Real->MarkRestoreExpected(surface);
}

void GfxDeviceClient::CopyDepthBufferInto(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (!m_Threaded)
        return m_Real->CopyDepthBufferInto(color, depth);
    RenderSurfaceBase* block[2] = {color, depth};
    WriteCommand(kGfxCmd_CopyDepthBufferInto);
    WriteBlock(block, 16, 8);
}

void GfxDeviceClient::ForgetActiveTargets()
{
    // Null in every slot stands for drawing into the back buffer, which is also what the GLES
    // devices answer then.
    std::fill(std::begin(m_ActiveColor), std::end(m_ActiveColor), nullptr);
    m_ActiveDepth = nullptr;
}

void GfxDeviceClient::NoteActiveTargets(int count, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth)
{
    // What the GLES devices answer for these targets: nothing while they
    // draw into the back buffer; ES 2.0 draws into one colour surface and
    // takes a target without one for the back buffer.
    ForgetActiveTargets();
    // Colour and depth must both be the back buffer's. Its colour surface together with another
    // depth surface counts as a target of its own and is noted.
    const bool backBuffer = m_Real != nullptr && count > 0 &&
                            colors[0] == m_Real->GetBackBufferColorSurface() &&
                            depth == m_Real->GetBackBufferDepthSurface();
    if (backBuffer || (m_Renderer == kGfxRendererOpenGLES20 && (count <= 0 || colors[0] == nullptr)))
        return;
    // On ES 2.0 one colour surface is kept even when more were given.
    const int n = m_Renderer == kGfxRendererOpenGLES20 ? 1 : std::clamp(count, 0, 4);
    for (int i = 0; i < n; ++i)
        m_ActiveColor[i] = colors[i];
    m_ActiveDepth = depth;
}

void GfxDeviceClient::ReadActiveTargetsFromDevice()
{
    if (m_Real == nullptr)
        return;
    // Reads the device itself, so this thread must still own it. It is needed because direct calls
    // to SetRenderTargets go past NoteActiveTargets and leave the client's copy behind.
    for (int i = 0; i < 4; ++i)
        m_ActiveColor[i] = m_Real->GetActiveRenderColorSurface(i);
    m_ActiveDepth = m_Real->GetActiveRenderDepthSurface();
}

bool GfxDeviceClient::KnowsActiveTargets() const
{
    // The copy is kept for the GLES devices' rules only, and while calls go directly to the device
    // it is not updated; in both other cases the device has to be asked.
    return m_Threaded && (m_Renderer == kGfxRendererOpenGLES30 || m_Renderer == kGfxRendererOpenGLES20);
}

RenderSurfaceBase* GfxDeviceClient::GetActiveRenderColorSurface(int index)
{
    // An index outside 0 to 3 gives null instead of reading past the array.
    if (KnowsActiveTargets())
        return index >= 0 && index < 4 ? m_ActiveColor[index] : nullptr;
    return Query([&] { return m_Real->GetActiveRenderColorSurface(index); });
}

RenderSurfaceBase* GfxDeviceClient::GetActiveRenderDepthSurface()
{
    if (KnowsActiveTargets())
        return m_ActiveDepth;
    return Query([&] { return m_Real->GetActiveRenderDepthSurface(); });
}

bool GfxDeviceClient::IsRenderTargetSizeSupported(int width, int height) const
{
    return m_Real->IsRenderTargetSizeSupported(width, height);
}

void GfxDeviceClient::SetRenderSurfaceOption(RenderSurfaceBase* surface, int option, int value)
{
    // No back end keeps surface options.
    if (!m_Threaded)
        m_Real->SetRenderSurfaceOption(surface, option, value);
}

// Texture identifiers come from the process-wide counters and need no
// stream; the native-texture map is the device's.

int GfxDeviceClient::CreateTextureID()
{
    return m_Real->CreateTextureID();
}

void GfxDeviceClient::FreeTextureID(int textureID)
{
    RunOnDevice([&] { m_Real->FreeTextureID(textureID); });
}

intptr_t GfxDeviceClient::WrapNativeTexture(intptr_t nativeTexture)
{
    return Query([&] { return m_Real->WrapNativeTexture(nativeTexture); });
}

void GfxDeviceClient::UpdateNativeTexture(int textureID, intptr_t nativeObject)
{
    RunOnDevice([&] { m_Real->UpdateNativeTexture(textureID, nativeObject); });
}

intptr_t GfxDeviceClient::GetNativeTexturePointer(int textureID) const
{
    return Query([&] { return m_Real->GetNativeTexturePointer(textureID); });
}

unsigned GfxDeviceClient::GetNativeTextureID(int textureID) const
{
    return Query([&] { return m_Real->GetNativeTextureID(textureID); });
}

// Uploads wait for the worker, so the caller's pixels are read in place.

void GfxDeviceClient::WriteBulkData(const void* data, uint32_t size)
{
    // Up to half the ring the bytes go as one item (with the command
    // published first, so a full ring never holds the worker up); beyond,
    // in chunks.
    if (size <= m_CurrentQueue->GetBufferSize() / 2 || m_CurrentQueue != &m_Queue)
    {
        // A recording takes this way for any size, since its queue grows and nobody reads it yet.
        Commit();
        // For a size of 0 no item is written, so the reader must know the size from the command
        // and expect none.
        if (size > 0)
        {
            // The item is rounded up to 4 bytes; only the caller's bytes are
            // read.
            const uint32_t item = GfxCommandQueue::Align(size, 4);
            // Ten bytes take an item of 12: ten are copied and the last two are cleared, so no
            // stale buffer content is left in the stream.
            uint8_t* out = static_cast<uint8_t*>(m_CurrentQueue->GetWriteDataPointer(item, 4));
            std::memcpy(out, data, size);
            std::memset(out + size, 0, item - size);
        }
        Commit();
    }
    else
        WriteStreamed(data, size);
}

void GfxDeviceClient::UploadTexture2D(int textureID, int dimension, const uint8_t* data, size_t dataSize,
                                      int width, int height, TextureFormat format, int mipCount,
                                      uint32_t uploadFlags, int skipMipLevels, int usageMode, int colorSpace)
{
    // The block holds the size as a signed 32-bit number, so data above 0x7FFFFFFF bytes cannot be
    // described in it. Such an upload, and one without data, is run on the device with the
    // caller's own arguments.
    if (!m_Threaded || data == nullptr || dataSize > 0x7FFFFFFF)
        return RunOnDevice(
            [&]
            {
                m_Real->UploadTexture2D(textureID, dimension, data, dataSize, width, height, format, mipCount,
                                        uploadFlags, skipMipLevels, usageMode, colorSpace);
            });
    struct
    {
        int64_t texture;
        int32_t dimension, dataSize, width, height, format, mipCount;
        uint32_t uploadFlags;
        int32_t skipMipLevels, usageMode, colorSpace;
    } block{textureID, dimension,   int32_t(dataSize), width,     height,    format,
            mipCount,  uploadFlags, skipMipLevels,     usageMode, colorSpace};
    // The pixels are sent once and do not become part of a display list, so an open recording is
    // given up.
    MarkRecordingFailed();
    static_assert(sizeof(block) == 48, "upload block layout");
    WriteCommand(kGfxCmd_UploadTexture2D);
    WriteBlock(&block, 48, 8);
    // The bytes follow the block as bulk data, whose length the reader takes from dataSize. They
    // must come directly after it, with no other command in between.
    WriteBulkData(data, uint32_t(dataSize));
}

void GfxDeviceClient::UploadTextureSubData2D(int textureID, const uint8_t* data, size_t dataSize,
                                             int mipLevel, int x, int y, int width, int height,
                                             TextureFormat format, int colorSpace)
{
    // The same limits as for UploadTexture2D: no data, or more than a signed 32-bit size can
    // state, goes to the device without a block.
    if (!m_Threaded || data == nullptr || dataSize > 0x7FFFFFFF)
        return RunOnDevice(
            [&]
            {
                m_Real->UploadTextureSubData2D(textureID, data, dataSize, mipLevel, x, y, width, height,
                                               format, colorSpace);
            });
    struct
    {
        int64_t texture;
        int32_t dataSize, mipLevel, x, y, width, height, format, colorSpace;
    } block{textureID, int32_t(dataSize), mipLevel, x, y, width, height, format, colorSpace};
    MarkRecordingFailed();
    static_assert(sizeof(block) == 40, "sub-upload block layout");
    WriteCommand(kGfxCmd_UploadTextureSubData2D);
    WriteBlock(&block, 40, 8);
    WriteBulkData(data, uint32_t(dataSize));
}

void GfxDeviceClient::UploadTextureCube(int textureID, const uint8_t* data, size_t dataSize, int faceDataSize,
                                        int size, TextureFormat format, int mipCount, uint32_t uploadFlags,
                                        int colorSpace)
{
    MarkRecordingFailed();
    // Cube and 3D uploads have no command of their own. The lambda refers to the caller's
    // arguments and pixels, so they must stay valid until RunOnDevice returns.
    RunOnDevice(
        [&]
        {
            m_Real->UploadTextureCube(textureID, data, dataSize, faceDataSize, size, format, mipCount,
                                      uploadFlags, colorSpace);
        });
}

void GfxDeviceClient::UploadTexture3D(int textureID, const uint8_t* data, size_t dataSize, int width,
                                      int height, int depth, TextureFormat format, int mipCount,
                                      uint32_t uploadFlags)
{
    MarkRecordingFailed();
    RunOnDevice(
        [&] {
            m_Real->UploadTexture3D(textureID, data, dataSize, width, height, depth, format, mipCount,
                                    uploadFlags);
        });
}

void GfxDeviceClient::DeleteTexture(int textureID)
{
    if (!m_Threaded)
        return m_Real->DeleteTexture(textureID);
    // Goes down the stream in order, so draws written earlier still find the texture. The
    // identifier is widened to the 64 bits that the upload blocks use as well.
    WriteCommand(kGfxCmd_DeleteTexture);
    WriteValue<int64_t>(textureID);
}

void GfxDeviceClient::SetTextureParams(int textureID, int dimension, int filter, int wrap, int anisoLevel,
                                       bool hasMipMaps, int colorSpace, float mipBias)
{
    if (!m_Threaded)
        return m_Real->SetTextureParams(textureID, dimension, filter, wrap, anisoLevel, hasMipMaps,
                                        colorSpace, mipBias);
    // The mip flag takes one byte and three zero bytes, which puts the colour space at offset 28
    // and makes the block 32 bytes. The mip bias is not part of the block and follows as a value
    // of its own.
    struct
    {
        int64_t texture;
        int32_t dimension, filter, wrap, aniso;
        uint8_t hasMips, pad[3];
        int32_t colorSpace;
    } block{};
    block.texture = textureID;
    block.dimension = dimension;
    block.filter = filter;
    block.wrap = wrap;
    block.aniso = anisoLevel;
    block.hasMips = hasMipMaps ? 1 : 0;
    block.colorSpace = colorSpace;
    static_assert(sizeof(block) == 32, "texture parameter block layout");
    WriteCommand(kGfxCmd_SetTextureParams);
    WriteBlock(&block, 32, 8);
    WriteValue<float>(mipBias);
    Commit();
}

void GfxDeviceClient::SetTextureName(int textureID, const char* name)
{
    if (!m_Threaded)
        return m_Real->SetTextureName(textureID, name);
    const char* text = name ? name : "";
    // The terminating zero is counted and sent: "Rock" takes 5 bytes, and a null name becomes one
    // zero byte. The text is copied into the stream, so the caller may free its string on return.
    const int32_t length = int32_t(std::strlen(text) + 1);
    struct
    {
        int64_t texture;
        int32_t length, pad;
    } block{textureID, length, 0};
    WriteCommand(kGfxCmd_SetTextureName);
    WriteBlock(&block, 16, 8);
    WriteBlock(text, uint32_t(length), 1);
}

int GfxDeviceClient::GetDefaultRTFormat() const
{
    return m_Real->GetDefaultRTFormat();
}

int GfxDeviceClient::GetDefaultHDRRTFormat() const
{
    return m_Real->GetDefaultHDRRTFormat();
}

bool GfxDeviceClient::CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba32)
{
    if (!m_Threaded)
        return m_Real->CaptureScreenshot(x, y, width, height, rgba32);
    // The command carries the address of this local and of the caller's pixels, which the worker
    // writes through. The wait below is what keeps both valid while it does. Starting as false
    // gives the answer when nothing was captured.
    bool result = false;
    struct
    {
        int32_t x, y, width, height;
        uint8_t* destination;
        bool* result;
    } block{x, y, width, height, rgba32, &result};
    WriteCommand(kGfxCmd_CaptureScreenshot);
    WriteBlock(&block, 32, 8);
    SubmitAndWait();
    return result;
}

bool GfxDeviceClient::ReadbackImage(PixelImageRef& image, int x, int y, int width, int height, int destX,
                                    int destY)
{
    return Query([&] { return m_Real->ReadbackImage(image, x, y, width, height, destX, destY); });
}

void GfxDeviceClient::GrabIntoRenderTexture(RenderSurfaceBase* surface, RenderSurfaceBase* unused, int x,
                                            int y, int width, int height)
{
    if (!m_Threaded)
        return m_Real->GrabIntoRenderTexture(surface, unused, x, y, width, height);
    struct
    {
        RenderSurfaceBase* color;
        RenderSurfaceBase* depth;
        int32_t x, y, width, height;
    } block{surface, unused, x, y, width, height};
    WriteCommand(kGfxCmd_GrabIntoRenderTexture);
    WriteBlock(&block, 32, 8);
    Commit();
}

// Frames

bool GfxDeviceClient::QueryFrameStatsReset()
{
    // Tests m_Serialize, not m_Threaded, so the answer stays true while this thread owns the
    // device of a threaded client.
    if (m_Serialize)
        return true;
    return m_Real->QueryFrameStatsReset();
}

void GfxDeviceClient::BeginFrame()
{
    // Set in both modes; EndFrame does nothing unless a frame is open, and HandleInvalidState uses
    // it to close and reopen one.
    m_InsideFrame = true;
    // Each frame of the ES 2.0 device starts on the back buffer; the 3.0
    // device's where a discarded buffer has to be cleared.
    if (m_Renderer == kGfxRendererOpenGLES20 ||
        (m_Renderer == kGfxRendererOpenGLES30 && gGLESCaps != nullptr && gGLESCaps->clearOnDiscard))
        ForgetActiveTargets();
    if (!m_Threaded)
        return m_Real->BeginFrame();
    // The render thread stays at most one frame behind: the presents sent
    // since the last frame began are waited for here.
    for (; m_PresentsInFlight > 0; --m_PresentsInFlight)
        m_Worker->WaitForPresent();
    // The first present after this point will report that none came before it in the frame.
    m_PresentPending = false;
    WriteCommand(kGfxCmd_BeginFrame);
    // The first frame has no frame before it, so waits counted while loading are dropped rather
    // than listed. From the second on, the finished frame's count is appended and its number in
    // the log is the length of the list.
    if (m_FramesBegun++ > 0)
    {
        m_WaitsByFrame.push_back(m_FrameWaitCount);
        if (m_LogWaits)
        {
            std::string places;
            for (const auto& [place, count] : m_FrameWaitsByPlace)
                places += " " + place + " x" + std::to_string(count);
            PrintConsole("GfxDevice: frame %d waited for the render thread %d times%s\n",
                         int(m_WaitsByFrame.size()), m_FrameWaitCount, places.c_str());
        }
    }
    // Cleared after the log line has used them; waits from here on belong to the new frame.
    m_FrameWaitCount = 0;
    m_FrameWaitsByPlace.clear();
}

void GfxDeviceClient::WaitForPresents()
{
    // Each present sent is matched by one wait, here or in BeginFrame, so the two loops share the
    // counter. With direct calls the loop does not run and the count stays for later.
    for (; m_Threaded && m_PresentsInFlight > 0; --m_PresentsInFlight)
        m_Worker->WaitForPresent();
}

void GfxDeviceClient::SetClipAllDrawing(bool clip)
{
    m_ClipAll = clip;
    if (!m_Threaded)
        return m_Real->SetClipAllDrawing(clip);
    WriteCommand(kGfxCmd_SetClipAllDrawing);
    WriteValue<int32_t>(Flag(clip));
}

void GfxDeviceClient::EndFrame()
{
    // A second EndFrame, or one without BeginFrame, does nothing, so the device does not see an
    // unmatched end.
    if (!m_InsideFrame)
        return;
    m_InsideFrame = false;
    if (!m_Threaded)
        return m_Real->EndFrame();
    WriteCommand(kGfxCmd_EndFrame);
}

void GfxDeviceClient::PresentToScreen()
{
    PresentFrame();
}

void GfxDeviceClient::PresentFrame()
{
    if (!m_Threaded)
        return m_Real->PresentToScreen();
    // Read before the flag is set: the first present since BeginFrame sends noEarlierPending as 1,
    // a further one in the same frame sends 0.
    const bool earlierPending = m_PresentPending;
    m_PresentPending = true;
    ++m_PresentCounter;
    struct
    {
        uint8_t noEarlierPending, hasRecord, pad[2];
        int32_t counter;
    } block{uint8_t(earlierPending ? 0 : 1), 0, {0, 0}, m_PresentCounter};
    WriteCommand(kGfxCmd_PresentFrame);
    WriteBlock(&block, 8);
    Commit();
    // Counted for each present command, since BeginFrame waits once per count. A present that was
    // counted without being sent would leave it waiting for good.
    ++m_PresentsInFlight;
}

bool GfxDeviceClient::IsValidState()
{
    // The devices ask the shell whether their context was lost, which any
    // thread may do.
    return m_Real == nullptr || m_Real->IsValidState();
}

bool GfxDeviceClient::HandleInvalidState()
{
    if (IsValidState())
        return true;
    // An open frame is ended before the device is taken over and begun again only if recovery
    // worked. After a failure the frame stays closed, so the caller's own EndFrame does nothing.
    const bool wasInside = m_InsideFrame;
    if (wasInside)
        EndFrame();
    // The device is called on this thread, so the worker has to let go of it first. Without a
    // worker stream both ownership calls return at once.
    AcquireThreadOwnership();
    const bool result = m_Real->HandleInvalidState();
    ReleaseThreadOwnership();
    if (result && wasInside)
        BeginFrame();
    return result;
}

void GfxDeviceClient::FinishRendering()
{
    if (!m_Threaded)
        return m_Real->FinishRendering();
    // Commands are performed in order, so once this one has been answered, everything written
    // before it has been done too.
    WriteCommand(kGfxCmd_FinishRendering);
    SubmitAndWait();
}

void GfxDeviceClient::AcquireThreadOwnership()
{
    if (!m_Serialize)
        return;
    // Nested calls only count. The device changes hands on the first one, so each acquire needs
    // its own release.
    if (m_OwnershipCount++ > 0)
        return;
    // The order matters: the worker gives the device up when it performs the command, the wait
    // makes sure that has happened, and only then does this thread take it. With m_Threaded false,
    // later calls go to the device directly.
    WriteCommand(kGfxCmd_AcquireThreadOwnership);
    SubmitAndWait();
    m_Real->AcquireThreadOwnership();
    SetRealGfxDeviceThreadOwnership();
    m_Threaded = false;
}

void GfxDeviceClient::ReleaseThreadOwnership()
{
    // A release without an acquire is ignored, so the count cannot become negative.
    if (!m_Serialize || m_OwnershipCount <= 0)
        return;
    if (--m_OwnershipCount > 0)
        return;
    // The owner may have changed the targets.
    ReadActiveTargetsFromDevice();
    // Follows the read of the targets, which needs the device, and precedes the command that lets
    // the worker take it, so the two threads do not hold it together.
    m_Real->ReleaseThreadOwnership();
    m_Threaded = true;
    // This thread has let go of the device: the worker takes it when it
    // reaches the command, before anything written after it, so nothing
    // waits here.
    WriteCommand(kGfxCmd_ReleaseThreadOwnership);
    Commit();
}

// Immediate mode

void GfxDeviceClient::ImmediateVertex(float x, float y, float z)
{
    if (!m_Threaded)
        return m_Real->ImmediateVertex(x, y, z);
    // The three floats are copied into the stream. There is no Commit per vertex: ImmediateEnd
    // publishes what has gathered, which keeps the cost of a vertex low.
    const float block[3] = {x, y, z};
    WriteCommand(kGfxCmd_ImmediateVertex);
    WriteBlock(block, 12);
}

void GfxDeviceClient::ImmediateNormal(float x, float y, float z)
{
    if (!m_Threaded)
        return m_Real->ImmediateNormal(x, y, z);
    const float block[3] = {x, y, z};
    WriteCommand(kGfxCmd_ImmediateNormal);
    WriteBlock(block, 12);
}

void GfxDeviceClient::ImmediateColor(float r, float g, float b, float a)
{
    if (!m_Threaded)
        return m_Real->ImmediateColor(r, g, b, a);
    const float block[4] = {r, g, b, a};
    WriteCommand(kGfxCmd_ImmediateColor);
    WriteBlock(block, 16);
}

void GfxDeviceClient::ImmediateTexCoordAll(float x, float y, float z)
{
    if (!m_Threaded)
        return m_Real->ImmediateTexCoordAll(x, y, z);
    const float block[3] = {x, y, z};
    WriteCommand(kGfxCmd_ImmediateTexCoordAll);
    WriteBlock(block, 12);
}

void GfxDeviceClient::ImmediateTexCoord(int unit, float x, float y, float z)
{
    if (!m_Threaded)
        return m_Real->ImmediateTexCoord(unit, x, y, z);
    // The unit and the three coordinates share one block of 16 bytes, where ImmediateTexCoordAll
    // sends 12 without a unit.
    struct
    {
        int32_t unit;
        float x, y, z;
    } block{unit, x, y, z};
    WriteCommand(kGfxCmd_ImmediateTexCoord);
    WriteBlock(&block, 16);
}

void GfxDeviceClient::ImmediateBegin(int primitive)
{
    if (!m_Threaded)
        return m_Real->ImmediateBegin(primitive);
    WriteCommand(kGfxCmd_ImmediateBegin);
    WriteValue<int32_t>(primitive);
    Commit();
}

void GfxDeviceClient::ImmediateCoversViewport()
{
    if (!m_Threaded)
        return m_Real->ImmediateCoversViewport();
    WriteCommand(kGfxCmd_ImmediateCoversViewport);
    Commit();
}

void GfxDeviceClient::ImmediateEnd()
{
    if (!m_Threaded)
        return m_Real->ImmediateEnd();
    // Sent before the end command, so values changed between ImmediateBegin and ImmediateEnd still
    // count for these vertices.
    SendChangedBuiltins();
    WriteCommand(kGfxCmd_ImmediateEnd);
    Commit();
}

void GfxDeviceClient::BeforeDrawCall(bool immediateMode)
{
    // Threaded, the device makes this call itself before each draw.
    if (!m_Threaded)
        m_Real->BeforeDrawCall(immediateMode);
}

// CPU fences

uint32_t GfxDeviceClient::GetNextCPUFence() const
{
    // The number the next InsertCPUFence will return, so a caller can note it before the fence
    // exists. Without a worker stream it is 0, and waiting on a fence then returns at once.
    return m_Serialize ? m_FenceCounter + 1 : 0;
}

uint32_t GfxDeviceClient::InsertCPUFence()
{
    if (!m_Serialize)
        return 0;
    // The command carries no number: a fence is known by its place in the order of inserts, so the
    // command and the counter must go up together. Publishing it at once lets a waiter be released
    // without further writes.
    WriteCommand(kGfxCmd_InsertCPUFence);
    Commit();
    return ++m_FenceCounter;
}

void GfxDeviceClient::WaitOnCPUFence(uint32_t fence)
{
    if (!m_Serialize)
        return;
    // The signed difference also works when the counter wraps: with the counter at 0xFFFFFFFF,
    // fence 0 gives 1 and is refused as not yet inserted. Fence 5 with the counter at 7 gives -2
    // and is waited for. Waiting on a fence that is not in the stream would not end.
    if (int32_t(fence - m_FenceCounter) > 0)
    {
        ErrorString("CPU fence is invalid or very old!");
        return;
    }
    m_Worker->WaitOnCPUFence(fence);
}

// Statistics: the device counts its draws; the client hands them on.

void GfxDeviceClient::ResetFrameStats()
{
    // The base resets the client's own counters; the device's draw counters are reset separately,
    // in stream order when threaded.
    GfxDevice::ResetFrameStats();
    if (!m_Threaded)
        m_Real->ResetFrameStats();
    else
        WriteCommand(kGfxCmd_ResetFrameStats);
}

void GfxDeviceClient::BeginFrameStats()
{
    GfxDevice::BeginFrameStats();
    if (!m_Threaded)
        m_Real->BeginFrameStats();
    else
        WriteCommand(kGfxCmd_BeginFrameStats);
}

void GfxDeviceClient::EndFrameStats()
{
    GfxDevice::EndFrameStats();
    if (!m_Threaded)
        m_Real->EndFrameStats();
    else
        WriteCommand(kGfxCmd_EndFrameStats);
    // The end command just written may not have been performed, and nothing waits for it here, so
    // the worker supplies the last frame figures it has. Without a worker the device's counters
    // are up to date and are copied directly.
    if (m_Serialize)
        m_Worker->GetLastFrameStats(m_FrameStats);
    else
        GfxDeviceStats::CopyDrawCounters(m_FrameStats, m_Real->GetFrameStats());
}

const RenderSurfaceBase* GfxDeviceClient::CurrentTargetForSize() const
{
    // ES 3.0 measures its first colour surface, ES 2.0 always the back buffer.
    if (m_Renderer == kGfxRendererOpenGLES30 && m_ActiveColor[0] != nullptr)
        return m_ActiveColor[0];
    // With no colour surface noted, the drawing goes to the back buffer, so its size is the
    // answer.
    return m_Real != nullptr ? m_Real->GetBackBufferColorSurface() : nullptr;
}

int GfxDeviceClient::GetCurrentTargetWidth() const
{
    // Answered from the surface object the client already knows, without a wait; the size is 0
    // when there is no surface.
    if (KnowsActiveTargets())
    {
        const RenderSurfaceBase* target = CurrentTargetForSize();
        return target != nullptr ? target->width : 0;
    }
    return Query([&] { return m_Real->GetCurrentTargetWidth(); });
}

int GfxDeviceClient::GetCurrentTargetHeight() const
{
    if (KnowsActiveTargets())
    {
        const RenderSurfaceBase* target = CurrentTargetForSize();
        return target != nullptr ? target->height : 0;
    }
    return Query([&] { return m_Real->GetCurrentTargetHeight(); });
}

void GfxDeviceClient::ReloadResources()
{
    // Reloading puts the GLES devices back on the back buffer, so the noted targets would be out
    // of date.
    if (m_Renderer == kGfxRendererOpenGLES30 || m_Renderer == kGfxRendererOpenGLES20)
        ForgetActiveTargets();
    RunOnDevice([&] { m_Real->ReloadResources(); });
}

// Compute (no back end here has compute; the calls still reach the device)

int GfxDeviceClient::CreateComputeBufferID()
{
    return m_Real->CreateComputeBufferID();
}

void GfxDeviceClient::SetComputeBufferData(int buffer, const void* data, size_t size)
{
    MarkRecordingFailed();
    RunOnDevice([&] { m_Real->SetComputeBufferData(buffer, data, size); });
}

void GfxDeviceClient::CopyComputeBufferCount(int source, int destination, int offset)
{
    RunOnDevice([&] { m_Real->CopyComputeBufferCount(source, destination, offset); });
}

void GfxDeviceClient::CreateComputeBuffer(int id, int count, int stride, int flags)
{
    RunOnDevice([&] { m_Real->CreateComputeBuffer(id, count, stride, flags); });
}

void GfxDeviceClient::DestroyComputeBuffer(int id)
{
    RunOnDevice([&] { m_Real->DestroyComputeBuffer(id); });
}

void GfxDeviceClient::DrawProceduralIndirect(int topology, int buffer, int offset)
{
    RunOnDevice([&] { m_Real->DrawProceduralIndirect(topology, buffer, offset); });
}

// Recording and the values that come from property sheets

uint8_t* GfxDeviceClient::ReserveValues(uint32_t size, uint32_t alignment)
{
    // Hands out room in the stream to be filled in place, which has to happen before the next
    // Commit lets the worker read it.
    uint8_t* out = static_cast<uint8_t*>(m_CurrentQueue->GetWriteDataPointer(size, alignment));
    // A growing queue can move its buffer on a reserve, so the base is read again after each one.
    // Pointers from an earlier reserve are not to be used after this call; places in a recording
    // are kept as offsets from the base.
    if (m_RecordingDepth > 0)
        m_Recorder.base = static_cast<const uint8_t*>(m_CurrentQueue->GetBuffer());
    return out;
}

void GfxDeviceClient::CollectRecorderFailure()
{
    // Passes a failure the patch recorder met on to the recording, so EndRecording gives out no
    // list, and clears the recorder's flag for the next call.
    if (m_Recorder.failed)
        MarkRecordingFailed();
    m_Recorder.failed = false;
}

// Writes one value to its place in the stream or in a local array. While recording, a value that
// comes from a property is also noted with its name, where it was found and where it was written,
// so a later replay can put the current value there.
void GfxDeviceClient::EvaluateFloatInto(const ShaderFloatValue& value, const Vexil::PropertySheet* sheet,
                                        float* out)
{
    // An ID of -1 marks a literal, as LiteralValue makes it. It cannot change between replays, so
    // it is not noted.
    if (value.propertyID == -1)
    {
        *out = value.literal;
        return;
    }
    int location = Vexil::kPropNotFound;
    const FastPropertyName name(value.propertyID);
    const float* found = Vexil::PropertySheet::FindFloat(sheet, name, &location);
    *out = *found;
    if (m_RecordingDepth > 0)
        m_Recorder.AddFloat(name, location, found, out);
}

void GfxDeviceClient::EvaluateColorInto(const ShaderColorValue& value, const Vexil::PropertySheet* sheet,
                                        float* out)
{
    // Without a vector property each component is resolved on its own, so one colour may mix
    // literals and float properties, and up to four values are noted for it.
    if (value.vectorPropertyID == -1)
    {
        for (int i = 0; i < 4; ++i)
            EvaluateFloatInto(value.components[i], sheet, out + i);
        return;
    }
    int location = Vexil::kPropNotFound;
    const FastPropertyName name(value.vectorPropertyID);
    const float* found = Vexil::PropertySheet::FindVector(sheet, name, &location);
    // A vector property is copied and noted as one piece of 16 bytes.
    std::memcpy(out, found, 16);
    if (m_RecordingDepth > 0)
        m_Recorder.AddVector(name, location, found, out);
}

void GfxDeviceClient::RecordSetBlendState(const BlendStateObject* state, const ShaderFloatValue& alphaRef,
                                          const Vexil::PropertySheet* sheet)
{
    if (!m_Threaded)
        return m_Real->SetBlendState(DeviceStateOf(state), GraphicsHelper::EvaluateFloat(alphaRef, sheet));
    // Writes the same bytes as SetBlendState, so the reader needs one form of the command. The
    // alpha reference is evaluated right in the stream, because a recording has to know its place
    // there.
    WriteCommand(kGfxCmd_SetBlendState);
    WritePointer(state);
    EvaluateFloatInto(alphaRef, sheet, reinterpret_cast<float*>(ReserveValues(4, 4)));
}

void GfxDeviceClient::RecordSetMaterial(const ShaderColorValue& ambient, const ShaderColorValue& diffuse,
                                        const ShaderColorValue& specular, const ShaderColorValue& emission,
                                        const ShaderFloatValue& shininess, const Vexil::PropertySheet* sheet)
{
    // The same evaluation serves both modes: block points at this array for a direct call and into
    // the stream otherwise. For a direct call no recording is open, so nothing is noted with a
    // local address.
    float direct[17];
    float* block = direct;
    if (m_Threaded)
    {
        WriteCommand(kGfxCmd_SetMaterial);
        block = reinterpret_cast<float*>(ReserveValues(68, 4));
    }
    EvaluateColorInto(ambient, sheet, block);
    EvaluateColorInto(diffuse, sheet, block + 4);
    EvaluateColorInto(specular, sheet, block + 8);
    EvaluateColorInto(emission, sheet, block + 12);
    EvaluateFloatInto(shininess, sheet, block + 16);
    if (!m_Threaded)
        m_Real->SetMaterial(block, block + 4, block + 8, block + 12, block[16]);
}

void GfxDeviceClient::RecordSetColor(const ShaderColorValue& color, const Vexil::PropertySheet* sheet)
{
    if (!m_Threaded)
    {
        // EvaluateColor from the helper is enough on the direct path, where no value has to be
        // noted for a replay.
        float c[4];
        GraphicsHelper::EvaluateColor(color, sheet, c);
        return m_Real->SetColor(c);
    }
    WriteCommand(kGfxCmd_SetColor);
    EvaluateColorInto(color, sheet, reinterpret_cast<float*>(ReserveValues(16, 4)));
}

void GfxDeviceClient::RecordEnableFog(int fogMode, const ShaderFloatValue& start, const ShaderFloatValue& end,
                                      const ShaderFloatValue& density, const ShaderColorValue& color,
                                      const Vexil::PropertySheet* sheet)
{
    if (!m_Threaded)
    {
        // The direct path resolves the values and goes through EnableFog, which also keeps
        // m_FogState and calls the device.
        GfxFogParams fog;
        fog.mode = fogMode;
        GraphicsHelper::EvaluateColor(color, sheet, fog.color);
        fog.start = GraphicsHelper::EvaluateFloat(start, sheet);
        fog.end = GraphicsHelper::EvaluateFloat(end, sheet);
        fog.density = GraphicsHelper::EvaluateFloat(density, sheet);
        return EnableFog(fog);
    }
    WriteCommand(kGfxCmd_EnableFog);
    uint8_t* out = ReserveValues(sizeof(GfxFogBlock), 4);
    GfxFogBlock* block = reinterpret_cast<GfxFogBlock*>(out);
    // The block is filled in place. No other reserve may come between here and the last value,
    // since the queue could move its buffer and leave this pointer behind.
    block->mode = fogMode;
    EvaluateColorInto(color, sheet, block->color);
    EvaluateFloatInto(start, sheet, &block->start);
    EvaluateFloatInto(end, sheet, &block->end);
    EvaluateFloatInto(density, sheet, &block->density);
    // Runs after all values have been resolved, since it copies them out of the block into the
    // state that picks the fog variant of later shaders.
    SetFogState(*block);
    if (m_RecordingDepth > 0)
        m_Contexts[1].fogOffset = int(out - m_Recorder.base);
}

// Binds one sub-program per stage with values taken from the sheet. Anything that may write
// commands or wait, meaning variants, tables and built-in values, is dealt with first; then the
// shader command, its block and the prepared values go out as one unbroken run.
void GfxDeviceClient::SetShadersMainThread(Vexil::SubProgram* const subPrograms[kShaderStageCount],
                                           const Vexil::PropertySheet* sheet)
{
    if (!m_Threaded)
    {
        // The device binds them itself; the client's copy follows.
        SetShadersOnDevice(*m_Real, subPrograms, sheet);
        // Direct binding is the one case where the device can simply be asked what it now counts
        // as active, so no rule has to be repeated here.
        for (int stage = 0; stage < kShaderStageCount; ++stage)
            m_CurrentContext->stageActive[stage] = m_Real->IsShaderActive(stage) ? 1 : 0;
        m_CurrentContext->shadersSet = true;
        return;
    }
    const int fogMode = RendererUsesFogVariants(m_Renderer) ? m_FogState.mode : 0;
    // Keeps the index within the four tables: a negative mode becomes 0, and 5 & 3 gives 1.
    // Renderers without fog variants use table 0.
    const int index = std::max(fogMode, 0) & 3;
    GfxSetShadersArgs block{};
    for (int stage = 0; stage < kShaderStageCount; ++stage)
    {
        Vexil::SubProgram* sub = subPrograms[stage];
        // An empty stage keeps the zeros of the block: no program, no table and size 0.
        if (sub == nullptr)
            continue;
        GpuProgramParamTable* table = sub->paramTables[index];
        // The variant is made (and waited for) before the command is written,
        // and the table made ready before its size is taken.
        if (table != nullptr && table->GetState() != GpuProgramParamTable::kReady)
            CreateFogVariantProgram(sub, fogMode);
        if (table != nullptr)
            table->MakeReadyIfDirty();
        block.programs[stage] = sub->gpuProgram;
        block.tables[stage] = table;
        // This size is both sent to the reader and used for the reserve below, so the table must
        // not change between here and PrepareValues.
        block.sizes[stage] = table ? table->GetValuesSize() : 0;
    }
    ComputeStageActive(m_Renderer, block.programs, block.tables, m_CurrentContext->stageActive);
    m_CurrentContext->shadersSet = true;
    // Has to come before WriteCommand: a built-in value command written later would land between
    // the shader block and its values.
    SendChangedBuiltins();
    WriteCommand(kGfxCmd_SetShaders);
    WriteBlock(&block, sizeof(block), 8);
    GfxPatchRecorder* recorder = GetPatchRecorder();
    for (int stage = 0; stage < kShaderStageCount; ++stage)
    {
        if (block.sizes[stage] <= 0)
            continue;
        // The values are prepared straight into the stream.
        uint8_t* out = ReserveValues(uint32_t(block.sizes[stage]), 1);
        // While recording, the recorder notes the values written here, so a replay with other
        // property values can renew them.
        block.tables[stage]->PrepareValues(sheet, out, nullptr, recorder);
    }
    // Checked once after the last stage: one value that could not be noted is enough to spoil the
    // recording.
    CollectRecorderFailure();
}

void GfxDeviceClient::SetTextureCombiners(TextureCombiners* combiners, const Vexil::PropertySheet* sheet)
{
    if (combiners == nullptr)
        return;
    if (!m_Threaded)
        return m_Real->SetTextureCombiners(combiners, sheet);
    enum
    {
        kMaxStages = 32
    };
    // The same limits as in SetTextureCombinersThreadable, so both writers send the same number of
    // stages for the same combiners.
    const int count =
        std::clamp(std::min(combiners->stageCount, gGraphicsCaps.maxTexCoords), 0, int(kMaxStages));
    WriteCommand(kGfxCmd_SetTextureCombiners);
    WritePointer(combiners);
    WriteValue<int32_t>(count);
    if (count <= 0)
        return;
    // The stage records and colours evaluated in place, each value noted
    // while recording.
    TexEnvStageSetup* setups = reinterpret_cast<TexEnvStageSetup*>(
        ReserveValues(uint32_t(sizeof(TexEnvStageSetup) * size_t(count)), 8));
    for (int unit = 0; unit < count; ++unit)
    {
        const Vexil::TextureStage& stage = combiners->stages[unit];
        Vexil::TexEnv* env =
            Vexil::PropertySheet::FindTexture(sheet, FastPropertyName(stage.textureName), kTexDimAny);
        TexEnvStageSetup setup;
        env->FillStageSetup(unit, FastPropertyName(stage.matrixName), sheet, setup);
        // Each record is completed in a local variable and copied to the stream as a whole.
        std::memcpy(&setups[unit], &setup, sizeof(setup));
        // Notes the texture binding and its matrix for a replay, together with the place of this
        // stage's record.
        if (m_RecordingDepth > 0)
            m_Recorder.AddTexture(env, unit, stage.matrixName,
                                  GfxTexEnvPatch::kBinding | GfxTexEnvPatch::kMatrix, &setups[unit]);
    }
    // Reserved only after the stage records have been filled and noted: this reserve may move a
    // recording's buffer, and setups would then point into the old one.
    float* colors = reinterpret_cast<float*>(ReserveValues(uint32_t(16 * count), 4));
    // Four floats per unit, so the colour of unit 2 starts at colors + 8.
    for (int unit = 0; unit < count; ++unit)
        EvaluateColorInto(combiners->stages[unit].constantColor, sheet, colors + 4 * unit);
}

bool GfxDeviceClient::BeginRecording()
{
    if (m_RecordingDepth > 0)
    {
        // One recording context: a second one would write over the first.
        ErrorString("BeginRecording: a recording is already open");
        return false;
    }
    m_RecordingDepth = 1;
    m_IsRecording = true;
    GfxRecordingContext& context = m_Contexts[1];
    context.ResetForRecording();
    // The recording starts from the stages that are active now, so IsShaderActive answers
    // correctly before the first shader is recorded. shadersSet then tells whether the recording
    // binds any itself.
    std::memcpy(context.stageActive, m_Contexts[0].stageActive, sizeof(context.stageActive));
    context.shadersSet = false;
    m_CurrentContext = &context;
    m_CurrentQueue = &context.queue;
    // The recorder measures offsets from this address, so it must be the recording's buffer before
    // the first value is noted.
    m_Recorder.base = static_cast<const uint8_t*>(context.queue.GetBuffer());
    m_Recorder.failed = false;
    // Recording needs calls to be encoded even when the client otherwise calls the device
    // directly, so the flag is forced on and its old value is kept for EndRecording.
    m_ThreadedBeforeRecording = m_Threaded;
    m_Threaded = true;
    return true;
}

bool GfxDeviceClient::EndRecording(GfxDisplayList** outList)
{
    *outList = nullptr;
    if (m_RecordingDepth == 0)
    {
        ErrorString("EndRecording without BeginRecording");
        return false;
    }
    GfxRecordingContext& context = m_Contexts[1];
    // Marks the end of the list, so that a replay stops there.
    WriteCommand(kGfxCmd_EndOfDisplayList);
    Commit();
    // Both failures are read before the reset below clears the context: a call that cannot be
    // recorded, and a queue that could not take a write.
    const bool failed = context.recordingFailed || context.queue.HasWriteFailed();
    // The list takes what it needs from the buffer and the context here, since the next line
    // empties them for the next recording.
    ThreadedDisplayList* list =
        new ThreadedDisplayList(context.queue.GetBuffer(), context.queue.GetCurrentSize(), context);
    context.ResetForRecording();
    m_RecordingDepth = 0;
    m_IsRecording = false;
    // The mode, context and queue of the time before the recording must be back before Call, so
    // that the list plays into the live stream or the device and not into the recording.
    m_Threaded = m_ThreadedBeforeRecording;
    m_CurrentContext = &m_Contexts[0];
    m_CurrentQueue = &m_Queue;
    // What was recorded takes effect now.
    list->Call();
    // The commands have taken effect once even when the recording failed. The caller then gets
    // false and no list, and has to issue the calls again next time instead of replaying them.
    if (failed)
    {
        list->Release();
        return false;
    }
    *outList = list;
    // Logged for the first list that succeeds, and not again.
    if (m_RecordedLists++ == 0 && HasCommandLineArgument("verbose"))
        PrintConsole("GfxDevice: pass set-ups are kept as display lists\n");
    return true;
}

void GfxDeviceClient::ClearFogState()
{
    // Leaves a fog state that is already off as it is, and keeps colour, start and end otherwise.
    // No command is written, so this changes the client's copy alone.
    if (m_FogState.mode != 0)
    {
        m_FogState.mode = 0;
        m_FogState.density = 0.0f;
    }
}

void GfxDeviceClient::SetFogState(const GfxFogBlock& fog)
{
    // Takes over a block in the stream's layout field by field, without writing a command.
    // RecordEnableFog uses it once its block is complete.
    m_FogState.mode = fog.mode;
    std::memcpy(m_FogState.color, fog.color, sizeof(m_FogState.color));
    m_FogState.start = fog.start;
    m_FogState.end = fog.end;
    m_FogState.density = fog.density;
}

void GfxDeviceClient::SetStageActiveFlags(const uint8_t flags[kShaderStageCount])
{
    // Writes to the current context: while a recording is open its flags change and the live ones
    // stay as they are.
    std::memcpy(m_CurrentContext->stageActive, flags, kShaderStageCount);
}
