// A download in the player's real frame loop: the shell and the engine
// started headless as VelmoPlayer starts them, a script whose coroutine
// yields a WWW from the first scene, and the connection's events delivered
// by the main run loop between frames.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/WWW.h"
#include "Platform/Nabrix/Corlib/Corlib.h"
#include "Platform/Nabrix/Coroutine.h"
#include "Runtime/Loading/WebStream/WebStreamFile.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Classes/HeadlessShellTestFixture.h"
#include "Tests/Classes/Web/LoopbackHttpServer.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/LogCapture.h"
#include "tools/WebStreamWriter/WebStreamWriter.h"

#include <string>

namespace PlayerWeb
{
std::string g_Url;
std::string g_Text;
int g_StartFrame = -1;
int g_ResumeFrame = -1;

// Loads a text when it starts and asks the player to quit once it has it.
struct Loader : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Loader);
    nabrix::Enumerator Start()
    {
        g_StartFrame = VelmoEngine::Time::get_frameCount();
        VelmoEngine::WWW* www = nabrix::New<VelmoEngine::WWW>(nabrix::StringNewUtf8(g_Url.c_str()));
        co_yield www;
        g_ResumeFrame = VelmoEngine::Time::get_frameCount();
        g_Text = ScriptingStringToUtf8(static_cast<ScriptingStringPtr>(www->get_text()));
        PlatformHost::Current()->RequestQuit();
    }
};

NABRIX_DEFINE_CLASS(Loader, VelmoEngine::ScriptBehaviour, "PlayerWebGame", "", "Loader")
{
    b.Method<&Loader::Start>("Start");
}

std::string g_Error;
bool g_HadBundle = false;

// Waits for an archive's download and keeps its error and whether it gave
// a bundle.
struct ArchiveLoader : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(ArchiveLoader);
    nabrix::Enumerator Start()
    {
        g_StartFrame = VelmoEngine::Time::get_frameCount();
        VelmoEngine::WWW* www = nabrix::New<VelmoEngine::WWW>(nabrix::StringNewUtf8(g_Url.c_str()));
        co_yield www;
        g_ResumeFrame = VelmoEngine::Time::get_frameCount();
        if (System::String* error = www->get_error())
            g_Error = ScriptingStringToUtf8(reinterpret_cast<ScriptingStringPtr>(error));
        g_HadBundle = www->get_assetBundle() != nullptr;
        PlatformHost::Current()->RequestQuit();
    }
};

NABRIX_DEFINE_CLASS(ArchiveLoader, VelmoEngine::ScriptBehaviour, "PlayerWebGame", "", "ArchiveLoader")
{
    b.Method<&ArchiveLoader::Start>("Start");
}
} // namespace PlayerWeb

namespace
{
ScriptRuntimeManager* g_Manager = nullptr;
std::vector<ScriptingImagePtr> g_PreviousImages;

const char* g_LoaderClass = "Loader";

void LoadSceneWithLoader()
{
    InitializeScriptingRuntime();
    g_PreviousImages = GetScriptingAssemblyImages();
    StartScriptingEngineClasses();
    g_Manager = LoadScriptingManager("VelmoEngine.dll", "PlayerWebGame.dll");
    Velmo::GameObject* go = CreateGameObject("Loader", "Transform", nullptr);
    std::string error;
    AddComponent(*go, kClassIDScriptBehaviour, ScriptingClassFromName("PlayerWebGame.dll", "", g_LoaderClass),
                 &error);
}

void UnloadScene()
{
    UnloadScriptedScene(g_Manager, g_PreviousImages);
    g_Manager = nullptr;
}

class PlayerDownloadTest : public HeadlessShellTest
{
protected:
    void SetUp() override
    {
        HeadlessShellTest::SetUp();
        GetPlayerServices().loadFirstLevel = &LoadSceneWithLoader;
        GetPlayerServices().unloadScene = &UnloadScene;
    }

    void TearDown() override
    {
        g_LoaderClass = "Loader";
        GetPlayerServices().loadFirstLevel = nullptr;
        GetPlayerServices().unloadScene = nullptr;
        HeadlessShellTest::TearDown();
    }

    // Runs the player on a scene whose script waits for the archive's download;
    // returns the download's error once it was done.
    std::string ErrorOfArchiveDownload(const std::vector<uint8_t>& archive, uint64_t limit)
    {
        LoopbackHttpServer server;
        server.Route("/a.velmo3d",
                     [&](const HttpRequest&, HttpConnection& connection)
                     {
                         connection.Write("HTTP/1.1 200 OK\r\nContent-Length: " +
                                          std::to_string(archive.size()) + "\r\n\r\n");
                         connection.Write(std::string(archive.begin(), archive.end()));
                     });
        PlayerWeb::g_Url = server.Url("/a.velmo3d");
        PlayerWeb::g_Error.clear();
        PlayerWeb::g_HadBundle = true;
        PlayerWeb::g_ResumeFrame = -1;
        g_LoaderClass = "ArchiveLoader";
        SetWebStreamDecodedSizeLimit(limit);
        // A guard only: the script asks to quit once the download is done.
        Host().SetFrameLimit(20000);
        const int exitCode = RunPlayer();
        SetWebStreamDecodedSizeLimit(kDefaultWebStreamDecodedSizeLimit);
        EXPECT_EQ(exitCode, 0);
        EXPECT_GT(PlayerWeb::g_ResumeFrame, PlayerWeb::g_StartFrame) << "never done";
        EXPECT_FALSE(PlayerWeb::g_HadBundle);
        const std::string suffix = " URL: " + PlayerWeb::g_Url;
        const std::string& error = PlayerWeb::g_Error;
        EXPECT_TRUE(error.size() > suffix.size() &&
                    error.compare(error.size() - suffix.size(), suffix.size(), suffix) == 0)
            << error;
        return error.size() > suffix.size() ? error.substr(0, error.size() - suffix.size()) : error;
    }
};

TEST_F(PlayerDownloadTest, ACoroutineInThePlayerResumesWithTheDownloadedText)
{
    LoopbackHttpServer server;
    server.Route("/greeting",
                 [&](const HttpRequest&, HttpConnection& c)
                 {
                     c.Write("HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: "
                             "12\r\n\r\nhello ");
                     // The rest only once the player has run frames with the body half there.
                     server.Reached("half");
                     if (server.gate.Pass(server.stopping))
                         c.Write("player");
                 });
    PlayerWeb::g_Url = server.Url("/greeting");
    std::thread release(
        [&]
        {
            if (server.WaitUntilReached("half"))
                server.gate.Open();
        });
    // A guard only: the script asks to quit once it has the text.
    Host().SetFrameLimit(1000000);
    LogCapture log;
    EXPECT_EQ(RunPlayer(), 0);
    server.Reached("half"); // lets the helper end even if the request never came
    release.join();
    EXPECT_EQ(PlayerWeb::g_Text, "hello player") << log.Text();
    EXPECT_EQ(PlayerWeb::g_StartFrame, 1);
    EXPECT_GT(PlayerWeb::g_ResumeFrame, PlayerWeb::g_StartFrame);
    for (const CapturedConsoleText& entry : log.Entries())
        EXPECT_GT(entry.level, kConsoleLevelWarning) << entry.text;
}

std::vector<uint8_t> ArchiveBody()
{
    return BuildWebStreamBody({{"CAB-x", std::vector<uint8_t>(200000, 3)}});
}

TEST_F(PlayerDownloadTest, ACoroutineWaitingOnAnArchiveWithoutLevelsResumesWithAnError)
{
    WebStreamLayout layout;
    std::vector<uint8_t> noLevels = WrapWebStreamBody(ArchiveBody(), WebStreamWriterOptions(), &layout);
    // No levels, none to load first.
    for (uint32_t field : {layout.levelCountField - 4, layout.levelCountField})
        for (uint32_t i = 0; i < 4; i++)
            noLevels[field + i] = 0;
    LogCapture log;
    EXPECT_EQ(ErrorOfArchiveDownload(noLevels, kDefaultWebStreamDecodedSizeLimit),
              "Invalid Velmo Web File (No levels).");
}

TEST_F(PlayerDownloadTest, AnArchiveDecodingPastTheLimitFailsItsDownload)
{
    const std::vector<uint8_t> body = ArchiveBody();
    LogCapture log;
    EXPECT_EQ(ErrorOfArchiveDownload(WrapWebStreamBody(body, WebStreamWriterOptions()), 100000),
              "Velmo Web File too large (it decodes to " + std::to_string(body.size()) +
                  " bytes, the limit is 100000 bytes).");
}
} // namespace
