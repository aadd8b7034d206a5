// Game Center through the whole player: a replayed tap makes a level script
// sign in through Social; with GameKit present (answered on a thread of the
// test's own) the script then reports a score and shows a banner the ad
// stand-in fills, each answer arriving at the end of a frame on the main
// thread; without GameKit the script hears at once that nobody signed in.
#include "Managed/VelmoEngine/ADBannerView.h"
#include "Managed/VelmoEngine/Input.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/SocialGameCenter.h"
#include "Managed/VelmoEngine/SocialPlatforms.h"
#include "Managed/VelmoEngine/Time.h"
#include "Platform/GameKit/GameKit.h"
#include "Platform/Nabrix/Corlib/Corlib.h"
#include "Platform/Services/ServicesRecorder.h"
#include "Platform/iAd/ADBannerView.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Platform/iOS/GameCenter.h"
#include "Runtime/Player/PlayerServices.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <string>
#include <vector>

namespace GameCenterGame
{
using namespace VelmoEngine::SocialPlatforms;
std::vector<std::string> g_Frames;
std::string g_Heard;

void Hear(const std::string& what)
{
    g_Heard += " " + what + (CurrentThreadIsMainThread() ? "" : " (off the main thread)");
}

// Signs in on a tap; once signed in, reports a score and shows a banner.
// Writes each frame what it heard since the last one.
struct LeaderScript : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(LeaderScript);
    static nabrix::Ref<LeaderScript> s_Script;

    void Update()
    {
        std::string line = std::to_string(VelmoEngine::Time::get_frameCount()) + ":";
        if (VelmoEngine::Input::GetMouseButtonDown(0))
        {
            s_Script = this;
            line += " tap";
            VelmoEngine::Social::get_localUser()->Authenticate(
                nabrix::MakeDelegate<BoolCallback, &LeaderScript::SignedIn>());
        }
        if (banner != nullptr && banner->get_loaded() && !bannerSeen)
        {
            bannerSeen = true;
            line += " banner loaded";
        }
        line += g_Heard;
        g_Heard.clear();
        g_Frames.push_back(line);
    }
    // GameKit's thread answers before the frame ends.
    void LateUpdate() { GameKit::WaitUntilIdleForTesting(); }

    static void SignedIn(bool ok)
    {
        ILocalUser* user = VelmoEngine::Social::get_localUser();
        if (!ok)
        {
            Hear("not signed in");
            return;
        }
        auto* profile = static_cast<Impl::UserProfile*>(static_cast<System::Object*>(user));
        const std::u16string name(profile->get_userName()->Chars(),
                                  static_cast<size_t>(profile->get_userName()->length));
        Hear("signed in as " + std::string(name.begin(), name.end()));
        VelmoEngine::Social::ReportScore(1200, nabrix::StringNewUtf8("Vesk_leaderboard"),
                                         nabrix::MakeDelegate<BoolCallback, &LeaderScript::Reported>());
        s_Script->banner = nabrix::New<VelmoEngine::ADBannerView>(VelmoEngine::ADBannerViewType::Banner,
                                                                  VelmoEngine::ADBannerViewLayout::Top);
        s_Script->banner->set_visible(true);
    }
    static void Reported(bool ok) { Hear(ok ? "score reported" : "score refused"); }

    nabrix::Ref<VelmoEngine::ADBannerView> banner;
    bool bannerSeen = false;
};

nabrix::Ref<LeaderScript> LeaderScript::s_Script;

NABRIX_DEFINE_CLASS(LeaderScript, VelmoEngine::ScriptBehaviour, "GameCenterGame", "", "LeaderScript")
{
    b.StaticField("s_Script", &LeaderScript::s_Script);
    b.Field<&LeaderScript::banner>("banner");
    b.Field<&LeaderScript::bannerSeen>("bannerSeen");
    b.Method<&LeaderScript::Update>("Update");
    b.Method<&LeaderScript::LateUpdate>("LateUpdate");
    b.Method<&LeaderScript::SignedIn>("SignedIn");
    b.Method<&LeaderScript::Reported>("Reported");
}
} // namespace GameCenterGame

namespace
{
void LoadGameCenterLevel()
{
    Velmo::GameObject* go = CreateGameObject("Leader", "Transform", nullptr);
    std::string error;
    AddComponent(*go, kClassIDScriptBehaviour, GameCenterGame::LeaderScript::StaticClass(), &error);
    EXPECT_EQ(error, "");
}

class GameCenterPlayerTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        GetPlayerServices().loadFirstLevel = &LoadGameCenterLevel;
        GameCenterGame::g_Frames.clear();
        GameCenterGame::g_Heard.clear();
        GameKit::ResetForTesting();
        ResetGameCenterForTesting();
        VelmoEngine::SocialPlatforms::GameCenter::GameCenterPlatform::ResetForTesting();
        VelmoEngine::ActivePlatform::set_Instance(nullptr);
        ServicesRecorder::Clear();
        UseReplay("2 down 0 100 300\n"
                  "2 up 0 100 300\n");
        Host().SetFrameLimit(8);
    }
    void TearDown() override
    {
        GameKit::ResetForTesting();
        ResetGameCenterForTesting();
        ::ADBannerView::SetAdsAvailableForTesting(false);
        GameCenterGame::LeaderScript::s_Script = nullptr;
        ServicesRecorder::Clear();
        WholePlayerTest::TearDown();
    }
    void ExpectFrames(const std::vector<std::string>& expected)
    {
        std::string all;
        for (const std::string& frame : GameCenterGame::g_Frames)
            all += frame + "\n";
        ASSERT_GE(GameCenterGame::g_Frames.size(), expected.size()) << all;
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(GameCenterGame::g_Frames[i], expected[i]) << all;
    }
};

TEST_F(GameCenterPlayerTest, WithGameKitATapSignsInReportsAScoreAndShowsABanner)
{
    GameKit::SetPresentForTesting(true);
    GameKit::SetSignInPlayerForTesting("G:7", "Vesk");
    ::ADBannerView::SetAdsAvailableForTesting(true);
    GameKit::ServeRequestsForTesting(
        [](const GameKit::Request& request)
        {
            GameKit::Reply reply;
            reply.authenticated = request.call == "authenticate";
            return reply;
        });
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    GameKit::StopServingForTesting();

    // Frame 2's tap signs in; the answer comes at that frame's end, where
    // the script reports the score and asks for the banner, whose ad comes
    // on the run loop's next turn; the report's answer ends frame 3.
    ExpectFrames({"1:", "2: tap", "3: banner loaded signed in as Vesk", "4: score reported", "5:"});
    std::vector<std::string> calls;
    for (const ServiceCall& call : ServicesRecorder::CallsOf("GameKit"))
    {
        std::string text = call.call;
        for (const std::string& argument : call.arguments)
            text += " " + argument;
        calls.push_back(text);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"authenticate", "loadPhoto G:7 0",
                                               "reportScore Vesk_leaderboard 1200"}));
    EXPECT_FALSE(log.Contains("off the main thread"));
}

TEST_F(GameCenterPlayerTest, WithoutGameKitTheScriptHearsItIsNotSignedIn)
{
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    // Answered before Authenticate returned, within the tap's frame.
    ExpectFrames({"1:", "2: tap not signed in", "3:", "4:", "5:"});
    EXPECT_TRUE(ServicesRecorder::CallsOf("GameKit").empty());
}
} // namespace
