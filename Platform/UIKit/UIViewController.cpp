/*
 * Reads the interface orientation from the shared application and turns it when the key window's
 * root controller no longer supports it. The turn happens at once, between the controller's two
 * rotation callbacks.
 */
#include "Platform/UIKit/UIViewController.h"

#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIWindow.h"

UIInterfaceOrientation UIViewController::interfaceOrientation() const
{
    return UIApplication::sharedApplication()->statusBarOrientation();
}

void UIViewController::attemptRotationToDeviceOrientation()
{
    UIWindow* window = UIWindow::keyWindow();
    UIViewController* root = window != nullptr ? window->rootViewController() : nullptr;
    if (root == nullptr)
        return;
    UIApplication* application = UIApplication::sharedApplication();
    const unsigned supported = root->supportedInterfaceOrientations();
    // Orientation values are bit numbers: a portrait-only mask is 2, landscape left tests bit 16,
    // so the search below runs and picks 1.
    if (supported & (1u << application->statusBarOrientation()))
        return;
    for (int orientation = 1; orientation <= 4; ++orientation)
        if (supported & (1u << orientation))
        {
            const UIInterfaceOrientation from = application->statusBarOrientation();
            const auto to = static_cast<UIInterfaceOrientation>(orientation);
            root->willRotateToInterfaceOrientation(to, 0.3);
            // Set between the callbacks, so interfaceOrientation() still gives the old value in
            // the first and the new one in the second.
            application->setStatusBarOrientation(to);
            root->didRotateFromInterfaceOrientation(from);
            return;
        }
}
