#pragma once
// The screen manager on this platform. The app shell owns the rendering
// surface and the interface orientation: it reports the surface's size and
// content orientation here and reads the rendering size and orientation
// that scripts requested. Resolution requests are turned so that their long
// side follows the orientation. Main thread only.
#include "Runtime/Textures/ScreenManager.h"

class ScreenManagerIPhone : public ScreenManager
{
public:
    void RequestResolution(int width, int height, int fullScreen, int refreshRate) override;
    bool SetResolutionImmediate(int, int, bool, int) override { return true; }
    ScreenResolution GetCurrentResolution() const override;
    int GetSleepTimeout() const override;
    void SetSleepTimeout(int timeout) override;
    int GetWidth() const override { return m_ScreenWidth; }
    int GetHeight() const override { return m_ScreenHeight; }
    float GetDPI() const override;
    void RequestOrientation(int orientation) override;
    int GetScreenOrientation() const override { return m_CurrentOrientation; }
    // Refused: the orientation changes only through requests and the shell.
    void SetScreenOrientation(int orientation) override;

    // The shell reports the main surface's size in pixels and the view's
    // content orientation.
    void UpdateScreenFromSurface(int width, int height, int orientation);
    // The rendering surface was (re)made with its final size.
    void SetScreenSize(int width, int height);

    int GetSurfaceWidth() const { return m_SurfaceWidth; }
    int GetSurfaceHeight() const { return m_SurfaceHeight; }
    // The pending rendering-size request (<= 0: none).
    int GetRequestedWidth() const { return m_RequestedRenderWidth; }
    int GetRequestedHeight() const { return m_RequestedRenderHeight; }

private:
    void TurnRequestTo(int orientation);

    int m_SurfaceWidth = 0, m_SurfaceHeight = 0;
    int m_ScreenWidth = 0, m_ScreenHeight = 0;
    int m_RequestedRenderWidth = -1, m_RequestedRenderHeight = -1;
    int m_CurrentOrientation = 0;
};

// The platform's screen manager, or null when none exists.
ScreenManagerIPhone* GetScreenManagerIPhone();
