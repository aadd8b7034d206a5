/*
 * Wraps CoreVideo's Metal and OpenGL ES texture caches behind untyped handles, so that callers
 * need not branch on the rendering API. A cache is made first, then a texture from that cache and
 * a pixel buffer, and the getters turn the texture into a Metal texture or a GL name. The handles
 * carry no mark of the API they were made for, so the functions ask for the selected API on each
 * call. That selection has to stay the same for as long as a handle is in use.
 */
#include "Classes/Velmo/CVTextureCache.h"

#include "Classes/Velmo/DisplayManager.h"
#include "Classes/VelmoAppController.h"
#include "Platform/CoreVideo/CoreVideo.h"
#include "Runtime/Platform/CameraCaptureInterface.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cassert>
#include <cstdio>

namespace
{
// Compared with VelmoSelectedRenderingAPI(); every other value takes the OpenGL ES path.
const int kApiMetal = 4;
// BGRA, 8-bit unsigned normalised.
const uint64_t kMetalPixelFormatBGRA8Unorm = 80;
} // namespace

VelmoTextureCache CreateCVTextureCache()
{
    if (!AppShellCanUseTextureCache())
        return nullptr;
    CVReturn status = kCVReturnError;
    VelmoTextureCache cache = nullptr;
    if (VelmoSelectedRenderingAPI() == kApiMetal)
    {
        // The create call writes through a pointer to its own reference type, so the result lands
        // in a typed local first and becomes an untyped handle afterwards.
        CVMetalTextureCacheRef metal = nullptr;
        status = CVMetalTextureCacheCreate(nullptr, nullptr, AppShellGetMetalDevice(), nullptr, &metal);
        cache = metal;
    }
    else
    {
        CVOpenGLESTextureCacheRef gles = nullptr;
        status =
            CVOpenGLESTextureCacheCreate(nullptr, nullptr, AppShellGetMainDisplayContext(), nullptr, &gles);
        cache = gles;
    }
    if (status != kCVReturnSuccess)
    {
        std::printf("Error at CVOpenGLESTextureCacheCreate: %d", int(status));
        return nullptr;
    }
    return cache;
}

// A null cache is accepted and ignored, so the result of a failed CreateCVTextureCache() can be
// passed here.
void FlushCVTextureCache(VelmoTextureCache cache)
{
    if (!AppShellCanUseTextureCache() || cache == nullptr)
        return;
    if (VelmoSelectedRenderingAPI() == kApiMetal)
        CVMetalTextureCacheFlush(static_cast<CVMetalTextureCacheRef>(cache), 0);
    else
        CVOpenGLESTextureCacheFlush(static_cast<CVOpenGLESTextureCacheRef>(cache), 0);
}

VelmoCacheTexture CreateTextureFromCVTextureCache(VelmoTextureCache cache, CVPixelBuffer* image,
                                                  uint32_t width, uint32_t height)
{
    if (!AppShellCanUseTextureCache() || cache == nullptr || image == nullptr)
        return nullptr;
    CVReturn status = kCVReturnError;
    VelmoCacheTexture texture = nullptr;
    if (VelmoSelectedRenderingAPI() == kApiMetal)
    {
        CVMetalTextureRef metal = nullptr;
        status = CVMetalTextureCacheCreateTextureFromImage(
            nullptr, static_cast<CVMetalTextureCacheRef>(cache), image, nullptr, kMetalPixelFormatBGRA8Unorm,
            width, height, 0, &metal);
        texture = metal;
    }
    else
    {
        CVOpenGLESTextureRef gles = nullptr;
        // GL keeps the texture as RGBA but reads the source bytes as BGRA, so the image has to be
        // a 32BGRA pixel buffer, as CreatePixelBufferForTextureCache() makes them.
        status = CVOpenGLESTextureCacheCreateTextureFromImage(
            nullptr, static_cast<CVOpenGLESTextureCacheRef>(cache), image, nullptr, GL_TEXTURE_2D, GL_RGBA,
            int32_t(width), int32_t(height), GL_BGRA_EXT, GL_UNSIGNED_BYTE, 0, &gles);
        texture = gles;
    }
    if (status != kCVReturnSuccess)
    {
        std::printf("Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d", int(status));
        return nullptr;
    }
    return texture;
}

uint32_t GetGLTextureFromCVTextureCache(VelmoCacheTexture texture)
{
    if (!AppShellCanUseTextureCache())
        return 0;
    // The cast below is valid for OpenGL ES textures alone. Callers that serve both APIs go
    // through GetTextureFromCVTextureCache(), which also filters out null.
    assert(VelmoSelectedRenderingAPI() != kApiMetal);
    return CVOpenGLESTextureGetName(static_cast<CVOpenGLESTextureRef>(texture));
}

void* GetMetalTextureFromCVTextureCache(VelmoCacheTexture texture)
{
    assert(VelmoSelectedRenderingAPI() == kApiMetal);
    return CVMetalTextureGetTexture(static_cast<CVMetalTextureRef>(texture));
}

uintptr_t GetTextureFromCVTextureCache(VelmoCacheTexture texture)
{
    if (texture == nullptr)
        return 0;
    if (VelmoSelectedRenderingAPI() == kApiMetal)
        return reinterpret_cast<uintptr_t>(GetMetalTextureFromCVTextureCache(texture));
    return GetGLTextureFromCVTextureCache(texture);
}

// Null and Metal textures both answer false before the OpenGL ES call is reached.
bool IsCVTextureFlipped(VelmoCacheTexture texture)
{
    return texture != nullptr && VelmoSelectedRenderingAPI() != kApiMetal &&
           CVOpenGLESTextureIsFlipped(static_cast<CVOpenGLESTextureRef>(texture));
}

CVPixelBuffer* CreatePixelBufferForTextureCache(uint32_t width, uint32_t height)
{
    CVPixelBufferAttributes attributes;
    attributes.pixelFormatType = kCVPixelFormatType_32BGRA;
    attributes.width = width;
    attributes.height = height;
    if (VelmoSelectedRenderingAPI() == kApiMetal)
        attributes.metalCompatibility = true;
    else
        attributes.openGLESCompatibility = true;
    // The texture caches map a buffer's memory through an IOSurface, so a buffer without one could
    // not be turned into a texture.
    attributes.hasIOSurfaceProperties = true;
    CVPixelBufferRef buffer = nullptr;
    if (CVPixelBufferCreate(nullptr, width, height, kCVPixelFormatType_32BGRA, &attributes, &buffer) !=
        kCVReturnSuccess)
        return nullptr;
    return buffer;
}

VelmoCacheTexture CreatePixelBufferTexture(VelmoTextureCache cache, uint32_t width, uint32_t height,
                                           CVPixelBuffer** pixelBuffer)
{
    CVPixelBuffer* buffer = CreatePixelBufferForTextureCache(width, height);
    // The buffer is handed out before the texture is tried, so the caller can own a buffer even
    // when null is returned. If the buffer itself failed, null is stored and the texture call
    // returns null for it.
    if (pixelBuffer != nullptr)
        *pixelBuffer = buffer;
    return CreateTextureFromCVTextureCache(cache, buffer, width, height);
}

bool IsCVTextureCacheSupported()
{
    return AppShellCanUseTextureCache();
}
