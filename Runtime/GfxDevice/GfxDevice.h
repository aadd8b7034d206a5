#pragma once
// The one rendering device every rendering subsystem talks to. The base
// holds what is common to all back ends (built-in shader values, statistics,
// the VBO registry, back-buffer surfaces, batching and skinning, immediate
// shapes) and gives default bodies; each back end supplies the rest. Nothing
// above this folder talks to GL: the back ends are the only way in.
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/PropertyBlock.h"
#include "Runtime/GfxDevice/ThreadSharedObject.h"
#include "Runtime/GfxDevice/VertexBuffers.h"

#include <cstdint>
#include <vector>

class DynamicVBO;
class GpuProgram;
class PixelImageRef;
class RenderTexture;
// The texture format numbering of Runtime/GfxDevice/TextureFormat.h.
typedef int32_t TextureFormat;
class GpuProgramParamTable;
struct GpuProgramCreateContext;
struct SkinMeshInfo;
class GPUSkinningInfo;
class Matrix4x4f;
namespace Vexil
{
class PropertySheet;
class SubProgram;
struct TextureStage;
} // namespace Vexil
struct TexEnvStageSetup;

// Fixed-function texture stages of a pass as the device keeps them; the
// stage records belong to the pass and outlive the object.
struct TextureCombiners
{
    int stageCount;
    const Vexil::TextureStage* stages;
};

// A recorded sequence of device calls that can be performed again (a
// threaded client records them; see BeginRecording).
class GfxDisplayList : public ThreadSharedObject
{
public:
    virtual void Call() = 0;
};

// Monotonic ticks (nanoseconds) for the statistics' time counters.
uint64_t GetGfxTicks();

enum
{
    kShaderStageCount = 6,
    kStaticBatchIndexCapacity = 0xC000,
};

int GetStaticBatchIndexCapacity();

class GfxDevice
{
public:
    GfxDevice();
    virtual ~GfxDevice();
    GfxDevice(const GfxDevice&) = delete;
    GfxDevice& operator=(const GfxDevice&) = delete;

    virtual void InvalidateState() = 0;
    virtual void BeforePluginEvent() { InvalidateState(); }
    virtual void AfterPluginEvent() { InvalidateState(); }
    virtual void Clear(int clearFlags, const float color[4], float depth, int stencil) = 0;
    virtual void SetInvertProjectionMatrix(bool enable);
    bool GetInvertProjectionMatrix() const { return m_InvertProjection; }

    // Equal descriptions return the same device-owned object.
    virtual const BlendStateObject* CreateBlendState(const GfxBlendState& state) = 0;
    virtual const DepthStateObject* CreateDepthState(const GfxDepthState& state) = 0;
    virtual const StencilStateObject* CreateStencilState(const GfxStencilState& state) = 0;
    virtual const RasterStateObject* CreateRasterState(const GfxRasterState& state) = 0;
    virtual void RecordSetBlendState(const BlendStateObject* state, const ShaderFloatValue& alphaRef,
                                     const Vexil::PropertySheet* sheet);
    virtual void SetBlendState(const BlendStateObject* state, float alphaRef) = 0;
    virtual void SetRasterState(const RasterStateObject* state) = 0;
    virtual void SetDepthState(const DepthStateObject* state) = 0;
    virtual void SetStencilState(const StencilStateObject* state, int stencilRef) = 0;
    virtual void SetSRGBWrite(bool) {}
    virtual bool GetSRGBWrite() { return false; }
    virtual void SetInvertFrontFace(bool invert) = 0;
    virtual void SetWireframe(bool) {}
    virtual bool GetWireframe() const { return false; }

    virtual void SetWorldMatrixAndType(const float matrix[16], int transformType);
    virtual void SetWorldMatrix(const float matrix[16]) = 0;
    virtual void SetViewMatrix(const float matrix[16]) = 0;
    virtual void SetProjectionMatrix(const float matrix[16]) = 0;
    virtual void GetWorldViewMatrix(float out[16]) const = 0;
    virtual void GetWorldMatrix(float out[16]) const = 0;
    virtual void GetViewMatrix(float out[16]) const = 0;
    virtual void GetProjectionMatrix(float out[16]) const = 0;
    virtual void GetDeviceProjectionMatrix(float out[16]) const { GetProjectionMatrix(out); }
    virtual void SetLODFadeW(float value);
    virtual void SetNormalizationAndWinding(int normalization, bool mirroredWinding) = 0;
    virtual void SetFixedFunctionLighting(bool, bool, int) {}
    virtual void RecordSetMaterial(const ShaderColorValue& ambient, const ShaderColorValue& diffuse,
                                   const ShaderColorValue& specular, const ShaderColorValue& emission,
                                   const ShaderFloatValue& shininess, const Vexil::PropertySheet* sheet);
    virtual void RecordSetColor(const ShaderColorValue& color, const Vexil::PropertySheet* sheet);
    virtual void RecordEnableFog(int fogMode, const ShaderFloatValue& start, const ShaderFloatValue& end,
                                 const ShaderFloatValue& density, const ShaderColorValue& color,
                                 const Vexil::PropertySheet* sheet);
    virtual void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                             const float emissive[4], float shininess) = 0;
    virtual void SetColor(const float color[4]) = 0;
    virtual void SetViewport(int x, int y, int width, int height) = 0;
    virtual void GetViewport(int out[4]) const = 0;
    virtual void SetScissorRect(int x, int y, int width, int height) = 0;
    virtual void DisableScissor() = 0;
    virtual bool IsScissorEnabled() const = 0;
    virtual void GetScissorRect(int out[4]) const = 0;

    virtual void SetTexture(int shaderStage, int unit, int sampler, int textureID, int dimension,
                            float mipBias) = 0;
    virtual void SetTextureTransform(int unit, int dimension, int texGen, bool identity,
                                     const float matrix[16]) = 0;

    // Texgen needs of the fixed-function stages (false while a program is
    // bound), read by the vertex buffers to feed position or normal.
    virtual bool IsPositionRequiredForTexGen(int) const { return false; }
    virtual bool IsNormalRequiredForTexGen(int) const { return false; }
    virtual bool IsPositionRequiredForAnyTexGen() const { return false; }
    virtual bool IsNormalRequiredForAnyTexGen() const { return false; }

    virtual GpuProgram* CreateGpuProgram(const char* source, GpuProgramCreateContext& context);
    virtual void DestroyGpuProgram(GpuProgram* program);

    virtual void DisableLights(int) {}
    virtual void SetLight(int, const GfxVertexLight&) {}
    virtual void SetAmbient(const float[4]) {}

    // Programs and fixed-function stages of shader passes. Null combiners
    // mean the device cannot do that combination.
    virtual TextureCombiners* CreateTextureCombiners(int stageCount, const Vexil::TextureStage* stages,
                                                     const Vexil::PropertySheet* sheet, bool needsVertexData,
                                                     bool separateSpecular);
    virtual void DeleteTextureCombiners(TextureCombiners*& combiners);
    // Resolves each stage's texture set-up and constant colour through the
    // sheet and hands them to SetTextureCombinersThreadable.
    virtual void SetTextureCombiners(TextureCombiners* combiners, const Vexil::PropertySheet* sheet);
    // One set-up and one colour (RGBA) per stage, for the first
    // min(stage count, maxTexCoords) stages. The base binds each stage's
    // texture to its unit; devices that draw fixed function also keep the
    // stages' combiners and colours for the next draw.
    virtual void SetTextureCombinersThreadable(TextureCombiners* combiners, const TexEnvStageSetup* setups,
                                               const float (*colors)[4]);
    // True while a GPU program is bound (the stage is not looked at here).
    virtual bool IsShaderActive(int stage) const { return (void)stage, m_ShaderActive; }
    // Forgets state that refers to the sub-program, then destroys it.
    virtual void DestroySubProgram(Vexil::SubProgram* subProgram);
    virtual void CreateConstantBuffer(int id, int size) { (void)id, (void)size; }
    // The per-draw property block, applied by the next draw and emptied.
    virtual void SetMaterialProperties(const PropertyBlock& block);
    const PropertyBlock& GetMaterialProperties() const { return m_MaterialProperties; }
    // Binds the chosen variants' programs with their parameter tables and
    // prepared values (slots 0..5; null where a slot is empty).
    virtual void SetShadersThreadable(GpuProgram* const programs[kShaderStageCount],
                                      GpuProgramParamTable* const tables[kShaderStageCount],
                                      const uint8_t* const values[kShaderStageCount]);
    // Binds the chosen sub-programs of a pass's six slots (null where a slot
    // is empty) with their values from the sheet: the fog variant of each
    // program for the current fog mode, made first when missing, and the
    // prepared parameter values, through SetShadersThreadable. A device that
    // keeps the sub-programs itself (the threaded client) overrides it.
    virtual void SetShadersMainThread(Vexil::SubProgram* const subPrograms[kShaderStageCount],
                                      const Vexil::PropertySheet* sheet);
    // Makes the program's variant for the fog mode; the mode when it exists.
    virtual int CreateFogVariantProgram(Vexil::SubProgram* subProgram, int fogMode)
    {
        return (void)subProgram, (void)fogMode, 0;
    }

    virtual void EnableFog(const GfxFogParams& fog) = 0;
    virtual void DisableFog() = 0;

    virtual VBO* CreateVBO() = 0;
    virtual void DeleteVBO(VBO* vbo) = 0;
    virtual DynamicVBO& GetDynamicVBO() = 0;

    // Skinning jobs and batching, the same on every back end.
    virtual void BeginSkinning(int jobCount);
    virtual bool SkinMesh(const SkinMeshInfo& info, VBO* destination);
    virtual void EndSkinning();
    // GPU skinning: a record per skinned renderer on devices that skin on the
    // GPU (null elsewhere, and the renderer skins on the CPU). The others
    // forward to the record and accept null.
    virtual GPUSkinningInfo* CreateGPUSkinningInfo() { return nullptr; }
    virtual void DeleteGPUSkinningInfo(GPUSkinningInfo* info);
    virtual void SkinOnGPU(GPUSkinningInfo* info, VBO* destination, bool lastThisFrame);
    virtual void UpdateSkinSourceData(GPUSkinningInfo* info, const void* vertices, const void* influences,
                                      bool dirty);
    virtual void UpdateSkinBonePoses(GPUSkinningInfo* info, int boneCount, const Matrix4x4f* poses);
    virtual void BeginStaticBatching(const VertexChannelBindings& bindings, int topology);
    virtual void StaticBatchMesh(int firstVertex, int vertexCount, const uint16_t* indices,
                                 size_t firstIndexByte, int indexCount);
    virtual void EndStaticBatching(VBO& vbo, const float matrix[16], int transformType, uint32_t channelMask);
    virtual void BeginDynamicBatching(const VertexChannelBindings& bindings, uint32_t channelMask,
                                      int maxVertices, int maxIndices, int topology);
    // Vertices are read in the default layout of the batch's channels.
    virtual void DynamicBatchMesh(const uint8_t* vertices, const float matrix[16], int firstVertex,
                                  int vertexCount, const uint16_t* indices, size_t firstIndexByte,
                                  int indexCount);
    // The same as DynamicBatchMesh with the identity matrix, but the caller
    // writes the vertices itself: appends the indices and returns where the
    // vertexCount vertices go, in the batch's default layout, written before
    // the next batching call (null when there is no room or no batch).
    virtual uint8_t* ReserveDynamicBatchMesh(int firstVertex, int vertexCount, const uint16_t* indices,
                                             size_t firstIndexByte, int indexCount);
    // Sprite vertices (20-byte records: position, uv) transformed by the
    // matrix into the batch with a constant packed colour; indices offset by
    // the vertices already in the batch. Triangle-list batches only.
    virtual void DynamicBatchSprite(const float matrix[16], const uint8_t* vertices, int vertexCount,
                                    const uint16_t* indices, int indexCount, uint32_t color);
    virtual void EndDynamicBatching(int transformType);
    // Kept batches. A caller that can describe, byte for byte, everything a
    // batch's vertices and indices are made of (its signature: meshes'
    // vertex and index bytes and layouts, ranges, matrices, channels) begins
    // the batch here instead of BeginDynamicBatching. When the batch last
    // ended under the same key had the same signature and was kept, its
    // vertices and indices are already in the chunk: the call returns true
    // and the caller goes straight to EndDynamicBatching. Otherwise it
    // returns false and the caller writes the batch as usual; a batch whose
    // signature matches the one seen last under its key is kept when it
    // ends (so a run unchanged for two batches is drawn from the kept copy
    // from its third on). The key only finds the candidate; the signature
    // decides. The signature is the first signatureBytes of the vector; the
    // device may keep them by swapping the vector with one of its own (the
    // caller's vector then holds other bytes). Kept batches are forgotten
    // when the device's buffers are lost or recreated and when they grow
    // past a bound.
    virtual bool BeginKeptDynamicBatching(uint64_t key, std::vector<uint8_t>& signature,
                                          size_t signatureBytes, const VertexChannelBindings& bindings,
                                          uint32_t channelMask, int maxVertices, int maxIndices,
                                          int topology);
    void ForgetKeptDynamicBatches();
    size_t GetKeptDynamicBatchCount() const;
    virtual void AddBatchingStats(int primitives, int vertices, int objects);

    // Render surfaces. Creation returns null when the back end cannot make
    // the surface, which callers treat as failure. The unnamed int arguments
    // are part of the calling convention; no back end here reads them.
    virtual RenderSurfaceBase* CreateRenderColorSurface(int textureID, int width, int height, int samples,
                                                        int depth, int dimension, int colorFormat,
                                                        int createFlags) = 0;
    virtual RenderSurfaceBase* CreateRenderDepthSurface(int textureID, int width, int height, int samples,
                                                        int dimension, int depthFormat, int createFlags) = 0;
    // Destroys the surface and clears the caller's slot.
    virtual void DestroyRenderSurface(RenderSurfaceBase*& surface) = 0;
    virtual void SetRenderTargets(int count, RenderSurfaceBase** colorSurfaces,
                                  RenderSurfaceBase* depthSurface, int mipLevel, int cubeFace) = 0;
    virtual void SetRenderTargetsWithFlags(int count, RenderSurfaceBase** colorSurfaces,
                                           RenderSurfaceBase* depthSurface, int mipLevel, int cubeFace,
                                           uint32_t /*flags*/)
    {
        SetRenderTargets(count, colorSurfaces, depthSurface, mipLevel, cubeFace);
    }
    virtual void ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination) = 0;
    virtual void DiscardContents(RenderSurfaceBase* surface) = 0;
    virtual void ImageEffectTargetHint() {}
    virtual void MarkRestoreExpected(RenderSurfaceBase*) {}
    virtual void CopyDepthBufferInto(RenderSurfaceBase*, RenderSurfaceBase*) {}
    virtual RenderSurfaceBase* GetActiveRenderColorSurface(int index) = 0;
    virtual RenderSurfaceBase* GetActiveRenderDepthSurface() = 0;
    RenderSurfaceBase* GetBackBufferColorSurface() const { return m_BackBufferColor; }
    RenderSurfaceBase* GetBackBufferDepthSurface() const { return m_BackBufferDepth; }
    void SetBackBufferColorSurface(RenderSurfaceBase* s) { m_BackBufferColor = s; }
    void SetBackBufferDepthSurface(RenderSurfaceBase* s) { m_BackBufferDepth = s; }
    virtual bool IsRenderTargetSizeSupported(int width, int height) const;
    virtual void SetRenderSurfaceOption(RenderSurfaceBase* surface, int option, int value) = 0;

    virtual int CreateTextureID();
    virtual void FreeTextureID(int) {}
    virtual intptr_t WrapNativeTexture(intptr_t nativeTexture) { return nativeTexture; }
    virtual void UpdateNativeTexture(int textureID, intptr_t nativeObject);
    virtual intptr_t GetNativeTexturePointer(int) const { return 0; }
    virtual unsigned GetNativeTextureID(int textureID) const;

    // Texture uploads. Pixel data holds the whole mip chain (or the faces one
    // after another); the caller has checked its size against the format.
    // usageMode is part of the calling convention; no back end here reads it.
    virtual void UploadTexture2D(int textureID, int dimension, const uint8_t* data, size_t dataSize,
                                 int width, int height, TextureFormat format, int mipCount,
                                 uint32_t uploadFlags, int skipMipLevels, int usageMode, int colorSpace) = 0;
    virtual void UploadTextureSubData2D(int textureID, const uint8_t* data, size_t dataSize, int mipLevel,
                                        int x, int y, int width, int height, TextureFormat format,
                                        int colorSpace) = 0;
    virtual void UploadTextureCube(int textureID, const uint8_t* data, size_t dataSize, int faceDataSize,
                                   int size, TextureFormat format, int mipCount, uint32_t uploadFlags,
                                   int colorSpace) = 0;
    virtual void UploadTexture3D(int textureID, const uint8_t* data, size_t dataSize, int width, int height,
                                 int depth, TextureFormat format, int mipCount, uint32_t uploadFlags) = 0;
    virtual void DeleteTexture(int textureID) = 0;
    // filter: 0 point, 1 bilinear, 2 trilinear.
    virtual void SetTextureParams(int textureID, int dimension, int filter, int wrap, int anisoLevel,
                                  bool hasMipMaps, int colorSpace, float mipBias) = 0;
    virtual void SetTextureName(int, const char*) {}
    // Render-texture formats (the scripting numbering).
    virtual int GetDefaultRTFormat() const { return 0; }
    virtual int GetDefaultHDRRTFormat() const { return 2; }

    // Read-back of the current target. The screenshot destination holds
    // width x height x 4 bytes; rows come bottom row first, as GL reads them.
    virtual bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba32) = 0;
    virtual bool ReadbackImage(PixelImageRef& image, int x, int y, int width, int height, int destX,
                               int destY) = 0;
    virtual void GrabIntoRenderTexture(RenderSurfaceBase* surface, RenderSurfaceBase* unused, int x, int y,
                                       int width, int height) = 0;

    // The render texture the render-texture code made active; null is the
    // back buffer. Not owned.
    RenderTexture* GetActiveRenderTexture() const { return m_ActiveRenderTexture; }
    void SetActiveRenderTexture(RenderTexture* texture) { m_ActiveRenderTexture = texture; }

    // When true the player loop resets the frame statistics after presenting.
    virtual bool QueryFrameStatsReset() = 0;
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    bool IsInsideFrame() const { return m_InsideFrame; }
    // A test switch for frames nothing looks at: while on, the device keeps
    // the scissor test on an empty rectangle, so every draw, clear and blit
    // still reaches the driver and is checked there, but no pixel is
    // rasterized. Scissor rectangles set meanwhile are kept and come back
    // when it goes off. Back ends without a rasterizer to spare ignore it.
    virtual void SetClipAllDrawing(bool) {}
    virtual bool IsClippingAllDrawing() const { return false; }
    // Returns once every frame sent to be presented has been (a device on a
    // render thread presents later; the others already have).
    virtual void WaitForPresents() {}
    virtual void PresentToScreen() = 0;
    virtual void PresentFrame() { PresentToScreen(); }
    virtual bool IsValidState() = 0;
    // True when the device is usable again (a lost context was recreated).
    virtual bool HandleInvalidState() { return true; }
    virtual void FinishRendering() = 0;
    virtual void AcquireThreadOwnership() {}
    virtual void ReleaseThreadOwnership() {}

    // Immediate mode: primitive codes 0 triangles, 1 strip, 2 quads, 3 lines.
    virtual void ImmediateShape(float x, float y, float z, float size, int shape);
    virtual void ImmediateVertex(float x, float y, float z) = 0;
    virtual void ImmediateNormal(float x, float y, float z) = 0;
    virtual void ImmediateColor(float r, float g, float b, float a) = 0;
    virtual void ImmediateTexCoordAll(float x, float y, float z) = 0;
    virtual void ImmediateTexCoord(int unit, float x, float y, float z) = 0;
    virtual void ImmediateBegin(int primitive) = 0;
    // Called between ImmediateBegin and ImmediateEnd by a caller whose
    // primitives cover the whole viewport (a full-screen blit's quad). A
    // device may then leave out a pending clear of the colour the draw
    // overwrites; it still checks that the state writes every pixel.
    virtual void ImmediateCoversViewport() {}
    virtual void ImmediateEnd() = 0;
    virtual void BeforeDrawCall(bool immediateMode) = 0;

    // CPU fences: a number a caller records for work it hands the device,
    // then waits on before freeing the memory that work reads. The devices
    // here copy what they read before a call returns, so waiting only has
    // to check the number was handed out.
    virtual uint32_t GetNextCPUFence() const { return m_NextCPUFence; }
    virtual uint32_t InsertCPUFence() { return m_NextCPUFence++; }
    virtual void WaitOnCPUFence(uint32_t fence) { (void)fence; }

    virtual void ResetFrameStats() { m_FrameStats.ResetCounters(); }
    virtual void BeginFrameStats() { m_FrameStats.BeginTiming(); }
    virtual void EndFrameStats() { m_FrameStats.EndTiming(); }
    virtual void SaveDrawStats();
    virtual void RestoreDrawStats();
    virtual int GetCurrentTargetWidth() const { return 0; }
    virtual int GetCurrentTargetHeight() const { return 0; }
    virtual void ReloadResources() = 0;

    virtual int CreateComputeBufferID();
    virtual void FreeComputeBufferID(int) {}
    virtual void SetComputeBufferData(int, const void*, size_t) {}
    virtual void CopyComputeBufferCount(int, int, int) {}
    virtual void CreateComputeBuffer(int, int, int, int) {}
    virtual void DestroyComputeBuffer(int) {}
    virtual void DrawProceduralIndirect(int, int, int) {}

    // Recording: between the two calls the device's calls are kept, not
    // performed; EndRecording performs them once and hands out the list
    // (null and false when the recording cannot be played again). Devices
    // that cannot record refuse BeginRecording.
    virtual bool BeginRecording() { return false; }
    virtual bool EndRecording(GfxDisplayList** outList)
    {
        *outList = nullptr;
        return false;
    }

    // The VBO registry: every live VBO, for context loss.
    void RegisterVBO(VBO* vbo);
    static void UnregisterVBO(VBO* vbo);
    void UnloadAllVBOs();
    void RecreateAllVBOs();
    size_t GetVBOCount() const;

    // After a context loss: every texture uploaded again, every shader
    // reloaded and every render texture released (made anew when next used),
    // in that order, as the flags ask.
    enum
    {
        kReloadRenderTextures = 1,
        kReloadShaders = 2,
        kReloadTextures = 4,
        kReloadAllGraphicsResources = 7,
    };
    static void ReloadGraphicsResources(int flags);

    BuiltinShaderParamValues& GetBuiltinParamValues() { return m_BuiltinParamValues; }
    GfxDeviceStats& GetFrameStats() { return m_FrameStats; }
    GfxDeviceStats& GetSavedStats() { return m_SavedStats; }
    int GetRenderer() const { return m_Renderer; }
    bool IsThreadable() const { return m_IsThreadable; }
    bool IsRecording() const { return m_IsRecording; }
    const GfxFogParams& GetFogParams() const { return m_FogState; }
    // Differs between any two devices made in the process (what a device
    // recorded is only ever played on that device).
    uint32_t GetSerial() const { return m_Serial; }

protected:
    void InitStateCaches();

    BuiltinShaderParamValues m_BuiltinParamValues;
    GfxDeviceStats m_FrameStats;
    GfxDeviceStats m_SavedStats;
    bool m_InsideFrame;
    bool m_IsThreadable;
    bool m_IsRecording;
    bool m_InvertProjection;
    bool m_UsesFlippedTextureCoords;
    bool m_UsesHalfTexelOffset;
    int m_Renderer;
    RenderTexture* m_ActiveRenderTexture;
    RenderSurfaceBase* m_BackBufferColor;
    RenderSurfaceBase* m_BackBufferDepth;
    GfxFogParams m_FogState;
    PropertyBlock m_MaterialProperties;
    bool m_ShaderActive = false;
    uint32_t m_NextCPUFence = 1;

private:
    uint32_t m_Serial;
    struct BatchState;
    struct SkinState;
    // Appends a mesh's indices to the dynamic batch and returns where its
    // vertices go (null when the batch has no room for them).
    uint8_t* AppendDynamicBatchIndices(int firstVertex, int vertexCount, const uint16_t* indices,
                                       size_t firstIndexByte, int indexCount);
    BatchState* m_Batch;
    SkinState* m_Skin;
    VBOListLink* m_VBOList; // sentinel of the circular list
};

// The threadable devices: every back end of this system derives from it.
class GfxThreadableDevice : public GfxDevice
{
public:
    GfxThreadableDevice() { m_IsThreadable = true; }
    virtual void OnDeviceCreated(bool) {}
    virtual bool IsCombineModeSupported(unsigned) { return true; }
    // Binds the programs of a pass (GLES: only the vertex stage's GLSL
    // program counts; null there means fixed function). values[stage] holds
    // the prepared parameter values of tables[stage].
    virtual void SetShadersThreadable(GpuProgram* const programs[kShaderStageCount],
                                      GpuProgramParamTable* const tables[kShaderStageCount],
                                      const uint8_t* const values[kShaderStageCount])
    {
        (void)programs;
        (void)tables;
        (void)values;
    }
    // GLES: nothing to record (returns 0); Metal keeps the native object.
    virtual int RegisterNativeTexture(int, intptr_t) { return 0; }
};

// Binds a pass's sub-programs on the device: a threadable device gets the
// programs and prepared values (GfxDevice::SetShadersMainThread's base
// body), any other its own SetShadersMainThread.
void SetShadersOnDevice(GfxDevice& device, Vexil::SubProgram* const subPrograms[kShaderStageCount],
                        const Vexil::PropertySheet* sheet);
// Whether the renderer picks program variants by the fog mode.
bool RendererUsesFogVariants(int renderer);

GfxDevice& GetGfxDevice();
GfxDevice& GetGfxDevice2();
bool IsGfxDevice();
void SetGfxDevice(GfxDevice* device);
GfxDevice& GetRealGfxDevice();
void SetRealGfxDevice(GfxDevice* device);
// The calling thread becomes the one that calls the real device.
void SetRealGfxDeviceThreadOwnership();
// A thread that performs a threaded device's commands sees the real device
// as "the device" (null: the process's device again).
void SetGfxDeviceForCurrentThread(GfxDevice* device);
void DestroyRealGfxDevice();
// 0: the player calls the device directly; 2: the device runs on a render
// thread behind the threaded client (the player's -render-thread switch).
enum
{
    kGfxThreadingDirect = 0,
    kGfxThreadingRenderThread = 2,
};
void SetGfxThreadingMode(int mode);
int GetGfxThreadingMode();

// True on a thread whose device calls go to a render thread (not on the
// render thread itself, which calls the device directly).
bool IsGfxDeviceThreadedHere();

// GL work outside the device (the shell's surfaces) on a thread that does
// not own the device takes ownership for its scope; nothing when there is
// no device or it is not threaded.
class GfxDeviceOwnershipScope
{
public:
    GfxDeviceOwnershipScope() : m_Device(IsGfxDeviceThreadedHere() ? &GetGfxDevice() : nullptr)
    {
        if (m_Device)
            m_Device->AcquireThreadOwnership();
    }
    ~GfxDeviceOwnershipScope()
    {
        if (m_Device)
            m_Device->ReleaseThreadOwnership();
    }
    GfxDeviceOwnershipScope(const GfxDeviceOwnershipScope&) = delete;
    GfxDeviceOwnershipScope& operator=(const GfxDeviceOwnershipScope&) = delete;

private:
    GfxDevice* m_Device;
};

// A back end registers the factory of its renderer id.
typedef GfxDevice* (*GfxDeviceFactory)();
void RegisterGfxDeviceFactory(int rendererID, GfxDeviceFactory factory);
// 8 GLES 2.0, 11 GLES 3.0, 16 Metal; any other id or an unregistered one: null.
GfxDevice* CreateRenderDevice(int rendererID);
// Maps the shell's API choice (2, 3, 4) to a renderer, creates and publishes
// the device and finalizes the capabilities; false when none was made.
bool InitializeGfxDevice(int shellRenderingAPI);
// Destroys the published device (the player's shutdown).
void ShutdownGfxDevice();

struct TexEnvStageSetup;
// Binds one texture stage: the texture on the fragment stage, and for units
// 0-7 its transform (dimension, texgen and identity from the setup's flags).
void ApplyTexEnvToDevice(int unit, int sampler, const TexEnvStageSetup& setup);

// The next texture id (what GfxDevice::CreateTextureID hands out), for
// surfaces the shell makes before the device exists.
int AllocateTextureID();
// The GLES back ends' texture id -> GL name map (0 when absent).
intptr_t LookupTextureIdMapGLES(int64_t textureID);
void SetTextureIdMapGLES(int64_t textureID, intptr_t nativeObject);
void EraseTextureIdMapGLES(int64_t textureID);

// Column-major helper for the script call that returns the GPU projection.
void ToDeviceProjectionMatrix(float matrix[16], int flags, bool flipY);
