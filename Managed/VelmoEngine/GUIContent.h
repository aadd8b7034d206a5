#pragma once
// VelmoEngine.GUIContent: the text, image and tooltip a GUI control shows
// (and the text a TextEditor edits); a few shared instances serve as scratch
// content.
#include "Platform/Nabrix/Corlib/Corlib.h"

namespace VelmoEngine
{
struct Texture;

struct GUIContent : System::Object
{
    NABRIX_CLASS_BODY(GUIContent);
    nabrix::Ref<System::String> m_Text;
    nabrix::Ref<VelmoEngine::Texture> m_Image;
    nabrix::Ref<System::String> m_Tooltip;

    static GUIContent* none;
    static GUIContent* s_Text;
    static GUIContent* s_Image;
    static GUIContent* s_TextImage;

    void Ctor();
    void Ctor(System::String* text);
    void Ctor(GUIContent* src);

    nabrix::Ref<System::String> get_text() { return m_Text; }
    void set_text(System::String* value) { m_Text = value; }
    nabrix::Ref<VelmoEngine::Texture> get_image() { return m_Image; }
    void set_image(VelmoEngine::Texture* value) { m_Image = value; }
    nabrix::Ref<System::String> get_tooltip() { return m_Tooltip; }

    static nabrix::Ref<GUIContent> Temp(System::String* text);
    static nabrix::Ref<GUIContent> Temp(VelmoEngine::Texture* image);
    static nabrix::Ref<nabrix::ArrayOf<GUIContent*>> Temp(nabrix::ArrayOf<System::String*>* texts);
    static void ClearStaticCache();
};
} // namespace VelmoEngine
