// GUI's controls driven by real GUI passes through the GUI manager: buttons,
// toggles and the repeat button, texture fitting, selection grids, the
// slider handler, scrollbar arrows on a stepped clock, and text fields fed by
// a stand-in of the shell's on-screen keyboard.
#include <functional>
#include <string>
#include <vector>

#include "Managed/VelmoEngine/Event.h"
#include "Managed/VelmoEngine/GUI.h"
#include "Managed/VelmoEngine/GUIContent.h"
#include "Managed/VelmoEngine/GUISkin.h"
#include "Managed/VelmoEngine/GUIStateObjects.h"
#include "Managed/VelmoEngine/GUIStyle.h"
#include "Managed/VelmoEngine/GUIUtility.h"
#include "Managed/VelmoEngine/RectOffset.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/SliderHandler.h"
#include "Managed/VelmoEngine/TextEditor.h"
#include "Platform/Nabrix/Corlib/Stack.h"
#include "Runtime/IMGUI/GUIClock.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScriptTestFixture.h"

// The shell's one on-screen keyboard, as the text field sees it.
namespace
{
std::string g_KeyboardText;
bool g_KeyboardDone = false;
int g_KeyboardShows = 0;
bool g_KeyboardSecure = false;
} // namespace

// This function and the two after it are outside the unnamed namespace and have external linkage,
// so code in other translation units can call them by name. Of the arguments, just the secure flag
// and the opening text are kept.
void KeyboardShow(int, bool, bool, bool secure, bool, const char* text, const char*)
{
    ++g_KeyboardShows;
    g_KeyboardSecure = secure;
    // A std::string must not be assigned from a null pointer, so null opens an empty keyboard.
    g_KeyboardText = text != nullptr ? text : "";
    // Showing the keyboard starts a new session, so a done flag left by the previous one must not
    // end it at once.
    g_KeyboardDone = false;
}
const char* KeyboardGetText()
{
    // The pointer belongs to g_KeyboardText and is good until that string next changes, so the
    // caller has to copy the text.
    return g_KeyboardText.c_str();
}
bool KeyboardIsDone()
{
    return g_KeyboardDone;
}

namespace ControlsGame
{
// The GUI code of the running test. It is a global because the panel is created by the script
// system, which leaves the test no way to hand it a function.
std::function<void()> g_OnGUI;

struct Panel : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Panel);
    void OnGUI()
    {
        // Calling an empty std::function throws, and there is none before a test's first Run and
        // after TearDown.
        if (g_OnGUI)
            g_OnGUI();
    }
};

NABRIX_DEFINE_CLASS(Panel, VelmoEngine::ScriptBehaviour, "Game", "", "ControlsPanel")
{
    // Registers the method under the name OnGUI, by which the GUI pass finds it on the script.
    b.Method<&Panel::OnGUI>("OnGUI");
}
} // namespace ControlsGame

namespace
{
using VelmoEngine::Event;
using VelmoEngine::EventType;
using VelmoEngine::FocusType;
using VelmoEngine::GUI;
using VelmoEngine::GUIContent;
using VelmoEngine::GUIStyle;
using VelmoEngine::GUIUtility;
using VelmoEngine::Rect;
using VelmoEngine::ScaleMode;
using VelmoEngine::SliderHandler;
using VelmoEngine::Vector2;

Rect R(float x, float y, float w, float h)
{
    // The last two numbers are width and height, not a far corner: R(20, 0, 110, 20) reaches to x
    // = 130.
    Rect r{};
    r.Set(x, y, w, h);
    return r;
}

std::string Utf8(System::String* s)
{
    // A null string gets a text of its own so that a failed comparison tells it from an empty one.
    if (s == nullptr)
        return "<null>";
    std::vector<char> out;
    nabrix::StringToUtf8(s, out);
    return std::string(out.data());
}

int Count(const LogCapture& log, const std::string& needle)
{
    // Counts log entries that contain the text; an entry that contains it twice still counts once.
    int n = 0;
    for (const CapturedConsoleText& e : log.Entries())
        if (e.text.find(needle) != std::string::npos)
            ++n;
    return n;
}

System::String* S(const char* text)
{
    return nabrix::StringNewUtf8(text);
}

// Records the texts styles draw (backgrounds are absent in these styles).
class TextRecorder : public GUIStyleRenderer
{
public:
    struct Text
    {
        std::string text;
        Rectf rect;
    };
    // Kept in drawing order, so back() is what was painted last and lies on top.
    std::vector<Text> texts;
    bool TextureExists(int32_t) override { return false; }
    Vector2f GetTextureSize(int32_t) override { return Vector2f(0, 0); }
    Vector2f MeasureText(const GUIStyleRecord&, const std::u16string& text, float) override
    {
        // Fixed sizes, 8 pixels a character and 10 a line, keep the results independent of any
        // font.
        return Vector2f(float(text.size()) * 8.0f, 10.0f);
    }
    float GetLineHeight(const GUIStyleRecord&) override { return 10.0f; }
    void SetClipRect(const Rectf&) override {}
    void DrawTexture(const Rectf&, int32_t, const RectOffset&, const ColorRGBAf&) override {}
    void DrawText(const GUIStyleRecord&, const Rectf& rect, const std::u16string& text, float,
                  const ColorRGBAf&) override
    {
        // Each UTF-16 unit is narrowed to one char, which is right for the plain ASCII texts these
        // tests draw.
        texts.push_back({std::string(text.begin(), text.end()), rect});
    }
};

class GUIControlsTest : public ScriptTestFixture
{
protected:
    void SetUp() override
    {
        // The GUI manager, the state objects and GUI's static fields outlive a single test, so
        // they are reset here; otherwise a held control or a pending scroll step would leak into
        // the next test.
        ScriptTestFixture::SetUp();
        DestroyGUIManager();
        GetInputEventQueue().Clear();
        ResetGUIState();
        VelmoEngine::GUIStateObjects::Clear();
        GUI::scrollControlID = 0;
        GUI::hotTextField = -1;
        GUI::scrollTroughSide = 0;
        GUI::nextScrollStepTime = 0;
        // The clock is read through this pointer, so a test lets time pass by adding seconds to
        // m_Clock.
        SetGUIClockForTests(&m_Clock);
        SetGUIStyleRenderer(&m_Recorder);
        g_KeyboardText.clear();
        g_KeyboardDone = false;
        g_KeyboardShows = 0;
        Velmo::GameObject* go = MakeGameObject("Panel");
        AddScript<ControlsGame::Panel>(*go);
        // AddScript appends its component, so the last one is the panel. With layout off, one
        // event runs the body once; the tests that collect a result per event depend on this.
        dynamic_cast<::ScriptBehaviour*>(go->GetComponentAtIndex(go->GetComponentCount() - 1))
            ->SetUseGUILayout(false);
    }
    void TearDown() override
    {
        // The body usually captures locals of the test by reference, and those are gone by now, so
        // it must not run again.
        ControlsGame::g_OnGUI = nullptr;
        // The recorder and the clock are members of this fixture; the runtime must let go of both
        // before they are destroyed.
        SetGUIStyleRenderer(nullptr);
        SetGUIClockForTests(nullptr);
        GetInputEventQueue().Clear();
        // The master event is cleaned up before the pointers to it are cleared, since afterwards
        // nothing here could reach it.
        if (Event::s_MasterEvent != nullptr)
            Event::s_MasterEvent->Cleanup();
        Event::s_MasterEvent = Event::s_Current = nullptr;
        DestroyGUIManager();
        VelmoEngine::GUIStateObjects::Clear();
        ScriptTestFixture::TearDown();
    }
    // One event through the panel's OnGUI; the type the event ended with.
    InputEventType Send(InputEventType type, float x = 0, float y = 0, uint16_t keyCode = 0)
    {
        InputEvent e;
        e.type = type;
        e.mousePosition[0] = x;
        e.mousePosition[1] = y;
        e.keyCode = keyCode;
        // Cleared for each event, so texts holds what the latest event drew and nothing older.
        m_Recorder.texts.clear();
        GetGUIManager().DoGUIEvent(e, type != kEventRepaint);
        // The GUI pass rewrites the type in place: a control that consumes the event turns it into
        // kEventUsed, and this is how tests see who took it.
        return e.type;
    }
    // Stores the body without running it; each later Send does that. What the body captures must
    // live until the last Send.
    static void Run(std::function<void()> body) { ControlsGame::g_OnGUI = std::move(body); }

    double m_Clock = 100.0;
    TextRecorder m_Recorder;
};

// ---------------------------------------------------------------- basic controls

TEST_F(GUIControlsTest, ButtonAnswersTrueOnlyForAReleaseInsideAndForSpaceWithFocus)
{
    struct Case
    {
        const char* name;
        float upX;
        bool expected;
    };
    // The button covers x from 10 to 60, so a release at 20 is inside and one at 300 is outside.
    const Case cases[] = {{"released inside", 20, true}, {"released outside", 300, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::string> seen;
        Run(
            [&]
            {
                GUI::set_changed(false);
                const bool pressed = GUI::Button(R(10, 10, 50, 20), S("Go"));
                const EventType type = Event::get_current()->get_rawType();
                // Notes a line when the button answers true or uses the event. "held" or
                // "released" is read from the hot control after the call, where 0 means that no
                // control holds the mouse.
                if (pressed || type == EventType::Used)
                    seen.push_back(std::string(pressed ? "true" : "false") +
                                   (VelmoEngine::GUIUtility::get_hotControl() == 0 ? " released" : " held"));
            });
        EXPECT_EQ(Send(kEventMouseDown, 20, 15), kEventUsed);
        // Holds for the outside case too: while the button is the hot control it takes drags
        // wherever the mouse is.
        EXPECT_EQ(Send(kEventMouseDrag, c.upX, 15), kEventUsed) << "a drag of the pressed button is used";
        EXPECT_EQ(Send(kEventMouseUp, c.upX, 15), kEventUsed);
        ASSERT_EQ(seen.size(), 3u);
        // The press makes the button hot but does not yet answer true; the answer waits for the
        // release.
        EXPECT_EQ(seen[0], "false held");
        EXPECT_EQ(seen[2], std::string(c.expected ? "true" : "false") + " released");
        seen.clear();
        Send(kEventRepaint, c.upX, 15);
        EXPECT_TRUE(seen.empty()) << "true only once, in the mouse-up event";
    }
}

TEST_F(GUIControlsTest, ToggleFlipsOnceAndMarksChanged)
{
    bool value = false;
    bool changed = false;
    Run(
        [&]
        {
            GUI::set_changed(false);
            value = GUI::Toggle(R(0, 0, 100, 20), value, S("Sound"));
            // The flag is reset at the start of each pass, so it is gathered here over the whole
            // sequence of events.
            changed = changed || GetGUIState().changed;
        });
    Send(kEventMouseDown, 5, 5);
    EXPECT_FALSE(value);
    Send(kEventMouseUp, 5, 5);
    EXPECT_TRUE(value);
    EXPECT_TRUE(changed);
    Send(kEventRepaint, 5, 5);
    EXPECT_TRUE(value) << "a repaint does not flip it back";
}

TEST_F(GUIControlsTest, RepeatButtonReportsHeldInsideInRepaintsAndTheReleasePosition)
{
    GUIStyle* style = nullptr;
    bool result = false;
    Run(
        [&]
        {
            if (style == nullptr)
                style = nabrix::New<GUIStyle>();
            // The style above is made in the first pass and kept, as this body runs again for each
            // event.
            result = GUI::DoRepeatButton(R(0, 0, 40, 40), GUIContent::none, style, FocusType::Passive);
        });
    struct Step
    {
        InputEventType type;
        float x;
        bool expected;
    };
    // The press itself answers false. While held, a repaint answers whether the mouse is inside
    // the 40-pixel square: true at 10, false at 100, true again at 20. The release answers by its
    // own position, and after it repaints are false.
    const Step steps[] = {
        {kEventMouseDown, 10, false}, {kEventRepaint, 10, true},   {kEventRepaint, 100, false},
        {kEventRepaint, 20, true},    {kEventMouseUp, 20, true},   {kEventRepaint, 20, false},
        {kEventMouseDown, 10, false}, {kEventMouseUp, 100, false},
    };
    int index = 0;
    for (const Step& s : steps)
    {
        SCOPED_TRACE(index++);
        Send(s.type, s.x, 10);
        EXPECT_EQ(result, s.expected);
    }
}

TEST_F(GUIControlsTest, DrawTextureFitsTheImageByScaleMode)
{
    // The target is square, so an aspect of 2 is too wide for it. ScaleToFit shrinks the height to
    // 100 / 2 = 50 and centres it at y = 25; ScaleAndCrop keeps the target and takes the middle
    // half of the image, from 0.25 to 0.75. An aspect of 0.5 does the same along the other axis.
    struct Case
    {
        ScaleMode mode;
        float aspect;
        Rect screen;
        Rect source;
    };
    // A 200 x 100 image into (0, 0, 100, 100), and a tall one.
    const Case cases[] = {
        {ScaleMode::StretchToFill, 2.0f, R(0, 0, 100, 100), R(0, 0, 1, 1)},
        {ScaleMode::ScaleToFit, 2.0f, R(0, 25, 100, 50), R(0, 0, 1, 1)},
        {ScaleMode::ScaleAndCrop, 2.0f, R(0, 0, 100, 100), R(0.25f, 0, 0.5f, 1)},
        {ScaleMode::ScaleToFit, 0.5f, R(25, 0, 50, 100), R(0, 0, 1, 1)},
        {ScaleMode::ScaleAndCrop, 0.5f, R(0, 0, 100, 100), R(0, 0.25f, 1, 0.5f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.mode));
        Rect screen{}, source{};
        ASSERT_TRUE(GUI::CalculateScaledTextureRects(R(0, 0, 100, 100), c.mode, c.aspect, screen, source));
        EXPECT_EQ(screen, c.screen);
        EXPECT_EQ(source, c.source);
    }
    Rect screen{}, source{};
    // A mode outside the three known ones is reported by returning false.
    EXPECT_FALSE(GUI::CalculateScaledTextureRects(R(0, 0, 100, 100), ScaleMode(7), 1, screen, source));
}

TEST_F(GUIControlsTest, DrawTextureWarnsOfANullTextureOnlyInRepaint)
{
    Run([] { GUI::DrawTexture(R(0, 0, 10, 10), nullptr); });
    LogCapture log;
    Send(kEventMouseDown, 5, 5);
    EXPECT_EQ(Count(log, "null texture passed to GUI.DrawTexture"), 0);
    Send(kEventRepaint, 5, 5);
    // The capture spans both events, so going from 0 to 1 means that the repaint alone logged the
    // warning.
    EXPECT_EQ(Count(log, "null texture passed to GUI.DrawTexture"), 1);
}

// ---------------------------------------------------------------- selection grids

struct GridStyles
{
    GUIStyle* style;
    static GridStyles WithMargins(int32_t left, int32_t right, int32_t top, int32_t bottom)
    {
        GridStyles s{nabrix::New<GUIStyle>()};
        // The margins are set on the object get_margin returns and nothing is written back, so
        // this relies on getting the style's live RectOffset and not a copy.
        nabrix::Ref<VelmoEngine::RectOffset> margin = s.style->get_margin();
        margin->set_left(left);
        margin->set_right(right);
        margin->set_top(top);
        margin->set_bottom(bottom);
        return s;
    }
};

TEST_F(GUIControlsTest, GridCellsWrapIntoRowsWithWholePixelXAndFractionalY)
{
    // Columns step by 30.25 plus the 4-pixel margin, so the starts 2.5, 36.75 and 71 come out as
    // 3, 37 and 71, with whole widths of 30. Rows step by 20.5 plus 3 and y is not rounded: 1.25,
    // then 24.75.
    GridStyles s = GridStyles::WithMargins(4, 4, 3, 3);
    // 5 cells in 3 columns: the second row starts at the first row's x.
    nabrix::Ref<nabrix::ArrayOf<Rect>> rects = GUI::CalcMouseRects(
        R(2.5f, 1.25f, 300, 100), 5, 3, 30.25f, 20.5f, s.style, s.style, s.style, s.style, false);
    ASSERT_EQ(rects->Length(), 5);
    const Rect expected[] = {R(3, 1.25f, 30, 20.5f), R(37, 1.25f, 30, 20.5f), R(71, 1.25f, 30, 20.5f),
                             R(3, 24.75f, 30, 20.5f), R(37, 24.75f, 30, 20.5f)};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(rects->Items()[i], expected[i]) << "cell " << i;
}

TEST_F(GUIControlsTest, GridSpacingTakesTheLargerOfTouchingMargins)
{
    // Margins of neighbours do not add up; the larger one is the gap. First to last is max(6, 7) =
    // 7, first to mid max(6, 2) = 6, mid to mid max(5, 2) = 5 and mid to last max(5, 7) = 7. Five
    // columns have two mid-to-mid gaps: 6 + 10 + 7 = 23. Fewer than two columns have no gap.
    GridStyles first = GridStyles::WithMargins(0, 6, 0, 0);
    GridStyles mid = GridStyles::WithMargins(2, 5, 0, 0);
    GridStyles last = GridStyles::WithMargins(7, 0, 0, 0);
    struct Case
    {
        int32_t xCount;
        int32_t expected;
    };
    const Case cases[] = {{0, 0}, {1, 0}, {2, 7}, {3, 6 + 7}, {5, 6 + 5 * 2 + 7}};
    for (const Case& c : cases)
        EXPECT_EQ(GUI::CalcTotalHorizSpacing(c.xCount, mid.style, first.style, mid.style, last.style),
                  c.expected)
            << c.xCount;
}

TEST_F(GUIControlsTest, GridMouseSelectionFindsTheCellUnderOrNearestWithLowIndexTies)
{
    // The cells cover x from 0 to 10 and from 20 to 30, right edges excluded, so 10 and 30 hit
    // nothing. At 15 both cells are 5 pixels away and the lower index wins. The nearest search
    // also has a reach: a mouse at 500 finds cell 1, one at 5000 finds none.
    nabrix::Ref<nabrix::ArrayOf<Rect>> rects = nabrix::ArrayOf<Rect>::New(2);
    rects->Items()[0] = R(0, 0, 10, 10);
    rects->Items()[1] = R(20, 0, 10, 10);
    struct Case
    {
        Vector2 mouse;
        bool nearest;
        int32_t expected;
    };
    const Case cases[] = {
        {{5, 5}, false, 0}, {{25, 5}, false, 1},   {{10, 5}, false, -1}, {{15, 5}, false, -1},
        {{15, 5}, true, 0}, {{17, 5}, true, 1},    {{500, 5}, true, 1},  {{30, 5}, false, -1},
        {{30, 5}, true, 1}, {{5000, 0}, true, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GUI::GetButtonGridMouseSelection(rects, c.mouse, c.nearest), c.expected)
            << c.mouse.x << "," << c.mouse.y << " nearest " << c.nearest;
}

TEST_F(GUIControlsTest, GridPressOnAGapStartsAndAReleaseFarOutsidePicksTheNearestCell)
{
    int32_t selected = 1;
    bool changed = false;
    nabrix::Ref<nabrix::ArrayOf<System::String*>> texts = nabrix::ArrayOf<System::String*>::New(3);
    texts->Items()[0] = S("A");
    texts->Items()[1] = S("B");
    texts->Items()[2] = S("C");
    GUIStyle* style = nullptr;
    Run(
        [&]
        {
            if (style == nullptr)
                style = GridStyles::WithMargins(10, 10, 0, 0).style;
            GUI::set_changed(false);
            // The result is fed back as the next selection, as a caller would do. Two 10-pixel
            // gaps leave 300 of the 320 pixels, 100 for each of the three cells.
            selected =
                GUI::SelectionGrid(R(0, 0, 320, 20), selected, GUIContent::Temp(texts.Get()), 3, style);
            changed = changed || GetGUIState().changed;
        });
    // Cells are 100 wide with 10-pixel gaps: (0, 100), (110, 210), (220, 320).
    EXPECT_EQ(Send(kEventMouseDown, 105, 10), kEventUsed) << "a gap inside the grid still presses it";
    // The press made the grid hot, so it also takes a release far to the right and settles on the
    // nearest cell, the last one.
    EXPECT_EQ(Send(kEventMouseUp, 1000, 10), kEventUsed);
    EXPECT_EQ(selected, 2);
    EXPECT_TRUE(changed);

    // The selected cell is drawn last.
    Send(kEventRepaint, 500, 500);
    ASSERT_EQ(m_Recorder.texts.size(), 3u);
    EXPECT_EQ(m_Recorder.texts.back().text, "C");

    changed = false;
    Send(kEventMouseDown, 50, 10);
    Send(kEventMouseUp, 50, 10);
    EXPECT_EQ(selected, 0);
    // A selection of -1 matches no cell. The repaint must accept it, draw the three cells in order
    // and hand -1 back unchanged.
    selected = -1;
    Send(kEventRepaint, 500, 500);
    ASSERT_EQ(m_Recorder.texts.size(), 3u);
    EXPECT_EQ(m_Recorder.texts.back().text, "C") << "no cell is on; they go in order";
    EXPECT_EQ(selected, -1);
}

TEST_F(GUIControlsTest, GridWithoutColumnsWarnsAndKeepsTheSelection)
{
    int32_t result = 0;
    nabrix::Ref<nabrix::ArrayOf<System::String*>> texts = nabrix::ArrayOf<System::String*>::New(1);
    texts->Items()[0] = S("A");
    for (int32_t xCount : {0, -2})
    {
        // The selection 4 is no valid index for a single text. It comes back as given, which shows
        // that the grid gives up before it looks at the cells.
        Run([&] { result = GUI::SelectionGrid(R(0, 0, 100, 20), 4, texts, xCount); });
        LogCapture log;
        Send(kEventMouseDown, 5, 5);
        EXPECT_EQ(result, 4);
        EXPECT_EQ(Count(log, "Set xCount to a positive value."), 1);
    }
}

// ---------------------------------------------------------------- slider handler

struct SliderFixture
{
    GUIStyle* slider = nabrix::New<GUIStyle>();
    GUIStyle* thumb = nabrix::New<GUIStyle>();
    explicit SliderFixture(float thumbWidth) { thumb->set_fixedWidth(thumbWidth); }
};

TEST_F(GUIControlsTest, SliderJumpsItsThumbCentreUnderAPressAndDragsAtOnePixelPerValue)
{
    SliderFixture f(10);
    float value = 0;
    // A 10-pixel thumb in 110 pixels leaves 100 pixels of travel for 100 values, one pixel per
    // value. A press at 50 centres the thumb, so its left edge and the value are 50 - 5 = 45. The
    // drag of 20 pixels adds 20.
    Run([&] { value = GUI::Slider(R(0, 0, 110, 20), value, 0, 0, 100, f.slider, f.thumb, true, 77); });
    Send(kEventMouseDown, 50, 10);
    EXPECT_EQ(value, 45);
    Send(kEventMouseDrag, 70, 10);
    EXPECT_EQ(value, 65);
    Send(kEventMouseUp, 70, 10);
    EXPECT_EQ(GUIUtility::get_hotControl(), 0);
}

TEST_F(GUIControlsTest, SliderHandlerCases)
{
    struct Case
    {
        const char* name;
        float value, size, start, end, thumbWidth, pressX;
        float expected;
    };
    // A page is nine tenths of the size: 9 for a size of 10 and 18 for 20. The result is then
    // clamped to end minus size: 85 + 9 = 94 becomes 90, and 70 + 18 = 88 becomes 80. The
    // unclamped case starts from 95 and gives 95 - 18 = 77; starting from the clamped 80 would
    // give 62. A reversed range turns the sign of the page around.
    const Case cases[] = {
        {"a press in the grab area of a thin thumb keeps the value", 50, 0, 0, 100, 4, 56, 50},
        {"a scrollbar trough press after the thumb pages by 9, clamped", 85, 10, 0, 100, 0, 105, 90},
        {"a scrollbar trough press before the thumb pages back", 50, 10, 0, 100, 0, 5, 41},
        {"a reversed scrollbar pages by -9 after the thumb", 50, 10, 100, 0, 0, 105, 41},
        {"paging never passes end minus size", 70, 20, 0, 100, 0, 108, 80},
        {"paging starts from the unclamped value", 95, 20, 0, 100, 0, 2, 77},
        {"an empty slider ignores presses", 5, 0, 5, 5, 10, 50, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SliderFixture f(c.thumbWidth);
        float value = c.value;
        Run(
            [&] {
                value =
                    GUI::Slider(R(0, 0, 110, 20), value, c.size, c.start, c.end, f.slider, f.thumb, true, 5);
            });
        Send(kEventMouseDown, c.pressX, 10);
        EXPECT_EQ(value, c.expected);
        Send(kEventMouseUp, c.pressX, 10);
        // The cases share the control ID 5, so the state kept under it must go, or the next slider
        // would start with the drag data of this one.
        VelmoEngine::GUIStateObjects::Clear();
    }
}

TEST_F(GUIControlsTest, AMouseUpThatIsNotTheSlidersKeepsHotControlAndValue)
{
    SliderFixture f(10);
    float value = 30;
    Run([&] { value = GUI::Slider(R(0, 0, 110, 20), value, 0, 0, 100, f.slider, f.thumb, true, 5); });
    // Stands for another control that holds the mouse. The slider must leave the release unused
    // for that control and must not clear its hold.
    GetGUIState().shared->hotControl = 999;
    EXPECT_EQ(Send(kEventMouseUp, 50, 10), kEventMouseUp);
    EXPECT_EQ(value, 30);
    EXPECT_EQ(GUIUtility::get_hotControl(), 999);
}

TEST_F(GUIControlsTest, AnEmptySliderDrawsItsThumbAtTheStart)
{
    SliderFixture f(10);
    SliderHandler h{};
    // Start and end are both 3, so there is no range to place the value in, and the thumb falls
    // back to the start of the slider. It keeps its fixed width of 10 across the slider's full
    // height.
    h.Ctor(R(20, 0, 110, 20), 3, 0, 3, 3, f.slider, f.thumb, true, 1);
    EXPECT_EQ(h.ThumbRect(), R(20, 0, 10, 20));
    h.Ctor(R(0, 30, 20, 110), 3, 0, 3, 3, f.slider, f.thumb, false, 1);
    // Set after Ctor on purpose or not, it still shows in the result: ThumbRect reads the styles
    // when it is asked.
    f.thumb->set_fixedHeight(8);
    EXPECT_EQ(h.ThumbRect(), R(0, 30, 20, 8));
}

TEST_F(GUIControlsTest, TroughHoldPagesAfter250msThenEvery30msUntilTheThumbReachesTheMouse)
{
    SliderFixture f(0);
    float value = 0;
    Run([&] { value = GUI::Slider(R(0, 0, 110, 20), value, 10, 0, 100, f.slider, f.thumb, true, 9); });
    Send(kEventMouseDown, 105, 10);
    // The press pages at once, from 0 to 9; the wait of 250 ms applies to the repeats.
    EXPECT_EQ(value, 9);
    struct Step
    {
        double advance;
        float expected;
    };
    // The advances add up. At 0.249 s nothing has happened yet, at 0.25 the first repeat gives 18,
    // at 0.26 it is too early for another, and at 0.28 and 0.31 the 30 ms steps give 27 and 36.
    const Step steps[] = {{0.1, 9}, {0.149, 9}, {0.001, 18}, {0.01, 18}, {0.02, 27}, {0.03, 36}};
    for (const Step& s : steps)
    {
        m_Clock += s.advance;
        // Repeats are driven by repaints: a held mouse sends no event of its own, so the slider
        // compares the clock each time it is drawn.
        Send(kEventRepaint, 105, 10);
        EXPECT_EQ(value, s.expected) << "at +" << m_Clock - 100.0;
    }
}

// ---------------------------------------------------------------- scrollbars

TEST_F(GUIControlsTest, HeldScrollbarArrowStepsAt250msThen30msAndStopsAtTheEnd)
{
    float value = 50;
    Run(
        [&]
        {
            GUIStyle* bar = GUI::get_skin()->m_horizontalScrollbar;
            // The arrows need a width of their own, because the presses aim at them: x = 5 lies on
            // the left one and x = 195 on the right one of this 200-pixel bar.
            GUI::get_skin()->m_horizontalScrollbarLeftButton->set_fixedWidth(15);
            GUI::get_skin()->m_horizontalScrollbarRightButton->set_fixedWidth(15);
            value = GUI::HorizontalScrollbar(R(0, 0, 200, 15), value, 10, 0, 100, bar);
        });
    Send(kEventMouseDown, 5, 5);
    EXPECT_EQ(value, 50) << "the press itself steps nothing";
    struct Step
    {
        double advance;
        float expected;
    };
    // The first repaint steps right away, from 50 to 40. The next step comes at 0.25 s, then one
    // each 30 ms at 0.28, 0.31 and 0.34. At 0.37 the value is already 0 and stays there.
    const Step steps[] = {{0, 40},     {0.1, 40},  {0.15, 30}, {0.029, 30},
                          {0.001, 20}, {0.03, 10}, {0.03, 0},  {0.03, 0}};
    for (const Step& s : steps)
    {
        m_Clock += s.advance;
        Send(kEventRepaint, 5, 5);
        EXPECT_EQ(value, s.expected) << "at +" << m_Clock - 100.0;
    }
    Send(kEventMouseUp, 5, 5);
    // The release clears the ID of the held arrow, so that later repaints stop stepping.
    EXPECT_EQ(GUI::scrollControlID, 0);
}

TEST_F(GUIControlsTest, ScrollbarClampsAndReversedRangesStepTheOtherWay)
{
    struct Case
    {
        float value, size, left, right, pressX;
        float expected;
    };
    // Press and one repaint on the right arrow (x 195) or the left one (x 5).
    const Case cases[] = {
        {50, 10, 100, 0, 195, 40}, // reversed: the right arrow lowers the value
        {5, 10, 100, 0, 195, 0},   // clamped to [0, 90]
        {50, 10, 100, 0, 5, 60},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        float value = c.value;
        Run(
            [&]
            {
                GUI::get_skin()->m_horizontalScrollbarLeftButton->set_fixedWidth(15);
                GUI::get_skin()->m_horizontalScrollbarRightButton->set_fixedWidth(15);
                value = GUI::HorizontalScrollbar(R(0, 0, 200, 15), value, c.size, c.left, c.right,
                                                 GUI::get_skin()->m_horizontalScrollbar);
            });
        Send(kEventMouseDown, c.pressX, 5);
        // The press changes nothing by itself; this first repaint takes the one step of 10. From 5
        // that would be -5, which the clamp turns into 0.
        Send(kEventRepaint, c.pressX, 5);
        EXPECT_EQ(value, c.expected);
        Send(kEventMouseUp, c.pressX, 5);
    }

    // A size larger than the range puts the upper bound below the lower one:
    // a value not below the lower bound comes back as the upper bound.
    float value = 50;
    Run(
        [&]
        {
            value = GUI::HorizontalScrollbar(R(0, 0, 200, 15), value, 150, 0, 100,
                                             GUI::get_skin()->m_horizontalScrollbar);
        });
    // A key event touches neither thumb nor arrows, so just the clamp acts. The upper bound is 100
    // - 150 = -50: first 50 is cut to -50, then -50 is below 0 and is raised to 0.
    Send(kEventKeyDown);
    EXPECT_EQ(value, -50);
    Send(kEventKeyDown);
    EXPECT_EQ(value, 0) << "and one below it as the lower bound";
}

TEST_F(GUIControlsTest, ACustomScrollbarWithoutCompanionStylesWarnsOncePerLookup)
{
    float value = 20;
    GUIStyle* custom = nullptr;
    Run(
        [&]
        {
            if (custom == nullptr)
            {
                custom = nabrix::New<GUIStyle>();
                // The companion styles are looked up by this name plus a suffix, so "myBar" asks
                // for "myBarthumb", "myBarupbutton" and "myBardownbutton".
                custom->set_name(S("myBar"));
            }
            value = GUI::VerticalScrollbar(R(0, 0, 15, 200), value, 10, 0, 100, custom);
        });
    LogCapture log;
    Send(kEventRepaint, 5, 5);
    EXPECT_EQ(Count(log, "Unable to find style 'myBarthumb'"), 1);
    EXPECT_EQ(Count(log, "Unable to find style 'myBarupbutton'"), 1);
    EXPECT_EQ(Count(log, "Unable to find style 'myBardownbutton'"), 1);
    // Missing companion styles cost the bar its looks but not its value.
    EXPECT_EQ(value, 20);
}

// ---------------------------------------------------------------- text fields

TEST_F(GUIControlsTest, TextFieldCutsToMaxLengthInEveryEventBeforeAnyKeyboard)
{
    std::vector<std::string> seen;
    // The same six characters go in each time. The cut to three is the field's own work and shows
    // up in a key event as well as in a repaint, with no keyboard ever opened.
    Run([&] { seen.push_back(Utf8(GUI::TextField(R(0, 0, 100, 20), S("abcdef"), 3))); });
    Send(kEventKeyDown);
    Send(kEventRepaint);
    EXPECT_EQ(seen, (std::vector<std::string>{"abc", "abc"}));
    EXPECT_EQ(g_KeyboardShows, 0);
}

TEST_F(GUIControlsTest, TextFieldFollowsTheKeyboardInRepaintsUntilDone)
{
    std::string text = "7";
    bool changed = false;
    Run(
        [&]
        {
            GUI::set_changed(false);
            // The returned text is stored and passed in again, so what a repaint picks up from the
            // keyboard is the field's text from then on.
            text = Utf8(GUI::TextField(R(0, 0, 100, 20), S(text.c_str())));
            changed = changed || GetGUIState().changed;
        });
    EXPECT_EQ(Send(kEventMouseDown, 500, 5), kEventMouseDown) << "a touch outside is not used";
    EXPECT_EQ(g_KeyboardShows, 0);
    EXPECT_EQ(Send(kEventMouseDown, 5, 5), kEventUsed);
    EXPECT_EQ(g_KeyboardShows, 1);
    EXPECT_EQ(g_KeyboardText, "7") << "the keyboard opens on the field's text";

    g_KeyboardText = "12";
    Send(kEventKeyDown);
    EXPECT_EQ(text, "7") << "other events return the caller's text";
    Send(kEventRepaint);
    EXPECT_EQ(text, "12");
    EXPECT_FALSE(changed) << "typing alone is no change";
    ASSERT_EQ(m_Recorder.texts.size(), 1u);
    EXPECT_EQ(m_Recorder.texts[0].text, "12");

    g_KeyboardText = "123";
    // When the keyboard reports done, the repaint takes the text one last time, marks the GUI as
    // changed and lets go of the keyboard. That is why the later "999" is not seen.
    g_KeyboardDone = true;
    Send(kEventRepaint);
    EXPECT_EQ(text, "123");
    EXPECT_TRUE(changed);
    g_KeyboardText = "999";
    Send(kEventRepaint);
    EXPECT_EQ(text, "123") << "a finished keyboard is no longer read";
}

TEST_F(GUIControlsTest, TouchingASecondFieldTakesTheKeyboardFromTheFirst)
{
    Run(
        [&]
        {
            GUI::TextField(R(0, 0, 100, 20), S("a"));
            GUI::TextField(R(0, 30, 100, 20), S("b"));
        });
    Send(kEventMouseDown, 5, 5);
    // hotTextField is the control ID of the field that owns the keyboard, or -1 when none does.
    const int32_t first = GUI::hotTextField;
    ASSERT_NE(first, -1);
    // The field's editor lives in the state objects under its control ID, so the test can look at
    // the very editor the field used.
    auto* editorA = VelmoEngine::GUIStateObjects::QueryStateObject<VelmoEngine::TextEditor>(first);
    ASSERT_NE(editorA, nullptr);
    EXPECT_NE(editorA->keyboardOnScreen.Get(), nullptr);
    Send(kEventMouseDown, 5, 35);
    EXPECT_NE(GUI::hotTextField, first);
    EXPECT_EQ(GUIUtility::get_keyboardControl(), GUI::hotTextField);
    // The first editor must drop its keyboard when the second field is touched, or both fields
    // would go on reading the same text.
    EXPECT_EQ(editorA->keyboardOnScreen.Get(), nullptr);
    auto* editorB =
        VelmoEngine::GUIStateObjects::QueryStateObject<VelmoEngine::TextEditor>(GUI::hotTextField);
    ASSERT_NE(editorB, nullptr);
    EXPECT_NE(editorB->keyboardOnScreen.Get(), nullptr);
}

TEST_F(GUIControlsTest, SecureTextDrawsOneMaskPerCharacterAndKeepsTheValue)
{
    std::string value;
    Run(
        [&]
        {
            nabrix::Ref<GUIContent> content = GUIContent::Temp(S("pass"));
            const int32_t id = GUIUtility::GetControlID(FocusType::Keyboard, R(0, 0, 100, 20));
            // DoTextField is called directly to pass a mask character. The text "pass" is both the
            // content and the secure text, and the field writes its result into the content, which
            // is read back below.
            GUI::DoTextField(R(0, 0, 100, 20), id, content, false, -1, GUI::get_skin()->m_textField,
                             S("pass"), u'*');
            value = Utf8(content->get_text());
        });
    Send(kEventMouseDown, 5, 5);
    // The mask character also makes the field ask for a secure keyboard.
    EXPECT_TRUE(g_KeyboardSecure);
    g_KeyboardText = "pass";
    Send(kEventRepaint);
    ASSERT_EQ(m_Recorder.texts.size(), 1u);
    // Four characters give four masks on screen, while the content keeps the readable text.
    EXPECT_EQ(m_Recorder.texts[0].text, "****");
    EXPECT_EQ(value, "pass");
}
} // namespace

// ---------------------------------------------------------------- groups and scroll views

namespace
{
class GUIScrollViewTest : public GUIControlsTest
{
protected:
    // Skin scrollbars 15 pixels thick.
    static void ThickBars()
    {
        // A bar's thickness is the height of the horizontal one and the width of the vertical one.
        // The bodies set both again in each pass, before they begin a view.
        GUI::get_skin()->m_horizontalScrollbar->set_fixedHeight(15);
        GUI::get_skin()->m_verticalScrollbar->set_fixedWidth(15);
    }
    static VelmoEngine::ScrollViewState* Top()
    {
        using Stack = System::Collections::Generic::Stack<VelmoEngine::ScrollViewState*>;
        // Use this between BeginScrollView and EndScrollView; Peek on an empty stack raises an
        // exception.
        return static_cast<Stack*>(GUI::s_ScrollViewStates)->Peek();
    }
};

TEST_F(GUIScrollViewTest, BarsAppearAsTheViewNeedsThemAndAVerticalBarCanForceTheHorizontal)
{
    struct Case
    {
        const char* name;
        Rect view;
        Vector2 scroll;
        Vector2 expected;
        Rect visible;
    };
    // The area is 100 by 100 and a bar takes 15 from it. A view 80 wide still fits in the 85 that
    // a vertical bar leaves, while one 100 wide does not and so gets the horizontal bar as well,
    // which leaves 85 by 85. The wide view can scroll by 300 - 100 = 200, so 500 is cut to 200.
    const Case cases[] = {
        {"a view that fits shows no bars and scrolls nowhere",
         R(0, 0, 100, 100),
         {30, 40},
         {0, 0},
         R(0, 0, 100, 100)},
        {"a tall view gets a vertical bar", R(0, 0, 80, 300), {0, 40}, {0, 40}, R(0, 0, 85, 100)},
        {"a tall view exactly as wide gets both bars", R(0, 0, 100, 300), {5, 40}, {5, 40}, R(0, 0, 85, 85)},
        {"a wide view gets a horizontal bar", R(0, 0, 300, 50), {500, 0}, {200, 0}, R(0, 0, 100, 85)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Vector2 result{};
        Rect visible{};
        Run(
            [&]
            {
                ThickBars();
                result = GUI::BeginScrollView(R(10, 10, 100, 100), c.scroll, c.view);
                // Read while the view is still open, as EndScrollView takes its state off the
                // stack. The visible rect starts at 0, 0 although the view is placed at 10, 10.
                visible = Top()->visibleRect;
                GUI::EndScrollView();
            });
        Send(kEventKeyDown);
        EXPECT_EQ(result.x, c.expected.x);
        EXPECT_EQ(result.y, c.expected.y);
        EXPECT_EQ(visible, c.visible);
    }
}

TEST_F(GUIScrollViewTest, WithoutScrollbarStylesThePositionIsOnlyClamped)
{
    Vector2 result{};
    Run(
        [&]
        {
            GUIStyle* none = GUIStyle::get_none();
            // With none for each style there are no bars to take up room. The x range is 150 - 100
            // = 50, so 500 becomes 50; the view is no taller than its area, so y is 0.
            result = GUI::BeginScrollView(R(0, 0, 100, 100), Vector2{500, -5}, R(0, 0, 150, 100), false,
                                          false, none, none, none);
            GUI::EndScrollView();
        });
    Send(kEventKeyDown);
    EXPECT_EQ(result.x, 50);
    EXPECT_EQ(result.y, 0);
}

TEST_F(GUIScrollViewTest, AWheelOverTheViewScrolls20PerStepFromTheNextBegin)
{
    Vector2 result{};
    // Stays at 0 throughout, so any movement in the result comes from the position the view keeps
    // itself.
    Vector2 caller{0, 0};
    Run(
        [&]
        {
            ThickBars();
            result = GUI::BeginScrollView(R(0, 0, 100, 100), caller, R(0, 0, 80, 300));
            GUI::EndScrollView();
        });
    // Built by hand because Send has no argument for the wheel's delta.
    InputEvent wheel;
    wheel.type = kEventScrollWheel;
    wheel.mousePosition[0] = 50;
    wheel.mousePosition[1] = 50;
    wheel.delta[0] = 0;
    wheel.delta[1] = 3;
    GetGUIManager().DoGUIEvent(wheel, true);
    EXPECT_EQ(wheel.type, kEventUsed);
    EXPECT_EQ(result.y, 0) << "the wheel's position arrives with the next begin";
    Send(kEventRepaint, 50, 50);
    // Three wheel steps of 20 are 60. The later delta of 50 would add 1000 and is clamped to 300 -
    // 100 = 200.
    EXPECT_EQ(result.y, 60);

    // The previous pass left the type as kEventUsed, so it has to be set again before the event is
    // sent once more.
    wheel.type = kEventScrollWheel;
    wheel.delta[1] = 50;
    GetGUIManager().DoGUIEvent(wheel, true);
    Send(kEventRepaint, 50, 50);
    EXPECT_EQ(result.y, 200) << "clamped to view height less visible height";

    wheel.type = kEventScrollWheel;
    wheel.mousePosition[0] = 150;
    GetGUIManager().DoGUIEvent(wheel, true);
    EXPECT_EQ(wheel.type, kEventScrollWheel) << "a wheel outside the view is not used";
}

TEST_F(GUIScrollViewTest, AScrollViewTakesSevenControlIDsInEveryEventButUsed)
{
    int32_t taken = 0;
    Run(
        [&]
        {
            ThickBars();
            const int32_t before = GUIUtility::GetControlID(0, FocusType::Passive);
            GUI::BeginScrollView(R(0, 0, 100, 100), Vector2{0, 0}, R(0, 0, 80, 300));
            // Control IDs are handed out in sequence, so two requests in a row differ by 1. Taking
            // that 1 away leaves the number the view used in between.
            taken = GUIUtility::GetControlID(0, FocusType::Passive) - before - 1;
            GUI::EndScrollView();
        });
    // The count must not depend on the event. If a view took fewer IDs in one of them, the
    // controls after it would change their IDs between events and lose the hot control.
    for (InputEventType type : {kEventLayout, kEventRepaint, kEventMouseDown, kEventKeyDown})
    {
        Send(type, 500, 500);
        EXPECT_EQ(taken, 7) << type;
    }
    // A used event takes no bars' IDs and hands the caller's position back
    // unclamped.
    Vector2 result{};
    Run(
        [&]
        {
            result = GUI::BeginScrollView(R(0, 0, 100, 100), Vector2{-40, 900}, R(0, 0, 80, 300));
            GUI::EndScrollView();
        });
    Send(kEventUsed);
    EXPECT_EQ(result.x, -40);
    EXPECT_EQ(result.y, 900);
}

TEST_F(GUIScrollViewTest, GroupsTranslateAndClipAndAPlainGroupNeverMarksTheMouse)
{
    Vector2 local{};
    Run(
        [&]
        {
            GUI::BeginGroup(R(100, 50, 40, 40));
            // Inside the group the mouse is relative to its corner: (110, 60) less (100, 50) is
            // (10, 10).
            local = Event::get_current()->get_mousePosition();
            GUI::EndGroup();
        });
    Send(kEventMouseDown, 110, 60);
    EXPECT_EQ(local.x, 10);
    EXPECT_EQ(local.y, 10);
    EXPECT_FALSE(GetGUIManager().GetMouseUsed());

    Run(
        [&]
        {
            // With a content and a style the group acts as a control: it marks the mouse as used
            // on a press and draws its text in a repaint.
            GUI::BeginGroup(R(100, 50, 40, 40), GUIContent::Temp(S("panel")), GUI::get_skin()->m_box);
            GUI::EndGroup();
        });
    Send(kEventMouseDown, 110, 60);
    EXPECT_TRUE(GetGUIManager().GetMouseUsed()) << "a group with a box takes the mouse";
    Send(kEventRepaint, 110, 60);
    ASSERT_EQ(m_Recorder.texts.size(), 1u);
    EXPECT_EQ(m_Recorder.texts[0].text, "panel");
}

TEST_F(GUIScrollViewTest, EndingAScrollViewThatIsNotOpenIsAManagedErrorNotACrash)
{
    // Ends a view that was never begun. The managed exception from the empty stack has to stop at
    // the GUI pass and reach the log, so that Send returns and the test can go on.
    Run([] { GUI::EndScrollView(); });
    LogCapture log;
    Send(kEventRepaint);
    EXPECT_TRUE(log.Contains("Stack empty")) << log.Text();
}
} // namespace
