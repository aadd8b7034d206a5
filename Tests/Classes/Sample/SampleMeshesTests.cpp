// The meshes sample, "MeshesSample", through the player's own start-up: six
// strips skinned to a chain of three turned bones, drawn with one, two and
// four bones a vertex, with and without normals, one against a root bone; a
// bulb its blend shape alone swells and a leaf whose bones and blend shape
// both act; a banner of three sub-meshes, each with its own material; a
// mesh of each topology besides triangles (quads, lines, a line strip,
// points); two skinned strips off screen, one updated there; and
// Sample.SampleHierarchyKeeper's moves between parents. Each OpenGL ES
// device draws it against its own reviewed reference.
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Classes/BuiltGamePlayerTestFixture.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// The camera: orthographic, half height 3.75 units.
constexpr float kHalfHeight = 3.75f;

struct Frame
{
    const std::vector<uint8_t>& pixels;
    int width, height;

    float Scale() const { return float(height) / (2.0f * kHalfHeight); }
    const uint8_t* At(float x, float y) const
    {
        const int px = std::clamp(int(float(width) / 2.0f + x * Scale()), 0, width - 1);
        const int py = std::clamp(int(float(height) / 2.0f - y * Scale()), 0, height - 1);
        return &pixels[(size_t(py) * size_t(width) + size_t(px)) * 4];
    }
};

class SampleMeshesTest : public BuiltGamePlayerTest, public testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        BuiltGamePlayerTest::SetUp();
        TimeManager::SetClockOverrideForTesting(&SteppedHostClock);
        StartOnScene("MeshesSample");
    }
    void TearDown() override
    {
        TimeManager::SetClockOverrideForTesting(nullptr);
        Host().SetMaxAPI(3);
        BuiltGamePlayerTest::TearDown();
    }
};

TEST_P(SampleMeshesTest, SkinningSubMeshesTopologiesAndHierarchiesShow)
{
    Host().SetMaxAPI(GetParam());
    Host().SetFrameLimit(20);
    Host().SetCaptureFrames(true);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(EngineGetRenderingAPI(), GetParam());
    EXPECT_EQ(Host().GLErrorCount(), 0) << std::hex << Host().LastGLError();
    for (const char* slip : {"Exception", "Skinned mesh stream", "Bone influences", "requires a mesh",
                             "Failed setting triangles", "Failed getting triangles"})
        EXPECT_FALSE(log.Contains(slip)) << slip << "\n" << log.Text();

    for (const char* line : {
             // Kept where it hung over the left post: (1.2, -1) + (0.3, 0.45).
             "the lantern hangs from Right Post, still at (1.5, -0.6, 0.0) at frame 1",
             // Its place beside its post kept, turned with the right post.
             "the pennant flies from Right Post, now at (2.2, -0.9, 0.0) at frame 1",
             // The first and third lamps are inactive.
             "the rack shows 2 of its 4 lamps, the first lit Lamp 2 at frame 1",
             // 36 links deep, turned 10 degrees clockwise about its root.
             "the vine's tip reaches (4.4, -1.4, 0.0) at frame 1",
         })
        EXPECT_TRUE(log.Contains(line)) << line << "\n" << log.Text();

    const std::vector<uint8_t>& pixels = Host().LastFrame();
    const Frame frame{pixels, Host().LastFrameWidth(), Host().LastFrameHeight()};
    ASSERT_GE(pixels.size(), size_t(frame.width) * size_t(frame.height) * 4);

    EXPECT_TRUE(MatchesReferenceImage(GetParam() == 2 ? "Sample/sample-meshes-gles2.png"
                                                      : "Sample/sample-meshes-gles3.png",
                                      pixels.data(), frame.width, frame.height, 8));
}

INSTANTIATE_TEST_SUITE_P(Api, SampleMeshesTest, testing::Values(2, 3),
                         [](const testing::TestParamInfo<int>& info)
                         { return info.param == 2 ? std::string("Gles2") : std::string("Gles3"); });
} // namespace
