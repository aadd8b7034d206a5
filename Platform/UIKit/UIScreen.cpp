#include "Platform/UIKit/UIScreen.h"

#include "Platform/Host/PlatformHost.h"

const char* const UIScreenDidConnectNotification = "UIScreenDidConnectNotification";
const char* const UIScreenDidDisconnectNotification = "UIScreenDidDisconnectNotification";

UIScreen* UIScreen::mainScreen()
{
    static UIScreen screen;
    return &screen;
}

std::vector<UIScreen*> UIScreen::screens()
{
    return {mainScreen()};
}

CGRect UIScreen::bounds() const
{
    const PlatformHost* host = PlatformHost::Current();
    return host ? CGRectMake(0, 0, host->ScreenWidth(), host->ScreenHeight()) : CGRectMake(0, 0, 375, 667);
}

double UIScreen::scale() const
{
    const PlatformHost* host = PlatformHost::Current();
    return host ? host->ScreenScale() : 2.0;
}

UIScreenMode UIScreen::currentMode() const
{
    const CGRect b = bounds();
    return UIScreenMode{CGSizeMake(b.size.width * scale(), b.size.height * scale())};
}
