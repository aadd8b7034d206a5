/*
 * Builds the objects a dynamic font needs in a serialized file. FreeType opens the source bytes
 * just long enough to supply metrics and kerning, which are scaled from font units to pixels and
 * stored in a new Font together with a copy of the bytes. The glyph texture is made separately,
 * through the texture writer, and the two functions share no state.
 */
#include "tools/SerializedFileWriter/FontFileWriter.h"

#include "Runtime/IMGUI/Font.h"
#include "Runtime/IMGUI/FontEngine.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Textures/Texture2D.h"
#include "tools/SerializedFileWriter/TextureFileWriter.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

Font* CreateDynamicFontForWriting(const DynamicFontSource& source, std::string& error)
{
    FT_Library library = GetFreeTypeLibrary();
    if (library == nullptr)
    {
        error = "the font engine is not initialised";
        return nullptr;
    }
    // FreeType reads from the caller's buffer without copying it, so source.data must stay
    // unchanged until FT_Done_Face.
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(source.data.data()),
                           (FT_Long)source.data.size(), 0, &face) != 0)
    {
        error = "not a font file FreeType can read";
        return nullptr;
    }
    // A face holding just bitmaps reports 0 units per EM, which would make the scale below divide
    // by zero. The face is already open here, so this exit has to release it.
    if (face->units_per_EM == 0 || source.fontSize <= 0)
    {
        FT_Done_Face(face);
        error = "the font has no scalable outlines";
        return nullptr;
    }
    // With fontSize 16 and 2048 units per EM the factor is 1/128, so a height of 2304 units
    // becomes 18 pixels and a kerning of -256 units becomes -2.
    const float unitsToPixels = (float)source.fontSize / (float)face->units_per_EM;
    Font* font = Object::Produce<Font>(kMemFont);
    font->Reset();
    font->SetName(source.name.c_str());
    font->SetConvertCase(Font::kDynamicFont);
    font->SetFontSize(source.fontSize);
    font->SetLineSpacing((float)face->height * unitsToPixels);
    font->SetAscent((float)face->ascender * unitsToPixels);
    font->GetFontData() = source.data;
    font->GetFontNames() = source.fontNames;
    if (FT_HAS_KERNING(face))
    {
        Font::KerningValues& kerning = font->GetKerningValuesForEditing();
        for (uint16_t first = 32; first < 256; ++first)
        {
            const FT_UInt left = FT_Get_Char_Index(face, first);
            // Glyph index 0 means the font lacks the character, so the whole inner loop is skipped
            // for it.
            if (left == 0)
                continue;
            for (uint16_t second = 32; second < 256; ++second)
            {
                const FT_UInt right = FT_Get_Char_Index(face, second);
                FT_Vector delta;
                // Unscaled kerning comes back in font units, so no pixel size has to be set on the
                // face. delta is read only once the call has succeeded, and pairs with no
                // horizontal adjustment are not stored.
                if (right == 0 || FT_Get_Kerning(face, left, right, FT_KERNING_UNSCALED, &delta) != 0 ||
                    delta.x == 0)
                    continue;
                kerning.push_back({FontKerningPair{first, second}, (float)delta.x * unitsToPixels});
            }
        }
        std::sort(kerning.begin(), kerning.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    FT_Done_Face(face);
    return font;
}

Texture2D* CreateFontTextureForWriting(const std::string& name)
{
    TextureSource source;
    source.name = name;
    source.width = 256;
    source.height = 256;
    source.format = kTexFormatAlpha8;
    source.readable = false;
    // One byte per Alpha8 texel, 65536 in total; FillImages rejects data whose size differs from
    // the texture's own.
    source.data.assign(256 * 256, 0);
    return CreateTexture2DForWriting(source);
}
