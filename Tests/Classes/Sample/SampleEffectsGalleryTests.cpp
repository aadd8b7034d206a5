// The effects gallery, "EffectsGallery": a grid of tiles, each a camera over
// the same small scene (a floor, a red cube near, a green ball further, a blue
// column far back, a white sun ball high on the left) rendering into its own
// texture through one camera effect (the antialiasing in each of its modes,
// the tonemapper in each type but the sample's, the motion blur and the
// flares in more of their kinds, the focus shown), the first tile through
// none. The built player starts on it by its -scene switch; in its frame
// every tile differs from the plain one in the way its effect should change
// it, no effect reports a missing shader or switches itself off (but the 3D
// lookup on ES 2.0, which has no 3D textures), the bokeh tile draws the far
// sun as a
// bright disc, the motion blur tile that excludes the cube's layer leaves
// the cube sharp, and the frame matches its reviewed reference on each
// device and on the render thread.
#include "Tests/Classes/PlayerFrameRun.h"
#include "Tests/Support/ImageCompare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The gallery's layout (tools/EffectsContent/make_effects_gallery.py) on the
// headless 1334 x 750 frame: the main camera shows 7.5 units of height, so a
// unit is 100 pixels; tiles of 1.6 x 1 units (each its 160 x 100 texture,
// pixel for pixel), 0.18 and 0.07 apart, seven a row in seven rows, the
// grid centred.
constexpr int kFrameWidth = 1334, kFrameHeight = 750;
constexpr int kColumns = 7, kRows = 7;
constexpr int kGapX = 18, kGapY = 7;
constexpr int kTileWidth = 160, kTileHeight = 100;
constexpr double kLeft = (kFrameWidth - (kColumns * kTileWidth + (kColumns - 1) * kGapX)) / 2.0;
constexpr double kTop = (kFrameHeight - (kRows * kTileHeight + (kRows - 1) * kGapY)) / 2.0;
// Pixels kept off the tile's border, where the texture's edge is filtered.
constexpr int kInset = 5;

struct Tile
{
    const std::vector<uint8_t>* pixels = nullptr;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
    const uint8_t* At(int x, int y) const
    {
        return pixels->data() + (size_t(y0 + y) * kFrameWidth + (x0 + x)) * 4;
    }
};

Tile TileAt(const std::vector<uint8_t>& pixels, int index)
{
    Tile tile;
    tile.pixels = &pixels;
    const int column = index % kColumns, row = index / kColumns;
    tile.x0 = int(std::lround(kLeft + column * (kTileWidth + kGapX))) + kInset;
    tile.y0 = int(std::lround(kTop + row * (kTileHeight + kGapY))) + kInset;
    tile.x1 = tile.x0 + kTileWidth - 2 * kInset;
    tile.y1 = tile.y0 + kTileHeight - 2 * kInset;
    return tile;
}

// What a tile shows, in 0..255 a channel.
struct Measure
{
    double red = 0, green = 0, blue = 0;
    double brightness = 0; // mean of the three channels
    double saturation = 0; // mean of each pixel's largest channel less its smallest
    double detail = 0;     // mean difference between neighbouring pixels, both ways
    double steps = 0;      // share of neighbours (both ways) differing by more than 60 in all
    double hard = 0;       // share of neighbours differing by more than 150 in all
    double dark = 0;       // share of pixels darker than 40 in every channel
    double change = 0;     // mean difference from the plain tile, a channel
};

Measure MeasureTile(const Tile& tile, const Tile& plain)
{
    Measure m;
    const double count = double(tile.width()) * double(tile.height());
    for (int y = 0; y < tile.height(); ++y)
        for (int x = 0; x < tile.width(); ++x)
        {
            const uint8_t* p = tile.At(x, y);
            const uint8_t* q = plain.At(x, y);
            m.red += p[0];
            m.green += p[1];
            m.blue += p[2];
            m.saturation += std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
            m.dark += p[0] < 40 && p[1] < 40 && p[2] < 40;
            const auto step = [&](const uint8_t* n)
            { return std::abs(p[0] - n[0]) + std::abs(p[1] - n[1]) + std::abs(p[2] - n[2]) > 60; };
            const auto hard = [&](const uint8_t* n)
            { return std::abs(p[0] - n[0]) + std::abs(p[1] - n[1]) + std::abs(p[2] - n[2]) > 150; };
            if (x + 1 < tile.width())
            {
                m.steps += step(tile.At(x + 1, y));
                m.hard += hard(tile.At(x + 1, y));
            }
            if (y + 1 < tile.height())
            {
                m.steps += step(tile.At(x, y + 1));
                m.hard += hard(tile.At(x, y + 1));
            }
            for (int c = 0; c < 3; ++c)
            {
                m.change += std::abs(int(p[c]) - int(q[c]));
                if (x + 1 < tile.width())
                    m.detail += std::abs(int(p[c]) - int(tile.At(x + 1, y)[c]));
                if (y + 1 < tile.height())
                    m.detail += std::abs(int(p[c]) - int(tile.At(x, y + 1)[c]));
            }
        }
    m.red /= count;
    m.green /= count;
    m.blue /= count;
    m.brightness = (m.red + m.green + m.blue) / 3;
    m.saturation /= count;
    m.detail /= count * 6;
    m.steps /= count * 2;
    m.hard /= count * 2;
    m.dark /= count;
    m.change /= count * 3;
    return m;
}

std::string Describe(const Measure& m)
{
    std::ostringstream text;
    text << "rgb " << m.red << " " << m.green << " " << m.blue << ", saturation " << m.saturation
         << ", detail " << m.detail << ", steps " << m.steps << ", hard " << m.hard << ", dark " << m.dark
         << ", change " << m.change;
    return text.str();
}

// How an effect changes the plain tile.
enum class Shows
{
    Brighter,      // a glow or a light haze over it
    Darker,        // shading where things meet
    Softer,        // blurred: fewer sharp steps between neighbours
    Antialiased,   // the hard steps along edges spread over two pixels
    Smoothed,      // some of the hard steps along edges spread
    Crisper,       // more difference between neighbours
    Grainier,      // much more difference between neighbours
    LessColourful, // colours drained
    Warmer,        // more red against blue
    Outlined,      // dark lines along the edges
    Reshaped,      // the picture bent: the same colours elsewhere
};

struct GalleryCase
{
    int tile;
    const char* effect;
    Shows shows;
    double minimumChange; // mean difference from the plain tile, a channel
};

// Every tile after the plain one, in the gallery's order.
const GalleryCase kCases[] = {
    {1, "AmbientObscurance", Shows::Darker, 15},
    {2, "AntialiasingAsPostEffect", Shows::Antialiased, 0.3},
    {3, "BloomAndLensFlares", Shows::Brighter, 2.5},
    {4, "BlurEffect", Shows::Softer, 8},
    {5, "CameraMotionBlur", Shows::Antialiased, 0.8},
    {6, "ColorCorrectionEffect", Shows::Warmer, 20},
    {7, "ColorCorrectionLut", Shows::Warmer, 10},
    {8, "ContrastEnhance", Shows::Crisper, 5},
    {9, "ContrastStretchEffect", Shows::Brighter, 20},
    {10, "Crease", Shows::Outlined, 2},
    {11, "DepthOfField34", Shows::Softer, 2},
    {12, "DepthOfFieldScatter", Shows::Softer, 4},
    {13, "EdgeDetectEffectNormals", Shows::Outlined, 12},
    {14, "Fisheye", Shows::Reshaped, 6},
    {15, "GlobalFog", Shows::LessColourful, 15},
    {16, "GlowEffect", Shows::Brighter, 15},
    {17, "GrayscaleEffect", Shows::LessColourful, 12},
    {18, "MotionBlur", Shows::Antialiased, 1.5},
    {19, "NoiseAndGrain", Shows::Grainier, 7},
    {20, "NoiseEffect", Shows::Grainier, 8},
    {21, "SSAOEffect", Shows::Darker, 6},
    {22, "ScreenOverlay", Shows::Brighter, 10},
    {23, "SepiaToneEffect", Shows::Warmer, 15},
    {24, "SunShafts", Shows::Brighter, 7},
    {25, "TiltShiftHdr", Shows::Softer, 3.5},
    {26, "TwirlEffect", Shows::Reshaped, 6},
    {27, "VortexEffect", Shows::Reshaped, 9},
    {28, "DepthOfField34 (bokeh)", Shows::Softer, 2},
    // Each pixel along its own velocity, the cube's excluded: only the ball's
    // and the column's edges smear, which spreads their hard steps.
    {29, "CameraMotionBlur (local, cube excluded)", Shows::Antialiased, 0.5},
    // The antialiasing in its other modes.
    {30, "AntialiasingAsPostEffect (FXAA II)", Shows::Smoothed, 0.3},
    {31, "AntialiasingAsPostEffect (FXAA preset 2)", Shows::Antialiased, 0.3},
    {32, "AntialiasingAsPostEffect (FXAA preset 3)", Shows::Antialiased, 0.3},
    {33, "AntialiasingAsPostEffect (NFAA)", Shows::Smoothed, 0.3},
    {34, "AntialiasingAsPostEffect (SSAA)", Shows::Antialiased, 0.3},
    {35, "AntialiasingAsPostEffect (DLAA)", Shows::Antialiased, 0.3},
    // The tonemapper's types but the sample's.
    {36, "Tonemapping (simple Reinhard)", Shows::Darker, 2},
    {37, "Tonemapping (user curve)", Shows::Darker, 2},
    {38, "Tonemapping (Hable)", Shows::Darker, 2},
    {39, "Tonemapping (Heji-Dawson)", Shows::Brighter, 2},
    {40, "Tonemapping (adaptive Reinhard)", Shows::Brighter, 2},
    {41, "Tonemapping (adaptive Reinhard, auto white)", Shows::Brighter, 2},
    // The motion blur by the camera's motion smears the whole image one way,
    // by each pixel's velocity over a disc it spreads the edges.
    {42, "CameraMotionBlur (camera motion)", Shows::Antialiased, 1.5},
    {43, "CameraMotionBlur (reconstruction disc)", Shows::Antialiased, 0.5},
    {44, "Bloom (high quality, ghosts)", Shows::Brighter, 2.5},
    {45, "Bloom (high quality, both flares, vignette mask)", Shows::Brighter, 2.5},
    {46, "BloomAndLensFlares (ghosts)", Shows::Brighter, 2.5},
    // The focus shown: the circle of confusion drawn in yellow over the
    // image (the focused ball dark).
    {47, "DepthOfFieldScatter (focus shown)", Shows::Warmer, 50},
    {48, "Vignetting (blurred, colours split)", Shows::Darker, 3},
};

void ExpectTheEffectShows(const GalleryCase& c, const Measure& m, const Measure& plain)
{
    SCOPED_TRACE(std::string(c.effect) + ": " + Describe(m) + "; plain: " + Describe(plain));
    EXPECT_GE(m.change, c.minimumChange) << "the tile is too close to the plain one";
    switch (c.shows)
    {
    case Shows::Brighter:
        EXPECT_GT(m.brightness, plain.brightness + 1);
        break;
    case Shows::Darker:
        EXPECT_LT(m.brightness, plain.brightness - 1);
        break;
    case Shows::Softer:
        EXPECT_LT(m.steps, plain.steps * 0.9);
        break;
    case Shows::Antialiased:
        EXPECT_LT(m.hard, plain.hard * 0.8);
        break;
    case Shows::Smoothed:
        EXPECT_LT(m.hard, plain.hard * 0.98);
        break;
    case Shows::Crisper:
        EXPECT_GT(m.detail, plain.detail * 1.1);
        break;
    case Shows::Grainier:
        EXPECT_GT(m.detail, plain.detail * 3);
        break;
    case Shows::LessColourful:
        EXPECT_LT(m.saturation, plain.saturation * 0.6);
        break;
    case Shows::Warmer:
        EXPECT_GT(m.red - m.blue, plain.red - plain.blue + 10);
        break;
    case Shows::Outlined:
        EXPECT_GT(m.dark, plain.dark + 0.01);
        break;
    case Shows::Reshaped:
        EXPECT_NEAR(m.brightness, plain.brightness, 6);
        break;
    }
}

// The tile of the one effect that needs 3D textures, which the ES 2.0
// device does without: there it reports itself unsupported, switches itself
// off and passes the image on.
constexpr int kLutTile = 7;
const char* const kLutUnsupported =
    "The image effect Tile 07 ColorCorrectionLut Camera (ColorCorrectionLut) has "
    "been disabled as it's not supported on the current platform.";

// The second depth of field tile (with bokeh) beside the first, and the
// second motion blur tile, which excludes the cube's layer; the boxes (in a
// tile's inset pixels) around the cube, the ball and the sun of the plain
// tile.
constexpr int kDofTile = 11, kBokehTile = 28, kExcludingMotionBlurTile = 29;
struct Box
{
    int x0, y0, x1, y1;
};
constexpr Box kAroundCube{19, 42, 67, 85};
constexpr Box kAroundBall{69, 29, 104, 61};
constexpr Box kAroundSun{27, 0, 69, 32};
// The bloom and lens flare tile, and where the sun falls mirrored through
// the tile's centre.
constexpr int kBloomTile = 3;
constexpr int kGhostTiles[] = {44, 45, 46};
constexpr Box kMirroredSun{80, 64, 144, 90};

double MeanBrightness(const Tile& tile, const Box& box)
{
    double sum = 0;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x)
            sum += tile.At(x, y)[0] + tile.At(x, y)[1] + tile.At(x, y)[2];
    return sum / (double(box.x1 - box.x0) * double(box.y1 - box.y0) * 3);
}

// Pixels in the box nearly white (the sun's).
int BrightPixels(const Tile& tile, const Box& box)
{
    int count = 0;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x)
        {
            const uint8_t* p = tile.At(x, y);
            count += p[0] + p[1] + p[2] > 600;
        }
    return count;
}

// Pixels of the flares' violet tint (red and blue both well above green),
// which nothing in the scene has.
int FlareTintedPixels(const Tile& tile)
{
    int count = 0;
    for (int y = 0; y < tile.height(); ++y)
        for (int x = 0; x < tile.width(); ++x)
        {
            const uint8_t* p = tile.At(x, y);
            count += p[0] > p[1] + 25 && p[2] > p[1] + 25;
        }
    return count;
}

double MeanChange(const Tile& tile, const Tile& plain, const Box& box)
{
    double sum = 0;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x)
            for (int c = 0; c < 3; ++c)
                sum += std::abs(int(tile.At(x, y)[c]) - int(plain.At(x, y)[c]));
    return sum / (double(box.x1 - box.x0) * double(box.y1 - box.y0) * 3);
}

const char* const kCurveConverted = "WARNING: no native support for texture format 5, converting to 4!";

void ExpectNoEffectReports(std::string output, int api)
{
    if (api == 2)
    {
        const size_t at = output.find(kLutUnsupported);
        EXPECT_NE(at, std::string::npos) << output;
        if (at != std::string::npos)
            output.erase(at, std::string(kLutUnsupported).size());
    }
    // The user curve's ramp is made ARGB32, which the device converts on
    // upload and says so.
    const size_t converted = output.find(kCurveConverted);
    EXPECT_NE(converted, std::string::npos) << output;
    if (converted != std::string::npos)
        output.erase(converted, std::string(kCurveConverted).size());
    // The tonemapper tiles' cameras render in HDR: a device without an HDR
    // target would say so here.
    for (const char* report : {"Missing shader", "has been disabled", "is not supported on this platform",
                               "Exception", "WARNING:"})
        EXPECT_EQ(output.find(report), std::string::npos) << report << " in:\n" << output;
}

// The device is the test process's: the ES 2.0 instance runs where ctest
// sets MESA_GLES_VERSION_OVERRIDE=2.0 (tests named Gles2), which the player
// started from it inherits. The render thread's frame is the direct one's.
struct GalleryRun
{
    int api;
    bool renderThread;
    const char* name;
};

class SampleEffectsGalleryTest : public testing::TestWithParam<GalleryRun>
{
};

std::string GalleryRunName(const testing::TestParamInfo<GalleryRun>& info)
{
    return info.param.name;
}
} // namespace

TEST_P(SampleEffectsGalleryTest, EveryTileShowsItsEffect)
{
    const int api = GetParam().api;
    PlayerFolder folder("velmo-effects-gallery", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
    // The motion blur accumulates the frames before and the contrast stretch
    // adapts over them: they are drawn too (four frames are few).
    folder.DrawEveryFrame();
    // The grain and the noise take their offsets from the scripts' random
    // generator: seeded, the frame is the same on every run.
    std::vector<std::string> arguments = {"-scene", "EffectsGallery", "-frames", "4", "-seed", "7"};
    if (GetParam().renderThread)
        arguments.push_back("-render-thread");
    const PlayerFrame frame = folder.RunForFrameOnTheSteppedClock(arguments);
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    ASSERT_TRUE(frame.read) << frame.output;
    ASSERT_EQ(frame.width, kFrameWidth);
    ASSERT_EQ(frame.height, kFrameHeight);
    ASSERT_NE(frame.output.find(api == 2 ? "Creating OpenGLES2.0 graphics device"
                                         : "Creating OpenGL ES 3.0 graphics device"),
              std::string::npos)
        << "run the Gles2 instance with MESA_GLES_VERSION_OVERRIDE=2.0:\n"
        << frame.output;
    ExpectNoEffectReports(frame.output, api);

    const Tile plainTile = TileAt(frame.pixels, 0);
    const Measure plain = MeasureTile(plainTile, plainTile);
    // The plain tile shows the scene: the red cube low on the left, the
    // white sun high on the left, the dark sky at the top right.
    const uint8_t* cube = plainTile.At(32, 60);
    EXPECT_GT(int(cube[0]), int(cube[1]) + 100);
    const uint8_t* sun = plainTile.At(47, 14);
    EXPECT_GT(sun[0] + sun[1] + sun[2], 600);
    const uint8_t* sky = plainTile.At(136, 8);
    EXPECT_LT(sky[0] + sky[1] + sky[2], 200);

    for (const GalleryCase& c : kCases)
    {
        const Measure m = MeasureTile(TileAt(frame.pixels, c.tile), plainTile);
        if (api == 2 && c.tile == kLutTile)
            EXPECT_LT(m.change, 0.5) << "the lookup is off on ES 2.0: " << Describe(m);
        else
            ExpectTheEffectShows(c, m, plain);
    }
    // The second motion blur tile keeps the cube's layer out of its blur:
    // around the cube it is the plain tile, around the ball it is not.
    const Tile excluding = TileAt(frame.pixels, kExcludingMotionBlurTile);
    const double aroundCube = MeanChange(excluding, plainTile, kAroundCube);
    const double aroundBall = MeanChange(excluding, plainTile, kAroundBall);
    EXPECT_LT(aroundCube, 2.5) << "the excluded cube is blurred";
    EXPECT_GT(aroundBall, 2.5) << "the ball is not blurred";
    // The bloom tile's flares combine the anamorphic streak with ghosts: the
    // sun's, mirrored through the centre, light the lower right (by a little
    // more than 1 with the streak alone).
    const double ghostLift = MeanBrightness(TileAt(frame.pixels, kBloomTile), kMirroredSun) -
                             MeanBrightness(plainTile, kMirroredSun);
    EXPECT_GT(ghostLift, 5) << "no ghost flares";
    // The ghosts of the tiles that draw them without the streak or through
    // the vignette mask fall elsewhere, but in the flares' tint.
    for (const int tile : kGhostTiles)
    {
        const int plainTinted = FlareTintedPixels(plainTile),
                  tinted = FlareTintedPixels(TileAt(frame.pixels, tile));
        EXPECT_GT(tinted, plainTinted + 200)
            << "no ghost flares on tile " << tile << ": " << tinted << ", plain " << plainTinted;
    }
    // The out-of-focus sun: a small dot in the plain tile, a faint blur
    // without bokeh, a bright disc of the bokeh shape, larger than the dot,
    // with it.
    const int plainSun = BrightPixels(plainTile, kAroundSun);
    const int blurredSun = BrightPixels(TileAt(frame.pixels, kDofTile), kAroundSun);
    const int bokehSun = BrightPixels(TileAt(frame.pixels, kBokehTile), kAroundSun);
    EXPECT_GT(bokehSun, plainSun * 2) << "bokeh " << bokehSun << ", plain " << plainSun;
    EXPECT_GT(bokehSun, blurredSun * 2) << "bokeh " << bokehSun << ", without " << blurredSun;

    EXPECT_TRUE(
        MatchesReferenceImage(api == 2 ? "Sample/effects-gallery-gles2.png" : "Sample/effects-gallery.png",
                              frame.pixels.data(), frame.width, frame.height, 8));
}

INSTANTIATE_TEST_SUITE_P(Device, SampleEffectsGalleryTest,
                         testing::Values(GalleryRun{2, false, "Gles2"}, GalleryRun{3, false, "Gles3"},
                                         GalleryRun{3, true, "Gles3RenderThread"}),
                         GalleryRunName);
