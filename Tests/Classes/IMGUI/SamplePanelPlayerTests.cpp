// The panel sample (-scene PanelSample) through the whole player, on the
// built data: a replay taps the map size field, deletes its "7", types "12"
// and Return on the on-screen keyboard, taps the sound toggle, picks a tool
// in the grid, drags the zoom slider and pages the stage list; the panel logs
// each change of its values and the presented frame is compared with
// Tests/Fixtures/IMGUI/sample_panel.png (regenerate with
// VELMO_UPDATE_REFERENCES=1 and look at it).
#include "Runtime/IMGUI/TextMeshCache.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <string>
#include <vector>

namespace
{
class SamplePanelPlayerTest : public WholePlayerTest
{
};

// The panel's lines of the log, in order.
std::vector<std::string> PanelLines(const std::string& log)
{
    std::vector<std::string> lines;
    for (size_t at = log.find("Panel: "); at != std::string::npos; at = log.find("Panel: ", at + 1))
        lines.push_back(log.substr(at + 7, log.find('\n', at) - at - 7));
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
} // namespace
