/*
 * Keeps finished text layouts so that drawing the same string with the same font and settings
 * reuses one mesh. GetTextMesh searches an index keyed by text, compares the remaining settings
 * and builds a new entry on a miss. One vector owns the entries and the index holds plain pointers
 * to them, so both must change together. Entries leave when they go unused for too many frames,
 * and all of them go after a level load or at clean-up. A returned pointer is therefore good only
 * until the next purge or flush.
 */
#include "Runtime/IMGUI/TextMeshCache.h"

#include <unordered_map>

#include <cfloat>
#include <cmath>
#include <memory>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/IMGUI/Font.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
// Both tables live for the whole process and are never destroyed: the engine's
// cleanup at exit flushes them after function statics are already gone.
std::vector<std::unique_ptr<CachedTextMesh>>& Cache()
{
    // Holding entries through unique_ptr keeps their addresses fixed while the vector grows or
    // closes gaps, which the index and callers depend on.
    static auto* cache = new std::vector<std::unique_ptr<CachedTextMesh>>();
    return *cache;
}

// The entries by their text: a GUI of many labels finds each one without
// comparing it with all the others.
std::unordered_multimap<std::u16string, CachedTextMesh*>& Index()
{
    // A multimap is needed because one text can be cached with several fonts, sizes or colours.
    static auto* index = new std::unordered_multimap<std::u16string, CachedTextMesh*>();
    return *index;
}

// Storing an instance ID instead of a pointer means a font that has been unloaded is looked up and
// not found, rather than dereferenced. Zero means no font is chosen yet.
int32_t g_DefaultFontID = 0;

bool SameColour(const ColorRGBA32& a, const ColorRGBA32& b)
{
    return a.GetUInt32() == b.GetUInt32();
}

float Snap(float v)
{
    return std::floor(v + 0.5f);
}

void Build(CachedTextMesh& entry, Font& font)
{
    std::vector<UIVertex> vertices;
    const uint16_t* chars = reinterpret_cast<const uint16_t*>(entry.text.data());
    // The height limit of FLT_MAX keeps text from being cut off for height. Prepare must precede
    // Run, which does nothing on an unprepared layout.
    TextLayout layout(chars, int(entry.text.size()), font, entry.colour, entry.fontSize, entry.wrapWidth,
                      FLT_MAX, entry.richText, entry.fontStyle, entry.lineSpacing, 1.0f, entry.alignment,
                      int(entry.tabSize), entry.pixelCorrect, false, vertices);
    layout.Prepare();
    layout.Run();
    entry.bounds = layout.GetBounds();
    entry.vertices = std::move(vertices);
    entry.indices.clear();
    // The lists are joined in material order into one, and the borders between materials are not
    // recorded.
    for (int m = 0; m < layout.GetMaterialCount(); ++m)
    {
        const std::vector<uint16_t>& list = layout.GetIndices(m);
        entry.indices.insert(entry.indices.end(), list.begin(), list.end());
    }
    entry.caretPositions = layout.GetCaretPositions();
    // GetCursorPosition clamps to the last caret, so at least one has to exist.
    if (entry.caretPositions.empty())
        entry.caretPositions.push_back(Vector2f(0, 0));
}

void PurgeForPlayer(int framesUnused)
{
    PurgeStaleTextMeshes(GetTextMeshFrame(), framesUnused);
}

void StartTextMeshCache()
{
    // Removing the callback first keeps a repeated start from registering it twice.
    GetGlobalCallbacks().afterLevelLoaded.Unregister(&FlushTextMeshCache);
    GetGlobalCallbacks().afterLevelLoaded.Register(&FlushTextMeshCache);
}

void StopTextMeshCache()
{
    FlushTextMeshCache();
    GetGlobalCallbacks().afterLevelLoaded.Unregister(&FlushTextMeshCache);
    g_DefaultFontID = 0;
}

// The cache's own state lives from the engine's start to its final clean-up,
// among the other files' init/clean-up pairs.
struct RegisterTextMeshCache
{
    RegisterTextMeshCache() { RegisterInitAndCleanup(&StartTextMeshCache, &StopTextMeshCache); }
} g_RegisterTextMeshCache;
} // namespace

int32_t GetTextMeshFrame()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetFrameCount() : 0;
}

Font* GetDefaultGUIFont()
{
    // If the remembered ID no longer leads to a loaded font, the built-in one is fetched and
    // remembered instead.
    if (g_DefaultFontID != 0)
        if (Font* font = dynamic_cast<Font*>(Object::FindLoadedObject(g_DefaultFontID)))
            return font;
    Font* builtin = static_cast<Font*>(GetBuiltinResourceOfType(Font::kClassID, "Arial.ttf"));
    g_DefaultFontID = builtin != nullptr ? builtin->GetInstanceID() : 0;
    return builtin;
}

// Passing null makes the next GetDefaultGUIFont call go back to the built-in font.
void SetDefaultGUIFont(Font* font)
{
    g_DefaultFontID = font != nullptr ? font->GetInstanceID() : 0;
}

// Only the height is subtracted, because the layout already arranged its lines around x = 0 by
// alignment. For a rectangle at y = 10 with height 100, text 30 high and anchor 4, y is (10 + 110
// - 30) / 2 = 45.
Vector2f CachedTextMesh::GetAnchorOffset(const Rectf& r) const
{
    if (anchor > 8)
        return Vector2f(0, 0);
    float x = r.x;
    if (anchor == 1 || anchor == 4)
        x = r.x + r.width * 0.5f;
    else if (anchor == 7)
        x = (r.x + (r.x + r.width)) * 0.5f;
    else if (anchor == 2 || anchor == 5 || anchor == 8)
        x = r.x + r.width;
    const float h = bounds.height;
    float y = r.y;
    if (anchor >= 3 && anchor <= 5)
        y = (r.y + (r.y + r.height) - h) * 0.5f;
    else if (anchor >= 6)
        y = r.y + r.height - h;
    if (pixelCorrect)
        return Vector2f(Snap(x), Snap(y));
    return Vector2f(x, y);
}

Vector2f CachedTextMesh::GetCursorPosition(const Rectf& rect, int index) const
{
    int i = index < 0 ? 0 : index;
    if (i > int(text.size()))
        i = int(text.size());
    // Matches the layout's character cap: index 16383 would need vertex 65536, so it falls back to
    // 16382, the last caret of a capped text.
    if (i * 4 + 4 >= 65536)
        i = 16382;
    if (i >= int(caretPositions.size()))
        i = int(caretPositions.size()) - 1;
    const Vector2f offset = GetAnchorOffset(rect);
    return Vector2f(caretPositions[size_t(i)].x + offset.x, caretPositions[size_t(i)].y + offset.y);
}

// Returns null only when no font can be found. The entry belongs to the cache, so callers must not
// delete it.
CachedTextMesh* GetTextMesh(const std::u16string& text, Font* font, int anchor, int alignment, bool richText,
                            bool pixelCorrect, ColorRGBA32 colour, int fontSize, float wrapWidth,
                            float tabSize, float lineSpacing, int fontStyle)
{
    if (font == nullptr)
        font = GetDefaultGUIFont();
    if (font == nullptr)
        return nullptr;
    const bool dynamic = font->IsDynamic();
    const int askedSize = fontSize;
    const int askedStyle = fontStyle;
    // Size and style are cleared before the search, so requests that differ only in these share
    // one entry for a non-dynamic font.
    if (!dynamic)
        fontSize = fontStyle = 0;
    // Alignment 3 means taking it from the anchor's column: anchor 5 gives 5 % 3 = 2, right. An
    // anchor outside 0 to 8 gives left.
    if (alignment == 3)
        alignment = anchor >= 0 && anchor <= 8 ? anchor % 3 : 0;
    const int32_t fontID = font->GetInstanceID();
    const auto candidates = Index().equal_range(text);
    for (auto it = candidates.first; it != candidates.second; ++it)
    {
        CachedTextMesh* e = it->second;
        if (e->fontInstanceID != fontID)
            continue;
        // Anchor 9 accepts an entry with any anchor and alignment; if none matches, the new entry
        // is stored with anchor 0.
        if (anchor != 9 && (e->anchor != anchor || e->alignment != alignment))
            continue;
        if (e->wrapWidth != wrapWidth || e->tabSize != tabSize || e->lineSpacing != lineSpacing ||
            e->text != text || e->fontSize != fontSize || e->fontStyle != fontStyle ||
            e->richText != richText || e->pixelCorrect != pixelCorrect || !SameColour(e->colour, colour))
            continue;
        e->lastUsedFrame = GetTextMeshFrame();
        return e;
    }
    // Placed after the search, so the warning appears when an entry is built and not on each
    // reuse.
    if (!dynamic && (askedSize != 0 || askedStyle != 0))
        WarningString("Font size and style overrides are only supported for dynamic fonts.");
    std::unique_ptr<CachedTextMesh> entry(new CachedTextMesh());
    entry->wrapWidth = wrapWidth;
    entry->anchor = anchor == 9 ? 0 : anchor;
    entry->alignment = alignment;
    entry->lineSpacing = lineSpacing;
    entry->tabSize = tabSize;
    entry->richText = richText;
    entry->fontInstanceID = fontID;
    entry->fontSize = fontSize;
    entry->fontStyle = fontStyle;
    entry->colour = colour;
    entry->pixelCorrect = pixelCorrect;
    entry->text = text;
    entry->lastUsedFrame = 0;
    Build(*entry, *font);
    // The index must take the raw pointer before the move empties entry; the object itself stays
    // where it is.
    Index().emplace(entry->text, entry.get());
    Cache().push_back(std::move(entry));
    return Cache().back().get();
}

void TouchTextMesh(CachedTextMesh& mesh)
{
    mesh.lastUsedFrame = GetTextMeshFrame();
}

void PurgeStaleTextMeshes(int32_t currentFrame, int framesUnused)
{
    std::vector<std::unique_ptr<CachedTextMesh>>& cache = Cache();
    // Walking backwards means an erase shifts only entries that were already checked.
    for (size_t i = cache.size(); i-- > 0;)
    {
        // At frame 100 with a limit of 10, an entry last used at frame 90 stays and one from frame
        // 89 goes.
        if (currentFrame - cache[i]->lastUsedFrame <= framesUnused)
            continue;
        // The index entry has to go first, while the mesh still supplies its text and address.
        // Several entries can share the text, so the pointer picks the right one.
        const auto range = Index().equal_range(cache[i]->text);
        for (auto it = range.first; it != range.second; ++it)
        {
            if (it->second == cache[i].get())
            {
                Index().erase(it);
                break;
            }
        }
        cache.erase(cache.begin() + std::ptrdiff_t(i));
    }
}

void FlushTextMeshCache()
{
    // Clearing the index first means it never holds pointers to destroyed meshes.
    Index().clear();
    Cache().clear();
}

size_t GetTextMeshCacheSize()
{
    return Cache().size();
}

void InstallTextMeshCacheSteps(PlayerServices& services)
{
    FillSlot(services.purgeTextMeshCache, &PurgeForPlayer);
    SetFlushTextMeshCacheFunction(&FlushTextMeshCache);
}
