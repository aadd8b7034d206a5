// Atlas packing: layouts never overlap and stay inside the limit; formats,
// shrinking, repeats and the copied pixels.
#include "Runtime/Core/MemoryLabels.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureAtlas.h"
#include "Tests/Runtime/Textures/TextureTestFixture.h"

#include <cstring>
#include <utility>
#include <vector>

namespace
{
// The strict comparisons let rectangles share an edge: x 0 with width 0.5 beside x 0.5 fails b.x <
// a.x + a.width, so tightly packed neighbours pass.
bool Overlaps(const AtlasRect& a, const AtlasRect& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
} // namespace

TEST_F(TextureTest, AtlasLayoutsNeverOverlapAndStayInsideTheLimit)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, int>> sizes;
        int maxSize;
        int padding;
    };
    // The 300 x 300 sources exceed their limit of 256 on their own, so that case can only pass if
    // packing scales them down.
    const Case cases[] = {
        {"equal squares", {{64, 64}, {64, 64}, {64, 64}, {64, 64}}, 2048, 0},
        {"mixed", {{100, 30}, {17, 200}, {64, 64}, {1, 1}, {33, 9}, {250, 120}}, 512, 2},
        {"many small", std::vector<std::pair<int, int>>(40, {13, 7}), 128, 1},
        {"too big for the limit", {{300, 300}, {300, 300}, {300, 300}}, 256, 0},
        {"long strips", {{500, 3}, {3, 500}, {250, 6}}, 512, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<Texture2D*> sources;
        // Equal sizes still get separate textures. One pointer listed twice shares a rectangle,
        // which would trip the overlap check below.
        for (auto [w, h] : c.sizes)
            sources.push_back(MakeTexture(w, h, kTexFormatRGBA32));
        Texture2D* atlas = Object::Produce<Texture2D>(kMemTexture);
        std::vector<AtlasRect> rects(sources.size());
        ASSERT_TRUE(PackTextures(atlas, c.maxSize, (int)sources.size(), sources.data(), rects.data(),
                                 c.padding, false, false));
        EXPECT_LE(atlas->GetImageWidth(), c.maxSize);
        EXPECT_LE(atlas->GetImageHeight(), c.maxSize);
        for (size_t i = 0; i < rects.size(); ++i)
        {
            EXPECT_GE(rects[i].x, 0.0f);
            EXPECT_GE(rects[i].y, 0.0f);
            // Rectangles are fractions of the atlas size. The slack absorbs float rounding in x +
            // width and is only about 0.2 of a texel at 2048.
            EXPECT_LE(rects[i].x + rects[i].width, 1.0001f);
            EXPECT_LE(rects[i].y + rects[i].height, 1.0001f);
            // A zero width is what a null source receives, so this catches a source that was
            // dropped rather than placed.
            EXPECT_GT(rects[i].width, 0.0f);
            // Overlaps is symmetric, so starting at i + 1 tests each pair once and never a
            // rectangle against itself.
            for (size_t j = i + 1; j < rects.size(); ++j)
                EXPECT_FALSE(Overlaps(rects[i], rects[j])) << i << " and " << j;
        }
    }
}

TEST_F(TextureTest, AtlasOfFourSquaresFillsTheQuadrantsWithTheirPixels)
{
    std::vector<Texture2D*> sources;
    for (int i = 0; i < 4; ++i)
    {
        Texture2D* t = MakeTexture(64, 64, kTexFormatRGBA32);
        for (int p = 0; p < 64 * 64; ++p)
        {
            uint8_t* texel = t->GetImageDataForWriting() + p * 4;
            // Reds of 0, 60, 120 and 180 fit in a byte and differ per source, so one sample tells
            // which texture landed in a rectangle.
            texel[0] = (uint8_t)(i * 60);
            texel[1] = texel[2] = 0;
            texel[3] = 255;
        }
        sources.push_back(t);
    }
    Texture2D* atlas = Object::Produce<Texture2D>(kMemTexture);
    AtlasRect rects[4];
    ASSERT_TRUE(PackTextures(atlas, 2048, 4, sources.data(), rects, 0, true, false));
    // Four 64 x 64 squares hold 16384 texels, exactly 128 x 128, so this size leaves no room to
    // spare.
    EXPECT_EQ(atlas->GetImageWidth(), 128);
    EXPECT_EQ(atlas->GetImageHeight(), 128);
    EXPECT_EQ(atlas->GetTextureFormat(), kTexFormatARGB32);
    EXPECT_TRUE(atlas->IsUploaded());
    for (int i = 0; i < 4; ++i)
    {
        // Exact comparison works here because 64 / 128 = 0.5 has an exact float value.
        EXPECT_EQ(rects[i].width, 0.5f);
        EXPECT_EQ(rects[i].height, 0.5f);
        // Adding half the rectangle's width and height samples its centre, 32 texels from each
        // edge, so the bilinear blend can't pick up a neighbour. Going through the rectangle also
        // leaves the order of the quadrants open. The tolerance is below one 8-bit step (about
        // 0.0039).
        ColorRGBAf centre = atlas->GetPixelBilinear(0, rects[i].x + 0.25f, rects[i].y + 0.25f);
        EXPECT_NEAR(centre.r, i * 60 / 255.0f, 1e-3f) << i;
    }
}

TEST_F(TextureTest, AtlasFormatFollowsTheSources)
{
    Texture2D* dxtA = MakeTexture(8, 8, kTexFormatDXT1);
    Texture2D* dxtB = MakeTexture(8, 8, kTexFormatDXT1);
    Texture2D* dxt5 = MakeTexture(8, 8, kTexFormatDXT5);
    Texture2D* plain = MakeTexture(8, 8, kTexFormatRGBA32);
    struct Case
    {
        std::vector<Texture2D*> sources;
        int format;
    };
    // DXT1 survives only when every source has it; one DXT5 source lifts the atlas to DXT5, and
    // one uncompressed source makes it ARGB32.
    const Case cases[] = {
        {{dxtA, dxtB}, kTexFormatDXT1},
        {{dxtA, dxt5}, kTexFormatDXT5},
        {{dxtA, dxtB, plain}, kTexFormatARGB32},
    };
    for (const Case& c : cases)
    {
        Texture2D* atlas = Object::Produce<Texture2D>(kMemTexture);
        std::vector<AtlasRect> rects(c.sources.size());
        ASSERT_TRUE(PackTextures(atlas, 2048, (int)c.sources.size(), c.sources.data(), rects.data(), 0, false,
                                 false));
        EXPECT_EQ(atlas->GetTextureFormat(), c.format);
    }
    // The DXT1 blocks keep their bytes behind an opaque alpha half in DXT5.
    std::memset(dxtA->GetImageDataForWriting(), 0x5A, (size_t)dxtA->GetCompleteImageSize());
    Texture2D* atlas = Object::Produce<Texture2D>(kMemTexture);
    Texture2D* pair[2] = {dxtA, dxt5};
    AtlasRect rects[2];
    ASSERT_TRUE(PackTextures(atlas, 2048, 2, pair, rects, 0, false, false));
    // The fraction becomes texels first, then whole 4-texel blocks: x 0.5 in an atlas 16 wide is
    // texel 8, block 2.
    const int blockX = (int)(rects[0].x * atlas->GetImageWidth()) / 4;
    const int blockY = (int)(rects[0].y * atlas->GetImageHeight()) / 4;
    // DXT5 stores 16 bytes per block, row by row. In an atlas 16 wide, block (2, 1) starts at (1 x
    // 4 + 2) x 16 = 96.
    const uint8_t* block =
        atlas->GetImageData() + ((size_t)blockY * (atlas->GetImageWidth() / 4) + blockX) * 16;
    // The alpha half comes first. With both end points 255 and every index 7, each texel decodes
    // to alpha 255.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(block[i], 0xFF);
    for (int i = 8; i < 16; ++i)
        EXPECT_EQ(block[i], 0x5A);
}

TEST_F(TextureTest, AtlasShrinksOversizedSourcesAndSharesRepeats)
{
    Texture2D* huge = MakeTexture(3000, 3000, kTexFormatAlpha8);
    Texture2D* atlas = Object::Produce<Texture2D>(kMemTexture);
    AtlasRect rect;
    ASSERT_TRUE(PackTextures(atlas, 2048, 1, &huge, &rect, 0, false, false));
    EXPECT_EQ(atlas->GetImageWidth(), 2048);
    // Halving 3000 once gives 1500, which fits in 2048, so the rectangle covers about 0.732 of the
    // atlas width.
    EXPECT_NEAR(rect.width * 2048, 1500.0f, 0.01f);

    Texture2D* small = MakeTexture(16, 16, kTexFormatRGBA32);
    // Results stay parallel to this list: the null entry keeps its slot with an empty rectangle,
    // and the repeated pointer gets the same placement as its first use.
    Texture2D* list[3] = {small, nullptr, small};
    AtlasRect rects[3];
    ASSERT_TRUE(PackTextures(atlas, 2048, 3, list, rects, 0, false, false));
    EXPECT_EQ(rects[1].width, 0.0f);
    EXPECT_EQ(rects[0].x, rects[2].x);
    EXPECT_EQ(rects[0].width, rects[2].width);

    // An empty list counts as success, and the null arrays are accepted because there are no
    // entries.
    EXPECT_TRUE(PackTextures(atlas, 2048, 0, nullptr, nullptr, 0, false, false));
}
