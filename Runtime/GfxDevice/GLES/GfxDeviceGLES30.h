#pragma once
// The OpenGL ES 3.0 device: the back end the player renders through on an
// ES 3.0 context. State objects are deduplicated once and applied against a
// mirror of the GL state, so repeated sets cost a comparison; fixed-function
// and GPU-program state is recorded and turned into uniforms at draw time.
#include "Runtime/GfxDevice/GLES/GLESCommon.h"
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderStateCache.h"

#include <cstdint>
#include <vector>

class DynamicGLES3VBO;
struct DataBufferGLES30;
struct FramebufferGLES30;
class GlslGpuProgramGLES;
struct UniformValueCache;

enum
{
    kMaxTextureUnitsGLES30 = 32,
    kMaxLightsGLES30 = 4,
};

// One immediate-mode vertex: position, normal, packed colour (red in the low
// byte) and 32 texture coordinates.
struct ImmediateVertexGLES30
{
    float position[3];
    float normal[3];
    uint32_t color;
    float texCoords[32][3];
};
static_assert(sizeof(ImmediateVertexGLES30) == 412, "the immediate vertex is drawn with a 412-byte stride");

// GL calls the state mirror issued and skipped, for tests and statistics.
struct GLStateCallStatsGLES30
{
    int issued = 0;
    int skipped = 0;
};

class GfxDeviceGLES30 : public GfxThreadableDevice
{
public:
    GfxDeviceGLES30();
    ~GfxDeviceGLES30() override;

    void InvalidateState() override;
    void BeforePluginEvent() override {}
    void AfterPluginEvent() override { InvalidateState(); }
    void Clear(int flags, const float color[4], float depth, int stencil) override;
    void SetInvertProjectionMatrix(bool) override {}

    const BlendStateObject* CreateBlendState(const GfxBlendState& state) override;
    const DepthStateObject* CreateDepthState(const GfxDepthState& state) override;
    const StencilStateObject* CreateStencilState(const GfxStencilState& state) override;
    const RasterStateObject* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const BlendStateObject* state, float alphaRef) override;
    void SetRasterState(const RasterStateObject* state) override;
    void SetDepthState(const DepthStateObject* state) override;
    void SetStencilState(const StencilStateObject* state, int stencilRef) override;
    void SetInvertFrontFace(bool invert) override;

    void SetWorldMatrix(const float matrix[16]) override;
    void SetViewMatrix(const float matrix[16]) override;
    void SetProjectionMatrix(const float matrix[16]) override;
    void GetWorldViewMatrix(float out[16]) const override;
    void GetWorldMatrix(float out[16]) const override;
    void GetViewMatrix(float out[16]) const override;
    void GetProjectionMatrix(float out[16]) const override;
    void SetNormalizationAndWinding(int normalization, bool mirroredWinding) override;
    void SetFixedFunctionLighting(bool lighting, bool separateSpecular, int colorMaterial) override;
    void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                     const float emissive[4], float shininess) override;
    void SetColor(const float color[4]) override;
    void SetViewport(int x, int y, int width, int height) override;
    void GetViewport(int out[4]) const override;
    void SetScissorRect(int x, int y, int width, int height) override;
    void DisableScissor() override;
    void SetClipAllDrawing(bool clip) override;
    bool IsClippingAllDrawing() const override { return m_ClipAll; }
    bool IsScissorEnabled() const override { return m_ScissorEnabled == 1; }
    void GetScissorRect(int out[4]) const override;

    void SetTexture(int shaderStage, int unit, int sampler, int textureID, int dimension,
                    float mipBias) override;
    void SetTextureParams(int textureID, int dimension, int filter, int wrap, int anisoLevel, bool hasMipMaps,
                          int colorSpace, float mipBias) override;
    void SetTextureTransform(int unit, int dimension, int texGen, bool identity,
                             const float matrix[16]) override;
    intptr_t GetNativeTexturePointer(int textureID) const override;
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

    bool IsPositionRequiredForTexGen(int unit) const override;
    bool IsNormalRequiredForTexGen(int unit) const override;
    bool IsPositionRequiredForAnyTexGen() const override;
    bool IsNormalRequiredForAnyTexGen() const override;
    bool IsShaderActive(int) const override { return m_Program != nullptr; }
    void SetTextureCombinersThreadable(TextureCombiners* combiners, const TexEnvStageSetup* setups,
                                       const float (*colors)[4]) override;
    void CreateConstantBuffer(int nameID, int size) override;
    int CreateFogVariantProgram(Vexil::SubProgram* subProgram, int fogMode) override;
    void SetShadersThreadable(GpuProgram* const programs[kShaderStageCount],
                              GpuProgramParamTable* const tables[kShaderStageCount],
                              const uint8_t* const values[kShaderStageCount]) override;

    void DisableLights(int first) override;
    void SetLight(int index, const GfxVertexLight& light) override;
    void SetAmbient(const float color[4]) override;
    void EnableFog(const GfxFogParams& fog) override { m_FogState = fog; }
    void DisableFog() override;

    VBO* CreateVBO() override;
    void DeleteVBO(VBO* vbo) override;
    GPUSkinningInfo* CreateGPUSkinningInfo() override;
    DynamicVBO& GetDynamicVBO() override;

    RenderSurfaceBase* CreateRenderColorSurface(int textureID, int width, int height, int samples, int depth,
                                                int dimension, int colorFormat, int createFlags) override;
    RenderSurfaceBase* CreateRenderDepthSurface(int textureID, int width, int height, int samples,
                                                int dimension, int depthFormat, int createFlags) override;
    void DestroyRenderSurface(RenderSurfaceBase*& surface) override;
    void SetRenderTargets(int count, RenderSurfaceBase** colors, RenderSurfaceBase* depth, int mipLevel,
                          int cubeFace) override;
    void ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination) override;
    void DiscardContents(RenderSurfaceBase* surface) override;
    void CopyDepthBufferInto(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    RenderSurfaceBase* GetActiveRenderColorSurface(int index) override;
    RenderSurfaceBase* GetActiveRenderDepthSurface() override;
    void SetRenderSurfaceOption(RenderSurfaceBase*, int, int) override {}
    bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba32) override;
    bool ReadbackImage(PixelImageRef& image, int x, int y, int width, int height, int destX,
                       int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceBase* surface, RenderSurfaceBase* unused, int x, int y, int width,
                               int height) override;

    bool QueryFrameStatsReset() override { return true; }
    void BeginFrame() override;
    // Makes the pending frame-start clear when the back buffer is bound,
    // leaving GL's state as it was.
    void ResolveBackBufferClear();
    void EndFrame() override;
    void PresentToScreen() override;
    bool IsValidState() override;
    bool HandleInvalidState() override;
    void FinishRendering() override { glFinish(); }
    void AcquireThreadOwnership() override { m_ThreadContext.MakeCurrent(); }
    void ReleaseThreadOwnership() override { m_ThreadContext.Release(); }
    void ReloadResources() override;

    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;
    void ImmediateTexCoord(int unit, float x, float y, float z) override;
    void ImmediateBegin(int primitive) override;
    void ImmediateCoversViewport() override { m_ImmediateCoversViewport = true; }
    void ImmediateEnd() override;
    void BeforeDrawCall(bool immediateMode) override;

    int GetCurrentTargetWidth() const override;
    int GetCurrentTargetHeight() const override;

    // GL state calls the mirror issued and the redundant ones it skipped.
    const GLStateCallStatsGLES30& GetStateCallStats() const { return m_StateCalls; }
    void ResetStateCallStats() { m_StateCalls = GLStateCallStatsGLES30(); }
    const FramebufferGLES30* GetCurrentFramebuffer() const { return m_CurrentFramebuffer; }
    // The GL buffer bits of the back buffer's frame-start clear not yet made.
    unsigned GetPendingBackBufferClear() const { return m_PendingBackBufferClear; }
    const ImmediateVertexGLES30& GetCurrentImmediateVertex() const { return m_ImmediateVertex; }
    size_t GetImmediateVertexCount() const { return m_ImmediateVertices.size(); }
    GLESDeviceState& GetGLESState() { return m_State; }

private:
    void ApplyFrontFace();
    void SetActiveTextureUnit(int unit);
    bool FramebufferHasNoColor() const;
    void BindCurrentFramebufferForDraw();
    // The fixed-function program of the current state: its parameter table
    // and value cache, or null when none could be bound.
    GpuProgramParamTable* ApplyFixedFunctionProgram(UniformValueCache** outCache);
    void WriteStateMatrix(const GpuProgramParamTable& table, const BuiltinMatrixParamSlot& slot,
                          const float* matrix, bool normalMatrix);
    void UpdateWorldView() const;
    bool ReadFramebufferTo(int x, int y, int width, int height, uint8_t* rgba32);
    // Whether a draw covering the viewport, in the current state, writes
    // the colour of every pixel of the back buffer whatever it held.
    bool CoveringDrawWritesWholeBackBuffer() const;
    // Whether neither a scissor nor the clip-all switch keeps a pixel of the
    // back buffer from a clear or a draw.
    bool NothingClippedOnBackBuffer() const;
    // Whether a draw in the current state reads or writes depth or stencil.
    bool DrawTouchesDepthOrStencil() const;

    GLESEntryPoints m_Entries;
    GLESEntryPoints* m_PreviousEntries;
    GLESDeviceState m_State;
    GLESThreadContext m_ThreadContext;

    // Matrices; the view lives in the built-in values.
    float m_World[16];
    float m_Projection[16];
    mutable float m_WorldView[16];
    mutable int m_MatrixDirty;

    // Current state objects and the GL mirror.
    const BlendStateObject* m_CurrentBlend;
    const DepthStateObject* m_CurrentDepth;
    const StencilStateObject* m_CurrentStencil;
    const RasterStateObject* m_CurrentRaster;
    int m_StencilRef;
    int m_ColorWriteMask;
    int m_BlendEnabled;
    int m_BlendSrc, m_BlendDst, m_BlendSrcAlpha, m_BlendDstAlpha;
    int m_BlendOp, m_BlendOpAlpha;
    int8_t m_AlphaFunc;
    float m_AlphaRef;
    int m_CullMode;
    float m_PolygonOffsetFactor, m_PolygonOffsetUnits;
    int m_ScissorEnabled;
    bool m_ClipAll = false;
    // The frame-start clear of the back buffer not yet made, as the GL
    // buffer bits still to clear: the first full clear of the back buffer
    // takes it in, anything else drawn to or read from the back buffer makes
    // it first (ResolveBackBufferClear). A draw that writes every pixel's
    // colour takes the colour out (ImmediateCoversViewport); depth and
    // stencil then wait for a draw that tests or writes them.
    unsigned m_PendingBackBufferClear = 0;
    // The immediate draw being built covers the whole viewport.
    bool m_ImmediateCoversViewport = false;
    bool m_Winding;
    bool m_InvertFrontFace;
    int m_Viewport[4];
    int m_Scissor[4];
    RenderStateCache<GfxBlendState, BlendStateObject> m_BlendStates;
    RenderStateCache<GfxDepthState, DepthStateObject> m_DepthStates;
    RenderStateCache<GfxStencilState, StencilStateObject> m_StencilStates;
    RenderStateCache<GfxRasterState, RasterStateObject> m_RasterStates;
    GLStateCallStatsGLES30 m_StateCalls;

    // Fixed function.
    bool m_Lighting;
    bool m_SeparateSpecular;
    int m_ColorMaterial;
    float m_MatAmbient[4], m_MatDiffuse[4], m_MatSpecular[4], m_MatEmissive[4];
    float m_MatShininess;
    float m_Ambient[4];
    float m_Color[4];
    int m_NormalizationMode;
    int m_LightCount;
    int m_LightTypes[kMaxLightsGLES30];
    GLESTextureUnitRecord m_Units[kMaxTextureUnitsGLES30];
    int m_ActiveUnitCount;
    int m_ActiveTextureUnit;
    uint32_t m_TexGenNeedsPosition;
    uint32_t m_TexGenNeedsNormal;

    // Programs.
    GlslGpuProgramGLES* m_Program;
    GpuProgramParamTable* m_ProgramTable;
    std::vector<uint8_t> m_ProgramValues;

    // Render targets and geometry.
    FramebufferGLES30* m_CurrentFramebuffer;
    DynamicGLES3VBO* m_DynamicVBO;

    // Immediate mode.
    ImmediateVertexGLES30 m_ImmediateVertex;
    std::vector<ImmediateVertexGLES30> m_ImmediateVertices;
    int m_ImmediatePrimitive;
    DataBufferGLES30* m_QuadIndexBuffer;
};

// Fills the entry points and the capability record for the current ES 3.0
// context, then makes the device (the device selection's factory does the
// shell's part first).
GfxDevice* CreateGfxDeviceGLES30ForCurrentContext();
GfxDevice* CreateGfxDeviceGLES30();
// Deletes the generated fixed-function programs and shaders.
void ClearFixedFunctionPrograms();
size_t GetFixedFunctionProgramCountGLES30();
