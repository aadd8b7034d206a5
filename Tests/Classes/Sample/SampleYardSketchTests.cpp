// The streamed yard on its own through the built player: its lantern posts
// and the sketch its camera's script draws with the immediate calls.
// - Lanterns: the yard's lantern layer has a dim moon for its main light,
//   two lanterns that take the pixel lights (the west post warm, the east
//   one green), four more that the forward path hands to the shader as
//   vertex lights (the stones before the pedestal turn blue on the face
//   towards the blue one, which is never a pixel light), and an unimportant
//   directional bounce and the surplus lantern in the objects' spherical
//   harmonics.
// - The stones themselves come from Graphics.DrawMesh alone (no object
//   holds them), one through each of its forms.
// - After the camera draws: a yellow frame traced round the view with GL
//   lines in screen space, a cyan diamond above the pedestal in world space
//   under the camera's projection, and two white cubes from
//   Graphics.DrawMeshNow beside it.
// - Two signs, each one fixed-function pass (lit through colour material,
//   texture combiners of every kind, texgen from the object's and the eye's
//   coordinates, alpha test, exponential fog), alike on both devices.
// - The badge (the cube face tinted orange by Graphics.Blit with a
//   material, once at start) and the map (a disabled camera rendered by the
//   script through a zoomed projection, showing the red ball) drawn by OnGUI
//   in the view's top corners.
// - Beside the view, a vertex-lit camera of the yard's shows a tile lit by
//   the yard's own lightmap.
// The frame is the same on each device and on the render thread, and
// matches its reviewed reference.
#include "Tests/Classes/PlayerFrameRun.h"
#include "Tests/Support/ImageCompare.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The yard's camera covers the top left 15 % x 18 % of the headless
// 1334 x 750 frame: 200 x 135 pixels.
constexpr int kViewWidth = 200, kViewHeight = 135;

struct YardRun
{
    int api;
    bool renderThread;
    const char* name;
};

class SampleYardSketchTest : public testing::TestWithParam<YardRun>
{
};

std::string YardRunName(const testing::TestParamInfo<YardRun>& info)
{
    return info.param.name;
}

struct YardRgb
{
    int r, g, b;
};

YardRgb YardPixel(const PlayerFrame& frame, int x, int y)
{
    const size_t i = (size_t(y) * size_t(frame.width) + size_t(x)) * 4;
    return {frame.pixels[i], frame.pixels[i + 1], frame.pixels[i + 2]};
}

bool IsFrameYellow(const YardRgb& p)
{
    return p.r > 230 && p.g > 190 && p.b < 90;
}
} // namespace

TEST_P(SampleYardSketchTest, TheLanternsLightThePostsAndTheScriptSketchesOverTheView)
{
    const int api = GetParam().api;
    PlayerFolder folder("velmo-yard-sketch", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
    // The badge is tinted in the first frame: every frame is drawn.
    folder.DrawEveryFrame();
    std::vector<std::string> arguments = {"-scene", "StreamedYard", "-frames", "30", "-verbose"};
    if (GetParam().renderThread)
        arguments.push_back("-render-thread");
    const PlayerFrame frame = folder.RunForFrameOnTheSteppedClock(arguments);
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    ASSERT_TRUE(frame.read) << frame.output;
    ASSERT_EQ(frame.width, 1334);
    ASSERT_EQ(frame.height, 750);
    ASSERT_NE(frame.output.find(api == 2 ? "Creating OpenGLES2.0 graphics device"
                                         : "Creating OpenGL ES 3.0 graphics device"),
              std::string::npos)
        << "run the Gles2 instance with MESA_GLES_VERSION_OVERRIDE=2.0:\n"
        << frame.output;
    EXPECT_NE(
        frame.output.find("SampleYardSketch: sketching over a view at 0.00,0.82 of 0.15 x 0.18, 45 degrees, "
                          "depth 2, perspective, LDR, 2 cameras drawing"),
        std::string::npos)
        << frame.output;
    EXPECT_EQ(frame.output.find("nothing is sketched"), std::string::npos) << frame.output;
    EXPECT_EQ(frame.output.find("requires material.SetPass"), std::string::npos) << frame.output;

    // The frame: a yellow line near each edge of the view, at its middle.
    auto lineAcross = [&](int x0, int y0, int dx, int dy, int steps)
    {
        for (int i = 0; i < steps; ++i)
            if (IsFrameYellow(YardPixel(frame, x0 + dx * i, y0 + dy * i)))
                return true;
        return false;
    };
    EXPECT_TRUE(lineAcross(0, kViewHeight / 2, 1, 0, 10)) << "the left edge";
    EXPECT_TRUE(lineAcross(kViewWidth - 1, kViewHeight / 2, -1, 0, 10)) << "the right edge";
    EXPECT_TRUE(lineAcross(kViewWidth / 2, 0, 0, 1, 10)) << "the top edge";
    EXPECT_TRUE(lineAcross(kViewWidth / 2, kViewHeight - 1, 0, -1, 10)) << "the bottom edge";
    // ... and none beyond the view.
    EXPECT_FALSE(lineAcross(kViewWidth + 4, kViewHeight / 2, 1, 0, 10));

    // The diamond above the ball, the two cubes either side of it.
    const YardRgb diamond = YardPixel(frame, 100, 22);
    EXPECT_GT(diamond.b, 230);
    EXPECT_GT(diamond.g, 220);
    EXPECT_LT(diamond.r, 90);
    for (int x : {78, 122})
    {
        const YardRgb cube = YardPixel(frame, x, 22);
        EXPECT_GT(cube.r + cube.g + cube.b, 3 * 240) << "the cube drawn at once, x " << x;
    }

    // The posts: warm in the west, green in the east (the pixel lanterns).
    const YardRgb west = YardPixel(frame, 55, 60), east = YardPixel(frame, 145, 60);
    EXPECT_GT(west.r, west.g + 10) << "the warm lantern";
    EXPECT_GT(west.r, west.b + 5) << "the warm lantern";
    EXPECT_GT(east.g, east.r + 15) << "the green lantern";
    // The west stone's face towards the blue lantern, a vertex light only.
    const YardRgb blueFace = YardPixel(frame, 45, 108);
    EXPECT_GT(blueFace.b, blueFace.r + 50) << "the blue vertex light";
    EXPECT_GT(blueFace.b, blueFace.g + 40) << "the blue vertex light";
    // The three stones stand where DrawMesh put them: neither grass nor the
    // white ground.
    for (const auto& [x, y] : {std::pair{50, 103}, std::pair{100, 110}, std::pair{150, 103}})
    {
        const YardRgb stone = YardPixel(frame, x, y);
        EXPECT_LT(stone.g, stone.r + 30) << "not grass at " << x << "," << y;
        EXPECT_LT(stone.r + stone.g + stone.b, 3 * 200) << "not the ground at " << x << "," << y;
    }

    // The signs, each one fixed-function pass: the west one orange (the face
    // doubled, the ink added signed, the object-linear stripe and the ink
    // multiplied and added), the east one black where its inverted face is
    // dark and teal where the wash from the eye's coordinates dots it light.
    const YardRgb westSign = YardPixel(frame, 14, 70);
    EXPECT_GT(westSign.r, 230);
    EXPECT_GT(westSign.g, 90);
    EXPECT_LT(westSign.g, 150);
    EXPECT_LT(westSign.b, 90);
    int teal = 0, black = 0;
    for (int y = 60; y < 84; ++y)
        for (int x = 168; x < 196; ++x)
        {
            const YardRgb p = YardPixel(frame, x, y);
            teal += p.g > p.r + 20 && p.g > p.b && p.b > 60;
            black += p.r + p.g + p.b < 60;
        }
    EXPECT_GT(teal, 30) << "the east sign's eye-linear wash";
    EXPECT_GT(black, 50) << "the east sign's dark squares";

    // The badge: the face texture's squares, tinted orange.
    const YardRgb badge = YardPixel(frame, 14, 14);
    EXPECT_GT(badge.r, 200);
    EXPECT_GT(badge.r, badge.g + 60);
    EXPECT_GT(badge.g, badge.b + 40);
    // The map shows the red ball, much larger than the view shows it.
    int red = 0;
    for (int y = 6; y < 42; ++y)
        for (int x = 146; x < 194; ++x)
        {
            const YardRgb p = YardPixel(frame, x, y);
            red += p.r > 180 && p.g < 110 && p.b < 110;
        }
    EXPECT_GT(red, 40) << "the ball on the map";

    // Beside the view, the yard's own vertex-lit camera shows its baked
    // tile lit by the yard's lightmap: a cool glow on shade.
    const YardRgb baked = YardPixel(frame, 240, 67);
    EXPECT_GT(baked.b, baked.r + 60) << "the yard's baked light";
    EXPECT_GT(baked.b, 150) << "the yard's baked light";

    // The yard's corner against its reference.
    std::vector<uint8_t> corner;
    for (int y = 0; y < kViewHeight; ++y)
        corner.insert(corner.end(), frame.pixels.begin() + ptrdiff_t(y * frame.width * 4),
                      frame.pixels.begin() + ptrdiff_t((y * frame.width + kViewWidth) * 4));
    EXPECT_TRUE(MatchesReferenceImage(api == 2 ? "Sample/yard-sketch-gles2.png" : "Sample/yard-sketch.png",
                                      corner.data(), kViewWidth, kViewHeight, 8));
}

// The device is the test process's: the ES 2.0 instance runs where ctest
// sets MESA_GLES_VERSION_OVERRIDE=2.0 (tests named Gles2), which the player
// started from it inherits.
INSTANTIATE_TEST_SUITE_P(Device, SampleYardSketchTest,
                         testing::Values(YardRun{2, false, "Gles2"}, YardRun{3, false, "Gles3"},
                                         YardRun{3, true, "Gles3RenderThread"}),
                         YardRunName);
