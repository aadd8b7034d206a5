/*
 * Supplies ready-made family, style and flag data for known font files. FillSystemFontTable turns
 * the system's version text into two numbers, SetForVersion maps them to one of four row sets, and
 * the rows of kRows that belong to that set go into the caller's table under file name and face
 * index. Only an empty table is filled, so a record added beforehand keeps all the built-in rows
 * out.
 */
#include "Runtime/Platform/iOS/SystemFontTable.h"

#include "Runtime/Platform/iOS/SystemInfo.h"

#include <cstdlib>

namespace
{
struct SystemFontRow
{
    const char* file;
    // Tells apart the faces of one file: Menlo has rows for 0 to 3.
    int32_t faceIndex;
    // The flags are stored as listed, not derived from the style name: AppleSDGothicNeo-Bold has
    // the style "Bold" with style flags 0.
    SystemFontRecord record;
};

// One bit per version range, so a row can belong to several: kSetsBefore82 is 1 + 2 + 4 = 7, and
// kAllSets adds 8 to make 15. A new set needs its own bit and a larger kAllSets.
enum RowSets
{
    kSet7 = 1,
    kSet80 = 2,
    kSet81 = 4,
    kSet82 = 8,
    kAllSets = 15,
    kSetsBefore82 = kSet7 | kSet80 | kSet81,
};

struct VersionedRow
{
    // Rows for the same file and face must not share a bit, or the later one would replace the
    // earlier. Face 0 of _H_SnellRoundhand is Regular in kSet81 but Bold in kSet7 and kSet80.
    int sets;
    SystemFontRow row;
};

// Faces the system's own files hold, as FreeType reports them, and the
// fonts installed by this build's setup (fonts-liberation2), whose rows
// spare the font list from opening them.
const VersionedRow kRows[] = {
    {kAllSets, {"Arial", 0, {"Arial", "Regular", 0, 2137}}},
    {kAllSets, {"ArialBold", 0, {"Arial", "Bold", 2, 2137}}},
    {kAllSets, {"ArialBoldItalic", 0, {"Arial", "Bold Italic", 3, 2137}}},
    {kSetsBefore82, {"AppleColorEmoji@2x", 0, {"Apple Color Emoji", "Regular", 0, 2105}}},
    {kSet82, {"AppleColorEmoji_1x", 0, {"Apple Color Emoji", "Regular", 0, 2105}}},
    {kSet82, {"AppleColorEmoji_2x", 0, {"Apple Color Emoji", "Regular", 0, 2105}}},
    {kAllSets, {"Fallback", 0, {".PhoneFallback", "Regular", 0, 2073}}},
    {kAllSets, {"AppleGothic", 0, {"AppleGothic", "Regular", 0, 537}}},
    {kAllSets, {"CourierNew", 0, {"Courier New", "Regular", 0, 2079}}},
    {kSet82, {"Menlo", 0, {"Menlo", "Regular", 0, 2077}}},
    {kSet82, {"Menlo", 1, {"Menlo", "Bold", 2, 2077}}},
    {kSet82, {"Menlo", 2, {"Menlo", "Italic", 1, 2077}}},
    {kSet82, {"Menlo", 3, {"Menlo", "Bold Italic", 3, 2077}}},
    {kSetsBefore82, {"_H_Menlo", 0, {"Menlo", "Regular", 0, 2077}}},
    {kSetsBefore82, {"_H_Menlo", 1, {"Menlo", "Bold", 2, 2077}}},
    {kSetsBefore82, {"_H_Menlo", 2, {"Menlo", "Italic", 1, 2077}}},
    {kSetsBefore82, {"_H_Menlo", 3, {"Menlo", "Bold Italic", 3, 2077}}},
    {kAllSets, {"AcademyEngraved", 0, {"Academy Engraved LET", "Plain", 0, 2073}}},
    {kSet80 | kSet81 | kSet82, {"AppleSDGothicNeo-Bold", 0, {"Apple SD Gothic Neo", "Bold", 0, 57}}},
    {kSet81, {"_H_SnellRoundhand", 0, {"Snell Roundhand", "Regular", 0, 2137}}},
    {kSet81, {"_H_SnellRoundhand", 1, {"Snell Roundhand", "Bold", 0, 2137}}},
    {kSet81, {"_H_SnellRoundhand", 2, {"Snell Roundhand", "Black", 0, 2137}}},
    {kSet7 | kSet80, {"_H_SnellRoundhand", 0, {"Snell Roundhand", "Bold", 0, 2137}}},
    {kSet7 | kSet80, {"_H_SnellRoundhand", 1, {"Snell Roundhand", "Black", 0, 2137}}},
    {kSet7 | kSet80, {"_H_SnellRoundhand", 2, {"Snell Roundhand", "Regular", 0, 2137}}},
    {kAllSets, {"LiberationMono-Bold", 0, {"Liberation Mono", "Bold", 2, 2589}}},
    {kAllSets, {"LiberationMono-BoldItalic", 0, {"Liberation Mono", "Bold Italic", 3, 2589}}},
    {kAllSets, {"LiberationMono-Italic", 0, {"Liberation Mono", "Italic", 1, 2589}}},
    {kAllSets, {"LiberationMono-Regular", 0, {"Liberation Mono", "Regular", 0, 2589}}},
    {kAllSets, {"LiberationSans-Bold", 0, {"Liberation Sans", "Bold", 2, 2649}}},
    {kAllSets, {"LiberationSans-BoldItalic", 0, {"Liberation Sans", "Bold Italic", 3, 2649}}},
    {kAllSets, {"LiberationSans-Italic", 0, {"Liberation Sans", "Italic", 1, 2649}}},
    {kAllSets, {"LiberationSans-Regular", 0, {"Liberation Sans", "Regular", 0, 2649}}},
    {kAllSets, {"LiberationSerif-Bold", 0, {"Liberation Serif", "Bold", 2, 2649}}},
    {kAllSets, {"LiberationSerif-BoldItalic", 0, {"Liberation Serif", "Bold Italic", 3, 2649}}},
    {kAllSets, {"LiberationSerif-Italic", 0, {"Liberation Serif", "Italic", 1, 2649}}},
    {kAllSets, {"LiberationSerif-Regular", 0, {"Liberation Serif", "Regular", 0, 2649}}},
};

// Returns exactly one bit, testing from the newest range down: 8.2 and 9.0 give kSet82, 8.1 gives
// kSet81, 8.0 gives kSet80, and 7.1 or anything older gives kSet7.
int SetForVersion(int major, int minor)
{
    if (major > 8 || (major == 8 && minor >= 2))
        return kSet82;
    if (major == 8 && minor == 1)
        return kSet81;
    if (major == 8)
        return kSet80;
    return kSet7;
}
} // namespace

void AddSystemFontRecord(SystemFontTable& table, const std::string& file, int32_t faceIndex,
                         const char* family, const char* style, int32_t styleFlags, int32_t faceFlags)
{
    // A second record for the same file and face replaces the first.
    table[file][faceIndex] = SystemFontRecord{family, style, styleFlags, faceFlags};
}

void FillSystemFontTableForVersion(SystemFontTable& table, int major, int minor)
{
    if (!table.empty())
        return;
    const int set = SetForVersion(major, minor);
    for (const VersionedRow& row : kRows)
        if (row.sets & set)
            AddSystemFontRecord(table, row.row.file, row.row.faceIndex, row.row.record.family,
                                row.row.record.style, row.row.record.styleFlags, row.row.record.faceFlags);
}

void FillSystemFontTable(SystemFontTable& table)
{
    // Tested here as well, so a filled table costs no version lookup.
    if (!table.empty())
        return;
    // "8.1.3" -> (8, 1); no shell or no version: the oldest supported set.
    const std::string version = GetSystemVersion();
    char* end = nullptr;
    // Parsing stops at the first character that is not part of the number. For "8.1.3" that is the
    // first dot, and the second strtol reads 1 and stops at the next dot. For "9" no dot follows
    // and minor stays 0.
    const long major = std::strtol(version.c_str(), &end, 10);
    long minor = 0;
    if (end != nullptr && *end == '.')
        minor = std::strtol(end + 1, nullptr, 10);
    // strtol gives 0 for a text that does not start with a number, so the fallback to 7 covers
    // that case as well as an empty text.
    FillSystemFontTableForVersion(table, major > 0 ? (int)major : 7, (int)minor);
}
