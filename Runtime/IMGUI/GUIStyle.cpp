/*
 * Picks the look of a control, lays out its image and text, and measures content for layout.
 * DrawWithControlID works out the flags from the mouse and the shared GUI state and passes them to
 * Draw, which chooses a style state, measures the content, has LayoutContent place it and sends
 * the pieces to the renderer. Colours, the enabled flag and the clip are read from the GUI state
 * at the moment of the call, so they must be set beforehand. The size calculations measure through
 * the same replaceable renderer as the drawing.
 */
#include "Runtime/IMGUI/GUIStyle.h"

#include <algorithm>
#include <cmath>

#include "Runtime/IMGUI/GUIState.h"

namespace
{
// Both tables are indexed by the alignment, row by row. Index 5 gives 1 across and 0.5 down: right
// edge, middle height.
const float kHorizontalFactor[9] = {0, 0.5f, 1, 0, 0.5f, 1, 0, 0.5f, 1};
const float kVerticalFactor[9] = {0, 0, 0, 0.5f, 0.5f, 0.5f, 1, 1, 1};

GUIStyleRenderer* g_Renderer = nullptr;

ColorRGBAf Multiply(const ColorRGBAf& a, const ColorRGBAf& b)
{
    return ColorRGBAf(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
}

// The left and top edges are inside, the right and bottom ones outside, so a point on the border
// of two adjoining rectangles belongs to one of them.
bool Contains(const Rectf& r, const float* p)
{
    return p[0] >= r.x && p[0] < r.x + r.width && p[1] >= r.y && p[1] < r.y + r.height;
}

// Halves go up on both sides of zero: 2.5 becomes 3 and -2.5 becomes -2, where std::round would
// give -3. Positions half a pixel off therefore round the same way across the origin.
float RoundHalfUp(float v)
{
    return std::floor(v + 0.5f);
}
} // namespace

// The pointer is kept without ownership, so the renderer has to outlive its use or be replaced
// first.
void SetGUIStyleRenderer(GUIStyleRenderer* renderer)
{
    g_Renderer = renderer;
}

GUIStyleRenderer* GetDefaultGUIStyleRenderer();

GUIStyleRenderer& GetGUIStyleRenderer()
{
    return g_Renderer != nullptr ? *g_Renderer : *GetDefaultGUIStyleRenderer();
}

Rectf SnapGUIRect(const Rectf& r)
{
    const float x = RoundHalfUp(r.x);
    const float y = RoundHalfUp(r.y);
    // The size comes from the snapped edges. With x 0.4 and width 10.2 the right edge 10.6 goes to
    // 11, giving width 11, and a neighbour starting at 10.6 also starts at 11. Rounding the width
    // by itself would give 10 and leave a gap.
    return Rectf(x, y, RoundHalfUp(r.x + r.width) - x, RoundHalfUp(r.y + r.height) - y);
}

bool GUIStyleRecord::Qualifies(int index) const
{
    const int32_t background = states[index].background;
    return background != 0 && GetGUIStyleRenderer().TextureExists(background);
}

const GUIStyleState& GUIStyleRecord::GetStyleState(bool isHover, bool isActive, bool on, bool focus) const
{
    // The four on states repeat the order of the first four, so one offset serves both sets: hover
    // is 1 when off and 4 + 1 = 5 when on. Reordering the enum breaks this.
    const int base = on ? kGUIStateOnNormal : kGUIStateNormal;
    const int hover = base + kGUIStateHover;
    const int active = base + kGUIStateActive;
    const int focused = base + kGUIStateFocused;
    int candidate = -1;
    if (isHover && Qualifies(hover))
        candidate = hover;
    // Focus outranks hover. A focused control without a focused background borrows the hover look,
    // even when the mouse is elsewhere.
    if (focus)
    {
        if (Qualifies(focused))
            candidate = focused;
        else if (Qualifies(hover))
            candidate = hover;
    }
    // Checked after focus so that a pressed control looks pressed even when it has the keyboard.
    // It needs hover as well, so dragging off the control drops the pressed look.
    if (isActive && isHover && Qualifies(active))
        candidate = active;
    // A disabled GUI discards the candidate and falls through to the normal or onNormal state.
    if (!GetGUIState().enabled)
        candidate = -1;
    if (candidate != -1 && Qualifies(candidate))
        return states[candidate];
    if (on && Qualifies(kGUIStateOnNormal))
        return states[kGUIStateOnNormal];
    return states[kGUIStateNormal];
}

float GUIStyleRecord::GetLineHeight() const
{
    return GetGUIStyleRenderer().GetLineHeight(*this);
}

Vector2f GUIStyleRecord::GetCursorPixelPosition(const Rectf& rect, const NativeGUIContent& content,
                                                int index) const
{
    const Rectf contentRect = padding.Remove(rect);
    const Vector2f caret = GetGUIStyleRenderer().GetCursorPosition(
        *this, contentRect, content.text, TextWrapWidth(contentRect, Vector2f(0, 0)), index);
    return Vector2f(caret.x + contentOffset.x + clipOffset.x, caret.y + contentOffset.y + clipOffset.y);
}

// Works in three steps: shrink the image to the room available, align the combined size in the
// rectangle, then place the two parts inside that block. Parts that are absent keep a rectangle of
// width 0.
GUIStyleRecord::ContentLayout GUIStyleRecord::LayoutContent(const Rectf& r, Vector2f image,
                                                            Vector2f text) const
{
    ContentLayout out;
    out.imageRect = Rectf(0, 0, 0, 0);
    out.textRect = Rectf(0, 0, 0, 0);
    // Guards the divisions by the image size below; without an image there is nothing to scale.
    if (image.x > 0)
    {
        float k = 1;
        switch (imagePosition)
        {
        case kImageLeft:
            // Text keeps its size and the image takes what is left. In a 100 x 20 rectangle with
            // 60 x 16 text, a 64 x 32 image gets min(40/64, 20/32) = 0.625 and becomes 40 x 20.
            // Text wider than the rectangle brings the factor to 0, and the image disappears. The
            // upper bound of 1 prevents enlarging.
            k = std::clamp(std::min((r.width - text.x) / image.x, r.height / image.y), 0.0f, 1.0f);
            break;
        case kImageAbove:
            k = std::clamp(std::min((r.height - text.y) / image.y, r.width / image.x), 0.0f, 1.0f);
            break;
        case kImageOnly:
            k = std::min(std::min(r.width / image.x, r.height / image.y), 1.0f);
            break;
        default:
            break;
        }
        image = Vector2f(RoundHalfUp(k * image.x), RoundHalfUp(k * image.y));
    }
    switch (imagePosition)
    {
    case kImageLeft:
        out.total = Vector2f(image.x + text.x, std::max(text.y, image.y));
        break;
    case kImageAbove:
        out.total = Vector2f(std::max(text.x, image.x), image.y + text.y);
        break;
    case kImageOnly:
        out.total = image;
        break;
    // Text-only styles and unknown position values land here and ignore the image.
    default:
        out.total = text;
        break;
    }
    // An alignment outside the tables falls back to 0, the upper left corner.
    const int a = alignment >= 0 && alignment <= 8 ? alignment : 0;
    // The factor shares out the free space: 100 wide with 60 of content and factor 0.5 starts 20
    // in. Content of 140 starts at -20, so it sticks out equally on both sides.
    const float x0 = RoundHalfUp(r.x + kHorizontalFactor[a] * (r.width - out.total.x) + contentOffset.x);
    const float y0 = RoundHalfUp(r.y + kVerticalFactor[a] * (r.height - out.total.y) + contentOffset.y);
    switch (imagePosition)
    {
    case kImageLeft:
        if (image.x > 0)
            out.imageRect = Rectf(x0, y0 + (out.total.y - image.y) / 2, image.x, image.y);
        // Text beside an image starts one pixel after it, a gap that total does not include. With
        // the image at 10 and 40 wide, the text starts at 51.
        if (text.x > 0)
            out.textRect =
                Rectf(image.x > 0 ? x0 + image.x + 1 : x0, y0 + (out.total.y - text.y) / 2, text.x, text.y);
        break;
    case kImageAbove:
        if (image.x > 0)
            out.imageRect = Rectf(RoundHalfUp(x0 + (out.total.x - image.x) / 2), y0, image.x, image.y);
        if (text.x > 0)
            out.textRect = Rectf(RoundHalfUp(x0 + (out.total.x - text.x) / 2), y0 + image.y, text.x, text.y);
        break;
    case kImageOnly:
        if (image.x > 0)
            out.imageRect = Rectf(RoundHalfUp(x0 + (out.total.x - image.x) / 2), y0, image.x, image.y);
        break;
    default:
        if (text.x > 0)
            out.textRect = Rectf(x0, y0, text.x, text.y);
        break;
    }
    return out;
}

float GUIStyleRecord::TextWrapWidth(const Rectf& contentRect, Vector2f image) const
{
    // Zero tells the renderer not to wrap.
    if (!wordWrap)
        return 0;
    float width = contentRect.width;
    if (imagePosition == kImageLeft && image.x > 0)
    {
        // The image is fitted to the whole content rectangle because the text has no size yet:
        // LayoutContent needs the text size, and that depends on this width. A 64 x 32 image in
        // 100 x 20 scales by 0.625 to 40 wide, which leaves 60 for the text.
        const float k =
            std::clamp(std::min(contentRect.width / image.x, contentRect.height / image.y), 0.0f, 1.0f);
        width -= RoundHalfUp(image.x * k);
    }
    return width;
}

void GUIStyleRecord::Draw(const Rectf& rectIn, const NativeGUIContent& content, bool isHover, bool isActive,
                          bool on, bool focus) const
{
    GUIGlobalState& gui = GetGUIState();
    GUIStyleRenderer& renderer = GetGUIStyleRenderer();
    Rectf rect = rectIn;
    // Fixed sizes replace the given ones before snapping and culling, so both work on the size
    // really drawn.
    if (fixedWidth != 0)
        rect.width = fixedWidth;
    if (fixedHeight != 0)
        rect.height = fixedHeight;
    rect = SnapGUIRect(rect);
    // Without a clip a very large rectangle is used, so the culling and clipping below need no
    // special case.
    const Rectf visible =
        gui.clipStack.IsEmpty() ? Rectf(-10000, -10000, 40000, 40000) : gui.clipStack.GetVisibleRect();
    // Culls by height only, which cheaply skips the rows of a long list outside the view. Anything
    // off to the side goes on to the renderer and is cut by the clip rectangle.
    if (rect.y + rect.height < visible.y || rect.y > visible.y + visible.height)
        return;

    // With hover disallowed the pressed look goes as well, since GetStyleState requires hover for
    // it.
    const GUIStyleState& state = GetStyleState(isHover && gui.shared->hoverAllowed, isActive, on, focus);
    renderer.SetClipRect(visible);
    if (state.background != 0 && renderer.TextureExists(state.background))
    {
        ColorRGBAf color = Multiply(gui.color, gui.backgroundColor);
        if (!gui.enabled)
            color.a *= 0.5f;
        // Overflow changes only where the background is drawn; the content is still laid out from
        // the original rectangle.
        renderer.DrawTexture(overflow.Add(rect), state.background, border, color);
    }

    // The image gets this tint alone, while text is also multiplied by the colour of the chosen
    // state. Disabling halves the alpha of both.
    ColorRGBAf tint = Multiply(gui.color, gui.contentColor);
    ColorRGBAf textColor = Multiply(tint, state.textColor);
    if (!gui.enabled)
    {
        tint.a *= 0.5f;
        textColor.a *= 0.5f;
    }
    const Rectf contentRect = padding.Remove(rect);
    // The size stays zero for a missing texture, so wrapping and layout treat the content as
    // having no image.
    Vector2f imageSize(0, 0);
    if (imagePosition != kTextOnly && content.image != 0 && renderer.TextureExists(content.image))
        imageSize = renderer.GetTextureSize(content.image);
    Vector2f textSize(0, 0);
    const bool hasText = imagePosition != kImageOnly && !content.text.empty();
    // The order matters: the image size sets the wrap width, the wrap width sets the text size,
    // and the layout needs both sizes.
    const float wrap = TextWrapWidth(contentRect, imageSize);
    if (hasText)
        textSize = renderer.MeasureText(*this, content.text, wrap);
    const ContentLayout layout = LayoutContent(contentRect, imageSize, textSize);

    bool clipped = false;
    // A tighter clip is set only when the content really overflows, which saves two clip changes
    // for content that fits.
    if (clipping == 1 && (layout.total.x > contentRect.width || layout.total.y > contentRect.height))
    {
        const float cx = contentRect.x + contentOffset.x + clipOffset.x;
        const float cy = contentRect.y + contentOffset.y + clipOffset.y;
        // Intersects the content area with the visible area, because the new clip replaces the old
        // one. Content from 10 to 110 in a view from 50 to 200 is cut to 50 to 110.
        const float x1 = std::max(cx, visible.x);
        const float y1 = std::max(cy, visible.y);
        const float x2 = std::min(cx + contentRect.width, visible.x + visible.width);
        const float y2 = std::min(cy + contentRect.height, visible.y + visible.height);
        // Nothing of the content would show. The background is already drawn and the clip is still
        // the visible one, so there is nothing to restore.
        if (x2 <= x1 || y2 <= y1)
            return;
        renderer.SetClipRect(Rectf(x1, y1, x2 - x1, y2 - y1));
        clipped = true;
    }
    // The wrap width must be the one used for measuring, or the lines would break differently from
    // the rectangle laid out for them.
    if (layout.textRect.width > 0 && hasText)
        renderer.DrawText(*this, layout.textRect, content.text, wrap, textColor);
    if (layout.imageRect.width > 0)
        renderer.DrawTexture(layout.imageRect, content.image, RectOffset(), tint);
    // Puts the wider clip back so that the narrow one does not cut later drawing.
    if (clipped)
        renderer.SetClipRect(visible);
}

void GUIStyleRecord::DrawWithControlID(const Rectf& rect, const NativeGUIContent& content, int32_t id,
                                       bool on) const
{
    GUIGlobalState& gui = GetGUIState();
    const bool hot = gui.shared->hotControl == id;
    const bool inside = Contains(rect, gui.currentEvent->mousePosition);
    bool isHover = false;
    // The rectangle test alone is not enough: part of a control can be scrolled out of the clip
    // while the mouse is over that part.
    if (inside && (gui.clipStack.IsEmpty() || gui.clipStack.IsMouseInsideClip()))
    {
        gui.mouseUsed = true;
        // While another control is hot this one does not light up, although the mouse still counts
        // as used.
        isHover = hot || gui.shared->hotControl == 0;
    }
    // Hot and active differ: a control pressed and then left by the mouse stays hot but is no
    // longer drawn as pressed.
    const bool isActive = hot && inside && gui.enabled;
    const bool focus = gui.keyboardControl == id && gui.enabled && gui.keyboardFocusAllowed;
    Draw(rect, content, isHover, isActive, on, focus);
    // The hot control keeps its tooltip even with the mouse outside it. A control drawn later that
    // also qualifies replaces the text.
    if (!content.tooltip.empty())
    {
        if (isActive || isHover || hot)
            gui.mouseTooltip.reset(new std::u16string(content.tooltip));
        if (focus)
            gui.keyboardTooltip.reset(new std::u16string(content.tooltip));
    }
}

float GUIStyleRecord::CalcHeight(const NativeGUIContent& content, float width) const
{
    if (fixedHeight != 0)
        return fixedHeight;
    GUIStyleRenderer& renderer = GetGUIStyleRenderer();
    Vector2f image(0, 0);
    if (imagePosition != kTextOnly && content.image != 0 && renderer.TextureExists(content.image))
        image = renderer.GetTextureSize(content.image);
    float textHeight = 0;
    if (imagePosition != kImageOnly && !content.text.empty())
    {
        float wrap = 0;
        if (wordWrap)
        {
            // Here the image is subtracted at its full width, as no height is known to scale it
            // by. A width of 100 with 8 of horizontal padding and a 32 wide image leaves 60.
            wrap = width - float(padding.GetHorizontal());
            if (imagePosition == kImageLeft)
                wrap -= image.x;
            // A width the text cannot fit in still wraps at every word.
            wrap = std::max(wrap, 1.0f);
        }
        textHeight = renderer.MeasureText(*this, content.text, wrap).y;
    }
    else if (imagePosition != kImageOnly && image.x == 0)
        textHeight = GetLineHeight();
    // An image beside the text shares its height, one above adds to it. Padding is added
    // afterwards, but a fixed height returned earlier already includes it.
    const float height = imagePosition == kImageLeft    ? std::max(textHeight, image.y)
                         : imagePosition == kImageAbove ? image.y + textHeight
                         : imagePosition == kImageOnly  ? image.y
                                                        : textHeight;
    return height + float(padding.GetVertical());
}

void GUIStyleRecord::CalcMinMaxWidth(const NativeGUIContent& content, float& minWidth, float& maxWidth) const
{
    if (fixedWidth != 0)
    {
        minWidth = maxWidth = fixedWidth;
        return;
    }
    // CalcSize measures without wrapping, so this is the widest the content gets.
    maxWidth = CalcSize(content).x;
    minWidth = maxWidth;
    if (!wordWrap || imagePosition == kImageOnly || content.text.empty())
        return;
    GUIStyleRenderer& renderer = GetGUIStyleRenderer();
    float widestWord = 0;
    size_t start = 0;
    const std::u16string& text = content.text;
    // Runs one step past the end so that the last word is measured too. Repeated separators give
    // empty words, which the i > start test skips.
    for (size_t i = 0; i <= text.size(); ++i)
    {
        if (i < text.size() && text[i] != u' ' && text[i] != u'\n' && text[i] != u'\t')
            continue;
        if (i > start)
            widestWord =
                std::max(widestWord, renderer.MeasureText(*this, text.substr(start, i - start), 0).x);
        start = i + 1;
    }
    // Subtracting the unwrapped text leaves the padding and any image beside it. With text 60
    // wide, its widest word 35 and padding 10, the maximum is 70 and the minimum 70 - 60 + 35 =
    // 45.
    const float unwrapped = renderer.MeasureText(*this, text, 0).x;
    minWidth = std::min(maxWidth, maxWidth - unwrapped + widestWord);
}

Vector2f GUIStyleRecord::CalcSize(const NativeGUIContent& content) const
{
    // With both sizes fixed the content does not matter, so nothing is measured.
    if (fixedWidth != 0 && fixedHeight != 0)
        return Vector2f(fixedWidth, fixedHeight);
    GUIStyleRenderer& renderer = GetGUIStyleRenderer();
    Vector2f text(0, 0);
    if (imagePosition != kImageOnly && !content.text.empty())
        text = renderer.MeasureText(*this, content.text, 0);
    Vector2f image(0, 0);
    if (imagePosition != kTextOnly && content.image != 0 && renderer.TextureExists(content.image))
        image = renderer.GetTextureSize(content.image);
    Vector2f size = imagePosition == kImageLeft    ? Vector2f(image.x + text.x, std::max(text.y, image.y))
                    : imagePosition == kImageAbove ? Vector2f(std::max(text.x, image.x), image.y + text.y)
                    : imagePosition == kImageOnly  ? image
                                                   : text;
    // Empty content still gets the height of one line, so an empty label or field does not
    // collapse to its padding.
    if (imagePosition != kImageOnly && image.x == 0 && content.text.empty())
        size.y = GetLineHeight();
    // Each fixed dimension replaces the measured one together with its padding: a fixed width of
    // 80 stays 80, while content 50 wide with padding 10 gives 60.
    return Vector2f(fixedWidth != 0 ? fixedWidth : size.x + float(padding.GetHorizontal()),
                    fixedHeight != 0 ? fixedHeight : size.y + float(padding.GetVertical()));
}
