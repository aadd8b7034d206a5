/*
 * Exposes the screen's size, density, full-screen state and orientation to scripts, along with the
 * Resolution value type. The Screen members are static, so their engine calls take no receiver,
 * and the getters ask the engine on each read instead of keeping a copy. Changes go out through
 * set_fullScreen and SetResolution, neither of which returns a result.
 */
#include "Managed/VelmoEngine/Screen.h"

#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::Resolution;
using VelmoEngine::Screen;
using VelmoEngine::ScreenOrientation;
using VelmoEngine::WrapperlessIcall;

NABRIX_DEFINE_ENUM(VelmoEngine::ScreenOrientation, "VelmoEngine", "VelmoEngine", "ScreenOrientation")
{
    b.Value("Unknown", 0);
    // The numbers must match the C++ enumeration, because get_orientation passes the engine's
    // integer through as this type.
    b.Value("Portrait", 1);
    b.Value("PortraitUpsideDown", 2);
    b.Value("LandscapeLeft", 3);
    b.Value("LandscapeRight", 4);
    b.Value("AutoRotation", 5);
    // A second name for 3, the value of LandscapeLeft. The two compare equal, so code cannot tell
    // them apart, and a C++ switch that lists both as cases does not compile.
    b.Value("Landscape", 3);
}

NABRIX_DEFINE_VALUETYPE(Resolution, "VelmoEngine", "VelmoEngine", "Resolution")
{
    // Scripts reach the three fields through the accessors registered below, which read and write
    // them directly without checks. As a value type, a Resolution is copied on assignment, so
    // setting a width on a copy leaves the source as it was.
    b.Field<&Resolution::m_Width>("m_Width", nabrix::kFieldAttrPrivate);
    b.Field<&Resolution::m_Height>("m_Height", nabrix::kFieldAttrPrivate);
    b.Field<&Resolution::m_RefreshRate>("m_RefreshRate", nabrix::kFieldAttrPrivate);
    b.Method<&Resolution::get_width>("get_width");
    b.Method<&Resolution::set_width>("set_width");
    b.Method<&Resolution::get_height>("get_height");
    b.Method<&Resolution::set_height>("set_height");
    b.Method<&Resolution::get_refreshRate>("get_refreshRate");
    b.Method<&Resolution::set_refreshRate>("set_refreshRate");
}

NABRIX_DEFINE_CLASS(Screen, System::Object, "VelmoEngine", "VelmoEngine", "Screen")
{
    b.Flags(nabrix::kTypeAttrSealed);
    b.Method<&Screen::get_width>("get_width").Attribute<WrapperlessIcall>();
    b.Method<&Screen::get_height>("get_height").Attribute<WrapperlessIcall>();
    b.Method<&Screen::get_dpi>("get_dpi").Attribute<WrapperlessIcall>();
    b.Method<&Screen::get_fullScreen>("get_fullScreen").Attribute<WrapperlessIcall>();
    b.Method<&Screen::set_fullScreen>("set_fullScreen").Attribute<WrapperlessIcall>();
    b.Method<&Screen::get_orientation>("get_orientation").Attribute<WrapperlessIcall>();
    // The casts separate the two overloads. The four-argument one is the engine call and carries
    // the attribute; the three-argument one is plain code that forwards to it.
    b.Method<static_cast<void (*)(int32_t, int32_t, bool, int32_t)>(&Screen::SetResolution)>("SetResolution")
        .Attribute<WrapperlessIcall>();
    b.Method<static_cast<void (*)(int32_t, int32_t, bool)>(&Screen::SetResolution)>("SetResolution");
}

int32_t Screen::get_width()
{
    static nabrix::InternalCall<int32_t()> icall(kInternalCallLookup_Screen_get_width);
    return icall();
}

int32_t Screen::get_height()
{
    static nabrix::InternalCall<int32_t()> icall(kInternalCallLookup_Screen_get_height);
    return icall();
}

float Screen::get_dpi()
{
    static nabrix::InternalCall<float()> icall(kInternalCallLookup_Screen_get_dpi);
    return icall();
}

bool Screen::get_fullScreen()
{
    static nabrix::InternalCall<bool()> icall(kInternalCallLookup_Screen_get_fullScreen);
    return icall();
}

void Screen::set_fullScreen(bool value)
{
    static nabrix::InternalCall<void(bool)> icall(kInternalCallLookup_Screen_set_fullScreen);
    icall(value);
}

ScreenOrientation Screen::get_orientation()
{
    static nabrix::InternalCall<ScreenOrientation()> icall(kInternalCallLookup_Screen_get_orientation);
    return icall();
}

// Sizes and rate are forwarded unchecked, including zero or negative numbers. The order of the
// arguments matters, since width, height and rate share one type and a swap would compile.
void Screen::SetResolution(int32_t width, int32_t height, bool fullscreen, int32_t preferredRefreshRate)
{
    static nabrix::InternalCall<void(int32_t, int32_t, bool, int32_t)> icall(
        kInternalCallLookup_Screen_SetResolution);
    icall(width, height, fullscreen, preferredRefreshRate);
}

// Fills in 0 for the refresh rate the caller left out: SetResolution(1280, 720, true) becomes
// SetResolution(1280, 720, true, 0). The fourth argument is also what selects the other overload,
// so this does not recurse.
void Screen::SetResolution(int32_t width, int32_t height, bool fullscreen)
{
    SetResolution(width, height, fullscreen, 0);
}
