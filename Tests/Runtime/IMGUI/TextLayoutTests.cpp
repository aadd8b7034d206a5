// Text generation with real fonts: line breaks, glyph and caret positions,
// alignment, tabs, kerning, line spacing, rich text in the layout, missing
// characters, and the UI generator's anchoring and best fit. Most tables use
// Liberation Mono at 16 px: every advance is 10 px and a line 18 px high.
#include "Runtime/IMGUI/TextGenerator.h"
#include "Runtime/IMGUI/TextLayout.h"
#include "Tests/Runtime/IMGUI/FontTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <sstream>

namespace
{
struct Laid
{
    std::vector<int32_t> lineStarts;
    std::vector<float> lineHeights;
    std::vector<Vector2f> carets;
    std::vector<float> widths;
    std::vector<UIVertex> vertices;
    Rectf bounds;
    bool prepared = false;
    bool fits = false;
};

struct LayoutOptions
{
    float wrap = 0;
    float height = FLT_MAX;
    int alignment = kTextAlignLeft;
    bool rich = false;
    int size = 0;
    float lineSpacing = 1;
    int tabSize = 4;
    bool outOfBounds = false;
};

class TextLayoutTest : public DynamicFontTest
{
protected:
    void SetUp() override
    {
        DynamicFontTest::SetUp();
        SetSystemFontFolders({kLiberationFolder});
        monospaced = MakeFont(LiberationFile("LiberationMono-Regular.ttf"));
        sans = MakeFont(LiberationFile("LiberationSans-Regular.ttf"));
        ASSERT_NE(monospaced, nullptr);
        ASSERT_NE(sans, nullptr);
    }
    Laid Lay(Font& font, const std::string& text, const LayoutOptions& o = LayoutOptions())
    {
        Laid out;
        const std::vector<uint16_t> chars = U16(text);
        TextLayout layout(chars.data(), (int)chars.size(), font, ColorRGBA32(255, 255, 255, 255), o.size,
                          o.wrap, o.height, o.rich, 0, o.lineSpacing, 1.0f, o.alignment, o.tabSize, true,
                          o.outOfBounds, out.vertices);
        out.prepared = layout.Prepare();
        out.fits = out.prepared && layout.Run();
        out.lineStarts = layout.GetLineStarts();
        out.lineHeights = layout.GetLineHeights();
        out.carets = layout.GetCaretPositions();
        out.widths = layout.GetCharacterWidths();
        out.bounds = layout.GetBounds();
        return out;
    }
    static std::string Join(const std::vector<int32_t>& values)
    {
        std::ostringstream out;
        for (size_t i = 0; i < values.size(); ++i)
            out << (i ? " " : "") << values[i];
        return out.str();
    }
    // Caret x of every character, space separated.
    static std::string CaretsX(const Laid& laid, int count)
    {
        std::ostringstream out;
        for (int i = 0; i < count; ++i)
            out << (i ? " " : "") << laid.carets[i].x;
        return out.str();
    }
    Font* monospaced = nullptr;
    Font* sans = nullptr;
};

TEST_F(TextLayoutTest, MonoFontMetrics)
{
    // The tables below rest on these.
    EXPECT_EQ(monospaced->GetFontSize(), 16);
    const Laid laid = Lay(*monospaced, "ab");
    EXPECT_EQ(laid.widths[0], 10.0f);
    EXPECT_EQ(laid.widths[1], 10.0f);
    EXPECT_EQ(laid.lineHeights, std::vector<float>{18});
}

TEST_F(TextLayoutTest, LineBreaksAndCarets)
{
    struct Case
    {
        const char* text;
        float wrap;
        int alignment;
        const char* lineStarts;
        const char* caretsX; // of every character of the text
    };
    const Case cases[] = {
        {"", 0, kTextAlignLeft, "0", ""},
        {"abc", 0, kTextAlignLeft, "0", "0 10 20"},
        {"abc", 0, kTextAlignCenter, "0", "-15 -5 5"},
        {"abc", 0, kTextAlignRight, "0", "-30 -20 -10"},
        {"ab\ncd", 0, kTextAlignLeft, "0 3", "0 10 20 0 10"},
        // Wrapped before the word that does not fit, after the spaces.
        {"aaa bbb ccc", 75, kTextAlignLeft, "0 8", "0 10 20 30 40 50 60 70 0 10 20"},
        // One word wider than the line is broken before the first character that does not fit.
        {"abcdefghij", 35, kTextAlignLeft, "0 3 6 9", "0 10 20 0 10 20 0 10 20 0"},
        // A first character wider than the line stays: no empty line.
        {"ab", 5, kTextAlignLeft, "0 1", "0 0"},
        // Trailing spaces do not count toward the aligned width.
        {"ab  cd", 45, kTextAlignCenter, "0 4", "-10 0 10 20 -10 0"},
        {"ab  cd", 45, kTextAlignRight, "0 4", "-20 -10 0 10 -20 -10"},
        // Tabs go to the next multiple of 4 spaces; past the wrap width they end the line.
        {"a\tb", 0, kTextAlignLeft, "0", "0 10 40"},
        {"a\tb", 35, kTextAlignLeft, "0 2", "0 10 0"},
        {"\t\tb", 0, kTextAlignLeft, "0", "0 40 80"},
    };
    for (const Case& c : cases)
    {
        LayoutOptions options;
        options.wrap = c.wrap;
        options.alignment = c.alignment;
        const Laid laid = Lay(*monospaced, c.text, options);
        EXPECT_TRUE(laid.fits) << c.text;
        EXPECT_EQ(Join(laid.lineStarts), c.lineStarts) << c.text << " wrap " << c.wrap;
        EXPECT_EQ(CaretsX(laid, (int)std::string(c.text).size()), c.caretsX) << c.text << " wrap " << c.wrap;
        // Lines go down by the line height.
        for (size_t line = 0; line < laid.lineStarts.size(); ++line)
        {
            if (laid.lineStarts[line] < (int)std::string(c.text).size())
            {
                EXPECT_EQ(laid.carets[laid.lineStarts[line]].y, 18.0f * line) << c.text;
            }
        }
        EXPECT_EQ(laid.bounds.height, 18.0f * laid.lineStarts.size()) << c.text;
    }
}

TEST_F(TextLayoutTest, BoundsFollowTheAlignment)
{
    struct Case
    {
        int alignment;
        Rectf bounds;
    };
    for (const Case& c :
         {Case{kTextAlignLeft, Rectf(0, 0, 30, 36)}, Case{kTextAlignCenter, Rectf(-15, 0, 30, 36)},
          Case{kTextAlignRight, Rectf(-30, 0, 30, 36)}, Case{7, Rectf(0, 0, 0, 36)}})
    {
        LayoutOptions options;
        options.alignment = c.alignment;
        EXPECT_EQ(Lay(*monospaced, "abc\nd", options).bounds, c.bounds) << c.alignment;
    }
}

TEST_F(TextLayoutTest, GlyphQuadsSitOnTheBaseline)
{
    const Laid laid = Lay(*sans, "Hx");
    Rectf vert, uv;
    bool flipped;
    sans->GetCharacterRenderInfo('H', 0, 0, vert, uv, flipped);
    const UIVertex* h = &laid.vertices[0];
    // Pixel-correct: the glyph rectangle is snapped to whole pixels.
    const float top = std::floor(vert.y + 0.5f);
    EXPECT_EQ(h[0].position.x, vert.x);
    EXPECT_EQ(h[0].position.y, -top);
    EXPECT_EQ(h[2].position.y, -(top + vert.height));
    EXPECT_EQ(h[1].position.x - h[0].position.x, vert.width);
    // Upright glyph: top-left samples (u, v + vh), bottom-right (u + uw, v).
    EXPECT_EQ(h[0].uv0.x, uv.x);
    EXPECT_EQ(h[0].uv0.y, uv.y + uv.height);
    EXPECT_EQ(h[2].uv0.x, uv.x + uv.width);
    EXPECT_EQ(h[2].uv0.y, uv.y);
    // "H" and "x" end on the same baseline.
    EXPECT_EQ(laid.vertices[2].position.y, laid.vertices[6].position.y);
}

TEST_F(TextLayoutTest, KerningMovesTheNextGlyphAndScalesWithTheSize)
{
    float kern16 = 0;
    ASSERT_TRUE(sans->LookupKerning('A', 'V', kern16));
    for (int size : {16, 32})
    {
        LayoutOptions options;
        options.size = size;
        const Laid kerned = Lay(*sans, "AV", options);
        const Laid plain = Lay(*sans, "AxV", options);
        Rectf vert, uv;
        bool flipped;
        sans->GetCharacterRenderInfo('V', size, 0, vert, uv, flipped);
        const float expected = std::floor(kern16 * size / 16.0f + 0.5f);
        EXPECT_LT(expected, 0.0f);
        EXPECT_EQ(kerned.vertices[4].position.x, kerned.widths[0] + expected + vert.x) << size;
        EXPECT_EQ(kerned.carets[1].x, kerned.widths[0]) << size; // the caret is before the kerning
        EXPECT_GT(plain.widths[0], 0.0f);
    }
}

TEST_F(TextLayoutTest, LineSpacingAndSizesSetLineHeights)
{
    LayoutOptions spaced;
    spaced.lineSpacing = 1.5f;
    EXPECT_EQ(Lay(*monospaced, "a\nb", spaced).carets[2].y, 27.0f); // 18.125 x 1.5 = 27.19
    LayoutOptions big;
    big.size = 32;
    const Laid large = Lay(*monospaced, "a\nb", big);
    EXPECT_EQ(large.lineHeights, (std::vector<float>{36, 36}));
    EXPECT_EQ(large.carets[2].y - large.carets[0].y, 36.0f);
    // Glyph tops are measured from the font's own ascent: lines of a larger
    // size move down by the ascent's growth, 13.3 x (32 / 16 - 1).
    EXPECT_EQ(large.carets[0].y, 13.0f);
    EXPECT_EQ(large.widths[0], 19.0f); // 1229/2048 em at 32 px = 19.2
    // A bigger size inside a line makes that line taller.
    LayoutOptions rich;
    rich.rich = true;
    const Laid mixed = Lay(*monospaced, "a<size=32>b</size>\nc", rich);
    ASSERT_EQ(mixed.lineHeights.size(), 2u);
    EXPECT_EQ(mixed.lineHeights[0], 36.0f);
    EXPECT_EQ(mixed.lineHeights[1], 18.0f);
}

TEST_F(TextLayoutTest, RichTextTagsTakeNoRoom)
{
    LayoutOptions rich;
    rich.rich = true;
    const std::string text = "a<b>b</b><color=#ff0000>c</color>d";
    const Laid laid = Lay(*monospaced, text, rich);
    ASSERT_TRUE(laid.fits);
    // Tag characters: width 0, caret where their tag began.
    EXPECT_EQ(laid.widths[1], 0.0f);
    EXPECT_EQ(laid.carets[1].x, 10.0f);
    EXPECT_EQ(laid.carets[3].x, 10.0f);
    EXPECT_EQ(laid.carets[4].x, 10.0f); // "b"
    EXPECT_EQ(laid.carets[5].x, 20.0f); // "</b>" begins after "b"
    const size_t c = text.find('>', 9) + 1;
    const size_t d = text.rfind('d');
    EXPECT_EQ(laid.carets[c].x, 20.0f);
    EXPECT_EQ(laid.carets[d].x, 30.0f);
    EXPECT_EQ(laid.vertices[c * 4].color, ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(laid.vertices[d * 4].color, ColorRGBA32(255, 255, 255, 255));
    // The bold "b" was rasterised bold.
    EXPECT_TRUE(monospaced->HasCharacterInTexture('b', 0, kStyleBold));

    // Nested tags apply together and close in order.
    const Laid nested = Lay(*monospaced, "<b><i>x</i></b>y", rich);
    EXPECT_TRUE(monospaced->HasCharacterInTexture('x', 0, kStyleBoldAndItalic));
    EXPECT_EQ(nested.carets[15].x, 10.0f);

    // Malformed markup: every tag shows as text.
    for (const char* text : {"<b>x", "<b><i>x</b></i>", "<x>y</x>", "<quad></quad>"})
    {
        const Laid plain = Lay(*monospaced, text, rich);
        EXPECT_EQ(plain.widths[0], 10.0f) << text;
        EXPECT_EQ(plain.carets[3].x, 30.0f) << text;
    }
    // Rich text off: tags are text too.
    EXPECT_EQ(Lay(*monospaced, "<b>x</b>").carets[3].x, 30.0f);
}

TEST_F(TextLayoutTest, QuadTagsDrawAnImageOfTheirMaterial)
{
    LayoutOptions rich;
    rich.rich = true;
    const std::string text = "a<quad material=1 size=16 x=0.5 y=0 width=0.5 height=0.5>b";
    std::vector<UIVertex> vertices;
    const std::vector<uint16_t> chars = U16(text);
    TextLayout layout(chars.data(), (int)chars.size(), *monospaced, ColorRGBA32(255, 255, 255, 255), 0, 0,
                      FLT_MAX, true, 0, 1, 1, kTextAlignLeft, 4, true, false, vertices);
    ASSERT_TRUE(layout.Prepare());
    ASSERT_TRUE(layout.Run());
    EXPECT_EQ(layout.GetMaterialCount(), 2);
    ASSERT_EQ(layout.GetIndices(1).size(), 6u);
    const int quad = layout.GetIndices(1)[2] / 4; // b, b+1, ... : the third index is b
    EXPECT_EQ(quad, (int)text.find('>'));
    const float ascent = monospaced->GetAscent();
    EXPECT_EQ(vertices[quad * 4].position.x, 10.0f);
    EXPECT_EQ(vertices[quad * 4 + 2].position.y, ascent);
    EXPECT_FLOAT_EQ(vertices[quad * 4 + 2].position.x - 10.0f, ascent); // square: width = height
    EXPECT_EQ(vertices[quad * 4 + 3].uv0, Vector2f(0.5f, 0));
    // "b" follows the image.
    EXPECT_EQ(layout.GetCaretPositions().back().x, 10.0f + std::floor(ascent + 0.5f) + 10.0f);
    // Materials past 8 are refused with a warning.
    LogCapture log;
    const std::vector<uint16_t> many = U16("<material=9>x</material>");
    std::vector<UIVertex> more;
    TextLayout refused(many.data(), (int)many.size(), *monospaced, ColorRGBA32(255, 255, 255, 255), 0, 0,
                       FLT_MAX, true, 0, 1, 1, kTextAlignLeft, 4, true, false, more);
    ASSERT_TRUE(refused.Prepare());
    EXPECT_TRUE(log.Contains("Only 8 materials are allowed per TextMesh.")) << log.Text();
    EXPECT_EQ(refused.GetMaterialCount(), 1);
}

TEST_F(TextLayoutTest, MissingCharactersKeepTheirSlot)
{
    // U+4E00 is in no Liberation face.
    std::vector<uint16_t> chars = {'a', 0x4E00, 'b'};
    std::vector<UIVertex> vertices;
    TextLayout layout(chars.data(), 3, *monospaced, ColorRGBA32(255, 255, 255, 255), 0, 0, FLT_MAX, false, 0,
                      1, 1, kTextAlignLeft, 4, true, false, vertices);
    ASSERT_TRUE(layout.Prepare());
    ASSERT_TRUE(layout.Run());
    EXPECT_EQ(layout.GetCharacterWidths()[1], 0.0f);
    EXPECT_EQ(layout.GetCaretPositions()[2].x, 10.0f);
    // Its quad has no area.
    EXPECT_EQ(vertices[4].position.x, vertices[5].position.x);
    EXPECT_EQ(layout.GetIndices(0).size(), 6u * 3);
}

TEST_F(TextLayoutTest, HeightLimitStopsTheLayout)
{
    LayoutOptions limited;
    limited.height = 40; // two lines of 18
    Laid laid = Lay(*monospaced, "a\nb\nc\nd", limited);
    EXPECT_TRUE(laid.prepared);
    EXPECT_FALSE(laid.fits);
    EXPECT_EQ(Join(laid.lineStarts), "0 2");
    limited.outOfBounds = true;
    laid = Lay(*monospaced, "a\nb\nc\nd", limited);
    EXPECT_FALSE(laid.fits);
    EXPECT_EQ(Join(laid.lineStarts), "0 2 4 6");
    // Not even one line: Prepare says so.
    limited.height = 10;
    EXPECT_FALSE(Lay(*monospaced, "a", limited).prepared);
    // Wrapping into the limit.
    LayoutOptions wrapped;
    wrapped.wrap = 35;
    wrapped.height = 40;
    laid = Lay(*monospaced, "abcdefghij", wrapped);
    EXPECT_FALSE(laid.fits);
    EXPECT_EQ(Join(laid.lineStarts), "0 3");
}

TEST_F(TextLayoutTest, LongTextIsCutForSixteenBitIndices)
{
    const std::string text(20000, 'x');
    const Laid laid = Lay(*monospaced, text);
    EXPECT_EQ(laid.carets.size(), (size_t)TextLayout::kMaxCharacters + 1);
    EXPECT_EQ(laid.vertices.size(), (size_t)TextLayout::kMaxCharacters * 4 + 4);
}

TEST_F(TextLayoutTest, GeneratorAnchorsTheBlockInItsRectangle)
{
    struct Case
    {
        int anchor;
        Vector2f firstCaret;
    };
    // "ab" is 20 x 18 in a 200 x 100 rectangle pivoted at its centre.
    const Case cases[] = {
        {kUpperLeft, {-100, 50}}, {kUpperCenter, {-10, 50}}, {kUpperRight, {80, 50}},
        {kMiddleLeft, {-100, 9}}, {kMiddleCenter, {-10, 9}}, {kLowerRight, {80, -32}},
    };
    for (const Case& c : cases)
    {
        TextGenerator generator;
        TextGenerationSettings settings;
        settings.anchor = c.anchor;
        settings.extents = Vector2f(200, 100);
        generator.Populate("ab", monospaced, settings);
        ASSERT_TRUE(generator.success);
        ASSERT_EQ(generator.characters.size(), 3u);
        EXPECT_EQ(generator.characters[0].cursorPos, c.firstCaret) << c.anchor;
        EXPECT_EQ(generator.characters[1].charWidth, 10.0f);
        ASSERT_EQ(generator.lines.size(), 1u);
        EXPECT_EQ(generator.lines[0].height, 18);
        EXPECT_EQ(generator.vertexCount, 12);
        // Untouched vertex fields keep the generator's defaults.
        EXPECT_EQ(generator.vertices[0].normal, Vector3f(0, 0, -1));
    }
    TextGenerator none;
    none.Populate("ab", nullptr, TextGenerationSettings());
    EXPECT_FALSE(none.success);
}

TEST_F(TextLayoutTest, BestFitFindsTheLargestSizeThatFits)
{
    struct Case
    {
        Vector2f extents;
        int size;
    };
    const Case cases[] = {
        {{1000, 1000}, 40}, // fits at every size: the maximum
        {{1000, 30}, 26},   // line height 18.125 x s / 16 must stay within 30
        {{5, 5}, 16},       // fits nowhere: the start size
    };
    for (const Case& c : cases)
    {
        TextGenerator generator;
        TextGenerationSettings settings;
        settings.fontSize = 16;
        settings.resizeTextForBestFit = true;
        settings.resizeTextMinSize = 10;
        settings.resizeTextMaxSize = 40;
        settings.extents = c.extents;
        generator.Populate("Hello", monospaced, settings);
        ASSERT_TRUE(generator.success);
        EXPECT_EQ(generator.fontSizeUsedForBestFit, c.size) << c.extents.x << " x " << c.extents.y;
    }
}
// Sizes from scripts are taken as they come: the generator limits them, so
// the best-fit search stays inside the int range whatever the bounds.
TEST_F(TextLayoutTest, SizesPastTheLimitTakeItsEnd)
{
    const struct
    {
        int fontSize;
        bool bestFit;
        int minSize, maxSize;
        int used;
    } cases[] = {
        {INT_MAX, false, 0, 0, kMaxTextSize},
        // No size: the font's own (16).
        {INT_MIN, false, 0, 0, 16},
        // 84: the largest size at which "Hi" fits 100 x 100.
        {INT_MAX, true, 10, INT_MAX, 84},
        {INT_MAX - 1, true, INT_MIN, INT_MAX, 84},
        {INT_MIN, true, INT_MIN, INT_MAX, 84},
        {INT_MIN, true, INT_MIN, INT_MIN, 16},
        {16, true, INT_MAX, INT_MIN, kMaxTextSize},
        {16, true, INT_MIN, 0, 16},
    };
    LogCapture quiet; // no texture holds glyphs of such sizes
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.fontSize << " in " << c.minSize << ".." << c.maxSize);
        TextGenerator generator;
        TextGenerationSettings settings;
        settings.fontSize = c.fontSize;
        settings.resizeTextForBestFit = c.bestFit;
        settings.resizeTextMinSize = c.minSize;
        settings.resizeTextMaxSize = c.maxSize;
        settings.extents = Vector2f(100, 100);
        generator.Populate("Hi", monospaced, settings);
        EXPECT_EQ(generator.fontSizeUsedForBestFit, c.used);
        for (const UILineInfo& line : generator.lines)
            EXPECT_GE(line.height, 0);
    }
    LayoutOptions rich;
    rich.rich = true;
    const Laid laid = Lay(*monospaced, "<size=99999999999>a</size>", rich);
    EXPECT_TRUE(laid.prepared);
}

} // namespace
