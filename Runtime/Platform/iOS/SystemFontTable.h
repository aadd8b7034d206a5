#pragma once
// The built-in table of system font faces: for a font file's base name (no
// folder, no extension) and a face index, the family and style names and
// FreeType's style and face flags, so that building the list of installed
// fonts need not open the files it describes. One row set per system
// version range; the fonts this build's setup installs (Liberation) are in
// every set. Files not in the table are opened with FreeType instead.
#include <cstdint>
#include <map>
#include <string>

struct SystemFontRecord
{
    const char* family; // constant texts, never copied
    const char* style;
    int32_t styleFlags; // FreeType: 1 italic, 2 bold
    int32_t faceFlags;  // FreeType's face flags; every row is scalable
};

typedef std::map<int32_t, SystemFontRecord> SystemFontFaces;
typedef std::map<std::string, SystemFontFaces> SystemFontTable;

// table[file][faceIndex] = record, overwriting a record already there.
void AddSystemFontRecord(SystemFontTable& table, const std::string& file, int32_t faceIndex,
                         const char* family, const char* style, int32_t styleFlags, int32_t faceFlags);
// Fills an empty table once with the row set of the running system's
// version; a table that holds entries is left as it is.
void FillSystemFontTable(SystemFontTable& table);
// The same with the version given: (8, 2) or later, (8, 1), (8, 0), else 7.x.
void FillSystemFontTableForVersion(SystemFontTable& table, int major, int minor);
