#pragma once
// The font engine under dynamic fonts: one FreeType library per process on
// the engine's memory (label Font), the faces each font has opened (its face
// cache), the map of installed scalable fonts by (family, style) built once
// from the platform's font folders and the system font table, and the
// choice of a face for a character from a font's names, fallbacks and the
// default fallback families. Main thread only.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

typedef struct FT_FaceRec_* FT_Face;
typedef struct FT_LibraryRec_* FT_Library;
class Font;

// (family name, FontStyle bits), ordered by name (bytes), then style.
struct FontFaceKey
{
    std::string name;
    int32_t style = 0;
    friend bool operator<(const FontFaceKey& a, const FontFaceKey& b)
    {
        const int order = a.name.compare(b.name);
        return order != 0 ? order < 0 : a.style < b.style;
    }
};

// An entry holding null remembers "no face": the file is not tried again.
struct FontFaceCache
{
    std::map<FontFaceKey, FT_Face> faces;
    ~FontFaceCache();
};

// Class initialisation and clean-up of Font.
void InitializeFontEngine();
void CleanupFontEngine();
// Null when the library could not be created.
FT_Library GetFreeTypeLibrary();
bool IsFontEngineInitialized();

// "Arial", "Arial Unicode MS", ... ".LastResort", "LastResort".
const std::vector<std::string>& GetDefaultFallbackFontNames();
// Folders searched for installed fonts, in order. The platform's are the
// Debian font folders; SetSystemFontFolders replaces them (before the
// system font map is built).
std::vector<std::string> GetSystemFontFolders();
void SetSystemFontFolders(const std::vector<std::string>& folders);
// Every ".ttf", ".ttc", ".otf" and ".dfont" file (extension case ignored) of
// the folders, folder by folder, each in sorted path order.
void CollectSystemFontFiles(std::vector<std::string>& files);

struct FontFileInfo
{
    std::string familyName, styleName;
    int32_t styleFlags = 0, faceFlags = 0, faceCount = 1;
};
// The system font table's answer for a file base name and face index:
// false when the table does not know the file; found tells whether that
// face index exists.
bool LookupSystemFontFace(const std::string& fileKey, int32_t faceIndex, FontFileInfo& info, bool& found);
// The table's answer, else FreeType's for the file; false when neither has
// the face (info.faceCount is still set when the file opened).
bool ReadFontFileInfo(const std::string& path, int32_t faceIndex, FontFileInfo& info);
// (family, style) -> (path, face index) of installed scalable fonts.
struct SystemFontLocation
{
    std::string path;
    int32_t faceIndex;
};
const std::map<FontFaceKey, SystemFontLocation>& GetSystemFontMap();

// FontStyle bits of a face (bold bit 0, italic bit 1).
int32_t GetFaceStyle(FT_Face face);
FT_Face GetFaceForName(FontFaceCache& cache, const FontFaceKey& key, const std::vector<Font*>& fallbacks);
FT_Face GetFaceForCharacter(FontFaceCache& cache, const FontFaceKey& key, const std::vector<Font*>& fallbacks,
                            uint32_t ch);
FT_Face FindFaceForCharacter(FontFaceCache& cache, const std::vector<std::string>& names,
                             const std::vector<Font*>& fallbacks, int32_t style, uint32_t ch);
