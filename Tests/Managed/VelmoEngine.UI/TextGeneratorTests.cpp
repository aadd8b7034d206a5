// The text generation and font scripting API on a real dynamic font: result
// caching and settings equality, line breaks, preferred sizes, rich text,
// the visible character count, list filling and the errors of a disposed
// generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/TextGenerator.h"
#include "Managed/VelmoEngine/VelmoException.h"
#include "Runtime/IMGUI/Font.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Textures/Texture.h"
#include "Tests/Managed/VelmoEngine.UI/TextTestFixture.h"
#include "Tests/Support/LogCapture.h"

using VelmoEngine::Color;
using ManagedFontStyle = VelmoEngine::FontStyle;
using VelmoEngine::HorizontalWrapMode;
using VelmoEngine::TextAnchor;
using VelmoEngine::TextGenerationSettings;
using VelmoEngine::TextGenerator;
using VelmoEngine::Vector2;
using VelmoEngine::VerticalWrapMode;

namespace
{
// Drives a text generator and its font wrapper directly, without a canvas, and compares the
// answers with what the settings ask for. The generator tests start from Settings(), change the
// few fields that matter, call Populate and read the results back through the getters. Populate
// keeps its results until the text or a setting that counts changes, and the list getters cache
// their copies on top of that, so several tests read m_CachedVerts or call a getter first just to
// put the cache in a known state. Raised() turns a managed exception into a string, so that
// failing calls can be compared like any other result.
class TextGeneratorTest : public TextTestFixture
{
protected:
    // The base fixture must be up before the font is made. Settings() reads m_Font, so a test may
    // call it only after this has run.
    void SetUp() override
    {
        TextTestFixture::SetUp();
        m_Font = MakeDynamicFont(16);
    }
    TextGenerationSettings Settings(float width = 200, float height = 100)
    {
        // The braces clear the fields not named below, so best fit, updateBounds and
        // generateOutOfBounds start off and the text wraps until a test asks otherwise.
        TextGenerationSettings s{};
        s.font = Managed(m_Font);
        s.color = Color{1, 1, 1, 1};
        s.fontSize = 16;
        s.lineSpacing = 1;
        s.richText = true;
        s.textAnchor = TextAnchor::UpperLeft;
        s.generationExtents = Vector2{width, height};
        s.pivot = Vector2{0, 0};
        return s;
    }
    ::Font* m_Font = nullptr;
};

// The managed exception a call raised, as "Namespace.Name: message".
std::string Raised(const std::function<void()>& call)
{
    try
    {
        // Only a managed exception is turned into text. A C++ exception of another type passes
        // through and fails the test by itself.
        call();
    }
    catch (const nabrix::ManagedException& e)
    {
        System::String* message = static_cast<System::Exception*>(e.Get())->get_Message();
        // The prefix is the class name alone, as in "ArgumentException: ...". A null message
        // counts as an empty one, so the colon and the space after it are still there.
        return std::string(e.Get()->klass->name) + ": " +
               (message == nullptr ? std::string() : ScriptingStringToUtf8(message));
    }
    // Reached only when the call returned normally, so a missing exception shows up as "nothing"
    // in the failed comparison.
    return "nothing";
}
} // namespace

// Whether a generation took place is seen from outside through m_CachedVerts: get_verts sets it, a
// new generation clears it, and a Populate that reuses its results leaves it set.
TEST_F(TextGeneratorTest, PopulateGeneratesOnlyWhenTheTextOrASettingThatCountsChanged)
{
    struct Case
    {
        const char* what;
        std::function<void(TextGenerationSettings&)> change;
        // True when the changed field must make the second Populate generate again.
        bool regenerates;
    };
    // Each row changes one field of the first settings. Colours count as bytes, so red 0.6 becomes
    // 153 and differs from 127, while 0.501 does not. The spacing 1.0000001f is the next float
    // above 1: a bitwise comparison would call it different, the tolerant one does not.
    const Case cases[] = {
        {"nothing", [](TextGenerationSettings&) {}, false},
        {"red 0.5 -> 0.501 (both 127)", [](TextGenerationSettings& s) { s.color.r = 0.501f; }, false},
        {"red 0.5 -> 0.6", [](TextGenerationSettings& s) { s.color.r = 0.6f; }, true},
        {"generateOutOfBounds only", [](TextGenerationSettings& s) { s.generateOutOfBounds = true; }, false},
        {"font size", [](TextGenerationSettings& s) { s.fontSize = 17; }, true},
        {"line spacing within tolerance", [](TextGenerationSettings& s) { s.lineSpacing = 1.0000001f; },
         false},
        {"line spacing", [](TextGenerationSettings& s) { s.lineSpacing = 1.5f; }, true},
        {"extents", [](TextGenerationSettings& s) { s.generationExtents.x = 150; }, true},
        {"pivot", [](TextGenerationSettings& s) { s.pivot.y = 1; }, true},
        {"anchor", [](TextGenerationSettings& s) { s.textAnchor = TextAnchor::LowerRight; }, true},
        {"style", [](TextGenerationSettings& s) { s.fontStyle = ManagedFontStyle::Bold; }, true},
        {"overflow", [](TextGenerationSettings& s) { s.horizontalOverflow = HorizontalWrapMode::Overflow; },
         true},
        {"update bounds", [](TextGenerationSettings& s) { s.updateBounds = true; }, true},
        {"no font", [](TextGenerationSettings& s) { s.font = nullptr; }, true},
    };
    for (const Case& c : cases)
    {
        // A new generator for each row, so that no row finds results cached by the one before.
        auto* generator = nabrix::New<TextGenerator>();
        TextGenerationSettings first = Settings();
        first.color.r = 0.5f;
        ASSERT_TRUE(generator->Populate(S("Hello"), first)) << c.what;
        generator->get_verts(); // fills the cache; a new generation drops it
        ASSERT_TRUE(generator->m_CachedVerts);
        // Copied from the first settings, so the row's change is the only difference between the
        // two calls.
        TextGenerationSettings second = first;
        c.change(second);
        // The result is not checked here, because the row without a font has nothing to generate
        // from.
        generator->Populate(S("Hello"), second);
        EXPECT_EQ(!generator->m_CachedVerts, c.regenerates) << c.what;
    }
    auto* generator = nabrix::New<TextGenerator>();
    generator->Populate(S("Hello"), Settings());
    generator->get_verts();
    // Same settings and same length, only the last letter differs: the text itself is compared
    // too.
    generator->Populate(S("Hellp"), Settings());
    EXPECT_FALSE(generator->m_CachedVerts) << "another text";
    // Sets the flag again. It is false after the previous step, and the check after Invalidate
    // would otherwise pass without proving anything.
    generator->get_verts();
    generator->Invalidate();
    generator->Populate(S("Hellp"), Settings());
    EXPECT_FALSE(generator->m_CachedVerts) << "after Invalidate";
}

TEST_F(TextGeneratorTest, ResultsCountQuadsCharactersAndLines)
{
    struct Case
    {
        const char* text;
        bool richText;
        float width;
        int lines;
        // Spaces, line breaks and the characters of tags are counted as well: "a\nb" gives 3, and
        // "<b>bold</b>" gives 3 + 4 + 4 = 11 with rich text on or off.
        int visible;
    };
    // At a width of 60 the six words wrap onto four lines; the second line of "a\nb" comes from
    // the line break alone, as 200 is wide enough for both letters.
    const Case cases[] = {
        {"abc", true, 200, 1, 3},
        {"a\nb", true, 200, 2, 3},
        {"one two three four five six", true, 60, 4, 27},
        {"<b>bold</b>", true, 200, 1, 11}, // tags keep (empty) quads
        {"<b>bold</b>", false, 200, 1, 11},
    };
    for (const Case& c : cases)
    {
        auto* generator = nabrix::New<TextGenerator>();
        TextGenerationSettings s = Settings(c.width, 200);
        s.richText = c.richText;
        ASSERT_TRUE(generator->Populate(S(c.text), s)) << c.text;
        EXPECT_EQ(generator->get_lineCount(), c.lines) << c.text;
        EXPECT_EQ(generator->get_lines()->get_Count(), c.lines) << c.text;
        EXPECT_EQ(generator->get_lines()->get_Item(0).startCharIdx, 0) << c.text;
        EXPECT_EQ(generator->get_characterCountVisible(), std::min<int>(c.visible, int(strlen(c.text))))
            << c.text;
        // The lists and the arrays are separate ways to the same results, so both are held against
        // the generator's own counts.
        EXPECT_EQ(generator->get_verts()->get_Count(), generator->get_vertexCount()) << c.text;
        EXPECT_EQ(generator->GetVerticesArray()->Length(), generator->get_vertexCount()) << c.text;
        EXPECT_EQ(generator->get_characters()->get_Count(), generator->get_characterCount()) << c.text;
        EXPECT_EQ(generator->GetLinesArray()->Length(), c.lines) << c.text;
    }
    // The second line of "a\nb" starts after the line break.
    auto* generator = nabrix::New<TextGenerator>();
    generator->Populate(S("a\nb"), Settings());
    // Index 0 is the letter a and index 1 the line break, which belongs to the first line, so the
    // second line starts at 2.
    EXPECT_EQ(generator->get_lines()->get_Item(1).startCharIdx, 2);
    EXPECT_GT(generator->get_lines()->get_Item(0).height, 0);
}

namespace
{
// A handler of a font's texture rebuild that reads a generator's results, as
// a text's layout does when the rebuild reaches it: the rebuild may come from
// that generator's own glyph requests, in the middle of its generation.
struct MidGenerationReader : System::Object
{
    NABRIX_CLASS_BODY(MidGenerationReader);
    // Replaced for every case. Rebuilt() uses it unchecked, so it must be set before a generation
    // can rebuild the texture.
    nabrix::Ref<TextGenerator> generator;
    // Set back to 0 at the start of a case. If it stayed there, the handler would have read
    // nothing and the comparisons would show nothing about it.
    int32_t calls;
    void Rebuilt()
    {
        ++calls;
        // All three lists are read, since each getter makes its own copy and any of them could
        // keep a half-finished result.
        generator->get_verts();
        generator->get_characters();
        generator->get_lines();
    }
};
} // namespace

NABRIX_DEFINE_CLASS(MidGenerationReader, System::Object, "Game", "", "TextGeneratorMidGenerationReader")
{
    b.Field<&MidGenerationReader::generator>("generator");
    b.Field<&MidGenerationReader::calls>("calls");
    b.Method<&MidGenerationReader::Rebuilt>("Rebuilt");
}

// What a rebuild handler read from the generator while it was being
// populated is not what the generator answers afterwards: its lists are those
// of the finished generation, whichever list was read and however big the
// text that made the texture grow.
TEST_F(TextGeneratorTest, ResultsReadWhileTheFontTextureRebuildsAreCopiedAgainOnceTheGenerationEnds)
{
    VelmoEngine::Font* font = Managed(m_Font);
    auto* reader = nabrix::New<MidGenerationReader>();
    using Callback = VelmoEngine::Font::FontTextureRebuildCallback;
    // The delegate is bound to the reader, not to a generator, so one registration serves all
    // cases: Rebuilt() reads whichever generator the current case has stored.
    font->set_textureRebuildCallback(static_cast<Callback*>(nabrix::DelegateCreate(
        Callback::StaticClass(), reader, nabrix::MethodOf<&MidGenerationReader::Rebuilt>::method)));
    // The font sizes are this large so that the glyphs outgrow the font's texture and force a
    // rebuild while Populate is still running.
    struct Case
    {
        const char* text;
        int32_t fontSize;
    } const cases[] = {
        {"Velmo Velmo", 500},
        {"The quick brown fox\njumps over the lazy dog", 300},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789", 250},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        reader->generator = nabrix::New<TextGenerator>();
        reader->calls = 0;
        // Results read before this generation: the handler's copies come on
        // top of them.
        reader->generator->Populate(S("x"), Settings(2000, 2000));
        // Leaves the characters of "x" in the list. If the later copies were added to them or
        // skipped, the count would no longer match.
        reader->generator->get_characters();
        TextGenerationSettings s = Settings(2000, 2000);
        s.fontSize = c.fontSize;
        s.horizontalOverflow = HorizontalWrapMode::Overflow;
        // With overflow both ways the box cuts nothing off, so the visible count must equal the
        // text's length, 11 for "Velmo Velmo".
        s.verticalOverflow = VerticalWrapMode::Overflow;
        ASSERT_TRUE(reader->generator->Populate(S(c.text), s));
        ASSERT_GT(reader->calls, 0) << "the generation rebuilt the font's texture";
        EXPECT_EQ(reader->generator->get_verts()->get_Count(), reader->generator->get_vertexCount());
        EXPECT_EQ(reader->generator->get_characters()->get_Count(), reader->generator->get_characterCount());
        EXPECT_EQ(reader->generator->get_lines()->get_Count(), reader->generator->get_lineCount());
        EXPECT_EQ(reader->generator->get_characterCountVisible(), int32_t(strlen(c.text)));
    }
    // Detaches the reader, so that a later rebuild of this font no longer reaches the last case's
    // generator.
    font->set_textureRebuildCallback(nullptr);
}

TEST_F(TextGeneratorTest, PreferredSizesIgnoreTheBoxAlongTheirAxis)
{
    const char* line = "A long single line that would wrap";
    auto* unwrapped = nabrix::New<TextGenerator>();
    TextGenerationSettings wide = Settings(10000, 100);
    wide.horizontalOverflow = HorizontalWrapMode::Overflow;
    // With updateBounds the extents are those of the text as laid out. Without it the box itself
    // comes back, as the end of this test shows.
    wide.updateBounds = true;
    unwrapped->Populate(S(line), wide);
    const float lineWidth = unwrapped->get_rectExtents().get_width();
    EXPECT_GT(lineWidth, 100.0f);

    auto* generator = nabrix::New<TextGenerator>();
    EXPECT_FLOAT_EQ(generator->GetPreferredWidth(S(line), Settings(50, 20)), lineWidth)
        << "the width of the unwrapped line, whatever the box wraps at";
    const float oneLine = generator->GetPreferredHeight(S("x"), Settings(50, 1));
    // The box is 1 high, which must not limit the answer. Its width of 50 does count: the line is
    // more than 100 wide, so it needs several lines.
    const float wrapped = generator->GetPreferredHeight(S(line), Settings(50, 1));
    EXPECT_GT(oneLine, 0.0f);
    EXPECT_GT(wrapped, oneLine * 3) << "wrapped at the box's width, as high as the lines need";
    // A box that does not overflow reports itself.
    generator->Populate(S(line), Settings(50, 20));
    EXPECT_EQ(generator->get_rectExtents().get_width(), 50.0f);
    EXPECT_EQ(generator->get_rectExtents().get_height(), 20.0f);
}

TEST_F(TextGeneratorTest, BestFitPicksTheLargestSizeThatFits)
{
    auto* generator = nabrix::New<TextGenerator>();
    // The box is only 20 high, so the maximum of 40 cannot fit and the search has to settle below
    // it.
    TextGenerationSettings s = Settings(60, 20);
    s.resizeTextForBestFit = true;
    s.resizeTextMinSize = 4;
    s.resizeTextMaxSize = 40;
    ASSERT_TRUE(generator->Populate(S("Fit me"), s));
    const int fitted = generator->get_fontSizeUsedForBestFit();
    EXPECT_GE(fitted, 4);
    EXPECT_LT(fitted, 40);
    // Ten times the box in both directions. The extents are among the settings that count, so the
    // same generator generates again.
    s.generationExtents = Vector2{600, 200};
    generator->Populate(S("Fit me"), s);
    EXPECT_GT(generator->get_fontSizeUsedForBestFit(), fitted) << "a larger box fits a larger size";
}

TEST_F(TextGeneratorTest, WithoutAFontNothingIsGenerated)
{
    auto* generator = nabrix::New<TextGenerator>();
    TextGenerationSettings s = Settings();
    s.font = nullptr;
    // Size 0 is also what ValidatedSettings makes of the size when there is no dynamic font.
    s.fontSize = 0;
    EXPECT_FALSE(generator->Populate(S("abc"), s));
    EXPECT_EQ(generator->get_vertexCount(), 0);
    EXPECT_EQ(generator->get_characterCount(), 0);
    EXPECT_EQ(generator->get_lineCount(), 0);
    // An empty result is an array of length 0, not a null one.
    EXPECT_EQ(generator->GetVerticesArray()->Length(), 0);
}

TEST_F(TextGeneratorTest, SizeStyleAndBestFitAreDroppedWithAWarningWithoutADynamicFont)
{
    ::Font* bitmap = MakeStaticFont(12);
    // The cast gives both elements the same type, without which the braced list could not be
    // deduced.
    for (::Font* font : {(::Font*)nullptr, bitmap})
    {
        // One capture for each font, so that the warnings of the first pass cannot satisfy the
        // checks of the second.
        LogCapture log;
        auto* generator = nabrix::New<TextGenerator>();
        TextGenerationSettings s = Settings();
        s.font = font != nullptr ? Managed(font) : nullptr;
        // The italic style and the size of 16 from Settings() are the overrides behind the first
        // warning; best fit has a warning of its own.
        s.fontStyle = ManagedFontStyle::Italic;
        s.resizeTextForBestFit = true;
        TextGenerationSettings validated = generator->ValidatedSettings(s);
        EXPECT_EQ(validated.fontSize, 0);
        EXPECT_EQ(validated.fontStyle, ManagedFontStyle::Normal);
        EXPECT_FALSE(validated.resizeTextForBestFit);
        EXPECT_TRUE(log.Contains("Font size and style overrides are only supported for dynamic fonts."));
        EXPECT_TRUE(log.Contains("BestFit is only suppoerted for dynamic fonts."));
    }
    LogCapture quiet;
    auto* generator = nabrix::New<TextGenerator>();
    TextGenerationSettings s = Settings();
    s.fontStyle = ManagedFontStyle::Bold;
    generator->ValidatedSettings(s);
    EXPECT_EQ(quiet.Text(), "") << "a dynamic font keeps its overrides";
}

TEST_F(TextGeneratorTest, ListsAndCapacitiesAndDisposal)
{
    // A capacity of 0 still leaves room for one character, which takes one quad of 4 vertices, and
    // for 20 lines.
    auto* small = nabrix::New<TextGenerator>(0);
    EXPECT_EQ(small->m_Verts->get_Capacity(), 4);
    EXPECT_EQ(small->m_Characters->get_Capacity(), 1);
    EXPECT_EQ(small->m_Lines->get_Capacity(), 20);

    auto* generator = nabrix::New<TextGenerator>();
    generator->Populate(S("abcdef"), Settings());
    // A caller's list shorter than the result gets storage of exactly its size.
    auto* list = nabrix::New<System::Collections::Generic::List<VelmoEngine::UICharInfo>>(1);
    // The list's change counter. It has to move when the list is filled, or an enumerator opened
    // earlier would not notice that its contents were replaced.
    const int32_t version = list->_version;
    generator->GetCharacters(list);
    EXPECT_EQ(list->get_Count(), generator->get_characterCount());
    // Exactly the count, with none of the spare room that growing by repeated Add would leave.
    EXPECT_EQ(list->get_Capacity(), generator->get_characterCount());
    EXPECT_NE(list->_version, version);
    EXPECT_LT(list->get_Item(0).cursorPos.x, list->get_Item(1).cursorPos.x);
    EXPECT_EQ(Raised([&] { generator->GetVerticesInternal(nullptr); }),
              "ArgumentException: The results list cannot be null");

    generator->Dispose();
    generator->Dispose(); // a second release does nothing
    // The null pointer marks the generator as released; the getter called next turns it into a
    // managed exception.
    EXPECT_EQ(generator->m_Ptr, nullptr);
    EXPECT_EQ(Raised([&] { generator->get_vertexCount(); }), "NullReferenceException: GetRef");
    generator->Finalize(); // finalising after disposing releases nothing again
}

TEST_F(TextGeneratorTest, FontAnswersForItsNativeFont)
{
    VelmoEngine::Font* font = Managed(m_Font);
    EXPECT_TRUE(font->get_dynamic());
    EXPECT_EQ(font->get_fontSize(), 16);
    // U+E000 is a private use code, for which ordinary fonts have no glyph, so the answer does not
    // depend on one being there.
    EXPECT_TRUE(font->HasCharacter(u'\uE000')) << "a dynamic font has every code of 32 and above";
    // 0x1F is 31, the last code below the limit of 32.
    EXPECT_FALSE(font->HasCharacter(u'\x1F'));
    ASSERT_NE(font->get_material(), nullptr);
    // Compares native pointers: the material must show the font's own texture, not a copy of it.
    EXPECT_EQ(font->get_material()->get_mainTexture()->m_VelmoRuntimeReferenceData.cachedPtr,
              m_Font->GetTexture());

    VelmoEngine::Font* bitmap = Managed(MakeStaticFont(20));
    EXPECT_FALSE(bitmap->get_dynamic());
    EXPECT_FALSE(bitmap->HasCharacter(u'A')) << "a static font only has its table's characters";
    EXPECT_EQ(bitmap->get_material(), nullptr);

    // No callback: a rebuild tells nobody and raises nothing.
    font->InvokeTextureRebuilt_Internal();
    // A wrapper whose font is gone.
    Object::Delete(m_Font);
    // The font is deleted, so the fixture must not keep the stale pointer.
    m_Font = nullptr;
    // The managed wrapper outlives its native font. The exception has no message here, unlike the
    // one from a disposed generator.
    EXPECT_EQ(Raised([&] { font->get_dynamic(); }), "NullReferenceException: ");
}
