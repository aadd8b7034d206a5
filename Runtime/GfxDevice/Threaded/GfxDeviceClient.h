#pragma once
// The device the engine renders through when the device runs on a render
// thread: every call becomes a command in a ring buffer that the worker
// performs on the back end's device. Answers that rendering code asks for
// often come from the client's own copies; buffers and state objects are
// made by commands that name them by client-side records the worker fills;
// reading back waits for the worker. Unthreaded, the client calls the device at
// once. While the calling thread holds thread ownership the client calls
// the device directly too.
#include "Runtime/Core/CommandRingBuffer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceCommands.h"
#include "Runtime/GfxDevice/Threaded/ThreadedDisplayList.h"

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

class GfxDeviceWorker;
class ThreadedDynamicVBO;

// The client's state records by the bytes of their description; each
// lives as long as the client.
template <class Desc, class Record> class StateRecordCache
{
public:
    ~StateRecordCache()
    {
        for (auto& [key, record] : m_Records)
            delete record;
    }
    // The record for the description; make(record) has a new one's device
    // object made.
    template <class Make> const Record* FindOrCreate(const Desc& desc, Make make)
    {
        std::string key(reinterpret_cast<const char*>(&desc), sizeof(desc));
        auto it = m_Records.find(key);
        if (it != m_Records.end())
            return it->second;
        Record* record = new Record();
        record->sourceState = desc;
        m_Records.emplace(std::move(key), record);
        make(record);
        return record;
    }

private:
    std::map<std::string, Record*> m_Records;
};

class GfxDeviceClient : public GfxThreadableDevice
{
public:
    enum
    {
        kQueueSize = 8 * 1024 * 1024,
        kMaxComputeHandles = 16,
    };

    GfxDeviceClient(bool threaded, int queueSize = kQueueSize);
    ~GfxDeviceClient() override;

    // Makes the back end's device through the worker; false when it failed.
    bool Start(int renderer);

    GfxDevice& GetRealDevice() const { return *m_Real; }
    GfxDeviceWorker& GetWorker() const { return *m_Worker; }
    GfxCommandQueue& GetCurrentQueue() { return *m_CurrentQueue; }
    // Commands go into the stream (false: the device is called at once).
    bool IsThreaded() const { return m_Threaded; }
    bool IsSerializing() const { return m_Serialize; }

    // Stream writing, for the client and its buffers.
    // Each command publishes the one before: a writer that then finds the
    // ring full sleeps only on bytes the worker can already take.
    void WriteCommand(GfxCommandId id)
    {
        m_CurrentQueue->CommitWrite();
        m_CurrentQueue->WriteValue<int32_t>(int32_t(id));
    }
    template <class T> void WriteValue(const T& value) { m_CurrentQueue->WriteValue(value); }
    void WritePointer(const void* pointer)
    {
        m_CurrentQueue->WriteValue<uint64_t>(uint64_t(reinterpret_cast<uintptr_t>(pointer)));
    }
    void WriteBlock(const void* data, uint32_t size, uint32_t alignment = 4)
    {
        std::memcpy(m_CurrentQueue->GetWriteDataPointer(size, alignment), data, size);
    }
    // The caller's bytes in chunks (the reader knows the length).
    void WriteStreamed(const void* data, uint32_t size)
    {
        m_CurrentQueue->WriteLargeData(data, size, 4, kGfxLargeDataChunkSize);
    }
    void Commit() { m_CurrentQueue->CommitWrite(); }
    // Bulk data after its command: inline up to half the ring, else streamed.
    void WriteBulkData(const void* data, uint32_t size);
    // Commits and waits until the worker has performed the command. Each
    // wait is counted, by frame and by the place that asked for it.
    // (The place is the caller's: gcc and clang fill these defaults at the call.)
    void SubmitAndWait(const char* file = __builtin_FILE(), int line = __builtin_LINE());

    // Waits for the worker so far, and in each frame that has ended (from
    // one BeginFrame to the next; the frame open now is not in the list).
    int GetWaitCount() const { return m_WaitCount; }
    const std::vector<int>& GetWaitsByFrame() const { return m_WaitsByFrame; }
    // "file:line" of each place that waited, with its count.
    const std::map<std::string, int>& GetWaitsByPlace() const { return m_WaitsByPlace; }

    // Runs f where the device may be called: at once when unthreaded or
    // while owning the device, otherwise on the worker while this thread
    // waits (so f may refer to the caller's stack).
    // While a recording is open the operation is not recorded: it runs on
    // the live stream (or at once) before the recorded calls are performed.
    template <class F>
    void RunOnDevice(F&& f, const char* file = __builtin_FILE(), int line = __builtin_LINE())
    {
        if (!m_Threaded || (m_RecordingDepth > 0 && (!m_Serialize || m_OwnershipCount > 0)))
        {
            f();
            return;
        }
        using Fn = std::remove_reference_t<F>;
        GfxSyncOperation operation{[](void* context) { (*static_cast<Fn*>(context))(); },
                                   const_cast<void*>(static_cast<const void*>(&f))};
        GfxCommandQueue* current = m_CurrentQueue;
        m_CurrentQueue = &m_Queue;
        WriteCommand(kGfxCmd_ExecuteSyncOperation);
        WritePointer(&operation);
        SubmitAndWait(file, line);
        m_CurrentQueue = current;
    }
    // Writes a command for one of the device's own objects (a buffer made,
    // filled or deleted) into the live stream, where the worker performs it
    // in order with everything after it; nothing waits, so the command must
    // carry copies of what it needs. False: the caller calls the device at
    // once (as RunOnDevice would).
    template <class W> bool WriteOnLiveStream(W&& write)
    {
        if (!m_Threaded || (m_RecordingDepth > 0 && (!m_Serialize || m_OwnershipCount > 0)))
            return false;
        GfxCommandQueue* current = m_CurrentQueue;
        m_CurrentQueue = &m_Queue;
        write();
        Commit();
        m_CurrentQueue = current;
        return true;
    }
    // An answer that is the same for every VBO of the device (which of
    // their source data its VBOs keep: 0 vertices, 1 indices), asked once.
    template <class F> bool AskOnceForVBOs(int which, F&& ask)
    {
        if (!m_Threaded)
            return ask();
        if (m_VBOAnswers[which] < 0)
            m_VBOAnswers[which] = Query(ask) ? 1 : 0;
        return m_VBOAnswers[which] == 1;
    }
    template <class F>
    auto Query(F&& f, const char* file = __builtin_FILE(), int line = __builtin_LINE()) const
    {
        using R = decltype(f());
        R result{};
        const_cast<GfxDeviceClient*>(this)->RunOnDevice([&] { result = f(); }, file, line);
        return result;
    }

    // GfxDevice
    void InvalidateState() override;
    void BeforePluginEvent() override;
    void AfterPluginEvent() override;
    void Clear(int clearFlags, const float color[4], float depth, int stencil) override;
    void SetInvertProjectionMatrix(bool enable) override;
    const BlendStateObject* CreateBlendState(const GfxBlendState& state) override;
    const DepthStateObject* CreateDepthState(const GfxDepthState& state) override;
    const StencilStateObject* CreateStencilState(const GfxStencilState& state) override;
    const RasterStateObject* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const BlendStateObject* state, float alphaRef) override;
    void SetRasterState(const RasterStateObject* state) override;
    void SetDepthState(const DepthStateObject* state) override;
    void SetStencilState(const StencilStateObject* state, int stencilRef) override;
    void SetSRGBWrite(bool enable) override;
    bool GetSRGBWrite() override { return m_SRGBWrite; }
    void SetInvertFrontFace(bool invert) override;
    void SetWireframe(bool enable) override;
    bool GetWireframe() const override { return m_Wireframe; }
    void SetWorldMatrix(const float matrix[16]) override;
    void SetViewMatrix(const float matrix[16]) override;
    void SetProjectionMatrix(const float matrix[16]) override;
    void GetWorldViewMatrix(float out[16]) const override;
    void GetWorldMatrix(float out[16]) const override;
    void GetViewMatrix(float out[16]) const override;
    void GetProjectionMatrix(float out[16]) const override;
    void GetDeviceProjectionMatrix(float out[16]) const override;
    void SetLODFadeW(float value) override;
    void SetNormalizationAndWinding(int normalization, bool mirroredWinding) override;
    void SetFixedFunctionLighting(bool lighting, bool separateSpecular, int colorMaterial) override;
    void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                     const float emissive[4], float shininess) override;
    void SetColor(const float color[4]) override;
    void SetViewport(int x, int y, int width, int height) override;
    void GetViewport(int out[4]) const override;
    void SetScissorRect(int x, int y, int width, int height) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override;
    void GetScissorRect(int out[4]) const override;
    void SetTexture(int shaderStage, int unit, int sampler, int textureID, int dimension,
                    float mipBias) override;
    void SetTextureTransform(int unit, int dimension, int texGen, bool identity,
                             const float matrix[16]) override;
    bool IsPositionRequiredForTexGen(int unit) const override;
    bool IsNormalRequiredForTexGen(int unit) const override;
    bool IsPositionRequiredForAnyTexGen() const override;
    bool IsNormalRequiredForAnyTexGen() const override;
    GpuProgram* CreateGpuProgram(const char* source, GpuProgramCreateContext& context) override;
    void DestroyGpuProgram(GpuProgram* program) override;
    void DisableLights(int first) override;
    void SetLight(int index, const GfxVertexLight& light) override;
    void SetAmbient(const float color[4]) override;
    TextureCombiners* CreateTextureCombiners(int stageCount, const Vexil::TextureStage* stages,
                                             const Vexil::PropertySheet* sheet, bool needsVertexData,
                                             bool separateSpecular) override;
    void DeleteTextureCombiners(TextureCombiners*& combiners) override;
    void SetTextureCombinersThreadable(TextureCombiners* combiners, const TexEnvStageSetup* setups,
                                       const float (*colors)[4]) override;
    bool IsShaderActive(int stage) const override;
    void DestroySubProgram(Vexil::SubProgram* subProgram) override;
    void CreateConstantBuffer(int id, int size) override;
    void SetMaterialProperties(const PropertyBlock& block) override;
    void SetShadersThreadable(GpuProgram* const programs[kShaderStageCount],
                              GpuProgramParamTable* const tables[kShaderStageCount],
                              const uint8_t* const values[kShaderStageCount]) override;
    void SetShadersMainThread(Vexil::SubProgram* const subPrograms[kShaderStageCount],
                              const Vexil::PropertySheet* sheet) override;
    void SetTextureCombiners(TextureCombiners* combiners, const Vexil::PropertySheet* sheet) override;
    void RecordSetBlendState(const BlendStateObject* state, const ShaderFloatValue& alphaRef,
                             const Vexil::PropertySheet* sheet) override;
    void RecordSetMaterial(const ShaderColorValue& ambient, const ShaderColorValue& diffuse,
                           const ShaderColorValue& specular, const ShaderColorValue& emission,
                           const ShaderFloatValue& shininess, const Vexil::PropertySheet* sheet) override;
    void RecordSetColor(const ShaderColorValue& color, const Vexil::PropertySheet* sheet) override;
    void RecordEnableFog(int fogMode, const ShaderFloatValue& start, const ShaderFloatValue& end,
                         const ShaderFloatValue& density, const ShaderColorValue& color,
                         const Vexil::PropertySheet* sheet) override;
    int CreateFogVariantProgram(Vexil::SubProgram* subProgram, int fogMode) override;
    void EnableFog(const GfxFogParams& fog) override;
    void DisableFog() override;
    VBO* CreateVBO() override;
    void DeleteVBO(VBO* vbo) override;
    DynamicVBO& GetDynamicVBO() override;
    GPUSkinningInfo* CreateGPUSkinningInfo() override;
    void DeleteGPUSkinningInfo(GPUSkinningInfo* info) override;
    void SkinOnGPU(GPUSkinningInfo* info, VBO* destination, bool lastThisFrame) override;
    void UpdateSkinSourceData(GPUSkinningInfo* info, const void* vertices, const void* influences,
                              bool dirty) override;
    void UpdateSkinBonePoses(GPUSkinningInfo* info, int boneCount, const Matrix4x4f* poses) override;
    RenderSurfaceBase* CreateRenderColorSurface(int textureID, int width, int height, int samples, int depth,
                                                int dimension, int colorFormat, int createFlags) override;
    RenderSurfaceBase* CreateRenderDepthSurface(int textureID, int width, int height, int samples,
                                                int dimension, int depthFormat, int createFlags) override;
    void DestroyRenderSurface(RenderSurfaceBase*& surface) override;
    void SetRenderTargets(int count, RenderSurfaceBase** colorSurfaces, RenderSurfaceBase* depthSurface,
                          int mipLevel, int cubeFace) override;
    void SetRenderTargetsWithFlags(int count, RenderSurfaceBase** colorSurfaces,
                                   RenderSurfaceBase* depthSurface, int mipLevel, int cubeFace,
                                   uint32_t flags) override;
    void ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination) override;
    void DiscardContents(RenderSurfaceBase* surface) override;
    void ImageEffectTargetHint() override;
    void MarkRestoreExpected(RenderSurfaceBase* surface) override;
    void CopyDepthBufferInto(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    RenderSurfaceBase* GetActiveRenderColorSurface(int index) override;
    RenderSurfaceBase* GetActiveRenderDepthSurface() override;
    bool IsRenderTargetSizeSupported(int width, int height) const override;
    void SetRenderSurfaceOption(RenderSurfaceBase* surface, int option, int value) override;
    int CreateTextureID() override;
    void FreeTextureID(int textureID) override;
    intptr_t WrapNativeTexture(intptr_t nativeTexture) override;
    void UpdateNativeTexture(int textureID, intptr_t nativeObject) override;
    intptr_t GetNativeTexturePointer(int textureID) const override;
    unsigned GetNativeTextureID(int textureID) const override;
    void UploadTexture2D(int textureID, int dimension, const uint8_t* data, size_t dataSize, int width,
                         int height, TextureFormat format, int mipCount, uint32_t uploadFlags,
                         int skipMipLevels, int usageMode, int colorSpace) override;
    void UploadTextureSubData2D(int textureID, const uint8_t* data, size_t dataSize, int mipLevel, int x,
                                int y, int width, int height, TextureFormat format, int colorSpace) override;
    void UploadTextureCube(int textureID, const uint8_t* data, size_t dataSize, int faceDataSize, int size,
                           TextureFormat format, int mipCount, uint32_t uploadFlags, int colorSpace) override;
    void UploadTexture3D(int textureID, const uint8_t* data, size_t dataSize, int width, int height,
                         int depth, TextureFormat format, int mipCount, uint32_t uploadFlags) override;
    void DeleteTexture(int textureID) override;
    void SetTextureParams(int textureID, int dimension, int filter, int wrap, int anisoLevel, bool hasMipMaps,
                          int colorSpace, float mipBias) override;
    void SetTextureName(int textureID, const char* name) override;
    int GetDefaultRTFormat() const override;
    int GetDefaultHDRRTFormat() const override;
    bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba32) override;
    bool ReadbackImage(PixelImageRef& image, int x, int y, int width, int height, int destX,
                       int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceBase* surface, RenderSurfaceBase* unused, int x, int y, int width,
                               int height) override;
    bool QueryFrameStatsReset() override;
    void BeginFrame() override;
    void EndFrame() override;
    void SetClipAllDrawing(bool clip) override;
    void WaitForPresents() override;
    bool IsClippingAllDrawing() const override { return m_ClipAll; }
    void PresentToScreen() override;
    void PresentFrame() override;
    bool IsValidState() override;
    bool HandleInvalidState() override;
    void FinishRendering() override;
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;
    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;
    void ImmediateTexCoord(int unit, float x, float y, float z) override;
    void ImmediateBegin(int primitive) override;
    void ImmediateCoversViewport() override;
    void ImmediateEnd() override;
    void BeforeDrawCall(bool immediateMode) override;
    uint32_t GetNextCPUFence() const override;
    uint32_t InsertCPUFence() override;
    void WaitOnCPUFence(uint32_t fence) override;
    void ResetFrameStats() override;
    void BeginFrameStats() override;
    void EndFrameStats() override;
    int GetCurrentTargetWidth() const override;
    int GetCurrentTargetHeight() const override;
    void ReloadResources() override;
    int CreateComputeBufferID() override;
    void SetComputeBufferData(int buffer, const void* data, size_t size) override;
    void CopyComputeBufferCount(int source, int destination, int offset) override;
    void CreateComputeBuffer(int id, int count, int stride, int flags) override;
    void DestroyComputeBuffer(int id) override;
    void DrawProceduralIndirect(int topology, int buffer, int offset) override;

    // Recording: one level; a second BeginRecording before EndRecording is
    // refused. Calls made meanwhile go into the recording, also unthreaded.
    bool BeginRecording() override;
    bool EndRecording(GfxDisplayList** outList) override;
    bool IsRecordingList() const { return m_RecordingDepth > 0; }
    // Where property values go while a recording is open (null otherwise).
    GfxPatchRecorder* GetPatchRecorder() { return m_RecordingDepth > 0 ? &m_Recorder : nullptr; }
    // A list called while recording: the recorded list keeps this reference.
    void KeepCalledList(GfxDisplayList* list) { m_Contexts[1].calledLists.push_back(list); }
    // Lists recorded (kept) and calls of lists.
    int GetRecordedListCount() const { return m_RecordedLists; }
    int GetListCallCount() const { return m_ListCalls; }
    void CountListCall() { ++m_ListCalls; }
    // The client's copies after a display list ran.
    void ClearFogState();
    void SetFogState(const GfxFogBlock& fog);
    void SetStageActiveFlags(const uint8_t flags[kShaderStageCount]);

    // Before a draw is written: the built-in values the engine changed.
    void BeforeStreamedDraw() { SendChangedBuiltins(); }

    // The present counter and whether a present awaits the next BeginFrame.
    int GetPresentCounter() const { return m_PresentCounter; }
    int GetOwnershipCount() const { return m_OwnershipCount; }

private:
    // A call that cannot be played again was recorded.
    void MarkRecordingFailed()
    {
        if (m_RecordingDepth > 0)
            m_Contexts[1].recordingFailed = true;
    }
    // Room in the current stream for a value block; while recording the
    // recorder's base follows the (growable) stream.
    uint8_t* ReserveValues(uint32_t size, uint32_t alignment);
    void CollectRecorderFailure();
    void EvaluateFloatInto(const ShaderFloatValue& value, const Vexil::PropertySheet* sheet, float* out);
    void EvaluateColorInto(const ShaderColorValue& value, const Vexil::PropertySheet* sheet, float* out);
    // Sends the built-in shader values changed on this side since the last
    // draw, so values the engine writes reach the device's own copy.
    void SendChangedBuiltins();
    // Applies a change both devices make to their built-in values in the same
    // way, so it is not sent again.
    template <class F> void MirrorBuiltins(F&& change)
    {
        change(m_BuiltinParamValues);
        RememberSentBuiltins();
    }
    void RememberSentBuiltins();
    void CopyBackBufferFromDevice();
    // The active targets as the device reports them (the GLES devices: the
    // client follows their rules; other devices are asked).
    void ForgetActiveTargets();
    void NoteActiveTargets(int count, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth);
    void ReadActiveTargetsFromDevice();
    bool KnowsActiveTargets() const;
    const RenderSurfaceBase* CurrentTargetForSize() const;
    void WriteRenderTargets(GfxCommandId id, int count, RenderSurfaceBase** colors, RenderSurfaceBase* depth,
                            int mipLevel, int cubeFace);

    GfxCommandQueue m_Queue;
    GfxCommandQueue* m_CurrentQueue;
    // 0: the live stream's state; 1: the open recording.
    GfxRecordingContext m_Contexts[2];
    GfxRecordingContext* m_CurrentContext = &m_Contexts[0];
    GfxPatchRecorder m_Recorder;
    int m_RecordingDepth = 0;
    int m_RecordedLists = 0;
    int m_ListCalls = 0;
    bool m_ThreadedBeforeRecording = false;
    GfxDeviceWorker* m_Worker;
    GfxDevice* m_Real = nullptr;
    ThreadedDynamicVBO* m_DynamicVBO = nullptr;
    // Whether the texgen queries' answer is false without asking the
    // render thread.
    bool TexGenAnswerKnownFalse() const;
    bool m_Serialize;
    bool m_Threaded;
    int m_OwnershipCount = 0;
    uint32_t m_FenceCounter = 0;
    bool m_PresentPending = false;
    int m_PresentsInFlight = 0;
    int m_PresentCounter = 0;
    int m_WaitCount = 0;
    int m_FrameWaitCount = 0;
    int m_FramesBegun = 0;
    int m_VBOAnswers[2] = {-1, -1};
    std::vector<int> m_WaitsByFrame;
    std::map<std::string, int> m_WaitsByPlace;
    std::map<std::string, int> m_FrameWaitsByPlace;
    // -verbose: each frame's waits are logged when the next one begins.
    bool m_LogWaits = false;

    // Copies that answer queries without the worker.
    float m_World[16];
    float m_View[16];
    float m_Projection[16];
    int m_Viewport[4] = {0, 0, 0, 0};
    int m_Scissor[4] = {0, 0, 0, 0};
    int m_ScissorState = -1; // -1 never set, 0 off, 1 on
    bool m_ClipAll = false;
    bool m_SRGBWrite = false;
    bool m_Wireframe = false;
    bool m_InvertFrontFace = false;
    RenderSurfaceBase* m_ActiveColor[4] = {};
    RenderSurfaceBase* m_ActiveDepth = nullptr;
    // The state records by description: one creating command each.
    StateRecordCache<GfxBlendState, ClientBlendState> m_BlendStates;
    StateRecordCache<GfxDepthState, ClientDepthState> m_DepthStates;
    StateRecordCache<GfxStencilState, ClientStencilState> m_StencilStates;
    StateRecordCache<GfxRasterState, ClientRasterState> m_RasterStates;
    // The built-in values as the device last got them from this side.
    struct SentBuiltins;
    SentBuiltins* m_Sent;
};

// Makes the device the player renders through when the device runs on a
// render thread (threaded) or through the client unthreaded; null when the
// back end's device cannot be made (the threading mode then goes back to 0).
GfxDevice* CreateDeviceClient(int renderer, bool threaded);
