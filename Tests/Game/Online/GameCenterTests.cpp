// The Game Center wrapper over the engine's social platform, with the
// GameKit stand-in answering on a thread of its own: sign-in with and
// without a callback, reports before and after sign-in, the score list
// logged by position, identifiers with their trailing blank, and the fixed
// identifier and points arrays.
#include "Game/Online/ZNGameCenter.h"
#include "Game/ZN/ZNCallback.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/SocialGameCenter.h"
#include "Platform/GameKit/GameKit.h"
#include "Platform/Services/ServicesRecorder.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Platform/iOS/GameCenter.h"
#include "Runtime/Player/PlayerServices.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingGfxDevice.h"
#include "Tests/Support/ScriptTestFixture.h"

#include <gtest/gtest.h>

namespace GameCenterTests
{
// Outcomes in the order the callbacks arrive. They sit in a global because OnResult is static and
// has no instance to write to. SetUp empties the list, and a test that loops over several cases
// has to empty it again before each one.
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

class GameCenterTest : public ScriptTestFixture
{
protected:
    // The hook is set in the constructor because gtest constructs the fixture before it calls
    // SetUp, so the Texture2D registration is in place by the time the base SetUp runs.
    GameCenterTest()
    {
        m_PreRegisterMoreClasses = [] { PreRegisterEngineClass_Texture2D(); };
    }
    void SetUp() override
    {
        // Remembers the device in use, or null when there is none, so that TearDown can put back
        // exactly what was there. The recording device goes in before the base SetUp, so whatever
        // that starts already sees it.
        m_PreviousDevice = IsGfxDevice() ? &GetGfxDevice() : nullptr;
        SetGfxDevice(&m_Device);
        ScriptTestFixture::SetUp();
        gGraphicsCaps.maxTextureSize = 4096;
        GameKit::ResetForTesting();
        ResetGameCenterForTesting();
        VelmoEngine::SocialPlatforms::GameCenter::GameCenterPlatform::ResetForTesting();
        // Connects the Game Center queue to the player's service hooks, since answers come from
        // another thread and have to be handed over during a frame. TearDown sets the pointer back
        // to null, so later tests do not drain this queue.
        GetPlayerServices().processGameCenterQueue = &ProcessGameCenterQueue;
        ServicesRecorder::Clear();
        g_Results.clear();
    }
    void TearDown() override
    {
        GameKit::ResetForTesting();
        ResetGameCenterForTesting();
        VelmoEngine::SocialPlatforms::GameCenter::GameCenterPlatform::ResetForTesting();
        GetPlayerServices().processGameCenterQueue = nullptr;
        ServicesRecorder::Clear();
        // A static of the wrapper outlives the test, so the reference is dropped here, before the
        // base TearDown runs.
        ZNGameCenter::reports = nullptr;
        ScriptTestFixture::TearDown();
        // The device is swapped back last, in the reverse order of SetUp. m_Device is a member and
        // dies with the fixture, so the global pointer must have left it by then.
        SetGfxDevice(m_PreviousDevice);
    }
    // GameKit present; it signs in when accept says so, and reports two
    // scores and one achievement when asked for them.
    static void GameKitAnswers(bool accept)
    {
        GameKit::SetPresentForTesting(true);
        // The handler is kept and called later, which is why accept is captured by value. A second
        // call to GameKitAnswers changes the answers in the middle of a test: the sign-in test
        // first refuses and then accepts.
        GameKit::ServeRequestsForTesting(
            [accept](const GameKit::Request& request)
            {
                GameKit::Reply reply;
                // Only the authenticate call can come back as authenticated. The other calls carry
                // false here even when accept is true, and deliver their data through scores or
                // achievements.
                reply.authenticated = accept && request.call == "authenticate";
                if (request.call == "loadScores")
                    reply.scores =
                        std::vector<GameKit::GKScore>{{"Vesk_80stage_fast", 300, 0, "300", "G:1", 1},
                                                      {"Vesk_80stage_fast", 120, 0, "120", "G:2", 2}};
                if (request.call == "loadAchievements")
                    reply.achievements = std::vector<GameKit::GKAchievement>{{"Vesk_1stage", 100, true}};
                return reply;
            });
    }
    static ZN::ZNGameCenterCallback* Callback()
    {
        // The target is null because OnResult is a static method, so the delegate has no object to
        // be bound to.
        return ZN::MakeDelegate<ZN::ZNGameCenterCallback, GameCenterTests::Listener,
                                &GameCenterTests::Listener::OnResult>(nullptr);
    }
    // Frames until every answer GameKit gave has reached the wrapper.
    void Deliver()
    {
        // One answer can cause the next request: a score report is followed by a score load. Each
        // round waits until GameKit is idle and then runs a frame that hands the answers over. A
        // request made in that frame is waited for in the next round, so four rounds cover a short
        // chain of calls.
        for (int i = 0; i < 4; ++i)
        {
            GameKit::WaitUntilIdleForTesting();
            RunFrame();
        }
    }
    // Reduces the log to the entries the tests compare word for word. An entry counts when it
    // contains "GameCenter" and has no " => ". Text after the first line break is cut off; without
    // a line break find gives npos, and substr keeps the whole entry.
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
    RecordingGfxDevice m_Device;
    // Null means that no device existed before the test, and that null is what TearDown hands
    // back.
    GfxDevice* m_PreviousDevice = nullptr;
};

TEST_F(GameCenterTest, SignInLogsItsOutcomeAndTellsTheCallbackWhenThereIsOne)
{
    LogCapture log;
    GameKitAnswers(false);
    // Signing in without a callback must still log its outcome. That no callback ran shows further
    // down, where g_Results holds a single false after two failed attempts but the log holds two
    // failure lines.
    ZNGameCenter::SignIn();
    Deliver();
    EXPECT_FALSE(ZNGameCenter::isLoggedIn());
    ZNGameCenter::SignIn(Callback());
    Deliver();
    EXPECT_EQ(g_Results, (std::vector<bool>{false}));
    GameKitAnswers(true);
    ZNGameCenter::SignIn(Callback());
    Deliver();
    EXPECT_TRUE(ZNGameCenter::isLoggedIn());
    EXPECT_EQ(g_Results, (std::vector<bool>{false, true}));
    EXPECT_EQ(Lines(log), (std::vector<std::string>{"GooglePlay/GameCenter Login Failed",
                                                    "GooglePlay/GameCenter Login Failed",
                                                    "GameCenter Authenticate Succeed"}));
    // Three attempts give three Authenticate calls, but the banner setting appears once, after the
    // attempt that succeeded. A failed sign-in must not reach that step.
    EXPECT_EQ(ServicesRecorder::CallsOf("GameCenter"),
              (std::vector<ServiceCall>{{"GameCenter", "Authenticate", {}},
                                        {"GameCenter", "Authenticate", {}},
                                        {"GameCenter", "Authenticate", {}},
                                        {"GameCenter", "ShowDefaultAchievementCompletionBanner", {"true"}}}));
}

TEST_F(GameCenterTest, ReportsBeforeSignInFailAndAreNotKeptForLater)
{
    GameKitAnswers(true);
    // The two reports take different arguments, so each is wrapped in a lambda that needs only the
    // callback. The lambdas capture nothing, which lets them convert to the plain function pointer
    // in the table.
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
        // No Deliver follows this call, so the checks below see only what happened inside the call
        // itself. An answer that needed a frame would leave g_Results empty here.
        c.report(Callback());
        // Answered at once: the platform was not asked.
        EXPECT_EQ(g_Results, (std::vector<bool>{false}));
        EXPECT_EQ(Lines(log), (std::vector<std::string>{c.line}));
        EXPECT_TRUE(log.Contains("Must authenticate first"));
    }
    ZNGameCenter::SignIn();
    Deliver();
    // Drops the calls that sign-in itself recorded. What the list holds after the next Deliver can
    // then only come from the frames that follow, and it has to be empty.
    ServicesRecorder::Clear();
    Deliver();
    EXPECT_TRUE(ServicesRecorder::Calls().empty()); // nothing replayed after sign-in
}

TEST_F(GameCenterTest, ASignedInScoreReportListsTheLeaderboardByPosition)
{
    GameKitAnswers(true);
    ZNGameCenter::SignIn();
    Deliver();
    // Capturing starts after sign-in, so the sign-in's success line is not among the lines
    // compared below.
    LogCapture log;
    ZNGameCenter::ReportScore(300, ZNGameCenter::GetLeaderboardID(), Callback());
    Deliver();
    // One result only: the score load that follows the report logs its list but does not call the
    // callback a second time.
    EXPECT_EQ(g_Results, (std::vector<bool>{true}));
    EXPECT_EQ(Lines(log),
              (std::vector<std::string>{"ZNGameCenter.ReportScore Success", "ZNGameCenter : Got Rank 1 300",
                                        "ZNGameCenter : Got Rank 2 120"}));
    // Entries 0 and 1 are the sign-in's Authenticate and banner calls, so the report is entry 2
    // and the load it causes is entry 3. The score is recorded as text, 300 as "300".
    EXPECT_EQ(ServicesRecorder::CallsOf("GameCenter").at(2),
              (ServiceCall{"GameCenter", "ReportScore", {"Vesk_80stage_fast", "300"}}));
    EXPECT_EQ(ServicesRecorder::CallsOf("GameCenter").at(3),
              (ServiceCall{"GameCenter", "LoadScores", {"Vesk_80stage_fast"}}));

    LogCapture empty;
    // An array of length zero is a case of its own: it logs the error line and no rank lines. The
    // call is made directly, so no frame is needed before the check.
    ZNGameCenter::LoadScores(nabrix::ArrayOf<VelmoEngine::SocialPlatforms::IScore*>::New(0));
    EXPECT_EQ(Lines(empty), (std::vector<std::string>{"ZNGameCenter.Error : no scores found"}));
}

TEST_F(GameCenterTest, AchievementIdentifiersKeepTheirBlankAndTheArraysAreFixed)
{
    GameKitAnswers(true);
    ZNGameCenter::SignIn();
    Deliver();
    LogCapture log;
    ZNGameCenter::ReportProgressAchievement(ZN::Str("Vesk_Episode2 "), 100.0f);
    Deliver();
    // The count comes from the single achievement that GameKitAnswers returns, not from the one
    // reported here.
    EXPECT_EQ(Lines(log).back(), "ZNGameCenter : Got 1 achievements");
    const std::vector<ServiceCall> calls = ServicesRecorder::CallsOf("GameCenter");
    // The assertion ends the test before calls[2] could read past the end of the list.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[2], (ServiceCall{"GameCenter", "ReportProgress", {"Vesk_Episode2 ", "100"}}));
    // The identifier is checked at two levels, first as the wrapper's platform call and then as
    // the request that GameKit received. Trimming at either level would break the match with
    // "Vesk_Episode2 ".
    bool reachedGameKit = false;
    for (const ServiceCall& call : ServicesRecorder::CallsOf("GameKit"))
        reachedGameKit |= call.call == "reportAchievement" && call.arguments.at(0) == "Vesk_Episode2 ";
    EXPECT_TRUE(reachedGameKit) << "the blank is sent with the identifier";

    nabrix::ArrayOf<System::String*>* ids = ZNGameCenter::GetAchievementIDArray();
    // Compares pointers, not contents: both calls have to return the same array object. A caller
    // that wrote into it would therefore change it for every other caller.
    EXPECT_EQ(ids, ZNGameCenter::GetAchievementIDArray());
    ASSERT_EQ(ids->Length(), 26);
    EXPECT_EQ(ZN::Utf8((*ids)[25]), "Vesk_Zombie4");
    // Entry 4 ends in a blank and entry 25 does not, so the blank belongs to single identifiers
    // and cannot be added or trimmed for the whole array.
    EXPECT_EQ(ZN::Utf8((*ids)[4]), "Vesk_Episode1 ");
    int32_t points = 0;
    // Reads one points entry for each of the 26 identifiers. A change to one entry has to be
    // balanced by another, or the total of 500 no longer holds.
    for (int32_t i = 0; i < 26; ++i)
        points += (*ZNGameCenter::GetAchievementScoreArray())[i];
    EXPECT_EQ(points, 500);
    EXPECT_EQ(ZN::Utf8(ZNGameCenter::GetLeaderboardID()), "Vesk_80stage_fast");
}
} // namespace
