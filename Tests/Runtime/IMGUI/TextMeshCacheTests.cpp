// The immediate-mode GUI's cache of laid-out text: sharing and keys, the
// lifetime of entries over frames, flushes, static fonts, caret positions
// and anchor offsets.
#include "Runtime/IMGUI/TextMeshCache.h"

#include <cmath>

#include "Runtime/IMGUI/GUIStyle.h"

#include "Tests/Runtime/IMGUI/FontTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Checks the text mesh cache through pointer identity, entry counts and the fields of the entries
// it hands out. SetUp makes one dynamic font and empties the cache, and Get fills in fixed
// settings so that a test names just the ones it varies. The cache is shared by the whole program,
// so it is flushed before and after each test and the counts start from zero. The last test takes
// a mesh straight from the cache and uses its carets to check a GUI style's cursor positions.
class TextMeshCacheTest : public DynamicFontTest
{
protected:
    void SetUp() override
    {
        DynamicFontTest::SetUp();
        SetSystemFontFolders({kLiberationFolder});
        font = MakeFont(LiberationFile("LiberationSans-Regular.ttf"));
        ASSERT_NE(font, nullptr);
        FlushTextMeshCache();
    }
    void TearDown() override
    {
        // Flushed before the base class tears down, so that no entry made with this font is left
        // behind.
        FlushTextMeshCache();
        DynamicFontTest::TearDown();
    }
    // Hands out the cache's own entry, so tests can compare pointers and change fields in place.
    // The pointer is good until that entry is purged or flushed.
    CachedTextMesh* Get(const std::u16string& text, ColorRGBA32 colour = ColorRGBA32(255, 255, 255, 255),
                        int anchor = 0, int size = 0)
    {
        return GetTextMesh(text, font, anchor, 3, false, true, colour, size, 0, 16, 1, 0);
    }
    Font* font = nullptr;
};

TEST_F(TextMeshCacheTest, SameSettingsShareAnEntryAndEverySettingIsPartOfTheKey)
{
    CachedTextMesh* a = Get(u"Play");
    EXPECT_EQ(Get(u"Play"), a);
    EXPECT_EQ(GetTextMesh(u"Play", font, 9, 3, false, true, ColorRGBA32(255, 255, 255, 255), 0, 0, 16, 1, 0),
              a)
        << "anchor 9 matches any anchor";
    // The first entry is still cached here, so a different pointer means a different entry.
    EXPECT_NE(Get(u"Play", ColorRGBA32(255, 0, 0, 255)), a) << "colour alone";
    EXPECT_NE(Get(u"Play", ColorRGBA32(255, 255, 255, 255), 4), a) << "anchor";
    EXPECT_NE(Get(u"Play", ColorRGBA32(255, 255, 255, 255), 0, 20), a) << "size of a dynamic font";
    EXPECT_NE(Get(u"Pause"), a);
    // White, red, anchor 4 and size 20 of "Play", plus "Pause"; the request with anchor 9 added
    // none.
    EXPECT_EQ(GetTextMeshCacheSize(), 5u);
    EXPECT_EQ(a->alignment, 0);
    EXPECT_EQ(Get(u"x", ColorRGBA32(255, 255, 255, 255), 5)->alignment, 2) << "alignment from the anchor";
}

TEST_F(TextMeshCacheTest, AnEntryUsedInFrameNIsGoneAtNPlusSix)
{
    CachedTextMesh* used = Get(u"used");
    // Stamped by hand: at frame 15 the age is 5 and the entry stays, at 16 it is 6 and it goes.
    used->lastUsedFrame = 10;
    Get(u"never found again"); // stamped 0
    for (int frame = 11; frame <= 15; ++frame)
    {
        // The first pass already drops the other entry, whose age is 11 - 0, so the count is 1
        // from then on.
        PurgeStaleTextMeshes(frame);
        EXPECT_EQ(GetTextMeshCacheSize(), 1u) << "frame " << frame;
    }
    PurgeStaleTextMeshes(16);
    EXPECT_EQ(GetTextMeshCacheSize(), 0u);

    Get(u"young");
    PurgeStaleTextMeshes(5);
    EXPECT_EQ(GetTextMeshCacheSize(), 1u);
    PurgeStaleTextMeshes(6);
    EXPECT_EQ(GetTextMeshCacheSize(), 0u) << "a new entry goes once the frame count reached 6";
}

TEST_F(TextMeshCacheTest, AFlushDropsEveryEntry)
{
    Get(u"before");
    Get(u"other");
    ASSERT_EQ(GetTextMeshCacheSize(), 2u);
    FlushTextMeshCache();
    EXPECT_EQ(GetTextMeshCacheSize(), 0u);
    EXPECT_EQ(Get(u"after")->lastUsedFrame, 0);
}

TEST_F(TextMeshCacheTest, EmptyTextCaretsAndAnchorOffsets)
{
    CachedTextMesh* empty = Get(u"");
    ASSERT_NE(empty, nullptr);
    // There is one caret more than there are characters, because the end of the text needs a
    // position too.
    EXPECT_EQ(empty->caretPositions.size(), 1u);

    CachedTextMesh* word = Get(u"abc");
    const Rectf r(10, 20, 100, 40);
    // Indices are clamped to the text: -3 reads as 0 and 99 as 3.
    EXPECT_EQ(word->GetCursorPosition(r, -3).x, word->GetCursorPosition(r, 0).x);
    EXPECT_EQ(word->GetCursorPosition(r, 99).x, word->GetCursorPosition(r, 3).x);
    EXPECT_GT(word->GetCursorPosition(r, 3).x, word->GetCursorPosition(r, 0).x);

    struct Case
    {
        int anchor;
        float x, y;
    };
    const float h = word->bounds.height;
    // The rectangle spans x 10 to 110 and y 20 to 60. The x offset is its left edge, middle or
    // right edge, while y also takes off the text height and rounds to a whole pixel: with h = 13
    // the middle is 33.5 and becomes 34.
    const Case cases[] = {
        {0, 10, 20},
        {4, 60, std::floor((20 + 60 - h) * 0.5f + 0.5f)},
        {8, 110, std::floor(60 - h + 0.5f)},
    };
    for (const Case& c : cases)
    {
        word->anchor = c.anchor;
        const Vector2f offset = word->GetAnchorOffset(r);
        EXPECT_EQ(offset.x, c.x) << "anchor " << c.anchor;
        EXPECT_EQ(offset.y, c.y) << "anchor " << c.anchor;
    }
}

// A style's cursor position on the engine's own renderer: the caret of the
// style's laid-out text in the padded rectangle, by its alignment, plus the
// content offset; past the end it stays after the last character.
TEST_F(TextMeshCacheTest, AStylesCursorPixelPositionIsTheCaretOfItsLaidOutText)
{
    GUIStyleRecord style;
    style.font = font->GetInstanceID();
    style.alignment = 4;
    style.padding = RectOffset{4, 6, 2, 8};
    style.contentOffset = Vector2f(3, 1);
    NativeGUIContent content;
    content.text = u"Wave";
    const Rectf rect(10, 20, 200, 50);
    // The rectangle less its padding: 10 + 4, 20 + 2, 200 - 4 - 6 and 50 - 2 - 8.
    const Rectf inner(14, 22, 190, 40);
    CachedTextMesh* mesh =
        GetTextMesh(content.text, font, 4, 3, false, true, ColorRGBA32(255, 255, 255, 255), 0, 0, 16, 1, 0);
    ASSERT_NE(mesh, nullptr);
    // Start, middle and end of the four letters, then an index past the end.
    for (int index : {0, 2, 4, 9})
    {
        const Vector2f caret = mesh->GetCursorPosition(inner, index);
        const Vector2f at = style.GetCursorPixelPosition(rect, content, index);
        EXPECT_EQ(at.x, caret.x + 3) << index;
        EXPECT_EQ(at.y, caret.y + 1) << index;
    }
    EXPECT_GT(style.GetCursorPixelPosition(rect, content, 2).x,
              style.GetCursorPixelPosition(rect, content, 0).x);
    EXPECT_EQ(style.GetCursorPixelPosition(rect, content, 9).x,
              style.GetCursorPixelPosition(rect, content, 4).x);
    // Centred: the empty text's caret sits in the middle of the inner width.
    content.text.clear();
    // Half of 190 is 95, and the content offset adds 3, which makes 112.
    EXPECT_NEAR(style.GetCursorPixelPosition(rect, content, 0).x, 14 + 95 + 3, 1);
}
} // namespace
