#pragma once
// Fonts for engine files: a dynamic Font made from a TrueType or OpenType
// file's bytes, with the line spacing, ascent and kerning pairs (Latin-1
// characters) read from the file at the given size, plus an empty glyph
// texture for it. Ready for SerializedFileWriter::AddObject. The engine's
// classes and the font engine must be initialised.
#include <string>
#include <vector>

class Font;
class Texture2D;

struct DynamicFontSource
{
    std::string name;
    std::vector<char> data;
    int fontSize = 16;
    std::vector<std::string> fontNames;
};

// Null, with the reason in error, when FreeType cannot read the bytes.
Font* CreateDynamicFontForWriting(const DynamicFontSource& source, std::string& error);
// The glyph texture a dynamic font starts with: 256 x 256 Alpha8, zeros.
Texture2D* CreateFontTextureForWriting(const std::string& name);
