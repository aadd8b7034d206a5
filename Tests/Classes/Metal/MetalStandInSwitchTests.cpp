// The built player started with -metal-stand-in, as a user starts it: the
// Metal framework's stand-in is there before the shell chooses its renderer,
// so the whole run (start-up, the scene's frames, the quit) goes through the
// engine's Metal device, and the player says what it recorded. The switches
// it cannot stand beside are refused before anything starts; the render
// thread is not one of them.
#include "Tests/Classes/PlayerFrameRun.h"
#include "Tests/Support/ScopedEnvironment.h"
#include "Tests/Support/TestTemporary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace
{
const char kStarted[] = "-> applicationDidFinishLaunching()";
const char kTerminated[] = "-> applicationWillTerminate()";
const char kStandInNotice[] = "Rendering through the Metal stand-in: draws are recorded, not drawn";

struct StandInSummary
{
    bool found = false;
    int renderer = 0;
    long frames = 0, draws = 0, pipelines = 0;
};

StandInSummary ReadSummary(const std::string& output)
{
    StandInSummary summary;
    std::smatch match;
    static const std::regex line("Metal stand-in: renderer (\\d+), (\\d+) frames presented, (\\d+) draws and "
                                 "(\\d+) pipelines recorded");
    if (!std::regex_search(output, match, line))
        return summary;
    summary.found = true;
    summary.renderer = std::stoi(match[1]);
    summary.frames = std::stol(match[2]);
    summary.draws = std::stol(match[3]);
    summary.pipelines = std::stol(match[4]);
    return summary;
}

class MetalStandInSwitchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder = TestTemporaryPath("velmo-metal-switch-XXXXXX");
        ASSERT_NE(mkdtemp(m_Folder.data()), nullptr);
        m_UserData.emplace("VELMO_USER_DATA", (m_Folder + "/user").c_str());
    }
    void TearDown() override
    {
        m_UserData.reset();
        std::filesystem::remove_all(m_Folder);
    }
    std::string m_Folder;

private:
    std::optional<ScopedEnvironment> m_UserData;
};

TEST_F(MetalStandInSwitchTest, AWholeRunGoesThroughTheMetalDeviceAndSaysWhatItRecorded)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> arguments;
        long frames;
        const char* glesOverride; // MESA_GLES_VERSION_OVERRIDE for the run, or null
    };
    const Case cases[] = {
        // The game's own start: the logo and the title.
        {"default start", {"-frames", "30"}, 30, nullptr},
        {"sample", {"-scene", "Sample", "-frames", "30", "-replay", "/dev/null"}, 30, nullptr},
        // A stage of the game on its own, with its board, actors and HUD.
        {"stage", {"-scene", "Stage", "-stage", "1", "-frames", "90", "-replay", "/dev/null"}, 90, nullptr},
        {"draw-frames", {"-scene", "RenderPaths", "-frames", "20", "-draw-frames", "10"}, 20, nullptr},
        // The OpenGL ES version a process would get does not matter: no GL
        // device is made.
        {"ES 2 asked of Mesa", {"-scene", "Sample", "-frames", "20"}, 20, "2.0"},
        // The device on its own thread, while the shell takes each frame's
        // drawable and commits its command buffer on the main thread.
        {"sample on the render thread",
         {"-scene", "Sample", "-frames", "30", "-replay", "/dev/null", "-render-thread"},
         30,
         nullptr},
        {"stage on the render thread",
         {"-scene", "Stage", "-stage", "1", "-frames", "90", "-replay", "/dev/null", "-render-thread"},
         90,
         nullptr},
    };
    std::map<std::string, long> draws;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::optional<ScopedEnvironment> gles;
        if (c.glesOverride != nullptr)
            gles.emplace("MESA_GLES_VERSION_OVERRIDE", c.glesOverride);
        std::vector<std::string> arguments = c.arguments;
        arguments.push_back("-metal-stand-in");
        std::string output;
        ASSERT_EQ(RunPlayerProcess(VELMO_PLAYER_PATH, arguments, output), 0) << output;
        EXPECT_NE(output.find(kStandInNotice), std::string::npos) << output;
        EXPECT_NE(output.find("Initializing Metal device caps"), std::string::npos) << output;
        EXPECT_EQ(output.find("graphics device"), std::string::npos) << output; // no GLES device's line
        EXPECT_NE(output.find(kTerminated), std::string::npos) << output;
        const StandInSummary summary = ReadSummary(output);
        ASSERT_TRUE(summary.found) << output;
        EXPECT_EQ(summary.renderer, 16);
        // Every frame presents its drawable, and the quit's final frame too.
        EXPECT_GE(summary.frames, c.frames);
        EXPECT_LE(summary.frames, c.frames + 1);
        EXPECT_GT(summary.draws, summary.frames);
        EXPECT_GT(summary.pipelines, 0);
        // The notice comes before the first frame, the summary after the quit.
        EXPECT_LT(output.find(kStandInNotice), output.find(kStarted));
        EXPECT_GT(output.find("Metal stand-in: renderer"), output.find(kTerminated));
        draws[c.name] = summary.draws;
    }
    // A replayed run of the sample records the same draws on the render
    // thread as without (a stage's count varies by a few from run to run
    // either way: what its loading has finished by a frame).
    EXPECT_EQ(draws["sample on the render thread"], draws["sample"]);
    // Without the switch the same start renders through OpenGL ES and says
    // nothing of the stand-in.
    std::string output;
    ASSERT_EQ(RunPlayerProcess(VELMO_PLAYER_PATH, {"-scene", "Sample", "-frames", "2"}, output), 0) << output;
    EXPECT_NE(output.find("Creating OpenGL ES 3.0 graphics device"), std::string::npos) << output;
    EXPECT_EQ(output.find("Metal stand-in"), std::string::npos) << output;
}

TEST_F(MetalStandInSwitchTest, WhatCannotGoWithTheStandInIsRefusedBeforeAnythingStarts)
{
    const std::string png = m_Folder + "/frame.png";
    struct Case
    {
        std::vector<std::string> arguments;
        const char* message;
    };
    const Case cases[] = {
        // A picture of a run that draws nothing would show only clear colours.
        {{"-frames", "2", "-metal-stand-in", "-png", png},
         "VelmoPlayer: -png cannot be combined with -metal-stand-in: the Metal stand-in records the draws"},
        {{"-png", png, "-frames", "2", "-metal-stand-in"}, "-png cannot be combined with -metal-stand-in"},
        {{"-frames", "2", "-metal-standin"},
         "unknown switch '-metal-standin': did you mean '-metal-stand-in'?"},
        {{"-frames", "2", "-Metal-Stand-Ins"}, "did you mean '-metal-stand-in'?"},
        {{"-frames", "2", "-metal-stand-in", "-METAL-STAND-IN"}, "-metal-stand-in is given twice"},
    };
    for (const Case& c : cases)
    {
        std::string line;
        for (const std::string& a : c.arguments)
            line += a + " ";
        SCOPED_TRACE(line);
        std::string output;
        EXPECT_EQ(RunPlayerProcess(VELMO_PLAYER_PATH, c.arguments, output), 1) << output;
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
        EXPECT_EQ(output.find(kStarted), std::string::npos) << output;
        EXPECT_EQ(output.find(kStandInNotice), std::string::npos) << output;
        EXPECT_FALSE(std::filesystem::exists(png));
    }
    std::string help;
    ASSERT_EQ(RunPlayerProcess(VELMO_PLAYER_PATH, {"--help"}, help), 0);
    EXPECT_NE(help.find("-metal-stand-in  render through the Metal device"), std::string::npos) << help;
}
} // namespace
