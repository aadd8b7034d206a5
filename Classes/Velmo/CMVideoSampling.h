#pragma once
// Turns each video sample buffer (a camera frame or a movie frame) into a
// texture the engine can draw: through a texture cache when caches are
// usable, else by uploading the pixels into one of two GL textures in turn,
// so the texture returned for one frame is not overwritten by the next.
// The frame returned last stays valid until the next sample or the end.
#include <cstdint>

struct CMSampleBuffer;
struct CVPixelBuffer;

struct CMVideoSampling
{
    void* cvTextureCache;
    void* cvTextureCacheTexture;
    CVPixelBuffer* cvImageBuffer;
    uint32_t glTex[2];
};

void CMVideoSampling_Initialize(CMVideoSampling* sampling);
void CMVideoSampling_Uninitialize(CMVideoSampling* sampling);
// The native texture of the new frame (GL name here), 0 when none was made.
uintptr_t CMVideoSampling_SampleBuffer(CMVideoSampling* sampling, CMSampleBuffer* buffer, uint64_t* width,
                                       uint64_t* height);
uintptr_t CMVideoSampling_LastSampledTexture(CMVideoSampling* sampling);
