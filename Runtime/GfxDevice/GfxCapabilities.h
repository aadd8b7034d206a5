#pragma once
// What the GPU and driver can do. Built with safe defaults before start-up,
// filled by the device that is created, finalized by InitializeGfxDevice.
#include "Runtime/GfxDevice/TextureFormat.h"

#include <string>

// kRTFormatDepth comes with the render-texture numbering of TextureFormat.h.
enum
{
    kTexFormatTotalCount = 64,
    kRTFormatCount = 16,
};

// What the OpenGL ES back ends detect beyond the shared record.
struct GfxCapabilitiesGLES
{
    int maxVertexAttribs = 0;
    int maxVaryings = 0;
    int maxVertexTextureUnits = 0;
    // The enum the sample limit is read with (0: GL_MAX_SAMPLES), and the
    // limit, read only when the back end set hasMultiSample.
    int samplesQueryEnum = 0;
    int maxSamples = 0;
    bool hasMultiSample = false;
    bool isPowerVR = false;
    bool isMali = false;
    bool isAdreno = false;
    bool isTegra = false;
    bool isIntel = false;
    bool clearOnDiscard = false;
    bool hasDebugMarkers = false;
    bool hasQCOMAlphaTest = false;
    bool hasKHRDebug = false;
    bool hasProgramBinaryCache = false;
    bool builtinsInUniformBlocks = false;
    bool highpDefaultFloat = false;
    // Texture storage beyond ES 2.0 core (all core in ES 3.0): sized internal
    // formats, GL_UNPACK_ROW_LENGTH (EXT_unpack_subimage) and
    // GL_TEXTURE_MAX_LEVEL (APPLE_texture_max_level).
    bool hasSizedTextureFormats = false;
    bool hasUnpackRowLength = false;
    bool hasTextureMaxLevel = false;
    // The 3.0 path: uniform budgets, buffer writing and GPU skinning.
    int maxVertexUniformComponents = 0;
    int maxUniformBlockSize = 0;
    bool useMapBufferRange = false;
    bool hasTransformFeedbackSkinning = false;
    bool hasUniformBufferSkinning = false;
    bool isMaliEmulator = false;
};

struct GfxCapabilities
{
    GfxCapabilities();

    std::string rendererString, vendorString, versionString, driverString, fixedVersionString;
    int shaderLevel;
    float videoMemoryMB;
    int maxLights;
    int maxAnisoLevel;
    int maxTexUnits;
    int maxTexImageUnits;
    int maxTexCoords;
    int maxTextureSize;
    int maxCubeMapSize;
    int maxRenderBufferSize;
    int maxMRTs;
    bool textureFormatSupported[kTexFormatTotalCount];
    bool renderTextureFormatSupported[kRTFormatCount];
    int npotTextures;
    int npotRenderTextures;
    bool deviceClearRespectsViewport;
    bool hasRenderToTexture;
    bool hasRenderTargetStencil;
    bool hasTwoSidedStencil;
    bool has3DTexture;
    bool hasComputeBuffers;
    bool hasDrawIndirect;
    bool hasMapBuffer;
    bool hasMapBufferRange;
    bool dynamicVerticesFromClientMemory;
    bool dynamicIndicesFromClientMemory;
    // Default-true flags read by the shader, camera and pass code.
    bool hasShadowCollectorPass;
    bool hasNativeDepthTexture;
    bool hasNativeShadowMap;
    bool hasSeparateAlphaBlend;
    // What shader passes may ask of the device beyond programs.
    bool hasFixedFunction = true;
    bool hasGrabPass = true;
    bool hasBlendColorFactors = true;
    bool hasBlendSubtract = true;
    bool hasBlendMinMax = true;
    bool hasBlendLogicOps = false;
    // Derived by FinalizeGfxCapabilities.
    bool hasDeferredLighting;
    GfxCapabilitiesGLES gles;
};

extern GfxCapabilities gGraphicsCaps;

// Sets the derived flags; physicalMemoryMB 0 means "unknown".
void FinalizeGfxCapabilities(GfxCapabilities& caps, int physicalMemoryMB);
// Always empty: every GPU that makes a device is accepted.
std::string GetGpuUnsupportedReason(const GfxCapabilities& caps);

// Whole-word search in a space-separated extension list.
bool FindExtensionInString(const char* list, const char* name);
// The GL extension list, read once through the given query (glGetString of
// the current context on the back ends) and kept for the process lifetime.
typedef const char* (*ExtensionListQuery)();
bool HasGLExtension(const char* name, ExtensionListQuery query);
