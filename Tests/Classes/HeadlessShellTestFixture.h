#pragma once
// Header-only (the shell's test programs link the shell, the shared test
// support library does not): a fixture with the whole shell set up to start
// headless as the player starts it, on the EGL test host with its frames
// captured and NSLog kept quiet, a bundle folder of its own whose data
// folder holds the global-manager file "mainData" the player requires, and
// everything the application loop leaves behind (delegate, display manager,
// run loop, rendering state, base folder) cleared after the test.
#include "Classes/AppShellInit.h"
#include "Classes/Velmo/DisplayManager.h"
#include "Classes/VelmoAppController.h"
#include "Platform/Foundation/NSBundle.h"
#include "Platform/Foundation/NSLog.h"
#include "Platform/Foundation/NSRunLoop.h"
#include "Platform/Host/PlatformHost.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIScreen.h"
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/PathUtilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineHookSlots.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/PlayerServices.h"
#include "Tests/Support/EGLTestFixture.h"
#include "Tests/Support/TestTemporary.h"

#include <climits>
#include <cstdlib>
#include <stdlib.h>
#include <string>

// From a script of the test's own, before the frame's cameras render: the
// frame being made is drawn, so LastFrame() holds it in the next frame.
inline void DrawThisFrame()
{
    PlatformHost* host = PlatformHost::Current();
    host->KeepDrawnFrame(host->PresentedFrames() + 1);
    EngineSetClipAllDrawing(false);
}

class HeadlessShellTest : public EGLTestFixture
{
protected:
    void SetUp() override
    {
        EGLTestFixture::SetUp();
        std::string folder = TestTemporaryPath("velmo-bundle-XXXXXX");
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        m_BundleFolder = folder;
        ASSERT_TRUE(CreateDirectory(JoinPath(m_BundleFolder, "Data")));
        ASSERT_TRUE(WriteBytesToFile("", 0, JoinPath(m_BundleFolder, "Data/mainData")));
        m_PreviousBundlePath = NSBundle::mainBundle()->bundlePath();
        NSBundle::setMainBundlePath(m_BundleFolder);
        NSLogSetSink(&Quiet);
        AppShellInit();
        EngineSetCommandLine(1, Argv());
        // A previous case in this process left the player paused, and may
        // have left the player's slots filled (a test that started the
        // engine on its own gets the engine's registration): the pause is
        // lifted with no slot asking for build settings that are gone.
        GetPlayerServices() = PlayerServices{};
        EngineSetPaused(false);
        InstallShellOnlyPlayer();
        Host().SetCaptureFrames(true);
        // Frames no check reads run whole but are not rasterized: the last
        // frame of the test's frame limit is drawn, and a test keeps any
        // other frame it reads (Host().KeepDrawnFrame, DrawThisFrame) or
        // draws every frame (Host().SetDrawOnlyKeptFrames(false)).
        // VELMO_TEST_DRAW_EVERY_FRAME=1 draws every frame, to tell a check
        // that reads a frame nobody kept from another fault.
        const char* every = std::getenv("VELMO_TEST_DRAW_EVERY_FRAME");
        Host().SetDrawOnlyKeptFrames(every == nullptr || std::string(every) != "1");
    }

    // The shell's own tests start a player with no engine behind it: the
    // engine's start-up steps are stand-ins that load and start nothing (the
    // player makes the managers it owns from code), the hooks the engine's
    // start-up would make are not looked for, and every registration is the
    // product's, so the start-up check still names any other step or hook
    // left empty.
    static void InstallShellOnlyPlayer()
    {
        PlayerServices& services = GetPlayerServices();
        services.createPersistentManager = [] {};
        services.remapPath = [](const std::string&, const std::string&) {};
        services.initializeEngine = [] { return true; };
        services.preloadGlobalManagers = [](const std::string&) { return std::string(); };
        services.initializeEngineGraphics = [] { return true; };
        services.loadGlobalManagers = [](const std::string&)
        {
            CreatePlayerManagersFromCode();
            return std::string();
        };
        services.awakeAndCollectManagers = [] {};
        services.loadFirstLevel = [] {};
        services.hasBuildSettings = [] { return true; };
        services.hasPlayerSettings = [] { return true; };
        services.getContentVersionNumber = [] { return INT_MAX; };
        services.usesOnMouseEvents = [] { return false; };
        services.unloadScene = [] {};
        services.destroyPersistentManager = [] {};
        SetPlayerStartsWithoutEngineForTesting(true);
        InstallEngineStartupServices();
    }

    void TearDown() override
    {
        // Engine start-up services a test installed (a level's data, say)
        // would start the next test's player with them.
        GetPlayerServices() = PlayerServices{};
        SetPlayerStartsWithoutEngineForTesting(false);
        DisplayManager::DestroyForTesting();
        UIScreen::ResetExternalScreensForTesting();
        // A player that turned the interface to landscape leaves it turned:
        // the next test starts, as a fresh process does, upright.
        UIApplication::sharedApplication()->setStatusBarOrientation(UIInterfaceOrientationPortrait);
        delete UIApplication::sharedApplication()->delegate();
        UIApplication::sharedApplication()->setDelegate(nullptr);
        NSRunLoop::mainRunLoop()->reset();
        ResetShellRenderingStateForTesting();
        // A device the test's player left behind goes with the test's
        // context: the next test would otherwise make its programs on it.
        ShutdownGfxDevice();
        NSLogSetSink(nullptr);
        ClearBaseFolder();
        NSBundle::setMainBundlePath(m_PreviousBundlePath);
        DeleteFileOrDirectory(m_BundleFolder);
        EGLTestFixture::TearDown();
    }

    // Runs the application loop as the player's main does; returns its exit
    // code and what it printed to standard output.
    static int RunPlayer(std::string* printed = nullptr)
    {
        testing::internal::CaptureStdout();
        const int result = UIApplicationMain(1, Argv(), nullptr, AppControllerClassName);
        std::string out = testing::internal::GetCapturedStdout();
        if (printed != nullptr)
            *printed = std::move(out);
        return result;
    }

    // The bundle the player starts from; its "Data" folder holds "mainData".
    std::string m_BundleFolder;

private:
    std::string m_PreviousBundlePath;

    static void Quiet(const std::string&) {}

    static char** Argv()
    {
        static char name[] = "VelmoPlayer";
        static char* argv[] = {name, nullptr};
        return argv;
    }
};
