/*
 * Pins down the numbers that pass between the interface, the engine and the orientation masks,
 * then checks what is built on them: turning a view, a controller's supported orientations, and a
 * full platform rotation. The conversion tests are pure tables. The others work through globals
 * (the shell flags, the status bar orientation and the screen manager), so they put these into a
 * known state first and back afterwards. In the request tests the screen manager is installed and
 * told its request and allowed set before a controller is asked, because the controller's answer
 * comes from there.
 */
#include "Classes/ShellFlags.h"
#include "Classes/UI/OrientationSupport.h"
#include "Classes/UI/VelmoView.h"
#include "Classes/UI/VelmoViewController.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIView.h"
#include "Platform/UIKit/UIWindow.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
struct FromCase
{
    int interfaceOrientation;
    int engineOrientation;
    unsigned mask;
};

TEST(OrientationConversions, FromInterfaceOrientationTable)
{
    // The mask is one bit per orientation, counted from zero: orientation 3 gives 1 << 2 = 4 and
    // orientation 4 gives 1 << 3 = 8.
    const FromCase cases[] = {
        {1, 1, 1}, {2, 2, 2}, {3, 3, 4},  {4, 4, 8},  // identity with the engine's mask bits
        {0, 1, 1}, {5, 1, 1}, {-1, 1, 1}, {99, 1, 1}, // anything else is portrait
    };
    for (const FromCase& c : cases)
    {
        // No row expects 0, so a call that left the mask unwritten would fail the check below.
        unsigned mask = 0;
        EXPECT_EQ(FromInterfaceOrientation(c.interfaceOrientation, &mask), c.engineOrientation)
            << "from " << c.interfaceOrientation;
        EXPECT_EQ(mask, c.mask) << "from " << c.interfaceOrientation;
        // The mask is an optional output: passing null must give the same orientation.
        EXPECT_EQ(FromInterfaceOrientation(c.interfaceOrientation, nullptr), c.engineOrientation);
    }
}

TEST(OrientationConversions, ToInterfaceOrientationTable)
{
    // Pairs of input and expected result. 0, 5 and -3 lie outside 1 to 4 and fall back to 1, so a
    // caller gets a usable interface orientation for them too.
    const int cases[][2] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {0, 1}, {5, 1}, {-3, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(ToInterfaceOrientation(c[0]), c[1]) << "to " << c[0];
}

// The four matrix entries get a tolerance because a turn built from sine and cosine is not exact:
// the cosine of pi/2 comes out near 6e-17 in double arithmetic, not 0. The translation is compared
// exactly, since a pure turn has none.
void ExpectTransform(CGAffineTransform t, double a, double b, double c, double d, const char* what)
{
    EXPECT_NEAR(t.a, a, 1e-12) << what;
    EXPECT_NEAR(t.b, b, 1e-12) << what;
    EXPECT_NEAR(t.c, c, 1e-12) << what;
    EXPECT_NEAR(t.d, d, 1e-12) << what;
    EXPECT_EQ(t.tx, 0) << what;
    EXPECT_EQ(t.ty, 0) << what;
}

TEST(OrientationConversions, TransformForOrientationTable)
{
    ExpectTransform(TransformForOrientation(1), 1, 0, 0, 1, "portrait: identity");
    ExpectTransform(TransformForOrientation(2), -1, 0, 0, -1, "upside down: half turn");
    // A rotation by an angle has the entries (cos, sin, -sin, cos), so +pi/2 gives (0, 1, -1, 0)
    // and -pi/2 flips the two middle signs.
    ExpectTransform(TransformForOrientation(3), 0, 1, -1, 0, "landscape left: +pi/2");
    ExpectTransform(TransformForOrientation(4), 0, -1, 1, 0, "landscape right: -pi/2");
    ExpectTransform(TransformForOrientation(0), 1, 0, 0, 1, "unknown: identity");
    ExpectTransform(TransformForOrientation(5), 1, 0, 0, 1, "auto-rotation: identity");
}

TEST(OrientationConversions, TransformBetweenOrientationsUndoesTheFirst)
{
    ExpectTransform(TransformBetweenOrientations(3, 3), 1, 0, 0, 1, "same orientation");
    // Undoing orientation 3 turns by -pi/2 and applying orientation 4 adds another -pi/2. The
    // total of -pi is the half turn (-1, 0, 0, -1).
    ExpectTransform(TransformBetweenOrientations(3, 4), -1, 0, 0, -1, "left to right is a half turn");
    ExpectTransform(TransformBetweenOrientations(1, 3), 0, 1, -1, 0, "from portrait is the target's own");
}

// Each test starts with an upright 320 by 568 view under a controller in portrait, with the flag
// for 8.0 set. A test that needs another starting point changes it itself.
class ApplyRotationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_ShellFlags = ShellFlags{};
        g_ShellFlags.systemAtLeast8_0 = true;
        // The status bar orientation is application-wide and outlives a test, so it is set here
        // and not assumed.
        UIApplication::sharedApplication()->setStatusBarOrientation(UIInterfaceOrientationPortrait);
        controller.setView(&view);
    }
    void TearDown() override { g_ShellFlags = ShellFlags{}; }

    UIViewController controller;
    UIView view{CGRectMake(0, 0, 320, 568)};
};

TEST_F(ApplyRotationTest, PortraitViewTurnedToLandscapeSwapsItsBounds)
{
    // From portrait to 3 is a quarter turn, so width and height trade places: 320 by 568 becomes
    // 568 by 320.
    ApplyRotationToView(&controller, &view, 3);
    EXPECT_DOUBLE_EQ(view.bounds().size.width, 568);
    EXPECT_DOUBLE_EQ(view.bounds().size.height, 320);
    ExpectTransform(view.transform(), 0, 1, -1, 0, "quarter turn");
}

TEST_F(ApplyRotationTest, SameTargetTwiceChangesNothingTheSecondTime)
{
    ApplyRotationToView(&controller, &view, 3);
    // Copies of the state after the first call. A second call that swapped the bounds again would
    // bring the width back to 320 and show up against them.
    const CGRect bounds = view.bounds();
    const CGAffineTransform transform = view.transform();
    ApplyRotationToView(&controller, &view, 3);
    EXPECT_DOUBLE_EQ(view.bounds().size.width, bounds.size.width);
    EXPECT_DOUBLE_EQ(view.bounds().size.height, bounds.size.height);
    EXPECT_TRUE(CGAffineTransformEqualToTransform(view.transform(), transform));
}

TEST_F(ApplyRotationTest, ControllerInLandscapeTurnsRelativeToItBefore8AbsoluteOtherwise)
{
    // This interface orientation has the value 3, the same as the target below. With the 8.0 flag
    // set the turn is measured from where the interface already is, so nothing is left to do.
    UIApplication::sharedApplication()->setStatusBarOrientation(UIInterfaceOrientationLandscapeRight);
    ApplyRotationToView(&controller, &view, 3);
    ExpectTransform(view.transform(), 1, 0, 0, 1, "already there on 8.0: no turn");
    EXPECT_DOUBLE_EQ(view.bounds().size.width, 320);

    // Only the flag changes. The view is still unturned at 320 by 568, and now the target's own
    // transform is applied whatever the interface orientation, so the bounds swap this time.
    g_ShellFlags.systemAtLeast8_0 = false;
    ApplyRotationToView(&controller, &view, 3);
    ExpectTransform(view.transform(), 0, 1, -1, 0, "before 8.0 the target's own transform");
    EXPECT_DOUBLE_EQ(view.bounds().size.width, 568);
    UIApplication::sharedApplication()->setStatusBarOrientation(UIInterfaceOrientationPortrait);
}
} // namespace

namespace
{
// The autorotating controller answers what the screen manager requests or,
// under auto-rotation, allows; the locked controllers their own mask; and
// the platform turns the interface to a supported orientation when asked.
TEST(OrientationRequests, ControllersAnswerTheRequestedOrAllowedOrientations)
{
    struct Case
    {
        int requested;
        int allowedBits; // portrait 1, upside down 2, landscape left 4, landscape right 8
        // Here the bit is 1 << orientation, so portrait is 2 and not 1. Under auto-rotation this
        // equals the allowed bits shifted left by one: 4 | 8 becomes 8 | 16.
        unsigned mask;
        int turnedFromPortraitTo; // the status bar after a rotation attempt
    };
    const Case cases[] = {
        {kAutoRotation, 1 | 2 | 4 | 8, 2 | 4 | 8 | 16, 1},
        {kAutoRotation, 4 | 8, 8 | 16, 3}, // landscape only: never portrait
        {kAutoRotation, 2, 4, 2},
        {kAutoRotation, 0, 0, 1}, // nothing supported: the interface stays
        {kPortrait, 4 | 8, 2, 1}, // a fixed request ignores the allowed set
        {kLandscapeLeft, 1, 8, 3},
        {kLandscapeRight, 1, 16, 4},
        {kPortraitUpsideDown, 0, 4, 2},
        {0, 1, 2, 1}, // nothing requested yet: portrait
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "requested " << c.requested << " allowed " << c.allowedBits);
        // A new manager for each row keeps one row's request and allowed set from reaching the
        // next.
        SetScreenManager(new ScreenManagerIPhone);
        GetScreenManager()->RequestOrientation(c.requested);
        // Visits 1, 2, 4 and 8 and writes each one, true or false, so the row does not depend on
        // what a new manager allows by default.
        for (int bit = 1; bit <= 8; bit <<= 1)
            GetScreenManager()->SetAllowedOrientation(bit, (c.allowedBits & bit) != 0);
        VelmoDefaultViewController controller;
        EXPECT_EQ(controller.supportedInterfaceOrientations(), c.mask);

        UIWindow window;
        window.setRootViewController(&controller);
        window.makeKeyAndVisible();
        // The expected turn is counted from portrait. The interface stays there if portrait is
        // supported; with only 3 and 4 supported it goes to 3.
        UIApplication::sharedApplication()->setStatusBarOrientation(UIInterfaceOrientationPortrait);
        UIViewController::attemptRotationToDeviceOrientation();
        EXPECT_EQ(UIApplication::sharedApplication()->statusBarOrientation(), c.turnedFromPortraitTo);
        // The controller leaves the window while the screen manager it consults is still
        // installed.
        window.setRootViewController(nullptr);
        SetScreenManager(nullptr);
    }
    UIApplication::sharedApplication()->setStatusBarOrientation(UIInterfaceOrientationPortrait);
    // By now the loop has set the screen manager to null, so these masks can come only from the
    // controllers themselves.
    const struct
    {
        UIViewController* controller;
        unsigned mask;
    } locked[] = {{new VelmoPortraitOnlyViewController, 2},
                  {new VelmoPortraitUpsideDownOnlyViewController, 4},
                  {new VelmoLandscapeLeftOnlyViewController, 8},
                  {new VelmoLandscapeRightOnlyViewController, 16}};
    for (const auto& l : locked)
    {
        EXPECT_EQ(l.controller->supportedInterfaceOrientations(), l.mask);
        // Deleted through the base class pointer, which relies on UIViewController having a
        // virtual destructor.
        delete l.controller;
    }
}
} // namespace

namespace
{
// A rotation the platform carries out through the root controller reaches
// the main view (its content orientation and the rotation notifications),
// and the controller's appearance is announced; the autorotation answers
// follow the engine's request and allowed set.
TEST(OrientationRequests, ThePlatformsRotationTurnsTheMainViewThroughItsController)
{
    SetScreenManager(new ScreenManagerIPhone);
    GetScreenManager()->RequestOrientation(kAutoRotation);
    // Bits 4 and 8 stand for orientations 3 and 4. With portrait left out, the rotation attempt
    // below has to turn the interface.
    for (int bit = 1; bit <= 8; bit <<= 1)
        GetScreenManager()->SetAllowedOrientation(bit, bit == 4 || bit == 8);

    std::vector<std::string> posted;
    // Its address is the observer's identity and its value is not used. The same address must be
    // removed before the test ends, because the handler refers to locals that end with it.
    int observer = 0;
    NSNotificationCenter::defaultCenter().addObserver(
        &observer, [&](const NSNotification& n) { posted.push_back(n.name); }, "", nullptr);

    VelmoView view(CGRectMake(0, 0, 375, 667), 2);
    VelmoDefaultViewController controller;
    controller.assignVelmoView(&view);
    controller.setView(&view);
    UIWindow window(CGRectMake(0, 0, 375, 667));
    window.makeKeyAndVisible();
    // The window is already visible, so setting its root is the moment at which the controller
    // appears and the pair of notifications is posted.
    window.setRootViewController(&controller);
    EXPECT_EQ(posted, (std::vector<std::string>{"kVelmoMainViewWillAppear", "kVelmoMainViewDidAppear"}));
    posted.clear();

    UIApplication::sharedApplication()->setStatusBarOrientation(UIInterfaceOrientationPortrait);
    UIViewController::attemptRotationToDeviceOrientation();
    EXPECT_EQ(posted, (std::vector<std::string>{"kVelmoViewWillRotate", "kVelmoViewDidRotate"}));
    EXPECT_EQ(view.contentOrientation(), 3);
    // This switch is shared by all views, so a rotation that left it off would affect later,
    // unrelated changes.
    EXPECT_TRUE(UIView::areAnimationsEnabled());

    // The allowed set is still 3 and 4 from above. Interface orientation 9 counts as portrait,
    // which is not allowed, hence false; 0 also counts as portrait, which matches a portrait
    // request, hence true.
    const struct
    {
        int requested;
        int interfaceOrientation;
        bool answer;
    } cases[] = {
        {kAutoRotation, 1, false},  {kAutoRotation, 3, true},    {kAutoRotation, 4, true},
        {kAutoRotation, 9, false}, // outside 1-4: portrait
        {kPortrait, 1, true},       {kPortrait, 3, false},       {kPortrait, 0, true},
        {kLandscapeRight, 4, true}, {kLandscapeRight, 3, false},
    };
    for (const auto& c : cases)
    {
        GetScreenManager()->RequestOrientation(c.requested);
        EXPECT_EQ(controller.shouldAutorotateToInterfaceOrientation(c.interfaceOrientation), c.answer)
            << c.requested << " " << c.interfaceOrientation;
    }
    EXPECT_TRUE(controller.prefersStatusBarHidden());
    EXPECT_EQ(controller.preferredStatusBarStyle(), 0);

    posted.clear();
    // Taking the root away posts the disappearing pair, so the observer has to stay registered
    // until after the check.
    window.setRootViewController(nullptr);
    EXPECT_EQ(posted,
              (std::vector<std::string>{"kVelmoMainViewWillDisappear", "kVelmoMainViewDidDisappear"}));
    NSNotificationCenter::defaultCenter().removeObserver(&observer);
    UIApplication::sharedApplication()->setStatusBarOrientation(UIInterfaceOrientationPortrait);
    SetScreenManager(nullptr);
}
} // namespace
