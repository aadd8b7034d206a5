#pragma once
// Screens: the main screen is the current platform host's display; there is
// no other. Sizes are in points; scale is pixels per point.
#include "Platform/CoreGraphics/CGGeometry.h"

#include <vector>

struct UIScreenMode
{
    CGSize size; // pixels
};

class UIScreen
{
public:
    static UIScreen* mainScreen();
    static std::vector<UIScreen*> screens();

    CGRect bounds() const;
    double scale() const;
    double nativeScale() const { return scale(); }
    UIScreenMode currentMode() const;
};

extern const char* const UIScreenDidConnectNotification;
extern const char* const UIScreenDidDisconnectNotification;
