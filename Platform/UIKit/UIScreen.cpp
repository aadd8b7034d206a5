/*
 * Keeps the process-wide set of screens and answers their geometry. The main screen stores no
 * size: it asks the current platform host on each call, with fixed fallbacks when there is none.
 * External screens carry their own size and scale; one list holds those now connected, a second
 * owns all that were made. Connecting or disconnecting updates the connected list first and then
 * notifies, so an observer that calls screens() sees the new state.
 */
#include "Platform/UIKit/UIScreen.h"

#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Host/PlatformHost.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIViewController.h"

#include <algorithm>
#include <memory>

const char* const UIScreenDidConnectNotification = "UIScreenDidConnectNotification";
const char* const UIScreenDidDisconnectNotification = "UIScreenDidDisconnectNotification";

namespace
{
struct ExternalScreens
{
    std::vector<UIScreen*> connected;
    // Every external screen ever made, so a disconnected one stays valid for
    // whoever still holds it.
    std::vector<std::unique_ptr<UIScreen>> owned;
};

ExternalScreens& Externals()
{
    static ExternalScreens screens;
    return screens;
}
} // namespace

UIScreen* UIScreen::mainScreen()
{
    static UIScreen screen;
    return &screen;
}

std::vector<UIScreen*> UIScreen::screens()
{
    std::vector<UIScreen*> list{mainScreen()};
    list.insert(list.end(), Externals().connected.begin(), Externals().connected.end());
    return list;
}

UIScreen* UIScreen::ConnectExternalScreen(CGSize points, double scale)
{
    ExternalScreens& externals = Externals();
    // Plain new is needed because the constructor is private and std::make_unique could not call
    // it. A zero or negative scale becomes 1, which keeps currentMode from giving an empty or
    // negative size.
    externals.owned.push_back(std::unique_ptr<UIScreen>(new UIScreen(points, scale > 0 ? scale : 1.0)));
    UIScreen* screen = externals.owned.back().get();
    externals.connected.push_back(screen);
    NSNotificationCenter::defaultCenter().postNotificationName(UIScreenDidConnectNotification, screen);
    return screen;
}

void UIScreen::DisconnectExternalScreen(UIScreen* screen)
{
    std::vector<UIScreen*>& connected = Externals().connected;
    // The main screen is not in this list, so passing it, null or a screen already disconnected
    // ends here without a notification.
    auto it = std::find(connected.begin(), connected.end(), screen);
    if (it == connected.end())
        return;
    connected.erase(it);
    NSNotificationCenter::defaultCenter().postNotificationName(UIScreenDidDisconnectNotification, screen);
}

void UIScreen::ResetExternalScreensForTesting()
{
    // The owned list is left alone, so pointers handed out earlier still point at live objects.
    Externals().connected.clear();
}

CGRect UIScreen::bounds() const
{
    // An external screen keeps its upright size whatever the interface orientation is.
    if (m_External)
        return CGRectMake(0, 0, m_Points.width, m_Points.height);
    const PlatformHost* host = PlatformHost::Current();
    const double width = host ? host->ScreenWidth() : 375, height = host ? host->ScreenHeight() : 667;
    // The main screen's bounds follow the interface orientation: the host's
    // size is the device held upright, a landscape interface sees it turned.
    const UIInterfaceOrientation orientation = UIApplication::sharedApplication()->statusBarOrientation();
    const bool landscape = orientation == UIInterfaceOrientationLandscapeLeft ||
                           orientation == UIInterfaceOrientationLandscapeRight;
    // With no host, portrait gives 375 by 667 and either landscape gives 667 by 375.
    return landscape ? CGRectMake(0, 0, height, width) : CGRectMake(0, 0, width, height);
}

double UIScreen::scale() const
{
    if (m_External)
        return m_Scale;
    const PlatformHost* host = PlatformHost::Current();
    return host ? host->ScreenScale() : 2.0;
}

UIScreenMode UIScreen::currentMode() const
{
    // Built on bounds(), so the main screen's pixel size turns with the interface: 375 by 667
    // points at scale 2 is 750 by 1334 pixels, and 1334 by 750 in landscape.
    const CGRect b = bounds();
    return UIScreenMode{CGSizeMake(b.size.width * scale(), b.size.height * scale())};
}
