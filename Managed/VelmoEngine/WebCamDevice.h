#pragma once
// VelmoEngine.WebCamDevice: a camera the camera-texture API lists, by name,
// with its flags (bit 0: it faces the user).
#include "Platform/Nabrix/Corlib/Corlib.h"

namespace VelmoEngine
{
struct WebCamDevice
{
    NABRIX_CLASS_BODY(WebCamDevice);
    System::String* m_Name;
    int32_t m_Flags;

    nabrix::Ref<System::String> get_name() { return m_Name; }
    bool get_isFrontFacing() { return (m_Flags & 1) != 0; }
};
} // namespace VelmoEngine
