/*
 * Tracks the single key window and installs root controllers. Setting a root may turn the
 * interface, resize the window and attach the controller's view, in that order, so that the view
 * gets the final size. Appearance callbacks surround the change only when the window is key and
 * not hidden.
 */
#include "Platform/UIKit/UIWindow.h"

#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIViewController.h"

namespace
{
// Not owned; the destructor clears it so that keyWindow() never returns a destroyed window.
UIWindow* g_KeyWindow = nullptr;

// A new root controller that does not support the current interface
// orientation turns the interface to the first one it supports; a window
// covering the main screen follows its bounds into the new orientation.
bool RotateToSupportedOrientation(UIViewController& controller)
{
    UIApplication* application = UIApplication::sharedApplication();
    const unsigned supported = controller.supportedInterfaceOrientations();
    // Returning false means the orientation did not change, so the caller has no new bounds to
    // follow. A mask with none of the bits 1 to 4 also ends in false.
    if (supported & (1u << application->statusBarOrientation()))
        return false;
    for (int orientation = 1; orientation <= 4; ++orientation)
        if (supported & (1u << orientation))
        {
            application->setStatusBarOrientation(static_cast<UIInterfaceOrientation>(orientation));
            return true;
        }
    return false;
}
} // namespace

UIWindow::~UIWindow()
{
    if (g_KeyWindow == this)
        g_KeyWindow = nullptr;
}

void UIWindow::setRootViewController(UIViewController* controller)
{
    UIViewController* previous = m_RootViewController;
    // Setting the same controller again sends no appearance callbacks, though its view is still
    // attached and sized below.
    const bool visible = isKeyWindow() && !isHidden() && previous != controller;
    if (visible && previous)
        previous->viewWillDisappear(false);
    if (visible && controller)
        controller->viewWillAppear(false);
    m_RootViewController = controller;
    // Both rectangles must be read before the rotation, which changes what the main screen
    // reports. A window of 375 by 667 that matched it becomes 667 by 375; one with another frame
    // keeps its size.
    const CGRect mainBefore = UIScreen::mainScreen()->bounds();
    const CGRect frameBefore = frame();
    if (controller && RotateToSupportedOrientation(*controller) &&
        (screen() == nullptr || screen() == UIScreen::mainScreen()) &&
        CGRectEqualToRect(frameBefore, mainBefore))
        setFrame(UIScreen::mainScreen()->bounds());
    if (controller && controller->view())
    {
        UIView* view = controller->view();
        if (view->superview() != this)
            addSubview(view);
        // Uses bounds, not frame, because a subview is placed in the window's own coordinates.
        view->setFrame(bounds());
    }
    if (visible && previous)
        previous->viewDidDisappear(false);
    if (visible && controller)
        controller->viewDidAppear(false);
}

void UIWindow::makeKeyAndVisible()
{
    // Worked out before the two changes below, which would make it false. A window already key and
    // visible is only laid out again.
    const bool appearing = !isKeyWindow() || isHidden();
    if (appearing && m_RootViewController)
        m_RootViewController->viewWillAppear(false);
    g_KeyWindow = this;
    setHidden(false);
    layoutIfNeeded();
    if (appearing && m_RootViewController)
        m_RootViewController->viewDidAppear(false);
}

bool UIWindow::isKeyWindow() const
{
    return g_KeyWindow == this;
}

UIWindow* UIWindow::keyWindow()
{
    return g_KeyWindow;
}
