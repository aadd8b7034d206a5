// Faces of dynamic fonts: the font file's own faces, names with style
// words, synthetic bold and italic, the installed-font map and the system
// font table, rendering modes and damaged font data.
#include "Runtime/Core/PathUtilities.h"
#include "Runtime/Platform/iOS/SystemFontTable.h"
#include "Tests/Runtime/IMGUI/FontTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestTemporary.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <filesystem>

namespace
{
// Makes the Liberation folder the installed fonts for each test. Tests that need a font to rely on
// its own file empty the list again before making it.
class FontFaceTest : public DynamicFontTest
{
protected:
    void SetUp() override
    {
        DynamicFontTest::SetUp();
        SetSystemFontFolders({kLiberationFolder});
    }
};

TEST_F(FontFaceTest, BoldOnlyFileServesTheRegularStyleToo)
{
    // With no installed folders, the regular style cannot come from LiberationSans-Regular.ttf, so
    // both entries below must stem from the bold file.
    SetSystemFontFolders({});
    Font* font = MakeFont(LiberationFile("LiberationSans-Bold.ttf"), 16, {"Arial"});
    ASSERT_NE(font, nullptr);
    const auto& faces = font->GetFaceCache().faces;
    ASSERT_EQ(faces.size(), 2u);
    EXPECT_NE(faces.at(FontFaceKey{"Liberation Sans", kStyleBold}), nullptr);
    EXPECT_NE(faces.at(FontFaceKey{"Liberation Sans", kStyleNormal}), nullptr);
    // The family goes in front of the names the font was made with.
    EXPECT_EQ(font->GetFontNames(), (std::vector<std::string>{"Liberation Sans", "Arial"}));
}

TEST_F(FontFaceTest, NamesWithStyleWordsFindTheStyledFamilyFace)
{
    Font* font = MakeFont(LiberationFile("LiberationSans-Regular.ttf"));
    ASSERT_NE(font, nullptr);
    // style is what the caller asks for and faceStyle is what the found face must have. The first
    // three ask for style 0 and carry the style in the name; the last names the plain family and
    // asks through the argument.
    struct Case
    {
        const char* name;
        int style;
        int faceStyle;
    };
    const Case cases[] = {
        {"Liberation Sans Bold Italic", 0, kStyleBoldAndItalic},
        {"Liberation Serif Bold", 0, kStyleBold},
        {"Liberation Mono Italic", 0, kStyleItalic},
        {"Liberation Serif", kStyleItalic, kStyleItalic},
    };
    for (const Case& c : cases)
    {
        // The font itself holds only the regular sans face, so the other families have to come
        // from the installed folder.
        FT_Face face = FindFaceForCharacter(font->GetFaceCache(), {c.name}, {}, c.style, 'A');
        ASSERT_NE(face, nullptr) << c.name;
        EXPECT_EQ(GetFaceStyle(face), c.faceStyle) << c.name;
    }
    EXPECT_EQ(FindFaceForCharacter(font->GetFaceCache(), {"No Such Family"}, {}, 0, 'A'), nullptr);
    // A character no face has finds nothing.
    EXPECT_EQ(FindFaceForCharacter(font->GetFaceCache(), {"Liberation Sans"}, {}, 0, 0x4E00), nullptr);
}

TEST_F(FontFaceTest, MissingStylesAreSynthesised)
{
    SetSystemFontFolders({});
    Font* font = MakeFont(LiberationFile("LiberationSans-Regular.ttf"));
    ASSERT_NE(font, nullptr);
    // The family has only its regular face here: bold asks find it.
    FT_Face face = FindFaceForCharacter(font->GetFaceCache(), font->GetFontNames(), {}, kStyleBold, 'M');
    ASSERT_NE(face, nullptr);
    // The lookup hands back the regular face for a bold request, so the wider glyph below is made
    // while rendering and not read from a bold file.
    EXPECT_EQ(GetFaceStyle(face), kStyleNormal);
    int width = 0, rows = 0, pitch = 0, advance = 0, boldWidth = 0, italicWidth = 0;
    Rectf vert;
    ASSERT_NE(font->RenderGlyph('M', 48, kStyleNormal, width, rows, pitch, vert, advance), nullptr);
    // Kept aside because the later calls overwrite advance, rows, pitch and vert.
    const int regularAdvance = advance;
    ASSERT_NE(font->RenderGlyph('M', 48, kStyleBold, boldWidth, rows, pitch, vert, advance), nullptr);
    // Synthetic bold draws 1.25 times wider.
    EXPECT_NEAR(boldWidth, width * 1.25, 2.0);
    EXPECT_NEAR(advance, regularAdvance * 1.25, 1.0);
    ASSERT_NE(font->RenderGlyph('M', 48, kStyleItalic, italicWidth, rows, pitch, vert, advance), nullptr);
    // Slanting pushes the top of the glyph sideways and widens its box. The margin of 5 keeps a
    // rounding difference from passing as a slant.
    EXPECT_GT(italicWidth, width + 5);
}

TEST_F(FontFaceTest, RenderingModesAndAdvances)
{
    Font* font = MakeFont(LiberationFile("LiberationSans-Regular.ttf"));
    ASSERT_NE(font, nullptr);
    struct Case
    {
        int mode;
        bool onlyBlackAndWhite;
        bool error;
    };
    // Mode 7 stands for an unknown value: it must log the error and still return a grey bitmap, as
    // modes 0, 1 and 3 do. Mode 2 alone must give nothing but 0 and 255.
    for (const Case& c : {Case{0, false, false}, Case{1, false, false}, Case{2, true, false},
                          Case{3, false, false}, Case{7, false, true}})
    {
        font->SetFontRenderingMode(c.mode);
        // A new capture for each mode, begun after the mode is set, so the message has to come
        // from RenderGlyph and cannot carry over from another case.
        LogCapture log;
        int width = 0, rows = 0, pitch = 0, advance = 0;
        Rectf vert;
        const uint8_t* bitmap = font->RenderGlyph('@', 20, 0, width, rows, pitch, vert, advance);
        ASSERT_NE(bitmap, nullptr) << c.mode;
        EXPECT_EQ(log.Contains("Unknown font rendering mode."), c.error) << c.mode;
        bool grey = false;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < width; ++x)
                grey |= bitmap[y * pitch + x] != 0 && bitmap[y * pitch + x] != 255;
        EXPECT_EQ(!grey, c.onlyBlackAndWhite) << c.mode;
        EXPECT_EQ(vert.width, (float)width);
        // The rectangle's height is negative: 15 rows give -15.
        EXPECT_EQ(vert.height, -(float)rows);
        // "@" advances 2079/2048 em: 20.3 px at 20 -> 20 (hinted modes may round it).
        EXPECT_NEAR(advance, 20, c.mode == 0 || c.mode == 3 || c.mode == 7 ? 0 : 1) << c.mode;
    }
}

TEST_F(FontFaceTest, DamagedFontDataIsReportedAndNamesStillWork)
{
    // Built by hand because the bad bytes must be in place before AwakeAfterLoad, which reads them
    // and reports the failure.
    Font* font = Object::Produce<Font>(kMemFont);
    font->Reset();
    font->SetConvertCase(Font::kDynamicFont);
    font->SetFontSize(16);
    font->GetFontData().assign(64, 'x');
    Texture2D* texture = Object::Produce<Texture2D>(kMemTexture);
    texture->Reset();
    font->SetTexture(texture);
    LogCapture log;
    font->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_TRUE(log.Contains("Failed to load font from memory")) << log.Text();
    EXPECT_TRUE(log.Contains("Font does not contain font names!")) << log.Text();
    // With no family name to read from the data, the list falls back to this single name.
    EXPECT_EQ(font->GetFontNames(), std::vector<std::string>{"Arial"});
    // Installed families named by the font still rasterise.
    font->GetFontNames() = {"Liberation Serif"};
    ASSERT_TRUE(Cache(*font, "Q"));
    EXPECT_GT(font->GetCharacterWidth('Q'), 0.0f);
}

TEST_F(FontFaceTest, InstalledFontMapPrefersCanonicalStyleNames)
{
    const auto& map = GetSystemFontMap();
    struct Case
    {
        const char* family;
        int style;
        const char* file;
    };
    // The numbers are the style bits: 1 is bold, 2 is italic, and 3 is both.
    const Case cases[] = {
        {"Liberation Sans", 0, "LiberationSans-Regular.ttf"},
        {"Liberation Sans", 1, "LiberationSans-Bold.ttf"},
        {"Liberation Sans", 2, "LiberationSans-Italic.ttf"},
        {"Liberation Mono", 3, "LiberationMono-BoldItalic.ttf"},
    };
    for (const Case& c : cases)
    {
        auto it = map.find(FontFaceKey{c.family, c.style});
        ASSERT_NE(it, map.end()) << c.family << " " << c.style;
        EXPECT_EQ(it->second.path, LiberationFile(c.file));
        EXPECT_EQ(it->second.faceIndex, 0);
    }
    // Three families with four styles each, one entry per pair.
    EXPECT_EQ(map.size(), 12u);
}

TEST_F(FontFaceTest, UnopenableInstalledFileIsRememberedAsNoFace)
{
    // mkdtemp replaces the X characters in place, so the string must be writable, and its final
    // value is known only after the call.
    std::string pattern = TestTemporaryPath("velmo-fonts-XXXXXX");
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string folder = pattern;
    // The table knows "Arial": the file is listed without being opened ...
    ASSERT_TRUE(WriteBytesToFile("garbage", 7, JoinPath(folder, "Arial.TTF")));
    ASSERT_TRUE(WriteBytesToFile("garbage", 7, JoinPath(folder, "Other.ttf")));
    ASSERT_TRUE(WriteBytesToFile("garbage", 7, JoinPath(folder, "notes.txt")));
    SetSystemFontFolders({folder});
    std::vector<std::string> files;
    CollectSystemFontFiles(files);
    // The extension is matched without regard to case, so Arial.TTF is listed, while notes.txt is
    // left out.
    EXPECT_EQ(files,
              (std::vector<std::string>{JoinPath(folder, "Arial.TTF"), JoinPath(folder, "Other.ttf")}));
    Font* font = MakeFont(LiberationFile("LiberationSans-Regular.ttf"));
    ASSERT_NE(font, nullptr);
    // ... so (Arial, 0) is in the map, but opening it fails: "no face" is kept.
    EXPECT_EQ(GetFaceForName(font->GetFaceCache(), FontFaceKey{"Arial", 0}, {}), nullptr);
    // Looked up with find to tell a stored null from a missing key. The stored null is what
    // records the failed attempt.
    auto it = font->GetFaceCache().faces.find(FontFaceKey{"Arial", 0});
    ASSERT_NE(it, font->GetFaceCache().faces.end());
    EXPECT_EQ(it->second, nullptr);
    // An unreadable file unknown to the table is not in the map at all.
    EXPECT_EQ(GetSystemFontMap().count(FontFaceKey{"Other", 0}), 0u);
    std::filesystem::remove_all(folder);
}

TEST(SystemFontTableTest, RowSetsFollowTheSystemVersion)
{
    struct Case
    {
        int major, minor;
        const char* file;
        bool present;
    };
    // Neighbouring versions bracket a change in the rows: the emoji file is AppleColorEmoji@2x at
    // 8.1 and AppleColorEmoji_2x at 8.2.
    const Case cases[] = {
        {8, 1, "AppleColorEmoji@2x", true},
        {8, 2, "AppleColorEmoji@2x", false},
        {8, 2, "AppleColorEmoji_2x", true},
        {7, 1, "_H_Menlo", true},
        {7, 1, "Menlo", false},
        {9, 0, "Menlo", true},
        {8, 0, "AppleSDGothicNeo-Bold", true},
        {7, 0, "AppleSDGothicNeo-Bold", false},
        {7, 0, "LiberationSans-Regular", true},
    };
    for (const Case& c : cases)
    {
        // A new table for each case, because filling one that already has rows changes nothing.
        SystemFontTable table;
        FillSystemFontTableForVersion(table, c.major, c.minor);
        // count leaves the table as it is, where indexing with an absent name would add it.
        EXPECT_EQ(table.count(c.file) != 0, c.present) << c.major << "." << c.minor << " " << c.file;
    }
    SystemFontTable table;
    FillSystemFontTableForVersion(table, 8, 1);
    EXPECT_STREQ(table["_H_SnellRoundhand"][0].style, "Regular");
    EXPECT_EQ(table["_H_Menlo"].size(), 4u);
    // A filled table is never filled again.
    const size_t files = table.size();
    FillSystemFontTableForVersion(table, 7, 0);
    EXPECT_EQ(table.size(), files);
    EXPECT_STREQ(table["_H_SnellRoundhand"][0].style, "Regular");
    AddSystemFontRecord(table, "Menlo2", 0, "Menlo", "Regular", 0, 2077);
    AddSystemFontRecord(table, "Menlo2", 0, "Menlo", "Bold", 2, 2077);
    // Both records share the file name and face index 0, so the second replaces the first instead
    // of adding a row.
    EXPECT_STREQ(table["Menlo2"][0].style, "Bold");
}

TEST(SystemFontTableTest, InstalledRowsAgreeWithFreeType)
{
    SystemFontTable table;
    FillSystemFontTableForVersion(table, 9, 0);
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    int checked = 0;
    for (const auto& file : table)
    {
        const std::string path = LiberationFile((file.first + ".ttf").c_str());
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test. Rows for other files are skipped, as only the Liberation fonts are read
        // from the folder.
        if (file.first.rfind("Liberation", 0) != 0)
            continue;
        FT_Face face = nullptr;
        ASSERT_EQ(FT_New_Face(library, path.c_str(), 0, &face), 0) << path;
        const SystemFontRecord& record = file.second.at(0);
        EXPECT_STREQ(record.family, face->family_name) << path;
        EXPECT_STREQ(record.style, face->style_name) << path;
        EXPECT_EQ(record.styleFlags, (int32_t)face->style_flags) << path;
        EXPECT_EQ(record.faceFlags, (int32_t)face->face_flags) << path;
        // The table must hold one row for each face in the file, since a lookup by face index
        // relies on the rows.
        EXPECT_EQ(face->num_faces, (FT_Long)file.second.size()) << path;
        // Each face is released before the next is opened, and the library goes last, after its
        // faces.
        FT_Done_Face(face);
        ++checked;
    }
    // Guards against a loop that skips everything and passes without comparing a single file.
    EXPECT_EQ(checked, 12);
    FT_Done_FreeType(library);
}

TEST_F(FontFaceTest, TableAnswersWithoutOpeningTheFile)
{
    FontFileInfo info;
    bool found = false;
    ASSERT_TRUE(LookupSystemFontFace("LiberationMono-Italic", 0, info, found));
    EXPECT_TRUE(found);
    EXPECT_EQ(info.familyName, "Liberation Mono");
    EXPECT_EQ(info.styleName, "Italic");
    EXPECT_EQ(info.faceCount, 1);
    // The return value tells whether the table knows the file, and found tells whether it has that
    // face. This file has one face, so index 1 gives true with found false, while an unknown file
    // returns false.
    EXPECT_TRUE(LookupSystemFontFace("LiberationMono-Italic", 1, info, found));
    EXPECT_FALSE(found);
    EXPECT_FALSE(LookupSystemFontFace("NoSuchFile", 0, info, found));
    // The ends of the list are checked because fallback order matters: Arial comes first and
    // LastResort closes the 11 names.
    EXPECT_EQ(GetDefaultFallbackFontNames().front(), "Arial");
    EXPECT_EQ(GetDefaultFallbackFontNames().back(), "LastResort");
    EXPECT_EQ(GetDefaultFallbackFontNames().size(), 11u);
}
} // namespace
