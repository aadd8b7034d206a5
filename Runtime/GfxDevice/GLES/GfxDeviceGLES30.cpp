#include "Runtime/GfxDevice/GLES/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GfxDevicePlatformHooks.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/GfxDevice/DeviceMatrices.h"
#include "Runtime/GfxDevice/GLES/DataBufferGLES30.h"
#include "Runtime/GfxDevice/GLES/FixedFunctionGLES.h"
#include "Runtime/GfxDevice/GLES/GLESCommon.h"
#include "Runtime/GfxDevice/GLES/GLSLFog.h"
#include "Runtime/GfxDevice/GLES/GLSLUniforms.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GLES/ProgramBinaryCache.h"
#include "Runtime/GfxDevice/GLES/RenderSurfaceGLES30.h"
#include "Runtime/GfxDevice/GLES/TextureUploadGLES30.h"
#include "Runtime/GfxDevice/GLES/TransformFeedbackSkinning.h"
#include "Runtime/GfxDevice/GLES/VertexBufferGLES30.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/PixelImage.h"
#include "Runtime/GfxDevice/TexEnv.h"
#include "Runtime/GfxDevice/TextureStage.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Platform/AppShellInterface.h"

#include <GLES2/gl2ext.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Generated fixed-function programs and their shaders live for the process
// (one ES 3.0 context at a time); emptied by ClearFixedFunctionPrograms.
FFPProgramCache* g_FixedFunctionPrograms = nullptr;

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

const GLenum kCompareFunctions[9] = {GL_NEVER,   GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                     GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
const GLenum kBlendFactors[11] = {GL_ZERO,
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
const GLenum kBlendOps[5] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX};
const GLenum kStencilOps[8] = {GL_KEEP, GL_ZERO,   GL_REPLACE,   GL_INCR,
                               GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};

GLenum CompareFunction(int f)
{
    return kCompareFunctions[std::clamp(f, 0, 8)];
}
GLenum BlendFactor(int f)
{
    return kBlendFactors[std::clamp(f, 0, 10)];
}
GLenum BlendOp(int op)
{
    return kBlendOps[std::clamp(op, 0, 4)];
}
GLenum StencilOp(int op)
{
    return kStencilOps[std::clamp(op, 0, 7)];
}

GLenum TextureTarget(int dimension)
{
    switch (dimension)
    {
    case 2:
        return GL_TEXTURE_2D;
    case 3:
        return GL_TEXTURE_3D;
    case 4:
        return GL_TEXTURE_CUBE_MAP;
    default:
        return 0;
    }
}

using DeviceMatrix::InvertAffine;
using DeviceMatrix::Multiply;
using DeviceMatrix::ScaleUpper3x3;
using DeviceMatrix::Transpose;

int BuiltinVectorIndex(const char* name)
{
    int index = -1;
    FindBuiltinVectorParam(name, &index);
    return index;
}

struct BuiltinIndices
{
    int ffColor, textureEnvColor0, materialEmission, materialAmbient, materialDiffuse, materialSpecular,
        materialShininess, alphaTestReference, fogColor, fogParams, lightModelAmbient;
    BuiltinIndices()
        : ffColor(BuiltinVectorIndex("_glesFFColor")),
          textureEnvColor0(BuiltinVectorIndex("_glesTextureEnvColor0")),
          materialEmission(BuiltinVectorIndex("_glesFrontMaterial.emission")),
          materialAmbient(BuiltinVectorIndex("_glesFrontMaterial.ambient")),
          materialDiffuse(BuiltinVectorIndex("_glesFrontMaterial.diffuse")),
          materialSpecular(BuiltinVectorIndex("_glesFrontMaterial.specular")),
          materialShininess(BuiltinVectorIndex("_glesFrontMaterial.shininess")),
          alphaTestReference(BuiltinVectorIndex("_glesAlphaTestReference")),
          fogColor(BuiltinVectorIndex("_glesFogColor")), fogParams(BuiltinVectorIndex("_glesFogParams")),
          lightModelAmbient(BuiltinVectorIndex("glstate_lightmodel_ambient"))
    {
    }
};

const BuiltinIndices& Builtins()
{
    static const BuiltinIndices indices;
    return indices;
}

void SetBuiltinVector(BuiltinShaderParamValues& values, int index, const float* v)
{
    if (index >= 0)
        values.SetVector(index, v[0], v[1], v[2], v[3]);
}

void SetBuiltinVector(BuiltinShaderParamValues& values, int index, float x, float y, float z, float w)
{
    if (index >= 0)
        values.SetVector(index, x, y, z, w);
}

template <class F> void LoadEntry(F& slot, const char* name)
{
    slot = reinterpret_cast<F>(LookupGLFunction(name));
}

bool HasExtension(const char* name)
{
    return HasGLESExtension(name);
}

GLint GetInt(GLenum what)
{
    GLint v = 0;
    glGetIntegerv(what, &v);
    return v;
}

void DetectCapabilitiesGLES30(GLESEntryPoints& entries)
{
    GfxCapabilities& caps = gGraphicsCaps;
    LoadCommonGLESEntryPoints(entries);
    LoadEntry(entries.genQueries, "glGenQueries");
    LoadEntry(entries.deleteQueries, "glDeleteQueries");
    LoadEntry(entries.beginQuery, "glBeginQuery");
    LoadEntry(entries.endQuery, "glEndQuery");
    LoadEntry(entries.getQueryObjectuiv, "glGetQueryObjectuiv");
    LoadEntry(entries.getProgramBinary, "glGetProgramBinary");
    LoadEntry(entries.programBinary, "glProgramBinary");
    LoadEntry(entries.getActiveUniformBlockiv, "glGetActiveUniformBlockiv");
    LoadEntry(entries.getActiveUniformBlockName, "glGetActiveUniformBlockName");
    LoadEntry(entries.uniformBlockBinding, "glUniformBlockBinding");
    LoadEntry(entries.getActiveUniformsiv, "glGetActiveUniformsiv");
    LoadEntry(entries.bindBufferBase, "glBindBufferBase");
    LoadEntry(entries.mapBufferRange, "glMapBufferRange");
    LoadEntry(entries.flushMappedBufferRange, "glFlushMappedBufferRange");
    LoadEntry(entries.unmapBuffer, "glUnmapBuffer");
    LoadEntry(entries.renderbufferStorageMultisample, "glRenderbufferStorageMultisample");
    LoadEntry(entries.drawBuffers, "glDrawBuffers");
    gGLES = &entries;

    caps.gles.hasMultiSample = true;
    DetectCommonGLESCapabilities(caps);
    ResetTextureFormatWarningsGLES30();
    caps.gles.maxVertexAttribs = std::min(caps.gles.maxVertexAttribs, 11);
    caps.gles.builtinsInUniformBlocks = true;
    caps.gles.highpDefaultFloat = true;
    caps.gles.hasSizedTextureFormats = caps.gles.hasUnpackRowLength = caps.gles.hasTextureMaxLevel = true;

    caps.shaderLevel = 30;
    caps.maxLights = kMaxLightsGLES30;
    caps.maxAnisoLevel = 1;
    if (HasExtension("GL_EXT_texture_filter_anisotropic"))
        caps.maxAnisoLevel = std::max(GetInt(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT), 1);
    const int units = std::clamp(GetInt(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS), 1, 32);
    caps.maxTexUnits = caps.maxTexImageUnits = caps.maxTexCoords = units;
    caps.maxMRTs = std::min(GetInt(GL_MAX_COLOR_ATTACHMENTS), 4);
    caps.maxTextureSize = GetInt(GL_MAX_TEXTURE_SIZE);
    caps.maxCubeMapSize = GetInt(GL_MAX_CUBE_MAP_TEXTURE_SIZE);
    caps.maxRenderBufferSize = GetInt(GL_MAX_RENDERBUFFER_SIZE);
    caps.hasSeparateAlphaBlend = true;

    bool* formats = caps.textureFormatSupported;
    DetectExtensionTextureFormats(formats);
    formats[kTexFormatETC_RGB4] = true;
    for (int f = 41; f <= 47; ++f)
        formats[f] = true;

    bool* rt = caps.renderTextureFormatSupported;
    for (int f : {0, 1, 3, 4, 5, 6, 7, 8})
        rt[f] = true;
    rt[10] = false;
    const bool colorFloat = HasExtension("GL_EXT_color_buffer_float");
    const bool colorHalf = colorFloat || HasExtension("GL_EXT_color_buffer_half_float");
    rt[kRTFormatARGBHalf] = colorHalf;
    rt[9] = rt[11] = rt[12] = rt[14] = colorFloat;
    rt[kRTFormatRGHalf] = rt[kRTFormatRHalf] = colorHalf;

    caps.has3DTexture = true;
    caps.npotTextures = caps.npotRenderTextures = 2;
    caps.hasRenderToTexture = true;
    caps.hasRenderTargetStencil = true;
    caps.hasNativeDepthTexture = true;
    caps.hasNativeShadowMap = true;
    // Shadows are sampled from the map itself: no screen-space collection
    // (and so no cascades) on OpenGL ES.
    caps.hasShadowCollectorPass = false;
    caps.hasTwoSidedStencil = true;
    caps.gles.maxSamples = GetInt(GL_MAX_SAMPLES);
    caps.hasMapBufferRange = !caps.gles.isAdreno;
    caps.hasMapBuffer = caps.hasMapBufferRange;
    caps.gles.maxUniformBlockSize = GetInt(GL_MAX_UNIFORM_BLOCK_SIZE);
    caps.gles.maxVertexUniformComponents = GetInt(GL_MAX_VERTEX_UNIFORM_COMPONENTS);
    caps.gles.isMaliEmulator = caps.rendererString.find("Mali OpenGL ES Emulator") != std::string::npos;
    caps.gles.useMapBufferRange = !caps.gles.isAdreno;
    caps.gles.hasTransformFeedbackSkinning = true;
    caps.gles.hasUniformBufferSkinning = !caps.gles.isAdreno;
    // Program binaries are core in ES 3.0; the cache still needs a driver
    // that offers at least one format.
    caps.gles.hasProgramBinaryCache = InitProgramBinaryCache();
}
} // namespace

GfxDeviceGLES30::GfxDeviceGLES30()
    : m_Entries(), m_PreviousEntries(gGLES), m_CurrentBlend(nullptr), m_CurrentDepth(nullptr),
      m_CurrentStencil(nullptr), m_CurrentRaster(nullptr), m_Program(nullptr), m_ProgramTable(nullptr),
      m_CurrentFramebuffer(nullptr), m_DynamicVBO(nullptr), m_ImmediateVertex(), m_ImmediatePrimitive(0),
      m_QuadIndexBuffer(nullptr)
{
    DetectCapabilitiesGLES30(m_Entries);
    m_ThreadContext.CaptureCurrent();
    gGLESState = &m_State;
    m_State.uniformBuffers.Init();
    PrintConsole("Creating OpenGL ES 3.0 graphics device\n");
    InitStateCaches();
    std::memcpy(m_World, kIdentity, sizeof(m_World));
    std::memcpy(m_Projection, kIdentity, sizeof(m_Projection));
    std::memcpy(m_WorldView, kIdentity, sizeof(m_WorldView));
    for (GLESTextureUnitRecord& unit : m_Units)
    {
        unit = GLESTextureUnitRecord();
        ResetTextureUnitRecord(unit);
    }
    InvalidateState();
    m_Renderer = kGfxRendererOpenGLES30;
    m_IsThreadable = true;
    m_UsesFlippedTextureCoords = true;
    m_UsesHalfTexelOffset = false;
    m_CurrentBlend = nullptr;
    m_CurrentStencil = nullptr;
    m_CurrentRaster = nullptr;
    SetBackBufferColorSurface(CreateBackBufferColorPlaceholder());
    SetBackBufferDepthSurface(CreateBackBufferDepthPlaceholder());
    // Every VBO of this device is a GLES3VBO: skinning writes into its
    // first stream's transform-feedback buffer.
    SetSkinOutputBufferSource([](VBO* destination, int) -> uint32_t
                              { return static_cast<GLES3VBO*>(destination)->AcquireSkinOutputBuffer(); });
}

GfxDeviceGLES30::~GfxDeviceGLES30()
{
    SetSkinOutputBufferSource(nullptr);
    ReleaseSkinningPrograms();
    ClearFixedFunctionPrograms();
    m_State.uniformBuffers.Clear();
    delete m_DynamicVBO;
    if (m_QuadIndexBuffer)
        m_QuadIndexBuffer->Release();
    // The pool outlives the device: buffers left in it would reach the next
    // device's context under names that context hands out anew.
    DataBufferPoolGLES30::Get().ReleaseAll();
    DestroyFramebufferCacheGLES30();
    if (gGLESState == &m_State)
        gGLESState = nullptr;
    if (gGLES == &m_Entries)
        gGLES = m_PreviousEntries;
}

// Render state

void GfxDeviceGLES30::InvalidateState()
{
    m_FogState.mode = -1;
    for (float& c : m_FogState.color)
        c = -1.0f;
    m_FogState.start = m_FogState.end = m_FogState.density = -1.0f;
    m_BlendEnabled = -1;
    m_BlendSrc = m_BlendDst = -1;
    m_BlendOp = m_BlendOpAlpha = -1;
    m_AlphaFunc = int8_t(-1); // 255 as the unsigned byte
    m_AlphaRef = -1.0f;
    m_CullMode = -1;
    m_NormalizationMode = -1;
    m_ScissorEnabled = -1;
    if (m_ClipAll)
        ClipAllDrawingGLES();
    m_Lighting = false;
    m_SeparateSpecular = false;
    for (float* c : {m_MatAmbient, m_MatDiffuse, m_MatSpecular, m_MatEmissive, m_Ambient})
        std::fill(c, c + 4, -1.0f);
    m_MatShininess = -1.0f;
    m_ColorMaterial = 255;
    m_PolygonOffsetFactor = m_PolygonOffsetUnits = -1000.0f;
    m_ColorWriteMask = -1;
    m_StencilRef = -1;
    std::fill(m_Color, m_Color + 4, -1.0f);
    m_ActiveTextureUnit = -1;
    for (GLESTextureUnitRecord& unit : m_Units)
        ResetTextureUnitRecord(unit);
    m_ActiveUnitCount = 0;
    m_TexGenNeedsPosition = m_TexGenNeedsNormal = 0;
    m_LightCount = 0;
    for (int& t : m_LightTypes)
        t = 1;
    m_Winding = false;
    m_InvertFrontFace = false;
    glFrontFace(GL_CW);
    m_State.vertexColor = true;
    m_Program = nullptr;
    m_ProgramTable = nullptr;
    m_ProgramValues.clear();
    std::fill(m_Viewport, m_Viewport + 4, 0);
    std::fill(m_Scissor, m_Scissor + 4, 0);
    m_State.currentProgram = uint32_t(-1);
    if (m_QuadIndexBuffer)
        m_QuadIndexBuffer->Release();
    m_QuadIndexBuffer = nullptr;
    m_ImmediateVertices.clear();
    std::memset(&m_ImmediateVertex, 0, sizeof(m_ImmediateVertex));
    m_CurrentFramebuffer = nullptr;
    ResetVertexAttribsGLES3();
    m_MatrixDirty = 7;

    GfxDepthState depth{};
    m_CurrentDepth = CreateDepthState(depth);
    glDepthFunc(GL_NEVER);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);

    BuiltinShaderParamValues& values = m_BuiltinParamValues;
    const BuiltinIndices& b = Builtins();
    for (int index :
         {b.materialEmission, b.materialAmbient, b.materialDiffuse, b.materialSpecular, b.materialShininess})
        SetBuiltinVector(values, index, 1, 1, 1, 1);
    SetBuiltinVector(values, b.alphaTestReference, 0, 0, 0, 0);
    SetBuiltinVector(values, b.fogColor, 0, 0, 0, 0);
    SetBuiltinVector(values, b.fogParams, 0, 0, 0, 0);
    SetBuiltinVector(values, b.ffColor, 1, 1, 1, 1);
    for (int i = 0; i < 8; ++i)
        SetBuiltinVector(values, b.textureEnvColor0 >= 0 ? b.textureEnvColor0 + i : -1, 0, 0, 0, 0);
}

const BlendStateObject* GfxDeviceGLES30::CreateBlendState(const GfxBlendState& s)
{
    return m_BlendStates.FindOrCreate(s, [](const GfxBlendState& d) { return new BlendStateObject{d}; });
}

const DepthStateObject* GfxDeviceGLES30::CreateDepthState(const GfxDepthState& s)
{
    return m_DepthStates.FindOrCreate(s, [](const GfxDepthState& d) { return new DepthStateObject{d}; });
}

const StencilStateObject* GfxDeviceGLES30::CreateStencilState(const GfxStencilState& s)
{
    return m_StencilStates.FindOrCreate(s,
                                        [](const GfxStencilState& d) { return new StencilStateObject{d}; });
}

const RasterStateObject* GfxDeviceGLES30::CreateRasterState(const GfxRasterState& s)
{
    return m_RasterStates.FindOrCreate(s, [](const GfxRasterState& d) { return new RasterStateObject{d}; });
}

bool GfxDeviceGLES30::FramebufferHasNoColor() const
{
    if (!m_CurrentFramebuffer)
        return false;
    const FramebufferKeyGLES30& key = m_CurrentFramebuffer->key;
    for (int i = 0; i < key.colorCount && i < 4; ++i)
        if (key.color[i] && key.color[i]->surfaceType != kSurfacePlaceholder)
            return false;
    return true;
}

void GfxDeviceGLES30::SetBlendState(const BlendStateObject* state, float alphaRef)
{
    if (state == m_CurrentBlend && alphaRef == m_AlphaRef)
    {
        ++m_StateCalls.skipped;
        return;
    }
    m_CurrentBlend = state;
    if (!state)
        return;
    const GfxBlendState& d = state->sourceState;
    const int mask = FramebufferHasNoColor() ? 0 : d.renderTargetWriteMask;
    if (mask != m_ColorWriteMask)
    {
        glColorMask((mask & 8) != 0, (mask & 4) != 0, (mask & 2) != 0, (mask & 1) != 0);
        m_ColorWriteMask = mask;
        ++m_StateCalls.issued;
    }
    else
        ++m_StateCalls.skipped;
    if (d.srcBlend == 1 && d.dstBlend == 0 && d.srcBlendAlpha == 1 && d.dstBlendAlpha == 0)
    {
        if (m_BlendEnabled != 0)
        {
            glDisable(GL_BLEND);
            m_BlendEnabled = 0;
            ++m_StateCalls.issued;
        }
        else
            ++m_StateCalls.skipped;
    }
    else
    {
        const int src = int(BlendFactor(d.srcBlend)), dst = int(BlendFactor(d.dstBlend));
        const int srcA = int(BlendFactor(d.srcBlendAlpha)), dstA = int(BlendFactor(d.dstBlendAlpha));
        if (src != m_BlendSrc || dst != m_BlendDst || srcA != m_BlendSrcAlpha || dstA != m_BlendDstAlpha)
        {
            glBlendFuncSeparate(GLenum(src), GLenum(dst), GLenum(srcA), GLenum(dstA));
            m_BlendSrc = src;
            m_BlendDst = dst;
            m_BlendSrcAlpha = srcA;
            m_BlendDstAlpha = dstA;
            ++m_StateCalls.issued;
        }
        else
            ++m_StateCalls.skipped;
        const int op = int(BlendOp(d.blendOp)), opA = int(BlendOp(d.blendOpAlpha));
        if (op != m_BlendOp || opA != m_BlendOpAlpha)
        {
            glBlendEquationSeparate(GLenum(op), GLenum(opA));
            m_BlendOp = op;
            m_BlendOpAlpha = opA;
            ++m_StateCalls.issued;
        }
        else
            ++m_StateCalls.skipped;
        if (m_BlendEnabled != 1)
        {
            glEnable(GL_BLEND);
            m_BlendEnabled = 1;
            ++m_StateCalls.issued;
        }
        else
            ++m_StateCalls.skipped;
    }
    if (gGLESCaps && gGLESCaps->hasQCOMAlphaTest && gGLES && gGLES->alphaFuncQCOM &&
        (int8_t(d.alphaTest) != m_AlphaFunc || alphaRef != m_AlphaRef))
    {
        if (d.alphaTest != 0)
        {
            gGLES->alphaFuncQCOM(CompareFunction(d.alphaTest), alphaRef);
            glEnable(0x0BC0); // GL_ALPHA_TEST
        }
        else
            glDisable(0x0BC0);
    }
    m_AlphaFunc = int8_t(d.alphaTest);
    m_AlphaRef = alphaRef;
}

void GfxDeviceGLES30::SetRasterState(const RasterStateObject* state)
{
    m_CurrentRaster = state;
    if (!state)
        return;
    const GfxRasterState& d = state->sourceState;
    if (d.cullMode != m_CullMode)
    {
        switch (d.cullMode)
        {
        case 0:
            glDisable(GL_CULL_FACE);
            ++m_StateCalls.issued;
            break;
        case 1:
            glCullFace(GL_FRONT);
            glEnable(GL_CULL_FACE);
            ++m_StateCalls.issued;
            break;
        case 2:
            glCullFace(GL_BACK);
            glEnable(GL_CULL_FACE);
            ++m_StateCalls.issued;
            break;
        default:
            break;
        }
        m_CullMode = d.cullMode;
    }
    else
        ++m_StateCalls.skipped;
    const float units = float(d.depthBias);
    if (d.slopeScaledDepthBias != m_PolygonOffsetFactor || units != m_PolygonOffsetUnits)
    {
        glPolygonOffset(d.slopeScaledDepthBias, units);
        if (d.slopeScaledDepthBias != 0.0f || units != 0.0f)
            glEnable(GL_POLYGON_OFFSET_FILL);
        else
            glDisable(GL_POLYGON_OFFSET_FILL);
        m_PolygonOffsetFactor = d.slopeScaledDepthBias;
        m_PolygonOffsetUnits = units;
        ++m_StateCalls.issued;
    }
    else
        ++m_StateCalls.skipped;
}

void GfxDeviceGLES30::SetDepthState(const DepthStateObject* state)
{
    if (state == m_CurrentDepth)
    {
        ++m_StateCalls.skipped;
        return;
    }
    const DepthStateObject* previous = m_CurrentDepth;
    m_CurrentDepth = state;
    if (!state)
        return;
    const GfxDepthState& d = state->sourceState;
    const int previousFunc = previous ? previous->sourceState.depthFunc : -1;
    const bool previousWrite = previous ? previous->sourceState.depthWrite : !d.depthWrite;
    if (d.depthFunc != previousFunc)
    {
        if (d.depthFunc != 0)
        {
            if (previousFunc == 0 || previousFunc == -1)
                glEnable(GL_DEPTH_TEST);
            glDepthFunc(CompareFunction(d.depthFunc));
        }
        else
            glDisable(GL_DEPTH_TEST);
        ++m_StateCalls.issued;
    }
    if (d.depthWrite != previousWrite)
    {
        glDepthMask(d.depthWrite ? GL_TRUE : GL_FALSE);
        ++m_StateCalls.issued;
    }
}

void GfxDeviceGLES30::SetStencilState(const StencilStateObject* state, int stencilRef)
{
    if (state == m_CurrentStencil && stencilRef == m_StencilRef)
    {
        ++m_StateCalls.skipped;
        return;
    }
    m_CurrentStencil = state;
    if (!state)
        return;
    const GfxStencilState& d = state->sourceState;
    if (d.stencilEnable)
        glEnable(GL_STENCIL_TEST);
    else
        glDisable(GL_STENCIL_TEST);
    glStencilFuncSeparate(GL_FRONT, CompareFunction(d.stencilFuncFront), stencilRef, d.readMask);
    glStencilOpSeparate(GL_FRONT, StencilOp(d.stencilFailOpFront), StencilOp(d.stencilZFailOpFront),
                        StencilOp(d.stencilPassOpFront));
    glStencilFuncSeparate(GL_BACK, CompareFunction(d.stencilFuncBack), stencilRef, d.readMask);
    glStencilOpSeparate(GL_BACK, StencilOp(d.stencilFailOpBack), StencilOp(d.stencilZFailOpBack),
                        StencilOp(d.stencilPassOpBack));
    glStencilMask(d.writeMask);
    m_StencilRef = stencilRef;
    ++m_StateCalls.issued;
}

void GfxDeviceGLES30::Clear(int flags, const float color[4], float depth, int stencil)
{
    static const float kFrameStartColor[4] = {0, 0, 0, 1};
    if (m_PendingBackBufferClear != 0 && !m_CurrentFramebuffer)
    {
        // A clear of the whole back buffer makes the frame-start clear too:
        // the pending buffers it leaves get the frame start's values.
        if (NothingClippedOnBackBuffer())
        {
            const unsigned pending = m_PendingBackBufferClear;
            m_PendingBackBufferClear = 0;
            if ((pending & GL_COLOR_BUFFER_BIT) != 0 && (flags & kGfxClearColor) == 0)
            {
                color = kFrameStartColor;
                flags |= kGfxClearColor;
            }
            if ((pending & GL_DEPTH_BUFFER_BIT) != 0 && (flags & kGfxClearDepth) == 0)
            {
                depth = 1.0f;
                flags |= kGfxClearDepth;
            }
            if ((pending & GL_STENCIL_BUFFER_BIT) != 0 && (flags & kGfxClearStencil) == 0)
            {
                stencil = 0;
                flags |= kGfxClearStencil;
            }
        }
        else
            ResolveBackBufferClear();
    }
    // Depth and stencil of the whole back buffer cleared to the frame
    // start's values wait as the frame start's clear does: a camera's clear
    // then costs the rasterizer no pass over depth unless a draw tests or
    // writes it (sprites and interface test against the far plane only).
    if (!m_CurrentFramebuffer && NothingClippedOnBackBuffer())
    {
        if ((flags & kGfxClearDepth) != 0 && depth == 1.0f)
        {
            flags &= ~kGfxClearDepth;
            m_PendingBackBufferClear |= GL_DEPTH_BUFFER_BIT;
        }
        if ((flags & kGfxClearStencil) != 0 && stencil == 0)
        {
            flags &= ~kGfxClearStencil;
            m_PendingBackBufferClear |= GL_STENCIL_BUFFER_BIT;
        }
    }
    if (FramebufferHasNoColor())
        flags &= ~kGfxClearColor;
    GLbitfield mask = 0;
    if (flags & kGfxClearColor)
    {
        if (m_ColorWriteMask != 15)
        {
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            m_ColorWriteMask = 15;
            m_CurrentBlend = nullptr;
        }
        glClearColor(color[0], color[1], color[2], color[3]);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & kGfxClearDepth)
    {
        GfxDepthState d{};
        d.depthWrite = true;
        m_CurrentDepth = CreateDepthState(d);
        glDepthFunc(GL_NEVER);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glClearDepthf(depth);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & kGfxClearStencil)
    {
        m_CurrentStencil = nullptr;
        m_StencilRef = -1;
        glDisable(GL_STENCIL_TEST);
        glStencilMask(255);
        glClearStencil(stencil);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    if (mask != 0)
        glClear(mask);
}

void GfxDeviceGLES30::ApplyFrontFace()
{
    glFrontFace(m_Winding == m_InvertFrontFace ? GL_CW : GL_CCW);
}

void GfxDeviceGLES30::SetInvertFrontFace(bool invert)
{
    if (invert == m_InvertFrontFace)
        return;
    m_InvertFrontFace = invert;
    ApplyFrontFace();
}

void GfxDeviceGLES30::SetViewport(int x, int y, int width, int height)
{
    m_Viewport[0] = x;
    m_Viewport[1] = y;
    m_Viewport[2] = width;
    m_Viewport[3] = height;
    glViewport(x, y, width, height);
}

void GfxDeviceGLES30::GetViewport(int out[4]) const
{
    std::memcpy(out, m_Viewport, sizeof(m_Viewport));
}

void GfxDeviceGLES30::SetScissorRect(int x, int y, int width, int height)
{
    m_Scissor[0] = x;
    m_Scissor[1] = y;
    m_Scissor[2] = width;
    m_Scissor[3] = height;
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
    glScissor(x, y, width, height);
}

void GfxDeviceGLES30::DisableScissor()
{
    if (m_ClipAll)
    {
        m_ScissorEnabled = 0;
        return;
    }
    if (m_ScissorEnabled == 1)
    {
        glDisable(GL_SCISSOR_TEST);
        m_ScissorEnabled = 0;
    }
}

void GfxDeviceGLES30::SetClipAllDrawing(bool clip)
{
    const bool was = m_ClipAll;
    m_ClipAll = clip;
    if (clip)
        ClipAllDrawingGLES();
    else if (was)
        RestoreScissorGLES(m_ScissorEnabled, m_Scissor);
}

void GfxDeviceGLES30::GetScissorRect(int out[4]) const
{
    std::memcpy(out, m_Scissor, sizeof(m_Scissor));
}

// Transforms and fixed-function state

void GfxDeviceGLES30::SetWorldMatrix(const float matrix[16])
{
    std::memcpy(m_World, matrix, sizeof(m_World));
    m_MatrixDirty |= 1;
}

void GfxDeviceGLES30::SetViewMatrix(const float matrix[16])
{
    m_MatrixDirty |= 3;
    StoreViewProjectionBuiltins(m_BuiltinParamValues, matrix, m_Projection);
    std::memcpy(m_World, kIdentity, sizeof(m_World));
}

void GfxDeviceGLES30::SetProjectionMatrix(const float matrix[16])
{
    std::memcpy(m_Projection, matrix, sizeof(m_Projection));
    m_BuiltinParamValues.SetMatrix(kShaderMatProj, matrix);
    m_MatrixDirty |= 4;
}

void GfxDeviceGLES30::UpdateWorldView() const
{
    if (m_MatrixDirty & 3)
    {
        Multiply(m_BuiltinParamValues.GetMatrix(kShaderMatView), m_World, m_WorldView);
        m_MatrixDirty &= ~3;
    }
}

void GfxDeviceGLES30::GetWorldViewMatrix(float out[16]) const
{
    UpdateWorldView();
    std::memcpy(out, m_WorldView, sizeof(m_WorldView));
}

void GfxDeviceGLES30::GetWorldMatrix(float out[16]) const
{
    std::memcpy(out, m_World, sizeof(m_World));
}

void GfxDeviceGLES30::GetViewMatrix(float out[16]) const
{
    std::memcpy(out, m_BuiltinParamValues.GetMatrix(kShaderMatView), sizeof(float) * 16);
}

void GfxDeviceGLES30::GetProjectionMatrix(float out[16]) const
{
    std::memcpy(out, m_Projection, sizeof(m_Projection));
}

void GfxDeviceGLES30::SetNormalizationAndWinding(int normalization, bool mirroredWinding)
{
    m_NormalizationMode = normalization;
    if (mirroredWinding != m_Winding)
    {
        m_Winding = mirroredWinding;
        ApplyFrontFace();
    }
}

void GfxDeviceGLES30::SetFixedFunctionLighting(bool lighting, bool separateSpecular, int colorMaterial)
{
    m_Lighting = lighting;
    m_SeparateSpecular = separateSpecular;
    m_ColorMaterial = colorMaterial;
}

void GfxDeviceGLES30::SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                                  const float emissive[4], float shininess)
{
    const float* sources[3] = {ambient, specular, emissive};
    float* targets[3] = {m_MatAmbient, m_MatSpecular, m_MatEmissive};
    for (int i = 0; i < 3; ++i)
    {
        std::memcpy(targets[i], sources[i], sizeof(float) * 3);
        targets[i][3] = 1.0f;
    }
    std::memcpy(m_MatDiffuse, diffuse, sizeof(m_MatDiffuse));
    m_MatShininess = std::clamp(shininess, 0.0f, 1.0f) * 128.0f;
}

void GfxDeviceGLES30::SetColor(const float color[4])
{
    std::memcpy(m_Color, color, sizeof(m_Color));
    ImmediateColor(color[0], color[1], color[2], color[3]);
}

void GfxDeviceGLES30::DisableLights(int first)
{
    m_LightCount = std::clamp(first, 0, int(kMaxLightsGLES30));
    for (int i = m_LightCount; i < kMaxLightsGLES30; ++i)
    {
        m_BuiltinParamValues.SetVector(kShaderVecLightColor0 + i, 0, 0, 0, 0);
        m_BuiltinParamValues.SetVector(kShaderVecLightPosition0 + i, 0, 0, 1, 0);
    }
}

void GfxDeviceGLES30::SetLight(int index, const GfxVertexLight& light)
{
    if (index < 0 || index >= kMaxLightsGLES30)
        return;
    m_LightTypes[index] = light.type;
    SetupLightInViewSpace(m_BuiltinParamValues, index, light);
}

void GfxDeviceGLES30::SetAmbient(const float color[4])
{
    std::memcpy(m_Ambient, color, sizeof(m_Ambient));
    SetBuiltinVector(m_BuiltinParamValues, Builtins().lightModelAmbient, color);
}

void GfxDeviceGLES30::DisableFog()
{
    if (m_FogState.mode != 0)
    {
        m_FogState.mode = 0;
        m_FogState.density = 0.0f;
    }
}

// Textures

void GfxDeviceGLES30::SetActiveTextureUnit(int unit)
{
    if (unit == m_ActiveTextureUnit)
        return;
    glActiveTexture(GL_TEXTURE0 + GLenum(unit));
    m_ActiveTextureUnit = unit;
}

void GfxDeviceGLES30::SetTexture(int, int unit, int, int textureID, int dimension, float mipBias)
{
    if (unit < 0 || unit >= kMaxTextureUnitsGLES30)
        return;
    const int name = int(uint32_t(LookupTextureIdMapGLES(textureID)));
    if (dimension == 1 || name == 0)
        return;
    GLESTextureUnitRecord& record = m_Units[unit];
    if (unit < m_ActiveUnitCount && record.textureName == name)
    {
        ++m_StateCalls.skipped;
        return;
    }
    SetActiveTextureUnit(unit);
    glBindTexture(TextureTarget(dimension), GLuint(name));
    ++m_StateCalls.issued;
    m_ActiveUnitCount = std::max(m_ActiveUnitCount, unit + 1);
    record.textureName = name;
    record.dimension = dimension;
    if (record.texGen == -1)
        record.texGen = 0;
    const uint32_t bit = 1u << unit;
    m_TexGenNeedsPosition =
        record.texGenNeedsPosition ? m_TexGenNeedsPosition | bit : m_TexGenNeedsPosition & ~bit;
    m_TexGenNeedsNormal = record.texGenNeedsNormal ? m_TexGenNeedsNormal | bit : m_TexGenNeedsNormal & ~bit;
    if (mipBias != std::numeric_limits<float>::infinity())
        record.mipBias = mipBias;
}

void GfxDeviceGLES30::SetTextureParams(int textureID, int dimension, int filter, int wrap, int anisoLevel,
                                       bool hasMipMaps, int, float)
{
    LookupOrCreateGLTextureName(textureID);
    SetTexture(2, 0, 0, textureID, dimension, std::numeric_limits<float>::infinity());
    // When unit 0 already holds the texture the bind above is skipped and
    // another unit may still be active: the parameters below would then land
    // on whatever texture that unit holds.
    SetActiveTextureUnit(0);
    const GLenum target = TextureTarget(dimension);
    if (target == 0)
        return;
    if (gGraphicsCaps.maxAnisoLevel > 1)
        glTexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                        float(std::min(gGraphicsCaps.maxAnisoLevel, std::max(anisoLevel, 1))));
    const GLint glWrap = wrap == 1 ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(target, GL_TEXTURE_WRAP_S, glWrap);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, glWrap);
    if (filter == 2 && !hasMipMaps)
        filter = 1;
    const GLint mag = filter == 0 ? GL_NEAREST : GL_LINEAR;
    GLint min = mag;
    if (hasMipMaps)
        min = filter == 0   ? GL_NEAREST_MIPMAP_NEAREST
              : filter == 1 ? GL_LINEAR_MIPMAP_NEAREST
                            : GL_LINEAR_MIPMAP_LINEAR;
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, min);
}

void GfxDeviceGLES30::SetTextureTransform(int unit, int dimension, int texGen, bool identity,
                                          const float matrix[16])
{
    if (unit < 0 || unit >= kMaxTextureUnitsGLES30)
        return;
    GLESTextureUnitRecord& record = m_Units[unit];
    SetTextureUnitTexGen(record, texGen);
    std::memcpy(record.matrix, identity || !matrix ? kIdentity : matrix, sizeof(record.matrix));
    record.identityMatrix = identity;
    record.projected = false;
    if (dimension == 2 && !identity && matrix)
        record.projected = matrix[3] != 0.0f || matrix[7] != 0.0f || matrix[11] != 0.0f || matrix[15] != 1.0f;
    const uint32_t bit = 1u << unit;
    m_TexGenNeedsPosition =
        record.texGenNeedsPosition ? m_TexGenNeedsPosition | bit : m_TexGenNeedsPosition & ~bit;
    m_TexGenNeedsNormal = record.texGenNeedsNormal ? m_TexGenNeedsNormal | bit : m_TexGenNeedsNormal & ~bit;
}

intptr_t GfxDeviceGLES30::GetNativeTexturePointer(int textureID) const
{
    return LookupTextureIdMapGLES(textureID);
}

void GfxDeviceGLES30::UploadTexture2D(int textureID, int dimension, const uint8_t* data, size_t, int width,
                                      int height, TextureFormat format, int mipCount, uint32_t,
                                      int skipMipLevels, int, int colorSpace)
{
    UploadTexture2DGLES30(textureID, dimension, data, width, height, format, mipCount, skipMipLevels,
                          colorSpace);
}

void GfxDeviceGLES30::UploadTextureSubData2D(int textureID, const uint8_t* data, size_t, int mipLevel, int x,
                                             int y, int width, int height, TextureFormat format, int)
{
    UploadTextureSubData2DGLES30(textureID, data, mipLevel, x, y, width, height, format);
}

void GfxDeviceGLES30::UploadTextureCube(int textureID, const uint8_t* data, size_t, int faceDataSize,
                                        int size, TextureFormat format, int mipCount, uint32_t,
                                        int colorSpace)
{
    UploadTextureCubeGLES30(textureID, data, faceDataSize, size, format, mipCount, colorSpace);
}

void GfxDeviceGLES30::UploadTexture3D(int textureID, const uint8_t* data, size_t, int width, int height,
                                      int depth, TextureFormat format, int mipCount, uint32_t)
{
    UploadTexture3DGLES30(textureID, data, width, height, depth, format, mipCount);
}

void GfxDeviceGLES30::DeleteTexture(int textureID)
{
    const GLuint name = GLuint(LookupTextureIdMapGLES(textureID));
    if (name == 0)
        return;
    UnregisterGfxAllocation(uint64_t(uint32_t(textureID)));
    if (!GLESNamesAreLost())
        glDeleteTextures(1, &name);
    if (gGLESCaps && gGLESCaps->isMaliEmulator)
    {
        // The emulator hands a deleted name out again at once; holding one
        // new name keeps stale bindings from aliasing the next texture.
        GLuint spare = 0;
        glGenTextures(1, &spare);
    }
    const int units = std::min(std::max(gGraphicsCaps.maxTexCoords, 1), int(kMaxTextureUnitsGLES30));
    for (int i = 0; i < units; ++i)
        if (m_Units[i].textureName == int(name))
            ResetTextureUnitRecord(m_Units[i]);
    EraseTextureIdMapGLES(textureID);
}

bool GfxDeviceGLES30::IsPositionRequiredForTexGen(int unit) const
{
    return unit < m_ActiveUnitCount && !m_Program && (m_TexGenNeedsPosition & (1u << unit));
}

bool GfxDeviceGLES30::IsNormalRequiredForTexGen(int unit) const
{
    return unit < m_ActiveUnitCount && !m_Program && (m_TexGenNeedsNormal & (1u << unit));
}

bool GfxDeviceGLES30::IsPositionRequiredForAnyTexGen() const
{
    return m_TexGenNeedsPosition != 0 && !m_Program;
}

bool GfxDeviceGLES30::IsNormalRequiredForAnyTexGen() const
{
    return m_TexGenNeedsNormal != 0 && !m_Program;
}

// Programs

void GfxDeviceGLES30::SetTextureCombinersThreadable(TextureCombiners* combiners,
                                                    const TexEnvStageSetup* setups, const float (*colors)[4])
{
    if (combiners == nullptr)
        return;
    const int count = std::clamp(std::min(combiners->stageCount, gGraphicsCaps.maxTexCoords), 0,
                                 int(kMaxTextureUnitsGLES30));
    for (int unit = 0; unit < count; ++unit)
    {
        const TexEnvStageSetup& setup = setups[unit];
        const int dimension = setup.flags & 0xF;
        SetTexture(2, unit, unit, setup.textureID, dimension, setup.mipBias);
        SetTextureTransform(unit, dimension, (setup.flags >> 4) & 0xF, (setup.flags & 0x100) != 0,
                            setup.matrix);
        GLESTextureUnitRecord& record = m_Units[unit];
        std::memcpy(record.envColor, colors[unit], sizeof(record.envColor));
        record.colorCombiner = combiners->stages[unit].colorCombiner;
        record.alphaCombiner = combiners->stages[unit].alphaCombiner;
        // A stage without a texture still samples through its unit: the
        // generated program declares the sampler of the stage's dimension.
        record.dimension = dimension >= 2 && dimension <= 4 ? dimension : 2;
    }
    // Exactly the pass's stages take part in the next fixed-function draw.
    m_ActiveUnitCount = count;
    const uint32_t used = count >= 32 ? 0xFFFFFFFFu : (1u << count) - 1u;
    m_TexGenNeedsPosition &= used;
    m_TexGenNeedsNormal &= used;
    m_Program = nullptr;
    m_ProgramTable = nullptr;
    m_ProgramValues.clear();
    SetActiveTextureUnit(0);
}

void GfxDeviceGLES30::CreateConstantBuffer(int nameID, int size)
{
    m_State.uniformBuffers.Create(nameID, size);
}

int GfxDeviceGLES30::CreateFogVariantProgram(Vexil::SubProgram* subProgram, int fogMode)
{
    return CreateFogVariantForSubProgram(subProgram, fogMode);
}

void GfxDeviceGLES30::SetShadersThreadable(GpuProgram* const programs[kShaderStageCount],
                                           GpuProgramParamTable* const tables[kShaderStageCount],
                                           const uint8_t* const values[kShaderStageCount])
{
    GpuProgram* program = programs ? programs[1] : nullptr;
    if (program && program->GetProgramKind() == GlslGpuProgramGLES::kProgramKind && tables && tables[1])
    {
        m_Program = static_cast<GlslGpuProgramGLES*>(program);
        m_ProgramTable = tables[1];
        const int size = m_ProgramTable->GetValuesSize();
        m_ProgramValues.resize(size_t(std::max(size, 0)));
        if (size > 0 && values && values[1])
            std::memcpy(m_ProgramValues.data(), values[1], size_t(size));
        return;
    }
    m_Program = nullptr;
    m_ProgramTable = nullptr;
    m_ProgramValues.clear();
}

// Geometry

VBO* GfxDeviceGLES30::CreateVBO()
{
    VBO* vbo = new GLES3VBO();
    RegisterVBO(vbo);
    return vbo;
}

GPUSkinningInfo* GfxDeviceGLES30::CreateGPUSkinningInfo()
{
    if (!gGraphicsCaps.gles.hasTransformFeedbackSkinning)
        return nullptr;
    return new TransformFeedbackSkinningInfo();
}

void GfxDeviceGLES30::DeleteVBO(VBO* vbo)
{
    if (!vbo)
        return;
    UnregisterVBO(vbo);
    delete vbo;
}

DynamicVBO& GfxDeviceGLES30::GetDynamicVBO()
{
    if (!m_DynamicVBO)
        m_DynamicVBO = new DynamicGLES3VBO();
    return *m_DynamicVBO;
}

// Frames

void GfxDeviceGLES30::BeginFrame()
{
    m_InsideFrame = true;
    // What ran on the context since (the shell's blits, a state reset) may
    // have moved GL's scissor.
    if (m_ClipAll)
        ClipAllDrawingGLES();
    if (!gGLESCaps || !gGLESCaps->clearOnDiscard)
        return;
    if (m_CurrentFramebuffer)
    {
        BindBackBufferFramebuffer();
        m_CurrentFramebuffer = nullptr;
    }
    // Without a back buffer (a context with no surface and no shell
    // framebuffer) there is nothing to clear.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return;
    // Clearing every buffer tells a tiled GPU not to load the last frame. The
    // clear waits for the back buffer's first use: a camera clearing it
    // whole makes both in one (the rasterizer here clears every pixel of
    // each).
    m_PendingBackBufferClear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
}

void GfxDeviceGLES30::ResolveBackBufferClear()
{
    if (m_PendingBackBufferClear == 0 || m_CurrentFramebuffer)
        return;
    const GLbitfield pending = m_PendingBackBufferClear;
    m_PendingBackBufferClear = 0;
    // Under the clip-all switch the clear stays clipped like everything else.
    const bool scissor = m_ScissorEnabled == 1 && !m_ClipAll;
    GLboolean colorMask[4];
    GLboolean depthMask = GL_TRUE;
    GLint stencilMask = 255, stencilBackMask = 255;
    GLfloat clearColor[4];
    GLfloat clearDepth = 1.0f;
    GLint clearStencil = 0;
    glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    glGetIntegerv(GL_STENCIL_WRITEMASK, &stencilMask);
    glGetIntegerv(GL_STENCIL_BACK_WRITEMASK, &stencilBackMask);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &clearDepth);
    glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &clearStencil);
    if (scissor)
        glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(255);
    glClearColor(0, 0, 0, 1);
    glClearStencil(0);
    glClearDepthf(1.0f);
    glClear(pending);
    glColorMask(colorMask[0], colorMask[1], colorMask[2], colorMask[3]);
    glDepthMask(depthMask);
    glStencilMaskSeparate(GL_FRONT, (GLuint)stencilMask);
    glStencilMaskSeparate(GL_BACK, (GLuint)stencilBackMask);
    glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
    glClearDepthf(clearDepth);
    glClearStencil(clearStencil);
    if (scissor)
        glEnable(GL_SCISSOR_TEST);
}

void GfxDeviceGLES30::EndFrame()
{
    // Depth and stencil that no draw of the frame tested or wrote since a
    // draw overwrote the colour are left as they are: the back buffer's
    // depth and stencil are invalidated below, and the next frame begins
    // with a full clear.
    bool keptDepthStencil = false;
    if (m_PendingBackBufferClear != 0 && (m_PendingBackBufferClear & GL_COLOR_BUFFER_BIT) == 0 &&
        !m_CurrentFramebuffer)
    {
        m_PendingBackBufferClear = 0;
        keptDepthStencil = true;
    }
    // A frame that never drew to the back buffer still shows it cleared.
    if (m_PendingBackBufferClear != 0)
    {
        FramebufferGLES30* bound = m_CurrentFramebuffer;
        if (bound)
        {
            BindBackBufferFramebuffer();
            m_CurrentFramebuffer = nullptr;
        }
        ResolveBackBufferClear();
        if (bound)
        {
            m_CurrentFramebuffer = bound;
            BindCurrentFramebufferForDraw();
        }
    }
    if (!m_CurrentFramebuffer)
    {
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        // The default framebuffer names its buffers differently.
        const GLenum attachments[2] = {GLenum(bound == 0 ? GL_DEPTH : GL_DEPTH_ATTACHMENT),
                                       GLenum(bound == 0 ? GL_STENCIL : GL_STENCIL_ATTACHMENT)};
        glInvalidateFramebuffer(GL_FRAMEBUFFER, keptDepthStencil ? 2 : 1, attachments);
    }
    DataBufferPoolGLES30::Get().AdvanceFrame();
    m_InsideFrame = false;
}

void GfxDeviceGLES30::PresentToScreen()
{
    PresentFrameThroughPlatform();
}

bool GfxDeviceGLES30::IsValidState()
{
    return !AppShellIsGLESContextValid || AppShellIsGLESContextValid();
}

bool GfxDeviceGLES30::HandleInvalidState()
{
    return RecoverLostGLESContext(*this);
}

void GfxDeviceGLES30::ReloadResources()
{
    // Every name held now belongs to the old context; deleting one could hit
    // an object the new context has already handed the same name to.
    GLESLostNamesScope lost;
    DataBufferPoolGLES30::Get().ForgetAll();
    // The back buffer the shell made active in the new context stays active
    // across the reset of the framebuffer cache.
    const FramebufferGLES30* back = GetBackBufferFramebufferGLES30();
    const FramebufferKeyGLES30 backKey = back ? back->key : FramebufferKeyGLES30();
    if (HasFramebufferCacheGLES30())
        ForgetFramebufferNames(GetFramebufferCacheGLES30());
    if (back)
        SetBackBufferSurfacesGLES3(backKey.color[0], backKey.depth);
    m_CurrentFramebuffer = nullptr;
    if (g_FixedFunctionPrograms)
        g_FixedFunctionPrograms->ForgetAll();
    m_State.uniformBuffers.Recreate();
    RecreateAllVBOs();
    ReloadGraphicsResources(kReloadAllGraphicsResources);
    InvalidateState();
}

int GfxDeviceGLES30::GetCurrentTargetWidth() const
{
    if (m_CurrentFramebuffer && m_CurrentFramebuffer->key.colorCount > 0 &&
        m_CurrentFramebuffer->key.color[0])
        return m_CurrentFramebuffer->key.color[0]->width;
    return GetBackBufferColorSurface() ? GetBackBufferColorSurface()->width : 0;
}

int GfxDeviceGLES30::GetCurrentTargetHeight() const
{
    if (m_CurrentFramebuffer && m_CurrentFramebuffer->key.colorCount > 0 &&
        m_CurrentFramebuffer->key.color[0])
        return m_CurrentFramebuffer->key.color[0]->height;
    return GetBackBufferColorSurface() ? GetBackBufferColorSurface()->height : 0;
}

// Draw-time setup

void GfxDeviceGLES30::WriteStateMatrix(const GpuProgramParamTable& table, const BuiltinMatrixParamSlot& slot,
                                       const float* matrix, bool normalMatrix)
{
    if (slot.location < 0)
        return;
    float packed[9];
    if (normalMatrix)
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                packed[c * 3 + r] = matrix[c * 4 + r];
    if (slot.constantBufferNameID == -1)
    {
        if (normalMatrix)
            glUniformMatrix3fv(slot.location, 1, GL_FALSE, packed);
        else
            glUniformMatrix4fv(slot.location, 1, GL_FALSE, matrix);
        return;
    }
    for (const ConstantBuffer& cb : table.GetConstantBuffers())
    {
        if (cb.nameID != slot.constantBufferNameID)
            continue;
        const int index = m_State.uniformBuffers.FindAndSetBinding(cb.nameID, cb.binding, cb.size);
        if (index >= 0)
        {
            if (normalMatrix)
                m_State.uniformBuffers.Write(index, slot.location, packed, 36);
            else
                m_State.uniformBuffers.Write(index, slot.location, matrix, 64);
        }
        return;
    }
}

namespace
{
FFPProgramCache& FixedFunctionPrograms()
{
    if (!g_FixedFunctionPrograms)
        g_FixedFunctionPrograms = new FFPProgramCache(300);
    return *g_FixedFunctionPrograms;
}

void MakeFixedFunctionConstantBuffer(void* context, int nameID, int size)
{
    static_cast<UniformBufferCache*>(context)->Create(nameID, size);
}
} // namespace

void ClearFixedFunctionPrograms()
{
    if (g_FixedFunctionPrograms)
        g_FixedFunctionPrograms->Clear();
}

size_t GetFixedFunctionProgramCountGLES30()
{
    return g_FixedFunctionPrograms ? g_FixedFunctionPrograms->GetProgramCount() : 0;
}

GpuProgramParamTable* GfxDeviceGLES30::ApplyFixedFunctionProgram(UniformValueCache** outCache)
{
    FFPFixedFunctionState state;
    state.lighting = m_Lighting;
    state.separateSpecular = m_SeparateSpecular;
    state.colorMaterial = m_ColorMaterial == 255 ? 0 : m_ColorMaterial;
    state.lightCount = m_LightCount;
    state.lightTypes = m_LightTypes;
    state.vertexColor = m_State.vertexColor;
    state.primitiveType = m_State.primitiveType;
    state.stageCount = std::min(m_ActiveUnitCount, 8);
    state.units = m_Units;
    state.alphaTestFunction = m_CurrentBlend ? m_CurrentBlend->sourceState.alphaTest : 0;
    state.hasQCOMAlphaTest = gGLESCaps && gGLESCaps->hasQCOMAlphaTest;
    const FFPProgramKey key = BuildFFPProgramKey(state, std::max(m_FogState.mode, 0));
    FFPProgramGLES* record =
        FixedFunctionPrograms().Get(key, &MakeFixedFunctionConstantBuffer, &m_State.uniformBuffers);
    if (!record || !record->params)
    {
        *outCache = nullptr;
        return nullptr;
    }
    ApplyFFPProgram(*record, m_State, m_BuiltinParamValues);
    *outCache = &record->valueCache;
    return record->params;
}

bool GfxDeviceGLES30::NothingClippedOnBackBuffer() const
{
    if (m_ClipAll)
        return false;
    if (m_ScissorEnabled != 1)
        return true;
    // A camera's scissor over its whole viewport clips nothing.
    return m_Scissor[0] <= 0 && m_Scissor[1] <= 0 && m_Scissor[0] + m_Scissor[2] >= GetCurrentTargetWidth() &&
           m_Scissor[1] + m_Scissor[3] >= GetCurrentTargetHeight();
}

bool GfxDeviceGLES30::CoveringDrawWritesWholeBackBuffer() const
{
    if (m_CurrentFramebuffer)
        return false;
    const int width = GetCurrentTargetWidth();
    const int height = GetCurrentTargetHeight();
    if (width <= 0 || height <= 0 || m_Viewport[0] > 0 || m_Viewport[1] > 0 ||
        m_Viewport[0] + m_Viewport[2] < width || m_Viewport[1] + m_Viewport[3] < height)
        return false;
    if (!NothingClippedOnBackBuffer())
        return false;
    // Every channel written as the shader gives it, nothing blended in.
    if (!m_CurrentBlend || m_ColorWriteMask != 15 || m_BlendEnabled != 0)
        return false;
    // No pixel left out: no alpha, depth or stencil test that can fail, no
    // culled face, no discard.
    const int kAlways = 8;
    if (m_AlphaFunc != 0 && m_AlphaFunc != kAlways)
        return false;
    if (!m_CurrentDepth ||
        (m_CurrentDepth->sourceState.depthFunc != 0 && m_CurrentDepth->sourceState.depthFunc != kAlways))
        return false;
    if (!m_CurrentStencil || m_CurrentStencil->sourceState.stencilEnable)
        return false;
    if (m_CullMode != 0)
        return false;
    return !m_Program || !m_Program->MayDiscard();
}

bool GfxDeviceGLES30::DrawTouchesDepthOrStencil() const
{
    if (!m_CurrentDepth || !m_CurrentStencil || m_CurrentStencil->sourceState.stencilEnable)
        return true;
    // GL neither tests nor writes depth with its test off; with the test
    // always passing only a write touches it. Against a pending clear to the
    // far plane a less-or-equal test passes every fragment too (the drawn
    // depth is clipped to at most 1).
    const GfxDepthState& depth = m_CurrentDepth->sourceState;
    if (depth.depthFunc == 0)
        return false;
    if (depth.depthWrite)
        return true;
    const int kLessEqual = 4, kAlways = 8;
    return depth.depthFunc != kAlways &&
           !(depth.depthFunc == kLessEqual && (m_PendingBackBufferClear & GL_DEPTH_BUFFER_BIT) != 0);
}

void GfxDeviceGLES30::BeforeDrawCall(bool)
{
    if (m_PendingBackBufferClear != 0)
    {
        if ((m_PendingBackBufferClear & GL_COLOR_BUFFER_BIT) != 0 || DrawTouchesDepthOrStencil())
            ResolveBackBufferClear();
        else if (m_CurrentDepth->sourceState.depthFunc != 0 &&
                 (m_PendingBackBufferClear & GL_DEPTH_BUFFER_BIT) != 0)
        {
            // Every fragment passes the test against the pending clear, so
            // GL's test goes off for the draw: the buffer holds last frame's
            // depth until the clear is made, and the rasterizer then neither
            // reads nor clears it. The next depth state sets it again.
            GfxDepthState untested{};
            SetDepthState(CreateDepthState(untested));
        }
    }
    BuiltinShaderParamValues& values = m_BuiltinParamValues;
    const BuiltinIndices& b = Builtins();
    UpdateWorldView();
    if (m_Lighting)
    {
        SetBuiltinVector(values, b.materialEmission, m_MatEmissive);
        SetBuiltinVector(values, b.materialAmbient, m_MatAmbient);
        SetBuiltinVector(values, b.materialDiffuse, m_MatDiffuse);
        SetBuiltinVector(values, b.materialSpecular, m_MatSpecular);
        SetBuiltinVector(values, b.materialShininess, m_MatShininess, m_MatShininess, m_MatShininess,
                         m_MatShininess);
    }
    if (m_FogState.mode >= 1)
    {
        SetBuiltinVector(values, b.fogColor, m_FogState.color);
        const bool linear = m_FogState.mode == 1;
        const float d = m_FogState.end - m_FogState.start;
        const float k = linear && std::fabs(d) > 0.0001f ? 1.0f / d : 0.0f;
        SetBuiltinVector(values, b.fogParams, m_FogState.density * 1.2011224f, m_FogState.density * 1.442695f,
                         linear ? -k : 0.0f, linear ? m_FogState.end * k : 0.0f);
    }
    SetBuiltinVector(values, b.alphaTestReference, m_AlphaRef, m_AlphaRef, m_AlphaRef, m_AlphaRef);

    GpuProgramParamTable* table = nullptr;
    UniformValueCache* cache = nullptr;
    if (m_Program)
    {
        table = m_ProgramTable;
        const int variant = m_Program->ApplyGlslProgram(
            *table, m_ProgramValues.empty() ? nullptr : m_ProgramValues.data(), m_FogState);
        cache = &m_Program->GetValueCache(variant);
    }
    else
    {
        SetBuiltinVector(values, b.ffColor, m_Color);
        const int units = std::min(m_ActiveUnitCount, 8);
        for (int i = 0; i < units && b.textureEnvColor0 >= 0; ++i)
            SetBuiltinVector(values, b.textureEnvColor0 + i, m_Units[i].envColor);
        table = ApplyFixedFunctionProgram(&cache);
    }
    if (!table)
    {
        m_MaterialProperties.Clear();
        m_State.uniformBuffers.Flush();
        return;
    }

    const BuiltinMatrixParamSlot* slots = table->GetStateMatrixSlots();
    const float* lodFade = values.GetLODFade();
    const bool normalize = m_NormalizationMode == 1;
    float m[16];
    if (slots[0].location >= 0)
    {
        Multiply(m_Projection, m_WorldView, m);
        WriteStateMatrix(*table, slots[0], m, false);
    }
    WriteStateMatrix(*table, slots[1], m_WorldView, false);
    if (slots[4].location >= 0)
    {
        Transpose(m_WorldView, m);
        WriteStateMatrix(*table, slots[4], m, false);
    }
    if (slots[5].location >= 0)
    {
        float scaled[16];
        std::memcpy(scaled, m_WorldView, sizeof(scaled));
        if (normalize)
            ScaleUpper3x3(scaled, lodFade[3]);
        InvertAffine(scaled, m);
        Transpose(m, scaled);
        WriteStateMatrix(*table, slots[5], scaled, false);
    }
    WriteStateMatrix(*table, slots[2], m_World, false);
    if (slots[3].location >= 0)
    {
        float scaled[16];
        std::memcpy(scaled, m_World, sizeof(scaled));
        if (normalize)
            ScaleUpper3x3(scaled, lodFade[3]);
        InvertAffine(scaled, m);
        WriteStateMatrix(*table, slots[3], m, false);
    }
    if (slots[14].location >= 0)
    {
        std::memcpy(m, m_WorldView, sizeof(m));
        if (normalize)
            ScaleUpper3x3(m, lodFade[3]);
        WriteStateMatrix(*table, slots[14], m, true);
    }
    const BuiltinScaleParamSlot& scale = table->GetScaleSlot();
    if (scale.location >= 0 && cache && scale.columns >= 1 && scale.columns <= 4)
        cache->Set(scale.columns, 0, scale.location, lodFade);

    for (int i = 0; i < 8; ++i)
    {
        const BuiltinMatrixParamSlot& slot = slots[6 + i];
        if (slot.location < 0)
            continue;
        if (i >= m_ActiveUnitCount)
        {
            WriteStateMatrix(*table, slot, kIdentity, false);
            continue;
        }
        const GLESTextureUnitRecord& unit = m_Units[i];
        switch (unit.texGen)
        {
        case 3:
            Multiply(unit.matrix, m_WorldView, m);
            WriteStateMatrix(*table, slot, m, false);
            break;
        case 4:
        case 5:
        {
            const float length =
                std::sqrt(m_World[0] * m_World[0] + m_World[1] * m_World[1] + m_World[2] * m_World[2]);
            const float s = length > 0.0f ? 1.0f / length : 1.0f;
            std::memcpy(m, m_WorldView, sizeof(m));
            for (int k = 0; k < 12; ++k)
                m[k] *= s;
            m[12] = m[13] = m[14] = 0.0f;
            WriteStateMatrix(*table, slot, m, false);
            break;
        }
        case -1:
        case 0:
        case 1:
        case 2:
            WriteStateMatrix(*table, slot, unit.identityMatrix ? kIdentity : unit.matrix, false);
            break;
        default:
            ErrorString(FormatString("Unknown TexGen mode %d", unit.texGen).c_str());
            WriteStateMatrix(*table, slot, kIdentity, false);
            break;
        }
    }
    // The renderer's own values, over the material's, for this draw only.
    if (m_Program)
    {
        ProgramOverrideTarget target = {this, cache};
        ApplyPropertyOverrides(target, *table, m_MaterialProperties);
    }
    m_MaterialProperties.Clear();
    m_State.uniformBuffers.Flush();
}

// Render targets

RenderSurfaceBase* GfxDeviceGLES30::CreateRenderColorSurface(int textureID, int width, int height,
                                                             int samples, int, int dimension, int colorFormat,
                                                             int createFlags)
{
    if (createFlags & 0x40)
        return new DummyRenderSurfaceGLES30(width, height);
    const uint32_t format =
        (createFlags & 0x4) ? GL_SRGB8_ALPHA8 : GetColorRenderTargetFormatGLES3(colorFormat);
    RenderSurfaceGLES30* s = nullptr;
    if (textureID != 0 && samples < 2)
    {
        if (dimension == 2)
            s = new RenderTexture2DGLES30(textureID, format, width, height, false);
        else if (dimension == 4)
            s = new RenderTextureCubeGLES30(textureID, format, width, height);
        else
            return nullptr;
    }
    else
    {
        const int clamped = std::clamp(samples, 1, std::max(gGraphicsCaps.gles.maxSamples, 1));
        if (dimension == 4)
            s = new RenderBufferCubeGLES30(format, width, height, clamped);
        else
            s = new RenderBufferGLES30(format, width, height, clamped, 0);
    }
    s->flags = createFlags;
    s->colorSurface = 1;
    return s;
}

RenderSurfaceBase* GfxDeviceGLES30::CreateRenderDepthSurface(int textureID, int width, int height,
                                                             int samples, int dimension, int depthFormat,
                                                             int createFlags)
{
    if (depthFormat == 0 || (createFlags & 0x40))
        return new DummyRenderSurfaceGLES30(width, height);
    const bool shadow = (createFlags & 0x8) != 0;
    const uint32_t format =
        shadow ? GetShadowMapFormatGLES3(depthFormat) : GetDepthRenderTargetFormatGLES3(depthFormat);
    RenderSurfaceGLES30* s = nullptr;
    if (textureID != 0 && samples < 2)
    {
        if (dimension == 2)
            s = new RenderTexture2DGLES30(textureID, format, width, height, false);
        else if (dimension == 4)
            s = new RenderTextureCubeGLES30(textureID, format, width, height);
        else
            return nullptr;
        if (shadow)
        {
            const GLenum target = dimension == 4 ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
            glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            glTexParameteri(target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        }
    }
    else
    {
        const int clamped = std::clamp(samples, 1, std::max(gGraphicsCaps.gles.maxSamples, 1));
        if (dimension == 4)
            s = new RenderBufferCubeGLES30(format, width, height, clamped);
        else
            s = new RenderBufferGLES30(format, width, height, clamped, 0);
    }
    s->flags = createFlags;
    return s;
}

void GfxDeviceGLES30::DestroyRenderSurface(RenderSurfaceBase*& surface)
{
    if (!surface)
        return;
    RenderSurfaceGLES30* s = ToSurfaceGLES30(surface);
    if (m_CurrentFramebuffer && KeyUsesSurface(m_CurrentFramebuffer->key, s))
    {
        BindBackBufferFramebuffer();
        m_CurrentFramebuffer = nullptr;
    }
    if (HasFramebufferCacheGLES30())
        RemoveSurfaceFramebuffers(GetFramebufferCacheGLES30(), s);
    delete s;
    surface = nullptr;
}

void GfxDeviceGLES30::SetRenderTargets(int count, RenderSurfaceBase** colors, RenderSurfaceBase* depth, int,
                                       int cubeFace)
{
    const bool backBuffer = count > 0 && colors && colors[0] == GetBackBufferColorSurface() &&
                            depth == GetBackBufferDepthSurface();
    if (backBuffer)
    {
        if (m_CurrentFramebuffer)
        {
            BindBackBufferFramebuffer();
            m_CurrentFramebuffer = nullptr;
            ++GetRealGfxDevice().GetFrameStats().renderTargetChanges;
        }
        return;
    }
    FramebufferKeyGLES30 key;
    key.colorCount = std::clamp(count, 0, 4);
    for (int i = 0; i < key.colorCount; ++i)
        key.color[i] = ToSurfaceGLES30(colors[i]);
    key.depth = ToSurfaceGLES30(depth);
    key.face = cubeFace;
    FramebufferGLES30* record = FindOrCreateFramebuffer(GetFramebufferCacheGLES30(), key, -1);
    if (record == m_CurrentFramebuffer)
        return;
    BindFramebufferForRendering(*record);
    m_CurrentFramebuffer = record;
    ++GetRealGfxDevice().GetFrameStats().renderTargetChanges;
}

void GfxDeviceGLES30::BindCurrentFramebufferForDraw()
{
    if (m_CurrentFramebuffer)
        glBindFramebuffer(GL_FRAMEBUFFER, m_CurrentFramebuffer->name);
    else
        BindBackBufferFramebuffer();
}

void GfxDeviceGLES30::ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination)
{
    if (!source || !destination)
        return;
    FramebufferCacheGLES30& cache = GetFramebufferCacheGLES30();
    FramebufferKeyGLES30 dstKey, srcKey;
    dstKey.colorCount = srcKey.colorCount = 1;
    dstKey.color[0] = ToSurfaceGLES30(destination);
    srcKey.color[0] = ToSurfaceGLES30(source);
    FramebufferGLES30* dst = FindOrCreateFramebuffer(cache, dstKey, -1);
    FramebufferGLES30* src = FindOrCreateFramebuffer(cache, srcKey, -1);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, src->name);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, dst->name);
    glBlitFramebuffer(0, 0, destination->width, destination->height, 0, 0, destination->width,
                      destination->height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    BindCurrentFramebufferForDraw();
}

void GfxDeviceGLES30::DiscardContents(RenderSurfaceBase* surface)
{
    if (!surface)
        return;
    RenderSurfaceGLES30* s = ToSurfaceGLES30(surface);
    if (m_CurrentFramebuffer)
    {
        GLenum attachments[6];
        GLsizei count = 0;
        const FramebufferKeyGLES30& key = m_CurrentFramebuffer->key;
        for (int i = 0; i < key.colorCount && i < 4; ++i)
            if (key.color[i] == s)
                attachments[count++] = GL_COLOR_ATTACHMENT0 + GLenum(i);
        if (key.depth == s)
            attachments[count++] = GL_DEPTH_STENCIL_ATTACHMENT;
        if (count > 0)
        {
            glInvalidateFramebuffer(GL_FRAMEBUFFER, count, attachments);
            return;
        }
    }
    s->pendingFlags |= 1u;
}

void GfxDeviceGLES30::CopyDepthBufferInto(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    // Only from a render texture: the back buffer's depth is not readable.
    if (!m_CurrentFramebuffer || !depth)
        return;
    FramebufferKeyGLES30 key;
    key.colorCount = color ? 1 : 0;
    key.color[0] = ToSurfaceGLES30(color);
    key.depth = ToSurfaceGLES30(depth);
    FramebufferGLES30* target = FindOrCreateFramebuffer(GetFramebufferCacheGLES30(), key, -1);
    glBindFramebuffer(GL_FRAMEBUFFER, target->name);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_CurrentFramebuffer->name);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target->name);
    glBlitFramebuffer(0, 0, depth->width, depth->height, 0, 0, depth->width, depth->height,
                      GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, m_CurrentFramebuffer->name);
}

RenderSurfaceBase* GfxDeviceGLES30::GetActiveRenderColorSurface(int index)
{
    if (!m_CurrentFramebuffer || index < 0 || index >= m_CurrentFramebuffer->key.colorCount || index >= 4)
        return nullptr;
    return m_CurrentFramebuffer->key.color[index];
}

RenderSurfaceBase* GfxDeviceGLES30::GetActiveRenderDepthSurface()
{
    return m_CurrentFramebuffer ? m_CurrentFramebuffer->key.depth : nullptr;
}

bool GfxDeviceGLES30::CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba32)
{
    if (!rgba32 || width <= 0 || height <= 0)
        return false;
    ResolveBackBufferClear();
    FramebufferCacheGLES30& cache = GetFramebufferCacheGLES30();
    if (m_CurrentFramebuffer)
    {
        const FramebufferKeyGLES30& key = m_CurrentFramebuffer->key;
        int index = -1;
        for (int i = 0; i < key.colorCount && i < 4; ++i)
        {
            if (key.color[i] && key.color[i]->surfaceType != kSurfacePlaceholder)
            {
                index = i;
                break;
            }
        }
        static const GLenum kReadable[] = {GL_RGB8, GL_RGBA4, GL_RGB5_A1, GL_RGBA8,        GL_RGB10_A2,
                                           GL_R8,   GL_RG8,   GL_SRGB8,   GL_SRGB8_ALPHA8, GL_RGB565};
        const RenderSurfaceGLES30* attachment = index >= 0 ? key.color[index] : nullptr;
        if (!attachment || std::find(std::begin(kReadable), std::end(kReadable), attachment->glFormat) ==
                               std::end(kReadable))
        {
            ErrorString("Active FBO is not compatible with screenshots");
            return false;
        }
        if (attachment->samples > 1)
        {
            FramebufferGLES30* resolve =
                GetResolveFramebuffer(cache, attachment->glFormat, 0, attachment->width, attachment->height);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, m_CurrentFramebuffer->name);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve->name);
            const GLenum drawBuffer = GL_COLOR_ATTACHMENT0;
            glDrawBuffers(1, &drawBuffer);
            glReadBuffer(GL_COLOR_ATTACHMENT0 + GLenum(index));
            glBlitFramebuffer(0, 0, x + width, y + height, 0, 0, x + width, y + height, GL_COLOR_BUFFER_BIT,
                              GL_NEAREST);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, resolve->name);
            glReadBuffer(GL_COLOR_ATTACHMENT0);
            glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
            BindFramebufferForRendering(*m_CurrentFramebuffer);
            return true;
        }
        glReadBuffer(GL_COLOR_ATTACHMENT0 + GLenum(index));
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
        return true;
    }
    BindBackBufferFramebuffer();
    const bool multisampled = GetInt(GL_SAMPLE_BUFFERS) > 0 || GetInt(GL_SAMPLES) >= 2;
    if (multisampled)
    {
        const GLint backBuffer = GetInt(GL_FRAMEBUFFER_BINDING);
        FramebufferGLES30* resolve =
            GetResolveFramebuffer(cache, QueryBackBufferFormatGLES3(), 0, x + width, y + height);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(backBuffer));
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve->name);
        const GLenum drawBuffer = GL_COLOR_ATTACHMENT0;
        glDrawBuffers(1, &drawBuffer);
        glBlitFramebuffer(0, 0, x + width, y + height, 0, 0, x + width, y + height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, resolve->name);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
        BindBackBufferFramebuffer();
        return true;
    }
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
    return true;
}

bool GfxDeviceGLES30::ReadbackImage(PixelImageRef& image, int x, int y, int width, int height, int destX,
                                    int destY)
{
    return ReadbackImageThroughScreenshot(*this, image, x, y, width, height, destX, destY);
}

void GfxDeviceGLES30::GrabIntoRenderTexture(RenderSurfaceBase* surface, RenderSurfaceBase*, int x, int y,
                                            int width, int height)
{
    if (!surface)
        return;
    if (surface->samples >= 2)
    {
        ErrorString("GrabIntoRenderTexture(): Grabbing to MSAA RenderSurfaces is not supported");
        return;
    }
    // Grabbed from the back buffer, it shows its frame-start clear.
    ResolveBackBufferClear();
    RenderSurfaceGLES30* destination = ToSurfaceGLES30(surface);
    bool multisampled;
    if (m_CurrentFramebuffer)
        multisampled = m_CurrentFramebuffer->key.colorCount > 0 && m_CurrentFramebuffer->key.color[0] &&
                       m_CurrentFramebuffer->key.color[0]->samples > 1;
    else
        multisampled = GetInt(GL_SAMPLE_BUFFERS) >= 1 || GetInt(GL_SAMPLES) > 1;
    if (destination->surfaceType == kSurface2DTexture && !m_CurrentFramebuffer && !multisampled)
    {
        SetTexture(2, 0, 0, int(destination->textureID), 2, std::numeric_limits<float>::infinity());
        BindBackBufferFramebuffer();
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
        return;
    }
    FramebufferCacheGLES30& cache = GetFramebufferCacheGLES30();
    FramebufferKeyGLES30 key;
    key.colorCount = 1;
    key.color[0] = destination;
    FramebufferGLES30* target = FindOrCreateFramebuffer(cache, key, -1);
    uint32_t sourceFormat;
    int sourceWidth, sourceHeight;
    GLenum readBuffer = GL_COLOR_ATTACHMENT0;
    GLuint sourceName;
    if (m_CurrentFramebuffer && m_CurrentFramebuffer->key.color[0])
    {
        const RenderSurfaceGLES30* s = m_CurrentFramebuffer->key.color[0];
        sourceFormat = s->glFormat;
        sourceWidth = s->width;
        sourceHeight = s->height;
        sourceName = m_CurrentFramebuffer->name;
    }
    else
    {
        BindBackBufferFramebuffer();
        sourceFormat = QueryBackBufferFormatGLES3();
        sourceWidth = x + width;
        sourceHeight = y + height;
        sourceName = GLuint(GetInt(GL_FRAMEBUFFER_BINDING));
    }
    if (destination->glFormat != sourceFormat || x != 0 || y != 0)
    {
        FramebufferGLES30* temp = GetResolveFramebuffer(cache, sourceFormat, 0, sourceWidth, sourceHeight);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sourceName);
        glReadBuffer(readBuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, temp->name);
        glBlitFramebuffer(0, 0, sourceWidth, sourceHeight, 0, 0, sourceWidth, sourceHeight,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        sourceName = temp->name;
        readBuffer = GL_COLOR_ATTACHMENT0;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sourceName);
    glReadBuffer(readBuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target->name);
    const GLenum drawBuffer = GL_COLOR_ATTACHMENT0;
    glDrawBuffers(1, &drawBuffer);
    glBlitFramebuffer(x, y, x + width, y + height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    if (m_CurrentFramebuffer)
        BindFramebufferForRendering(*m_CurrentFramebuffer);
    else
        BindBackBufferFramebuffer();
    glReadBuffer(GL_COLOR_ATTACHMENT0);
}

// Immediate mode

void GfxDeviceGLES30::ImmediateVertex(float x, float y, float z)
{
    if (ImmediateRunIsFull(m_ImmediateVertices.size(), m_ImmediatePrimitive))
    {
        const int mode = m_ImmediatePrimitive;
        ImmediateEnd();
        ImmediateBegin(mode);
    }
    m_ImmediateVertex.position[0] = x;
    m_ImmediateVertex.position[1] = y;
    m_ImmediateVertex.position[2] = z;
    m_ImmediateVertices.push_back(m_ImmediateVertex);
}

void GfxDeviceGLES30::ImmediateNormal(float x, float y, float z)
{
    m_ImmediateVertex.normal[0] = x;
    m_ImmediateVertex.normal[1] = y;
    m_ImmediateVertex.normal[2] = z;
}

void GfxDeviceGLES30::ImmediateColor(float r, float g, float b, float a)
{
    m_ImmediateVertex.color = PackImmediateColor(r, g, b, a);
}

void GfxDeviceGLES30::ImmediateTexCoordAll(float x, float y, float z)
{
    const int units = std::clamp(gGraphicsCaps.maxTexImageUnits, 0, 32);
    for (int i = 0; i < units; ++i)
    {
        m_ImmediateVertex.texCoords[i][0] = x;
        m_ImmediateVertex.texCoords[i][1] = y;
        m_ImmediateVertex.texCoords[i][2] = z;
    }
}

void GfxDeviceGLES30::ImmediateTexCoord(int unit, float x, float y, float z)
{
    if (!IsImmediateTexCoordUnit(unit))
        return;
    m_ImmediateVertex.texCoords[unit][0] = x;
    m_ImmediateVertex.texCoords[unit][1] = y;
    m_ImmediateVertex.texCoords[unit][2] = z;
}

void GfxDeviceGLES30::ImmediateBegin(int primitive)
{
    m_ImmediatePrimitive = primitive;
    m_ImmediateCoversViewport = false;
    m_ImmediateVertices.clear();
}

void GfxDeviceGLES30::ImmediateEnd()
{
    const int n = int(m_ImmediateVertices.size());
    if (n == 0)
        return;
    const int bytes = int(sizeof(ImmediateVertexGLES30)) * n;
    DataBufferPoolGLES30& pool = DataBufferPoolGLES30::Get();
    DataBufferGLES30* vertexBuffer = nullptr;
    if (bytes >= 2048)
    {
        vertexBuffer = pool.Acquire(bytes, kDataBufferDynamicVertices);
        vertexBuffer->Upload(0, bytes, m_ImmediateVertices.data());
    }
    if (m_ImmediatePrimitive == 2 && !m_QuadIndexBuffer)
    {
        std::vector<uint16_t> indices(3072);
        FillQuadIndices(indices.data(), 512);
        m_QuadIndexBuffer = pool.Acquire(6144, kDataBufferStaticIndices);
        m_QuadIndexBuffer->RecreateStorageWithData(6144, indices.data());
    }
    const uint32_t buffer = vertexBuffer ? vertexBuffer->name : 0;
    const uintptr_t base = vertexBuffer ? 0 : reinterpret_cast<uintptr_t>(m_ImmediateVertices.data());
    const int stride = int(sizeof(ImmediateVertexGLES30));
    VertexAttribGLES30 attribs[kVertexAttribCountGLES30];
    // Attribute order: position 0, colour 1, normal 2, texture coordinates 3-10.
    attribs[0] = {true, 3, 0, stride, base + 0, buffer};
    attribs[1] = {true, 4, 2, stride, base + 24, buffer};
    attribs[2] = {true, 3, 0, stride, base + 12, buffer};
    const int maxAttribs = gGLESCaps && gGLESCaps->maxVertexAttribs > 0 ? gGLESCaps->maxVertexAttribs : 11;
    for (int k = 0; k < 8 && 3 + k < maxAttribs && 3 + k < kVertexAttribCountGLES30; ++k)
        attribs[3 + k] = {true, 3, 0, stride, base + uintptr_t(28 + 12 * k), buffer};
    m_State.vertexColor = true;
    SetCurrentPrimitiveType(m_State, m_ImmediatePrimitive == 3 ? 3 : m_ImmediatePrimitive == 1 ? 1 : 0);
    // A draw over the whole back buffer that writes every pixel makes its
    // pending colour clear needless (a full-screen effect's last pass).
    if (m_ImmediateCoversViewport && (m_PendingBackBufferClear & GL_COLOR_BUFFER_BIT) != 0 &&
        CoveringDrawWritesWholeBackBuffer())
        m_PendingBackBufferClear &= ~unsigned(GL_COLOR_BUFFER_BIT);
    m_ImmediateCoversViewport = false;
    BeforeDrawCall(true);
    ApplyVertexAttribsGLES30(attribs);
    int primitives = 0;
    const uint64_t start = GetGfxTicks();
    switch (m_ImmediatePrimitive)
    {
    case 0:
        glDrawArrays(GL_TRIANGLES, 0, n);
        primitives = n / 3;
        break;
    case 1:
        glDrawArrays(GL_TRIANGLE_STRIP, 0, n);
        primitives = n - 2;
        break;
    case 3:
        glDrawArrays(GL_LINES, 0, n);
        primitives = n / 2;
        break;
    case 2:
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_QuadIndexBuffer->name);
        glDrawElements(GL_TRIANGLES, (n / 4) * 6, GL_UNSIGNED_SHORT, nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        primitives = n / 2;
        m_QuadIndexBuffer->RecordRender();
        break;
    default:
        break;
    }
    if (m_ImmediatePrimitive >= 0 && m_ImmediatePrimitive <= 3)
        m_FrameStats.AddDraw(primitives, n, GetGfxTicks() - start);
    if (vertexBuffer)
    {
        vertexBuffer->RecordRender();
        vertexBuffer->Release();
    }
    m_ImmediateVertices.clear();
}

GfxDevice* CreateGfxDeviceGLES30ForCurrentContext()
{
    return new GfxDeviceGLES30();
}

GfxDevice* CreateGfxDeviceGLES30()
{
    if (SetupGLESMainDisplay)
        SetupGLESMainDisplay(3);
    return CreateGfxDeviceGLES30ForCurrentContext();
}
