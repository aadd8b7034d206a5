// Fonts whose character maps leave ranges out: read back by FreeType, every
// character map of the copy maps exactly what the font's did, less the
// dropped code points, to the same glyphs; the whole-file checksum holds;
// damaged fonts and bad ranges are refused with a message.
#include "tools/FontCharacterMap/FontCharacterMap.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>
#include <map>
#include <sstream>

namespace
{
const char* const kDroid = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
const char* const kLiberation = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

std::string ReadFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Each character map of the font (by platform and encoding): code -> glyph.
using Maps = std::map<std::pair<int, int>, std::map<uint32_t, uint32_t>>;

Maps MapsOf(FT_Library library, const std::string& font)
{
    Maps maps;
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(font.data()), FT_Long(font.size()), 0,
                           &face) != 0)
        return maps;
    for (int i = 0; i < face->num_charmaps; ++i)
    {
        FT_CharMap charmap = face->charmaps[i];
        if (FT_Set_Charmap(face, charmap) != 0)
            continue;
        auto& map = maps[{charmap->platform_id, charmap->encoding_id}];
        FT_UInt glyph = 0;
        for (FT_ULong c = FT_Get_First_Char(face, &glyph); glyph != 0; c = FT_Get_Next_Char(face, c, &glyph))
            map[uint32_t(c)] = glyph;
    }
    FT_Done_Face(face);
    return maps;
}

uint32_t FileChecksum(const std::string& d)
{
    uint32_t sum = 0;
    for (size_t i = 0; i + 4 <= d.size(); i += 4)
        sum += (uint32_t(uint8_t(d[i])) << 24) | (uint32_t(uint8_t(d[i + 1])) << 16) |
               (uint32_t(uint8_t(d[i + 2])) << 8) | uint8_t(d[i + 3]);
    return sum;
}

class FontCharacterMapTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(FT_Init_FreeType(&m_Library), 0); }
    void TearDown() override { FT_Done_FreeType(m_Library); }
    FT_Library m_Library = nullptr;
};

TEST_F(FontCharacterMapTest, TheCopyMapsWhatTheFontMappedLessTheDroppedRanges)
{
    struct Case
    {
        const char* font;
        const char* ranges;
        size_t dropped; // code points the font mapped in the ranges
    } cases[] = {
        // Droid's three Hangul syllables and its jamo, out of its format 4
        // and format 12 maps.
        {kDroid, "1100-11FF,3130-318F,A960-A97F,AC00-D7FF", 196},
        // Liberation's capitals and one lone letter.
        {kLiberation, "41-5A,E9", 27},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.font);
        const std::string font = ReadFile(c.font);
        ASSERT_FALSE(font.empty());
        CodePointRanges ranges;
        std::string error, copy;
        ASSERT_TRUE(ParseCodePointRanges(c.ranges, ranges, error)) << error;
        ASSERT_TRUE(DropCharacters(font, ranges, copy, error)) << error;
        EXPECT_EQ(FileChecksum(copy), 0xb1b0afbau) << "the whole-file checksum";
        const Maps before = MapsOf(m_Library, font), after = MapsOf(m_Library, copy);
        ASSERT_FALSE(before.empty());
        ASSERT_EQ(before.size(), after.size());
        for (const auto& [encoding, map] : before)
        {
            SCOPED_TRACE(testing::Message() << encoding.first << "," << encoding.second);
            const auto& kept = after.at(encoding);
            if (encoding.first == 1)
            {
                // A Macintosh map's codes are not Unicode code points: kept.
                EXPECT_EQ(kept, map);
                continue;
            }
            std::map<uint32_t, uint32_t> expected;
            size_t dropped = 0;
            for (const auto& [code, glyph] : map)
            {
                bool in = false;
                for (const auto& r : ranges)
                    in = in || (code >= r.first && code <= r.second);
                if (in)
                    ++dropped;
                else
                    expected[code] = glyph;
            }
            EXPECT_EQ(dropped, c.dropped);
            EXPECT_EQ(kept, expected);
        }
    }
}

TEST_F(FontCharacterMapTest, DamagedFontsAndBadRangesAreRefused)
{
    CodePointRanges ranges;
    std::string error;
    for (const char* text : {"", "AC00-", "XYZ", "D7FF-AC00", "110000", "41,,42"})
    {
        EXPECT_FALSE(ParseCodePointRanges(text, ranges, error)) << text;
        EXPECT_FALSE(error.empty());
    }
    ASSERT_TRUE(ParseCodePointRanges("41", ranges, error));
    const std::string font = ReadFile(kLiberation);
    ASSERT_GT(font.size(), 64u);
    std::string pastEnd = font;
    pastEnd[12 + 12] = char(0x7f); // the first table's length, far past the end
    std::string collection = font;
    collection.replace(0, 4, "ttcf");
    struct Case
    {
        std::string bytes;
        const char* error;
    } cases[] = {
        {font.substr(0, 8), "not a font: too short"},
        {collection, "a font collection, not a single font"},
        {std::string(64, 'x'), "not a TrueType or OpenType font"},
        {font.substr(0, 40), "the font's table list runs past its end"},
        {pastEnd, "runs past its end"},
    };
    for (const Case& c : cases)
    {
        std::string out;
        EXPECT_FALSE(DropCharacters(c.bytes, ranges, out, error)) << c.error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}
} // namespace
