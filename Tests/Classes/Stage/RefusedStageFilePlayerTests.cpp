// A stored stage file of an episode the game has no background for, in the
// whole player on the shipped data: the reader takes episodes up to 99, the
// game draws four. The stage opened is the shipped copy's, whole (the
// player's turn comes at its start), which replaces the stored file (kept
// aside), with one error naming the file.
#include "Game/Data/DataIOManager.h"
#include "Game/MapFiles/StageRecords.h"
#include "Game/Stage/StageManager.h"
#include "Game/ZN/ZNText.h"
#include "Runtime/Core/Logging.h"
#include "Tests/Classes/Stage/StageReplaySupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace RefusedStageFilePlayerTests
{

namespace
{
using namespace StageReplay;

std::string g_Refused;
int g_Stage = 0;
std::string g_StoredAtStart; // the stored stage file once the stage stands
int g_EpisodeBuilt = 0;

std::string Shipped(int stage)
{
    std::ifstream in(std::string(VELMO_SOURCE_DIR) + "/Content/DataStorage/StageData_" +
                     std::to_string(stage) + ".txt");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void StoreRefused()
{
    GameData::DataIOManager::SaveXmlToStorage(ZN::Str("StageData_" + std::to_string(g_Stage)),
                                              ZN::Str(g_Refused));
}

void LookAtStage()
{
    GameStage::StageManager* m = GameStage::StageManager::instance.Get();
    if (!g_StoredAtStart.empty() || m == nullptr || m->stageData.Get() == nullptr)
        return;
    g_EpisodeBuilt = m->stageData->_episodeID;
    System::String* stored =
        GameData::DataIOManager::LoadXMLFromStorage(ZN::Str("StageData_" + std::to_string(g_Stage)));
    g_StoredAtStart = stored != nullptr ? ZN::Utf8(stored) : std::string("<none>");
}

class RefusedStageFilePlayerTest : public StageReplayPlayerTest
{
};

TEST_F(RefusedStageFilePlayerTest, AStoredStageOfAnEpisodeWithoutABackgroundPlaysTheShippedCopy)
{
    const struct
    {
        int stage;
        const char* episode;
    } cases[] = {{1, "5"}, {1, "99"}, {301, "5"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE("stage " + std::to_string(c.stage) + " stored as episode " + c.episode);
        if (&c != &cases[0])
        {
            TearDown();
            SetUp();
        }
        const std::string shipped = Shipped(c.stage);
        std::smatch episode;
        ASSERT_TRUE(std::regex_search(shipped, episode, std::regex("<episodeID>(\\d+)</episodeID>")));
        g_Stage = c.stage;
        g_Refused = std::regex_replace(shipped, std::regex("<episodeID>\\d+</episodeID>"),
                                       std::string("<episodeID>") + c.episode + "</episodeID>");
        g_StoredAtStart.clear();
        g_EpisodeBuilt = 0;
        g_BeforeStage = &StoreRefused;
        g_Watch = &LookAtStage;
        const std::string name = "StageData_" + std::to_string(c.stage);
        LogCapture log;
        Run(c.stage, "", 400, log, -1, "StageManager: " + name + " is refused (FormatException: ");
        EXPECT_TRUE(
            log.Contains("StageManager: " + name + " is refused (FormatException: " + name +
                         ": stageData/episodeID: the episode " + c.episode +
                         " has no background (the game has 4)); the shipped copy is played and stored "
                         "in its place"))
            << log.Text();
        size_t errors = 0;
        for (const auto& entry : log.Entries())
            errors += entry.level == kConsoleLevelError && entry.text.find(name) != std::string::npos;
        EXPECT_EQ(errors, 1u) << log.Text();
        EXPECT_EQ(g_EpisodeBuilt, std::stoi(episode[1]));
        EXPECT_FALSE(g_Seen.steps.empty()) << "the player's turn never came";
        EXPECT_NE(g_StoredAtStart.find(episode[0].str()), std::string::npos)
            << g_StoredAtStart.substr(0, 200);
        EXPECT_TRUE(std::filesystem::exists(m_BundleFolder + "/user/Documents/RV" + name + ".rvx.damaged"));
    }
}
} // namespace
} // namespace RefusedStageFilePlayerTests
