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
// pass in its flat colour. Both OpenGL ES devices.
#include "Tests/Classes/PlayerFrameRun.h"
#include "Tests/Support/ImageCompare.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
void ExpectEachCameraDrawsItsPath(const char* folderName, const char* apiLine)
{
    PlayerFolder folder(folderName, VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
    const PlayerFrame frame = folder.RunForFrameOnTheSteppedClock({"-scene", "RenderPaths", "-frames", "10"});
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    ASSERT_TRUE(frame.read) << frame.output;
    EXPECT_NE(frame.output.find(apiLine), std::string::npos) << frame.output;
    EXPECT_EQ(frame.output.find("could not be loaded"), std::string::npos) << frame.output;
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
    // Inside the cube's faces the deferred third is the forward third.
    for (float u : {0.2f, 0.4f, 0.6f, 0.8f})
        for (float v : {0.3f, 0.45f, 0.6f})
        {
            const std::vector<int> d = frame.At((1.0f + u) / 3.0f, v);
            const std::vector<int> f = frame.At((2.0f + u) / 3.0f, v);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(d[size_t(c)], f[size_t(c)], 6) << u << " " << v;
        }
    EXPECT_TRUE(
        MatchesReferenceImage("Sample/render-paths.png", frame.pixels.data(), frame.width, frame.height, 8));
}

TEST(SampleRenderPathsTest, EachCameraDrawsThroughItsStoredPathOnTheGles3Device)
{
    ExpectEachCameraDrawsItsPath("velmo-render-paths", "OpenGL ES 3");
}

TEST(SampleRenderPathsTest, EachCameraDrawsThroughItsStoredPathOnTheGles2Device)
{
    ExpectEachCameraDrawsItsPath("velmo-render-paths-es2", "OpenGL ES 2");
}
} // namespace
