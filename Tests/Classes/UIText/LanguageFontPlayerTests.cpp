// The game's font for Korean, Japanese and Chinese ("Font/font_etc") as the
// whole player loads it from the shipped data: each language's texts take
// their glyphs from one face wherever that face has them, as the font
// chooses a face for each character when it draws it. Korean comes from
// NanumGothic, Japanese and Chinese from Droid Sans Fallback; a word that
// took one syllable from another face (가, which Droid also maps, say) would
// show two designs side by side.
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Font.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/Resources.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Runtime/IMGUI/Font.h"
#include "Runtime/IMGUI/FontEngine.h"
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"
#include "Tests/Classes/BuiltGamePlayerTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace LanguageFontPlayer
{
struct LanguageCase
{
    const char* table; // Content/DataStorage/LocalText_<table>.txt
    const char* face;  // the family its texts are drawn in
};
const LanguageCase kLanguages[] = {
    {"Kor", "NanumGothic"}, {"Jap", "Droid Sans Fallback"}, {"Chi", "Droid Sans Fallback"}};

// The characters of a language table's cells (past its header), once each.
std::set<uint32_t> CharactersOf(const char* table)
{
    std::ifstream in(std::string(VELMO_SOURCE_DIR) + "/Content/DataStorage/LocalText_" + table + ".txt",
                     std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    std::set<uint32_t> characters;
    size_t i = all.find('\n');
    while (i != std::string::npos && i < all.size())
    {
        const uint8_t lead = uint8_t(all[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
        uint32_t c = length == 1 ? lead : lead & (0x3f >> (length - 1));
        for (int k = 1; k < length && i + k < all.size(); ++k)
            c = (c << 6) | (uint8_t(all[i + k]) & 0x3f);
        if (c > 0x20)
            characters.insert(c);
        i += length;
    }
    return characters;
}

struct Seen
{
    bool loaded = false;
    // Per language: the characters its face has, and those of them another
    // face draws.
    size_t inFace[3] = {0, 0, 0};
    std::string fromAnotherFace[3];
    size_t missingFromFace[3] = {0, 0, 0};
};
Seen g_Seen;

void AppendUtf8(std::string& s, uint32_t c)
{
    if (c < 0x80)
        s += char(c);
    else if (c < 0x800)
        s += {char(0xc0 | (c >> 6)), char(0x80 | (c & 0x3f))};
    else if (c < 0x10000)
        s += {char(0xe0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3f)), char(0x80 | (c & 0x3f))};
    else
        s += {char(0xf0 | (c >> 18)), char(0x80 | ((c >> 12) & 0x3f)), char(0x80 | ((c >> 6) & 0x3f)),
              char(0x80 | (c & 0x3f))};
}

struct Observer : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Observer);

    void Start()
    {
        nabrix::Ref<VelmoEngine::Object> wrapper = VelmoEngine::Resources::Load(ZN::Str("Font/font_etc"));
        Font* font = TryGetNativeObjectFromWrapper<Font>(wrapper.Get());
        if (font == nullptr)
            return;
        g_Seen.loaded = true;
        std::vector<Font*> fallbacks;
        for (PPtr<Font>& reference : font->GetFallbackFonts())
            if (Font* fallback = reference.Dereference())
                fallbacks.push_back(fallback);
        FontFaceCache& cache = font->GetFaceCache();
        for (int l = 0; l < 3; ++l)
        {
            const FontFaceKey key{kLanguages[l].face, 0};
            FT_Face own = GetFaceForName(cache, key, fallbacks);
            for (uint32_t c : CharactersOf(kLanguages[l].table))
            {
                if (own == nullptr || GetFaceForCharacter(cache, key, fallbacks, c) == nullptr)
                {
                    ++g_Seen.missingFromFace[l];
                    continue;
                }
                ++g_Seen.inFace[l];
                // The face the font draws the character from.
                if (FindFaceForCharacter(cache, font->GetFontNames(), fallbacks, 0, c) != own)
                    AppendUtf8(g_Seen.fromAnotherFace[l], c);
            }
        }
    }
};
} // namespace LanguageFontPlayer

NABRIX_DEFINE_CLASS(LanguageFontPlayer::Observer, VelmoEngine::ScriptBehaviour, "Game",
                    "LanguageFontPlayerTests", "Observer")
{
    b.Method<&LanguageFontPlayer::Observer::Start>("Start");
}

namespace
{
using LanguageFontPlayer::g_Seen;

void LoadObserver()
{
    LoadBootObjectWithScript("LanguageFontPlayerTests", "Observer");
}

class LanguageFontPlayerTest : public BuiltGamePlayerTest
{
protected:
    void SetUp() override
    {
        BuiltGamePlayerTest::SetUp();
        GetPlayerServices().loadFirstLevel = &LoadObserver;
        g_Seen = LanguageFontPlayer::Seen{};
    }
};

TEST_F(LanguageFontPlayerTest, EachLanguageTakesItsGlyphsFromItsOwnFace)
{
    Host().SetFrameLimit(2);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    ASSERT_TRUE(g_Seen.loaded) << log.Text();
    for (int l = 0; l < 3; ++l)
    {
        SCOPED_TRACE(LanguageFontPlayer::kLanguages[l].table);
        EXPECT_GT(g_Seen.inFace[l], 300u) << "the language's letters are in its face";
        EXPECT_EQ(g_Seen.fromAnotherFace[l], "") << "drawn from another face";
    }
    // Every Korean character, digits and Latin letters too, is NanumGothic's.
    EXPECT_EQ(g_Seen.missingFromFace[0], 0u);
}
} // namespace
