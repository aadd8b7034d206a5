// The cloth sample level through the built player: a flag hangs on its pole
// and waves under its random acceleration, and a sheet slung between two
// rails is torn by a ball falling onto it, and a skinned cape swings within
// its limits of the skinned mesh. On the stepped clock the -png
// frame after a fixed number of frames matches its reference and two runs
// give the same picture to the bit; in the player's own process each of
// the ES 2.0 and ES 3.0 devices draws the scene through its dynamic buffer
// and matches its own reference.
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Classes/BuiltGamePlayerTestFixture.h"
#include "Tests/Classes/PlayerFrameRun.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
bool CopyClothSampleData(const std::string& to)
{
    std::error_code error;
    const std::filesystem::path built = std::filesystem::path(VELMO_PLAYER_PATH).parent_path() / "Data";
    std::filesystem::copy(built, to, std::filesystem::copy_options::recursive, error);
    return !error;
}

TEST(SampleClothTest, TheFlagWavesAndTheSheetTearsTheSameOnEveryRun)
{
    PlayerFolder folder("velmo-sample-cloth", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyClothSampleData(folder.DataFolder()));
    const PlayerFrame first = folder.RunForFrameOnTheSteppedClock({"-scene", "ClothSample", "-frames", "60"});
    EXPECT_EQ(first.exitCode, 0) << first.output;
    ASSERT_TRUE(first.read) << first.output;
    EXPECT_EQ(first.output.find("could not be loaded"), std::string::npos) << first.output;
    EXPECT_EQ(first.output.find("Can't add component"), std::string::npos) << first.output;
    EXPECT_EQ(first.output.find("createCloth"), std::string::npos) << first.output;
    EXPECT_TRUE(
        MatchesReferenceImage("Sample/sample-cloth.png", first.pixels.data(), first.width, first.height, 8));
    const PlayerFrame second =
        folder.RunForFrameOnTheSteppedClock({"-scene", "ClothSample", "-frames", "60"});
    ASSERT_TRUE(second.read) << second.output;
    EXPECT_TRUE(first.pixels == second.pixels) << "the cloth differs between two runs";
}

class SampleClothOnEachDeviceTest : public SteppedSceneOnEachDeviceTest
{
protected:
    SampleClothOnEachDeviceTest() : SteppedSceneOnEachDeviceTest("ClothSample") {}
};

TEST_P(SampleClothOnEachDeviceTest, TheDeviceDrawsTheClothSample)
{
    Host().SetMaxAPI(GetParam());
    Host().SetFrameLimit(60);
    Host().SetCaptureFrames(true);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(EngineGetRenderingAPI(), GetParam());
    EXPECT_EQ(Host().GLErrorCount(), 0) << std::hex << Host().LastGLError();
    EXPECT_FALSE(log.Contains("createCloth")) << log.Text();
    const std::vector<uint8_t>& frame = Host().LastFrame();
    const int width = Host().LastFrameWidth(), height = Host().LastFrameHeight();
    ASSERT_GE(frame.size(), size_t(width) * size_t(height) * 4);
    EXPECT_TRUE(MatchesReferenceImage(GetParam() == 2 ? "Sample/sample-cloth-gles2.png"
                                                      : "Sample/sample-cloth-gles3.png",
                                      frame.data(), width, height, 8));
}

INSTANTIATE_TEST_SUITE_P(Api, SampleClothOnEachDeviceTest, testing::Values(2, 3),
                         [](const testing::TestParamInfo<int>& info)
                         { return info.param == 2 ? std::string("Gles2") : std::string("Gles3"); });
} // namespace
