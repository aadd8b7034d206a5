// GUI styles and the native controls over a recording renderer: which state
// is drawn for which flags, the disabled look, content layout and measuring,
// culling and clipping, and how label, button and toggle answer events.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"

namespace
{
// Textures are numbers; a text is 7 pixels a character and 10 high.
class RecordingRenderer : public GUIStyleRenderer
{
public:
    // The IDs that count as existing. A state whose background is not in this set is treated as
    // having none.
    std::set<int32_t> textures;
    struct Draw
    {
        std::string what; // "texture N" or the text
        Rectf rect;
        ColorRGBAf color;
    };
    std::vector<Draw> draws;
    std::vector<Rectf> clips;

    bool TextureExists(int32_t id) override { return textures.count(id) != 0; }
    // The ID doubles as the size: texture 16 is 16 by 16 pixels.
    Vector2f GetTextureSize(int32_t id) override { return Vector2f(float(id), float(id)); }
    // The style and the wrap width are ignored, so a text measures the same in any style: "abc" is
    // 21 by 10.
    Vector2f MeasureText(const GUIStyleRecord&, const std::u16string& text, float) override
    {
        return Vector2f(7.0f * float(text.size()), 10.0f);
    }
    // Differs from the 10 of a measured text, so a result of 12 shows that the line height was
    // used.
    float GetLineHeight(const GUIStyleRecord&) override { return 12.0f; }
    void SetClipRect(const Rectf& rect) override { clips.push_back(rect); }
    void DrawTexture(const Rectf& rect, int32_t texture, const RectOffset&, const ColorRGBAf& color) override
    {
        draws.push_back(Draw{"texture " + std::to_string(texture), rect, color});
    }
    void DrawText(const GUIStyleRecord&, const Rectf& rect, const std::u16string& text, float,
                  const ColorRGBAf& color) override
    {
        // Narrows one code unit at a time, which is right for the ASCII texts used here and would
        // garble others.
        draws.push_back(Draw{std::string(text.begin(), text.end()), rect, color});
    }
    // The caret of a text laid out from the rectangle's corner; the asked
    // rectangle and wrap width are kept.
    Rectf caretRect;
    float caretWrap = -1;
    Vector2f GetCursorPosition(const GUIStyleRecord&, const Rectf& rect, const std::u16string&,
                               float wrapWidth, int index) override
    {
        caretRect = rect;
        caretWrap = wrapWidth;
        // The caret moves 7 pixels a character along the first line, even when a wrap width is
        // given.
        return Vector2f(rect.x + 7.0f * float(index), rect.y);
    }
};

NativeGUIContent Text(const char16_t* text)
{
    NativeGUIContent content;
    content.text = text;
    return content;
}

class GUIStyleTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ResetGUIState();
        // The GUI code gets the address of a member, so TearDown has to take it back before the
        // fixture is destroyed.
        SetGUIStyleRenderer(&m_Renderer);
        // The background numbers reveal the state: whatever draws texture 101 has chosen state 1.
        for (int i = 0; i < kGUIStateCount; ++i)
            m_Style.states[i].background = 100 + i;
    }
    void TearDown() override
    {
        SetGUIStyleRenderer(nullptr);
        ResetGUIState();
    }
    // Which state is drawn: its index, from its background.
    int Chosen(bool hover, bool active, bool on, bool focus)
    {
        return m_Style.GetStyleState(hover, active, on, focus).background - 100;
    }
    RecordingRenderer m_Renderer;
    GUIStyleRecord m_Style;
};

TEST_F(GUIStyleTest, StateChoiceFollowsTheFlagsAndOnlyStatesWithABackground)
{
    struct Case
    {
        const char* name;
        // The indices of the states whose texture exists: 0 to 3 are normal, hover, active and
        // focused, 4 and 5 are on-normal and on-hover.
        std::vector<int> withBackground;
        bool hover, active, on, focus, enabled;
        int expected;
    };
    // A state without a texture gives way to another: hover to normal, focused to hover. Active
    // counts only together with hover. With the GUI disabled, hover, active and focus are
    // disregarded, while "on" still picks on-normal if that has a texture.
    const Case cases[] = {
        {"plain", {0, 1, 2, 3}, false, false, false, false, true, kGUIStateNormal},
        {"hover", {0, 1, 2, 3}, true, false, false, false, true, kGUIStateHover},
        {"hover without background", {0, 2, 3}, true, false, false, false, true, kGUIStateNormal},
        {"active needs hover", {0, 1, 2, 3}, false, true, false, false, true, kGUIStateNormal},
        {"active", {0, 1, 2, 3}, true, true, false, false, true, kGUIStateActive},
        {"focused", {0, 1, 2, 3}, false, false, false, true, true, kGUIStateFocused},
        {"focus falls back to hover", {0, 1}, false, false, false, true, true, kGUIStateHover},
        {"disabled", {0, 1, 2, 3}, true, true, false, true, false, kGUIStateNormal},
        {"on", {0, 4, 5}, false, false, true, false, true, kGUIStateOnNormal},
        {"on hover", {0, 4, 5}, true, false, true, false, true, kGUIStateOnHover},
        {"on disabled", {0, 4, 5}, true, false, true, false, false, kGUIStateOnNormal},
        {"on without onNormal", {0, 5}, false, false, true, false, false, kGUIStateNormal},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Renderer.textures.clear();
        for (int i : c.withBackground)
            m_Renderer.textures.insert(100 + i);
        // Whether the GUI is enabled is read from the global state, not passed along with the
        // other flags.
        GetGUIState().enabled = c.enabled;
        EXPECT_EQ(Chosen(c.hover, c.active, c.on, c.focus), c.expected);
    }
}

TEST_F(GUIStyleTest, DisabledDrawingHalvesAlphaOfBackgroundAndText)
{
    m_Renderer.textures = {100};
    m_Style.states[kGUIStateNormal].textColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1);
    GUIGlobalState& gui = GetGUIState();
    // The GUI colour multiplies what is drawn: the text's alpha is 1 * 0.8 = 0.8 when enabled and
    // half of that, 0.4, when disabled.
    gui.color = ColorRGBAf(1, 1, 1, 0.8f);
    for (bool enabled : {true, false})
    {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        m_Renderer.draws.clear();
        gui.enabled = enabled;
        m_Style.Draw(Rectf(0, 0, 100, 20), Text(u"Hi"), false, false, false, false);
        // The background comes first and the text second, and the checks below index the draws in
        // that order. The assertion stops the test before an index could run past the end.
        ASSERT_EQ(m_Renderer.draws.size(), 2u);
        const float expected = enabled ? 0.8f : 0.4f;
        EXPECT_FLOAT_EQ(m_Renderer.draws[0].color.a, expected);
        EXPECT_EQ(m_Renderer.draws[1].what, "Hi");
        EXPECT_FLOAT_EQ(m_Renderer.draws[1].color.a, expected);
        // Disabling touches the alpha alone, so the red stays at 0.5 in both rounds.
        EXPECT_FLOAT_EQ(m_Renderer.draws[1].color.r, 0.5f);
    }
}

TEST_F(GUIStyleTest, ContentIsLaidOutByImagePositionAndAlignment)
{
    struct Case
    {
        const char* name;
        int imagePosition;
        // Counts in rows of three from the upper left: 1 is upper centre, 4 the middle and 8 the
        // lower right.
        int alignment;
        Vector2f image, text;
        Rectf imageRect, textRect;
    };
    const Rectf r(10, 20, 100, 40);
    // The rectangle ends at (110, 60). Centred text starts at 10 + (100 - 30) / 2 = 45 and 20 +
    // (40 - 10) / 2 = 35. Beside a 16 pixel image it starts at 10 + 16 + 1 = 27 and is centred on
    // the image's height: 20 + (16 - 10) / 2 = 23. An image too large for the rectangle shrinks in
    // proportion, so 200 by 50 becomes 100 by 25.
    const Case cases[] = {
        {"text upper left", kTextOnly, 0, {0, 0}, {30, 10}, {0, 0, 0, 0}, {10, 20, 30, 10}},
        {"text middle centre", kTextOnly, 4, {0, 0}, {30, 10}, {0, 0, 0, 0}, {45, 35, 30, 10}},
        {"text lower right", kTextOnly, 8, {0, 0}, {30, 10}, {0, 0, 0, 0}, {80, 50, 30, 10}},
        {"image left: text one pixel right",
         kImageLeft,
         0,
         {16, 16},
         {30, 10},
         {10, 20, 16, 16},
         {27, 23, 30, 10}},
        {"image left scaled to the height",
         kImageLeft,
         0,
         {80, 80},
         {30, 10},
         {10, 20, 40, 40},
         {51, 35, 30, 10}},
        {"image above", kImageAbove, 1, {16, 16}, {30, 10}, {52, 20, 16, 16}, {45, 36, 30, 10}},
        {"image only", kImageOnly, 0, {200, 50}, {0, 0}, {10, 20, 100, 25}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Style.imagePosition = c.imagePosition;
        m_Style.alignment = c.alignment;
        const GUIStyleRecord::ContentLayout layout = m_Style.LayoutContent(r, c.image, c.text);
        EXPECT_EQ(layout.imageRect, c.imageRect);
        EXPECT_EQ(layout.textRect, c.textRect);
    }
}

TEST_F(GUIStyleTest, MeasuringAddsPaddingAndHonoursFixedSizes)
{
    m_Renderer.textures = {16};
    // The order is left, right, top, bottom, so the padding adds 2 + 3 = 5 to the width and 4 + 5
    // = 9 to the height.
    m_Style.padding = RectOffset{2, 3, 4, 5};
    NativeGUIContent both = Text(u"abc");
    both.image = 16;
    struct Case
    {
        const char* name;
        int imagePosition;
        // Zero means not fixed. A fixed size replaces the measured one with its padding, so 40
        // stays 40 and does not become 49.
        float fixedWidth, fixedHeight;
        NativeGUIContent content;
        Vector2f size;
    };
    // Image and text side by side add their widths, 16 + 21 = 37, and take the greater height.
    // Stacked, they add their heights, 16 + 10 = 26, and take the greater width. The one pixel gap
    // of the layout is not part of the measured size.
    const Case cases[] = {
        {"text", kTextOnly, 0, 0, Text(u"abc"), {21 + 5, 10 + 9}},
        {"image left", kImageLeft, 0, 0, both, {37 + 5, 16 + 9}},
        {"image above", kImageAbove, 0, 0, both, {21 + 5, 26 + 9}},
        {"nothing: a line high", kImageLeft, 0, 0, NativeGUIContent(), {5, 12 + 9}},
        {"fixed height only", kTextOnly, 0, 40, Text(u"abc"), {26, 40}},
        {"both fixed", kTextOnly, 50, 40, Text(u"abc"), {50, 40}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Style.imagePosition = c.imagePosition;
        m_Style.fixedWidth = c.fixedWidth;
        m_Style.fixedHeight = c.fixedHeight;
        const Vector2f size = m_Style.CalcSize(c.content);
        EXPECT_EQ(size.x, c.size.x);
        EXPECT_EQ(size.y, c.size.y);
    }
}

// The cursor is placed in the rectangle less the padding (wrapped to its
// width when the style wraps) and moved by the content and clip offsets.
TEST_F(GUIStyleTest, TheCursorPixelPositionIsLaidOutInsideThePaddingAndMovedByTheOffsets)
{
    m_Style.padding = RectOffset{2, 3, 4, 5};
    m_Style.contentOffset = Vector2f(1, 2);
    m_Style.clipOffset = Vector2f(-10, -20);
    struct Case
    {
        const char* name;
        bool wordWrap;
        int index;
        // The wrap width the renderer must be asked for: 0 when the style does not wrap, else the
        // width inside the padding.
        float wrap;
        Vector2f at;
    };
    // For the third character x is 100 + 2 + 21 + 1 - 10 = 114: the rectangle, the left padding,
    // three characters, the content offset and the clip offset.
    const Case cases[] = {
        {"first character", false, 0, 0, {100 + 2 + 1 - 10, 50 + 4 + 2 - 20}},
        {"after the third", false, 3, 0, {100 + 2 + 21 + 1 - 10, 50 + 4 + 2 - 20}},
        {"wrapping to the inner width", true, 1, 80 - 5, {100 + 2 + 7 + 1 - 10, 50 + 4 + 2 - 20}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Style.wordWrap = c.wordWrap;
        const Vector2f at = m_Style.GetCursorPixelPosition(Rectf(100, 50, 80, 30), Text(u"abcdef"), c.index);
        EXPECT_EQ(at.x, c.at.x);
        EXPECT_EQ(at.y, c.at.y);
        // The renderer gets the rectangle less the padding, 80 - 5 = 75 wide and 30 - 9 = 21 high.
        // Neither offset is in it yet, as they are added to the position it returns.
        EXPECT_EQ(m_Renderer.caretRect.x, 102);
        EXPECT_EQ(m_Renderer.caretRect.y, 54);
        EXPECT_EQ(m_Renderer.caretRect.width, 75);
        EXPECT_EQ(m_Renderer.caretRect.height, 21);
        EXPECT_EQ(m_Renderer.caretWrap, c.wrap);
    }
}

// Margins come from skin files: any values sum as the scripts' integers do,
// wrapping, never as undefined overflow.
TEST(RectOffsetTest, MarginSumsWrapAtTheIntegerLimits)
{
    struct Case
    {
        // In the second case INT32_MAX + 1 wraps to INT32_MIN and INT32_MIN - 1 to INT32_MAX. In
        // the third, the horizontal sum of 3688619488 is past the limit and comes out as
        // -606347808.
        RectOffset offset;
        int horizontal, vertical;
    } cases[] = {
        {{2, 3, 4, 5}, 5, 9},
        {{INT32_MAX, 1, INT32_MIN, -1}, INT32_MIN, INT32_MAX},
        {{1870293362, 1818326126, -7, 7}, int(uint32_t(1870293362) + uint32_t(1818326126)), 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.offset.GetHorizontal(), c.horizontal);
        EXPECT_EQ(c.offset.GetVertical(), c.vertical);
    }
}

TEST_F(GUIStyleTest, RectsAreSnappedAndControlsOutsideTheVisibleRowsAreCulled)
{
    m_Renderer.textures = {100};
    GUIGlobalState& gui = GetGUIState();
    InputEvent& event = *gui.currentEvent;
    event.type = kEventRepaint;
    gui.clipStack.Begin(event);
    // In the clip's own coordinates the visible rows run from 0 to 50, whatever its place on the
    // screen.
    gui.clipStack.Push(event, Rectf(0, 100, 200, 50), Vector2f(0, 0), Vector2f(0, 0), false);
    struct Case
    {
        Rectf rect;
        bool drawn;
    };
    // The second rectangle ends at row -10 and the third begins at row 60, so neither touches the
    // visible rows. The last lies far beyond the clip's width of 200 and is drawn all the same.
    const Case cases[] = {
        {Rectf(0.4f, 10.6f, 20.2f, 5), true},
        {Rectf(0, -30, 20, 20), false}, // above
        {Rectf(0, 60, 20, 20), false},  // below
        {Rectf(500, 10, 20, 20), true}, // only rows are tested
    };
    for (const Case& c : cases)
    {
        m_Renderer.draws.clear();
        m_Style.Draw(c.rect, NativeGUIContent(), false, false, false, false);
        EXPECT_EQ(!m_Renderer.draws.empty(), c.drawn) << c.rect.x << "," << c.rect.y;
    }
    m_Renderer.draws.clear();
    m_Style.Draw(Rectf(0.4f, 10.6f, 20.2f, 5), NativeGUIContent(), false, false, false, false);
    // The edges are rounded, not the sizes. The right edge 0.4 + 20.2 = 20.6 goes to 21, so the
    // width is 21 where rounding 20.2 would give 20. The bottom edge 15.6 goes to 16, which leaves
    // 16 - 11 = 5.
    EXPECT_EQ(m_Renderer.draws[0].rect, Rectf(0, 11, 21, 5));
    // Empties the stack at once, in place of the Pop and End that would otherwise be due.
    gui.clipStack.Clear();
}

TEST_F(GUIStyleTest, ClippedTextOutsideTheVisibleRectDrawsNothingOfTheContent)
{
    m_Renderer.textures = {100, 8};
    GUIGlobalState& gui = GetGUIState();
    InputEvent& event = *gui.currentEvent;
    event.type = kEventRepaint;
    gui.clipStack.Begin(event);
    gui.clipStack.Push(event, Rectf(0, 0, 50, 50), Vector2f(0, 0), Vector2f(0, 0), false);
    m_Style.clipping = 1;
    NativeGUIContent content = Text(u"a long label");
    content.image = 8;
    // The rectangle starts at x 60, past the clip's right edge at 50, but its rows are visible. So
    // the control is not culled and its background is drawn, while the clipped text and image are
    // left out.
    m_Style.Draw(Rectf(60, 0, 20, 20), content, false, false, false, false);
    ASSERT_EQ(m_Renderer.draws.size(), 1u) << "the background only";
    EXPECT_EQ(m_Renderer.draws[0].what, "texture 100");

    m_Renderer.draws.clear();
    m_Renderer.clips.clear();
    // The label has 12 characters and is 84 pixels wide, against 20 in the rectangle, so no room
    // is left for the image.
    m_Style.Draw(Rectf(0, 0, 20, 20), content, false, false, false, false);
    // The image beside a text wider than the rect shrinks to nothing.
    ASSERT_EQ(m_Renderer.draws.size(), 2u);
    EXPECT_EQ(m_Renderer.draws[1].what, "a long label");
    // The checks index into the clip rectangles, so their order matters: the content's own comes
    // before the visible one is put back, or later controls would be cut to this one's rectangle.
    ASSERT_EQ(m_Renderer.clips.size(), 3u);
    EXPECT_EQ(m_Renderer.clips[1], Rectf(0, 0, 20, 20)) << "the content rect while the content draws";
    EXPECT_EQ(m_Renderer.clips[2], Rectf(0, 0, 50, 50)) << "then the visible rect again";
    gui.clipStack.Clear();
}

// One event through a button in (10, 10, 50, 20); whether it clicked.
struct ButtonStep
{
    InputEventType type;
    float x, y;
    bool clicked;
    // The button's ID is not known when the table is written, so -1 stands for it and is replaced
    // in the check.
    int32_t hotAfter; // -1: this button
};

TEST_F(GUIStyleTest, ButtonClicksOnlyWhenReleasedOverItself)
{
    // The button covers x from 10 to 60 and y from 10 to 30. The steps at x 100 and at (0, 0) are
    // therefore outside.
    const Rectf rect(10, 10, 50, 20);
    struct Case
    {
        const char* name;
        std::vector<ButtonStep> steps;
    };
    // A press inside makes the button hot, and it stays hot while the mouse is dragged away. The
    // release ends that in either case but clicks only over the button. After a press outside it
    // is not hot, so a release over it does nothing.
    const Case cases[] = {
        {"press and release inside",
         {{kEventMouseDown, 20, 20, false, -1}, {kEventMouseUp, 21, 20, true, 0}}},
        {"release outside", {{kEventMouseDown, 20, 20, false, -1}, {kEventMouseUp, 100, 20, false, 0}}},
        {"drag out and back",
         {{kEventMouseDown, 20, 20, false, -1},
          {kEventMouseDrag, 100, 20, false, -1},
          {kEventMouseDrag, 30, 20, false, -1},
          {kEventMouseUp, 30, 20, true, 0}}},
        {"press outside", {{kEventMouseDown, 0, 0, false, 0}, {kEventMouseUp, 20, 20, false, 0}}},
    };
    // Each step is a pass of its own, and the cache is what gives the button the same ID in all of
    // them. With a new ID at the release it would not recognise itself as the hot control.
    GUIControlIDCache cache;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The hot control outlasts a pass, so it is cleared to keep one case from leaking into the
        // next.
        GetGUIState().shared->hotControl = 0;
        for (const ButtonStep& step : c.steps)
        {
            GUIGlobalState& gui = GetGUIState();
            InputEvent& event = *gui.currentEvent;
            event = InputEvent();
            event.type = step.type;
            event.mousePosition[0] = step.x;
            event.mousePosition[1] = step.y;
            gui.BeginOnGUI(cache);
            const bool clicked = DoGUIButton(rect, Text(u"OK"), m_Style);
            // The button is the last control to have asked for an ID, so its entry is at the back.
            const int32_t id = cache.GetEntries().back().controlID;
            gui.EndOnGUI();
            EXPECT_EQ(clicked, step.clicked) << "event " << step.type;
            EXPECT_EQ(gui.shared->hotControl, step.hotAfter == -1 ? id : step.hotAfter);
            // Begin clears the changed flag and End leaves it as it is, so it still tells here
            // whether this step clicked.
            EXPECT_EQ(gui.changed, step.clicked);
        }
    }
}

TEST_F(GUIStyleTest, SpaceClicksTheFocusedButtonAndTogglesInvert)
{
    GUIGlobalState& gui = GetGUIState();
    GUIControlIDCache cache;
    InputEvent& event = *gui.currentEvent;
    event.type = kEventKeyDown;
    // 32 is the character code of the space.
    event.character = 32;
    gui.BeginOnGUI(cache);
    EXPECT_FALSE(DoGUIButton(Rectf(0, 0, 10, 10), Text(u"x"), m_Style)) << "not focused";
    const int32_t id = cache.GetEntries().back().controlID;
    gui.EndOnGUI();
    // The focus goes by ID, and the next pass over the same cache gives the button this one again.
    // The key event can serve twice because the unfocused button has not used it.
    gui.keyboardControl = id;
    gui.BeginOnGUI(cache);
    EXPECT_TRUE(DoGUIButton(Rectf(0, 0, 10, 10), Text(u"x"), m_Style));
    gui.EndOnGUI();
    EXPECT_EQ(event.type, kEventUsed);

    // The click has marked the event as used, so it needs a new type before it can act as a press.
    event.type = kEventMouseDown;
    event.mousePosition[0] = event.mousePosition[1] = 5;
    // The ID is passed in by the caller, so the toggle works here without a pass or a cache. A
    // press returns the value unchanged, and the release over the toggle returns the opposite.
    EXPECT_TRUE(DoGUIToggle(Rectf(0, 0, 10, 10), 77, true, Text(u"t"), m_Style));
    event.type = kEventMouseUp;
    EXPECT_FALSE(DoGUIToggle(Rectf(0, 0, 10, 10), 77, true, Text(u"t"), m_Style));
    EXPECT_TRUE(gui.changed);
}

TEST_F(GUIStyleTest, ButtonsDrawHoverAndActiveFromTheMouseAndMarkItUsed)
{
    m_Renderer.textures = {100, 101, 102};
    GUIGlobalState& gui = GetGUIState();
    GUIControlIDCache cache;
    InputEvent& event = *gui.currentEvent;
    struct Case
    {
        float x;
        int32_t hot; // -1: this button
        const char* drawn;
        bool mouseUsed;
    };
    // The mouse at x 20 is over the button and at x 100 it is not. When another control is hot,
    // the button draws its normal look but still marks the mouse as used.
    const Case cases[] = {
        {100, 0, "texture 100", false},
        {20, 0, "texture 101", true},
        {20, -1, "texture 102", true},
        {20, 999, "texture 100", true}, // another control holds the mouse
    };
    for (const Case& c : cases)
    {
        event = InputEvent();
        event.type = kEventRepaint;
        event.mousePosition[0] = c.x;
        event.mousePosition[1] = 15;
        // Cleared for each case, so that a true found afterwards was set by this button.
        gui.mouseUsed = false;
        m_Renderer.draws.clear();
        gui.BeginOnGUI(cache);
        // Asks with the button's own hint, so this first pass records the ID that the button gets
        // in the second. It is needed beforehand, because the hot control has to be set before the
        // button draws.
        const int32_t id = gui.GetControlID(kGUIButtonHint, kGUIFocusNative);
        gui.EndOnGUI();
        gui.shared->hotControl = c.hot == -1 ? id : c.hot;
        gui.BeginOnGUI(cache);
        DoGUIButton(Rectf(10, 10, 50, 20), NativeGUIContent(), m_Style);
        gui.EndOnGUI();
        ASSERT_FALSE(m_Renderer.draws.empty());
        EXPECT_EQ(m_Renderer.draws[0].what, c.drawn) << "x " << c.x << " hot " << c.hot;
        EXPECT_EQ(gui.mouseUsed, c.mouseUsed);
    }
}

TEST_F(GUIStyleTest, LabelsDrawOnlyOnRepaintAndTakeTheTooltipUnderTheMouse)
{
    GUIGlobalState& gui = GetGUIState();
    InputEvent& event = *gui.currentEvent;
    NativeGUIContent content = Text(u"label");
    content.tooltip = u"tip";
    struct Case
    {
        InputEventType type;
        float x;
        bool drawn;
        bool tooltip;
    };
    // The label covers x from 10 to 60, so the mouse is over it at 20 and off it at 100. At the
    // press the mouse is over it too, yet neither text nor tooltip results.
    const Case cases[] = {
        {kEventMouseDown, 20, false, false},
        {kEventRepaint, 100, true, false},
        {kEventRepaint, 20, true, true},
    };
    for (const Case& c : cases)
    {
        event.type = c.type;
        event.mousePosition[0] = c.x;
        event.mousePosition[1] = 15;
        // The label runs outside a pass, so there is no End to drop the tooltip between the cases.
        gui.mouseTooltip.reset();
        m_Renderer.draws.clear();
        DoGUILabel(Rectf(10, 10, 50, 20), content, m_Style);
        // No texture exists in this test, so a recorded draw can only be the label's text.
        EXPECT_EQ(!m_Renderer.draws.empty(), c.drawn);
        EXPECT_EQ(gui.mouseTooltip != nullptr, c.tooltip);
    }
}
} // namespace
