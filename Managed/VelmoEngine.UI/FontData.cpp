/*
 * Font settings for a text, and the notification of texts when their font's texture is rebuilt,
 * are both handled here. FontData is a serializable value type with defaults and a clamp that runs
 * after loading. FontUpdateTracker keeps a static map from a font to the texts that use it:
 * TrackText fills it and hooks a closure into the font's texture rebuild callback, and when that
 * callback fires the closure looks its font up in the map and notifies the listed texts. A text
 * has to be tracked and untracked while it holds the same font, since the font is the key.
 */
#include "Managed/VelmoEngine.UI/FontData.h"

#include "Managed/VelmoEngine/Attributes.h"
#include "Managed/VelmoEngine/Events.h"
#include "Managed/VelmoEngine/Font.h"
#include "Managed/VelmoEngine/Mathf.h"

#include "Managed/VelmoEngine.UI/Text.h"

using VelmoEngine::UI::FontData;
using VelmoEngine::UI::FontUpdateTracker;

namespace
{
// Each name produces its own function, because the attribute callback receives just the attribute
// object and has no other way to learn the string.
template <const char* Name> void FormerName(System::Object* attribute)
{
    static_cast<VelmoEngine::Serialization::FormerlySerializedAsAttribute*>(attribute)->m_oldName =
        nabrix::StringNewUtf8(Name);
}
// These are named arrays because a string literal cannot be passed as a template argument.
constexpr char kFont[] = "font";
constexpr char kFontSize[] = "fontSize";
constexpr char kFontStyle[] = "fontStyle";
constexpr char kAlignment[] = "alignment";
constexpr char kRichText[] = "richText";
} // namespace

NABRIX_DEFINE_VALUETYPE(FontData, "VelmoEngine.UI", "VelmoEngine.UI", "FontData")
{
    using F = FontData;
    using Formerly = VelmoEngine::Serialization::FormerlySerializedAsAttribute;
    using VelmoEngine::SerializeField;
    b.Flags(nabrix::kTypeAttrSerializable);
    b.Implements<VelmoEngine::ISerializationCallbackReceiver>();
    b.Field<&F::m_Font>("m_Font", nabrix::kFieldAttrPrivate)
        .Attribute<Formerly>(&FormerName<kFont>)
        .Attribute<SerializeField>();
    b.Field<&F::m_FontSize>("m_FontSize", nabrix::kFieldAttrPrivate)
        .Attribute<Formerly>(&FormerName<kFontSize>)
        .Attribute<SerializeField>();
    b.Field<&F::m_FontStyle>("m_FontStyle", nabrix::kFieldAttrPrivate)
        .Attribute<Formerly>(&FormerName<kFontStyle>)
        .Attribute<SerializeField>();
    b.Field<&F::m_BestFit>("m_BestFit", nabrix::kFieldAttrPrivate).Attribute<SerializeField>();
    b.Field<&F::m_MinSize>("m_MinSize", nabrix::kFieldAttrPrivate).Attribute<SerializeField>();
    b.Field<&F::m_MaxSize>("m_MaxSize", nabrix::kFieldAttrPrivate).Attribute<SerializeField>();
    b.Field<&F::m_Alignment>("m_Alignment", nabrix::kFieldAttrPrivate)
        .Attribute<Formerly>(&FormerName<kAlignment>)
        .Attribute<SerializeField>();
    b.Field<&F::m_RichText>("m_RichText", nabrix::kFieldAttrPrivate)
        .Attribute<Formerly>(&FormerName<kRichText>)
        .Attribute<SerializeField>();
    b.Field<&F::m_HorizontalOverflow>("m_HorizontalOverflow", nabrix::kFieldAttrPrivate)
        .Attribute<SerializeField>();
    b.Field<&F::m_VerticalOverflow>("m_VerticalOverflow", nabrix::kFieldAttrPrivate)
        .Attribute<SerializeField>();
    b.Field<&F::m_LineSpacing>("m_LineSpacing", nabrix::kFieldAttrPrivate).Attribute<SerializeField>();
    b.Method<&F::get_defaultFontData>("get_defaultFontData");
    b.Method<&F::get_font>("get_font");
    b.Method<&F::set_font>("set_font");
    b.Method<&F::get_fontSize>("get_fontSize");
    b.Method<&F::set_fontSize>("set_fontSize");
    b.Method<&F::get_fontStyle>("get_fontStyle");
    b.Method<&F::set_fontStyle>("set_fontStyle");
    b.Method<&F::get_bestFit>("get_bestFit");
    b.Method<&F::set_bestFit>("set_bestFit");
    b.Method<&F::get_minSize>("get_minSize");
    b.Method<&F::set_minSize>("set_minSize");
    b.Method<&F::get_maxSize>("get_maxSize");
    b.Method<&F::set_maxSize>("set_maxSize");
    b.Method<&F::get_alignment>("get_alignment");
    b.Method<&F::set_alignment>("set_alignment");
    b.Method<&F::get_richText>("get_richText");
    b.Method<&F::set_richText>("set_richText");
    b.Method<&F::get_horizontalOverflow>("get_horizontalOverflow");
    b.Method<&F::set_horizontalOverflow>("set_horizontalOverflow");
    b.Method<&F::get_verticalOverflow>("get_verticalOverflow");
    b.Method<&F::set_verticalOverflow>("set_verticalOverflow");
    b.Method<&F::get_lineSpacing>("get_lineSpacing");
    b.Method<&F::set_lineSpacing>("set_lineSpacing");
    b.Virtual<&F::OnBeforeSerialize>("OnBeforeSerialize");
    b.Virtual<&F::OnAfterDeserialize>("OnAfterDeserialize");
}

FontData FontData::get_defaultFontData()
{
    // m_Font is not set below and keeps its value-initialized state, so the caller chooses the
    // font.
    FontData data{};
    data.m_FontSize = 14;
    data.m_LineSpacing = 1.0f;
    data.m_FontStyle = FontStyle::Normal;
    data.m_BestFit = false;
    data.m_MinSize = 10;
    data.m_MaxSize = 40;
    data.m_Alignment = TextAnchor::UpperLeft;
    data.m_HorizontalOverflow = HorizontalWrapMode::Wrap;
    data.m_VerticalOverflow = VerticalWrapMode::Truncate;
    data.m_RichText = true;
    return data;
}

void FontData::OnAfterDeserialize()
{
    // Loaded sizes can hold any integer, so they are brought into the range 0 to 300: -5 becomes
    // 0, 500 becomes 300, and 14 is unchanged.
    m_FontSize = VelmoEngine::Mathf::Clamp(m_FontSize, 0, 300);
    m_MinSize = VelmoEngine::Mathf::Clamp(m_MinSize, 0, 300);
    m_MaxSize = VelmoEngine::Mathf::Clamp(m_MaxSize, 0, 300);
}

// ---------------------------------------------------------------- FontUpdateTracker

FontUpdateTracker::TrackedMap* FontUpdateTracker::m_Tracked;

// Holds the font for a callback that takes no argument. Each font gets its own closure, which is
// how Invoke knows whose texts to notify.
NABRIX_DEFINE_CLASS(FontUpdateTracker::RebuildClosure, System::Object, "VelmoEngine.UI", "VelmoEngine.UI",
                    "FontUpdateTracker/<RebuildForFont>c__AnonStorey0")
{
    b.Flags(nabrix::kTypeAttrSealed);
    b.Field<&FontUpdateTracker::RebuildClosure::f>("f", nabrix::kFieldAttrPublic);
    b.Method<&FontUpdateTracker::RebuildClosure::Invoke>("<>m__0");
}

NABRIX_DEFINE_CLASS(FontUpdateTracker, System::Object, "VelmoEngine.UI", "VelmoEngine.UI",
                    "FontUpdateTracker")
{
    // Abstract and sealed together mark a static class, which can be neither instantiated nor
    // derived from.
    b.Flags(nabrix::kTypeAttrAbstract | nabrix::kTypeAttrSealed);
    b.StaticField("m_Tracked", &FontUpdateTracker::m_Tracked, nabrix::kFieldAttrPrivate);
    b.Method<&FontUpdateTracker::TrackText>("TrackText");
    b.Method<&FontUpdateTracker::UntrackText>("UntrackText");
    b.Method<&FontUpdateTracker::RebuildForFont>("RebuildForFont", nabrix::kMethodAttrPrivate);
}

namespace
{
bool Alive(VelmoEngine::Object* o)
{
    // The engine's conversion to bool is false for null and also for a destroyed object.
    return VelmoEngine::Object::op_Implicit(o);
}

FontUpdateTracker::TrackedMap* Tracked()
{
    // Created on first use, so callers never meet a null map.
    if (FontUpdateTracker::m_Tracked == nullptr)
        FontUpdateTracker::m_Tracked = nabrix::New<FontUpdateTracker::TrackedMap>();
    return FontUpdateTracker::m_Tracked;
}
} // namespace

void FontUpdateTracker::TrackText(Text* t)
{
    if (t == nullptr)
        return;
    VelmoEngine::Font* font = t->get_font();
    if (!Alive(font))
        return;
    TextList* texts = nullptr;
    // The first text of a font creates the list and hooks the callback. The entry is not removed
    // when its list empties, so tracking A, untracking A and then tracking B still adds only one
    // callback.
    if (!Tracked()->TryGetValue(font, texts))
    {
        texts = nabrix::New<TextList>();
        Tracked()->Add(font, texts);
        // Combine keeps the callbacks already on the font and returns the joined delegate, which
        // has to be set back on the font to take effect.
        font->set_textureRebuildCallback(static_cast<VelmoEngine::Font::FontTextureRebuildCallback*>(
            System::Delegate::Combine(font->get_textureRebuildCallback(), RebuildForFont(font))));
    }
    // A text listed twice would be notified twice per rebuild and would need two removals.
    if (texts->Contains(t))
        return;
    texts->Add(t);
}

void FontUpdateTracker::UntrackText(Text* t)
{
    if (t == nullptr)
        return;
    // The list is found through the text's current font. Untrack before assigning a new font, or
    // the lookup goes to the new font's list and the text stays in the old one.
    VelmoEngine::Font* font = t->get_font();
    if (!Alive(font))
        return;
    TextList* texts = nullptr;
    if (!Tracked()->TryGetValue(font, texts))
        return;
    texts->Remove(t);
}

nabrix::Ref<VelmoEngine::Font::FontTextureRebuildCallback>
FontUpdateTracker::RebuildForFont(VelmoEngine::Font* f)
{
    auto* closure = nabrix::New<RebuildClosure>();
    closure->f = f;
    using Callback = VelmoEngine::Font::FontTextureRebuildCallback;
    // The closure is the delegate's target, so it stays reachable as long as the font holds the
    // callback.
    return static_cast<Callback*>(nabrix::DelegateCreate(Callback::StaticClass(), closure,
                                                         nabrix::MethodOf<&RebuildClosure::Invoke>::method));
}

void FontUpdateTracker::RebuildClosure::Invoke()
{
    TextList* texts = nullptr;
    // The list is looked up when the callback fires rather than captured in the closure, so it
    // reflects the texts tracked by then.
    if (!Tracked()->TryGetValue(f, texts))
        return;
    // The count is read again before every text: a text may leave the list
    // (untracking itself when destroyed) while it is walked.
    for (int32_t i = 0; i < texts->get_Count(); ++i)
        texts->get_Item(i)->FontTextureChanged();
}
