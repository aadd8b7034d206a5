#pragma once
// VelmoEngine.Texture, Texture2D and Texture3D: scripts create textures, set
// their sampler settings, read and write their pixels, upload them, read the
// current render target back into them and encode or decode images. All state
// lives in the engine texture; every member without a managed body is an
// internal call.
#include "Managed/VelmoEngine/Geometry.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/Vectors.h"

namespace VelmoEngine
{
enum class FilterMode : int32_t
{
    Point = 0,
    Bilinear = 1,
    Trilinear = 2,
};

enum class TextureWrapMode : int32_t
{
    Repeat = 0,
    Clamp = 1,
};

// The engine's texture-format numbering (the native numbering has values
// this enumeration does not name).
enum class TextureFormat : int32_t
{
    Alpha8 = 1,
    ARGB4444 = 2,
    RGB24 = 3,
    RGBA32 = 4,
    ARGB32 = 5,
    RGB565 = 7,
    DXT1 = 10,
    DXT5 = 12,
    RGBA4444 = 13,
    BGRA32 = 14,
    PVRTC_RGB2 = 30,
    PVRTC_RGBA2 = 31,
    PVRTC_RGB4 = 32,
    PVRTC_RGBA4 = 33,
    ETC_RGB4 = 34,
    ATC_RGB4 = 35,
    ATC_RGBA8 = 36,
    ATF_RGB_DXT1 = 38,
    ATF_RGBA_JPG = 39,
    ATF_RGB_JPG = 40,
    EAC_R = 41,
    EAC_R_SIGNED = 42,
    EAC_RG = 43,
    EAC_RG_SIGNED = 44,
    ETC2_RGB = 45,
    ETC2_RGBA1 = 46,
    ETC2_RGBA8 = 47,
    ASTC_RGB_4x4 = 48,
    ASTC_RGB_5x5 = 49,
    ASTC_RGB_6x6 = 50,
    ASTC_RGB_8x8 = 51,
    ASTC_RGB_10x10 = 52,
    ASTC_RGB_12x12 = 53,
    ASTC_RGBA_4x4 = 54,
    ASTC_RGBA_5x5 = 55,
    ASTC_RGBA_6x6 = 56,
    ASTC_RGBA_8x8 = 57,
    ASTC_RGBA_10x10 = 58,
    ASTC_RGBA_12x12 = 59,
};

struct Texture : Object
{
    NABRIX_CLASS_BODY(Texture);
    // The engine texture's data size in pixels (virtual: render textures
    // answer their stored size and accept new ones; described as virtual).
    int32_t get_width() { return Internal_GetWidth(this); }
    void set_width(int32_t value);
    int32_t get_height() { return Internal_GetHeight(this); }
    void set_height(int32_t value);
    static int32_t Internal_GetWidth(Texture* self);
    static int32_t Internal_GetHeight(Texture* self);
    void set_filterMode(FilterMode value);
    void set_anisoLevel(int32_t value);
    void set_wrapMode(TextureWrapMode value);
    Vector2 get_texelSize();
    static void Internal_GetTexelSize(Texture* self, Vector2& output);
    void* GetNativeTexturePtr();
    int32_t GetNativeTextureID();
};

struct Texture2D : Texture
{
    NABRIX_CLASS_BODY(Texture2D);
    // ARGB32 with mipmaps, sRGB.
    void Ctor(int32_t width, int32_t height);
    void Ctor(int32_t width, int32_t height, TextureFormat format, bool mipmap);
    void Ctor(int32_t width, int32_t height, TextureFormat format, bool mipmap, bool linear);
    static void Internal_Create(Texture2D* self, int32_t width, int32_t height, TextureFormat format,
                                bool mipmap, bool linear, void* nativeTex);
    // The engine's 4 x 4 white texture.
    static nabrix::Ref<Texture2D> get_whiteTexture();
    void SetPixel(int32_t x, int32_t y, Color color);
    static void INTERNAL_CALL_SetPixel(Texture2D* self, int32_t x, int32_t y, Color& color);
    // The bilinear sample of image 0, mip 0 at normalized coordinates;
    // VelmoException for a texture whose pixels scripts cannot read.
    Color GetPixelBilinear(float u, float v);
    bool LoadImage(nabrix::ArrayOf<uint8_t>* data);
    nabrix::Ref<nabrix::ArrayOf<Color>> GetPixels();
    nabrix::Ref<nabrix::ArrayOf<Color>> GetPixels(int32_t miplevel);
    nabrix::Ref<nabrix::ArrayOf<Color>> GetPixels(int32_t x, int32_t y, int32_t blockWidth,
                                                  int32_t blockHeight, int32_t miplevel);
    // Rebuilds the mip chain and keeps the texture readable.
    void Apply();
    void Apply(bool updateMipmaps, bool makeNoLongerReadable);
    void ReadPixels(Rect source, int32_t destX, int32_t destY);
    static void INTERNAL_CALL_ReadPixels(Texture2D* self, Rect& source, int32_t destX, int32_t destY,
                                         bool recalculateMipMaps);
    nabrix::Ref<nabrix::ArrayOf<uint8_t>> EncodeToPNG();
};

struct Texture3D : Texture
{
    NABRIX_CLASS_BODY(Texture3D);
    void Ctor(int32_t width, int32_t height, int32_t depth, TextureFormat format, bool mipmap);
    static void Internal_Create(Texture3D* self, int32_t width, int32_t height, int32_t depth,
                                TextureFormat format, bool mipmap);
    void SetPixels(nabrix::ArrayOf<Color>* colors);
    void SetPixels(nabrix::ArrayOf<Color>* colors, int32_t miplevel);
    void Apply();
    void Apply(bool updateMipmaps);
};
} // namespace VelmoEngine

NABRIX_DECLARE_ENUM(VelmoEngine::FilterMode);
NABRIX_DECLARE_ENUM(VelmoEngine::TextureWrapMode);
NABRIX_DECLARE_ENUM(VelmoEngine::TextureFormat);
