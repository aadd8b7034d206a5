#include "Platform/CoreVideo/CoreVideo.h"

#include "Platform/Metal/Metal.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstring>
#include <string>

const void* CFRetain(const void* object)
{
    if (object != nullptr)
        ++static_cast<CFTypeBase*>(const_cast<void*>(object))->referenceCount;
    return object;
}

void CFRelease(const void* object)
{
    if (object == nullptr)
        return;
    CFTypeBase* base = static_cast<CFTypeBase*>(const_cast<void*>(object));
    if (--base->referenceCount == 0)
        delete base;
}

const CMTime kCMTimeZero = {0, 1, kCMTimeFlags_Valid, 0};

CMTime CMTimeMake(int64_t value, int32_t timescale)
{
    return CMTime{value, timescale, timescale > 0 ? kCMTimeFlags_Valid : 0u, 0};
}

double CMTimeGetSeconds(CMTime time)
{
    if (!(time.flags & kCMTimeFlags_Valid) || time.timescale <= 0)
        return 0.0;
    return double(time.value) / double(time.timescale);
}

int32_t CMTimeCompare(CMTime a, CMTime b)
{
    // Exact: cross-multiplied in 128 bits.
    __int128 left = __int128(a.value) * (b.timescale > 0 ? b.timescale : 1);
    __int128 right = __int128(b.value) * (a.timescale > 0 ? a.timescale : 1);
    return left < right ? -1 : (left > right ? 1 : 0);
}

CVReturn CVPixelBufferCreate(const void*, size_t width, size_t height, OSType format,
                             const CVPixelBufferAttributes* attributes, CVPixelBufferRef* out)
{
    if (out == nullptr)
        return kCVReturnInvalidArgument;
    *out = nullptr;
    if (width == 0 || height == 0 || width > 16384 || height > 16384)
        return kCVReturnInvalidArgument;
    if (format != kCVPixelFormatType_32BGRA)
        return kCVReturnInvalidPixelFormat;
    CVPixelBuffer* buffer = new CVPixelBuffer();
    buffer->width = width;
    buffer->height = height;
    buffer->bytesPerRow = width * 4;
    buffer->format = format;
    if (attributes != nullptr)
        buffer->attributes = *attributes;
    buffer->bytes.assign(buffer->bytesPerRow * height, 0);
    *out = buffer;
    return kCVReturnSuccess;
}

CVPixelBufferRef CVBufferRetain(CVPixelBufferRef buffer)
{
    CFRetain(buffer);
    return buffer;
}

void CVBufferRelease(CVPixelBufferRef buffer)
{
    CFRelease(buffer);
}

size_t CVPixelBufferGetWidth(CVPixelBufferRef buffer)
{
    return buffer != nullptr ? buffer->width : 0;
}

size_t CVPixelBufferGetHeight(CVPixelBufferRef buffer)
{
    return buffer != nullptr ? buffer->height : 0;
}

size_t CVPixelBufferGetBytesPerRow(CVPixelBufferRef buffer)
{
    return buffer != nullptr ? buffer->bytesPerRow : 0;
}

OSType CVPixelBufferGetPixelFormatType(CVPixelBufferRef buffer)
{
    return buffer != nullptr ? buffer->format : 0;
}

CVReturn CVPixelBufferLockBaseAddress(CVPixelBufferRef buffer, uint64_t)
{
    if (buffer == nullptr)
        return kCVReturnInvalidArgument;
    ++buffer->lockCount;
    return kCVReturnSuccess;
}

CVReturn CVPixelBufferUnlockBaseAddress(CVPixelBufferRef buffer, uint64_t)
{
    if (buffer == nullptr || buffer->lockCount == 0)
        return kCVReturnInvalidArgument;
    --buffer->lockCount;
    return kCVReturnSuccess;
}

void* CVPixelBufferGetBaseAddress(CVPixelBufferRef buffer)
{
    if (buffer == nullptr || buffer->lockCount == 0)
        return nullptr;
    return buffer->bytes.data();
}

CMSampleBuffer::~CMSampleBuffer()
{
    CVBufferRelease(image);
}

CMSampleBufferRef CMSampleBufferCreateForImageBuffer(CVImageBufferRef image, CMTime presentationTime)
{
    CMSampleBuffer* sample = new CMSampleBuffer();
    sample->image = CVBufferRetain(image);
    sample->presentationTime = presentationTime;
    return sample;
}

CVImageBufferRef CMSampleBufferGetImageBuffer(CMSampleBufferRef sample)
{
    return sample != nullptr ? sample->image : nullptr;
}

CMTime CMSampleBufferGetPresentationTimeStamp(CMSampleBufferRef sample)
{
    return sample != nullptr ? sample->presentationTime : CMTime{0, 0, 0, 0};
}

// ---------------------------------------------------------------- GL cache

CVOpenGLESTexture::~CVOpenGLESTexture()
{
    if (name != 0)
    {
        GLuint texture = name;
        glDeleteTextures(1, &texture);
    }
}

CVReturn CVOpenGLESTextureCacheCreate(const void*, const void*, EAGLContext* context, const void*,
                                      CVOpenGLESTextureCacheRef* out)
{
    if (out == nullptr)
        return kCVReturnInvalidArgument;
    *out = nullptr;
    if (context == nullptr)
        return kCVReturnInvalidArgument;
    CVOpenGLESTextureCache* cache = new CVOpenGLESTextureCache();
    cache->context = context;
    *out = cache;
    return kCVReturnSuccess;
}

void SwizzleBGRAToRGBA(const uint8_t* bgra, size_t stride, size_t width, size_t height, uint8_t* out)
{
    for (size_t y = 0; y < height; ++y)
    {
        const uint8_t* row = bgra + y * stride;
        uint8_t* target = out + y * width * 4;
        for (size_t x = 0; x < width; ++x)
        {
            target[x * 4 + 0] = row[x * 4 + 2];
            target[x * 4 + 1] = row[x * 4 + 1];
            target[x * 4 + 2] = row[x * 4 + 0];
            target[x * 4 + 3] = row[x * 4 + 3];
        }
    }
}

namespace
{
bool ContextTakesBGRA()
{
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return extensions != nullptr && std::strstr(extensions, "GL_EXT_texture_format_BGRA8888") != nullptr;
}
} // namespace

CVReturn CVOpenGLESTextureCacheCreateTextureFromImage(const void*, CVOpenGLESTextureCacheRef cache,
                                                      CVImageBufferRef image, const void*, uint32_t target,
                                                      int32_t, int32_t width, int32_t height, uint32_t format,
                                                      uint32_t type, size_t planeIndex,
                                                      CVOpenGLESTextureRef* out)
{
    if (out == nullptr)
        return kCVReturnInvalidArgument;
    *out = nullptr;
    if (cache == nullptr || image == nullptr || planeIndex != 0 || target != GL_TEXTURE_2D ||
        format != GL_BGRA_EXT || type != GL_UNSIGNED_BYTE || width <= 0 || height <= 0 ||
        size_t(width) != image->width || size_t(height) != image->height)
        return kCVReturnInvalidArgument;
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    GLuint name = 0;
    glGenTextures(1, &name);
    if (name == 0)
        return kCVReturnAllocationFailed;
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (ContextTakesBGRA())
        glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, width, height, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE,
                     image->bytes.data());
    else
    {
        std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
        SwizzleBGRAToRGBA(image->bytes.data(), image->bytesPerRow, size_t(width), size_t(height),
                          rgba.data());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
    CVOpenGLESTexture* texture = new CVOpenGLESTexture();
    texture->name = name;
    texture->target = GL_TEXTURE_2D;
    *out = texture;
    return kCVReturnSuccess;
}

void CVOpenGLESTextureCacheFlush(CVOpenGLESTextureCacheRef cache, uint64_t)
{
    if (cache != nullptr)
        ++cache->flushes;
}

uint32_t CVOpenGLESTextureGetName(CVOpenGLESTextureRef texture)
{
    return texture != nullptr ? texture->name : 0;
}

uint32_t CVOpenGLESTextureGetTarget(CVOpenGLESTextureRef texture)
{
    return texture != nullptr ? texture->target : 0;
}

bool CVOpenGLESTextureIsFlipped(CVOpenGLESTextureRef texture)
{
    return texture != nullptr && texture->flipped;
}

// ---------------------------------------------------------------- Metal cache

CVReturn CVMetalTextureCacheCreate(const void*, const void*, void* metalDevice, const void*,
                                   CVMetalTextureCacheRef* out)
{
    if (out == nullptr)
        return kCVReturnInvalidArgument;
    *out = nullptr;
    if (metalDevice == nullptr)
        return kCVReturnInvalidArgument;
    CVMetalTextureCache* cache = new CVMetalTextureCache();
    cache->device = static_cast<MTLDevice*>(metalDevice);
    *out = cache;
    return kCVReturnSuccess;
}

CVReturn CVMetalTextureCacheCreateTextureFromImage(const void*, CVMetalTextureCacheRef cache,
                                                   CVImageBufferRef image, const void*, uint64_t pixelFormat,
                                                   size_t width, size_t height, size_t planeIndex,
                                                   CVMetalTextureRef* out)
{
    if (out == nullptr)
        return kCVReturnInvalidArgument;
    *out = nullptr;
    if (cache == nullptr || cache->device == nullptr || image == nullptr || planeIndex != 0 ||
        pixelFormat != MTLPixelFormatBGRA8Unorm || width == 0 || height == 0 || width != image->width ||
        height != image->height || image->bytes.size() < image->bytesPerRow * height)
        return kCVReturnInvalidArgument;
    MTLRef<MTLTexture> texture =
        cache->device->newTextureWithDescriptor(MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(
            MTLPixelFormatBGRA8Unorm, width, height, false));
    if (!texture)
        return kCVReturnAllocationFailed;
    texture->replaceRegion(MTLRegion{{0, 0, 0}, {width, height, 1}}, 0, image->bytes.data(),
                           image->bytesPerRow);
    CVMetalTexture* result = new CVMetalTexture();
    result->texture = texture;
    *out = result;
    return kCVReturnSuccess;
}

void CVMetalTextureCacheFlush(CVMetalTextureCacheRef cache, uint64_t)
{
    if (cache != nullptr)
        ++cache->flushes;
}

MTLTexture* CVMetalTextureGetTexture(CVMetalTextureRef texture)
{
    return texture != nullptr ? texture->texture.get() : nullptr;
}
