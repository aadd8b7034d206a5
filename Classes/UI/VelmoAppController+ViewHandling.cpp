// The view-handling part of the application controller: the main view, the
// window's view hierarchy, the root view controller for the requested
// orientation, and forced orientation changes.
#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Classes/ShellFlags.h"
#include "Classes/UI/OrientationSupport.h"
#include "Classes/UI/SplashScreen.h"
#include "Classes/UI/VelmoView.h"
#include "Classes/UI/VelmoViewController.h"
#include "Classes/VelmoAppController.h"
#include "Platform/Foundation/NSException.h"
#include "Platform/QuartzCore/CALayer.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIWindow.h"
#include "Runtime/Platform/AppShellInterface.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"
#include "Runtime/Platform/iOS/TouchInput.h"

namespace
{
const char* const kAssertUnit = "Classes/UI/VelmoAppController+ViewHandling";
// An autorotating root controller is installed for the current auto-rotation request.
bool g_AutorotationRootInstalled = false;
} // namespace

// Has to run before createViewHierarchy, which asserts on _velmoView and builds the hierarchy
// around it. The VelmoView constructor already reports a first pixel size to the engine.
VelmoView* VelmoAppController::initVelmoView()
{
    _velmoView = initVelmoViewImpl();
    _velmoView->setContentScaleFactor(UIScreen::mainScreen()->nativeScale());
    _velmoView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    // Touches are measured against the main view.
    SetTouchMainView(_velmoView);
    return _velmoView;
}

VelmoView* VelmoAppController::initVelmoViewImpl()
{
    return VelmoView::initFromMainScreen();
}

// The main view itself serves as root view here. Both fields must be set on return, because
// createViewHierarchy asserts on them and then dereferences them.
void VelmoAppController::createViewHierarchyImpl()
{
    _rootView = _velmoView;
    _rootController = createRootViewController();
}

void VelmoAppController::createViewHierarchy()
{
    NSAssert(_velmoView != nullptr, "_velmoView should be inited at this point");
    NSAssert(_window != nullptr, "_window should be inited at this point");
    createViewHierarchyImpl();
    NSAssert(_rootView != nullptr, "createViewHierarchyImpl must assign _rootView");
    NSAssert(_rootController != nullptr, "createViewHierarchyImpl must assign _rootController");

    // With the implementation above, _rootView is the main view, so this replaces the native scale
    // set in initVelmoView, and later pixel sizes are computed from this value.
    _rootView->setContentScaleFactor(UIScreen::mainScreen()->scale());
    _rootView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    _rootController->setWantsFullScreenLayout(true);
    _rootController->setView(_rootView);
    // A root controller not derived from VelmoViewControllerBase has no slot for the main view and
    // is left as it is.
    if (auto* base = dynamic_cast<VelmoViewControllerBase*>(_rootController))
        base->assignVelmoView(_velmoView);

    _window->makeKeyAndVisible();
    // Animations stay off while the splash is up; showGameUI turns them on again as its last step.
    UIView::setAnimationsEnabled(false);
    // The splash comes first because the activity indicator is placed inside it.
    ShowSplashScreen(_window);
    ShowActivityIndicator(SplashScreen::Instance(), ActivityIndicatorStyleFromInfoDictionary());
}

// Takes down only the indicator and the splash. _rootView and _rootController stay, and showGameUI
// goes on using them.
void VelmoAppController::releaseViewHierarchy()
{
    HideActivityIndicator();
    HideSplashScreen();
}

// A requested orientation of 5 means auto-rotation. Systems before 8.0 get the autorotating
// controller for every request, so the locked controllers are created only from 8.0 on.
UIViewController* VelmoAppController::createRootViewController()
{
    const int requested = EngineGetRequestedOrientation();
    if (!g_ShellFlags.systemAtLeast8_0 || requested == 5)
        return createAutorotatingVelmoViewController();
    return createVelmoViewControllerForOrientation(requested);
}

UIViewController* VelmoAppController::createAutorotatingVelmoViewController()
{
    auto* controller = new VelmoDefaultViewController;
    controller->assignVelmoView(_velmoView);
    return controller;
}

// Expects 1 to 4; any other value reaches the assertion with no controller made. The caller owns
// the returned controller, and before 8.0 the result is null.
UIViewController* VelmoAppController::createVelmoViewControllerForOrientation(int orientation)
{
    if (!g_ShellFlags.systemAtLeast8_0)
        return nullptr;
    VelmoViewControllerBase* controller = nullptr;
    switch (orientation)
    {
    case 1:
        controller = new VelmoPortraitOnlyViewController;
        break;
    case 2:
        controller = new VelmoPortraitUpsideDownOnlyViewController;
        break;
    case 3:
        controller = new VelmoLandscapeLeftOnlyViewController;
        break;
    case 4:
        controller = new VelmoLandscapeRightOnlyViewController;
        break;
    default:
        NSAssertionHandler::handleFailure(kAssertUnit, __LINE__, "bad ScreenOrientation provided");
    }
    controller->assignVelmoView(_velmoView);
    return controller;
}

// Takes ownership of the new controller and deletes the old one. The view is detached from the old
// controller before the new one gets it, and the delete waits until neither _rootController nor
// the window refers to the old one. Passing the current controller again is allowed and deletes
// nothing.
void VelmoAppController::transitionToViewController(UIViewController* controller)
{
    UIViewController* previous = _rootController;
    if (previous)
        previous->setView(nullptr);
    controller->setView(_rootView);
    _rootController = controller;
    _window->setRootViewController(controller);
    // Laid out at once rather than on a later pass, so that a changed size has raised the view's
    // _recreateView before onForcedOrientation calls didRotate.
    _rootView->layoutSubviews();
    if (previous != controller)
        delete previous;
}

// Requests 5, 5, 3, 5 in a row install an autorotating root, do nothing, turn to 3 if the content
// is not there yet, and install an autorotating root again, because the fixed request cleared the
// flag.
void VelmoAppController::checkOrientationRequest()
{
    const int requested = EngineGetRequestedOrientation();
    if (requested == 5)
    {
        if (!g_AutorotationRootInstalled)
        {
            transitionToViewController(createRootViewController());
            UIViewController::attemptRotationToDeviceOrientation();
        }
        g_AutorotationRootInstalled = true;
        return;
    }
    // When the content already has the requested orientation, the current controller stays. An
    // autorotating one then narrows its mask to that orientation through
    // SupportedOrientationsImpl.
    if (_velmoView && requested != _velmoView->contentOrientation())
        orientVelmo(requested);
    g_AutorotationRootInstalled = false;
}

// The order matters: willRotateTo records the orientation, the transition's layout pass notices a
// new size, and didRotate rebuilds the surface if that pass asked for it.
void VelmoAppController::onForcedOrientation(int orientation)
{
    _velmoView->willRotateTo(orientation);
    transitionToViewController(createRootViewController());
    _velmoView->didRotate();
}

void VelmoAppController::orientVelmo(int orientation)
{
    // Outstanding rendering is finished first, since the rotation may replace the surface it draws
    // to.
    if (g_ShellFlags.engineStarted)
        EngineFinishRendering();
    // The transaction groups the layer changes of the view swap and the status bar turn, so they
    // are committed together.
    CATransaction::begin();
    onForcedOrientation(orientation);
    UIApplication::sharedApplication()->setStatusBarOrientation(
        static_cast<UIInterfaceOrientation>(ToInterfaceOrientation(orientation)));
    CATransaction::commit();
}

// The orientation is read before orientVelmo runs, because that call replaces and deletes the
// current root controller, which is the one showGameUI passes in. Don't use the argument
// afterwards.
void VelmoAppController::updateOrientationFromController(UIViewController* controller)
{
    const int orientation = FromInterfaceOrientation(controller->interfaceOrientation(), nullptr);
    AppShellRenderPluginMethodWithArg(&RenderPluginDelegate::onOrientationChange, orientation);
    orientVelmo(orientation);
}

void VelmoAppController::showGameUI()
{
    releaseViewHierarchy();
    // engineStarted is still false on the first call, so neither this turn nor the surface rebuild
    // below repaints.
    updateOrientationFromController(_rootController);
    _velmoView->recreateGLESSurface();

    _window->addSubview(_rootView);
    // _rootController is read again here because the orientation update above has replaced it.
    _window->setRootViewController(_rootController);
    _window->bringSubviewToFront(_rootView);

    g_ShellFlags.engineStarted = true;

    // The first frame is rendered but never shown (with the device's context
    // here, so its present is the one suppressed).
    EngineAcquireGfxContext();
    g_ShellFlags.suppressPresent = true;
    if (!EngineIsPaused())
        AppShellRepaint();
    g_ShellFlags.suppressPresent = false;
    EngineReleaseGfxContext();

    repaint();
    UIView::setAnimationsEnabled(true);
}

void AttemptRotationToDeviceOrientation()
{
    UIViewController::attemptRotationToDeviceOrientation();
}
