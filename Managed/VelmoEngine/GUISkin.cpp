/*
 * Registers the skin and its settings object with the runtime and implements lookup of GUI styles
 * by name. A table pairs each built-in style field with its key; BuildStyleCache walks it to fill
 * empty fields and then files built-in and custom styles in one map. OnEnable and set_font rebuild
 * that map through Apply, while FindStyle builds it on first use if none exists. GetStyle adds a
 * fallback on top of FindStyle: a warning and one error style shared by all skins. The static
 * current skin decides whose font is the default, so a font change reaches GUIStyle at once only
 * for that skin.
 */
#include "Managed/VelmoEngine/GUISkin.h"

#include "Managed/VelmoEngine/Attributes.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/Event.h"
#include "Platform/Nabrix/Corlib/Formatting.h"

#include <string>

using VelmoEngine::Color;
using VelmoEngine::GUISettings;
using VelmoEngine::GUISkin;
using VelmoEngine::GUIStyle;

NABRIX_DEFINE_CLASS(GUISettings, System::Object, "VelmoEngine", "VelmoEngine", "GUISettings")
{
    using S = GUISettings;
    using VelmoEngine::SerializeField;
    b.Flags(nabrix::kTypeAttrSealed | nabrix::kTypeAttrSerializable);
    b.Field<&S::m_DoubleClickSelectsWord>("m_DoubleClickSelectsWord", nabrix::kFieldAttrPrivate)
        .Attribute<SerializeField>();
    b.Field<&S::m_TripleClickSelectsLine>("m_TripleClickSelectsLine", nabrix::kFieldAttrPrivate)
        .Attribute<SerializeField>();
    b.Field<&S::m_CursorColor>("m_CursorColor", nabrix::kFieldAttrPrivate).Attribute<SerializeField>();
    b.Field<&S::m_CursorFlashSpeed>("m_CursorFlashSpeed", nabrix::kFieldAttrPrivate)
        .Attribute<SerializeField>();
    b.Field<&S::m_SelectionColor>("m_SelectionColor", nabrix::kFieldAttrPrivate).Attribute<SerializeField>();
    b.Constructor<&S::Ctor>();
}

// Gives the values a new skin starts with, since GUISkin::Ctor creates a settings object of its
// own for each skin.
void GUISettings::Ctor()
{
    m_DoubleClickSelectsWord = true;
    m_TripleClickSelectsLine = true;
    m_CursorColor = Color{1, 1, 1, 1};
    m_CursorFlashSpeed = -1;
    m_SelectionColor = Color{0.5f, 0.5f, 1, 1};
}

// Shared by all skins and created on demand by get_error, so it stays null until a lookup first
// fails or get_error is called.
GUIStyle* GUISkin::ms_Error;
GUISkin* GUISkin::current;

namespace
{
// The built-in styles in cache order, with their keys.
struct BuiltinStyle
{
    // A pointer to member rather than to a style, so one constant table serves any skin: the
    // methods apply it to their own instance with this->*s.field.
    nabrix::Ref<GUIStyle> GUISkin::*field;
    // Must be written in lower case. BuildStyleCache files it as it stands, whereas FindStyle
    // lower-cases the name it is asked for, so a key with a capital letter could not be found.
    const char* key;
};
// A new built-in style needs a row here as well as its field. Without one the field is not filled
// when null, gets no name or map entry, and is passed over by OnEnable.
const BuiltinStyle kBuiltinStyles[] = {
    {&GUISkin::m_box, "box"},
    {&GUISkin::m_button, "button"},
    {&GUISkin::m_toggle, "toggle"},
    {&GUISkin::m_label, "label"},
    {&GUISkin::m_window, "window"},
    {&GUISkin::m_textField, "textfield"},
    {&GUISkin::m_textArea, "textarea"},
    {&GUISkin::m_horizontalSlider, "horizontalslider"},
    {&GUISkin::m_horizontalSliderThumb, "horizontalsliderthumb"},
    {&GUISkin::m_verticalSlider, "verticalslider"},
    {&GUISkin::m_verticalSliderThumb, "verticalsliderthumb"},
    {&GUISkin::m_horizontalScrollbar, "horizontalscrollbar"},
    {&GUISkin::m_horizontalScrollbarThumb, "horizontalscrollbarthumb"},
    {&GUISkin::m_horizontalScrollbarLeftButton, "horizontalscrollbarleftbutton"},
    {&GUISkin::m_horizontalScrollbarRightButton, "horizontalscrollbarrightbutton"},
    {&GUISkin::m_verticalScrollbar, "verticalscrollbar"},
    {&GUISkin::m_verticalScrollbarThumb, "verticalscrollbarthumb"},
    {&GUISkin::m_verticalScrollbarUpButton, "verticalscrollbarupbutton"},
    {&GUISkin::m_verticalScrollbarDownButton, "verticalscrollbardownbutton"},
    {&GUISkin::m_ScrollView, "scrollview"},
};

// Null becomes empty text, so callers may pass a missing name straight in. The result is read as a
// C string from the buffer, which means it ends at the first zero byte.
std::string Utf8(System::String* s)
{
    if (s == nullptr)
        return std::string();
    std::vector<char> out;
    nabrix::StringToUtf8(s, out);
    return std::string(out.data());
}

// Names compare ignoring case: the cache files them lower-cased.
System::String* Key(System::String* name)
{
    // Only A to Z are changed: "ScrollView" becomes "scrollview". Bytes of non-ASCII characters
    // lie outside that range in UTF-8 and pass through intact, so accented capitals still differ
    // from their small letters.
    std::string text = Utf8(name);
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return nabrix::StringNewUtf8(text.c_str());
}
} // namespace

NABRIX_DEFINE_CLASS(GUISkin, VelmoEngine::ScriptableObject, "VelmoEngine", "VelmoEngine", "GUISkin")
{
    using S = GUISkin;
    using VelmoEngine::SerializeField;
    b.Flags(nabrix::kTypeAttrSealed | nabrix::kTypeAttrSerializable);
    b.Field<&S::m_Font>("m_Font", nabrix::kFieldAttrPrivate).Attribute<SerializeField>();
    b.Field<&S::m_box>("m_box", nabrix::kFieldAttrPrivate).Attribute<SerializeField>();
    b.Field<&S::m_button>("m_button", nabrix::kFieldAttrPrivate).Attribute<SerializeField>();
    b.Field<&S::m_toggle>("m_toggle", nabrix::kFieldAttrPrivate).Attribute<SerializeField>();
    b.Field<&S::m_label>("m_label", nabrix::kFieldAttrPrivate).Attribute<SerializeField>();
    b.Field<&S::m_textField>("m_textField", nabrix::kFieldAttrPrivate).Attribute<SerializeField>();
    b.Field<&S::m_textArea>("m_textArea", nabrix::kFieldAttrPrivate).Attribute<SerializeField>();
    b.Field<&S::m_window>("m_window", nabrix::kFieldAttrPrivate).Attribute<SerializeField>();
    b.Field<&S::m_horizontalSlider>("m_horizontalSlider", nabrix::kFieldAttrPrivate)
        .Attribute<SerializeField>();
    b.Field<&S::m_horizontalSliderThumb>("m_horizontalSliderThumb", nabrix::kFieldAttrPrivate)
        .Attribute<SerializeField>();
    b.Field<&S::m_verticalSlider>("m_verticalSlider", nabrix::kFieldAttrPrivate).Attribute<SerializeField>();
    b.Field<&S::m_verticalSliderThumb>("m_verticalSliderThumb", nabrix::kFieldAttrPrivate)
        .Attribute<SerializeField>();
    b.Field<&S::m_horizontalScrollbar>("m_horizontalScrollbar", nabrix::kFieldAttrPrivate)
        .Attribute<SerializeField>();
    b.Field<&S::m_horizontalScrollbarThumb>("m_horizontalScrollbarThumb", nabrix::kFieldAttrPrivate)
        .Attribute<SerializeField>();
    b.Field<&S::m_horizontalScrollbarLeftButton>("m_horizontalScrollbarLeftButton", nabrix::kFieldAttrPrivate)
        .Attribute<SerializeField>();
    b.Field<&S::m_horizontalScrollbarRightButton>("m_horizontalScrollbarRightButton",
                                                  nabrix::kFieldAttrPrivate)
        .Attribute<SerializeField>();
    b.Field<&S::m_verticalScrollbar>("m_verticalScrollbar", nabrix::kFieldAttrPrivate)
        .Attribute<SerializeField>();
    b.Field<&S::m_verticalScrollbarThumb>("m_verticalScrollbarThumb", nabrix::kFieldAttrPrivate)
        .Attribute<SerializeField>();
    b.Field<&S::m_verticalScrollbarUpButton>("m_verticalScrollbarUpButton", nabrix::kFieldAttrPrivate)
        .Attribute<SerializeField>();
    b.Field<&S::m_verticalScrollbarDownButton>("m_verticalScrollbarDownButton", nabrix::kFieldAttrPrivate)
        .Attribute<SerializeField>();
    b.Field<&S::m_ScrollView>("m_ScrollView", nabrix::kFieldAttrPrivate).Attribute<SerializeField>();
    b.Field<&S::m_CustomStyles>("m_CustomStyles", nabrix::kFieldAttrPublic);
    b.Field<&S::m_Settings>("m_Settings", nabrix::kFieldAttrPrivate).Attribute<SerializeField>();
    // Derived from the style fields and therefore kept out of serialization; a skin without the
    // map gets it from BuildStyleCache.
    b.Field<&S::styles>("styles", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.StaticField("ms_Error", &S::ms_Error, nabrix::kFieldAttrPrivate);
    b.StaticField("current", &S::current, 0x3);
    b.Constructor<&S::Ctor>();
    b.Method<&S::OnEnable>("OnEnable", 0x3);
    b.Method<&S::Apply>("Apply", 0x3);
    b.Method<&S::get_font>("get_font");
    b.Method<&S::set_font>("set_font");
    b.Method<&S::get_box>("get_box");
    b.Method<&S::set_box>("set_box");
    b.Method<&S::get_button>("get_button");
    b.Method<&S::set_button>("set_button");
    b.Method<&S::get_toggle>("get_toggle");
    b.Method<&S::get_label>("get_label");
    b.Method<&S::set_label>("set_label");
    b.Method<&S::get_window>("get_window");
    b.Method<&S::get_customStyles>("get_customStyles");
    b.Method<&S::set_customStyles>("set_customStyles");
    b.Method<&S::get_settings>("get_settings");
    b.Method<&S::get_error>("get_error");
    b.Method<&S::BuildStyleCache>("BuildStyleCache", 0x3);
    b.Method<&S::FindStyle>("FindStyle");
    b.Method<&S::GetStyle>("GetStyle");
    b.Method<&S::MakeCurrent>("MakeCurrent", 0x3);
}

void GUISkin::Ctor()
{
    m_Settings = nabrix::New<GUISettings>();
    ScriptableObject::Ctor();
    // One slot, still null. The loops over custom styles test each element for this reason, and
    // the map is not built here but by OnEnable, Apply or the first FindStyle.
    m_CustomStyles = nabrix::ArrayOf<GUIStyle*>::New(1);
}

void GUISkin::OnEnable()
{
    // Runs first because it replaces null built-in fields with new styles, so the loop below
    // reaches those as well.
    Apply();
    for (const BuiltinStyle& s : kBuiltinStyles)
        if (GUIStyle* style = this->*s.field)
            style->CreateObjectReferences();
    if (nabrix::ArrayOf<GUIStyle*>* custom = m_CustomStyles)
        for (int32_t i = 0; i < custom->Length(); ++i)
            if (GUIStyle* style = custom->Items()[i])
                style->CreateObjectReferences();
}

void GUISkin::Apply()
{
    // A null array is only logged; the cache is still built, with the built-in styles alone.
    if (m_CustomStyles.Get() == nullptr)
        Debug::Log(nabrix::StringNewUtf8("custom styles is null"));
    BuildStyleCache();
}

void GUISkin::set_font(Font* value)
{
    // Stored before the test so that the current skin hands on the new font. Any other skin just
    // keeps it until MakeCurrent passes it to GUIStyle.
    m_Font = value;
    if (current == this)
        GUIStyle::SetDefaultFont(m_Font);
    Apply();
}

nabrix::Ref<GUIStyle> GUISkin::get_error()
{
    // The style is replaced when its m_Ptr is null, not only when it was never made. Callers
    // otherwise receive the same object, so a change one of them makes to it shows up for the
    // rest.
    if (ms_Error == nullptr || ms_Error->m_Ptr == nullptr)
        ms_Error = nabrix::New<GUIStyle>();
    return ms_Error;
}

void GUISkin::BuildStyleCache()
{
    // Fills the gaps before the map is built, so the loop below can call set_name without a null
    // test.
    for (const BuiltinStyle& s : kBuiltinStyles)
        if ((this->*s.field).Get() == nullptr)
            this->*s.field = nabrix::New<GUIStyle>();
    // A fresh map instead of an update, so custom styles that were removed or renamed leave no
    // stale keys. A rename made after this point is not seen until the next build.
    styles = nabrix::New<StyleMap>();
    for (const BuiltinStyle& s : kBuiltinStyles)
    {
        GUIStyle* style = this->*s.field;
        System::String* key = nabrix::StringNewUtf8(s.key);
        styles->set_Item(key, style);
        // Overwrites whatever name the style carried. The custom pass follows and reads names, so
        // a built-in style object that also sits in the custom array is filed there under its
        // built-in key. A custom style named "Button" takes over the "button" entry in the map,
        // while m_button keeps the built-in one.
        style->set_name(key);
    }
    // Custom styles by their own names; a later one of the same name wins,
    // null entries are skipped.
    if (nabrix::ArrayOf<GUIStyle*>* custom = m_CustomStyles)
        for (int32_t i = 0; i < custom->Length(); ++i)
            if (GUIStyle* style = custom->Items()[i])
                styles->set_Item(Key(style->get_name()), style);
}

nabrix::Ref<GUIStyle> GUISkin::FindStyle(System::String* styleName)
{
    // Tests only for a missing map, so later changes to the style fields or the custom array need
    // Apply to become visible here.
    if (styles.Get() == nullptr)
        BuildStyleCache();
    GUIStyle* style = nullptr;
    // The null test must come before Key, which would turn a null name into an empty key and could
    // match a custom style that has no name. Null and unknown names both give null.
    if (styleName != nullptr && styles->TryGetValue(Key(styleName), style))
        return style;
    return nullptr;
}

// Does not return null: a failed lookup logs a warning and yields the shared error style. The
// failure is not remembered, so asking again for the same missing name logs again.
nabrix::Ref<GUIStyle> GUISkin::GetStyle(System::String* styleName)
{
    nabrix::Ref<GUIStyle> style = FindStyle(styleName);
    if (style.Get() != nullptr)
        return style;
    std::string type;
    // The event type is added only while an event is current; otherwise the text stays empty and
    // the message ends after the skin name.
    if (Event* e = Event::get_current())
    {
        EventType value = e->get_type();
        std::u16string text;
        // Boxed with its enum class, so the formatter receives the type along with the bare value.
        nabrix::AppendFormattedObject(nabrix::Box(nabrix::ClassOf<EventType>::Get(), &value), u"", text);
        type = Utf8(nabrix::StringNewUtf16(text.data(), int32_t(text.size())));
    }
    const std::string message =
        "Unable to find style '" + Utf8(styleName) + "' in skin '" + Utf8(get_name()) + "' " + type;
    Debug::LogWarning(nabrix::StringNewUtf8(message.c_str()));
    return get_error();
}

// From here on set_font on this skin also updates the default font. The style map is left alone,
// since FindStyle can build it when needed.
void GUISkin::MakeCurrent()
{
    current = this;
    GUIStyle::SetDefaultFont(m_Font);
}
