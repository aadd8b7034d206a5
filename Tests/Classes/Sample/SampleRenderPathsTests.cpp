// The render-paths level through the built player: a vertex-lit camera
// (left third), a deferred one (whole screen, under the others: its path
// draws through the forward loop, as the deferred loop is not built) and a
// forward one (right third) each take their stored rendering path and draw
// the same lit cube; the vertex-lit camera's cube is drawn by the material's
// "Vertex" pass (fixed-function light with a cool glow), the others' by its
// "ForwardBase" pass. Both OpenGL ES devices.
#include "Tests/Classes/PlayerFrameRun.h"
#include "Tests/Support/ImageCompare.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
bool CopyBuiltData(const std::string& to)
{
    std::error_code error;
    const std::filesystem::path built = std::filesystem::path(VELMO_PLAYER_PATH).parent_path() / "Data";
    std::filesystem::copy(built, to, std::filesystem::copy_options::recursive, error);
    return !error;
}

void ExpectEachCameraDrawsItsPath(const char* folderName, const char* apiLine)
{
    PlayerFolder folder(folderName, VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltData(folder.DataFolder()));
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
    EXPECT_GT(deferred[0], deferred[2]) << "the ForwardBase pass";
    EXPECT_GT(forward[0], forward[2]) << "the ForwardBase pass";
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
