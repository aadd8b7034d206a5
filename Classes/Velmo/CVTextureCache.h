#pragma once
// Video frames as textures the graphics device can use: the platform's
// video texture caches (the OpenGL ES or the Metal one, by the selected
// rendering API), a cache texture from a pixel buffer, and pixel buffers such a cache
// can use. The cache's objects are owned by whoever made them (CFRelease).
#include <cstdint>

struct CVOpenGLESTextureCache;
struct CVOpenGLESTexture;
struct CVPixelBuffer;

typedef void* VelmoTextureCache;
typedef void* VelmoCacheTexture;

// A new texture cache of the selected API, or null (caches not usable, or
// the platform refused: "Error at CVOpenGLESTextureCacheCreate: %d").
VelmoTextureCache CreateCVTextureCache();
void FlushCVTextureCache(VelmoTextureCache cache);
// A new cache texture of the image, or null ("Error at
// CVOpenGLESTextureCacheCreateTextureFromImage: %d").
VelmoCacheTexture CreateTextureFromCVTextureCache(VelmoTextureCache cache, CVPixelBuffer* image,
                                                  uint32_t width, uint32_t height);
uint32_t GetGLTextureFromCVTextureCache(VelmoCacheTexture texture);
// The Metal texture (owned by the cache texture).
void* GetMetalTextureFromCVTextureCache(VelmoCacheTexture texture);
// The Metal texture under Metal, else the GL name.
uintptr_t GetTextureFromCVTextureCache(VelmoCacheTexture texture);
// Whether the cache texture's rows are bottom first.
bool IsCVTextureFlipped(VelmoCacheTexture texture);
CVPixelBuffer* CreatePixelBufferForTextureCache(uint32_t width, uint32_t height);
VelmoCacheTexture CreatePixelBufferTexture(VelmoTextureCache cache, uint32_t width, uint32_t height,
                                           CVPixelBuffer** pixelBuffer);
