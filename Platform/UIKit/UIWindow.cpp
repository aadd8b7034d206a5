#include "Platform/UIKit/UIWindow.h"

#include "Platform/UIKit/UIViewController.h"

namespace
{
UIWindow* g_KeyWindow = nullptr;
}

UIWindow::~UIWindow()
{
    if (g_KeyWindow == this)
        g_KeyWindow = nullptr;
}

void UIWindow::setRootViewController(UIViewController* controller)
{
    UIViewController* previous = m_RootViewController;
    const bool visible = isKeyWindow() && !isHidden() && previous != controller;
    if (visible && previous)
        previous->viewWillDisappear(false);
    if (visible && controller)
        controller->viewWillAppear(false);
    m_RootViewController = controller;
    if (controller && controller->view())
    {
        UIView* view = controller->view();
        if (view->superview() != this)
            addSubview(view);
        view->setFrame(bounds());
    }
    if (visible && previous)
        previous->viewDidDisappear(false);
    if (visible && controller)
        controller->viewDidAppear(false);
}

void UIWindow::makeKeyAndVisible()
{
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
