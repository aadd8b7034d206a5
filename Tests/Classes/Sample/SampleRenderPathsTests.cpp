// The render-paths level through the built player: a vertex-lit camera
// (left third), a deferred one (middle third) and a forward one (right
// third) each take their stored rendering path and draw the same lit cube;
// the vertex-lit camera's cube is drawn by the material's "Vertex" pass
// (fixed-function light with a cool glow), the forward one's by its
// "ForwardBase" pass and the deferred one's by its pre-pass passes through
// the light buffer, which light it as the forward pass does. The deferred
// camera's image comes from its intermediate into its own third of the
// screen. The ball under the cube has the built-in default material: the
// vertex-lit camera draws it through that material's own "Vertex" pass, lit
// towards the light and dark away from it, the others through its plain
// pass in its flat colour. A floor under them takes the sun's soft shadow,
// a spot light from behind and a lamp (a point light casting shadows into a
// cube map) in front, whose lens flare each camera's flare layer draws: a
// glow on the lamp and, along the line to the view's centre, a blue ring, a
// green dot and a pink glow. The deferred camera's light buffer adds the
// spot and the lamp to the floor and the cube as the forward material's
// added pass does, each with its shadow map. Up right a tile of one
// fixed-function pass (lit, three texture stages, the last sphere-mapped,
// its own linear fog) looks the same on every path. The cameras clear to
// the level's six-sided sky, the deferred one to the dusk sky of its own
// Skybox component. In front of the cube's top corner a pane of hot air
// grabs what each camera has drawn and draws it back rippled and warmed.
// Down left a tile with the default material takes the level's baked
// lightmap: the vertex-lit camera draws it through the material's
// "VertexLM" pass (a warm spot of baked light in its top left, the rest in
// shade), the others in the material's flat colour. Both OpenGL ES
// devices.
#include "Tests/Classes/PlayerFrameRun.h"
#include "Tests/Support/ImageCompare.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
void ExpectEachCameraDrawsItsPath(const char* folderName, const char* apiLine, const char* reference)
{
    PlayerFolder folder(folderName, VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
    const PlayerFrame frame = folder.RunForFrameOnTheSteppedClock({"-scene", "RenderPaths", "-frames", "10"});
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    ASSERT_TRUE(frame.read) << frame.output;
    EXPECT_NE(frame.output.find(apiLine), std::string::npos) << frame.output;
    EXPECT_EQ(frame.output.find("could not be loaded"), std::string::npos) << frame.output;
    // The deferred camera renders in HDR on both devices (its light buffer
    // and intermediate in half floats): no device falls back to 8 bits.
    EXPECT_EQ(frame.output.find("without HDR buffers"), std::string::npos) << frame.output;
    // The cube's shaded (right) face in each third.
    const std::vector<int> vertexLit = frame.At(0.24f, 0.45f);
    const std::vector<int> deferred = frame.At(0.57f, 0.45f);
    const std::vector<int> forward = frame.At(0.9f, 0.45f);
    EXPECT_GT(vertexLit[2], vertexLit[0]) << "the Vertex pass's glow";
    EXPECT_GT(deferred[0], deferred[2]) << "the light buffer";
    EXPECT_GT(forward[0], forward[2]) << "the ForwardBase pass";
    // The ball's side towards the light (upper left) and away from it.
    const std::vector<int> litSide = frame.At(0.15f, 0.79f);
    const std::vector<int> darkSide = frame.At(0.19f, 0.87f);
    EXPECT_GT(litSide[1], 230) << "the default material's Vertex pass";
    EXPECT_LT(darkSide[1], 150);
    for (float third : {1.0f / 3.0f, 2.0f / 3.0f})
    {
        const std::vector<int> towards = frame.At(third + 0.15f, 0.79f);
        const std::vector<int> away = frame.At(third + 0.19f, 0.87f);
        const int tint[3] = {89, 204, 115};
        for (int c = 0; c < 3; ++c)
        {
            EXPECT_NEAR(towards[size_t(c)], tint[c], 3) << "the plain pass, third at " << third;
            EXPECT_NEAR(away[size_t(c)], tint[c], 3) << "the plain pass, third at " << third;
        }
    }
    // The lamp's flare in every third, at full brightness from the fifth
    // frame (the level's fade speed is 12 a second): the glow on
    // the lamp, the ring and the glow beyond the view's centre.
    for (float third : {0.0f, 1.0f / 3.0f, 2.0f / 3.0f})
    {
        SCOPED_TRACE(third);
        const std::vector<int> glow = frame.At(third + 0.295f, 0.83f);
        EXPECT_GT(glow[0], 240);
        EXPECT_GT(glow[1], 240);
        const std::vector<int> ring = frame.At(third + 0.257f, 0.633f);
        EXPECT_GT(ring[2], ring[1] + 40) << "the blue ring";
        const std::vector<int> far = frame.At(third + 0.033f, 0.2f);
        EXPECT_GT(far[0], far[1] + 40) << "the pink glow";
        EXPECT_GT(far[2], far[1] + 40) << "the pink glow";
    }
    // The sky above the cube: the level's (blue) in the outer thirds, the
    // deferred camera's own in the middle.
    for (float third : {0.0f, 2.0f / 3.0f})
    {
        const std::vector<int> sky = frame.At(third + 0.17f, 0.03f);
        EXPECT_GT(sky[2], sky[0] + 40) << "the level's sky, third at " << third;
    }
    const std::vector<int> dusk = frame.At(0.5f, 0.03f);
    EXPECT_GE(dusk[0], dusk[2]) << "the deferred camera's sky";
    EXPECT_GT(dusk[0], 30) << "the deferred camera's sky";
    // The tile's face: the texture's light and dark squares, lit, with the
    // second stage's glow, the third's reflection and the pass's fog, the
    // same in every third.
    const std::vector<int> lightSquare = frame.At(0.275f, 0.07f);
    const std::vector<int> darkSquare = frame.At(0.265f, 0.07f);
    EXPECT_GT(lightSquare[1], darkSquare[1] + 10) << "the face texture";
    EXPECT_GT(darkSquare[0], darkSquare[2] + 4) << "the glow, under the reflected sky";
    EXPECT_LT(lightSquare[0], 250) << "the fog";
    for (float third : {1.0f / 3.0f, 2.0f / 3.0f})
        for (float u : {0.265f, 0.275f})
        {
            const std::vector<int> first = frame.At(u, 0.07f);
            const std::vector<int> other = frame.At(third + u, 0.07f);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(other[size_t(c)], first[size_t(c)], 4) << "the tile, third at " << third;
        }
    // The lamp lights the lower part of the cube's side towards it, through
    // the light buffer and the forward material's added pass alike.
    for (float third : {1.0f / 3.0f, 2.0f / 3.0f})
    {
        SCOPED_TRACE(third);
        const std::vector<int> low = frame.At(third + 0.225f, 0.63f);
        const std::vector<int> high = frame.At(third + 0.225f, 0.35f);
        EXPECT_GT(low[0], high[0] + 25) << "the lamp";
        const std::vector<int> other =
            frame.At(third == 1.0f / 3.0f ? 2.0f / 3.0f + 0.225f : 1.0f / 3.0f + 0.225f, 0.63f);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(low[size_t(c)], other[size_t(c)], 14) << "the lamp on both paths";
    }
    // The blue spot on the forward floor beside the ball, where the sun
    // alone gives a warm grey.
    const std::vector<int> spotLit = frame.At(2.0f / 3.0f + 0.027f, 0.78f);
    EXPECT_GT(spotLit[2], spotLit[0] + 15) << "the spot light";
    // On the cube's sunlit face, away from the flare, the deferred third is
    // the forward third; on its side towards the lamp the light buffer only
    // adds.
    for (float u : {0.2f, 0.4f, 0.6f, 0.8f})
        for (float v : {0.3f, 0.45f, 0.6f})
        {
            if ((u == 0.2f && v == 0.3f) || (u >= 0.6f && v == 0.6f))
                continue;
            const std::vector<int> d = frame.At((1.0f + u) / 3.0f, v);
            const std::vector<int> f = frame.At((2.0f + u) / 3.0f, v);
            for (int c = 0; c < 3; ++c)
                if (u < 0.5f)
                    EXPECT_NEAR(d[size_t(c)], f[size_t(c)], 6) << u << " " << v;
                else
                    EXPECT_GE(d[size_t(c)], f[size_t(c)] - 6) << u << " " << v;
        }
    // The heat haze (a third's u 0.33 to 0.52, v 0.05 to 0.25) on every
    // path: the sky behind it warmed by its tint, and the cube's top left
    // edge (red above 120, where the sky and the horizon stay below 80),
    // which runs straight down to the left, moved back and forth by the
    // ripple row by row.
    for (float third : {0.0f, 1.0f / 3.0f, 2.0f / 3.0f})
    {
        SCOPED_TRACE(third);
        const std::vector<int> hazed = frame.At(third + 0.42f / 3.0f, 0.08f);
        const std::vector<int> sky = frame.At(third + 0.28f / 3.0f, 0.08f);
        EXPECT_NEAR(hazed[0], sky[0], 4) << "the tint keeps red";
        EXPECT_LE(hazed[2] + 10, sky[2]) << "the tint takes blue";
        const int left = int(float(frame.width) * (third + 0.335f / 3.0f));
        const int right = int(float(frame.width) * (third + 0.51f / 3.0f));
        std::vector<int> edges;
        for (int y = int(float(frame.height) * 0.1f); y < int(float(frame.height) * 0.25f); ++y)
            for (int x = left; x < right; ++x)
            {
                const size_t i = (size_t(y) * size_t(frame.width) + size_t(x)) * 4;
                if (frame.pixels[i] > 120)
                {
                    edges.push_back(x);
                    break;
                }
            }
        ASSERT_GT(edges.size(), 20u) << "the cube's corner is not seen through the pane";
        int travelled = 0;
        for (size_t i = 1; i < edges.size(); ++i)
            travelled += std::abs(edges[i] - edges[i - 1]);
        EXPECT_GT(travelled, std::abs(edges.back() - edges.front()) + 10) << "no ripple";
    }
    // The baked tile: its lightmap on the vertex-lit path (the spot's
    // middle brightened to white but for blue, its rim warm, its shade dark
    // and blue), its flat colour (0.9, 0.9, 0.85) elsewhere.
    const std::vector<int> baked = frame.At(0.0405f, 0.881f);
    const std::vector<int> rim = frame.At(0.057f, 0.88f);
    const std::vector<int> shade = frame.At(0.07f, 0.925f);
    EXPECT_GT(baked[0], 240) << "the lightmap's spot";
    EXPECT_GT(baked[1], 240) << "the lightmap's spot";
    EXPECT_LT(baked[2], 220) << "the lightmap's spot";
    EXPECT_GT(rim[0], rim[2] + 100) << "the lightmap's rim";
    EXPECT_LT(shade[0], 80) << "the lightmap's shade";
    EXPECT_GT(shade[2], shade[0] + 20) << "the lightmap's shade";
    for (float third : {1.0f / 3.0f, 2.0f / 3.0f})
        for (float u : {0.0405f, 0.07f})
        {
            const std::vector<int> flat = frame.At(third + u, u == 0.07f ? 0.925f : 0.881f);
            const int colour[3] = {230, 230, 217};
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(flat[size_t(c)], colour[c], 4) << "the baked tile, third at " << third;
        }
    EXPECT_TRUE(MatchesReferenceImage(reference, frame.pixels.data(), frame.width, frame.height, 8));
}

TEST(SampleRenderPathsTest, EachCameraDrawsThroughItsStoredPathOnTheGles3Device)
{
    ExpectEachCameraDrawsItsPath("velmo-render-paths", "OpenGL ES 3", "Sample/render-paths.png");
}

TEST(SampleRenderPathsTest, EachCameraDrawsThroughItsStoredPathOnTheGles2Device)
{
    // The ES 2.0 device compares the shadow maps' depths itself: the soft
    // shadows' edges differ from the ES 3.0 device's by a few steps.
    ExpectEachCameraDrawsItsPath("velmo-render-paths-es2", "OpenGL ES 2", "Sample/render-paths-gles2.png");
}
} // namespace
