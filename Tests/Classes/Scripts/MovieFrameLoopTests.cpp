// A script plays a full-screen movie in the player's frames: the engine
// pauses (the scripts hear OnApplicationPause) before the movie shows, runs
// no frame while it is on, and resumes once the movie's view has gone. This
// machine has no movie decoder, so the movie ends with a playback error on
// the run-loop turn after it shows. The player starts as its main starts it.
#include "Classes/UI/FullScreenMoviePlayer.h"
#include "Managed/VelmoEngine/Handheld.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Time.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/MediaPlayer/MPMoviePlayerController.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <string>
#include <vector>

namespace MovieLoop
{
std::vector<std::string> g_Events;

void Record(const std::string& event)
{
    g_Events.push_back(event + "@" + std::to_string(VelmoEngine::Time::get_frameCount()));
}

// The game's script: plays the logo movie in its second frame.
struct LogoPlayer : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(LogoPlayer);
    void Update()
    {
        Record(MoviePlayerContext::isPlaying() ? "Update(movie on)" : "Update");
        if (VelmoEngine::Time::get_frameCount() == 2)
        {
            const bool played = VelmoEngine::Handheld::PlayFullScreenMovie(
                nabrix::StringNewUtf8("logo.mp4"), VelmoEngine::Color{0, 0, 0, 1},
                VelmoEngine::FullScreenMovieControlMode::Hidden);
            Record(played ? "Played" : "NotPlayed");
        }
    }
    void OnApplicationPause(bool paused) { Record(paused ? "Paused" : "Resumed"); }
};

NABRIX_DEFINE_CLASS(LogoPlayer, VelmoEngine::ScriptBehaviour, "MovieLoopGame", "", "LogoPlayer")
{
    b.Method<&LogoPlayer::Update>("Update");
    b.Method<&LogoPlayer::OnApplicationPause>("OnApplicationPause");
}
} // namespace MovieLoop

namespace
{
void LoadSceneWithScript()
{
    Velmo::GameObject* go = CreateGameObject("Logo", "Transform", nullptr);
    std::string error;
    AddComponent(*go, kClassIDScriptBehaviour, MovieLoop::LogoPlayer::StaticClass(), &error);
    if (!error.empty())
        MovieLoop::g_Events.push_back(error);
}

class MovieFrameLoopTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        GetPlayerServices().loadFirstLevel = &LoadSceneWithScript;
        MovieLoop::g_Events.clear();
        // What the movie player sees when the movie ends.
        NSNotificationCenter::defaultCenter().addObserver(
            this,
            [](const NSNotification& n)
            {
                const auto* info = static_cast<const MPMoviePlaybackFinishInfo*>(n.userInfo);
                MovieLoop::Record(std::string("MovieEnded(") +
                                  (info->reason == MPMovieFinishReasonPlaybackError ? "error" : "other") +
                                  (EngineIsPaused() ? ", engine paused)" : ", engine running)"));
            },
            MPMoviePlayerPlaybackDidFinishNotification, nullptr);
    }

    void TearDown() override
    {
        NSNotificationCenter::defaultCenter().removeObserver(this);
        WholePlayerTest::TearDown();
    }
};

TEST_F(MovieFrameLoopTest, NoFrameRunsWhileTheMovieIsOn)
{
    Host().SetFrameLimit(5);
    LogCapture log;
    EXPECT_EQ(RunPlayer(), 0);
    const std::vector<std::string> expected = {
        "Update@1",  "Update@2", "Paused@2", "Played@2", "MovieEnded(error, engine paused)@2",
        "Resumed@2", "Update@3", "Update@4",
    };
    ASSERT_GE(MovieLoop::g_Events.size(), expected.size()) << log.Text();
    EXPECT_EQ(
        std::vector<std::string>(MovieLoop::g_Events.begin(), MovieLoop::g_Events.begin() + expected.size()),
        expected);
    EXPECT_FALSE(MoviePlayerContext::isPlaying());
    // The one line that says why the movie did not play (there is no file);
    // nothing else is a warning or an error.
    int movieLines = 0;
    for (const CapturedConsoleText& entry : log.Entries())
    {
        if (entry.text.find("could not be played") != std::string::npos)
        {
            ++movieLines;
            continue;
        }
        EXPECT_GT(entry.level, kConsoleLevelWarning) << entry.text;
    }
    EXPECT_EQ(movieLines, 1) << log.Text();
}
} // namespace
