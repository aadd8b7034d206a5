/*
 * Turns a UTF-16 string into vertices, carets, widths, lines and bounds in one pass over the
 * characters. Prepare comes first: it parses markup, requests glyphs and sizes the arrays that Run
 * then fills by index. For each position Run lets ApplyMarkupAt consume tags and update the style
 * stack, then hands the character to the glyph, space, tab or line feed step. These steps share
 * the cursor and the word and line start marks, so a word already placed can still be moved to the
 * next line. GetBounds has meaning once Run has finished.
 */
#include "Runtime/IMGUI/TextLayout.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/IMGUI/Font.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// A null text or a negative length counts as empty text. The style pushed here is the base of the
// stack and stays there for the whole layout, so reading the top of the stack is valid at any
// point.
TextLayout::TextLayout(const uint16_t* text, int length, Font& font, ColorRGBA32 colour, int size,
                       float wrapWidth, float heightLimit, bool richText, int fontStyle, float lineSpacing,
                       float scale, int alignment, int tabSize, bool pixelCorrect, bool generateOutOfBounds,
                       std::vector<UIVertex>& vertices)
    : m_Vertices(vertices), m_Font(font), m_Text(text),
      m_TextLength(text != nullptr ? std::max(length, 0) : 0), m_Alignment(alignment), m_WrapWidth(wrapWidth),
      m_HeightLimit(heightLimit), m_RichText(richText), m_PixelCorrect(pixelCorrect), m_FontStyle(fontStyle),
      m_TabSize(tabSize), m_LineSpacing(lineSpacing), m_Scale(scale),
      m_GenerateOutOfBounds(generateOutOfBounds)
{
    const int baseSize = size != 0 ? size : font.GetFontSize();
    // The scaled size is rounded to the nearest whole number: 13 at scale 1.5 gives 19.5 and
    // becomes 20, as long as neither clamp changes it.
    m_FontSize = ClampTextSize(TextSizeToInt(std::floor((float)ClampTextSize(baseSize) * scale + 0.5f)));
    m_StyleStack.push_back(TextStyleState{fontStyle, colour, m_FontSize, 0, 0, 0, 1, 1});
}

float TextLayout::Snap(float value) const
{
    // Halves round upward for negative values too: 2.5 becomes 3 and -2.5 becomes -2.
    return m_PixelCorrect ? std::floor(value + 0.5f) : value;
}

bool TextLayout::Prepare()
{
    if (m_RichText)
        ParseRichText(m_Text, m_TextLength, m_Markup, m_Scale);
    m_MaterialCount = 1;
    // The base line height comes from the smallest size in use. Lines start from it and grow with
    // their characters, so a line holding only small text can stay low.
    int smallest = m_FontSize;
    for (MarkupSpan& span : m_Markup)
    {
        if (span.flags & kMarkupClosing)
            continue;
        if (span.flags & kMarkupSize)
        {
            const int spanSize = span.size != 0 ? TextSizeToInt((float)span.size * m_Scale) : m_FontSize;
            smallest = std::min(smallest, spanSize);
        }
        if (span.flags & (kMarkupMaterial | kMarkupQuad))
        {
            // Forcing a bad material index to 0 keeps m_MaterialCount at kMaxMaterials or less,
            // which callers rely on when they loop over the index lists.
            if (span.material >= kMaxMaterials || span.material < 0)
            {
                char message[64];
                std::snprintf(message, sizeof(message), "Only %d materials are allowed per TextMesh.",
                              kMaxMaterials);
                WarningString(message);
                span.material = 0;
            }
            m_MaterialCount = std::max(m_MaterialCount, span.material + 1);
        }
    }
    // The space is requested separately because its advance sets the tab width even when the text
    // contains no space.
    const uint16_t space = ' ';
    m_Font.CacheFontForText(&space, 1, m_FontSize, m_FontStyle);
    // The font receives a copy through a non-const pointer, so m_Markup keeps its contents for Run
    // whatever the call does with it.
    std::vector<MarkupSpan> markupCopy = m_Markup;
    m_Font.CacheFontForText(m_Text, m_TextLength, m_FontSize, m_FontStyle, &markupCopy);

    float spaceAdvance = m_Font.GetCharacterWidth(' ', m_FontSize, m_FontStyle);
    if (spaceAdvance == 0)
        spaceAdvance = 4;
    // Until here m_TabSize counts spaces; from here on it is in pixels, so an advance of 5 and a
    // tab size of 4 give stops 20 pixels apart. Because the member is overwritten, Prepare must
    // run once per layout.
    m_TabSize = TextSizeToInt(spaceAdvance * (float)m_TabSize);

    m_BaseLineHeight = m_LineHeight = Snap(m_Font.GetLineSpacing(smallest) * m_LineSpacing);
    m_CharHeights.clear();
    m_Cursor = Vector3f(0, 0, 0);
    m_CharacterCount = m_TextLength;
    // Vertex indices are 16 bits wide. At 16382 characters the quads plus the terminator's take
    // 16382 * 4 + 4 = 65532 vertices; one more character would reach 65536 and trigger the cap.
    if ((int64_t)m_TextLength * 4 + 4 >= 65536)
        m_CharacterCount = kMaxCharacters;
    // The extra slot belongs to the line feed that Run supplies after the last character, and it
    // also holds the caret position at the end of the text.
    m_CaretPositions.assign((size_t)m_CharacterCount + 1, Vector2f(0, 0));
    m_CharWidths.assign((size_t)m_CharacterCount + 1, 0.0f);
    m_Vertices.resize((size_t)m_CharacterCount * 4 + 4);
    m_CharHeights.reserve((size_t)m_CharacterCount + 1);
    m_Prepared = true;
    m_Fits = m_BaseLineHeight <= m_HeightLimit;
    return m_Fits;
}

void TextLayout::NoteQuad(int index)
{
    m_WrittenQuads = std::max(m_WrittenQuads, index + 1);
}

// Collapses the quad to a point at the cursor and adds no indices, so nothing is drawn while the
// character keeps its place in the vertex array. Colour and uv0 are left as they were.
void TextLayout::WriteEmptyQuad(int index)
{
    UIVertex* quad = &m_Vertices[(size_t)index * 4];
    for (int k = 0; k < 4; ++k)
        quad[k].position = m_Cursor;
    NoteQuad(index);
}

// Splits the quad into two triangles sharing the diagonal from corner 0 to corner 2. For b = 8 the
// list gains 9, 10, 8, 10, 11, 8. AddGlyph depends on the count of six when it takes a glyph back.
void TextLayout::AddIndices(int material, int b)
{
    std::vector<uint16_t>& list = m_IndexLists[std::clamp(material, 0, kMaxMaterials - 1)];
    const uint16_t first = (uint16_t)b;
    list.insert(list.end(), {uint16_t(first + 1), uint16_t(first + 2), first, uint16_t(first + 2),
                             uint16_t(first + 3), first});
}

// Consumes the tags that start at the current index, several in a row if they touch, and leaves
// m_Index on the next character to lay out. It adds one height per tag character and one for that
// next character, so m_CharHeights holds exactly m_Index + 1 entries on return. The spans must be
// in order of their start.
void TextLayout::ApplyMarkupAt()
{
    while (m_MarkupIndex < m_Markup.size() && m_Markup[m_MarkupIndex].start <= m_Index)
    {
        const MarkupSpan& span = m_Markup[m_MarkupIndex];
        int end = m_Index + std::max(span.length, 0);
        const bool clamped = end > m_CharacterCount;
        if (clamped)
            end = m_CharacterCount;
        for (int k = m_Index; k < end; ++k)
        {
            WriteEmptyQuad(k);
            m_CaretPositions[k] = Vector2f(m_Cursor.x, m_Cursor.y);
            m_CharWidths[k] = 0;
            m_CharHeights.push_back(m_LineHeight);
        }
        m_Index = end;
        if (clamped)
        {
            // A tag running past the end of the laid-out text: nothing follows.
            m_MarkupIndex = m_Markup.size();
            break;
        }
        if (span.flags & kMarkupClosing)
        {
            // The base style is kept even if there are more closing tags than opening ones.
            if (m_StyleStack.size() > 1)
                m_StyleStack.pop_back();
        }
        else
        {
            // Starting from a copy of the top lets nested tags inherit whatever they don't set;
            // bold inside italic yields both, since style bits are combined.
            TextStyleState top = m_StyleStack.back();
            top.style |= span.flags & (kMarkupBold | kMarkupItalic);
            if (span.flags & kMarkupColor)
                top.colour = span.colour;
            if (span.flags & kMarkupSize)
                top.size = span.size;
            if (span.flags & (kMarkupMaterial | kMarkupQuad))
                top.material = span.material;
            if (span.flags & kMarkupQuad)
            {
                top.quadX = span.quadX;
                top.quadY = span.quadY;
                top.quadWidth = span.quadWidth;
                top.quadHeight = span.quadHeight;
            }
            m_StyleStack.push_back(top);
            // The image uses the vertices of the tag's own last character, the slot just before
            // m_Index. At index 0 there is no such slot.
            if ((span.flags & kMarkupQuad) && m_Index > 0)
            {
                const float ascent = m_Font.GetAscent();
                const int size = top.size != 0 ? top.size : m_Font.GetFontSize();
                // The image is as tall as the ascent at the current size, and its width follows
                // the proportions of the tag's rectangle. With font size 10, ascent 8 and size 20,
                // h is 16; a 2 by 1 rectangle then gives w = 32.
                const float h =
                    m_Font.GetFontSize() != 0 ? (float)size / (float)m_Font.GetFontSize() * ascent : ascent;
                const float w = top.quadHeight != 0 ? h * top.quadWidth / top.quadHeight : 0.0f;
                const int last = m_Index - 1;
                UIVertex* quad = &m_Vertices[(size_t)last * 4];
                const float x0 = m_Cursor.x, x1 = m_Cursor.x + w;
                const float yTop = m_Cursor.y + ascent - h, yBottom = m_Cursor.y + ascent;
                const float rx = top.quadX, ry = top.quadY, rw = top.quadWidth, rh = top.quadHeight;
                quad[0].position = Vector3f(x0, yTop, m_Cursor.z);
                quad[1].position = Vector3f(x1, yTop, m_Cursor.z);
                quad[2].position = Vector3f(x1, yBottom, m_Cursor.z);
                quad[3].position = Vector3f(x0, yBottom, m_Cursor.z);
                // Positions grow downward but texture v grows upward, so the top corners take ry +
                // rh.
                quad[0].uv0 = Vector2f(rx, ry + rh);
                quad[1].uv0 = Vector2f(rx + rw, ry + rh);
                quad[2].uv0 = Vector2f(rx + rw, ry);
                quad[3].uv0 = Vector2f(rx, ry);
                for (int k = 0; k < 4; ++k)
                    quad[k].color = top.colour;
                m_Cursor.x += Snap(w);
                m_LineWidth = m_Cursor.x;
                m_LineHeight = std::max(m_LineHeight, h);
                AddIndices(top.material, last * 4);
            }
        }
        ++m_MarkupIndex;
    }
    const int size = m_StyleStack.back().size;
    m_CharHeights.push_back(Snap(m_Font.GetLineSpacing(size) * m_LineSpacing));
}

// Moves quads and carets together so that they stay matched. The range is cut to the existing
// slots, the terminator's included.
void TextLayout::OffsetQuadsAndCarets(int first, int count, float dx, float dy)
{
    const int end = std::min(first + count, m_CharacterCount + 1);
    for (int k = std::max(first, 0); k < end; ++k)
    {
        UIVertex* quad = &m_Vertices[(size_t)k * 4];
        for (int v = 0; v < 4; ++v)
        {
            quad[v].position.x += dx;
            quad[v].position.y += dy;
        }
        m_CaretPositions[k].x += dx;
        m_CaretPositions[k].y += dy;
    }
}

void TextLayout::AlignLine(int first, int count, float width)
{
    if (m_Alignment == kTextAlignCenter)
        OffsetQuadsAndCarets(first, count, Snap(-width * 0.5f), 0);
    else if (m_Alignment == kTextAlignRight)
        OffsetQuadsAndCarets(first, count, -width, 0);
}

float TextLayout::GetLineOffset() const
{
    if (m_Font.IsDynamic())
    {
        const float fontLineSpacing = m_Font.GetLineSpacing(0);
        const int fontSize = m_Font.GetFontSize();
        if (fontSize == 0 || fontLineSpacing == 0 || m_LineSpacing == 0)
            return 0;
        const float s = (float)fontSize * (m_LineHeight / m_LineSpacing) / fontLineSpacing;
        return Snap(m_Font.GetAscent() * (s / (float)fontSize - 1.0f));
    }
    return m_LineHeight - m_BaseLineHeight;
}

// Places the glyph at the cursor first and tests the wrap width afterwards; if the line is too
// long, the current word, this glyph included, is moved down. A false return means the glyph was
// dropped for lack of height, and Run stops.
bool TextLayout::AddGlyph(uint16_t c)
{
    const int index = m_Index;
    const TextStyleState& top = m_StyleStack.back();
    Rectf glyph, uv;
    bool flipped = false;
    m_Font.GetCharacterRenderInfo(c, top.size, top.style, glyph, uv, flipped);
    const float a = Snap(m_Font.GetCharacterWidth(c, top.size, top.style));
    m_CharWidths[index] = a;
    if (m_PixelCorrect)
    {
        glyph.x = Snap(glyph.x);
        glyph.y = Snap(glyph.y);
        glyph.width = Snap(glyph.width);
        glyph.height = Snap(glyph.height);
    }
    float kerning = 0;
    if (!m_Font.GetKerningValues().empty() && m_PreviousChar != -1 &&
        m_Font.LookupKerning((uint16_t)m_PreviousChar, c, kerning))
    {
        // Kerning is stored for the font's own size: -1 at size 10 becomes -2 when laying out at
        // 20.
        if (m_FontSize != 0 && m_Font.GetFontSize() != 0)
            kerning = Snap(kerning * (float)m_FontSize / (float)m_Font.GetFontSize());
        m_Cursor.x += kerning;
    }

    UIVertex* quad = &m_Vertices[(size_t)index * 4];
    const float x = m_Cursor.x, y = m_Cursor.y, z = m_Cursor.z;
    // The glyph rectangle's y runs against the layout's downward y, so it is subtracted from the
    // cursor.
    quad[0].position = Vector3f(glyph.x + x, y - glyph.y, z);
    quad[1].position = Vector3f(glyph.x + glyph.width + x, y - glyph.y, z);
    quad[2].position = Vector3f(glyph.x + glyph.width + x, y - (glyph.y + glyph.height), z);
    quad[3].position = Vector3f(glyph.x + x, y - (glyph.y + glyph.height), z);
    quad[1].uv0 = Vector2f(uv.x + uv.width, uv.y + uv.height);
    quad[3].uv0 = Vector2f(uv.x, uv.y);
    // Corners 1 and 3 have the same coordinates either way; swapping those of 0 and 2 is what
    // turns a glyph stored flipped in the texture.
    if (!flipped)
    {
        quad[0].uv0 = Vector2f(uv.x, uv.y + uv.height);
        quad[2].uv0 = Vector2f(uv.x + uv.width, uv.y);
    }
    else
    {
        quad[0].uv0 = Vector2f(uv.x + uv.width, uv.y);
        quad[2].uv0 = Vector2f(uv.x, uv.y + uv.height);
    }
    for (int k = 0; k < 4; ++k)
        quad[k].color = top.colour;
    AddIndices(top.material, index * 4);
    NoteQuad(index);

    m_LineHeight = std::max(m_LineHeight, m_CharHeights[index]);

    // Wrapping at x = 0 cannot make room: a line never becomes empty.
    if (m_WrapWidth > 0 && a + m_Cursor.x > m_WrapWidth && m_Cursor.x > 0)
    {
        // The word began with the line, so no earlier break exists and it is split before this
        // glyph. With a wrap width of 50 and glyphs 20 wide, the third would end at 60 and opens
        // the next line.
        if (m_WordStart == m_LineStart)
        {
            m_SpaceRunStart = m_LineStart;
            m_WordStart = index;
            m_WordWidth = 0;
            m_WordStartX = m_WidthBeforeSpaces = m_Cursor.x;
        }
        // m_LineHeight may already include the word that is about to leave, so both heights are
        // recomputed from the characters on each side of the break.
        float finished = m_CharHeights[m_LineStart];
        for (int k = m_LineStart; k < m_WordStart; ++k)
            finished = std::max(finished, m_CharHeights[k]);
        float next = m_BaseLineHeight;
        for (int k = m_WordStart; k <= index; ++k)
            next = std::max(next, m_CharHeights[k]);
        m_LineHeight = next;
        bool overflow = false;
        if (m_Cursor.y + finished + next > m_HeightLimit)
        {
            m_Fits = false;
            if (!m_GenerateOutOfBounds)
            {
                // Without room for another line the word is not moved. Its earlier characters stay
                // on this line and so count toward its height.
                overflow = true;
                for (int k = m_WordStart; k < index; ++k)
                    finished = std::max(finished, m_CharHeights[k]);
            }
        }
        const float offset = GetLineOffset();
        if (offset != 0)
            OffsetQuadsAndCarets(m_LineStart, (overflow ? index : m_WordStart) - m_LineStart, 0, offset);
        m_LineStarts.push_back(m_LineStart);
        m_LineHeights.push_back(finished);
        if (overflow)
        {
            // This glyph already has a quad and six indices, the last ones in its material's list;
            // both are undone so that it isn't drawn.
            WriteEmptyQuad(index);
            std::vector<uint16_t>& list = m_IndexLists[std::clamp(top.material, 0, kMaxMaterials - 1)];
            list.resize(list.size() - 6);
            AlignLine(m_LineStart, index - m_LineStart - m_PendingSpaceCount,
                      m_Cursor.x - m_PendingSpaceWidth);
            m_MaxLineWidth = std::max(m_MaxLineWidth, m_Cursor.x);
            m_Cursor.y += finished;
            return false;
        }
        // Aligning by the width before the spaces keeps trailing spaces from pushing centred or
        // right-aligned text sideways.
        AlignLine(m_LineStart, m_WordStart - m_LineStart, m_WidthBeforeSpaces);
        m_MaxLineWidth = std::max(m_MaxLineWidth, m_WordStartX);
        m_Cursor.y += finished;
        // Brings the word back to x = 0 and down one line. If it started at x = 35, its quads and
        // carets move by -35 and the cursor follows.
        OffsetQuadsAndCarets(m_WordStart, index - m_WordStart + 1, -m_WordStartX, finished);
        m_Cursor.x -= m_WordStartX;
        m_LineWidth = m_WordWidth;
        // The spaces before the moved word end the finished line: they must
        // not count toward the new line's width.
        m_PendingSpaceWidth = 0;
        m_PendingSpaceCount = 0;
        m_LineStart = m_SpaceRunStart = m_WordStart;
        m_WordStartX = 0;
    }
    m_WordWidth += a;
    m_Cursor.x += a;
    // Spaces join the line width only when a glyph follows them. For "a b" with glyphs 10 wide and
    // a space of 4, the width goes from 10 to 24; trailing spaces would leave it at 10.
    m_LineWidth += a + m_PendingSpaceWidth;
    m_PendingSpaceWidth = 0;
    m_PendingSpaceCount = 0;
    m_PreviousChar = c;
    return true;
}

// A space is not tested against the wrap width and may hang past it; the next glyph triggers the
// wrap. Only the first space of a run records where the visible text ended.
void TextLayout::AddSpace()
{
    const int index = m_Index;
    WriteEmptyQuad(index);
    const TextStyleState& top = m_StyleStack.back();
    const float w = m_Font.GetCharacterWidth(' ', top.size, top.style);
    m_CharWidths[index] = w;
    if (m_PendingSpaceCount == 0)
    {
        m_WidthBeforeSpaces = m_Cursor.x;
        m_SpaceRunStart = index;
    }
    m_PendingSpaceWidth += w;
    m_PendingSpaceCount += 1;
    m_WordStart = index + 1;
    m_WordWidth = 0;
    m_Cursor.x += w;
    m_WordStartX = m_Cursor.x;
}

// Line feed steps from the alignment on; false when the next line would
// not fit.
bool TextLayout::FinishLine()
{
    const int index = m_Index;
    // The count includes the breaking character, so its caret moves with the line.
    AlignLine(m_LineStart, index - m_LineStart + 1, m_LineWidth);
    const float offset = GetLineOffset();
    if (offset != 0)
        OffsetQuadsAndCarets(m_LineStart, index - m_LineStart + 1, 0, offset);
    m_LineStarts.push_back(m_LineStart);
    m_LineHeights.push_back(m_LineHeight);
    m_MaxLineWidth = std::max(m_MaxLineWidth, m_LineWidth);
    m_Cursor.y += m_LineHeight;
    // The breaking character's height stands in for the next line's. With a limit of 50 and lines
    // of 20, the second break leaves y at 40, and 40 + 20 no longer fits.
    const bool result = !(m_Cursor.y + m_CharHeights[index] > m_HeightLimit);
    if (!result && !m_GenerateOutOfBounds)
        return false;
    m_LineHeight = m_BaseLineHeight;
    m_Cursor.x = 0;
    m_LineWidth = 0;
    m_PendingSpaceWidth = 0;
    m_PendingSpaceCount = 0;
    m_LineStart = m_WordStart = m_SpaceRunStart = index + 1;
    return result;
}

bool TextLayout::AddLineBreak()
{
    WriteEmptyQuad(m_Index);
    m_CharWidths[m_Index] = 0;
    return FinishLine();
}

bool TextLayout::AddTab()
{
    const int index = m_Index;
    if (m_PendingSpaceCount == 0)
    {
        m_WidthBeforeSpaces = m_Cursor.x;
        m_SpaceRunStart = index;
    }
    m_PendingSpaceWidth = 0;
    m_PendingSpaceCount = 0;
    // The stop lies strictly beyond the cursor: with tabs of 16, both x = 16 and x = 20 go to 32.
    // A tab size of zero leaves the cursor in place.
    const float stop =
        m_TabSize > 0 ? (float)m_TabSize * (std::floor(m_Cursor.x / (float)m_TabSize) + 1.0f) : m_Cursor.x;
    if (m_WrapWidth <= 0 || stop <= m_WrapWidth)
    {
        // Unlike spaces, a tab counts toward the line width at once, and the spaces before it are
        // already part of the cursor position.
        m_Cursor.x = m_LineWidth = stop;
        WriteEmptyQuad(index);
        m_CharWidths[index] = 0;
        m_WordStart = index + 1;
        m_WordWidth = 0;
        m_WordStartX = m_Cursor.x;
        return true;
    }
    // A stop past the wrap width makes the tab act as a line feed.
    WriteEmptyQuad(index);
    m_CharWidths[index] = 0;
    if (!FinishLine())
    {
        m_Fits = false;
        if (!m_GenerateOutOfBounds)
            return false;
    }
    return true;
}

bool TextLayout::Run()
{
    if (!m_Prepared)
        return false;
    // The loop runs one step past the text and treats that position as a line feed, so the last
    // line is closed like the others and empty text still yields one line.
    for (m_Index = 0; m_Index <= m_CharacterCount; ++m_Index)
    {
        ApplyMarkupAt();
        const uint16_t c = m_Index == m_CharacterCount ? uint16_t(10) : m_Text[m_Index];
        m_CaretPositions[m_Index] = Vector2f(m_Cursor.x, m_Cursor.y);
        if (c == 9)
        {
            if (!AddTab())
                return false;
        }
        else if (c == 32)
            AddSpace();
        else if (c == 10)
        {
            if (!AddLineBreak())
            {
                // After the final line feed no further line is needed, so a failed height test
                // there doesn't count against the fit.
                m_Fits = m_Fits && m_Index == m_CharacterCount;
                if (!m_GenerateOutOfBounds)
                    return m_Fits;
            }
        }
        else if (!AddGlyph(c))
            return false;
    }
    return m_Fits;
}

// The x origin mirrors the shift made by AlignLine, and the height is the cursor's y after the
// last finished line.
Rectf TextLayout::GetBounds() const
{
    const float w = Snap(m_MaxLineWidth);
    switch (m_Alignment)
    {
    case kTextAlignRight:
        return Rectf(-w, 0, w, m_Cursor.y);
    case kTextAlignCenter:
        return Rectf(-Snap(m_MaxLineWidth * 0.5f), 0, w, m_Cursor.y);
    case kTextAlignLeft:
        return Rectf(0, 0, w, m_Cursor.y);
    default:
        return Rectf(0, 0, 0, m_Cursor.y);
    }
}

// The anchor splits into column (anchor % 3) and row (anchor / 3). For size 200 by 100, anchor 5,
// a centred pivot and 40 spare, cx is 200 and ry is 20, giving (100, -30). An anchor outside 0 to
// 8 is treated as upper left.
Vector2f GetAnchoredTextOffset(const Vector2f& size, int anchor, const Vector2f& pivot, bool pixelCorrect,
                               float spareHeight)
{
    auto snap = [pixelCorrect](float v) { return pixelCorrect ? std::floor(v + 0.5f) : v; };
    float cx = 0, ry = 0;
    if (anchor >= 0 && anchor <= 8)
    {
        const int column = anchor % 3, row = anchor / 3;
        cx = column == 1 ? snap(size.x * 0.5f) : column == 2 ? snap(size.x) : 0.0f;
        ry = row == 1 ? snap(spareHeight * 0.5f) : row == 2 ? snap(spareHeight) : 0.0f;
    }
    return Vector2f(cx - pivot.x * size.x, ry - (1.0f - pivot.y) * size.y);
}
