// The whole shell started headless, as the player starts it, with the host's
// clock stepped so that refreshes come without waiting.
#include "Classes/AppShellInit.h"
#include "Classes/ShellFlags.h"
#include "Classes/UI/VelmoView.h"
#include "Classes/Velmo/DisplayManager.h"
#include "Classes/VelmoAppController.h"
#include "Platform/Host/PlatformHost.h"
#include "Platform/QuartzCore/CADisplayLink.h"
#include "Platform/UIKit/UIApplication.h"
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Input/InputPlayerSteps.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Classes/HeadlessShellTestFixture.h"
#include "Tests/Classes/Startup/CameraLevelData.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
class StartupTest : public HeadlessShellTest
{
protected:
    // Runs the application loop; returns the "-> ...()" lines it printed.
    std::vector<std::string> RunApplication(int& result)
    {
        std::string printed;
        result = RunPlayer(&printed);
        std::istringstream out(printed);
        std::vector<std::string> events;
        for (std::string line; std::getline(out, line);)
            if (line.find("-> ") != std::string::npos)
                events.push_back(line);
        return events;
    }
};

TEST_F(StartupTest, LifeCycleOrderFramesAndShutdown)
{
    Host().SetFrameLimit(3);
    int result = -1;
    const std::vector<std::string> events = RunApplication(result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(events, (std::vector<std::string>{
                          "-> applicationDidFinishLaunching()",
                          "-> applicationDidBecomeActive()",
                          "-> applicationWillResignActive()",
                          "-> applicationDidEnterBackground()",
                          "-> applicationWillTerminate()",
                      }));

    EXPECT_EQ(VelmoSelectedRenderingAPI(), apiOpenGLES3);
    EXPECT_TRUE(g_ShellFlags.engineStarted);
    EXPECT_TRUE(g_ShellFlags.shellRenderingReady);
    EXPECT_TRUE(g_ShellFlags.resignedActive);
    EXPECT_FALSE(g_ShellFlags.suppressPresent);

    // Shown: the shown frame of the game UI (the one before it stays
    // hidden) and the ticks on refreshes 2 and 4 (interval 2: 30 per second
    // by default). The final frame rendered while resigning is past the
    // limit of three and not shown: the limit is the number of frames.
    EXPECT_EQ(Host().RefreshCount(), 4);
    EXPECT_EQ(Host().PresentedFrames(), 3);
    VelmoAppController* controller = GetAppController();
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(controller->velmoDisplayLink(), nullptr);
    EXPECT_EQ(controller->velmoDisplayLink()->frameInterval(), 2);

    // The main display's drawable has the screen's pixel size and holds the
    // engine's cleared frame.
    const int width = static_cast<int>(Host().ScreenWidth() * Host().ScreenScale());
    const int height = static_cast<int>(Host().ScreenHeight() * Host().ScreenScale());
    EXPECT_EQ(Host().LastFrameWidth(), width);
    EXPECT_EQ(Host().LastFrameHeight(), height);
    ASSERT_FALSE(Host().LastFrame().empty());
    EXPECT_EQ(Host().LastFrame()[3], 255);
    const VelmoDisplaySurfaceBase* surface = DisplayManager::Instance()->mainDisplay()->surface();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->systemWidth, static_cast<uint32_t>(width));
    EXPECT_EQ(surface->targetHeight, static_cast<uint32_t>(height));
    EXPECT_EQ(surface->allowScreenCapture, 1);
    EXPECT_EQ(controller->velmoView()->contentOrientation(), 1);
}

TEST_F(StartupTest, ResigningBeforeTheEngineStartedCallsNoEngineFrame)
{
    Host().RequestQuit(); // closed before the scheduled start ran
    int result = -1;
    const std::vector<std::string> events = RunApplication(result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(events.size(), 5u);
    EXPECT_FALSE(g_ShellFlags.engineStarted);
    EXPECT_TRUE(g_ShellFlags.resignedActive);
    EXPECT_EQ(Host().PresentedFrames(), 0);
    ASSERT_NE(GetAppController(), nullptr);
    EXPECT_EQ(GetAppController()->velmoDisplayLink(), nullptr);
}

TEST_F(StartupTest, ActiveAgainAfterResigningResumesTheTicks)
{
    Host().SetFrameLimit(1); // quit right after the game UI's shown frame
    int result = -1;
    RunApplication(result);
    ASSERT_EQ(Host().PresentedFrames(), 1); // the final frame is past the limit
    Host().SetFrameLimit(0);
    UIApplication* app = UIApplication::sharedApplication();
    VelmoAppController* controller = GetAppController();
    ASSERT_TRUE(EngineIsPaused());

    // While resigned, ticks do nothing.
    controller->repaintDisplayLink();
    EXPECT_EQ(Host().PresentedFrames(), 1);

    testing::internal::CaptureStdout();
    controller->applicationDidBecomeActive(app);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "-> applicationDidBecomeActive()\n");
    EXPECT_FALSE(g_ShellFlags.resignedActive);
    EXPECT_FALSE(EngineIsPaused());
    controller->repaintDisplayLink();
    EXPECT_EQ(Host().PresentedFrames(), 2);

    // Paused through the controller: ticks run no frame.
    controller->setPaused(true);
    EXPECT_TRUE(controller->paused());
    controller->repaintDisplayLink();
    EXPECT_EQ(Host().PresentedFrames(), 2);
    controller->setPaused(false);
}

TEST_F(StartupTest, ThePlayerRendersAndPresentsThroughTheGraphicsDevice)
{
    // The first level's camera clears the screen in every frame.
    WriteCameraLevelData(m_BundleFolder);
    Host().SetFrameLimit(2);
    Host().SetCaptureFrames(true);
    int result = -1;
    RunApplication(result);
    EXPECT_EQ(result, 0);
    ASSERT_TRUE(IsGfxDevice());
    GfxDevice& device = GetGfxDevice();
    EXPECT_EQ(device.GetRenderer(), kGfxRendererOpenGLES30);
    // The OpenGL ES 3.0 back end, not a stand-in, with the shell's drawable
    // behind its back-buffer placeholder.
    EXPECT_NE(dynamic_cast<GfxDeviceGLES30*>(&device), nullptr);
    const RenderSurfaceBase* backBuffer = device.GetBackBufferColorSurface();
    ASSERT_NE(backBuffer, nullptr);
    EXPECT_GT(backBuffer->width, 0);
    EXPECT_EQ(device.GetCurrentTargetWidth(), backBuffer->width);
    EXPECT_EQ(Host().PresentedFrames(), 2);
    // Each frame closes its device frame and resets its statistics.
    EXPECT_FALSE(device.IsInsideFrame());
    EXPECT_EQ(device.GetFrameStats().drawCalls, 0);

    // The level's camera clears through the device: the presented
    // frame shows the clear colour.
    const std::vector<uint8_t>& frame = Host().LastFrame();
    ASSERT_GE(frame.size(), 4u);
    const size_t centre = (size_t(Host().LastFrameHeight() / 2) * size_t(Host().LastFrameWidth()) +
                           size_t(Host().LastFrameWidth() / 2)) *
                          4;
    EXPECT_NEAR(frame[centre + 0], 33, 2);
    EXPECT_NEAR(frame[centre + 1], 84, 2);
    EXPECT_NEAR(frame[centre + 2], 115, 2);
    // The kept frame is the device's read-back of the presented one.
    EXPECT_TRUE(Host().LastFrameSupplied());
}

TEST_F(StartupTest, FrameRateChangeResetsTheDisplayLinkInterval)
{
    Host().SetFrameLimit(1);
    int result = -1;
    RunApplication(result);
    VelmoAppController* controller = GetAppController();
    ASSERT_NE(controller->velmoDisplayLink(), nullptr);
    const int cases[][2] = {{45, 1}, {20, 3}, {-1, 1}, {15, 4}, {0, 1}, {90, 1}};
    for (const auto& c : cases)
    {
        AppShellFramerateChanged(c[0]);
        EXPECT_EQ(controller->velmoDisplayLink()->frameInterval(), c[1]) << "rate " << c[0];
    }
}

TEST_F(StartupTest, TheShellCompletesItsSurfacesBeforeTheEngineGraphicsStart)
{
    static bool s_ShellReadyAtEngineGraphics = false;
    GetPlayerServices().initializeEngineGraphics = []
    {
        s_ShellReadyAtEngineGraphics = g_ShellFlags.shellRenderingReady;
        return true;
    };
    Host().SetFrameLimit(1);
    int result = -1;
    RunApplication(result);
    GetPlayerServices().initializeEngineGraphics = nullptr;
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(s_ShellReadyAtEngineGraphics);
}

// Looks at what the engine hands the shell with each present.
class StatsRecordingController : public VelmoAppController
{
public:
    static std::vector<VelmoFrameStats>& Stats()
    {
        static std::vector<VelmoFrameStats> stats;
        return stats;
    }
    void callbackPresent(const VelmoFrameStats* stats) override
    {
        if (stats != nullptr)
            Stats().push_back(*stats);
        VelmoAppController::callbackPresent(stats);
    }
};
const bool g_StatsControllerRegistered = []
{
    UIApplicationRegisterDelegateClass("StatsRecordingController",
                                       [] { return new StatsRecordingController; });
    return true;
}();

TEST_F(StartupTest, PresentsHandTheShellThePlayersFrameTimings)
{
    ASSERT_TRUE(g_StatsControllerRegistered);
    StatsRecordingController::Stats().clear();
    Host().SetFrameLimit(3);
    const char* const previous = AppControllerClassName;
    AppControllerClassName = "StatsRecordingController";
    int result = -1;
    RunApplication(result);
    AppControllerClassName = previous;
    EXPECT_EQ(result, 0);

    // The game UI's hidden and shown frames, two ticks, the final frame.
    const std::vector<VelmoFrameStats>& stats = StatsRecordingController::Stats();
    ASSERT_EQ(stats.size(), 5u);
    for (size_t i = 0; i < stats.size(); i++)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(stats[i].frameNumber, i + 1);
        EXPECT_GT(stats[i].renderTime, 0u) << "rendering is timed up to the present";
        EXPECT_GE(stats[i].fixedStepCount, 0);
    }
    // The first frame after loading runs one fixed step at time 0.
    EXPECT_EQ(stats[0].fixedStepCount, 1);
}

// The player ends the process itself in these cases; each runs in a child
// process of its own (the whole test program started again for the one case).
class StartupDeathTest : public StartupTest
{
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        StartupTest::SetUp();
    }

    // The application loop as the player's main runs it, with the console
    // text on standard error where the death test reads it. The child ends
    // without the fixture's tear-down, so its bundle folder goes at exit (or
    // before the start, to start without "mainData").
    // A player that returns from its application loop (the frame limit or a
    // quit request ended it) exits with returnedStatus.
    void RunPlayerToTheEnd(bool withoutBundle, int returnedStatus = 3)
    {
        dup2(2, 1);
        static std::string s_Bundle;
        s_Bundle = m_BundleFolder;
        std::atexit([] { DeleteFileOrDirectory(s_Bundle); });
        if (withoutBundle)
            DeleteFileOrDirectory(m_BundleFolder);
        static char name[] = "VelmoPlayer";
        static char* argv[] = {name, nullptr};
        UIApplicationMain(1, argv, nullptr, AppControllerClassName);
        std::fflush(stdout);
        std::_Exit(returnedStatus);
    }
};

TEST_F(StartupDeathTest, WithoutMainDataThePlayerReportsItAndFails)
{
    Host().SetFrameLimit(3);
    EXPECT_EXIT(
        RunPlayerToTheEnd(true), testing::ExitedWithCode(1),
        "No mainData file was found, quitting player!\n   engine initialization failed: the data folder "
        ".*/Data does not hold a whole player build");
}

TEST_F(StartupDeathTest, AQuitRequestEndsThePlayerRightAfterItsFrame)
{
    // The request comes from inside a frame, as a script's Application.Quit
    // makes it; the quit slots are the player's own until the input manager
    // exists. The application loop then returns as for the frame limit (so
    // the player's main still writes its last frame), with no further frame.
    Host().SetFrameLimit(10);
    PlayerServices& services = GetPlayerServices();
    services.updateInput = []
    {
        UpdateInputForFrame();
        const int frame = GetTimeManager()->GetFrameCount();
        std::fprintf(stderr, "frame %d\n", frame);
        if (frame == 2 && GetPlayerServices().setQuitRequested != nullptr)
            GetPlayerServices().setQuitRequested();
    };
    services.unloadScene = [] { std::fprintf(stderr, "scene unloaded\n"); };
    EXPECT_EXIT(
        RunPlayerToTheEnd(false, 0), testing::ExitedWithCode(0),
        "frame 1\nframe 2\n-> applicationWillResignActive\\(\\)\n-> applicationDidEnterBackground\\(\\)\n"
        "-> applicationWillTerminate\\(\\)\nscene unloaded\n");
    services.updateInput = nullptr;
    services.unloadScene = nullptr;
}
} // namespace
