// The main screen and its windows under a turned interface: the screen's
// bounds follow the interface orientation, and a root controller that cannot
// show the current orientation turns the interface and the full-screen main
// window with it, leaving other windows as they are.
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIView.h"
#include "Platform/UIKit/UIViewController.h"
#include "Platform/UIKit/UIWindow.h"

#include <gtest/gtest.h>

namespace
{
// The tests set the shared application's status bar orientation, give a window a root controller
// with a chosen orientation mask, and then compare the interface orientation and the frames.
// OnlyController supplies that mask, and setting it as the root is the step that may turn the
// interface. Orientation and external screens are shared by the tests, so the fixture starts each
// one in portrait and puts both back afterwards. Windows and controllers are locals, and each root
// is cleared before the locals go out of scope.
class OnlyController : public UIViewController
{
public:
    explicit OnlyController(unsigned mask) : m_Mask(mask) {}
    unsigned supportedInterfaceOrientations() const override { return m_Mask; }

private:
    unsigned m_Mask;
};

// Compares without a tolerance, which works because the rectangles here are made of small whole
// numbers that floating point holds exactly.
void ExpectRect(CGRect r, double x, double y, double width, double height)
{
    EXPECT_EQ(r.origin.x, x);
    EXPECT_EQ(r.origin.y, y);
    EXPECT_EQ(r.size.width, width);
    EXPECT_EQ(r.size.height, height);
}

class InterfaceOrientationTest : public ::testing::Test
{
protected:
    void SetUp() override { SetInterface(UIInterfaceOrientationPortrait); }
    void TearDown() override
    {
        SetInterface(UIInterfaceOrientationPortrait);
        UIScreen::ResetExternalScreensForTesting();
    }
    static void SetInterface(UIInterfaceOrientation o)
    {
        UIApplication::sharedApplication()->setStatusBarOrientation(o);
    }
    static UIInterfaceOrientation Interface()
    {
        return UIApplication::sharedApplication()->statusBarOrientation();
    }
};

// Without a host the main screen is 375 x 667 points held upright.
TEST_F(InterfaceOrientationTest, TheMainScreensBoundsFollowTheInterfaceOrientation)
{
    // The two landscape orientations swap the sides, 375 x 667 becoming 667 x 375. Unknown counts
    // as upright.
    const struct
    {
        UIInterfaceOrientation orientation;
        double width, height;
    } cases[] = {{UIInterfaceOrientationPortrait, 375, 667},
                 {UIInterfaceOrientationPortraitUpsideDown, 375, 667},
                 {UIInterfaceOrientationLandscapeRight, 667, 375},
                 {UIInterfaceOrientationLandscapeLeft, 667, 375},
                 {UIInterfaceOrientationUnknown, 375, 667}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "orientation " << c.orientation);
        SetInterface(c.orientation);
        ExpectRect(UIScreen::mainScreen()->bounds(), 0, 0, c.width, c.height);
    }
    // An external screen keeps the size it was connected with; the interface orientation belongs
    // to the main screen.
    UIScreen* external = UIScreen::ConnectExternalScreen(CGSizeMake(1024, 768), 1);
    ExpectRect(external->bounds(), 0, 0, 1024, 768);
}

TEST_F(InterfaceOrientationTest, ALandscapeOnlyRootTurnsTheInterfaceAndTheFullScreenMainWindow)
{
    const struct
    {
        unsigned mask;
        UIInterfaceOrientation turnedTo;
    } cases[] = {{UIInterfaceOrientationMaskLandscapeLeft, UIInterfaceOrientationLandscapeLeft},
                 {UIInterfaceOrientationMaskLandscapeRight, UIInterfaceOrientationLandscapeRight},
                 // the first supported one in the platform's order
                 {UIInterfaceOrientationMaskLandscapeLeft | UIInterfaceOrientationMaskLandscapeRight,
                  UIInterfaceOrientationLandscapeRight}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mask " << c.mask);
        // The case before left the interface in landscape, so it goes back to portrait first. The
        // window below then takes the upright bounds, 375 x 667, and counts as full-screen when
        // its root is set.
        SetInterface(UIInterfaceOrientationPortrait);
        UIWindow window(UIScreen::mainScreen()->bounds());
        window.setScreen(UIScreen::mainScreen());
        // The view starts at 10 x 10, so finding it at 667 x 375 later shows that it was resized
        // and did not just keep its frame.
        UIView view(CGRectMake(0, 0, 10, 10));
        OnlyController controller(c.mask);
        controller.setView(&view);
        window.setRootViewController(&controller);
        EXPECT_EQ(Interface(), c.turnedTo);
        ExpectRect(window.frame(), 0, 0, 667, 375);
        ExpectRect(view.frame(), 0, 0, 667, 375); // the root's view fills the turned window
        // The controller and view are declared after the window and so destroyed before it;
        // clearing the root keeps the window from pointing at a dead controller.
        window.setRootViewController(nullptr);
    }
    // A window not yet placed on a screen is on the main one.
    SetInterface(UIInterfaceOrientationPortrait);
    UIWindow unplaced(UIScreen::mainScreen()->bounds());
    OnlyController landscape(UIInterfaceOrientationMaskLandscapeLeft);
    unplaced.setRootViewController(&landscape);
    ExpectRect(unplaced.frame(), 0, 0, 667, 375);
    unplaced.setRootViewController(nullptr);
}

TEST_F(InterfaceOrientationTest, WindowsOfOtherScreensOrWithTheirOwnFrameKeepIt)
{
    // Declared before both windows so that it outlives them; it serves as the root of each in
    // turn.
    OnlyController landscape(UIInterfaceOrientationMaskLandscapeLeft);

    UIScreen* external = UIScreen::ConnectExternalScreen(CGSizeMake(1024, 768), 1);
    UIWindow onExternal(external->bounds());
    onExternal.setScreen(external);
    onExternal.setRootViewController(&landscape);
    // The interface turns even for a root on the external screen; it is just the window's frame
    // that stays.
    EXPECT_EQ(Interface(), UIInterfaceOrientationLandscapeLeft);
    ExpectRect(onExternal.frame(), 0, 0, 1024, 768);
    onExternal.setRootViewController(nullptr);

    // Without this the interface would still be in LandscapeLeft, which the controller supports,
    // and the second root would have nothing to turn.
    SetInterface(UIInterfaceOrientationPortrait);
    // This frame does not cover the screen, so the window keeps its place and size although it is
    // on the main screen.
    UIWindow small(CGRectMake(20, 40, 200, 100));
    small.setScreen(UIScreen::mainScreen());
    small.setRootViewController(&landscape);
    EXPECT_EQ(Interface(), UIInterfaceOrientationLandscapeLeft);
    ExpectRect(small.frame(), 20, 40, 200, 100);
    small.setRootViewController(nullptr);
}

TEST_F(InterfaceOrientationTest, ARootThatSupportsTheCurrentOrientationTurnsNothing)
{
    // The first two masks both contain portrait, the current orientation, so no turn is needed.
    const unsigned masks[] = {UIInterfaceOrientationMaskAll, UIInterfaceOrientationMaskPortrait,
                              0u}; // supports nothing: nothing to turn to
    for (unsigned mask : masks)
    {
        SCOPED_TRACE(testing::Message() << "mask " << mask);
        UIWindow window(UIScreen::mainScreen()->bounds());
        window.setScreen(UIScreen::mainScreen());
        OnlyController controller(mask);
        window.setRootViewController(&controller);
        EXPECT_EQ(Interface(), UIInterfaceOrientationPortrait);
        // The frame is still the upright 375 x 667, so the window was not resized either.
        ExpectRect(window.frame(), 0, 0, 375, 667);
        window.setRootViewController(nullptr);
    }
}
} // namespace
