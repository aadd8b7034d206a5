// The UI sample's second page, through the built player: a tap on the badge
// (an EventTrigger's click) shows an overlay canvas sorted above the others
// and sized in points (a constant physical size: the headless device's
// density is unknown, so its fallback of 144 dots an inch makes a point two
// pixels, and the replay's points are the page's units). Its "Back" button,
// tinted by its state, hides it again. On it: a slider rising from the
// bottom whose steps turn whole while "Steps" is on, a scrollbar running
// down in five steps, a springy strip of tiles (elastic, with its
// scrollbar) and a stopping one (clamped), both carried on by a flick,
// three pictures kept at their shape (fitted, covering, as wide as their
// height asks) with a slider setting the fitted one's shape, and three
// sizes in a group that allows none, with a "None" button clearing them,
// a dial whose fill its controls set, a caption fitted to its box on
// request, and bubbles and a pill taking a tap only where they are opaque.
// A tap on its title shows a third page of layouts (three grids and a row)
// and of settings that buttons, sliders and toggles change.
// On the first page the panel in front of the camera takes a tap. The
// frames are read by their pixels.
#include "Tests/Classes/PlayerFrameRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{
// The badge tapped at frame 5: the page shows from the next frame.
const char* const kOpen = "5 down 0 85 260\n6 up 0 85 260\n";

PlayerFrame PlaySecondPage(const std::string& events, const std::string& frames)
{
    PlayerFrame frame;
    PlayerFolder folder("velmo-ui-second-page", VELMO_PLAYER_PATH);
    if (!folder.Ready() || !CopyBuiltPlayerData(folder.DataFolder()))
    {
        ADD_FAILURE() << "no player folder";
        return frame;
    }
    const std::string replay = folder.DataFolder() + "/../page.replay";
    std::ofstream(replay) << events;
    frame = folder.RunForFrame({"-scene", "UISample", "-frames", frames, "-replay", replay});
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    EXPECT_EQ(frame.output.find("Exception"), std::string::npos) << frame.output;
    return frame;
}

const uint8_t* Pixel(const PlayerFrame& frame, int x, int y)
{
    return &frame.pixels[(size_t(y) * size_t(frame.width) + size_t(x)) * 4];
}

bool Near(const uint8_t* p, int r, int g, int b, int tolerance = 12)
{
    return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance &&
           std::abs(p[2] - b) <= tolerance;
}

// The page's backdrop (0.16, 0.14, 0.22).
bool Backdrop(const uint8_t* p)
{
    return Near(p, 41, 36, 56, 6);
}

bool White(const uint8_t* p)
{
    return p[0] > 225 && p[1] > 225 && p[2] > 225;
}

// The mean row of the white pixels in a column between two rows: where a
// knob or a handle sits.
double MeanWhiteRow(const PlayerFrame& frame, int x, int top, int bottom)
{
    double sum = 0;
    int n = 0;
    for (int y = top; y < bottom; ++y)
        if (White(Pixel(frame, x, y)))
        {
            sum += y;
            ++n;
        }
    return n > 0 ? sum / n : -1.0;
}

// The first and last column in a row, between two columns, where a test on
// the pixel holds.
std::pair<int, int> Span(const PlayerFrame& frame, int y, int left, int right,
                         const std::function<bool(const uint8_t*)>& inside)
{
    int first = -1, last = -1;
    for (int x = left; x < right; ++x)
        if (inside(Pixel(frame, x, y)))
        {
            first = first < 0 ? x : first;
            last = x;
        }
    return {first, last};
}

std::pair<int, int> ColumnSpan(const PlayerFrame& frame, int x, int top, int bottom,
                               const std::function<bool(const uint8_t*)>& inside)
{
    int first = -1, last = -1;
    for (int y = top; y < bottom; ++y)
        if (inside(Pixel(frame, x, y)))
        {
            first = first < 0 ? y : first;
            last = y;
        }
    return {first, last};
}
} // namespace

// The page shows only after a click on the badge (a press that leaves the
// badge before its release is no click), above the whole first page; Back,
// held, darkens to its pressed tint, and a click on it hides the page.
TEST(SampleUISecondPageTest, TheBadgeOpensThePageAndBackClosesIt)
{
    struct Case
    {
        const char* name;
        std::string replay;
        bool pageShows;
        bool backPressed;
    } const cases[] = {
        {"untouched", "", false, false},
        {"the badge tapped", kOpen, true, false},
        {"the badge pressed, the finger leaving it before it lifts",
         "5 down 0 85 260\n7 move 0 85 330\n8 up 0 85 330\n", false, false},
        {"Back held", std::string(kOpen) + "12 down 0 600 27\n", true, true},
        {"Back tapped", std::string(kOpen) + "12 down 0 600 27\n13 up 0 600 27\n", false, false},
        {"Back tapped and the badge again",
         std::string(kOpen) + "12 down 0 600 27\n13 up 0 600 27\n" + "16 down 0 85 260\n17 up 0 85 260\n",
         true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PlayerFrame frame = PlaySecondPage(c.replay, "22");
        ASSERT_TRUE(frame.read) << frame.output;
        // Where the first page's note field is beige, between the page's
        // "Fit" toggle and its caption.
        EXPECT_EQ(Backdrop(Pixel(frame, 466, 700)), c.pageShows);
        EXPECT_EQ(Near(Pixel(frame, 466, 700), 235, 230, 204, 10), !c.pageShows);
        // The first page's notes panel (drawn by the immediate-mode GUI, over
        // every canvas) goes while the page shows: its Clear button's face.
        EXPECT_EQ(Backdrop(Pixel(frame, 290, 575)), c.pageShows);
        if (!c.pageShows)
            continue;
        // Back's face: its normal tint (0.8, 0.85, 1) or its pressed one
        // (0.45, 0.55, 0.9) over the light middle of the frame sprite.
        const uint8_t* face = Pixel(frame, 1170, 54);
        if (c.backPressed)
            EXPECT_TRUE(Near(face, 115, 140, 230, 14))
                << int(face[0]) << " " << int(face[1]) << " " << int(face[2]);
        else
            EXPECT_TRUE(Near(face, 186, 202, 246, 14))
                << int(face[0]) << " " << int(face[1]) << " " << int(face[2]);
    }
}

// The level slider rises from 0 at its bottom to 10 at its top (its knob's
// centre from row 428 to 176), at 3; a tap sets the value under the
// finger, whole while "Steps" is on, and turning "Steps" on rounds the
// value it has. The depth scrollbar runs down in five steps, its handle a
// fifth of its trough (from row 156, 234 rows to travel): a drag moves it to
// the nearest step, one past the end stops at the last.
TEST(SampleUISecondPageTest, TheRisingSliderAndTheSteppedScrollbarFollowTheFinger)
{
    const auto knobAt = [](double value) { return 428.0 - 252.0 * value / 10.0; };
    struct Case
    {
        const char* name;
        std::string replay;
        double level;
        int depthTop;
    } const cases[] = {
        {"untouched", "", 3, 156},
        {"the slider tapped at 8.49 of 10", "10 down 0 42 107\n11 up 0 42 107\n", 8.49, 156},
        {"tapped, then Steps on: it rounds to 8",
         "10 down 0 42 107\n11 up 0 42 107\n14 down 0 30 257\n15 up 0 30 257\n", 8, 156},
        {"Steps on, then tapped: whole at once",
         "10 down 0 30 257\n11 up 0 30 257\n14 down 0 42 107\n15 up 0 42 107\n", 8, 156},
        {"Steps on and off again, then tapped",
         "10 down 0 30 257\n11 up 0 30 257\n12 down 0 30 257\n13 up 0 30 257\n14 down 0 42 107\n15 up 0 42 "
         "107\n",
         8.49, 156},
        {"the handle dragged 140 rows down: six tenths, the step of a half",
         "10 down 0 90 90\n12 move 0 90 120\n14 move 0 90 160\n15 up 0 90 160\n", 3, 273},
        {"the handle dragged past the bottom",
         "10 down 0 90 90\n12 move 0 90 200\n14 move 0 90 290\n15 up 0 90 290\n", 3, 390},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PlayerFrame frame = PlaySecondPage(std::string(kOpen) + c.replay, "24");
        ASSERT_TRUE(frame.read) << frame.output;
        EXPECT_NEAR(MeanWhiteRow(frame, 84, 150, 460), knobAt(c.level), 2.5);
        // The fill rises from the bottom of the track (rows 152 to 451) to
        // the value, where the knob's round edge may hide its top.
        const auto green = [](const uint8_t* p) { return p[1] > 170 && p[0] < 110 && p[2] < 140; };
        const auto [fillTop, fillBottom] = ColumnSpan(frame, 66, 150, 460, green);
        EXPECT_GE(fillTop, 452.0 - 30.0 * c.level - 2.0);
        EXPECT_LE(fillTop, knobAt(c.level) + 18.0);
        EXPECT_NEAR(fillBottom, 451, 2);
        const auto handle = [](const uint8_t* p) { return p[0] > 200 && p[2] > 200; };
        const auto [top, bottom] = ColumnSpan(frame, 180, 150, 460, handle);
        EXPECT_NEAR(top, c.depthTop, 3);
        EXPECT_NEAR(bottom - top, 58, 3) << "the handle keeps its size";
    }
}

// The springy strip's first tile begins at column 290 and the strip cannot
// go further right: pulled past its end it follows the finger only part of
// the way and springs back once let go; flicked left it glides on after
// the finger lifts, its scrollbar's handle with it; its scrollbar's handle
// dragged carries the strip along. The stopping strip,
// flicked left, glides to its end and stops there, its last tile's right
// edge at column 790 (no further, not springing back).
TEST(SampleUISecondPageTest, TheSpringyStripSpringsBackAndTheStoppingStripStopsAtItsEnd)
{
    const auto red = [](const uint8_t* p) { return Near(p, 230, 77, 77, 16); };
    const auto pink = [](const uint8_t* p) { return Near(p, 230, 115, 179, 16); };
    const auto light = [](const uint8_t* p) { return p[0] > 200 && p[1] > 200; };
    struct Case
    {
        const char* name;
        std::string replay;
        std::string frames;
        int springLeftMin, springLeftMax; // the red tile's left edge
        int handleLeftMin, handleLeftMax; // the strip scrollbar's handle
        bool stoppedAtTheEnd;
    } const cases[] = {
        {"untouched", "", "40", 290, 290, 284, 284, false},
        // 120 columns of the finger move it only some 30.
        {"pulled right 120 columns, held", "10 down 0 200 110\n12 move 0 230 110\n14 move 0 260 110\n", "20",
         300, 340, 284, 284, false},
        {"pulled and let go: back at its end",
         "10 down 0 200 110\n12 move 0 230 110\n14 move 0 260 110\n15 up 0 260 110\n", "60", 290, 290, 284,
         284, false},
        // The finger moves 80 columns; the strip goes on well past that.
        {"flicked left", "10 down 0 380 110\n11 move 0 360 110\n12 move 0 340 110\n13 up 0 340 110\n", "40",
         -1, 209, 300, 560, false},
        {"the stopping strip flicked left",
         "10 down 0 380 210\n11 move 0 340 210\n12 move 0 290 210\n13 up 0 290 210\n", "70", 290, 290, 284,
         284, true},
        // The drag begins at the finger's first move; the handle then
        // follows it 99 units (198 columns), the strip following the bar.
        {"its scrollbar's handle dragged right",
         "10 down 0 200 157\n12 move 0 201 157\n14 move 0 300 157\n15 up 0 300 157\n", "40", -1, -1, 480, 484,
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PlayerFrame frame = PlaySecondPage(std::string(kOpen) + c.replay, c.frames);
        ASSERT_TRUE(frame.read) << frame.output;
        const int springLeft = Span(frame, 220, 280, 800, red).first;
        EXPECT_GE(springLeft, c.springLeftMin);
        EXPECT_LE(springLeft, c.springLeftMax);
        const int handleLeft = Span(frame, 314, 280, 800, light).first;
        EXPECT_GE(handleLeft, c.handleLeftMin);
        EXPECT_LE(handleLeft, c.handleLeftMax);
        const int pinkRight = Span(frame, 420, 280, 800, pink).second;
        if (c.stoppedAtTheEnd)
            EXPECT_NEAR(pinkRight, 789, 2);
        else
            EXPECT_EQ(pinkRight, -1) << "the last tile lies beyond the strip's right edge";
    }
}

// In a frame of 200 x 140 pixels the fitted picture is a square of 140
// until the shape slider sets its width to height (from 0.5 at the left end
// to 2 at the right: a tap at 0.85 of the way gives 1.77, a picture as wide
// as the frame and 113 high); the covering one fills its frame whatever
// the shape; the one as wide as its height asks, at 2, is 240 wide.
TEST(SampleUISecondPageTest, ThePicturesKeepTheirShapeAndTheFittedOneFollowsTheSlider)
{
    const auto picture = [](const uint8_t* p) { return p[0] > 120 && p[2] < 80; }; // orange or brown
    struct Case
    {
        const char* name;
        const char* replay;
        int fitWidth, fitHeight;
    } const cases[] = {
        {"untouched: a square", "", 140, 140},
        {"the slider tapped at 0.85 of the way", "10 down 0 600 238\n11 up 0 600 238\n", 200, 113},
        {"the slider tapped at its left end: half as wide as high", "10 down 0 431 238\n11 up 0 431 238\n",
         70, 140},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PlayerFrame frame = PlaySecondPage(std::string(kOpen) + c.replay, "20");
        ASSERT_TRUE(frame.read) << frame.output;
        const auto [left, right] = Span(frame, 222, 860, 1060, picture);
        EXPECT_NEAR(right - left + 1, c.fitWidth, 3);
        EXPECT_NEAR((left + right) / 2, 960, 2) << "centred in its frame";
        const auto [top, bottom] = ColumnSpan(frame, 960, 152, 292, picture);
        EXPECT_NEAR(bottom - top + 1, c.fitHeight, 3);
        const auto [coverLeft, coverRight] = Span(frame, 160, 1080, 1280, picture);
        EXPECT_NEAR(coverLeft, 1080, 3);
        EXPECT_NEAR(coverRight, 1279, 3);
        const auto banner = [](const uint8_t* p) { return p[0] > 120 && p[2] < 80; };
        const auto [tallLeft, tallRight] = Span(frame, 320, 860, 1280, banner);
        EXPECT_NEAR(tallLeft, 860, 2);
        EXPECT_NEAR(tallRight - tallLeft + 1, 240, 3);
    }
}

// The sizes S, M and L, S on: a tap on another switches to it, a tap on
// the one that is on turns it off (the group allows none), and "None"
// clears them all.
TEST(SampleUISecondPageTest, TheSizesSwitchAndAllowNone)
{
    const auto tap = [](int frame, int x)
    {
        return std::to_string(frame) + " down 0 " + std::to_string(x) + " 303\n" + std::to_string(frame + 1) +
               " up 0 " + std::to_string(x) + " 303\n";
    };
    const int s = 184, m = 254, l = 324, none = 400;
    struct Case
    {
        const char* name;
        std::string replay;
        bool on[3];
    } const cases[] = {
        {"untouched", "", {true, false, false}},
        {"M tapped", tap(10, m), {false, true, false}},
        {"M tapped twice", tap(10, m) + tap(14, m), {false, false, false}},
        {"S tapped: off", tap(10, s), {false, false, false}},
        {"L tapped, then None", tap(10, l) + tap(14, none), {false, false, false}},
        {"None, then L", tap(10, none) + tap(14, l), {false, false, true}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PlayerFrame frame = PlaySecondPage(std::string(kOpen) + c.replay, "20");
        ASSERT_TRUE(frame.read) << frame.output;
        const int boxes[3] = {368, 508, 648};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Near(Pixel(frame, boxes[i], 606), 242, 140, 38, 14), c.on[i]) << "box " << i;
    }
}

// The dial fills three quarters of its round from the bottom, clockwise
// (on the screen: from six o'clock towards nine); its "Clockwise" toggle
// turns it the other way, "From the top" starts it at twelve o'clock, and
// the fill slider (from 0 at column 880 to 1 at 1280) sets how much of the
// round shows. Its ring is read every 20 degrees from where it starts:
// filled up to the share of the round, empty past it (a point within 8
// degrees of the edge is left out).
TEST(SampleUISecondPageTest, TheDialFillsAsItsControlsSay)
{
    const std::string counterClockwise = "10 down 0 512 298\n11 up 0 512 298\n";
    const std::string fromTheTop = "14 down 0 560 330\n15 up 0 560 330\n";
    const auto fillTo = [](double share)
    {
        const std::string x = std::to_string(int(440 + 200 * share + 0.5));
        return "18 down 0 " + x + " 360\n19 up 0 " + x + " 360\n";
    };
    struct Case
    {
        const char* name;
        std::string replay;
        bool top, clockwise;
        double share;
    } const cases[] = {
        {"untouched", "", false, true, 0.75},
        {"counter-clockwise", counterClockwise, false, false, 0.75},
        {"from the top", fromTheTop, true, true, 0.75},
        {"from the top, counter-clockwise", counterClockwise + fromTheTop, true, false, 0.75},
        {"a quarter", fillTo(0.25), false, true, 0.25},
        // Shares that cut a quarter of the round short of its half, and
        // past it, in each quarter, each way round, from either start.
        {"0.1", fillTo(0.1), false, true, 0.1},
        {"0.4", fillTo(0.4), false, true, 0.4},
        {"0.6", fillTo(0.6), false, true, 0.6},
        {"0.9", fillTo(0.9), false, true, 0.9},
        {"0.15 counter-clockwise", counterClockwise + fillTo(0.15), false, false, 0.15},
        {"0.45 counter-clockwise", counterClockwise + fillTo(0.45), false, false, 0.45},
        {"0.6 counter-clockwise", counterClockwise + fillTo(0.6), false, false, 0.6},
        {"0.9 counter-clockwise", counterClockwise + fillTo(0.9), false, false, 0.9},
        {"0.4 from the top", fromTheTop + fillTo(0.4), true, true, 0.4},
        {"0.85 from the top", fromTheTop + fillTo(0.85), true, true, 0.85},
        {"0.1 from the top, counter-clockwise", counterClockwise + fromTheTop + fillTo(0.1), true, false,
         0.1},
        {"0.65 from the top, counter-clockwise", counterClockwise + fromTheTop + fillTo(0.65), true, false,
         0.65},
        {"all of it", fillTo(1), false, true, 1},
        {"none of it: the slider tapped left of its handle's reach", "18 down 0 432 360\n19 up 0 432 360\n",
         false, true, 0},
    };
    constexpr double kPi = 3.14159265358979;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PlayerFrame frame = PlaySecondPage(std::string(kOpen) + c.replay, "24");
        ASSERT_TRUE(frame.read) << frame.output;
        for (int degrees = 10; degrees < 360; degrees += 20)
        {
            const double edge = c.share * 360.0;
            if (std::abs(degrees - edge) < 8.0)
                continue;
            // From six or twelve o'clock, round one way or the other, on a
            // screen whose rows run down.
            const double a = degrees * kPi / 180.0;
            const double side = (c.clockwise == c.top ? 1.0 : -1.0) * std::sin(a);
            const double down = (c.top ? -1.0 : 1.0) * std::cos(a);
            const int x = int(920.0 + 42.0 * side + 0.5), y = int(628.0 + 42.0 * down + 0.5);
            const uint8_t* p = Pixel(frame, x, y);
            const bool filled = degrees < edge;
            EXPECT_EQ(Near(p, 70, 180, 230, 16), filled) << degrees << " degrees";
            EXPECT_EQ(Backdrop(p), !filled) << degrees << " degrees";
        }
    }
}

// The caption, aligned to its box's lower right corner, is too long for
// its box at its size: one line shows at the bottom, the rest cut off;
// with "Fit" on it shrinks until both of its lines fit, and off again it
// grows back.
TEST(SampleUISecondPageTest, TheCaptionShrinksToFitWhileFitIsOn)
{
    const std::string fit = "10 down 0 182 350\n11 up 0 182 350\n";
    struct Case
    {
        const char* name;
        std::string replay;
        int lines;
    } const cases[] = {
        {"untouched: cut to a line", "", 1},
        {"Fit on", fit, 2},
        {"Fit on and off again", fit + "14 down 0 182 350\n15 up 0 182 350\n", 1},
    };
    const auto ink = [](const uint8_t* p) { return p[0] > 200 && p[1] > 190 && p[2] < 200; };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PlayerFrame frame = PlaySecondPage(std::string(kOpen) + c.replay, "20");
        ASSERT_TRUE(frame.read) << frame.output;
        int lines = 0, rightmost = -1, lowest = -1;
        bool inLine = false;
        for (int y = 660; y < 746; ++y)
        {
            const auto [first, last] = Span(frame, y, 474, 838, ink);
            const bool inked = first >= 0;
            lines += inked && !inLine ? 1 : 0;
            inLine = inked;
            if (inked)
            {
                rightmost = std::max(rightmost, last);
                lowest = y;
            }
        }
        EXPECT_EQ(lines, c.lines);
        EXPECT_NEAR(rightmost, 832, 3) << "against the box's right edge";
        EXPECT_GE(lowest, 725) << "down at the box's bottom";
    }
}

// The panel in front of the camera, on a canvas the camera draws (its own
// raycaster minding 2D and 3D colliders in front of it, none there), takes
// a tap and says so; a tap beside it, or a press dragged off it, does not.
TEST(SampleUISecondPageTest, ThePanelInFrontOfTheCameraTakesATap)
{
    struct Case
    {
        const char* name;
        const char* replay;
        bool tapped;
    } const cases[] = {
        {"untouched", "", false},
        {"tapped", "10 down 0 333 97\n11 up 0 333 97\n", true},
        {"tapped beside it", "10 down 0 450 97\n11 up 0 450 97\n", false},
        {"pressed, dragged off it", "10 down 0 333 97\n12 move 0 333 140\n13 up 0 333 140\n", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PlayerFrame frame = PlaySecondPage(c.replay, "20");
        ASSERT_TRUE(frame.read) << frame.output;
        // "Tapped in front of the camera" begins some 57 columns left of
        // "In front of the camera", centred on the same panel.
        const auto white = [](const uint8_t* p) { return p[0] > 220 && p[1] > 220 && p[2] > 220; };
        int left = 9999;
        for (int y = 170; y < 220; ++y)
        {
            const int first = Span(frame, y, 457, 877, white).first;
            if (first >= 0)
                left = std::min(left, first);
        }
        EXPECT_NEAR(left, c.tapped ? 471 : 528, 3);
    }
}

// Beside the page's title a tiled row of five bubbles and a pill (a disc
// stretched by slicing) take a tap only where they are at least half
// opaque (the page sets their threshold when it opens): a tap on a bubble,
// the first or the fourth, or on the pill names it beside them; a tap
// where two bubbles meet, or in a corner of the pill's rectangle, passes
// through to the page. The pill dragged and let go over a bubble is
// dropped there; let go where two bubbles meet it is dropped on nothing.
TEST(SampleUISecondPageTest, TheBubblesAndThePillTakeATapOnlyWhereTheyAreOpaque)
{
    // The label's text tells by where its ink ends, from its left edge at
    // 880: "Tap one" at 979, "A bubble" at 990, "The pill" at 968,
    // "Dropped here" at 1051.
    constexpr int kTapOne = 979, kABubble = 990, kThePill = 968, kDroppedHere = 1051;
    const auto tap = [](int x, int y)
    {
        const std::string at = std::to_string(x) + " " + std::to_string(y) + "\n";
        return "10 down 0 " + at + "11 up 0 " + at;
    };
    const auto dragPill = [](int x, int y)
    {
        const std::string at = std::to_string(x) + " " + std::to_string(y) + "\n";
        return "10 down 0 398 28\n12 move 0 360 28\n14 move 0 " + at + "16 up 0 " + at;
    };
    struct Case
    {
        const char* name;
        std::string replay;
        int inkRight;
    } const cases[] = {
        {"untouched", "", kTapOne},
        {"the first bubble", tap(212, 28), kABubble},
        {"the fourth bubble", tap(308, 28), kABubble},
        {"where the first two bubbles meet, at the top", tap(228, 14), kTapOne},
        {"where the fourth and fifth meet, at the bottom", tap(324, 42), kTapOne},
        {"the pill's middle", tap(398, 28), kThePill},
        {"the pill's left end, off its middle", tap(372, 28), kThePill},
        {"a corner of the pill's rectangle", tap(369, 14), kTapOne},
        {"the pill dragged onto the third bubble", dragPill(276, 28), kDroppedHere},
        {"the pill dragged onto the first", dragPill(212, 36), kDroppedHere},
        {"the pill dragged to where two bubbles meet", dragPill(260, 14), kTapOne},
    };
    const auto white = [](const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PlayerFrame frame = PlaySecondPage(std::string(kOpen) + c.replay, "20");
        ASSERT_TRUE(frame.read) << frame.output;
        int right = -1;
        for (int y = 30; y < 80; ++y)
            right = std::max(right, Span(frame, y, 870, 1090, white).second);
        EXPECT_NEAR(right, c.inkRight, 2);
    }
}

namespace
{
// The second page opened, then its title tapped: the layouts page shows.
const std::string kOpenLayouts = std::string(kOpen) + "8 down 0 60 27\n9 up 0 60 27\n";
} // namespace

// The layouts page: seven cells (red, orange, yellow, green, blue, indigo,
// pink) in three grids of 30-unit cells 36 apart, and a row laying out
// three of its five children (one hidden, one placed by hand at its right
// end, past the row's right padding). Each grid's places are read by rows
// of five, a digit the cell shown there, a dot none.
TEST(SampleUISecondPageTest, TheLayoutsPageLaysOutItsGridsAndItsRow)
{
    const int colours[7][3] = {{229, 76, 76},  {242, 153, 51}, {242, 216, 63}, {102, 204, 89},
                               {76, 178, 229}, {89, 102, 229}, {229, 114, 178}};
    struct Grid
    {
        const char* name;
        int left; // in units
        const char* rows[3];
    } const grids[] = {
        {"three rows, each column filled first", 20, {"147..", "25...", "36..."}},
        {"as many to a row as fit, from the lower right", 237, {"...76", "54321", "....."}},
        {"as many to a column as fit, down first, from the upper right", 454, {"7531.", ".642.", "....."}},
    };
    const PlayerFrame frame = PlaySecondPage(kOpenLayouts, "20");
    ASSERT_TRUE(frame.read) << frame.output;
    for (const Grid& g : grids)
    {
        SCOPED_TRACE(g.name);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 5; ++column)
            {
                const uint8_t* p = Pixel(frame, (g.left + 21 + 36 * column) * 2, (93 + 36 * row) * 2);
                const char shown = g.rows[row][column];
                if (shown == '.')
                    EXPECT_TRUE(Near(p, 63, 71, 86, 8)) << "row " << row << " column " << column;
                else
                {
                    const int* c = colours[shown - '1'];
                    EXPECT_TRUE(Near(p, c[0], c[1], c[2], 10)) << "row " << row << " column " << column;
                }
            }
    }
    // The row: red, green and purple share its width left of its right
    // padding (the hidden blue takes none), the free yellow sits in the
    // padding.
    const auto red = [](const uint8_t* p) { return Near(p, 229, 76, 76, 12); };
    const auto green = [](const uint8_t* p) { return Near(p, 102, 204, 89, 12); };
    const auto purple = [](const uint8_t* p) { return Near(p, 165, 102, 216, 12); };
    const auto yellow = [](const uint8_t* p) { return Near(p, 242, 216, 63, 12); };
    const auto blue = [](const uint8_t* p) { return Near(p, 76, 178, 229, 12); };
    const auto [redLeft, redRight] = Span(frame, 470, 40, 640, red);
    const auto [greenLeft, greenRight] = Span(frame, 470, 40, 640, green);
    const auto [purpleLeft, purpleRight] = Span(frame, 470, 40, 640, purple);
    const auto [yellowLeft, yellowRight] = Span(frame, 470, 40, 640, yellow);
    EXPECT_NEAR(redLeft, 48, 2);
    EXPECT_NEAR(purpleRight, 567, 2);
    EXPECT_NEAR(redRight - redLeft, greenRight - greenLeft, 2);
    EXPECT_NEAR(greenRight - greenLeft, purpleRight - purpleLeft, 2);
    EXPECT_LT(redRight, greenLeft);
    EXPECT_LT(greenRight, purpleLeft);
    EXPECT_NEAR(yellowLeft, 580, 2);
    EXPECT_NEAR(yellowRight, 627, 2);
    EXPECT_EQ(Span(frame, 470, 40, 640, blue).first, -1) << "the hidden child shows nowhere";
}

// The layouts page's settings: "Bigger" sets the text's size from 14 to 20,
// the spacing slider at its right end spreads its lines twice as far,
// "Keep shape" draws the banner at its own shape (100 x 50 units in its box
// of 120 x 50, against the box's left edge, its pivot's side), "Middle" off
// leaves the frame hollow, and Back returns to the second page.
TEST(SampleUISecondPageTest, TheLayoutsPageSettingsChangeWhatTheyShow)
{
    struct Case
    {
        const char* name;
        const char* replay;
        int inkTop, inkBottom;
        int bannerLeft, bannerRight;
        bool middleShows;
    } const cases[] = {
        {"untouched", "", 441, 492, 362, 598, true},
        {"Bigger", "12 down 0 600 231\n13 up 0 600 231\n", 443, 517, 362, 598, true},
        {"the spacing at its most", "12 down 0 640 268\n13 up 0 640 268\n", 441, 524, 362, 598, true},
        {"Keep shape", "12 down 0 411 330\n13 up 0 411 330\n", 441, 492, 362, 558, true},
        {"Keep shape on and off", "12 down 0 411 330\n13 up 0 411 330\n14 down 0 411 330\n15 up 0 411 330\n",
         441, 492, 362, 598, true},
        {"Middle off", "12 down 0 411 358\n13 up 0 411 358\n", 441, 492, 362, 598, false},
    };
    const auto white = [](const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; };
    const auto red = [](const uint8_t* p) { return p[0] > 150 && p[1] < 90; };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PlayerFrame frame = PlaySecondPage(kOpenLayouts + c.replay, "24");
        ASSERT_TRUE(frame.read) << frame.output;
        int top = -1, bottom = -1;
        for (int y = 436; y < 568; ++y)
            if (Span(frame, y, 686, 1076, white).first >= 0)
            {
                top = top < 0 ? y : top;
                bottom = y;
            }
        EXPECT_NEAR(top, c.inkTop, 2);
        EXPECT_NEAR(bottom, c.inkBottom, 2);
        const auto [bannerLeft, bannerRight] = Span(frame, 700, 356, 610, red);
        EXPECT_NEAR(bannerLeft, c.bannerLeft, 2);
        EXPECT_NEAR(bannerRight, c.bannerRight, 2);
        EXPECT_EQ(Near(Pixel(frame, 700, 686), 232, 238, 246, 10), c.middleShows);
    }
    const PlayerFrame back = PlaySecondPage(kOpenLayouts + "12 down 0 600 27\n13 up 0 600 27\n", "20");
    ASSERT_TRUE(back.read) << back.output;
    EXPECT_TRUE(Backdrop(Pixel(back, 200, 54))) << "the second page again";
}

// The second page's title opens the layouts page only over its own
// rectangle, which ends before the bubbles: a tap just past it, or one
// passing through where two bubbles meet, leaves the second page showing.
TEST(SampleUISecondPageTest, OnlyTheTitleOpensTheLayoutsPage)
{
    struct Case
    {
        const char* name;
        int x, y;
        bool opens;
    } const cases[] = {
        {"the title's left", 60, 27, true},
        {"the title's right end", 186, 27, true},
        {"between the title and the bubbles", 193, 27, false},
        {"where the first two bubbles meet", 228, 14, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string at = std::to_string(c.x) + " " + std::to_string(c.y) + "\n";
        const PlayerFrame frame =
            PlaySecondPage(std::string(kOpen) + "8 down 0 " + at + "9 up 0 " + at, "14");
        ASSERT_TRUE(frame.read) << frame.output;
        // The layouts page's backdrop, where the second page has its
        // "Clockwise" box.
        EXPECT_EQ(Near(Pixel(frame, 1000, 600), 33, 43, 51, 6), c.opens);
    }
}

// Under the layouts page's text the spacing slider's range set by buttons
// (0.5 to 2 at first, at 1): "Up to 3" widens it, so the knob moves left
// (a fifth of its way from column 1120 to 1280) and the slider at its right
// end spreads the lines three apart; "From 1" narrows it to 1 to 2, the
// knob at its left end. "Pick it" selects the slider, which tints its
// knob orange as being selected does (a tap on the slider selects it too).
TEST(SampleUISecondPageTest, TheSpacingSlidersRangeAndSelectionFollowItsButtons)
{
    const std::string upToThree = "12 down 0 552 331\n13 up 0 552 331\n";
    struct Case
    {
        const char* name;
        std::string replay;
        double knob; // its centre's column
        bool orange;
        int inkBottom;
    } const cases[] = {
        {"untouched", "", 1173, false, 492},
        {"Up to 3", upToThree, 1152, false, 492},
        {"From 1", "12 down 0 622 331\n13 up 0 622 331\n", 1120, false, 492},
        {"Pick it", "12 down 0 552 361\n13 up 0 552 361\n", 1173, true, 492},
        {"Up to 3, then the slider at its right end", upToThree + "16 down 0 648 268\n17 up 0 648 268\n",
         1280, true, 557},
    };
    const auto white = [](const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; };
    const auto knob = [](const uint8_t* p)
    { return (p[0] > 200 && p[1] > 200 && p[2] > 200) || Near(p, 228, 144, 48, 14); };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PlayerFrame frame = PlaySecondPage(kOpenLayouts + c.replay, "24");
        ASSERT_TRUE(frame.read) << frame.output;
        const auto [left, right] = Span(frame, 536, 1100, 1300, knob);
        EXPECT_NEAR((left + right) / 2.0, c.knob, 3);
        EXPECT_EQ(Near(Pixel(frame, int(c.knob), 536), 228, 144, 48, 14), c.orange);
        int bottom = -1;
        for (int y = 436; y < 568; ++y)
            if (Span(frame, y, 686, 1076, white).first >= 0)
                bottom = y;
        EXPECT_NEAR(bottom, c.inkBottom, 2);
    }
}

namespace
{
// A tap at a frame on the layouts page's row of transitions, at the column
// (in units) of one of its buttons.
std::string TapRow(int frame, int x)
{
    const std::string at = std::to_string(x) + " 25\n";
    return std::to_string(frame) + " down 0 " + at + std::to_string(frame + 1) + " up 0 " + at;
}
const int kNone = 330, kTint = 368, kSwap = 406, kLock = 444, kFill = 482, kMirror = 520;

struct Rgb
{
    int r, g, b;
};

// A place of the frame and the colour it should have there (within 8).
struct ColourRead
{
    const char* where;
    int x, y;
    Rgb expected;
};

void ExpectColours(const PlayerFrame& frame, std::initializer_list<ColourRead> reads)
{
    for (const ColourRead& read : reads)
    {
        const uint8_t* p = Pixel(frame, read.x, read.y);
        EXPECT_TRUE(Near(p, read.expected.r, read.expected.g, read.expected.b, 8))
            << read.where << ": " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
    }
}
} // namespace

// The layouts page's row of transitions: its buttons change how the
// showcase button beside them shows its state. As stored it tints (its
// frame grey and half see-through when "Lock" disables it, a lighter grey
// while held); "Tint" makes it green while held and a dim red disabled, "Swap" shows a
// disc instead of its frame when it is disabled or held, "None" shows no
// state at all; a second "Lock" enables it again, in its own frame. A
// change of transition clears nothing the last one showed: disabled under
// the tint, then swapped, the disc keeps the tint's grey. "Fill"
// fills its image from the bottom to half. "Flip", a mirror for reading
// right to left, runs the spacing slider from right to left (its fill and
// knob at the right end), a second "Flip" back. Read at the showcase's upper and lower middle, its corner,
// and the slider's two ends.
TEST(SampleUISecondPageTest, TheTransitionsRowChangesHowTheShowcaseShowsItsState)
{
    const Rgb white{232, 238, 246}, frameEdge{44, 58, 85}, backdrop{33, 43, 51};
    const Rgb greyed{107, 115, 122}, greyedEdge{33, 44, 59}, held{182, 187, 193}, heldEdge{34, 45, 67};
    const Rgb dimRed{139, 48, 49}, dimRedEdge{26, 12, 17}, disc{70, 180, 230}, greyedDisc{44, 92, 115};
    const Rgb green{116, 202, 123}, greenEdge{22, 49, 43};
    const Rgb track{89, 96, 114}, fill{76, 178, 229};
    const std::string hold = "16 down 0 280 25\n";
    struct Case
    {
        const char* name;
        std::string replay;
        Rgb top, bottom, corner;
        Rgb sliderLeft, sliderRight;
    } const cases[] = {
        {"untouched", "", white, white, frameEdge, fill, track},
        {"Lock", TapRow(12, kLock), greyed, greyed, greyedEdge, fill, track},
        {"held", hold, held, held, heldEdge, fill, track},
        {"Tint, Lock", TapRow(12, kTint) + TapRow(16, kLock), dimRed, dimRed, dimRedEdge, fill, track},
        {"Tint, held", TapRow(12, kTint) + hold, green, green, greenEdge, fill, track},
        {"Lock, Tint", TapRow(12, kLock) + TapRow(16, kTint), dimRed, dimRed, dimRedEdge, fill, track},
        {"Tint, Lock, Lock", TapRow(12, kTint) + TapRow(16, kLock) + TapRow(20, kLock), white, white,
         frameEdge, fill, track},
        {"None, Lock", TapRow(12, kNone) + TapRow(16, kLock), white, white, frameEdge, fill, track},
        {"Swap", TapRow(12, kSwap), white, white, frameEdge, fill, track},
        {"Swap, held", TapRow(12, kSwap) + hold, disc, disc, backdrop, fill, track},
        {"Swap, Lock", TapRow(12, kSwap) + TapRow(16, kLock), disc, disc, backdrop, fill, track},
        {"Lock, Swap", TapRow(12, kLock) + TapRow(16, kSwap), greyedDisc, greyedDisc, backdrop, fill, track},
        {"Swap, Lock, Lock", TapRow(12, kSwap) + TapRow(16, kLock) + TapRow(20, kLock), white, white,
         frameEdge, fill, track},
        {"Fill", TapRow(12, kFill), backdrop, white, backdrop, fill, track},
        {"Fill, Lock", TapRow(12, kFill) + TapRow(16, kLock), backdrop, greyed, backdrop, fill, track},
        {"Mirror", TapRow(12, kMirror), white, white, frameEdge, track, fill},
        {"Mirror, Mirror", TapRow(12, kMirror) + TapRow(16, kMirror), white, white, frameEdge, fill, track},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PlayerFrame frame = PlaySecondPage(kOpenLayouts + c.replay, "26");
        ASSERT_TRUE(frame.read) << frame.output;
        ExpectColours(frame, {
                                 {"upper middle", 560, 34, c.top},
                                 {"lower middle", 560, 64, c.bottom},
                                 {"corner", 508, 22, c.corner},
                                 {"slider's left end", 1110, 536, c.sliderLeft},
                                 {"slider's right end", 1290, 536, c.sliderRight},
                             });
    }
}

// The row's mirror turns the second page's springy strip's scrollbar too:
// back on that page its handle (half its trough, at 0) sits at the right
// end instead of the left; mirrored twice, at the left again.
TEST(SampleUISecondPageTest, TheTransitionsRowsMirrorTurnsTheStripsScrollbarBehindIt)
{
    const std::string back = "20 down 0 600 27\n21 up 0 600 27\n";
    struct Case
    {
        const char* name;
        std::string replay;
        bool handleLeft;
    } const cases[] = {
        {"untouched", "", true},
        {"mirrored", TapRow(12, kMirror), false},
        {"mirrored twice", TapRow(12, kMirror) + TapRow(16, kMirror), true},
    };
    const auto handle = [](const uint8_t* p) { return Near(p, 216, 216, 229, 8); };
    const auto trough = [](const uint8_t* p) { return Near(p, 76, 81, 102, 8); };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PlayerFrame frame = PlaySecondPage(kOpenLayouts + c.replay + back, "26");
        ASSERT_TRUE(frame.read) << frame.output;
        EXPECT_TRUE(Backdrop(Pixel(frame, 200, 54))) << "the second page again";
        EXPECT_EQ(handle(Pixel(frame, 300, 314)), c.handleLeft);
        EXPECT_EQ(trough(Pixel(frame, 780, 314)), c.handleLeft);
        EXPECT_EQ(trough(Pixel(frame, 300, 314)), !c.handleLeft);
        EXPECT_EQ(handle(Pixel(frame, 780, 314)), !c.handleLeft);
    }
}

// Right of "Pick it" a raw image without a texture draws white, 30 units
// square; "Peek" gives it the sample's atlas, shows only the atlas's disc
// (its fifth seventh, texture coordinates) and sizes it to the disc's 32
// pixels, so it grows right and down and its corners turn see-through. A
// second "Peek" changes nothing more.
TEST(SampleUISecondPageTest, PeekShowsThePartOfTheAtlasAtItsOwnSize)
{
    const Rgb white{255, 255, 255}, backdrop{33, 43, 51}, ring{70, 180, 230}, middle{30, 60, 120};
    const std::string peek = "12 down 0 645 359\n13 up 0 645 359\n";
    struct Case
    {
        const char* name;
        std::string replay;
        Rgb centre, corner, pastRight, pastBottom;
    } const cases[] = {
        {"untouched", "", white, white, backdrop, backdrop},
        {"Peek", peek, middle, backdrop, ring, ring},
        {"Peek twice", peek + "16 down 0 645 359\n17 up 0 645 359\n", middle, backdrop, ring, ring},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PlayerFrame frame = PlaySecondPage(kOpenLayouts + c.replay, "24");
        ASSERT_TRUE(frame.read) << frame.output;
        ExpectColours(frame, {
                                 {"centre", 1208, 716, c.centre},
                                 {"upper left corner", 1178, 690, c.corner},
                                 {"past the square's right edge", 1236, 716, c.pastRight},
                                 {"past the square's bottom edge", 1208, 744, c.pastBottom},
                             });
    }
}

// The caption over the sizes names the one chosen each time a size turns
// on or off: "Sizes: Medium" after a tap on M, "Sizes: none" when a tap
// turns the chosen size off again (the group allows none) or "None" clears
// them; untouched it reads "Sizes (any or none)". Read by where its white
// ink ends on the right.
TEST(SampleUISecondPageTest, TheSizesCaptionNamesTheChosenSize)
{
    const auto tap = [](int frame, int x)
    {
        const std::string at = std::to_string(x) + " 303\n";
        return std::to_string(frame) + " down 0 " + at + std::to_string(frame + 1) + " up 0 " + at;
    };
    const int small = 184, medium = 254, large = 324, none = 400;
    struct Case
    {
        const char* name;
        std::string replay;
        int inkRight;
    } const cases[] = {
        {"untouched: Sizes (any or none)", "", 584},
        {"M: Sizes: Medium", tap(10, medium), 522},
        {"L: Sizes: Large", tap(10, large), 495},
        {"M, then S: Sizes: Small", tap(10, medium) + tap(14, small), 492},
        {"S turned off: Sizes: none", tap(10, small), 486},
        {"M twice: Sizes: none", tap(10, medium) + tap(14, medium), 486},
        {"None: Sizes: none", tap(10, none), 486},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PlayerFrame frame = PlaySecondPage(std::string(kOpen) + c.replay, "20");
        ASSERT_TRUE(frame.read) << frame.output;
        int right = -1;
        for (int y = 526; y < 564; y += 2)
            right = std::max(right, Span(frame, y, 330, 860, White).second);
        EXPECT_NEAR(right, c.inkRight, 2);
    }
}
