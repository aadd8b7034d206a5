// A download in the player's real frame loop: the shell and the engine
// started headless as VelmoPlayer starts them, a script whose coroutine
// yields a WWW from the first scene, and the connection's events delivered
// by the main run loop between frames.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/WWW.h"
#include "Platform/Nabrix/Corlib/Corlib.h"
#include "Platform/Nabrix/Coroutine.h"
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
} // namespace PlayerWeb

namespace
{
ScriptRuntimeManager* g_Manager = nullptr;
std::vector<ScriptingImagePtr> g_PreviousImages;

void LoadSceneWithLoader()
{
    InitializeScriptingRuntime();
    g_PreviousImages = GetScriptingAssemblyImages();
    StartScriptingEngineClasses();
    g_Manager = LoadScriptingManager("VelmoEngine.dll", "PlayerWebGame.dll");
    Velmo::GameObject* go = CreateGameObject("Loader", "Transform", nullptr);
    std::string error;
    AddComponent(*go, kClassIDScriptBehaviour, ScriptingClassFromName("PlayerWebGame.dll", "", "Loader"),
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
        GetPlayerServices().loadFirstLevel = nullptr;
        GetPlayerServices().unloadScene = nullptr;
        HeadlessShellTest::TearDown();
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
} // namespace
