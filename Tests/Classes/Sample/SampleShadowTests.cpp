// The sample level's sun casts real-time shadows through the built player:
// the cube's shadow darkens the ground under it in the -png frame, on the
// OpenGL ES 3.0 device and on the ES 2.0 device (a real ES 2.0 context,
// which samples a depth map without native comparison); and through the
// player in-process on a device made to collect the shadows in screen space.
#include "Platform/Host/PlatformHost.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/Objects/Settings/QualitySettings.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Classes/PlayerFrameRun.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
void ExpectTheCubeShadowsTheGround(const char* folderName, const char* apiLine)
{
    PlayerFolder folder(folderName, VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
    const PlayerFrame frame = folder.RunForFrameOnTheSteppedClock({"-scene", "Sample", "-frames", "120"});
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    ASSERT_TRUE(frame.read) << frame.output;
    EXPECT_NE(frame.output.find(apiLine), std::string::npos) << frame.output;
    EXPECT_EQ(frame.output.find("could not be loaded"), std::string::npos) << frame.output;
    // The ground beside the shadow and in it (below and right of the cube,
    // as the sun shines from the upper left, in front).
    const std::vector<int> lit = frame.At(0.405f, 0.607f);
    const std::vector<int> alsoLit = frame.At(0.633f, 0.72f);
    const std::vector<int> shadowed = frame.At(0.551f, 0.64f);
    EXPECT_GT(lit[1], 80) << "lit ground";
    EXPECT_GT(alsoLit[1], 80) << "lit ground";
    EXPECT_LT(shadowed[1], lit[1] / 2) << "the cube's shadow";
    EXPECT_TRUE(
        MatchesReferenceImage("Sample/sample-level.png", frame.pixels.data(), frame.width, frame.height, 8));
}

TEST(SampleShadowTest, TheSunShadowsTheGroundUnderTheCubeOnTheGles3Device)
{
    ExpectTheCubeShadowsTheGround("velmo-sample-shadow", "OpenGL ES 3");
}

TEST(SampleShadowTest, TheSunShadowsTheGroundUnderTheCubeOnTheGles2Device)
{
    ExpectTheCubeShadowsTheGround("velmo-sample-shadow-es2", "OpenGL ES 2");
}
} // namespace

namespace
{
// The sample on a device that collects the sun's shadows in screen space, in
// four cascades: the player's own start-up and frame, with the capability
// the ES 3.0 device does not report switched on before each frame's cameras
// render. The ground's collector pass picks each pixel's cascade of the
// tiled map, and the cube's shadow falls where it falls when the map is read
// directly.
class SampleCollectedShadowTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        StartOnScene("Sample");
        ASSERT_NO_FATAL_FAILURE(UseBuiltPlayerData());
        TimeManager::SetClockOverrideForTesting(&HostClock);
        // The graphics start-up installs the rendering step; the first
        // level loads after it.
        s_LoadFirstLevel = GetPlayerServices().loadFirstLevel;
        ASSERT_NE(s_LoadFirstLevel, nullptr);
        GetPlayerServices().loadFirstLevel = &LoadFirstLevelThenCollect;
        s_Cascades = 0;
    }

    void TearDown() override
    {
        TimeManager::SetClockOverrideForTesting(nullptr);
        gGraphicsCaps.hasShadowCollectorPass = false;
        WholePlayerTest::TearDown();
    }

    static double HostClock() { return PlatformHost::Current()->Now(); }

    static void LoadFirstLevelThenCollect()
    {
        s_RenderCameras = GetPlayerServices().renderCameras;
        GetPlayerServices().renderCameras = &RenderCamerasCollectingShadows;
        s_LoadFirstLevel();
    }

    static void RenderCamerasCollectingShadows()
    {
        gGraphicsCaps.hasShadowCollectorPass = true;
        if (QualitySettings* quality = GetQualitySettingsPointer())
        {
            QualitySetting& level = quality->m_QualitySettings[size_t(quality->m_CurrentQuality)];
            level.shadowCascades = 4;
            s_Cascades = level.shadowCascades;
        }
        s_RenderCameras();
    }

    static inline void (*s_LoadFirstLevel)() = nullptr;
    static inline void (*s_RenderCameras)() = nullptr;
    static inline int s_Cascades = 0;
};

TEST_F(SampleCollectedShadowTest, TheSunShadowsTheGroundThroughTheCollectedCascades)
{
    Host().SetFrameLimit(120);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(log.Text().find("could not be loaded"), std::string::npos) << log.Text();
    EXPECT_EQ(s_Cascades, 4) << "the player's quality level took the cascades";
    const std::vector<uint8_t>& pixels = Host().LastFrame();
    const int width = Host().LastFrameWidth(), height = Host().LastFrameHeight();
    ASSERT_FALSE(pixels.empty());
    auto at = [&](float fx, float fy)
    { return int(pixels[(size_t(float(height) * fy) * size_t(width) + size_t(float(width) * fx)) * 4 + 1]); };
    // The places the direct-map test looks at: lit ground beside the shadow
    // and the cube's shadow.
    EXPECT_GT(at(0.405f, 0.607f), 80) << "lit ground";
    EXPECT_GT(at(0.633f, 0.72f), 80) << "lit ground";
    EXPECT_LT(at(0.551f, 0.64f), at(0.405f, 0.607f) / 2) << "the cube's shadow";
    EXPECT_TRUE(
        MatchesReferenceImage("Sample/sample-level-collected-shadows.png", pixels.data(), width, height, 8));
}
} // namespace
