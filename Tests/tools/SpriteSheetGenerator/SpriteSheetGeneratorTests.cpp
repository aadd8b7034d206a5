// Sprite sheets drawn from descriptions: which pixels each shape paints
// (those whose centres it holds, within its sprite, later shapes on top),
// the errors a broken description gives, and the PNG the tool writes.
#include "tools/SpriteSheetGenerator/SpriteSheet.h"

#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/TestTemporary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// The sheet as rows of characters: '.' transparent, 'r' red, 'b' blue, 'h'
// half-transparent red, '?' anything else.
std::string Picture(const SpriteSheetImage& image)
{
    // Rows run from the top down and each ends with a newline, the last one too, so the expected
    // pictures must do the same.
    std::string rows;
    for (int y = 0; y < image.height; y++)
    {
        for (int x = 0; x < image.width; x++)
        {
            // Pixels lie row after row, four bytes each, with no padding between rows. On a sheet
            // 10 wide, the pixel at x = 2, y = 3 starts at byte (3 * 10 + 2) * 4 = 128. The
            // factors are widened first so that the product is not worked out in int.
            const uint8_t* p = &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
            const uint32_t rgba = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
            // The packed value reads like the description's #rrggbbaa. The match is exact: a pixel
            // with zero alpha but some colour left in it shows as '?', not '.'.
            rows += rgba == 0            ? '.'
                    : rgba == 0xff0000ff ? 'r'
                    : rgba == 0x0000ffff ? 'b'
                    : rgba == 0xff000080 ? 'h'
                                         : '?';
        }
        rows += '\n';
    }
    return rows;
}

// A pixel's centre lies half a unit in from its corner. For the disc of radius 3 at [4, 4], the
// top painted row is 2.5 above the centre: 1.5 to the side gives 2.25 + 6.25 = 8.5, within 9, and
// is painted; 2.5 to the side gives 12.5 and is not. That leaves the four pixels of its first row.
TEST(SpriteSheetTest, ShapesPaintThePixelsWhoseCentresTheyHold)
{
    struct Case
    {
        const char* what;
        // Shapes are placed from the sprite's corner, so each shows one pixel further right and
        // down on the sheet: the rect [1, 2, 3, 2] fills columns 2 to 4 of rows 3 and 4.
        const char* shapes; // of one sprite at [1, 1, 8, 8] on a 10 x 10 sheet
        const char* picture;
    };
    // Two edge cases are easy to break. The polygon's slanted side is x + y = 8; in its top row
    // the eighth centre is at 7.5 + 0.5 = 8, right on that side, and stays unpainted, so seven
    // pixels show. The diagonal line reaches 0.5 to each side, while the neighbouring centres are
    // about 0.71 away, so it is a single pixel wide with no steps filled in.
    const Case cases[] = {
        {"a rect, from the sprite's corner", R"({"shape": "rect", "rect": [1, 2, 3, 2], "color": "#ff0000"})",
         "..........\n"
         "..........\n"
         "..........\n"
         "..rrr.....\n"
         "..rrr.....\n"
         "..........\n"
         "..........\n"
         "..........\n"
         "..........\n"
         "..........\n"},
        {"a disc", R"({"shape": "disc", "centre": [4, 4], "radius": 3, "color": "#ff0000"})",
         "..........\n"
         "..........\n"
         "...rrrr...\n"
         "..rrrrrr..\n"
         "..rrrrrr..\n"
         "..rrrrrr..\n"
         "..rrrrrr..\n"
         "...rrrr...\n"
         "..........\n"
         "..........\n"},
        {"a ring", R"({"shape": "ring", "centre": [4, 4], "radius": 4, "inner": 2, "color": "#ff0000"})",
         "..........\n"
         "...rrrr...\n"
         "..rrrrrr..\n"
         ".rrr..rrr.\n"
         ".rr....rr.\n"
         ".rr....rr.\n"
         ".rrr..rrr.\n"
         "..rrrrrr..\n"
         "...rrrr...\n"
         "..........\n"},
        {"a star of four tips, the first up",
         R"({"shape": "star", "centre": [4, 4], "points": 4, "radius": 4, "inner": 2, "color": "#ff0000"})",
         "..........\n"
         "..........\n"
         "....rr....\n"
         "....rr....\n"
         "..rrrrrr..\n"
         "..rrrrrr..\n"
         "....rr....\n"
         "....rr....\n"
         "..........\n"
         "..........\n"},
        {"a polygon", R"({"shape": "polygon", "points": [[0, 0], [8, 0], [0, 8]], "color": "#ff0000"})",
         "..........\n"
         ".rrrrrrr..\n"
         ".rrrrrr...\n"
         ".rrrrr....\n"
         ".rrrr.....\n"
         ".rrr......\n"
         ".rr.......\n"
         ".r........\n"
         "..........\n"
         "..........\n"},
        {"a line with square ends",
         R"({"shape": "line", "from": [1, 4], "to": [7, 4], "width": 2, "color": "#ff0000"})",
         "..........\n"
         "..........\n"
         "..........\n"
         "..........\n"
         "..rrrrrr..\n"
         "..rrrrrr..\n"
         "..........\n"
         "..........\n"
         "..........\n"
         "..........\n"},
        {"a diagonal line",
         R"({"shape": "line", "from": [0, 0], "to": [8, 8], "width": 1, "color": "#ff0000"})",
         "..........\n"
         ".r........\n"
         "..r.......\n"
         "...r......\n"
         "....r.....\n"
         ".....r....\n"
         "......r...\n"
         ".......r..\n"
         "........r.\n"
         "..........\n"},
        {"later shapes on top, colour replaced",
         R"({"shape": "rect", "rect": [0, 0, 8, 8], "color": "#0000ff"},
            {"shape": "rect", "rect": [2, 2, 4, 4], "color": "#ff000080"})",
         "..........\n"
         ".bbbbbbbb.\n"
         ".bbbbbbbb.\n"
         ".bbhhhhbb.\n"
         ".bbhhhhbb.\n"
         ".bbhhhhbb.\n"
         ".bbhhhhbb.\n"
         ".bbbbbbbb.\n"
         ".bbbbbbbb.\n"
         "..........\n"},
        {"clipped to the sprite", R"({"shape": "disc", "centre": [0, 0], "radius": 20, "color": "#ff0000"})",
         "..........\n"
         ".rrrrrrrr.\n"
         ".rrrrrrrr.\n"
         ".rrrrrrrr.\n"
         ".rrrrrrrr.\n"
         ".rrrrrrrr.\n"
         ".rrrrrrrr.\n"
         ".rrrrrrrr.\n"
         ".rrrrrrrr.\n"
         "..........\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The shapes go into the list as text, so one case may give several, parted by commas, as
        // the layered one does.
        const std::string description = std::string(R"({"size": [10, 10], "sprites": [
            {"name": "S", "rect": [1, 1, 8, 8], "shapes": [)") +
                                        c.shapes + "]}]}";
        SpriteSheetImage image;
        std::string error;
        ASSERT_TRUE(DrawSpriteSheet(description, "sheet.json", image, error)) << error;
        // The size is settled before the pictures are compared, so a wrong size is reported as
        // such and not as a garbled picture.
        ASSERT_EQ(image.width, 10);
        ASSERT_EQ(image.height, 10);
        // In the layered case an exact 'h' shows that the later colour replaces the earlier one,
        // alpha included. Blending red over blue would give a mixed colour and print '?'.
        EXPECT_EQ(Picture(image), c.picture);
    }
}

// The description is passed as text; "sheet.json" is just the name that errors start with, and no
// such file is read.
TEST(SpriteSheetTest, BrokenDescriptionsFailNamingTheSpriteAndTheField)
{
    struct Case
    {
        const char* what;
        const char* description;
        const char* message; // after "sheet.json: "
    };
    // Lines and columns count from 1: in the broken JSON the stray brace is the 14th character of
    // the second line. A sprite is named in its errors once it has a name, and by its index before
    // that. Limits are tried at their edge: a hole equal to the radius is refused, as are two tips
    // where three is the least. The sprite outside the sheet starts at 2 and is 4 wide, ending at
    // 6 on a sheet of 4.
    const Case cases[] = {
        {"not JSON", "{\"size\": [4, 4],\n \"sprites\": [}",
         "line 2, column 14: not valid JSON: syntax error"},
        {"not an object", "[]", "not a JSON object"},
        {"a misspelt key", R"({"size": [4, 4], "sprite": []})", "field \"sprite\": unknown key"},
        {"a sheet too large", R"({"size": [5000, 4], "sprites": []})",
         "field \"size\": expected [width, height]"},
        {"a sprite without a name", R"({"size": [4, 4], "sprites": [{"rect": [0, 0, 4, 4], "shapes": []}]})",
         "field \"sprites[0]\": expected a JSON object with a \"name\""},
        {"a sprite outside the sheet",
         R"({"size": [4, 4], "sprites": [{"name": "S", "rect": [2, 0, 4, 4], "shapes": []}]})",
         "sprite \"S\": field \"rect\": reaches outside the 4 x 4 sheet"},
        {"an unknown shape",
         R"({"size": [4, 4], "sprites": [{"name": "S", "rect": [0, 0, 4, 4], "shapes": [
             {"shape": "oval", "color": "#ff0000"}]}]})",
         "sprite \"S\": field \"shapes[0].shape\": unknown shape \"oval\""},
        {"a misspelt key of a shape",
         R"({"size": [4, 4], "sprites": [{"name": "S", "rect": [0, 0, 4, 4], "shapes": [
             {"shape": "disc", "center": [2, 2], "radius": 1, "color": "#ff0000"}]}]})",
         "sprite \"S\": field \"shapes[0].center\": unknown key"},
        {"a colour by name",
         R"({"size": [4, 4], "sprites": [{"name": "S", "rect": [0, 0, 4, 4], "shapes": [
             {"shape": "rect", "rect": [0, 0, 1, 1], "color": "red"}]}]})",
         "sprite \"S\": field \"shapes[0].color\": expected \"#rrggbb\" or \"#rrggbbaa\", got \"red\""},
        {"a ring without a hole",
         R"({"size": [4, 4], "sprites": [{"name": "S", "rect": [0, 0, 4, 4], "shapes": [
             {"shape": "ring", "centre": [2, 2], "radius": 1, "inner": 1, "color": "#ff0000"}]}]})",
         "sprite \"S\": field \"shapes[0].inner\": the hole must be smaller than the radius"},
        {"a star of two tips",
         R"({"size": [4, 4], "sprites": [{"name": "S", "rect": [0, 0, 4, 4], "shapes": [
             {"shape": "star", "centre": [2, 2], "points": 2, "radius": 2, "inner": 1, "color": "#ff0000"}]}]})",
         "sprite \"S\": field \"shapes[0].points\": expected a whole number of tips from 3 to 64"},
        {"a line of one point",
         R"({"size": [4, 4], "sprites": [{"name": "S", "rect": [0, 0, 4, 4], "shapes": [
             {"shape": "line", "from": [1, 1], "to": [1, 1], "width": 1, "color": "#ff0000"}]}]})",
         "sprite \"S\": field \"shapes[0].to\": a line needs two different end points"},
        {"a polygon of two corners",
         R"({"size": [4, 4], "sprites": [{"name": "S", "rect": [0, 0, 4, 4], "shapes": [
             {"shape": "polygon", "points": [[0, 0], [1, 1]], "color": "#ff0000"}]}]})",
         "sprite \"S\": field \"shapes[0].points\": expected at least three [x, y] corners"},
        {"a radius of the wrong type",
         R"({"size": [4, 4], "sprites": [{"name": "S", "rect": [0, 0, 4, 4], "shapes": [
             {"shape": "disc", "centre": [2, 2], "radius": "2", "color": "#ff0000"}]}]})",
         "sprite \"S\": field \"shapes[0].radius\": expected a number, got \"2\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SpriteSheetImage image;
        std::string error;
        EXPECT_FALSE(DrawSpriteSheet(c.description, "sheet.json", image, error));
        // A part of the message is enough, so a case may leave out its end, as the one for the
        // sheet's size does.
        EXPECT_NE(error.find(std::string("sheet.json: ") + c.message), std::string::npos) << error;
    }
}

// Goes through files at both ends, unlike the tests above, which draw from text into memory.
TEST(SpriteSheetTest, TheToolWritesTheSheetAsAPNG)
{
    std::string pattern = TestTemporaryPath("velmo-sheet-XXXXXX");
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    // Copied after mkdtemp has filled in the X's; taken any earlier, it would name a folder that
    // does not exist.
    const std::string folder = pattern;
    const std::string description = folder + "/sheet.json";
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // tool reads it.
    std::ofstream(description) << R"({"size": [3, 2], "sprites": [
        {"name": "S", "rect": [1, 0, 2, 2], "shapes": [{"shape": "rect", "rect": [0, 1, 1, 1], "color": "#0000ff"}]}]})";
    std::string error;
    ASSERT_TRUE(GenerateSpriteSheet(description, folder + "/sheet.png", error)) << error;
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    ASSERT_TRUE(ReadPNGForTest(folder + "/sheet.png", rgba, width, height));
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    // Two rows of three pixels, 24 bytes. The rect at [0, 1] in a sprite at [1, 0] lands on the
    // sheet's pixel (1, 1), which starts at byte (1 * 3 + 1) * 4 = 16: opaque blue there and clear
    // elsewhere. The clear pixels must come back from the PNG as zeros in all four bytes.
    const std::vector<uint8_t> expected = {0, 0, 0, 0, 0, 0, 0,   0,   0, 0, 0, 0,
                                           0, 0, 0, 0, 0, 0, 255, 255, 0, 0, 0, 0};
    EXPECT_EQ(rgba, expected);

    // A description that cannot be read is reported under its own name.
    EXPECT_FALSE(GenerateSpriteSheet(folder + "/missing.json", folder + "/other.png", error));
    EXPECT_NE(error.find("missing.json: cannot read the file"), std::string::npos) << error;
    // Here the description is good and the output's folder is absent: the tool does not create it.
    // The error still starts with the description's name, though it is the PNG that could not be
    // opened.
    EXPECT_FALSE(GenerateSpriteSheet(description, folder + "/no/such/folder/sheet.png", error));
    EXPECT_NE(error.find("sheet.json: cannot open"), std::string::npos) << error;
    // Removes the folder with whatever is in it, so the files need not be listed one by one.
    std::filesystem::remove_all(folder);
}
} // namespace
