// The effects sample scene: its camera draws a bright star, a ring and two
// sprites through the bloom (with anamorphic flares) and the colour
// correction curves (stored in the scene) of the first-pass script assembly,
// its shaders from the scene's own content; a second camera draws the star
// through the fast bloom and the blur into a texture, shown in the top right
// corner. Below the corner view a disabled camera, a copy of the first
// that a script renders on demand with a replacement shader, shows every
// shape as a flat green silhouette; and a pane of hot air (a grab pass)
// over the zombie's left half draws the screen behind it back rippled and
// warmed. Down the left edge, lanterns batched statically (one combined
// mesh in world space, a sub-mesh each) light but the one switched off; over
// the crate's right half a pane of tinted glass without shader programs
// shows the grabbed screen behind it. The built
// player's -png frame and the frame on each OpenGL ES device match their
// reviewed references, and no effect reports a missing shader or switches
// itself off.
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Classes/BuiltGamePlayerTestFixture.h"
#include "Tests/Classes/PlayerFrameRun.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
bool CopyBuiltEffectsData(const std::string& to)
{
    std::error_code error;
    const std::filesystem::path built = std::filesystem::path(VELMO_PLAYER_PATH).parent_path() / "Data";
    std::filesystem::copy(built, to, std::filesystem::copy_options::recursive, error);
    return !error;
}

void ExpectNoEffectReports(const std::string& output)
{
    EXPECT_EQ(output.find("Missing shader"), std::string::npos) << output;
    EXPECT_EQ(output.find("has been disabled"), std::string::npos) << output;
    EXPECT_EQ(output.find("is not supported on this platform"), std::string::npos) << output;
    EXPECT_EQ(output.find("Exception"), std::string::npos) << output;
}

int Sum(const std::vector<uint8_t>& pixels, int width, int x, int y)
{
    const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 4;
    return pixels[at] + pixels[at + 1] + pixels[at + 2];
}

// The corner view holds the only bright thing in the right quarter of the
// frame: its star. Along the row through the star's brightest pixel, the
// star rises from the view's dark background over `edge` pixels (from a
// fifth to four fifths of the way up): about one for a sharp sprite, several
// once blurred.
struct CornerStar
{
    int background = 0;
    int peak = 0;
    int edge = 0;
};

CornerStar MeasureTheCornerStar(const std::vector<uint8_t>& pixels, int width, int height)
{
    const int left = width * 3 / 4, right = width * 97 / 100;
    CornerStar star;
    int row = 0, peakX = left;
    for (int y = 0; y < height; ++y)
        for (int x = left; x < right; ++x)
            if (const int sum = Sum(pixels, width, x, y); sum > star.peak)
            {
                star.peak = sum;
                row = y;
                peakX = x;
            }
    star.background = Sum(pixels, width, left + 2, row);
    const int low = star.background + (star.peak - star.background) / 5;
    const int high = star.background + (star.peak - star.background) * 4 / 5;
    for (int x = left; x < peakX; ++x)
    {
        const int sum = Sum(pixels, width, x, row);
        star.edge += sum > low && sum < high;
    }
    return star;
}
} // namespace

TEST(SampleEffectsSceneTest, TheBuiltPlayersFrameShowsTheBloomedScene)
{
    PlayerFolder folder("velmo-effects-sample", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltEffectsData(folder.DataFolder()));
    const PlayerFrame frame =
        folder.RunForFrameOnTheSteppedClock({"-scene", "EffectsSample", "-frames", "5"});
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    ASSERT_TRUE(frame.read) << frame.output;
    ExpectNoEffectReports(frame.output);
    EXPECT_TRUE(MatchesReferenceImage("Sample/effects-sample.png", frame.pixels.data(), frame.width,
                                      frame.height, 8));
}

namespace
{
class SampleEffectsSceneOnEachDeviceTest : public SteppedSceneOnEachDeviceTest
{
protected:
    SampleEffectsSceneOnEachDeviceTest() : SteppedSceneOnEachDeviceTest("EffectsSample") {}
    // The scene's first five frames on the device of the parameter, each
    // one kept; true when the player ended well, without a GL error.
    bool RunFiveFrames(const LogCapture& log)
    {
        Host().SetMaxAPI(GetParam());
        Host().SetFrameLimit(5);
        Host().SetCaptureFrames(true);
        const int status = RunPlayer();
        EXPECT_EQ(status, 0) << log.Text();
        EXPECT_EQ(Host().GLErrorCount(), 0) << std::hex << Host().LastGLError();
        return status == 0;
    }
};

TEST_P(SampleEffectsSceneOnEachDeviceTest, TheStarGlowsIntoTheBackground)
{
    LogCapture log;
    ASSERT_TRUE(RunFiveFrames(log));
    EXPECT_EQ(EngineGetRenderingAPI(), GetParam());
    ExpectNoEffectReports(log.Text());
    const std::vector<uint8_t>& frame = Host().LastFrame();
    const int width = Host().LastFrameWidth(), height = Host().LastFrameHeight();
    ASSERT_GE(frame.size(), size_t(width) * size_t(height) * 4);
    // Beside the star, where the camera cleared to a dark blue, the glow
    // lifts the background well above the far corner.
    const int corner = Sum(frame, width, 2, height - 3);
    EXPECT_GT(Sum(frame, width, width / 2, height / 2 - height / 4), corner + 60);
    // The curves warm the image: the dark blue background comes out with
    // more red than blue.
    const size_t cornerAt = (size_t(height - 3) * size_t(width) + 2) * 4;
    EXPECT_GT(frame[cornerAt], frame[cornerAt + 2]);
    // The corner's star, softened by the fast bloom and the blur.
    const CornerStar star = MeasureTheCornerStar(frame, width, height);
    EXPECT_GT(star.peak, star.background + 300);
    EXPECT_GE(star.edge, 4) << "a sharp edge: the blur did not reach the corner view";
    EXPECT_TRUE(MatchesReferenceImage(GetParam() == 2 ? "Sample/effects-sample-gles2.png"
                                                      : "Sample/effects-sample-gles3.png",
                                      frame.data(), width, height, 8));
}

bool IsGreen(const std::vector<uint8_t>& pixels, int width, int x, int y)
{
    const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 4;
    return pixels[at + 1] > pixels[at] + 60 && pixels[at + 1] > pixels[at + 2] + 60;
}

// The scene's world units on the frame: the camera at the origin sees 8
// units (orthographic size 4) over the frame's height.
struct WorldToFrame
{
    int width, height;
    int X(float x) const { return int(float(width) / 2 + x * float(height) / 8); }
    int Y(float y) const { return int(float(height) / 2 - y * float(height) / 8); }
};

TEST_P(SampleEffectsSceneOnEachDeviceTest, TheSilhouetteViewAndTheHeatHazeShowWhatIsBehindThem)
{
    LogCapture log;
    ASSERT_TRUE(RunFiveFrames(log));
    EXPECT_EQ(log.Text().find("SampleSilhouetteView"), std::string::npos) << log.Text();
    EXPECT_EQ(log.Text().find("Attempting to render from a camera"), std::string::npos) << log.Text();
    const std::vector<uint8_t>& frame = Host().LastFrame();
    const int width = Host().LastFrameWidth(), height = Host().LastFrameHeight();
    ASSERT_GE(frame.size(), size_t(width) * size_t(height) * 4);
    const WorldToFrame at{width, height};

    // The silhouette view (a quad 3.2 units wide centred at 5, -2.6) shows
    // the whole first camera's view, so a world point p lands at
    // centre + p * 3.2 / the view's width in units.
    const float viewScale = 3.2f / (8.0f * float(width) / float(height));
    struct Shape
    {
        const char* name;
        float x, y;
        bool green;
    };
    const Shape shapes[] = {
        {"the star", 0, 1.5f, true},
        {"the zombie", -1.8f, -1.5f, true},
        {"the crate", 1.8f, -1.5f, true},
        // The ring's hole: the replacement shader draws nothing where the
        // sprite's own texture is clear.
        {"the ring's hole", 0, -1.5f, false},
        {"the gap between the star and the ring", 0, 0, false},
        // The view quads are on a layer the silhouette camera leaves out.
        {"the corner view", 5.0f, 2.6f, false},
        {"the heat haze", -2.6f, -0.5f, false},
    };
    for (const Shape& shape : shapes)
        EXPECT_EQ(IsGreen(frame, width, at.X(5.0f + shape.x * viewScale), at.Y(-2.6f + shape.y * viewScale)),
                  shape.green)
            << shape.name << " in the silhouette view";
    // Outside the view nothing is green but the zombie.
    EXPECT_FALSE(IsGreen(frame, width, at.X(0), at.Y(1.5f)));

    // The pane spans x -2.8 to -1.7 and y -2.6 to -0.4, the zombie's disc
    // (-1.8, -1.5, radius 0.75) reaches into it from the right. Row by row
    // the disc's left edge moves out to its widest row and back: a plain
    // disc's edge only so, a rippled one back and forth on the way.
    const int paneLeft = at.X(-2.8f) + 2, paneRight = at.X(-1.7f) - 4;
    std::vector<int> edges;
    for (int y = at.Y(-0.8f); y <= at.Y(-2.2f); ++y)
        for (int x = paneLeft; x < paneRight; ++x)
            if (IsGreen(frame, width, x, y))
            {
                edges.push_back(x);
                break;
            }
    ASSERT_GT(edges.size(), 60u) << "the zombie is not seen through the pane";
    const int widest = *std::min_element(edges.begin(), edges.end());
    int travelled = 0;
    for (size_t i = 1; i < edges.size(); ++i)
        travelled += std::abs(edges[i] - edges[i - 1]);
    const int plain = (edges.front() - widest) + (edges.back() - widest);
    EXPECT_GT(travelled, plain + 20) << "the edge behind the pane is not rippled";
    // The pane's tint takes blue out of the background behind it.
    const size_t inside = (size_t(at.Y(-0.6f)) * size_t(width) + size_t(at.X(-2.7f))) * 4;
    const size_t outside = (size_t(at.Y(-0.6f)) * size_t(width) + size_t(at.X(-3.0f))) * 4;
    EXPECT_LT(frame[inside + 2] + 4, frame[outside + 2]);
}

// The tinted glass over the crate's right half (x 1.95 to 2.85, y -2.5 to
// -0.5) has no shader programs: its texture stage shows the grabbed screen
// where the pane is. The crate (centred at 1.8) is the same to either side
// of its middle, so row by row, from its bottom to its top, the pane shows
// the crate's mirrored pixel tinted: less red, most of its green. A grab
// read upside down or elsewhere would show the dark background there.
TEST_P(SampleEffectsSceneOnEachDeviceTest, TheTintedGlassShowsTheCrateBehindItTinted)
{
    LogCapture log;
    ASSERT_TRUE(RunFiveFrames(log));
    const std::vector<uint8_t>& frame = Host().LastFrame();
    const int width = Host().LastFrameWidth(), height = Host().LastFrameHeight();
    ASSERT_GE(frame.size(), size_t(width) * size_t(height) * 4);
    const WorldToFrame at{width, height};
    auto pixel = [&](float x, float y)
    {
        const size_t i = (size_t(at.Y(y)) * size_t(width) + size_t(at.X(x))) * 4;
        return std::array<int, 3>{frame[i], frame[i + 1], frame[i + 2]};
    };
    for (const float y : {-2.2f, -1.9f, -1.5f, -1.1f, -0.8f})
    {
        const std::array<int, 3> glass = pixel(2.2f, y), crate = pixel(1.4f, y);
        SCOPED_TRACE(testing::Message()
                     << "row " << y << ": glass " << glass[0] << " " << glass[1] << " " << glass[2]
                     << ", crate " << crate[0] << " " << crate[1] << " " << crate[2]);
        ASSERT_GT(crate[0], 150) << "the crate is not where it was";
        EXPECT_GT(glass[0], crate[0] * 35 / 100);
        EXPECT_LT(glass[0], crate[0] * 70 / 100);
        EXPECT_GT(glass[1], crate[1] * 60 / 100);
        EXPECT_LT(glass[1], crate[1] + 4);
    }
    // Beyond the crate the pane tints the background: less red than beside it.
    EXPECT_LT(pixel(2.75f, -1.5f)[0] + 3, pixel(3.1f, -1.5f)[0]);
}

// The lanterns' renderers stand at their lanterns, but their combined mesh
// is in world space: drawn under their own transforms they would land
// off the screen, and drawn whole each would light every lantern.
TEST_P(SampleEffectsSceneOnEachDeviceTest, TheStaticallyBatchedLanternsDrawTheirOwnSubMeshesInWorldSpace)
{
    LogCapture log;
    ASSERT_TRUE(RunFiveFrames(log));
    EXPECT_EQ(log.Text().find("Static batch"), std::string::npos) << log.Text();
    const std::vector<uint8_t>& frame = Host().LastFrame();
    const int width = Host().LastFrameWidth(), height = Host().LastFrameHeight();
    ASSERT_GE(frame.size(), size_t(width) * size_t(height) * 4);
    const WorldToFrame at{width, height};
    auto pixel = [&](float x, float y)
    {
        const size_t i = (size_t(at.Y(y)) * size_t(width) + size_t(at.X(x))) * 4;
        return std::array<int, 3>{frame[i], frame[i + 1], frame[i + 2]};
    };
    const std::array<int, 3> red = pixel(-5.6f, 2.2f), off = pixel(-5.6f, 0.6f), teal = pixel(-5.6f, -1.0f);
    const std::array<int, 3> background = pixel(-6.8f, -3.5f);
    EXPECT_GT(red[0], red[1] + 100) << "the first lantern";
    EXPECT_GT(red[0], red[2] + 100) << "the first lantern";
    EXPECT_GT(teal[1], teal[0] + 100) << "the third lantern";
    EXPECT_GT(teal[2], teal[0] + 60) << "the third lantern";
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(off[size_t(c)], background[size_t(c)], 6) << "the lantern switched off";
}

std::string EffectsSampleApiName(const testing::TestParamInfo<int>& info)
{
    return info.param == 2 ? "Gles2" : "Gles3";
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Api, SampleEffectsSceneOnEachDeviceTest, testing::Values(2, 3),
                         EffectsSampleApiName);
