#pragma once
// VelmoEngine.TextGenerator: lays a string out with a font under a
// TextGenerationSettings record through the engine's native generator and
// hands back UI vertices (four per character quad), per-character carets
// (UICharInfo) and line starts (UILineInfo). A generation runs only when the
// text or the settings changed since the last one (or after Invalidate);
// the three result lists are filled lazily, once per generation.
#include "Managed/VelmoEngine/CanvasRenderer.h"
#include "Managed/VelmoEngine/Font.h"
#include "Managed/VelmoEngine/Geometry.h"

namespace VelmoEngine
{
struct TextGenerationSettings
{
    NABRIX_CLASS_BODY(TextGenerationSettings);
    nabrix::Ref<Font> font;
    Color color;
    int32_t fontSize;
    float lineSpacing;
    bool richText;
    FontStyle fontStyle;
    TextAnchor textAnchor;
    bool resizeTextForBestFit;
    int32_t resizeTextMinSize;
    int32_t resizeTextMaxSize;
    bool updateBounds;
    VerticalWrapMode verticalOverflow;
    HorizontalWrapMode horizontalOverflow;
    Vector2 generationExtents;
    Vector2 pivot;
    bool generateOutOfBounds;

    // All fields but generateOutOfBounds; colours as their 8-bit values,
    // spacing, extents and pivot approximately.
    bool Equals(TextGenerationSettings other);
    bool CompareColors(Color left, Color right);
    bool CompareVector2(Vector2 left, Vector2 right);
};

struct UICharInfo
{
    NABRIX_CLASS_BODY(UICharInfo);
    Vector2 cursorPos; // pen position before the character
    float charWidth;
};
static_assert(sizeof(UICharInfo) == 12, "UICharInfo is 12 bytes");

struct UILineInfo
{
    NABRIX_CLASS_BODY(UILineInfo);
    int32_t startCharIdx;
    int32_t height;
};
static_assert(sizeof(UILineInfo) == 8, "UILineInfo is 8 bytes");

struct TextGenerator : System::Object
{
    NABRIX_CLASS_BODY(TextGenerator);
    template <class T> using ListOf = System::Collections::Generic::List<T>;

    void* m_Ptr; // the native generator record; null after Dispose
    nabrix::Ref<System::String> m_LastString;
    TextGenerationSettings m_LastSettings;
    bool m_HasGenerated;
    bool m_LastValid;
    nabrix::Ref<ListOf<UIVertex>> m_Verts;
    nabrix::Ref<ListOf<UICharInfo>> m_Characters;
    nabrix::Ref<ListOf<UILineInfo>> m_Lines;
    bool m_CachedVerts;
    bool m_CachedCharacters;
    bool m_CachedLines;

    void Ctor() { Ctor(50); }
    void Ctor(int32_t initialCapacity);
    void Dispose();
    void Finalize();
    void Invalidate() { m_HasGenerated = false; }

    bool Populate(System::String* str, TextGenerationSettings settings);
    bool PopulateAlways(System::String* str, TextGenerationSettings settings);
    float GetPreferredWidth(System::String* str, TextGenerationSettings settings);
    float GetPreferredHeight(System::String* str, TextGenerationSettings settings);
    TextGenerationSettings ValidatedSettings(TextGenerationSettings settings);

    ListOf<UIVertex>* get_verts();
    ListOf<UICharInfo>* get_characters();
    ListOf<UILineInfo>* get_lines();
    void GetVertices(ListOf<UIVertex>* vertices) { GetVerticesInternal(vertices); }
    void GetCharacters(ListOf<UICharInfo>* characters) { GetCharactersInternal(characters); }
    void GetLines(ListOf<UILineInfo>* lines) { GetLinesInternal(lines); }
    int32_t get_characterCountVisible();

    // ---- internal calls
    void Init();
    void Dispose_cpp();
    bool Populate_Internal(System::String* str, Font* font, Color color, int32_t fontSize, float lineSpacing,
                           FontStyle style, bool richText, bool resizeTextForBestFit,
                           int32_t resizeTextMinSize, int32_t resizeTextMaxSize,
                           VerticalWrapMode verticalOverFlow, HorizontalWrapMode horizontalOverflow,
                           bool updateBounds, TextAnchor anchor, Vector2 extents, Vector2 pivot,
                           bool generateOutOfBounds);
    bool Populate_Internal_cpp(System::String* str, Font* font, Color color, int32_t fontSize,
                               float lineSpacing, int32_t style, bool richText, bool resizeTextForBestFit,
                               int32_t resizeTextMinSize, int32_t resizeTextMaxSize, int32_t verticalOverFlow,
                               int32_t horizontalOverflow, bool updateBounds, int32_t anchor, float extentsX,
                               float extentsY, float pivotX, float pivotY, bool generateOutOfBounds);
    static bool INTERNAL_CALL_Populate_Internal_cpp(
        TextGenerator* self, System::String* str, Font* font, Color& color, int32_t fontSize,
        float lineSpacing, int32_t style, bool richText, bool resizeTextForBestFit, int32_t resizeTextMinSize,
        int32_t resizeTextMaxSize, int32_t verticalOverFlow, int32_t horizontalOverflow, bool updateBounds,
        int32_t anchor, float extentsX, float extentsY, float pivotX, float pivotY, bool generateOutOfBounds);
    Rect get_rectExtents();
    int32_t get_vertexCount();
    int32_t get_characterCount();
    int32_t get_lineCount();
    int32_t get_fontSizeUsedForBestFit();
    void GetVerticesInternal(System::Object* vertices);
    void GetCharactersInternal(System::Object* characters);
    void GetLinesInternal(System::Object* lines);
    nabrix::Ref<nabrix::ArrayOf<UIVertex>> GetVerticesArray();
    nabrix::Ref<nabrix::ArrayOf<UICharInfo>> GetCharactersArray();
    nabrix::Ref<nabrix::ArrayOf<UILineInfo>> GetLinesArray();
};
} // namespace VelmoEngine
