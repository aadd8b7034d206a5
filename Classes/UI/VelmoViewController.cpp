/*
 * Relays UIKit's rotation and appearance callbacks to the main view, the keyboard and notification
 * observers, and answers orientation questions from the engine's requested orientation. That
 * request is read anew for each answer, with 5 meaning auto-rotation, so a controller's answers
 * can change during its life. The two rotation callbacks work as a pair: the first records the new
 * orientation and may switch animations off, the second lets the surface catch up and switches
 * them on.
 */
#include "Classes/UI/VelmoViewController.h"

#include "Classes/UI/Keyboard.h"
#include "Classes/UI/OrientationSupport.h"
#include "Classes/UI/VelmoView.h"
#include "Classes/VelmoAppController.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/UIView.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"

const char* const kVelmoMainViewWillAppear = "kVelmoMainViewWillAppear";
const char* const kVelmoMainViewDidAppear = "kVelmoMainViewDidAppear";
const char* const kVelmoMainViewWillDisappear = "kVelmoMainViewWillDisappear";
const char* const kVelmoMainViewDidDisappear = "kVelmoMainViewDidDisappear";

namespace
{
// The object is the application's root controller, not necessarily the one whose view changed, and
// null without an application controller.
void AppShellSendViewControllerNotification(const char* name)
{
    VelmoAppController* controller = GetAppController();
    NSNotificationCenter::defaultCenter().postNotificationName(
        name, controller != nullptr ? controller->rootViewController() : nullptr);
}
} // namespace

// FromInterfaceOrientation returns the engine orientation and also fills in its bit. Auto-rotation
// tests the bit against the allowed set; a fixed request such as 3 accepts only an interface
// orientation that converts to 3.
bool ShouldAutorotateToOrientationImpl(int interfaceOrientation)
{
    unsigned bit = 0;
    const int orientation = FromInterfaceOrientation(interfaceOrientation, &bit);
    const int requested = EngineGetRequestedOrientation();
    if (requested == 5)
        return EngineIsOrientationAllowed((int)bit);
    return requested == orientation;
}

bool PrefersStatusBarHiddenImpl()
{
    return true;
}

int PreferredStatusBarStyleImpl()
{
    return 0;
}

bool VelmoDefaultViewController::shouldAutorotateToInterfaceOrientation(int orientation) const
{
    return ShouldAutorotateToOrientationImpl(orientation);
}

void VelmoViewControllerBase::willRotateToInterfaceOrientation(UIInterfaceOrientation orientation,
                                                               double duration)
{
    // If the engine does not use the system's autorotation, the turn happens without animation.
    // didRotateFromInterfaceOrientation enables animations again whatever the setting.
    UIView::setAnimationsEnabled(EngineUseOSAutorotation());
    if (_velmoView)
        _velmoView->willRotateTo(FromInterfaceOrientation(orientation, nullptr));
    KeyboardDelegate::StartReorientation();
    UIViewController::willRotateToInterfaceOrientation(orientation, duration);
}

void VelmoViewControllerBase::didRotateFromInterfaceOrientation(UIInterfaceOrientation from)
{
    // Layout runs first so that a changed size has raised _recreateView by the time didRotate
    // checks it.
    if (view())
        view()->layoutSubviews();
    if (_velmoView)
        _velmoView->didRotate();
    UIView::setAnimationsEnabled(true);
    KeyboardDelegate::FinishReorientation();
    UIViewController::didRotateFromInterfaceOrientation(from);
}

// Here and in the three methods below, the base class handles the event before observers hear of
// it.
void VelmoViewControllerBase::viewWillAppear(bool animated)
{
    UIViewController::viewWillAppear(animated);
    AppShellSendViewControllerNotification(kVelmoMainViewWillAppear);
}

void VelmoViewControllerBase::viewDidAppear(bool animated)
{
    UIViewController::viewDidAppear(animated);
    AppShellSendViewControllerNotification(kVelmoMainViewDidAppear);
}

void VelmoViewControllerBase::viewWillDisappear(bool animated)
{
    UIViewController::viewWillDisappear(animated);
    AppShellSendViewControllerNotification(kVelmoMainViewWillDisappear);
}

void VelmoViewControllerBase::viewDidDisappear(bool animated)
{
    UIViewController::viewDidDisappear(animated);
    AppShellSendViewControllerNotification(kVelmoMainViewDidDisappear);
}

bool VelmoViewControllerBase::prefersStatusBarHidden() const
{
    return PrefersStatusBarHiddenImpl();
}

int VelmoViewControllerBase::preferredStatusBarStyle() const
{
    return PreferredStatusBarStyleImpl();
}

// Each mask bit is 1 shifted by the orientation, while the engine's allowed bits 1, 2, 4 and 8 sit
// one place lower. Allowed bits 1 and 8 give 2 | 16 = 18, and the mask is 0 if none is allowed. A
// fixed request of 3 gives 1 << 3 = 8, as VelmoLandscapeLeftOnlyViewController returns; values
// outside 1 to 5 give 2, portrait.
unsigned SupportedOrientationsImpl()
{
    const int requested = EngineGetRequestedOrientation();
    if (requested == 5)
    {
        unsigned mask = 0;
        if (EngineIsOrientationAllowed(1))
            mask |= 2;
        if (EngineIsOrientationAllowed(2))
            mask |= 4;
        if (EngineIsOrientationAllowed(4))
            mask |= 8;
        if (EngineIsOrientationAllowed(8))
            mask |= 16;
        return mask;
    }
    return requested >= 1 && requested <= 4 ? 1u << requested : 2u;
}

unsigned VelmoDefaultViewController::supportedInterfaceOrientations() const
{
    return SupportedOrientationsImpl();
}
