#include "Runtime/Textures/ScreenManager.h"

#include "Runtime/Objects/Settings/PlayerSettings.h"
#include "Runtime/Player/PlayerServices.h"

namespace
{
ScreenManager* g_ScreenManager = nullptr;
void (*g_PlatformOrientationCallback)() = nullptr;
} // namespace

ScreenManager* GetScreenManager()
{
    return g_ScreenManager;
}

void SetScreenManager(ScreenManager* manager)
{
    if (manager == g_ScreenManager)
        return;
    delete g_ScreenManager;
    g_ScreenManager = manager;
}

void ScreenManager::SetPlatformOrientationCallback(void (*callback)())
{
    g_PlatformOrientationCallback = callback;
}

void ScreenManager::RequestResolution(int width, int height, int fullScreen, int refreshRate)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_RequestedFullScreen = fullScreen;
    m_RequestedRefreshRate = refreshRate;
}

bool ScreenManager::HandleResolutionRequests()
{
    bool handled = false;
    if (m_RequestedWidth != -1 && m_RequestedHeight != -1)
    {
        SetResolutionImmediate(m_RequestedWidth, m_RequestedHeight, m_RequestedFullScreen == 1,
                               m_RequestedRefreshRate);
        m_RequestedWidth = m_RequestedHeight = m_RequestedFullScreen = m_RequestedRefreshRate = -1;
        handled = true;
    }
    if (m_RequestedFullScreen != -1)
    {
        SetFullScreen(m_RequestedFullScreen != 0);
        m_RequestedFullScreen = -1;
        handled = true;
    }
    return handled;
}

bool ScreenManager::SetResolutionImmediate(int, int, bool, int)
{
    return false;
}

ScreenResolution ScreenManager::GetCurrentResolution() const
{
    ScreenResolution r;
    r.width = GetWidth();
    r.height = GetHeight();
    return r;
}

void ScreenManager::SetCurrentResolution(float width, float height)
{
    m_Width = static_cast<int>(width + 0.5f);
    m_Height = static_cast<int>(height + 0.5f);
}

void ScreenManager::SetAllowedOrientation(int bit, bool allowed)
{
    if (allowed)
        m_AllowedOrientations |= bit;
    else
        m_AllowedOrientations &= ~bit;
    if (g_PlatformOrientationCallback != nullptr)
        g_PlatformOrientationCallback();
}

void ScreenManager::SetFullScreen(bool fullScreen)
{
    if (fullScreen != IsFullScreen())
        SetResolutionImmediate(GetWidth(), GetHeight(), fullScreen, 0);
}

void ScreenManager::SetAllowCursorFlag(bool flag)
{
    m_AllowCursor = flag;
    if (!flag)
        SetLockCursor(false);
}

void ScreenManager::RequestFullScreen(bool fullScreen)
{
    if (fullScreen != IsFullScreen())
        m_RequestedFullScreen = fullScreen ? 1 : 0;
}

void ScreenManager::ApplyAutorotationSettings(const AutorotationSettings& settings)
{
    SetAllowedOrientation(kAutorotateToPortrait, settings.portrait);
    SetAllowedOrientation(kAutorotateToPortraitUpsideDown, settings.portraitUpsideDown);
    SetAllowedOrientation(kAutorotateToLandscapeRight, settings.landscapeRight);
    SetAllowedOrientation(kAutorotateToLandscapeLeft, settings.landscapeLeft);
}

void ScreenManager::RequestDefaultOrientation(int setting)
{
    static const int kOrientations[] = {kPortrait, kPortraitUpsideDown, kLandscapeRight, kLandscapeLeft};
    if (setting >= 0 && setting <= 3)
        RequestOrientation(kOrientations[setting]);
}

void ScreenManager::ApplyPlayerSettingsOrientations(const PlayerSettings& settings)
{
    AutorotationSettings allowed;
    allowed.portrait = settings.allowedAutorotateToPortrait;
    allowed.portraitUpsideDown = settings.allowedAutorotateToPortraitUpsideDown;
    allowed.landscapeRight = settings.allowedAutorotateToLandscapeRight;
    allowed.landscapeLeft = settings.allowedAutorotateToLandscapeLeft;
    ApplyAutorotationSettings(allowed);
    if (settings.defaultScreenOrientation == 4)
        RequestOrientation(kAutoRotation);
    else
        RequestDefaultOrientation(settings.defaultScreenOrientation);
}

namespace
{
void SetCursorInsideWindowForPlayer(bool inside)
{
    if (ScreenManager* screen = GetScreenManager())
        screen->SetCursorInsideWindow(inside);
}

void ReleaseCursorForPlayer()
{
    if (ScreenManager* screen = GetScreenManager())
    {
        screen->SetCursorInsideWindow(false);
        screen->SetAllowCursorFlag(false);
    }
}
} // namespace

void RegisterScreenManager(PlayerServices& services)
{
    FillSlot(services.setCursorInsideWindow, &SetCursorInsideWindowForPlayer);
    FillSlot(services.releaseCursor, &ReleaseCursorForPlayer);
}
