// The screen manager: requests turned to the orientation, surface reports,
// the frame's request handling, and what scripts read through Screen.
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"

#include "Managed/VelmoEngine/Screen.h"
#include "Platform/UIKit/UIApplication.h"
#include "Runtime/Objects/Settings/PlayerSettings.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScriptTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
// A fixed orientation request decides by itself how the two sides are ordered. With kAutoRotation
// the current orientation decides instead, which is why each case reports a surface before it
// requests anything.
TEST(ScreenManagerIPhoneTest, AResolutionRequestIsTurnedToTheOrientation)
{
    struct Case
    {
        int requestedOrientation, currentOrientation, width, height, storedWidth, storedHeight;
    };
    const Case cases[] = {
        {kPortrait, 0, 1024, 768, 768, 1024},
        {kPortraitUpsideDown, 0, 768, 1024, 768, 1024},
        {kLandscapeLeft, 0, 640, 960, 960, 640},
        {kLandscapeRight, 0, 960, 640, 960, 640},
        {kAutoRotation, kLandscapeLeft, 640, 960, 960, 640},
        {kAutoRotation, kPortrait, 960, 640, 640, 960},
        {kAutoRotation, 0, 960, 640, 960, 640}, // unknown: as given
        {kPortrait, 0, 0, 640, 0, 640},         // a side of 0 cancels the request
        {kPortrait, 0, -1, -1, -1, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.requestedOrientation << " " << c.width << "x" << c.height);
        ScreenManagerIPhone screen;
        // The surface has to have the shape of the orientation it reports, 200x100 for landscape
        // left and 100x200 otherwise. A report whose shape disagrees gets its orientation
        // corrected, and the case would then test a different one.
        screen.UpdateScreenFromSurface(c.currentOrientation == kLandscapeLeft ? 200 : 100,
                                       c.currentOrientation == kLandscapeLeft ? 100 : 200,
                                       c.currentOrientation);
        screen.RequestOrientation(c.requestedOrientation);
        screen.RequestResolution(c.width, c.height, 1, -1);
        EXPECT_EQ(screen.GetRequestedWidth(), c.storedWidth);
        EXPECT_EQ(screen.GetRequestedHeight(), c.storedHeight);
    }
}

// A report carries a size and an orientation that may contradict each other. The size wins: it is
// taken as it is, and the orientation is changed to fit.
TEST(ScreenManagerIPhoneTest, ASurfaceReportSetsTheOrientationToItsShapeAndTheScreenSize)
{
    struct Case
    {
        int width, height, orientation, current;
    };
    // A wide surface turns portrait into landscape left, and a tall one turns landscape left into
    // upside-down portrait, so the mapping is not its own inverse. A matching shape keeps its
    // orientation, and so does a square, which fits both.
    const Case cases[] = {
        {2048, 1536, kPortrait, kLandscapeLeft},
        {2048, 1536, kPortraitUpsideDown, kLandscapeRight},
        {1536, 2048, kLandscapeLeft, kPortraitUpsideDown},
        {1536, 2048, kLandscapeRight, kPortrait},
        {1536, 2048, kPortrait, kPortrait},
        {2048, 1536, kLandscapeRight, kLandscapeRight},
        {100, 100, kLandscapeLeft, kLandscapeLeft},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " " << c.orientation);
        ScreenManagerIPhone screen;
        screen.UpdateScreenFromSurface(c.width, c.height, c.orientation);
        EXPECT_EQ(screen.GetScreenOrientation(), c.current);
        EXPECT_EQ(screen.GetWidth(), c.width);
        EXPECT_EQ(screen.GetHeight(), c.height);
        EXPECT_EQ(screen.GetSurfaceWidth(), c.width);
    }
    // A pending request is the screen size, turned to the new orientation.
    ScreenManagerIPhone screen;
    screen.RequestOrientation(kAutoRotation);
    screen.UpdateScreenFromSurface(640, 960, kPortrait);
    // No frame runs before the next report, so this request is still pending then. Under
    // auto-rotation 320x480 is stored as given in portrait and becomes 480x320 once the surface
    // reports landscape left.
    screen.RequestResolution(320, 480, 1, -1);
    screen.UpdateScreenFromSurface(960, 640, kLandscapeLeft);
    EXPECT_EQ(screen.GetWidth(), 480);
    EXPECT_EQ(screen.GetHeight(), 320);
    screen.SetScreenSize(480, 320);
    EXPECT_EQ(screen.GetCurrentResolution().refreshRate, 60);
}

// A timeout of -1 turns the idle timer off and reads back as -1. A timeout of 30 turns it on
// again, but the number is not kept: it reads back as 15.
TEST(ScreenManagerIPhoneTest, SleepTimeoutSwitchesTheIdleTimerAndTheOrientationIsNotSetDirectly)
{
    ScreenManagerIPhone screen;
    screen.SetSleepTimeout(-1);
    EXPECT_TRUE(UIApplication::sharedApplication()->isIdleTimerDisabled());
    EXPECT_EQ(screen.GetSleepTimeout(), -1);
    screen.SetSleepTimeout(30);
    EXPECT_FALSE(UIApplication::sharedApplication()->isIdleTimerDisabled());
    EXPECT_EQ(screen.GetSleepTimeout(), 15);

    // The capture starts after the timeout calls and its whole text is compared, so the surface
    // report must log nothing; the one line comes from the refused direct change.
    LogCapture log;
    screen.UpdateScreenFromSurface(100, 200, kPortrait);
    screen.SetScreenOrientation(kLandscapeLeft);
    EXPECT_EQ(screen.GetScreenOrientation(), kPortrait);
    EXPECT_EQ(log.Text(), "DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
}

// The surface the shell (re)made sets the rendering size, and on-screen
// cameras measure their rectangles in it, whether that is the drawable's
// size or a smaller target's.
TEST(ScreenManagerIPhoneTest, TheRenderingSizeBecomesTheCameraRegistrysWindow)
{
    ScreenManagerIPhone screen;
    screen.SetScreenSize(10, 20); // no registry yet: only the screen size
    EXPECT_EQ(screen.GetWidth(), 10);
    CreateCameraRegistry();
    for (const auto& size : {std::pair{750, 1334}, std::pair{375, 667}})
    {
        screen.SetScreenSize(size.first, size.second);
        const Rectf& window = GetCameraRegistry().GetWindowRect();
        EXPECT_EQ(window.x, 0.0f);
        EXPECT_EQ(window.y, 0.0f);
        EXPECT_EQ(window.width, float(size.first));
        EXPECT_EQ(window.height, float(size.second));
        EXPECT_EQ(screen.GetHeight(), size.second);
    }
    // The registry is global, so it has to go before other tests run; the first step above needs a
    // process without one.
    DestroyCameraRegistry();
}

// The base class's frame handling, seen through a recording subclass.
struct RecordingScreen : ScreenManager
{
    std::vector<std::string> calls;
    // Records the call as text such as "1024x768 window 60" and stores the full-screen flag, which
    // the base class needs to tell whether a full-screen request changes anything. The size is not
    // stored.
    bool SetResolutionImmediate(int width, int height, bool fullScreen, int refreshRate) override
    {
        calls.push_back(std::to_string(width) + "x" + std::to_string(height) +
                        (fullScreen ? " full " : " window ") + std::to_string(refreshRate));
        m_FullScreen = fullScreen;
        return true;
    }
};

TEST(ScreenManagerTest, RequestsAreAppliedOncePerFrameAndALaterFullScreenRequestWins)
{
    RecordingScreen screen;
    // Starting in full screen makes the later request for a window a real change. This call is
    // itself recorded, so the list is cleared before the checks.
    screen.SetResolutionImmediate(800, 600, true, 0);
    screen.calls.clear();
    screen.RequestResolution(1024, 768, 1, 60);
    // This overrides the full-screen flag of 1 passed just before, while the size 1024x768 and the
    // rate 60 stay, so one call with the combined values is expected.
    screen.RequestFullScreen(false);
    EXPECT_TRUE(screen.HandleResolutionRequests());
    EXPECT_EQ(screen.calls, (std::vector<std::string>{"1024x768 window 60"}));
    EXPECT_FALSE(screen.HandleResolutionRequests());
    screen.RequestFullScreen(false); // already windowed: nothing recorded
    EXPECT_FALSE(screen.HandleResolutionRequests());
    screen.RequestFullScreen(true);
    EXPECT_TRUE(screen.HandleResolutionRequests());
    // The request carried no size and the recorder stored none, so the call arrives with 0x0 and a
    // rate of 0.
    EXPECT_EQ(screen.calls.back(), "0x0 full 0");

    // Fractional sizes are rounded to the nearest whole number: 639.5 becomes 640 and 480.4
    // becomes 480.
    screen.SetCurrentResolution(639.5f, 480.4f);
    EXPECT_EQ(screen.GetWidth(), 640);
    EXPECT_EQ(screen.GetHeight(), 480);
}

TEST(ScreenManagerTest, DefaultOrientationSettingsAndAllowedOrientations)
{
    // The index is the setting. Setting 2 is landscape right and 3 landscape left, while 4 and 5
    // make no request here and leave the 0 of a new manager.
    const int expected[] = {kPortrait, kPortraitUpsideDown, kLandscapeRight, kLandscapeLeft, 0, 0};
    for (int setting = 0; setting < 6; ++setting)
    {
        // A new manager for each setting keeps an earlier request from showing through in the last
        // two, which would otherwise still hold landscape left.
        ScreenManager screen;
        screen.RequestDefaultOrientation(setting);
        EXPECT_EQ(screen.GetRequestedOrientation(), expected[setting]) << setting;
    }
    static int s_Asked = 0;
    ScreenManager::SetPlatformOrientationCallback([] { ++s_Asked; });
    ScreenManager screen;
    ScreenManager::AutorotationSettings settings;
    settings.portraitUpsideDown = false;
    screen.ApplyAutorotationSettings(settings);
    EXPECT_EQ(screen.GetAllowedOrientations(),
              kAutorotateToPortrait | kAutorotateToLandscapeLeft | kAutorotateToLandscapeRight);
    EXPECT_EQ(s_Asked, 4);
    // The callback belongs to the class, not to this manager, and would stay installed for later
    // tests.
    ScreenManager::SetPlatformOrientationCallback(nullptr);
}

// At start-up the game's player settings decide the orientation the shell
// is asked for and the ones auto-rotation may turn to; an unknown default
// keeps the request made before (the shell's portrait).
TEST(ScreenManagerTest, PlayerSettingsChooseTheStartOrientationAndTheAllowedOnes)
{
    struct Case
    {
        int setting;
        bool portrait, upsideDown, landscapeRight, landscapeLeft;
        int requested, allowed;
    };
    const int all = kAutorotateToPortrait | kAutorotateToPortraitUpsideDown | kAutorotateToLandscapeLeft |
                    kAutorotateToLandscapeRight;
    const int landscape = kAutorotateToLandscapeLeft | kAutorotateToLandscapeRight;
    // Setting 4 requests auto-rotation here, whereas RequestDefaultOrientation(4) leaves the
    // request untouched. With the unknown settings 5 and -1 the four flags are still applied, as
    // the last row shows with upside-down portrait and landscape left.
    const Case cases[] = {
        {0, true, true, true, true, kPortrait, all},
        {1, true, true, true, true, kPortraitUpsideDown, all},
        {2, false, false, true, true, kLandscapeRight, landscape},
        {3, false, false, true, true, kLandscapeLeft, landscape}, // the game's own settings
        {4, false, false, true, true, kAutoRotation, landscape},
        {4, true, false, false, false, kAutoRotation, kAutorotateToPortrait},
        {5, true, true, true, true, kPortrait, all},
        {-1, false, true, false, true, kPortrait,
         kAutorotateToPortraitUpsideDown | kAutorotateToLandscapeLeft},
    };
    StartAllEngineClasses();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "setting " << c.setting);
        PlayerSettings* settings = Object::Produce<PlayerSettings>(kMemBaseObjectId);
        // Reset comes before the assignments so that it cannot overwrite the values of the case.
        settings->Reset();
        settings->defaultScreenOrientation = c.setting;
        settings->allowedAutorotateToPortrait = c.portrait;
        settings->allowedAutorotateToPortraitUpsideDown = c.upsideDown;
        settings->allowedAutorotateToLandscapeRight = c.landscapeRight;
        settings->allowedAutorotateToLandscapeLeft = c.landscapeLeft;
        ScreenManagerIPhone screen;
        // Setting 0 requests portrait, the earlier request that the unknown defaults must leave
        // alone.
        screen.RequestDefaultOrientation(0);
        screen.ApplyPlayerSettingsOrientations(*settings);
        EXPECT_EQ(screen.GetRequestedOrientation(), c.requested);
        EXPECT_EQ(screen.GetAllowedOrientations(), c.allowed);
        Object::Delete(settings);
    }
    CleanupEngine();
}

// What a script reads through Screen while the shell reports its surface.
class ScreenScriptTest : public ScriptTestFixture
{
protected:
    // The screen manager is installed once the script fixture is up and removed before the fixture
    // goes down, so the two are undone in reverse order.
    void SetUp() override
    {
        ScriptTestFixture::SetUp();
        SetScreenManager(new ScreenManagerIPhone);
    }
    void TearDown() override
    {
        SetScreenManager(nullptr);
        ScriptTestFixture::TearDown();
    }
};

TEST_F(ScreenScriptTest, ScreenFollowsTheSurfaceTheOrientationAndTheRequests)
{
    using VelmoEngine::Screen;
    using VelmoEngine::ScreenOrientation;
    // The fixed portrait request is what gets the 480x320 asked for below turned to 320x480.
    GetScreenManager()->RequestOrientation(kPortrait);
    EngineUpdateSystemResolution(640, 1136, kPortrait);
    EXPECT_EQ(Screen::get_width(), 640);
    EXPECT_EQ(Screen::get_height(), 1136);
    EXPECT_EQ(Screen::get_orientation(), ScreenOrientation::Portrait);
    EXPECT_FALSE(Screen::get_fullScreen());

    // A landscape request in portrait is stored turned, and the rendering
    // size the shell reads follows it.
    Screen::SetResolution(480, 320, true);
    RunFrame();
    int width = 0, height = 0;
    EngineGetRenderingResolution(&width, &height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 480);
    // The same surface reported again must not bring 640x1136 back: the requested size outlives
    // the report.
    EngineUpdateSystemResolution(640, 1136, kPortrait);
    EXPECT_EQ(Screen::get_width(), 320);
    EXPECT_EQ(Screen::get_height(), 480);

    // The device turned: the surface is wider than high.
    EngineUpdateSystemResolution(1136, 640, kPortrait);
    EXPECT_EQ(Screen::get_orientation(), ScreenOrientation::LandscapeLeft);
    Screen::set_fullScreen(true);
    RunFrame();
    EXPECT_FALSE(Screen::get_fullScreen()) << "this platform has no windowed mode to leave";
    EXPECT_EQ(Screen::get_dpi(), 0.0f) << "no device table without the shell: no density known";
}
} // namespace
