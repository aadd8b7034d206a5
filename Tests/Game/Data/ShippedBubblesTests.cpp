// Everything a player picks up or rescues on a shipped stage says something:
// the speech bubble the pick-up asks for finds its row in the bubble table,
// in every costume (a costume speaks under its own art keys, but a piece and
// a key speak under their own key whatever is worn), and every line
// of that row has words in each language. A pick-up without a row shows no
// bubble at all, which on one episode and not the next reads as a fault.
// Read from the shipped tables and stage files as they are.
#include "Tests/Support/ShippedTables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace ShippedBubbles
{
const std::string kStorage = std::string(VELMO_SOURCE_DIR) + "/Content/DataStorage/";

// The art key a bubble is asked for: a piece and a key speak under their
// own key; an item or a citizen, in costume n, under "ep10n_" and its key's
// tail.
std::string BubbleKey(const std::string& kind, const std::string& artKey, int costume)
{
    if (kind == "piece" || kind == "key" || costume == 0)
        return artKey;
    const size_t underscore = artKey.find('_');
    return "ep10" + std::to_string(costume) + "_" +
           (underscore == std::string::npos ? artKey : artKey.substr(underscore + 1));
}

struct PickUp
{
    std::string stage, kind, artKey;
};

// The pieces, keys, weapons, lost things and citizens of every shipped
// stage.
std::vector<PickUp> ShippedPickUps()
{
    std::vector<PickUp> found;
    const std::regex piece("<collection><artKey>([^<]+)</artKey>");
    const std::regex item("<item><type>(weapon|article|citizen)</type><realItemArtKey>[^<]*</realItemArtKey>"
                          "<assetName>[^<]*</assetName><position>[^<]*</position><artKey>([^<]+)</artKey>");
    // A key lies in the door entries, under the type "door_key".
    const std::regex key(
        "<door><assetName>[^<]*</assetName><position>[^<]*</position><type>door_key</type>"
        "<direction>[^<]*</direction><turn>[^<]*</turn><set>[^<]*</set><artKey>([^<]+)</artKey>");
    for (const auto& entry : std::filesystem::directory_iterator(kStorage))
    {
        const std::string name = entry.path().filename().string();
        std::smatch m;
        if (!std::regex_match(name, m, std::regex("StageData_(\\d+)\\.txt")))
            continue;
        const std::string stage = m[1].str(), file = ShippedTables::Read(name);
        for (auto it = std::sregex_iterator(file.begin(), file.end(), piece); it != std::sregex_iterator();
             ++it)
            found.push_back({stage, "piece", (*it)[1].str()});
        for (auto it = std::sregex_iterator(file.begin(), file.end(), item); it != std::sregex_iterator();
             ++it)
            found.push_back({stage, (*it)[1].str(), (*it)[2].str()});
        for (auto it = std::sregex_iterator(file.begin(), file.end(), key); it != std::sregex_iterator();
             ++it)
            found.push_back({stage, "key", (*it)[1].str()});
    }
    return found;
}

TEST(ShippedBubblesTest, EveryPickUpOfTheShippedStagesSpeaksInEachCostumeAndLanguage)
{
    const auto bubbles = ShippedTables::Rows(ShippedTables::Read("BubbleData.txt"));
    ASSERT_GT(bubbles.size(), 1u);
    std::map<std::string, std::vector<std::string>> lines; // art key -> text rows
    for (size_t r = 1; r < bubbles.size(); ++r)
        for (int n = 1; n <= 8; ++n)
        {
            const std::string text = ShippedTables::Cell(bubbles[0], bubbles[r], "text" + std::to_string(n));
            if (text.empty() || text == "-1")
                break;
            lines[ShippedTables::Cell(bubbles[0], bubbles[r], "art_key")].push_back(text);
        }
    std::map<std::string, std::vector<std::vector<std::string>>> languages;
    for (const char* language : {"Eng", "Fre", "Ger", "Kor", "Jap", "Chi"})
        languages[language] =
            ShippedTables::Rows(ShippedTables::Read(std::string("LocalText_") + language + ".txt"));

    const std::vector<PickUp> pickUps = ShippedPickUps();
    ASSERT_GT(pickUps.size(), 20u);
    std::set<std::string> kinds;
    // The plain look and the three costumes the costume screen offers.
    for (int costume = 0; costume <= 3; ++costume)
        for (const PickUp& p : pickUps)
        {
            kinds.insert(p.kind);
            const std::string key = BubbleKey(p.kind, p.artKey, costume);
            SCOPED_TRACE("stage " + p.stage + ", the " + p.kind + " \"" + p.artKey + "\", costume " +
                         std::to_string(costume));
            const auto row = lines.find(key);
            if (row == lines.end())
            {
                ADD_FAILURE() << "no bubble row has the art key \"" << key << "\"";
                continue;
            }
            ASSERT_FALSE(row->second.empty());
            for (const std::string& text : row->second)
                for (const auto& [language, table] : languages)
                {
                    const size_t at = std::stoul(text) + 1; // after the header
                    ASSERT_LT(at, table.size()) << language;
                    EXPECT_FALSE(ShippedTables::Cell(table[0], table[at], "bubble").empty())
                        << language << " row " << text << " has no bubble words";
                }
        }
    EXPECT_EQ(kinds, (std::set<std::string>{"piece", "key", "weapon", "article", "citizen"}));
}
} // namespace ShippedBubbles
