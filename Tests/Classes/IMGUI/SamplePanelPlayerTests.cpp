// The panel sample (-scene PanelSample) through the whole player, on the
// built data: a replay taps the map size field, deletes its "7", types "12"
// and Return on the on-screen keyboard, taps the sound toggle, picks a tool
// in the grid, drags the zoom slider and pages the stage list; the panel logs
// each change of its values and the presented frame is compared with
// Tests/Fixtures/IMGUI/sample_panel.png. Then the Brush window and the
// Preview group beside it: step buttons held and tapped, the icon buttons,
// the swatch row scrolled, the notes area typed into, the light slider
// dragged, the pan scrollbar's step buttons and trough, Reset; their log
// lines and the frame
// (Tests/Fixtures/IMGUI/sample_panel_brush.png). Regenerate the pictures
// with VELMO_UPDATE_REFERENCES=1 and look at them.
#include "Runtime/IMGUI/GUIClock.h"
#include "Runtime/IMGUI/TextMeshCache.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
class SamplePanelPlayerTest : public WholePlayerTest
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

class SamplePanelBrushTest : public WholePlayerTest, public testing::WithParamInterface<BrushCase>
{
};

TEST_P(SamplePanelBrushTest, TheBrushWindowAndThePreviewAnswerEachPart)
{
    const BrushCase& c = GetParam();
    SCOPED_TRACE(c.what);
    StoppedGUIClock clock;
    UseBuiltPlayerData();
    StartOnScene("PanelSample");
    UseReplay(c.replay);
    Host().SetFrameLimit(20);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    const std::vector<std::string> lines = PanelLines(log.Text(), "Brush: ");
    ASSERT_FALSE(lines.empty()) << log.Text();
    EXPECT_EQ(lines.front(), "brush 3, lamp off, light 1.0, pan 0") << "the values it starts with";
    EXPECT_EQ(lines.back(), c.last) << log.Text();
    EXPECT_EQ(PanelLines(log.Text()).size(), 1u) << "the panel's own values stay";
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

class SamplePanelFocusTest : public WholePlayerTest, public testing::WithParamInterface<FocusCase>
{
};

TEST_P(SamplePanelFocusTest, TheNextButtonAndTapsMoveTheFocusBetweenTheNoteFields)
{
    const FocusCase& c = GetParam();
    SCOPED_TRACE(c.what);
    UseBuiltPlayerData();
    StartOnScene("PanelSample");
    UseReplay(c.replay);
    Host().SetFrameLimit(16);
    Host().SetCaptureFrames(true);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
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

class SamplePanelCaptionTest : public WholePlayerTest, public testing::WithParamInterface<CaptionCase>
{
};

TEST_P(SamplePanelCaptionTest, ATapOnTheCaptionTurnsItBetweenTheNameAndTheValues)
{
    const CaptionCase& c = GetParam();
    SCOPED_TRACE(c.what);
    UseBuiltPlayerData();
    StartOnScene("PanelSample");
    UseReplay(c.replay);
    Host().SetFrameLimit(16);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(PanelLines(log.Text(), "Caption: "), c.shown) << log.Text();
    FlushTextMeshCache();
}

INSTANTIATE_TEST_SUITE_P(EachTap, SamplePanelCaptionTest, testing::ValuesIn(kCaptionCases));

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
