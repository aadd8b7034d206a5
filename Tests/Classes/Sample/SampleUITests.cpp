// The UI sample, "UISample", through the built player: a canvas with a name
// field (an InputField over an Image, its placeholder shown while it is
// empty, at most 12 characters), a sound toggle, on, and a note field of
// several lines holding two. Replayed touches tap a field, which raises the
// on-screen keyboard with its input line hidden: what is typed on it flows
// into the field, which draws its own caret, blinking, after the last
// character; Return ends the name's editing and starts a new line of the
// note, which scrolls to keep the caret's line shown; a tap on another field
// ends the editing; a tap on the toggle's box turns it off and hides its
// check. The frames are read by their pixels and compared with their
// references.
#include "Tests/Classes/PlayerFrameRun.h"
#include "Tests/Support/ImageCompare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{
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
        PlayerFolder folder("velmo-ui-sample", VELMO_PLAYER_PATH);
        ASSERT_TRUE(folder.Ready());
        ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
        const std::string replay = folder.DataFolder() + "/../ui.replay";
        std::ofstream(replay) << Replay(c.typed, c.tapToggle);
        const PlayerFrame frame =
            folder.RunForFrame({"-scene", "UISample", "-frames", "60", "-replay", replay});
        EXPECT_EQ(frame.exitCode, 0) << frame.output;
        ASSERT_TRUE(frame.read) << frame.output;
        EXPECT_EQ(frame.output.find("Exception"), std::string::npos) << frame.output;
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
        PlayerFolder folder("velmo-ui-sample-note", VELMO_PLAYER_PATH);
        ASSERT_TRUE(folder.Ready());
        ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
        const std::string replay = folder.DataFolder() + "/../ui.replay";
        std::ofstream(replay) << c.replay;
        const PlayerFrame frame =
            folder.RunForFrame({"-scene", "UISample", "-frames", c.frames, "-replay", replay});
        EXPECT_EQ(frame.exitCode, 0) << frame.output;
        ASSERT_TRUE(frame.read) << frame.output;
        EXPECT_EQ(frame.output.find("Exception"), std::string::npos) << frame.output;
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
