// The sample level's immediate-mode GUI window through the built player: a
// "Fountain" window at the top left, drawn in the built-in skin over the
// scene and laid out by the automatic layout every frame, with a "Flowing"
// toggle that stops and plays the level's fountain and a line that says what
// the fountain does, and below them "-" and "+" buttons that halve and
// double its emission rate (6 a second, kept within 3 and 24) with the rate
// between them. A replay taps the toggle and the buttons where the layout
// put them; the window's corner of the frame is compared with its references under
// Tests/Fixtures/Sample (regenerate with VELMO_UPDATE_REFERENCES=1 and look
// at them); the fountain's part of the frame shows whether new particles
// come (the young ones show the atlas's head and star), how many, and, once
// it is off, the old ones falling and then nothing.
#include "Tests/Classes/PlayerFrameRun.h"
#include "Tests/Support/ImageCompare.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace
{
// Parts of the 1334 x 750 frame: the window's corner with a margin round
// it, and the fountain's part (right of the cube, from the halo's height
// down to the ground's right).
struct Part
{
    int left, top, width, height;
};
constexpr Part kWindowCorner{0, 0, 200, 120};
constexpr Part kFountainPart{827, 300, 240, 338};

std::vector<uint8_t> Cut(const PlayerFrame& frame, const Part& part)
{
    std::vector<uint8_t> cut;
    for (int y = part.top; y < part.top + part.height; ++y)
    {
        const uint8_t* row = &frame.pixels[(size_t(y) * size_t(frame.width) + size_t(part.left)) * 4];
        cut.insert(cut.end(), row, row + size_t(part.width) * 4);
    }
    return cut;
}

// Pixels of the atlas's head and star (the sheet's first two frames, which
// particles show in the first half of their life) in the fountain's part.
int YoungSpritePixels(const PlayerFrame& frame)
{
    int seen = 0;
    for (int y = kFountainPart.top; y < kFountainPart.top + kFountainPart.height; ++y)
        for (int x = kFountainPart.left; x < kFountainPart.left + kFountainPart.width; ++x)
        {
            const uint8_t* p = &frame.pixels[(size_t(y) * size_t(frame.width) + size_t(x)) * 4];
            const int r = p[0], g = p[1], b = p[2];
            seen += (g > r + 40 && g > b + 40) || (r > 150 && g > 100 && b < 80 && r > b + 100);
        }
    return seen;
}

// Taps in the replay's points (the frame's pixels halved): the toggle's box,
// the "-" and "+" buttons and a point of the window below its controls.
std::string Tap(int frame, int x, int y)
{
    const std::string at = " 0 " + std::to_string(x) + " " + std::to_string(y) + "\n";
    return std::to_string(frame) + " down" + at + std::to_string(frame) + " up" + at;
}
const int kToggleX = 15, kToggleY = 24;
const int kFewerX = 18, kFewerY = 37;
const int kMoreX = 82, kMoreY = 37;
const int kWindowX = 50, kWindowY = 50;

TEST(SampleFountainWindowTest, TheWindowsToggleStopsAndPlaysTheFountainItsButtonsSetItsRateAndItsLineSaysSo)
{
    struct Case
    {
        const char* what;
        std::string replay;
        const char* frames;
        const char* window;   // the reference of the window's corner
        bool young;           // new particles come
        const char* fountain; // the reference of the fountain's part, if any
        int rate;             // the emission rate the buttons left (6 untouched)
    } cases[] = {
        {"untouched: flowing, playing", "", "100", "Sample/fountain-window-playing.png", true, nullptr, 6},
        {"a tap in the window below its controls changes nothing", Tap(60, kWindowX, kWindowY), "100",
         "Sample/fountain-window-playing-focused.png", true, nullptr, 6},
        {"off: stopping, the old particles still falling", Tap(60, kToggleX, kToggleY), "100",
         "Sample/fountain-window-stopping.png", false, "Sample/fountain-stopping.png", 6},
        {"off: stopped once they died, nothing left", Tap(60, kToggleX, kToggleY), "260",
         "Sample/fountain-window-stopped.png", false, "Sample/fountain-stopped.png", 6},
        {"off and on again: playing, new particles",
         Tap(60, kToggleX, kToggleY) + Tap(200, kToggleX, kToggleY), "300",
         "Sample/fountain-window-playing-focused.png", true, nullptr, 6},
        {"+ twice: 24 a second", Tap(20, kMoreX, kMoreY) + Tap(24, kMoreX, kMoreY), "160",
         "Sample/fountain-window-more.png", true, nullptr, 24},
        {"+ three times: still 24, the highest",
         Tap(20, kMoreX, kMoreY) + Tap(24, kMoreX, kMoreY) + Tap(28, kMoreX, kMoreY), "160",
         "Sample/fountain-window-more.png", true, nullptr, 24},
        {"-: 3 a second", Tap(20, kFewerX, kFewerY), "160", "Sample/fountain-window-fewer.png", true, nullptr,
         3},
        {"- twice: still 3, the lowest", Tap(20, kFewerX, kFewerY) + Tap(24, kFewerX, kFewerY), "160",
         "Sample/fountain-window-fewer.png", true, nullptr, 3},
    };
    // Young sprite pixels at frame 160 by the rate the buttons left.
    std::map<int, int> youngAt160;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PlayerFolder folder("velmo-sample-fountain-window", VELMO_PLAYER_PATH);
        ASSERT_TRUE(folder.Ready());
        ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
        const std::string replay = folder.DataFolder() + "/../taps.replay";
        std::ofstream(replay) << c.replay;
        const PlayerFrame frame =
            folder.RunForFrame({"-scene", "Sample", "-frames", c.frames, "-replay", replay});
        EXPECT_EQ(frame.exitCode, 0) << frame.output;
        ASSERT_TRUE(frame.read) << frame.output;
        EXPECT_EQ(frame.output.find("Exception"), std::string::npos) << frame.output;
        ASSERT_EQ(frame.width, 1334);
        ASSERT_EQ(frame.height, 750);
        const std::vector<uint8_t> corner = Cut(frame, kWindowCorner);
        EXPECT_TRUE(
            MatchesReferenceImage(c.window, corner.data(), kWindowCorner.width, kWindowCorner.height, 8));
        if (c.young)
        {
            EXPECT_GT(YoungSpritePixels(frame), 200);
        }
        else
        {
            EXPECT_LT(YoungSpritePixels(frame), 20);
        }
        if (std::string(c.frames) == "160")
            youngAt160[c.rate] = YoungSpritePixels(frame);
        if (c.fountain != nullptr)
        {
            const std::vector<uint8_t> part = Cut(frame, kFountainPart);
            EXPECT_TRUE(
                MatchesReferenceImage(c.fountain, part.data(), kFountainPart.width, kFountainPart.height, 8));
        }
    }
    // 24 a second shows more than twice the young particles of 3 a second
    // (eight times as many are emitted, up to the system's 40 alive).
    EXPECT_GT(youngAt160[24], 2 * youngAt160[3]) << youngAt160[24] << " against " << youngAt160[3];
}
} // namespace
