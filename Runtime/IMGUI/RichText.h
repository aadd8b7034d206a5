#pragma once
// Rich-text markup: inline tags ("<b>", "<i>", "<color=...>", "<size=...>",
// "<material=...>", "<quad ...>") scanned once into spans that the text
// layout applies while it walks the string. The string itself never changes;
// markup that does not nest is dropped as a whole, so its tags show as text.
#include "Runtime/Math/Color.h"

#include <cstdint>
#include <string>
#include <vector>

enum MarkupFlags : int32_t
{
    kMarkupBold = 1,
    kMarkupItalic = 2,
    kMarkupColor = 4,
    kMarkupSize = 8,
    kMarkupMaterial = 16,
    kMarkupQuad = 32,
    kMarkupClosing = 0x8000,
};

struct MarkupSpan
{
    int32_t start = 0;  // index of the tag's "<"
    int32_t length = 0; // characters the tag occupies, "<" to ">" inclusive
    int32_t style = 0;
    ColorRGBA32 colour{255, 255, 255, 255};
    int32_t size = 0;
    int32_t material = 0;
    float quadX = 0, quadY = 0, quadWidth = 1, quadHeight = 1;
    int32_t flags = 0;
};

// A text size computed in float, as an int: a value past the int range takes
// the nearest end of the range, NaN gives 0 (the conversion alone would be
// undefined).
int TextSizeToInt(float value);

// The largest font size text is laid out at: far past any glyph a font
// texture holds, and small enough that the best-fit search and the size
// arithmetic of the layout stay inside the int range.
constexpr int kMaxTextSize = 1 << 16;
// size limited to [0, kMaxTextSize]: a negative size is no size, and 0
// stands for the font's own.
int ClampTextSize(int size);

// Fills spans (emptied first) with the tags of the text, in text order; size
// tags are multiplied by scale. Invalid nesting leaves spans empty.
void ParseRichText(const uint16_t* text, int length, std::vector<MarkupSpan>& spans, float scale);
// "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" or one of the colour names
// (ASCII case ignored); anything else is opaque white.
ColorRGBA32 ParseColorValue(const std::string& value);
// True when every closing span closes the innermost open span of its kind
// and nothing stays open.
bool ValidateMarkupNesting(const std::vector<MarkupSpan>& spans);
