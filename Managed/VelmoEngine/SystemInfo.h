#pragma once
// VelmoEngine.SystemInfo: what scripts may know about the machine and the
// device. The graphics capabilities join when the graphics device keeps them.
#include "Platform/Nabrix/Corlib/Corlib.h"

namespace VelmoEngine
{
struct SystemInfo : System::Object
{
    NABRIX_CLASS_BODY(SystemInfo);
    static System::String* get_operatingSystem();
    static System::String* get_processorType();
    static int32_t get_systemMemorySize();
    static System::String* get_deviceUniqueIdentifier();
    static System::String* get_deviceModel();
};
} // namespace VelmoEngine
