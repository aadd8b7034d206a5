// The shipped stages proved by the stage solver: every spot of the four
// episodes' maps leads to a shipped stage and every shipped stage stands on a
// map; the
// solver wins each stage it decides within its bounds, in the fewest turns
// and after the states the difficulty table gives, its turn mission allows
// the fewest turns to win, and every mission is one the solver can meet and
// names what the stage holds.
#include "Tests/Classes/Stage/StageDifficultyTable.h"
#include "Tests/Classes/StageSolverRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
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

TEST(ShippedStages, EverySpotOfEveryMapLeadsToAShippedStageAndEveryShippedStageIsOnAMap)
{
    const std::vector<int> stages = MapStages();
    const std::set<int> onMaps(stages.begin(), stages.end());
    EXPECT_EQ(onMaps.size(), stages.size()) << "a stage stands on two spots";
    for (int e = 1; e <= 4; ++e)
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
        {
            EXPECT_EQ(onMaps.count(std::stoi(m[1])), 1u) << name << " ships but no map reaches it";
        }
    }
}

// A tab-separated table as rows of cells, the header row first.
std::vector<std::vector<std::string>> Table(const std::string& name)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(ReadText(kStorage + name + ".txt"));
    for (std::string line; std::getline(in, line);)
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> cells;
        size_t from = 0;
        for (size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
            cells.push_back(line.substr(from, tab - from));
        cells.push_back(line.substr(from));
        rows.push_back(cells);
    }
    return rows;
}

// The cell of a column of a row, empty when the row is short.
std::string CellOf(const std::vector<std::vector<std::string>>& table, size_t row, const std::string& column)
{
    const auto& header = table.at(0);
    const size_t c = std::find(header.begin(), header.end(), column) - header.begin();
    return row < table.size() && c < table[row].size() ? table[row][c] : std::string();
}

int EpisodeOf(int stage)
{
    return stage >= 10000 ? stage / 10000 : stage / 100 + 1;
}

// Every stage on a map has its clear row and its title in the six
// languages, no two stages of one language share a title, and its stage file
// names its own episode and number.
TEST(ShippedStages, EveryStageOnAMapHasItsClearRowAndADistinctTitleInSixLanguages)
{
    const auto clears = Table("StageClearData");
    for (const char* language : {"Eng", "Fre", "Ger", "Jap", "Kor", "Chi"})
    {
        SCOPED_TRACE(language);
        const auto text = Table(std::string("LocalText_") + language);
        std::map<std::string, int> titled;
        for (int stage : MapStages())
        {
            SCOPED_TRACE("stage " + std::to_string(stage));
            const auto row = MissionRow(stage);
            ASSERT_FALSE(row.empty()) << "no mission row";
            const std::string title = CellOf(text, std::stoul(row.at("stageTitle")) + 1, "stageTitle");
            EXPECT_FALSE(title.empty()) << "no title in row " << row.at("stageTitle");
            if (!title.empty() && titled.count(title))
                ADD_FAILURE() << "stages " << titled[title] << " and " << stage << " are both \"" << title
                              << "\"";
            titled[title] = stage;
        }
    }
    for (int stage : MapStages())
    {
        SCOPED_TRACE("stage " + std::to_string(stage));
        int rows = 0;
        for (size_t r = 1; r < clears.size(); ++r)
            if (CellOf(clears, r, "stage_id") == std::to_string(stage))
            {
                ++rows;
                EXPECT_EQ(CellOf(clears, r, "episode_id"), std::to_string(EpisodeOf(stage)));
            }
        EXPECT_EQ(rows, 1) << "clear rows";
        const std::string file = ReadText(kStorage + "StageData_" + std::to_string(stage) + ".txt");
        EXPECT_NE(file.find("<episodeID>" + std::to_string(EpisodeOf(stage)) + "</episodeID>"),
                  std::string::npos);
        EXPECT_NE(file.find("<stageID>" + std::to_string(stage) + "</stageID>"), std::string::npos);
    }
}

// Each episode has its row of the episode table, its cut scene with texts
// that exist, and five collection pieces, each with an art row and a user
// row whose stage ships it: lying on the stage, or the hidden stage's
// reward; every piece lying on a stage has its user row there. Every
// citizen, article and piece a stage of episodes 2 to 4 holds has a bubble
// row.
TEST(ShippedStages, EveryEpisodeHasItsCutSceneAndFivePiecesEveryPickUpItsBubble)
{
    const auto episodes = Table("EpisodeData"), scenes = Table("CutSceneData"),
               sets = Table("CollectionData");
    const auto users = Table("UserCollectionData"), art = Table("ArtData"), bubbles = Table("BubbleData");
    const auto english = Table("LocalText_Eng");
    auto has =
        [](const std::vector<std::vector<std::string>>& t, const std::string& column, const std::string& v)
    {
        for (size_t r = 1; r < t.size(); ++r)
            if (CellOf(t, r, column) == v)
                return true;
        return false;
    };
    for (int e = 1; e <= 4; ++e)
    {
        SCOPED_TRACE("episode " + std::to_string(e));
        const std::string id = std::to_string(e);
        EXPECT_TRUE(has(episodes, "episode_id", id));
        int pages = 0;
        for (size_t r = 1; r < scenes.size(); ++r)
            if (CellOf(scenes, r, "episodeID") == id)
            {
                ++pages;
                EXPECT_TRUE(has(english, "ID", CellOf(scenes, r, "textID")))
                    << "page " << CellOf(scenes, r, "cutSceneNum") << " has no text";
            }
        EXPECT_GE(pages, 2);
        size_t set = 1;
        while (set < sets.size() && CellOf(sets, set, "setID") != id)
            ++set;
        ASSERT_LT(set, sets.size()) << "no collection set";
        for (int k = 1; k <= 5; ++k)
        {
            const std::string piece = CellOf(sets, set, "artKey" + std::to_string(k));
            SCOPED_TRACE(piece);
            ASSERT_FALSE(piece.empty()) << "piece " << k << " has no art key";
            EXPECT_TRUE(has(art, "art_key", piece)) << "no art row";
            if (e != 1)
            {
                EXPECT_TRUE(has(bubbles, "art_key", piece)) << "no bubble row";
            }
            size_t u = 1;
            while (u < users.size() && CellOf(users, u, "collectionArtKey") != piece)
                ++u;
            ASSERT_LT(u, users.size()) << "no user collection row";
            EXPECT_EQ(CellOf(users, u, "episodeID"), id);
            const int stage = std::stoi(CellOf(users, u, "stageID"));
            EXPECT_EQ(EpisodeOf(stage), e);
            const std::string file = ReadText(kStorage + "StageData_" + std::to_string(stage) + ".txt");
            if (stage < 10000)
                EXPECT_NE(file.find("<collection><artKey>" + piece + "</artKey>"), std::string::npos)
                    << "stage " << stage << " does not hold it";
            else
            {
                EXPECT_FALSE(file.empty()) << "the hidden stage " << stage << " does not ship";
                // The result's panel for the hidden stage's piece shows the
                // set's first piece.
                EXPECT_EQ(k, 1) << "the hidden stage gives a piece other than its set's first";
            }
        }
    }
    // A piece lying on a stage is the one its user row gives that stage:
    // the stage places it only then.
    for (int stage : MapStages())
    {
        const std::string file = ReadText(kStorage + "StageData_" + std::to_string(stage) + ".txt");
        static const std::regex lying("<collection><artKey>([^<]+)<");
        for (std::sregex_iterator it(file.begin(), file.end(), lying), end; it != end; ++it)
        {
            bool given = false;
            for (size_t u = 1; u < users.size(); ++u)
                given |= CellOf(users, u, "collectionArtKey") == (*it)[1] &&
                         CellOf(users, u, "stageID") == std::to_string(stage) &&
                         CellOf(users, u, "episodeID") == std::to_string(EpisodeOf(stage));
            EXPECT_TRUE(given) << "stage " << stage << " holds " << (*it)[1]
                               << " but no user row gives it there";
        }
    }
    for (int stage : MapStages(2, 4))
    {
        const std::string file = ReadText(kStorage + "StageData_" + std::to_string(stage) + ".txt");
        static const std::regex picked("<type>(citizen|article)</type><realItemArtKey>([^<]+)<");
        for (std::sregex_iterator it(file.begin(), file.end(), picked), end; it != end; ++it)
            EXPECT_TRUE(has(bubbles, "art_key", (*it)[2])) << "stage " << stage << ": " << (*it)[2];
    }
}

// A citizen, item or knock-down mission names what the stage holds: enough
// such citizens or articles, enough zombies and a weapon to knock them down;
// one that counts to none names nothing ("Knock down the zombies 0 / 0").
void ExpectTheStageHoldsWhatTheMissionNames(const std::string& text, const std::string& type, int value,
                                            const std::string& art)
{
    if (type == "citizen" || type == "item" || type == "attack" || type == "time")
    {
        EXPECT_GT(value, 0) << "the mission counts to none";
    }
    if (type == "citizen")
        EXPECT_GE(Count(text, "<type>citizen</type><realItemArtKey>" + art + "<"), value)
            << "the stage has no such citizen";
    else if (type == "item")
        EXPECT_GE(Count(text, "<realItemArtKey>" + art + "<"), value) << "the stage has no such item";
    else if (type == "attack")
    {
        EXPECT_GE(Count(text, "<zombie>") - Count(text, "_trigger</type>"), value)
            << "fewer zombies than the mission asks to knock down";
        EXPECT_GE(Count(text, "<type>weapon</type>"), 1) << "no weapon to knock them down with";
    }
}

// Every stage on a map, the ones the solver cannot decide too: its missions
// name what it holds.
TEST(ShippedStages, EveryMissionOfEveryStageNamesWhatItsStageHolds)
{
    for (int stage : MapStages())
    {
        const std::string text = ReadText(kStorage + "StageData_" + std::to_string(stage) + ".txt");
        const auto row = MissionRow(stage);
        ASSERT_FALSE(row.empty()) << "stage " << stage << " has no mission row";
        for (int n = 1; n <= 3; ++n)
        {
            const std::string m = "mission" + std::to_string(n);
            SCOPED_TRACE("stage " + std::to_string(stage) + " " + m + " " + row.at(m + "Type") + " " +
                         row.at(m + "Value"));
            ExpectTheStageHoldsWhatTheMissionNames(text, row.at(m + "Type"), std::stoi(row.at(m + "Value")),
                                                   row.at(m + "DetailArtKey"));
        }
    }
}

// The solver's fewest turns and states searched of every stage on a map,
// as docs/stage-difficulty.md gives them (tools/StageContent/
// stage_difficulty.py writes it; ShippedStageDifficultyTests keeps its
// rules).
const std::map<int, StageDifficulty::Row>& DifficultyTable()
{
    static const auto table =
        StageDifficulty::ParseTable(ReadText(std::string(VELMO_SOURCE_DIR) + "/docs/stage-difficulty.md"));
    return table;
}

class ShippedStageSolved : public testing::TestWithParam<int>
{
};

TEST_P(ShippedStageSolved, CanBeWonWithinItsTurnMissionAndEveryMissionCanBeMet)
{
    SKIP_WHERE_THE_STAGE_SOLVER_CANNOT_SEARCH();
    const int stage = GetParam();
    const std::string file = kStorage + "StageData_" + std::to_string(stage) + ".txt";
    const std::string text = ReadText(file);
    SolverRun run = RunStageSolver(file);
    // On a heavily loaded machine the stage's first turn has been seen to
    // give no report before the solver's time-out: the search then stops at
    // one state, undecided. That is the tool failing, not the stage; it runs
    // once more, and a second such failure still fails.
    if (run.status == 2 && run.Number("states") <= 1)
        run = RunStageSolver(file);
    ASSERT_EQ(run.status, 0) << "stage " << stage << " cannot be won:\n" << run.out << run.err;
    const int fewest = run.Number("fewest turns");
    ASSERT_GT(fewest, 0) << run.out;
    const auto known = DifficultyTable().find(stage);
    if (known == DifficultyTable().end())
        ADD_FAILURE() << "stage " << stage << " has no row in docs/stage-difficulty.md";
    else
    {
        EXPECT_EQ(fewest, known->second.turns) << "the fewest turns changed: write the table again\n"
                                               << run.out;
        EXPECT_EQ(run.Number("states"), known->second.states)
            << "the states searched changed: write the table again\n"
            << run.out;
    }
    // The route that meets every mission ("3 by MOVES") and the turn mission
    // of a later episode's stage, three turns above it.
    const std::string most = run.Get("most stars");
    const int allMissions = most.rfind("3 by ", 0) == 0 ? int(most.size() - 5) : -1;
    // The winning moves played again, from the start and from a state put
    // back halfway, end each turn as they did in the search.
    EXPECT_EQ(run.Get("moves checked"),
              "the same turns played again from the start and from the state after turn " +
                  std::to_string(fewest / 2) + " put back")
        << run.out;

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
        {
            EXPECT_GE(value, fewest) << "the turn mission is below the fewest turns to win";
            if (EpisodeOf(stage) > 1 && allMissions > 0)
            {
                EXPECT_EQ(value, allMissions + 3) << "the turn mission is not the all-mission route + 3";
            }
        }
        else
            ExpectTheStageHoldsWhatTheMissionNames(text, type, value, art);
    }
}

std::string StageName(const testing::TestParamInfo<int>& info)
{
    return "Stage" + std::to_string(info.param);
}

INSTANTIATE_TEST_SUITE_P(OnTheFirstMap, ShippedStageSolved,
                         testing::Values(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10000), StageName);
// Every stage of episodes 2 to 4.
INSTANTIATE_TEST_SUITE_P(OnTheSecondMap, ShippedStageSolved,
                         testing::Values(101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 20000), StageName);
INSTANTIATE_TEST_SUITE_P(OnTheThirdMap, ShippedStageSolved,
                         testing::Values(201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 30000), StageName);
INSTANTIATE_TEST_SUITE_P(OnTheFourthMap, ShippedStageSolved,
                         testing::Values(301, 302, 303, 304, 305, 306, 307, 308, 309, 310, 40000), StageName);

} // namespace
