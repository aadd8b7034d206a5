// Rich-text markup: tags to spans, colour values, nesting validation.
#include "Runtime/IMGUI/RichText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// These tests give ParseRichText short marked-up texts and compare the spans it returns, then
// check colour strings directly through ParseColorValue. Parse widens the text and hands back the
// spans, and Describe flattens them into one string so that a table row can hold the expected
// result. Describe prints positions and flags only, so sizes, colours and quad values are checked
// field by field in ValuesOfTags.
std::vector<MarkupSpan> Parse(const std::string& text, float scale = 1.0f)
{
    // Each char becomes one 16-bit unit, so a span's start and length are also offsets into the
    // ASCII literal.
    const std::vector<uint16_t> chars(text.begin(), text.end());
    std::vector<MarkupSpan> spans;
    ParseRichText(chars.data(), (int)chars.size(), spans, scale);
    return spans;
}

// "start:length:flags" per span, space separated.
std::string Describe(const std::vector<MarkupSpan>& spans)
{
    // No spans gives an empty string, which is how the table writes both dropped markup and plain
    // text.
    std::string out;
    for (const MarkupSpan& span : spans)
    {
        if (!out.empty())
            out += " ";
        // Two ints of up to 11 characters, eight hex digits, two colons and the terminator need 33
        // bytes.
        char item[48];
        std::snprintf(item, sizeof(item), "%d:%d:%x", span.start, span.length, span.flags);
        out += item;
    }
    return out;
}

TEST(RichTextTest, TagsBecomeSpansOrTheWholeMarkupIsDropped)
{
    struct Case
    {
        const char* text;
        const char* spans;
    };
    // Flags are in hex, with 8000 added on a closing span. In the first row "<b>" is 0:3:1 and
    // "</b>", after four letters, is 7:4:8001. A quad has no closing tag, so its closing span has
    // length 0 at the quad's own start.
    const Case cases[] = {
        {"<b>bold</b> <i>it</i>", "0:3:1 7:4:8001 12:3:2 17:4:8002"},
        {"<b><i>x</i></b>", "0:3:1 3:3:2 7:4:8002 11:4:8001"},
        {"<color=red>r</color>", "0:11:4 12:8:8004"},
        {"<SIZE=20>s</Size>", "0:9:8 10:7:8008"},
        {"<material=2>m</material>", "0:12:10 13:11:8010"},
        {"a<quad size=5 x=0.5>b", "1:19:28 1:0:8020"},
        {"<quad>", "0:6:20 0:0:8020"},
        // Unclosed, crossed, stray closing, "x" as a tag, closing quad: dropped.
        {"<b>never closed", ""},
        {"<b><i>x</b></i>", ""},
        {"x</b>", ""},
        {"<x>y</x>", ""},
        {"<quad></quad>", ""},
        // Not tags at all: text.
        {"< b>", ""},
        {"<br>", ""},
        {"<bold>", ""},
        {"a < b > c", ""},
        {"<", ""},
        {"<color>plain</color>", "0:7:4 12:8:8004"},
        // A tag without ">" runs to the end of the text.
        {"x<quad size=3", "1:13:28 1:0:8020"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Describe(Parse(c.text)), c.spans) << c.text;
}

TEST(RichTextTest, ValuesOfTags)
{
    const auto color = Parse("<color=#ff000080>x</color>");
    // The assertion ends the test before a missing span could be indexed.
    ASSERT_EQ(color.size(), 2u);
    EXPECT_EQ(color[0].colour, ColorRGBA32(255, 0, 0, 0x80));
    const auto size = Parse("<size=20>x</size>", 1.5f);
    ASSERT_EQ(size.size(), 2u);
    // The scale multiplies the parsed size: 20 x 1.5 = 30.
    EXPECT_EQ(size[0].size, 30);
    const auto quoted = Parse("<color='blue'>x</color><size=\"12\">y</size>");
    ASSERT_EQ(quoted.size(), 4u);
    EXPECT_EQ(quoted[0].colour, ColorRGBA32(0, 0, 255, 255));
    // Spans 0 and 1 open and close the colour, so the size tag opens at 2.
    EXPECT_EQ(quoted[2].size, 12);
    const auto quad = Parse("<quad material=1 size=20 x=0.5 y=0 width=0.5 height=0.5 color=#0f0>");
    ASSERT_EQ(quad.size(), 2u);
    // Position and extent attributes set no flag of their own.
    EXPECT_EQ(quad[0].flags, kMarkupQuad | kMarkupMaterial | kMarkupSize | kMarkupColor);
    EXPECT_EQ(quad[0].material, 1);
    EXPECT_EQ(quad[0].size, 20);
    EXPECT_EQ(quad[0].quadX, 0.5f);
    EXPECT_EQ(quad[0].quadY, 0.0f);
    EXPECT_EQ(quad[0].quadWidth, 0.5f);
    EXPECT_EQ(quad[0].quadHeight, 0.5f);
    EXPECT_EQ(quad[0].colour, ColorRGBA32(0, 255, 0, 255));
    // Unparseable numbers keep the defaults.
    const auto bad = Parse("<quad width=abc>");
    ASSERT_EQ(bad.size(), 2u);
    EXPECT_EQ(bad[0].quadWidth, 1.0f);
}

TEST(RichTextTest, ColourValues)
{
    struct Case
    {
        const char* value;
        ColorRGBA32 colour;
    };
    const ColorRGBA32 white(255, 255, 255, 255);
    // Short hex forms double each digit, so the 8 in "#0F08" gives alpha 0x88; without alpha
    // digits it is 255. Names match in either case.
    const Case cases[] = {
        {"lime", {0, 255, 0, 255}},
        {"#00ff00", {0, 255, 0, 255}},
        {"#0f0", {0, 255, 0, 255}},
        {"#0F08", {0, 255, 0, 0x88}},
        {"#00ff0080", {0, 255, 0, 0x80}},
        {"RED", {255, 0, 0, 255}},
        {"DarkBlue", {0, 0, 0xa0, 255}},
        {"teal", {0, 0x80, 0x80, 255}},
        {"magenta", {255, 0, 255, 255}},
        {"#12345", white},
        {"#", white},
        {"nocolour", white},
        {"", white},
        {"\"\"", white},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseColorValue(c.value), c.colour) << c.value;
    // A value of just two quotes keeps them: white.
    const auto spans = Parse("<color=\"\">x</color>");
    // An unusable value still leaves both spans in place; only the colour falls back.
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(spans[0].colour, white);
}
} // namespace
