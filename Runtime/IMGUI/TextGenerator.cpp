/*
 * Lays out a string with a font and stores the resulting vertices, carets, lines and sizes in the
 * generator. Populate runs a fresh TextLayout per pass; with best fit on, passes first search for
 * the largest size that fits, then one more pass at the chosen size supplies the results. Only
 * that last pass is shifted to its anchor and published, and success turns true at the very end.
 */
#include "Runtime/IMGUI/TextGenerator.h"

#include "Runtime/Core/UnicodeConversion.h"
#include "Runtime/IMGUI/Font.h"
#include "Runtime/IMGUI/RichText.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
void ResetVertices(std::vector<UIVertex>& vertices, size_t count)
{
    UIVertex blank;
    blank.position = Vector3f(0, 0, 0);
    blank.normal = Vector3f(0, 0, -1);
    blank.color = ColorRGBA32(255, 255, 255, 255);
    blank.uv0 = Vector2f(0, 0);
    blank.uv1 = Vector2f(0, 0);
    blank.tangent = Vector4f(1, 0, 0, -1);
    vertices.assign(count, blank);
}
} // namespace

void TextGenerator::Populate(const std::string& text, Font* font, const TextGenerationSettings& settings)
{
    success = false;
    if (font == nullptr)
        return;
    // The anchor's remainder by 3 is its column: 5 gives 2, right aligned. Anchors outside 0 to 8
    // align left.
    const int column = (settings.anchor >= 0 && settings.anchor <= 8) ? settings.anchor % 3 : 0;
    const int alignment = column == 1 ? kTextAlignCenter : column == 2 ? kTextAlignRight : kTextAlignLeft;
    const float wrapWidth = settings.horizontalOverflow == 1 ? FLT_MAX : settings.extents.x;
    const float heightLimit = settings.verticalOverflow == 1 ? FLT_MAX : settings.extents.y;

    std::vector<uint16_t> utf16(text.size() + 1);
    size_t units = 0;
    // Text that fails to convert is laid out as empty text.
    if (!ConvertUtf8ToUtf16(text.data(), text.size(), utf16.data(), units))
        units = 0;

    // Sizes come from scripts and content unchecked: limited here, the
    // search below never leaves the int range.
    const int requestedSize = ClampTextSize(settings.fontSize);
    // A requested size of 0 or less means the font's own size.
    const int fontSize = requestedSize != 0 ? requestedSize : ClampTextSize(font->GetFontSize());
    const int minSize = ClampTextSize(settings.resizeTextMinSize);
    int lower = minSize;
    // A maximum below the minimum is raised to it, because std::clamp needs ordered bounds.
    int upper = std::max(minSize, ClampTextSize(settings.resizeTextMaxSize));
    const bool bestFit = settings.resizeTextForBestFit;
    const int startSize = bestFit ? std::clamp(fontSize, lower, upper) : fontSize;
    // One quad of 4 vertices per UTF-8 byte plus one spare; valid UTF-8 never has more UTF-16
    // units than bytes.
    const size_t vertexCountForText = text.size() * 4 + 4;

    int size = startSize;
    int lastFitting = -1;
    bool searchDone = false;
    for (;;)
    {
        // Each pass starts from blank vertices, so no quads of a previously tried size remain.
        ResetVertices(vertices, vertexCountForText);
        const float scale = startSize != 0 ? (float)size / (float)startSize : 1.0f;
        TextLayout layout(utf16.data(), (int)units, *font, settings.color, startSize, wrapWidth, heightLimit,
                          settings.richText, settings.fontStyle, settings.lineSpacing, scale, alignment, 4,
                          true, settings.generateOutOfBounds, vertices);
        const bool fits = layout.Prepare() ? layout.Run() : false;
        if (bestFit && !searchDone)
        {
            if (fits)
            {
                lastFitting = size;
                lower = size;
            }
            else
                upper = size - 1;
            // Happens only when the first pass starts at the minimum and fails; making both bounds
            // equal ends the search.
            if (upper < lower)
                lower = upper = minSize;
            if (upper == lower)
            {
                searchDone = true;
                size = lastFitting != -1 ? lastFitting : startSize;
            }
            else
                size = lower + (int)std::ceil(((double)upper - (double)lower) / 2.0);
            // Rounding up keeps the next size above lower, so each pass narrows the range;
            // rounding down would try 21 forever between 21 and 22. With bounds 10 to 40, start 14
            // and 22 the largest fit, the passes try 14, 27, 20, 23, 21, 22, then 22 again for the
            // results.
            continue;
        }

        fontSizeUsedForBestFit = layout.GetFontSize();
        int anchor = settings.anchor;
        // When a line is taller than the limit, the anchor keeps its column but drops to 0 to 2: 7
        // becomes 1.
        if (layout.GetLineHeight() > heightLimit && anchor >= 3 && anchor <= 8)
            anchor %= 3;
        const Rectf bounds = layout.GetBounds();
        // The measured bounds replace the extents only on an axis that overflows, and only with
        // updateBounds set.
        rectSize = Vector2f(
            settings.horizontalOverflow == 1 && settings.updateBounds ? bounds.width : settings.extents.x,
            settings.verticalOverflow == 1 && settings.updateBounds ? bounds.height : settings.extents.y);
        const Vector2f offset =
            GetAnchoredTextOffset(rectSize, anchor, settings.pivot, true, rectSize.y - bounds.height);
        for (UIVertex& vertex : vertices)
        {
            vertex.position.x += offset.x;
            // Offset and position are added before the sign flips: 10 and 5 give -15. The carets
            // below get the same treatment, which keeps them aligned with the glyphs.
            vertex.position.y = -(offset.y + vertex.position.y);
        }
        const std::vector<Vector2f>& carets = layout.GetCaretPositions();
        const std::vector<float>& widths = layout.GetCharacterWidths();
        characters.resize(carets.size());
        for (size_t i = 0; i < carets.size(); ++i)
        {
            characters[i].cursorPos = Vector2f(carets[i].x + offset.x, -(carets[i].y + offset.y));
            characters[i].charWidth = widths[i];
        }
        const std::vector<int32_t>& starts = layout.GetLineStarts();
        const std::vector<float>& heights = layout.GetLineHeights();
        lines.resize(starts.size());
        for (size_t i = 0; i < starts.size(); ++i)
            lines[i] = UILineInfo{starts[i], TextSizeToInt(heights[i])};
        // The vertices array stays at its full size; vertexCount tells how many belong to written
        // quads.
        vertexCount = layout.GetWrittenQuadCount() * 4;
        success = true;
        return;
    }
}
