// The textures sample's render textures, through the built player's own
// start-up on each device and on the render thread: Sample.SampleTextureLab
// asks the device for a render texture of each format the script API
// names, clears each it gets to one colour and reads those of 8 bits or
// fewer a channel back (RenderTexture.active, GL.Clear, ReadPixels), and
// once the meadows' camera has drawn into its four-sample texture it reads
// that texture's corner back. Every device must give the same colours (the
// 16-bit targets widened as a GLES driver widens them), name the formats
// it lacks, and refuse no read.
#include "Tests/Classes/BuiltGamePlayerTestFixture.h"
#include "Tests/Classes/PlayerFrameRun.h"
#include "Tests/Support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{
struct ReadbackRun
{
    const char* name;
    bool gles2, metal, renderThread;
    // The formats the device draws into no texture of, as the sample names them.
    const char* missing;
};

// No device offers R8 or integer targets; the ES 2.0 context here renders
// into half floats (and one- and two-channel ones, with GL_EXT_texture_rg)
// but into no 32-bit floats.
const char* const kReadbackEs3Missing = "R8, ARGBInt, RGInt, RInt";
const char* const kReadbackEs2Missing = "R8, ARGBFloat, RGFloat, RFloat, ARGBInt, RGInt, RInt";

const ReadbackRun kReadbackRuns[] = {
    {"Gles3", false, false, false, kReadbackEs3Missing},
    {"Gles2", true, false, false, kReadbackEs2Missing},
    {"Gles3RenderThread", false, false, true, kReadbackEs3Missing},
    {"Metal", false, true, false, kReadbackEs3Missing},
    {"MetalRenderThread", false, true, true, kReadbackEs3Missing},
};

// (0.25, 0.5, 0.75, 1) in each readable target's steps, read into ARGB32.
struct ReadbackFormat
{
    const char* name;
    const char* colour;
};
const ReadbackFormat kReadbackFormats[] = {
    {"ARGB32", "(0.25, 0.50, 0.75, 1.00)"},   {"Default", "(0.25, 0.50, 0.75, 1.00)"},
    {"RGB565", "(0.26, 0.51, 0.74, 1.00)"},   {"ARGB4444", "(0.27, 0.53, 0.73, 1.00)"},
    {"ARGB1555", "(0.26, 0.52, 0.74, 1.00)"},
};
const char* const kClearedOnlyFormats[] = {"ARGBHalf", "DefaultHDR", "ARGBFloat", "RGFloat",
                                           "RGHalf",   "RFloat",     "RHalf",     "Depth"};
} // namespace

class SampleRenderTextureReadbackTest : public testing::TestWithParam<ReadbackRun>
{
};

TEST_P(SampleRenderTextureReadbackTest, EachTargetReadsBackItsClearAndTheMissingOnesAreNamed)
{
    const ReadbackRun& run = GetParam();
    PlayerFolder folder("velmo-render-texture-readback", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
    const std::string replay = folder.DataFolder() + "/../no-input.replay";
    std::ofstream(replay).close();
    // Every frame drawn: the reads see what was drawn, not a skipped frame.
    std::vector<std::string> arguments = {"-scene",   "TexturesSample", "-frames", "5",
                                          "-verbose", "-replay",        replay};
    if (run.metal)
        arguments.push_back("-metal-stand-in");
    if (run.renderThread)
        arguments.push_back("-render-thread");
    ScopedEnvironment version("MESA_GLES_VERSION_OVERRIDE", run.gles2 ? "2.0" : nullptr);
    std::string output;
    ASSERT_EQ(RunPlayerProcess(folder.DataFolder() + "/../VelmoPlayer", arguments, output), 0) << output;

    for (const char* refusal : {"Exception", "not compatible with screenshots", "Reading back pixels",
                                "RenderTexture.Create failed", "Framebuffer is not complete"})
        EXPECT_EQ(output.find(refusal), std::string::npos) << refusal << "\n" << output;
    for (const ReadbackFormat& format : kReadbackFormats)
    {
        const std::string line = std::string("SampleTextureLab: cleared a 16 x 16 ") + format.name +
                                 " render texture, read back " + format.colour + " at frame 1";
        EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
    }
    const std::string missing = run.missing;
    for (const char* name : kClearedOnlyFormats)
    {
        const std::string line =
            std::string("SampleTextureLab: cleared a 16 x 16 ") + name + " render texture at frame 1";
        const bool lacking = (", " + missing + ",").find(std::string(", ") + name + ",") != std::string::npos;
        EXPECT_EQ(output.find(line) != std::string::npos, !lacking) << line << "\n" << output;
    }
    EXPECT_NE(
        output.find("SampleTextureLab: this device draws into no " + missing + " render texture at frame 1"),
        std::string::npos)
        << output;
    // The meadows' camera clears to their sky, which fills the view's top
    // left corner; read after the samples are resolved.
    EXPECT_NE(output.find("SampleTextureLab: read the meadow view's top left corner back, (0.55, 0.70, 0.85, "
                          "1.00) at frame 3"),
              std::string::npos)
        << output;
}

INSTANTIATE_TEST_SUITE_P(Devices, SampleRenderTextureReadbackTest, testing::ValuesIn(kReadbackRuns),
                         [](const testing::TestParamInfo<ReadbackRun>& info) { return info.param.name; });
