#pragma once
// Laid-out text of the immediate-mode GUI, kept between frames: a request
// with the same text and settings returns the entry made before; entries
// nobody asked for or drew during more than five frames go, and the whole
// cache goes when a font's glyph texture is rebuilt (texture coordinates
// change), at level loads and at shutdown. Positions stay in layout space
// (pixels, y downward). Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/IMGUI/TextLayout.h"

class Font;
struct PlayerServices;

struct CachedTextMesh
{
    float wrapWidth;
    int32_t anchor;
    int32_t alignment;
    float lineSpacing;
    float tabSize;
    bool richText;
    int32_t fontInstanceID;
    int32_t fontSize;
    int32_t fontStyle;
    ColorRGBA32 colour;
    bool pixelCorrect;
    Rectf bounds;
    std::u16string text;
    std::vector<UIVertex> vertices;
    std::vector<uint16_t> indices; // triangles over every material
    std::vector<Vector2f> caretPositions;
    int32_t lastUsedFrame;

    // Where the block goes in a rectangle, by the anchor.
    Vector2f GetAnchorOffset(const Rectf& rect) const;
    // The caret before the character (clamped to the text) inside the rect.
    Vector2f GetCursorPosition(const Rectf& rect, int index) const;
};

// Alignment 3 takes the alignment from the anchor; anchor 9 matches an entry
// of any anchor. A null font is the default font. Null when there is no
// font at all.
CachedTextMesh* GetTextMesh(const std::u16string& text, Font* font, int anchor, int alignment, bool richText,
                            bool pixelCorrect, ColorRGBA32 colour, int fontSize, float wrapWidth,
                            float tabSize, float lineSpacing, int fontStyle);
// Destroys the entries not asked for or drawn during the last framesUnused
// frames before currentFrame.
void PurgeStaleTextMeshes(int32_t currentFrame, int framesUnused = 5);
void FlushTextMeshCache();
size_t GetTextMeshCacheSize();
// Marks the entry drawn in this frame.
void TouchTextMesh(CachedTextMesh& mesh);
// The frame count the cache stamps entries with (the time manager's).
int32_t GetTextMeshFrame();
// The font used when a style has none ("Arial.ttf" of the built-in
// resources); null when missing.
Font* GetDefaultGUIFont();
void SetDefaultGUIFont(Font* font);

// The cache's part of the immediate-mode GUI's registration: the player's
// per-frame purge of stale entries and the flush fonts ask for when their
// glyph texture is rebuilt.
void InstallTextMeshCacheSteps(PlayerServices& services);
