/*
 * Implements the OpenGL ES 2.0 graphics device and its vertex buffers. State setters either
 * compare a request with a remembered value and send the difference to GL, or just record it for
 * the next draw. Draw paths set the vertex-colour flag and primitive type first, then call
 * BeforeDrawCall, which binds a GLSL or generated fixed-function program and uploads its uniforms,
 * and then point the attributes at client memory and draw. InvalidateState brings the remembered
 * values and GL back into step when something else has used the context. Capability detection has
 * to run before the device is built, because it fills the entry points and limits that the device
 * reads.
 */
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GfxDevicePlatformHooks.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/DeviceMatrices.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GLES/FixedFunctionGLES.h"
#include "Runtime/GfxDevice/GLES/GLESCommon.h"
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"
#include "Runtime/GfxDevice/GLES/GLSLFog.h"
#include "Runtime/GfxDevice/GLES/GLSLUniforms.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GLES/ProgramBinaryCache.h"
#include "Runtime/GfxDevice/GLES/RenderSurfaceGLES30.h"
#include "Runtime/GfxDevice/GLES/TextureUploadGLES30.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/PixelImage.h"
#include "Runtime/GfxDevice/RenderStateCache.h"
#include "Runtime/GfxDevice/TexEnv.h"
#include "Runtime/GfxDevice/TextureStage.h"
#include "Runtime/Platform/AppShellInterface.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Column-major identity. TextureMatrixOf returns a pointer to it, so it must keep static storage.
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Needs a current GL context. The string is asked for again on each call, so nothing stale
// survives a context change.
const char* QueryExtensionList()
{
    return reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
}

bool HasExtension(const char* name)
{
    return FindExtensionInString(QueryExtensionList(), name);
}

// File-lifetime storage for the table that gGLES points to once LoadGLES2EntryPoints has run; the
// pointer therefore stays valid for as long as the program does.
GLESEntryPoints gGLES2Entries;

// Stores whatever the lookup returns, null included, so callers test the entry before using it.
template <typename T> void Lookup(T& entry, const char* name)
{
    entry = reinterpret_cast<T>(LookupGLFunction(name));
}

// The plain name first, then the vendor suffixes in a fixed order.
template <typename T> void LookupWithSuffixes(T& entry, const std::string& name)
{
    static const char* const kSuffixes[] = {"", "KHR", "OES", "EXT", "NV"};
    entry = nullptr;
    for (const char* suffix : kSuffixes)
    {
        entry = reinterpret_cast<T>(LookupGLFunction((name + suffix).c_str()));
        // The first hit wins: a context that offers both glMapBufferRange and glMapBufferRangeEXT
        // gets the plain one. When no name is found the entry ends up null.
        if (entry)
            return;
    }
}

// Indexed by the engine's compare function, for example 4 gives GL_LEQUAL. Both 0 and 8 map to
// GL_ALWAYS, but depth and alpha testing treat 0 as "test off" before they get here, so index 0 is
// reached from the stencil state alone.
const GLenum kCompare[9] = {GL_ALWAYS,  GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                            GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
// Indexed by the engine's blend factor; the order differs from GL's enum order, so entries can't
// be sorted or computed. The pair 5 and 10 is ordinary transparency: GL_SRC_ALPHA with
// GL_ONE_MINUS_SRC_ALPHA.
const GLenum kBlendFactor[11] = {GL_ZERO,
                                 GL_ONE,
                                 GL_DST_COLOR,
                                 GL_SRC_COLOR,
                                 GL_ONE_MINUS_DST_COLOR,
                                 GL_SRC_ALPHA,
                                 GL_ONE_MINUS_SRC_COLOR,
                                 GL_DST_ALPHA,
                                 GL_ONE_MINUS_DST_ALPHA,
                                 GL_SRC_ALPHA_SATURATE,
                                 GL_ONE_MINUS_SRC_ALPHA};
// The last two entries are extension enums on ES 2.0, which is why SetBlendState checks for
// GL_EXT_blend_minmax before sending them.
const GLenum kBlendOp[5] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN_EXT, GL_MAX_EXT};
const GLenum kStencilOp[8] = {GL_KEEP, GL_ZERO,   GL_REPLACE,   GL_INCR,
                              GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};

// Out-of-range values fall back to a test that passes, so a bad index never reads past the table.
GLenum CompareGL(int function)
{
    return function >= 0 && function <= 8 ? kCompare[function] : GL_ALWAYS;
}
GLenum FactorGL(int factor)
{
    return factor >= 0 && factor <= 10 ? kBlendFactor[factor] : GL_ONE;
}
// Returns 0 for an unknown operation. No entry of the table is 0, so SetBlendState can take it as
// "leave the equation alone".
GLenum BlendOpGL(int op)
{
    return op >= 0 && op <= 4 ? kBlendOp[op] : 0;
}
// Unknown operations keep the stencil value.
GLenum StencilOpGL(int op)
{
    return op >= 0 && op <= 7 ? kStencilOp[op] : GL_KEEP;
}

using DeviceMatrix::Multiply;

// Draws client-memory chunks: the device's dynamic vertex buffer.
class DynamicGLES2VBO : public DynamicClientMemoryVBO
{
public:
    explicit DynamicGLES2VBO(GfxDevice& device) : m_Device(device) {}
    bool lastHadColor = false;

protected:
    void SubmitChunk(const VertexChannelBindings& bindings) override;

private:
    GfxDevice& m_Device;
    // Scratch list for quads split into triangles. It is kept between chunks so that its
    // allocation is reused.
    std::vector<uint16_t> m_QuadIndices;
};

// Attribute locations of the fixed binding (GlslGpuProgramGLES).
const int kChannelLocation[kVertexChannelCount] = {0, 2, 1, 3, 4, 7};

// Device state comes in two kinds. Values such as blend factors, cull mode and texture bindings
// mirror what GL was last told, and a wrong mirror makes a setter skip a call that is needed.
// Values such as matrices, fog, colour and the chosen program are merely pending, and take effect
// when BeforeDrawCall runs. A GL context must be current for nearly every method.
class GfxDeviceGLES20 : public GfxThreadableDevice
{
public:
    GfxDeviceGLES20();
    ~GfxDeviceGLES20() override;

    void InvalidateState() override;
    // A plugin can change GL state without the mirrors noticing, so everything remembered is
    // dropped afterwards.
    void AfterPluginEvent() override { InvalidateState(); }
    void Clear(int flags, const float color[4], float depth, int stencil) override;
    void SetInvertProjectionMatrix(bool) override {}

    // The object wraps a copy of the description, which SetBlendState reads back through
    // sourceState. The setter compares objects by pointer, so a request for the object already in
    // use costs almost nothing.
    const BlendStateObject* CreateBlendState(const GfxBlendState& s) override
    {
        return m_Blend.FindOrCreate(s, [](const GfxBlendState& d) { return new BlendStateObject{d}; });
    }
    const DepthStateObject* CreateDepthState(const GfxDepthState& s) override
    {
        return m_Depth.FindOrCreate(s, [](const GfxDepthState& d) { return new DepthStateObject{d}; });
    }
    const StencilStateObject* CreateStencilState(const GfxStencilState& s) override
    {
        return m_Stencil.FindOrCreate(s, [](const GfxStencilState& d) { return new StencilStateObject{d}; });
    }
    const RasterStateObject* CreateRasterState(const GfxRasterState& s) override
    {
        return m_Raster.FindOrCreate(s, [](const GfxRasterState& d) { return new RasterStateObject{d}; });
    }
    void SetBlendState(const BlendStateObject* state, float alphaRef) override;
    void SetRasterState(const RasterStateObject* state) override;
    void SetDepthState(const DepthStateObject* state) override;
    void SetStencilState(const StencilStateObject* state, int stencilRef) override;
    // Independent of the winding flag that mirrored transforms set; ApplyFrontFace combines the
    // two.
    void SetInvertFrontFace(bool invert) override
    {
        if (invert == m_InvertFrontFace)
            return;
        m_InvertFrontFace = invert;
        ApplyFrontFace();
    }

    void SetWorldMatrix(const float m[16]) override
    {
        memcpy(m_World, m, sizeof(m_World));
        // Marks the world matrix as changed; the product with the view is rebuilt at the next
        // draw, so several changes between draws cost one multiplication.
        m_MatrixDirty |= 1;
    }
    void SetViewMatrix(const float m[16]) override
    {
        // A new view starts from an identity world matrix, as on the other
        // devices: immediate drawing after a view change (GL.LoadOrtho)
        // would otherwise keep the last object's transform.
        memcpy(m_View, m, sizeof(m_View));
        memcpy(m_World, kIdentity, sizeof(m_World));
        // 3 is the world bit and the view bit together, since both matrices were just replaced.
        m_MatrixDirty |= 3;
        StoreViewProjectionBuiltins(m_BuiltinParamValues, m_View, m_Proj);
    }
    void SetProjectionMatrix(const float m[16]) override
    {
        memcpy(m_Proj, m, sizeof(m_Proj));
        m_MatrixDirty |= 4;
        // The stored built-ins depend on both matrices, so the view setter and this one each
        // refresh them with the latest pair.
        StoreViewProjectionBuiltins(m_BuiltinParamValues, m_View, m_Proj);
    }
    // Multiplies afresh instead of returning m_WorldView, which lags behind the setters until the
    // next BeforeDrawCall.
    void GetWorldViewMatrix(float out[16]) const override { Multiply(m_View, m_World, out); }
    void GetWorldMatrix(float out[16]) const override { memcpy(out, m_World, sizeof(m_World)); }
    void GetViewMatrix(float out[16]) const override { memcpy(out, m_View, sizeof(m_View)); }
    void GetProjectionMatrix(float out[16]) const override { memcpy(out, m_Proj, sizeof(m_Proj)); }
    void SetNormalizationAndWinding(int normalization, bool mirrored) override
    {
        // Recorded even when the winding is unchanged; the early return below skips just the
        // glFrontFace call.
        m_Normalization = normalization;
        if (mirrored == m_InvertWinding)
            return;
        m_InvertWinding = mirrored;
        ApplyFrontFace();
    }
    // Records the values that pick the fixed-function program; they go into the key BeforeDrawCall
    // builds.
    void SetFixedFunctionLighting(bool lighting, bool separateSpecular, int colorMaterial) override
    {
        m_Lighting = lighting;
        m_SeparateSpecular = separateSpecular;
        m_ColorMaterial = colorMaterial;
    }
    void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                     const float emissive[4], float shininess) override;
    void SetColor(const float color[4]) override { memcpy(m_Color, color, sizeof(m_Color)); }
    void SetViewport(int x, int y, int w, int h) override;
    void GetViewport(int out[4]) const override { memcpy(out, m_Viewport, sizeof(m_Viewport)); }
    void SetScissorRect(int x, int y, int w, int h) override;
    void DisableScissor() override
    {
        // While all drawing is clipped, GL's scissor test is what holds the empty rectangle, so it
        // must stay enabled. The record still changes, and SetClipAllDrawing(false) passes it on
        // to the restore.
        if (m_ScissorEnabled == 1 && !m_ClipAll)
            glDisable(GL_SCISSOR_TEST);
        m_ScissorEnabled = 0;
    }
    // Asking for clipping again reapplies it, while lifting it restores the scissor only if
    // clipping was on. The caller's scissor requests keep being recorded in between.
    void SetClipAllDrawing(bool clip) override
    {
        const bool was = m_ClipAll;
        m_ClipAll = clip;
        if (clip)
            ClipAllDrawingGLES();
        else if (was)
            RestoreScissorGLES(m_ScissorEnabled, m_Scissor);
    }
    bool IsClippingAllDrawing() const override { return m_ClipAll; }
    bool IsScissorEnabled() const override { return m_ScissorEnabled == 1; }
    // Reports the rectangle last asked for, even while GL is held on the empty one.
    void GetScissorRect(int out[4]) const override { memcpy(out, m_Scissor, sizeof(m_Scissor)); }

    void SetTexture(int shaderStage, int unit, int sampler, int textureID, int dimension,
                    float mipBias) override;
    void SetTextureTransform(int unit, int dimension, int texGen, bool identity,
                             const float matrix[16]) override;
    void SetTextureCombinersThreadable(TextureCombiners* combiners, const TexEnvStageSetup* setups,
                                       const float (*colors)[4]) override;
    void EnableFog(const GfxFogParams& fog) override { m_FogState = fog; }
    // Also turns the unknown mode -1 left by InvalidateState into 0. Colour and range are kept,
    // but BeforeDrawCall reads them for modes 1 and up only.
    void DisableFog() override
    {
        if (m_FogState.mode != 0)
        {
            m_FogState.mode = 0;
            m_FogState.density = 0.0f;
        }
    }

    VBO* CreateVBO() override;
    // Undoes CreateVBO in reverse: out of the registry while the pointer is still good, then
    // freed.
    void DeleteVBO(VBO* vbo) override
    {
        UnregisterVBO(vbo);
        delete vbo;
    }
    // Made at the first request and owned by the device, whose destructor frees it.
    DynamicVBO& GetDynamicVBO() override
    {
        if (!m_DynamicVBO)
            m_DynamicVBO = new DynamicGLES2VBO(*this);
        return *m_DynamicVBO;
    }

    bool QueryFrameStatsReset() override { return true; }
    void BeginFrame() override;
    void EndFrame() override;
    void PresentToScreen() override { PresentFrameThroughPlatform(); }
    // The shell's check is optional: when the function is absent the context counts as valid.
    bool IsValidState() override { return !AppShellIsGLESContextValid || AppShellIsGLESContextValid(); }
    bool HandleInvalidState() override;
    void FinishRendering() override { glFinish(); }
    void AcquireThreadOwnership() override { m_ThreadContext.MakeCurrent(); }
    void ReleaseThreadOwnership() override { m_ThreadContext.Release(); }

    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;
    void ImmediateTexCoord(int unit, float x, float y, float z) override;
    void ImmediateBegin(int primitive) override;
    void ImmediateEnd() override;
    void BeforeDrawCall(bool immediateMode) override;
    void ReloadResources() override;
    int GetCurrentTargetWidth() const override
    {
        const RenderSurfaceBase* color = GetBackBufferColorSurface();
        return color ? color->width : 0;
    }
    int GetCurrentTargetHeight() const override
    {
        const RenderSurfaceBase* color = GetBackBufferColorSurface();
        return color ? color->height : 0;
    }

    RenderSurfaceBase* CreateRenderColorSurface(int textureID, int width, int height, int samples, int depth,
                                                int dimension, int colorFormat, int createFlags) override;
    RenderSurfaceBase* CreateRenderDepthSurface(int textureID, int width, int height, int samples,
                                                int dimension, int depthFormat, int createFlags) override;
    void DestroyRenderSurface(RenderSurfaceBase*& surface) override;
    void SetRenderTargets(int count, RenderSurfaceBase** colors, RenderSurfaceBase* depth, int mipLevel,
                          int cubeFace) override;
    // Surfaces are single-sampled here (no multisampling extension is used),
    // so there is nothing to resolve.
    void ResolveColorSurface(RenderSurfaceBase*, RenderSurfaceBase*) override {}
    void DiscardContents(RenderSurfaceBase* surface) override;
    RenderSurfaceBase* GetActiveRenderColorSurface(int index) override;
    RenderSurfaceBase* GetActiveRenderDepthSurface() override;
    void SetRenderSurfaceOption(RenderSurfaceBase*, int, int) override {}
    bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba32) override;
    bool ReadbackImage(PixelImageRef& image, int x, int y, int width, int height, int destX,
                       int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceBase* surface, RenderSurfaceBase* unused, int x, int y, int width,
                               int height) override;

    void UploadTexture2D(int textureID, int dimension, const uint8_t* data, size_t, int width, int height,
                         TextureFormat format, int mipCount, uint32_t, int skipMipLevels, int,
                         int colorSpace) override
    {
        UploadTexture2DGLES30(textureID, dimension, data, width, height, format, mipCount, skipMipLevels,
                              colorSpace);
        ForgetUnitBindings();
    }
    void UploadTextureSubData2D(int textureID, const uint8_t* data, size_t, int mipLevel, int x, int y,
                                int width, int height, TextureFormat format, int) override
    {
        UploadTextureSubData2DGLES30(textureID, data, mipLevel, x, y, width, height, format);
        ForgetUnitBindings();
    }
    void UploadTextureCube(int textureID, const uint8_t* data, size_t, int faceDataSize, int size,
                           TextureFormat format, int mipCount, uint32_t, int colorSpace) override
    {
        UploadTextureCubeGLES30(textureID, data, faceDataSize, size, format, mipCount, colorSpace);
        ForgetUnitBindings();
    }
    // Matches has3DTexture being false in the capabilities: the upload reports an error and
    // creates nothing.
    void UploadTexture3D(int, const uint8_t*, size_t, int, int, int, TextureFormat, int, uint32_t) override
    {
        ErrorString("3D textures are not supported on OpenGL ES 2.0");
    }
    void DeleteTexture(int textureID) override;
    void SetTextureParams(int textureID, int dimension, int filter, int wrap, int anisoLevel, bool hasMipMaps,
                          int colorSpace, float mipBias) override;
    intptr_t GetNativeTexturePointer(int textureID) const override
    {
        return LookupTextureIdMapGLES(textureID);
    }

    // The stage is ignored because one linked GLSL program covers the vertex and fragment stages
    // together.
    bool IsShaderActive(int) const override { return m_Program != nullptr; }
    // Texgen: the units whose generated coordinates start from the vertex
    // position (object and eye linear) or its normal (sphere map, cube
    // reflection and normal); the vertex binding feeds those units'
    // coordinate attributes from that channel instead (fixed function only).
    bool IsPositionRequiredForTexGen(int unit) const override
    {
        // The mask is trusted for units below m_UnitsInUse only. With units 0 and 2 flagged and
        // two units in use, unit 0 answers true and unit 2 false.
        return unit < m_UnitsInUse && !m_Program && (m_TexGenNeedsPosition & (1u << unit));
    }
    bool IsNormalRequiredForTexGen(int unit) const override
    {
        return unit < m_UnitsInUse && !m_Program && (m_TexGenNeedsNormal & (1u << unit));
    }
    bool IsPositionRequiredForAnyTexGen() const override { return m_TexGenNeedsPosition != 0 && !m_Program; }
    bool IsNormalRequiredForAnyTexGen() const override { return m_TexGenNeedsNormal != 0 && !m_Program; }
    int CreateFogVariantProgram(Vexil::SubProgram* subProgram, int fogMode) override
    {
        return CreateFogVariantForSubProgram(subProgram, fogMode);
    }
    void SetShadersThreadable(GpuProgram* const programs[kShaderStageCount],
                              GpuProgramParamTable* const tables[kShaderStageCount],
                              const uint8_t* const values[kShaderStageCount]) override;
    // Switched-off lights lose their colour, so programs that read all of
    // the device's lights take nothing from them.
    void DisableLights(int first) override
    {
        // The count can shrink here but not grow: with 5 lights, first = 2 leaves 2 and resets
        // slots 2 to 7. A negative first counts as 0, and first = 8 or more resets nothing.
        m_LightCount = std::min(m_LightCount, std::max(first, 0));
        for (int i = std::clamp(first, 0, 8); i < 8; ++i)
        {
            m_BuiltinParamValues.SetVector(kShaderVecLightColor0 + i, 0, 0, 0, 0);
            // Position (0, 0, 1, 0) rather than zeros leaves a direction of length one, so a
            // program that normalizes it does not divide by zero.
            m_BuiltinParamValues.SetVector(kShaderVecLightPosition0 + i, 0, 0, 1, 0);
        }
    }
    void SetLight(int index, const GfxVertexLight& light) override;
    void SetAmbient(const float color[4]) override
    {
        int index = -1;
        if (FindBuiltinVectorParam("glstate_lightmodel_ambient", &index))
            m_BuiltinParamValues.SetVector(index, color[0], color[1], color[2], color[3]);
    }

    // Has to be set before BeforeDrawCall, which puts it into the fixed-function program key.
    void SetVertexColorFlag(bool hasColor) { m_VertexColor = hasColor; }
    void BindBackBuffer();
    void BindCurrentTarget();

private:
    // Two inversions cancel out: with both flags clear or both set the front face is clockwise,
    // with just one of them set it is counter-clockwise.
    void ApplyFrontFace() { glFrontFace(m_InvertWinding == m_InvertFrontFace ? GL_CW : GL_CCW); }
    // The upload helpers bind textures behind the unit records' back.
    void ForgetUnitBindings()
    {
        // -1 equals no GL name, so the next SetTexture on any unit binds again even for the same
        // texture. Texgen, matrix and combiner settings in the records stay as they are.
        for (GLESTextureUnitRecord& unit : m_Units)
            unit.textureName = -1;
    }

    // Null stands for the back buffer. The record belongs to the framebuffer cache, so this
    // pointer must be cleared before the record it names is removed.
    FramebufferGLES30* m_CurrentFramebuffer = nullptr;
    // Null selects fixed function. The program, its table and the copied values are set and
    // cleared together, and BeforeDrawCall relies on the table being there whenever the program
    // is.
    GlslGpuProgramGLES* m_Program = nullptr;
    GpuProgramParamTable* m_ProgramTable = nullptr;
    // A private copy of the program's value stream, so the caller's buffer need not live until the
    // draw.
    std::vector<uint8_t> m_ProgramValues;
    // Filled by SetLight and handed to the fixed-function key; entries from m_LightCount on are
    // not part of a draw.
    int m_LightTypes[8] = {};
    int m_LightCount = 0;

    // gGLESState points at this member while the device lives, and the draw paths set the
    // primitive type through that pointer.
    GLESDeviceState m_State;
    GLESThreadContext m_ThreadContext;
    // All column-major: element c * 4 + r is column c, row r, and the translation sits in 12 to
    // 14. m_WorldView is derived, and current only after BeforeDrawCall.
    float m_World[16], m_View[16], m_Proj[16], m_WorldView[16];
    // Bit 1 is the world matrix, bit 2 the view and bit 4 the projection. BeforeDrawCall rebuilds
    // m_WorldView when either of the first two is set, then clears those two.
    int m_MatrixDirty = 7;
    int m_Normalization = 0;
    bool m_InvertWinding = false;
    bool m_InvertFrontFace = false;

    // Each record serves two purposes: the texture GL has bound on that unit, used to skip
    // repeated binds, and the fixed-function stage settings that feed the generated program.
    GLESTextureUnitRecord m_Units[kFFPMaxStages];
    int m_UnitsInUse = 0;
    // One bit per texture unit, copied from the unit records so that the vertex binding can ask
    // cheaply whether any unit needs a channel.
    uint32_t m_TexGenNeedsPosition = 0, m_TexGenNeedsNormal = 0;
    // To be called after a record's texgen may have changed; otherwise the vertex binding feeds
    // that unit from the wrong channel. It both sets and clears the unit's bit.
    void UpdateTexGenMasks(int unit)
    {
        const uint32_t bit = 1u << unit;
        const GLESTextureUnitRecord& record = m_Units[unit];
        m_TexGenNeedsPosition =
            record.texGenNeedsPosition ? m_TexGenNeedsPosition | bit : m_TexGenNeedsPosition & ~bit;
        m_TexGenNeedsNormal =
            record.texGenNeedsNormal ? m_TexGenNeedsNormal | bit : m_TexGenNeedsNormal & ~bit;
    }
    // The texture matrix a unit's program uniform takes for its texgen mode.
    const float* TextureMatrixOf(int unit, float scratch[16]) const;

    bool m_Lighting = false;
    bool m_SeparateSpecular = false;
    int m_ColorMaterial = 0;
    float m_Color[4] = {1, 1, 1, 1};
    bool m_VertexColor = true;

    const BlendStateObject* m_CurrentBlend = nullptr;
    const DepthStateObject* m_CurrentDepth = nullptr;
    const StencilStateObject* m_CurrentStencil = nullptr;
    const RasterStateObject* m_CurrentRaster = nullptr;
    // Here and below, -1 means GL's value is not known: the next valid request differs from it, so
    // the GL call goes out.
    int m_StencilRef = -1;
    int m_ColorMask = -1;
    int m_BlendEnabled = -1;
    int m_BlendFactors[4] = {-1, -1, -1, -1};
    int m_BlendOps[2] = {-1, -1};
    int m_AlphaFunction = 255;
    float m_AlphaRef = -1.0f;
    int m_CullMode = -1;
    float m_OffsetSlope = -1000.0f, m_OffsetUnits = -1000.0f;
    // Three states: -1 unknown, 0 off, 1 on. It holds what the caller asked for, which differs
    // from GL's state while m_ClipAll is on.
    int m_ScissorEnabled = -1;
    bool m_ClipAll = false;
    int m_Viewport[4] = {};
    int m_Scissor[4] = {};

    RenderStateCache<GfxBlendState, BlendStateObject> m_Blend;
    RenderStateCache<GfxDepthState, DepthStateObject> m_Depth;
    RenderStateCache<GfxStencilState, StencilStateObject> m_Stencil;
    RenderStateCache<GfxRasterState, RasterStateObject> m_Raster;

    FFPProgramCache m_FixedFunction{200};
    DynamicGLES2VBO* m_DynamicVBO = nullptr;

    // Immediate mode: the vertices given since ImmediateBegin, drawn from
    // client memory with eight texture coordinates each (a multi-tap
    // filter's taps are coordinates 0 to 3), quads through a GL index
    // buffer of prebuilt quad indices made at the first quad draw.
    struct ImmediateVertexGLES20
    {
        // ImmediateEnd relies on this order through literal offsets: position at 0, normal at 12,
        // colour at 24 and coordinate i at 28 + 12 * i. That makes 12 + 12 + 4 + 96 = 124 bytes,
        // so a new or moved field needs those offsets changed too.
        float position[3];
        float normal[3];
        uint32_t color; // red in the low byte
        float texCoords[8][3];
    };
    static_assert(sizeof(ImmediateVertexGLES20) == 124,
                  "immediate vertices are drawn with a 124-byte stride");
    static constexpr int kImmediateQuads = 2048;
    // The latched attributes. ImmediateVertex appends a copy of the whole record, so a normal,
    // colour or coordinate holds for later vertices until it is set again.
    ImmediateVertexGLES20 m_ImmediateCurrent = {};
    std::vector<ImmediateVertexGLES20> m_ImmediateVertices;
    std::vector<uint16_t> m_ImmediateQuadIndices;
    int m_ImmediatePrimitive = 0;
    GLuint m_ImmediateQuadBuffer = 0;
};

// A VBO kept in client memory and drawn from it: ES 2.0 devices take
// dynamic vertices and indices from client memory.
class GLES2VBO : public BufferedVBO
{
public:
    explicit GLES2VBO(GfxDeviceGLES20& device) : m_Device(device) {}
    void UpdateVertexData(const VertexBufferData& data) override { BufferAllVertexData(data); }
    // Keeps a copy of the indices, since DrawVBO may run long after the caller's array is gone.
    void UpdateIndexData(const IndexBufferData& data) override;
    void DrawVBO(const VertexChannelBindings& bindings, size_t firstIndexByte, size_t indexCount,
                 int topology, int firstVertex, int vertexCount) override;
    void DrawCustomIndexed(const VertexChannelBindings& bindings, const uint16_t* indices, int indexCount,
                           int topology, int firstVertex, int endVertex, int vertexCount) override;
    bool IsVertexBufferLost() const override { return false; }
    // Every draw reads the copy in client memory (there is no GL vertex
    // buffer): a mesh that stops being readable must not have it freed.
    bool NeedsSourceVertices() const override { return true; }

private:
    void BindChannels(const VertexChannelBindings& bindings);
    void Submit(const uint16_t* indices, int indexCount, int topology);
    GfxDeviceGLES20& m_Device;
    std::vector<uint16_t> m_Indices;
};

// Quads have no GL counterpart here and are split in Submit before this is reached. Values without
// a case of their own draw as a triangle list.
GLenum TopologyGL(int topology)
{
    switch (topology)
    {
    case 1:
        return GL_TRIANGLE_STRIP;
    case 3:
        return GL_LINES;
    case 4:
        return GL_LINE_STRIP;
    case 5:
        return GL_POINTS;
    default:
        return GL_TRIANGLES;
    }
}

// Mirrors which attribute arrays are enabled in GL, one bit per location. It is shared by every
// draw path in the file, so arrays must be switched through EnableArrays alone.
uint32_t gEnabledArrays = 0;

// Makes the enabled set exactly the mask, touching just the locations that differ: going from
// locations 0, 1, 2 to 0, 1, 3 enables 3 and disables 2. Locations 0 to 10 are covered, and a mask
// must not hold higher bits.
void EnableArrays(uint32_t mask)
{
    for (int location = 0; location < 11; ++location)
    {
        const uint32_t bit = 1u << location;
        if ((mask & bit) && !(gEnabledArrays & bit))
            glEnableVertexAttribArray(location);
        else if (!(mask & bit) && (gEnabledArrays & bit))
            glDisableVertexAttribArray(location);
    }
    gEnabledArrays = mask;
}

// Points the fixed attribute locations at channels in client memory; a
// program's tangent input, bound to the first texture-coordinate input its
// own coordinates leave free, reads the tangent channel there.
uint32_t PointChannels(const VertexChannelBindings& bindings, const void* const pointers[kVertexChannelCount],
                       const int strides[kVertexChannelCount])
{
    // The order of the steps below matters, because a later one repoints locations an earlier one
    // has set: mesh channels first, then tangents for the inputs that ask for them, and generated
    // coordinates last.
    uint32_t mask = 0;
    // With a vertex buffer bound, GL would take the pointers below as offsets into it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    for (int channel = 0; channel < kVertexChannelCount; ++channel)
    {
        // A channel the mesh lacks adds no bit to the mask, so its array ends up disabled and the
        // attribute reads GL's constant value.
        if (!pointers[channel])
            continue;
        const int location = kChannelLocation[channel];
        const int dimension = GetDefaultChannelDimension(channel);
        // Format 2 is sent as four bytes, normalized, so 255 reaches the shader as 1.0; the other
        // formats go out as unscaled floats.
        if (GetDefaultChannelFormat(channel) == 2)
            glVertexAttribPointer(location, 4, GL_UNSIGNED_BYTE, GL_TRUE, strides[channel],
                                  pointers[channel]);
        else
            glVertexAttribPointer(location, dimension, GL_FLOAT, GL_FALSE, strides[channel],
                                  pointers[channel]);
        mask |= 1u << location;
        // Fixed-function stages beyond the first read the first coordinates.
        if (channel == kVertexChannelTexCoord0)
            for (int extra = 5; extra <= 10; ++extra)
                if (!(mask & (1u << extra)))
                {
                    glVertexAttribPointer(extra, dimension, GL_FLOAT, GL_FALSE, strides[channel],
                                          pointers[channel]);
                    mask |= 1u << extra;
                }
    }
    if (pointers[kVertexChannelTangent])
        for (int target = 5; target <= 12; ++target)
            if ((bindings.targetMask & (1u << target)) &&
                bindings.sourceForTarget[target] == kVertexChannelTangent)
            {
                // Coordinate targets start at 5 and their attribute locations at 3, so target 5
                // becomes location 3 and target 12 location 10.
                const int location = target - 2;
                glVertexAttribPointer(location, GetDefaultChannelDimension(kVertexChannelTangent), GL_FLOAT,
                                      GL_FALSE, strides[kVertexChannelTangent],
                                      pointers[kVertexChannelTangent]);
                mask |= 1u << location;
            }
    // Generated texture coordinates start from the position or the normal:
    // those units' coordinate attributes read that channel instead.
    GfxDevice& device = GetRealGfxDevice();
    // At most eight coordinates, which keeps the highest location at 3 + 7 = 10, the last one
    // EnableArrays handles.
    const int units = std::min(gGraphicsCaps.maxTexCoords, 8);
    const auto feedTexGen = [&](int channel, bool any, bool (GfxDevice::*required)(int) const)
    {
        // The "any" answer is the cheap way out: most of the work is skipped when no unit
        // generates coordinates or the mesh lacks the channel.
        if (!pointers[channel] || !any)
            return;
        for (int i = 0; i < units; ++i)
            if ((device.*required)(i))
            {
                glVertexAttribPointer(3 + i, GetDefaultChannelDimension(channel), GL_FLOAT, GL_FALSE,
                                      strides[channel], pointers[channel]);
                mask |= 1u << (3 + i);
            }
    };
    feedTexGen(kVertexChannelVertex, device.IsPositionRequiredForAnyTexGen(),
               &GfxDevice::IsPositionRequiredForTexGen);
    feedTexGen(kVertexChannelNormal, device.IsNormalRequiredForAnyTexGen(),
               &GfxDevice::IsNormalRequiredForTexGen);
    // Switched in one go once the mask is complete. An array left on from an earlier draw would
    // make GL read client memory that may already be gone.
    EnableArrays(mask);
    return mask;
}

GfxDeviceGLES20* gDevice = nullptr;
} // namespace

void DynamicGLES2VBO::SubmitChunk(const VertexChannelBindings& bindings)
{
    const void* pointers[kVertexChannelCount] = {};
    int strides[kVertexChannelCount] = {};
    for (int channel = 0; channel < kVertexChannelCount; ++channel)
    {
        pointers[channel] = GetChannelPointer(channel);
        // The channels of a chunk are interleaved, so they share one stride and differ only in
        // their starting pointer.
        strides[channel] = GetChunkStride();
    }
    auto& device = static_cast<GfxDeviceGLES20&>(m_Device);
    device.SetVertexColorFlag(pointers[kVertexChannelColor] != nullptr);
    const int mode = GetRenderMode();
    // Type 5 marks points, 0 everything else. It must be set before BeforeDrawCall, which copies
    // it into the fixed-function key.
    SetCurrentPrimitiveType(*gGLESState, mode == kDrawIndexedPoints ? 5 : 0);
    device.BeforeDrawCall(false);
    PointChannels(bindings, pointers, strides);
    const int vertices = GetChunkVertices();
    switch (mode)
    {
    case kDrawTriangleStrip:
        glDrawArrays(GL_TRIANGLE_STRIP, 0, vertices);
        break;
    case kDrawQuads:
    {
        // No quads in ES: two triangles each.
        m_QuadIndices.clear();
        // An incomplete last quad is dropped: 10 vertices give the quads starting at 0 and 4, as 0
        // 1 2 0 2 3 and 4 5 6 4 6 7. The indices are 16-bit, so a chunk has to stay within 65536
        // vertices.
        for (int q = 0; q + 3 < vertices; q += 4)
            for (int i : {0, 1, 2, 0, 2, 3})
                m_QuadIndices.push_back(static_cast<uint16_t>(q + i));
        // The index pointer is read as client memory only while no element array buffer is bound;
        // ImmediateEnd unbinds its own for that reason.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_QuadIndices.size()), GL_UNSIGNED_SHORT,
                       m_QuadIndices.data());
        break;
    }
    default:
    {
        const GLenum primitive = mode == kDrawIndexedLines           ? GL_LINES
                                 : mode == kDrawIndexedPoints        ? GL_POINTS
                                 : mode == kDrawIndexedTriangleStrip ? GL_TRIANGLE_STRIP
                                                                     : GL_TRIANGLES;
        glDrawElements(primitive, GetChunkIndices(), GL_UNSIGNED_SHORT, GetIndexBlock());
        break;
    }
    }
}

void GLES2VBO::UpdateIndexData(const IndexBufferData& data)
{
    const uint16_t* indices = data.indices;
    m_Indices.assign(indices, indices + data.count);
}

void GLES2VBO::BindChannels(const VertexChannelBindings& bindings)
{
    void* pointers[kVertexChannelCount] = {};
    int strides[kVertexChannelCount] = {};
    GetChannelPointers(pointers, strides);
    // Must come before BeforeDrawCall: whether the mesh has colours is part of the program key.
    m_Device.SetVertexColorFlag(pointers[kVertexChannelColor] != nullptr);
    m_Device.BeforeDrawCall(false);
    const void* constPointers[kVertexChannelCount];
    for (int c = 0; c < kVertexChannelCount; ++c)
        constPointers[c] = pointers[c];
    PointChannels(bindings, constPointers, strides);
}

void GLES2VBO::Submit(const uint16_t* indices, int indexCount, int topology)
{
    // Nothing to draw is not an error. The program and attributes have been set up by then, which
    // is harmless because the next draw sets its own.
    if (indexCount <= 0 || !indices)
        return;
    // Unbound so that the index pointer is taken as client memory and not as an offset into a
    // buffer.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    if (topology == kPrimitiveQuads)
    {
        // No quads in ES: two triangles each, as the ES 3 device splits them.
        std::vector<uint16_t> triangles(size_t(indexCount / 4) * 6);
        // Sized for whole quads: 10 indices make 10 / 4 = 2 quads and room for 12 entries. The
        // helper reports how many it wrote. GL reads them during the draw call, so the local
        // vector may go right after it.
        const int count = SplitQuadsIntoTriangles(indices, indexCount, triangles.data());
        if (count > 0)
            glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, triangles.data());
        return;
    }
    glDrawElements(TopologyGL(topology), indexCount, GL_UNSIGNED_SHORT, indices);
}

void GLES2VBO::DrawVBO(const VertexChannelBindings& bindings, size_t firstIndexByte, size_t indexCount,
                       int topology, int, int)
{
    const size_t first = firstIndexByte / 2;
    // Tested in two steps so that nothing wraps around: the subtraction is done only when first is
    // within the size. With 600 indices and a byte offset of 1000, first is 500 and up to 100 more
    // may be drawn.
    if (first > m_Indices.size() || indexCount > m_Indices.size() - first)
    {
        ErrorString("Draw range outside the mesh's index data");
        return;
    }
    // Set before BindChannels, because that runs BeforeDrawCall, which reads it.
    SetCurrentPrimitiveType(*gGLESState, topology == 5 ? 5 : 0);
    BindChannels(bindings);
    Submit(m_Indices.data() + first, static_cast<int>(indexCount), topology);
}

// Draws the caller's indices instead of the mesh's own. They are not checked against a range, so
// the array must hold indexCount entries, and it need only live until the call returns.
void GLES2VBO::DrawCustomIndexed(const VertexChannelBindings& bindings, const uint16_t* indices,
                                 int indexCount, int topology, int, int, int)
{
    SetCurrentPrimitiveType(*gGLESState, topology == 5 ? 5 : 0);
    BindChannels(bindings);
    Submit(indices, indexCount, topology);
}

GfxDeviceGLES20::GfxDeviceGLES20()
{
    m_ThreadContext.CaptureCurrent();
    // Published before anything else runs, since helpers and draw paths reach the state through
    // the global pointer.
    gGLESState = &m_State;
    m_State.uniformBuffers.Init();
    memcpy(m_World, kIdentity, sizeof(m_World));
    memcpy(m_View, kIdentity, sizeof(m_View));
    memcpy(m_Proj, kIdentity, sizeof(m_Proj));
    memcpy(m_WorldView, kIdentity, sizeof(m_WorldView));
    PrintConsole("Creating OpenGLES2.0 graphics device\n");
    // Has to come before InvalidateState, which already asks the depth cache for a state object.
    InitStateCaches();
    InvalidateState();
    m_Renderer = kGfxRendererOpenGLES20;
    m_UsesFlippedTextureCoords = true;
    m_UsesHalfTexelOffset = false;
    m_CurrentBlend = nullptr;
    m_CurrentStencil = nullptr;
    m_CurrentRaster = nullptr;
    gDevice = this;
}

GfxDeviceGLES20::~GfxDeviceGLES20()
{
    if (m_ImmediateQuadBuffer != 0)
        glDeleteBuffers(1, &m_ImmediateQuadBuffer);
    // Releases GL objects, so the context must still be current here.
    m_FixedFunction.Clear();
    delete m_DynamicVBO;
    EnableArrays(0);
    // Cleared only if it still points at this device's state, so a device created in the meantime
    // keeps its own.
    if (gGLESState == &m_State)
        gGLESState = nullptr;
    if (gDevice == this)
        gDevice = nullptr;
}

// Some values are marked unknown so that the next setter sends them; others, such as the program,
// attribute arrays, front face and depth state, are put into GL at once and recorded to match. A
// new mirrored value must be reset here too, or a stale one will suppress a needed GL call.
// Immediate-mode vertices gathered so far are dropped.
void GfxDeviceGLES20::InvalidateState()
{
    // A lost or shared context's buffers are not this device's any more:
    // the quad indices are uploaded again at the next quad draw.
    if (m_ImmediateQuadBuffer != 0)
        glDeleteBuffers(1, &m_ImmediateQuadBuffer);
    m_ImmediateQuadBuffer = 0;
    m_ImmediateVertices.clear();
    m_ImmediateCurrent = {};
    // Below any real mode. BeforeDrawCall treats -1 as no fog.
    m_FogState.mode = -1;
    for (float& c : m_FogState.color)
        c = -1.0f;
    m_FogState.start = m_FogState.end = m_FogState.density = -1.0f;

    m_AlphaFunction = 255;
    m_AlphaRef = -1.0f;
    m_BlendEnabled = -1;
    for (int& f : m_BlendFactors)
        f = -1;
    m_BlendOps[0] = m_BlendOps[1] = -1;
    m_CullMode = -1;
    m_Normalization = -1;
    m_Lighting = false;
    m_SeparateSpecular = false;
    m_OffsetSlope = m_OffsetUnits = -1000.0f;
    m_ColorMask = -1;
    m_StencilRef = -1;
    for (float& c : m_Color)
        c = -1.0f;
    for (GLESTextureUnitRecord& unit : m_Units)
        ResetTextureUnitRecord(unit);
    m_UnitsInUse = 0;
    m_TexGenNeedsPosition = m_TexGenNeedsNormal = 0;
    // The mirroring flag goes back to its default while m_InvertFrontFace keeps the caller's
    // choice, so the call below may send either winding.
    m_InvertWinding = false;
    ApplyFrontFace();
    m_VertexColor = true;
    // Recorded and bound together: a stale program number here would make later code believe its
    // program is still current.
    m_State.currentProgram = 0;
    glUseProgram(0);
    memset(m_Viewport, 0, sizeof(m_Viewport));
    memset(m_Scissor, 0, sizeof(m_Scissor));
    m_ScissorEnabled = -1;
    // The caller's wish to clip outlives the reset, so the empty scissor is put back into GL.
    if (m_ClipAll)
        ClipAllDrawingGLES();
    // 0x7FF claims that all eleven locations are enabled, whatever GL really has, so the next call
    // disables every one of them.
    gEnabledArrays = 0x7FF;
    EnableArrays(0);
    m_MatrixDirty = 7;
    // A null state differs from any real object, so the next setter call gets past its pointer
    // comparison.
    m_CurrentBlend = nullptr;
    m_CurrentStencil = nullptr;
    m_CurrentRaster = nullptr;

    GfxDepthState depth{};
    depth.depthWrite = false;
    depth.depthFunc = 0;
    // Depth gets a real object instead of null, with the test and writes off, and the three GL
    // calls below make it true. SetDepthState can then work from known differences.
    m_CurrentDepth = CreateDepthState(depth);
    // The function itself is not tracked while the test is off; SetDepthState sends one whenever
    // it leaves function 0.
    glDepthFunc(GL_NEVER);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);

    // Starting values for the built-ins the generated programs read, so a draw before SetMaterial
    // or the fog setters uses defined numbers. Names the built-in table does not know are skipped.
    BuiltinShaderParamValues& values = m_BuiltinParamValues;
    auto set = [&values](const char* name, float v)
    {
        int index = -1;
        if (FindBuiltinVectorParam(name, &index))
            values.SetVector(index, v, v, v, v);
    };
    for (const char* name :
         {"_glesFFColor", "_glesFrontMaterial.emission", "_glesFrontMaterial.ambient",
          "_glesFrontMaterial.diffuse", "_glesFrontMaterial.specular", "_glesFrontMaterial.shininess"})
        set(name, 1.0f);
    for (int i = 0; i < 8; ++i)
        set(("_glesTextureEnvColor" + std::to_string(i)).c_str(), 0.0f);
    for (const char* name : {"_glesAlphaTestReference", "_glesFogColor", "_glesFogParams"})
        set(name, 0.0f);
}

// The platform names its own framebuffer, which need not be 0, so it is asked for each time.
void GfxDeviceGLES20::BindBackBuffer()
{
    glBindFramebuffer(GL_FRAMEBUFFER, PlatformBackBufferFramebuffer());
}

void GfxDeviceGLES20::BindCurrentTarget()
{
    if (m_CurrentFramebuffer)
        glBindFramebuffer(GL_FRAMEBUFFER, m_CurrentFramebuffer->name);
    else
        BindBackBuffer();
}

RenderSurfaceBase* GfxDeviceGLES20::CreateRenderColorSurface(int textureID, int width, int height, int, int,
                                                             int dimension, int colorFormat, int createFlags)
{
    // With bit 0x40 set, or for a depth format of 0 in the method below, the caller gets a
    // placeholder surface that carries a size, so it still has an object to pass around.
    if (createFlags & 0x40)
        return new DummyRenderSurfaceGLES30(width, height);
    // The default HDR format names this device's HDR target (ES 2.0 has no
    // packed float one): half floats where it renders into them.
    if (colorFormat == 9)
        colorFormat = gGraphicsCaps.renderTextureFormatSupported[kRTFormatARGBHalf] ? kRTFormatARGBHalf : 0;
    const uint32_t format = GetColorRenderTargetFormatGLES3(colorFormat);
    RenderSurfaceGLES30* surface = nullptr;
    // A texture id makes the surface render into that texture; 0 gives it a renderbuffer of its
    // own. A texture of a dimension other than 2 or 4 yields null, which callers must expect.
    if (textureID != 0)
    {
        if (dimension == 2)
            surface = new RenderTexture2DGLES30(textureID, format, width, height, false);
        else if (dimension == 4)
            surface = new RenderTextureCubeGLES30(textureID, format, width, height);
        else
            return nullptr;
    }
    else if (dimension == 4)
        surface = new RenderBufferCubeGLES30(format, width, height, 1);
    else
        surface = new RenderBufferGLES30(format, width, height, 1, 0);
    ForgetUnitBindings();
    surface->flags = createFlags;
    surface->colorSurface = 1;
    return surface;
}

RenderSurfaceBase* GfxDeviceGLES20::CreateRenderDepthSurface(int textureID, int width, int height, int,
                                                             int dimension, int depthFormat, int createFlags)
{
    if (depthFormat == 0 || (createFlags & 0x40))
        return new DummyRenderSurfaceGLES30(width, height);
    const uint32_t format = GetDepthRenderTargetFormatGLES3(depthFormat);
    RenderSurfaceGLES30* surface = nullptr;
    // Depth can live in a 2D texture or a renderbuffer; a depth texture of another dimension gives
    // null.
    if (textureID != 0 && dimension == 2)
        surface = new RenderTexture2DGLES30(textureID, format, width, height, false);
    else if (textureID != 0)
        return nullptr;
    else
        surface = new RenderBufferGLES30(format, width, height, 1, 0);
    ForgetUnitBindings();
    surface->flags = createFlags;
    return surface;
}

void GfxDeviceGLES20::DestroyRenderSurface(RenderSurfaceBase*& surface)
{
    if (!surface)
        return;
    RenderSurfaceGLES30* s = ToSurfaceGLES30(surface);
    // The current record is about to be removed along with the surface, so the device leaves it
    // first. Otherwise m_CurrentFramebuffer would dangle and GL would stay on a deleted
    // framebuffer.
    if (m_CurrentFramebuffer && KeyUsesSurface(m_CurrentFramebuffer->key, s))
    {
        m_CurrentFramebuffer = nullptr;
        BindBackBuffer();
    }
    // Framebuffers that use the surface go before the surface itself, while its address can still
    // be matched against their keys.
    if (HasFramebufferCacheGLES30())
        RemoveSurfaceFramebuffers(GetFramebufferCacheGLES30(), s);
    delete s;
    // The caller's pointer is cleared through the reference, so a second call with it returns at
    // once.
    surface = nullptr;
    // A full reset: after destroying a surface, blend, raster, texture and program state must be
    // set again before the next draw.
    InvalidateState();
}

void GfxDeviceGLES20::SetRenderTargets(int count, RenderSurfaceBase** colors, RenderSurfaceBase* depth, int,
                                       int cubeFace)
{
    // Both surfaces have to be the back buffer's own. The back-buffer colour paired with another
    // depth surface goes on to the framebuffer cache.
    const bool backBuffer = count > 0 && colors && colors[0] == GetBackBufferColorSurface() &&
                            depth == GetBackBufferDepthSurface();
    // An empty or null colour list also means the back buffer, so there is no depth-only target
    // here.
    if (backBuffer || count <= 0 || !colors || !colors[0])
    {
        if (m_CurrentFramebuffer)
        {
            m_CurrentFramebuffer = nullptr;
            BindBackBuffer();
            ++GetFrameStats().renderTargetChanges;
        }
        return;
    }
    // One colour attachment: draw buffers are an extension on ES 2.0.
    FramebufferKeyGLES30 key;
    key.colorCount = 1;
    key.color[0] = ToSurfaceGLES30(colors[0]);
    key.depth = ToSurfaceGLES30(depth);
    key.face = cubeFace;
    FramebufferGLES30* record = FindOrCreateFramebuffer(GetFramebufferCacheGLES30(), key, -1);
    // The cache gives back the same record for an equal key, so comparing pointers is enough to
    // skip a repeated target. The statistics then count real switches only.
    if (record == m_CurrentFramebuffer)
        return;
    glBindFramebuffer(GL_FRAMEBUFFER, record->name);
    m_CurrentFramebuffer = record;
    ++GetFrameStats().renderTargetChanges;
}

// Tells the driver the contents are not needed, which spares tiled GPUs a store. When the surface
// is attached to the bound framebuffer and the extension is there, this happens at once; otherwise
// the wish is left as a flag on the surface.
void GfxDeviceGLES20::DiscardContents(RenderSurfaceBase* surface)
{
    if (!surface)
        return;
    RenderSurfaceGLES30* s = ToSurfaceGLES30(surface);
    const GLESEntryPoints* entries = gGLES;
    if (m_CurrentFramebuffer && entries && entries->discardFramebuffer)
    {
        GLenum attachments[3];
        GLsizei count = 0;
        const FramebufferKeyGLES30& key = m_CurrentFramebuffer->key;
        if (key.color[0] == s)
            attachments[count++] = GL_COLOR_ATTACHMENT0;
        // The depth surface may carry stencil as well, so both attachments go. With colour that
        // makes three at most, the size of the array.
        if (key.depth == s)
        {
            attachments[count++] = GL_DEPTH_ATTACHMENT;
            attachments[count++] = GL_STENCIL_ATTACHMENT;
        }
        // Zero when the surface is not part of the current framebuffer; then the pending flag
        // below is used instead.
        if (count > 0)
        {
            entries->discardFramebuffer(GL_FRAMEBUFFER, count, attachments);
            return;
        }
    }
    s->pendingFlags |= 1u;
}

// One colour attachment exists, so any other index gives null, and so does index 0 while the back
// buffer is the target.
RenderSurfaceBase* GfxDeviceGLES20::GetActiveRenderColorSurface(int index)
{
    if (!m_CurrentFramebuffer || index != 0)
        return nullptr;
    return m_CurrentFramebuffer->key.color[0];
}

RenderSurfaceBase* GfxDeviceGLES20::GetActiveRenderDepthSurface()
{
    return m_CurrentFramebuffer ? m_CurrentFramebuffer->key.depth : nullptr;
}

// The buffer must hold width * height * 4 bytes. Rows arrive in GL's order, bottom row first.
bool GfxDeviceGLES20::CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba32)
{
    if (!rgba32 || width <= 0 || height <= 0)
        return false;
    // Only offscreen targets have a format to check. Float and single-channel targets are among
    // those turned away, with an error and false.
    if (m_CurrentFramebuffer)
    {
        const RenderSurfaceGLES30* color = m_CurrentFramebuffer->key.color[0];
        static const GLenum kReadable[] = {GL_RGB8, GL_RGBA4, GL_RGB5_A1, GL_RGBA8, GL_RGB565};
        if (!color || color->surfaceType == kSurfacePlaceholder ||
            std::find(std::begin(kReadable), std::end(kReadable), color->glFormat) == std::end(kReadable))
        {
            ErrorString("Active FBO is not compatible with screenshots");
            return false;
        }
    }
    BindCurrentTarget();
    // Four-byte pixels make any row a multiple of 4, so no padding is inserted between rows.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
    return true;
}

bool GfxDeviceGLES20::ReadbackImage(PixelImageRef& image, int x, int y, int width, int height, int destX,
                                    int destY)
{
    return ReadbackImageThroughScreenshot(*this, image, x, y, width, height, destX, destY);
}

void GfxDeviceGLES20::GrabIntoRenderTexture(RenderSurfaceBase* surface, RenderSurfaceBase*, int x, int y,
                                            int width, int height)
{
    if (!surface)
        return;
    RenderSurfaceGLES30* destination = ToSurfaceGLES30(surface);
    if (destination->surfaceType != kSurface2DTexture)
    {
        ErrorString("GrabIntoRenderTexture(): only 2D render textures can be grabbed into on OpenGL ES 2.0");
        return;
    }
    // Copy from what is being rendered to into the destination's texture.
    BindCurrentTarget();
    // Binds on unit 0 without going through SetTexture, so the unit records are forgotten
    // afterwards. The copy lands at the corner of mip level 0, and the rectangle has to fit inside
    // the destination.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, LookupOrCreateGLTextureName(destination->textureID));
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
    ForgetUnitBindings();
}

void GfxDeviceGLES20::DeleteTexture(int textureID)
{
    const GLuint name = GLuint(LookupTextureIdMapGLES(textureID));
    // An id with no GL texture has nothing to release.
    if (name == 0)
        return;
    UnregisterGfxAllocation(uint64_t(uint32_t(textureID)));
    // After a context loss the name belongs to the old context, and deleting it could destroy an
    // unrelated new texture.
    if (!GLESNamesAreLost())
        glDeleteTextures(1, &name);
    // GL may hand the freed name to the next texture. A record still holding it would make
    // SetTexture skip the bind for that new texture, so matching records are reset.
    for (GLESTextureUnitRecord& unit : m_Units)
        if (unit.textureName == int(name))
            ResetTextureUnitRecord(unit);
    EraseTextureIdMapGLES(textureID);
}

void GfxDeviceGLES20::SetTextureParams(int textureID, int dimension, int filter, int wrap, int,
                                       bool hasMipMaps, int, float)
{
    const GLuint name = LookupOrCreateGLTextureName(textureID);
    const GLenum target = dimension == 4 ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    if (dimension != 2 && dimension != 4)
        return;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(target, name);
    ForgetUnitBindings();
    const GLint glWrap = wrap == 1 ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(target, GL_TEXTURE_WRAP_S, glWrap);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, glWrap);
    // Trilinear filtering needs mip levels, so without them filter 2 becomes 1.
    if (filter == 2 && !hasMipMaps)
        filter = 1;
    const GLint mag = filter == 0 ? GL_NEAREST : GL_LINEAR;
    // A mipmapping filter on a texture without mip levels leaves it incomplete, and it would
    // sample as black, so min equals mag there. With mip levels, filter 1 picks the nearest level
    // and filter 2 blends two.
    GLint min = mag;
    if (hasMipMaps)
        min = filter == 0   ? GL_NEAREST_MIPMAP_NEAREST
              : filter == 1 ? GL_LINEAR_MIPMAP_NEAREST
                            : GL_LINEAR_MIPMAP_LINEAR;
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, min);
}

void GfxDeviceGLES20::Clear(int flags, const float color[4], float depth, int stencil)
{
    GLbitfield mask = 0;
    if (flags & kGfxClearColor)
    {
        if (m_ColorMask != 15)
        {
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            m_ColorMask = 15;
        }
        glClearColor(color[0], color[1], color[2], color[3]);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & kGfxClearDepth)
    {
        // Clearing depth needs depth writes: go through the state object so
        // the cache stays true.
        GfxDepthState write{};
        write.depthWrite = true;
        // Keeps the current compare function, so the state change comes down to switching depth
        // writes on.
        write.depthFunc = m_CurrentDepth ? m_CurrentDepth->sourceState.depthFunc : 0;
        SetDepthState(CreateDepthState(write));
        glClearDepthf(depth);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & kGfxClearStencil)
    {
        // glClear obeys the stencil write mask, so it is opened fully. That changes GL behind the
        // current state object, and dropping the object makes the next SetStencilState send
        // everything, mask included.
        glStencilMask(0xFF);
        m_CurrentStencil = nullptr;
        glClearStencil(stencil);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    // GL limits a clear to the scissor rectangle, so while all drawing is clipped this leaves the
    // target untouched.
    if (mask)
        glClear(mask);
}

void GfxDeviceGLES20::SetBlendState(const BlendStateObject* state, float alphaRef)
{
    if (state == m_CurrentBlend && alphaRef == m_AlphaRef)
        return;
    m_CurrentBlend = state;
    if (!state)
        return;
    const GfxBlendState& d = state->sourceState;
    // One times the source plus zero times the target, for colour and alpha alike, is a plain
    // overwrite, so blending is switched off instead.
    const bool noBlend = d.srcBlend == 1 && d.dstBlend == 0 && d.srcBlendAlpha == 1 && d.dstBlendAlpha == 0;
    const int mask = d.renderTargetWriteMask;
    if (mask != m_ColorMask)
    {
        // The write mask runs from alpha in bit 1 to red in bit 8: a mask of 14 writes red, green
        // and blue and leaves alpha.
        glColorMask((mask & 8) != 0, (mask & 4) != 0, (mask & 2) != 0, (mask & 1) != 0);
        m_ColorMask = mask;
    }
    if (noBlend)
    {
        if (m_BlendEnabled != 0)
        {
            glDisable(GL_BLEND);
            m_BlendEnabled = 0;
        }
    }
    else
    {
        const int factors[4] = {
            static_cast<int>(FactorGL(d.srcBlend)), static_cast<int>(FactorGL(d.dstBlend)),
            static_cast<int>(FactorGL(d.srcBlendAlpha)), static_cast<int>(FactorGL(d.dstBlendAlpha))};
        if (memcmp(factors, m_BlendFactors, sizeof(factors)) != 0)
        {
            glBlendFuncSeparate(factors[0], factors[1], factors[2], factors[3]);
            memcpy(m_BlendFactors, factors, sizeof(factors));
        }
        const int ops[2] = {static_cast<int>(BlendOpGL(d.blendOp)),
                            static_cast<int>(BlendOpGL(d.blendOpAlpha))};
        const bool minMax =
            ops[0] == GL_MIN_EXT || ops[0] == GL_MAX_EXT || ops[1] == GL_MIN_EXT || ops[1] == GL_MAX_EXT;
        // The equation stays as it was when either operation is unknown, or when min or max is
        // asked for without the extension. The record then stays unchanged too, so it keeps
        // matching GL. The extension search comes last because it is the costly part.
        if ((ops[0] != m_BlendOps[0] || ops[1] != m_BlendOps[1]) && ops[0] && ops[1] &&
            (!minMax || HasExtension("GL_EXT_blend_minmax")))
        {
            glBlendEquationSeparate(ops[0], ops[1]);
            m_BlendOps[0] = ops[0];
            m_BlendOps[1] = ops[1];
        }
        if (m_BlendEnabled != 1)
        {
            glEnable(GL_BLEND);
            m_BlendEnabled = 1;
        }
    }
    int function = d.alphaTest;
    const GfxCapabilitiesGLES& gles = gGraphicsCaps.gles;
    // Fixed alpha testing exists on ES 2.0 only as this extension. Elsewhere the function goes
    // into the fixed-function key and the reference into a uniform.
    if (gles.hasQCOMAlphaTest && gGLES && gGLES->alphaFuncQCOM &&
        (function != m_AlphaFunction || alphaRef != m_AlphaRef))
    {
        if (function != 0)
        {
            gGLES->alphaFuncQCOM(CompareGL(function), alphaRef);
            glEnable(0x0BC0); // GL_ALPHA_TEST_QCOM
        }
        else
            glDisable(0x0BC0);
    }
    // Recorded with or without the extension, since BeforeDrawCall reads both values for the
    // program.
    m_AlphaFunction = function;
    m_AlphaRef = alphaRef;
}

void GfxDeviceGLES20::SetDepthState(const DepthStateObject* state)
{
    // Unlike the other setters, null is ignored, and the previous state stays current.
    if (!state || state == m_CurrentDepth)
        return;
    const int previousFunction = m_CurrentDepth ? m_CurrentDepth->sourceState.depthFunc : -1;
    // With no known state, the opposite of the request is assumed, which forces the glDepthMask
    // call below.
    const bool previousWrite =
        m_CurrentDepth ? m_CurrentDepth->sourceState.depthWrite : !state->sourceState.depthWrite;
    if (state->sourceState.depthFunc != previousFunction)
    {
        if (state->sourceState.depthFunc != 0)
        {
            // The test is switched on only when it was off or unknown. Going from 0 to 4 enables
            // it and sends GL_LEQUAL, going from 4 to 2 just sends GL_LESS, and going back to 0
            // just disables it.
            if (previousFunction <= 0)
                glEnable(GL_DEPTH_TEST);
            glDepthFunc(CompareGL(state->sourceState.depthFunc));
        }
        else
            glDisable(GL_DEPTH_TEST);
    }
    if (state->sourceState.depthWrite != previousWrite)
        glDepthMask(state->sourceState.depthWrite ? GL_TRUE : GL_FALSE);
    m_CurrentDepth = state;
}

void GfxDeviceGLES20::SetStencilState(const StencilStateObject* state, int reference)
{
    // The reference value is not part of the state object, so a new reference with the same object
    // still has to be sent.
    if (state == m_CurrentStencil && reference == m_StencilRef)
        return;
    m_CurrentStencil = state;
    if (!state)
        return;
    const GfxStencilState& d = state->sourceState;
    if (d.stencilEnable)
        glEnable(GL_STENCIL_TEST);
    else
        glDisable(GL_STENCIL_TEST);
    // Front and back faces get their own functions and operations but share the reference and both
    // masks.
    glStencilFuncSeparate(GL_FRONT, CompareGL(d.stencilFuncFront), reference, d.readMask);
    glStencilOpSeparate(GL_FRONT, StencilOpGL(d.stencilFailOpFront), StencilOpGL(d.stencilZFailOpFront),
                        StencilOpGL(d.stencilPassOpFront));
    glStencilFuncSeparate(GL_BACK, CompareGL(d.stencilFuncBack), reference, d.readMask);
    glStencilOpSeparate(GL_BACK, StencilOpGL(d.stencilFailOpBack), StencilOpGL(d.stencilZFailOpBack),
                        StencilOpGL(d.stencilPassOpBack));
    glStencilMask(d.writeMask);
    m_StencilRef = reference;
}

void GfxDeviceGLES20::SetRasterState(const RasterStateObject* state)
{
    m_CurrentRaster = state;
    if (!state)
        return;
    const GfxRasterState& d = state->sourceState;
    if (d.cullMode != m_CullMode)
    {
        if (d.cullMode == 1 || d.cullMode == 2)
        {
            // Mode 1 culls front faces, mode 2 back faces and mode 0 nothing. Which faces count as
            // front depends on ApplyFrontFace.
            glCullFace(d.cullMode == 1 ? GL_FRONT : GL_BACK);
            glEnable(GL_CULL_FACE);
        }
        else if (d.cullMode == 0)
            glDisable(GL_CULL_FACE);
        m_CullMode = d.cullMode;
    }
    const float slope = d.slopeScaledDepthBias, units = static_cast<float>(d.depthBias);
    if (slope != m_OffsetSlope || units != m_OffsetUnits)
    {
        glPolygonOffset(slope, units);
        // The offset is enabled when either part is non-zero; with both at 0 it would change
        // nothing.
        if (slope != 0.0f || units != 0.0f)
            glEnable(GL_POLYGON_OFFSET_FILL);
        else
            glDisable(GL_POLYGON_OFFSET_FILL);
        m_OffsetSlope = slope;
        m_OffsetUnits = units;
    }
}

void GfxDeviceGLES20::SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                                  const float emissive[4], float shininess)
{
    auto set = [this](const char* name, const float* v)
    {
        int index = -1;
        if (FindBuiltinVectorParam(name, &index))
            m_BuiltinParamValues.SetVector(index, v[0], v[1], v[2], v[3]);
    };
    set("_glesFrontMaterial.ambient", ambient);
    set("_glesFrontMaterial.diffuse", diffuse);
    set("_glesFrontMaterial.specular", specular);
    set("_glesFrontMaterial.emission", emissive);
    // Scales the 0 to 1 material value to the exponent range of fixed-function lighting: 0.5
    // becomes 64. The number fills all four components, so a program can read any of them.
    const float s = shininess * 128.0f;
    const float shine[4] = {s, s, s, s};
    set("_glesFrontMaterial.shininess", shine);
}

void GfxDeviceGLES20::SetViewport(int x, int y, int w, int h)
{
    m_Viewport[0] = x;
    m_Viewport[1] = y;
    m_Viewport[2] = w;
    m_Viewport[3] = h;
    // Sent every time, with no comparison, since other code may have moved GL's viewport.
    glViewport(x, y, w, h);
}

void GfxDeviceGLES20::SetScissorRect(int x, int y, int w, int h)
{
    // Recorded before the clipping test, so the rectangle is there when clipping is lifted.
    m_Scissor[0] = x;
    m_Scissor[1] = y;
    m_Scissor[2] = w;
    m_Scissor[3] = h;
    if (m_ClipAll)
    {
        // Kept for when drawing comes back; GL stays on the empty rectangle.
        m_ScissorEnabled = 1;
        return;
    }
    if (m_ScissorEnabled != 1)
    {
        glEnable(GL_SCISSOR_TEST);
        m_ScissorEnabled = 1;
    }
    glScissor(x, y, w, h);
}

void GfxDeviceGLES20::SetTexture(int, int unit, int, int textureID, int dimension, float mipBias)
{
    if (unit < 0 || unit >= kFFPMaxStages)
        return;
    GLESTextureUnitRecord& record = m_Units[unit];
    const int name = static_cast<int>(LookupTextureIdMapGLES(textureID));
    // An id that names no GL texture (a program's unset slot) binds nothing.
    if (dimension == 1 || name == 0)
        return;
    // -1 means no texgen mode was set; binding a texture gives the unit plain mesh coordinates.
    if (record.texGen == -1)
        record.texGen = 0;
    UpdateTexGenMasks(unit);
    // The dimension counts as well as the name, because it decides the GL target to bind. The
    // active unit changes only on a real bind, so code that needs a certain unit has to select it
    // itself.
    if (record.textureName != name || record.dimension != dimension)
    {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(dimension == 4 ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D, static_cast<GLuint>(name));
        record.textureName = name;
        record.dimension = dimension;
    }
    record.mipBias = mipBias;
    // All ones marks a stage with no combiner assigned; combiners set earlier are kept.
    if (record.colorCombiner == 0xFFFFFFFFu)
    {
        // Stages without combiners modulate the texture by the previous colour.
        record.colorCombiner = record.alphaCombiner = 0x01010100u;
    }
    // Only grows here, so binding unit 0 after unit 3 still leaves four units in use.
    // SetTextureCombinersThreadable sets the exact number.
    m_UnitsInUse = std::max(m_UnitsInUse, unit + 1);
}

void GfxDeviceGLES20::SetTextureTransform(int unit, int dimension, int texGen, bool identity,
                                          const float matrix[16])
{
    if (unit < 0 || unit >= kFFPMaxStages)
        return;
    GLESTextureUnitRecord& record = m_Units[unit];
    record.dimension = dimension;
    SetTextureUnitTexGen(record, texGen);
    record.identityMatrix = identity;
    memcpy(record.matrix, identity || !matrix ? kIdentity : matrix, sizeof(record.matrix));
    // A matrix that writes w makes the stage divide its coordinates by it.
    record.projected = false;
    // Elements 3, 7, 11 and 15 form the matrix's bottom row. While it is 0 0 0 1, w stays 1 and no
    // division is needed; any other row makes a 2D stage projective.
    if (dimension == 2 && !identity && matrix)
        record.projected = matrix[3] != 0.0f || matrix[7] != 0.0f || matrix[11] != 0.0f || matrix[15] != 1.0f;
    UpdateTexGenMasks(unit);
}

void GfxDeviceGLES20::SetTextureCombinersThreadable(TextureCombiners* combiners,
                                                    const TexEnvStageSetup* setups, const float (*colors)[4])
{
    if (combiners == nullptr)
        return;
    // Held to the device's limit and to the size of m_Units, so surplus stages are dropped; a
    // negative count becomes 0.
    const int count =
        std::clamp(std::min(combiners->stageCount, gGraphicsCaps.maxTexCoords), 0, int(kFFPMaxStages));
    for (int unit = 0; unit < count; ++unit)
    {
        const TexEnvStageSetup& setup = setups[unit];
        // The flags pack three things: the dimension in the low four bits, the texgen mode in the
        // next four, and 0x100 for an identity matrix. For example, 0x132 is dimension 2, texgen
        // 3, identity.
        const int dimension = setup.flags & 0xF;
        SetTexture(2, unit, unit, setup.textureID, dimension, setup.mipBias);
        SetTextureTransform(unit, dimension, (setup.flags >> 4) & 0xF, (setup.flags & 0x100) != 0,
                            setup.matrix);
        GLESTextureUnitRecord& record = m_Units[unit];
        memcpy(record.envColor, colors[unit], sizeof(record.envColor));
        // Written after SetTexture, which may have filled in the default modulate combiner; the
        // pass's own ones must win.
        record.colorCombiner = combiners->stages[unit].colorCombiner;
        record.alphaCombiner = combiners->stages[unit].alphaCombiner;
        // A stage without a texture still samples through its unit: the
        // generated program declares the sampler of the stage's dimension.
        record.dimension = dimension == 4 ? 4 : 2;
    }
    // Exactly the pass's stages take part in the next fixed-function draw.
    m_UnitsInUse = count;
    // One bit per stage in use, so 3 stages give 7. Shifting a 32-bit value by 32 is undefined,
    // hence the separate case. The masks then lose the bits of units an earlier pass used.
    const uint32_t used = count >= 32 ? 0xFFFFFFFFu : (1u << count) - 1u;
    m_TexGenNeedsPosition &= used;
    m_TexGenNeedsNormal &= used;
    // Setting combiners selects fixed function: with no program, BeforeDrawCall builds one from
    // the unit records.
    m_Program = nullptr;
    m_ProgramTable = nullptr;
    m_ProgramValues.clear();
    glActiveTexture(GL_TEXTURE0);
}

VBO* GfxDeviceGLES20::CreateVBO()
{
    // The caller gives it back through DeleteVBO, which also takes it out of the registry.
    VBO* vbo = new GLES2VBO(*this);
    RegisterVBO(vbo);
    return vbo;
}

void GfxDeviceGLES20::BeginFrame()
{
    m_InsideFrame = true;
    // What ran on the context since (the shell's blits, a state reset) may
    // have moved GL's scissor.
    if (m_ClipAll)
        ClipAllDrawingGLES();
    m_CurrentFramebuffer = nullptr;
    // Bound without a comparison, as the binding may have been changed between frames.
    BindBackBuffer();
}

void GfxDeviceGLES20::EndFrame()
{
    const GLESEntryPoints* entries = gGLES;
    // Depth and stencil are not needed after the frame, so the driver is told not to store them.
    // This is done for a named framebuffer only: the extension uses different attachment names for
    // framebuffer 0.
    if (!m_CurrentFramebuffer && entries && entries->discardFramebuffer &&
        PlatformBackBufferFramebuffer() != 0)
    {
        const GLenum attachments[2] = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
        BindBackBuffer();
        entries->discardFramebuffer(GL_FRAMEBUFFER, 2, attachments);
    }
    m_InsideFrame = false;
}

void GfxDeviceGLES20::SetShadersThreadable(GpuProgram* const programs[kShaderStageCount],
                                           GpuProgramParamTable* const tables[kShaderStageCount],
                                           const uint8_t* const values[kShaderStageCount])
{
    GpuProgram* program = programs ? programs[1] : nullptr;
    // The kind is checked before the static_cast below, so another kind of program can't be
    // mistaken for a GLSL one. Without a matching program or its table the device falls back to
    // fixed function.
    if (program && program->GetProgramKind() == GlslGpuProgramGLES::kProgramKind && tables && tables[1])
    {
        m_Program = static_cast<GlslGpuProgramGLES*>(program);
        m_ProgramTable = tables[1];
        const int size = m_ProgramTable->GetValuesSize();
        m_ProgramValues.resize(size_t(std::max(size, 0)));
        if (size > 0 && values && values[1])
            memcpy(m_ProgramValues.data(), values[1], size_t(size));
        return;
    }
    m_Program = nullptr;
    m_ProgramTable = nullptr;
    m_ProgramValues.clear();
}

void GfxDeviceGLES20::SetLight(int index, const GfxVertexLight& light)
{
    if (index < 0 || index >= 8)
        return;
    SetupLightInViewSpace(m_BuiltinParamValues, index, light);
    // Type 1 stays 1. Any other light becomes 0 when it has a spot angle and 2 when it has none,
    // so a type 2 light with angle 0 gives 2.
    m_LightTypes[index] = light.type == 1 ? 1 : (light.spotAngle > 0.0f ? 0 : 2);
    // The count covers every slot up to the highest index set: setting just light 3 makes it 4.
    m_LightCount = std::max(m_LightCount, index + 1);
}

void GfxDeviceGLES20::ImmediateBegin(int primitive)
{
    m_ImmediatePrimitive = primitive;
    m_ImmediateVertices.clear();
}

void GfxDeviceGLES20::ImmediateVertex(float x, float y, float z)
{
    // A full run is drawn and a new one begun with the same primitive before this vertex is added.
    // The latched colour, normal and coordinates survive, because neither call touches
    // m_ImmediateCurrent.
    if (ImmediateRunIsFull(m_ImmediateVertices.size(), m_ImmediatePrimitive))
    {
        const int primitive = m_ImmediatePrimitive;
        ImmediateEnd();
        ImmediateBegin(primitive);
    }
    m_ImmediateCurrent.position[0] = x;
    m_ImmediateCurrent.position[1] = y;
    m_ImmediateCurrent.position[2] = z;
    m_ImmediateVertices.push_back(m_ImmediateCurrent);
}

void GfxDeviceGLES20::ImmediateNormal(float x, float y, float z)
{
    m_ImmediateCurrent.normal[0] = x;
    m_ImmediateCurrent.normal[1] = y;
    m_ImmediateCurrent.normal[2] = z;
}

void GfxDeviceGLES20::ImmediateColor(float r, float g, float b, float a)
{
    m_ImmediateCurrent.color = PackImmediateColor(r, g, b, a);
}

void GfxDeviceGLES20::ImmediateTexCoordAll(float x, float y, float z)
{
    for (float* uv : m_ImmediateCurrent.texCoords)
    {
        uv[0] = x;
        uv[1] = y;
        uv[2] = z;
    }
}

void GfxDeviceGLES20::ImmediateTexCoord(int unit, float x, float y, float z)
{
    // Units outside the valid range are ignored, which protects the eight-entry array.
    if (!IsImmediateTexCoordUnit(unit))
        return;
    m_ImmediateCurrent.texCoords[unit][0] = x;
    m_ImmediateCurrent.texCoords[unit][1] = y;
    m_ImmediateCurrent.texCoords[unit][2] = z;
}

void GfxDeviceGLES20::ImmediateEnd()
{
    const int n = int(m_ImmediateVertices.size());
    if (n == 0)
        return;
    EnableArrays(0);
    const bool quads = m_ImmediatePrimitive == 2;
    if (quads && m_ImmediateQuadBuffer == 0)
    {
        // The index list is computed once and outlives the GL buffer, so after InvalidateState
        // only the upload is repeated.
        if (m_ImmediateQuadIndices.empty())
        {
            m_ImmediateQuadIndices.resize(size_t(kImmediateQuads) * 6);
            FillQuadIndices(m_ImmediateQuadIndices.data(), kImmediateQuads);
        }
        glGenBuffers(1, &m_ImmediateQuadBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ImmediateQuadBuffer);
        // 1024 quads: a batch holds at most 2044 vertices.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, 12288, m_ImmediateQuadIndices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    // Each immediate vertex carries a colour, so the program is chosen as for a mesh with colours.
    // This and the primitive type must be set before BeforeDrawCall.
    SetVertexColorFlag(true);
    SetCurrentPrimitiveType(*gGLESState, 0);
    BeforeDrawCall(true);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Quads take their indices from this buffer, which makes the null pointer in the draw call
    // below mean offset 0.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quads ? m_ImmediateQuadBuffer : 0);
    const GLsizei stride = GLsizei(sizeof(ImmediateVertexGLES20));
    const uint8_t* base = reinterpret_cast<const uint8_t*>(m_ImmediateVertices.data());
    uint32_t mask = (1u << 0) | (1u << 1) | (1u << 2);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, base);
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride, base + 12);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, base + 24);
    const int coordinates = std::min(gGraphicsCaps.maxTexCoords, 8);
    // A limit of 0 means it was not detected, and the eleven locations of the fixed binding are
    // assumed.
    const int attributes = gGraphicsCaps.gles.maxVertexAttribs > 0 ? gGraphicsCaps.gles.maxVertexAttribs : 11;
    // Stops at whichever limit comes first. With eight coordinates but only 8 attributes, i runs
    // from 0 to 4 and fills locations 3 to 7.
    for (int i = 0; i < coordinates && i + 3 < attributes && i + 3 < 11; ++i)
    {
        glVertexAttribPointer(GLuint(i + 3), 3, GL_FLOAT, GL_FALSE, stride, base + 28 + 12 * i);
        mask |= 1u << (i + 3);
    }
    EnableArrays(mask);
    const uint64_t start = GetGfxTicks();
    // Stays -1 for an unknown primitive, which is then neither drawn nor counted.
    int primitives = -1;
    switch (m_ImmediatePrimitive)
    {
    case 0:
        glDrawArrays(GL_TRIANGLES, 0, n);
        primitives = n / 3;
        break;
    case 1:
        glDrawArrays(GL_TRIANGLE_STRIP, 0, n);
        // Every vertex after the first two adds a triangle. A single vertex gives -1 and is left
        // out of the statistics.
        primitives = n - 2;
        break;
    case 2:
        // Two triangles per four vertices, three indices each: 8 vertices give 12 indices. The
        // vertex count is expected to be a multiple of four.
        glDrawElements(GL_TRIANGLES, (n / 2) * 3, GL_UNSIGNED_SHORT, nullptr);
        primitives = n / 2;
        break;
    case 3:
        glDrawArrays(GL_LINES, 0, n);
        primitives = n / 2;
        break;
    default:
        break;
    }
    if (primitives >= 0)
        GetFrameStats().AddDraw(primitives, n, GetGfxTicks() - start);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // The enabled arrays point into m_ImmediateVertices, which is about to be reused, so they are
    // switched off before another draw can read through them.
    EnableArrays(0);
    m_ImmediateVertices.clear();
}

// The result points to the shared identity, to the unit's record or into scratch, so scratch must
// live until the matrix is uploaded. m_WorldView has to be current, which BeforeDrawCall sees to
// before calling this.
const float* GfxDeviceGLES20::TextureMatrixOf(int unit, float scratch[16]) const
{
    if (unit >= m_UnitsInUse)
        return kIdentity;
    const GLESTextureUnitRecord& record = m_Units[unit];
    switch (record.texGen)
    {
    case 3:
        // Eye linear: the texture matrix over the eye's coordinates.
        Multiply(record.matrix, m_WorldView, scratch);
        return scratch;
    case 4:
    case 5:
    {
        // The cube's reflection or normal in the eye's frame, without the
        // world matrix's scale.
        const float length =
            std::sqrt(m_World[0] * m_World[0] + m_World[1] * m_World[1] + m_World[2] * m_World[2]);
        // The length of the world matrix's first column stands for its scale, which assumes the
        // same scale on every axis. For an object scaled by 2 the length is 2, and the factor 0.5
        // cancels it. A zero column keeps factor 1 rather than dividing by zero.
        const float scale = length > 0.0f ? 1.0f / length : 1.0f;
        memcpy(scratch, m_WorldView, 16 * sizeof(float));
        // The first twelve elements are the three axis columns. The translation is zeroed below,
        // since directions must not move with the object.
        for (int k = 0; k < 12; ++k)
            scratch[k] *= scale;
        scratch[12] = scratch[13] = scratch[14] = 0.0f;
        return scratch;
    }
    case -1:
    case 0:
    case 1:
    case 2:
        return record.identityMatrix ? kIdentity : record.matrix;
    default:
        // An unknown mode is reported but still gets a usable matrix, so the draw goes on.
        ErrorString(("Unknown TexGen mode " + std::to_string(record.texGen)).c_str());
        return kIdentity;
    }
}

void GfxDeviceGLES20::BeforeDrawCall(bool)
{
    // Done first, because the normal matrix and the generated texture coordinates further down
    // read m_WorldView.
    if (m_MatrixDirty & 3)
    {
        Multiply(m_View, m_World, m_WorldView);
        m_MatrixDirty &= ~3;
    }
    BuiltinShaderParamValues& values = m_BuiltinParamValues;
    auto vector = [&values](const char* name, const float* v)
    {
        int index = -1;
        if (FindBuiltinVectorParam(name, &index))
            values.SetVector(index, v[0], v[1], v[2], v[3]);
    };
    const GfxFogParams& fog = m_FogState;
    if (fog.mode >= 1)
    {
        vector("_glesFogColor", fog.color);
        const float d = fog.end - fog.start;
        // The reciprocal of the linear fog range; 0 for other modes and for a range too small to
        // divide by.
        const float k = (fog.mode == 1 && std::fabs(d) > 0.0001f) ? 1.0f / d : 0.0f;
        // The last two numbers turn a distance into a linear factor as distance * z + w. With
        // start 10 and end 110, k is 0.01, z is -0.01 and w is 1.1, giving 1 at distance 10 and 0
        // at 110.
        const float params[4] = {fog.density * 1.2011224f, fog.density * 1.442695f, fog.mode == 1 ? -k : 0.0f,
                                 fog.mode == 1 ? fog.end * k : 0.0f};
        vector("_glesFogParams", params);
    }
    const float reference[4] = {m_AlphaRef, m_AlphaRef, m_AlphaRef, m_AlphaRef};
    vector("_glesAlphaTestReference", reference);
    vector("_glesFFColor", m_Color);
    for (int i = 0; i < m_UnitsInUse; ++i)
        vector(("_glesTextureEnvColor" + std::to_string(i)).c_str(), m_Units[i].envColor);

    float states[kBuiltinStateMatrixCount][16];
    // Computed for every draw from the three current matrices; the loops below upload just those
    // the program has a location for.
    ComputeBuiltinStateMatrices(m_World, m_View, m_Proj, states);
    if (m_Program)
    {
        // A fog variant is bound only once it exists.
        GfxFogParams programFog = fog;
        // Modes outside 1 to 3, and modes whose variant has no program yet, fall back to the
        // variant without fog, so the draw still happens.
        if (programFog.mode < 1 || programFog.mode > 3 || !m_Program->GetProgram(programFog.mode))
            programFog.mode = 0;
        // Binds the program, which must happen before the glUniform calls below, since they act on
        // the current program. The returned variant is needed later to pick the matching value
        // cache.
        const int variant = m_Program->ApplyGlslProgram(
            *m_ProgramTable, m_ProgramValues.empty() ? nullptr : m_ProgramValues.data(), programFog);
        const BuiltinMatrixParamSlot* slots = m_ProgramTable->GetStateMatrixSlots();
        for (int m = 0; m < kBuiltinStateMatrixCount; ++m)
        {
            // A negative location means the program does not use this matrix.
            if (slots[m].location < 0)
                continue;
            if (m == kBuiltinStateMatrixCount - 1)
            {
                // The last slot is a 3 x 3 matrix: the upper-left block of world-view, column by
                // column, so normal[3] comes from m_WorldView[4].
                float normal[9];
                for (int c = 0; c < 3; ++c)
                    for (int r = 0; r < 3; ++r)
                        normal[c * 3 + r] = m_WorldView[c * 4 + r];
                glUniformMatrix3fv(slots[m].location, 1, GL_FALSE, normal);
            }
            else if (m >= 6 && m <= 13)
            {
                // Slots 6 to 13 are the matrices of texture units 0 to 7, which depend on each
                // unit's texgen mode rather than on the state matrices.
                float scratch[16];
                glUniformMatrix4fv(slots[m].location, 1, GL_FALSE, TextureMatrixOf(m - 6, scratch));
            }
            else
                glUniformMatrix4fv(slots[m].location, 1, GL_FALSE, states[m]);
        }
        // The renderer's own values, over the material's, for this draw only.
        ProgramOverrideTarget target = {this, &m_Program->GetValueCache(variant)};
        // Runs after the material's values are uploaded, so that the overrides win. It goes
        // through the value cache of the variant just bound; another variant's cache would hold
        // values this program never received.
        ApplyPropertyOverrides(target, *m_ProgramTable, m_MaterialProperties);
        // Cleared after use, so the next renderer starts without these overrides.
        m_MaterialProperties.Clear();
        return;
    }
    // Fixed function takes no overrides, but they are still dropped, or a later draw with a
    // program would pick them up.
    m_MaterialProperties.Clear();

    FFPFixedFunctionState state;
    // Without lighting the count is 0, so changes to the lights don't lead to a different program.
    state.lightCount = m_Lighting ? m_LightCount : 0;
    state.lightTypes = m_LightTypes;
    state.lighting = m_Lighting;
    state.separateSpecular = m_SeparateSpecular;
    state.colorMaterial = m_ColorMaterial;
    state.vertexColor = m_VertexColor;
    state.primitiveType = m_State.primitiveType;
    state.stageCount = m_UnitsInUse;
    state.units = m_Units;
    state.alphaTestFunction = m_AlphaFunction;
    state.hasQCOMAlphaTest = gGraphicsCaps.gles.hasQCOMAlphaTest;
    // The key holds what shapes the generated program, and the cache turns it into a program.
    // Unknown fog, -1, counts as none.
    const FFPProgramKey key = BuildFFPProgramKey(state, fog.mode < 0 ? 0 : fog.mode);
    FFPProgramGLES* record = m_FixedFunction.Get(key);
    ApplyFFPProgram(*record, m_State, values);
    // A program that could not be made has no uniforms to set.
    if (!record->program)
        return;
    const BuiltinMatrixParamSlot* slots = record->params->GetStateMatrixSlots();
    for (int m = 0; m < kBuiltinStateMatrixCount; ++m)
    {
        if (slots[m].location < 0)
            continue;
        if (m == kBuiltinStateMatrixCount - 1)
        {
            float normal[9];
            for (int c = 0; c < 3; ++c)
                for (int r = 0; r < 3; ++r)
                    normal[c * 3 + r] = m_WorldView[c * 4 + r];
            glUniformMatrix3fv(slots[m].location, 1, GL_FALSE, normal);
        }
        else if (m >= 6 && m <= 13)
        {
            float scratch[16];
            glUniformMatrix4fv(slots[m].location, 1, GL_FALSE, TextureMatrixOf(m - 6, scratch));
        }
        else
            glUniformMatrix4fv(slots[m].location, 1, GL_FALSE, states[m]);
    }
}

bool GfxDeviceGLES20::HandleInvalidState()
{
    return RecoverLostGLESContext(*this);
}

void GfxDeviceGLES20::ReloadResources()
{
    // Every name held now belongs to the old context; deleting one could hit
    // an object the new context has already handed the same name to.
    GLESLostNamesScope lost;
    // Buffers are dropped and remade while the lost-names scope is active, which tells code such
    // as DeleteTexture not to delete old names.
    UnloadAllVBOs();
    RecreateAllVBOs();
    m_FixedFunction.ForgetAll();
    if (HasFramebufferCacheGLES30())
        ForgetFramebufferNames(GetFramebufferCacheGLES30());
    // The record described a framebuffer of the old context; null makes the device start again
    // from the back buffer.
    m_CurrentFramebuffer = nullptr;
    ReloadGraphicsResources(kReloadAllGraphicsResources);
    // Comes last, because reloading the resources changes bindings and other GL state that the
    // reset must account for.
    InvalidateState();
}

namespace
{
// Whether a texture of this pixel format and type completes a framebuffer
// (with the 16-bit depth buffer beside it) on this context.
bool ProbeRenderTextureFormat(GLuint texture, GLenum format, GLenum type)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    // Without mip levels the default minifying filter would leave the texture incomplete, so plain
    // nearest filtering is set.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Redefines the same texture's storage for each probe. The 8 x 8 size matches the depth
    // buffer, as ES 2.0 asks of a framebuffer's attachments, and the internal format equals the
    // pixel format, which ES 2.0 requires too.
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), 8, 8, 0, format, type, nullptr);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindTexture(GL_TEXTURE_2D, 0);
    return complete;
}

// The probed render-texture formats, in one framebuffer made for them; the
// bindings are put back afterwards.
void ProbeRenderTextureFormatsGLES2(bool* rt)
{
    GLint savedFramebuffer = 0, savedRenderbuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &savedFramebuffer);
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &savedRenderbuffer);
    GLuint framebuffer = 0, depth = 0, texture = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    // One depth buffer serves all the probes, so a format counts as supported only if it works
    // together with depth.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, 8, 8);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    glGenTextures(1, &texture);

    const bool rg = HasExtension("GL_EXT_texture_rg");
    // Sampling a float texture and rendering into one are separate extensions, and a render
    // texture needs both.
    const bool floats = HasExtension("GL_OES_texture_float") && HasExtension("GL_EXT_color_buffer_float");
    const bool halves =
        HasExtension("GL_OES_texture_half_float") && HasExtension("GL_EXT_color_buffer_half_float");
    constexpr GLenum kRed = 0x1903, kRG = 0x8227; // GL_RED_EXT, GL_RG_EXT
    struct Probe
    {
        // The index into the support table that the result is written to.
        int format;
        bool offered;
        GLenum pixelFormat, type;
    };
    const Probe probes[] = {
        {4, true, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
        {5, true, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
        {6, true, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
        {11, floats, GL_RGBA, GL_FLOAT},
        {14, floats && rg, kRed, GL_FLOAT},
        {12, floats && rg, kRG, GL_FLOAT},
        {kRTFormatARGBHalf, halves, GL_RGBA, GL_HALF_FLOAT_OES},
        {kRTFormatRHalf, halves && rg, kRed, GL_HALF_FLOAT_OES},
        {kRTFormatRGHalf, halves && rg, kRG, GL_HALF_FLOAT_OES},
    };
    // Formats whose extensions are missing are marked unsupported without any GL call. Only the
    // listed entries are written, so the caller's other settings stay.
    for (const Probe& probe : probes)
        rt[probe.format] = probe.offered && ProbeRenderTextureFormat(texture, probe.pixelFormat, probe.type);

    // Detached and unbound before being deleted, so the caller's framebuffer and renderbuffer are
    // back in place when the temporary objects go.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(savedFramebuffer));
    glDeleteFramebuffers(1, &framebuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, GLuint(savedRenderbuffer));
    glDeleteRenderbuffers(1, &depth);
    glDeleteTextures(1, &texture);
}
} // namespace

void DetectCapabilitiesGLES2(GfxCapabilities& caps)
{
    // First, because the checks below test entries of the table as well as extension names.
    LoadGLES2EntryPoints();
    GfxCapabilitiesGLES& gles = caps.gles;
    gles.hasMultiSample = false;
    gles.samplesQueryEnum = 0;
    if (HasExtension("GL_APPLE_framebuffer_multisample") &&
        LookupGLFunction("glRenderbufferStorageMultisampleAPPLE") &&
        LookupGLFunction("glResolveMultisampleFramebufferAPPLE"))
    {
        gles.hasMultiSample = true;
        gles.samplesQueryEnum = 0x8D57;
    }
    const bool img = HasExtension("GL_IMG_multisampled_render_to_texture");
    const bool ext = HasExtension("GL_EXT_multisampled_render_to_texture");
    if (img || ext)
    {
        // With both extensions present the IMG names are used. The sample enum below must come
        // from the same choice.
        Lookup(gGLES2Entries.renderbufferStorageMultisample,
               img ? "glRenderbufferStorageMultisampleIMG" : "glRenderbufferStorageMultisampleEXT");
        Lookup(gGLES2Entries.framebufferTexture2DMultisample,
               img ? "glFramebufferTexture2DMultisampleIMG" : "glFramebufferTexture2DMultisampleEXT");
        // Both functions are needed for multisampled rendering. With just one of them, both
        // entries are cleared so that later code can't use half of the pair.
        if (gGLES2Entries.renderbufferStorageMultisample && gGLES2Entries.framebufferTexture2DMultisample)
        {
            gles.hasMultiSample = true;
            gles.samplesQueryEnum = img ? 0x9135 : 0x8D57;
        }
        else
        {
            gGLES2Entries.renderbufferStorageMultisample = nullptr;
            gGLES2Entries.framebufferTexture2DMultisample = nullptr;
        }
    }
    DetectCommonGLESCapabilities(caps);
    ResetTextureFormatWarningsGLES30();
    // Evaluated left to right: the cache is initialized only when the extension and its function
    // are both there.
    gles.hasProgramBinaryCache = HasExtension("GL_OES_get_program_binary") &&
                                 gGLES2Entries.getProgramBinary && InitProgramBinaryCache();
    gles.builtinsInUniformBlocks = false;
    gles.highpDefaultFloat = gles.isTegra || gles.isAdreno;
    gles.hasSizedTextureFormats = false;
    gles.hasUnpackRowLength = HasExtension("GL_EXT_unpack_subimage");
    gles.hasTextureMaxLevel = HasExtension("GL_APPLE_texture_max_level");
    gles.hasTransformFeedbackSkinning = false;

    caps.shaderLevel = 30;
    caps.maxLights = 4;
    GLint units = 0;
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &units);
    // Kept between 1 and 32, so a driver reporting 48 counts as 32 and the per-unit bits fit a
    // 32-bit mask.
    units = std::min(32, std::max(1, units));
    caps.maxTexUnits = caps.maxTexImageUnits = caps.maxTexCoords = units;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &caps.maxTextureSize);
    glGetIntegerv(GL_MAX_CUBE_MAP_TEXTURE_SIZE, &caps.maxCubeMapSize);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &caps.maxRenderBufferSize);
    caps.maxMRTs = 1;
    caps.npotTextures = caps.npotRenderTextures =
        HasExtension("GL_OES_texture_npot") || HasExtension("GL_ARB_texture_non_power_of_two") ? 2 : 1;
    caps.hasRenderToTexture = true;
    caps.has3DTexture = false;
    caps.hasTwoSidedStencil = HasExtension("GL_OES_packed_depth_stencil");
    caps.hasRenderTargetStencil = caps.hasTwoSidedStencil;
    caps.hasNativeDepthTexture =
        HasExtension("GL_OES_depth_texture") || HasExtension("GL_GOOGLE_depth_texture");
    caps.hasNativeShadowMap = HasExtension("GL_EXT_shadow_samplers");
    // Shadows are sampled from the map itself: no screen-space collection
    // (and so no cascades) on OpenGL ES.
    caps.hasShadowCollectorPass = false;
    caps.hasSeparateAlphaBlend = true;
    // An extension name alone is not enough: the functions must have been found as well, so
    // callers can map without testing pointers.
    caps.hasMapBuffer =
        HasExtension("GL_OES_mapbuffer") && gGLES2Entries.mapBuffer && gGLES2Entries.unmapBuffer;
    caps.hasMapBufferRange = HasExtension("GL_EXT_map_buffer_range") && gGLES2Entries.mapBufferRange;
    caps.dynamicVerticesFromClientMemory = true;
    caps.dynamicIndicesFromClientMemory = true;

    // Compressed and BGRA textures only where an extension offers them; the
    // rest is decoded or converted at upload.
    bool* formats = caps.textureFormatSupported;
    DetectExtensionTextureFormats(formats);
    formats[kTexFormatETC_RGB4] = HasExtension("GL_OES_compressed_ETC1_RGB8_texture");
    // Switched off after the detection above, so these formats stay unsupported whatever it found.
    for (int f = 41; f <= 47; ++f)
        formats[f] = false;

    // Render textures: ARGB32 and the defaults always, depth with depth
    // textures; the 16-bit, float and half-float colour formats where the
    // context completes a framebuffer with a texture of that kind (the float
    // and half-float ones only under their extensions, the one- and
    // two-channel ones only with GL_EXT_texture_rg).
    bool* rt = caps.renderTextureFormatSupported;
    for (int f = 0; f < kRTFormatCount; ++f)
        rt[f] = false;
    // Format 9 is the default HDR one. It can be promised without a probe because
    // CreateRenderColorSurface replaces it with half floats or, failing that, with format 0.
    for (int f : {0, 7, 9})
        rt[f] = true;
    rt[kRTFormatDepth] = caps.hasNativeDepthTexture;
    rt[kRTFormatShadowMap] = caps.hasNativeShadowMap;
    // Runs last, since the loop above clears the whole table and would wipe the results.
    ProbeRenderTextureFormatsGLES2(rt);
}

void LoadGLES2EntryPoints()
{
    GLESEntryPoints& t = gGLES2Entries;
    // Starts from an empty table, so a second call keeps no pointer from an earlier context.
    t = GLESEntryPoints{};
    LoadCommonGLESEntryPoints(t);
    LookupWithSuffixes(t.genQueries, "glGenQueries");
    LookupWithSuffixes(t.deleteQueries, "glDeleteQueries");
    LookupWithSuffixes(t.beginQuery, "glBeginQuery");
    LookupWithSuffixes(t.endQuery, "glEndQuery");
    LookupWithSuffixes(t.getQueryObjectuiv, "glGetQueryObjectuiv");
    // These exist under their OES names alone, so no suffixes are tried.
    Lookup(t.getProgramBinary, "glGetProgramBinaryOES");
    Lookup(t.programBinary, "glProgramBinaryOES");
    LookupWithSuffixes(t.mapBufferRange, "glMapBufferRange");
    LookupWithSuffixes(t.flushMappedBufferRange, "glFlushMappedBufferRange");
    LookupWithSuffixes(t.unmapBuffer, "glUnmapBuffer");
    // ES 2.0 has no uniform blocks; null entries let shared code see that.
    t.getActiveUniformBlockiv = nullptr;
    t.getActiveUniformBlockName = nullptr;
    t.uniformBlockBinding = nullptr;
    t.getActiveUniformsiv = nullptr;
    t.bindBufferBase = nullptr;
    // Points at the table itself, so the entries filled in below are visible through it too.
    gGLES = &t;
    LookupWithSuffixes(t.discardFramebuffer, "glDiscardFramebufferEXT");
    LookupWithSuffixes(t.mapBuffer, "glMapBufferOES");
    LookupWithSuffixes(t.drawBuffers, "glDrawBuffersNV");
    // Left empty here. DetectCapabilitiesGLES2 fills in two of these afterwards if a multisampling
    // extension is present, so the order of the two steps matters.
    t.renderbufferStorageMultisample = nullptr;
    t.resolveMultisampleFramebuffer = nullptr;
    t.framebufferTexture2DMultisample = nullptr;
}

GfxDevice* CreateGfxDeviceGLES20()
{
    // Must come before the constructor, which already uses GL through what is detected here. A
    // context has to be current, and the bindings the probes change are reset by the constructor's
    // InvalidateState.
    DetectCapabilitiesGLES2(gGraphicsCaps);
    return new GfxDeviceGLES20;
}

// Asks for the real type of the object, so a device that merely wraps this one answers false.
bool IsGfxDeviceGLES20(const GfxDevice& device)
{
    return dynamic_cast<const GfxDeviceGLES20*>(&device) != nullptr;
}
