// What the content check takes from the server: each downloaded table held
// to the columns and row shape its loader and screens read (a table per
// kind), and stage lists as servers and editors write them (CR LF, millions
// of duplicate lines).
#include "Game/Data/LoadCMS.h"
#include "Game/Data/TableShapes.h"
#include "Runtime/Core/Logging.h"
#include "Tests/Game/GameTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <sstream>

namespace DownloadedContentCheckTests
{

namespace
{
using namespace GameTests;
using namespace GameData;

using Lines = std::vector<std::vector<std::string>>;

Lines Split(const std::string& text)
{
    Lines lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);)
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        std::vector<std::string> cells;
        size_t start = 0;
        for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            cells.push_back(line.substr(start, tab - start));
        cells.push_back(line.substr(start));
        lines.push_back(cells);
    }
    return lines;
}

std::string Join(const Lines& lines)
{
    std::string text;
    for (const auto& cells : lines)
    {
        for (size_t i = 0; i < cells.size(); ++i)
            text += (i > 0 ? "\t" : "") + cells[i];
        text += "\n";
    }
    return text;
}

std::string Shipped(const std::string& table)
{
    std::string text = ReadFile(std::string(VELMO_SOURCE_DIR) + "/Content/DataStorage/" + table + ".txt");
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text = text.substr(3);
    return text;
}

// The reason the check gives, "" when it takes the file.
std::string Check(const std::string& file, const std::string& text)
{
    auto* bytes = nabrix::ArrayOf<uint8_t>::New((int32_t)text.size());
    if (!text.empty())
        memcpy(bytes->Items(), text.data(), text.size());
    System::String* reason = nullptr;
    System::String* taken = LoadCMS::CheckDownloadedFile(ZN::Str(file), bytes, reason);
    EXPECT_EQ(taken == nullptr, reason != nullptr);
    return taken != nullptr ? std::string() : Utf8(reason);
}

class DownloadedContentCheckTest : public GameStorageTest
{
protected:
    void SetUp() override
    {
        GameStorageTest::SetUp();
        ShipContent();
    }
};

const char* const kTables[] = {"ArtData",       "EpisodeData",   "MissionData",   "BubbleData",
                               "CutSceneData",  "IngameTipData", "LocalText_Eng", "LocalText_Kor",
                               "LocalText_Jap", "LocalText_Chi", "LocalText_Fre", "LocalText_Ger"};

// The shipped tables are what a server sends: each passes, also saved with
// CR LF line ends.
TEST_F(DownloadedContentCheckTest, EveryShippedTablePassesAsTheServerWouldSendIt)
{
    for (const char* table : kTables)
    {
        SCOPED_TRACE(table);
        const std::string text = Shipped(table);
        EXPECT_EQ(Check(std::string("RV") + table + ".rvd", text), "");
        std::string crlf;
        for (char c : text)
            crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        EXPECT_EQ(Check(std::string("RV") + table + ".rvd", crlf), "");
    }
}

// A table that begins with the right first column but is not what the game
// reads: each shape fault, on every kind it can hit, is refused with a
// reason naming what is wrong.
TEST_F(DownloadedContentCheckTest, ATableIsRefusedUnlessItHoldsTheColumnsAndRowsItsLoaderReads)
{
    const struct
    {
        const char* fault;
        std::function<Lines(Lines lines, const TableShape& shape)> change;
        const char* reason; // a part of the reason
    } faults[] = {
        {"only the first column",
         [](Lines lines, const TableShape&)
         {
             for (auto& cells : lines)
                 cells.resize(1);
             return lines;
         },
         "has no column"},
        {"the last column missing",
         [](Lines lines, const TableShape& shape)
         {
             const auto at =
                 std::find(lines[0].begin(), lines[0].end(), shape.columns.back()) - lines[0].begin();
             for (auto& cells : lines)
                 if (at < (std::ptrdiff_t)cells.size())
                     cells.erase(cells.begin() + at);
             return lines;
         },
         "has no column"},
        {"a row cut short",
         [](Lines lines, const TableShape&)
         {
             lines[1].resize(1);
             return lines;
         },
         "row 1 has no cell"},
        {"a row without its key",
         [](Lines lines, const TableShape&)
         {
             lines.back()[0] = "";
             return lines;
         },
         "has no \""},
        {"the header only",
         [](Lines lines, const TableShape&)
         {
             lines.resize(1);
             return lines;
         },
         "no row"},
        {"more cells than ten times the largest shipped table",
         [](Lines lines, const TableShape&)
         {
             const auto row = lines[1];
             while (lines.size() * row.size() <= (size_t)kMaxDownloadedCells + row.size())
                 lines.push_back(row);
             return lines;
         },
         "at most"},
    };
    for (const char* table : kTables)
        for (const auto& fault : faults)
        {
            SCOPED_TRACE(std::string(table) + ", " + fault.fault);
            const Lines lines = Split(Shipped(table));
            const std::string reason =
                Check(std::string("RV") + table + ".rvd", Join(fault.change(lines, ShapeOfTable(table))));
            EXPECT_NE(reason.find(fault.reason), std::string::npos) << reason;
        }
}

// Faults only some kinds can have: numbers the screens read as whole
// numbers, a language table shorter than the shipped one (its rows are read
// by position), more episodes than the map has.
TEST_F(DownloadedContentCheckTest, NumbersLanguageRowsAndEpisodesAreHeldToWhatTheScreensRead)
{
    const struct
    {
        const char* table;
        const char* what;
        std::function<void(Lines& lines)> change;
        const char* reason;
    } cases[] = {
        {"EpisodeData", "a star count that is no number",
         [](Lines& l)
         {
             const auto at = std::find(l[0].begin(), l[0].end(), "necessity_star") - l[0].begin();
             l[2][at] = "ten";
         },
         "row 2 has \"ten\" as \"necessity_star\", not a whole number"},
        {"EpisodeData", "an empty episode number", [](Lines& l) { l[1][0] = ""; },
         "row 1 has no \"episode_id\""},
        {"EpisodeData", "a hundred episodes",
         [](Lines& l)
         {
             while (l.size() <= 100)
                 l.push_back(l[1]);
         },
         "at most 99 are taken"},
        {"MissionData", "a stage title that is not a text row",
         [](Lines& l)
         {
             const auto at = std::find(l[0].begin(), l[0].end(), "stageTitle") - l[0].begin();
             l[1][at] = "Stage One";
         },
         "not a whole number"},
        {"BubbleData", "a text number too large for the game", [](Lines& l) { l[3][2] = "99999999999"; },
         "not a whole number"},
        {"CutSceneData", "a picture number with a fraction", [](Lines& l) { l[1][2] = "1.5"; },
         "not a whole number"},
        {"LocalText_Eng", "one row", [](Lines& l) { l.resize(2); }, "the game reads 107 by position"},
        {"LocalText_Ger", "cut short by one row", [](Lines& l) { l.pop_back(); },
         "the game reads 107 by position"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.table) + ", " + c.what);
        Lines lines = Split(Shipped(c.table));
        c.change(lines);
        const std::string reason = Check(std::string("RV") + c.table + ".rvd", Join(lines));
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    }
    // A tip table's second and third tips may be empty, but not words.
    Lines tips = Split(Shipped("IngameTipData"));
    const auto at = std::find(tips[0].begin(), tips[0].end(), "tipTitle3") - tips[0].begin();
    tips[1][at] = "";
    EXPECT_EQ(Check("RVIngameTipData.rvd", Join(tips)), "");
    tips[1][at] = "x";
    EXPECT_NE(Check("RVIngameTipData.rvd", Join(tips)).find("not a whole number"), std::string::npos);
}

std::vector<std::string> Entries(nabrix::ArrayOf<System::String*>* list)
{
    std::vector<std::string> entries;
    for (int32_t i = 0; i < list->Length(); ++i)
        entries.push_back(Utf8((*list)[i]));
    return entries;
}

int Warnings(const LogCapture& log)
{
    int warnings = 0;
    for (const auto& entry : log.Entries())
        warnings += entry.level == kConsoleLevelWarning ? 1 : 0;
    return warnings;
}

// Stage lists as editors save them (LF, CR LF, a last line with or without
// its end) give the same stages.
TEST(StageList, LineEndsOfEveryKindGiveTheSameStages)
{
    for (const char* text : {"3\n7\n12", "3\r\n7\r\n12", "3\r\n7\r\n12\r\n", "3\n7\r\n12\n"})
    {
        SCOPED_TRACE(text);
        LogCapture log;
        EXPECT_EQ(Entries(LoadCMS::ParseStageList(ZN::Str(text))),
                  (std::vector<std::string>{"3", "7", "12"}));
    }
}

// Millions of dropped lines (duplicates, or lines that are no stage) are
// told in one warning, naming the first of each kind and the count.
TEST(StageList, MillionsOfDroppedLinesGiveOneWarning)
{
    const struct
    {
        const char* what;
        std::string line;
        const char* warning;
    } cases[] = {
        {"duplicates", "3\n", "Stage list entry dropped (listed twice): \"3\" and 1999998 more"},
        {"not plain", "../x\r\n",
         "Stage list entry dropped (not a plain stage identifier): \"../x\" and 1999998 more"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string text = "3\n";
        text.reserve(2000000 * c.line.size());
        for (int i = 1; i < 2000000; ++i)
            text += c.line;
        text += "7";
        LogCapture log;
        EXPECT_EQ(Entries(LoadCMS::ParseStageList(ZN::Str(text))), (std::vector<std::string>{"3", "7"}));
        EXPECT_EQ(Warnings(log), 1) << log.Text().substr(0, 2000);
        EXPECT_TRUE(log.Contains(c.warning)) << log.Text().substr(0, 2000);
    }
}
} // namespace
} // namespace DownloadedContentCheckTests
