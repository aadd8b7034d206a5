// Game Center on this machine's local account, through the whole player on
// the shipped game: the services configuration names a local player (read
// as the player's main reads it), so GameKit is found. The main menu signs
// that player in, and a first launch's stage 1 won with all three missions
// reports the stage's achievement and its score; each report's answer
// makes the game load the achievements and the leaderboard back, which
// hold what was reported. Without a local player nothing reaches GameKit
// and the game hears that nobody signed in.
#include "Classes/PlayerOptions.h"
#include "Managed/VelmoEngine/SocialGameCenter.h"
#include "Managed/VelmoEngine/SocialPlatforms.h"
#include "Platform/GameKit/GameKit.h"
#include "Platform/Services/ServicesRecorder.h"
#include "Runtime/Core/CommandLine.h"
#include "Runtime/Loading/LevelPreloadOperation.h"
#include "Runtime/Platform/iOS/GameCenter.h"
#include "Runtime/Platform/iOS/ServicesConfig.h"
#include "Tests/Classes/Screens/ScreensPlayerTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
void LoadTheGame()
{
    SeedScriptingRandom(20261230u);
    LoadFirstLevel();
}

// The first launch's taps up to the map, stage 1's spot and its start, its
// tutorial's button, stage 1 walked straight up to its exit with all three
// missions, the result's menu button and, on the map, the achievements tab.
std::string FirstStageWon()
{
    std::string replay = ScreensPlayerTest::FirstLaunchTaps();
    replay += ScreensPlayerTest::Tap(1040, 243, 350);
    replay += ScreensPlayerTest::Tap(1080, 392, 305);
    replay += ScreensPlayerTest::Tap(1320, 333, 322);
    replay += ScreensPlayerTest::SwipesUp(1380, 11, 60, 333, 220, 35);
    replay += ScreensPlayerTest::Tap(2400, 333, 327);
    replay += ScreensPlayerTest::Tap(2600, 28, 299);
    return replay;
}

std::vector<std::string> CallsOf(const char* service)
{
    std::vector<std::string> lines;
    for (const ServiceCall& call : ServicesRecorder::CallsOf(service))
    {
        std::string line = call.call;
        for (const std::string& argument : call.arguments)
            line += " " + argument;
        lines.push_back(line);
    }
    return lines;
}

// The first line from `from` on that starts with prefix (the end when none).
size_t Position(const std::vector<std::string>& lines, const std::string& prefix, size_t from = 0)
{
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i].rfind(prefix, 0) == 0)
            return i;
    return lines.size();
}

class GameCenterAccountPlayerTest : public ScreensPlayerTest::Fixture
{
protected:
    GameCenterAccountPlayerTest() : Fixture(&LoadTheGame, ScreensPlayerTest::kResetLaunch) {}

    void ResetOwn() override
    {
        GameKit::ResetForTesting();
        ResetGameCenterForTesting();
        VelmoEngine::SocialPlatforms::GameCenter::GameCenterPlatform::ResetForTesting();
        VelmoEngine::ActivePlatform::set_Instance(nullptr);
        SetServicesConfig(ServicesConfig{});
    }

    // The player's own reading of its switches, with a services file
    // holding config.
    void StartWith(const std::string& config)
    {
        static std::string path;
        path = m_BundleFolder + "/services.json";
        ASSERT_TRUE(WriteBytesToFile(config.data(), config.size(), path));
        static char name[] = "VelmoPlayer";
        static char configSwitch[] = "-services-config";
        static char* argv[] = {name, configSwitch, nullptr, nullptr};
        argv[2] = path.data();
        EngineSetCommandLine(3, argv);
        PlayerOptions options;
        std::string error;
        ASSERT_TRUE(ReadPlayerOptions(options, error)) << error;
    }
};

TEST_F(GameCenterAccountPlayerTest, TheLocalPlayerSignsInAndStageOneReportsItsAchievementAndScore)
{
    StartWith(R"({"gameCenter": {"playerID": "G:20261230", "alias": "Vesk"}})");
    UseReplay(FirstStageWon());
    Host().SetFrameLimit(2640);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception\n")) << log.Text();

    const std::vector<std::string> kit = CallsOf("GameKit");
    SCOPED_TRACE(testing::PrintToString(kit));
    ASSERT_GE(kit.size(), 2u);
    EXPECT_EQ(kit[0], "authenticate");
    EXPECT_EQ(kit[1], "loadPhoto G:20261230 0");
    // The first stage's achievement, with the banner the sign-in switched
    // on, then the achievements read back (the kit's thread answers as it
    // goes, so other loads and reports may come between).
    const size_t achievement = Position(kit, "reportAchievement Vesk_1stage 100 banner");
    ASSERT_LT(achievement, kit.size());
    EXPECT_LT(Position(kit, "loadAchievements", achievement), kit.size());
    // The perfect clear's score (the stage's clear time), once, then the
    // board's all-time top score read back.
    const size_t score = Position(kit, "reportScore Vesk_80stage_fast ");
    ASSERT_LT(score, kit.size());
    EXPECT_EQ(Position(kit, "reportScore", score + 1), kit.size());
    const std::string value = kit[score].substr(std::string("reportScore Vesk_80stage_fast ").size());
    EXPECT_LT(Position(kit, "loadScores Vesk_80stage_fast 2 0 1 1", score), kit.size());

    // Signed in, the achievements tab opens Game Center's own screen
    // rather than the sign-in notice.
    EXPECT_LT(Position(kit, "presentAchievements", achievement), kit.size());
    EXPECT_EQ(GameKit::PresentedScreensForTesting(), std::vector<std::string>{"achievements"});

    EXPECT_TRUE(log.Contains("GameCenter Authenticate Succeed")) << log.Text();
    EXPECT_FALSE(log.Contains("Login Failed"));
    EXPECT_TRUE(log.Contains("ZNGameCenter.ReportProgressAchievement Success"));
    EXPECT_TRUE(log.Contains("ZNGameCenter.ReportScore Success"));
    EXPECT_TRUE(log.Contains("ZNGameCenter : Got Rank 1 " + value + "\n")) << log.Text();
    EXPECT_FALSE(log.Contains("no scores found"));
    EXPECT_FALSE(log.Contains("no achievement found"));
    EXPECT_TRUE(log.Contains(" achievements\n"));
    EXPECT_TRUE(GameKit::LocalPlayerIsAuthenticated());
}

TEST_F(GameCenterAccountPlayerTest, WithoutALocalPlayerNothingReachesGameKit)
{
    StartWith(R"({"analytics": {"appId": "x"}})");
    UseReplay(ScreensPlayerTest::FirstLaunchTaps());
    Host().SetFrameLimit(400);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_TRUE(CallsOf("GameKit").empty());
    EXPECT_TRUE(log.Contains("GooglePlay/GameCenter Login Failed")) << log.Text();
    EXPECT_FALSE(GameKit::LocalPlayerIsAuthenticated());
}
} // namespace
