// The particles sample, "ParticlesSample", through the player's own start-up:
// a row of each way to draw particles (billboards, stretched, horizontal and
// vertical billboards, mesh particles from a mesh's edges), a row of the
// modules over life and speed with their curves in each mode and colours as
// gradients, two emitters riding to and fro (one leaves its particles in
// the world, one carries them), and a row of collision: a fountain bouncing
// on planes with sparks where it hits and where it dies, rain on a box
// collider whose hits reach its script, and bursts the script stops, clears
// and plays again; a trail emitting by the distance its emitter rides and
// tumbling gems whose faces a shader lights by their normals, with chips a
// child system of theirs draws through their renderer, and a band of more
// stars than one draw holds. Every system
// is seeded, and the clock steps a frame at a time, so a frame always shows
// the same particles.
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Classes/BuiltGamePlayerTestFixture.h"
#include "Tests/Classes/PlayerFrameRun.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
class ParticlesSampleTest : public SteppedSceneOnEachDeviceTest
{
protected:
    ParticlesSampleTest() : SteppedSceneOnEachDeviceTest("ParticlesSample") {}
};

// Pixels in the band of rows [top, bottom) and columns [left, right) (as
// fractions of the frame) that differ from the clear colour.
int LitPixels(const std::vector<uint8_t>& pixels, int width, int height, float left, float right, float top,
              float bottom)
{
    int lit = 0;
    for (int y = int(top * float(height)); y < int(bottom * float(height)); ++y)
        for (int x = int(left * float(width)); x < int(right * float(width)); ++x)
        {
            const uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
            // The camera clears to (0.08, 0.08, 0.12).
            lit += std::abs(p[0] - 20) + std::abs(p[1] - 20) + std::abs(p[2] - 31) > 30;
        }
    return lit;
}

TEST_P(ParticlesSampleTest, EveryRenderModeShapeModuleAndCollisionShows)
{
    Host().SetMaxAPI(GetParam());
    Host().SetFrameLimit(100);
    Host().SetCaptureFrames(true);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(EngineGetRenderingAPI(), GetParam());
    EXPECT_EQ(Host().GLErrorCount(), 0) << std::hex << Host().LastGLError();
    EXPECT_FALSE(log.Contains("Exception")) << log.Text();
    EXPECT_FALSE(log.Contains("is damaged")) << log.Text();

    // The script's steps on the bursts, with what the system says of itself
    // after each: a stopped system stops emitting but plays on while its
    // particles live; a cleared one has none left and stops at once; played
    // again it emits.
    for (const char* line :
         {"SampleParticleConductor: stopped the bursts, playing, alive at frame 40",
          "SampleParticleConductor: cleared the bursts, not playing, not alive at frame 60",
          "SampleParticleConductor: played the bursts again, playing, alive at frame 80",
          "SampleParticleConductor: the rain first hit Roof",
          "SampleParticleConductor: opened the petal at frame 50",
          "SampleParticleConductor: gave Spare Emitter a particle system, playing, alive at frame 10"})
        EXPECT_TRUE(log.Contains(line)) << line << "\n" << log.Text();
    const size_t hits = log.Text().find("SampleParticleConductor: the rain hit colliders ");
    ASSERT_NE(hits, std::string::npos) << log.Text();
    EXPECT_GT(std::atoi(log.Text().c_str() + hits + 48), 0) << log.Text();

    const std::vector<uint8_t>& pixels = Host().LastFrame();
    const int width = Host().LastFrameWidth(), height = Host().LastFrameHeight();
    // Each of the five columns of each row shows particles.
    const float rows[][2] = {{0.08f, 0.36f}, {0.36f, 0.62f}, {0.62f, 0.95f}};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 5; ++column)
            EXPECT_GT(LitPixels(pixels, width, height, 0.1f + 0.16f * float(column),
                                0.1f + 0.16f * float(column + 1), rows[row][0], rows[row][1]),
                      20)
                << "row " << row << ", column " << column;

    // The comet rode out of view (where its system stops) and is back with
    // its particles caught up round it.
    EXPECT_GT(LitPixels(pixels, width, height, 0.88f, 0.99f, 0.3f, 0.42f), 200);

    EXPECT_TRUE(MatchesReferenceImage(GetParam() == 2 ? "Particles/sample-particles-gles2.png"
                                                      : "Particles/sample-particles-gles3.png",
                                      pixels.data(), width, height, 8));
}

// The script destroys the mesh the petals are born on and drawn as: the
// system forgets it, births nothing and draws nothing of it, and the rest of
// the scene plays on.
TEST_P(ParticlesSampleTest, PetalsForgetTheirDestroyedMesh)
{
    Host().SetMaxAPI(GetParam());
    Host().SetFrameLimit(220);
    Host().SetCaptureFrames(true);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(Host().GLErrorCount(), 0) << std::hex << Host().LastGLError();
    EXPECT_FALSE(log.Contains("Exception")) << log.Text();
    EXPECT_TRUE(log.Contains("SampleParticleConductor: withered the petal at frame 120")) << log.Text();

    const std::vector<uint8_t>& pixels = Host().LastFrame();
    const int width = Host().LastFrameWidth(), height = Host().LastFrameHeight();
    // Where the petals flew (the reference frame's pink, below the fourth
    // column's modules) nothing is left, while the bursts beside them go on.
    EXPECT_EQ(LitPixels(pixels, width, height, 0.6f, 0.66f, 0.66f, 0.78f), 0);
    EXPECT_GT(LitPixels(pixels, width, height, 0.68f, 0.82f, 0.6f, 0.8f), 20);
}

// The trail on the left emits by the distance its emitter rides (2 units
// right in 40 frames, a wait of 30, back): riding, its particles lie along
// the ride; waiting, none is born, so only the last few born before the
// wait are left once the earlier ones have died.
struct TrailCase
{
    const char* moment;
    int frame;
    bool spansTheRide;
};

TEST(ParticlesSampleTrailTest, TheTrailEmitsByTheDistanceItsEmitterRides)
{
    PlayerFolder folder("velmo-particles-trail", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
    int ridden = 0;
    for (const TrailCase& c :
         {TrailCase{"the ride right just ended", 41, true}, TrailCase{"waited at the right end", 70, false},
          TrailCase{"riding back", 100, true}})
    {
        SCOPED_TRACE(c.moment);
        const PlayerFrame frame = folder.RunForFrameOnTheSteppedClock(
            {"-scene", "ParticlesSample", "-frames", std::to_string(c.frame)});
        ASSERT_TRUE(frame.read) << frame.output;
        // The ride's band in five slices, left to right.
        std::vector<int> slices;
        int lit = 0;
        for (int i = 0; i < 5; ++i)
        {
            const float left = 0.05f + 0.04f * float(i);
            slices.push_back(
                LitPixels(frame.pixels, frame.width, frame.height, left, left + 0.04f, 0.55f, 0.64f));
            lit += slices.back();
        }
        const int slicesLit = int(std::count_if(slices.begin(), slices.end(), [](int n) { return n > 10; }));
        if (c.spansTheRide)
        {
            EXPECT_GE(slicesLit, 2) << testing::PrintToString(slices);
            EXPECT_GT(lit, 200);
            ridden = std::max(ridden, lit);
        }
        else
        {
            // A few particles at the ride's right end, left of it nothing.
            EXPECT_EQ(slices[0] + slices[1] + slices[2], 0) << testing::PrintToString(slices);
            EXPECT_GT(lit, 0);
            EXPECT_LT(lit * 3, ridden) << testing::PrintToString(slices);
        }
    }
}

// The gems' faces, lit by their normals from the upper left, show bright and
// dim sides at once; without normals every face would take one shade. Their
// orange chips, a child system without a renderer, are drawn by the gems'
// renderer as gems too.
TEST_P(ParticlesSampleTest, TheGemsFacesAreLitByTheirNormals)
{
    Host().SetMaxAPI(GetParam());
    Host().SetFrameLimit(100);
    Host().SetCaptureFrames(true);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(Host().GLErrorCount(), 0) << std::hex << Host().LastGLError();
    const std::vector<uint8_t>& pixels = Host().LastFrame();
    const int width = Host().LastFrameWidth(), height = Host().LastFrameHeight();
    ASSERT_GE(pixels.size(), size_t(width) * size_t(height) * 4);
    int bright = 0, dim = 0, chips = 0;
    for (int y = int(0.55f * float(height)); y < int(0.85f * float(height)); ++y)
        for (int x = int(0.76f * float(width)); x < int(0.95f * float(width)); ++x)
        {
            const uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
            // The gems' blue (120, 220, 255) lit fully, and at under half.
            bright += p[2] > 220 && p[1] > 180;
            dim += p[2] > 60 && p[2] < 130 && p[0] < 60;
            chips += p[0] > 150 && p[1] > 80 && p[1] < 200 && p[2] < 110;
        }
    EXPECT_GT(bright, 50);
    EXPECT_GT(dim, 50);
    EXPECT_GT(chips, 30);
}

// The band of stars along the top holds more particles than one draw takes:
// they are drawn all the same, in draws of their own, across the band's
// whole width, while the rest of the sample draws as before (the frame's
// reference above).
TEST_P(ParticlesSampleTest, TheStarBandDrawsMoreStarsThanOneDrawHolds)
{
    Host().SetMaxAPI(GetParam());
    Host().SetFrameLimit(30);
    Host().SetCaptureFrames(true);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(Host().GLErrorCount(), 0) << std::hex << Host().LastGLError();
    EXPECT_FALSE(log.Contains("refused")) << log.Text();
    const std::vector<uint8_t>& pixels = Host().LastFrame();
    const int width = Host().LastFrameWidth(), height = Host().LastFrameHeight();
    ASSERT_GE(pixels.size(), size_t(width) * size_t(height) * 4);
    // Each sixth of the band is thick with stars; above and below it the
    // sky is clear.
    const int sixth = width / 6 * int(0.045f * float(height));
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_GT(LitPixels(pixels, width, height, float(i) / 6.0f, float(i + 1) / 6.0f, 0.03f, 0.075f),
                  sixth / 5);
    }
    EXPECT_EQ(LitPixels(pixels, width, height, 0.0f, 1.0f, 0.0f, 0.02f), 0);
}

INSTANTIATE_TEST_SUITE_P(Devices, ParticlesSampleTest, testing::Values(3, 2),
                         [](const testing::TestParamInfo<int>& info)
                         { return info.param == 2 ? std::string("Gles2") : std::string("Gles3"); });
} // namespace
