/*
 * Holds the global record of what the graphics device can do, starting from modest defaults, and
 * derives the deferred lighting flag from the other entries. It also answers whether a GL
 * extension is present, by searching a cached copy of the driver's list for whole names.
 */
#include "Runtime/GfxDevice/GfxCapabilities.h"

#include <cstring>
#include <mutex>

GfxCapabilities gGraphicsCaps;

GfxCapabilities::GfxCapabilities()
    : shaderLevel(20), videoMemoryMB(16.0f), maxLights(8), maxAnisoLevel(1), maxTexUnits(8),
      maxTexImageUnits(1), maxTexCoords(1), maxTextureSize(256), maxCubeMapSize(64), maxRenderBufferSize(128),
      maxMRTs(1), textureFormatSupported(), renderTextureFormatSupported(), npotTextures(0),
      npotRenderTextures(0), deviceClearRespectsViewport(true), hasRenderToTexture(false),
      hasRenderTargetStencil(false), hasTwoSidedStencil(false), has3DTexture(false), hasComputeBuffers(false),
      hasDrawIndirect(false), hasMapBuffer(false), hasMapBufferRange(false),
      dynamicVerticesFromClientMemory(false), dynamicIndicesFromClientMemory(false),
      hasShadowCollectorPass(true), hasNativeDepthTexture(true), hasNativeShadowMap(true),
      hasSeparateAlphaBlend(true), hasDeferredLighting(false)
{
    for (int i = 0; i < 15; ++i)
        textureFormatSupported[i] = true;
    renderTextureFormatSupported[7] = true;
    renderTextureFormatSupported[9] = true;
}

void FinalizeGfxCapabilities(GfxCapabilities& caps, int physicalMemoryMB)
{
    // Reads other capability fields, so they must be final before this runs. A memory size of 0
    // passes like 450 or more does; 449 fails.
    caps.hasDeferredLighting = caps.shaderLevel >= 30 && caps.hasRenderToTexture &&
                               caps.renderTextureFormatSupported[kRTFormatDepth] &&
                               caps.hasRenderTargetStencil && caps.hasTwoSidedStencil &&
                               (physicalMemoryMB >= 450 || physicalMemoryMB == 0);
}

std::string GetGpuUnsupportedReason(const GfxCapabilities&)
{
    return std::string();
}

bool FindExtensionInString(const char* list, const char* name)
{
    // A name containing a space could match across two neighbouring entries, so it is refused.
    if (name == nullptr || name[0] == '\0' || std::strchr(name, ' ') != nullptr || list == nullptr)
        return false;
    const size_t length = std::strlen(name);
    const char* at = list;
    while ((at = std::strstr(at, name)) != nullptr)
    {
        // Both ends must be a space or the edge of the list, so GL_EXT_a is not found inside
        // GL_EXT_ab.
        const bool startOk = at == list || at[-1] == ' ';
        const char end = at[length];
        if (startOk && (end == '\0' || end == ' '))
            return true;
        at += length;
    }
    return false;
}

bool HasGLExtension(const char* name, ExtensionListQuery query)
{
    static std::once_flag once;
    static std::string* list = nullptr;
    // Only the first call runs its query; later ones are ignored, even if the first gave no text,
    // in which case every lookup fails.
    std::call_once(once,
                   [query]
                   {
                       const char* text = query ? query() : nullptr;
                       if (text)
                           list = new std::string(text);
                   });
    return list && FindExtensionInString(list->c_str(), name);
}
