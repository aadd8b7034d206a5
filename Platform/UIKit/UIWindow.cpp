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
    m_RootViewController = controller;
    if (controller && controller->view())
    {
        UIView* view = controller->view();
        if (view->superview() != this)
            addSubview(view);
        view->setFrame(bounds());
    }
}

void UIWindow::makeKeyAndVisible()
{
    g_KeyWindow = this;
    setHidden(false);
    layoutIfNeeded();
}

bool UIWindow::isKeyWindow() const
{
    return g_KeyWindow == this;
}

UIWindow* UIWindow::keyWindow()
{
    return g_KeyWindow;
}
