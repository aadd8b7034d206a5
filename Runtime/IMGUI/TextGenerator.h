#pragma once
// The native half of the UI's TextGenerator: lays a string out in a
// rectangle with an anchor and a pivot, optionally searching the largest
// size that fits (best fit), and keeps the vertices, per-character carets
// and widths, and lines for the managed side.
#include "Runtime/IMGUI/TextLayout.h"

#include <string>
#include <vector>

struct UICharInfo
{
    Vector2f cursorPos;
    float charWidth;
};

struct UILineInfo
{
    int32_t startCharIdx;
    int32_t height;
};

struct TextGenerationSettings
{
    ColorRGBA32 color{255, 255, 255, 255};
    int fontSize = 0;
    float lineSpacing = 1;
    int fontStyle = 0;
    bool richText = true;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    int verticalOverflow = 0;   // 0 truncate, 1 overflow
    int horizontalOverflow = 0; // 0 wrap, 1 overflow
    bool updateBounds = false;
    int anchor = kUpperLeft;
    Vector2f extents{0, 0};
    Vector2f pivot{0.5f, 0.5f};
    bool generateOutOfBounds = false;
};

class TextGenerator
{
public:
    // text is UTF-8. A null font generates nothing (and no success).
    void Populate(const std::string& text, Font* font, const TextGenerationSettings& settings);

    std::vector<UIVertex> vertices;
    std::vector<UICharInfo> characters;
    std::vector<UILineInfo> lines;
    bool success = false;
    Vector2f rectSize{0, 0};
    int vertexCount = 0;
    int fontSizeUsedForBestFit = 0;
};
