// The sample level's camera view through the built player: with a stand-in
// camera (-camera) its script plays a WebCamTexture on the view's quad,
// whose picture is the camera's moving test pattern in the -png frame (the
// camera's texture is upside down for GL, as the platform's is); without a
// camera the quad stays hidden. A tap on the view holds its picture and the
// next plays it on; a tap elsewhere leaves it playing. In-process, the same view on the ES 2.0
// and the ES 3.0 device.
#include "Platform/AVFoundation/AVCaptureSession.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Classes/BuiltGamePlayerTestFixture.h"
#include "Tests/Classes/PlayerFrameRun.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
bool Near(const std::vector<int>& rgb, int r, int g, int b)
{
    return std::abs(rgb[0] - r) < 40 && std::abs(rgb[1] - g) < 40 && std::abs(rgb[2] - b) < 40;
}
} // namespace

TEST(SampleCameraTest, AStandInCameraShowsItsPatternOnTheCameraView)
{
    PlayerFolder folder("velmo-sample-camera", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
    const PlayerFrame frame = folder.RunForFrameOnTheSteppedClock(
        {"-scene", "Sample", "-frames", "10", "-camera", "Stand-in Camera"});
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    ASSERT_TRUE(frame.read) << frame.output;
    EXPECT_EQ(frame.output.find("webcam"), std::string::npos) << frame.output;
    // The pattern's quadrants, upside down: blue over red in the middle
    // band (the pattern moved right by 8 pixels a frame).
    EXPECT_TRUE(Near(frame.At(0.53f, 0.42f), 0, 0, 210)) << "blue";
    EXPECT_TRUE(Near(frame.At(0.53f, 0.58f), 210, 0, 0)) << "red";
    EXPECT_TRUE(Near(frame.At(0.43f, 0.58f), 0, 210, 0)) << "green";
    EXPECT_TRUE(Near(frame.At(0.43f, 0.42f), 210, 210, 210)) << "white";
    EXPECT_TRUE(MatchesReferenceImage("Sample/sample-camera-view.png", frame.pixels.data(), frame.width,
                                      frame.height, 8));

    const PlayerFrame without = folder.RunForFrameOnTheSteppedClock({"-scene", "Sample", "-frames", "10"});
    ASSERT_TRUE(without.read) << without.output;
    EXPECT_FALSE(Near(without.At(0.53f, 0.42f), 0, 0, 210));
    EXPECT_FALSE(Near(without.At(0.53f, 0.58f), 210, 0, 0));
}

namespace
{
// Where the pattern's white quadrant gives way to its blue one along the
// view's upper band: the pattern moves right a step each frame the camera
// delivers, so the edge tells which camera frame the view shows (-1: none).
int BlueEdge(const PlayerFrame& frame)
{
    bool white = false;
    for (int x = frame.width / 5; x < frame.width * 4 / 5; ++x)
    {
        const std::vector<int> rgb = frame.At(float(x) / float(frame.width), 0.42f);
        if (rgb[0] > 150 && rgb[1] > 150 && rgb[2] > 150)
            white = true;
        else if (white && Near(rgb, 0, 0, 210))
            return x;
    }
    return -1;
}

struct CameraTapCase
{
    const char* name;
    const char* replay; // taps, in the replay's points
    std::vector<std::string> lines;
};

TEST(SampleCameraTest, ATapOnTheViewHoldsItsPictureAndTheNextPlaysItOn)
{
    PlayerFolder folder("velmo-sample-camera-taps", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
    const std::vector<std::string> camera = {"-scene", "Sample", "-camera", "Stand-in Camera"};
    auto run = [&](int frames, const std::string& replay)
    {
        std::vector<std::string> arguments = camera;
        arguments.insert(arguments.end(), {"-frames", std::to_string(frames), "-verbose"});
        if (replay.empty())
            return folder.RunForFrameOnTheSteppedClock(arguments);
        const std::string file = folder.DataFolder() + "/../taps.replay";
        std::ofstream(file) << replay;
        arguments.insert(arguments.end(), {"-replay", file});
        return folder.RunForFrame(arguments);
    };
    // The edge of an untouched view at frames 3 (the last camera frame
    // before a tap at frame 4) and 10.
    const PlayerFrame third = run(3, ""), tenth = run(10, "");
    ASSERT_TRUE(third.read && tenth.read) << third.output << tenth.output;
    const int atThird = BlueEdge(third), atTenth = BlueEdge(tenth);
    ASSERT_GT(atThird, 0);
    ASSERT_GT(atTenth, atThird);

    const CameraTapCase cases[] = {
        {"held", "4 down 0 333 187\n5 up 0 333 187\n", {"camera view held at frame 4"}},
        {"held and played on",
         "4 down 0 333 187\n5 up 0 333 187\n6 down 0 333 187\n7 up 0 333 187\n",
         {"camera view held at frame 4", "camera view playing at frame 6"}},
        {"tapped beside the view", "4 down 0 20 20\n5 up 0 20 20\n", {}},
    };
    for (const CameraTapCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PlayerFrame frame = run(10, c.replay);
        EXPECT_EQ(frame.exitCode, 0) << frame.output;
        ASSERT_TRUE(frame.read) << frame.output;
        std::vector<std::string> lines;
        for (const std::string& line : ScriptFrameLines(frame.output))
            if (line.rfind("camera view ", 0) == 0)
                lines.push_back(line);
        EXPECT_EQ(lines, c.lines) << frame.output;
        const int edge = BlueEdge(frame);
        if (c.lines.empty())
            EXPECT_NEAR(edge, atTenth, 1) << "the view plays on";
        else if (c.lines.size() == 1)
            EXPECT_NEAR(edge, atThird, 1) << "the view holds the picture it had when tapped";
        else
        {
            // Two camera frames fewer than the untouched view's.
            EXPECT_GT(edge, atThird + 1);
            EXPECT_LT(edge, atTenth - 1);
        }
    }
}
} // namespace

// The camera texture (the GL texture cache's upload of the stand-in's
// pattern) on the quad through each OpenGL ES device.

namespace
{
class SampleCameraOnEachDeviceTest : public BuiltGamePlayerTest, public testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        BuiltGamePlayerTest::SetUp();
        StartOnScene("Sample");
        TimeManager::SetClockOverrideForTesting(&SteppedHostClock);
        AVCaptureDevice::Description camera;
        camera.name = "Stand-in Camera";
        camera.presets = {AVCaptureSessionPreset352x288, AVCaptureSessionPreset640x480};
        AVCaptureDevice::addStandInDevice(camera);
    }
    void TearDown() override
    {
        AVCaptureDevice::removeAllStandInDevices();
        TimeManager::SetClockOverrideForTesting(nullptr);
        Host().SetMaxAPI(3);
        BuiltGamePlayerTest::TearDown();
    }
};

TEST_P(SampleCameraOnEachDeviceTest, TheCameraViewShowsThePattern)
{
    Host().SetMaxAPI(GetParam());
    Host().SetFrameLimit(10);
    Host().SetCaptureFrames(true);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(EngineGetRenderingAPI(), GetParam());
    EXPECT_EQ(Host().GLErrorCount(), 0) << std::hex << Host().LastGLError();
    const std::vector<uint8_t>& frame = Host().LastFrame();
    const int width = Host().LastFrameWidth(), height = Host().LastFrameHeight();
    ASSERT_GE(frame.size(), size_t(width) * size_t(height) * 4);
    auto at = [&](float fx, float fy)
    {
        const size_t i = (size_t(float(height) * fy) * size_t(width) + size_t(float(width) * fx)) * 4;
        return std::vector<int>{frame[i], frame[i + 1], frame[i + 2]};
    };
    EXPECT_TRUE(Near(at(0.53f, 0.42f), 0, 0, 210)) << "blue";
    EXPECT_TRUE(Near(at(0.53f, 0.58f), 210, 0, 0)) << "red";
    EXPECT_TRUE(MatchesReferenceImage(GetParam() == 2 ? "Sample/sample-camera-view-gles2.png"
                                                      : "Sample/sample-camera-view-gles3.png",
                                      frame.data(), width, height, 8));
}

INSTANTIATE_TEST_SUITE_P(Api, SampleCameraOnEachDeviceTest, testing::Values(2, 3),
                         [](const testing::TestParamInfo<int>& info)
                         { return info.param == 2 ? std::string("Gles2") : std::string("Gles3"); });
} // namespace
