// The content download's bar on the title, in the whole player on the game's
// built data: a first launch with "-content-server" naming a server
// on 127.0.0.1 that holds back the last file goes from the logo to the
// title, where the bar climbs to the share
// that arrived and waits there under its caption. The observer then puts the
// shown share at one half; two frames on it is drawn two steps further, at
// "52.00%", and matches its reviewed reference. A download that loses the
// server shows the title's network popup, whose title, text and button, as
// the no-network popup's, are in the player's language.
#include "Game/Data/BaseTables.h"
#include "Game/Data/LoadCMS.h"
#include "Game/Data/LocalText.h"
#include "Game/Data/UserData.h"
#include "Game/Screens/MainMenu.h"
#include "Game/Stage/GameManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Time.h"
#include "Platform/Host/PlatformHost.h"
#include "Platform/SystemConfiguration/SCNetworkReachability.h"
#include "Runtime/Loading/LevelPreloadOperation.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Tests/Classes/BuiltGamePlayerTestFixture.h"
#include "Tests/Classes/Screens/ScreensPlayerTestSupport.h"
#include "Tests/Classes/Web/LoopbackHttpServer.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace DownloadBar
{
// The first frame whose Update may put the share at one half: by then the
// title's logo has faded in. The half is put once the files that can
// arrive are in and the bar has come to rest at their share; the files
// come from threads by the wall clock and the frames by the stepped one,
// so on a busy machine that can be some frames later.
constexpr int kHalfFrame = 600;
// Frames the run may wait past kHalfFrame for that.
constexpr int kHalfFrameWait = 600;
std::vector<uint8_t> g_Frame;
int g_FrameWidth = 0, g_FrameHeight = 0;
float g_RestingShare = -1, g_ShareAfter = -1, g_PreviousShare = -1;
int g_Loaded = -1, g_Files = -1, g_TitleFrame = -1, g_HalfAt = -1;
std::string g_Percent, g_Caption;

struct Observer : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Observer);

    void Start() { VelmoEngine::Object::DontDestroyOnLoad(get_gameObject()); }

    void Update()
    {
        const int frame = VelmoEngine::Time::get_frameCount();
        VelmoEngine::GameObject* holder = VelmoEngine::GameObject::Find(ZN::Str("LoadCMS")).Get();
        GameData::LoadCMS* cms =
            holder != nullptr ? holder->GetComponent<GameData::LoadCMS>().Get() : nullptr;
        if (cms == nullptr)
            return;
        if (g_TitleFrame < 0)
            g_TitleFrame = frame;
        // Every file but the held one is in, and the bar no longer moves.
        const bool rested = cms->nFileCount > 0 && cms->nLoadCount + 1 >= cms->nFileCount &&
                            cms->fakePercent == g_PreviousShare;
        g_PreviousShare = cms->fakePercent;
        if (g_HalfAt < 0 && frame >= kHalfFrame && (rested || frame == kHalfFrame + kHalfFrameWait))
        {
            g_HalfAt = frame;
            g_RestingShare = cms->fakePercent;
            g_Loaded = cms->nLoadCount;
            g_Files = cms->nFileCount;
            cms->fakePercent = 0.5f;
        }
        if (g_HalfAt < 0)
            return;
        if (frame == g_HalfAt + 1)
            DrawThisFrame(); // read back in the next update
        if (frame == g_HalfAt + 2)
        {
            // The frame presented last: drawn after the two Updates that
            // stepped the half share.
            g_Frame = PlatformHost::Current()->LastFrame();
            g_FrameWidth = PlatformHost::Current()->LastFrameWidth();
            g_FrameHeight = PlatformHost::Current()->LastFrameHeight();
            g_ShareAfter = cms->fakePercent;
            g_Percent = ZN::Utf8(cms->textPercent->get_text());
            g_Caption = ZN::Utf8(cms->loading->get_text());
            PlatformHost::Current()->RequestQuit();
        }
    }
};
} // namespace DownloadBar

namespace NetworkPopups
{
// The popup the download showed on the title, and the title, text and
// button of each of the title's two network popups as the title filled
// them in.
std::string g_Shown;
struct Texts
{
    std::string title = "<not shown>", text = "<not shown>", button = "<not shown>";
};
Texts g_NoNetwork, g_Unstable;

std::string Of(VelmoEngine::UI::Text* text)
{
    return text != nullptr ? ZN::Utf8(text->get_text()) : "<none>";
}

struct Observer : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Observer);

    void Start() { VelmoEngine::Object::DontDestroyOnLoad(get_gameObject()); }

    void Update()
    {
        if (!g_Shown.empty())
            return;
        VelmoEngine::GameObject* title = VelmoEngine::GameObject::Find(ZN::Str("Title")).Get();
        auto* menu = title != nullptr ? title->GetComponent<GameScreens::MainMenu>().Get() : nullptr;
        if (menu == nullptr)
            return;
        for (const char* popup : {"NoNetwork", "UnstableNetwork"})
            if (VelmoEngine::GameObject::Find(ZN::Str(std::string("Popup") + popup)).Get() != nullptr)
                g_Shown = popup;
        if (g_Shown.empty())
            return;
        g_NoNetwork = {Of(menu->titleNoNetwork), Of(menu->textNoNetwork), Of(menu->systemNoNetwork)};
        g_Unstable = {Of(menu->titleUnstableNetwork), Of(menu->textUnstableNetwork),
                      Of(menu->systemUnstableNetwork)};
        PlatformHost::Current()->RequestQuit();
    }
};
} // namespace NetworkPopups

NABRIX_DEFINE_CLASS(NetworkPopups::Observer, VelmoEngine::ScriptBehaviour, "Game", "NetworkPopupTests",
                    "Observer")
{
    b.Method<&NetworkPopups::Observer::Start>("Start");
    b.Method<&NetworkPopups::Observer::Update>("Update");
}

NABRIX_DEFINE_CLASS(DownloadBar::Observer, VelmoEngine::ScriptBehaviour, "Game", "DownloadBarTests",
                    "Observer")
{
    b.Method<&DownloadBar::Observer::Start>("Start");
    b.Method<&DownloadBar::Observer::Update>("Update");
}

namespace
{
void LoadSceneAndObserverOf(const char* nameSpace)
{
    LoadFirstLevel();
    Velmo::GameObject* go = CreateGameObject("Observer", "Transform", nullptr);
    std::string error;
    AddComponent(*go, kClassIDScriptBehaviour, ScriptingClassFromName("Game.dll", nameSpace, "Observer"),
                 &error);
    if (!error.empty())
        ADD_FAILURE() << error;
}

void LoadSceneAndObserver()
{
    LoadSceneAndObserverOf("DownloadBarTests");
}

void LoadSceneAndNetworkObserver()
{
    LoadSceneAndObserverOf("NetworkPopupTests");
}

const char* const kTables[] = {"RVArtData.rvd",       "RVEpisodeData.rvd",   "RVMissionData.rvd",
                               "RVBubbleData.rvd",    "RVCutSceneData.rvd",  "RVIngameTipData.rvd",
                               "RVLocalText_Eng.rvd", "RVLocalText_Kor.rvd", "RVLocalText_Jap.rvd",
                               "RVLocalText_Chi.rvd", "RVLocalText_Fre.rvd", "RVLocalText_Ger.rvd"};

std::string ShippedTable(const std::string& name)
{
    std::ifstream in(std::string(VELMO_SOURCE_DIR) + "/Content/DataStorage/" + name + ".txt",
                     std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

class ContentDownloadBarPlayerTest : public BuiltGamePlayerTest
{
protected:
    void SetUp() override
    {
        BuiltGamePlayerTest::SetUp();
        GetPlayerServices().loadFirstLevel = &LoadSceneAndObserver;
        Host().UseSteppedClock();
        TimeManager::SetClockOverrideForTesting(&SteppedHostClock);
        SCNetworkReachabilitySetFlagsForTesting(true, kSCNetworkReachabilityFlagsReachable);
        ResetGame();
    }

    void TearDown() override
    {
        SCNetworkReachabilityUseMachineForTesting();
        static const char* plain[] = {"VelmoPlayer", nullptr};
        nabrix::SetCommandLine(1, plain);
        TimeManager::SetClockOverrideForTesting(nullptr);
        ScreensPlayerTest::DeviceLanguage::PutBack();
        ResetGame();
        BuiltGamePlayerTest::TearDown();
    }

    static void ResetGame()
    {
        GameData::DataContainer::ResetAll();
        GameData::UserData::ResetAll();
        GameData::LocalTextData::instance = nullptr;
        GameStage::GameManager::isInit = false;
        DownloadBar::g_Frame.clear();
        DownloadBar::g_RestingShare = DownloadBar::g_ShareAfter = DownloadBar::g_PreviousShare = -1;
        DownloadBar::g_Loaded = DownloadBar::g_Files = DownloadBar::g_TitleFrame = DownloadBar::g_HalfAt = -1;
        DownloadBar::g_Percent.clear();
        DownloadBar::g_Caption.clear();
        NetworkPopups::g_Shown.clear();
        NetworkPopups::g_NoNetwork = NetworkPopups::g_Unstable = NetworkPopups::Texts{};
    }

    // The player's command line naming the content server.
    static void UseServer(const std::string& url)
    {
        static std::string address;
        address = url;
        static char name[] = "VelmoPlayer";
        static char option[] = "-content-server";
        static char* with[] = {name, option, nullptr, nullptr};
        with[2] = address.data();
        nabrix::SetCommandLine(3, with);
    }
};

TEST_F(ContentDownloadBarPlayerTest, TheBarAndItsPercentageClimbToTheArrivedShareUnderTheCaption)
{
    LoopbackHttpServer server;
    auto serve = [&](const std::string& path, const std::string& body)
    { server.Route(path, [body](const HttpRequest&, HttpConnection& c) { c.Respond(200, "OK", body); }); };
    serve("/RVVersion.rvd", "2026-12");
    serve("/rvx/RVStageData.rvx", "1");
    serve("/rvx/RVStageSpotData.rvx", "1");
    serve("/rvx/RVStageData_1.rvx", ShippedTable("StageData_1"));
    serve("/rvx/RVStageSpotData_1.rvx", ShippedTable("StageSpotData_1"));
    for (const char* table : kTables)
    {
        if (std::string(table) == "RVLocalText_Ger.rvd")
            continue;
        std::string name = std::string(table).substr(2); // "ArtData.rvd"
        serve("/rvd/" + std::string(table), ShippedTable(name.substr(0, name.size() - 4)));
    }
    // The last file never comes while the player runs.
    server.Route("/rvd/RVLocalText_Ger.rvd",
                 [&server](const HttpRequest&, HttpConnection&)
                 {
                     server.Reached("held");
                     server.gate.Pass(server.stopping);
                 });
    UseServer(server.Url("/"));
    Host().SetFrameLimit(DownloadBar::kHalfFrame + DownloadBar::kHalfFrameWait + 20);
    Host().SetCaptureFrames(true);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception")) << log.Text();
    EXPECT_FALSE(log.Contains("is not set")) << log.Text(); // every display reference is set

    // The stage, its spot file and eleven tables came; the last table is
    // held back.
    EXPECT_GT(DownloadBar::g_TitleFrame, 0);
    EXPECT_LT(DownloadBar::g_TitleFrame, DownloadBar::kHalfFrame - 300) << "the title came late";
    EXPECT_EQ(DownloadBar::g_Loaded, 13);
    EXPECT_EQ(DownloadBar::g_Files, 14);
    EXPECT_NEAR(DownloadBar::g_RestingShare, 13.0f / 14.0f, 0.0011f);
    EXPECT_NEAR(DownloadBar::g_ShareAfter, 0.52f, 1e-5f);
    EXPECT_EQ(DownloadBar::g_Percent, "52.00%");
    // A first launch's caption: row 35 of the "system" texts.
    EXPECT_FALSE(DownloadBar::g_Caption.empty());
    const int width = DownloadBar::g_FrameWidth, height = DownloadBar::g_FrameHeight;
    ASSERT_GT(width, 0);
    ASSERT_GE(DownloadBar::g_Frame.size(), size_t(width) * size_t(height) * 4);
    EXPECT_TRUE(
        MatchesReferenceImage("Screens/download-bar.png", DownloadBar::g_Frame.data(), width, height, 8));
}
} // namespace

namespace
{
TEST_F(ContentDownloadBarPlayerTest, TheTitlesNetworkPopupsSayWhatWentWrongInThePlayersLanguage)
{
    // The server answers the version and then loses the stage count: the
    // unstable-network popup opens. The no-network popup (a first launch
    // that finds no network before the user table is stored) has its texts
    // filled beside it.
    struct Case
    {
        const char* language;
        const char* title;
        const char* noNetwork;
        const char* unstable;
        const char* button;
    };
    const Case cases[] = {
        {"en-US", "Network error",
         "Velmo needs the internet to download its content the first time. Connect and start the game again.",
         "The connection was lost while the game's content was downloading. Start the game again when your "
         "connection is steady.",
         "OK"},
        {"de-DE", "Netzwerkfehler",
         "Velmo braucht beim ersten Start das Internet, um seine Inhalte zu laden. Verbinde dich und starte "
         "das "
         "Spiel neu.",
         "Die Verbindung ist beim Laden der Inhalte abgebrochen. Starte das Spiel neu, sobald deine "
         "Verbindung "
         "stabil ist.",
         "OK"},
        {"ko-KR", "네트워크 오류",
         "처음 실행할 때 게임 데이터를 내려받으려면 인터넷이 필요해요. 연결한 뒤 게임을 다시 시작하세요.",
         "게임 데이터를 내려받는 중에 연결이 끊겼어요. 연결이 안정되면 게임을 다시 시작하세요.", "확인"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.language);
        if (&c != &cases[0])
        {
            // A new player on another device.
            TearDown();
            SetUp();
        }
        GetPlayerServices().loadFirstLevel = &LoadSceneAndNetworkObserver;
        ScreensPlayerTest::DeviceLanguage::Choose(c.language);
        LoopbackHttpServer server;
        server.Route("/RVVersion.rvd", [](const HttpRequest&, HttpConnection& connection)
                     { connection.Respond(200, "OK", "2026-12"); });
        UseServer(server.Url("/"));
        Host().SetFrameLimit(1200);
        LogCapture log;
        ASSERT_EQ(RunPlayer(), 0) << log.Text();
        EXPECT_FALSE(log.Contains("Exception")) << log.Text();

        EXPECT_EQ(NetworkPopups::g_Shown, "UnstableNetwork");
        EXPECT_EQ(NetworkPopups::g_Unstable.title, c.title);
        EXPECT_EQ(NetworkPopups::g_Unstable.text, c.unstable);
        EXPECT_EQ(NetworkPopups::g_Unstable.button, c.button);
        EXPECT_EQ(NetworkPopups::g_NoNetwork.title, c.title);
        EXPECT_EQ(NetworkPopups::g_NoNetwork.text, c.noNetwork);
        EXPECT_EQ(NetworkPopups::g_NoNetwork.button, c.button);
    }
}
} // namespace
