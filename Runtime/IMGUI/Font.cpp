/*
 * Keeps a font's characters and, for a dynamic font, renders them on demand into a glyph texture.
 * CacheFontForText has to run before the width and render lookups, which read the tables and never
 * render. m_CharacterRects is the full list; m_BaseTable and m_ExtraTable hold copies for lookup,
 * with parallel arrays of indices back into the list. When a glyph doesn't fit, the texture is
 * reset and the text is packed again with the characters used this frame; further failures grow
 * the texture up to a limit. Listeners are told after a successful rebuild.
 */
#include "Runtime/IMGUI/Font.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/IMGUI/FontEngine.h"
#include "Runtime/IMGUI/RichText.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>
#include <cstring>

namespace
{
// Stays null until a text mesh cache registers itself, so it is tested before the call.
void (*g_FlushTextMeshCache)() = nullptr;

const char kOverrideError[] = "Font size and style overrides are only supported for dynamic fonts.";
const char kTextureLimitError[] =
    "Failed to generate dynamic font texture, because all the needed characters do "
    "not fit onto a single texture. Try using less text or a smaller font size.";

// Shared by all fonts. Characters are stamped with it when used, which is how a repack tells
// current characters from old ones.
int32_t g_FontFrameCounter = 0;

int32_t CurrentFrame()
{
    return g_FontFrameCounter;
}

// 160 gives 256 and 256 stays 256. Zero or less gives 0, and the result stops at 1 << 30 so the
// shift can't overflow.
int NextPowerOfTwo(int value)
{
    if (value <= 0)
        return 0;
    int result = 1;
    while (result < value && result < (1 << 30))
        result <<= 1;
    return result;
}

// The order of m_ExtraTable. Lookup and insertion both search with it, so a change here has to
// serve both.
bool InfoLess(const CharacterInfo& a, const CharacterInfo& b)
{
    if (a.index != b.index)
        return a.index < b.index;
    if (a.size != b.size)
        return a.size < b.size;
    return a.style < b.style;
}

// Wraps a rectangle so that it is transferred under the type name Rectf.
struct RectfField
{
    Rectf& rect;
    static const char* GetTypeString() { return "Rectf"; }
    template <class T> void Transfer(T& transfer) { rect.Transfer(transfer); }
};

} // namespace

void AdvanceFontFrameCounter()
{
    g_FontFrameCounter++;
}

int32_t GetFontFrameCounter()
{
    return g_FontFrameCounter;
}

// Size, style and lastUsedFrame are left out of the stored data. The order of the calls is the
// stored layout, and the closing Align pads after the single flag.
template <class TransferFunction> void CharacterInfo::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(index, "index");
    RectfField uvField{uv};
    transfer.Transfer(uvField, "uv");
    RectfField vertField{vert};
    transfer.Transfer(vertField, "vert");
    transfer.Transfer(width, "width");
    transfer.Transfer(flipped, "flipped");
    transfer.Align();
}

Font::Font(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_BaseTable(256), m_FaceCache(new FontFaceCache())
{
    // The packer needs at least one free corner, and m_Cursor has to point into m_Corners before
    // PlaceRect first reads it.
    m_Corners.insert(std::make_pair(0, 0));
    m_Cursor = m_Corners.begin();
    // -1 means that a base slot has no entry in m_CharacterRects.
    m_BaseSource.assign(256, -1);
}

Font::~Font()
{
    delete m_FaceCache;
}

void Font::Reset()
{
    Super::Reset();
    m_Kerning = 1.0f;
    m_LineSpacing = 0.1f;
    m_AsciiStartOffset = 0;
    m_ConvertCase = 0;
}

// The order of the transfers is the stored layout. Transfers that only remap references skip the
// characters and the font data, and a dynamic font writes an empty character list because its
// glyphs are rendered again after loading.
template <class TransferFunction> void Font::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    TRANSFER(m_AsciiStartOffset);
    TRANSFER(m_Kerning);
    TRANSFER(m_LineSpacing);
    TRANSFER(m_CharacterSpacing);
    TRANSFER(m_CharacterPadding);
    TRANSFER(m_ConvertCase);
    TRANSFER(m_DefaultMaterial);
    if constexpr (requires { TransferFunction::IsRemapPPtrTransfer(); })
    {
        // Characters hold no references.
    }
    else if constexpr (TransferFunction::IsReading())
    {
        std::vector<CharacterInfo> rects;
        transfer.Transfer(rects, "m_CharacterRects");
        // A dynamic font's characters live only in its glyph texture.
        if (IsDynamic())
            rects.clear();
        // The lookup tables still describe the previous list here; AwakeAfterLoad rebuilds them.
        m_CharacterRects.swap(rects);
    }
    else
    {
        std::vector<CharacterInfo> none;
        if (IsDynamic())
            transfer.Transfer(none, "m_CharacterRects");
        else
            transfer.Transfer(m_CharacterRects, "m_CharacterRects");
    }
    TRANSFER(m_Texture);
    transfer.TransferWithTypeString(m_KerningValues, "m_KerningValues", "map");
    TRANSFER(m_PixelScale);
    transfer.Align();
    if constexpr (!requires { TransferFunction::IsRemapPPtrTransfer(); })
    {
        if constexpr (TransferFunction::IsReading())
        {
            // Open faces read the font data in place: close them before the
            // bytes are replaced.
            m_FaceCache->~FontFaceCache();
            // Built again in the same memory, so m_FaceCache keeps its address and the destructor
            // can still delete it.
            new (m_FaceCache) FontFaceCache();
        }
        TRANSFER(m_FontData);
    }
    // The size is stored as a float but used as an integer. The range test on reading comes before
    // the cast because converting a value outside the integer range is undefined; such a value, or
    // NaN, becomes 0.
    float fontSize = (float)m_FontSize;
    transfer.Transfer(fontSize, "m_FontSize");
    if constexpr (!requires { TransferFunction::IsRemapPPtrTransfer(); })
        if constexpr (TransferFunction::IsReading())
            m_FontSize = (fontSize > -2147483648.0f && fontSize < 2147483648.0f) ? (int32_t)fontSize : 0;
    TRANSFER(m_Ascent);
    TRANSFER(m_DefaultStyle);
    TRANSFER(m_FontNames);
    TRANSFER(m_FallbackFonts);
    transfer.Align();
    TRANSFER(m_FontRenderingMode);
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(Font)

void Font::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // A negative scale marks values stored relative to the texture width. With -2 and a texture
    // 256 wide, scale is 2 / 256, so an advance of 0.5 becomes 64. The stored scale is then
    // positive, which keeps the conversion from running twice.
    if (m_PixelScale < 0)
    {
        Texture* texture = m_Texture.Dereference();
        if (texture == nullptr)
            if (Material* material = m_DefaultMaterial.Dereference())
                texture =
                    dynamic_cast<Texture*>(material->GetTexture(FastPropertyName::FromString("_MainTex")));
        // Without a usable texture the scale is 1 and advances stay as stored.
        float scale = 1.0f;
        if (texture != nullptr && texture->GetImageWidth() > 0)
            scale = -m_PixelScale / (float)texture->GetImageWidth();
        m_PixelScale = scale;
        for (CharacterInfo& info : m_CharacterRects)
        {
            info.vert = Rectf(0, 0, 1.0f / scale, -1.0f / scale);
            info.width = info.width / scale;
        }
        m_LineSpacing = m_LineSpacing / scale;
    }
    // Has to follow the conversion, since the tables hold copies of the characters.
    RebuildCharacterTables();
    if (IsDynamic())
    {
        if (m_FontNames.empty())
        {
            ErrorStringObject("Font does not contain font names!", GetInstanceID());
            m_FontNames.push_back("Arial");
        }
        // The faces are loaded before the texture is reset, and glyphs are rendered only later,
        // when text asks for them.
        LoadFontDataFaces();
        ResetCachedTexture();
    }
}

Material* Font::GetMaterial() const
{
    return m_DefaultMaterial.Dereference();
}

void Font::SetMaterial(Material* material)
{
    m_DefaultMaterial = PPtr<Material>(material);
}

Texture* Font::GetTexture() const
{
    return m_Texture.Dereference();
}

void Font::SetTexture(Texture* texture)
{
    m_Texture = PPtr<Texture>(texture);
}

// Gives null when the texture is missing or isn't a Texture2D, so callers have to test it.
Texture2D* Font::GetDynamicTexture() const
{
    return dynamic_cast<Texture2D*>(m_Texture.Dereference());
}

// A binary search, so m_KerningValues has to stay sorted by pair. When the pair is missing, value
// is left untouched.
bool Font::LookupKerning(uint16_t first, uint16_t second, float& value) const
{
    const FontKerningPair key{first, second};
    auto it = std::lower_bound(m_KerningValues.begin(), m_KerningValues.end(), key,
                               [](const std::pair<FontKerningPair, float>& entry,
                                  const FontKerningPair& probe) { return entry.first < probe; });
    if (it == m_KerningValues.end() || !(it->first == key))
        return false;
    value = it->second;
    return true;
}

// ------------------------------------------------------------ characters

uint32_t Font::ConvertCharacterIndex(uint32_t ch) const
{
    int32_t code = (int32_t)ch;
    if (m_ConvertCase == 1 || m_ConvertCase == 2)
    {
        uint8_t low = uint8_t(ch & 0xFF);
        if (m_ConvertCase == 2 && low >= 'A' && low <= 'Z')
            low |= 0x20;
        else if (m_ConvertCase == 1 && low >= 'a' && low <= 'z')
            low &= uint8_t(~0x20);
        code = (int8_t)low;
    }
    return (uint32_t)(code - m_AsciiStartOffset);
}

// The font's own size is written as 0, so asking for 16 on a size 16 font finds the same entry as
// asking for the default. A font that isn't dynamic has one size and style, so other requests are
// reported and fall back to it.
void Font::NormalizeSizeAndStyle(int& size, int& style) const
{
    if (size == m_FontSize)
        size = 0;
    if (!IsDynamic() && (size != 0 || style != 0))
    {
        ErrorStringObject(kOverrideError, GetInstanceID());
        size = 0;
        style = 0;
    }
}

// Expects a normalized size and style. Within the base table it never gives null: an unused slot
// comes back as it is. The pointer goes stale when a character is added or the tables are rebuilt.
const CharacterInfo* Font::FindCharacter(uint32_t index, int size, int style) const
{
    if (index < 256 && size == 0 && style == 0)
        return &m_BaseTable[index];
    CharacterInfo probe;
    probe.index = index;
    probe.size = size;
    probe.style = style;
    auto it = std::lower_bound(m_ExtraTable.begin(), m_ExtraTable.end(), probe, InfoLess);
    if (it == m_ExtraTable.end() || it->index != index || it->size != size || it->style != style)
        return nullptr;
    return &*it;
}

// A character that isn't cached gives empty rectangles and no error, so it takes no space when
// drawn.
void Font::GetCharacterRenderInfo(uint32_t ch, int size, int style, Rectf& vert, Rectf& uv, bool& flipped)
{
    NormalizeSizeAndStyle(size, style);
    const CharacterInfo* info = FindCharacter(ConvertCharacterIndex(ch), size, style);
    if (info == nullptr)
    {
        vert = Rectf(0, 0, 0, 0);
        uv = Rectf(0, 0, 0, 0);
        flipped = false;
        return;
    }
    vert = info->vert;
    uv = info->uv;
    flipped = info->flipped;
}

// More than a query: it also stamps the character as used this frame, which keeps it through a
// repack.
bool Font::HasCharacterInTexture(uint32_t ch, int size, int style)
{
    NormalizeSizeAndStyle(size, style);
    const uint32_t index = ConvertCharacterIndex(ch);
    const int32_t frame = CurrentFrame();
    if (index < 256 && size == 0 && style == 0)
    {
        CharacterInfo& info = m_BaseTable[index];
        // The base table has a slot for each index, so a zero width is what marks a slot as empty.
        if (info.width == 0.0f)
            return false;
        info.lastUsedFrame = frame;
        // The list entry is stamped as well as the copy, because AppendUsedCharacters reads the
        // list.
        if (m_BaseSource[index] >= 0)
            m_CharacterRects[m_BaseSource[index]].lastUsedFrame = frame;
        return true;
    }
    const CharacterInfo* found = FindCharacter(index, size, style);
    if (found == nullptr)
        return false;
    // Turns the read-only pointer into a position, which also finds the matching entry in
    // m_ExtraSource.
    const size_t position = (size_t)(found - m_ExtraTable.data());
    m_ExtraTable[position].lastUsedFrame = frame;
    if (m_ExtraSource[position] >= 0)
        m_CharacterRects[m_ExtraSource[position]].lastUsedFrame = frame;
    return true;
}

// A dynamic font accepts any code from 32 up without checking that a face has the glyph. Other
// fonts look in their tables.
bool Font::HasCharacter(uint32_t ch)
{
    if (IsDynamic())
        return ch >= 32;
    return HasCharacterInTexture(ch, 0, 0);
}

// m_Kerning scales the advance: 10 with a factor of 1.5 gives 15. A missing character measures 0.
float Font::GetCharacterWidth(uint32_t ch, int size, int style)
{
    NormalizeSizeAndStyle(size, style);
    const CharacterInfo* info = FindCharacter(ConvertCharacterIndex(ch), size, style);
    return info != nullptr ? info->width * m_Kerning : 0.0f;
}

// The spacing belongs to m_FontSize and is scaled for other sizes: 20 at size 16 gives 40 at size
// 32. Size 0 means the font's own size.
float Font::GetLineSpacing(int size) const
{
    if (size != 0 && m_FontSize != 0)
        return (float)size * m_LineSpacing / (float)m_FontSize;
    return m_LineSpacing;
}

// The inverse of GetLineSpacing: with a spacing of 20 at size 16, a line height of 40 gives size
// 32.
float Font::GetFontSizeForLineHeight(float lineHeight) const
{
    return (float)m_FontSize * lineHeight / m_LineSpacing;
}

// Duplicates are treated differently: a base slot takes the latest entry, while the extra table
// keeps the first. The source is the entry's index in m_CharacterRects.
void Font::CacheCharacterInfo(const CharacterInfo& info, int32_t source)
{
    if (info.index < 256 && info.size == 0 && info.style == 0)
    {
        m_BaseTable[info.index] = info;
        m_BaseSource[info.index] = source;
        return;
    }
    auto it = std::lower_bound(m_ExtraTable.begin(), m_ExtraTable.end(), info, InfoLess);
    if (it != m_ExtraTable.end() && it->index == info.index && it->size == info.size &&
        it->style == info.style)
        return;
    const size_t position = (size_t)(it - m_ExtraTable.begin());
    m_ExtraTable.insert(it, info);
    // Inserted at the same position as the character, since the two arrays are read in parallel.
    m_ExtraSource.insert(m_ExtraSource.begin() + (std::ptrdiff_t)position, source);
}

// The sources are plain indices into m_CharacterRects, so this has to run whenever that list is
// replaced or cleared.
void Font::RebuildCharacterTables()
{
    m_BaseTable.assign(256, CharacterInfo());
    m_BaseSource.assign(256, -1);
    m_ExtraTable.clear();
    m_ExtraSource.clear();
    for (size_t i = 0; i < m_CharacterRects.size(); ++i)
    {
        CharacterInfo& info = m_CharacterRects[i];
        // An index of all ones means none was given, and the entry's position is used: the third
        // entry gets 2.
        if (info.index == 0xFFFFFFFFu)
            info.index = (uint32_t)i;
        CacheCharacterInfo(info, (int32_t)i);
    }
}

// Stores the index without case conversion and writes the font's own size as 0, the form that
// lookups search for. The entry starts out as used this frame.
void Font::AddCharacterInfo(const Rectf& uv, const Rectf& vert, uint32_t ch, bool flipped, int size,
                            int style, float advance)
{
    CharacterInfo info;
    info.index = ch - (uint32_t)m_AsciiStartOffset;
    info.uv = uv;
    info.vert = vert;
    info.width = advance;
    info.size = size == m_FontSize ? 0 : size;
    info.style = style;
    info.lastUsedFrame = CurrentFrame();
    info.flipped = flipped;
    m_CharacterRects.push_back(info);
    CacheCharacterInfo(info, (int32_t)m_CharacterRects.size() - 1);
}

// ------------------------------------------------------------ packing

void Font::ResetPacker()
{
    m_PlacedRects.clear();
    m_Corners.clear();
    m_Corners.insert(std::make_pair(0, 0));
    m_Cursor = m_Corners.begin();
}

// Coordinates are relative to the current cell. Rectangles may touch: one at x 0 with width 10
// leaves x 10 free.
bool Font::IsRectFree(int x, int y, int width, int height) const
{
    if (x < 0 || y < 0 || x + width > m_CellSize || y + height > m_CellSize)
        return false;
    for (const FontPackRect& r : m_PlacedRects)
        if (x < r.x + r.width && r.x < x + width && y < r.y + r.height && r.y < y + height)
            return false;
    return true;
}

// Tries the free corners from the cursor onward, then from the first corner, then moves to the
// next cell. Earlier cells are never tried again until the texture is reset. The result is
// relative to the cell in m_CellIndex.
bool Font::PlaceRect(int width, int height, int& outX, int& outY)
{
    for (;;)
    {
        // When the search already began at the first corner, nothing is left to try in this cell.
        const bool fromFirst = m_Cursor == m_Corners.begin();
        for (auto it = m_Cursor; it != m_Corners.end(); ++it)
        {
            int x = it->first, y = it->second;
            if (!IsRectFree(x, y, width, height))
                continue;
            // Sliding towards smaller x and then smaller y closes gaps between the corner and its
            // neighbours.
            while (x - 1 > 0 && IsRectFree(x - 1, y, width, height))
                --x;
            while (y - 1 > 0 && IsRectFree(x, y - 1, width, height))
                --y;
            m_PlacedRects.push_back(FontPackRect{x, y, width, height});
            // The next corner is taken before the erase, which invalidates the current one. Each
            // placement swaps the used corner for one beside the rectangle and one below it.
            auto next = std::next(it);
            m_Corners.erase(it);
            m_Corners.insert(std::make_pair(x + width, y));
            m_Corners.insert(std::make_pair(x, y + height));
            m_Cursor = next;
            outX = x;
            outY = y;
            return true;
        }
        if (!fromFirst)
        {
            m_Cursor = m_Corners.begin();
            continue;
        }
        // A texture 512 wide and 1024 high with cells of 256 has 4 * 2 = 8 cells.
        const int cells = ((int)m_TexHeight / m_CellSize) * ((int)m_TexWidth / m_CellSize);
        if (m_CellIndex + 1 >= cells)
            return false;
        ++m_CellIndex;
        ResetPacker();
    }
}

// Renders one glyph, finds room for it, uploads it and records it. False means that it found no
// room and nothing was recorded; CacheFontForText answers that by resetting the texture.
bool Font::AddCharacterToTexture(uint32_t ch, int size, int style)
{
    int width = 0, rows = 0, pitch = 0, advance = 0;
    Rectf vert(0, 0, 0, 0);
    const uint8_t* bitmap =
        RenderGlyph(ch, size, style | (int)m_DefaultStyle, width, rows, pitch, vert, advance);
    // A missing bitmap with a non-zero size becomes an empty glyph. One with no area, such as a
    // blank, keeps its advance.
    if (bitmap == nullptr && width * rows != 0)
        width = rows = advance = 0;

    // Every stored glyph is at least as tall as it is wide.
    std::vector<uint8_t> stored;
    bool flipped = false;
    if (bitmap != nullptr)
    {
        if (width > rows)
        {
            stored.resize((size_t)width * rows);
            // Turns the glyph by a quarter. For a glyph 3 wide and 2 high, pixel (0, 0) lands in
            // row 2, column 1 of the stored 2 by 3 image, and (2, 0) lands in row 0, column 1.
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < width; ++x)
                    stored[(size_t)(width - 1 - x) * rows + (rows - 1 - y)] = bitmap[(size_t)y * pitch + x];
            std::swap(width, rows);
            pitch = width;
            flipped = true;
        }
        else
        {
            // Rows are copied one by one because the source pitch may be larger than the width,
            // while the upload takes packed rows.
            stored.resize((size_t)width * rows);
            for (int y = 0; y < rows; ++y)
                std::memcpy(&stored[(size_t)y * width], bitmap + (size_t)y * pitch, (size_t)width);
            pitch = width;
        }
    }

    // Padding and spacing come from the font file: negative or huge values
    // would place glyphs outside the texture.
    const int p = std::clamp(m_CharacterPadding, 0, 256);
    const int spacing = std::clamp(m_CharacterSpacing, 0, 256);
    // The quad grows by the padding on every side, matching the uv rectangle below. Heights run
    // negative here, so growing means subtracting.
    vert.x -= (float)p;
    vert.y += (float)p;
    vert.width += 2.0f * (float)p;
    vert.height -= 2.0f * (float)p;

    // The spacing is reserved but kept out of the quad and the uv, so it stays an empty gap. A
    // width of 10 with spacing 1 and padding 1 packs as 13.
    const int packWidth = width + spacing + 2 * p;
    const int packHeight = rows + spacing + 2 * p;
    int x = 0, y = 0;
    if (m_CellSize <= 0 || !PlaceRect(packWidth, packHeight, x, y))
        return false;
    // Cells fill a row before the next begins. With cells of 256 in a texture 512 wide, cell 3 has
    // offset 768, which adds 256 to x and 256 to y.
    const int64_t offset = (int64_t)m_CellIndex * m_CellSize;
    x += (int)(offset % (int64_t)m_TexWidth);
    y += m_CellSize * (int)(offset / (int64_t)m_TexWidth);
    // Catches a cell that sticks out when the width isn't a multiple of the cell size.
    if (x + packWidth > (int)m_TexWidth || y + packHeight > (int)m_TexHeight)
        return false;

    if (bitmap != nullptr && IsGfxDevice())
        if (Texture2D* texture = GetDynamicTexture())
            GetGfxDevice().UploadTextureSubData2D(texture->GetTextureID(), stored.data(), stored.size(), 0,
                                                  x + p, y + p, width, rows, kTexFormatAlpha8,
                                                  texture->GetActiveTextureColorSpace());

    const float texWidth = (float)m_TexWidth, texHeight = (float)m_TexHeight;
    // The origin is the far edge in y and the height is negative. For 14 rows with padding 1 at y
    // 0 in a texture 256 high, y is 16 / 256 and the height is -16 / 256.
    const Rectf uv((float)x / texWidth, (float)(y + rows + 2 * p) / texHeight,
                   (float)(width + 2 * p) / texWidth, -(float)(rows + 2 * p) / texHeight);
    AddCharacterInfo(uv, vert, ch, flipped, size, style, (float)advance);
    return true;
}

// Forgets the rendered characters and sets the texture and packer up at the current size. The
// characters are gone even when it returns false, so a caller that still needs them has to collect
// them first.
bool Font::ResetCachedTexture()
{
    if (!IsDynamic())
        return true;
    m_CharacterRects.clear();
    RebuildCharacterTables();
    // The lower of the font's own limit and the device's limit, the latter counting only when it
    // is known.
    int limit = kMaxDynamicTextureSize;
    if (gGraphicsCaps.maxTextureSize > 0)
        limit = std::min(limit, gGraphicsCaps.maxTextureSize);
    bool tooLarge = false;
    if (m_TexWidth > (uint32_t)limit || m_TexHeight > (uint32_t)limit)
    {
        ErrorStringObject(kTextureLimitError, GetInstanceID());
        m_TexWidth = m_TexHeight = (uint32_t)limit;
        // The request fails, but the texture and the packer are still set up
        // at the clamped size below: packing state left from the larger size
        // would place later glyphs outside the texture.
        tooLarge = true;
    }
    Texture2D* texture = GetDynamicTexture();
    if (texture == nullptr)
        return false;
    texture->SetIsReadable(false);
    // The texture is set up again only when its size differs or it was never uploaded; otherwise
    // clearing it is enough.
    if (!(texture->GetImageWidth() == (int)m_TexWidth && texture->GetImageHeight() == (int)m_TexHeight &&
          texture->IsUploaded()))
    {
        if (!texture->InitTexture((int)m_TexWidth, (int)m_TexHeight, kTexFormatAlpha8, 0, 1))
            return false;
        if (IsGfxDevice())
            texture->UploadImage(true);
    }
    if (IsGfxDevice())
    {
        // Clears glyphs left from the last packing, which could otherwise show in the gaps and
        // padding of new ones.
        std::vector<uint8_t> zeros((size_t)m_TexWidth * m_TexHeight, 0);
        GetGfxDevice().UploadTextureSubData2D(texture->GetTextureID(), zeros.data(), zeros.size(), 0, 0, 0,
                                              (int)m_TexWidth, (int)m_TexHeight, kTexFormatAlpha8,
                                              texture->GetActiveTextureColorSpace());
    }
    ResetPacker();
    m_CellIndex = 0;
    // A cell has room for several glyphs: size 20 asks for 160, rounded up to 256. The size never
    // shrinks except to fit the texture's width.
    m_CellSize = std::min((int)m_TexWidth, std::max(m_CellSize, NextPowerOfTwo(8 * m_FontSize)));
    return !tooLarge;
}

// Doubles the smaller side, so 256 by 256 becomes 256 by 512 and then 512 by 512. Only the sizes
// change here; ResetCachedTexture applies them and must follow.
void Font::GrowTexture(int largestSize)
{
    if (m_TexWidth < m_TexHeight)
        m_TexWidth *= 2;
    else
        m_TexHeight *= 2;
    m_CellSize = std::min((int)m_TexWidth, std::max(m_CellSize, NextPowerOfTwo(4 * largestSize)));
}

// Extends the text with the characters stamped this frame, so that text cached earlier in the
// frame survives the repack. The arrays stay parallel to chars, with -1 for the original text.
void Font::AppendUsedCharacters(std::vector<uint16_t>& chars, std::vector<int>& sizes,
                                std::vector<int>& styles)
{
    const int32_t frame = CurrentFrame();
    sizes.assign(chars.size(), -1);
    styles.assign(chars.size(), -1);
    for (const CharacterInfo& info : m_CharacterRects)
    {
        if (info.lastUsedFrame != frame)
            continue;
        // Adding the start offset undoes the subtraction made when the character was recorded.
        chars.push_back((uint16_t)(info.index + (uint32_t)m_AsciiStartOffset));
        sizes.push_back(info.size);
        styles.push_back(info.style);
    }
}

// The mesh cache is flushed before scripts are called, so a script that reacts at once doesn't
// meet the old cached meshes.
void Font::NotifyTextureRebuilt()
{
    if (g_FlushTextMeshCache != nullptr)
        g_FlushTextMeshCache();
    // Scripts hear of it through the managed font (made when there is none
    // yet); a build without the managed class has nobody to tell.
    ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(this);
    if (wrapper == nullptr)
        return;
    ScriptingMethodPtr method =
        ScriptingClassFindMethod(ScriptingObjectGetClass(wrapper), "InvokeTextureRebuilt_Internal", 0);
    if (method == nullptr)
        return;
    ScriptingInvocation invocation(method);
    invocation.object = wrapper;
    invocation.objectInstanceID = GetInstanceID();
    invocation.Invoke();
}

// Makes sure the glyphs of a text are in the texture, restarting from the first character after
// each reset because a reset drops what was already placed. The loop ends when a whole pass fits
// or when ResetCachedTexture refuses a size over the limit. formatChanges has to be sorted by
// start.
bool Font::CacheFontForText(const uint16_t* chars, int length, int size, int style,
                            const std::vector<MarkupSpan>* formatChanges)
{
    if (!IsDynamic())
        return true;
    if (m_Texture.Dereference() == nullptr && !ResetCachedTexture())
        return false;
    int largest = 0;
    bool overrides = false;
    std::vector<uint16_t> replaced;
    std::vector<int> sizeOverrides, styleOverrides;
    const uint16_t* text = chars;
    int textLength = chars != nullptr ? length : 0;

    struct FormatEntry
    {
        int style;
        int size;
    };
    std::vector<FormatEntry> stack;
    for (;;)
    {
        // The bottom entry holds the caller's style and size. Each pass starts over with it, as
        // the previous pass may have stopped inside a span.
        stack.assign(1, FormatEntry{style, size});
        size_t change = 0;
        bool failed = false;
        for (int e = 0; e < textLength; ++e)
        {
            // Markup itself isn't rendered: a span with start 0 and length 3 moves e to 3. The
            // loop handles spans that follow each other directly, and e may pass the end of the
            // text, which is tested afterwards.
            while (formatChanges != nullptr && change < formatChanges->size() &&
                   e >= (*formatChanges)[change].start)
            {
                const MarkupSpan& span = (*formatChanges)[change];
                if (span.flags & kMarkupClosing)
                {
                    // The bottom entry is never removed, so a surplus closing span does no harm.
                    if (stack.size() > 1)
                        stack.pop_back();
                }
                else
                {
                    // A nested span adds to the enclosing style and keeps its size unless it sets
                    // its own, so italic inside bold gives both.
                    FormatEntry top = stack.back();
                    top.style |= span.flags & (kMarkupBold | kMarkupItalic);
                    if (span.flags & kMarkupSize)
                        top.size = span.size;
                    stack.push_back(top);
                }
                e += std::max(span.length, 0);
                ++change;
            }
            if (e >= textLength)
                break;
            int charSize = stack.back().size;
            int charStyle = stack.back().style;
            // Appended characters bring their own size and style, since the markup covers only the
            // original text.
            if (overrides && sizeOverrides[e] != -1)
            {
                charSize = sizeOverrides[e];
                charStyle = styleOverrides[e];
            }
            if (charSize == 0)
                charSize = m_FontSize;
            largest = std::max(largest, charSize);
            const uint16_t code = text[e];
            if (code < 32)
                continue;
            if (HasCharacterInTexture(code, charSize, charStyle))
                continue;
            if (AddCharacterToTexture(code, charSize, charStyle))
                continue;
            // The first failure repacks at the same size, as dropping characters not used this
            // frame may free enough room. Only a failure after that makes the texture grow.
            if (overrides)
                GrowTexture(largest);
            else
            {
                replaced.assign(chars, chars + length);
                // Has to come before ResetCachedTexture, which clears the list this reads.
                AppendUsedCharacters(replaced, sizeOverrides, styleOverrides);
                text = replaced.data();
                textLength = (int)replaced.size();
                overrides = true;
            }
            if (!ResetCachedTexture())
                return false;
            failed = true;
            break;
        }
        if (!failed)
            break;
    }
    // After a repack, uvs handed out earlier no longer match the texture, so their users have to
    // be told.
    if (overrides)
        NotifyTextureRebuilt();
    return true;
}

// Replaces any earlier callback; null turns the flush off.
void SetFlushTextMeshCacheFunction(void (*flush)())
{
    g_FlushTextMeshCache = flush;
}

bool HasFlushTextMeshCacheFunction()
{
    return g_FlushTextMeshCache != nullptr;
}

VELMO_CLASS_PREREGISTRATION(Font, Font::PreRegister(&InitializeFontEngine, nullptr, &CleanupFontEngine))
