// The game's scenes the README and docs name, each started on its own
// through the whole player as `-scene NAME` starts it: each runs without a
// script exception and shows what the docs say it shows.
#include "Tests/Classes/PlayerFrameRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{
struct Pixel
{
    float fx, fy;   // fractions of the frame's width and height, from the top left
    int r, g, b;    // the colour there, within a few steps
    const char* is; // what the pixel shows
};

struct Case
{
    std::vector<std::string> arguments;
    const char* replay; // a replay file's text, or null
    std::vector<Pixel> pixels;
};

TEST(NamedScenesTest, EachSceneTheDocsNameStartsOnItsOwnAndShowsWhatTheySay)
{
    constexpr Pixel kHowToPlay = {0.5f, 0.35f, 242, 234, 214, "stage 1's tutorial popup"};
    const Case cases[] = {
        // A stage on its own plays the first stage (its tutorial opens) ...
        {{"-scene", "Stage", "-frames", "60"}, nullptr, {kHowToPlay}},
        // ... or the one -stage names: stage 2 has no tutorial, and one of
        // its citizens stands low, right of the middle.
        {{"-scene", "Stage", "-stage", "2", "-frames", "90"},
         nullptr,
         {{0.6445f, 0.655f, 215, 103, 168, "a citizen of stage 2"},
          {0.42f, 0.30f, 84, 102, 65, "stage 2's floor"}}},
        // The launcher's Start plays the stage of its field (1).
        {{"-scene", "StageLauncher", "-frames", "120"}, "5 down 0 383 187\n5 up 0 383 187\n", {kHowToPlay}},
        // Its stage buttons along the foot play their own stage (stage 2's
        // citizen) ...
        {{"-scene", "StageLauncher", "-frames", "125"},
         "5 down 0 193 332\n6 up 0 193 332\n",
         {{0.6445f, 0.655f, 215, 103, 168, "a citizen of stage 2"}}},
        // ... and its play button the stage already chosen (none yet: the first).
        {{"-scene", "StageLauncher", "-frames", "120"}, "5 down 0 533 332\n6 up 0 533 332\n", {kHowToPlay}},
        // The title loads the game's tables itself and fades its logo in.
        {{"-scene", "MainMenu", "-frames", "60"}, nullptr, {}},
        // The editor alone shows an empty grid to draw on.
        {{"-scene", "MapEditor", "-frames", "30"},
         nullptr,
         {{0.3925f, 0.31f, 90, 112, 72, "a cell of the grid"}}},
    };
    for (const Case& c : cases)
    {
        std::string line;
        for (const std::string& a : c.arguments)
            line += a + " ";
        SCOPED_TRACE(line);
        PlayerFolder folder("velmo-scene", VELMO_PLAYER_PATH);
        ASSERT_TRUE(folder.Ready());
        ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
        std::vector<std::string> arguments = c.arguments;
        if (c.replay != nullptr)
        {
            const std::string replay = folder.DataFolder() + "/../taps.replay";
            std::ofstream(replay) << c.replay;
            arguments.push_back("-replay");
            arguments.push_back(replay);
        }
        const PlayerFrame frame = folder.RunForFrame(arguments);
        EXPECT_EQ(frame.exitCode, 0) << frame.output;
        ASSERT_TRUE(frame.read) << frame.output;
        EXPECT_EQ(frame.output.find("Exception"), std::string::npos) << frame.output;
        for (const Pixel& p : c.pixels)
        {
            const std::vector<int> rgb = frame.At(p.fx, p.fy);
            EXPECT_NEAR(rgb[0], p.r, 6) << p.is;
            EXPECT_NEAR(rgb[1], p.g, 6) << p.is;
            EXPECT_NEAR(rgb[2], p.b, 6) << p.is;
        }
    }
}
} // namespace
