/*
 * Declares the skin: one style for each built-in control, an array of custom styles and the
 * dictionary that names are looked up in. The setters written here store the new value and then
 * call Apply. GUIStyle::op_Implicit reads the static current to turn a plain string into a style
 * through GetStyle, and falls back on get_error when no skin is current.
 */
#pragma once
// VelmoEngine.GUISkin and GUISettings: the styles of the built-in controls,
// custom styles found by name (ignoring case), the skin's font and the text
// editing settings. One skin is current at a time; every GUI pass starts
// with the engine's default skin.
#include "Managed/VelmoEngine/Font.h"
#include "Managed/VelmoEngine/GUIStyle.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Platform/Nabrix/Corlib/Dictionary.h"

namespace VelmoEngine
{
struct GUISettings : System::Object
{
    NABRIX_CLASS_BODY(GUISettings);
    bool m_DoubleClickSelectsWord;
    bool m_TripleClickSelectsLine;
    Color m_CursorColor;
    float m_CursorFlashSpeed;
    Color m_SelectionColor;
    void Ctor();
};

struct GUISkin : ScriptableObject
{
    NABRIX_CLASS_BODY(GUISkin);
    using StyleMap = System::Collections::Generic::Dictionary<System::String*, GUIStyle*>;

    nabrix::Ref<Font> m_Font;
    nabrix::Ref<GUIStyle> m_box, m_button, m_toggle, m_label, m_textField, m_textArea, m_window;
    nabrix::Ref<GUIStyle> m_horizontalSlider, m_horizontalSliderThumb, m_verticalSlider,
        m_verticalSliderThumb;
    nabrix::Ref<GUIStyle> m_horizontalScrollbar, m_horizontalScrollbarThumb, m_horizontalScrollbarLeftButton,
        m_horizontalScrollbarRightButton;
    nabrix::Ref<GUIStyle> m_verticalScrollbar, m_verticalScrollbarThumb, m_verticalScrollbarUpButton,
        m_verticalScrollbarDownButton;
    nabrix::Ref<GUIStyle> m_ScrollView;
    nabrix::Ref<nabrix::ArrayOf<GUIStyle*>> m_CustomStyles;
    nabrix::Ref<GUISettings> m_Settings;
    nabrix::Ref<StyleMap> styles; // keys in lower case: lookups ignore case
    static GUIStyle* ms_Error;
    // May be null, so code that can run without a skin has to test it before use, as
    // GUIStyle::op_Implicit does.
    static GUISkin* current;

    void Ctor();
    void OnEnable();
    void Apply();
    nabrix::Ref<Font> get_font() { return m_Font; }
    void set_font(Font* value);
    nabrix::Ref<GUIStyle> get_box() { return m_box; }
    void set_box(GUIStyle* value)
    {
        // The field is written before Apply runs, so Apply already sees the new style; the other
        // setters here keep the same order.
        m_box = value;
        Apply();
    }
    nabrix::Ref<GUIStyle> get_button() { return m_button; }
    void set_button(GUIStyle* value)
    {
        m_button = value;
        Apply();
    }
    nabrix::Ref<GUIStyle> get_toggle() { return m_toggle; }
    nabrix::Ref<GUIStyle> get_label() { return m_label; }
    void set_label(GUIStyle* value)
    {
        m_label = value;
        Apply();
    }
    nabrix::Ref<GUIStyle> get_window() { return m_window; }
    nabrix::Ref<nabrix::ArrayOf<GUIStyle*>> get_customStyles() { return m_CustomStyles; }
    void set_customStyles(nabrix::ArrayOf<GUIStyle*>* value)
    {
        // The skin refers to the caller's array, so replacing an element later does not run Apply.
        m_CustomStyles = value;
        Apply();
    }
    nabrix::Ref<GUISettings> get_settings() { return m_Settings; }
    // Static because it has to give a style when there is no skin to ask.
    static nabrix::Ref<GUIStyle> get_error();
    void BuildStyleCache();
    nabrix::Ref<GUIStyle> FindStyle(System::String* styleName);
    nabrix::Ref<GUIStyle> GetStyle(System::String* styleName);
    void MakeCurrent();
};
} // namespace VelmoEngine
