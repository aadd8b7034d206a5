// The panel sample (-scene PanelSample) through the whole player, on the
// built data: a replay taps the map size field, deletes its "7", types "12"
// and Return on the on-screen keyboard, taps the sound toggle, picks a tool
// in the grid, drags the zoom slider and pages the stage list; the panel logs
// each change of its values and the presented frame is compared with
// Tests/Fixtures/IMGUI/sample_panel.png. Then the Brush window and the
// Preview group beside it: step buttons held and tapped, the icon buttons,
// the swatch row scrolled, the notes area typed into, the light slider
// dragged, the pan scrollbar's step buttons and trough, Reset; the tool
// grid pressed and let go off it; the note cut, copied and pasted into the
// notes through the clipboard; their log lines and the frame
// (Tests/Fixtures/IMGUI/sample_panel_brush.png). Regenerate the pictures
// with VELMO_UPDATE_REFERENCES=1 and look at them.
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/IMGUI/GUIClock.h"
#include "Runtime/IMGUI/TextMeshCache.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// The panel sample played with a replay for a number of frames (the frames
// kept when asked for): the log, after the player ran to its end.
class SamplePanelRun : public WholePlayerTest
{
protected:
    std::string PlayPanel(const std::string& replay, int frames, bool captureFrames = false)
    {
        UseBuiltPlayerData();
        StartOnScene("PanelSample");
        UseReplay(replay);
        Host().SetFrameLimit(frames);
        if (captureFrames)
            Host().SetCaptureFrames(true);
        LogCapture log;
        EXPECT_EQ(RunPlayer(), 0) << log.Text();
        return log.Text();
    }
};

class SamplePanelPlayerTest : public SamplePanelRun
{
};

// The lines of the log that start with the prefix given ("Panel: " or
// "Brush: "), in order, without it.
std::vector<std::string> PanelLines(const std::string& log, const std::string& prefix = "Panel: ")
{
    std::vector<std::string> lines;
    for (size_t at = log.find(prefix); at != std::string::npos; at = log.find(prefix, at + 1))
        lines.push_back(log.substr(at + prefix.size(), log.find('\n', at) - at - prefix.size()));
    return lines;
}

TEST_F(SamplePanelPlayerTest, TypingTappingDraggingAndPagingShowInTheValuesTheLogAndTheFrame)
{
    UseBuiltPlayerData();
    StartOnScene("PanelSample");
    // Points of the 667 x 375 screen; the panel's pixels are twice these,
    // the panel standing in the middle.
    UseReplay("3 down 0 326 52\n" // the map size field
              "4 up 0 326 52\n"
              "6 key backspace\n" // the keyboard opens on "7"
              "6 text \"12\"\n"
              "7 key return\n"
              "9 down 0 446 52\n" // the sound toggle
              "10 up 0 446 52\n"
              "12 down 0 235 130\n" // "Trap", the grid's second row
              "13 up 0 235 130\n"
              "15 down 0 257 170\n" // the zoom slider's thumb at 1 ...
              "16 move 0 306 170\n"
              "17 move 0 358 170\n" // ... dragged 101 points right
              "18 up 0 358 170\n"
              "20 down 0 490 302\n" // the stage list's trough below its thumb, in one
              "20 up 0 490 302\n"); // frame: one page, no repeat
    Host().SetFrameLimit(24);
    Host().SetCaptureFrames(true);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    const std::vector<std::string> lines = PanelLines(log.Text());
    ASSERT_FALSE(lines.empty()) << log.Text();
    EXPECT_EQ(lines.front(), "size 7, sound off, Door, zoom 1.0") << "the values it starts with";
    EXPECT_EQ(lines.back().substr(0, 30), "size 12, sound on, Trap, zoom ") << log.Text();
    const float zoom = std::stof(lines.back().substr(30));
    EXPECT_GT(zoom, 2.0f);
    EXPECT_LT(zoom, 2.6f);
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_NE(lines[i], lines[i - 1]) << "a change is logged once";
    const std::vector<uint8_t>& frame = Host().LastFrame();
    const int width = Host().LastFrameWidth(), height = Host().LastFrameHeight();
    ASSERT_GE(frame.size(), size_t(width) * size_t(height) * 4);
    // The frame shows the list paged (by 0.9 of its height: Stage 5 on top).
    EXPECT_TRUE(MatchesReferenceImage("IMGUI/sample_panel.png", frame.data(), width, height, 8));
    FlushTextMeshCache();
}

struct BrushCase
{
    const char* what;
    // Replay lines (points of the 667 x 375 screen) from frame 3.
    const char* replay;
    // The Brush line the last frame logs.
    const char* last;
};

// Each part of the side column alone, from the values the scene gives
// (brush 3, lamp off, light 1, pan 0). A touch's end reaches the GUI a
// frame after the frame it is replayed in: a step button is held from its
// press to that frame.
const BrushCase kBrushCases[] = {
    {"the + held from frame 3 to 6 steps on each of its four frames", "3 down 0 129 62\n6 up 0 129 62\n",
     "brush 7, lamp off, light 1.0, pan 0"},
    {"a tap on the + steps on its frame and the next", "3 down 0 129 62\n3 up 0 129 62\n",
     "brush 5, lamp off, light 1.0, pan 0"},
    {"the + held past the largest stops there", "3 down 0 129 62\n15 up 0 129 62\n",
     "brush 9, lamp off, light 1.0, pan 0"},
    {"the - held past the smallest stops there", "3 down 0 26 62\n12 up 0 26 62\n",
     "brush 1, lamp off, light 1.0, pan 0"},
    {"a press that leaves the + before it is let go steps once",
     "3 down 0 129 62\n4 move 0 129 200\n6 up 0 129 200\n", "brush 4, lamp off, light 1.0, pan 0"},
    {"the icon button turns the lamp on", "3 down 0 68 91\n4 up 0 68 91\n",
     "brush 3, lamp on, light 1.0, pan 0"},
    {"the preview's lamp button, of the lamp's picture", "3 down 0 543 334\n4 up 0 543 334\n",
     "brush 3, lamp on, light 1.0, pan 0"},
    {"both lamp buttons: on, then off again",
     "3 down 0 68 91\n4 up 0 68 91\n6 down 0 543 334\n7 up 0 543 334\n",
     "brush 3, lamp off, light 1.0, pan 0"},
    {"a press on the icon button let go beside it", "3 down 0 68 91\n4 move 0 200 91\n5 up 0 200 91\n",
     "brush 3, lamp off, light 1.0, pan 0"},
    {"the light slider dragged down to its middle",
     "3 down 0 647 58\n4 move 0 647 110\n5 move 0 647 162\n6 up 0 647 162\n",
     "brush 3, lamp off, light 0.5, pan 0"},
    {"the light slider dragged past its bottom",
     "3 down 0 647 58\n4 move 0 647 200\n5 move 0 647 370\n6 up 0 647 370\n",
     "brush 3, lamp off, light 0.0, pan 0"},
    {"the pan scrollbar's right button tapped: one step", "3 down 0 646 303\n3 up 0 646 303\n",
     "brush 3, lamp off, light 1.0, pan 10"},
    {"the pan scrollbar's left button at the left edge", "3 down 0 537 303\n3 up 0 537 303\n",
     "brush 3, lamp off, light 1.0, pan 0"},
    {"the pan scrollbar's trough right of its thumb: a page, nine tenths of the thumb",
     "3 down 0 600 303\n3 up 0 600 303\n", "brush 3, lamp off, light 1.0, pan 18"},
    {"the light and pan changed, then Reset",
     "3 down 0 646 303\n3 up 0 646 303\n6 down 0 647 58\n7 move 0 647 162\n8 up 0 647 162\n"
     "10 down 0 608 334\n10 up 0 608 334\n",
     "brush 3, lamp off, light 1.0, pan 0"},
};

// The scrollbar's buttons and trough repeat while held, timed by the GUI's
// clock: stopped here, a press steps once however slow the frames are.
class StoppedGUIClock
{
public:
    StoppedGUIClock() { SetGUIClockForTests(&m_Seconds); }
    ~StoppedGUIClock() { SetGUIClockForTests(nullptr); }

private:
    double m_Seconds = 100;
};

class SamplePanelBrushTest : public SamplePanelRun, public testing::WithParamInterface<BrushCase>
{
};

TEST_P(SamplePanelBrushTest, TheBrushWindowAndThePreviewAnswerEachPart)
{
    const BrushCase& c = GetParam();
    SCOPED_TRACE(c.what);
    StoppedGUIClock clock;
    const std::string log = PlayPanel(c.replay, 20);
    ASSERT_FALSE(HasFailure()) << log;
    const std::vector<std::string> lines = PanelLines(log, "Brush: ");
    ASSERT_FALSE(lines.empty()) << log;
    EXPECT_EQ(lines.front(), "brush 3, lamp off, light 1.0, pan 0") << "the values it starts with";
    EXPECT_EQ(lines.back(), c.last) << log;
    EXPECT_EQ(PanelLines(log).size(), 1u) << "the panel's own values stay";
    FlushTextMeshCache();
}

INSTANTIATE_TEST_SUITE_P(EachPart, SamplePanelBrushTest, testing::ValuesIn(kBrushCases));

struct FocusCase
{
    const char* what;
    const char* replay;
    // Which field shows the focus's lighter grey: the note field, the notes area.
    bool noteLit, notesLit;
};

// The Next button moves the focus between the two note fields, on from the
// one a tap gave it to.
const FocusCase kFocusCases[] = {
    {"no field has the focus at the start", "", false, false},
    {"Next once: the notes area", "3 down 0 119 192\n4 up 0 119 192\n", false, true},
    {"Next twice: back to the note field",
     "3 down 0 119 192\n4 up 0 119 192\n6 down 0 119 192\n7 up 0 119 192\n", true, false},
    {"a tap on the note field", "3 down 0 74 212\n4 up 0 74 212\n", true, false},
    {"a tap on the note field, then Next",
     "3 down 0 74 212\n4 up 0 74 212\n7 down 0 119 192\n8 up 0 119 192\n", false, true},
    {"a tap on the notes area, then Next",
     "3 down 0 74 248\n4 up 0 74 248\n7 down 0 119 192\n8 up 0 119 192\n", true, false},
};

class SamplePanelFocusTest : public SamplePanelRun, public testing::WithParamInterface<FocusCase>
{
};

TEST_P(SamplePanelFocusTest, TheNextButtonAndTapsMoveTheFocusBetweenTheNoteFields)
{
    const FocusCase& c = GetParam();
    SCOPED_TRACE(c.what);
    const std::string log = PlayPanel(c.replay, 16, true);
    ASSERT_FALSE(HasFailure()) << log;
    const std::vector<uint8_t>& frame = Host().LastFrame();
    const int width = Host().LastFrameWidth(), height = Host().LastFrameHeight();
    ASSERT_EQ(width, 1334);
    ASSERT_EQ(height, 750);
    // A pixel of each field's background away from its words; the frame's
    // rows run from the top.
    auto lit = [&](int x, int y)
    {
        const uint8_t* p = frame.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
        return p[2] > 120;
    };
    EXPECT_EQ(lit(40, 440), c.noteLit) << "the note field";
    EXPECT_EQ(lit(250, 530), c.notesLit) << "the notes area";
    FlushTextMeshCache();
}

INSTANTIATE_TEST_SUITE_P(EachWay, SamplePanelFocusTest, testing::ValuesIn(kFocusCases));

struct CaptionCase
{
    const char* what;
    const char* replay;
    // The captions the run sets, in order.
    std::vector<std::string> shown;
};

// A tap on the camera's caption (found by the camera's GUI layer) turns it
// between the sample's name and the values; a tap beside it does not.
const CaptionCase kCaptionCases[] = {
    {"untouched", "", {"Panel sample \u2014 Brush \u00b7 Editor \u00b7 Preview"}},
    {"tapped",
     "3 down 0 333 369\n4 up 0 333 369\n",
     {"Panel sample \u2014 Brush \u00b7 Editor \u00b7 Preview", "Door \u00b7 brush 3 \u00b7 lamp off"}},
    {"tapped twice",
     "3 down 0 333 369\n4 up 0 333 369\n6 down 0 333 369\n7 up 0 333 369\n",
     {"Panel sample \u2014 Brush \u00b7 Editor \u00b7 Preview", "Door \u00b7 brush 3 \u00b7 lamp off",
      "Panel sample \u2014 Brush \u00b7 Editor \u00b7 Preview"}},
    {"a tap beside it, under the Brush window",
     "3 down 0 100 369\n4 up 0 100 369\n",
     {"Panel sample \u2014 Brush \u00b7 Editor \u00b7 Preview"}},
    {"tapped, then the values change under it",
     "3 down 0 333 369\n4 up 0 333 369\n6 down 0 235 130\n7 up 0 235 130\n9 down 0 68 91\n10 up 0 68 91\n",
     {"Panel sample \u2014 Brush \u00b7 Editor \u00b7 Preview", "Door \u00b7 brush 3 \u00b7 lamp off",
      "Trap \u00b7 brush 3 \u00b7 lamp off", "Trap \u00b7 brush 3 \u00b7 lamp on"}},
};

class SamplePanelCaptionTest : public SamplePanelRun, public testing::WithParamInterface<CaptionCase>
{
};

TEST_P(SamplePanelCaptionTest, ATapOnTheCaptionTurnsItBetweenTheNameAndTheValues)
{
    const CaptionCase& c = GetParam();
    SCOPED_TRACE(c.what);
    const std::string log = PlayPanel(c.replay, 16);
    ASSERT_FALSE(HasFailure()) << log;
    EXPECT_EQ(PanelLines(log, "Caption: "), c.shown) << log;
    FlushTextMeshCache();
}

INSTANTIATE_TEST_SUITE_P(EachTap, SamplePanelCaptionTest, testing::ValuesIn(kCaptionCases));

struct GridCase
{
    const char* what;
    const char* replay;
    // The tool the last Panel line names.
    const char* tool;
};

// A press on the tool grid dragged before it is let go: let go on another
// tool it picks that one; let go off the grid it picks the tool nearest
// the finger. The grid spans points (171, 77) to (496, 147).
const GridCase kGridCases[] = {
    {"untouched", "", "Door"},
    {"Tile pressed and let go on Spot", "3 down 0 333 95\n4 move 0 400 130\n5 up 0 440 130\n", "Spot"},
    {"Tile pressed and let go below the grid, under Weapon",
     "3 down 0 333 95\n4 move 0 333 130\n5 up 0 333 155\n", "Weapon"},
    {"Zombie pressed and let go left of the grid, beside Door",
     "3 down 0 440 95\n4 move 0 300 95\n5 up 0 150 90\n", "Door"},
    {"Door pressed and let go above the grid's right end",
     "3 down 0 200 95\n4 move 0 300 60\n5 up 0 480 60\n", "Zombie"},
};

class SamplePanelGridTest : public SamplePanelRun, public testing::WithParamInterface<GridCase>
{
};

TEST_P(SamplePanelGridTest, APressDraggedOffTheGridPicksTheNearestTool)
{
    const GridCase& c = GetParam();
    SCOPED_TRACE(c.what);
    const std::string log = PlayPanel(c.replay, 10);
    ASSERT_FALSE(HasFailure()) << log;
    const std::vector<std::string> lines = PanelLines(log);
    ASSERT_FALSE(lines.empty()) << log;
    EXPECT_EQ(lines.back(), "size 7, sound off, " + std::string(c.tool) + ", zoom 1.0") << log;
    FlushTextMeshCache();
}

INSTANTIATE_TEST_SUITE_P(EachDrag, SamplePanelGridTest, testing::ValuesIn(kGridCases));

// The Layout button prints the Brush window's layout tree as the last
// layout pass left it: one line an entry, its class and style, where it
// stands in the window (x and y spans) and its width and height limits
// ("+" where it stretches); a group's children indented four more between
// its braces, its line with the height its children need at least.
TEST_F(SamplePanelPlayerTest, TheLayoutButtonPrintsTheBrushWindowsLayoutTree)
{
    const std::string log = PlayPanel("3 down 0 114 346\n4 up 0 114 346\n", 8);
    ASSERT_FALSE(HasFailure()) << log;
    const std::vector<std::string> lines = PanelLines(log, "Brush layout: ");
    ASSERT_GE(lines.size(), 3u) << log;
    EXPECT_EQ(
        lines.front(),
        "VelmoEngine.GUILayoutGroup-window (x:0-280, y:0-700)   -   W: 280-280, H: 700-700 Margins: 604 {");
    EXPECT_EQ(lines.back(), "}");
    // Each brace closes at the indent of the line that opened it.
    std::vector<size_t> open;
    for (const std::string& line : lines)
    {
        const size_t indent = line.find_first_not_of(' ');
        if (line.back() == '{')
            open.push_back(indent);
        else if (line.substr(indent) == "}")
        {
            ASSERT_FALSE(open.empty()) << line;
            EXPECT_EQ(open.back(), indent) << line;
            open.pop_back();
        }
        else
            EXPECT_EQ(indent, open.size() * 4) << line;
    }
    EXPECT_TRUE(open.empty());
    // The clipboard row: three fixed buttons with fixed spaces between.
    const std::vector<std::string> row = {
        "        VelmoEngine.GUILayoutGroup- (x:12-268, y:522-566)   -   W: 240-240+, H: 44-44 Margins: 44 {",
        "            VelmoEngine.GUILayoutEntry-button (x:12-86, y:522-566)   -   W: 74-74, H: 44-44",
        "            VelmoEngine.GUILayoutEntry- (x:86-92, y:522-522)   -   W: 6-6, H: 0-0",
        "            VelmoEngine.GUILayoutEntry-button (x:92-166, y:522-566)   -   W: 74-74, H: 44-44",
        "            VelmoEngine.GUILayoutEntry- (x:166-172, y:522-522)   -   W: 6-6, H: 0-0",
        "            VelmoEngine.GUILayoutEntry-button (x:172-252, y:522-566)   -   W: 80-80, H: 44-44",
        "        }",
    };
    EXPECT_NE(std::search(lines.begin(), lines.end(), row.begin(), row.end()), lines.end()) << log;
    // The swatches' scroll view: its group as wide as six swatches, wider than the view.
    EXPECT_NE(
        std::find(lines.begin(), lines.end(),
                  "        VelmoEngine.GUIScrollGroup- (x:20-260, y:228-332)   -   W: 420-420+, H: 70-70 "
                  "Margins: 70 {"),
        lines.end())
        << log;
    FlushTextMeshCache();
}

struct ClipboardCase
{
    const char* what;
    const char* replay;
    // The clipboard's lines ("Clipboard: " and "Notes: "), in order.
    std::vector<std::string> logged;
    // Whether the note field still shows its words, and whether the notes
    // area shows a third line (the pasted words).
    bool noteShown, thirdLine;
};

// Cut, Copy and Paste below the notes area, from an empty clipboard: the
// note goes to the clipboard (cut: the field is emptied), the clipboard
// comes back at the end of the notes after a blank; an empty clipboard or
// an empty note is said and changes nothing. Points: Cut (32, 284), Copy
// (72, 284), Paste (114, 284).
const ClipboardCase kClipboardCases[] = {
    {"Paste from an empty clipboard",
     "3 down 0 114 284\n4 up 0 114 284\n",
     {"Clipboard: nothing to paste"},
     true,
     false},
    {"Copy, then Paste",
     "3 down 0 72 284\n4 up 0 72 284\n6 down 0 114 284\n7 up 0 114 284\n",
     {"Clipboard: copied \"soft edge\"",
      "Notes: Soft edges blend into the floor. Keep walls hard. soft edge"},
     true,
     true},
    {"Cut", "3 down 0 32 284\n4 up 0 32 284\n", {"Clipboard: cut \"soft edge\""}, false, false},
    {"Cut, then Paste twice",
     "3 down 0 32 284\n4 up 0 32 284\n6 down 0 114 284\n7 up 0 114 284\n9 down 0 114 284\n10 up 0 114 284\n",
     {"Clipboard: cut \"soft edge\"", "Notes: Soft edges blend into the floor. Keep walls hard. soft edge",
      "Notes: Soft edges blend into the floor. Keep walls hard. soft edge soft edge"},
     false,
     true},
    {"Cut, then Cut and Copy the empty note: the clipboard keeps the cut words",
     "3 down 0 32 284\n4 up 0 32 284\n6 down 0 32 284\n7 up 0 32 284\n9 down 0 72 284\n10 up 0 72 284\n"
     "12 down 0 114 284\n13 up 0 114 284\n",
     {"Clipboard: cut \"soft edge\"", "Clipboard: no note to cut", "Clipboard: no note to copy",
      "Notes: Soft edges blend into the floor. Keep walls hard. soft edge"},
     false,
     true},
    {"a press on Copy let go beside it copies nothing",
     "3 down 0 72 284\n4 move 0 72 340\n5 up 0 72 340\n7 down 0 114 284\n8 up 0 114 284\n",
     {"Clipboard: nothing to paste"},
     true,
     false},
};

class SamplePanelClipboardTest : public SamplePanelRun, public testing::WithParamInterface<ClipboardCase>
{
};

TEST_P(SamplePanelClipboardTest, TheNoteGoesThroughTheClipboardToTheNotes)
{
    const ClipboardCase& c = GetParam();
    SCOPED_TRACE(c.what);
    SetClipboardText("");
    const std::string log = PlayPanel(c.replay, 16, true);
    ASSERT_FALSE(HasFailure()) << log;
    std::vector<std::string> logged;
    for (const std::string& prefix : {std::string("Clipboard: "), std::string("Notes: ")})
        for (const std::string& line : PanelLines(log, prefix))
            logged.push_back(prefix + line);
    // The two kinds of line in the order the run wrote them.
    std::sort(logged.begin(), logged.end(),
              [&](const std::string& a, const std::string& b)
              { return log.find(a + "\n") < log.find(b + "\n"); });
    EXPECT_EQ(logged, c.logged) << log;
    const std::vector<uint8_t>& frame = Host().LastFrame();
    const int width = Host().LastFrameWidth(), height = Host().LastFrameHeight();
    ASSERT_EQ(width, 1334);
    ASSERT_EQ(height, 750);
    // White pixels of words in a strip of the frame (rows from the top).
    auto words = [&](int x0, int x1, int y0, int y1)
    {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
            {
                const uint8_t* p = frame.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
                count += p[0] > 200 && p[1] > 200 && p[2] > 200;
            }
        return count;
    };
    EXPECT_EQ(words(40, 260, 410, 445) > 20, c.noteShown) << "the note field";
    EXPECT_EQ(words(36, 200, 505, 530) > 20, c.thirdLine) << "the notes area's third line";
    FlushTextMeshCache();
}

INSTANTIATE_TEST_SUITE_P(EachWay, SamplePanelClipboardTest, testing::ValuesIn(kClipboardCases));

// All the parts in one run, and the frame: the size 5, the lamp on (its
// icon beside its words), the swatch row scrolled by the wheel, the last
// touch in words wrapped to the window's width, a line typed on the notes
// area's keyboard, the pictures dimmed to half the light, the pan thumb
// moved one step (Reset no longer dimmed) and the caption under it all,
// tapped to show the values.
TEST_F(SamplePanelPlayerTest, TheBrushWindowAndThePreviewShowTheirValues)
{
    UseBuiltPlayerData();
    StartOnScene("PanelSample");
    StoppedGUIClock clock;
    UseReplay("3 down 0 129 62\n" // the + held: 3 -> 5
              "4 up 0 129 62\n"
              "7 down 0 68 91\n" // the lamp
              "8 up 0 68 91\n"
              "10 mouse move 78 150\n" // over the swatches, the wheel turned
              "10 wheel 3 0\n"
              "12 down 0 647 58\n" // the light slider's thumb, dragged halfway down
              "13 move 0 647 110\n"
              "14 move 0 647 162\n"
              "15 up 0 647 162\n"
              "17 down 0 646 303\n" // the pan scrollbar's right button
              "17 up 0 646 303\n"
              "19 down 0 74 248\n" // the notes area: the keyboard opens on its text
              "20 up 0 74 248\n"
              "21 text \" Hold it low.\"\n"
              "22 down 0 333 369\n" // the caption, which then shows the values
              "22 up 0 333 369\n");
    Host().SetFrameLimit(24);
    Host().SetCaptureFrames(true);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    const std::vector<std::string> lines = PanelLines(log.Text(), "Brush: ");
    ASSERT_FALSE(lines.empty()) << log.Text();
    EXPECT_EQ(lines.back(), "brush 5, lamp on, light 0.5, pan 10") << log.Text();
    // The window's touches, in its own points from its top left corner (16, 25 on the screen).
    const std::vector<std::string> touches = PanelLines(log.Text(), "Brush event: ");
    const std::vector<std::string> expected = {
        "Event: MouseDown   Position: (242.0, 99.0) Modifiers: None",
        "Event: MouseUp   Position: (242.0, 99.0) Modifiers: None",
        "Event: MouseDown   Position: (120.0, 157.0) Modifiers: None",
        "Event: MouseUp   Position: (120.0, 157.0) Modifiers: None",
        "Event: MouseDown   Position: (132.0, 471.0) Modifiers: None",
        "Event: MouseUp   Position: (132.0, 471.0) Modifiers: None",
    };
    EXPECT_EQ(touches, expected) << "the slider and the scrollbar stand outside the window";
    const std::vector<uint8_t>& frame = Host().LastFrame();
    const int width = Host().LastFrameWidth(), height = Host().LastFrameHeight();
    ASSERT_GE(frame.size(), size_t(width) * size_t(height) * 4);
    EXPECT_TRUE(MatchesReferenceImage("IMGUI/sample_panel_brush.png", frame.data(), width, height, 8));
    // The camera's caption at the foot of the screen, below the panel and
    // centred on it: light pixels in the strip, none near its ends.
    int inside = 0, outside = 0;
    for (int y = height - 24; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const uint8_t* p = frame.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
            if (p[0] + p[1] + p[2] <= 300)
                continue;
            (std::abs(x - width / 2) < 180 ? inside : outside) += 1;
        }
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
    FlushTextMeshCache();
}
} // namespace
