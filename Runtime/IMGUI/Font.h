#pragma once
// Font (class 128): the asset every text is drawn with. A static font holds a
// prepared glyph texture and the rectangles of its characters. A dynamic font
// (m_ConvertCase -2) holds a font file and family names; its glyph texture is
// an 8-bit alpha texture that starts empty and receives characters, packed in
// square cells, as text asks for them (CacheFontForText). When the texture is
// full it is cleared and refilled with the characters of the current frame,
// and grown when those do not fit. Faces and rasterisation: FontEngine.h.
// Main thread only.
#include "Runtime/Math/Rect.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/PPtr.h"

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

class Material;
class Texture;
class Texture2D;
struct FontFaceCache;
struct MarkupSpan;

enum FontStyle
{
    kStyleNormal = 0,
    kStyleBold = 1,
    kStyleItalic = 2,
    kStyleBoldAndItalic = 3,
};

struct CharacterInfo
{
    uint32_t index = 0xFFFFFFFFu; // character code minus m_AsciiStartOffset
    Rectf uv{0, 0, 0, 0};         // where the glyph lies in the texture
    Rectf vert{0, 0, 0, 0};       // quad relative to the pen; y top edge, height negative
    float width = 0;              // the advance
    int32_t size = 0;             // requested size, 0 = the font's own size
    int32_t style = 0;
    int32_t lastUsedFrame = 0;
    bool flipped = false; // stored transposed in the texture

    static const char* GetTypeString() { return "CharacterInfo"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct FontKerningPair
{
    uint16_t first;
    uint16_t second;
    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
    friend bool operator<(const FontKerningPair& a, const FontKerningPair& b)
    {
        return a.first != b.first ? a.first < b.first : a.second < b.second;
    }
    friend bool operator==(const FontKerningPair& a, const FontKerningPair& b)
    {
        return a.first == b.first && a.second == b.second;
    }
};

struct FontPackRect
{
    int x, y, width, height;
};

class Font : public NamedObject
{
    VELMO_DECLARE_OBJECT(Font, 128, NamedObject)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    typedef std::vector<std::pair<FontKerningPair, float>> KerningValues;
    static constexpr int kDynamicFont = -2;
    static constexpr int kMaxDynamicTextureSize = 4096;

    Font(MemoryLabel label, ObjectCreationMode mode);
    ~Font() override;

    void Reset() override;
    void AwakeAfterLoad(int awakeMode) override;
    bool QueryAssetTrait() const override { return true; }

    uint32_t ConvertCharacterIndex(uint32_t ch) const;
    void GetCharacterRenderInfo(uint32_t ch, int size, int style, Rectf& vert, Rectf& uv, bool& flipped);
    bool HasCharacterInTexture(uint32_t ch, int size, int style);
    // The scripting query: a dynamic font has every code of 32 and above.
    bool HasCharacter(uint32_t ch);
    float GetCharacterWidth(uint32_t ch, int size = 0, int style = 0);
    float GetLineSpacing(int size = 0) const;
    float GetFontSizeForLineHeight(float lineHeight) const;
    // Makes sure every character of the text (size 0 = own size; spans give
    // per-character sizes and styles) is in the glyph texture. False when the
    // texture is missing or the characters cannot fit the largest texture.
    bool CacheFontForText(const uint16_t* chars, int length, int size = 0, int style = 0,
                          const std::vector<MarkupSpan>* formatChanges = nullptr);
    bool ResetCachedTexture();
    void GrowTexture(int largestSize);
    bool AddCharacterToTexture(uint32_t ch, int size, int style);

    // Rasterises one character into an 8-bit coverage bitmap (see
    // FontEngine.cpp); null when no face has it.
    const uint8_t* RenderGlyph(uint32_t ch, int size, int style, int& width, int& rows, int& pitch,
                               Rectf& vert, int& advance);
    // Opens the faces of m_FontData into the face cache.
    void LoadFontDataFaces();
    FontFaceCache& GetFaceCache() { return *m_FaceCache; }

    bool IsDynamic() const { return m_ConvertCase == kDynamicFont; }
    int GetFontSize() const { return m_FontSize; }
    void SetFontSize(int size) { m_FontSize = size; }
    float GetAscent() const { return m_Ascent; }
    void SetAscent(float ascent) { m_Ascent = ascent; }
    float GetKerning() const { return m_Kerning; }
    void SetKerning(float kerning) { m_Kerning = kerning; }
    void SetLineSpacing(float spacing) { m_LineSpacing = spacing; }
    float GetPixelScale() const { return m_PixelScale; }
    void SetPixelScale(float scale) { m_PixelScale = scale; }
    int GetConvertCase() const { return m_ConvertCase; }
    void SetConvertCase(int convertCase) { m_ConvertCase = convertCase; }
    int GetAsciiStartOffset() const { return m_AsciiStartOffset; }
    void SetAsciiStartOffset(int offset) { m_AsciiStartOffset = offset; }
    int GetCharacterSpacing() const { return m_CharacterSpacing; }
    void SetCharacterSpacing(int spacing) { m_CharacterSpacing = spacing; }
    int GetCharacterPadding() const { return m_CharacterPadding; }
    void SetCharacterPadding(int padding) { m_CharacterPadding = padding; }
    int GetFontRenderingMode() const { return m_FontRenderingMode; }
    void SetFontRenderingMode(int mode) { m_FontRenderingMode = mode; }
    uint32_t GetDefaultStyle() const { return m_DefaultStyle; }
    void SetDefaultStyle(uint32_t style) { m_DefaultStyle = style; }
    Material* GetMaterial() const;
    void SetMaterial(Material* material);
    Texture* GetTexture() const;
    void SetTexture(Texture* texture);
    const KerningValues& GetKerningValues() const { return m_KerningValues; }
    KerningValues& GetKerningValuesForEditing() { return m_KerningValues; }
    // The kerning offset of the pair at m_FontSize; false when none.
    bool LookupKerning(uint16_t first, uint16_t second, float& value) const;
    std::vector<char>& GetFontData() { return m_FontData; }
    std::vector<std::string>& GetFontNames() { return m_FontNames; }
    std::vector<PPtr<Font>>& GetFallbackFonts() { return m_FallbackFonts; }
    std::vector<CharacterInfo>& GetCharacterRects() { return m_CharacterRects; }
    const std::vector<CharacterInfo>& GetExtraTable() const { return m_ExtraTable; }
    const CharacterInfo& GetBaseTableEntry(int index) const { return m_BaseTable[index]; }
    void RebuildCharacterTables();
    // source: the character's position in m_CharacterRects (-1 none).
    void CacheCharacterInfo(const CharacterInfo& info, int32_t source = -1);
    void AddCharacterInfo(const Rectf& uv, const Rectf& vert, uint32_t ch, bool flipped, int size, int style,
                          float advance);

    uint32_t GetTexWidth() const { return m_TexWidth; }
    uint32_t GetTexHeight() const { return m_TexHeight; }
    int GetCellSize() const { return m_CellSize; }
    int GetCellIndex() const { return m_CellIndex; }
    const std::vector<FontPackRect>& GetPlacedRects() const { return m_PlacedRects; }

private:
    struct CornerLess
    {
        bool operator()(const std::pair<int, int>& a, const std::pair<int, int>& b) const
        {
            const int sa = a.first + a.second, sb = b.first + b.second;
            return sa != sb ? sa < sb : a.first < b.first;
        }
    };
    typedef std::set<std::pair<int, int>, CornerLess> CornerSet;

    void NormalizeSizeAndStyle(int& size, int& style) const;
    const CharacterInfo* FindCharacter(uint32_t index, int size, int style) const;
    CharacterInfo* FindCharacterMutable(uint32_t index, int size, int style);
    void ResetPacker();
    bool IsRectFree(int x, int y, int width, int height) const;
    bool PlaceRect(int width, int height, int& outX, int& outY);
    void AppendUsedCharacters(std::vector<uint16_t>& chars, std::vector<int>& sizes,
                              std::vector<int>& styles);
    void NotifyTextureRebuilt();
    Texture2D* GetDynamicTexture() const;

    KerningValues m_KerningValues;
    float m_Kerning = 1.0f;
    float m_LineSpacing = 0.1f;
    int32_t m_CharacterSpacing = 1;
    int32_t m_CharacterPadding = 0;
    int32_t m_AsciiStartOffset = 0;
    int32_t m_FontSize = 0;
    int32_t m_ConvertCase = 0;
    PPtr<Material> m_DefaultMaterial;
    PPtr<Texture> m_Texture;
    float m_PixelScale = 0.1f;
    std::vector<CharacterInfo> m_CharacterRects;
    std::vector<CharacterInfo> m_ExtraTable;
    std::vector<CharacterInfo> m_BaseTable;
    // Where each table entry came from in m_CharacterRects, so that marking a
    // character used reaches the record a rebuild reads.
    std::vector<int32_t> m_BaseSource;
    std::vector<int32_t> m_ExtraSource;
    std::vector<char> m_FontData;
    std::vector<std::string> m_FontNames;
    std::vector<PPtr<Font>> m_FallbackFonts;
    std::vector<FontPackRect> m_PlacedRects;
    CornerSet m_Corners;
    CornerSet::iterator m_Cursor;
    uint32_t m_TexWidth = 256;
    uint32_t m_TexHeight = 256;
    int32_t m_CellSize = 1;
    int32_t m_CellIndex = 0;
    uint32_t m_DefaultStyle = 0;
    float m_Ascent = 0;
    int32_t m_FontRenderingMode = 0;
    FontFaceCache* m_FaceCache;
};

// After a glyph-texture rebuild every cached text mesh of the immediate-mode
// GUI is dropped through this function (installed by the GUI's text mesh
// cache; null: none), then the managed font's InvokeTextureRebuilt_Internal
// runs.
void SetFlushTextMeshCacheFunction(void (*flush)());
bool HasFlushTextMeshCacheFunction();

// The glyph cache's frame: glyphs are stamped with it when text uses them,
// and a full texture keeps only the glyphs of the current one. The player
// advances it by one at the end of every frame.
void AdvanceFontFrameCounter();
int32_t GetFontFrameCounter();
