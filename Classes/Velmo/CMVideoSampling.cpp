/*
 * Makes a drawable texture from each video frame, either through a texture cache or by uploading
 * the pixels into two alternating GL textures. The choice is asked for again on each sample, so
 * the answer must not change between CMVideoSampling_Initialize and CMVideoSampling_Uninitialize,
 * as only one path's resources are created. The struct holds on to the latest frame and its
 * texture until the next sample or the end.
 */
#include "Classes/Velmo/CMVideoSampling.h"

#include "Classes/Velmo/CVTextureCache.h"
#include "Classes/Velmo/DisplayManager.h"
#include "Classes/Velmo/GlesHelper.h"
#include "Classes/VelmoAppController.h"
#include "Platform/CoreVideo/CoreVideo.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

namespace
{
const char* const kFile = "Classes/Velmo/CMVideoSampling";
}

// Overwrites the fields without releasing what they held, so a struct already in use has to go
// through CMVideoSampling_Uninitialize first.
void CMVideoSampling_Initialize(CMVideoSampling* sampling)
{
    sampling->cvTextureCache = nullptr;
    sampling->cvTextureCacheTexture = nullptr;
    sampling->cvImageBuffer = nullptr;
    sampling->glTex[0] = sampling->glTex[1] = 0;
    if (AppShellCanUseTextureCache())
        sampling->cvTextureCache = CreateCVTextureCache();
    else
    {
        glGenTextures(2, sampling->glTex);
        CheckGLError(kFile, 16);
    }
}

// Each field is cleared once released, so a second call finds nothing to do. The texture is
// released before the cache it came from.
void CMVideoSampling_Uninitialize(CMVideoSampling* sampling)
{
    if (sampling->cvImageBuffer != nullptr)
        CVBufferRelease(sampling->cvImageBuffer);
    sampling->cvImageBuffer = nullptr;
    if (sampling->cvTextureCacheTexture != nullptr)
        CFRelease(sampling->cvTextureCacheTexture);
    sampling->cvTextureCacheTexture = nullptr;
    if (sampling->cvTextureCache != nullptr)
        CFRelease(sampling->cvTextureCache);
    sampling->cvTextureCache = nullptr;
    // Both names are generated together and only ever swapped, so testing one is enough. They stay
    // 0 on the cache path.
    if (sampling->glTex[0] != 0)
    {
        glDeleteTextures(2, sampling->glTex);
        CheckGLError(kFile, 38);
        sampling->glTex[0] = sampling->glTex[1] = 0;
    }
}

uintptr_t CMVideoSampling_SampleBuffer(CMVideoSampling* sampling, CMSampleBuffer* buffer, uint64_t* width,
                                       uint64_t* height)
{
    if (sampling->cvImageBuffer != nullptr)
        CVBufferRelease(sampling->cvImageBuffer);
    sampling->cvImageBuffer = nullptr;
    CVImageBufferRef image = CVBufferRetain(CMSampleBufferGetImageBuffer(buffer));
    const uint64_t w = CVPixelBufferGetWidth(image), h = CVPixelBufferGetHeight(image);
    *width = w;
    *height = h;
    uintptr_t result = 0;
    if (AppShellCanUseTextureCache())
    {
        // The old texture is let go before the flush, so the cache can recycle what it used. The
        // first sample skips both.
        if (sampling->cvTextureCacheTexture != nullptr)
        {
            CFRelease(sampling->cvTextureCacheTexture);
            FlushCVTextureCache(sampling->cvTextureCache);
        }
        sampling->cvTextureCacheTexture =
            CreateTextureFromCVTextureCache(sampling->cvTextureCache, image, uint32_t(w), uint32_t(h));
        result = sampling->cvTextureCacheTexture != nullptr
                     ? GetTextureFromCVTextureCache(sampling->cvTextureCacheTexture)
                     : 0;
    }
    else if (image != nullptr)
    {
        // The pixels may be read by the CPU only while the base address is locked.
        CVPixelBufferLockBaseAddress(image, 0);
        GLint previous = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        glBindTexture(GL_TEXTURE_2D, sampling->glTex[1]);
        CheckGLError(kFile, 75);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, GLsizei(w), GLsizei(h), 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE,
                     CVPixelBufferGetBaseAddress(image));
        CheckGLError(kFile, 76);
        CVPixelBufferUnlockBaseAddress(image, 0);
        glBindTexture(GL_TEXTURE_2D, GLuint(previous));
        // The swap makes the next upload hit the older texture. With names 5 and 6, the first
        // frame fills 6 and leaves 6, 5; the second fills 5 and leaves 5, 6.
        const uint32_t filled = sampling->glTex[1];
        sampling->glTex[1] = sampling->glTex[0];
        sampling->glTex[0] = filled;
        result = filled;
    }
    // Keeps the retained frame, since a cache texture can share its pixel memory; the next sample
    // or CMVideoSampling_Uninitialize releases it.
    sampling->cvImageBuffer = image;
    const int api = VelmoSelectedRenderingAPI();
    if ((api == 2 || api == 3) && result != 0)
    {
        // The engine's device keeps track of what it bound: its binding is
        // put back rather than left at 0.
        GLint previous = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        glBindTexture(GL_TEXTURE_2D, GLuint(result));
        CheckGLError(kFile, 92);
        // GL's default minifying filter needs mipmaps, which these textures lack, and OpenGL ES 2
        // samples sizes that are not powers of two only with clamped edges.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        CheckGLError(kFile, 93);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        CheckGLError(kFile, 94);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        CheckGLError(kFile, 95);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        CheckGLError(kFile, 96);
        glBindTexture(GL_TEXTURE_2D, GLuint(previous));
        CheckGLError(kFile, 97);
    }
    return result;
}

// Asks the texture held from the cache for its name again, without taking a new frame.
uintptr_t CMVideoSampling_LastSampledTexture(CMVideoSampling* sampling)
{
    return GetTextureFromCVTextureCache(sampling->cvTextureCacheTexture);
}
