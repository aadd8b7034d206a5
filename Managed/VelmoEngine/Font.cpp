#include "Managed/VelmoEngine/Font.h"

using VelmoEngine::Font;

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
