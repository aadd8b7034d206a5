#pragma once
// VelmoEngine.Screen: the rendering size, density and orientation of the
// screen as the screen manager keeps them, and the resolution requests
// scripts make.
#include "Platform/Nabrix/Corlib/Corlib.h"

namespace VelmoEngine
{
enum class ScreenOrientation : int32_t
{
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    AutoRotation = 5,
    Landscape = 3,
};

// A screen resolution: width and height in pixels and refresh rate in hertz.
struct Resolution
{
    NABRIX_CLASS_BODY(Resolution);
    int32_t m_Width;
    int32_t m_Height;
    int32_t m_RefreshRate;

    int32_t get_width() { return m_Width; }
    void set_width(int32_t value) { m_Width = value; }
    int32_t get_height() { return m_Height; }
    void set_height(int32_t value) { m_Height = value; }
    int32_t get_refreshRate() { return m_RefreshRate; }
    void set_refreshRate(int32_t value) { m_RefreshRate = value; }
};

struct Screen : System::Object
{
    NABRIX_CLASS_BODY(Screen);
    static int32_t get_width();
    static int32_t get_height();
    static float get_dpi();
    static bool get_fullScreen();
    static void set_fullScreen(bool value);
    static ScreenOrientation get_orientation();
    static void SetResolution(int32_t width, int32_t height, bool fullscreen, int32_t preferredRefreshRate);
    static void SetResolution(int32_t width, int32_t height, bool fullscreen);
};
} // namespace VelmoEngine

NABRIX_DECLARE_ENUM(VelmoEngine::ScreenOrientation);
