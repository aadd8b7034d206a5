// Full-screen movies: where a path or URL leads, the player's modes and
// colour, the engine paused from the start until the movie's view has gone
// (this machine has no movie decoder, so each movie ends with an error on
// the run-loop turn after it shows), the ways a movie ends (the application
// resigning active, a touch on the cancel view, both finishing
// notifications) and VelmoEngine.Handheld and VelmoEngine.iPhone from a
// script.
#include "Classes/UI/FullScreenMoviePlayer.h"
#include "Classes/VelmoAppController.h"
#include "Managed/VelmoEngine/Handheld.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Platform/Foundation/NSBundle.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSRunLoop.h"
#include "Platform/MediaPlayer/MPMoviePlayerController.h"
#include "Platform/Nabrix/Corlib/Corlib.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIWindow.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"
#include "Runtime/Platform/iOS/SystemInfo.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScriptTestFixture.h"
#include "Tests/Support/TestTemporary.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

#include <cstdio>

#include <fstream>

#include <string>

namespace
{
// The application delegate with a window and a root controller of its own.
class MovieAppController : public VelmoAppController
{
public:
    // The window and root controller are members of this object, so pointers to them stay valid
    // exactly as long as the delegate itself does.
    MovieAppController()
    {
        _window = &window;
        _rootController = &root;
    }
    // The base class is destroyed after the members below, so both pointers are cleared here;
    // otherwise the base destructor would still hold addresses of a window and a controller that
    // no longer exist.
    ~MovieAppController() override
    {
        _window = nullptr;
        _rootController = nullptr;
    }

    // The 320 points of width come back in the touch test, where the cancel view has to be as wide
    // as the window.
    UIWindow window{CGRect{{0, 0}, {320, 480}}};
    UIViewController root;
};

// Runs the shell's movies with the delegate above installed and a run loop
// without host (a turn runs the due calls only).
class MovieShellTest : public ::testing::Test
{
protected:
    // Saves the process-wide state it is about to replace (run-loop host, bundle path) before
    // touching it, so TearDown can put it back for other tests.
    void SetUp() override
    {
        m_PreviousHost = NSRunLoop::mainRunLoop()->host();
        NSRunLoop::mainRunLoop()->reset();
        NSRunLoop::mainRunLoop()->setHost(nullptr);
        m_PreviousBundle = NSBundle::mainBundle()->bundlePath();
        // A fixed path that need not exist: the expected URLs in the tests are built on it, and
        // the tests that use it never need a movie to decode.
        NSBundle::setMainBundlePath("/apps/Game.app");
        UIApplication::sharedApplication()->setDelegate(&m_App);
        // Hidden on purpose: the pause test later expects the bar to be visible, which only means
        // something if it was hidden before the movie ran.
        UIApplication::sharedApplication()->setStatusBarHidden(true, false);
        EngineSetPaused(false);
    }

    // The movie is stopped first, while the delegate and its root controller are still installed.
    // The delegate pointer is cleared before the fixture, and m_App with it, is destroyed.
    void TearDown() override
    {
        StopFullScreenMovie();
        EngineSetPaused(false);
        UIApplication::sharedApplication()->setDelegate(nullptr);
        NSBundle::setMainBundlePath(m_PreviousBundle);
        // Drops calls still waiting on the run loop, so that none of them runs in a later test
        // after this fixture has gone.
        NSRunLoop::mainRunLoop()->reset();
        NSRunLoop::mainRunLoop()->setHost(m_PreviousHost);
    }

    // One turn is the unit of time here: the first after a start shows the movie, the next
    // delivers the missing decoder's error.
    static void Turn() { NSRunLoop::mainRunLoop()->runOnce(); }
    // Null before the movie has been shown and again after it has ended, so the tests use it to
    // tell a movie that is merely started from one on screen.
    MPMoviePlayerViewController* Presented() const { return PresentedMoviePlayerViewController(&m_App.root); }

    MovieAppController m_App;
    const unsigned char m_Black[4] = {0, 0, 0, 255};

private:
    NSRunLoopHost* m_PreviousHost = nullptr;
    std::string m_PreviousBundle;
};

// A relative path is looked up under Data/Raw, a path with a leading slash from the bundle's own
// folder, and text that already has a scheme is passed on as it is.
TEST_F(MovieShellTest, PathsAreLookedUpInTheBundleAndURLsUsedUnchanged)
{
    const struct
    {
        const char* given;
        const char* url;
    } cases[] = {
        {"logo.mp4", "file:///apps/Game.app/Data/Raw/logo.mp4"},
        {"Movies/intro.mov", "file:///apps/Game.app/Data/Raw/Movies/intro.mov"},
        {"/Movies/intro.mov", "file:///apps/Game.app/Movies/intro.mov"},
        {"http://127.0.0.1:8080/trailer.mp4", "http://127.0.0.1:8080/trailer.mp4"},
        {"file:///var/mobile/clip.mp4", "file:///var/mobile/clip.mp4"},
    };
    for (const auto& c : cases)
    {
        EXPECT_TRUE(PlayMovieFromPathOrURL(c.given, m_Black, 3, 1));
        Turn();
        ASSERT_NE(Presented(), nullptr) << c.given;
        EXPECT_EQ(Presented()->moviePlayer()->contentURL().absoluteString(), c.url);
        // Needed in each round: a movie started while another plays is ignored, so the next row
        // would otherwise still see this row's URL.
        StopFullScreenMovie();
    }
}

// Modes 2 and 3 both give the player no controls; what tells them apart is the cancel view, which
// only mode 2 adds.
TEST_F(MovieShellTest, ControlModesScalingModesAndTheColourReachThePlayer)
{
    const struct
    {
        int controlMode;
        int scalingMode;
        long style;
        bool cancelView;
    } cases[] = {{0, 0, MPMovieControlStyleFullscreen, false},
                 {1, 1, MPMovieControlStyleEmbedded, false},
                 {2, 2, MPMovieControlStyleNone, true},
                 {3, 3, MPMovieControlStyleNone, false}};
    // The bytes become fractions of 255: 51 / 255 is 0.2 and 102 / 255 is 0.4, the values expected
    // below for blue and alpha.
    const unsigned char color[4] = {255, 0, 51, 102};
    for (const auto& c : cases)
    {
        PlayMovieFromPathOrURL("logo.mp4", color, c.controlMode, c.scalingMode);
        Turn();
        ASSERT_NE(Presented(), nullptr) << c.controlMode;
        MPMoviePlayerController* player = Presented()->moviePlayer();
        EXPECT_EQ(player->controlStyle(), c.style) << c.controlMode;
        // The scaling mode reaches the player as the same number, which holds only while the
        // shell's modes and the player's constants are numbered alike.
        EXPECT_EQ(player->scalingMode(), c.scalingMode) << c.controlMode;
        const float* bg = player->backgroundView()->backgroundColor();
        EXPECT_FLOAT_EQ(bg[0], 1.0f);
        EXPECT_FLOAT_EQ(bg[1], 0.0f);
        EXPECT_FLOAT_EQ(bg[2], 0.2f);
        EXPECT_FLOAT_EQ(bg[3], 0.4f);
        MoviePlayerContext* context = MoviePlayerContext::currentPlayingContext();
        ASSERT_NE(context, nullptr);
        EXPECT_EQ(context->cancelOnTouch(), c.cancelView) << c.controlMode;
        EXPECT_EQ(context->auxView() != nullptr, c.cancelView) << c.controlMode;
        // The emptiness check comes first because back() on an empty list is undefined; three of
        // the four modes add no subview at all.
        EXPECT_EQ(!m_App.window.subviews().empty() && m_App.window.subviews().back() == context->auxView(),
                  c.cancelView)
            << "the cancel view lies on top of the window";
        StopFullScreenMovie();
        EXPECT_TRUE(m_App.window.subviews().empty()) << "the cancel view goes with the movie";
    }
}

TEST_F(MovieShellTest, TheEngineIsPausedFromTheStartUntilTheMoviesViewHasGone)
{
    // Gets one entry for each finish notification, so the comparison with a single true checks
    // both that it came once and that the engine was still paused then.
    std::vector<bool> pausedAtFinish;
    // The observer is registered for this notification from any sender, since the player does not
    // exist yet at this point.
    NSNotificationCenter::defaultCenter().addObserver(
        this, [&](const NSNotification&) { pausedAtFinish.push_back(EngineIsPaused()); },
        MPMoviePlayerPlaybackDidFinishNotification, nullptr);

    PlayMovieFromPathOrURL("logo.mp4", m_Black, 3, 1);
    EXPECT_TRUE(MoviePlayerContext::isPlaying());
    EXPECT_TRUE(EngineIsPaused()) << "paused at once, before the movie shows";
    EXPECT_EQ(Presented(), nullptr) << "the movie starts on the next run-loop turn";

    Turn();
    ASSERT_NE(Presented(), nullptr);
    EXPECT_EQ(Presented()->moviePlayer()->playbackState(), MPMoviePlaybackStatePlaying);
    EXPECT_TRUE(EngineIsPaused());

    Turn(); // no decoder here: the movie ends with an error
    // The lambda writes to a local vector by reference, so the observer has to be removed before
    // that vector goes out of scope.
    NSNotificationCenter::defaultCenter().removeObserver(this);
    EXPECT_EQ(pausedAtFinish, std::vector<bool>{true});
    EXPECT_EQ(Presented(), nullptr);
    EXPECT_FALSE(MoviePlayerContext::isPlaying());
    EXPECT_EQ(MoviePlayerContext::currentPlayingContext(), nullptr);
    EXPECT_FALSE(EngineIsPaused()) << "resumed when the movie's view disappeared";
    EXPECT_FALSE(UIApplication::sharedApplication()->isStatusBarHidden())
        << "this bundle's property list does not hide the status bar";
    // Finishing must leave no delayed call behind, as it could act on a later movie.
    EXPECT_EQ(NSRunLoop::mainRunLoop()->pendingCallCount(), 0u);
}

// A movie that cannot play says what happened in one line: the file is not
// there, or (here, where no movie decoder exists) the player's reason.
TEST_F(MovieShellTest, AMovieThatCannotPlayLogsOneLineSayingWhy)
{
    // mkdtemp replaces the X characters in place, so folder holds the real name only after the
    // next line; paths built from it must come later.
    std::string folder = TestTemporaryPath("velmo-movie-bundle-XXXXXX");
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::string raw = std::string(folder) + "/Data/Raw";
    std::filesystem::create_directories(raw);
    // Only logo.mp4 is created. The first case therefore fails because gone.mp4 is absent, the
    // second although its file exists.
    std::ofstream(raw + "/logo.mp4") << "not really a movie";
    NSBundle::setMainBundlePath(folder);
    struct Case
    {
        const char* name;
        std::string path;
        std::string line;
    } cases[] = {
        {"missing", "gone.mp4",
         "The movie '" + raw + "/gone.mp4' could not be played: the file is not there"},
        {"no decoder", "logo.mp4",
         "The movie could not be played: The operation could not be completed: no decoder"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so that the count of one below covers this movie alone.
        LogCapture log;
        PlayMovieFromPathOrURL(c.path.c_str(), m_Black, 3, 1);
        Turn();
        // The second turn gives the player the chance to report its error; after the first one the
        // movie with an existing file is still showing.
        Turn();
        EXPECT_FALSE(MoviePlayerContext::isPlaying());
        EXPECT_FALSE(EngineIsPaused());
        ASSERT_EQ(log.Entries().size(), 1u) << log.Text();
        EXPECT_TRUE(log.Contains(c.line)) << log.Text();
    }
    // The overload with an error code does not throw, so a failed clean-up cannot fail the test.
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}

// The return value does not say whether a movie started: the second call returns true although the
// first movie keeps its context and its URL.
TEST_F(MovieShellTest, ASecondMovieWhilePlayingAndAnEmptyPathAreIgnored)
{
    PlayMovieFromPathOrURL("", m_Black, 0, 1);
    PlayMovieFromPathOrURL(nullptr, m_Black, 0, 1);
    EXPECT_FALSE(MoviePlayerContext::isPlaying());
    EXPECT_FALSE(EngineIsPaused()) << "nothing pauses for an empty path";

    PlayMovieFromPathOrURL("first.mp4", m_Black, 3, 1);
    MoviePlayerContext* first = MoviePlayerContext::currentPlayingContext();
    EXPECT_TRUE(PlayMovieFromPathOrURL("second.mp4", m_Black, 3, 1));
    EXPECT_EQ(MoviePlayerContext::currentPlayingContext(), first);
    Turn();
    ASSERT_NE(Presented(), nullptr);
    EXPECT_EQ(Presented()->moviePlayer()->contentURL().path(), "/apps/Game.app/Data/Raw/first.mp4");
}

// Covers both moments at which the application can resign active: with the movie on screen, and
// between the start call and the turn that would show it.
TEST_F(MovieShellTest, ResigningActiveStopsTheMovie)
{
    PlayMovieFromPathOrURL("logo.mp4", m_Black, 0, 1);
    Turn();
    ASSERT_NE(Presented(), nullptr);
    m_App.applicationWillResignActive(UIApplication::sharedApplication());
    EXPECT_EQ(Presented(), nullptr);
    EXPECT_FALSE(MoviePlayerContext::isPlaying());
    EXPECT_FALSE(EngineIsPaused());
    // This is the turn on which the decoder error would have arrived had the movie still been
    // playing.
    Turn(); // the stopped player reports nothing later
    EXPECT_EQ(NSRunLoop::mainRunLoop()->pendingCallCount(), 0u);

    // Stopped before it showed: it never shows.
    PlayMovieFromPathOrURL("logo.mp4", m_Black, 0, 1);
    // No turn has run since the start, so the call that would show logo.mp4 is still waiting and
    // must be cancelled here.
    m_App.applicationWillResignActive(UIApplication::sharedApplication());
    EXPECT_FALSE(MoviePlayerContext::isPlaying());
    // Started before any turn has run: if the cancelled start were still queued, the turn below
    // could present logo.mp4 instead of this one.
    PlayMovieFromPathOrURL("other.mp4", m_Black, 0, 1);
    Turn();
    ASSERT_NE(Presented(), nullptr);
    EXPECT_EQ(Presented()->moviePlayer()->contentURL().path(), "/apps/Game.app/Data/Raw/other.mp4");
}

TEST_F(MovieShellTest, ATouchEndingOnTheCancelViewEndsTheMovie)
{
    PlayMovieFromPathOrURL("logo.mp4", m_Black, 2, 1);
    Turn();
    // The context gives the view only as its base type; the cast also proves that control mode 2
    // made a cancel view and not some other view.
    auto* cancel = dynamic_cast<CancelMovieView*>(MoviePlayerContext::currentPlayingContext()->auxView());
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->frame().size.width, 320);
    EXPECT_EQ(cancel->backgroundColor()[3], 0.0f) << "clear";
    // Called directly with no touches and no event: the end of a touch is enough, wherever it was.
    cancel->touchesEnded({}, nullptr);
    EXPECT_FALSE(MoviePlayerContext::isPlaying());
    EXPECT_EQ(Presented(), nullptr);
    EXPECT_TRUE(m_App.window.subviews().empty());
    EXPECT_FALSE(EngineIsPaused());
}

// A player can announce its end in two ways, leaving full screen and finishing playback. Whichever
// comes first does the whole clean-up, and the other must change nothing.
TEST_F(MovieShellTest, BothFinishingNotificationsFinishOnce)
{
    PlayMovieFromPathOrURL("logo.mp4", m_Black, 0, 1);
    Turn();
    // Fetched while the movie is showing, because the context gives up its player when the first
    // notification arrives, and both notifications name the player as their sender.
    MPMoviePlayerController* player = Presented()->moviePlayer();
    MoviePlayerContext* context = MoviePlayerContext::currentPlayingContext();
    NSNotificationCenter::defaultCenter().postNotificationName(MPMoviePlayerDidExitFullscreenNotification,
                                                               player);
    EXPECT_FALSE(MoviePlayerContext::isPlaying());
    EXPECT_EQ(context->moviePlayer(), nullptr);
    // The second one finds nothing left to finish.
    NSNotificationCenter::defaultCenter().postNotificationName(MPMoviePlayerPlaybackDidFinishNotification,
                                                               player);
    EXPECT_EQ(Presented(), nullptr);
    EXPECT_FALSE(EngineIsPaused());
}

// The engine is paused before anything about the movie is checked, so each failure on the
// following turn has to undo that pause itself; no view will ever disappear to do it.
TEST_F(MovieShellTest, AMovieThatCannotBeShownResumesTheEngineAtOnce)
{
    LogCapture log;
    PlayMovieFromPathOrURL("://no-scheme", m_Black, 0, 1);
    // The bad URL has not been noticed yet; it is found only when the turn tries to show the
    // movie.
    EXPECT_TRUE(EngineIsPaused());
    Turn();
    EXPECT_FALSE(MoviePlayerContext::isPlaying());
    EXPECT_FALSE(EngineIsPaused()) << "not left paused for good";
    EXPECT_TRUE(log.Contains("not a valid URL")) << log.Text();

    // Without a root controller there is nothing to present over.
    log.Clear();
    // The root controller is reached through the application's delegate, so removing the delegate
    // takes away the place to present.
    UIApplication::sharedApplication()->setDelegate(nullptr);
    PlayMovieFromPathOrURL("logo.mp4", m_Black, 0, 1);
    Turn();
    EXPECT_FALSE(MoviePlayerContext::isPlaying());
    EXPECT_FALSE(EngineIsPaused());
    EXPECT_TRUE(log.Contains("no root view controller")) << log.Text();
}

// Both modes run from 0 to 3. The rows step just outside each end, one mode at a time, with the
// other mode valid.
TEST_F(MovieShellTest, ModesOutsideTheirRangeAreRefused)
{
    LogCapture log;
    const int cases[][2] = {{4, 1}, {-1, 1}, {0, 4}, {0, -1}};
    for (const auto& c : cases)
    {
        EXPECT_TRUE(PlayMovieFromPathOrURL("logo.mp4", m_Black, c[0], c[1]));
        EXPECT_FALSE(MoviePlayerContext::isPlaying()) << c[0] << " " << c[1];
        EXPECT_FALSE(EngineIsPaused());
    }
    // One line for each refused call: four rows, four entries.
    EXPECT_EQ(log.Entries().size(), 4u) << log.Text();
}

// Handheld and iPhone from a script: the script plays a movie in Start.
struct MovieScript : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(MovieScript);
    // Start takes no arguments, so the movie's settings come from static fields that must be set
    // before the script's first frame.
    void Start()
    {
        played = VelmoEngine::Handheld::PlayFullScreenMovie(nabrix::StringNewUtf8(path), color, mode);
        generation = VelmoEngine::iPhone::get_generation();
    }
    static const char* path;
    static VelmoEngine::Color color;
    static VelmoEngine::FullScreenMovieControlMode mode;
    // Starts as false, so a true seen by a test proves that Start ran and that the call returned
    // true.
    bool played = false;
    VelmoEngine::iPhoneGeneration generation = VelmoEngine::iPhoneGeneration::Unknown;
};
const char* MovieScript::path = "";
VelmoEngine::Color MovieScript::color = {};
VelmoEngine::FullScreenMovieControlMode MovieScript::mode = VelmoEngine::FullScreenMovieControlMode::Full;
} // namespace

NABRIX_DEFINE_CLASS(MovieScript, VelmoEngine::ScriptBehaviour, "Game", "", "MovieScript")
{
    b.Field<&MovieScript::played>("played");
    b.Field<&MovieScript::generation>("generation");
    b.Method<&MovieScript::Start>("Start");
}

namespace
{
class HandheldScriptTest : public ScriptTestFixture
{
protected:
    // The base fixture comes first, since the scripts need its set-up; the run loop then loses its
    // host, so that a turn runs only the due calls.
    void SetUp() override
    {
        ScriptTestFixture::SetUp();
        NSRunLoop::mainRunLoop()->reset();
        m_PreviousHost = NSRunLoop::mainRunLoop()->host();
        NSRunLoop::mainRunLoop()->setHost(nullptr);
        UIApplication::sharedApplication()->setDelegate(&m_App);
    }
    // Undoes the set-up in reverse: the movie stops while the delegate is installed, and the
    // script environment goes last.
    void TearDown() override
    {
        StopFullScreenMovie();
        EngineSetPaused(false);
        UIApplication::sharedApplication()->setDelegate(nullptr);
        NSRunLoop::mainRunLoop()->reset();
        NSRunLoop::mainRunLoop()->setHost(m_PreviousHost);
        ScriptTestFixture::TearDown();
    }

    // Fills the statics, then adds the script and runs one frame, in which its Start plays the
    // movie. The path is kept as a pointer, so its text must live at least until that frame.
    MovieScript* Play(const char* path, VelmoEngine::Color color,
                      VelmoEngine::FullScreenMovieControlMode mode)
    {
        MovieScript::path = path;
        MovieScript::color = color;
        MovieScript::mode = mode;
        MovieScript* script = AddScript<MovieScript>(*MakeGameObject("Player"));
        RunFrame();
        return script;
    }

    MovieAppController m_App;
    NSRunLoopHost* m_PreviousHost = nullptr;
};

TEST_F(HandheldScriptTest, PlayFullScreenMovieFitsTheMovieAndConvertsTheColour)
{
    using VelmoEngine::FullScreenMovieControlMode;
    // Components are clamped to 0..1 and rounded to bytes.
    MovieScript* script =
        Play("logo.mp4", {1.5f, -0.25f, 0.5f, 0.2f}, FullScreenMovieControlMode::CancelOnInput);
    EXPECT_TRUE(script->played);
    // The script's call has only queued the movie; as with a direct call, it shows on the next
    // turn.
    NSRunLoop::mainRunLoop()->runOnce();
    MPMoviePlayerViewController* shown = PresentedMoviePlayerViewController(&m_App.root);
    ASSERT_NE(shown, nullptr);
    // The script passed no scaling mode, so fitting with the aspect ratio kept is the default of
    // the managed call.
    EXPECT_EQ(shown->moviePlayer()->scalingMode(), MPMovieScalingModeAspectFit);
    EXPECT_EQ(shown->moviePlayer()->controlStyle(), MPMovieControlStyleNone);
    EXPECT_NE(MoviePlayerContext::currentPlayingContext()->auxView(), nullptr);
    const float* bg = shown->moviePlayer()->backgroundView()->backgroundColor();
    EXPECT_FLOAT_EQ(bg[0], 1.0f);
    EXPECT_FLOAT_EQ(bg[1], 0.0f);
    // 0.5 * 255 is 127.5, which rounds up to 128; cutting off the fraction would give 127. For
    // alpha, 0.2 * 255 is 51.
    EXPECT_FLOAT_EQ(bg[2], 128 / 255.0f);
    EXPECT_FLOAT_EQ(bg[3], 51 / 255.0f);
    EXPECT_TRUE(EngineIsPaused());
    // The managed enumeration has to keep the numbers of the native one, as the value is compared
    // without a conversion table.
    EXPECT_EQ(static_cast<int>(script->generation), GetDeviceGeneration());
}

// Scripts get true even for an empty path, with no movie and no pause, so they cannot use the
// result to find out whether a movie plays.
TEST_F(HandheldScriptTest, TrueAlsoWhenNoMovieStarts)
{
    MovieScript* script = Play("", {0, 0, 0, 1}, VelmoEngine::FullScreenMovieControlMode::Hidden);
    EXPECT_TRUE(script->played);
    EXPECT_FALSE(MoviePlayerContext::isPlaying());
    EXPECT_FALSE(EngineIsPaused());
}
} // namespace
