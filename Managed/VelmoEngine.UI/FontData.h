#pragma once
// VelmoEngine.UI.FontData: the font settings a UI text keeps, with their
// defaults and the repair of out-of-range sizes after loading; and
// FontUpdateTracker, which keeps per font the texts that show it so that a
// rebuild of the font's glyph texture reaches every one of them.
#include "Platform/Nabrix/Corlib/Corlib.h"
#include "Platform/Nabrix/Corlib/Dictionary.h"
#include "Platform/Nabrix/Corlib/List.h"

#include "Managed/VelmoEngine/Font.h"

namespace VelmoEngine::UI
{
// A value record; a record made without defaultFontData is all zero.
struct FontData
{
    NABRIX_CLASS_BODY(FontData);
    nabrix::Ref<VelmoEngine::Font> m_Font;
    int32_t m_FontSize;
    FontStyle m_FontStyle;
    bool m_BestFit;
    int32_t m_MinSize;
    int32_t m_MaxSize;
    TextAnchor m_Alignment;
    bool m_RichText;
    HorizontalWrapMode m_HorizontalOverflow;
    VerticalWrapMode m_VerticalOverflow;
    float m_LineSpacing;

    static FontData get_defaultFontData();

    nabrix::Ref<VelmoEngine::Font> get_font() { return m_Font; }
    void set_font(VelmoEngine::Font* value) { m_Font = value; }
    int32_t get_fontSize() { return m_FontSize; }
    void set_fontSize(int32_t value) { m_FontSize = value; }
    FontStyle get_fontStyle() { return m_FontStyle; }
    void set_fontStyle(FontStyle value) { m_FontStyle = value; }
    bool get_bestFit() { return m_BestFit; }
    void set_bestFit(bool value) { m_BestFit = value; }
    int32_t get_minSize() { return m_MinSize; }
    void set_minSize(int32_t value) { m_MinSize = value; }
    int32_t get_maxSize() { return m_MaxSize; }
    void set_maxSize(int32_t value) { m_MaxSize = value; }
    TextAnchor get_alignment() { return m_Alignment; }
    void set_alignment(TextAnchor value) { m_Alignment = value; }
    bool get_richText() { return m_RichText; }
    void set_richText(bool value) { m_RichText = value; }
    HorizontalWrapMode get_horizontalOverflow() { return m_HorizontalOverflow; }
    void set_horizontalOverflow(HorizontalWrapMode value) { m_HorizontalOverflow = value; }
    VerticalWrapMode get_verticalOverflow() { return m_VerticalOverflow; }
    void set_verticalOverflow(VerticalWrapMode value) { m_VerticalOverflow = value; }
    float get_lineSpacing() { return m_LineSpacing; }
    void set_lineSpacing(float value) { m_LineSpacing = value; }

    void OnBeforeSerialize() {}
    // Sizes outside 0..300 are clamped; the rest is taken as loaded.
    void OnAfterDeserialize();
};

struct Text;

// Fonts are entered once, with the tracker's rebuild handler added to the
// font's callback; their lists stay (possibly empty) for the program's life.
struct FontUpdateTracker : System::Object
{
    NABRIX_CLASS_BODY(FontUpdateTracker);
    using TextList = System::Collections::Generic::List<Text*>;
    using TrackedMap = System::Collections::Generic::Dictionary<VelmoEngine::Font*, TextList*>;

    static TrackedMap* m_Tracked;

    static void TrackText(Text* t);
    static void UntrackText(Text* t);
    static nabrix::Ref<VelmoEngine::Font::FontTextureRebuildCallback> RebuildForFont(VelmoEngine::Font* f);

    // The handler's closure: the font it was made for.
    struct RebuildClosure : System::Object
    {
        NABRIX_CLASS_BODY(RebuildClosure);
        nabrix::Ref<VelmoEngine::Font> f;
        void Invoke();
    };
};
} // namespace VelmoEngine::UI
