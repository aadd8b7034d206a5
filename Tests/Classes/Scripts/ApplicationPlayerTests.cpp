// Application and Debug from a script in the player as it starts: the
// values the script reads are those the player was started with, its log
// callback hears Debug.Log with the script's trace, and Application.Quit ends
// the player after the frame that asked. The player ends the process itself,
// so the run happens in a child process (the test program started again for
// this one case) whose standard error the test reads.
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/Display.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Time.h"
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/PathUtilities.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Tests/Classes/WholePlayerTestFixture.h"

#include <cstdio>
#include <string>
#include <unistd.h>

using VelmoEngine::Application;

namespace AppPlayer
{
std::string g_ExpectedDataPath;
int g_Updates = 0;

std::string Text(System::String* text)
{
    return text == nullptr ? "null" : ScriptingStringToUtf8(text);
}

// What the script saw, or "as started" when it matches the player's start.
const char* Same(const std::string& seen, const std::string& expected)
{
    static std::string s_Seen;
    s_Seen = seen;
    return seen == expected ? "as started" : s_Seen.c_str();
}

struct AppReader : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(AppReader);

    void Start()
    {
        std::fprintf(stderr, "dataPath %s\n", Same(Text(Application::get_dataPath()), g_ExpectedDataPath));
        std::fprintf(stderr, "persistentDataPath %s\n",
                     Same(Text(Application::get_persistentDataPath()), GetPersistentDataPath()));
        std::fprintf(stderr, "velmoVersion %s\n",
                     Same(Text(Application::get_velmoVersion()), GetEngineVersionString()));
        std::fprintf(stderr, "platform %d editor %d webplayer %d playing %d\n",
                     (int)Application::get_platform(), Application::get_isEditor(),
                     Application::get_isWebPlayer(), Application::get_isPlaying());
        std::fprintf(stderr, "levels %d loaded %d [%s] debugBuild %d\n", Application::get_levelCount(),
                     Application::get_loadedLevel(), Text(Application::get_loadedLevelName()).c_str(),
                     VelmoEngine::Debug::get_isDebugBuild());
        VelmoEngine::Display* main = VelmoEngine::Display::get_main();
        std::fprintf(stderr, "displays %d native %d size matches %d\n",
                     VelmoEngine::Display::displays->Length(), main->nativeDisplay != nullptr,
                     main->get_renderingWidth() > 0 &&
                         main->get_renderingWidth() == main->get_systemWidth() &&
                         main->get_renderingHeight() == main->get_systemHeight());
        Application::set_targetFrameRate(45);
        std::fprintf(stderr, "targetFrameRate %d\n", GetTargetFrameRate());
        auto* callback = static_cast<Application::LogCallback*>(nabrix::DelegateCreate(
            Application::LogCallback::StaticClass(), this, nabrix::FindMethod(klass, "OnLog", 3)));
        Application::RegisterLogCallback(callback);
        VelmoEngine::Debug::Log(nabrix::StringNewUtf8("script says hi"));
        Application::RegisterLogCallback(nullptr);
    }
    void OnLog(System::String* condition, System::String* trace, VelmoEngine::LogType type)
    {
        std::fprintf(stderr, "callback [%s] [%s] type %d\n", Text(condition).c_str(), Text(trace).c_str(),
                     (int)type);
    }
    void Update()
    {
        ++g_Updates;
        if (VelmoEngine::Time::get_frameCount() == 2)
            Application::Quit();
    }
};

NABRIX_DEFINE_CLASS(AppReader, VelmoEngine::ScriptBehaviour, "AppPlayerGame", "", "AppReader")
{
    b.Method<&AppReader::Start>("Start");
    b.Method<&AppReader::OnLog>("OnLog");
    b.Method<&AppReader::Update>("Update");
}

// The first scene: one game object carrying the script.
void LoadSceneWithScript()
{
    Velmo::GameObject* go = CreateGameObject("Reader", "Transform", nullptr);
    std::string error;
    AddComponent(*go, kClassIDScriptBehaviour, AppReader::StaticClass(), &error);
    if (!error.empty())
        std::fprintf(stderr, "%s\n", error.c_str());
}

void UnloadScene()
{
    std::fprintf(stderr, "unloaded after %d updates\n", g_Updates);
    CleanupEngine();
}
} // namespace AppPlayer

namespace
{
class ApplicationPlayerDeathTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        WholePlayerTest::SetUp();
    }

    // The player's run as its main makes it, the console on standard error.
    void RunPlayerToTheEnd()
    {
        dup2(2, 1);
        static std::string s_Bundle;
        s_Bundle = m_BundleFolder;
        std::atexit([] { DeleteFileOrDirectory(s_Bundle); });
        AppPlayer::g_ExpectedDataPath = JoinPath(m_BundleFolder, "Data");
        GetPlayerServices().loadFirstLevel = &AppPlayer::LoadSceneWithScript;
        GetPlayerServices().unloadScene = &AppPlayer::UnloadScene;
        static char name[] = "VelmoPlayer";
        static char* argv[] = {name, nullptr};
        UIApplicationMain(1, argv, nullptr, AppControllerClassName);
        std::fflush(stdout);
        std::_Exit(3); // the player returned instead of ending the process
    }
};
} // namespace

TEST_F(ApplicationPlayerDeathTest, ScriptSeesThePlayersStartAndQuitsItAfterItsFrame)
{
    Host().SetFrameLimit(10);
    EXPECT_EXIT(RunPlayerToTheEnd(), testing::ExitedWithCode(0),
                "dataPath as started\n"
                "persistentDataPath as started\n"
                "velmoVersion as started\n"
                "platform 8 editor 0 webplayer 0 playing 1\n"
                "levels 1 loaded -1 \\[\\] debugBuild 1\n"
                "displays 1 native 1 size matches 1\n"
                "targetFrameRate 45\n"
                "callback \\[script says hi\\] \\[AppReader:Start\\(\\)\n\\] type 3\n"
                "(.|\n)*"
                "unloaded after 2 updates\n");
}
