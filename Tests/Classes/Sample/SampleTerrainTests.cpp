// The terrain sample level through the built player ("TerrainSample"): a
// terrain over a TerrainData the content build made from a 16-bit PNG
// heightmap, six splats, 1,200 trees, waving grass, and a camera flying a fixed path over
// it at a height the terrain's SampleHeight gives, through the level's linear
// fog (from 50 to 550 units, the sky's colour). After 30 frames the frame
// shows the splat-painted ground near, the base map far, mesh trees near and
// billboard trees far, grass near the bottom right with pale yellow flowers
// among it (billboard grass, drawn the same on the second start, when the
// programs come from the program binary cache), slate stones (a detail
// mesh, turned and scaled for each) strewn on the sand near the bottom left,
// and the sky above, the
// far ridge and trees faded towards the sky and nothing fogged twice (the
// splats' added pass fogs towards black), and the row of trees the
// terrain's script planted ahead (lit by the level's sun) with the glade it
// cleared, a lone tree
// standing on its own on the sand, and on the right
// a second terrain tile, south of the first, and a third the tiles script
// makes east of it, all joined as neighbours, where the rays the script
// casts down meet their colliders at the heights the tiles sample (and,
// 280 frames in, the flight over the east tile); both OpenGL ES
// devices and the render thread, against
// reviewed references (tolerance 8).
#include "Tests/Classes/PlayerFrameRun.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
// The level's fog colour (0.55, 0.7, 0.9) in 8 bits.
const int kFog[3] = {140, 178, 230};

int DistanceToFog(const std::vector<int>& p)
{
    return std::abs(p[0] - kFog[0]) + std::abs(p[1] - kFog[1]) + std::abs(p[2] - kFog[2]);
}

void ExpectTheFrameShowsTheTerrain(const PlayerFrame& frame, const char* apiLine, const char* reference);

// The rays the tiles script casts straight down, onto the south tile (in
// the level) and the east one (made by the script), meet each tile's
// collider at the height that tile samples there.
void ExpectTheRaysMeetTheTiles(const std::string& output)
{
    const struct
    {
        const char* probe;
        const char* tile;
    } rays[] = {{"100.0, -100.0", "Terrain South"}, {"700.0, 100.0", "Terrain East"}};
    for (const auto& ray : rays)
    {
        const std::string line = std::string("the ray down at ") + ray.probe + " met " + ray.tile + " at ";
        const size_t at = output.find(line);
        ASSERT_NE(at, std::string::npos) << line << "\n" << output;
        float met = 0, sampled = 0;
        const std::string rest = std::string("%f; ") + ray.tile + " samples %f";
        ASSERT_EQ(std::sscanf(output.c_str() + at + line.size(), rest.c_str(), &met, &sampled), 2)
            << output.substr(at, 120);
        EXPECT_NEAR(met, sampled, 0.2f) << ray.tile;
        EXPECT_GT(met, -10.0f) << ray.tile << ": above the tile's foot";
        EXPECT_LT(met, 80.0f) << ray.tile << ": below its top";
    }
}

void ExpectTheFlightShowsTheTerrain(const char* folderName, const char* apiLine, const char* reference,
                                    bool renderThread = false)
{
    PlayerFolder folder(folderName, VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    folder.DrawEveryFrame(); // the tree billboards are drawn once, at the start
    ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
    // The player's own user folder, so its program binary cache starts empty:
    // the first start compiles every program and stores it, the second loads
    // them from the cache.
    ScopedEnvironment userData("VELMO_USER_DATA", (folder.DataFolder() + "/../user").c_str());
    std::vector<std::string> arguments = {"-scene", "TerrainSample", "-frames", "30", "-verbose"};
    if (renderThread)
        arguments.push_back("-render-thread");
    for (const char* start : {"first start", "second start"})
    {
        SCOPED_TRACE(start);
        ExpectTheFrameShowsTheTerrain(folder.RunForFrameOnTheSteppedClock(arguments), apiLine, reference);
    }
}

void ExpectTheFrameShowsTheTerrain(const PlayerFrame& frame, const char* apiLine, const char* reference)
{
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    ASSERT_TRUE(frame.read) << frame.output;
    EXPECT_NE(frame.output.find(apiLine), std::string::npos) << frame.output;
    EXPECT_EQ(frame.output.find("could not be loaded"), std::string::npos) << frame.output;
    EXPECT_EQ(frame.output.find("is damaged"), std::string::npos) << frame.output;
    EXPECT_EQ(frame.output.find("Exception"), std::string::npos) << frame.output;
    // Sky in the top right corner, ground (greener than blue) at the bottom.
    const std::vector<int> sky = frame.At(0.95f, 0.03f);
    const std::vector<int> ground = frame.At(0.3f, 0.9f);
    EXPECT_GT(sky[2], sky[0]) << "sky";
    EXPECT_GT(ground[1], ground[2]) << "ground";
    // Dark green tree crowns across the band below the horizon.
    int crowns = 0;
    for (int i = 0; i < 100; ++i)
    {
        const std::vector<int> p = frame.At(float(i) / 100.0f, 0.25f);
        crowns += p[1] > p[0] + 20 && p[1] > p[2] + 10 && p[1] < 110;
    }
    EXPECT_GT(crowns, 10) << "trees";
    // Bright green grass blades near the bottom right.
    int blades = 0;
    for (int i = 0; i < 100; ++i)
    {
        const std::vector<int> p = frame.At(0.75f + 0.25f * float(i) / 100.0f, 0.85f);
        blades += p[1] > 150 && p[1] > p[0] + 40 && p[1] > p[2] + 60;
    }
    EXPECT_GT(blades, 3) << "grass";
    // Pale yellow flower heads among it: billboards, whose corners the
    // shader spreads from their roots along the tangents.
    int flowers = 0;
    for (int j = 0; j < 30; ++j)
        for (int i = 0; i < 100; ++i)
        {
            const std::vector<int> p =
                frame.At(0.6f + 0.4f * float(i) / 100.0f, 0.7f + 0.3f * float(j) / 30.0f);
            flowers += p[0] > 190 && p[1] > 170 && p[2] < 120;
        }
    EXPECT_GT(flowers, 40) << "flowers";
    // Slate-blue stones on the sand (where the ground is never bluer than
    // red), their faces lit each its own way by their normals.
    int stone = 0, lit = 0, shaded = 0;
    for (int j = 0; j < 30; ++j)
        for (int i = 0; i < 60; ++i)
        {
            const std::vector<int> p =
                frame.At(0.25f + 0.2f * float(i) / 60.0f, 0.68f + 0.3f * float(j) / 30.0f);
            if (p[2] > p[0] + 25 && p[2] > p[1] + 15 && p[2] < 200)
            {
                ++stone;
                lit += p[2] > 130;
                shaded += p[2] <= 130;
            }
        }
    EXPECT_GT(stone, 30) << "stones";
    EXPECT_GT(lit, 3) << "stones' lit faces";
    EXPECT_GT(shaded, 3) << "stones' shaded faces";
    // The far ridge behind the trees, some 400 units off, is most of the way
    // to the fog colour (about 340 from it in the sum of its channels
    // without fog, some 110 with); the ground under the camera keeps its own.
    int farthest = 0;
    for (int i = 0; i < 20; ++i)
        farthest = std::max(farthest, DistanceToFog(frame.At(0.63f + 0.002f * float(i), 0.15f)));
    EXPECT_LT(farthest, 150) << "the far ridge in the fog";
    EXPECT_GT(DistanceToFog(frame.At(0.3f, 0.9f)), 150) << "the near ground";
    // The planter's row of trees runs straight ahead along the flight: its
    // nearest trees stand in the middle at the bottom, and the glade it
    // cleared 10 frames in leaves the ground showing above them, where the
    // row's middle trees stood.
    // Planted two frames in, among the trees already drawn.
    EXPECT_NE(frame.output.find("planted 9 trees at frame 3"), std::string::npos) << frame.output;
    EXPECT_NE(frame.output.find("cleared a glade at frame 11"), std::string::npos) << frame.output;
    const auto crown = [](const std::vector<int>& p) { return p[1] > p[0] + 20 && p[1] < 110 && p[0] < 60; };
    const std::vector<int> nearest = frame.At(0.5f, 0.8f), glade = frame.At(0.5f, 0.56f);
    EXPECT_TRUE(crown(nearest)) << "the row's nearest tree: " << nearest[0] << " " << nearest[1] << " "
                                << nearest[2];
    EXPECT_FALSE(crown(glade)) << "the glade: " << glade[0] << " " << glade[1] << " " << glade[2];
    // The level's sun, behind the camera, lights the faces of the terrain's
    // trees turned towards it (the tree shader's own sun, without a light in
    // the level, comes from the far side and leaves them at about 45).
    EXPECT_GT(nearest[1], 70) << "the nearest tree in the sun";
    // The tile south of the hills, joined to them by the tiles script, runs
    // the landscape on to the right where the sky showed past the first
    // tile's edge; the ray the script casts down onto it meets its collider
    // at the height its terrain samples there.
    // The two tiles of the level joined when the script starts; the east one
    // made two frames in, once they are drawn, and all three joined again.
    EXPECT_NE(frame.output.find("joined 2 of 2 terrain tiles at frame 1"), std::string::npos) << frame.output;
    EXPECT_NE(frame.output.find("made Terrain East at frame 3"), std::string::npos) << frame.output;
    EXPECT_NE(frame.output.find("joined 3 of 3 terrain tiles at frame 3"), std::string::npos) << frame.output;
    int skyPastTheEdge = 0;
    for (int j = 0; j < 10; ++j)
        for (int i = 0; i < 20; ++i)
            skyPastTheEdge += DistanceToFog(frame.At(0.9f + 0.1f * float(i) / 20.0f,
                                                     0.17f + 0.08f * float(j) / 10.0f)) < 20;
    EXPECT_LT(skyPastTheEdge, 20) << "the south tile beside the first";
    ExpectTheRaysMeetTheTiles(frame.output);
    // Fog is a blend towards its colour: no pixel comes out paler than it
    // (as the far ground did when the added splat pass was fogged too).
    int paler = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
        {
            const uint8_t* p = &frame.pixels[(size_t(y) * size_t(frame.width) + size_t(x)) * 4];
            paler += p[0] > kFog[0] + 12 && p[1] > kFog[1] + 12 && p[2] > kFog[2] + 12;
        }
    EXPECT_EQ(paler, 0) << "pixels paler than the fog";
    EXPECT_TRUE(MatchesReferenceImage(reference, frame.pixels.data(), frame.width, frame.height, 8));
}

TEST(SampleTerrainTest, TheCameraFliesOverTheSplattedTerrainOnTheGles3Device)
{
    ExpectTheFlightShowsTheTerrain("velmo-terrain-sample", "OpenGL ES 3", "Sample/terrain-flight-es3.png");
}

TEST(SampleTerrainTest, TheCameraFliesOverTheSplattedTerrainOnTheGles2Device)
{
    ExpectTheFlightShowsTheTerrain("velmo-terrain-sample-es2", "OpenGL ES 2",
                                   "Sample/terrain-flight-es2.png");
}

// Far on, the flight has crossed the seam onto the east tile the script
// made: its ground (green hills, its trees) under and ahead of the camera,
// at the clearance over that tile's own heights.
TEST(SampleTerrainTest, TheFlightCrossesOntoTheTileTheScriptMade)
{
    PlayerFolder folder("velmo-terrain-sample-east", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
    const PlayerFrame frame =
        folder.RunForFrameOnTheSteppedClock({"-scene", "TerrainSample", "-frames", "280", "-verbose"});
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    ASSERT_TRUE(frame.read) << frame.output;
    EXPECT_EQ(frame.output.find("Exception"), std::string::npos) << frame.output;
    ExpectTheRaysMeetTheTiles(frame.output);
    int ground = 0, sky = 0;
    for (int j = 0; j < 10; ++j)
        for (int i = 0; i < 40; ++i)
        {
            const std::vector<int> p =
                frame.At(0.02f + 0.96f * float(i) / 40.0f, 0.45f + 0.5f * float(j) / 10.0f);
            ground += p[1] > p[2] + 20 && p[1] > p[0];
            sky += DistanceToFog(p) < 20;
        }
    EXPECT_GT(ground, 300) << "the east tile's green hills below";
    EXPECT_EQ(sky, 0) << "no sky below the horizon";
    EXPECT_LT(DistanceToFog(frame.At(0.95f, 0.03f)), 20) << "the sky above";
}

// The render thread draws the direct device's frame.
TEST(SampleTerrainTest, TheCameraFliesOverTheSplattedTerrainOnTheRenderThread)
{
    ExpectTheFlightShowsTheTerrain("velmo-terrain-sample-thread", "OpenGL ES 3",
                                   "Sample/terrain-flight-es3.png", true);
}
} // namespace
