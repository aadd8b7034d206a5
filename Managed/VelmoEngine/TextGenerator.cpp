/*
 * Lays out text through internal calls and remembers the last request, so that asking again for
 * the same text and settings costs no new layout. Populate compares the request with the stored
 * one; PopulateAlways stores it, adapts the settings to the font and passes them down to the
 * internal call. The results are copied into three reusable lists when a getter first asks for
 * them, guarded by one flag per list that each new generation clears. The preferred-size methods
 * use the same path and so replace the last request.
 */
#include "Managed/VelmoEngine/TextGenerator.h"

#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::Color;
using VelmoEngine::Color32;
using VelmoEngine::Rect;
using VelmoEngine::TextGenerationSettings;
using VelmoEngine::TextGenerator;
using VelmoEngine::UICharInfo;
using VelmoEngine::UILineInfo;
using VelmoEngine::UIVertex;
using VelmoEngine::Vector2;
using VelmoEngine::WrapperlessIcall;

NABRIX_DEFINE_VALUETYPE(TextGenerationSettings, "VelmoEngine", "VelmoEngine", "TextGenerationSettings")
{
    using S = TextGenerationSettings;
    b.Field<&S::font>("font");
    b.Field<&S::color>("color");
    b.Field<&S::fontSize>("fontSize");
    b.Field<&S::lineSpacing>("lineSpacing");
    b.Field<&S::richText>("richText");
    b.Field<&S::fontStyle>("fontStyle");
    b.Field<&S::textAnchor>("textAnchor");
    b.Field<&S::resizeTextForBestFit>("resizeTextForBestFit");
    b.Field<&S::resizeTextMinSize>("resizeTextMinSize");
    b.Field<&S::resizeTextMaxSize>("resizeTextMaxSize");
    b.Field<&S::updateBounds>("updateBounds");
    b.Field<&S::verticalOverflow>("verticalOverflow");
    b.Field<&S::horizontalOverflow>("horizontalOverflow");
    b.Field<&S::generationExtents>("generationExtents");
    b.Field<&S::pivot>("pivot");
    b.Field<&S::generateOutOfBounds>("generateOutOfBounds");
    b.Method<&S::CompareColors>("CompareColors", nabrix::kMethodAttrPrivate);
    b.Method<&S::CompareVector2>("CompareVector2", nabrix::kMethodAttrPrivate);
    b.Method<&S::Equals>("Equals");
}

bool TextGenerationSettings::CompareColors(Color left, Color right)
{
    // Compared after conversion to Color32, so float differences that the conversion drops don't
    // count as a change and don't cause a new layout.
    const Color32 a = Color32::op_Implicit(left), b = Color32::op_Implicit(right);
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool TextGenerationSettings::CompareVector2(Vector2 left, Vector2 right)
{
    // The tolerance keeps rounding noise in computed extents or pivots from forcing a new
    // generation.
    return Mathf::Approximately(left.x, right.x) && Mathf::Approximately(left.y, right.y);
}

bool TextGenerationSettings::Equals(TextGenerationSettings other)
{
    // Decides whether Populate may reuse its last result. The plain value tests come first and the
    // font last, so a differing value ends the chain before the object comparison is called. The
    // font goes through the engine's own equality operator, not a bare pointer test.
    return CompareColors(color, other.color) && fontSize == other.fontSize &&
           Mathf::Approximately(lineSpacing, other.lineSpacing) &&
           resizeTextMaxSize == other.resizeTextMaxSize && resizeTextMinSize == other.resizeTextMinSize &&
           fontStyle == other.fontStyle && richText == other.richText && textAnchor == other.textAnchor &&
           resizeTextForBestFit == other.resizeTextForBestFit && updateBounds == other.updateBounds &&
           horizontalOverflow == other.horizontalOverflow && verticalOverflow == other.verticalOverflow &&
           CompareVector2(generationExtents, other.generationExtents) && CompareVector2(pivot, other.pivot) &&
           VelmoEngine::Object::op_Equality(font, other.font);
}

NABRIX_DEFINE_VALUETYPE(UICharInfo, "VelmoEngine", "VelmoEngine", "UICharInfo")
{
    b.Field<&UICharInfo::cursorPos>("cursorPos");
    b.Field<&UICharInfo::charWidth>("charWidth");
}

NABRIX_DEFINE_VALUETYPE(UILineInfo, "VelmoEngine", "VelmoEngine", "UILineInfo")
{
    b.Field<&UILineInfo::startCharIdx>("startCharIdx");
    b.Field<&UILineInfo::height>("height");
}

NABRIX_DEFINE_CLASS(TextGenerator, System::Object, "VelmoEngine", "VelmoEngine", "TextGenerator")
{
    using G = TextGenerator;
    constexpr uint16_t kPrivate = nabrix::kFieldAttrPrivate;
    // Init-only suits the three lists: the constructor creates them, and the getters refill the
    // same objects instead of replacing them.
    constexpr uint16_t kPrivateInit = nabrix::kFieldAttrPrivate | nabrix::kFieldAttrInitOnly;
    b.Flags(nabrix::kTypeAttrSealed);
    b.Implements<System::IDisposable>();
    b.Field<&G::m_Ptr>("m_Ptr", nabrix::kFieldAttrPrivate);
    b.Field<&G::m_LastString>("m_LastString", kPrivate);
    b.Field<&G::m_LastSettings>("m_LastSettings", kPrivate);
    b.Field<&G::m_HasGenerated>("m_HasGenerated", kPrivate);
    b.Field<&G::m_LastValid>("m_LastValid", kPrivate);
    b.Field<&G::m_Verts>("m_Verts", kPrivateInit);
    b.Field<&G::m_Characters>("m_Characters", kPrivateInit);
    b.Field<&G::m_Lines>("m_Lines", kPrivateInit);
    b.Field<&G::m_CachedVerts>("m_CachedVerts", kPrivate);
    b.Field<&G::m_CachedCharacters>("m_CachedCharacters", kPrivate);
    b.Field<&G::m_CachedLines>("m_CachedLines", kPrivate);
    // Ctor is overloaded, so the casts are needed to pick which member each registration refers
    // to.
    b.Constructor<static_cast<void (G::*)()>(&G::Ctor)>();
    b.Constructor<static_cast<void (G::*)(int32_t)>(&G::Ctor)>();
    b.Virtual<&G::Dispose>("Dispose");
    b.Finalizer<&G::Finalize>();
    b.Method<&G::Invalidate>("Invalidate");
    b.Method<&G::Populate>("Populate");
    b.Method<&G::PopulateAlways>("PopulateAlways");
    b.Method<&G::GetPreferredWidth>("GetPreferredWidth");
    b.Method<&G::GetPreferredHeight>("GetPreferredHeight");
    b.Method<&G::ValidatedSettings>("ValidatedSettings", nabrix::kMethodAttrPrivate);
    b.Method<&G::get_verts>("get_verts");
    b.Method<&G::get_characters>("get_characters");
    b.Method<&G::get_lines>("get_lines");
    b.Method<&G::GetVertices>("GetVertices");
    b.Method<&G::GetCharacters>("GetCharacters");
    b.Method<&G::GetLines>("GetLines");
    b.Method<&G::get_characterCountVisible>("get_characterCountVisible");
    // The methods carrying WrapperlessIcall are the ones defined by the macro at the end of the
    // file, whose bodies are nothing but an internal call.
    b.Method<&G::Init>("Init", nabrix::kMethodAttrPrivate).Attribute<WrapperlessIcall>();
    b.Method<&G::Dispose_cpp>("Dispose_cpp", nabrix::kMethodAttrPrivate).Attribute<WrapperlessIcall>();
    b.Method<&G::Populate_Internal>("Populate_Internal", nabrix::kMethodAttrPrivate);
    b.Method<&G::Populate_Internal_cpp>("Populate_Internal_cpp", nabrix::kMethodAttrPrivate);
    b.Method<&G::INTERNAL_CALL_Populate_Internal_cpp>("INTERNAL_CALL_Populate_Internal_cpp",
                                                      nabrix::kMethodAttrPrivate);
    b.Method<&G::get_rectExtents>("get_rectExtents").Attribute<WrapperlessIcall>();
    b.Method<&G::get_vertexCount>("get_vertexCount").Attribute<WrapperlessIcall>();
    b.Method<&G::get_characterCount>("get_characterCount").Attribute<WrapperlessIcall>();
    b.Method<&G::get_lineCount>("get_lineCount").Attribute<WrapperlessIcall>();
    b.Method<&G::get_fontSizeUsedForBestFit>("get_fontSizeUsedForBestFit").Attribute<WrapperlessIcall>();
    b.Method<&G::GetVerticesInternal>("GetVerticesInternal", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Method<&G::GetCharactersInternal>("GetCharactersInternal", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Method<&G::GetLinesInternal>("GetLinesInternal", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Method<&G::GetVerticesArray>("GetVerticesArray").Attribute<WrapperlessIcall>();
    b.Method<&G::GetCharactersArray>("GetCharactersArray").Attribute<WrapperlessIcall>();
    b.Method<&G::GetLinesArray>("GetLinesArray").Attribute<WrapperlessIcall>();
}

void TextGenerator::Ctor(int32_t initialCapacity)
{
    // Room for four vertices per character plus one extra quad, which get_characterCountVisible
    // takes off again. A capacity of 50 gives 204 vertices and 51 characters; the lines start at a
    // fixed 20 whatever the text.
    m_Verts = nabrix::New<ListOf<UIVertex>>((initialCapacity + 1) * 4);
    m_Characters = nabrix::New<ListOf<UICharInfo>>(initialCapacity + 1);
    m_Lines = nabrix::New<ListOf<UILineInfo>>(20);
    Init();
}

void TextGenerator::Dispose()
{
    Dispose_cpp();
}

void TextGenerator::Finalize()
{
    // A generator dropped without an explicit Dispose still reaches Dispose_cpp this way.
    Dispose();
}

bool TextGenerator::Populate(System::String* str, TextGenerationSettings settings)
{
    // m_HasGenerated is tested first because the stored string and settings mean nothing before
    // the first generation. A failed result is remembered as well: repeating the same request
    // returns false again without another attempt.
    if (m_HasGenerated && System::String::op_Equality(str, m_LastString) && settings.Equals(m_LastSettings))
        return m_LastValid;
    return PopulateAlways(str, settings);
}

bool TextGenerator::PopulateAlways(System::String* str, TextGenerationSettings settings)
{
    m_LastString = str;
    m_HasGenerated = true;
    // Cleared before the generation too, so that a getter called while it runs fetches again
    // instead of handing out the previous text's lists.
    m_CachedVerts = false;
    m_CachedCharacters = false;
    m_CachedLines = false;
    // Stores the settings as the caller gave them, not the validated ones. Otherwise a font size
    // of 20 on a non-dynamic font would be stored as 0, the next identical request would look
    // different, and each call would generate and warn again.
    m_LastSettings = settings;
    TextGenerationSettings s = ValidatedSettings(settings);
    m_LastValid = Populate_Internal(str, s.font, s.color, s.fontSize, s.lineSpacing, s.fontStyle, s.richText,
                                    s.resizeTextForBestFit, s.resizeTextMinSize, s.resizeTextMaxSize,
                                    s.verticalOverflow, s.horizontalOverflow, s.updateBounds, s.textAnchor,
                                    s.generationExtents, s.pivot, s.generateOutOfBounds);
    // The generation may rebuild the font's texture, whose handlers can read
    // this generator while it is half made: what they copied out is dropped.
    m_CachedVerts = false;
    m_CachedCharacters = false;
    m_CachedLines = false;
    return m_LastValid;
}

TextGenerationSettings TextGenerator::ValidatedSettings(TextGenerationSettings settings)
{
    Font* font = settings.font;
    // A missing font is handled like a non-dynamic one and loses its overrides below. The settings
    // came by value, so the changes stay out of the caller's copy.
    if (font != nullptr && font->get_dynamic())
        return settings;
    // Size 0 with the Normal style means no override and passes silently. Size 14 or a bold style
    // logs the warning and both are reset together. The warning comes once per generation, since a
    // request answered from the stored result doesn't get here.
    if (settings.fontSize != 0 || settings.fontStyle != FontStyle::Normal)
    {
        Debug::LogWarning(
            nabrix::StringNewUtf8("Font size and style overrides are only supported for dynamic "
                                  "fonts."));
        settings.fontSize = 0;
        settings.fontStyle = FontStyle::Normal;
    }
    if (settings.resizeTextForBestFit)
    {
        Debug::LogWarning(nabrix::StringNewUtf8("BestFit is only suppoerted for dynamic fonts."));
        // Best fit is switched off separately because it can be on while size and style are at
        // their defaults; a request with both kinds of override logs two warnings.
        settings.resizeTextForBestFit = false;
    }
    return settings;
}

float TextGenerator::GetPreferredWidth(System::String* str, TextGenerationSettings settings)
{
    // Overflow in both directions keeps the caller's extents from limiting the measured width, and
    // updateBounds asks for the bounds that are read back below. These altered settings become the
    // stored request, so a later Populate with the caller's different ones generates again.
    settings.horizontalOverflow = HorizontalWrapMode::Overflow;
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    settings.updateBounds = true;
    Populate(str, settings);
    // Read after Populate, whose result isn't examined: the width comes from whatever extents the
    // generator then holds, also when the generation reported failure.
    return get_rectExtents().get_width();
}

float TextGenerator::GetPreferredHeight(System::String* str, TextGenerationSettings settings)
{
    // Unlike GetPreferredWidth, the horizontal mode stays as the caller set it, because wrapping
    // decides how many lines there are and so how tall the text is.
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    settings.updateBounds = true;
    Populate(str, settings);
    return get_rectExtents().get_height();
}

TextGenerator::ListOf<UIVertex>* TextGenerator::get_verts()
{
    // The same list object is returned each time and refilled after the next generation, so a
    // caller that wants to keep the vertices must copy them. The flag is set after the fetch, so a
    // fetch that raises is tried again next time.
    if (!m_CachedVerts)
    {
        GetVerticesInternal(m_Verts);
        m_CachedVerts = true;
    }
    return m_Verts;
}

TextGenerator::ListOf<UICharInfo>* TextGenerator::get_characters()
{
    // Has its own flag, so reading characters doesn't make the generator copy out vertices or
    // lines as well.
    if (!m_CachedCharacters)
    {
        GetCharactersInternal(m_Characters);
        m_CachedCharacters = true;
    }
    return m_Characters;
}

TextGenerator::ListOf<UILineInfo>* TextGenerator::get_lines()
{
    // Follows the same fetch-once rule; a second read before the next generation makes no internal
    // call.
    if (!m_CachedLines)
    {
        GetLinesInternal(m_Lines);
        m_CachedLines = true;
    }
    return m_Lines;
}

int32_t TextGenerator::get_characterCountVisible()
{
    System::String* last = m_LastString;
    // Covers a null string as well, so the length below is read from a real string.
    if (System::String::IsNullOrEmpty(last))
        return 0;
    // Each character takes four vertices and one extra quad is left out. 24 vertices give 5, and
    // 16 give 3 when part of the text was cut. With no vertices (0 - 4) / 4 is -1, which is raised
    // to 0, and the string length is the upper limit.
    const int32_t quads = (get_vertexCount() - 4) / 4;
    return Mathf::Min(last->get_Length(), Mathf::Max(0, quads));
}

bool TextGenerator::Populate_Internal(System::String* str, Font* font, Color color, int32_t fontSize,
                                      float lineSpacing, FontStyle style, bool richText,
                                      bool resizeTextForBestFit, int32_t resizeTextMinSize,
                                      int32_t resizeTextMaxSize, VerticalWrapMode verticalOverFlow,
                                      HorizontalWrapMode horizontalOverflow, bool updateBounds,
                                      TextAnchor anchor, Vector2 extents, Vector2 pivot,
                                      bool generateOutOfBounds)
{
    // Enums become int32 and vectors are split into floats here. From this point the compiler no
    // longer notices swapped modes: vertical overflow goes before horizontal, and style before
    // richText.
    return Populate_Internal_cpp(
        str, font, color, fontSize, lineSpacing, int32_t(style), richText, resizeTextForBestFit,
        resizeTextMinSize, resizeTextMaxSize, int32_t(verticalOverFlow), int32_t(horizontalOverflow),
        updateBounds, int32_t(anchor), extents.x, extents.y, pivot.x, pivot.y, generateOutOfBounds);
}

bool TextGenerator::Populate_Internal_cpp(System::String* str, Font* font, Color color, int32_t fontSize,
                                          float lineSpacing, int32_t style, bool richText,
                                          bool resizeTextForBestFit, int32_t resizeTextMinSize,
                                          int32_t resizeTextMaxSize, int32_t verticalOverFlow,
                                          int32_t horizontalOverflow, bool updateBounds, int32_t anchor,
                                          float extentsX, float extentsY, float pivotX, float pivotY,
                                          bool generateOutOfBounds)
{
    // The colour is this method's own by-value copy, passed on by reference; it lives until the
    // call returns, so its address holds for that long and no longer.
    return INTERNAL_CALL_Populate_Internal_cpp(this, str, font, color, fontSize, lineSpacing, style, richText,
                                               resizeTextForBestFit, resizeTextMinSize, resizeTextMaxSize,
                                               verticalOverFlow, horizontalOverflow, updateBounds, anchor,
                                               extentsX, extentsY, pivotX, pivotY, generateOutOfBounds);
}

bool TextGenerator::INTERNAL_CALL_Populate_Internal_cpp(
    TextGenerator* self, System::String* str, Font* font, Color& color, int32_t fontSize, float lineSpacing,
    int32_t style, bool richText, bool resizeTextForBestFit, int32_t resizeTextMinSize,
    int32_t resizeTextMaxSize, int32_t verticalOverFlow, int32_t horizontalOverflow, bool updateBounds,
    int32_t anchor, float extentsX, float extentsY, float pivotX, float pivotY, bool generateOutOfBounds)
{
    // Booleans cross as 32-bit values.
    static nabrix::InternalCall<bool(TextGenerator*, System::String*, Font*, Color*, int32_t, float, int32_t,
                                     int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                     float, float, float, float, int32_t)>
        icall(kInternalCallLookup_TextGenerator_INTERNAL_CALL_Populate_Internal_cpp);
    // The arguments must keep the order and widths of the signature above. The generator is passed
    // explicitly because this method is static, and the colour goes as a pointer.
    return icall(self, str, font, &color, fontSize, lineSpacing, style, richText ? 1 : 0,
                 resizeTextForBestFit ? 1 : 0, resizeTextMinSize, resizeTextMaxSize, verticalOverFlow,
                 horizontalOverflow, updateBounds ? 1 : 0, anchor, extentsX, extentsY, pivotX, pivotY,
                 generateOutOfBounds ? 1 : 0);
}

// Defines one member that forwards to its internal call, with a static call object of its own.
// Member is pasted onto the lookup constant's name, so Init needs
// kInternalCallLookup_TextGenerator_Init to exist and a renamed member needs a matching constant.
// Args carries its own parentheses and directly forms the call.
#define VELMO_TEXTGENERATOR_ICALL_(Return, Member, Params, Args, Signature)                                  \
    nabrix::ApiResult<Return> TextGenerator::Member Params                                                   \
    {                                                                                                        \
        static nabrix::InternalCall<Signature> icall(kInternalCallLookup_TextGenerator_##Member);            \
        return icall Args;                                                                                   \
    }
// The list-filling calls take a plain System::Object, so the compiler doesn't check the element
// type; the getters above pass the matching list. The array variants return an array instead and
// leave the cached lists and their flags alone.
VELMO_TEXTGENERATOR_ICALL_(void, Init, (), (this), void(TextGenerator*))
VELMO_TEXTGENERATOR_ICALL_(void, Dispose_cpp, (), (this), void(TextGenerator*))
VELMO_TEXTGENERATOR_ICALL_(Rect, get_rectExtents, (), (this), Rect(TextGenerator*))
VELMO_TEXTGENERATOR_ICALL_(int32_t, get_vertexCount, (), (this), int32_t(TextGenerator*))
VELMO_TEXTGENERATOR_ICALL_(int32_t, get_characterCount, (), (this), int32_t(TextGenerator*))
VELMO_TEXTGENERATOR_ICALL_(int32_t, get_lineCount, (), (this), int32_t(TextGenerator*))
VELMO_TEXTGENERATOR_ICALL_(int32_t, get_fontSizeUsedForBestFit, (), (this), int32_t(TextGenerator*))
VELMO_TEXTGENERATOR_ICALL_(void, GetVerticesInternal, (System::Object * list), (this, list),
                           void(TextGenerator*, System::Object*))
VELMO_TEXTGENERATOR_ICALL_(void, GetCharactersInternal, (System::Object * list), (this, list),
                           void(TextGenerator*, System::Object*))
VELMO_TEXTGENERATOR_ICALL_(void, GetLinesInternal, (System::Object * list), (this, list),
                           void(TextGenerator*, System::Object*))
VELMO_TEXTGENERATOR_ICALL_(nabrix::ArrayOf<UIVertex>*, GetVerticesArray, (), (this),
                           nabrix::ArrayOf<UIVertex>*(TextGenerator*))
VELMO_TEXTGENERATOR_ICALL_(nabrix::ArrayOf<UICharInfo>*, GetCharactersArray, (), (this),
                           nabrix::ArrayOf<UICharInfo>*(TextGenerator*))
VELMO_TEXTGENERATOR_ICALL_(nabrix::ArrayOf<UILineInfo>*, GetLinesArray, (), (this),
                           nabrix::ArrayOf<UILineInfo>*(TextGenerator*))
#undef VELMO_TEXTGENERATOR_ICALL_
