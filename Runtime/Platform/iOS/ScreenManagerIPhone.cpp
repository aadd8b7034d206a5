#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"

#include "Platform/UIKit/UIApplication.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Platform/AppShellInterface.h"
#include "Runtime/Rendering/CameraRegistry.h"

#include <utility>

namespace
{
bool IsPortraitLike(int orientation)
{
    return orientation == kPortrait || orientation == kPortraitUpsideDown;
}

bool IsLandscapeLike(int orientation)
{
    return orientation == kLandscapeLeft || orientation == kLandscapeRight;
}
} // namespace

ScreenManagerIPhone* GetScreenManagerIPhone()
{
    return dynamic_cast<ScreenManagerIPhone*>(GetScreenManager());
}

void ScreenManagerIPhone::TurnRequestTo(int o)
{
    if (m_RequestedRenderWidth <= 0 || m_RequestedRenderHeight <= 0)
        return;
    if ((IsPortraitLike(o) && m_RequestedRenderHeight < m_RequestedRenderWidth) ||
        (IsLandscapeLike(o) && m_RequestedRenderWidth < m_RequestedRenderHeight))
        std::swap(m_RequestedRenderWidth, m_RequestedRenderHeight);
}

void ScreenManagerIPhone::RequestResolution(int width, int height, int fullScreen, int refreshRate)
{
    ScreenManager::RequestResolution(width, height, fullScreen, refreshRate);
    if (width > 0 && height > 0)
    {
        const int o = m_RequestedOrientation == kAutoRotation ? m_CurrentOrientation : m_RequestedOrientation;
        if ((width < height && IsLandscapeLike(o)) || (height < width && IsPortraitLike(o)))
            std::swap(width, height);
    }
    m_RequestedRenderWidth = width;
    m_RequestedRenderHeight = height;
}

ScreenResolution ScreenManagerIPhone::GetCurrentResolution() const
{
    ScreenResolution r;
    r.width = m_ScreenWidth;
    r.height = m_ScreenHeight;
    r.refreshRate = 60;
    return r;
}

int ScreenManagerIPhone::GetSleepTimeout() const
{
    return UIApplication::sharedApplication()->isIdleTimerDisabled() ? -1 : 15;
}

void ScreenManagerIPhone::SetSleepTimeout(int timeout)
{
    UIApplication::sharedApplication()->setIdleTimerDisabled(timeout == -1);
}

float ScreenManagerIPhone::GetDPI() const
{
    // The device table gives -1 for a device it does not know; scripts read
    // a density nobody knows as 0 (and a canvas of constant physical size
    // then takes its fallback instead of a negative scale).
    const float dpi = AppShellGetDeviceDPI ? AppShellGetDeviceDPI() : 0.0f;
    return dpi > 0.0f ? dpi : 0.0f;
}

void ScreenManagerIPhone::RequestOrientation(int orientation)
{
    ScreenManager::RequestOrientation(orientation);
    TurnRequestTo(orientation);
}

void ScreenManagerIPhone::SetScreenOrientation(int)
{
    PrintConsole("DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
}

void ScreenManagerIPhone::UpdateScreenFromSurface(int width, int height, int o)
{
    m_SurfaceWidth = width;
    m_SurfaceHeight = height;
    if (IsPortraitLike(o) && width > height)
        o = o == kPortrait ? kLandscapeLeft : kLandscapeRight;
    else if (IsLandscapeLike(o) && height > width)
        o = o == kLandscapeLeft ? kPortraitUpsideDown : kPortrait;
    m_CurrentOrientation = o;
    TurnRequestTo(o);
    m_ScreenWidth = m_RequestedRenderWidth > 0 ? m_RequestedRenderWidth : width;
    m_ScreenHeight = m_RequestedRenderHeight > 0 ? m_RequestedRenderHeight : height;
}

void ScreenManagerIPhone::SetScreenSize(int width, int height)
{
    m_ScreenWidth = width;
    m_ScreenHeight = height;
    // On-screen cameras measure their rectangles in the new rendering size.
    if (CameraRegistry* registry = GetCameraRegistryPointer())
        registry->SetWindowRect(Rectf(0, 0, float(width), float(height)));
}
