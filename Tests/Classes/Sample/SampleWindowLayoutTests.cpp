// The sample in a window's frame, through the player's own start-up on the
// built data folder: the window host shows the same 667 x 375 point screen
// at one pixel a point (the headless one at two), and the sample's canvas
// scales with the screen, so the frame shows the headless frame's layout at
// half its size, and a tap on the button at the same point counts.
#include "Platform/Host/PlatformHost.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
struct Picture
{
    std::vector<uint8_t> rgba; // rows from the top
    int width = 0, height = 0;

    const uint8_t* At(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
};

bool Near(const uint8_t* a, const uint8_t* b, int tolerance)
{
    for (int i = 0; i < 3; i++)
        if (std::abs(int(a[i]) - int(b[i])) > tolerance)
            return false;
    return true;
}

// Where things are, as fractions of the picture: the button's extent along
// the row and column through its centre, and the box of the counter's white
// text in the top tenth, in the middle half of the width.
struct Layout
{
    float buttonLeft = 1, buttonRight = 0, buttonTop = 1, buttonBottom = 0;
    float textLeft = 1, textRight = 0, textTop = 1, textBottom = 0;
};

Layout Measure(const Picture& picture)
{
    Layout layout;
    const int cx = picture.width / 2;
    // The button's centre lies 130 of 750 reference pixels above the bottom.
    const int cy = picture.height - picture.height * 130 / 750;
    const uint8_t* button = picture.At(cx, cy);
    for (int x = 0; x < picture.width; x++)
        if (Near(picture.At(x, cy), button, 12))
        {
            layout.buttonLeft = std::min(layout.buttonLeft, float(x) / float(picture.width));
            layout.buttonRight = std::max(layout.buttonRight, float(x + 1) / float(picture.width));
        }
    for (int y = 0; y < picture.height; y++)
        if (Near(picture.At(cx, y), button, 12))
        {
            layout.buttonTop = std::min(layout.buttonTop, float(y) / float(picture.height));
            layout.buttonBottom = std::max(layout.buttonBottom, float(y + 1) / float(picture.height));
        }
    // The counter is centred; the middle half of the width leaves out the
    // immediate-mode GUI window in the top left corner, which is laid out
    // in screen pixels and does not scale with the canvas.
    const uint8_t white[3] = {255, 255, 255};
    for (int y = 0; y < picture.height / 10; y++)
        for (int x = picture.width / 4; x < picture.width * 3 / 4; x++)
            if (Near(picture.At(x, y), white, 60))
            {
                layout.textLeft = std::min(layout.textLeft, float(x) / float(picture.width));
                layout.textRight = std::max(layout.textRight, float(x + 1) / float(picture.width));
                layout.textTop = std::min(layout.textTop, float(y) / float(picture.height));
                layout.textBottom = std::max(layout.textBottom, float(y + 1) / float(picture.height));
            }
    return layout;
}

class SampleWindowTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        StartOnScene("Sample");
        // The data folder the content build wrote beside the player.
        ASSERT_NO_FATAL_FAILURE(UseBuiltPlayerData());
        Host().SetScreenScale(1);
        // Game time steps with the host's refreshes, so the sample's
        // time-driven motion (the bobbing ring) shows the same picture.
        TimeManager::SetClockOverrideForTesting(&HostClock);
    }

    void TearDown() override
    {
        TimeManager::SetClockOverrideForTesting(nullptr);
        WholePlayerTest::TearDown();
    }

    static double HostClock() { return PlatformHost::Current()->Now(); }

    // Runs the sample for the frames; false when it did not end cleanly.
    bool RunSample(long frames, Picture& picture)
    {
        Host().SetFrameLimit(frames);
        LogCapture log;
        const int result = RunPlayer();
        EXPECT_EQ(result, 0) << log.Text();
        EXPECT_EQ(log.Text().find("Exception"), std::string::npos) << log.Text();
        EXPECT_EQ(log.Text().find("could not be loaded"), std::string::npos) << log.Text();
        picture.rgba = Host().LastFrame();
        picture.width = Host().LastFrameWidth();
        picture.height = Host().LastFrameHeight();
        return result == 0 && !picture.rgba.empty();
    }
};

TEST_F(SampleWindowTest, TheWindowsFrameShowsTheHeadlessLayoutAtItsSize)
{
    Picture window;
    ASSERT_TRUE(RunSample(120, window));
    ASSERT_EQ(window.width, 667);
    ASSERT_EQ(window.height, 375);
    EXPECT_TRUE(MatchesReferenceImage("Sample/sample-level-window.png", window.rgba.data(), window.width,
                                      window.height, 8));

    // The headless frame of the same level (its own test checks it).
    Picture headless;
    ASSERT_TRUE(ReadPNGForTest(std::string(VELMO_SOURCE_DIR) + "/Tests/Fixtures/Sample/sample-level.png",
                               headless.rgba, headless.width, headless.height));
    const Layout expected = Measure(headless);
    const Layout seen = Measure(window);
    // Within two of the window's pixels: text drawn at half the size
    // rounds its glyphs' edges differently.
    const float across = 2.0f / float(window.width), down = 2.0f / float(window.height);
    EXPECT_NEAR(seen.buttonLeft, expected.buttonLeft, across);
    EXPECT_NEAR(seen.buttonRight, expected.buttonRight, across);
    EXPECT_NEAR(seen.buttonTop, expected.buttonTop, down);
    EXPECT_NEAR(seen.buttonBottom, expected.buttonBottom, down);
    EXPECT_NEAR(seen.textLeft, expected.textLeft, across);
    EXPECT_NEAR(seen.textRight, expected.textRight, across);
    EXPECT_NEAR(seen.textTop, expected.textTop, down);
    EXPECT_NEAR(seen.textBottom, expected.textBottom, down);
}

// Touches are in points on both hosts: the point on the button's centre in
// the headless replay is on its centre in the window too.
TEST_F(SampleWindowTest, ATapOnTheButtonInTheWindowCounts)
{
    UseReplay("5 down 0 333 310\n5 up 0 333 310\n");
    Picture window;
    ASSERT_TRUE(RunSample(30, window));
    ASSERT_EQ(window.width, 667);
    EXPECT_TRUE(MatchesReferenceImage("Sample/sample-one-tap-window.png", window.rgba.data(), window.width,
                                      window.height, 8));
}
} // namespace
