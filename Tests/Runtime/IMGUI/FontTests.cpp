// Font: character tables, the dynamic glyph texture (rasterising, packing,
// clearing and growing when full), line spacing, the serialized form and the
// conversions of old data, with the installed Liberation fonts.
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/IMGUI/RichText.h"
#include "Tests/Runtime/IMGUI/FontTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectStreamHelpers.h"

#include <cmath>

namespace
{
int g_RebuiltCount = 0;
void CountRebuild()
{
    ++g_RebuiltCount;
}

class FontTest : public DynamicFontTest
{
protected:
    void SetUp() override
    {
        DynamicFontTest::SetUp();
        // Only the fonts the tests name: no installed families join in.
        SetSystemFontFolders({kLiberationFolder});
        g_RebuiltCount = 0;
        SetFlushTextMeshCacheFunction(&CountRebuild);
    }
    void TearDown() override
    {
        SetFlushTextMeshCacheFunction(nullptr);
        DynamicFontTest::TearDown();
    }
};

TEST_F(FontTest, RequestedGlyphsAreRasterisedIntoTheAlphaTexture)
{
    Font* font = MakeFont(LiberationFile("LiberationSans-Regular.ttf"));
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->IsDynamic());
    EXPECT_EQ(font->GetFontNames().front(), "Liberation Sans");
    ASSERT_EQ(device.sizes[TextureID(*font)], std::make_pair(256, 256));
    EXPECT_EQ(font->GetCellSize(), 128); // 8 x the font size

    // Control characters are never requested.
    ASSERT_TRUE(Cache(*font, "\t\n"));
    EXPECT_TRUE(font->GetCharacterRects().empty());

    ASSERT_TRUE(Cache(*font, "Hi H"));
    // "H" twice, the space once: three characters.
    EXPECT_EQ(font->GetCharacterRects().size(), 3u);
    for (char c : std::string("Hi "))
        EXPECT_TRUE(font->HasCharacterInTexture(c, 0, 0)) << c;
    EXPECT_FALSE(font->HasCharacterInTexture('x', 0, 0));
    // A dynamic font claims every printable code, rasterised or not.
    EXPECT_TRUE(font->HasCharacter('x'));
    EXPECT_FALSE(font->HasCharacter(31));

    Rectf vert, uv;
    bool flipped = true;
    font->GetCharacterRenderInfo('H', 0, 0, vert, uv, flipped);
    EXPECT_FALSE(flipped);
    // The first glyph of an empty cell goes to (0, 0).
    EXPECT_EQ(uv.x, 0.0f);
    EXPECT_LT(uv.height, 0.0f);
    EXPECT_LT(vert.height, 0.0f);
    EXPECT_EQ(vert.width, uv.width * 256);
    EXPECT_EQ(-vert.height, -uv.height * 256);
    // 16 px Liberation Sans: "H" advances 1479/2048 em = 11.55 px -> 12.
    EXPECT_EQ(font->GetCharacterWidth('H', 0, 0), 12.0f);
    EXPECT_EQ(font->GetCharacterWidth('H', 16, 0), 12.0f); // the font's own size is size 0
    // The glyph's texels hold coverage; the texel column left free beside it does not.
    const int texX = (int)(uv.x * 256), texTop = (int)((uv.y + uv.height) * 256);
    const int width = (int)vert.width, rows = (int)-vert.height;
    EXPECT_GT(device.Coverage(TextureID(*font), texX, texTop, width, rows), 255 * rows);
    EXPECT_EQ(device.Coverage(TextureID(*font), texX + width, texTop, 1, rows), 0);
    // The ascent is taken off the top bearing: caps top near the ascent.
    EXPECT_GT(vert.y, -4.0f);
    EXPECT_LT(vert.y, 0.0f);
}

TEST_F(FontTest, GlyphsWiderThanTallAreStoredTransposed)
{
    Font* font = MakeFont(LiberationFile("LiberationSans-Regular.ttf"));
    ASSERT_NE(font, nullptr);
    ASSERT_TRUE(Cache(*font, "_"));
    Rectf vert, uv;
    bool flipped = false;
    font->GetCharacterRenderInfo('_', 0, 0, vert, uv, flipped);
    EXPECT_TRUE(flipped);
    // The quad keeps the glyph's own shape; the texture holds it turned.
    EXPECT_GT(vert.width, -vert.height);
    EXPECT_EQ(uv.width * 256, -vert.height);
    EXPECT_EQ(-uv.height * 256, vert.width);
}

TEST_F(FontTest, SecondGlyphIsPackedBesideTheFirstWithOneFreeColumn)
{
    Font* font = MakeFont(LiberationFile("LiberationSans-Regular.ttf"));
    ASSERT_NE(font, nullptr);
    ASSERT_TRUE(Cache(*font, "l|"));
    const auto& placed = font->GetPlacedRects();
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0].x, 0);
    EXPECT_EQ(placed[0].y, 0);
    // "l" is narrower than tall: the corner (w + 1, 0) comes first.
    EXPECT_EQ(placed[1].x, placed[0].width);
    EXPECT_EQ(placed[1].y, 0);
}

TEST_F(FontTest, SizesAndStylesAreSeparateGlyphs)
{
    Font* font = MakeFont(LiberationFile("LiberationSans-Regular.ttf"));
    ASSERT_NE(font, nullptr);
    ASSERT_TRUE(Cache(*font, "W", 0, 0));
    ASSERT_TRUE(Cache(*font, "W", 32, 0));
    ASSERT_TRUE(Cache(*font, "W", 0, kStyleBold));
    EXPECT_EQ(font->GetCharacterRects().size(), 3u);
    EXPECT_EQ(font->GetExtraTable().size(), 2u);
    const float regular = font->GetCharacterWidth('W', 0, 0);
    EXPECT_NEAR(font->GetCharacterWidth('W', 32, 0), 2 * regular, 1.0f);
    // The family's own bold face (from the system font map) is wider.
    EXPECT_GT(font->GetCharacterWidth('W', 0, kStyleBold), regular - 0.5f);
    // Markup sizes reach the request: <size=24> asks for W at 24.
    const std::vector<uint16_t> text = U16("<size=24>W</size>");
    std::vector<MarkupSpan> spans;
    ParseRichText(text.data(), (int)text.size(), spans, 1.0f);
    ASSERT_TRUE(font->CacheFontForText(text.data(), (int)text.size(), 0, 0, &spans));
    EXPECT_TRUE(font->HasCharacterInTexture('W', 24, 0));
    // The tag's own characters are not requested at 24.
    EXPECT_FALSE(font->HasCharacterInTexture('z', 24, 0));
}

TEST_F(FontTest, MissingCharactersAreEmptyGlyphs)
{
    Font* font = MakeFont(LiberationFile("LiberationSans-Regular.ttf"));
    ASSERT_NE(font, nullptr);
    const uint16_t cjk = 0x4E00;
    ASSERT_TRUE(font->CacheFontForText(&cjk, 1));
    EXPECT_TRUE(font->HasCharacterInTexture(cjk, 0, 0));
    EXPECT_EQ(font->GetCharacterWidth(cjk), 0.0f);
    Rectf vert, uv;
    bool flipped;
    font->GetCharacterRenderInfo(cjk, 0, 0, vert, uv, flipped);
    EXPECT_EQ(vert.width, 0.0f);
    // Recorded once: not tried again until the next rebuild.
    const size_t count = font->GetCharacterRects().size();
    ASSERT_TRUE(font->CacheFontForText(&cjk, 1));
    EXPECT_EQ(font->GetCharacterRects().size(), count);
    // Below 256 at the own size, width 0 means "missing": asked again.
    const uint16_t noGlyph = 0x80;
    ASSERT_TRUE(font->CacheFontForText(&noGlyph, 1));
    EXPECT_FALSE(font->HasCharacterInTexture(noGlyph, 0, 0));
    ASSERT_TRUE(font->CacheFontForText(&noGlyph, 1));
    EXPECT_EQ(font->GetCharacterRects().size(), count + 2);
}

TEST_F(FontTest, FullTextureIsClearedForThisFrameThenGrown)
{
    Font* font = MakeFont(LiberationFile("LiberationSans-Regular.ttf"));
    ASSERT_NE(font, nullptr);
    // At size 120 each of these wide letters fills a 128 cell on its own:
    // the 256 x 256 texture holds four.
    ASSERT_TRUE(Cache(*font, "AB", 120));
    EXPECT_EQ(g_RebuiltCount, 0);
    // The next frame: the glyph cache's frame moves on.
    AdvanceFontFrameCounter();
    ASSERT_TRUE(Cache(*font, "CDE", 120));
    // The fifth glyph did not fit: cleared, then refilled with this frame's.
    EXPECT_EQ(g_RebuiltCount, 1);
    EXPECT_EQ(font->GetTexWidth(), 256u);
    EXPECT_EQ(font->GetTexHeight(), 256u);
    for (char c : std::string("AB"))
        EXPECT_FALSE(font->HasCharacterInTexture(c, 120, 0)) << c;
    for (char c : std::string("CDE"))
        EXPECT_TRUE(font->HasCharacterInTexture(c, 120, 0)) << c;

    // Eight glyphs of this frame fit no 256 x 256 texture: it grows, and the
    // cell becomes the smallest power of two >= 4 x 120, at most the width.
    ASSERT_TRUE(Cache(*font, "GHKMN", 120));
    EXPECT_EQ(g_RebuiltCount, 2);
    EXPECT_GT(font->GetTexWidth() * font->GetTexHeight(), 256u * 256u);
    EXPECT_GE(font->GetTexHeight(), font->GetTexWidth());
    EXPECT_EQ(font->GetCellSize(), std::min<int>(512, font->GetTexWidth()));
    EXPECT_EQ(device.sizes[TextureID(*font)],
              std::make_pair((int)font->GetTexWidth(), (int)font->GetTexHeight()));
    for (char c : std::string("CDEGHKMN"))
        EXPECT_TRUE(font->HasCharacterInTexture(c, 120, 0)) << c;
    // The glyphs' texture coordinates follow the new size.
    Rectf vert, uv;
    bool flipped;
    font->GetCharacterRenderInfo('N', 120, 0, vert, uv, flipped);
    const float w = (float)font->GetTexWidth(), h = (float)font->GetTexHeight();
    EXPECT_GT(device.Coverage(TextureID(*font), (int)(uv.x * w), (int)((uv.y + uv.height) * h),
                              (int)(uv.width * w), (int)(-uv.height * h)),
              255 * 20);
}

TEST_F(FontTest, TextBeyondTheLargestTextureFailsWithTheLimitError)
{
    gGraphicsCaps.maxTextureSize = 256;
    Font* font = MakeFont(LiberationFile("LiberationSans-Regular.ttf"));
    ASSERT_NE(font, nullptr);
    LogCapture log;
    EXPECT_FALSE(Cache(*font, "ABCDEGHK", 120));
    EXPECT_TRUE(
        log.Contains("Failed to generate dynamic font texture, because all the needed characters do not "
                     "fit onto a single texture."))
        << log.Text();
    EXPECT_EQ(font->GetTexWidth(), 256u);
    EXPECT_EQ(font->GetTexHeight(), 256u);
    // Smaller text works afterwards, inside the texture (the canvas checks
    // every upload's rectangle).
    EXPECT_TRUE(Cache(*font, "abc"));
    EXPECT_TRUE(font->HasCharacterInTexture('b', 0, 0));
}

TEST_F(FontTest, DamagedSpacingAndHugeSizesStayInsideTheTexture)
{
    Font* font = MakeFont(LiberationFile("LiberationSans-Regular.ttf"));
    ASSERT_NE(font, nullptr);
    // Values read from a file: negative padding and spacing pack as 0.
    font->SetCharacterPadding(-3);
    font->SetCharacterSpacing(-2);
    ASSERT_TRUE(Cache(*font, "ABab"));
    const int uploads = device.subUploadCount;
    EXPECT_GT(uploads, 4);
    const auto& placed = font->GetPlacedRects();
    for (size_t i = 0; i < placed.size(); ++i)
        for (size_t j = i + 1; j < placed.size(); ++j)
            EXPECT_FALSE(
                placed[i].x < placed[j].x + placed[j].width && placed[j].x < placed[i].x + placed[i].width &&
                placed[i].y < placed[j].y + placed[j].height && placed[j].y < placed[i].y + placed[i].height);
    // A size no glyph texture could hold gives an empty glyph, quickly.
    const std::vector<uint16_t> text = U16("<size=100000>x</size>");
    std::vector<MarkupSpan> spans;
    ParseRichText(text.data(), (int)text.size(), spans, 1.0f);
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_TRUE(font->CacheFontForText(text.data(), (int)text.size(), 0, 0, &spans));
    EXPECT_TRUE(font->HasCharacterInTexture('x', 100000, 0));
    EXPECT_EQ(font->GetCharacterWidth('x', 100000, 0), 0.0f);
    EXPECT_EQ(device.subUploadCount, uploads);
}

TEST_F(FontTest, AGlyphLargerThanTheTextureCanHoldIsRefusedBeforeItIsRendered)
{
    // 16 units per em: 'A' is a square of 5000 units, 5000 pixels at 16 px;
    // 'B' one of 10 (Tests/Fixtures/Fonts/make-huge-glyph-font.py).
    Font* font = MakeFont(std::string(VELMO_SOURCE_DIR) + "/Tests/Fixtures/Fonts/huge-glyph.ttf");
    ASSERT_NE(font, nullptr);
    struct Case
    {
        uint32_t ch;
        int size;
        int side; // of the bitmap; 0: refused
        int textureLimit;
    };
    const Case cases[] = {
        {'A', 16, 0, 4096}, {'A', 8, 2500, 4096}, {'A', 8, 0, 2048}, {'A', 1, 313, 4096}, {'B', 16, 10, 4096},
    };
    for (const Case& c : cases)
    {
        gGraphicsCaps.maxTextureSize = c.textureLimit;
        LogCapture log;
        int width = -1, rows = -1, pitch = 0, advance = 0;
        Rectf vert;
        const uint8_t* bitmap = font->RenderGlyph(c.ch, c.size, 0, width, rows, pitch, vert, advance);
        EXPECT_EQ(bitmap != nullptr, c.side != 0) << (char)c.ch << " at " << c.size;
        EXPECT_EQ(width, c.side) << (char)c.ch << " at " << c.size;
        EXPECT_EQ(rows, c.side) << (char)c.ch << " at " << c.size;
        EXPECT_EQ(log.Contains("larger than the font texture can hold"), c.side == 0) << log.Text();
    }
    gGraphicsCaps.maxTextureSize = 4096;
    // Drawn text: the refused glyph is a blank of its advance (5002 units),
    // asked for and reported once; the other is stored.
    LogCapture log;
    EXPECT_TRUE(Cache(*font, "AB", 0));
    EXPECT_TRUE(Cache(*font, "AB", 0));
    int reported = 0;
    for (const CapturedConsoleText& entry : log.Entries())
        reported += entry.text.find("Glyph U+0041 is 5000x5000 pixels at size 16") != std::string::npos;
    EXPECT_EQ(reported, 1) << log.Text();
    EXPECT_TRUE(font->HasCharacterInTexture('A', 0, 0));
    EXPECT_EQ(font->GetCharacterWidth('A', 0, 0), 5002.0f);
    EXPECT_TRUE(font->HasCharacterInTexture('B', 0, 0));
    EXPECT_EQ(font->GetCharacterWidth('B', 0, 0), 12.0f);
    EXPECT_LE(font->GetTexWidth(), 256u) << "the texture never grew for the refused glyph";
}

TEST_F(FontTest, MissingTextureFailsQuietly)
{
    Font* font = MakeFont(LiberationFile("LiberationSans-Regular.ttf"));
    ASSERT_NE(font, nullptr);
    Object::Delete(font->GetTexture());
    LogCapture log;
    EXPECT_FALSE(Cache(*font, "A"));
    EXPECT_FALSE(font->ResetCachedTexture());
    EXPECT_TRUE(log.Entries().empty()) << log.Text();
}

TEST_F(FontTest, LineSpacingScalesWithTheSize)
{
    Font* font = Object::Produce<Font>(kMemFont);
    font->Reset();
    font->SetFontSize(16);
    font->SetLineSpacing(18);
    EXPECT_EQ(font->GetLineSpacing(0), 18.0f);
    EXPECT_EQ(font->GetLineSpacing(32), 36.0f);
    EXPECT_EQ(font->GetFontSizeForLineHeight(36), 32.0f);
    font->SetFontSize(0);
    EXPECT_EQ(font->GetLineSpacing(32), 18.0f);
}

TEST_F(FontTest, KerningPairsComeFromTheFontFile)
{
    Font* font = MakeFont(LiberationFile("LiberationSans-Regular.ttf"));
    ASSERT_NE(font, nullptr);
    float av = 0, aa = 0;
    ASSERT_TRUE(font->LookupKerning('A', 'V', av));
    EXPECT_LT(av, 0.0f);
    EXPECT_FALSE(font->LookupKerning('A', 'A', aa));
    const auto& pairs = font->GetKerningValues();
    EXPECT_TRUE(std::is_sorted(pairs.begin(), pairs.end(),
                               [](const auto& a, const auto& b) { return a.first < b.first; }));
}

// Static fonts: a prepared texture and character rectangles.
Font* MakeStaticFont(int convertCase)
{
    Font* font = Object::Produce<Font>(kMemFont);
    font->Reset();
    font->SetConvertCase(convertCase);
    CharacterInfo upper;
    upper.index = 'A';
    upper.width = 7;
    upper.vert = Rectf(0, 0, 7, -9);
    CharacterInfo lower;
    lower.index = 'b';
    lower.width = 5;
    CharacterInfo unnumbered; // filed under its position
    unnumbered.width = 3;
    font->GetCharacterRects() = {upper, lower, unnumbered};
    font->AwakeAfterLoad(kDidLoadFromDisk);
    return font;
}

TEST_F(FontTest, StaticFontsAnswerFromTheirTablesWithCaseConversion)
{
    struct Case
    {
        int convertCase;
        uint16_t ch;
        float width;
    };
    const Case cases[] = {
        {0, 'A', 7}, {0, 'a', 0}, {0, 'b', 5}, {0, 'B', 0}, {0, 2, 3},
        {1, 'a', 7}, {1, 'A', 7}, {2, 'B', 5}, {2, 'A', 0},
    };
    for (const Case& c : cases)
    {
        Font* font = MakeStaticFont(c.convertCase);
        EXPECT_EQ(font->GetCharacterWidth(c.ch), c.width) << c.convertCase << " " << c.ch;
        EXPECT_EQ(font->HasCharacter(c.ch), c.width != 0) << c.convertCase << " " << c.ch;
        Object::Delete(font);
    }
    Font* font = MakeStaticFont(0);
    EXPECT_TRUE(Cache(*font, "anything"));
    LogCapture log;
    EXPECT_EQ(font->GetCharacterWidth('A', 30, kStyleBold), 7.0f);
    EXPECT_TRUE(log.Contains("Font size and style overrides are only supported for dynamic fonts."))
        << log.Text();
}

TEST_F(FontTest, OldLayoutPixelScaleIsConverted)
{
    Texture2D* texture = Object::Produce<Texture2D>(kMemTexture);
    texture->Reset();
    ASSERT_TRUE(texture->InitTexture(100, 10, kTexFormatAlpha8, 0, 1));
    struct Case
    {
        Texture2D* texture;
        float expectedScale;
    };
    for (const Case& c : {Case{texture, 2.0f}, Case{nullptr, 1.0f}})
    {
        Font* font = Object::Produce<Font>(kMemFont);
        font->Reset();
        font->SetTexture(c.texture);
        font->SetPixelScale(-200);
        font->SetLineSpacing(20);
        CharacterInfo info;
        info.index = 'a';
        info.width = 8;
        font->GetCharacterRects() = {info};
        font->AwakeAfterLoad(kDidLoadFromDisk);
        EXPECT_EQ(font->GetPixelScale(), c.expectedScale);
        Rectf vert, uv;
        bool flipped;
        font->GetCharacterRenderInfo('a', 0, 0, vert, uv, flipped);
        EXPECT_EQ(vert, Rectf(0, 0, 1 / c.expectedScale, -1 / c.expectedScale));
        EXPECT_EQ(font->GetCharacterWidth('a'), 8 / c.expectedScale);
        EXPECT_EQ(font->GetLineSpacing(0), 20 / c.expectedScale);
        Object::Delete(font);
    }
}

TEST_F(FontTest, SerializedFormRoundTrips)
{
    Font* font = MakeFont(LiberationFile("LiberationSans-Regular.ttf"), 16, {"Arial"});
    ASSERT_NE(font, nullptr);
    ASSERT_TRUE(Cache(*font, "abc"));
    font->SetDefaultStyle(kStyleItalic);
    font->SetFontRenderingMode(1);
    const StreamBytes bytes = WriteObjectToBytes(*font);

    Font* copy = Object::Produce<Font>(kMemFont);
    bool failed = true;
    EXPECT_EQ(ReadObjectFromBytes(*copy, bytes, &failed), bytes.size());
    EXPECT_FALSE(failed);
    EXPECT_TRUE(copy->IsDynamic());
    EXPECT_EQ(copy->GetFontSize(), 16);
    EXPECT_EQ(copy->GetAscent(), font->GetAscent());
    EXPECT_EQ(copy->GetLineSpacing(0), font->GetLineSpacing(0));
    EXPECT_EQ(copy->GetDefaultStyle(), (uint32_t)kStyleItalic);
    EXPECT_EQ(copy->GetFontRenderingMode(), 1);
    EXPECT_EQ(copy->GetFontNames(), font->GetFontNames());
    EXPECT_EQ(copy->GetFontData(), font->GetFontData());
    EXPECT_EQ(copy->GetKerningValues(), font->GetKerningValues());
    EXPECT_EQ(copy->GetTexture(), font->GetTexture());
    // A dynamic font's characters are never stored.
    EXPECT_TRUE(copy->GetCharacterRects().empty());
    // Reading again over open faces replaces the bytes they read from.
    copy->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(ReadObjectFromBytes(*copy, bytes, &failed), bytes.size());
    copy->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_TRUE(Cache(*copy, "xyz"));
    EXPECT_GT(copy->GetCharacterWidth('x'), 0.0f);

    // A static font keeps its characters (44 bytes each).
    Font* still = MakeStaticFont(0);
    const StreamBytes stillBytes = WriteObjectToBytes(*still);
    Font* stillCopy = Object::Produce<Font>(kMemFont);
    EXPECT_EQ(ReadObjectFromBytes(*stillCopy, stillBytes), stillBytes.size());
    ASSERT_EQ(stillCopy->GetCharacterRects().size(), 3u);
    EXPECT_EQ(stillCopy->GetCharacterRects()[0].vert, Rectf(0, 0, 7, -9));
}
} // namespace
