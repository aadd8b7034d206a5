#pragma once
// Screens: the main screen is the current platform host's display. External
// screens exist only when a test (or a host) connects one: connecting and
// disconnecting post the platform's notifications with the screen as sender.
// Sizes are in points; scale is pixels per point.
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
    // The main screen first, then the connected external screens in the
    // order they connected.
    static std::vector<UIScreen*> screens();

    // An external screen of the given size in points; posts
    // UIScreenDidConnectNotification. The screen object stays valid after it
    // disconnects (the platform keeps screens alive while anyone holds them).
    static UIScreen* ConnectExternalScreen(CGSize points, double scale);
    // Posts UIScreenDidDisconnectNotification; an unknown or main screen is ignored.
    static void DisconnectExternalScreen(UIScreen* screen);
    // Forgets every external screen without notifying anyone (between tests).
    static void ResetExternalScreensForTesting();

    CGRect bounds() const;
    double scale() const;
    double nativeScale() const { return scale(); }
    UIScreenMode currentMode() const;

private:
    UIScreen() = default;
    UIScreen(CGSize points, double scale) : m_External(true), m_Points(points), m_Scale(scale) {}

    bool m_External = false;
    CGSize m_Points{0, 0};
    double m_Scale = 1.0;
};

extern const char* const UIScreenDidConnectNotification;
extern const char* const UIScreenDidDisconnectNotification;
