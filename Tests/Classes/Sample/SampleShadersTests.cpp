// The shaders sample, "ShadersSample", through the player's own start-up:
// two rows of tiles drawn with the showcase shaders (written in Vexil with
// block and line comments, a #line and a #warning directive, every kind of
// property, Categories, sub-shaders by LOD, passes reused by name, blend,
// stencil, fog and alpha-test states, a program only OpenGL ES 3 runs and
// fallbacks), and what Sample.SampleShaderLab does to their materials when
// it starts: materials made from a shader, from another material and from
// shader text, a texture tiled and shifted, a cutoff raised, a shared
// material against a renderer's own copy, a shader swapped; and a tile of
// four brushed plates of one mesh, each turned a quarter from its
// neighbours, drawn as one batch whose grain follows each plate's tangents
// moved into the world. A third row is drawn by fixed-function texture
// stages alone: a cube map reflected by a chrome ball and looked up by a
// ball's normals, and bumps lit by a DOT3 combiner; then a turned ball whose
// program lights it from the world's up and rims its outline. Each OpenGL ES
// device draws it against its own reviewed reference: the gradient program
// runs on ES 3.0 only, ES 2.0 takes the flat tint of the next sub-shader.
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
// The scene's layout in world units: an orthographic camera of half height
// 3.75 over tiles of 1.5 units, seven a row, 1.8 apart, two rows 2 apart
// and a third 1.9 below the second.
constexpr float kHalfHeight = 3.75f, kTile = 1.5f, kCell = kTile / 4.0f;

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
    // The middle of the checker's cell (x, y) of a tile (cell 0, 0 at the
    // bottom left, white; its neighbours grey).
    const uint8_t* Cell(int column, int row, int x, int y) const
    {
        return At(-5.4f + 1.8f * float(column) - kTile / 2.0f + kCell * (float(x) + 0.5f),
                  1.0f - 2.0f * float(row) - kTile / 2.0f + kCell * (float(y) + 0.5f));
    }
};

struct Expected
{
    const char* tile;
    int column, row, x, y;
    int r, g, b;
};

class SampleShadersTest : public SteppedSceneOnEachDeviceTest
{
protected:
    SampleShadersTest() : SteppedSceneOnEachDeviceTest("ShadersSample") {}
};

TEST_P(SampleShadersTest, EveryShowcaseShaderAndEveryScriptChangeShows)
{
    const bool es2 = GetParam() == 2;
    Host().SetMaxAPI(GetParam());
    Host().SetFrameLimit(10);
    Host().SetCaptureFrames(true);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(EngineGetRenderingAPI(), GetParam());
    EXPECT_EQ(Host().GLErrorCount(), 0) << std::hex << Host().LastGLError();
    EXPECT_FALSE(log.Contains("Exception")) << log.Text();
    EXPECT_FALSE(log.Contains("Setting to default shader")) << log.Text();
    EXPECT_FALSE(log.Contains("not found")) << log.Text();
    // Only the ES 3 program's pass is refused, and only where ES 3 is not.
    EXPECT_EQ(log.Contains("'Showcase/Gradient' - Pass 'GRADIENT' shader state not supported"), es2)
        << log.Text();

    for (const char* line : {
             "SampleShaderLab: found Showcase/Tinted (supported) and Showcase/Gradient (supported), no "
             "Showcase/No Such Shader (null) at frame 1",
             "SampleShaderLab: made a material of Showcase/Tinted, its tint (0.30, 0.60, 0.95, 1.00), queue "
             "2000, 1 pass at frame 1",
             "SampleShaderLab: compiled a material from source, its tint (0.20, 0.85, 0.30, 1.00) at frame 1",
             "SampleShaderLab: copied the tinted material, the copy (0.60, 0.30, 0.90, 1.00), the original "
             "(0.95, 0.45, 0.25, 1.00) at frame 1",
             "SampleShaderLab: tiled the checker, scale (2.00, 2.00), offset (0.12, 0.00) at frame 1",
             "SampleShaderLab: the shared material (0.95, 0.85, 0.20, 1.00), the instance (0.20, 0.80, 0.40, "
             "1.00) at frame 1",
             "SampleShaderLab: raised the cutoff; _Cutoff is a property, _Shine is not at frame 1",
             "SampleShaderLab: swapped the shader to Showcase/Gradient, queue 2000, glow (0.20, 1.00, 0.90, "
             "1.00) at frame 1",
             "SampleShaderLab: the overlay draws in queue 3000 with 2 passes at frame 1",
         })
        EXPECT_TRUE(log.Contains(line)) << line << "\n" << log.Text();

    const std::vector<uint8_t>& pixels = Host().LastFrame();
    const Frame frame{pixels, Host().LastFrameWidth(), Host().LastFrameHeight()};
    ASSERT_GE(pixels.size(), size_t(frame.width) * size_t(frame.height) * 4);

    const int background[3] = {31, 26, 41};
    std::vector<Expected> expected = {
        {"Tinted: the checker's white times the warm tint", 0, 0, 0, 0, 242, 115, 64},
        {"Overlay: the tint's pass, then half the overlay's blue", 2, 0, 0, 0, 147, 108, 159},
        {"Masked: a pass writing no colour, then the tint", 3, 0, 0, 0, 102, 230, 102},
        {"Script Made: a material made of the tinted shader", 5, 0, 1, 1, 77, 153, 242},
        {"From Source: a material of a shader compiled from text", 6, 0, 1, 1, 51, 217, 77},
        {"Copied: the copy turned violet", 0, 1, 0, 0, 153, 77, 230},
        {"Shared A: the shared material turned yellow", 1, 1, 1, 1, 242, 217, 51},
        {"Shared B: the same material", 2, 1, 1, 1, 242, 217, 51},
        {"Instance: the renderer's own copy, green", 3, 1, 1, 1, 51, 204, 102},
        {"Cutout: a white cell stays", 4, 1, 0, 0, 77, 153, 242},
        {"Cutout: a grey cell is cut out", 4, 1, 1, 0, background[0], background[1], background[2]},
    };
    // The ES 3 program fades the tint into the glow colour up the tile (an
    // eighth of the way in the bottom row's middle, seven eighths in the
    // top row's); ES 2 draws the flat tint.
    if (es2)
    {
        expected.push_back({"Gradient: the flat tint at the bottom", 4, 0, 1, 0, 230, 26, 26});
        expected.push_back({"Shader Swap: the flat tint at the bottom", 5, 1, 1, 0, 230, 26, 26});
        expected.push_back({"Gradient: the flat tint at the top", 4, 0, 1, 3, 230, 26, 26});
        expected.push_back({"Shader Swap: the flat tint at the top", 5, 1, 1, 3, 230, 26, 26});
    }
    else
    {
        expected.push_back({"Gradient: near the tint at the bottom", 4, 0, 1, 0, 233, 53, 29});
        expected.push_back({"Shader Swap: near the tint at the bottom", 5, 1, 1, 0, 207, 54, 51});
        expected.push_back({"Gradient: near the glow at the top", 4, 0, 1, 3, 253, 214, 48});
        expected.push_back({"Shader Swap: near the glow at the top", 5, 1, 1, 3, 72, 227, 205});
    }
    for (const Expected& e : expected)
    {
        const uint8_t* p = frame.Cell(e.column, e.row, e.x, e.y);
        EXPECT_NEAR(p[0], e.r, 14) << e.tile;
        EXPECT_NEAR(p[1], e.g, 14) << e.tile;
        EXPECT_NEAR(p[2], e.b, 14) << e.tile;
    }
    // The tiled checker repeats twice across the tile, shifted by half a
    // cell: its cells are an eighth of the tile wide, so two points an
    // eighth apart along its bottom row show both colours.
    const float tiledLeft = -5.4f + 1.8f - kTile / 2.0f, tiledBottom = 1.0f - kTile / 2.0f;
    const uint8_t* first = frame.At(tiledLeft + kTile / 8.0f, tiledBottom + kTile / 16.0f);
    const uint8_t* second = frame.At(tiledLeft + kTile / 4.0f, tiledBottom + kTile / 16.0f);
    EXPECT_GT(std::abs(int(first[0]) - int(second[0])), 20) << "the tiled checker";

    // The brushed plates (the second row's last tile, its middle at (5.4,
    // -1)): the grain runs along each plate's tangent, so the plates not
    // turned (bottom left, top right) show bands one above the other and
    // the turned ones bands side by side. Across a plate's middle, the
    // bands' edges are crossed going one way and not the other (the bright
    // bands' blue is above 150, the dark ones' below).
    const auto edges = [&](float x, float y, float dx, float dy)
    {
        int crossed = 0;
        bool bright = frame.At(x - 0.25f * dx, y - 0.25f * dy)[2] > 150;
        for (int i = 1; i <= 50; ++i)
        {
            const float t = -0.25f + 0.5f * float(i) / 50.0f;
            const bool now = frame.At(x + t * dx, y + t * dy)[2] > 150;
            crossed += now != bright;
            bright = now;
        }
        return crossed;
    };
    const struct
    {
        float x, y;
        bool turned;
    } plates[] = {
        {5.025f, -1.375f, false}, {5.775f, -1.375f, true}, {5.025f, -0.625f, true}, {5.775f, -0.625f, false}};
    for (const auto& plate : plates)
    {
        SCOPED_TRACE(testing::Message() << "the plate at " << plate.x << ", " << plate.y);
        const int upwards = edges(plate.x, plate.y, 0, 1), sideways = edges(plate.x, plate.y, 1, 0);
        EXPECT_GE(plate.turned ? sideways : upwards, 4);
        EXPECT_EQ(plate.turned ? upwards : sideways, 0);
    }

    // The third row (middles at y = -2.9), drawn by fixed-function stages
    // alone. The cube map's faces: +x red, -x cyan, +y white, -y brown,
    // +z green, -z magenta. The compass ball looks each normal up in view
    // space, so its middle (facing the camera) is +z and its edges the side
    // faces; the chrome ball mirrors the view direction about the normal,
    // tinted by (0.95, 0.95, 1): +z in its middle too, the side faces
    // nearer its middle, and -z (behind it) round its rim. The embossed
    // tile's pyramids take four shades from one light, DOT3 of each side's
    // normal with (0.3, 0.15, 0.4) times four. The rim ball's program takes
    // the world's up into the ball's space (_World2Object) and its normal
    // into the camera's (the transposed model-view matrix).
    struct FixedPoint
    {
        const char* what;
        float x, y;
        int r, g, b;
    };
    const float pyramid = -5.4f + 3.6f - kTile / 2.0f + kTile / 4.0f, texel = kTile / 16.0f;
    const FixedPoint fixedPoints[] = {
        {"compass: its middle faces +z", -3.6f, -2.9f, 70, 190, 80},
        {"compass: its left edge -x", -3.6f - 0.66f, -2.9f, 60, 200, 210},
        {"compass: its right edge +x", -3.6f + 0.66f, -2.9f, 230, 70, 60},
        {"compass: its top +y", -3.6f, -2.9f + 0.66f, 235, 235, 245},
        {"compass: its bottom -y", -3.6f, -2.9f - 0.66f, 120, 80, 40},
        {"chrome: +z in its middle", -5.4f, -2.9f, 66, 180, 80},
        {"chrome: -x on its left", -5.4f - 0.4f, -2.9f, 57, 190, 210},
        {"chrome: +x on its right", -5.4f + 0.5f, -2.9f, 219, 66, 60},
        {"chrome: +y above", -5.4f, -2.9f + 0.55f, 223, 223, 245},
        {"chrome: -y below", -5.4f, -2.9f - 0.45f, 114, 76, 40},
        {"chrome: -z round its rim", -5.4f - 0.68f, -2.9f, 190, 66, 200},
        {"embossed: the side facing +x", pyramid + 2.5f * texel, -3.275f, 255, 255, 255},
        {"embossed: the side facing +y", pyramid, -3.275f + 2.5f * texel, 209, 209, 209},
        {"embossed: the side facing -y", pyramid, -3.275f - 2.5f * texel, 117, 117, 117},
        {"embossed: the side facing -x", pyramid - 2.5f * texel, -3.275f, 71, 71, 71},
        // The rim ball, turned 70 degrees about the view axis: lit from the
        // world's top all the same (its left, where its own top went, stays
        // dark), dark where it faces the camera, its outline gold.
        {"rim: its top lit from above", 0.0f, -2.9f + 0.5f, 73, 92, 150},
        {"rim: its left unlit", -0.5f, -2.9f, 53, 59, 76},
        {"rim: its right unlit", 0.5f, -2.9f, 55, 60, 76},
        {"rim: its middle faces the camera", 0.0f, -2.9f, 18, 31, 71},
        {"rim: its outline", -0.72f, -2.9f, 169, 150, 91},
    };
    for (const FixedPoint& f : fixedPoints)
    {
        const uint8_t* p = frame.At(f.x, f.y);
        EXPECT_NEAR(p[0], f.r, 14) << f.what;
        EXPECT_NEAR(p[1], f.g, 14) << f.what;
        EXPECT_NEAR(p[2], f.b, 14) << f.what;
    }

    EXPECT_TRUE(
        MatchesReferenceImage(es2 ? "Sample/sample-shaders-gles2.png" : "Sample/sample-shaders-gles3.png",
                              pixels.data(), frame.width, frame.height, 8));
}

INSTANTIATE_TEST_SUITE_P(Api, SampleShadersTest, testing::Values(2, 3),
                         [](const testing::TestParamInfo<int>& info)
                         { return info.param == 2 ? std::string("Gles2") : std::string("Gles3"); });
} // namespace
