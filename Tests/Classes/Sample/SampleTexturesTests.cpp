// The textures sample, "TexturesSample", through the player's own start-up:
// its top rows are textures stored as a content pipeline hands them to a
// device (PVRTC 2 and 4 bits, ETC, ETC2 with its T, H and planar blocks,
// punch-through and EAC alpha, DXT, and the 16- and 32-bit layouts no GLES
// upload takes as they are), its third row what Sample.SampleTextureLab
// makes at run time (a picture set pixel by pixel, its PNG round trip, a PNG
// and a JPEG decoded from text assets, a copy of the screen), a mesh stored
// compressed and a skinned mesh whose blend shape its clip weights. The
// fourth row holds an ETC2 texture of 10 x 10 with its mip chain (sides no
// multiple of its block: uploaded decoded, and as padded blocks beside),
// then what the script makes of a float texture exported to PNG, a
// mip-mapped RGB565 picture and a download cut short (the error image);
// the script also fills a volume texture where the device takes them. The
// bottom right tile shows a render texture with four samples a pixel, into
// which a second camera draws two small terrains whose detail prototypes
// (textures of several sizes and formats) are packed into an atlas each
// when the scene starts; once drawn, the script reads that texture's
// corner back (SampleRenderTextureReadbackTests reads a render texture of
// each format on each device). Each
// OpenGL ES device draws it against its own reviewed reference; the ES 2.0
// device decodes ETC2 itself where ES 3.0 has the driver do it, so its
// stored rows must equal the ES 3.0 picture.
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Classes/BuiltGamePlayerTestFixture.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// The scene's layout in world units: an orthographic camera of half height
// 3.75 over tiles of 1.5 units, seven a row, 1.8 apart, four rows 1.7 apart.
constexpr float kHalfHeight = 3.75f, kTile = 1.5f;

struct Frame
{
    const std::vector<uint8_t>& pixels;
    int width, height;

    float Scale() const { return float(height) / (2.0f * kHalfHeight); }
    // The pixel at world (x, y).
    const uint8_t* At(float x, float y) const
    {
        const int px = std::clamp(int(float(width) / 2.0f + x * Scale()), 0, width - 1);
        const int py = std::clamp(int(float(height) / 2.0f - y * Scale()), 0, height - 1);
        return &pixels[(size_t(py) * size_t(width) + size_t(px)) * 4];
    }
};

float TileX(int column)
{
    return -5.4f + 1.8f * float(column);
}

float TileY(int row)
{
    return 2.55f - 1.7f * float(row);
}

bool IsBackground(const uint8_t* p)
{
    // The camera clears to (0.12, 0.1, 0.16).
    return std::abs(p[0] - 31) + std::abs(p[1] - 26) + std::abs(p[2] - 41) < 12;
}

int Brightest(const uint8_t* p)
{
    return std::max({int(p[0]), int(p[1]), int(p[2])});
}

struct StoredTile
{
    const char* name;
    int column, row;
};

const StoredTile kStoredTiles[] = {
    {"PVRTC RGB4", 0, 0}, {"PVRTC RGBA4", 1, 0}, {"PVRTC RGB2", 2, 0}, {"PVRTC RGBA2", 3, 0},
    {"ETC RGB4", 4, 0},   {"ETC2 RGB", 5, 0},    {"DXT1", 6, 0},       {"ETC2 RGBA1", 0, 1},
    {"ETC2 RGBA8", 1, 1}, {"ARGB4444", 2, 1},    {"BGRA32", 3, 1},     {"ARGB32", 4, 1},
    {"BGR24", 5, 1},      {"DXT5", 6, 1},
};

// Reads "(r, g, b, a)" after the text in the log line that holds it.
bool ColourAfter(const std::string& log, const std::string& text, float out[4])
{
    const size_t at = log.find(text);
    return at != std::string::npos && std::sscanf(log.c_str() + at + text.size(), " (%f, %f, %f, %f)",
                                                  &out[0], &out[1], &out[2], &out[3]) == 4;
}

class SampleTexturesTest : public SteppedSceneOnEachDeviceTest
{
protected:
    SampleTexturesTest() : SteppedSceneOnEachDeviceTest("TexturesSample") {}
};

TEST_P(SampleTexturesTest, EveryStoredFormatAndEveryScriptMadeTextureShows)
{
    Host().SetMaxAPI(GetParam());
    Host().SetFrameLimit(40);
    Host().SetCaptureFrames(true);
    // The script copies the screen at frame 3: that frame must be drawn.
    Host().SetDrawOnlyKeptFrames(false);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(EngineGetRenderingAPI(), GetParam());
    EXPECT_EQ(Host().GLErrorCount(), 0) << std::hex << Host().LastGLError();
    EXPECT_FALSE(log.Contains("Decompressing")) << log.Text();
    EXPECT_FALSE(log.Contains("Exception")) << log.Text();
    EXPECT_FALSE(log.Contains("is damaged")) << log.Text();

    // The script's steps, in order, with what it read back.
    for (const char* line : {
             "SampleTextureLab: drew 8 x 8, 64 pixels read back, the top right (0.86, 1.00, 0.35, 1.00), "
             "between the corners (0.29, 0.43, 0.51, 1.00) at frame 1",
             "SampleTextureLab: encoded it to 186 bytes of PNG, decoded into 8 x 8, the top right "
             "(1.00, 1.00, 1.00, 1.00) at frame 1",
             "SampleTextureLab: decoded the PNG Badge Bytes into 32 x 32, its middle (0.12, 0.63, 0.59, "
             "1.00) "
             "at frame 1",
             "SampleTextureLab: decoded the JPEG Photo Bytes into 64 x 48, its middle", // colours: the
                                                                                        // decoder's
             // RGB without alpha and with a gamma of its own; the photo's Exif
             // segment is skipped, and the photo cut short decodes grey below.
             "SampleTextureLab: decoded the PNG Sky Bytes into 16 x 8, its middle (0.53, 0.71, 0.89, 1.00) "
             "at "
             "frame 1",
             "SampleTextureLab: a photo cut at 1045 bytes decoded into 64 x 48, its bottom left (0.50, 0.50, "
             "0.50, 1.00) at frame 1",
             // Level 1's first texel: two of the red quarter and two of the
             // white diagonal.
             "SampleTextureLab: filled the mip chains of ARGB4444 Texture, BGRA32 Texture, BGR24 Texture, "
             "the "
             "BGRA32 level 1 starting (0.94, 0.61, 0.59, 1.00) at frame 1",
             "SampleTextureLab: copied 667 x 375 of the screen, its middle",
             // Alpha8 keeps the alpha alone (its colour reads white), and the
             // read rebuilt its mip chain.
             "SampleTextureLab: copied the alpha of 16 x 16 of the screen, its middle (1.00, 1.00, 1.00, "
             "1.00), "
             "its last mip level (1.00, 1.00, 1.00, 1.00) at frame 3",
             // Red 0 to 2 across, blue 0.5 down to below 0: PNG clamps both.
             "SampleTextureLab: exported the HDR Float Texture (8 x 8) to 99 bytes of PNG, decoded into 8 x "
             "8, "
             "the bottom left (0.00, 0.00, 0.50, 1.00), the top right (1.00, 1.00, 0.00, 1.00) at frame 1",
             // Level 1 keeps the halves apart; level 3 is their mean, in 5 and 6 bits.
             "SampleTextureLab: drew 8 x 8 in RGB565 with its mip levels, level 1's bottom row (1.00, 0.06, "
             "0.00, 1.00) to (0.00, 0.06, 1.00, 1.00), level 3 (0.48, 0.49, 0.48, 1.00) at frame 1",
             // The question mark's dot, red on white.
             "SampleTextureLab: a download cut at 40 bytes did not decode, showing 8 x 8, its bottom row "
             "(1.00, 0.00, 0.00, 1.00) and (1.00, 1.00, 1.00, 1.00) at frame 1",
             GetParam() == 2
                 ? "SampleTextureLab: this device has no 3D textures at frame 1"
                 : "SampleTextureLab: filled a 4 x 4 x 4 volume texture and built its mip levels at "
                   "frame 1",
             "SampleTextureLab: the meadows draw into 340 x 100 with 4 samples at frame 1",
         })
        EXPECT_TRUE(log.Contains(line)) << line << "\n" << log.Text();
    EXPECT_FALSE(log.Contains("3D textures are not supported")) << log.Text();

    const std::vector<uint8_t>& pixels = Host().LastFrame();
    const Frame frame{pixels, Host().LastFrameWidth(), Host().LastFrameHeight()};
    ASSERT_GE(pixels.size(), size_t(frame.width) * size_t(frame.height) * 4);

    // Every stored texture shows its picture: bright texels across its tile
    // (a format the device took wrongly draws black or not at all).
    for (const StoredTile& tile : kStoredTiles)
    {
        SCOPED_TRACE(tile.name);
        int bright = 0;
        for (int i = 0; i < 7; ++i)
            for (int j = 0; j < 7; ++j)
                bright += Brightest(frame.At(TileX(tile.column) + kTile * (float(i) / 7.0f - 0.43f),
                                             TileY(tile.row) + kTile * (float(j) / 7.0f - 0.43f))) > 120;
        EXPECT_GT(bright, 5);
    }

    // The screen copy was taken at frame 3 of the top left quarter, which
    // has not changed since: the copy's middle is the frame's pixel there.
    float middle[4];
    ASSERT_TRUE(ColourAfter(log.Text(), "copied 667 x 375 of the screen, its middle", middle)) << log.Text();
    const uint8_t* source =
        &pixels[(size_t(frame.height / 4) * size_t(frame.width) + size_t(frame.width / 4)) * 4];
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(middle[c] * 255.0f, float(source[c]), 12.0f) << "channel " << c;
    EXPECT_FALSE(IsBackground(frame.At(TileX(4), TileY(2)))) << "the screen copy's tile";

    // The compressed star: white in its middle, background between its points.
    EXPECT_GT(Brightest(frame.At(TileX(5), TileY(2))), 200);
    EXPECT_TRUE(IsBackground(frame.At(TileX(5) + 0.6f, TileY(2) + 0.05f)));

    // The blob's clip has swollen its sides' middles past the square it is
    // without its blend shape (0.525 units from its middle), its corners stay.
    EXPECT_FALSE(IsBackground(frame.At(TileX(6) - 0.75f, TileY(2)))) << "the left point";
    EXPECT_FALSE(IsBackground(frame.At(TileX(6), TileY(2) + 0.75f))) << "the top point";

    // The fourth row, each tile's texels by their place (row 0 at the
    // bottom of a tile; a texel of an 8 x 8 picture is kTile / 8 wide).
    auto texel = [&](int column, int size, int x, int y)
    {
        const float side = kTile / float(size);
        return frame.At(TileX(column) - kTile / 2.0f + side * (float(x) + 0.5f),
                        TileY(3) - kTile / 2.0f + side * (float(y) + 0.5f));
    };
    {
        SCOPED_TRACE("the ETC2 texture of 10 x 10");
        int bright = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 10; ++x)
                bright += Brightest(texel(0, 10, x, y)) > 120;
        EXPECT_GT(bright, 60);
        // Its last block row is stored cut short: black whole.
        for (int x = 0; x < 10; ++x)
            EXPECT_LT(Brightest(texel(0, 10, x, 9)), 12) << x;
    }
    struct Texel
    {
        int column, x, y;
        int r, g, b;
    };
    const Texel kTexels[] = {
        {1, 0, 0, 0, 0, 128}, {1, 7, 7, 255, 255, 0},   // the exported float texture's corners
        {1, 7, 0, 255, 0, 0},                           // red 2 and blue below 0, clamped
        {2, 0, 0, 255, 0, 0}, {2, 7, 7, 0, 255, 255},   // RGB565: red left, blue right
        {3, 3, 0, 255, 0, 0}, {3, 0, 0, 255, 255, 255}, // the question mark's dot on white
    };
    for (const Texel& t : kTexels)
    {
        const uint8_t* p = texel(t.column, 8, t.x, t.y);
        EXPECT_NEAR(p[0], t.r, 10) << "tile " << t.column << " texel " << t.x << ", " << t.y;
        EXPECT_NEAR(p[1], t.g, 10) << "tile " << t.column << " texel " << t.x << ", " << t.y;
        EXPECT_NEAR(p[2], t.b, 10) << "tile " << t.column << " texel " << t.x << ", " << t.y;
    }

    // The meadows' camera draws into the render texture the bottom right
    // tile shows (anti-aliased where the device can): each detail prototype's
    // colour shows, so each has its place in its terrain's atlas (the first
    // packed from RGBA32 and decoded ETC2, the second a DXT5 atlas of DXT1
    // and DXT5 blocks). The prototypes grow in bands, left to right.
    struct Prototype
    {
        const char* name;
        int r, g, b;
        bool leftMeadow;
    };
    const Prototype kPrototypes[] = {
        {"grass (RGBA32, mip-mapped)", 70, 200, 60, true}, {"flowers (ETC2 with alpha)", 240, 200, 40, true},
        {"reeds (RGBA32, 8 x 32)", 200, 90, 220, true},    {"clover (DXT1)", 220, 40, 40, false},
        {"cornflowers (DXT5)", 60, 110, 240, false},
    };
    const int left = int(0.58f * float(frame.width)), right = int(0.96f * float(frame.width));
    const int top = frame.height - int(0.26f * float(frame.height)),
              bottom = frame.height - int(0.06f * float(frame.height));
    const int halfway = (left + right) / 2;
    for (const Prototype& prototype : kPrototypes)
    {
        int inOwnHalf = 0, inOtherHalf = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
            {
                const uint8_t* p = &pixels[(size_t(y) * size_t(frame.width) + size_t(x)) * 4];
                // Lit from nowhere in particular: the shade may change, the hue not.
                const int peak = std::max(Brightest(p), 1);
                const int reference = std::max({prototype.r, prototype.g, prototype.b});
                const int distance = std::abs(p[0] * reference / peak - prototype.r) +
                                     std::abs(p[1] * reference / peak - prototype.g) +
                                     std::abs(p[2] * reference / peak - prototype.b);
                if (distance < 60 && peak > 60)
                    ++((x < halfway) == prototype.leftMeadow ? inOwnHalf : inOtherHalf);
            }
        EXPECT_GT(inOwnHalf, 1000) << prototype.name;
        EXPECT_LT(inOtherHalf, inOwnHalf / 4) << prototype.name;
    }

    // The script read the view's top left corner back at frame 3, its
    // samples resolved first: the colour the tile shows in that corner.
    float corner[4];
    ASSERT_TRUE(ColourAfter(log.Text(), "read the meadow view's top left corner back,", corner))
        << log.Text();
    const float viewWidth = 3.0f * kTile + 2.0f * 0.3f;
    const uint8_t* shown = frame.At(TileX(5) - viewWidth / 2.0f + 0.06f, TileY(3) + kTile / 2.0f - 0.06f);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(corner[c] * 255.0f, float(shown[c]), 12.0f) << "channel " << c;

    EXPECT_TRUE(MatchesReferenceImage(GetParam() == 2 ? "Sample/sample-textures-gles2.png"
                                                      : "Sample/sample-textures-gles3.png",
                                      pixels.data(), frame.width, frame.height, 8));
    if (GetParam() == 2)
    {
        // The stored rows (above the script's row) as the ES 3.0 device
        // draws them, with the driver decoding ETC and ETC2.
        std::vector<uint8_t> es3;
        int width = 0, height = 0;
        ASSERT_TRUE(
            ReadPNGForTest(std::string(VELMO_SOURCE_DIR) + "/Tests/Fixtures/Sample/sample-textures-gles3.png",
                           es3, width, height));
        ASSERT_EQ(width, frame.width);
        ASSERT_EQ(height, frame.height);
        const int rows = int(frame.height / 2.0f + (TileY(1) - kTile / 2.0f - 0.1f) * frame.Scale());
        int differing = 0;
        for (size_t i = 0; i < size_t(rows) * size_t(width) * 4; ++i)
            differing += std::abs(int(es3[i]) - int(pixels[i])) > 2;
        EXPECT_EQ(differing, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Api, SampleTexturesTest, testing::Values(2, 3),
                         [](const testing::TestParamInfo<int>& info)
                         { return info.param == 2 ? std::string("Gles2") : std::string("Gles3"); });
} // namespace
