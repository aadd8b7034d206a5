// The shipped tip boards teach what their stage holds: each board's title
// names a thing of the game, and the stage the board stands on has one (a
// board about keys on a stage without a key sends the player looking for
// one). Read from the shipped tables and stage files as they are.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::string ReadShipped(const std::string& name)
{
    std::ifstream in(std::string(VELMO_SOURCE_DIR) + "/Content/DataStorage/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::vector<std::string>> Rows(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> cells;
        std::string cell;
        std::istringstream split(line);
        while (std::getline(split, cell, '\t'))
            cells.push_back(cell);
        if (!line.empty() && line.back() == '\t')
            cells.push_back("");
        rows.push_back(cells);
    }
    return rows;
}

std::string Cell(const std::vector<std::string>& header, const std::vector<std::string>& row,
                 const char* column)
{
    for (size_t i = 0; i < header.size(); ++i)
        if (header[i] == column)
            return i < row.size() ? row[i] : std::string();
    return std::string();
}

TEST(ShippedTipsTest, EveryTipBoardTeachesWhatItsStageHolds)
{
    // A tip's English title, and the stage-file kinds any one of which the
    // tip is about.
    const std::map<std::string, std::set<std::string>> kAbout = {
        {"Sneaking", {"guard", "watcher", "runner", "boss", "hidden_guard"}},
        {"Sight", {"guard", "watcher", "runner", "boss", "hidden_guard"}},
        {"Keys", {"door_key"}},
        {"Traps", {"trap"}},
        {"Arrows", {"range"}},
        {"The boss", {"boss"}},
        {"Swamps", {"swamp"}},
        {"Citizens", {"citizen"}},
        {"Lost things", {"article"}},
        {"The bat", {"weapon"}},
    };
    const auto texts = Rows(ReadShipped("LocalText_Eng.txt"));
    ASSERT_GT(texts.size(), 1u);
    const auto tips = Rows(ReadShipped("IngameTipData.txt"));
    ASSERT_GT(tips.size(), 1u);
    size_t boards = 0;
    for (size_t r = 1; r < tips.size(); ++r)
    {
        const std::string stage = Cell(tips[0], tips[r], "stageID");
        if (stage.empty())
            continue;
        const std::string file = ReadShipped("StageData_" + stage + ".txt");
        ASSERT_FALSE(file.empty()) << "stage " << stage << " has tips but no stage file";
        for (int k = 1; k <= 3; ++k)
        {
            const std::string n = std::to_string(k);
            const std::string grid = Cell(tips[0], tips[r], ("tipGrid" + n).c_str());
            if (grid.empty() || grid == "-1")
                continue;
            ++boards;
            SCOPED_TRACE("stage " + stage + ", board " + n);
            const size_t row =
                std::stoul(Cell(tips[0], tips[r], ("tipTitle" + n).c_str())) + 1; // after the header
            ASSERT_LT(row, texts.size());
            const std::string title = Cell(texts[0], texts[row], "tipTitle");
            const auto about = kAbout.find(title);
            ASSERT_NE(about, kAbout.end()) << "a tip titled \"" << title << "\"";
            bool held = false;
            for (const std::string& kind : about->second)
                held = held || file.find("<type>" + kind + "</type>") != std::string::npos;
            EXPECT_TRUE(held) << "the tip \"" << title << "\" stands on a stage without what it is about";
        }
    }
    EXPECT_GT(boards, 5u);
}
} // namespace
