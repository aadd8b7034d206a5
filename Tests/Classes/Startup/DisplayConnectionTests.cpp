// An external screen connecting to and leaving the running player: its
// display reaches scripts, gets buffers on the first request, takes a
// resolution request after its next present, presents with the main
// display, and goes.
#include "Classes/Velmo/DisplayManager.h"
#include "Managed/VelmoEngine/Display.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIWindow.h"
#include "Runtime/Input/InputPlayerSteps.h"
#include "Runtime/Platform/AppShellInterface.h"
#include "Runtime/Player/PlayerServices.h"
#include "Tests/Classes/HeadlessShellTestFixture.h"

using VelmoEngine::Display;

namespace
{
// What the frames saw; checked after the player ends.
struct Seen
{
    // Step raises this before it switches on it, so the first frame is 1 and passes without
    // action; the cases act in frames 2, 3 and 4.
    int frame = 0;
    int displaysBefore = 0, displaysAfterConnect = 0, scriptDisplaysAfterConnect = 0;
    bool mainStaysFirst = false, scriptSeesTheConnection = false, noViewBeforeAsked = false;
    int systemWidth = 0, systemHeight = 0;
    bool windowOnTheScreen = false;
    int presentsBefore = 0, presentsAfterOneFrame = 0;
    unsigned targetWidthBeforePresent = 0, targetWidthAfter = 0, targetHeightAfter = 0, systemWidthAfter = 0;
    bool hasEngineColorBuffer = false;
    // The stale width starts at -1, so a 0 found after the run was written by the query and is not
    // left over from here.
    int displaysAfterDisconnect = 0, scriptDisplaysAfterDisconnect = 0, staleSystemWidth = -1;
    int displaysAfterSecondDisconnect = 0;
} g_Seen;

UIScreen* g_TV = nullptr;
// Set in frame 2 and kept through frame 4, where it is passed on once more after its display has
// gone.
DisplayConnection* g_Connection = nullptr;

// Runs inside each frame of the player, where input is read.
// Watches the frames at the input step, which it still runs.
void Step()
{
    // Step takes the place of the player's input hook, so the normal input update has to be called
    // from here.
    UpdateInputForFrame();
    DisplayManager* manager = DisplayManager::Instance();
    switch (++g_Seen.frame)
    {
    case 2:
    {
        g_Seen.displaysBefore = manager->displayCount();
        // 64 x 48 points at scale 2 make 128 x 96 pixels, the system size expected further down.
        g_TV = UIScreen::ConnectExternalScreen(CGSizeMake(64, 48), 2.0);
        g_Connection = manager->display(g_TV);
        g_Seen.displaysAfterConnect = manager->displayCount();
        g_Seen.scriptDisplaysAfterConnect = Display::displays->Length();
        g_Seen.mainStaysFirst = Display::get_main() == (*Display::displays)[0];
        // The main display stays at index 0, so the newly connected one is looked for at the end
        // of the array.
        Display* external = (*Display::displays)[Display::displays->Length() - 1];
        g_Seen.scriptSeesTheConnection = g_Connection != nullptr && external->nativeDisplay == g_Connection;
        // Must be read before the size request below, because that request builds the view.
        g_Seen.noViewBeforeAsked = g_Connection != nullptr && g_Connection->view() == nullptr;
        // The engine asking for its size (what Display.systemWidth does)
        // builds its window, view and buffers.
        AppShellGetDisplaySystemSize(external->nativeDisplay, &g_Seen.systemWidth, &g_Seen.systemHeight);
        g_Seen.windowOnTheScreen =
            g_Connection->window() != nullptr && g_Connection->window()->screen() == g_TV;
        // Taken at the input step of frame 2 and again at the same point of frame 3, so the
        // difference spans one whole frame: one present for each of the two displays.
        g_Seen.presentsBefore = PlatformHost::Current()->PresentedFrames();
        void* color = nullptr;
        AppShellGetDisplayBuffers(g_Connection, &color, nullptr);
        g_Seen.hasEngineColorBuffer = color != nullptr;
        break;
    }
    case 3:
        g_Seen.presentsAfterOneFrame = PlatformHost::Current()->PresentedFrames();
        // Two requests before the next present: only the last counts.
        AppShellSetDisplayRenderingResolution(g_Connection, 100, 50);
        // Replaces the 100 x 50 request, so the next present should leave a 32 x 24 target.
        AppShellSetDisplayRenderingResolution(g_Connection, 32, 24);
        // No present has come between the requests and this read, so the target is still 128 wide.
        g_Seen.targetWidthBeforePresent = g_Connection->surface()->targetWidth;
        break;
    case 4:
    {
        // Frame 3 has presented by now, so the request is applied. These three surface reads must
        // stay ahead of the disconnect, after which the connection may no longer be dereferenced.
        g_Seen.targetWidthAfter = g_Connection->surface()->targetWidth;
        g_Seen.targetHeightAfter = g_Connection->surface()->targetHeight;
        g_Seen.systemWidthAfter = g_Connection->surface()->systemWidth;
        UIScreen::DisconnectExternalScreen(g_TV);
        g_Seen.displaysAfterDisconnect = manager->displayCount();
        g_Seen.scriptDisplaysAfterDisconnect = Display::displays->Length();
        int width = -1, height = -1;
        // The old pointer serves only as a handle to look up; the call is expected to write 0 over
        // the -1 for a display it no longer knows.
        AppShellGetDisplaySystemSize(g_Connection, &width, &height);
        g_Seen.staleSystemWidth = width;
        // Disconnecting again, or the main screen, changes nothing.
        UIScreen::DisconnectExternalScreen(g_TV);
        UIScreen::DisconnectExternalScreen(UIScreen::mainScreen());
        g_Seen.displaysAfterSecondDisconnect = manager->displayCount();
        break;
    }
    default:
        break;
    }
}

class DisplayConnectionTest : public HeadlessShellTest
{
protected:
    void SetUp() override
    {
        HeadlessShellTest::SetUp();
        // The record is a global shared by the tests of this program; without the reset the frame
        // count would run on and Step's cases would not match.
        g_Seen = Seen{};
        GetPlayerServices().updateInput = &Step;
    }

    void TearDown() override
    {
        // The services outlive the test, so a hook left here would run Step in a later test's
        // player.
        GetPlayerServices().updateInput = nullptr;
        HeadlessShellTest::TearDown();
    }
};

TEST_F(DisplayConnectionTest, AnExternalScreenComesRendersTakesAResolutionAndGoesWhileThePlayerRuns)
{
    // Step's last action is in frame 4; six frames let the player run on after the screen has
    // gone.
    Host().SetFrameLimit(6);
    ASSERT_EQ(RunPlayer(), 0);
    // A player that stopped early would leave default values in the record, so the checks below
    // mean something only past this point.
    ASSERT_GE(g_Seen.frame, 5);

    EXPECT_EQ(g_Seen.displaysBefore, 1);
    EXPECT_EQ(g_Seen.displaysAfterConnect, 2);
    EXPECT_EQ(g_Seen.scriptDisplaysAfterConnect, 2);
    EXPECT_TRUE(g_Seen.mainStaysFirst);
    EXPECT_TRUE(g_Seen.scriptSeesTheConnection);
    EXPECT_TRUE(g_Seen.noViewBeforeAsked) << "nothing is built before the engine asks for the display";
    EXPECT_EQ(g_Seen.systemWidth, 128) << "points times the screen's scale";
    EXPECT_EQ(g_Seen.systemHeight, 96);
    EXPECT_TRUE(g_Seen.windowOnTheScreen);
    EXPECT_EQ(g_Seen.presentsAfterOneFrame - g_Seen.presentsBefore, 2) << "both displays present each frame";

    EXPECT_EQ(g_Seen.targetWidthBeforePresent, 128u) << "a request waits for the display's next present";
    EXPECT_EQ(g_Seen.targetWidthAfter, 32u);
    EXPECT_EQ(g_Seen.targetHeightAfter, 24u);
    EXPECT_EQ(g_Seen.systemWidthAfter, 128u) << "the drawable keeps the screen's size";

    EXPECT_TRUE(g_Seen.hasEngineColorBuffer);
    EXPECT_EQ(g_Seen.displaysAfterDisconnect, 1);
    EXPECT_EQ(g_Seen.scriptDisplaysAfterDisconnect, 1);
    EXPECT_EQ(g_Seen.staleSystemWidth, 0) << "a pointer to a display that went is nobody's";
    EXPECT_EQ(g_Seen.displaysAfterSecondDisconnect, 1);
}

TEST_F(DisplayConnectionTest, AScreenConnectedBeforeStartUpIsADisplayFromTheFirstFrame)
{
    // Step would connect a screen of its own in frame 2 and upset the count, so an empty hook
    // stands in for it.
    GetPlayerServices().updateInput = [] {};
    UIScreen* tv = UIScreen::ConnectExternalScreen(CGSizeMake(40, 30), 1.0);
    Host().SetFrameLimit(2);
    ASSERT_EQ(RunPlayer(), 0);
    EXPECT_TRUE(AppShellDisplayAvailable(tv));
    EXPECT_EQ(DisplayManager::Instance()->displayCount(), 2);
    // Step's size request is what builds a display in the other test; nothing here makes one, so
    // the surface stays null even after two frames.
    EXPECT_EQ(DisplayManager::Instance()->display(tv)->surface(), nullptr) << "never asked for: never built";
}
} // namespace
