#include "Managed/VelmoEngine/Texture.h"

#include "Managed/VelmoEngine/ScriptAttributes.h"
#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::Color;
using VelmoEngine::FilterMode;
using VelmoEngine::Rect;
using VelmoEngine::Texture;
using VelmoEngine::Texture2D;
using VelmoEngine::Texture3D;
using VelmoEngine::TextureFormat;
using VelmoEngine::TextureWrapMode;
using VelmoEngine::Vector2;
using VelmoEngine::WrapperlessIcall;
using VelmoEngine::Internal::ExcludeFromDocsAttribute;
using Colors = nabrix::ArrayOf<Color>;
using Bytes = nabrix::ArrayOf<uint8_t>;

NABRIX_DEFINE_ENUM(VelmoEngine::FilterMode, "VelmoEngine", "VelmoEngine", "FilterMode")
{
    b.Value("Point", 0);
    b.Value("Bilinear", 1);
    b.Value("Trilinear", 2);
}

NABRIX_DEFINE_ENUM(VelmoEngine::TextureWrapMode, "VelmoEngine", "VelmoEngine", "TextureWrapMode")
{
    b.Value("Repeat", 0);
    b.Value("Clamp", 1);
}

NABRIX_DEFINE_ENUM(VelmoEngine::TextureFormat, "VelmoEngine", "VelmoEngine", "TextureFormat")
{
    static const std::pair<const char*, int32_t> kValues[] = {
        {"Alpha8", 1},
        {"ARGB4444", 2},
        {"RGB24", 3},
        {"RGBA32", 4},
        {"ARGB32", 5},
        {"RGB565", 7},
        {"DXT1", 10},
        {"DXT5", 12},
        {"RGBA4444", 13},
        {"BGRA32", 14},
        {"PVRTC_RGB2", 30},
        {"PVRTC_RGBA2", 31},
        {"PVRTC_RGB4", 32},
        {"PVRTC_RGBA4", 33},
        {"ETC_RGB4", 34},
        {"ATC_RGB4", 35},
        {"ATC_RGBA8", 36},
        {"ATF_RGB_DXT1", 38},
        {"ATF_RGBA_JPG", 39},
        {"ATF_RGB_JPG", 40},
        {"EAC_R", 41},
        {"EAC_R_SIGNED", 42},
        {"EAC_RG", 43},
        {"EAC_RG_SIGNED", 44},
        {"ETC2_RGB", 45},
        {"ETC2_RGBA1", 46},
        {"ETC2_RGBA8", 47},
        {"ASTC_RGB_4x4", 48},
        {"ASTC_RGB_5x5", 49},
        {"ASTC_RGB_6x6", 50},
        {"ASTC_RGB_8x8", 51},
        {"ASTC_RGB_10x10", 52},
        {"ASTC_RGB_12x12", 53},
        {"ASTC_RGBA_4x4", 54},
        {"ASTC_RGBA_5x5", 55},
        {"ASTC_RGBA_6x6", 56},
        {"ASTC_RGBA_8x8", 57},
        {"ASTC_RGBA_10x10", 58},
        {"ASTC_RGBA_12x12", 59},
        // Obsolete aliases: "Use PVRTC_RGB2", "Use PVRTC_RGBA2",
        // "Use PVRTC_RGB4", "Use PVRTC_RGBA4".
        {"PVRTC_2BPP_RGB", 30},
        {"PVRTC_2BPP_RGBA", 31},
        {"PVRTC_4BPP_RGB", 32},
        {"PVRTC_4BPP_RGBA", 33},
    };
    for (const auto& [name, value] : kValues)
        b.Value(name, value);
}

NABRIX_DEFINE_CLASS(Texture, VelmoEngine::Object, "VelmoEngine", "VelmoEngine", "Texture")
{
    using T = Texture;
    constexpr uint16_t kInternal = nabrix::kMethodAttrPrivate | nabrix::kMethodAttrHideBySig;
    b.Virtual<&T::get_width>("get_width");
    b.Virtual<&T::set_width>("set_width");
    b.Virtual<&T::get_height>("get_height");
    b.Virtual<&T::set_height>("set_height");
    b.Method<&T::Internal_GetWidth>("Internal_GetWidth", kInternal).Attribute<WrapperlessIcall>();
    b.Method<&T::Internal_GetHeight>("Internal_GetHeight", kInternal).Attribute<WrapperlessIcall>();
    b.Method<&T::set_filterMode>("set_filterMode").Attribute<WrapperlessIcall>();
    b.Method<&T::set_anisoLevel>("set_anisoLevel").Attribute<WrapperlessIcall>();
    b.Method<&T::set_wrapMode>("set_wrapMode").Attribute<WrapperlessIcall>();
    b.Method<&T::get_texelSize>("get_texelSize");
    b.Method<&T::Internal_GetTexelSize>("Internal_GetTexelSize", kInternal).Attribute<WrapperlessIcall>();
    b.Method<&T::GetNativeTexturePtr>("GetNativeTexturePtr").Attribute<WrapperlessIcall>();
    b.Method<&T::GetNativeTextureID>("GetNativeTextureID").Attribute<WrapperlessIcall>();
}

void Texture::set_width(int32_t)
{
    nabrix::RaiseNamed("System", "Exception", "not implemented");
}

void Texture::set_height(int32_t)
{
    nabrix::RaiseNamed("System", "Exception", "not implemented");
}

Vector2 Texture::get_texelSize()
{
    Vector2 size{};
    Internal_GetTexelSize(this, size);
    return size;
}

#define VELMO_TEXTURE_ICALL_(Class, Return, Member, Params, Args, Signature)                                 \
    nabrix::ApiResult<Return> Class::Member Params                                                           \
    {                                                                                                        \
        static nabrix::InternalCall<Signature> icall(kInternalCallLookup_##Class##_##Member);                \
        return icall Args;                                                                                   \
    }
VELMO_TEXTURE_ICALL_(Texture, int32_t, Internal_GetWidth, (Texture * self), (self), int32_t(Texture*))
VELMO_TEXTURE_ICALL_(Texture, int32_t, Internal_GetHeight, (Texture * self), (self), int32_t(Texture*))
VELMO_TEXTURE_ICALL_(Texture, void, set_filterMode, (FilterMode value), (this, value),
                     void(Texture*, FilterMode))
VELMO_TEXTURE_ICALL_(Texture, void, set_anisoLevel, (int32_t value), (this, value), void(Texture*, int32_t))
VELMO_TEXTURE_ICALL_(Texture, void, set_wrapMode, (TextureWrapMode value), (this, value),
                     void(Texture*, TextureWrapMode))
VELMO_TEXTURE_ICALL_(Texture, void, Internal_GetTexelSize, (Texture * self, Vector2& output), (self, output),
                     void(Texture*, Vector2&))
VELMO_TEXTURE_ICALL_(Texture, void*, GetNativeTexturePtr, (), (this), void*(Texture*))
VELMO_TEXTURE_ICALL_(Texture, int32_t, GetNativeTextureID, (), (this), int32_t(Texture*))

NABRIX_DEFINE_CLASS(Texture2D, VelmoEngine::Texture, "VelmoEngine", "VelmoEngine", "Texture2D")
{
    using T = Texture2D;
    constexpr uint16_t kInternal = nabrix::kMethodAttrPrivate | nabrix::kMethodAttrHideBySig;
    b.Flags(nabrix::kTypeAttrSealed);
    b.Constructor<static_cast<void (T::*)(int32_t, int32_t)>(&T::Ctor)>();
    b.Constructor<static_cast<void (T::*)(int32_t, int32_t, TextureFormat, bool)>(&T::Ctor)>();
    b.Constructor<static_cast<void (T::*)(int32_t, int32_t, TextureFormat, bool, bool)>(&T::Ctor)>();
    b.Method<&T::Internal_Create>("Internal_Create", kInternal).Attribute<WrapperlessIcall>();
    b.Method<&T::get_whiteTexture>("get_whiteTexture").Attribute<WrapperlessIcall>();
    b.Method<&T::SetPixel>("SetPixel");
    b.Method<&T::INTERNAL_CALL_SetPixel>("INTERNAL_CALL_SetPixel", kInternal).Attribute<WrapperlessIcall>();
    b.Method<&T::GetPixelBilinear>("GetPixelBilinear").Attribute<WrapperlessIcall>();
    b.Method<&T::LoadImage>("LoadImage").Attribute<WrapperlessIcall>();
    b.Method<static_cast<nabrix::ApiResult<Colors*> (T::*)()>(&T::GetPixels)>("GetPixels")
        .Attribute<ExcludeFromDocsAttribute>();
    b.Method<static_cast<nabrix::ApiResult<Colors*> (T::*)(int32_t)>(&T::GetPixels)>("GetPixels");
    b.Method<static_cast<nabrix::ApiResult<Colors*> (T::*)(int32_t, int32_t, int32_t, int32_t, int32_t)>(
        &T::GetPixels)>("GetPixels")
        .Attribute<WrapperlessIcall>();
    b.Method<static_cast<void (T::*)()>(&T::Apply)>("Apply").Attribute<ExcludeFromDocsAttribute>();
    b.Method<static_cast<void (T::*)(bool, bool)>(&T::Apply)>("Apply").Attribute<WrapperlessIcall>();
    b.Method<&T::ReadPixels>("ReadPixels");
    b.Method<&T::INTERNAL_CALL_ReadPixels>("INTERNAL_CALL_ReadPixels", kInternal)
        .Attribute<WrapperlessIcall>();
    b.Method<&T::EncodeToPNG>("EncodeToPNG").Attribute<WrapperlessIcall>();
}

void Texture2D::Ctor(int32_t width, int32_t height)
{
    Internal_Create(this, width, height, TextureFormat::ARGB32, true, false, nullptr);
}

void Texture2D::Ctor(int32_t width, int32_t height, TextureFormat format, bool mipmap)
{
    Internal_Create(this, width, height, format, mipmap, false, nullptr);
}

void Texture2D::Ctor(int32_t width, int32_t height, TextureFormat format, bool mipmap, bool linear)
{
    Internal_Create(this, width, height, format, mipmap, linear, nullptr);
}

void Texture2D::SetPixel(int32_t x, int32_t y, Color color)
{
    INTERNAL_CALL_SetPixel(this, x, y, color);
}

nabrix::ApiResult<Colors*> Texture2D::GetPixels()
{
    return GetPixels(0);
}

nabrix::ApiResult<Colors*> Texture2D::GetPixels(int32_t miplevel)
{
    // The shift is taken modulo 32, as the managed shift operator does.
    const int32_t shift = miplevel & 31;
    const int32_t w = std::max(1, get_width() >> shift);
    const int32_t h = std::max(1, get_height() >> shift);
    return GetPixels(0, 0, w, h, miplevel);
}

void Texture2D::Apply()
{
    Apply(true, false);
}

void Texture2D::ReadPixels(Rect source, int32_t destX, int32_t destY)
{
    INTERNAL_CALL_ReadPixels(this, source, destX, destY, true);
}

VELMO_TEXTURE_ICALL_(Texture2D, void, Internal_Create,
                     (Texture2D * self, int32_t width, int32_t height, TextureFormat format, bool mipmap,
                      bool linear, void* nativeTex),
                     (self, width, height, format, mipmap, linear, nativeTex),
                     void(Texture2D*, int32_t, int32_t, TextureFormat, bool, bool, void*))
VELMO_TEXTURE_ICALL_(Texture2D, Texture2D*, get_whiteTexture, (), (), Texture2D*())
VELMO_TEXTURE_ICALL_(Texture2D, void, INTERNAL_CALL_SetPixel,
                     (Texture2D * self, int32_t x, int32_t y, Color& color), (self, x, y, color),
                     void(Texture2D*, int32_t, int32_t, Color&))
VELMO_TEXTURE_ICALL_(Texture2D, Color, GetPixelBilinear, (float u, float v), (this, u, v),
                     Color(Texture2D*, float, float))
VELMO_TEXTURE_ICALL_(Texture2D, bool, LoadImage, (Bytes * data), (this, data), bool(Texture2D*, Bytes*))
VELMO_TEXTURE_ICALL_(Texture2D, Colors*, GetPixels,
                     (int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, int32_t miplevel),
                     (this, x, y, blockWidth, blockHeight, miplevel),
                     Colors*(Texture2D*, int32_t, int32_t, int32_t, int32_t, int32_t))
VELMO_TEXTURE_ICALL_(Texture2D, void, Apply, (bool updateMipmaps, bool makeNoLongerReadable),
                     (this, updateMipmaps, makeNoLongerReadable), void(Texture2D*, bool, bool))
VELMO_TEXTURE_ICALL_(Texture2D, void, INTERNAL_CALL_ReadPixels,
                     (Texture2D * self, Rect& source, int32_t destX, int32_t destY, bool recalculateMipMaps),
                     (self, source, destX, destY, recalculateMipMaps),
                     void(Texture2D*, Rect&, int32_t, int32_t, bool))
VELMO_TEXTURE_ICALL_(Texture2D, Bytes*, EncodeToPNG, (), (this), Bytes*(Texture2D*))

NABRIX_DEFINE_CLASS(Texture3D, VelmoEngine::Texture, "VelmoEngine", "VelmoEngine", "Texture3D")
{
    using T = Texture3D;
    constexpr uint16_t kInternal = nabrix::kMethodAttrPrivate | nabrix::kMethodAttrHideBySig;
    b.Flags(nabrix::kTypeAttrSealed);
    b.Constructor<&T::Ctor>();
    b.Method<&T::Internal_Create>("Internal_Create", kInternal).Attribute<WrapperlessIcall>();
    b.Method<static_cast<void (T::*)(Colors*)>(&T::SetPixels)>("SetPixels")
        .Attribute<ExcludeFromDocsAttribute>();
    b.Method<static_cast<void (T::*)(Colors*, int32_t)>(&T::SetPixels)>("SetPixels")
        .Attribute<WrapperlessIcall>();
    b.Method<static_cast<void (T::*)()>(&T::Apply)>("Apply").Attribute<ExcludeFromDocsAttribute>();
    b.Method<static_cast<void (T::*)(bool)>(&T::Apply)>("Apply").Attribute<WrapperlessIcall>();
}

void Texture3D::Ctor(int32_t width, int32_t height, int32_t depth, TextureFormat format, bool mipmap)
{
    Internal_Create(this, width, height, depth, format, mipmap);
}

void Texture3D::SetPixels(Colors* colors)
{
    SetPixels(colors, 0);
}

void Texture3D::Apply()
{
    Apply(true);
}

VELMO_TEXTURE_ICALL_(Texture3D, void, Internal_Create,
                     (Texture3D * self, int32_t width, int32_t height, int32_t depth, TextureFormat format,
                      bool mipmap),
                     (self, width, height, depth, format, mipmap),
                     void(Texture3D*, int32_t, int32_t, int32_t, TextureFormat, bool))
VELMO_TEXTURE_ICALL_(Texture3D, void, SetPixels, (Colors * colors, int32_t miplevel),
                     (this, colors, miplevel), void(Texture3D*, Colors*, int32_t))
VELMO_TEXTURE_ICALL_(Texture3D, void, Apply, (bool updateMipmaps), (this, updateMipmaps),
                     void(Texture3D*, bool))
