/*
 * Declares the Metal back end: its surface records, two kinds of frame ring, the keys and cached
 * entries of its state objects, and the device class that ties them together. State setters leave
 * their values in the device's members, and PrepareDraw is the common gate that turns them into
 * encoder state before a draw. The rings, the fog records and the device all reason in frame
 * numbers: memory used by a frame may be written again once the completed number has reached that
 * frame. That number is the one piece of state shared between threads, so it is held in atomics,
 * while the rest is plain data for the rendering thread. Surfaces and programs are held by raw
 * pointer and must outlive their use here, whereas Metal objects are held through MTLRef.
 */
#pragma once
// The Metal device (renderer 16). It draws into one command buffer per
// frame through at most one open render encoder, which it opens lazily and
// ends when targets change or the frame is presented. The interface's state
// objects are deduplicated and turned into pipeline and depth-stencil states
// at draw time, cached under byte keys so the steady state makes no Metal
// objects. Passes without programs draw through generated fixed-function
// programs. Transient memory (geometry, constants) lives in frame rings that
// are not rewritten while the GPU may still read them; the completed frame
// number arrives from the command buffer's completion thread.
#include "Platform/Metal/Metal.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderStateCache.h"

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class GpuProgramMetal;
struct GfxCapabilities;
class DynamicMetalVBO;
struct MTLClassObject;

// A render surface of the Metal device (also the shell's records).
struct RenderSurfaceMetal : RenderSurfaceBase
{
    uint8_t loadHint = 0;  // 2: previous contents need not be loaded
    uint8_t storeHint = 0; // 1: contents need not be stored
    uint8_t external = 0;  // owned by the shell; DestroyRenderSurface leaves it
    uint8_t recordOnly = 0;
    MTLRef<MTLTexture> texture;
    // Multisampled colour: the resolve texture; depth: the stencil texture.
    MTLRef<MTLTexture> auxTexture;
};

// A frame-indexed ring record of transient memory.
struct MetalBufferRingRecord
{
    MTLRef<MTLBuffer> buffer;
    uint64_t capacity = 0;
    uint64_t offset = 0;
    // The frame that last used the record. The start value of -1 lies below every real frame
    // number, so an unused record never looks as if the GPU were still reading it.
    int32_t frame = -1;
};
struct MetalBufferRing
{
    // Each record carries its own buffer, capacity and write position, so moving to another frame
    // leaves the earlier frame's bytes alone while the GPU reads them.
    MetalBufferRingRecord records[3];
    // Points into this object's own array. A memberwise copy of the ring would still point at the
    // source's records, so keep the ring in place and pass it by reference, as TransientRing()
    // does.
    MetalBufferRingRecord* current = &records[0];
    // The record of frame n becomes current; a record the GPU may still read
    // gets a new buffer at its next reservation.
    void SwitchFrame(int32_t frame, int32_t completedFrame);
    // Room for `length` bytes at current->offset (which the caller then
    // advances); null when no buffer could be made.
    uint8_t* Reserve(uint64_t length);
    void Release();
};

// Per-draw constant blocks; four 512 KiB buffers used round robin by frame.
class MetalConstantRing
{
public:
    enum
    {
        // 512 * 1024 bytes. With four buffers the ring holds at most 2 MiB, and the blocks of one
        // buffer must fit below this limit.
        kBufferBytes = 524288,
        kBufferCount = 4
    };
    void BeginFrame(int32_t frame);
    void BeginBlock();
    // Sizes are collected per program type before any block is written, because the offset of each
    // program's part depends on the sizes of the others. FinishLayout closes this step, and
    // BlockFor then gives the address to write to.
    void Reserve(int programType, int bytes);
    void FinishLayout();
    uint8_t* BlockFor(int programType);
    void Bind(int programType, MTLRenderCommandEncoder& encoder);
    void CarryForward();
    // The only member meant to be called from the completion thread. It touches nothing but the
    // atomic, so it needs no lock against the thread that is filling blocks.
    void SetCompletedFrame(int32_t frame) { m_CompletedFrame.store(frame); }
    void Release();
    int BlockStart() const { return m_BlockStart; }
    // The index is not checked: type must be 0 to 5, the size of m_ProgramOffsets.
    int ProgramOffset(int type) const { return m_ProgramOffsets[type]; }
    // Refers to the slot that is current at the time of the call. A reference kept across a change
    // of m_Current still names the old slot, so fetch it again after a frame switch.
    const MTLRef<MTLBuffer>& CurrentBuffer() const { return m_Buffers[m_Current]; }
    int BuffersMade() const { return m_BuffersMade; }

private:
    bool EnsureBuffer();
    int m_BlockStart = 0;
    int m_BlockSize = 0;
    int m_ProgramOffsets[6] = {};
    MTLRef<MTLBuffer> m_Buffers[kBufferCount];
    // One start value per buffer, with -1 for a buffer no frame has used. If kBufferCount grows,
    // add entries here too: elements without an initialiser become 0, which reads as used by frame
    // 0.
    int32_t m_UsedFrame[kBufferCount] = {-1, -1, -1, -1};
    int m_Current = 0;
    int32_t m_Frame = 0;
    // Starts at -1, so a buffer stamped with frame 0 counts as in flight until the GPU has
    // reported that frame.
    std::atomic<int32_t> m_CompletedFrame{-1};
    int m_BuffersMade = 0;
};

struct MetalTextureEntry
{
    MTLRef<MTLTexture> texture;
    // Eight bytes, the same width as the uint64_t keys of m_Samplers, so textures with equal
    // parameters can share one sampler. Read as a little-endian number, filter 1, wrap 0,
    // anisotropy 4 and flags 0 give 0x0004000100000000.
    uint8_t samplerKey[8] = {}; // 4 zero bytes, filter, wrap, anisotropy, flags
};

// Describes a fixed-function set-up as plain bytes. The three arrays take 96 bytes, the two 32-bit
// words 8, the 16-bit flags 2 and the single bytes 6, which makes 112 with no hidden gaps. Two
// keys can therefore be compared byte for byte, provided every field is written, including the
// array entries of unused stages.
struct FixedFunctionStateKeyMetal
{
    uint32_t colorCombiners[8];
    uint32_t alphaCombiners[8];
    int32_t texGen[8];
    uint32_t lightTypes;
    uint32_t texMatrixBits;
    uint16_t flags;
    uint8_t cubeMask;
    uint8_t stageCount;
    uint8_t lightCount;
    uint8_t fogMode;
    uint8_t alphaTest;
    // Named rather than left to the language, so that it can be set to a fixed value. A stray
    // value here would make two equal set-ups look different.
    uint8_t padding;
};

struct MetalVertexDescriptorEntry
{
    MTLRef<MTLVertexDescriptor> descriptor;
    // Kept beside the descriptor so that a draw using a cached layout knows it needs the default
    // colour buffer without examining the channels again.
    bool usesDefaultColor = false;
};

// The state of one fixed-function texture stage. It has no default initialisers, so a record means
// nothing until it has been filled in.
struct MetalStageRecord
{
    float matrix[16];
    float envColor[4];
    uint32_t colorCombiner, alphaCombiner;
    uint8_t dimension, texGen, identity, projected, needsPosition, needsNormal;
};

// The 76-byte immediate vertex the immediate vertex descriptor reads.
struct ImmediateVertexMetal
{
    // Byte offsets follow from the field order: position at 0, normal at 12, colour at 24, and the
    // coordinate sets at 28, 40, 52 and 64, ending at 76.
    float position[3];
    float normal[3];
    // Four bytes, although ImmediateColor takes floats, so the colour is converted before it is
    // stored.
    uint8_t color[4];
    // Four sets of three floats; a unit used as an index here must be 0 to 3.
    float texCoords[4][3];
};
// 12 + 12 + 4 + 48 = 76. The vertex descriptor states its offsets and stride separately from this
// struct, so a changed field must be matched there or the GPU reads shifted attributes.
static_assert(sizeof(ImmediateVertexMetal) == 76, "immediate vertices are 76 bytes");

class GfxDeviceMetal : public GfxThreadableDevice
{
public:
    explicit GfxDeviceMetal(MTLRef<MTLDevice> device);
    ~GfxDeviceMetal() override;

    // ---- state
    void InvalidateState() override;
    void Clear(int flags, const float color[4], float depth, int stencil) override;
    void SetInvertProjectionMatrix(bool enable) override;
    // The object returned belongs to the device's cache and not to the caller. Because equal
    // descriptions share one object, comparing pointers is enough to tell whether the state
    // changed.
    const BlendStateObject* CreateBlendState(const GfxBlendState& state) override;
    const DepthStateObject* CreateDepthState(const GfxDepthState& state) override;
    const StencilStateObject* CreateStencilState(const GfxStencilState& state) override;
    const RasterStateObject* CreateRasterState(const GfxRasterState& state) override;
    // The alpha reference travels beside the state object, so materials that differ only in their
    // cutoff can share one blend state.
    void SetBlendState(const BlendStateObject* state, float alphaRef) override;
    void SetRasterState(const RasterStateObject* state) override;
    void SetDepthState(const DepthStateObject* state) override;
    // Metal takes the stencil reference on the encoder and not in the depth-stencil state, so
    // changing only stencilRef needs no new state object.
    void SetStencilState(const StencilStateObject* state, int stencilRef) override;
    void SetInvertFrontFace(bool invert) override;
    void SetWireframe(bool on) override;
    bool GetWireframe() const override { return m_Wireframe; }

    void SetWorldMatrix(const float matrix[16]) override;
    void SetViewMatrix(const float matrix[16]) override;
    void SetProjectionMatrix(const float matrix[16]) override;
    void GetWorldViewMatrix(float out[16]) const override;
    void GetWorldMatrix(float out[16]) const override;
    void GetViewMatrix(float out[16]) const override;
    void GetProjectionMatrix(float out[16]) const override;
    // Kept apart from GetProjectionMatrix because Metal's clip space has depth from 0 to w. Use
    // this one for values that must match what the GPU rasterises.
    void GetDeviceProjectionMatrix(float out[16]) const override;
    void SetNormalizationAndWinding(int normalization, bool mirroredWinding) override;
    void SetFixedFunctionLighting(bool lighting, bool separateSpecular, int colorMaterial) override;
    void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                     const float emissive[4], float shininess) override;
    void SetColor(const float color[4]) override;
    void SetViewport(int x, int y, int width, int height) override;
    void GetViewport(int out[4]) const override;
    void SetScissorRect(int x, int y, int width, int height) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return false; }
    void GetScissorRect(int out[4]) const override;

    void SetTexture(int shaderStage, int unit, int sampler, int textureID, int dimension,
                    float mipBias) override;
    void SetTextureTransform(int unit, int dimension, int texGen, bool identity,
                             const float matrix[16]) override;
    bool IsPositionRequiredForTexGen(int unit) const override;
    bool IsNormalRequiredForTexGen(int unit) const override;
    bool IsPositionRequiredForAnyTexGen() const override { return m_TexGenPositionMask != 0; }
    bool IsNormalRequiredForAnyTexGen() const override { return m_TexGenNormalMask != 0; }
    bool IsShaderActive(int stage) const override;
    void SetTextureCombinersThreadable(TextureCombiners* combiners, const TexEnvStageSetup* setups,
                                       const float (*colors)[4]) override;
    // Three parallel arrays: entry i of each one belongs to the same shader stage.
    void SetShadersThreadable(GpuProgram* const programs[kShaderStageCount],
                              GpuProgramParamTable* const tables[kShaderStageCount],
                              const uint8_t* const values[kShaderStageCount]) override;
    void DisableLights(int first) override;
    void SetLight(int index, const GfxVertexLight& light) override;
    void SetAmbient(const float color[4]) override;
    void EnableFog(const GfxFogParams& fog) override;
    void DisableFog() override;

    VBO* CreateVBO() override;
    void DeleteVBO(VBO* vbo) override;
    DynamicVBO& GetDynamicVBO() override;

    // ---- surfaces and passes
    RenderSurfaceBase* CreateRenderColorSurface(int textureID, int width, int height, int samples, int depth,
                                                int dimension, int colorFormat, int createFlags) override;
    RenderSurfaceBase* CreateRenderDepthSurface(int textureID, int width, int height, int samples,
                                                int dimension, int depthFormat, int createFlags) override;
    // Takes the pointer by reference, which lets the call clear the caller's copy along with the
    // surface.
    void DestroyRenderSurface(RenderSurfaceBase*& surface) override;
    void SetRenderTargets(int count, RenderSurfaceBase** colors, RenderSurfaceBase* depth, int mipLevel,
                          int cubeFace) override;
    void ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination) override;
    void DiscardContents(RenderSurfaceBase* surface) override;
    RenderSurfaceBase* GetActiveRenderColorSurface(int index) override;
    RenderSurfaceBase* GetActiveRenderDepthSurface() override;
    void SetRenderSurfaceOption(RenderSurfaceBase*, int, int) override {}
    int GetCurrentTargetWidth() const override;
    int GetCurrentTargetHeight() const override;

    // ---- textures
    intptr_t WrapNativeTexture(intptr_t nativeTexture) override { return nativeTexture; }
    void UpdateNativeTexture(int textureID, intptr_t nativeObject) override;
    intptr_t GetNativeTexturePointer(int textureID) const override;
    int RegisterNativeTexture(int textureID, intptr_t texture) override;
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

    bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba32) override;
    bool ReadbackImage(PixelImageRef& image, int x, int y, int width, int height, int destX,
                       int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceBase* surface, RenderSurfaceBase* unused, int x, int y, int width,
                               int height) override;

    // ---- frames
    bool QueryFrameStatsReset() override { return true; }
    void BeginFrame() override;
    void EndFrame() override;
    void PresentToScreen() override;
    bool IsValidState() override { return true; }
    // Does nothing, so returning from it does not mean that the GPU is idle. Use the completed
    // frame number to learn what the GPU has finished.
    void FinishRendering() override {}
    void ReloadResources() override {}

    // ---- immediate mode
    void ImmediateVertex(float x, float y, float z) override;
    // Normal, colour and texture coordinates describe m_CurrentVertex and apply to the vertices
    // that follow, so set them before the ImmediateVertex call that should carry them.
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;
    void ImmediateTexCoord(int unit, float x, float y, float z) override;
    // Opens a batch of one primitive type. The vertices gather in m_ImmediateVertices until
    // ImmediateEnd.
    void ImmediateBegin(int primitive) override;
    void ImmediateEnd() override;
    void BeforeDrawCall(bool immediateMode) override;

    // ---- the back end's own operations
    const MTLRef<MTLDevice>& Device() const { return m_Device; }
    void EnsureCommandBuffer();
    // A render encoder is created from a command buffer, so this step depends on
    // EnsureCommandBuffer.
    void EnsureRenderPass();
    // Metal clears attachments through the load action of a new encoder, not by a command inside
    // an open one. That is why the clear values are arguments of opening the pass.
    void BeginRenderPass(int clearFlags, const float color[4], int stencil, float depth);
    // Metal permits one open encoder per command buffer and requires it to be ended before the
    // buffer is committed. Copies through a blit encoder also need the render encoder closed
    // first.
    void EndRenderPass();
    // The shell's frame start: back-buffer records, targets, frame switch.
    void StartFrame(RenderSurfaceMetal* color, RenderSurfaceMetal* depth, int frame);
    void SetBackBufferSurfaces(RenderSurfaceMetal* color, RenderSurfaceMetal* depth);
    // Targets set without the change test (the shell's present path).
    void SetRenderTargetsDirect(RenderSurfaceMetal* color, RenderSurfaceMetal* depth);
    MTLRef<MTLCommandBuffer> TakeCommandBuffer();
    const MTLRef<MTLCommandBuffer>& CurrentCommandBuffer() const { return m_CommandBuffer; }
    // A borrowed pointer, valid only while the pass is open. Fetch it again after anything that
    // may end the pass.
    MTLRenderCommandEncoder* Encoder() const { return m_Encoder.get(); }
    int PassState() const { return m_PassState; }
    void SwitchFrame(int frame);
    // The device and the constant ring each store a completed number of their own, whereas the
    // transient ring receives it as an argument of SwitchFrame.
    void SetCompletedFrame(int frame);
    int CurrentFrame() const { return m_CurrentFrame; }
    int CompletedFrame() const { return m_CompletedFrame.load(); }

    // Texture identifiers.
    void BindTextureToID(int64_t textureID, MTLRef<MTLTexture> texture);
    void UnbindTextureID(int64_t textureID);
    // Elements of m_Textures keep their address when the map grows, but an erased one is gone, so
    // do not hold the entry across UnbindTextureID or DeleteTexture.
    MetalTextureEntry* FindTexture(int64_t textureID);
    void SetPlaceholderTexture(int64_t textureID);
    MTLRef<MTLSamplerState> GetSamplerState(const MetalTextureEntry& entry);
    // Texture and sampler have separate indices because Metal binds them in separate argument
    // tables. Several textures of a program can thus use one sampler slot.
    bool BindTexture(int programType, int textureIndex, int samplerIndex, int64_t textureID);

    // Draw set-up shared by every draw: false means skip the draw.
    bool PrepareDraw(MetalVertexDescriptorEntry* entry, const VertexChannelBindings& bindings);
    // The stream indexes m_BoundVertexBuffers and m_BoundVertexOffsets, so it must be 0 to 4.
    void SetVertexBuffer(const MTLRef<MTLBuffer>& buffer, uint64_t offset, int stream);
    void BindDefaultVertexColor();
    MetalVertexDescriptorEntry* GetVertexDescriptor(const VertexChannelBindings& bindings,
                                                    const ChannelInfo* channels, uint32_t packedStrides);
    MetalVertexDescriptorEntry* GetImmediateVertexDescriptor(int texCoordCount, uint32_t sourceMask);
    MTLRef<MTLBuffer> NewBuffer(const void* bytes, uint64_t length);
    MetalConstantRing& ConstantRing() { return m_ConstantRing; }
    MetalBufferRing& TransientRing() { return m_TransientRing; }
    // Room for the indices in the transient ring; outBytes the bytes kept.
    uint8_t* AllocateTransientIndices(int indexCount, uint64_t& outBytes);
    // Const, and it writes only to `key`: the result depends on the bindings and on the state
    // recorded so far, so call it after the stages, lights and fog are set.
    void BuildFixedFunctionKey(const VertexChannelBindings& bindings, FixedFunctionStateKeyMetal& key) const;
    const MetalStageRecord& Stage(int i) const { return m_Stages[i]; }
    int StageCount() const { return m_StageCount; }
    uint64_t FogOffset() const { return m_FogOffset; }
    const MTLRef<MTLBuffer>& FogBuffer() const { return m_FogBuffer; }
    const MTLRef<MTLBuffer>& WhiteBuffer() const { return m_WhiteBuffer; }
    int StencilRef() const { return m_StencilRef; }
    size_t PipelineCacheSize() const { return m_Pipelines.size(); }
    size_t DepthStencilCacheSize() const { return m_DepthStencils.size(); }
    size_t ImmediateVertexCount() const { return m_ImmediateVertices.size(); }
    // Frames the fog ring had to wait for (a record still in flight).
    int FogRingWaits() const { return m_FogRingWaits; }

private:
    struct PipelineKey;
    struct DepthStencilKey;
    // The key is a bare pointer with no length, so it must address a complete key of the fixed
    // size.
    MTLRef<MTLRenderPipelineState> GetPipelineState(const uint8_t* key);
    MTLRef<MTLDepthStencilState> GetDepthStencilState(const DepthStencilKey& key);
    bool PrepareFixedFunctionPrograms(const VertexChannelBindings& bindings);
    void WriteBuiltinMatrices(int type, const GpuProgramParamTable& table, uint8_t* block);
    void ApplyPendingProperties(int type, const GpuProgramParamTable& table, uint8_t* block);
    // Const because the matrix getters are const; it can refresh m_WorldView since that matrix and
    // its dirty bits are mutable.
    void UpdateWorldView() const;
    bool ReadbackSurface(RenderSurfaceMetal* surface, int x, int y, int width, int height,
                         std::vector<uint8_t>& out, TextureFormat& outFormat, int& outRowBytes);
    void AfterReadback();
    // dataEnd bounds the source, so a mip chain longer than the supplied data can be detected
    // while stepping through the levels.
    void UploadTexture2DMetal(int textureID, const uint8_t* data, const uint8_t* dataEnd, int width,
                              int height, TextureFormat format, int levels, int colorSpace);

    MTLRef<MTLDevice> m_Device;
    const MTLClassObject* m_Classes[14] = {};

    float m_World[16];
    float m_Projection[16];
    float m_DeviceProjection[16];
    mutable float m_WorldView[16];
    // Starts with its three low bits set, so the matrices count as stale and the uninitialised
    // m_WorldView is computed before its first use.
    mutable uint32_t m_MatrixDirty = 7;

    MetalConstantRing m_ConstantRing;
    MetalBufferRing m_TransientRing;
    GpuProgramMetal* m_Programs[6] = {};
    GpuProgramParamTable* m_ParamTables[6] = {};
    GpuProgramMetal* m_ShaderPrograms[6] = {};
    // The strings hold raw key bytes, which may include zeros. Build them with an explicit length:
    // constructing from a plain char pointer stops at the first zero, and keys that differ only
    // after it would share a pipeline.
    std::map<std::string, MTLRef<MTLRenderPipelineState>> m_Pipelines;
    std::map<std::string, MTLRef<MTLDepthStencilState>> m_DepthStencils;
    const BlendStateObject* m_Blend = nullptr;
    const RasterStateObject* m_Raster = nullptr;
    const DepthStateObject* m_Depth = nullptr;
    const StencilStateObject* m_Stencil = nullptr;
    bool m_RasterDirty = true, m_DepthStencilDirty = true;
    // No valid stencil reference is negative, so the first one set always differs from this.
    int m_StencilRef = -1;
    // A new render encoder starts with nothing bound. This record of bindings, like
    // m_BoundTextures and m_LastPipeline, describes one encoder only and must be reset with each
    // new one, or needed bindings would be skipped as already made.
    MTLBuffer* m_BoundVertexBuffers[5] = {};
    // -1 can never equal a real offset, so the first binding of each stream goes through even at
    // offset 0.
    int64_t m_BoundVertexOffsets[5] = {-1, -1, -1, -1, -1};
    // Six program types by 32 slots. There is no initialiser here, so the table must be filled
    // with an identifier no texture uses before the first comparison.
    int64_t m_BoundTextures[6][32];
    // Only for comparison; the reference that keeps the pipeline alive is in m_Pipelines.
    MTLRenderPipelineState* m_LastPipeline = nullptr;
    RenderStateCache<GfxBlendState, BlendStateObject> m_BlendStates;
    RenderStateCache<GfxDepthState, DepthStateObject> m_DepthStates;
    RenderStateCache<GfxStencilState, StencilStateObject> m_StencilStates;
    RenderStateCache<GfxRasterState, RasterStateObject> m_RasterStates;
    // Entries are held by unique_ptr, so the pointers GetVertexDescriptor hands out stay valid as
    // more layouts are added.
    std::map<std::string, std::unique_ptr<MetalVertexDescriptorEntry>> m_VertexDescriptors;
    std::map<std::array<int32_t, 4>, std::unique_ptr<MetalVertexDescriptorEntry>> m_ImmediateDescriptors;
    int m_Viewport[4] = {};
    int m_Scissor[4] = {};
    std::unordered_map<int64_t, MetalTextureEntry> m_Textures;
    std::map<uint64_t, MTLRef<MTLSamplerState>> m_Samplers;
    MTLRef<MTLTexture> m_Placeholder;
    DynamicMetalVBO* m_DynamicVBO = nullptr;

    std::vector<ImmediateVertexMetal> m_ImmediateVertices;
    ImmediateVertexMetal m_CurrentVertex = {};
    int m_ImmediateType = 0;
    bool m_ImmediateColorSet = false;
    VertexChannelBindings m_ImmediateBindings;

    MTLRef<MTLBuffer> m_WhiteBuffer;
    MTLRef<MTLBuffer> m_FogBuffer;
    uint64_t m_FogOffset = 0;
    // The fog values last written, eight floats or 32 bytes. Comparing new values with them lets
    // unchanged fog keep its record instead of using up another.
    float m_LastFog[8];
    // The frame that last used each of the 1024 fog records. A record stamped 7 must wait while
    // the completed frame is 6 and may be rewritten once it reaches 7.
    int32_t m_FogRecordFrame[1024];
    int m_FogRingWaits = 0;

    // -1 stands for no mode set yet, so the first real mode is seen as a change.
    int m_NormalizationMode = -1;
    bool m_UserBackface = false, m_InvertFrontFace = false, m_Wireframe = false;
    // Eight stages, matching the combiner and texGen arrays of FixedFunctionStateKeyMetal;
    // changing one size means changing the other.
    MetalStageRecord m_Stages[8];
    int m_StageCount = 0;
    // With one bit per unit, generated coordinates that need the position on units 0 and 2 give 1
    // + 4 = 5. The queries about any unit then need only a test against zero.
    uint32_t m_TexGenPositionMask = 0, m_TexGenNormalMask = 0;
    float m_MatAmbient[4] = {}, m_MatDiffuse[4] = {}, m_MatSpecular[4] = {}, m_MatEmission[4] = {};
    float m_MatShininess = 0;
    int m_LightTypes[8] = {};
    int m_LightCount = 0;
    int m_ColorMaterial = 0;
    bool m_Lighting = false, m_SeparateSpecular = false, m_VertexColorBound = false;

    // Command objects and passes.
    MTLRef<MTLCommandQueue> m_Queue;
    // Members are destroyed in reverse order of declaration, so the encoder is released before its
    // command buffer, that before the queue, and the device last of all.
    MTLRef<MTLCommandBuffer> m_CommandBuffer;
    MTLRef<MTLRenderCommandEncoder> m_Encoder;
    int m_PassState = 0;
    // Not owned. A surface must stay alive while it is a target, so targets have to be changed
    // before their surface is destroyed.
    RenderSurfaceMetal* m_Colors[4] = {};
    RenderSurfaceMetal* m_DepthSurface = nullptr;
    int m_ColorCount = 0, m_MipLevel = 0, m_Face = 0;
    // Held by value, so the target pointers can refer to them for as long as the device exists.
    RenderSurfaceMetal m_BackColor, m_BackDepth;
    int m_CurrentFrame = 0;
    // Written from the completion thread and read through CompletedFrame(). m_CurrentFrame is a
    // plain int and must stay with the rendering thread.
    std::atomic<int32_t> m_CompletedFrame{0};
};

// The factory of the device selection: null without a Metal device from the
// shell or when a descriptor class is missing from the framework.
GfxDevice* CreateGfxDeviceMetal();
// The capability record on Metal.
void InitMetalGraphicsCaps(GfxCapabilities& caps, const MTLDevice& device);
// The Metal device when it is the real device, else null.
GfxDeviceMetal* GetMetalDevice();
// Pixel formats of the texture formats and render-texture formats.
MTLPixelFormat GetMetalTextureFormat(TextureFormat format, bool sRGB, TextureFormat* outUploadFormat);
// sRGB is an argument because in Metal the conversion is part of the pixel format, not a switch on
// the encoder or sampler.
MTLPixelFormat GetMetalRenderTextureFormat(int format, bool sRGB);
// Registers the Metal program maker with the program factory.
void RegisterMetalGpuPrograms();
