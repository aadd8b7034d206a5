// The internal calls of VelmoEngine.SystemInfo: the machine and device facts.
#include "Runtime/Platform/iOS/SystemInfo.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
// Passes the byte count along with the data, so the text's length does not depend on a terminating
// zero. The string getters below share it.
ScriptingStringPtr NewString(const std::string& text)
{
    return ScriptingStringNewWithLength(text.data(), static_cast<int>(text.size()));
}

ScriptingStringPtr SystemInfo_CUSTOM_get_operatingSystem()
{
    return NewString(GetOperatingSystemString());
}

ScriptingStringPtr SystemInfo_CUSTOM_get_processorType()
{
    return NewString(GetProcessorTypeString());
}

// The one plain number among these calls: it is returned by value, with no managed string made for
// it.
int32_t SystemInfo_CUSTOM_get_systemMemorySize()
{
    return GetPhysicalMemoryMB();
}

ScriptingStringPtr SystemInfo_CUSTOM_get_deviceUniqueIdentifier()
{
    return NewString(GetDeviceUniqueIdentifier());
}

ScriptingStringPtr SystemInfo_CUSTOM_get_deviceModel()
{
    return NewString(GetDeviceModel());
}
} // namespace

// Registered with the main-thread form of the macro: on another thread the getters do not run, and
// the script gets null for a string or 0 for the memory size.
VELMO_INTERNAL_CALL_REGISTRATION(SystemInfo_get_operatingSystem, SystemInfo_CUSTOM_get_operatingSystem)
VELMO_INTERNAL_CALL_REGISTRATION(SystemInfo_get_processorType, SystemInfo_CUSTOM_get_processorType)
VELMO_INTERNAL_CALL_REGISTRATION(SystemInfo_get_systemMemorySize, SystemInfo_CUSTOM_get_systemMemorySize)
VELMO_INTERNAL_CALL_REGISTRATION(SystemInfo_get_deviceUniqueIdentifier,
                                 SystemInfo_CUSTOM_get_deviceUniqueIdentifier)
VELMO_INTERNAL_CALL_REGISTRATION(SystemInfo_get_deviceModel, SystemInfo_CUSTOM_get_deviceModel)
