/*
 * Records render state from the engine and turns it into Metal encoder calls at draw time. The
 * setters store values or raise dirty flags, and PrepareDraw then builds a pipeline key, finds or
 * makes the pipeline, lets BeforeDrawCall fill the constant blocks, and sends whatever changed.
 * Shader passes set both m_Programs and m_ShaderPrograms, while passes with texture stages empty
 * both, and PrepareFixedFunctionPrograms later fills m_Programs alone. Pipelines, depth-stencil
 * states and vertex descriptors are cached under the raw bytes of their inputs. Memory shared with
 * the GPU is guarded by frame numbers, so SwitchFrame and SetCompletedFrame must keep the rings
 * and the fog buffer informed.
 */
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"

#include "Platform/Foundation/NSBundle.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/GfxDevice/DeviceMatrices.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevicePlatformHooks.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Runtime/GfxDevice/ImageBlitter.h"
#include "Runtime/GfxDevice/Metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/Metal/MetalBuffers.h"
#include "Runtime/GfxDevice/Metal/MetalFixedFunction.h"
#include "Runtime/GfxDevice/TextureStage.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Platform/AppShellInterface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The order must match the enum below, because the constructor stores class i in m_Classes[i] and
// New is called with the enum values. An added class needs an entry in both places, and the counts
// of 14 here and in the constructor loop must follow.
const char* const kClassNames[14] = {
    "MTLDepthStencilDescriptor",
    "MTLStencilDescriptor",
    "MTLRenderPipelineDescriptor",
    "MTLRenderPipelineColorAttachmentDescriptor",
    "MTLRenderPassDescriptor",
    "MTLRenderPassAttachmentDescriptor",
    "MTLRenderPassColorAttachmentDescriptor",
    "MTLRenderPassDepthAttachmentDescriptor",
    "MTLRenderPassStencilAttachmentDescriptor",
    "MTLSamplerDescriptor",
    "MTLVertexDescriptor",
    "MTLVertexAttributeDescriptor",
    "MTLVertexBufferLayoutDescriptor",
    "MTLTextureDescriptor",
};
enum
{
    kDepthStencilDescriptor,
    kStencilDescriptor,
    kRenderPipelineDescriptor,
    kPipelineColorAttachment,
    kRenderPassDescriptor,
    kPassAttachment,
    kPassColorAttachment,
    kPassDepthAttachment,
    kPassStencilAttachment,
    kSamplerDescriptor,
    kVertexDescriptor,
    kVertexAttribute,
    kVertexLayout,
    kTextureDescriptor,
};

// The cast is static, so nothing checks that cls really makes a T; the caller must pair the enum
// value with the matching descriptor type. A null cls would be dereferenced, which is why
// CreateGfxDeviceMetal refuses to build a device when a class name is not found.
template <typename T> MTLRef<T> New(const MTLClassObject* cls)
{
    return std::static_pointer_cast<T>(cls->make());
}

using DeviceMatrix::InvertAffine;
using DeviceMatrix::Multiply;
using DeviceMatrix::ScaleUpper3x3;
using DeviceMatrix::Transpose;

int BuiltinVector(const char* name)
{
    // Starting at -1 makes a lookup that leaves the index alone read as not found, which is what
    // SetBuiltin tests.
    int index = -1;
    FindBuiltinVectorParam(name, &index);
    return index;
}
// Reads four floats from v, so scalars have to be widened by the caller, as SetBlendState does
// with the alpha reference. A name without a builtin vector is dropped silently.
void SetBuiltin(BuiltinShaderParamValues& values, const char* name, const float* v)
{
    const int index = BuiltinVector(name);
    if (index >= 0)
        values.SetVector(index, v[0], v[1], v[2], v[3]);
}

uint64_t BlendOp(int op)
{
    // Values 0 to 4 already agree with Metal's numbering and pass through; others become 0, which
    // is add in Metal.
    return op >= 0 && op <= 4 ? uint64_t(op) : 0;
}
uint64_t BlendFactor(int f)
{
    // Indexed by the engine's factor, giving Metal's number. Factor 5 becomes 4 (source alpha) and
    // factor 10 becomes 5 (one minus source alpha), so the two numberings must not be mixed.
    // Out-of-range factors become 0, which is zero in Metal.
    static const uint64_t kTable[11] = {0, 1, 6, 2, 7, 4, 3, 8, 9, 10, 5};
    return f >= 0 && f <= 10 ? kTable[f] : 0;
}
uint64_t CompareFunction(int f)
{
    // The engine counts from 1 and Metal from 0, so 1 becomes 0 and 8 becomes 7. Zero and
    // out-of-range values also give 7, Metal's always-pass, so a missing depth state in
    // GetDepthStencilState does not reject pixels.
    return f >= 1 && f <= 8 ? uint64_t(f - 1) : 7;
}

// Set by the constructor and cleared by the destructor; it does not own the device.
GfxDeviceMetal* g_MetalDevice = nullptr;
} // namespace

// ---- the pipeline and depth-stencil keys -------------------------------
struct GfxDeviceMetal::PipelineKey
{
    // The struct's raw bytes form the key of m_Pipelines, so a key must be zeroed with memset
    // before it is filled, or stray bytes would make equal states look different. Programs,
    // descriptor entry and blend state are compared by address, not by content.
    const void* vertexProgram;
    const void* fragmentProgram;
    const void* descriptorEntry;
    const void* blend;
    // Zero marks a slot without a colour texture; GetPipelineState sets up no blending for such a
    // slot.
    uint64_t colorFormats[4];
    uint64_t depthFormat;
    uint64_t stencilFormat;
    int32_t fogMode;
    int32_t sampleCount;
    uint8_t depthWrite;
    uint8_t hasStencil;
    // Names the tail bytes so that the memset and the byte comparison cover them. With 8-byte
    // pointers the fields take 90 bytes and this brings the struct to 96.
    uint8_t padding[6];
};
// Also used as raw bytes for a map key, so it needs the same zeroing. Either pointer may be null:
// no depth state means always pass without depth writes, and no stencil state leaves both faces
// without a stencil descriptor.
struct GfxDeviceMetal::DepthStencilKey
{
    const DepthStateObject* depth;
    const StencilStateObject* stencil;
    uint8_t invertProjection;
    uint8_t padding[7];
};

GfxDeviceMetal* GetMetalDevice()
{
    return g_MetalDevice;
}

// Apart from the device name, the values are constants that are not asked of the device.
// maxTexCoords is read again by SetTextureCombinersThreadable, which further limits the stages to
// 8.
void InitMetalGraphicsCaps(GfxCapabilities& caps, const MTLDevice& device)
{
    PrintConsole("Initializing Metal device caps\n");
    caps.rendererString = device.name();
    caps.vendorString = "Apple";
    caps.versionString = caps.driverString = caps.fixedVersionString = "Metal";
    caps.shaderLevel = 30;
    caps.videoMemoryMB = 128.0f;
    caps.maxLights = 8;
    caps.maxAnisoLevel = 16;
    caps.maxTexUnits = caps.maxTexImageUnits = caps.maxTexCoords = 16;
    caps.maxTextureSize = caps.maxCubeMapSize = caps.maxRenderBufferSize = 4096;
    caps.maxMRTs = 4;
    caps.npotTextures = caps.npotRenderTextures = 2;
    caps.hasRenderToTexture = true;
    caps.hasRenderTargetStencil = true;
    caps.hasTwoSidedStencil = true;
    caps.has3DTexture = true;
    caps.hasNativeDepthTexture = true;
    caps.hasNativeShadowMap = true;
    caps.hasSeparateAlphaBlend = true;
    caps.hasShadowCollectorPass = false;
    caps.deviceClearRespectsViewport = false;
    caps.hasBlendSubtract = caps.hasBlendMinMax = caps.hasBlendColorFactors = true;
    caps.textureFormatSupported[kTexFormatBGRA32] = true;
    for (int f : {kTexFormatPVRTC_RGB2, kTexFormatPVRTC_RGBA2, kTexFormatPVRTC_RGB4, kTexFormatPVRTC_RGBA4,
                  kTexFormatEAC_R, kTexFormatEAC_R_SIGNED, kTexFormatEAC_RG, kTexFormatEAC_RG_SIGNED,
                  kTexFormatETC2_RGB, kTexFormatETC2_RGBA1, kTexFormatETC2_RGBA8})
        caps.textureFormatSupported[f] = true;
    // The one texture format switched off explicitly here; formats that are not named keep
    // whatever value the caps held before.
    caps.textureFormatSupported[kTexFormatR16] = false;
    for (int f = 0; f < kRTFormatCount; ++f)
        caps.renderTextureFormatSupported[f] = f != 10 && f != 20;
}

GfxDevice* CreateGfxDeviceMetal()
{
    int width = 0, height = 0;
    // The shell's entry points may be null, so each is tested before the call. Without this one
    // the size stays 0 by 0, which affects just the log line here.
    if (AppShellGetScreenSize)
        AppShellGetScreenSize(&width, &height);
    // The engine's start-up gives the cameras this window rectangle.
    PrintConsole("Init: screen size %ix%i\n", width, height);
    void* shellDevice = AppShellGetMetalDevice ? AppShellGetMetalDevice() : nullptr;
    if (!shellDevice)
        return nullptr;
    // Shares ownership with the shell instead of starting a second owner count. This requires that
    // the shell already holds the device through a shared pointer.
    MTLRef<MTLDevice> device = static_cast<MTLDevice*>(shellDevice)->shared_from_this();
    // The executable does not link Metal: every descriptor is made through
    // the framework's classes, and a device without one of them cannot work.
    NSBundle* bundle = AppShellGetMetalBundle ? static_cast<NSBundle*>(AppShellGetMetalBundle()) : nullptr;
    for (const char* name : kClassNames)
        if (!bundle || !bundle->classNamed(name))
        {
            PrintConsoleError("Metal: the framework has no class %s; no Metal device\n", name);
            return nullptr;
        }
    // Filled after the last early return, so a failed creation leaves the global caps untouched,
    // and before the constructor runs, so the device starts with them in place.
    InitMetalGraphicsCaps(gGraphicsCaps, *device);
    return new GfxDeviceMetal(std::move(device));
}

GfxDeviceMetal::GfxDeviceMetal(MTLRef<MTLDevice> device) : m_Device(std::move(device))
{
    NSBundle* bundle = AppShellGetMetalBundle ? static_cast<NSBundle*>(AppShellGetMetalBundle()) : nullptr;
    for (int i = 0; i < 14; ++i)
        m_Classes[i] =
            bundle ? static_cast<const MTLClassObject*>(bundle->classNamed(kClassNames[i])) : nullptr;
    std::memcpy(m_World, kIdentity, sizeof(m_World));
    std::memcpy(m_Projection, kIdentity, sizeof(m_Projection));
    std::memcpy(m_DeviceProjection, kIdentity, sizeof(m_DeviceProjection));
    std::memcpy(m_WorldView, kIdentity, sizeof(m_WorldView));
    // No texture is recorded as bound while an entry is -1; InvalidateState writes the same value
    // to forget earlier bindings.
    for (auto& unit : m_BoundTextures)
        std::fill(std::begin(unit), std::end(unit), -1);
    // Ensures that the first EnableFog call writes a record. Its first two numbers are one density
    // times two different factors, so they cannot both be -1 and the comparison with this initial
    // record must fail.
    std::fill(std::begin(m_LastFog), std::end(m_LastFog), -1.0f);
    // Frame -1 marks a slot that no frame has written; EnableFog takes a slot as free when its
    // frame is not above the completed one.
    std::fill(std::begin(m_FogRecordFrame), std::end(m_FogRecordFrame), -1);

    m_BackColor.samples = 1;
    m_BackColor.colorSurface = 1;
    m_BackColor.external = 1;
    m_BackColor.backBuffer = 1;
    m_BackDepth.samples = 1;
    m_BackDepth.external = 1;
    m_BackDepth.backBuffer = 1;
    SetBackBufferColorSurface(&m_BackColor);
    SetBackBufferDepthSurface(&m_BackDepth);

    m_ConstantRing.BeginFrame(0);
    InitStateCaches();
    g_MetalDevice = this;
    // Runs after the caches and back-buffer surfaces are set up and raises the dirty flags, so the
    // first draw sends its depth-stencil state, and its raster state once one has been set.
    InvalidateState();
    ResetFrameStats();
    m_Renderer = kGfxRendererMetal;
    m_UsesFlippedTextureCoords = false;
    m_UsesHalfTexelOffset = false;
    m_IsThreadable = true;

    // One white texel-like vector of four floats, 16 bytes, matching the stride of 16 that the
    // vertex descriptors give to buffer 5. It stands in for a vertex channel that the mesh lacks.
    const float white[4] = {1, 1, 1, 1};
    m_WhiteBuffer = NewBuffer(white, sizeof(white));
    // Holds 1,024 fog records of 32 bytes each. The size is repeated as a literal in EnableFog,
    // both for the wrap and for the replacement buffer, so the places must change together.
    m_FogBuffer = NewBuffer(nullptr, 32768);
    if (m_FogBuffer)
        m_FogBuffer->setLabel("FogConstantBuffer");
}

GfxDeviceMetal::~GfxDeviceMetal()
{
    // The dynamic VBO and the rings were handed this device or its buffers, so they go while the
    // device's members still exist.
    m_TransientRing.Release();
    delete m_DynamicVBO;
    m_DynamicVBO = nullptr;
    m_VertexDescriptors.clear();
    m_ImmediateDescriptors.clear();
    m_ConstantRing.Release();
    m_Textures.clear();
    // A device created later may have taken over the global pointer, and destroying this one must
    // not clear that.
    if (g_MetalDevice == this)
        g_MetalDevice = nullptr;
}

MTLRef<MTLBuffer> GfxDeviceMetal::NewBuffer(const void* bytes, uint64_t length)
{
    // Null bytes ask for a buffer that is to be filled later through contents(), as the fog buffer
    // is. Resource options of 0 give memory the CPU can write. The result is null on failure,
    // after a console message, so callers have to test it.
    MTLRef<MTLBuffer> buffer =
        bytes ? m_Device->newBufferWithBytes(bytes, length, 0) : m_Device->newBufferWithLength(length, 0);
    if (!buffer)
        PrintConsoleError("Metal: could not allocate a buffer of %llu bytes\n", (unsigned long long)length);
    return buffer;
}

// ---- state ---------------------------------------------------------------
void GfxDeviceMetal::InvalidateState()
{
    m_ImmediateVertices.clear();
    m_CurrentVertex = {};
    m_ImmediateColorSet = false;
    m_Blend = nullptr;
    m_Raster = nullptr;
    m_Depth = nullptr;
    m_Stencil = nullptr;
    // The flags go up together with the cleared pointers. The raster part of PrepareDraw also
    // requires a non-null m_Raster, so its flag stays raised until a raster state is set.
    m_RasterDirty = m_DepthStencilDirty = true;
    for (int t = 0; t < 6; ++t)
    {
        m_Programs[t] = m_ShaderPrograms[t] = nullptr;
        m_ParamTables[t] = nullptr;
        std::fill(std::begin(m_BoundTextures[t]), std::end(m_BoundTextures[t]), -1);
    }
    m_ShaderActive = false;
    for (int i = 0; i < 5; ++i)
    {
        m_BoundVertexBuffers[i] = nullptr;
        // No real offset is -1, so the comparison in SetVertexBuffer fails and the next binding is
        // sent.
        m_BoundVertexOffsets[i] = -1;
    }
    m_LastPipeline = nullptr;
    m_StencilRef = -1;
    m_StageCount = 0;
    for (MetalStageRecord& s : m_Stages)
    {
        std::memcpy(s.matrix, kIdentity, sizeof(s.matrix));
        std::fill(std::begin(s.envColor), std::end(s.envColor), -1.0f);
        s.colorCombiner = s.alphaCombiner = 0;
        s.dimension = 2;
        // 0xFF means that no generation mode has been set; BuildFixedFunctionKey and
        // WriteBuiltinMatrices both read it as mode 0.
        s.texGen = 0xFF;
        s.identity = 1;
        s.projected = s.needsPosition = s.needsNormal = 0;
    }
    m_TexGenPositionMask = m_TexGenNormalMask = 0;
}

void GfxDeviceMetal::SetInvertProjectionMatrix(bool enable)
{
    if (enable != m_InvertProjection)
    {
        // The winding chosen in PrepareDraw depends on the flag, and so does the depth-stencil
        // key, which may swap the front and back faces.
        m_RasterDirty = m_DepthStencilDirty = true;
        // The device projection flips y with the invert flag.
        m_InvertProjection = enable;
        // The device matrix is rebuilt from the engine's own projection each time. Converting the
        // already converted matrix would stack one flip on another.
        std::memcpy(m_DeviceProjection, m_Projection, sizeof(m_DeviceProjection));
        ToDeviceProjectionMatrix(m_DeviceProjection, 0, m_InvertProjection);
    }
}

const BlendStateObject* GfxDeviceMetal::CreateBlendState(const GfxBlendState& s)
{
    // The returned pointer stands for the state from here on: the setters and the pipeline and
    // depth-stencil keys compare pointers. A state object must therefore outlive the cached
    // entries that were keyed by its address.
    return m_BlendStates.FindOrCreate(s, [](const GfxBlendState& d) { return new BlendStateObject{d}; });
}
const DepthStateObject* GfxDeviceMetal::CreateDepthState(const GfxDepthState& s)
{
    return m_DepthStates.FindOrCreate(s, [](const GfxDepthState& d) { return new DepthStateObject{d}; });
}
const StencilStateObject* GfxDeviceMetal::CreateStencilState(const GfxStencilState& s)
{
    return m_StencilStates.FindOrCreate(s,
                                        [](const GfxStencilState& d) { return new StencilStateObject{d}; });
}
const RasterStateObject* GfxDeviceMetal::CreateRasterState(const GfxRasterState& s)
{
    return m_RasterStates.FindOrCreate(s, [](const GfxRasterState& d) { return new RasterStateObject{d}; });
}

void GfxDeviceMetal::SetBlendState(const BlendStateObject* state, float alphaRef)
{
    // No dirty flag is needed, because the blend pointer is part of the pipeline key that
    // PrepareDraw builds for each draw.
    m_Blend = state;
    const float v[4] = {alphaRef, alphaRef, alphaRef, alphaRef};
    SetBuiltin(m_BuiltinParamValues, "_glesAlphaTestReference", v);
}
void GfxDeviceMetal::SetRasterState(const RasterStateObject* state)
{
    if (state != m_Raster)
    {
        m_Raster = state;
        m_RasterDirty = true;
    }
}
void GfxDeviceMetal::SetDepthState(const DepthStateObject* state)
{
    if (state != m_Depth)
    {
        m_Depth = state;
        m_DepthStencilDirty = true;
    }
}
void GfxDeviceMetal::SetStencilState(const StencilStateObject* state, int stencilRef)
{
    // The reference value is compared as well, because PrepareDraw sends it inside the
    // depth-stencil block and a change of the reference alone must reach the encoder.
    if (state != m_Stencil || stencilRef != m_StencilRef)
    {
        m_Stencil = state;
        m_StencilRef = stencilRef;
        m_DepthStencilDirty = true;
    }
}
void GfxDeviceMetal::SetInvertFrontFace(bool invert)
{
    if (invert != m_InvertFrontFace)
    {
        m_InvertFrontFace = invert;
        m_RasterDirty = true;
    }
}
void GfxDeviceMetal::SetWireframe(bool on)
{
    if (on != m_Wireframe)
    {
        m_Wireframe = on;
        m_RasterDirty = true;
    }
}

// ---- matrices ------------------------------------------------------------
void GfxDeviceMetal::SetWorldMatrix(const float m[16])
{
    std::memcpy(m_World, m, sizeof(m_World));
    // Bit 0 stands for the world matrix and bit 1 for the view; UpdateWorldView recomputes when
    // either is set and then clears both.
    m_MatrixDirty |= 1;
}
// Setting a view also resets the world matrix to identity, so callers must set the view first and
// the world matrix after it. In the other order the world matrix is lost.
void GfxDeviceMetal::SetViewMatrix(const float m[16])
{
    m_MatrixDirty |= 3;
    StoreViewProjectionBuiltins(m_BuiltinParamValues, m, m_DeviceProjection);
    std::memcpy(m_World, kIdentity, sizeof(m_World));
}
void GfxDeviceMetal::SetProjectionMatrix(const float m[16])
{
    std::memcpy(m_Projection, m, sizeof(m_Projection));
    // Two versions are kept: m_Projection is what GetProjectionMatrix returns, and
    // m_DeviceProjection is the converted one that goes into the shader matrices and the
    // view-projection builtins.
    std::memcpy(m_DeviceProjection, m, sizeof(m_DeviceProjection));
    ToDeviceProjectionMatrix(m_DeviceProjection, 0, m_InvertProjection);
    StoreViewProjectionBuiltins(m_BuiltinParamValues, m_BuiltinParamValues.GetMatrix(kShaderMatView),
                                m_DeviceProjection);
    m_MatrixDirty |= 4;
}
// Computes view times world on demand, so several matrix changes between draws cost one
// multiplication. It is const for the sake of GetWorldViewMatrix. Code that reads m_WorldView
// directly, as WriteBuiltinMatrices does, relies on BeforeDrawCall having called this first.
void GfxDeviceMetal::UpdateWorldView() const
{
    if (m_MatrixDirty & 3)
    {
        Multiply(const_cast<GfxDeviceMetal*>(this)->m_BuiltinParamValues.GetMatrix(kShaderMatView), m_World,
                 m_WorldView);
        m_MatrixDirty &= ~3u;
    }
}
void GfxDeviceMetal::GetWorldViewMatrix(float out[16]) const
{
    UpdateWorldView();
    std::memcpy(out, m_WorldView, sizeof(m_WorldView));
}
void GfxDeviceMetal::GetWorldMatrix(float out[16]) const
{
    std::memcpy(out, m_World, sizeof(m_World));
}
void GfxDeviceMetal::GetViewMatrix(float out[16]) const
{
    std::memcpy(out, const_cast<GfxDeviceMetal*>(this)->m_BuiltinParamValues.GetMatrix(kShaderMatView),
                sizeof(float) * 16);
}
void GfxDeviceMetal::GetProjectionMatrix(float out[16]) const
{
    std::memcpy(out, m_Projection, sizeof(m_Projection));
}
void GfxDeviceMetal::GetDeviceProjectionMatrix(float out[16]) const
{
    std::memcpy(out, m_DeviceProjection, sizeof(m_DeviceProjection));
}
void GfxDeviceMetal::SetNormalizationAndWinding(int normalization, bool mirrored)
{
    m_NormalizationMode = normalization;
    if (mirrored != m_UserBackface)
    {
        // A mirrored transform reverses the order of a triangle's corners, so the winding has to
        // be chosen again at the next draw. The normalisation mode needs no flag, since
        // WriteBuiltinMatrices reads it on each call.
        m_UserBackface = mirrored;
        m_RasterDirty = true;
    }
}

// ---- fixed function ------------------------------------------------------
void GfxDeviceMetal::SetFixedFunctionLighting(bool lighting, bool separateSpecular, int colorMaterial)
{
    m_Lighting = lighting;
    m_SeparateSpecular = separateSpecular;
    m_ColorMaterial = colorMaterial;
}
void GfxDeviceMetal::SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                                 const float emissive[4], float shininess)
{
    std::memcpy(m_MatAmbient, ambient, 16);
    std::memcpy(m_MatDiffuse, diffuse, 16);
    std::memcpy(m_MatSpecular, specular, 16);
    std::memcpy(m_MatEmission, emissive, 16);
    // The alpha of these three is forced to 1; the diffuse alpha is kept as given.
    m_MatAmbient[3] = m_MatSpecular[3] = m_MatEmission[3] = 1.0f;
    // Maps 0..1 to an exponent of 0..128: 0.5 gives 64, 2 is clamped to 128, and negative input
    // gives 0.
    m_MatShininess = shininess < 0 ? 0.0f : std::min(shininess, 1.0f) * 128.0f;
}
void GfxDeviceMetal::SetColor(const float color[4])
{
    SetBuiltin(m_BuiltinParamValues, "_glesFFColor", color);
}
// The argument is the number of lights to keep, since lights from that index up to 7 are blanked.
// Their colour becomes black and their position (0, 0, 1, 0), so a shader that still reads them
// gets no light from stale values.
void GfxDeviceMetal::DisableLights(int first)
{
    m_LightCount = std::min(first, 8);
    for (int i = m_LightCount; i < 8; ++i)
    {
        m_BuiltinParamValues.SetVector(kShaderVecLightColor0 + i, 0, 0, 0, 0);
        m_BuiltinParamValues.SetVector(kShaderVecLightPosition0 + i, 0, 0, 1, 0);
    }
}
void GfxDeviceMetal::SetLight(int index, const GfxVertexLight& light)
{
    if (index < 0 || index >= 8)
        return;
    // The type is kept apart from the builtin vectors because BuildFixedFunctionKey selects the
    // program text by it.
    m_LightTypes[index] = light.type;
    SetupLightInViewSpace(m_BuiltinParamValues, index, light);
}
void GfxDeviceMetal::SetAmbient(const float color[4])
{
    SetBuiltin(m_BuiltinParamValues, "glstate_lightmodel_ambient", color);
}

void GfxDeviceMetal::SetTextureTransform(int unit, int dimension, int texGen, bool identity,
                                         const float matrix[16])
{
    if (unit < 0 || unit >= 8)
        return;
    MetalStageRecord& s = m_Stages[unit];
    s.texGen = uint8_t(texGen);
    // Modes 2 and 3 generate coordinates from the position, and modes 1, 4 and 5 from the normal.
    // The vertex descriptors use this to feed position or normal data into the unit's texture
    // coordinate attribute.
    s.needsPosition = texGen == 2 || texGen == 3;
    s.needsNormal = texGen == 1 || texGen == 4 || texGen == 5;
    std::memcpy(s.matrix, identity || !matrix ? kIdentity : matrix, sizeof(s.matrix));
    s.identity = identity;
    // A 2D matrix is projective when its bottom row, elements 3, 7, 11 and 15, differs from 0, 0,
    // 0, 1. In that case the result has a fourth component that is not simply 1.
    s.projected = dimension == 2 && !identity && matrix &&
                  (matrix[3] != 0 || matrix[7] != 0 || matrix[11] != 0 || matrix[15] != 1);
    const uint32_t bit = 1u << unit;
    // The masks repeat the two stage flags as one bit per unit, so that they can be part of the
    // vertex descriptor cache keys.
    m_TexGenPositionMask = s.needsPosition ? m_TexGenPositionMask | bit : m_TexGenPositionMask & ~bit;
    m_TexGenNormalMask = s.needsNormal ? m_TexGenNormalMask | bit : m_TexGenNormalMask & ~bit;
}

bool GfxDeviceMetal::IsPositionRequiredForTexGen(int unit) const
{
    // A vertex shader from a pass computes its own coordinates, so generation counts just when
    // m_ShaderPrograms[1] is empty. Fixed-function programs are kept out of that array and do not
    // disturb the test.
    return !m_ShaderPrograms[1] && unit >= 0 && unit < m_StageCount && unit < 8 &&
           m_Stages[unit].needsPosition;
}
bool GfxDeviceMetal::IsNormalRequiredForTexGen(int unit) const
{
    return !m_ShaderPrograms[1] && unit >= 0 && unit < m_StageCount && unit < 8 && m_Stages[unit].needsNormal;
}
bool GfxDeviceMetal::IsShaderActive(int stage) const
{
    // An index outside 0..5 is answered as if the vertex stage, index 1, had been asked for.
    return stage >= 0 && stage < 6 ? m_ShaderPrograms[stage] != nullptr : m_ShaderPrograms[1] != nullptr;
}

void GfxDeviceMetal::SetTextureCombinersThreadable(TextureCombiners* combiners,
                                                   const TexEnvStageSetup* setups, const float (*colors)[4])
{
    if (!combiners)
        return;
    // A pass with texture stages draws through the fixed-function programs.
    for (int t = 0; t < 6; ++t)
        m_Programs[t] = m_ShaderPrograms[t] = nullptr;
    m_ShaderActive = false;
    m_StageCount = std::clamp(std::min(combiners->stageCount, gGraphicsCaps.maxTexCoords), 0, 8);
    for (int i = 0; i < m_StageCount; ++i)
    {
        const TexEnvStageSetup& setup = setups[i];
        const int dimension = setup.flags & 0xF;
        SetTexture(2, i, i, setup.textureID, dimension, setup.mipBias);
        // The flags hold the dimension in bits 0-3, the generation mode in bits 4-7 and the
        // identity mark in bit 8. A value of 0x112 means dimension 2, mode 1 and an identity
        // matrix.
        SetTextureTransform(i, dimension, (setup.flags >> 4) & 0xF, (setup.flags & 0x100) != 0, setup.matrix);
        MetalStageRecord& s = m_Stages[i];
        std::memcpy(s.envColor, colors[i], sizeof(s.envColor));
        s.colorCombiner = combiners->stages[i].colorCombiner;
        s.alphaCombiner = combiners->stages[i].alphaCombiner;
        s.dimension = uint8_t(dimension);
    }
    // Drops bits that an earlier pass left for higher units. With 3 stages the mask is 7, so units
    // 3 and up no longer affect the descriptor choice.
    const uint32_t used = (1u << m_StageCount) - 1u;
    m_TexGenPositionMask &= used;
    m_TexGenNormalMask &= used;
}

void GfxDeviceMetal::SetShadersThreadable(GpuProgram* const programs[kShaderStageCount],
                                          GpuProgramParamTable* const tables[kShaderStageCount],
                                          const uint8_t* const values[kShaderStageCount])
{
    EnsureRenderPass();
    // Each stage has to reserve its size between BeginBlock and FinishLayout. Values are applied
    // in a second loop after that, when the place of each stage's block is settled.
    m_ConstantRing.BeginBlock();
    for (int t = 1; t < 6; ++t)
    {
        // A program of another kind, or a null entry, casts to null and leaves the stage empty. If
        // slot 1 or 2 is empty, PrepareDraw turns to the fixed-function programs.
        auto* program = dynamic_cast<GpuProgramMetal*>(programs ? programs[t] : nullptr);
        m_Programs[t] = m_ShaderPrograms[t] = program;
        m_ParamTables[t] = tables ? tables[t] : nullptr;
        if (program && m_ParamTables[t] && !m_ParamTables[t]->GetConstantBuffers().empty())
            m_ConstantRing.Reserve(t, m_ParamTables[t]->GetConstantBuffers()[0].size);
    }
    m_ConstantRing.FinishLayout();
    m_ShaderActive = m_ShaderPrograms[1] != nullptr;
    for (int t = 1; t < 6; ++t)
        if (m_Programs[t] && m_ParamTables[t])
            m_Programs[t]->ApplyGpuProgram(*m_ParamTables[t], values ? values[t] : nullptr);
}

void GfxDeviceMetal::BuildFixedFunctionKey(const VertexChannelBindings& bindings,
                                           FixedFunctionStateKeyMetal& key) const
{
    // Clears the padding and the entries of unused stages too, so that equal states give equal
    // bytes.
    std::memset(&key, 0, sizeof(key));
    key.flags = m_Lighting ? 1 : 0;
    if (m_Lighting)
    {
        key.lightCount = uint8_t(m_LightCount);
        bool allDirectional = true;
        for (int i = 0; i < m_LightCount; ++i)
        {
            // Four bits per light: types 1 and 2 for lights 0 and 1 give 0x21.
            key.lightTypes |= uint32_t(m_LightTypes[i] & 0xF) << (4 * i);
            allDirectional &= m_LightTypes[i] == 1;
        }
        if (allDirectional)
            key.flags |= 0x004;
        if (m_SeparateSpecular)
            key.flags |= 0x002;
        if (m_ColorMaterial == 1)
            key.flags |= 0x040;
        else if (m_ColorMaterial == 2)
            key.flags |= 0x020;
        else if (m_ColorMaterial != 0)
            ErrorString("Unsupported color material mode");
    }
    key.stageCount = uint8_t(std::min(m_StageCount, 8));
    for (int i = 0; i < key.stageCount; ++i)
    {
        const MetalStageRecord& s = m_Stages[i];
        if (s.dimension == 4)
            key.cubeMask |= uint8_t(1u << i);
        key.colorCombiners[i] = s.colorCombiner;
        key.alphaCombiners[i] = s.alphaCombiner;
        const int texGen = s.texGen == 0xFF ? 0 : s.texGen;
        key.texGen[i] = texGen;
        // Two bits per unit: the low one asks for a texture matrix, the high one for a projective
        // divide. A projective matrix on unit 1 gives 3 shifted left by 2, that is 12. Any
        // generation mode other than 0 needs the matrix even when the stage's own matrix is
        // identity, because it may carry the world-view transform.
        key.texMatrixBits |= uint32_t((!s.identity || texGen != 0) | (s.projected << 1)) << (2 * i);
    }
    key.fogMode = uint8_t(std::max(m_FogState.mode, 0));
    const int alpha = m_Blend ? m_Blend->sourceState.alphaTest : 0;
    // The values -1, 0 and 8 all mean that no pixel is rejected, so they share one key and do not
    // produce separate programs.
    key.alphaTest = uint8_t(alpha == -1 || alpha == 0 || alpha == 8 ? 0 : alpha);
    if (!m_VertexColorBound)
        key.flags |= 0x010;
    // Looks for a normal channel among the fixed-function targets 1 to 12 and notes in the key
    // that the mesh supplies one.
    for (int t = 1; t <= 12; ++t)
        if (bindings.sourceForTarget[t] == kVertexChannelNormal)
            key.flags |= 0x100;
}

bool GfxDeviceMetal::PrepareFixedFunctionPrograms(const VertexChannelBindings& bindings)
{
    FixedFunctionStateKeyMetal key;
    BuildFixedFunctionKey(bindings, key);
    GpuProgramMetal* vertex = nullptr;
    GpuProgramMetal* fragment = nullptr;
    if (!GetFFPPrograms(key, vertex, fragment))
        return false;
    // Stored in m_Programs alone. m_ShaderPrograms stays empty, so IsShaderActive and the
    // generation tests still report a fixed-function pass.
    m_Programs[1] = vertex;
    m_Programs[2] = fragment;
    GpuProgramParamTable& vt = FFPVertexParamTable();
    GpuProgramParamTable& ft = FFPFragmentParamTable();
    m_ParamTables[1] = &vt;
    m_ParamTables[2] = &ft;
    m_ConstantRing.BeginBlock();
    m_ConstantRing.Reserve(1, vt.GetConstantBuffers()[0].size);
    m_ConstantRing.Reserve(2, ft.GetConstantBuffers()[0].size);
    m_ConstantRing.FinishLayout();
    // The builtin values have to be in place before WriteBuiltinConstantValues copies them into
    // the two blocks at the end. The matrices are not written here; BeforeDrawCall adds them for
    // each draw.
    for (int i = 0; i < m_StageCount; ++i)
    {
        const std::string name = "_glesTextureEnvColor" + std::to_string(i);
        SetBuiltin(m_BuiltinParamValues, name.c_str(), m_Stages[i].envColor);
    }
    if (m_Lighting)
    {
        SetBuiltin(m_BuiltinParamValues, "_glesFrontMaterial.emission", m_MatEmission);
        SetBuiltin(m_BuiltinParamValues, "_glesFrontMaterial.ambient", m_MatAmbient);
        SetBuiltin(m_BuiltinParamValues, "_glesFrontMaterial.diffuse", m_MatDiffuse);
        SetBuiltin(m_BuiltinParamValues, "_glesFrontMaterial.specular", m_MatSpecular);
        const float s[4] = {m_MatShininess, m_MatShininess, m_MatShininess, m_MatShininess};
        SetBuiltin(m_BuiltinParamValues, "_glesFrontMaterial.shininess", s);
    }
    vertex->WriteBuiltinConstantValues(vt, m_ConstantRing.BlockFor(1));
    fragment->WriteBuiltinConstantValues(ft, m_ConstantRing.BlockFor(2));
    return true;
}

// ---- fog -------------------------------------------------------------------
void GfxDeviceMetal::EnableFog(const GfxFogParams& fog)
{
    m_FogState = fog;
    const bool linear = fog.mode == 1;
    const float d = fog.end - fog.start;
    const float scale = linear && std::fabs(d) > 0.0001f ? 1.0f / d : 0.0f;
    SetBuiltin(m_BuiltinParamValues, "_glesFogColor", fog.color);
    // In linear mode the last two numbers form a line that is 1 at the start and 0 at the end.
    // Start 10 and end 60 give a scale of 0.02, so -0.02 and 1.2: distance 10 yields 1 and
    // distance 60 yields 0. A range of 0.0001 or less has scale 0, which avoids a division by
    // almost nothing.
    const float params[4] = {fog.density * 1.2011224f, fog.density * 1.442695f, linear ? -scale : 0.0f,
                             linear ? scale * fog.end : 0.0f};
    SetBuiltin(m_BuiltinParamValues, "_glesFogParams", params);
    float record[8];
    std::memcpy(record, params, 16);
    std::memcpy(record + 4, fog.color, 16);
    // An unchanged record keeps its slot, so repeated calls do not use up the ring. The mode is
    // not part of the record, but it has already been stored in m_FogState.
    if (std::memcmp(record, m_LastFog, sizeof(record)) == 0)
        return;
    std::memcpy(m_LastFog, record, sizeof(record));
    m_FogOffset += 32;
    // The last record starts at 32736; the step after it reaches 32768, where no further 32 bytes
    // fit, and goes back to 0.
    if (m_FogOffset + 32 > 32768)
        m_FogOffset = 0;
    // A record a frame in flight may still read is not overwritten: the
    // buffer is replaced (the old one lives on with that frame's commands).
    // That holds for the current frame's own records too, once more than
    // the ring's 1,024 changes come in one frame.
    const size_t slot = m_FogOffset / 32;
    // A slot stamped with frame 7 is still in use while the completed frame is 6, and free once it
    // is 7.
    if (m_FogRecordFrame[slot] > m_CompletedFrame.load())
    {
        ++m_FogRingWaits;
        MTLRef<MTLBuffer> fresh = NewBuffer(nullptr, 32768);
        if (fresh)
        {
            fresh->setLabel("FogConstantBuffer");
            std::memcpy(fresh->contents(), m_FogBuffer->contents(), 32768);
            m_FogBuffer = fresh;
            // The new buffer has not been read by any frame, so its slots start out free.
            std::fill(std::begin(m_FogRecordFrame), std::end(m_FogRecordFrame), -1);
        }
    }
    m_FogRecordFrame[slot] = m_CurrentFrame;
    if (!m_FogBuffer)
        return;
    // A record is 16 bytes of float parameters followed by the colour as four halves, 8 bytes.
    // PrepareDraw binds the two parts separately, at the record's offset and at offset + 16, so
    // the layout must agree with it.
    uint8_t* at = static_cast<uint8_t*>(m_FogBuffer->contents()) + m_FogOffset;
    std::memcpy(at, params, 16);
    uint16_t halves[4];
    for (int i = 0; i < 4; ++i)
        halves[i] = MetalFloatToHalf(fog.color[i]);
    std::memcpy(at + 16, halves, 8);
}

void GfxDeviceMetal::DisableFog()
{
    // The last record and its slot stay as they are, so enabling the same fog again costs no new
    // slot.
    m_FogState.mode = 0;
    m_FogState.density = 0;
}

// ---- pipeline and per-draw set-up -----------------------------------------
MTLRef<MTLRenderPipelineState> GfxDeviceMetal::GetPipelineState(const uint8_t* keyBytes)
{
    // The key bytes are copied into the string, so the caller's key may live on the stack.
    const std::string key(reinterpret_cast<const char*>(keyBytes), sizeof(PipelineKey));
    auto found = m_Pipelines.find(key);
    if (found != m_Pipelines.end())
        return found->second;
    PipelineKey k;
    std::memcpy(&k, keyBytes, sizeof(k));
    auto d = New<MTLRenderPipelineDescriptor>(m_Classes[kRenderPipelineDescriptor]);
    d->depthAttachmentPixelFormat = k.depthFormat;
    d->stencilAttachmentPixelFormat = k.stencilFormat;
    d->sampleCount = uint64_t(k.sampleCount);
    const BlendStateObject* blend = static_cast<const BlendStateObject*>(k.blend);
    for (int i = 0; i < m_ColorCount && i < 4; ++i)
    {
        auto a = New<MTLRenderPipelineColorAttachmentDescriptor>(m_Classes[kPipelineColorAttachment]);
        a->pixelFormat = k.colorFormats[i];
        if (blend && k.colorFormats[i] != 0)
        {
            const GfxBlendState& b = blend->sourceState;
            // Replacing the target with the source and writing all channels equals no blending, so
            // the attachment keeps its default factors. A partial write mask counts as not plain,
            // because the mask is sent in the branch below.
            const bool plain = b.srcBlend == 1 && b.dstBlend == 0 && b.srcBlendAlpha == 1 &&
                               b.dstBlendAlpha == 0 && b.blendOp == 0 && b.blendOpAlpha == 0 &&
                               b.renderTargetWriteMask == 15;
            a->blendingEnabled = !plain;
            if (!plain)
            {
                a->rgbBlendOperation = BlendOp(b.blendOp);
                a->alphaBlendOperation = BlendOp(b.blendOpAlpha);
                a->sourceRGBBlendFactor = BlendFactor(b.srcBlend);
                a->sourceAlphaBlendFactor = BlendFactor(b.srcBlendAlpha);
                a->destinationRGBBlendFactor = BlendFactor(b.dstBlend);
                a->destinationAlphaBlendFactor = BlendFactor(b.dstBlendAlpha);
                a->writeMask = uint64_t(b.renderTargetWriteMask);
            }
        }
        d->colorAttachments[i] = *a;
    }
    auto* vp = static_cast<GpuProgramMetal*>(const_cast<void*>(k.vertexProgram));
    auto* fp = static_cast<GpuProgramMetal*>(const_cast<void*>(k.fragmentProgram));
    // Either program may be null. The fog mode selects a variant of the function, which is why it
    // belongs to the key.
    if (vp)
        d->vertexFunction = vp->GetFunctionForFogMode(k.fogMode);
    if (fp)
        d->fragmentFunction = fp->GetFunctionForFogMode(k.fogMode);
    if (fp && !fp->Label().empty())
        d->setLabel(fp->Label());
    d->vertexDescriptor = static_cast<const MetalVertexDescriptorEntry*>(k.descriptorEntry)->descriptor;
    NSErrorInfo error;
    MTLRef<MTLRenderPipelineState> state = m_Device->newRenderPipelineStateWithDescriptor(d, &error);
    if (!state)
        PrintConsoleError("Metal: Error creating pipeline state: %s\n%s\n",
                          error.localizedDescription.c_str(), error.localizedFailureReason.c_str());
    // A failed pipeline is stored as null too. Later draws with this key find the null and are
    // skipped by PrepareDraw, without another compile or another message.
    m_Pipelines.emplace(key, state);
    return state;
}

MTLRef<MTLDepthStencilState> GfxDeviceMetal::GetDepthStencilState(const DepthStencilKey& key)
{
    const std::string bytes(reinterpret_cast<const char*>(&key), sizeof(key));
    auto found = m_DepthStencils.find(bytes);
    if (found != m_DepthStencils.end())
        return found->second;
    MTLRef<MTLStencilDescriptor> front, back;
    if (key.stencil)
    {
        const GfxStencilState& s = key.stencil->sourceState;
        auto make = [&](int func, int fail, int zfail, int pass)
        {
            auto d = New<MTLStencilDescriptor>(m_Classes[kStencilDescriptor]);
            d->stencilCompareFunction = CompareFunction(func);
            d->stencilFailureOperation = uint64_t(fail);
            d->depthFailureOperation = uint64_t(zfail);
            d->depthStencilPassOperation = uint64_t(pass);
            d->readMask = s.readMask;
            d->writeMask = s.writeMask;
            return d;
        };
        // A compare function of 0 leaves that face without a descriptor, meaning no stencil test
        // there.
        if (s.stencilFuncFront != 0)
            front =
                make(s.stencilFuncFront, s.stencilFailOpFront, s.stencilZFailOpFront, s.stencilPassOpFront);
        if (s.stencilFuncBack != 0)
            back = make(s.stencilFuncBack, s.stencilFailOpBack, s.stencilZFailOpBack, s.stencilPassOpBack);
    }
    auto d = New<MTLDepthStencilDescriptor>(m_Classes[kDepthStencilDescriptor]);
    d->depthCompareFunction = CompareFunction(key.depth ? key.depth->sourceState.depthFunc : 0);
    d->depthWriteEnabled = key.depth && key.depth->sourceState.depthWrite;
    const bool os81 = AppShellIsOS81OrLater ? AppShellIsOS81OrLater() : true;
    // Systems before 8.1 need front and back exchanged while the projection is inverted; without a
    // shell function the newer behaviour is assumed. The flag is part of the cache key, so the
    // swapped and unswapped states are kept apart.
    if (!os81 && key.invertProjection)
        std::swap(front, back);
    d->frontFaceStencil = front;
    d->backFaceStencil = back;
    d->setLabel("DepthState_#" + std::to_string(m_DepthStencils.size()));
    MTLRef<MTLDepthStencilState> state = m_Device->newDepthStencilStateWithDescriptor(d);
    m_DepthStencils.emplace(bytes, state);
    return state;
}

void GfxDeviceMetal::SetVertexBuffer(const MTLRef<MTLBuffer>& buffer, uint64_t offset, int stream)
{
    // Streams 0 to 3 use buffers 1 to 4, the same shift as in the vertex descriptors. Buffer 5 is
    // the white default and buffer 6 the fog record.
    const int index = stream + 1;
    if (index < 1 || index > 4)
        return;
    if (m_BoundVertexBuffers[index] == buffer.get() && m_BoundVertexOffsets[index] == int64_t(offset))
        return;
    m_BoundVertexBuffers[index] = buffer.get();
    m_BoundVertexOffsets[index] = int64_t(offset);
    if (m_Encoder)
        m_Encoder->setVertexBuffer(buffer, offset, uint64_t(index));
}

void GfxDeviceMetal::BindDefaultVertexColor()
{
    if (m_Encoder)
        m_Encoder->setVertexBuffer(m_WhiteBuffer, 0, 5);
}

MetalVertexDescriptorEntry* GfxDeviceMetal::GetVertexDescriptor(const VertexChannelBindings& bindings,
                                                                const ChannelInfo* channels, uint32_t strides)
{
    // Everything that shapes the descriptor goes into the key as raw bytes. The generation masks
    // are included because they redirect texture coordinate attributes to position or normal data.
    std::string key(reinterpret_cast<const char*>(&strides), 4);
    key.append(reinterpret_cast<const char*>(&bindings), sizeof(bindings));
    key.append(reinterpret_cast<const char*>(channels), sizeof(ChannelInfo) * kVertexChannelCount);
    key.append(reinterpret_cast<const char*>(&m_TexGenPositionMask), 4);
    key.append(reinterpret_cast<const char*>(&m_TexGenNormalMask), 4);
    auto found = m_VertexDescriptors.find(key);
    if (found != m_VertexDescriptors.end())
        return found->second.get();

    auto entry = std::make_unique<MetalVertexDescriptorEntry>();
    entry->descriptor = New<MTLVertexDescriptor>(m_Classes[kVertexDescriptor]);
    bool fixedFunction = false;
    // Targets 1 to 12 with a real source channel mean fixed-function bindings; otherwise the
    // generic targets 13 to 28 are read.
    for (int t = 1; t <= 12; ++t)
        fixedFunction |= bindings.sourceForTarget[t] >= 0 && bindings.sourceForTarget[t] <= 5;
    const int first = fixedFunction ? 1 : 13, last = fixedFunction ? 12 : 28;
    bool streamUsed[5] = {};
    int attribute = 0;
    for (int t = first; t <= last; ++t)
    {
        int source = bindings.sourceForTarget[t];
        const bool bound = (bindings.targetMask >> t) & 1;
        bool used = bound;
        if (fixedFunction && t >= 5)
        {
            const int unit = t - 5;
            // Target 5 is unit 0, so targets 5 to 12 cover the eight units. A unit with generated
            // coordinates reads channel 0 (position) or 1 (normal), even when the bindings leave
            // that target out.
            if (IsPositionRequiredForTexGen(unit))
                source = 0, used = true;
            else if (IsNormalRequiredForTexGen(unit))
                source = 1, used = true;
        }
        if (!used)
            continue;
        // Used when the mesh lacks the channel: four floats from stream 4, which becomes buffer 5,
        // the one BindDefaultVertexColor fills with white.
        ChannelInfo layout{4, 0, 0, 4};
        if (source >= 0 && source < kVertexChannelCount && channels[source].dimension != 0)
            layout = channels[source];
        else
            entry->usesDefaultColor = true;
        // Metal numbers its formats in runs by component count, so three floats give 27 + 3 = 30,
        // and two halves give 23 + 2 = 25. A combination without an entry stays 0, the invalid
        // format.
        uint64_t format = 0;
        const int n = layout.dimension;
        switch (layout.format)
        {
        case 0:
            format = n >= 1 && n <= 4 ? uint64_t(27 + n) : 0;
            break;
        case 1:
            format = n >= 2 && n <= 4 ? uint64_t(23 + n) : 0;
            break;
        case 2:
            format = 9;
            break;
        case 3:
            format = n >= 2 && n <= 4 ? uint64_t(n - 1) : 0;
            break;
        default:
            break;
        }
        // Fixed-function attributes are numbered without gaps in target order, while shader
        // attributes keep fixed places: target 13 is always 0 and target 15 always 2, whether or
        // not 14 is bound.
        const int index = fixedFunction ? attribute++ : t - 13;
        if (index < 0 || index >= 31)
            continue;
        MTLVertexAttributeDescriptor& a = entry->descriptor->attributes[index];
        a.format = format;
        a.offset = layout.offset;
        a.bufferIndex = uint64_t(layout.stream) + 1;
        if (layout.stream < 5)
            streamUsed[layout.stream] = true;
    }
    for (int s = 0; s < 4; ++s)
    {
        // One byte per stream, lowest first: 0x1820 means stride 32 for stream 0 and 24 for stream
        // 1. A stride is therefore at most 255 bytes.
        const uint32_t stride = (strides >> (8 * s)) & 0xFF;
        if (streamUsed[s] && stride)
            entry->descriptor->layouts[s + 1].stride = stride,
                                           entry->descriptor->layouts[s + 1].stepFunction = 1,
                                           entry->descriptor->layouts[s + 1].stepRate = 1;
    }
    // Step function 0 with rate 0 makes the same 16 bytes serve each vertex, so the white buffer
    // needs just one entry.
    if (entry->usesDefaultColor)
        entry->descriptor->layouts[5].stride = 16, entry->descriptor->layouts[5].stepFunction = 0,
        entry->descriptor->layouts[5].stepRate = 0;
    // The map owns the entry through a unique pointer, so its address stays valid when the map
    // grows. That matters because pipeline keys hold this address.
    return m_VertexDescriptors.emplace(key, std::move(entry)).first->second.get();
}

MetalVertexDescriptorEntry* GfxDeviceMetal::GetImmediateVertexDescriptor(int texCoordCount,
                                                                         uint32_t sourceMask)
{
    const std::array<int32_t, 4> key = {texCoordCount, int32_t(sourceMask), int32_t(m_TexGenPositionMask),
                                        int32_t(m_TexGenNormalMask)};
    auto found = m_ImmediateDescriptors.find(key);
    if (found != m_ImmediateDescriptors.end())
        return found->second.get();
    auto entry = std::make_unique<MetalVertexDescriptorEntry>();
    entry->descriptor = New<MTLVertexDescriptor>(m_Classes[kVertexDescriptor]);
    int index = 0;
    // Attributes get consecutive indices in the order of the calls, so reordering the calls below
    // would change what the vertex program reads.
    auto add = [&](uint64_t format, uint64_t offset, uint64_t buffer)
    {
        entry->descriptor->attributes[index].format = format;
        entry->descriptor->attributes[index].offset = offset;
        entry->descriptor->attributes[index].bufferIndex = buffer;
        ++index;
    };
    if (sourceMask & 1)
        add(30, 0, 1);
    if (sourceMask & 2)
        add(30, 12, 1);
    if (sourceMask & 4)
        add(9, 24, 1);
    for (int u = 0; u < 4; ++u)
    {
        const bool texGen = ((m_TexGenPositionMask | m_TexGenNormalMask) >> u) & 1;
        // A positive count asks for exactly the first units, at most four. With a count of 0, just
        // units 0 and 1 are considered, and they need either a source bit (8 or 16) or generated
        // coordinates.
        const bool wanted =
            texCoordCount >= 1 ? u < texCoordCount : (u < 2 && (((sourceMask >> (3 + u)) & 1) || texGen));
        if (!wanted)
            continue;
        // Generated coordinates read the position at 0 or the normal at 12. Otherwise unit u has
        // its own three floats after position, normal and colour: unit 0 at 28, unit 1 at 40.
        const uint64_t offset = ((m_TexGenPositionMask >> u) & 1) ? 0
                                : ((m_TexGenNormalMask >> u) & 1) ? 12
                                                                  : 28 + 12 * u;
        add(30, offset, 1);
    }
    // The size of one immediate vertex: 12 bytes of position, 12 of normal, 4 of colour and four
    // coordinate sets of 12 make 76. It must match the vertex struct that ImmediateEnd hands over.
    entry->descriptor->layouts[1].stride = 76, entry->descriptor->layouts[1].stepFunction = 1,
    entry->descriptor->layouts[1].stepRate = 1;
    if (sourceMask & 32)
    {
        add(31, 0, 5);
        entry->descriptor->layouts[5].stride = 16, entry->descriptor->layouts[5].stepFunction = 0,
        entry->descriptor->layouts[5].stepRate = 0;
        entry->usesDefaultColor = true;
    }
    return m_ImmediateDescriptors.emplace(key, std::move(entry)).first->second.get();
}

void GfxDeviceMetal::WriteBuiltinMatrices(int type, const GpuProgramParamTable& table, uint8_t* block)
{
    (void)type;
    if (!block)
        return;
    const BuiltinMatrixParamSlot* slots = table.GetStateMatrixSlots();
    const float* lodFade = m_BuiltinParamValues.GetLODFade();
    const bool normalize = m_NormalizationMode == 1;
    // A negative location means that the program does not use the matrix. The costlier products
    // below test for this before computing; the cheap copies leave it to this helper.
    auto write = [&](int slot, const float* m)
    {
        if (slots[slot].location >= 0)
            std::memcpy(block + slots[slot].location, m, 64);
    };
    float m[16], scaled[16];
    if (slots[0].location >= 0)
    {
        Multiply(m_DeviceProjection, m_WorldView, m);
        write(0, m);
    }
    write(1, m_WorldView);
    write(2, m_World);
    if (slots[3].location >= 0)
    {
        // In normalisation mode 1 the upper 3x3 part is scaled by the fourth LOD fade value before
        // inverting. The scale is applied to a copy, so m_World itself stays as it was set.
        std::memcpy(scaled, m_World, sizeof(scaled));
        if (normalize)
            ScaleUpper3x3(scaled, lodFade[3]);
        InvertAffine(scaled, m);
        write(3, m);
    }
    if (slots[4].location >= 0)
    {
        Transpose(m_WorldView, m);
        write(4, m);
    }
    if (slots[5].location >= 0)
    {
        std::memcpy(scaled, m_WorldView, sizeof(scaled));
        if (normalize)
            ScaleUpper3x3(scaled, lodFade[3]);
        InvertAffine(scaled, m);
        // The transposed inverse keeps normals perpendicular to surfaces under uneven scaling,
        // where the plain world-view matrix would tilt them.
        Transpose(m, scaled);
        write(5, scaled);
    }
    if (slots[14].location >= 0)
    {
        std::memcpy(m, m_WorldView, sizeof(m));
        if (normalize)
            ScaleUpper3x3(m, lodFade[3]);
        m[12] = m[13] = m[14] = 0;
        m[15] = m_WorldView[15];
        write(14, m);
    }
    const BuiltinScaleParamSlot& scale = table.GetScaleSlot();
    if (scale.location >= 0 && scale.columns >= 1 && scale.columns <= 4)
        std::memcpy(block + scale.location, lodFade, sizeof(float) * size_t(scale.columns));
    // Slots 6 to 13 hold the texture matrices of units 0 to 7. Units at or above the stage count
    // get identity, so a matrix left by an earlier pass cannot show through.
    for (int unit = 0; unit < 8; ++unit)
    {
        if (slots[6 + unit].location < 0)
            continue;
        const MetalStageRecord& s = m_Stages[unit];
        const int texGen = s.texGen == 0xFF ? 0 : s.texGen;
        if (unit >= m_StageCount)
            std::memcpy(m, kIdentity, sizeof(m));
        else if (texGen == 3)
            Multiply(s.matrix, m_WorldView, m);
        else if (texGen == 4 || texGen == 5)
        {
            std::memcpy(m, m_WorldView, sizeof(m));
            // Takes the object's scale from the first column of the world matrix and divides it
            // out, assuming the same scale on all axes. A scale of 2 gives an inverse of 0.5. A
            // zero column uses 1 to avoid a division by zero. The translation is cleared because
            // normals are directions.
            const float length =
                std::sqrt(m_World[0] * m_World[0] + m_World[1] * m_World[1] + m_World[2] * m_World[2]);
            const float inverse = length > 0 ? 1.0f / length : 1.0f;
            for (int i = 0; i < 12; ++i)
                m[i] *= inverse;
            m[12] = m[13] = m[14] = 0;
        }
        else if (texGen <= 2)
            std::memcpy(m, s.identity ? kIdentity : s.matrix, sizeof(m));
        else
        {
            char message[48];
            std::snprintf(message, sizeof(message), "Unknown TexGen mode %d", texGen);
            ErrorString(message);
            std::memcpy(m, kIdentity, sizeof(m));
        }
        write(6 + unit, m);
    }
}

void GfxDeviceMetal::ApplyPendingProperties(int type, const GpuProgramParamTable& table, uint8_t* block)
{
    if (!block || table.GetConstantBuffers().empty())
        return;
    const ConstantBuffer& cb = table.GetConstantBuffers()[0];
    const PropertyBlockRecord* records = m_MaterialProperties.Records();
    for (int r = 0; r < m_MaterialProperties.RecordCount(); ++r)
    {
        const PropertyBlockRecord& p = records[r];
        const float* v = m_MaterialProperties.Values() + p.offset;
        if (p.textureDimension != 0)
        {
            if (const TextureParameter* t = table.FindTextureParam(p.name, p.textureDimension))
            {
                int id = 0;
                // A texture property keeps its integer id in the bits of a float slot, so it is
                // copied bytewise; a numeric conversion would give a different number.
                std::memcpy(&id, v, sizeof(int));
                SetTexture(type, t->unit, t->sampler, id, t->dimension, INFINITY);
            }
            continue;
        }
        for (const ValueParameter& param : cb.params)
        {
            if (param.nameID != p.name || param.location < 0)
                continue;
            // A matrix is written whole when its 64 bytes fit in the buffer. The size tests keep a
            // property from writing past the stage's block.
            if (p.rows == 4 && param.location + 64 <= cb.size)
                WriteMetalConstant(block + param.location, param.type, v, 16);
            else if (param.location + 16 <= cb.size)
            {
                // A record that does not have four columns supplies just its first value, and the
                // remaining components are 0.
                const float vec[4] = {v[0], p.columns == 4 ? v[1] : 0, p.columns == 4 ? v[2] : 0,
                                      p.columns == 4 ? v[3] : 0};
                WriteMetalConstant(block + param.location, param.type, vec, std::min<int>(param.columns, 4));
            }
        }
    }
}

// The order matters: the world-view matrix must be current before it is written, the pass must be
// open before anything is bound, and properties come after the builtin matrices so that they win
// where both write the same place. Each block is bound after its contents are complete.
void GfxDeviceMetal::BeforeDrawCall(bool)
{
    UpdateWorldView();
    EnsureRenderPass();
    if (!m_Encoder)
        return;
    for (int t = 1; t < 6; ++t)
    {
        if (!m_Programs[t] || !m_ParamTables[t])
            continue;
        uint8_t* block = m_ConstantRing.BlockFor(t);
        WriteBuiltinMatrices(t, *m_ParamTables[t], block);
        ApplyPendingProperties(t, *m_ParamTables[t], block);
        m_ConstantRing.Bind(t, *m_Encoder);
    }
    // Properties apply to one draw. They are cleared after the loop because each stage has to see
    // them.
    m_MaterialProperties.Clear();
    m_ConstantRing.CarryForward();
}

bool GfxDeviceMetal::PrepareDraw(MetalVertexDescriptorEntry* entry, const VertexChannelBindings& bindings)
{
    if (!entry)
        return false;
    // Must be set before the fixed-function programs are prepared, since BuildFixedFunctionKey
    // reads it.
    m_VertexColorBound = bindings.sourceForTarget[2] == kVertexChannelColor;
    // Fixed-function programs have the fog mode in their own key, so the pipeline's mode is 0 for
    // them and no fog buffer is bound below.
    const int pipelineFog = m_ShaderPrograms[1] ? std::max(m_FogState.mode, 0) : 0;
    // Runs while a slot is empty. SetTextureCombinersThreadable and InvalidateState empty the
    // slots, which leads to a new key here.
    if (!m_Programs[1] || !m_Programs[2])
    {
        if (!PrepareFixedFunctionPrograms(bindings))
            return false; // its text did not compile: nothing to draw with
    }
    PipelineKey key;
    std::memset(&key, 0, sizeof(key));
    key.vertexProgram = m_Programs[1];
    key.fragmentProgram = m_Programs[2];
    key.descriptorEntry = entry;
    key.blend = m_Blend;
    for (int i = 0; i < m_ColorCount && i < 4; ++i)
        key.colorFormats[i] = m_Colors[i] && m_Colors[i]->texture ? m_Colors[i]->texture->pixelFormat() : 0;
    key.depthFormat = m_DepthSurface && m_DepthSurface->texture ? m_DepthSurface->texture->pixelFormat() : 0;
    key.stencilFormat =
        m_DepthSurface && m_DepthSurface->auxTexture ? m_DepthSurface->auxTexture->pixelFormat() : 0;
    key.fogMode = pipelineFog;
    key.sampleCount = m_Colors[0] ? m_Colors[0]->samples : 1;
    key.depthWrite = m_Depth && m_Depth->sourceState.depthWrite;
    key.hasStencil = key.stencilFormat != 0;
    MTLRef<MTLRenderPipelineState> pipeline = GetPipelineState(reinterpret_cast<const uint8_t*>(&key));
    // Called before the tests below because it may open the pass and so provide the encoder. It
    // also consumes the pending properties when the pipeline turns out to be null, so they do not
    // reach the next draw.
    BeforeDrawCall(false);
    if (!m_Encoder)
        return false;
    if (!pipeline)
        return false; // reported once when it was made
    if (pipeline.get() != m_LastPipeline)
    {
        m_LastPipeline = pipeline.get();
        m_Encoder->setRenderPipelineState(pipeline);
    }
    if (m_DepthStencilDirty)
    {
        m_DepthStencilDirty = false;
        DepthStencilKey ds;
        std::memset(&ds, 0, sizeof(ds));
        ds.depth = m_Depth;
        ds.stencil = m_Stencil;
        ds.invertProjection = m_InvertProjection;
        m_Encoder->setDepthStencilState(GetDepthStencilState(ds));
        m_Encoder->setStencilReferenceValue(uint32_t(m_StencilRef));
    }
    if (m_RasterDirty && m_Raster)
    {
        m_RasterDirty = false;
        const GfxRasterState& r = m_Raster->sourceState;
        const MTLCullMode cull =
            r.cullMode >= 0 && r.cullMode <= 2 ? MTLCullMode(r.cullMode) : MTLCullModeNone;
        m_Encoder->setCullMode(cull);
        // Each of the three flags reverses the winding. With none set, the comparison gives true
        // == false, so clockwise; with the inverted projection alone it gives true == true, so
        // counter-clockwise; two flags together cancel out. Without culling the winding is simply
        // clockwise.
        const bool ccw =
            cull != MTLCullModeNone && ((m_UserBackface == m_InvertFrontFace) == m_InvertProjection);
        m_Encoder->setFrontFacingWinding(ccw ? MTLWindingCounterClockwise : MTLWindingClockwise);
        m_Encoder->setDepthBias(float(r.depthBias), r.slopeScaledDepthBias, 0.0f);
        m_Encoder->setTriangleFillMode(m_Wireframe ? MTLTriangleFillModeLines : MTLTriangleFillModeFill);
    }
    // Bound again for each draw with fog, because EnableFog may have moved the offset or replaced
    // the buffer since the last one.
    if (pipelineFog >= 1 && m_FogBuffer)
    {
        m_Encoder->setVertexBuffer(m_FogBuffer, m_FogOffset, 6);
        m_Encoder->setFragmentBuffer(m_FogBuffer, m_FogOffset + 16, 1);
    }
    return true;
}

// ---- immediate mode ------------------------------------------------------
void GfxDeviceMetal::ImmediateBegin(int primitive)
{
    m_ImmediateType = primitive;
    m_ImmediateVertices.clear();
    m_ImmediateColorSet = false;
}
void GfxDeviceMetal::ImmediateNormal(float x, float y, float z)
{
    m_CurrentVertex.normal[0] = x, m_CurrentVertex.normal[1] = y, m_CurrentVertex.normal[2] = z;
}
void GfxDeviceMetal::ImmediateTexCoordAll(float x, float y, float z)
{
    for (auto& t : m_CurrentVertex.texCoords)
        t[0] = x, t[1] = y, t[2] = z;
}
void GfxDeviceMetal::ImmediateTexCoord(int unit, float x, float y, float z)
{
    if (unit < 0 || unit > 3)
    {
        char message[96];
        std::snprintf(message, sizeof(message), "Invalid unit for GL texcoord (got %i but only 0..%i valid)",
                      unit, 3);
        ErrorString(message);
        return;
    }
    m_CurrentVertex.texCoords[unit][0] = x, m_CurrentVertex.texCoords[unit][1] = y,
    m_CurrentVertex.texCoords[unit][2] = z;
}
void GfxDeviceMetal::ImmediateColor(float r, float g, float b, float a)
{
    const float c[4] = {r, g, b, a};
    // Rounds to the nearest byte after clamping: 0.5 becomes 127.5 + 0.5 = 128, and 1 becomes 255.
    for (int i = 0; i < 4; ++i)
        m_CurrentVertex.color[i] = uint8_t(std::clamp(c[i], 0.0f, 1.0f) * 255.0f + 0.5f);
    m_ImmediateColorSet = true;
}
void GfxDeviceMetal::ImmediateVertex(float x, float y, float z)
{
    const size_t count = m_ImmediateVertices.size();
    // A long batch is drawn in pieces, cut just where a primitive ends. Type 0 is cut at multiples
    // of 3, so first at 2046 vertices, and other types at multiples of 4, so at 2044.
    const size_t boundary = m_ImmediateType == 0 ? 3 : 4;
    if (count >= 2044 && count % boundary == 0)
    {
        // ImmediateBegin clears the colour flag, but the rest of the batch belongs to the same run
        // of vertices and must keep it.
        const bool colorSet = m_ImmediateColorSet;
        ImmediateEnd();
        ImmediateBegin(m_ImmediateType);
        m_ImmediateColorSet = colorSet;
    }
    if (m_ImmediateVertices.capacity() == m_ImmediateVertices.size())
        m_ImmediateVertices.reserve(std::max<size_t>(1, m_ImmediateVertices.size() * 2));
    m_CurrentVertex.position[0] = x, m_CurrentVertex.position[1] = y, m_CurrentVertex.position[2] = z;
    m_ImmediateVertices.push_back(m_CurrentVertex);
}
void GfxDeviceMetal::ImmediateEnd()
{
    if (m_ImmediateVertices.empty())
        return;
    int texCoords = 0;
    // Without a pass's vertex shader the bindings are rebuilt with just the position, and the
    // stage count sets how many coordinate sets are read. With a shader the bindings already
    // stored are used and the count stays 0.
    if (!IsShaderActive(1))
    {
        texCoords = m_StageCount;
        m_ImmediateBindings = VertexChannelBindings();
        m_ImmediateBindings.Bind(kVertexChannelVertex, 1);
    }
    static_cast<DynamicMetalVBO&>(GetDynamicVBO())
        .DrawImmediate(m_ImmediateType, texCoords, m_ImmediateBindings, int(m_ImmediateVertices.size()),
                       m_ImmediateVertices.data(), m_ImmediateColorSet);
    // Makes a second call without new vertices do nothing.
    m_ImmediateVertices.clear();
}

// ---- buffers -------------------------------------------------------------
VBO* GfxDeviceMetal::CreateVBO()
{
    // Registered on creation and unregistered in DeleteVBO before the delete, so the device does
    // not keep a pointer to a freed buffer. The caller must return it through DeleteVBO.
    VBO* vbo = new MetalVBO(*this);
    RegisterVBO(vbo);
    return vbo;
}
void GfxDeviceMetal::DeleteVBO(VBO* vbo)
{
    if (!vbo)
        return;
    UnregisterVBO(vbo);
    delete vbo;
}
DynamicVBO& GfxDeviceMetal::GetDynamicVBO()
{
    // Made on first use, since it needs the device and some runs may never ask for it. SwitchFrame
    // therefore tests for null.
    if (!m_DynamicVBO)
        m_DynamicVBO = new DynamicMetalVBO(*this, 1048576, 65536);
    return *m_DynamicVBO;
}

uint8_t* GfxDeviceMetal::AllocateTransientIndices(int indexCount, uint64_t& outBytes)
{
    // At two bytes per index, one request is capped at 64,000 indices or 128,000 bytes. A larger
    // count gets just that much, so the caller must go by outBytes and not by the count it asked
    // for.
    outBytes = indexCount <= 64000 ? uint64_t(indexCount) * 2 : 128000;
    MetalBufferRingRecord& r = *m_TransientRing.current;
    if (!r.buffer)
    {
        // The first buffer is at least 131,072 bytes, enough for the largest single request. If it
        // cannot be made, the capacity is recorded as 0.
        r.buffer = NewBuffer(nullptr, std::max<uint64_t>(outBytes, 131072));
        r.capacity = r.buffer ? r.buffer->length() : 0;
        r.offset = 0;
    }
    return m_TransientRing.Reserve(outBytes);
}

// ---- frames --------------------------------------------------------------
void GfxDeviceMetal::BeginFrame()
{
    m_InsideFrame = true;
    EnsureCommandBuffer();
}
void GfxDeviceMetal::EndFrame()
{
    m_InsideFrame = false;
}
void GfxDeviceMetal::PresentToScreen()
{
    // The pass has to end before the platform hook presents the frame. Forgetting the state
    // afterwards makes the next frame send its settings again instead of relying on cached ones.
    EndRenderPass();
    if (GetGfxDevicePlatformHooks().presentFrame)
        GetGfxDevicePlatformHooks().presentFrame();
    InvalidateState();
}

void GfxDeviceMetal::SwitchFrame(int frame)
{
    m_ConstantRing.BeginFrame(frame);
    // The ring receives the completed frame together with the new one, to tell which of its memory
    // the GPU may still read.
    m_TransientRing.SwitchFrame(frame, m_CompletedFrame.load());
    if (m_DynamicVBO)
        m_DynamicVBO->SwitchFrame(frame);
    // EnableFog stamps its slots with this number, so it must advance with each frame for the
    // reuse test to work.
    m_CurrentFrame = frame;
}

void GfxDeviceMetal::SetCompletedFrame(int frame)
{
    m_ConstantRing.SetCompletedFrame(frame);
    // Stored atomically, matching the loads in EnableFog and SwitchFrame. Fog slots stamped with
    // this frame or an earlier one become free to overwrite.
    m_CompletedFrame.store(frame);
}
