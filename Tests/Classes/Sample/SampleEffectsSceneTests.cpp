// The effects sample scene: its camera draws a bright star, a ring and two
// sprites through the bloom (with anamorphic flares) and the colour
// correction curves (stored in the scene) of the first-pass script assembly,
// its shaders from the scene's own content; a second camera draws the star
// through the fast bloom and the blur into a texture, shown in the top right
// corner. The built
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

// The corner view holds the only bright thing in the right quarter of the
// frame: its star. Along the row through the star's brightest pixel, the
// star rises from the view's dark background over `edge` pixels (from a
// fifth to four fifths of the way up): about one for a sharp sprite, several
// once blurred.
struct CornerStar
{
    int background = 0;
    int peak = 0;
    int edge = 0;
};

CornerStar MeasureTheCornerStar(const std::vector<uint8_t>& pixels, int width, int height)
{
    const int left = width * 3 / 4, right = width * 97 / 100;
    CornerStar star;
    int row = 0, peakX = left;
    for (int y = 0; y < height; ++y)
        for (int x = left; x < right; ++x)
            if (const int sum = Sum(pixels, width, x, y); sum > star.peak)
            {
                star.peak = sum;
                row = y;
                peakX = x;
            }
    star.background = Sum(pixels, width, left + 2, row);
    const int low = star.background + (star.peak - star.background) / 5;
    const int high = star.background + (star.peak - star.background) * 4 / 5;
    for (int x = left; x < peakX; ++x)
    {
        const int sum = Sum(pixels, width, x, row);
        star.edge += sum > low && sum < high;
    }
    return star;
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
    // The corner's star, softened by the fast bloom and the blur.
    const CornerStar star = MeasureTheCornerStar(frame, width, height);
    EXPECT_GT(star.peak, star.background + 300);
    EXPECT_GE(star.edge, 4) << "a sharp edge: the blur did not reach the corner view";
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
