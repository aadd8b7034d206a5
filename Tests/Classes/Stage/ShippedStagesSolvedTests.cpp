// The shipped stages proved by the stage solver: every spot of episode 1's
// map leads to a shipped stage and every shipped stage stands on a map; the
// solver wins each stage it decides within its bounds, its turn mission
// allows the fewest turns to win, and every mission is one the solver can
// meet and names what the stage holds.
#include "Tests/Classes/StageSolverRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace
{
const std::string kStorage = std::string(VELMO_SOURCE_DIR) + "/Content/DataStorage/";

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The stages the maps of episodes first to last lead to, in map order.
std::vector<int> MapStages(int first = 1, int last = 4)
{
    std::vector<int> out;
    for (int e = first; e <= last; ++e)
    {
        const std::string text = ReadText(kStorage + "StageSpotData_" + std::to_string(e) + ".txt");
        static const std::regex id("<stageID>(\\d+)</stageID>");
        for (std::sregex_iterator it(text.begin(), text.end(), id), end; it != end; ++it)
            out.push_back(std::stoi((*it)[1]));
    }
    return out;
}

// The stage's row of the mission table, by column.
std::map<std::string, std::string> MissionRow(int stage)
{
    std::istringstream in(ReadText(kStorage + "MissionData.txt"));
    std::string line;
    std::getline(in, line);
    std::vector<std::string> header;
    for (std::istringstream cells(line); std::getline(cells, line, '\t');)
        header.push_back(line);
    std::map<std::string, std::string> row;
    while (std::getline(in, line))
    {
        std::vector<std::string> cells;
        std::istringstream split(line);
        for (std::string c; std::getline(split, c, '\t');)
            cells.push_back(c);
        if (cells.empty() || cells[0] != std::to_string(stage))
            continue;
        for (size_t i = 0; i < header.size() && i < cells.size(); ++i)
            row[header[i]] = cells[i];
    }
    return row;
}

int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(ShippedStages, EverySpotOfTheFirstMapLeadsToAShippedStageAndEveryShippedStageIsOnAMap)
{
    const std::vector<int> all = MapStages();
    const std::set<int> onMaps(all.begin(), all.end());
    EXPECT_EQ(onMaps.size(), all.size()) << "a stage stands on two spots";
    const std::vector<int> stages = MapStages(1, 1);
    for (int e = 1; e <= 1; ++e)
    {
        SCOPED_TRACE("episode " + std::to_string(e));
        int normal = 0;
        for (int s : stages)
            normal += s < 10000 && s / 100 + 1 == e;
        EXPECT_GE(normal, 10);
        EXPECT_EQ(onMaps.count(e * 10000), 1u) << "the hidden stage";
    }
    for (int s : stages)
        EXPECT_TRUE(std::filesystem::exists(kStorage + "StageData_" + std::to_string(s) + ".txt"))
            << "the map's spot for stage " << s << " leads nowhere";
    for (const auto& entry : std::filesystem::directory_iterator(kStorage))
    {
        std::smatch m;
        const std::string name = entry.path().filename().string();
        if (std::regex_match(name, m, std::regex("StageData_(\\d+)\\.txt")))
            EXPECT_EQ(onMaps.count(std::stoi(m[1])), 1u) << name << " ships but no map reaches it";
    }
}

class ShippedStageSolved : public testing::TestWithParam<int>
{
};

TEST_P(ShippedStageSolved, CanBeWonWithinItsTurnMissionAndEveryMissionCanBeMet)
{
    const int stage = GetParam();
    const std::string file = kStorage + "StageData_" + std::to_string(stage) + ".txt";
    const std::string text = ReadText(file);
    SolverRun run = RunStageSolver(file);
    // On a heavily loaded machine a forked copy of the first state has been
    // seen to give no report before the solver's time-out: the search then
    // stops at one state, undecided. That is the tool failing, not the
    // stage; it runs once more, and a second such failure still fails.
    if (run.status == 2 && run.Number("states") <= 1)
        run = RunStageSolver(file);
    ASSERT_EQ(run.status, 0) << "stage " << stage << " cannot be won:\n" << run.out << run.err;
    const int fewest = run.Number("fewest turns");
    ASSERT_GT(fewest, 0) << run.out;

    const auto row = MissionRow(stage);
    ASSERT_FALSE(row.empty()) << "stage " << stage << " has no mission row";
    for (int n = 1; n <= 3; ++n)
    {
        const std::string m = "mission" + std::to_string(n);
        const std::string type = row.at(m + "Type");
        const int value = std::stoi(row.at(m + "Value"));
        const std::string art = row.at(m + "DetailArtKey");
        SCOPED_TRACE("stage " + std::to_string(stage) + " " + m + " " + type + " " + std::to_string(value));
        EXPECT_EQ(run.Get("mission " + std::to_string(n)),
                  type + " " + std::to_string(value) + ": can be met")
            << run.out;
        if (type == "turn")
            EXPECT_GE(value, fewest) << "the turn mission is below the fewest turns to win";
        else if (type == "citizen")
            EXPECT_GE(Count(text, "<type>citizen</type><realItemArtKey>" + art + "<"), value)
                << "the stage has no such citizen";
        else if (type == "item")
            EXPECT_GE(Count(text, "<realItemArtKey>" + art + "<"), value) << "the stage has no such item";
        else if (type == "attack" && value > 0)
        {
            EXPECT_GE(Count(text, "<zombie>") - Count(text, "_trigger</type>"), value)
                << "fewer zombies than the mission asks to knock down";
            EXPECT_GE(Count(text, "<type>weapon</type>"), 1) << "no weapon to knock them down with";
        }
    }
}

// Episode 1's stages the solver decides within its bounds; stages 2, 3, 4, 8
// and 9 hold more states than it keeps (their wins are replayed by
// StageWinPlayerTests).
INSTANTIATE_TEST_SUITE_P(OnTheFirstMap, ShippedStageSolved, testing::Values(1, 5, 6, 7, 10, 10000),
                         [](const testing::TestParamInfo<int>& info)
                         { return "Stage" + std::to_string(info.param); });

} // namespace
