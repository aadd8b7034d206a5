/*
 * Describes the render texture class and its two enums to the managed runtime and supplies the
 * method bodies. Calls take two routes: constructors, short GetTemporary overloads and plain
 * instance methods are ordinary C++ that ends in a fuller overload or a static call, while the
 * rest are thin wrappers, stamped out by one macro, that enter the engine through an internal
 * call. A new object must go through Internal_CreateRenderTexture before any setter runs. The
 * registration and the macro list have to agree on which methods are internal calls.
 */
#include "Managed/VelmoEngine/RenderTexture.h"

#include "Managed/VelmoEngine/ScriptAttributes.h"
#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::RenderTexture;
using VelmoEngine::RenderTextureFormat;
using VelmoEngine::RenderTextureReadWrite;
using VelmoEngine::WrapperlessIcall;
using VelmoEngine::Internal::ExcludeFromDocsAttribute;

NABRIX_DEFINE_ENUM(VelmoEngine::RenderTextureFormat, "VelmoEngine", "VelmoEngine", "RenderTextureFormat")
{
    // A hand-kept copy of the enum in the header, so an entry added there must be added here too.
    // The numbers are not contiguous (3, 8 and 10 are absent), which is why each name carries its
    // value explicitly instead of relying on its position.
    static const std::pair<const char*, int32_t> kValues[] = {
        {"ARGB32", 0},   {"Depth", 1},   {"ARGBHalf", 2},   {"RGB565", 4},     {"ARGB4444", 5},
        {"ARGB1555", 6}, {"Default", 7}, {"DefaultHDR", 9}, {"ARGBFloat", 11}, {"RGFloat", 12},
        {"RGHalf", 13},  {"RFloat", 14}, {"RHalf", 15},     {"R8", 16},        {"ARGBInt", 17},
        {"RGInt", 18},   {"RInt", 19},
    };
    for (const auto& [name, value] : kValues)
        b.Value(name, value);
}

NABRIX_DEFINE_ENUM(VelmoEngine::RenderTextureReadWrite, "VelmoEngine", "VelmoEngine",
                   "RenderTextureReadWrite")
{
    b.Value("Default", 0);
    b.Value("Linear", 1);
    b.Value("sRGB", 2);
}

// Binds managed member names to C++ functions. WrapperlessIcall goes on exactly those methods
// whose bodies come from the macro at the end; methods with a C++ body of their own do without it.
NABRIX_DEFINE_CLASS(RenderTexture, VelmoEngine::Texture, "VelmoEngine", "VelmoEngine", "RenderTexture")
{
    using R = RenderTexture;
    // Flags for helpers that are public in C++ but must look private to managed code.
    constexpr uint16_t kInternal = nabrix::kMethodAttrPrivate | nabrix::kMethodAttrHideBySig;
    b.Flags(nabrix::kTypeAttrSealed);
    // Ctor is overloaded, so its bare address is ambiguous; the cast picks the overload by its
    // parameter list.
    b.Constructor<static_cast<void (R::*)(int32_t, int32_t, int32_t, RenderTextureFormat)>(&R::Ctor)>();
    b.Constructor<static_cast<void (R::*)(int32_t, int32_t, int32_t)>(&R::Ctor)>();
    b.Method<&R::Internal_CreateRenderTexture>("Internal_CreateRenderTexture", kInternal)
        .Attribute<WrapperlessIcall>();
    // Registered as overrides, not as new methods, so a managed call made through a Texture
    // reference reaches the sizes kept by the render texture.
    b.Override<&R::get_width>("get_width");
    b.Override<&R::set_width>("set_width");
    b.Override<&R::get_height>("get_height");
    b.Override<&R::set_height>("set_height");
    b.Method<&R::Internal_GetWidth>("Internal_GetWidth", kInternal).Attribute<WrapperlessIcall>();
    b.Method<&R::Internal_GetHeight>("Internal_GetHeight", kInternal).Attribute<WrapperlessIcall>();
    b.Method<&R::Internal_SetWidth>("Internal_SetWidth", kInternal).Attribute<WrapperlessIcall>();
    b.Method<&R::Internal_SetHeight>("Internal_SetHeight", kInternal).Attribute<WrapperlessIcall>();
    b.Method<&R::set_depth>("set_depth").Attribute<WrapperlessIcall>();
    b.Method<&R::get_format>("get_format").Attribute<WrapperlessIcall>();
    b.Method<&R::set_format>("set_format").Attribute<WrapperlessIcall>();
    b.Method<&R::Internal_SetSRGBReadWrite>("Internal_SetSRGBReadWrite", kInternal)
        .Attribute<WrapperlessIcall>();
    using Get6 =
        nabrix::Ref<R> (*)(int32_t, int32_t, int32_t, RenderTextureFormat, RenderTextureReadWrite, int32_t);
    using Get4 = nabrix::Ref<R> (*)(int32_t, int32_t, int32_t, RenderTextureFormat);
    using Get3 = nabrix::Ref<R> (*)(int32_t, int32_t, int32_t);
    using Get2 = nabrix::Ref<R> (*)(int32_t, int32_t);
    // Only the six-argument form is an internal call. The shorter ones are C++ forwarders and
    // carry ExcludeFromDocsAttribute instead.
    b.Method<static_cast<Get6>(&R::GetTemporary)>("GetTemporary").Attribute<WrapperlessIcall>();
    b.Method<static_cast<Get4>(&R::GetTemporary)>("GetTemporary").Attribute<ExcludeFromDocsAttribute>();
    b.Method<static_cast<Get3>(&R::GetTemporary)>("GetTemporary").Attribute<ExcludeFromDocsAttribute>();
    b.Method<static_cast<Get2>(&R::GetTemporary)>("GetTemporary").Attribute<ExcludeFromDocsAttribute>();
    b.Method<&R::ReleaseTemporary>("ReleaseTemporary").Attribute<WrapperlessIcall>();
    b.Method<&R::DiscardContents>("DiscardContents");
    b.Method<&R::INTERNAL_CALL_DiscardContents>("INTERNAL_CALL_DiscardContents", kInternal)
        .Attribute<WrapperlessIcall>();
    b.Method<&R::MarkRestoreExpected>("MarkRestoreExpected");
    b.Method<&R::INTERNAL_CALL_MarkRestoreExpected>("INTERNAL_CALL_MarkRestoreExpected", kInternal)
        .Attribute<WrapperlessIcall>();
    b.Method<&R::set_active>("set_active").Attribute<WrapperlessIcall>();
}

void RenderTexture::Ctor(int32_t width, int32_t height, int32_t depth, RenderTextureFormat format)
{
    // Has to come first: the setters below hand this same object to the engine, which needs its
    // native side to exist.
    Internal_CreateRenderTexture(this);
    set_width(width);
    set_height(height);
    set_depth(depth);
    set_format(format);
    // The engine grants sRGB reads and writes only in linear colour space,
    // which is exactly when the request asks for them.
    Internal_SetSRGBReadWrite(this, true);
}

void RenderTexture::Ctor(int32_t width, int32_t height, int32_t depth)
{
    // Ctor(256, 256, 24) thus runs the full sequence with format Default (7).
    Ctor(width, height, depth, RenderTextureFormat::Default);
}

nabrix::Ref<RenderTexture> RenderTexture::GetTemporary(int32_t width, int32_t height, int32_t depthBuffer,
                                                       RenderTextureFormat format)
{
    // Fills in the last two arguments: default read/write mode and an antiAliasing of 1. The
    // shorter overloads end up here, so these defaults are set in one place.
    return GetTemporary(width, height, depthBuffer, format, RenderTextureReadWrite::Default, 1);
}

nabrix::Ref<RenderTexture> RenderTexture::GetTemporary(int32_t width, int32_t height, int32_t depthBuffer)
{
    return GetTemporary(width, height, depthBuffer, RenderTextureFormat::Default);
}

nabrix::Ref<RenderTexture> RenderTexture::GetTemporary(int32_t width, int32_t height)
{
    // Depth 0 asks for no depth buffer. GetTemporary(640, 360) grows step by step to (640, 360,
    // 0), then adds format Default, then read/write Default and 1 sample.
    return GetTemporary(width, height, 0);
}

void RenderTexture::DiscardContents()
{
    INTERNAL_CALL_DiscardContents(this);
}

void RenderTexture::MarkRestoreExpected()
{
    INTERNAL_CALL_MarkRestoreExpected(this);
}

// The function-local static is set up on the first call and reused afterwards. Member is pasted
// into the lookup constant's name, so each use needs a constant spelled to match, and two
// overloads of one name would share the same constant. ApiResult turns the raw return type into
// the one the header declares, for example RenderTexture* into nabrix::Ref<RenderTexture>.
#define VELMO_RT_ICALL_(Return, Member, Params, Args, Signature)                                             \
    nabrix::ApiResult<Return> RenderTexture::Member Params                                                   \
    {                                                                                                        \
        static nabrix::InternalCall<Signature> icall(kInternalCallLookup_RenderTexture_##Member);            \
        return icall Args;                                                                                   \
    }
// Params and Args are passed in their own parentheses so that their commas do not split the macro
// arguments. Static members list the object as self, while instance members such as set_depth put
// this first in Args; either way the Signature begins with RenderTexture* and must match Args in
// order and type.
VELMO_RT_ICALL_(void, Internal_CreateRenderTexture, (RenderTexture * self), (self), void(RenderTexture*))
VELMO_RT_ICALL_(int32_t, Internal_GetWidth, (RenderTexture * self), (self), int32_t(RenderTexture*))
VELMO_RT_ICALL_(int32_t, Internal_GetHeight, (RenderTexture * self), (self), int32_t(RenderTexture*))
VELMO_RT_ICALL_(void, Internal_SetWidth, (RenderTexture * self, int32_t width), (self, width),
                void(RenderTexture*, int32_t))
VELMO_RT_ICALL_(void, Internal_SetHeight, (RenderTexture * self, int32_t height), (self, height),
                void(RenderTexture*, int32_t))
VELMO_RT_ICALL_(void, set_depth, (int32_t value), (this, value), void(RenderTexture*, int32_t))
VELMO_RT_ICALL_(RenderTextureFormat, get_format, (), (this), RenderTextureFormat(RenderTexture*))
VELMO_RT_ICALL_(void, set_format, (RenderTextureFormat value), (this, value),
                void(RenderTexture*, RenderTextureFormat))
VELMO_RT_ICALL_(void, Internal_SetSRGBReadWrite, (RenderTexture * self, bool sRGB), (self, sRGB),
                void(RenderTexture*, bool))
VELMO_RT_ICALL_(RenderTexture*, GetTemporary,
                (int32_t width, int32_t height, int32_t depthBuffer, RenderTextureFormat format,
                 RenderTextureReadWrite readWrite, int32_t antiAliasing),
                (width, height, depthBuffer, format, readWrite, antiAliasing),
                RenderTexture*(int32_t, int32_t, int32_t, RenderTextureFormat, RenderTextureReadWrite,
                               int32_t))
VELMO_RT_ICALL_(void, ReleaseTemporary, (RenderTexture * temp), (temp), void(RenderTexture*))
VELMO_RT_ICALL_(void, INTERNAL_CALL_DiscardContents, (RenderTexture * self), (self), void(RenderTexture*))
VELMO_RT_ICALL_(void, INTERNAL_CALL_MarkRestoreExpected, (RenderTexture * self), (self), void(RenderTexture*))
VELMO_RT_ICALL_(void, set_active, (RenderTexture * value), (value), void(RenderTexture*))
