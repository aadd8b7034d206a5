// The Game Center wrapper over the platform's stand-in: sign-in with and
// without a callback, reports before and after sign-in, the score list
// logged by position, identifiers with their trailing blank, and the fixed
// identifier and points arrays.
#include "Game/Online/ZNGameCenter.h"
#include "Game/ZN/ZNCallback.h"
#include "Game/ZN/ZNText.h"
#include "Platform/GameKit/GameCenter.h"
#include "Platform/Services/ServiceCompletions.h"
#include "Platform/Services/ServicesRecorder.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace GameCenterTests
{
std::vector<bool> g_Results;
struct Listener : System::Object
{
    NABRIX_CLASS_BODY(Listener);
    static void OnResult(bool success) { g_Results.push_back(success); }
};
} // namespace GameCenterTests

NABRIX_DEFINE_CLASS(GameCenterTests::Listener, System::Object, "GameTests", "", "GameCenterListener")
{
    b.Method<&GameCenterTests::Listener::OnResult>("OnResult");
}

namespace
{
using GameCenterTests::g_Results;
using ZN::ZNGameCenter;

class GameCenterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GameCenter::ResetForTesting();
        DiscardServiceCompletions();
        ServicesRecorder::Clear();
        g_Results.clear();
    }
    void TearDown() override
    {
        GameCenter::ResetForTesting();
        DiscardServiceCompletions();
        ServicesRecorder::Clear();
        ZNGameCenter::reports = nullptr;
    }
    static ZN::ZNGameCenterCallback* Callback()
    {
        return ZN::MakeDelegate<ZN::ZNGameCenterCallback, GameCenterTests::Listener,
                                &GameCenterTests::Listener::OnResult>(nullptr);
    }
    // Two deliveries: the answer, then what the answer asked for.
    static void Deliver()
    {
        DeliverServiceCompletions();
        DeliverServiceCompletions();
    }
    static std::vector<std::string> Lines(const LogCapture& log)
    {
        std::vector<std::string> lines;
        for (const auto& entry : log.Entries())
            // The wrapper's own lines; the core log's progress line is the achievements'.
            if (entry.text.find("GameCenter") != std::string::npos &&
                entry.text.find(" => ") == std::string::npos)
                lines.push_back(entry.text.substr(0, entry.text.find('\n')));
        return lines;
    }
};

TEST_F(GameCenterTest, SignInLogsItsOutcomeAndTellsTheCallbackWhenThereIsOne)
{
    LogCapture log;
    ZNGameCenter::SignIn(); // refused: nobody accepts it here
    Deliver();
    EXPECT_FALSE(ZNGameCenter::isLoggedIn());
    GameCenter::AcceptSignInForTesting(true);
    ZNGameCenter::SignIn(Callback());
    Deliver();
    EXPECT_TRUE(ZNGameCenter::isLoggedIn());
    EXPECT_EQ(g_Results, (std::vector<bool>{true}));
    EXPECT_EQ(Lines(log), (std::vector<std::string>{"GooglePlay/GameCenter Login Failed",
                                                    "GameCenter Authenticate Succeed"}));
    EXPECT_EQ(ServicesRecorder::Calls(),
              (std::vector<ServiceCall>{{"GameCenter", "Authenticate", {}},
                                        {"GameCenter", "Authenticate", {}},
                                        {"GameCenter", "ShowDefaultAchievementCompletionBanner", {"true"}}}));
}

TEST_F(GameCenterTest, ReportsBeforeSignInFailAndAreNotKeptForLater)
{
    const struct
    {
        const char* name;
        void (*report)(ZN::ZNGameCenterCallback*);
        const char* line;
    } cases[] = {
        {"score",
         [](ZN::ZNGameCenterCallback* c) { ZNGameCenter::ReportScore(10, ZN::Str("Vesk_80stage_fast"), c); },
         "ZNGameCenter.ReportScore Failed"},
        {"achievement",
         [](ZN::ZNGameCenterCallback* c)
         { ZNGameCenter::ReportProgressAchievement(ZN::Str("Vesk_1stage"), 100.0f, c); },
         "ZNGameCenter.ReportProgressAchievement Failed"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_Results.clear();
        LogCapture log;
        c.report(Callback());
        Deliver();
        EXPECT_EQ(g_Results, (std::vector<bool>{false}));
        EXPECT_EQ(Lines(log), (std::vector<std::string>{c.line}));
    }
    GameCenter::AcceptSignInForTesting(true);
    ZNGameCenter::SignIn();
    Deliver();
    ServicesRecorder::Clear();
    Deliver();
    EXPECT_TRUE(ServicesRecorder::Calls().empty()); // nothing replayed after sign-in
}

TEST_F(GameCenterTest, ASignedInScoreReportListsTheLeaderboardByPosition)
{
    GameCenter::AcceptSignInForTesting(true);
    ZNGameCenter::SignIn();
    Deliver();
    ZNGameCenter::ReportScore(120);
    Deliver();
    LogCapture log;
    ZNGameCenter::ReportScore(300, ZNGameCenter::GetLeaderboardID(), Callback());
    Deliver();
    EXPECT_EQ(g_Results, (std::vector<bool>{true}));
    EXPECT_EQ(Lines(log),
              (std::vector<std::string>{"ZNGameCenter.ReportScore Success", "ZNGameCenter : Got Rank 1 300",
                                        "ZNGameCenter : Got Rank 2 120"}));
    EXPECT_EQ(ServicesRecorder::CallsOf("GameCenter").at(2),
              (ServiceCall{"GameCenter", "ReportScore", {"Vesk_80stage_fast", "120"}}));

    LogCapture empty;
    ZNGameCenter::LoadScores({});
    EXPECT_EQ(Lines(empty), (std::vector<std::string>{"ZNGameCenter.Error : no scores found"}));
}

TEST_F(GameCenterTest, AchievementIdentifiersKeepTheirBlankAndTheArraysAreFixed)
{
    GameCenter::AcceptSignInForTesting(true);
    ZNGameCenter::SignIn();
    Deliver();
    LogCapture log;
    ZNGameCenter::ReportProgressAchievement(ZN::Str("Vesk_Episode2 "), 100.0f);
    Deliver();
    EXPECT_EQ(Lines(log).back(), "ZNGameCenter : Got 1 achievements");
    const std::vector<ServiceCall> calls = ServicesRecorder::CallsOf("GameCenter");
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[2], (ServiceCall{"GameCenter", "ReportProgress", {"Vesk_Episode2 ", "100"}}));

    nabrix::ArrayOf<System::String*>* ids = ZNGameCenter::GetAchievementIDArray();
    EXPECT_EQ(ids, ZNGameCenter::GetAchievementIDArray());
    ASSERT_EQ(ids->Length(), 26);
    EXPECT_EQ(ZN::Utf8((*ids)[25]), "Vesk_Zombie4");
    EXPECT_EQ(ZN::Utf8((*ids)[4]), "Vesk_Episode1 ");
    int32_t points = 0;
    for (int32_t i = 0; i < 26; ++i)
        points += (*ZNGameCenter::GetAchievementScoreArray())[i];
    EXPECT_EQ(points, 500);
    EXPECT_EQ(ZN::Utf8(ZNGameCenter::GetLeaderboardID()), "Vesk_80stage_fast");
}
} // namespace
