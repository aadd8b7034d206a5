// FontCharacterMap FONT OUTPUT RANGES: writes a copy of the font whose
// character map leaves out the code point ranges (hexadecimal, inclusive,
// comma-separated: "1100-11FF,AC00-D7AF").
#include "tools/FontCharacterMap/FontCharacterMap.h"

#include <cstdio>
#include <fstream>
#include <sstream>

// The exit status tells the caller what went wrong: 2 for a bad argument count or range list, 1
// for a font or file failure, 0 once the copy is written.
int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: FontCharacterMap FONT OUTPUT FIRST-LAST[,FIRST-LAST...]\n");
        return 2;
    }
    CodePointRanges ranges;
    std::string error;
    if (!ParseCodePointRanges(argv[3], ranges, error))
    {
        std::fprintf(stderr, "FontCharacterMap: %s\n", error.c_str());
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in)
    {
        std::fprintf(stderr, "FontCharacterMap: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string font;
    if (!DropCharacters(bytes.str(), ranges, font, error))
    {
        std::fprintf(stderr, "FontCharacterMap: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    // Opening with trunc empties an existing output file, so it waits until DropCharacters has
    // succeeded; a rejected font leaves the old output untouched.
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(font.data(), std::streamsize(font.size()));
    // Closing flushes the buffered bytes, and a failed flush sets the stream's error state, so the
    // test below also catches a full disk.
    out.close();
    if (!out)
    {
        std::fprintf(stderr, "FontCharacterMap: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
