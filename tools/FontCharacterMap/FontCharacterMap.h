#pragma once
// A copy of a TrueType or OpenType font whose character map leaves out some
// characters: the glyphs stay, but no code point of the dropped ranges leads
// to them any more, so a font that names this face before another one takes
// those characters from the other face.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Inclusive ranges of code points.
using CodePointRanges = std::vector<std::pair<uint32_t, uint32_t>>;

// Parses "AC00-D7AF,1100-11FF,3131" (hexadecimal, inclusive); false with a
// message naming the bad part.
bool ParseCodePointRanges(const std::string& text, CodePointRanges& ranges, std::string& error);

// The font with the ranges taken out of its Unicode character maps (formats
// 4 and 12; other subtables are kept as they are). Checksums are made
// afresh. False with a message for data that is not a single sfnt font or
// whose tables run past its end.
bool DropCharacters(const std::string& font, const CodePointRanges& ranges, std::string& out,
                    std::string& error);
