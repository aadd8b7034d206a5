#include "Managed/VelmoEngine/Font.h"

#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::CharacterInfo;
using VelmoEngine::Font;
using VelmoEngine::WrapperlessIcall;

NABRIX_DEFINE_CLASS(Font::FontTextureRebuildCallback, System::MulticastDelegate, "VelmoEngine", "VelmoEngine",
                    "Font/FontTextureRebuildCallback")
{
    b.Flags(nabrix::kTypeAttrSealed);
    b.Virtual<&Font::FontTextureRebuildCallback::Invoke>("Invoke");
}

void Font::FontTextureRebuildCallback::Invoke()
{
    nabrix::DelegateInvoke<void>(this);
}

NABRIX_DEFINE_CLASS(Font, VelmoEngine::Object, "VelmoEngine", "VelmoEngine", "Font")
{
    b.Flags(nabrix::kTypeAttrSealed);
    b.Field<&Font::m_FontTextureRebuildCallback>("m_FontTextureRebuildCallback", nabrix::kFieldAttrPrivate);
    b.Method<&Font::get_textureRebuildCallback>("get_textureRebuildCallback");
    b.Method<&Font::set_textureRebuildCallback>("set_textureRebuildCallback");
    b.Method<&Font::InvokeTextureRebuilt_Internal>("InvokeTextureRebuilt_Internal",
                                                   nabrix::kMethodAttrPrivate);
    b.Method<&Font::get_material>("get_material").Attribute<WrapperlessIcall>();
    b.Method<&Font::HasCharacter>("HasCharacter").Attribute<WrapperlessIcall>();
    b.Method<&Font::get_dynamic>("get_dynamic").Attribute<WrapperlessIcall>();
    b.Method<&Font::get_fontSize>("get_fontSize").Attribute<WrapperlessIcall>();
}

nabrix::Ref<VelmoEngine::Material> Font::get_material()
{
    static nabrix::InternalCall<Material*(Font*)> icall(kInternalCallLookup_Font_get_material);
    return icall(this);
}

bool Font::HasCharacter(char16_t c)
{
    static nabrix::InternalCall<bool(Font*, char16_t)> icall(kInternalCallLookup_Font_HasCharacter);
    return icall(this, c);
}

bool Font::get_dynamic()
{
    static nabrix::InternalCall<bool(Font*)> icall(kInternalCallLookup_Font_get_dynamic);
    return icall(this);
}

int32_t Font::get_fontSize()
{
    static nabrix::InternalCall<int32_t(Font*)> icall(kInternalCallLookup_Font_get_fontSize);
    return icall(this);
}

NABRIX_DEFINE_VALUETYPE(CharacterInfo, "VelmoEngine", "VelmoEngine", "CharacterInfo")
{
    b.Field<&CharacterInfo::index>("index");
    b.Field<&CharacterInfo::uv>("uv");
    b.Field<&CharacterInfo::vert>("vert");
    b.Field<&CharacterInfo::width>("width");
    b.Field<&CharacterInfo::size>("size");
    b.Field<&CharacterInfo::style>("style");
    b.Field<&CharacterInfo::flipped>("flipped");
}

void Font::InvokeTextureRebuilt_Internal()
{
    FontTextureRebuildCallback* callback = m_FontTextureRebuildCallback;
    if (callback != nullptr)
        callback->Invoke();
}

NABRIX_DEFINE_ENUM(VelmoEngine::FontStyle, "VelmoEngine", "VelmoEngine", "FontStyle")
{
    b.Value("Normal", 0);
    b.Value("Bold", 1);
    b.Value("Italic", 2);
    b.Value("BoldAndItalic", 3);
}
NABRIX_DEFINE_ENUM(VelmoEngine::TextAnchor, "VelmoEngine", "VelmoEngine", "TextAnchor")
{
    b.Value("UpperLeft", 0);
    b.Value("UpperCenter", 1);
    b.Value("UpperRight", 2);
    b.Value("MiddleLeft", 3);
    b.Value("MiddleCenter", 4);
    b.Value("MiddleRight", 5);
    b.Value("LowerLeft", 6);
    b.Value("LowerCenter", 7);
    b.Value("LowerRight", 8);
}
NABRIX_DEFINE_ENUM(VelmoEngine::HorizontalWrapMode, "VelmoEngine", "VelmoEngine", "HorizontalWrapMode")
{
    b.Value("Wrap", 0);
    b.Value("Overflow", 1);
}
NABRIX_DEFINE_ENUM(VelmoEngine::VerticalWrapMode, "VelmoEngine", "VelmoEngine", "VerticalWrapMode")
{
    b.Value("Truncate", 0);
    b.Value("Overflow", 1);
}
