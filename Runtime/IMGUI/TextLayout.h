#pragma once
// Text generation: TextLayout turns a UTF-16 string, a Font and layout
// settings into one quad per character (spaces, line feeds and markup
// characters included, so character i always owns vertices 4i..4i+3), caret
// positions and advances per character, the list of lines and the block's
// size. Coordinates are pixels, x to the right and y downward from the top
// of the first line; producers convert them to their own space.
// TextGenerator (TextGenerator.h) is the UI's entry with best-fit sizing.
#include "Runtime/IMGUI/RichText.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>
#include <vector>

class Font;

// The UI system's vertex record (60 bytes). The layout writes position,
// colour and uv0; the other fields keep what the caller put there.
struct UIVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    Vector2f uv0;
    Vector2f uv1;
    Vector4f tangent;
};
static_assert(sizeof(UIVertex) == 60, "UIVertex is 60 bytes");

enum TextAlignment
{
    kTextAlignLeft = 0,
    kTextAlignCenter = 1,
    kTextAlignRight = 2,
};

struct TextStyleState
{
    int32_t style;
    ColorRGBA32 colour;
    int32_t size; // 0: the layout's font size
    int32_t material;
    float quadX, quadY, quadWidth, quadHeight;
};

class TextLayout
{
public:
    static constexpr int kMaxMaterials = 8;
    static constexpr int kMaxCharacters = 16382;

    // size 0: the font's own size. wrapWidth <= 0: no wrapping.
    TextLayout(const uint16_t* text, int length, Font& font, ColorRGBA32 colour, int size, float wrapWidth,
               float heightLimit, bool richText, int fontStyle, float lineSpacing, float scale, int alignment,
               int tabSize, bool pixelCorrect, bool generateOutOfBounds, std::vector<UIVertex>& vertices);

    // Parses markup, requests the glyphs and sizes the outputs; false when
    // not even one line fits the height limit.
    bool Prepare();
    // Lays out every character; returns whether the text fitted.
    bool Run();
    Rectf GetBounds() const;

    int GetCharacterCount() const { return m_CharacterCount; }
    int GetFontSize() const { return m_FontSize; }
    int GetMaterialCount() const { return m_MaterialCount; }
    float GetLineHeight() const { return m_LineHeight; }
    bool Fits() const { return m_Fits; }
    // Quads written from the start of the array (the rest stay as the caller
    // made them).
    int GetWrittenQuadCount() const { return m_WrittenQuads; }
    const std::vector<MarkupSpan>& GetMarkup() const { return m_Markup; }
    const std::vector<uint16_t>& GetIndices(int material) const { return m_IndexLists[material]; }
    const std::vector<Vector2f>& GetCaretPositions() const { return m_CaretPositions; }
    const std::vector<float>& GetCharacterWidths() const { return m_CharWidths; }
    const std::vector<int32_t>& GetLineStarts() const { return m_LineStarts; }
    const std::vector<float>& GetLineHeights() const { return m_LineHeights; }

private:
    float Snap(float value) const;
    void ApplyMarkupAt();
    void WriteEmptyQuad(int index);
    void AddIndices(int material, int firstVertex);
    bool AddGlyph(uint16_t c);
    void AddSpace();
    bool AddTab();
    bool AddLineBreak();
    bool FinishLine();
    void OffsetQuadsAndCarets(int first, int count, float dx, float dy);
    void AlignLine(int first, int count, float width);
    float GetLineOffset() const;
    void NoteQuad(int index);

    std::vector<MarkupSpan> m_Markup;
    std::vector<uint16_t> m_IndexLists[kMaxMaterials];
    std::vector<UIVertex>& m_Vertices;
    Font& m_Font;
    int m_FontSize;
    const uint16_t* m_Text;
    int m_TextLength;
    int m_Alignment;
    float m_WrapWidth;
    float m_HeightLimit;
    bool m_RichText;
    bool m_PixelCorrect;
    int m_FontStyle;
    int m_TabSize;
    float m_LineSpacing;
    float m_Scale;
    bool m_GenerateOutOfBounds;
    size_t m_MarkupIndex = 0;
    int m_Index = 0;
    int m_PreviousChar = -1;
    int m_WordStart = 0;
    int m_LineStart = 0;
    int m_SpaceRunStart = 0;
    int m_CharacterCount = 0;
    int m_MaterialCount = 1;
    float m_LineHeight = 0;
    float m_LineWidth = 0;
    float m_WordWidth = 0;
    float m_WidthBeforeSpaces = 0;
    float m_WordStartX = 0;
    float m_PendingSpaceWidth = 0;
    int m_PendingSpaceCount = 0;
    float m_MaxLineWidth = 0;
    Vector3f m_Cursor{0, 0, 0};
    std::vector<TextStyleState> m_StyleStack;
    float m_BaseLineHeight = 0;
    std::vector<float> m_CharHeights;
    bool m_Fits = true;
    bool m_Prepared = false;
    int m_WrittenQuads = 0;
    std::vector<Vector2f> m_CaretPositions;
    std::vector<int32_t> m_LineStarts;
    std::vector<float> m_LineHeights;
    std::vector<float> m_CharWidths;
};

enum TextAnchor
{
    kUpperLeft = 0,
    kUpperCenter,
    kUpperRight,
    kMiddleLeft,
    kMiddleCenter,
    kMiddleRight,
    kLowerLeft,
    kLowerCenter,
    kLowerRight,
};

// Where a block of the given size goes inside a rectangle (see
// TextGenerator::Populate); spareHeight is the rectangle's height minus the
// text's.
Vector2f GetAnchoredTextOffset(const Vector2f& size, int anchor, const Vector2f& pivot, bool pixelCorrect,
                               float spareHeight);
