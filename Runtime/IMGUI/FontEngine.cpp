/*
 * Finds the FreeType face that has a requested character and renders it into an 8-bit coverage
 * bitmap. InitializeFontEngine has to create the shared library first; without it RenderGlyph
 * returns null. A search tries the font's own family names, then the default fallback names, and
 * is repeated through the built-in font's cache if both fail. Each name and style is looked up in
 * the font's face cache, then in its fallback fonts' caches, then in a map of system fonts built
 * on first use. Destroying the library invalidates every open face, which caches detect through a
 * generation number.
 */
#include "Runtime/IMGUI/FontEngine.h"

#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MemoryLabels.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/IMGUI/Font.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Platform/iOS/SystemFontTable.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_MODULE_H
#include FT_OUTLINE_H
#include FT_SYSTEM_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

namespace
{
FT_Library g_Library = nullptr;
FT_Memory g_LibraryMemory = nullptr;
// Records that InitializeFontEngine has run. It is separate from g_Library, which can still be
// null afterwards, so code that calls FreeType tests g_Library.
bool g_LibraryFlag = false;
// Bumped whenever the library goes away: faces of an older library are gone
// with it and must never be closed again.
uint32_t g_LibraryGeneration = 1;

// Null until GetSystemFontMap first needs it, and again after CleanupFontEngine, so the next
// lookup rescans the folders.
std::map<FontFaceKey, SystemFontLocation>* g_SystemFontMap = nullptr;
SystemFontTable* g_SystemFontTable = nullptr;
std::vector<std::string>* g_SystemFontFiles = nullptr;
std::vector<std::string>* g_FontFolders = nullptr;
bool g_FontFoldersOverridden = false;
std::vector<std::string> g_FontFolderOverride;

// Shared by all fonts: RenderGlyph converts bitmaps that are not 8-bit grey into it, and each
// conversion overwrites the last. Its buffer comes from the library's allocator, so it has to be
// released while the library still exists.
FT_Bitmap g_ConversionBitmap;
bool g_ConversionBitmapInitialized = false;

// FreeType handles a refused allocation (a glyph of a huge size, a damaged
// file's sizes) as an error of the call: let it.
void* FontAlloc(FT_Memory, long size)
{
    return MallocWithLabel((size_t)size, 16, kMemFont, kAllocateOptionMayFail);
}

void FontFree(FT_Memory, void* block)
{
    FreeWithLabel(block, kMemFont);
}

void* FontRealloc(FT_Memory, long, long newSize, void* block)
{
    return ReallocWithLabel(block, (size_t)newSize, 16, kMemFont, kAllocateOptionMayFail);
}

// FT_New_Library keeps the pointer to the memory record, not its contents. The record is therefore
// copied to the heap, where it outlives the caller's local variable, and is remembered in
// g_LibraryMemory until the library is gone.
FT_Error CreateFreeTypeLibrary(FT_Library& library, const FT_MemoryRec_& memory)
{
    FT_Memory copy =
        static_cast<FT_Memory>(MallocWithLabel(sizeof(FT_MemoryRec_), 16, kMemFont, kAllocateOptionMayFail));
    if (copy == nullptr)
    {
        ErrorString("FT_Init_FreeType: cannot allocate memory manager");
        return FT_Err_Unimplemented_Feature;
    }
    *copy = memory;
    const FT_Error error = FT_New_Library(copy, &library);
    if (error != 0)
    {
        FreeWithLabel(copy, kMemFont);
        library = nullptr;
        return error;
    }
    // A library made with FT_New_Library starts without any modules; until the default ones are
    // added it has no font drivers or renderers and can open no font.
    FT_Add_Default_Modules(library);
    g_LibraryMemory = copy;
    return 0;
}

void DestroyFreeTypeLibrary(FT_Library library)
{
    if (library == nullptr)
        return;
    // The library frees its blocks through the memory record, so the record can only be released
    // after this call.
    FT_Done_Library(library);
    FreeWithLabel(g_LibraryMemory, kMemFont);
    g_LibraryMemory = nullptr;
}

// Returns the extension in lower case without its dot, or an empty string when there is none. A
// dot before the last slash belongs to a folder: "/a.b/font" gives "", while "/a.b/Font.TTF" gives
// "ttf". Only ASCII letters are folded.
std::string LowerExtension(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "";
    std::string extension = path.substr(dot + 1);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return extension;
}

// Only the last dot is cut: "/x/My.Font.ttc" gives "My.Font". The result is the key under which
// ReadFontFileInfo asks the system font table.
std::string BaseNameWithoutExtension(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

const char* CanonicalStyleName(int32_t style)
{
    // The order follows the FontStyle bits, bold 1 and italic 2, so 3 selects "Bold Italic". The
    // mask keeps other bits from indexing past the array.
    static const char* const kNames[] = {"Regular", "Bold", "Italic", "Bold Italic"};
    return kNames[style & 3];
}

int32_t StyleFromFreeTypeFlags(int32_t styleFlags)
{
    return ((styleFlags & FT_STYLE_FLAG_BOLD) ? kStyleBold : 0) |
           ((styleFlags & FT_STYLE_FLAG_ITALIC) ? kStyleItalic : 0);
}

// Maps each family and style to one scalable face. Several faces can share a key, since the flags
// only tell bold and italic: a "Light" and a "Regular" face both have style 0. The first one found
// is kept unless a later one carries the canonical style name, so "Regular" wins whichever of the
// two is met first.
void BuildSystemFontMap()
{
    g_SystemFontMap = new std::map<FontFaceKey, SystemFontLocation>();
    if (g_SystemFontFiles == nullptr)
        g_SystemFontFiles = new std::vector<std::string>();
    CollectSystemFontFiles(*g_SystemFontFiles);
    for (const std::string& path : *g_SystemFontFiles)
    {
        // The real count is known only after the first read, which replaces this bound: for a
        // collection of three faces, j then runs over 0, 1 and 2.
        int32_t faceCount = 1;
        for (int32_t j = 0; j < faceCount; ++j)
        {
            FontFileInfo info;
            const bool read = ReadFontFileInfo(path, j, info);
            // Taken over before the skip below, so an unusable face does not hide the later faces
            // of the same file.
            faceCount = info.faceCount;
            if (!read || !(info.faceFlags & FT_FACE_FLAG_SCALABLE))
                continue;
            const int32_t style = StyleFromFreeTypeFlags(info.styleFlags);
            FontFaceKey key{info.familyName, style};
            auto it = g_SystemFontMap->find(key);
            if (it == g_SystemFontMap->end())
                (*g_SystemFontMap)[key] = SystemFontLocation{path, j};
            else if ((it->second.path != path || it->second.faceIndex != j) &&
                     info.styleName == CanonicalStyleName(style))
                it->second = SystemFontLocation{path, j};
        }
    }
}

// Faces opened under an older library died with it.
void ForgetStaleFaces(FontFaceCache& cache);
} // namespace

// The cache remembers which library its faces belong to.
namespace
{
// Keyed by the cache's address. The destructor removes the entry, otherwise a new cache at the
// same address would inherit an old generation.
std::map<const FontFaceCache*, uint32_t> g_CacheGenerations;

// Has to run before a cache's faces are read or added to. A cache seen for the first time is only
// recorded with the current generation. One from an older generation is emptied without
// FT_Done_Face, because its pointers already dangle.
void ForgetStaleFaces(FontFaceCache& cache)
{
    auto it = g_CacheGenerations.find(&cache);
    if (it == g_CacheGenerations.end())
    {
        g_CacheGenerations[&cache] = g_LibraryGeneration;
        return;
    }
    if (it->second != g_LibraryGeneration)
    {
        cache.faces.clear();
        it->second = g_LibraryGeneration;
    }
}
} // namespace

// Closes the faces only if they belong to the library that is alive now. Faces of a destroyed
// library were freed with it, and closing them again would free their memory twice.
FontFaceCache::~FontFaceCache()
{
    auto it = g_CacheGenerations.find(this);
    const bool current = it == g_CacheGenerations.end() || it->second == g_LibraryGeneration;
    if (it != g_CacheGenerations.end())
        g_CacheGenerations.erase(it);
    if (!current || g_Library == nullptr)
        return;
    for (auto& entry : faces)
        if (entry.second != nullptr)
            FT_Done_Face(entry.second);
}

// Can be called repeatedly: what already exists is kept. After CleanupFontEngine it creates a new
// library, and the face caches refill as faces are asked for.
void InitializeFontEngine()
{
    if (g_SystemFontTable == nullptr)
        g_SystemFontTable = new SystemFontTable();
    if (g_SystemFontFiles == nullptr)
        g_SystemFontFiles = new std::vector<std::string>();
    GetDefaultFallbackFontNames();
    if (g_Library == nullptr)
    {
        FT_MemoryRec_ memory;
        memory.user = nullptr;
        memory.alloc = &FontAlloc;
        memory.free = &FontFree;
        memory.realloc = &FontRealloc;
        if (CreateFreeTypeLibrary(g_Library, memory) != 0)
            ErrorString("Could not initialize FreeType");
    }
    g_LibraryFlag = true;
}

void CleanupFontEngine()
{
    // This must precede the destruction of the library, whose allocator owns the bitmap's buffer.
    if (g_ConversionBitmapInitialized && g_Library != nullptr)
        FT_Bitmap_Done(g_Library, &g_ConversionBitmap);
    g_ConversionBitmapInitialized = false;
    if (g_Library != nullptr)
    {
        DestroyFreeTypeLibrary(g_Library);
        g_Library = nullptr;
        // From here on every face cache filled earlier counts as stale, so neither a lookup nor a
        // destructor touches its dead pointers.
        ++g_LibraryGeneration;
    }
    g_LibraryFlag = false;
    delete g_SystemFontMap;
    g_SystemFontMap = nullptr;
    delete g_SystemFontTable;
    g_SystemFontTable = nullptr;
    delete g_SystemFontFiles;
    g_SystemFontFiles = nullptr;
    delete g_FontFolders;
    g_FontFolders = nullptr;
}

FT_Library GetFreeTypeLibrary()
{
    return g_Library;
}

bool IsFontEngineInitialized()
{
    return g_LibraryFlag;
}

// The order is the search order: FindFaceForCharacter takes the first name whose face has the
// character, so the last-resort fonts have to stay at the end.
const std::vector<std::string>& GetDefaultFallbackFontNames()
{
    static const std::vector<std::string> names = {"Arial",
                                                   "Arial Unicode MS",
                                                   "Microsoft Sans Serif",
                                                   "Microsoft YaHei",
                                                   "Gulim",
                                                   "MS Gothic",
                                                   "Hiragino Kaku Gothic ProN",
                                                   "Heiti TC",
                                                   "AppleGothic",
                                                   ".LastResort",
                                                   "LastResort"};
    return names;
}

std::vector<std::string> GetSystemFontFolders()
{
    if (g_FontFoldersOverridden)
        return g_FontFolderOverride;
    // Debian's font folders: every folder directly under these two.
    std::vector<std::string> folders;
    for (const char* root : {"/usr/share/fonts/truetype", "/usr/share/fonts/opentype"})
    {
        std::set<std::string> entries;
        if (!ListDirectory(root, entries))
            continue;
        for (const std::string& entry : entries)
            if (IsDirectory(entry))
                folders.push_back(entry);
    }
    return folders;
}

// Replaces the scanned folders, also with an empty list, which means no folders at all; the
// separate flag tells that from no override. The system font map is not rebuilt here, so the
// folders matter only to a map built after this call.
void SetSystemFontFolders(const std::vector<std::string>& folders)
{
    g_FontFoldersOverridden = true;
    g_FontFolderOverride = folders;
}

void CollectSystemFontFiles(std::vector<std::string>& files)
{
    files.clear();
    if (g_FontFolders == nullptr)
        g_FontFolders = new std::vector<std::string>();
    *g_FontFolders = GetSystemFontFolders();
    for (const std::string& folder : *g_FontFolders)
    {
        // The set yields its entries sorted, so files are collected in the same order on each run.
        // BuildSystemFontMap relies on order when two faces compete for one key.
        std::set<std::string> entries;
        if (!ListDirectory(folder, entries))
            continue;
        for (const std::string& entry : entries)
        {
            const std::string extension = LowerExtension(entry);
            if (extension == "ttf" || extension == "ttc" || extension == "otf" || extension == "dfont")
                files.push_back(entry);
        }
    }
}

// The return value tells whether the table knows the file, found whether it knows this face of it.
// The face count is the highest recorded index plus one: with faces 0 and 2 recorded it is 3, and
// asking for face 1 returns true with found false.
bool LookupSystemFontFace(const std::string& fileKey, int32_t faceIndex, FontFileInfo& info, bool& found)
{
    found = false;
    if (g_SystemFontTable == nullptr)
        g_SystemFontTable = new SystemFontTable();
    FillSystemFontTable(*g_SystemFontTable);
    auto file = g_SystemFontTable->find(fileKey);
    if (file == g_SystemFontTable->end() || file->second.empty())
        return false;
    info.faceCount = file->second.rbegin()->first + 1;
    auto face = file->second.find(faceIndex);
    if (face != file->second.end())
    {
        found = true;
        info.familyName = face->second.family;
        info.styleName = face->second.style;
        info.styleFlags = face->second.styleFlags;
        info.faceFlags = face->second.faceFlags;
    }
    return true;
}

bool ReadFontFileInfo(const std::string& path, int32_t faceIndex, FontFileInfo& info)
{
    bool found = false;
    // A file the table knows is answered from it alone, even when the face is not found, and is
    // never opened here.
    if (LookupSystemFontFace(BaseNameWithoutExtension(path), faceIndex, info, found))
        return found;
    if (g_Library == nullptr)
        return false;
    FT_Face face = nullptr;
    if (FT_New_Face(g_Library, path.c_str(), faceIndex, &face) != 0)
        return false;
    // Set even when the face turns out to have no family name, so a caller walking the file can go
    // on to its next face.
    info.faceCount = (int32_t)face->num_faces;
    if (face->family_name != nullptr)
    {
        info.familyName = face->family_name;
        info.styleName = face->style_name != nullptr ? face->style_name : "";
        info.styleFlags = (int32_t)face->style_flags;
        info.faceFlags = (int32_t)face->face_flags;
        found = true;
    }
    FT_Done_Face(face);
    return found;
}

// Built once, on first use, and kept until CleanupFontEngine. References and iterators into it do
// not survive that call.
const std::map<FontFaceKey, SystemFontLocation>& GetSystemFontMap()
{
    if (g_SystemFontMap == nullptr)
        BuildSystemFontMap();
    return *g_SystemFontMap;
}

int32_t GetFaceStyle(FT_Face face)
{
    return StyleFromFreeTypeFlags((int32_t)face->style_flags);
}

// Returns the face for exactly this name and style, or null. A face found in a fallback's cache is
// not copied into this one: it stays owned by the fallback, so only one destructor closes it.
FT_Face GetFaceForName(FontFaceCache& cache, const FontFaceKey& key, const std::vector<Font*>& fallbacks)
{
    ForgetStaleFaces(cache);
    auto own = cache.faces.find(key);
    // The stored face may be null, which records an earlier failure to open the file. That ends
    // the search for this key, without trying the fallbacks again.
    if (own != cache.faces.end())
        return own->second;
    for (Font* fallback : fallbacks)
    {
        FontFaceCache& other = fallback->GetFaceCache();
        ForgetStaleFaces(other);
        auto it = other.faces.find(key);
        if (it != other.faces.end())
            return it->second;
    }
    const auto& systemFonts = GetSystemFontMap();
    auto it = systemFonts.find(key);
    if (it == systemFonts.end() || g_Library == nullptr)
        return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(g_Library, it->second.path.c_str(), it->second.faceIndex, &face) != 0)
        face = nullptr;
    // A failure is stored as null too, so a broken file is not opened again for each character.
    cache.faces[key] = face;
    return face;
}

FT_Face GetFaceForCharacter(FontFaceCache& cache, const FontFaceKey& key, const std::vector<Font*>& fallbacks,
                            uint32_t ch)
{
    FT_Face face = GetFaceForName(cache, key, fallbacks);
    // Glyph index 0 is the missing-glyph box, so it counts as not having the character.
    if (face != nullptr && FT_Get_Char_Index(face, ch) != 0)
        return face;
    // A family without the requested style still serves through its regular face. RenderGlyph then
    // compares the face's own style with the requested one and emboldens or slants the outline
    // itself.
    if (key.style != 0)
    {
        face = GetFaceForName(cache, FontFaceKey{key.name, 0}, fallbacks);
        if (face != nullptr && FT_Get_Char_Index(face, ch) != 0)
            return face;
    }
    return nullptr;
}

FT_Face FindFaceForCharacter(FontFaceCache& cache, const std::vector<std::string>& names,
                             const std::vector<Font*>& fallbacks, int32_t style, uint32_t ch)
{
    for (const std::string& name : names)
    {
        if (FT_Face face = GetFaceForCharacter(cache, FontFaceKey{name, style}, fallbacks, ch))
            return face;
        // Style words inside the name are turned into style bits, because system faces are keyed
        // by plain family name. "Arial Bold" asked for in italic (2) becomes "Arial" with style 3.
        std::string derived = name;
        int32_t derivedStyle = style;
        size_t at = derived.find(" Bold");
        if (at != std::string::npos)
        {
            derived.erase(at, 5);
            derivedStyle |= kStyleBold;
        }
        at = derived.find(" Italic");
        if (at != std::string::npos)
        {
            derived.erase(at, 7);
            derivedStyle |= kStyleItalic;
        }
        if (FT_Face face = GetFaceForCharacter(cache, FontFaceKey{derived, derivedStyle}, fallbacks, ch))
            return face;
    }
    for (const std::string& name : GetDefaultFallbackFontNames())
        if (FT_Face face = GetFaceForCharacter(cache, FontFaceKey{name, style}, fallbacks, ch))
            return face;
    return nullptr;
}

// ------------------------------------------------------------ Font's faces

namespace
{
// Drops references that resolve to no object, so GetFaceForName can use each pointer unchecked.
// The raw pointers are meant for the duration of one search.
std::vector<Font*> LiveFallbacks(std::vector<PPtr<Font>>& references)
{
    std::vector<Font*> fonts;
    for (const PPtr<Font>& reference : references)
        if (Font* font = reference.Dereference())
            fonts.push_back(font);
    return fonts;
}

// FreeType frees a face's family name with the face, through our memory.
void NameUnreadableFace(FT_Face face)
{
    static const char kUnreadableName[] = "Unreadeable font name.";
    if (face->family_name != nullptr)
        return;
    char* name = static_cast<char*>(MallocWithLabel(sizeof(kUnreadableName), 16, kMemFont));
    std::memcpy(name, kUnreadableName, sizeof(kUnreadableName));
    face->family_name = name;
}

// The cache owns its faces, so a different face already under the key is closed before it is
// replaced. Callers must not keep a pointer to the old one.
void StoreFace(FontFaceCache& cache, const FontFaceKey& key, FT_Face face)
{
    auto it = cache.faces.find(key);
    if (it != cache.faces.end() && it->second != nullptr && it->second != face)
        FT_Done_Face(it->second);
    cache.faces[key] = face;
}
} // namespace

void Font::LoadFontDataFaces()
{
    if (m_FontData.empty() || g_Library == nullptr)
        return;
    ForgetStaleFaces(*m_FaceCache);
    FT_Face face = nullptr;
    // FreeType does not copy the buffer but reads from it as long as the face is open. m_FontData
    // must therefore not be changed, resized or freed before the faces made here are closed.
    if (FT_New_Memory_Face(g_Library, reinterpret_cast<const FT_Byte*>(m_FontData.data()),
                           (FT_Long)m_FontData.size(), 0, &face) != 0)
    {
        ErrorStringObject("Failed to load font from memory", GetInstanceID());
        return;
    }
    // Must come before the name is read: building a std::string from a null family name is
    // undefined.
    NameUnreadableFace(face);
    const std::string family = face->family_name;
    // The font's own family goes to the front so that searches try the embedded data before any
    // other name. The test keeps a repeated load from inserting it twice in a row.
    if (m_FontNames.empty() || m_FontNames.front() != family)
        m_FontNames.insert(m_FontNames.begin(), family);
    const int32_t style = GetFaceStyle(face);
    StoreFace(*m_FaceCache, FontFaceKey{family, style}, face);
    // A bold or italic file is also filed under style 0, otherwise a request for normal text would
    // miss it and fall through to another font. It is opened a second time instead of sharing the
    // pointer, because the cache closes each of its entries.
    if (style != 0)
    {
        FT_Face regular = nullptr;
        if (FT_New_Memory_Face(g_Library, reinterpret_cast<const FT_Byte*>(m_FontData.data()),
                               (FT_Long)m_FontData.size(), 0, &regular) == 0)
        {
            NameUnreadableFace(regular);
            StoreFace(*m_FaceCache, FontFaceKey{family, 0}, regular);
        }
    }
}

// Null does not always mean failure: a space has no pixels but sets advance, which callers should
// still use. A returned bitmap lies in the face's glyph slot or in the shared conversion bitmap,
// so it must be copied before the next RenderGlyph call.
const uint8_t* Font::RenderGlyph(uint32_t ch, int size, int style, int& width, int& rows, int& pitch,
                                 Rectf& vert, int& advance)
{
    width = rows = pitch = advance = 0;
    vert = Rectf(0, 0, 0, 0);
    if (g_Library == nullptr)
        return nullptr;
    if (size == 0)
        size = m_FontSize;
    // A glyph taller than the largest glyph texture could never be stored.
    if (size <= 0 || size > kMaxDynamicTextureSize)
        return nullptr;
    std::vector<Font*> fallbacks = LiveFallbacks(m_FallbackFonts);
    FT_Face face = FindFaceForCharacter(*m_FaceCache, m_FontNames, fallbacks, style, ch);
    if (face == nullptr)
    {
        // The last attempt uses this font's names with the built-in font's cache and fallbacks.
        // Faces opened on the way stay in the built-in font's cache.
        Font* builtin = static_cast<Font*>(GetBuiltinResourceOfType(Font::kClassID, "Arial.ttf"));
        if (builtin != nullptr && builtin != this)
        {
            std::vector<Font*> builtinFallbacks = LiveFallbacks(builtin->m_FallbackFonts);
            face = FindFaceForCharacter(*builtin->m_FaceCache, m_FontNames, builtinFallbacks, style, ch);
        }
    }
    if (face == nullptr)
        return nullptr;

    FT_Matrix matrix;
    // FreeType matrices are 16.16 fixed point: 0x14000 stretches the outline to 1.25 times its
    // width for bold, 0x4000 shifts it by a quarter of its height for italic. Each is applied only
    // if the face lacks that style, so a real bold face is not widened again.
    matrix.xx = ((style & kStyleBold) && !(GetFaceStyle(face) & kStyleBold)) ? 0x14000 : 0x10000;
    matrix.xy = ((style & kStyleItalic) && !(GetFaceStyle(face) & kStyleItalic)) ? 0x4000 : 0;
    matrix.yx = 0;
    matrix.yy = 0x10000;
    // The transform stays on the face, and faces are shared between styles, so it is set on every
    // call, even when it changes nothing.
    FT_Set_Transform(face, &matrix, nullptr);
    // Sizes are in 1/64 points, and at 72 dpi a point is a pixel: size 20 is passed as 1280 and
    // gives 20 pixels per em.
    if (size <= 0 || FT_Set_Char_Size(face, 0, (FT_F26Dot6)size * 64, 72, 72) != 0)
        return nullptr;
    const FT_UInt glyph = FT_Get_Char_Index(face, ch);
    if (glyph == 0)
        return nullptr;
    FT_Int32 flags = FT_LOAD_NO_HINTING;
    switch (m_FontRenderingMode)
    {
    case 0:
    case 3:
        flags = FT_LOAD_NO_HINTING;
        break;
    case 1:
        flags = FT_LOAD_DEFAULT;
        break;
    case 2:
        // Gives a 1-bit bitmap, which is converted to 8-bit coverage further down.
        flags = FT_LOAD_TARGET_MONO;
        break;
    default:
        ErrorStringObject("Unknown font rendering mode.", GetInstanceID());
        break;
    }
    if (FT_Load_Glyph(face, glyph, flags) != 0)
        return nullptr;
    FT_GlyphSlot slot = face->glyph;
    // A glyph larger than the glyph texture could ever be is refused before
    // FreeType makes its bitmap: a damaged outline reaches 32767 pixels a
    // side at any requested size.
    int limit = kMaxDynamicTextureSize;
    if (gGraphicsCaps.maxTextureSize > 0)
        limit = std::min(limit, gGraphicsCaps.maxTextureSize);
    // The padding is counted on both sides: with a limit of 4096 and a padding of 1, a glyph may
    // be at most 4094 pixels wide or high.
    const int64_t padding = 2 * (int64_t)std::clamp(m_CharacterPadding, 0, 256);
    int64_t boxWidth = 0, boxHeight = 0;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE)
    {
        FT_BBox box;
        FT_Outline_Get_CBox(&slot->outline, &box);
        // The box is in 1/64 pixels and already includes the bold or italic transform. It is
        // widened to whole pixels: xMin -10 and xMax 130 become -1 and 3, a width of 4.
        boxWidth = (int64_t)((box.xMax + 63) >> 6) - (int64_t)(box.xMin >> 6);
        boxHeight = (int64_t)((box.yMax + 63) >> 6) - (int64_t)(box.yMin >> 6);
    }
    else
    {
        boxWidth = (int64_t)slot->bitmap.width;
        boxHeight = (int64_t)slot->bitmap.rows;
    }
    if (boxWidth + padding > limit || boxHeight + padding > limit)
    {
        ErrorStringObject(FormatString("Glyph U+%04X is %lldx%lld pixels at size %d: larger than the font "
                                       "texture can hold, so it is not drawn.",
                                       ch, (long long)boxWidth, (long long)boxHeight, size)
                              .c_str(),
                          GetInstanceID());
        // Kept as a blank of its advance, so it is asked for (and reported)
        // once.
        advance = (int)std::floor((float)slot->advance.x / 64.0f + 0.5f);
        return nullptr;
    }
    // Some fonts contain ready-made bitmaps for certain sizes; those arrive in bitmap format and
    // need no rendering.
    if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
        FT_Render_Glyph(slot, (FT_Render_Mode)FT_LOAD_TARGET_MODE(flags)) != 0)
        return nullptr;
    FT_Bitmap* bitmap = &slot->bitmap;
    if (bitmap->pixel_mode != FT_PIXEL_MODE_GRAY)
    {
        if (!g_ConversionBitmapInitialized)
        {
            FT_Bitmap_Init(&g_ConversionBitmap);
            g_ConversionBitmapInitialized = true;
        }
        if (FT_Bitmap_Convert(g_Library, bitmap, &g_ConversionBitmap, 4) != 0)
            return nullptr;
        bitmap = &g_ConversionBitmap;
        if (bitmap->num_grays != 256 && bitmap->num_grays > 1)
        {
            // Stretches the levels to the full range: a 1-bit bitmap has 2 greys, so 1 becomes
            // 255; with 16 greys the factor is 17 and 15 becomes 255.
            const float factor = 255.0f / float(bitmap->num_grays - 1);
            const size_t count = (size_t)bitmap->rows * (size_t)std::abs(bitmap->pitch);
            // A damaged file's bitmap may hold levels past its grey count:
            // they saturate at full coverage.
            for (size_t i = 0; i < count; ++i)
                bitmap->buffer[i] = (uint8_t)std::min(255.0f, (float)bitmap->buffer[i] * factor);
        }
    }
    width = (int)bitmap->width;
    rows = (int)bitmap->rows;
    pitch = bitmap->pitch;
    // The top edge is measured from the ascent, not the baseline, and the height is negative
    // because the quad extends downwards. With an ascent of 12, a bitmap_top of 10 and 9 rows, y
    // is -2 and the height -9.
    vert = Rectf((float)slot->bitmap_left, (float)slot->bitmap_top - m_Ascent, (float)width, -(float)rows);
    // The advance is in 1/64 pixels and is rounded to the nearest whole pixel, halves upwards: 672
    // is 10.5 pixels and gives 11.
    advance = (int)std::floor((float)slot->advance.x / 64.0f + 0.5f);
    // The pitch test also refuses bottom-up bitmaps, whose pitch is negative, so callers can step
    // forward through the rows.
    if (rows * width == 0 || bitmap->buffer == nullptr || pitch < width)
        return nullptr;
    return bitmap->buffer;
}
