// The UI sample, "UISample", through the built player: a canvas with a name
// field (an InputField over an Image, its placeholder shown while it is
// empty, at most 12 characters), a sound toggle, on, and a note field of
// several lines holding two. Replayed touches tap a field, which raises the
// on-screen keyboard with its input line hidden: what is typed on it flows
// into the field, which draws its own caret, blinking, after the last
// character; Return ends the name's editing and starts a new line of the
// note, which scrolls to keep the caret's line shown; a tap on another field
// ends the editing; a tap on the toggle's box turns it off and hides its
// check. Beside them the sample shows a slider, toggles in a group, a masked
// list with its scrollbar and a badge on a second overlay canvas, an italic
// hint on a canvas nested in the first, images of each kind and a caption
// of the camera's GUI layer, which replayed taps and drags work, and a sign
// on a canvas in the world whose buttons swap sprites by their state. The frames are read
// by their pixels and compared with their references.
#include "Tests/Classes/PlayerFrameRun.h"
#include "Tests/Support/ImageCompare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The UI sample played by the replay's events for some frames, in a
// player folder of its own: the last frame, the player having ended well
// and thrown nothing.
PlayerFrame PlayUISample(const char* folderName, const std::string& events, const std::string& frames,
                         bool verbose = false)
{
    PlayerFrame frame;
    PlayerFolder folder(folderName, VELMO_PLAYER_PATH);
    if (!folder.Ready() || !CopyBuiltPlayerData(folder.DataFolder()))
    {
        ADD_FAILURE() << "no player folder for " << folderName;
        return frame;
    }
    const std::string replay = folder.DataFolder() + "/../ui.replay";
    std::ofstream(replay) << events;
    std::vector<std::string> arguments = {"-scene", "UISample", "-frames", frames};
    if (verbose)
        arguments.push_back("-verbose");
    arguments.push_back("-replay");
    arguments.push_back(replay);
    frame = folder.RunForFrame(arguments);
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    EXPECT_EQ(frame.output.find("Exception"), std::string::npos) << frame.output;
    return frame;
}

// The field's inside, in fractions of the frame.
constexpr float kFieldLeft = 0.27f, kFieldRight = 0.73f, kFieldTop = 0.37f, kFieldBottom = 0.48f;

struct FieldInk
{
    int dark = 0, grey = 0;
    int rightmostDark = -1; // the last column with typed ink
};

FieldInk InkInTheField(const PlayerFrame& frame)
{
    FieldInk ink;
    const int x0 = int(kFieldLeft * float(frame.width)), x1 = int(kFieldRight * float(frame.width));
    const int y0 = int(kFieldTop * float(frame.height)), y1 = int(kFieldBottom * float(frame.height));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const uint8_t* p = &frame.pixels[(size_t(y) * size_t(frame.width) + size_t(x)) * 4];
            if (p[0] < 80 && p[1] < 80 && p[2] < 90)
            {
                ++ink.dark;
                ink.rightmostDark = std::max(ink.rightmostDark, x);
            }
            // The placeholder's own grey (0.6, 0.6, 0.65), which the typed
            // text's softened edges on white never reach: they stay as blue
            // as red within a few steps.
            else if (std::abs(p[0] - 153) <= 8 && std::abs(p[1] - 153) <= 8 && std::abs(p[2] - 166) <= 8 &&
                     p[2] - p[0] >= 10)
                ++ink.grey;
        }
    return ink;
}

// A box of the frame in pixels.
struct Box
{
    int left, top, right, bottom;
};
constexpr Box kNameBox{350, 262, 985, 368};
constexpr Box kNoteBox{350, 567, 985, 713};

bool Dark(const uint8_t* p)
{
    return p[0] < 80 && p[1] < 80 && p[2] < 90;
}

// The longest run of dark pixels in one column of the box: the caret is a
// bar a unit wide and as tall as the font's size, taller than any glyph.
int LongestDarkColumn(const PlayerFrame& frame, const Box& box)
{
    int longest = 0;
    for (int x = box.left; x < box.right; ++x)
    {
        int run = 0;
        for (int y = box.top; y < box.bottom; ++y)
        {
            run = Dark(&frame.pixels[(size_t(y) * size_t(frame.width) + size_t(x)) * 4]) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

int DarkPixels(const PlayerFrame& frame, const Box& box)
{
    int dark = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            dark += Dark(&frame.pixels[(size_t(y) * size_t(frame.width) + size_t(x)) * 4]);
    return dark;
}

bool CheckShows(const PlayerFrame& frame)
{
    const std::vector<int> check = frame.At(0.414f, 0.66f);
    return check[1] > 150 && check[0] < 100;
}

// Taps the field, types the text and presses Return; then taps the toggle
// when asked.
std::string Replay(const char* typed, bool tapToggle)
{
    std::string replay;
    if (typed != nullptr)
        replay +=
            std::string("10 down 0 333 157\n11 up 0 333 157\n14 text \"") + typed + "\"\n16 key return\n";
    if (tapToggle)
        replay += "30 down 0 276 247\n31 up 0 276 247\n";
    return replay;
}

TEST(SampleUITest, TheNameFieldTakesWhatIsTypedUpToItsLimitAndTheToggleTurnsOff)
{
    struct Case
    {
        const char* name;
        const char* typed; // null: the field is not tapped
        bool tapToggle;
        bool placeholder, typedInk, check;
        const char* reference;
    } const cases[] = {
        {"nothing touched", nullptr, false, true, false, true, nullptr},
        {"a name typed", "Velmo", false, false, true, true, "Sample/ui-sample-typed.png"},
        {"twelve characters", "VelmoVelmoVe", false, false, true, true, nullptr},
        {"seventeen characters, cut to twelve", "VelmoVelmoVelmoVe", false, false, true, true, nullptr},
        {"the toggle tapped", nullptr, true, true, false, false, nullptr},
    };
    int twelveRight = -1;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PlayerFrame frame = PlayUISample("velmo-ui-sample", Replay(c.typed, c.tapToggle), "60");
        ASSERT_TRUE(frame.read) << frame.output;
        const FieldInk ink = InkInTheField(frame);
        EXPECT_EQ(ink.grey > 200, c.placeholder) << ink.grey << " placeholder pixels";
        EXPECT_EQ(ink.dark > 200, c.typedInk) << ink.dark << " typed pixels";
        EXPECT_EQ(CheckShows(frame), c.check);
        if (c.typed != nullptr && std::string(c.typed).size() == 12)
            twelveRight = ink.rightmostDark;
        if (c.typed != nullptr && std::string(c.typed).size() > 12)
        {
            EXPECT_EQ(ink.rightmostDark, twelveRight) << "the field keeps twelve characters";
        }
        if (c.reference != nullptr)
        {
            EXPECT_TRUE(
                MatchesReferenceImage(c.reference, frame.pixels.data(), frame.width, frame.height, 8));
        }
    }
}

// The fields draw their own caret while they are edited, at the default
// blink rate (it turns every 1 / 1.7 s, some 18 of the player's frames, from
// the last change); the note scrolls as lines are added, and keeps the
// lines it showed when its editing ends (its caret goes back to the start,
// its label is laid out again at its next change).
TEST(SampleUITest, TheFieldsDrawTheirBlinkingCaretAndTheNoteScrollsToItsLastLine)
{
    const std::string tapNote = "10 down 0 333 320\n11 up 0 333 320\n";
    const std::string noteTyping = tapNote + "14 text \" now\"\n16 key return\n18 text \"Go at dusk\"\n";
    struct Case
    {
        const char* name;
        std::string replay;
        const char* frames;
        bool nameCaret, noteCaret;
        const char* reference;
    } const cases[] = {
        {"untouched: the note's two lines, no caret", "", "30", false, false, "Sample/ui-sample-note.png"},
        {"a name being typed: its caret after it", "10 down 0 333 157\n11 up 0 333 157\n14 text \"Velmo\"\n",
         "20", true, false, nullptr},
        {"the name's Return ends its editing and its caret", Replay("Velmo", false), "20", false, false,
         nullptr},
        {"the note tapped: its caret at its start", tapNote, "20", false, true, nullptr},
        {"a third line typed: the first scrolls away, the caret ends the last", noteTyping, "30", false, true,
         "Sample/ui-sample-note-typed.png"},
        {"half a blink later the caret is off", noteTyping, "45", false, false, nullptr},
        {"and on again", noteTyping, "60", false, true, "Sample/ui-sample-note-typed.png"},
        {"a tap on the name ends the note's editing, which keeps the lines it showed: the name's caret only",
         noteTyping + "22 down 0 333 157\n23 up 0 333 157\n", "30", true, false,
         "Sample/ui-sample-note-ended.png"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PlayerFrame frame = PlayUISample("velmo-ui-sample-note", c.replay, c.frames);
        ASSERT_TRUE(frame.read) << frame.output;
        // The name's caret is 56 pixels tall, its capitals some 40; the
        // note's 40, its tallest glyphs some 30.
        EXPECT_EQ(LongestDarkColumn(frame, kNameBox) >= 50, c.nameCaret)
            << LongestDarkColumn(frame, kNameBox);
        EXPECT_EQ(LongestDarkColumn(frame, kNoteBox) >= 36, c.noteCaret)
            << LongestDarkColumn(frame, kNoteBox);
        // The note always shows two lines of text.
        EXPECT_GT(DarkPixels(frame, kNoteBox), 2000);
        if (c.reference != nullptr)
        {
            EXPECT_TRUE(
                MatchesReferenceImage(c.reference, frame.pixels.data(), frame.width, frame.height, 8));
        }
    }
}
} // namespace

namespace
{
// The controls beside the fields, in pixels of the 1334 x 750 frame: the
// volume slider's bar, the difficulty toggles' boxes, the list's view and its
// scrollbar's trough.
const uint8_t* PixelAt(const PlayerFrame& frame, int x, int y)
{
    return &frame.pixels[(size_t(y) * size_t(frame.width) + size_t(x)) * 4];
}

bool Green(const uint8_t* p)
{
    return p[1] > 150 && p[0] < 120 && p[2] < 140;
}

bool Orange(const uint8_t* p)
{
    return p[0] > 200 && p[1] > 100 && p[1] < 180 && p[2] < 90;
}

bool Pale(const uint8_t* p)
{
    return p[0] > 180 && p[1] > 180 && p[2] > 180;
}

// How far right the slider's fill reaches along its bar.
int FillEnd(const PlayerFrame& frame)
{
    int end = -1;
    for (int x = 1014; x < 1314; ++x)
        if (Green(PixelAt(frame, x, 92)))
            end = x;
    return end;
}

// The scrollbar handle's top and bottom rows in the trough.
std::pair<int, int> HandleSpan(const PlayerFrame& frame)
{
    int top = -1, bottom = -1;
    for (int y = 206; y < 730; ++y)
        if (Pale(PixelAt(frame, 1299, y)))
        {
            if (top < 0)
                top = y;
            bottom = y;
        }
    return {top, bottom};
}

// The list's cream text pixels in a band of rows.
int ListInk(const PlayerFrame& frame, int top, int bottom)
{
    int ink = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 1016; x < 1272; ++x)
        {
            const uint8_t* p = PixelAt(frame, x, y);
            ink += p[0] > 200 && p[1] > 190 && p[2] > 120 && p[2] < 215;
        }
    return ink;
}

// The caption's pale pixels at the bottom left.
int CaptionInk(const PlayerFrame& frame)
{
    int ink = 0;
    for (int y = 690; y < 730; ++y)
        for (int x = 15; x < 160; ++x)
            ink += PixelAt(frame, x, y)[0] > 150;
    return ink;
}
} // namespace

// The sample's other controls through replayed touches (points of the 667 x
// 375 screen, half the frame's pixels): the slider's handle dragged right
// fills more of its bar; a tap on a toggle of the group turns it on and the
// one that was on off, and a second tap on it keeps it on (the group keeps
// one on); a drag up the list (its content a canvas nested in the overlay
// one) scrolls it under its mask, and inertia carries it to its end, where the scrollbar's handle follows; a
// drag of that handle scrolls the list as well. The images of every kind, the badge, the label's shadow and
// the caption of the camera's GUI layer are in the references.
TEST(SampleUITest, TheSliderTogglesListAndScrollbarFollowTheTouches)
{
    const std::string dragSlider = "10 down 0 582 46\n12 move 0 600 46\n14 move 0 620 46\n15 up 0 620 46\n";
    const std::string tapHard = "20 down 0 617 79\n21 up 0 617 79\n";
    const std::string dragList =
        "30 down 0 570 320\n32 move 0 570 290\n34 move 0 570 250\n36 move 0 570 210\n37 up 0 570 210\n";
    struct Case
    {
        const char* name;
        std::string replay;
        bool fillPastHandle;     // the fill reaches beyond x 1200
        bool easy, normal, hard; // which check shows
        bool scrolled;           // the handle at the trough's bottom, the list's first rows gone
        const char* reference;
    } const cases[] = {
        {"untouched", "", false, false, true, false, false, "Sample/ui-sample-controls.png"},
        {"the slider dragged right", dragSlider, true, false, true, false, false, nullptr},
        {"Hard tapped", tapHard, false, false, false, true, false, nullptr},
        {"Easy tapped twice stays on", "20 down 0 515 79\n21 up 0 515 79\n26 down 0 515 79\n27 up 0 515 79\n",
         false, true, false, false, false, nullptr},
        {"the list dragged up", dragList, false, false, true, false, true, nullptr},
        {"the scrollbar's handle dragged down",
         "30 down 0 649 150\n32 move 0 649 220\n34 move 0 649 300\n"
         "36 move 0 649 360\n37 up 0 649 360\n",
         false, false, true, false, true, nullptr},
        {"all three", dragSlider + tapHard + dragList, true, false, false, true, true,
         "Sample/ui-sample-controls-used.png"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PlayerFrame frame = PlayUISample("velmo-ui-sample-controls", c.replay, "90");
        ASSERT_TRUE(frame.read) << frame.output;
        EXPECT_EQ(frame.output.find("doesn't have stencil properties"), std::string::npos) << frame.output;
        const int fillEnd = FillEnd(frame);
        EXPECT_GT(fillEnd, 1100) << "the fill shows half the bar at least";
        EXPECT_EQ(fillEnd > 1200, c.fillPastHandle) << fillEnd;
        EXPECT_EQ(Orange(PixelAt(frame, 1030, 158)), c.easy);
        EXPECT_EQ(Orange(PixelAt(frame, 1132, 158)), c.normal);
        EXPECT_EQ(Orange(PixelAt(frame, 1234, 158)), c.hard);
        const auto [handleTop, handleBottom] = HandleSpan(frame);
        ASSERT_GE(handleTop, 0) << "the scrollbar's handle shows";
        EXPECT_EQ(handleBottom > 700, c.scrolled) << handleTop << ".." << handleBottom;
        EXPECT_EQ(handleTop < 230, !c.scrolled) << handleTop << ".." << handleBottom;
        // The mask keeps every item inside the view.
        EXPECT_GT(ListInk(frame, 220, 252), 300) << "the list shows its lines";
        EXPECT_EQ(ListInk(frame, 180, 205), 0) << "nothing of the list above its view";
        EXPECT_GT(CaptionInk(frame), 200) << "the caption of the camera's GUI layer";
        if (c.reference != nullptr)
        {
            EXPECT_TRUE(
                MatchesReferenceImage(c.reference, frame.pixels.data(), frame.width, frame.height, 8));
        }
    }
}

namespace
{
// The notes panel's pale text pixels (the built-in skin's labels) in rows of
// its column, as a mask of the pixels.
std::vector<uint8_t> NotesInk(const PlayerFrame& frame, int top, int bottom)
{
    std::vector<uint8_t> ink;
    for (int y = top; y < bottom; ++y)
        for (int x = 22; x < 305; ++x)
            ink.push_back(PixelAt(frame, x, y)[0] > 150 ? 1 : 0);
    return ink;
}

int Count(const std::vector<uint8_t>& ink)
{
    return int(std::count(ink.begin(), ink.end(), uint8_t(1)));
}
} // namespace

// The immediate-mode notes panel at the bottom left: a GUILayout area (20,
// 560, 300 x 125 pixels) holding a title row (an icon cut from the sample's
// atlas, "Notes") and a scroll view of eight lines, more than it shows, with
// its vertical scrollbar. A drag of the scrollbar's thumb, or a
// tap on its trough below the thumb, scrolls the lines; nothing of them is
// drawn outside the area. (The other tests type into the fields while the
// panel draws: its glyphs rebuild the font's texture while the field lays its
// text out.)
TEST(SampleUITest, TheNotesPanelScrollsByItsScrollbarWithinItsArea)
{
    struct Case
    {
        const char* name;
        const char* replay;
        bool scrolled;
        const char* reference;
    } const cases[] = {
        {"untouched", "", false, nullptr},
        {"the thumb dragged down",
         "10 down 0 157 295\n12 move 0 157 310\n14 move 0 157 330\n16 move 0 157 345\n"
         "17 up 0 157 345\n",
         true, "Sample/ui-sample-notes-scrolled.png"},
        {"the trough tapped below the thumb", "10 down 0 157 335\n11 up 0 157 335\n", true, nullptr},
        {"a tap on the lines themselves", "10 down 0 80 300\n11 up 0 80 300\n", false, nullptr},
    };
    std::vector<uint8_t> untouched;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PlayerFrame frame = PlayUISample("velmo-ui-sample-notes", c.replay, "30");
        ASSERT_TRUE(frame.read) << frame.output;
        const std::vector<uint8_t> notes = NotesInk(frame, 560, 685);
        EXPECT_GT(Count(notes), 1000) << "the lines show";
        EXPECT_EQ(Count(NotesInk(frame, 548, 560)), 0) << "nothing above the area";
        EXPECT_EQ(Count(NotesInk(frame, 685, 692)), 0) << "nothing below the area";
        if (untouched.empty())
            untouched = notes;
        int moved = 0;
        for (size_t i = 0; i < notes.size(); ++i)
            moved += notes[i] != untouched[i];
        EXPECT_EQ(moved > 500, c.scrolled) << moved << " pixels changed";
        if (c.reference != nullptr)
        {
            EXPECT_TRUE(
                MatchesReferenceImage(c.reference, frame.pixels.data(), frame.width, frame.height, 8));
        }
    }
}

namespace
{
bool PanelOrange(const uint8_t* p)
{
    return p[0] > 190 && p[1] > 90 && p[1] < 140 && p[2] < 80;
}

// Columns of the notes' rows that hold any pale ink, from x = 22.
std::vector<bool> InkedColumns(const PlayerFrame& frame, int top, int bottom)
{
    std::vector<bool> inked(305 - 22, false);
    for (int y = top; y < bottom; ++y)
        for (int x = 22; x < 305; ++x)
            if (PixelAt(frame, x, y)[0] > 150)
                inked[size_t(x - 22)] = true;
    return inked;
}
} // namespace

// Two things laid on the sample beside the overlay canvas. A second canvas in
// screen-space-camera mode, a plane 5 units in front of the main camera,
// drawn by that camera and snapping its graphics to whole pixels: an orange panel (420 x 56 of the 1334 x 750
// frame) above the name field holding "In front of the camera". And the notes panel writes each note as a
// word, a tab, then the rest: the tab stop (16 spaces of the skin's font) lines the second column up, so a
// band of columns between the longest first word and the stop stays empty in every row, scrolled or not.
TEST(SampleUITest, TheCameraCanvasPanelShowsAndTheNotesTabsLineUp)
{
    struct Case
    {
        const char* name;
        const char* replay;
    } const cases[] = {
        {"untouched", ""},
        {"the notes scrolled by their thumb",
         "10 down 0 157 295\n12 move 0 157 310\n14 move 0 157 330\n16 move 0 157 345\n17 up 0 157 345\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PlayerFrame frame = PlayUISample("velmo-ui-sample-camera-canvas", c.replay, "30");
        ASSERT_TRUE(frame.read) << frame.output;

        // The panel fills its rectangle, its text white in the middle, and
        // nothing of it spills out.
        int orange = 0, white = 0;
        for (int y = 170; y < 220; ++y)
            for (int x = 460; x < 874; ++x)
            {
                const uint8_t* p = PixelAt(frame, x, y);
                orange += PanelOrange(p);
                white += p[0] > 230 && p[1] > 230 && p[2] > 230;
            }
        EXPECT_GT(orange, 414 * 50 * 3 / 4) << "the panel's colour";
        EXPECT_GT(white, 800) << "its text";
        for (const std::pair<int, int>& outside :
             std::vector<std::pair<int, int>>{{450, 195}, {884, 195}, {667, 160}, {667, 230}})
            EXPECT_FALSE(PanelOrange(PixelAt(frame, outside.first, outside.second)))
                << outside.first << ", " << outside.second;

        // The notes' rows: ink left of the band and right of it, none in it.
        const std::vector<bool> inked = InkedColumns(frame, 598, 685);
        const auto any = [&](int from, int to) {
            return std::any_of(inked.begin() + (from - 22), inked.begin() + (to - 22),
                               [](bool b) { return b; });
        };
        EXPECT_TRUE(any(24, 60)) << "the first words";
        EXPECT_FALSE(any(76, 88)) << "the band before the tab stop";
        EXPECT_TRUE(any(88, 120)) << "the second column";
    }
}

// A canvas nested in the main one holds the italic hint under the name
// field; a second overlay canvas, sorted after the main one, holds the
// list's badge of new items (a yellow disc with a dark "3"), which stays
// drawn over the list's frame however the list is scrolled under it.
TEST(SampleUITest, TheNestedCanvasHintAndTheOverlayCanvasBadgeShow)
{
    struct Case
    {
        const char* name;
        const char* replay;
    } const cases[] = {
        {"untouched", ""},
        {"the list dragged up under the badge",
         "10 down 0 570 320\n12 move 0 570 290\n14 move 0 570 250\n16 move 0 570 210\n17 up 0 570 210\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PlayerFrame frame = PlayUISample("velmo-ui-sample-canvases", c.replay, "40");
        ASSERT_TRUE(frame.read) << frame.output;
        const auto count = [&](int left, int top, int right, int bottom, auto&& is)
        {
            int n = 0;
            for (int y = top; y < bottom; ++y)
                for (int x = left; x < right; ++x)
                    n += is(PixelAt(frame, x, y)) ? 1 : 0;
            return n;
        };
        const auto pale = [](const uint8_t* p) { return p[0] > 170 && p[1] > 170 && p[2] > 190; };
        EXPECT_GT(count(480, 395, 760, 436, pale), 400) << "the hint's words";
        EXPECT_EQ(count(480, 380, 760, 395, pale), 0) << "nothing of the hint above its line";
        EXPECT_GT(count(1240, 188, 1285, 233,
                        [](const uint8_t* p) { return p[0] > 200 && p[1] > 170 && p[2] < 90; }),
                  300)
            << "the badge's disc over the list";
        EXPECT_GT(count(1252, 198, 1273, 223, [](const uint8_t* p) { return p[0] + p[1] + p[2] < 200; }), 40)
            << "the badge's number";
    }
}

// Above the fields, two rows of small images of the sample's frame sprite,
// each one way of showing part of it: on the left timers and clocks filled
// radially (a quarter turn from the bottom-left corner, half turns from the
// bottom and from the right against the clock, whole turns from the bottom
// and from the right, a quarter turn from the top-right corner against the
// clock), on the right meters filled from the right and from the bottom, a
// sliced frame without its centre, a sliced frame smaller than its borders
// and the banner kept to its shape in a rectangle wider than it. Each shows
// its sprite's ink where its fill reaches and the canvas's background where
// it does not. Captions under the rows keep to their alignments.
TEST(SampleUITest, TheFilledSlicedAndKeptImagesShowOnlyTheirParts)
{
    const PlayerFrame frame = PlayUISample("velmo-ui-sample-fills", "", "20");
    ASSERT_TRUE(frame.read) << frame.output;
    // The frame sprite's pale centre or blue border, the banner's red; the
    // background is (46, 56, 77).
    const auto ink = [](const uint8_t* p) { return p[2] > 120 || p[0] > 120; };
    struct Case
    {
        const char* name;
        int x, y;
        bool shows;
    } const cases[] = {
        {"quarter turn from the corner: the half by the left edge", 358, 28, true},
        {"quarter turn from the corner: not the half by the right edge", 400, 70, false},
        {"half turn from the bottom: its left half", 424, 30, true},
        {"half turn from the bottom: not the lower right corner", 468, 72, false},
        {"half turn from the right against the clock: its upper half", 510, 26, true},
        {"half turn from the right against the clock: not its lower half", 510, 70, false},
        {"whole turn from the bottom, a quarter: its lower left quarter", 358, 134, true},
        {"whole turn from the bottom, a quarter: not its upper left quarter", 358, 94, false},
        {"whole turn from the bottom, a quarter: not its upper right quarter", 398, 94, false},
        {"whole turn from the bottom, a quarter: not its lower right quarter", 398, 134, false},
        {"whole turn from the right against the clock: its upper half", 444, 92, true},
        {"whole turn from the right against the clock: not its lower right", 468, 136, false},
        {"from the right, half: its right half", 846, 48, true},
        {"from the right, half: not its left half", 808, 48, false},
        {"from the bottom, three tenths: its foot", 894, 64, true},
        {"from the bottom, three tenths: not its head", 894, 28, false},
        {"sliced without its centre: its border", 940, 48, true},
        {"sliced without its centre: not its centre", 960, 48, false},
        {"sliced smaller than its borders: within it", 812, 108, true},
        {"sliced smaller than its borders: nothing beside it", 832, 112, false},
        {"the banner kept to its shape: within it", 880, 114, true},
        {"the banner kept to its shape, centred: not the rectangle's left end", 868, 114, false},
        {"the banner kept to its shape: not the rectangle's right end", 986, 114, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const uint8_t* p = PixelAt(frame, c.x, c.y);
        EXPECT_EQ(ink(p), c.shows) << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
    }
    // Under the rows their captions, 188 x 22 pixels from y 143: "Timers"
    // aligned to its upper right, "Meters" to its lower left.
    struct Region
    {
        const char* name;
        int left, top, right, bottom;
        bool inked;
    } const regions[] = {
        {"Timers: its upper right", 470, 143, 538, 154, true},
        {"Timers: not its left half", 350, 143, 444, 165, false},
        {"Timers: not its foot", 350, 158, 538, 165, false},
        {"Meters: its lower left", 800, 152, 860, 165, true},
        {"Meters: not its right half", 894, 143, 988, 165, false},
        {"Meters: not its head", 800, 143, 988, 148, false},
    };
    for (const Region& r : regions)
    {
        SCOPED_TRACE(r.name);
        int pale = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                pale += PixelAt(frame, x, y)[1] > 150 ? 1 : 0;
        EXPECT_EQ(pale > 15, r.inked) << pale;
    }
}

// Under the note field a "Light" slider of whole steps from 0 to 10 that
// fills from the right (its fill an image whose anchors it drives), at 7: a
// tap on its track moves the handle to the nearest step, a drag of the
// handle carries it, and the fill runs from the handle to the right end.
TEST(SampleUITest, TheLightSliderFillsFromTheRightInWholeSteps)
{
    // The handle's area, in pixels: 674 to 946; a step is a tenth of it.
    const auto handleAt = [](int step) { return 674 + (10 - step) * 272 / 10; };
    struct Case
    {
        const char* name;
        const char* replay;
        int step;
    } const cases[] = {
        {"untouched", "", 7},
        {"a tap at 8.46 of the way: it rounds down to 8", "10 down 0 358 366\n11 up 0 358 366\n", 8},
        {"a tap near the right end: 1.69 rounds up to 2", "10 down 0 450 366\n11 up 0 450 366\n", 2},
        {"a tap past the left end: the most", "10 down 0 332 366\n11 up 0 332 366\n", 10},
        {"the handle dragged right: 4.6 rounds to 5",
         "10 down 0 378 366\n12 move 0 395 366\n14 move 0 410 366\n15 up 0 410 366\n", 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PlayerFrame frame = PlayUISample("velmo-ui-sample-light", c.replay, "30");
        ASSERT_TRUE(frame.read) << frame.output;
        const auto yellow = [](const uint8_t* p) { return p[0] > 200 && p[1] > 160 && p[2] < 110; };
        int whiteSum = 0, whites = 0;
        for (int x = 655; x < 965; ++x)
        {
            const uint8_t* p = PixelAt(frame, x, 732);
            if (p[0] > 225 && p[1] > 225 && p[2] > 225)
            {
                whiteSum += x;
                ++whites;
            }
        }
        ASSERT_GT(whites, 10) << "the handle shows";
        const int handle = handleAt(c.step);
        EXPECT_NEAR(whiteSum / whites, handle, 4);
        // The fill runs from under the handle to the slider's right end
        // (960), the track shows left of it.
        int filledRight = 0, filledLeft = 0;
        for (int x = 662; x < 958; ++x)
        {
            if (x < handle - 16)
                filledLeft += yellow(PixelAt(frame, x, 732)) ? 1 : 0;
            else if (x > handle + 16)
                filledRight += yellow(PixelAt(frame, x, 732)) ? 0 : 1;
        }
        EXPECT_EQ(filledLeft, 0) << "no fill left of the handle";
        EXPECT_EQ(filledRight, 0) << "pixels right of the handle the fill misses";
    }
}

// Left of the "Light" slider a scrollbar that runs from right to left, its
// handle three tenths of its trough (182 pixels from 359), at a quarter:
// the handle sits right of the middle, a drag to the left raises the value
// and carries the handle with the finger from where the drag begins, one
// past either end stops it there.
TEST(SampleUITest, TheRightToLeftScrollbarFollowsItsHandlesDrag)
{
    struct Case
    {
        const char* name;
        const char* replay;
        int handleLeft;
    } const cases[] = {
        {"untouched: a quarter from the right", "", 455},
        // The drag begins at the finger's first move, from where the handle
        // then follows it: 38 pixels here.
        {"dragged 38 pixels left after its first move",
         "10 down 0 241 366\n12 move 0 240 366\n14 move 0 221 366\n15 up 0 221 366\n", 417},
        {"dragged past the left end",
         "10 down 0 241 366\n12 move 0 200 366\n14 move 0 150 366\n15 up 0 150 366\n", 359},
        {"dragged right past the right end",
         "10 down 0 241 366\n12 move 0 260 366\n14 move 0 300 366\n15 up 0 300 366\n", 487},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PlayerFrame frame = PlayUISample("velmo-ui-sample-pan", c.replay, "30");
        ASSERT_TRUE(frame.read) << frame.output;
        int left = -1, right = -1;
        for (int x = 350; x < 550; ++x)
            if (PixelAt(frame, x, 732)[0] > 190)
            {
                left = left < 0 ? x : left;
                right = x;
            }
        EXPECT_NEAR(left, c.handleLeft, 3);
        EXPECT_NEAR(right - left, 54, 3) << "the handle keeps its size";
    }
}

namespace
{
int Occurrences(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}
} // namespace

// Two sprites beside the sound toggle that no canvas holds: the event system
// reaches them through the camera's physics raycasters, the right one by its
// 3D box collider, the left one by its 2D box collider. A click (press and
// release on the same sprite) logs it and turns it to its tapped colour; a
// press that leaves the sprite before its release, or a tap beside it, does
// nothing. Their centres, in pixels: (890, 495) and (420, 495); the replay's
// points are half that. Above the left one a round button of the overlay
// canvas (64 x 64 pixels at (420, 410), its sprite a disc) takes a tap only
// where its texels are at least half opaque, so a tap on a corner of its
// rectangle passes through.
TEST(SampleUITest, TapsReachA3DAndA2DColliderAndOnlyTheOpaquePartOfAnImage)
{
    struct Case
    {
        const char* name;
        const char* replay;
        int crateTaps, flatTaps, roundTaps;
    } const cases[] = {
        {"untouched", "", 0, 0, 0},
        {"the 3D collider tapped", "10 down 0 445 247\n11 up 0 445 247\n", 1, 0, 0},
        {"the 2D collider tapped twice",
         "10 down 0 210 247\n11 up 0 210 247\n20 down 0 212 249\n21 up 0 212 249\n", 0, 2, 0},
        {"both tapped", "10 down 0 445 247\n11 up 0 445 247\n20 down 0 210 247\n21 up 0 210 247\n", 1, 1, 0},
        {"a tap beside each", "10 down 0 470 247\n11 up 0 470 247\n20 down 0 185 247\n21 up 0 185 247\n", 0,
         0, 0},
        {"pressed on the 3D one, released beside it",
         "10 down 0 445 247\n12 move 0 460 247\n14 move 0 480 247\n15 up 0 480 247\n", 0, 0, 0},
        {"the round button's disc tapped", "10 down 0 210 197\n11 up 0 210 197\n", 0, 0, 1},
        {"its middle tapped", "10 down 0 210 205\n11 up 0 210 205\n", 0, 0, 1},
        {"its see-through corners tapped, inside its rectangle",
         "10 down 0 195 190\n11 up 0 195 190\n20 down 0 225 220\n21 up 0 225 220\n", 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PlayerFrame frame = PlayUISample("velmo-ui-sample-raycasters", c.replay, "30", true);
        ASSERT_TRUE(frame.read) << frame.output;
        EXPECT_EQ(Occurrences(frame.output, "Crate Target tapped"), c.crateTaps) << frame.output;
        EXPECT_EQ(Occurrences(frame.output, "Flat Target tapped"), c.flatTaps) << frame.output;
        if (c.flatTaps == 2)
        {
            EXPECT_NE(frame.output.find("Flat Target tapped (2)"), std::string::npos) << frame.output;
        }

        const uint8_t* crate = PixelAt(frame, 890, 495);
        const bool crateYellow = crate[0] > 180 && crate[1] > 150 && crate[2] < 110;
        const bool crateBlue = crate[0] < 110 && crate[1] > 150 && crate[2] > 170;
        EXPECT_EQ(crateYellow, c.crateTaps == 0)
            << int(crate[0]) << " " << int(crate[1]) << " " << int(crate[2]);
        EXPECT_EQ(crateBlue, c.crateTaps > 0)
            << int(crate[0]) << " " << int(crate[1]) << " " << int(crate[2]);
        const uint8_t* flat = PixelAt(frame, 420, 495);
        const bool flatPink = flat[0] > 180 && flat[1] < 150 && flat[2] > 150;
        const bool flatGreen = flat[0] < 150 && flat[1] > 180 && flat[2] < 130;
        EXPECT_EQ(flatPink, c.flatTaps == 0) << int(flat[0]) << " " << int(flat[1]) << " " << int(flat[2]);
        EXPECT_EQ(flatGreen, c.flatTaps > 0) << int(flat[0]) << " " << int(flat[1]) << " " << int(flat[2]);
        EXPECT_EQ(Occurrences(frame.output, "Round Button tapped"), c.roundTaps) << frame.output;
        const uint8_t* disc = PixelAt(frame, 420, 390);
        const bool discBlue = disc[0] < 110 && disc[2] > 200;
        const bool discGreen = disc[1] > 150 && disc[2] < 110;
        EXPECT_EQ(discBlue, c.roundTaps == 0) << int(disc[0]) << " " << int(disc[1]) << " " << int(disc[2]);
        EXPECT_EQ(discGreen, c.roundTaps > 0) << int(disc[0]) << " " << int(disc[1]) << " " << int(disc[2]);
        // The sound toggle between them takes none of these taps.
        EXPECT_TRUE(CheckShows(frame));
    }
}

// The same controls worked the same way on the OpenGL ES 2.0 device (its own
// shard of this program), whose stencil clips the masked list as the ES 3.0
// device's does: the same picture.
TEST(SampleUITest, TheWorkedControlsLookTheSameOnTheGles2Device)
{
    const PlayerFrame frame =
        PlayUISample("velmo-ui-sample-controls-es2",
                     "10 down 0 582 46\n12 move 0 600 46\n14 move 0 620 46\n15 up 0 620 46\n"
                     "20 down 0 617 79\n21 up 0 617 79\n"
                     "30 down 0 570 320\n32 move 0 570 290\n34 move 0 570 250\n36 move 0 570 210\n"
                     "37 up 0 570 210\n",
                     "90");
    ASSERT_TRUE(frame.read) << frame.output;
    EXPECT_NE(frame.output.find("OpenGL ES 2"), std::string::npos) << frame.output;
    EXPECT_EQ(ListInk(frame, 180, 205), 0) << "nothing of the list above its view";
    EXPECT_TRUE(MatchesReferenceImage("Sample/ui-sample-controls-used.png", frame.pixels.data(), frame.width,
                                      frame.height, 8));
}

namespace
{
// Pixels of the box that differ between two frames.
int DifferingPixels(const PlayerFrame& a, const PlayerFrame& b, const Box& box)
{
    int differing = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            differing += !std::equal(PixelAt(a, x, y), PixelAt(a, x, y) + 3, PixelAt(b, x, y));
    return differing;
}

// The name field tapped and the text typed on the keyboard, the field still
// being edited at the last frame.
PlayerFrame NameTyped(const std::string& typed)
{
    return PlayUISample("velmo-ui-sample-name",
                        "10 down 0 333 157\n11 up 0 333 157\n14 text \"" + typed + "\"\n", "40");
}
} // namespace

// The name field holds a name: each word begins with a capital and goes on
// in small letters, words are parted by one blank, one apostrophe may stand
// inside a word, and nothing else is taken. What is typed is corrected as it
// comes from the keyboard, so the field shows exactly what typing the
// corrected name shows.
TEST(SampleUITest, TheNameFieldWritesWhatIsTypedAsAName)
{
    struct Case
    {
        const char* name;
        const char* typed;
        const char* shown;
    } const cases[] = {
        {"each word raised to a capital", "zoe o'neil", "Zoe O'neil"},
        {"capitals inside a word lowered", "ZOE MCKAY", "Zoe Mckay"},
        {"a second blank and a second apostrophe refused", "Zoe  O''neil", "Zoe O'neil"},
        {"digits and signs refused", "Zoe2 -O'ne!il", "Zoe O'neil"},
        {"no apostrophe at a word's start, nor a blank at the name's", " 'zoe", "Zoe"},
        {"a capital after the apostrophe kept", "zoe o'Neil", "Zoe O'Neil"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PlayerFrame typed = NameTyped(c.typed);
        const PlayerFrame shown = NameTyped(c.shown);
        ASSERT_TRUE(typed.read && shown.read) << typed.output << shown.output;
        EXPECT_GT(DarkPixels(typed, kNameBox), 200) << "the name shows";
        EXPECT_EQ(DifferingPixels(typed, shown, kNameBox), 0);
    }
    // The comparison tells names apart: the last two differ in one letter.
    EXPECT_GT(DifferingPixels(NameTyped("Zoe O'neil"), NameTyped("Zoe O'Neil"), kNameBox), 20);
}

namespace
{
// A sign in the world above the crate target, on a canvas in world space
// (280 x 80 canvas units of 0.01 world units; 210 x 60 pixels of the frame
// at (890, 416)): its board holds an "Open" and a "Locked" button, laid out
// side by side, that show another sprite by their state. Open shows the tile
// sprite while it is held; Locked sits in a canvas group at half alpha that
// does not let it be used, so it shows its disabled sprite, one colour to
// its edge, at half alpha over the board.
constexpr Box kSignBox{785, 384, 995, 448};

bool OpenShowsItsFrame(const PlayerFrame& frame)
{
    const uint8_t* p = PixelAt(frame, 809, 410);
    return p[0] > 200 && p[2] > 230;
}

bool OpenShowsTheTile(const PlayerFrame& frame)
{
    const uint8_t* p = PixelAt(frame, 809, 410);
    return p[0] > p[2] + 60;
}

// Half of the button's colour (1, 0.7, 0.45) over the board's.
bool LockedShowsItsDisabledSpriteAtHalfAlpha(const PlayerFrame& frame)
{
    for (const std::pair<int, int>& at : std::vector<std::pair<int, int>>{{899, 396}, {903, 400}, {975, 430}})
    {
        const uint8_t* p = PixelAt(frame, at.first, at.second);
        if (std::abs(p[0] - 191) > 6 || std::abs(p[1] - 136) > 6 || std::abs(p[2] - 87) > 6)
            return false;
    }
    return true;
}
} // namespace

TEST(SampleUITest, TheSignInTheWorldSwapsItsButtonsSpritesByTheirState)
{
    const PlayerFrame untouched = PlayUISample("velmo-ui-sample-sign", "", "30");
    ASSERT_TRUE(untouched.read) << untouched.output;
    EXPECT_TRUE(OpenShowsItsFrame(untouched));
    EXPECT_TRUE(LockedShowsItsDisabledSpriteAtHalfAlpha(untouched));

    struct Case
    {
        const char* name;
        const char* replay; // at the sign's buttons: Open at (420, 208), Locked at (468, 208)
        bool tile;          // Open shows the tile
        const char* reference;
    } const cases[] = {
        {"Open held", "10 down 0 420 208\n", true, "Sample/ui-sample-sign-pressed.png"},
        {"Open tapped and let go", "10 down 0 420 208\n12 up 0 420 208\n", false, nullptr},
        {"Open held, the finger slid off it", "10 down 0 420 208\n12 move 0 380 208\n14 move 0 350 180\n",
         false, nullptr},
        {"Locked held", "10 down 0 468 208\n", false, nullptr},
        {"Locked tapped", "10 down 0 468 208\n12 up 0 468 208\n", false, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PlayerFrame frame = PlayUISample("velmo-ui-sample-sign", c.replay, "30");
        ASSERT_TRUE(frame.read) << frame.output;
        EXPECT_EQ(OpenShowsTheTile(frame), c.tile);
        EXPECT_TRUE(LockedShowsItsDisabledSpriteAtHalfAlpha(frame));
        if (!c.tile)
        {
            EXPECT_EQ(DifferingPixels(frame, untouched, kSignBox), 0) << "the sign as it was";
        }
        if (c.reference != nullptr)
        {
            EXPECT_TRUE(
                MatchesReferenceImage(c.reference, frame.pixels.data(), frame.width, frame.height, 8));
        }
    }
}

namespace
{
// The notes panel (the immediate-mode GUI, 300 x 125 pixels at (20, 560)) and
// its window, 20 pixels in from its sides.
constexpr Box kNotesBox{18, 558, 324, 690};
// The parts of the panel the window leaves shown: its last row and its
// scrollbar.
constexpr Box kNotesLastRow{18, 667, 324, 690};
constexpr Box kNotesScrollbar{310, 586, 322, 686};
const char* const kTapClear = "10 down 0 145 287\n11 up 0 145 287\n";
} // namespace

// The notes panel's title row ends in a "Clear" button; clearing cannot be
// undone, so it opens a modal window "Clear the notes?" over the panel with
// "Clear" and "Keep". While the window is up nothing else of the panel takes
// a touch; Keep closes it and leaves the notes, Clear leaves "No notes" in
// their place and the title row without its button.
TEST(SampleUITest, TheNotesPanelAsksInAModalWindowBeforeClearingItsNotes)
{
    const PlayerFrame untouched = PlayUISample("velmo-ui-sample-notes-clear", "", "40");
    ASSERT_TRUE(untouched.read) << untouched.output;
    const PlayerFrame asking = PlayUISample("velmo-ui-sample-notes-clear", kTapClear, "40");
    ASSERT_TRUE(asking.read) << asking.output;
    EXPECT_TRUE(MatchesReferenceImage("Sample/ui-sample-notes-asking.png", asking.pixels.data(), asking.width,
                                      asking.height, 8));
    EXPECT_GT(DifferingPixels(asking, untouched, kNotesBox), 2000) << "the window over the panel";
    const std::string tapKeep = "20 down 0 119 322\n21 up 0 119 322\n";
    const std::string tapWindowClear = "20 down 0 52 322\n21 up 0 52 322\n";
    const PlayerFrame cleared =
        PlayUISample("velmo-ui-sample-notes-clear", std::string(kTapClear) + tapWindowClear, "40");
    ASSERT_TRUE(cleared.read) << cleared.output;
    EXPECT_TRUE(MatchesReferenceImage("Sample/ui-sample-notes-cleared.png", cleared.pixels.data(),
                                      cleared.width, cleared.height, 8));

    struct Case
    {
        const char* name;
        std::string replay;
        const PlayerFrame* sameAs; // the panel as in that frame
        bool underTheWindow;       // only what the window leaves shown of the panel
    } const cases[] = {
        {"Keep", std::string(kTapClear) + tapKeep, &untouched, false},
        {"the notes' thumb dragged while the window asks",
         std::string(kTapClear) +
             "20 down 0 157 300\n22 move 0 157 320\n24 move 0 157 345\n25 up 0 157 345\n",
         &asking, true},
        {"a tap on the panel beside the window while it asks",
         std::string(kTapClear) + "20 down 0 157 330\n21 up 0 157 330\n", &asking, true},
        {"after clearing, a tap where the title's button was",
         std::string(kTapClear) + tapWindowClear + "30 down 0 145 287\n31 up 0 145 287\n", &cleared, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PlayerFrame frame = PlayUISample("velmo-ui-sample-notes-clear", c.replay, "40");
        ASSERT_TRUE(frame.read) << frame.output;
        if (c.underTheWindow)
        {
            // A touch anywhere goes to the modal window (which it focuses),
            // none to the panel: the thumb and the rows stay where they were.
            EXPECT_EQ(DifferingPixels(frame, *c.sameAs, kNotesLastRow), 0);
            EXPECT_EQ(DifferingPixels(frame, *c.sameAs, kNotesScrollbar), 0);
        }
        else
        {
            EXPECT_EQ(DifferingPixels(frame, *c.sameAs, kNotesBox), 0);
        }
    }
    // Keep and Clear leave different panels.
    EXPECT_GT(DifferingPixels(cleared, untouched, kNotesBox), 500);
}

namespace
{
// The notes' rows, left of the panel's scrollbar.
constexpr Box kNotesRows{18, 588, 306, 690};
const char* const kTapDay = "10 down 0 90 287\n11 up 0 90 287\n";
const char* const kTapItems = "10 down 0 113 287\n11 up 0 113 287\n";
} // namespace

// A grid of three buttons in the notes panel's title row ("All", "Day",
// "Items", 132 x 20 pixels from (117, 565)) picks the notes shown: all eight,
// the four times of the day, or the four things to take; the one chosen
// shows pressed, and the view goes back to its top.
TEST(SampleUITest, TheNotesPanelsGridPicksTheNotesShown)
{
    const PlayerFrame all = PlayUISample("velmo-ui-sample-notes-grid", "", "30");
    const PlayerFrame day = PlayUISample("velmo-ui-sample-notes-grid", kTapDay, "30");
    const PlayerFrame items = PlayUISample("velmo-ui-sample-notes-grid", kTapItems, "30");
    ASSERT_TRUE(all.read && day.read && items.read) << all.output << day.output << items.output;
    EXPECT_TRUE(MatchesReferenceImage("Sample/ui-sample-notes-items.png", items.pixels.data(), items.width,
                                      items.height, 8));
    // The day's four begin as all eight do, but the view is shorter, so its
    // thumb is longer.
    EXPECT_EQ(DifferingPixels(day, all, kNotesRows), 0);
    EXPECT_GT(DifferingPixels(day, all, kNotesScrollbar), 100);
    EXPECT_GT(DifferingPixels(items, all, kNotesRows), 500);

    struct Case
    {
        const char* name;
        std::string replay;
        const PlayerFrame* sameAs;
    } const cases[] = {
        {"Items, then All", std::string(kTapItems) + "20 down 0 67 287\n21 up 0 67 287\n", &all},
        {"Day tapped twice", std::string(kTapDay) + "20 down 0 90 287\n21 up 0 90 287\n", &day},
        {"all scrolled to their end, then Items: the view starts at its top",
         "5 down 0 157 295\n7 move 0 157 320\n9 move 0 157 345\n10 up 0 157 345\n20 down 0 113 287\n"
         "21 up 0 113 287\n",
         &items},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PlayerFrame frame = PlayUISample("velmo-ui-sample-notes-grid", c.replay, "30");
        ASSERT_TRUE(frame.read) << frame.output;
        EXPECT_EQ(DifferingPixels(frame, *c.sameAs, kNotesBox), 0);
    }
}
