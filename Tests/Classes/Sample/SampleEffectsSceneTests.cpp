// The effects sample scene: its camera draws a bright star, a ring and two
// sprites through the bloom (with anamorphic flares) and the colour
// correction curves (stored in the scene) of the first-pass script assembly,
// its shaders from the scene's own content. The built
// player's -png frame and the frame on each OpenGL ES device match their
// reviewed references, and no effect reports a missing shader or switches
// itself off.
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Classes/BuiltGamePlayerTestFixture.h"
#include "Tests/Classes/PlayerFrameRun.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
bool CopyBuiltEffectsData(const std::string& to)
{
    std::error_code error;
    const std::filesystem::path built = std::filesystem::path(VELMO_PLAYER_PATH).parent_path() / "Data";
    std::filesystem::copy(built, to, std::filesystem::copy_options::recursive, error);
    return !error;
}

void ExpectNoEffectReports(const std::string& output)
{
    EXPECT_EQ(output.find("Missing shader"), std::string::npos) << output;
    EXPECT_EQ(output.find("has been disabled"), std::string::npos) << output;
    EXPECT_EQ(output.find("is not supported on this platform"), std::string::npos) << output;
    EXPECT_EQ(output.find("Exception"), std::string::npos) << output;
}

int Sum(const std::vector<uint8_t>& pixels, int width, int x, int y)
{
    const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 4;
    return pixels[at] + pixels[at + 1] + pixels[at + 2];
}
} // namespace

TEST(SampleEffectsSceneTest, TheBuiltPlayersFrameShowsTheBloomedScene)
{
    PlayerFolder folder("velmo-effects-sample", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltEffectsData(folder.DataFolder()));
    const PlayerFrame frame =
        folder.RunForFrameOnTheSteppedClock({"-scene", "EffectsSample", "-frames", "5"});
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    ASSERT_TRUE(frame.read) << frame.output;
    ExpectNoEffectReports(frame.output);
    EXPECT_TRUE(MatchesReferenceImage("Sample/effects-sample.png", frame.pixels.data(), frame.width,
                                      frame.height, 8));
}

namespace
{
class SampleEffectsSceneOnEachDeviceTest : public BuiltGamePlayerTest, public testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        BuiltGamePlayerTest::SetUp();
        StartOnScene("EffectsSample");
        TimeManager::SetClockOverrideForTesting(&SteppedHostClock);
    }
    void TearDown() override
    {
        TimeManager::SetClockOverrideForTesting(nullptr);
        Host().SetMaxAPI(3);
        BuiltGamePlayerTest::TearDown();
    }
};

TEST_P(SampleEffectsSceneOnEachDeviceTest, TheStarGlowsIntoTheBackground)
{
    Host().SetMaxAPI(GetParam());
    Host().SetFrameLimit(5);
    Host().SetCaptureFrames(true);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(EngineGetRenderingAPI(), GetParam());
    EXPECT_EQ(Host().GLErrorCount(), 0) << std::hex << Host().LastGLError();
    ExpectNoEffectReports(log.Text());
    const std::vector<uint8_t>& frame = Host().LastFrame();
    const int width = Host().LastFrameWidth(), height = Host().LastFrameHeight();
    ASSERT_GE(frame.size(), size_t(width) * size_t(height) * 4);
    // Beside the star, where the camera cleared to a dark blue, the glow
    // lifts the background well above the far corner.
    const int corner = Sum(frame, width, 2, height - 3);
    EXPECT_GT(Sum(frame, width, width / 2, height / 2 - height / 4), corner + 60);
    // The curves warm the image: the dark blue background comes out with
    // more red than blue.
    const size_t cornerAt = (size_t(height - 3) * size_t(width) + 2) * 4;
    EXPECT_GT(frame[cornerAt], frame[cornerAt + 2]);
    EXPECT_TRUE(MatchesReferenceImage(GetParam() == 2 ? "Sample/effects-sample-gles2.png"
                                                      : "Sample/effects-sample-gles3.png",
                                      frame.data(), width, height, 8));
}

std::string EffectsSampleApiName(const testing::TestParamInfo<int>& info)
{
    return info.param == 2 ? "Gles2" : "Gles3";
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Api, SampleEffectsSceneOnEachDeviceTest, testing::Values(2, 3),
                         EffectsSampleApiName);
