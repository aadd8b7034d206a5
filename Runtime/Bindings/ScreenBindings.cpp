// The internal calls of VelmoEngine.Screen: the screen manager's answers.
// Without a screen manager (before the engine starts) the queries answer 0
// and requests are dropped.
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

namespace
{
int32_t Screen_CUSTOM_get_width()
{
    // The manager is fetched anew on each call and not cached, so the answer changes from 0 to the
    // real size once the manager exists.
    ScreenManager* screen = GetScreenManager();
    return screen != nullptr ? screen->GetWidth() : 0;
}

int32_t Screen_CUSTOM_get_height()
{
    ScreenManager* screen = GetScreenManager();
    return screen != nullptr ? screen->GetHeight() : 0;
}

float Screen_CUSTOM_get_dpi()
{
    ScreenManager* screen = GetScreenManager();
    return screen != nullptr ? screen->GetDPI() : 0.0f;
}

bool Screen_CUSTOM_get_fullScreen()
{
    ScreenManager* screen = GetScreenManager();
    // The null test comes first and short-circuits, so a missing manager reads as not full screen.
    return screen != nullptr && screen->IsFullScreen();
}

void Screen_CUSTOM_set_fullScreen(bool value)
{
    if (ScreenManager* screen = GetScreenManager())
        screen->RequestFullScreen(value);
}

// The current orientation, corrected to the surface's shape.
int32_t Screen_CUSTOM_get_orientation()
{
    ScreenManager* screen = GetScreenManager();
    // Here the missing manager has its own answer, the unknown orientation.
    if (screen == nullptr)
        return kScreenOrientationUnknown;
    int32_t o = screen->GetScreenOrientation();
    ScreenManagerIPhone* iphone = GetScreenManagerIPhone();
    // Without the iPhone manager there is no surface to compare with, so the reported orientation
    // is returned uncorrected.
    if (iphone == nullptr)
        return o;
    const int width = iphone->GetSurfaceWidth(), height = iphone->GetSurfaceHeight();
    // Only a contradiction is corrected. Landscape left on a surface 640 wide and 1136 high
    // becomes portrait upside down, and landscape right becomes portrait. Portrait on a surface
    // 1136 by 640 becomes landscape left. A square surface satisfies neither test, so the value
    // stays.
    if ((o == kLandscapeLeft || o == kLandscapeRight) && height > width)
        o = o == kLandscapeLeft ? kPortraitUpsideDown : kPortrait;
    else if ((o == kPortrait || o == kPortraitUpsideDown) && width > height)
        o = o == kPortrait ? kLandscapeLeft : kLandscapeRight;
    return o;
}

void Screen_CUSTOM_SetResolution(int32_t width, int32_t height, bool fullscreen, int32_t preferredRefreshRate)
{
    // The bool is passed to the manager as 1 or 0. This is a request, so a script should not
    // expect the new size from get_width straight away.
    if (ScreenManager* screen = GetScreenManager())
        screen->RequestResolution(width, height, fullscreen ? 1 : 0, preferredRefreshRate);
}
} // namespace

VELMO_INTERNAL_CALL_REGISTRATION(Screen_get_width, Screen_CUSTOM_get_width)
VELMO_INTERNAL_CALL_REGISTRATION(Screen_get_height, Screen_CUSTOM_get_height)
VELMO_INTERNAL_CALL_REGISTRATION(Screen_get_dpi, Screen_CUSTOM_get_dpi)
VELMO_INTERNAL_CALL_REGISTRATION(Screen_get_fullScreen, Screen_CUSTOM_get_fullScreen)
VELMO_INTERNAL_CALL_REGISTRATION(Screen_set_fullScreen, Screen_CUSTOM_set_fullScreen)
VELMO_INTERNAL_CALL_REGISTRATION(Screen_get_orientation, Screen_CUSTOM_get_orientation)
VELMO_INTERNAL_CALL_REGISTRATION(Screen_SetResolution, Screen_CUSTOM_SetResolution)
