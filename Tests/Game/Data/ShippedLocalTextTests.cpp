// The six shipped language tables line up row for row (the game reads them
// by row position, so a row missing from one language shifts every later
// word), and every label of the shipped scenes that reads a row of them
// (LocalTextRow) finds words in that row's column in each language.
// Every costume the costume screen shows has its name in each language and
// its portrait, and the stage dresses the player in each.
// Read from the shipped files as they are.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const char* const kLanguages[] = {"Eng", "Kor", "Jap", "Chi", "Fre", "Ger"};

std::string ReadSource(const std::filesystem::path& path)
{
    std::ifstream in(std::filesystem::path(VELMO_SOURCE_DIR) / path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

using Table = std::vector<std::vector<std::string>>;

Table LanguageTable(const char* language)
{
    Table rows;
    std::istringstream lines(ReadSource(std::string("Content/DataStorage/LocalText_") + language + ".txt"));
    for (std::string line; std::getline(lines, line);)
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> cells;
        std::istringstream split(line);
        for (std::string cell; std::getline(split, cell, '\t');)
            cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

TEST(ShippedLocalTextTest, TheSixTablesHaveTheSameColumnsAndTheSameRowsInTheSameOrder)
{
    const Table english = LanguageTable("Eng");
    ASSERT_GT(english.size(), 1u);
    for (const char* language : kLanguages)
    {
        SCOPED_TRACE(language);
        const Table table = LanguageTable(language);
        ASSERT_EQ(table.size(), english.size());
        EXPECT_EQ(table[0], english[0]) << "the header";
        for (size_t r = 1; r < table.size(); ++r)
            ASSERT_EQ(table[r].empty() ? "" : table[r][0], english[r][0]) << "the ID of row " << r - 1;
    }
}

TEST(ShippedLocalTextTest, EveryLabelOfTheScenesThatReadsTheTableFindsWordsInEachLanguage)
{
    std::vector<Table> tables;
    for (const char* language : kLanguages)
        tables.push_back(LanguageTable(language));
    size_t labels = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(VELMO_SOURCE_DIR) / "Content/Data"))
    {
        const std::string name = entry.path().filename().string();
        if (name.find(".level.json") == std::string::npos)
            continue;
        const nlohmann::json scene = nlohmann::json::parse(ReadSource(entry.path()));
        for (const auto& object : scene.value("objects", nlohmann::json::array()))
            for (const auto& component : object.value("components", nlohmann::json::array()))
            {
                const nlohmann::json fields = component.value("fields", nlohmann::json::object());
                if (!fields.contains("m_Script") || !fields["m_Script"].is_object() ||
                    fields["m_Script"].value("object", "") != "LocalTextRow Script")
                    continue;
                ++labels;
                const int row = fields.value("row", -1);
                const std::string column = fields.value("column", "");
                SCOPED_TRACE(name + ": " + component.value("name", "") + ", row " + std::to_string(row) +
                             " \"" + column + "\"");
                for (size_t t = 0; t < tables.size(); ++t)
                {
                    SCOPED_TRACE(kLanguages[t]);
                    const Table& table = tables[t];
                    ASSERT_GE(row, 0);
                    ASSERT_LT((size_t)row + 1, table.size()) << "the table has no such row";
                    const std::vector<std::string>& header = table[0];
                    const auto at = std::find(header.begin(), header.end(), column);
                    ASSERT_NE(at, header.end()) << "the table has no such column";
                    const std::vector<std::string>& cells = table[(size_t)row + 1];
                    const size_t c = (size_t)(at - header.begin());
                    EXPECT_FALSE(c >= cells.size() || cells[c].empty()) << "no words";
                }
            }
    }
    EXPECT_GT(labels, 10u);
}
// The costume screen shows costume 0 and one costume per episode; slot k
// names itself from row 20 + k's "episodeName" and shows the picture
// "UI/ui_costume_character_k", and a stage started in costume k puts the
// player's texture k on. A costume missing any of them shows a blank card
// (or a bare player) once its episode is won.
TEST(ShippedLocalTextTest, EveryCostumeHasItsNameInEachLanguageItsPortraitAndItsStageTexture)
{
    const int kCostumes = 1 + 4; // the default and one per episode
    const std::string resources = ReadSource("Content/Data/resources.assets.json");
    const nlohmann::json stage = nlohmann::json::parse(ReadSource("Content/Data/level1.level.json"));
    size_t stageTextures = 0;
    for (const auto& object : stage.value("objects", nlohmann::json::array()))
        for (const auto& component : object.value("components", nlohmann::json::array()))
        {
            const nlohmann::json fields = component.value("fields", nlohmann::json::object());
            if (fields.contains("playerTexture"))
                stageTextures = fields["playerTexture"].size();
        }
    EXPECT_EQ(stageTextures, (size_t)kCostumes) << "the stage's player textures";
    for (int k = 0; k < kCostumes; ++k)
    {
        SCOPED_TRACE("costume " + std::to_string(k));
        EXPECT_NE(resources.find("\"ui_costume_character_" + std::to_string(k) + "\""), std::string::npos)
            << "no portrait";
        for (const char* language : kLanguages)
        {
            SCOPED_TRACE(language);
            const Table table = LanguageTable(language);
            const std::vector<std::string>& header = table[0];
            const size_t c =
                (size_t)(std::find(header.begin(), header.end(), "episodeName") - header.begin());
            ASSERT_LT(c, header.size());
            ASSERT_LT((size_t)(20 + k) + 1, table.size());
            const std::vector<std::string>& cells = table[(size_t)(20 + k) + 1];
            EXPECT_FALSE(c >= cells.size() || cells[c].empty()) << "no name";
        }
    }
}
} // namespace
