#pragma once
// VelmoEngine.RenderTexture: off-screen render targets, a script's own ones
// and temporaries borrowed from the engine's pool. Surfaces are made on first
// use; size, depth, format and sRGB mode are fixed from then on.
#include "Managed/VelmoEngine/Texture.h"

namespace VelmoEngine
{
enum class RenderTextureFormat : int32_t
{
    ARGB32 = 0,
    Depth = 1,
    ARGBHalf = 2,
    RGB565 = 4,
    ARGB4444 = 5,
    ARGB1555 = 6,
    Default = 7,
    DefaultHDR = 9,
    ARGBFloat = 11,
    RGFloat = 12,
    RGHalf = 13,
    RFloat = 14,
    RHalf = 15,
    R8 = 16,
    ARGBInt = 17,
    RGInt = 18,
    RInt = 19,
};

enum class RenderTextureReadWrite : int32_t
{
    Default = 0,
    Linear = 1,
    sRGB = 2,
};

struct RenderTexture : Texture
{
    NABRIX_CLASS_BODY(RenderTexture);
    void Ctor(int32_t width, int32_t height, int32_t depth, RenderTextureFormat format);
    void Ctor(int32_t width, int32_t height, int32_t depth);
    static void Internal_CreateRenderTexture(RenderTexture* self);

    // Overrides of Texture's size accessors: the stored size.
    int32_t get_width() { return Internal_GetWidth(this); }
    void set_width(int32_t value) { Internal_SetWidth(this, value); }
    int32_t get_height() { return Internal_GetHeight(this); }
    void set_height(int32_t value) { Internal_SetHeight(this, value); }
    static int32_t Internal_GetWidth(RenderTexture* self);
    static int32_t Internal_GetHeight(RenderTexture* self);
    static void Internal_SetWidth(RenderTexture* self, int32_t width);
    static void Internal_SetHeight(RenderTexture* self, int32_t height);
    // A bit count: 0 none, up to 16 a 16-bit buffer, more a 24-bit one.
    void set_depth(int32_t value);
    RenderTextureFormat get_format();
    void set_format(RenderTextureFormat value);
    static void Internal_SetSRGBReadWrite(RenderTexture* self, bool sRGB);

    // A pooled texture of that description, or null (bad antiAliasing, or a
    // size below 1 without a current camera to take it from).
    static nabrix::Ref<RenderTexture> GetTemporary(int32_t width, int32_t height, int32_t depthBuffer,
                                                   RenderTextureFormat format,
                                                   RenderTextureReadWrite readWrite, int32_t antiAliasing);
    static nabrix::Ref<RenderTexture> GetTemporary(int32_t width, int32_t height, int32_t depthBuffer,
                                                   RenderTextureFormat format);
    static nabrix::Ref<RenderTexture> GetTemporary(int32_t width, int32_t height, int32_t depthBuffer);
    static nabrix::Ref<RenderTexture> GetTemporary(int32_t width, int32_t height);
    static void ReleaseTemporary(RenderTexture* temp);

    void DiscardContents();
    static void INTERNAL_CALL_DiscardContents(RenderTexture* self);
    void MarkRestoreExpected();
    static void INTERNAL_CALL_MarkRestoreExpected(RenderTexture* self);
    // Null selects the back buffer.
    static void set_active(RenderTexture* value);
};
} // namespace VelmoEngine

NABRIX_DECLARE_ENUM(VelmoEngine::RenderTextureFormat);
NABRIX_DECLARE_ENUM(VelmoEngine::RenderTextureReadWrite);
