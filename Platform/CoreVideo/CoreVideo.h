#pragma once
// Video frames in memory: reference-counted pixel buffers (32-bit BGRA, rows
// of bytesPerRow bytes), sample buffers carrying one image and its
// presentation time, and the OpenGL ES and Metal texture caches, which make
// a GL texture or a Metal stand-in texture of a pixel buffer. There is no shared memory between the CPU and
// the GPU here: the cache uploads the buffer into a texture of its own,
// swizzling to RGBA on the CPU when the context cannot take BGRA uploads.
// Main thread (the thread that owns the GL context).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

typedef int32_t CVReturn;
typedef uint32_t OSType;
enum : CVReturn
{
    kCVReturnSuccess = 0,
    kCVReturnError = -6660,
    kCVReturnInvalidArgument = -6661,
    kCVReturnAllocationFailed = -6662,
    kCVReturnInvalidPixelFormat = -6680,
};
// "BGRA".
const OSType kCVPixelFormatType_32BGRA = 0x42475241;

// What every object here shares: a count of owners.
struct CFTypeBase
{
    virtual ~CFTypeBase() = default;
    int referenceCount = 1;
};
const void* CFRetain(const void* object);
void CFRelease(const void* object);

// A media time: value / timescale seconds, valid when flags bit 0 is set.
struct CMTime
{
    int64_t value;
    int32_t timescale;
    uint32_t flags;
    int64_t epoch;
};
const uint32_t kCMTimeFlags_Valid = 1;
CMTime CMTimeMake(int64_t value, int32_t timescale);
extern const CMTime kCMTimeZero;
// -1, 0 or 1 as a is earlier than, equal to or later than b.
int32_t CMTimeCompare(CMTime a, CMTime b);
double CMTimeGetSeconds(CMTime time);

// The attributes a pixel buffer is made with (the five the shell gives).
struct CVPixelBufferAttributes
{
    OSType pixelFormatType = kCVPixelFormatType_32BGRA;
    size_t width = 0, height = 0;
    bool openGLESCompatibility = false;
    bool metalCompatibility = false;
    bool hasIOSurfaceProperties = false;
};

struct CVPixelBuffer : CFTypeBase
{
    size_t width = 0, height = 0, bytesPerRow = 0;
    OSType format = kCVPixelFormatType_32BGRA;
    CVPixelBufferAttributes attributes;
    std::vector<uint8_t> bytes;
    int lockCount = 0;
};
typedef CVPixelBuffer* CVPixelBufferRef;
typedef CVPixelBufferRef CVImageBufferRef;

// Sizes of 0 or more than 16384 a side, and formats other than BGRA, are
// refused.
CVReturn CVPixelBufferCreate(const void* allocator, size_t width, size_t height, OSType format,
                             const CVPixelBufferAttributes* attributes, CVPixelBufferRef* out);
CVPixelBufferRef CVBufferRetain(CVPixelBufferRef buffer);
void CVBufferRelease(CVPixelBufferRef buffer);
size_t CVPixelBufferGetWidth(CVPixelBufferRef buffer);
size_t CVPixelBufferGetHeight(CVPixelBufferRef buffer);
size_t CVPixelBufferGetBytesPerRow(CVPixelBufferRef buffer);
OSType CVPixelBufferGetPixelFormatType(CVPixelBufferRef buffer);
CVReturn CVPixelBufferLockBaseAddress(CVPixelBufferRef buffer, uint64_t flags);
CVReturn CVPixelBufferUnlockBaseAddress(CVPixelBufferRef buffer, uint64_t flags);
// Null while the buffer is not locked.
void* CVPixelBufferGetBaseAddress(CVPixelBufferRef buffer);
const uint64_t kCVPixelBufferLock_ReadOnly = 1;

// One decoded or captured frame.
struct CMSampleBuffer : CFTypeBase
{
    CVImageBufferRef image = nullptr;
    CMTime presentationTime{0, 1, kCMTimeFlags_Valid, 0};
    ~CMSampleBuffer() override;
};
typedef CMSampleBuffer* CMSampleBufferRef;
// A sample buffer holding (and retaining) the image.
CMSampleBufferRef CMSampleBufferCreateForImageBuffer(CVImageBufferRef image, CMTime presentationTime);
CVImageBufferRef CMSampleBufferGetImageBuffer(CMSampleBufferRef sample);
CMTime CMSampleBufferGetPresentationTimeStamp(CMSampleBufferRef sample);

// ---- the OpenGL ES texture cache ----

class EAGLContext;

struct CVOpenGLESTexture : CFTypeBase
{
    uint32_t name = 0;
    uint32_t target = 0;
    bool flipped = true;
    ~CVOpenGLESTexture() override;
};
typedef CVOpenGLESTexture* CVOpenGLESTextureRef;

struct CVOpenGLESTextureCache : CFTypeBase
{
    EAGLContext* context = nullptr;
    int flushes = 0;
};
typedef CVOpenGLESTextureCache* CVOpenGLESTextureCacheRef;

CVReturn CVOpenGLESTextureCacheCreate(const void* allocator, const void* cacheAttributes,
                                      EAGLContext* context, const void* textureAttributes,
                                      CVOpenGLESTextureCacheRef* out);
// Uploads the image into a new GL texture of the current context: target
// GL_TEXTURE_2D, internal format GL_RGBA, format GL_BGRA, unsigned bytes,
// plane 0; the size must be the image's.
CVReturn CVOpenGLESTextureCacheCreateTextureFromImage(const void* allocator, CVOpenGLESTextureCacheRef cache,
                                                      CVImageBufferRef image, const void* textureAttributes,
                                                      uint32_t target, int32_t internalFormat, int32_t width,
                                                      int32_t height, uint32_t format, uint32_t type,
                                                      size_t planeIndex, CVOpenGLESTextureRef* out);
void CVOpenGLESTextureCacheFlush(CVOpenGLESTextureCacheRef cache, uint64_t options);
uint32_t CVOpenGLESTextureGetName(CVOpenGLESTextureRef texture);
uint32_t CVOpenGLESTextureGetTarget(CVOpenGLESTextureRef texture);
// Whether the texture is upside down for GL: always here, since the
// buffer's top row is uploaded as the texture's row 0 (v = 0).
bool CVOpenGLESTextureIsFlipped(CVOpenGLESTextureRef texture);

// ---- the Metal texture cache ----

class MTLDevice;
class MTLTexture;

struct CVMetalTexture : CFTypeBase
{
    std::shared_ptr<MTLTexture> texture;
};
typedef CVMetalTexture* CVMetalTextureRef;

struct CVMetalTextureCache : CFTypeBase
{
    MTLDevice* device = nullptr;
    int flushes = 0;
};
typedef CVMetalTextureCache* CVMetalTextureCacheRef;

// The device is the Metal stand-in's (MTLCreateSystemDefaultDevice).
CVReturn CVMetalTextureCacheCreate(const void* allocator, const void* cacheAttributes, void* metalDevice,
                                   const void* textureAttributes, CVMetalTextureCacheRef* out);
// Copies the image into a new texture of the cache's device: pixel format
// BGRA8Unorm (80), the image's size, plane 0. Rows stay top first, as
// Metal's origin is the top left.
CVReturn CVMetalTextureCacheCreateTextureFromImage(const void* allocator, CVMetalTextureCacheRef cache,
                                                   CVImageBufferRef image, const void* textureAttributes,
                                                   uint64_t pixelFormat, size_t width, size_t height,
                                                   size_t planeIndex, CVMetalTextureRef* out);
void CVMetalTextureCacheFlush(CVMetalTextureCacheRef cache, uint64_t options);
// The texture, owned by the cache texture: valid while that lives.
MTLTexture* CVMetalTextureGetTexture(CVMetalTextureRef texture);

// Copies w x h BGRA pixels (rows of stride bytes) into out as RGBA, packed.
void SwizzleBGRAToRGBA(const uint8_t* bgra, size_t stride, size_t width, size_t height, uint8_t* out);
