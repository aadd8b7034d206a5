// The in-stage tip popup as the whole player builds it from the shipped
// stage screens, filled with every shipped tip board's title and text in
// each of the six languages through the popup's own OnEnableTip: the text
// generator's glyphs of the title stay clear above those of the body, the
// star the popup hangs before the title keeps clear of the title's first
// letter and of the body, and the body's lines all fit its rect, between the
// popup's bars, all on the dark panel the popup sizes to the body. Each tip is measured in the font its texts
// carry and in the language's own font (the font the game picks for the language), so the room holds
// whichever of them draws it.
#include "Game/Data/BaseTables.h"
#include "Game/Screens/PopupUI.h"
#include "Game/Stage/GameManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/ZN/ZNStringParser.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/Font.h"
#include "Managed/VelmoEngine/RectTransform.h"
#include "Managed/VelmoEngine/Resources.h"
#include "Managed/VelmoEngine/TextGenerator.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Tests/Classes/Stage/StageReplaySupport.h"
#include "Tests/Support/ShippedTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
using GameStage::GameManager;

// Room, in the popup's units (a pixel of the 1334 x 750 canvas).
constexpr float kTitleToBody = 12.0f; // between the title's glyphs and the body's
constexpr float kStarToTitle = 6.0f;  // between the star and the title's first glyph

struct Language
{
    const char* table; // Content/DataStorage/LocalText_<table>.txt
    bool etc;          // the game draws it in "Font/font_etc" (else "Font/font_eng")
};
const Language kLanguages[] = {{"Eng", false}, {"Ger", false}, {"Fre", false},
                               {"Kor", true},  {"Jap", true},  {"Chi", true}};

// The (title row, text row) pairs of every board of the shipped tip table.
std::vector<std::pair<int, int>> ShippedTips()
{
    std::vector<std::pair<int, int>> tips;
    std::istringstream lines(ShippedTables::Read("IngameTipData.txt"));
    std::string line;
    std::getline(lines, line); // the header
    while (std::getline(lines, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> cells;
        std::istringstream split(line);
        for (std::string c; std::getline(split, c, '\t');)
            cells.push_back(c);
        // stageID, then (grid, title, text) for each of three boards.
        for (size_t b = 0; 3 * b + 3 < cells.size(); ++b)
        {
            const std::string& grid = cells[1 + 3 * b];
            if (grid.empty() || grid == "-1")
                continue;
            std::pair<int, int> tip{std::stoi(cells[2 + 3 * b]), std::stoi(cells[3 + 3 * b])};
            if (std::find(tips.begin(), tips.end(), tip) == tips.end())
                tips.push_back(tip);
        }
    }
    return tips;
}

struct Box
{
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    bool Empty() const { return left > right; }
};

// The box of the glyphs the text generator lays out for the text's current
// words in its rect and settings, in the given font, in the popup's units
// (the text being a child of the popup); and whether every line fitted.
Box Glyphs(VelmoEngine::UI::Text* text, VelmoEngine::Font* font, bool& allLines)
{
    VelmoEngine::RectTransform* rect = nabrix::Checked(text->get_rectTransform().Get());
    const VelmoEngine::Vector2 size = rect->get_rect().get_size();
    VelmoEngine::TextGenerationSettings settings = text->GetGenerationSettings(size);
    settings.font = font;
    nabrix::Ref<VelmoEngine::TextGenerator> generator = nabrix::New<VelmoEngine::TextGenerator>();
    generator->Populate(text->get_text(), settings);
    // The same words free to run past the rect's foot: as many lines?
    VelmoEngine::TextGenerationSettings free = settings;
    free.verticalOverflow = VelmoEngine::VerticalWrapMode::Overflow;
    nabrix::Ref<VelmoEngine::TextGenerator> unbounded = nabrix::New<VelmoEngine::TextGenerator>();
    unbounded->Populate(text->get_text(), free);
    allLines = generator->get_lines()->get_Count() == unbounded->get_lines()->get_Count();

    const float unitsPerPixel = 1.0f / text->get_pixelsPerUnit();
    const VelmoEngine::Vector3 at = rect->get_localPosition();
    Box box;
    auto* verts = generator->get_verts();
    for (int32_t q = 0; q + 3 < verts->get_Count(); q += 4)
    {
        Box glyph;
        for (int32_t k = 0; k < 4; ++k)
        {
            const VelmoEngine::Vector3 p = verts->get_Item(q + k).position;
            glyph.left = std::min(glyph.left, at.x + p.x * unitsPerPixel);
            glyph.right = std::max(glyph.right, at.x + p.x * unitsPerPixel);
            glyph.bottom = std::min(glyph.bottom, at.y + p.y * unitsPerPixel);
            glyph.top = std::max(glyph.top, at.y + p.y * unitsPerPixel);
        }
        if (glyph.right - glyph.left <= 0.0f || glyph.top - glyph.bottom <= 0.0f)
            continue; // a space
        box.left = std::min(box.left, glyph.left);
        box.right = std::max(box.right, glyph.right);
        box.bottom = std::min(box.bottom, glyph.bottom);
        box.top = std::max(box.top, glyph.top);
    }
    return box;
}

// The box of a rect transform in its grandparent's units (the star hangs
// from the title, a child of the popup).
Box RectIn(VelmoEngine::RectTransform* rect, VelmoEngine::Vector3 parentAt)
{
    const VelmoEngine::Rect r = rect->get_rect();
    const VelmoEngine::Vector3 at = rect->get_localPosition();
    Box box;
    box.left = parentAt.x + at.x + r.m_XMin;
    box.right = box.left + r.m_Width;
    box.bottom = parentAt.y + at.y + r.m_YMin;
    box.top = box.bottom + r.m_Height;
    return box;
}

struct Fault
{
    std::string where;
    std::string what;
};
std::vector<Fault> g_Faults;
int g_Measured = 0;
bool g_Done = false;

void Note(const std::string& where, const std::string& what)
{
    g_Faults.push_back({where, what});
}

void MeasureTips()
{
    if (g_Done)
        return;
    GameStage::StageManager* m = GameStage::StageManager::instance.Get();
    auto* popup = m != nullptr ? nabrix::As<GameScreens::PopupUI>(m->tipPopup.Get()) : nullptr;
    if (popup == nullptr)
        return;
    g_Done = true;
    VelmoEngine::UI::Text* title = (*popup->text)[0];
    VelmoEngine::UI::Text* body = (*popup->text)[1];
    VelmoEngine::UI::Image* star = (*popup->image)[4];
    VelmoEngine::UI::Image* topBar = (*popup->image)[0];
    VelmoEngine::UI::Image* panel = (*popup->image)[1];
    VelmoEngine::UI::Image* bottomBar = (*popup->image)[2];
    const VelmoEngine::Vector3 origin{0.0f, 0.0f, 0.0f};
    const Box top = RectIn(nabrix::Checked(topBar->get_rectTransform().Get()), origin);
    const Box bottom = RectIn(nabrix::Checked(bottomBar->get_rectTransform().Get()), origin);

    nabrix::Ref<ZN::RowList> shown = GameData::DataContainer::localTextDataInfoTableList;
    const GameManager::FontType shownType = GameManager::FONT_TYPE;
    for (const Language& language : kLanguages)
    {
        ZN::RowList* rows = nullptr;
        ASSERT_TRUE(ZN::ZNStringParser::ParseCSVToTableList(
            ZN::Str(ShippedTables::Read(std::string("LocalText_") + language.table + ".txt")), rows))
            << language.table;
        GameData::DataContainer::localTextDataInfoTableList = rows;
        GameManager::FONT_TYPE = language.etc ? GameManager::FontType::ETC : GameManager::FontType::ENG;
        nabrix::Ref<VelmoEngine::Font> own = nabrix::As<VelmoEngine::Font>(
            VelmoEngine::Resources::Load(ZN::Str(language.etc ? "Font/font_etc" : "Font/font_eng")));
        for (const auto& [titleRow, textRow] : ShippedTips())
        {
            popup->OnEnableTip(titleRow, textRow);
            const Box marker = RectIn(nabrix::Checked(star->get_rectTransform().Get()),
                                      title->get_rectTransform()->get_localPosition());
            for (VelmoEngine::Font* font : {title->get_font().Get(), own.Get()})
            {
                if (font == nullptr)
                    continue;
                ++g_Measured;
                const std::string where = std::string(language.table) + " tip " + std::to_string(titleRow) +
                                          "/" + std::to_string(textRow) + " \"" +
                                          ZN::Utf8(title->get_text()) + "\" in " + ZN::Utf8(font->get_name());
                bool titleFits = true, bodyFits = true;
                const Box t = Glyphs(title, font, titleFits);
                const Box b = Glyphs(body, font, bodyFits);
                if (!titleFits)
                    Note(where, "the title loses a line");
                if (!bodyFits)
                    Note(where, "the body loses a line");
                if (t.Empty() || b.Empty())
                    continue; // a font without the language's letters draws nothing to crowd
                if (t.bottom - b.top < kTitleToBody)
                    Note(where, "title " + std::to_string(t.bottom - b.top) + " above the body");
                if (t.left - marker.right < kStarToTitle)
                    Note(where, "star " + std::to_string(t.left - marker.right) + " before the title");
                if (marker.bottom < b.top + kTitleToBody)
                    Note(where, "star " + std::to_string(marker.bottom - b.top) + " above the body");
                if (marker.left < top.left)
                    Note(where, "star off the popup's left edge");
                if (t.top > top.bottom || marker.top > top.bottom)
                    Note(where, "the title runs into the top bar");
                if (b.bottom < bottom.top)
                    Note(where, "the body runs into the bottom bar");
                // The dark panel the white texts stand on, as tall as the
                // popup makes it for the body in this font.
                VelmoEngine::TextGenerationSettings settings =
                    body->GetGenerationSettings({body->get_rectTransform()->get_rect().get_width(), 0.0f});
                settings.font = font;
                nabrix::Ref<VelmoEngine::TextGenerator> layout = nabrix::New<VelmoEngine::TextGenerator>();
                const float half =
                    (150.0f +
                     layout->GetPreferredHeight(body->get_text(), settings) / body->get_pixelsPerUnit() +
                     2.0f) /
                    2.0f;
                const float middle = panel->get_rectTransform()->get_localPosition().y;
                if (t.top > middle + half || marker.top > middle + half)
                    Note(where, "the title stands off the panel's top");
                if (b.bottom < middle - half)
                    Note(where, "the body runs off the panel's foot");
            }
        }
    }
    GameData::DataContainer::localTextDataInfoTableList = shown;
    GameManager::FONT_TYPE = shownType;
}

class StageTipLayoutPlayerTest : public StageReplay::StageReplayPlayerTest
{
protected:
    void SetUp() override
    {
        StageReplayPlayerTest::SetUp();
        g_Faults.clear();
        g_Measured = 0;
        g_Done = false;
        StageReplay::g_Watch = &MeasureTips;
    }
};

TEST_F(StageTipLayoutPlayerTest, EveryShippedTipKeepsItsTitleBodyAndStarClearInEachLanguage)
{
    LogCapture log;
    Run(5, "", 60, log);
    ASSERT_TRUE(g_Done) << "the stage never built its tip popup\n" << log.Text();
    EXPECT_GT(g_Measured, 0);
    std::string faults;
    for (const Fault& f : g_Faults)
        faults += f.where + ": " + f.what + "\n";
    EXPECT_TRUE(g_Faults.empty()) << faults;
}
} // namespace
