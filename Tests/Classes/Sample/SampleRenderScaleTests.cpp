// The effects sample's render scale: its R key steps the main display's
// rendering resolution from full to three quarters, to half and back to
// full (Display.SetRenderingResolution). Through the built player's own
// start-up, on each device and on the render thread: every step and the
// size the display then renders at are logged; a lowered frame still
// covers the whole screen, the same picture softened by the stretch, and
// once back at full resolution the frame is the one the sample draws
// without a key pressed.
#include "Tests/Classes/BuiltGamePlayerTestFixture.h"
#include "Tests/Classes/PlayerFrameRun.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
bool CopyBuiltData(const std::string& to)
{
    std::error_code error;
    const std::filesystem::path built = std::filesystem::path(VELMO_PLAYER_PATH).parent_path() / "Data";
    std::filesystem::copy(built, to, std::filesystem::copy_options::recursive, error);
    return !error;
}

// The device a run asks for: the Metal device over its stand-in draws
// nothing to read back.
enum class Device
{
    Gles3,
    Gles2,
    Metal,
};

struct RenderScaleRun
{
    const char* name;
    Device device;
    bool renderThread;
    int presses;   // R pressed at frames 2, 8 and 14
    int frames;    // the frame written
    int lowerStep; // 0: the last frame is at full resolution, else 75 or 50 %
};

const RenderScaleRun kRuns[] = {
    {"three quarters", Device::Gles3, false, 1, 8, 75},
    {"half", Device::Gles3, false, 2, 12, 50},
    {"back to full", Device::Gles3, false, 3, 20, 0},
    {"three quarters on ES 2", Device::Gles2, false, 1, 8, 75},
    {"back to full on ES 2", Device::Gles2, false, 3, 20, 0},
    {"half on the render thread", Device::Gles3, true, 2, 12, 50},
    {"back to full on the render thread", Device::Gles3, true, 3, 20, 0},
    {"every step on Metal", Device::Metal, false, 3, 20, 0},
    {"every step on Metal's render thread", Device::Metal, true, 3, 20, 0},
};

// What the player logs for each step of the 1334 x 750 screen.
const char* const kStepLines[][2] = {
    {"Render scale 75 %: 1000 x 562 of 1334 x 750 at frame 2", "Rendering at 1000 x 562 at frame 3"},
    {"Render scale 50 %: 667 x 375 of 1334 x 750 at frame 8", "Rendering at 667 x 375 at frame 9"},
    {"Render scale 100 %: 1334 x 750 of 1334 x 750 at frame 14", "Rendering at 1334 x 750 at frame 15"},
};

// The device's environment for one run: ES 2 is Mesa's context version,
// which the players started meanwhile inherit. What the test process had
// (a run of the ES 2.0 instances sets it for all) comes back afterwards.
class DeviceEnvironment
{
public:
    explicit DeviceEnvironment(Device device)
        : m_Version("MESA_GLES_VERSION_OVERRIDE", device == Device::Gles2 ? "2.0" : nullptr)
    {
    }

private:
    ScopedEnvironment m_Version;
};

struct PixelDifference
{
    double mean = 0;
    int largest = 0;
};

PixelDifference Compare(const PlayerFrame& a, const PlayerFrame& b)
{
    PixelDifference d;
    if (a.pixels.size() != b.pixels.size() || a.pixels.empty())
        return {1e9, 255};
    long total = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
    {
        if (i % 4 == 3)
            continue;
        const int diff = std::abs(int(a.pixels[i]) - int(b.pixels[i]));
        total += diff;
        d.largest = std::max(d.largest, diff);
    }
    d.mean = double(total) / double(a.pixels.size() / 4 * 3);
    return d;
}
} // namespace

class SampleRenderScaleTest : public testing::TestWithParam<RenderScaleRun>
{
};

TEST_P(SampleRenderScaleTest, EachStepIsLoggedAndTheFrameCoversTheScreen)
{
    const RenderScaleRun& run = GetParam();
    PlayerFolder folder("velmo-render-scale", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltData(folder.DataFolder()));
    const std::string replay = folder.DataFolder() + "/../keys.replay";
    {
        std::ofstream out(replay);
        for (int i = 0; i < run.presses; ++i)
            out << 2 + 6 * i << " key r down\n" << 3 + 6 * i << " key r up\n";
    }
    const std::string empty = folder.DataFolder() + "/../no-keys.replay";
    std::ofstream(empty).close();
    std::vector<std::string> arguments = {"-scene", "EffectsSample", "-frames", std::to_string(run.frames),
                                          "-verbose"};
    if (run.renderThread)
        arguments.push_back("-render-thread");
    DeviceEnvironment environment(run.device);

    std::string output;
    PlayerFrame frame, unscaled;
    if (run.device == Device::Metal)
    {
        std::vector<std::string> metal = arguments;
        metal.insert(metal.end(), {"-metal-stand-in", "-replay", replay});
        EXPECT_EQ(RunPlayerProcess(folder.DataFolder() + "/../VelmoPlayer", metal, output), 0) << output;
    }
    else
    {
        std::vector<std::string> keys = arguments, none = arguments;
        keys.insert(keys.end(), {"-replay", replay});
        none.insert(none.end(), {"-replay", empty});
        frame = folder.RunForFrame(keys);
        unscaled = folder.RunForFrame(none);
        output = frame.output;
        EXPECT_EQ(frame.exitCode, 0) << frame.output;
        EXPECT_EQ(unscaled.exitCode, 0) << unscaled.output;
    }
    EXPECT_EQ(output.find("Exception"), std::string::npos) << output;
    // The Metal stand-in's passes carry no programs of the effects' shaders,
    // which then switch themselves off; the scale does not depend on them.
    if (run.device != Device::Metal)
        EXPECT_EQ(output.find("has been disabled"), std::string::npos) << output;
    const char* const device[] = {"Creating OpenGL ES 3.0 graphics device",
                                  "Creating OpenGLES2.0 graphics device",
                                  "Rendering through the Metal stand-in"};
    EXPECT_NE(output.find(device[int(run.device)]), std::string::npos) << output;
    for (int i = 0; i < 3; ++i)
        for (const char* line : kStepLines[i])
            EXPECT_EQ(output.find(line) != std::string::npos, i < run.presses) << line << "\n" << output;
    if (run.device == Device::Metal)
        return;

    // The frame read back is the drawable's, whatever the rendering size.
    ASSERT_TRUE(frame.read) << frame.output;
    ASSERT_TRUE(unscaled.read) << unscaled.output;
    EXPECT_EQ(frame.width, 1334);
    EXPECT_EQ(frame.height, 750);
    const PixelDifference d = Compare(frame, unscaled);
    if (run.lowerStep == 0)
    {
        // The smaller target is gone: drawn at full size again.
        EXPECT_LE(d.largest, 2) << "mean " << d.mean;
        return;
    }
    // The same picture over the whole screen (a frame left small in a corner
    // would differ by far more), its edges softened by the stretch; half
    // resolution softer than three quarters.
    EXPECT_GT(d.mean, run.lowerStep == 50 ? 0.9 : 0.3);
    EXPECT_LT(d.mean, run.lowerStep == 50 ? 3.0 : 1.5);
    if (run.device == Device::Gles3 && !run.renderThread)
        EXPECT_TRUE(MatchesReferenceImage(run.lowerStep == 50 ? "Sample/effects-sample-half.png"
                                                              : "Sample/effects-sample-three-quarters.png",
                                          frame.pixels.data(), frame.width, frame.height, 8));
}

INSTANTIATE_TEST_SUITE_P(Runs, SampleRenderScaleTest, testing::ValuesIn(kRuns),
                         [](const testing::TestParamInfo<RenderScaleRun>& info)
                         {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });
