// Application and Debug from a script in the player as it starts: the
// values the script reads are those the player was started with, its log
// callback hears Debug.Log with the script's trace, and Application.Quit ends
// the player after the frame that asked, through the shell as the frame limit
// does, so the player's end writes the last frame for -png. The run happens
// in a child process (the test program started again for this one case),
// which ends as the player's main does and whose standard error the test
// reads.
#include "Classes/PlayerOptions.h"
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
#include "Tests/Support/ImageCompare.h"

#include <cstdio>
#include <cstdlib>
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

    // The player's run as its main makes it, the console on standard error,
    // started with -png naming the file the parent chose (the child is the
    // test program started again, with a bundle folder of its own).
    void RunPlayerToTheEnd()
    {
        PlayerOptions options;
        options.pngPath = std::getenv(kPngVariable);
        dup2(2, 1);
        static std::string s_Bundle;
        s_Bundle = m_BundleFolder;
        std::atexit([] { DeleteFileOrDirectory(s_Bundle); });
        AppPlayer::g_ExpectedDataPath = JoinPath(m_BundleFolder, "Data");
        GetPlayerServices().loadFirstLevel = &AppPlayer::LoadSceneWithScript;
        GetPlayerServices().unloadScene = &AppPlayer::UnloadScene;
        static char name[] = "VelmoPlayer";
        static char* argv[] = {name, nullptr};
        const int result = UIApplicationMain(1, argv, nullptr, AppControllerClassName);
        const int status = result != 0 ? result : EndPlayerRun(Host(), options);
        std::fflush(stdout);
        std::_Exit(status);
    }

    static constexpr const char* kPngVariable = "VELMO_TEST_QUIT_PNG";
};
} // namespace

TEST_F(ApplicationPlayerDeathTest, ScriptSeesThePlayersStartAndQuitsItAfterItsFrame)
{
    Host().SetFrameLimit(10);
    // The script ends the run, so its last frame is not known ahead.
    Host().SetDrawOnlyKeptFrames(false);
    // The parent's choice; the child (this test run again) keeps it.
    setenv(kPngVariable, JoinPath(m_BundleFolder, "last-frame.png").c_str(), 0);
    const std::string png = std::getenv(kPngVariable);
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
    // The frame that asked to quit was presented and written.
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    EXPECT_TRUE(ReadPNGForTest(png, pixels, width, height));
    EXPECT_GT(width, 0);
    unsetenv(kPngVariable);
}
